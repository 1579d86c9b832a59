#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// A feature, with what finds it again after it has been removed and recreated.
struct FeatureBodyId {
  FeatureBodyId() = default;
  // A body or an identifier that is not given is looked up, unless the feature is null.
  explicit FeatureBodyId(Tag feature, Tag body = kNullTag, int identifier = 0);

  bool operator==(const FeatureBodyId&) const = default;

  Tag feature = kNullTag;
  Tag body = kNullTag;
  int identifier = 0;
};

}  // namespace ZELMOUNIT017
