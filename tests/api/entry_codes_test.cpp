// What entry points write to the result code themselves, seen from the table the API library calls
// through, where the caller's code on entry is visible.

#include <cstdlib>
#include <functional>

#include "finding/found_relationship_information.h"
#include "foundation/assertion_dialog.h"
#include "foundation/tag_manager.h"
#include "support/engine/api_test.h"
#include "support/scratch.h"
#include "zelmo/dispatch.h"

namespace ZELMO {
namespace {

// Calls entry points through the dispatch table, where the result code is a reference argument, so
// a test can choose the code on entry and see what is left. The tests separate calls that
// overwrite an earlier failure with Ok, calls that leave it and change nothing, and calls that
// write their own code for a handle naming no interaction. The fixture supplies the handles and a
// loop that runs a list of calls from the same starting failure. State is prepared and checked
// afterwards mostly through api. The last tests cover the bodies taken in by refused calls and the
// once-only notes of an environment variable.
class EntryCodesTest : public ApiTest {
 protected:
  // Query and Edit name the same interaction and differ only in entry kind. The rows below use
  // Query for reads and Edit for calls that set or change something.
  Handle Query() const { return Handle::For(api.GetTag(), EntryKind::Query); }
  Handle Edit() const { return Handle::For(api.GetTag(), EntryKind::Edit); }
  static constexpr Handle kNoInteraction{};

  // A call through the table, and the code it leaves.
  struct Row {
    const char* call;
    // The code is passed in by reference, so the loop that runs the row decides what the call sees
    // on entry and reads what it leaves.
    std::function<void(ResultType&)> run;
  };

  // Each call is given a failure on entry.
  static void ExpectEachLeaves(const std::vector<Row>& rows, ResultType expected) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.call);
      // Set afresh for each row. If it were shared, one row leaving Ok would let the next pass
      // without writing anything. When BadInput is also the expected code, the check means that
      // the call left it alone.
      ResultType result = ResultTypeBadInput;
      row.run(result);
      EXPECT_EQ(result, expected);
    }
  }
};

TEST_F(EntryCodesTest, AHandleThatNamesNoInteractionIsAnsweredByTheEntryPointsCode) {
  Dispatch& table = GetDispatch();
  // Hides the fixture's Row within this test and adds a code for each call, because the entry
  // points do not agree on one.
  struct Row {
    const char* call;
    std::function<void(ResultType&)> run;
    ResultType code;
  };
  // The first two calls answer Failure and the other four BadInput for the same empty handle, so
  // the code belongs to the entry point and not to the handle.
  const Row rows[] = {
      {"OperationGetType", [&](ResultType& r) { table.OperationGetType(kNoInteraction, r); },
       ResultTypeFailure},
      {"OperationStepDragBlendRadius",
       [&](ResultType& r) { table.OperationStepDragBlendRadius(kNoInteraction, 2.0, r); },
       ResultTypeFailure},
      {"OperationStepDragScaleValue",
       [&](ResultType& r) { table.OperationStepDragScaleValue(kNoInteraction, 1.5, r); },
       ResultTypeBadInput},
      {"OperationGetDragScaleValue",
       [&](ResultType& r) { table.OperationGetDragScaleValue(kNoInteraction, r); },
       ResultTypeBadInput},
      {"OperationSetDragScaleValue",
       [&](ResultType& r) { table.OperationSetDragScaleValue(kNoInteraction, {}, {}, r); },
       ResultTypeBadInput},
      {"OperationSetEditCorners",
       [&](ResultType& r) { table.OperationSetEditCorners(kNoInteraction, {}, r); },
       ResultTypeBadInput},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    // Starting from Ok means that the expected failure must have been written by the call itself.
    ResultType result = ResultTypeOk;
    row.run(result);
    EXPECT_EQ(result, row.code);
  }
}

TEST_F(EntryCodesTest, SomeCallsWorkOnlyOnACleanResult) {
  Dispatch& table = GetDispatch();
  // Without an update manager the occurrence enquiry answers 140, but not over an earlier failure.
  ResultType result = ResultTypeOk;
  table.OperationGetPatternOccurrenceTransform(Query(), 0, 0, result);
  EXPECT_EQ(result, ResultTypeNoOccurrenceTransform);
  // The arguments are the same as before; only the code on entry differs, and it comes back
  // unchanged instead of becoming ResultTypeNoOccurrenceTransform.
  result = ResultTypeBadInput;
  table.OperationGetPatternOccurrenceTransform(Query(), 0, 0, result);
  EXPECT_EQ(result, ResultTypeBadInput);

  // The small-change report clears the code first, so a report given is not told as a failure.
  Ok(api.SetSmallChangeReportingFlag(true));
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  // Asserted rather than expected, since the report asked for below is about this configured drag
  // of the top face.
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  // The failure is put in after the setup, so the Ok at the end can come only from the report
  // call.
  result = ResultTypeBadInput;
  SmallChangeReport report;
  table.OperationGetSmallChangeReport(Query(), SmallChangeData{}, report, result);
  EXPECT_EQ(result, ResultTypeOk);
}

// The settings whose entries answer 0 themselves, before the interaction holds any object (the
// profile solver is chosen before the first).
TEST_F(EntryCodesTest, SettingsThatAnswerOkClearTheCodeTheyAreGiven) {
  Dispatch& table = GetDispatch();
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  OperationDetachData detach;
  using R = ResultType&;
  // The rows run in order on one interaction, so what a setter stores stays in force for later
  // rows and for the checks after the list.
  ExpectEachLeaves(
      {
          {"GetBlendRadiusChangeBehaviourAutomaticRadiusRatio",
           [&](R r) { table.GetBlendRadiusChangeBehaviourAutomaticRadiusRatio(Query(), r); }},
          {"GetBlendRadiusChangeBehaviourAutomaticType",
           [&](R r) { table.GetBlendRadiusChangeBehaviourAutomaticType(Query(), r); }},
          {"GetConfigureAutoRelaxMode", [&](R r) { table.GetConfigureAutoRelaxMode(Query(), r); }},
          {"GetConfigureGeometryStretchMode",
           [&](R r) { table.GetConfigureGeometryStretchMode(Query(), GeometryTypeCylinder, r); }},
          {"GetFindSelfSymmetricBehaviour",
           [&](R r) { table.GetFindSelfSymmetricBehaviour(Query(), r); }},
          {"GetOperationDetachData",
           [&](R r) { table.GetOperationDetachData(Query(), detach, r); }},
          {"GetOperationDetachMode", [&](R r) { table.GetOperationDetachMode(Query(), r); }},
          {"GetProfileSolverType", [&](R r) { table.GetProfileSolverType(Query(), r); }},
          {"GetUpdateSteppingMode", [&](R r) { table.GetUpdateSteppingMode(Query(), r); }},
          {"GetUseBlendRadiusChangeBehaviourControl",
           [&](R r) { table.GetUseBlendRadiusChangeBehaviourControl(Query(), r); }},
          {"GetUsePositionContourFlangeBends",
           [&](R r) { table.GetUsePositionContourFlangeBends(Query(), r); }},
          {"SetProfileSolverType",
           [&](R r) { table.SetProfileSolverType(Edit(), ProfileSolverType3D, r); }},
          {"SetConfigureFindFullWidthFlangesMode",
           [&](R r) {
             table.SetConfigureFindFullWidthFlangesMode(Edit(), FindFullWidthFlangesNone, r);
           }},
          {"SetFindSelfSymmetricBehaviour",
           [&](R r) {
             table.SetFindSelfSymmetricBehaviour(Edit(), SelfSymmetricBehaviourTypeAutomatic, r);
           }},
          {"SetUpdateSteppingMode",
           [&](R r) { table.SetUpdateSteppingMode(Edit(), UpdateSteppingModeIncremental, r); }},
          {"SetUsePositionContourFlangeBends",
           [&](R r) { table.SetUsePositionContourFlangeBends(Edit(), true, r); }},
          {"SetBlendRadiusChangeBehaviourAutomaticRadiusRatio",
           [&](R r) { table.SetBlendRadiusChangeBehaviourAutomaticRadiusRatio(Edit(), 0.5, r); }},
          {"SetBlendRadiusChangeBehaviourAutomaticType",
           [&](R r) {
             table.SetBlendRadiusChangeBehaviourAutomaticType(
                 Edit(), BlendRadiusChangeBehaviourAutomaticTypeAlgorithm1, r);
           }},
          {"SetUseBlendRadiusChangeBehaviourControl",
           [&](R r) { table.SetUseBlendRadiusChangeBehaviourControl(Edit(), true, r); }},
          // These pass on the code of the interaction's own setter, 0 too.
          {"SetAdaptiveLiftMode", [&](R r) { table.SetAdaptiveLiftMode(Edit(), true, r); }},
          {"SetExactDragging", [&](R r) { table.SetExactDragging(Edit(), false, r); }},
          {"SetGrowFaceType", [&](R r) { table.SetGrowFaceType(Edit(), GrowFaceTypeMoving, r); }},
          {"SetIncludeMutuallyDependentBlends",
           [&](R r) { table.SetIncludeMutuallyDependentBlends(Edit(), true, r); }},
          {"SetModellingTolerance", [&](R r) { table.SetModellingTolerance(Edit(), 1e-5, r); }},
          {"SetStepFaceType", [&](R r) { table.SetStepFaceType(Edit(), StepFaceOnAllEdges, r); }},
          {"SetStepFaceTypeDragging",
           [&](R r) { table.SetStepFaceTypeDragging(Edit(), StepFaceOnAllEdges, r); }},
      },
      ResultTypeOk);
  // What the setters were given was stored.
  EXPECT_EQ(Ok(api.GetBlendRadiusChangeBehaviourAutomaticRadiusRatio()), 0.5);
  EXPECT_EQ(Ok(api.GetModellingTolerance()), 1e-5);
  EXPECT_EQ(Ok(api.GetGrowFaceType()), GrowFaceTypeMoving);
  // A refusal still writes its own code.
  Ok(api.AddSelectedReference(Ref(top)));
  // The drag puts an operation in progress. The tolerance setter, which answered Ok in the list
  // above, must now refuse.
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  ResultType result = ResultTypeOk;
  table.SetModellingTolerance(Edit(), 1e-6, result);
  EXPECT_EQ(result, ResultTypeOperationInProgress);
  // The refused 1e-6 must not have been stored, so the 1e-5 from the list is still there.
  EXPECT_EQ(Ok(api.GetModellingTolerance()), 1e-5);
}

TEST_F(EntryCodesTest, CallsThatAnswerOkClearTheCodeTheyAreGiven) {
  Dispatch& table = GetDispatch();
  const int reference = Ref(top);
  const int chamferOptions = Ok(api.CreateIdentifyChamfersOptions());
  // The lambda lets the line's data, here with a direction along x, be filled in and passed within
  // one expression.
  const int line = Ok(api.CreateLine([] {
    LineData data;
    data.SetDirection({1, 0, 0});
    return data;
  }()));
  // Created through the internal class, with the interaction looked up from its tag. Two rows
  // below need the tag of such an object.
  auto* information = ZELMOUNIT017::FoundRelationshipInformation::Create(
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag()));
  ASSERT_NE(information, nullptr);
  // The relationship type is coplaxis to suit the row that asks for coplaxis plane data; the other
  // members are given empty values.
  information->SetMemberDataBeforeCallback(nullptr, {}, 0, GeometricFindRelationshipTypeCoplaxis,
                                           {});
  // The rows share these outputs because only the codes matter here; what is written to them is
  // not checked.
  Array<int> tags;
  Array<int> more;
  Array<Array<int>> groups;
  Position point;
  Direction direction;
  using R = ResultType&;
  // The setup above gives the rows real tags to work on, since a call refused for a bad tag would
  // not answer Ok.
  ExpectEachLeaves(
      {
          {"GetInteractionPartitions",
           [&](R r) { table.GetInteractionPartitions(Query(), tags, r); }},
          {"GetZELMOPartition", [&](R r) { table.GetZELMOPartition(Query(), r); }},
          {"InteractionSetObjectAttributes",
           [&](R r) { table.InteractionSetObjectAttributes(Edit(), r); }},
          {"GeometryAttachToBody",
           [&](R r) { EXPECT_TRUE(table.GeometryAttachToBody(Edit(), line, block, r)); }},
          {"StandardiseStructures",
           [&](R r) { table.StandardiseStructures(Edit(), tags, more, r); }},
          {"StructureGetRigidObjectGroups",
           [&](R r) { table.StructureGetRigidObjectGroups(Query(), reference, groups, r); }},
          {"StructureGetImpliedRigidObjectGroups",
           [&](R r) { table.StructureGetImpliedRigidObjectGroups(Query(), reference, groups, r); }},
          {"FoundRelationshipInformationGetCoplaxisPlaneData",
           [&](R r) {
             table.FoundRelationshipInformationGetCoplaxisPlaneData(Query(), information->GetTag(),
                                                                    point, direction, r);
           }},
          {"FoundRelationshipInformationSetSymmetryInfoData",
           [&](R r) {
             table.FoundRelationshipInformationSetSymmetryInfoData(Edit(), information->GetTag(),
                                                                   {}, r);
           }},
          {"IdentifyChamfersOptionsGetIdentifyLabelledChamfers",
           [&](R r) {
             table.IdentifyChamfersOptionsGetIdentifyLabelledChamfers(Query(), chamferOptions, r);
           }},
          {"IdentifyChamfersOptionsSetIdentifyLabelledChamfers",
           [&](R r) {
             table.IdentifyChamfersOptionsSetIdentifyLabelledChamfers(Edit(), chamferOptions, false,
                                                                      r);
           }},
          {"IdentifyChamfersOptionsGetIdentifyUnlabelledChamfers",
           [&](R r) {
             table.IdentifyChamfersOptionsGetIdentifyUnlabelledChamfers(Query(), chamferOptions, r);
           }},
          {"IdentifyChamfersOptionsSetIdentifyUnlabelledChamfers",
           [&](R r) {
             table.IdentifyChamfersOptionsSetIdentifyUnlabelledChamfers(Edit(), chamferOptions,
                                                                        true, r);
           }},
          // Sets an operation, so it goes last.
          {"OperationSetEditCorners", [&](R r) { table.OperationSetEditCorners(Edit(), {}, r); }},
      },
      ResultTypeOk);
  // These three enquiries show that an Ok came with work done: the line now belongs to block, the
  // unlabelled chamfer flag holds the true it was given, and the last row has set its operation.
  EXPECT_EQ(Ok(api.GetBodyOfEntity(line)), block);
  EXPECT_TRUE(Ok(api.IdentifyChamfersOptionsGetIdentifyUnlabelledChamfers(chamferOptions)));
  EXPECT_EQ(Ok(api.OperationGetType()), OperationTypeEditCorners);
}

// These do nothing over a failure that the caller passes in, and leave it.
TEST_F(EntryCodesTest, CallsThatWorkOnlyOnACleanResultLeaveAFailureAndChangeNothing) {
  Dispatch& table = GetDispatch();
  const int missed = Ok(api.CreateOperationGetMissedRelationshipsOptions());
  GeometricFindData levels;
  Ok(api.OperationGetMissedRelationshipsOptionsGetFindLevels(missed, levels));
  // A copy with one level changed. The original stays as it was read, for comparison after the
  // call that must not store the change.
  GeometricFindData asked = levels;
  asked.SetFindLevel(GeometricFindRelationshipTypeSamePlane, GeometricFindGeometryTypePlane,
                     GeometricFindLevelAll);
  const int taper = Ok(api.CreateTaperOptions());
  Ok(api.TaperOptionsSetRechamferFaces(taper, {top}));
  // One face and two angles are stored, which are the counts of 1 and 2 that the getters are
  // expected to return below.
  Ok(api.TaperOptionsSetTaperAngles(taper, {0.1, 0.2}));
  const int pattern = Ok(api.CreateUserDefinedFacePattern({Ref(top)}));
  int leader = 0;
  const StructureObjectBehaviourType behaviour = Ok(api.StructureGetBehaviour(pattern, leader));
  // If the pattern were all rigid already, the last check could not tell a skipped change from one
  // that was made.
  ASSERT_NE(behaviour, StructureObjectBehaviourTypeAllRigid);
  // Each array starts with a marker element, so that clearing, replacing or appending would all
  // show.
  Array<int> faces{7};
  Array<double> angles{7.0};
  using R = ResultType&;
  // The expected code is the one each row starts with, so this shows only that the failure was
  // left. The checks after the list show that nothing else happened.
  ExpectEachLeaves(
      {
          {"OperationGetMissedRelationshipsOptionsSetFindLevels",
           [&](R r) {
             table.OperationGetMissedRelationshipsOptionsSetFindLevels(Edit(), missed, asked, r);
           }},
          {"TaperOptionsGetRechamferFaces",
           [&](R r) {
             // The count is still returned over a failure; only the filling of the array is
             // skipped. A caller therefore cannot take a count of 1 to mean that the array was
             // written.
             EXPECT_EQ(table.TaperOptionsGetRechamferFaces(Query(), taper, &faces, r), 1);
           }},
          {"TaperOptionsGetTaperAngles",
           [&](R r) {
             EXPECT_EQ(table.TaperOptionsGetTaperAngles(Query(), taper, &angles, r), 2);
           }},
          {"StructureSetBehaviour",
           [&](R r) {
             // Asks for the one behaviour that the pattern was shown not to have.
             table.StructureSetBehaviour(Edit(), pattern, 0, StructureObjectBehaviourTypeAllRigid,
                                         r);
           }},
      },
      ResultTypeBadInput);
  GeometricFindData after;
  Ok(api.OperationGetMissedRelationshipsOptionsGetFindLevels(missed, after));
  // Only the pair that asked had changed is compared, since the other levels were the same in
  // both.
  EXPECT_EQ(
      after.GetFindLevel(GeometricFindRelationshipTypeSamePlane, GeometricFindGeometryTypePlane),
      levels.GetFindLevel(GeometricFindRelationshipTypeSamePlane, GeometricFindGeometryTypePlane));
  // Whole arrays are compared, so {7} rules out both {top} and {7, top}; the angles are checked in
  // the same way.
  EXPECT_EQ(faces, (Array<int>{7}));
  EXPECT_EQ(angles, (Array<double>{7.0}));
  EXPECT_EQ(Ok(api.StructureGetBehaviour(pattern, leader)), behaviour);
}

// A call takes in the bodies of the kernel tags it is given before it checks anything of its own,
// so a refused call has them seen and under rollback too.
TEST_F(EntryCodesTest, ARefusedCallStillTakesInTheBodiesOfItsInputs) {
  // Turned off before the cases run, so the refusals below are those given with argument checking
  // disabled.
  api.SetCheckArguments(false);
  constexpr int kNone = 0;  // No options object, no feature.
  struct Case {
    const char* call;
    // Both tags are offered to each case, which uses whichever its call takes. Only the code comes
    // back, as the loop treats all cases alike.
    std::function<ResultType(int body, int face)> run;
  };
  // Each call is given a real face or body beside input for which it is refused, so there is a
  // body to take in although the call fails.
  const Case cases[] = {
      {"EditChamfers",
       [&](int, int face) {
         ChamferData chamfer;
         chamfer.SetChamferFace(face);
         return api.EditChamfers({{chamfer}}, kNone).code;
       }},
      {"MakeFeature",
       [&](int, int face) { return api.MakeFeature({face}, {1}, 1, 0, kNone).code; }},
      {"FeatureRemoveTopols",
       [&](int, int face) { return api.FeatureRemoveTopols(kNone, {face}, kNone).code; }},
      {"FeatureRestoreTopols",
       [&](int, int face) { return api.FeatureRestoreTopols(kNone, {face}, {1}, kNone).code; }},
      {"SetLaminarEdgeControls",
       [&](int, int face) {
         // The first record, which names nothing, is refused before the second is read.
         LaminarEdgeControlData nothing, faceForEdge;
         // The face is named only in this second record, as edge and as entity. Its body can be
         // seen only if the inputs are gathered from all the records before the first is refused.
         faceForEdge.SetEdge(face);
         faceForEdge.SetEntities({face});
         return api.SetLaminarEdgeControls({nothing, faceForEdge}).code;
       }},
      {"MakeFeatureOptionsSetUnders",
       [&](int, int face) { return api.MakeFeatureOptionsSetUnders(kNone, {face}, {1}, 0).code; }},
      {"FeatureRemoveTopolsOptionsSetBoundaryEdges",
       [&](int, int face) {
         return api.FeatureRemoveTopolsOptionsSetBoundaryEdges(kNone, {face}).code;
       }},
      {"TaperOptionsSetPartingData",
       [&](int body, int) { return api.TaperOptionsSetPartingData(kNone, body, {}).code; }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.call);
    // A new block for each case: with a shared one, the first call would have it seen and the
    // later cases would pass whatever their calls did. The point (0.5, 0.5, 1) picks the middle of
    // its top face.
    const int body = MakeBlock(1, 1, 1);
    // The refusal is checked first, because a call that succeeded would say nothing about what a
    // refused one takes in.
    EXPECT_NE(each.run(body, FaceAt(body, {0.5, 0.5, 1})), ResultTypeOk);
    EXPECT_TRUE(InterfaceManager::IsSeenBody(body));
  }
}

// In a process of its own, since a file notes the variable once for the life of the process. A
// setting read through the shared option helpers is noted for the entry's file, not the helpers'.
using EntryAssertionDialogDeathTest = EntryCodesTest;

TEST_F(EntryAssertionDialogDeathTest, EachEntryFileNotesTheSuppressionVariableOnceAsACallEnds) {
  // In this style the child process starts the test program again instead of only forking, so
  // notes made by earlier tests in the parent are not carried into it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ZELMOUNIT017::AssertionDialogNotes;
  // Runs in the child process, where a failed expectation would not reach the parent. Each check
  // is folded into holds, and the exit code carries the answer out.
  const auto run = [] {
    Dispatch& table = GetDispatch();
    ResultType result = ResultTypeOk;
    ScratchVariable variable("ZELMO_SUPPRESS_ASSERT_DLG", "");
    // The answer has three states: no value while the file has noted nothing, then true or false
    // as noted. Having no value here shows that the first call below is the one that makes the
    // note.
    bool holds = !AssertionDialogNotes::IsSuppressed("api/operation_entries.cpp").has_value();
    table.OperationGetType(kNoInteraction, result);
    holds = holds && AssertionDialogNotes::IsSuppressed("api/operation_entries.cpp") == true;
    variable.Set(nullptr);
    // The variable is gone by now, but the note must stay true. A file that read the variable at
    // each call would turn false here.
    table.OperationGetType(kNoInteraction, result);
    holds = holds && AssertionDialogNotes::IsSuppressed("api/operation_entries.cpp") == true;
    // This file's first call comes after the variable is removed, so it notes false. That differs
    // from the helper header, which must have no note at all.
    table.FindGeometricChamfersOptionsGetOffsetChamferType(kNoInteraction, 0, result);
    holds = holds && AssertionDialogNotes::IsSuppressed("api/option_entries.cpp") == false &&
            !AssertionDialogNotes::IsSuppressed("api/option_access.h").has_value();
    // Ends the child here, with 0 only if every check held, which is what the parent expects.
    std::exit(holds ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(EntryAssertionDialogDeathTest,
       EachValidatorFileNotesTheSuppressionVariableOnceAsACheckEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ZELMOUNIT017::AssertionDialogNotes;
  // Captures the fixture because, unlike the test above, it uses api and the top face.
  const auto run = [this] {
    // Made before this test sets the variable, so a note taken along the way cannot record its
    // suppression and upset the false expected of the object validators at the end.
    const int reference = Ref(top);
    ScratchVariable variable("ZELMO_SUPPRESS_ASSERT_DLG", "");
    bool holds = !AssertionDialogNotes::IsSuppressed("validation/curve_validators.cpp").has_value();
    // The first check from the curve file, made while the variable is set, so the file notes true.
    holds = holds && api.ValidateCircleData(CircleData()).code == ResultTypeOk;
    holds = holds && AssertionDialogNotes::IsSuppressed("validation/curve_validators.cpp") == true;
    variable.Set(nullptr);
    // Its answer is not looked at. What matters is that a second check from the same file ends
    // with the variable removed and leaves the note true.
    api.ValidateLineData(LineData());
    holds = holds && AssertionDialogNotes::IsSuppressed("validation/curve_validators.cpp") == true;
    // The first object check in this sequence made with the variable removed, so its file notes
    // false while the curve file keeps true: the notes are separate for each file.
    holds = holds && api.ValidateObject(reference).code == ResultTypeOk;
    holds =
        holds && AssertionDialogNotes::IsSuppressed("validation/object_validators.cpp") == false;
    std::exit(holds ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ZELMO
