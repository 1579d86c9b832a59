// Where a flat plate runs on into a rolled one without a bend, the straight edges in which their
// sides meet lie on the plane where the plates meet. When the solve moves that plane, or a side of
// the flat plate, those edges are made again as lines on the new intersection.

#include <numbers>

#include "configure/framework/configure_options.h"
#include "foundation/line_plane_geometry.h"
#include "options/geometric_find_options.h"
#include "solver/constructions/connector.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Replacements = std::map<Tag, std::vector<std::pair<Tag, Tag>>>;
using Rolled = SheetMetalRolledPlate;

// The flat plate and its roll under the second configure algorithm, upright and turned.
class BendlessConnectorTest : public SessionTest, public testing::WithParamInterface<bool> {
 protected:
  static constexpr double kInside = Rolled::kRollRadius - kSheetThickness;
  // Each side: the flat plate's rectangle and the quarter ring of the roll.
  static constexpr double kSideArea =
      Rolled::kFlatEnd * kSheetThickness +
      pi / 4 * (Rolled::kRollRadius * Rolled::kRollRadius - kInside * kInside);
  static constexpr double kVolume = kSideArea * Rolled::kDepth;

  BendlessConnectorTest() {
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  }

  Vec At(double x, double y, double z) const {
    const SLB_vector_s placed = rolled.Placed({x, y, z});
    return {placed.x, placed.y, placed.z};
  }
  Dir Along(double x, double y, double z) const { return Dir(At(x, y, z)); }

  // Sets and configures a linear drag of the face at `at`, and starts it. The update manager
  // that holds the solver.
  UpdateManager* StartDrag(Tag face, const Vec& at, const Dir& along) {
    Select(face);
    EXPECT_EQ(session->OperationSetDragLinear(at, along, at), ResultTypeOk);
    EXPECT_TRUE(session->OperationConfigure(result)) << result;
    EXPECT_EQ(session->OperationStart(), ResultTypeOk);
    return session->GetUpdateManager();
  }
  UpdateStatus Step(const Vec& to) {
    EXPECT_EQ(session->OperationStepDragLinear(to), ResultTypeOk);
    return session->OperationUpdate(result);
  }

  Replacements Replace(UpdateManager* update, const GeometryChanges* changes) {
    Replacements replacements;
    if (update) {
      update->MakeThicknessFaceEdgeReplacementsForBendlessConnector(
          ZELMOBody(rolled.body), rolled.joint, changes, replacements);
    }
    return replacements;
  }

  // Whether the curve is a line on the line through the point along the direction.
  bool IsLineOn(Tag curve, const Vec& point, const Dir& direction) const {
    Vec location;
    Dir along;
    return utils.GetGeometryData(curve, {.position = &location, .direction = &along}) ==
               EntityClass::kLine &&
           AreLinesCoincident(location, along, point, direction);
  }

  SheetMetalRolledPlate rolled{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(UprightAndTurned, BendlessConnectorTest, testing::Bool());

TEST_P(BendlessConnectorTest, TheJointMeetsThePlatesOnAPlaneThroughTheRollsAxisAndKnowsBothSeams) {
  const SLB_vector_s on = Rolled::OnRoll(Rolled::kRollRadius, pi / 4, Rolled::kDepth / 2);
  UpdateManager* update = StartDrag(rolled.rollOutside, At(on.x, on.y, on.z), Along(1, 0, 0));
  ASSERT_TRUE(update && update->GetSolver());
  const Connector* connector = update->GetSolver()->FindConnector(rolled.joint);
  ASSERT_NE(connector, nullptr);
  const GeometryBase* plane = connector->GetBendlessConnectorPlane();
  ASSERT_NE(plane, nullptr);
  Vec location;
  Dir normal;
  ASSERT_TRUE(plane->GetLocation(location, true) && plane->GetNormal(normal, true));
  EXPECT_TRUE(normal.IsParallel(Along(1, 0, 0)));
  EXPECT_TRUE(IsLineInPlane(At(Rolled::kFlatEnd, 0, 0), Along(0, 0, 1), location, normal));
  EXPECT_THAT(connector->GetThicknessFaceEdgesToReplace(),
              testing::UnorderedElementsAre(Pair(rolled.flatFront, ElementsAre(rolled.frontSeam)),
                                            Pair(rolled.flatBack, ElementsAre(rolled.backSeam))));

  // Nothing has been solved yet, so the plane has not moved; a side moves only by a change.
  EXPECT_THAT(Replace(update, nullptr), IsEmpty());
  const auto changeOfFront = [&](int kind, const Xform& transform) {
    GeometryChangeForUpdate change;
    change.SetChange(kind);
    change.SetTransform(transform);
    return GeometryChanges{{rolled.flatFront, change}};
  };
  const Xform outwards(Rot(), At(0, -1, 0));
  Rot quarter;
  quarter.SetAxisAngle(Along(0, 0, 1), pi / 2);
  const GeometryChanges unchanged = changeOfFront(0, outwards);
  EXPECT_THAT(Replace(update, &unchanged), IsEmpty());
  // Turned a quarter, the side stands parallel to the plane and meets it nowhere.
  const GeometryChanges parallel = changeOfFront(kChangeTransform, Xform(quarter, Vec()));
  EXPECT_THAT(Replace(update, &parallel), IsEmpty());

  const GeometryChanges moved = changeOfFront(kChangeTransform, outwards);
  const Replacements replacements = Replace(update, &moved);
  ASSERT_THAT(replacements, ElementsAre(Pair(rolled.flatFront, testing::SizeIs(1))));
  const auto [edge, line] = replacements.at(rolled.flatFront).front();
  EXPECT_EQ(edge, rolled.frontSeam);
  EXPECT_TRUE(IsLineOn(line, At(Rolled::kFlatEnd, -1, 0), Along(0, 0, 1)));
}

// Dragged along the flat plate, the roll keeps its radii and its end, the flat plate runs on to
// meet it, and both seams are made again on the plane through its moved axis. Rolled back, the
// seams are where they were.
TEST_P(BendlessConnectorTest, DraggingTheRollAlongTheFlatPlateRemakesBothSeamsWhereItStops) {
  constexpr double kDrag = 2;
  const SLB_vector_s on = Rolled::OnRoll(Rolled::kRollRadius, pi / 4, Rolled::kDepth / 2);
  const Vec at = At(on.x, on.y, on.z);
  session->EnableRollback();
  const Tag mark = session->CreateMark();
  UpdateManager* update = StartDrag(rolled.rollOutside, at, Along(1, 0, 0));
  ASSERT_EQ(Step(at + kDrag * Vec(Along(1, 0, 0))), UpdateStatusUpdated) << result;

  constexpr double kSeam = Rolled::kFlatEnd + kDrag;
  const Replacements replacements = Replace(update, nullptr);
  ASSERT_THAT(replacements, testing::SizeIs(2));
  for (const auto& [side, seam, y] : {std::tuple(rolled.flatFront, rolled.frontSeam, 0.0),
                                      {rolled.flatBack, rolled.backSeam, Rolled::kDepth}}) {
    ASSERT_THAT(replacements.at(side), ElementsAre(Pair(seam, testing::_)));
    EXPECT_TRUE(IsLineOn(replacements.at(side).front().second, At(kSeam, y, 0), Along(0, 0, 1)));
  }
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);

  const Tag body = rolled.body;
  EXPECT_TRUE(IsValidSolid(body, kVolume + kDrag * kSheetThickness * Rolled::kDepth));
  const double half = kSheetThickness / 2, middle = Rolled::kDepth / 2;
  EXPECT_EQ(EdgeAt(body, rolled.Placed({kSeam, 0, half})), rolled.frontSeam);
  EXPECT_EQ(EdgeAt(body, rolled.Placed({kSeam, Rolled::kDepth, half})), rolled.backSeam);
  EXPECT_EQ(FaceAt(body, rolled.Placed({kSeam - 1, 0, half})), rolled.flatFront);
  EXPECT_EQ(FaceAt(body, rolled.Placed({0, middle, half})), rolled.flatEnd);
  EXPECT_EQ(FaceAt(body, rolled.Placed(
                             {kSeam + Rolled::kRollRadius - half, middle, Rolled::kRollRadius})),
            rolled.rollEnd);
  for (const auto& [face, radius] :
       {std::pair(rolled.rollOutside, Rolled::kRollRadius), {rolled.rollInside, kInside}}) {
    Vec position;
    Dir axis;
    double solved = 0;
    utils.GetGeometryData(face, {.position = &position, .direction = &axis, .radius = &solved});
    EXPECT_NEAR(solved, radius, 1e-9);
    EXPECT_TRUE(
        AreLinesCoincident(position, axis, At(kSeam, 0, Rolled::kRollRadius), Along(0, 1, 0)));
  }

  EXPECT_EQ(session->OperationClear(), ResultTypeOk);
  session->RollToMark(mark);
  EXPECT_TRUE(IsValidSolid(body, kVolume));
  EXPECT_EQ(EdgeAt(body, rolled.Placed({Rolled::kFlatEnd, 0, half})), rolled.frontSeam);
}

// With alike planes found, a side of the flat plate takes the roll's part of that side along. The
// plane where the plates meet stays, the seam moves out with the side, and after the solve there
// is nothing left to remake.
TEST_P(BendlessConnectorTest, DraggingASideOutMovesItsSeamOnTheStillPlane) {
  GeometricFindOptions* find = session->GetGeometricFindOptions();
  find->SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  find->SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                     GeometricFindLevelAll);
  const double half = kSheetThickness / 2;
  const Vec at = At(Rolled::kFlatEnd / 2, 0, half);
  UpdateManager* update = StartDrag(rolled.flatFront, at, Along(0, -1, 0));
  ASSERT_EQ(Step(at + Vec(Along(0, -1, 0))), UpdateStatusUpdated) << result;
  EXPECT_THAT(Replace(update, nullptr), IsEmpty());
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);

  const Tag body = rolled.body;
  EXPECT_TRUE(IsValidSolid(body, kVolume + kSideArea));
  EXPECT_EQ(EdgeAt(body, rolled.Placed({Rolled::kFlatEnd, -1, half})), rolled.frontSeam);
  EXPECT_EQ(EdgeAt(body, rolled.Placed({Rolled::kFlatEnd, Rolled::kDepth, half})), rolled.backSeam);
  const SLB_vector_s onRoll = Rolled::OnRoll(Rolled::kRollRadius - half, pi / 4, -1);
  EXPECT_EQ(FaceAt(body, rolled.Placed(onRoll)), rolled.rollFront);
}

}  // namespace
}  // namespace ZELMOUNIT017
