// The checks of input, as an application runs them before a call.

#include <numbers>

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

constexpr double kPi = std::numbers::pi;

class ValidatorTest : public ApiTest {
 protected:
  // Runs a check that writes only failures, starting from the code given.
  template <typename Check, typename... A>
  ResultType RunFrom(ResultType start, Check check, A&&... arguments) {
    ResultType code = start;
    (GetDispatch().checks.*check)(api, std::forward<A>(arguments)..., code);
    return code;
  }

  const int edge = EdgeAt(block, {5, 0, 4});
};

TEST_F(ValidatorTest, AnInterfaceWithoutItsInteractionFailsEveryCheck) {
  const int reference = Ref(top);
  EXPECT_EQ(api.ValidateObject(reference).code, ResultTypeOk);
  Ok(api.Destroy());
  EXPECT_EQ(api.ValidateObject(reference).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidatePresentInteraction().code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateCircleData(CircleData()).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEntityInteractionUsage(top).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, ChecksThatWriteOnlyFailuresLeaveTheCodeTheyAreGiven) {
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateSolverEntity, top),
            ResultTypeFailure);
  EXPECT_EQ(RunFrom(ResultTypeOk, &Dispatch::Checks::ValidateSolverEntity, 0), ResultTypeBadInput);
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateOperationFlags, 0),
            ResultTypeFailure);
  // These two skip their tests once a failure stands.
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateDeleteFaces, Array<int>{edge}, 1),
            ResultTypeFailure);
  EXPECT_EQ(RunFrom(ResultTypeOk, &Dispatch::Checks::ValidateDeleteFaces, Array<int>{top, edge}, 0),
            ResultTypeBadInput);
}

TEST_F(ValidatorTest, CurveRecordsAreCheckedForRadiiAndAxes) {
  const auto circle = [](double radius, Direction axis, Direction xAxis) {
    CircleData data;
    data.SetRadius(radius);
    data.SetAxis(axis);
    data.SetXAxis(xAxis);
    return data;
  };
  const auto ellipse = [](double major, double minor, Direction axis, Direction xAxis) {
    EllipseData data;
    data.SetMajorRadius(major);
    data.SetMinorRadius(minor);
    data.SetAxis(axis);
    data.SetXAxis(xAxis);
    return data;
  };
  struct Case {
    ResultType circle;
    ResultType ellipse;
    double radius;
    Direction axis;
    Direction xAxis;
  };
  const Case cases[] = {
      {ResultTypeOk, ResultTypeValueOutOfRange, 0.0, {0, 0, 1}, {1, 0, 0}},
      {ResultTypeOk, ResultTypeOk, 2.0, {0, 0, 2}, {3, 0, 0}},  // Not unit: both are normalised.
      {ResultTypeValueOutOfRange, ResultTypeValueOutOfRange, -1e-7, {0, 0, 1}, {1, 0, 0}},
      {ResultTypeBadAxes, ResultTypeBadAxes, 1.0, {0, 0, 0}, {1, 0, 0}},
      {ResultTypeBadAxes, ResultTypeBadAxes, 1.0, {0, 0, 1}, {1, 0, 0.01}},
      // A radius failure comes before the axes.
      {ResultTypeBadAxes, ResultTypeValueOutOfRange, 1e-9, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.radius);
    EXPECT_EQ(api.ValidateCircleData(circle(each.radius, each.axis, each.xAxis)).code, each.circle);
    EXPECT_EQ(api.ValidateEllipseData(ellipse(each.radius, 1.0, each.axis, each.xAxis)).code,
              each.ellipse);
  }

  ConicData conic;
  for (const auto& [rho, code] : {std::pair{0.5, ResultTypeOk},
                                  {1e-12, ResultTypeValueOutOfRange},
                                  {1.0, ResultTypeValueOutOfRange}}) {
    conic.SetRho(rho);
    EXPECT_EQ(api.ValidateConicData(conic).code, code) << rho;
  }
  EXPECT_EQ(api.ValidateConicRhos({}).code, ResultTypeValueOutOfRange);
  EXPECT_EQ(api.ValidateConicRhos({0.3, 0.7}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateConicSetEdges({edge}).code, ResultTypeBadInput);

  LineData line;
  line.SetDirection({1e-300, 0, 0});
  EXPECT_EQ(api.ValidateLineData(line).code, ResultTypeOk);
  line.SetDirection({0, 0, 0});
  EXPECT_EQ(api.ValidateLineData(line).code, ResultTypeZeroDirection);
  PlaneData plane;
  plane.SetNormal({0, 0, 0});
  EXPECT_EQ(api.ValidatePlaneData(plane).code, ResultTypeZeroDirection);

  const Position origin;
  const Vector up = {0, 0, 1};
  const Vector across = {1, 0, 0};
  const Vector skew = {1, 0, 0.01};
  EXPECT_EQ(api.ValidateProfilePlane(&origin, &up, &across).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateProfilePlane(&origin, &up, &skew).code, ResultTypeBadProfilePlane);
  EXPECT_EQ(api.ValidateProfilePlane(nullptr, &up, &across).code, ResultTypeBadProfilePlane);
}

TEST_F(ValidatorTest, SplinesAreCheckedForDegreeCountsKnotsAndWeights) {
  const auto spline = [](int degree, int points, Array<double> knots, Array<double> weights) {
    SplineCurveData data;
    data.SetDegree(degree);
    Array<Position> controlPoints;
    for (int i = 0; i < points; ++i) controlPoints.Add({double(i), double(i * i), 0});
    data.SetControlPoints(controlPoints);
    data.SetKnotVector(std::move(knots));
    data.SetWeights(std::move(weights));
    return data;
  };
  const Array<double> cubicKnots = {0, 0, 0, 0, 1, 1, 1, 1};
  struct Case {
    const char* what;
    SplineCurveData data;
    ResultType code;
  };
  const Case cases[] = {
      {"a cubic Bezier", spline(3, 4, cubicKnots, {}), ResultTypeOk},
      {"degree 0", spline(0, 4, cubicKnots, {}), ResultTypeBadSplineDegree},
      {"no points", spline(1, 0, {0, 1}, {}), ResultTypeBadSplineControlPoints},
      {"seven knots", spline(3, 4, {0, 0, 0, 0, 1, 1, 1}, {}), ResultTypeBadSplineKnots},
      {"knots that go back", spline(1, 2, {0, 1, 0.5, 1}, {}), ResultTypeBadSplineKnots},
      {"equal knots", spline(1, 2, {0, 0, 1, 1}, {}), ResultTypeOk},
      {"a weight of 1e-11", spline(1, 2, {0, 0, 1, 1}, {1e-11, 1}), ResultTypeOk},
      {"a weight of 0", spline(1, 2, {0, 0, 1, 1}, {0, 1}), ResultTypeBadSplineWeights},
      {"one weight short", spline(1, 2, {0, 0, 1, 1}, {1}), ResultTypeBadSplineWeights},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(api.ValidateSplineCurveData(each.data).code, each.code) << each.what;
  }

  // Interpolation points out of the order of their parameters cannot be set up.
  SplineCurveData fitted = spline(3, 4, cubicKnots, {});
  fitted.SetInterpolationPointData({{{0, 0, 0}, 0.5, {}}, {{1, 1, 0}, 0.2, {}}});
  EXPECT_EQ(api.ValidateSplineCurveData(fitted).code, ResultTypeBadSplineInterpolation);

  OffsetCurveData offset;
  offset.SetDistance(-1e-12);
  EXPECT_EQ(api.ValidateOffsetCurveData(offset).code, ResultTypeValueOutOfRange);
  offset.SetDistance(0.0);
  offset.SetBaseCurve(edge);  // A line is no base for an offset curve.
  EXPECT_EQ(api.ValidateOffsetCurveData(offset).code, ResultTypeIncompatibleGeometry);
}

TEST_F(ValidatorTest, FinderValuesTakeMinusOneForNone) {
  for (const auto& [value, code] : {std::pair{-1.0, ResultTypeOk},
                                    {0.0, ResultTypeOk},
                                    {3.0, ResultTypeOk},
                                    {-0.5, ResultTypeBadInput}}) {
    EXPECT_EQ(api.ValidateFindValue(value).code, code) << value;
    EXPECT_EQ(api.ValidateFindAngleValue(value).code, code) << value;
  }
  struct Range {
    double lower;
    double upper;
    ResultType length;
    ResultType angle;
  };
  const Range ranges[] = {
      {-1, 0.2, ResultTypeOk, ResultTypeOk},  {0.5, -1, ResultTypeOk, ResultTypeOk},
      {0.2, 0.2, ResultTypeOk, ResultTypeOk}, {0.5, 0.2, ResultTypeBadInput, ResultTypeBadInput},
      {0.1, kPi, ResultTypeOk, ResultTypeOk}, {0.1, 4.0, ResultTypeOk, ResultTypeBadInput},
  };
  for (const Range& each : ranges) {
    SCOPED_TRACE(testing::Message() << each.lower << ", " << each.upper);
    EXPECT_EQ(api.ValidateFindValueRange(each.lower, each.upper).code, each.length);
    EXPECT_EQ(api.ValidateFindValueRangeAngle(each.lower, each.upper).code, each.angle);
  }

  SmallChangeData thresholds;
  EXPECT_EQ(api.ValidateSmallChangeData(thresholds).code, ResultTypeOk);
  thresholds.SetAngle1(-1 + 1e-9);  // Still counts as not given.
  EXPECT_EQ(api.ValidateSmallChangeData(thresholds).code, ResultTypeOk);
  thresholds.SetRadius2(1e-9);
  EXPECT_EQ(api.ValidateSmallChangeData(thresholds).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, TagsAreCheckedForTheKindOfObjectACallNeeds) {
  const int face = Ref(top);
  const int cylinder = Ref(FaceAt(MakeCylinder(1, 2, {20, 0, 0}), {21, 0, 1}));
  const int mark = Ok(api.CreateMark());
  const int gone = Ref(side);
  Ok(api.DestroyObject(gone));

  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeReference, face).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeInstance, face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeInteraction, api.GetTag()).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeInteraction, face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateTypedTags(ObjectTypeReference, {}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTypedTags(ObjectTypeReference, {face, gone, cylinder}).code,
            ResultTypeBadInput);

  EXPECT_EQ(api.ValidateAnyTag(api.GetTag()).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateAnyTag(mark).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateAnyTag(gone).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateMark(mark).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateMark(face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateMovableObject(face).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateStructure(face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateMutableGroupingObject(face).code, ResultTypeNotSupported);
  EXPECT_EQ(api.ValidateSolverObject(0, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSolverObject(0, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateInstancedReference(face, true).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateInstancedReference(face, false).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReferenceKind(face, true).code, ResultTypeOk);

  EXPECT_EQ(api.ValidateReferenceBody(gone, 1).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateReferenceBody(gone, 0).code, ResultTypeNotOnBody);
  EXPECT_EQ(api.ValidateReferenceBody(face, 0).code, ResultTypeOk);

  // The second tag names nothing, but the check stops at the cylinder.
  EXPECT_EQ(api.ValidatePlanarReferences({face, cylinder, gone}).code, ResultTypeBadReference);
  EXPECT_EQ(api.ValidatePlanarReferences({face, gone}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateDirectSelectionReference(face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateDirectSelectionReference(cylinder).code, ResultTypeOk);

  EXPECT_EQ(api.ValidateLegalEdgesOrFaces({top, edge}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateLegalEdgesOrFaces({top, block}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateLegalEdgesOrFaces({}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOffsetDominanceTypes({}).code, ResultTypeOk);
  EXPECT_EQ(
      api.ValidateOffsetDominanceTypes({OffsetDominanceTypeSymmetric, OffsetDominanceTypeFirst})
          .code,
      ResultTypeBadInput);
  EXPECT_EQ(api.ValidateRequestedType(13).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBooleans({0, 1, 1}, 3).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateBooleans({0, 2}, 2).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBooleans({0, 1}, 3).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, BodyChecksTellWhetherEntitiesBelongTogether) {
  const int other = MakeBlock(2, 2, 2, {20, 0, 0});
  const int otherTop = FaceAt(other, {21, 1, 2});
  EXPECT_EQ(api.ValidateManyFacesOneBody({top, side}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateManyFacesOneBody({top}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateManyFacesOneBody({top, otherTop}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, block).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, other).code, ResultTypeBadInput);

  EXPECT_EQ(api.ValidatePartitionLists({}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidatePartitionLists({{0}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidatePartitionLists({{5, block}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidatePartitionLists({{0, block, top}}).code, ResultTypeOk);

  EXPECT_EQ(api.ValidateSizedGroupPairs({{7}}, {{}}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSizedGroupPairs({{}}, {{}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateSizedGroupPairs({{7, 0}}, {{8}}).code, ResultTypeBadInput);

  const int part = Ok(api.CreatePart({block}, {}, {}));
  const int otherPart = Ok(api.CreatePart({other}, {}, {}));
  const int first = Ok(api.CreateInstance(part, {}));
  const int second = Ok(api.CreateInstance(part, {}));
  const int third = Ok(api.CreateInstance(otherPart, {}));
  EXPECT_EQ(api.ValidateSharedInstancePart(first, second).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSharedInstancePart(first, third).code, ResultTypeDifferentParts);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, first).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, otherPart).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBodyOrPart(part).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateBodiesAndProfiles({block}).code, ResultTypeBadInput);  // In a part.
  EXPECT_EQ(api.ValidateBodiesWire({top}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBodiesWire({block}).code, ResultTypeBadWireBody);
}

TEST_F(ValidatorTest, BlendRecordsNeedTwoOrThreeSidesInOneBody) {
  BlendCapData cap;
  cap.SetBlendTag(top);
  cap.SetCappingEntityTag(edge);
  EXPECT_EQ(api.ValidateBlendCapData({}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateBlendCapData({cap}).code, ResultTypeOk);
  cap.SetDeleteType(static_cast<BlendCapDeleteType>(2));
  EXPECT_EQ(api.ValidateBlendCapData({cap}).code, ResultTypeBadBlendCap);
  cap.SetDeleteType(BlendCapDeleteTypeCap);
  cap.SetCappingEntityTag(side);
  EXPECT_EQ(api.ValidateBlendCapData({cap}).code, ResultTypeBadBlendCap);

  const auto blend = [&](Array<Array<int>> unders, Array<double> parameters) {
    BlendData data;
    data.SetBlendFace(top);
    data.SetBlendUnders(std::move(unders));
    data.SetBlendOrientationTypes({BlendOrientationTypeInFront, BlendOrientationTypeInFront});
    data.SetBlendParameterType(BlendParameterTypeFaceOffset);
    data.SetBlendParameters(std::move(parameters));
    return data;
  };
  struct Case {
    const char* what;
    BlendData data;
    ResultType older;
    ResultType faces;
    ResultType facesOrEdges;
  };
  const Case cases[] = {
      {"two sides", blend({{side}, {bottom}}, {5.0, 5.0 + 1e-9}), ResultTypeOk, ResultTypeOk,
       ResultTypeOk},
      {"one side", blend({{side}}, {5.0, 5.0}), ResultTypeBadInput, ResultTypeBadInput,
       ResultTypeBadInput},
      {"four sides", blend({{side}, {side}, {bottom}, {bottom}}, {5.0, 5.0}), ResultTypeBadInput,
       ResultTypeBadInput, ResultTypeBadInput},
      {"an empty side", blend({{side}, {}}, {5.0, 5.0}), ResultTypeOk, ResultTypeBadInput,
       ResultTypeBadInput},
      {"a consumed under", blend({{side}, {0}}, {5.0, 5.0}), ResultTypeOk, ResultTypeBadInput,
       ResultTypeOk},
      {"an edge under", blend({{side}, {edge}}, {5.0, 5.0}), ResultTypeBadInput, ResultTypeBadInput,
       ResultTypeOk},
      {"unequal radii", blend({{side}, {bottom}}, {5.0, 5.1}), ResultTypeOk, ResultTypeBadInput,
       ResultTypeBadInput},
      {"an under of another body",
       blend({{side}, {FaceAt(MakeBlock(1, 1, 1, {20, 0, 0}), {20.5, 0.5, 1})}}, {5.0, 5.0}),
       ResultTypeBadInput, ResultTypeBadInput, ResultTypeBadInput},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(api.ValidateBuildBlendData({each.data}, 0).code, each.older);
    EXPECT_EQ(api.ValidateCreateBlends({each.data}, 0).code, each.faces);
    EXPECT_EQ(api.ValidateBlendDataUnders({each.data}).code, each.facesOrEdges);
  }
  EXPECT_EQ(api.ValidateBuildBlendData({cases[0].data}, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateCreateBlends({cases[0].data}, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateCreateBlends({}, 0).code, ResultTypeBadInput);
  // No blend label on the block's faces.
  EXPECT_EQ(api.ValidateDeleteBlends({top}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateExistingBlend(false, false, top).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, FaceOperationsNeedFacesOfOneBodyEachOnce) {
  EXPECT_EQ(api.ValidateEntityArrayPartitionUsage({top, side}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEntitiesPartitionUsage({{top}, {}}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEntityArrayPartitionUsage({-7}).code, ResultTypeFailure);
  EXPECT_EQ(api.ValidateEntityInteractionUsage(top).code, ResultTypeOk);

  // The top leans on the side, which is not tapered itself.
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{side}}, {0.1}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOperationTaper({top, top}, {{edge}, {edge}}, {0.1, 0.1}, 0).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, 0).code,
            ResultTypeBadInput);  // Everything but the options.
  EXPECT_EQ(api.ValidateOperationReplaceFaces({top, top}, {block, block}, {0, 0}, 0).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {bottom}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTaggedFaceGroups({top}, {{edge}}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTaggedFaceGroups({top}, {{-7}}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOffsetSurfaces({{top}, {side}}, {{bottom}}, {1.0}, 0).code,
            ResultTypeBadInput);

  EdgeChangeData change;
  change.SetEdges({edge});
  change.SetMethod(EdgeChangeMethodTypeSwept);
  change.SetDirection({0, 0, 1e-9});
  EXPECT_EQ(api.ValidateEdgeChangeData({change}).code, ResultTypeBadInput);
  change.SetMethod(EdgeChangeMethodTypeRuled);
  EXPECT_EQ(api.ValidateEdgeChangeData({change}).code, ResultTypeOk);
  change.SetUseType(static_cast<ReplaceEdgesUseType>(0));
  EXPECT_EQ(api.ValidateEdgeChangeData({change}).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, FinderInputIsOneKindOfSeedEachOnce) {
  EXPECT_EQ(api.ValidateFindSeeds({top, side}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFindSeeds({block}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFindSeeds({top, block}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFindSeeds({top, top}).code, ResultTypeDuplicate);
  EXPECT_EQ(api.ValidateFindSeeds({edge}).code, ResultTypeWrongEntityKind);
  EXPECT_EQ(api.ValidateFindSeeds({}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFindWithin({top, side}, {block}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFindWithin({top, top}, {block}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFeatureSampleBodies({block}, {{}}, {{top, 0}}, {0}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFeatureSampleBodies({block}, {{}}, {{top, 1}}, {0}, 0).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFeatureSampleBodies({block}, {{}}, {}, {0, 0}, 0).code, ResultTypeBadInput);

  FeatureData custom;
  custom.SetType(FindGeometricFeatureTypeCustom);
  EXPECT_EQ(api.ValidateIdentifiedFeatures({custom, custom}, {0, 1}, {1}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateIdentifiedFeatures({custom}, {0, 0}, {}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateIdentifiedFeatures({custom}, {1}, {}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateIdentifyBlends({top}, BlendIdentifyTypeDependent, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateIdentifyBlends({top}, static_cast<BlendIdentifyType>(4), 0).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOccurrencesUnique({{1, 0}, {0, 2}}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateOccurrencesUnique({{1, 0}, {0, 1}}).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, OptionObjectsAreMadeWithTheirDefaultsAndTakenByTheChecks) {
  const int mark = Ok(api.CreateMark());
  const int taper = Ok(api.CreateTaperOptions());
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeTaperOptions, taper).code, ResultTypeOk);
  EXPECT_EQ(Ok(api.TaperOptionsGetRechamferFaces(taper, nullptr)), 0);
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, taper).code, ResultTypeOk);
  // The parting edges must lie in the body of the first face.
  const int other = MakeBlock(2, 2, 2, {20, 0, 0});
  Ok(api.TaperOptionsSetPartingData(taper, other, {EdgeAt(other, {21, 0, 2})}));
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, taper).code,
            ResultTypeIncompatibleInput);

  const int replace = Ok(api.CreateReplaceOptions());
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeTaperOptions, replace).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, replace).code, ResultTypeBadInput);

  Ok(api.RollToMark(mark));
  EXPECT_EQ(api.ValidateObject(taper).code, ResultTypeBadInput);
  const Interface* gone = &api;
  Ok(api.Destroy());
  EXPECT_EQ(gone->CreateTaperOptions().code, ResultTypeFailure);
}

TEST_F(ValidatorTest, RelationAndRuleChecksLookAtTheReferencesTheyHold) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  const int round = Ref(FaceAt(MakeCylinder(1, 4, {20, 0, 0}), {21, 0, 2}));
  const int parallel = Ok(api.CreateRelation(RelationTypeParallel, {lid, floor}));
  const int distance = Ok(api.CreateRelation(RelationTypeDistance, {lid, floor}));
  const int rule = Ok(api.CreateRule(RuleTypeDoNotMove, {round}, RuleStateApply, {}));

  EXPECT_EQ(api.ValidateRelationContainsReference(parallel, floor).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateRelationContainsReference(parallel, round).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateRelationContainsReference(0, round).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateReferenceInRule(round, RelationSubtypeAxis, rule).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateReferenceInRule(round, RelationSubtypeCentre, rule).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReferenceInRule(lid, RelationSubtypeBoundary, rule).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEqualOffsetRelations({distance}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEqualOffsetRelations({}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOffsetLoops(parallel, {{lid}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateGroupingObject(parallel).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateMutableGroupingObject(parallel).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSolverObject(rule, 0).code, ResultTypeOk);
}

TEST_F(ValidatorTest, PatternChecksNeedOneKindOfOccurrenceAndDirectionsThatFitTheCounts) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  EXPECT_EQ(api.ValidateRectangularPatternDefinition({{0}, {0}}, 2, 1, 0, 0).code,
            ResultTypeBadInput);
  const int part = Ok(api.CreatePart({block}, {}, {}));
  EXPECT_EQ(api.ValidateRectangularPatternDefinition({{lid}, {part}}, 2, 1, 0, 0).code,
            ResultTypeBadInput);
  int body = 0;
  Array<int> classes;
  EXPECT_EQ(api.ValidateOccurrences({lid}, body, classes, false, false).code, ResultTypeOk);
  EXPECT_EQ(body, block);
  EXPECT_EQ(api.ValidateOccurrences({floor, floor}, body, classes, false, false).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidatePatternDirection(1, 0, block).code, ResultTypeOk);
  EXPECT_EQ(api.ValidatePatternDirection(1, lid, block).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateStructureSpacingDriver(0, 0, StructureObjectBehaviourTypeAllRigid).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateSymmetricGroups({{}}).code, ResultTypeOk);
  // The structure is that of the first tag of any group, an empty group before it or not.
  EXPECT_EQ(api.ValidateSymmetricGroups({{}, {lid}}).code,
            api.ValidateSymmetricGroups({{lid}}).code);
  EXPECT_EQ(api.ValidateSymmetricGroups({{lid, lid}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFacePattern(lid).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFoundRelationshipIndex(-1).code, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMO
