// How a benchmark program ends. The library's own main answers 0 even when a run stopped with an
// error, so a benchmark whose edit failed, or whose result was wrong, would pass unseen. These end
// with 1 then, and when nothing was measured, and with 0 otherwise, whatever the figures.

#pragma once

#include <benchmark/benchmark.h>

#include <vector>

// Reports at the console, as the library's main does, and remembers whether a run stopped with an
// error. A reporter that adds to the table derives from this one.
class CheckedReporter : public benchmark::ConsoleReporter {
 public:
  CheckedReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failed_ = failed_ || run.error_occurred;
    ConsoleReporter::ReportRuns(runs);
  }

  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

// Runs the benchmarks that the command line chooses, through the reporter, and answers the exit
// status: 2 for an argument the library does not know, 1 when a run failed or none ran.
inline int RunBenchmarks(int argc, char** argv, CheckedReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() || ran == 0 ? 1 : 0;
}

// The main of a program that needs nothing but the checked console.
#define ZELMO_BENCHMARK_MAIN()                  \
  int main(int argc, char** argv) {             \
    CheckedReporter reporter;                   \
    return RunBenchmarks(argc, argv, reporter); \
  }
