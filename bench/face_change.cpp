// Moving one face of a plate with 1,024 holes, beside Open CASCADE making the same solid; moving
// one pocket floor on plates of about 100 and 10,000 faces; and moving one side of a prism on a
// polygon of 100 and of 1,000 sides. Our times include every check.
// Each edit is rolled back outside the timing, so none starts with more remembered than a drag step
// does. The plates start at the origin and are 5 thick: the one with holes covers x and y from 0 to
// 320, the largest with pockets 500 by 400, inside the kernel's model space.

#include "gyx/face_change.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "benchmark_main.h"
#include "corvane/model.h"
#include "corvane/partition.h"
#include "corvane/transform.h"
#include "peer_drag.h"
#include "support/solids.h"

namespace {

constexpr int kCells = 32;
constexpr double kSide = kCells * kPlateCell;

struct Move {
  SLB_vector_s point;  // On the face.
  SLB_vector_s by;
};

constexpr Move kSideMove{{kSide, kSide / 2, kPlateThickness / 2}, {1, 0, 0}};
constexpr Move kTopMove{{kSide / 2, kSide / 2, kPlateThickness}, {0, 0, 1}};
constexpr Move kFloorMove{{kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor}, {0, 0, -1}};

void TimeMove(benchmark::State& state, SLB_tag body, const Move& move) {
  const SLB_tag face = FaceAt(body, move.point);
  SLB_tag transform = SLB_null_tag, mark = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create_translation(move.by, &transform));
  MustSucceed(SLB_PARTITION_make_pmark(corvane::PartitionOf(body), &mark));
  const GYX_FACE_change_s change{GYX_FACE_change_transf_s{{transform}}};
  const int index = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    MustSucceed(GYX_FACE_change({&face, 1}, {&index, 1}, {&change, 1}, 1e-6, {}, nullptr));
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    MustSucceed(SLB_PMARK_goto_2(mark));
  }
  state.counters["faces"] = corvane::CountMembers(body, SLB_CLASS_face);
}

void Ours(benchmark::State& state, const Move& move) {
  const KernelSession session;
  TimeMove(state, MakePlateWithHoles(kCells, kCells), move);
}

void PocketFloor(benchmark::State& state) {
  const KernelSession session;
  TimeMove(state, MakePlateWithPockets(state.range(0), state.range(1)), kFloorMove);
}

// A prism 5 thick on a polygon of many sides about the origin, of radius 100, one of whose sides is
// moved out by a tenth. The loops of the top and the bottom each hold every side's edge, and each
// step of the follow looks for a vertex of a loop that passes over an edge of it. Looking at every
// vertex against every edge, the move took 2.8 ms with 100 sides and 278 ms with 1,000; looking
// at a vertex that stays only against the edges that move, 1.2 ms and 6.9 ms (real time, load 20
// on 15 cores).
void ManySidedPrism(benchmark::State& state) {
  const KernelSession session;
  const int sides = static_cast<int>(state.range(0));
  constexpr double kRadius = 100;
  Corners outline;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    outline.push_back({kRadius * std::cos(angle), kRadius * std::sin(angle)});
  }
  const double middle = std::numbers::pi / sides, across = kRadius * std::cos(middle);
  const Move side{{across * std::cos(middle), across * std::sin(middle), kPlateThickness / 2},
                  {0.1 * std::cos(middle), 0.1 * std::sin(middle), 0}};
  TimeMove(state, MakePrism(outline, kPlateThickness), side);
}

// ---- The peer: sweep the face, fuse the prism to the plate, and unify the pieces ----

void OpenCascade(benchmark::State& state, const Move& move) {
  const TopoDS_Shape plate = PeerPlateWithHoles(kCells, kCells);
  const TopoDS_Shape face = PeerFaceCentredAt(plate, move.point);
  for (auto _ : state) benchmark::DoNotOptimize(PeerDrag(plate, face, move.by));
}

BENCHMARK_CAPTURE(Ours, side, kSideMove)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCascade, side, kSideMove)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, top, kTopMove)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCascade, top, kTopMove)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PocketFloor)
    ->Args({5, 4})
    ->Args({50, 40})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ManySidedPrism)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

ZELMO_BENCHMARK_MAIN()
