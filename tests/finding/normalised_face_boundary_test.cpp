// Face boundaries in the parameters of a shared geometry, on real faces.

#include "finding/normalised_face_boundary.h"

#include <numbers>

#include "finding/geometry_data.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kPi = std::numbers::pi;

class FaceBoundaryTest : public KernelTest {
 protected:
  static GeometryData Framed(GeometryData geometry) {
    EXPECT_TRUE(geometry.SetReferenceDirection(Dir::XAxis()));
    return geometry;
  }
};

TEST_F(FaceBoundaryTest, PointsMapToTheFrameOfTheSharedGeometry) {
  const GeometryData cylinder = Framed(GeometryData::CreateCylinder({}, Dir::ZAxis(), 2));
  UVPoint uv;
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(cylinder, {2, 0, 3}, uv),
            NormalisedFaceBoundary::kOnUSeam);
  EXPECT_NEAR(uv.first, 0, 1e-12);
  EXPECT_NEAR(uv.second, 3, 1e-12);
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(cylinder, {-2, 0, 1}, uv),
            NormalisedFaceBoundary::kOrdinaryPoint);
  EXPECT_NEAR(uv.first, kPi, 1e-12);

  const GeometryData sphere = Framed(GeometryData::CreateSphere({}, Dir::ZAxis(), 1));
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(sphere, {0, 0, 1}, uv),
            NormalisedFaceBoundary::kNorthPole);
  EXPECT_NEAR(uv.second, kPi / 2, 1e-12);
  EXPECT_EQ(NormalisedFaceBoundary::ParameterisePoint(GeometryData::CreatePoint({}), {1, 2, 3}, uv),
            NormalisedFaceBoundary::kFailedPoint);
}

TEST_F(FaceBoundaryTest, ACylinderBandIsOneRegionAcrossTheWholeTurn) {
  const SLB_tag cylinder = MakeCylinder(2, 3);
  const Tag side = FaceAt(cylinder, {2, 0, 1.5});
  const GeometryData shared = Framed(GeometryData::CreateCylinder({}, Dir::ZAxis(), 2));
  const auto boundary = NormalisedFaceBoundary::Create(side, shared);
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
  EXPECT_NEAR(box.max.x - box.min.x, 2 * kPi, 1e-9);
  EXPECT_NEAR(box.min.y, -kPi / 2, 1e-9);
  EXPECT_NEAR(box.max.y, kPi / 2, 1e-9);
}

TEST_F(FaceBoundaryTest, RegionsCountOnlyWhenTheyShareMoreThanATwentiethOfTheLargerBox) {
  const GeometryData plane = GeometryData::CreatePlane({}, Dir::ZAxis());
  const auto square = [](double u0) {
    return UVLoop({{u0, 0}, {u0 + 10, 0}, {u0 + 10, 10}, {u0, 10}});
  };
  const NormalisedFaceBoundary first(square(0));
  EXPECT_EQ(first.ComputeOverlap(NormalisedFaceBoundary(square(9.5)), plane), 0.0);
  EXPECT_NEAR(first.ComputeOverlap(NormalisedFaceBoundary(square(9.4)), plane), 10, 1e-9);

  // A region inside the box of the other's hole does not count.
  const std::vector<UVLoop> holes = {UVLoop({{2, 2}, {8, 2}, {8, 8}, {2, 8}})};
  const NormalisedFaceBoundary framed(square(0), &holes);
  const NormalisedFaceBoundary inner(UVLoop({{3, 3}, {7, 3}, {7, 7}, {3, 7}}));
  EXPECT_EQ(framed.ComputeOverlap(inner, plane), 0.0);
  EXPECT_GT(first.ComputeOverlap(inner, plane), 0.0);
}

}  // namespace
}  // namespace ZELMOUNIT017
