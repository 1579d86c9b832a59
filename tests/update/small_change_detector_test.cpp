// Small changes: a movement within the thresholds is reported, a larger one only counts as moved.

#include "update/small_change_detector.h"

#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using SmallChangeDetectorTest = SessionTest;

SmallChangeDataUnit Thresholds(double value) {
  SmallChangeDataUnit thresholds;
  for (double& each : thresholds.values) each = value;
  return thresholds;
}

TEST_F(SmallChangeDetectorTest, AMovementWithinTheThresholdIsReportedAndALargerOneIsNot) {
  struct Case {
    double lift;
    int reported;
    bool moved;
  };
  for (const Case& test : {Case{0.0, 0, false}, Case{5e-7, 1, true}, Case{3e-6, 0, true}}) {
    SCOPED_TRACE(test.lift);
    const ZELMOBody body(MakeBlock(10, 6, 4));
    const Tag lid = FaceAt(body.GetTag(), {5, 3, 4});
    SmallChangeDetector detector;
    detector.RecordEntityData({lid}, nullptr);
    if (test.lift != 0.0) MoveBody(body.GetTag(), {0, 0, test.lift});
    SmallChangeReportDataUnit report;
    detector.ProcessSmallChanges(Thresholds(1e-6), report);
    EXPECT_EQ(report.counts[SmallChangeDataUnit::kDistance], test.reported);
    ASSERT_EQ(report.changes.size(), static_cast<size_t>(test.reported));
    if (test.reported) {
      EXPECT_NEAR(std::abs(report.changes[0].values[SmallChangeDataUnit::kDistance]), test.lift,
                  1e-12);
    }
    EXPECT_EQ(detector.GetChangedEntities().contains(lid), test.moved);
  }
}

TEST_F(SmallChangeDetectorTest, AThresholdOfZeroReportsNothing) {
  const Tag lid = FaceAt(block.GetTag(), {5, 3, 4});
  SmallChangeDetector detector;
  detector.RecordEntityData({lid}, nullptr);
  MoveBody(block.GetTag(), {0, 0, 5e-7});
  SmallChangeReportDataUnit report;
  detector.ProcessSmallChanges(Thresholds(0.0), report);
  EXPECT_TRUE(report.changes.empty());
  EXPECT_TRUE(detector.GetChangedEntities().contains(lid));
}

// A cylinder is compared by its axis: sliding along the axis changes nothing, moving across it is
// a distance from the old axis.
TEST_F(SmallChangeDetectorTest, ACylinderIsComparedByItsAxisNotByAPointOnIt) {
  struct Case {
    const char* name;
    SLB_vector_s shift;
    int reported;
    bool moved;
  };
  const Case cases[] = {
      {"along the axis", {0, 0, 5e-7}, 0, false},
      {"across the axis", {3e-7, 4e-7, 0}, 1, true},
      {"too far across", {3e-6, 4e-6, 0}, 0, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const ZELMOBody body(MakeCylinder(1, 2));
    const Tag wall = FaceAt(body.GetTag(), {1, 0, 1});
    SmallChangeDetector detector;
    detector.RecordEntityData({wall}, nullptr);
    MoveBody(body.GetTag(), test.shift);
    SmallChangeReportDataUnit report;
    detector.ProcessSmallChanges(Thresholds(1e-6), report);
    EXPECT_EQ(report.counts[SmallChangeDataUnit::kDistance], test.reported);
    EXPECT_EQ(report.counts[SmallChangeDataUnit::kRadius1], 0);
    ASSERT_EQ(report.changes.size(), static_cast<size_t>(test.reported));
    if (test.reported) {
      EXPECT_NEAR(report.changes[0].values[SmallChangeDataUnit::kDistance], 5e-7, 1e-12);
    }
    EXPECT_EQ(detector.GetChangedEntities().contains(wall), test.moved);
  }
}

// A curve is compared by its tangent and by the normal it bends towards. Turned about its tangent
// at the point compared, a flank's edge keeps its tangent and that point: only its normal turns.
TEST_F(SmallChangeDetectorTest, ACurveTurnedAboutItsTangentTurnsItsNormal) {
  const Tag gear = MakeSpurGear({.splineFlanks = true});
  Tag flank = kNullTag;
  std::vector<Vec> ends;
  for (const Tag edge : BodyEdges(gear)) {
    if (utils.GetGeometricClass(edge) != EntityClass::kBCurve) continue;
    if (utils.EdgeGetVertexPoints(edge, ends) == 2) {
      flank = edge;
      break;
    }
  }
  ASSERT_NE(flank, kNullTag);
  Dir tangent;
  ASSERT_TRUE(utils.EdgeEvalAtPoint(flank, ends[0], tangent));
  SmallChangeDetector detector;
  detector.RecordEntityData({flank}, nullptr);
  constexpr double kTurn = 5e-7;
  TurnBody(gear, {ends[0].x, ends[0].y, ends[0].z}, {tangent.x, tangent.y, tangent.z}, kTurn);

  SmallChangeReportDataUnit report;
  detector.ProcessSmallChanges(Thresholds(1e-6), report);
  EXPECT_EQ(report.counts[SmallChangeDataUnit::kAngle1], 0);
  EXPECT_EQ(report.counts[SmallChangeDataUnit::kDistance], 0);
  EXPECT_EQ(report.counts[SmallChangeDataUnit::kAngle2], 1);
  ASSERT_EQ(report.changes.size(), 1u);
  EXPECT_NEAR(report.changes[0].values[SmallChangeDataUnit::kAngle2], kTurn, 1e-9);
  EXPECT_TRUE(detector.GetChangedEntities().contains(flank));
}

}  // namespace
}  // namespace ZELMOUNIT017
