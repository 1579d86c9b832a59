// Takes a folder of real parts through the kernel: real_parts FOLDER [PART_OF_A_NAME]
//
// The folder's INDEX.tsv lists the STEP files, with their volumes in the column volume_mm3. A folder
// without one gives every STEP file below it, with the volume of Open CASCADE's reading of the
// file. A part passes when it comes in, passes the body check, has that volume, and goes out again
// as a valid solid of that volume. Exits with 0 when all do.
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "corvane/geom/body_shape.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "support/scratch.h"
#include "support/solids.h"

using namespace corvane;

namespace {

constexpr double kVolumeTolerance = 1e-6;
constexpr double kCubicMillimetre = 1e-9;

struct Entry {
  std::string file;
  double volume = 0;  // 0 for that of Open CASCADE's reading of the file.
};

std::vector<std::string> CellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream stream(line);
  for (std::string cell; std::getline(stream, cell, '\t');) cells.push_back(cell);
  return cells;
}

std::vector<Entry> ReadIndex(const std::filesystem::path& folder) {
  std::ifstream stream(folder / "INDEX.tsv");
  if (!stream) {
    std::vector<Entry> entries;
    for (const std::filesystem::path& file : StepFilesIn(folder)) {
      entries.push_back({StepFileName(file, folder)});
    }
    return entries;
  }
  std::string line;
  std::getline(stream, line);
  const std::vector<std::string> titles = CellsOf(line);
  const size_t column = std::ranges::find(titles, "volume_mm3") - titles.begin();
  std::vector<Entry> entries;
  while (std::getline(stream, line)) {
    const std::vector<std::string> cells = CellsOf(line);
    if (column >= cells.size()) continue;
    entries.push_back({cells[0], kCubicMillimetre * std::stod(cells[column])});
  }
  return entries;
}

struct Findings {
  std::string fault;  // Empty for a part that passes.
  int faces = 0;
  int freeFormEdges = 0;
  int tolerantEdges = 0;
  double volumeError = 0;
  double secondsToRead = 0;
};

Findings Examine(const std::filesystem::path& file, double volume) {
  const KernelSession session;
  if (volume == 0) volume = AskOpenCascade(file).volume;
  const auto start = std::chrono::steady_clock::now();
  const StepContents contents = ReadStep(file);
  if (contents.bodies.empty()) return {"refused: " + contents.refusal};

  Findings findings;
  findings.secondsToRead =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double measured = 0;
  for (Tag body : contents.bodies) {
    measured += VolumeOfBody(body);
    findings.faces += CountMembers(body, SLB_CLASS_face);
    for (Tag edge : EdgesOf(body)) {
      findings.freeFormEdges += !CurveOf(edge).IsAnalytic();
      findings.tolerantEdges += ToleranceOf(edge) > kLinearTolerance;
    }
  }
  findings.volumeError = std::abs(measured / volume - 1);

  const ScratchFile copy("real_part.step");
  if (findings.volumeError > kVolumeTolerance) {
    findings.fault = "wrong volume";
  } else if (WriteStep(contents.bodies, copy.Path()) != SLB_ERROR_none_c) {
    findings.fault = "cannot be written";
  } else if (const SecondOpinion written = AskOpenCascade(copy.Path()); !written.valid) {
    findings.fault = "invalid once written";
  } else if (std::abs(written.volume / volume - 1) > kVolumeTolerance) {
    findings.fault = "wrong volume once written";
  }
  return findings;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [PART_OF_A_NAME]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<Entry> entries = ReadIndex(folder);
  if (argc > 2) {
    std::erase_if(entries, [&](const Entry& e) { return e.file.find(argv[2]) == e.file.npos; });
  }

  size_t passed = 0;
  std::printf("%-62s %5s %9s %8s %8s %7s\n", "part", "faces", "free-form", "tolerant", "volume",
              "seconds");
  for (const Entry& entry : entries) {
    const Findings found = Examine(folder / entry.file, entry.volume);
    std::printf("%-62s %5d %9d %8d %8.1e %7.2f  %s\n", entry.file.c_str(), found.faces,
                found.freeFormEdges, found.tolerantEdges, found.volumeError, found.secondsToRead,
                found.fault.empty() ? "ok" : found.fault.c_str());
    passed += found.fault.empty();
  }
  std::printf("%zu of %zu parts pass\n", passed, entries.size());
  return !entries.empty() && passed == entries.size() ? 0 : 1;
}
