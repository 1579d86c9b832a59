/*
 * Checks the geometric helpers for lines, planes, circles, cylinders, cones and tori on small
 * cases that can be worked out by hand. Many cases lie just inside or outside the tolerance or
 * reverse a direction, since the functions differ in whether they heed the sense. The results come
 * back through output arguments, next to a return value that tells whether there is a meeting.
 */
#include <numbers>

#include "foundation/aligned_box.h"
#include "foundation/analytic_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/xform.h"
#include "support/vec_matchers.h"

namespace {

using testing::DoubleEq;
using testing::ElementsAre;
using testing::IsEmpty;

const Dir kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
const Vec kOrigin;

TEST(Lines, FindTheirClosestPointsEvenWhenParallel) {
  Vec a, b;
  // One step back along the second line leads from (2, 1, 5) to (1, 0, 5), which lies straight
  // above (1, 0, 0).
  EXPECT_TRUE(ClosestPointsBetweenLines({-3, 0, 0}, kX, {2, 1, 5}, Dir(1, 1, 0), &a, &b));
  EXPECT_THAT(a, IsNear(Vec(1, 0, 0)));
  EXPECT_THAT(b, IsNear(Vec(1, 0, 5)));
  // Parallel lines return false but still give a pair: the start of the first line and its foot on
  // the second.
  EXPECT_FALSE(ClosestPointsBetweenLines({-3, 0, 0}, kX, {2, 1, 5}, -kX, &a, &b));
  EXPECT_THAT(b, IsNear(Vec(-3, 1, 5)));
}

TEST(Lines, LieInOnePlaneAlongADirectionOnlyIfTheyAllowIt) {
  Vec point;
  Dir normal;
  // The plane must hold both lines and the given direction. An offset in z fits the plane of x and
  // z; the extra 1 in y of the next case does not.
  EXPECT_TRUE(FindPlaneContainingLines(kOrigin, kX, {0, 0, 4}, kX, kZ, point, normal));
  EXPECT_TRUE(normal.IsParallel(kY));
  EXPECT_FALSE(FindPlaneContainingLines(kOrigin, kX, {0, 1, 4}, kX, kZ, point, normal));
  // The lines run along the given direction themselves, so the second direction of the plane comes
  // from the offset between them.
  EXPECT_TRUE(FindPlaneContainingLines(kOrigin, kZ, {3, 0, 4}, kZ, kZ, point, normal));
  EXPECT_TRUE(normal.IsParallel(kY));
}

TEST(Lines, CutAChordFromARange) {
  CoordinateRange range;
  ASSERT_TRUE(range.SetFromPoints({{0, 0, 0}, {2, 4, 6}}));
  Vec middle;
  // The line is the diagonal of the box from (0, 0, 0) to (2, 4, 6), so the middle is its centre.
  EXPECT_TRUE(LineRangeChordMidpoint(range, {-2, -4, -6}, Dir(1, 2, 3), middle));
  EXPECT_THAT(middle, IsNear(Vec(1, 2, 3)));
  EXPECT_TRUE(LineRangeChordMidpoint(range, {0, 0, 1}, Dir(1, -1, 0), middle));  // Grazes an edge.
  EXPECT_THAT(middle, IsNear(Vec(0, 0, 1)));
  EXPECT_FALSE(LineRangeChordMidpoint(range, {0, 5, 1}, kX, middle));
}

TEST(Planes, MeetInALineThatLiesInBoth) {
  const Vec p(1, 2, 3), q(-4, 5, 6);
  // The cross products have their largest component along x, y and z in turn, so the line is found
  // with each axis as its main direction.
  const std::pair<Dir, Dir> normals[] = {
      {Dir(0.1, 1, 0), kZ}, {Dir(1, 0.1, 0), Dir(0, 0.2, 1)}, {kX, Dir(0.3, 1, 0.1)}};
  for (const auto& [m, n] : normals) {
    Vec point;
    Dir direction;
    ASSERT_TRUE(IntersectPlanes(p, m, q, n, &point, &direction));
    EXPECT_TRUE(IsLineInPlane(point, direction, p, m));
    EXPECT_TRUE(IsLineInPlane(point, direction, q, n));
  }
  EXPECT_FALSE(IntersectPlanes(p, kX, q, -kX, nullptr, nullptr));
}

TEST(Planes, ASetMeetsInAPointALineOrNothing) {
  const Vec p(1, 2, 3);
  Vec point;
  Dir direction;
  EXPECT_EQ(IntersectPlaneSet({p, p, p}, {kX, kY, kZ}, &point, &direction), PlaneSetMeeting::Point);
  EXPECT_THAT(point, IsNear(p));
  // The pairs give the line in both senses equally often.
  EXPECT_EQ(IntersectPlaneSet({p, p, p}, {kY, kZ, kY}, &point, &direction), PlaneSetMeeting::Line);
  EXPECT_TRUE(AreLinesCoincident(point, direction, p, kX));

  // Coincident planes share more than a line and count as no meeting, as do parallel ones. The
  // last three planes meet only in pairs: x = 1 and y = 2 give x + y = 3, not 0.
  EXPECT_EQ(IntersectPlaneSet({p, p}, {kX, -kX}, &point, &direction), PlaneSetMeeting::None);
  EXPECT_EQ(IntersectPlaneSet({p, kOrigin}, {kX, kX}, &point, &direction), PlaneSetMeeting::None);
  EXPECT_EQ(IntersectPlaneSet({p, p, kOrigin}, {kX, kY, Dir(1, 1, 0)}, &point, &direction),
            PlaneSetMeeting::None);
}

TEST(PlaneKey, IgnoresTheSenseButNotTheSideOfTheOrigin) {
  // The normal is turned so that the distance is not negative: z = -3 has the distance -3 along z
  // and 3 along -z. Through the origin the distance cannot decide, so the direction itself does.
  const PlaneKey below({5, 6, -3}, kZ);
  EXPECT_EQ(below.normal, -kZ);
  EXPECT_EQ(below.distance, 3);
  EXPECT_TRUE(below.IsEqual({{0, 0, -3}, -kZ}));
  EXPECT_FALSE(below.IsEqual({{0, 0, 3}, kZ}));
  EXPECT_EQ(PlaneKey(kOrigin, -kY).normal, kY);
}

TEST(ChordLengthParameters, AreSpacedAsTheChords) {
  const std::vector<Vec> points = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
  const std::array range = {2.0, 8.0};
  std::vector<double> parameters;
  // The chords are 1 and 2 long, which puts the middle point at 1/3. Closed, the chord of 3 back
  // to the start is added; the total of 6 fills the range from 2 to 8, giving 2, 3, 5 and 8.
  EXPECT_TRUE(ChordLengthParameters(points, false, nullptr, parameters));
  EXPECT_THAT(parameters, ElementsAre(0, DoubleEq(1.0 / 3), 1));
  EXPECT_TRUE(ChordLengthParameters(points, true, &range, parameters));
  EXPECT_THAT(parameters, ElementsAre(2, DoubleEq(3), DoubleEq(5), 8));
  EXPECT_FALSE(ChordLengthParameters({kOrigin, kOrigin}, false, nullptr, parameters));
}

TEST(Multiples, AreFoundFromEitherSide) {
  // The value 3 - 5e-9 must round to 3 and not be cut to 2. A zero step gives a count of 0, and so
  // does 1e3 / 2e-8 = 5e10, which is more than an int holds.
  const struct {
    double value, step;
    bool isMultiple;
    int count;
  } cases[] = {{3, 1, true, 3},    {3 - 5e-9, 1, true, 3}, {-4, 2, true, -2},
               {2.5, 1, false, 2}, {1, 0, false, 0},       {1e3, 2e-8, false, 0}};
  for (const auto& c : cases) {
    int count = -1;
    EXPECT_EQ(IsLinearMultiple(c.value, c.step, &count), c.isMultiple) << c.value;
    EXPECT_EQ(count, c.count) << c.value;
  }
  // The same difference is too large for the tighter angular tolerance.
  EXPECT_FALSE(IsAngularMultiple(3 - 5e-9, 1));
}

TEST(Circles, MeetALineInUpToTwoPoints) {
  const auto meet = [](const Vec& point, const Dir& direction) {
    // The point put in beforehand shows that the old contents are dropped.
    std::vector<Vec> points = {kOrigin};
    IntersectCircleWithLine(kOrigin, kZ, 5, point, direction, points);
    return points;
  };
  EXPECT_THAT(meet({9, 3, 0}, kX), ElementsAre(IsNear(Vec(4, 3, 0)), IsNear(Vec(-4, 3, 0))));
  EXPECT_THAT(meet({9, 5, 0}, kX), ElementsAre(IsNear(Vec(0, 5, 0))));
  // This line is parallel to the axis and meets the plane of the circle at (3, 4, 0), at the
  // distance 5 from the centre.
  EXPECT_THAT(meet({3, 4, 7}, kZ), ElementsAre(IsNear(Vec(3, 4, 0))));
  EXPECT_THAT(meet({9, 5 + 2e-8, 0}, kX), IsEmpty());
  EXPECT_THAT(meet({9, 3, 1}, kX), IsEmpty());
}

TEST(Circles, MeetEachOtherWhateverTheSenseOfTheirNormals) {
  // In one plane the radii decide: 5 + 6 exceeds the distance 10, but 5 + 3 does not. The circle
  // round (7, 0, 0) stands upright and cuts the plane at x = 5 and x = 9, of which 5 lies on the
  // first circle; round (5, 0, 0) the cuts are at 3 and 7, and neither does.
  const struct {
    Vec centre;
    Dir normal;
    double radius;
    bool meets;
  } cases[] = {{{10, 0, 0}, kZ, 6, true}, {{10, 0, 0}, -kZ, 6, true}, {{10, 0, 0}, kZ, 3, false},
               {kOrigin, kZ, 2, false},   {kOrigin, kX, 5, true},     {{7, 0, 0}, kY, 2, true},
               {{5, 0, 0}, kY, 2, false}, {{0, 0, 1}, kZ, 5, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DoCirclesIntersect(kOrigin, kZ, 5, c.centre, c.normal, c.radius), c.meets)
        << &c - cases;
  }
}

TEST(Cylinders, TouchAlongALineThatLiesOnBoth) {
  // The first pair touches from outside, 1 + 2 = 3; the others touch from inside, where the
  // distance is the difference of the radii.
  const struct { double radius1, radius2, distance; } cases[] = {{1, 2, 3}, {2, 1, 1}, {1, 2, 1}};
  for (const auto& c : cases) {
    const Vec other(c.distance, 0, 7);
    Vec point;
    Dir direction;
    ASSERT_TRUE(
        AreCylindersTangent(kOrigin, kZ, c.radius1, other, -kZ, c.radius2, point, direction));
    EXPECT_DOUBLE_EQ(DistancePointToLine(point, kOrigin, kZ), c.radius1);
    EXPECT_DOUBLE_EQ(DistancePointToLine(point, other, kZ), c.radius2);
    EXPECT_FALSE(
        AreCylindersTangent(kOrigin, kZ, c.radius1, other, kY, c.radius2, point, direction));
  }
}

TEST(Surfaces, AreComparedAfterMovingTheSecond) {
  Xform zToX;
  zToX.SetFromFrame({1, 0, 0}, kY, kZ, kX);
  const double halfAngle = std::atan(0.5);
  // The transform takes the second cone to (1, 0, 0) along x with radius 1. Its radius grows by
  // 0.5 a unit, so at x = 5 it is 1 + 4 * 0.5 = 3.
  EXPECT_TRUE(AreConesCoincidentAfterTransform({5, 0, 0}, kX, halfAngle, 3, kOrigin, kZ, halfAngle,
                                               1, zToX));
  EXPECT_FALSE(AreConesCoincidentAfterTransform({-3, 0, 0}, kX, halfAngle, 3, kOrigin, kZ,
                                                halfAngle, 1, zToX));
  // A cone widens along its axis, so the reversed axis names another cone.
  EXPECT_FALSE(AreConesCoincident(kOrigin, kZ, halfAngle, 1, kOrigin, -kZ, halfAngle, 1));
  EXPECT_TRUE(ArePlanesCoincidentAfterTransform({1, 8, 9}, -kX, kOrigin, kZ, zToX));
  EXPECT_TRUE(AreCylindersCoincidentAfterTransform({9, 0, 0}, -kX, 2, kOrigin, kZ, 2, zToX));
  EXPECT_TRUE(AreToriCoincidentAfterTransform({1, 0, 0}, kX, 5, 1, kOrigin, kZ, 5, 1, zToX));
  EXPECT_FALSE(
      AreToriCoincidentAfterTransform({1, 0, 0}, kX, 5 + 1e-10, 1, kOrigin, kZ, 5, 1, zToX));
}

}  // namespace
