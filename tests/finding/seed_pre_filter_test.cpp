// Seeds of a group that relate to nothing outside it are completed without a search.

#include "finding/seed_pre_filter.h"

#include <set>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/geometric_finder.h"
#include "model/references/instance.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

class SeedPreFilterTest : public SessionTest {
 protected:
  SeedPreFilterTest() {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    SearchEverything(*options);
    finder.SetInteraction(session);
    finder.Initialise(false, options);
  }

  std::multiset<GeometricFindRelationshipType> FoundTypes() const {
    std::multiset<GeometricFindRelationshipType> types;
    for (const FoundRelationship* found : finder.GetFoundRelationships()) {
      types.insert(found->GetType());
    }
    return types;
  }

  GeometricFinder finder{session, false, false};
};

// The targets are those of the first seed that yields anything but itself, less both sets.
TEST_F(SeedPreFilterTest, OutsideTargetsLeaveOutTheGroupAndTheSecondSet) {
  const RefDefPairSet seeds = {{top, nullptr}, {bottom, nullptr}};
  const RefDefPairSet others = {{side, nullptr}};
  std::vector<RefDefPair> targets = {{top, nullptr}};
  CollectOutsideTargets(finder, {}, others, targets);
  EXPECT_EQ(targets.size(), 1u);  // An empty group leaves them as they were.

  CollectOutsideTargets(finder, seeds, others, targets);
  std::vector<RefDefPair> all;
  finder.CollectTargetRefDefPairs({top, nullptr}, all);
  std::vector<RefDefPair> expected;
  for (const RefDefPair& pair : all) {
    if (!seeds.contains(pair) && !others.contains(pair)) expected.push_back(pair);
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(targets, expected);
}

// A sphere away from the block shares nothing with its faces; once its centre lies in the plane
// of the top, it does.
TEST_F(SeedPreFilterTest, ASeedRelatesOnlyToWhatItSharesGeometryWith) {
  const std::vector<RefDefPair> targets = {{top, nullptr}, {bottom, nullptr}, {side, nullptr}};
  const RefDefPairSet targetSet(targets.begin(), targets.end());
  for (const auto& [height, related] : {std::pair(50.0, false), std::pair(4.0, true)}) {
    SCOPED_TRACE(height);
    const Tag ball = BodyFaces(MakeSphere(1, {40, 40, height})).front();
    std::vector<FoundRelationshipAuxInfo> coplaxis;
    EXPECT_EQ(SeedRelatesToOutsideTargets(finder, {ball, nullptr}, targets, targetSet, coplaxis),
              related);
    EXPECT_TRUE(coplaxis.empty());
  }
}

// A seed that wants coplaxis goes on through every target after it is related, and the records
// of one coplaxis plane found with two targets come out as one.
TEST_F(SeedPreFilterTest, CoplaxisRecordsOfOnePlaneAreGatheredOverEveryTarget) {
  const Tag plate =
      DrillHole(DrillHole(DrillHole(MakeBlock(100, 60, 30, {0, 0, 50}), {20, 20, 80}, 5, 30),
                          {50, 20, 80}, 5, 30),
                {80, 20, 80}, 4, 30);
  const Tag seed = FaceAt(plate, {15, 20, 60});
  const Tag second = FaceAt(plate, {45, 20, 60});
  const Tag third = FaceAt(plate, {76, 20, 60});
  const Tag plateTop = FaceAt(plate, {50, 50, 80});
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  options->SetCoplaxisReferences({Ref(utils.LineCreate({0, 0, 0}, Dir::XAxis()))});
  finder.Initialise(false, options);

  // The top comes first and already relates to the seed; the holes after it are still asked.
  const std::vector<RefDefPair> targets = {
      {plateTop, nullptr}, {second, nullptr}, {third, nullptr}};
  const RefDefPairSet targetSet(targets.begin(), targets.end());
  std::vector<FoundRelationshipAuxInfo> coplaxis;
  EXPECT_TRUE(SeedRelatesToOutsideTargets(finder, {seed, nullptr}, targets, targetSet, coplaxis));
  ASSERT_EQ(coplaxis.size(), 1u);
  EXPECT_GE(coplaxis[0].GetIndex(), 0);

  // Either hole alone gives the same one record.
  for (const Tag hole : {second, third}) {
    const std::vector<RefDefPair> one = {{plateTop, nullptr}, {hole, nullptr}};
    std::vector<FoundRelationshipAuxInfo> records;
    EXPECT_TRUE(SeedRelatesToOutsideTargets(finder, {seed, nullptr}, one, targetSet, records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0] == coplaxis[0]);
  }
}

// A group that holds every face of the block has nothing outside it to relate to: its seeds and
// the vertices held rigid with them are all completed without a search.
TEST_F(SeedPreFilterTest, AGroupWithNothingOutsideCompletesItsVerticesToo) {
  RefDefPairSet faces;
  for (SLB_tag face : BodyFaces(block.GetTag())) faces.insert({face, nullptr});
  const RefDefPair corner{BodyVertices(block.GetTag()).front(), nullptr};
  std::vector<RefDefPair> targets;
  CollectOutsideTargets(finder, faces, {corner}, targets);
  ASSERT_TRUE(targets.empty());

  EXPECT_TRUE(finder.PreFilterRefDefPairs(faces, {corner}));
  for (const RefDefPair& face : faces) EXPECT_TRUE(finder.IsRefDefPairCompleted(face));
  EXPECT_TRUE(finder.IsRefDefPairCompleted(corner));
}

// Without instances, a seed that no equivalence class holds is only marked complete; with one,
// it gets the chain of relationships that hold it alone.
TEST_F(SeedPreFilterTest, APreCompletedSeedGetsOnlyItsTrivialChain) {
  PreFilterCompleteSeed(finder, {top, nullptr});
  EXPECT_TRUE(finder.IsRefDefPairCompleted({top, nullptr}));
  EXPECT_TRUE(finder.GetFoundRelationships().empty());

  Instance::Create(session, block, Xform(Rot(), Vec(0, 0, 10)));
  PreFilterCompleteSeed(finder, {bottom, nullptr});
  EXPECT_TRUE(finder.IsRefDefPairCompleted({bottom, nullptr}));
  EXPECT_EQ(FoundTypes(),
            (std::multiset<GeometricFindRelationshipType>{
                GeometricFindRelationshipTypeIdentical, GeometricFindRelationshipTypeSamePlane,
                GeometricFindRelationshipTypeSameDirection}));
  for (const FoundRelationship* found : finder.GetFoundRelationships()) {
    std::vector<RefDefPair> members;
    found->GetMembers(members);
    EXPECT_EQ(members, (std::vector<RefDefPair>{{bottom, nullptr}})) << found->GetType();
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
