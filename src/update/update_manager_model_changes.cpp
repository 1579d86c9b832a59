// The steps of a round that change the model outside the face change: the edges of 3D-sketch wire
// bodies, the edges that the kernel keeps without length, the bodies that move as one piece, and
// the sections that must follow whatever the round changed.

#include <vector>

#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/instance.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solution_change_data.h"
#include "solver/operations/solver_operation.h"
#include "update/model.h"
#include "update/section.h"
#include "update/update_manager.h"
#include "update/wireframe_edge_changer.h"

namespace ZELMOUNIT017 {

// Two independent settings turn recording on: a preview mode other than off, or solution data
// mode. With preview off and solution data on, the model is changed and the same changes are
// recorded as well.
bool UpdateManager::IsRecordingSolutionChanges(Interaction* interaction) const {
  return interaction->GetPreviewMode() != PreviewModeOff ||
         interaction->GetSolutionDataMode() == SolutionDataModeOn;
}

// The result is set to Ok before anything can fail, and Setup is not given it, so a failed Setup
// returns false while the result still says Ok. Callers have to test the return value. The &&
// keeps CallEdgeChange from running on a changer whose Setup failed.
bool UpdateManager::ApplyWirebodyEdgeTransforms(Interaction* interaction,
                                                OperationsManager* operations,
                                                EntityChangesForUpdate& changes,
                                                SolutionChangeData* solution, ResultType& result,
                                                GeometryChanges* wireframeChanges) {
  result = ResultTypeOk;
  WireframeEdgeChanger changer(interaction, IsRecordingSolutionChanges(interaction), solution,
                               GetConfigureConnections());
  return changer.Setup(changes, operations, this, wireframeChanges) &&
         changer.CallEdgeChange(result);
}

// The bits name the parts the caller wants recorded, and masking them with the change's own bits
// drops those it does not have. Asked for transform and radius on a change that has just a radius,
// this writes a major radius alone. A record that ends up empty is not added.
void UpdateManager::RecordSolutionChange(SolutionChangeData* solution, Tag entity,
                                         const GeometryChangeForUpdate& change, int bits) {
  if (!solution) return;
  bits &= change.GetChange();
  SolutionChangeData::EntityChangeData record;
  if (bits & kChangeTransform) record.SetTransform(change.GetTransform());
  if (bits & kChangeRadius) record.SetMajorRadiusChange(change.GetRadius());
  if (bits & kChangeMinorRadius) record.SetMinorRadiusChange(change.GetRadiusMinor());
  // The half angle is read from the same field as the major radius; the bit tells which of the two
  // the number is.
  if (bits & kChangeHalfAngle) record.SetHalfAngleChange(change.GetRadius());
  if (record.HasAnyChange()) solution->AddEntityChange(entity, record);
}

// Collects the changes of the edges that need separate treatment, with their vertices and curve
// senses, and passes them to the model in one call. The solution data is filled during the loop,
// before that call, so it is complete even when the model is left alone.
bool UpdateManager::ApplyZeroLengthEdgeChanges(Interaction* interaction,
                                               const std::set<Tag>& changedEntities,
                                               EntityChangesForUpdate& changes,
                                               SolutionChangeData* solution, ResultType& result) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool recording = IsRecordingSolutionChanges(interaction);
  GeometryChanges edgeChanges;
  GeometryChanges vertexChanges;
  std::map<Tag, bool> senses;
  // The transforms made for the edges here are held by these changes alone, and go with them.
  // A roll back on failure may have taken one already.
  std::vector<Tag> made;
  const struct DeleteMade {
    const SLBUtils& utils;
    const std::vector<Tag>& made;
    ~DeleteMade() {
      for (const Tag transform : made) {
        if (utils.IsEntity(transform)) utils.EntityDelete(transform);
      }
    }
  } deleteMade{utils, made};
  for (const Tag edge : changedEntities) {
    const ZELMOBody body = GetOwningBody(edge);
    GeometryChangeForUpdate change;
    if (!changes.EntityHasAChange(body, edge, &change)) continue;
    const bool flagged = (change.GetChange() & kChangeFlagged) != 0;
    // A flagged edge is taken whatever its present length; one without the flag has to be of zero
    // length already.
    if (!flagged && !utils.IsZeroLengthEdge(edge)) continue;

    if (change.CanUseCombinedTransform(utils.GetGeometricClass(edge))) {
      if (const Tag transform = GetCombinedTransform(edge, change); transform != kNullTag) {
        change.SetCombinedTransform(transform);
        // The tag is listed for deletion just when the change has a radius. The list holds tags
        // rather than owning the transforms, and the guard above reads it on each way out, after
        // the model call has finished with them.
        if (change.GetChange() & kChangeRadius) made.push_back(transform);
      }
      if (recording) {
        RecordSolutionChange(solution, edge, change, kChangeTransform | kChangeRadius);
      }
    }
    // The solver is asked for a curve sense just for edges without the flag. When it has none, the
    // edge gets no entry in the map, so a missing entry means unknown and not false.
    if (!flagged && solver_) {
      bool sense = true;
      if (solver_->GetZeroLengthEdgeCurveSense(edge, sense)) senses[edge] = sense;
    }
    edgeChanges[edge] = change;

    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (const Tag vertex : vertices) {
      GeometryChangeForUpdate vertexChange;
      if (vertex == kNullTag || !changes.EntityHasAChange(body, vertex, &vertexChange)) continue;
      // Called for its effect on the change, since the returned tag is dropped. It has to come
      // before the change is stored in the map, or the stored one would lack that effect. A vertex
      // shared by two edges keeps a single entry.
      vertexChange.GetSLBTransformTag(this);
      vertexChanges[vertex] = vertexChange;
    }
  }
  // In this mode nothing is applied to the model. The recording is already done, so the step
  // succeeds here and leaves the result as the caller set it.
  if (interaction->GetPreviewMode() == PreviewModeAlways) return true;
  return Model::ApplyZeroLengthEdgeChanges(interaction, edgeChanges, vertexChanges, senses, result);
}

// Moves each body with its construction bodies by one kernel transform. The first failure ends the
// work and returns false; what was moved before it is not moved back here.
bool UpdateManager::ApplyBodyTransforms(Interaction* interaction,
                                        const std::map<ZELMOBody, Xform>& transformBodies,
                                        SolutionChangeData* solution) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool recording = IsRecordingSolutionChanges(interaction);
  const bool applying = interaction->GetPreviewMode() != PreviewModeAlways;
  bool ok = true;
  for (const auto& [body, xform] : transformBodies) {
    if (!ok) break;
    // Construction bodies go first and the body last, so that a body never stands moved while a
    // construction attached to it has not.
    std::vector<ZELMOBody> bodies;
    body.GetConstructionBodies(interaction->GetVersion(), &bodies);
    bodies.push_back(body);
    const Tag transform = utils.TransfCreateFromXform(xform);
    TransformMatrix matrix = kIdentityMatrix;
    xform.GetTransform(matrix);
    for (const ZELMOBody& moving : bodies) {
      if (applying) {
        ok = Model::BodyTransform(interaction, moving, transform,
                                  interaction->GetModellingTolerance());
        if (!ok) break;
      }
      // Faces are recorded after their body has moved, so a body whose move failed leaves no
      // entry. When nothing is applied, this is the sole outcome of the loop.
      if (recording && solution) {
        std::vector<Tag> faces;
        moving.GetFaces(interaction->GetVersion(), &faces, true);
        for (const Tag face : faces) solution->AddEntityTransform(face, matrix);
      }
    }
    // The break above leaves just the inner loop, so the transform is deleted after a failed move
    // too.
    utils.EntityDelete(transform);
  }
  return ok;
}

void UpdateManager::RegenerateSections(const EntityChangesForUpdate& changes,
                                       const GeometryChanges& virtualChangesA,
                                       const GeometryChanges& virtualChangesB,
                                       OperationsManager& operations,
                                       const std::vector<FeatureBodyId>& recreateFeatures) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kRegenerateSections);
  // The list is a member that the AddSections calls fill, so it is emptied first to keep sections
  // of an earlier round out. Gathering from bodies, planes, operations and recreated features is
  // finished before the first section is generated.
  sectionsToRegenerate_.clear();
  for (const ZELMOBody& body : changes.GetBodies()) AddSectionsOfPart(body.GetTag());
  for (const GeometryChanges* virtualChanges : {&virtualChangesA, &virtualChangesB}) {
    for (const auto& [entity, change] : *virtualChanges) {
      // A plane that an instance places is known to the solver with that instance.
      const auto* node = dynamic_cast<const Geometry*>(change.GetSolverGeom());
      AddSectionsOfPlane({entity, node ? node->GetInstance() : nullptr});
    }
  }
  if (operations.Count() > 0) {
    SolverOperation::BodySet bodies;
    operations.GetBodies(bodies);
    for (const ZELMOBody& body : bodies) AddSectionsOfPart(body.GetTag());
  }
  for (const FeatureBodyId& feature : recreateFeatures) AddSectionsOfPart(feature.body);
  for (const auto& [section, instance] : sectionsToRegenerate_) {
    section->GenerateSectionGeometry(instance);
  }
}

}  // namespace ZELMOUNIT017
