#include "bridge/rehearsal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace corvane::bridge {
namespace {

// The copy may wait for a lock that another thread of the host held at the fork. That uses no
// processor time, so the clock stops it too, after this many allowances.
constexpr int kClockAllowances = 10;

// The copy must leave no trace: no output, no core file, no call of the host's crash handlers.
void ArrangeQuietEnd(std::chrono::seconds allowance, int verdictFile) {
  for (int file : {STDOUT_FILENO, STDERR_FILENO}) {
    if (file != verdictFile) close(file);
  }
  sigset_t fatal;
  sigemptyset(&fatal);
  for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPROF, SIGALRM}) {
    signal(number, [](int) { _exit(EXIT_FAILURE); });
    sigaddset(&fatal, number);
  }
  sigprocmask(SIG_UNBLOCK, &fatal, nullptr);

  const itimerval processorTime{.it_value = {.tv_sec = allowance.count()}};
  setitimer(ITIMER_PROF, &processorTime, nullptr);
  alarm(kClockAllowances * allowance.count());
}

[[noreturn]] void Rehearse(const std::function<void()>& work, std::chrono::seconds allowance,
                           int verdictFile) {
  ArrangeQuietEnd(allowance, verdictFile);
  try {
    work();
  } catch (...) {
    // The caller will meet the same exception, and can handle it.
  }
  const char survived = 1;
  _exit(write(verdictFile, &survived, 1) == 1 ? EXIT_SUCCESS : EXIT_FAILURE);
}

template <typename Call>
auto Uninterrupted(Call&& call) {
  for (;;) {
    if (const auto result = call(); result != -1 || errno != EINTR) return result;
  }
}

}  // namespace

// The verdict comes through a pipe, since a host that reaps children would take the exit status.
bool SurvivesRehearsal(const std::function<void()>& work, std::chrono::seconds allowance) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return true;
  const auto [reading, writing] = ends;
  const pid_t copy = fork();
  if (copy == 0) Rehearse(work, allowance, writing);
  close(writing);

  char survived = copy < 0;
  if (copy > 0) {
    Uninterrupted([&, file = reading] { return read(file, &survived, 1); });
    Uninterrupted([&] { return waitpid(copy, nullptr, 0); });
  }
  close(reading);
  return survived;
}

}  // namespace corvane::bridge
