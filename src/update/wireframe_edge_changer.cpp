// The edge change of the wire bodies of profiles and sketches, built with a face changer.

#include "update/wireframe_edge_changer.h"

#include <algorithm>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/model.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

// Turns the solved changes of wire edges and vertices into change records and hands them to the
// model's edge change. Setup comes first: it splits the body changes into groups, creates the face
// changer, and gathers records from solver operations, related edges and edge transforms. Vertex
// transforms are picked last, because the choice depends on which edges ended up with a record.
// CallEdgeChange then filters the records and passes edges and vertices on together. The two
// phases share the face changer and the vertex map, and CallEdgeChange uses the face changer
// without testing for it, so it must follow Setup.
WireframeEdgeChanger::WireframeEdgeChanger(Interaction* interaction, bool recordChanges,
                                           SolutionChangeData* solutionChanges,
                                           const ConfigureConnectionArray& connections)
    : interaction_(interaction),
      connections_(std::make_unique<ConfigureConnectionArray>(connections)),
      recordChanges_(recordChanges),
      solutionChanges_(solutionChanges) {}

WireframeEdgeChanger::~WireframeEdgeChanger() = default;

bool WireframeEdgeChanger::Setup(EntityChangesForUpdate& changes, OperationsManager* operations,
                                 UpdateManager* update, GeometryChanges* wireChanges) {
  std::vector<std::set<ZELMOBody>> bodySets;
  std::vector<GeometryChanges> changeMaps;
  // Without an update manager there are no groups: the face changer is still created, with no
  // bodies, the loops below do nothing and the result is true.
  if (update) {
    changes.SplitBodyEntityChangesInCompatibleGroups(operations, *update, bodySets, changeMaps);
  }
  CreateFaceChanger(bodySets, update);
  for (GeometryChanges& changeMap : changeMaps) {
    bool described = true;
    if (operations) {
      // The handled set starts empty for each group, so nothing handled in one group is skipped in
      // the next.
      std::set<Tag> handled;
      described = faceChanger_->AddOperationsForSolverOperations(*operations, changeMap, handled);
    }
    // Related edges of other wire bodies are collected with the update's wire changes.
    if (wireChanges) {
      faceChanger_->PropagateWireframeChanges(*wireChanges, update, &changeMap);
    } else {
      faceChanger_->PropagateWireframeChanges(changeMap, update, nullptr);
    }
    // The test waits until after the propagation, so `wireChanges` has been offered the failing
    // group's related edges too. Later groups, edge transforms and vertex transforms are then left
    // out.
    if (!described) return false;
  }
  // The order matters: the transforms are queued as pending operations, the propagation works on
  // that queue, and the vertex step reads the resulting list of edges.
  AddEdgeTransformOperations(changeMaps);
  faceChanger_->PropagatePendingOperations();
  CollectVertexTransforms(changeMaps);
  return true;
}

bool WireframeEdgeChanger::CreateFaceChanger(const std::vector<std::set<ZELMOBody>>& bodySets,
                                             UpdateManager* update) {
  // A second call keeps the first face changer and ignores the bodies and update manager it is
  // given.
  if (faceChanger_) return true;
  std::set<ZELMOBody> bodies;
  // A body that occurs in several groups is entered once.
  for (const std::set<ZELMOBody>& set : bodySets) bodies.insert(set.begin(), set.end());
  const LaminarEdgeControlDataUnitArray noControls;
  faceChanger_ = std::make_unique<FaceChanger>(
      interaction_, bodies, *connections_, noControls,
      FaceChanger::Settings{.recordChanges = recordChanges_, .solutionChanges = solutionChanges_});
  faceChanger_->SetUpdateManager(update);
  return true;
}

bool WireframeEdgeChanger::AddEdgeTransformOperations(std::vector<GeometryChanges>& changeMaps) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (GeometryChanges& changeMap : changeMaps) {
    for (auto& [entity, change] : changeMap) {
      if (!utils.IsEdge(entity)) continue;
      GYXFaceChangeOperationData* record = faceChanger_->CreateRecord();
      // The transform tag is asked of the interaction's own update manager, which may not exist
      // yet even though Setup was given one.
      if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
      const Tag transform = change.GetSLBTransformTag(interaction_->GetUpdateManager());
      if (recordChanges_) {
        // The matrix is an extra for recording. If it cannot be read, the record goes without it
        // but still gets its transform operation below.
        TransformMatrix matrix;
        if (utils.TransfGetMatrix(transform, matrix))
          record->GetEntityChange().SetTransform(matrix);
      }
      faceChanger_->SetTransformOperation(*record, transform, StepFaceOff);
      faceChanger_->AddPendingOperation(entity, record, /*fromOperation=*/false);
    }
  }
  return true;
}

bool WireframeEdgeChanger::CollectVertexTransforms(std::vector<GeometryChanges>& changeMaps) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const std::vector<Tag>& changedEdges = faceChanger_->TestGetOperationPacket().faces;
  // This copy is taken before the loop, so an edge added below for one vertex does not count as
  // changed for the next.
  const std::set<Tag> changed(changedEdges.begin(), changedEdges.end());
  for (GeometryChanges& changeMap : changeMaps) {
    for (auto& [entity, change] : changeMap) {
      if (!utils.IsVertex(entity)) continue;
      std::vector<Tag> edges;
      utils.VertexGetOrientedEdges(entity, edges);
      const bool touchesChanged =
          std::ranges::any_of(edges, [&](Tag edge) { return changed.contains(edge); });
      // An unmoved vertex is stored as well when it bounds a changed edge, so the edge change gets
      // the transforms of both the moved and the resting end.
      if (change.GetChange() != 0 || touchesChanged) vertexTransforms_[entity] = change.GetXform();
      // A moved vertex with no changed edge would have no edge in the call, so its first edge gets
      // a blank record. A vertex without edges just keeps its stored transform.
      if (change.GetChange() != 0 && !touchesChanged && !edges.empty()) {
        faceChanger_->AddOperation(edges.front(), faceChanger_->CreateRecord());
      }
    }
  }
  return true;
}

bool WireframeEdgeChanger::CallEdgeChange(ResultType& result) {
  faceChanger_->FilterOperations();
  // The preview leaves `result` as the caller passed it.
  if (interaction_->GetPreviewMode() == PreviewModeAlways) return true;
  // The edges take the operations as they stood before the filter.
  const FaceChanger::OperationPacket& operations = faceChanger_->GetFilteredOperations();
  // One change per record, in the order of the records, because the indices passed beside the
  // edges are handed over as they are.
  std::vector<GYX_FACE_change_s> changes;
  changes.reserve(operations.records.size());
  for (const GYXFaceChangeOperationData* record : operations.records) {
    changes.push_back(record->GetChange());
  }
  return Model::EdgeChange(interaction_, operations.faces, operations.changeIndices,
                           operations.bodies, changes, vertexTransforms_, result);
}

const std::vector<Tag>& WireframeEdgeChanger::TestGetEdgesToChange() const {
  return faceChanger_->TestGetOperationPacket().faces;
}

int WireframeEdgeChanger::TestGetEdgeOperations(
    Tag edge, std::vector<GYXFaceChangeOperationData*>& records) const {
  records.clear();
  if (!faceChanger_) return 0;
  const FaceChanger::OperationPacket& packet = faceChanger_->TestGetOperationPacket();
  // An edge can occur at several positions, each with its own record, so the search does not stop
  // at the first match.
  for (size_t i = 0; i < packet.faces.size(); ++i) {
    if (packet.faces[i] == edge) records.push_back(packet.RecordAt(static_cast<int>(i)));
  }
  return static_cast<int>(records.size());
}

bool WireframeEdgeChanger::TestGetVertexTransform(Tag vertex, Xform& transform) const {
  const auto found = vertexTransforms_.find(vertex);
  // `transform` keeps its old value when the vertex has none stored.
  if (found == vertexTransforms_.end()) return false;
  transform = found->second;
  return true;
}

}  // namespace ZELMOUNIT017
