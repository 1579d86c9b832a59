/*
 * Keeps the edited blend faces and one radius, and feeds both to the solver blend by blend. The
 * constructor expands the given faces to their chains, then takes the given radius or reads the
 * first blend's. CollectUndersNotToFix has to run before GetRefDefPairsToFix and AddBlendToSolver
 * if freed unders are to be left out, since both decide through ShouldFixUnder. Once
 * AddBlendToSolver has obtained radiusBond_, SetNewValue changes that bond directly.
 * ResetConfigure forgets the bond and the processed blends, so that the next configure adds them
 * anew.
 */
#include "solver/operations/blend_radius_op.h"

#include <algorithm>

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"

namespace ZELMOUNIT017 {
namespace {

bool Contains(const std::vector<Tag>& tags, Tag tag) {
  return std::ranges::find(tags, tag) != tags.end();
}

// The behaviours of blend-radius control that let a blend's unders move.
bool FreesUnders(BlendRadiusChangeBehaviourType behaviour) {
  return behaviour == BlendRadiusChangeBehaviourTypeHoldBlend ||
         behaviour == BlendRadiusChangeBehaviourTypeUndersFollow;
}

}  // namespace

BlendRadiusOp::BlendRadiusOp(Interaction* interaction, const Tags& faces, const double* radius)
    : SolverEvaluate(interaction) {
  SetEditsBlendRadii();
  SetBlendFaces(faces);
  if (radius) {
    radius_ = std::make_unique<double>(*radius);
  } else {
    ReadCurrentRadius();
  }
}

BlendRadiusOp::~BlendRadiusOp() { radiusBond_ = nullptr; }

void BlendRadiusOp::SetBlendFaces(const Tags& faces) {
  Tags chain;
  interaction_->EntityGetBlendExcChainWithMutuallyDependent(faces, chain);
  for (const Tag face : chain) {
    // Chains of different given faces may overlap. Skipping known faces keeps each blend once and
    // in first-seen order, and the first one is where ReadCurrentRadius takes the radius from.
    if (!Contains(blendFaces_, face)) blendFaces_.push_back(face);
  }
}

void BlendRadiusOp::ReadCurrentRadius() {
  // With no faces radius_ stays as it is. If it is still null, GetNewValue reports a failure.
  if (blendFaces_.empty()) return;
  if (!radius_) radius_ = std::make_unique<double>(0.0);
  interaction_->EntityGetBlendRadiusWithMutuallyDependent(blendFaces_.front(), *radius_);
}

void BlendRadiusOp::AddSolverData(Solver* solver, bool) {
  SolverEvaluate::AddSolverData(solver, false);
}

void BlendRadiusOp::GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) {
  blendFaces.insert(blendFaces_.begin(), blendFaces_.end());
  nonBlendFaces.clear();
}

bool BlendRadiusOp::IsEntityBeingEditedAsBlend(Tag entity) const {
  return Contains(blendFaces_, entity);
}

void BlendRadiusOp::GetRefDefPairsToFix(Pairs& pairs) {
  for (const Tag blend : blendFaces_) {
    Tags faces;
    GetBlendAndUnders(blend, faces);
    // GetBlendAndUnders puts the blend itself first, so the list is never empty and begin() + 1 is
    // the first under, or the end when there is none.
    for (auto under = faces.begin() + 1; under != faces.end(); ++under) {
      if (ShouldFixUnder(*under)) pairs.push_back({*under, nullptr});
    }
  }
}

ResultType BlendRadiusOp::SetNewValue(double radius) {
  if (!radius_) radius_ = std::make_unique<double>(0.0);
  *radius_ = radius;
  // Before the bond exists the value only waits in radius_, from where AddBlendToSolver hands it
  // to the solver.
  if (radiusBond_) radiusBond_->SetValue(radius);
  return ResultTypeOk;
}

ResultType BlendRadiusOp::GetNewValue(double& radius) const {
  radius = 0.0;
  if (!radius_) return ResultTypeFailure;
  radius = *radius_;
  return ResultTypeOk;
}

void BlendRadiusOp::GetSeedData(Pairs& seeds) {
  for (const Tag blend : blendFaces_) seeds.push_back({blend, nullptr});
  AppendLiftedPairs(seeds);
  GetRelationSeedData(seeds);
}

void BlendRadiusOp::ResetConfigure() {
  // Reads the radius of the model again, so a value set by SetNewValue during the drag is dropped.
  ReadCurrentRadius();
  radiusBond_ = nullptr;
  processedBlends_.clear();
  SolverEvaluate::ResetConfigure();
}

bool BlendRadiusOp::Reset() {
  // Checked before ResetConfigure, which reads a radius from the first face and so needs it to be
  // a blend still.
  const bool stillBlends = std::ranges::all_of(
      blendFaces_, [this](Tag face) { return interaction_->EntityIsBlend(face); });
  if (!stillBlends) {
    MarkInvalid();
    return false;
  }
  ResetConfigure();
  return true;
}

bool BlendRadiusOp::GetFacesToChange(Tags& faces) {
  faces.insert(faces.end(), blendFaces_.begin(), blendFaces_.end());
  return true;
}

void BlendRadiusOp::SetNodesForBetweenStatusCheck(Solver* solver) {
  SolverEvaluate::SetNodesForBetweenStatusCheck(solver);
  if (radiusBond_) solver->AddBondForBetweenStatusCheck(radiusBond_);
}

void BlendRadiusOp::GetBlendsForRadiusChangeBehaviourControl(Tags& blends) {
  SolverEvaluate::GetBlendsForRadiusChangeBehaviourControl(blends);
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const Tag blend : blendFaces_) {
    if (!Contains(blends, blend) && kernel.GetGeometryData(blend) == EntityClass::kCylinder) {
      blends.push_back(blend);
    }
  }
}

bool BlendRadiusOp::ShouldFixUnder(Tag face) const {
  // An under that is itself a blend is left free even outside the edited chain.
  return !Contains(blendFaces_, face) && !undersNotToFix_.contains(face) &&
         !interaction_->EntityIsBlend(face);
}

void BlendRadiusOp::GetBlendAndUnders(Tag blend, Tags& faces) const {
  faces.push_back(blend);
  Tags unders;
  interaction_->EntityGetBlendUndersWithMutuallyDependent(blend, unders);
  faces.insert(faces.end(), unders.begin(), unders.end());
}

void BlendRadiusOp::CollectUndersNotToFix(ConfigureManagerBase* configure) {
  for (const Tag blend : blendFaces_) {
    BlendRadiusChangeBehaviourType behaviour{};
    if (!configure->IsPartOfBlendRadiusChangeControl(blend, &behaviour) ||
        !FreesUnders(behaviour)) {
      continue;
    }
    Tags faces;
    GetBlendAndUnders(blend, faces);
    undersNotToFix_.insert(faces.begin() + 1, faces.end());
  }
}

void BlendRadiusOp::AddBlendToSolver(Solver* solver, Tag face, Tags& unders, Tags& undersToFix) {
  // A blend already added in this configure returns at once, leaving both lists untouched. Adding
  // it again would give the solver a second set of radius data for it.
  if (processedBlends_.contains(face)) return;
  if (Contains(blendFaces_, face)) {
    Tags faces;
    GetBlendAndUnders(face, faces);
    if (interaction_->GetSLBUtils().HasAnalyticSurface(face)) {
      // The same radiusBond_ goes into each call, which is how the blends come to share one radius
      // dimension.
      solver->AddBlendRadiusOpData(this, faces, radius_ ? *radius_ : 0.0, radiusBond_);
    }
    // Only an edited blend replaces the list. For another face it keeps the caller's content, and
    // just the pending bond lists are processed.
    undersToFix.clear();
    for (auto under = faces.begin() + 1; under != faces.end(); ++under) {
      unders.push_back(*under);
      if (ShouldFixUnder(*under)) undersToFix.push_back(*under);
    }
    processedBlends_.insert(face);
  }
  solver->ProcessListsForAddBonds();
}

}  // namespace ZELMOUNIT017
