// Reads real parts as the engine opens them, beside Open CASCADE's own reading of the same file:
//
//   real_part_readings [--rows] FOLDER_OR_FILE [PART_OF_A_NAME]
//
// One tab-separated line a part: its faces, edges and vertices, its volume in cubic millimetres to
// nine digits, Open CASCADE's volume of its own reading and how far apart the two are, then the
// seconds that our reading takes (the translation, the import and the body check), the seconds that
// Open CASCADE takes to read the file and check its solids with its plain analyzer, and the ratio
// of the two. The first five columns are what a change to the kernel must leave as they are; the
// seconds are wall time, in the same run, the better of two tries each.
//
// With --rows it reads each part once, asks nothing of Open CASCADE, and prints only those first
// columns, as the table of readings that the tests hold the parts to has them: run on the whole
// folder of parts, its output is that table as the code now reads.
//
// Exits with 0 when every part is read.
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <BRepCheck_Analyzer.hxx>
#include <Message.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "corvane/step.h"
#include "support/real_parts.h"
#include "support/solids.h"

using namespace corvane;

namespace {

constexpr double kCubicMillimetresPerCubicMetre = 1e9;
constexpr int kTries = 2;

double BestSecondsOf(const std::function<void()>& work) {
  double best = INFINITY;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Whether Open CASCADE reads the file as solids that its plain analyzer calls valid.
bool PeerReads(const std::filesystem::path& file) {
  Message_SequenceOfPrinters printers;
  std::swap(printers, Message::DefaultMessenger()->ChangePrinters());
  bool valid = false;
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.TransferRoots() > 0) {
    valid = true;
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next()) {
      valid = BRepCheck_Analyzer(it.Current()).IsValid() && valid;
    }
  }
  std::swap(printers, Message::DefaultMessenger()->ChangePrinters());
  return valid;
}

double PeerVolumeOf(const std::filesystem::path& file) {
  const KernelSession session;
  return kCubicMillimetresPerCubicMetre * AskOpenCascade(file).volume;
}

bool Examine(const std::filesystem::path& file, const std::string& name) {
  bool peerValid = false;
  const double peerSeconds = BestSecondsOf([&] { peerValid = PeerReads(file); });
  PartReading ours;
  const double ourSeconds = BestSecondsOf([&] { ours = ReadingOfPart(file); });
  const std::string row = ReadingRow(name, ours);
  if (!ours.refusal.empty()) {
    std::printf("%s\t\t\t\t\t\t%.3f\t%.3f\t%.2f\n", row.c_str(), ourSeconds, peerSeconds,
                ourSeconds / peerSeconds);
    return false;
  }
  const double peerVolume = PeerVolumeOf(file);
  std::printf("%s\t%.9g\t%.1e\t%.3f\t%.3f\t%.2f%s\n", row.c_str(), peerVolume,
              std::abs(ours.volume / peerVolume - 1), ourSeconds, peerSeconds,
              ourSeconds / peerSeconds, peerValid ? "" : "\tnot valid to Open CASCADE");
  return true;
}

bool PrintRow(const std::filesystem::path& file, const std::string& name) {
  const PartReading ours = ReadingOfPart(file);
  std::printf("%s\n", ReadingRow(name, ours).c_str());
  return ours.refusal.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const bool rowsOnly = argc > 1 && std::string_view(argv[1]) == "--rows";
  if (rowsOnly) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: real_part_readings [--rows] FOLDER_OR_FILE [PART_OF_A_NAME]\n");
    return 2;
  }
  const std::filesystem::path place = argv[1];
  std::vector<std::filesystem::path> files = std::filesystem::is_directory(place)
                                                 ? StepFilesIn(place)
                                                 : std::vector<std::filesystem::path>{place};
  if (argc > 2) {
    std::erase_if(
        files, [&](const auto& file) { return file.string().find(argv[2]) == std::string::npos; });
  }
  STEPControl_Controller::Init();
  std::printf("%s%s\n", kReadingColumns,
              rowsOnly ? "" : "\tpeer volume\tapart\tours s\tpeer s\tratio");
  size_t read = 0;
  for (const auto& file : files) {
    const std::string name =
        std::filesystem::is_directory(place) ? StepFileName(file, place) : file.filename().string();
    read += rowsOnly ? PrintRow(file, name) : Examine(file, name);
    std::fflush(stdout);
  }
  std::fprintf(stderr, "%zu of %zu parts read\n", read, files.size());
  return read == files.size() ? 0 : 1;
}
