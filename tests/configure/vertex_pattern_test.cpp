#include <memory>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/vertex_pattern_cache.h"
#include "configure/algorithm2/vertex_pattern_finder.h"
#include "configure/framework/configure_found_data.h"
#include "model/parts/profile.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Three profiles of one upright edge each, 10 apart along x, and a pattern that repeats the first
// edge onto the others. The vertex at the foot of each edge meets only its edge.
class VertexPatternTest : public StructuresTest {
 protected:
  void SetUp() override {
    for (const double x : {0.0, 10.0, 20.0 + offset}) {
      std::vector<Tag> made;
      const Tag wire = utils.CurvesMakeWireBody({utils.LineCreate({x, 0, 0}, Dir::YAxis())},
                                                {{0, 3}}, false, &made);
      Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis());
      edges.push_back(made.front());
      std::vector<Tag> ends;
      utils.GetEdgeVertices(made.front(), ends);
      feet.push_back(ends.front());
    }
    auto* pattern = RectangularPattern::Create(session, {Ref(edges[0])}, 3, 1, 10, 10, xDir, yDir);
    ASSERT_TRUE(pattern->SetOccurrence({Ref(edges[1])}, 1, 0));
    ASSERT_TRUE(pattern->SetOccurrence({Ref(edges[2])}, 2, 0));
    grid = pattern;
    manager = MakeManager();
    ASSERT_NE(manager, nullptr);
  }

  std::unique_ptr<ConfigureManager2> MakeManager() {
    return std::unique_ptr<ConfigureManager2>(
        static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
            session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr)));
  }

  double offset = 0;  // Where the third edge stands off its place.
  Reference* const xDir = Line({}, Dir::XAxis());
  Reference* const yDir = Line({}, Dir::YAxis());
  std::vector<Tag> edges;
  std::vector<Tag> feet;
  Pattern* grid = nullptr;
  std::unique_ptr<ConfigureManager2> manager;
};

TEST_F(VertexPatternTest, TheCopiesOfAVertexFormAPatternWhoseFirstIsTheMaster) {
  VertexPatternFinder finder(manager.get(), feet[0], nullptr);
  EXPECT_EQ(finder.GetVertexKind(), VertexPatternFinder::kSingleConnectedEntity);
  EXPECT_EQ(finder.GetSeedEdge(), edges[0]);
  std::vector<Tag> vertices;
  EXPECT_TRUE(finder.FindVertexPattern(vertices));
  EXPECT_EQ(vertices, feet);
  EXPECT_FALSE(finder.IsNonMasterInAllVertexPatterns());
  EXPECT_TRUE(VertexPatternFinder(manager.get(), feet[1], nullptr).IsNonMasterInAllVertexPatterns());
}

TEST_F(VertexPatternTest, NoFaceAndNoRigidPatternMakesAVertexPattern) {
  VertexPatternFinder notAVertex(manager.get(), HoleFace(0), nullptr);
  EXPECT_EQ(notAVertex.GetVertexKind(), VertexPatternFinder::kNoVertexKind);
  std::vector<Tag> vertices;
  EXPECT_FALSE(notAVertex.FindVertexPattern(vertices));

  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, -1);
  VertexPatternFinder inRigid(manager.get(), feet[0], nullptr);
  EXPECT_THAT(inRigid.GetCandidatePatterns(), IsEmpty());
  EXPECT_FALSE(inRigid.FindVertexPattern(vertices));
}

TEST_F(VertexPatternTest, TheCacheSearchesOnceForAWholeVertexPattern) {
  VertexPatternCache& cache = manager->GetVertexPatternCache();
  int index = 0;
  EXPECT_FALSE(cache.GetFoundVertexPatternIndex(grid, feet[2], index));
  EXPECT_EQ(index, -1);

  std::vector<Tag> vertices;
  EXPECT_TRUE(cache.FindSatisfiedVertexPattern(grid, feet[1], &vertices));
  EXPECT_EQ(vertices, feet);
  // Every copy now answers from the cache, with the same element.
  for (const Tag foot : feet) {
    EXPECT_TRUE(cache.GetFoundVertexPatternIndex(grid, foot, index));
    EXPECT_EQ(index, 0);
  }
  EXPECT_TRUE(cache.FindSatisfiedVertexPattern(grid, feet[2], nullptr));
  EXPECT_THAT(cache.GetSatisfiedPatterns().at(grid), ElementsAre(feet));
}

// Judged with purity, a vertex that meets one edge forms a vertex pattern only when one of its
// copies is impure, the first copy as much as the others. A staggered pattern is not solved
// sparsely, so its first copy is not impure merely as the master of a sparse vertex pattern.
TEST_F(VertexPatternTest, ASingleEdgeVertexFormsAPatternOnlyWithAnImpureCopy) {
  static_cast<RectangularPattern*>(grid)->SetYStaggerType(StaggerTypeHalfOffset);
  ASSERT_FALSE(session->IsStructureSupportedForSparseSolving(grid));
  struct Case {
    int impureCopy;  // -1 for none.
    bool found;
  };
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{2, true}}) {
    SCOPED_TRACE(c.impureCopy);
    const std::unique_ptr<ConfigureManager2> judged = MakeManager();
    ASSERT_NE(judged, nullptr);
    if (c.impureCopy >= 0) judged->TestAddEffectivelyScaledEntity({feet[c.impureCopy], nullptr});
    VertexPatternFinder finder(judged.get(), feet[1], &judged->TestGetPurityManager());
    std::vector<Tag> vertices;
    EXPECT_EQ(finder.FindVertexPattern(vertices), c.found);
    EXPECT_EQ(vertices, c.found ? feet : std::vector<Tag>{});
  }
}

// A pattern of profile edges that changes its leaf shape takes along the copies of each end of its
// first edge, as one group a vertex, each noted as found data of the pattern once. A list of faces
// that the copies do not match in number gives no group.
TEST_F(VertexPatternTest, AChangingPatternOfProfileEdgesTakesTheCopiesOfEachEndOnce) {
  std::vector<Tag> heads;
  for (const Tag edge : edges) {
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge, ends);
    heads.push_back(ends.back());
  }
  const std::vector<Reference*> occurrences = {Ref(edges[0]), Ref(edges[1]), Ref(edges[2])};
  const auto groupsOf = [&](ConfigureManager2& judged, const std::vector<Reference*>& faces) {
    std::vector<std::vector<Tag>> groups;
    judged.AddVertexPatternsForFacePattern(grid, faces, 0, groups);
    return groups;
  };
  const auto patternRecords = [&](ConfigureManager2& judged) {
    std::vector<std::vector<Tag>> lists;
    for (const ConfigureFoundData& record : judged.GetFoundData().GetDataVector()) {
      if (record.GetType() != ConfigureFoundDataTypePattern) continue;
      EXPECT_EQ(record.GetZELMOObject(), grid);
      lists.push_back(record.GetEntityData());
    }
    return lists;
  };

  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, -1);
  EXPECT_THAT(groupsOf(*manager, {occurrences[0], occurrences[1]}), IsEmpty());
  const std::unique_ptr<ConfigureManager2> fresh = MakeManager();
  EXPECT_THAT(groupsOf(*fresh, occurrences), ElementsAre(feet, heads));
  EXPECT_THAT(groupsOf(*fresh, occurrences), IsEmpty());
  EXPECT_THAT(patternRecords(*fresh), ElementsAre(feet, heads));
}

class VertexPatternOffPlaceTest : public VertexPatternTest {
 protected:
  VertexPatternOffPlaceTest() { offset = 1e-6; }
};

TEST_F(VertexPatternOffPlaceTest, ACopyOffItsPlaceBreaksThePatternAndTheFailureIsKept) {
  VertexPatternCache& cache = manager->GetVertexPatternCache();
  EXPECT_FALSE(cache.FindSatisfiedVertexPattern(grid, feet[0], nullptr));
  int index = 0;
  EXPECT_TRUE(cache.GetFoundVertexPatternIndex(grid, feet[0], index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(cache.FindSatisfiedVertexPattern(grid, feet[0], nullptr));
  EXPECT_THAT(cache.GetSatisfiedPatterns(), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
