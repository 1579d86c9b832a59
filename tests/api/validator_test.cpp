// The checks of input, as an application runs them before a call.

#include <numbers>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "foundation/api_geometry.h"
#include "foundation/curve_data.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data.h"
#include "model/references/loop.h"
#include "model/relations/relation.h"
#include "options/replace_options.h"
#include "session/interaction.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// Calls the interface's checks with good and faulty input and compares the codes they return. The
// tests share the block, its faces and the interface of the base fixture; a check that writes only
// failures is run through RunFrom, which chooses the code it starts from. Larger tests keep their
// cases in tables, and where a row holds a code, its call runs while the table is built, in row
// order. Whatever such a row relies on, be it a reference, a profile or a setting, must therefore
// be in place before the table. Data that a test does not make through the interface is made in
// the engine or the kernel.
constexpr double kPi = std::numbers::pi;

// Adds to the base fixture a way to run a check from a chosen code, and an edge of the block that
// many tests use as the wrong kind of entity for a face or a conic.
class ValidatorTest : public ApiTest {
 protected:
  // Runs a check that writes only failures, starting from the code given.
  template <typename Check, typename... A>
  ResultType RunFrom(ResultType start, Check check, A&&... arguments) {
    // The code goes in as the last argument and the check writes to it in place. If it comes back
    // unchanged, the check either found nothing wrong or left a standing failure alone.
    ResultType code = start;
    (GetDispatch().checks.*check)(api, std::forward<A>(arguments)..., code);
    return code;
  }

  // Set while the fixture is constructed, so the block must already exist once the base class has
  // been constructed.
  const int edge = EdgeAt(block, {5, 0, 4});
};

TEST_F(ValidatorTest, AnInterfaceWithoutItsInteractionFailsEveryCheck) {
  const int reference = Ref(top);
  // Shows that the reference is good beforehand, so the failures that follow come from destroying
  // the interaction.
  EXPECT_EQ(api.ValidateObject(reference).code, ResultTypeOk);
  Ok(api.Destroy());
  EXPECT_EQ(api.ValidateObject(reference).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidatePresentInteraction().code, ResultTypeBadInput);
  // A record that holds no tag fails as well: the missing interaction is enough.
  EXPECT_EQ(api.ValidateCircleData(CircleData()).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEntityInteractionUsage(top).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, ChecksThatWriteOnlyFailuresLeaveTheCodeTheyAreGiven) {
  // The face is a good entity, so the check has nothing to write and the earlier failure stays. It
  // must not be reset to Ok. Starting from Ok, the tag 0 turns the code into BadInput.
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateSolverEntity, top),
            ResultTypeFailure);
  EXPECT_EQ(RunFrom(ResultTypeOk, &Dispatch::Checks::ValidateSolverEntity, 0), ResultTypeBadInput);
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateOperationFlags, 0),
            ResultTypeFailure);
  // These two skip their tests once a failure stands.
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateDeleteFaces, Array<int>{edge}, 1),
            ResultTypeFailure);
  // Starting from Ok, the same check does look at its list, and the edge among the faces makes it
  // fail.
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
  // Keeps its axes as given, without normalising them, so that the check sees the raw lengths.
  const auto ellipse = [](double major, double minor, Direction axis, Direction xAxis) {
    EllipseData data;
    data.SetMajorRadius(major);
    data.SetMinorRadius(minor);
    data.SetAxis(axis);
    data.SetXAxis(xAxis);
    return data;
  };
  // One row serves both curves. The radius is the circle's radius and the ellipse's major radius;
  // the minor radius is 1 throughout.
  struct Case {
    ResultType circle;
    ResultType ellipse;
    double radius;
    Direction axis;
    Direction xAxis;
  };
  // A radius of 0 suits a circle but not an ellipse, and -1e-7 suits neither. In the last row 1e-9
  // is accepted for the circle, which then fails on its parallel axes, but is out of range for the
  // ellipse, which fails before its axes count. The x axis (1, 0, 0.01) is refused because it
  // leans towards the axis by 0.01.
  const Case cases[] = {
      {ResultTypeOk, ResultTypeValueOutOfRange, 0.0, {0, 0, 1}, {1, 0, 0}},
      {ResultTypeOk, ResultTypeOk, 2.0, {0, 0, 2}, {3, 0, 0}},  // Not unit: both are normalised.
      {ResultTypeValueOutOfRange, ResultTypeValueOutOfRange, -1e-7, {0, 0, 1}, {1, 0, 0}},
      {ResultTypeBadAxes, ResultTypeBadAxes, 1.0, {0, 0, 0}, {1, 0, 0}},
      // An axis whose length comes out as 0 has no direction to test: it is not read as +z.
      {ResultTypeBadAxes, ResultTypeBadAxes, 1.0, {1e-300, 0, 0}, {0, 1, 0}},
      {ResultTypeBadAxes, ResultTypeBadAxes, 1.0, {0, 0, 1}, {0, 1e-300, 0}},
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
  // Rho must lie inside the interval from 0 to 1 and not too near its lower end: 1e-12 is positive
  // and still refused, as is 1 itself.
  for (const auto& [rho, code] : {std::pair{0.5, ResultTypeOk},
                                  {1e-12, ResultTypeValueOutOfRange},
                                  {1.0, ResultTypeValueOutOfRange}}) {
    conic.SetRho(rho);
    EXPECT_EQ(api.ValidateConicData(conic).code, code) << rho;
  }
  // An empty list of values is a failure of its own, not a list with nothing wrong in it.
  EXPECT_EQ(api.ValidateConicRhos({}).code, ResultTypeValueOutOfRange);
  EXPECT_EQ(api.ValidateConicRhos({0.3, 0.7}).code, ResultTypeOk);
  // The block's edge is a straight line, so there is no conic whose rho could be set.
  EXPECT_EQ(api.ValidateConicSetEdges({edge}).code, ResultTypeBadInput);

  LineData line;
  PlaneData plane;
  // The square of 1e-150 is 1e-300, which a double can hold, so this direction has a length. The
  // square of 1e-300 is below the smallest double and becomes 0, so that vector counts as zero
  // although its x is not.
  for (const auto& [direction, code] :
       {std::pair<Vector, ResultType>{{1e-150, 0, 0}, ResultTypeOk},
        {{1e-300, 0, 0}, ResultTypeZeroDirection},
        {{0, 0, 0}, ResultTypeZeroDirection}}) {
    // Names the failing direction by its x, the one component that differs between the cases.
    SCOPED_TRACE(direction.x);
    line.SetDirection(direction);
    EXPECT_EQ(api.ValidateLineData(line).code, code);
    plane.SetNormal(direction);
    EXPECT_EQ(api.ValidatePlaneData(plane).code, code);
  }

  const Position origin;
  const Vector up = {0, 0, 1};
  const Vector across = {1, 0, 0};
  // Its dot product with the normal is 0.01, where perpendicular axes would give 0.
  const Vector skew = {1, 0, 0.01};
  EXPECT_EQ(api.ValidateProfilePlane(&origin, &up, &across).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateProfilePlane(&origin, &up, &skew).code, ResultTypeBadProfilePlane);
  // The plane comes as pointers, so a part can be missing. The missing origin gives the same code
  // as skewed axes.
  EXPECT_EQ(api.ValidateProfilePlane(nullptr, &up, &across).code, ResultTypeBadProfilePlane);
}

TEST_F(ValidatorTest, SplinesAreCheckedForDegreeCountsKnotsAndWeights) {
  // Puts the control points on a parabola, (0, 0), (1, 1), (2, 4) and so on, so that no two of
  // them coincide. The other arguments go in unchecked, which lets a case break one of them at a
  // time.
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
  // Four points of degree 3 need 4 + 3 + 1 = 8 knots.
  const Array<double> cubicKnots = {0, 0, 0, 0, 1, 1, 1, 1};
  struct Case {
    const char* what;
    SplineCurveData data;
    ResultType code;
  };
  // Each fault stands alone. The row without points has 0 + 1 + 1 = 2 knots, so its knot count is
  // right and the points are to blame. Seven knots are one short of eight. Knots may repeat but
  // not decrease, as 1 to 0.5 does. Weights may be absent; if given, there must be one for each
  // point, and each must be above 0, however small.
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
  // The first point has parameter 0.5 and the second 0.2. The spline itself is the good cubic from
  // the table, so the interpolation data decides.
  fitted.SetInterpolationPointData({{{0, 0, 0}, 0.5, {}}, {{1, 1, 0}, 0.2, {}}});
  EXPECT_EQ(api.ValidateSplineCurveData(fitted).code, ResultTypeBadSplineInterpolation);

  OffsetCurveData offset;
  // Even a tiny negative distance is out of range, and this is reported although no base curve has
  // been set yet.
  offset.SetDistance(-1e-12);
  EXPECT_EQ(api.ValidateOffsetCurveData(offset).code, ResultTypeValueOutOfRange);
  // Clears the first fault, so that the next code can come from the base curve.
  offset.SetDistance(0.0);
  offset.SetBaseCurve(edge);  // A line is no base for an offset curve.
  EXPECT_EQ(api.ValidateOffsetCurveData(offset).code, ResultTypeIncompatibleGeometry);
}

TEST_F(ValidatorTest, FinderValuesTakeMinusOneForNone) {
  // -1 stands for no value. Other negative numbers, such as -0.5, are neither a value nor that
  // mark.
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
  // Either end may be -1 for open, and equal ends make a valid range. An upper end of pi is still
  // an angle, but 4.0 is beyond it, so that row passes for lengths and fails for angles.
  const Range ranges[] = {
      {-1, 0.2, ResultTypeOk, ResultTypeOk},  {0.5, -1, ResultTypeOk, ResultTypeOk},
      {0.2, 0.2, ResultTypeOk, ResultTypeOk}, {0.5, 0.2, ResultTypeBadInput, ResultTypeBadInput},
      {0.1, kPi, ResultTypeOk, ResultTypeOk}, {0.1, 4.0, ResultTypeOk, ResultTypeBadInput},
  };
  for (const Range& each : ranges) {
    // Puts both ends in the message, since several rows share a lower or an upper end.
    SCOPED_TRACE(testing::Message() << each.lower << ", " << each.upper);
    EXPECT_EQ(api.ValidateFindValueRange(each.lower, each.upper).code, each.length);
    EXPECT_EQ(api.ValidateFindValueRangeAngle(each.lower, each.upper).code, each.angle);
  }

  SmallChangeData thresholds;
  // Thresholds that were never set pass.
  EXPECT_EQ(api.ValidateSmallChangeData(thresholds).code, ResultTypeOk);
  thresholds.SetAngle1(-1 + 1e-9);  // Still counts as not given.
  EXPECT_EQ(api.ValidateSmallChangeData(thresholds).code, ResultTypeOk);
  // A radius of 1e-9 is too far from -1 to count as not given, and is refused as a value. The
  // angle set above stays and is still accepted, so the radius is the cause.
  thresholds.SetRadius2(1e-9);
  EXPECT_EQ(api.ValidateSmallChangeData(thresholds).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, TagsAreCheckedForTheKindOfObjectACallNeeds) {
  const int face = Ref(top);
  // The point (21, 0, 1) is at distance 1 from the axis through (20, 0, 0), which picks the round
  // face of the cylinder.
  const int cylinder = Ref(FaceAt(MakeCylinder(1, 2, {20, 0, 0}), {21, 0, 1}));
  const int mark = Ok(api.CreateMark());
  // A reference that is made and then destroyed leaves a tag that names nothing, while the face it
  // referred to still exists.
  const int gone = Ref(side);
  Ok(api.DestroyObject(gone));

  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeReference, face).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeInstance, face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeInteraction, api.GetTag()).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeInteraction, face).code, ResultTypeBadInput);
  // An empty list has no wrong tag in it and passes; in the next list one dead tag between two
  // good ones is enough to fail.
  EXPECT_EQ(api.ValidateTypedTags(ObjectTypeReference, {}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTypedTags(ObjectTypeReference, {face, gone, cylinder}).code,
            ResultTypeBadInput);

  // The interaction's own tag counts here, and so does a mark, which is no reference.
  EXPECT_EQ(api.ValidateAnyTag(api.GetTag()).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateAnyTag(mark).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateAnyTag(gone).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateMark(mark).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateMark(face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateMovableObject(face).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateStructure(face).code, ResultTypeBadInput);
  // Only relations and classes can be changed: any other tag, one of nothing too, is unsupported.
  EXPECT_EQ(api.ValidateMutableGroupingObject(face).code, ResultTypeNotSupported);
  EXPECT_EQ(api.ValidateMutableGroupingObject(gone).code, ResultTypeNotSupported);
  // The second argument decides what a tag of 0 means: with 0 it is accepted as no object, with 1
  // it is refused.
  EXPECT_EQ(api.ValidateSolverObject(0, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSolverObject(0, 1).code, ResultTypeBadInput);
  // The block is in no part here, so its reference has no instance. It passes with true as the
  // second argument and fails with false.
  EXPECT_EQ(api.ValidateInstancedReference(face, true).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateInstancedReference(face, false).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReferenceKind(face, true).code, ResultTypeOk);

  // With 1 the dead tag is let through; with 0 it is reported as not on a body, while the live
  // reference passes.
  EXPECT_EQ(api.ValidateReferenceBody(gone, 1).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateReferenceBody(gone, 0).code, ResultTypeNotOnBody);
  EXPECT_EQ(api.ValidateReferenceBody(face, 0).code, ResultTypeOk);

  // The second tag names nothing, but the check stops at the cylinder.
  EXPECT_EQ(api.ValidatePlanarReferences({face, cylinder, gone}).code, ResultTypeBadReference);
  // Without the cylinder the check reaches the dead tag, and the code changes from BadReference to
  // BadInput.
  EXPECT_EQ(api.ValidatePlanarReferences({face, gone}).code, ResultTypeBadInput);
  // The flat face is refused and the round one accepted, the reverse of the planar check above.
  EXPECT_EQ(api.ValidateDirectSelectionReference(face).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateDirectSelectionReference(cylinder).code, ResultTypeOk);

  EXPECT_EQ(api.ValidateLegalEdgesOrFaces({top, edge}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateLegalEdgesOrFaces({top, block}).code, ResultTypeBadInput);
  // An empty list fails here, unlike in the dominance check on the next line. The two must not be
  // given a common rule for empty input.
  EXPECT_EQ(api.ValidateLegalEdgesOrFaces({}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOffsetDominanceTypes({}).code, ResultTypeOk);
  EXPECT_EQ(
      api.ValidateOffsetDominanceTypes({OffsetDominanceTypeSymmetric, OffsetDominanceTypeFirst})
          .code,
      ResultTypeBadInput);
  EXPECT_EQ(api.ValidateRequestedType(13).code, ResultTypeBadInput);
  // The flags are plain integers, so two things can go wrong: a value other than 0 or 1, and a
  // list whose length is not the count given. Two flags for a count of three fail on length alone.
  EXPECT_EQ(api.ValidateBooleans({0, 1, 1}, 3).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateBooleans({0, 2}, 2).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBooleans({0, 1}, 3).code, ResultTypeBadInput);
}

// Checks of single tags, objects and bodies, each with what it takes and each thing it refuses.
TEST_F(ValidatorTest, TagObjectAndBodyChecksTakeWhatTheyNameAndRefuseTheRest) {
  // The plane and the line are made straight in the kernel and belong to no body, which is what
  // the rows about free geometry need.
  SLB_tag freePlane = SLB_null_tag;
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = {0, 0, 9}, .axis = {0, 0, 1}, .ref_direction = {1, 0, 0}}},
      &freePlane));
  SLB_tag freeLine = SLB_null_tag;
  MustSucceed(SLB_LINE_create({.axis = {{0, 0, 9}, {1, 0, 0}}}, &freeLine));
  // The surface under the block's top face. It has an owner, unlike the free plane, so the two
  // make the good and the bad case for geometry beside a body.
  SLB_tag topSurface = SLB_null_tag;
  MustSucceed(SLB_FACE_ask_surf(top, &topSurface));
  // Nothing may refer to this body before the table. The check for a clean body accepts it for
  // that reason, and refuses the block because the next line refers to its top.
  const int unseen = MakeBlock(2, 2, 2, {20, 0, 0});
  const int face = Ref(top);
  const int plane = Ref(freePlane);
  const int line = Ref(freeLine);
  Array<int> records;
  // Read after the last reference is made, because a later tracked call would replace the records
  // and leave the tag in records[0] dead. The assertion also guards that index.
  ASSERT_GT(Ok(api.TrackingGetZELMOData(&records)), 0);
  const int record = records[0];

  // Holds the code that a call has already returned, not the call itself.
  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // In the rows on corresponding references, a list with one empty group matches another such
  // list, but not a list without groups: the number of groups is compared. Rows with a flag set
  // repeat accepted input and change the flag alone, so the flag must be what is refused.
  const Row rows[] = {
      {"the interaction is a tag", api.ValidateTag(api.GetTag()).code, ResultTypeOk},
      {"an object is a tag", api.ValidateTag(face).code, ResultTypeOk},
      {"a body is no tag of the interaction", api.ValidateTag(block).code, ResultTypeBadInput},
      {"an entity", api.ValidateKernelEntityOrObject(block).code, ResultTypeOk},
      {"an object", api.ValidateKernelEntityOrObject(face).code, ResultTypeOk},
      {"neither", api.ValidateKernelEntityOrObject(987654).code, ResultTypeBadInput},
      {"an edge", api.ValidateLegalEdgeOrFace(edge).code, ResultTypeOk},
      {"a face", api.ValidateLegalEdgeOrFace(top).code, ResultTypeOk},
      {"a body is neither", api.ValidateLegalEdgeOrFace(block).code, ResultTypeBadInput},
      {"a face, flag clear", api.ValidateEntityFace(top, 0).code, ResultTypeOk},
      {"a face, flag set", api.ValidateEntityFace(top, 1).code, ResultTypeBadInput},
      {"an edge for a face", api.ValidateEntityFace(edge, 0).code, ResultTypeBadInput},
      {"a face to refer to", api.ValidateReferenceEntity(top).code, ResultTypeOk},
      {"free geometry to refer to", api.ValidateReferenceEntity(freePlane).code, ResultTypeOk},
      {"no entity and no loop", api.ValidateReferenceEntity(987654).code, ResultTypeBadInput},
      {"a tracking record", api.ValidateTrackingData(record).code, ResultTypeOk},
      {"a reference is no record", api.ValidateTrackingData(face).code, ResultTypeBadInput},
      {"a free plane", api.ValidateSingleFreePlane(plane).code, ResultTypeOk},
      {"a free line", api.ValidateSingleFreePlane(line).code, ResultTypeBadInput},
      {"a face's plane is not free", api.ValidateSingleFreePlane(face).code, ResultTypeBadInput},
      {"free geometry", api.ValidateUnusedGeometryReferences({plane, line}).code, ResultTypeOk},
      {"a face is not free", api.ValidateUnusedGeometryReferences({plane, face}).code,
       ResultTypeBadInput},
      {"geometries and gaps", api.ValidateRelationGeometries({freePlane, 0}).code, ResultTypeOk},
      {"no geometries", api.ValidateRelationGeometries({}).code, ResultTypeBadInput},
      {"a face is no geometry", api.ValidateRelationGeometries({top}).code, ResultTypeBadInput},
      {"a body", api.ValidateBodyIdentifier(block, 0, 0).code, ResultTypeOk},
      {"a body, flag set", api.ValidateBodyIdentifier(block, 0, 1).code, ResultTypeBadInput},
      {"a face is no body", api.ValidateBodyIdentifier(top, 0, 0).code, ResultTypeBadInput},
      {"a body never seen", api.ValidateCleanBody(unseen, 0).code, ResultTypeOk},
      {"a body seen", api.ValidateCleanBody(block, 0).code, ResultTypeBadInput},
      {"a body unseen, flag set", api.ValidateCleanBody(unseen, 1).code, ResultTypeBadInput},
      {"a body and an object", api.ValidateBodyAndObject(block, face).code, ResultTypeOk},
      {"a body and nothing", api.ValidateBodyAndObject(block, 0).code, ResultTypeBadInput},
      {"free geometry beside a body", api.ValidateGeometryAndBody(freePlane, block).code,
       ResultTypeOk},
      {"a body's own surface", api.ValidateGeometryAndBody(topSurface, block).code,
       ResultTypeWrongOwner},
      {"references to relate", api.ValidateCreateRelationReferences({face, plane}).code,
       ResultTypeOk},
      {"a body is no reference", api.ValidateCreateRelationReferences({face, block}).code,
       ResultTypeBadInput},
      {"corresponding groups", api.ValidateCorrespondingReferences({{}}, {{}}, face, plane).code,
       ResultTypeOk},
      {"groups of two counts", api.ValidateCorrespondingReferences({{}}, {}, face, plane).code,
       ResultTypeBadInput},
      {"a body for a reference", api.ValidateCorrespondingReferences({{}}, {{}}, face, block).code,
       ResultTypeBadInput},
      {"a factor in the unit interval", api.ValidateConnectorNeutralFactor(0.5).code, ResultTypeOk},
      {"a factor above 1", api.ValidateConnectorNeutralFactor(1.5).code, ResultTypeBadInput},
      {"a factor below 0", api.ValidateConnectorNeutralFactor(-0.1).code, ResultTypeBadInput},
      {"a block is no connector", api.ValidateChangeConnectorNeutralFactors({block}, {0.5}, 0).code,
       ResultTypeBadInput},
      {"no connectors", api.ValidateChangeConnectorNeutralFactors({}, {}, 0).code,
       ResultTypeBadInput},
      {"a plain face is no chamfer", api.ValidateFaceIsChamfer(top).code, ResultTypeBadInput},
  };
  // The text of the row is what identifies a failure, as the calls share this one line.
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.what;
}

TEST_F(ValidatorTest, ClassAndFindLevelChecksTakeWhatFitsAndRefuseTheRest) {
  // A bar with two slots across its top, which leave three faces in one plane.
  const int bar = MakeProfiledBar({{0, 0},
                                   {14, 0},
                                   {14, 4},
                                   {10, 4},
                                   {10, 2},
                                   {9, 2},
                                   {9, 4},
                                   {5, 4},
                                   {5, 2},
                                   {4, 2},
                                   {4, 4},
                                   {0, 4}},
                                  6);
  // References make identical classes, and those make the classes of a shared geometry.
  const auto identical = [&](int face) {
    // Makes the reference first and the class from it, since a class of identical geometry takes
    // references as its members.
    return Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, {Ref(face)}));
  };
  const int face = Ref(top);
  // The points at x = 2, 7 and 12 pick one top face each between the slots.
  const int onTop = identical(FaceAt(bar, {2, 3, 4}));
  const int onLevel = identical(FaceAt(bar, {7, 3, 4}));
  // Put into no plane class below. It thus serves both as a member that a new plane class could
  // take and as one that the existing class does not hold.
  const int onThird = identical(FaceAt(bar, {12, 3, 4}));
  const int onCylinder = identical(FaceAt(MakeCylinder(1, 2, {40, 0, 0}), {41, 0, 1}));
  // This class and the next are made from different faces of the same plane. They are two objects
  // with one geometry, which is the case that a merge accepts.
  const int plane = Ok(api.CreateEquivalenceClass(EquivalenceClassTypeSamePlane, {onTop}));
  const int other = Ok(api.CreateEquivalenceClass(EquivalenceClassTypeSamePlane, {onLevel}));
  // A class of another type, for the merge that must fail on the types.
  const int axis = Ok(api.CreateEquivalenceClass(EquivalenceClassTypeSameAxis, {onCylinder}));

  GeometricFindData levels;
  Ok(api.GetGeometricFindData(levels));
  // A copy in which one cell will be spoiled, while the original stays as the good case.
  GeometricFindData unsupported = levels;
  // Ends both loops at the first cell that is changed, so the copy differs from the original in a
  // single place.
  bool changed = false;
  // The enumerators that end in Max close their lists and are used as bounds, so they are never
  // cast to a relationship or geometry themselves.
  for (int r = 0; r < GeometricFindRelationshipTypeMax && !changed; ++r) {
    for (int g = 0; g < GeometricFindGeometryTypeMax && !changed; ++g) {
      const auto relationship = static_cast<GeometricFindRelationshipType>(r);
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      // Looks for a cell that is supported at present. Marking an unsupported cell as unsupported
      // would change nothing.
      changed = levels.GetFindLevel(relationship, geometry) != GeometricFindLevelNotSupported;
      if (changed) unsupported.SetFindLevel(relationship, geometry, GeometricFindLevelNotSupported);
    }
  }
  // Without a supported cell the copy would equal the original, and the row that expects
  // BadFindLevel would test nothing.
  ASSERT_TRUE(changed);

  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // The reference alone fails because it does not suit a plane class, which takes identical
  // classes. The same reference with two instances for one member gives BadInput instead, so the
  // counts decide before the kind of member does. A merge needs two different classes of one type.
  const Row rows[] = {
      {"the levels as they are", api.ValidateGeometricFindData(levels).code, ResultTypeOk},
      {"a supported cell said unsupported", api.ValidateGeometricFindData(unsupported).code,
       ResultTypeBadFindLevel},
      {"a plane of one class",
       api.ValidateCreateEquivalenceClass(EquivalenceClassTypeSamePlane, {onThird}, {}).code,
       ResultTypeOk},
      {"a plane of a reference",
       api.ValidateCreateEquivalenceClass(EquivalenceClassTypeSamePlane, {face}, {}).code,
       ResultTypeMemberDoesNotSuitClass},
      {"no members", api.ValidateCreateEquivalenceClass(EquivalenceClassTypeSamePlane, {}, {}).code,
       ResultTypeBadInput},
      {"more instances than members",
       api.ValidateCreateEquivalenceClass(EquivalenceClassTypeSamePlane, {face}, {0, 0}).code,
       ResultTypeBadInput},
      {"a body for a member",
       api.ValidateCreateEquivalenceClass(EquivalenceClassTypeSamePlane, {block}, {}).code,
       ResultTypeBadInput},
      {"two planes that are one", api.ValidateEquivalenceClassMerge(plane, other, 0).code,
       ResultTypeOk},
      {"a class with itself", api.ValidateEquivalenceClassMerge(plane, plane, 0).code,
       ResultTypeBadInput},
      {"a merge, flag set", api.ValidateEquivalenceClassMerge(plane, other, 1).code,
       ResultTypeBadInput},
      {"a plane and an axis", api.ValidateEquivalenceClassMerge(plane, axis, 0).code,
       ResultTypeDifferentClassTypes},
      {"a member of the class", api.ValidateEquivalenceClassMembers(plane, {onTop}, {0}).code,
       ResultTypeOk},
      {"a class beside it", api.ValidateEquivalenceClassMembers(plane, {onThird}, {0}).code,
       ResultTypeNotMember},
      {"no members to add", api.ValidateEquivalenceClassMembers(plane, {}, {}).code,
       ResultTypeBadInput},
      {"a member without its instance",
       api.ValidateEquivalenceClassMembers(plane, {onThird}, {}).code, ResultTypeBadInput},
      {"a reference is no class", api.ValidateEquivalenceClassMembers(face, {onThird}, {0}).code,
       ResultTypeBadInput},
  };
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.what;
}

TEST_F(ValidatorTest, AChamferRecordNeedsOneFaceOnEachSideAndItsTwoDistances) {
  const int cut = MakeChamferedBlock(10, 6, 4, 1);
  // The cut takes 1 off the edge at x = 10, z = 4, so the chamfer runs from (9, 4) to (10, 3) in x
  // and z. The point (9.5, 3.5) is its middle.
  const int chamfer = FaceAt(cut, {9.5, 3, 3.5});
  // Builds a record with one list of neighbouring faces for each side. A face of 0 stands for the
  // real chamfer, so only the case about a wrong face has to name one.
  const auto record = [&](Array<Array<int>> unders, Array<ChamferOrientationType> orientations,
                          Array<double> params, int face = 0) {
    ChamferData data;
    data.SetChamferFace(face ? face : chamfer);
    data.SetChamferType(ChamferTypeEdgeOffset);
    data.SetUnders(std::move(unders));
    data.SetOrientations(std::move(orientations));
    data.SetParams(std::move(params));
    return data;
  };
  // The two faces that the chamfer joins: the top at z = 4 and the side at x = 10, the latter
  // picked at z = 1, below the cut.
  const int lid = FaceAt(cut, {5, 3, 4});
  const int wall = FaceAt(cut, {10, 3, 1});
  // The chamfer cuts the convex edge away.
  const auto cutAway = ChamferOrientationTypeBehind;
  // One face on each side, equal orientations and two distances. The faulty records below depart
  // from it in one respect each.
  const ChamferData good = record({{lid}, {wall}}, {cutAway, cutAway}, {1, 1});
  struct Case {
    const char* what;
    ChamferData data;
    ResultType code;
  };
  // The counts are tied together: two sides need two orientations and two distances, and each side
  // holds a single face. The two orientations must also agree.
  const Case cases[] = {
      {"a chamfer between its two faces", good, ResultTypeOk},
      {"an edge for the chamfer",
       record({{lid}, {wall}}, {cutAway, cutAway}, {1, 1}, EdgeAt(cut, {5, 0, 4})),
       ResultTypeBadInput},
      {"no unders", record({}, {}, {1, 1}), ResultTypeBadInput},
      {"an orientation short", record({{lid}, {wall}}, {cutAway}, {1, 1}), ResultTypeBadInput},
      {"two faces on a side", record({{lid, wall}, {wall}}, {cutAway, cutAway}, {1, 1}),
       ResultTypeBadInput},
      {"orientations that differ",
       record({{lid}, {wall}}, {cutAway, ChamferOrientationTypeInFront}, {1, 1}),
       ResultTypeBadInput},
      {"one distance", record({{lid}, {wall}}, {cutAway, cutAway}, {1}), ResultTypeBadInput},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(api.ValidateChamfer(each.data).code, each.code) << each.what;
    // Puts the good record first, so the check has to go past it to find the fault. The first case
    // passes the good record twice and is accepted: this check allows a chamfer to be repeated,
    // unlike the one for groups.
    EXPECT_EQ(api.ValidateChamferData({good, each.data}).code, each.code) << each.what;
  }
  // The face is a chamfer once the geometric chamfers are looked for.
  EXPECT_EQ(api.ValidateFaceIsChamfer(chamfer).code, ResultTypeBadInput);
  // The same face is refused before this setting and accepted after it, with nothing else changed
  // in between.
  Ok(api.SetConfigureFindGeometricChamfers(true));
  EXPECT_EQ(api.ValidateFaceIsChamfer(chamfer).code, ResultTypeOk);
  // The setting does not turn other faces into chamfers: the flat top is still refused.
  EXPECT_EQ(api.ValidateFaceIsChamfer(lid).code, ResultTypeBadInput);

  // Chains and groups hold each chamfer once, and the engine must find the chains itself.
  EXPECT_EQ(api.ValidateChamferDataChains({{good}}).code, ResultTypeOk);
  // One chain without a chamfer in it, which is refused.
  EXPECT_EQ(api.ValidateChamferDataChains({{}}).code, ResultTypeBadInput);
  // The same chamfer with its two sides exchanged. The order of the sides carries no meaning for a
  // chain, so it is accepted.
  const ChamferData swapped = record({{wall}, {lid}}, {cutAway, cutAway}, {1, 1});
  EXPECT_EQ(api.ValidateChamferDataChains({{swapped}}).code, ResultTypeOk);
  // Takes the front face at y = 0 in place of the wall. The record is well formed in its counts,
  // but the chamfer does not join these two faces.
  const ChamferData offTheEdge =
      record({{lid}, {FaceAt(cut, {5, 0, 2})}}, {cutAway, cutAway}, {1, 1});
  EXPECT_EQ(api.ValidateChamferDataChains({{offTheEdge}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateChamferDataGroups({{good}}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateChamferDataGroups({}).code, ResultTypeBadInput);
  // A good group does not make up for an empty one beside it.
  EXPECT_EQ(api.ValidateChamferDataGroups({{good}, {}}).code, ResultTypeBadInput);
  // The repeat is found across groups, not just inside one, and has a code of its own.
  EXPECT_EQ(api.ValidateChamferDataGroups({{good}, {good}}).code, ResultTypeDuplicateEntity);
}

TEST_F(ValidatorTest, EdgeCurveAndMirrorChecksGiveEachFaultItsOwnCode) {
  SLB_tag freePlane = SLB_null_tag;
  // The plane x = 5 lies halfway between the block's faces at x = 0 and x = 10, so each of those
  // is the mirror image of the other.
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = {5, 0, 0}, .axis = {1, 0, 0}, .ref_direction = {0, 1, 0}}},
      &freePlane));
  SLB_tag freeLine = SLB_null_tag;
  MustSucceed(SLB_LINE_create({.axis = {{0, 0, 9}, {1, 0, 0}}}, &freeLine));
  const int other = MakeBlock(2, 2, 2, {20, 0, 0});
  const int mirrorPlane = Ref(freePlane);
  const int axis = Ref(freeLine);
  const int face = Ref(top);
  const int left = Ref(FaceAt(block, {0, 3, 2}));
  const int right = Ref(side);
  // The offset check needs a tag of this kind of options. A row below passes a face reference in
  // its place and expects Failure, not BadInput.
  const int offsets = Ok(api.CreateOffsetFacesOptions());
  constexpr int kCustomerType = 1001;  // The first type that an application's handles may take.
  Array<int> allEdges;
  // Collects the whole body's edges for the row that tries to delete them all, which has its own
  // code ahead of the one for a solid.
  for (const SLB_tag each : BodyEdges(block)) allEdges.Add(each);
  // Sits on the edge at (5, 0, 4), the point by which the edge was picked. What is missing is a
  // profile, since the edge belongs to a solid.
  OffsetDirectionData along;
  along.SetEntityTag(edge);
  along.SetPosition({5, 0, 4});
  along.SetDirection({0, 1, 0});

  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // The faults of profile edges are told apart even on a solid: a wrong class, a repeat, two
  // bodies and the full set each have their own code, and a single edge of the solid gets as far
  // as BadWireBody. Curve ends are numbered 0 and 1, so 2 is refused. The mirror pair relies on
  // the plane at x = 5, and its two sides must have equal counts.
  const Row rows[] = {
      {"a solid's edge is in no profile", api.ValidateDeleteProfileEdges({edge}).code,
       ResultTypeBadWireBody},
      {"a face for an edge", api.ValidateDeleteProfileEdges({top}).code,
       ResultTypeWrongEntityClass},
      {"an edge twice", api.ValidateDeleteProfileEdges({edge, edge}).code,
       ResultTypeDuplicateEntity},
      {"edges of two bodies",
       api.ValidateDeleteProfileEdges({edge, EdgeAt(other, {21, 0, 2})}).code,
       ResultTypeDifferentBodies},
      {"every edge of the body", api.ValidateDeleteProfileEdges(allEdges).code,
       ResultTypeCannotDeleteAllEdges},
      {"no entity", api.ValidateDeleteProfileEdges({987654}).code, ResultTypeBadInput},
      {"a plane and a line", api.ValidateCoplaxisPlaneReferences({mirrorPlane, axis}).code,
       ResultTypeOk},
      {"a face for a plane", api.ValidateCoplaxisPlaneReferences({mirrorPlane, face}).code,
       ResultTypeBadInput},
      {"free directions", api.ValidateCoplaxisPlane({mirrorPlane, axis}).code, ResultTypeOk},
      {"a direction twice", api.ValidateCoplaxisPlane({mirrorPlane, mirrorPlane}).code,
       ResultTypeBadReference},
      {"curve ends", api.ValidateCreateWireConnections({{freeLine, 0}}, {{freeLine, 1}}).code,
       ResultTypeOk},
      {"an end numbered 2",
       api.ValidateCreateWireConnections({{freeLine, 2}}, {{freeLine, 1}}).code,
       ResultTypeBadInput},
      {"ends of two counts", api.ValidateCreateWireConnections({{freeLine, 0}}, {}).code,
       ResultTypeBadInput},
      {"a face is no curve", api.ValidateCreateWireConnections({{top, 0}}, {{freeLine, 1}}).code,
       ResultTypeBadInput},
      {"a pair across a free plane", api.ValidateCreateMirror(mirrorPlane, {left}, {right}).code,
       ResultTypeOk},
      {"a face for the plane", api.ValidateCreateMirror(right, {left}, {right}).code,
       ResultTypeBadInput},
      {"sides of two counts", api.ValidateCreateMirror(mirrorPlane, {left}, {}).code,
       ResultTypeBadInput},
      {"a plane has no control points", api.ValidateCreateControlPoint(mirrorPlane, 0, 0).code,
       ResultTypeWrongEntityKind},
      {"a body for a reference", api.ValidateCreateControlPoint(block, 0, 0).code,
       ResultTypeBadInput},
      {"a line has no interpolation points", api.ValidateCreateInterpolationPoint(axis, 0).code,
       ResultTypeWrongEntityKind},
      {"faces to offset", api.ValidateOperationSetOffsetFaces({top, side}, offsets).code,
       ResultTypeOk},
      {"nothing to offset", api.ValidateOperationSetOffsetFaces({}, offsets).code,
       ResultTypeBadInput},
      {"a body to offset", api.ValidateOperationSetOffsetFaces({block}, offsets).code,
       ResultTypeBadInput},
      {"faces without their options", api.ValidateOperationSetOffsetFaces({top}, face).code,
       ResultTypeFailure},
      {"a face is no wire body", api.ValidateBodiesWireOther({top}).code, ResultTypeBadInput},
      {"a solid is no wire body", api.ValidateBodiesWireOther({block}).code, ResultTypeBadWireBody},
      {"a free plane", api.ValidatePlaneReferences({mirrorPlane}).code, ResultTypeOk},
      {"a free line", api.ValidatePlaneReferences({mirrorPlane, axis}).code, ResultTypeBadInput},
      {"no corners", api.ValidateOperationEditCorners({}, 0).code, ResultTypeBadInput},
      {"a reference is no corner", api.ValidateOperationEditCorners({face}, 0).code,
       ResultTypeBadInput},
      {"entities of one body", api.ValidateMappedEntities({top, side}, kCustomerType, 1, 0).code,
       ResultTypeOk},
      {"entities of two bodies",
       api.ValidateMappedEntities({top, FaceAt(other, {21, 1, 2})}, kCustomerType, 1, 0).code,
       ResultTypeBadInput},
      {"identifier 0", api.ValidateMappedEntities({top}, kCustomerType, 0, 0).code,
       ResultTypeBadInput},
      {"a type below the customer's", api.ValidateMappedEntities({top}, 0, 1, 0).code,
       ResultTypeBadInput},
      {"nothing to map", api.ValidateMappedEntities({}, kCustomerType, 1, 0).code,
       ResultTypeBadInput},
      {"no directions", api.ValidateOffsetDirectionData({}).code, ResultTypeOk},
      {"a solid's edge has no profile plane", api.ValidateOffsetDirectionData({along}).code,
       ResultTypeBadInput},
  };
  // Compares after the whole table has run, so one wrong code does not keep the other rows from
  // being reported.
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.what;
}

TEST_F(ValidatorTest, AProfileNeedsAPlaneAndItsWiresAndALoopItsOwnFreeEdges) {
  const int wire = MakeRectangleWire(4, 3);
  const Position origin;
  const Vector up = {0, 0, 1};
  const Vector across = {1, 0, 0};
  // Its dot product with the normal is 0.5, so the two cannot be the axes of one plane.
  const Vector skew = {1, 0, 0.5};
  const Vector sideways = {0, 1, 0};
  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // These rows run while the wire is still a bare body, before the profile is created further
  // down.
  const Row profiles[] = {
      {"a wire in its plane", api.ValidateCreateProfile({wire}, &origin, &up, &across).code,
       ResultTypeOk},
      {"no position", api.ValidateCreateProfile({wire}, nullptr, &up, &across).code,
       ResultTypeBadProfilePlane},
      {"axes askew", api.ValidateCreateProfile({wire}, &origin, &up, &skew).code,
       ResultTypeBadProfilePlane},
      {"no bodies", api.ValidateCreateProfile({}, &origin, &up, &across).code, ResultTypeBadInput},
      {"a face for a body", api.ValidateCreateProfile({top}, &origin, &up, &across).code,
       ResultTypeBadInput},
      {"a solid", api.ValidateCreateProfile({block}, &origin, &up, &across).code,
       ResultTypeBadWireBody},
  };
  for (const Row& row : profiles) EXPECT_EQ(row.code, row.expected) << row.what;
  // Takes x as the normal, so the wire, which lies flat in z = 0, sticks out of the plane. The
  // axes themselves are perpendicular, hence the wire must be at fault; the test leaves open which
  // code says so.
  EXPECT_NE(api.ValidateCreateProfile({wire}, &origin, &across, &sideways).code, ResultTypeOk)
      << "a wire across the plane";

  // Turns the wire into a profile. The loop checks that follow work on references to its edges.
  Ok(api.CreateProfile({wire}, origin, up, across));
  Array<int> sides;
  for (const SLB_tag each : BodyEdges(wire)) sides.Add(Ref(each));
  // A rectangle has four sides. The assertion stops the test before the rows index the list.
  ASSERT_EQ(sides.GetSize(), 4);
  const int face = Ref(top);
  // Checking a loop does not make one: the four sides pass here and are still free when the loop
  // is created below.
  const Row loops[] = {
      {"the four sides", api.ValidateCreateLoop(sides).code, ResultTypeOk},
      {"a side twice", api.ValidateCreateLoop({sides[0], sides[0]}).code, ResultTypeDuplicate},
      {"a face of a solid", api.ValidateCreateLoop({face}).code, ResultTypeWrongOwner},
      {"a body for a reference", api.ValidateCreateLoop({block}).code, ResultTypeBadInput},
  };
  for (const Row& row : loops) EXPECT_EQ(row.code, row.expected) << row.what;
  Ok(api.CreateLoop(sides));
  // The same references passed a moment ago. What has changed is that they now belong to a loop.
  EXPECT_EQ(api.ValidateCreateLoop(sides).code, ResultTypeReferenceAlreadyInLoop);
}

TEST_F(ValidatorTest, OperationInputChecksGiveEachFaultItsOwnCode) {
  const int wire = MakeRectangleWire(4, 3);
  // The profile lies in the plane z = 0, which decides which of the points in the table is on it.
  Ok(api.CreateProfile({wire}, {}, {0, 0, 1}, {1, 0, 0}));
  const int profileEdge = BodyEdges(wire).front();
  const int face = Ref(top);
  const int floor = Ref(bottom);
  const int line = Ref(edge);
  // Used as the relation that can be helped and as the member of a snap group.
  const int parallel = Ok(api.CreateRelation(RelationTypeParallel, {face, floor}));
  // Fills in the seeds alone and leaves the rest of the input at its defaults.
  const auto preview = [](Array<int> seeds) {
    OperationPreviewConfigureInputData input;
    input.SetPreviewSeeds(std::move(seeds));
    return input;
  };
  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // The point (1, 1, 0) is in the profile's plane, and (1, 1, 1) is 1 above it. A snap group with
  // a real relation is refused because the model has not been updated, while a missing group is
  // plain bad input. Help data gives BadInput when the relation is wrong but NotSupported when the
  // reference is, even if that reference is 0.
  const Row rows[] = {
      {"a line edge to preview",
       api.ValidateOperationPreviewConfigureInputData(preview({line})).code, ResultTypeOk},
      {"two seeds", api.ValidateOperationPreviewConfigureInputData(preview({line, line})).code,
       ResultTypeNotSupported},
      {"a face to preview", api.ValidateOperationPreviewConfigureInputData(preview({face})).code,
       ResultTypeEntityNotFound},
      {"no seed and nothing selected",
       api.ValidateOperationPreviewConfigureInputData(preview({})).code, ResultTypeNotSupported},
      {"a profile edge and a point in its plane",
       api.ValidateOperationSetProfileEdgesPoint({profileEdge}, {1, 1, 0}, 0).code, ResultTypeOk},
      {"a point off the plane",
       api.ValidateOperationSetProfileEdgesPoint({profileEdge}, {1, 1, 1}, 0).code,
       ResultTypeBadInput},
      {"a solid's edge", api.ValidateOperationSetProfileEdgesPoint({edge}, {5, 0, 4}, 0).code,
       ResultTypeBadInput},
      {"no edges", api.ValidateOperationSetProfileEdgesPoint({}, {}, 0).code, ResultTypeBadInput},
      {"no features", api.ValidateOperationFeatures({}, 0).code, ResultTypeBadInput},
      {"a body is no feature", api.ValidateOperationFeatures({block}, 0).code, ResultTypeBadInput},
      {"no snap groups", api.ValidateSnapGroups({}, 0).code, ResultTypeBadInput},
      {"snapping before an update", api.ValidateSnapGroups({{parallel}}, 0).code,
       ResultTypeModelNotUpdated},
      {"nothing to detach", api.ValidateOperationDetachData(OperationDetachData()).code,
       ResultTypeOk},
      {"no blends to make", api.ValidateMakeBlends({}, 0).code, ResultTypeBadInput},
      {"help on a face", api.ValidateReferenceHelpData(parallel, face, ReferenceHelpData()).code,
       ResultTypeNotSupported},
      {"help for no relation", api.ValidateReferenceHelpData(face, face, ReferenceHelpData()).code,
       ResultTypeBadInput},
      {"help on a tag of nothing",
       api.ValidateReferenceHelpData(parallel, 0, ReferenceHelpData()).code,
       ResultTypeNotSupported},
  };
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.what;
}

TEST_F(ValidatorTest, SheetFeatureAndWireChecksGiveEachFaultItsOwnCode) {
  const int other = MakeBlock(2, 2, 2, {20, 0, 0});
  const int face = Ref(top);
  // Without real options, the rows on making a feature could not tell a fault in the entities from
  // one in the options.
  const int makeOptions = Ok(api.CreateMakeFeatureOptions());
  SLB_tag freeLine = SLB_null_tag;
  // Made in the kernel and not through the interface, which is why it cannot be used for wire
  // bodies below.
  MustSucceed(SLB_LINE_create({.axis = {{0, 0, 9}, {1, 0, 0}}}, &freeLine));
  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // Thicknesses may be given one for each body or one for all. Given one each, 1 and 2 fail
  // because they differ; 1 and 1 agree but are two values for three bodies. A single value gets
  // past this test and then fails on the bodies. For features, one entity needs one value, and an
  // empty list gives Failure where a missing value gives BadInput.
  const Row rows[] = {
      {"a thickness each that differ", api.ValidateChangeThickness({block, other}, {1, 2}, 0).code,
       ResultTypeInconsistentValues},
      {"two thicknesses for three bodies",
       api.ValidateChangeThickness({block, other, block}, {1, 1}, 0).code,
       ResultTypeInconsistentValues},
      // One value for several bodies: each must be a body with sheets.
      {"solids have no sheets", api.ValidateChangeThickness({block, other}, {1}, 0).code,
       ResultTypeBadInput},
      {"a face for a body", api.ValidateChangeThickness({top, block}, {1}, 0).code,
       ResultTypeBadInput},
      {"no bodies", api.ValidateChangeThickness({}, {1}, 0).code, ResultTypeBadInput},
      {"thickness, flag set", api.ValidateChangeThickness({block}, {1}, 1).code,
       ResultTypeBadInput},
      {"a face to make a feature of", api.ValidateFeatureMakeOptions({top}, {0}, makeOptions).code,
       ResultTypeOk},
      {"a value short", api.ValidateFeatureMakeOptions({top}, {}, makeOptions).code,
       ResultTypeBadInput},
      {"an unknown entity", api.ValidateFeatureMakeOptions({987654}, {0}, makeOptions).code,
       ResultTypeBadInput},
      {"nothing to make it of", api.ValidateFeatureMakeOptions({}, {}, makeOptions).code,
       ResultTypeFailure},
      {"a body is no handle", api.ValidateEntityIsHandle(block).code, ResultTypeBadInput},
      {"a solid's face is no thickness face to cut", api.ValidateCreateWrapCut({face}).code,
       ResultTypeBadInput},
      {"a face for a coplaxis direction", api.ValidateCoplaxisPlane({face}).code,
       ResultTypeBadInput},
      {"a reference is no section",
       api.ValidateSectionAddGeometry(face, 0, 0, {top}, {top}, 0).code, ResultTypeBadInput},
      {"a face has no feature geometry", api.ValidateFeatureIdentifiers(face, {}).code,
       ResultTypeBadInput},
      {"no laminar edge controls", api.ValidateLaminarEdgeControlData({}).code, ResultTypeBadInput},
      {"wires of nothing", api.ValidateCreateWireBodies({}, {}, 0).code, ResultTypeBadInput},
      {"a curve the interaction did not make",
       api.ValidateCreateWireBodies({freeLine}, {{0, 1}}, 0).code, ResultTypeWrongEntityKind},
  };
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.what;
}

// Found data of a class is what configure records; here it is made in the engine, as configure
// would make it.
TEST_F(ValidatorTest, FoundClassChecksAskWhatTheClassCanBecomeAndHolds) {
  const int face = Ref(top);
  // An identical class of a flat face. It can become a plane class, but it has no axis, which the
  // table relies on.
  const int identical = Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, {face}));
  ZELMOUNIT017::Interaction* engine =
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
  // The cast yields the class as an engine object from its tag. The found data is recorded against
  // that class, so the class must exist first.
  auto* found = ZELMOUNIT017::FoundData::Create(
      engine, FoundDataTypeEquivalenceClass, FoundDataStateApply,
      dynamic_cast<ZELMOUNIT017::Object*>(engine->FindTaggedEntityFromTag(identical)), 0, false);
  // Stops before the tag is read through a null pointer.
  ASSERT_NE(found, nullptr);
  const int data = found->GetTag();
  struct Row {
    const char* what;
    ResultType code;
    ResultType expected;
  };
  // The class type is judged by what the class's geometry allows, and Identical is refused since
  // the class is one already. The row for a face beside it makes its reference while the table is
  // built; that face was not put into the class.
  const Row rows[] = {
      {"a plane into a plane class",
       api.ValidateFoundClassType(data, EquivalenceClassTypeSamePlane, 0).code, ResultTypeOk},
      {"a plane into an axis class",
       api.ValidateFoundClassType(data, EquivalenceClassTypeSameAxis, 0).code,
       ResultTypeClassTypeNotAllowed},
      {"an identical class into another",
       api.ValidateFoundClassType(data, EquivalenceClassTypeIdentical, 0).code,
       ResultTypeClassTypeNotAllowed},
      {"a class type, flag set",
       api.ValidateFoundClassType(data, EquivalenceClassTypeSamePlane, 1).code, ResultTypeBadInput},
      {"a reference is no found data",
       api.ValidateFoundClassType(face, EquivalenceClassTypeSamePlane, 0).code, ResultTypeBadInput},
      {"the member of the class", api.ValidateFoundDataMember(data, face, 0).code, ResultTypeOk},
      {"a face beside it", api.ValidateFoundDataMember(data, Ref(side), 0).code,
       ResultTypeNotMember},
      {"a reference is no found data", api.ValidateFoundDataMember(face, face, 0).code,
       ResultTypeBadInput},
  };
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.what;
}

// A detach pair is a vertex at one of the two ends of its edge, or a point to come off a circle
// or an ellipse.
TEST_F(ValidatorTest, DetachPairsNeedAnEndOfTheirEdgeOrAPointOffARoundOne) {
  // The cylinder has radius 2 and height 3, so (22, 0, 3) lies on the circle round its upper end.
  const int ring = EdgeAt(MakeCylinder(2, 3, {20, 0, 0}), {22, 0, 3});
  SLB_tag point = SLB_null_tag;
  // A point that belongs to no body and lies on neither of the two edges.
  MustSucceed(SLB_POINT_create({{0, 0, 9}}, &point));
  // Sized for the two ends of a straight edge before the call fills it.
  std::vector<SLB_tag> ends(2);
  SLBUtils().GetEdgeVertices(edge, ends);
  // The opposite corner of the block, at y = 6 and z = 0, whereas the edge passes through (5, 0,
  // 4).
  const int far = VertexAt(block, {0, 6, 0});
  // Runs the check from Ok with a single pair. The vertex or point comes first and the edge
  // second.
  const auto detach = [this](Array<int> pair) {
    OperationDetachData data;
    data.SetSelectionEdgeData({std::move(pair)});
    return RunFrom(ResultTypeOk, &Dispatch::Checks::ValidateOperationDetachData, data);
  };
  struct Row {
    const char* what;
    Array<int> pair;
    ResultType expected;
  };
  // The round edge takes a free point but not a vertex of the block, and the straight edge takes
  // its own end but not a free point. Both tags of a pair are thus judged together. These rows
  // hold input, and the calls are made in the loop below.
  const Row rows[] = {
      {"an end of the edge", {ends[1], edge}, ResultTypeOk},
      {"a point off a circle", {point, ring}, ResultTypeOk},
      {"a point off a line", {point, edge}, ResultTypeIncompatibleInput},
      {"a vertex that is no end", {far, edge}, ResultTypeIncompatibleInput},
      {"a vertex and a ring", {ends[0], ring}, ResultTypeWrongEntityKind},
      {"a face for the edge", {ends[0], top}, ResultTypeWrongEntityKind},
      {"a tag of nothing", {ends[0], 0}, ResultTypeBadInput},
      {"three tags", {ends[0], edge, edge}, ResultTypeIncompatibleInput},
  };
  for (const Row& row : rows) EXPECT_EQ(detach(row.pair), row.expected) << row.what;
  // With no pairs there is nothing to fail on, and the code already standing must come back
  // untouched.
  EXPECT_EQ(RunFrom(ResultTypeFailure, &Dispatch::Checks::ValidateOperationDetachData,
                    OperationDetachData()),
            ResultTypeFailure);
}

// A change of a profile entity keeps it in the profile's plane and asks only what its geometry
// has: a line may move, but takes no radius.
TEST_F(ValidatorTest, ProfileChangesStayInTheirPlaneAndSuitTheirGeometry) {
  // Must come before the profile is created, since the solver can be chosen only while the
  // interaction holds no object.
  Ok(api.SetProfileSolverType(ProfileSolverType2D));
  const int wire = MakeRectangleWire(4, 3);
  Ok(api.CreateProfile({wire}, {}, {0, 0, 1}, {1, 0, 0}));
  // Hides the fixture's face of the same name: here it is one edge of the rectangle, a straight
  // line.
  const int side = BodyEdges(wire).front();
  // Builds a change that turns by a quarter about the given axis and then shifts, converted to the
  // transform type of the interface.
  const auto moved = [](const Dir& axis, const Vec& shift) {
    Xform motion;
    motion.rotation.SetAxisAngle(axis, std::numbers::pi / 2);
    motion.translation = shift;
    EntityChange change;
    change.SetTransform(ZELMOUNIT017::ToApiTransform(motion));
    return change;
  };
  // A change that carries a radius and no transform.
  EntityChange radius;
  radius.SetNewRadius(2);
  struct Row {
    const char* what;
    EntityChange change;
    ResultType expected;
  };
  // The limit for leaving the plane lies between 1e-9, which passes, and 1e-6, which does not.
  // Turning about z keeps the plane z = 0 in itself, as does the shift (1, 2, 0). A quarter turn
  // about x stands the line's plane upright, so it fails without a shift. A change that asks for
  // nothing is refused like one that does not suit the line.
  const Row rows[] = {
      {"turned about the normal", moved(Dir::ZAxis(), {1, 2, 0}), ResultTypeOk},
      {"lifted by less than the tolerance", moved(Dir::ZAxis(), {0, 0, 1e-9}), ResultTypeOk},
      {"lifted off the plane", moved(Dir::ZAxis(), {0, 0, 1e-6}),
       ResultTypeTransformLeavesProfilePlane},
      {"tilted out of the plane", moved(Dir::XAxis(), {}), ResultTypeTransformLeavesProfilePlane},
      {"a radius for a line", radius, ResultTypeChangeDoesNotSuitGeometry},
      {"no change at all", EntityChange(), ResultTypeChangeDoesNotSuitGeometry},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(api.ValidateOperationSetWireChanges({side}, {row.change}).code, row.expected)
        << row.what;
  }
}

TEST_F(ValidatorTest, WireChangesNeedThePlanarSolverAndEachProfileEntityOnce) {
  // An empty change. The tests below stop before its content matters, as the lists, the solver and
  // the entity are judged first.
  const EntityChange change;
  EXPECT_EQ(api.ValidateOperationSetWireChanges({}, {}).code, ResultTypeIncompatibleInput);
  // One edge and two changes. This is reported ahead of the solver, which at this point would be
  // the wrong one as well.
  EXPECT_EQ(api.ValidateOperationSetWireChanges({edge}, {change, change}).code,
            ResultTypeIncompatibleInput);
  // The counts agree now, so the missing planar solver shows up.
  EXPECT_EQ(api.ValidateOperationSetWireChanges({edge}, {change}).code, ResultTypeNotSupported);
  // The interaction holds no object yet, so its solver may still be chosen.
  Ok(api.SetProfileSolverType(ProfileSolverType2D));
  // With the solver set, the repeat is reported before the fact that the edge belongs to no
  // profile; the next check, with the edge given once, brings that out.
  EXPECT_EQ(api.ValidateOperationSetWireChanges({edge, edge}, {change, change}).code,
            ResultTypeDuplicateEntity);
  EXPECT_EQ(api.ValidateOperationSetWireChanges({edge}, {change}).code, ResultTypeWrongEntityClass);
  // Made last, because an object in the interaction would have kept the solver from being chosen
  // above.
  const int face = Ref(top);
  EXPECT_EQ(api.ValidateRelateContourFlange(face, face, {}, {}).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, BodyChecksTellWhetherEntitiesBelongTogether) {
  const int other = MakeBlock(2, 2, 2, {20, 0, 0});
  // The second block reaches from x = 20 to 22 and up to z = 2, so this point is the middle of its
  // top.
  const int otherTop = FaceAt(other, {21, 1, 2});
  EXPECT_EQ(api.ValidateManyFacesOneBody({top, side}, 0).code, ResultTypeOk);
  // One face by itself is refused: the check is for several faces that share a body.
  EXPECT_EQ(api.ValidateManyFacesOneBody({top}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateManyFacesOneBody({top, otherTop}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, block).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, other).code, ResultTypeBadInput);

  // No lists at all pass, but a list that holds nothing after its first number is refused.
  EXPECT_EQ(api.ValidatePartitionLists({}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidatePartitionLists({{0}}).code, ResultTypeBadInput);
  // The block is accepted after a 0 in the next line, so here it is the leading 5 that fails.
  EXPECT_EQ(api.ValidatePartitionLists({{5, block}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidatePartitionLists({{0, block, top}}).code, ResultTypeOk);

  // The second group of a pair may be empty, the first may not, and a 0 inside a group is refused.
  EXPECT_EQ(api.ValidateSizedGroupPairs({{7}}, {{}}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSizedGroupPairs({{}}, {{}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateSizedGroupPairs({{7, 0}}, {{8}}).code, ResultTypeBadInput);

  // From here on the block is inside a part. The checks above ran while it was free, and the later
  // ones on bodies depend on the change.
  const int part = Ok(api.CreatePart({block}, {}, {}));
  const int otherPart = Ok(api.CreatePart({other}, {}, {}));
  // Two instances of one part and one of another give a pair that shares its part and a pair that
  // does not.
  const int first = Ok(api.CreateInstance(part, {}));
  const int second = Ok(api.CreateInstance(part, {}));
  const int third = Ok(api.CreateInstance(otherPart, {}));
  EXPECT_EQ(api.ValidateSharedInstancePart(first, second).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSharedInstancePart(first, third).code, ResultTypeDifferentParts);
  // The face is looked for through the instance: its part holds the block, and the block holds the
  // face.
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, first).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEntityInBodyOrPart(top, otherPart).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBodyOrPart(part).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateBodiesAndProfiles({block}).code, ResultTypeBadInput);  // In a part.
  EXPECT_EQ(api.ValidateBodiesWire({top}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBodiesWire({block}).code, ResultTypeBadWireBody);
}

TEST_F(ValidatorTest, BlendRecordsNeedTwoOrThreeSidesInOneBody) {
  // The same record is changed step by step, so each failure below depends on the earlier fields
  // being good.
  BlendCapData cap;
  cap.SetBlendTag(top);
  cap.SetCappingEntityTag(edge);
  EXPECT_EQ(api.ValidateBlendCapData({}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateBlendCapData({cap}).code, ResultTypeOk);
  // A value that the check does not take as a delete type, cast so that it can be stored.
  cap.SetDeleteType(static_cast<BlendCapDeleteType>(2));
  EXPECT_EQ(api.ValidateBlendCapData({cap}).code, ResultTypeBadBlendCap);
  // Puts a good value back, so that the next failure can come only from the capping entity.
  cap.SetDeleteType(BlendCapDeleteTypeKeep);
  // A face where the accepted record had an edge.
  cap.SetCappingEntityTag(side);
  EXPECT_EQ(api.ValidateBlendCapData({cap}).code, ResultTypeBadBlendCap);

  // Sets two orientations whatever the number of sides. A record with three sides is therefore one
  // orientation short without further work.
  const auto blend = [&](Array<Array<int>> unders, Array<double> parameters) {
    BlendData data;
    data.SetBlendFace(top);
    data.SetBlendUnders(std::move(unders));
    data.SetBlendOrientationTypes({BlendOrientationTypeInFront, BlendOrientationTypeInFront});
    data.SetBlendParameterType(BlendParameterTypeFaceOffset);
    data.SetBlendParameters(std::move(parameters));
    return data;
  };
  // Three checks read the same record and differ in strictness. The columns give, in order, the
  // codes of the checks for building, for creating and for unders.
  struct Case {
    const char* what;
    BlendData data;
    ResultType older;
    ResultType faces;
    ResultType facesOrEdges;
  };
  // Radii of 5 and 5 + 1e-9 count as equal; 5 and 5.1 do not, though the check for building lets
  // them pass. That check also accepts an empty side, which the other two refuse. An under of 0 is
  // refused for creating alone, and an edge as an under is taken by the last check alone. One
  // side, four sides and an under in another body fail in all three.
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
      {"three sides with two orientations", blend({{side}, {bottom}, {side}}, {5.0, 5.0}),
       ResultTypeOk, ResultTypeBadInput, ResultTypeBadInput},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(api.ValidateBuildBlendData({each.data}, 0).code, each.older);
    EXPECT_EQ(api.ValidateCreateBlends({each.data}, 0).code, each.faces);
    EXPECT_EQ(api.ValidateBlendDataUnders({each.data}).code, each.facesOrEdges);
  }
  // The record that passed with 0 in the loop is refused with 1, so the last argument is the
  // cause.
  EXPECT_EQ(api.ValidateBuildBlendData({cases[0].data}, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateCreateBlends({cases[0].data}, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateCreateBlends({}, 0).code, ResultTypeBadInput);
  // Every blend face must lie in the body of the first.
  BlendData elsewhere = cases[0].data;
  // Moves the blend face to another body and leaves the rest as it was. It goes second in each
  // list, after a good record.
  elsewhere.SetBlendFace(FaceAt(MakeBlock(1, 1, 1, {20, 0, 0}), {20.5, 0.5, 1}));
  EXPECT_EQ(api.ValidateBuildBlendData({cases[0].data, elsewhere}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateCreateBlends({cases[0].data, elsewhere}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateBlendDataUnders({cases[0].data, elsewhere}).code, ResultTypeBadInput);

  // No blend label on the block's faces; a round is a blend face without one.
  EXPECT_EQ(api.ValidateDeleteBlends({top}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateExistingBlend(false, false, top).code, ResultTypeBadInput);
  // The edge at x = 10, z = 4 is rounded with radius 1 about the line x = 9, z = 3. Half way
  // round, the point is at 9 + 0.7071 and 3 + 0.7071, which picks the round face and neither of
  // its flat neighbours.
  const int round =
      FaceAt(MakeBlendedBlock(10, 6, 4, 1), {10 - 1 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  // The round face passes with the second flag alone and fails with the first alone. The flat top
  // fails even with both set.
  EXPECT_EQ(api.ValidateExistingBlend(false, true, round).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateExistingBlend(true, false, round).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateExistingBlend(true, true, top).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, FaceOperationsNeedFacesOfOneBodyEachOnce) {
  EXPECT_EQ(api.ValidateEntityArrayPartitionUsage({top, side}).code, ResultTypeOk);
  // An empty group beside a good one does no harm here.
  EXPECT_EQ(api.ValidateEntitiesPartitionUsage({{top}, {}}).code, ResultTypeOk);
  // A negative tag names nothing, and this check reports it as Failure where many others say
  // BadInput.
  EXPECT_EQ(api.ValidateEntityArrayPartitionUsage({-7}).code, ResultTypeFailure);
  EXPECT_EQ(api.ValidateEntityInteractionUsage(top).code, ResultTypeOk);

  // The top leans on the side, which is not tapered itself.
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{side}}, {0.1}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOperationTaper({top, top}, {{edge}, {edge}}, {0.1, 0.1}, 0).code,
            ResultTypeBadInput);
  // The face, the edge and the angle are the ones that pass in a later test, once a tag of taper
  // options replaces the 0.
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, 0).code,
            ResultTypeBadInput);  // Everything but the options.
  EXPECT_EQ(api.ValidateOperationReplaceFaces({top, top}, {block, block}, {0, 0}, 0).code,
            ResultTypeBadInput);
  // One face to replace needs one entry in the third list. The next call adds it and passes, with
  // 0 for the options, which the taper check does not allow.
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {bottom}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTaggedFaceGroups({top}, {{edge}}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateTaggedFaceGroups({top}, {{-7}}, 0).code, ResultTypeBadInput);
  // Two groups of faces stand against one group of targets and one distance, so the counts do not
  // match.
  EXPECT_EQ(api.ValidateOffsetSurfaces({{top}, {side}}, {{bottom}}, {1.0}, 0).code,
            ResultTypeBadInput);

  EdgeChangeData change;
  change.SetEdges({edge});
  change.SetMethod(EdgeChangeMethodTypeSwept);
  // Too short to give a direction to sweep along.
  change.SetDirection({0, 0, 1e-9});
  EXPECT_EQ(api.ValidateEdgeChangeData({change}).code, ResultTypeBadInput);
  // The ruled method does not need the direction, so the same short vector no longer matters.
  change.SetMethod(EdgeChangeMethodTypeRuled);
  EXPECT_EQ(api.ValidateEdgeChangeData({change}).code, ResultTypeOk);
  // The record was good a line ago, so the refusal comes from the use type.
  change.SetUseType(static_cast<ReplaceEdgesUseType>(0));
  EXPECT_EQ(api.ValidateEdgeChangeData({change}).code, ResultTypeBadInput);
}

// The replace options keep one face replace mode for each replacement; how many edges they steer
// does not count.
TEST_F(ValidatorTest, ReplaceOptionsNeedAModeForEachReplacementOrNone) {
  // Made through the interface and then fetched as the engine's object, so that the lists can be
  // set directly, without the tests of a call.
  const int options = Ok(api.CreateReplaceOptions());
  auto* replace = dynamic_cast<ZELMOUNIT017::ReplaceOptions*>(
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag())
          ->FindTaggedEntityFromTag(options));
  ASSERT_NE(replace, nullptr);
  // Two edges against a single replacement: if the check counted the edges, the first call below
  // would fail.
  const std::vector<int> steered = {edge, EdgeAt(block, {5, 6, 4})};
  replace->SetEdges(steered, {0, 0}, {1e-6, 1e-6}, ReplaceEdgesUseTypeYes);
  // No modes have been set, which is allowed whatever the number of replacements.
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {bottom}, options).code, ResultTypeOk);
  // Two modes for one replacement. Setting one mode afterwards makes the same call pass again.
  replace->SetFaceReplaceModes({1, 0});
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {bottom}, options).code,
            ResultTypeBadInput);
  replace->SetFaceReplaceModes({1});
  EXPECT_EQ(api.ValidateReplacementFaceSets({top}, {side}, {bottom}, options).code, ResultTypeOk);
}

TEST_F(ValidatorTest, FinderInputIsOneKindOfSeedEachOnce) {
  // Seeds are faces or bodies. Each kind passes alone, and the two together are refused.
  EXPECT_EQ(api.ValidateFindSeeds({top, side}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFindSeeds({block}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFindSeeds({top, block}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFindSeeds({top, top}).code, ResultTypeDuplicate);
  EXPECT_EQ(api.ValidateFindSeeds({edge}).code, ResultTypeWrongEntityKind);
  EXPECT_EQ(api.ValidateFindSeeds({}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFindWithin({top, side}, {block}, 0).code, ResultTypeOk);
  // The same repeat that gives Duplicate for seeds gives BadInput in this check.
  EXPECT_EQ(api.ValidateFindWithin({top, top}, {block}, 0).code, ResultTypeBadInput);
  // With one body in the list, the number beside the face may be 0 but not 1.
  EXPECT_EQ(api.ValidateFeatureSampleBodies({block}, {{}}, {{top, 0}}, {0}, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFeatureSampleBodies({block}, {{}}, {{top, 1}}, {0}, 0).code,
            ResultTypeBadInput);
  // Two values in the fourth list for a single body.
  EXPECT_EQ(api.ValidateFeatureSampleBodies({block}, {{}}, {}, {0, 0}, 0).code, ResultTypeBadInput);

  FeatureData custom;
  custom.SetType(FindGeometricFeatureTypeCustom);
  // The second list has one entry for each feature, so two entries for one feature fail below. An
  // entry of 1 with nothing in the third list fails as well.
  EXPECT_EQ(api.ValidateIdentifiedFeatures({custom, custom}, {0, 1}, {1}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateIdentifiedFeatures({custom}, {0, 0}, {}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateIdentifiedFeatures({custom}, {1}, {}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateIdentifyBlends({top}, BlendIdentifyTypeDependent, 0).code, ResultTypeOk);
  // Casts a number that the check does not accept as a type; the face is the one that passed in
  // the line before.
  EXPECT_EQ(api.ValidateIdentifyBlends({top}, static_cast<BlendIdentifyType>(4), 0).code,
            ResultTypeBadInput);
  // A 0 may appear in several rows, but another number may appear just once over all of them, not
  // merely once in its row.
  EXPECT_EQ(api.ValidateOccurrencesUnique({{1, 0}, {0, 2}}).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateOccurrencesUnique({{1, 0}, {0, 1}}).code, ResultTypeBadInput);
}

TEST_F(ValidatorTest, OptionObjectsAreMadeWithTheirDefaultsAndTakenByTheChecks) {
  // Set before the options are made, so that rolling back to it takes them away again.
  const int mark = Ok(api.CreateMark());
  const int taper = Ok(api.CreateTaperOptions());
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeTaperOptions, taper).code, ResultTypeOk);
  // Fresh options list no faces to chamfer again, and the count can be asked for without an array.
  EXPECT_EQ(Ok(api.TaperOptionsGetRechamferFaces(taper, nullptr)), 0);
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, taper).code, ResultTypeOk);
  // The parting edges must lie in the body of the first face.
  const int other = MakeBlock(2, 2, 2, {20, 0, 0});
  // The options are good in themselves, but their edges lie in the second block while the face to
  // taper is on the first. The call that passed above now fails through its options alone.
  Ok(api.TaperOptionsSetPartingData(taper, other, {EdgeAt(other, {21, 0, 2})}));
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, taper).code,
            ResultTypeIncompatibleInput);

  // A live object of the wrong kind: the options must be taper options, not just some options.
  const int replace = Ok(api.CreateReplaceOptions());
  EXPECT_EQ(api.ValidateTypedTag(ObjectTypeTaperOptions, replace).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateOperationTaper({top}, {{edge}}, {0.1}, replace).code, ResultTypeBadInput);

  Ok(api.RollToMark(mark));
  // Rolling back removes an object made after the mark, and its tag fails from then on.
  EXPECT_EQ(api.ValidateObject(taper).code, ResultTypeBadInput);
  // Calls through a constant pointer. The interface object is still there after Destroy; what is
  // gone is the interaction behind it, so making options fails.
  const Interface* gone = &api;
  Ok(api.Destroy());
  EXPECT_EQ(gone->CreateTaperOptions().code, ResultTypeFailure);
}

TEST_F(ValidatorTest, RelationAndRuleChecksLookAtTheReferencesTheyHold) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  // The round face of a cylinder has an axis, which the rule checks below ask for. It is in the
  // rule but in neither relation.
  const int round = Ref(FaceAt(MakeCylinder(1, 4, {20, 0, 0}), {21, 0, 2}));
  const int parallel = Ok(api.CreateRelation(RelationTypeParallel, {lid, floor}));
  const int distance = Ok(api.CreateRelation(RelationTypeDistance, {lid, floor}));
  const int rule = Ok(api.CreateRule(RuleTypeDoNotMove, {round}, RuleStateApply, {}));

  EXPECT_EQ(api.ValidateRelationContainsReference(parallel, floor).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateRelationContainsReference(parallel, round).code, ResultTypeBadInput);
  // A relation of 0 means none, and then there is nothing that the reference could be missing
  // from.
  EXPECT_EQ(api.ValidateRelationContainsReference(0, round).code, ResultTypeOk);
  // The reference must be in the rule and the subtype must suit it. The cylinder has an axis but
  // no centre, and the flat top is not in the rule.
  EXPECT_EQ(api.ValidateReferenceInRule(round, RelationSubtypeAxis, rule).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateReferenceInRule(round, RelationSubtypeCentre, rule).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateReferenceInRule(lid, RelationSubtypeBoundary, rule).code,
            ResultTypeBadInput);
  // An ordinary distance relation is no equal offset, and an empty list is refused too.
  EXPECT_EQ(api.ValidateEqualOffsetRelations({distance}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEqualOffsetRelations({}).code, ResultTypeBadInput);
  // The reference belongs to the relation, but the relation is a parallel one and has no loops to
  // match.
  EXPECT_EQ(api.ValidateOffsetLoops(parallel, {{lid}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateGroupingObject(parallel).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateMutableGroupingObject(parallel).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateSolverObject(rule, 0).code, ResultTypeOk);
}

// Help data must suit the curve of the reference it helps: a position on a circle or ellipse
// boundary, a parameter inside the curve's interval on anything but a line or circle, and a point
// only for the relations that take one.
TEST_F(ValidatorTest, HelpDataMustSuitTheCurveOfItsReference) {
  const ::SLBUtils utils;
  const int cylinder = MakeCylinder(1, 4, {20, 0, 0});
  // The circles round the two ends of the cylinder. Both have radius 1, so an equal radius
  // relation can hold them.
  const int upper = Ref(EdgeAt(cylinder, {21, 0, 4}));
  const int lower = Ref(EdgeAt(cylinder, {21, 0, 0}));
  const int equalRadius = Ok(api.CreateRelation(RelationTypeEqualRadius, {upper, lower}));
  // The conic lies in the plane z = 9, clear of the block and the cylinder.
  const int conic = utils.ConicCreate(::ConicDataUnit({{0, 0, 9}, {1, 2, 9}, {2, 0, 9}}, 0.4));
  std::vector<int> conicEdges;
  // Makes a wire of the curve, because the reference below is to an edge. The edges come back
  // through the last argument.
  ASSERT_NE(utils.CurvesMakeWireBody({conic}, {{0, 1}}, false, &conicEdges), 0);
  const int onConic = Ref(conicEdges.front());
  SLB_interval_s interval;
  // Asks the curve for its interval, so the rows can sit exactly on the ends and just outside
  // without assuming how the conic is parametrised.
  ASSERT_TRUE(utils.CurveGetInterval(utils.GetGeometry(conicEdges.front()), interval));

  // A point of 0 means that no point reference is given.
  const auto help = [](ReferenceHelpDataType type, Array<double> value, int point = 0) {
    ReferenceHelpData data;
    data.SetReferenceHelpDataType(type);
    data.SetValue(std::move(value));
    data.SetPointReferenceTag(point);
    return data;
  };
  struct Row {
    const char* what;
    int reference;
    ReferenceHelpData data;
    ResultType expected;
  };
  // A position needs three numbers and a circle or an ellipse; the conic refuses one even at its
  // own end point. A parameter is the reverse: refused on the circle, accepted on the conic from
  // one end of the interval to the other, both included, and refused 1e-6 before the start. A
  // fixed parameter carries no number.
  const Row rows[] = {
      {"a position on a circle", upper, help(ReferenceHelpDataTypePosition, {21, 0, 4}),
       ResultTypeOk},
      {"a position of two numbers", upper, help(ReferenceHelpDataTypePosition, {21, 0}),
       ResultTypeBadInput},
      {"a position on a conic", onConic, help(ReferenceHelpDataTypePosition, {0, 0, 9}),
       ResultTypeBadInput},
      {"a parameter on a circle", upper, help(ReferenceHelpDataTypeParameter, {0.5}),
       ResultTypeBadInput},
      {"a parameter at the start of a conic", onConic,
       help(ReferenceHelpDataTypeParameter, {interval.low}), ResultTypeOk},
      {"a parameter at its end", onConic, help(ReferenceHelpDataTypeParameter, {interval.high}),
       ResultTypeOk},
      {"a parameter just before its start", onConic,
       help(ReferenceHelpDataTypeParameter, {interval.low - 1e-6}), ResultTypeBadInput},
      {"two parameters", onConic,
       help(ReferenceHelpDataTypeParameter, {interval.low, interval.high}), ResultTypeBadInput},
      {"a fixed parameter", upper, help(ReferenceHelpDataTypeFixedParameter, {}), ResultTypeOk},
      {"a point for an equal radius", upper, help(ReferenceHelpDataTypePoint, {}, lower),
       ResultTypeBadInput},
      {"help on a body's face", Ref(top), help(ReferenceHelpDataTypeParameter, {0}),
       ResultTypeNotSupported},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(api.ValidateReferenceHelpData(equalRadius, row.reference, row.data).code,
              row.expected)
        << row.what;
  }
}

// The groups of a loop offset name one reference of each loop, in the relation's order of loops,
// and no reference twice.
TEST_F(ValidatorTest, LoopOffsetGroupsTakeEachLoopInTurnAndNoReferenceTwice) {
  const int outer = MakeRectangleWire(4, 3);
  const int inner = MakeRectangleWire(2, 1);
  // Moved before the profile is created, so both wires enter it in their final places.
  MoveBody(inner, {1, 1, 0});
  Ok(api.CreateProfile({outer, inner}, {}, {0, 0, 1}, {1, 0, 0}));
  // The lists follow the order in which the edges are met, one list for each wire, so the rows can
  // pick references of a known loop.
  Array<int> outside;
  Array<int> inside;
  for (const SLB_tag each : BodyEdges(outer)) outside.Add(Ref(each));
  for (const SLB_tag each : BodyEdges(inner)) inside.Add(Ref(each));
  ZELMOUNIT017::Interaction* engine =
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
  // Makes the loop through the interface and wraps it in a reference, which is what the relation
  // takes as a member.
  const auto loopOf = [&](const Array<int>& edges) {
    return ZELMOUNIT017::LoopReference::Create(
        engine, dynamic_cast<ZELMOUNIT017::Loop*>(
                    engine->FindTaggedEntityFromTag(Ok(api.CreateLoop(edges)))));
  };
  // The outer loop is given first, and this order is the one that the groups must follow.
  ZELMOUNIT017::Relation* offset = ZELMOUNIT017::Relation::CreateBinary(
      engine, RelationTypeOffset, loopOf(outside), loopOf(inside));
  ASSERT_NE(offset, nullptr);
  const int relation = offset->GetTag();

  struct Row {
    const char* what;
    Array<Array<int>> groups;
    ResultType expected;
  };
  // Each group names an outer side and then an inner one. Swapping them puts a reference where the
  // other loop is expected and has its own code. In the repeat, outside[0] stands in two groups
  // that are each good by themselves.
  const Row rows[] = {
      {"two groups in loop order",
       {{outside[0], inside[0]}, {outside[1], inside[1]}},
       ResultTypeOk},
      {"a group short of a loop", {{outside[0]}}, ResultTypeBadInput},
      {"a tag of nothing", {{outside[0], 0}}, ResultTypeBadInput},
      {"a reference again in another group",
       {{outside[0], inside[0]}, {outside[0], inside[1]}},
       ResultTypeDuplicateEntity},
      {"the loops swapped", {{inside[0], outside[0]}}, ResultTypeWrongEntityClass},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(api.ValidateOffsetLoops(relation, row.groups).code, row.expected) << row.what;
  }
}

TEST_F(ValidatorTest, PatternChecksNeedOneKindOfOccurrenceAndDirectionsThatFitTheCounts) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  // Tags of 0 name no occurrence, although the two groups match in size.
  EXPECT_EQ(api.ValidateRectangularPatternDefinition({{0}, {0}}, 2, 1, 0, 0).code,
            ResultTypeBadInput);
  const int part = Ok(api.CreatePart({block}, {}, {}));
  // A reference in one group and a part in the other: occurrences must be of one kind.
  EXPECT_EQ(api.ValidateRectangularPatternDefinition({{lid}, {part}}, 2, 1, 0, 0).code,
            ResultTypeBadInput);
  int body = 0;
  Array<int> classes;
  EXPECT_EQ(api.ValidateOccurrences({lid}, body, classes, false, false).code, ResultTypeOk);
  // The check also reports the body it found, which replaces the 0 set above.
  EXPECT_EQ(body, block);
  EXPECT_EQ(api.ValidateOccurrences({floor, floor}, body, classes, false, false).code,
            ResultTypeBadInput);
  // With 1 as the first argument there is nothing to repeat, so no direction may be given: 0
  // passes and a real reference is refused.
  EXPECT_EQ(api.ValidatePatternDirection(1, 0, block).code, ResultTypeOk);
  EXPECT_EQ(api.ValidatePatternDirection(1, lid, block).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateStructureSpacingDriver(0, 0, StructureObjectBehaviourTypeAllRigid).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.ValidateSymmetricGroups({{}}).code, ResultTypeOk);
  // The structure is that of the first tag of any group, an empty group before it or not.
  EXPECT_EQ(api.ValidateSymmetricGroups({{}, {lid}}).code,
            api.ValidateSymmetricGroups({{lid}}).code);
  // The same reference twice within one group.
  EXPECT_EQ(api.ValidateSymmetricGroups({{lid, lid}}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateFacePattern(lid).code, ResultTypeBadInput);
  // An index below the first entry is refused.
  EXPECT_EQ(api.ValidateFoundRelationshipIndex(-1).code, ResultTypeBadInput);
}

// Input that a call may take, for the checks that the tables above give only faults.
TEST_F(ValidatorTest, EachCheckTakesInputThatItsCallMayTake) {
  const ::SLBUtils utils;
  const int conic = utils.ConicCreate(::ConicDataUnit({{0, 0, 9}, {1, 2, 9}, {2, 0, 9}}, 0.4));
  std::vector<int> conicEdges;
  // The wire gives the conic an edge, which the rows on editing a conic and on its control points
  // need.
  ASSERT_NE(utils.CurvesMakeWireBody({conic}, {{0, 1}}, false, &conicEdges), 0);
  // One curve makes one edge; the assertion guards the use of the front element.
  ASSERT_EQ(conicEdges.size(), 1u);
  const int conicEdge = conicEdges.front();
  // Never put into a part, which is what the check on bodies and profiles asks.
  const int unseen = MakeBlock(2, 2, 2, {20, 0, 0});
  const int wire = MakeRectangleWire(4, 3);
  PlaneData plane;
  plane.SetNormal({0, 0, 1});
  OffsetCurveData offset;
  // Uses the curve itself as the base, not its edge. A conic can be offset, where the line in the
  // earlier test could not.
  offset.SetBaseCurve(conic);
  offset.SetDistance(0.5);

  // Has no column for an expected code, as Ok is expected in each row.
  struct Row {
    const char* what;
    ResultType code;
  };
  // The conic has three control points, numbered from 0, so 2 is the last one. The flag check
  // writes only failures and is therefore started from Ok.
  const Row rows[] = {
      {"a live interaction", api.ValidatePresentInteraction().code},
      {"a plane with a normal", api.ValidatePlaneData(plane).code},
      {"an offset of a conic", api.ValidateOffsetCurveData(offset).code},
      {"no operation flags", RunFrom(ResultTypeOk, &Dispatch::Checks::ValidateOperationFlags, 0)},
      {"a body in no part", api.ValidateBodiesAndProfiles({unseen}).code},
      {"a wire in no part", api.ValidateBodiesWire({wire}).code},
      {"a conic edge", api.ValidateConicSetEdges({conicEdge}).code},
      {"the last control point of a conic",
       api.ValidateCreateControlPoint(Ref(conicEdge), 2, 0).code},
  };
  for (const Row& row : rows) EXPECT_EQ(row.code, ResultTypeOk) << row.what;
}

}  // namespace
}  // namespace ZELMO
