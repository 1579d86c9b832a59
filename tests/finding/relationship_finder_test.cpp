// Setting the relationship finder up for a run.

#include "finding/relationship_finder.h"

#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using RelationshipFinderTest = SessionTest;

// A request to clear the cache holds for one run; the interaction's options bind the finder.
TEST_F(RelationshipFinderTest, InitialiseTakesTheOptionsAndSpendsTheClearCacheRequest) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  for (const bool ignore : {true, false}) {
    SCOPED_TRACE(ignore);
    options->SetIgnoreProfileVertexSymmetry(ignore);
    finder.Initialise(options);
    ASSERT_NE(session->GetUpdateManager(), nullptr);
    EXPECT_EQ(finder.TestGetGeometricFindOptions(), options);
    EXPECT_EQ(finder.GetIgnoreProfileVertexSymmetry(), ignore);
    EXPECT_TRUE(finder.TestGetVisitedRDPs().empty());
  }

  session->GetUpdateManager()->SetClearGeometricFinderCacheBeforeConfigure(true);
  finder.Initialise(options);
  EXPECT_FALSE(session->GetUpdateManager()->GetClearGeometricFinderCacheBeforeConfigure());
}

// A body stands for its faces; named entities come first; targets repeat the seeds first.
TEST_F(RelationshipFinderTest, InputsOfAFindBecomeSeedsAndTargets) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  ZELMO::Array<ZELMO::Array<int>> seedArrays;
  seedArrays.Add(ZELMO::Array<int>({kNullTag, top}));
  ZELMO::Array<ZELMO::Array<int>> targetArrays;
  targetArrays.Add(ZELMO::Array<int>({block.GetTag()}));
  const RelationshipFinder::InputFromFindGeometricRelations seedInput(session, &seedArrays);
  const RelationshipFinder::InputFromFindGeometricRelations targetInput(session, &targetArrays);
  EXPECT_EQ(seedInput.GetRefDefPairSet().size(), 1u);
  EXPECT_TRUE(targetInput.GetZELMOBodySet().contains(block));
  EXPECT_TRUE(RelationshipFinder::InputFromFindGeometricRelations(session, nullptr).IsEmpty());

  std::vector<RefDefPair> seeds;
  std::vector<RefDefPair> targets;
  finder.PrepareSeedsAndTargets(seedInput, targetInput, seeds, targets, result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(seeds, (std::vector<RefDefPair>{{top, nullptr}}));
  ASSERT_EQ(targets.size(), 6u);  // The top, then the block's other five faces.
  EXPECT_EQ(targets.front(), (RefDefPair{top, nullptr}));
  EXPECT_EQ(std::ranges::count(targets, RefDefPair{top, nullptr}), 1);
}

}  // namespace
}  // namespace ZELMOUNIT017
