/*
 * Checks the order in which features that stand on one another are removed and recreated, and the
 * search for cycles among them. Build lays the features on the faces of one plate from lists of
 * indices; the wrappers call the sorter, which leaves its groups, links and cycle in members that
 * the next call reuses.
 */
#include "update/feature_sort.h"

#include "update/feature_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Feature i holds face i of a plate, and has the identifier 100 - i.
class FeatureSortTest : public FeatureTest {
 protected:
  // Each entry lists the features on which one stands.
  Tags Build(const std::vector<std::vector<int>>& standsOn, int complexOne = -1) {
    Tags features;
    for (int i = 0; i < std::ssize(standsOn); ++i) {
      Tags unders;
      // The unders are faces, not features, so an entry may name a later index, which is how the
      // tests close a cycle.
      for (const int under : standsOn[i]) unders.push_back(faces[under]);
      features.push_back(MakeFeature(i == complexOne ? GYX_feat_complex_c : GYX_feat_rigid_c,
                                     100 - i, {faces[i]}, unders));
    }
    return features;
  }

  bool RemoveOrder(const Tags& features) {
    return FeatureSort::GetSortedArrayOfFeaturesAndDependenciesInRemoveOrder(session, features,
                                                                             groups);
  }
  Tags RecreateOrder(Tags features) {
    FeatureSort::SortFeaturesInRecreateOrder(session, features);
    return features;
  }
  bool FindCycle(Tag feature, FeatureCycleSearch search) {
    return FeatureSort::FindRecreateFeatureCycleForFeature(
        session->GetVersion(), feature, search, Parameters(feature), cycle, links, result);
  }

  // Must be declared before the faces, which are read from it. It needs a face for each entry, ten
  // in the largest test.
  const Tag plate = MakePlateWithHoles(2, 2);
  const Tags faces = BodyFaces(plate);
  FeatureSort::TagLists groups, links;
  Tags cycle;
};

TEST_F(FeatureSortTest, EachRemovalGroupHoldsAFeatureAndTheRigidOnesOnIt) {
  const Tags f = Build({{}, {0}, {1}, {2}, {1}, {}, {0}}, /*complexOne=*/2);
  // f[4] is asked for too, but joins the group of f[1], on which it stands. The complex f[2] is
  // left out, yet f[3] on top of it is still reached.
  ASSERT_TRUE(RemoveOrder({f[5], f[4], f[1]}));
  EXPECT_THAT(groups, ElementsAre(Tags{f[5]}, Tags{f[1], f[3], f[4]}));
  ASSERT_TRUE(RemoveOrder({}));
  EXPECT_THAT(groups, IsEmpty());
}

TEST_F(FeatureSortTest, OnlyTreesHaveARemovalOrder) {
  // A diamond, two roots, and a cycle below a root that a walk must not follow for ever.
  const Tags f = Build({{}, {0}, {0}, {1, 2}, {}, {}, {4, 5}, {}, {7, 9}, {8}});
  for (const int requested : {0, 6, 9}) EXPECT_FALSE(RemoveOrder({f[requested]})) << requested;
}

TEST_F(FeatureSortTest, RecreatesLayerByLayerInTheApplicationsOrderAndDropsCycles) {
  const Tags f = Build({{}, {}, {0}, {2, 1}, {1}, {6}, {5}});
  // The layers are {1, 0}, {4, 2} and {3}. Within a layer the lower identifier goes first, so 99
  // precedes 100.
  EXPECT_EQ(RecreateOrder(f), (Tags{f[1], f[0], f[4], f[2], f[3]}));
  // f[3] has the lower identifier but rests on f[0] through f[2], which counts although it is not
  // listed.
  EXPECT_EQ(RecreateOrder({f[3], f[0]}), (Tags{f[0], f[3]}));

  session->SetComplexProceduralFeatureCallbacks(
      nullptr, nullptr, [](int, int a, int b) { return FeaturePriority(a < b ? 0 : 1); }, nullptr);
  std::vector<FeatureBodyId> entries = {FeatureBodyId(f[1]), FeatureBodyId(f[0])};
  FeatureSort::SortFeaturesInRecreateOrder(session, entries);
  EXPECT_THAT(entries,
              ElementsAre(FeatureBodyId(f[0], plate, 100), FeatureBodyId(f[1], plate, 99)));
}

TEST_F(FeatureSortTest, FindsACycleInTheDirectionsAskedFor) {
  // 0 lies beneath the cycle of 1 and 2, and 3 on top of it.
  const Tags f = Build({{}, {0, 2}, {1}, {2}, {}});
  ASSERT_TRUE(FindCycle(f[0], FeatureCycleSearch::kTowardsDependents));
  // The feature that closes the cycle is repeated at the end. The last link is the face of f[0],
  // by which the search came in.
  EXPECT_EQ(cycle, (Tags{f[1], f[2], f[1]}));
  EXPECT_THAT(links, ElementsAre(Tags{faces[2]}, Tags{faces[1]}, Tags{faces[0]}));

  EXPECT_FALSE(FindCycle(f[0], FeatureCycleSearch::kTowardsUnders));
  EXPECT_FALSE(FindCycle(f[3], FeatureCycleSearch::kTowardsDependents));
  EXPECT_TRUE(FindCycle(f[3], FeatureCycleSearch::kBothWays));
  EXPECT_FALSE(FindCycle(f[4], FeatureCycleSearch::kBothWays));
  // A search that finds nothing also clears the cycle of the search before.
  EXPECT_THAT(cycle, IsEmpty());
  EXPECT_TRUE(FeatureSort::FindRecreateFeatureCycleInBody(session->GetVersion(), plate,
                                                          Parameters(plate), cycle, links, result));
}

}  // namespace
}  // namespace ZELMOUNIT017
