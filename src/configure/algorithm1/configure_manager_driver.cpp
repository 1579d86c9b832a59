// The two configure entry points, and the hand-over of found data and rules to the solver.
//
// The full configure tidies the model, lets the operations put their own data into the solver,
// builds every found fact and rule, hands them over and publishes what it found. Whatever fails
// after the building has started, the publishing and the release of temporary references still
// run, so that nothing made for this configure is left behind.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "finding/geometry_data.h"
#include "configure/framework/configure_options.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/items.h"
#include "toolkit/bodies.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// When set to exactly "1", a configure that would need the second configure algorithm's
// constructions or coincident-control data is refused.
constexpr const char* kCompatibilityVariable = "ZELMO_CHECK_C2_COMPATIBILITY";

bool CompatibilityCheckRequested() {
  const char* value = std::getenv(kCompatibilityVariable);
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

bool ConfigureManager::Configure() {
  Timer wholeConfigure;
  SetConfigureResult(ResultTypeOk);
  ClearPerRunMembers();

  Interaction* interaction = GetInteraction();
  // The model could not be tidied: the configure fails, and says so.
  if (!interaction->DeleteOrphanUnderOnlyFeatures()) {
    SetConfigureResult(ResultTypeFailure);
    return false;
  }

  modelObjectsFlag_ = true;
  interaction->GetRelationshipFinder().Initialise(interaction->GetGeometricFindOptions());
  MapExistingFoundDataAndRules();
  Solver* solver = GetSolver();
  solver->CreateBodyStars(interaction->GetInstances());
  OperationsManager* operations = GetOperationsManager();
  operations->CalculateDominantPlateSides(this);
  operations->AddSolverData(solver);

  bool succeeded = true;
  if (!operations->HasRequiredRigidGroups()) {
    SetConfigureResult(interaction->IsSelectionEmpty() ? ResultTypeEmptySelection
                                                       : ResultTypeBadSelection);
    RecordTestAttributes(false, wholeConfigure.GetElapsedSeconds());
    return false;
  }

  GetSelectedEntities(selectedEntities_);
  operations->GetBlendData(GetOperationBlendFaces(), GetOperationNonBlendFaces());
  succeeded = CheckSupported();
  AddEntitiesToFixToSolver();

  firstCreatedEntityId_ = interaction->GetLastEntityId();
  interaction->ModelDataCacheSetAllowAdditionalExpansion(true);

  InfoCollector& collector = interaction->GetInfoCollector();
  {
    ScopedTimer timer(collector, InfoCollectorType::kBuildFoundDataFromOperation);
    if (succeeded) succeeded = BuildFoundDataFromOperation();
  }
  propagationLevel_ = kNoLevel;
  // A step that met an abort stored it as the configure result and may have let the building go
  // on; nothing of it goes to the solver, and the configure fails with it.
  if (GetConfigureResult() == ResultTypeAborted) succeeded = false;

  if (succeeded) {
    if (offsetRelationCount_ > 0) {
      // Offset relations are left to the second configure algorithm.
      SetConfigureResult(ResultTypeNotSupported);
      succeeded = false;
    } else {
      succeeded = AddFoundDataToSolver(false);
    }
  }
  {
    ScopedTimer timer(collector, InfoCollectorType::kAddFoundRulesToSolver);
    if (succeeded) succeeded = AddFoundRulesToSolver();
  }
  lastCreatedEntityId_ = interaction->GetLastEntityId();

  CreateOrUpdateFoundDataAndRules();
  for (ReferenceBase* reference : referencesToRelease_) {
    if (reference->GetObjectCount() == 0 && CreatedDuringPropagation(reference->GetId())) {
      reference->Destroy();
    }
  }
  referencesToRelease_.clear();
  ReportConfigureTestData();

  if (succeeded && !CheckCompatibility()) {
    SetConfigureResult(ResultTypeConstructionBodyFound);
    succeeded = false;
  }
  RecordTestAttributes(succeeded, wholeConfigure.GetElapsedSeconds());
  return succeeded;
}

void ConfigureManager::ClearPerRunMembers() {
  referencesToRelease_.clear();
  UnitAccessData& debug = GetInteraction()->GetUnitAccessData();
  debug.fixedPlates.clear();
  fixedPlates_.clear();
  savedPlateRecordValues_.clear();
  plateRecords_.clear();
  entitiesKeepingRadius_.clear();
  tangentFindEntities_.clear();
  equivalenceClassFindEntities_.clear();
  debug.rigidThicknessFaces.clear();
  debug.nonRigidThicknessFaces.clear();
  debug.rigidIfPossibleThicknessFaces.clear();
  debug.hardOrtholockedFaces.clear();
}

// The first check that applies refuses the configure with "not supported"; the later steps of
// the configure still run.
bool ConfigureManager::CheckSupported() {
  Interaction* interaction = GetInteraction();
  bool supported = interaction->GetProfileSolverType() != ProfileSolverType2D;
  if (supported && interaction->GetUseBlendRadiusChangeBehaviourControl()) {
    if (!ComputeBlendRadiusChangeData()) {
      // An abort is said as such, not as a model the configure cannot take.
      if (GetConfigureResult() != ResultTypeAborted) SetConfigureResult(ResultTypeNotSupported);
      return false;
    }
  }
  if (supported) {
    supported = interaction->GetBendConstructions().empty() &&
                interaction->GetPlateConstructions().empty() &&
                GetAuxiliaryBodyToCSysMap().empty() &&
                interaction->GetConfigureOptions()->GetOrthoLockingMode() !=
                    OrthoLockingModeLocalXYZRelationshipBased;
  }
  if (!supported) SetConfigureResult(ResultTypeNotSupported);
  return supported;
}

bool ConfigureManager::CheckCompatibility() {
  if (!CompatibilityCheckRequested()) return true;
  if (connections_->GetCoincidentControlDataArray().Size() > 0) return false;
  std::vector<ZELMOBody> bodies;
  GetInteraction()->GetSeenBodies(bodies, {.includeBodiesOfParts = true});
  const int version = GetInteraction()->GetVersion();
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> constructions;
    ToolkitBodyAskConstruction(version, body.GetTag(), {}, constructions);
    if (!constructions.empty()) return false;
  }
  return true;
}

void ConfigureManager::RecordTestAttributes(bool succeeded, double seconds) {
  if (ZELMO::StaticData::GetCollectTestAttributeData2DMode()) return;
  Interaction::IncrementTestAttribute("ConfigureCount");
  Interaction::IncrementTestAttribute("TotalConfigureTime", seconds);
  Interaction::InsertTestAttribute(succeeded ? "ConfigureSuccess" : "ConfigureFailure", true);
}

bool ConfigureManager::AddFoundDataToSolver(bool deferBonds) {
  ResultType code = ResultTypeOk;
  const bool added = GetSolver()->AddFoundData(GetFoundData(), deferBonds, &code);
  if (!added) SetConfigureResult(code);
  return added;
}

bool ConfigureManager::AddFoundRulesToSolver() {
  Solver* solver = GetSolver();
  Interaction* interaction = GetInteraction();
  const bool added = solver->AddArrayOfRulesAndAttemptAutoDefineC1(rules_);
  if (added) {
    for (const ConfigureRule& rule : rules_.GetRuleVector()) {
      if (rule.GetType() != RuleTypeDoNotMove || !rule.WasSolved(solver)) continue;
      const RefDefPair pair = rule.GetRefDefPair(0);
      GeometrySubtype subtype{};
      if (!rule.GetRefDefGeometrySubType(pair, subtype) || subtype != GeometrySubtype::kWhole) {
        continue;
      }
      if (ToolkitIsPlate(interaction->GetVersion(), pair.entity)) {
        FixPlateLayerFaces(pair.entity);
      } else {
        fixedReferenceCache_.AddFixedByConfigure(pair);
      }
    }
  }
  // Whether each sheet-metal thickness face kept its rigidity, for the tests.
  for (const ConfigureRule& rule : rules_.GetRuleVector()) {
    if (rule.GetType() != RuleTypeKeepRigid || rule.GetRefDefPairs().empty()) continue;
    const Tag entity = rule.GetRefDefPair(0).entity;
    if (!interaction->FaceIsThicknessFace(entity)) continue;
    interaction->GetUnitAccessData().rigidIfPossibleThicknessFaces[entity] =
        rule.WasSolved(solver);
  }
  return added;
}

// ---- The reduced configure ----

bool ConfigureManager::ConfigureFromOperations() {
  SetConfigureResult(ResultTypeOk);
  modelObjectsFlag_ = false;
  Interaction* interaction = GetInteraction();
  Solver* solver = GetSolver();
  OperationsManager* operations = GetOperationsManager();
  solver->CreateBodyStars(interaction->GetInstances());
  operations->AddSolverData(solver);
  if (!operations->HasRequiredRigidGroups()) {
    SetConfigureResult(interaction->IsSelectionEmpty() ? ResultTypeEmptySelection
                                                       : ResultTypeBadSelection);
    return false;
  }
  operations->GetBlendData(GetOperationBlendFaces(), GetOperationNonBlendFaces());
  if (!BuildFoundDataForUpdate()) return false;
  return AddFoundDataToSolver(false);
}

bool ConfigureManager::BuildFoundDataForUpdate() {
  RefDefPairs seeds;
  GetOperationsManager()->GetSeedData(seeds);
  SetInitialSeedEntities(seeds);
  AddOperationFixedReferences();
  AddPersistentRelationData(0, seeds);
  RefDefPairs related;
  return BuildFoundDataFromRefDefPairs(0, seeds, related, true, nullptr);
}

void ConfigureManager::AddOperationFixedReferences() {
  RefDefPairs fixed;
  GetOperationsManager()->GetRefDefPairsToFix(fixed);
  for (const RefDefPair& pair : fixed) fixedReferenceCache_.AddFixedByConfigure(pair);
}

bool ConfigureManager::AddPersistentRelationData(int level, RefDefPairs& seeds) {
  for (Relation* relation : GetInteraction()->GetRelations()) {
    if (relation->GetIsDangling() || !relation->IsReferenceCombinationValid()) continue;
    GetFoundData().AddData(
        ConfigureFoundData(ConfigureFoundDataTypeRelation, relation, false, level, kNullTag));
    for (ReferenceBase* reference : relation->GetReferences()) {
      const RefDefPair pair = reference->GetRefDefPair();
      seeds.push_back(pair);
      relatedEntities_.insert(pair.entity);
      if (relation->GetType() == RelationTypeFixed &&
          relation->GetRelationSubtype(reference) == RelationSubtypeBoundary) {
        fixedReferenceCache_.AddFixedByConfigure(pair);
      }
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
