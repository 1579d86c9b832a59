// Loops in the parameters of a surface and the interval boundaries of edges.

#include "finding/uv_loop.h"

#include <gtest/gtest.h>

#include <numbers>

#include "finding/geometry_data.h"
#include "finding/normalised_boundary.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

using Points = std::vector<UVPoint>;

// A step in u longer than half a turn is taken the short way, across the seam. From 6.0 to 0.5 the
// difference is -5.5, so the loop runs on to 2 pi and starts again at 0. It crosses once in each
// sense, so the two cancel and the loop does not wind.
TEST(UVLoopTest, CrossingsOfTheSeamBecomeExplicitAndCutTheLoopBySheet) {
  UVLoop loop({{6.0, 0}, {0.5, 0}, {0.5, 1}, {6.0, 1}});
  std::vector<SeamPosition> positions;
  EXPECT_EQ(loop.GetUSeamPositions(positions), 2);
  EXPECT_FALSE(loop.IsWindingInU());

  UVLoop explicitSeams = loop;
  // The insertion works on a copy because the split below starts from the loop without seam
  // points. Each position now holds the index of the first point of an inserted pair, here 1 and
  // 5, and true where u increases through the seam.
  EXPECT_EQ(explicitSeams.InsertSeamValuesInU(&positions), 2);
  EXPECT_EQ(
      explicitSeams.GetPoints(),
      (Points{{6.0, 0}, {kTurn, 0}, {0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}, {kTurn, 1}, {6.0, 1}}));
  EXPECT_EQ(positions, (std::vector<SeamPosition>{{1, true}, {5, false}}));

  std::vector<UVLoop> pieces;
  UVLoop::SplitUVLoopAtUSeam(loop, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  // This piece starts after the second crossing and runs on over the end of the list to the first,
  // so its points come in a rotated order.
  EXPECT_EQ(pieces[0].GetPoints(), (Points{{kTurn, 1}, {6.0, 1}, {6.0, 0}, {kTurn, 0}}));
  EXPECT_EQ(pieces[1].GetPoints(), (Points{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}));
}

// A crossing whose far end lies on a seam line gains only the point on the near line.
TEST(UVLoopTest, APointAlreadyOnTheSeamIsNotRepeated) {
  // The step from 6.0 to 0 still counts as a crossing. Since (0, 0) is already there, only (2 pi,
  // 0) is added, and the second pair therefore starts at index 4 instead of 5.
  UVLoop loop({{6.0, 0}, {0, 0}, {0.5, 1}, {6.0, 1}});
  std::vector<SeamPosition> positions;
  EXPECT_EQ(loop.InsertSeamValuesInU(&positions), 2);
  EXPECT_EQ(loop.GetPoints(),
            (Points{{6.0, 0}, {kTurn, 0}, {0, 0}, {0.5, 1}, {0, 1}, {kTurn, 1}, {6.0, 1}}));
  EXPECT_EQ(positions, (std::vector<SeamPosition>{{1, true}, {4, false}}));
}

// Cut at the u seam, each piece that lost points is closed along its seam line through the middle
// of its ends before it is cut at the v seam.
TEST(UVLoopTest, PiecesCutAtBothSeamsAreClosedAlongTheirSeamLine) {
  const UVLoop loop({{6.0, 0}, {0.5, 0}, {0.5, 1}, {0.5, 2}, {6.0, 2}, {6.0, 1}});
  std::vector<UVLoop> pieces;
  // The first piece ends at v 2 and v 0 on the line u = 2 pi, so the closing point gets v = (2 +
  // 0) / 2 = 1; the second gets the same on u = 0. No step in v exceeds half a turn, so the cut at
  // the v seam leaves both pieces whole.
  UVLoop::SplitUVLoopAtUSeamAndVSeam(loop, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].GetPoints(),
            (Points{{kTurn, 2}, {6.0, 2}, {6.0, 1}, {6.0, 0}, {kTurn, 0}, {kTurn, 1}}));
  EXPECT_EQ(pieces[1].GetPoints(), (Points{{0, 0}, {0.5, 0}, {0.5, 1}, {0.5, 2}, {0, 2}, {0, 1}}));
}

TEST(UVLoopTest, ALoopInsideTheRangeIsItsOwnOnlyPiece) {
  const UVLoop square({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  std::vector<SeamPosition> positions;
  EXPECT_EQ(square.GetUSeamPositions(positions), 0);
  std::vector<UVLoop> pieces;
  UVLoop::SplitUVLoopAtUSeam(square, pieces);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].GetPoints(), square.GetPoints());
  // A loop has only u and v, so the box is flat, with z = 0 at both corners.
  const AlignedBox box = square.ComputeBoundingBox();
  EXPECT_EQ(box.min, Vec(1, 1, 0));
  EXPECT_EQ(box.max, Vec(2, 2, 0));
}

TEST(UVLoopTest, ACircleRoundTheSeamWindsInTheSenseOfIncreasingU) {
  UVLoop ring;
  // The points lie an eighth of a turn apart, and the offset of 0.1 keeps them off the seam. The
  // closing step from about 5.6 back to 0.1 is the only crossing, and nothing cancels it, so the
  // loop winds.
  for (int i = 0; i < 8; ++i) ring.Append({0.1 + i * kTurn / 8, 1});
  bool increasing = false;
  EXPECT_TRUE(ring.IsWindingInU(&increasing));
  EXPECT_TRUE(increasing);
  UVLoop reversed(Points(ring.GetPoints().rbegin(), ring.GetPoints().rend()));
  EXPECT_TRUE(reversed.IsWindingInU(&increasing));
  EXPECT_FALSE(increasing);
  reversed.SwapUVs();
  EXPECT_TRUE(reversed.IsWindingInV());
}

// A jump between the seam lines at one v crosses only when the loop goes on to the other side.
TEST(UVLoopTest, AJumpAtOneHeightCrossesOnlyWhenTheLoopGoesOn) {
  // Here v climbs from 0 to 1 on one seam line and from 1 to 2 on the other, so the loop passes
  // through. In the second loop v climbs to 1 and then falls back to 0, so it stays on one side.
  const UVLoop across({{kTurn, 0}, {kTurn, 1}, {0, 1}, {0, 2}, {3, 2}, {3, 0}});
  EXPECT_TRUE(across.IsUSeamPosition(1));
  const UVLoop back({{kTurn, 0.5}, {kTurn, 1}, {0, 1}, {0, 0}, {3, 0}});
  EXPECT_FALSE(back.IsUSeamPosition(1));
}

TEST(UVLoopTest, MidParametersAndShiftsFollowThePeriod) {
  // The gap of 5.5 exceeds half a turn, so the periodic middle lies on the short way: 3.25 + pi is
  // about 6.39, which is brought back into the range as about 0.11. Without the period it is the
  // plain mean.
  EXPECT_DOUBLE_EQ(UVLoop::FindMidParam(6.0, 0.5, true), 6.5 / 2 + std::numbers::pi - kTurn);
  EXPECT_DOUBLE_EQ(UVLoop::FindMidParam(6.0, 0.5, false), 3.25);
  UVLoop loop({{0, 0}, {1, 0}, {1, 1}});
  const Points start = loop.GetPoints();
  loop.Shift(0);
  EXPECT_EQ(loop.GetPoints(), start);
  loop.Shift(1);
  EXPECT_EQ(loop.GetPoints(), (Points{{1, 0}, {1, 1}, {0, 0}}));
  // Shifts add up: 1 and then 2 make 3, the number of points, which restores the first order.
  loop.Shift(2);
  EXPECT_EQ(loop.GetPoints(), start);
  EXPECT_THROW(static_cast<void>(loop[3]), std::out_of_range);

  // A pole becomes an edge along its v line.
  UVLoop pole({{1, 0}, {0, 3}, {2, 0}});
  // The pole's own u of 0 is dropped. The new edge stays at v = 3 and takes its ends from the u of
  // the neighbours, 1 and 2, with their mean 1.5 between them.
  EXPECT_TRUE(UVLoop::InsertUVBoxEdgeAtDegeneratePoint(pole, 1, true));
  EXPECT_EQ(pole.GetPoints(), (Points{{1, 0}, {1, 3}, {1.5, 3}, {2, 3}, {2, 0}}));
}

TEST(NormalisedBoundaryTest, IntervalsOverlapAndMergeBeyondTheLinearTolerance) {
  DoublePair overlap;
  // The common part is only 1e-9 long, which is within the tolerance and so counts as a mere
  // touch.
  EXPECT_FALSE(
      NormalisedEntityBoundary::FindOverlapBetweenDoublePairs({0, 1}, {1 - 1e-9, 2}, &overlap));
  EXPECT_TRUE(NormalisedEntityBoundary::FindOverlapBetweenDoublePairs({0, 1}, {0.5, 2}, &overlap));
  EXPECT_EQ(overlap, DoublePair(0.5, 1));
  std::vector<DoublePair> merged;
  // The input need not be sorted. The gap of 5e-9 after 1 is bridged, while the gap from 1.5 to 2
  // stays open.
  NormalisedEntityBoundary::UnionDoublePairs({{2, 3}, {0, 1}, {1 + 5e-9, 1.5}, {2 + 5e-9, 4}},
                                             merged);
  EXPECT_EQ(merged, (std::vector<DoublePair>{{0, 1.5}, {2, 4}}));
  // The output still holds the last result, so an empty input must clear it.
  NormalisedEntityBoundary::UnionDoublePairs({}, merged);
  EXPECT_TRUE(merged.empty());

  // The result starts with an interval to show that a failed search empties it.
  NormalisedEdgeBoundary result(DoublePair(7, 8));
  EXPECT_FALSE(NormalisedEdgeBoundary::FindOverlapBetweenEntityBoundaries(
      NormalisedEdgeBoundary({0, 1}), NormalisedEdgeBoundary({2, 3}), result));
  EXPECT_TRUE(result.IsEmpty());
}

class EdgeBoundaryTest : public KernelTest {};

TEST_F(EdgeBoundaryTest, EdgesMeasureTheirCommonLengthOnASharedGeometry) {
  const SLB_tag block = MakeBlock(10, 6, 4);
  const Tag topFront = EdgeAt(block, {5, 0, 4});
  // The line starts at the corner of the block, so the parameters of the edge are distances from
  // there, 0 to 10.
  const GeometryData line = GeometryData::CreateLine({0, 0, 4}, Dir::XAxis());
  const auto boundary = NormalisedEdgeBoundary::Create(topFront, line);
  ASSERT_NE(boundary, nullptr);
  EXPECT_EQ(boundary->GetIntervals(), (std::vector<DoublePair>{{0, 10}}));
  EXPECT_DOUBLE_EQ(boundary->ComputeOverlap(*boundary, line), 10);
  EXPECT_EQ(NormalisedEdgeBoundary::Create(topFront, GeometryData::CreatePlane({}, Dir::ZAxis())),
            nullptr);

  const SLB_tag cylinder = MakeCylinder(2, 3);
  const Tag rim = EdgeAt(cylinder, {2, 0, 3});
  const GeometryData circle = GeometryData::CreateCircle({0, 0, 3}, Dir::ZAxis(), 2);
  const auto ring = NormalisedEdgeBoundary::Create(rim, circle);
  ASSERT_NE(ring, nullptr);
  double length = 0;
  // The intervals of a circle are angles, and the reference direction decides where they are cut,
  // so only their sum is checked. The overlap is a length: the full turn times the radius 2.
  for (const DoublePair& interval : ring->GetIntervals())
    length += interval.second - interval.first;
  EXPECT_NEAR(length, kTurn, 1e-9);
  EXPECT_NEAR(ring->ComputeOverlap(*ring, circle), 2 * kTurn, 1e-9);
}

// Angles run from the reference direction, so an arc across it is cut there in two.
TEST_F(EdgeBoundaryTest, AnArcAcrossTheReferenceDirectionGivesTwoIntervals) {
  const double half = kTurn / 2;
  // The third value of a corner is the angle of the arc to the next corner. Both ends are thus
  // half circles of radius 10, round (90, 10) and (10, 10).
  const SLB_tag bar = MakePrism({{10, 0}, {90, 0, half}, {90, 20}, {10, 20, half}}, 5);
  // The right arc runs from -pi/2 to pi/2 and passes angle 0, which gives 0 to pi/2 and 3 pi/2 to
  // 2 pi. The left arc runs from pi/2 to 3 pi/2 and stays in one piece.
  const struct {
    SLB_vector_s centre, middle;
    std::vector<DoublePair> intervals;
  } cases[] = {
      {{90, 10, 0}, {100, 10, 0}, {{0, half / 2}, {3 * half / 2, kTurn}}},
      {{10, 10, 0}, {0, 10, 0}, {{half / 2, 3 * half / 2}}},
  };
  for (const auto& c : cases) {
    GeometryData circle =
        GeometryData::CreateCircle({c.centre.x, c.centre.y, c.centre.z}, Dir::ZAxis(), 10);
    ASSERT_TRUE(circle.SetReferenceDirection(Dir::XAxis()));
    const auto arc = NormalisedEdgeBoundary::Create(EdgeAt(bar, c.middle), circle);
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->GetIntervals().size(), c.intervals.size()) << &c - cases;
    for (size_t i = 0; i < c.intervals.size(); ++i) {
      EXPECT_NEAR(arc->GetIntervals()[i].first, c.intervals[i].first, 1e-9) << &c - cases;
      EXPECT_NEAR(arc->GetIntervals()[i].second, c.intervals[i].second, 1e-9) << &c - cases;
    }
    // Both arcs measure 10 pi however they are cut. The tolerance is ten times that of the angles
    // because the radius scales their error.
    EXPECT_NEAR(arc->ComputeOverlap(*arc, circle), 10 * half, 1e-8) << &c - cases;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
