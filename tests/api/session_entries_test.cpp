// Interactions, marks, references and the selection, as an application reaches them.

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

using testing::ElementsAre;

TEST(CreateInteractionTest, SaysWhatIsMissing) {
  ASSERT_EQ(LoadUnit().code, ResultTypeOk);
  EXPECT_EQ(CreateInteraction().code, ResultTypeNoKernelSession);
  const KernelSession kernel;
  EXPECT_EQ(CreateInteraction(static_cast<Version>(1704)).code, ResultTypeVersionNotSupported);
}

TEST_F(ApiTest, UndoAndRedoSurviveEnquiriesButNotAnEdit) {
  const int before = Ok(api.CreateMark());
  const int reference = Ref(top);
  Ok(api.ObjectSetApplicationString(reference, "lid"));
  const int after = Ok(api.CreateMark());

  Ok(api.RollToMark(before));
  EXPECT_EQ(api.ReferenceGetEntity(reference).code, ResultTypeFailure);
  EXPECT_FALSE(InterfaceManager::IsSeenBody(block));
  Ok(api.RollToMark(after));
  EXPECT_EQ(Ok(api.ObjectGetApplicationString(reference)), "lid");
  EXPECT_EQ(Ref(top), reference);
  EXPECT_TRUE(InterfaceManager::IsSeenBody(block));

  Ok(api.RollToMark(before));
  Ref(side);
  EXPECT_EQ(api.RollToMark(after).code, ResultTypeFailure);
}

TEST_F(ApiTest, ARollTakesBackWhatTheApplicationDidToASeenBody) {
  Ref(top);
  const int mark = Ok(api.CreateMark());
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
  EXPECT_EQ(api.AddSelectedReference(Ref(side)).code, ResultTypeBadSelection);
  Ok(api.DestroyObject(part));
  EXPECT_EQ(api.ObjectGetId(placed).code, ResultTypeFailure);
  Ok(api.AddSelectedReference(Ref(side)));
}

TEST_F(ApiTest, AReferenceIsNotPointedAtWhatHasOneAlready) {
  const int reference = Ref(top);
  Ref(side);
  EXPECT_EQ(api.ReferenceReplaceEntity(reference, side).code, ResultTypeDuplicate);
  EXPECT_EQ(api.ReferenceReplaceEntity(reference, 0).code, ResultTypeBadInput);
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
