// A rigid feature in the solver: one rigid group over its faces, optionally its unders, and the
// entities of its coordinate system; its frames; and the frame geometry that rules name.

#include "solver/constructions/solver_rigid_feature.h"

#include <memory>

#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

// Reads a feature's faces and unders from the toolkit, binds them into a rigid group, and then
// answers questions about the feature's set and frames. The order of creation matters: the group
// is made first, and the feature frame is then built from the record that already holds it. The
// normal frame comes later through MakeRigidFeatureNCS, which depends on the under found here.
// GetFrameGeometry then chooses between the two frames by rule type and by the part of the frame
// asked for.
SolverRigidFeature* SolverRigidFeature::CreateSolverRigidFeature(Interaction* interaction,
                                                                 Solver* solver, Tag feature,
                                                                 bool withUnders) {
  if (ToolkitFeatAskType(interaction->GetInterfaceVersion(), feature) != GYX_feat_rigid_c) {
    return nullptr;
  }
  FeatureMultipleBodyParameters& parameters =
      interaction->GetFeatureMultipleBodyParameters(feature);
  std::vector<Tag> topologies;
  std::vector<int> labels;
  std::vector<Tag> unders;
  if (!ToolkitFeatAskTopols(feature, parameters, topologies, labels) ||
      !ToolkitFeatAskUnders(feature, parameters, unders)) {
    return nullptr;
  }
  // Held until complete, so that a failed group deletes the record; both frames are still null
  // then, which delete accepts.
  std::unique_ptr<SolverRigidFeature> object(new SolverRigidFeature(interaction, solver, feature));
  // The under stays null when there are no unders or no analytic face is found, and
  // MakeRigidFeatureNCS then does nothing.
  if (!unders.empty()) {
    Tag first = kNullTag;
    object->under_ =
        interaction->GetRigidFeatureFirstAnalyticFace(feature, first) ? first : kNullTag;
  }
  CoordinateSystem* coordinateSystem = interaction->FindCoordinateSystem(feature);
  if (!object->MakeRigidGroup(topologies, unders, withUnders, coordinateSystem)) return nullptr;
  object->fcs_ =
      RigidFeatureCSys::CreateRigidFeatureFCS(interaction, solver, object.get(), coordinateSystem);
  return object.release();
}

// The group over the feature's entities and those of its coordinate system. With an auxiliary
// body placed by two instances, the feature's entities stand in the second and position it unless
// a feature entity of modelling behaviour comes first.
bool SolverRigidFeature::MakeRigidGroup(const std::vector<Tag>& topologies,
                                        const std::vector<Tag>& unders, bool withUnders,
                                        CoordinateSystem* coordinateSystem) {
  std::vector<Tag> entities = topologies;
  if (withUnders) entities.insert(entities.end(), unders.begin(), unders.end());
  // The two counts cut the list into stretches. With 5 feature entities and 4 coordinate system
  // elements they are 5 and 9: indexes 0 to 4 are the feature's, 5 to 8 the frame's, and 9 onwards
  // the auxiliary body's faces.
  const std::size_t featureCount = entities.size();
  if (coordinateSystem) {
    for (Reference* element : {coordinateSystem->GetOrigin(), coordinateSystem->GetXAxis(),
                               coordinateSystem->GetYAxis(), coordinateSystem->GetZAxis()}) {
      if (element) entities.push_back(element->GetEntityTag());
    }
  }
  const std::size_t frameCount = entities.size();
  // Nothing to hold is not a failure: the feature is made without a group, and GetFeatureSet falls
  // back on the normal frame.
  if (entities.empty()) return true;

  Instance* auxiliary = nullptr;
  Instance* second = nullptr;
  ZELMOBody auxiliaryBody;
  if (coordinateSystem) {
    coordinateSystem->GetAuxiliaryBodyInstance(auxiliary, second);
    auxiliaryBody = coordinateSystem->GetAuxiliaryBody();
  }
  // Unless both instances are known, the entities join as bare tags and `instance_` stays null.
  if (!auxiliary || !second) {
    if (coordinateSystem && auxiliaryBody.IsNotNull()) {
      coordinateSystem->AppendAuxiliaryBodyFaces(entities);
      auxiliaryBody_ = auxiliaryBody;
    }
    rigidGroup_ = solver_->MakeRigidGroup(entities);
    return rigidGroup_ != nullptr;
  }
  coordinateSystem->AppendAuxiliaryBodyFaces(entities);
  std::vector<RigidGroupEntry> entries;
  bool modellingMet = false;
  for (std::size_t index = 0; index < entities.size(); ++index) {
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction_, entities[index], behaviour);
    if (index >= frameCount) {
      entries.push_back({{entities[index], auxiliary}, behaviour});
      continue;
    }
    // The flag is raised before it is read, so the first modelling entity keeps its own behaviour,
    // and so does everything after it, frame elements included. If the feature's second entity is
    // the first modelling one, only the first is made positioning.
    if (index < featureCount && behaviour == ReferenceBehaviourModelling) modellingMet = true;
    const bool positions = featureCount != 0 && !modellingMet;
    entries.push_back(
        {{entities[index], second}, positions ? ReferenceBehaviourPositioning : behaviour});
  }
  rigidGroup_ = solver_->MakeRigidGroupFromList(entries, nullptr);
  instance_ = second;
  return rigidGroup_ != nullptr;
}

SolverRigidFeature::~SolverRigidFeature() {
  // The record owns its two frames; the group came from the solver and is not deleted here.
  delete fcs_;
  delete ncs_;
}

Set* SolverRigidFeature::GetFeatureSet() const {
  if (rigidGroup_) return rigidGroup_->GetBodyLevelSet(instance_);
  return ncs_ ? ncs_->GetCSysSet() : nullptr;
}

bool SolverRigidFeature::GetUnders(std::vector<Tag>& unders, std::vector<Tag>* others) const {
  unders.clear();
  std::vector<int> labels;
  const bool found = ToolkitFeatAskUnders(
      feature_, interaction_->GetFeatureMultipleBodyParameters(feature_), unders, &labels);
  if (others) others->assign(labels.begin(), labels.end());
  return found;
}

void SolverRigidFeature::MakeRigidFeatureNCS(Interaction* interaction, Solver* solver) {
  if (ncs_ || under_ == kNullTag) return;
  ncs_ = RigidFeatureCSys::CreateRigidFeatureNCS(interaction, solver, this);
}

// Only the X and Z axes are answered; the Y axis and the origin give null even when the normal
// frame exists.
GeometryBase* SolverRigidFeature::GetUnderFrameAxis(Tag tag, CSysRuleType type) const {
  if (tag != feature_ || !ncs_) return nullptr;
  if (type == CSysRuleTypeXAxis) return ncs_->GetXAxis();
  if (type == CSysRuleTypeZAxis) return ncs_->GetZAxis();
  return nullptr;
}

GeometryBase* SolverRigidFeature::GetFrameGeometry(Tag tag, CSysRuleType type, Vec& direction,
                                                   RuleType ruleType) const {
  if (tag != feature_) return nullptr;
  // A keep-rigid rule reads the normal frame; for other rules the axes come from the feature frame
  // and only the origin from the normal one.
  if (ruleType == RuleTypeKeepRigid) return GetUnderFrameAxis(tag, type);
  switch (type) {
    case CSysRuleTypeXAxis:
      return fcs_ ? fcs_->GetXAxis() : nullptr;
    case CSysRuleTypeYAxis:
      return fcs_ ? fcs_->GetYAxis() : nullptr;
    case CSysRuleTypeZAxis:
      return fcs_ ? fcs_->GetZAxis() : nullptr;
    // `direction` keeps the caller's value when there is no Z axis or it has no direction. Without
    // an origin the Z axis itself is returned, so the result need not be a point.
    case CSysRuleTypeOrigin: {
      if (!ncs_) return nullptr;
      GeometryBase* zAxis = ncs_->GetZAxis();
      Dir along;
      if (zAxis && zAxis->GetDirection(along, true)) direction = Vec(along);
      return ncs_->GetOrigin() ? ncs_->GetOrigin() : zAxis;
    }
    default:
      return nullptr;
  }
}

}  // namespace ZELMOUNIT017
