/*
 * Tries sets of references against ReferenceAnalyser, first for relations and then for rules.
 * Relation checks go through Verdict, which hands back the analyser's result code, while rule
 * checks call the analyser directly and get a plain bool. Most cases sit in tables of a type, its
 * inputs and the expected outcome. Some verdicts rest on model state that a test builds up as it
 * goes, such as a part created between two checks, so the order of statements matters.
 */
#include "model/references/reference_analyser.h"

#include "model/classes_test.h"
#include "model/datums/coplaxis_plane.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"

namespace ZELMOUNIT017 {
namespace {

constexpr auto kUnfit = ResultTypeIncompatibleInput;

class ReferenceAnalyserTest : public ClassesTest {
 protected:
  // Gives the code that the analyser writes to the fixture's `result`. With `partTest` off, bodies
  // that share no part no longer rule a pair out.
  ResultType Verdict(RelationType type, const std::vector<Reference*>& references,
                     bool partTest = true) {
    const bool valid = ReferenceAnalyser(session, references)
                           .WouldReferenceCombinationBeValid(type, partTest, &result);
    // The bool and the code must tell the same story: true exactly when the code is ResultTypeOk.
    // A mismatch does not stop the test, so the caller still gets the code to compare.
    EXPECT_EQ(valid, result == ResultTypeOk);
    return result;
  }
};

TEST_F(ReferenceAnalyserTest, ARelationNeedsTheRightNumberOfReferencesInOnePlace) {
  // The face `top` as seen through an instance of `block`, which counts as another place than the
  // plain `Ref(top)`.
  Reference* placed = Ref(top, Instance::Create(session, block));
  // A circle created without a body, so it is tied to no place and can pair with the placed face.
  Reference* free = Ref(utils.CircleCreate({}, Dir::ZAxis(), 1));
  // A lone reference is enough for fixed and radius but not for distance. `placed` goes with the
  // free circle, yet not with `bottom`, either outside the instance or within the same one. A
  // radius is accepted on the free circle but not on a hole inside an instance. An offset needs
  // like geometry: two holes pass, a hole with `leftTop` does not.
  const std::tuple<RelationType, std::vector<Reference*>, ResultType> cases[] = {
      {RelationTypeDistance, Refs({leftTop, floor}), ResultTypeOk},
      {RelationTypeDistance, Refs({leftTop}), kUnfit},
      {RelationTypeSymmetric, Refs({leftTop, floor, leftTop}), kUnfit},
      {RelationTypeDistance, Refs({leftTop, top}), kUnfit},
      {RelationTypeDistance, {Ref(bottom), placed}, kUnfit},
      {RelationTypeDistance, {free, placed}, ResultTypeOk},
      {RelationTypeDistance, {placed, Ref(bottom, placed->GetInstance())}, kUnfit},
      {RelationTypeFixed, {placed}, ResultTypeOk},
      {RelationTypeRadius, {free}, ResultTypeOk},
      {RelationTypeRadius, {Ref(nearHole, Instance::Create(session, slotted))}, kUnfit},
      {RelationTypeOffset, Refs({leftTop, nearHole}), kUnfit},
      {RelationTypeOffset, Refs({farHole, nearHole}), ResultTypeOk},
  };
  for (int row = 0; const auto& [type, references, verdict] : cases) {
    EXPECT_EQ(Verdict(type, references), verdict) << "row " << row++;
  }
  // The same pair was refused in the table, so here only the part test makes the difference.
  EXPECT_EQ(Verdict(RelationTypeDistance, Refs({leftTop, top}), /*partTest=*/false), ResultTypeOk);
  // Has to come after the table, which expects `leftTop` with `top` to be refused while no part
  // holds both bodies.
  Part::Create(session, {block, slotted});
  EXPECT_EQ(Verdict(RelationTypeDistance, Refs({leftTop, top})), ResultTypeOk);
  // This relies on Ref giving the same reference for a tag each time, so that Refs below picks up
  // the changed behaviour. One positioning reference is enough to refuse the pair, although the
  // part still holds both bodies.
  Ref(top)->SetBehaviour(ReferenceBehaviourPositioning);
  EXPECT_EQ(Verdict(RelationTypeDistance, Refs({leftTop, top})), kUnfit);
}

// An offset is between curves of one class, unless one of them is an offset curve of a free-form
// one. Where the curves lie is not asked here.
TEST_F(ReferenceAnalyserTest, AnOffsetCurveIsOffsetFromAnyFreeFormCurve) {
  const Tag circle = utils.CircleCreate({}, Dir::ZAxis(), 2);
  const Tag offset = utils.OffsetCurveCreate(circle, 1, OffsetCurveSideLeft);
  const Tag spline = utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false);
  const Tag line = utils.LineCreate({}, Dir::XAxis());
  const Tag otherLine = utils.LineCreate({0, 1, 0}, Dir::XAxis());
  // The offset of a circle is geometrically a circle too. Were it stored as one, the rows below
  // would compare plain circles and say nothing about offset curves.
  ASSERT_EQ(utils.GetGeometricClass(offset), EntityClass::kOffsetCurve);
  const std::pair<std::vector<Tag>, ResultType> cases[] = {
      {{offset, spline}, ResultTypeOk},
      {{spline, offset}, ResultTypeOk},
      {{line, otherLine}, ResultTypeOk},
      {{line, circle}, kUnfit},
      {{offset, line}, kUnfit},
  };
  for (int row = 0; const auto& [curves, verdict] : cases) {
    EXPECT_EQ(Verdict(RelationTypeOffset, Refs(curves), /*partTest=*/false), verdict)
        << "row " << row++;
  }
}

TEST_F(ReferenceAnalyserTest, AProfileRelatesOnlyToItselfAndToPlanesThatServeIt) {
  // The wire runs along x from 0 to 3. It gives the profile a body, in which the two lines below
  // are then created.
  const ZELMOBody wire(
      utils.CurvesMakeWireBody({utils.LineCreate({}, Dir::XAxis())}, {{0, 3}}, false));
  const Tag lines[] = {utils.LineCreate({0, 1, 0}, Dir::YAxis(), wire),
                       utils.LineCreate({20, 1, 0}, Dir::YAxis(), wire)};
  // One part holds both the block and the profile, so the refusals below cannot come from the
  // bodies lying in different parts.
  Part::Create(session, {block},
               {Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis())});
  Reference* coplaxis =
      CoplaxisPlane::Create(session, {Ref(top)}, {}, Dir::ZAxis())->GetPlaneReference();

  // An ordinary face of the block is refused as partner of a profile line.
  EXPECT_EQ(Verdict(RelationTypeCoincident, Refs({lines[0], top})), kUnfit);
  // A face is accepted here as the third reference, next to two lines of the same profile.
  EXPECT_EQ(Verdict(RelationTypeSymmetric, Refs({lines[0], lines[1], side})), ResultTypeOk);
  // The same line and plane pass as coincident and fail as a distance, so the relation type
  // decides as well as the pair.
  EXPECT_EQ(Verdict(RelationTypeCoincident, {Ref(lines[0]), coplaxis}), ResultTypeOk);
  EXPECT_EQ(Verdict(RelationTypeDistance, {Ref(lines[0]), coplaxis}), kUnfit);
}

TEST_F(ReferenceAnalyserTest, TheHeadOfAClassTakesOnlyTheRelationsThatSuitItsType) {
  EquivalenceClass* hole = Identical({nearHole});
  EquivalenceClass* topPlane = SamePlane({Identical({leftTop})});
  Reference* cylinder = hole->GetOrMakeHeadReference();
  // This class is built over the hole's class, so its head stands for the axis alone. That is why
  // it is refused a radius in the table, while the head of the hole's own class takes one.
  Reference* axis = Over(EquivalenceClassTypeSameAxis, {hole})->GetOrMakeHeadReference();
  Reference* plane = topPlane->GetOrMakeHeadReference();
  Reference* otherPlane = SamePlane({Identical({floor})})->GetOrMakeHeadReference();
  Reference* direction = SameDirection({topPlane})->GetOrMakeHeadReference();
  // A plane head may be parallel to a plain face but not to another plane head, and two plane
  // heads may not be coincident either. The direction head takes a perpendicular but no distance,
  // having no position to measure from.
  const std::tuple<RelationType, std::vector<Reference*>, bool> cases[] = {
      {RelationTypeRadius, {cylinder}, true},
      {RelationTypeRadius, {axis}, false},
      {RelationTypeParallel, {plane, Ref(underside)}, true},
      {RelationTypeParallel, {plane, otherPlane}, false},
      {RelationTypeCoincident, {plane, axis}, true},
      {RelationTypeCoincident, {plane, otherPlane}, false},
      {RelationTypePerpendicular, {direction, Ref(end)}, true},
      {RelationTypeDistance, {direction, Ref(end)}, false},
      {RelationTypeAngle, {plane, Ref(end)}, false},
  };
  for (int row = 0; const auto& [type, references, suits] : cases) {
    // Refusals here carry a code of their own, so a row that came back as kUnfit would fail.
    EXPECT_EQ(Verdict(type, references), suits ? ResultTypeOk : ResultTypeClassesDoNotSuitRelation)
        << "row " << row++;
  }
}

TEST_F(ReferenceAnalyserTest, ARuleNeedsGeometryThatHasWhatItKeeps) {
  const Tag corner = utils.PointCreate({}, slotted);
  const Tag line = utils.LineCreate({60, 0, 0}, Dir::YAxis(), slotted);
  const Tag rim = MakeRim();
  // Coincidence takes the point and the face in either order, but not a hole with a flat face. The
  // subtype matters as much as the entity: the rim has a centre that can be held in place but not
  // kept from rotating, and the hole is refused by its centre yet accepted by its axis.
  const std::tuple<RuleType, ReferenceSubtype, std::vector<Tag>, bool> cases[] = {
      {RuleTypeKeepDistance, ReferenceSubtypeBoundary, {line, corner}, true},
      {RuleTypeKeepDistance, ReferenceSubtypeBoundary, {end, nearHole}, false},
      {RuleTypeKeepCoincident, ReferenceSubtypeBoundary, {corner, end}, true},
      {RuleTypeKeepCoincident, ReferenceSubtypeBoundary, {end, corner}, true},
      {RuleTypeKeepCoincident, ReferenceSubtypeBoundary, {nearHole, end}, false},
      {RuleTypeKeepParallel, ReferenceSubtypeBoundary, {corner, end}, false},
      {RuleTypeKeepRigid, ReferenceSubtypeBoundary, {top, end}, false},
      {RuleTypeDoNotMove, ReferenceSubtypeCentre, {rim}, true},
      {RuleTypeDoNotMove, ReferenceSubtypeCentre, {nearHole}, false},
      {RuleTypeDoNotRotate, ReferenceSubtypeCentre, {rim}, false},
      {RuleTypeDoNotRotate, ReferenceSubtypeAxis, {nearHole}, true},
      {RuleTypeDoNotSlide, ReferenceSubtypeBoundary, {end}, false},
  };
  for (int row = 0; const auto& [type, subtype, entities, valid] : cases) {
    EXPECT_EQ(ReferenceAnalyser(session, Refs(entities))
                  .WouldRuleReferenceCombinationBeValid(type, subtype),
              valid)
        << "row " << row++;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
