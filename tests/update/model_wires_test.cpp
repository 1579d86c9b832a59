/*
 * Runs the edge, vertex and body edits of Model on wire bodies made of straight lines, and checks
 * that the edges, the references and the tracking records agree afterwards. Tests find entities by
 * a point on them, so they take tags before an edit and search again at the place where the entity
 * should have ended up. An edit that is refused must leave the wire, its references and the
 * tracking data as they were.
 */
#include <algorithm>

#include "update/geometry_change.h"
#include "update/model_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::Contains;
using testing::IsEmpty;

// GoogleTest builds a new fixture for each test, so an edit of this wire in one test does not
// reach the next.
class ModelWireTest : public ModelTest {
 protected:
  // Straight edges from each corner to the next.
  ZELMOBody Polyline(const std::vector<Vec>& corners) {
    Tags lines;
    std::vector<SLB_interval_s> intervals;
    for (std::size_t i = 1; i < corners.size(); ++i) {
      // The direction has unit length, so the line's parameter is the distance from its start and
      // the interval ends at the chord's length. From (10, 8) to (8, 10) the chord is (-2, 2) and
      // the interval runs from 0 to about 2.83. Consecutive corners must differ, as a zero chord
      // has no direction.
      const Vec chord = corners[i] - corners[i - 1];
      lines.push_back(utils.LineCreate(corners[i - 1], Dir(chord)));
      intervals.push_back({0, chord.Length()});
    }
    return ZELMOBody(utils.CurvesMakeWireBody(lines, intervals, true));
  }

  // A square of 10 whose corner at (10, 10) is cut off.
  const ZELMOBody wire =
      Polyline({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {8, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  // The edges are looked up on the finished wire, so they must stay declared after it: members are
  // initialised in the order of their declaration.
  const Tag chamfer = EdgeAt(wire.GetTag(), {9, 9, 0});
  const Tag right = EdgeAt(wire.GetTag(), {10, 4, 0});
};

TEST_F(ModelWireTest, AnEdgeChangeIsWholeOrNothing) {
  const Tag corner = VertexAt(wire.GetTag(), {10, 8, 0});
  const Tag reference = Refer(corner);
  const auto move = [&](const Vec& by) {
    const GYX_FACE_change_s change{
        GYX_FACE_change_transf_s{.data = {utils.TransfCreateTranslation(by)}}};
    return Model::EdgeChange(session, {right}, {0}, {wire}, {change}, {}, result);
  };

  EXPECT_FALSE(move({0, 0, 1}));  // Its neighbours no longer meet it.
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_EQ(EdgeAt(wire.GetTag(), {10, 4, 0}), right);
  EXPECT_THAT(Changes(), IsEmpty());

  ASSERT_TRUE(move({1, 0, 0}));
  // The chamfer lies on x + y = 18. With the right edge moved to x = 11 they meet at y = 7, so the
  // corner slides from (10, 8) to (11, 7) and takes its reference along.
  EXPECT_EQ(EntityOf(reference), VertexAt(wire.GetTag(), {11, 7, 0}));
  EXPECT_THAT(Marked(TrackingDataTypeModified), Contains(right));
}

// Nothing can be guarded without a mark, so nothing is tried, and the caller must hear of it.
TEST_F(ModelWireTest, AnEditOfAnEntityWithoutPartitionFailsAndChangesNothing) {
  const ZELMOBody gone = Polyline({{0, 20, 0}, {5, 20, 0}});
  // Both tags are read while the body still exists, since nothing can be found by position after
  // the deletion.
  const Tag edge = gone.GetFirstEdge();
  const Tag vertex = VertexAt(gone.GetTag(), {5, 20, 0});
  utils.EntityDelete(gone.GetTag());
  const Tag reference = Refer(right);
  const GYX_FACE_change_s change{
      GYX_FACE_change_transf_s{.data = {utils.TransfCreateTranslation({1, 0, 0})}}};

  // One edge of the list is gone and the other is sound. The sound one must not move either, or
  // the edit would be half done.
  EXPECT_FALSE(Model::EdgeChange(session, {edge, right}, {0, 0}, {wire}, {change}, {}, result));
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_EQ(Model::DeleteProfileEdges(session, {edge, right},
                                      DeleteProfileEdgesOptionsHealActionDoNotHeal),
            ResultTypeFailure);
  EXPECT_FALSE(Model::MergeCoincidentVertices(session, wire,
                                              {{vertex, VertexAt(wire.GetTag(), {10, 8, 0})}}));
  EXPECT_FALSE(Model::TopolDeleteRedundant(session, gone, {vertex}));

  EXPECT_EQ(EdgeAt(wire.GetTag(), {10, 4, 0}), right);
  // Four sides and the chamfer: not even the valid edge in the lists was deleted.
  EXPECT_EQ(BodyEdges(wire.GetTag()).size(), 5u);
  EXPECT_EQ(EntityOf(reference), right);
  EXPECT_THAT(Changes(), IsEmpty());
}

TEST_F(ModelWireTest, AnEdgeThatLosesItsLengthKeepsItsReference) {
  const ZELMOBody line = Polyline({{0, 20, 0}, {5, 20, 0}});
  const Tag edge = line.GetFirstEdge();
  const Tag reference = Refer(edge);
  GeometryChangeForUpdate vanish;
  vanish.SetChange(kChangeFlagged);
  ASSERT_TRUE(Model::ApplyZeroLengthEdgeChanges(session, {{edge, vanish}}, {}, {}, result));
  // The entity is taken from the reference instead of from the old tag, so the check holds whether
  // or not the edge keeps its tag.
  EXPECT_TRUE(utils.IsZeroLengthEdge(EntityOf(reference)));
}

TEST_F(ModelWireTest, DeletingAnEdgeHealsTheCornerAndDestroysOnlyItsReference) {
  const Tag doomed = Refer(chamfer), kept = Refer(right);
  EXPECT_EQ(Model::DeleteProfileEdges(session, {chamfer},
                                      DeleteProfileEdgesOptionsHealActionLinearCapOnly),
            ResultTypeCannotHeal);
  EXPECT_THAT(Changes(), IsEmpty());

  ASSERT_EQ(Model::DeleteProfileEdges(session, {chamfer}, DeleteProfileEdgesOptionsHealActionAuto),
            ResultTypeOk);
  EXPECT_EQ(EntityOf(doomed), kNullTag);
  // The right edge used to end at y = 8. Finding it at y = 9.5 shows that it was extended to the
  // restored corner at (10, 10).
  EXPECT_EQ(EntityOf(kept), EdgeAt(wire.GetTag(), {10, 9.5, 0}));
  EXPECT_THAT(Marked(TrackingDataTypeDeleted), Contains(chamfer));

  // Its neighbours are parallel.
  EXPECT_NE(Model::DeleteProfileEdges(session, {right}, DeleteProfileEdgesOptionsHealActionAuto),
            ResultTypeOk);
  // Without healing the gap may stay open, so the same deletion now succeeds and leaves three of
  // the four edges.
  ASSERT_EQ(
      Model::DeleteProfileEdges(session, {right}, DeleteProfileEdgesOptionsHealActionDoNotHeal),
      ResultTypeOk);
  EXPECT_EQ(EntityOf(kept), kNullTag);
  EXPECT_EQ(BodyEdges(wire.GetTag()).size(), 3u);
}

TEST_F(ModelWireTest, TheEdgesBesideADeletedNotchMergeAndKeepTheirReference) {
  // The reference is put on the edge left of the notch, then on the one right of it, because only
  // one of the two edges can survive the merge and either may carry the reference.
  for (const double x : {1.0, 9.0}) {
    const ZELMOBody notched = Polyline({{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}, {10, 0, 0}});
    const Tag body = notched.GetTag();
    const Tag reference = Refer(EdgeAt(body, {x, 0, 0}));
    ASSERT_EQ(Model::DeleteProfileEdges(session,
                                        {EdgeAt(body, {4.5, 0.5, 0}), EdgeAt(body, {5.5, 0.5, 0})},
                                        DeleteProfileEdgesOptionsHealActionAuto),
              ResultTypeOk);
    // Comparing with a list of one tag checks two things at once: a single edge is left, and the
    // reference is on it.
    EXPECT_EQ(BodyEdges(body), Tags{EntityOf(reference)});
  }
}

TEST_F(ModelWireTest, ReferencesSurviveCombiningKnittingAndTidying) {
  const ZELMOBody left = Polyline({{0, 20, 0}, {5, 20, 0}});
  const ZELMOBody other = Polyline({{5, 20, 0}, {9, 20, 0}});
  const Tag stays = VertexAt(left.GetTag(), {5, 20, 0});
  const Tag goes = VertexAt(other.GetTag(), {5, 20, 0});
  const Tag onVertex = Refer(goes), onEdge = Refer(other.GetFirstEdge());

  ASSERT_TRUE(Model::BodyCombineIntoRegion(session, left, other));
  // Combining only puts both wires into one body. The two vertices at (5, 20) still exist side by
  // side, so the reference has no reason to move yet.
  EXPECT_EQ(EntityOf(onVertex), goes);
  EXPECT_EQ(CountAttributes(left.GetTag(), session->GetReferenceTrackingAttdef()), 0);

  ASSERT_TRUE(Model::MergeCoincidentVertices(session, left, {{stays, goes}}));
  EXPECT_EQ(EntityOf(onVertex), stays);
  // Change holds its tags in sets, so the order in which the record lists the two vertices does
  // not matter.
  EXPECT_EQ(std::ranges::count(Changes(), Change{TrackingDataTypeMerged, {stays, goes}, {stays}}),
            1);

  // The merged vertex now lies between two collinear edges. Removing it joins them, which ends the
  // reference to the vertex but not the one to the edge.
  ASSERT_TRUE(Model::TopolDeleteRedundant(session, left, {stays}));
  EXPECT_EQ(EntityOf(onVertex), kNullTag);
  EXPECT_EQ(BodyEdges(left.GetTag()), Tags{EntityOf(onEdge)});
  EXPECT_THAT(Marked(TrackingDataTypeDeleted), testing::IsSupersetOf({stays, goes}));
}

}  // namespace
}  // namespace ZELMOUNIT017
