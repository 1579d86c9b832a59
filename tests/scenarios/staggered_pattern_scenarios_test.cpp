// A grid of holes whose odd columns stand half a row up, which an application can only bring in
// from a snapshot: a new row spacing moves every hole by whole and half steps of it.

#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"

namespace ZELMO {
namespace {

constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr double kXSpacing = 8;
constexpr double kYSpacing = 10;
constexpr double kRadius = 1;
constexpr double kPlateVolume = 40 * 30 * 4;

// Column x and row y of the grid: odd columns half a row spacing up.
SLB_vector_s Cell(int x, int y, double ySpacing) {
  return {8 + kXSpacing * x, 8 + ySpacing * y + (x % 2) * ySpacing / 2, 0};
}

class StaggeredPatternTest : public ScenarioTest {
 protected:
  // The plate with its grid, its pattern made through the API and saved, and a session loaded
  // from the snapshot with the stagger written in.
  Interface& LoadHalfOffsetGrid() {
    std::vector<Inset> insets;
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        insets.push_back(RoundInset(Cell(x, y, kYSpacing).x, Cell(x, y, kYSpacing).y, kRadius));
      }
    }
    const SLB_tag plate = MakeBlockWith(40, 30, 4, insets);
    Array<Array<int>> occurrences;
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        const SLB_vector_s at = Cell(x, y, kYSpacing);
        occurrences.Add({Ref(FaceAt(plate, {at.x + kRadius, at.y, 2}))});
      }
    }
    SLB_tag alongX = 0;
    SLB_tag alongY = 0;
    MustSucceed(SLB_EDGE_ask_curve(EdgeAt(plate, {20, 0, 0}), &alongX));
    MustSucceed(SLB_EDGE_ask_curve(EdgeAt(plate, {0, 15, 0}), &alongY));
    Ok(api.CreateRectangularFacePattern(occurrences, kColumns, kRows, kXSpacing, kYSpacing,
                                        Ref(alongX), Ref(alongY)));
    SnapshotRepresentation snapshot;
    EXPECT_TRUE(Ok(api.GetSnapshot(snapshot)));
    std::string text = snapshot.GetCharRep();
    const std::string none = R"(yStaggerType="StaggerTypeNone")";
    const auto at = text.find(none);
    if (at == std::string::npos) throw std::runtime_error("no stagger in the snapshot");
    text.replace(at, none.size(), R"(yStaggerType="StaggerTypeHalfOffset")");
    snapshot.SetCharRep(text);
    return *Ok(CreateInteractionFromSnapshot(snapshot));
  }

  // The axis of each hole of the session's grid, in occurrence order.
  static std::vector<SLB_vector_s> HoleAxes(Interface& session, int grid) {
    std::vector<SLB_vector_s> axes;
    for (int i = 0; i < kColumns * kRows; ++i) {
      const int face = Ok(session.ReferenceGetEntity(Ok(session.PatternGetOccurrence(grid, i))[0]));
      SLB_tag surface = 0;
      SLB_CYL_sf_s form;
      MustSucceed(SLB_FACE_ask_surf(face, &surface));
      MustSucceed(SLB_CYL_ask(surface, &form));
      EXPECT_NEAR(form.radius, kRadius, 1e-9) << i;
      axes.push_back(form.basis.location);
    }
    return axes;
  }

  // Every hole stands from hole 0 as a grid of the given spacings puts it.
  static void ExpectGrid(Interface& session, int grid, double xSpacing, double ySpacing) {
    const std::vector<SLB_vector_s> axes = HoleAxes(session, grid);
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        const int i = x + kColumns * y;
        EXPECT_NEAR(axes[i].x - axes[0].x, xSpacing * x, 1e-6) << i;
        EXPECT_NEAR(axes[i].y - axes[0].y, ySpacing * y + (x % 2) * ySpacing / 2, 1e-6) << i;
      }
    }
  }

  static SLB_tag BodyOf(Interface& session, int grid) {
    SLB_tag body = 0;
    MustSucceed(SLB_FACE_ask_body(
        Ok(session.ReferenceGetEntity(Ok(session.PatternGetOccurrence(grid, 0))[0])), &body));
    return body;
  }
};

// The row spacing goes from 10 to 12: the rows are 12 apart, the odd columns 6 up from the even
// ones, the columns still 8 apart, and the pattern keeps the new spacing. Wherever the solver
// leaves hole 0, the others stand so from it.
TEST_F(StaggeredPatternTest, ANewRowSpacingKeepsTheOddColumnsHalfAStepUp) {
  Interface& copy = LoadHalfOffsetGrid();
  const int grid = Ok(copy.GetRectangularPattern(0));
  const SLB_tag body = BodyOf(copy, grid);
  const double volume = kPlateVolume - kColumns * kRows * std::numbers::pi * kRadius * kRadius * 4;
  ASSERT_TRUE(IsValidSolid(body, volume));

  Ok(copy.SetPatternBehaviourType(PatternBehaviourTypeAutomatic));
  Ok(copy.OperationSetDragRectangularFacePatternYSpacing(grid));
  ASSERT_TRUE(Ok(copy.OperationConfigure()));
  Ok(copy.OperationStart());
  Ok(copy.OperationStepDragRectangularFacePatternYSpacing(grid, 12));
  ExpectUpdated(copy.OperationUpdate());
  Ok(copy.OperationEnd());

  EXPECT_TRUE(IsValidSolid(body, volume)) << "every hole is still in the plate";
  const std::vector<SLB_vector_s> axes = HoleAxes(copy, grid);
  const SLB_vector_s start = Cell(0, 0, 12);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const int i = x + kColumns * y;
      const SLB_vector_s expected = Cell(x, y, 12);
      EXPECT_NEAR(axes[i].x - axes[0].x, expected.x - start.x, 1e-6) << i;
      EXPECT_NEAR(axes[i].y - axes[0].y, expected.y - start.y, 1e-6) << i;
    }
  }
  SnapshotRepresentation after;
  ASSERT_TRUE(Ok(copy.GetSnapshot(after)));
  EXPECT_NE(after.GetCharRep().find(R"(ySpacing="12")"), std::string::npos);
  Ok(copy.Destroy());
}

// Each way to give the grid new spacings, under each algorithm: the column spacing dragged, the
// row spacing set through an edit of the pattern, both at once, and a row spacing drag; the holes
// take the new grid, the pattern keeps its spacings, a snapshot of the result loads with both and
// the same holes, and undo gives the first grid back.
TEST_F(StaggeredPatternTest, EveryWayOfSettingTheSpacingsKeepsTheStagger) {
  enum class Way { kDragX, kDragY, kEditY, kEditXY };
  struct Case {
    Way way;
    double x;
    double y;
  };
  const double volume = kPlateVolume - kColumns * kRows * std::numbers::pi * kRadius * kRadius * 4;
  for (ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
    for (const Case& c : {Case{Way::kDragX, 9, kYSpacing}, Case{Way::kDragY, kXSpacing, 12},
                          Case{Way::kEditY, kXSpacing, 12}, Case{Way::kEditXY, 9, 12}}) {
      SCOPED_TRACE(testing::Message() << algorithm << " way " << static_cast<int>(c.way));
      Interface& copy = LoadHalfOffsetGrid();
      const int grid = Ok(copy.GetRectangularPattern(0));
      const SLB_tag body = BodyOf(copy, grid);
      Ok(copy.SetConfigureAlgorithm(algorithm));
      Ok(copy.SetPatternBehaviourType(PatternBehaviourTypeAutomatic));
      const int mark = Ok(copy.CreateMark());
      switch (c.way) {
        case Way::kDragX:
          Ok(copy.OperationSetDragRectangularFacePatternXSpacing(grid));
          break;
        case Way::kDragY:
          Ok(copy.OperationSetDragRectangularFacePatternYSpacing(grid));
          break;
        case Way::kEditY:
        case Way::kEditXY: {
          EditRectangularFacePatternData edit;
          if (c.way == Way::kEditXY) edit.SetNewXDirectionSpacing(c.x);
          edit.SetNewYDirectionSpacing(c.y);
          Ok(copy.OperationSetEditRectangularFacePattern(grid, edit));
          break;
        }
      }
      ASSERT_TRUE(Ok(copy.OperationConfigure()));
      Ok(copy.OperationStart());
      if (c.way == Way::kDragX) {
        Ok(copy.OperationStepDragRectangularFacePatternXSpacing(grid, c.x));
      } else if (c.way == Way::kDragY) {
        Ok(copy.OperationStepDragRectangularFacePatternYSpacing(grid, c.y));
      }
      ExpectUpdated(copy.OperationUpdate());
      Ok(copy.OperationEnd());

      EXPECT_TRUE(IsValidSolid(body, volume));
      ExpectGrid(copy, grid, c.x, c.y);
      SnapshotRepresentation after;
      ASSERT_TRUE(Ok(copy.GetSnapshot(after)));
      Interface& loaded = *Ok(CreateInteractionFromSnapshot(after));
      const int again = Ok(loaded.GetRectangularPattern(0));
      EXPECT_TRUE(IsValidSolid(BodyOf(loaded, again), volume));
      ExpectGrid(loaded, again, c.x, c.y);
      SnapshotRepresentation reloaded;
      ASSERT_TRUE(Ok(loaded.GetSnapshot(reloaded)));
      EXPECT_NE(reloaded.GetCharRep().find(R"(yStaggerType="StaggerTypeHalfOffset")"),
                std::string::npos);
      Ok(loaded.Destroy());

      Ok(copy.OperationClear());
      Ok(copy.RollToMark(mark));
      EXPECT_TRUE(IsValidSolid(body, volume));
      ExpectGrid(copy, grid, kXSpacing, kYSpacing);
      Ok(copy.Destroy());
    }
  }
}

}  // namespace
}  // namespace ZELMO
