/*
 * Drives the undo history of a whole interaction through marks, rolls and deletions, and compares
 * the live notes with what is expected. The fixture owns the interaction and reads the notes back
 * through its tag manager, identifying them by tag, because a roll can remove a note and bring it
 * back. One test runs thousands of random steps against a simple model of the marks; the others
 * take up net changes, bodies in rolling partitions, restore points and lookups by tag or id.
 */
#include <gmock/gmock.h>

#include <random>

#include "foundation/note.h"
#include "foundation/rollback_manager.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using enum RollbackAction::ActionType;

class UndoHistory : public KernelTest {
 protected:
  using Values = std::map<Tag, int>;

  ~UndoHistory() override {
    session->Destroy();
    // Destroying the interaction must also free the copies held by its marks, or the count stays
    // above zero.
    EXPECT_EQ(Note::count, 0);
  }

  // The live notes, each of which must also be found by its id.
  Values ReadNotes() const {
    Values values;
    for (TaggedEntity* entity : tags.GetTaggedEntities()) {
      if (auto* note = dynamic_cast<Note*>(entity)) values[note->GetTag()] = note->GetValue();
      EXPECT_EQ(tags.FindTaggedEntityById(entity->GetId()), entity);
    }
    return values;
  }

  Interaction* session = new Interaction(Version_17_03);
  // Both references are taken from the session, so it must be declared, and thereby initialized,
  // before them.
  RollbackManager& history = *session->GetRollbackManager();
  TagManager& tags = *session->GetTagManager();
};

TEST_F(UndoHistory, EveryMarkKeepsItsStateThroughRandomEditsRollsAndDeletions) {
  std::mt19937 random(7);
  Values expected;
  std::vector<std::pair<Tag, Values>> marks;
  // The position in the list of the mark that the present state rests on; -1 while there are no
  // marks.
  int current = -1;
  for (int step = 0; step < 4000; ++step) {
    const int action = random() % 10;
    const int index = marks.empty() ? -1 : random() % marks.size();
    // With eight notes alive, this action falls through to the edits below. With none alive, the
    // edits fall through to taking a mark.
    if (action < 2 && expected.size() < 8) {
      expected[Note::Create(session, step)->GetTag()] = step;
    } else if (action < 5 && !expected.empty()) {
      const Tag tag = std::next(expected.begin(), random() % expected.size())->first;
      auto* note = static_cast<Note*>(tags.FindTaggedEntityFromTag(tag));
      if (action == 4) {
        note->Destroy();
        expected.erase(tag);
      } else {
        note->SetValue(expected[tag] = step);
      }
    } else if (action < 7) {
      // A new mark replaces the ones ahead of the current mark. With four marks and the current
      // one at 1, positions 0 and 1 stay and the new mark becomes 2.
      marks.resize(++current);
      marks.emplace_back(history.CreateMark(), expected);
    } else if (action < 9 && index >= 0) {
      history.RollToMark(marks[current = index].first);
      expected = marks[index].second;
      ASSERT_TRUE(history.IsAtCurrentMark());
    } else if (index >= 0) {
      // Deleting the current mark takes the ones ahead of it along, while deleting another takes
      // only that one. With four marks and the current one at 2, deleting 2 leaves two marks, and
      // deleting 0 leaves three with the current one at 1. The notes themselves must not change,
      // so the expected values are left alone.
      history.DeleteMark(marks[index].first);
      marks.erase(marks.begin() + index,
                  index == current ? marks.end() : marks.begin() + index + 1);
      if (index <= current) --current;
    }
    ASSERT_EQ(ReadNotes(), expected) << "step " << step;
    ASSERT_EQ(history.GetMarkCount(), std::ssize(marks));
  }
}

TEST_F(UndoHistory, ReportsTheNetChangeOfEachObjectSinceAMark) {
  Note* changed = Note::Create(session);
  Note* deleted = Note::Create(session);
  const Tag start = history.CreateMark();
  Note* created = Note::Create(session);
  Note* fleeting = Note::Create(session);
  deleted->SetValue(1);
  // This mark splits the edits into two periods, so the report has to combine them: created then
  // modified counts as created, modified then destroyed as deleted, and created then destroyed as
  // nothing.
  history.CreateMark();
  changed->SetValue(1);
  created->SetValue(1);
  deleted->Destroy();
  fleeting->Destroy();

  ObjectChanges changes;
  history.GetChangesAfterMark(start, changes);
  EXPECT_EQ(changes.at(changed)->GetActionType(), kModified);
  EXPECT_EQ(changes.at(created)->GetActionType(), kCreated);
  EXPECT_EQ(changes.at(deleted)->GetActionType(), kDeleted);
  EXPECT_FALSE(changes.contains(fleeting));

  // What waits to be redone has not happened.
  history.RollToMark(start);
  changes.clear();
  history.GetChangesAfterMark(start, changes);
  EXPECT_TRUE(changes.empty());
}

TEST_F(UndoHistory, RollsBodiesWithTheObjectsBackToWhereTheirPartitionJoined) {
  const SLBUtils utils;

  const Tag beforeJoining = history.CreateMark();
  // This body exists before its partition joins the history, so a roll to the earlier mark cannot
  // take it away.
  const Tag early = MakeSphere(1);
  history.AddRollingPartition(utils.EntityGetPartition(early));
  history.AddRollingPartition(session->GetZELMOPartition());
  // The interaction's own partition is not accepted as a rolling one, although it was just
  // offered.
  EXPECT_FALSE(history.IsRollingPartition(session->GetZELMOPartition()));

  EXPECT_TRUE(history.IsAtCurrentMark());
  const Tag late = MakeSphere(2);
  // No object has changed; the new body alone is enough to leave the mark.
  EXPECT_FALSE(history.IsAtCurrentMark());
  const Tag note = Note::Create(session)->GetTag();
  const Tag after = history.CreateMark();

  history.RollToMark(beforeJoining);
  EXPECT_TRUE(utils.IsBody(early));
  EXPECT_FALSE(utils.IsBody(late));
  EXPECT_EQ(tags.FindTaggedEntityFromTag(note), nullptr);
  history.RollToMark(after);
  EXPECT_TRUE(utils.IsBody(late));
  EXPECT_NE(tags.FindTaggedEntityFromTag(note), nullptr);
}

// A mark taken after a roll back past a restore point sets the restore point aside, with the mark
// it rests on, and a roll to it brings both back in place of the marks taken since. Only the mark
// that the run began from, going, drops the run.
TEST_F(UndoHistory, ARestorePointOutlivesAMarkTakenAfterARollBackPastIt) {
  const SLBUtils utils;
  Note* note = Note::Create(session, 1);
  const Tag first = MakeSphere(1);
  history.AddRollingPartition(utils.EntityGetPartition(first));
  const Tag root = history.CreateMark();
  note->SetValue(2);
  const Tag middleBody = MakeSphere(2);
  const Tag middle = history.CreateMark();
  note->SetValue(3);
  const Tag point = history.CreateRestorePoint();
  // Made after the restore point, so a roll to the point must give 3 and not 4.
  note->SetValue(4);

  history.RollToMark(root);
  note->SetValue(5);
  const Tag otherBody = MakeSphere(3);
  const Tag other = history.CreateMark();
  // Only the root and the new mark are counted; the restore point is set aside but can still be
  // found by its tag.
  EXPECT_EQ(history.GetMarkCount(), 2);
  EXPECT_NE(history.GetMarkByTag(point), nullptr);

  history.RollToMark(point);
  EXPECT_TRUE(history.IsAtCurrentMark());
  EXPECT_EQ(note->GetValue(), 3);
  EXPECT_TRUE(utils.IsBody(middleBody));
  EXPECT_FALSE(utils.IsBody(otherBody));
  EXPECT_EQ(history.GetMarkByTag(other), nullptr);
  history.RollToMark(middle);
  EXPECT_EQ(note->GetValue(), 2);
  history.RollToMark(point);
  EXPECT_EQ(note->GetValue(), 3);
  // The root, the middle mark and the restore point are back in line.
  EXPECT_EQ(history.GetMarkCount(), 3);

  // Aside again, then its root goes: the run can no longer be reached.
  history.RollToMark(root);
  history.CreateMark();
  history.DeleteMark(root);
  EXPECT_EQ(history.GetMarkByTag(point), nullptr);
  EXPECT_EQ(history.GetMarkByTag(middle), nullptr);
  // The tag no longer names a mark, so the roll changes nothing: the note keeps the 1 it got from
  // the roll to the root.
  history.RollToMark(point);
  EXPECT_EQ(note->GetValue(), 1);
  EXPECT_FALSE(utils.IsBody(middleBody));
}

TEST_F(UndoHistory, TagsNameOnlyTheirOwnKindOfThing) {
  Note* note = Note::Create(session);
  // A tag of another kind gives null and not a wrongly typed object.
  EXPECT_EQ(TagManager::FindInteractionFromTag(session->GetTag()), session);
  EXPECT_EQ(TagManager::FindInteractionFromTag(note->GetTag()), nullptr);
  EXPECT_EQ(tags.FindReferenceFromTag(note->GetTag()), nullptr);
}

TEST_F(UndoHistory, TheLaterOfTwoObjectsWithOneIdIsRenumbered) {
  Note* first = Note::Create(session);
  Note* second = Note::Create(session);
  second->SetId(50);
  EXPECT_EQ(tags.FindTaggedEntityById(50), second);
  first->SetId(50);
  // While two objects share an id, the lookup finds the one that received it last. Renumbering
  // instead goes by age: the first note keeps 50 and the second gets 51.
  EXPECT_EQ(tags.FindTaggedEntityById(50), first);
  EXPECT_EQ(tags.RenumberDuplicateIds(), 51);
  EXPECT_EQ(tags.FindTaggedEntityById(51), second);
}

}  // namespace
}  // namespace ZELMOUNIT017
