// References, instances, parts, relations and rules, in a live interaction.

#include <gmock/gmock.h>

#include <numbers>

#include "foundation/curve_data.h"
#include "gyx/types.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation_def_data.h"
#include "model/relations/rule.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"
#include "toolkit/feature_edits.h"
#include "zelmo/interface_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// The fixture takes its session, the block with its named faces, Ref and `result` from
// SessionTest, and adds a lookup of references by entity and a small wire body.
class ObjectsTest : public SessionTest {
 protected:
  // Each call collects into a fresh vector, so a result never holds entries from an earlier
  // lookup.
  std::vector<Reference*> ReferencesTo(Tag entity) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(session, entity, references);
    return references;
  }
  // Two straight edges in the xy plane.
  ZELMOBody MakeCorner() {
    // The ranges 0 to 3 and 0 to 4 both start at the origin, where the two edges therefore meet.
    // The wire is open, and its edge tags go to `wireEdges`, which can be used only after this
    // call.
    const std::vector<Tag> lines = {utils.LineCreate({}, Dir::XAxis()),
                                    utils.LineCreate({}, Dir::YAxis())};
    return ZELMOBody(utils.CurvesMakeWireBody(lines, {{0, 3}, {0, 4}}, false, &wireEdges));
  }

  std::vector<Tag> wireEdges;
};

TEST_F(ObjectsTest, AnEntityHasOneReferenceForEachInstanceAndTheyShareABehaviour) {
  Instance* instance = Instance::Create(session, block);
  Reference* bare = Ref(top);
  // The behaviour is set before the second reference exists. The new reference has to pick it up
  // from the one already on the face, without being told.
  bare->SetBehaviour(ReferenceBehaviourPositioning);
  Reference* placed = Ref(top, instance);

  EXPECT_EQ(Ref(top), bare);
  EXPECT_THAT(ReferencesTo(top), UnorderedElementsAre(bare, placed));
  EXPECT_EQ(placed->GetBehaviour(), ReferenceBehaviourPositioning);
  EXPECT_THAT(FaultsOf(placed), IsEmpty());

  // The sphere's face does not belong to the block that the instance places, so the pair of entity
  // and instance is refused.
  const Tag foreign = BodyFaces(MakeSphere(1)).front();
  EXPECT_EQ(Reference::Create(session, foreign, instance, &result), nullptr);
  EXPECT_EQ(result, ResultTypeBadInput);

  // A record made by a second interaction on the same face must not raise this session's count
  // above 2. The test made that interaction, so it also destroys it.
  Interaction* other = new Interaction(Version_17_03);
  Reference::Create(other, top);
  EXPECT_EQ(ReferencesTo(top).size(), 2u);
  other->Destroy();
}

TEST_F(ObjectsTest, AVertexOfABodyThatHoldsOnlyVerticesCannotBeReferenced) {
  const ZELMOBody points = MakeMinimumBodyWithGeom(utils.PointCreate({1, 2, 3}));
  std::vector<Tag> vertices;
  // The count is asserted because `vertices.front()` below needs at least one element.
  ASSERT_GT(points.GetVertices(session->GetVersion(), &vertices), 0);
  EXPECT_EQ(Reference::Create(session, vertices.front(), nullptr, &result), nullptr);
  EXPECT_EQ(result, ResultTypeWrongEntityKind);
  // A refused creation must leave no entry in the map either, or a later lookup would find a
  // reference that was never handed out.
  EXPECT_EQ(session->FindInReferenceMap(vertices.front()), nullptr);
}

TEST_F(ObjectsTest, TheKernelRecordFollowsAReplacedEntity) {
  Reference* first = Ref(top);
  Reference* second = Ref(top, Instance::Create(session, block));
  // Both references start on the same face and differ by instance only. Moving the second must
  // take its own record along and leave the first's where it is.
  second->ReplaceEntityTag(side);
  EXPECT_THAT(ReferencesTo(top), ElementsAre(first));
  EXPECT_THAT(ReferencesTo(side), ElementsAre(second));

  // From a body that has gone, and from no body at all.
  const Tag ball = BodyFaces(MakeSphere(1)).front();
  const Tag shaft = BodyFaces(MakeCylinder(1, 1)).front();
  Reference* free = Ref(utils.PlaneCreate({}, Dir::ZAxis()));
  // The block is deleted while `first` still names one of its faces, so the replacement has to
  // work without the old entity. `free` starts on a plane that belongs to no body.
  ZELMOBody(block).Delete(session->GetVersion());
  first->ReplaceEntityTag(ball);
  free->ReplaceEntityTag(shaft);
  EXPECT_THAT(ReferencesTo(ball), ElementsAre(first));
  EXPECT_THAT(ReferencesTo(shaft), ElementsAre(free));
  // The session's map must move together with the kernel record: both now lead from the new face
  // to the same reference.
  EXPECT_EQ(session->FindInReferenceMap(ball), first);
}

// Several interactions may reference one body: each finds its own records, and may clear only its
// own and those that no live interaction owns.
TEST_F(ObjectsTest, AnInteractionFindsAndClearsOnlyTheRecordsThatNoOtherLiveOneOwns) {
  Reference* own = Ref(top);
  Interaction* other = new Interaction(Version_17_03);
  Reference* foreign = Reference::Create(other, top);
  ASSERT_TRUE(foreign);
  // The vector is used for two lookups without being cleared. The second expects `own` alone, so a
  // lookup replaces what the vector held.
  std::vector<Reference*> found;
  Reference::FindInteractionReferences(other, top, found);
  EXPECT_THAT(found, ElementsAre(foreign));
  EXPECT_THAT(ReferencesTo(top), ElementsAre(own));
  Reference::FindInteractionReferencesForBody(session, block, found);
  EXPECT_THAT(found, ElementsAre(own));

  // The group lookup answers with kernel groups and not with references. A reference's group is
  // the owner of its attribute, which is how the expected values are worked out.
  const auto groupOf = [&](const Reference* reference) {
    return utils.AttribGetOwner(reference->GetAttTag());
  };
  std::vector<Tag> groups;
  Reference::FindInteractionReferencesGroupsForBody(session, block, groups);
  EXPECT_THAT(groups, ElementsAre(groupOf(own)));

  // A record whose pointers name nothing, as one read back with a part file.
  Reference* stale = Reference::TestCreateInvalid(Reference::Damage::kNullPointers, session, side,
                                                  kNullTag, nullptr);
  // The groups are cleared before each further lookup, so that every expectation is about one
  // call.
  groups.clear();
  Reference::FindInteractionReferencesGroupsForBody(session, block, groups);
  EXPECT_THAT(groups, UnorderedElementsAre(groupOf(own), groupOf(stale)));
  // The damaged record is listed among the groups that may be cleared, yet it yields no reference,
  // since its pointers lead to no object.
  EXPECT_THAT(ReferencesTo(side), IsEmpty());

  // Once the other's interface object is gone, its record is stale too.
  ZELMO::InterfaceManager::UnregisterInterface(other->GetTag());
  // Only the registration of the other interaction has gone; the object itself lives until the end
  // of the test. That is enough for its group to be listed along with the session's own.
  groups.clear();
  Reference::FindInteractionReferencesGroupsForBody(session, block, groups);
  EXPECT_THAT(groups, UnorderedElementsAre(groupOf(own), groupOf(stale), groupOf(foreign)));
  // The damage must be named again, the same as at creation, for the reference to be taken apart.
  stale->TestDestroyInvalid(Reference::Damage::kNullPointers);
  other->Destroy();
}

TEST_F(ObjectsTest, EachDamageToAReferenceHasItsOwnReason) {
  using Damage = Reference::Damage;
  // Seven damages map to four reasons. Each must be reported alone: a second fault that merely
  // follows from the first would fail the match below.
  const std::pair<Damage, InvalidityType> cases[] = {
      {Damage::kObjectType, InvalidityTypeBadObject},
      {Damage::kIdAboveCounter, InvalidityTypeBadObject},
      {Damage::kNullUser, InvalidityTypeBadLink},
      {Damage::kUserNotAnObject, InvalidityTypeBadLink},
      {Damage::kNullPointers, InvalidityTypeBadAttribute},
      {Damage::kEmptyGroup, InvalidityTypeBadGroup},
      {Damage::kSecondGroupMember, InvalidityTypeBadGroup}};
  for (const auto& [damage, reason] : cases) {
    Reference* reference = Reference::TestCreateInvalid(damage, session, top, side, nullptr);
    EXPECT_THAT(FaultsOf(reference), ElementsAre(reason)) << static_cast<int>(damage);
    // Every row uses the same face, so the damaged reference is removed before the next row makes
    // its own.
    reference->TestDestroyInvalid(damage);
  }
}

TEST_F(ObjectsTest, DestroyingAPartUnhooksEverythingAndUndoBringsItBack) {
  Part* part = Part::Create(session, {block});
  Instance* first = Instance::Create(session, part);
  Instance* second = Instance::Create(session, part);
  // This one is made from the body and not from the part. The part's list, checked after the roll
  // back, holds only the first two, but this instance too must have no part once the part is
  // destroyed.
  Instance* unlisted = Instance::Create(session, block);
  Reference* a = Ref(top, first);
  Reference* b = Ref(bottom, second);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, a, b);
  Rule* rule =
      Rule::Create(session, {a, b}, RuleTypeKeepParallel, RuleStateApply, {}, false, true, result);
  // Both must exist before the mark is set, as the steps below read them after the part has gone
  // and again after the roll back.
  ASSERT_TRUE(parallel && rule);
  const Tag before = session->CreateMark();

  part->Destroy();
  // The relation and the rule survive the part. They only lose their references, which went with
  // the instances.
  EXPECT_THAT(parallel->GetReferences(), IsEmpty());
  EXPECT_THAT(rule->GetReferences(), IsEmpty());
  EXPECT_THAT(ReferencesTo(top), IsEmpty());
  EXPECT_EQ(unlisted->TestGetPart(), nullptr);

  session->RollToMark(before);
  // The comparisons are by pointer, so undo must bring back the same objects at the same
  // addresses, and the lists in their old order: the relation was made before the rule and is
  // again the first user.
  EXPECT_THAT(part->GetInstances(), ElementsAre(first, second));
  EXPECT_THAT(first->GetReferences(), ElementsAre(a));
  EXPECT_THAT(a->GetUsers<Object>(), ElementsAre(parallel, rule));
  EXPECT_THAT(ReferencesTo(top), ElementsAre(a));
  EXPECT_TRUE(parallel->IsGeometricallySatisfied());
}

TEST_F(ObjectsTest, InstancesFollowTheirPartToAlternateBodies) {
  Profile* profile = Profile::Create(session, {MakeCorner()}, {}, Dir::ZAxis(), Dir::XAxis());
  Part* part = Part::Create(session, {block}, {profile});
  Instance* instance = Instance::Create(session, part);
  const ZELMOBody alternate(MakeBlock(1, 1, 1));
  // The swap names the block only. The profile's wire is not in the list and has to stay in the
  // part, after the alternate body.
  part->SwapToAlternate({{block, alternate}});
  EXPECT_THAT(instance->GetZELMOPart().GetParentBodies(),
              ElementsAre(alternate, profile->GetWireBodies().front()));
  // A handle made from an edge of the wire equals the instance's handle, so an entity leads to its
  // whole part even when it belongs to a profile's body.
  EXPECT_EQ(ZELMOPart(session, wireEdges[0]), instance->GetZELMOPart());
}

// A handle keeps the bodies of when it was made, so one taken before a swap is another handle.
TEST_F(ObjectsTest, HandlesOfOnePartAreEqualOnlyWhileTheyListTheSameBodies) {
  Part* part = Part::Create(session, {block});
  const ZELMOPart before(part);
  // A face of the block leads to the same part, and the handle made from it equals the one made
  // from the part itself.
  EXPECT_EQ(ZELMOPart(session, top), before);
  part->SwapToAlternate({{block, ZELMOBody(MakeBlock(1, 1, 1))}});
  const ZELMOPart after(part);
  EXPECT_NE(after, before);
  // The order of the two is left open, but one must come before the other: handles that are
  // unequal and yet unordered would be merged in a sorted container.
  EXPECT_TRUE(after < before || before < after);
}

// A part compares all its lists, and each list that differs is told of, not only the first.
TEST_F(ObjectsTest, APartReportsEveryListThatDiffers) {
  Profile* corner = Profile::Create(session, {MakeCorner()}, {}, Dir::ZAxis(), Dir::XAxis());
  Profile* rectangle = Profile::Create(session, {ZELMOBody(MakeRectangleWire(2, 1))}, {},
                                       Dir::ZAxis(), Dir::YAxis());
  // The parts differ in their bodies and in their profiles, and have no sketches, so two of the
  // lists have something to report.
  Part* first = Part::Create(session, {block}, {corner});
  Part* second = Part::Create(session, {ZELMOBody(MakeBlock(1, 1, 1))}, {rectangle});
  // The comparison text is static and outlives a comparison. Without the reset, text from an
  // earlier one could satisfy the search below.
  ZELMO::StaticData::ResetComparisonError();
  EXPECT_NE(first->Compare(second, TaggedEntity::CompareMode::kTypeOnly), 0);
  EXPECT_THAT(ZELMO::StaticData::GetComparisonError(), testing::HasSubstr("Object differs"));
}

// By content, instances that place alike differ by their ids only within one interaction.
TEST_F(ObjectsTest, InstancesAlikeDifferByIdOnlyWithinOneInteraction) {
  using Mode = TaggedEntity::CompareMode;
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  Interaction* other = new Interaction(Version_17_03);
  Instance* foreign = Instance::Create(other, block);
  // Nothing but the ids tells these two apart, and the earlier instance comes first.
  EXPECT_LT(first->Compare(second, Mode::kTypeOnly), 0);
  // Ids of different interactions say nothing about each other, so here equal content gives 0
  // where it gave a negative number above.
  EXPECT_EQ(first->Compare(foreign, Mode::kTypeOnly), 0);

  Instance* moved = Instance::Create(other, block, Xform(Rot(), {1, 0, 0}));
  EXPECT_NE(first->Compare(moved, Mode::kTypeOnly), 0);
  // The call is made for its effect: `first` now has a reference and `foreign` has none, which
  // makes them differ in content and turns the 0 above into 1.
  Ref(top, first);
  EXPECT_EQ(first->Compare(foreign, Mode::kTypeOnly), 1);
  other->Destroy();
}

TEST_F(ObjectsTest, ARelationUsesExactlyWhatItNames) {
  Relation* relation = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* bound = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  Reference* support = Ref(EdgeAt(block.GetTag(), {5, 0, 0}));
  Reference* point = Ref(VertexAt(block.GetTag(), {0, 0, 0}));
  HelpData help;
  help.SetType(ReferenceHelpDataTypePoint);
  help.SetPointReference(point);

  // The same edge supports both ends, with a different behaviour on each, while `bound` is a
  // binding object of the first end only.
  relation->SetEndData(Ref(top), {{bound}, {{support, RelationEndBehaviourTypeFixed}}});
  relation->SetEndData(Ref(bottom), {{}, {{support, RelationEndBehaviourTypePotentiallyFixed}}});
  relation->SetReferenceHelpData(Ref(top), help);
  // Setting empty help data takes the earlier entry back, so the relation has to stop using the
  // point that the entry named.
  relation->SetReferenceHelpData(Ref(top), {});
  // Two ends name the edge, but the relation is counted as its user once.
  EXPECT_EQ(support->GetRelationCount(), 1);
  EXPECT_EQ(point->GetRelationCount(), 0);
  EXPECT_TRUE(bound->IsBoundToRelation(relation));

  const Tag before = session->CreateMark();
  relation->Destroy();
  EXPECT_EQ(support->GetRelationCount(), 0);
  EXPECT_THAT(bound->GetBoundRelations(), IsEmpty());
  session->RollToMark(before);
  RelationEndBehaviourType behaviour;
  // The support was Fixed on one end and PotentiallyFixed on the other, and the single answer for
  // the whole relation is PotentiallyFixed. Asking after the roll back shows that undo restored
  // the data of the ends as well.
  EXPECT_TRUE(relation->GetSupportingReferenceBehaviour(support, behaviour));
  EXPECT_EQ(behaviour, RelationEndBehaviourTypePotentiallyFixed);
}

TEST_F(ObjectsTest, ADestroyedReferenceLeavesNoHelpDataOrEdgePairOfItsOwnBehind) {
  Relation* relation = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Reference* point = Ref(VertexAt(block.GetTag(), {0, 0, 4}));
  HelpData atPoint;
  atPoint.SetType(ReferenceHelpDataTypePoint);
  atPoint.SetPointReference(point);
  relation->SetReferenceHelpData(Ref(top), atPoint);
  // The two ends carry different kinds of help data: this one holds plain numbers, while the other
  // depends on a reference that can be destroyed.
  relation->SetReferenceHelpData(Ref(bottom), HelpData(0.5, 2));
  const std::vector<Reference*> edges =
      Refs({EdgeAt(block.GetTag(), {5, 0, 4}), EdgeAt(block.GetTag(), {5, 6, 4}),
            EdgeAt(block.GetTag(), {0, 3, 4})});
  // One entry with two edges and one with a single edge, so that losing an edge can be tried both
  // where something remains and where nothing does.
  relation->SetOffsetLoopEdgeMapping({{edges[0], edges[1]}, {edges[2]}});
  const Tag before = session->CreateMark();

  // The point is no end of the relation, only named by the help data of the top face. Its
  // destruction removes that entry and leaves the face in the relation.
  point->Destroy();
  HelpData help;
  EXPECT_FALSE(relation->GetReferenceHelpData(Ref(top), help));
  Ref(bottom)->Destroy();
  EXPECT_THAT(relation->GetReferences(), ElementsAre(Ref(top)));
  // The entry of the top face went with the point and that of the bottom face went with its own
  // reference, so the map ends up empty.
  EXPECT_TRUE(relation->GetReferenceToHelpDataMap().empty());
  // This edge stood alone in its entry, so the entry goes too and no empty one is left.
  edges[2]->Destroy();
  EXPECT_THAT(relation->GetOffsetLoopEdgeMapping(), ElementsAre(ElementsAre(edges[0], edges[1])));
  // Here the partner stays: the entry shrinks from two edges to one, and the remaining edge is
  // still used by the relation.
  edges[1]->Destroy();
  EXPECT_THAT(relation->GetOffsetLoopEdgeMapping(), ElementsAre(ElementsAre(edges[0])));
  EXPECT_EQ(edges[0]->GetRelationCount(), 1);
  EXPECT_THAT(FaultsOf(relation), IsEmpty());

  session->RollToMark(before);
  EXPECT_EQ(relation->GetNumReferences(), 2);
  EXPECT_TRUE(relation->GetReferenceHelpData(Ref(top), help));
  // The roll back restores the links in both directions: the help data names the same point
  // object, and the point counts the relation as its user again.
  EXPECT_EQ(help.GetPointReference(), point);
  EXPECT_EQ(relation->GetOffsetLoopEdgeMapping().size(), 2u);
  EXPECT_EQ(point->GetRelationCount(), 1);
}

// Only a reference that the relation uses tells it when it is destroyed, so no other may key it.
TEST_F(ObjectsTest, ARelationTakesASubtypeOnlyForAReferenceOfItsOwn) {
  Relation* relation = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  // The side face is not in the relation, so the call changes nothing: the face still reads as
  // Boundary and gains no user.
  relation->SetRelationSubtype(Ref(side), RelationSubtypeAxis, /*remeasure=*/false);
  EXPECT_EQ(relation->GetRelationSubtype(Ref(side)), RelationSubtypeBoundary);
  EXPECT_EQ(Ref(side)->GetRelationCount(), 0);
  relation->SetRelationSubtype(Ref(top), RelationSubtypeCentre, /*remeasure=*/false);
  EXPECT_EQ(relation->GetRelationSubtype(Ref(top)), RelationSubtypeCentre);
  // The subtype can be asked for by entity tag as well as by reference, and both ways must agree.
  EXPECT_EQ(relation->GetRelationSubtype(top), RelationSubtypeCentre);
}

TEST_F(ObjectsTest, TheUnflaggedReferencesOfAnEndAreThoseThatMoveWithIt) {
  Relation* relation = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Reference* moving = Ref(EdgeAt(block.GetTag(), {5, 0, 0}));
  Reference* held = Ref(side);
  // The held face stands on both sides of the moving edge in the list, so skipping flagged entries
  // must neither stop at the first nor miss the last.
  relation->SetEndData(Ref(top), {{},
                                  {{held, RelationEndBehaviourTypeFixed},
                                   {moving, RelationEndBehaviourTypeMoving},
                                   {held, RelationEndBehaviourTypePotentiallyFixed}}});
  relation->SetEndData(Ref(bottom), {{}, {{held, RelationEndBehaviourTypePotentiallyFixed}}});

  // The vector starts with a wrong entry on purpose, to show that the call replaces the content
  // and does not add to it.
  std::vector<ReferenceBase*> unflagged = {held};
  relation->GetUnflaggedEndReferences(Ref(top), unflagged);
  EXPECT_THAT(unflagged, ElementsAre(moving));
  relation->GetUnflaggedEndReferences(Ref(bottom), unflagged);
  EXPECT_THAT(unflagged, IsEmpty());
  // The previous call left the vector empty, so it is filled again. The side face is no end of
  // this relation, and even then the old entry must be cleared away.
  unflagged = {held};
  relation->GetUnflaggedEndReferences(Ref(side), unflagged);
  EXPECT_THAT(unflagged, IsEmpty());
}

TEST_F(ObjectsTest, ARefusedSwapLeavesTheRelationAsItWas) {
  Relation* relation = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  // The new face belongs to another block. The refusal must come before anything is changed, so
  // the next line expects both references in their old order.
  EXPECT_FALSE(relation->SwapReference(Ref(top), Ref(BodyFaces(MakeBlock(1, 1, 1)).front())));
  EXPECT_THAT(relation->GetReferences(), ElementsAre(Ref(top), Ref(bottom)));

  // The side face is not parallel to the bottom, and the swap is accepted all the same: a swap
  // does not require the relation to hold afterwards.
  EXPECT_TRUE(relation->SwapReference(Ref(top), Ref(side)));
  // The new reference takes the place of the old one, so the order of the ends is kept.
  EXPECT_THAT(relation->GetReferences(), ElementsAre(Ref(side), Ref(bottom)));
  EXPECT_EQ(Ref(top)->GetRelationCount(), 0);
  EXPECT_FALSE(relation->IsGeometricallySatisfied());
}

TEST_F(ObjectsTest, TheRelationsConnectingPairsAreThoseThatEveryPairUses) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  // This relation shares the top face but not the bottom one, so it must stay out of every answer
  // below.
  Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side));
  ASSERT_TRUE(parallel && distance);
  // Each pair names just an entity here and leaves the rest at its default.
  const RefDefPair onTop = {top}, onBottom = {bottom}, onSide = {side};
  const RelationType parallelOnly = RelationTypeParallel;

  TaggedSet<Relation> found;
  EXPECT_TRUE(
      Relation::FindRelationsConnectingRefDefPairs(session, {onTop, onBottom}, nullptr, &found));
  EXPECT_THAT(found, UnorderedElementsAre(parallel, distance));
  // The order of the pairs does not matter, and the type filter drops the distance. The set still
  // held both relations from the call before, so it is replaced and not added to.
  EXPECT_TRUE(Relation::FindRelationsConnectingRefDefPairs(session, {onBottom, onTop},
                                                           &parallelOnly, &found));
  EXPECT_THAT(found, ElementsAre(parallel));
  // The parallel and the distance use top and bottom but not the side; the perpendicular uses top
  // and side but not the bottom. No relation is left that all three pairs use.
  EXPECT_FALSE(Relation::FindRelationsConnectingRefDefPairs(session, {onTop, onBottom, onSide},
                                                            nullptr, &found));
  EXPECT_THAT(found, IsEmpty());
  // A pair that nothing references ends the search, whatever the others share.
  const RefDefPair unreferenced = {FaceAt(block.GetTag(), {0, 3, 2})};
  EXPECT_FALSE(Relation::FindRelationsConnectingRefDefPairs(
      session, {onTop, onBottom, unreferenced}, nullptr, &found));
  EXPECT_THAT(found, IsEmpty());
  // With no pairs at all the call succeeds and yet finds nothing, so a true result does not
  // promise a relation in the set.
  EXPECT_TRUE(Relation::FindRelationsConnectingRefDefPairs(session, {}, nullptr, &found));
  EXPECT_THAT(found, IsEmpty());
  // Two relations join these faces, but neither a parallel nor a distance counts as rigid for a
  // mirror.
  EXPECT_EQ(Relation::FindRigidRelationForGeometricMirror(session, {onTop, onBottom}), nullptr);
}

TEST_F(ObjectsTest, ADestroyedBindingObjectLeavesEveryEndOfItsRelations) {
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* bound = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  ASSERT_TRUE(distance && bound);
  // The relation `bound` is put on both ends, and on the first it is the only content. Removing it
  // from one end alone would leave a dangling pointer on the other.
  distance->SetEndData(Ref(top), {{bound}, {}});
  distance->SetEndData(Ref(bottom), {{bound}, {{Ref(side), RelationEndBehaviourTypeMoving}}});
  // Although two ends name it, the bound relation lists the distance once.
  EXPECT_THAT(bound->GetBoundRelations(), ElementsAre(distance));
  const Tag before = session->CreateMark();

  bound->Destroy();
  for (const Tag end : {top, bottom}) {
    // Both ends keep their data after the loss, even the first, which has nothing left in it. The
    // assertion also guards the dereference that follows.
    ASSERT_TRUE(distance->GetEndData(Ref(end))) << end;
    EXPECT_THAT(distance->GetEndData(Ref(end))->bindingObjects, IsEmpty()) << end;
  }
  TaggedSet<RelationBindableObject> binding;
  distance->GetBindingObjects(binding);
  EXPECT_THAT(binding, IsEmpty());
  // The side face keeps supporting its end. It was named there in its own right, besides being the
  // face that the destroyed relation was made on.
  EXPECT_TRUE(distance->IsSupportingReference(Ref(side)));

  session->RollToMark(before);
  distance->GetBindingObjects(binding);
  EXPECT_THAT(binding, ElementsAre(bound));
  EXPECT_THAT(bound->GetBoundRelations(), ElementsAre(distance));
}

TEST_F(ObjectsTest, EqualRelationsAndRulesAreFoundInAnyOrder) {
  const ReferenceAndSubtype a = {Ref(top), RelationSubtypeBoundary};
  const ReferenceAndSubtype b = {Ref(bottom), RelationSubtypeBoundary};
  std::vector<Relation*> made, found;
  bool created = false;
  Relation::FindOrCreate(session, {a, b}, RelationTypeParallel, 0, made, created);
  EXPECT_TRUE(created);
  // `created` is still true from the first call, so the false expected below has to be written by
  // this one.
  Relation::FindOrCreate(session, {b, a}, RelationTypeParallel, 0, found, created);
  EXPECT_FALSE(created);
  EXPECT_EQ(found, made);

  // The direction defaults to null for rule types that need none. Whether a call made a new rule
  // or found one is told by comparing the pointers.
  const auto rule = [&](RuleType type, const std::vector<Reference*>& on, const Vec& along = {}) {
    return Rule::Create(session, on, type, RuleStateApply, along, false, true, result);
  };
  Rule* angle = rule(RuleTypeKeepPlanarAngle, {Ref(top), Ref(bottom), Ref(side)});
  ASSERT_TRUE(angle);
  // The first two references of the angle may change places and still find the same rule.
  EXPECT_EQ(rule(RuleTypeKeepPlanarAngle, {Ref(bottom), Ref(top), Ref(side)}), angle);
  // Moving the third reference forward makes another rule, so its position has a meaning of its
  // own.
  EXPECT_NE(rule(RuleTypeKeepPlanarAngle, {Ref(top), Ref(side), Ref(bottom)}), angle);
  Rule* slide = rule(RuleTypeTranslateInDir, {Ref(top)}, {1, 0, 0});
  // The direction counts as a line: (-2, 0, 0) is opposite to (1, 0, 0) and twice as long, yet it
  // finds the same rule, while (0, 1, 0) does not.
  EXPECT_EQ(rule(RuleTypeTranslateInDir, {Ref(top)}, {-2, 0, 0}), slide);
  EXPECT_NE(rule(RuleTypeTranslateInDir, {Ref(top)}, {0, 1, 0}), slide);
}

TEST_F(ObjectsTest, ARuleTakesTheReferencesThatItsTypeKeeps) {
  const auto rule = [&](RuleType type, const std::vector<Reference*>& on) {
    // The code is reset before each attempt, so that a failure left by the previous row cannot
    // pass for this one's.
    result = ResultTypeOk;
    return Rule::Create(session, on, type, RuleStateApply, {}, false, true, result);
  };
  // Among the refusals are one reference where a pair is needed, the same reference twice, and two
  // where the rule is about a single one.
  const std::pair<RuleType, std::vector<Reference*>> refused[] = {
      {RuleTypeKeepParallel, {Ref(top)}},
      {RuleTypeKeepParallel, {Ref(top), Ref(top)}},
      {RuleTypeDoNotMove, {Ref(top), Ref(bottom)}},
      {RuleTypeKeepPatternSpacing, {Ref(top), Ref(bottom)}},
      {RuleTypeDoNotSlide, {Ref(top)}},
  };
  // `row` goes up in the last message of the body, so both checks of a row print the same number,
  // which is its index in the table.
  for (int row = 0; const auto& [type, on] : refused) {
    EXPECT_EQ(rule(type, on), nullptr) << "row " << row;
    EXPECT_EQ(result, ResultTypeFailure) << "row " << row++;
  }

  Rule* parallel = rule(RuleTypeKeepParallel, {Ref(top), Ref(bottom)});
  ASSERT_TRUE(parallel);
  // Parallelism is the same both ways, so the references in the other order find the existing
  // rule.
  EXPECT_EQ(rule(RuleTypeKeepParallel, {Ref(bottom), Ref(top)}), parallel);
  EXPECT_FALSE(parallel->SetReferenceSubtype(Ref(top), ReferenceSubtypeAxis));

  // Only a round face has an axis to hold.
  const ZELMOBody shaft(MakeCylinder(1, 2));
  // The point (1, 0, 1) lies at distance 1 from the z axis, which picks the round face and not an
  // end of the cylinder.
  const Tag mantle = FaceAt(shaft.GetTag(), {1, 0, 1});
  Rule* still = rule(RuleTypeDoNotMove, {Ref(mantle)});
  ASSERT_TRUE(still);
  EXPECT_TRUE(still->SetReferenceSubtype(Ref(mantle), ReferenceSubtypeAxis));
  // It starts as Boundary, so reading Axis proves that the call filled it in.
  ReferenceSubtype subtype = ReferenceSubtypeBoundary;
  EXPECT_TRUE(still->GetReferenceSubtype(Ref(mantle), subtype));
  EXPECT_EQ(subtype, ReferenceSubtypeAxis);
  EXPECT_FALSE(
      rule(RuleTypeDoNotMove, {Ref(top)})->SetReferenceSubtype(Ref(top), ReferenceSubtypeAxis));

  // The rule stays alive with one reference left, although a rule of this type could not be
  // created with only one.
  Ref(top)->Destroy();
  EXPECT_THAT(parallel->GetReferences(), ElementsAre(Ref(bottom)));
}

TEST_F(ObjectsTest, ALateRuleIsMadeOnlyBetweenConfigureAndStart) {
  const auto late = [&](Tag face) {
    result = ResultTypeOk;
    return Rule::CreateLateRule(session, {Ref(face)}, RuleTypeDoNotMove, {}, result);
  };
  // The same request is repeated as the operation advances: with none set, set but not configured,
  // configured, and started. Only the third state accepts it.
  EXPECT_EQ(late(side), nullptr);
  EXPECT_EQ(result, ResultTypeNoOperationSet);
  // The selection comes first because the drag is set for what is selected.
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  EXPECT_EQ(late(side), nullptr);
  EXPECT_EQ(result, ResultTypeOperationNotConfigured);
  ASSERT_TRUE(session->OperationConfigure(result));

  Rule* made = late(side);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsLateRule());
  // Asking again for the same late rule returns the existing one and is no error.
  EXPECT_EQ(late(side), made);
  // An ordinary rule of the same type on the same face is refused while the late one exists. The
  // next steps try it the other way round on the bottom face.
  Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, {}, false, true, result);
  EXPECT_EQ(result, ResultTypeLateRuleAlreadyExists);
  ASSERT_TRUE(Rule::Create(session, {Ref(bottom)}, RuleTypeDoNotMove, RuleStateApply, {}, false,
                           true, result));
  EXPECT_EQ(late(bottom), nullptr);
  EXPECT_EQ(result, ResultTypeRuleAlreadyExists);

  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  // The bottom face still has its ordinary rule, but the answer is now that the operation has
  // started, so the state is checked before duplicates.
  EXPECT_EQ(late(bottom), nullptr);
  EXPECT_EQ(result, ResultTypeOperationAlreadyStarted);
  // The operation is cleared so that it is not still running when the fixture is torn down.
  session->OperationClear();
}

TEST_F(ObjectsTest, AFaceThatAComplexFeatureHoldsStillCannotBeReferenced) {
  // The feature is made from the top face alone, with the complex type. The bottom face of the
  // same body can still be referenced, so the refusal goes by face and not by body.
  ASSERT_TRUE(ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(block), {top}, {1}, 1,
                                   1, {.type = GYX_feat_complex_c}));
  EXPECT_EQ(Reference::Create(session, top, nullptr, &result), nullptr);
  EXPECT_EQ(result, ResultTypeEntityInComplexFeature);
  EXPECT_TRUE(Reference::Create(session, bottom, nullptr, &result));
  // The code still held the refusal from the call before, so a successful creation writes its
  // result as well.
  EXPECT_EQ(result, ResultTypeOk);
}

TEST_F(ObjectsTest, ALoopIsJudgedByItsEdgesAndLetsGoOfARepeatedOne) {
  // The wires must belong to a profile before the loop is made, since an edge that belongs to none
  // would be judged a bad edge.
  Profile::Create(session, {MakeCorner()}, {}, Dir::ZAxis(), Dir::XAxis());
  Reference* edge = Ref(wireEdges[0]);
  // The first edge is listed twice, and the corner is open, so the edges do not close up into a
  // loop.
  Loop* loop = Loop::Create(session, {edge, Ref(wireEdges[1]), edge});
  EXPECT_THAT(FaultsOf(loop), ElementsAre(InvalidityTypeLoopNotConnected));
  // An edge of a solid is no profile edge; once one is found, whether they join is not asked.
  Loop* mixed = Loop::Create(session, {Ref(wireEdges[0]), Ref(EdgeAt(block.GetTag(), {5, 0, 4}))});
  EXPECT_THAT(FaultsOf(mixed), ElementsAre(InvalidityTypeLoopBadEdge));
  // A loop has a single loop reference: asking for it twice gives the same object.
  EXPECT_EQ(LoopReference::Create(session, loop), LoopReference::Create(session, loop));
  // Both places where the loop names the edge must be emptied; removing only the first would leave
  // a pointer to a destroyed reference.
  edge->Destroy();
  EXPECT_THAT(loop->GetEdgeReferences(), ElementsAre(Ref(wireEdges[1])));
}

// A rectangle 4 by 3 round one 2 by 1 that stands 1 in from its lower left corner: each edge of the
// inner loop lies 1 inside the edge of the outer one in the same place.
TEST_F(ObjectsTest, AnOffsetBetweenLoopsPairsTheirEdgesInOrderAndMeasuresALine) {
  const ZELMOBody outer(MakeRectangleWire(4, 3));
  const ZELMOBody inner(MakeRectangleWire(2, 1));
  // After the move the inner rectangle spans 1 to 3 in x and 1 to 2 in y. The gaps to the outer
  // one are 1 - 0 and 4 - 3 in x, 1 - 0 and 3 - 2 in y: 1 on each side.
  MoveBody(inner.GetTag(), {1, 1, 0});
  Profile::Create(session, {outer, inner}, {}, Dir::ZAxis(), Dir::XAxis());
  std::vector<Tag> outerEdges, innerEdges;
  outer.GetEdges(session->GetVersion(), &outerEdges);
  inner.GetEdges(session->GetVersion(), &innerEdges);
  Loop* outside = Loop::Create(session, Refs(outerEdges));
  Loop* inside = Loop::Create(session, Refs(innerEdges));
  EXPECT_THAT(FaultsOf(outside), IsEmpty());
  Relation* offset =
      Relation::CreateBinary(session, RelationTypeOffset, LoopReference::Create(session, outside),
                             LoopReference::Create(session, inside));
  ASSERT_TRUE(offset);
  EXPECT_TRUE(offset->IsLoopOffsetRelation());

  std::vector<Relation::ReferencePair> pairs;
  EXPECT_TRUE(offset->GetLoopOffsetReferencePairs(pairs));
  ASSERT_EQ(pairs.size(), 4u);
  // The pairing goes by position: the edge at index i of one loop belongs to the edge at index i
  // of the other.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i].first, Ref(outerEdges[i]));
    EXPECT_EQ(pairs[i].second, Ref(innerEdges[i]));
  }
  EXPECT_EQ(offset->GetLoopOffsetRepresentativePair(), pairs.front());
  GYX_offset_type type{};
  double value = 0;
  EXPECT_TRUE(offset->ComputeGYXAlignmentAndValue(type, value));
  // Only the size of the computed value is checked, as its sign may go either way; the relation's
  // own value is expected to be plus 1.
  EXPECT_NEAR(std::abs(value), 1, 1e-9);
  EXPECT_NEAR(offset->GetValue(), 1, 1e-9);

  // Three edges of one loop against four of the other pair nothing.
  offset->SetOffsetLoopEdgeMapping({});
  // Destroying the reference takes the edge out of the inner loop. `pairs` still holds the four
  // from before, so the failing call has to empty it.
  Ref(innerEdges[3])->Destroy();
  EXPECT_FALSE(offset->GetLoopOffsetReferencePairs(pairs));
  EXPECT_THAT(pairs, IsEmpty());
}

TEST_F(ObjectsTest, AProfileKeepsItsEdgesThroughASweepAndBack) {
  const ZELMOBody wire = MakeCorner();
  // The corner lies in the plane z = 0, so a plane through the origin with its normal along x
  // cannot contain it.
  EXPECT_FALSE(Profile::CheckWireBodiesInPlane(session, {wire}, {}, Dir::XAxis(), &result));
  EXPECT_EQ(result, ResultTypeBadWireBody);
  Profile* profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());

  std::vector<TagPair> laterals;
  ASSERT_TRUE(profile->TestSweepToSheetBodies(0.1, laterals));
  // Each entry pairs a wire edge with something that the sweep made from it. Not every one of
  // these is a face, and only faces can be traced back to their edge.
  for (const auto& [swept, lateral] : laterals) {
    if (!utils.IsFace(lateral)) continue;
    EXPECT_EQ(profile->FindWireBodyEdgeForSweptFace(lateral), swept);
  }
  ASSERT_TRUE(profile->TestRevertToWireBodies());
  std::vector<Tag> edges;
  profile->TestGetWireBodyEdges(wire, edges);
  // After the way back the edges carry the same tags as before the sweep, so what refers to them
  // by tag stays valid.
  EXPECT_THAT(edges, testing::UnorderedElementsAreArray(wireEdges));
  // The marker of an edge exists only while the profile is swept.
  EXPECT_EQ(Profile::GetProfileEntityMarker(session, edges[0]), Profile::kNoMarker);
}

// Profiles on the same wires in the same plane are alike; one in another plane, or with another x
// direction, or on other wires, is ordered by its id.
TEST_F(ObjectsTest, ProfilesCompareByTheirPlanesThenByTheirWires) {
  const ZELMOBody wire = MakeCorner();
  const ZELMOBody other(MakeRectangleWire(2, 1));
  Profile* profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  // A second profile on the same wire is a separate object with its own id, which is why the two
  // comparison modes disagree about it.
  Profile* twin = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  Profile* raised = Profile::Create(session, {wire}, {0, 0, 1}, Dir::ZAxis(), Dir::XAxis());
  Profile* turned = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::YAxis());
  Profile* moreWires = Profile::Create(session, {wire, other}, {}, Dir::ZAxis(), Dir::XAxis());
  Profile* otherWires = Profile::Create(session, {other}, {}, Dir::ZAxis(), Dir::XAxis());
  constexpr auto kContent = TaggedEntity::CompareMode::kTypeOnly;
  EXPECT_EQ(profile->Compare(twin, kContent), 0);
  EXPECT_NE(profile->Compare(twin, TaggedEntity::CompareMode::kTypeAndId), 0);
  for (Profile* unlike : {raised, turned, otherWires}) {
    // Unlike profiles give the exact difference of their ids, not merely a number other than 0.
    EXPECT_EQ(profile->Compare(unlike, kContent), profile->GetId() - unlike->GetId());
  }
  // The profile with one wire comes before the one with two. The answer is a plain -1 that comes
  // from the wires and not from the ids.
  EXPECT_EQ(profile->Compare(moreWires, kContent), -1);
}

// A rectangle swept up into an open box of four walls: four edges of its own, and eight that the
// sweep made.
TEST_F(ObjectsTest, ASweptProfileMarksItsOwnEdgesAndLeavesNothingElseInThePart) {
  // An empty list of wires is a failure of its own kind and not a bad wire body, the code for a
  // wire off the plane.
  EXPECT_FALSE(Profile::CheckWireBodiesInPlane(session, {}, {}, Dir::ZAxis(), &result));
  EXPECT_EQ(result, ResultTypeFailure);
  const ZELMOBody rectangle(MakeRectangleWire(4, 3));
  ASSERT_TRUE(Profile::CheckWireBodiesInPlane(session, {rectangle}, {}, Dir::ZAxis(), &result));
  Profile* profile = Profile::Create(session, {rectangle}, {}, Dir::ZAxis(), Dir::XAxis());
  // The edges and groups are noted before the sweep, because the same body tag then stands for a
  // sheet with more edges.
  std::vector<Tag> own;
  rectangle.GetEdges(session->GetVersion(), &own);
  std::vector<Tag> groups;
  rectangle.GetGroups(groups);

  std::vector<TagPair> laterals;
  ASSERT_TRUE(profile->TestSweepToSheetBodies(0.1, laterals));
  ASSERT_TRUE(rectangle.IsSheet());
  std::vector<Tag> edges;
  rectangle.GetEdges(session->GetVersion(), &edges);
  // Four edges of the rectangle, four on the far rim and four upright ones between the walls make
  // 12.
  ASSERT_EQ(edges.size(), 12u);
  int made = 0;
  for (const Tag edge : edges) {
    const bool isOwn = std::ranges::count(own, edge) > 0;
    // The bool adds 1 for an edge that was not there before the sweep, which must come to 12 - 4 =
    // 8.
    made += !isOwn;
    EXPECT_EQ(Profile::GetProfileEntityMarker(session, edge),
              isOwn ? Profile::kProfileEdge : Profile::kMadeBySweep);
    // The far rim lies off the plane; a wall's upright edge is shared by two walls.
    EXPECT_EQ(profile->IsWireBodyEdge(edge), isOwn) << edge;
  }
  EXPECT_EQ(made, 8);
  std::vector<Tag> groupsAfter;
  rectangle.GetGroups(groupsAfter);
  // Any group that the sweep needed must be gone again, or it would stay behind in the user's
  // part.
  EXPECT_EQ(groupsAfter, groups);
  std::vector<Tag> markers;
  // There is one marker for each of the 12 edges and none for the faces. After the way back the
  // count must be 0.
  EXPECT_EQ(rectangle.GetPartAttribs(session->GetProfileEntityAttDefTag(), markers), 12);

  ASSERT_TRUE(profile->TestRevertToWireBodies());
  EXPECT_TRUE(rectangle.IsWire());
  edges.clear();
  rectangle.GetEdges(session->GetVersion(), &edges);
  EXPECT_THAT(edges, testing::UnorderedElementsAreArray(own));
  EXPECT_EQ(rectangle.GetPartAttribs(session->GetProfileEntityAttDefTag(), markers), 0);
}

TEST_F(ObjectsTest, ASketchTakesOnlyStraightWiresAndTakesItsReferencesAlong) {
  // A range from 0 to two pi makes the circle a closed wire by itself.
  const ZELMOBody ring(utils.CurvesMakeWireBody({utils.CircleCreate({}, Dir::ZAxis(), 1)},
                                                {{0, 2 * std::numbers::pi}}, false));
  const ZELMOBody square(MakeRectangleWire(2, 1));
  // An empty list, a solid, and a straight wire together with a round one: a single curved edge is
  // enough to refuse the whole list.
  const std::pair<std::vector<ZELMOBody>, ResultType> refused[] = {
      {{}, ResultTypeFailure},
      {{block}, ResultTypeBadWireBody},
      {{square, ring}, ResultTypeUnsupportedGeometry},
  };
  for (int row = 0; const auto& [bodies, code] : refused) {
    result = ResultTypeOk;
    EXPECT_EQ(ThreeDSketch::Create(session, bodies, &result), nullptr) << "row " << row;
    EXPECT_EQ(result, code) << "row " << row++;
  }

  const ZELMOBody corner = MakeCorner();
  ThreeDSketch* sketch = ThreeDSketch::Create(session, {square, corner});
  ThreeDSketch* twin = ThreeDSketch::Create(session, {square, corner});
  ASSERT_TRUE(sketch && twin);
  EXPECT_THAT(sketch->GetWireBodies(), ElementsAre(square, corner));
  EXPECT_EQ(sketch->Compare(twin, TaggedEntity::CompareMode::kTypeOnly), 0);
  EXPECT_NE(sketch->Compare(twin, TaggedEntity::CompareMode::kTypeAndId), 0);

  // The part has neither solids nor profiles, and a sketch alone is enough to make it.
  Part* part = Part::Create(session, {}, {}, {sketch});
  // The reference and the coordinate system are made on the sketch's wire without naming the
  // sketch. Destroying the sketch must find them through its bodies and remove them.
  Ref(wireEdges[0]);
  ASSERT_TRUE(CoordinateSystem::Create(session, corner.GetTag()));
  sketch->Destroy();
  EXPECT_EQ(session->FindInReferenceMap(wireEdges[0]), nullptr);
  EXPECT_EQ(session->FindCoordinateSystem(corner.GetTag()), nullptr);
  EXPECT_THAT(part->GetSketches(), IsEmpty());
}

TEST_F(ObjectsTest, AControlPointOwnsAKernelPointAtItsVertex) {
  Reference* curve = Ref(utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false));
  // The count is read from the curve's own data, so that -1 and `count` lie just outside the valid
  // range of 0 to count - 1.
  const int count = static_cast<int>(BcurveData(curve->GetEntityTag()).vertices.size());
  Reference* line = Ref(utils.LineCreate({}, Dir::XAxis()));
  const struct {
    Reference* owner;
    int index;
    ResultType code;
  } refused[] = {
      {nullptr, 0, ResultTypeFailure},
      {curve, -1, ResultTypeFailure},
      {curve, count, ResultTypeFailure},
      {line, 0, ResultTypeNotSupported},
  };
  for (int row = 0; const auto& [owner, index, code] : refused) {
    result = ResultTypeOk;
    EXPECT_EQ(ControlPoint::Create(session, owner, index, 0, &result), nullptr) << "row " << row;
    EXPECT_EQ(result, code) << "row " << row++;
  }
  EXPECT_EQ(InterpolationPoint::Create(session, line, 0, &result), nullptr);
  EXPECT_EQ(result, ResultTypeNotSupported);

  ControlPoint* start = ControlPoint::Create(session, curve, 0, 0, &result);
  ASSERT_TRUE(start);
  // A code that the call would not give for success is planted here, to show that finding an
  // existing point does not write to it.
  result = ResultTypeBadInput;
  EXPECT_EQ(ControlPoint::Create(session, curve, 0, 0, &result), start);
  EXPECT_EQ(result, ResultTypeBadInput);  // An existing point leaves the result alone.

  const Tag point = start->GetVirtualPointTag();
  EXPECT_TRUE(ControlPoint::FindFromVirtualPoint(session, point));
  EXPECT_FALSE(ControlPoint::FindFromVirtualPoint(session, curve->GetEntityTag()));
  // The control point owns the kernel point and uses the curve's reference, so its end must delete
  // the one and let go of the other.
  start->Destroy();
  EXPECT_FALSE(utils.IsEntity(point));
  EXPECT_EQ(curve->GetObjectCount(), 0);

  // Its point's reference may go first, and takes the point along.
  ControlPoint* end = ControlPoint::Create(session, curve, count - 1, 0, &result);
  ASSERT_TRUE(end);
  // The tag is saved first, because the control point gives up its own as soon as the reference is
  // destroyed.
  const Tag endPoint = end->GetVirtualPointTag();
  end->GetPointReference()->Destroy();
  EXPECT_EQ(end->GetVirtualPointTag(), kNullTag);
  EXPECT_FALSE(utils.IsEntity(endPoint));
  // The control point itself outlives its point's reference and still uses the curve until it is
  // destroyed here.
  end->Destroy();
  EXPECT_EQ(curve->GetObjectCount(), 0);
}

// A fitted curve is edited through the points it passes through, a conic through its three points.
TEST_F(ObjectsTest, APointOfAFittedCurveOrAConicStandsAtThatPointOfItsData) {
  BcurveData data(utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false));
  // The curve is drawn through three points, but its data lists two, at the parameters 0 and 1.
  // Index 1 is therefore the last valid one and stands at (3, 0, 0), while index 2 is refused.
  data.interpolation = {.parameters = {0, 1}, .points = {{0, 0, 0}, {3, 0, 0}}};
  Reference* fitted = Ref(utils.BCurveCreate(data));
  Reference* conic = Ref(utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, 0.75)));
  const auto positionOf = [&](Tag point) {
    Vec position;
    EXPECT_TRUE(utils.IsEntity(point));
    utils.GetGeometryData(point, {.position = &position});
    return position;
  };

  // The conic has control points 0 to 2 and no interpolation points, so index 0 is not supported
  // for one kind and index 3 is out of range for the other.
  const struct {
    bool isControl;
    Reference* owner;
    int index;
    ResultType code;
    Vec at;
  } cases[] = {
      {false, fitted, 1, ResultTypeOk, {3, 0, 0}},   {false, fitted, 2, ResultTypeFailure, {}},
      {false, conic, 0, ResultTypeNotSupported, {}}, {true, conic, 1, ResultTypeOk, {1, 2, 0}},
      {true, conic, 3, ResultTypeFailure, {}},
  };
  for (int row = 0; const auto& [isControl, owner, index, code, at] : cases) {
    SCOPED_TRACE(row++);
    result = ResultTypeOk;
    // The two factories return different pointer types, so one branch is cast to the common base
    // to give the expression a type.
    CurvePoint* made =
        isControl
            ? static_cast<CurvePoint*>(ControlPoint::Create(session, owner, index, 0, &result))
            : InterpolationPoint::Create(session, owner, index, &result);
    EXPECT_EQ(result, code);
    // A point must exist exactly when the code is Ok, so the `continue` below passes over expected
    // refusals and never over a missing point.
    ASSERT_EQ(made != nullptr, code == ResultTypeOk);
    if (!made) continue;
    EXPECT_THAT(positionOf(made->GetVirtualPointTag()), IsNear(at));
    // Each kind knows its own points only.
    const Tag point = made->GetVirtualPointTag();
    EXPECT_EQ(ControlPoint::FindFromVirtualPoint(session, point), isControl);
    EXPECT_EQ(InterpolationPoint::FindFromVirtualPoint(session, point), !isControl);
  }
  // The point at index 1 was already made by the first row of the table; further requests for it
  // must keep giving one object.
  EXPECT_EQ(InterpolationPoint::Create(session, fitted, 1, &result),
            InterpolationPoint::Create(session, fitted, 1, &result));
}

}  // namespace
}  // namespace ZELMOUNIT017
