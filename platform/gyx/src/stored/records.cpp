/*
 * Keeps each record in one kernel attribute on its owner, with a field each for integers, doubles
 * and text. Reading, testing and erasing only look for the attribute definition of the type, and
 * the first write creates it if the session has none. Writing compares with the stored record
 * first, so an unchanged one does not touch the model.
 */
#include "stored/records.h"

#include "corvane/attribute.h"

namespace gyx {
namespace {

// Field positions, which must match the order of the fields in NeedDefinition.
enum Field { kInts, kValues, kText };

// In the order of RecordType. Part files hold these names.
constexpr const char* kNames[] = {"GYX/ITEM", "GYX/CONSTRUCTIONS", "GYX/PARENT", "GYX/PACKED"};

const char* NameOf(RecordType type) { return kNames[static_cast<int>(type)]; }

// Null while the session has never seen a record of the type.
Tag FindDefinition(RecordType type) {
  // Tags are remembered between calls, but one that is no longer live is looked up again by name.
  static Tag known[std::size(kNames)] = {};
  Tag& definition = known[static_cast<int>(type)];
  if (!IsLive(definition)) ThrowIfError(SLB_ATTDEF_find(NameOf(type), &definition));
  return definition;
}

Tag NeedDefinition(RecordType type) {
  Tag definition = FindDefinition(type);
  if (definition != SLB_null_tag) return definition;
  // Item records belong on groups, all others on bodies.
  const SLB_ATTDEF_sf_s form{
      .name = NameOf(type),
      .owner_classes = {type == RecordType::kItem ? SLB_CLASS_group : SLB_CLASS_body},
      .fields = {{SLB_field_integer_c, "ints"},
                 {SLB_field_double_c, "values"},
                 {SLB_field_string_c, "text"}}};
  ThrowIfError(SLB_ATTDEF_create_2(form, &definition));
  return definition;
}

Tag FindAttribute(Tag owner, RecordType type) {
  const Tag definition = FindDefinition(type);
  return definition == SLB_null_tag ? SLB_null_tag : FirstAttributeOf(owner, definition);
}

}  // namespace

bool HasRecord(Tag owner, RecordType type) { return FindAttribute(owner, type) != SLB_null_tag; }

std::optional<Record> ReadRecord(Tag owner, RecordType type) {
  const Tag attribute = FindAttribute(owner, type);
  if (attribute == SLB_null_tag) return {};
  Owned<int> ints;
  Owned<double> values;
  Owned<char> text;
  ThrowIfError(SLB_ATTRIB_ask_ints(attribute, kInts, &ints.count, &ints.data));
  ThrowIfError(SLB_ATTRIB_ask_doubles(attribute, kValues, &values.count, &values.data));
  ThrowIfError(SLB_ATTRIB_ask_string(attribute, kText, &text.data));
  // A null string reads as empty text, so the record still compares equal to what was written.
  return Record{ints.ToVector(), values.ToVector(), text.data ? text.data : ""};
}

void WriteRecord(Editor& editor, Tag owner, RecordType type, const Record& record) {
  // No record at all differs from an empty one, so writing an empty record still makes the
  // attribute.
  if (ReadRecord(owner, type) == record) return;
  Tag attribute = FindAttribute(owner, type);
  if (attribute == SLB_null_tag) attribute = editor.MakeAttribute(owner, NeedDefinition(type));
  ThrowIfError(SLB_ATTRIB_set_ints(attribute, kInts, record.ints));
  ThrowIfError(SLB_ATTRIB_set_doubles(attribute, kValues, record.values));
  ThrowIfError(SLB_ATTRIB_set_string(attribute, kText, record.text.c_str()));
}

void EraseRecord(Editor& editor, Tag owner, RecordType type) {
  if (const Tag attribute = FindAttribute(owner, type)) editor.Delete(attribute);
}

}  // namespace gyx
