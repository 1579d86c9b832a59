#pragma once

#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

enum class GeometrySubtype : int;

// One request that configure hands to the solver about some geometry.
class RuleData {
 public:
  RuleType GetType() const;
  const std::vector<std::pair<RefDefPair, GeometrySubtype>>& GetRefDefPairs() const;
  const Vec& GetTranslateDirOrAxis() const;
};

// A rule, with what configure has decided about it.
class ConfigureRule : public RuleData {};

}  // namespace ZELMOUNIT017
