#pragma once

// The frame of a GYX_ call. Inside it failures are thrown, as in the kernel (corvane/call.h):
//
//   GYX_error GYX_JOINT_delete(SLB_tag joint, const GYX_options_s&) {
//     return Change(joint, [&](Editor& editor) { ... });
//   }

#include <array>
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

// Holds what a call would tell the toolkit's report until the outermost call has kept its changes.
// The report is never rolled back, so a call that fails, or an attempt within one that is undone,
// must leave nothing in it.
class ReportHold {
 public:
  ReportHold();
  ~ReportHold();
  ReportHold(const ReportHold&) = delete;
  ReportHold& operator=(const ReportHold&) = delete;

  // Tells the report what still holds, if this is the outermost hold and the call has succeeded.
  // Returns `error`.
  GYX_error Settle(GYX_error error) const;
};

// Runs `work(editor)`, and keeps its changes only if it comes to its end.
template <typename Work>
GYX_error Change(Subjects subjects, Work&& work, const char* call = __builtin_FUNCTION()) {
  const ReportHold hold;
  return NoteCall(call, subjects.tags, hold.Settle(Edit(work, call)));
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

// A face whose bounded free-form surface a change has extended.
struct ExtendedSurface {
  Tag face = SLB_null_tag;
  Tag surface = SLB_null_tag;  // The one written for the face.
  // The parameter box of the old surface: low u, low v, high u, high v.
  std::array<double, 4> before{};
};

// Held until the call settles, and told only if the face still lies on that surface then.
void HoldForReport(const ExtendedSurface& extension);

}  // namespace gyx
