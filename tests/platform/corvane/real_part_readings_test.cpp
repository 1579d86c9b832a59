// Every real part must read as the table of readings in the project says: the same faces, edges and
// vertices and the same volume to nine significant digits, or the same refusal with the same
// reason. The reading is the same in every build, optimised or under the sanitizers, so its row is
// compared as it prints. A reading that changes on purpose changes its row in the same commit; one
// that changes otherwise fails here. A part that the table does not know yet, and a row whose part
// this machine does not have, are only reported, so that a new part, or a machine with fewer parts,
// passes.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "corvane/step.h"
#include "support/real_parts.h"

namespace {

// The table's rows by part.
std::map<std::string, std::string> RowsOfTable(const std::filesystem::path& table) {
  std::ifstream in(table);
  std::string line;
  std::map<std::string, std::string> rows;
  if (!std::getline(in, line) || line != kReadingColumns) {
    ADD_FAILURE() << table << " does not begin with the line of its columns";
    return rows;
  }
  while (std::getline(in, line)) {
    const std::string name = line.substr(0, line.find('\t'));
    if (!rows.emplace(name, line).second) ADD_FAILURE() << name << " has two rows";
  }
  return rows;
}

TEST(RealPartReadingsTest, EveryPartReadsAsTheTableHoldsIt) {
  const std::filesystem::path folder = RealPartsFolder();
  if (!std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << "no real parts in " << folder << " (set ZELMO_REAL_PARTS to their folder)";
  }
  std::map<std::string, std::string> rows = RowsOfTable(TableOfReadings());
  std::vector<std::string> unknown;
  for (const std::filesystem::path& file : corvane::StepFilesIn(folder)) {
    const std::string name = corvane::StepFileName(file, folder);
    const std::string now = ReadingRow(name, ReadingOfPart(file));
    const auto row = rows.find(name);
    if (row == rows.end()) {
      unknown.push_back(now);
      continue;
    }
    EXPECT_EQ(now, row->second) << "a reading changed; if the change is meant, its row in "
                                << TableOfReadings() << " changes with it";
    rows.erase(row);
  }
  for (const std::string& row : unknown) std::cout << "not in the table yet: " << row << "\n";
  for (const auto& [name, row] : rows) std::cout << "no such part here: " << name << "\n";
}

}  // namespace
