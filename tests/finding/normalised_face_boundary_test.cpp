// Face boundaries in the parameters of a shared geometry, on real faces.

#include "finding/normalised_face_boundary.h"

#include <cmath>
#include <numbers>

#include "finding/geometry_data.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

// Checks how points and faces are expressed in the u and v of one shared geometry, and how the
// overlap of two such boundaries is measured. The tests on real faces build a body, pick a face by
// a point on it, and create the boundary from that face and a shared geometry whose reference
// direction fixes where u starts. In the bounding boxes, x holds u and y holds v. Two tests also
// inspect the loops, poles and extra v values that parameterising a face yields. The last two use
// hand-made loops and intervals instead of bodies, so their expected overlaps follow by plain
// arithmetic.
constexpr double kPi = std::numbers::pi;

class FaceBoundaryTest : public KernelTest {
 protected:
  // Takes the geometry by value, so the caller's object stays as it was. The check is an EXPECT
  // because gtest's ASSERT macros return without a value and cannot be used in a function that
  // returns one.
  static GeometryData Framed(GeometryData geometry) {
    EXPECT_TRUE(geometry.SetReferenceDirection(Dir::XAxis()));
    return geometry;
  }
};

TEST_F(FaceBoundaryTest, PointsMapToTheFrameOfTheSharedGeometry) {
  const GeometryData cylinder = Framed(GeometryData::CreateCylinder({}, Dir::ZAxis(), 2));
  UVPoint uv;
  // The point lies on the reference direction, so u is 0, where the turn closes on itself; v is
  // the height 3 along the axis. The point opposite, at x = -2, is half a turn away and clear of
  // the seam.
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(cylinder, {2, 0, 3}, uv),
            NormalisedFaceBoundary::kOnUSeam);
  EXPECT_NEAR(uv.first, 0, 1e-12);
  EXPECT_NEAR(uv.second, 3, 1e-12);
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(cylinder, {-2, 0, 1}, uv),
            NormalisedFaceBoundary::kOrdinaryPoint);
  EXPECT_NEAR(uv.first, kPi, 1e-12);

  const GeometryData sphere = Framed(GeometryData::CreateSphere({}, Dir::ZAxis(), 1));
  // Only v is checked here, because at a pole every u names the same point.
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(sphere, {0, 0, 1}, uv),
            NormalisedFaceBoundary::kNorthPole);
  EXPECT_NEAR(uv.second, kPi / 2, 1e-12);
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(GeometryData::CreatePoint({}), {1, 2, 3}, uv),
            NormalisedFaceBoundary::kFailedPoint);
}

TEST_F(FaceBoundaryTest, ACylinderBandIsOneRegionAcrossTheWholeTurn) {
  const SLB_tag cylinder = MakeCylinder(2, 3);
  // A point on the wall at half height, away from both rims, so that it can only pick the side
  // face.
  const Tag side = FaceAt(cylinder, {2, 0, 1.5});
  const GeometryData shared = Framed(GeometryData::CreateCylinder({}, Dir::ZAxis(), 2));
  const auto boundary = NormalisedFaceBoundary::Create(side, shared);
  // An ASSERT, since the lines below dereference the pointer and a null one must end the test
  // here.
  ASSERT_NE(boundary, nullptr);
  ASSERT_EQ(boundary->GetRegionCount(), 1);
  const AlignedBox& box = boundary->GetBoundingBox();
  EXPECT_NEAR(box.min.x, 0, 1e-9);
  EXPECT_NEAR(box.max.x, 2 * kPi, 1e-9);
  EXPECT_NEAR(box.min.y, 0, 1e-9);
  EXPECT_NEAR(box.max.y, 3, 1e-9);
  // Measured on the surface: all the way round, at the shared radius.
  EXPECT_NEAR(boundary->ComputeOverlap(*boundary, shared), 2 * kPi * 2, 1e-9);
}

TEST_F(FaceBoundaryTest, APlanarFaceKeepsItsInnerLoopsAsHoles) {
  const SLB_tag plate = DrillHole(MakeBlock(10, 6, 4), {3, 3, 4}, 1, 4);
  // The hole has radius 1 about (3, 3), so x = 8 is well clear of it. The face lies at z = 4 and
  // the shared plane at z = 0; u and v measure only within the plane, so the height does not show
  // in the box.
  const Tag top = FaceAt(plate, {8, 3, 4});
  const GeometryData shared = Framed(GeometryData::CreatePlane({}, Dir::ZAxis()));
  const auto boundary = NormalisedFaceBoundary::Create(top, shared);
  ASSERT_NE(boundary, nullptr);
  ASSERT_EQ(boundary->GetRegionCount(), 1);
  EXPECT_EQ(boundary->GetBoundaryRegions()[0].holes.size(), 1u);
  EXPECT_NEAR(boundary->GetBoundingBox().max.x, 10, 1e-9);
  EXPECT_NEAR(boundary->GetBoundingBox().max.y, 6, 1e-9);
}

TEST_F(FaceBoundaryTest, AWholeSphereIsTheBandBetweenItsPoles) {
  const SLB_tag ball = MakeSphere(1);
  const GeometryData shared = Framed(GeometryData::CreateSphere({}, Dir::ZAxis(), 1));
  const auto boundary = NormalisedFaceBoundary::Create(BodyFaces(ball).front(), shared);
  ASSERT_NE(boundary, nullptr);
  ASSERT_EQ(boundary->GetRegionCount(), 1);
  const AlignedBox& box = boundary->GetBoundingBox();
  // Only the width in u is checked, which leaves open where the turn starts; v must run exactly
  // from pole to pole.
  EXPECT_NEAR(box.max.x - box.min.x, 2 * kPi, 1e-9);
  EXPECT_NEAR(box.min.y, -kPi / 2, 1e-9);
  EXPECT_NEAR(box.max.y, kPi / 2, 1e-9);
}

TEST_F(FaceBoundaryTest, AConeToAPointWindsOnceAtItsRimAndOnceAlongItsApex) {
  const SLB_tag cone = MakeCone(1, 0, 1);
  // The cone narrows from radius 1 to 0 over a height of 1, so at half height its wall is at
  // radius 0.5.
  const Tag side = FaceAt(cone, {0.5, 0, 0.5});
  const GeometryData shared(RefDefPair{side, nullptr});
  GeometryData framed = shared;
  ASSERT_TRUE(framed.SetReferenceDirection(Dir::XAxis()));
  std::vector<Tag> tags;
  NormalisedFaceBoundary::Loops loops;
  std::vector<int> winding;
  Tag outer = kNullTag;
  NormalisedFaceBoundary::PolePair poles{kNullTag, kNullTag};
  std::vector<double> extra;
  NormalisedFaceBoundary::TestParameteriseFaceBoundary(side, framed, tags, loops, winding, outer,
                                                       poles, extra);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(winding, (std::vector<int>{0, 1}));
  // Guards the read of extra[0] below, which is compared with the v of the apex loop.
  ASSERT_EQ(extra.size(), 1u);
  // The apex loop runs across the whole turn at the apex's v.
  const auto apexLoop =
      std::ranges::find_if(loops, [](const UVLoop& loop) { return loop.GetCount() == 2; });
  ASSERT_NE(apexLoop, loops.end());
  // The absolute value lets the apex loop run either way round.
  EXPECT_NEAR(std::abs((*apexLoop)[0].first - (*apexLoop)[1].first), 2 * kPi, 1e-12);
  EXPECT_NEAR((*apexLoop)[0].second, extra[0], 1e-12);

  const auto boundary = NormalisedFaceBoundary::Create(side, framed);
  ASSERT_NE(boundary, nullptr);
  EXPECT_EQ(boundary->GetRegionCount(), 1);
  EXPECT_NEAR(boundary->GetBoundingBox().max.x - boundary->GetBoundingBox().min.x, 2 * kPi, 1e-9);
}

TEST_F(FaceBoundaryTest, ASphericalCapIsTheBandBetweenItsRimAndThePole) {
  // The pocket removes everything below z = 0, which leaves the upper half with its rim on the
  // equator, at v = 0.
  const SLB_tag dome = CutPocket(MakeSphere(1), {-2, -2, -2}, {2, 2, 0});
  const Tag cap = FaceAt(dome, {0, 0, 1});
  const GeometryData shared = Framed(GeometryData::CreateSphere({}, Dir::ZAxis(), 1));
  std::vector<Tag> tags;
  NormalisedFaceBoundary::Loops loops;
  std::vector<int> winding;
  Tag outer = kNullTag;
  NormalisedFaceBoundary::PolePair poles{kNullTag, kNullTag};
  std::vector<double> extra;
  NormalisedFaceBoundary::TestParameteriseFaceBoundary(cap, shared, tags, loops, winding, outer,
                                                       poles, extra);
  EXPECT_EQ(winding.size(), 2u);
  // The cap contains the north pole only, so just the first of the two pole tags is set.
  EXPECT_NE(poles.first, kNullTag);
  EXPECT_EQ(poles.second, kNullTag);

  const auto boundary = NormalisedFaceBoundary::Create(cap, shared);
  ASSERT_NE(boundary, nullptr);
  const AlignedBox& box = boundary->GetBoundingBox();
  EXPECT_NEAR(box.max.x - box.min.x, 2 * kPi, 1e-9);
  EXPECT_NEAR(box.min.y, 0, 1e-9);
  EXPECT_NEAR(box.max.y, kPi / 2, 1e-9);
}

// A dome seen about an axis that lies across it: its rim runs through both poles and bounds it.
TEST_F(FaceBoundaryTest, ADomeAboutAnAxisAcrossItIsBoundedByTheRimThroughBothPoles) {
  // This pocket removes the half with y below 0. The rim then lies in the plane y = 0 and passes
  // through (1, 0, 0) and (-1, 0, 0), the poles about x.
  const SLB_tag dome = CutPocket(MakeSphere(1), {-2, -2, -2}, {2, 0, 2});
  const Tag cap = FaceAt(dome, {0, 1, 0});
  GeometryData shared = GeometryData::CreateSphere({}, Dir::XAxis(), 1);
  // The reference direction must lie across the axis. Here the axis is x itself, so Framed, which
  // sets x, would not do.
  ASSERT_TRUE(shared.SetReferenceDirection(Dir::ZAxis()));
  const auto boundary = NormalisedFaceBoundary::Create(cap, shared);
  ASSERT_NE(boundary, nullptr);
  // Half the turn about x, from pole to pole.
  const AlignedBox& box = boundary->GetBoundingBox();
  EXPECT_NEAR(box.max.x - box.min.x, kPi, 1e-6);
  EXPECT_NEAR(box.min.y, -kPi / 2, 1e-9);
  EXPECT_NEAR(box.max.y, kPi / 2, 1e-9);
  // The middle latitude is 0, whose cosine is 1, so the half turn in u counts at its full length
  // of pi on the unit sphere.
  EXPECT_NEAR(boundary->ComputeOverlap(*boundary, shared), kPi, 1e-6);
}

TEST_F(FaceBoundaryTest, RegionsCountOnlyWhenTheyShareMoreThanATwentiethOfTheLargerBox) {
  const GeometryData plane = GeometryData::CreatePlane({}, Dir::ZAxis());
  const auto square = [](double u0) {
    return UVLoop({{u0, 0}, {u0 + 10, 0}, {u0 + 10, 10}, {u0, 10}});
  };
  const NormalisedFaceBoundary first(square(0));
  // The squares share 0.5 by 10, which is 5 of 100 and exactly a twentieth, so the limit itself
  // does not count. At 9.4 they share 0.6 by 10, which is 6, and the plane reports the longer
  // side, 10.
  EXPECT_EQ(first.ComputeOverlap(NormalisedFaceBoundary(square(9.5)), plane), 0.0);
  EXPECT_NEAR(first.ComputeOverlap(NormalisedFaceBoundary(square(9.4)), plane), 10, 1e-9);

  // A region inside the box of the other's hole does not count.
  const std::vector<UVLoop> holes = {UVLoop({{2, 2}, {8, 2}, {8, 8}, {2, 8}})};
  const NormalisedFaceBoundary framed(square(0), &holes);
  const NormalisedFaceBoundary inner(UVLoop({{3, 3}, {7, 3}, {7, 7}, {3, 7}}));
  EXPECT_EQ(framed.ComputeOverlap(inner, plane), 0.0);
  // The same inner square against the outer one without its hole: it covers 16 of 100 and counts,
  // so the zero above comes from the hole and not from the size.
  EXPECT_GT(first.ComputeOverlap(inner, plane), 0.0);
}

// The merged u and v ranges become lengths on the surface, and the surface says which counts.
TEST(FaceBoundaryMeasureTest, RangesAreMeasuredOnTheSurfaceOfTheirKind) {
  using Ranges = std::vector<DoublePair>;
  const Vec o;
  const Dir z = Dir::ZAxis();
  const struct {
    const char* name;
    GeometryData geometry;
    Ranges u, v;
    // Worked out by hand for each row. For the plane, u merges to 0 to 1.5, which beats the 1.2 of
    // v. For the spindle torus, the two v ranges join across the seam into -0.5 to 0.5 with their
    // middle at 0, where the radius is 1 + 2 = 3, so a u range of 1 gives 3.
    double overlap;
  } cases[] = {
      // A plane takes the longer of its two lengths; overlapping ranges count once.
      {"plane", GeometryData::CreatePlane(o, z), {{0, 1}, {0.5, 1.5}}, {{0, 1.2}}, 1.5},
      {"cylinder", GeometryData::CreateCylinder(o, z, 2), {{0, 1}}, {{0, 5}}, 2},
      // u at the middle of v along the generator, on a cone of radius 1 there.
      {"cone", GeometryData::CreateCone(o, z, 1, kPi / 4), {{0, 1}}, {{0, 2}}, 0.5},
      // u shrinks with the cosine of the middle latitude.
      {"sphere", GeometryData::CreateSphere(o, z, 1), {{0, 3}}, {{0, 0.2}}, 3 * std::cos(0.1)},
      // A ring torus counts only round its tube.
      {"ring torus", GeometryData::CreateTorus(o, z, 5, 1), {{0, 4}}, {{0, 0.5}}, 0.5},
      // Ranges on both sides of the v seam lie about v = 0, where the tube is furthest out.
      {"spindle torus",
       GeometryData::CreateTorus(o, z, 1, 2),
       {{0, 1}},
       {{0, 0.5}, {2 * kPi - 0.5, 2 * kPi}},
       3},
  };
  // One boundary without regions serves every row, since the intervals and the geometry are passed
  // in with each call.
  const NormalisedFaceBoundary boundary;
  for (const auto& c : cases) {
    EXPECT_NEAR(boundary.ComputeOverlapFromIntervals(c.u, c.v, c.geometry), c.overlap, 1e-9)
        << c.name;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
