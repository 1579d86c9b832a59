/*
 * Starts and ends a journal and hands finished lines to the write function that the application
 * supplied. Direct stores the file and the options; Note then formats its items, names nodes
 * through NameOf and ends in Write. Direct lets no topic on without a write function, so Write
 * does not test for one.
 */
#include "journal.h"

#include <algorithm>
#include <limits>

namespace PEXOL160000 {

PEXOL_file PEXOL_file_construct_full(FILE* stream,
                                     std::size_t (*write)(const void*, std::size_t, std::size_t,
                                                          FILE*),
                                     int (*flush)(FILE*)) {
  return {stream, write, flush};
}

bool Journal::Direct(const PEXOL_file* file, int options, int digits, const char* manager) {
  constexpr int kTopics = kJournalModel | kJournalData | kJournalSolves;
  if (!(options & kTopics)) {
    if (options_ == kJournalOff) return true;
    options_ |= kJournalFlush;
    if (options & kJournalClosing) Write(std::string("end ") + manager);
    if (file_.flush) file_.flush(file_.stream);
    options_ = kJournalOff;
    return true;
  }
  // Flushing is optional. A refused request leaves a running journal as it was.
  if (!file || !file->stream || !file->write) return false;

  constexpr int kAllDigits = std::numeric_limits<double>::max_digits10;
  file_ = *file;
  options_ = options;
  // A request for 6 digits stays 6; 0 or 40 becomes 17, which is enough to read a double back
  // exactly.
  digits_ = digits > 0 ? std::min(digits, kAllDigits) : kAllDigits;
  Write(std::string("begin ") + manager);
  return true;
}

std::string Journal::NameOf(const Node* node) {
  // Indexed by the value of NodeKind, so the order must follow that enumeration.
  constexpr const char* kPrefixes[] = {"g", "d", "r", "e", "v", "p", "rule"};
  return node ? kPrefixes[static_cast<int>(node->kind)] + std::to_string(node->id) : "null";
}

void Journal::Write(std::string line) const {
  std::ranges::replace(line, '\n', ' ');  // A label must not pass for a line of its own.
  line += '\n';
  file_.write(line.data(), 1, line.size(), file_.stream);
  if ((options_ & kJournalFlush) && file_.flush) file_.flush(file_.stream);
}

}  // namespace PEXOL160000
