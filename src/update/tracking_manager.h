#pragma once

// What an API call changed, for the application to read afterwards: records of the kernel entities
// and of the interaction's own objects that it deleted, created, merged, split or modified.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/entity.h"
#include "foundation/tag.h"

struct GYX_ENTITY_track_record_r_s;
struct SLB_TOPOL_track_record_r_s;

namespace ZELMOUNIT017 {

class Interaction;
class ReferenceTrackRecord;
class TrackingManager;

// One change: the tags that went in and the tags that came out. It has a tag of its own, by which
// the application names it, and lives until its manager's data is cleared.
class TrackingData final : public Entity {
 public:
  // Each makes an empty record in the manager's list of that kind.
  static TrackingData* CreateCorvaneLabelData(TrackingManager* manager, TrackingDataType type);
  static TrackingData* CreateCorvaneMapData(TrackingManager* manager, TrackingDataType type);
  static TrackingData* CreateZELMOData(TrackingManager* manager, TrackingDataType type);
  static TrackingData* CreateZELMOUpdateData(TrackingManager* manager, TrackingDataType type);
  ~TrackingData() override;

  Tag GetTag() const { return tag_; }
  TrackingDataType GetType() const { return type_; }
  // An old tag that is added through these is not indexed.
  std::vector<Tag>& GetOldTags() { return oldTags_; }
  std::vector<Tag>& GetNewTags() { return newTags_; }
  // Replaces the list by both lists' tags in ascending order, each once and without the null tag.
  void GetAllTags(std::vector<Tag>& tags) const;

  void AddOldTag(Tag tag);
  void AddNewTag(Tag tag) { newTags_.push_back(tag); }
  // These three set the type too. A modified tag is a new tag.
  void AddDeletedTag(Tag tag);
  void AddCreatedTag(Tag tag);
  void AddModifiedTag(Tag tag);

  // A type that the API has no name for leaves the record's type as it is.
  void AddSLBTrackRecord(const SLB_TOPOL_track_record_r_s& record);
  void AddGYXTrackRecord(const GYX_ENTITY_track_record_r_s& record);

  // Both replace the type and the tags. Only the first indexes them for HasEqualTrackingData.
  void SetFromReferenceRecord(const ReferenceTrackRecord& record);
  void CopyReferenceRecord(const ReferenceTrackRecord& record);
  bool IsEqualToReferenceRecord(const ReferenceTrackRecord& record) const;  // In any order.

  // Notes of the modelling frame: the record came from a partition mark, and it has been examined.
  bool GetIsPartitionChange() const { return isPartitionChange_; }
  void SetIsPartitionChange(bool isPartitionChange) { isPartitionChange_ = isPartitionChange; }
  bool GetReferencesProcessed() const { return referencesProcessed_; }
  void SetReferencesProcessed(bool processed) { referencesProcessed_ = processed; }

 private:
  friend class TrackingManager;

  TrackingData(TrackingManager& manager, TrackingDataType type);

  TrackingManager& manager_;
  Tag tag_;
  TrackingDataType type_;
  std::vector<Tag> oldTags_;
  std::vector<Tag> newTags_;
  bool isPartitionChange_ = false;
  bool referencesProcessed_ = false;
};

// Owns an interaction's tracking records. They are not part of the undo state.
class TrackingManager final : public Entity {
 public:
  using Records = std::vector<TrackingData*>;

  explicit TrackingManager(Interaction* interaction) : interaction_(*interaction) {}

  // ---- Scopes ----

  // Scopes nest, and only the outermost does anything. Opening it drops the old records if asked,
  // and takes a mark if asked while changes are tracked. Closing it makes a record of each object
  // that changed since that mark, and deletes the mark.
  void BeginOperationScope(bool clearData, bool createMark);
  void EndOperationScope();
  int GetScopeDepth() const { return depth_; }
  // After a roll to an earlier mark: only what changes from now on is collected.
  void RenewMark();

  // ---- Switches ----

  bool GetTrackChanges() const { return trackChanges_; }
  void SetTrackChanges(bool track) { trackChanges_ = track; }
  // Whether a modelling call's changes to one referenced entity are combined into one record.
  bool GetMergeCallbackData() const { return mergeCallbackData_; }
  void SetMergeCallbackData(bool merge) { mergeCallbackData_ = merge; }
  // Whether those changes are also kept as update data.
  bool GetReportUpdateData() const { return reportUpdateData_; }
  void SetReportUpdateData(bool report) { reportUpdateData_ = report; }

  // ---- Records, each kind in order of creation ----

  const Records& GetCorvaneLabelData() const { return labelData_; }  // The toolkit's labels.
  const Records& GetCorvaneMapData() const { return mapData_; }      // Kernel entities.
  const Records& GetZELMOData() const { return objectData_; }        // The interaction's objects.
  const Records& GetZELMOUpdateData() const { return updateData_; }  // Referenced entities.
  void ClearData();

  // Null unless the tag names one of this manager's records.
  TrackingData* FindTrackingDataFromTag(Tag tag) const;
  // The pointer is compared, never followed.
  bool ContainsTrackingData(const void* record) const { return owned_.contains(record); }
  // A record without old tags never has an equal.
  bool HasEqualTrackingData(const ReferenceTrackRecord& record) const;

  // From the map data. Both replace the output and return its size.
  int GetDeletedEntityTags(std::set<Tag>& tags) const;
  int GetMergedEntityGroups(std::vector<std::set<Tag>>& groups) const;

 private:
  friend class TrackingData;

  TrackingData* AddRecord(Records& list, TrackingDataType type);
  void IndexOldTag(Tag tag, TrackingData* record) { recordsByOldTag_[tag].push_back(record); }
  void CollectObjectChanges();

  Interaction& interaction_;
  std::map<const void*, std::unique_ptr<TrackingData>> owned_;  // Only searched.
  Records labelData_;
  Records mapData_;
  Records objectData_;
  Records updateData_;
  std::map<Tag, Records> recordsByOldTag_;
  bool trackChanges_ = true;
  bool mergeCallbackData_ = false;
  bool reportUpdateData_ = false;
  Tag mark_ = kNullTag;
  int depth_ = 0;
};

}  // namespace ZELMOUNIT017
