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

}  // namespace
}  // namespace ZELMOUNIT017
