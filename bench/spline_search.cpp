// Searches on a free-form surface, beside Open CASCADE's on the same surface: the nearest points of
// a grid of points, and the meeting with a cylinder that crosses it. The surface is a cubic wave of
// 16 by 16 control points, 10 across; each search starts from nothing, as an edit's first does.
// The surface covers x and y from 0 to 10 and stays within 1 of z = 0; the cylinder stands up
// through its middle.
//
// CPU time on a shared machine of 15 cores (load 16), two runs each:
//
//   work                       ours before   ours after   peer
//   400 nearest points         27.4-31.9 ms  5.8 ms       84-121 ms
//   meeting with a cylinder    77-105 ms     8.6-8.7 ms   17.0-17.4 ms
//
// "Before" is without the spline's chart and without the survey from the nearest foot.

#include <benchmark/benchmark.h>

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <cmath>

#include "benchmark_main.h"
#include "corvane/geom/intersect.h"

namespace {

using namespace corvane;

constexpr int kPoles = 16;
constexpr int kDegree = 3;
constexpr double kSide = 10;
constexpr int kGrid = 20;  // Points a side to project.

double WaveHeight(int i, int j) { return std::sin(0.9 * i) * std::cos(0.7 * j); }
Vec3 Pole(int i, int j) {
  return {kSide * i / (kPoles - 1), kSide * j / (kPoles - 1), WaveHeight(i, j)};
}

// Clamped, with evenly spaced inner knots.
std::vector<double> Knots() {
  std::vector<double> knots(kDegree + 1, 0.0);
  for (int k = 1; k < kPoles - kDegree; ++k) knots.push_back(k);
  knots.insert(knots.end(), kDegree + 1, kPoles - kDegree);
  return knots;
}

Surface Wave() {
  BSurface wave{{kDegree, Knots()}, {kDegree, Knots()}};
  for (int i = 0; i < kPoles; ++i) {
    for (int j = 0; j < kPoles; ++j) wave.points.push_back(Pole(i, j));
  }
  return wave;
}

Handle(Geom_BSplineSurface) PeerWave() {
  TColgp_Array2OfPnt poles(1, kPoles, 1, kPoles);
  for (int i = 0; i < kPoles; ++i) {
    for (int j = 0; j < kPoles; ++j) {
      const Vec3 p = Pole(i, j);
      poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
    }
  }
  const int spans = kPoles - kDegree;
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger multiplicities(1, spans + 1);
  for (int k = 0; k <= spans; ++k) {
    knots.SetValue(k + 1, k);
    multiplicities.SetValue(k + 1, k == 0 || k == spans ? kDegree + 1 : 1);
  }
  return new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, kDegree,
                                 kDegree);
}

std::vector<Vec3> PointsAbove() {
  std::vector<Vec3> points;
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      points.push_back({kSide * (i + 0.5) / kGrid, kSide * (j + 0.5) / kGrid, 0.8});
    }
  }
  return points;
}

// Upright, through the middle of the wave, so that it crosses every wave once or twice.
constexpr double kCylinderRadius = 3;
const Vec3 kCylinderCentre{kSide / 2, kSide / 2, 0};

void OursProject(benchmark::State& state) {
  const std::vector<Vec3> points = PointsAbove();
  for (auto _ : state) {
    const Surface wave = Wave();  // Nothing learnt from the last round.
    for (const Vec3& point : points) benchmark::DoNotOptimize(wave.Project(point));
  }
  state.counters["points"] = static_cast<double>(points.size());
}

void PeerProject(benchmark::State& state) {
  const std::vector<Vec3> points = PointsAbove();
  for (auto _ : state) {
    const Handle(Geom_BSplineSurface) wave = PeerWave();
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(wave, 0, kPoles - kDegree, 0, kPoles - kDegree);
    for (const Vec3& p : points) {
      projector.Perform(gp_Pnt(p.x, p.y, p.z));
      benchmark::DoNotOptimize(projector.NbPoints() > 0 ? projector.LowerDistance() : 0.0);
    }
  }
}

// The kernel keeps its latest answers, so that each round is given a slightly different cylinder.
void OursIntersect(benchmark::State& state) {
  size_t branches = 0;
  double radius = kCylinderRadius;
  for (auto _ : state) {
    const Surface wave = Wave();
    radius += 1e-9;
    const Surface cylinder = Cylinder{Frame::About(kCylinderCentre, kZAxis), radius};
    branches = Intersect(wave, cylinder, {}).branches.size();
  }
  state.counters["branches"] = static_cast<double>(branches);
}

void PeerIntersect(benchmark::State& state) {
  const Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(
      gp_Ax3(gp_Pnt(kCylinderCentre.x, kCylinderCentre.y, 0), gp::DZ()), kCylinderRadius);
  int branches = 0;
  for (auto _ : state) {
    GeomAPI_IntSS meeting(PeerWave(), cylinder, 1e-7);
    branches = meeting.IsDone() ? meeting.NbLines() : -1;
  }
  state.counters["branches"] = branches;
}

BENCHMARK(OursProject)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerProject)->Unit(benchmark::kMillisecond);
BENCHMARK(OursIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerIntersect)->Unit(benchmark::kMillisecond);

}  // namespace

ZELMO_BENCHMARK_MAIN()
