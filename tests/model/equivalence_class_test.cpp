/*
 * Covers equivalence classes over their whole life: building a hierarchy, making head geometry,
 * walking, merging, splitting, checking who may join, and writing and reading snapshots.
 * References sit in Identical classes, those sit in classes such as SamePlane or SameAxis, and
 * these in turn in SameDirection; a class reference places a part's class in an instance so that
 * an assembly class can hold it. Much of the testing is about links that must change together,
 * since emptying, merging or destroying one class alters its parents, its head and the relations
 * on that head. Members are mostly compared in order, so the order in which tests add, merge and
 * read them matters.
 */
#include "corvane/topology.h"
#include "corvane/transform.h"
#include "finding/geometry_data.h"
#include "io/entity_io.h"
#include "model/classes_test.h"
#include "model/equivalence/ec_walker.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Analyser = EquivalenceClassMemberAnalyser;

// Adds to the base fixture short ways to place a class, to make an instance and to ask the
// analyser for a verdict.
class EquivalenceClassTest : public ClassesTest {
 protected:
  // Asking again for the same class and instance gives the reference that already exists, so tests
  // also use this as a lookup. It is null when the instance is of another body than the class's
  // faces.
  EquivalenceClassReference* Placed(EquivalenceClass* equivalenceClass, Instance* instance) {
    return EquivalenceClassReference::Create(session, equivalenceClass, instance);
  }
  Instance* InstanceAt(const Vec& translation) {
    return Instance::Create(session, slotted, Xform(Rot(), translation));
  }
  // An accepted member stays in the analyser, so each verdict depends on the calls before it. The
  // starting value is a failure, so an analyser that accepts without writing its verdict is caught
  // by the comparison.
  static ResultType Verdict(Analyser& analyser, Object* member, Instance* instance = nullptr) {
    ResultType verdict = ResultTypeFailure;
    const bool accepted = analyser.AddMember(member, instance, &verdict);
    EXPECT_EQ(accepted, verdict == ResultTypeOk);
    return verdict;
  }
};

TEST_F(EquivalenceClassTest, DestroyingDeletesTheHeadAndARollBringsEverythingBack) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  EquivalenceClass* plane = SamePlane({tops});
  EquivalenceClass* direction = SameDirection({plane, SamePlane({Identical({floor})})});
  Reference* head = tops->GetOrMakeHeadReference();
  // The tag is kept because the head and its geometry both go when the class is destroyed. The
  // head is new geometry lying on the members, not one of them.
  const Tag geometry = head->GetEntityTag();
  EXPECT_TRUE(utils.GeomIsCoincident(geometry, leftTop));
  for (EquivalenceClass* one : {tops, plane, direction}) EXPECT_THAT(FaultsOf(one), IsEmpty());

  const Tag mark = session->CreateMark();
  tops->Destroy();
  EXPECT_FALSE(utils.IsEntity(geometry));
  EXPECT_FALSE(session->FindInReferenceMap(geometry));
  EXPECT_FALSE(Ref(leftTop)->GetEquivalenceClass());
  // The loss climbs the hierarchy: without tops the plane class is empty, and an empty class
  // leaves its own parent. The direction class lives on through its second plane class.
  EXPECT_TRUE(plane->IsEmpty());
  EXPECT_FALSE(direction->HasMember(plane));

  session->RollToMark(mark);
  EXPECT_TRUE(utils.IsEntity(geometry));
  // The old pointers are compared on purpose: a roll must revive the same objects, not build equal
  // ones.
  EXPECT_EQ(tops->GetHeadReference(), head);
  EXPECT_TRUE(head->IsEquivalenceClassHeadReference());
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(leftTop), Ref(rightTop)));
  EXPECT_EQ(Ref(leftTop)->GetEquivalenceClass(), tops);
  EXPECT_THAT(tops->GetParents(), ElementsAre(plane));
  // The plane class returns to its former place at index 0, not to the end of the list.
  EXPECT_EQ(direction->GetMember(0), plane);
  EXPECT_THAT(FaultsOf(direction), IsEmpty());
}

TEST_F(EquivalenceClassTest, AClassOfTopsIsNoLongerSatisfiedWhenOneOfThemMoves) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  std::vector<Tag> tags;
  std::vector<InvalidityType> faults;
  EXPECT_TRUE(tops->IsValidAndSatisfied(&tags, &faults));
  EXPECT_THAT(faults, IsEmpty());

  // Raise the plane under the right top alone: the class still holds the same members.
  SLB_tag surface = SLB_null_tag;
  SLB_tag raise = SLB_null_tag;
  // The surface is moved through the modelling kernel directly, so no call tells the class that
  // its geometry has changed.
  MustSucceed(SLB_FACE_ask_surf(rightTop, &surface));
  MustSucceed(SLB_TRANSF_create_translation({0, 0, 1}, &raise));
  MustSucceed(SLB_GEOM_transform_2({&surface, 1}, raise, {}, nullptr));
  EXPECT_FALSE(tops->IsValidAndSatisfied(&tags, &faults));
  // The two lists run in parallel: one reason, and at the same index the tag of the class it
  // applies to.
  EXPECT_THAT(faults, ElementsAre(InvalidityTypeClassNotSatisfied));
  EXPECT_THAT(tags, ElementsAre(tops->GetTag()));
  // FaultsOf looks at the links and the structure, which are still whole. Only IsValidAndSatisfied
  // also measures whether the members coincide.
  EXPECT_THAT(FaultsOf(tops), IsEmpty());
}

TEST_F(EquivalenceClassTest, AnEmptyClassStillLeavesItsParentWhenItIsDestroyed) {
  EquivalenceClass* tops = Identical({leftTop});
  const Tag geometry = tops->GetOrMakeHeadReference()->GetEntityTag();
  // The only member goes before the parent is made, so the plane class is built over a class that
  // is already empty. Its head makes it an acceptable member all the same.
  Ref(leftTop)->Destroy();
  EquivalenceClass* plane = SamePlane({tops, Identical({rightTop})});
  EXPECT_THAT(FaultsOf(plane), IsEmpty());

  // Destroying just the head reference leaves the geometry in place. With neither members nor a
  // head, the class is now a bad member of its parent.
  tops->GetHeadReference()->Destroy();
  EXPECT_TRUE(utils.IsEntity(geometry));
  EXPECT_THAT(FaultsOf(plane), ElementsAre(InvalidityTypeClassBadMember));
  // Having no members must not stop the class from unlinking itself, or the parent would keep a
  // pointer to a destroyed object.
  tops->Destroy();
  EXPECT_EQ(plane->GetMemberCount(), 1);
}

TEST_F(EquivalenceClassTest, TheHeadIsTheGeometryThatTheTypeShares) {
  const Tag rim = MakeRim();
  const Tag ball = BodyFaces(MakeSphere(2, {1, 2, 3})).front();
  const Tag ring = BodyFaces(MakeTorus(5, 1, {4, 5, 6})).front();
  using enum EntityClass;
  // Each row names a point that must lie on the head. The hole has its axis at x = 10, y = 10 and
  // a radius of 3, so {7, 10, 99} is on the endless cylinder. The ball's top is at 3 + 2 = 5, and
  // the ring reaches out to 4 + 5 + 1 = 10.
  const struct {
    Tag entity;
    EquivalenceClassType type;
    EntityClass headClass;
    Vec onHead;
    GeometrySubtype subtype;
  } cases[] = {
      {rim, EquivalenceClassTypeSamePlane, kPlane, {0, 0, 20}, GeometrySubtype::kPlane},
      {rim, EquivalenceClassTypeSameCentre, kPoint, {10, 10, 20}, GeometrySubtype::kCentre},
      {nearHole, EquivalenceClassTypeSameAxis, kLine, {10, 10, 99}, GeometrySubtype::kWhole},
      {nearHole, EquivalenceClassTypeSameShape, kCylinder, {7, 10, 99}, GeometrySubtype::kWhole},
      {ball, EquivalenceClassTypeSameShape, kSphere, {1, 2, 5}, GeometrySubtype::kWhole},
      {ring, EquivalenceClassTypeSameShape, kTorus, {10, 5, 6}, GeometrySubtype::kWhole},
  };
  for (const auto& [entity, type, headClass, onHead, subtype] : cases) {
    SCOPED_TRACE(static_cast<int>(headClass));
    EquivalenceClass* shared = Over(type, {Identical({entity})});
    ASSERT_TRUE(shared->GetOrMakeHeadReference());
    const Tag head = shared->GetHeadReference()->GetEntityTag();
    // Starts away from zero so that a range call which does not write it cannot pass.
    double distance = 1;
    EXPECT_EQ(utils.GetEntityClass(head), headClass);
    EXPECT_EQ(GetOwningBody(head), GetOwningBody(entity));
    EXPECT_TRUE(utils.GeomRangeVector(head, onHead, distance) && IsLinearZero(distance));

    RefDefPair pair;
    ReferenceBehaviour behaviour{};
    GeometrySubtype found{};
    // With useHead off the answer is the member itself, and the subtype says which aspect of it
    // the class shares: for the rim, its plane or its centre.
    EXPECT_TRUE(shared->GetRepresentativeRefDef(pair, behaviour, found, /*useHead=*/false));
    EXPECT_EQ(pair, RefDefPair{entity});
    EXPECT_EQ(found, subtype);
  }
}

TEST_F(EquivalenceClassTest, AClassOverInstancesSeesItsMembersPlaced) {
  Instance* raised = InstanceAt({0, 0, 7});
  Instance* beside = InstanceAt({100, 0, 7});
  // The class is made once in the part. The assembly class then holds two placements of it, not
  // the faces themselves.
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  EquivalenceClass* assembly =
      Over(EquivalenceClassTypeIdentical, {Placed(tops, raised), Placed(tops, beside)});
  EXPECT_EQ(Placed(tops, raised), assembly->GetMember(0));
  // The faces belong to another body than the one this instance places, so no reference can be
  // made.
  EXPECT_FALSE(Placed(tops, Instance::Create(session, block)));
  EXPECT_THAT(FaultsOf(assembly), IsEmpty());

  std::vector<Instance*> instances;
  std::vector<RefDefPair> pairs;
  assembly->GetMemberInstances(instances);
  EXPECT_THAT(instances, ElementsAre(raised, beside));
  // A pair without an instance finds the class in the part, not the assembly class above it.
  EXPECT_EQ(EquivalenceClass::RefDefPairGetUsingIdenticalClass(session, {leftTop}), tops);
  assembly->GetAllReferences(pairs, false);
  // The order follows the placements first and the class's own members within each, so raised
  // gives both its tops before beside begins.
  EXPECT_EQ(pairs,
            (std::vector<RefDefPair>{
                {leftTop, raised}, {rightTop, raised}, {leftTop, beside}, {rightTop, beside}}));
  // Capitals mark a class over instances, and small letters one inside a part.
  EXPECT_EQ(EquivalenceClass::GetDebugLabel(assembly),
            "IC(id:" + std::to_string(assembly->GetId()) + ")");
  EXPECT_THAT(EquivalenceClass::GetDebugLabel(tops), testing::StartsWith("ic("));

  const Tag head = assembly->GetOrMakeHeadReference()->GetEntityTag();
  // The assembly's head belongs to no body. Its height shows that the placement was applied: the
  // tops are at z = 20 and both instances raise them by 7.
  EXPECT_TRUE(GetOwningBody(head).IsNull());
  EXPECT_DOUBLE_EQ(utils.PlaneGetOrigin(head).z, 27);

  // An instance takes its class references with it, and each of those has to leave both the
  // assembly class and the parents of the class it placed.
  raised->Destroy();
  EXPECT_THAT(assembly->GetMembers(), ElementsAre(Placed(tops, beside)));
  EXPECT_EQ(tops->GetParentCount(), 1);
  // From the other side, destroying the placed class also clears its references out of the
  // assembly class and the instance.
  tops->Destroy();
  EXPECT_TRUE(assembly->IsEmpty());
  EXPECT_EQ(beside->GetEquivalenceClassReferenceCount(), 0);
}

TEST_F(EquivalenceClassTest, WalksVisitEachClassOnceAlongTheirRoute) {
  EquivalenceClass* circle = Identical({MakeRim()});
  EquivalenceClass* plane = SamePlane({circle});
  EquivalenceClass* axis = Over(EquivalenceClassTypeSameAxis, {circle});
  EquivalenceClass* direction = SameDirection({plane, axis});

  std::vector<EquivalenceClass*> above;
  std::vector<Reference*> below;
  circle->GetAncestorClasses(above);
  // The start is part of the result and the walk goes deep first. The direction class is therefore
  // met through plane, before axis, and is not repeated when axis leads to it as well.
  EXPECT_THAT(above, ElementsAre(circle, plane, direction, axis));
  axis->MakeHeadReference();
  direction->GetAllReferenceObjects(below, /*includeHeadReferences=*/true);
  // The circle class is reached through plane, so its member precedes the head of axis. That head
  // is listed since it was made just before, while plane and direction have none.
  EXPECT_THAT(below, ElementsAre(circle->GetMember(0), axis->GetHeadReference()));

  // This route goes both up and down but follows only classes of the kept types.
  ECWalkerFilteredNeighbours route;
  route.KeepECType(EquivalenceClassTypeIdentical);
  route.KeepECType(EquivalenceClassTypeSameAxis);
  ECWalkerECCollector neighbours;
  ECWalker walker(route, neighbours);
  // The start is gathered although its own type is not kept. From plane the direction class is
  // filtered out, circle is let through, and circle leads up to axis.
  walker.Walk(plane);
  // Axis was already visited in the first walk, so the second adds nothing.
  walker.Walk(axis);
  EXPECT_THAT(neighbours.GetUsingECs(), ElementsAre(plane, circle, axis));
}

TEST_F(EquivalenceClassTest, WalkersGatherEachClassOnceAndTheReferencesTheyAreAskedFor) {
  EquivalenceClass* circle = Identical({MakeRim()});
  EquivalenceClass* plane = SamePlane({circle});
  EquivalenceClass* axis = Over(EquivalenceClassTypeSameAxis, {circle});
  EquivalenceClass* direction = SameDirection({plane, axis});
  // Only this class is given a head, so any head in the results below must be this one.
  plane->MakeHeadReference();

  // The circle lies below both, and is gathered under the first.
  ECWalkerDownwards downwards;
  ECWalkerECCollector below;
  ECWalker(downwards, below).Walk(direction);
  EXPECT_THAT(below.GetUsingECs(), ElementsAre(direction, plane, circle, axis));

  ECWalkerECCollector rest;
  ECWalker preset(downwards, rest);
  // A class set as visited is neither gathered nor entered. The circle is therefore reached
  // through axis and now comes last.
  preset.SetVisitedECs({plane});
  preset.Walk(direction);
  // The visited set outlives a single walk, so starting again from axis gathers nothing more.
  preset.Walk(axis);
  EXPECT_THAT(rest.GetUsingECs(), ElementsAre(direction, axis, circle));

  const auto references = [&](bool heads, bool members) {
    ECWalkerReferencesCollector collector(heads, members);
    ECWalker(downwards, collector).Walk(direction);
    return collector.GetReferences();
  };
  EXPECT_THAT(references(false, true), ElementsAre(circle->GetMember(0)));
  EXPECT_THAT(references(true, false), ElementsAre(plane->GetHeadReference()));
  // With both kinds asked for, the references follow the walk: the head of plane comes before the
  // circle's member because plane is visited first.
  EXPECT_THAT(references(true, true), ElementsAre(plane->GetHeadReference(), circle->GetMember(0)));
}

TEST_F(EquivalenceClassTest, TheRulesSayWhatMayJoinAClassAndWhatMayRelateTwo) {
  using enum EntityClass;
  using Types = std::vector<std::optional<EquivalenceClassType>>;
  constexpr auto kIdenticalType = EquivalenceClassTypeIdentical;
  constexpr auto kPlaneType = EquivalenceClassTypeSamePlane;
  constexpr auto kAxisType = EquivalenceClassTypeSameAxis;
  constexpr auto kCentreType = EquivalenceClassTypeSameCentre;
  constexpr auto kDirectionType = EquivalenceClassTypeSameDirection;
  EXPECT_TRUE(EquivalenceClass::IsCompatibleEntityClass(kIdenticalType, kBCurve));
  // A circle lies in one plane and so can share it, whereas a line lies in many and cannot.
  EXPECT_TRUE(EquivalenceClass::IsCompatibleEntityClass(kPlaneType, kCircle));
  EXPECT_FALSE(EquivalenceClass::IsCompatibleEntityClass(kPlaneType, kLine));
  EXPECT_FALSE(EquivalenceClass::IsCompatibleEntityClass(EquivalenceClassTypeSameShape, kPlane));
  EXPECT_TRUE(EquivalenceClass::IsCompatibleMemberClass(kDirectionType, kAxisType, kNone));
  // A direction class takes classes that carry a plane or an axis. An Identical class is refused
  // even when its members are planes, so a class in between is needed.
  EXPECT_FALSE(EquivalenceClass::IsCompatibleMemberClass(kDirectionType, kIdenticalType, kPlane));
  EXPECT_TRUE(EquivalenceClass::IsCompatibleMemberClass(kPlaneType, kIdenticalType, kCircle));
  EXPECT_FALSE(EquivalenceClass::IsCompatibleMemberClass(kPlaneType, kIdenticalType, kLine));
  EXPECT_FALSE(EquivalenceClass::IsCompatibleMemberClass(kIdenticalType, kIdenticalType, kPlane));

  // Entries at the same index describe one argument of the relation: the type of the class whose
  // head it is, or nothing for a plain reference, and its geometry. Several rows differ from a
  // neighbour in just one respect. Two Identical heads may not be made parallel, for example, but
  // a head and a plain reference may; two SamePlane heads may be coincident as plane and circle,
  // but not as plane and plane.
  const struct {
    RelationType type;
    Types heads;
    std::vector<EntityClass> geometries;
    bool allowed;
  } cases[] = {
      {RelationTypeAngle, {{}, {}}, {kPlane, kPlane}, true},
      {RelationTypeAngle, {kIdenticalType, {}}, {kPlane, kPlane}, false},
      {RelationTypeRadius, {kAxisType}, {kLine}, false},
      {RelationTypeRadius, {kIdenticalType}, {kCylinder}, true},
      {RelationTypeParallel, {kIdenticalType, kIdenticalType}, {kPlane, kPlane}, false},
      {RelationTypeParallel, {kIdenticalType, {}}, {kPlane, kPlane}, true},
      {RelationTypeCoincident, {kPlaneType, kPlaneType}, {kPlane, kPlane}, false},
      {RelationTypeCoincident, {kPlaneType, kPlaneType}, {kPlane, kCircle}, true},
      {RelationTypeCoincident, {kDirectionType, {}}, {kLine, kPlane}, false},
      {RelationTypeDistance, {kAxisType, kCentreType}, {kLine, kPoint}, true},
      {RelationTypeDistance, {kDirectionType, {}}, {kLine, kPlane}, false},
      {RelationTypeDirectedDistance,
       {kIdenticalType, {}, kIdenticalType},
       {kPlane, kPlane, kLine},
       false},
      {RelationTypeDirectedDistance, {kIdenticalType, {}, {}}, {kPlane, kPlane, kLine}, true},
      {RelationTypePerpendicular, {kDirectionType, kCentreType}, {kLine, kPoint}, false},
      {RelationTypeSymmetric, {kIdenticalType, {}, {}}, {kPlane, kPlane, kPlane}, true},
      {RelationTypeMidPoint, {kCentreType, {}, {}}, {kPoint, kPoint, kPoint}, true},
      {RelationTypeMidPoint, {kPlaneType, {}, {}}, {kPlane, kPoint, kPoint}, false},
      {RelationTypeOffset, {kPlaneType, {}}, {kPlane, kPlane}, true},
      {RelationTypeOffset, {kAxisType, {}}, {kLine, kPlane}, false},
      {RelationTypeFixed, {kDirectionType}, {kLine}, true},
  };
  for (const auto& [type, heads, geometries, allowed] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_EQ(EquivalenceClass::IsRelationTypeAllowed(type, heads, geometries), allowed);
  }
}

// ---- Merging and splitting

TEST_F(EquivalenceClassTest, MergingMergesTheParentsAndKeepsWhatAnOffsetMeans) {
  // Two planes at the same height that face opposite ways. Each leads its class, so the heads of
  // the two classes face opposite ways too.
  const Tag up = utils.PlaneCreate({0, 0, 20}, Dir::ZAxis(), nullptr, slotted);
  const Tag down = utils.PlaneCreate({0, 0, 20}, -Dir::ZAxis(), nullptr, slotted);
  EquivalenceClass* kept = Identical({up, leftTop});
  EquivalenceClass* absorbed = Identical({down, rightTop});
  EquivalenceClass* keptPlane = SamePlane({kept});
  EquivalenceClass* absorbedPlane = SamePlane({absorbed});
  EquivalenceClass* direction = SameDirection({absorbedPlane});
  // Built through the test entry with no damage, holding the value 20: the distance from the head
  // at z = 20 down to the underside at z = 0. It is announced by a separate call.
  Relation* offset =
      Relation::TestCreateInvalid(Relation::Damage::kNone, session, RelationTypeOffset, 20,
                                  absorbed->GetOrMakeHeadReference(), Ref(underside));
  offset->NotifyAdded();
  GYX_offset_type typeBefore{};
  GYX_offset_type typeAfter{};
  double before = 0;
  double after = 0;
  ASSERT_TRUE(offset->ComputeGYXAlignmentAndValue(typeBefore, before));

  // A class cannot absorb itself or a class of another type. Both refusals come before anything is
  // moved, as the full member lists after the real merge show.
  EXPECT_FALSE(kept->Merge(kept, &result));
  EXPECT_FALSE(kept->Merge(absorbedPlane, &result));
  EXPECT_EQ(result, ResultTypeFailure);
  ASSERT_TRUE(kept->Merge(absorbed, &result));
  EXPECT_EQ(result, ResultTypeOk);

  // The kept class's members stay in front, and the absorbed ones follow in their own order.
  EXPECT_THAT(kept->GetMembers(), ElementsAre(Ref(up), Ref(leftTop), Ref(down), Ref(rightTop)));
  EXPECT_THAT(keptPlane->GetMembers(), ElementsAre(kept));
  // Both classes had a SamePlane parent, so these merge as well. The direction class then holds
  // the surviving plane class in place of the absorbed one.
  EXPECT_THAT(direction->GetMembers(), ElementsAre(keptPlane));
  EXPECT_TRUE(absorbed->IsEmpty() && absorbedPlane->IsEmpty());
  EXPECT_EQ(offset->GetReference(0), kept->GetHeadReference());
  // The relation now points to a head that faces the other way. Its sense for that head is
  // reversed to make up for this, which is why the alignment type and the value below come out as
  // before.
  EXPECT_FALSE(offset->GetReferenceSense(kept->GetHeadReference()));
  ASSERT_TRUE(offset->ComputeGYXAlignmentAndValue(typeAfter, after));
  EXPECT_EQ(typeAfter, typeBefore);
  EXPECT_DOUBLE_EQ(after, before);

  TrackingData* tracked = session->TrackingGetZELMOData().back();
  EXPECT_EQ(tracked->GetType(), TrackingDataTypeMerged);
  // The merge is the latest tracking record, and it names the absorbed class first and the kept
  // one second.
  EXPECT_THAT(tracked->GetOldTags(), ElementsAre(absorbed->GetTag(), kept->GetTag()));
}

TEST_F(EquivalenceClassTest, MergingMovesRelationsWithTheirSubtypesAndPlacesInInstances) {
  Instance* instance = InstanceAt({});
  EquivalenceClass* kept = Identical({nearHole});
  EquivalenceClass* absorbed = Identical({farHole});
  EquivalenceClass* assembly = Over(EquivalenceClassTypeIdentical, {Placed(absorbed, instance)});
  // The head has to exist in the part before it can be referred to in an instance. This is a
  // separate reference from the head's own, so the merge must move it separately.
  Reference* placedHead = Ref(absorbed->GetOrMakeHeadReference()->GetEntityTag(), instance);
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, placedHead);
  fixed->SetRelationSubtype(placedHead, RelationSubtypeAxis, /*remeasure=*/false);

  ASSERT_TRUE(kept->Merge(absorbed));
  EXPECT_THAT(assembly->GetMembers(), ElementsAre(Placed(kept, instance)));
  // The relation must land on the new head in the same instance, not on the head in the part.
  EXPECT_EQ(fixed->GetReference(0), Ref(kept->GetHeadReference()->GetEntityTag(), instance));
  // The subtype is stored per reference, so it would be lost if the merge changed the reference
  // without carrying it across.
  EXPECT_EQ(fixed->GetRelationSubtype(fixed->GetReference(0)), RelationSubtypeAxis);
}

TEST_F(EquivalenceClassTest, AMergeFailsWhenTheParentsCannotMerge) {
  EquivalenceClass* kept = Identical({top});
  EquivalenceClass* absorbed = Identical({leftTop});
  // Without this parent there would be no second SamePlane class for the absorbed one's parent to
  // merge with, and the refusal under test would not arise.
  SamePlane({kept});
  // This relation cannot move to a head in another part.
  Relation::CreateBinary(session, RelationTypeParallel,
                         SamePlane({absorbed})->GetOrMakeHeadReference(), Ref(floor));
  EXPECT_FALSE(kept->Merge(absorbed, &result));
  EXPECT_EQ(result, ResultTypeFailure);
  // When the parents cannot merge, the members must not have moved either.
  EXPECT_EQ(kept->GetMemberCount(), 1);
}

TEST_F(EquivalenceClassTest, SplitAndSwapKeepTheHierarchy) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  EquivalenceClass* plane = SamePlane({tops});
  EXPECT_FALSE(tops->Split({Ref(floor)}, &result));
  EXPECT_EQ(result, ResultTypeFailure);

  EquivalenceClass* left = tops->Split({Ref(leftTop)});
  // The class that is split off joins the parent of the one it came from, so the shared plane
  // still holds for all the faces.
  EXPECT_THAT(plane->GetMembers(), ElementsAre(tops, left));
  EXPECT_EQ(Ref(leftTop)->GetEquivalenceClass(), left);

  tops->AddMember(Ref(floor));
  // The newcomer takes over the place of the one it replaces, so underside comes first, ahead of
  // floor.
  EXPECT_TRUE(tops->SwapReference(Ref(rightTop), Ref(underside)));
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(underside), Ref(floor)));
  // Here leftTop belongs to the class that was split off. The swap takes it from there, and that
  // class, now empty, drops out of the plane class.
  EXPECT_TRUE(tops->SwapReference(Ref(floor), Ref(leftTop)));
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(underside), Ref(leftTop)));
  EXPECT_THAT(plane->GetMembers(), ElementsAre(tops));
}

TEST_F(EquivalenceClassTest, MembersComeAndGoWithTheirLinks) {
  EquivalenceClass* tops = Identical({leftTop});
  EquivalenceClass* plane = SamePlane({tops});
  EquivalenceClass* direction = SameDirection({plane});
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(end), Ref(floor));
  // A relation is an object with parents like the others, but it cannot be a member of a class.
  EXPECT_FALSE(tops->AddMember(parallel));
  // AddMember does not look for duplicates, so the second call adds the same reference again.
  // Refusing repeats is left to the analyser.
  EXPECT_TRUE(tops->AddMember(Ref(rightTop)) && tops->AddMember(Ref(rightTop)));
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(leftTop), Ref(rightTop), Ref(rightTop)));

  // Filled beforehand to show that the search empties its output even when it finds nothing. The
  // face reaches the plane class only through its Identical class, and that does not count.
  std::vector<EquivalenceClass*> found = {plane};
  EXPECT_EQ(EquivalenceClass::FindExistingEquivalenceClasses({Ref(leftTop)},
                                                             EquivalenceClassTypeSamePlane, found),
            0);
  EXPECT_THAT(found, IsEmpty());

  // The last member gone, each class leaves the one above it in turn.
  for (Reference* member : {Ref(leftTop), Ref(rightTop), Ref(rightTop)}) {
    // Each call removes one occurrence, so a reference that was added twice has to be removed
    // twice.
    EXPECT_TRUE(tops->RemoveMember(member, &result));
  }
  EXPECT_FALSE(tops->RemoveMember(Ref(leftTop), &result));
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_TRUE(plane->IsEmpty() && direction->IsEmpty());
  EXPECT_EQ(tops->GetParentCount(), 0);
  EXPECT_EQ(plane->GetParentCount(), 0);
}

TEST_F(EquivalenceClassTest, MergingNothingChangesNothingAndSplittingEverythingLeavesTheParent) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  EquivalenceClass* plane = SamePlane({tops});
  EquivalenceClass* empty = Identical({floor});
  // Emptied through its own method, so the class still exists and can be offered for merging.
  empty->RemoveAllMembers();
  ASSERT_TRUE(tops->Merge(empty, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(leftTop), Ref(rightTop)));

  // A split that meets a stranger fails, but what went before it has gone.
  EXPECT_FALSE(tops->Split({Ref(leftTop), Ref(floor)}, &result));
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(rightTop)));

  EquivalenceClass* moved = tops->Split({Ref(rightTop)}, &result);
  ASSERT_TRUE(moved);
  EXPECT_EQ(result, ResultTypeOk);
  // Taking the last member empties the class, which then leaves its parent. The new class does not
  // take its place there, unlike in a split that leaves a member behind.
  EXPECT_TRUE(tops->IsEmpty() && plane->IsEmpty());
  EXPECT_EQ(moved->GetParentCount(), 0);
  EXPECT_EQ(Ref(rightTop)->GetEquivalenceClass(), moved);
}

TEST_F(EquivalenceClassTest, AClassHasOneReferenceInEachInstance) {
  Instance* instance = InstanceAt({0, 0, 7});
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  // Tells the caller whether the reference was made or found, since the pointer returned looks the
  // same in both cases.
  bool existed = false;
  EquivalenceClassReference* placed =
      EquivalenceClassReference::Create(session, tops, instance, &existed);
  ASSERT_TRUE(placed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(EquivalenceClassReference::Create(session, tops, instance, &existed), placed);
  EXPECT_TRUE(existed);
  // The second Create must not register the reference with the instance again.
  EXPECT_EQ(instance->GetEquivalenceClassReferenceCount(), 1);
  // Objects of different kinds must not compare as equal, even when only the type is looked at.
  EXPECT_NE(placed->Compare(Ref(leftTop), TaggedEntity::CompareMode::kTypeOnly), 0);

  std::vector<RefDefPair> pairs;
  tops->MakeHeadReference();
  placed->GetRefDefPairs(/*includeHeadReferences=*/true, pairs);
  // Each member appears in the instance of the class reference, and the head follows last.
  EXPECT_EQ(pairs, (std::vector<RefDefPair>{{leftTop, instance},
                                            {rightTop, instance},
                                            {tops->GetHeadReference()->GetEntityTag(), instance}}));
}

TEST_F(EquivalenceClassTest, RedundantGroupsHoldNoTrueMemberAndSkipWhatIsDead) {
  const Tag spare = utils.PlaneCreate({0, 0, 20}, Dir::ZAxis(), nullptr, slotted);
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  // The group belongs to its first argument. True members in the list, here leftTop and rightTop,
  // are left out, so only spare and floor remain as redundant.
  tops->AddRedundantGroup(Ref(leftTop), {{leftTop}, {rightTop}, {spare}, {floor}});
  tops->AddRedundantGroup(Ref(rightTop), {{leftTop}, {underside}});
  // A redundant pair leads back to the true member it was grouped under, and a pair in no group
  // gives null.
  EXPECT_EQ(tops->GetTrueMember({floor}), Ref(leftTop));
  EXPECT_FALSE(tops->GetTrueMember({end}));

  // The group still records the deleted plane, so the first list below names it. The second list
  // skips entities that no longer exist.
  utils.EntityDelete(spare);
  std::vector<RefDefPair> redundant;
  std::vector<RefDefPair> live;
  tops->GetRedundantMembers(redundant);
  tops->GetMembersIncludingRedundantForIdenticalECOnly(live);
  EXPECT_EQ(redundant, (std::vector<RefDefPair>{{spare}, {floor}, {underside}}));
  // Each true member is followed directly by what is left of its own group.
  EXPECT_EQ(live, (std::vector<RefDefPair>{{leftTop}, {floor}, {rightTop}, {underside}}));

  // A group goes with its true member, so floor no longer leads to anyone.
  tops->RemoveMember(Ref(leftTop));
  EXPECT_FALSE(tops->GetTrueMember({floor}));
}

// ---- Who may join, and what may relate

TEST_F(EquivalenceClassTest, TheAnalyserSaysWhyAReferenceMayNotJoin) {
  EquivalenceClass* floors = Identical({floor});
  Analyser analyser(Identical({leftTop}));
  // The order counts, because rightTop is accepted first and only then is already a member. The
  // face top is on another body, the placed end does not match an analyser working inside a part,
  // and nearHole is not a plane like the others. The face floor is taken by another Identical
  // class.
  const std::pair<Object*, ResultType> cases[] = {
      {Ref(rightTop), ResultTypeOk},
      {Ref(rightTop), ResultTypeAlreadyMember},
      {Ref(top), ResultTypeMemberInstanceConflict},
      {Ref(end, InstanceAt({})), ResultTypeMemberInstanceConflict},
      {Ref(nearHole), ResultTypeMemberDoesNotSuitClass},
      {Ref(floor), ResultTypeAlreadyInClassOfType},
      {floors, ResultTypeMemberDoesNotSuitClass},
      {InstanceAt({}), ResultTypeBadInput},
      {nullptr, ResultTypeBadInput},
  };
  for (const auto& [member, verdict] : cases) EXPECT_EQ(Verdict(analyser, member), verdict);

  // With the option on, membership in another Identical class is no obstacle, so floor is now
  // accepted. The head of a class is still refused.
  analyser.SetIgnoreSameTypeParent(true);
  EXPECT_EQ(Verdict(analyser, floors->GetOrMakeHeadReference()), ResultTypeBadParentClass);
  EXPECT_EQ(Verdict(analyser, Ref(floor)), ResultTypeOk);
}

TEST_F(EquivalenceClassTest, TheAnalyserSaysWhyAClassMayNotJoin) {
  EquivalenceClass* tops = Identical({leftTop});
  EquivalenceClass* plane = SamePlane({tops});
  EquivalenceClass* axis = Over(EquivalenceClassTypeSameAxis, {Identical({nearHole})});
  // The analyser can start from a type alone, with no class yet; the accepted members then decide
  // what else fits.
  Analyser direction(EquivalenceClassTypeSameDirection);
  EXPECT_EQ(Verdict(direction, tops), ResultTypeMemberDoesNotSuitClass);
  EXPECT_EQ(Verdict(direction, plane), ResultTypeOk);
  EXPECT_EQ(Verdict(direction, axis), ResultTypeOk);
  // The type fits, but this plane class is built on another body than the two accepted before it.
  EXPECT_EQ(Verdict(direction, SamePlane({Identical({top})})), ResultTypeMemberInstanceConflict);

  Analyser samePlane(EquivalenceClassTypeSamePlane);
  // Tops already has a SamePlane parent, and a class may have only one of a type.
  EXPECT_EQ(Verdict(samePlane, tops), ResultTypeAlreadyInClassOfType);
  EXPECT_EQ(Verdict(samePlane, axis->GetMember(0)), ResultTypeMemberDoesNotSuitClass);

  Instance* instance = InstanceAt({});
  Analyser assembly(EquivalenceClassTypeIdentical);
  // A class reference brings its own instance, so naming an instance beside it is bad input, even
  // when it is the same one.
  EXPECT_EQ(Verdict(assembly, Placed(tops, instance), instance), ResultTypeBadInput);
  EXPECT_EQ(Verdict(assembly, tops, Instance::Create(session, block)),
            ResultTypeMemberInstanceConflict);
  // Accepting this uses up the instance, so the next class offered for the same one conflicts
  // although its faces are planes too.
  EXPECT_EQ(Verdict(assembly, tops, instance), ResultTypeOk);
  EXPECT_EQ(Verdict(assembly, Identical({floor}), instance), ResultTypeMemberInstanceConflict);
  // A new instance rules out the conflict, leaving the geometry as the reason: a hole cannot be
  // identical to a plane.
  EXPECT_EQ(Verdict(assembly, axis->GetMember(0), InstanceAt({})),
            ResultTypeMemberDoesNotSuitClass);
  // The class is emptied last because the verdicts above need its member.
  tops->RemoveAllMembers();
  EXPECT_EQ(Verdict(assembly, tops, InstanceAt({})), ResultTypeEmptyClass);
}

TEST_F(EquivalenceClassTest, MembershipReachesUpThroughClassesToRelations) {
  Instance* instance = InstanceAt({});
  EquivalenceClass* tops = Identical({leftTop});
  EquivalenceClass* plane = SamePlane({tops});
  // The relation rests on the head of the plane class, not on the face, so it can only be found by
  // climbing from face to class to head.
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel,
                                              plane->GetOrMakeHeadReference(), Ref(floor));
  std::vector<Object*> parents;
  TaggedSet<Object> topLevel;
  Analyser::GetAllParents(Ref(leftTop), parents);
  Analyser::CollectTopLevelClasses(Ref(leftTop), topLevel);
  EXPECT_THAT(parents, ElementsAre(tops, plane, parallel));
  // Only classes count here, so the relation above the plane class is left out and the plane class
  // is the top.
  EXPECT_THAT(topLevel, ElementsAre(plane));
  EXPECT_TRUE(Analyser::IsExistingMembership(parallel, Ref(leftTop), /*directOnly=*/false));
  // The face is in the plane class only by way of its Identical class, which the direct check does
  // not follow.
  EXPECT_FALSE(Analyser::IsExistingMembership(plane, Ref(leftTop), /*directOnly=*/true));
  // A class's head stands for the members and is not itself one of them.
  EXPECT_FALSE(Analyser::IsExistingMembership(plane, plane->GetHeadReference(), false));

  std::vector<EquivalenceClass*> found;
  // The same class given twice leads to the same parent, which must be reported once.
  EquivalenceClass::FindExistingEquivalenceClasses({tops, tops}, plane->GetType(), found);
  EXPECT_THAT(found, ElementsAre(plane));
  EquivalenceClass* parent = nullptr;
  EXPECT_EQ(Analyser::GetParentClass(Ref(leftTop), &parent), ResultTypeOk);
  EXPECT_EQ(parent, tops);
  // A reference in no class counts as bad input, not as success with a null parent.
  EXPECT_EQ(Analyser::GetParentClass(Ref(end)), ResultTypeBadInput);

  // What the API names by an object's tag and an instance's.
  EquivalenceClassReference* placed = Placed(tops, instance);
  const Tag none = kNullTag;
  // A class together with an instance means the class reference between them, and it is looked up,
  // not made: the plane class has none there and gives null. A plain reference cannot be combined
  // with an instance, a class tag cannot stand for an instance, and a relation is never a member.
  const std::tuple<TaggedEntity*, Tag, Object*> named[] = {
      {Ref(leftTop), none, Ref(leftTop)},
      {tops, none, tops},
      {placed, none, placed},
      {tops, instance->GetTag(), placed},
      {plane, instance->GetTag(), nullptr},
      {Ref(leftTop), instance->GetTag(), nullptr},
      {tops, plane->GetTag(), nullptr},
      {parallel, none, nullptr},
  };
  for (const auto& [object, placement, member] : named) {
    EXPECT_EQ(Analyser::FindMemberObject(session, object->GetTag(), placement), member)
        << object->GetId() << " in " << placement;
  }
}

// ---- Snapshots

TEST_F(EquivalenceClassTest, ASnapshotFillsInTheMembersThatComeLater) {
  Instance* instance = InstanceAt({});
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  EquivalenceClass* floors = Identical({floor});
  EquivalenceClass* plane = SamePlane({tops, floors});
  EquivalenceClassReference* placed = Placed(tops, instance);
  EquivalenceClass* assembly = Over(EquivalenceClassTypeIdentical, {placed});
  SnapshotXMLIO written("Objects", false, false);
  // The holders are written before what they hold, so reading has to cope with ids that are not
  // known yet.
  for (SerializableObject* object :
       std::vector<SerializableObject*>{floors, plane, assembly, tops, placed}) {
    ASSERT_TRUE(object->DoIO(written));
  }
  std::string text;
  written.GetXMLString(text);
  // All four go before reading, and the class reference goes with the class it places, so nothing
  // can be found in the session by chance.
  for (EquivalenceClass* one : {floors, plane, assembly, tops}) one->Destroy();

  ObjectReader io(text);
  // The order matches the writing order, since each call reads the next element.
  for (EquivalenceClass** one : {&floors, &plane, &assembly, &tops}) {
    ASSERT_TRUE(*one = EquivalenceClass::CreateFromXML(session, io));
  }
  // The assembly class still waits for the class reference, which is the last element.
  EXPECT_TRUE(io.HasPendingIdLinks());
  ASSERT_TRUE(placed = EquivalenceClassReference::CreateFromXML(session, io));
  EXPECT_FALSE(io.HasPendingIdLinks());
  // Floors was known at once and tops only later, yet tops must fill its written place ahead of
  // floors.
  EXPECT_THAT(plane->GetMembers(), ElementsAre(tops, floors));
  EXPECT_THAT(tops->GetMembers(), ElementsAre(Ref(leftTop), Ref(rightTop)));
  EXPECT_THAT(tops->GetParents(), ElementsAre(plane, assembly));
  EXPECT_EQ(Placed(tops, instance), placed);
  EXPECT_THAT(FaultsOf(assembly), IsEmpty());
}

// Older snapshots kept a class's groups as arrays, each led by its true member's own pair.
TEST_F(EquivalenceClassTest, GroupsOfAnOlderSnapshotAreReadAsTheMapGivesThem) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  SnapshotXMLIO arrays("Objects", false, false);
  // The pairs name faces of this body, so the body is entered in the snapshot before they are
  // written.
  arrays.AddTagEntry(slotted.GetTag(), 1, 0, false);
  // The first group also lists rightTop, a true member, which reading must leave out. The third is
  // led by end, which is not a member, so the whole group must be dropped.
  std::vector<std::vector<RefDefPair>> groups = {
      {{leftTop}, {floor}, {rightTop}}, {{rightTop}, {underside}}, {{end}, {nearHole}}};
  ASSERT_TRUE(DoIORefDefPairArrays(session, arrays, "RefDefPairArrayArray", "RefDefPairArray",
                                   "RefDefPair", groups));
  std::string old;
  arrays.GetXMLString(old);
  // Cuts out the array element alone, without the surrounding document, so that it can be put
  // inside a class element.
  old = old.substr(old.find("<RefDefPairArrayArray"));
  old = old.substr(
      0, old.find("</RefDefPairArrayArray>") + std::string("</RefDefPairArrayArray>").size());

  std::string text = WriteAndDestroy({tops}, slotted.GetTag());
  // Placed just before the closing tag, the arrays are read as part of the class itself.
  text.insert(text.rfind("</EquivalenceClass>"), old);
  ObjectReader io(text, slotted.GetTag());
  tops = EquivalenceClass::CreateFromXML(session, io);
  ASSERT_TRUE(tops);
  EXPECT_THAT(tops->TestGetRedundantGroups(),
              ElementsAre(testing::Pair(Ref(leftTop), ElementsAre(RefDefPair{floor})),
                          testing::Pair(Ref(rightTop), ElementsAre(RefDefPair{underside}))));

  tops->RemoveAllMembers();
  tops->AddMember(Ref(leftTop));
  tops->AddMember(Ref(rightTop));
  // Added in the reverse order this time, yet the groups must come out as before: the listing does
  // not depend on when a group was added.
  tops->AddRedundantGroup(Ref(rightTop), {{underside}});
  tops->AddRedundantGroup(Ref(leftTop), {{floor}, {rightTop}});
  EXPECT_THAT(tops->TestGetRedundantGroups(),
              ElementsAre(testing::Pair(Ref(leftTop), ElementsAre(RefDefPair{floor})),
                          testing::Pair(Ref(rightTop), ElementsAre(RefDefPair{underside}))));
}

TEST_F(EquivalenceClassTest, AClassThatCannotBeReadLeavesNoLinks) {
  const std::string face = "<Member reference='id" + std::to_string(Ref(leftTop)->GetId()) + "'/>";
  const auto element = [](int id, const std::string& type, const std::string& members) {
    return "<EquivalenceClass id='id" + std::to_string(id) + "' type='" + type + "'><MemberArray>" +
           members + "</MemberArray></EquivalenceClass>";
  };
  // The first puts a flat face in an axis class, the second has a member that names nothing, and
  // the third lists the class as its own member. In the last two the face comes before or between
  // the faulty entries, so a link to it may already exist when reading fails.
  const std::string unfit[] = {
      element(90, "SameAxis", face),
      element(90, "Identical", face + "<Member/>"),
      element(90, "Identical",
              "<Member equivalenceClass='id91'/>" + face + "<Member equivalenceClass='id90'/>"),
  };
  for (const std::string& text : unfit) {
    ObjectReader io("<Objects>" + text + "</Objects>");
    EXPECT_FALSE(EquivalenceClass::CreateFromXML(session, io)) << text;
    // A count of zero shows that any link made to the face along the way was taken back.
    EXPECT_EQ(Ref(leftTop)->GetObjectCount(), 0);
  }

  // Class 90 can be read because 91 is still unknown at that point. Reading 91 would close the
  // circle, so that is where it has to be refused.
  ObjectReader ring("<Objects>" + element(90, "SamePlane", "<Member equivalenceClass='id91'/>") +
                    element(91, "SamePlane", "<Member equivalenceClass='id90'/>") + "</Objects>");
  EXPECT_TRUE(EquivalenceClass::CreateFromXML(session, ring));
  EXPECT_FALSE(EquivalenceClass::CreateFromXML(session, ring));
}

TEST_F(EquivalenceClassTest, AClassReferenceReadsOnlyWhatItCanFind) {
  EquivalenceClass* tops = Identical({leftTop});
  const auto element = [&](const std::string& instance) {
    return "<Objects><EquivalenceClassReference id='id95'" + instance + " equivalenceClass='id" +
           std::to_string(tops->GetId()) + "'/></Objects>";
  };
  ObjectReader unknown(element(" instance='id9999'"));
  EXPECT_FALSE(EquivalenceClassReference::CreateFromXML(session, unknown));
  // The error is recorded against the id of the element being read, 95, and not that of the
  // missing instance.
  EXPECT_THAT(unknown.GetErrors(),
              ElementsAre(testing::Pair(95, SnapshotXMLErrorCode::kInstanceNotFound)));

  // Leaving the instance out is allowed and differs from naming one that cannot be found: the
  // reference is made with a null instance.
  ObjectReader unplaced(element(""));
  const EquivalenceClassReference* read =
      EquivalenceClassReference::CreateFromXML(session, unplaced);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->GetInstance());
  EXPECT_EQ(read->GetEquivalenceClass(), tops);
}

TEST_F(EquivalenceClassTest, ADetachedCopyIsReadAndChangedWithoutTouchingTheModel) {
  EquivalenceClass* tops = Identical({leftTop});
  EquivalenceClass* plane = SamePlane({tops});
  // The head is made before writing so that the copy has one to refer to.
  tops->MakeHeadReference();
  SnapshotXMLIO written("Objects", /*journal=*/true, false);
  ASSERT_TRUE(tops->DoIONonPersistent(session, written));
  std::string text;
  written.GetXMLString(text);

  ObjectReader io(text);
  EquivalenceClass* copy = EquivalenceClass::CreateNonPersistentFromXML(session, io);
  ASSERT_TRUE(copy);
  // The copy shares the head and the references of the original; it does not duplicate them.
  EXPECT_EQ(copy->GetHeadReference(), tops->GetHeadReference());
  // The copy knows who uses the original, although the plane class lists only the original as its
  // member.
  EXPECT_THAT(copy->GetUsingObjects(), ElementsAre(plane));
  EXPECT_TRUE(copy->RemoveMember(Ref(leftTop)));
  // The one user left is the original class: the copy was never counted as a user of the face, and
  // its removal changed nothing there.
  EXPECT_EQ(Ref(leftTop)->GetObjectCount(), 1);
  // Empty, it still belongs to no interaction.
  EXPECT_THAT(FaultsOf(copy), ElementsAre(InvalidityTypeBadObject, InvalidityTypeBadLink));
  EXPECT_THAT(plane->GetMembers(), ElementsAre(tops));
  // The copy is let go with Release, whereas the classes of the session are taken down with
  // Destroy.
  copy->Release();
}

}  // namespace
}  // namespace ZELMOUNIT017
