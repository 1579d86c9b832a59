#include "model/non_persistent_object_manager.h"

#include "io/snapshot_xml_io.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A class of two coincident planes, which a find then extends by a third and relates to a face.
class LastFindTest : public SessionTest {
 protected:
  LastFindTest() {
    records.SavePreFindObjectsOfInteraction();
    identical->AddMember(Ref(joined));
    records.AddObject(identical, 1);
    made = Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side));
    records.AddFoundObject(made, 2);
  }

  const Tag lid = utils.PlaneCreate({0, 0, 4}, Dir::ZAxis(), nullptr, block);
  const Tag joined = utils.PlaneCreate({1, 1, 4}, Dir::ZAxis(), nullptr, block);
  NonPersistentObjectManager& records = session->GetNonPersistentObjectManager();
  EquivalenceClass* identical = EquivalenceClass::Create(session, Refs({top, lid}), result);
  Relation* made = nullptr;
};

TEST_F(LastFindTest, ThrowingTheResultsAwayRestoresTheModelAndCanBeUndone) {
  const Tag found = session->CreateMark();
  records.Clear(/*destroy=*/true);
  EXPECT_THAT(session->GetRelations(), IsEmpty());
  EXPECT_EQ(identical->GetMemberReferences(), Refs({top, lid}));
  EXPECT_EQ(Ref(joined)->GetObjectCount(), 0);

  session->RollToMark(found);
  EXPECT_EQ(identical->GetMemberReferences(), Refs({top, lid, joined}));
  EXPECT_EQ(Ref(top)->GetObjectCount(), 2);
  EXPECT_TRUE(records.IsCreatedObject(made));
  EXPECT_FALSE(session->IsObjectDeletable(identical));

  records.Clear(/*destroy=*/false);
  EXPECT_THAT(session->GetRelations(), ElementsAre(made));
  EXPECT_EQ(identical->GetMemberCount(), 3);
  EXPECT_TRUE(session->IsObjectDeletable(made));
}

TEST_F(LastFindTest, ADestroyedMemberDoesNotComeBackUnlessTheDestructionIsUndone) {
  const Tag before = session->CreateMark();
  Ref(lid)->Destroy();
  records.Clear(/*destroy=*/true);
  EXPECT_EQ(identical->GetMemberReferences(), Refs({top}));

  session->RollToMark(before);
  records.Clear(/*destroy=*/true);
  EXPECT_EQ(identical->GetMemberReferences(), Refs({top, lid}));
}

// The class leaves the saved copies of its members' references with it, so that they do not
// bring it back as a user when the find is thrown away.
TEST_F(LastFindTest, ASavedClassThatIsDestroyedIsNoUserOnceTheFindIsThrownAway) {
  identical->Destroy();
  records.Clear(/*destroy=*/true);
  EXPECT_EQ(Ref(top)->GetObjectCount(), 0);
  EXPECT_EQ(Ref(lid)->GetObjectCount(), 0);
  EXPECT_THAT(FaultsOf(Ref(top)), IsEmpty());
}

TEST_F(LastFindTest, TheRecordsThatWereReadBackStillUndoTheFind) {
  SnapshotXMLIO writer("Root", false, false);
  records.ClearPreFindObjects();
  records.AddCreatedObject(identical);
  records.AddCreatedObject(Ref(lid));  // Made on the way, as a class's head reference is.
  records.ClearFoundObjects();
  records.AddObject(made, 2);
  ASSERT_TRUE(records.DoIO(writer));
  std::string text;
  writer.GetXMLString(text);
  records.Clear(/*destroy=*/false);

  SnapshotXMLIO reader("Root", false, false);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "NonPersistentObjectManager"));
  ASSERT_TRUE(records.DoIO(reader));
  EXPECT_THAT(records.GetFoundObjects().Find(made), testing::Pointee(2));
  EXPECT_FALSE(records.IsFoundObject(identical));
  EXPECT_TRUE(records.IsCreatedObject(Ref(lid)) && !records.IsFoundObject(Ref(lid)));
  records.Clear(/*destroy=*/true);
  EXPECT_THAT(session->GetRelations(), IsEmpty());
  EXPECT_THAT(session->GetEquivalenceClasses(), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
