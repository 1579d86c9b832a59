// The volume of a gear whose flanks are put on fine bicubics of 130 by 8 patches, as some exporters
// write a free-form face: the kernel's own measure, first and asked again as a body's checks ask
// it, and Open CASCADE's as the second opinion takes it, to nine digits and to seven. The argument
// is how many of the 24 flanks are fitted. The gear, 12 teeth of module 1 mm, stands on the origin
// and reaches less than a centimetre from it.
//
// CPU time on a shared machine of 15 cores (load 18 to 21):
//
//   work                                   before    after
//   first measure, no flank fitted         185 ms    115 ms
//   first measure, one flank fitted        550 ms    174 ms
//   first measure, 24 flanks fitted        6085 ms   1637 ms
//   asked again, 24 flanks fitted          5389 ms   6.2 ms
//   Open CASCADE, 24 flanks fitted         952 ms    857 ms
//
// "Before" evaluates each point of a strip of the face's chart from nothing, measures a face again
// each time it is asked, and asks Open CASCADE for nine digits where seven do.

#include <benchmark/benchmark.h>

#include "benchmark_main.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/face_checks.h"
#include "corvane/geom/work.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace {

using namespace corvane;

SLB_tag FittedGear(int fitted) {
  const SLB_tag gear = MakeSpurGear({});
  int left = fitted;
  for (SLB_tag face : BodyFaces(gear)) {
    if (left == 0) break;
    if (SurfaceOf(face).Kind() != SurfaceKind::kSwept) continue;
    FitFace(face, 1e-9);
    --left;
  }
  return gear;
}

// On copies of the faces, which remember nothing measured.
void FirstVolume(benchmark::State& state) {
  const KernelSession session;
  const SLB_tag gear = FittedGear(static_cast<int>(state.range(0)));
  std::vector<TrimmedFace> faces;
  for (SLB_tag face : BodyFaces(gear)) faces.push_back(ShapeOfFace(face));
  const std::uint64_t start = SplineSurfacePointsEvaluated();
  for (auto _ : state) {
    std::vector<TrimmedFace> fresh;
    for (const TrimmedFace& face : faces) {
      fresh.emplace_back(face.GetSurface(), face.Sense(), face.Loops(), face.Id());
    }
    benchmark::DoNotOptimize(VolumeOf(fresh));
  }
  state.counters["spline points"] =
      static_cast<double>(SplineSurfacePointsEvaluated() - start) / state.iterations();
  state.counters["mm3"] = VolumeOfBody(gear) * 1e9;
}

void VolumeAgain(benchmark::State& state) {
  const KernelSession session;
  const SLB_tag gear = FittedGear(static_cast<int>(state.range(0)));
  VolumeOfBody(gear);
  for (auto _ : state) benchmark::DoNotOptimize(VolumeOfBody(gear));
}

void SecondOpinion(benchmark::State& state, double accuracy) {
  const KernelSession session;
  const SLB_tag gear = FittedGear(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(AskOpenCascade(gear, accuracy));
  state.counters["mm3"] = AskOpenCascade(gear, accuracy).volume * 1e9;
}

BENCHMARK(FirstVolume)->Arg(0)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(VolumeAgain)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SecondOpinion, nine digits, 1e-9)->Arg(0)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SecondOpinion, seven digits, 1e-7)
    ->Arg(0)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond);

}  // namespace

ZELMO_BENCHMARK_MAIN()
