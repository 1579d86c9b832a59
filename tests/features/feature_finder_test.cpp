/*
 * Checks how features are grouped by the faces they share, how the plain record of a found feature
 * keeps its values, and how a clone search refuses incomplete input. The grouping tests pass bare
 * pairs of a face and an instance, so no feature has to be found first. Their results land in the
 * fixture's statuses and groups, where features are named by their place in the input list.
 */
#include "features/feature_finder.h"

#include <gmock/gmock.h>

#include "corvane/types.h"
#include "features/feature_data_unit.h"
#include "foundation/xform.h"
#include "support/engine/session_test.h"
#include "zelmo/feature_records.h"

namespace ZELMOUNIT017 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Faces = std::vector<FeatureFinder::IndexedFace>;
using Groups = std::vector<std::vector<int>>;

// ---- Grouping ----

class FeatureGroupingTest : public SessionTest {
 protected:
  // Chosen and excluded hold places in features. A test may call this twice in a row, which relies
  // on the second call replacing both results and not adding to them.
  void Group(const std::vector<Faces>& features, const std::vector<int>& chosen = {},
             const std::vector<int>& excluded = {}) {
    FeatureFinder::GroupFeatures(features, chosen, excluded, statuses, groups);
  }

  // Faces of the block, so that their kernel identifiers order them.
  const std::vector<Tag> faces = BodyFaces(block.GetTag());
  // One entry for each feature, in input order, also for those that end up in no group.
  std::vector<FeatureGroupStatus> statuses;
  Groups groups;
};

TEST_F(FeatureGroupingTest, FeaturesJoinedByAChainOfSharedFacesFormOneGroup) {
  const Tag a = faces[0], b = faces[1], c = faces[2], d = faces[3];
  Group({{{a, 0}}, {{a, 0}, {b, 0}}, {{b, 0}, {c, 0}}, {{d, 0}}});
  EXPECT_EQ(groups, (Groups{{0, 1, 2}, {3}}));
  EXPECT_THAT(statuses, ElementsAre(FeatureGroupStatusFree, FeatureGroupStatusFree,
                                    FeatureGroupStatusFree, FeatureGroupStatusFree));
}

TEST_F(FeatureGroupingTest, AFeatureOnTheFacesOfTwoGroupsMergesThem) {
  const Tag a = faces[0], b = faces[1];
  Group({{{a, 0}}, {{b, 0}}, {{a, 0}, {b, 0}}});
  // The list is not sorted: feature 2 touches feature 0 through a, while 1 joins only through 2's
  // face b and so comes last.
  EXPECT_EQ(groups, (Groups{{0, 2, 1}}));
}

TEST_F(FeatureGroupingTest, AChosenFeatureBlocksItsNeighboursButAnExcludedOneDoesNot) {
  const Tag a = faces[0], b = faces[1], c = faces[2];
  // Feature 1 is chosen on a, so 2, which also lies on a, becomes excluded. That does not spread:
  // 3 shares b with 2 and stays free. Feature 0 is excluded by request, and 4 stays free although
  // both lie on c.
  Group({{{c, 0}}, {{a, 0}}, {{a, 0}, {b, 0}}, {{b, 0}}, {{c, 0}, {faces[3], 0}}}, {1}, {0});
  EXPECT_THAT(statuses, ElementsAre(FeatureGroupStatusExcluded, FeatureGroupStatusChosen,
                                    FeatureGroupStatusExcluded, FeatureGroupStatusFree,
                                    FeatureGroupStatusFree));
  // Only free features are grouped, and 3 and 4 have no face in common.
  EXPECT_EQ(groups, (Groups{{3}, {4}}));
}

TEST_F(FeatureGroupingTest, AFeatureBothChosenAndExcludedEndsChosen) {
  Group({{{faces[0], 0}}}, {0}, {0});
  EXPECT_THAT(statuses, ElementsAre(FeatureGroupStatusChosen));
  EXPECT_THAT(groups, IsEmpty());
}

TEST_F(FeatureGroupingTest, TheSameFacesInAnotherInstanceAreOtherFaces) {
  Group({{{faces[0], 0}}, {{faces[0], 1}}});
  EXPECT_EQ(groups.size(), 2u);
}

TEST_F(FeatureGroupingTest, TheAnswerDoesNotDependOnTheOrderOfTheFeatures) {
  const Faces first = {{faces[4], 0}}, second = {{faces[1], 0}, {faces[2], 0}},
              third = {{faces[2], 0}}, fourth = {{faces[0], 0}};
  // The second and third features share faces[2], so there are three groups. The comparison below
  // is exact, so the order of groups and of their members has to come from the face tags and not
  // from the input order.
  Group({first, second, third, fourth});
  const Groups forwards = groups;
  Group({fourth, third, second, first});
  // Feature i of the first call is feature 3 - i of the second.
  Groups mapped;
  for (const auto& group : groups) {
    auto& indices = mapped.emplace_back();
    for (int index : group) indices.push_back(3 - index);
  }
  EXPECT_EQ(mapped, forwards);
}

// The second feature adds no face of its own, so the group is {0} and not {0, 1}.
TEST_F(FeatureGroupingTest, FeaturesOnTheSameFacesAreNamedOnce) {
  Group({{{faces[0], 0}}, {{faces[0], 0}}});
  EXPECT_EQ(groups, (Groups{{0}}));
}

// ---- The found-feature record ----

class PlainFeature : public FeatureDataUnit {
 public:
  using FeatureDataUnit::FeatureDataUnit;
  bool ConfirmOrientation(const Xform&, const FeatureDataUnit*) const override { return true; }
};

TEST(FeatureDataUnitTest, StartsAtTheOriginWithTheAxesOfTheModel) {
  const PlainFeature feature;
  EXPECT_EQ(feature.GetType(), FindGeometricFeatureTypeHole);
  EXPECT_TRUE(feature.GetOrigin().IsCoincident(Vec()));
  EXPECT_TRUE(feature.GetZAxis().IsEqual(Dir::ZAxis()));
  EXPECT_TRUE(feature.GetXAxis().IsEqual(Dir::XAxis()));
  EXPECT_THAT(feature.GetFaces(), IsEmpty());
}

TEST(FeatureDataUnitTest, KernelFacesAreAppendedAndAListReplaces) {
  PlainFeature feature;
  feature.SetFaces(std::vector<Tag>{5, 6});
  SLB_tag more[] = {7, 8};
  feature.SetFaces(SLB_ENTITY_array_s{more, 2});
  EXPECT_THAT(feature.GetFaces(), ElementsAre(5, 6, 7, 8));
  // An array of length zero appends nothing; it does not clear the list.
  feature.SetFaces(SLB_ENTITY_array_s{more, 0});
  EXPECT_THAT(feature.GetFaces(), ElementsAre(5, 6, 7, 8));
  feature.SetFaces(std::vector<Tag>{9});
  EXPECT_THAT(feature.GetFaces(), ElementsAre(9));
}

TEST(FeatureDataUnitTest, EqualityHoldsTheOrderOfFacesButNotThePatternType) {
  const PlainFeature a(FindGeometricFeatureTypeClone, {1, 2, 3}, Dir::ZAxis(), Dir::XAxis(), {4},
                       {5, 6});
  PlainFeature b = a;
  b.SetPatternType(PatternDataTypeCircular);
  EXPECT_TRUE(a == b);
  b.SetFaces(std::vector<Tag>{6, 5});
  EXPECT_FALSE(a == b);
  PlainFeature c = a;
  // A shift of 1e-6 along one axis is already a different origin.
  c.SetOrigin({1, 2, 3 + 1e-6});
  EXPECT_FALSE(a == c);
}

TEST(FeatureDataUnitTest, FillsTheRecordOfTheApplication) {
  const PlainFeature feature(FindGeometricFeatureTypeHole, {1, 2, 3}, Dir::YAxis(), Dir::XAxis(),
                             {}, {5, 6});
  ZELMO::FeatureData data;
  feature.PopulateFeatureData(data);
  EXPECT_THAT(data.GetFaces(), ElementsAre(5, 6));
  EXPECT_TRUE(data.GetUnders().IsEmpty());
  EXPECT_THAT(data.GetOrigin(), ElementsAre(1, 2, 3));
  EXPECT_THAT(data.GetZAxis(), ElementsAre(0, 1, 0));
  EXPECT_THAT(data.GetXAxis(), ElementsAre(1, 0, 0));
}

// ---- Clones need a sample and a target ----

using FeatureFinderTest = SessionTest;

TEST_F(FeatureFinderTest, ACloneSearchInAPartWithoutASampleOrATargetIsBadInput) {
  FeatureFinder finder(*session);
  std::vector<CloneFeatureDataUnit*> clones;
  EXPECT_EQ(finder.FindCloneFeatures(*session, {}, {block.GetTag()}, nullptr,
                                     CloneInternalSymmetryType::kPart, clones, result),
            0);
  EXPECT_EQ(result, ResultTypeBadInput);
  // Reset, so that the second check cannot pass on the code left by the first call.
  result = ResultTypeOk;
  EXPECT_EQ(finder.FindCloneFeatures(*session, {top}, {}, nullptr, CloneInternalSymmetryType::kPart,
                                     clones, result),
            0);
  EXPECT_EQ(result, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMOUNIT017
