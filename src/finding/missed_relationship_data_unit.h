#pragma once

// A relationship that configure's finding missed, as the search for missed relationships reports
// it to the API.

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class MissedRelationshipDataUnit {
 public:
  GeometricFindRelationshipType type = GeometricFindRelationshipTypeMax;
  std::set<RefDefPair, RefDefPairLessThan> members;
  // A symmetry plane, or the references of a coplaxis plane.
  std::vector<RefDefPair> auxiliary;
};

}  // namespace ZELMOUNIT017
