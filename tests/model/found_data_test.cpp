/*
 * Checks how records of found classes, relations, offsets, features and virtual vertices carry an
 * apply or relax state, and how that state decides whether the recorded object still holds. A test
 * typically builds classes or relations in the session, records them through the manager or with
 * FoundData::Create, changes the state of the whole record or of one member, then asks the object,
 * the member or the manager what is relaxed. Member states live in separate member records hung on
 * the reference or class concerned, so one member record can serve several classes and relations.
 * Later tests cover repeated configures, the application's own constraints and the round trip
 * through snapshot text.
 */
#include "model/equivalence/found_data.h"

#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "finding/relationship_finder.h"
#include "model/classes_test.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

constexpr auto kApply = FoundDataStateApply;
constexpr auto kRelax = FoundDataStateRelax;

class FoundDataTest : public ClassesTest {
 protected:
  // Calling this again for the same object gives back a record that still has the states set
  // earlier, so the tests can write Record(x) repeatedly and build up member states step by step.
  FoundData* Record(EquivalenceClass* found) { return manager.RecordFoundEquivalenceClass(found); }
  FoundData* Record(Relation* found) { return manager.RecordFoundRelation(found); }
  // The relation refers to the head references of two classes, not to faces directly. That is why
  // member states on it can be set for leftTop and rightTop, the members of tops, as well as for
  // end.
  Relation* SquareToEnd() {
    return Relation::CreateBinary(session, RelationTypePerpendicular,
                                  tops->GetOrMakeHeadReference(),
                                  Identical({end})->GetOrMakeHeadReference());
  }
  // The manager refuses to record a class described with headOnly set, and does not report such a
  // description as relaxed even when the class itself is.
  static ConfigureFoundData Found(EquivalenceClass* found, int level, bool headOnly = false) {
    return {ConfigureFoundDataTypeEquivalenceClass, found, headOnly, false, level};
  }
  static ConfigureFoundData Found(Tag first, Tag second, double thickness) {
    return {ConfigureFoundDataTypeShell,
            OffsetData({first}, {second}, thickness, GYX_offset_opposed_c), false, 0, true};
  }

  // These initialisers run while the fixture is being constructed, after its base class, so
  // session and the entity tags must be ready by then. Creating them in SetUp would be too late.
  FoundDataManager& manager = session->GetFoundDataManager();
  EquivalenceClass* tops = Identical({leftTop, rightTop});
};

// The state of a class record follows from its members. With leftTop relaxed and rightTop applied
// the record still reads as apply, and it turns to relax once both are relaxed.
TEST_F(FoundDataTest, AClassIsRelaxedOnlyWhenAllItsMembersAre) {
  FoundData* record = Record(tops);
  // The mark has to come before the first member state, so that the roll at the end takes back the
  // creation of the member records as well as their values.
  const Tag mark = session->CreateMark();
  ASSERT_TRUE(record->SetMemberState(Ref(leftTop), kRelax));
  EXPECT_EQ(record->GetState(), kApply);
  EXPECT_TRUE(FoundDataMember::IsMembershipRelaxed(Ref(leftTop), tops));
  EXPECT_FALSE(FoundDataMember::IsMembershipRelaxed(Ref(rightTop), tops));

  // What the solver is given no longer holds the relaxed face.
  std::vector<RefDefPair> held;
  RefDefPair representative;
  // Asking by way of the relaxed face finds no class at all, while asking by way of rightTop finds
  // a class that lists rightTop alone.
  EXPECT_FALSE(EquivalenceClass::RefDefPairGetUsingIdenticalClass(session, {leftTop}));
  EquivalenceClass::RefDefPairGetUsingIdenticalClass(session, {rightTop}, nullptr, &held);
  EXPECT_THAT(held, ElementsAre(RefDefPair{rightTop}));
  EXPECT_TRUE(tops->GetRepresentativeMember(representative));
  EXPECT_EQ(representative.entity, rightTop);

  record->SetMemberState(Ref(rightTop), kRelax);
  EXPECT_TRUE(tops->IsRelaxed());
  // Setting the state of the whole record overrides what was set on its members: leftTop, relaxed
  // one by one above, reads as apply again.
  record->SetState(kApply);
  EXPECT_EQ(record->GetMemberState(Ref(leftTop)), kApply);
  record->SetState(kRelax);
  EXPECT_TRUE(tops->IsRelaxed());
  // One member record for each of the two faces, however often their state was switched.
  EXPECT_EQ(session->GetFoundDataMembers().size(), 2);

  session->RollToMark(mark);
  EXPECT_FALSE(tops->IsRelaxed());
  EXPECT_FALSE(Ref(leftTop)->GetFoundDataMember());
}

// The rim reaches direction by two paths, both starting rim, circle: one goes on through plane and
// the other through axis. Each relaxation below cuts one link, and the rim counts as relaxed in
// direction only after both paths are cut.
TEST_F(FoundDataTest, ARelaxationHoldsUpwardsOnlyWhenEveryPathIsBroken) {
  Reference* rim = Ref(MakeRim());
  EquivalenceClass* circle = Identical({rim->GetEntityTag()});
  EquivalenceClass* plane = SamePlane({circle, tops});
  EquivalenceClass* axis = Over(EquivalenceClassTypeSameAxis, {circle, Identical({nearHole})});
  EquivalenceClass* direction = SameDirection({plane, axis});

  Record(plane)->SetMemberState(rim, kRelax);
  EXPECT_TRUE(manager.IsMembershipRelaxed(rim, circle));  // By way of the class above.
  // The rim is the sole member of circle, so once plane gives up the rim nothing of circle is left
  // in plane, and the membership of circle itself reads as relaxed.
  EXPECT_TRUE(manager.IsMembershipRelaxed(circle, plane));
  EXPECT_FALSE(manager.IsMembershipRelaxed(rim, direction));

  Record(direction)->SetMemberState(plane, kRelax);
  EXPECT_FALSE(manager.IsMembershipRelaxed(rim, direction));  // The axis still holds it.
  Record(axis)->SetMemberState(rim, kRelax);
  // The rim is now relaxed in plane and in axis, but the link from axis to direction is still
  // applied, and that is enough for the rim not to count as relaxed overall.
  EXPECT_FALSE(manager.IsEquivalenceClassMemberRelaxed(rim));
  Record(direction)->SetMemberState(axis, kRelax);
  EXPECT_TRUE(manager.IsMembershipRelaxed(rim, direction));
  // No state was ever set for the rim on direction itself. The answer above comes from walking the
  // classes in between, so without the path search it is false.
  EXPECT_FALSE(manager.IsMembershipRelaxed(rim, direction, /*searchPaths=*/false));
  EXPECT_TRUE(manager.IsEquivalenceClassMemberRelaxed(rim));
  // Plane has been given up by direction, but leftTop is still held by tops and by plane, so it is
  // not free.
  EXPECT_FALSE(manager.IsEquivalenceClassMemberRelaxed(Ref(leftTop)));
}

// A perpendicular relation needs both of its sides, so it is relaxed as soon as every member of
// one class is: leftTop alone is not enough, leftTop with rightTop is, and end stays applied. A
// rigid relation between single references is relaxed only when each of its references is.
TEST_F(FoundDataTest, ARelationIsRelaxedThroughOneClassOrAllItsReferences) {
  Relation* square = SquareToEnd();
  Record(square)->SetMemberState(Ref(leftTop), kRelax);
  EXPECT_FALSE(square->IsRelaxed());
  Record(square)->SetMemberState(Ref(rightTop), kRelax);
  EXPECT_TRUE(square->IsRelaxed());
  EXPECT_FALSE(manager.IsMembershipRelaxed(Ref(end), square));

  Relation* rigid = Relation::Create(session, RelationTypeRigid, Refs({leftTop, end}));
  Record(rigid)->SetMemberState(Ref(end), kRelax);
  EXPECT_FALSE(rigid->IsRelaxed());
  Record(rigid)->SetMemberState(Ref(leftTop), kRelax);
  EXPECT_TRUE(rigid->IsRelaxed());

  // The record is fetched first because the relation cannot be asked for it after Destroy. The
  // record outlives the relation with a null object, and the member record of leftTop drops square
  // but keeps its entry for rigid.
  FoundData* record = square->GetFoundData();
  square->Destroy();
  EXPECT_FALSE(record->GetZELMOObject());
  EXPECT_THAT(Ref(leftTop)->GetFoundDataMember()->GetRelaxedRelations(), ElementsAre(rigid));
}

// Two things must come together before the cache is marked for clearing: the update manager has
// reached the configured state, and the changed relation is of a kind that matters, here rigid.
// Relaxing rigid too early or relaxing the perpendicular relation afterwards leaves the flag
// unset.
TEST_F(FoundDataTest, ChangingAFixedOrRigidRelationAfterAConfigureRenewsTheFinderCache) {
  Relation* rigid = Relation::Create(session, RelationTypeRigid, Refs({leftTop, end}));
  Relation* square = SquareToEnd();
  session->CreateUpdateManager();
  UpdateManager& update = *session->GetUpdateManager();
  ASSERT_EQ(update.InitialiseForFinding(), ResultTypeOk);

  Record(rigid)->SetState(kRelax);
  EXPECT_FALSE(update.GetClearGeometricFinderCacheBeforeConfigure());
  update.SetState(UpdateManagerStateConfigured);
  Record(square)->SetState(kRelax);
  EXPECT_FALSE(update.GetClearGeometricFinderCacheBeforeConfigure());
  // The record was relaxed above, so going back to apply is a real change of state.
  Record(rigid)->SetState(kApply);
  EXPECT_TRUE(update.GetClearGeometricFinderCacheBeforeConfigure());
  update.SetState(UpdateManagerStateCleared);
}

// IsValidMember separates two refusals. An object that has nothing to do with the record gives
// ResultTypeNotMember, while one that does belong to a relation which takes no state for it gives
// ResultTypeMemberStateNotAllowed.
TEST_F(FoundDataTest, OnlyMembersCanHaveAState) {
  Reference* head = tops->GetOrMakeHeadReference();
  FoundData* fixed = Record(Relation::CreateUnary(session, RelationTypeFixed, head));
  FoundData* parallel =
      Record(Relation::CreateBinary(session, RelationTypeParallel, head, Ref(floor)));
  // Floor is outside tops, and the head reference of tops stands for the class without being one
  // of its members, so both are refused as not members. For the fixed relation both the head and
  // leftTop beneath it are recognised, yet neither may have a state of its own.
  const std::tuple<FoundData*, Object*, ResultType> cases[] = {
      {Record(tops), Ref(leftTop), ResultTypeOk},
      {Record(tops), Ref(floor), ResultTypeNotMember},
      {Record(tops), head, ResultTypeNotMember},
      {fixed, head, ResultTypeMemberStateNotAllowed},
      {fixed, Ref(leftTop), ResultTypeMemberStateNotAllowed},
      {fixed, Ref(floor), ResultTypeNotMember},
      {parallel, tops, ResultTypeMemberStateNotAllowed},
  };
  for (const auto& [record, member, verdict] : cases) {
    EXPECT_EQ(record->IsValidMember(member, &result), verdict == ResultTypeOk);
    EXPECT_EQ(result, verdict);
  }
  // A refused call must leave nothing behind, which is why the session is checked for member
  // records afterwards.
  EXPECT_FALSE(Record(tops)->SetMemberState(Ref(floor), kRelax, &result));
  EXPECT_EQ(result, ResultTypeNotMember);
  EXPECT_THAT(session->GetFoundDataMembers(), IsEmpty());
}

// An object links back to one record. When a second record is created for tops, or a second member
// record for leftTop, the first lets go of its object, since the object would no longer tell it of
// its own destruction and the pointer could dangle.
TEST_F(FoundDataTest, NoRecordKeepsAnObjectThatItWouldNotHearOf) {
  FoundData* first = Record(tops);
  FoundDataMember* firstMember = FoundDataMember::Create(session, first, Ref(leftTop), kRelax);
  FoundData* second =
      FoundData::Create(session, FoundDataTypeEquivalenceClass, kApply, tops, 0, true);
  FoundDataMember* secondMember = FoundDataMember::Create(session, second, Ref(leftTop), kRelax);
  EXPECT_FALSE(first->GetZELMOObject() || firstMember->GetMemberObject());
  // Destroying the superseded records must not clear the links that now belong to their
  // successors.
  first->Destroy();
  firstMember->Destroy();
  EXPECT_EQ(tops->GetFoundData(), second);
  EXPECT_EQ(Ref(leftTop)->GetFoundDataMember(), secondMember);

  CoplaxisPlane* plane = CoplaxisPlane::Create(session, {Ref(end)}, {10, 0, 0}, Dir::XAxis());
  FoundData* record =
      FoundData::Create(session, FoundDataTypeCoplaxisPlane, kApply, plane, 0, true);
  plane->Destroy();
  EXPECT_FALSE(record->GetZELMOObject());
}

// Rolling back restores the state to apply but leaves the found flag at false, the value set after
// the mark. The flag therefore lies outside what undo covers.
TEST_F(FoundDataTest, UndoTakesBackTheStateButNotWhetherTheRecordWasFound) {
  FoundData* record = Record(SquareToEnd());
  ASSERT_TRUE(record->GetFoundInLastConfigure());
  const Tag mark = session->CreateMark();
  record->SetState(kRelax);
  record->SetFoundInLastConfigure(false);
  session->RollToMark(mark);
  EXPECT_EQ(record->GetStoredState(), kApply);
  EXPECT_FALSE(record->GetFoundInLastConfigure());

  const OffsetData wall({underside}, {leftTop}, 20, GYX_offset_opposed_c);
  FoundData* shell = FoundData::Create(session, FoundDataTypeShell, kApply, wall, 0, true);
  FoundData* offset = FoundData::Create(session, FoundDataTypeOffset, kApply, wall, 0, true);
  // Comparing by type only gives zero although one record is a shell and the other an offset: the
  // mode does not look at the FoundDataType value.
  EXPECT_EQ(shell->Compare(offset, TaggedEntity::CompareMode::kTypeOnly), 0);
}

// A record without member states can still change its answer. The fixed relation reads as relaxed
// once its last reference is removed, although nobody set a state on the record.
TEST_F(FoundDataTest, SomeRecordsHaveNoMembersToRelax) {
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(end));
  FoundData* record = Record(fixed);
  EXPECT_EQ(record->GetState(), kApply);
  fixed->RemoveReference(Ref(end));
  EXPECT_EQ(record->GetState(), kRelax);  // Nothing is left that it fixes.

  CoplaxisPlane* plane = CoplaxisPlane::Create(session, {Ref(end)}, {10, 0, 0}, Dir::XAxis());
  FoundData* coplaxis =
      FoundData::Create(session, FoundDataTypeCoplaxisPlane, kApply, plane, 0, true);
  // A coplaxis plane takes no member states at all, so the call fails with ResultTypeFailure even
  // for end, the reference the plane was created from.
  EXPECT_FALSE(coplaxis->SetMemberState(Ref(end), kRelax, &result));
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_THAT(session->GetFoundDataMembers(), IsEmpty());
}

// The point of the vertex has two users, the class of coincident points and the fixed relation.
// The vertex holds while either still applies: relaxing the class leaves it held, relaxing the
// relation as well frees it, and applying the point in the class again brings it back.
TEST_F(FoundDataTest, AVirtualVertexIsRelaxedWithTheLastThingThatUsesIt) {
  const Tag point = utils.PointCreate({60, 0, 20}, slotted);
  VirtualVertex* vertex =
      VirtualVertex::CreateFromVirtualPoint(session, Refs({end, rightTop}), point);
  // This record stays at apply throughout, so the changes seen in vertex->IsRelaxed() come from
  // the users of the point.
  FoundData::Create(session, FoundDataTypeVirtualVertex, kApply, vertex, 0, true);
  FoundData* points = Record(Identical({point, utils.PointCreate({60, 0, 20}, slotted)}));
  FoundData* fixed = Record(Relation::CreateUnary(session, RelationTypeFixed, Ref(point)));

  points->SetState(kRelax);
  EXPECT_FALSE(vertex->IsRelaxed());
  fixed->SetState(kRelax);
  EXPECT_TRUE(vertex->IsRelaxed());
  points->SetMemberState(Ref(point), kApply);
  EXPECT_FALSE(vertex->IsRelaxed());
}

// ---- The manager and configure

TEST_F(FoundDataTest, ASecondConfigureFindsTheRecordsOfTheFirst) {
  // A class with a single member is not worth a record and is refused, as is a description of the
  // head only.
  EXPECT_FALSE(manager.RecordConfigureFoundData(Found(Identical({floor}), 0), false));
  EXPECT_FALSE(manager.RecordConfigureFoundData(Found(tops, 0, /*headOnly=*/true), false));
  // Within one configure the lowest level wins: levels 3, 1 and 2 leave the record at 1.
  for (const int level : {3, 1, 2}) manager.RecordConfigureFoundData(Found(tops, level), false);
  FoundData* record = tops->GetFoundData();
  EXPECT_EQ(record->GetFoundLevel(), 1);
  EXPECT_FALSE(record->GetIsImpure());
  record->SetState(kRelax);

  // Starting a new configure clears the found flag but keeps the record and its relaxed state.
  // That is how a choice made after one configure carries over to the next.
  manager.ReInitialise();
  EXPECT_FALSE(record->GetFoundInLastConfigure());
  // The level plays no part in matching, so the description at level 4 finds the record stored at
  // level 1.
  EXPECT_TRUE(manager.IsConfigureFoundDataRelaxed(Found(tops, 4)));
  EXPECT_FALSE(manager.IsConfigureFoundDataRelaxed(Found(tops, 4, /*headOnly=*/true)));
  // The first find after ReInitialise replaces the old level instead of taking the lower of the
  // two, so the result is 4 and not 1. The existing record is reused, leaving the session with a
  // single one.
  manager.RecordConfigureFoundData(Found(tops, 4), true);
  EXPECT_THAT(session->GetFoundData(), ElementsAre(record));
  EXPECT_TRUE(record->GetFoundInLastConfigure());
  EXPECT_EQ(record->GetFoundLevel(), 4);

  record->Destroy();
  // Destroying a record also takes it out of what the manager searches, so the lookup gives null
  // and no stale pointer.
  EXPECT_FALSE(manager.FindFoundData(Found(tops, 4)));
}

// Both offsets start from underside, so that face alone cannot identify a record. The opposite
// face counts too: underside to rightTop at 20 finds nothing, although the wall to leftTop has the
// same thickness.
TEST_F(FoundDataTest, OffsetsOnOneFaceAreToldApart) {
  manager.RecordConfigureFoundData(Found(underside, leftTop, 20), false);
  manager.RecordConfigureFoundData(Found(underside, floor, 15), false);
  manager.ReInitialise();
  FoundData* wall = manager.FindFoundData(Found(underside, leftTop, 20));
  EXPECT_EQ(wall, session->GetFoundData().front());
  EXPECT_FALSE(manager.FindFoundData(Found(underside, rightTop, 20)));

  wall->SetState(kRelax);
  // The two sides may be given in either order. The wall was recorded as underside to leftTop and
  // is found as leftTop to underside.
  EXPECT_TRUE(manager.IsRelaxed(Found(leftTop, underside, 20).GetOffsetData()));
  EXPECT_FALSE(manager.IsRelaxed(Found(underside, floor, 15).GetOffsetData()));

  // Only offset records speak for an offset: a shell record of the same faces does not.
  const OffsetData rightWall = Found(underside, rightTop, 20).GetOffsetData();
  FoundData::Create(session, FoundDataTypeShell, kRelax, rightWall, 0, true);
  EXPECT_FALSE(manager.IsRelaxed(rightWall));
}

// By default neither the feature nor a relation that names nearHole as its source is recorded.
// Both are accepted once the option is CreateFoundDataTypeAll.
TEST_F(FoundDataTest, FeaturesAndWhatTheyMakeAreRecordedOnlyOnRequest) {
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(end));
  const ConfigureFoundData feature(ConfigureFoundDataTypeProceduralFeature, nearHole, false, 0);
  const ConfigureFoundData made(ConfigureFoundDataTypeRelation, fixed, false, 0, nearHole);
  EXPECT_FALSE(manager.RecordConfigureFoundData(feature, false));
  EXPECT_FALSE(manager.RecordConfigureFoundData(made, false));

  session->SetCreateFoundDataOption(CreateFoundDataTypeAll);
  ASSERT_TRUE(manager.RecordConfigureFoundData(feature, false));
  ASSERT_TRUE(manager.RecordConfigureFoundData(made, false));
  EXPECT_EQ(manager.FindFoundData(feature)->GetFoundEntity(), nearHole);
  EXPECT_FALSE(fixed->GetFoundData()->IsValidMember(Ref(end)));
}

// The constraint property is what makes an object eligible for this mode. Square, marked only as a
// driving dimension, is refused until it carries the constraint property too.
TEST_F(FoundDataTest, TheApplicationsConstraintsAreGivenUpWhenFindingDoesNotLookForThem) {
  Relation* square = SquareToEnd();
  square->AddApplicationProperty(ApplicationPropertyDrivingDimension);
  tops->AddApplicationProperty(ApplicationPropertyConstraint);
  session->GetConfigureOptions()->SetRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                                         RelaxableObjectModeAll);
  bool whole = false;
  std::vector<Object*> members;
  // The operands of && run from left to right, so whole is read after the call has filled it in.
  EXPECT_TRUE(manager.IdentifyRelaxableObjectOrMembers(tops, whole, members) && whole);
  EXPECT_FALSE(manager.IdentifyRelaxableObjectOrMembers(square, whole, members));
  square->AddApplicationProperty(ApplicationPropertyConstraint);
  EXPECT_TRUE(manager.IdentifyRelaxableObjectOrMembers(square, whole, members));
  EXPECT_FALSE(tops->IsRelaxed());  // Only a configure acts on it.
}

// Here IsRelaxed does more than read a state. While a configure runs with the second algorithm,
// asking about tops creates and relaxes the records it needs, including the one for plane above
// it.
TEST_F(FoundDataTest, OnlyTheSecondConfigureGivesUpTheApplicationsClassesAndThoseAboveThem) {
  EquivalenceClass* plane = SamePlane({tops});
  for (EquivalenceClass* one : {tops, plane}) {
    one->AddApplicationProperty(ApplicationPropertyConstraint);
  }
  session->GetConfigureOptions()->SetRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                                         RelaxableObjectModeAll);
  session->CreateUpdateManager();
  UpdateManager& update = *session->GetUpdateManager();
  // The algorithm and the state must both be set before the question is asked, because the answer
  // is worked out at that moment. The case that answers true comes last, since it leaves records
  // behind that would upset the others.
  const auto isRelaxedWhile = [&](ConfigureAlgorithm algorithm, UpdateManagerState state) {
    session->GetConfigureOptions()->SetConfigureAlgorithm(algorithm);
    update.SetState(state);
    return tops->IsRelaxed();
  };

  EXPECT_FALSE(isRelaxedWhile(ConfigureAlgorithm2, UpdateManagerStateCleared));
  EXPECT_FALSE(isRelaxedWhile(ConfigureAlgorithm1, UpdateManagerStateConfigureRunning));
  // The two questions answered with false must not have created a record in passing.
  EXPECT_FALSE(tops->GetFoundData());
  // Finding looks for neither kind of class, so neither holds.
  EXPECT_TRUE(isRelaxedWhile(ConfigureAlgorithm2, UpdateManagerStateConfigureRunning));
  ASSERT_TRUE(plane->GetFoundData());
  EXPECT_EQ(plane->GetFoundData()->GetState(), kRelax);
  EXPECT_TRUE(FoundDataMember::IsMembershipRelaxed(Ref(leftTop), tops));
  update.SetState(UpdateManagerStateCleared);
}

// A class that spans instances holds each member's class as placed in an instance, so the walk
// up from a face passes through that placed class.
TEST_F(FoundDataTest, TheClassAboveAFaceIsFoundThroughItsClassPlacedInAnInstance) {
  Instance* instance = Instance::Create(session, slotted, Xform(Rot(), {0, 0, 30}));
  EquivalenceClassReference* placed = EquivalenceClassReference::Create(session, tops, instance);
  ASSERT_TRUE(placed);
  // Plane is built on the placed class and not on tops, so the search from leftTop has to step
  // from tops to placed to get there.
  EquivalenceClass* plane = SamePlane({placed});
  ASSERT_TRUE(plane);
  session->GetNonPersistentObjectManager().SavePreFindObjectsOfInteraction();
  EXPECT_EQ(manager.FindUsingEquivalenceClassOfType(Ref(leftTop), EquivalenceClassTypeIdentical),
            tops);
  EXPECT_EQ(manager.FindUsingEquivalenceClassOfType(Ref(leftTop), EquivalenceClassTypeSamePlane),
            plane);
  // No class of this type lies above the face, and the search answers null.
  EXPECT_FALSE(manager.FindUsingEquivalenceClassOfType(Ref(leftTop), EquivalenceClassTypeSameAxis));
}

TEST_F(FoundDataTest, AnApplicationsRelationIsGivenUpWhenFindingNoLongerRelatesItsClasses) {
  // The options have to be filled in before the finder is initialised from them. With everything
  // searched for, a relation is given up because finding does not relate its sides, not because
  // its type is switched off.
  SearchEverything(*session->GetGeometricFindOptions());
  session->GetRelationshipFinder().Initialise(session->GetGeometricFindOptions());
  session->GetConfigureOptions()->SetRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                                         RelaxableObjectModeAll);
  // Builds a chain of three classes for one entity, identical, then the shared type, then same
  // direction, and returns the head reference of the top one. The shared type tells whether the
  // direction comes from a plane or from an axis.
  const auto directionOf = [&](Tag entity, EquivalenceClassType shared) {
    return SameDirection({Over(shared, {Identical({entity})})})->GetOrMakeHeadReference();
  };
  const auto perpendicular = [&](Reference* first, Reference* second) {
    Relation* relation = Relation::CreateBinary(session, RelationTypePerpendicular, first, second);
    relation->AddApplicationProperty(ApplicationPropertyConstraint);
    return relation;
  };
  constexpr auto kPlane = EquivalenceClassTypeSamePlane;
  bool whole = false;
  std::vector<Object*> members;
  // Finding does relate the directions of two planes, so this relation stays, even though it has
  // the constraint property and the mode is set.
  EXPECT_FALSE(manager.IdentifyRelaxableObjectOrMembers(
      perpendicular(directionOf(leftTop, kPlane), directionOf(end, kPlane)), whole, members));
  // Finding relates no face to a circle that lies in no face.
  Relation* unfounded = perpendicular(directionOf(rightTop, kPlane),
                                      directionOf(MakeRim(), EquivalenceClassTypeSameAxis));
  EXPECT_TRUE(manager.IdentifyRelaxableObjectOrMembers(unfounded, whole, members));
  EXPECT_TRUE(whole);
  // The whole relation is given up, so no single members are listed.
  EXPECT_THAT(members, IsEmpty());
}

// One member record holds the states of tops for both a relation and a class, and reading it back
// must link it to both again.
TEST_F(FoundDataTest, MemberRecordsComeBackFromASnapshot) {
  Relation* square = SquareToEnd();
  // The member here is the class tops itself, so relaxing it gives up one whole side of square.
  Record(square)->SetMemberState(tops, kRelax);
  Record(SamePlane({tops}))->SetMemberState(tops, kRelax);
  const std::string text = WriteAndDestroy({tops->GetFoundDataMember()});
  EXPECT_FALSE(square->IsRelaxed());

  ObjectReader io(text);
  FoundDataMember* member = FoundDataMember::CreateFromXML(session, io);
  ASSERT_TRUE(member);
  EXPECT_TRUE(square->IsRelaxed());
  EXPECT_THAT(square->GetFoundDataMembers(), ElementsAre(member));
  EXPECT_THAT(member->TestGetEquivalenceClassTypeSet(), ElementsAre(EquivalenceClassTypeSamePlane));

  // The member goes first so that the final check on tops can tell whether the failed read left
  // one behind. Destroying square then leaves the text with an id that matches nothing, so reading
  // gives null and a kBadId error.
  member->Destroy();
  square->Destroy();
  ObjectReader withoutRelation(text);
  EXPECT_FALSE(FoundDataMember::CreateFromXML(session, withoutRelation));
  EXPECT_THAT(withoutRelation.GetErrors(),
              ElementsAre(testing::Pair(testing::_, SnapshotXMLErrorCode::kBadId)));
  EXPECT_FALSE(tops->GetFoundDataMember());
}

// Writing destroys the record, which frees the relation from its relaxed state. Reading must
// restore the link as well as the values, or square would not read as relaxed again.
TEST_F(FoundDataTest, ARecordComesBackFromASnapshotLinkedToItsRelation) {
  Relation* square = SquareToEnd();
  FoundData::Create(session, FoundDataTypeRelation, kRelax, square, 3, true);
  ObjectReader io(WriteAndDestroy({square->GetFoundData()}));
  EXPECT_FALSE(square->IsRelaxed());

  const FoundData* record = FoundData::CreateFromXML(session, io);
  ASSERT_TRUE(record);
  EXPECT_TRUE(square->IsRelaxed());
  EXPECT_EQ(record->GetFoundLevel(), 3);
  EXPECT_TRUE(record->GetFoundInLastConfigure() && record->GetIsImpure());
}

TEST_F(FoundDataTest, EachKindOfRecordComesBackFromASnapshotWithItsOwnPayload) {
  const OffsetData wall({underside}, {leftTop}, 20, GYX_offset_opposed_c);
  const std::string shell = WriteAndDestroy(
      {FoundData::Create(session, FoundDataTypeShell, kApply, wall, 2, false)}, slotted.GetTag());
  EXPECT_THAT(shell, testing::HasSubstr("<OffsetData"));
  ObjectReader shellReader(shell, slotted.GetTag());
  const FoundData* read = FoundData::CreateFromXML(session, shellReader);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetType(), FoundDataTypeShell);
  EXPECT_TRUE(OffsetData::IsEquivalent(read->GetOffsetData(), wall));

  // A dead entity is no item of the toolkit's, so the record keeps no entity.
  for (const bool alive : {true, false}) {
    const Tag found = alive ? nearHole : utils.PointCreate({1, 2, 3}, slotted);
    if (!alive) utils.EntityDelete(found);
    const std::string feature =
        WriteAndDestroy({FoundData::Create(session, FoundDataTypeFeature, kApply, found, 0, false)},
                        slotted.GetTag());
    // The entity is written only while it is alive. For the deleted point the attribute is left
    // out, and the record reads back with kNullTag.
    EXPECT_EQ(feature.find("foundEntity") != std::string::npos, alive);
    ObjectReader featureReader(feature, slotted.GetTag());
    read = FoundData::CreateFromXML(session, featureReader);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetFoundEntity(), alive ? found : kNullTag);
  }

  std::string relation = WriteAndDestroy(
      {FoundData::Create(session, FoundDataTypeRelation, kRelax, SquareToEnd(), 0, false)});
  EXPECT_THAT(relation, testing::Not(testing::HasSubstr("OffsetData")));
  // The text replaced is 19 characters long, the length of "FoundDataStateRelax". A state name
  // that is not recognised does not make the read fail: the record comes back as apply although it
  // was written as relax.
  relation.replace(relation.find("FoundDataStateRelax"), 19, "FoundDataStateRelaxed");
  ObjectReader misspelt(relation);
  read = FoundData::CreateFromXML(session, misspelt);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetStoredState(), kApply);

  FoundDataMember* member = Record(tops)->SetMemberState(Ref(leftTop), kRelax)
                                ? Ref(leftTop)->GetFoundDataMember()
                                : nullptr;
  ASSERT_TRUE(member);
  EquivalenceClass* axis = Over(EquivalenceClassTypeSameAxis, {Identical({nearHole})});
  Record(SamePlane({tops}))->SetMemberState(Ref(leftTop), kRelax);
  // The axis holds nearHole and not leftTop, so this state is refused and SameAxis must not turn
  // up in the text below.
  Record(axis)->SetMemberState(Ref(leftTop), kRelax, &result);
  EXPECT_EQ(result, ResultTypeNotMember);
  const std::string states = WriteAndDestroy({member});
  const std::size_t identical = states.find("EquivalenceClassTypeIdentical");
  const std::size_t plane = states.find("EquivalenceClassTypeSamePlane");
  ASSERT_NE(plane, std::string::npos);
  // This also proves that the identical type was written. If it were missing, find would return
  // npos, the largest value, and the comparison would fail.
  EXPECT_LT(identical, plane);
  EXPECT_THAT(states, testing::Not(testing::HasSubstr("EquivalenceClassTypeSameAxis")));
}

// Shell and offset are kept apart, and a feature record matches a procedural feature but not
// ConfigureFoundDataTypeRPFUnder. A virtual vertex record does not match even the configure type
// of the same name.
TEST_F(FoundDataTest, ConfigureTypesMatchTheRecordsTheyAreComparedWith) {
  const struct {
    FoundDataType type;
    ConfigureFoundDataType configureType;
    bool same;
  } cases[] = {
      {FoundDataTypeShell, ConfigureFoundDataTypeShell, true},
      {FoundDataTypeOffset, ConfigureFoundDataTypeShell, false},
      {FoundDataTypeOffset, ConfigureFoundDataTypeOffset, true},
      {FoundDataTypeFeature, ConfigureFoundDataTypeProceduralFeature, true},
      {FoundDataTypeFeature, ConfigureFoundDataTypeRPFUnder, false},
      {FoundDataTypeEquivalenceClass, ConfigureFoundDataTypeEquivalenceClass, true},
      {FoundDataTypeChamferChain, ConfigureFoundDataTypeChamferChain, true},
      {FoundDataTypeVirtualVertex, ConfigureFoundDataTypeVirtualVertex, false},
  };
  for (const auto& [type, configureType, same] : cases) {
    // Adds the record type to a failure message, since the expectation is the same line for every
    // row.
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_EQ(FoundData::CompareFoundDataTypeToConfigureFoundDataType(type, configureType), same);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
