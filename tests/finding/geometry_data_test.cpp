/*
 * Checks how a geometry value is reduced to a component, compared, changed, mirrored and
 * evaluated. The first tests build values from numbers alone, while those on the kernel fixture
 * read them from the tags of faces, edges, curves and bodies. Most results are judged by
 * AreGeometriesIdentical, which looks past the defining point and sense where these do not alter
 * the shape, so expected values may be written in another form. Reading can fail quietly, leaving
 * an empty value that the last tests describe.
 */
#include "finding/geometry_data.h"

#include <numbers>

#include "foundation/geometry_change_bits.h"
#include "kernel/slb_utils.h"
#include "support/solids.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {
namespace {

using enum GeometrySubtype;
using G = GeometryData;

const Dir kX(1, 0, 0), kZ(0, 0, 1);
// kUp lies on the z axis through the origin, so moving there keeps that axis but leaves the plane
// z = 0. kAside does the reverse.
const Vec kOrigin, kUp(0, 0, 7), kAside(1, 0, 0);

TEST(GeometryData, AdmitsOnlyTheComponentsThatItsKindHas) {
  const struct {
    G data;
    bool centre, axis, plane;
  } cases[] = {{G::CreatePoint(kOrigin), true, false, false},
               {G::CreatePlane(kZ, 5), false, false, true},
               {G::CreateCylinder(kOrigin, kZ, 1), false, true, false},
               {G::CreateSphere(kOrigin, kZ, 1), true, false, false},
               {G::CreateTorus(kOrigin, kZ, 5, 1), true, true, true},
               {G(), false, false, false}};
  for (const auto& c : cases) {
    // Each request gets a fresh copy, because an accepted one narrows the value and would spoil
    // the next check.
    EXPECT_EQ(G(c.data).SetSubType(kCentre), c.centre) << c.data.geometryType;
    EXPECT_EQ(G(c.data).SetSubType(kAxis), c.axis) << c.data.geometryType;
    EXPECT_EQ(G(c.data).SetSubType(kPlane), c.plane) << c.data.geometryType;
  }
  // Once narrowed to its axis, the circle no longer offers its centre, and it equals a line
  // through another point of that axis with the opposite sense.
  G circle = G::CreateCircle(kOrigin, kZ, 1);
  circle.SetSubType(kAxis);
  EXPECT_FALSE(circle.SetSubType(kCentre));
  EXPECT_TRUE(G::AreGeometriesIdentical(circle, G::CreateLine(kUp, -kZ)));
}

TEST(GeometryData, IsIdenticalWhateverPointAndSenseDefineIt) {
  // Sliding a cylinder along its axis changes nothing, but a circle moved by 7 has another centre.
  // The planes 2e-8 apart already count as different.
  const struct {
    G a, b;
    bool identical;
  } cases[] = {
      {G::CreatePlane(kZ, 0), G::CreatePlane(kAside, -kZ), true},
      {G::CreatePlane(kZ, 0), G::CreatePlane(kZ, 2e-8), false},
      {G::CreateCylinder(kOrigin, kZ, 2), G::CreateCylinder(kUp, -kZ, 2), true},
      {G::CreateCylinder(kOrigin, kZ, 2), G::CreateCylinder(kAside, kZ, 2), false},
      {G::CreateCylinder(kOrigin, kZ, 2), G::CreateCircle(kOrigin, kZ, 2), false},
      {G::CreateCircle(kOrigin, kZ, 2), G::CreateCircle(kUp, kZ, 2), false},
      {G::CreateCone(kOrigin, kZ, 2, 0.3), G::CreateCone(kUp, kZ, 2, 0.3), true},
      {G::CreateSphere(kUp, kZ, 2), G::CreateSphere(kUp, kX, 2), true},
      {G::CreateTorus(kUp, kZ, 5, 1), G::CreateTorus(kUp, kZ, 5, 2), false},
  };
  // The loop variable is a reference into the array, so the pointer difference is the row's index
  // in a failure message.
  for (const auto& c : cases)
    EXPECT_EQ(G::AreGeometriesIdentical(c.a, c.b), c.identical) << &c - cases;
}

// Both amounts are passed each time, but only those whose bit is set apply. The first call lifts
// the torus by 7 and grows its major radius from 5 to 7, ignoring the 3. The second leaves it in
// place and grows the minor radius from 1 to 4.
TEST(GeometryData, ChangesOnlyAsTheBitsSay) {
  TransformMatrix lift;
  Xform(Rot(), kUp).GetTransform(lift);
  const G torus = G::CreateTorus(kOrigin, kZ, 5, 1);
  EXPECT_TRUE(
      G::AreGeometriesIdentical(torus.ApplyChange(kChangeTransform | kChangeRadius, lift, 2, 3),
                                G::CreateTorus(kUp, kZ, 7, 1)));
  EXPECT_TRUE(G::AreGeometriesIdentical(torus.ApplyChange(kChangeMinorRadius, lift, 2, 3),
                                        G::CreateTorus(kOrigin, kZ, 5, 4)));
}

using ReadGeometryData = KernelTest;

TEST_F(ReadGeometryData, APlanarFaceAndItsMirrorImageFaceOutwards) {
  // The middle of the 2 x 4 x 6 block. A normal faces outwards when its dot product with the
  // vector from here to the face is positive.
  const Vec centre(1, 2, 3);
  const G mirror = G::CreatePlane(Dir(1, 2, 2), 9);
  // The mirrored faces need the mirrored middle as their inner point, since the reflection moves
  // the whole block.
  const G mirroredCentre = G::CreatePoint(centre).Mirror(mirror);
  for (Tag face : BodyFaces(MakeBlock(2, 4, 6))) {
    G plane({face});
    for (int turn = 0; turn < 2; ++turn) {
      const G image = plane.Mirror(mirror);
      EXPECT_GT(plane.GetAxisDirection(true).Dot(plane.position - centre), 0);
      EXPECT_GT(image.GetAxisDirection(true).Dot(image.position - mirroredCentre.position), 0);
      // The image counts as empty although its position and direction were just used, so IsEmpty
      // does not tell whether a value can be computed with.
      EXPECT_TRUE(image.IsEmpty());
      // The same face on a surface that runs the other way.
      plane.orientedDirection = plane.GetAxisDirection(true);
      // Direction and sense flip together, so the pair still describes the same outer side on the
      // second turn.
      plane.direction = -plane.direction;
      plane.sense = -plane.sense;
    }
  }
}

TEST_F(ReadGeometryData, AConeKnowsItsApex) {
  G cone;
  // The flat end faces have no axis to give, so the loop stops at the conical one.
  for (Tag face : BodyFaces(MakeCone(4, 2, 3))) {
    if (cone.SetGeometryData({face}, kAxis)) break;
  }
  Vec apex;
  ASSERT_TRUE(cone.GetConeApex(apex));
  // The radius falls from 4 to 2 over a height of 3, so it reaches zero at 4 / (2 / 3) = 6.
  EXPECT_THAT(apex, IsNear(Vec(0, 0, 6)));
}

TEST_F(ReadGeometryData, AnEllipticalRingIsEvaluatedOverOneTurn) {
  const SLBUtils utils;
  // Only the edge matters here, not the faces that it no longer fits.
  const Tag ring = EdgeAt(MakeCylinder(4, 7), {4, 0, 7});
  // The circle must come off the edge before the ellipse goes on. The assertions end the test if
  // either step fails, as the reads below would then see another curve.
  ASSERT_TRUE(utils.TopolDetachGeom(ring));
  ASSERT_TRUE(utils.EdgeAttachCurve(ring, utils.EllipseCreate(kUp, kZ, kX, 4, 2)));
  const G ellipse({ring});
  EXPECT_EQ(ellipse.paramEnd - ellipse.paramStart, 2 * std::numbers::pi);
  // The mirror plane x = 0 passes through the centre across the major axis, so the ellipse maps
  // onto itself.
  EXPECT_TRUE(G::AreGeometriesIdentical(ellipse, ellipse.Mirror(G::CreatePlane(kX, 0))));

  Vec point;
  double curvature = 0;
  ASSERT_TRUE(ellipse.EvaluateAtStart(&point, nullptr, &curvature));
  EXPECT_THAT(point, IsNear(Vec(4, 0, 7)));
  // At the end of the major axis the curvature is a / b², here 4 / 2² = 1.
  EXPECT_NEAR(curvature, 1, 1e-12);
  // The interval is closed with a small tolerance: 0.5e-8 past the end still evaluates, 2e-8 does
  // not.
  EXPECT_TRUE(ellipse.EvaluateAtParameter(ellipse.paramEnd + 0.5e-8, &point));
  EXPECT_FALSE(ellipse.EvaluateAtParameter(ellipse.paramEnd + 2e-8, &point));
}

TEST_F(ReadGeometryData, WhatHasNoGeometryLeavesAnEmptyValue) {
  // The tag names the whole body, not its spherical face, so there is no single geometry to read.
  const G body({MakeSphere(1)});
  EXPECT_TRUE(body.IsEmpty());
  EXPECT_EQ(body.geometryType, GeometricFindGeometryTypeMax);
}

// Only an open B-curve has a parameter interval that the finders can walk.
TEST_F(ReadGeometryData, ABcurveIsReadOnlyWhenItIsOpen) {
  const SLBUtils utils;
  // Both curves run through the same points, so only the periodic flag can explain the different
  // outcome.
  const std::vector<Vec> points = {{0, 0, 0}, {3, 2, 0}, {6, 0, 1}, {3, -2, 2}};
  const G open({utils.BCurveCreateSpline(points, /*periodic=*/false)});
  EXPECT_EQ(open.geometryType, GeometricFindGeometryTypeBCurve);
  EXPECT_TRUE(open.hasParamRange);
  EXPECT_LT(open.paramStart, open.paramEnd);
  const G periodic({utils.BCurveCreateSpline(points, /*periodic=*/true)});
  EXPECT_TRUE(periodic.IsEmpty());
  EXPECT_EQ(periodic.geometryType, GeometricFindGeometryTypeMax);
  // The refused curve reports a point here, so this field alone cannot tell a real point from a
  // value that was never filled.
  EXPECT_EQ(periodic.gType, DimSysGTypePoint);
}

}  // namespace
}  // namespace ZELMOUNIT017
