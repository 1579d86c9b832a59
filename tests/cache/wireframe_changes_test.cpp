/*
 * Moves single edges of a three-line wire body and checks how the rest of the wire follows. The
 * fixture builds the wire afresh for each test, so edge indices 0 to 2 keep their meaning. Within
 * a test the moves accumulate, and later expected lengths depend on the earlier ones.
 */
#include "cache/wireframe_changes.h"

#include "cache/cache_test.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

// Three lines: up from (0, 0) to (0, 4), across to (6, 4), and down to (6, 0).
class WireframeChanges : public CacheTest {
 protected:
  WireframeChanges() {
    const Tags lines = {utils.LineCreate({0, 0, 0}, {0, 1, 0}),
                        utils.LineCreate({0, 4, 0}, {1, 0, 0}),
                        utils.LineCreate({6, 4, 0}, {0, -1, 0})};
    // The directions are unit vectors, so each interval is a distance from its line's start.
    // EXPECT is needed here because ASSERT cannot return from a constructor.
    EXPECT_TRUE(CreateWireBodiesFromEdges(session, lines, {{0, 4}, {0, 6}, {0, 4}}, nullptr, bodies,
                                          edges, result));
  }

  bool Move(Tag edge, const Vec& by, const std::map<Tag, Xform>& vertexTransforms = {}) {
    const GYX_FACE_change_transf_s move = {.data = {utils.TransfCreateTranslation(by)}};
    return EdgeChangeApplyTransforms(session, {edge}, {0}, {{move}}, vertexTransforms);
  }

  double LengthOf(Tag edge) {
    double length = 0;
    utils.EdgeGetLength(edge, length);
    return length;
  }

  Tags bodies, edges;
};

TEST_F(WireframeChanges, NeighboursStretchToMeetAMovedLine) {
  EXPECT_TRUE(ZELMOBody(bodies[0]).IsWireType());
  // The line rises from y = 4 to y = 7; its ends stay at x = 0 and 6, where the neighbours cross
  // it.
  EXPECT_TRUE(Move(edges[1], {1, 3, 0}));
  EXPECT_NEAR(LengthOf(edges[0]), 7, 1e-9);
  EXPECT_NEAR(LengthOf(edges[1]), 6, 1e-9);

  // A free end goes with its edge, unless it has a transform of its own.
  const Tag foot = VertexAt(bodies[0], {6, 0, 0});
  // The foot goes to (8, 1), so this edge spans y = 7 to 1.
  EXPECT_TRUE(Move(edges[2], {2, 0, 0}, {{foot, Xform(Rot(), {2, 1, 0})}}));
  EXPECT_TRUE(Move(edges[0], {0, -1, 0}));
  EXPECT_NEAR(LengthOf(edges[0]), 8, 1e-9);
  EXPECT_NEAR(LengthOf(edges[2]), 6, 1e-9);
  EXPECT_TRUE(IsValidBody(bodies[0]));
}

TEST_F(WireframeChanges, AnEdgeWhoseEndsPassIsReversedAndOneWhoseEndsMeetIsDeleted) {
  // The right line lands at x = -3, beyond the left one at x = 0.
  EXPECT_TRUE(Move(edges[2], {-9, 0, 0}));
  EXPECT_NEAR(LengthOf(edges[1]), 3, 1e-9);
  EXPECT_TRUE(IsValidBody(bodies[0]));

  // At y = 0 the line reaches both free ends, leaving its neighbours no length.
  EXPECT_TRUE(Move(edges[1], {0, -4, 0}));
  EXPECT_THAT(BodyEdges(bodies[0]), testing::ElementsAre(edges[1]));
}

// Lifted to z = 1, the line runs parallel to the others' plane.
TEST_F(WireframeChanges, FailsWhenLinesNoLongerMeet) { EXPECT_FALSE(Move(edges[1], {0, 0, 1})); }

TEST_F(WireframeChanges, FailsWhenAVertexCannotBeMoved) {
  const Tag foot = VertexAt(bodies[0], {0, 0, 0});
  ASSERT_TRUE(utils.TopolDetachGeom(foot));
  EXPECT_FALSE(Move(edges[0], {-1, 0, 0}));
}

TEST_F(WireframeChanges, AnEdgeLosesItsLengthMovesAndRegainsIt) {
  const auto apply = [&](int bits, const Vec& by) {
    GeometryChangeForUpdate change;
    change.SetChange(bits | kChangeTransform);
    change.SetCombinedTransform(utils.TransfCreateTranslation(by));
    return ZeroLengthEdgeApplyChanges(session, {{edges[1], change}}, {}, {});
  };
  EXPECT_TRUE(apply(kChangeFlagged, {0, 1, 0}));
  EXPECT_TRUE(apply(kChangeFlagged, {0, 1, 0}));
  Tag line = kNullTag;
  ASSERT_TRUE(utils.IsZeroLengthEdge(edges[1], &line));
  Vec position;
  utils.GetGeometryData(line, {.position = &position});
  EXPECT_NEAR(position.y, 6, 1e-9);

  // Without the flag, the line returns from y = 6 to y = 4 and meets its neighbours again.
  EXPECT_TRUE(apply(0, {0, -2, 0}));
  EXPECT_FALSE(utils.IsZeroLengthEdge(edges[1]));
  EXPECT_TRUE(IsValidBody(bodies[0]));
}

}  // namespace
}  // namespace ZELMOUNIT017
