#pragma once

// The frame of an SLB_ call, inside which failures are thrown and outside which they are codes:
//
//   SLB_error SLB_FIN_ask_edge(SLB_tag fin, SLB_tag* edge) {
//     return Enquiry([&] { Answer(edge, GetFin(fin).edge); });
//   }

#include <new>
#include <type_traits>

#include "corvane/editor.h"
#include "corvane/memory.h"
#include "corvane/model.h"

namespace corvane {

namespace detail {
bool IsSessionRunning();
// Tell a running debug report.
SLB_error NoteFailure(const char* call, SLB_error code);
void NoteEdit(const char* call, const Editor& editor);
}  // namespace detail

// Runs `work()`, which changes nothing that is rolled. An exception that is not the kernel's own,
// from the standard library or from Open CASCADE, means a fault below the call rather than bad
// input; it is answered as SLB_ERROR_internal_c all the same, so that an application outlives it.
template <typename Work>
SLB_error Enquiry(Work&& work, const char* call = __builtin_FUNCTION()) {
  if (!detail::IsSessionRunning()) return SLB_ERROR_no_session_c;
  try {
    work();
    return SLB_ERROR_none_c;
  } catch (const Failure& failure) {
    return detail::NoteFailure(call, failure.code);
  } catch (const std::bad_alloc&) {
    return detail::NoteFailure(call, SLB_ERROR_out_of_memory_c);
  } catch (...) {
    return detail::NoteFailure(call, SLB_ERROR_internal_c);
  }
}

// Runs `work(editor)`, and keeps its changes only if it comes to its end.
template <typename Work>
SLB_error Edit(Work&& work, const char* call = __builtin_FUNCTION()) {
  return Enquiry(
      [&] {
        Editor editor;
        work(editor);
        detail::NoteEdit(call, editor);
        editor.Commit();
      },
      call);
}

// Writes an output, unless the caller does not want it.
template <typename T>
void Answer(T* output, const std::type_identity_t<T>& value) {
  if (output) *output = value;
}

// Fails when a tag is listed twice.
void RequireDistinct(SLB_tags tags);

}  // namespace corvane
