#pragma once

// A geometric relationship that the geometric finder found among members: entities of the model or
// other found relationships, each placed in an instance. Relationships of the six equivalence
// types group entities that share one geometry; the others relate two members, the axes of one
// plane, or the two sides of a symmetry. Relationships nest, and each keeps the set of
// relationships that use it as an effective member, so that redundancy can be judged from above
// and below. The geometric finder's cache owns every relationship.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "finding/geometry_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class FoundRelationshipAuxInfo;
class Instance;
class Interaction;
class Object;
class RedundantGroup;
class SymmetryChain;

// A member of a found relationship: one entity of the model, or another found relationship placed
// in an instance (null where it was found). Equality ignores the redundant group.
class FoundRelationshipMember {
 public:
  FoundRelationshipMember() = default;
  explicit FoundRelationshipMember(const RefDefPair& entity);
  explicit FoundRelationshipMember(const std::pair<FoundRelationship*, Instance*>& relationship);

  bool operator==(const FoundRelationshipMember& other) const;
  bool operator!=(const FoundRelationshipMember& other) const { return !(*this == other); }

  // Replaces the list by the objects of the interaction that stand for the member's entities;
  // entries may be null. Returns the list's size.
  int GetMemberObjects(std::vector<Object*>& objects) const;

  // Both always write. True only for an entity member, and for a relationship member.
  bool GetMemberData(RefDefPair& entity) const;
  bool GetMemberData(std::pair<FoundRelationship*, Instance*>& relationship) const;
  // The entity's instance, or the one in which the relationship is placed.
  Instance* GetMemberInstance() const;
  FoundRelationship* GetMemberRelationship() const { return relationship_; }
  RedundantGroup* GetRedundantGroup() const { return redundantGroup_; }
  void SetRedundantGroup(RedundantGroup* group) { redundantGroup_ = group; }
  bool IsRefDefPairMember() const { return entity_.entity != kNullTag; }

  // A member relationship that is marked redundant is not effective; a member of a redundant
  // group is effective only as the group's representative.
  bool IsEffective() const;
  // The entities under the member, placed by its instance; their number.
  int GetRefDefPairs(std::vector<RefDefPair>& pairs) const;
  int GetEffectiveRefDefPairs(std::vector<RefDefPair>& pairs) const;
  // The entity's geometry, or the relationship's shared geometry moved into the member's instance.
  GeometryData GetGeometryData() const;
  int GetMemberInstances(std::vector<Instance*>& instances) const;
  // Tell a member relationship that `owner` uses it, or no longer does.
  void AddParentRelationship(FoundRelationship* owner) const;
  void RemoveParentRelationship(FoundRelationship* owner) const;
  static void AppendMemberRefDefPairs(const std::vector<FoundRelationshipMember>& members,
                                      std::vector<RefDefPair>& pairs);

 private:
  RefDefPair entity_;
  FoundRelationship* relationship_ = nullptr;  // Not owned.
  Instance* relationshipInstance_ = nullptr;
  RedundantGroup* redundantGroup_ = nullptr;  // Not owned.
};

// By entity tag, then by the instance's tag; relationship members by the relationships'
// identifiers, so that the order does not hang on addresses.
struct FoundRelationshipMemberLessThan {
  bool operator()(const FoundRelationshipMember& a, const FoundRelationshipMember& b) const;
};

// Members that the redundancy analysis found redundant with one another. The first represents
// them.
class RedundantGroup {
 public:
  void SetMembers(const std::vector<FoundRelationshipMember>& members) { members_ = members; }
  const std::vector<FoundRelationshipMember>& GetMembers() const { return members_; }
  // False, leaving the output alone, for an empty group.
  bool GetRepresentative(FoundRelationshipMember& representative) const;
  int TestGetRedudantGroupMembers(std::vector<FoundRelationshipMember>* members) const;
  bool TestGroupRepresentative(const FoundRelationshipMember& member) const;
  bool TestRedundantGroupMembers(const std::vector<FoundRelationshipMember>& members,
                                 bool countOnly) const;
  bool TestSpecifyGroupRepresentative(const FoundRelationshipMember& member);

 private:
  std::vector<FoundRelationshipMember> members_;
};

class FoundRelationship {
 public:
  using ParentSet = std::set<std::pair<FoundRelationship*, Instance*>>;

  // The members are copied in order; a member relationship learns that this one uses it. The
  // auxiliary record may be null; for a tangency it may gain points.
  static FoundRelationship* Create(GeometricFindRelationshipType type,
                                   const std::vector<FoundRelationshipMember>& members,
                                   FoundRelationshipAuxInfo* auxiliary);
  // Kept apart: it never becomes a parent, and is reported as rejected.
  static FoundRelationship* CreateRejected(GeometricFindRelationshipType type,
                                           const std::vector<FoundRelationshipMember>& members,
                                           FoundRelationshipAuxInfo* auxiliary);
  static FoundRelationship* TestCreate(const std::vector<RefDefPair>& entities);
  static FoundRelationship* TestCreate(
      GeometricFindRelationshipType type,
      const std::vector<std::pair<FoundRelationship*, Instance*>>& relationships,
      FoundRelationshipAuxInfo* auxiliary, bool rejected);
  static FoundRelationship* TestCreate(GeometricFindRelationshipType type,
                                       const std::vector<FoundRelationshipMember>& members,
                                       FoundRelationshipAuxInfo* auxiliary, bool rejected);
  FoundRelationship(const FoundRelationship&) = delete;
  FoundRelationship& operator=(const FoundRelationship&) = delete;
  // Unlinks it from its member relationships and takes it out of its parents' members.
  ~FoundRelationship();

  // Identical, same plane, same axis, same centre, same direction and same shape.
  static bool IsEquivalenceRelationshipType(int type);

  GeometricFindRelationshipType GetType() const { return type_; }
  int GetMemberCount() const { return static_cast<int>(members_.size()); }  // Effective or not.
  // Every entity under it, through the relationships among its members; the count.
  int GetMembers(std::vector<RefDefPair>& members) const;
  int GetEffectiveMembers(std::vector<RefDefPair>& members) const;
  // Members outside redundant groups, and one representative for each group; the list's size.
  int GetEffectiveMembers(std::vector<FoundRelationshipMember>& members) const;
  const std::vector<FoundRelationshipMember>& GetMembers() const { return members_; }
  // Whether a member that is this entity, in any instance, is a redundant copy.
  bool HasIneffectiveMemberOfEntity(Tag entity) const;
  // Whether it is a symmetry that maps its members onto themselves.
  bool IsSelfSymmetry() const { return selfSymmetry_; }
  bool IsSymmetryBetweenRigidGroups() const;
  void SetSymmetryBetweenRigidGroups();
  // Rejected, marked, or adding nothing to what its parents or its members say.
  bool IsRedundant() const;
  bool IsMarkedRedundant() const { return markedRedundant_; }
  bool IsRejected() const { return rejected_; }
  // The plane of a symmetry comes first. (0, null) out of range.
  RefDefPair GetAuxiliarRefDefPair(int index) const;
  const std::vector<RefDefPair>& GetAuxiliarRefDefPairArray() const { return auxiliaryPairs_; }
  // The shared geometry of an equivalence, or the plane of a coplaxis.
  const GeometryData& GetAuxiliaryGeomery() const { return auxiliaryGeometry_; }
  // The offset of an offset relationship; 0 for the other types.
  double GetValue() const { return value_; }
  int GetIdentifier() const { return identifier_; }
  void SetIdentifier(int identifier) { identifier_ = identifier; }
  // Appends the symmetries among the found relationships that hold this one as a member.
  void GetSymmetriesHoldingIt(std::vector<FoundRelationship*>& symmetries) const;
  const ParentSet& GetParentRelationships() const { return parents_; }
  // The pairs of member entities that the relationship maps onto each other, side by side.
  bool GetPairsThatSatisfyRelationship(std::vector<RefDefPair>& first,
                                       std::vector<RefDefPair>& second) const;
  // Index lists into the two members' entities, or the index groups of a self symmetry.
  const std::vector<std::vector<int>>& GetPairsThatSatisfyRelationship() const {
    return satisfyingPairs_;
  }
  // One point for each satisfying pair whose first entity is an edge.
  const std::vector<Vec>& GetTangencyPoints() const { return tangencyPoints_; }
  // The geometry classes that its entities span; the set's size.
  int GetMemberGeometryClasses(std::set<int>& classes) const;

  static bool ValidateMemberCount(GeometricFindRelationshipType type, int count, bool selfSymmetry);
  static bool ValidateMembers(GeometricFindRelationshipType type,
                              const std::vector<FoundRelationshipMember>& members,
                              const FoundRelationshipAuxInfo* auxiliary);
  // For each relationship with two effective members or more, the entities under them.
  static void ConstructFoundRelationshipRefDefPairSetVec(
      std::vector<std::pair<FoundRelationship*, std::set<RefDefPair, RefDefPairLessThan>>>& sets,
      const std::vector<FoundRelationship*>& relationships);

  void AddParentRelationship(FoundRelationship* parent, Instance* instance);
  void RemoveParentRelationship(FoundRelationship* parent, Instance* instance);
  // For good: the parents are forgotten.
  void SetAsRedundant();
  // A coplaxis whose axes all lie on one line, or whose plane is defined only by parallel
  // references, becomes redundant.
  void UpdateCoplaxisRedundancy();
  // Groups of member indices, by group number; -1 and single members make no group. The groups
  // made are handed to the caller, who keeps them at least as long as the relationship and its
  // members' copies are asked: the relationship and its members only point to them. Groups set
  // before are forgotten here, not destroyed.
  [[nodiscard]] std::vector<std::unique_ptr<RedundantGroup>> SetRedundantGroups(
      const std::map<int, std::vector<int>>& groups);
  const std::vector<RedundantGroup*>& GetRedundantGroups() const { return redundantGroups_; }
  bool TestAddRedundantGroup(RedundantGroup* group);
  void SetProcessedForRedundantData() { processedForRedundantData_ = true; }
  bool IsProcessedForRedundantData() const { return processedForRedundantData_; }

  // ---- Framework objects

  const std::vector<Object*>& GetFrameworkObjects() const { return frameworkObjects_; }
  void SetFrameworkObjects(const std::vector<Object*>& objects) { frameworkObjects_ = objects; }
  const std::vector<ConfigureRuleCluster>& GetConfigureRuleClusters() const {
    return ruleClusters_;
  }
  void SetConfigureRuleClusters(const std::vector<ConfigureRuleCluster>& clusters) {
    ruleClusters_ = clusters;
  }
  // Forgets the objects, which stay alive, and drops the rule clusters.
  void ClearFrameworkObjects();
  // Set while the relationship finder makes its objects, so that recursion does not repeat it.
  bool GetFrameworkGuard() const { return frameworkGuard_; }
  void SetFrameworkGuard(bool set) { frameworkGuard_ = set; }
  bool IsVisitedByFinder() const { return visitedByFinder_; }
  void SetVisitedByFinder() { visitedByFinder_ = true; }
  // The stamp of the relationship finder's records that last took in its entities; 0 for none.
  // Its members never grow, so records with the same stamp hold them all.
  std::uint64_t GetEntitiesRecordedIn() const { return entitiesRecordedIn_; }
  void SetEntitiesRecordedIn(std::uint64_t stamp) { entitiesRecordedIn_ = stamp; }
  bool TestGetOrCreateFrameworkObjects(Interaction* interaction, std::vector<Object*>& created,
                                       std::vector<Object*>& objects, ResultType& result,
                                       std::vector<ConfigureRuleCluster>* clusters = nullptr);

  SymmetryChain* GetSymmetryChain() const { return symmetryChain_; }
  void SetSymmetryChain(SymmetryChain* chain) { symmetryChain_ = chain; }

 private:
  FoundRelationship(GeometricFindRelationshipType type, bool rejected);
  void TakeMembers(const std::vector<FoundRelationshipMember>& members);
  void TakeAuxiliaryInfo(FoundRelationshipAuxInfo* auxiliary);
  void TakeSatisfyingPairs(FoundRelationshipAuxInfo& auxiliary);
  void SetSharedGeometry();

  GeometricFindRelationshipType type_;
  bool selfSymmetry_ = false;
  bool symmetryBetweenRigidGroups_ = false;
  std::vector<std::vector<int>> satisfyingPairs_;
  std::vector<Vec> tangencyPoints_;
  double value_ = 0.0;
  int identifier_ = -1;
  std::vector<FoundRelationshipMember> members_;
  // The entity members' positions, sorted by entity tag and then position: members never change
  // once taken.
  std::vector<std::pair<Tag, int>> entityMembers_;
  ParentSet parents_;
  std::vector<RefDefPair> auxiliaryPairs_;
  GeometryData auxiliaryGeometry_;
  std::vector<Object*> frameworkObjects_;  // Owned by the interaction.
  std::vector<ConfigureRuleCluster> ruleClusters_;
  bool frameworkGuard_ = false;
  bool visitedByFinder_ = false;
  std::uint64_t entitiesRecordedIn_ = 0;
  std::vector<RedundantGroup*> redundantGroups_;  // Owned by whoever set them.
  bool processedForRedundantData_ = false;
  bool markedRedundant_ = false;
  bool rejected_ = false;
  SymmetryChain* symmetryChain_ = nullptr;
};

}  // namespace ZELMOUNIT017
