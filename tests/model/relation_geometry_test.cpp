// What relations work out from geometry alone.

#include <cmath>

#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "model/relations/relation.h"
#include "model/relations/simple_geometry.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using Shape = SimpleGeometry::Shape;

const Dir kX(1, 0, 0);
const Dir kZ(0, 0, 1);

// A point has no direction, so kZ merely fills the field. A radius above 0 turns the point into a
// ball.
SimpleGeometry Ball(const Vec& centre, double radius = 0) {
  return {Shape::kPoint, centre, kZ, radius};
}
// With radius 0 this is a bare line, otherwise a cylinder about it.
SimpleGeometry Rod(const Vec& point, const Dir& axis, double radius = 0) {
  return {Shape::kLine, point, axis, radius};
}
SimpleGeometry Plane(const Vec& point, const Dir& normal) { return {Shape::kPlane, point, normal}; }

TEST(PairRelations, HoldInEitherOrderAndAnyPlacement) {
  // Opposite directions still count as one axis, as in the first row. For tangent cylinders with
  // axes 10 apart, the radii must add up to the distance (3 + 7) or differ by it (13 - 3); 3 and 6
  // do neither. The last two rows bracket the radius tolerance: a difference of 5e-9 passes and
  // 2e-8 does not.
  const struct {
    const char* what;
    RelationType type;
    SimpleGeometry a, b;
    bool satisfied;
  } cases[] = {
      {"line on the axis", RelationTypeCoincident, Rod({}, kZ, 3), Rod({0, 0, 7}, -kZ), true},
      {"line off the axis", RelationTypeCoincident, Rod({}, kZ, 3), Rod({1e-3, 0, 0}, kZ), false},
      {"crossing lines", RelationTypeCoincident, Rod({}, kZ), Rod({}, kX), false},
      {"line in a plane", RelationTypeCoincident, Rod({4, 5, 0}, kX), Plane({}, kZ), true},
      {"line through a plane", RelationTypeCoincident, Rod({}, kZ), Plane({}, kZ), false},
      {"point below a plane", RelationTypeCoincident, Ball({0, 0, -1}), Plane({}, kZ), false},
      {"centre on an axis", RelationTypeConcentric, Ball({0, 0, 9}, 2), Rod({}, kZ, 5), true},
      {"unknown geometry", RelationTypeCoincident, {}, Ball({}), false},
      {"line along a plane", RelationTypeParallel, Rod({0, 0, 3}, kX), Plane({}, kZ), true},
      {"line on the normal", RelationTypeParallel, Rod({}, kZ), Plane({}, kZ), false},
      {"a point has no direction", RelationTypeParallel, Ball({}), Rod({}, kZ), false},
      {"line on the normal", RelationTypePerpendicular, Rod({}, kZ), Plane({}, kZ), true},
      {"square planes", RelationTypePerpendicular, Plane({}, kX), Plane({}, kZ), true},
      {"from outside", RelationTypeTangent, Rod({}, kZ, 3), Rod({10, 0, 0}, kZ, 7), true},
      {"from inside", RelationTypeTangent, Rod({}, kZ, 3), Rod({10, 0, 0}, kZ, 13), true},
      {"with a gap", RelationTypeTangent, Rod({}, kZ, 3), Rod({10, 0, 0}, kZ, 6), false},
      {"ball under a plane", RelationTypeTangent, Ball({1, 2, -4}, 4), Plane({}, kZ), true},
      {"two planes", RelationTypeTangent, Plane({}, kZ), Plane({}, kZ), false},
      {"within tolerance", RelationTypeEqualRadius, Ball({}, 2), Rod({}, kX, 2 + 5e-9), true},
      {"beyond tolerance", RelationTypeEqualRadius, Ball({}, 2), Rod({}, kX, 2 + 2e-8), false},
  };
  // A turn about a skew axis plus a shift, so that no direction stays along a coordinate axis and
  // no check can pass just because its input is lined up.
  Xform placement;
  placement.rotation.SetAxisAngle(Dir(1, 2, 3), 0.7);
  placement.translation = {5, -6, 7};

  // Bound by copy, because Transform changes `a` and `b` while the table is const.
  for (auto [what, type, a, b, satisfied] : cases) {
    EXPECT_EQ(SatisfiesPairRelation(type, a, b), satisfied) << what;
    a.Transform(placement);
    b.Transform(placement);
    EXPECT_EQ(SatisfiesPairRelation(type, b, a), satisfied) << what << ", swapped and placed";
  }
}

using OffsetTest = KernelTest;

// The signed value is the distance from the first side to the second, measured along the normal of
// the second. From `top` at z = 5 to `ceiling` at z = 8, which faces down, that is -3; to `roof`
// at z = 10, which faces up, it is 5.
TEST_F(OffsetTest, MeasuresTheAlignmentAndTheSignedDistance) {
  const Tag plate = MakeBlock(10, 10, 5);
  // Spans z = 8 to 10, leaving a gap of 3 above the plate.
  const Tag above = MakeBlock(10, 10, 2, {0, 0, 8});
  const Tag bottom = FaceAt(plate, {5, 5, 0});
  const Tag top = FaceAt(plate, {5, 5, 5});
  const Tag ceiling = FaceAt(above, {5, 5, 8});
  const Tag roof = FaceAt(above, {5, 5, 10});

  const auto shaft = [](double radius) { return FaceAt(MakeCylinder(radius, 4), {radius, 0, 2}); };
  // The hole is drilled at (20, 20) and the block then moved by -20 both ways, which puts the axis
  // on z. The wall is then found at the same point as that of a shaft of equal radius, but its
  // normal points inwards.
  const auto bore = [](double radius) {
    const Tag block = MakeBlockWith(40, 40, 4, {RoundInset(20, 20, radius)});
    MoveBody(block, {-20, -20, 0});
    return FaceAt(block, {radius, 0, 2});
  };
  // The radius shrinks by 4 over a height of 4, a slope of 45 degrees, so halfway up at z = 2 it
  // is `base` - 2.
  const auto cone = [](double base) {
    return FaceAt(MakeCone(base, base - 4, 4), {base - 2, 0, 2});
  };
  // Picked at the top of the tube, above its centre circle of radius 20.
  const auto ring = [](double minor) { return FaceAt(MakeTorus(20, minor), {20, 0, minor}); };
  const SLBUtils utils;

  constexpr auto kOpposed = GYX_offset_opposed_c;
  constexpr auto kAligned = GYX_offset_aligned_c;
  // With the sense false, the plane at z = 0 faces down and so opposes `top`, whereas the same
  // flag on a face changes nothing. The bores give -2 where the shafts give 2, because their
  // normals point to the axis. The cones are 2 apart along the radius, which at 45 degrees is 2 /
  // sqrt(2) = sqrt(2) along the normal.
  const struct {
    const char* what;
    OffsetSide first, second;
    GYX_offset_type type;
    double value;
  } cases[] = {
      {"back to back", {bottom}, {top}, kOpposed, 5},
      {"face to face", {top}, {ceiling}, kOpposed, -3},
      {"second in front", {top}, {roof}, kAligned, 5},
      {"second behind", {roof}, {top}, kAligned, -5},
      {"a face ignores the sense", {top, false}, {roof}, kAligned, 5},
      {"a surface obeys it", {utils.PlaneCreate({}, kZ), false}, {top}, kOpposed, 5},
      {"two shafts", {shaft(10)}, {shaft(12)}, kAligned, 2},
      {"two bores", {bore(10)}, {bore(12)}, kAligned, -2},
      {"the wall of a tube", {bore(10)}, {shaft(12)}, kOpposed, 2},
      {"a shaft in a bore", {shaft(10)}, {bore(12)}, kOpposed, -2},
      {"cones at 45 degrees", {cone(10)}, {cone(12)}, kAligned, std::sqrt(2.0)},
      {"tori", {ring(3)}, {ring(2)}, kAligned, -1},
  };
  for (const auto& [what, first, second, type, value] : cases) {
    OffsetMeasurement measured;
    // Stops at the first failure, since there would be no measurement to compare.
    ASSERT_TRUE(
        Relation::ComputeGYXAlignmentAndValueForGivenEntities(nullptr, first, second, measured))
        << what;
    EXPECT_EQ(measured.type, type) << what;
    EXPECT_NEAR(measured.value, value, LinearTolerance) << what;
  }
}

// The face lies in z = 6 and the plane in x = 50. They cross, so no single distance separates
// them.
TEST_F(OffsetTest, FailsForPlanesThatAreSquareToEachOther) {
  const Tag block = MakeBlock(10, 10, 5, {1, 1, 1});
  const SLBUtils utils;
  OffsetMeasurement measured;
  EXPECT_FALSE(Relation::ComputeGYXAlignmentAndValueForGivenEntities(
      nullptr, {FaceAt(block, {5, 5, 6})}, {utils.PlaneCreate({50, 50, 50}, kX)}, measured));
}

TEST_F(OffsetTest, IsRestatedForCoincidentFacesThatPointTheOtherWay) {
  const Tag plate = MakeBlock(10, 10, 5);
  const OffsetSide bottom{FaceAt(plate, {5, 5, 0})};
  const OffsetSide top{FaceAt(plate, {5, 5, 5})};
  // The upper face of a block beside the plate, at x = 20 to 30. It lies in z = 0 like `bottom`
  // but faces the opposite way.
  const OffsetSide floor{FaceAt(MakeBlock(10, 10, 1, {20, 0, -1}), {25, 5, 0})};

  // From the floor, which faces up, the top is aligned and 5 in front.
  AlignmentType alignment = AlignmentTypeCurrent;
  // Both outputs start at values the test does not expect, so the call has to write each of them.
  double value = 0;
  // The known offset is 5, opposed, between `bottom` and `top`. Only the first side is exchanged,
  // for the coplanar `floor`.
  ASSERT_TRUE(Relation::ConvertOffsetToOtherPairOfCoiFaces(
      nullptr, {bottom, top}, {floor, top}, AlignmentTypeOpposed, 5, alignment, value));
  EXPECT_EQ(alignment, AlignmentTypeAligned);
  EXPECT_EQ(value, 5);
}

}  // namespace
}  // namespace ZELMOUNIT017
