#pragma once

#include <set>
#include <vector>

#include "foundation/object.h"
#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"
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

// The ints of `first` that `second` does not hold, and those that both hold, in ascending order.
// Unless `sorted` says both lists are ascending already, sorted copies are compared. A value held
// m times in the first and n times in the second comes max(m - n, 0) times in the difference and
// min(m, n) times in the intersection.
void VectorSetDifference(const std::vector<int>& first, const std::vector<int>& second,
                         std::vector<int>& difference, bool sorted);
void VectorSetIntersection(const std::vector<int>& first, const std::vector<int>& second,
                           std::vector<int>& intersection, bool sorted);

// What the information holds between two fillings; it rolls back with the interaction. The
// finder, the in-callback flag and the created flag stay out of it: they describe the running
// find, not the model.
struct FoundRelationshipInformationFields {
  GeometricFindRelationshipType type = GeometricFindRelationshipTypeMax;
  std::vector<std::vector<RelationshipMemberDataUnit>> groupings;
  std::vector<SymmetricMembersInfo> symmetries;
  bool modified = false;
  std::vector<int> relationshipIndices;
  int maxIndex = 0;  // The first relationship index not handed out yet.
  int memberDataCount = 0;
  std::set<RefDefPair, RefDefPairLessThan> auxiliary;
  bool selfSymmetry = false;
  Vec coplaxisPoint;
  Dir coplaxisDirection;
};

// The application's view of one set of candidate relationships that finding is about to make,
// shown to its found-relationships callback. The application may regroup the members; the finder
// then reads the new groupings and the relationship indices handed out for them.
//
// An interaction holds at most one, made on first need. It is not written to snapshots.
class FoundRelationshipInformation final
    : public Undoable<FoundRelationshipInformation, FoundRelationshipInformationFields, Object> {
 public:
  using MemberGroupings = std::vector<std::vector<RelationshipMemberDataUnit>>;

  // Null without an interaction.
  static FoundRelationshipInformation* Create(Interaction* interaction);

  // Empties what one filling set. The coplaxis plane, the finder and the in-callback flag stay.
  void Clear();
  // The finder's filling just before the callback. Leaves the information unmodified, so that
  // only a setting of the groupings by the application counts as a change.
  void SetMemberDataBeforeCallback(GeometricFinder* finder, const MemberGroupings& groupings,
                                   int count, GeometricFindRelationshipType type,
                                   const std::vector<SymmetricMembersInfo>& symmetries);

  GeometricFindRelationshipType GetFoundRelationshipType() const;  // Max while empty.
  void SetFoundRelationshipType(GeometricFindRelationshipType type);
  // Whether its finder runs before configure; false without one.
  bool GetIsPreConfigureFind() const;
  void GetRelationshipIndices(std::vector<int>& indices) const;
  void SetRelationshipIndices(const std::vector<int>& indices);
  int GetMaxIndex() const { return fields_.maxIndex; }
  void SetMaxIndex(int index);
  // The references that define a coplaxis plane, or the plane of a symmetry.
  const std::set<RefDefPair, RefDefPairLessThan>& GetAuxiliaryInfo() const;
  void SetAuxiliaryInfo(const std::set<RefDefPair, RefDefPairLessThan>& pairs);
  void GetCoplaxisPlaneData(Vec& point, Dir& direction) const;
  void SetCoplaxisPlaneData(const Vec& point, const Dir& direction);

  void GetMemberGroupings(MemberGroupings& groupings) const;
  // `count` is the number of member records that the groupings cover. Hands out a relationship
  // index, from the max index on, for each grouping that makes a relationship of the type (with
  // a count below 1, for each member record held so far), and marks the information modified.
  // The max index itself stays.
  void SetMemberGroupings(const MemberGroupings& groupings, int count);
  // Whether the groupings were set since the finder's filling.
  bool IsModified() const { return fields_.modified; }
  void SetModified(bool modified);
  // Whether the last setting of the groupings handed out an index.
  bool IsCreated() const { return created_; }

  void GetSymmetryInfoData(std::vector<SymmetricMembersInfo>& symmetries) const;  // Replaces.
  void SetSymmetryInfoData(const std::vector<SymmetricMembersInfo>& symmetries);

  // True while the application's found-relationships callback runs.
  bool GetIsInCallback() const;
  void SetIsInCallback(bool inCallback) { inCallback_ = inCallback; }
  // Whether the relationship is a symmetry that maps its members onto themselves.
  bool GetIsSelfSymmetry() const;
  void SetIsSelfSymmetry(bool selfSymmetry);
  // How many member records the groupings hold together.
  int GetNumberOfMemberData() const;
  // Whether the stored member records, each once, are the given ones. Writes ResultTypeFailure
  // when their counts differ and ResultTypeMembersDoNotMatch when they differ.
  bool AreMemberDataIdenticalWith(const RelationshipMemberDataUnitSet& members,
                                  ResultType* result) const;

  // The finder that holds the relationships found; not owned, null at first.
  GeometricFinder* GetGeometricFinder() const;
  void SetGeometricFinder(GeometricFinder* finder) { finder_ = finder; }

 private:
  friend Undoable;  // Makes detached copies with a null interaction.
  explicit FoundRelationshipInformation(Interaction* interaction)
      : Undoable(interaction, ObjectTypeFoundRelationshipInformation) {}

  GeometricFinder* finder_ = nullptr;
  bool created_ = false;
  bool inCallback_ = false;
};

}  // namespace ZELMOUNIT017
