/*
 * Checks how a run over parts is judged. WhyUnread turns a count of solids and a refusal into a
 * fault text, which is empty for exactly one solid, and PartCount gathers such texts and counts
 * the empty ones as passes.
 */
#include "engine/snapshot_outcomes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SnapshotCountTest, APartNotReadAsOneSolidFailsAndSaysWhy) {
  const struct {
    std::size_t solids;
    const char* refusal;
    const char* fault;
  } cases[] = {
      {1, "", ""},
      {0, "fails the body check: faces clash at (0, 0, 0)",
       "not read: fails the body check: faces clash at (0, 0, 0)"},
      {0, "", "not read: no solid"},
      {2, "", "not read: 2 solids"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.solids);
    EXPECT_EQ(WhyUnread(c.solids, c.refusal), c.fault);
  }
}

TEST(SnapshotCountTest, ARunPassesOnlyWhenItHadPartsAndEachPassed) {
  const struct {
    std::vector<std::string> faults;
    const char* summary;
    bool passes;
  } cases[] = {
      {{"", ""}, "2 of 2 parts pass", true},
      {{"", WhyUnread(0, "it cannot be read")}, "1 of 2 parts pass", false},
      {{WhyUnread(2, ""), ""}, "1 of 2 parts pass", false},
      {{"", "wrong volume"}, "1 of 2 parts pass", false},
      {{}, "0 of 0 parts pass", false},
  };
  // A run with no parts must fail even though nothing in it went wrong, so 0 of 0 does not count
  // as a pass.
  for (const auto& c : cases) {
    PartCount count;
    for (const std::string& fault : c.faults) count.Add(fault);
    SCOPED_TRACE(c.summary);
    EXPECT_EQ(count.Summary(), c.summary);
    EXPECT_EQ(count.Passes(), c.passes);
  }
}

}  // namespace
