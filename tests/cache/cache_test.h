#pragma once

#include "cache/model_data_cache.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {

// A session whose current cache is made when it is first used, and so after the model is built.
class CacheTest : public SessionTest {
 protected:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;

  ModelDataCache& Cache() {
    ModelDataCache* current = session->GetModelDataCache();
    return current ? *current : *session->MakeModelDataCache(/*makeCurrent=*/true);
  }
  ModelDataCache& FreshCache() {
    session->DeleteModelDataCache();
    return Cache();
  }

  const Version version = session->GetVersion();
};

}  // namespace ZELMOUNIT017
