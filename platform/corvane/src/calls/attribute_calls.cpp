/*
 * Carries the calls that define kinds of attribute, attach attributes to entities, and read and
 * write their fields. Each call runs its work as a lambda inside Enquiry or Edit, directly or
 * through the templates at the top, and returns the error that comes back. Attributes are made,
 * changed and deleted under Edit, while definitions are made and changed under Enquiry. A field's
 * value lies in the attribute's record and its name in the definition, matched by position. Calls
 * by index and by name share the same templates and part only at FieldIndex, where the key becomes
 * a position.
 */
#include <algorithm>

#include "corvane/attribute.h"
#include "corvane/call.h"
#include "store/store.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// The null tag passes because callers use it to ask for attributes of whatever definition; another
// tag must be of the attdef class.
void RequireDefinitionOrNull(Tag definition) {
  if (definition != SLB_null_tag) RequireClass(definition, SLB_CLASS_attdef);
}

Tag DefinitionOf(Tag attribute) { return TheStore().Get<AttributeRecord>(attribute).definition; }

// A field is named by its index or by its name.
std::size_t FieldIndex(Tag attribute, int index) {
  const auto& fields = TheStore().Get<AttributeRecord>(attribute).fields;
  // The signed size lets a negative index fail as it is, before the cast would turn it into a huge
  // one. With three fields, 0 to 2 pass.
  Require(index >= 0 && index < std::ssize(fields), SLB_ERROR_wrong_field_c);
  return static_cast<std::size_t>(index);
}

std::size_t FieldIndex(Tag attribute, const char* name) {
  // Names are looked up in the attribute's own definition, so one name can lead to different
  // positions for attributes of different definitions.
  const auto& fields = TheStore().GetDefinition(DefinitionOf(attribute)).form.fields;
  Require(name && *name, SLB_ERROR_wrong_field_c);
  const auto found = std::ranges::find(fields, name, &SLB_ATTDEF_field_s::name);
  // A name that is not found gives the position past the last field, which the overload for an
  // index then refuses: with three fields it is 3, and 3 < 3 fails. If two fields matched, the
  // first would win.
  return FieldIndex(attribute, static_cast<int>(found - fields.begin()));
}

// Serves both kinds of key, as the type of `field` picks the FieldIndex overload. The result
// refers into the stored record, so use it before that record changes; the callers here do so
// within the same Enquiry.
template <typename Value, typename Key>
const Value& FieldOf(Tag attribute, Key field) {
  const std::size_t index = FieldIndex(attribute, field);
  // A field that holds another type yields null here, so asking for doubles from a field of ints
  // ends in the same error as a bad index.
  const auto* value = std::get_if<Value>(&TheStore().Get<AttributeRecord>(attribute).fields[index]);
  Require(value != nullptr, SLB_ERROR_wrong_field_c);
  return *value;
}

// T comes from the caller's output pointer alone: `int**` looks for a vector of int, `void***` for
// a vector of `void*`. Changing a parameter type in a public call therefore changes which fields
// it accepts.
template <typename T, typename Key>
SLB_error AskList(Tag attribute, Key field, int* count, T** values) {
  return Enquiry([&] { HandOut(FieldOf<std::vector<T>>(attribute, field), count, values); });
}

template <typename Char, typename Key>
SLB_error AskText(Tag attribute, Key field, Char** value) {
  return Enquiry([&] {
    const auto& text = FieldOf<std::basic_string<Char>>(attribute, field);
    // The copy takes in the terminating zero: a text of 3 characters hands out 4. An empty text
    // gives a null pointer and no array. The field has been checked by now, even when the caller
    // passes no place for the answer.
    if (value)
      *value = text.empty() ? nullptr : CopyArray(std::span(text.c_str(), text.size() + 1));
  });
}

template <typename Key>
SLB_error SetField(Tag attribute, Key field, FieldValue value) {
  return Edit([&](Editor&) {
    const std::size_t index = FieldIndex(attribute, field);
    // Refuses the value before the record is touched, so the field keeps what it had.
    Require(IsFinite(value));
    TheStore().Update<AttributeRecord>(attribute, [&](AttributeRecord& record) {
      // Assigning to a variant would also change which type it holds, and later reads of the field
      // by its old type would then fail. So the new value must be of the type already there.
      Require(record.fields[index].index() == value.index(), SLB_ERROR_wrong_field_c);
      record.fields[index] = std::move(value);
    });
  });
}

// An empty span still makes a vector of T, so it clears the list and leaves the field's type as it
// was.
template <typename T, typename Key>
SLB_error SetList(Tag attribute, Key field, std::span<const T> values) {
  return SetField(attribute, field, std::vector<T>(values.begin(), values.end()));
}

}  // namespace

// --- Definitions ---

SLB_error SLB_ATTDEF_create_2(const SLB_ATTDEF_sf_s& form, SLB_tag* attdef) {
  return Enquiry([&] {
    Require(IsValid(form));
    // Names are unique in the whole store, since SLB_ATTDEF_find looks a definition up by name
    // alone.
    Require(!TheStore().definitionsByName.contains(form.name), SLB_ERROR_duplicate_c);
    Answer(attdef, TheStore().MakeDefinition(form));
  });
}

SLB_error SLB_ATTDEF_ask(SLB_tag attdef, SLB_ATTDEF_sf_s* form) {
  return Enquiry([&] { Answer(form, TheStore().GetDefinition(attdef).form); });
}

SLB_error SLB_ATTDEF_find(const char* name, SLB_tag* attdef) {
  return Enquiry([&] {
    Require(name != nullptr);
    const auto& definitions = TheStore().definitionsByName;
    const auto found = definitions.find(name);
    // An unknown name is no error: the call succeeds and answers the null tag. Only a null `name`
    // is refused.
    Answer(attdef, found == definitions.end() ? SLB_null_tag : found->second);
  });
}

SLB_error SLB_ATTDEF_register_cb(SLB_tag attdef, const SLB_ATTDEF_callbacks_s& callbacks,
                                 const SLB_ATTDEF_register_cb_o_s& options) {
  return Enquiry([&] {
    Require(options.mode == SLB_ATTDEF_callback_plain_c ||
            options.mode == SLB_ATTDEF_callback_watch_c);
    // Replaces the whole set: a callback registered earlier is lost unless it is passed again.
    TheStore().GetDefinition(attdef).callbacks = callbacks;
  });
}

SLB_error SLB_ATTDEF_set_callback_flags(SLB_tag attdef, const SLB_ATTDEF_callback_flags_s& flags) {
  return Enquiry([&] { TheStore().GetDefinition(attdef).flags = flags; });
}

// --- Attributes of entities and parts ---

SLB_error SLB_ATTRIB_create_empty(SLB_tag owner, SLB_tag attdef, SLB_tag* attrib) {
  return Edit([&](Editor& editor) { Answer(attrib, editor.MakeAttribute(owner, attdef)); });
}

SLB_error SLB_ATTRIB_ask_attdef(SLB_tag attrib, SLB_tag* attdef) {
  return Enquiry([&] { Answer(attdef, DefinitionOf(attrib)); });
}

SLB_error SLB_ATTRIB_ask_owner(SLB_tag attrib, SLB_tag* owner) {
  return Enquiry([&] { Answer(owner, TheStore().Get<AttributeRecord>(attrib).owner); });
}

SLB_error SLB_ENTITY_ask_attribs(SLB_tag entity, SLB_tag attdef, int* count, SLB_tag** attribs) {
  return Enquiry([&] {
    RequireDefinitionOrNull(attdef);
    HandOut(AttributesOf(entity, attdef), count, attribs);
  });
}

SLB_error SLB_ENTITY_ask_first_attrib(SLB_tag entity, SLB_tag attdef, SLB_tag* attrib) {
  return Enquiry([&] {
    RequireDefinitionOrNull(attdef);
    Answer(attrib, FirstAttributeOf(entity, attdef));
  });
}

SLB_error SLB_ENTITY_delete_attribs(SLB_tag entity, SLB_tag attdef, int* deleted_count) {
  return Edit([&](Editor& editor) {
    RequireDefinitionOrNull(attdef);
    // The list is complete before the first deletion, so the loop does not depend on how deleting
    // changes the owner's attributes, and its size still gives the count afterwards.
    const Tags attributes = AttributesOf(entity, attdef);
    for (Tag attribute : attributes) editor.Delete(attribute);
    Answer(deleted_count, static_cast<int>(attributes.size()));
  });
}

SLB_error SLB_PART_ask_all_attribs(SLB_tag part, SLB_tag attdef, int* count, SLB_tag** attribs) {
  return Enquiry([&] {
    RequireDefinitionOrNull(attdef);
    Tags attributes = MembersOf(part, SLB_CLASS_attrib);
    if (attdef != SLB_null_tag) {
      // Narrows the local list only; the attributes left out stay in the part.
      std::erase_if(attributes, [&](Tag attribute) { return DefinitionOf(attribute) != attdef; });
    }
    HandOut(attributes, count, attribs);
  });
}

SLB_error SLB_PART_ask_all_attdefs(SLB_tag part, int* count, SLB_tag** attdefs) {
  return Enquiry([&] {
    UniqueTags definitions;
    // Works from the attributes in the part, so a definition that none of them uses is not listed.
    for (Tag attribute : MembersOf(part, SLB_CLASS_attrib))
      definitions.Add(DefinitionOf(attribute));
    HandOut(definitions.List(), count, attdefs);
  });
}

// --- Fields, by index ---

SLB_error SLB_ATTRIB_ask_ints(SLB_tag attrib, int field, int* count, int** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_nth_int(SLB_tag attrib, int field, int index, int* value) {
  return Enquiry([&] {
    const auto& values = FieldOf<std::vector<int>>(attrib, field);
    // Counts from 0. A bad index gets the default error of Require, while a bad field has already
    // failed with the wrong-field error.
    Require(index >= 0 && index < std::ssize(values));
    Answer(value, values[index]);
  });
}

SLB_error SLB_ATTRIB_ask_doubles(SLB_tag attrib, int field, int* count, double** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_vectors(SLB_tag attrib, int field, int* count, SLB_vector_s** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_axes(SLB_tag attrib, int field, int* count, SLB_axis_s** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_pointers(SLB_tag attrib, int field, int* count, void*** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_string(SLB_tag attrib, int field, char** value) {
  return AskText(attrib, field, value);
}

SLB_error SLB_ATTRIB_ask_ustring(SLB_tag attrib, int field, char16_t** value) {
  return AskText(attrib, field, value);
}

SLB_error SLB_ATTRIB_set_ints(SLB_tag attrib, int field, std::span<const int> values) {
  return SetList(attrib, field, values);
}

SLB_error SLB_ATTRIB_set_doubles(SLB_tag attrib, int field, std::span<const double> values) {
  return SetList(attrib, field, values);
}

SLB_error SLB_ATTRIB_set_vectors(SLB_tag attrib, int field, std::span<const SLB_vector_s> values) {
  return SetList(attrib, field, values);
}

SLB_error SLB_ATTRIB_set_axes(SLB_tag attrib, int field, std::span<const SLB_axis_s> values) {
  return SetList(attrib, field, values);
}

// Only the addresses are stored. What they point to is not copied, so it must outlive each later
// use through this field.
SLB_error SLB_ATTRIB_set_pointers(SLB_tag attrib, int field, std::span<void* const> values) {
  return SetList(attrib, field, values);
}

// Null is stored as an empty text, and SLB_ATTRIB_ask_string answers null for that, so a caller
// cannot tell a stored null from "".
SLB_error SLB_ATTRIB_set_string(SLB_tag attrib, int field, const char* value) {
  return SetField(attrib, field, std::string(value ? value : ""));
}

SLB_error SLB_ATTRIB_set_ustring(SLB_tag attrib, int field, const char16_t* value) {
  return SetField(attrib, field, std::u16string(value ? value : u""));
}

// --- Fields, by name ---

SLB_error SLB_ATTRIB_ask_named_ints(SLB_tag attrib, const char* field, int* count, int** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_named_doubles(SLB_tag attrib, const char* field, int* count,
                                       double** values) {
  return AskList(attrib, field, count, values);
}

SLB_error SLB_ATTRIB_ask_named_pointers(SLB_tag attrib, const char* field, int* count,
                                        void*** values) {
  return AskList(attrib, field, count, values);
}

// A null answer means an empty text. A name that the definition lacks shows in the returned error
// instead.
SLB_error SLB_ATTRIB_ask_named_string(SLB_tag attrib, const char* field, char** value) {
  return AskText(attrib, field, value);
}

SLB_error SLB_ATTRIB_set_named_pointers(SLB_tag attrib, const char* field,
                                        std::span<void* const> values) {
  return SetList(attrib, field, values);
}

SLB_error SLB_ATTRIB_set_named_string(SLB_tag attrib, const char* field, const char* value) {
  return SetField(attrib, field, std::string(value ? value : ""));
}
