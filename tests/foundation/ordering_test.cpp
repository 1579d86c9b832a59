/*
 * Checks that the orders used for keys treat numbers within a tolerance as equal, and that a tag
 * table gives stable answers when entries repeat.
 */
#include "foundation/ordering.h"

#include <gtest/gtest.h>

#include "foundation/xml_io_base.h"

namespace ZELMOUNIT017 {
namespace {

TEST(Ordering, ValuesWithinTheToleranceAreOneKey) {
  // The second value falls together with 1, while the third is far enough away to be a key of its
  // own.
  EXPECT_EQ((std::set<double, DoubleLessThan>{1, 1 + 5e-9, 1 + 2e-8}.size()), 2u);
  EXPECT_TRUE(DoubleBoolPairLessThan()({1 + 5e-9, true}, {1, false}));
  // Noise in x must not outweigh a real difference in y.
  EXPECT_TRUE(VecLessThan()({5e-9, 1, 0}, {0, 2, 0}));
  EXPECT_FALSE(VecLessThan()({0, 0, 0}, {5e-9, 0, 0}));
}

TEST(SnapshotTagTable, TheFirstEntryAnswersAndIdsNameOnlyOneTag) {
  struct Cursor : ZELMO::XMLIOBase {
    ZELMO::TagTable* GetTagTable() override { return &table; }
    ZELMO::TagTable table;
  } io;
  EXPECT_TRUE(io.AddTagEntry(100, 1, 2, true));
  // A repeated tag is accepted, but lookups keep answering with the ids and flag of its first
  // entry.
  EXPECT_TRUE(io.AddTagEntry(100, 3, 4, false));
  EXPECT_TRUE(io.AddTagEntry(100, 1, 2, false));
  EXPECT_FALSE(io.AddTagEntry(101, 1, 2, false));

  int body = -1, entity = -1;
  bool flag = false;
  EXPECT_TRUE(io.GetIdsFromTag(100, body, entity));
  EXPECT_EQ(std::pair(body, entity), std::pair(1, 2));
  EXPECT_EQ(io.GetTagFromIds(1, 2, &flag), 100);
  EXPECT_TRUE(flag);
  EXPECT_FALSE(io.GetIdsFromTag(101, body, entity));
}

}  // namespace
}  // namespace ZELMOUNIT017
