// The second opinion of a changing body, as the real-part runs ask it after each edit and its
// undo: a plate of pockets, N by N (the argument), one of whose pockets is made deeper while a side
// is pushed out, and then put back. The top, which has a hole for each pocket, changes with the
// side; the deepened pocket's walls change too, but not their edges on the top.
//
// CPU time on a shared machine of 15 cores (load 15 to 18):
//
//   plate                    before    after
//   3 by 3 pockets           105 ms    5.9 ms
//   12 by 12 pockets         961 ms    11.8 ms
//
// "Before" left the unchanged hole out of the top that went to be checked, so the walls' edges on
// it were judged to bound one face only, the opinion of the changes failed, and the whole body was
// exported and judged again.

#include <benchmark/benchmark.h>

#include "benchmark_main.h"
#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "support/solids.h"

namespace {

using namespace corvane;

// Moves the face with its edges and vertices, and leaves its neighbours as they are.
void Shove(Tag face, const Vec3& displacement) {
  Editor editor;
  Tags moved = EdgesOf(face);
  std::ranges::copy(VerticesOf(face), std::back_inserter(moved));
  moved.push_back(face);
  for (Tag topology : moved) {
    editor.TransformGeometry(GeometryOf(topology), Transform::Translation(displacement));
  }
  editor.Commit();
}

void EditAndUndo(benchmark::State& state) {
  const KernelSession session;
  const int pockets = static_cast<int>(state.range(0));
  const Tag plate = MakePlateWithPockets(pockets, pockets);
  const double side = kPlateCell * pockets;
  const Tag floor = FaceAt(plate, {kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor});
  const Tag end = FaceAt(plate, {side, 1, 1});
  OpinionOfChanges opinion(plate);
  if (!opinion.Ask().valid) state.SkipWithError("the plate is not valid");
  // Each edit goes a little farther than the last, so that the opinion has not seen it before.
  double farther = 0;
  for (auto _ : state) {
    farther += 1e-3;
    {
      const Editor undone;
      Shove(floor, {0, 0, -0.5 - farther});
      Shove(end, {1 + farther, 0, 0});
      if (!opinion.Ask().valid) state.SkipWithError("the edited plate is not valid");
    }
    if (!opinion.Ask().valid) state.SkipWithError("the plate put back is not valid");
  }
}
BENCHMARK(EditAndUndo)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

ZELMO_BENCHMARK_MAIN()
