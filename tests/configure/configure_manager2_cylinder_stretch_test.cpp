// Stretchable cylinders: which slices of a cylinder may change their sweep about one straight
// edge while the other is dragged, and the points that hold their height.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_options.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/solids.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class CylinderStretchTest : public SessionTest {
 protected:
  // A slice of a cylinder of radius 10 about the z axis, 4 high, from the angle `from` round
  // through `sweep` (radians), closed by two planes through the axis.
  static Tag MakeSlice(double from, double sweep) {
    const double to = from + sweep;
    return MakePrism({{0, 0},
                      {10 * std::cos(from), 10 * std::sin(from), sweep},
                      {10 * std::cos(to), 10 * std::sin(to)}},
                     4);
  }
  static Tag ArcOf(Tag slice, double from, double sweep) {
    const double middle = from + sweep / 2;
    return FaceAt(slice, {10 * std::cos(middle), 10 * std::sin(middle), 2});
  }
  static Tag StraightEdgeAt(Tag slice, double angle) {
    return EdgeAt(slice, {10 * std::cos(angle), 10 * std::sin(angle), 2});
  }

  // Cylinders may stretch, and the edges are dragged: their rigid group is the selection that
  // configure sees.
  std::unique_ptr<ConfigureManager2> DragEdges(const std::vector<Tag>& edges) {
    session->GetConfigureOptions()->SetGeometryStretchMode(GeometryTypeCylinder,
                                                           GeometryStretchModeHeightLocked);
    for (const Tag edge : edges) Select(edge);
    EXPECT_EQ(session->OperationSetDragLinear({}, {0, -1, 0}, {}), ResultTypeOk);
    std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    session->GetOperationsManager()->AddSolverData(manager->GetSolver());
    return manager;
  }

  // A quarter of the cylinder, from the x axis to the y axis.
  const Tag pie = MakePrism({{0, 0}, {10, 0, 1.5707963267948966}, {0, 10}}, 4);
  const Tag arc = FaceAt(pie, {7.0710678118654755, 7.0710678118654755, 2});
};

// The dragged straight edge drives the slice; the other is the hinge it turns about.
TEST_F(CylinderStretchTest, ASliceDraggedByOneStraightEdgeStretchesAboutTheOther) {
  const Tag driving = EdgeAt(pie, {10, 0, 2});
  const Tag hinge = EdgeAt(pie, {0, 10, 2});
  const std::unique_ptr<ConfigureManager2> manager = DragEdges({driving});
  EXPECT_FALSE(manager->IsKnownStretchableCylinder(arc));
  Tag drivingOut = kNullTag, hingeOut = kNullTag;
  ASSERT_TRUE(manager->IsStretchableCylinder(arc, &drivingOut, &hingeOut));
  EXPECT_EQ(drivingOut, driving);
  EXPECT_EQ(hingeOut, hinge);
  EXPECT_TRUE(manager->IsKnownStretchableCylinder(arc));
  EXPECT_TRUE(manager->IncludesStretchableCylinder({}, {arc, nullptr}, nullptr));
  // Its planes are no blends, so they border no stretchable cylinder.
  EXPECT_FALSE(manager->IsNeighbourOfStretchableCylinder(FaceAt(pie, {0, 5, 2})));

  // The driver's pass finds the slice from its dragged edge and locks its height at two points,
  // which purity then treats as held.
  manager->IdentifyStretchableCylinders();
  std::vector<Tag> heights;
  ASSERT_TRUE(manager->IsKnownStretchableCylinder(arc, nullptr, nullptr, &heights));
  ASSERT_EQ(heights.size(), 2u);
  // The driving edge's point first, then the hinge's: a corner of each edge itself.
  const Vec onEdge[] = {{10, 0, 0}, {0, 10, 0}};
  for (int i = 0; i < 2; ++i) {
    Vec position;
    ASSERT_TRUE(utils.VertexGetPosition(heights[i], position));
    EXPECT_NEAR(position.x, onEdge[i].x, 1e-9) << i;
    EXPECT_NEAR(position.y, onEdge[i].y, 1e-9) << i;
  }
  for (const Tag vertex : heights) {
    EXPECT_TRUE(manager->IsVertexUsedInCylinderHeightConstruction(vertex));
    EXPECT_FALSE(manager->GetPurityManager().TestIsPureZELMOEntity(vertex, true, nullptr, false,
                                                                   kNullTag, false, false, true));
  }
}

TEST_F(CylinderStretchTest, ASliceStretchesOnlyWithOneDrivingEdgeAndASweepBelowTheThreshold) {
  constexpr double kDegree = std::numbers::pi / 180;
  struct Case {
    const char* name;
    double from;
    double sweep;
    bool bothEdges;
    bool stretches;
  };
  const Case cases[] = {
      {"a quarter", 0, 90 * kDegree, false, true},
      // The slice's angular range runs across the surface's seam.
      {"a quarter across the seam", -45 * kDegree, 90 * kDegree, false, true},
      {"the threshold itself", 0, 350 * kDegree, false, true},
      {"past the threshold", 0, 355 * kDegree, false, false},
      {"both straight edges dragged", 0, 90 * kDegree, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->OperationClear();
    session->ClearSelections();
    const Tag slice = MakeSlice(c.from, c.sweep);
    const Tag face = ArcOf(slice, c.from, c.sweep);
    const Tag driving = StraightEdgeAt(slice, c.from);
    const Tag hinge = StraightEdgeAt(slice, c.from + c.sweep);
    std::vector<Tag> dragged{driving};
    if (c.bothEdges) dragged.push_back(hinge);
    const std::unique_ptr<ConfigureManager2> manager = DragEdges(dragged);
    EXPECT_EQ(manager->IsStretchableCylinder(face), c.stretches);
    if (c.bothEdges) continue;
    Tag drivingOut = kNullTag, hingeOut = kNullTag;
    double sweep = 0;
    ASSERT_TRUE(manager->GetStretchCylinderEdgesAndAngle(face, drivingOut, hingeOut, sweep));
    EXPECT_EQ(drivingOut, driving);
    EXPECT_EQ(hingeOut, hinge);
    EXPECT_NEAR(sweep, c.sweep, 1e-9);
  }
}

// A slice may stretch only while nothing but its stretching holds it: a relation on the arc, or on
// one of its edges other than the driving and the hinge edge, spoils it.
TEST_F(CylinderStretchTest, ASliceIsPureForStretchingOnlyWhileNothingElseHoldsIt) {
  const Tag driving = EdgeAt(pie, {10, 0, 2});
  const Tag hinge = EdgeAt(pie, {0, 10, 2});
  const Tag rim = EdgeAt(pie, {7.0710678118654755, 7.0710678118654755, 4});
  const struct {
    const char* name;
    Tag held;
  } cases[] = {{"free", kNullTag}, {"arc", arc}, {"rim", rim}};
  for (const auto& [name, held] : cases) {
    SCOPED_TRACE(name);
    Relation* relation =
        held ? Relation::CreateUnary(session, RelationTypeFixed, Ref(held)) : nullptr;
    const std::unique_ptr<ConfigureManager2> manager = DragEdges({driving});
    EXPECT_EQ(manager->GetPurityManager().IsStretchableCylinderPure(arc, driving, hinge),
              held == kNullTag);
    session->OperationClear();
    session->ClearSelections();
    if (relation) relation->Destroy();
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
