/*
 * Answers questions about what a tag is, which attributes it has and which crefs it belongs to,
 * turning the toolkit's status codes and counted arrays into plain values and vectors. The class
 * questions all go through ToolkitItemAskClass, and a fixed shift converts between the toolkit's
 * class numbers and EntityClass. List queries fill a local Owned array and leave through HandOver,
 * which reports the error and copies the tags out. Deleting an entity and making a cref hold a
 * journal guard during the call.
 */
#include "toolkit/items.h"

#include "corvane/attribute.h"
#include "gyx/bodies.h"
#include "gyx/session.h"
#include "kernel/slb_utils.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// The engine numbers the toolkit's classes in the toolkit's order.
constexpr int kClassShift = GYX_CLASS_plate - static_cast<int>(EntityClass::kPlate);

// Takes `found` by reference, so the count and data are read only after the toolkit call in the
// first argument has filled them. When ReportFailure answers false the caller's list stays as it
// was, while the count is still returned.
int HandOver(GYX_error error, const Owned<Tag>& found, Tags* list, ResultType* result) {
  if (ReportFailure(error, result)) Set(list, found.ToVector());
  return found.count;
}

}  // namespace

SLB_class ToolkitItemAskClass(int version, Tag tag) {
  // The call's error is dropped, so this initial value is the answer whenever the toolkit writes
  // no class.
  SLB_class itemClass = SLB_CLASS_null;
  GYX_ITEM_ask_class(tag, OptionsFor(version), &itemClass);
  return itemClass;
}

EntityClass ToolkitItemEntityClass(int version, Tag tag) {
  const SLB_class itemClass = ToolkitItemAskClass(version, tag);
  // Null and plain entities must be sorted out before the shift below, which holds only for the
  // toolkit's own classes. For a plate it gives GYX_CLASS_plate - (GYX_CLASS_plate - kPlate),
  // which is kPlate.
  if (itemClass == SLB_CLASS_null) return EntityClass::kNone;
  if (itemClass == GYX_CLASS_entity) return SLBUtils().GetEntityClass(tag);
  return static_cast<EntityClass>(itemClass - kClassShift);
}

bool ToolkitItemIsOfEntityClass(int version, Tag tag, EntityClass entityClass) {
  // Relies on the toolkit's classes lying together in EntityClass, from kPlate to kCref.
  const bool isToolkitClass =
      entityClass >= EntityClass::kPlate && entityClass <= EntityClass::kCref;
  const int expected =
      isToolkitClass ? static_cast<int>(entityClass) + kClassShift : SLB_CLASS_null;
  return ToolkitItemAskClass(version, tag) == expected;
}

bool ToolkitIsItem(int version, Tag tag) {
  return ToolkitItemAskClass(version, tag) != SLB_CLASS_null;
}

bool ToolkitIsToolkitOwnedItem(int version, Tag tag) {
  const SLB_class itemClass = ToolkitItemAskClass(version, tag);
  return itemClass != SLB_CLASS_null && itemClass != GYX_CLASS_entity;
}

bool ToolkitIsPlate(int version, Tag tag) {
  return ToolkitItemAskClass(version, tag) == GYX_CLASS_plate;
}

bool ToolkitIsJoint(int version, Tag tag) {
  return ToolkitItemAskClass(version, tag) == GYX_CLASS_joint;
}

bool ToolkitIsFeature(int version, Tag tag) {
  return ToolkitItemAskClass(version, tag) == GYX_CLASS_feat;
}

GYX_error ToolkitAttdefFind(int version, const std::string& name, Tag& attdef) {
  return GYX_ATTDEF_find(name, OptionsFor(version), &attdef);
}

GYX_error ToolkitAttdefCreate(int version, const SLB_ATTDEF_sf_s& form, Tag& attdef) {
  return GYX_ATTDEF_create(form, OptionsFor(version), &attdef);
}

GYX_error ToolkitAttribCreateEmpty(int version, Tag entity, Tag attdef, Tag& attrib) {
  return GYX_ATTRIB_create_empty(entity, attdef, OptionsFor(version), &attrib);
}

bool EntityHasAttributes(Tag entity, Tag attdef) {
  int count = 0;
  // With no array to fill, the kernel is asked for the count alone.
  SLB_ENTITY_ask_attribs(entity, attdef, &count, nullptr);
  return count > 0;
}

void ToolkitEntityDelete(int version, Tag entity, ResultType* result) {
  const KernelJournalGuard journal("GYX_ENTITY_delete");
  ReportFailure(GYX_ENTITY_delete(entity, OptionsFor(version)), result);
}

Tag ToolkitEntityMakeCref(int version, const Tags& entities, int type, int identifier,
                          ResultType* result) {
  // Returns before the journal guard exists, so an empty list makes no toolkit call and leaves the
  // result alone.
  if (entities.empty()) return kNullTag;
  const KernelJournalGuard journal("GYX_ENTITY_make_cref");
  Tag cref = kNullTag;
  ReportFailure(GYX_ENTITY_make_cref(entities, type, identifier, OptionsFor(version), &cref),
                result);
  return cref;
}

int ToolkitCrefAskEntities(int version, Tag cref, Tags* entities, ResultType* result) {
  Owned<Tag> found;
  return HandOver(GYX_CREF_ask_entities(cref, OptionsFor(version), &found.count, &found.data),
                  found, entities, result);
}

int ToolkitCrefAskIdentifier(int version, Tag cref, ResultType* result) {
  // A failed call can also end in 0, so only the result tells that from a real identifier 0.
  int identifier = 0;
  ReportFailure(GYX_CREF_ask_identifier(cref, OptionsFor(version), &identifier), result);
  return identifier;
}

int ToolkitCrefAskType(int version, Tag cref, ResultType* result) {
  int type = 0;
  ReportFailure(GYX_CREF_ask_type(cref, OptionsFor(version), &type), result);
  return type;
}

int ToolkitEntityAskCrefs(int version, Tag entity, Tags* crefs, ResultType* result) {
  Owned<Tag> found;
  return HandOver(GYX_ENTITY_ask_crefs(entity, OptionsFor(version), &found.count, &found.data),
                  found, crefs, result);
}

int ToolkitBodyFindCrefsById(int version, Tag body, int identifier, Tags* crefs,
                             ResultType* result) {
  Owned<Tag> found;
  return HandOver(
      GYX_BODY_find_crefs_by_id(body, identifier, OptionsFor(version), &found.count, &found.data),
      found, crefs, result);
}

}  // namespace ZELMOUNIT017
