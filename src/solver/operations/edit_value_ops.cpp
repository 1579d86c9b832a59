#include "solver/operations/edit_value_ops.h"

#include <algorithm>

#include "features/feature_finder.h"
#include "model/sheet_metal/corner.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/feature_traversal.h"

namespace ZELMOUNIT017 {

// ---- Chamfers ----

SolverEditChamfers::SolverEditChamfers(Interaction* interaction, const Chains& chains)
    : SolverEvaluate(interaction), chains_(chains) {
  IdentifyCurrentChamferChains();
}

SolverEditChamfers::~SolverEditChamfers() = default;

void SolverEditChamfers::AddSolverData(Solver* solver, bool) {
  SolverEvaluate::AddSolverData(solver, false);
}

void SolverEditChamfers::GetSeedData(Pairs& seeds) {
  AppendLiftedPairs(seeds);
  GetRelationSeedData(seeds);
  for (const auto& chain : chains_) {
    for (const ChamferDataUnit& unit : chain) seeds.push_back({unit.GetChamferEntity(), nullptr});
  }
}

int SolverEditChamfers::GetChainIndex(Tag face) const {
  const auto found = chainIndexByFace_.find(face);
  return found == chainIndexByFace_.end() ? -1 : found->second;
}

bool SolverEditChamfers::GetChamferDataUnit(Tag face, ChamferDataUnit** unit) {
  const int chain = GetChainIndex(face);
  const auto position = positionByFace_.find(face);
  if (chain < 0 || position == positionByFace_.end()) return false;
  *unit = &identified_[chain][position->second];
  return true;
}

bool SolverEditChamfers::GetChamferParams(Tag face, std::vector<double>& params,
                                          ChamferType& type) {
  ChamferDataUnit* unit = nullptr;
  if (!GetChamferDataUnit(face, &unit)) return false;
  params = unit->GetParams();
  type = unit->GetChamferType();
  return true;
}

bool SolverEditChamfers::GetChainChamferDataUnits(Tag face, std::vector<ChamferDataUnit*>& units) {
  const int chain = GetChainIndex(face);
  if (chain < 0) return false;
  for (ChamferDataUnit& unit : identified_[chain]) units.push_back(&unit);
  return true;
}

SolverOperation::Tags SolverEditChamfers::GetChamferFaces(
    const std::vector<ChamferDataUnit>& chain) {
  Tags faces;
  for (const ChamferDataUnit& unit : chain) faces.push_back(unit.GetChamferEntity());
  return faces;
}

bool SolverEditChamfers::IsSameChamfer(const ChamferDataUnit& given,
                                       const ChamferDataUnit& found) {
  const auto& unders = given.GetUnders();
  if (unders.size() != 2 || unders[0].size() != 1 || unders[1].size() != 1) return false;
  Tags flat;
  found.GetFlatUnders(flat);
  if (flat.size() != 2) return false;
  const Tag first = unders[0][0];
  const Tag second = unders[1][0];
  return (flat[0] == first && flat[1] == second) || (flat[0] == second && flat[1] == first);
}

void SolverEditChamfers::IdentifyCurrentChamferChains() {
  for (const auto& chain : chains_) {
    for (const ChamferDataUnit& given : chain) {
      const Tag face = given.GetChamferEntity();
      if (GetChainIndex(face) != -1) continue;
      // The finder owns what it finds, so the record is copied before it goes.
      FeatureFinder finder(*interaction_);
      FeatureFinder::ChamferChains found;
      ResultType result = ResultTypeOk;
      const int count = finder.IdentifyChamfers(interaction_, {face}, ChamferIdentifyTypeWithin,
                                                {}, found, result);
      if (count != 1 || found.size() != 1 || found[0].size() != 1 ||
          !IsSameChamfer(given, *found[0][0])) {
        continue;
      }
      std::vector<ChamferDataUnit>& entry = identified_.emplace_back();
      ChamferDataUnit::ChamferDataUnitPtrArrayToChamferDataUnitArray(found[0], entry);
      const int index = static_cast<int>(identified_.size()) - 1;
      const Tags faces = GetChamferFaces(entry);
      for (int position = 0; position < static_cast<int>(faces.size()); ++position) {
        chainIndexByFace_[faces[position]] = index;
        positionByFace_[faces[position]] = position;
      }
    }
  }
}

// ---- Corners ----

SolverEditCorners::SolverEditCorners(Interaction* interaction,
                                     const std::vector<Corner*>& corners)
    : SolverEvaluate(interaction), corners_(corners) {
  ComputeSeedCPFs();
  ComputeSeedData();
}

SolverEditCorners::~SolverEditCorners() = default;

void SolverEditCorners::GetSeedData(Pairs& seeds) { seeds = seedPairs_; }

void SolverEditCorners::ResetConfigure() {
  ComputeSeedCPFs();
  ComputeSeedData();
}

void SolverEditCorners::GetSeedCPFs(Tags& features) { features = seedCPFs_; }

void SolverEditCorners::ComputeSeedCPFs() {
  seedCPFs_.clear();
  const FilterCornerCPFs filter(interaction_, true);
  const int version = interaction_->GetVersion();
  TagSet reached;
  for (const Corner* corner : corners_) {
    const Tag feature = corner->TestGetCPF();
    FeatureMultipleBodyParameters& parameters =
        interaction_->GetFeatureMultipleBodyParameters(feature);
    Tags topologies;
    ToolkitFeatTraverseTopols(version, feature, parameters, topologies);
    reached.insert(topologies.begin(), topologies.end());
    for (const Tag topology : topologies) {
      Tags byType;
      ToolkitFeatTraverseByType(version, topology, parameters, byType);
      reached.insert(byType.begin(), byType.end());
    }
  }
  seedCPFs_.assign(reached.begin(), reached.end());
}

void SolverEditCorners::ComputeSeedData() {
  seedPairs_.clear();
  for (const Corner* corner : corners_) {
    Tags faces;
    corner->GetVariationalThicknessFaces(faces);
    for (const Tag face : faces) seedPairs_.push_back({face, nullptr});
  }
}

// ---- Scale ----

SolverDragScaleValue::SolverDragScaleValue(Interaction* interaction, const Tags& entities,
                                           const Vec& centre)
    : SolverEvaluate(interaction), entities_(entities), centre_(centre) {}

SolverDragScaleValue::~SolverDragScaleValue() = default;

void SolverDragScaleValue::AddSolverData(Solver* solver, bool) {
  SolverEvaluate::AddSolverData(solver, false);
}

void SolverDragScaleValue::SetupForSolve(Solver* solver) { solver->SetScalingValue(scale_); }

ResultType SolverDragScaleValue::SetNewValue(double scale) {
  scale_ = scale;
  return ResultTypeOk;
}

ResultType SolverDragScaleValue::GetNewValue(double& scale) const {
  scale = scale_;
  return ResultTypeOk;
}

ResultType SolverDragScaleValue::GetPosition(Vec& centre) const {
  centre = centre_;
  return ResultTypeOk;
}

void SolverDragScaleValue::GetSeedData(Pairs& seeds) {
  for (const Tag entity : entities_) seeds.push_back({entity, nullptr});
  AppendLiftedPairs(seeds);
}

void SolverDragScaleValue::ResetConfigure() { scale_ = 1.0; }

bool SolverDragScaleValue::GetFacesToChange(Tags& faces) {
  faces.insert(faces.end(), entities_.begin(), entities_.end());
  return true;
}

void SolverDragScaleValue::SetNodesForBetweenStatusCheck(Solver* solver) {
  solver->AddScaledEntityBondsForBetweenStatusCheck();
}

void SolverDragScaleValue::GetNonBlendFaces(Tags& faces) {
  faces.insert(faces.end(), entities_.begin(), entities_.end());
}

}  // namespace ZELMOUNIT017
