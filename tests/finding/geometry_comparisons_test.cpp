// The geometry comparisons that the finders share, on values built from numbers.

#include "finding/geometry_comparisons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "finding/geometry_data.h"

namespace ZELMOUNIT017 {
namespace {

// Rows in the tests fill this by position, so the member order is fixed: identical, axis, plane,
// centre, parallel, shape. The defaulted equality covers every member, so an expected value also
// pins the flags that must stay false.
struct Flags {
  bool identical, sameAxis, samePlane, sameCentre, parallel, sameShape;
  bool operator==(const Flags&) const = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator, so a mismatch shows as
// named flags.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "identical " << f.identical << " axis " << f.sameAxis << " plane " << f.samePlane
             << " centre " << f.sameCentre << " parallel " << f.parallel << " shape "
             << f.sameShape;
}

Flags Compare(const GeometryData& a, const GeometryData& b) {
  // The braces start every flag at false, so one that the comparison leaves unwritten still has a
  // defined value.
  Flags flags{};
  // The verdict comes back as the return value and the five partial relations through pointers.
  // Their order here must follow the parameters, as swapped bool pointers would still compile.
  flags.identical = CompareGeometryData(a, b, &flags.sameAxis, &flags.samePlane, &flags.sameCentre,
                                        &flags.parallel, &flags.sameShape);
  return flags;
}

const Dir kZ = Dir::ZAxis();
const Dir kX = Dir::XAxis();

// Takes its argument by value, so reducing it to the axis leaves the caller's geometry whole.
GeometryData AxisOf(GeometryData value) {
  value.SetSubType(GeometrySubtype::kAxis);
  return value;
}

// Identity is not the sum of the other flags. Antiparallel planes and a cylinder axis with its
// line are identical without sameShape, while opposed cones share axis and shape yet differ,
// because they widen in opposite directions.
TEST(GeometryComparisonTest, CompareSetsTheFlagsOfEachClassChainInTurn) {
  // The angle between axis and side, in radians. One unit up the axis the radius grows by
  // tan(0.3), from 1 to about 1.309, so the row with the moved point describes the same cone.
  const double cone = 0.3;
  const struct {
    const char* name;
    GeometryData a, b;
    Flags expected;
  } cases[] = {
      {"cylinders within tolerance",
       GeometryData::CreateCylinder({}, kZ, 5),
       GeometryData::CreateCylinder({0, 0, 7}, -kZ, 5 + 0.5e-8),
       {true, true, false, false, true, true}},
      {"coaxial cylinders",
       GeometryData::CreateCylinder({}, kZ, 5),
       GeometryData::CreateCylinder({}, kZ, 6),
       {false, true, false, false, true, false}},
      {"parallel cylinders",
       GeometryData::CreateCylinder({}, kZ, 5),
       GeometryData::CreateCylinder({1, 0, 0}, kZ, 5),
       {false, false, false, false, true, false}},
      {"opposed cones",
       GeometryData::CreateCone({}, kZ, 1, cone),
       GeometryData::CreateCone({}, -kZ, 1, cone),
       {false, true, false, false, true, true}},
      {"one cone twice",
       GeometryData::CreateCone({}, kZ, 1, cone),
       GeometryData::CreateCone({0, 0, 1}, kZ, 1 + std::tan(cone), cone),
       {true, true, false, false, true, true}},
      {"circles of one centre",
       GeometryData::CreateCircle({}, kZ, 1),
       GeometryData::CreateCircle({}, -kZ, 2),
       {false, true, true, true, true, false}},
      {"spheres of one centre",
       GeometryData::CreateSphere({}, kZ, 1),
       GeometryData::CreateSphere({}, kX, 2),
       {false, false, false, true, false, false}},
      {"antiparallel planes",
       GeometryData::CreatePlane({1, 2, 0}, kZ),
       GeometryData::CreatePlane({5, 5, 0}, -kZ),
       {true, false, true, false, true, false}},
      {"cylinder axis and line",
       AxisOf(GeometryData::CreateCylinder({}, kZ, 3)),
       GeometryData::CreateLine({0, 0, 9}, kZ),
       {true, true, false, false, true, false}},
      {"plane and cylinder",
       GeometryData::CreatePlane({}, kZ),
       GeometryData::CreateCylinder({}, kZ, 1),
       {false, false, false, false, false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compare(c.a, c.b), c.expected) << c.name;
}

// Centre, normal and radii agree from the start, yet until both values have a major axis only the
// centre counts as shared.
TEST(GeometryComparisonTest, EllipsesWithoutMajorAxesShareOnlyTheirCentre) {
  GeometryData a = GeometryData::CreateCircle({}, kZ, 2);
  GeometryData b = GeometryData::CreateCircle({}, kZ, 2);
  // Each circle is retyped as an ellipse and keeps its radius 2 as the major one, with 1 set as
  // the minor.
  a.geometryType = b.geometryType = GeometricFindGeometryTypeEllipse;
  a.minorRadius = b.minorRadius = 1;
  EXPECT_EQ(Compare(a, b), (Flags{false, false, false, true, false, false}));
  // The two directions are opposite on purpose: turning an ellipse by half a turn maps it onto
  // itself, so kX and -kX name the same major axis.
  ASSERT_TRUE(a.SetReferenceDirection(kX) && b.SetReferenceDirection(-kX));
  a.hasReferenceDirection = b.hasReferenceDirection = true;
  EXPECT_EQ(Compare(a, b), (Flags{true, true, true, true, true, true}));
}

// A plain copy is not enough for identity here. Without tags the two equal values compare as
// different, and giving both the same tag makes them identical.
TEST(GeometryComparisonTest, CurvesWithoutShapeAreIdenticalOnlyToThemselves) {
  GeometryData a;
  a.geometryType = GeometricFindGeometryTypeBCurve;
  GeometryData b = a;
  EXPECT_FALSE(CompareGeometryData(a, b));
  a.tag = b.tag = 77;
  EXPECT_TRUE(CompareGeometryData(a, b));
}

// Position never matters in these pairs, as the spheres 9 apart show. The last argument asks for
// matching directions too, which separates the crossed cylinders but not the spheres. Two equal
// planes still give false, since a plane has no size to compare.
TEST(GeometryComparisonTest, ShapesCompareByClassAndOptionallyByDirection) {
  EXPECT_TRUE(AreGeometryShapesEqual(GeometryData::CreateSphere({}, kZ, 2),
                                     GeometryData::CreateSphere({9, 0, 0}, kX, 2), true));
  EXPECT_TRUE(AreGeometryShapesEqual(GeometryData::CreateCylinder({}, kZ, 2),
                                     GeometryData::CreateCylinder({}, kX, 2), false));
  EXPECT_FALSE(AreGeometryShapesEqual(GeometryData::CreateCylinder({}, kZ, 2),
                                      GeometryData::CreateCylinder({}, kX, 2), true));
  EXPECT_FALSE(AreGeometryShapesEqual(GeometryData::CreatePlane({}, kZ),
                                      GeometryData::CreatePlane({}, kZ), false));
}

TEST(GeometryComparisonTest, LiesOnCasesNameWhichValueGivesTheAxisOrPlane) {
  // Everything here lies in z = 0: the circle by its centre and normal, the line by its point and
  // its x direction.
  const GeometryData plane = GeometryData::CreatePlane({}, kZ);
  const GeometryData line = GeometryData::CreateLine({3, 0, 0}, kX);
  const GeometryData circle = GeometryData::CreateCircle({1, 1, 0}, kZ, 1);
  // One vector serves all calls, and each check compares its whole content, so a call must replace
  // the codes of the call before it.
  std::vector<int> codes;
  EXPECT_TRUE(FindLiesOnPlaneCases(circle, plane, codes));
  EXPECT_EQ(codes, (std::vector<int>{2}));
  EXPECT_TRUE(FindLiesOnPlaneCases(line, plane, codes));
  EXPECT_EQ(codes, (std::vector<int>{3}));
  // The same pair as before with the arguments swapped: the code changes from 3 to 1, so callers
  // must keep track of the order they passed.
  EXPECT_TRUE(FindLiesOnPlaneCases(plane, line, codes));
  EXPECT_EQ(codes, (std::vector<int>{1}));
  // The point has x = y = 0, which puts it on the cylinder's axis.
  EXPECT_TRUE(FindLiesOnAxisCases(GeometryData::CreatePoint({0, 0, 4}),
                                  GeometryData::CreateCylinder({}, kZ, 1), codes));
  EXPECT_EQ(codes, (std::vector<int>{1}));
  // The vector still holds 1 from the previous call, so this also shows that a failed search
  // clears it.
  EXPECT_FALSE(FindLiesOnAxisCases(plane, line, codes));
  EXPECT_TRUE(codes.empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
