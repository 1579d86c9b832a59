// The helper itself, the kernel's session, debug reports, and the release of kernel records.

#include <algorithm>

#include "corvane/debug.h"
#include "corvane/hole.h"
#include "corvane/report.h"
#include "corvane/session.h"
#include "corvane/splines.h"
#include "foundation/environment.h"
#include "foundation/text.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"
#include "toolkit/reports.h"
#include "zelmo/static_data.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;
using ZELMO::StaticData;

namespace {

enum class RunningReport { kNone, kKernel, kToolkit };

// The kernel has one debug report at a time, for the whole process.
RunningReport runningReport = RunningReport::kNone;

// A copy of the records, laid out in fresh kernel memory as the kernel would lay them out.
SLB_TOPOL_track_r_s PackRecords(const std::vector<SLB_TOPOL_track_record_r_s>& records) {
  std::vector<Tag> sources, products;
  std::vector<SLB_class> sourceClasses;
  for (const auto& record : records) {
    Append(&sources, Sources(record));
    Append(&products, Products(record));
    for (int i = 0; i < record.source_count; ++i) {
      sourceClasses.push_back(record.source_classes ? record.source_classes[i] : SLB_CLASS_null);
    }
  }
  const SLB_TOPOL_track_r_s packed{.record_count = Count(records),
                                   .records = corvane::CopyArray(records),
                                   .all_sources = corvane::CopyArray(sources),
                                   .all_source_classes = corvane::CopyArray(sourceClasses),
                                   .all_products = corvane::CopyArray(products)};
  int nextSource = 0;
  int nextProduct = 0;
  for (auto& record : std::span(packed.records, records.size())) {
    if (record.sources) record.sources = packed.all_sources + nextSource;
    if (record.source_classes) record.source_classes = packed.all_source_classes + nextSource;
    if (record.products) record.products = packed.all_products + nextProduct;
    nextSource += record.source_count;
    nextProduct += record.product_count;
  }
  return packed;
}

}  // namespace

SLBUtils::SLBUtils() = default;
SLBUtils::~SLBUtils() = default;

SLBUtilsState& SLBUtils::GetState() const {
  if (!state_) state_ = std::make_unique<SLBUtilsState>(*this);
  return *state_;
}

// ---- The session

bool SLBUtils::SessionIsStarted() const {
  double precision = 0.0;
  return Ok(SLB_SESSION_ask_precision(&precision));
}

bool SLBUtils::SessionIsRollbackOn() const {
  bool on = false;
  SLB_SESSION_is_rollback_on(&on);
  return on;
}

void SLBUtils::SessionGetKernelVersion(SLB_SESSION_version_s& version) const {
  SLB_SESSION_ask_kernel_version(&version);
}

bool SLBUtils::ReportClear(Tag report) const { return Ok(SLB_REPORT_clear(report)); }

bool SLBUtils::ReportAsk(Tag report, SLB_REPORT_r_s& form) const {
  return Ok(SLB_REPORT_ask(report, &form));
}

// ---- Debug reports

void SLBUtils::StartKernelJournal(const char* callName, bool forceKernel) {
  if (!StaticData::GetCorvaneJournalling()) return;
  const std::string fileName = MakeJournalFileName(callName);
  if (forceKernel || StaticData::GetCorvaneJournalForceSLBJournal()) {
    DebugReportStart(fileName, StaticData::GetCorvaneJournalIncludeSession());
    runningReport = RunningReport::kKernel;
  } else {
    ToolkitDebugReportStart(fileName);
    runningReport = RunningReport::kToolkit;
  }
}

void SLBUtils::StopKernelJournal() {
  if (runningReport == RunningReport::kKernel) DebugReportStop();
  if (runningReport == RunningReport::kToolkit) ToolkitDebugReportStop();
  runningReport = RunningReport::kNone;
}

void SLBUtils::DebugReportStart(const std::string& fileName, bool includeSession) {
  SLB_DEBUG_report_start(fileName.c_str(), {.include_session = includeSession});
}

void SLBUtils::DebugReportStop() { SLB_DEBUG_report_stop(); }

std::string SLBUtils::MakeJournalFileName(const char* callName) {
  const int index = StaticData::GetCorvaneJournalIndex();
  StaticData::SetCorvaneJournalIndex(index + 1);
  const std::string name =
      FormatString("%s%s_%04d.xml", GetJournalPrefix().c_str(), callName, index);
  return StaticData::IsJournalling() ? name : GetTempFilePath(name);
}

std::string SLBUtils::GetJournalPrefix() { return StaticData::GetCorvaneJournalPrefix(); }

// ---- Kernel memory

void SLBUtils::MemoryFree(const void* memory) { SLB_MEMORY_free(memory); }

bool SLBUtils::FaceClassifyDetailsFree(SLB_FACE_classify_details_r_s* details) {
  return !details || Ok(SLB_FACE_classify_details_r_f(details));
}

bool SLBUtils::TopolLocalResultFree(SLB_TOPOL_local_r_s* local) {
  return !local || Ok(SLB_TOPOL_local_r_f(local));
}

bool SLBUtils::TopolTrackResultFree(SLB_TOPOL_track_r_s* tracking) {
  return !tracking || Ok(SLB_TOPOL_track_r_f(tracking));
}

bool SLBUtils::BSurfDataFree(SLB_BSURF_sf_s* form) {
  if (!form) return true;
  MemoryFree(form->vertices);
  for (const SLB_BSURF_direction_s& direction : {form->u, form->v}) {
    MemoryFree(direction.multiplicities);
    MemoryFree(direction.knots);
  }
  *form = {};
  return true;
}

bool SLBUtils::TrackResultAppend(SLB_TOPOL_track_r_s& tracking, const SLB_TOPOL_track_r_s& more) {
  if (more.record_count == 0) return true;
  std::vector<SLB_TOPOL_track_record_r_s> records;
  Append(&records, Records(tracking));
  Append(&records, Records(more));
  const SLB_TOPOL_track_r_s joined = PackRecords(records);
  const bool released = TopolTrackResultFree(&tracking);
  tracking = joined;
  return released;
}

void AppendKernelIntArray(int count, int* array, std::vector<int>* values) {
  if (count > 0) Append(values, std::span(array, count));
  SLB_MEMORY_free(array);
}
