// On a bent sheet: which rigid groups and bonds the plate of configure algorithm 1 gets from its
// found data, and how the hard rules of a stretchy bend hold it.

#include <gmock/gmock.h>

#include <numbers>

#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/line_plane_geometry.h"
#include "gyx/features.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/contour_flange_star.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/plate1.h"
#include "solver/constructions/plate2.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/operations_manager.h"
#include "solver/rules/solver_rule.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "toolkit/bent_sheet.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;

class Plate1Test : public SessionTest, protected Bracket {
 protected:
  static constexpr int kSolverVersion = 530002;

  ConfigureFoundData FoundData(bool viaLayerFace, bool fixed) {
    ConfigureFoundData data(ConfigureFoundDataTypePlate, foot, /*added=*/false, 0);
    data.GetPlateData().SetWasFoundViaLayerFace(viaLayerFace);
    data.SetIsFixedEntity(fixed);
    return data;
  }

  std::vector<Tag> GroupEntities(const RigidGroup* group) const {
    std::vector<Tag> entities;
    for (const auto& [pair, behaviour] : group->GetEntries()) entities.push_back(pair.entity);
    return entities;
  }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  std::unique_ptr<Plate1> plate{Plate1::CreatePlate1(foot, &solver)};
  const Tag end = FaceAt(body, {40, 10, 1});
  const Tag side = FaceAt(body, {20, 0, 1});
};

TEST_F(Plate1Test, APlateFoundThroughAThicknessFaceIsMadeOfItsThicknessFacesAlone) {
  ConfigureFoundData data = FoundData(/*viaLayerFace=*/false, /*fixed=*/false);
  data.GetPlateData().AddRigidPlateThicknessFace(side);
  data.GetPlateData().AddNonRigidPlateThicknessFace(end);
  ASSERT_TRUE(plate->BuildWithFoundData(session, &data));
  ASSERT_TRUE(plate->GetRigidGroup());
  EXPECT_THAT(GroupEntities(plate->GetRigidGroup()), UnorderedElementsAre(side));
  EXPECT_TRUE(plate->TestProcessedForNonRigidThicknessFace(end));
  // The free end stands square on the plate's first layer.
  GeometryBase* layer = plate->GetPlateDirectionGeometry();
  ASSERT_TRUE(layer && layer->IsOfGType(DimSysGTypePlane));
  Dir normal;
  ASSERT_TRUE(layer->GetNormal(normal, true));
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  GeometryBase* endNode = nullptr;
  ASSERT_TRUE(plate->GetThicknessFaceGeometry(end, endNode));
  EXPECT_TRUE(solver.AlreadyHasBond(endNode, layer, DimSysDTypePerpendicular));
  GeometryBase* copy = nullptr;
  EXPECT_FALSE(plate->GetThicknessFaceAndCopyGeometries(end, endNode, copy));
}

TEST_F(Plate1Test, AFixedPlateHoldsItsLayersRigidAndFixesThreePlanesThroughOnePoint) {
  ConfigureFoundData data = FoundData(/*viaLayerFace=*/true, /*fixed=*/true);
  ASSERT_TRUE(plate->BuildWithFoundData(session, &data));
  ASSERT_TRUE(plate->GetRigidGroup());
  EXPECT_THAT(GroupEntities(plate->GetRigidGroup()),
              UnorderedElementsAre(FaceAt(body, {20, 10, 0}), FaceAt(body, {20, 10, 2})));
  GeometryBase* layer = plate->GetPlateDirectionGeometry();
  ASSERT_TRUE(layer);
  const std::vector<GeometryBase*>& made = plate->TestGetConstructionGeoms();
  ASSERT_THAT(made, SizeIs(3));
  EXPECT_EQ(made[0], layer);
  for (GeometryBase* node : made) {
    EXPECT_TRUE(node->IsFixed());
    EXPECT_EQ(node->GetSet(), plate->GetSet());
  }
  EXPECT_TRUE(made[1]->IsPerpendicular(layer));
  EXPECT_TRUE(made[2]->IsPerpendicular(layer));
  EXPECT_TRUE(made[1]->IsPerpendicular(made[2]));
  // Without found data nothing is built.
  EXPECT_FALSE(plate->BuildWithFoundData(session, nullptr));
  EXPECT_FALSE(plate->Build(session));
}

// The foot's two layers in sets of their own, tied so that they may only move apart: a slide
// along the layers carries the other layer, a lift across them does not.
TEST_F(Plate1Test, TwoLayersTiedOffsetOnlyMoveTogetherExceptAlongTheirNormal) {
  for (const Vec& along : {Vec(1, 0, 0), Vec(0, 0, 1)}) {
    SCOPED_TRACE(along.x);
    Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
    const Tag bottom = FaceAt(body, {20, 10, 0});
    const Tag top = FaceAt(body, {20, 10, 2});
    RigidGroup* lower = own.MakeRigidGroup(std::vector<Tag>{bottom});
    RigidGroup* upper = own.MakeRigidGroup(std::vector<Tag>{top});
    ASSERT_TRUE(lower && upper);
    Set* lowerSet = lower->GetBodyLevelSet(nullptr);
    Set* upperSet = upper->GetBodyLevelSet(nullptr);
    ASSERT_TRUE(lowerSet && upperSet);
    GPlane* lowerPlane = GPlane::Create(own.GetDimSys(), {20, 10, 0}, Dir::ZAxis());
    GPlane* upperPlane = GPlane::Create(own.GetDimSys(), {20, 10, 2}, Dir::ZAxis());
    for (auto [plane, set] : {std::pair{lowerPlane, lowerSet}, std::pair{upperPlane, upperSet}}) {
      ASSERT_TRUE(plane->AddToGaltor());
      own.UnionGeometryWithSet(set, plane);
    }
    const int bonds = static_cast<int>(own.GetBondsFromGLR().size());
    std::vector<GeometryBase*> made;
    own.ConstrainPlanarSetsOffsetOnly(lower, upper, lowerPlane, upperPlane, bottom, made);
    ASSERT_THAT(made, SizeIs(4));
    EXPECT_EQ(made[0]->GetSet(), lowerSet);
    EXPECT_EQ(made[1]->GetSet(), lowerSet);
    EXPECT_EQ(made[2]->GetSet(), upperSet);
    EXPECT_EQ(made[3]->GetSet(), upperSet);
    EXPECT_EQ(static_cast<int>(own.GetBondsFromGLR().size()), bonds + 3);

    DimSys::Bonds drivers;
    ASSERT_TRUE(own.GetDimSys()->AddDesiredTranslation(lowerSet, along, drivers));
    ASSERT_FALSE(drivers.empty());
    double value = 0.0;
    drivers.back()->GetValue(value);
    drivers.back()->SetValue(value + 3.0);
    ASSERT_EQ(own.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
    GeometryChangeForUpdate change;
    own.GetDimSysTransform(upperSet, &change);
    const Vec shift = Xform(change.GetTransform()).translation;
    EXPECT_TRUE(shift.IsCoincident(along.z == 0 ? Vec(3, 0, 0) : Vec()))
        << shift.x << " " << shift.z;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The inner bend of the bracket: a quarter cylinder of radius 3 about x = z = 5.
class StretchyCylinderTest : public SessionTest, protected Bracket {
 protected:
  static constexpr int kSolverVersion = 530002;

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  const RefDefPair bend{inner, nullptr};
  const Tag a = VertexAt(body, {5, 0, 2});
  const Tag b = VertexAt(body, {2, 0, 5});
};

TEST_F(StretchyCylinderTest, AScaledCylinderIsHeldByTheAngleItsVerticesSubtend) {
  std::unique_ptr<SolverRule> rule(
      SolverRule::Create(&solver, ConfigureRule::CreateScaleCylinderRule(bend, a, b), 0.0));
  ASSERT_TRUE(rule);
  EXPECT_FALSE(rule->GetRuleNode());
  auto* bond = dynamic_cast<TypedBond*>(rule->GetHardRuleBond());
  ASSERT_TRUE(bond);
  DimSysDType type = DimSysDTypeDistance;
  ASSERT_TRUE(bond->GetDType(type));
  EXPECT_EQ(type, DimSysDTypeAngle);
  double value = 0.0;
  bond->GetValue(value);
  EXPECT_NEAR(value, kQuarter, 1e-9);
  // Both angle lines pass through the axis.
  for (GeometryBase* line : bond->GetGeoms()) {
    Vec at;
    Dir along;
    ASSERT_TRUE(line->GetLocation(at, true) && line->GetDirection(along, true));
    EXPECT_NEAR(DistancePointToLine({5, 0, 5}, at, along), 0.0, 1e-9);
  }
}

TEST_F(StretchyCylinderTest, AHeightLockedCylinderIsHeldByTheHeightOfItsChord) {
  std::unique_ptr<SolverRule> rule(
      SolverRule::Create(&solver, ConfigureRule::CreateKeepCylinderHeightRule(bend, a, b), 0.0));
  ASSERT_TRUE(rule);
  auto* bond = dynamic_cast<TypedBond*>(rule->GetHardRuleBond());
  ASSERT_TRUE(bond);
  double value = 0.0;
  bond->GetValue(value);
  // The sagitta of a quarter arc of radius 3.
  EXPECT_NEAR(value, 3.0 * (1.0 - std::cos(kQuarter / 2.0)), 1e-9);
}

// With a vertex off the bend, everything is built but the angle, which cannot be measured on the
// face: holding the two angle lines at 0 would fold them together, so the rule fails.
TEST_F(StretchyCylinderTest, AScaledCylinderWhoseAngleCannotBeMeasuredFails) {
  const Tag offBend = VertexAt(body, {40, 0, 0});
  EXPECT_FALSE(
      SolverRule::Create(&solver, ConfigureRule::CreateScaleCylinderRule(bend, offBend, b), 0.0));
  DimSys::Nodes bonds;
  solver.GetDimSys()->ListDNodes(&bonds);
  EXPECT_FALSE(bonds.empty());
  for (Node* node : bonds) {
    DimSysDType type = DimSysDTypeDistance;
    auto* bond = dynamic_cast<TypedBond*>(node);
    EXPECT_FALSE(bond && bond->GetDType(type) && type == DimSysDTypeAngle);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The foot of the bracket as the plate of configure algorithm 2, built without a configure.
class Plate2Test : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  SheetMetalBracket bracket;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  std::unique_ptr<Plate2> plate{Plate2::CreatePlate2(bracket.foot, &solver)};
};

TEST_F(Plate2Test, ABuiltPlateHoldsItsLayersAndStandsACopyOfEachBorderFaceOnThem) {
  ASSERT_TRUE(plate->Build(session));
  ASSERT_TRUE(plate->GetRigidGroup());
  std::vector<Tag> grouped;
  for (const auto& [pair, behaviour] : plate->GetRigidGroup()->GetEntries()) {
    grouped.push_back(pair.entity);
  }
  EXPECT_THAT(grouped, UnorderedElementsAre(bracket.footBottom, bracket.footTop));

  GeometryBase* layer = plate->GetPlateDirectionGeometry();
  ASSERT_TRUE(layer && layer->IsOfGType(DimSysGTypePlane));
  GeometryBase* end = nullptr;
  GeometryBase* copy = nullptr;
  ASSERT_TRUE(plate->GetThicknessFaceAndCopyGeometries(bracket.footEnd, end, copy));
  ASSERT_TRUE(end && copy);
  EXPECT_NE(end, copy);
  EXPECT_EQ(plate->GetThicknessFaceCopy(bracket.footEnd), copy);
  EXPECT_EQ(plate->GetThicknessFaceCopy(bracket.footTop), nullptr);
  // The end face stands square on the plate; its copy rides in the plate's set.
  EXPECT_TRUE(solver.AlreadyHasBond(end, layer, DimSysDTypePerpendicular));
  EXPECT_EQ(copy->GetSet(), plate->GetSet());
  EXPECT_TRUE(plate->TestProcessedForNonRigidThicknessFace(bracket.footEnd));
  // Made rigid, the end face coincides with its copy.
  EXPECT_FALSE(solver.AlreadyHasBond(end, copy, DimSysDTypeCoincident));
  plate->AddRigidFace(session, bracket.footEnd);
  EXPECT_TRUE(solver.AlreadyHasBond(copy, end, DimSysDTypeCoincident));
  // Without a configure manager no supports are asked for, and none are refused.
  EXPECT_TRUE(plate->AddSupports(copy));
}

TEST_F(Plate2Test, AHealPlaneStandsSquareOnThePlateOnce) {
  ASSERT_TRUE(plate->Build(session));
  PlateConstruction* construction = PlateConstruction::Create(session, bracket.foot);
  Reference* healPlane = construction->GetOrCreateHealPlane(bracket.joint);
  ASSERT_TRUE(healPlane);
  plate->AddHealPlanes(session);
  GeometryBase* node = solver.FindGeometry(healPlane->GetRefDefPair());
  ASSERT_TRUE(node);
  GeometryBase* layer = plate->GetPlateDirectionGeometry();
  EXPECT_TRUE(solver.AlreadyHasBond(layer, node, DimSysDTypePerpendicular));
  // A second hand-over of the same plane makes no second bond.
  const int bonds = static_cast<int>(solver.GetBondsFromGLR().size());
  plate->AddHealPlane(healPlane);
  plate->AddHealPlane(nullptr);
  EXPECT_EQ(static_cast<int>(solver.GetBondsFromGLR().size()), bonds);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// A curved plate: a quarter of a tube about the y axis, between radii 3 and 5, with its two radial
// sides as border faces.
class CurvedPlate2Test : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;
  static constexpr int kToolkitVersion = 1703;

  void SetUp() override {
    SessionTest::SetUp();
    const SLBUtils kernel;
    ZELMOBody cylinder = CreateSolidCylinderBody({0, 0, 0}, Dir::YAxis(), Dir::XAxis(), 5, 20);
    for (const Dir& normal : {Dir::XAxis(), Dir::ZAxis()}) {
      const Tag plane = kernel.PlaneCreate({0, 0, 0}, normal);
      ASSERT_TRUE(cylinder.ImprintPlane(plane));
      kernel.EntityDelete(plane);
    }
    const double s = std::numbers::sqrt2 / 2;
    const ZELMOBody sheet = FaceMakeSheetBody(FaceAt(cylinder.GetTag(), {5 * s, 10, 5 * s}));
    ASSERT_TRUE(sheet.IsNotNull());
    cylinder.Delete(kToolkitVersion);
    ASSERT_TRUE(sheet.Thicken(0, 2, 1e-8));
    body = sheet.GetTag();
    const std::vector<Tag> outer = {FaceAt(body, {5 * s, 10, 5 * s})};
    const std::vector<Tag> inner = {FaceAt(body, {3 * s, 10, 3 * s})};
    ASSERT_FALSE(ToolkitBodyMakeOffset(kToolkitVersion, body, {{outer, inner, 2}}, {}));
    tube = ToolkitFaceMakePlate(kToolkitVersion, outer, inner, 1, {});
    side1 = FaceAt(body, {0, 10, 4});
    side2 = FaceAt(body, {4, 10, 0});
    ToolkitPlateAddBorderFaces(kToolkitVersion, tube, {side1, side2});
    layers = {outer.front(), inner.front()};
  }

  Tag body = kNullTag, tube = kNullTag, side1 = kNullTag, side2 = kNullTag;
  std::vector<Tag> layers;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

TEST_F(CurvedPlate2Test, ARadialSideOfACurvedPlateHoldsItsAxis) {
  std::unique_ptr<Plate2> plate{Plate2::CreatePlate2(tube, &solver)};
  ASSERT_TRUE(plate->Build(session));
  ASSERT_TRUE(plate->GetRigidGroup());
  std::vector<Tag> grouped;
  for (const auto& [pair, behaviour] : plate->GetRigidGroup()->GetEntries()) {
    grouped.push_back(pair.entity);
  }
  EXPECT_THAT(grouped, UnorderedElementsAre(layers[0], layers[1]));
  // The plate's direction is its axis, which each radial side contains.
  GeometryBase* axis = plate->GetPlateDirectionGeometry();
  ASSERT_TRUE(axis && axis->IsOfGType(DimSysGTypeLine));
  Vec point;
  Dir direction;
  ASSERT_TRUE(axis->GetLocation(point, true) && axis->GetDirection(direction, true));
  EXPECT_TRUE(AreLinesCoincident(point, direction, {0, 0, 0}, Dir::YAxis()));
  for (const Tag side : {side1, side2}) {
    GeometryBase* node = nullptr;
    GeometryBase* copy = nullptr;
    ASSERT_TRUE(plate->GetThicknessFaceAndCopyGeometries(side, node, copy));
    ASSERT_TRUE(node && copy);
    EXPECT_TRUE(solver.AlreadyHasBond(axis, node, DimSysDTypeCoincident));
    EXPECT_EQ(copy->GetSet(), plate->GetSet());
  }
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The bracket's one bend as a connector, under each configure algorithm.
class ConnectorBuildTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  std::unique_ptr<Connector> Make(ConfigureAlgorithm algorithm) {
    session->GetConfigureOptions()->SetConfigureAlgorithm(algorithm);
    return std::unique_ptr<Connector>(
        Connector::CreateConnector(bracket.joint, &solver, session, bracket.foot, bracket.wall));
  }

  SheetMetalBracket bracket;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

// Between two flat plates the joint is an origin and an axis along the bend, held in one set.
TEST_F(ConnectorBuildTest, AJointOfFlatPlatesIsAnAxisAlongTheBendWithItsOrigin) {
  for (const ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
    SCOPED_TRACE(algorithm);
    const std::unique_ptr<Connector> connector = Make(algorithm);
    ASSERT_TRUE(connector && connector->GetPoint() && connector->GetAxis());
    EXPECT_EQ(connector->GetDefinedGeometry(), connector->GetAxis());
    ASSERT_TRUE(connector->GetSet());
    EXPECT_EQ(connector->GetAxis()->GetSet(), connector->GetSet());
    Vec at;
    Dir along;
    ASSERT_TRUE(connector->GetAxis()->GetLocation(at, true) &&
                connector->GetAxis()->GetDirection(along, true));
    EXPECT_TRUE(along.IsParallel(Dir::YAxis()));
  }
}

// With bend constructions allowed, the second algorithm stands the bend's two cylinders in, a
// plate's thickness apart about one axis, and reads the radius back from the inner one.
TEST_F(ConnectorBuildTest, ABendOfMatchingRadiusGetsBothCylindersTiedTogether) {
  session->SetAllowCallbackBendConstructions(true);
  const std::unique_ptr<Connector> connector = Make(ConfigureAlgorithm2);
  ASSERT_TRUE(connector);
  GeometryBase* inner = connector->GetInnerCylinderGeometry();
  GeometryBase* outer = connector->GetOuterCylinderGeometry();
  ASSERT_TRUE(inner && outer);
  EXPECT_TRUE(connector->GetUpdateAxisOffsetRequired());
  connector->MakeBendCylinderConstraints();
  EXPECT_TRUE(solver.AlreadyHasBond(inner, outer, DimSysDTypeConcentric));
  std::vector<Bond*> distances;
  ASSERT_TRUE(
      solver.DebugFindAddedGLRBondBetweenGeoms(inner, outer, DimSysDTypeDistance, &distances));
  ASSERT_THAT(distances, SizeIs(1));
  double gap = 0.0;
  distances.front()->GetValue(gap);
  EXPECT_NEAR(gap, kSheetThickness, 1e-9);
  // Before a solve the inner cylinder has no solved change to read; after one it has.
  double radius = -1.0;
  EXPECT_FALSE(connector->GetSolvedBendRadius(session, radius));
  TypedBond* driver =
      TypedBond::Create(solver.GetDimSys(), DimSysDTypeRadius, {inner}, kSheetBendRadius);
  ASSERT_TRUE(driver);
  driver->SetRigid(false);
  ASSERT_TRUE(solver.AddBondToGLR(driver));
  driver->SetValue(kSheetBendRadius + 1.0);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
  EXPECT_TRUE(connector->GetSolvedBendRadius(session, radius));
  EXPECT_NEAR(radius, kSheetBendRadius + 1.0, 1e-8);
  // Without bend constructions only a flat joint is left.
  session->SetAllowCallbackBendConstructions(false);
  Solver other{session, nullptr, /*noJournal=*/true, kSolverVersion};
  const std::unique_ptr<Connector> plain(
      Connector::CreateConnector(bracket.joint, &other, session, bracket.foot, bracket.wall));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->GetInnerCylinderGeometry() || plain->GetOuterCylinderGeometry());
  EXPECT_FALSE(plain->GetUpdateAxisOffsetRequired());
}

// The two bends of a tray's corner, one along y and one along x. A row plane through them is asked
// for only by a request that is not negative: it lies flat, through the first bend's axis, and both
// axes lie in it. Either way the two bends keep equal outer radii.
TEST_F(ConnectorBuildTest, TheBendsOfACornerRowShareAPlaneOnlyWhenOneIsAskedFor) {
  session->SetAllowCallbackBendConstructions(true);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  const SheetMetalTray tray;
  solver.AddConnector(tray.xJoint, nullptr);
  solver.AddConnector(tray.yJoint, nullptr);
  const Connector* x = solver.FindConnector(tray.xJoint);
  const Connector* y = solver.FindConnector(tray.yJoint);
  ASSERT_TRUE(x && y && x->GetAxis() && y->GetAxis());
  ASSERT_TRUE(x->GetOuterCylinderGeometry() && y->GetOuterCylinderGeometry());
  const std::pair joints{tray.xJoint, tray.yJoint};

  solver.AddGeneralCornerRowConnectors(-1, joints);
  EXPECT_EQ(solver.FindPlaneForGeneralCornerRowConnectors(joints), nullptr);
  EXPECT_TRUE(solver.AlreadyHasBond(x->GetOuterCylinderGeometry(), y->GetOuterCylinderGeometry(),
                                    DimSysDTypeEqualRadius));

  solver.AddGeneralCornerRowConnectors(0, joints);
  GeometryBase* plane = solver.FindPlaneForGeneralCornerRowConnectors(joints);
  ASSERT_NE(plane, nullptr);
  EXPECT_TRUE(plane->DoesGaltorNodeExist());
  Vec at, onAxis;
  Dir normal;
  ASSERT_TRUE(plane->GetLocation(at, true) && plane->GetNormal(normal, true));
  ASSERT_TRUE(x->GetAxis()->GetLocation(onAxis, true));
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  EXPECT_NEAR(at.z, onAxis.z, 1e-9);
  for (GeometryBase* axis : {x->GetAxis(), y->GetAxis()}) {
    EXPECT_TRUE(solver.AlreadyHasBond(axis, plane, DimSysDTypeCoincident));
  }
}

// A bend cylinder that stood in before its surface existed takes the surface once it is made, and
// follows the reference of that surface when the reference is given another cylinder.
TEST_F(ConnectorBuildTest, ABendCylinderTakesItsNewSurfaceAndFollowsItsReference) {
  session->SetAllowCallbackBendConstructions(true);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  solver.AddConnector(bracket.joint, nullptr);
  const Connector* connector = solver.FindConnector(bracket.joint);
  ASSERT_TRUE(connector && connector->GetInnerCylinderGeometry());
  GeometryBase* inner = connector->GetInnerCylinderGeometry();
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  ASSERT_TRUE(bend);
  Reference* surface = bend->GetOrCreateInnerGeometry();
  ASSERT_TRUE(surface);
  const Tag made = surface->GetEntityTag();
  ASSERT_EQ(solver.FindGeometry(RefDefPair{made, nullptr}), nullptr);

  solver.NotifyCallbackBendConstructionEntityCreated(bracket.foot, bend);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{made, nullptr}), nullptr);
  solver.NotifyCallbackBendConstructionEntityCreated(made, bend);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{made, nullptr}), inner);

  // A plane cannot stand where the cylinder stood; another cylinder can.
  const Tag plane = FaceAt(MakeBlock(1, 1, 1), {0.5, 0.5, 1});
  surface->ReplaceEntityTag(plane);
  solver.NotifyReferenceEntitySwapped(made, surface);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{made, nullptr}), inner);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{plane, nullptr}), nullptr);
  const Tag rod = FaceAt(MakeCylinder(3, 4), {3, 0, 1});
  surface->ReplaceEntityTag(rod);
  solver.NotifyReferenceEntitySwapped(made, surface);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{rod, nullptr}), inner);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{made, nullptr}), nullptr);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// A tray's three walls as a contour flange of three columns, the near wall first, of one row each.
class ContourFlangeStarTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  void SetUp() override {
    SessionTest::SetUp();
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    ResultType result = ResultTypeFailure;
    flange = ContourFlange::Create(
        session, {Refs({tray.nearWallInside}), Refs({tray.xWallInside}), Refs({tray.yWallInside})},
        {Refs({tray.nearWallTop}), Refs({tray.xWallTop}), Refs({tray.yWallTop})},
        Refs({tray.baseTop}), /*isOpen=*/true, result);
    ASSERT_TRUE(flange) << result;
    ASSERT_EQ(flange->GetNumRows(), 1);
    for (const Tag plate : {tray.nearWall, tray.xWall, tray.yWall})
      solver.AddPlate2(plate, nullptr);
  }

  SheetMetalTray tray{/*withNearWall=*/true};
  ContourFlange* flange = nullptr;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

// The near wall rises: the layers of the other walls, whose positions were never added, rise
// alike through their column transforms; once a position is added, the solve carries it instead.
TEST_F(ContourFlangeStarTest, APositionNeverAddedFollowsItsMasterRowThroughTheColumn) {
  const int topRow = flange->GetNumRows();
  for (int column = 0; column < 3; ++column)
    solver.AddContourFlangePosition(flange, column, topRow);
  solver.AddContourFlangePosition(flange, 2, 0);
  ContourFlangeStar* star = solver.GetContourFlangeStar(flange);
  ASSERT_TRUE(star);
  ASSERT_TRUE(star->GetStarElement(2));
  EXPECT_FALSE(star->GetStarElement(3));
  // The other walls' tops are tied to the flange's plane, the near wall's top, through their
  // columns.
  EXPECT_FALSE(star->GetStarElement(1)->GetRTCons().empty());

  Set* master = solver.FindPlate(tray.nearWall)->GetSet();
  ASSERT_TRUE(master);
  DimSys::Bonds drivers;
  ASSERT_TRUE(solver.GetDimSys()->AddDesiredTranslation(master, {0, 0, 1}, drivers));
  ASSERT_FALSE(drivers.empty());
  double value = 0.0;
  drivers.back()->GetValue(value);
  drivers.back()->SetValue(value + 2.0);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);

  std::set<Tag> faces;
  EntityChangesForUpdate changes;
  star->DeterminePostSolveFacesToTransform(faces, changes);
  // Column 2's plate position was added: only column 1's layers are moved here.
  EXPECT_THAT(faces, UnorderedElementsAre(tray.xWallInside, tray.xWallOutside));
  for (const Tag face : {tray.xWallInside, tray.xWallOutside}) {
    GeometryChangeForUpdate change;
    ASSERT_TRUE(changes.EntityHasAChange(flange->GetBody(), face, &change));
    EXPECT_TRUE(Xform(change.GetTransform()).IsEqual(Xform(Rot(), {0, 0, 2})));
  }
}

// A column's plates move as one set: left alone without a column, fixed where configure fixed the
// column, and otherwise held to the plane of the base face it stands on, which stays put.
TEST_F(ContourFlangeStarTest, AColumnsPlatesMoveAsOneHeldToItsBase) {
  ASSERT_TRUE(flange->IsSingleBasePlateContourFlange());
  const auto setOf = [this](Tag layer) -> Set* {
    const auto at = solver.GetRigidGroups().find(RefDefPair{layer});
    if (at == solver.GetRigidGroups().end() || at->second.empty()) return nullptr;
    return at->second.back()->GetBodyLevelSet(nullptr);
  };
  // The free planes in the solver that were not there before.
  std::set<GNode*> seen;
  const auto newPlanes = [this, &seen] {
    std::vector<GeometryBase*> planes;
    for (GNode* node : solver.GetGNodesFromGLR()) {
      if (!seen.insert(node).second) continue;
      if (auto* plane = dynamic_cast<GPlane*>(node)) planes.push_back(plane);
    }
    return planes;
  };
  newPlanes();

  solver.AddContourFlangeRigidPlates(flange, {tray.nearWall}, -1);
  Set* loose = setOf(tray.nearWallInside);
  ASSERT_TRUE(loose);
  EXPECT_FALSE(loose->IsFixed());
  EXPECT_THAT(newPlanes(), testing::IsEmpty());

  solver.SetContourFlangeColumnSet(flange, {1});
  solver.AddContourFlangeRigidPlates(flange, {tray.xWall}, 1);
  Set* fixed = setOf(tray.xWallInside);
  ASSERT_TRUE(fixed);
  EXPECT_TRUE(fixed->IsFixed());
  EXPECT_THAT(newPlanes(), testing::IsEmpty());

  solver.AddContourFlangeRigidPlates(flange, {tray.yWall}, 2);
  Set* held = setOf(tray.yWallInside);
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->IsFixed());
  const std::vector<GeometryBase*> planes = newPlanes();
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_EQ(planes.front()->GetSet(), held);
  GeometryBase* baseNode = solver.FindGeometry(RefDefPair{flange->GetBaseFaceForColumn(2)});
  ASSERT_TRUE(baseNode);
  EXPECT_TRUE(baseNode->IsFixed());
  EXPECT_TRUE(solver.AlreadyHasBond(baseNode, planes.front(), DimSysDTypeCoincident));
}

// The channel as an open contour flange: its walls stand parallel, so no base edge and no column
// transform can be had. The right wall's column starts where the left one stands, and a rise of
// the left wall still solves, carrying the right wall's top with it.
class ChannelFlangeSolveTest : public SessionTest {};

TEST_F(ChannelFlangeSolveTest, AChannelWhoseColumnsHaveNoTransformStillSolves) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  const SheetMetalChannel channel;
  ResultType result = ResultTypeFailure;
  ContourFlange* flange = ContourFlange::Create(
      session, {Refs({channel.leftInside}), Refs({channel.rightInside})},
      {Refs({channel.leftTop}), Refs({channel.rightTop})}, Refs({channel.baseTop}),
      /*isOpen=*/true, result);
  ASSERT_TRUE(flange) << result;
  Xform transform;
  ASSERT_FALSE(flange->CalculateColumnXform(1, transform));

  Solver solver{session, nullptr, /*noJournal=*/true, 530002};
  for (const Tag plate : {channel.left, channel.right}) solver.AddPlate2(plate, nullptr);
  const int topRow = flange->GetNumRows();
  for (int column = 0; column < 2; ++column) solver.AddContourFlangePosition(flange, column, topRow);
  ContourFlangeStar* star = solver.GetContourFlangeStar(flange);
  ASSERT_TRUE(star && star->GetStarElement(1));
  ASSERT_TRUE(star->GetStarElement(1)->GetRTNode());
  EXPECT_TRUE(star->GetStarElement(1)->GetRTNode()->GetInitialXform().IsEqual(Xform::Identity()));

  Set* master = solver.FindPlate(channel.left)->GetSet();
  ASSERT_TRUE(master);
  DimSys::Bonds drivers;
  ASSERT_TRUE(solver.GetDimSys()->AddDesiredTranslation(master, {0, 0, 1}, drivers));
  ASSERT_FALSE(drivers.empty());
  double value = 0.0;
  drivers.back()->GetValue(value);
  drivers.back()->SetValue(value + 2.0);
  EXPECT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The bracket under configure algorithm 2: both plates and the connector of their bend.
class SheetMetalRuleTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  void SetUp() override {
    SessionTest::SetUp();
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    solver.AddPlate2(bracket.foot, nullptr);
    solver.AddPlate2(bracket.wall, nullptr);
    solver.AddConnector(bracket.joint, nullptr);
    ASSERT_TRUE(solver.FindPlate(bracket.foot) && solver.FindConnector(bracket.joint));
  }

  std::unique_ptr<SolverRule> Make(const RuleData& rule) {
    return std::unique_ptr<SolverRule>(SolverRule::Create(&solver, rule, 0.0));
  }

  SheetMetalBracket bracket;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

// A plate kept on its joint holds the plate's construction line at the joint, not its whole set.
TEST_F(SheetMetalRuleTest, APlateKeptOnItsJointHoldsItsConstructionLineThere) {
  const auto rule =
      Make(ConfigureRule(std::vector<RefDefPair>{{bracket.foot, nullptr}, {bracket.joint, nullptr}},
                         RuleTypeKeepCoincident, Vec(), 0));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_EQ(rule->GetRuleData().GetInternalRuleType(), RuleData::InternalRuleTypeSolverPlate);
  EXPECT_THAT(rule->GetRuleNode()->GetTypeArray(), ElementsAre(DimSysRuleTypeKeepCoincident));
  GeometryBase* line =
      solver.FindPlate(bracket.foot)->GetConnectorConstructionGeometry(bracket.joint);
  ASSERT_TRUE(line);
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(line, solver.FindConnector(bracket.joint)->GetAxis())));
}

TEST_F(SheetMetalRuleTest, AThicknessFaceKeptRigidToItsPlateIsHeldToItsCopy) {
  const auto rule =
      Make(ConfigureRule::CreateKeepThicknessFaceRigidToPlateRule({{bracket.footEnd, nullptr}}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  auto* plate = static_cast<Plate2*>(solver.FindPlate(bracket.foot));
  GeometryBase* face = nullptr;
  ASSERT_TRUE(plate->GetThicknessFaceGeometry(bracket.footEnd, face));
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(face, plate->GetThicknessFaceCopy(bracket.footEnd))));
  // Faces that are no thickness faces give the rule nothing to hold.
  const auto none =
      Make(ConfigureRule::CreateKeepThicknessFaceRigidToPlateRule({{bracket.footTop, nullptr}}));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->GetRuleNode());
  EXPECT_EQ(none->GetSolverStatus(), SolverRule::kSolverStatusNoRuleNode);
}

// A wrap-cut rule names its connector and its wrap cut; without either there is nothing to hold.
TEST_F(SheetMetalRuleTest, AWrapCutRuleWithoutItsConnectorOrWrapCutMakesNoRule) {
  EXPECT_FALSE(Make(ConfigureRule::CreateKeepWrapCutRigidToConnectorRule(kNullTag, bracket.joint)));
  EXPECT_FALSE(Make(ConfigureRule::CreateKeepWrapCutRigidToConnectorRule(bracket.foot, kNullTag)));
  EXPECT_FALSE(Make(ConfigureRule::CreateKeepThicknessFaceRigidToConnectorRule(
      {{bracket.footEnd, nullptr}}, bracket.joint, kNullTag)));
}

// The plate of the first algorithm keeps no copies of its thickness faces, so none can be held.
TEST_F(SheetMetalRuleTest, AThicknessFaceOfAPlateWithoutCopiesCannotBeKeptRigidToIt) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm1);
  Solver first{session, nullptr, /*noJournal=*/true, kSolverVersion};
  ConfigureFoundData data(ConfigureFoundDataTypePlate, bracket.foot, /*added=*/false, 0);
  data.GetPlateData().SetWasFoundViaLayerFace(true);
  first.AddPlate1(bracket.foot, &data);
  ASSERT_TRUE(first.FindPlate(bracket.foot));
  ASSERT_TRUE(session->FaceIsThicknessFace(bracket.footEnd));
  EXPECT_FALSE(SolverRule::Create(
      &first, ConfigureRule::CreateKeepThicknessFaceRigidToPlateRule({{bracket.footEnd, nullptr}}),
      0.0));
}

TEST_F(SheetMetalRuleTest, AConnectorHeldStillIsHeldByItsAxis) {
  const auto rule = Make(ConfigureRule::CreateDoNotMoveConnectorRule(bracket.joint));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(rule->GetRuleNode()->GetTypeArray(), ElementsAre(DimSysRuleTypeDoNotMove));
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(solver.FindConnector(bracket.joint)->GetAxis())));
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The bracket under configure algorithm 2, its foot held: the wall's plate dragged out takes its
// layers and the bend's axis along by the drag, and the foot stays.
class PlateConnectorTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  PlateConnectorTest() {
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  }

  static Vec ShiftOf(Solver& solver, GNode* node, int& bits) {
    GeometryChangeForUpdate change;
    bits = solver.GetDimSysTransform(node, &change);
    return Xform(change.GetTransform()).translation;
  }

  SheetMetalBracket bracket;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

TEST_F(PlateConnectorTest, ADraggedPlateTakesItsBendAxisAlong) {
  ConfigureFoundData held(ConfigureFoundDataTypePlate, bracket.foot, /*added=*/false, 0);
  held.SetIsFixedEntity(true);
  solver.AddPlate(bracket.foot, &held);
  solver.AddPlate(bracket.wall, nullptr);
  solver.AddConnector(bracket.joint, nullptr);
  Plate* foot = solver.FindPlate(bracket.foot);
  Plate* wall = solver.FindPlate(bracket.wall);
  Connector* bend = solver.FindConnector(bracket.joint);
  ASSERT_TRUE(foot && wall && bend && bend->GetAxis());
  ASSERT_TRUE(foot->GetSet()->IsFixed());

  DimSys::Bonds drivers;
  ASSERT_TRUE(solver.GetDimSys()->AddDesiredTranslation(wall->GetSet(), {-1, 0, 0}, drivers));
  ASSERT_FALSE(drivers.empty());
  double value = 0.0;
  drivers.back()->GetValue(value);
  drivers.back()->SetValue(value + 2.0);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
  int bits = -1;
  EXPECT_TRUE(ShiftOf(solver, wall->GetSet(), bits).IsCoincident({-2, 0, 0}));
  EXPECT_EQ(bits, kChangeTransform);
  EXPECT_TRUE(ShiftOf(solver, bend->GetAxis(), bits).IsCoincident({-2, 0, 0}));
  ShiftOf(solver, foot->GetSet(), bits);
  EXPECT_EQ(bits, 0);
}

// A new neutral factor for the bend stays valid while the bend's feature lives; once the feature
// is gone, the end of the operation leaves it invalid and holding nothing.
TEST_F(PlateConnectorTest, ANeutralFactorEditGoesInvalidWhenItsBendFeatureIsGone) {
  OperationsManager operations;
  operations.CreateSolverChangeConnectorNeutralFactor(session, {bracket.joint}, {0.4});
  std::vector<std::pair<Tag, double>> factors;
  operations.GetOperationNeutralFactorConnectors(factors);
  EXPECT_EQ(factors, (std::vector<std::pair<Tag, double>>{{bracket.joint, 0.4}}));
  std::vector<Tag> features;
  operations.GetSeedCPFs(features);
  ASSERT_EQ(features.size(), 1u);
  EXPECT_TRUE(operations.Reset());
  EXPECT_FALSE(operations.IsInvalid());

  ASSERT_EQ(GYX_FEAT_delete(features.front()), GYX_ERROR_none_c);
  EXPECT_FALSE(operations.Reset());
  EXPECT_TRUE(operations.IsInvalid());
  features.clear();
  operations.GetSeedCPFs(features);
  EXPECT_TRUE(features.empty());
  std::vector<RefDefPair> seeds;
  operations.GetSeedData(seeds);
  EXPECT_TRUE(seeds.empty());
  factors.clear();
  operations.GetOperationNeutralFactorConnectors(factors);
  EXPECT_TRUE(factors.empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
