// How finding the clones of a pocket grows with the number of its copies. A plate holds a square
// grid of alike pockets; the sample is one of them, and every other must be found. Each copy should
// cost one successful candidate test and one record, whatever the plate around it, with the
// logarithm of the ordered sets and maps on top: nine times the pockets may cost at most eighteen
// times as much. The plates start at the origin and are 5 thick; the largest covers x and y from 0
// to 300.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "api_calls.h"
#include "benchmark_main.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace ZELMO;

constexpr int kSmallGrid = 10;
constexpr int kLargeGrid = 30;
constexpr double kCostBound = 18;

// The floor and four walls of the pocket in the first cell.
std::vector<int> FirstPocket(SLB_tag plate) {
  constexpr double kMiddle = kPlateCell / 2;
  constexpr double kHalf = kPlatePocketSide / 2;
  constexpr double kWall = (kPlatePocketFloor + kPlateThickness) / 2;
  return {FaceAt(plate, {kMiddle, kMiddle, kPlatePocketFloor}),
          FaceAt(plate, {kMiddle, kMiddle - kHalf, kWall}),
          FaceAt(plate, {kMiddle + kHalf, kMiddle, kWall}),
          FaceAt(plate, {kMiddle, kMiddle + kHalf, kWall}),
          FaceAt(plate, {kMiddle - kHalf, kMiddle, kWall})};
}

void FindClonesOfOnePocket(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  const KernelSession kernel;
  if (const LoadResult loaded = LoadUnit(); loaded.code) throw std::runtime_error(loaded.message);
  Interface& api = *Ok(CreateInteraction());
  const SLB_tag plate = MakePlateWithPockets(grid, grid);
  const std::vector<int> sample = FirstPocket(plate);
  for (auto _ : state) {
    Array<CloneFeatureData> clones;
    const auto start = std::chrono::steady_clock::now();
    const int found = Ok(api.FindGeometricCloneFeatures(sample, {plate}, 0, clones));
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A find that missed copies would be quick and prove nothing.
    if (found != grid * grid) {
      api.Destroy();
      return state.SkipWithError("Not every pocket was found.");
    }
  }
  state.counters["pockets"] = grid * grid;
  api.Destroy();
  StaticData::Reset();
}

BENCHMARK(FindClonesOfOnePocket)
    ->ArgName("grid")
    ->Arg(kSmallGrid)
    ->Arg(kLargeGrid)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then the cost of the large grid over the small one against the bound.
class RatioReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckedReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto pockets = run.counters.find("pockets");
      if (run.error_occurred || run.iterations == 0 || pockets == run.counters.end()) continue;
      secondsByPockets_[static_cast<int>(pockets->second.value)] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto small = secondsByPockets_.find(kSmallGrid * kSmallGrid);
    const auto large = secondsByPockets_.find(kLargeGrid * kLargeGrid);
    std::ostream& out = GetOutputStream();
    if (small == secondsByPockets_.end() || large == secondsByPockets_.end()) {
      out << "No ratio: a grid was not found whole.\n";
      return;
    }
    out << "Finding " << large->first << " pockets costs " << large->second / small->second
        << " times as much as " << small->first << "; the bound is " << kCostBound << ".\n";
  }

 private:
  std::map<int, double> secondsByPockets_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarks(argc, argv, reporter);
}
