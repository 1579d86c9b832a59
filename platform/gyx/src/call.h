#pragma once

// The frame of a GYX_ call. Inside it failures are thrown, as in the kernel (corvane/call.h):
//
//   GYX_error GYX_JOINT_delete(SLB_tag joint, const GYX_options_s&) {
//     return Change(joint, [&](Editor& editor) { ... });
//   }

#include <span>

#include "corvane/call.h"
#include "gyx/types.h"

namespace gyx {

using namespace corvane;

// The entities that a call is about, for the debug report.
struct Subjects {
  Subjects(const Tag& tag) : tags(&tag, 1) {}
  Subjects(SLB_tags tags) : tags(tags) {}

  SLB_tags tags;
};

// Tells a running debug report, and returns `error`.
GYX_error NoteCall(const char* call, SLB_tags subjects, GYX_error error);

// Runs `work()`, which changes nothing.
template <typename Work>
GYX_error Ask(Subjects subjects, Work&& work, const char* call = __builtin_FUNCTION()) {
  return NoteCall(call, subjects.tags, Enquiry(work, call));
}

// Runs `work(editor)`, and keeps its changes only if it comes to its end.
template <typename Work>
GYX_error Change(Subjects subjects, Work&& work, const char* call = __builtin_FUNCTION()) {
  return NoteCall(call, subjects.tags, Edit(work, call));
}

// ---- Checking arguments ----

// Fails for a dead tag, or an entity of another class.
void RequireA(Tag tag, SLB_class entityClass);
void RequireAll(SLB_tags tags, SLB_class entityClass);
void RequireNoRepeats(SLB_tags tags, GYX_error error = GYX_ERROR_duplicate_c);

// Positive and finite.
void RequireTolerance(double tolerance);

// The tokens of an option are consecutive.
template <typename Token>
void RequireToken(Token token, Token first, Token last) {
  Require(token >= first && token <= last, GYX_ERROR_bad_option_c);
}

// At least one face, and none twice.
void RequireFaceList(SLB_tags faces);

// ---- Telling the caller ----

// Fills a caller's tracking result, which may be null, from an editor's records.
void HandOutTracking(std::span<const TrackRecord> records, GYX_ENTITY_track_r_s* tracking);

// The toolkit's report (GYX_REPORT_identify), made on first need.
Tag ToolkitReport();

}  // namespace gyx
