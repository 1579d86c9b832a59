// Values, equations, patterns, transforms and statuses.

#include <gmock/gmock.h>

#include "platform/pexol/solver_test.h"

namespace PEXOL160000::test {
namespace {

using enum DType;
using enum HalfSpace;
using PatternType = PEXOL_ZQW_pattern_type;
using Relationship = PEXOL_ZOB_relation_type;

IN_BOTH_WORLDS(Dimensions);
IN_BOTH_WORLDS(Statuses);

TEST_P(Dimensions, ABlendGrowsInItsCornerButNeverThroughZero) {
  // With radius 2 the axis stands 2 from both walls, x = 0 and z = 0. At radius 5 it has to stand
  // 5 from them, which is the move by {3, 0, 3} and the radius change of 3 expected below.
  Geo* blend = Cylinder({2, 0, 2}, kY, 2);
  for (const Vec3& normal : {kX, kZ}) Join(kTangent, {blend, Fixed(Plane({}, normal))});
  Dim* radius = Driver(kRadius, {blend}, 5);
  ASSERT_TRUE(Solve());
  EXPECT_EQ(MotionOf(blend).bits, kChangeMoved | kChangeRadius);
  EXPECT_TRUE(IsNear(LocalMotionOf(blend), Motion({3, 0, 3})));
  EXPECT_NEAR(MotionOf(blend).first, 3, kNear);

  // A radius of -1 would carry the blend through zero to the other side of its walls. The solve
  // has to fail and leave the blend with no motion, not even that of the solve before.
  EXPECT_FALSE(Solve(radius, -1));
  EXPECT_EQ(StatusOf(radius), 9);
  EXPECT_TRUE(IsStill(*this, blend));
}

// A pair that needs no help parameters holds at one point, and that is the help point of both
// ends: a ring on a plane or on a line, and a ball inside a hole, which touches it on the far side.
TEST_P(Dimensions, AHelpPointWithoutHelpParametersIsWhereThePairTouches) {
  struct Case {
    Geo *first, *second;
    Vec3 contact;
  };
  // The ring stands upright between z = 0 and z = 2, so it meets the plane at the origin and the
  // line at {0, 0, 2}. The ball of radius 1 sits in a hole of radius 2 whose axis is at x = 1, so
  // they meet at x = -1.
  const auto ring = [&] { return Circle({0, 0, 1}, kY, 1); };
  for (const Case& c :
       {Case{ring(), Plane({5, 5, 0}, kZ), {0, 0, 0}}, Case{ring(), Line({3, 0, 2}, kX), {0, 0, 2}},
        Case{Add(GType::kSphere, {0, 0, 0}, kZ, 1), Cylinder({1, 0, 4}, kZ, 2), {-1, 0, 0}}}) {
    Dim* tangent = Join(kTangent, {c.first, c.second});
    for (Geo* end : {c.first, c.second}) {
      double point[3];
      solver.help_point(end->node, tangent->d, point);
      // The solver answers in its own coordinates, so the point is brought back before it is
      // compared.
      const Vec3 at = world().LocalPoint(Vec3(point));
      EXPECT_TRUE(IsNear(at, c.contact)) << at.x << ", " << at.y << ", " << at.z;
    }
  }
}

// A chamfer along a wall's large round runs smoothly into the chamfer along a small round inside
// it: two cones on parallel axes, of one half angle, touching along a ruling. A file's rounding
// presses the small one into the large one by a fraction of a nanometre. Pushed on by a plane that
// touches the large cone, both follow, and their contact stays on the shapes, which are some
// centimetres across.
TEST_P(Dimensions, ConesThatTouchAlongARulingKeepTheirContactOnTheShapes) {
  const double halfAngle = 0.785398163397;
  const Vec3 along{-1, 0, 0}, out = Unit(Vec3{1, 1, 0});
  // Without the extra amount the cones touch exactly: the axes are 0.01344 and 0.0037 apart in y
  // and z, which makes 0.01394, and the radii differ by 0.01694 - 0.003 = 0.01394. So `pressedIn`
  // is the whole overlap.
  for (const double pressedIn : {1e-11, 5e-11, 1e-9}) {
    Client model(world());
    Geo* large = model.Add(GType::kCone, {0.0048, -0.01344, -0.0023}, along, 0.01694, halfAngle);
    Geo* small = model.Add(GType::kCone, {0.0048, 0, -0.006}, along, 0.003 + pressedIn, halfAngle);
    Geo* plane = model.Plane({0.0048, 0.0035, -0.0023}, out);
    Geo* start = model.Fixed(model.Plane({0.0048, 0.0035, -0.0023}, out));
    model.Join(kTangent, {plane, large});
    Dim* touch = model.Join(kTangent, {large, small});
    Dim* drag = model.Driver(kDistance, {start, plane}, 0);

    EXPECT_EQ(model.solver.autodefine(), PEXOL_QZH_autodefine_result::kSucceeded) << pressedIn;
    EXPECT_TRUE(model.Solve(drag, 1e-4)) << pressedIn;
    EXPECT_EQ(model.StatusOf(touch), 10) << pressedIn;
    double point[3];
    model.solver.help_point(small->node, touch->d, point);
    // Any point of the common ruling meets the tangency, so the equations alone would let the
    // contact slide far out along it. The bound keeps it near the shapes.
    EXPECT_LT(Norm(world().LocalPoint(Vec3(point))), 0.05) << pressedIn;
  }
}

TEST_P(Dimensions, OneEqualDistanceOffsetsEveryKindFromItsFrozenCopy) {
  Geo *distance = EqualDistance(0), *sketch = Fixed(Plane({}, kZ));
  Dim* value = Driver(kDistance, {distance}, -0.5);
  const auto offset = [&](GType type, const Vec3& z, double r, double second, bool outward = true) {
    // The copy is fixed and the geometry starts on top of it, at distance 0, so all change comes
    // from the value of -0.5. The plane starts at z = 10, away from the sketch plane at z = 0.
    Geo* copy = Fixed(Add(type, {0, 0, type == GType::kPlane ? 10.0 : 0.0}, z, r, second));
    Geo* geo = Add(type, world().Localise(copy->shape), r, second);
    std::vector ends{copy, geo, distance};
    // A curve also needs the plane it is offset in. It goes in before the distance, which stays
    // the last end.
    if (IsCurve(type)) ends.insert(ends.begin() + 2, sketch);
    // The two sides are opposite, and swapping them turns the offset round: at -0.5 the boss
    // shrinks from 3 to 2.5, while the hole grows to 3.5.
    Join({.ends = ends,
          .sides = {outward ? kPositive : kNegative, outward ? kNegative : kPositive}});
    return geo;
  };
  Geo *plane = offset(GType::kPlane, kZ, 0, 0), *boss = offset(GType::kCylinder, kZ, 3, 0);
  Geo *hole = offset(GType::kCylinder, kZ, 3, 0, false),
      *cone = offset(GType::kCone, kZ, 3, kPi / 6);
  Geo *ball = offset(GType::kSphere, kZ, 3, 0), *ring = offset(GType::kTorus, kZ, 3, 1);
  Geo *line = offset(GType::kLine, kX, 0, 0), *circle = offset(GType::kCircle, -kZ, 3, 0);

  ASSERT_TRUE(Solve());
  EXPECT_TRUE(IsShifted(*this, plane, kZ * -0.5));
  // An offset of 0.5 square to the surface moves a cone of half angle 30 degrees by 0.5 / sin(30°)
  // = 1 along its axis.
  EXPECT_TRUE(IsShifted(*this, cone, kZ));
  EXPECT_TRUE(IsShifted(*this, line, kY * 0.5));
  for (const auto& [geo, radius] :
       {std::pair(boss, 2.5), {hole, 3.5}, {ball, 2.5}, {circle, 3.5}}) {
    EXPECT_EQ(MotionOf(geo).bits, kChangeRadius);
    EXPECT_NEAR(After(geo).radius(), radius, kNear);
  }
  EXPECT_EQ(MotionOf(ring).bits, kChangeMinorRadius);
  EXPECT_NEAR(After(ring).minorRadius(), 0.5, kNear);
  EXPECT_NEAR(solver.enquire_equal_distance_value(distance->node), value->value, kNear);
}

TEST_P(Dimensions, ADistanceKeepsItsSideAndMayCrossZero) {
  Geo *base = Fixed(Plane({}, kZ)), *below = Plane({1, 1, -2}, kZ);
  Geo *post = Fixed(Cylinder({}, kZ, 1)), *other = Cylinder({5, 0, 0}, kZ, 1);
  // The plane is at -2, below the base, and keeps to that side: 6 takes it to -6, a shift of -4.
  Dim* depth = Driver(kDistance, {base, below}, 6);
  Driver(kDistance, {post, other}, 6.5);  // Nearer to the 7 between their far sides than to 3.
  ASSERT_TRUE(Solve());
  EXPECT_TRUE(IsShifted(*this, below, kZ * -4));
  // The axes go from 5 to 8.5 apart, and less the two radii that leaves 6.5 between the near
  // sides. Measured between the far sides, 6.5 would have put them 4.5 apart and moved the
  // cylinder the other way.
  EXPECT_TRUE(IsShifted(*this, other, kX * 3.5));

  Point({});  // A change of the graph must not make it choose again.
  // The negative value puts the plane on the other side, at +2. The shift of 4 counts from the
  // start at -2, not from the -6 of the solve before.
  ASSERT_TRUE(Solve(depth, -2));
  EXPECT_TRUE(IsShifted(*this, below, kZ * 4));
}

TEST_P(Dimensions, DirectionsTurnFromWhereTheirResidualsAreStationary) {
  const std::tuple<DType, Vec3, double, double> cases[] = {{kParallel, kX, 0, 1},
                                                           {kPerpendicular, kZ, 0, 0},
                                                           {kAngle, kZ, 0.5, std::cos(0.5)},
                                                           {kAngle, -kZ, 2.5, std::cos(2.5)},
                                                           {kAngle, Vec3(1, 0, 1), kPi, -1}};
  for (const auto& [type, normal, value, cosine] : cases) {
    Client model(world());
    Geo *flap = model.Plane({}, normal), *hinge = model.Fixed(model.Line({}, kY));
    // On the hinge the flap can only turn about y, which leaves its angle to the fixed plane as
    // the one thing to find. The cosine of that angle is the z component of its normal, and the y
    // component stays 0.
    model.Join(kCoincident, {flap, hinge});
    model.Join(type, {model.Fixed(model.Plane({}, kZ)), flap}, value);
    ASSERT_TRUE(model.Solve()) << static_cast<int>(type) << ' ' << value;
    EXPECT_NEAR(model.After(flap).z.z, cosine, kNear);
    EXPECT_NEAR(model.After(flap).z.y, 0, kNear);
  }
}

TEST_P(Dimensions, AVariableMeasuresBeforeAnySolveAndMovesNothing) {
  // The rod has radius 1 and its axis at z = -5, so it is 4 from the floor, 5 measured to the
  // axis, and 7 - 1 = 6 from the line at z = 2. The point {3, 4, 0} is 5 from the circle's centre,
  // less the radius of 2. The two points differ by {3, 8, 8}, of which 3 lies along the rod. The
  // control points lie on a line in order, so the curve is as long as from 0 to 3.
  Geo *floor = Plane({}, kZ), *rod = Cylinder({0, 0, -5}, kX, 1);
  const std::pair<Dim, double> cases[] = {
      {{kDistance, {floor, rod}}, 4},
      {{.type = kDistance, .ends = {floor, rod}, .parts = {DimensionTo(), DimensionTo::kAxis}}, 5},
      {{kDistance, {Line({0, 0, 2}, kY), rod}}, 6},
      {{kDistance, {Point({3, 4, 0}), Circle({}, kZ, 2)}}, 3},
      {{kDistance, {Line({0, 7, 0}, {1, 0, 1}), Circle({}, kZ, 2)}}, 5},
      {{.type = kDistance, .ends = {Point({1, 1, 1}), Point({4, 9, 9})}, .reference = rod}, 3},
      {{kAngle, {floor, Plane({}, {1, 0, -1})}}, 0.75 * kPi},
      {{.type = kAngle, .ends = {rod, Line({}, -kY)}, .reference = floor}, 1.5 * kPi},
      {{kHalfAngle, {Add(GType::kCone, {}, kZ, 1, 0.4)}}, 0.4},
      {{kCurveLength, {Bezier({Point({}), Point({1, 0, 0}), Point({3, 0, 0})})}}, 3},
  };
  std::vector<PEXOL_v_node*> variables;
  for (const auto& [dim, value] : cases) {
    // The dimensions carry a value of 0 and yet read 4, 5 and so on: one that has a variable is
    // measured and does not hold its ends to its value. No solve has been made at this point.
    EXPECT_NEAR(solver.value(variables.emplace_back(VariableOf(Join(dim)))), value, kNear);
  }
  ASSERT_TRUE(Solve());
  for (size_t i = 0; i < variables.size(); ++i) {
    EXPECT_NEAR(solver.value(variables[i]), cases[i].second, kNear);
    for (Geo* end : cases[i].first.ends) EXPECT_TRUE(IsStill(*this, end));
  }
}

TEST_P(Dimensions, EquationsReadTheirConstantsAndCoefficientsAtEverySolve) {
  Geo* cylinder = Cylinder({}, kZ, 3);
  double constant = -2, coefficient = 3;
  auto *scale = solver.add_v(this), *radius = VariableOf(Join(kRadius, {cylinder}));
  // The first equation says constant + scale = 0, so scale = -constant. The second says
  // coefficient * scale - radius = 0. With s = 2 and c = 3 the radius is 6, then 12 for 4 and 3,
  // and 8 for 4 and 2.
  auto *sets = solver.add_e(&constant), *scales = solver.add_e(this, 0.0);
  solver.add_v_to_e(1.0, sets, scale);
  // The constant above and this coefficient are given by address, so the loop changes them in
  // place without touching the equations. The coefficients 1 and -1 are given by value.
  solver.add_v_to_e(&coefficient, scales, scale);
  solver.add_v_to_e(-1.0, scales, radius);
  for (const auto& [s, c] : {std::pair(2, 3), {4, 3}, {4, 2}}) {
    constant = -s;
    coefficient = c;
    ASSERT_TRUE(Solve());
    EXPECT_EQ(solver.status(scales), PEXOL_GLR3_d_node_status::kSolved);
    EXPECT_NEAR(After(cylinder).radius(), s * c, kNear);
    EXPECT_NEAR(solver.value(scale), s, kNear);
  }
}

TEST_P(Dimensions, AMidpointIsOnlyEquidistant) {
  // The middle is 1 off the line through the two ends. When b goes from 3 to 5, equal distances
  // ask for x = (-3 + 5) / 2 = 1, and the point keeps its y of 1 instead of dropping onto the
  // line.
  Geo *b = Point({3, 0, 0}), *middle = Point({0, 1, 0});
  Join(kMidpoint, {Fixed(Point({-3, 0, 0})), b, middle});
  ASSERT_TRUE(Solve(DragAlong(Set({b}), kX), 2));
  EXPECT_TRUE(IsShifted(*this, middle, kX));
}

TEST_P(Dimensions, FourPlainEndsKeepTwoDistancesEqual) {
  Geo *base = Fixed(Plane({}, kZ)), *dragged = Plane(kZ * 2, kZ), *follower = Point({1, 1, -2});
  // The first two ends make one distance and the last two the other. The dragged plane goes from 2
  // to 5, and the follower from -2 to -5, as it stays on its own side.
  Join(kDistance, {base, dragged, base, follower});
  ASSERT_TRUE(Solve(DragAlong(Set({dragged}), kZ), 3));
  EXPECT_TRUE(IsShifted(*this, follower, kZ * -3));
}

TEST_P(Dimensions, ADragOfAHalfAngleTurnsAConeAboutItsRim) {
  Geo* cone = Add(GType::kCone, {}, kZ, 1, kPi / 4);
  Join(kCoincident, {cone, Fixed(Circle(kZ, kZ, 2))});
  // For this kind of drag the first entry of the matrix is the change of the half angle, pi / 4 +
  // pi / 12 = pi / 3.
  const double change[4][4] = {{kPi / 12}};
  PEXOL_GLR3_drag_result result;
  solver.dynamic_evaluate(1, &cone->node, &change, &result,
                          PEXOL_GLR3_drag_transformation::kHalfAngle, {},
                          PEXOL_GLR3_drag_option::kSpecific);
  ASSERT_EQ(result, PEXOL_GLR3_drag_result::kSucceeded);
  EXPECT_EQ(MotionOf(cone).bits, kChangeMoved | kChangeHalfAngle);
  EXPECT_NEAR(After(cone).halfAngle(), kPi / 3, kNear);
  // The rim has radius 2 at z = 1 and the cone keeps its radius of 1 at its origin. From 2 = 1 +
  // (1 - z) tan(60°) the origin comes to z = 1 - 1 / sqrt(3).
  EXPECT_TRUE(IsNear(After(cone).origin, kZ * (1 - 1 / std::sqrt(3))));
}

// Each occurrence is a set with two lines, tied to those of the first, which is fixed.
std::vector<Geo*> Occurrences(Client& model, Geo* pattern, int count, int closingStep,
                              const std::function<Frame(int)>& placement) {
  std::vector<Geo*> sets;
  std::vector<std::array<Geo*, 2>> lines;
  for (int i = 0; i < count; ++i) {
    const Frame frame = placement(i);
    lines.push_back({model.Line(frame.origin, frame.x), model.Line(frame.origin, frame.y)});
    sets.push_back(model.Set({lines[i][0], lines[i][1]}));
    // Occurrence i is tied straight to the first by i steps, not to its neighbour. The first has
    // nothing to be tied to.
    for (int j = 0; j < 2 && i > 0; ++j)
      model.Join({.ends = {lines[0][j], lines[i][j], pattern}, .step = i});
  }
  // Ties the last occurrence back to the first, which closes the ring. A closing step of 0 leaves
  // the pattern open.
  for (int j = 0; j < 2 && closingStep; ++j) {
    model.Join({.ends = {lines.back()[j], lines[0][j], pattern}, .step = closingStep});
  }
  model.Fixed(sets[0]);
  return sets;
}

TEST_P(Dimensions, ALinearPatternSpreadsWithItsValue) {
  Geo* pattern = Pattern(Fixed(Line({}, kX)), PatternType::kLinear, 10);
  // The occurrences stand at 0, 10, 20 and 30. A spacing of 12 brings the last to 36, a shift of
  // 6.
  const auto sets = Occurrences(*this, pattern, 4, 0, [](int i) { return Motion(kX * (10 * i)); });
  Dim* spacing = Driver(kDistance, {pattern}, 12);
  // The record holds pointers to geometry nodes, but this rule is about a dimension, so its node
  // is cast by way of void*.
  PEXOL_QZH_rule_data keep{{static_cast<PEXOL_g_node*>(static_cast<void*>(spacing->r))},
                           RuleType::kKeepPatternValue};
  auto* keepsSpacing = solver.add_rule(this, &keep, 0);
  ASSERT_TRUE(Solve());
  EXPECT_TRUE(IsShifted(*this, sets[3], kX * 6));
  EXPECT_EQ(StatusOf(keepsSpacing), 2);
}

TEST_P(Dimensions, AClosedCircularPatternMakesRoomForOneMore) {
  for (int count : {6, 3, 2}) {
    Client model(world());
    Geo* axis = model.Line({1, 2, 0}, kZ);
    Geo* pattern = model.Pattern(axis, PatternType::kCircular, 2 * kPi / count);
    // Takes the axis to the origin, turns there and puts it back, which is a turn about the line
    // through {1, 2, 0}.
    const auto about = [](double angle) {
      return Motion({1, 2, 0}, kZ, angle).Place(Motion({-1, -2, 0}));
    };
    const auto sets =
        Occurrences(model, pattern, count, 2, [&](int i) { return about(2 * kPi * i / count); });
    auto* axisStays = model.Rule(RuleType::kDoNotMove, {axis});
    ASSERT_TRUE(model.Solve()) << count;
    // The last of n occurrences is n - 1 steps on, and the closing tie of 2 makes n + 1 steps for
    // the full turn. Six occurrences 60 degrees apart so become steps of 2 pi / 7, with a gap
    // where a seventh fits.
    const double value = 2 * kPi / (count + 1);
    EXPECT_NEAR(model.solver.enquire_pattern_value(pattern->node), value, kNear);
    // The change of the second occurrence is the new step less the old one, a turn backwards about
    // the axis.
    EXPECT_TRUE(IsNear(model.LocalMotionOf(sets[1]), about(value - 2 * kPi / count)));
    EXPECT_NE(model.StatusOf(axisStays), 2);
  }
}

TEST_P(Dimensions, AFixedTransformCarriesAnEditOfAnInstanceIntoItsPart) {
  const Frame placement = Motion({10, 0, 0}, kZ, kPi / 2);
  Geo *transform = Fixed(Transform(placement)), *inPart = Plane({1, 0, 0}, kX);
  // This is where the placement takes the part's plane: {1, 0, 0} turns to {0, 1, 0} and shifts to
  // {10, 1, 0}, and the normal kX becomes kY. So a move of 2 along y in the instance is one of 2
  // along x in the part.
  Geo* inInstance = Plane({10, 1, 0}, kY);
  Join({.ends = {inPart, inInstance, transform}});
  ASSERT_TRUE(Solve(DragAlong(Set({inInstance}), kY), 2));
  EXPECT_TRUE(IsShifted(*this, inPart, kX * 2));
  EXPECT_EQ(MotionOf(transform).bits, 0);
  // Though nothing about the transform changed, its motion is the whole placement and not the
  // identity, unlike that of other geometry.
  EXPECT_TRUE(IsNear(LocalMotionOf(transform), placement));
}

TEST_P(Dimensions, AFreeTransformReportsItsWholePlacement) {
  const Frame placement = Motion({10, 0, 0}, kZ, kPi / 2);
  Geo *transform = Transform(placement), *part = Fixed(Set({})), *instance = Set({});
  // One line and its image would leave the transform free to slide along the line and turn about
  // it, so a second line across the first takes those freedoms away.
  for (const Vec3& direction : {kX, kY}) {
    Geo *line = Line({}, direction),
        *image = Line(placement.origin, placement.Direction(direction));
    solver.move_to_set(line->node, part->node);
    solver.move_to_set(image->node, instance->node);
    Join({.ends = {line, image, transform}});
  }
  ASSERT_TRUE(Solve(DragAlong(instance, kZ), 2));
  EXPECT_EQ(MotionOf(transform).bits, kChangeMoved);
  EXPECT_TRUE(IsNear(LocalMotionOf(transform), Motion({10, 0, 2}, kZ, kPi / 2)));
}

TEST_P(Dimensions, RelationshipsBecomeBondsThatHold) {
  Geo *hole = Cylinder({2, 0, 0}, kZ, 1), *other = Cylinder({2, 6, 0}, -kZ, 1);
  // The outer radius of the torus is 0.75 + 0.25 = 1, that of the hole, and its spine is 0.25
  // above the floor, so it touches both at the start.
  Geo *floor = Plane({}, kZ), *fillet = Add(GType::kTorus, {2, 0, 0.25}, kZ, 0.75, 0.25);
  Geo *twin = Add(GType::kTorus, {9, 9, 0.25}, kZ, 0.75, 0.25),
      *image = Cylinder({-2, 0, 0}, kZ, 1);
  EXPECT_EQ(Relate(Relationship::kCoplaxis, {hole, other, Fixed(Plane({}, kY))}).size(), 3u);
  EXPECT_EQ(Relate(Relationship::kSimilar, {fillet, twin}).size(), 2u);
  Relate(Relationship::kSimilar, {hole, other});
  Relate(Relationship::kCoplanar, {fillet, twin});
  Relate(Relationship::kSymmetric, {hole, image, Fixed(Plane({}, kX))});
  for (Geo* under : {hole, Fixed(floor)}) Relate(Relationship::kTangentAtEdge, {fillet, under});
  // A cylinder and a plane cannot share an axis, so the relationship is refused and gives no
  // bonds.
  EXPECT_TRUE(Relate(Relationship::kCoplaxis, {hole, floor}).empty());
  Driver(kMinorRadius, {fillet}, 0.5);

  ASSERT_TRUE(Solve(DragAlong(Set({hole}), kX), 3));
  EXPECT_TRUE(IsShifted(*this, other, kX * 3) && IsShifted(*this, image, kX * -3));
  // The fillet follows the hole by 3, and with a minor radius of 0.5 its spine rises to 0.5 to
  // stay on the floor. The hole keeps its radius of 1, so the spine's radius becomes 1 - 0.5 =
  // 0.5, which the twin takes over without moving sideways.
  EXPECT_TRUE(IsNear(After(fillet).origin, {5, 0, 0.5}));
  EXPECT_TRUE(IsNear(After(twin).origin, {9, 9, 0.5}));
  EXPECT_NEAR(After(twin).radius(), 0.5, kNear);
}

// The sphere touches the torus nowhere at the start, and is nearer to the spine than to the axis.
TEST_P(Dimensions, ATorusHalfSpaceSaysWhetherATangencyIsRoundTheAxisOrTheSpine) {
  for (HalfSpace side : {HalfSpace::kPositive, HalfSpace::kNegative}) {
    Client model(world());
    Geo* torus = model.Fixed(model.Add(GType::kTorus, {}, kZ, 3, 1));
    Geo* ball = model.Add(GType::kSphere, {1.8, 0, 0.5}, kZ, 2.2);
    ASSERT_FALSE(
        model.Relate(PEXOL_ZOB_relation_type::kTangentAtEdge, {torus, ball}, side).empty());
    ASSERT_TRUE(model.Solve());
    const Shape after = model.After(ball);
    if (side == HalfSpace::kPositive) {
      // Round the axis: the ball is centred on it and touches the tube all the way round, so its
      // centre is as far from the spine, which has radius 3, as the two radii together. The start
      // was nearer to the spine, so the side has decided and not the distance.
      EXPECT_TRUE(IsNear(Across(after.origin, kZ), {}));
      EXPECT_NEAR(std::hypot(3, after.origin.z), after.radius() + 1, kNear);
    } else {
      // Round the spine: the ball sits inside the tube with its centre on the spine and has the
      // tube's radius of 1.
      EXPECT_TRUE(IsNear(after.origin, {3, 0, 0}));
      EXPECT_NEAR(after.radius(), 1, kNear);
    }
  }
}

TEST_P(Statuses, RedundancyIsNormalAndAContradictionIsNot) {
  Geo *a = Plane({}, kX), *b = Plane({4, 1, 0}, kX), *c = Plane({10, 0, 2}, kX);
  // The planes stand at 0, 4 and 10, so the third distance follows from the first two, 4 + 6 = 10.
  // `aside` hangs on the end of the chain and shows that a conflict there does not spread to it.
  const std::vector<Dim*> chain{Join(kDistance, {a, b}, 4), Join(kDistance, {b, c}, 6),
                                Join(kDistance, {a, c}, 10)};
  Dim* aside = Join(kDistance, {c, Plane({11, 0, 0}, kX)}, 1);
  const auto expect = [&](int dimensions, int geometry, int regions) {
    Evaluate();
    for (Dim* dim : chain) EXPECT_EQ(StatusOf(dim), dimensions);
    EXPECT_EQ(StatusOf(aside), 10);
    EXPECT_EQ(StatusOf(b), geometry);
    EXPECT_TRUE(IsStill(*this, c));
    int count = -1;
    EXPECT_EQ(static_cast<int>(solver.overdefined_regions(&count)), 1 + regions);
    EXPECT_EQ(count, regions);
    EXPECT_EQ(solver.get_overdefined_region(0, nullptr, 0, nullptr), 3 * regions);
  };
  expect(10, 9, 0);
  // 4 + 6 cannot make 11, so the three distances form one region in conflict.
  chain[2]->value = 11;
  expect(2, 3, 1);
  EXPECT_EQ(solver.autodefine(), PEXOL_QZH_autodefine_result::kInitialModelFailed);
  chain[2]->value = 10;
  // The value fits again, but the third distance is now a driver on what two rigid ones already
  // settle. That still counts as overdefined, with other statuses than the contradiction gave.
  chain[2]->rigid = false;
  expect(1, 2, 1);
}

TEST_P(Statuses, TellWhatIsFixedDeterminedOrIdle) {
  Geo *point = Point({}), *member = Plane({}, kX), *mate = Plane({5, 0, 0}, kX);
  Set({member, mate});
  // Asks for 7 where the planes are 5 apart. Both belong to one set and cannot move against each
  // other, so the distance is left out of the solve and does not make it fail.
  Dim* inside = Join(kDistance, {member, mate}, 7);
  EXPECT_EQ(StatusOf(inside), 7);
  Fixed(member);
  // Two planes leave the point free along the line where they meet. The third plane, added further
  // on, settles it, and its status changes from 9 to 8.
  for (Geo* plane : {member, Fixed(Plane({}, kY))}) Join(kCoincident, {point, plane});
  ASSERT_TRUE(Solve());
  EXPECT_THAT((std::array{StatusOf(point), StatusOf(member), StatusOf(mate), StatusOf(inside)}),
              testing::ElementsAre(9, 1, 8, 8));
  Join(kCoincident, {point, Fixed(Plane({}, kZ))});
  ASSERT_TRUE(Solve());
  EXPECT_EQ(StatusOf(point), 8);
}

TEST_P(Statuses, SatisfiedReadsAfreshAndTriesEverySide) {
  Geo *plane = Plane({}, kZ), *cylinder = Cylinder({0, 0, 2}, kX, 2);
  Dim* tangent = Join(kTangent, {plane, cylinder});
  ASSERT_TRUE(Solve());
  // The shape is changed behind the solver's back, with no solve in between. At 5e-9 the gap is
  // within the 1e-8 that Satisfied passes, at 2e-8 it is not, and at -2 the cylinder touches the
  // plane from the other side.
  for (const auto& [height, answer] : {std::pair(2 + 5e-9, 3), {2 + 2e-8, 1}, {-2.0, 3}}) {
    cylinder->shape.origin = world().Point(kZ * height);
    EXPECT_EQ(Satisfied(tangent), answer);
  }
  // The cylinder is still at -2, where it touched. The tiny turn takes its axis out of parallel
  // with the plane, and that alone is enough to fail.
  static_cast<Frame&>(cylinder->shape).Turn(world().y, 3e-11);
  EXPECT_EQ(Satisfied(tangent), 1);
}

TEST_P(Statuses, SatisfiedFindsWhereAThinRodTouchesALargeCircle) {
  struct Touch {
    double circleRadius, rodRadius, phase, tilt, skew, slide;
  };
  for (const Touch& touch : {Touch{2.29, 0.31, 2.761, 1.427, -1.919, -0.55},
                             Touch{3.11, 0.32, 3.473, -0.084, -2.632, -13.78},
                             Touch{3.83, 0.37, 4.549, -1.053, 1.836, -9.37},
                             Touch{1.65, 0.54, 3.346, -1.399, -1.763, 6.78}}) {
    // Builds a rod that touches by construction. The contact lies on the circle at `out`, `normal`
    // is square to the circle's tangent there, and the axis is square to `normal`. Sliding the
    // centre along the axis leaves the surface as it is, so `slide` just moves the rod's given
    // origin away from the contact.
    const Vec3 out = Turned(kX, kZ, touch.phase), along = Cross(kZ, out);
    const Vec3 normal = Turned(out, along, touch.tilt), axis = Turned(along, normal, touch.skew);
    const Vec3 centre = out * touch.circleRadius + normal * touch.rodRadius + axis * touch.slide;
    Geo* circle = Add(GType::kCircle, Frame(), touch.circleRadius);
    EXPECT_EQ(Satisfied(Join(kTangent, {circle, Cylinder(centre, axis, touch.rodRadius)})), 3);
  }
}

TEST_P(Statuses, ASenselessModelGivesAStatusAndNoMotion) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Each case spoils a model that has just been solved. The arguments are the model, the plane
  // under test and the driver that turns it.
  const std::function<void(Client&, Geo*, Dim*)> cases[] = {
      [](Client&, Geo*, Dim* driver) { driver->value = kNan; },
      [](Client&, Geo*, Dim* driver) { driver->value = 1e300; },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kCoincident, {top, c.Plane({kNan, 0, 0}, kZ)});
      },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kTangent, {top, c.Cylinder({}, kX, -1)});
      },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kTangent, {top, c.Cylinder(kZ, kX, kNan)});
      },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kTangent, {top, c.Cylinder(kZ, kX, kInfinity)});
      },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kCoincident, {top, c.Plane({kInfinity, 0, 0}, kZ)});
      },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kDistance, {top, c.Point({})}, kNan);
      },
      [](Client& c, Geo* top, Dim*) {
        c.Join(kCoincident, {top, c.Cylinder({}, kX, 1)});
      },
      [](Client& c, Geo* top, Dim*) {
        Geo* plane = c.Plane({}, kZ);
        // Cleared after the plane is made, since Plane brings the direction it is given to unit
        // length.
        plane->shape.z = {};
        c.Join(kParallel, {top, plane});
      },
      [](Client& c, Geo* top, Dim*) {
        Geo* plane = c.Plane({}, {1, 0, 1});
        // No plane is parallel and square to another at once.
        for (DType type : {kParallel, kPerpendicular}) c.Join(type, {top, plane});
      },
      [](Client& c, Geo*, Dim*) {
        // Sides of 1, 1 and 5 make no triangle, as the two short ones reach only 2.
        Geo *a = c.Point({}), *b = c.Point(kX), *apex = c.Point(kY);
        c.Join(kDistance, {a, b}, 1);
        c.Join(kDistance, {a, apex}, 1);
        c.Join(kDistance, {b, apex}, 5);
      },
      [](Client& c, Geo*, Dim*) {
        c.Join(kDistance, {c.Point({}), c.Point(kX)}, -1);
      },
      [](Client& c, Geo*, Dim*) { c.aborts = true; },
  };
  for (const auto& spoil : cases) {
    SCOPED_TRACE(&spoil - cases);
    Client model(world());
    Geo* top = model.Plane({}, kZ);
    Dim* driver = model.DragAbout(model.Set({top}), {}, kX);
    // The model has to solve first, so that the failure below comes from the spoiling. It also
    // gives the plane a motion, which must be gone after the failed solve.
    ASSERT_TRUE(model.Solve(driver, 1));
    spoil(model, top, driver);
    EXPECT_FALSE(model.Solve());
    EXPECT_TRUE(IsStill(model, top));
  }
}

}  // namespace
}  // namespace PEXOL160000::test
