#pragma once

#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class Instance;
class Object;

// A member of a found relationship: one entity of the model, or another found relationship placed
// in an instance.
class FoundRelationshipMember {
 public:
  explicit FoundRelationshipMember(const RefDefPair& entity);
  explicit FoundRelationshipMember(const std::pair<FoundRelationship*, Instance*>& relationship);

  // Replaces the list by the objects of the interaction that stand for the member's entities;
  // entries may be null. Returns the list's size.
  int GetMemberObjects(std::vector<Object*>& objects) const;
  // Both always write. True only for an entity member, and for a relationship member.
  bool GetMemberData(RefDefPair& entity) const;
  bool GetMemberData(std::pair<FoundRelationship*, Instance*>& relationship) const;
};

// One geometric relationship that finding has found among some members.
class FoundRelationship {
 public:
  // Identical, same plane, same axis, same centre, same direction and same shape.
  static bool IsEquivalenceRelationshipType(int type);

  GeometricFindRelationshipType GetType() const;
  int GetMemberCount() const;  // Effective or not.
  // Every entity under it, through the relationships among its members; the count.
  int GetMembers(std::vector<RefDefPair>& members) const;
  // Whether it is a symmetry that maps its members onto themselves.
  bool IsSelfSymmetry() const;
  bool IsRedundant() const;
  // The plane of a symmetry comes first.
  RefDefPair GetAuxiliarRefDefPair(int index) const;
  int GetIdentifier() const;
  const std::vector<FoundRelationshipMember>& GetMembers() const;
  // Appends the symmetries among the found relationships that hold this one as a member.
  void GetSymmetriesHoldingIt(std::vector<FoundRelationship*>& symmetries) const;
  // The pairs of members that the relationship maps onto each other.
  bool GetPairsThatSatisfyRelationship(std::vector<RefDefPair>& first,
                                       std::vector<RefDefPair>& second) const;
};

}  // namespace ZELMOUNIT017
