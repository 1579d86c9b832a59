// Structures that move as one piece: rigid procedural features and their unders, bodies driven by
// their coordinate systems, wrap cuts and slotdogs.

#include <memory>
#include <vector>

#include "configure/framework/configure_found_data.h"
#include "gyx/features.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/core/solver.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

namespace {

// The feature's normal frame is made only for a feature whose own frame is rigid to it, when the
// found data asks for that condition.
bool WantsNormalFrame(const SolverRigidFeature& feature, bool conditional) {
  // An unconditional request needs no look at the feature. A conditional one is refused when the
  // feature has no frame or its frame is constrained in another way.
  if (!conditional) return true;
  const RigidFeatureCSys* frame = feature.GetRigidFeatureFCS();
  return frame && frame->GetConstrainingType() == CoordinateSystemConstrainingTypeRigidToNCS;
}

}  // namespace

// True also means there was nothing to do: no entity, a feature of another type, or one already
// held. An existing entry is left as it is, since replacing it would destroy an object that others
// may point to.
bool Solver::AddProceduralFeature(ConfigureFoundData* data) {
  const Tag feature = data->GetEntityTag();
  if (feature == kNullTag) return true;
  if (ToolkitFeatAskType(GetInterfaceVersion(), feature) != GYX_feat_rigid_c) return true;
  if (rigidFeatures_.contains(feature)) return true;
  SolverRigidFeature* made = SolverRigidFeature::CreateSolverRigidFeature(
      interaction_, this, feature, /*withUnders=*/false);
  // A feature that cannot be made counts as an error only under configure algorithm 2; otherwise
  // it is passed over.
  if (!made) return !IsConfigureAlgorithm2();
  // The map owns the object from here on; `made` stays valid for the frame because the entry is
  // not touched again.
  rigidFeatures_[feature].reset(made);
  if (WantsNormalFrame(*made, data->GetIsImpliedNCSRPF())) {
    made->MakeRigidFeatureNCS(interaction_, this);
  }
  return true;
}

void Solver::AddRPFUnder(Tag feature, bool defineRigidity, bool fixed, bool ncsCondition) {
  // A fixed feature gets no solver object. Fixing its first under is all that is done.
  if (fixed) {
    if (!interaction_) return;
    std::vector<Tag> unders;
    ToolkitFeatAskUnders(feature, interaction_->GetFeatureMultipleBodyParameters(feature), unders);
    if (!unders.empty()) EffectivelyFixEntity(unders.front());
    return;
  }
  if (auto it = rigidFeatures_.find(feature); it != rigidFeatures_.end()) {
    if (!defineRigidity) return;
    std::vector<Tag> entities;
    RigidGroup* group = it->second->GetRigidGroup();
    if (!it->second->GetUnders(entities) || !group || group->GetEntries().empty()) return;
    // One entry of the feature's present group is enough to tie the unders to it, because the
    // members of a group move together.
    entities.push_back(group->GetEntries().front().GetEntity());
    MakeRigidGroup(entities);
    return;
  }
  SolverRigidFeature* made =
      SolverRigidFeature::CreateSolverRigidFeature(interaction_, this, feature, defineRigidity);
  if (!made) return;
  // The frame is made only when the unders were not asked to define the rigidity.
  if (!defineRigidity && WantsNormalFrame(*made, ncsCondition)) {
    made->MakeRigidFeatureNCS(interaction_, this);
  }
  rigidFeatures_[feature].reset(made);
}

// Only a body's own coordinate system drives it; one of a joint or a feature is refused.
bool Solver::AddBodyCoordinateSystem(CoordinateSystem* coordinateSystem,
                                     const std::vector<Tag>& entities, ResultType* result) {
  // Set by GetEntityKind, and compared only once that call has succeeded.
  CoordinateSystemKind kind;
  if (!coordinateSystem || entities.empty() || !coordinateSystem->GetEntityKind(kind) ||
      kind != CoordinateSystemKind::kBody) {
    return false;
  }
  std::vector<RigidGroupEntry> entries;
  for (Tag entity : entities) {
    // Modelling is the starting value, kept if the lookup does not set another.
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction_, entity, behaviour);
    entries.emplace_back(std::pair{RefDefPair{entity, nullptr}, behaviour});
  }
  RigidGroup* group = MakeRigidGroupFromList(entries, result);
  if (!group) return false;
  // The first group recorded for a body stays: a later call for the same body makes its group and
  // returns true, but does not change this entry.
  coordinateSystemRigidGroups_.try_emplace(coordinateSystem->GetBody(), group);
  return true;
}

void Solver::AddWrapCut(WrapCut* wrapCut, const std::vector<Tag>& faces, ResultType& result) {
  // A second call for the same wrap cut builds the new object first, then drops the old one, which
  // the map owned. The entry is stored without a look at `result`, so the caller has to check it.
  wrapCuts_.insert_or_assign(wrapCut, std::unique_ptr<SolverWrapCut>(SolverWrapCut::CreateSolverWrapCut(
                                          wrapCut, faces, this, interaction_, result)));
}

bool Solver::AddSlotdog(const Slotdog& slotdog) { return GetOrMakeSolverSlotdog(slotdog) != nullptr; }

}  // namespace ZELMOUNIT017
