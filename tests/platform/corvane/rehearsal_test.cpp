/*
 * Checks that a rehearsal leaves the caller's variables alone, and that an exception counts as
 * survival while a crash or an endless loop does not.
 */
#include "bridge/rehearsal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace corvane::bridge {
namespace {

TEST(Rehearsal, KeepsNothingAndFailsOnlyWorkThatCrashesOrNeverEnds) {
  const std::chrono::seconds allowance(1);
  volatile bool done = false;
  EXPECT_TRUE(SurvivesRehearsal([&] { done = true; }, allowance));
  EXPECT_FALSE(done);
  EXPECT_TRUE(SurvivesRehearsal([] { throw std::runtime_error("refused"); }, allowance));
  EXPECT_FALSE(SurvivesRehearsal([] { std::raise(SIGSEGV); }, allowance));
  // Spins only because `done` is still false after the first rehearsal.
  const auto spin = [&] {
    while (!done) continue;
  };
  EXPECT_FALSE(SurvivesRehearsal(spin, allowance));
}

}  // namespace
}  // namespace corvane::bridge
