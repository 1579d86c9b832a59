// The engine's speed in one table, measured in one run through the API:
//   - a drag step of the side face, and of the top face, of a plate with 1,024 holes, beside Open
//     CASCADE making the same edit (prism, fuse, unify): each should be 100 times faster;
//   - a drag step of one pocket floor on plates of about 10,000 and 100 faces: at most 3 times the
//     cost;
//   - configuring the drag of one rib top, with coplanar faces found, under each algorithm, on
//     ribbed plates of 10,000 and 1,000 faces: at most 15 times the cost;
//   - the heap in use after 2,000 drag steps and after 200: within 10%.
//
// Every plate starts at the origin, inside the kernel's model space: the one with holes covers x
// and y from 0 to 320, the largest with pockets 500 by 400, and the largest ribbed one, of 10,000
// faces, 249.95 by 0.4 (ribbed_plate.h).
//
// A drag step is one step of a started drag and the update that solves it and changes the solid,
// every check included; the configure and the start are not timed. The steps go back and forth
// between two values, so that none repeats the last. A time is the median of its repeats, since
// the machine may be shared; the load average is printed beside the table. The program exits 1
// when an edit fails, or does not do what it was asked, and 0 otherwise, whether or not every
// figure reaches its target.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api_calls.h"
#include "peer_drag.h"
#include "ribbed_plate.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace ZELMO;

constexpr int kHoleColumns = 32;  // 1,024 holes.
constexpr double kHolePlateSide = kHoleColumns * kPlateCell;
constexpr int kSmallPockets[] = {5, 4};    // 106 faces.
constexpr int kLargePockets[] = {50, 40};  // 10,006 faces.
constexpr int kSmallRibbedModel = 1000;    // Faces.
constexpr int kLargeRibbedModel = 10000;
constexpr int kFewSteps = 200;
constexpr int kManySteps = 2000;

constexpr int kStepsTimed = 15;
constexpr int kPeerRepeats = 3;
constexpr int kConfiguresTimed = 5;

constexpr double kFasterThanPeer = 100;
constexpr double kPocketCostBound = 3;
constexpr double kConfigureCostBound = 15;
constexpr double kMemoryGrowthBound = 0.10;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the allocator has handed out and not had back, in bytes.
double HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

std::string LoadAverage() {
  std::ifstream loads("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  loads >> one >> five >> fifteen;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f", one, five, fifteen);
  return text;
}

// A kernel session and an interaction for one model, ended however the measuring ends.
class Session {
 public:
  Session() : api(Open()) {}
  ~Session() {
    api.Destroy();
    StaticData::Reset();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  static Interface& Open() {
    if (const LoadResult loaded = LoadUnit(); loaded.code) throw std::runtime_error(loaded.message);
    return *Ok(CreateInteraction());
  }

  // First, so that the kernel outlives the interaction.
  const KernelSession kernel_;

 public:
  Interface& api;
};

struct Drag {
  SLB_vector_s at;  // Inside the face.
  SLB_vector_s by;  // The longer of the two steps.
};

// A started linear drag of the face at the point, which steps to a half or the whole of its
// vector in turn.
class StartedDrag {
 public:
  StartedDrag(Interface& api, SLB_tag body, const Drag& drag)
      : api_(api), body_(body), drag_(drag), face_(FaceAt(body, drag.at)) {
    const double length =
        std::sqrt(drag.by.x * drag.by.x + drag.by.y * drag.by.y + drag.by.z * drag.by.z);
    const Position start{drag.at.x, drag.at.y, drag.at.z};
    Ok(api.AddSelectedReference(Ok(api.CreateReference(face_, 0))));
    Ok(api.OperationSetDragLinear(
        start, {drag.by.x / length, drag.by.y / length, drag.by.z / length}, start));
    if (!Ok(api.OperationConfigure())) throw std::runtime_error("The drag was not configured.");
    Ok(api.OperationStart());
  }
  ~StartedDrag() {
    api_.OperationAbort();
    api_.OperationClear();
  }
  StartedDrag(const StartedDrag&) = delete;
  StartedDrag& operator=(const StartedDrag&) = delete;

  // One step and its update; throws unless the update changed the model.
  void Step() {
    const double share = ++steps_ % 2 ? 0.5 : 1.0;
    const SLB_vector_s to{drag_.at.x + share * drag_.by.x, drag_.at.y + share * drag_.by.y,
                          drag_.at.z + share * drag_.by.z};
    Ok(api_.OperationStepDragLinear({to.x, to.y, to.z}));
    if (Ok(api_.OperationUpdate()) != UpdateStatusUpdated) {
      throw std::runtime_error("A drag step was not solved.");
    }
    lastTo_ = to;
  }

  // The median seconds of a step; throws unless the dragged face ends where the last step sent it.
  double TimeSteps(int count) {
    std::vector<double> seconds;
    for (int i = 0; i < count; ++i) seconds.push_back(SecondsOf([&] { Step(); }));
    if (FaceAt(body_, lastTo_) != face_) throw std::runtime_error("The face did not move.");
    return Median(seconds);
  }

  int StepsTaken() const { return steps_; }

 private:
  Interface& api_;
  SLB_tag body_;
  Drag drag_;
  SLB_tag face_;
  int steps_ = 0;
  SLB_vector_s lastTo_{};
};

struct Row {
  std::string work;
  std::string measured;
  double ratio;
  std::string target;
  bool reached;
};

// Three figures, in milliseconds below a second and in seconds above.
std::string Duration(double seconds) {
  char text[32];
  if (seconds >= 1) {
    std::snprintf(text, sizeof text, "%.3g s", seconds);
  } else {
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  }
  return text;
}

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f MB", bytes / 1e6);
  return text;
}

// ---- The rows ----

Row DragBesidePeer(const char* which, const Drag& drag) {
  double ours = 0;
  {
    Session session;
    const SLB_tag plate = MakePlateWithHoles(kHoleColumns, kHoleColumns);
    StartedDrag started(session.api, plate, drag);
    ours = started.TimeSteps(kStepsTimed);
  }
  const TopoDS_Shape plate = PeerPlateWithHoles(kHoleColumns, kHoleColumns);
  const TopoDS_Shape face = PeerFaceCentredAt(plate, drag.at);
  std::vector<double> peer;
  for (int i = 0; i < kPeerRepeats; ++i) {
    peer.push_back(SecondsOf([&] {
      if (PeerDrag(plate, face, drag.by).IsNull()) throw std::runtime_error("The peer failed.");
    }));
  }
  const double theirs = Median(peer);
  return {std::string("drag step, ") + which + " of a plate with 1,024 holes",
          Duration(ours) + " (peer " + Duration(theirs) + ")", theirs / ours, "peer/ours >= 100",
          theirs / ours >= kFasterThanPeer};
}

double PocketFloorStep(const int (&pockets)[2]) {
  Session session;
  const SLB_tag plate = MakePlateWithPockets(pockets[0], pockets[1]);
  const Drag down{{kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor}, {0, 0, -1}};
  StartedDrag started(session.api, plate, down);
  return started.TimeSteps(kStepsTimed);
}

Row PocketFloorRow() {
  const double small = PocketFloorStep(kSmallPockets);
  const double large = PocketFloorStep(kLargePockets);
  return {"drag step, one pocket floor, 10,006 against 106 faces",
          Duration(large) + " / " + Duration(small), large / small, "<= 3",
          large / small <= kPocketCostBound};
}

double ConfigureRibTop(ConfigureAlgorithm algorithm, int faces) {
  const int ribs = faces / kFacesPerRib;
  Session session;
  Interface& api = session.api;
  const SLB_tag plate = MakeRibbedPlate(ribs);
  const Position at = MiddleRibTop(ribs);
  const int reference = Ok(api.CreateReference(FaceAt(plate, {at.x, at.y, at.z}), 0));
  UseCoplanarFinding(api, algorithm);
  const int mark = Ok(api.CreateMark());
  std::vector<double> seconds;
  for (int i = 0; i < kConfiguresTimed; ++i) {
    Ok(api.AddSelectedReference(reference));
    Ok(api.OperationSetDragLinear(at, {0, 0, 1}, at));
    bool configured = false;
    seconds.push_back(SecondsOf([&] { configured = Ok(api.OperationConfigure()); }));
    // A configure that missed the class would be quick and prove nothing.
    if (!configured || LargestFoundClass(api) != static_cast<size_t>(ribs)) {
      throw std::runtime_error("The rib tops were not configured as one class.");
    }
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  }
  return Median(seconds);
}

Row ConfigureRow(ConfigureAlgorithm algorithm) {
  const double small = ConfigureRibTop(algorithm, kSmallRibbedModel);
  const double large = ConfigureRibTop(algorithm, kLargeRibbedModel);
  return {"configure, coplanar finding, algorithm " + std::to_string(algorithm) +
              ", 10,000 against 1,000 faces",
          Duration(large) + " / " + Duration(small), large / small, "<= 15",
          large / small <= kConfigureCostBound};
}

Row MemoryRow() {
  Session session;
  const SLB_tag plate = MakePlateWithPockets(kSmallPockets[0], kSmallPockets[1]);
  const Drag down{{kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor}, {0, 0, -1}};
  StartedDrag started(session.api, plate, down);
  while (started.StepsTaken() < kFewSteps) started.Step();
  const double few = HeapInUse();
  while (started.StepsTaken() < kManySteps) started.Step();
  const double many = HeapInUse();
  return {"heap in use, 2,000 against 200 drag steps", Megabytes(many) + " / " + Megabytes(few),
          many / few, "<= 1.10", many / few <= 1 + kMemoryGrowthBound};
}

void Print(const std::vector<Row>& rows) {
  std::printf("| work | measured | ratio | to reach | reached |\n|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    std::printf("| %s | %s | %#.4g | %s | %s |\n", row.work.c_str(), row.measured.c_str(),
                row.ratio, row.target.c_str(), row.reached ? "yes" : "no");
  }
}

}  // namespace

int main() {
  std::printf("Load average at the start: %s\n", LoadAverage().c_str());
  try {
    std::vector<Row> rows;
    rows.push_back(DragBesidePeer(
        "side face", {{kHolePlateSide, kHolePlateSide / 2, kPlateThickness / 2}, {1, 0, 0}}));
    rows.push_back(DragBesidePeer(
        "top face", {{kHolePlateSide / 2, kHolePlateSide / 2, kPlateThickness}, {0, 0, 1}}));
    rows.push_back(PocketFloorRow());
    for (ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
      rows.push_back(ConfigureRow(algorithm));
    }
    rows.push_back(MemoryRow());
    std::printf("Load average at the end: %s\n\n", LoadAverage().c_str());
    Print(rows);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}
