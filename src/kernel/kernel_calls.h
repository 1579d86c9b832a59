#pragma once

// The few shapes that kernel calls come in, wrapped once. For this layer's own source files.

#include <span>
#include <vector>

#include "corvane/memory.h"
#include "corvane/tracking.h"
#include "foundation/tag.h"
#include "kernel/kernel_values.h"

namespace ZELMOUNIT017::kernel_calls {

using corvane::Owned;

inline bool Ok(SLB_error error) { return error == SLB_ERROR_none_c; }

// Stores `value` in an optional output.
template <typename T, typename Value>
void Write(T* output, const Value& value) {
  if (output) *output = value;
}

template <typename T>
int Count(const T& container) {
  return static_cast<int>(container.size());
}

template <typename T, typename Range>
void Append(std::vector<T>* list, const Range& values) {
  if (list) list->insert(list->end(), values.begin(), values.end());
}

// The one answer of an enquiry about an entity, or `fallback` when the call fails.
template <typename T>
T Ask(SLB_error (*call)(SLB_tag, T*), Tag entity, T fallback = {}) {
  T answer = fallback;
  return Ok(call(entity, &answer)) ? answer : fallback;
}

// The entity that a call makes from a standard form, or the null tag.
template <typename Form>
Tag Create(SLB_error (*call)(const Form&, SLB_tag*), const Form& form) {
  Tag entity = kNullTag;
  call(form, &entity);
  return entity;
}

using ListEnquiry = SLB_error (*)(SLB_tag, int*, SLB_tag**);

// Appends the answer to `list`, if there is one, and returns its length.
inline int AppendList(ListEnquiry call, Tag entity, std::vector<Tag>* list) {
  Owned<Tag> answer;
  if (!Ok(call(entity, &answer.count, list ? &answer.data : nullptr))) return 0;
  Append(list, answer);
  return answer.count;
}

inline std::vector<Tag> AskList(ListEnquiry call, Tag entity) {
  std::vector<Tag> list;
  AppendList(call, entity, &list);
  return list;
}

// A result record that is released at the end of the scope.
template <typename Record, SLB_error (*Release)(Record*)>
struct Released : Record {
  Released() : Record() {}
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() { Release(this); }
};

using TrackResult = Released<SLB_TOPOL_track_r_s, SLB_TOPOL_track_r_f>;
using LocalResult = Released<SLB_TOPOL_local_r_s, SLB_TOPOL_local_r_f>;

inline std::span<const SLB_TOPOL_track_record_r_s> Records(const SLB_TOPOL_track_r_s& tracking) {
  return {tracking.records, tracking.records + tracking.record_count};
}

inline std::span<const Tag> Sources(const SLB_TOPOL_track_record_r_s& record) {
  return {record.sources, record.sources + record.source_count};
}

inline std::span<const Tag> Products(const SLB_TOPOL_track_record_r_s& record) {
  return {record.products, record.products + record.product_count};
}

// One entity, for a call that takes a list. The list must not outlive the argument.
inline SLB_tags One(const Tag& entity) { return {&entity, 1}; }

}  // namespace ZELMOUNIT017::kernel_calls
