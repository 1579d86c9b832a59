/*
 * Checks a map that gives each entity one level, and its question whether an entity's complex
 * features all lie in a given set. The first test fills and empties the map through its own calls.
 * The second adds no level: it builds two complex features on the block, so the answers come from
 * the model.
 */
#include "configure/framework/entity_level_map.h"

#include <gtest/gtest.h>

#include "support/engine/session_test.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {
namespace {

using EntityLevelMapTest = SessionTest;

TEST_F(EntityLevelMapTest, KeepsTheFirstLevelOfEachEntity) {
  EntityLevelMap levels(session);
  EXPECT_TRUE(levels.IsEmpty());
  std::vector<Tag> entities = {1, 2};
  // The two stale tags show that the output is replaced, not appended to.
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

// The complex features that stand on the entity count, and the one that holds it when it may
// change on its own.
TEST_F(EntityLevelMapTest, DependentComplexFeaturesMustAllBeInTheSet) {
  EntityLevelMap levels(session);
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(block);
  const Tag onTop = ToolkitTopolMakeFeat(
      parameters, {side}, {1}, 1, 1, {.unders = {top}, .under_labels = {1}, .type = GYX_feat_complex_c});
  // This feature has no unders: bottom is its own face, and label 2 is both that face's label and
  // the variational one. That alone makes bottom depend on it, whereas side, an own face without a
  // variational label, needs nothing in the set.
  const Tag holding = ToolkitTopolMakeFeat(parameters, {bottom}, {2}, 1, 2,
                                           {.type = GYX_feat_complex_c,
                                            .variational_labels = {2},
                                            .variational_types = {GYX_variational_remain_c}});
  ASSERT_TRUE(onTop != kNullTag && holding != kNullTag);
  const struct {
    Tag entity;
    std::set<Tag> features;
    bool in;
  } cases[] = {{top, {}, false},          {top, {onTop}, true},     {bottom, {}, false},
               {bottom, {holding}, true}, {bottom, {onTop}, false}, {side, {}, true}};
  for (const auto& [entity, features, in] : cases) {
    EXPECT_EQ(levels.AreDependentComplexFeaturesIn(entity, features), in)
        << entity << " with " << features.size();
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
