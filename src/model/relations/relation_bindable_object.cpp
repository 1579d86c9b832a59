/*
 * Keeps the list of relations that an object is bound to, and compares objects by it. The list is
 * one half of a two-way link, the other being the binding objects that a relation holds for its
 * ends. Destroy therefore has each listed relation drop the object before the base class does its
 * part.
 */
#include "model/relations/relation_bindable_object.h"

#include <algorithm>

#include "io/comparison.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {
namespace {

std::vector<int> IdsOf(const std::vector<Relation*>& relations) {
  std::vector<int> ids;
  for (const Relation* relation : relations) ids.push_back(relation->GetId());
  return ids;
}

}  // namespace

bool RelationBindableObject::IsBoundToRelation(const Relation* relation) const {
  return std::ranges::find(fields_.boundRelations, relation) != fields_.boundRelations.end();
}

void RelationBindableObject::BindToRelation(Relation* relation) {
  if (!IsBoundToRelation(relation)) Modify().boundRelations.push_back(relation);
}

void RelationBindableObject::UnbindFromRelation(Relation* relation) {
  if (IsBoundToRelation(relation)) std::erase(Modify().boundRelations, relation);
}

void RelationBindableObject::Destroy() {
  // Walks a copy, because a relation that drops the object may call UnbindFromRelation, which
  // erases from the list.
  for (Relation* relation : std::vector(fields_.boundRelations))
    relation->RemoveBindingObject(this);
  TaggedEntity::Destroy();
}

int RelationBindableObject::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<RelationBindableObject*>(entity);
  if (!other) return 1;

  const std::vector<Relation*>& own = GetBoundRelations();
  const std::vector<Relation*>& others = other->GetBoundRelations();
  if (mode == CompareMode::kTypeAndId) {
    // By id, the bound relations and their order count; otherwise only how many there are.
    return CompareIntArray(IdsOf(own), IdsOf(others), /*inOrder=*/true);
  }
  return static_cast<int>(std::ssize(own) - std::ssize(others));
}

}  // namespace ZELMOUNIT017
