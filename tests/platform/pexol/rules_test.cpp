// Rules, and configure with an application that builds its model on request.

#include <gmock/gmock.h>

#include "platform/pexol/solver_test.h"

namespace PEXOL160000::test {
namespace {

using enum DType;
using enum RuleType;
using Result = PEXOL_QZH_configure_result;

IN_BOTH_WORLDS(Rules);
IN_BOTH_WORLDS(Configure);

// Status 1 goes with a rule that the solution keeps and 2 with one that gives way. The drag takes
// a from -5 to -7, so the midpoint can stay at 0 only if b goes from 5 to 7.
TEST_P(Rules, TheEarlierOfTwoRivalRulesWins) {
  Geo *a = Plane({-5, 0, 0}, -kX), *b = Plane({5, 0, 0}, kX), *mirror = Plane({}, kX);
  Join(kSymmetric, {a, b, mirror});
  Dim* driver = DragAlong(Set({a}), kX);
  // The first rule names two nodes and is kept or dropped as a whole. Holding both mirror and b
  // would stop the drag, so it gives way even though it comes first, and neither of its halves
  // counts against the single rules after it.
  auto *both = Rule({{kDoNotMove, {mirror}}, {kDoNotMove, {b}}}),
       *mirrorStays = Rule(kDoNotMove, {mirror}), *bStays = Rule(kDoNotMove, {b});

  ASSERT_TRUE(Solve(driver, -2));
  EXPECT_THAT((std::array{StatusOf(both), StatusOf(mirrorStays), StatusOf(bStays)}),
              testing::ElementsAre(2, 1, 2));
  EXPECT_TRUE(IsShifted(*this, b, kX * 2) && IsStill(*this, mirror));

  // Moving mirrorStays to a later place puts bStays ahead of it. Solve without arguments keeps the
  // drag at -2, so with b held at 5 the mirror goes to (-7 + 5) / 2 = -1.
  solver.update_rule_order(mirrorStays, 9);
  ASSERT_TRUE(Solve());
  EXPECT_THAT((std::array{StatusOf(mirrorStays), StatusOf(bStays)}), testing::ElementsAre(2, 1));
  EXPECT_TRUE(IsShifted(*this, mirror, -kX) && IsStill(*this, b));
}

// The face has to pass through both the vertex and the dragged edge. It can follow the edge by
// sliding, which carries the vertex along, or by tipping about the vertex. The two rules exclude
// each other, so their order picks the outcome.
TEST_P(Rules, AFaceSlidesOrTipsByTheOrderOfItsRules) {
  Geo *face = Plane({5, 0, 3}, kX), *vertex = Point({5, 0, 0}), *edge = Line({5, 0, 10}, kY);
  Join(kCoincident, {face, vertex});
  Join(kCoincident, {face, edge});
  Dim* driver = DragAlong(Set({edge}), kX);
  auto* keepsFacing = Rule(kDoNotRotate, {face});
  Rule(kDoNotMove, {vertex});
  ASSERT_TRUE(Solve(driver, 2));
  EXPECT_TRUE(IsShifted(*this, face, kX * 2) && IsShifted(*this, vertex, kX * 2));

  solver.update_rule_order(keepsFacing, 9);
  ASSERT_TRUE(Solve());
  // With the vertex held at (5, 0, 0) and the edge moved to x = 7, z = 10, the face contains the
  // direction (2, 0, 10). The normal (10, 0, -2) is square to it: 20 - 20 = 0.
  EXPECT_TRUE(IsNear(After(face).z, Unit(Vec3(10, 0, -2))));
  EXPECT_TRUE(IsStill(*this, vertex));
}

TEST_P(Rules, ARadiusGivesWayOnlyIfItMust) {
  Geo *cylinder = Cylinder({2, 0, 2}, kY, 2), *left = Fixed(Plane({}, kX));
  Geo* right = Plane({4, 0, 0}, kX);
  for (Geo* plane : {left, Fixed(Plane({}, kZ)), right}) Join(kTangent, {cylinder, plane});
  Dim* driver = DragAlong(Set({right}), kX);
  auto* keepsRadius = Rule(kKeepRadius, {cylinder});
  // The cylinder touches the planes at x = 0 and x = 4. The left one is fixed and the right one
  // goes to 6, so the gap of 6 forces a radius of 3 and the rule that keeps the radius has to give
  // way.
  ASSERT_TRUE(Solve(driver, 2));
  EXPECT_EQ(StatusOf(keepsRadius), 2);
  EXPECT_NEAR(After(cylinder).radius(), 3, kNear);

  solver.erase(keepsRadius);
  solver.fix(left->node);
  ASSERT_TRUE(Solve());
  for (Geo* geo : {left, cylinder, right}) EXPECT_TRUE(IsShifted(*this, geo, kX * 2));
}

// Left alone, the plane would slide with the point that is dragged, and the other end would stay.
TEST_P(Rules, EachKindHoldsWhatItNames) {
  struct Case {
    RuleType type;
    GType shape;
    Vec3 direction;
    std::function<double(const Shape&)> measure;
  };
  const auto height = [](const Shape& s) { return s.origin.z; };
  // The pusher moves 2 along x and the subject must stay on it. A translation along (1, 0, 1)
  // therefore ends at x = 2, z = 2, and z - x stays 0. A point told to move as little as possible
  // cannot stay still, hence status 2, but it still gains no height.
  const Case cases[] = {
      {kTranslate,
       GType::kPoint,
       {1, 0, 1},
       [](const Shape& s) { return s.origin.z - s.origin.x; }},
      {kTranslate, GType::kLine, {1, 0, 1}, [](const Shape& s) { return s.origin.z - s.origin.x; }},
      {kMinimiseTranslation, GType::kPoint, {}, height},
  };
  for (const auto& [type, shape, direction, measure] : cases) {
    // A client of its own for each case keeps the geometry and rules of one case out of the next.
    // It takes the fixture's world, so these cases run turned as well.
    Client model(world());
    Geo *pusher = model.Plane({}, kX), *subject = model.Add(shape, {}, kY);
    model.Join(kCoincident, {pusher, subject});
    auto* rule = model.Rule(type, {subject}, direction);
    ASSERT_TRUE(model.Solve(model.DragAlong(model.Set({pusher}), kX), 2));
    EXPECT_EQ(model.StatusOf(rule), type == kTranslate ? 1 : 2);
    EXPECT_NEAR(measure(model.After(subject)), 0, kNear);
  }

  const std::pair<RuleType, GType> pairs[] = {{kKeepParallel, GType::kPlane},
                                              {kKeepCoincident, GType::kPlane},
                                              {kKeepDistance, GType::kPlane},
                                              {kRelativeAngle, GType::kLine},
                                              {kKeepPlanarAngle, GType::kLine}};
  for (const auto& [type, shape] : pairs) {
    Client model(world());
    // The lines start 45 degrees apart, so that the angle rules have a real angle to keep. The
    // planes start parallel, as the rules on them need.
    const Vec3 facing = shape == GType::kLine ? Unit(Vec3(1, 1, 0)) : kX;
    Geo* leader = model.Add(shape, {1, 0, 0}, kX);
    Geo* follower = model.Add(shape, {type == kKeepDistance ? 3.0 : 1.0, 2, 0}, facing);
    model.Rule(type, {leader, follower,
                      type == kKeepPlanarAngle ? model.Fixed(model.Plane({}, kZ)) : leader});
    // The leader turns by -0.5 about the z axis through the origin and the follower has to turn by
    // the same angle, whatever the kind of rule.
    ASSERT_TRUE(model.Solve(model.DragAbout(model.Set({leader}), {}, kZ), -0.5));
    const Shape after = model.After(follower);
    EXPECT_TRUE(IsNear(after.z, Turned(facing, kZ, -0.5))) << static_cast<int>(type);
    if (type == kKeepDistance) {
      // The leader lies 1 from the centre of the turn and the follower 2 further out, so after the
      // turn the follower's plane must still be 3 from the origin.
      EXPECT_NEAR(Dot(after.origin, after.z), 3, kNear);
    }
  }
}

// Three separate groups share one solve. In each a size or an angle is held by a rule, and the
// change has to be taken up by something that no rule holds.
TEST_P(Rules, SizesAndAnglesAreHeldWhenSomethingElseCanGiveWay) {
  Geo *torus = Add(GType::kTorus, {}, kZ, 5, 1), *wall = Cylinder({}, kZ, 6);
  Join(kTangent, {torus, wall});
  Rule(kKeepMinorRadius, {torus});
  Geo *cone = Add(GType::kCone, {}, kZ, 2, 0.5), *rim = Circle({}, kZ, 2);
  Join(kCoincident, {cone, rim});
  Rule(kKeepHalfAngle, {cone});
  auto* keepsRadius = Rule(kKeepRadius, {cone});
  Geo *face = Plane({}, kX), *pin = Point({0, 3, 4});
  Join(kCoincident, {face, pin});
  Rule(kRelativeAngle, {face}, kZ);
  Rule(kMinimiseTranslation, {face});

  // The torus touches the wall from inside, 5 + 1 = 6. With the wall at 7 and the minor radius
  // held at 1, the major radius must become 6 and nothing else about the torus may change.
  Driver(kRadius, {wall}, 7);
  Driver(kRadius, {rim}, 3);
  ASSERT_TRUE(Solve(DragAlong(Set({pin}), kX), 3));
  EXPECT_EQ(MotionOf(torus).bits, kChangeRadius);
  EXPECT_NEAR(After(torus).radius(), 6, kNear);
  EXPECT_EQ(StatusOf(keepsRadius), 1);
  EXPECT_TRUE(IsStill(*this, cone));
  // The cone keeps its place, radius and half angle, so the rim has to slide along the axis to
  // where the cone is 1 wider. That is 1 / tan(0.5) further up.
  EXPECT_NEAR(After(rim).origin.z, 1 / std::tan(0.5), kNear);
  // The pin ends at (3, 3, 4). The face keeps its angle to z and stays on the origin, so its
  // normal has no z part and must be square to (3, 3): (1, -1, 0) is.
  EXPECT_TRUE(IsNear(After(face).z, Unit(Vec3(1, -1, 0))));
}

// To first order the face would have to leave the edge.
TEST_P(Rules, ANewRelationTurnsAFaceAboutAHeldEdge) {
  Geo *face = Plane({3, 0, 3}, {-1, 0, 1}), *edge = Line({}, kY);
  Join(kCoincident, {face, edge});
  auto* stays = Rule(kDoNotMove, {edge});
  // The face starts as the plane x = z, 45 degrees from the fixed plane it is now to lie in. The
  // new relation is thus unmet when Solve begins, and no driver is involved.
  Join(kCoincident, {Fixed(Plane({7, 1, 0}, kZ)), face});
  ASSERT_TRUE(Solve());
  EXPECT_EQ(StatusOf(stays), 1);
  EXPECT_TRUE(IsStill(*this, edge));
  EXPECT_TRUE(IsNear(After(face).z, kZ));
}

// With the held line, b and d stay square only if a and the floor first spin about it by 45
// degrees: a drive however small would need that jump, which no solve can follow.
TEST_P(Rules, ARuleThatLeavesTheDriveOnlyAJumpGivesWay) {
  Geo *face = Plane({}, kX), *held = Line({0, 6, 6}, kX), *a = Line({1, 2, 3}, kY);
  Geo *floor = Plane({0, 0, -4}, kZ), *b = Line({2, -3, 1}, kZ), *d = Line({-2, 4, 1}, kY);
  // In every pair the two directions lie along different axes, so all eight relations are met at
  // the start and the test concerns only whether they can stay met during the turn.
  const std::pair<Geo*, Geo*> squared[] = {{held, a}, {held, floor}, {a, floor}, {b, a},
                                           {b, face}, {d, floor},    {d, face},  {b, d}};
  std::vector<Dim*> square;
  for (auto [first, second] : squared) square.push_back(Join(kPerpendicular, {first, second}));
  auto* stays = Rule(kDoNotMove, {held});
  constexpr double kTurn = 0.002;
  ASSERT_TRUE(Solve(DragAbout(Set({face}), {}, {0, 1, 1}), kTurn));
  EXPECT_EQ(StatusOf(stays), 2);
  EXPECT_TRUE(IsNear(After(face).z, Motion({}, {0, 1, 1}, kTurn).Direction(kX)));
  // The relations are checked after Commit, so that a solution which reached the asked angle by
  // breaking one of them would show up here.
  Commit();
  for (Dim* dim : square) EXPECT_EQ(Satisfied(dim), 3);
}

// At the start the round can roll round the held point while it follows the face, so the drive
// does not reach the point. A face that comes up by more than the point's height above it leaves
// no such way: the round has to carry the point along.
TEST_P(Rules, ARuleOnAPointThatARoundCanOnlyCarryGivesWayFurtherAlong) {
  Geo *face = Plane({0, 0, -2}, kZ), *round = Cylinder({}, kY, 2);
  Join(kTangent, {face, round});
  // The point lies on the round, since 3 + 1 = 2 * 2, and 1 above the face. Raised by h, the round
  // has its axis at height h, or 1 + h above the held point. It can keep touching that point while
  // 1 + h is at most 2.
  Geo* point = Point({std::sqrt(3.0), 0, -1});
  Join(kCoincident, {point, round});
  auto* stays = Rule(kDoNotMove, {point});
  Dim* driver = DragAlong(Set({face}), kZ);

  // With h = 0.5 the axis is 1.5 above the point, within the radius of 2, so the round can move
  // sideways and the point stays.
  ASSERT_TRUE(Solve(driver, 0.5));
  EXPECT_EQ(StatusOf(stays), 1);
  EXPECT_TRUE(IsStill(*this, point));

  // With h = 1.5 the axis would be 2.5 above the held point, more than the radius, so the rule
  // gives way. The radius must still be 2, though no rule asks for it.
  ASSERT_TRUE(Solve(driver, 1.5));
  EXPECT_EQ(StatusOf(stays), 2);
  EXPECT_TRUE(IsShifted(*this, face, kZ * 1.5));
  const Shape after = After(round);
  EXPECT_NEAR(after.radius(), 2, kNear);
  EXPECT_NEAR(after.origin.z, 1.5, kNear);
  // The axis runs along y, so the distance from the axis leaves y out.
  const Vec3 offAxis = After(point).origin - after.origin;
  EXPECT_NEAR(std::hypot(offAxis.x, offAxis.z), 2, kNear);

  // The point is held again where the round can roll round it.
  ASSERT_TRUE(Solve(driver, 0.5));
  // The rule is decided afresh in each solve: having given way at 1.5 does not count against it at
  // 0.5.
  EXPECT_EQ(StatusOf(stays), 1);
  EXPECT_TRUE(IsStill(*this, point));
}

// As above, with points riding on the face. A stray point that is to come onto a plane gives a hold
// that seems to stop the drive a second chance, a solve. The moving region loses its way where the
// round has to carry the point, and so does each solve under more holds than it: once that is
// known, the riders' holds are not put to one each.
TEST_P(Rules, HoldsAreNotTriedFurtherOnceTheRegionHasLostItsWay) {
  // Builds the model anew for a number of riders and returns how often the solver asked whether to
  // abort, which serves as the measure of work.
  const auto workOfDrag = [world = GetParam() ? SkewWorld() : Frame()](int riders) {
    Client client(world);
    Geo *face = client.Plane({0, 0, -2}, kZ), *round = client.Cylinder({}, kY, 2);
    client.Join(kTangent, {face, round});
    Geo* point = client.Point({std::sqrt(3.0), 0, -1});
    client.Join(kCoincident, {point, round});
    client.Rule(kDoNotMove, {point});
    // The stray point starts 1e-6 off its plane, so this relation is not yet met when the solve
    // begins.
    client.Join(kCoincident, {client.Point({5, 3, 5 + 1e-6}), client.Plane({0, 0, 5}, kZ)});
    for (int i = 0; i < riders; ++i) {
      client.Join(kCoincident, {client.Point({-5.0 - i, 3, -2}), face});
    }
    Dim* driver = client.DragAlong(client.Set({face}), kZ);
    // The count starts after the model is built, so that it covers the drag alone.
    client.abortChecks = 0;
    const bool solved = client.Solve(driver, 1.5);
    EXPECT_TRUE(solved && IsShifted(client, face, kZ * 1.5)) << riders;
    return client.abortChecks;
  };
  // Tried each, the riders' holds would add a lost solve each: 280 steps in all against 170.
  const long one = workOfDrag(1), many = workOfDrag(6);
  // The bound is relative, so it does not depend on the exact number of steps. Were one 170, many
  // would have to stay below 170 + 42 = 212.
  EXPECT_LT(many, one + one / 4);
}

// The chain grows while configure_model runs: asking a link for its supports ties a new plane to
// it, up to five links. This shows that nodes added during the run are reached and asked in their
// turn.
TEST_P(Configure, AsksEachReachedNodeOnceAndDecidesEveryOfferedRule) {
  std::vector<Geo*> chain{Plane({0, 0, 10}, kZ)};
  Dim* driver = DragAlong(Set({chain[0]}), kZ);
  Geo *side = Plane({}, kX), *beyond = Plane({}, kY), *unrelated = Point({});
  std::vector<std::pair<char, Geo*>> asked, expected;
  // Planes are recorded whatever their part in the model, so a question about side, beyond or a
  // link asked twice would spoil the expected order.
  onConditions = [&](Geo* geo) {
    if (geo->shape.type == GType::kPlane) asked.emplace_back('c', geo);
    return true;
  };
  onSupports = [&](Geo* geo) {
    if (geo != chain.back()) return true;
    asked.emplace_back('s', geo);
    EXPECT_EQ(ExcitationOf(geo), 1);
    // The rule cannot be kept, as the link has to follow the drag. Adding it here checks that
    // rules made during the run are decided too.
    Rule(kDoNotMove, {geo});
    if (chain.size() < 5)
      Join(kCoincident, {geo, chain.emplace_back(Plane({5.0 * chain.size(), 0, 10}, kZ))});
    return true;
  };
  Dim *square = Join(kPerpendicular, {chain[0], side}),
      *idle = Join(kPerpendicular, {side, beyond});
  auto* unreached = Rule(kDoNotMove, {unrelated});

  ASSERT_EQ(solver.configure_model(), Result::kSucceeded);
  // Each link is asked for its conditions and then its supports before the next link is asked
  // anything.
  for (Geo* link : chain) expected.insert(expected.end(), {{'c', link}, {'s', link}});
  EXPECT_EQ(asked, expected);
  for (auto* rule : rules) EXPECT_EQ(StatusOf(rule), rule == unreached ? 1 : 2);
  EXPECT_THAT((std::array{ExcitationOf(side), ExcitationOf(beyond), StatusOf(beyond)}),
              testing::ElementsAre(3, 0, 0));
  EXPECT_THAT((std::array{StatusOf(square), StatusOf(idle)}), testing::ElementsAre(10, 0));

  // This rule is made after configure_model has ended. It keeps status 0 and does not bind the
  // solve: chain[0] moves 3 away while unrelated has no part in the drag.
  auto* neverOffered = Rule(kKeepDistance, {chain[0], unrelated});
  ASSERT_TRUE(Solve(driver, 3));
  EXPECT_TRUE(IsShifted(*this, chain.back(), kZ * 3));
  EXPECT_EQ(StatusOf(neverOffered), 0);
}

// Excitation is read whenever the next rule is asked for, so seen holds three pairs, for mirror
// and far. Mirror goes from 1 to 3 once it is held, and far from 0 to 1 once it is tied to b.
TEST_P(Configure, ExcitationFollowsTheRulesAndAnImposedRuleReachesFurther) {
  Geo *a = Plane({-5, 0, 0}, kX), *b = Plane({5, 0, 0}, kX), *mirror = Plane({}, kX);
  Geo *far = Plane({9, 0, 0}, kX), *farther = nullptr;
  Join(kSymmetric, {a, b, mirror});
  Dim* driver = DragAlong(Set({a}), kX);
  onSupports = [&](Geo* geo) {
    if (geo == far) Join(kCoincident, {far, farther = Plane({9, 4, 0}, kX)});
    return true;
  };
  std::vector<int> seen;
  // The number of rules made so far serves as the state: first the mirror is held, then b and far
  // are tied, and a null pointer ends the run.
  onNextRule = [&]() -> PEXOL_rule_node* {
    seen.insert(seen.end(), {ExcitationOf(mirror), ExcitationOf(far)});
    if (rules.size() == 2) return nullptr;
    return rules.empty() ? Rule(kDoNotMove, {mirror}) : Rule(kKeepDistance, {b, far});
  };
  ASSERT_EQ(solver.configure_model(), Result::kSucceeded);
  EXPECT_THAT(seen, testing::ElementsAre(1, 0, 3, 0, 3, 1));
  ASSERT_TRUE(Solve(driver, -2));
  // With the mirror held, b answers the drag of -2 with +2. That passes through the kept distance
  // to far and on to farther, which exists only because far was asked for its supports.
  EXPECT_TRUE(IsShifted(*this, farther, kX * 2));
}

TEST_P(Configure, ALateHardConditionDisplacesAnImposedRule) {
  Geo *a = Plane({-5, 0, 0}, kX), *b = Plane({5, 0, 0}, kX), *mirror = Plane({}, kX);
  Geo* trigger = Plane({-9, 0, 0}, kX);
  Join(kSymmetric, {a, b, mirror});
  Dim* driver = DragAlong(Set({a}), kX);
  auto* mirrorStays = Rule(kDoNotMove, {mirror});
  Rule(kKeepDistance, {a, trigger});
  // The callback fixes b as a side effect when trigger is asked, which is reached through its kept
  // distance to a. With a at -7 and b fixed at 5, the mirror must go to -1, so its rule has to
  // give way.
  onConditions = [&](Geo* geo) { return geo != trigger || Fixed(b); };
  ASSERT_EQ(solver.configure_model(), Result::kSucceeded);
  EXPECT_EQ(StatusOf(mirrorStays), 2);
  ASSERT_TRUE(Solve(driver, -2));
  EXPECT_TRUE(IsShifted(*this, mirror, -kX));
}

// Point a leaves square to the line between the points, so at the start b has no speed. Over the
// whole drag it does move: at a height of 3 it must be at sqrt(25 - 9) = 4, a shift of -1. The
// rider shows that b was asked for its supports all the same.
TEST_P(Configure, ANodeThatMovesOnlyAtSecondOrderIsAskedToo) {
  Geo *a = Point({}), *b = Point({5, 0, 0}), *rider = nullptr;
  Join(kDistance, {a, b}, 5);
  Join(kCoincident, {b, Fixed(Line({}, kX))});
  Dim* driver = DragAlong(Set({a}), kY);
  onSupports = [&](Geo* geo) {
    if (geo == b) Join(kCoincident, {b, rider = Point({5, 0, 0})});
    return true;
  };
  ASSERT_EQ(solver.configure_model(), Result::kSucceeded);
  ASSERT_TRUE(rider && Solve(driver, 3));
  EXPECT_TRUE(IsShifted(*this, rider, -kX));
}

// Each small roll shrinks when the face between them goes its way, and the model is large. A test
// motion in proportion to the model alone would turn one of them inside out, either way.
TEST_P(Configure, ASmallRollInALargeModelDoesNotStopTheDrag) {
  Geo* face = Plane({}, kZ);
  // This far point takes no part in the drag and only makes the model large beside rolls of radius
  // 1.
  Fixed(Point({10000, 0, 0}));
  Geo* rolls[2] = {};
  for (int side : {1, -1}) {
    Geo* roll = rolls[side < 0] = Cylinder(kZ * side, kY, 1);
    Join(kTangent, {roll, face});
    Join(kTangent, {roll, Fixed(Plane(kZ * 2 * side, kZ))});
    Rule(kDoNotRotate, {roll});
  }
  Dim* driver = DragAlong(Set({face}), kZ);
  ASSERT_EQ(solver.configure_model(), Result::kSucceeded);
  for (auto* rule : rules) EXPECT_EQ(StatusOf(rule), 1);
  ASSERT_TRUE(Solve(driver, 0.5));
  // Each roll fills the gap between the face and a fixed plane 2 away. Raising the face by 0.5
  // leaves gaps of 1.5 above and 2.5 below, hence radii of 0.75 and 1.25.
  EXPECT_NEAR(After(rolls[0]).radius(), 0.75, kNear);
  EXPECT_NEAR(After(rolls[1]).radius(), 1.25, kNear);
}

TEST_P(Configure, ABondFollowsTheEndThatItCannotDrive) {
  Geo *top = Plane({0, 0, 10}, kZ), *wall = Plane({4, 0, 0}, kX),
      *blend = Cylinder({3, 0, 9}, kY, 1);
  // Both bonds are barred from driving the plane under the blend, so the blend may follow top but
  // may not push the wall.
  for (Geo* under : {top, wall}) Join(kTangent, {blend, under})->cannotDrive = under;
  Dim* driver = DragAlong(Set({top}), kZ);
  Rule(kKeepRadius, {blend});
  // Along (1, 0, 1) the blend would go 2 outward as it rises by 2 and would need the wall to
  // follow. The wall cannot be driven, so this rule gives way.
  auto* slides = Rule(kTranslate, {blend}, {1, 0, 1});
  // Refusing supports for the wall makes configure_model fail should the wall ever be asked, so
  // success shows that it was not reached.
  onSupports = [&](Geo* geo) { return geo != wall; };
  ASSERT_EQ(solver.configure_model(), Result::kSucceeded);
  EXPECT_EQ(StatusOf(slides), 2);
  ASSERT_TRUE(Solve(driver, 2));
  EXPECT_TRUE(IsShifted(*this, blend, kZ * 2) && IsStill(*this, wall));
}

TEST_P(Configure, TellsWhyItEnded) {
  using Script = std::function<void(Client&, Geo * top, Geo * partner)>;
  // Each case gives the expected result, whether the failure names the partner, and a script that
  // spoils a sound model just before configure_model runs. Both aborts appear: one set beforehand
  // and one raised while the next rule is asked for. The invalid rule is one made in advance and
  // handed back at every request.
  const std::tuple<Result, bool, Script> cases[] = {
      {Result::kFailedAddSupports, true,
       [](Client& c, Geo*, Geo* p) { c.onSupports = [p](Geo* g) { return g != p; }; }},
      {Result::kFailedAddDirectConditions, true,
       [](Client& c, Geo*, Geo* p) { c.onConditions = [p](Geo* g) { return g != p; }; }},
      {Result::kAborted, false, [](Client& c, Geo*, Geo*) { c.aborts = true; }},
      {Result::kAborted, false,
       [](Client& c, Geo*, Geo*) { c.onNextRule = [&c] { return c.aborts = true, nullptr; }; }},
      {Result::kNoDrivingDimension, false, [](Client& c, Geo* top, Geo*) { c.Fixed(top); }},
      {Result::kFailedInvalidNextRule, false,
       [](Client& c, Geo*, Geo* p) { c.onNextRule = [r = c.Rule(kDoNotMove, {p})] { return r; }; }},
      {Result::kFailedNotConsistent, false,
       [](Client& c, Geo*, Geo*) {
         // One cylinder is asked to have the radii 1 and 2 at once, so the model contradicts
         // itself before any drag.
         Geo* cylinder = c.Cylinder({}, kZ, 1);
         for (double radius : {1, 2}) c.Join(kRadius, {cylinder}, radius);
       }},
  };
  for (const auto& [result, blamesPartner, script] : cases) {
    Client model(world());
    Geo *top = model.Plane({0, 0, 10}, kZ), *partner = model.Plane({8, 0, 10}, kZ);
    model.DragAlong(model.Set({top}), kZ);
    model.Join(kCoincident, {top, partner});
    script(model, top, partner);
    EXPECT_EQ(model.solver.configure_model(), result);
    PEXOL_QZH_configure_failure failure;
    // Every ending but the lack of a driver reports one failure; true and false stand for the
    // counts 1 and 0.
    EXPECT_EQ(model.solver.enquire_configure_failures(1, &failure),
              result != Result::kNoDrivingDimension);
    EXPECT_EQ(failure.application_pointer == partner, blamesPartner);
  }
}

TEST_P(Configure, APartnerThatIsFixedOnRequestBlocksTheDrag) {
  Geo *top = Plane({0, 0, 10}, kZ), *partner = Plane({8, 0, 10}, kZ), *set = Set({top});
  Dim *driver = DragAlong(set, kZ), *tie = Join(kCoincident, {top, partner});
  onConditions = [&](Geo* geo) { return geo != partner || Fixed(partner); };
  // Refusing the partner's supports would end the run with kFailedAddSupports. The over-defined
  // result therefore also shows that a node fixed during its conditions is not asked for supports.
  onSupports = [&](Geo* geo) { return geo != partner; };
  ASSERT_EQ(solver.configure_model(), Result::kFailedOverDefined);
  EXPECT_THAT((std::array{StatusOf(driver), StatusOf(tie), StatusOf(partner)}), testing::Each(1));

  PEXOL_GLR3_piece_data pieces[20];
  std::vector<std::pair<int, void*>> found;
  // The returned count limits the span to the entries that were filled in; 20 is the room offered.
  for (const auto& piece :
       std::span(pieces, solver.get_overdefined_region(0, nullptr, 20, pieces))) {
    found.emplace_back(static_cast<int>(piece.type), piece.application_pointer);
  }
  using Piece = std::pair<int, void*>;
  // The region may hold more pieces than these, but the driver, its set, the tie and the fixed
  // partner must be among them.
  EXPECT_THAT(found, testing::IsSupersetOf(
                         {Piece(0, driver), Piece(0, tie), Piece(4, set), Piece(5, partner)}));
}

}  // namespace
}  // namespace PEXOL160000::test
