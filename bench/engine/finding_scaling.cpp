// How finding geometric relationships from a seed grows with the size of the part. A plate holds
// square pockets in rows and columns, five faces each; finding from one pocket's floor, with every
// kind of relationship looked for, builds the part's index and completes the seed. With ten times
// the faces that may cost at most fifteen times as much. A further seed in the same find, a wall
// of another pocket, costs what its own classes hold, which grow with the plate too, but only a
// small part of what the first seed costs: the index answers it, without a look at every face.
// The plates start at the origin and are 5 thick; the largest covers x from 0 to 500 and y from 0
// to 400, the edge of the kernel's model space.
//
// Only the find is timed; the plate and the interaction are made before. The further seed is timed
// alone, on the finder that the first seed has left with its index and classes, since the API's
// find always starts afresh and clears what it found.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "api_calls.h"
#include "benchmark_main.h"
#include "finding/relationship_finder.h"
#include "foundation/tag_manager.h"
#include "session/interaction.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace ZELMO;

// About 1,000 and 10,000 faces: 6 for the plate and 5 for each pocket.
constexpr int kSmallColumns = 20;
constexpr int kSmallRows = 10;
constexpr int kLargeColumns = 50;
constexpr int kLargeRows = 40;
constexpr double kCostBound = 15;
constexpr const char* kFirstSeed = "FindFromOneSeed";

// The finder by classes, looking for every kind at every geometry it can.
void FindEverything(Interface& api) {
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  GeometricFindData levels;
  Ok(api.GetGeometricFindData(levels));
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto type = static_cast<GeometricFindRelationshipType>(t);
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      if (levels.GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
        levels.SetFindLevel(type, geometry, GeometricFindLevelAll);
      }
    }
  }
  Ok(api.SetGeometricFindData(levels));
  Ok(api.SetFindVirtualGeoms(false, nullptr));
  Ok(api.SetFindCreateRelations(false));
}

// The floor of the pocket in the cell, whose middle lies at the cell's centre.
int PocketFloor(int plate, int column, int row) {
  return FaceAt(plate, {(column + 0.5) * kPlateCell, (row + 0.5) * kPlateCell, kPlatePocketFloor});
}

// The wall at the low x of the pocket in the cell.
int PocketWall(int plate, int column, int row) {
  const double x = (column + 0.5) * kPlateCell - kPlatePocketSide / 2;
  return FaceAt(plate, {x, (row + 0.5) * kPlateCell, (kPlatePocketFloor + kPlateThickness) / 2});
}

double SecondsOfFind(Interface& api, const std::vector<int>& seeds) {
  Array<Array<int>> first;
  for (const int seed : seeds) first.Add(Array<int>{0, seed});
  const auto start = std::chrono::steady_clock::now();
  Ok(api.FindGeometricRelations(first, {}));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::pair<int, int> PlateOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// Index and one seed.
void FindFromOneSeed(benchmark::State& state) {
  const auto [columns, rows] = PlateOf(state);
  const KernelSession kernel;
  OpenInteraction interaction;
  const int plate = MakePlateWithPockets(columns, rows);
  FindEverything(interaction.api);
  const int seed = PocketFloor(plate, columns / 2, rows / 2);
  for (auto _ : state) state.SetIterationTime(SecondsOfFind(interaction.api, {seed}));
  state.counters["faces"] = static_cast<double>(BodyFaces(plate).size());
}

// The seconds that a further seed, in other classes than the first, takes in the same find: the
// first seed is completed untimed, and what both found is cleared afterwards, as the API's find
// would, outside the time.
double SecondsOfFurtherSeed(Interface& api, int seed, int further) {
  ZELMOUNIT017::Interaction* engine =
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
  if (!engine) throw std::runtime_error("The interaction is not the engine's.");
  ZELMOUNIT017::RelationshipFinder& finder = engine->GetRelationshipFinder();
  finder.Initialise(engine->GetGeometricFindOptions());
  const auto find = [&](int entity) {
    ZELMOUNIT017::ResultType result = ZELMOUNIT017::ResultTypeOk;
    finder.FindGeometricRelationships(std::vector{ZELMOUNIT017::RefDefPair{entity, nullptr}},
                                      nullptr, false, false, result);
    if (result) throw std::runtime_error("The find failed: " + std::to_string(result));
  };
  find(seed);
  const auto start = std::chrono::steady_clock::now();
  find(further);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  finder.ClearFoundRelationships();
  return seconds;
}

// A further seed in the same find, on its own.
void FindFromAFurtherSeed(benchmark::State& state) {
  const auto [columns, rows] = PlateOf(state);
  const KernelSession kernel;
  OpenInteraction interaction;
  const int plate = MakePlateWithPockets(columns, rows);
  FindEverything(interaction.api);
  const int seed = PocketFloor(plate, columns / 2, rows / 2);
  const int further = PocketWall(plate, columns / 3, rows / 3);
  for (auto _ : state) {
    state.SetIterationTime(SecondsOfFurtherSeed(interaction.api, seed, further));
  }
  state.counters["faces"] = static_cast<double>(BodyFaces(plate).size());
}

// A fixed number of runs: the plates take longer to make than to search. The small plate's find is
// short enough that a few runs would leave its time to chance, so it runs as long as the large one.
constexpr int kLargeRuns = 3;
constexpr int kSmallRuns = 30;

BENCHMARK(FindFromOneSeed)
    ->Args({kSmallColumns, kSmallRows})
    ->Iterations(kSmallRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FindFromOneSeed)
    ->Args({kLargeColumns, kLargeRows})
    ->Iterations(kLargeRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FindFromAFurtherSeed)
    ->Args({kSmallColumns, kSmallRows})
    ->Iterations(kSmallRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FindFromAFurtherSeed)
    ->Args({kLargeColumns, kLargeRows})
    ->Iterations(kLargeRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then for each benchmark the cost on the large plate over the small.
class RatioReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckedReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const auto faces = run.counters.find("faces");
      if (faces == run.counters.end()) continue;
      seconds_[run.run_name.function_name][faces->second.value] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const auto& [name, bySize] : seconds_) {
      if (bySize.size() != 2) {
        out << name << ": no ratio, a plate did not run.\n";
        continue;
      }
      const auto& [smallFaces, small] = *bySize.begin();
      const auto& [largeFaces, large] = *bySize.rbegin();
      out << name << " on " << largeFaces << " faces costs " << large / small
          << " times as much as on " << smallFaces;
      if (name == kFirstSeed) {
        out << "; the bound is " << kCostBound << ".\n";
        continue;
      }
      out << ".\n";
      const auto first = seconds_.find(kFirstSeed);
      if (first == seconds_.end() || first->second.size() != 2) continue;
      for (const auto& [faces, seconds] : bySize) {
        out << name << " on " << faces << " faces costs " << seconds / first->second.at(faces)
            << " of the first seed.\n";
      }
    }
  }

 private:
  std::map<std::string, std::map<double, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarks(argc, argv, reporter);
}
