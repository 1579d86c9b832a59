#include "model/relations/relation_links.h"

#include <unordered_map>
#include <unordered_set>

#include "model/references/reference.h"

namespace ZELMOUNIT017 {
namespace {

// Each reference as often as it lists the relation: once for each time that it is a reference, a
// help point or a mapped edge, and once if it is named in any other way without being a reference.
std::vector<ReferenceBase*> UsedReferences(const RelationFields& fields) {
  std::vector<ReferenceBase*> used = fields.references;
  std::unordered_set<const ReferenceBase*> met(used.begin(), used.end());
  const auto useOnce = [&](ReferenceBase* reference) {
    if (met.insert(reference).second) used.push_back(reference);
  };
  for (const auto& [end, data] : fields.ends) {
    useOnce(end);
    for (const auto& [support, behaviour] : data.supportingBehaviours) useOnce(support);
  }
  for (const auto& [reference, help] : fields.helpData) useOnce(reference);

  for (const auto& [reference, help] : fields.helpData) used.push_back(help.GetPointReference());
  for (const auto& edges : fields.loopEdgeMapping)
    used.insert(used.end(), edges.begin(), edges.end());
  std::erase(used, nullptr);
  return used;
}

std::vector<RelationBindableObject*> BoundObjects(const Relation& relation) {
  TaggedSet<RelationBindableObject> objects;
  relation.GetBindingObjects(objects);
  return {objects.begin(), objects.end()};
}

// What `list` has more of than `other`, in its own order.
template <typename T>
std::vector<T*> Surplus(const std::vector<T*>& list, const std::vector<T*>& other) {
  std::unordered_map<T*, int> unmatched;
  for (T* item : other) ++unmatched[item];
  std::vector<T*> surplus;
  for (T* item : list) {
    if (unmatched[item]-- <= 0) surplus.push_back(item);
  }
  return surplus;
}

}  // namespace

Relation::LinkedChange::LinkedChange(Relation& relation)
    : relation_(relation),
      usedBefore_(UsedReferences(relation.Modify())),
      boundBefore_(BoundObjects(relation)) {}

Relation::LinkedChange::~LinkedChange() {
  if (!relation_.GetInteraction()) return;

  const std::vector<ReferenceBase*> used = UsedReferences(relation_.fields_);
  for (auto* reference : Surplus(usedBefore_, used)) reference->RemoveUsingObject(&relation_);
  for (auto* reference : Surplus(used, usedBefore_)) reference->AddUsingObject(&relation_);

  const std::vector<RelationBindableObject*> bound = BoundObjects(relation_);
  for (auto* object : Surplus(boundBefore_, bound)) object->UnbindFromRelation(&relation_);
  for (auto* object : Surplus(bound, boundBefore_)) object->BindToRelation(&relation_);
}

}  // namespace ZELMOUNIT017
