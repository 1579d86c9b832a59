#pragma once

// Reports, in which a library on the kernel leaves remarks for its caller. A report belongs to the
// session and is never rolled, so it outlasts a failed operation.

#include "corvane/types.h"

enum SLB_REPORT_record_kind : int {
  SLB_REPORT_record_lists_c = 23850,  // Uses `first_list` and `second_list`.
  SLB_REPORT_record_items_c = 23852,  // Uses the lists of lists, with one entry for each item.
};

// Items of this record: a surface then its faces, and its parameter box before and after.
inline constexpr int SLB_REPORT_surface_extended_c = 24401;

struct SLB_double_array_s {
  double* values = nullptr;
  int count = 0;

  double* begin() const { return values; }
  double* end() const { return values + count; }
};

struct SLB_REPORT_record_s {
  SLB_REPORT_record_kind kind = SLB_REPORT_record_items_c;
  int id = 0;  // What the record is about.

  SLB_ENTITY_array_s first_list;
  SLB_ENTITY_array_s second_list;

  int value_list_count = 0;
  SLB_double_array_s* value_lists = nullptr;
  int first_list_count = 0;
  SLB_ENTITY_array_s* first_lists = nullptr;
  int second_list_count = 0;
  SLB_ENTITY_array_s* second_lists = nullptr;
};

inline constexpr int SLB_REPORT_name_size = 32;  // With the terminator.

struct SLB_REPORT_r_s {
  char name[SLB_REPORT_name_size] = {};
  int record_count = 0;
  SLB_REPORT_record_s* records = nullptr;
};

SLB_error SLB_REPORT_create(const char* name, SLB_tag* report);

// Appends a copy of the record.
SLB_error SLB_REPORT_add_record(SLB_tag report, const SLB_REPORT_record_s& record);

SLB_error SLB_REPORT_clear(SLB_tag report);
SLB_error SLB_REPORT_ask(SLB_tag report, SLB_REPORT_r_s* result);
SLB_error SLB_REPORT_r_f(SLB_REPORT_r_s* result);
