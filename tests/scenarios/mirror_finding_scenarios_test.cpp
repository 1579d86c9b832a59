// Mirrors found from relationships under the second algorithm: a dragged group of faces whose
// whole mirror image about a symmetry plane of the find takes that image along, by the mirrored
// motion, in a body that no instance places as in one that an instance places.

#include <numbers>
#include <span>
#include <stdexcept>

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

constexpr double kRadius = 0.5;
constexpr double kDepth = 4;

// The block of 10 x 6 x 4 with four holes through it, at x = 2 and 8 and y = 2 and 4. The two at
// x = 2 have radius 0.5; the plane x = 5, in the block's body, mirrors them onto the two at x = 8
// when those have that radius too.
class MirroredHolesTest : public ScenarioTest {
 protected:
  MirroredHolesTest() {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    levels.SetFindLevel(GeometricFindRelationshipTypeSymmetric, GeometricFindGeometryTypeCylinder,
                        GeometricFindLevelAll);
    Ok(api.SetGeometricFindData(levels));
  }

  static int MakeHoles(double farHighRadius) {
    int body = MakeBlock(10, 6, kDepth);
    body = DrillHole(body, {2, 2, kDepth}, kRadius, kDepth);
    body = DrillHole(body, {2, 4, kDepth}, kRadius, kDepth);
    body = DrillHole(body, {8, 2, kDepth}, kRadius, kDepth);
    return DrillHole(body, {8, 4, kDepth}, farHighRadius, kDepth);
  }

  // The plane x = 5 in the body, held fixed and given to the find as its symmetry plane.
  void UseMiddlePlane(int body, int instance = 0, bool turned = false) {
    const auto at = [turned](const SLB_vector_s& vector) {
      return turned ? Skewed(vector) : vector;
    };
    SLB_PLANE_sf_s form;
    form.basis.location = at({5, 3, 2});
    form.basis.axis = at({1, 0, 0});
    form.basis.ref_direction = at({0, 1, 0});
    SLB_tag plane = SLB_null_tag;
    if (SLB_PLANE_create(form, &plane) != SLB_ERROR_none_c ||
        SLB_PART_add_geoms(body, std::span(&plane, 1)) != SLB_ERROR_none_c) {
      throw std::runtime_error("no plane");
    }
    const int reference = Ref(plane, instance);
    Ok(api.CreateRelation(RelationTypeFixed, {reference}));
    Ok(api.SetFindSymmetryPlanes(Array<int>{reference}));
  }
};

// A far high hole of the given radius, where the far low and far high holes should end, and
// whether the block is turned away from the axes.
struct FarHoles {
  double highRadius;
  double lowX;
  double highX;
  bool turned;
};

class MirroredHolesDragTest : public MirroredHolesTest,
                              public testing::WithParamInterface<FarHoles> {
 protected:
  SLB_vector_s At(const SLB_vector_s& point) const {
    return GetParam().turned ? Skewed(point) : point;
  }
  Position PositionAt(const SLB_vector_s& point) const {
    const SLB_vector_s at = At(point);
    return {at.x, at.y, at.z};
  }
};

// The two near holes are dragged 0.5 away from the plane. Their image, when whole, goes 0.5 the
// other way; a far hole of another radius leaves the near pair without a whole image, and then
// only the far low hole goes, as the found symmetry of the two low holes carries it. The holes
// keep their sizes, so the volume does not change. Turned away from the axes, the plane and the
// mirror lines are skew, and the outcome is the same.
TEST_P(MirroredHolesDragTest, DraggedHolesTakeTheirWholeMirrorImageAlong) {
  const FarHoles far = GetParam();
  const int made = MakeHoles(far.highRadius);
  const int body = far.turned ? TurnSkew(made) : made;
  const int nearLow = FaceAt(body, At({2 - kRadius, 2, 2}));
  const int nearHigh = FaceAt(body, At({2 - kRadius, 4, 2}));
  const int farLow = FaceAt(body, At({8 + kRadius, 2, 2}));
  const int farHigh = FaceAt(body, At({8 + far.highRadius, 4, 2}));
  UseMiddlePlane(body, 0, far.turned);
  Ok(api.SetConfigureFindGeometricMirrorsMode(FindGeometricMirrorsModeRelationshipBased));
  Ok(api.AddSelectedReference(Ref(nearLow)));
  Ok(api.AddSelectedReference(Ref(nearHigh)));
  const SLB_vector_s along = At({1, 0, 0});
  Ok(api.OperationSetDragLinear(PositionAt({2, 3, kDepth}), {along.x, along.y, along.z},
                                PositionAt({2, 3, kDepth})));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(PositionAt({1.5, 3, kDepth}))); }));

  const double holes = pi * (3 * kRadius * kRadius + far.highRadius * far.highRadius);
  EXPECT_TRUE(IsValidSolid(body, 240 - holes * kDepth));
  EXPECT_EQ(FaceAt(body, At({1.5 - kRadius, 2, 2})), nearLow);
  EXPECT_EQ(FaceAt(body, At({1.5 - kRadius, 4, 2})), nearHigh);
  EXPECT_EQ(FaceAt(body, At({far.lowX + kRadius, 2, 2})), farLow);
  EXPECT_EQ(FaceAt(body, At({far.highX + far.highRadius, 4, 2})), farHigh);
}

INSTANTIATE_TEST_SUITE_P(WholeOrNot, MirroredHolesDragTest,
                         testing::Values(FarHoles{kRadius, 8.5, 8.5, false},
                                         FarHoles{kRadius, 8.5, 8.5, true},
                                         FarHoles{0.6, 8.5, 8, false}));

// The same drag of the near holes as an instance 20 along y places them: the shared body changes,
// its far holes 0.5 further out. The plane is the instance's. The body's own faces, where no
// instance places them, are mirror images about it too, as the shift runs along it, but they lie
// in another space and are not related through it.
TEST_F(MirroredHolesTest, InAnInstanceDraggedHolesTakeTheirMirrorImageAlong) {
  const int body = MakeHoles(kRadius);
  const int nearLow = FaceAt(body, {2 - kRadius, 2, 2});
  const int nearHigh = FaceAt(body, {2 - kRadius, 4, 2});
  const int farLow = FaceAt(body, {8 + kRadius, 2, 2});
  const int farHigh = FaceAt(body, {8 + kRadius, 4, 2});
  const int part = Ok(api.CreatePart({body}, {}, {}));
  Double4x4 apart;
  apart.matrix[1][3] = 20;
  const int placed = Ok(api.CreateInstance(part, apart));
  UseMiddlePlane(body, placed);
  Ok(api.SetConfigureFindGeometricMirrorsMode(FindGeometricMirrorsModeRelationshipBased));
  Ok(api.AddSelectedReference(Ref(nearLow, placed)));
  Ok(api.AddSelectedReference(Ref(nearHigh, placed)));
  Ok(api.OperationSetDragLinear({2, 23, kDepth}, {1, 0, 0}, {2, 23, kDepth}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({1.5, 23, kDepth})); }));
  EXPECT_TRUE(IsValidSolid(body, 240 - 4 * pi * kRadius * kRadius * kDepth));
  EXPECT_EQ(FaceAt(body, {1.5 - kRadius, 2, 2}), nearLow);
  EXPECT_EQ(FaceAt(body, {1.5 - kRadius, 4, 2}), nearHigh);
  EXPECT_EQ(FaceAt(body, {8.5 + kRadius, 2, 2}), farLow);
  EXPECT_EQ(FaceAt(body, {8.5 + kRadius, 4, 2}), farHigh);
}

// A far high hole of the given radius and where it should end.
struct FarHigh {
  double radius;
  double x;
};

class FoundSymmetriesTest : public MirroredHolesTest,
                            public testing::WithParamInterface<FarHigh> {};

// With no mirror search, the class-based find still relates each far hole to the near hole that
// it mirrors, by a symmetric relation between their classes. That relation carries each image
// along, hole by hole: a far hole of another radius mirrors nothing and stays.
TEST_P(FoundSymmetriesTest, FoundSymmetriesCarryEachMirrorImageAlong) {
  const FarHigh farHigh = GetParam();
  const int body = MakeHoles(farHigh.radius);
  const int nearLow = FaceAt(body, {2 - kRadius, 2, 2});
  const int nearHigh = FaceAt(body, {2 - kRadius, 4, 2});
  const int farLow = FaceAt(body, {8 + kRadius, 2, 2});
  const int farHighFace = FaceAt(body, {8 + farHigh.radius, 4, 2});
  UseMiddlePlane(body);
  Ok(api.AddSelectedReference(Ref(nearLow)));
  Ok(api.AddSelectedReference(Ref(nearHigh)));
  Ok(api.OperationSetDragLinear({2, 3, kDepth}, {1, 0, 0}, {2, 3, kDepth}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({1.5, 3, kDepth})); }));

  const double holes = pi * (3 * kRadius * kRadius + farHigh.radius * farHigh.radius);
  EXPECT_TRUE(IsValidSolid(body, 240 - holes * kDepth));
  EXPECT_EQ(FaceAt(body, {1.5 - kRadius, 2, 2}), nearLow);
  EXPECT_EQ(FaceAt(body, {1.5 - kRadius, 4, 2}), nearHigh);
  EXPECT_EQ(FaceAt(body, {8.5 + kRadius, 2, 2}), farLow);
  EXPECT_EQ(FaceAt(body, {farHigh.x + farHigh.radius, 4, 2}), farHighFace);
}

INSTANTIATE_TEST_SUITE_P(WithoutMirrorSearch, FoundSymmetriesTest,
                         testing::Values(FarHigh{kRadius, 8.5}, FarHigh{0.6, 8}));

// Two blind holes on one axis at x = 2, one from the top and one from the bottom, which the
// application makes one class, and their mirror pair at x = 8, which it does not. Dragging the
// top hole takes its class mate along, and the found symmetries carry each far hole with its own
// mirror image, under either algorithm; the copy that a snapshot gives compares equal.
TEST_F(MirroredHolesTest, AClassOfTwoTakesBothMirrorImagesAlong) {
  for (const ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
    SCOPED_TRACE(algorithm);
    const int mark = Ok(api.CreateMark());
    Ok(api.SetConfigureAlgorithm(algorithm));
    constexpr double kHalf = 1.5;
    int body = MakeBlock(10, 6, kDepth);
    for (const double x : {2.0, 8.0}) {
      body = DrillHole(body, {x, 3, kDepth}, kRadius, kHalf);
      body = DrillHole(body, {x, 3, 0}, kRadius, kHalf, {0, 0, 1});
    }
    const int nearTop = FaceAt(body, {2 - kRadius, 3, 3.5});
    const int nearBottom = FaceAt(body, {2 - kRadius, 3, 0.5});
    const int farTop = FaceAt(body, {8 + kRadius, 3, 3.5});
    const int farBottom = FaceAt(body, {8 + kRadius, 3, 0.5});
    Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical,
                                  Array<int>{Ref(nearTop), Ref(nearBottom)}));
    UseMiddlePlane(body);
    Ok(api.AddSelectedReference(Ref(nearTop)));
    Ok(api.OperationSetDragLinear({2, 3, kDepth}, {1, 0, 0}, {2, 3, kDepth}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({1.5, 3, kDepth})); }));

    EXPECT_TRUE(IsValidSolid(body, 240 - 4 * pi * kRadius * kRadius * kHalf));
    EXPECT_EQ(FaceAt(body, {1.5 - kRadius, 3, 3.5}), nearTop);
    EXPECT_EQ(FaceAt(body, {1.5 - kRadius, 3, 0.5}), nearBottom);
    EXPECT_EQ(FaceAt(body, {8.5 + kRadius, 3, 3.5}), farTop);
    EXPECT_EQ(FaceAt(body, {8.5 + kRadius, 3, 0.5}), farBottom);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    SnapshotRepresentation snapshot;
    ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
    const Result<Interface*> copy = CreateInteractionFromSnapshot(snapshot);
    ASSERT_EQ(copy.code, 0);
    const Result<bool> compared =
        Unit::InteractionCompare(api.GetTag(), copy.value->GetTag(), InteractionCompareTypeAll);
    EXPECT_EQ(compared.code, 0) << StaticData::GetComparisonError();
    copy.value->Destroy();
    Ok(api.RollToMark(mark));
  }
}

}  // namespace
}  // namespace ZELMO
