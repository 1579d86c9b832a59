// What entry points write to the result code themselves, seen from the table the API library calls
// through, where the caller's code on entry is visible.

#include <cstdlib>
#include <functional>

#include "foundation/assertion_dialog.h"
#include "support/engine/api_test.h"
#include "support/scratch.h"
#include "zelmo/dispatch.h"

namespace ZELMO {
namespace {

class EntryCodesTest : public ApiTest {
 protected:
  Handle Query() const { return Handle::For(api.GetTag(), EntryKind::Query); }
  static constexpr Handle kNoInteraction{};
};

TEST_F(EntryCodesTest, AHandleThatNamesNoInteractionIsAnsweredByTheEntryPointsCode) {
  Dispatch& table = GetDispatch();
  struct Row {
    const char* call;
    std::function<void(ResultType&)> run;
    ResultType code;
  };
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
  result = ResultTypeBadInput;
  table.OperationGetPatternOccurrenceTransform(Query(), 0, 0, result);
  EXPECT_EQ(result, ResultTypeBadInput);

  // The small-change report clears the code first, so a report given is not told as a failure.
  Ok(api.SetSmallChangeReportingFlag(true));
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  result = ResultTypeBadInput;
  SmallChangeReport report;
  table.OperationGetSmallChangeReport(Query(), SmallChangeData{}, report, result);
  EXPECT_EQ(result, ResultTypeOk);
}

// In a process of its own, since a file notes the variable once for the life of the process. A
// setting read through the shared option helpers is noted for the entry's file, not the helpers'.
using EntryAssertionDialogDeathTest = EntryCodesTest;

TEST_F(EntryAssertionDialogDeathTest, EachEntryFileNotesTheSuppressionVariableOnceAsACallEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ZELMOUNIT017::AssertionDialogNotes;
  const auto run = [] {
    Dispatch& table = GetDispatch();
    ResultType result = ResultTypeOk;
    ScratchVariable variable("ZELMO_SUPPRESS_ASSERT_DLG", "");
    bool holds = !AssertionDialogNotes::IsSuppressed("api/operation_entries.cpp").has_value();
    table.OperationGetType(kNoInteraction, result);
    holds = holds && AssertionDialogNotes::IsSuppressed("api/operation_entries.cpp") == true;
    variable.Set(nullptr);
    table.OperationGetType(kNoInteraction, result);
    holds = holds && AssertionDialogNotes::IsSuppressed("api/operation_entries.cpp") == true;
    table.FindGeometricChamfersOptionsGetOffsetChamferType(kNoInteraction, 0, result);
    holds = holds && AssertionDialogNotes::IsSuppressed("api/option_entries.cpp") == false &&
            !AssertionDialogNotes::IsSuppressed("api/option_access.h").has_value();
    std::exit(holds ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(EntryAssertionDialogDeathTest,
       EachValidatorFileNotesTheSuppressionVariableOnceAsACheckEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ZELMOUNIT017::AssertionDialogNotes;
  const auto run = [this] {
    const int reference = Ref(top);
    ScratchVariable variable("ZELMO_SUPPRESS_ASSERT_DLG", "");
    bool holds = !AssertionDialogNotes::IsSuppressed("validation/curve_validators.cpp").has_value();
    holds = holds && api.ValidateCircleData(CircleData()).code == ResultTypeOk;
    holds = holds && AssertionDialogNotes::IsSuppressed("validation/curve_validators.cpp") == true;
    variable.Set(nullptr);
    api.ValidateLineData(LineData());
    holds = holds && AssertionDialogNotes::IsSuppressed("validation/curve_validators.cpp") == true;
    holds = holds && api.ValidateObject(reference).code == ResultTypeOk;
    holds =
        holds && AssertionDialogNotes::IsSuppressed("validation/object_validators.cpp") == false;
    std::exit(holds ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ZELMO
