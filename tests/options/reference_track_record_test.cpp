/*
 * Checks how a record of one change to entities absorbs later changes, settles on its final kind
 * and then acts on the references involved. The first two tests run tables of old and new tags
 * through Combine and Normalise and compare the outcome as plain values. The others build real
 * groups on a block, call Apply and look at which references each entity still has. References
 * that lose their entity are collected in a shared set instead of being destroyed on the spot.
 */
#include "options/reference_track_record.h"

#include "model/references/reference.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using Kind = ReferenceTrackRecord::Kind;
using enum ReferenceTrackRecord::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

// Holds the tags in sets, so two changes are equal whatever the order in which a record lists its
// tags.
struct Change {
  Kind kind;
  std::set<Tag> before;
  std::set<Tag> after;

  bool operator==(const Change&) const = default;
};

class TrackRecords : public SessionTest {
 protected:
  ReferenceTrackRecord Record(const Change& change,
                              const std::vector<Reference*>& references = {}) {
    ReferenceTrackRecord record(session, change.kind);
    for (const Tag tag : change.before) record.AddOldTag(tag);
    for (const Tag tag : change.after) record.AddNewTag(tag);
    for (Reference* reference : references) record.AddReference(reference);
    return record;
  }

  static Change ChangeOf(const ReferenceTrackRecord& record) {
    return {record.GetKind(),
            {record.GetOldTags().begin(), record.GetOldTags().end()},
            {record.GetNewTags().begin(), record.GetNewTags().end()}};
  }

  std::vector<Reference*> ReferencesOf(Tag entity) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(session, entity, references);
    return references;
  }

  const Tag a = top, b = bottom, c = side;
  // A tag with no entity behind it, for the cases that depend on what survives.
  const Tag dead = 999999;
  TaggedSet<Reference> doomed;
};

TEST_F(TrackRecords, LaterEventsAreFoldedIn) {
  // Each row is the first event, the later one and the expected result. In the fifth, a is copied
  // to b and b then splits into a and c; b remains as an old piece, so the record becomes a
  // replacement of a by b and c.
  const Change cases[][3] = {
      {{kNone, {}, {}}, {kSplit, {a}, {b}}, {kSplit, {a}, {b}}},
      {{kSplit, {a}, {b}}, {kSplit, {a}, {c}}, {kSplit, {a}, {b, c}}},
      {{kSplit, {a}, {b}}, {kMerged, {b, c}, {c}}, {kReplaced, {a, b}, {}}},
      {{kCopied, {a}, {b}}, {kDeleted, {b}, {}}, {kNone, {}, {}}},
      {{kCopied, {a}, {b}}, {kSplit, {b}, {a, c}}, {kReplaced, {a}, {b, c}}},
      {{kMerged, {dead, a}, {a}}, {kDeleted, {a}, {}}, {kDeleted, {dead}, {}}},
      {{kMerged, {dead, a}, {a}}, {kSplit, {a}, {b}}, {kReplaced, {dead, a}, {a, b}}},
      {{kDeleted, {a}, {}}, {kCopied, {a}, {b}}, {kDeleted, {a}, {}}},
      {{kPassive, {a}, {a}}, {kReplaced, {a}, {b}}, {kPassive, {a}, {a}}},
  };
  for (const auto& [first, later, expected] : cases) {
    ReferenceTrackRecord record = Record(first);
    EXPECT_TRUE(record.Combine(Record(later)));
    // The pointer difference counts single changes, so a failure in row n, counted from zero,
    // prints 3n.
    EXPECT_EQ(ChangeOf(record), expected) << &first - &cases[0][0];
  }
  EXPECT_FALSE(Record({kSplit, {a}, {b}}).Combine(Record({kNone, {}, {}})));
}

TEST_F(TrackRecords, TheKindIsSettledByWhatSurvives) {
  const std::pair<Change, Kind> cases[] = {
      {{kMerged, {a}, {a}}, kNone},       {{kMerged, {dead}, {a}}, kReplaced},
      {{kMerged, {a}, {dead}}, kDeleted}, {{kMerged, {dead, a}, {a}}, kMerged},
      {{kSplit, {a}, {dead}}, kNone},     {{kDeleted, {dead}, {}}, kDeleted},
      {{kDeleted, {}, {}}, kNone},
  };
  for (const auto& [change, expected] : cases) {
    ReferenceTrackRecord record = Record(change);
    // Tags without a living entity stop counting: a merge of a into dead leaves nothing new and
    // becomes a deletion, while a merge of dead into a becomes a replacement.
    record.Normalise();
    EXPECT_EQ(record.GetKind(), expected);
  }
}

TEST_F(TrackRecords, ACopyDoesNotInheritTheReferencesOfItsSource) {
  Reference* reference = Ref(top);
  const Tag copy = block.Copy(session->GetVersion()).GetTag();
  const Tag copiedTop = FaceAt(copy, {5, 3, 4});
  const Tag otherGroup = utils.GroupCreateFromEntities(copy, {copiedTop});
  std::vector<Tag> groups;
  utils.EntityGetOwningGroups(copiedTop, groups);
  // One group came along with the copied body and the other was made just above. Apply has to
  // remove the first and leave the second.
  ASSERT_EQ(groups.size(), 2u);

  // A new entity may have come by a reference of its own in the meantime.
  Reference* own = Ref(side);
  EXPECT_TRUE(Record({kCopied, {top}, {copiedTop, side}}).Apply(doomed));
  groups.clear();
  utils.EntityGetOwningGroups(copiedTop, groups);
  EXPECT_THAT(groups, ElementsAre(otherGroup));
  EXPECT_THAT(ReferencesOf(top), ElementsAre(reference));
  EXPECT_THAT(ReferencesOf(side), ElementsAre(own));
}

TEST_F(TrackRecords, ASplitLeavesTheReferenceWithItsOwnPiece) {
  Reference* reference = Ref(top);
  // Puts the new piece into the group of the reference, the state that Apply has to clean up after
  // a split.
  utils.GroupAddEntities(utils.AttribGetOwner(reference->GetAttTag()), {side});
  EXPECT_TRUE(Record({kSplit, {top}, {side}}, {reference}).Apply(doomed));
  EXPECT_THAT(ReferencesOf(side), IsEmpty());
  EXPECT_THAT(FaultsOf(reference), IsEmpty());

  // One old face against two new ones is no merge that can be applied to this reference: Apply
  // answers false and dooms nothing.
  EXPECT_FALSE(Record({kMerged, {top}, {side, bottom}}, {reference}).Apply(doomed));
  EXPECT_THAT(doomed, IsEmpty());
  EXPECT_TRUE(Record({kDeleted, {top}, {}}, {reference}).Apply(doomed));
  EXPECT_THAT(doomed, ElementsAre(reference));
}

}  // namespace
}  // namespace ZELMOUNIT017
