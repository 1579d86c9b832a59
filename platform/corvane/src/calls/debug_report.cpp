// The XML account of what the kernel does. It is flushed line by line, to outlast a crash.

#include "calls/debug_report.h"

#include <fstream>
#include <limits>

#include "corvane/call.h"
#include "corvane/part_file.h"
#include "store/store.h"

namespace corvane {
namespace {

// The one report of the process. Whether it is open is what tells the functions below to write or
// to do nothing.
std::ofstream report;

void WriteTags(const char* name, SLB_tags tags) {
  report << ' ' << name << "=\"";
  // The first tag is recognised by its address, so tags 3 and 7 come out as "3 7" with no space at
  // either end.
  for (const Tag& tag : tags) report << (&tag == tags.data() ? "" : " ") << tag;
  report << '"';
}

// The text form of a part holds no character that XML would take for markup.
void WriteSession() {
  const Store& store = TheStore();
  report << "  <session precision=\"" << store.settings.precision << "\" anglePrecision=\""
         << store.settings.anglePrecision << "\" currentPartition=\"" << store.currentPartition
         << "\">\n";
  // Every part is written out in full as text, so that the report holds the state the later edits
  // start from.
  Owned<Tag> parts;
  SLB_SESSION_ask_parts(&parts.count, &parts.data);
  for (const Tag& part : parts) {
    SLB_MEMORY_block_s block;
    SLB_PART_transmit_b({&part, 1}, {.format = SLB_part_format_text_c}, &block);
    report << "    <part tag=\"" << part << "\" partition=\"" << PartitionOf(part) << "\">"
           << std::string_view(block.bytes, block.size) << "</part>\n";
    // The text is streamed through a view of the block's bytes, so the block can be freed only
    // after that.
    SLB_MEMORY_block_f(&block);
  }
  report << "  </session>" << std::endl;
}

}  // namespace

// Hands the code back unchanged whether or not a report is running, so a caller can pass its error
// through here on the way out.
SLB_error detail::NoteFailure(const char* call, SLB_error code) {
  if (report.is_open()) {
    report << "  <failure call=\"" << call << "\" error=\"" << code << "\"/>" << std::endl;
  }
  return code;
}

void detail::NoteEdit(const char* call, const Editor& editor) {
  if (!report.is_open()) return;
  report << "  <edit call=\"" << call << "\">\n";
  for (const TrackRecord& record : editor.TrackRecords()) {
    report << "    <track type=\"" << record.type << '"';
    WriteTags("sources", record.sources);
    WriteTags("products", record.products);
    report << "/>\n";
  }
  report << "  </edit>" << std::endl;
}

// Entries are flattened: a difference becomes one element, which carries the pair of its entry in
// "in" and its own pair in "entities". A comparison without entries still leaves an element with
// its two states.
void NoteComparison(Tag body1, Tag body2, const SLB_DEBUG_BODY_compare_r_s& result) {
  if (!report.is_open()) return;
  report << "  <comparison";
  WriteTags("bodies", std::array{body1, body2});
  report << " overall=\"" << result.overall_state << "\" local=\"" << result.local_state << "\">\n";
  for (const SLB_compare_entry_s& entry : std::span(result.entries, result.entry_count)) {
    for (const SLB_difference_s& difference :
         std::span(entry.differences, entry.difference_count)) {
      report << "    <difference kind=\"" << difference.kind << '"';
      WriteTags("in", entry.entities);
      WriteTags("entities", difference.entities);
      report << " values=\"" << difference.values[0] << ' ' << difference.values[1] << "\"/>\n";
    }
  }
  report << "  </comparison>" << std::endl;
}

}  // namespace corvane

using namespace corvane;

SLB_error SLB_DEBUG_report_start(const char* file_name, const SLB_DEBUG_report_start_o_s& options) {
  return Enquiry([&] {
    Require(file_name != nullptr);
    // This has to come before open, which would fail on a stream that is already open and leave
    // its error state set.
    Require(!report.is_open(), SLB_ERROR_in_use_c);
    report.open(file_name);
    Require(report.is_open(), SLB_ERROR_file_access_c);
    // The classic locale keeps digit grouping and decimal commas out of the numbers, and
    // max_digits10 writes enough digits for a double to be read back exactly.
    report.imbue(std::locale::classic());
    report.precision(std::numeric_limits<double>::max_digits10);
    report << "<?xml version=\"1.0\"?>\n<CorvaneDebugReport>" << std::endl;
    if (options.include_session) WriteSession();
  });
}

SLB_error SLB_DEBUG_report_stop() {
  return Enquiry([] {
    // Stopping when no report is running counts as success.
    if (!report.is_open()) return;
    report << "</CorvaneDebugReport>\n";
    report.close();
    // Tested after close, which writes out what is still buffered, so a failure there or in an
    // earlier write is reported. The root element has to be ended before that.
    Require(!report.fail(), SLB_ERROR_file_access_c);
  });
}
