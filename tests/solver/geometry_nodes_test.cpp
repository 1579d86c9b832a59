#include <numbers>

#include "corvane/geometry.h"
#include "corvane/splines.h"
#include "finding/geometry_data.h"
#include "solver/graph/dim_sys_3d_frustum_test.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/late_geometry.h"
#include "solver/graph_test.h"

namespace ZELMOUNIT017 {
namespace {

using DimSys3DUtils::ReadVec;
using std::numbers::pi;
using Callbacks = DimSys3DFrustumTest;
using Side = PEXOL160000::PEXOL_GLR3_discontinuity_side;
using ParameterType = PEXOL160000::PEXOL_GLR3_parametric_type;

// Getters write into the members at the end, so a check reads what the call just before it left
// there. gtest builds a new fixture for each test, and nothing carries over between tests.
class GeometryNodesTest : public GraphTest {
 protected:
  // An arch from the origin to (4, 0, 0), whose top is at (2, 1, 0).
  static BcurveData Arch() {
    // A degree of 2 with 3 vertices needs 3 + 2 + 1 = 6 knots. The curve is x = 4t, y = 4t(1 - t),
    // which gives the points used below: t = 0.25 is (1, 0.75, 0) and t = 0.5 the top (2, 1, 0).
    BcurveData curve;
    curve.degree = 2;
    curve.vertices = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}};
    curve.knots = {0, 0, 0, 1, 1, 1};
    curve.interval = {0, 1};
    return curve;
  }

  // The arch, drawn up along z in two ways: swept, and as a B-surface.
  Tag SweptArch() { return utils.SweptCreate(utils.BCurveCreate(Arch()), Dir::ZAxis()); }
  static Tag BSurfaceArch() {
    // Vertices run fastest in v: each arch point appears at z = 0 and then at z = 4, so z = 4v.
    // Both directions share the two distinct knots and differ in their multiplicities, 3 for
    // degree 2 and 2 for degree 1.
    double vertices[] = {0, 0, 0, 0, 0, 4, 2, 2, 0, 2, 2, 4, 4, 0, 0, 4, 0, 4};
    double knots[] = {0, 1};
    int uMultiplicities[] = {3, 3}, vMultiplicities[] = {2, 2};
    Tag surface = kNullTag;
    MustSucceed(SLB_BSURF_create({.u = {2, 3, 2, uMultiplicities, knots},
                                  .v = {1, 2, 2, vMultiplicities, knots},
                                  .vertices = vertices},
                                 &surface));
    return surface;
  }

  // A quarter turn about z and a lift of 5, as the expected values below show: (x, y, z) goes to
  // (-y, x, z + 5), and a direction is turned but not lifted.
  const Xform placement = TurnedAndRaised();
  Vec position;
  Dir direction;
  double radius = 0.0;
  double other = 0.0;
};

// The points are chosen off the obvious spots yet easy to verify. The cone narrows from 3 to 1
// over a height of 4, so at z = 1 its radius is 2.5; on the torus around x, (2, 3, 4) is 5 from
// the axis and 2 to the side, which is the tube's radius.
TEST_F(GeometryNodesTest, TheSolverSeesEachKindOfEntityWhereItsTransformPutsIt) {
  const Tag block = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  // Each with a point on it, in the part's own frame.
  const std::tuple<Tag, DimSysGType, Vec> cases[] = {
      {VertexAt(block, {10, 6, 4}), DimSysGTypePoint, {10, 6, 4}},
      {EdgeAt(block, {3, 6, 4}), DimSysGTypeLine, {1, 6, 4}},
      {EdgeAt(block, {6, 3, 4}), DimSysGTypeCircle, {5, 4, 4}},
      {FaceAt(block, {10, 1, 1}), DimSysGTypePlane, {10, 2, 2}},
      {FaceAt(block, {6, 3, 2}), DimSysGTypeCylinder, {5, 2, 1}},
      {FaceAt(MakeCone(3, 1, 4, {1, 0, 0}), {3, 0, 2}), DimSysGTypeCone, {1, 2.5, 1}},
      {BodyFaces(MakeSphere(5, {1, 0, 0})).front(), DimSysGTypeSphere, {4, 4, 0}},
      {BodyFaces(MakeTorus(5, 2, {}, {1, 0, 0})).front(), DimSysGTypeTorus, {2, 3, 4}},
      {utils.EllipseCreate({1, 0, 0}, Dir(), Dir::XAxis(), 4, 2), DimSysGTypeEllipse, {5, 0, 0}},
      {utils.BCurveCreate(Arch()), DimSysGTypeSplineCurve, {2, 1, 0}},
      {SweptArch(), DimSysGTypeSweepSurface, {1, 0.75, 3}},
      {BSurfaceArch(), DimSysGTypeSplineSurface, {1, 0.75, 3}},
  };
  for (const auto& [entity, type, point] : cases) {
    Geometry* node = NodeOf(entity, &placement);
    EXPECT_TRUE(node->IsOfGType(type)) << type;
    // Puts a new point where it is asked and tests a coincidence without solving, so nothing moves
    // and the answer is about the geometry exactly as the solver has it.
    const auto isOn = [&](const Vec& candidate) {
      TypedBond* bond = Join(DimSysDTypeCoincident, {GPoint::Create(dimSys, candidate), node});
      return dimSys->IsSatisfied(bond, 1e-8, 1000);
    };
    EXPECT_EQ(isOn(placement.TransformedPoint(point)), DimSysSatisfiedStatusSatisfied) << type;
    // The same point without the placement must miss; otherwise a node that ignored its transform
    // would pass.
    EXPECT_EQ(isOn(point), DimSysSatisfiedStatusNotSatisfied) << type;
  }
  // Create answers null for what it cannot represent, so its result has to be checked. A whole
  // body is such a case, and so is the bare swept surface here, although NodeOf took one above.
  EXPECT_EQ(Geometry::Create(dimSys, {block}), nullptr);
  EXPECT_EQ(Geometry::Create(dimSys, {SweptArch()}), nullptr);
}

// The wall starts a quarter of a unit beyond the crest and has to slide back onto it. On the
// placed arch the top line y = 1 becomes x = -1, so the wall goes from x = -1.25 by +0.25; the
// spun ring is tipped from z to y, which puts its crest at y = 1.
TEST_F(GeometryNodesTest, APlaneStaysTangentToAPlacedFreeFormSurface) {
  // The arch of the spun one is a ring about the z axis, with its crest at z = 1.
  BcurveData meridian = Arch();
  meridian.vertices = {{1, 0, 0}, {3, 0, 2}, {5, 0, 0}};
  Tag spun = kNullTag;
  MustSucceed(SLB_SPUN_create({utils.BCurveCreate(meridian), {{0, 0, 0}, {0, 0, 1}}}, &spun));
  Rot onItsSide;
  onItsSide.SetRotationBetween(Dir::ZAxis(), Dir::YAxis());

  const std::tuple<Tag, Xform, Vec> cases[] = {{SweptArch(), placement, {-1, 0, 0}},
                                               {BSurfaceArch(), placement, {-1, 0, 0}},
                                               {spun, {onItsSide, {}}, {0, 1, 0}}};
  for (const auto& [entity, transform, crest] : cases) {
    Geometry* surface = Fixed(NodeOf(entity, &transform));
    GPlane* wall = GPlane::Create(dimSys, crest * 1.25, Dir(crest));
    // A fixed line along the wall's normal keeps the wall from tilting, which leaves the tangency
    // nothing to do but shift it.
    Join(DimSysDTypeParallel, {wall, Fixed(GLine::Create(dimSys, {}, Dir(crest)))});
    TypedBond* bond = TypedBond::Create(dimSys, DimSysDTypeTangent, {surface, wall});
    // The starting parameters are set between creating the bond and adding it, so the solve begins
    // from them. The value 0.4 is near the crest at 0.5 along the arch, and not being fixed it may
    // move there.
    bond->SetHelpParams(surface, 0.4, 0.4, /*fixed=*/false);
    Added(bond);
    Solve();
    EXPECT_THAT(ShiftOf(wall), IsAt(crest * -0.25)) << surface->ToString();
    // The solver reports one parameter of the contact; the surface keeps its other one.
    bond->UpdateFromGaltor();
    HelpData help;
    ASSERT_TRUE(bond->GetHelpData(surface, help));
    EXPECT_EQ(help.GetType(), ReferenceHelpDataTypeParameter);
    ASSERT_EQ(help.GetValues().size(), 2u) << surface->ToString();
    EXPECT_EQ(help.GetValues()[1], 0.4) << surface->ToString();
  }
}

// At the middle of the surface the arch has slope (4, 0, 0) and second derivative (0, -8, 0),
// which the placement turns into (0, 4, 0) and (8, 0, 0). The point (2, 1, 2) is also lifted, to
// (-1, 2, 7). Being linear in v and not twisted, the surface has zero for the two remaining second
// derivatives.
TEST_F(GeometryNodesTest, TheTwoSurfaceEvaluatorsAgreeAndTheirDerivativesAreTurned) {
  Node* node = NodeOf(BSurfaceArch(), &placement);
  double a[6][3], b[6][3];
  constexpr auto kBelow = Side::kBelow;
  Callbacks::Test_parametric_surface_evaluator(a[0], a[1], a[2], a[3], a[4], a[5], node, 0.5, 0.5);
  // The last two outputs are handed over in the opposite order to the call above, so that entry i
  // of both arrays is compared with the same expected vector.
  Callbacks::Test_psurf_discon_data(b[0], b[1], b[2], b[3], b[5], b[4], node, -1, -1, 0.5, 0.5,
                                    kBelow, kBelow);
  const Vec expected[] = {{-1, 2, 7}, {0, 4, 0}, {0, 0, 4}, {8, 0, 0}, {}, {}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_THAT(ReadVec(a[i]), IsAt(expected[i])) << i;
    EXPECT_THAT(ReadVec(b[i]), IsAt(expected[i])) << i;
  }
}

// At degree 1 the arch's vertices become a roof, which needs 3 + 1 + 1 = 5 knots and breaks at the
// middle one, 0.5. Half a unit of parameter covers (2, 2, 0) going up and (2, -2, 0) coming down,
// so the slopes are (4, 4, 0) and (4, -4, 0) before the placement turns them.
TEST_F(GeometryNodesTest, ASweepWithAKinkReportsItAndBothOfItsSides) {
  BcurveData roof = Arch();
  roof.degree = 1;
  roof.knots = {0, 0, 0.5, 1, 1};
  Node* node = NodeOf(utils.SweptCreate(utils.BCurveCreate(roof), Dir::ZAxis()), &placement);
  // Asserted rather than expected, because the next call is given room for a single value.
  ASSERT_EQ(Callbacks::Test_sweep_n_discons(node), 1);
  double kink = 0.0;
  Callbacks::Test_sweep_discon_values(node, &kink);
  EXPECT_EQ(kink, 0.5);
  for (const auto& [side, slope] :
       {std::pair{Side::kBelow, Vec(-4, 4, 0)}, {Side::kAbove, Vec(4, 4, 0)}}) {
    double derivative[3];
    // Outputs that are not wanted may be null. The 0 is the index of the kink, and the side
    // decides which of its two slopes is returned.
    Callbacks::Test_sweep_discon_data(nullptr, derivative, nullptr, node, 0, kink, side);
    EXPECT_THAT(ReadVec(derivative), IsAt(slope));
  }
}

// The pocket spans 2 to 4 in x and y and goes down to z = 1, so its walls are centred at z = 2.5.
// Their normals point out of the material and into the pocket, which is why the wall at x = 4
// looks towards -x.
TEST_F(GeometryNodesTest, LocationsAndNormalsFollowTheFaceUnlessSomethingStandsInForIt) {
  const Tag block = MakeBlockWith(10, 6, 4, {RectangularInset(2, 2, 4, 4, 1)});
  for (const auto& [point, outward] : {std::pair<Vec, Vec>{{5, 3, 0}, {0, 0, -1}},
                                       {{4, 3, 2.5}, {-1, 0, 0}},
                                       {{2, 3, 2.5}, {1, 0, 0}}}) {
    Geometry* face = NodeOf(FaceAt(block, {point.x, point.y, point.z}));
    // With the centre requested, the point that picks the face is also the location expected from
    // it.
    face->RequestFaceCentreLocation();
    ASSERT_TRUE(face->GetNormal(direction, true) && face->GetLocation(position, true));
    EXPECT_THAT(direction, IsAt(outward));
    EXPECT_THAT(position, IsAt(point));
  }

  // Picked at x = 1 but located at its middle, x = 5. The line that then stands in runs along y =
  // 1, and the location becomes the edge's middle carried over to that line, not the line's own
  // origin.
  Geometry* edge = NodeOf(EdgeAt(block, {1, 0, 0}));
  edge->GetLocation(position, true);
  EXPECT_THAT(position, IsAt(Vec(5, 0, 0)));
  edge->SetFrustumGeomTag(utils.LineCreate({0, 1, 0}, Dir::XAxis()));
  edge->GetLocation(position, true);
  EXPECT_THAT(position, IsAt(Vec(5, 1, 0)));

  Geometry* face = NodeOf(FaceAt(block, {5, 3, 0}));
  // With another face standing in, the node answers as that kind: the cylinder's radius is there
  // and the plane's normal is gone. Its text shows the redirection.
  face->SetAltFEVTag(FaceAt(MakeCylinder(2, 1), {2, 0, 0.5}));
  EXPECT_TRUE(face->GetRadius(radius) && radius == 2 && !face->GetNormal(direction, true));
  EXPECT_THAT(face->ToString(), testing::HasSubstr(" -> "));
  // A whole body cannot take the place of a face, and the node is a plane again.
  face->SetAltFEVTag(block);
  EXPECT_TRUE(face->IsOfGType(DimSysGTypePlane));

  // The block's tag alone gave no node in an earlier test; the substitute is what makes one
  // possible here. Its values are in the part's frame, so the placement turns the axis from x to y
  // and leaves the radius at 7.
  SubstituteGeomProperties cylinder;
  cylinder.SetCylinder(Dir::XAxis(), {1, 0, 0}, 7);
  Geometry* standIn =
      Added(Geometry::Create(dimSys, {block}, &placement, {.substitute = &cylinder}));
  ASSERT_TRUE(standIn->GetAxis(direction, true) && standIn->GetRadius(radius));
  EXPECT_THAT(direction, IsAt(Vec(0, 1, 0)));
  EXPECT_EQ(radius, 7);
}

// The placement puts the ring's centre at (0, 1, 5) with its axis along y. Becoming concentric
// with the line through (3, 0, 5) shifts it in x and leaves y alone, hence (3, 1, 5). Without the
// two updates after the solve the nodes would not have taken over its result.
TEST_F(GeometryNodesTest, AnalyticNodesTakeASolveIntoTheirOwnFrame) {
  auto* ring = Added(GTorus::Create(dimSys, {1, 0, 0}, Dir::XAxis(), 5, 1, &placement));
  auto* cone = Added(GCone::Create(dimSys, {}, Dir::ZAxis(), 2, 0.3));
  Join(DimSysDTypeMajorRadius, {ring}, 6);
  Join(DimSysDTypeMinorRadius, {ring}, 1.5);
  Join(DimSysDTypeConcentric, {ring, Fixed(GLine::Create(dimSys, {3, 0, 5}, Dir::YAxis()))});
  Join(DimSysDTypeHalfAngle, {cone}, 0.5);
  Solve();
  ring->UpdateFromGaltor();
  cone->UpdateFromGaltor();

  ring->GetTorusData(position, direction, radius, other, true);
  EXPECT_THAT(position, IsAt(Vec(3, 1, 5)));
  EXPECT_NEAR(radius, 6, 1e-8);
  EXPECT_NEAR(other, 1.5, 1e-8);
  EXPECT_NEAR(cone->GetHalfAngle(), 0.5, 1e-10);
  // A getter that does not apply to a kind returns false: a cone has no single radius, and a torus
  // has an axis but no direction.
  EXPECT_FALSE(cone->GetRadius(radius) || ring->GetDirection(direction, true));
}

// The cylinder of radius 1 has its axis 2 above the first plane, so the tangency fails. The new
// plane y = 1 lies 1 away from that axis and touches. No solve happens in between; the solver must
// see the replaced data through the bond it already has.
TEST_F(GeometryNodesTest, NewValuesCountUnderABondThatIsAlreadyThere) {
  GPlane* plane = GPlane::Create(dimSys, {}, Dir::ZAxis());
  TypedBond* bond =
      Join(DimSysDTypeTangent, {plane, GCylinder::Create(dimSys, {0, 0, 2}, Dir::XAxis(), 1)});
  EXPECT_EQ(dimSys->IsSatisfied(bond, 1e-8, 1000), DimSysSatisfiedStatusNotSatisfied);
  plane->ReplaceGeometryData(GeometryData::CreatePlane({0, 1, 0}, Dir::YAxis()));
  EXPECT_EQ(dimSys->IsSatisfied(bond, 1e-8, 1000), DimSysSatisfiedStatusSatisfied);
}

// The block's corner (2, 2, 0) coincides with the arch's middle vertex, so its node can stand for
// control point 1. The user data is set before the curve is added, so the curve enters the solver
// already tied to that node.
TEST_F(GeometryNodesTest, ABcurveFollowsTheNodeOfItsControlPoint) {
  const RefDefPair apexEntity{VertexAt(MakeBlock(2, 2, 2), {2, 2, 0})};
  Geometry* apex = NodeOf(apexEntity.entity);
  DimSysUserCurveData user;
  user.AddControlPoint(apexEntity, 1);
  user.SetPointGeom(apexEntity, 1, apex);
  user.SetPointGeom(apexEntity, 2, apex);  // Not that point.
  // Holding the curvature at the start needs two conditions there, taken from the arch itself: the
  // unit tangent along (1, 1, 0) and the second derivative (0, -8, 0).
  user.AddG2ConstrainedIndex(0);
  Geometry* curve = Geometry::Create(dimSys, {utils.BCurveCreate(Arch())});
  curve->SetUserCurveData(user);

  DimSysBcurveData data;
  ASSERT_TRUE(curve->GetBcurveData(data, true));
  EXPECT_THAT(data.tangentDirections.at(0).value, IsAt(Vec(Dir(1, 1, 0))));
  EXPECT_THAT(data.secondDerivatives.at(0).value, IsAt(Vec(0, -8, 0)));
  BcurveData back;
  // Those conditions were added for the solver, so they do not reach an empty target, and the
  // curve that comes back equals the original.
  EXPECT_TRUE(data.ToSLBBcurveData(back) && back.IsEqual(Arch()));

  Added(curve);
  // Just the apex is dragged, 3 in all along y from (2, 2, 0) to (2, 5, 0); the curve follows
  // through its control point and the end points stay. A control point without a node is listed as
  // null.
  Step(DragAlong(SetOf({apex}), {0, 1, 0}), 3);
  ASSERT_EQ(dimSys->EnquireSpline(curve, data), DimSysBsStatusOk);
  EXPECT_THAT(data.controlPoints,
              testing::ElementsAre(IsAt(Vec()), IsAt(Vec(2, 5, 0)), IsAt(Vec(4, 0, 0))));
  EXPECT_THAT(data.controlPointNodes, testing::ElementsAre(nullptr, apex, nullptr));
  EXPECT_TRUE(curve->UpdateInGaltor());
}

// The middle vertex (2, 2, 0) is placed at (-2, 2, 5) and dragged by 3 in x to (1, 2, 5). It is
// read back as a plain point: multiplied by its weight of 2 it would be (2, 4, 10).
TEST_F(GeometryNodesTest, AFreeBcurveReadsItsSolvedShapeBackAndBadOnesStayOut) {
  BcurveData shape = Arch();
  shape.rational = true;
  shape.weights = {1, 2, 1};
  GBcurve* curve = Added(GBcurve::Create(dimSys, shape, &placement));
  Step(DragAlong(SetOf({curve}), {1, 0, 0}), 3);
  curve->UpdateFromGaltor();
  DimSysBcurveData data;
  curve->GetBcurveData(data, true);
  EXPECT_THAT(data.controlPoints.at(1), IsAt(Vec(1, 2, 5)));
  EXPECT_EQ(data.weights, shape.weights);

  // Creation still returns a node for unsuitable curves; it is AddToGaltor that refuses them, so
  // its result matters. One has 5 knots where 6 are needed, the other carries interpolation
  // parameters.
  BcurveData shortOfKnots = Arch(), interpolated = Arch();
  shortOfKnots.knots.pop_back();
  interpolated.interpolation.parameters = {0, 1};
  EXPECT_FALSE(GBcurve::Create(dimSys, shortOfKnots)->AddToGaltor());
  EXPECT_FALSE(GBcurve::Create(dimSys, interpolated)->AddToGaltor());
}

// A conic node can be queried and changed but not solved for: both ways of making one are refused
// by AddToGaltor.
TEST_F(GeometryNodesTest, AConicAnswersButStaysOutOfTheSolver) {
  const ConicDataUnit shape(Arch().vertices, 0.4);
  Geometry* conic = Geometry::Create(dimSys, {utils.ConicCreate(shape)}, &placement);
  ASSERT_TRUE(conic && conic->IsOfGType(DimSysGTypeConic));
  conic->SetConicRho(0.6);
  // Even with empty user data, index 1 leads to a node for the conic's middle vertex, placed from
  // (2, 2, 0) to (-2, 2, 5).
  conic->SetUserCurveData({});
  DimSysConicData data;
  ASSERT_TRUE(conic->GetConicData(data, true));
  EXPECT_EQ(data.rho, 0.6);
  ASSERT_TRUE(conic->GetUserCurveData()->GetPointGeomForIndex(1)->GetLocation(position, true));
  EXPECT_THAT(position, IsAt(Vec(-2, 2, 5)));
  EXPECT_FALSE(conic->AddToGaltor() || GConic::Create(dimSys, shape)->AddToGaltor());
}

// A late cylinder starts from planned values and takes on a kernel face later. The order is
// strict: it must be in the solver before an entity is set, one must be set before it can be
// swapped, and setting works once.
TEST_F(GeometryNodesTest, ALateCylinderBindsOnceAndOnlyToACylinder) {
  const Tag rod = MakeCylinder(2, 4);
  const Tag wall = FaceAt(rod, {2, 0, 1});
  LateGeometry* late = LateGeometry::CreateLateCylinder(dimSys, {}, Dir::ZAxis(), 3);
  EXPECT_FALSE(late->SetEntityTag(wall));  // Not in the solver yet.
  TypedBond* size = Join(DimSysDTypeRadius, {late}, 3);
  EXPECT_EQ(late->ToString(), "Late: GCylinder");
  // The radius bond shows which cylinder the solver has: satisfied with the planned 3, broken by
  // the rod's 2, and satisfied again after the swap to a radius of 3.
  EXPECT_EQ(dimSys->IsSatisfied(size, 1e-8, 1000), DimSysSatisfiedStatusSatisfied);

  // The rod's flat top is refused for its kind, and a swap is refused because no entity has been
  // bound yet.
  EXPECT_FALSE(late->SetEntityTag(FaceAt(rod, {0, 0, 4})) || late->SwapEntityTag(wall));
  ASSERT_TRUE(late->SetEntityTag(wall));
  EXPECT_EQ(dimSys->IsSatisfied(size, 1e-8, 1000), DimSysSatisfiedStatusNotSatisfied);
  // With the wall bound, setting again is refused, and so is a swap for the face it already has.
  EXPECT_FALSE(late->SetEntityTag(wall) || late->SwapEntityTag(wall));
  ASSERT_TRUE(late->SwapEntityTag(FaceAt(MakeCylinder(3, 4), {3, 0, 1})));
  EXPECT_EQ(dimSys->IsSatisfied(size, 1e-8, 1000), DimSysSatisfiedStatusSatisfied);
}

// Two parallel edges fix no orientation, and a face is not a line; both pairs are turned down. The
// third pair meets at the block's corner.
TEST_F(GeometryNodesTest, ASetIsOrientedOnlyByTwoLinesThatCross) {
  const Tag block = MakeBlock(10, 6, 4);
  const Tag alongX = EdgeAt(block, {5, 0, 0});
  Set* set = SetOf({});
  std::pair<GeometryBase*, GeometryBase*> lines;
  EXPECT_FALSE(set->MakeOrientation(alongX, EdgeAt(block, {5, 6, 0}), lines));
  EXPECT_FALSE(set->MakeOrientation(alongX, FaceAt(block, {5, 3, 0}), lines));
  ASSERT_TRUE(set->MakeOrientation(alongX, EdgeAt(block, {0, 3, 0}), lines));
  // A count of 2 also shows that the refused attempts left nothing in the set.
  EXPECT_EQ(dimSys->GetGeometriesOfGeometry(set, nullptr), 2);

  set->RemoveGeometry(lines.first);
  // Removal has to be seen on both sides, by the node and by the solver; if one still named the
  // set, the two would disagree about what moves with it.
  EXPECT_EQ(lines.first->GetSet(), nullptr);
  EXPECT_EQ(dimSys->GetSetOfGeometry(lines.first, nullptr), 0);
}

// The same point has another parameter when the node's frame is reversed. Turning the major axis
// round adds pi, 0.5 + pi; flipping the axis reverses the direction, so -0.5 becomes 2 pi - 0.5;
// doing both gives pi - 0.5. Results stay between 0 and 2 pi.
TEST_F(GeometryNodesTest, AnEllipseParameterIsMappedOntoANodeWithTheOppositeFrameAndBack) {
  const Tag entity = utils.EllipseCreate({}, Dir::ZAxis(), Dir::XAxis(), 4, 2);
  const std::tuple<Dir, Dir, double> cases[] = {{Dir::ZAxis(), -Dir::XAxis(), 0.5 + pi},
                                                {-Dir::ZAxis(), Dir::XAxis(), 2 * pi - 0.5},
                                                {-Dir::ZAxis(), -Dir::XAxis(), pi - 0.5}};
  for (const auto& [axis, major, expected] : cases) {
    HelpData help(0.5, 0);
    help.MapEllipseParameterToGeometry(entity, GEllipse::Create(dimSys, {}, 4, 2, axis, major));
    double parameter = help.GetValues().front();
    EXPECT_NEAR(parameter, expected, 1e-12);
    // The way back takes no entity or node: the help data remembers the mapping from the call
    // before, so that call has to come first.
    help.MapEllipseParameterFromGeometry(parameter);
    EXPECT_NEAR(parameter, 0.5, 1e-12);
  }
}

// Several variables are preset to values that would be wrong as answers, such as 9 or the opposite
// kind of parameter, so an output that is not written shows up.
TEST_F(GeometryNodesTest, LimitsAndBreaksAreTheKernelsAndANodeWithoutOneHasNone) {
  Node* tube = NodeOf(utils.SweptCreate(utils.CircleCreate({}, Dir::ZAxis(), 2), Dir::ZAxis()));
  // The limits may be left out when just the kind of parameter is wanted; a swept circle closes on
  // itself and is periodic.
  EXPECT_EQ(Callbacks::Test_sweep_limits(nullptr, nullptr, tube), ParameterType::kPeriodic);
  EXPECT_EQ(Callbacks::Test_sweep_n_discons(tube), 0);

  Rot onItsSide;
  onItsSide.SetRotationBetween(Dir::ZAxis(), Dir::YAxis());
  const Xform lying(onItsSide, {});
  Node* arch = NodeOf(SweptArch(), &lying);
  double start = 9, end = 9, sweep[3] = {};
  EXPECT_EQ(Callbacks::Test_sweep_limits(&start, &end, arch), ParameterType::kNonPeriodic);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  Callbacks::Test_sweep_direction(sweep, arch);
  EXPECT_THAT(ReadVec(sweep), IsAt(Vec(0, 1, 0)));

  BcurveData roof = Arch();
  roof.degree = 1;
  roof.knots = {0, 0, 0.5, 1, 1};
  const Tag kinked = utils.SweptCreate(utils.BCurveCreate(roof), Dir::ZAxis());
  Tag offset = kNullTag;
  MustSucceed(SLB_OFFSET_create({kinked, 0.5}, &offset));
  int u = 9, v = 9;
  Callbacks::Test_psurf_n_discons(NodeOf(kinked), &u, &v);
  // The sum is compared, so it does not matter in which of the two directions the kink is counted.
  // The offset of the same kinked surface reports none.
  EXPECT_EQ(u + v, 1);
  Callbacks::Test_psurf_n_discons(NodeOf(offset), &u, &v);
  EXPECT_EQ(u + v, 0);

  Tag spun = kNullTag;
  MustSucceed(SLB_SPUN_create({utils.BCurveCreate(Arch()), {{0, 0, 0}, {1, 0, 0}}}, &spun));
  // It runs along the arch in u and round the axis in v.
  ParameterType uType = ParameterType::kPeriodic, vType = ParameterType::kNonPeriodic;
  double vStart = 9, vEnd = 9;
  Callbacks::Test_parametric_surface_limits(&uType, &start, &end, &vType, &vStart, &vEnd,
                                            NodeOf(spun));
  EXPECT_EQ(uType, ParameterType::kNonPeriodic);
  EXPECT_EQ(vType, ParameterType::kPeriodic);
  EXPECT_EQ(end - start, 1);
  EXPECT_NEAR(vEnd - vStart, 2 * pi, 1e-12);

  // A plane node has no such limits, and the callback leaves its outputs alone: the types and the
  // 9s survive. The same two variables can serve both directions because nothing is written to
  // them. The sweep callbacks answer non-periodic and no kinks.
  Node* plane = Added(GPlane::Create(dimSys, {}, Dir::ZAxis()));
  uType = vType = ParameterType::kPeriodic;
  start = end = 9;
  Callbacks::Test_parametric_surface_limits(&uType, &start, &end, &vType, &start, &end, plane);
  EXPECT_EQ(uType, ParameterType::kPeriodic);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(Callbacks::Test_sweep_limits(&start, &end, plane), ParameterType::kNonPeriodic);
  EXPECT_EQ(Callbacks::Test_sweep_n_discons(plane), 0);
  Callbacks::Test_psurf_n_discons(plane, &u, &v);
  EXPECT_EQ(u + v, 0);
}

// A plane has a normal and a line a direction, and neither answers for the other, so callers
// cannot use the two getters interchangeably.
TEST_F(GeometryNodesTest, AnalyticNodesAnswerOnlyForTheirOwnKind) {
  auto* plane = GPlane::Create(dimSys, {}, Dir::ZAxis());
  auto* line = GLine::Create(dimSys, {}, Dir::XAxis());
  EXPECT_TRUE(plane->GetNormal(direction, true) && !plane->GetDirection(direction, true));
  EXPECT_TRUE(line->GetDirection(direction, true) && !line->GetNormal(direction, true));

  // The sign of a torus's major radius survives in the node. GetTorusData returns its size, 5,
  // while GetRadius returns the stored -5, so code that needs the sign has to ask the latter.
  auto* ring = GTorus::Create(dimSys, {}, Dir::ZAxis(), -5, 1);
  ASSERT_TRUE(ring->GetTorusData(position, direction, radius, other, true));
  EXPECT_EQ(radius, 5);
  ASSERT_TRUE(ring->GetRadius(radius));
  EXPECT_EQ(radius, -5);

  auto* oval = GEllipse::Create(dimSys, {}, 4, 2, Dir::ZAxis(), Dir::XAxis());
  GeometryData data;
  data.position = {1, 0, 0};
  data.direction = Dir::ZAxis();
  data.radius = 6;
  data.minorRadius = 3;
  Dir major;
  // The first pass brings data without a reference direction, and the ellipse keeps its old major
  // axis x; the end of the loop body then adds one, so the second pass turns the axis to y.
  for (const Dir& expected : {Dir::XAxis(), Dir::YAxis()}) {
    oval->ReplaceGeometryData(data);
    ASSERT_TRUE(oval->GetEllipseData(position, direction, major, radius, other, true));
    EXPECT_THAT(major, IsAt(Vec(expected)));
    EXPECT_EQ(radius, 6);
    data.hasReferenceDirection = true;
    data.referenceDirection = Dir::YAxis();
  }
}

// Six faces, twelve edges and eight vertices make a list too long for the text. It must be cut
// with one run of dots at its very end, after more than 512 characters and fewer lines than there
// are tags.
TEST_F(GeometryNodesTest, AKernelNodeListsItsEquivalentEntitiesUpToALimitAndFollowsItsData) {
  const Tag block = MakeBlock(10, 6, 4);
  const std::vector<Tag> faces = BodyFaces(block);
  Geometry* node = Geometry::Create(dimSys, {faces[0]}, &placement);
  for (const std::vector<Tag>& entities : {faces, BodyEdges(block), BodyVertices(block)}) {
    for (Tag entity : entities) node->AddEquivalentEntityTag(entity);
  }
  const std::string text = node->ToString();
  EXPECT_EQ(text.find("......"), text.size() - 6) << text;
  EXPECT_LT(std::ranges::count(text, '\n'), std::ssize(node->GetEquivalentEntityTags()));
  EXPECT_GT(text.size(), 512u);

  GeometryData data;
  data.tag = faces[1];
  node->ReplaceGeometryData(data);
  EXPECT_EQ(node->GetEntityTag(), faces[1]);
  // Replacing the data replaces the transform as well, and this data has none, so the old
  // placement is gone. The equivalent entities are kept.
  EXPECT_EQ(node->GetXform(), nullptr);
  EXPECT_TRUE(node->GetEquivalentEntityTags().contains(faces[0]));
}

// The same substitute is offered to the wall of the hole and to the flat top. The cylinder still
// has no normal, while the plane returns the substitute's x direction in place of its own z.
TEST_F(GeometryNodesTest, AStandInNormalCountsOnlyOnAPlaneAndACurveParameterLeavesTheOtherAlone) {
  const Tag block = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  SubstituteGeomProperties upright;
  upright.normal = Dir::XAxis();
  Geometry* hole =
      Geometry::Create(dimSys, {FaceAt(block, {6, 3, 2})}, nullptr, {.substitute = &upright});
  EXPECT_FALSE(hole->GetNormal(direction, true));
  Geometry* top =
      Geometry::Create(dimSys, {FaceAt(block, {1, 1, 4})}, nullptr, {.substitute = &upright});
  ASSERT_TRUE(top->GetNormal(direction, true));
  EXPECT_THAT(direction, IsAt(Vec(1, 0, 0)));

  Geometry* curve = Geometry::Create(dimSys, {utils.BCurveCreate(Arch())});
  // A curve has one parameter, so t is written and s keeps its 7, which a caller must not read as
  // an answer. A plane returns false.
  double t = 9, s = 7;
  ASSERT_TRUE(curve->GetParameterForPosition({2, 1, 0}, t, s));
  EXPECT_NEAR(t, 0.5, 1e-9);
  EXPECT_EQ(s, 7);
  EXPECT_FALSE(top->GetParameterForPosition({1, 1, 4}, t, s));
}

// Index 1 was taken first by the corner as a control point, so a node offered for the other point
// at 1 is not accepted. At index 2 the other point is the owner and the node is kept. Lists of
// nodes leave out points that have none.
TEST_F(GeometryNodesTest, UserCurveDataTakesANodeOnlyForThePointOfItsIndex) {
  const Tag block = MakeBlock(2, 2, 2);
  const RefDefPair corner{VertexAt(block, {0, 0, 0})}, other{VertexAt(block, {2, 0, 0})};
  DimSysUserCurveData user;
  user.AddControlPoint(corner, 1);
  user.AddInterpolationPoint(other, 1);
  user.AddInterpolationPoint(other, 2);
  EXPECT_TRUE(user.GetControlPointGeoms().empty());

  Geometry* node = NodeOf(other.entity);
  user.SetPointGeom(other, 1, node);
  EXPECT_EQ(user.GetPointGeomForIndex(1), nullptr);
  user.SetPointGeom(other, 2, node);
  EXPECT_EQ(user.GetPointGeomForIndex(2), node);
  EXPECT_EQ(user.GetInterpolationPointGeoms().size(), 1u);
  const auto referenced = user.GetReferencedPointGeoms();
  ASSERT_EQ(referenced.size(), 1u);
  EXPECT_EQ(referenced.begin()->second, node);
}

// The base node is supplied at creation, while distance, side and the class of the base curve
// describe the kernel's offset. The side starts as the opposite one, so it has to be written.
TEST_F(GeometryNodesTest, AnOffsetCurveNamesItsBaseNodeAndItsOffsetUnlessOneStandsIn) {
  const Tag circle = utils.CircleCreate({}, Dir::ZAxis(), 2);
  const Tag offset = utils.OffsetCurveCreate(circle, 1, OffsetCurveSideLeft);
  GeometryBase* baseNode = GCircle::Create(dimSys, {}, 2, Dir::ZAxis());
  Geometry* node = Geometry::Create(dimSys, {offset}, nullptr, {.offsetBase = baseNode});
  ASSERT_TRUE(node && node->IsOfGType(DimSysGTypeOffsetCurve));
  GeometryBase* base = nullptr;
  double distance = 0.0;
  OffsetCurveSide side = OffsetCurveSideRight;
  EntityClass baseClass = EntityClass::kNone;
  ASSERT_TRUE(node->GetOffsetCurveData(&base, &distance, &side, &baseClass));
  EXPECT_EQ(base, baseNode);
  EXPECT_EQ(distance, 1);
  EXPECT_EQ(side, OffsetCurveSideLeft);
  EXPECT_EQ(baseClass, EntityClass::kCircle);

  // A substitute takes precedence over the kernel's offset for distance and side. The outputs are
  // optional, as the null base and the omitted class show.
  SubstituteGeomProperties moved;
  moved.SetOffsetCurveData(3, OffsetCurveSideRight);
  Geometry* standIn =
      Geometry::Create(dimSys, {offset}, nullptr, {.substitute = &moved, .offsetBase = baseNode});
  ASSERT_TRUE(standIn->GetOffsetCurveData(nullptr, &distance, &side));
  EXPECT_EQ(distance, 3);
  EXPECT_EQ(side, OffsetCurveSideRight);

  // A plain circle has no offset data: the call returns false and leaves the base and the distance
  // from before untouched.
  base = standIn;
  EXPECT_FALSE(Geometry::Create(dimSys, {circle})->GetOffsetCurveData(&base, &distance));
  EXPECT_EQ(base, standIn);
  EXPECT_EQ(distance, 3);
}

}  // namespace
}  // namespace ZELMOUNIT017
