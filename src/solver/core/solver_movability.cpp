// What the configure result and the last solve did to the model, asked per entity, plate, rigid
// group or tipping vertex: whether it can move, and whether configure constrains it.
//
// A missing solver object is an answer (it cannot move, it is not configured), never a failure.

#include <algorithm>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/tipping_point_data.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/constructions/solver_mirror.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/operations/replacement_lookup.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"
#include "update/section.h"
#include "zelmo/static_data.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMOUNIT017 {

// The result says whether the question could be answered, and able holds the answer. The sources
// are asked in a fixed order: the pair's own geometry, its rigid groups, a height-locked B-curve,
// then the equivalence class geometry. The first one present decides alone. Not every route writes
// configured, so a caller that reads it must set it to false beforehand.
bool Solver::IsAbleToMove(const RefDefPair& pair, bool& able, bool* configured) {
  able = false;
  if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false)) {
    able = geometry->IsAbleToMove(configured);
    return true;
  }
  if (const auto groups = rigidGroupsByPair_.find(pair); groups != rigidGroupsByPair_.end()) {
    // The loop runs over a copy, so it stays valid even if the map entry changes while the groups
    // are being asked.
    const std::vector<RigidGroup*> copy = groups->second;
    return IsAnyRigidGroupAbleToMove(copy, able, configured);
  }
  if (const auto curve = heightLockedBcurves_.find(pair.entity);
      curve != heightLockedBcurves_.end() && curve->second) {
    // This route and the next fill in able only and leave configured as the caller set it.
    return curve->second->IsAbleToMove(able);
  }
  if (const auto proxy = equivalenceClassGeometries_.find(pair.entity);
      proxy != equivalenceClassGeometries_.end() && proxy->second) {
    able = proxy->second->IsAbleToMove();
    return true;
  }
  // An entity unknown to the solver counts as answered: it cannot move and is not configured.
  able = false;
  if (configured) *configured = false;
  return true;
}

// Combines the groups by "or": one movable group makes able true, and one configured group makes
// configured true. With a first group that is configured but fixed and a second that is movable
// but not configured, both end up true. Here configured is only ever raised, never reset, so its
// starting value counts.
bool Solver::IsAnyRigidGroupAbleToMove(const std::vector<RigidGroup*>& groups, bool& able,
                                       bool* configured) {
  able = false;
  bool answered = true;
  bool groupAble = false, groupConfigured = false;
  for (RigidGroup* group : groups) {
    // A group that cannot answer makes the whole result false, but the remaining groups are still
    // asked.
    if (!group->IsAbleToMove(groupAble, &groupConfigured)) answered = false;
    if (groupAble) able = true;
    if (configured && groupConfigured) *configured = true;
    // Stops once no later group could change the outputs. A caller that passes no configured
    // pointer gets its answer at the first movable group.
    if (able && (!configured || *configured)) break;
  }
  return answered;
}

// Unlike the overload for a pair, a plate that is missing or has no rigid group gives false here,
// with able false and configured untouched.
bool Solver::IsAbleToMove(Tag plate, bool& able, bool* configured) {
  able = false;
  const auto at = plates_.find(plate);
  if (at == plates_.end() || !at->second || !at->second->GetRigidGroup()) return false;
  return at->second->GetRigidGroup()->IsAbleToMove(able, configured);
}

// Being in no rigid group is a valid answer, reported through inRigidGroup with a true result.
// When there are groups, configured is only raised, as in IsAnyRigidGroupAbleToMove.
bool Solver::IsRigidGroupAbleToMove(const RefDefPair& pair, bool& inRigidGroup, bool& able,
                                    bool* configured) {
  const auto groups = rigidGroupsByPair_.find(pair);
  if (groups == rigidGroupsByPair_.end()) {
    inRigidGroup = false;
    able = false;
    if (configured) *configured = false;
    return true;
  }
  inRigidGroup = true;
  const std::vector<RigidGroup*> copy = groups->second;
  return IsAnyRigidGroupAbleToMove(copy, able, configured);
}

// The vertex is held only if every one of its records has a created geometry that is configured
// and cannot move. With three records, two of them held and one without geometry, held is 2
// against 3 and the answer is false.
bool Solver::IsVertexUnableToMoveDueToTippingPointData(Tag vertex) {
  const std::vector<TippingPointData>& records = GetTippingPointDataForVertex(vertex);
  // Without this test a vertex with no records would compare 0 with 0 and be reported as held.
  if (records.empty()) return false;
  std::size_t held = 0;
  for (const TippingPointData& record : records) {
    if (!record.GetCreatedGeometry()) continue;
    bool configured = false;
    const bool able = record.GetCreatedGeometry()->IsAbleToMove(&configured);
    if (configured && !able) ++held;
  }
  return held == records.size();
}

// On a false result able keeps the value the caller gave it.
bool Solver::IsTippingPointGeometryAbleToMove(const TippingPointData& record, bool& able) {
  if (!record.GetCreatedGeometry()) return false;
  able = record.GetCreatedGeometry()->IsAbleToMove();
  return true;
}

bool Solver::IsEffectivelyInSolver(const RefDefPair& pair) const {
  return geometries_.contains(pair) || rigidGroupsByPair_.contains(pair);
}

// ---- Configured

bool Solver::IsConfigured(const RefDefPair& pair, bool& configured) {
  // Cleared first because the steps below read it to decide whether to go on asking.
  configured = false;
  if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false)) {
    configured = geometry->IsConfigured();
    return true;
  }
  if (const auto groups = rigidGroupsByPair_.find(pair); groups != rigidGroupsByPair_.end()) {
    for (RigidGroup* group : groups->second) {
      if (configured) break;
      // A group that cannot answer ends the whole query, unless an earlier group has already been
      // found configured.
      if (!group->IsConfigured(configured)) return false;
    }
  }
  // The curve is asked only while the rigid groups have not settled the matter.
  if (!configured) {
    if (const auto curve = heightLockedBcurves_.find(pair.entity);
        curve != heightLockedBcurves_.end() && curve->second &&
        !curve->second->IsConfigured(configured)) {
      return false;
    }
  }
  // An equivalence class geometry is asked last, and its answer replaces whatever the groups or
  // the curve gave.
  if (const auto proxy = equivalenceClassGeometries_.find(pair.entity);
      proxy != equivalenceClassGeometries_.end() && proxy->second) {
    configured = proxy->second->IsConfigured();
  }
  return true;
}

// Not a shorthand for the overload with an output. A geometry that is not configured does not end
// the search here, the groups are judged by their sets, and height-locked curves and equivalence
// class geometries are not consulted. False therefore also covers a pair the solver does not hold.
bool Solver::IsConfigured(const RefDefPair& pair) {
  if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false);
      geometry && geometry->IsConfigured()) {
    return true;
  }
  const auto groups = rigidGroupsByPair_.find(pair);
  if (groups == rigidGroupsByPair_.end()) return false;
  for (RigidGroup* group : groups->second) {
    std::vector<Set*> sets;
    group->CollectSets(sets);
    for (const Set* set : sets) {
      if (set->IsConfigured()) return true;
    }
  }
  return false;
}

// Adds to both sets without clearing them. A pair can land in both, for instance when it belongs
// to one configured rigid group and to another that is not.
void Solver::SplitEntitiesByConfigured(std::set<RefDefPair>& configured,
                                       std::set<RefDefPair>& notConfigured) {
  for (const auto& [pair, geometry] : geometries_) {
    (geometry && geometry->IsConfigured() ? configured : notConfigured).insert(pair);
  }
  for (const auto& [pair, groups] : rigidGroupsByPair_) {
    for (RigidGroup* group : groups) {
      std::vector<Set*> sets;
      group->CollectSets(sets);
      // One configured set is enough to file all members of the group as configured. A group
      // without sets counts as not configured.
      const bool isConfigured =
          std::any_of(sets.begin(), sets.end(), [](const Set* set) { return set->IsConfigured(); });
      const RigidGroup::RefDefPairSet& members = group->GetRefDefPairs();
      (isConfigured ? configured : notConfigured).insert(members.begin(), members.end());
    }
  }
}

// ---- Registers

bool Solver::IsPlateChangingRadius(Tag plate) const {
  return platesChangingRadius_.contains(plate);
}

bool Solver::IsPlateInSolver(Tag plate) const { return plates_.contains(plate); }

bool Solver::IsHeightLockedBcurveEdge(Tag edge) const {
  return heightLockedBcurveEdges_.contains(edge);
}

bool Solver::IsInUpdateEntityList(Tag entity) const {
  return std::find(updateEntityList_.begin(), updateEntityList_.end(), entity) !=
         updateEntityList_.end();
}

bool Solver::IsGeometryFixedOrInRigidSet(const RefDefPair& pair) const {
  Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false);
  return geometry && (geometry->IsFixed() || geometry->GetSet());
}

// A solver made without an interaction uses the API.
bool Solver::IsOverdefinedRegionsUsingAPI() const {
  return !interaction_ || interaction_->IsSolverOverdefinedRegionsUsingAPI();
}

bool Solver::IsSectionPlane(const RefDefPair& pair) const {
  if (!interaction_) return false;
  for (const Section* section : interaction_->GetSections()) {
    if (section->IsASectionPlane(pair)) return true;
  }
  return false;
}

// ---- Configured objects

bool Solver::IsConfigured(VirtualVertex* vertex, bool& configured) {
  configured = false;
  Reference* reference = vertex->GetPointReference();
  GeometryBase* point = reference ? FindGeometry(reference->GetRefDefPair(), false) : nullptr;
  // A point without a Galtor node leaves the question unanswered, which differs from the answer
  // "not configured".
  if (!point || !point->DoesGaltorNodeExist()) return false;
  configured = point->IsConfigured();
  return true;
}

// One configured face is enough, and faces after it are not asked. Data without faces gives true
// with configured false, while a face that cannot be asked about, met before a configured one,
// gives false.
bool Solver::IsOffsetDataConfigured(const OffsetData& data, bool& configured) {
  configured = false;
  std::vector<Tag> faces;
  data.GetAllFaces(faces);
  for (Tag face : faces) {
    if (configured) break;
    if (!IsConfigured(RefDefPair{face}, configured)) return false;
  }
  return true;
}

// The result is true on every path, so callers learn the outcome from configured alone.
bool Solver::IsChamferDataConfigured(const std::vector<ChamferDataUnit>& chamfers,
                                     bool& configured) {
  configured = false;
  for (const ChamferDataUnit& chamfer : chamfers) {
    std::vector<Tag> unders;
    chamfer.GetFlatUnders(unders);
    for (Tag under : unders) {
      // A chamfer whose under cannot be asked about gives way to the next chamfer.
      if (!IsConfigured(RefDefPair{under}, configured)) break;
      if (configured) return true;
    }
  }
  return true;
}

// The first entry made for this mirror and these references decides. If there is none, the
// question counts as answered with "not configured"; an entry without a bond gives false.
bool Solver::IsMirrorSymmetryPairConfigured(Mirror* mirror,
                                            const std::pair<Reference*, Reference*>& references,
                                            bool& configured) {
  configured = false;
  for (const auto& pair : mirrorSymmetryPairs_) {
    if (!pair || !pair->IsFor(mirror, references)) continue;
    if (!pair->GetBond()) return false;
    configured = pair->GetBond()->IsConfigured();
    return true;
  }
  return true;
}

// Entries whose curve could not be made are skipped, as are curves that cannot answer. The
// pointers still belong to the solver's map.
void Solver::GetConfiguredSolverHeightLockedBcurves(
    std::vector<SolverHeightLockedBcurve*>& curves) {
  curves.clear();
  for (const auto& [edge, curve] : heightLockedBcurves_) {
    bool configured = false;
    if (curve && curve->IsConfigured(configured) && configured) curves.push_back(curve.get());
  }
}

// ---- Plates and replaced entities

bool Solver::IsLayerFaceGovernedByPlate(Tag face, Tag& plate) {
  // The plate is filled in as soon as it is found, so it can be set even when the result is false.
  plate = kNullTag;
  if (!interaction_ || !interaction_->FaceIsLayerFace(face)) return false;
  plate = interaction_->FaceGetPlate(face);
  if (!plate) return false;
  // While the plate's radius is changing, all its layer faces count as governed, whatever their
  // shape or side. The tests below apply only to a plate that keeps its radius.
  if (IsPlateChangingRadius(plate)) return true;
  if (interaction_->GetSLBUtils().GetGeometryData(face) != EntityClass::kCylinder) return false;
  bool layer1Kept = false, layer1Dominant = false;
  if (!plateHasDominantLayer1(plate, layer1Kept, layer1Dominant)) return false;
  std::vector<Tag> firstLayer, secondLayer;
  ToolkitPlateAskLayerFacesBySide(interaction_->GetVersion(), plate, &firstLayer, &secondLayer);
  // The layer that is kept drives the other one, so the governed faces are those of the opposite
  // side: with layer 1 kept, a cylinder of the second layer gives true and one of the first layer
  // gives false.
  const std::vector<Tag>& governed = layer1Kept ? secondLayer : firstLayer;
  return std::find(governed.begin(), governed.end(), face) != governed.end();
}

bool Solver::ConnectorHasOffsetFaces(Connector* connector) const {
  std::vector<Tag> joints = connector->GetJointEntities();
  std::sort(joints.begin(), joints.end());
  return std::any_of(joints.begin(), joints.end(),
                     [&](Tag joint) { return offsetDataFaces_.contains(joint); });
}

// Succeeds only when exactly one of the two geometries is being replaced. Side is 0 for a and 1
// for b, and replacingClass is the class of the entity that takes its place, not of the one
// replaced. On false neither output is written. Both geometries must be non-null.
bool Solver::FindReplacedSide(Geometry* a, Geometry* b, int& side,
                              EntityClass& replacingClass) const {
  Tag first = kNullTag, second = kNullTag;
  if (replacementLookup_) {
    replacementLookup_->IsBeingReplaced(a->GetEntityTag(), &first);
    replacementLookup_->IsBeingReplaced(b->GetEntityTag(), &second);
  }
  // Equal truth values mean neither or both are being replaced, and then there is no single side
  // to report.
  if ((first != kNullTag) == (second != kNullTag)) return false;
  ZELMO::StaticData::ReportInfoTrueInTest(
      ZELMO::TestDataCallbackHandler::TestInfoType::RelationOnReplacedEntity);
  side = first ? 0 : 1;
  // Must outlive the reference that KernelOf returns, which refers to this object when there is no
  // interaction.
  const SLBUtils own;
  replacingClass = KernelOf(interaction_, own).GetGeometryData(first ? first : second);
  return true;
}

// Compares each length relation as measured now with the value its solver relation holds, within
// the linear tolerance. Relations without a solver object are passed over, so with none to check
// the answer is true; a length that cannot be measured counts as not satisfied.
bool Solver::AreLengthRelationsSatisfied() {
  for (const auto& [relation, solverRelation] : solverRelations_) {
    if (!solverRelation || relation->GetType() != RelationTypeLength) continue;
    double length = 0.0;
    if (!relation->MeasureLength(length)) return false;
    if (!IsLinearEqual(length, solverRelation->GetValue())) return false;
  }
  return true;
}

// ---- Features

namespace {

// Asks each entity, without instance, until one is configured; false when one cannot be asked.
template <typename IsConfiguredOfPair>
bool AnyConfigured(const std::vector<Tag>& entities, bool& configured,
                   const IsConfiguredOfPair& isConfigured) {
  for (Tag entity : entities) {
    // Also lets calls be chained: when configured comes in true from an earlier list, nothing more
    // is asked.
    if (configured) break;
    if (!isConfigured(RefDefPair{entity}, configured)) return false;
  }
  return true;
}

}  // namespace

// A rigid feature is judged by its first topologies and by the entities of its coordinate system,
// if it has one. Any other feature type goes to AreFeatureEntitiesConfigured, the only route that
// uses pairs.
bool Solver::IsFeatureConfigured(Tag feature, bool& configured, std::set<RefDefPair>& pairs) {
  configured = false;
  if (!interaction_) return false;
  const int version = interaction_->GetVersion();
  if (ToolkitFeatAskType(version, feature) != GYX_feat_rigid_c) {
    return AreFeatureEntitiesConfigured(feature, configured, pairs);
  }
  FeatureMultipleBodyParameters& parameters =
      interaction_->GetFeatureMultipleBodyParameters(feature);
  std::vector<Tag> entities;
  ToolkitFeatAskFirstTopols(feature, parameters, entities);
  if (CoordinateSystem* frame = interaction_->FindCoordinateSystem(feature)) {
    frame->AppendReferenceEntities(entities);
    frame->AppendAuxiliaryBodyFaces(entities);
  }
  // The lambda picks, among the overloads of IsConfigured, the one that takes a pair and reports
  // failure.
  const auto ask = [this](const RefDefPair& pair, bool& c) { return IsConfigured(pair, c); };
  return AnyConfigured(entities, configured, ask);
}

// Asks the unders first, then the caller's pairs, then the filtered topologies, and stops asking
// at the first configured one. An entity that cannot be asked about gives false, even if a later
// one might have been configured.
bool Solver::AreFeatureEntitiesConfigured(Tag feature, bool& configured,
                                          std::set<RefDefPair>& pairs) {
  configured = false;
  if (!interaction_) return false;
  FeatureMultipleBodyParameters& parameters =
      interaction_->GetFeatureMultipleBodyParameters(feature);
  const auto ask = [this](const RefDefPair& pair, bool& c) { return IsConfigured(pair, c); };
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(feature, parameters, unders);
  if (!AnyConfigured(unders, configured, ask)) return false;
  for (const RefDefPair& pair : pairs) {
    if (configured) break;
    if (!IsConfigured(pair, configured)) return false;
  }
  std::vector<Tag> topologies;
  ToolkitFeatAskTopolsFilter50681(interaction_->GetVersion(), feature, parameters, topologies);
  return AnyConfigured(topologies, configured, ask);
}

}  // namespace ZELMOUNIT017
