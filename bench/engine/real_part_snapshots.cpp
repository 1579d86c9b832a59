// Saves an interaction on every real part of a folder, through the API as an application does, and
// loads it back from the file and from a snapshot string:
//
//   real_part_snapshots FOLDER [PART_OF_A_NAME]
//
// The interaction holds a reference to every face of the part, the relations found from its first
// face and a selection. A part passes when both copies compare equal to the interaction, when each
// copy differs once its selection is cleared and agrees again once that is rolled back, and when
// the copies' bodies are valid solids of the part's volume. A part that is not read as one solid
// fails, saying why. Exits with 0 when there are parts and all pass; the counting is in
// snapshot_outcomes.h, tested in bench_tests.
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "corvane/geom/body_shape.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "engine/snapshot_outcomes.h"
#include "support/scratch.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace corvane;

constexpr double kVolumeTolerance = 1e-9;

struct Findings {
  std::string fault;  // Empty for a part that passes.
  int faces = 0;
  std::size_t bytes = 0;  // Of the snapshot string.
  double secondsToSave = 0;
  double secondsToLoad = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An interaction on the body with a reference to each face, what was found from the first face,
// and a selection of the first reference.
std::string Furnish(ZELMO::Interface& api, Tag body) {
  const Tags faces = FacesOf(body);
  std::vector<int> references;
  for (Tag face : faces) {
    const ZELMO::Result<int> made = api.CreateReference(face, 0);
    if (made.code) return "reference-" + std::to_string(made.code);
    references.push_back(made.value);
  }
  // Coplanar and coaxial faces and tangent faces, as an edit would find them.
  api.SetGeometricFindAlgorithm(ZELMO::GeometricFindAlgorithmEquivalenceClassBased);
  ZELMO::GeometricFindData levels;
  api.GetGeometricFindData(levels);
  levels.SetFindLevel(ZELMO::GeometricFindRelationshipTypeIdentical,
                      ZELMO::GeometricFindGeometryTypePlane, ZELMO::GeometricFindLevelAll);
  levels.SetFindLevel(ZELMO::GeometricFindRelationshipTypeSameAxis,
                      ZELMO::GeometricFindGeometryTypeCylinder, ZELMO::GeometricFindLevelAll);
  for (ZELMO::GeometricFindGeometryType type :
       {ZELMO::GeometricFindGeometryTypePlane, ZELMO::GeometricFindGeometryTypeCylinder,
        ZELMO::GeometricFindGeometryTypeCone, ZELMO::GeometricFindGeometryTypeTorus,
        ZELMO::GeometricFindGeometryTypeSphere}) {
    levels.SetFindLevel(ZELMO::GeometricFindRelationshipTypeTangentAtEdge, type,
                        ZELMO::GeometricFindLevelAll);
  }
  api.SetGeometricFindData(levels);
  const ZELMO::Array<ZELMO::Array<int>> seed{ZELMO::Array<int>{0, faces.front()}};
  if (const int code = api.FindGeometricRelations(seed, {}).code) {
    return "find-" + std::to_string(code);
  }
  if (const int code = api.AddSelectedReference(references.front()).code) {
    return "select-" + std::to_string(code);
  }
  return {};
}

// The copy must agree with the interaction, differ once changed, and agree once rolled back.
std::string Check(ZELMO::Interface& api, ZELMO::Interface& copy, double volume) {
  const auto compare = [&] {
    return ZELMO::Unit::InteractionCompare(api.GetTag(), copy.GetTag(),
                                           ZELMO::InteractionCompareTypeAll)
        .code;
  };
  if (const int code = compare()) {
    std::string why = ZELMO::StaticData::GetComparisonError();
    std::ranges::replace(why, '\n', ' ');
    return "unequal-" + std::to_string(code) + ": " + why;
  }
  // The copy's selection holds its own reference to the first face, on a body of its own.
  const ZELMO::Result<int> selected = copy.GetSelectedReference(0);
  const ZELMO::Result<int> face = copy.ReferenceGetEntity(selected.value);
  const Tag body = selected.code || face.code ? SLB_null_tag : BodyOf(face.value);
  if (body == SLB_null_tag || api.IsSeenBody(body).value) return "no body of its own";
  if (!CheckBody(body).empty()) return "invalid body";
  if (std::abs(VolumeOfBody(body) / volume - 1) > kVolumeTolerance) return "wrong volume";
  const ZELMO::Result<int> mark = copy.CreateMark();
  if (mark.code || copy.ClearSelections().code) return "cannot change";
  if (compare() != ZELMO::ResultTypeObjectsDiffer) return "difference unseen";
  if (copy.RollToMark(mark.value).code || compare()) return "not rolled back";
  return {};
}

Findings Examine(const std::filesystem::path& file) {
  const KernelSession session;
  const StepContents contents = ReadStep(file);
  if (std::string why = WhyUnread(contents.bodies.size(), contents.refusal); !why.empty()) {
    return {std::move(why)};
  }
  const Tag body = contents.bodies.front();
  const double volume = VolumeOfBody(body);
  Findings findings{.faces = CountMembers(body, SLB_CLASS_face)};

  ZELMO::Result<ZELMO::Interface*> made = ZELMO::CreateInteraction();
  if (made.code) return {"interaction-" + std::to_string(made.code)};
  ZELMO::Interface& api = *made.value;
  findings.fault = Furnish(api, body);

  const ScratchFile saved("real_part_snapshot.xml");
  ZELMO::SnapshotRepresentation snapshot;
  auto start = std::chrono::steady_clock::now();
  if (findings.fault.empty() &&
      (api.SaveToFile(saved.Path()).code || !api.GetSnapshot(snapshot).value)) {
    findings.fault = "not saved";
  }
  findings.secondsToSave = SecondsSince(start) / 2;
  findings.bytes = snapshot.GetCharRep().size();

  using Loader = std::function<ZELMO::Result<ZELMO::Interface*>()>;
  const Loader loaders[] = {[&] { return ZELMO::CreateInteractionFromFile(saved.Path()); },
                            [&] { return ZELMO::CreateInteractionFromSnapshot(snapshot); }};
  for (const Loader& load : loaders) {
    if (!findings.fault.empty()) break;
    start = std::chrono::steady_clock::now();
    const ZELMO::Result<ZELMO::Interface*> copy = load();
    findings.secondsToLoad += SecondsSince(start) / std::size(loaders);
    if (copy.code) {
      findings.fault = "not loaded";
      break;
    }
    findings.fault = Check(api, *copy.value, volume);
    copy.value->Destroy();
  }
  api.Destroy();
  return findings;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || !std::filesystem::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: %s FOLDER [PART_OF_A_NAME]\n", argv[0]);
    return 2;
  }
  if (const ZELMO::LoadResult loaded = ZELMO::LoadUnit(); loaded.code) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return 2;
  }
  std::vector<std::filesystem::path> files = StepFilesIn(argv[1]);
  if (argc > 2) {
    std::erase_if(
        files, [&](const auto& file) { return file.string().find(argv[2]) == std::string::npos; });
  }

  PartCount count;
  std::printf("%-56s %5s %10s %7s %7s\n", "part", "faces", "bytes", "save s", "load s");
  for (const std::filesystem::path& file : files) {
    const Findings found = Examine(file);
    const std::string name = StepFileName(file, argv[1]);
    std::printf("%-56s %5d %10zu %7.2f %7.2f  %s\n", name.c_str(), found.faces, found.bytes,
                found.secondsToSave, found.secondsToLoad,
                found.fault.empty() ? "ok" : found.fault.c_str());
    std::fflush(stdout);
    count.Add(found.fault);
  }
  std::printf("%s\n", count.Summary().c_str());
  return count.Passes() ? 0 : 1;
}
