// How configuring a drag grows with the size of the model, under each configure algorithm, and with
// the size of one class under the second. A ribbed plate has N coplanar rib tops, which are found
// as one class of identical planes; dragging one top must bring the rest along. Configuring with
// ten times the faces, or ten times the members of the class, may cost at most fifteen times as
// much, so every step from finding to the rules must stay near linear in the size of the class.
// The plates start at the origin and grow along +x, a tenth of a unit a rib (ribbed_plate.h): the
// largest, of 20,000 faces, reaches x = 499.95, just inside the kernel's model space.
// Only the configure is timed: the selection, the operation and the rollback that follows each are
// not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api_calls.h"
#include "benchmark_main.h"
#include "ribbed_plate.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace ZELMO;

constexpr int kSmallModel = 1000;  // Faces.
constexpr int kLargeModel = 10000;
constexpr int kSmallClass = 500;  // Rib tops.
constexpr int kLargeClass = 5000;
constexpr double kCostBound = 15;
constexpr int kSmallClassModel = kSmallClass * kFacesPerRib;
constexpr int kLargeClassModel = kLargeClass * kFacesPerRib;

void ConfigureDragOfOneRibTop(benchmark::State& state) {
  const auto algorithm = static_cast<ConfigureAlgorithm>(state.range(0));
  const int ribs = static_cast<int>(state.range(1)) / kFacesPerRib;
  const KernelSession kernel;
  OpenInteraction interaction;
  Interface& api = interaction.api;
  const SLB_tag plate = MakeRibbedPlate(ribs);
  const Position at = MiddleRibTop(ribs);
  const int reference = Ok(api.CreateReference(FaceAt(plate, {at.x, at.y, at.z}), 0));
  UseCoplanarFinding(api, algorithm);
  const int mark = Ok(api.CreateMark());
  const auto setDrag = [&] {
    Ok(api.AddSelectedReference(reference));
    Ok(api.OperationSetDragLinear(at, {0, 0, 1}, at));
  };
  const auto configured = [&] {
    const Result<bool> configured = api.OperationConfigure();
    return configured.code == ResultTypeOk && configured.value;
  };
  const auto clear = [&] {
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  };
  // A configure that missed the class would be quick and prove nothing.
  setDrag();
  if (!configured()) return state.SkipWithError("The configure failed.");
  if (LargestFoundClass(api) != static_cast<size_t>(ribs)) {
    return state.SkipWithError("The rib tops were not found as one class.");
  }
  clear();
  for (auto _ : state) {
    setDrag();
    const auto start = std::chrono::steady_clock::now();
    const bool succeeded = configured();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!succeeded) return state.SkipWithError("The configure failed.");
    clear();
  }
  state.counters["algorithm"] = algorithm;
  state.counters["class"] = ribs;
  state.counters["faces"] = static_cast<double>(BodyFaces(plate).size());
}

BENCHMARK(ConfigureDragOfOneRibTop)
    ->ArgNames({"algorithm", "faces"})
    ->ArgsProduct({{ConfigureAlgorithm1, ConfigureAlgorithm2}, {kSmallModel, kLargeModel}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A configure of the large class takes about a second, so the default time would measure it once;
// every size of the class is timed for long enough to take the mean of several.
constexpr double kClassSecondsTimed = 5;

BENCHMARK(ConfigureDragOfOneRibTop)
    ->ArgNames({"algorithm", "faces"})
    ->Args({ConfigureAlgorithm2, kSmallClassModel})
    ->Args({ConfigureAlgorithm2, kLargeClassModel})
    ->MinTime(kClassSecondsTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then for each algorithm the cost of the large model over the small one
// against the bound.
class RatioReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckedReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const auto algorithm = run.counters.find("algorithm");
      const auto ribs = run.counters.find("class");
      if (algorithm == run.counters.end() || ribs == run.counters.end()) continue;
      const int faces = static_cast<int>(ribs->second.value) * kFacesPerRib;
      secondsBySize_[{static_cast<int>(algorithm->second.value), faces}] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const int algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
      PrintRatio(algorithm, kSmallModel, kLargeModel, " faces");
    }
    PrintRatio(ConfigureAlgorithm2, kSmallClassModel, kLargeClassModel, " faces in one class",
               kFacesPerRib);
  }

 private:
  // The sizes are the nominal numbers of faces; each is told as that number over the divisor.
  void PrintRatio(int algorithm, int smallFaces, int largeFaces, const char* what,
                  int divisor = 1) {
    const auto small = secondsBySize_.find({algorithm, smallFaces});
    const auto large = secondsBySize_.find({algorithm, largeFaces});
    std::ostream& out = GetOutputStream();
    out << "Algorithm " << algorithm << ": ";
    if (small == secondsBySize_.end() || large == secondsBySize_.end()) {
      out << "no ratio of" << what << ", a size did not configure.\n";
      return;
    }
    const double ratio = large->second / small->second;
    out << "configuring with " << largeFaces / divisor << what << " costs " << ratio
        << " times as much as with " << smallFaces / divisor << "; the bound is " << kCostBound
        << ".\n";
  }

  // Seconds by algorithm and the model's nominal number of faces.
  std::map<std::pair<int, int>, double> secondsBySize_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarks(argc, argv, reporter);
}
