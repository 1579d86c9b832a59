// A symmetry plane given to the find, and whether a relation can hold a symmetry about it. On the
// block of 10 x 6 x 4 the plane x = 5 mirrors the side x = 10 onto the side x = 0; the side x = 10
// is dragged 1 outward. Where a symmetric relation can join the sides and the plane, the side x = 0
// goes 1 out too: 12 x 6 x 4 = 288. A plane on no body cannot be related to the faces of a body
// that no instance places: the symmetry found about it is left without a relation, and the drag
// goes as without the plane, 11 x 6 x 4 = 264, where configure used to fail.

#include <tuple>

#include "corvane/geometry.h"
#include "scenarios/scenario_test.h"

namespace ZELMO {
namespace {

class SymmetryPlaneTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, GeometricFindAlgorithm>> {
 protected:
  SymmetryPlaneTest() {
    Ok(api.SetConfigureAlgorithm(std::get<0>(GetParam())));
    Ok(api.SetGeometricFindAlgorithm(std::get<1>(GetParam())));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    levels.SetFindLevel(GeometricFindRelationshipTypeSymmetric, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    Ok(api.SetGeometricFindData(levels));
  }

  // The plane x = 5, held fixed and given to the find; in the block's body when asked.
  void UseMiddlePlane(bool inBody, int instance = 0) {
    SLB_PLANE_sf_s form;
    form.basis = {{5, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    SLB_tag plane = SLB_null_tag;
    MustSucceed(SLB_PLANE_create(form, &plane));
    if (inBody) {
      ASSERT_TRUE(Ok(api.GeometryAttachToBody(plane, block)));
    }
    const int reference = Ref(plane, instance);
    Ok(api.CreateRelation(RelationTypeFixed, {reference}));
    Ok(api.SetFindSymmetryPlanes(Array<int>{reference}));
  }

  // Drags the side x = 10, as the instance places it, 1 outward.
  void DragSide(int instance = 0, double shift = 0) {
    Ok(api.AddSelectedReference(Ref(side, instance)));
    Ok(api.OperationSetDragLinear({10, 3 + shift, 2}, {1, 0, 0}, {10, 3 + shift, 2}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({11, 3 + shift, 2})); }));
  }

  const int far = FaceAt(block, {0, 3, 2});
};

TEST_P(SymmetryPlaneTest, APlaneOnNoBodyLeavesTheMirroredSideWhereItIs) {
  UseMiddlePlane(false);
  DragSide();
  EXPECT_TRUE(IsValidSolid(block, 264));
  EXPECT_EQ(FaceAt(block, {11, 3, 2}), side);
  EXPECT_EQ(FaceAt(block, {0, 3, 2}), far);
}

// An instance that places the body puts its faces within reach of the free plane. The search meets
// the body's faces where the part has them as well, and their symmetry about the plane must not
// fail the configure either.
TEST_P(SymmetryPlaneTest, APlaneOnNoBodyWithAnInstancedBlockConfigures) {
  const int part = Ok(api.CreatePart({block}, {}, {}));
  Double4x4 apart;
  apart.matrix[1][3] = 20;
  const int placed = Ok(api.CreateInstance(part, apart));
  UseMiddlePlane(false);
  DragSide(placed, 20);
  EXPECT_TRUE(IsValidBody(block));
  EXPECT_EQ(FaceAt(block, {11, 3, 2}), side);
}

INSTANTIATE_TEST_SUITE_P(
    BothAlgorithmsBothFinders, SymmetryPlaneTest,
    testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                     testing::Values(GeometricFindAlgorithmRelationBased,
                                     GeometricFindAlgorithmEquivalenceClassBased)));

using ClassBasedSymmetryPlaneTest = SymmetryPlaneTest;

// The same plane in the block's body joins one relation with the two sides, which carries the
// side x = 0 out by the mirrored drag.
TEST_P(ClassBasedSymmetryPlaneTest, APlaneInTheBodyTakesTheMirroredSideAlong) {
  UseMiddlePlane(true);
  DragSide();
  EXPECT_TRUE(IsValidSolid(block, 288));
  EXPECT_EQ(FaceAt(block, {11, 3, 2}), side);
  EXPECT_EQ(FaceAt(block, {-1, 3, 2}), far);
}

INSTANTIATE_TEST_SUITE_P(
    BothAlgorithms, ClassBasedSymmetryPlaneTest,
    testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                     testing::Values(GeometricFindAlgorithmEquivalenceClassBased)));

}  // namespace
}  // namespace ZELMO
