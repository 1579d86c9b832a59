// The few members of the foundation that must know the classes of the model. They are kept together
// so that a change to those classes rebuilds nothing else here.

#include "foundation/ref_def_pair.h"
#include "foundation/rollback_manager.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "update/mapping_data.h"

namespace ZELMOUNIT017 {

// Lets code that has only a forward declaration of Instance sort by it; the pointers can be
// treated as tagged entities only where the class is complete.
bool InstanceSortsBefore(const Instance* a, const Instance* b) {
  return TaggedEntityPtrLessThan()(a, b);
}

// The cast is unchecked, so this and the finders below depend on the lookup honouring the type it
// is given; the constant and the cast must name the same class.
Instance* TagManager::FindInstanceFromTag(Tag tag) const {
  return static_cast<Instance*>(FindTaggedEntityFromTag(tag, ObjectTypeInstance));
}

Reference* TagManager::FindReferenceFromTag(Tag tag) const {
  return static_cast<Reference*>(FindTaggedEntityFromTag(tag, ObjectTypeReference));
}

Relation* TagManager::FindRelationFromTag(Tag tag) const {
  return static_cast<Relation*>(FindTaggedEntityFromTag(tag, ObjectTypeRelation));
}

MappingData* TagManager::FindMappingDataFromTag(Tag tag) const {
  return static_cast<MappingData*>(FindTaggedEntityFromTag(tag, ObjectTypeMappingData));
}

VirtualVertex* TagManager::FindVirtualVertexFromTag(Tag tag) const {
  return static_cast<VirtualVertex*>(FindTaggedEntityFromTag(tag, ObjectTypeVirtualVertex));
}

Rule* TagManager::FindRuleFromTag(Tag tag) const {
  return static_cast<Rule*>(FindTaggedEntityFromTag(tag, ObjectTypeRule));
}

// Instances and references bring partitions with them; an object of another class adds none.
void RollbackManager::AddPartitionsOf(RollableEntity* object) {
  if (const auto* instance = dynamic_cast<const Instance*>(object)) {
    // A partition met again, say through another instance, is skipped by AddRollingPartition.
    for (Tag partition : instance->GetZELMOPart().GetPartitions()) AddRollingPartition(partition);
  } else if (const auto* reference = dynamic_cast<const Reference*>(object)) {
    const Tag entity = reference->GetEntityTag();
    if (entity == kNullTag) return;
    const ZELMOBody body = GetOwningBody(entity);
    // The owning body, where there is one, names the partition; an entity without one is looked up
    // by its own tag.
    AddRollingPartition(body.IsNull() ? SLBUtils().EntityGetPartition(entity)
                                      : body.GetPartition());
  }
}

}  // namespace ZELMOUNIT017
