#pragma once

// Options as snapshot text, with their entities in one body.

#include <gtest/gtest.h>

#include <string>

#include "io/snapshot_xml_io.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Snapshot : public SnapshotXMLIO {
 public:
  // For writing.
  explicit Snapshot(const ZELMOBody& body) : SnapshotXMLIO("Root", false, false) {
    AddTagEntry(body.GetTag(), 1, 0, false);
  }
  // About to read the element.
  Snapshot(const ZELMOBody& body, const std::string& text, const char* element) : Snapshot(body) {
    EXPECT_TRUE(LoadNodeFromString(text.c_str(), element));
  }
};

template <typename Options>
std::string TextOf(Options& options, const ZELMOBody& body) {
  Snapshot io(body);
  EXPECT_TRUE(options.DoIO(io));
  std::string text;
  io.GetXMLString(text);
  return text;
}

}  // namespace ZELMOUNIT017
