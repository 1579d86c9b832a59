/*
 * Saves a session to a file and to a snapshot in memory, loads it back as a separate session, and
 * compares the two. A loaded copy has to equal the original, take changes of its own and roll them
 * back. Input that cannot be read or written has to come back as a failure result, and test
 * attributes are written when a session is destroyed, provided a test name is set.
 */
#include "support/engine/api_test.h"
#include "support/scratch.h"

namespace {

using namespace ZELMO;

TEST_F(ApiTest, ASavedSessionIsLoadedAsAnotherThatCanBeWorkedOn) {
  // Gives the session a selection, so that clearing it in a copy makes a difference the comparison
  // can see.
  Ok(api.AddSelectedReference(Ref(top)));
  const ScratchFile file("api_snapshot.xml");
  SnapshotRepresentation snapshot;
  Ok(api.SaveToFile(file.Path()));
  ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
  ASSERT_EQ(snapshot.GetEntityData().GetSize(), 1);
  // Only a face was referenced, but the snapshot carries the whole body it lies on.
  EXPECT_EQ(snapshot.GetEntityData().GetAt(0).tag, block);

  // All three copies are loaded before the first pass of the loop, so they exist side by side
  // until each is destroyed in its own pass.
  for (Interface* copy : {Ok(CreateInteractionFromFile(file.Path())),
                          Ok(CreateInteractionsFromFile(file.Path())).GetAt(0),
                          Ok(CreateInteractionFromSnapshot(snapshot))}) {
    const auto compare = [&] {
      return Unit::InteractionCompare(api.GetTag(), copy->GetTag(), InteractionCompareTypeAll).code;
    };
    EXPECT_EQ(compare(), ResultTypeOk);
    EXPECT_FALSE(Ok(copy->IsSeenBody(block)));
    const int mark = Ok(copy->CreateMark());
    Ok(copy->ClearSelections());
    EXPECT_EQ(compare(), ResultTypeObjectsDiffer);
    Ok(copy->RollToMark(mark));
    EXPECT_EQ(compare(), ResultTypeOk);
    Ok(copy->Destroy());
    EXPECT_EQ(compare(), ResultTypeBadInput);
  }
}

TEST_F(ApiTest, WhatCannotBeSavedOrLoadedIsAFailure) {
  const ScratchFile absent("absent");
  SnapshotRepresentation truncated, overlong;
  truncated.SetCharRep("<Interaction><Options");
  // Well-formed, but it claims two billion marks and holds none.
  overlong.SetCharRep(R"(<Interaction markCount="2000000000"/>)");
  overlong.SetJournalling(true);

  testing::internal::CaptureStderr();
  // The parent directory does not exist, so the file cannot be created.
  EXPECT_EQ(api.SaveToFile(absent.Path() + std::string("/a.xml")).code, ResultTypeFailure);
  EXPECT_EQ(CreateInteractionFromFile(absent.Path()).code, ResultTypeFailure);
  EXPECT_EQ(CreateInteractionsFromFile(absent.Path()).code, ResultTypeFailure);
  EXPECT_EQ(CreateInteractionFromSnapshot(truncated).code, ResultTypeFailure);
  EXPECT_EQ(CreateInteractionFromSnapshot(overlong).code, ResultTypeFailure);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("**** File not found: "));
}

TEST_F(ApiTest, TestAttributesAreWrittenOnlyUnderATestName) {
  const ScratchFile file("api_attributes.xml");
  StaticData::Settings().testAttributeExportFilename = file.Path();
  Ok(Open().Destroy());
  EXPECT_FALSE(file.Exists());
  StaticData::Settings().currentTestName = "Named";
  Ok(Open().Destroy());
  EXPECT_THAT(file.Read(), testing::HasSubstr(R"(<TestData TestName="Named")"));
}

TEST_F(ApiTest, ASessionThatReferencesAWholeBodyLoadsAsAnEqual) {
  // Called for its effect alone: it puts a reference to the body itself into the session.
  Ref(block);
  SnapshotRepresentation snapshot;
  ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
  Interface* copy = Ok(CreateInteractionFromSnapshot(snapshot));
  EXPECT_EQ(Unit::InteractionCompare(api.GetTag(), copy->GetTag(), InteractionCompareTypeAll).code,
            ResultTypeOk)
      << StaticData::GetComparisonError();
  Ok(copy->Destroy());
}

}  // namespace
