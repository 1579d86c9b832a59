// Offset chains gather connected pairs at one offset value and tell when the offset is strong.

#include "finding/offset_chain.h"

#include <gtest/gtest.h>

namespace ZELMOUNIT017 {
namespace {

OffsetEntityPair Pair(Tag first, Tag second, double value, bool strong = false) {
  return OffsetEntityPair(first, second, value, 0, strong);
}

TEST(OffsetChainTest, ARunFitsOnlyAtTheChainValueAndThroughAPairItHolds) {
  OffsetChain chain(5.0);
  EXPECT_TRUE(chain.AddConnectedOffsetPairs({Pair(1, 2, 2), Pair(3, 4, 2)}, {{1, 1.0}}));
  EXPECT_DOUBLE_EQ(chain.GetOffsetValue(), 2);
  EXPECT_FALSE(chain.IsStrong());
  // Sharing nothing, or at another value: refused, and nothing changes.
  EXPECT_FALSE(chain.AddConnectedOffsetPairs({Pair(5, 6, 2)}, {}));
  EXPECT_FALSE(chain.AddConnectedOffsetPairs({Pair(4, 3, -2), Pair(5, 6, -2)}, {}));
  EXPECT_FALSE(chain.AddConnectedOffsetPairs({Pair(4, 3, 2), Pair(5, 6, 2.1)}, {}));
  EXPECT_EQ(chain.GetOffsetEntityPairs().size(), 2u);
  // Either orientation is the same pair.
  EXPECT_TRUE(chain.AddConnectedOffsetPairs({Pair(4, 3, 2 + 5e-9), Pair(5, 6, 2)}, {}));
  EXPECT_EQ(chain.FindOffsetPair(Pair(6, 5, 0)), 2);
  EXPECT_EQ(chain.GetOffsetEntityPairs().size(), 3u);

  std::vector<Tag> side;
  chain.GetSameSideEntities(4, side);
  EXPECT_EQ(side, (std::vector<Tag>{2, 4, 6}));
  chain.GetSameSideEntities(9, side);
  EXPECT_TRUE(side.empty());
}

TEST(OffsetChainTest, AnOverlapOfTheRatioTimesTheValueMakesTheChainStrong) {
  const struct {
    double overlap;
    bool strong;
  } cases[] = {{10, true}, {9.999999995, true}, {9.9, false}};
  for (const auto& c : cases) {
    OffsetChain chain(5.0);
    chain.AddConnectedOffsetPairs({Pair(1, 2, 2)}, {{1, c.overlap}});
    EXPECT_EQ(chain.IsStrong(), c.strong) << c.overlap;
  }
  OffsetChain flagged(5.0);
  EXPECT_TRUE(flagged.AddConnectedOffsetPairs(Pair(1, 2, 2), Pair(3, 4, 2, true)));
  EXPECT_TRUE(flagged.IsStrong());
  EXPECT_FALSE(flagged.AddConnectedOffsetPairs(Pair(1, 2, 2), Pair(2, 1, 2)));
  // Nor does an empty chain take one pair twice.
  OffsetChain empty(5.0);
  EXPECT_FALSE(empty.AddConnectedOffsetPairs(Pair(1, 2, 2), Pair(2, 1, 2, true)));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.IsStrong());
}

TEST(OffsetChainTest, MergingNeedsOneValueAndASharedPair) {
  OffsetChain first(5.0);
  first.AddConnectedOffsetPairs({Pair(1, 2, 1), Pair(3, 4, 1)}, {});
  OffsetChain second(2.0);
  second.AddConnectedOffsetPairs({Pair(3, 4, 1), Pair(5, 6, 1)}, {{5, 3.0}});
  OffsetChain apart(5.0);
  apart.AddConnectedOffsetPairs({Pair(7, 8, 1)}, {});

  EXPECT_FALSE(first.Merge(apart));
  EXPECT_TRUE(first.Merge(second));
  EXPECT_EQ(first.GetOffsetEntityPairs().size(), 3u);
  // The ratio of the chain merged into decides: 3 is short of 5 times 1.
  EXPECT_FALSE(first.IsStrong());

  OffsetChain empty(5.0);
  EXPECT_TRUE(empty.Merge(second));
  EXPECT_TRUE(empty.IsStrong());  // A copy of the other, its ratio of 2 included.
}

}  // namespace
}  // namespace ZELMOUNIT017
