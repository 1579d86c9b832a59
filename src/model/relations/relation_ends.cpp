// The binding objects and the supporting references at the ends of a relation.

#include <algorithm>
#include <optional>

#include "model/relations/relation.h"
#include "model/relations/relation_links.h"

namespace ZELMOUNIT017 {
namespace {

// What the reference asks of an end; nothing when it does not support it.
std::optional<RelationEndBehaviourType> BehaviourAsked(const RelationEndData& end,
                                                       const ReferenceBase* reference) {
  // An end that lists the same support twice answers with the first entry.
  for (const auto& [support, behaviour] : end.supportingBehaviours) {
    if (support == reference) return behaviour;
  }
  return std::nullopt;
}

// A support that is potentially fixed does not count here; one that is outright fixed is enough.
bool HasFixedSupport(const RelationEndData& end) {
  return std::ranges::any_of(end.supportingBehaviours, [](const auto& support) {
    return support.second == RelationEndBehaviourTypeFixed;
  });
}

}  // namespace

const Relation::EndData* Relation::GetEndData(const ReferenceBase* end) const {
  return FindEntry(fields_.ends, end);
}

// The supports asked to move keep the flag clear; those that may or must stay fixed set it.
void Relation::GetUnflaggedEndReferences(const ReferenceBase* end,
                                         std::vector<ReferenceBase*>& references) const {
  // The list is emptied before the lookup, so an end without data gives an empty list.
  // GetMovingSupportingReferences picks the same supports but adds them to what the caller already
  // has.
  references.clear();
  const EndData* data = GetEndData(end);
  if (!data) return;
  for (const auto& [support, behaviour] : data->supportingBehaviours) {
    if (behaviour == RelationEndBehaviourTypeMoving) references.push_back(support);
  }
}

void Relation::SetEndData(ReferenceBase* end, const EndData& data) {
  // The change must be opened before the map is touched: it notes the old links now and compares
  // them with the new ones when it goes out of scope.
  LinkedChange change(*this);
  // Data that names nothing removes the end, so a caller clears an end by passing empty data.
  if (data.bindingObjects.empty() && data.supportingBehaviours.empty()) {
    change->ends.erase(end);
  } else {
    change->ends[end] = data;
  }
}

void Relation::GetBindingObjects(TaggedSet<RelationBindableObject>& objects) const {
  objects.clear();
  for (const auto& [end, data] : fields_.ends) {
    objects.insert(data.bindingObjects.begin(), data.bindingObjects.end());
  }
  // The lists of an end may hold null. It is dropped here because LinkedChange calls bind and
  // unbind on each object that this method returns.
  objects.erase(nullptr);
}

bool Relation::RemoveBindingObject(RelationBindableObject* object) {
  TaggedSet<RelationBindableObject> bound;
  GetBindingObjects(bound);
  // Leaving before a change is opened spares the links a needless comparison. Null is refused here
  // too, since the set never holds it.
  if (!bound.contains(object)) return false;

  LinkedChange change(*this);
  // The object goes from all the ends at once. If it stayed at one of them, it would still count
  // as bound and would not be told to forget the relation. An end left without binding objects
  // keeps its entry and its supports.
  for (auto& [end, data] : change->ends) std::erase(data.bindingObjects, object);
  return true;
}

bool Relation::IsSupportingReference(const ReferenceBase* reference) const {
  RelationEndBehaviourType behaviour;
  return GetSupportingReferenceBehaviour(reference, behaviour);
}

bool Relation::GetSupportingReferenceBehaviour(const ReferenceBase* reference,
                                               RelationEndBehaviourType& behaviour) const {
  // The search below takes the smallest behaviour as the freest, so it depends on this order of
  // the enumerators.
  static_assert(RelationEndBehaviourTypeMoving < RelationEndBehaviourTypePotentiallyFixed &&
                RelationEndBehaviourTypePotentiallyFixed < RelationEndBehaviourTypeFixed);
  std::optional<RelationEndBehaviourType> freest;
  for (const auto& [end, data] : fields_.ends) {
    const auto asked = BehaviourAsked(data, reference);
    // The freest demand wins. A reference asked to be fixed at one end and moving at another comes
    // out as moving.
    if (asked && (!freest || *asked < *freest)) freest = asked;
  }
  // Moving is also what the caller gets when the reference supports no end, so the return value
  // must be checked first.
  behaviour = freest.value_or(RelationEndBehaviourTypeMoving);
  return freest.has_value();
}

bool Relation::GetMovingSupportingReferences(const ReferenceBase* end,
                                             std::vector<ReferenceBase*>& references) const {
  const EndData* data = GetEndData(end);
  if (!data) return false;
  // The list may already hold entries from other ends. The answer tells whether this call added
  // one.
  const std::size_t before = references.size();
  for (const auto& [support, behaviour] : data->supportingBehaviours) {
    if (behaviour == RelationEndBehaviourTypeMoving) references.push_back(support);
  }
  return references.size() > before;
}

bool Relation::GetEndsSupportedAsMoving(const ReferenceBase* reference,
                                        std::vector<ReferenceBase*>& ends) const {
  const std::size_t before = ends.size();
  for (const auto& [end, data] : fields_.ends) {
    // An end that the reference does not support gives an empty optional, which equals no
    // behaviour, so it is skipped.
    if (BehaviourAsked(data, reference) == RelationEndBehaviourTypeMoving) ends.push_back(end);
  }
  return ends.size() > before;
}

bool Relation::CountSupportedEndsByFixedBehaviour(const ReferenceBase* reference, int& fixed,
                                                  int& other) const {
  bool supportsAny = false;
  for (const auto& [end, data] : fields_.ends) {
    if (!BehaviourAsked(data, reference)) continue;
    // What counts is whether the end has a fixed support at all, not how this reference supports
    // it: an end that it supports as moving beside a fixed one adds to `fixed`. Both counts are
    // added to, not reset, so the caller must start them off.
    ++(HasFixedSupport(data) ? fixed : other);
    supportsAny = true;
  }
  return supportsAny;
}

}  // namespace ZELMOUNIT017
