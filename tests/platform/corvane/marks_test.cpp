/*
 * Checks that marks in a partition record edits and roll them back exactly. The broadest test
 * makes random edits and compares a full copy of the state after each roll with the one kept when
 * the mark was made. The others pin down single rules: which changes are reported as net, what a
 * roll leaves alone, when an operation is refused, and how cached data learns of both edits and
 * rolls. Marks belong to the current partition, so tests that need a clean history first make a
 * partition of their own.
 */
#include <map>
#include <random>

#include "corvane/entity.h"
#include "corvane/topology_edit.h"
#include "store_fixture.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Changes {
  Tags created, modified, deleted;

  // Copies the lists out before it frees the record, which the caller must not read afterwards.
  static Changes Take(SLB_PMARK_changes_r_s& record) {
    const auto tags = [](const SLB_ENTITY_array_s& list) { return Tags(list.begin(), list.end()); };
    Changes changes{tags(record.created), tags(record.modified), tags(record.deleted)};
    SLB_PMARK_changes_r_f(&record);
    return changes;
  }
};

class MarksTest : public StoreTest {
 protected:
  static bool IsAtMark() {
    bool atMark = false;
    MustSucceed(SLB_PARTITION_ask_pmark(CurrentPartition(), nullptr, &atMark));
    return atMark;
  }

  // Makes a mark to learn the pending changes of one class, and deletes it again.
  static Changes Pending(SLB_class wanted) {
    const std::span classes(&wanted, 1);
    Tag mark = SLB_null_tag;
    SLB_PMARK_changes_r_s record;
    // The new mark reports what changed since the one before it. Deleting it hands those changes
    // back to the earlier mark, so that a second call, perhaps for another class, still finds
    // them.
    MustSucceed(SLB_PARTITION_make_pmark_2(CurrentPartition(), {classes, classes, classes}, &mark,
                                           &record));
    MustSucceed(SLB_PMARK_delete({&mark, 1}));
    return Changes::Take(record);
  }

  static Tag MakeCurrentPartition() {
    Tag partition = SLB_null_tag;
    MustSucceed(SLB_PARTITION_create_empty(&partition));
    MustSucceed(SLB_PARTITION_set_current(partition));
    return partition;
  }

  // The list must not be empty, as the size is a divisor. Stepping with std::next lets it serve a
  // map as well as an array.
  template <typename List>
  auto Pick(const List& list) {
    return *std::next(list.begin(), random_() % list.size());
  }

  // One random edit, or none where the chosen kind does not apply. The result need not be a
  // sensible solid: a face may get a sphere that misses its edges, since only the restoring of the
  // data is tested.
  void EditAtRandom(Editor& editor, Tag definition) {
    Owned<Tag> owned;
    MustSucceed(SLB_PARTITION_ask_bodies(CurrentPartition(), &owned.count, &owned.data));
    const Tags bodies = owned.ToVector();
    if (bodies.empty()) return void(MakeBlock(1, 2, 3));
    const Tag body = Pick(bodies);
    const Tag edge = Pick(EdgesOf(body));
    const double number = random_() % 100;
    switch (random_() % 13) {
      case 0:
        // Keeps the partition at three bodies or fewer.
        return bodies.size() < 3 ? void(editor.CopyBody(body)) : editor.Delete(body);
      case 1:
        return editor.SetPosition(Pick(VerticesOf(body)), {number, 0, 1});
      case 2:
        return void(editor.SplitEdge(edge, Vec3{number, 0, 0}));
      case 3:
        for (Tag vertex : VerticesOf(body)) {
          // A block's corners have three edges each, so only a vertex left by an earlier split
          // qualifies.
          if (EdgesOf(vertex).size() == 2) return editor.JoinEdges(vertex, Pick(EdgesOf(vertex)));
        }
        return;
      case 4:
        return void(Label(edge, definition, static_cast<int>(number)));
      case 5:
        return void(editor.MakeGroup(body, {{edge}, {Pick(FacesOf(body))}}));
      case 6:
        return editor.SetSurface(Pick(FacesOf(body)), Sphere{{}, number + 1}, true);
      case 7:
        return void(editor.Attach(edge, editor.CopyGeometry(editor.Detach(edge))));
      case 8:
        if (const Tags labels = AttributesOf(edge); !labels.empty()) editor.Delete(Pick(labels));
        return;
      case 9:
        if (const Tags groups = GroupsOf(edge); !groups.empty()) {
          editor.SetGroupMembers(Pick(groups), {{Pick(VerticesOf(body))}});
        }
        return;
      case 10:
        return editor.SetTolerance(edge, number * 1e-7);
      case 11:
        return editor.AddToPart(body, editor.MakeGeometry(Vec3{0, number, 0}));
      default:
        return editor.ReverseEdge(edge);
    }
  }

  // Seeded afresh for each run of edits, so that one failing seed can be repeated by itself.
  std::mt19937 random_;
};

TEST_F(MarksTest, RandomEditsMarksAndGotosEqualFullCopies) {
  const Tag definition = MakeDefinition("label");
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_.seed(seed);
    const Tag partition = MakeCurrentPartition();
    std::map<Tag, std::string> copies;
    for (int step = 0; step < 150; ++step) {
      const unsigned action = random_() % 10;
      if (action < 4) {
        Edited([&](Editor& editor) { EditAtRandom(editor, definition); });
      } else if (action == 4) {
        const std::string before = FullCopy();
        // The editor lives only as long as the loop and is dropped without its edits being kept.
        // Each round goes on with a chance of three in four, so there are three edits on average
        // and sometimes none.
        for (Editor abandoned; random_() % 4 != 0;) EditAtRandom(abandoned, definition);
        ASSERT_EQ(FullCopy(), before);
      } else if (action < 7 || copies.empty()) {
        // The right side is evaluated first, so the copy is taken just before the mark is made.
        copies[MakeMark()] = FullCopy();
      } else if (const Tag mark = Pick(copies).first; action < 9) {
        // The copies of later marks are kept, so a roll may go forwards as well as back, and edits
        // after it start a new branch.
        MustSucceed(SLB_PMARK_goto_2(mark));
        ASSERT_EQ(FullCopy(), copies[mark]);
        ASSERT_TRUE(IsAtMark());
      } else {
        // The marks that remain must still restore their own states, which the later rolls check.
        MustSucceed(SLB_PMARK_delete({&mark, 1}));
        copies.erase(mark);
      }
    }
    for (const auto& [mark, copy] : copies) {
      MustSucceed(SLB_PMARK_goto_2(mark));
      ASSERT_EQ(FullCopy(), copy);
    }
    MustSucceed(SLB_PARTITION_delete(partition));
  }
}

TEST_F(MarksTest, ReportsNetChangesAgainAfterTheMarkIsDeleted) {
  const Tag block = MakeBlock(4, 4, 4);
  const Tag edge = EdgeAt(block, {2, 0, 0});
  const Tag moved = VertexAt(block, {4, 4, 4});
  const Tag start = MakeMark();

  Label(FacesOf(block).back(), MakeDefinition("label"), 1);
  const auto split = Edited([&](Editor& editor) {
    editor.SetPosition(moved, {4, 4, 5});
    // Sets the corner to where it already is. This must not show up as a modification below.
    editor.SetPosition(VertexAt(block, {0, 0, 4}), {0, 0, 4});
    return editor.SplitEdge(edge, Vec3{2, 0, 0});
  });

  EXPECT_THAT(Pending(SLB_CLASS_vertex).created, ElementsAre(split.vertex));
  EXPECT_THAT(Pending(SLB_CLASS_vertex).modified, ElementsAre(moved));
  EXPECT_THAT(Pending(SLB_CLASS_edge).modified, ElementsAre(edge));
  // Only the two faces beside the split edge count. Those round the moved corner, at x = 4, y = 4
  // and z = 4, are not listed for the vertex's sake.
  EXPECT_THAT(Pending(SLB_CLASS_face).modified, testing::UnorderedElementsAreArray(FacesOf(edge)));

  const SLB_class edges[] = {SLB_CLASS_edge};
  SLB_PMARK_changes_r_s record;
  // Asks what a roll to the mark would do, without doing it: the edge made by the split would be
  // deleted, and is still live afterwards.
  MustSucceed(SLB_PMARK_ask_entities(start, {edges, edges, edges}, &record));
  const Changes ofGoto = Changes::Take(record);
  EXPECT_THAT(ofGoto.created, IsEmpty());
  EXPECT_THAT(ofGoto.deleted, ElementsAre(split.edge));
  EXPECT_TRUE(IsLive(split.edge));
}

TEST_F(MarksTest, WhatIsMadeAndDeletedAgainLeavesThePartitionAtItsMark) {
  const Tag block = MakeBlock(1, 1, 1);
  EXPECT_FALSE(IsAtMark());
  MakeMark();
  const Tags temporary{Edited([](Editor& editor) { return editor.MakeGeometry(Vec3{}); }),
                       Edited([&](Editor& editor) { return editor.MakeGroup(block, {}); })};
  EXPECT_FALSE(IsAtMark());
  // The mark compares net state, so making and deleting cancel out.
  MustSucceed(SLB_ENTITY_delete(temporary));
  EXPECT_TRUE(IsAtMark());
}

TEST_F(MarksTest, IdentifiersRollBackButTagsDoNot) {
  const Tag block = MakeBlock(1, 1, 1);
  const Tag mark = MakeMark();
  const auto makeGroup = [&](Editor& editor) { return editor.MakeGroup(block, {}); };
  const Tag first = Edited(makeGroup);
  const int identifier = IdentifierOf(first);
  MustSucceed(SLB_PMARK_goto_2(mark));
  const Tag second = Edited(makeGroup);
  // The roll gives the identifier free again, but a tag is not handed out twice, so the stale one
  // cannot come to mean the new group.
  EXPECT_GT(second, first);
  EXPECT_EQ(IdentifierOf(second), identifier);
}

TEST_F(MarksTest, ABodyThatChangesPartitionOutlivesTheRollbackOfItsOldOne) {
  const Tag home = CurrentPartition();
  const Tag scratch = MakeCurrentPartition();
  const Tag held = MakeBlock(1, 1, 1);
  const Tag mark = MakeMark();
  const Tag fresh = MakeBlock(2, 2, 2);
  const Tags faces = FacesOf(fresh);

  // The mark still needs this body to restore its state, so it cannot leave. The other was made
  // after the mark and can; had it stayed, the roll would have removed it.
  EXPECT_EQ(SLB_BODY_change_partition(held, home), SLB_ERROR_in_use_c);
  MustSucceed(SLB_BODY_change_partition(fresh, home));
  MustSucceed(SLB_PMARK_goto_2(mark));
  EXPECT_EQ(PartitionOf(held), scratch);
  EXPECT_EQ(FacesOf(fresh), faces);
  EXPECT_EQ(PartitionOf(faces.front()), home);
}

TEST_F(MarksTest, ItemsSurviveARollAndDieWithTheirPartition) {
  const Tag home = CurrentPartition();
  const Tag partition = MakeCurrentPartition();
  const Tag mark = MakeMark();
  Tag item = SLB_null_tag;
  MustSucceed(SLB_APPITEM_create(this, &item));
  MustSucceed(SLB_PMARK_goto_2(mark));
  void* pointer = nullptr;
  MustSucceed(SLB_APPITEM_ask(item, &pointer));
  EXPECT_EQ(pointer, this);

  const Tag face = FacesOf(MakeBlock(1, 1, 1)).front();
  // Refused while the partition still has a body in it. The plain call below deletes the contents
  // too, and the partition that was current before takes over again.
  EXPECT_EQ(SLB_PARTITION_delete(partition, {.delete_contents = false}), SLB_ERROR_in_use_c);
  MustSucceed(SLB_PARTITION_delete(partition));
  for (Tag tag : {partition, mark, item, face}) EXPECT_FALSE(IsLive(tag));
  EXPECT_EQ(CurrentPartition(), home);
}

TEST_F(MarksTest, MarksNeedRollbackAndAnIdleKernel) {
  const Tag mark = MakeMark();
  {
    // An open editor alone makes the kernel busy; the block closes it before rollback is switched
    // off.
    const Editor open;
    EXPECT_EQ(SLB_PMARK_goto_2(mark), SLB_ERROR_busy_c);
  }
  MustSucceed(SLB_SESSION_set_rollback(false));
  EXPECT_FALSE(IsLive(mark));
  EXPECT_EQ(SLB_PARTITION_make_pmark(CurrentPartition(), nullptr), SLB_ERROR_rollback_off_c);
}

TEST_F(MarksTest, DerivedDataFollowsEditsAndRolls) {
  const Tag block = MakeBlock(1, 1, 1);
  const Tag corner = VertexAt(block, {1, 1, 1});
  Tags touched = FacesOf(corner);
  std::ranges::sort(touched);
  const auto facesMadeAnew = [&] {
    Tags faces;
    // The function given to Cached runs only where a face has no stored value, so the list holds
    // the faces whose data was dropped since the last call.
    for (Tag face : FacesOf(block)) Cached<Tag>(face, [&] { return faces.emplace_back(face); });
    return faces;
  };
  std::uint64_t cursor = 0;
  // The first call has no earlier state to compare with and gives nothing, which means that all
  // faces count as new. It also moves the cursor on, so that later calls give just the changes
  // since, and an empty list when there are none.
  EXPECT_EQ(FacesChangedSince(block, cursor), std::nullopt);
  EXPECT_EQ(facesMadeAnew(), FacesOf(block));

  const Tag mark = MakeMark();
  Edited([&](Editor& editor) { editor.SetPosition(corner, {1, 1, 2}); });
  EXPECT_EQ(facesMadeAnew(), touched);
  EXPECT_EQ(FacesChangedSince(block, cursor), touched);
  EXPECT_EQ(FacesChangedSince(block, cursor), Tags{});
  MustSucceed(SLB_PMARK_goto_2(mark));
  // The roll puts the corner back, yet its faces count as changed again, since data made after the
  // edit no longer fits them.
  EXPECT_EQ(facesMadeAnew(), touched);
  EXPECT_EQ(FacesChangedSince(block, cursor), touched);
}

// A search that tries one draft after another and rolls each back changes the same few faces
// thousands of times in one call; those who follow the body's changes must still learn that only
// those faces changed, and not have to take every face afresh.
TEST_F(MarksTest, FacesChangedAgainAndAgainAreStillKnownOnceEach) {
  constexpr int kTries = 2000;  // Twelve thousand changes of three faces.
  const Tag block = MakeBlock(1, 1, 1);
  const Tag corner = VertexAt(block, {1, 1, 1});
  Tags touched = FacesOf(corner);
  std::ranges::sort(touched);
  std::uint64_t cursor = 0;
  // Called only to move the cursor to the present state.
  FacesChangedSince(block, cursor);

  const Tag mark = MakeMark();
  for (int i = 0; i < kTries; ++i) {
    Edited([&](Editor& editor) { editor.SetPosition(corner, {1, 1, 2}); });
    MustSucceed(SLB_PMARK_goto_2(mark));
  }
  // The corner ends where it began, but its three faces are still reported, sorted and without
  // repeats.
  EXPECT_EQ(FacesChangedSince(block, cursor), touched);
  EXPECT_EQ(FacesChangedSince(block, cursor), Tags{});
}

}  // namespace
}  // namespace corvane
