// How finding the holes of a plate, and then their pattern, grows with the number of holes. The
// plate holds a grid of alike through holes, one in each square cell; every hole must be found and
// the whole grid must come back as one pattern. Each hole should cost one identification and one
// record, and the pattern search a pass over a bounded neighbourhood of each hole, with the
// logarithm of the ordered sets and maps on top: ten times the holes may cost at most twenty times
// as much. The plates start at the origin and are 5 thick; the largest covers x and y from 0 to
// 500, the edge of the kernel's model space.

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

constexpr int kSmallColumns = 25;
constexpr int kSmallRows = 10;
constexpr int kLargeColumns = 50;
constexpr int kLargeRows = 50;
constexpr double kCostBound = 20;

// True when the holes came back as one grid of every cell.
bool FindHolesAndTheirPattern(Interface& api, int plate, int options, int holes) {
  Array<HoleFeatureData> found;
  if (Ok(api.FindGeometricHoleFeatures(options, {plate}, found)) != holes) return false;
  Array<FeatureData> features;
  for (const HoleFeatureData& hole : found) features.Add(hole);
  Array<PatternData> patterns;
  if (Ok(api.FindGeometricFeaturePatterns(0, features, patterns)) != 1) return false;
  return patterns[0].GetXCount() * patterns[0].GetYCount() == holes;
}

void FindHolesThenTheirPattern(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  const KernelSession kernel;
  if (const LoadResult loaded = LoadUnit(); loaded.code) throw std::runtime_error(loaded.message);
  Interface& api = *Ok(CreateInteraction());
  const SLB_tag plate = MakePlateWithHoles(columns, rows);
  const int options = Ok(api.CreateFindGeometricHoleFeaturesOptions());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool whole = FindHolesAndTheirPattern(api, plate, options, columns * rows);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A find that missed holes or broke the grid would be quick and prove nothing.
    if (!whole) {
      api.Destroy();
      return state.SkipWithError("The holes did not come back as one whole grid.");
    }
  }
  state.counters["holes"] = columns * rows;
  api.Destroy();
  StaticData::Reset();
}

BENCHMARK(FindHolesThenTheirPattern)
    ->ArgNames({"columns", "rows"})
    ->Args({kSmallColumns, kSmallRows})
    ->Args({kLargeColumns, kLargeRows})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then the cost of the large plate over the small one against the bound.
class RatioReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckedReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto holes = run.counters.find("holes");
      if (run.error_occurred || run.iterations == 0 || holes == run.counters.end()) continue;
      secondsByHoles_[static_cast<int>(holes->second.value)] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto small = secondsByHoles_.find(kSmallColumns * kSmallRows);
    const auto large = secondsByHoles_.find(kLargeColumns * kLargeRows);
    std::ostream& out = GetOutputStream();
    if (small == secondsByHoles_.end() || large == secondsByHoles_.end()) {
      out << "No ratio: a plate's holes did not come back whole.\n";
      return;
    }
    out << "Finding " << large->first << " holes and their pattern costs "
        << large->second / small->second << " times as much as " << small->first
        << "; the bound is " << kCostBound << ".\n";
  }

 private:
  std::map<int, double> secondsByHoles_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarks(argc, argv, reporter);
}
