#pragma once

// The report in which the toolkit remarks on a modelling call, and its debug log.

#include <string>

#include "toolkit/call_frame.h"

struct SLB_REPORT_r_s;

namespace ZELMOUNIT017 {

struct KernelReport;

// The caller frees the record with SLB_REPORT_r_f.
bool ToolkitReportAsk(SLB_REPORT_r_s& report);
// On failure the copy is empty.
bool ToolkitReportCopy(KernelReport& report);
bool ToolkitReportClear();

// For SLBUtils::StartKernelJournal and StopKernelJournal.
GYX_error ToolkitDebugReportStart(const std::string& fileName);
GYX_error ToolkitDebugReportStop();

}  // namespace ZELMOUNIT017
