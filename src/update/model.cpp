// The scope of a modelling operation: its partition marks, and the tracking data that it makes of
// what changed under them.

#include "update/model.h"

#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

struct PartitionChanges {
  std::vector<Tag> created;
  std::vector<Tag> modified;
  std::vector<Tag> deleted;
};

// What has changed since the partition's current mark, as the application should see it: the sheets
// that stand for profiles during an update are hidden. Only faces and edges are listed as modified.
bool AskChanges(Interaction& interaction, Tag partition, ChangeFilter filter, bool mapVertices,
                PartitionChanges& changes) {
  // Each question makes and deletes a temporary mark, so the next one is again measured from the
  // operation's own mark. That lets CollectChangesOfPartition ask several times about the same
  // changes.
  const SLBUtils& utils = interaction.GetSLBUtils();
  const ChangeLists lists{.created = &changes.created,
                          .modified = filter.edges ? &changes.modified : nullptr,
                          .deleted = &changes.deleted};
  // The kernel lists changes only as it makes a mark; deleting that mark hands them back.
  const Tag mark = utils.PartitionMakePMark(partition, lists, filter);
  if (mark == kNullTag) return false;
  utils.PMarkDelete(mark);

  if (UpdateManager* update = interaction.GetUpdateManager()) {
    // Works on the collected lists before any caller sees them, so tracking data and vertex lists
    // are both built from the adjusted tags.
    update->ProcessTrackingDataEntitiesForProfileEdit(changes.created, changes.modified,
                                                      changes.deleted, mapVertices);
  }
  return true;
}

void TrackPartitionChanges(TrackingManager& tracking, const PartitionChanges& changes) {
  const auto track = [&](const std::vector<Tag>& entities, void (TrackingData::*add)(Tag)) {
    for (const Tag entity : entities) {
      // Each entity gets a record of its own, flagged as coming from a partition comparison rather
      // than from a track record.
      TrackingData* data = TrackingData::CreateCorvaneMapData(&tracking, TrackingDataTypeUnknown);
      (data->*add)(entity);
      data->SetIsPartitionChange(true);
    }
  };
  track(changes.deleted, &TrackingData::AddDeletedTag);
  track(changes.created, &TrackingData::AddCreatedTag);
  track(changes.modified, &TrackingData::AddModifiedTag);
}

}  // namespace

// ---- The scope

Model::SharedState& Model::Shared() {
  static SharedState state;
  return state;
}

Model* Model::Innermost() { return Shared().scopes.empty() ? nullptr : Shared().scopes.back(); }

void Model::ClearStaticData() { Shared() = {}; }

Model::Model(Interaction* interaction, std::vector<FeatureBodyId>* procFeatures)
    : interaction_(interaction), procFeatures_(procFeatures) {
  if (interaction && interaction->GetTrackingManager()) {
    // Nested operations append to the same list. If it already holds 12 records, this scope's own
    // start at index 12.
    firstTrackingData_ = Tracking().GetCorvaneMapData().size();
  }
  Shared().scopes.push_back(this);
}

Model::~Model() {
  // Marks still held here are deleted without a roll, so leaving the scope by itself undoes
  // nothing.
  RemovePMarks(pmarks_);
  std::erase(Shared().scopes, this);
  if (!Shared().scopes.empty()) return;
  // Only the outermost scope gets here. The attributes go first, because the shared state that is
  // emptied next records which bodies may carry them.
  RemoveReferenceAttributes();
  ClearStaticData();
}

TrackingManager& Model::Tracking() const { return *interaction_->GetTrackingManager(); }

// ---- Marks

bool Model::CreatePMarks(const Tags& entities) {
  const SLBUtils utils;
  std::set<Tag> partitions;
  // The set leaves one mark for each partition: entities in partitions 3, 8 and 3 give two marks,
  // for 3 and then 8.
  for (const Tag entity : entities) partitions.insert(utils.EntityGetPartition(entity));

  for (const Tag partition : partitions) {
    const Tag mark = partition == kNullTag ? kNullTag : utils.PartitionMakePMark(partition);
    if (mark == kNullTag) {
      // Both lists are emptied together, since a partition and its mark share an index. An entity
      // without a partition fails the whole call in this way too.
      RemovePMarks(pmarks_);
      partitions_.clear();
      return false;
    }
    partitions_.push_back(partition);
    pmarks_.push_back(mark);
  }
  return true;
}

bool Model::RemovePMarks(Tags& marks) {
  // The list is cleared even if the kernel refuses the deletion, so a second call finds nothing to
  // delete.
  const bool deleted = !marks.empty() && SLBUtils().PMarksDelete(marks);
  marks.clear();
  return deleted;
}

bool Model::RollPartitions(const Tags& marks) {
  const SLBUtils utils;
  bool rolled = true;
  // The compound assignment does not short-circuit, so a failed mark does not keep later
  // partitions from being rolled back.
  for (const Tag mark : marks) rolled &= utils.PMarkGoto(mark);
  return rolled;
}

bool Model::HandleSLBError(SLB_error error) {
  // Rolling needs the marks, so it comes before their deletion. The answer reflects only the error
  // passed in, not whether the roll worked.
  if (error != SLB_ERROR_none_c) RollPartitions(pmarks_);
  RemovePMarks(pmarks_);
  return error == SLB_ERROR_none_c;
}

bool Model::HandleGYXError(GYX_error error, VertexChanges vertices) {
  // Changes are measured against the marks, so they must be collected before HandleSLBError
  // deletes them.
  const bool collected = error == GYX_ERROR_none_c && CollectPartitionChanges(vertices);
  // HandleSLBError stands on the left so that it runs even when collecting failed. In that case
  // the marks go, the model keeps its change, and the answer is false.
  return HandleSLBError(error) && collected;
}

// ---- Tracking data

bool Model::CollectPartitionChanges(VertexChanges vertices) {
  for (const Tag partition : partitions_) {
    // Stops at the first partition that cannot be asked; tracking data made for earlier ones
    // stays.
    if (!CollectChangesOfPartition(partition, vertices)) return false;
  }
  return true;
}

// A dead entity has no class left to ask for, so each class needs a question of its own.
bool Model::CollectChangesOfPartition(Tag partition, VertexChanges vertices) {
  const bool withVertices = vertices.keep || vertices.track;
  const auto ask = [&](ChangeFilter filter, PartitionChanges& changes) {
    return AskChanges(*interaction_, partition, filter, withVertices, changes);
  };

  PartitionChanges ofFacesAndEdges;
  if (!ask({.faces = true, .edges = true}, ofFacesAndEdges)) return false;
  TrackPartitionChanges(Tracking(), ofFacesAndEdges);

  if (withVertices) {
    PartitionChanges ofVertices;
    if (!ask({.vertices = true}, ofVertices)) return false;
    if (vertices.track) TrackPartitionChanges(Tracking(), ofVertices);
    if (vertices.keep) {
      // Appended rather than assigned, because the lists gather the vertices of all the marked
      // partitions.
      kernel_calls::Append(&createdVertices_, ofVertices.created);
      kernel_calls::Append(&deletedVertices_, ofVertices.deleted);
    }
  }

  if (facesCreatedOrDeleted_) {
    // The first answer mixes faces with edges, and a deleted tag no longer tells which it was, so
    // faces are asked for alone. This answer is not tracked, since the first already was.
    PartitionChanges ofFaces;
    if (!ask({.faces = true}, ofFaces)) return false;
    if (!ofFaces.created.empty() || !ofFaces.deleted.empty()) *facesCreatedOrDeleted_ = true;
  }
  return true;
}

void Model::AddSLBTrackRecords(const SLB_TOPOL_track_r_s& tracking) {
  if (!Tracking().GetTrackChanges()) return;
  for (const SLB_TOPOL_track_record_r_s& record : kernel_calls::Records(tracking)) {
    TrackingData::CreateCorvaneMapData(&Tracking(), TrackingDataTypeUnknown)
        ->AddSLBTrackRecord(record);
  }
}

void Model::AddGYXTrackRecords(const GYX_ENTITY_track_r_s& tracking) {
  if (!Tracking().GetTrackChanges()) return;
  UpdateManager* update = interaction_->GetUpdateManager();
  // A copy, so that adjusting the record for a profile edit leaves the caller's tracking as it
  // was.
  for (GYX_ENTITY_track_record_r_s record : tracking.records) {
    // A false answer drops the record. The kind is tested only afterwards, and kinds other than
    // label and map make no tracking data.
    if (update && !update->ProcessTrackingDataEntitiesForProfileEdit(record)) continue;
    if (record.kind != GYX_track_label_c && record.kind != GYX_track_map_c) continue;
    const auto create = record.kind == GYX_track_label_c ? TrackingData::CreateCorvaneLabelData
                                                         : TrackingData::CreateCorvaneMapData;
    create(&Tracking(), TrackingDataTypeUnknown)->AddGYXTrackRecord(record);
  }
}

GYX_error Model::TrackingFailed(GYX_ENTITY_track_r_s& tracking) {
  // Releases the records but rolls nothing back; the returned code tells the caller that the
  // change itself stands.
  GYX_ENTITY_track_r_f(&tracking);
  return GYX_ERROR_tracking_failed_c;
}

}  // namespace ZELMOUNIT017
