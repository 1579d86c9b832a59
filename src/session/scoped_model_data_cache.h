#pragma once

#include "session/interaction.h"

namespace ZELMOUNIT017 {

// The session's current model data cache or, when it has none, one that lasts for this scope and
// is not made current.
class ScopedModelDataCache {
 public:
  explicit ScopedModelDataCache(Interaction& session)
      : session_(session), cache_(session.GetModelDataCache()), isTemporary_(!cache_) {
    if (isTemporary_) cache_ = session.MakeModelDataCache(/*makeCurrent=*/false);
  }
  ScopedModelDataCache(const ScopedModelDataCache&) = delete;
  ScopedModelDataCache& operator=(const ScopedModelDataCache&) = delete;
  ~ScopedModelDataCache() {
    if (isTemporary_) session_.DeleteModelDataCache(cache_);
  }

  ModelDataCache* operator->() const { return cache_; }
  ModelDataCache& operator*() const { return *cache_; }
  bool IsTemporary() const { return isTemporary_; }

 private:
  Interaction& session_;
  ModelDataCache* cache_;
  bool isTemporary_;
};

}  // namespace ZELMOUNIT017
