// The lists that one relation find hands to the relationship manager.

#include "finding/relation_finder_info.h"

#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using RelationFinderInfoTest = SessionTest;

// Each pair enters once, at its first insertion; a body brings its part's bodies, here itself.
TEST_F(RelationFinderInfoTest, AnInputListKeepsTheFirstInsertionOfEachPair) {
  RelationFinderInfo info(session, nullptr);
  RelationFinderInputData& vary = info.GetVaryInput();
  vary.AddEntity(nullptr, top);
  vary.AddEntity(nullptr, side);
  vary.AddEntity(nullptr, top);
  vary.AddEntity(nullptr, block.GetTag());
  const std::vector<RefDefPair> expected = {
      {top, nullptr}, {side, nullptr}, {block.GetTag(), nullptr}};
  EXPECT_EQ(vary.GetData(), expected);
  EXPECT_TRUE(vary.Contains(nullptr, side));
  EXPECT_FALSE(vary.Contains(nullptr, bottom));
  EXPECT_TRUE(info.GetEnvironmentInput().GetData().empty());

  const RelationFinderInputData copy = vary;
  vary.ClearData();
  EXPECT_TRUE(vary.GetData().empty());
  EXPECT_FALSE(vary.Contains(nullptr, top));
  EXPECT_EQ(copy.GetData(), expected);
}

}  // namespace
}  // namespace ZELMOUNIT017
