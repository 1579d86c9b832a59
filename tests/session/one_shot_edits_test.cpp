// A pattern's spacing changed in one call, without the steps of an operation, on a row of holes.

#include <cmath>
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

  // Whether the axes of the three holes of the row stand `spacing` apart along it, and still
  // across the plate's first row of cells.
  bool HolesStandApart(double spacing) {
    std::vector<Vec> axes(3);
    for (int i = 0; i < 3; ++i) {
      Dir direction;
      if (utils.GetGeometryData(holes[i], {.position = &axes[i], .direction = &direction}) !=
          EntityClass::kCylinder) {
        return false;
      }
    }
    return std::abs(axes[1].x - axes[0].x - spacing) < 1e-6 &&
           std::abs(axes[2].x - axes[1].x - spacing) < 1e-6 &&
           std::abs(axes[0].y - 0.5 * kPlateCell) < 1e-6 && std::abs(axes[2].y - axes[0].y) < 1e-6;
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

}  // namespace
}  // namespace ZELMOUNIT017
