// Edits that change faces by offsets, tapers and replacements, through the API, on solids whose
// answers are known in closed form.

#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "corvane/geometry.h"
#include "corvane/sheet.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class FaceEditScenarioTest : public ScenarioTest {
 protected:
  // Once such an edit has ended, it cannot be configured again until it is cleared.
  void ExpectEndedUntilCleared() {
    const Result<bool> again = api.OperationConfigure();
    EXPECT_FALSE(again.value);
    EXPECT_EQ(again.code, ResultTypeOk);
    Ok(api.OperationClear());
  }
};

// The end x = 10 turns about its bottom edge; the sign of the angle is the toolkit's.
TEST_F(FaceEditScenarioTest, ATaperTurnsAnEndAboutItsBottomEdge) {
  const int bottomEdge = EdgeAt(block, {10, 3, 0});
  Ok(api.OperationSetTaper({side}, {{bottomEdge}}, {std::atan(0.25)}, {0, 0, 1}, 0));
  ExpectUpdated(Run([] {}));
  const double volume = BodyVolume(block);
  EXPECT_TRUE(std::abs(volume - 228) < 1e-6 || std::abs(volume - 252) < 1e-6) << volume;
  EXPECT_TRUE(IsValidSolid(block, volume));
  EXPECT_EQ(EdgeAt(block, {10, 3, 0}), bottomEdge);
  ExpectEndedUntilCleared();
}

// The wall x = 6 of a slot x 4..6 becomes an offset of the wall x = 4 at 3.
TEST_F(FaceEditScenarioTest, ACreatedOffsetWidensASlot) {
  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int near = FaceAt(slotted, {4, 3, 3});
  const int far = FaceAt(slotted, {6, 3, 3});
  Ok(api.OperationSetCreateOffset({{far}}, {{near}}, {3}, 0));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(slotted, 204));
  EXPECT_EQ(FaceAt(slotted, {7, 3, 3}), far);
  ExpectEndedUntilCleared();
}

TEST_F(FaceEditScenarioTest, OffsetsMoveTheTopAndAnEndOutwards) {
  EXPECT_EQ(api.OperationSetDragOffsetValues({top, top}, 0).code, 49);
  Ok(api.OperationSetDragOffsetValues({top, side}, 0));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragOffsetValues({0.5, 0.5})); }));
  EXPECT_TRUE(IsValidSolid(block, 10.5 * 6 * 4.5));
  EXPECT_EQ(FaceAt(block, {5, 3, 4.5}), top);
  EXPECT_EQ(FaceAt(block, {10.5, 3, 2}), side);
}

// The floor of a slot x 4..6, offset up by 2 to the tops, becomes one face with both and keeps its
// own tag. The application has referenced the tops, each with a relation to an end, but not the
// floor. Afterwards one top's reference names the floor, the other's is gone, and both relations
// hold the floor's reference with their end.
class MergedTopsTest : public FaceEditScenarioTest {
 protected:
  MergedTopsTest() {
    for (int i : {0, 1}) {
      relations[i] = Ok(api.CreateRelation(RelationTypePerpendicular, {tops[i], ends[i]}));
    }
  }

  // The top whose reference now names the floor.
  int ExpectEveryRelationWhole() {
    EXPECT_TRUE(IsValidSolid(slotted, 240));
    EXPECT_EQ(FaceAt(slotted, {5, 3, 4}), floor);
    const int kept = tops[api.ReferenceGetEntity(tops[0]).code == ResultTypeOk ? 0 : 1];
    EXPECT_EQ(Ok(api.ReferenceGetEntity(kept)), floor);
    for (int i : {0, 1}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(api.ReferenceGetEntity(tops[i]).code == ResultTypeOk, tops[i] == kept);
      EXPECT_THAT(Ok(api.RelationGetReferences(relations[i])).AsVector(),
                  testing::UnorderedElementsAre(kept, ends[i]));
    }
    return kept;
  }

  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int floor = FaceAt(slotted, {5, 3, 2});
  const int tops[2] = {Ref(FaceAt(slotted, {2, 3, 4})), Ref(FaceAt(slotted, {8, 3, 4}))};
  const int ends[2] = {Ref(FaceAt(slotted, {2, 0, 2})), Ref(FaceAt(slotted, {8, 6, 2}))};
  int relations[2] = {};
};

TEST_F(MergedTopsTest, AnOffsetFloorTakesTheTopsInWithTheirRelations) {
  EXPECT_EQ(Ok(api.OffsetFaces({floor}, {2}, Ok(api.CreateOffsetFacesOptions()))),
            UpdateStatusUpdated);
  const int kept = ExpectEveryRelationWhole();

  // What the application hears: the reference that went, the one that now names the floor, and
  // the relation that took that one over.
  Array<int> records;
  std::map<TrackingDataType, std::set<int>> told;
  for (int i = 0, count = Ok(api.TrackingGetZELMOData(&records)); i < count; ++i) {
    Array<int> tags;
    Ok(api.TrackingDataGetOldTags(records[i], &tags));
    told[Ok(api.TrackingDataGetType(records[i]))].insert(tags.begin(), tags.end());
  }
  const int other = kept == tops[0] ? 1 : 0;
  EXPECT_THAT(told[TrackingDataTypeDeleted], testing::ElementsAre(tops[other]));
  EXPECT_THAT(told[TrackingDataTypeModified],
              testing::UnorderedElementsAre(kept, relations[other]));
}

TEST_F(MergedTopsTest, ADraggedFloorTakesTheTopsInWithTheirRelations) {
  Ok(api.OperationSetDragOffsetValues({floor}, 0));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragOffsetValues({2})); }));
  ExpectEveryRelationWhole();
}

// Options that the application keeps name faces that an edit may take away. Offset up to the
// tops, the slot's floor takes both tops in: every options object forgets the top it named and
// keeps its other records in their order, and undoing the edit gives the top back.
TEST_F(FaceEditScenarioTest, OptionsForgetTheFacesThatAnOffsetTakesAway) {
  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int floor = FaceAt(slotted, {5, 3, 2});
  const std::vector<int> faces = {FaceAt(slotted, {0, 3, 2}), FaceAt(slotted, {2, 3, 4}),
                                  FaceAt(slotted, {10, 3, 2})};
  Array<OffsetDirectionData> records;
  for (const int face : faces) {
    OffsetDirectionData record;
    record.SetEntityTag(face);
    record.SetPosition({5, 3, 4});
    record.SetDirection({0, 0, 1});
    records.Add(record);
  }
  const int kept = Ok(api.CreateOffsetFacesOptions());
  Ok(api.OffsetFacesOptionsSetOffsetDirectionData(kept, records));
  const auto entities = [&] {
    Array<OffsetDirectionData> read;
    Ok(api.OffsetFacesOptionsGetOffsetDirectionData(kept, read));
    std::vector<int> tags;
    for (int i = 0; i < read.GetSize(); ++i) tags.push_back(read[i].GetEntityTag());
    return tags;
  };

  const int mark = Ok(api.CreateMark());
  EXPECT_EQ(Ok(api.OffsetFaces({floor}, {2}, Ok(api.CreateOffsetFacesOptions()))),
            UpdateStatusUpdated);
  ASSERT_TRUE(IsValidSolid(slotted, 240));
  EXPECT_EQ(entities(), (std::vector{faces[0], faces[2]}));
  Ok(api.RollToMark(mark));
  EXPECT_EQ(entities(), faces);
}

TEST_F(FaceEditScenarioTest, AnOffsetOfAHoleNarrowsIt) {
  const int holed = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  const int hole = FaceAt(holed, {4, 3, 2});
  Ok(api.OperationSetDragOffsetValues({hole}, 0));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragOffsetValues({0.25})); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 4 * pi * 0.75 * 0.75));
  EXPECT_EQ(FaceAt(holed, {3.75, 3, 2}), hole);
}

// The top is laid on the plane z = 4 + x / 5, given as a surface and as a sheet.
TEST_F(FaceEditScenarioTest, AReplaceLaysTheTopOnAnotherSurface) {
  const double slope = std::atan(0.2);
  SLB_tag plane = SLB_null_tag;
  MustSucceed(SLB_PLANE_create({.basis = {.location = {0, 0, 4},
                                          .axis = {-std::sin(slope), 0, std::cos(slope)},
                                          .ref_direction = {std::cos(slope), 0, std::sin(slope)}}},
                               &plane));
  Ok(api.OperationSetReplace({top}, {plane}, {1}, 0));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(FaceAt(block, {5, 3, 5}), top);
  ExpectEndedUntilCleared();
}

TEST_F(FaceEditScenarioTest, AReplaceByASheetTakesItsFace) {
  const int tool = MakeBlock(20, 8, 1, {-5, -1, 3});
  TurnBody(tool, {0, 0, 4}, {0, 1, 0}, -std::atan(0.2));
  const SLB_tag face = FaceAt(tool, {5, 3, 5});
  SLB_tag sheet = SLB_null_tag;
  MustSucceed(SLB_FACE_make_sheet_body({&face, 1}, &sheet));
  Ok(api.OperationSetReplace({top}, {sheet}, {1}, 0));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(block, 300));
  ExpectEndedUntilCleared();
}

// A 1 x 1 chamfer between the top and the end x = 10, made 2 x 2.
TEST_F(FaceEditScenarioTest, AnEditedChamferTakesItsNewSize) {
  const int chamfered = MakeChamferedBlock(10, 6, 4, 1);
  const int chamfer = FaceAt(chamfered, {9.5, 3, 3.5});
  const int flat = FaceAt(chamfered, {4, 3, 4});
  const int end = FaceAt(chamfered, {10, 3, 1});
  ChamferData edit;
  edit.SetChamferFace(chamfer);
  edit.SetUnders({{flat}, {end}});
  edit.SetOrientations({ChamferOrientationTypeBehind, ChamferOrientationTypeBehind});
  edit.SetParams({2, 2});
  Ok(api.OperationSetEditChamfers({{edit}}, 0));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(chamfered, 228));
  EXPECT_EQ(FaceAt(chamfered, {9, 3, 3}), chamfer);
}

TEST_F(FaceEditScenarioTest, AChamferEditOfAFaceThatIsNoChamferFails) {
  ChamferData edit;
  edit.SetChamferFace(top);
  edit.SetUnders({{side}, {FaceAt(block, {0, 3, 2})}});
  edit.SetOrientations({ChamferOrientationTypeBehind, ChamferOrientationTypeBehind});
  edit.SetParams({2, 2});
  Ok(api.OperationSetEditChamfers({{edit}}, 0));
  const Result<UpdateStatus> update = Run([] {});
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeFailure);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

// Entity changes that move nothing leave the block as it is, and are set before any configure.
TEST_F(FaceEditScenarioTest, EntityChangesThatMoveNothingLeaveTheBlock) {
  Ok(api.OperationSetEntityChanges({top}, {EntityChange()}));
  Run([] {});
  EXPECT_TRUE(IsValidSolid(block, 240));
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
  Ok(api.OperationClear());
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  Ok(api.OperationConfigure());
  EXPECT_EQ(api.OperationSetEntityChanges({top}, {EntityChange()}).code,
            ResultTypeConfigureAlreadyAttempted);
}

TEST_F(FaceEditScenarioTest, OffsetsMoveTheFacesOfATurnedBlockOutwards) {
  TurnSkew(block);
  Ok(api.OperationSetDragOffsetValues({top, side}, 0));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragOffsetValues({0.5, 0.5})); }));
  EXPECT_TRUE(IsValidSolid(block, 10.5 * 6 * 4.5));
  EXPECT_EQ(FaceAt(block, Skewed({5, 3, 4.5})), top);
  EXPECT_EQ(FaceAt(block, Skewed({10.5, 3, 2})), side);
}

// A face of a solid is neither a surface nor a sheet: the replace cannot be made, and says so.
TEST_F(FaceEditScenarioTest, AReplaceByAFaceOfASolidFailsAndLeavesTheBlock) {
  const int tool = MakeBlock(20, 8, 1, {-5, -1, 3});
  TurnBody(tool, {0, 0, 4}, {0, 1, 0}, -std::atan(0.2));
  Ok(api.OperationSetReplace({top}, {FaceAt(tool, {5, 3, 5})}, {1}, 0));
  const Result<UpdateStatus> update = Run([] {});
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_TRUE(IsValidSolid(block, 240));
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
}

}  // namespace
}  // namespace ZELMO
