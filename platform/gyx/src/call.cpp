/*
 * Checks the arguments of GYX_ calls, hands out their tracking, and keeps two records: a debug
 * report in XML and the toolkit's report of extended surfaces. Extensions gather in one list that
 * nested calls share, and are told when the outermost call settles without error. While the debug
 * report is open, a call's element is written once its work has ended, so a nested call stands
 * before the one around it.
 */
#include "call.h"

#include <cmath>
#include <fstream>
#include <set>

#include "corvane/geom/shapes.h"
#include "corvane/model.h"
#include "corvane/report.h"
#include "gyx/session.h"

namespace gyx {
namespace {

struct DebugReport {
  std::ofstream file;
  GYX_DEBUG_report_start_o_s options;
};

DebugReport& TheDebugReport() {
  static DebugReport report;
  return report;
}

// The two libraries list the types of track record in the same order.
GYX_track_type ToolkitTrackType(SLB_track_type type) {
  if (type == SLB_track_project_c) return GYX_track_created_c;
  return static_cast<GYX_track_type>(GYX_track_deleted_c + (type - SLB_track_delete_c));
}

// What the calls in progress would tell the toolkit's report.
struct HeldReport {
  // The number of ReportHold objects alive: 1 inside an outermost call, 2 inside a call that it
  // makes.
  int depth = 0;
  std::vector<ExtendedSurface> extensions;
};

HeldReport& TheHeldReport() {
  static HeldReport held;
  return held;
}

// Each face once, and only where the call has left it on the surface that it was extended to.
void TellExtendedSurfaces(const std::vector<ExtendedSurface>& extensions) {
  std::set<Tag> told;
  for (const auto& [face, surface, before] : extensions) {
    // A face is marked as told only once its surface has matched. If it was extended twice, the
    // entry with the replaced surface is passed over and the later one still counts.
    if (!IsA(face, SLB_CLASS_face) || GeometryOf(face) != surface || !told.insert(face).second) {
      continue;
    }
    const UVBox after = SurfaceOf(face).Range();
    std::array entities{surface, face};
    std::vector<double> values(before.begin(), before.end());
    // Eight numbers, the old box and then the new: growing from 0..1 to 0..2 in u alone gives 0,
    // 0, 1, 1, 0, 0, 2, 1.
    values.insert(values.end(), {after.u.low, after.v.low, after.u.high, after.v.high});
    SLB_ENTITY_array_s list{entities.data(), static_cast<int>(entities.size())};
    SLB_double_array_s boxes{values.data(), static_cast<int>(values.size())};
    ThrowIfError(SLB_REPORT_add_record(ToolkitReport(), {.id = SLB_REPORT_surface_extended_c,
                                                         .value_list_count = 1,
                                                         .value_lists = &boxes,
                                                         .first_list_count = 1,
                                                         .first_lists = &list}));
  }
}

}  // namespace

ReportHold::ReportHold() { ++TheHeldReport().depth; }

ReportHold::~ReportHold() {
  HeldReport& held = TheHeldReport();
  // Settle leaves the list as it is after a failure, so it is emptied here, or the next call to
  // succeed would go through these entries too.
  if (--held.depth == 0) held.extensions.clear();
}

GYX_error ReportHold::Settle(GYX_error error) const {
  HeldReport& held = TheHeldReport();
  // At depth 2 a nested call returns here, and its entries wait for the outer one, which may yet
  // fail.
  if (held.depth > 1 || error != GYX_ERROR_none_c) return error;
  // The changes are kept by now, so a report that cannot be written does not undo them.
  Enquiry([&] { TellExtendedSurfaces(held.extensions); });
  held.extensions.clear();
  return error;
}

void HoldForReport(const ExtendedSurface& extension) {
  TheHeldReport().extensions.push_back(extension);
}

GYX_error NoteCall(const char* call, SLB_tags subjects, GYX_error error) {
  auto& [file, options] = TheDebugReport();
  if (!file.is_open()) return error;
  file << "  <call name=\"" << call << "\" error=\"" << error << "\">";
  if (options.detail == GYX_debug_arguments_c) {
    for (Tag tag : subjects) file << "<entity tag=\"" << tag << "\"/>";
  }
  file << "</call>\n";
  // Once flushed, the element is not lost with the stream's buffer if the process dies in a later
  // call.
  if (options.flush) file.flush();
  return error;
}

void RequireA(Tag tag, SLB_class entityClass) {
  // Tested first, so that a dead tag gets its own error and not that of a wrong class.
  Require(IsLive(tag), SLB_ERROR_dead_tag_c);
  Require(IsA(tag, entityClass), GYX_ERROR_wrong_entity_c);
}

void RequireAll(SLB_tags tags, SLB_class entityClass) {
  for (Tag tag : tags) RequireA(tag, entityClass);
}

void RequireNoRepeats(SLB_tags tags, GYX_error error) {
  Require(std::set<Tag>(tags.begin(), tags.end()).size() == tags.size(), error);
}

void RequireTolerance(double tolerance) {
  Require(std::isfinite(tolerance) && tolerance > 0, GYX_ERROR_bad_tolerance_c);
}

void RequireFaceList(SLB_tags faces) {
  Require(!faces.empty(), GYX_ERROR_empty_list_c);
  RequireAll(faces, SLB_CLASS_face);
  RequireNoRepeats(faces);
}

void HandOutTracking(std::span<const TrackRecord> records, GYX_ENTITY_track_r_s* tracking) {
  if (!tracking) return;
  tracking->records.clear();
  for (const TrackRecord& record : records) {
    tracking->records.push_back(
        {ToolkitTrackType(record.type), GYX_track_map_c, record.sources, record.products});
  }
}

Tag ToolkitReport() {
  // It dies with the kernel session, and its tag is never used again.
  static Tag report = SLB_null_tag;
  if (!IsLive(report)) ThrowIfError(SLB_REPORT_create("GYX", &report));
  return report;
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_ENTITY_track_r_f(GYX_ENTITY_track_r_s* tracking) {
  Answer(tracking, {});
  return GYX_ERROR_none_c;
}

GYX_error GYX_REPORT_identify(SLB_tag* report) {
  return Enquiry([&] { Answer(report, ToolkitReport()); });
}

GYX_error GYX_DEBUG_report_start(const std::string& fileName,
                                 const GYX_DEBUG_report_start_o_s& options) {
  DebugReport& report = TheDebugReport();
  if (report.file.is_open()) return GYX_ERROR_conflict_c;
  if (options.format != GYX_debug_xml_c) return GYX_ERROR_bad_option_c;
  report = {std::ofstream(fileName), options};
  // A file that did not open leaves the stream closed, so NoteCall stays silent and another start
  // can be tried.
  if (!report.file) return SLB_ERROR_file_access_c;
  report.file << "<?xml version=\"1.0\"?>\n<GYX_report>\n";
  return GYX_ERROR_none_c;
}

GYX_error GYX_DEBUG_report_stop(const GYX_DEBUG_report_stop_o_s&) {
  std::ofstream& file = TheDebugReport().file;
  if (!file.is_open()) return GYX_ERROR_conflict_c;
  file << "</GYX_report>\n";
  file.close();
  // Tested after closing, since buffered text may fail to be written only then. The report has
  // ended either way, and a second stop is a conflict.
  if (!file) return SLB_ERROR_file_access_c;
  return GYX_ERROR_none_c;
}
