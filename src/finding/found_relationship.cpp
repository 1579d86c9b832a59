/*
 * Builds and maintains a graph of geometric relationships in which a member is either an entity or
 * another relationship, placed in an instance. Creation takes the members, then the auxiliary
 * data, then the shared geometry, and the later steps read the members. A relationship that is not
 * rejected registers itself as parent of its effective member relationships, and its destructor
 * undoes links in both directions. IsRedundant works out its answer on demand from the members and
 * the parents, so SetRedundantGroups and UpdateCoplaxisRedundancy can change what it returns.
 */
#include "finding/found_relationship.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "finding/found_relationship_aux_info.h"
#include "finding/geometry_comparisons.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

FoundRelationship::FoundRelationship(GeometricFindRelationshipType type, bool rejected)
    : type_(type), rejected_(rejected) {}

FoundRelationship* FoundRelationship::Create(GeometricFindRelationshipType type,
                                             const std::vector<FoundRelationshipMember>& members,
                                             FoundRelationshipAuxInfo* auxiliary) {
  return TestCreate(type, members, auxiliary, false);
}

FoundRelationship* FoundRelationship::CreateRejected(
    GeometricFindRelationshipType type, const std::vector<FoundRelationshipMember>& members,
    FoundRelationshipAuxInfo* auxiliary) {
  return TestCreate(type, members, auxiliary, true);
}

FoundRelationship* FoundRelationship::TestCreate(const std::vector<RefDefPair>& entities) {
  std::vector<FoundRelationshipMember> members;
  for (const RefDefPair& entity : entities) members.emplace_back(entity);
  return TestCreate(GeometricFindRelationshipTypeIdentical, members, nullptr, false);
}

FoundRelationship* FoundRelationship::TestCreate(
    GeometricFindRelationshipType type,
    const std::vector<std::pair<FoundRelationship*, Instance*>>& relationships,
    FoundRelationshipAuxInfo* auxiliary, bool rejected) {
  std::vector<FoundRelationshipMember> members;
  for (const auto& relationship : relationships) members.emplace_back(relationship);
  return TestCreate(type, members, auxiliary, rejected);
}

// Members go in first because the satisfying pairs are looked up in the first two of them and the
// shared geometry comes from the first. Nothing is validated here; ValidateMembers is a separate
// call. The object comes from new and is handed out as a plain pointer.
FoundRelationship* FoundRelationship::TestCreate(
    GeometricFindRelationshipType type, const std::vector<FoundRelationshipMember>& members,
    FoundRelationshipAuxInfo* auxiliary, bool rejected) {
  auto* relationship = new FoundRelationship(type, rejected);
  relationship->TakeMembers(members);
  if (auxiliary) relationship->TakeAuxiliaryInfo(auxiliary);
  relationship->SetSharedGeometry();
  return relationship;
}

FoundRelationship::~FoundRelationship() {
  // TakeMembers never registers a rejected relationship as a parent, so it has no such links to
  // undo.
  if (rejected_) return;
  for (const FoundRelationshipMember& member : members_) {
    if (member.GetMemberRelationship()) member.RemoveParentRelationship(this);
  }
  // The loop runs over a copy, so that changes to parents_ while a parent's member list shrinks
  // cannot invalidate it.
  for (const auto& [parent, instance] : ParentSet(parents_)) {
    const FoundRelationshipMember placed(std::pair<FoundRelationship*, Instance*>(this, instance));
    auto& siblings = parent->members_;
    const auto found = std::ranges::find(siblings, placed);
    if (found != siblings.end()) siblings.erase(found);
  }
}

void FoundRelationship::TakeMembers(const std::vector<FoundRelationshipMember>& members) {
  members_.reserve(members.size());
  for (const FoundRelationshipMember& member : members) {
    // Ineffective members get no parent link, since IsRedundant of the member relationship reads
    // these links as possible support.
    if (!rejected_ && member.IsEffective() && member.GetMemberRelationship()) {
      member.AddParentRelationship(this);
    }
    RefDefPair entity;
    if (member.GetMemberData(entity)) {
      entityMembers_.emplace_back(entity.entity, static_cast<int>(members_.size()));
    }
    members_.push_back(member);
  }
  // Sorting by tag, then position, is what lets HasIneffectiveMemberOfEntity use a binary search.
  // Tags 30, 12, 30 at positions 0, 1, 2 become (12, 1), (30, 0), (30, 2).
  std::ranges::sort(entityMembers_);
}

// Several members may name one entity, so the whole range of its entries is checked; an unknown
// tag gives an empty range and false.
bool FoundRelationship::HasIneffectiveMemberOfEntity(Tag entity) const {
  const auto [first, last] =
      std::ranges::equal_range(entityMembers_, entity, std::less<>(), &std::pair<Tag, int>::first);
  return std::any_of(first, last,
                     [&](const auto& entry) { return !members_[entry.second].IsEffective(); });
}

void FoundRelationship::TakeAuxiliaryInfo(FoundRelationshipAuxInfo* auxiliary) {
  switch (type_) {
    case GeometricFindRelationshipTypeSymmetric:
      auxiliaryPairs_.push_back(auxiliary->auxiliaryPair);
      selfSymmetry_ = auxiliary->selfSymmetry;
      if (selfSymmetry_) {
        satisfyingPairs_ = auxiliary->indexGroups;
        // Leaving here keeps the index groups, which TakeSatisfyingPairs could otherwise replace
        // with its own two lists.
        return;
      }
      break;
    case GeometricFindRelationshipTypeCoplaxis:
      auxiliaryPairs_.assign(auxiliary->referenceSet.begin(), auxiliary->referenceSet.end());
      if (const GeometryData* plane = auxiliary->GetAuxiliaryGeometry()) {
        auxiliaryGeometry_ = *plane;
      }
      return;
    case GeometricFindRelationshipTypeOffset:
      value_ = auxiliary->offsetValue;
      break;
    case GeometricFindRelationshipTypeTangent:
    case GeometricFindRelationshipTypeTangentAtEdge:
    case GeometricFindRelationshipTypeLiesOnEdge:
      break;
    default:
      return;
  }
  TakeSatisfyingPairs(*auxiliary);
}

// The satisfying pairs become positions in the entity lists of the first two members; a tangency
// at an edge also keeps the point where it touches.
void FoundRelationship::TakeSatisfyingPairs(FoundRelationshipAuxInfo& auxiliary) {
  if (auxiliary.satisfyingPairs.empty() || members_.size() < 2) return;
  const auto positions = [](const FoundRelationshipMember& member) {
    std::vector<RefDefPair> pairs;
    member.GetRefDefPairs(pairs);
    std::map<RefDefPair, int, RefDefPairLessThan> index;
    // A pair listed twice keeps its last position.
    for (int i = 0; i < static_cast<int>(pairs.size()); ++i) index[pairs[i]] = i;
    return index;
  };
  const auto first = positions(members_[0]);
  const auto second = positions(members_[1]);
  satisfyingPairs_.assign(2, {});
  const SLBUtils utils;
  for (const auto& [p, q] : auxiliary.satisfyingPairs) {
    const auto a = first.find(p);
    const auto b = second.find(q);
    // Both positions are stored or neither, so the two lists stay parallel. If the first member
    // lists A, B, C and the second X, Y, the pair C with X is stored as 2 and 0; a pair with an
    // entity outside those lists is dropped.
    if (a == first.end() || b == second.end()) continue;
    satisfyingPairs_[0].push_back(a->second);
    satisfyingPairs_[1].push_back(b->second);
    // Points are recorded only past these tests, for edges in the two tangent types, so
    // tangencyPoints_ can be shorter than the pair lists.
    if (!utils.IsEdge(p.entity)) continue;
    if (type_ != GeometricFindRelationshipTypeTangent &&
        type_ != GeometricFindRelationshipTypeTangentAtEdge) {
      continue;
    }
    // Edges that share a vertex get none recorded; otherwise the vertices that the kernel returns
    // for the two edges are kept, without instance.
    if (type_ == GeometricFindRelationshipTypeTangentAtEdge &&
        utils.EdgesGetCommonVertex(p.entity, q.entity) == kNullTag) {
      std::vector<Tag> vertices;
      utils.EdgeGetVerticesOnEdge(p.entity, q.entity, vertices);
      for (Tag vertex : vertices) auxiliaryPairs_.push_back({vertex, nullptr});
    }
    // A point that the finder did not record reads as the origin.
    tangencyPoints_.push_back(auxiliary.tangentPoints[q]);
  }
}

// The first member stands for the class, whose members agree in the geometry named by the type.
// Narrowing leaves only that part: in a same-axis class a first member that is not already a line
// gets the axis subtype. Identical and same-shape classes keep the geometry whole.
void FoundRelationship::SetSharedGeometry() {
  if (!IsEquivalenceRelationshipType(type_) || members_.empty()) return;
  auxiliaryGeometry_ = members_.front().GetGeometryData();
  const auto narrow = [this](GeometricFindGeometryType already, GeometrySubtype subtype) {
    if (auxiliaryGeometry_.GetEffectiveClass() != already) auxiliaryGeometry_.SetSubType(subtype);
  };
  switch (type_) {
    case GeometricFindRelationshipTypeSamePlane:
      narrow(GeometricFindGeometryTypePlane, GeometrySubtype::kPlane);
      break;
    case GeometricFindRelationshipTypeSameAxis:
    case GeometricFindRelationshipTypeSameDirection:
      narrow(GeometricFindGeometryTypeLine, GeometrySubtype::kAxis);
      break;
    case GeometricFindRelationshipTypeSameCentre:
      narrow(GeometricFindGeometryTypePoint, GeometrySubtype::kCentre);
      break;
    default:
      break;
  }
}

// This is a range test, so it depends on the order of the enumerators: a type inserted between
// Identical and SameShape would count as an equivalence.
bool FoundRelationship::IsEquivalenceRelationshipType(int type) {
  return type >= GeometricFindRelationshipTypeIdentical &&
         type <= GeometricFindRelationshipTypeSameShape;
}

int FoundRelationship::GetMembers(std::vector<RefDefPair>& members) const {
  members.clear();
  std::vector<RefDefPair> own;
  for (const FoundRelationshipMember& member : members_) {
    member.GetRefDefPairs(own);
    members.insert(members.end(), own.begin(), own.end());
  }
  return static_cast<int>(members.size());
}

int FoundRelationship::GetEffectiveMembers(std::vector<RefDefPair>& members) const {
  members.clear();
  std::vector<RefDefPair> own;
  for (const FoundRelationshipMember& member : members_) {
    if (!member.IsEffective()) continue;
    member.GetEffectiveRefDefPairs(own);
    members.insert(members.end(), own.begin(), own.end());
  }
  return static_cast<int>(members.size());
}

// Unlike the overload for entities, this one appends to the list without clearing it. A redundant
// group gives at most one representative, at the place of its first member: for a, b, c, d with b
// and d in one group the result is a, the representative, c.
int FoundRelationship::GetEffectiveMembers(std::vector<FoundRelationshipMember>& members) const {
  std::vector<const RedundantGroup*> seen;
  for (const FoundRelationshipMember& member : members_) {
    const RedundantGroup* group = member.GetRedundantGroup();
    if (!group) {
      members.push_back(member);
      continue;
    }
    if (std::ranges::find(seen, group) != seen.end()) continue;
    seen.push_back(group);
    FoundRelationshipMember representative;
    if (group->GetRepresentative(representative)) members.push_back(representative);
  }
  return static_cast<int>(members.size());
}

bool FoundRelationship::IsSymmetryBetweenRigidGroups() const {
  return type_ == GeometricFindRelationshipTypeSymmetric && symmetryBetweenRigidGroups_;
}

void FoundRelationship::SetSymmetryBetweenRigidGroups() {
  if (type_ == GeometricFindRelationshipTypeSymmetric) symmetryBetweenRigidGroups_ = true;
}

// Recurses up through the parents, so the parent links must not form a cycle. A parent counts as
// live when it is not redundant itself and is not a symmetry between rigid groups.
bool FoundRelationship::IsRedundant() const {
  if (rejected_ || markedRedundant_) return true;
  const bool liveParent = std::ranges::any_of(parents_, [](const auto& parent) {
    return !parent.first->IsRedundant() && !parent.first->IsSymmetryBetweenRigidGroups();
  });
  int effective = 0;
  for (const FoundRelationshipMember& member : members_) {
    if (!member.IsEffective()) continue;
    ++effective;
    // Two effective members already settle an equivalence; the other types get the full count,
    // since self-symmetry asks for three.
    if (IsEquivalenceRelationshipType(type_) && effective == 2) break;
  }
  // A class with a single effective member is still needed while a live parent refers to it, and
  // is redundant otherwise.
  if (IsEquivalenceRelationshipType(type_)) return !liveParent && effective <= 1;
  if (type_ == GeometricFindRelationshipTypeCoplaxis) {
    if (liveParent) return false;
    return effective >= 2 ? auxiliaryPairs_.empty() : true;
  }
  if (type_ == GeometricFindRelationshipTypeSymmetric && selfSymmetry_) {
    // The first member of a self-symmetry must be outside any redundant group, and at least three
    // members must be effective. With the first one in a group, even five effective members leave
    // the relationship redundant.
    const bool headAlone = !members_.empty() && !members_.front().GetRedundantGroup();
    return !(headAlone && effective >= 3);
  }
  return effective <= 1;
}

RefDefPair FoundRelationship::GetAuxiliarRefDefPair(int index) const {
  if (index < 0 || index >= static_cast<int>(auxiliaryPairs_.size())) return {};
  return auxiliaryPairs_[index];
}

void FoundRelationship::GetSymmetriesHoldingIt(std::vector<FoundRelationship*>& symmetries) const {
  for (const auto& [parent, instance] : parents_) {
    if (parent->GetType() == GeometricFindRelationshipTypeSymmetric) symmetries.push_back(parent);
  }
}

bool FoundRelationship::GetPairsThatSatisfyRelationship(std::vector<RefDefPair>& first,
                                                        std::vector<RefDefPair>& second) const {
  first.clear();
  second.clear();
  if (satisfyingPairs_.size() != 2 || members_.size() < 2) return false;
  std::vector<RefDefPair> a;
  std::vector<RefDefPair> b;
  members_[0].GetRefDefPairs(a);
  members_[1].GetRefDefPairs(b);
  const std::size_t count = std::min(satisfyingPairs_[0].size(), satisfyingPairs_[1].size());
  for (std::size_t k = 0; k < count; ++k) {
    const int i = satisfyingPairs_[0][k];
    const int j = satisfyingPairs_[1][k];
    // The positions were taken when the relationship was made and the entity lists are read
    // afresh, so a position past the end of a list is skipped.
    if (i >= static_cast<int>(a.size()) || j >= static_cast<int>(b.size())) continue;
    first.push_back(a[i]);
    second.push_back(b[j]);
  }
  return !first.empty();
}

int FoundRelationship::GetMemberGeometryClasses(std::set<int>& classes) const {
  classes.clear();
  std::vector<const FoundRelationship*> met;
  for (const FoundRelationshipMember& member : members_) {
    const FoundRelationship* inner = member.GetMemberRelationship();
    if (member.IsRefDefPairMember()) {
      classes.insert(auxiliaryGeometry_.GetEffectiveClass());
    } else if (inner && std::ranges::find(met, inner) == met.end()) {
      met.push_back(inner);
      std::set<int> own;
      inner->GetMemberGeometryClasses(own);
      classes.insert(own.begin(), own.end());
    } else {
      continue;
    }
    // Members of an identical class have the same geometry, so the first that contributes is
    // enough.
    if (type_ == GeometricFindRelationshipTypeIdentical) break;
  }
  return static_cast<int>(classes.size());
}

bool FoundRelationship::ValidateMemberCount(GeometricFindRelationshipType type, int count,
                                            bool selfSymmetry) {
  switch (type) {
    case GeometricFindRelationshipTypeIdentical:
    case GeometricFindRelationshipTypeSamePlane:
    case GeometricFindRelationshipTypeSameAxis:
    case GeometricFindRelationshipTypeSameCentre:
    case GeometricFindRelationshipTypeSameDirection:
    case GeometricFindRelationshipTypeSameShape:
    case GeometricFindRelationshipTypeCoplaxis:
      return count >= 1;
    case GeometricFindRelationshipTypeSymmetric:
      return selfSymmetry ? count >= 3 : count == 2;
    case GeometricFindRelationshipTypePerpendicular:
    case GeometricFindRelationshipTypeLiesOnPlane:
    case GeometricFindRelationshipTypeLiesOnAxis:
    case GeometricFindRelationshipTypeTangent:
    case GeometricFindRelationshipTypeTangentAtEdge:
    case GeometricFindRelationshipTypeOffset:
    case GeometricFindRelationshipTypeLiesOnEdge:
      return count == 2;
    default:
      return false;
  }
}

bool FoundRelationship::ValidateMembers(GeometricFindRelationshipType type,
                                        const std::vector<FoundRelationshipMember>& members,
                                        const FoundRelationshipAuxInfo* auxiliary) {
  const bool selfSymmetry = auxiliary && auxiliary->IsSelfSymmetry();
  // For the two types tested below this also guarantees exactly two members, so indexing them is
  // valid.
  if (!ValidateMemberCount(type, static_cast<int>(members.size()), selfSymmetry)) return false;
  if (type != GeometricFindRelationshipTypeLiesOnPlane &&
      type != GeometricFindRelationshipTypeLiesOnAxis) {
    return true;
  }
  // The two classes must not be built on one and the same class.
  const FoundRelationship* first = members[0].GetMemberRelationship();
  const FoundRelationship* second = members[1].GetMemberRelationship();
  if (!first || !second) return true;
  for (const FoundRelationshipMember& a : first->GetMembers()) {
    if (!a.GetMemberRelationship()) continue;
    for (const FoundRelationshipMember& b : second->GetMembers()) {
      // Only relationship members are compared. If both classes hold an equal member C, the pair
      // is refused.
      if (b.GetMemberRelationship() && a == b) return false;
    }
  }
  return true;
}

void FoundRelationship::AddParentRelationship(FoundRelationship* parent, Instance* instance) {
  parents_.insert({parent, instance});
}

void FoundRelationship::RemoveParentRelationship(FoundRelationship* parent, Instance* instance) {
  parents_.erase({parent, instance});
}

void FoundRelationship::SetAsRedundant() {
  markedRedundant_ = true;
  parents_.clear();
}

// Gives new groups to members by index and returns the groups to the caller, who owns them.
// Members and redundantGroups_ keep plain pointers to them, so the result must outlive their use.
// The indices are not checked and must be positions in members_.
std::vector<std::unique_ptr<RedundantGroup>> FoundRelationship::SetRedundantGroups(
    const std::map<int, std::vector<int>>& groups) {
  if (!redundantGroups_.empty()) {
    for (FoundRelationshipMember& member : members_) {
      const bool wasEffective = member.IsEffective();
      member.SetRedundantGroup(nullptr);
      // A member that its old group had made ineffective and that is effective again gets back the
      // parent link it lost.
      if (!wasEffective && member.IsEffective()) member.AddParentRelationship(this);
    }
    redundantGroups_.clear();
  }
  std::vector<std::unique_ptr<RedundantGroup>> made;
  for (const auto& [number, indices] : groups) {
    // Key -1 and lists shorter than two form no group: -1 with 0 and 1, 0 with 2, and 1 with 3 and
    // 4 make one group, of members 3 and 4.
    if (number == -1 || indices.size() < 2) continue;
    RedundantGroup* group = made.emplace_back(std::make_unique<RedundantGroup>()).get();
    std::vector<FoundRelationshipMember> copies;
    for (int index : indices) {
      members_[index].SetRedundantGroup(group);
      copies.push_back(members_[index]);
    }
    group->SetMembers(copies);
    redundantGroups_.push_back(group);
  }
  for (const FoundRelationshipMember& member : members_) {
    if (!member.IsEffective()) member.RemoveParentRelationship(this);
  }
  return made;
}

void FoundRelationship::ConstructFoundRelationshipRefDefPairSetVec(
    std::vector<std::pair<FoundRelationship*, std::set<RefDefPair, RefDefPairLessThan>>>& sets,
    const std::vector<FoundRelationship*>& relationships) {
  for (FoundRelationship* relationship : relationships) {
    // Declared inside the loop because GetEffectiveMembers appends to the list it gets.
    std::vector<FoundRelationshipMember> effective;
    if (relationship->GetEffectiveMembers(effective) < 2) continue;
    std::set<RefDefPair, RefDefPairLessThan> entities;
    std::vector<RefDefPair> own;
    for (const FoundRelationshipMember& member : effective) {
      member.GetEffectiveRefDefPairs(own);
      entities.insert(own.begin(), own.end());
    }
    sets.emplace_back(relationship, std::move(entities));
  }
}

// Compares the first member's axis with the others. One axis that is not parallel ends the check
// with nothing changed; axes that all lie on one line make the relationship redundant, since many
// planes pass through a single line. Parallel axes that lie apart go on to the test of the
// references.
void FoundRelationship::UpdateCoplaxisRedundancy() {
  if (type_ != GeometricFindRelationshipTypeCoplaxis || !parents_.empty() || members_.size() < 2) {
    return;
  }
  const GeometryData first = members_[0].GetGeometryData();
  bool allOnOneLine = true;
  for (std::size_t i = 1; i < members_.size(); ++i) {
    bool parallel = false;
    const bool onLine = AreGeometryAxesCoincident(first, members_[i].GetGeometryData(), &parallel);
    if (!parallel) return;
    allOnOneLine = allOnOneLine && onLine;
  }
  if (allOnOneLine) {
    SetAsRedundant();
    return;
  }
  // A reference parallel to the axes defines no plane through them.
  std::erase_if(auxiliaryPairs_, [&](const RefDefPair& pair) {
    return AreGeometryDirectionsParallel(GeometryData(pair), first);
  });
  if (auxiliaryPairs_.empty()) SetAsRedundant();
}

void FoundRelationship::ClearFrameworkObjects() {
  frameworkObjects_.clear();
  ruleClusters_.clear();
}

}  // namespace ZELMOUNIT017
