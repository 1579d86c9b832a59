#pragma once

// Stopwatches on a steady clock. They are cheap enough for the solver's hot paths.

#include <string>
#include <utility>

namespace ZELMOUNIT017 {

// Runs from its construction.
class Timer {
 public:
  static constexpr double kCountsPerSecond = 1e9;

  // The clock, counted from its first use in the process.
  static double GetCurrentCount();
  static double GetCurrentSeconds() { return GetCurrentCount() / kCountsPerSecond; }

  // The seconds that the process has spent inside the constraint solver, and apart from them the
  // seconds spent answering its callbacks, which run inside its calls.
  static double GetSolverTime();
  static double GetCallbackTime();

  double GetElapsedSeconds() const { return (GetCurrentCount() - start_) / kCountsPerSecond; }
  void AddElapsedToSolverTime() const;
  void AddElapsedToCallbackTime() const;

 private:
  double start_ = GetCurrentCount();
};

// A labelled stretch of work, which also knows how much of it the constraint solver took.
class NamedTimer {
 public:
  NamedTimer(int id, std::string name) : id_(id), name_(std::move(name)) {}

  int GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  double GetElapsedSeconds() const { return timer_.GetElapsedSeconds(); }
  double GetElapsedSolverSeconds() const { return Timer::GetSolverTime() - solverTimeAtStart_; }

 private:
  int id_;
  std::string name_;
  Timer timer_;
  double solverTimeAtStart_ = Timer::GetSolverTime();
};

// Sums the intervals between Start and Stop.
class AccumulatedTimer {
 public:
  // The process's time spent finding the counterparts of features that span several bodies.
  static AccumulatedTimer& SiblingFeatures();

  void Start();
  void Stop();
  // Zeroes the total. A running interval goes on.
  void Reset() { total_ = 0.0; }

  bool IsRunning() const { return running_; }
  double GetTotalSeconds() const { return total_; }

 private:
  double total_ = 0.0;
  bool running_ = false;
  Timer interval_;
};

void SleepSeconds(int seconds);

}  // namespace ZELMOUNIT017
