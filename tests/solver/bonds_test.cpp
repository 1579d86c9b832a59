/*
 * Builds small sets of geometry in a dimension system, ties them together with bonds, equations,
 * rules, patterns or shared distances, and checks what the solver makes of them. Creating a node
 * and putting it in the solver are separate steps: Create returns the object, and AddToGaltor,
 * called directly or through the fixture's helpers, may still refuse it. Tests that solve then
 * read the result back as shifts, size changes or positions. Others look at a node before the
 * solver has it, where texts, indices, ownership and default values must already be right.
 */
#include <numbers>

#include "foundation/geometry_change_bits.h"
#include "solver/graph/dim_sys_records.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/equations.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/p_node.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/special_bonds.h"
#include "solver/graph_test.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;

// Points and planes from these helpers are left free to move, while axes and ellipses are fixed.
// An expected shift can therefore be worked out by hand, since the fixed end of a bond stays put
// and the free end takes the whole change.
class BondsTest : public GraphTest {
 protected:
  GPoint* Point(const Vec& position) { return Added(GPoint::Create(dimSys, position)); }
  GPlane* Level(double z) { return Added(GPlane::Create(dimSys, {0, 0, z}, Dir::ZAxis())); }
  GLine* Axis(const Dir& direction) { return Fixed(GLine::Create(dimSys, {}, direction)); }
  // Of radii 4 along x and 2 along y.
  Geometry* Ellipse() {
    return Fixed(NodeOf(utils.EllipseCreate({}, Dir::ZAxis(), Dir::XAxis(), 4, 2)));
  }

  // Where the last solve left a point.
  Vec Solved(GPoint* point) {
    Vec position;
    // The node has to take over the solver's result before its location is read; the order of
    // these two calls matters.
    point->UpdateFromGaltor();
    point->GetLocation(position, true);
    return position;
  }
};

// A coefficient whose value a test can change between solves. The equation is given a pointer to
// it, so the object must outlive the solves that read it.
struct Coefficient final : EquationCoefficientBase {
  Coefficient(double value, bool constant) : value(value), constant(constant) {}
  double GetValue() const override { return value; }
  bool IsConstant() const override { return constant; }

  double value;
  bool constant;
};

TEST_F(BondsTest, TakesTheKindOfNodeAndTheTextThatItsTypeAndEndsGiveIt) {
  auto* ball = Added(GSphere::Create(dimSys, {}, 1));
  TypedBond* radius = Join(DimSysDTypeRadius, {ball}, 1);
  EXPECT_EQ(radius->GetDimSysNodeType(), DimSysNodeTypeRNode);
  // The solver's curve length is a dimension of the one curve.
  Geometry* curve = Ellipse();
  TypedBond* length = Join(DimSysDTypeCurveLength, {curve}, 25);
  EXPECT_EQ(length->GetDimSysNodeType(), DimSysNodeTypeRNode);
  Node* measured = nullptr;
  EXPECT_EQ(dimSys->GetGeometryOfRNode(length, &measured), 1);
  EXPECT_EQ(measured, curve);
  TypedBond* equal = Join(DimSysDTypeEqualRadius, {Fixed(GCircle::Create(dimSys, {}, 2, Dir())),
                                                   Added(GCircle::Create(dimSys, {}, 3, Dir()))});
  EXPECT_EQ(equal->GetDimSysNodeType(), DimSysNodeTypeDNode);
  GPoint* from = Point({});
  GPoint* to = Point({1, 1, 0});
  TypedBond* along = Join(DimSysDTypeDistance, {from, to, Axis(Dir::XAxis())}, 1);
  DimSys::Nodes ends;
  EXPECT_EQ(dimSys->GetGeometriesOfDimension(along, &ends), 2);
  EXPECT_THAT(ends, testing::ElementsAre(from, to));
  // The radius and the curve length, on one geometry apiece, are the two R-nodes. The equal radius
  // and the distance along x, whose third geometry merely gives a direction, are the two D-nodes.
  EXPECT_EQ(dimSys->ListRNodes(nullptr), 2);
  EXPECT_EQ(dimSys->ListDNodes(nullptr), 2);

  // Just the address is used. The bond is handed a solver node that already exists, so adding it
  // succeeds without making another, and the D-node count stays at 2.
  static char madeBySolver;
  TypedBond* made =
      TypedBond::Create(dimSys, DimSysDTypeDistance, {from, to}, 10, nullptr, &madeBySolver);
  EXPECT_TRUE(made->AddToGaltor());
  EXPECT_EQ(made->GetGaltorNode(), &madeBySolver);
  EXPECT_EQ(dimSys->ListDNodes(nullptr), 2);
  // The text is padded to a column of 30 characters: 22 of text and 8 spaces here, and 28 and 2
  // once the rule mark is there.
  EXPECT_EQ(made->ToString(), "DimSysDTypeDistance 10        ");
  made->SetOwningRuleNode(RuleNode::Create(dimSys, {{from}}, {DimSysRuleTypeDoNotMove}, {}, 0));
  EXPECT_EQ(made->ToString(), "DimSysDTypeDistance 10(Rule)  ");

  // Starting from Negative shows that the getter writes None for an end whose side was not set,
  // rather than leaving the variable alone.
  DimSysHalfSpace side = DimSysHalfSpaceNegative;
  EXPECT_TRUE(made->GetHalfSpaceForGeom(to, side));
  EXPECT_EQ(side, DimSysHalfSpaceNone);
  EXPECT_FALSE(made->GetHalfSpaceForGeom(ball, side));
  EXPECT_FALSE(made->SetHalfSpaceForGeom(2, DimSysHalfSpacePositive));

  GeometryBase* cannotDrive = nullptr;
  EXPECT_TRUE(made->SetGeomBondCannotDrive(to));
  EXPECT_FALSE(made->SetGeomBondCannotDrive(ball));
  EXPECT_TRUE(made->GetGeomBondCannotDrive(cannotDrive) && cannotDrive == to);
  EXPECT_THAT(made->ToString(), testing::StartsWith("DimSysDTypeDistance (ASYM) 10(Rule)"));
  // Null makes the call return false, yet it still clears the earlier mark, as the next check
  // shows.
  EXPECT_FALSE(made->SetGeomBondCannotDrive(nullptr));
  EXPECT_FALSE(made->HasGeomBondCannotDrive());
}

TEST_F(BondsTest, MeasuresWithoutLeavingAnythingInTheSolver) {
  const Tag block = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  Geometry* top = NodeOf(FaceAt(block, {1, 1, 4}));
  Geometry* side = NodeOf(FaceAt(block, {10, 1, 1}));
  Geometry* hole = NodeOf(FaceAt(block, {6, 3, 2}));
  // Each row holds a rule, the bond type it must turn into and the value measured from the
  // geometry as it stands. The top at z = 4 is 3 above the level at 1, the direction (0, 1, 1)
  // lies 45 degrees from the top's normal, and keeping the radius of an ellipse means its major
  // radius, 4.
  const std::tuple<DimSysRuleData, DimSysDType, double> cases[] = {
      {{{top, Level(1)}, DimSysRuleTypeKeepDistance}, DimSysDTypeDistance, 3},
      {{{top, side}, DimSysRuleTypeKeepAngle}, DimSysDTypeAngle, pi / 2},
      {{{top}, DimSysRuleTypeRelativeAngle, {0, 1, 1}}, DimSysDTypeAngle, pi / 4},
      {{{hole}, DimSysRuleTypeKeepRadius}, DimSysDTypeRadius, 1},
      {{{Ellipse()}, DimSysRuleTypeKeepRadius}, DimSysDTypeMajorRadius, 4},
  };
  for (const auto& [rule, type, expected] : cases) {
    TypedBond* bond = TypedBond::Create(dimSys, rule);
    double value = 0.0;
    ASSERT_TRUE(bond && bond->IsOfDType(type) && bond->GetValue(value)) << rule.type;
    EXPECT_NEAR(value, expected, 1e-9) << rule.type;
  }
  // The solver refuses the first bond, and a variable of the second, which has no value.
  for (const DimSysDType type : {DimSysDTypeIdentical, DimSysDTypeParallel}) {
    // The 7 is a marker: a failed measurement must return false and leave the caller's value as it
    // was.
    double value = 7;
    EXPECT_FALSE(TypedBond::MeasureBondValue(dimSys, type, {top, side}, value)) << type;
    EXPECT_EQ(value, 7);
  }
  EXPECT_EQ(dimSys->ListDNodes(nullptr) + dimSys->ListVNodes(nullptr), 0);
  // A translate rule has no dimension to measure, so no bond comes back at all and callers must
  // expect null.
  EXPECT_EQ(TypedBond::Create(dimSys, {{top}, DimSysRuleTypeTranslate}), nullptr);
}

TEST_F(BondsTest, RefusesWhatTheSolverCannotHold) {
  GPlane* a = Level(0);
  GPlane* b = Level(1);
  // A loop's geometry cannot itself enter the solver, so bonds that name it, in the last two rows,
  // have nothing to attach to.
  LoopGeometry* loop = LoopGeometry::Create(
      dimSys, LoopNode::Create(dimSys, {LoopEdgeNode::Create(dimSys, Ellipse())}, true));
  const std::pair<DimSysDType, Bond::Geometries> cases[] = {
      {DimSysDTypeIdentical, {a, b}},
      {DimSysDTypeLockWhole, {a}},
      {DimSysDTypeParallel, {a, b, Level(2)}},
      {DimSysDTypeParallel, {a}},
      {DimSysDTypeDistance, {}},
      {DimSysDTypeCoincident, {a, nullptr}},
      {DimSysDTypeOffset, {loop, loop}},
      {DimSysDTypeDistance, {a, loop}},
  };
  for (const auto& [type, geometries] : cases) {
    // Creation succeeds even for a wrong number of ends or a null end; the refusal comes when the
    // bond is added. A caller therefore has to check the result of AddToGaltor and not just the
    // pointer.
    TypedBond* bond = TypedBond::Create(dimSys, type, geometries);
    EXPECT_FALSE(bond->AddToGaltor()) << bond->ToStringWithGeoms();
  }
  EXPECT_EQ(dimSys->ListDNodes(nullptr) + dimSys->ListRNodes(nullptr), 0);
}

TEST_F(BondsTest, TheSettingsOfEachEndReachTheSolver) {
  GPlane* base = Fixed(Level(0));
  GPoint* point = Point({1, 0, 2});
  TypedBond* depth = Join(DimSysDTypeDistance, {base, point}, 3);
  // The point starts at z = 2, on the positive side of the plane. Asking for the negative side at
  // distance 3 must carry it through the plane to z = -3 instead of up to 3.
  EXPECT_TRUE(depth->SetHalfSpaceForGeom(0, DimSysHalfSpaceNegative));
  EXPECT_FALSE(depth->SetHalfSpaceForGeom(2, DimSysHalfSpaceNegative));

  auto* roller = Added(GCylinder::Create(dimSys, {0, 0, 5}, Dir::XAxis(), 1));
  // Measured to its axis, the roller goes from z = 5 to 7, a shift of 2. Its radius of 1 would
  // change that number if the distance ran to the surface.
  Join(DimSysDTypeDistance, {base, roller}, 7)->SetDimToComponentForGeom(1, DimSysDimensionToAxis);

  auto* ball = Added(GSphere::Create(dimSys, {}, 1));
  auto* ring = Fixed(GTorus::Create(dimSys, {}, Dir::ZAxis(), 9, 4));
  // The ring has radii 9 and 4. Matching the minor one takes the ball from 1 to 4, a growth of 3,
  // where the major one would give 8.
  EXPECT_TRUE(Join(DimSysDTypeEqualRadius, {ball, ring})->SetEqualRadiusMinorRadiusForGeom(1));
  Solve();

  EXPECT_THAT(Solved(point), IsAt(Vec(1, 0, -3)));
  EXPECT_THAT(ShiftOf(roller), IsAt(Vec(0, 0, 2)));
  EXPECT_NEAR(ChangeOf(ball).first, 3, 1e-8);
  EXPECT_EQ(depth->ToStringWithGeoms(),
            "DimSysDTypeDistance 3          (between GPlane and GPoint)");
}

// A relationship's text fills a column of debug output, with its geometries only when asked.
TEST_F(BondsTest, ARelationshipIsNamedInAColumnWithItsGeometriesWhenAsked) {
  const ZOBRelationship parallel{ZOBRelationshipTypeParallel, {Level(0), Point({1, 0, 2})}};
  // With its geometries the text runs on directly after the name; without them it is padded to 30
  // characters. A relationship that has no geometries still prints the empty brackets.
  EXPECT_EQ(DimSysUtils::DimSysTypeToString(parallel, true),
            "ZOBRelationshipTypeParallel (between GPlane and GPoint)");
  EXPECT_EQ(DimSysUtils::DimSysTypeToString(parallel, false), "ZOBRelationshipTypeParallel   ");
  EXPECT_EQ(DimSysUtils::DimSysTypeToString(ZOBRelationship{ZOBRelationshipTypeParallel}, true),
            "ZOBRelationshipTypeParallel (between )");
}

TEST_F(BondsTest, ADirectedDistanceAndAPlanarAngleMeasureByTheirThirdGeometry) {
  GPoint* point = Point({3, 4, 0});
  // The 5 counts along the x axis alone, so the point goes from (3, 4) to (5, 4) and keeps its y.
  Added(DirectedDistanceBond::Create(dimSys, DimSysDTypeDistance,
                                     {Fixed(Point({})), point, Axis(Dir::XAxis())}, 5));

  GLine* hand = Added(GLine::Create(dimSys, {}, Dir::YAxis()));
  const Bond::Geometries ends = {Axis(Dir::XAxis()), hand, Axis(-Dir::ZAxis())};
  // About +z the turn from x to y is a quarter; about -z the same pair is three quarters, 3 pi /
  // 2. The target of 7 pi / 4 about -z is likewise 45 degrees about +z, which is why the hand ends
  // along (1, 1, 0).
  EXPECT_NEAR(PlanarAngleBond::CalculateAngle(ends), 3 * pi / 2, 1e-12);
  auto* angle = PlanarAngleBond::Create(dimSys, DimSysDTypeAngle, ends, 7 * pi / 4, true);
  // The last argument asks for perpendiculars, and the bond makes two. Create hands them over
  // without adding them, so the caller puts them in the solver before the angle itself.
  ASSERT_EQ(angle->GetConstructionBonds().size(), 2u);
  for (Bond* bond : angle->GetConstructionBonds()) Added(bond);
  Added(angle);
  Solve();

  EXPECT_THAT(Solved(point), IsAt(Vec(5, 4, 0)));
  EXPECT_THAT(ChangeOf(hand).motion.TransformDirection(Dir::YAxis()), IsAt(Vec(Dir(1, 1, 0))));
}

TEST_F(BondsTest, OnlyCurvedAndFreeFormEndsAskForHelpAndAGivenEntryStands) {
  // Geometry, dimension, the other geometry, and whether the first needs help data.
  const std::tuple<DimSysGType, DimSysDType, DimSysGType, bool> cases[] = {
      {DimSysGTypeEllipse, DimSysDTypeDistance, DimSysGTypeLine, true},
      {DimSysGTypeLine, DimSysDTypeDistance, DimSysGTypeEllipse, false},
      {DimSysGTypeSplineSurface, DimSysDTypeTangent, DimSysGTypePlane, true},
      {DimSysGTypeEllipse, DimSysDTypeCoincident, DimSysGTypeEllipse, false},
      {DimSysGTypeSplineCurve, DimSysDTypeCoincident, DimSysGTypePlane, false},
      {DimSysGTypeSplineCurve, DimSysDTypeCoincident, DimSysGTypeCylinder, true},
      {DimSysGTypeSweepSurface, DimSysDTypeCoincident, DimSysGTypePlane, true},
      {DimSysGTypeLoop, DimSysDTypeCoincident, DimSysGTypePoint, true},
      {DimSysGTypeOffsetCurve, DimSysDTypeDistance, DimSysGTypeLine, true},
      {DimSysGTypeEllipse, DimSysDTypeParallel, DimSysGTypeLine, false},
      {DimSysGTypeCylinder, DimSysDTypeTangent, DimSysGTypeEllipse, false},
      {DimSysGTypeParametricCurve, DimSysDTypeDistance, DimSysGTypeLine, false},
      {static_cast<DimSysGType>(21), DimSysDTypeDistance, DimSysGTypeLine, false},
  };
  // The answer is about the first geometry and is not symmetric: in a distance between an ellipse
  // and a line the ellipse needs help data and the line does not. It also depends on the partner,
  // as a spline curve on a plane needs none but on a cylinder does. An unknown type number gives
  // false.
  for (const auto& [type, bond, other, needs] : cases) {
    EXPECT_EQ(TypedBond::DoesGeometryRequireHelpDataForBond(type, bond, other), needs)
        << type << " " << bond << " " << other;
  }

  Geometry* ellipse = Ellipse();
  Geometry* line = Fixed(NodeOf(EdgeAt(MakeBlock(10, 6, 4, {-5, 5, -2}), {0, 5, -2})));
  TypedBond* apart = Join(DimSysDTypeDistance, {ellipse, line}, 1);
  // Joining fills in help data for the end that needs it, although none was given. Two coincident
  // ellipses get none.
  EXPECT_TRUE(apart->HasHelpData(ellipse));
  EXPECT_FALSE(apart->HasHelpData(line));
  EXPECT_FALSE(Join(DimSysDTypeCoincident, {ellipse, Ellipse()})->HasHelpData(ellipse));

  TypedBond* given = TypedBond::Create(dimSys, DimSysDTypeDistance, {ellipse, line});
  given->SetHelpData({{ellipse, HelpData(1, 0)}}, /*clear=*/false);
  // Without clearing, an entry already present wins over a later one, so the parameter stays 1,
  // and adding the bond does not replace it either. With clearing, the new 2 takes its place.
  given->SetHelpData({{ellipse, HelpData(2, 0)}}, /*clear=*/false);
  Added(given);
  double parameter = 0.0;
  ASSERT_TRUE(given->GetHelpParams(ellipse, &parameter));
  EXPECT_EQ(parameter, 1);
  given->SetHelpData({{ellipse, HelpData(2, 0)}}, /*clear=*/true);
  given->GetHelpParams(ellipse, &parameter);
  EXPECT_EQ(parameter, 2);
}

TEST_F(BondsTest, AFixedHelpParameterPinsTheContactEvenAfterTheBondComesBack) {
  Geometry* ellipse = Ellipse();
  GPoint* point = Point({4, 0, 0});
  TypedBond* bond = TypedBond::Create(dimSys, DimSysDTypeCoincident, {point, ellipse});
  // End 1 is the ellipse. With radii 4 and 2, its parameter pi / 2 is the place (0, 2, 0), so the
  // point has to leave (4, 0, 0) although it already lies on the curve.
  ASSERT_TRUE(bond->SetHelpParams(1, pi / 2, 0, /*fixed=*/true));
  // The bond is added, taken out and added again, then asked once more to fix the parameter. That
  // must end with a single fixed P-node, neither none nor a second one.
  Added(bond)->RemoveFromGaltor();
  Added(bond)->FixHelpParam(1);
  EXPECT_EQ(dimSys->ListPNodes(nullptr), 1);
  EXPECT_EQ(bond->TestGetFixedPNodeForGeometry(ellipse)->GetAbbreviatedStatusString(), "FIXED");
  Solve();
  EXPECT_THAT(Solved(point), IsAt(Vec(0, 2, 0)));
}

TEST_F(BondsTest, MissingHelpIsTheNearestPlaceAndFollowsTheSolve) {
  const Xform placement = TurnedAndRaised();
  Geometry* ellipse = Fixed(NodeOf(Ellipse()->GetEntityTag(), &placement));
  GPoint* point = Point({-2, 0, 5});
  // No help was given, so the bond works out the parameter nearest to the point. The placement
  // turns the ellipse a quarter about z and raises it by 5, which puts parameter pi / 2, the
  // unplaced (0, 2, 0), at (-2, 0, 5), exactly where the point is.
  TypedBond* bond = Join(DimSysDTypeCoincident, {point, ellipse});
  double parameter = 0.0;
  ASSERT_TRUE(bond->GetHelpParams(ellipse, &parameter));
  EXPECT_NEAR(parameter, pi / 2, 1e-9);
  EXPECT_FALSE(bond->HasHelpData(point));

  Join(DimSysDTypeCoincident, {point, Fixed(GPlane::Create(dimSys, {0, 2, 0}, Dir::YAxis()))});
  Solve();
  // The bond takes the solved parameter from the solver here, so the call has to come before the
  // read. On the placed ellipse y is 4 cos t, and the plane at y = 2 gives cos t = 1/2, hence t =
  // pi / 3.
  bond->UpdateFromGaltor();
  bond->GetHelpParams(ellipse, &parameter);
  EXPECT_NEAR(parameter, pi / 3, 1e-8);
}

TEST_F(BondsTest, AHelpPointChoosesBetweenTwoTangencies) {
  Geometry* ellipse = Ellipse();
  // The wall starts through the ellipse's centre, equally far from the tangencies at y = 2 and y =
  // -2. The help position settles which of them the solve finds.
  for (double y : {2.0, -2.0}) {
    auto* wall = Added(GPlane::Create(dimSys, {}, Dir::YAxis()));
    HelpData help;
    help.SetType(ReferenceHelpDataTypePosition);
    help.SetValues({0, y, 0});
    TypedBond* bond = TypedBond::Create(dimSys, DimSysDTypeTangent, {ellipse, wall});
    bond->SetHelpData({{ellipse, help}}, /*clear=*/true);
    // With a position already given, setting parameters returns false, and the position still
    // decides the solve.
    EXPECT_FALSE(bond->SetHelpParams(ellipse, 0, 0, false));
    Added(bond);
    Solve();
    EXPECT_THAT(ShiftOf(wall), IsAt(Vec(0, y, 0)));
  }
}

TEST_F(BondsTest, EqualDirectionHoldsBetweenABcurveAndTheTangentOfAnArc) {
  const Tag block = MakeBlendedBlock(10, 6, 4, 2);
  Geometry* arc = Fixed(NodeOf(EdgeAt(block, {8 + std::sqrt(2), 0, 2 + std::sqrt(2)})));
  Geometry* vertex = Fixed(NodeOf(VertexAt(block, {8, 0, 4})));
  BcurveData shape;
  shape.degree = 2;
  // The curve leaves (8, 0, 4) towards (6, 0, 4), that is along x, and the blend arc's tangent at
  // that vertex also runs along x. The directions agree before the solve, so the tangent line must
  // not change.
  shape.vertices = {{8, 0, 4}, {6, 0, 4}, {4, 0, 6}};
  shape.knots = {0, 0, 0, 1, 1, 1};
  Geometry* curve = Fixed(NodeOf(utils.BCurveCreate(shape)));

  EXPECT_EQ(EqualDirectionBond::Create(dimSys, {arc, arc}, nullptr, vertex), nullptr);
  auto* bond = EqualDirectionBond::Create(dimSys, {arc, curve}, vertex, vertex);
  ASSERT_EQ(bond->GetConstructionBonds().size(), 4u);
  EXPECT_TRUE(bond->GetGeom(1)->IsParallel(Axis(Dir::XAxis())));
  bond->SetHelpData({{curve, HelpData(0, 0)}}, /*clear=*/false);
  for (Bond* construction : bond->GetConstructionBonds()) Added(construction);
  Added(bond);
  Solve();
  EXPECT_EQ(bond->GetDStatus(), DimSysDNodeStatusSolved);
  EXPECT_EQ(ChangeOf(bond->GetGeom(1)).bits, 0);

  // On a placed arc the tangent touches it where the placement puts the vertex.
  const Xform placed = TurnedAndRaised();
  auto* turned = EqualDirectionBond::Create(dimSys, {NodeOf(arc->GetEntityTag(), &placed), curve},
                                            nullptr, NodeOf(vertex->GetEntityTag(), &placed));
  Vec touch;
  ASSERT_TRUE(turned->GetGeom(1)->GetLocation(touch, true));
  EXPECT_THAT(touch, IsAt(placed.TransformedPoint({8, 0, 4})));
  EXPECT_TRUE(turned->GetGeom(1)->IsParallel(Axis(Dir::YAxis())));
}

TEST_F(BondsTest, AnEquationReadsItsConstantAndItsLiveCoefficientsAtEverySolve) {
  auto* ball = Added(GSphere::Create(dimSys, {}, 1));
  VNode* radius = VNode::Create(dimSys, Join(DimSysDTypeRadius, {ball}, 1));
  Coefficient factor(2, false), one(1, true);
  // The equation reads 2 r - 6 = 0, so the radius becomes 3, a growth of 2 from 1.
  auto* equation = Added(LinearEquation::Create(dimSys, {{radius, &factor}}, -6, /*rigid=*/false));
  Solve();
  EXPECT_NEAR(ChangeOf(ball).first, 2, 1e-8);
  // The factor is changed in place and the constant through its setter, without adding the
  // equation again. The next solve must read 4 r - 20 = 0 and give 5.
  factor.value = 4;
  equation->SetConstantValue(-20);
  Solve();
  double value = 0.0;
  ASSERT_TRUE(radius->GetValue(value));
  EXPECT_NEAR(value, 5, 1e-8);

  // This variable's bond is not put in the solver, and an equation that uses it is refused. The
  // count of E-nodes stays at 1, for the first equation.
  VNode* refused = VNode::Create(dimSys, TypedBond::Create(dimSys, DimSysDTypeRadius, {ball}));
  EXPECT_FALSE(
      LinearEquation::Create(dimSys, {{radius, &one}, {refused, &one}}, -1, true)->AddToGaltor());
  EXPECT_EQ(dimSys->ListENodes(nullptr), 1);
}

TEST_F(BondsTest, ACompositeRuleGivesWayWholeAndPriorityDecidesTheRest) {
  GPlane* a = Level(-5);
  GPlane* b = Level(5);
  GPlane* middle = Level(0);
  Join(DimSysDTypeSymmetric, {a, b, middle});
  Bond* driver = DragAlong(SetOf({a}), {0, 0, 1});
  constexpr DimSysRuleType kStay = DimSysRuleTypeDoNotMove;
  // Symmetry leaves no room to drag a while both middle and b stay, so this rule is dropped as a
  // whole, not half kept. The two single rules then compete, and the lower priority number wins:
  // middle, at 2, stays and b, at 3, moves up 2 as a goes down 2.
  RuleNode* both = Added(RuleNode::Create(dimSys, {{middle}, {b}}, {kStay, kStay}, {}, 0));
  Added(RuleNode::Create(dimSys, {{middle}}, {kStay}, {}, 2));
  RuleNode* holdB = Added(RuleNode::Create(dimSys, {{b}}, {kStay}, {}, 3));
  Step(driver, -2);
  EXPECT_EQ(both->GetDStatus(), DimSysDNodeStatusNotImposed);
  EXPECT_THAT(ShiftOf(b), IsAt(Vec(0, 0, 2)));

  // At priority 1 the rule for b now comes before the one for middle, so b stays and middle has to
  // give way. Autodefine runs before the solve so that the new order counts.
  holdB->SetC1Priority(1);
  dimSys->Autodefine();
  Solve();
  EXPECT_EQ(ChangeOf(b).bits, 0);
}

TEST_F(BondsTest, PatternsPlaceTheirOccurrencesBySteps) {
  auto* row = Added(PatternNode::Create(dimSys, DimSysPatternTypeLinear, Axis(Dir::XAxis()), 10));
  // Three steps of 10 from the origin. The spacing of 12 then replaces the step, and the same
  // occurrence must land at 3 * 12 = 36.
  GPoint* third = Point({30, 0, 0});
  Added(PatternConstraint::Create(dimSys, row, 3, {Fixed(Point({})), third}));
  Added(PatternSpacing::Create(dimSys, row, 12))->SetRigid(false);

  auto* ring =
      Added(PatternNode::Create(dimSys, DimSysPatternTypeCircular, Axis(Dir::ZAxis()), pi / 3));
  // One step of pi / 3 from (1, 0, 0) is at minus 60 degrees: a positive step turns clockwise as
  // seen from +z. A step of pi / 2 therefore ends at (0, -1, 0) and not at (0, 1, 0).
  GPoint* next = Point({0.5, -std::sqrt(0.75), 0});
  Added(PatternConstraint::Create(dimSys, ring, 1, {Fixed(Point({1, 0, 0})), next}));
  Added(PatternSpacing::Create(dimSys, ring, pi / 2))->SetRigid(false);
  Solve();

  EXPECT_THAT(Solved(third), IsAt(Vec(36, 0, 0)));
  EXPECT_NEAR(row->GetValue(), 12, 1e-8);
  EXPECT_THAT(Solved(next), IsAt(Vec(0, -1, 0)));
  EXPECT_EQ(PatternConstraint::Create(dimSys, row, 1, {third}), nullptr);
}

TEST_F(BondsTest, ARelativeTransformCarriesADragOfAnInstanceBackToItsPart) {
  const Xform placement = TurnedAndRaised();
  const Tag face = FaceAt(MakeBlock(10, 6, 4), {10, 3, 2});
  Geometry* inPart = NodeOf(face);
  Geometry* inInstance = NodeOf(face, &placement);
  Added(RTConstraint::Create(dimSys, Fixed(RTNode::Create(dimSys, placement)), {inPart, inInstance},
                             false));
  // The placement turns the part's x into y, so a drag of the instance's face by 2 along y must
  // come back to the part as 2 along x.
  Step(DragAlong(SetOf({inInstance}), {0, 1, 0}), 2);
  EXPECT_THAT(ShiftOf(inPart), IsAt(Vec(2, 0, 0)));
}

TEST_F(BondsTest, OneEqualDistanceOffsetsAPlaneACylinderAndACircle) {
  auto* distance = Added(EqualDistanceNode::Create(dimSys, 1));
  // The base is fixed, so a change of the shared distance falls wholly on the moving geometry. The
  // circles are given a plane as well.
  const auto offset = [&](GeometryBase* base, GeometryBase* moving, GeometryBase* plane = nullptr) {
    Added(EqualDistanceConstraint::Create(dimSys, distance, {Fixed(base), moving}, plane));
    return moving;
  };
  GeometryBase* plane = offset(Level(0), Level(1));
  GeometryBase* tube =
      offset(GCylinder::Create(dimSys, {}, Dir(), 3), GCylinder::Create(dimSys, {}, Dir(), 2));
  GeometryBase* circle = offset(GCircle::Create(dimSys, {}, 3, Dir()),
                                GCircle::Create(dimSys, {}, 4, Dir()), Fixed(Level(0)));
  auto* value = Added(EqualDistanceValue::Create(dimSys, distance));
  // The distance grows from 1 to 1.5. The moving cylinder lies inside its base and shrinks from 2
  // to 1.5, while the circle lies outside and grows from 4 to 4.5.
  Step(value, 0.5);

  EXPECT_THAT(ShiftOf(plane), IsAt(Vec(0, 0, 0.5)));
  EXPECT_NEAR(ChangeOf(tube).first, -0.5, 1e-8);
  EXPECT_NEAR(ChangeOf(circle).first, 0.5, 1e-8);
  EXPECT_NEAR(distance->EnquireValueFromGaltor(), 1.5, 1e-8);
  EXPECT_EQ(value->ToString(), "EqualDistanceValue 1.5");
  EXPECT_TRUE(value->IsConfigured());
}

TEST_F(BondsTest, SpecialBondsMakeOnlyTheConstructionsThatTheirGeometriesAllow) {
  // The angle is counted from the first direction to the second about the normal, over a full
  // turn. Reversing the normal therefore gives 3 pi / 2 where it was pi / 2.
  const std::tuple<Dir, Dir, Dir, double> angles[] = {
      {Dir::XAxis(), Dir::XAxis(), Dir::ZAxis(), 0},
      {Dir::XAxis(), -Dir::XAxis(), Dir::ZAxis(), pi},
      {Dir::XAxis(), Dir::YAxis(), Dir::ZAxis(), pi / 2},
      {Dir::XAxis(), Dir::YAxis(), -Dir::ZAxis(), 3 * pi / 2},
  };
  for (const auto& [from, to, normal, expected] : angles) {
    EXPECT_NEAR(PlanarAngleBond::CalculateAngle(from, to, normal), expected, 1e-12) << expected;
  }
  GLine* x = Axis(Dir::XAxis());
  GPlane* floor = Level(0);
  EXPECT_TRUE(PlanarAngleBond::Create(dimSys, DimSysDTypeAngle, {x, Axis(Dir::YAxis()), floor}, 0,
                                      /*makePerpendiculars=*/false)
                  ->GetConstructionBonds()
                  .empty());

  GPoint* help = Point({1, 1, 0});
  // A line and a plane need no constructions, whereas the B-curve below brings two: a coincidence
  // and an equal parameter, in that order.
  EXPECT_TRUE(EqualCurvatureBond::Create(dimSys, {x, floor}, help)->GetConstructionBonds().empty());
  BcurveData shape;
  shape.degree = 1;
  shape.vertices = {{0, 0, 0}, {2, 2, 0}};
  shape.knots = {0, 0, 1, 1};
  auto* curve = Added(GBcurve::Create(dimSys, shape));
  auto* bond = EqualCurvatureBond::Create(dimSys, {x, curve}, help);
  ASSERT_EQ(bond->GetConstructionBonds().size(), 2u);
  EXPECT_TRUE(bond->GetConstructionBonds()[0]->IsOfDType(DimSysDTypeCoincident));
  EXPECT_TRUE(bond->GetConstructionBonds()[1]->IsOfDType(DimSysDTypeEqualParameter));
  // This coincidence ties the help point to the line x and not to the curve, and an equal
  // parameter on the curve cannot be built from it.
  Bond* elsewhere = TypedBond::Create(dimSys, DimSysDTypeCoincident, {help, x});
  EXPECT_EQ(EqualParameterConstraint::Create(dimSys, curve, bond, elsewhere), nullptr);
}

TEST_F(BondsTest, ARuleNodeKeepsItsBondsAndAnswersForItselfBeforeTheSolverHasIt) {
  GPlane* plane = Level(0);
  Bond* first = TypedBond::Create(dimSys, DimSysDTypeDistance, {plane, Level(1)}, 1);
  Bond* second = TypedBond::Create(dimSys, DimSysDTypeDistance, {plane, Level(2)}, 2);
  RuleNode* single = RuleNode::Create(dimSys, {{plane}}, {DimSysRuleTypeKeepDistance}, {}, 0);
  RuleNode* both = RuleNode::Create(
      dimSys, {{plane}, {plane}}, {DimSysRuleTypeKeepDistance, DimSysRuleTypeKeepDistance}, {}, 0);
  // A rule node keeps as many bonds as it has rule types. With one type the second bond replaces
  // the first, with two both stay in order. A bond's owner is the rule that took it last, so
  // second belongs to both.
  for (RuleNode* rule : {single, both}) {
    rule->AddBond(first);
    rule->AddBond(second);
  }
  EXPECT_THAT(single->GetBondArray(), testing::ElementsAre(second));
  EXPECT_THAT(both->GetBondArray(), testing::ElementsAre(first, second));
  EXPECT_EQ(second->GetOwningRuleNode(), both);

  single->SetC1Priority(4);
  EXPECT_EQ(single->GetC1Priority(), 4);
  EXPECT_EQ(single->GetAbbreviatedStatusString(), "UNK  ");
  EXPECT_EQ(single->ToString(), "KeepDistance");
  // The starting value differs from the expected one to show that the status is written, as
  // Solved, even though the call returns false.
  SolveStatus status = SolveStatusRigidOrFixed;
  EXPECT_FALSE(single->UpdateInputStatus(status));
  EXPECT_EQ(status, SolveStatusSolved);

  // The same kind of vector goes into a different field for each rule type: the angle's direction
  // for a relative angle, the translation's for a translate rule. The field not in use stays zero,
  // and a missing second geometry is null.
  const DimSysRuleData turn =
      RuleNode::GetDimSysRuleData({plane}, DimSysRuleTypeRelativeAngle, {0, 0, 1});
  const DimSysRuleData slide =
      RuleNode::GetDimSysRuleData({plane}, DimSysRuleTypeTranslate, {1, 0, 0});
  EXPECT_EQ(turn.relativeAngleDirection, Vec(0, 0, 1));
  EXPECT_EQ(turn.translateDirection, Vec());
  EXPECT_EQ(slide.relativeAngleDirection, Vec());
  EXPECT_EQ(slide.translateDirection, Vec(1, 0, 0));
  EXPECT_EQ(turn.geometries[1], nullptr);

  EquationDataForRelation equation;
  // A term without a variable is added to the constant, so no term with a null variable is stored.
  equation.AddTerm(nullptr, 2.5);
  EXPECT_EQ(equation.GetConstant(), 2.5);
  EXPECT_TRUE(equation.GetTerms().empty());
}

TEST_F(BondsTest, ASharedLengthWithoutItsOwnNodeStandsOnTwoLines) {
  auto* distance = EqualDistanceNode::Create(dimSys, 2.5);
  GeometryBase* first = nullptr;
  GeometryBase* second = nullptr;
  // The plain getter just looks and returns false while there is nothing; the next call makes the
  // lines. They are parallel to y and 2.5 apart along x, the first fixed and the second free, so
  // their gap can carry the length.
  EXPECT_FALSE(distance->GetConstructionGeometries(&first, &second));
  distance->GetOrMakeConstructionGeometries(&first, &second);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->IsFixed());
  EXPECT_FALSE(second->IsFixed());
  Vec position;
  ASSERT_TRUE(second->GetLocation(position, true));
  EXPECT_EQ(position, Vec(2.5, 0, 0));
  EXPECT_TRUE(first->IsParallel(second) && first->IsParallel(Axis(Dir::YAxis())));

  GPoint *a = Point({}), *b = Point({0, 0, 1});
  auto* apart = EqualDistanceConstraint::Create(dimSys, distance, {a, b});
  EXPECT_EQ(apart->ToString(), "EqualDistanceConstraint  HS: NULL");
  EXPECT_FALSE(apart->SetHalfSpaceForGeom(2, DimSysHalfSpacePositive));
  apart->SetHalfSpaceForGeom(0, DimSysHalfSpacePositive);
  apart->SetHalfSpaceForGeom(1, DimSysHalfSpaceNegative);
  EXPECT_EQ(apart->ToString(), "EqualDistanceConstraint  HS: + -");
  DimSysHalfSpace side = DimSysHalfSpaceNone;
  // The construction lines also have sides: the first line answers with that of the first end and
  // the second line with that of the second. A geometry that is neither an end nor one of the
  // lines gets false.
  EXPECT_TRUE(apart->GetHalfSpaceForGeom(second, side) && side == DimSysHalfSpaceNegative);
  EXPECT_TRUE(apart->GetHalfSpaceForGeom(first, side) && side == DimSysHalfSpacePositive);
  EXPECT_FALSE(apart->GetHalfSpaceForGeom(Level(3), side));

  // The pattern is not in the solver, so it reports 0 and not the 7 it was created with.
  EXPECT_EQ(PatternNode::Create(dimSys, DimSysPatternTypeLinear, first, 7)->GetValue(), 0);
}

TEST_F(BondsTest, ASetTakesAMemberFromAnotherAndLetsGoOnlyOfItsOwn) {
  GPoint* point = Point({});
  Set* before = SetOf({point});
  Set* after = SetOf({});
  after->AddGeometry(point);
  EXPECT_EQ(point->GetSet(), after);
  EXPECT_TRUE(before->GetGeometry().empty());
  Node* holder = nullptr;
  dimSys->GetSetOfGeometry(point, &holder);
  EXPECT_EQ(holder, after);
  // The point now belongs to the other set, so removing it here must do nothing; otherwise it
  // would end up in no set at all.
  before->RemoveGeometry(point);
  EXPECT_EQ(point->GetSet(), after);

  std::vector<GeometryBase*> processed = {point};
  EXPECT_FALSE(before->AddingOrRemovingGeometryBreaksAddSupports(Point({}), &processed));
  EXPECT_EQ(processed.size(), 1u);
  // Until the set's supports are marked as processed, a change to it breaks nothing and the list
  // is left alone. Afterwards the call returns true and empties the list.
  before->SetSupportsProcessed();
  EXPECT_TRUE(before->AddingOrRemovingGeometryBreaksAddSupports(Point({}), &processed));
  EXPECT_TRUE(processed.empty());
}

TEST_F(BondsTest, LoopNodesNumberTheirEdgesAndStayOutOfTheSolver) {
  LoopEdgeNode* loose = LoopEdgeNode::Create(dimSys, Level(0));
  EXPECT_EQ(loose->GetIndex(), -1);
  EXPECT_EQ(loose->GetLoop(), nullptr);
  LoopEdgeNode* last = LoopEdgeNode::Create(dimSys, Level(1));
  LoopNode* loop = LoopNode::Create(dimSys, {LoopEdgeNode::Create(dimSys, Level(2)), last}, true);
  EXPECT_EQ(last->GetIndex(), 1);
  EXPECT_EQ(last->GetLoop(), loop);

  LoopGeometry* whole = LoopGeometry::Create(dimSys, loop);
  // There is one geometry per loop: asking again returns the same object and not a second one.
  EXPECT_EQ(LoopGeometry::Create(dimSys, loop), whole);
  EXPECT_FALSE(loop->AddToGaltor() || whole->AddToGaltor());
  // The 5s show that both parameters are reset to 0 even though the call fails.
  double u = 5, v = 5;
  EXPECT_FALSE(whole->GetParameterForPosition({}, u, v));
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
