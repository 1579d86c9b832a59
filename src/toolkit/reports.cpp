#include "toolkit/reports.h"

#include "corvane/report.h"
#include "gyx/session.h"
#include "kernel/kernel_report.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

Tag CurrentReport() {
  Tag report = kNullTag;
  GYX_REPORT_identify(&report);
  return report;
}

}  // namespace

bool ToolkitReportAsk(SLB_REPORT_r_s& report) {
  return SLBUtils().ReportAsk(CurrentReport(), report);
}

bool ToolkitReportCopy(KernelReport& report) {
  SLB_REPORT_r_s form;
  const bool wasRead = ToolkitReportAsk(form);
  report.Assign(form);
  SLB_REPORT_r_f(&form);
  return wasRead;
}

bool ToolkitReportClear() { return SLBUtils().ReportClear(CurrentReport()); }

GYX_error ToolkitDebugReportStart(const std::string& fileName) {
  return GYX_DEBUG_report_start(fileName, {});
}

GYX_error ToolkitDebugReportStop() { return GYX_DEBUG_report_stop({}); }

}  // namespace ZELMOUNIT017
