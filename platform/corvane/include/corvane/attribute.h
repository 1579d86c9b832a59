#pragma once

// Attributes: the application's data on entities, rolled, copied and written with them.
//
// An entity may carry several attributes of one definition. They stay through transforms (their
// values are never transformed) and moves to another body. When their owner is split or copied the
// new entity gets copies; in a merge the survivor keeps its own, and takes over those of any
// definition that it lacks.

#include <string>
#include <vector>

#include "corvane/types.h"

// The two classes behave alike; the class is kept for the application.
enum SLB_ATTRIB_class : int {
  SLB_ATTRIB_class_data_c = 5801,
  SLB_ATTRIB_class_link_c = 5806,
};

// Every field holds a list of values, of any length; a string field holds one string.
enum SLB_field_type : int {
  SLB_field_integer_c = 5901,
  SLB_field_double_c = 5902,
  SLB_field_string_c = 5903,
  SLB_field_vector_c = 5904,
  SLB_field_position_c = 5905,
  SLB_field_direction_c = 5906,
  SLB_field_axis_c = 5907,
  SLB_field_pointer_c = 5909,  // Written to files as null pointers of the same count.
  SLB_field_ustring_c = 5910,
};

struct SLB_ATTDEF_field_s {
  SLB_field_type type = SLB_field_integer_c;
  std::string name;  // May be empty.

  bool operator==(const SLB_ATTDEF_field_s&) const = default;
};

// A plain value: there is nothing to free.
struct SLB_ATTDEF_sf_s {
  std::string name;
  SLB_ATTRIB_class attrib_class = SLB_ATTRIB_class_data_c;
  std::vector<SLB_class> owner_classes;  // Their subclasses may be owners too.
  std::vector<SLB_ATTDEF_field_s> fields;

  bool operator==(const SLB_ATTDEF_sf_s&) const = default;
};

// A definition lasts as long as the session. Its name must be new.
SLB_error SLB_ATTDEF_create_2(const SLB_ATTDEF_sf_s& form, SLB_tag* attdef);
SLB_error SLB_ATTDEF_ask(SLB_tag attdef, SLB_ATTDEF_sf_s* form);

// Gives the null tag, and no error, for an unknown name.
SLB_error SLB_ATTDEF_find(const char* name, SLB_tag* attdef);

// Called once for each entity that carries the definition (for a merge: when either side does),
// after the call that made the change has succeeded, and never for a roll. By then some of the tags
// may be dead. The attributes are each entity's first of the definition, or null.
struct SLB_ATTDEF_callbacks_s {
  using Pair = void (*)(SLB_tag entity, SLB_tag attrib, SLB_tag other_attrib, SLB_tag other);

  Pair on_split = nullptr;  // `other` was split off `entity`.
  Pair on_merge = nullptr;  // `other` was merged into `entity`, and is gone.
  void (*on_delete)(SLB_tag entity) = nullptr;
  Pair on_copy = nullptr;  // `other` is a copy of `entity`.
};

// Which callbacks are called. All are off until they are set.
struct SLB_ATTDEF_callback_flags_s {
  bool on_split = false;
  bool on_merge = false;
  bool on_delete = false;
  bool on_copy = false;
};

// Callbacks only watch: in either mode the kernel goes on handling the attributes itself.
enum SLB_ATTDEF_callback_mode : int {
  SLB_ATTDEF_callback_plain_c = 22050,
  SLB_ATTDEF_callback_watch_c = 22051,
};

struct SLB_ATTDEF_register_cb_o_s {
  SLB_ATTDEF_callback_mode mode = SLB_ATTDEF_callback_plain_c;
};

SLB_error SLB_ATTDEF_register_cb(SLB_tag attdef, const SLB_ATTDEF_callbacks_s& callbacks,
                                 const SLB_ATTDEF_register_cb_o_s& options = {});
SLB_error SLB_ATTDEF_set_callback_flags(SLB_tag attdef, const SLB_ATTDEF_callback_flags_s& flags);

// --- Attributes of entities and parts ---
// A null definition stands for all definitions. Lists come in the order of creation.

SLB_error SLB_ATTRIB_create_empty(SLB_tag owner, SLB_tag attdef, SLB_tag* attrib);
SLB_error SLB_ATTRIB_ask_attdef(SLB_tag attrib, SLB_tag* attdef);
SLB_error SLB_ATTRIB_ask_owner(SLB_tag attrib, SLB_tag* owner);

SLB_error SLB_ENTITY_ask_attribs(SLB_tag entity, SLB_tag attdef, int* count, SLB_tag** attribs);
SLB_error SLB_ENTITY_ask_first_attrib(SLB_tag entity, SLB_tag attdef, SLB_tag* attrib);
SLB_error SLB_ENTITY_delete_attribs(SLB_tag entity, SLB_tag attdef, int* deleted_count = nullptr);

// Over the body itself and everything in it.
SLB_error SLB_PART_ask_all_attribs(SLB_tag part, SLB_tag attdef, int* count, SLB_tag** attribs);
SLB_error SLB_PART_ask_all_attdefs(SLB_tag part, int* count, SLB_tag** attdefs);

// --- Fields, by index from 0 ---
// Strings come in kernel memory too; an empty one is a null pointer.

SLB_error SLB_ATTRIB_ask_ints(SLB_tag attrib, int field, int* count, int** values);
SLB_error SLB_ATTRIB_ask_nth_int(SLB_tag attrib, int field, int index, int* value);
SLB_error SLB_ATTRIB_ask_doubles(SLB_tag attrib, int field, int* count, double** values);
SLB_error SLB_ATTRIB_ask_vectors(SLB_tag attrib, int field, int* count, SLB_vector_s** values);
SLB_error SLB_ATTRIB_ask_axes(SLB_tag attrib, int field, int* count, SLB_axis_s** values);
SLB_error SLB_ATTRIB_ask_pointers(SLB_tag attrib, int field, int* count, void*** values);
SLB_error SLB_ATTRIB_ask_string(SLB_tag attrib, int field, char** value);
SLB_error SLB_ATTRIB_ask_ustring(SLB_tag attrib, int field, char16_t** value);

SLB_error SLB_ATTRIB_set_ints(SLB_tag attrib, int field, std::span<const int> values);
SLB_error SLB_ATTRIB_set_doubles(SLB_tag attrib, int field, std::span<const double> values);
SLB_error SLB_ATTRIB_set_vectors(SLB_tag attrib, int field, std::span<const SLB_vector_s> values);
SLB_error SLB_ATTRIB_set_axes(SLB_tag attrib, int field, std::span<const SLB_axis_s> values);
SLB_error SLB_ATTRIB_set_pointers(SLB_tag attrib, int field, std::span<void* const> values);
SLB_error SLB_ATTRIB_set_string(SLB_tag attrib, int field, const char* value);
SLB_error SLB_ATTRIB_set_ustring(SLB_tag attrib, int field, const char16_t* value);

// --- Fields, by name ---

SLB_error SLB_ATTRIB_ask_named_ints(SLB_tag attrib, const char* field, int* count, int** values);
SLB_error SLB_ATTRIB_ask_named_doubles(SLB_tag attrib, const char* field, int* count,
                                       double** values);
SLB_error SLB_ATTRIB_ask_named_pointers(SLB_tag attrib, const char* field, int* count,
                                        void*** values);
SLB_error SLB_ATTRIB_ask_named_string(SLB_tag attrib, const char* field, char** value);

SLB_error SLB_ATTRIB_set_named_pointers(SLB_tag attrib, const char* field,
                                        std::span<void* const> values);
SLB_error SLB_ATTRIB_set_named_string(SLB_tag attrib, const char* field, const char* value);
