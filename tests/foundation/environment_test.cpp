/*
 * Checks the choice of the solver version, the paths and descriptions taken from the process and
 * the machine, and the timers. Most of it depends on state of the whole process, so the
 * environment variables are set through scratch objects and the override runs in a death test.
 */
#include "foundation/environment.h"

#include <gmock/gmock.h>

#include <thread>

#include "foundation/timer.h"
#include "support/scratch.h"

namespace ZELMOUNIT017 {
namespace {

TEST(Environment, OlderInterfacesGetOlderSolvers) {
  // The cases sit on both sides of a limit where they can: interface 1700 gets another solver than
  // 1699, and 300 another than 299.
  const std::pair<int, int> cases[] = {{1700, 530002}, {1699, 510301}, {500, 411001}, {300, 400301},
                                       {299, 380603},  {201, 38003},   {1, 38001},    {0, 0}};
  for (const auto& [interface, solver] : cases)
    EXPECT_EQ(GetSolverVersion(interface, 1703), solver);
}

// In a process of its own, because the variable is read only once.
TEST(EnvironmentDeathTest, TheSolverVersionIsOverriddenForTheCurrentInterfaceOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScratchVariable variable("ZELMO_DEBUG_PEXOL_VERSION", "490101");
  EXPECT_EXIT(
      std::exit(GetSolverVersion(1703, 1703) == 490101 && GetSolverVersion(1702, 1703) == 530002),
      testing::ExitedWithCode(1), "");
}

TEST(Environment, TheEnginesTemporaryFolderGoesBeforeTheSystems) {
  ScratchVariable own("ZELMO_TEMP", "own"), system("TMP", "system");
  EXPECT_EQ(GetTempFilePath("f"), "own/f");
  // A null value takes the variable away, so the next choice comes into force.
  own.Set(nullptr);
  EXPECT_EQ(GetTempFilePath("f"), "system/f");
  system.Set(nullptr);
  EXPECT_EQ(GetTempFilePath("f"), "f");
}

TEST(Environment, DescribesTheProcessAndTheMachine) {
  EXPECT_EQ(GetExecutableName(), "foundation_tests");
  EXPECT_EQ(GetFullPath("a/../b"), std::filesystem::current_path() / "b");
  EXPECT_THAT(GetDateString(), testing::MatchesRegex("..-...-.. ..:..:.. [-+]...."));
  CpuInfo cpu;
  ASSERT_TRUE(GetCpuInfo(cpu));
  EXPECT_GE(cpu.count, 1);
}

TEST(Timers, SumTheirIntervalsInSeconds) {
  const NamedTimer whole(1, "whole");
  AccumulatedTimer sum;
  for (int i = 0; i < 2; ++i) {
    // This timer starts before the sum and is read after it stops, so solver time cannot be less
    // than the sum. Two sleeps of 2 ms give at least 0.004 s.
    const Timer solverCall;
    sum.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    sum.Stop();
    solverCall.AddElapsedToSolverTime();
  }
  EXPECT_GE(sum.GetTotalSeconds(), 0.004);
  EXPECT_GE(whole.GetElapsedSolverSeconds(), sum.GetTotalSeconds());
  EXPECT_GE(whole.GetElapsedSeconds(), whole.GetElapsedSolverSeconds());
}

}  // namespace
}  // namespace ZELMOUNIT017
