// The configure of the second algorithm: the steps before the solver's own configure, the solver's
// configure itself, and the steps after it. Then the small steps the driver runs on its way: the
// selection group, the anchors of an evaluate, what moved after the solver and which features the
// update must recreate.
//
// Before the solver, most decisions keep going after one of them failed, so that the state they
// leave is whole; only the expansion is skipped then, and the step answers false.

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "cache/model_data_cache.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/contour_flange_operation_data.h"
#include "configure/algorithm2/expansion_timer.h"
#include "configure/algorithm2/pattern_behaviour_analyser.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "foundation/xform.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// Keeps the update manager's temporary notch-blend labels in the model data cache while it lives.
// The steps inside may replace the interaction's cache, so the labels are taken back from the one
// that is current at the end, never from a remembered pointer.
class NotchBlendLabelScope {
 public:
  NotchBlendLabelScope(Interaction* interaction, UpdateManager* update)
      : interaction_(interaction) {
    if (ModelDataCache* cache = interaction_->GetModelDataCache()) {
      cache->SetTemporaryNotchBlendLabelManager(Labels(update));
    }
  }
  ~NotchBlendLabelScope() {
    if (ModelDataCache* cache = interaction_->GetModelDataCache()) {
      cache->SetTemporaryNotchBlendLabelManager(nullptr);
    }
  }
  NotchBlendLabelScope(const NotchBlendLabelScope&) = delete;
  NotchBlendLabelScope& operator=(const NotchBlendLabelScope&) = delete;

  static TemporaryNotchBlendLabelManager* Labels(UpdateManager* update) {
    return update ? &update->GetTemporaryNotchBlendLabels() : nullptr;
  }

 private:
  Interaction* interaction_;
};

bool IsSeedEntityOperation(OperationType type) {
  switch (type) {
    case OperationTypeDragCircularFacePatternSpacing:
    case OperationTypeDragRectangularFacePatternXSpacing:
    case OperationTypeDragRectangularFacePatternYSpacing:
    case OperationTypeDragOffsetFaces:
    case OperationTypeDragShellThickness:
    case OperationTypeChangeSheetMetalThickness:
    case OperationTypeEditFacePattern:
      return true;
    default:
      return false;
  }
}

bool IsDragWithDirection(OperationType type) {
  return type == OperationTypeDragLinear || type == OperationTypeDragPlanar ||
         type == OperationTypeDragRotate;
}

// A drag whose every seed lands on fixed solver geometry can move nothing, even where the solver
// finds no driving dimension to speak of: a seed tied to a fixed face through a class of identical
// faces shares that face's geometry, so the drag dimension lies between fixed geometries.
bool IsDragHeldByFixedGeometry(const Solver& solver, const OperationsManager& operations) {
  if (!operations.HasDirectDrag()) return false;
  std::vector<RefDefPair> seeds;
  operations.GetSeedData(seeds);
  bool held = false;
  for (const RefDefPair& seed : seeds) {
    const Geometry* geometry = solver.FindGeometry(seed, /*acceptShared=*/true);
    if (!geometry) continue;
    if (!geometry->IsFixed()) return false;
    held = true;
  }
  return held;
}

void RecordTestAttributes(bool succeeded, double seconds) {
  if (ZELMO::StaticData::GetCollectTestAttributeData2DMode()) return;
  Interaction::IncrementTestAttribute("TotalConfigureTime", seconds);
  Interaction::IncrementTestAttribute("ConfigureCount");
  Interaction::InsertTestAttribute(succeeded ? "ConfigureSuccess" : "ConfigureFailure", true);
}

}  // namespace

// ---- The configure ----

bool ConfigureManager2::Configure() {
  const Timer total;
  Interaction* interaction = GetInteraction();
  InfoCollector& collector = interaction->GetInfoCollector();
  const ScopedTimer configureScope(collector, InfoCollectorType::kConfigure);
  if (UpdateManager* update = GetUpdateManager()) {
    update->SetState(UpdateManagerStateConfigureRunning);
  }
  Solver* solver = GetSolver();
  solver->SetQZHConfigureStatusIsAvailable(true);
  UnitAccessData& debug = interaction->GetUnitAccessData();
  debug.rigidThicknessFaces.clear();
  debug.nonRigidThicknessFaces.clear();
  debug.rigidIfPossibleThicknessFaces.clear();
  debug.hardOrtholockedFaces.clear();

  bool nothingToConfigure = false;
  bool prepared = false;
  {
    const Timer timer;
    prepared = ConfigurePreQZH(nothingToConfigure);
    collector.SetConfigurePreQZHTime(timer.GetElapsedSeconds());
  }
  if (!prepared) return false;
  if (nothingToConfigure) return true;

  const DimSysConfigureResult result = solver->QZHConfigure();
  bool succeeded = false;
  {
    const ScopedTimer postModel(collector, InfoCollectorType::kPostConfigureModel);
    const ScopedTimer postQZH(collector, InfoCollectorType::kPostQZHConfigure);
    succeeded = ConfigurePostQZH(result) && Solver::QZHConfigureSucceeded(result);
  }
  ReportConfigureTestData();
  RecordTestAttributes(succeeded, total.GetElapsedSeconds());
  return succeeded;
}

bool ConfigureManager2::ConfigurePreQZH(bool& nothingToConfigure) {
  nothingToConfigure = false;
  if (GetConfigureResult() != ResultTypeOk) return false;
  if (!StartFinding()) return false;
  if (!AddOperationsToSolver()) return false;
  RecordFirstOperationPairs();

  std::vector<RefDefPair> seeds;
  GetInitialSeeds(seeds);
  SetInitialSeedEntities(seeds);
  OperationsManager* operations = GetOperationsManager();
  operations->GetOperationRefDefPairs(driver_.operationRefDefPairs);

  Interaction* interaction = GetInteraction();
  if (!operations->HasRequiredRigidGroups()) {
    SetConfigureResult(interaction->IsSelectionEmpty() ? ResultTypeEmptySelection
                                                       : ResultTypeBadSelection);
    return false;
  }
  std::vector<Tag> seedFeatures;
  operations->GetSeedCPFs(seedFeatures);
  if (initialSeedEntities_.empty() && seedFeatures.empty()) {
    nothingToConfigure = true;
    return true;
  }

  PrepareSelectionForSeeds(seeds);
  bool ok = BuildChangeData(seedFeatures);
  if (ok && interaction->GetOperationDetachMode() == OperationDetachModeOn) {
    return AddDetachModeData();
  }

  ortholockExcluder_->RequestRebuildAndClearExcludedList();
  if (ok && interaction->GetConfigureOptions()->GetOrthoLockingMode() ==
                OrthoLockingModeLocalXYZRelationshipBased) {
    SetOrtholockInitialSeeds(seeds);
  }
  PrepareContourFlangesForOperation();
  if (ok) ok = FindConditionsOfSeeds(seeds);
  PrepareExpansion();
  if (!ok) return false;
  if (!seeds.empty() && !ExpandData(seeds)) return false;

  DefineRulesForChangedRelations();
  DefineEvaluationAnchorRules();
  return true;
}

// A 2D profile solve can only take the plain or the equivalence class finding.
bool ConfigureManager2::StartFinding() {
  Interaction* interaction = GetInteraction();
  GeometricFindOptions* findOptions = interaction->GetGeometricFindOptions();
  const GeometricFindAlgorithm findAlgorithm = findOptions->GetGeometricFindAlgorithm();
  if (interaction->GetProfileSolverType() == ProfileSolverType2D &&
      findAlgorithm != GeometricFindAlgorithmNone &&
      findAlgorithm != GeometricFindAlgorithmEquivalenceClassBased) {
    SetConfigureResult(ResultTypeNotSupported);
    return false;
  }
  SetConfigureResult(ResultTypeOk);
  interaction->GetRelationshipFinder().Initialise(findOptions);
  return true;
}

bool ConfigureManager2::AddOperationsToSolver() {
  Interaction* interaction = GetInteraction();
  Solver* solver = GetSolver();
  OperationsManager* operations = GetOperationsManager();
  solver->TestResetSolverResult();
  solver->PreQZHConfigure(*this);
  solver->CreateBodyStars(interaction->GetInstances());
  operations->CalculateDominantPlateSides(this);
  {
    const NotchBlendLabelScope labels(interaction, GetUpdateManager());
    operations->AddSolverData(solver);
  }
  operations->AddDesiredMotion(solver);
  // A model that cannot be tidied cannot be configured; say so rather than fail with no reason.
  if (!interaction->DeleteOrphanUnderOnlyFeatures()) {
    SetConfigureResult(ResultTypeFailure);
    return false;
  }
  return true;
}

// A scale value drag seeds from its own pairs, an operation on named entities remembers them,
// and any other operation selects its rigid groups.
void ConfigureManager2::RecordFirstOperationPairs() {
  OperationsManager* operations = GetOperationsManager();
  SolverOperation* first = operations->GetFirstOperation();
  if (!first) return;
  const OperationType type = first->GetType();
  std::vector<RefDefPair> pairs;
  if (type == OperationTypeDragScaleValue) {
    first->GetSeedData(pairs);
    driver_.isScaleValueOperation = true;
    AddSeedRefDefPairs(pairs);
  } else if (IsSeedEntityOperation(type)) {
    first->GetSeedData(pairs);
    for (const RefDefPair& pair : pairs) driver_.operationEntities.insert(pair.entity);
  } else {
    operations->GetOperationRigidGroupPairs(pairs);
    AddSelectedRefDefPairs(pairs);
  }
}

void ConfigureManager2::PrepareSelectionForSeeds(const std::vector<RefDefPair>& seeds) {
  Interaction* interaction = GetInteraction();
  UpdateManager* update = GetUpdateManager();
  purity_->InitialiseSeedPurity();
  GetBehaviourGraph()->AddNodesForRefDefPairs(
      BehaviourGraph::RefDefPairs(seeds.begin(), seeds.end()));
  if (patterns_.automaticPatternBehaviour) patterns_.automaticPatternBehaviour->Initialise();
  {
    const NotchBlendLabelScope labels(interaction, update);
    PreProcessSelectionGroup();
  }
  PrePopulateCacheForPatternSpacingEdits();
  // From here on the labels stay set for the rest of the run.
  if (ModelDataCache* cache = interaction->GetModelDataCache()) {
    cache->SetTemporaryNotchBlendLabelManager(NotchBlendLabelScope::Labels(update));
  }

  interaction->GetProfileModelUtils().Clear();
  interaction->GetFoundDataManager().ReInitialise();
  MapUserDefinedRules();
  GetSelectedEntities(selectedEntities_);
}

// The entities to fix are added to the solver even when an earlier step failed.
bool ConfigureManager2::BuildChangeData(const std::vector<Tag>& seedFeatures) {
  Interaction* interaction = GetInteraction();
  bool ok = true;
  {
    const Timer timer;
    if (interaction->GetUseBlendRadiusChangeBehaviourControl()) ok = ComputeBlendRadiusChangeData();
    interaction->GetInfoCollector().SetBuildBlendRadiusChangeDataTime(timer.GetElapsedSeconds());
  }
  if (ok) ok = SetPlatesChangingRadius();
  AddEntitiesToFixToSolver();
  for (std::size_t i = 0; ok && i < seedFeatures.size(); ++i) {
    ok = ProcessComplexProceduralFeatureData(seedFeatures[i]);
  }
  return ok;
}

void ConfigureManager2::PrepareContourFlangesForOperation() {
  ContourFlangeOperationData flanges(this, GetContourFlangePlatePositions(),
                                     GetBasePlateForColumnsMap());
  const OperationType type = flanges.GetOperationType();
  if (type == OperationTypeEvaluate) {
    DetermineContourFlangeEvaluationStates();
    return;
  }
  if (type == OperationTypeChangeSheetMetalThickness) {
    flanges.SetEditTypesForBodyOperation(contourFlangeEditTypes_);
  } else if (IsDragWithDirection(type)) {
    flanges.SetEditTypesForDragOperation(contourFlangeEditTypes_);
  }
  SetColumnNeighboursInSolver(flanges.GetMovedColumns());
}

// Mirrors, direct conditions and the wrap cuts of the rigid groups; a scale value drag adds its
// own seed pairs to the seeds to expand.
bool ConfigureManager2::FindConditionsOfSeeds(std::vector<RefDefPair>& seeds) {
  InfoCollector& collector = GetInteraction()->GetInfoCollector();
  bool ok = true;
  {
    const Timer timer;
    ok = FindGeometricMirrors();
    collector.SetFindGeometricMirrorsTime(timer.GetElapsedSeconds());
  }
  {
    const Timer timer;
    if (ok) ok = FindDirectConditions();
    collector.SetEffectivelySelectedEntitiesTime(timer.GetElapsedSeconds());
  }
  if (driver_.isScaleValueOperation)
    seeds.insert(seeds.end(), seedPairs_.begin(), seedPairs_.end());
  CollectAndPassProfileBcurveHeightEdges(seeds);
  if (ok) ok = AddWrapCutsOfOperationRigidGroups();
  return ok;
}

// Runs whether or not the steps before it succeeded.
void ConfigureManager2::PrepareExpansion() {
  Interaction* interaction = GetInteraction();
  interaction->GetUnitAccessData().planarAngleRelationRotationPoints.clear();
  GetSolver()->CollectFaceCentreEntities(GetOperationsManager());
  interaction->ModelDataCacheSetAllowAdditionalExpansion(true);
  const ScopedTimer timer(interaction->GetInfoCollector(),
                          InfoCollectorType::kExpandAddCylinderHeightConstruction);
  IdentifyStretchableCylinders();
}

// The wrap cuts that lie wholly in the operations' rigid groups have their connectors processed,
// and then join the drag set of the operation. A failure is remembered, and later wrap cuts still
// have their connectors processed.
bool ConfigureManager2::AddWrapCutsOfOperationRigidGroups() {
  Interaction* interaction = GetInteraction();
  bool ok = true;
  for (WrapCut* wrapCut : interaction->GetWrapCuts()) {
    const std::vector<Reference*>& faces = wrapCut->GetCutFaceRefs();
    const std::vector<ReferenceBase*> references(faces.begin(), faces.end());
    if (!AreReferencesInOperationRigidGroups(interaction, references)) continue;
    std::vector<Tag> connectors;
    wrapCut->GetConnectors(connectors);
    for (const Tag connector : connectors) ProcessConnectorData(connector);
    // A wrap cut without connectors has nothing to put in the drag set.
    if (ok && !connectors.empty()) ok = GetSolver()->AddWrapCutConnectorAxisToDragSet(wrapCut) == 1;
  }
  return ok;
}

// One changed planar angle first tries to hold its connectors, and otherwise its rotation; the
// angles of profiles are held on their lines.
void ConfigureManager2::DefineRulesForChangedRelations() {
  const TaggedSet<Relation> relations = GetOperationsManager()->GetRelationsToChange();
  if (relations.size() == 1 && (*relations.begin())->GetType() == RelationTypePlanarAngle) {
    Relation* relation = *relations.begin();
    if (!DefinePlanarAngleConnectorRules(relation)) DefinePlanarAngleRotationRules(relation);
    return;
  }
  if (relations.empty() || GetInteraction()->GetProfiles().empty()) return;
  for (Relation* relation : relations) {
    if (relation->GetType() == RelationTypeAngle) DefinePlanarAngleRulesForLines(relation);
  }
}

bool ConfigureManager2::ConfigurePostQZH(DimSysConfigureResult result) {
  Solver* solver = GetSolver();
  Interaction* interaction = GetInteraction();
  OperationsManager* operations = GetOperationsManager();
  solver->SetQZHConfigureStatusIsAvailable(Solver::QZHConfigureStatusIsAvailableForResult(result));
  const bool succeeded = Solver::QZHConfigureSucceeded(result);
  // The solver meets an abort before the callbacks that would have stored it, the direct
  // conditions' among them, and ends its configure as aborted: the configure says so too.
  if (result == DimSysConfigureResultAborted && GetConfigureResult() == ResultTypeOk) {
    SetConfigureResult(ResultTypeAborted);
  }
  // Read before the update prepares the solver; the found data is still written, so that what
  // holds the drag can be relaxed.
  const bool held = result == DimSysConfigureResultNoDrivingDimension &&
                    IsDragHeldByFixedGeometry(*solver, *operations);
  purity_->ConfigureConnectionsConfiguredStatus(succeeded);
  if (succeeded) {
    CollectConfiguredAndAbleToMoveRefDefPairs();
    CollectFeaturesToRecreate();
    PassConfiguredEntitiesToRelationshipFinder();
    if (!solver->CheckScaledEntityBonds()) return false;
  }
  if (operations->HasChangeAndEvaluate()) {
    std::vector<RefDefPair> seeds;
    operations->GetSeedData(seeds);
    if (!solver->AreSeedDimensionsSatisfied(seeds)) return false;
  }
  if (GeometricFinder* finder = interaction->GetRelationshipFinder().GetGeometricFinder()) {
    finder->GetFoundData().ClearFoundObjects();
  }
  TidyUnusedTippingVirtualVertices();
  if (UpdateManager* update = GetUpdateManager()) {
    update->PrepareSolverAfterConfigure(*operations, false);
    solver->CollectEndsOfBetweenFixedDNodes();
  }
  const bool written = CreateOrUpdateFoundDataAndRules();
  if (solver->IsQZHConfigureStatusAvailable()) UpdateRigidThicknessFaceResults();

  UnitAccessData& debug = interaction->GetUnitAccessData();
  std::vector<BehaviourGraphEntityDepthStruct_s> depths;
  if (GetBehaviourGraph()->DebugGetEntitiesDepth(depths)) {
    debug.behaviourGraphEntityDepths = std::move(depths);
  }
  const std::vector<ConfigureRule>& rules = GetRules().GetRuleVector();
  for (const std::unique_ptr<PlanarAngleRotationPoint>& point : locks_.planarAngleRotationPoints) {
    const int position = point->rulePosition;
    if (position < 0 || position >= static_cast<int>(rules.size())) continue;
    if (rules[position].GetConfigureRuleStatus(solver) == 0) continue;
    debug.planarAngleRelationRotationPoints.emplace_back(
        point->position, point->instance ? point->instance->GetTag() : kNullTag);
  }
  purity_->MarkRigidReblendConnections(&expansion_.rigidCollections);
  return written && !held;
}

// A connection stands for every entity it ties, so each one is asked for its entities once for an
// instance, however many of its entities were configured.
void ConfigureManager2::PassConfiguredEntitiesToRelationshipFinder() {
  Interaction* interaction = GetInteraction();
  if (!interaction) return;
  const ConfigureConnectionArray& array = purity_->GetConfigureConnectionArray();
  // Asked only whether a pair is in it.
  std::set<std::pair<const ConfigureConnection*, const Instance*>> asked;
  RefDefPairSet connected;
  for (const RefDefPair& pair : driver_.configuredRdps) {
    ConfigureConnectionArray::Connections connections;
    array.GetDependentObjects(pair.entity, &connections);
    for (const ConfigureConnection* connection : connections) {
      if (!asked.emplace(connection, pair.instance).second) continue;
      std::vector<Tag> entities;
      connection->GetConnectionEntities(entities);
      for (const Tag entity : entities) connected.insert({entity, pair.instance});
    }
  }
  interaction->GetRelationshipFinder().RetainVisitedSeeds(driver_.configuredRdps, connected);
}

// The faces of a pattern whose spacing changes are neither blends nor chamfers; saying so up front
// spares the model data cache from asking the toolkit face by face.
void ConfigureManager2::PrePopulateCacheForPatternSpacingEdits() {
  Interaction* interaction = GetInteraction();
  ModelDataCache* cache = interaction->GetModelDataCache();
  if (!cache) return;
  for (Pattern* pattern : interaction->GetPatterns()) {
    if (!GetOperationsManager()->IsFacePatternSpacingBeingEdited(pattern)) continue;
    std::vector<Tag> faces;
    pattern->GetFilteredFaces(faces);
    cache->PrePopulateCacheWithKnownNonChamfers(faces);
    cache->PrePopulateCacheWithFalse(faces, true, false);
  }
}

// ---- The selection group and the anchors of an evaluate ----

void ConfigureManager2::PreProcessSelectionGroup() {
  Interaction* interaction = GetInteraction();
  OperationsManager* operations = GetOperationsManager();
  operations->GetBlendData(operationBlendFaces_, operationNonBlendFaces_);
  std::set<Tag> faces = operationNonBlendFaces_;
  if (interaction->GetConfigureOptions()->GetPatternBehaviourType() !=
      PatternBehaviourTypeAutomatic) {
    for (Pattern* pattern : interaction->GetPatterns()) {
      if (!pattern->GetRigidOccurrences()) continue;
      std::vector<Tag> patternFaces;
      pattern->GetFilteredFaces(patternFaces);
      faces.insert(patternFaces.begin(), patternFaces.end());
    }
  }

  InfoCollector& collector = interaction->GetInfoCollector();
  std::vector<RefDefPair> inside;
  {
    const Timer timer;
    const RefDefPairSet rigid = operations->GetRDPsWithOperationRigidity();
    IdentifyEntitiesNotOnBoundary(std::vector<RefDefPair>(rigid.begin(), rigid.end()), inside);
    collector.SetPreProcessSelectionGroupTime(timer.GetElapsedSeconds());
  }
  std::set<Tag> group;
  std::vector<Tag> interior;
  std::vector<Tag> others;
  for (const RefDefPair& pair : inside) {
    if (group.insert(pair.entity).second) interior.push_back(pair.entity);
  }
  for (const Tag face : faces) {
    if (group.insert(face).second) others.push_back(face);
  }
  {
    const Timer timer;
    GenerateRibbonBreakers(group);
    collector.SetGenerateRibbonBreakersTime(timer.GetElapsedSeconds());
  }
  if (ModelDataCache* cache = interaction->GetModelDataCache()) {
    cache->PrePopulateCacheWithFalse(interior, true, true);
    cache->PrePopulateCacheWithFalse(others, true, false);
  }
}

namespace {

// The pair of the first reference of the class that the object was mapped to, when it has one.
bool FirstReferenceOfMappedClass(Interaction* interaction, const TaggedEntity* key,
                                 RefDefPair& pair) {
  TaggedEntity* mapped = interaction->GetNonPersistentObjectManager().FindMappedObject(key);
  auto* mappedClass = dynamic_cast<EquivalenceClass*>(mapped);
  if (!mappedClass) return false;
  std::vector<RefDefPair> pairs;
  mappedClass->GetAllReferences(pairs, /*includeHeadReferences=*/false);
  if (pairs.empty()) return false;
  pair = pairs.front();
  return true;
}

}  // namespace

// A hidden do-not-move rule on one end of every relation an evaluate changes keeps the profile
// from floating away while its dimensions change.
void ConfigureManager2::DefineEvaluationAnchorRules() {
  Interaction* interaction = GetInteraction();
  if (interaction->GetProfiles().empty() ||
      interaction->GetProfileSolverType() != ProfileSolverType2D) {
    return;
  }
  TaggedSet<Relation> relations;
  TaggedSet<EquivalenceClass> classes;
  if (GetOperationsManager()->GetEvaluateRelationsAndEquivalenceClasses(relations, classes) == 0) {
    return;
  }

  const auto offer = [this](const RefDefPair& pair, const RelationSubtype* subtype) {
    ConfigureRule rule(pair, RuleTypeDoNotMove, Vec(), kNoRuleIndex);
    rule.SetExternallyVisible(false);
    if (subtype) {
      rule.SetRefDefGeometrySubType(pair, Solver::RelationSubtypeToGeometrySubtype(*subtype));
    }
    if (!AddRule(rule)) return;
    AddRuleToSolver(rule);
    DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassUnnamed10, rule));
  };
  for (Relation* relation : relations) {
    ReferenceBase* reference = relation->GetReference(0);
    if (!reference || !reference->IsFEVGReference()) continue;
    RefDefPair pair = reference->GetRefDefPair();
    EquivalenceClass* headed = nullptr;
    if (reference->IsEquivalenceClassHeadReference(&headed) && headed) {
      FirstReferenceOfMappedClass(interaction, headed, pair);
    }
    const RelationSubtype subtype = relation->GetRelationSubtype(reference);
    offer(pair, &subtype);
  }
  for (EquivalenceClass* key : classes) {
    RefDefPair pair;
    if (FirstReferenceOfMappedClass(interaction, key, pair)) offer(pair, nullptr);
  }
}

void ConfigureManager2::DeterminePatternBehaviour(const std::vector<RefDefPair>& seeds) {
  const ExpansionTimer timer(*this, &InfoCollector::IncrementExpandDeterminePatternbehaviourTime);
  if (!patterns_.automaticPatternBehaviour ||
      GetInteraction()->GetConfigureOptions()->GetPatternBehaviourType() !=
          PatternBehaviourTypeAutomatic) {
    return;
  }
  for (const RefDefPair& seed : seeds) {
    patterns_.automaticPatternBehaviour->DeterminePatternBehaviourForSeed(seed);
  }
}

// ---- After the solver's configure ----

bool ConfigureManager2::AreReferencesInOperationRigidGroups(
    Interaction* interaction, const std::vector<ReferenceBase*>& references) {
  std::vector<RefDefPair> pairs;
  interaction->GetOperationsManager()->GetOperationRigidGroupPairs(pairs);
  const RefDefPairSet rigid(pairs.begin(), pairs.end());
  return std::all_of(references.begin(), references.end(), [&](ReferenceBase* reference) {
    return rigid.count(reference->GetRefDefPair()) > 0;
  });
}

void ConfigureManager2::CollectConfiguredAndAbleToMoveRefDefPairs() {
  std::set<RefDefPair> configuredPairs;
  std::set<RefDefPair> movablePairs;
  GetSolver()->CollectConfiguredAndMovableEntities(configuredPairs, movablePairs);
  driver_.configuredRdps = RefDefPairSet(configuredPairs.begin(), configuredPairs.end());
  driver_.ableToMoveRdps = RefDefPairSet(movablePairs.begin(), movablePairs.end());
  const std::set<Tag> configured = driver_.configuredEntities;
  std::set<Tag> connected;
  purity_->CollectEntitiesConnectedByPureConnections(driver_.ableToMoveRdps, connected);
  for (const Tag entity : configured) driver_.configuredRdps.insert({entity, nullptr});
  for (const Tag entity : connected) driver_.ableToMoveRdps.insert({entity, nullptr});
}

void ConfigureManager2::CollectFeaturesToRecreate() {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> moving;
  for (const Tag feature : features_.processedCPFs) {
    bool ableToMove = false;
    IsCPFAbleToMove(feature, ableToMove);
    if (ableToMove) moving.push_back(feature);
  }
  std::set<Tag> features(moving.begin(), moving.end());
  ExtendCPFsAbleToMove(features);
  const int version = interaction->GetInterfaceVersion();
  for (const Tag feature : moving) {
    std::vector<Tag> reached;
    ToolkitFeatTraverseByType(version, feature,
                              interaction->GetFeatureMultipleBodyParameters(feature), reached);
    features.insert(reached.begin(), reached.end());
  }
  std::vector<Tag> seedFeatures;
  GetOperationsManager()->GetSeedCPFs(seedFeatures);
  features.insert(seedFeatures.begin(), seedFeatures.end());
  SetRecreateFeatures(features);
}

// The first question about a feature and face decides the answer for the rest of the run, whatever
// flags later questions carry.
bool ConfigureManager2::IsFaceRigidInRPF(Tag face, Tag feature, bool checkPurity,
                                         bool checkCoordinateSystem) {
  const std::pair<Tag, Tag> key(feature, face);
  if (const auto known = underRigidity_.find(key); known != underRigidity_.end()) {
    return known->second;
  }
  const bool answer = DecideFaceRigidInRPF(face, feature, checkPurity, checkCoordinateSystem);
  underRigidity_[key] = answer;
  return answer;
}

bool ConfigureManager2::DecideFaceRigidInRPF(Tag face, Tag feature, bool checkPurity,
                                             bool checkCoordinateSystem) {
  Interaction* interaction = GetInteraction();
  if (!QueryPlateOfFace(interaction->GetInterfaceVersion(), face, feature)) return false;
  if (checkPurity && purity_->IsFeatureImpure(feature)) return false;
  if (checkCoordinateSystem) {
    const Tag attribute = CoordinateSystem::FindAttribute(interaction, feature);
    if (attribute == kNullTag) return false;
    CSysAttribData data(attribute, interaction);
    if (!data.ReadAttributeData()) return false;
    if (!interaction->FindCoordinateSystem(feature) && !data.ValidateData(face)) return false;
    if (data.constrainingType != CoordinateSystemConstrainingTypeRigidToNCS) return false;
  }
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(feature, interaction->GetFeatureMultipleBodyParameters(feature), unders);
  Solver* solver = GetSolver();
  ReplacementLookup* replacements = solver ? solver->GetReplacementLookup() : nullptr;
  if (!replacements) return true;
  return std::none_of(unders.begin(), unders.end(),
                      [&](Tag under) { return replacements->IsBeingReplaced(under); });
}

bool ConfigureManager2::AreEntitiesInOneAuxiliaryBody(const std::vector<Tag>& entities) {
  std::set<ZELMOBody> bodies;
  std::size_t counted = 0;
  for (const Tag entity : entities) {
    CoordinateSystem* system = nullptr;
    if (!GetAuxiliaryBodyCoordinateSystemOfEntity(entity, &system) || !system) continue;
    bodies.insert(system->GetBody());
    ++counted;
  }
  return bodies.size() == 1 && counted == entities.size();
}

bool ConfigureManager2::CheckRelationAgainstAuxiliaryBody(Relation* relation, const Tag* seed,
                                                          bool& refused) {
  if (!seed || relation->GetType() == RelationTypeFixed) return true;
  const bool byClasses = GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased;
  std::vector<Tag> entities;
  for (ReferenceBase* reference : relation->GetReferences()) {
    if (byClasses && reference->IsEquivalenceClassHeadReference()) return true;
    if (reference->IsFEVGReference()) {
      entities.push_back(reference->GetRefDefPair().entity);
    } else if (reference->IsLoopReference()) {
      Loop* loop = static_cast<LoopReference*>(reference)->GetReferencedLoop();
      if (!loop) continue;
      for (ReferenceBase* edge : loop->GetEdgeReferences())
        entities.push_back(edge->GetEntityTag());
    }
  }
  entities.push_back(*seed);
  if (!AreEntitiesInOneAuxiliaryBody(entities)) return true;
  refused = true;
  return false;
}

// ---- The columns that a drag moves ----

// A column moves when the drag takes its base plate, or takes faces of its plates in every row.
void ContourFlangeOperationData::CollectSectionedColumns(
    const ContourFlangePositions& platePositions,
    const BasePlateForColumnsMap& basePlateForColumns) {
  Interaction* interaction = owner_->GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  // The rows of each column that the drag reaches; only the count is read.
  std::map<std::pair<ContourFlange*, int>, std::set<int>> rowsByColumn;
  for (const RefDefPair& dragged : owner_->GetSelectionSet()) {
    std::vector<Tag> faces{dragged.entity};
    if (interaction->IsASectionEntity(dragged.entity)) {
      interaction->GetSourceEntities(dragged.entity, faces);
    }
    for (const Tag face : faces) {
      if (!kernel.IsFace(face)) continue;
      const Tag plate = interaction->FaceGetPlate(face);
      if (plate == kNullTag || !interaction->FaceIsLayerFace(face)) continue;
      if (const auto positions = platePositions.find(plate); positions != platePositions.end()) {
        for (const auto& [flange, cell] : positions->second) {
          rowsByColumn[{flange, cell.first}].insert(cell.second);
        }
      }
      const auto columns = basePlateForColumns.find(plate);
      if (columns == basePlateForColumns.end()) continue;
      for (const auto& [flange, column] : columns->second) {
        if (flange->IsSingleBasePlateContourFlange()) {
          draggedSingleBasePlateFlanges_.insert(flange);
        } else {
          movedColumns_[flange].insert(column);
        }
      }
    }
  }
  for (const auto& [column, rows] : rowsByColumn) {
    if (static_cast<int>(rows.size()) == column.first->GetNumRows()) {
      movedColumns_[column.first].insert(column.second);
    }
  }
}

// A flange that meets a changed one at its first or last column changes too when the drag, carried
// to that column, runs the way that changes the neighbour.
void ContourFlangeOperationData::SetIntersectingFlangeEditTypes(
    std::map<ContourFlange*, ContourFlangeEditType>& editTypes) {
  const std::vector<ContourFlange*>& flanges = owner_->GetInteraction()->GetContourFlanges();
  if (flanges.size() < 2 || movedColumns_.empty()) return;
  const auto editTypeOf = [&editTypes](ContourFlange* flange) {
    const auto found = editTypes.find(flange);
    return found == editTypes.end() ? ContourFlangeEditTypeRow : found->second;
  };
  // Deciding the edit types leaves an empty entry for every flange, so an entry alone says
  // nothing about whether a flange moves.
  const auto hasMovedColumns = [this](ContourFlange* flange) {
    const auto moved = movedColumns_.find(flange);
    return moved != movedColumns_.end() && !moved->second.empty();
  };
  for (ContourFlange* flange : flanges) {
    if (!hasMovedColumns(flange) || editTypeOf(flange) != ContourFlangeEditTypeRow) continue;
    std::pair<ContourFlange*, int> atStart{nullptr, 0};
    std::pair<ContourFlange*, int> atEnd{nullptr, 0};
    owner_->GetIntersectingContourFlanges(flange, atStart, atEnd);
    const int firstMoved = *movedColumns_.at(flange).begin();
    const std::pair<ContourFlange*, int> ends[2] = {{atStart.first, 0},
                                                    {atEnd.first, flange->GetColumnCount() - 1}};
    for (const auto& [neighbour, column] : ends) {
      if (!neighbour || hasMovedColumns(neighbour)) continue;
      if (editTypeOf(neighbour) != ContourFlangeEditTypeRow) continue;
      Xform transform;
      if (!flange->CalculateColumnXform(firstMoved, column, transform)) continue;
      if (ShouldChangeContourFlange(neighbour, transform.rotation * dragDirection_)) {
        editTypes[neighbour] = ContourFlangeEditTypeColumn;
      }
    }
  }
}

}  // namespace ZELMOUNIT017
