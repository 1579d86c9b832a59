// Interactions, marks, references and the selection, as an application reaches them.

#include "corvane/attribute.h"
#include "corvane/group.h"
#include "corvane/memory.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

using testing::ElementsAre;

TEST(CreateInteractionTest, SaysWhatIsMissing) {
  ASSERT_EQ(LoadUnit().code, ResultTypeOk);
  EXPECT_EQ(CreateInteraction().code, ResultTypeNoKernelSession);
  // While this object lives there is a kernel session, so the call below gets past the check that
  // stopped the one above, and is refused for its version alone.
  const KernelSession kernel;
  EXPECT_EQ(CreateInteraction(static_cast<Version>(1704)).code, ResultTypeVersionNotSupported);
}

TEST_F(ApiTest, UndoAndRedoSurviveEnquiriesButNotAnEdit) {
  const int before = Ok(api.CreateMark());
  const int reference = Ref(top);
  Ok(api.ObjectSetApplicationString(reference, "lid"));
  const int after = Ok(api.CreateMark());

  Ok(api.RollToMark(before));
  // Both of these only read, so the mark ahead survives them and the roll to it below succeeds.
  EXPECT_EQ(api.ReferenceGetEntity(reference).code, ResultTypeFailure);
  EXPECT_FALSE(InterfaceManager::IsSeenBody(block));
  Ok(api.RollToMark(after));
  EXPECT_EQ(Ok(api.ObjectGetApplicationString(reference)), "lid");
  // Asking again for a reference to the same face gives the redone tag back, so the redo restores
  // the link from face to reference as well as the object.
  EXPECT_EQ(Ref(top), reference);
  EXPECT_TRUE(InterfaceManager::IsSeenBody(block));

  Ok(api.RollToMark(before));
  // Making a reference is an edit. It drops the steps that were undone, so the later mark cannot
  // be reached any more.
  Ref(side);
  EXPECT_EQ(api.RollToMark(after).code, ResultTypeFailure);
}

// What the kernel part of a body holds: groups and the definitions of its attributes.
int GroupsAndAttributeKindsOf(int body) {
  corvane::Owned<SLB_tag> groups, definitions;
  SLB_PART_ask_groups(body, &groups.count, &groups.data);
  SLB_PART_ask_all_attdefs(body, &definitions.count, &definitions.data);
  return groups.count + definitions.count;
}

// A drilled block placed by an instance of its part, with references in it and outside it, a
// relation, a rule, a coordinate system and a profile: each made after a mark of its own.
TEST_F(ApiTest, EachStepOfAFurnishedInteractionIsUndoneAndRedoneAndItsEndLeavesNothing) {
  const int drilled = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  const int wire = MakeRectangleWire(4, 3);
  const int lid = FaceAt(drilled, {1, 1, 4});
  const int base = FaceAt(drilled, {1, 1, 0});
  // The bodies already exist here, so their memory is in both counts and only what follows can
  // make the two differ.
  int liveBefore = 0;
  SLB_MEMORY_ask_live_count(&liveBefore);

  std::vector<int> marks;
  std::vector<int> made;
  // The mark is taken before the object is made, so marks[i] is the state without made[i] but with
  // all that came earlier. Rolling to marks[5], for example, removes the distance relation, which
  // is made[5], and keeps the part, the instance and the three references.
  const auto step = [&](const auto& make) {
    marks.push_back(Ok(api.CreateMark()));
    made.push_back(make());
  };
  int part = 0, instance = 0, placed = 0, lidRef = 0, baseRef = 0, distance = 0;
  step([&] { return part = Ok(api.CreatePart({drilled}, {}, {})); });
  step([&] { return instance = Ok(api.CreateInstance(part, {})); });
  step([&] { return placed = Ref(lid, instance); });
  step([&] { return lidRef = Ref(lid); });
  step([&] { return baseRef = Ref(base); });
  step([&] { return distance = Ok(api.CreateRelation(RelationTypeDistance, {lidRef, baseRef})); });
  step([&] { return Ok(api.CreateRule(RuleTypeDoNotMove, {baseRef}, RuleStateApply, {})); });
  step([&] { return Ok(api.CreateCoordinateSystem(drilled)); });
  step([&] { return Ok(api.CreateProfile({wire}, {}, {0, 0, 1}, {1, 0, 0})); });
  // One mark more than there are objects: nine steps give ten marks. Without the last, no roll
  // could bring back the profile.
  marks.push_back(Ok(api.CreateMark()));
  EXPECT_EQ(Ok(api.RelationGetValue(distance)), 4.0);

  const auto exists = [&](int object) { return api.ObjectGetId(object).code == ResultTypeOk; };
  // The index is tested before it is lowered, so the body runs from 8 down to 0 and the unsigned
  // value does not wrap inside it.
  for (std::size_t undone = made.size(); undone-- > 0;) {
    Ok(api.RollToMark(marks[undone]));
    EXPECT_FALSE(exists(made[undone])) << "step " << undone;
    for (std::size_t kept = 0; kept < undone; ++kept) EXPECT_TRUE(exists(made[kept]));
  }
  EXPECT_EQ(GroupsAndAttributeKindsOf(drilled), 0);
  // marks[redone] lies just after made[redone - 1], hence the start at 1.
  for (std::size_t redone = 1; redone < marks.size(); ++redone) {
    Ok(api.RollToMark(marks[redone]));
    EXPECT_TRUE(exists(made[redone - 1])) << "step " << redone - 1;
  }
  EXPECT_EQ(Ok(api.RelationGetValue(distance)), 4.0);
  EXPECT_THAT(Ok(api.RelationGetReferences(distance)), ElementsAre(lidRef, baseRef));
  EXPECT_EQ(Ok(api.ReferenceGetInstance(placed)), instance);
  // Shows that the body does carry groups or definitions now, which gives the zero after the end
  // its meaning.
  EXPECT_GT(GroupsAndAttributeKindsOf(drilled), 0);

  Ok(api.Destroy());
  EXPECT_EQ(GroupsAndAttributeKindsOf(drilled), 0);
  EXPECT_EQ(GroupsAndAttributeKindsOf(wire), 0);
  int liveAfter = 0;
  SLB_MEMORY_ask_live_count(&liveAfter);
  EXPECT_EQ(liveAfter, liveBefore);
}

TEST_F(ApiTest, ARollTakesBackWhatTheApplicationDidToASeenBody) {
  Ref(top);
  const int mark = Ok(api.CreateMark());
  // This goes past the interaction. The lid moves from z = 4 to z = 9, and the roll has to bring
  // the same face back to z = 4.
  MoveBody(block, {0, 0, 5});
  Ok(api.RollToMark(mark));
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
}

TEST_F(ApiTest, APartTakesItsInstancesAndTheirReferencesAlong) {
  const int part = Ok(api.CreatePart({block}, {}, {}));
  EXPECT_EQ(api.CreatePart({block}, {}, {}).code, ResultTypeBadInput);
  const int instance = Ok(api.CreateInstance(part, {}));
  const int placed = Ref(top, instance);
  EXPECT_THAT(Ok(api.PartGetBodies(part)), ElementsAre(block));
  EXPECT_THAT(Ok(api.PartGetInstances(part)), ElementsAre(instance));
  EXPECT_EQ(Ok(api.ReferenceGetInstance(placed)), instance);

  Ok(api.AddSelectedReference(placed));
  // The selected reference lies in an instance and this one does not, and a selection refuses to
  // mix them.
  EXPECT_EQ(api.AddSelectedReference(Ref(side)).code, ResultTypeBadSelection);
  Ok(api.DestroyObject(part));
  EXPECT_EQ(api.ObjectGetId(placed).code, ResultTypeFailure);
  // Accepted now, although refused above: destroying the part also took the placed reference out
  // of the selection.
  Ok(api.AddSelectedReference(Ref(side)));
}

TEST_F(ApiTest, AReferenceIsNotPointedAtWhatHasOneAlready) {
  const int reference = Ref(top);
  Ref(side);
  EXPECT_EQ(api.ReferenceReplaceEntity(reference, side).code, ResultTypeDuplicate);
  EXPECT_EQ(api.ReferenceReplaceEntity(reference, 0).code, ResultTypeBadInput);
  // The bottom has no reference yet, so the existing one may move to it and keeps its tag.
  Ok(api.ReferenceReplaceEntity(reference, bottom));
  EXPECT_EQ(Ref(bottom), reference);
}

TEST_F(ApiTest, TagsOfTheWrongKindAndDeadInteractionsAreRefused) {
  const int reference = Ref(top);
  const int mark = Ok(api.CreateMark());
  for (int tag : {0, top, mark, api.GetTag(), 987654}) {
    EXPECT_EQ(api.AddSelectedReference(tag).code, ResultTypeFailure);
    EXPECT_EQ(api.DestroyObject(tag).code, ResultTypeFailure);
    EXPECT_EQ(api.CreateInstance(tag, {}).code, ResultTypeFailure);
  }
  // The second argument has to be an instance or 0, and a reference is neither.
  EXPECT_EQ(api.CreateReference(side, reference).code, ResultTypeFailure);
  EXPECT_EQ(api.CreatePart({block}, {reference}, {}).code, ResultTypeBadInput);

  Ok(api.Destroy());
  EXPECT_EQ(api.CreateReference(top, 0).code, ResultTypeFailure);
  EXPECT_EQ(api.CreatePart({}, {}, {}).code, ResultTypeFailure);
  EXPECT_TRUE(api.PartGetBodies(reference).value.IsEmpty());
  EXPECT_EQ(api.Destroy().code, ResultTypeFailure);
}

}  // namespace
}  // namespace ZELMO
