// The solver keeps every construction it makes in a map by the model object or entity that it was
// made for. Each lookup answers null, or 0, for a key that it does not hold.

#include <algorithm>

#include "configure/framework/configure_rule.h"
#include "features/slotdog.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/constructions/solver_scaled_entity.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_3d.h"
#include "solver/graph/geometry.h"
#include "solver/operations/replacement_lookup.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The maps own their constructions through smart pointers, and callers get a plain pointer that
// stays valid only while the map keeps the entry. A key whose construction could not be made has
// an entry with an empty pointer, so null does not tell a failed attempt from one that never took
// place.
template <typename Map, typename Key>
auto* FindOwned(const Map& map, const Key& key) {
  const auto at = map.find(key);
  return at == map.end() ? nullptr : at->second.get();
}

}  // namespace

Plate* Solver::FindPlate(Tag plate) const { return FindOwned(plates_, plate); }

Connector* Solver::FindConnector(Tag connector) const { return FindOwned(connectors_, connector); }

// This map holds plain pointers, not owning ones, so the value is returned as it is and FindOwned
// does not fit.
SolverRule* Solver::FindSolverRule(const RuleData& rule) const {
  const auto at = rules_.find(rule);
  return at == rules_.end() ? nullptr : at->second;
}

SolverEquivalenceClass* Solver::FindSolverEquivalenceClass(
    EquivalenceClass* equivalenceClass) const {
  return FindOwned(solverEquivalenceClasses_, equivalenceClass);
}

SolverRelation* Solver::GetSolverRelation(Relation* relation) const {
  return FindOwned(solverRelations_, relation);
}

SolverHeightLockedBcurve* Solver::FindSolverHeightLockedBcurve(Tag edge) const {
  return FindOwned(heightLockedBcurves_, edge);
}

SolverRigidFeature* Solver::FindSolverRigidFeature(Tag feature) const {
  return FindOwned(rigidFeatures_, feature);
}

// Looks only, and so is const: GetOrMakeSolverScaledEdgeOrVertex is the call that creates a
// missing entry.
SolverScaledEntity* Solver::FindSolverScaledEdgeOrVertex(Tag entity) const {
  return FindOwned(scaledEntities_, entity);
}

// The key is the slotdog's id, not its address, so two Slotdog objects with the same id lead to
// the same construction.
SolverSlotdog* Solver::GetSolverSlotdog(const Slotdog& slotdog) const {
  return FindOwned(slotdogs_, slotdog.GetId());
}

SolverWrapCut* Solver::FindSolverWrapCut(WrapCut* wrapCut) const {
  return FindOwned(wrapCuts_, wrapCut);
}

ContourFlangeStar* Solver::GetContourFlangeStar(ContourFlange* flange) const {
  return FindOwned(contourFlangeStars_, flange);
}

GeometryBase* Solver::FindOffsetCurveBaseGeometry(Tag baseCurve) const {
  const auto at = offsetCurveBases_.find(baseCurve);
  return at == offsetCurveBases_.end() ? nullptr : at->second;
}

bool Solver::IsOffsetDataFace(Tag face) const { return offsetDataFaces_.contains(face); }

bool Solver::IsConfigureGivenEntity(Tag entity) const {
  return configureGivenEntities_.contains(entity);
}

// The indices are positions in the list passed in, not entity tags. If the entries at 0 and 2 of
// three geometries are profile or sketch edges, the result is 2 and the indices are {0, 2}.
// Without an interaction nothing can be classified, and the result is 0 with the indices already
// emptied.
int Solver::CountProfileEdgeOrMarkedGeometries(const std::vector<GeometryBase*>& geometries,
                                               std::vector<int>* indices) const {
  if (indices) indices->clear();
  if (!interaction_) return 0;
  int count = 0;
  for (std::size_t i = 0; i < geometries.size(); ++i) {
    // The cast gives null both for a null entry and for a geometry of another class, so both are
    // passed over without shifting the later indices.
    const auto* geometry = dynamic_cast<const Geometry*>(geometries[i]);
    if (!geometry || !interaction_->EntityIsProfileOrSketchEdge(geometry->GetEntityTag())) continue;
    ++count;
    if (indices) indices->push_back(static_cast<int>(i));
  }
  return count;
}

// Appends without clearing and returns the size of the whole list: with 2 entries passed in and 3
// wrap cuts held, the result is 5.
int Solver::GetSolverWrapCuts(std::vector<SolverWrapCut*>& wrapCuts) const {
  for (const auto& [wrapCut, solverWrapCut] : wrapCuts_) wrapCuts.push_back(solverWrapCut.get());
  return static_cast<int>(wrapCuts.size());
}

void Solver::GetRigidFeatures(std::vector<Tag>& features) const {
  for (const auto& [feature, solverFeature] : rigidFeatures_) features.push_back(feature);
}

// ---- State

int Solver::GetInterfaceVersion() const {
  return interaction_ ? interaction_->GetInterfaceVersion()
                      : ZELMO::InterfaceManager::GetCurrentVersion();
}

// Null when there is no dimension system yet, and also when it is not the 3D one.
void* Solver::GetGLR() const {
  const auto* system = dynamic_cast<const DimSys3D*>(dimSys_.get());
  return system ? system->GetLibraryHandle() : nullptr;
}

// Ok never clears an error recorded earlier, while a later error replaces an earlier one.
void Solver::SetStatus(ResultType code) {
  if (code != ResultTypeOk) solverResult_ = code;
}

Tag Solver::GetReplacingEntity(Tag entity) const {
  Tag replacing = kNullTag;
  if (replacementLookup_) replacementLookup_->IsBeingReplaced(entity, &replacing);
  return replacing;
}

bool Solver::IsEntityBeingReplaced(Tag entity) const {
  return replacementLookup_ && replacementLookup_->IsBeingReplaced(entity);
}

bool Solver::IsRigidGroupMemberWithoutGeometry(const RefDefPair& pair) const {
  return rigidGroupsByPair_.contains(pair) && !FindGeometry(pair, /*acceptShared=*/false);
}

bool Solver::DebugFindAddedGLRBondBetweenGeoms(GeometryBase* a, GeometryBase* b, DimSysDType type,
                                               std::vector<Bond*>* bonds) const {
  DimSys::Nodes dimensions;
  GetDimSys()->ListDNodes(&dimensions);
  bool found = false;
  for (Node* node : dimensions) {
    auto* bond = dynamic_cast<Bond*>(node);
    if (!bond || !bond->IsOfDType(type)) continue;
    const Bond::Geometries& geometries = bond->GetGeoms();
    // Matches by address, and each geometry is looked for on its own, so the order of a and b in
    // the bond does not matter.
    const auto holds = [&](const GeometryBase* geometry) {
      return std::find(geometries.begin(), geometries.end(), geometry) != geometries.end();
    };
    // The size test matters when a and b are the same geometry, since a bond on that geometry
    // alone would otherwise match.
    if (geometries.size() < 2 || !holds(a) || !holds(b)) continue;
    found = true;
    // Without a list the first match settles the answer; with one, the search goes on and appends
    // each matching bond.
    if (!bonds) return true;
    bonds->push_back(bond);
  }
  return found;
}

bool Solver::IsRefDefPairFixed(const RefDefPair& pair) const {
  const Geometry* geometry = FindGeometry(pair, /*acceptShared=*/true);
  return geometry && geometry->IsFixed();
}

}  // namespace ZELMOUNIT017
