#pragma once

// What the geometric finder records beside each relationship it finds between two geometries:
// the type, an index (the lies-on case, or the coplaxis plane), the references that define it,
// and for a symmetry whether the members are their own images.

#include <set>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationshipAuxInfo {
 public:
  using References = std::set<RefDefPair, RefDefPairLessThan>;

  FoundRelationshipAuxInfo(const FoundRelationshipAuxInfo& other);
  FoundRelationshipAuxInfo& operator=(const FoundRelationshipAuxInfo& other);
  ~FoundRelationshipAuxInfo();

  GeometricFindRelationshipType GetType() const;
  // -1 when it has none; for coplaxis, -1 is the plane built from the seed itself.
  int GetIndex() const;
  const References& GetReferenceSet() const;
  void AddReferences(const References& references);
  bool IsSelfSymmetry() const;
  // The same type and index.
  bool operator==(const FoundRelationshipAuxInfo& other) const;
};

}  // namespace ZELMOUNIT017
