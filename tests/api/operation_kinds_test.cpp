// The kinds of operation beyond the drags, as the application sets, steps and reads them.

#include <functional>

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

TEST_F(ApiTest, EachKindIsRefusedWhileAnotherIsSet) {
  const int reference = Ref(top);
  struct Row {
    const char* name;
    std::function<ResultType()> set;
  };
  const std::vector<Row> rows = {
      {"offset values", [&] { return api.OperationSetDragOffsetValues({top}, 0).code; }},
      {"create offset",
       [&] { return api.OperationSetCreateOffset({{top}}, {{bottom}}, {1}, 0).code; }},
      {"replace", [&] { return api.OperationSetReplace({top}, {side}, {1}, 0).code; }},
      {"taper",
       [&] {
         return api.OperationSetTaper({side}, {{}}, {0.1}, {0, 0, 1}, 0).code;
       }},
      {"neutral factor",
       [&] { return api.OperationSetChangeConnectorNeutralFactor({top}, {0.5}).code; }},
      {"sheet thickness",
       [&] { return api.OperationSetChangeSheetMetalThicknessValues({block}, {2}).code; }},
      {"edit chamfers", [&] { return api.OperationSetEditChamfers({}, 0).code; }},
      {"edit corners", [&] { return api.OperationSetEditCorners({}).code; }},
  };
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  for (const Row& row : rows) EXPECT_EQ(row.set(), ResultTypeOperationAlreadySet) << row.name;
  EXPECT_EQ(Ok(api.OperationGetType()), OperationTypeDragLinear);

  // Objects are looked for before the operation is.
  EXPECT_EQ(api.OperationSetDragCircularFacePatternSpacing(reference).code, ResultTypeFailure);
  EXPECT_EQ(api.OperationSetDragRectangularFacePatternXSpacing(0).code, ResultTypeFailure);
  EXPECT_EQ(api.OperationSetEditCircularFacePattern(reference, {}).code, ResultTypeBadInput);
  EXPECT_EQ(api.OperationSetEditCorners({reference}).code, ResultTypeBadInput);
  EXPECT_EQ(api.OperationSetEditChamfers({}, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.OperationStepDragRectangularFacePatternYSpacing(reference, 2.0).code,
            ResultTypeFailure);
}

TEST_F(ApiTest, WithoutAnOperationThereIsNothingToReport) {
  EXPECT_EQ(api.OperationGetDragValue(0).code, ResultTypeNoOperationSet);
  EXPECT_EQ(api.OperationGetObjects(nullptr).code, ResultTypeNoOperationSet);
  Direction first;
  Direction second;
  EXPECT_EQ(api.OperationGetDragAxes(first, second).code, ResultTypeNoOperationSet);
  Array<int> one{1};
  Array<int> two{2};
  EXPECT_EQ(api.OperationGetSnapData(one, two).code, ResultTypeNoOperationSet);
  EXPECT_TRUE(one.IsEmpty());
  EXPECT_EQ(api.OperationSnapUpdate({}, nullptr).code, ResultTypeModelNotUpdated);
  // Snap groups are named by relations.
  EXPECT_EQ(api.OperationSnapUpdate({{Ref(top)}}, nullptr).code, ResultTypeNotSupported);
  EXPECT_EQ(api.OperationGetPatternOccurrenceTransform(Ref(side), 0).code,
            ResultTypeNoOccurrenceTransform);
  SmallChangeReport report;
  EXPECT_EQ(api.OperationGetSmallChangeReport({}, report).code, ResultTypeFailure);
  Ok(api.SetSmallChangeReportingFlag(true));
  EXPECT_EQ(api.OperationGetSmallChangeReport({}, report).code, ResultTypeOperationNotConfigured);
  const Result<bool> preview = api.OperationPreviewConfigure({});
  EXPECT_FALSE(preview.value);
  EXPECT_EQ(preview.code, ResultTypeNotSupported);
}

TEST_F(ApiTest, ALinearDragHasNoPlaneAxes) {
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  Direction first{7, 7, 7};
  Direction second;
  EXPECT_EQ(api.OperationGetDragAxes(first, second).code, ResultTypeFailure);
  EXPECT_EQ(first, (Direction{7, 7, 7}));
  EXPECT_EQ(Ok(api.OperationGetOptions(0)), 0);
}

TEST_F(ApiTest, MissedRelationshipsAreSoughtOnlyByTheClassBasedFinder) {
  Array<MissedRelationshipData> missed{MissedRelationshipData()};
  // The relation-based finder has no missed relationships to offer.
  EXPECT_EQ(api.OperationGetMissedRelationships(0, missed).code, ResultTypeNotSupported);
  Array<GeometricRelationshipData> original;
  EXPECT_EQ(api.OperationGetOriginalFoundRelationships(original).code, ResultTypeNotSupported);
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  EXPECT_EQ(api.OperationGetMissedRelationships(Ref(top), missed).code, ResultTypeBadInput);
  EXPECT_TRUE(missed.IsEmpty());
  EXPECT_EQ(api.OperationGetOriginalFoundRelationships(original).code, ResultTypeNoOperationSet);

  const int notOptions = Ref(side);
  EXPECT_EQ(api.OperationGetMissedRelationshipsOptionsGetCoplaxisPlanes(notOptions, nullptr).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.OperationGetMissedRelationshipsOptionsSetSymmetryPlanes(notOptions, {}).code,
            ResultTypeFailure);
  GeometricFindData levels;
  EXPECT_EQ(api.OperationGetMissedRelationshipsOptionsGetFindLevels(notOptions, levels).code,
            ResultTypeFailure);
}

}  // namespace
}  // namespace ZELMO
