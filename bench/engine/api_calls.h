// What the programs that go through the API share: a call that must succeed, an interaction that
// ends with the run, and the parts that a folder lists.

#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "corvane/step.h"
#include "zelmo/zelmo.h"

// The value of a call that must succeed. A refusal throws, with its code: a measured edit that
// fails ends the run.
template <typename T>
T Ok(ZELMO::Result<T> result) {
  if (result.code) throw std::runtime_error("The call failed: " + std::to_string(result.code));
  if constexpr (!std::is_void_v<T>) return result.value;
}

// An interaction for the length of a run, ended and its settings put back however the run ends.
class OpenInteraction {
 public:
  OpenInteraction() = default;
  ~OpenInteraction() {
    api.Destroy();
    ZELMO::StaticData::Reset();
  }
  OpenInteraction(const OpenInteraction&) = delete;
  OpenInteraction& operator=(const OpenInteraction&) = delete;

  ZELMO::Interface& api = Open();

 private:
  static ZELMO::Interface& Open() {
    if (const ZELMO::LoadResult loaded = ZELMO::LoadUnit(); loaded.code) {
      throw std::runtime_error(loaded.message);
    }
    return *Ok(ZELMO::CreateInteraction());
  }
};

// The STEP files of a folder, as paths from it: those that its INDEX.tsv names in its first column,
// below its header line, or every STEP file below it when it has no index.
inline std::vector<std::string> StepFilesOf(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::ifstream index(folder / "INDEX.tsv");
  if (!index) {
    for (const std::filesystem::path& file : corvane::StepFilesIn(folder)) {
      files.push_back(corvane::StepFileName(file, folder));
    }
    return files;
  }
  std::string line;
  std::getline(index, line);
  while (std::getline(index, line)) {
    std::istringstream cells(line);
    std::string file;
    if (std::getline(cells, file, '\t') && !file.empty()) files.push_back(file);
  }
  return files;
}
