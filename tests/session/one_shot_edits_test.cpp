// A pattern's spacing changed in one call, without the steps of an operation, on a row of holes.

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class OneShotSpacingTest : public StructuresTest {
 protected:
  void SetUp() override {
    row = RectangularPattern::Create(session, {Hole(0)}, 3, 1, kPlateCell, 0,
                                     Line({}, Dir::XAxis()), nullptr);
    ASSERT_NE(row, nullptr);
    for (int i = 1; i < 3; ++i) ASSERT_TRUE(row->SetOccurrence({Hole(i)}, i, 0));
    for (int i = 0; i < 3; ++i) holes.push_back(HoleFace(i));
    row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
    row->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
  }

  // Whether the axes of the first `count` holes of the row stand `spacing` apart along it, and
  // still across the plate's first row of cells.
  bool HolesStandApart(double spacing, int count = 3) {
    std::vector<Vec> axes(count);
    for (int i = 0; i < count; ++i) {
      Dir direction;
      if (utils.GetGeometryData(holes[i], {.position = &axes[i], .direction = &direction}) !=
          EntityClass::kCylinder) {
        return false;
      }
      if (std::abs(axes[i].y - 0.5 * kPlateCell) > 1e-6) return false;
      if (i > 0 && std::abs(axes[i].x - axes[i - 1].x - spacing) > 1e-6) return false;
    }
    return true;
  }

  RectangularPattern* row = nullptr;
  std::vector<Tag> holes;
};

// The edit lets the pattern change its spacing for the one call, and leaves its behaviours as the
// application had set them.
TEST_F(OneShotSpacingTest, TheHolesMoveApartAndThePatternKeepsItsBehaviours) {
  const auto behaviour = row->GetStructureObjectBehaviour();
  const double volume = BodyVolume(plate);
  ASSERT_EQ(session->EditRectangularPatternXSpacing(row, 12), UpdateStatusUpdated);
  EXPECT_TRUE(HolesStandApart(12));
  EXPECT_TRUE(IsValidSolid(plate, volume));
  EXPECT_EQ(row->GetStructureObjectBehaviour(), behaviour);
  EXPECT_EQ(row->GetLoneSpacingBehaviour(), FacePatternSpacingBehaviourTypeChange);
  EXPECT_FALSE(session->IsOperationSet());
  EXPECT_FALSE(session->GetUpdateManager()->HasStepMark());
}

// Clearing the update manager for the edit would take a started operation's marks away: the edit
// is refused and the operation goes on.
TEST_F(OneShotSpacingTest, AStartedOperationRefusesTheEditAndKeepsItsMarks) {
  const Tag top = FaceAt(plate, {kPlateCell, kPlateCell, kPlateThickness});
  Select(top);
  const Vec onTop(kPlateCell, kPlateCell, kPlateThickness);
  ASSERT_EQ(session->OperationSetDragLinear(onTop, {0, 0, 1}, onTop), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);

  EXPECT_EQ(session->EditRectangularPatternXSpacing(row, 12), UpdateStatusNothingToApply);
  EXPECT_TRUE(HolesStandApart(kPlateCell));
  EXPECT_TRUE(session->OperationStarted());
  EXPECT_EQ(session->OperationStepDragLinear(onTop + Vec(0, 0, 1)), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationAbort(), ResultTypeOk);
  EXPECT_EQ(session->OperationClear(), ResultTypeOk);
}

// The faces that a spacing edit in waiting moves are its pattern's, added to what the set held.
// With no such edit and nothing to start from, no cache is made to look for what hangs on them.
TEST_F(OneShotSpacingTest, ASpacingEditInWaitingNamesTheHolesItMoves) {
  std::set<Tag> faces;
  const int cachesBefore = session->TestGetModelDataCacheResetCount();
  session->FindPatternSpacingEditFaces(faces);
  EXPECT_TRUE(faces.empty());
  EXPECT_EQ(session->TestGetModelDataCacheResetCount(), cachesBefore);

  const Tag top = FaceAt(plate, {kPlateCell, kPlateCell, kPlateThickness});
  faces = {top};
  ASSERT_EQ(session->OperationSetDragRectangularFacePatternXSpacing(row), ResultTypeOk);
  session->FindPatternSpacingEditFaces(faces);
  std::set<Tag> expected(holes.begin(), holes.end());
  expected.insert(top);
  EXPECT_EQ(faces, expected);
  EXPECT_EQ(session->OperationClear(), ResultTypeOk);
}

// The area that a hole of the plate leaves beyond a chord at `h` from its centre, and the area
// that two holes `d` apart share.
double HoleCap(double h) {
  constexpr double r = kPlateHoleRadius;
  return r * r * std::acos(h / r) - h * std::sqrt(r * r - h * h);
}
double HoleLens(double d) {
  constexpr double r = kPlateHoleRadius;
  return 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
}

// A history-free edit places the holes where the spacing says, wherever that is: a hole set past
// the plate's edge is gone, one set across it leaves a notch, holes set into one another cut one
// opening, and holes set on one another are one hole. The pattern's occurrences whose faces went
// are missing, and rolling back gives the plate and its pattern back. The one call and an operation
// stepped to the same spacing agree.
TEST_F(OneShotSpacingTest, HolesSetOffThePlateOrIntoOneAnotherLeaveTheSolidThatTheSpacingGives) {
  constexpr double kHole = std::numbers::pi * kPlateHoleRadius * kPlateHoleRadius;
  const struct {
    double spacing;
    std::size_t faces;
    std::set<int> lost;  // The occurrences whose holes went.
    double rowArea;      // What the row's holes take out of the top of the plate.
  } cases[] = {
      {19, 17, {2}, 2 * kHole},                  // The third hole lies past the edge.
      {18, 19, {}, 2 * kHole + HoleCap(1)},      // It notches the edge, and splits the side.
      {3, 19, {}, 3 * kHole - 2 * HoleLens(3)},  // The middle hole is cut in two.
      {0, 16, {1, 2}, kHole},                    // All three on one axis.
  };
  const std::pair<const char*, std::function<UpdateStatus(double)>> routes[] = {
      {"one call",
       [&](double spacing) { return session->EditRectangularPatternXSpacing(row, spacing); }},
      {"operation", [&](double spacing) {
         EXPECT_EQ(session->OperationSetDragRectangularFacePatternXSpacing(row), ResultTypeOk);
         EXPECT_TRUE(session->OperationConfigure(result)) << result;
         EXPECT_EQ(session->OperationStart(), ResultTypeOk);
         EXPECT_EQ(session->OperationStepDragRectangularFacePatternXSpacing(row, spacing),
                   ResultTypeOk);
         const UpdateStatus status = session->OperationUpdate(result);
         EXPECT_EQ(session->OperationEnd(), ResultTypeOk);
         EXPECT_EQ(session->OperationClear(), ResultTypeOk);
         return status;
       }}};
  const double before = BodyVolume(plate);
  const double withoutTheRow = before + 3 * kHole * kPlateThickness;
  for (const auto& [name, route] : routes) {
    for (const auto& [spacing, faces, lost, rowArea] : cases) {
      SCOPED_TRACE(std::string(name) + " to " + std::to_string(spacing));
      const Tag mark = session->CreateMark();
      EXPECT_EQ(route(spacing), UpdateStatusUpdated);
      EXPECT_TRUE(IsValidSolid(plate, withoutTheRow - rowArea * kPlateThickness));
      EXPECT_EQ(BodyFaces(plate).size(), faces);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(row->IsOccurrenceMissing(i), lost.contains(i)) << i;
      EXPECT_TRUE(HolesStandApart(spacing, lost.empty() ? 3 : *lost.begin()));

      session->RollToMark(mark);
      EXPECT_TRUE(IsValidSolid(plate, before));
      EXPECT_TRUE(HolesStandApart(kPlateCell));
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(row->IsOccurrenceMissing(i)) << i;
    }
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
