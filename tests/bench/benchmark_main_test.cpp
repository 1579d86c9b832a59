/*
 * Calls RunBenchmarks inside the test's own process with made-up command lines and compares the
 * status it returns: 0 when the chosen benchmarks ran through, 1 when one stopped with an error or
 * the filter matched none, 2 for an unknown flag.
 */
#include "benchmark_main.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

void Measures(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}

void FindsItsResultWrong(benchmark::State& state) {
  for (auto _ : state) return state.SkipWithError("the result was wrong");
}

// The exit status of a benchmark program with these arguments, over the two benchmarks above.
int ExitStatusWith(std::vector<std::string> arguments) {
  benchmark::RegisterBenchmark("Measures", Measures);
  benchmark::RegisterBenchmark("FindsItsResultWrong", FindsItsResultWrong);
  // Goes in before argv is built, since argv points into these strings and a later insert could
  // move them.
  arguments.insert(arguments.begin(), {"bench", "--benchmark_min_time=0.001"});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  std::ostringstream output;
  CheckedReporter reporter;
  reporter.SetOutputStream(&output);
  reporter.SetErrorStream(&output);
  const int status = RunBenchmarks(static_cast<int>(argv.size()), argv.data(), reporter);
  // The registry is shared by the whole process, so without this the next call would register both
  // benchmarks a second time.
  benchmark::ClearRegisteredBenchmarks();
  return status;
}

TEST(BenchmarkMainTest, FailsOnARunThatStoppedWithAnErrorOrOnNoRunButNeverOnAFigure) {
  const struct {
    const char* filter;
    int status;
  } cases[] = {
      {"Measures", 0},
      {"FindsItsResultWrong", 1},
      {".", 1},
      {"NoBenchmarkOfThisName", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ExitStatusWith({std::string("--benchmark_filter=") + c.filter}), c.status);
  }
  EXPECT_EQ(ExitStatusWith({"--no_such_flag"}), 2);
}

}  // namespace
