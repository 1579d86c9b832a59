#pragma once

#include <vector>

#include "foundation/undoable.h"

namespace ZELMOUNIT017 {

struct RelationBindableFields {
  std::vector<Relation*> boundRelations;  // Distinct, in the order of binding.
};

// An object that a relation can bind to one of its ends: another relation, or a virtual vertex. It
// lists those relations so that destroying either side unhooks the other. The list is not stored in
// snapshots; the relations rebuild it as they are read.
class RelationBindableObject : public UndoableBase<RelationBindableFields> {
 public:
  // The references that the object stands on.
  virtual std::vector<ReferenceBase*> GetDefiningReferenceArray() const = 0;

  const std::vector<Relation*>& GetBoundRelations() const { return fields_.boundRelations; }
  bool IsBoundToRelation(const Relation* relation) const;
  // For Relation alone.
  void BindToRelation(Relation* relation);
  void UnbindFromRelation(Relation* relation);

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

 protected:
  RelationBindableObject(Interaction* interaction, ObjectType objectType)
      : UndoableBase(interaction, objectType) {}
};

}  // namespace ZELMOUNIT017
