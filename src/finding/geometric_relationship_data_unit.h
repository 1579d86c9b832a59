#pragma once

// One found relationship as the API's relationship finds hand it out: its type, the entities it
// joins and those that define it (a symmetry plane, the references of a coplaxis plane).

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class GeometricRelationshipDataUnit {
 public:
  GeometricFindRelationshipType type = GeometricFindRelationshipTypeMax;  // Max: none.

  const std::vector<RefDefPair>& GetMembers() const { return members_; }
  void SetMembers(const std::vector<RefDefPair>& members) {
    if (&members != &members_) members_ = members;
  }
  const std::vector<RefDefPair>& GetAuxiliarRefDefPairArray() const { return auxiliary_; }
  void SetAuxiliarRefDefPairArray(const std::vector<RefDefPair>& pairs) {
    if (&pairs != &auxiliary_) auxiliary_ = pairs;
  }

 private:
  std::vector<RefDefPair> members_;
  std::vector<RefDefPair> auxiliary_;
};

}  // namespace ZELMOUNIT017
