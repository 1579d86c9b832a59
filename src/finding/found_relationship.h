#pragma once

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// One geometric relationship that finding has found among some members.
class FoundRelationship {
 public:
  GeometricFindRelationshipType GetType() const;
  int GetMemberCount() const;  // Effective or not.
  // Whether it is a symmetry that maps its members onto themselves.
  bool IsSelfSymmetry() const;
  // The plane of a symmetry comes first.
  RefDefPair GetAuxiliarRefDefPair(int index) const;
};

}  // namespace ZELMOUNIT017
