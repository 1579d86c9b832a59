/*
 * Checks the geometric value types, from vectors and directions through rotations and transforms
 * to aligned boxes. Many cases sit just inside or outside a tolerance, or where a formula loses
 * its footing, such as half turns and parallel directions. Rotations are mostly built by one
 * helper from an axis and an angle in radians, and results are compared within a tolerance unless
 * an exact value is part of the rule.
 */
#include <numbers>

#include "foundation/aligned_box.h"
#include "foundation/xform.h"
#include "support/vec_matchers.h"

namespace {

using std::numbers::pi;

const Dir kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1), kSkew(1, -2, 3);

Rot Turn(const Dir& axis, double angle) {
  Rot rotation;
  rotation.SetAxisAngle(axis, angle);
  return rotation;
}

TEST(Vec, ExactlyOneToleranceIsNullButNotZero) {
  const Vec onTheBound(LinearTolerance, 0, 0);
  // The tolerance itself still counts as null, whereas the test for zero is exact. Twice the
  // tolerance is no longer coincident with the origin.
  EXPECT_TRUE(onTheBound.IsNull());
  EXPECT_FALSE(onTheBound.IsZero());
  EXPECT_FALSE((onTheBound * 2).IsCoincident(Vec::Origin()));
  // A zero vector has no direction, so it is neither parallel nor perpendicular to anything.
  EXPECT_FALSE(Vec().IsParallelTo(kX));
  EXPECT_FALSE(Vec().IsPerpendicularTo(kX));
}

TEST(Dir, OnlyAnExactlyZeroVectorBecomesTheZAxis) {
  EXPECT_EQ(Dir(0, 0, 0), kZ);
  EXPECT_EQ(Dir(1e-100, 0, 0), kX);
}

TEST(Dir, ParallelismResolvesTheAngularToleranceInEitherSense) {
  // Turning about a perpendicular makes the deviation equal to the whole angle. The cosine of so
  // small an angle rounds to 1, so a dot product alone could not tell the two cases apart.
  const Dir axis = kSkew.GetAnyPerpendicular();
  for (const Dir& base : {kSkew, -kSkew}) {
    EXPECT_TRUE(kSkew.IsParallel(Turn(axis, 0.5e-11) * base));
    EXPECT_FALSE(kSkew.IsParallel(Turn(axis, 2e-11) * base));
  }
  EXPECT_FALSE(kSkew.IsEqual(-kSkew));
}

TEST(Dir, FindsAPerpendicularEvenOfItsOwnSkewDirection) {
  for (const Dir& d :
       {kX, kSkew, Dir(1.1198765432198765, 0.22298765432198767, 0.33339876543219876)}) {
    Dir first, second;
    d.GetPerpendicularPair(first, second);
    // The pair is ordered: first, second and the direction itself form a right-handed set.
    EXPECT_THAT(Vec(first).Cross(second), IsNear(d));
    // The cross product of a direction with itself vanishes, yet a usable perpendicular must come
    // out.
    EXPECT_TRUE(Dir::Cross(d, d).IsPerpendicular(d));
  }
  EXPECT_EQ(Dir(0.6, 0, 0.8).GetOrthogonal(), kY);
}

TEST(Dir, MeasuresAnglesAndOrientsItself) {
  EXPECT_EQ(kSkew.AngleTo(-kSkew), pi);
  // The directions are 3/4 pi apart, but lines have no sense, which leaves pi/4.
  EXPECT_NEAR(kX.AngleBetweenLines(Dir(-1, 1, 0)), pi / 4, 1e-15);
  EXPECT_DOUBLE_EQ(kX.SignedAngleTo(kY, kZ), pi / 2);
  // Seen from the other side the angle runs on to 3/2 pi; it does not become negative.
  EXPECT_DOUBLE_EQ(kX.SignedAngleTo(kY, -kZ), 3 * pi / 2);

  Dir d(1, -3, 2);
  // The largest component is the -3 along y, so the whole direction is reversed to make it
  // positive.
  d.OrientToNearestAxis();
  EXPECT_THAT(d, IsNear(Dir(-1, 3, -2)));
}

TEST(Rot, AxisAngleIsRightHandedAndAxisRotationLeftHanded) {
  EXPECT_THAT(Turn(kZ, pi / 2) * kX, IsNear(kY));
  Rot clockwise;
  // The arguments are sine, then cosine, and need not be normalized: 2 and 0 mean a quarter turn.
  clockwise.SetAxisRotation(kZ, 2, 0);
  EXPECT_THAT(clockwise * kX, IsNear(-kY));
}

TEST(Rot, GivesBackItsAxisAndAngleUpToAHalfTurn) {
  for (const Dir& axis : {kX, -kY, kZ, kSkew, Dir(-3, 1, 1), Dir(1, -3, 1), Dir(1, 1, 1)}) {
    // Near a half turn the sine fades away, so the axis can no longer be read from it.
    for (double angle : {0.0, 1e-6, 1.0, 3.0, pi - 1e-4, pi - 1e-9, pi}) {
      const Rot rotation = Turn(axis, angle);
      Dir found;
      double sine, cosine;
      rotation.GetAxisSinCos(found, sine, cosine);
      EXPECT_NEAR(std::atan2(sine, cosine), angle, 1e-12);
      Rot rebuilt;
      // This setter turns left-handed, unlike the helper, so the axis found is the reverse of the
      // one that went in.
      rebuilt.SetAxisRotation(found, sine, cosine);
      EXPECT_TRUE(rebuilt.IsEqualWithin(rotation, AngularTolerance)) << angle;
    }
  }
}

TEST(Rot, TurnsAnyDirectionOntoAnyOther) {
  // Close enough to opposite to count as parallel, where the cross product hardly yields an axis.
  const Dir nearlyOpposite = Turn(kSkew.GetAnyPerpendicular(), 5e-12) * -kSkew;
  for (const Dir& to : {kX, kSkew, -kSkew, nearlyOpposite}) {
    Rot rotation;
    rotation.SetRotationBetween(kSkew, to);
    EXPECT_THAT(rotation * kSkew, IsNear(to));
  }
  Rot halfTurn;
  // Opposite directions leave the axis open; the third argument chooses it, so z stays in place.
  halfTurn.SetRotationBetween(kX, -kX, &kZ);
  EXPECT_THAT(halfTurn * kZ, IsNear(kZ));
}

TEST(Rot, IsTheIdentityWithinItsToleranceAndNeverWithANegativeDiagonal) {
  Rot nearly;
  nearly.m[5] = 1e-12;
  EXPECT_TRUE(nearly.IsIdentity());
  EXPECT_FALSE(nearly.IsIdentity(/*strict=*/true));
  Rot flipped;
  // The elements off the diagonal are still zero, so looking at them alone would accept this
  // matrix.
  flipped.m[8] = -1;
  EXPECT_FALSE(flipped.IsIdentity());

  Rot same;
  same.SetRotationBetween(kSkew, kSkew);
  EXPECT_EQ(same, Rot());
  Dir axis;
  double sine, cosine;
  Rot().GetAxisSinCos(axis, sine, cosine);
  EXPECT_EQ(axis, Dir::ZAxis());
  EXPECT_EQ(std::pair(sine, cosine), std::pair(0.0, 1.0));
  Turn(kX, pi).GetAxisSinCos(axis, sine, cosine);
  EXPECT_TRUE(axis.IsParallel(kX));
  // The sine must be exactly 0, although the floating-point sine of pi is not.
  EXPECT_EQ(std::pair(sine, cosine), std::pair(0.0, -1.0));
}

TEST(Xform, FindsThePointOfItsAxisInTheCoordinatePlaneItCrosses) {
  Vec point;
  ASSERT_TRUE(Xform(Turn(kZ, pi / 2), {1, 0, 0}).FindAxisPoint(point));
  // The fixed point satisfies x = 1 - y and y = x, which gives 0.5 for both.
  EXPECT_THAT(point, IsNear(Vec(0.5, 0.5, 0)));
  const Vec untouched(7, 7, 7);
  point = untouched;
  EXPECT_FALSE(Xform(Rot(), {1, 2, 3}).FindAxisPoint(point));
  EXPECT_EQ(point, untouched);
}

TEST(Xform, ComposesRightToLeftAndSurvivesItsMatrixForm) {
  const Xform a(Turn(kSkew, 1), {1, 2, 3}), b(Turn(kX, 2), {-4, 0, 5});
  const Vec p(7, 8, 9);
  EXPECT_THAT((a * b).TransformedPoint(p), IsNear(a.TransformedPoint(b.TransformedPoint(p))));
  EXPECT_TRUE((a * a.Inverse()).IsIdentity());

  TransformMatrix matrix{};
  a.GetTransform(matrix);
  // The translation fills the last column of a matrix stored row by row.
  EXPECT_EQ(Vec(matrix[3], matrix[7], matrix[11]), a.translation);
  EXPECT_EQ(matrix[15], 1);
  EXPECT_EQ(Xform(matrix), a);
  EXPECT_FALSE(a.IsEqual({a.rotation, a.translation + Vec(2e-8, 0, 0)}));
  EXPECT_FALSE(a.IsEqual({Turn(kSkew, 1 + 1e-10), a.translation}));
}

TEST(Xform, SplitsIntoATurnAboutALineAndASlideAlongIt) {
  const Vec pivot(1, 2, 3);
  for (const Dir& axis : {kX, kY, kZ, kSkew}) {
    const Rot turn = Turn(axis, 0.7);
    // Subtracting the turned pivot keeps the pivot on the axis, and the last term adds a slide of
    // 4 along it.
    const Xform screw(turn, pivot - turn * pivot + axis * 4.0);
    Vec point, slide;
    Dir found;
    double angle;
    ASSERT_TRUE(screw.GetScrewMotion(point, found, angle, slide));
    EXPECT_THAT(found, IsNear(-axis));
    EXPECT_NEAR(angle, 0.7, 1e-14);
    EXPECT_THAT(slide, IsNear(axis * 4.0));
    // Any point of the axis will do, so only the distance from the line is checked.
    EXPECT_THAT((point - pivot).Cross(axis), IsNear(Vec()));

    EXPECT_FALSE(Xform(Rot(), pivot).GetScrewMotion(point, found, angle, slide));
    // Without a turn there is no screw axis, but the slide still receives the whole translation.
    EXPECT_EQ(slide, pivot);
  }
}

TEST(AlignedBox, TouchingCountsAsAnIntersectionOnlyInZ) {
  const AlignedBox unit{{0, 0, 0}, {1, 1, 1}};
  const AlignedBox beside{{1, 0, 0}, {2, 1, 1}}, above{{0, 0, 1}, {1, 1, 2}};
  AlignedBox common;
  EXPECT_TRUE(unit.Intersects(beside));
  // Touching at x = 1 passes the plain test but yields no common box; touching at z = 1 yields a
  // flat one.
  EXPECT_FALSE(unit.GetIntersection(beside, common));
  EXPECT_TRUE(unit.GetIntersection(above, common));
  EXPECT_TRUE(unit.Contains(common));
  EXPECT_FALSE(unit.Contains(above));
}

TEST(AlignedBox, FollowsAMotionGivenAsATransformOrAsTwoFrames) {
  AlignedBox moved{{0, 0, 0}, {1, 2, 3}}, reframed = moved;
  moved.Transform({Turn(kZ, pi / 2), {10, 0, 0}});
  // The second frame has the axes and origin that the motion above gives to the first, so both
  // boxes must agree.
  reframed.TransformBetweenFrames({}, kX, kY, kZ, {10, 0, 0}, kY, -kX, kZ);
  for (const AlignedBox& box : {moved, reframed}) {
    // The turn maps x to -y, so y from 0 to 2 becomes x from -2 to 0, and the shift makes it 8 to
    // 10.
    EXPECT_THAT(box.min, IsNear(Vec(8, 0, 0)));
    EXPECT_THAT(box.max, IsNear(Vec(10, 1, 3)));
  }
  moved.EnsureMinimumSize(2);
  // Only y is too short: 0 to 1 grows about its middle to -0.5 to 1.5.
  EXPECT_THAT(moved.max, IsNear(Vec(10, 1.5, 3)));
}

}  // namespace
