/*
 * Implements three operations that hand their own data to the solver instead of dragging a
 * selection. The rho operation adds a node per conic face, writes the wanted rhos into those nodes
 * in SetupForSolve and then solves. The neutral factor operation only solves here, and serves its
 * factors through GetConnectorFactors. The evaluating operation turns its changes into nodes in
 * AddDesiredMotion, which must come before the solve because that is where the dimension system
 * receives them.
 */
#include "solver/operations/change_operations.h"

#include <algorithm>
#include <iterator>

#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {

// ---- Conic rho ----

ConicRhoOp::ConicRhoOp(Interaction* interaction, const Tags& faces)
    : SolverOperation(interaction), faces_(faces) {
  const SLBUtils& kernel = interaction->GetSLBUtils();
  for (const Tag face : faces_) {
    double rho = 0.0;
    kernel.GetConicData(kernel.GetGeometry(face), nullptr, &rho);
    // One entry is pushed per face, so faces_ and rhos_ run in parallel and an index means the
    // same face in both.
    rhos_.push_back(rho);
  }
  startRhos_ = rhos_;
}

void ConicRhoOp::AddSolverData(Solver* solver, bool) {
  for (const Tag face : faces_) solver->AddConicRhoGeometry({face, nullptr});
}

void ConicRhoOp::SetupForSolve(Solver* solver) {
  // SetNewValues takes a list of any length, so the shorter one sets the limit. With three faces
  // and two rhos the third face's node is not touched.
  const size_t count = std::min(faces_.size(), rhos_.size());
  for (size_t i = 0; i < count; ++i) {
    // Only looks the node up. A face for which AddSolverData left no node is skipped, and the
    // others still get their rho.
    Geometry* geometry = solver->FindGeometry(RefDefPair{faces_[i], nullptr});
    if (!geometry) continue;
    geometry->SetConicRho(rhos_[i]);
    // Has to follow SetConicRho, so that the update carries the new rho.
    geometry->UpdateInGaltor();
  }
}

bool ConicRhoOp::SolveSystem(Solver* solver) {
  // The solver's result is not passed on: this returns true whatever the status, unlike
  // SolverChangeAndEvaluate, which compares it.
  solver->SolveSystem(true);
  return true;
}

ResultType ConicRhoOp::SetNewValues(const std::vector<double>& rhos) {
  rhos_ = rhos;
  return ResultTypeOk;
}

void ConicRhoOp::GetSeedData(Pairs& seeds) {
  for (const Tag face : faces_) seeds.push_back({face, nullptr});
}

void ConicRhoOp::ResetConfigure() { rhos_ = startRhos_; }

bool ConicRhoOp::GetFacesToChange(Tags& faces) {
  faces = faces_;
  return true;
}

int ConicRhoOp::GetChangingFaceRefDefPairs(PairSet& pairs) {
  for (const Tag face : faces_) pairs.insert({face, nullptr});
  // Counts the whole set, including pairs the caller had already put in.
  return static_cast<int>(pairs.size());
}

bool ConicRhoOp::ComputeSolveStatus(Solver* solver, SolveStatus& status, Object* object) {
  Pairs candidates;
  // Without an object the operation's own faces are the candidates. With a fixed or rigid relation
  // they are those of its references that name one of these faces outside any instance. For
  // another object the answer is false and status stays as the caller left it.
  if (!object) {
    GetSeedData(candidates);
  } else if (const auto* relation = dynamic_cast<const Relation*>(object);
             relation && (relation->GetType() == RelationTypeFixed ||
                          relation->GetType() == RelationTypeRigid)) {
    for (const ReferenceBase* reference : relation->GetReferences()) {
      const RefDefPair pair = reference ? reference->GetRefDefPair() : RefDefPair{};
      if (!pair.instance && std::ranges::find(faces_, pair.entity) != faces_.end()) {
        candidates.push_back(pair);
      }
    }
  } else {
    return false;
  }
  for (const RefDefPair& candidate : candidates) {
    // One fixed candidate is enough, since its rho cannot change then; the rest are not asked.
    if (solver->IsRefDefPairFixed(candidate)) {
      status = SolveStatusSolved;
      return true;
    }
  }
  return false;
}

bool ConicRhoOp::GetFaceRho(Tag face, double& rho) const {
  bool found = false;
  for (size_t i = 0; i < faces_.size() && i < rhos_.size(); ++i) {
    if (faces_[i] != face) continue;
    rho = rhos_[i];  // The last entry of a face counts.
    found = true;
  }
  return found;
}

// ---- Neutral factor of connectors ----

SolverChangeConnectorNeutralFactor::SolverChangeConnectorNeutralFactor(
    Interaction* interaction, const Tags& connectors, const std::vector<double>& factors)
    : SolverOperation(interaction), connectors_(connectors), factors_(factors) {
  // Pairs each connector with the factor at its index and stops at the shorter list: connectors A,
  // B, C with factors 0.4 and 0.5 give A 0.4 and B 0.5, and C gets no entry.
  for (size_t i = 0; i < connectors_.size() && i < factors_.size(); ++i) {
    connectorFactors_.emplace_back(connectors_[i], factors_[i]);
  }
  for (const Tag connector : connectors_) {
    // Pushed for each connector, even when the tag is null, so cpfs_ keeps the order of
    // connectors_. GetSeedCPFs leaves the null ones out.
    cpfs_.push_back(interaction->DetermineCPFForConnector(connector));
    std::vector<WrapCut*> cuts;
    interaction->ConnectorGetWrapCuts(connector, cuts);
    wrapCuts_.insert(wrapCuts_.end(), cuts.begin(), cuts.end());
  }
}

bool SolverChangeConnectorNeutralFactor::SolveSystem(Solver* solver) {
  solver->SolveSystem(true);
  return true;
}

void SolverChangeConnectorNeutralFactor::GetSeedData(Pairs& seeds) {
  for (const Tag connector : connectors_) {
    const BendConstruction* bend = interaction_->FindBendConstruction(connector);
    if (!bend) continue;
    // A bend may have just one of the two sides, so each is tested before its pair is taken.
    for (const ReferenceBase* side : {bend->GetInnerGeometry(), bend->GetOuterGeometry()}) {
      if (side) seeds.push_back(side->GetRefDefPair());
    }
  }
  for (const WrapCut* cut : wrapCuts_) {
    for (const Reference* face : cut->GetCutFaceRefs()) seeds.push_back(face->GetRefDefPair());
  }
}

bool SolverChangeConnectorNeutralFactor::Reset() {
  const int version = interaction_->GetVersion();
  const bool allFeatures = std::ranges::all_of(
      cpfs_, [version](Tag feature) { return ToolkitIsFeature(version, feature); });
  if (allFeatures) return true;
  MarkInvalid();
  // All lists are emptied together, so that GetSeedData, GetSeedCPFs and GetConnectorFactors have
  // nothing stale to give for an invalid operation.
  connectors_.clear();
  factors_.clear();
  connectorFactors_.clear();
  cpfs_.clear();
  wrapCuts_.clear();
  return false;
}

bool SolverChangeConnectorNeutralFactor::GetFacesToChange(Tags&) { return false; }

// A connector that is no joint has no bend feature: there is nothing of it to take away.
void SolverChangeConnectorNeutralFactor::GetSeedCPFs(Tags& features) {
  std::ranges::copy_if(cpfs_, std::back_inserter(features),
                       [](Tag feature) { return feature != kNullTag; });
}

// ---- Given changes of entities ----

SolverChangeAndEvaluate::SolverChangeAndEvaluate(Interaction* interaction,
                                                 const std::vector<EntityChangeDataUnit>& changes)
    : SolverOperation(interaction), changes_(changes) {}

SolverChangeAndEvaluate::~SolverChangeAndEvaluate() = default;

bool SolverChangeAndEvaluate::AddDesiredMotion(Solver* solver) {
  // One node for each change, in the same order: a change whose entity has no node keeps its
  // place with a null one.
  for (const EntityChangeDataUnit& change : changes_) {
    Geometry* node = solver->GetOrMakeGeometry({change.GetEntity(), nullptr}, false, false);
    ZELMO_ASSERT(node);
    nodes_.push_back(node);
  }
  // The dimension system's answer is not used: it may take no changes.
  solver->GetDimSys()->AddDesiredChanges(std::vector<GNode*>(nodes_.begin(), nodes_.end()),
                                         changes_);
  return true;
}

bool SolverChangeAndEvaluate::SolveSystem(Solver* solver) {
  // The changes are already with the dimension system from AddDesiredMotion, so nothing more is
  // set here.
  return solver->SolveSystem(true) == SolvedStatusSolved;
}

void SolverChangeAndEvaluate::GetSeedData(Pairs& seeds) {
  for (const EntityChangeDataUnit& change : changes_) seeds.push_back({change.GetEntity(), nullptr});
  AppendLiftedPairs(seeds);
}

bool SolverChangeAndEvaluate::GetFacesToChange(Tags&) { return false; }

void SolverChangeAndEvaluate::GetImpureOperationSeeds(TagSet& seeds) {
  // The set drops repeats: two changes of one entity give one seed here, while GetSeedData lists
  // it twice.
  for (const EntityChangeDataUnit& change : changes_) seeds.insert(change.GetEntity());
}

}  // namespace ZELMOUNIT017
