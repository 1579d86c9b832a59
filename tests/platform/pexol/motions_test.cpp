// Desired motions, drags, and what follows them.

#include "platform/pexol/solver_test.h"

namespace PEXOL160000::test {
namespace {

using enum DType;
using enum RuleType;
using Relationship = PEXOL_ZOB_relation_type;

IN_BOTH_WORLDS(Motions);

// The two planes face opposite ways at z = 10 and still count as coplanar. Only the partner's
// relation to the dragged face makes it move.
TEST_P(Motions, ACoplanarPartnerFollowsEveryStepFromTheStart) {
  Geo *top = Plane({1, 1, 10}, kZ), *partner = Plane({8, 2, 10}, -kZ), *side = Plane({}, kX);
  Dim* driver = DragAlong(Set({Point({}), top}), kZ);
  ASSERT_EQ(Relate(Relationship::kCoplanar, {top, partner}).size(), 1u);
  Join(kPerpendicular, {side, partner});
  auto *keepsFacing = Rule(kDoNotRotate, {partner}), *stays = Rule(kDoNotMove, {partner});

  ASSERT_EQ(solver.autodefine(), PEXOL_QZH_autodefine_result::kSucceeded);
  // A rule that holds reads 3 and one that gave way reads 2. The partner can keep its direction
  // while it slides along z, but it cannot stay in place.
  EXPECT_EQ(StatusOf(keepsFacing), 3);
  EXPECT_EQ(StatusOf(stays), 2);
  EXPECT_EQ(solver.get_rule_glr_status(stays), PEXOL_GLR3_d_node_status::kNotImposed);
  // Each value counts from the start position, not from the last result: after 3, the value -25
  // puts the face 25 below its start, not 22.
  for (double step : {3.0, -25.0}) {
    ASSERT_TRUE(Solve(driver, step));
    EXPECT_TRUE(IsShifted(*this, top, kZ * step));
    // The motions are compared exactly, so the partner has to get the same motion as the face and
    // not one that is merely close.
    EXPECT_TRUE(MotionOf(top).motion == MotionOf(partner).motion);
    EXPECT_TRUE(IsStill(*this, side));

    // Without an undo in between, a second evaluation gives the very same answer.
    const Frame first = MotionOf(partner).motion;
    solver.re_evaluate(0, PEXOL_GLR3_evaluate_mode::kLocal);
    EXPECT_TRUE(MotionOf(partner).motion == first);
  }
  ASSERT_TRUE(Solve(driver, 0));
  EXPECT_TRUE(IsStill(*this, top) && IsStill(*this, partner));
}

TEST_P(Motions, ADragSurvivesAMergeOfItsSetAndAReturnOfItsDriver) {
  Geo* set = Set({Point({})});
  Dim* driver = DragAlong(set, kZ);
  Geo *top = Plane({1, 1, 10}, kZ), *merged = Set({top});
  std::vector<Geo*> partners;
  for (int i = 0; i < 5000; ++i) {
    // The division is one of integers, so i = 150 lands in column 10 of row 2. Even planes face
    // down and odd ones up.
    partners.push_back(Plane({i % 70 * 1.0, i / 70 * 1.0, 10}, i % 2 ? kZ : -kZ));
    Join(kCoincident, {top, partners.back()});
  }
  ASSERT_TRUE(Solve(driver, 1));
  // The driver pulls only the set of the point; top belongs to no dragged set yet.
  EXPECT_TRUE(IsStill(*this, top));

  // The members are copied out first, because each move changes the list that is being read.
  std::vector<PEXOL_g_node*> members(solver.get_g_of_g(set->node, 0, nullptr, nullptr));
  solver.get_g_of_g(set->node, members.size(), members.data(), nullptr);
  for (PEXOL_g_node* member : members) solver.move_to_set(member, merged->node);
  solver.erase(set->node);
  solver.erase(driver->d);
  driver->value = -25;
  // The same Dim goes in again with a new value. What it acts on has moved over with the members,
  // so it now pulls the merged set.
  Insert(driver);
  ASSERT_TRUE(Solve());
  EXPECT_TRUE(IsShifted(*this, merged, kZ * -25));
  for (Geo* partner : partners) ASSERT_TRUE(MotionOf(partner).motion == MotionOf(top).motion);
}

TEST_P(Motions, APlanarDragGrowsAlongTheNormalsOfItsTwoPlanes) {
  Geo* point = Point({1, 0, 0});
  const std::vector<Dim*> drivers = DragInPlane(point, kZ);
  ASSERT_EQ(drivers.size(), 2u);
  for (Dim* driver : drivers) {
    // The z below is read as the normal of a plane, so the type has to be sure first.
    ASSERT_EQ(driver->ends[0]->shape.type, GType::kPlane);
    // Each driver grows by the part of the move along its own normal. With normals along x and y
    // that would be 2 and -1. The stored shape is in world coordinates, so the move is turned into
    // them before the product.
    driver->value += Dot(world().Direction({2, -1, 0}), driver->ends[0]->shape.z);
  }
  ASSERT_TRUE(Solve());
  EXPECT_TRUE(IsNear(After(point).origin, {3, -1, 0}));
}

TEST_P(Motions, ARotationIsRightHandedAndCountsWholeTurns) {
  Geo *point = Point({1, 0, 0}), *rack = Point({0, 0, 5});
  Dim* driver = DragAbout(Set({point}), {}, kZ);

  // A rack that goes one unit for each radian tells how far the turn really went.
  Dim* angle = Join({kAngle, driver->ends, 0, true, {}, {}, {}, driver->reference});
  // The half-space gives the distance a sign, without which the rack could not go to a negative x.
  Dim* travel = Join({kDistance, {Fixed(Plane({}, kX)), rack}, 0, true, {HalfSpace::kPositive}});
  // The coefficients 1 and -1 with a right side of 0 make the travel equal to the angle.
  auto* gear = solver.add_e(this, 0.0);
  solver.add_v_to_e(1.0, gear, VariableOf(angle));
  solver.add_v_to_e(-1.0, gear, VariableOf(travel));

  // Both turns bring the point to (0, -1, 0), since -4.5 pi is two whole turns back and a quarter
  // more. Only the rack, at 4.71 or at -14.14, tells them apart.
  for (double turn : {1.5 * kPi, -4.5 * kPi}) {
    ASSERT_TRUE(Solve(driver, turn));
    EXPECT_TRUE(IsNear(After(point).origin, {0, -1, 0}));
    EXPECT_TRUE(IsNear(After(rack).origin, {turn, 0, 5}));
  }
  ASSERT_TRUE(Solve(driver, 2 * kPi));
  EXPECT_TRUE(IsNear(After(rack).origin, {2 * kPi, 0, 5}));
}

TEST_P(Motions, AGeneralDragGivesItsMatrixAndKeepsTheDecisions) {
  Geo *face = Plane({1, 0, 0}, kX), *partner = Plane({1, 5, 0}, kX), *set = Set({Point({}), face});
  Join(kCoincident, {face, partner});
  const std::vector<Dim*> drivers = DragFreely(set);
  ASSERT_EQ(drivers.size(), 6u);
  auto* keepsFacing = Rule(kDoNotRotate, {partner});
  // The decisions are taken while all six drivers are in place. The drivers are then erased, and
  // the drags below have to do with what was decided.
  ASSERT_EQ(solver.autodefine(), PEXOL_QZH_autodefine_result::kSucceeded);
  for (Dim* driver : drivers) solver.erase(driver->d);
  ASSERT_TRUE(Solve());

  for (const Frame& motion :
       {Motion({1, 2, 3}), Motion({1, 2, 3}, {1, 1, 2}, 2.5), Motion({}, kY, kPi)}) {
    ASSERT_TRUE(Drag(set, motion));
    EXPECT_TRUE(IsNear(LocalMotionOf(set), motion));
    EXPECT_TRUE(IsNear(After(partner).z, motion.x));
    // The partner may slide within the common plane, so only its distance from the image of (1, 0,
    // 0) along the normal is pinned.
    EXPECT_NEAR(Dot(After(partner).origin - motion.Point(kX), motion.x), 0, kNear);
    // The first motion does not turn the face at all, and the rule still reads 2.
    EXPECT_EQ(StatusOf(keepsFacing), 2);
  }
}

TEST_P(Motions, ABlockedDragFailsOrFallsShortAsItIsTold) {
  Geo* bead = Point({1, 0, 0});
  Join(kCoincident, {bead, Fixed(Line({}, kX))});
  // The line lets the bead follow the 2 along x but not the 3 along y. A strict drag then fails
  // and moves nothing; with false, the bead goes as far as it can.
  EXPECT_FALSE(Drag(bead, Motion({2, 3, 0})));
  EXPECT_TRUE(IsStill(*this, bead));
  ASSERT_TRUE(Drag(bead, Motion({2, 3, 0}), false));
  EXPECT_TRUE(IsShifted(*this, bead, {2, 0, 0}));
}

// At the start the link lies square to the drag, so to first order b does not move. With a at y =
// 3, b comes to x = sqrt(25 - 9) = 4.
TEST_P(Motions, ALinkLeavesDeadCentreAndRecoversFromAStepTooFar) {
  Geo *a = Point({}), *b = Point({5, 0, 0});
  Join(kDistance, {a, b}, 5);
  Join(kCoincident, {b, Fixed(Line({}, kX))});
  Dim* driver = DragAlong(Set({a}), kY);
  auto* stays = Rule(kDoNotMove, {b});

  for (double step : {3.0, 6.0, 3.0}) {
    // A step of 6 is longer than the link of 5, so no solution exists. Both points must then read
    // as unmoved, and the next step of 3 must work as before.
    ASSERT_EQ(Solve(driver, step), step < 5);
    EXPECT_EQ(StatusOf(stays), 2);
    EXPECT_TRUE(step < 5 ? IsShifted(*this, b, -kX) : IsStill(*this, b) && IsStill(*this, a));
  }
}

TEST_P(Motions, ALinkIsPushedOutOfTheOtherDeadCentre) {
  Geo *a = Point({0, 5, 0}), *b = Point({});
  Join(kDistance, {a, b}, 5);
  Join(kCoincident, {b, Fixed(Line({}, kX))});
  ASSERT_TRUE(Solve(DragAlong(Set({a}), kY), -1));
  // With a at y = 4, b needs x = 3 or x = -3. Nothing in the start position favours a side, so
  // either will do.
  EXPECT_NEAR(std::abs(After(b).origin.x), 3, kNear);
}

// The axis sets out along y, parallel to the wall, so the wall has no speed at first. After 60
// degrees the axis is at x = 4 cos 60 = 2 and the wall at 2 + 1 = 3.
TEST_P(Motions, APlaneFollowsACylinderThatSetsOutAlongIt) {
  Geo *boss = Cylinder({4, 0, 0}, kZ, 1), *wall = Plane({5, 0, 0}, kX);
  Join(kTangent, {boss, wall});
  Join(kParallel, {wall, Fixed(Line({}, kX))});
  ASSERT_TRUE(Solve(DragAbout(Set({boss}), {}, kZ), kPi / 3));
  EXPECT_TRUE(IsShifted(*this, wall, {-2, 0, 0}));
}

TEST_P(Motions, AFourBarLinkageStaysOnItsBranch) {
  Geo *crank = Point({1, 0, 0}), *rocker = Point({4, 4, 0}), *pivot = Fixed(Point({4, 0, 0}));
  // Without this plane the rocker could swing out of z = 0 on the circle that the two distances
  // leave it.
  Join(kCoincident, {rocker, Fixed(Plane({}, kZ))});
  Join(kDistance, {crank, rocker}, 5);
  Join(kDistance, {pivot, rocker}, 4);
  Dim* driver = DragAbout(Set({crank}), {}, kZ);
  ASSERT_TRUE(Solve(driver, kPi));
  // With the crank at (-1, 0, 0), the two distances give 10 x - 15 = 9, so x = 2.4. The mirror
  // image with a negative y fits them as well, but lies on the other branch.
  EXPECT_TRUE(IsNear(After(rocker).origin, {2.4, std::sqrt(16 - 1.6 * 1.6), 0}));
  ASSERT_TRUE(Solve(driver, 2 * kPi));
  EXPECT_TRUE(IsStill(*this, rocker));
}

TEST_P(Motions, WhatIsLeftFreeEndsAsNearToItsStartAsItCan) {
  Geo *plane = Plane({}, kZ), *point = Point({2, 1, 0});
  Join(kCoincident, {plane, point});
  ASSERT_TRUE(Solve(DragAbout(Set({plane}), {}, kY), -kPi / 3));
  // This is the foot of the perpendicular from the start (2, 1, 0) on the turned plane. A point
  // carried along rigidly would end at (1, 1, 1.73).
  EXPECT_TRUE(IsNear(After(point).origin, {0.5, 1, std::sqrt(0.75)}, 1e-6));
}

// A slot in a sketch: two arcs, two lines tangent to both, and a vertex at each junction.
TEST_P(Motions, VerticesStayExactlyAtTheJunctionsOfASlot) {
  Geo *sketch = Fixed(Plane({}, kZ)), *left = Circle({}, kZ, 1), *right = Circle({6, 0, 0}, kZ, 1);
  std::vector<Geo*> vertices;
  for (double side : {1, -1}) {
    Geo* line = Line({3, side, 0}, kX);
    Join(kCoincident, {line, sketch});
    for (const auto& [arc, x] : {std::pair(left, 0.0), {right, 6.0}}) {
      // This runs once for each line, so each arc gets the condition twice and the solver has to
      // bear the repetition.
      Join(kCoincident, {arc, sketch});
      Join(kTangent, {line, arc});
      // The order is left and right at y = 1, then left and right at y = -1, so 0 and 3 are
      // opposite corners.
      vertices.push_back(Point({x, side, 0}));
      for (Geo* curve : {line, arc}) Join(kCoincident, {vertices.back(), curve});
    }
  }
  Rule(kDoNotMove, {left});
  auto* vertexStays = Rule(kDoNotMove, {vertices[1]});
  // The direction has length sqrt(10), so sqrt(40) along it moves the arc by (-2, 6, 0), from (6,
  // 0, 0) to (4, 6, 0).
  ASSERT_TRUE(Solve(DragAlong(Set({right}), {-1, 3, 0}), std::sqrt(40)));
  EXPECT_EQ(StatusOf(vertexStays), 2);
  // Both radii are 1, so the lines run parallel to the line of centres, and each junction lies one
  // unit to its side.
  const Vec3 centre(4, 6, 0), out = Cross(kZ, Unit(centre));
  EXPECT_TRUE(IsNear(After(vertices[0]).origin, out));
  EXPECT_TRUE(IsNear(After(vertices[3]).origin, centre - out));
}

TEST_P(Motions, NoiseWithinToleranceMovesNothing) {
  Geo *top = Plane({0, 0, 10}, kZ), *wall = Plane({4, 0, 0}, kX);
  // The blend is off by 6e-9 from the wall and by 7e-9 from the top. A drive of zero must not use
  // the occasion to close these gaps.
  Geo* blend = Cylinder({3 + 6e-9, 0, 9 - 7e-9}, kY, 1);
  for (Geo* under : {top, wall}) Relate(Relationship::kTangentAtEdge, {blend, under});
  Dim* driver = DragAlong(Set({top}), kZ);
  ASSERT_TRUE(Solve());
  EXPECT_TRUE(IsStill(*this, blend));
  ASSERT_TRUE(Solve(driver, 2));
  EXPECT_TRUE(IsShifted(*this, blend, kZ * 2));
  EXPECT_TRUE(IsStill(*this, wall));
}

TEST_P(Motions, AnEvaluationReadsOnlyWhatTheDriveReachesButSeesEveryValue) {
  Geo *top = Plane({0, 0, 10}, kZ), *bystander = Cylinder({}, kZ, 1);
  Dim *driver = DragAlong(Set({top}), kZ), *radius = Join(kRadius, {bystander}, 1);
  for (int i = 0; i < 500; ++i) Join(kPerpendicular, {top, Plane(kX * i, kX)});
  ASSERT_TRUE(Solve(driver, 1));
  Geo* far = Plane({}, kY);
  // These come in between two evaluations and have no tie to the drive.
  for (int i = 0; i < 500; ++i) Join(kCoincident, {far, Plane(kX * i, kY)});
  ASSERT_TRUE(Solve(driver, 2));

  locationsRead = 0;
  ASSERT_TRUE(Solve(driver, 3));
  // The 500 perpendicular planes leave room for about twenty more reads, while the model holds
  // over a thousand geometries.
  EXPECT_LT(locationsRead, 520);  // The neighbours of the dragged face, and nothing of the rest.
  ASSERT_TRUE(Solve(radius, 2));
  EXPECT_NEAR(After(bystander).radius(), 2, kNear);

  // The client moves its own geometry without telling the solver. The driver still stands at 3, so
  // the face ends at 20 + 3 = 23 if the location is read again.
  top->shape.origin = world().Point({0, 0, 20});
  ASSERT_TRUE(Solve());
  EXPECT_NEAR(After(top).origin.z, 23, kNear);
}

}  // namespace
}  // namespace PEXOL160000::test
