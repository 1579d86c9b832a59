/*
 * Checks that an unknown partition number is given a new partition once and then keeps it, and
 * that an added pair is honoured.
 */
#include "zelmo/journal_replay.h"

#include "support/solids.h"

namespace ZELMO {
namespace {

using ReplayPartitions = KernelTest;

TEST_F(ReplayPartitions, EachUnknownPartitionGetsANewOneAndKeepsIt) {
  ReplayPartitionPairArray pairs;
  int first = 0, second = 0, again = 0;
  ASSERT_TRUE(pairs.GetPartitionToUse(700, first) && pairs.GetPartitionToUse(701, second));
  EXPECT_NE(first, second);
  ASSERT_TRUE(pairs.GetPartitionToUse(700, again));
  EXPECT_EQ(again, first);

  // Number 702 shares its partition with 701, so partitions may repeat among pairs.
  pairs.Add(702, second);
  ASSERT_TRUE(pairs.GetPartitionToUse(702, again));
  EXPECT_EQ(again, second);
}

}  // namespace
}  // namespace ZELMO
