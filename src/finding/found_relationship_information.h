#pragma once

#include <set>
#include <vector>

#include "foundation/object.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"

namespace ZELMO {
class RelationshipMemberData;
}

namespace ZELMOUNIT017 {

class GeometricFinder;
class Instance;

// One member of a found relationship as the application sees it: an entity's tag, or a found
// relationship's identifier, with the instance that places it (0 for none).
class RelationshipMemberDataUnit {
 public:
  RelationshipMemberDataUnit() = default;
  RelationshipMemberDataUnit(int index, int instance, RelationshipMemberType type)
      : index_(index), instance_(instance), type_(type) {}
  explicit RelationshipMemberDataUnit(const ZELMO::RelationshipMemberData& data);

  int GetIndex() const { return index_; }
  int GetInstance() const { return instance_; }
  RelationshipMemberType GetType() const { return type_; }

  bool operator==(const RelationshipMemberDataUnit&) const = default;

 private:
  int index_ = 0;
  int instance_ = 0;
  RelationshipMemberType type_ = RelationshipMemberTypeEntity;
};

// By index, then instance; the type is not compared, so that a set holds one record for each
// member whatever its type.
struct RelationshipMemberDataUnitLessThan {
  bool operator()(const RelationshipMemberDataUnit& a, const RelationshipMemberDataUnit& b) const {
    return a.GetIndex() != b.GetIndex() ? a.GetIndex() < b.GetIndex()
                                        : a.GetInstance() < b.GetInstance();
  }
};
using RelationshipMemberDataUnitSet =
    std::set<RelationshipMemberDataUnit, RelationshipMemberDataUnitLessThan>;

// Two groups of members that a plane maps onto each other; one group for a member that is its
// own image. Equal with the groups in either order.
struct SymmetricMembersInfo {
  int firstMember = 0;
  int secondMember = 0;
  RefDefPair plane;
  Instance* planeInstance = nullptr;  // Qualifies the plane; may be null.

  bool operator==(const SymmetricMembersInfo& other) const {
    const bool sameSides =
        (firstMember == other.firstMember && secondMember == other.secondMember) ||
        (firstMember == other.secondMember && secondMember == other.firstMember);
    return sameSides && plane == other.plane && planeInstance == other.planeInstance;
  }
};

// The application's view of one set of candidate relationships that finding is about to make,
// shown to its found-relationships callback. The application may regroup the members.
class FoundRelationshipInformation : public Object {
 public:
  using MemberGroupings = std::vector<std::vector<RelationshipMemberDataUnit>>;

  static FoundRelationshipInformation* Create(Interaction* interaction);

  GeometricFindRelationshipType GetFoundRelationshipType() const;  // Max while empty.
  // Whether its finder runs before configure; false without one.
  bool GetIsPreConfigureFind() const;
  void GetRelationshipIndices(std::vector<int>& indices) const;
  // The references that define a coplaxis plane, or the plane of a symmetry.
  const std::set<RefDefPair, RefDefPairLessThan>& GetAuxiliaryInfo() const;
  void GetCoplaxisPlaneData(Vec& point, Dir& direction) const;

  void GetMemberGroupings(MemberGroupings& groupings) const;
  // `count` is the number of member records that the groupings cover. Hands out a relationship
  // index for each grouping that makes a relationship, and marks the information modified.
  void SetMemberGroupings(const MemberGroupings& groupings, int count);

  void GetSymmetryInfoData(std::vector<SymmetricMembersInfo>& symmetries) const;  // Replaces.
  void SetSymmetryInfoData(const std::vector<SymmetricMembersInfo>& symmetries);

  // True while the application's found-relationships callback runs.
  bool GetIsInCallback() const;
  // Whether the relationship is a symmetry that maps its members onto themselves.
  bool GetIsSelfSymmetry() const;
  // How many member records the groupings hold together.
  int GetNumberOfMemberData() const;
  // Whether the stored member records, each once, are the given ones. Writes ResultTypeFailure
  // when their counts differ and ResultTypeMembersDoNotMatch when they differ.
  bool AreMemberDataIdenticalWith(const RelationshipMemberDataUnitSet& members,
                                  ResultType* result) const;

  // The finder that holds the relationships found; not owned, null at first.
  GeometricFinder* GetGeometricFinder() const;
};

}  // namespace ZELMOUNIT017
