// A symmetry plane given to the find, and whether a relation can hold a symmetry about it. On the
// block of 10 x 6 x 4 the plane x = 5 mirrors the side x = 10 onto the side x = 0; the side x = 10
// is dragged 1 outward. Where a symmetric relation can join the sides and the plane, the side x = 0
// goes 1 out too: 12 x 6 x 4 = 288. A plane on no body cannot be related to the faces of a body
// that no instance places: the symmetry found about it is left without a relation, and the drag
// goes as without the plane, 11 x 6 x 4 = 264, where configure used to fail. The second configure
// finds only through classes, so with the relation-based finder it meets no symmetry at all.

#include <tuple>

#include "corvane/geometry.h"
#include "corvane/memory.h"
#include "corvane/partition.h"
#include "corvane/session.h"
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
    Ok(api.SetFindRelationGeometryOption(FindRelationTypeSymmetric, FindGeometryTypePlane,
                                         FindGeometryTypePlane, 1));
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

  // Places the block 20 along y, gives the plane, in the body where the instance places it when
  // asked, drags the placed side and expects the mirrored side to follow.
  void DragInstancedSideAbout(bool planeInBody) {
    const int part = Ok(api.CreatePart({block}, {}, {}));
    Double4x4 apart;
    apart.matrix[1][3] = 20;
    const int placed = Ok(api.CreateInstance(part, apart));
    UseMiddlePlane(planeInBody, planeInBody ? placed : 0);
    DragSide(placed, 20);
    ExpectMirroredSideFollowed();
  }

  // 288 with the side x = 0 moved to x = -1 where the configure finds the symmetry, else 264.
  void ExpectMirroredSideFollowed() {
    const bool finds = std::get<0>(GetParam()) == ConfigureAlgorithm1 ||
                       std::get<1>(GetParam()) == GeometricFindAlgorithmEquivalenceClassBased;
    EXPECT_TRUE(IsValidSolid(block, finds ? 288 : 264));
    EXPECT_EQ(FaceAt(block, {11, 3, 2}), side);
    EXPECT_EQ(FaceAt(block, {finds ? -1.0 : 0.0, 3, 2}), far);
  }

  // The head made where the instance places a face is free geometry of the engine's own. It goes
  // when the operation is cleared, so operations do not pile it up; undo gives the first block and
  // free geometry back, and a snapshot of the dragged model compares equal.
  void DragInstancedSideTwiceAndUndo(bool planeInBody) {
    const int part = Ok(api.CreatePart({block}, {}, {}));
    Double4x4 apart;
    apart.matrix[1][3] = 20;
    const int placed = Ok(api.CreateInstance(part, apart));
    UseMiddlePlane(planeInBody, planeInBody ? placed : 0);
    // Counted in the block's partition: the copy that a snapshot gives makes its own.
    SLB_tag partition = SLB_null_tag;
    MustSucceed(SLB_SESSION_ask_curr_partition(&partition));
    const auto freeGeometry = [partition] {
      int count = 0;
      SLB_tag* geoms = nullptr;
      MustSucceed(SLB_PARTITION_ask_geoms(partition, &count, &geoms));
      SLB_MEMORY_free(geoms);
      return count;
    };
    const int before = freeGeometry();
    const int mark = Ok(api.CreateMark());
    DragSide(placed, 20);
    ExpectMirroredSideFollowed();
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    EXPECT_EQ(freeGeometry(), before);

    SnapshotRepresentation snapshot;
    ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
    const Result<Interface*> copy = CreateInteractionFromSnapshot(snapshot);
    ASSERT_EQ(copy.code, 0);
    const Result<bool> compared =
        Unit::InteractionCompare(api.GetTag(), copy.value->GetTag(), InteractionCompareTypeAll);
    EXPECT_EQ(compared.code, 0) << StaticData::GetComparisonError();
    copy.value->Destroy();

    // A second drag of the same side, from where the first left it.
    Ok(api.AddSelectedReference(Ref(side, placed)));
    Ok(api.OperationSetDragLinear({11, 23, 2}, {1, 0, 0}, {11, 23, 2}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({12, 23, 2})); }));
    const bool finds = std::get<0>(GetParam()) == ConfigureAlgorithm1 ||
                       std::get<1>(GetParam()) == GeometricFindAlgorithmEquivalenceClassBased;
    EXPECT_TRUE(IsValidSolid(block, finds ? 336 : 288));
    EXPECT_EQ(FaceAt(block, {finds ? -2.0 : 0.0, 3, 2}), far);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    EXPECT_EQ(freeGeometry(), before);

    Ok(api.RollToMark(mark));
    EXPECT_TRUE(IsValidSolid(block, 240));
    EXPECT_EQ(FaceAt(block, {10, 3, 2}), side);
    EXPECT_EQ(FaceAt(block, {0, 3, 2}), far);
    EXPECT_EQ(freeGeometry(), before);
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

// The same plane in the block's body joins one relation with the two sides, which carries the
// side x = 0 out by the mirrored drag.
TEST_P(SymmetryPlaneTest, APlaneInTheBodyTakesTheMirroredSideAlong) {
  UseMiddlePlane(true);
  DragSide();
  ExpectMirroredSideFollowed();
}

// An instance that places the body puts its faces within reach of the plane, free or in the body
// and taken where the instance places it. The placed sides are symmetric about it and a relation
// holds them, so the side x = 0 goes out as on the plain block. The search meets the body's faces
// where the part has them as well, and their symmetry about a free plane must not fail the
// configure.
TEST_P(SymmetryPlaneTest, AnInstancedBlockTakesTheMirroredSideAlongAboutAFreePlane) {
  DragInstancedSideAbout(false);
}

TEST_P(SymmetryPlaneTest, AnInstancedBlockTakesTheMirroredSideAlongAboutThePlacedPlane) {
  DragInstancedSideAbout(true);
}

TEST_P(SymmetryPlaneTest, AnInstancedDragLeavesNoFreeGeometryAndUndoesAboutAFreePlane) {
  DragInstancedSideTwiceAndUndo(false);
}

TEST_P(SymmetryPlaneTest, AnInstancedDragLeavesNoFreeGeometryAndUndoesAboutThePlacedPlane) {
  DragInstancedSideTwiceAndUndo(true);
}

INSTANTIATE_TEST_SUITE_P(
    BothAlgorithmsBothFinders, SymmetryPlaneTest,
    testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                     testing::Values(GeometricFindAlgorithmRelationBased,
                                     GeometricFindAlgorithmEquivalenceClassBased)));

}  // namespace
}  // namespace ZELMO
