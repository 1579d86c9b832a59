/*
 * Hides which classes keep a link to a record: each function finds the object's concrete class by
 * casts and forwards to that class's own accessor. The whole-object pair tries three classes,
 * while the member pair asks EquivalenceClass::CanBeMember first and treats whatever is not a
 * class as a reference.
 */
#include "model/equivalence/found_data_links.h"

#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

FoundData* GetFoundDataOf(const Object* object) {
  if (const auto* one = dynamic_cast<const EquivalenceClass*>(object)) return one->GetFoundData();
  if (const auto* one = dynamic_cast<const Relation*>(object)) return one->GetFoundData();
  if (const auto* one = dynamic_cast<const VirtualVertex*>(object)) return one->GetFoundData();
  return nullptr;
}

void SetFoundDataOf(Object* object, FoundData* record) {
  if (auto* one = dynamic_cast<EquivalenceClass*>(object)) one->SetFoundData(record);
  if (auto* one = dynamic_cast<Relation*>(object)) one->SetFoundData(record);
  if (auto* one = dynamic_cast<VirtualVertex*>(object)) one->SetFoundData(record);
}

FoundDataMember* GetMemberRecordOf(const Object* object) {
  // The unchecked static_cast below relies on this test, so it must stay ahead of it.
  if (!EquivalenceClass::CanBeMember(object)) return nullptr;
  if (const auto* one = dynamic_cast<const EquivalenceClass*>(object)) {
    return one->GetFoundDataMember();
  }
  return static_cast<const ReferenceBase*>(object)->GetFoundDataMember();
}

void SetMemberRecordOf(Object* object, FoundDataMember* record) {
  if (!EquivalenceClass::CanBeMember(object)) return;
  // A record that is left behind would not hear of its member's end.
  FoundDataMember* old = GetMemberRecordOf(object);
  // Clearing the link with null, or setting the same record again, leaves the old record's member
  // in place.
  if (old && record && old != record) old->ClearMemberObject();

  if (auto* one = dynamic_cast<EquivalenceClass*>(object)) {
    one->SetFoundDataMember(record);
  } else {
    static_cast<ReferenceBase*>(object)->SetFoundDataMember(record);
  }
}

}  // namespace ZELMOUNIT017
