// A section follows the edit of the instance it cuts: the update cuts the changed part again into
// the same section instance.

#include "corvane/evaluation.h"
#include "corvane/topology.h"
#include "support/engine/api_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

SLB_vector_s Unturned(const SLB_vector_s& vector) { return vector; }

// The summed length of the edges of a wire body.
double Perimeter(int wire) {
  double total = 0;
  for (const SLB_tag edge : BodyEdges(wire)) {
    SLB_EDGE_geometry_s geometry;
    EXPECT_EQ(SLB_EDGE_ask_geometry(edge, true, &geometry), SLB_ERROR_none_c);
    double length = 0;
    EXPECT_EQ(SLB_CURVE_find_length(geometry.curve, geometry.interval, &length), SLB_ERROR_none_c);
    total += length;
  }
  return total;
}

class SectionScenarioTest : public ApiTest {
 protected:
  using Turn = SLB_vector_s (*)(const SLB_vector_s&);
  void ExpectSectionCutAgainAfterDrag(Turn turn);
};

// The block's top dragged up by 1 in an instance that the plane y = 3 cuts; `turn` places the
// plane, as the block has been placed, and every point and direction of the drag.
void SectionScenarioTest::ExpectSectionCutAgainAfterDrag(Turn turn) {
  const auto at = [&](const SLB_vector_s& point) {
    const SLB_vector_s turned = turn(point);
    return Position{turned.x, turned.y, turned.z};
  };
  const SLB_vector_s up = turn({0, 0, 1});
  const int cut = Ok(api.CreateInstance(block, {}));
  // The plane y = 3 is the far face of a small block beside the part.
  const int marker = MakeBlock(1, 1, 1, {20, 2, 0});
  if (turn != Unturned) TurnSkew(marker);
  const int section = Ok(api.CreateSection(Ref(FaceAt(marker, turn({20.5, 3, 0.5})))));
  Ok(api.SectionGenerateGeometry(section, cut));
  ASSERT_EQ(Ok(api.GetInstanceCount()), 2);
  const int sectionInstance = Ok(api.GetInstance(1));
  ASSERT_TRUE(Ok(api.IsInstanceOfSection(sectionInstance)));
  const int wire = Ok(api.InstanceGetBody(sectionInstance));
  EXPECT_NEAR(Perimeter(wire), 28, 1e-9);

  Ok(api.AddSelectedReference(Ref(top, cut)));
  Ok(api.OperationSetDragLinear(at({5, 3, 4}), {up.x, up.y, up.z}, at({5, 3, 4})));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear(at({5, 3, 5})));
  const Result<UpdateStatus> update = api.OperationUpdate();
  Ok(api.OperationEnd());
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusUpdated);

  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(Ok(api.GetInstanceCount()), 2);
  EXPECT_EQ(Ok(api.GetInstance(1)), sectionInstance);
  EXPECT_EQ(Ok(api.InstanceGetBody(sectionInstance)), wire);
  EXPECT_NEAR(Perimeter(wire), 30, 1e-9);
}

TEST_F(SectionScenarioTest, ASectionAcrossADraggedTopIsCutAgainIntoTheSameInstance) {
  ExpectSectionCutAgainAfterDrag(Unturned);
}

TEST_F(SectionScenarioTest,
       ASectionAcrossTheDraggedTopOfATurnedBlockIsCutAgainIntoTheSameInstance) {
  TurnSkew(block);
  ExpectSectionCutAgainAfterDrag(Skewed);
}

}  // namespace
}  // namespace ZELMO
