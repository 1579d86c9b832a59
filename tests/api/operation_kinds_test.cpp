// The kinds of operation beyond the drags, as the application sets, steps and reads them.

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "corvane/geometry.h"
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

// A new relation joins a pending drag, unless it is an offset that takes its alignment from the
// model, which has no value to evaluate.
TEST_F(ApiTest, ANewRelationJoinsThePendingDragUnlessItsOffsetHasNoAlignmentOfItsOwn) {
  const int offset = Ok(api.CreateRelation(RelationTypeOffset, {Ref(top), Ref(bottom)}));
  Ok(api.RelationSetAlignment(offset, AlignmentTypeCurrent));
  Ok(api.AddSelectedReference(Ref(side)));
  Ok(api.OperationSetDragLinear({10, 3, 2}, {1, 0, 0}, {10, 3, 2}));
  EXPECT_EQ(api.OperationSetNewRelation(offset).code, ResultTypeBadInput);
  Array<int> objects;
  EXPECT_EQ(Ok(api.OperationGetObjects(&objects)), 0);

  Ok(api.RelationSetAlignment(offset, AlignmentTypeOpposed));
  Ok(api.OperationSetNewRelation(offset));
  EXPECT_EQ(Ok(api.OperationGetType()), OperationTypeDragLinear);
  EXPECT_EQ(Ok(api.OperationGetObjects(&objects)), 1);
  EXPECT_EQ(objects, (Array<int>{offset}));
}

// Each group of offset faces needs its group of base faces and its distance, and every face must be
// there; a refused offset is not set, so a sound one can be set after it.
TEST_F(ApiTest, ACreateOffsetNeedsABaseGroupAndADistanceForEachGroup) {
  const int gone = Ref(side);
  Ok(api.DestroyObject(gone));
  struct Case {
    const char* name;
    Array<Array<int>> offsetFaces;
    Array<Array<int>> baseFaces;
    Array<double> distances;
  };
  const Case cases[] = {
      {"no groups", {}, {}, {}},
      {"an empty base group and no distance", {{top}}, {{}}, {}},
      {"no distance", {{top}}, {{bottom}}, {}},
      {"no base group", {{top}}, {}, {1}},
      {"an empty offset group", {{}}, {{bottom}}, {1}},
      {"a face of nothing", {{987654}}, {{bottom}}, {1}},
      {"a destroyed object", {{top}}, {{gone}}, {1}},
  };
  for (const Case& bad : cases) {
    EXPECT_EQ(api.OperationSetCreateOffset(bad.offsetFaces, bad.baseFaces, bad.distances, 0).code,
              ResultTypeBadInput)
        << bad.name;
    EXPECT_EQ(api.OperationGetType().code, ResultTypeNoOperationSet) << bad.name;
  }
  Ok(api.OperationSetCreateOffset({{top}}, {{bottom}}, {1}, 0));
  EXPECT_EQ(Ok(api.OperationGetType()), OperationTypeCreateOffset);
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

// The block's top is dragged with configure finding at the levels given, and the search asks for
// parallel and perpendicular planes. From the top, it finds the bottom parallel to it, and the
// four sides perpendicular to both, a pair of opposite sides at a time; what configure found
// itself is not reported again.
TEST_F(ApiTest, MissedRelationshipsAreWhatTheSearchFindsBeyondConfigure) {
  using Missed = std::set<std::pair<GeometricFindRelationshipType, std::set<int>>>;
  const int x0 = FaceAt(block, {0, 3, 2});
  const int y0 = FaceAt(block, {5, 0, 2});
  const int y6 = FaceAt(block, {5, 6, 2});
  GeometricFindData defaults;
  Ok(api.GetGeometricFindData(defaults));
  const auto missedAfterConfigure = [&](std::vector<GeometricFindRelationshipType> configured) {
    Ok(api.OperationClear());
    GeometricFindData levels = defaults;
    for (const auto type : configured) {
      levels.SetFindLevel(type, GeometricFindGeometryTypePlane, GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
    EXPECT_TRUE(Ok(api.OperationConfigure()));
    const int options = Ok(api.CreateOperationGetMissedRelationshipsOptions());
    GeometricFindData wider;
    for (const auto type :
         {GeometricFindRelationshipTypeSameDirection, GeometricFindRelationshipTypePerpendicular}) {
      wider.SetFindLevel(type, GeometricFindGeometryTypePlane, GeometricFindLevelAll);
    }
    Ok(api.OperationGetMissedRelationshipsOptionsSetFindLevels(options, wider));
    Array<MissedRelationshipData> records;
    Ok(api.OperationGetMissedRelationships(options, records));
    Missed missed;
    for (const MissedRelationshipData& record : records) {
      std::set<int> members;
      for (const Array<int>& member : record.GetMembers()) {
        EXPECT_EQ(member[1], 0);  // No instance places the block.
        members.insert(member[0]);
      }
      EXPECT_TRUE(record.GetAuxiliaryReferences().IsEmpty());
      missed.emplace(record.GetType(), members);
    }
    return missed;
  };
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  Ok(api.AddSelectedReference(Ref(top)));

  const Missed perpendicular = {
      {GeometricFindRelationshipTypePerpendicular, {side, x0, top, bottom}},
      {GeometricFindRelationshipTypePerpendicular, {y0, y6, top, bottom}}};
  Missed all = perpendicular;
  all.emplace(GeometricFindRelationshipTypeSameDirection, std::set<int>{top, bottom});
  EXPECT_EQ(missedAfterConfigure({}), all);
  EXPECT_EQ(missedAfterConfigure({GeometricFindRelationshipTypeSameDirection}), perpendicular);
  EXPECT_EQ(missedAfterConfigure({GeometricFindRelationshipTypeSameDirection,
                                  GeometricFindRelationshipTypePerpendicular}),
            Missed{});
  // Finding perpendicular planes itself, configure relates the top, the bottom and one side of
  // each pair to one another, and goes on from them. The search adds the planes of one direction,
  // which configure did not look for, and the other side of each pair: square to the top and the
  // bottom, and to the other pair's other side.
  const Missed rest = missedAfterConfigure({GeometricFindRelationshipTypePerpendicular});
  for (const std::set<int>& parallel :
       {std::set<int>{top, bottom}, std::set<int>{x0, side}, std::set<int>{y0, y6}}) {
    EXPECT_TRUE(rest.contains({GeometricFindRelationshipTypeSameDirection, parallel}));
  }
  std::set<std::set<int>> square;
  for (const auto& [type, members] : rest) {
    if (type == GeometricFindRelationshipTypePerpendicular) square.insert(members);
  }
  EXPECT_EQ(rest.size(), 6u);
  ASSERT_EQ(square.size(), 3u);
  const std::set<int> others = *std::ranges::max_element(
      square, {}, [](const std::set<int>& members) { return members.size(); });
  ASSERT_EQ(others.size(), 2u);
  const int otherEnd = others.contains(x0) ? x0 : side;
  const int otherWall = others.contains(y0) ? y0 : y6;
  EXPECT_EQ(others, (std::set<int>{otherEnd, otherWall}));
  EXPECT_EQ(square, (std::set<std::set<int>>{{otherEnd}, {otherWall}, others}));
}

// Given the plane x = 5 as a symmetry plane, the search from the dragged side x = 10 finds the
// side x = 0 symmetric to it, and names the plane's reference with the pair.
TEST_F(ApiTest, AMissedSymmetryNamesItsPlane) {
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  SLB_PLANE_sf_s form;
  form.basis = {{5, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  SLB_tag middle = 0;
  MustSucceed(SLB_PLANE_create(form, &middle));
  const int plane = Ref(middle);
  Ok(api.AddSelectedReference(Ref(side)));
  Ok(api.OperationSetDragLinear({10, 3, 2}, {1, 0, 0}, {10, 3, 2}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));

  const int options = Ok(api.CreateOperationGetMissedRelationshipsOptions());
  GeometricFindData symmetric;
  symmetric.SetFindLevel(GeometricFindRelationshipTypeSymmetric, GeometricFindGeometryTypePlane,
                         GeometricFindLevelAll);
  Ok(api.OperationGetMissedRelationshipsOptionsSetFindLevels(options, symmetric));
  Ok(api.OperationGetMissedRelationshipsOptionsSetSymmetryPlanes(options, {plane}));
  Array<MissedRelationshipData> missed;
  Ok(api.OperationGetMissedRelationships(options, missed));
  ASSERT_EQ(missed.GetSize(), 1);
  EXPECT_EQ(missed[0].GetType(), GeometricFindRelationshipTypeSymmetric);
  std::set<int> members;
  for (const Array<int>& member : missed[0].GetMembers()) members.insert(member[0]);
  EXPECT_EQ(members, (std::set<int>{side, FaceAt(block, {0, 3, 2})}));
  EXPECT_EQ(missed[0].GetAuxiliaryReferences(), Array<int>{plane});
}

}  // namespace
}  // namespace ZELMO
