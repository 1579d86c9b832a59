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

}  // namespace
}  // namespace ZELMOUNIT017
