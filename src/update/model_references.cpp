// How references follow their entities through a modelling call.
//
// Either the kernel tells, through the callbacks of an attribute, which referenced entities it
// touched, and each reference's group tells what became of its entity; or the call's track records
// are searched for referenced tags. Both ways end in records that are applied to the references.

#include <algorithm>
#include <span>

#include "corvane/attribute.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "update/cut_and_paster.h"
#include "update/model.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Kind = ReferenceTrackRecord::Kind;

// The definition is both looked up and created under this name, so a changed name would no longer
// find the definition in existing parts.
constexpr char kTrackingAttdefName[] = "TOLVIK/ZELMO_REFERENCE_TRACKING";

// Any kind that is not a split, merge or copy is timed as a deletion.
InfoCollectorType CallbackTimer(Kind kind) {
  switch (kind) {
    case Kind::kSplit:
      return InfoCollectorType::kReferenceCallbackSplit;
    case Kind::kMerged:
      return InfoCollectorType::kReferenceCallbackMerge;
    case Kind::kCopied:
      return InfoCollectorType::kReferenceCallbackCopy;
    default:
      return InfoCollectorType::kReferenceCallbackDelete;
  }
}

// The old tags of a merge, less its survivor.
std::vector<Tag> AbsorbedTags(const ReferenceTrackRecord& merge) {
  // The survivor is the first new tag, and a merge lists it among the old tags too. Old tags 8, 5
  // with new tag 5 leave 8.
  std::vector<Tag> absorbed = merge.GetOldTags();
  if (!merge.GetNewTags().empty()) std::erase(absorbed, merge.GetNewTags().front());
  return absorbed;
}

// Asks for exactly one tag, so a record that covers several entities does not match even if all of
// them are candidates.
bool IsOneOf(const std::vector<Tag>& tags, const std::set<Tag>& candidates) {
  return tags.size() == 1 && candidates.contains(tags.front());
}

// None if the records have been cleared meanwhile.
std::span<TrackingData* const> MapDataFrom(const TrackingManager& tracking, std::size_t first) {
  // The start is clamped because subspan must not begin past the end. With first at 10 and 4
  // entries left, the span begins at 4 and is empty.
  const std::span all(tracking.GetCorvaneMapData());
  return all.subspan(std::min(first, all.size()));
}

// The data is created with an unknown type and takes its real content from the record.
void AddMapData(TrackingManager& tracking, const ReferenceTrackRecord& record) {
  TrackingData::CreateCorvaneMapData(&tracking, TrackingDataTypeUnknown)
      ->SetFromReferenceRecord(record);
}

}  // namespace

// ---- Before the call

Tag Model::FindOrCreateReferenceTrackingAttdef() {
  const SLBUtils utils;
  Tag definition = utils.AttDefFind(kTrackingAttdefName);
  if (definition == kNullTag) {
    definition =
        utils.AttDefCreate({.name = kTrackingAttdefName,
                            .attrib_class = SLB_ATTRIB_class_link_c,
                            .owner_classes = {SLB_CLASS_face, SLB_CLASS_edge, SLB_CLASS_vertex}});
  }
  // A definition that came in with a part file has no callbacks yet.
  const SLB_ATTDEF_callbacks_s callbacks{.on_split = ReferenceCallbackSplit,
                                         .on_merge = ReferenceCallbackMerge,
                                         .on_delete = ReferenceCallbackDelete,
                                         .on_copy = ReferenceCallbackCopy};
  // Done on every call, for a definition that was found as well as for a new one.
  utils.AttDefRegisterCallbacks(definition, callbacks, /*watchOnly=*/true);
  return definition;
}

// A null body stands for all references of the interaction. Tags are stored and not pointers,
// because a reference may be destroyed while the map is in use.
void Model::BuildReferenceMap(const ZELMOBody& body) {
  std::vector<Reference*> references;
  if (body.IsNull()) {
    references = interaction_->GetReferencesInMapOrder();
  } else {
    Reference::FindInteractionReferencesForBody(interaction_, body, references);
  }
  for (const Reference* reference : references) {
    Shared().referencesOfEntity[reference->GetEntityTag()].insert(reference->GetTag());
  }
}

// Drops references that no longer exist. If none is left it returns false and leaves the output as
// it was. There must be a scope, since the lookup goes through the interaction of the innermost
// one.
bool Model::GetReferencesOfEntity(Tag entity, std::vector<Reference*>& references) {
  const auto entry = Shared().referencesOfEntity.find(entity);
  if (entry == Shared().referencesOfEntity.end()) return false;

  std::vector<Reference*> alive;
  for (const Tag tag : entry->second) {
    Reference* reference = Innermost()->interaction_->FindReferenceFromTag(tag);
    if (reference) alive.push_back(reference);
  }
  if (alive.empty()) return false;
  references = std::move(alive);
  return true;
}

// Fills the map, then puts the tracking attribute on every referenced entity. An empty set of
// bodies adds nothing to the map and just marks what is already in it, which UpdateReferenceMap
// makes use of.
void Model::SetupReferenceTracking(const std::set<ZELMOBody>& bodies) {
  SharedState& shared = Shared();
  for (const ZELMOBody& body : bodies) {
    BuildReferenceMap(body);
    if (body.IsNotNull()) shared.trackedBodies.insert(body);
  }

  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag definition = shared.trackingAttdef = interaction_->GetReferenceTrackingAttdef();
  utils.AttDefSetCallbackFlags(
      definition, {.on_split = true, .on_merge = true, .on_delete = true, .on_copy = true});
  for (const auto& [entity, references] : shared.referencesOfEntity) {
    // The map may name entities that are not topology, and those cannot carry the attribute.
    if (!utils.IsTopol(entity)) continue;
    // Looked for first, because a nested scope or a repeated setup meets entities that are already
    // marked.
    Tag attribute = utils.EntityGetFirstAttrib(entity, definition);
    if (attribute == kNullTag) utils.AttribCreateEmpty(entity, definition, attribute);
    // RemoveReferenceAttributes searches the bodies noted here, so a body left out would keep its
    // attributes.
    shared.trackedBodies.insert(GetOwningBody(entity));
  }
}

void Model::RemoveReferenceAttributes() {
  const Tag definition = Shared().trackingAttdef;
  if (definition == kNullTag) return;

  const SLBUtils utils;
  // The callbacks are switched off before the attributes are deleted, so that the cleaning up is
  // not itself recorded as a change.
  utils.AttDefSetCallbackFlags(definition, {});
  for (const ZELMOBody& body : Shared().trackedBodies) {
    Tags attributes;
    if (body.GetAllAttribs(interaction_->GetVersion(), definition, attributes) > 0) {
      utils.EntitiesDelete(attributes);
    }
  }
}

// ---- During it

void Model::ReferenceCallbackSplit(Tag entity, Tag, Tag, Tag piece) {
  // The entity split is the old tag and the new piece the new one. If face 5 gives off face 6, the
  // record reads 5 to 6.
  AddCallbackRecord(Kind::kSplit, {entity}, {piece});
}

void Model::ReferenceCallbackMerge(Tag entity, Tag, Tag, Tag absorbed) {
  // The survivor stands on both sides: if 5 absorbs 8, the old tags are 8, 5 and the new tag is 5.
  // AbsorbedTags relies on this form.
  AddCallbackRecord(Kind::kMerged, {absorbed, entity}, {entity});
}

void Model::ReferenceCallbackDelete(Tag entity) { AddCallbackRecord(Kind::kDeleted, {entity}, {}); }

void Model::ReferenceCallbackCopy(Tag entity, Tag, Tag, Tag copy) {
  AddCallbackRecord(Kind::kCopied, {entity}, {copy});
  // The attribute is copied too, perhaps into another body.
  if (Innermost()) Shared().trackedBodies.insert(GetOwningBody(copy));
}

// Events go to the innermost scope alone and in the order in which they happen.
// TrackMergedReferenceRecords depends on that order.
void Model::AddCallbackRecord(Kind kind, const Tags& oldTags, const Tags& newTags) {
  Model* scope = Innermost();
  if (!scope || !scope->interaction_) return;
  const ScopedTimer timer(scope->interaction_->GetInfoCollector(), CallbackTimer(kind));
  scope->callbackRecords_.push_back(scope->MakeRecord(kind, oldTags, newTags));
}

ReferenceTrackRecord Model::MakeRecord(Kind kind, const Tags& oldTags, const Tags& newTags) const {
  Record record(interaction_, kind);
  for (const Tag tag : oldTags) record.AddOldTag(tag);
  for (const Tag tag : newTags) record.AddNewTag(tag);
  return record;
}

// ---- Collecting records

void Model::CollectReferenceRecords(const std::set<Tag>* cutEntities, CutAndPaster* cutAndPaster) {
  // A set, so an entity hit by several events is examined once, for its final state.
  std::set<Tag> touched;
  for (const Record& event : callbackRecords_) {
    for (const Tag tag : event.GetTags()) touched.insert(tag);
  }

  for (const Tag entity : touched) {
    std::vector<Reference*> references;
    if (!GetReferencesOfEntity(entity, references)) continue;
    Record record(interaction_);
    // One reference speaks for all on the same entity, since they share its fate. The others are
    // attached to the record below.
    references.front()->FillTrackingRecord(record);
    if (record.GetKind() == Kind::kNone) continue;

    if (cutEntities && record.GetKind() == Kind::kMerged) {
      const Tags absorbed = AbsorbedTags(record);
      const auto isCut = [&](Tag tag) { return cutEntities->contains(tag); };
      // The survivor's own references have nothing to fear.
      if (std::ranges::count(absorbed, entity) > 0 && std::ranges::all_of(absorbed, isCut)) {
        record = MakeRecord(Kind::kDeleted, absorbed, {});
      }
    }
    for (Reference* reference : references) record.AddReference(reference);
    referenceRecords_.push_back(std::move(record));
  }
  // Reported before the replacements are worked in, so the update data of this call shows the
  // deletions and copies as they were found.
  ReportUpdateData(0);

  std::set<Tag> pasted;
  if (cutAndPaster) {
    AddReplacedReferenceRecords(cutAndPaster->GetReferenceEntities());
    cutAndPaster->GetPastedEntities(pasted);
  }
  // Set in every case, with an empty set when nothing was pasted.
  interaction_->SetCutAndPasteFaces(pasted);
}

// To the kernel, an entity that was cut out and pasted back is one deletion and one copy.
void Model::AddReplacedReferenceRecords(const TaggedMap<Reference, Tag>& replacements) {
  std::vector<Record> records;
  std::set<Tag> before, after;
  for (const auto& [reference, entity] : replacements) {
    // No new entity was found for this reference, so it gets no replacement record.
    if (entity == kNullTag) continue;
    before.insert(reference->GetEntityTag());
    after.insert(entity);
    records.push_back(MakeRecord(Kind::kReplaced, {reference->GetEntityTag()}, {entity}));
    records.back().AddReference(reference);
  }
  // If edge 12 was pasted back as 30, the deletion of 12 and the copy to 30 both go, and one
  // replacement of 12 by 30 takes their place. Left in, the deletion would compete with it for the
  // same references.
  std::erase_if(referenceRecords_, [&](const Record& record) {
    return (record.GetKind() == Kind::kDeleted && IsOneOf(record.GetOldTags(), before)) ||
           (record.GetKind() == Kind::kCopied && IsOneOf(record.GetNewTags(), after));
  });
  std::ranges::move(records, std::back_inserter(referenceRecords_));
}

void Model::CollectTrackedReferenceRecords() {
  // Starts at this scope's first entry, so data from earlier calls is not read again.
  for (TrackingData* data : MapDataFrom(Tracking(), firstTrackingData_)) {
    if (data->GetIsPartitionChange() || data->GetReferencesProcessed()) continue;
    // Marked before the search for references, so an entry that concerns none is skipped next time
    // too.
    data->SetReferencesProcessed(true);

    Tags tags;
    data->GetAllTags(tags);
    // A reference can be reached through more than one tag of an entry, and must be attached once.
    TaggedSet<Reference> concerned;
    for (const Tag tag : tags) {
      std::vector<Reference*> references;
      GetReferencesOfEntity(tag, references);
      concerned.insert(references.begin(), references.end());
    }
    if (concerned.empty()) continue;

    // The cast requires that the values of the tracking data types and of the record kinds agree.
    // Changing one enumeration means changing the other.
    Record record =
        MakeRecord(static_cast<Kind>(data->GetType()), data->GetOldTags(), data->GetNewTags());
    for (Reference* reference : concerned) record.AddReference(reference);
    referenceRecords_.push_back(std::move(record));
  }
  ReportUpdateData(0);
}

void Model::CollectVertexReferenceRecords() {
  Tags created = createdVertices_;
  Tags deleted = deletedVertices_;
  // Takes the partition changes, which CollectTrackedReferenceRecords passes over. Each created or
  // deleted entry must have at least one tag on the matching side.
  for (TrackingData* data : MapDataFrom(Tracking(), firstTrackingData_)) {
    if (!data->GetIsPartitionChange()) continue;
    if (data->GetType() == TrackingDataTypeCreated) created.push_back(data->GetNewTags().front());
    if (data->GetType() == TrackingDataTypeDeleted) deleted.push_back(data->GetOldTags().front());
  }

  // An entity that was merged or replaced is gone too, but its references have a place to go.
  std::set<Tag> succeeded;
  // Needs the merge and replacement records, so those have to be collected first. The references
  // still name their old entities here, because nothing has been applied yet.
  for (const Record& record : referenceRecords_) {
    if (record.GetKind() != Kind::kMerged && record.GetKind() != Kind::kReplaced) continue;
    for (const Reference* reference : record.GetReferences()) {
      succeeded.insert(reference->GetEntityTag());
    }
  }

  // Earlier records may already have been reported, so the report at the end starts from this
  // index.
  const std::size_t first = referenceRecords_.size();
  for (const Tag entity : created) {
    // A new vertex is written as a copy without an original, and no references are attached to it.
    referenceRecords_.push_back(MakeRecord(Kind::kCopied, {}, {entity}));
  }
  for (const Tag entity : deleted) {
    std::vector<Reference*> references;
    if (succeeded.contains(entity) || !GetReferencesOfEntity(entity, references)) continue;
    Record& record = referenceRecords_.emplace_back(MakeRecord(Kind::kDeleted, {entity}, {}));
    for (Reference* reference : references) record.AddReference(reference);
  }
  ReportUpdateData(first);
}

// ---- Reporting them

void Model::ReportUpdateData(std::size_t firstRecord) {
  if (!Tracking().GetReportUpdateData()) return;
  for (const Record& record : std::span(referenceRecords_).subspan(firstRecord)) {
    TrackingData::CreateZELMOUpdateData(&Tracking(), TrackingDataTypeUnknown)
        ->CopyReferenceRecord(record);
  }
}

// Returns true when changes are not tracked, so that the references are still updated. False comes
// from merged callback data that could not be combined.
bool Model::ReportReferenceChanges() {
  if (!Tracking().GetTrackChanges()) return true;
  if (Tracking().GetMergeCallbackData()) return TrackMergedReferenceRecords();
  TrackReferenceRecords();
  return true;
}

void Model::TrackReferenceRecords() {
  for (const Record& record : referenceRecords_) {
    // The filter rebuilds a record from its tags alone, without its references. It therefore
    // judges a copy, and the record that is still to be applied stays whole.
    Record judged(interaction_, record);
    if (FilterReferenceRecord(judged) && !Tracking().HasEqualTrackingData(record)) {
      AddMapData(Tracking(), record);
    }
  }
}

bool Model::TrackMergedReferenceRecords() {
  // Points into callbackRecords_, so that vector must not grow until the records have been
  // written.
  std::map<Tag, Record*> accumulated;
  for (Record& event : callbackRecords_) {
    if (!AccumulateReferenceRecord(event, accumulated)) return false;
  }

  // The records lie in one vector, so the order of their addresses is that of the events.
  std::set<Record*> distinct;
  // One record is entered under several tags, and the set brings it down to a single entry.
  for (const auto& [entity, record] : accumulated) distinct.insert(record);
  for (Record* record : distinct) {
    if (FilterReferenceRecord(*record)) AddMapData(Tracking(), *record);
  }
  return true;
}

// Folds an event into the record that tells the story of its entities so far, or lets it begin one.
bool Model::AccumulateReferenceRecord(Record& record, std::map<Tag, Record*>& accumulated) {
  const Tags tags = record.GetTags();
  const auto known = std::ranges::find_if(tags, [&](Tag tag) { return accumulated.contains(tag); });
  if (known != tags.end()) {
    Record* story = accumulated.at(*known);
    const Tags before = story->GetTags();
    // Combine may refuse, and then the accumulation as a whole is given up.
    if (!story->Combine(record)) return false;
    const Tags after = story->GetTags();
    for (const Tag tag : before) {
      // The binary search needs the tags in ascending order. Tags that dropped out of the story
      // lose their entry, so a later event on them is not added to it.
      if (!std::ranges::binary_search(after, tag)) accumulated.erase(tag);
    }
    for (const Tag tag : after) accumulated.emplace(tag, story);
    // A deletion goes on and takes over the entries of its own tags. If a story holds 5 and 6 and
    // 6 is deleted, 6 then leads to the deletion, while 5 still leads to the story.
    if (record.GetKind() != Kind::kDeleted) return true;
  }
  for (const Tag tag : tags) accumulated[tag] = &record;
  return true;
}

// Tidies the record, and tells whether it says anything new about a referenced entity.
bool Model::FilterReferenceRecord(Record& record) const {
  const Kind kind = record.GetKind();
  if (kind == Kind::kDeleted || kind == Kind::kMerged || kind == Kind::kReplaced) {
    Tags referenced = record.GetOldTags();
    // A merge of 8 and 5 into 5 where 8 has no references keeps 5 as its one old tag.
    std::erase_if(referenced, [](Tag tag) { return !Shared().referencesOfEntity.contains(tag); });
    record = MakeRecord(kind, referenced, record.GetNewTags());
  }
  record.Normalise();
  return record.GetKind() != Kind::kNone && !Tracking().HasEqualTrackingData(record);
}

// ---- Applying them

bool Model::ApplyReferenceRecords() {
  TaggedSet<Reference> doomed;
  // Stops at the first record that fails, so later ones are not applied. The doomed references
  // gathered up to then are destroyed all the same.
  const bool applied = std::ranges::all_of(
      referenceRecords_, [&](const Record& record) { return record.Apply(doomed); });
  // With more than one scope open there is an outer one. This has to precede the destruction, as
  // it looks the doomed references up by tag.
  if (Shared().scopes.size() > 1) UpdateReferenceMap(doomed);

  interaction_->DestroyObjects(doomed);
  if (!interaction_->OperationStarted()) interaction_->DestroyStaleConstructions();
  return applied;
}

// An outer scope goes on with the map, and must find the references where they are now.
void Model::UpdateReferenceMap(const TaggedSet<Reference>& doomed) {
  std::map<Tag, std::set<Tag>> updated;
  for (const auto& [entity, tags] : Shared().referencesOfEntity) {
    for (const Tag tag : tags) {
      Reference* reference = interaction_->FindReferenceFromTag(tag);
      // Doomed references leave the map. A tag for which no reference is found stays under its old
      // entity. A reference 70 that moved from edge 5 to edge 9 is now filed under 9.
      if (reference && doomed.contains(reference)) continue;
      updated[reference ? reference->GetEntityTag() : entity].insert(tag);
    }
  }
  Shared().referencesOfEntity = std::move(updated);
  // Marks the entities the references have moved to, which may not carry the attribute yet.
  SetupReferenceTracking({});
}

bool Model::FollowReferences() {
  CollectReferenceRecords();
  // Reporting comes first because its filter looks up the old tags in the map, which applying may
  // rewrite. If reporting fails, nothing is applied.
  return ReportReferenceChanges() && ApplyReferenceRecords();
}

}  // namespace ZELMOUNIT017
