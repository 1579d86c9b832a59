#pragma once

#include <vector>

#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

// What a modelling operation did to some referenced entities: the tags before and the tags after.
// The operation makes one for each event, combines those of the same entities, and at its end
// applies them, so that the references follow their entities or go.
//
// The lists of tags are sets: whatever combines them may sort them.
class ReferenceTrackRecord {
 public:
  enum class Kind {
    kNone = 0,
    kDeleted = 1,
    kMerged = 2,    // The one new tag is the survivor.
    kCopied = 3,    // The new tags are the copies.
    kSplit = 4,     // The new tags are the pieces that split off.
    kReplaced = 5,  // Also several kinds of change combined.
    kPassive = 6,   // Changes nothing, and gives way to any later record.
  };

  // Only Apply needs the interaction.
  explicit ReferenceTrackRecord(Interaction* interaction = nullptr, Kind kind = Kind::kNone)
      : interaction_(interaction), kind_(kind) {}
  // Takes the kind and the tags, but no references.
  ReferenceTrackRecord(Interaction* interaction, const ReferenceTrackRecord& other);

  Kind GetKind() const { return kind_; }
  void SetKind(Kind kind) { kind_ = kind; }
  const std::vector<Tag>& GetOldTags() const { return oldTags_; }
  const std::vector<Tag>& GetNewTags() const { return newTags_; }
  void AddOldTag(Tag tag) { oldTags_.push_back(tag); }
  void AddNewTag(Tag tag) { newTags_.push_back(tag); }
  // Both lists in one: sorted, each tag once, and without the null tag.
  std::vector<Tag> GetTags() const;

  // Those that named the old entities.
  const std::vector<Reference*>& GetReferences() const { return references_; }
  void AddReference(Reference* reference) { references_.push_back(reference); }

  // Folds in what happened to the same entities afterwards. False for a record of no known change.
  bool Combine(const ReferenceTrackRecord& later);
  // Removes from both lists the tags that both hold.
  void RemoveCommonTags();
  // Drops the new tags that are dead, and settles the kind from what remains.
  void Normalise();

  // Moves the references to what stands for their entities, and mends their kernel records. Those
  // that have nothing to move to are added to `doomed`, for the caller to destroy, and so are those
  // whose entity went into one that has a reference of its own in their instance: that reference
  // takes over their relations and classes. False, with nothing changed, for a merge without a
  // single survivor.
  bool Apply(TaggedSet<Reference>& doomed) const;

 private:
  void CombineDeletion(const ReferenceTrackRecord& later);
  void CombineMerge(const ReferenceTrackRecord& later);
  void CombineSplit(const ReferenceTrackRecord& later);

  void ApplyMerge(Reference* reference, TaggedSet<Reference>& doomed) const;
  void ApplyReplacement(Reference* reference, TaggedSet<Reference>& doomed) const;
  // False when the reference is doomed and its users have gone to the successor's own reference.
  bool MoveOnto(Reference* reference, Tag successor, TaggedSet<Reference>& doomed) const;
  Reference* FindHeir(Tag successor, Instance* instance) const;
  void DisinheritNewEntities() const;

  Interaction* interaction_;
  Kind kind_;
  std::vector<Tag> oldTags_;
  std::vector<Tag> newTags_;
  std::vector<Reference*> references_;
};

}  // namespace ZELMOUNIT017
