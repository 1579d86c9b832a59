// Relations, rules, equivalence classes and profiles, as an application makes and reads them.

#include "corvane/geometry.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

TEST_F(ApiTest, RelationsAndRulesKeepTheirReferencesAndRollBack) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  const int mark = Ok(api.CreateMark());
  const int parallel = Ok(api.CreateRelation(RelationTypeParallel, {lid, floor}));
  EXPECT_EQ(Ok(api.RelationGetType(parallel)), RelationTypeParallel);
  EXPECT_THAT(Ok(api.RelationGetReferences(parallel)), ElementsAre(lid, floor));
  const int distance = Ok(api.CreateRelation(RelationTypeDistance, {lid, floor}));
  Ok(api.RelationSetValue(distance, 4.0));
  EXPECT_EQ(Ok(api.RelationGetValue(distance)), 4.0);

  const int fixed = Ok(api.CreateRule(RuleTypeDoNotMove, {floor}, RuleStateApply, {}));
  EXPECT_EQ(Ok(api.RuleGetType(fixed)), RuleTypeDoNotMove);
  EXPECT_EQ(Ok(api.RuleGetState(fixed)), RuleStateApply);
  EXPECT_THAT(Ok(api.RuleGetReferences(fixed)), ElementsAre(floor));

  // The check of the references runs before the call: a part is no reference.
  const int part = Ok(api.CreatePart({block}, {}, {}));
  EXPECT_EQ(api.CreateRelation(RelationTypeParallel, {lid, part}).code, ResultTypeBadInput);

  Ok(api.RollToMark(mark));
  EXPECT_EQ(api.RelationGetType(parallel).code, ResultTypeFailure);
  EXPECT_EQ(api.RuleGetType(fixed).code, ResultTypeFailure);
  EXPECT_EQ(Ok(api.ReferenceGetEntity(lid)), top);
}

// Two free lines mirror each other in the plane x = 5: one pair, each line without an instance. A
// relation of a kind that pairs no members is refused, and leaves the lists empty.
TEST_F(ApiTest, ASymmetricRelationGivesThePairsThatSatisfyIt) {
  LineData line;
  line.SetDirection({0, 1, 0});
  line.SetPosition({2, 0, 0});
  const int left = Ok(api.CreateLine(line));
  line.SetPosition({8, 0, 0});
  const int right = Ok(api.CreateLine(line));
  PlaneData middle;
  middle.SetPosition({5, 0, 0});
  middle.SetNormal({1, 0, 0});
  const int symmetric = Ok(api.CreateRelation(
      RelationTypeSymmetric, {Ref(left), Ref(right), Ref(Ok(api.CreatePlane(middle)))}));
  Array<Array<int>> first{{7}};
  Array<Array<int>> second;
  EXPECT_EQ(Ok(api.RelationGetSatisfyingPairs(symmetric, first, second)), 1);
  EXPECT_THAT(first, ElementsAre(Array<int>{left, 0}));
  EXPECT_THAT(second, ElementsAre(Array<int>{right, 0}));

  const int distance = Ok(api.CreateRelation(RelationTypeDistance, {Ref(left), Ref(right)}));
  EXPECT_EQ(api.RelationGetSatisfyingPairs(distance, first, second).code, ResultTypeFailure);
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_EQ(api.RelationGetSatisfyingPairs(Ref(top), first, second).code, ResultTypeFailure);
}

// The block stands 4 high: a distance of 4 between lid and floor holds, one of 5 does not.
TEST_F(ApiTest, ARelationAndARuleAnswerForWhatTheyHoldPerReference) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  const int distance = Ok(api.CreateRelation(RelationTypeDistance, {lid, floor}));
  EXPECT_TRUE(Ok(api.RelationIsSatisfied(distance)));
  Ok(api.RelationSetValue(distance, 5.0));
  EXPECT_FALSE(Ok(api.RelationIsSatisfied(distance)));

  EXPECT_EQ(Ok(api.RelationGetAlignment(distance)), AlignmentTypeCurrent);
  Ok(api.RelationSetAlignment(distance, AlignmentTypeAligned));
  EXPECT_EQ(Ok(api.RelationGetAlignment(distance)), AlignmentTypeAligned);
  EXPECT_EQ(Ok(api.RelationGetSubtype(distance, floor)), RelationSubtypeBoundary);

  // Nothing is bound to either end of a relation that the application made.
  Array<int> bound{7};
  Array<int> supports{7};
  Array<RelationEndBehaviourType> behaviours{RelationEndBehaviourTypeFixed};
  Ok(api.RelationGetEndData(distance, lid, bound, supports, behaviours));
  EXPECT_TRUE(bound.IsEmpty() && supports.IsEmpty() && behaviours.IsEmpty());

  const int front = Ref(EdgeAt(block, {5, 0, 0}));
  const int back = Ref(EdgeAt(block, {5, 6, 0}));
  const int edges = Ok(api.CreateRelation(RelationTypeDistance, {front, back}));
  EXPECT_EQ(Ok(api.RelationGetReferenceHelpData(edges, front)).GetReferenceHelpDataType(),
            ReferenceHelpDataTypeNone);
  ReferenceHelpData help;
  help.SetReferenceHelpDataType(ReferenceHelpDataTypeFixedParameter);
  help.SetValue({0.5});
  Ok(api.RelationSetReferenceHelpData(edges, front, help));
  EXPECT_EQ(Ok(api.RelationGetReferenceHelpData(edges, front)), help);
  EXPECT_NEAR(Ok(api.RelationGetValue(edges)), 6, 1e-9);

  const int fixed = Ok(api.CreateRule(RuleTypeDoNotMove, {floor}, RuleStateApply, {}));
  const int mark = Ok(api.CreateMark());
  Ok(api.RuleSetState(fixed, RuleStateRelax));
  EXPECT_EQ(Ok(api.RuleGetState(fixed)), RuleStateRelax);
  Ok(api.RollToMark(mark));
  EXPECT_EQ(Ok(api.RuleGetState(fixed)), RuleStateApply);

  // A reference that the relation does not name, or a tag of another kind, is refused, and an
  // output is left as it was.
  EXPECT_EQ(api.RelationGetSubtype(distance, front).code, ResultTypeFailure);
  EXPECT_EQ(api.RelationGetReferenceHelpData(distance, 0).code, ResultTypeFailure);
  EXPECT_EQ(api.RelationSetReferenceHelpData(distance, front, help).code, ResultTypeFailure);
  // The check of the help data runs first: a face takes none.
  EXPECT_EQ(api.RelationSetReferenceHelpData(edges, lid, help).code, ResultTypeNotSupported);
  bound = {7};
  EXPECT_EQ(api.RelationGetEndData(lid, lid, bound, supports, behaviours).code, ResultTypeFailure);
  EXPECT_THAT(bound, ElementsAre(7));
  EXPECT_EQ(api.RelationIsSatisfied(fixed).code, ResultTypeFailure);
  EXPECT_EQ(api.RelationGetAlignment(lid).code, ResultTypeFailure);
  EXPECT_EQ(api.RuleSetState(distance, RuleStateRelax).code, ResultTypeFailure);
}

TEST_F(ApiTest, AnEquivalenceClassHoldsOnlyMembersThatShareItsGeometry) {
  const int lid = Ref(top);
  const int identical = Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, {lid}));
  EXPECT_EQ(Ok(api.EquivalenceClassGetType(identical)), EquivalenceClassTypeIdentical);
  EXPECT_THAT(Ok(api.EquivalenceClassGetMembers(identical)), ElementsAre(lid));
  EXPECT_EQ(api.ValidateEquivalenceClassMember(identical, lid, 0).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateEquivalenceClassMember(identical, Ref(side), 0).code, ResultTypeNotMember);

  // The members of a class lie in one part or body, and references join only identical classes.
  const int round = Ref(FaceAt(MakeCylinder(1, 4, {20, 0, 0}), {21, 0, 2}));
  EXPECT_EQ(api.ValidateEquivalenceClassMemberNew(identical, round, 0).code,
            ResultTypeMemberInstanceConflict);
  EXPECT_EQ(api.CreateEquivalenceClass(EquivalenceClassTypeSamePlane, {lid}).code,
            ResultTypeMemberDoesNotSuitClass);
}

TEST_F(ApiTest, AProfileIsCheckedForItsPlaneBeforeItIsMade) {
  const Position origin;
  EXPECT_EQ(api.CreateProfile({block}, origin, {0, 0, 0}, {1, 0, 0}).code,
            ResultTypeBadProfilePlane);
  EXPECT_EQ(api.CreateProfile({block}, origin, {0, 0, 1}, {1, 0, 0.5}).code,
            ResultTypeBadProfilePlane);
  EXPECT_EQ(api.CreateProfile({block}, origin, {0, 0, 1}, {1, 0, 0}).code, ResultTypeBadWireBody);
}

TEST_F(ApiTest, AMirrorPairsObjectsOfOneKindAcrossAFreePlane) {
  SLB_tag middle = 0;
  SLB_PLANE_sf_s plane;
  plane.basis = {{5, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ASSERT_EQ(SLB_PLANE_create(plane, &middle), SLB_ERROR_none_c);
  const int mirrorPlane = Ref(middle);
  const int left = Ref(FaceAt(block, {0, 3, 2}));
  const int right = Ref(side);
  const int mirror = Ok(api.CreateMirror(mirrorPlane, {left}, {right}));
  EXPECT_EQ(Ok(api.MirrorGetPairCount(mirror)), 1);
  EXPECT_EQ(api.ValidateStructure(mirror).code, ResultTypeOk);

  // A face is no plane, and a face does not mirror an edge.
  EXPECT_EQ(api.CreateMirror(right, {left}, {right}).code, ResultTypeBadInput);
  EXPECT_EQ(api.CreateMirror(mirrorPlane, {left}, {Ref(EdgeAt(block, {10, 0, 2}))}).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.CreateMirror(mirrorPlane, {left}, {}).code, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMO
