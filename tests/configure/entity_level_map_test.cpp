#include "configure/framework/entity_level_map.h"

#include <gtest/gtest.h>

#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using EntityLevelMapTest = SessionTest;

TEST_F(EntityLevelMapTest, KeepsTheFirstLevelOfEachEntity) {
  EntityLevelMap levels(session);
  EXPECT_TRUE(levels.IsEmpty());
  std::vector<Tag> entities = {1, 2};
  EXPECT_EQ(levels.GetEntities(entities), 0);
  EXPECT_TRUE(entities.empty());
  levels.Add(side, 3);
  levels.Add(top, 1);
  levels.Add(side, 5);
  EXPECT_EQ(levels.GetLevel(side), 3);
  EXPECT_EQ(levels.GetLevel(bottom), 0);
  EXPECT_EQ(levels.GetEntities(entities), 2);
  EXPECT_TRUE(std::ranges::is_sorted(entities));
  levels.Remove(side);
  EXPECT_FALSE(levels.Contains(side));
  // A block's face has no complex feature: any set holds them all.
  EXPECT_TRUE(levels.AreDependentComplexFeaturesIn(top, {}));
}

}  // namespace
}  // namespace ZELMOUNIT017
