/*
 * Runs a solver directly, with no full solve, and checks which node it answers for an entity, what
 * its queries return before anything is built, and how state handed to it is stored. The fixture
 * enters nodes for top and bottom but none for side, so side serves as the fresh tag in the tests.
 * Entries are keyed by an entity and an instance, and a replacement moves a node from one entity's
 * entry to another's. Expected nodes are compared by pointer, so a newly made equivalent would
 * fail.
 */
#include <map>
#include <set>
#include <vector>

#include "model/references/instance.h"
#include "model/references/reference.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

// A solver over the block with nodes for its top and bottom faces, each also entered for its face
// outside any instance, where replacements look.
class SolverStateHooksTest : public SessionTest {
 protected:
  Geometry* NodeOf(Tag face) {
    Geometry* node = solver.GetOrMakeGeometry({face, instance}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
    // The same node is entered a second time under the bare face, so a lookup with or without the
    // instance gives one pointer. A failure throws because gtest's ASSERT macros need a function
    // returning void.
    if (!node || !solver.AttachEquivalentEntity(face, node)) {
      throw std::runtime_error("The solver refused a face.");
    }
    return node;
  }

  // Members initialize in declaration order, and NodeOf reads both instance and solver, so these
  // two must stay above topNode and bottomNode.
  Instance* instance = Instance::Create(session, block);

  Solver solver{session, nullptr, /*noJournal=*/true, 530002};
  Geometry* topNode = NodeOf(top);
  Geometry* bottomNode = NodeOf(bottom);
};

TEST_F(SolverStateHooksTest, AReplacedEntityKeepsItsNodeUnderTheNewTag) {
  solver.ReplaceGeometryEntity(top, side);
  EXPECT_EQ(topNode->GetEntityTag(), side);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{side}), topNode);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{top}, /*acceptShared=*/true), nullptr);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{bottom}), bottomNode);

  // Replacing a tag by itself, or one that has no node, changes nothing.
  solver.ReplaceGeometryEntity(side, side);
  // The first replacement took top's node away to side, so there is nothing to move here and
  // bottom keeps its own. The next test makes the same call while top still has its node, and
  // there bottom's entry is taken over.
  solver.ReplaceGeometryEntity(top, bottom);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{side}), topNode);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{bottom}), bottomNode);
  EXPECT_EQ(bottomNode->GetEntityTag(), bottom);
}

TEST_F(SolverStateHooksTest, AReplacementOntoAnEntityWithANodeTakesOverItsEntry) {
  solver.ReplaceGeometryEntity(top, bottom);
  // Two nodes now claim bottom, and the lookup must give the moved one; bottomNode is no longer
  // what bottom finds.
  EXPECT_EQ(solver.FindGeometry(RefDefPair{bottom}), topNode);
  EXPECT_EQ(topNode->GetEntityTag(), bottom);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{top}, /*acceptShared=*/true), nullptr);
}

TEST_F(SolverStateHooksTest, WithNothingBuiltTheReportsAreEmptyAndTheLookupsAnswerNothing) {
  // The containers start filled, so finding them empty proves that the call cleared them and did
  // not merely return early. They are refilled before each further report for the same reason.
  std::map<Tag, std::pair<Tag, Tag>> ends{{top, {1, 2}}};
  std::map<Tag, double> values{{top, 3.0}};
  solver.DebugGenerateHeightLockedCylindersData(ends, values);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(values.empty());
  ends[top] = {1, 2};
  values[top] = 3.0;
  solver.DebugGenerateScaledCylindersData(ends, values);
  EXPECT_TRUE(ends.empty() && values.empty());
  ends[top] = {1, 2};
  values[top] = 3.0;
  solver.DebugGenerateHeightLockedProfileEdges(ends, values);
  EXPECT_TRUE(ends.empty() && values.empty());

  std::map<RigidGroup*, Relation*> groups{{nullptr, nullptr}};
  solver.GetRigidGroupToRelationMap(groups);
  EXPECT_TRUE(groups.empty());
  std::vector<Tag> edges{top};
  solver.GetHeightLockedBcurveEdges(edges);
  EXPECT_TRUE(edges.empty());

  // Removing no relation counts as success.
  EXPECT_TRUE(solver.RemoveRelation(nullptr));
  EXPECT_EQ(solver.GetEquivalenceClassBonds(nullptr), nullptr);
  EXPECT_EQ(solver.GetEquivalenceClassBond(nullptr, 0), nullptr);
  EquivalenceClassDefiningEntity entity{top, nullptr, GeometrySubtype{}};
  EXPECT_FALSE(solver.GetEquivalenceClassDefiningEntity(nullptr, entity));
  // A failed query leaves the caller's entity as it was, still holding top.
  EXPECT_EQ(std::get<0>(entity), top);
}

TEST_F(SolverStateHooksTest, DetachModeDataAsksForADedicatedBaseNodeAndKeepsTheUpdateList) {
  solver.SetDetachModeData({side}, {top, bottom});
  EXPECT_EQ(solver.FindOffsetCurveBaseGeometry(side), nullptr);
  EXPECT_EQ(solver.GetUpdateEntityList(), (std::vector<Tag>{top, bottom}));
  solver.SetPlatesChangingRadius({top});
  EXPECT_EQ(solver.GetPlatesChangingRadius(), (std::set<Tag>{top}));
  // The getter's result goes straight back in. If it referred to the stored set, a setter that
  // cleared before copying would lose top.
  solver.SetPlatesChangingRadius(solver.GetPlatesChangingRadius());
  EXPECT_EQ(solver.GetPlatesChangingRadius(), (std::set<Tag>{top}));
}

// Configure hands both sets over whole: a second hand-over replaces the first.
TEST_F(SolverStateHooksTest, HeightLockedAndConfigureGivenEdgesAreReplacedByEachHandOver) {
  solver.SetProfileBcurveHeightEdges({top, bottom});
  solver.SetDetachModeEntitySet({top});
  // The positive answers come first, so that the false ones after the second hand-over show a
  // removal and not sets that were never stored.
  EXPECT_TRUE(solver.IsHeightLockedBcurveEdge(bottom));
  EXPECT_TRUE(solver.IsConfigureGivenEntity(top));
  solver.SetProfileBcurveHeightEdges({side});
  solver.SetDetachModeEntitySet({side});
  for (const Tag old : {top, bottom}) {
    EXPECT_FALSE(solver.IsHeightLockedBcurveEdge(old));
    EXPECT_FALSE(solver.IsConfigureGivenEntity(old));
  }
  EXPECT_TRUE(solver.IsHeightLockedBcurveEdge(side));
  EXPECT_TRUE(solver.IsConfigureGivenEntity(side));
}

// Only an edge with a node of its own has a known sense; a proper motion keeps it.
TEST_F(SolverStateHooksTest, AZeroLengthEdgeSenseIsKnownOnlyForAnEdgeWithANode) {
  std::vector<Tag> edges;
  session->GetSLBUtils().FaceGetEdges(top, edges);
  ASSERT_FALSE(edges.empty());
  // Starts false, so the failed call can be seen to leave it alone and the later true must have
  // been written by the successful one.
  bool sense = false;
  EXPECT_FALSE(solver.GetZeroLengthEdgeCurveSense(edges.front(), sense));
  EXPECT_FALSE(sense);
  Geometry* node = solver.GetOrMakeGeometry({edges.front(), nullptr}, true, true);
  ASSERT_NE(node, nullptr);
  node->AddToGaltor();
  ASSERT_TRUE(solver.GetZeroLengthEdgeCurveSense(edges.front(), sense));
  EXPECT_TRUE(sense);
}

TEST_F(SolverStateHooksTest, AReferenceInAnInstanceIsStoodForByItsFacesNode) {
  Reference* reference = Ref(top, instance);
  // The fixture already entered top with this instance, so the existing node is returned and none
  // is made.
  EXPECT_EQ(solver.GetOrMakeGeometryForReferenceBase(reference), topNode);
  EXPECT_EQ(solver.TestGetEquivalenceClassGeom(reference), topNode);
  // A plane needs no construction to stand for it in a same-plane or an identical class.
  EXPECT_EQ(
      solver.GetOrMakeEquivalenceClassMemberGeometry(EquivalenceClassTypeSamePlane, reference),
      topNode);
  EXPECT_EQ(solver.GetOrMakeEquivalenceClassMemberGeometry(EquivalenceClassTypeIdentical,
                                                           Ref(bottom, instance)),
            bottomNode);
  // An instance is no object that geometry stands for.
  EXPECT_EQ(solver.GetOrMakeEquivalenceClassMemberGeometry(EquivalenceClassTypeIdentical, instance),
            nullptr);
  EXPECT_EQ(solver.TestGetEquivalenceClassGeom(instance), nullptr);
}

}  // namespace
}  // namespace ZELMOUNIT017
