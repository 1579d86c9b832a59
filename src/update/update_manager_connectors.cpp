// Toolkit data that the face change does not touch, brought in line with the solve: the bend radii
// of sheet-metal joints, the coordinate systems of rigid features, the edges where thickness faces
// meet a connector without a bend, and the check of the wrap cuts' relations.

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/set.h"
#include "solver/graph/solved_motion.h"
#include "toolkit/items.h"
#include "toolkit/plates.h"
#include "update/alternates.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// Where an alternate is wanted, the entity's single alternate, or the null tag when it has none
// or several; otherwise the entity itself.
Tag ThroughAlternate(Tag entity) {
  if (!ZELMO::StaticData::GetGetAlternateEntitiesCallback()) return entity;
  const std::vector<Tag> alternates = AlternatesOf(entity);
  return alternates.size() == 1 ? alternates.front() : kNullTag;
}

}  // namespace

void UpdateManager::ApplyConnectorRadii() {
  if (!solver_) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  const auto setRadius = [&](Tag joint, double radius) {
    const Tag target = ThroughAlternate(joint);
    if (target != kNullTag) ToolkitJointSetRadius(version, target, radius);
  };
  for (const auto& [joint, connector] : solver_->GetConnectors()) {
    double radius = 0.0;
    if (!utils.IsEntity(joint) || !connector->GetSolvedBendRadius(interaction_, radius)) continue;
    setRadius(joint, radius);
    const auto followers = followerJoints_.find(joint);
    if (followers == followerJoints_.end()) continue;
    // A follower that is a connector of its own keeps its own radius.
    for (const Tag follower : followers->second) {
      if (!solver_->GetConnectors().contains(follower)) setRadius(follower, radius);
    }
  }
}

void UpdateManager::UpdateCoordinateSystemAttributes() {
  for (CoordinateSystem* system : interaction_->GetCoordinateSystems()) {
    const auto recreated = recreatedRigidFeatures_.find(system->GetCoordinateSystemEntity());
    if (recreated == recreatedRigidFeatures_.end()) continue;
    system->SetCoordinateSystemEntity(recreated->second);
    system->CreateAttributeIfMissing();
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  const bool withAlternates = ZELMO::StaticData::GetGetAlternateEntitiesCallback() != nullptr;
  for (const auto& [tag, feature] : GetSolverRigidFeatures()) {
    const RigidFeatureCSys* record = feature->GetRigidFeatureFCS();
    if (!record) record = feature->GetRigidFeatureNCS();
    if (!record) continue;
    CoordinateSystem* system = record->GetCoordinateSystem();
    Tag attribute =
        system && system->GetAttrib() != kNullTag ? system->GetAttrib() : record->GetCSysAttrib();
    if (attribute == kNullTag || !utils.IsEntity(attribute)) continue;
    Xform change;
    if (!GetSolvedMotion(record->GetCSysSet(), change)) continue;
    if (system && !withAlternates) {
      system->UpdateAttribute();
      continue;
    }
    const Tag featureTag =
        withAlternates ? ThroughAlternate(record->GetFeatureTag()) : record->GetFeatureTag();
    const Tag under = withAlternates ? ThroughAlternate(record->GetUnder()) : record->GetUnder();
    if (withAlternates) attribute = CoordinateSystem::FindAttribute(interaction_, featureTag);
    if (attribute == kNullTag) continue;
    CSysAttribData data(attribute, interaction_);
    bool kept = false;
    if (data.ReadAttributeData()) {
      data.origin = change.TransformedPoint(data.origin);
      for (CSysAttribData::Axis& axis : data.axes) {
        if (axis.present) axis.direction = change.rotation * axis.direction;
      }
      kept = ToolkitIsItem(version, featureTag) && data.ValidateData(under) &&
             data.WriteAttributeData(data.version);
    }
    // An attribute that can no longer describe its feature goes rather than stay stale.
    if (!kept && utils.IsEntity(attribute)) utils.EntityDelete(attribute);
  }
  interaction_->DestroyStaleConstructions();
}

void UpdateManager::MakeThicknessFaceEdgeReplacementsForBendlessConnector(
    const ZELMOBody&, Tag joint, const GeometryChanges* bodyChanges,
    std::map<Tag, std::vector<std::pair<Tag, Tag>>>& replacements) {
  const Connector* connector = solver_ ? solver_->FindConnector(joint) : nullptr;
  const GeometryBase* plane = connector ? connector->GetBendlessConnectorPlane() : nullptr;
  if (!plane) return;
  Vec location;
  Dir normal;
  plane->GetLocation(location, true);
  plane->GetNormal(normal, true);
  Xform change;
  const bool planeMoved = GetSolvedMotion(plane, change);
  if (planeMoved) {
    location = change.TransformedPoint(location);
    normal = change.TransformDirection(normal);
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const auto& [face, edges] : connector->GetThicknessFaceEdgesToReplace()) {
    Vec faceLocation;
    Dir faceNormal;
    utils.GetGeometryData(face, {.position = &faceLocation, .direction = &faceNormal});
    bool faceMoved = false;
    if (bodyChanges) {
      const auto recorded = bodyChanges->find(face);
      if (recorded != bodyChanges->end() && recorded->second.GetChange() != 0) {
        const Xform moved = recorded->second.GetXform();
        faceLocation = moved.TransformedPoint(faceLocation);
        faceNormal = moved.TransformDirection(faceNormal);
        faceMoved = true;
      }
    }
    if (!planeMoved && !faceMoved) continue;
    Vec point;
    Dir direction;
    if (!IntersectPlanes(location, normal, faceLocation, faceNormal, &point, &direction)) continue;
    // One line for each edge: the edges of a face must not share a curve.
    for (const Tag edge : edges) {
      replacements[face].emplace_back(edge, utils.LineCreate(point, direction));
    }
  }
}

bool UpdateManager::SheetMetalWrapCutRelationsSatisfied(bool useSolverWrapCuts) {
  if (!useSolverWrapCuts) {
    for (WrapCut* wrapCut : interaction_->GetWrapCuts()) {
      if (!CheckWrapCutRelationsSatisfied(wrapCut)) return false;
    }
    return true;
  }
  std::vector<SolverWrapCut*> wrapCuts;
  if (solver_) solver_->GetSolverWrapCuts(wrapCuts);
  // The solver keeps a wrap cut whose construction failed as a null entry: it built nothing to
  // check.
  for (const SolverWrapCut* wrapCut : wrapCuts) {
    if (wrapCut && !CheckWrapCutRelationsSatisfied(wrapCut->GetWrapCut())) return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
