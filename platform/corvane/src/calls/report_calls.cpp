#include <cstring>

#include "corvane/call.h"
#include "corvane/report.h"
#include "store/store.h"

using namespace corvane;

namespace {

Report& GetReport(Tag report) {
  RequireClass(report, SLB_CLASS_report);
  return TheStore().reports.at(report);
}

template <typename List>
auto ReadList(const List& list) {
  Require(list.count == 0 || (list.count > 0 && list.begin() != nullptr));
  return std::vector(list.begin(), list.end());
}

template <typename List>
auto ReadLists(int count, const List* lists) {
  Require(count == 0 || (count > 0 && lists != nullptr));
  std::vector<decltype(ReadList(*lists))> values;
  for (const List& list : std::span(lists, count)) values.push_back(ReadList(list));
  return values;
}

template <typename Values, typename List>
void HandOutLists(const std::vector<Values>& values, int& count, List*& lists) {
  count = static_cast<int>(values.size());
  lists = NewArray<List>(values.size());
  for (int i = 0; i < count; ++i)
    lists[i] = {CopyArray(values[i]), static_cast<int>(values[i].size())};
}

template <typename List>
void FreeLists(int count, List* lists) {
  for (const List& list : std::span(lists, count)) SLB_MEMORY_free(list.begin());
  SLB_MEMORY_free(lists);
}

}  // namespace

SLB_error SLB_REPORT_create(const char* name, SLB_tag* report) {
  return Enquiry([&] {
    Require(name && std::strlen(name) < SLB_REPORT_name_size);
    const Tag made = TheStore().Register(SLB_CLASS_report);
    TheStore().reports[made].name = name;
    Answer(report, made);
  });
}

SLB_error SLB_REPORT_add_record(SLB_tag report, const SLB_REPORT_record_s& record) {
  return Enquiry([&] {
    GetReport(report).records.push_back({record.kind, record.id, ReadList(record.first_list),
                                         ReadList(record.second_list),
                                         ReadLists(record.value_list_count, record.value_lists),
                                         ReadLists(record.first_list_count, record.first_lists),
                                         ReadLists(record.second_list_count, record.second_lists)});
  });
}

SLB_error SLB_REPORT_clear(SLB_tag report) {
  return Enquiry([&] { GetReport(report).records.clear(); });
}

SLB_error SLB_REPORT_ask(SLB_tag report, SLB_REPORT_r_s* result) {
  return Enquiry([&] {
    const Report& stored = GetReport(report);
    if (!result) return;
    *result = {.record_count = static_cast<int>(stored.records.size()),
               .records = NewArray<SLB_REPORT_record_s>(stored.records.size())};
    stored.name.copy(result->name, SLB_REPORT_name_size - 1);
    SLB_REPORT_record_s* out = result->records;
    for (const ReportRecord& record : stored.records) {
      *out = {record.kind, record.id, NewEntityArray(record.firstList),
              NewEntityArray(record.secondList)};
      HandOutLists(record.valueLists, out->value_list_count, out->value_lists);
      HandOutLists(record.firstLists, out->first_list_count, out->first_lists);
      HandOutLists(record.secondLists, out->second_list_count, out->second_lists);
      ++out;
    }
  });
}

SLB_error SLB_REPORT_r_f(SLB_REPORT_r_s* result) {
  if (!result) return SLB_ERROR_none_c;
  for (const SLB_REPORT_record_s& record : std::span(result->records, result->record_count)) {
    SLB_MEMORY_free(record.first_list.tags);
    SLB_MEMORY_free(record.second_list.tags);
    FreeLists(record.value_list_count, record.value_lists);
    FreeLists(record.first_list_count, record.first_lists);
    FreeLists(record.second_list_count, record.second_lists);
  }
  SLB_MEMORY_free(result->records);
  *result = {};
  return SLB_ERROR_none_c;
}
