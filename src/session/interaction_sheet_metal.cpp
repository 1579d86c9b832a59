// Questions about plates, connectors, corners and wrap cuts.

#include <algorithm>

#include "cache/model_data_cache.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction_state.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/connectors.h"
#include "toolkit/items.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;
using NeutralFactors = std::vector<std::pair<Tag, double>>;

// Writes `result` only on failure, so a valid connector leaves the caller's earlier value as it
// was. Callers must stop on false, or a later error would replace ResultTypeBadInput.
bool RequireConnector(const Interaction& session, Tag connector, ResultType& result) {
  if (ToolkitIsJoint(session.GetVersion(), connector)) return true;
  result = ResultTypeBadInput;
  return false;
}

// Pairs each connector with the factor that the running operation gives it. With no operation set
// the list is empty and the operations manager is not asked, so callers can loop over the result
// without a check of their own.
NeutralFactors PendingNeutralFactors(const Interaction& session) {
  NeutralFactors factors;
  if (session.IsOperationSet()) {
    session.GetOperationsManager()->GetOperationNeutralFactorConnectors(factors);
  }
  return factors;
}

// Appends the wrap cuts for which `list` names the item.
bool FindWrapCuts(const Interaction& session, int (WrapCut::*list)(Tags&) const, Tag item,
                  std::vector<WrapCut*>& wrapCuts) {
  // The caller's list may already hold entries, so success means that it grew. With 2 wrap cuts
  // before and 2 after, the answer is false although the list is not empty.
  const std::size_t before = wrapCuts.size();
  for (WrapCut* wrapCut : session.GetWrapCuts()) {
    // Declared inside the loop so that each wrap cut starts from an empty list. Moved outside, the
    // items of one wrap cut could count for the next.
    Tags items;
    (wrapCut->*list)(items);
    // A test for presence, not a tally: an item listed twice still adds its wrap cut once.
    if (std::ranges::count(items, item) > 0) wrapCuts.push_back(wrapCut);
  }
  return wrapCuts.size() > before;
}

// What a drag of a wall's thickness moves apart from the plate that it belongs to.
std::set<Tag> FacesOfShellThicknessDrag(const Interaction& session) {
  // Any other operation gives an empty set, and RemoveFacesRigidWithPlate then keeps only the
  // border faces of the plate.
  if (session.GetOperationType() != OperationTypeDragShellThickness) return {};
  Tags faces;
  session.OperationGetDragEntities(faces);
  return {faces.begin(), faces.end()};
}

}  // namespace

// ---- Neutral factors ----

double Interaction::ConnectorGetNeutralFactor(Tag connector, ResultType& result) {
  if (!RequireConnector(*this, connector, result)) return 0.0;
  double factor = 0.0;
  if (!ConnectorProperties(this, connector).GetConnectorNeutralFactor(factor)) {
    // The code tells a connector without a factor from one whose factor is 0.0, since the number
    // alone cannot.
    result = ResultTypeNoNeutralFactor;
  }
  return factor;
}

void Interaction::ConnectorSetNeutralFactor(Tag connector, double factor, ResultType& result) {
  // The order matters: a tag that is no connector fails here with ResultTypeBadInput, and the
  // short circuit keeps ResultTypeFailure from overwriting it.
  if (RequireConnector(*this, connector, result) &&
      !ConnectorProperties(this, connector).SetConnectorNeutralFactor(factor)) {
    result = ResultTypeFailure;
  }
}

// Reads the factor from the running operation, not from the connector's stored properties as
// ConnectorGetNeutralFactor does. A connector that the operation does not edit gives 0.0 with
// `result` untouched.
double Interaction::ConnectorGetOperationNeutralFactor(Tag connector, ResultType& result) {
  if (!RequireConnector(*this, connector, result)) return 0.0;
  for (const auto& [edited, factor] : PendingNeutralFactors(*this)) {
    if (edited == connector) return factor;
  }
  return 0.0;
}

bool Interaction::GetOperationNeutralFactorConnectors(Tags& connectors) const {
  for (const auto& [edited, factor] : PendingNeutralFactors(*this)) connectors.push_back(edited);
  return !connectors.empty();
}

// ---- Wrap cuts and constructions ----

bool Interaction::ConnectorGetWrapCuts(Tag connector, std::vector<WrapCut*>& wrapCuts) const {
  return FindWrapCuts(*this, &WrapCut::GetConnectors, connector, wrapCuts);
}

bool Interaction::FaceGetWrapCuts(Tag face, std::vector<WrapCut*>& wrapCuts) const {
  return FindWrapCuts(*this, &WrapCut::GetCutFaces, face, wrapCuts);
}

bool Interaction::PlateGetWrapCuts(Tag plate, std::vector<WrapCut*>& wrapCuts) const {
  return FindWrapCuts(*this, &WrapCut::GetPlates, plate, wrapCuts);
}

// A linear search that returns the first match, or null when no construction names the connector,
// so callers must test the pointer.
BendConstruction* Interaction::FindBendConstruction(Tag connector) const {
  for (BendConstruction* construction : GetBendConstructions()) {
    if (construction->GetConnector() == connector) return construction;
  }
  return nullptr;
}

PlateConstruction* Interaction::FindPlateConstruction(Tag plate) const {
  for (PlateConstruction* construction : GetPlateConstructions()) {
    if (construction->GetPlate() == plate) return construction;
  }
  return nullptr;
}

// ---- The faces of plates ----

Tag Interaction::FaceGetPlate(Tag face) {
  if (ModelDataCache* cache = state_->currentCache) return cache->FaceGetPlate(face);
  // Without a current cache the toolkit is asked directly, and only once the tag is known to be a
  // face. Any other tag gives the null tag, which RemoveFacesRigidWithPlate takes to mean that
  // there is no plate.
  return state_->utils.IsFace(face) ? ToolkitFaceAskPlate(GetVersion(), face) : kNullTag;
}

bool Interaction::FaceIsLayerFace(Tag face) {
  if (ModelDataCache* cache = state_->currentCache) return cache->FaceIsLayerFace(face);
  return state_->utils.IsFace(face) && ToolkitFaceIsLayerFace(GetVersion(), face);
}

bool Interaction::FaceIsThicknessFace(Tag face) {
  if (ModelDataCache* cache = state_->currentCache) return cache->FaceIsThicknessFace(face);
  return state_->utils.IsFace(face) && ToolkitFaceIsBorderFace(GetVersion(), face);
}

bool Interaction::IsCornerThicknessFace(Tag face) {
  // A session without corners answers at once, before the filter is set up and the feature looked
  // up.
  if (GetCorners().empty()) return false;
  // Must be declared before the lookup and live until the return, because the feature search below
  // has to run while it is in force.
  const FilterCornerCPFs showCorners(this, /*filter=*/false);
  const Tag feature = TopolGetComplexFeature(face);
  return feature != kNullTag && EntityHasAttributes(feature, GetCornerAttDefTag());
}

// Drops from `faces` those that belong to the same plate as `face`, except its border faces and
// the faces of a shell thickness drag. If `face` lies on plate P and the list holds a layer face
// of P, a border face of P and a face of plate Q, only the layer face goes.
void Interaction::RemoveFacesRigidWithPlate(Tag face, Tags& faces) {
  const Tag plate = FaceGetPlate(face);
  if (plate == kNullTag) return;
  std::set<Tag> kept = FacesOfShellThicknessDrag(*this);
  // When the drag moves `face` itself apart from its plate, nothing is rigid with it through that
  // plate, and the list stays whole.
  if (kept.contains(face)) return;
  Tags border;
  ToolkitPlateAskBorderFaces(GetVersion(), plate, &border);
  kept.insert(border.begin(), border.end());
  // The set lookup comes first, so the plate is asked only for faces that are not kept already.
  std::erase_if(faces,
                [&](Tag each) { return !kept.contains(each) && FaceGetPlate(each) == plate; });
}

// ---- Between connectors and their features ----

Tag Interaction::DetermineCPFForConnector(Tag connector) {
  if (ModelDataCache* cache = state_->currentCache)
    return cache->DetermineCPFForConnector(connector);
  // The multiple body parameters are fetched for the very entity being asked about: the connector
  // here, the feature in the reverse lookup below.
  return ToolkitConnectorCPFFeature(connector, GetFeatureMultipleBodyParameters(connector));
}

Tag Interaction::DetermineConnectorForCPF(Tag cpf) {
  if (ModelDataCache* cache = state_->currentCache) return cache->DetermineConnectorForCPF(cpf);
  return ToolkitCPFFeatureConnector(cpf, GetFeatureMultipleBodyParameters(cpf));
}

}  // namespace ZELMOUNIT017
