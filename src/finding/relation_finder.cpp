/*
 * Keeps the finder's records of found and created objects, with each change going through Modify,
 * which notifies the interaction before handing out the records.
 */
#include "finding/relation_finder.h"

#include "model/datums/virtual_vertex.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

RelationFinder::Records& RelationFinder::Modify() {
  interaction_->NotifyModified();
  return records_;
}

void RelationFinder::ClearFoundRelations() { Modify().foundRelations.clear(); }

void RelationFinder::ClearFoundVirtualVertices() { Modify().foundVirtualVertices.clear(); }

void RelationFinder::Clear(bool destroy) {
  // Destruction comes first, since the records name the objects to destroy.
  if (destroy) DestroyCreatedObjects();
  Modify() = {};
}

void RelationFinder::DestroyCreatedObjects() {
  const auto destroyAll = [this](auto& created) {
    // The set is copied and emptied before the objects go, so it never holds pointers to destroyed
    // ones.
    std::vector<TaggedEntity*> objects(created.begin(), created.end());
    created.clear();
    interaction_->DestroyObjects(objects);
  };
  destroyAll(Modify().createdRelations);
  destroyAll(Modify().createdVirtualVertices);
}

void RelationFinder::RemoveRelation(Relation* relation) {
  // Looking first avoids notifying the interaction when nothing would change.
  if (records_.createdRelations.contains(relation)) Modify().createdRelations.erase(relation);
  if (records_.foundRelations.contains(relation)) Modify().foundRelations.erase(relation);
}

void RelationFinder::RemoveVirtualVertex(VirtualVertex* vertex) {
  for (auto set : {&Records::createdVirtualVertices, &Records::foundVirtualVertices}) {
    if ((records_.*set).contains(vertex)) (Modify().*set).erase(vertex);
  }
}

}  // namespace ZELMOUNIT017
