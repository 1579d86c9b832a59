#include "update/wireframe_edge_changer.h"

#include <gmock/gmock.h>

#include "configure/framework/configure_connection.h"
#include "support/engine/session_test.h"
#include "update/face_change_operation.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

GeometryChangeForUpdate Shift(double x, int bits = kChangeTransform) {
  GeometryChangeForUpdate change;
  TransformMatrix matrix = kIdentityMatrix;
  matrix[3] = x;
  change.SetTransform(matrix);
  change.SetChange(bits);
  return change;
}

// The corners of a rectangular wire of 10 by 6, whose edges nothing else changes.
class WireframeEdgeChangerTest : public SessionTest {
 protected:
  WireframeEdgeChangerTest() { changer.CreateFaceChanger({{wire}}, nullptr); }

  const ZELMOBody wire{MakeRectangleWire(10, 6)};
  const Tag corner = VertexAt(wire.GetTag(), {10, 0, 0});
  const Tag other = VertexAt(wire.GetTag(), {0, 6, 0});
  ConfigureConnectionArray connections;
  WireframeEdgeChanger changer{session, false, nullptr, connections};
};

TEST_F(WireframeEdgeChangerTest, AChangedCornerOfUnchangedEdgesTakesItsTransformAndAnEdge) {
  // Neither changed nor on a changed edge, the other corner is left as it is.
  std::vector<WireframeEdgeChanger::GeometryChanges> maps = {
      {{corner, Shift(1)}, {other, Shift(2, 0)}}};
  EXPECT_TRUE(changer.CollectVertexTransforms(maps));
  Xform transform;
  ASSERT_TRUE(changer.TestGetVertexTransform(corner, transform));
  EXPECT_DOUBLE_EQ(transform.translation.x, 1);
  EXPECT_FALSE(changer.TestGetVertexTransform(other, transform));

  std::vector<Tag> around;
  utils.VertexGetOrientedEdges(corner, around);
  ASSERT_FALSE(around.empty());
  EXPECT_THAT(changer.TestGetEdgesToChange(), ElementsAre(around.front()));
  std::vector<GYXFaceChangeOperationData*> records;
  ASSERT_EQ(changer.TestGetEdgeOperations(around.front(), records), 1);
  EXPECT_EQ(records.front()->GetChangeType(), GYX_change_none_c);
  EXPECT_EQ(records.front()->GetFaceChangeType(), GYXFaceChangeTypeNone);

  // Changed again, now on an edge that changes: the later transform holds, and no edge is added.
  // The other corner, unchanged but on no changed edge, still has none.
  maps = {{{corner, Shift(3)}, {other, Shift(2, 0)}}};
  EXPECT_TRUE(changer.CollectVertexTransforms(maps));
  ASSERT_TRUE(changer.TestGetVertexTransform(corner, transform));
  EXPECT_DOUBLE_EQ(transform.translation.x, 3);
  EXPECT_FALSE(changer.TestGetVertexTransform(other, transform));
  EXPECT_THAT(changer.TestGetEdgesToChange(), ElementsAre(around.front()));
}

// In the preview that only shows, the edges are filtered but not changed.
TEST_F(WireframeEdgeChangerTest, APreviewThatOnlyShowsChangesNoEdge) {
  std::vector<WireframeEdgeChanger::GeometryChanges> maps = {{{corner, Shift(1)}}};
  changer.CollectVertexTransforms(maps);
  session->SetPreviewMode(PreviewModeAlways);
  ResultType result = ResultTypeFailure;
  EXPECT_TRUE(changer.CallEdgeChange(result));
  EXPECT_EQ(VertexAt(wire.GetTag(), {10, 0, 0}), corner);
}

}  // namespace
}  // namespace ZELMOUNIT017
