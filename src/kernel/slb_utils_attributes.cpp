// Application items, attributes and groups: the three ways to hang the engine's data on the kernel.

#include "corvane/attribute.h"
#include "corvane/group.h"
#include "corvane/session.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

// `Field` is an index or a name.
template <typename Field, typename T>
bool AppendField(SLB_error (*ask)(SLB_tag, Field, int*, T**), Tag attrib, Field field,
                 std::vector<T>& values) {
  // A failed enquiry returns before Append, so values keeps what it held. A good one adds to the
  // end and clears nothing, which leaves each caller to choose between replacing and gathering.
  Owned<T> read;
  if (!Ok(ask(attrib, field, &read.count, &read.data))) return false;
  Append(&values, read);
  return true;
}

template <typename T>
SLB_error CopyListField(SLB_error (*ask)(SLB_tag, int, int*, T**),
                        SLB_error (*set)(SLB_tag, int, std::span<const T>), Tag from, Tag to,
                        int field) {
  // Nothing is set on the target unless the source field was read, and the error returned is that
  // of the last call made. A list read as empty is still set, as an empty span.
  Owned<T> values;
  const SLB_error error = ask(from, field, &values.count, &values.data);
  // The span only views the array held by values, so it must not be kept beyond this call.
  return Ok(error) ? set(to, field, {values.begin(), values.end()}) : error;
}

template <typename Char>
SLB_error CopyStringField(SLB_error (*ask)(SLB_tag, int, Char**),
                          SLB_error (*set)(SLB_tag, int, const Char*), Tag from, Tag to,
                          int field) {
  // Built from a zero of type Char, so one template gives a terminated empty text to both the
  // string and the ustring calls.
  static constexpr Char kEmpty[] = {0};
  Owned<Char> text;
  const SLB_error error = ask(from, field, &text.data);
  // If the enquiry succeeds but leaves the pointer null, the copy is given the empty text, so the
  // set call never receives a null.
  return Ok(error) ? set(to, field, text.data ? text.data : kEmpty) : error;
}

// Gives nothing for a kind of field that cannot be copied.
std::optional<SLB_error> CopyField(SLB_field_type type, Tag from, Tag to, int field) {
  // There is no default case: any other kind falls out of the switch to the empty optional, which
  // AttribCopy takes as no news about the error.
  switch (type) {
    case SLB_field_integer_c:
      return CopyListField(SLB_ATTRIB_ask_ints, SLB_ATTRIB_set_ints, from, to, field);
    case SLB_field_double_c:
      return CopyListField(SLB_ATTRIB_ask_doubles, SLB_ATTRIB_set_doubles, from, to, field);
    // Vectors, positions and directions share one pair of calls; only the field type in the
    // definition tells them apart.
    case SLB_field_vector_c:
    case SLB_field_position_c:
    case SLB_field_direction_c:
      return CopyListField(SLB_ATTRIB_ask_vectors, SLB_ATTRIB_set_vectors, from, to, field);
    case SLB_field_axis_c:
      return CopyListField(SLB_ATTRIB_ask_axes, SLB_ATTRIB_set_axes, from, to, field);
    // The addresses themselves are copied, so both attributes then point at the same objects.
    // Nothing behind the pointers is duplicated.
    case SLB_field_pointer_c:
      return CopyListField(SLB_ATTRIB_ask_pointers, SLB_ATTRIB_set_pointers, from, to, field);
    case SLB_field_string_c:
      return CopyStringField(SLB_ATTRIB_ask_string, SLB_ATTRIB_set_string, from, to, field);
    case SLB_field_ustring_c:
      return CopyStringField(SLB_ATTRIB_ask_ustring, SLB_ATTRIB_set_ustring, from, to, field);
  }
  return std::nullopt;
}

}  // namespace

// ---- Application items

Tag SLBUtils::AppItemCreate(void* pointer) const {
  // Starts as null so that a create call that fails without writing a tag gives the caller null;
  // the error code itself is dropped.
  Tag item = kNullTag;
  SLB_APPITEM_create(pointer, &item);
  return item;
}

void* SLBUtils::AppItemAsk(Tag item) const { return Ask(SLB_APPITEM_ask, item); }
bool SLBUtils::AppItemIs(Tag tag) const { return Ask(SLB_APPITEM_is, tag); }
void SLBUtils::AppItemDelete(Tag item) const { SLB_APPITEM_delete(One(item)); }
void SLBUtils::AppItemsDelete(const std::vector<Tag>& items) const { SLB_APPITEM_delete(items); }

// ---- Attribute definitions

Tag SLBUtils::AttDefCreate(const SLB_ATTDEF_sf_s& form) const {
  return Create(SLB_ATTDEF_create_2, form);
}

Tag SLBUtils::AttDefFind(const char* name) const {
  // Null stands for no definition found. EntityGetFirstAttrib accepts that null and answers null
  // in turn, so the two calls can be chained without a test between them.
  Tag definition = kNullTag;
  SLB_ATTDEF_find(name, &definition);
  return definition;
}

bool SLBUtils::AttDefRegisterCallbacks(Tag definition, const SLB_ATTDEF_callbacks_s& callbacks,
                                       bool watchOnly) const {
  const auto mode = watchOnly ? SLB_ATTDEF_callback_watch_c : SLB_ATTDEF_callback_plain_c;
  return Ok(SLB_ATTDEF_register_cb(definition, callbacks, {.mode = mode}));
}

bool SLBUtils::AttDefSetCallbackFlags(Tag definition,
                                      const SLB_ATTDEF_callback_flags_s& flags) const {
  return Ok(SLB_ATTDEF_set_callback_flags(definition, flags));
}

// ---- Attributes

Tag SLBUtils::EntityGetFirstAttrib(Tag entity, Tag definition) const {
  // To the kernel the null definition means any; here it is one that does not exist yet.
  Tag attrib = kNullTag;
  if (definition != kNullTag) SLB_ENTITY_ask_first_attrib(entity, definition, &attrib);
  return attrib;
}

// Replaces the list, and passes the definition straight to the kernel, null included, where
// EntityGetFirstAttrib stops at a null one.
bool SLBUtils::EntityGetAttribs(Tag entity, Tag definition, std::vector<Tag>& attribs) const {
  attribs.clear();
  // Here the Field of AppendField is neither an index nor a name but the definition's tag, and the
  // entity stands in the attribute's place.
  return AppendField(SLB_ENTITY_ask_attribs, entity, definition, attribs);
}

bool SLBUtils::AttribCreateEmpty(Tag owner, Tag definition, Tag& attrib) const {
  attrib = kNullTag;
  return Ok(SLB_ATTRIB_create_empty(owner, definition, &attrib));
}

// Makes an empty attribute of the same definition on the target, then fills it field by field. The
// new tag is not handed back, only an error code.
SLB_error SLBUtils::AttribCopy(Tag attrib, Tag target) const {
  Tag definition = kNullTag;
  Tag copy = kNullTag;
  SLB_ATTDEF_sf_s form;
  // Each step needs the one before: the definition comes from the source, the empty copy is made
  // from it, and the form then lists the field types. A failure skips the remaining steps of this
  // chain.
  SLB_error error = SLB_ATTRIB_ask_attdef(attrib, &definition);
  if (Ok(error)) error = SLB_ATTRIB_create_empty(target, definition, &copy);
  if (Ok(error)) error = SLB_ATTDEF_ask(definition, &form);
  // Field numbers are positions in form.fields. Both attributes share the definition, so one
  // number means the same field on either side.
  for (int field = 0; field < Count(form.fields); ++field) {
    // For a kind that CopyField cannot copy, value_or keeps the error as it stood, and that field
    // of the copy stays as the empty creation left it.
    error = CopyField(form.fields[field].type, attrib, copy, field).value_or(error);
  }
  return error;
}

Tag SLBUtils::AttribGetAttDef(Tag attrib) const { return Ask(SLB_ATTRIB_ask_attdef, attrib); }
Tag SLBUtils::AttribGetOwner(Tag attrib) const { return Ask(SLB_ATTRIB_ask_owner, attrib); }

bool SLBUtils::AttribGetDoubles(Tag attrib, int field, std::vector<double>& values) const {
  // Cleared before the enquiry, so a failure leaves an empty list and not the caller's old values.
  values.clear();
  return AppendField(SLB_ATTRIB_ask_doubles, attrib, field, values);
}

bool SLBUtils::AttribGetInts(Tag attrib, int field, std::vector<int>& values) const {
  return AppendField(SLB_ATTRIB_ask_ints, attrib, field, values);
}

bool SLBUtils::AttribGetNthInt(Tag attrib, int field, int index, int& value) const {
  return Ok(SLB_ATTRIB_ask_nth_int(attrib, field, index, &value));
}

bool SLBUtils::AttribGetString(Tag attrib, int field, std::string& value) const {
  Owned<char> text;
  if (!Ok(SLB_ATTRIB_ask_string(attrib, field, &text.data))) return false;
  // A null text still counts as success but leaves value as the caller passed it;
  // AttribGetNamedString gives an empty string in that case.
  if (text.data) value = text.data;
  return true;
}

bool SLBUtils::AttribGetNamedDoubles(Tag attrib, const char* field,
                                     std::vector<double>& values) const {
  values.clear();
  return AppendField(SLB_ATTRIB_ask_named_doubles, attrib, field, values);
}

bool SLBUtils::AttribGetNamedInts(Tag attrib, const char* field, std::vector<int>& values) const {
  values.clear();
  return AppendField(SLB_ATTRIB_ask_named_ints, attrib, field, values);
}

int SLBUtils::AttribGetNamedPointers(Tag attrib, const char* field,
                                     std::vector<void*>& values) const {
  // The list is added to, not replaced, and the result is the number added. With 2 pointers
  // already there and 3 read, the list holds 5 and the result is 3; a failed enquiry gives 0.
  const int before = Count(values);
  AppendField(SLB_ATTRIB_ask_named_pointers, attrib, field, values);
  return Count(values) - before;
}

std::string SLBUtils::AttribGetNamedString(Tag attrib, const char* field) const {
  Owned<char> text;
  SLB_ATTRIB_ask_named_string(attrib, field, &text.data);
  // The test is needed because a std::string cannot be built from a null pointer. An empty result
  // may mean a failed enquiry, a null text or a text that is itself empty.
  return text.data ? text.data : "";
}

bool SLBUtils::AttribSetDoubles(Tag attrib, int field, const std::vector<double>& values) const {
  return Ok(SLB_ATTRIB_set_doubles(attrib, field, values));
}

bool SLBUtils::AttribSetInts(Tag attrib, int field, const std::vector<int>& values) const {
  return Ok(SLB_ATTRIB_set_ints(attrib, field, values));
}

bool SLBUtils::AttribSetNamedPointers(Tag attrib, const char* field,
                                      const std::vector<void*>& values) const {
  return Ok(SLB_ATTRIB_set_named_pointers(attrib, field, values));
}

bool SLBUtils::AttribSetNamedString(Tag attrib, const char* field, const std::string& value) const {
  return Ok(SLB_ATTRIB_set_named_string(attrib, field, value.c_str()));
}

// ---- Groups

void SLBUtils::EntityGetOwningGroups(Tag entity, std::vector<Tag>& groups) const {
  AppendList(SLB_ENTITY_ask_owning_groups, entity, &groups);
}

Tag SLBUtils::GroupCreateFromEntities(Tag part, const std::vector<Tag>& entities) const {
  Tag group = kNullTag;
  // The class given is the general entity class, not that of the members passed in.
  SLB_GROUP_create_from_entities(part, SLB_CLASS_entity, entities, &group);
  return group;
}

Tag SLBUtils::GroupCreateWithLabels(Tag part, const std::vector<Tag>& entities,
                                    const std::map<int, int>& labelLimits) const {
  std::vector<SLB_GROUP_label_limit_s> limits;
  // The map yields each label once, in ascending order: {2: 1, 1: 4} becomes the records {1, 4}
  // and {2, 1}.
  for (const auto& [label, limit] : labelLimits) limits.push_back({label, limit});
  Tag group = kNullTag;
  SLB_GROUP_create_from_entities_2(part, SLB_CLASS_entity, entities, {limits}, &group);
  return group;
}

bool SLBUtils::GroupAddEntities(Tag group, const std::vector<Tag>& entities) const {
  // An empty list answers false without a call to the kernel, so false does not always mean that
  // the kernel refused.
  return !entities.empty() && Ok(SLB_GROUP_add_entities(group, entities));
}

bool SLBUtils::GroupMergeEntities(Tag group, const std::vector<Tag>& entities) const {
  return !entities.empty() && Ok(SLB_GROUP_merge_entities(group, entities, nullptr));
}

bool SLBUtils::GroupRemoveEntities(Tag group, const std::vector<Tag>& entities) const {
  int removed = 0;
  // True only if the kernel reports as many removals as there are tags in the list. If 3 are
  // passed and 2 are removed, the answer is false although those 2 are gone.
  return !entities.empty() && Ok(SLB_GROUP_remove_entities(group, entities, &removed)) &&
         removed == Count(entities);
}

int SLBUtils::GroupRemoveAllEntities(Tag group) const {
  const std::vector<Tag> members = AskList(SLB_GROUP_ask_entities, group);
  int removed = 0;
  // A group without members is left alone and gives 0; otherwise the result is the kernel's own
  // count, not the size of the member list.
  if (!members.empty()) SLB_GROUP_remove_entities(group, members, &removed);
  return removed;
}

void SLBUtils::GroupGetEntities(Tag group, std::vector<Tag>& entities) const {
  // Adds to the caller's list without clearing it, so members of several groups can be gathered in
  // one vector.
  AppendList(SLB_GROUP_ask_entities, group, &entities);
}

Tag SLBUtils::GroupGetFirstEntity(Tag group) const {
  // The class is checked first, so a dead tag or one of another kind gives null without the member
  // enquiry being made.
  if (GetClassToken(group) != SLB_CLASS_group) return kNullTag;
  const std::vector<Tag> members = AskList(SLB_GROUP_ask_entities, group);
  return members.empty() ? kNullTag : members.front();
}

int SLBUtils::GroupGetEntityLabel(Tag group, Tag entity) const {
  // Zero is also what the caller sees if the enquiry writes no label, so it does not prove that
  // the entity is in the group.
  int label = 0;
  SLB_GROUP_ask_entity_label(group, entity, &label);
  return label;
}
