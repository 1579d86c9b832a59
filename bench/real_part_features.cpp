// Recognises the blends of every STEP file in a folder, cuts and pastes its features, hollows it,
// and pushes its faces through each other. Each may be refused, but must never go wrong. Then the
// engine's finders of holes, chamfers, slotdogs and notch blends run over the whole part: they
// may find nothing, but must leave it as it was, and every hole found must measure as the faces it
// names: each cylinder of its profile has that radius and stands along its axis.
//
//   real_part_features FOLDER [-v]     (-v also lists each hole found)
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "cache/blend_data_unit.h"
#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/partition.h"
#include "corvane/step.h"
#include "corvane/transform.h"
#include "features/feature_finder.h"
#include "features/hole_feature_data_unit.h"
#include "features/slotdog.h"
#include "gyx/face_change.h"
#include "gyx/modelling.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"
#include "session/interaction.h"
#include "support/solids.h"

namespace {

using namespace corvane;

constexpr double kTolerance = 1e-6;
constexpr Vec3 kNudge{2.4e-5, 3e-5, 3.2e-5};
constexpr std::size_t kMostOfAKind = 12;  // For each part.
constexpr double kSquare = 1e-9;          // Of the sine between a hole's axis and a cylinder's.
constexpr double kMillimetres = 1e3;      // In a metre, the unit of the model.

namespace engine = ZELMOUNIT017;

struct Tally {
  std::map<int, int> outcomes;  // By error or result code.
  int wrong = 0;
  int found = -1;  // For a find, how many it found.
  std::vector<double> milliseconds;
};

// Whether each cylinder of the hole's profile is a cylinder of that radius along its axis.
bool MeasuresAsItsFaces(const engine::HoleFeatureDataUnit& hole) {
  const ::Vec axis = hole.GetZAxis();
  for (const auto& section : hole.GetHoleSignature().GetHoleSignatureComponentArray()) {
    if (section.GetType() != ZELMO::HoleSignatureComponentTypeCylinder) continue;
    for (Tag face : section.GetFaces()) {
      const Cylinder* cylinder = SurfaceOf(face).As<Cylinder>();
      if (!cylinder || std::abs(cylinder->radius - section.GetRadius()) > kTolerance) return false;
      const Vec3& along = cylinder->frame.axis;
      if (Length(Cross(along, {axis.x, axis.y, axis.z})) > kSquare) return false;
    }
  }
  return true;
}

void PrintHole(const std::string& part, const engine::HoleFeatureDataUnit& hole) {
  const ::Vec& at = hole.GetOrigin();
  const ::Vec axis = hole.GetZAxis();
  const ::Vec mm = at * kMillimetres;
  std::printf("%s, hole of type %d at (%.2f, %.2f, %.2f) mm along (%.3f, %.3f, %.3f):",
              part.c_str(), hole.GetHoleType(), mm.x, mm.y, mm.z, axis.x, axis.y, axis.z);
  for (const auto& section : hole.GetHoleSignature().GetHoleSignatureComponentArray()) {
    std::printf(" (%d, %.2f, %.2f)", section.GetType(), section.GetDepth() * kMillimetres,
                section.GetRadius() * kMillimetres);
  }
  std::puts("");
}

// What has to hold of the volume afterwards.
enum class Volume { kSame, kLess, kAny };

Tag TransformTag(const Transform& transform) {
  Tag tag = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create(ToRecord(transform), &tag));
  return tag;
}

GYX_error ChangeOne(Tag face, const GYX_FACE_change_s& change, const GYX_FACE_change_o_s& options) {
  const int index = 0;
  return GYX_FACE_change({&face, 1}, {&index, 1}, {&change, 1}, kTolerance, options, nullptr);
}

class PartRun {
 public:
  PartRun(Tag body, std::string name, bool verbose, std::map<std::string, Tally>& tallies)
      : body_(body), name_(std::move(name)), verbose_(verbose), tallies_(tallies) {
    MustSucceed(SLB_PARTITION_make_pmark(PartitionOf(body), &mark_));
  }

  // A blend that is remade on the unders found for it must come out as it was.
  void Blends() {
    GYX_FACE_identify_blends_r_s found;
    Run("identify all", body_, Volume::kSame, [&] {
      return GYX_FACE_identify_blends(FacesOf(body_), GYX_identify_within_c, {.want_data = true},
                                      &found);
    });
    for (const GYX_blend_chain_s& chain : found.chains) {
      for (Tag blend : chain.faces) {
        Run("remake blend", blend, Volume::kSame,
            [&] { return ChangeOne(blend, {GYX_FACE_change_blend_s{}}, {}); });
      }
    }
  }

  void Features() {
    std::vector<Tags> features = InsetFeaturesOf(body_);
    features.resize(std::min(features.size(), kMostOfAKind));
    for (const Tags& faces : features) {
      const auto move = [&](const Vec3& by) {
        Editor editor;
        Tag tool = SLB_null_tag;
        GYX_error error = GYX_FACE_cut(faces, {}, &tool, nullptr);
        if (!error)
          error =
              GYX_BODY_paste(body_, tool, TransformTag(Transform::Translation(by)), {}, nullptr);
        if (!error) editor.Commit();
        return error;
      };
      Run("paste back", faces.front(), Volume::kSame, [&] { return move({}); });
      Run("paste nudged", faces.front(), Volume::kAny, [&] { return move(kNudge); });
    }
  }

  void Hollow() {
    const Tag open = std::ranges::max(FacesOf(body_), {}, [](Tag face) {
      return SurfaceOf(face).As<Plane>() ? ShapeOfFace(face).Area().amount : 0;
    });
    const auto hollow = [&](double thickness, const GYX_BODY_hollow_o_s& options) {
      return
          [=, this] { return GYX_BODY_hollow(body_, 0, thickness, kTolerance, options, nullptr); };
    };
    Run("hollow 0.1 mm", body_, Volume::kLess, hollow(1.1e-4, {}));
    Run("open 0.1 mm", open, Volume::kLess, hollow(1.1e-4, {.pierce_faces = {open}}));
    Run("open 0.9 mm", open, Volume::kLess, hollow(9.3e-4, {.pierce_faces = {open}}));
  }

  // Each finder over the whole part, in an interaction of its own.
  void Finders() {
    engine::Interaction* session = new engine::Interaction(engine::Version_17_03);
    {
      engine::FeatureFinder finder(*session);
      Find("find holes", [&](engine::ResultType& result) { return Holes(finder, result); });
      Find("find chamfers", [&](engine::ResultType& result) {
        engine::FeatureFinder::ChamferChains chains;
        return static_cast<int>(finder.FindBestChamferChains(
            *session, nullptr, {engine::ZELMOBody(body_)}, chains, result));
      });
      Find("find slotdogs", [&](engine::ResultType&) {
        std::set<int> found;
        for (Tag face : FacesOf(body_)) {
          std::vector<engine::Slotdog> slotdogs;
          finder.FindSlotdogs(session, face, slotdogs);
          for (const engine::Slotdog& slotdog : slotdogs) found.insert(slotdog.GetId());
        }
        return static_cast<int>(found.size());
      });
      Find("find notches", [&](engine::ResultType&) {
        engine::FeatureFinder::BlendChains chains;
        const Tags faces = FacesOf(body_);
        return finder.IdentifyNotchBlendsAndTheirChains({faces.begin(), faces.end()}, {}, chains);
      });
    }
    session->Destroy();
  }

  void Clashes() {
    std::size_t count = 0;
    for (Tag face : FacesOf(body_)) {
      const GYX_FACE_change_s push{GYX_FACE_change_offset_s{{-3.317e-3}}};
      const GYX_error refusal = ChangeOne(face, push, {.grow = GYX_grow_fail_c});
      MustSucceed(SLB_PMARK_goto_2(mark_));
      if (refusal != GYX_ERROR_face_clash_c && refusal != GYX_ERROR_distant_clash_c) continue;
      Run("repair clash", face, Volume::kLess,
          [&] { return ChangeOne(face, push, {.distant_clash = GYX_distant_clash_repair_c}); });
      if (++count == kMostOfAKind) return;
    }
  }

 private:
  void Run(const char* kind, Tag subject, Volume expected, const std::function<GYX_error()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const GYX_error error = work();
    const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;
    const double growth = VolumeOfBody(body_) / volume_ - 1;
    const bool wrong = !error && (!CheckBody(body_).empty() ||
                                  (expected == Volume::kSame && std::abs(growth) > kTolerance) ||
                                  (expected == Volume::kLess && growth > kTolerance));
    MustSucceed(SLB_PMARK_goto_2(mark_));
    Tally& tally = tallies_[kind];
    ++tally.outcomes[error];
    tally.wrong += wrong;
    tally.milliseconds.push_back(time.count());
    if (wrong || (verbose_ && error)) {
      std::printf("%s, %s of %d: %s %d, %.1f ms\n", name_.c_str(), kind, IdentifierOf(subject),
                  wrong ? "WRONG" : "code", error, time.count());
    }
  }

  int Holes(engine::FeatureFinder& finder, engine::ResultType& result) {
    // Detached, since it lives on the stack: one of the interaction would stay in its history.
    engine::FindGeometricHoleFeaturesOptions options(nullptr);
    std::vector<engine::HoleFeatureDataUnit*> holes;
    finder.FindHoles({engine::ZELMOBody(body_)}, &options, holes, result);
    for (const engine::HoleFeatureDataUnit* hole : holes) {
      if (verbose_) PrintHole(name_, *hole);
      if (!MeasuresAsItsFaces(*hole)) {
        ++unmeasured_;
        std::printf("%s, hole at its face %d: MEASURES OTHERWISE\n", name_.c_str(),
                    hole->GetFaces().empty() ? 0 : IdentifierOf(hole->GetFaces().front()));
      }
    }
    return static_cast<int>(holes.size());
  }

  // A find must leave the body as it was: its faces, its volume and a valid body.
  void Find(const char* kind, const std::function<int(engine::ResultType&)>& work) {
    const std::size_t faces = FacesOf(body_).size();
    engine::ResultType result = engine::ResultTypeOk;
    unmeasured_ = 0;
    const auto start = std::chrono::steady_clock::now();
    const int found = work(result);
    const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;
    const bool wrong = unmeasured_ > 0 || FacesOf(body_).size() != faces ||
                       std::abs(VolumeOfBody(body_) / volume_ - 1) > kTolerance ||
                       !CheckBody(body_).empty();
    MustSucceed(SLB_PMARK_goto_2(mark_));
    Tally& tally = tallies_[kind];
    ++tally.outcomes[result];
    tally.wrong += wrong;
    tally.found = std::max(tally.found, 0) + found;
    tally.milliseconds.push_back(time.count());
    if (wrong) std::printf("%s, %s: WRONG, code %d\n", name_.c_str(), kind, result);
  }

  Tag body_;
  std::string name_;
  bool verbose_;
  std::map<std::string, Tally>& tallies_;
  double volume_ = VolumeOfBody(body_);
  Tag mark_ = SLB_null_tag;
  int unmeasured_ = 0;
};

}  // namespace

int main(int count, char** arguments) {
  if (count < 2) {
    std::puts("usage: real_part_features FOLDER [-v]");
    return 2;
  }
  const bool verbose = count > 2 && arguments[2] == std::string_view("-v");
  std::map<std::string, Tally> tallies;
  for (const std::filesystem::path& file : StepFilesIn(arguments[1])) {
    const KernelSession session;
    for (Tag body : ReadStep(file).bodies) {
      PartRun run(body, StepFileName(file, arguments[1]), verbose, tallies);
      run.Blends();
      run.Features();
      run.Hollow();
      run.Clashes();
      run.Finders();
      std::fflush(stdout);
    }
  }

  int wrong = 0;
  for (auto& [kind, tally] : tallies) {
    std::ranges::sort(tally.milliseconds);
    std::printf("%-14s median %.2f ms, worst %.0f ms, wrong %d", kind.c_str(),
                tally.milliseconds[tally.milliseconds.size() / 2], tally.milliseconds.back(),
                tally.wrong);
    if (tally.found >= 0) std::printf(", found %d", tally.found);
    std::printf("; by code:");
    for (const auto& [error, times] : tally.outcomes) std::printf(" %d x%d", error, times);
    std::puts("");
    wrong += tally.wrong;
  }
  return wrong == 0 ? 0 : 1;
}
