#include "options/reference_track_record.h"

#include <algorithm>
#include <set>

#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

void UniteTags(std::vector<Tag>& tags, const std::vector<Tag>& more) {
  std::set<Tag> all(tags.begin(), tags.end());
  all.insert(more.begin(), more.end());
  all.erase(kNullTag);
  tags.assign(all.begin(), all.end());
}

void RemoveTags(std::vector<Tag>& tags, const std::vector<Tag>& unwanted) {
  const std::set<Tag> lookup(unwanted.begin(), unwanted.end());
  std::erase_if(tags, [&lookup](Tag tag) { return lookup.contains(tag); });
}

bool IsAlive(Tag entity) { return SLBUtils().IsEntity(entity); }

// Relations and classes can live on with the heir; other users go with the reference. The heir
// names the entity that the reference's went into, so a relation reads it as it read the reference.
void MoveUsers(Reference* reference, Reference* heir) {
  for (Relation* relation : reference->GetUsers<Relation>()) {
    const bool sense = relation->GetReferenceSense(reference);
    const RelationSubtype subtype = relation->GetRelationSubtype(reference);
    if (!relation->SwapReference(reference, heir)) continue;
    relation->SetReferenceSense(heir, sense, /*remeasure=*/false);
    relation->SetRelationSubtype(heir, subtype, /*remeasure=*/false);
  }
  for (EquivalenceClass* equivalenceClass : reference->GetUsers<EquivalenceClass>()) {
    equivalenceClass->SwapReference(reference, heir);
  }
}

// The reference whose own kernel record the group is. Null for a copy of such a group.
Reference* FindRecordOwner(Interaction& interaction, Tag group) {
  Reference* reference = Reference::GetReferenceFromGroup(&interaction, group);
  if (!reference || !interaction.CheckIsValidObject(reference)) return nullptr;
  return SLBUtils().AttribGetOwner(reference->GetAttTag()) == group ? reference : nullptr;
}

}  // namespace

ReferenceTrackRecord::ReferenceTrackRecord(Interaction* interaction,
                                           const ReferenceTrackRecord& other)
    : interaction_(interaction),
      kind_(other.kind_),
      oldTags_(other.oldTags_),
      newTags_(other.newTags_) {}

std::vector<Tag> ReferenceTrackRecord::GetTags() const {
  std::vector<Tag> tags = oldTags_;
  UniteTags(tags, newTags_);
  return tags;
}

// ---- Combining ----

bool ReferenceTrackRecord::Combine(const ReferenceTrackRecord& later) {
  if (later.kind_ <= Kind::kNone || later.kind_ > Kind::kPassive) return false;

  const bool laterIsEvent = later.kind_ < Kind::kReplaced;
  if (kind_ == Kind::kNone || (kind_ == Kind::kPassive && laterIsEvent)) {
    kind_ = later.kind_;
    oldTags_ = later.oldTags_;
    newTags_ = later.newTags_;
    return true;
  }
  // Nothing more can happen to what is gone.
  if (kind_ == Kind::kDeleted) return true;

  if (later.kind_ == Kind::kDeleted) CombineDeletion(later);
  if (later.kind_ == Kind::kMerged) CombineMerge(later);
  if (later.kind_ == Kind::kSplit) CombineSplit(later);
  if (later.kind_ == Kind::kCopied) {
    kind_ = Kind::kReplaced;
    UniteTags(newTags_, later.newTags_);
  }
  return true;
}

void ReferenceTrackRecord::CombineDeletion(const ReferenceTrackRecord& later) {
  RemoveTags(oldTags_, later.oldTags_);
  RemoveTags(newTags_, later.oldTags_);
  if (!newTags_.empty()) return;

  if (kind_ == Kind::kMerged || kind_ == Kind::kReplaced) {
    kind_ = Kind::kDeleted;
    std::erase_if(oldTags_, IsAlive);
  } else {
    kind_ = Kind::kNone;
    oldTags_.clear();
  }
}

void ReferenceTrackRecord::CombineMerge(const ReferenceTrackRecord& later) {
  if (kind_ == Kind::kMerged) return UniteTags(newTags_, later.newTags_);

  std::vector<Tag> absorbed = later.oldTags_;
  RemoveTags(absorbed, later.newTags_);
  kind_ = Kind::kReplaced;
  RemoveTags(newTags_, absorbed);
  UniteTags(oldTags_, absorbed);
}

void ReferenceTrackRecord::CombineSplit(const ReferenceTrackRecord& later) {
  UniteTags(newTags_, later.newTags_);
  if (kind_ == Kind::kSplit) return;

  if (kind_ == Kind::kMerged) {
    UniteTags(oldTags_, later.oldTags_);
  } else {
    RemoveTags(newTags_, oldTags_);
  }
  kind_ = Kind::kReplaced;
}

void ReferenceTrackRecord::RemoveCommonTags() {
  const std::vector<Tag> before = oldTags_;
  RemoveTags(oldTags_, newTags_);
  RemoveTags(newTags_, before);
}

void ReferenceTrackRecord::Normalise() {
  std::erase_if(newTags_, std::not_fn(IsAlive));

  if (kind_ == Kind::kMerged && oldTags_.size() < 2) {
    // One entity cannot merge: it was replaced, or it went.
    RemoveCommonTags();
    if (oldTags_.size() != 1 || newTags_.size() > 1) {
      kind_ = Kind::kNone;
    } else {
      kind_ = newTags_.empty() ? Kind::kDeleted : Kind::kReplaced;
    }
  } else if (newTags_.empty() && (kind_ != Kind::kDeleted || oldTags_.empty())) {
    kind_ = Kind::kNone;
  }
}

// ---- Applying ----

bool ReferenceTrackRecord::Apply(TaggedSet<Reference>& doomed) const {
  if (kind_ == Kind::kMerged && newTags_.size() != 1) return false;
  if (kind_ == Kind::kCopied) DisinheritNewEntities();

  for (Reference* reference : references_) {
    if (kind_ == Kind::kDeleted) doomed.insert(reference);
    if (kind_ == Kind::kMerged) ApplyMerge(reference, doomed);
    if (kind_ == Kind::kSplit) reference->UpdateCorvaneData();
    if (kind_ == Kind::kReplaced) ApplyReplacement(reference, doomed);
  }
  return true;
}

void ReferenceTrackRecord::ApplyMerge(Reference* reference, TaggedSet<Reference>& doomed) const {
  const Tag survivor = newTags_.front();
  if (reference->GetEntityTag() == survivor) return;
  MoveOnto(reference, survivor, doomed);
}

void ReferenceTrackRecord::ApplyReplacement(Reference* reference,
                                            TaggedSet<Reference>& doomed) const {
  if (IsAlive(reference->GetEntityTag())) {
    reference->UpdateCorvaneData();
    DisinheritNewEntities();
    return;
  }
  if (newTags_.size() != 1) {
    doomed.insert(reference);
    return;
  }
  // If the entity merged into one that then split, the group holds that one too.
  if (MoveOnto(reference, newTags_.front(), doomed)) reference->UpdateCorvaneData();
}

// A pair has one reference at most. When the successor already has one in the reference's
// instance, whether it had it before the change or another reference has just moved there, that
// one inherits the relations and classes, and this one goes. Otherwise this one moves.
bool ReferenceTrackRecord::MoveOnto(Reference* reference, Tag successor,
                                    TaggedSet<Reference>& doomed) const {
  Reference* heir = FindHeir(successor, reference->GetInstance());
  if (!heir) {
    reference->ReplaceEntityTag(successor);
    return true;
  }
  // An heir that is itself going cannot keep anything.
  if (!doomed.contains(heir)) MoveUsers(reference, heir);
  doomed.insert(reference);
  return false;
}

Reference* ReferenceTrackRecord::FindHeir(Tag successor, Instance* instance) const {
  std::vector<Reference*> before;
  if (Model::GetReferencesOfEntity(successor, before)) {
    const auto heir = std::ranges::find(before, instance, &Reference::GetInstance);
    if (heir != before.end()) return *heir;
  }
  return interaction_->FindInReferenceMap(successor, instance);
}

// The kernel copies groups with their members, so a new entity would seem to have the references of
// its source. A reference's own record must survive this.
void ReferenceTrackRecord::DisinheritNewEntities() const {
  const SLBUtils utils;
  for (const Tag entity : newTags_) {
    std::vector<Tag> groups;
    utils.EntityGetOwningGroups(entity, groups);
    for (const Tag group : groups) {
      if (!Reference::HasReferenceAttribute(interaction_, group)) continue;
      const Reference* owner = FindRecordOwner(*interaction_, group);
      if (!owner) {
        utils.EntityDelete(group);
      } else if (owner->GetEntityTag() != entity) {
        utils.GroupRemoveEntities(group, {entity});
      }
    }
  }
}

}  // namespace ZELMOUNIT017
