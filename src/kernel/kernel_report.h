#pragma once

#include <string>
#include <vector>

#include "kernel/kernel_fwd.h"

namespace ZELMOUNIT017 {

// One record of a kernel report. Its kind decides which of the lists are filled.
struct KernelReportRecord {
  static constexpr int kUnknownKind = -1;

  KernelReportRecord() = default;
  explicit KernelReportRecord(const SLB_REPORT_record_s& record);

  int id = kUnknownKind;

  // A record of groups of lists.
  std::vector<std::vector<int>> firstListGroup;
  std::vector<std::vector<int>> secondListGroup;
  std::vector<std::vector<double>> valueListGroup;

  // A record of two plain lists.
  std::vector<int> firstList;
  std::vector<int> secondList;
};

// The engine's own copy of a kernel report, such as the one that a face change leaves.
struct KernelReport {
  // Releasing `form` stays the caller's affair.
  void Assign(const SLB_REPORT_r_s& form);

  std::string name;
  std::vector<KernelReportRecord> records;
};

}  // namespace ZELMOUNIT017
