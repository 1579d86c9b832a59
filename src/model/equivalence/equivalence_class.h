#pragma once

#include <vector>

#include "foundation/object.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// A set of members that share one geometry, which the head reference stands for.
class EquivalenceClass : public SerializableObject {
 public:
  EquivalenceClassType GetType() const;
  Reference* GetHeadReference() const;  // Null when there is none.

  int GetMemberCount() const;
  std::vector<Reference*> GetMemberReferences() const;  // The members that name kernel entities.
  // Appends the pairs of this class and of every class below it.
  void GetAllReferences(std::vector<RefDefPair>& pairs, bool includeHeadReferences) const;
  // Returns how many it appended: none unless the class is an Identical one.
  int GetMembersIncludingRedundantForIdenticalECOnly(std::vector<RefDefPair>& pairs) const;
  // The classes that hold this one, each with the instance in which it does, or null.
  void GetParents(std::vector<EquivalenceClass*>& classes, std::vector<Instance*>& instances) const;
};

}  // namespace ZELMOUNIT017
