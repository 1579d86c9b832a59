// The guarded operations on the wire bodies of profiles and sketches.

#include "cache/wireframe_changes.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/geometry_change.h"
#include "update/model.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The automatic healing is the one branch that fills the tracking. The other two leave it as it
// was passed in.
SLB_error DeleteEdges(Interaction& interaction, const std::vector<Tag>& edges,
                      DeleteProfileEdgesOptionsHealAction healAction,
                      SLB_TOPOL_track_r_s& tracking) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  switch (healAction) {
    case DeleteProfileEdgesOptionsHealActionAuto:
      return utils.EdgesDeleteAndMerge(interaction.GetVersion(), edges, &tracking);
    case DeleteProfileEdgesOptionsHealActionDoNotHeal:
      return utils.EdgeDeleteWireframe(edges);
    case DeleteProfileEdgesOptionsHealActionLinearCapOnly:
      return utils.EdgesReplaceByLines(edges);
    default:
      return Model::kOperationFailed;
  }
}

}  // namespace

// Leaves the references to the caller. An edit that tracks its vertices makes no tracking data at
// all while changes are not tracked.
bool Model::RunWireEdit(const std::set<ZELMOBody>& bodies, const Tags& marked,
                        VertexChanges vertices, const std::function<bool()>& edit) {
  // The attributes must be on the entities before the edit runs, or its changes would go
  // unnoticed. If the marks cannot be made, the edit is not run.
  SetupReferenceTracking(bodies);
  if (!CreatePMarks(marked)) return false;
  // An edit answers with yes or no, so every failure of an edit reaches the error handling as the
  // same code.
  const SLB_error error = edit() ? SLB_ERROR_none_c : kOperationFailed;
  const bool silent = vertices.track && !Tracking().GetTrackChanges();
  // An edit with keep set goes through HandleGYXError whether or not changes are tracked.
  return silent ? HandleSLBError(error) : HandleGYXError(error, vertices);
}

bool Model::EdgeChange(Interaction* interaction, const Tags& edges,
                       const std::vector<int>& changeIndices, const std::set<ZELMOBody>& bodies,
                       const std::vector<GYX_FACE_change_s>& changes,
                       const std::map<Tag, Xform>& vertexTransforms, ResultType& result) {
  // Leaves before a scope is opened and does not touch the result. The result is written on
  // failure alone, so the caller must have set it beforehand.
  if (edges.empty()) return true;
  const auto edit = [&] {
    return EdgeChangeApplyTransforms(interaction, edges, changeIndices, changes, vertexTransforms);
  };
  Model scope(interaction);
  const bool changed =
      scope.RunWireEdit(bodies, {edges.front()}, {.keep = true}, edit) && scope.FollowReferences();
  if (!changed) result = ResultTypeFailure;
  return changed;
}

bool Model::ApplyZeroLengthEdgeChanges(Interaction* interaction, const GeometryChanges& edgeChanges,
                                       const GeometryChanges& vertexChanges,
                                       const std::map<Tag, bool>& edgeSenses, ResultType& result) {
  result = ResultTypeOk;
  if (edgeChanges.empty()) return true;
  // Several edges may share a body. Edges 3 and 4 of one body and 9 of another give two bodies to
  // track but three marked edges.
  std::set<ZELMOBody> bodies;
  Tags edges;
  for (const auto& [edge, change] : edgeChanges) {
    bodies.insert(GetOwningBody(edge));
    edges.push_back(edge);
  }

  const auto edit = [&] {
    return ZeroLengthEdgeApplyChanges(interaction, edgeChanges, vertexChanges, edgeSenses);
  };
  Model scope(interaction);
  const bool changed =
      scope.RunWireEdit(bodies, edges, {.keep = true}, edit) && scope.FollowReferences();
  if (!changed) result = ResultTypeFailure;
  return changed;
}

bool Model::BodyCombineIntoRegion(Interaction* interaction, const ZELMOBody& body,
                                  const ZELMOBody& other) {
  const auto edit = [&] {
    return CombineBodiesIntoRegion(interaction->GetVersion(), body, other.GetTag());
  };
  Model scope(interaction);
  // References on both bodies are tracked, because entities of the second take part in the change
  // too, though the mark names the first alone.
  return scope.RunWireEdit({body, other}, {body.GetTag()}, {.track = true}, edit) &&
         scope.FollowReferences();
}

bool Model::TopolDeleteRedundant(Interaction* interaction, const ZELMOBody& body,
                                 const Tags& entities) {
  const auto edit = [&] {
    // The lambda turns the kernel's error into a bool, so the particular code is not passed on.
    return interaction->GetSLBUtils().TopolDeleteRedundant(entities, nullptr) == SLB_ERROR_none_c;
  };
  Model scope(interaction);
  return scope.RunWireEdit({body}, {body.GetTag()}, {.track = true}, edit) &&
         scope.FollowReferences();
}

ResultType Model::DeleteProfileEdges(Interaction* interaction, const Tags& edges,
                                     DeleteProfileEdgesOptionsHealAction healAction) {
  if (edges.empty()) return ResultTypeOk;
  // Does not go through RunWireEdit, which would reduce the error to a bool. The code itself is
  // needed below to tell a refused healing from a failed operation.
  Model scope(interaction);
  scope.SetupReferenceTracking();
  if (!scope.CreatePMarks({edges.front()})) return ResultTypeFailure;

  kernel_calls::TrackResult tracking;
  const SLB_error error = DeleteEdges(*interaction, edges, healAction, tracking);
  // Called for a failed deletion too, and so before the error is turned into a result.
  const bool collected = scope.HandleGYXError(error, {.track = true});
  if (error == SLBUtils::kEditRefused) return ResultTypeCannotHeal;
  if (error != SLB_ERROR_none_c) return ResultTypeModellingFailed;
  if (!collected) return ResultTypeFailure;

  // Healing may merge a doomed edge into its neighbour. Its references must not go along.
  const std::set<Tag> doomed(edges.begin(), edges.end());
  scope.AddSLBTrackRecords(tracking);
  scope.CollectReferenceRecords(&doomed);
  // Must follow the collection above, whose merge records show which deleted vertices have a
  // successor.
  scope.CollectVertexReferenceRecords();
  const bool followed = scope.ReportReferenceChanges() && scope.ApplyReferenceRecords();
  return followed ? ResultTypeOk : ResultTypeFailure;
}

bool Model::MergeCoincidentVertices(Interaction* interaction, const ZELMOBody& body,
                                    const std::vector<TagPair>& pairs) {
  if (pairs.empty()) return true;
  const auto edit = [&] { return interaction->GetSLBUtils().BodyKnit(body.GetTag(), pairs); };
  Model scope(interaction);
  // The vertex merges are written as tracking data before the references are followed. If the
  // check of the pairs fails, the references are left alone.
  return scope.RunWireEdit({body}, {pairs.front().first}, {.track = true}, edit) &&
         scope.TrackVertexMerges(pairs) && scope.FollowReferences();
}

// One record for each vertex that stays. False when the kernel kept the wrong one of a pair.
bool Model::TrackVertexMerges(const std::vector<TagPair>& pairs) {
  // The pairs are checked only while changes are tracked. Otherwise the method succeeds without
  // looking at them.
  if (!Tracking().GetTrackChanges()) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::map<Tag, Tags> merged;
  for (const auto& [stays, goes] : pairs) {
    // After the knit the first vertex of a pair must still exist and the second must be gone.
    if (!utils.IsEntity(stays) || utils.IsEntity(goes)) return false;
    // Pairs that share a survivor are gathered, and the survivor enters its own list once. Pairs
    // (3, 7), (3, 9) and (4, 8) give 3, 7, 9 merged into 3 and 4, 8 merged into 4.
    merged.try_emplace(stays, Tags{stays}).first->second.push_back(goes);
  }

  for (const auto& [stays, vertices] : merged) {
    const Record record = MakeRecord(Record::Kind::kMerged, vertices, {stays});
    // The same merge may already be in the tracking data and must not be listed twice.
    if (Tracking().HasEqualTrackingData(record)) continue;
    TrackingData::CreateCorvaneMapData(&Tracking(), TrackingDataTypeUnknown)
        ->SetFromReferenceRecord(record);
  }
  return true;
}

}  // namespace ZELMOUNIT017
