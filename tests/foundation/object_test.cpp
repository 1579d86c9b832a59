/*
 * Exercises the state that a persistent object carries by itself, using notes without an
 * interaction, and the periods that undo and redo changes to it. One fixture owns two notes with
 * the values 1 and 2 and proves after the test that no instance is left. A second fixture builds
 * on it and records an action in a period before it changes the value, so that the period can keep
 * the value from before. Periods are then merged, rolled back and rolled forward, and the notes'
 * values show what they remembered.
 */
#include <gmock/gmock.h>

#include "foundation/note.h"
#include "foundation/rollback_manager.h"
#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using enum RollbackAction::ActionType;
using enum TaggedEntity::CompareMode;

class DetachedObject : public testing::Test {
 protected:
  void TearDown() override {
    a->Release();
    b->Release();
    // Undo copies are counted too, so a copy that a test or a period failed to release shows up
    // here just like a leaked note.
    EXPECT_EQ(Note::count, 0);
  }

  Note* a = Note::Create(nullptr, 1);
  Note* b = Note::Create(nullptr, 2);
};

TEST_F(DetachedObject, IsInvalidForWantOfATagAnIdAndAnInteraction) {
  std::vector<TaggedEntity*> objects;
  std::vector<InvalidityType> reasons;
  EXPECT_FALSE(a->CheckValidity(objects, reasons));
  // The two lists run in parallel: an object is listed again for each reason found against it,
  // here three times.
  EXPECT_THAT(objects, ElementsAre(a, a, a));
  EXPECT_THAT(reasons,
              ElementsAre(InvalidityTypeBadObject, InvalidityTypeBadObject, InvalidityTypeBadLink));
}

TEST_F(DetachedObject, ComparesByIdUnlessToldNotTo) {
  a->SetId(7);
  b->SetId(9);
  // The result is the difference of the ids, 7 - 9 = -2, not just a sign.
  EXPECT_EQ(a->Compare(b, kTypeAndId), -2);
  EXPECT_EQ(a->Compare(b, kTypeOnly), 0);
  EXPECT_EQ(a->Compare(nullptr, kTypeOnly), 1);
}

TEST_F(DetachedObject, RemembersAComparisonForEitherSideUntilCleared) {
  int order = 3;
  EXPECT_FALSE(a->GetCompareResult(b, order));
  // A failed lookup, with null as well, must leave the output alone, so the 3 survives.
  EXPECT_FALSE(a->GetCompareResult(nullptr, order));
  EXPECT_EQ(order, 3);
  a->SetCompareResult(b, 5);
  EXPECT_TRUE(a->GetCompareResult(b, order));
  EXPECT_EQ(order, 5);
  // One stored result serves both directions: asked from the other side, 5 comes back as -5.
  EXPECT_TRUE(b->GetCompareResult(a, order));
  EXPECT_EQ(order, -5);
  TaggedEntity::ClearCompareResults({a});
  EXPECT_FALSE(b->GetCompareResult(a, order));
}

TEST_F(DetachedObject, ComesBackFromACopyWithTheFieldsOfEveryLayer) {
  a->SetId(7);
  a->SetApplicationString("before");
  RollableEntity* copy = a->CreateRollbackCopy();
  a->SetId(8);
  a->SetApplicationString(nullptr);
  a->SetValue(5);
  EXPECT_EQ(a->GetApplicationString(), nullptr);

  // Restoring does not consume the copy; the caller still owns it and must release it.
  a->RestoreFromRollbackCopy(copy);
  copy->Release();
  EXPECT_EQ(a->GetId(), 7);
  EXPECT_STREQ(a->GetApplicationString(), "before");
  EXPECT_EQ(a->GetValue(), 1);
}

TEST_F(DetachedObject, KeepsItsIdStringAndPropertiesInASnapshot) {
  a->SetId(7);
  // The angle brackets have a meaning in XML, so they survive only if the writer escapes them.
  a->SetApplicationString("a <note>");
  a->AddApplicationProperty(ApplicationPropertyDrivingDimension);
  a->AddApplicationProperty(ApplicationPropertyConstraint);
  SnapshotXMLIO writer("Root", /*journal=*/false, /*writeVersionInfo=*/false);
  SnapshotXMLIO reader("Root", /*journal=*/false, /*writeVersionInfo=*/false);
  writer.BeginElement("Note");
  ASSERT_TRUE(a->DoIO(writer));
  std::string text;
  writer.GetXMLString(text);
  // The properties are written by name, and not in the order in which they were added.
  EXPECT_THAT(text, HasSubstr("ApplicationPropertyConstraint ApplicationPropertyDrivingDimension"));

  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "Note") && reader.BeginElement("Note"));
  ASSERT_TRUE(b->DoIO(reader));
  EXPECT_EQ(b->GetId(), 7);
  EXPECT_STREQ(b->GetApplicationString(), "a <note>");
  EXPECT_EQ(b->GetApplicationProperties(), a->GetApplicationProperties());
}

class UndoPeriod : public DetachedObject {
 protected:
  static void Change(RollbackState& period, Note* note, int value) {
    period.AddAction(kModified, note);
    note->SetValue(value);
  }
};

TEST_F(UndoPeriod, SpansFromTheFirstOldStateToTheLastNewOneWhicheverSideOfAMergeIsLarger) {
  for (bool olderIsLarger : {true, false}) {
    RollbackState newer;
    {
      // The older period ends with this block, so the merged one must by then hold all it needs to
      // undo both notes. On the first pass the older period records both notes and the newer only
      // one; on the second it is the other way round.
      RollbackState older;
      Change(older, a, 10);
      Change(olderIsLarger ? older : newer, b, 20);
      Change(newer, a, 11);
      Change(newer, a, 12);
      newer.Merge(older);
    }
    newer.Rollback();
    EXPECT_EQ(std::pair(a->GetValue(), b->GetValue()), std::pair(1, 2));
    newer.Rollforward();
    EXPECT_EQ(std::pair(a->GetValue(), b->GetValue()), std::pair(12, 20));
    // Puts back 1 and 2, which the next pass starts from.
    newer.Rollback();
  }
}

TEST_F(UndoPeriod, RedoesAChangeThatWasMadeAfterAnEarlierRedo) {
  RollbackState period;
  Change(period, a, 10);
  period.Rollback();
  period.Rollforward();
  // The earlier redo already had 10 as its target; the new action must replace that with 11.
  Change(period, a, 11);
  period.Rollback();
  period.Rollforward();
  EXPECT_EQ(a->GetValue(), 11);
}

TEST_F(UndoPeriod, ForgetsAnObjectThatWasCreatedAndDeletedWithinIt) {
  RollbackState newer;
  {
    RollbackState older;
    Note* note = Note::Create(nullptr);
    older.AddAction(kCreated, note);
    newer.AddAction(kDeleted, note);
    note->Release();
    newer.Merge(older);
  }
  // The newer period is still alive here, so the merge itself must have dropped the note.
  EXPECT_EQ(Note::count, 2);
}

}  // namespace
}  // namespace ZELMOUNIT017
