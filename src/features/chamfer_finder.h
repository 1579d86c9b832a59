#pragma once

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ChamferDataUnit;
class Interaction;

// Recognises single chamfers by their geometry.
class ChamferFinder {
 public:
  explicit ChamferFinder(Interaction* interaction);

  // Whether the record still describes its face. Its unders may be rewritten.
  bool ChamferIsValid(Version version, ChamferDataUnit& chamfer);

  // Replaces `dependentSet` by the seeds, and appends to `withinSeeds` the faces or edges that
  // touch them, among which their chamfers must lie. False unless the first seed is a face or an
  // edge.
  static bool GetWithinSeedsForDependentSeeds(const std::vector<Tag>& seeds,
                                              std::set<Tag>& dependentSet,
                                              std::vector<Tag>& withinSeeds);
};

}  // namespace ZELMOUNIT017
