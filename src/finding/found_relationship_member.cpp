/*
 * Resolves a relationship member, which is either an entity with its instance or a nested found
 * relationship with the instance that places it, into objects, instances, ref-def pairs or
 * geometry. The queries branch on these two kinds, and some descend through the members of the
 * nested relationship, as deep as relationships nest. FoundRelationshipMemberLessThan orders
 * members for use in sets. RedundantGroup keeps its representative at the front of its list, and
 * IsEffective asks the group for it, so reordering a group changes which member counts.
 */
#include <algorithm>
#include <functional>
#include <set>

#include "finding/found_relationship.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

FoundRelationshipMember::FoundRelationshipMember(const RefDefPair& entity) : entity_(entity) {}

FoundRelationshipMember::FoundRelationshipMember(
    const std::pair<FoundRelationship*, Instance*>& relationship)
    : relationship_(relationship.first), relationshipInstance_(relationship.second) {}

// The redundant group is left out of the comparison, so a copy held by a group still equals the
// member it was made from, which IsEffective relies on.
bool FoundRelationshipMember::operator==(const FoundRelationshipMember& other) const {
  return entity_ == other.entity_ && relationship_ == other.relationship_ &&
         relationshipInstance_ == other.relationshipInstance_;
}

// Writes the entity even when it returns false. FoundRelationshipMemberLessThan ignores the result
// and tests the entity's tag instead.
bool FoundRelationshipMember::GetMemberData(RefDefPair& entity) const {
  entity = entity_;
  return IsRefDefPairMember();
}

bool FoundRelationshipMember::GetMemberData(
    std::pair<FoundRelationship*, Instance*>& relationship) const {
  relationship = {relationship_, relationshipInstance_};
  return relationship_ != nullptr;
}

int FoundRelationshipMember::GetMemberObjects(std::vector<Object*>& objects) const {
  objects.clear();
  if (relationship_) {
    // The objects made for the relationship stand for all its entities; without them, those of
    // its members do.
    if (!relationship_->GetFrameworkObjects().empty()) {
      objects = relationship_->GetFrameworkObjects();
      return static_cast<int>(objects.size());
    }
    // Each call clears its output, so the objects of a nested member go to a list of their own
    // first; passing `objects` down would lose those gathered before.
    std::vector<Object*> inner;
    for (const FoundRelationshipMember& member : relationship_->GetMembers()) {
      member.GetMemberObjects(inner);
      objects.insert(objects.end(), inner.begin(), inner.end());
    }
  } else if (IsRefDefPairMember()) {
    // Only a placed entity reaches its interaction; an entity on its own has no object here.
    std::vector<Reference*> references;
    if (Interaction* interaction =
            entity_.instance ? entity_.instance->GetInteraction() : nullptr) {
      interaction->FindInReferenceMap(entity_.entity, entity_.instance, references);
    }
    // An entity member yields exactly one entry, null when no reference was found, so callers must
    // expect null among the objects.
    objects.push_back(references.empty() ? nullptr : references.front());
  }
  return static_cast<int>(objects.size());
}

Instance* FoundRelationshipMember::GetMemberInstance() const {
  return relationship_ ? relationshipInstance_ : entity_.instance;
}

// A relationship marked redundant does not count, whatever its group says. Otherwise a member
// without a group counts, and within a group only the representative does; an empty group has
// none, so the answer is then false.
bool FoundRelationshipMember::IsEffective() const {
  if (relationship_ && relationship_->IsMarkedRedundant()) return false;
  if (!redundantGroup_) return true;
  FoundRelationshipMember representative;
  return redundantGroup_->GetRepresentative(representative) && representative == *this;
}

namespace {

// Places the collected entities in the instance of the relationship member, when it has one.
void PlaceIn(Instance* instance, std::vector<RefDefPair>& pairs) {
  if (!instance) return;
  // Overwrites the instance that a pair brought from inside the relationship. Without an instance
  // on the member, the pairs keep their own.
  for (RefDefPair& pair : pairs) pair.instance = instance;
}

}  // namespace

int FoundRelationshipMember::GetRefDefPairs(std::vector<RefDefPair>& pairs) const {
  pairs.clear();
  if (IsRefDefPairMember()) {
    pairs.push_back(entity_);
  } else if (relationship_) {
    relationship_->GetMembers(pairs);
    PlaceIn(relationshipInstance_, pairs);
  }
  return static_cast<int>(pairs.size());
}

// Filters inside a nested relationship only. An entity member is returned even if IsEffective() is
// false for it, so callers that care must test the member itself.
int FoundRelationshipMember::GetEffectiveRefDefPairs(std::vector<RefDefPair>& pairs) const {
  pairs.clear();
  if (IsRefDefPairMember()) {
    pairs.push_back(entity_);
  } else if (relationship_) {
    relationship_->GetEffectiveMembers(pairs);
    PlaceIn(relationshipInstance_, pairs);
  }
  return static_cast<int>(pairs.size());
}

GeometryData FoundRelationshipMember::GetGeometryData() const {
  GeometryData geometry;
  if (IsRefDefPairMember()) {
    geometry.SetGeometryData(entity_);
  } else if (relationship_) {
    geometry = relationship_->GetAuxiliaryGeomery();
    // The auxiliary geometry is moved by the transform of the instance that places the
    // relationship. The entity branch needs no such step here, as its pair is passed on with its
    // instance.
    if (relationshipInstance_) geometry = geometry.Transform(relationshipInstance_->GetXform());
  }
  return geometry;
}

int FoundRelationshipMember::GetMemberInstances(std::vector<Instance*>& instances) const {
  instances.clear();
  if (Instance* instance = GetMemberInstance()) {
    instances.push_back(instance);
  } else if (relationship_) {
    std::vector<Instance*> inner;
    for (const FoundRelationshipMember& member : relationship_->GetMembers()) {
      member.GetMemberInstances(inner);
      instances.insert(instances.end(), inner.begin(), inner.end());
    }
  } else {
    instances.push_back(nullptr);
  }
  return static_cast<int>(instances.size());
}

// Entity members keep no link to their owner, so nothing happens for them. The instance goes along
// with the owner, and RemoveParentRelationship passes the same two values.
void FoundRelationshipMember::AddParentRelationship(FoundRelationship* owner) const {
  if (relationship_) relationship_->AddParentRelationship(owner, relationshipInstance_);
}

void FoundRelationshipMember::RemoveParentRelationship(FoundRelationship* owner) const {
  if (relationship_) relationship_->RemoveParentRelationship(owner, relationshipInstance_);
}

// Appends to `pairs` without clearing it. The separate list is needed because GetRefDefPairs
// empties its output.
void FoundRelationshipMember::AppendMemberRefDefPairs(
    const std::vector<FoundRelationshipMember>& members, std::vector<RefDefPair>& pairs) {
  std::vector<RefDefPair> own;
  for (const FoundRelationshipMember& member : members) {
    member.GetRefDefPairs(own);
    pairs.insert(pairs.end(), own.begin(), own.end());
  }
}

bool FoundRelationshipMemberLessThan::operator()(const FoundRelationshipMember& a,
                                                 const FoundRelationshipMember& b) const {
  RefDefPair first;
  RefDefPair second;
  a.GetMemberData(first);
  b.GetMemberData(second);
  // Compares by entity tag first, then, for the same entity, by the rest of the pair. Members with
  // the null tag on both sides, as relationship members have, go on to the relationship's
  // identifier, its address and last the instance.
  if (first.entity != second.entity) return first.entity < second.entity;
  if (first.entity != kNullTag) return RefDefPairLessThan()(first, second);
  const FoundRelationship* x = a.GetMemberRelationship();
  const FoundRelationship* y = b.GetMemberRelationship();
  // A member without a relationship gets -2, below the -1 of relationships not yet in a cache, so
  // it sorts before them and the address comparison is not reached for such a pair.
  const int xId = x ? x->GetIdentifier() : -2;
  const int yId = y ? y->GetIdentifier() : -2;
  // Relationships not yet in a cache share the identifier -1: their creation order is unknown
  // here, so their addresses must settle it, which only ever happens for short-lived records.
  if (xId != yId) return xId < yId;
  if (x != y) return std::less<const FoundRelationship*>()(x, y);
  return InstanceSortsBefore(a.GetMemberInstance(), b.GetMemberInstance());
}

// On an empty group the output is left as it was.
bool RedundantGroup::GetRepresentative(FoundRelationshipMember& representative) const {
  if (members_.empty()) return false;
  representative = members_.front();
  return true;
}

// Appends to the list without clearing it; with null it only counts.
int RedundantGroup::TestGetRedudantGroupMembers(
    std::vector<FoundRelationshipMember>* members) const {
  if (members) members->insert(members->end(), members_.begin(), members_.end());
  return static_cast<int>(members_.size());
}

bool RedundantGroup::TestGroupRepresentative(const FoundRelationshipMember& member) const {
  return !members_.empty() && members_.front() == member;
}

// The quick form compares list lengths, repeats included, while the full form ignores order and
// repeats. Example: {A, A, B} against {A, B} fails with `countOnly` but matches without it.
bool RedundantGroup::TestRedundantGroupMembers(const std::vector<FoundRelationshipMember>& members,
                                               bool countOnly) const {
  if (countOnly) return members.size() == members_.size();
  using Set = std::set<FoundRelationshipMember, FoundRelationshipMemberLessThan>;
  const Set mine(members_.begin(), members_.end());
  const Set theirs(members.begin(), members.end());
  if (mine.size() != theirs.size()) return false;
  for (auto a = mine.begin(), b = theirs.begin(); a != mine.end(); ++a, ++b) {
    if (!(*a == *b)) return false;
  }
  return true;
}

bool RedundantGroup::TestSpecifyGroupRepresentative(const FoundRelationshipMember& member) {
  const auto found = std::ranges::find(members_, member);
  if (found == members_.end()) return false;
  // Moves the member to the front and shifts those before it by one, keeping their order: with C
  // chosen, A B C D becomes C A B D. From then on the group names C, and no longer A, as its
  // representative.
  std::rotate(members_.begin(), found, found + 1);
  return true;
}

}  // namespace ZELMOUNIT017
