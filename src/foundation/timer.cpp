/*
 * Measures time in nanoseconds on a steady clock and adds it to process-wide totals, which are
 * plain variables without a lock, so only one thread at a time may add.
 */
#include "foundation/timer.h"

#include <chrono>
#include <thread>

namespace ZELMOUNIT017 {
namespace {

double solverTime = 0.0;
double callbackTime = 0.0;

}  // namespace

double Timer::GetCurrentCount() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point base = Clock::now();
  return std::chrono::duration<double, std::nano>(Clock::now() - base).count();
}

double Timer::GetSolverTime() { return solverTime; }

double Timer::GetCallbackTime() { return callbackTime; }

// The timer runs on, so adding at 2 seconds and again at 5 adds 7 in all.
void Timer::AddElapsedToSolverTime() const { solverTime += GetElapsedSeconds(); }

void Timer::AddElapsedToCallbackTime() const { callbackTime += GetElapsedSeconds(); }

AccumulatedTimer& AccumulatedTimer::SiblingFeatures() {
  static AccumulatedTimer timer;
  return timer;
}

void AccumulatedTimer::Start() {
  running_ = true;
  // A Start during a running interval discards the time since the previous Start.
  interval_ = Timer();
}

void AccumulatedTimer::Stop() {
  running_ = false;
  total_ += interval_.GetElapsedSeconds();
}

void SleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

}  // namespace ZELMOUNIT017
