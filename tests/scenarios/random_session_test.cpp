// Random sessions through the API, as an application might run them: drags, offsets, tapers and new
// blend radii, each ended or aborted at a random point of its life, among marks, undo and redo by
// rolling to marks, and snapshots saved and loaded back. After every step the body must be a valid
// solid, a refused or aborted edit must leave it as it was, a roll must give back exactly the model
// of its mark, and rolling to the first mark at the end must give back the first model.
//
// A short run is part of the tests. A longer one is asked for through the environment:
//
//   ZELMO_RANDOM_SEED=100 ZELMO_RANDOM_SESSIONS=500 ZELMO_RANDOM_STEPS=200
//   scenarios_tests --gtest_filter='RandomSession*'
//
// Each session runs the given number of steps on one solid, from its own seed; a failure names the
// seed and the step, and the run goes on with the next seed. ZELMO_RANDOM_PARTS names a folder of
// STEP parts to edit beside the built solids; a part that the reader refuses, with its reason, is
// named with that reason and has no session. ZELMO_FIND_BY_CLASSES=1 has the first algorithm find
// by classes, as the second does.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/vector.h"
#include "corvane/measures.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "support/changing_solid.h"
#include "support/scratch.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "support/what_follows.h"
#include "zelmo/zelmo.h"

namespace {

using namespace corvane;

constexpr double kVolumeTolerance = 1e-9;

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// ---- The solids ----

SLB_tag DrilledBlock() {
  return MakeBlockWith(100, 60, 40, {RoundInset(30, 30, 8), RoundInset(70, 30, 6, 25)});
}

SLB_tag Bracket() {
  const SLB_tag body =
      MakeProfiledBar({{0, 0}, {100, 0}, {100, 15}, {30, 15}, {20, 50}, {0, 50}}, 60);
  DrillHole(body, {70, 30, 15}, 8, 15);
  return BlendEdgesAt(ChamferEdgesAt(body, {{100, 30, 15}}, 5), {{30, 30, 15}}, 6);
}

SLB_tag Housing() {
  const SLB_tag body = MakeBlockWith(
      100, 60, 40, {SlotInset(20, 40, 30, 8, 25), RectangularInset(60, 10, 90, 50, 30)});
  return BlendEdgesAt(body, {{100, 30, 40}}, 4);
}

SLB_tag Knob() {
  const SLB_tag body = BlendEdgesAt(MakeBlock(80, 60, 20), {{80, 30, 20}, {0, 30, 20}}, 4);
  AddBoss(body, {40, 30, 20}, 12, 15);
  return BlendEdgesAt(body, {{52, 30, 35}}, 3);
}

// What making a solid gave: the body, or none and, when the reader refused the part, its reason.
struct Made {
  SLB_tag body = SLB_null_tag;
  std::string refusal;
};

struct Solid {
  std::string name;
  std::function<Made()> make;
};

std::vector<Solid> SolidsToEdit() {
  const auto built = [](SLB_tag (*build)()) { return [build] { return Made{build()}; }; };
  std::vector<Solid> solids{{"drilled block", built(DrilledBlock)},
                            {"bracket", built(Bracket)},
                            {"housing", built(Housing)},
                            {"knob", built(Knob)}};
  if (const char* folder = std::getenv("ZELMO_RANDOM_PARTS"); folder && *folder) {
    for (const std::filesystem::path& file : StepFilesIn(folder)) {
      solids.push_back({StepFileName(file, folder), [file] {
                          const StepContents contents = ReadStep(file);
                          if (contents.bodies.size() == 1) return Made{contents.bodies.front()};
                          return Made{.refusal = contents.refusal};
                        }});
    }
  }
  return solids;
}

// ---- What a body is, exactly ----

struct FaceShape {
  Surface surface;
  bool sense = true;
  friend bool operator==(const FaceShape&, const FaceShape&) = default;
};

struct BodyPrint {
  int faces = 0;
  int edges = 0;
  int vertices = 0;
  double volume = 0;
  std::map<SLB_tag, FaceShape> shapes;  // By face.
};

BodyPrint PrintOf(SLB_tag body) {
  BodyPrint print{.faces = CountMembers(body, SLB_CLASS_face),
                  .edges = CountMembers(body, SLB_CLASS_edge),
                  .vertices = CountMembers(body, SLB_CLASS_vertex),
                  .volume = VolumeOfBody(body)};
  for (SLB_tag face : FacesOf(body)) print.shapes[face] = {SurfaceOf(face), GetFace(face).sense};
  return print;
}

bool SameVolume(double a, double b) { return std::abs(a - b) <= kVolumeTolerance * std::abs(b); }

// How `now` differs from `then`; empty when the same faces have the same surfaces.
std::string DifferenceOf(const BodyPrint& then, const BodyPrint& now) {
  std::ostringstream why;
  if (now.faces != then.faces || now.edges != then.edges || now.vertices != then.vertices) {
    why << "topology " << then.faces << '/' << then.edges << '/' << then.vertices << " -> "
        << now.faces << '/' << now.edges << '/' << now.vertices;
  } else if (!SameVolume(now.volume, then.volume)) {
    why << "volume " << then.volume << " -> " << now.volume;
  } else if (now.shapes != then.shapes) {
    why << "face geometry";
  }
  return why.str();
}

ZELMO::Position PositionAt(const Vec3& p) { return {p.x, p.y, p.z}; }
ZELMO::Direction DirectionAlong(const Vec3& d) { return {d.x, d.y, d.z}; }

Vec3 InteriorPoint(SLB_tag face) {
  SLB_vector_s point{};
  MustSucceed(SLB_FACE_find_interior_vec(face, &point));
  return {point.x, point.y, point.z};
}

Vec3 OutwardNormal(SLB_tag face, const Vec3& at) {
  const Surface& surface = SurfaceOf(face);
  const Vec3 normal = surface.Normal(surface.Project(at).uv);
  return GetFace(face).sense ? normal : -normal;
}

// Where an edit is given up, if it is: after the configure, the start, the step or the update.
enum class Checkpoint { kNone, kConfigure, kStart, kStep, kUpdate };
constexpr const char* kCheckpointNames[] = {"ended", "configure", "start", "step", "update"};

// One session: an interaction on one solid, and the marks it has set, each with the model it
// marks.
class Session {
 public:
  // Lengths are chosen in proportion to the body: the built solids are about 125 across.
  Session(unsigned seed, SLB_tag body, ZELMO::Interface& api)
      : random_(seed), body_(body), api_(api), scale_(BoundsOfTopology(body).Diagonal() / 125) {}

  // Empty when every step and the final roll were sound; else what went wrong, and where.
  std::string Run(int steps) {
    if (api_.CreateReference(body_, 0).code) return "the body was not taken";
    if (!SetMark()) return "no first mark";
    const BodyPrint first = history_.front().print;
    for (step_ = 0; step_ < steps && fault_.empty(); ++step_) {
      doing_ = "nothing";
      switch (Below(13)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
          Edit();
          break;
        case 5:
        case 6:
          SetMark();
          break;
        case 7:
        case 8:
          Undo();
          break;
        case 9:
          Redo();
          break;
        case 10:
          RollToAnyMark();
          break;
        case 11:
          RoundTrip();
          break;
        case 12:
          RollToDroppedMark();
          break;
      }
      if (trace_) std::printf("%d %s\n", step_, doing_.c_str());
      if (fault_.empty()) {
        if (std::string fault = solid_.FaultOf(); !fault.empty()) Fail("invalid body: " + fault);
      }
    }
    if (!fault_.empty()) return fault_;
    if (const int code = api_.RollToMark(history_.front().mark).code) {
      return "rolling to the first mark failed with " + std::to_string(code);
    }
    if (std::string difference = DifferenceOf(first, PrintOf(body_)); !difference.empty()) {
      return "the first model did not come back: " + difference;
    }
    return {};
  }

  int Edits() const { return edits_; }
  int Changes() const { return changes_; }

 private:
  struct Marked {
    int mark;
    BodyPrint print;
  };

  int Below(int count) { return std::uniform_int_distribution(0, count - 1)(random_); }
  double Between(double low, double high) {
    return std::uniform_real_distribution(low, high)(random_);
  }
  template <typename T>
  const T& AnyOf(const std::vector<T>& items) {
    return items[Below(static_cast<int>(items.size()))];
  }

  void Fail(const std::string& what) {
    if (fault_.empty()) fault_ = "step " + std::to_string(step_) + ", " + doing_ + ": " + what;
  }

  // Rolls to the mark, which must give back its model.
  void RollTo(std::size_t index) {
    if (const int code = api_.RollToMark(history_[index].mark).code) {
      Fail("roll failed with " + std::to_string(code));
      return;
    }
    if (std::string difference = DifferenceOf(history_[index].print, PrintOf(body_));
        !difference.empty()) {
      Fail("the marked model did not come back: " + difference);
    }
    current_ = index;
    changed_ = false;
  }

  bool SetMark() {
    doing_ = "mark";
    const ZELMO::Result<int> made = api_.CreateMark();
    if (made.code) {
      Fail("failed with " + std::to_string(made.code));
      return false;
    }
    // The marks after the current one are dropped.
    if (!history_.empty()) DropLaterMarks();
    history_.push_back({made.value, PrintOf(body_)});
    current_ = history_.size() - 1;
    changed_ = false;
    return true;
  }

  // Back to the current mark when something has changed since, else to the one before.
  void Undo() {
    doing_ = "undo";
    if (changed_) {
      RollTo(current_);
    } else if (current_ > 0) {
      RollTo(current_ - 1);
    }
  }

  void Redo() {
    doing_ = "redo";
    if (!changed_ && current_ + 1 < history_.size()) RollTo(current_ + 1);
  }

  // Any mark that can still be reached: the later ones only while nothing has changed.
  void DropLaterMarks() {
    for (std::size_t i = current_ + 1; i < history_.size(); ++i) {
      dropped_.push_back(history_[i].mark);
    }
    history_.resize(current_ + 1);
  }

  // A mark that was dropped is refused, and the model stays as it is.
  void RollToDroppedMark() {
    if (dropped_.empty()) return;
    doing_ = "roll to a dropped mark";
    const BodyPrint before = PrintOf(body_);
    if (api_.RollToMark(AnyOf(dropped_)).code == 0) return Fail("taken");
    if (std::string difference = DifferenceOf(before, PrintOf(body_)); !difference.empty()) {
      Fail("the model changed: " + difference);
    }
  }

  void RollToAnyMark() {
    doing_ = "roll";
    const std::size_t reachable = changed_ ? current_ + 1 : history_.size();
    RollTo(Below(static_cast<int>(reachable)));
  }

  // The snapshot, as a string or through a file, loads into an interaction that compares equal and
  // holds a copy of the body.
  void RoundTrip() {
    doing_ = "snapshot";
    ZELMO::Result<ZELMO::Interface*> copy{};
    if (Below(2)) {
      ZELMO::SnapshotRepresentation snapshot;
      if (!api_.GetSnapshot(snapshot).value) return Fail("not taken");
      copy = ZELMO::CreateInteractionFromSnapshot(snapshot);
    } else {
      const ScratchFile saved("random_session.xml");
      if (const int code = api_.SaveToFile(saved.Path()).code) {
        return Fail("not saved: " + std::to_string(code));
      }
      copy = ZELMO::CreateInteractionFromFile(saved.Path());
    }
    if (copy.code) return Fail("not loaded: " + std::to_string(copy.code));
    const ZELMO::Result<bool> compared = ZELMO::Unit::InteractionCompare(
        api_.GetTag(), copy.value->GetTag(), ZELMO::InteractionCompareTypeAll);
    if (compared.code) {
      std::string why = ZELMO::StaticData::GetComparisonError();
      std::ranges::replace(why, '\n', ' ');
      Fail("the copy differs (" + std::to_string(compared.code) + "): " + why);
    }
    copy.value->Destroy();
  }

  // ---- Edits ----

  struct Operation {
    std::string name;
    std::function<int()> set;
    std::function<int()> step;
  };

  std::vector<SLB_tag> FacesOfKind(SurfaceKind kind) {
    std::vector<SLB_tag> faces;
    for (SLB_tag face : FacesOf(body_)) {
      if (SurfaceOf(face).Kind() == kind) faces.push_back(face);
    }
    return faces;
  }

  // Whole units of the scale half of the time, since those make faces meet exactly.
  double Amount(double most) {
    const double amount = Between(-most, most);
    return scale_ * (Below(2) ? amount : std::round(amount));
  }

  std::optional<Operation> Drag() {
    const std::vector<SLB_tag> planes = FacesOfKind(SurfaceKind::kPlane);
    if (planes.empty()) return std::nullopt;
    const SLB_tag face = AnyOf(planes);
    const Vec3 at = InteriorPoint(face);
    const Vec3 normal = OutwardNormal(face, at);
    const Vec3 to = at + Amount(4) * normal;
    return Operation{
        "drag of face " + std::to_string(face),
        [=, this]() -> int {
          const ZELMO::Result<int> reference = api_.CreateReference(face, 0);
          if (reference.code) return reference.code;
          if (const int code = api_.ClearSelections().code) return code;
          if (const int code = api_.AddSelectedReference(reference.value).code) return code;
          return api_.OperationSetDragLinear(PositionAt(at), DirectionAlong(normal), PositionAt(at))
              .code;
        },
        [=, this] { return api_.OperationStepDragLinear(PositionAt(to)).code; }};
  }

  std::optional<Operation> Offset() {
    std::vector<SLB_tag> faces = FacesOf(body_);
    const SLB_tag first = AnyOf(faces);
    std::vector<int> chosen{first};
    if (Below(3) == 0) {
      const SLB_tag second = AnyOf(faces);
      if (second != first) chosen.push_back(second);
    }
    std::vector<double> values;
    for (std::size_t i = 0; i < chosen.size(); ++i) values.push_back(Amount(2));
    return Operation{
        "offset of " + std::to_string(chosen.size()) + " faces from " + std::to_string(first),
        [=, this] { return api_.OperationSetDragOffsetValues(chosen, 0).code; },
        [=, this] { return api_.OperationStepDragOffsetValues(values).code; }};
  }

  // A planar face turns about one of its straight edges.
  std::optional<Operation> Taper() {
    const std::vector<SLB_tag> planes = FacesOfKind(SurfaceKind::kPlane);
    if (planes.empty()) return std::nullopt;
    const SLB_tag face = AnyOf(planes);
    std::vector<SLB_tag> edges = EdgesOf(face);
    std::erase_if(edges, [](SLB_tag edge) { return !CurveOf(edge).As<Line>(); });
    if (edges.empty()) return std::nullopt;
    const SLB_tag edge = AnyOf(edges);
    const Vec3 normal = OutwardNormal(face, InteriorPoint(face));
    const Vec3 pull = Cross(normal, CurveOf(edge).As<Line>()->direction);
    const double angle = Between(-0.2, 0.2);
    return Operation{
        "taper of face " + std::to_string(face) + " about edge " + std::to_string(edge),
        [=, this] {
          return api_.OperationSetTaper({face}, {{edge}}, {angle}, DirectionAlong(pull), 0).code;
        },
        [] { return 0; }};
  }

  // A round face that may be a blend takes a new radius; other faces are refused.
  std::optional<Operation> Reblend() {
    std::vector<SLB_tag> rounds = FacesOfKind(SurfaceKind::kCylinder);
    for (SLB_tag face : FacesOfKind(SurfaceKind::kTorus)) rounds.push_back(face);
    if (rounds.empty()) return std::nullopt;
    const SLB_tag face = AnyOf(rounds);
    double radius = 1;
    if (const Cylinder* cylinder = SurfaceOf(face).As<Cylinder>()) radius = cylinder->radius;
    if (const Torus* torus = SurfaceOf(face).As<Torus>()) radius = torus->minorRadius;
    const double wanted = radius * Between(0.5, 1.6);
    return Operation{"new radius " + std::to_string(wanted) + " of face " + std::to_string(face),
                     [=, this] { return api_.OperationSetDragBlendRadius({face}).code; },
                     [=, this] { return api_.OperationStepDragBlendRadius(wanted).code; }};
  }

  void Edit() {
    std::optional<Operation> operation;
    switch (Below(4)) {
      case 0:
        operation = Drag();
        break;
      case 1:
        operation = Offset();
        break;
      case 2:
        operation = Taper();
        break;
      case 3:
        operation = Reblend();
        break;
    }
    if (!operation) return;
    // Half of the edits are ended; the others are given up at one of the four points.
    const auto checkpoint = static_cast<Checkpoint>(Below(2) ? 0 : 1 + Below(4));
    doing_ = operation->name + " (" + kCheckpointNames[static_cast<int>(checkpoint)] + ")";
    ++edits_;
    // Whatever an edit does to the interaction drops the marks after the current one.
    DropLaterMarks();
    const BodyPrint before = PrintOf(body_);
    const bool updated = RunEdit(*operation, checkpoint);
    if (!fault_.empty()) return;
    const BodyPrint after = PrintOf(body_);
    const std::string difference = DifferenceOf(before, after);
    if (!updated) {
      if (!difference.empty()) Fail("the model changed without an update: " + difference);
    } else if (!difference.empty()) {
      ++changes_;
      changed_ = true;
    }
  }

  // True when the model was meant to change.
  bool RunEdit(const Operation& operation, Checkpoint checkpoint) {
    using namespace ZELMO;
    const auto clear = [&] {
      if (const int code = api_.OperationClear().code) {
        Fail("clear failed with " + std::to_string(code));
      }
    };
    const auto abort = [&] {
      if (const int code = api_.OperationAbort().code) {
        Fail("abort failed with " + std::to_string(code));
      }
      clear();
    };
    if (operation.set()) {
      // A refused operation may still be set.
      api_.OperationClear();
      return false;
    }
    const Result<bool> configured = api_.OperationConfigure();
    if (!configured.value || checkpoint == Checkpoint::kConfigure) {
      clear();
      return false;
    }
    if (const int code = api_.OperationStart().code) {
      Fail("start failed with " + std::to_string(code));
      api_.OperationClear();
      return false;
    }
    if (checkpoint == Checkpoint::kStart) {
      abort();
      return false;
    }
    if (operation.step()) {
      abort();
      return false;
    }
    if (checkpoint == Checkpoint::kStep) {
      abort();
      return false;
    }
    const Result<UpdateStatus> update = api_.OperationUpdate();
    const bool done = !update.code && update.value == UpdateStatusUpdated;
    if (!done || checkpoint == Checkpoint::kUpdate) {
      abort();
      return false;
    }
    if (const int code = api_.OperationEnd().code) Fail("end failed with " + std::to_string(code));
    clear();
    return true;
  }

  std::mt19937 random_;
  SLB_tag body_;
  ZELMO::Interface& api_;
  double scale_;
  ChangingSolid solid_{body_};  // Judged after every step.
  std::vector<Marked> history_;
  std::vector<int> dropped_;
  std::size_t current_ = 0;  // In `history_`.
  bool changed_ = false;     // Since the current mark.
  int step_ = 0;
  std::string doing_;
  std::string fault_;
  int edits_ = 0;
  int changes_ = 0;
  bool trace_ = FromEnvironment("ZELMO_RANDOM_TRACE", 0) != 0;
};

TEST(RandomSessionTest, EveryStepLeavesAValidSolidAndTheFirstModelComesBack) {
  ASSERT_EQ(ZELMO::LoadUnit().code, 0);
  const int firstSeed = FromEnvironment("ZELMO_RANDOM_SEED", 1);
  const int sessions = FromEnvironment("ZELMO_RANDOM_SESSIONS", 8);
  const int steps = FromEnvironment("ZELMO_RANDOM_STEPS", 30);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<Solid> solids = SolidsToEdit();
  const int count = static_cast<int>(solids.size());
  int edits = 0;
  int changes = 0;
  for (int seed = firstSeed; seed < firstSeed + sessions; ++seed) {
    const KernelSession kernel;
    // Twice as many seeds in a row as solids give each solid under each algorithm.
    const Solid& solid = solids[seed % count];
    const Made read = solid.make();
    // A part that the reader refuses, and says why, has no model for a session to edit. A kernel
    // error while converting it is no such reason: the part was not understood.
    const bool reasoned =
        !read.refusal.empty() && read.refusal.find("kernel error") == std::string::npos;
    if (read.body == SLB_null_tag && reasoned) {
      std::printf("%s: refused when read: %s; no session\n", solid.name.c_str(),
                  read.refusal.c_str());
      continue;
    }
    if (read.body == SLB_null_tag) {
      ADD_FAILURE() << solid.name << " was not read as one body, and no reason was given"
                    << (read.refusal.empty() ? "" : ": " + read.refusal);
      continue;
    }
    const SLB_tag body = read.body;
    ZELMO::Result<ZELMO::Interface*> made = ZELMO::CreateInteraction();
    ASSERT_EQ(made.code, 0);
    FindWhatFollows(*made.value,
                    seed / count % 2 ? ZELMO::ConfigureAlgorithm1 : ZELMO::ConfigureAlgorithm2);
    Session session(static_cast<unsigned>(seed), body, *made.value);
    const std::string fault = session.Run(steps);
    EXPECT_EQ(fault, "") << "seed " << seed << ", " << solid.name;
    edits += session.Edits();
    changes += session.Changes();
    made.value->Destroy();
    ZELMO::StaticData::Reset();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d sessions of %d steps: %d edits, %d changed the model; %.1f steps/s\n", sessions,
              steps, edits, changes, sessions * steps / seconds);
  // The solids and steps must give edits that do change the model.
  EXPECT_GT(changes, 0);
}

}  // namespace
