// Finds, through the API, the clones of each hole, boss and pocket of every STEP file in a folder,
// with automatic and with exact boundary matching, and in an assembly of the part placed twice.
// A find may find nothing, or refuse its sample, but must never crash, and must leave the part as
// it was: its faces, its volume and a valid body. In the assembly the second placement must hold
// one clone more than the first: the sample's own copy.
//
//   real_part_clones FOLDER [PART_OF_A_NAME]
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space. The assembly's second placement moves
// the part 1, 2 and 0.5 along x, y and z.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "api_calls.h"
#include "corvane/step.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace ZELMO;

constexpr std::size_t kMostSamples = 12;  // For each part and each kind of boundary matching.
constexpr double kVolumeTolerance = 1e-9;

struct Tally {
  int samples = 0;
  int withClones = 0;
  int clones = 0;
  std::map<int, int> codes;  // Result codes other than 0, and how often.
  int assemblyClones = 0;
  int lopsided = 0;  // Assembly finds whose placements disagree.
  double milliseconds = 0;
  std::string fault;  // Empty for a part left as it was.
};

void FindClonesOf(Interface& api, int body, int options, Tally& tally) {
  std::vector<std::vector<SLB_tag>> samples = InsetFeaturesOf(body);
  if (samples.size() > kMostSamples) samples.resize(kMostSamples);
  for (const std::vector<SLB_tag>& sample : samples) {
    Array<CloneFeatureData> clones;
    const auto start = std::chrono::steady_clock::now();
    const Result<int> found = api.FindGeometricCloneFeatures(
        std::vector<int>(sample.begin(), sample.end()), {body}, options, clones);
    tally.milliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++tally.samples;
    if (found.code) ++tally.codes[found.code];
    if (clones.GetSize() > 1) {
      ++tally.withClones;
      tally.clones += clones.GetSize() - 1;
    }
  }
}

// The part, and a copy of it turned a quarter about z and moved well clear.
void FindClonesInAssembly(Interface& api, int body, Tally& tally) {
  const Double4x4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const Double4x4 placed = {{{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 0.5}, {0, 0, 0, 1}}};
  std::vector<std::vector<SLB_tag>> samples = InsetFeaturesOf(body);
  if (samples.size() > kMostSamples) samples.resize(kMostSamples);
  for (const std::vector<SLB_tag>& sample : samples) {
    Array<TagIndexPair> pairs;
    for (SLB_tag face : sample) pairs.Add({face, 0});
    Array<AssemblyCloneFeatureData> clones;
    const Result<int> found = api.FindGeometricAssemblyCloneFeatures(
        {body, body}, {identity, placed}, pairs, {}, 0, clones);
    ++tally.samples;
    if (found.code) ++tally.codes[found.code];
    int inPlacement[2] = {0, 0};
    for (int i = 1; i < clones.GetSize(); ++i) ++inPlacement[clones[i].GetFaces()[0].GetIndex()];
    if (!found.code && inPlacement[1] != inPlacement[0] + 1) ++tally.lopsided;
    tally.assemblyClones += inPlacement[0] + inPlacement[1];
  }
}

Tally Examine(const std::filesystem::path& file) {
  const KernelSession session;
  const corvane::StepContents contents = corvane::ReadStep(file);
  Tally tally;
  if (contents.bodies.empty()) {
    tally.fault = "refused: " + contents.refusal;
    return tally;
  }
  if (const LoadResult loaded = LoadUnit(); loaded.code) throw std::runtime_error(loaded.message);
  Interface& api = *Ok(CreateInteraction());
  const int exact = Ok(api.CreateFindGeometricCloneFeaturesOptions());
  Ok(api.FindGeometricCloneFeaturesOptionsSetBoundaryMatchType(exact, BoundaryMatchTypeExact));
  for (const SLB_tag body : contents.bodies) {
    const double volume = BodyVolume(body);
    const std::size_t faces = BodyFaces(body).size();
    FindClonesOf(api, body, 0, tally);
    FindClonesOf(api, body, exact, tally);
    FindClonesInAssembly(api, body, tally);
    if (BodyFaces(body).size() != faces) tally.fault = "faces changed";
    if (std::abs(BodyVolume(body) / volume - 1) > kVolumeTolerance) tally.fault = "volume changed";
    if (!IsValidBody(body)) tally.fault = "invalid afterwards";
    if (tally.lopsided) tally.fault = "placements disagree";
  }
  api.Destroy();
  return tally;
}

std::string CodesOf(const std::map<int, int>& codes) {
  std::string text;
  for (const auto& [code, count] : codes) {
    text += " " + std::to_string(code) + "x" + std::to_string(count);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [PART_OF_A_NAME]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<std::string> files = StepFilesOf(folder);
  if (argc > 2)
    std::erase_if(files, [&](const std::string& f) { return f.find(argv[2]) == f.npos; });
  std::size_t unchanged = 0;
  std::printf("%-62s %7s %6s %6s %8s %9s %8s  %s\n", "part", "samples", "found", "clones",
              "assembly", "ms", "lopsided", "codes");
  for (const std::string& file : files) {
    const Tally tally = Examine(folder / file);
    std::printf("%-62s %7d %6d %6d %8d %9.1f %8d %s  %s\n", file.c_str(), tally.samples,
                tally.withClones, tally.clones, tally.assemblyClones, tally.milliseconds,
                tally.lopsided, CodesOf(tally.codes).c_str(),
                tally.fault.empty() ? "ok" : tally.fault.c_str());
    std::fflush(stdout);
    unchanged += tally.fault.empty();
  }
  std::printf("%zu of %zu parts left as they were, placements agreeing\n", unchanged, files.size());
  return !files.empty() && unchanged == files.size() ? 0 : 1;
}
