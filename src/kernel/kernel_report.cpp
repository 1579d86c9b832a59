/*
 * Copies a kernel report into strings and vectors of the engine's own, so that the copy no longer
 * depends on the kernel's arrays once the caller releases them.
 */
#include "kernel/kernel_report.h"

#include <cstring>
#include <span>

#include "corvane/report.h"

namespace ZELMOUNIT017 {
namespace {

template <typename Value, typename KernelList>
std::vector<std::vector<Value>> CopyLists(const KernelList* lists, int count) {
  std::vector<std::vector<Value>> copies;
  for (const KernelList& list : std::span(lists, count)) {
    copies.emplace_back(list.begin(), list.end());
  }
  return copies;
}

}  // namespace

// A kind that matches neither case leaves the id at kUnknownKind and all the lists empty.
KernelReportRecord::KernelReportRecord(const SLB_REPORT_record_s& record) {
  switch (record.kind) {
    case SLB_REPORT_record_items_c:
      id = record.id;
      valueListGroup = CopyLists<double>(record.value_lists, record.value_list_count);
      firstListGroup = CopyLists<int>(record.first_lists, record.first_list_count);
      secondListGroup = CopyLists<int>(record.second_lists, record.second_list_count);
      break;
    case SLB_REPORT_record_lists_c:
      id = record.id;
      firstList.assign(record.first_list.begin(), record.first_list.end());
      secondList.assign(record.second_list.begin(), record.second_list.end());
      break;
  }
}

void KernelReport::Assign(const SLB_REPORT_r_s& form) {
  // The length stops at the size of the field, so a name that fills it without a terminator is
  // still read within bounds.
  name.assign(form.name, strnlen(form.name, sizeof form.name));
  // Replaces the records of an earlier report instead of adding to them.
  records = std::vector<KernelReportRecord>(form.records, form.records + form.record_count);
}

}  // namespace ZELMOUNIT017
