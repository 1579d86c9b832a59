// What relations measure on real solids, and whether the geometry satisfies them.

#include <gmock/gmock.h>

#include <numbers>

#include "corvane/splines.h"
#include "foundation/enum_names.h"
#include "gyx/types.h"
#include "model/parts/part.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/graph/help_data.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The pi used for the expected right angle, half angle and circumference below.
constexpr double kPi = std::numbers::pi;

// A 10 x 6 x 4 block drilled through at (5, 3) with radius 1, a cylinder of radius 3 standing
// against its side at x = 10, a second cylinder of radius 1, a cone whose side rises at 45 degrees,
// a ring of minor radius 0.5 and a tube whose walls, of radii 10 and 8, share their axis.
class RelationMeasurementTest : public SessionTest {
 protected:
  // Members are initialised from top to bottom, so a body has to stand above the faces and edges
  // looked up on it, each of which is found by a point that lies on it.
  const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  const Tag drilledTop = FaceAt(drilled, {1, 1, 4});
  const Tag drilledBottom = FaceAt(drilled, {1, 1, 0});
  const Tag drilledSide = FaceAt(drilled, {10, 3, 2});
  const Tag drilledEnd = FaceAt(drilled, {5, 0, 2});
  const Tag hole = FaceAt(drilled, {4, 3, 2});
  const Tag holeRim = EdgeAt(drilled, {4, 3, 4});
  const Tag longEdge = EdgeAt(drilled, {5, 0, 4});
  const Tag shortEdge = EdgeAt(drilled, {0, 3, 4});
  // Centre 13 less radius 3 gives x = 10, so the post just touches the block's side; moving or
  // resizing it breaks the tangent case below.
  const Tag postBody = MakeCylinder(3, 4, {13, 3, 0});
  const Tag pinBody = MakeCylinder(1, 4, {30, 3, 0});
  const Tag post = FaceAt(postBody, {16, 3, 2});
  const Tag pin = FaceAt(pinBody, {31, 3, 2});
  // Faces of different bodies may be related only when the bodies form one part.
  const Part* part =
      Part::Create(session, {ZELMOBody(drilled), ZELMOBody(postBody), ZELMOBody(pinBody)});
  // Halfway up, the radius has gone from 2 to 1.5, hence the point at 41.5.
  const Tag cone = FaceAt(MakeCone(2, 1, 1, {40, 0, 0}), {41.5, 0, 0.5});
  const Tag ring = BodyFaces(MakeTorus(5, 0.5, {60, 0, 0})).front();
  // The cutting cylinder runs from z = -1 to 21 and so sticks out of both ends of the tube, which
  // keeps its end faces from lying in those of the outer cylinder.
  const Tag tube =
      SubtractBody(MakeCylinder(10, 20, {100, 0, 0}), MakeCylinder(8, 22, {100, 0, -1}));
  const Tag tubeOuter = FaceAt(tube, {110, 0, 10});
  const Tag tubeInner = FaceAt(tube, {108, 0, 10});

  // A refused relation is reported here and comes back as null, so loops over a table can skip
  // that row and go on with the others.
  Relation* Make(RelationType type, const std::vector<Tag>& entities) {
    Relation* relation = Relation::Create(session, type, Refs(entities), &result);
    if (!relation) ADD_FAILURE() << EnumToString(type) << " refused with " << result;
    return relation;
  }
};

TEST_F(RelationMeasurementTest, ValueTypesMeasureTheirGeometryAndHoldOnlyAtThatValue) {
  // The hole's axis is 5 from the side at x = 10 and its radius is 1, which leaves 4 from its
  // wall; the tube's radii 10 and 8 give an offset of 2.
  const struct {
    RelationType type;
    std::vector<Tag> entities;
    double value;
  } cases[] = {
      {RelationTypeDistance, {drilledTop, drilledBottom}, 4},
      {RelationTypeDistance, {hole, drilledSide}, 4},  // From the wall of the hole.
      {RelationTypeAngle, {drilledTop, drilledSide}, kPi / 2},
      {RelationTypeHalfAngle, {cone}, kPi / 4},
      {RelationTypeRadius, {hole}, 1},
      {RelationTypeRadius, {post}, 3},
      {RelationTypeMinorRadius, {ring}, 0.5},
      {RelationTypeOffset, {drilledTop, drilledBottom}, 4},
      {RelationTypeOffset, {tubeOuter, tubeInner}, 2},
  };
  for (const auto& [type, entities, value] : cases) {
    const std::string what = EnumToString(type) + std::string(" ") + std::to_string(value);
    Relation* relation = Make(type, entities);
    if (!relation) continue;
    EXPECT_NEAR(relation->GetValue(), value, 1e-9) << what;
    double measured = -1;
    bool valid = false;
    EXPECT_TRUE(relation->MeasureRelationValueAndValidate(measured, valid)) << what;
    EXPECT_TRUE(valid) << what;
    EXPECT_NEAR(measured, value, 1e-9) << what;
    EXPECT_TRUE(relation->IsGeometricallySatisfied()) << what;

    std::vector<Tag> tags;
    std::vector<InvalidityType> faults;
    EXPECT_TRUE(relation->IsValidAndSatisfied(&tags, &faults)) << what;
    // Only the stored value moves, by far more than the tolerance, while the solid stays as it
    // was. The relation must then report one fault and name itself.
    relation->SetValue(value + 0.5);
    EXPECT_FALSE(relation->IsValidAndSatisfied(&tags, &faults)) << what;
    EXPECT_THAT(faults, ElementsAre(InvalidityTypeRelationNotSatisfied)) << what;
    EXPECT_THAT(tags, ElementsAre(relation->GetTag())) << what;
    // An offset is judged by the solver alone.
    EXPECT_EQ(relation->IsGeometricallySatisfied(), type == RelationTypeOffset) << what;
  }
}

TEST_F(RelationMeasurementTest, ASubtypeMeasuresFromTheAxisAndTheStoredValueHoldsToTheTolerance) {
  Relation* distance = Make(RelationTypeDistance, {hole, drilledSide});
  // Taken from the axis, the distance is 10 - 5 = 5 instead of 4. The flag makes the relation
  // replace the value that was measured from the wall.
  distance->SetRelationSubtype(Ref(hole), RelationSubtypeAxis, /*remeasure=*/true);
  EXPECT_NEAR(distance->GetValue(), 5, 1e-9);
  EXPECT_EQ(Relation::GetEffectiveGeomType(hole, RelationSubtypeAxis), EntityClass::kLine);

  const double measured = distance->GetValue();
  // The two steps bracket the tolerance: 5e-9 off still holds and 2e-8 off does not. They start
  // from the measured value rather than from 5, so that rounding in the measurement does not use
  // up the margin.
  distance->SetValue(measured + 5e-9);
  EXPECT_TRUE(distance->IsGeometricallySatisfied());
  distance->SetValue(measured + 2e-8);
  EXPECT_FALSE(distance->IsGeometricallySatisfied());
}

TEST_F(RelationMeasurementTest, PairTypesAskOnlyTheGeometry) {
  // A cylinder is judged by its axis: the hole's runs along z, so it is parallel to the side and
  // perpendicular to the top. The hole and the pin share radius 1, but their axes are 25 apart, so
  // they are not concentric. The post's axis is 3 from the side, its own radius, while the hole's
  // is 5 away with a radius of only 1.
  const struct {
    RelationType type;
    Tag first, second;
    bool satisfied;
  } cases[] = {
      {RelationTypeParallel, drilledTop, drilledBottom, true},
      {RelationTypeParallel, drilledTop, drilledSide, false},
      {RelationTypeParallel, hole, drilledSide, true},
      {RelationTypePerpendicular, drilledTop, drilledSide, true},
      {RelationTypePerpendicular, drilledSide, drilledEnd, true},
      {RelationTypePerpendicular, drilledTop, drilledBottom, false},
      {RelationTypePerpendicular, hole, drilledTop, true},
      {RelationTypeConcentric, hole, holeRim, true},
      {RelationTypeConcentric, hole, pin, false},
      {RelationTypeCoincident, drilledTop, drilledBottom, false},
      {RelationTypeTangent, post, drilledSide, true},
      {RelationTypeTangent, hole, drilledSide, false},
      {RelationTypeEqualRadius, hole, pin, true},
      {RelationTypeEqualRadius, hole, post, false},
  };
  for (const auto& [type, first, second, satisfied] : cases) {
    Relation* relation = Make(type, {first, second});
    if (!relation) continue;
    EXPECT_EQ(relation->IsGeometricallySatisfied(), satisfied)
        << EnumToString(type) << " of " << first << " and " << second;
  }
}

TEST_F(RelationMeasurementTest, ALengthAddsUpItsEdgesAndWantsLinesOrCircles) {
  Relation* length = Make(RelationTypeLength, {longEdge, shortEdge, holeRim});
  double sum = 0;
  EXPECT_TRUE(length->MeasureLength(sum));
  EXPECT_NEAR(sum, 10 + 6 + 2 * kPi, 1e-9);
  EXPECT_NEAR(length->GetValue(), sum, 1e-9);
  // Whatever it measures, a length is judged by the solver, not by the geometry.
  length->SetValue(1);
  EXPECT_TRUE(length->IsGeometricallySatisfied());

  // A radius relation has no length to add up. The sum still holds about 22.28 from above, so the
  // 0 shows that a refused call resets its output.
  Relation* radius = Make(RelationTypeRadius, {hole});
  EXPECT_FALSE(radius->MeasureLength(sum));
  EXPECT_EQ(sum, 0);
}

TEST_F(RelationMeasurementTest, CurveRelationsNameTheHelpDataTheyMiss) {
  // For a circle and a line the check asks for a help point, with a code of its own; the B-curve
  // below gets another one.
  Relation* direction = Make(RelationTypeEqualDirection, {holeRim, longEdge});
  if (!direction) return;
  ResultType code = ResultTypeOk;
  EXPECT_FALSE(direction->CheckRequiredHelpData(code));
  EXPECT_EQ(code, ResultTypeEqualDirectionNeedsHelpPoint);

  // A B-curve needs a place on it for either kind of relation, of whatever type.
  double vertices[] = {0, 0, 50, 1, 2, 50, 2, 0, 50};
  double knots[] = {0, 1};
  // Degree 2 with three points is a single span: 3 + 3 = 6 equals points plus degree plus one, and
  // the threefold end knots make the curve start and end at its outer points.
  int multiplicities[] = {3, 3};
  Tag spline = kNullTag;
  MustSucceed(SLB_BCURVE_create({.degree = 2,
                                 .n_vertices = 3,
                                 .vertices = vertices,
                                 .n_knots = 2,
                                 .multiplicities = multiplicities,
                                 .knots = knots},
                                &spline));
  const Tag line = utils.LineCreate({0, 5, 50}, Dir::XAxis());
  for (const auto& [type, missing] :
       {std::pair(RelationTypeEqualDirection, ResultTypeEqualDirectionNeedsHelpData),
        std::pair(RelationTypeEqualCurvature, ResultTypeEqualCurvatureNeedsHelpData)}) {
    SCOPED_TRACE(EnumToString(type));
    Relation* onSpline = Make(type, {spline, line});
    if (!onSpline) continue;
    EXPECT_FALSE(onSpline->CheckRequiredHelpData(code));
    EXPECT_EQ(code, missing);
    // 0.5 lies within the knots' range of 0 to 1. Help data on the spline's reference alone
    // satisfies the check; the line needs none.
    onSpline->SetReferenceHelpData(onSpline->GetReference(0), HelpData(0.5, 0));
    EXPECT_TRUE(onSpline->CheckRequiredHelpData(code));
    EXPECT_EQ(code, ResultTypeOk);
  }

  Relation* parallel = Make(RelationTypeParallel, {drilledTop, drilledBottom});
  EXPECT_TRUE(parallel->CheckRequiredHelpData(code));
  EXPECT_EQ(code, ResultTypeOk);
  EXPECT_FALSE(parallel->ContainsNonAnalyticReferences());
}

// A unit square at the given height as a B-surface, its normal up.
Tag FlatBSurface(double height) {
  // The points run along y first and then along x. Swapping the two orders would exchange the
  // surface's parameters and turn its normal down.
  double vertices[] = {0, 0, height, 0, 1, height, 1, 0, height, 1, 1, height};
  double knots[] = {0, 1};
  int multiplicities[] = {2, 2};
  Tag surface = kNullTag;
  MustSucceed(SLB_BSURF_create({.u = {1, 2, 2, multiplicities, knots},
                                .v = {1, 2, 2, multiplicities, knots},
                                .vertices = vertices},
                               &surface));
  return surface;
}

// The second square lies 5 in front of the first and faces the same way. The offset of the first
// that must coincide with it is taken on the side that the measured value names, so an aligned
// offset holds as well as an opposed one.
TEST_F(RelationMeasurementTest, AnOffsetOfSplinesHoldsWhereTheFirstOffsetByItsValueLies) {
  Relation* offset = Make(RelationTypeOffset, {FlatBSurface(0), FlatBSurface(5)});
  ASSERT_TRUE(offset);
  EXPECT_TRUE(offset->ContainsNonAnalyticReferences());
  EXPECT_NEAR(offset->GetValue(), 5, 1e-9);
  GYX_offset_type type{};
  double value = 0;
  EXPECT_TRUE(offset->ComputeGYXAlignmentAndValue(type, value));
  EXPECT_EQ(type, GYX_offset_aligned_c);
  EXPECT_NEAR(value, 5, 1e-9);

  // Lifting the first square by 5 along its normal puts it at z = 5, on the second. The aligned
  // rows take the sign at its word, so -5 lands at z = -5 and 6 misses by 1, while the current
  // alignment accepts either sign. Opposed fails because both squares face up.
  const struct {
    AlignmentType alignment;
    double value;
    bool holds;
  } cases[] = {
      {AlignmentTypeCurrent, 5, true},  {AlignmentTypeCurrent, -5, true},
      {AlignmentTypeAligned, 5, true},  {AlignmentTypeAligned, -5, false},
      {AlignmentTypeOpposed, 5, false}, {AlignmentTypeAligned, 6, false},
  };
  for (const auto& [alignment, stored, holds] : cases) {
    offset->SetAlignment(alignment);
    offset->SetValue(stored);
    EXPECT_EQ(offset->ValidateNonAnalyticOffsetRelation(), holds)
        << EnumToString(alignment) << " " << stored;
    EXPECT_EQ(offset->IsValidAndSatisfied(nullptr, nullptr), holds)
        << EnumToString(alignment) << " " << stored;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
