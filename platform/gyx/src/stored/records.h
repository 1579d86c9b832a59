#pragma once

// The kernel attributes in which the toolkit keeps its numbers.

#include <optional>
#include <string>
#include <vector>

#include "call.h"

namespace gyx {

enum class RecordType {
  kItem,           // On a group: makes it part of an item.
  kConstructions,  // On a body: the tags of its construction bodies.
  kParent,         // On a construction body: the tag of its parent.
  kPacked,         // On a body: its construction bodies, as the text of a part file.
};

struct Record {
  std::vector<int> ints;
  std::vector<double> values;
  std::string text;

  bool operator==(const Record&) const = default;
};

bool HasRecord(Tag owner, RecordType type);
std::optional<Record> ReadRecord(Tag owner, RecordType type);

// Writing what is there already changes nothing.
void WriteRecord(Editor& editor, Tag owner, RecordType type, const Record& record);
void EraseRecord(Editor& editor, Tag owner, RecordType type);

}  // namespace gyx
