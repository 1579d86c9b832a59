/*
 * Keeps an interaction's records of what its operations changed. Kernel and toolkit track records
 * are translated into TrackingData as they are handed in, while changes to the interaction's own
 * objects are gathered from a rollback mark when the outermost scope closes. The manager owns the
 * records in one map; the four lists and the old-tag index hold plain pointers to them, so all are
 * emptied together. Begin and end calls must pair up, or the depth does not return to zero and
 * object changes go uncollected.
 */
#include "update/tracking_manager.h"

#include <algorithm>

#include "corvane/tracking.h"
#include "foundation/rollback_manager.h"
#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "options/reference_track_record.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The kernel and the toolkit number their types consecutively, and in the API's order.
TrackingDataType TypeOfCode(int code, int deletedCode, int lastCode, TrackingDataType otherwise) {
  // The mapping goes by offset: a code two above deletedCode becomes the value two above
  // TrackingDataTypeDeleted. Outside the range the cast could give a value without a name, so the
  // caller's type is kept.
  if (code < deletedCode || code > lastCode) return otherwise;
  return static_cast<TrackingDataType>(TrackingDataTypeDeleted + code - deletedCode);
}

TrackingDataType TypeOf(const ReferenceTrackRecord& record) {
  return static_cast<TrackingDataType>(record.GetKind());
}

// The lists are taken by value so that sorting leaves the callers' order alone. Repeats count: 5,
// 5, 7 is not the same as 5, 7.
bool HaveSameTags(std::vector<Tag> a, std::vector<Tag> b) {
  std::ranges::sort(a);
  std::ranges::sort(b);
  return a == b;
}

// Works by exclusion: an object type that is not listed here is reported, and so is a type added
// later.
bool IsTracked(ObjectType type) {
  switch (type) {
    case ObjectTypeUnknown:
    case ObjectTypeInteraction:
    case ObjectTypeMappingData:
    case ObjectTypeReorderBlendsOptions:
    case ObjectTypeCutOptions:
    case ObjectTypeCopyOptions:
    case ObjectTypeDeleteFacesOptions:
    case ObjectTypeShellOptions:
    case ObjectTypePasteOptions:
    case ObjectTypeOffsetFacesOptions:
    case ObjectTypeFeatureProcedureData:
    case ObjectTypeReplaceFacesWithSheetOptions:
    case ObjectTypeExtractBodyPersistentDataOptions:
    case ObjectTypeRestoreBodyPersistentDataOptions:
    case ObjectTypeRemoveFaceShellPersistentDataOptions:
    case ObjectTypeBodyIsPasteToolOptions:
      return false;
    default:
      return true;
  }
}

}  // namespace

// ---- TrackingData ----

TrackingData::TrackingData(TrackingManager& manager, TrackingDataType type)
    : manager_(manager), tag_(manager.interaction_.CreateApplicationItem(this)), type_(type) {}

// The application item refers to this record, so it has to go with it; a leftover tag could still
// lead to the address of a destroyed record.
TrackingData::~TrackingData() { SLBUtils().AppItemDelete(tag_); }

TrackingData* TrackingData::CreateCorvaneLabelData(TrackingManager* manager,
                                                   TrackingDataType type) {
  return manager->AddRecord(manager->labelData_, type);
}

TrackingData* TrackingData::CreateCorvaneMapData(TrackingManager* manager, TrackingDataType type) {
  return manager->AddRecord(manager->mapData_, type);
}

TrackingData* TrackingData::CreateZELMOData(TrackingManager* manager, TrackingDataType type) {
  return manager->AddRecord(manager->objectData_, type);
}

TrackingData* TrackingData::CreateZELMOUpdateData(TrackingManager* manager, TrackingDataType type) {
  return manager->AddRecord(manager->updateData_, type);
}

void TrackingData::GetAllTags(std::vector<Tag>& tags) const {
  // A modified object has its tag in both lists; the set reduces it to one.
  std::set<Tag> all(oldTags_.begin(), oldTags_.end());
  all.insert(newTags_.begin(), newTags_.end());
  all.erase(kNullTag);
  tags.assign(all.begin(), all.end());
}

void TrackingData::AddOldTag(Tag tag) {
  // A tag that is added twice indexes the record twice, which merely repeats a comparison in
  // HasEqualTrackingData.
  oldTags_.push_back(tag);
  manager_.IndexOldTag(tag, this);
}

void TrackingData::AddDeletedTag(Tag tag) {
  type_ = TrackingDataTypeDeleted;
  AddOldTag(tag);
}

void TrackingData::AddCreatedTag(Tag tag) {
  type_ = TrackingDataTypeCreated;
  AddNewTag(tag);
}

void TrackingData::AddModifiedTag(Tag tag) {
  type_ = TrackingDataTypeModified;
  AddNewTag(tag);
}

void TrackingData::AddSLBTrackRecord(const SLB_TOPOL_track_record_r_s& record) {
  // The type is replaced if the code is in range, but the tags are appended, so a second kernel
  // record extends what the first one left.
  type_ = TypeOfCode(record.type, SLB_track_delete_c, SLB_track_replace_c, type_);
  for (int i = 0; i < record.source_count; ++i) AddOldTag(record.sources[i]);
  for (int i = 0; i < record.product_count; ++i) AddNewTag(record.products[i]);
}

void TrackingData::AddGYXTrackRecord(const GYX_ENTITY_track_record_r_s& record) {
  type_ = TypeOfCode(record.type, GYX_track_deleted_c, GYX_track_transferred_c, type_);
  for (Tag source : record.sources) AddOldTag(source);
  for (Tag product : record.products) AddNewTag(product);
}

void TrackingData::SetFromReferenceRecord(const ReferenceTrackRecord& record) {
  CopyReferenceRecord(record);
  // The copy bypasses AddOldTag, so the tags are indexed here. Index entries for the record's
  // earlier tags stay; the full comparison in HasEqualTrackingData decides about them.
  for (Tag tag : oldTags_) manager_.IndexOldTag(tag, this);
}

void TrackingData::CopyReferenceRecord(const ReferenceTrackRecord& record) {
  type_ = TypeOf(record);
  oldTags_ = record.GetOldTags();
  newTags_ = record.GetNewTags();
}

bool TrackingData::IsEqualToReferenceRecord(const ReferenceTrackRecord& record) const {
  return type_ == TypeOf(record) && HaveSameTags(oldTags_, record.GetOldTags()) &&
         HaveSameTags(newTags_, record.GetNewTags());
}

// ---- TrackingManager ----

void TrackingManager::BeginOperationScope(bool clearData, bool createMark) {
  // For two nested scopes the depth runs 1, 2, 1, 0. The inner scope's arguments are ignored, so
  // it cannot drop records that the outer one is still collecting.
  if (++depth_ > 1) return;
  if (clearData) ClearData();
  if (trackChanges_ && createMark) mark_ = interaction_.CreateMark();
}

void TrackingManager::EndOperationScope() {
  // A null mark means that the outermost scope did not ask for one or that tracking was off when
  // it opened; there is then nothing to compare with.
  if (--depth_ > 0 || mark_ == kNullTag) return;
  // Collecting reads mark_, so it has to come before the mark is reset and deleted.
  CollectObjectChanges();
  interaction_.DeleteMark(std::exchange(mark_, kNullTag));
}

void TrackingManager::RenewMark() {
  if (mark_ == kNullTag) return;
  interaction_.DeleteMark(mark_);
  mark_ = interaction_.CreateMark();
}

void TrackingManager::CollectObjectChanges() {
  ObjectChanges changes;
  interaction_.GetChangesAfterMark(mark_, changes);
  for (const auto& [changed, action] : changes) {
    // A changed entry that is not a tagged entity has no tag to put in a record and is passed
    // over.
    const auto* object = dynamic_cast<const TaggedEntity*>(changed);
    if (!object || !IsTracked(object->GetObjectType())) continue;
    TrackingData* record = AddRecord(objectData_, TrackingDataTypeUnknown);
    switch (action->GetActionType()) {
      case RollbackAction::ActionType::kCreated:
        record->AddCreatedTag(object->GetTag());
        break;
      case RollbackAction::ActionType::kModified:
        // The object keeps its tag through a modification, so the same tag goes in as old and
        // comes out as new.
        record->AddOldTag(object->GetTag());
        record->AddModifiedTag(object->GetTag());
        break;
      case RollbackAction::ActionType::kDeleted:
        record->AddDeletedTag(object->GetTag());
        break;
    }
  }
}

TrackingData* TrackingManager::AddRecord(Records& list, TrackingDataType type) {
  // The constructor is private, open only to the class and its friend, so make_unique could not
  // call it.
  std::unique_ptr<TrackingData> record(new TrackingData(*this, type));
  list.push_back(record.get());
  owned_.emplace(list.back(), std::move(record));
  return list.back();
}

void TrackingManager::ClearData() {
  // The plain pointers go first and the owning map last, so that no list is left holding a
  // destroyed record.
  for (Records* list : {&labelData_, &mapData_, &objectData_, &updateData_}) list->clear();
  recordsByOldTag_.clear();
  owned_.clear();
}

TrackingData* TrackingManager::FindTrackingDataFromTag(Tag tag) const {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  if (!utils.AppItemIs(tag)) return nullptr;
  // The tag may name an application item of some other kind, so the pointer is only looked up
  // among the owned records before it is used as one.
  const auto entry = owned_.find(utils.AppItemAsk(tag));
  return entry == owned_.end() ? nullptr : entry->second.get();
}

bool TrackingManager::HasEqualTrackingData(const ReferenceTrackRecord& record) const {
  // Besides settling the answer, this keeps front() below from being called on an empty list.
  if (record.GetOldTags().empty()) return false;
  // An equal record has all the same old tags, so any one of them leads to it.
  const auto candidates = recordsByOldTag_.find(record.GetOldTags().front());
  return candidates != recordsByOldTag_.end() &&
         std::ranges::any_of(candidates->second, [&record](const TrackingData* candidate) {
           return candidate->IsEqualToReferenceRecord(record);
         });
}

int TrackingManager::GetDeletedEntityTags(std::set<Tag>& tags) const {
  tags.clear();
  for (const TrackingData* record : mapData_) {
    if (record->type_ != TrackingDataTypeDeleted) continue;
    // The set counts an entity once even if several records report its deletion.
    tags.insert(record->oldTags_.begin(), record->oldTags_.end());
  }
  return static_cast<int>(tags.size());
}

int TrackingManager::GetMergedEntityGroups(std::vector<std::set<Tag>>& groups) const {
  groups.clear();
  for (const TrackingData* record : mapData_) {
    if (record->type_ != TrackingDataTypeMerged) continue;
    // The group joins both sides: old tags 11 and 12 merged into 11 give the group 11, 12. Groups
    // of separate records stay separate even if they share a tag.
    groups.emplace_back(record->oldTags_.begin(), record->oldTags_.end())
        .insert(record->newTags_.begin(), record->newTags_.end());
  }
  return static_cast<int>(groups.size());
}

}  // namespace ZELMOUNIT017
