// Configure, from the update manager's side: it makes the solver and the configure manager, runs
// the configure, takes over what was found and lets the configure manager go again.

#include <set>

#include "cache/offset_data_units.h"
#include "configure/algorithm2/configure_exhaustive_propagation_manager.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "update/feature_sort.h"
#include "update/profile_sweep_manager.h"
#include "update/relaxation_record.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Lets the configure manager go on every way out of the driver.
class ConfigureManagerHolder {
 public:
  explicit ConfigureManagerHolder(UpdateManager& update) : update_(update) {}
  ConfigureManagerHolder(const ConfigureManagerHolder&) = delete;
  ConfigureManagerHolder& operator=(const ConfigureManagerHolder&) = delete;
  ~ConfigureManagerHolder() { Reset(nullptr); }

  // Changes the owned manager and the update manager's pointer to it together, so that the update
  // manager is not left with the address of a deleted one. The destructor passes null and thereby
  // clears both.
  void Reset(ConfigureManagerBase* manager) {
    manager_.reset(manager);
    update_.SetConfigureManager(manager);
  }
  ConfigureManagerBase* Get() const { return manager_.get(); }
  // Hands out the owning pointer itself, so a callee can swap or drop the manager. Whoever does so
  // must also call SetConfigureManager with the new address, as TakeOverConfigureResults does,
  // because only Reset keeps the two in step.
  std::unique_ptr<ConfigureManagerBase>& Owned() { return manager_; }

 private:
  UpdateManager& update_;
  std::unique_ptr<ConfigureManagerBase> manager_;
};

// Evaluate counts here beside the three drags, so a lone evaluate operation can also lead to the
// found-only relaxation.
bool IsRelaxableDragKind(OperationType type) {
  return type == OperationTypeDragLinear || type == OperationTypeDragPlanar ||
         type == OperationTypeDragRotate || type == OperationTypeEvaluate;
}

}  // namespace

// Does the configure proper only while there is no solver yet; on a later call the whole block is
// passed over, ok stays true and only the checks after it run. With initialise the configure
// starts from the model and may use either algorithm; without it, it starts from the operations
// and stays with algorithm 1. A false return can come with result still at ResultTypeOk, for
// instance when the solver does not end up solved, so callers must look at both.
bool UpdateManager::Configure(OperationsManager& operations, bool initialise, ResultType& result) {
  SetBuildTime(-1.0);
  ResetPexolTime();
  const Timer timer;
  result = ResultTypeOk;
  bool ok = true;
  InfoCollector& collector = interaction_->GetInfoCollector();
  ConfigureManagerHolder manager(*this);
  ConfigureAlgorithm algorithm = ConfigureAlgorithm1;

  if (!solver_) {
    {
      const ScopedTimer preConfigure(collector, InfoCollectorType::kPreConfigure);
      CreateSolver();
      const ScopedTimer create(collector, InfoCollectorType::kCreateConfigureManager);
      // The options are read only when initialising. Otherwise algorithm 1 stays in force, which
      // also keeps the algorithm-2 steps of TakeOverConfigureResults from running.
      if (initialise) algorithm = interaction_->GetConfigureOptions()->GetConfigureAlgorithm();
      manager.Reset(ConfigureManagerFactory::CreateConfigureManager(
          interaction_, this, &operations, algorithm, &GetConfigureConnections()));
    }
    ok = manager.Get() != nullptr;
    if (ok && !initialise) {
      ok = manager.Get()->ConfigureFromOperations();
    } else if (ok) {
      // A mark that is already set is kept, so it goes on standing for the earlier state of the
      // model.
      if (configureMark_ == kNullTag) configureMark_ = interaction_->CreateMark();
      // The order matters for result: each Initialise call first resets it to ResultTypeOk.
      // Because && stops at the first failure, a refusal over profiles is not wiped out by the
      // sketch step.
      ok = ConstructReplacementLookup(operations) && InitialiseProfileData(result) &&
           InitialiseSketchData(result);
      relaxationRecord_->Clear();
      state_ = UpdateManagerStateConfigureRunning;
      if (ok) ok = manager.Get()->Configure();
    }

    const ScopedTimer postConfigure(collector, InfoCollectorType::kPostConfigure);
    // The manager's own result is taken only when nothing has gone wrong before. A
    // ResultTypeNotSupported from the profile or sketch step therefore survives.
    if (manager.Get() && result == ResultTypeOk) result = manager.Get()->GetConfigureResult();
    // Called even when ok is false, since the relaxations in there may still turn a failed
    // configure into a good one.
    if (manager.Get())
      ok = TakeOverConfigureResults(operations, manager.Owned(), initialise, algorithm, ok, result);
    // The manager goes here rather than at the end of the function, so that it is already gone
    // when the build time is set and the status callback runs.
    manager.Reset(nullptr);
  }
  SetBuildTime(timer.GetElapsedSeconds());
  CallStatusCallback();

  if (initialise) {
    if (!ok) return false;
    if (interaction_->GetConfigureSolveChecking()) {
      // When the dimension system has a next re-evaluate type lined up, the results are read back
      // instead of solving again; in the other cases, a missing dimension system included, a solve
      // is run.
      if (!solver_->GetDimSys() || !solver_->GetDimSys()->HasNextReEvaluateType()) {
        solver_->SolveSystem(false);
      } else {
        solver_->ReadBackResults();
      }
      if (solver_->GetSolvedStatus() != SolvedStatusSolved) return false;
    }
  }
  // The drag's own dimensions stay: its steps set their values.
  if (ok && !operations.HasDesiredMotionBonds()) solver_->RemoveDrivingDimensionsFromGLR();
  return ok;
}

// Tries the relaxations first, then copies what the configure found into the update manager's
// members, since the configure manager does not outlive Configure. The manager comes in as a
// reference to the owning pointer because a relaxation may replace it or leave it null. The
// incoming ok and result decide how much is taken over.
bool UpdateManager::TakeOverConfigureResults(OperationsManager& operations,
                                             std::unique_ptr<ConfigureManagerBase>& manager,
                                             bool initialise, ConfigureAlgorithm algorithm, bool ok,
                                             ResultType& result) {
  if (initialise && algorithm == ConfigureAlgorithm2 && interaction_->GetAutoRelaxOverdefined()) {
    state_ = UpdateManagerStateConfigureFailed;
    ok = RelaxOverdefinedRegions(operations, manager, ok, result);
    // The relaxation may have changed the owned manager behind the holder's back, so the update
    // manager's pointer is set anew.
    SetConfigureManager(manager.get());
  }
  // Emptied on each pass, whether or not a relaxation follows, so that no entries of an earlier
  // configure remain.
  interaction_->GetUnitAccessData().foundDataAffectedByAutoRelax.clear();
  if (initialise && IsFoundOnlyRelaxationWanted(operations)) {
    ok = RelaxFoundDataAndReconfigure(manager, operations);
    SetConfigureManager(manager.get());
  }
  // After a relaxation that left no manager there is nothing to read from, and the reference taken
  // next would be invalid.
  if (!manager) return false;

  ConfigureManagerBase& configure = *manager;
  if (ok && result == ResultTypeOk) {
    // A feature cycle makes ok false here, yet the rest of this block still runs, so the
    // configured entities and fixed pairs are up to date even when the function goes on to return
    // false.
    ok = TakeOverRecreateFeatures(configure, result);
    configure.CollectConfiguredEntities(configuredEntities_);
    configure.SwapCoincidentUnderGroups(entityGroups_);
    RefDefPairSet ableToMove;
    configure.CollectRefDefPairsAbleToMove(ableToMove);
    notFixedReferences_.clear();
    notFixedReferences_.insert(ableToMove.begin(), ableToMove.end());
    fixedRefDefPairsA_.clear();
    fixedRefDefPairsB_.clear();
    RefDefPairSet fixed;
    configure.GetKnownFixedRefDefPairs(fixed);
    fixedRefDefPairsA_.insert(fixed.begin(), fixed.end());
    // One local set serves both queries, so it is emptied in between to keep the pairs of the
    // first out of fixedRefDefPairsB_.
    fixed.clear();
    configure.GetKnownFixedAxisRefDefPairs(fixed);
    fixedRefDefPairsB_.insert(fixed.begin(), fixed.end());
    // Has to come after notFixedReferences_ is filled, because that set is the first thing it
    // reads.
    if (algorithm == ConfigureAlgorithm2) CollectConfigureInformation(configure);
  }
  {
    const ScopedTimer evaluate(interaction_->GetInfoCollector(),
                               InfoCollectorType::kEvaluateIncompleteRPFs);
    ok = ok && EvaluateProceduralFeatures(configure, result);
  }
  // The members below are replaced only on success; after a failure they still hold what they held
  // before this configure.
  if (!ok) return false;

  *laminarEdgeControls_ = configure.GetLaminarEdgeControlData();
  wrapCutBendPartners_ = configure.GetWrapCutBendPartnerData();
  contourFlanges_ = configure.GetContourFlangeDataCache();
  corners_ = configure.GetCornerDataCache();
  contourFlangeEditTypes_ = configure.GetContourFlangeEditTypes();
  profileSweep_->SetSplittingVertexToAssociatedEdgesMap(
      configure.GetSplittingVertexToAssociatedEdgesMap());
  if (interaction_->GetBetweenStatusChecking() && solver_) {
    PrepareSolverAfterConfigure(operations, /*addRelations=*/!initialise);
  }
  DeleteMarkIfSet(stepMark_);
  DeleteMarkIfSet(operationStartMark_);
  if (!initialise) {
    // Only a configure from operations starts the update at once. Start's result replaces the
    // earlier one, and anything but ResultTypeOk makes the whole takeover fail.
    result = Start();
    if (result != ResultTypeOk) return false;
  }
  return true;
}

// Three conditions must hold: the mode is found-only, the operations are of exactly one relaxable
// kind, and the solver's status is unknown or over-defined. A linear drag together with a rotating
// one gives two kinds and so answers false. The solver is used without a test, so it must have
// been created before.
bool UpdateManager::IsFoundOnlyRelaxationWanted(OperationsManager& operations) const {
  if (interaction_->GetConfigureOptions()->GetConfigureAutoRelaxMode() != AutoRelaxModeFoundOnly) {
    return false;
  }
  std::set<OperationType> kinds;
  if (operations.GetOperationTypes(kinds) != 1 || !IsRelaxableDragKind(*kinds.begin())) {
    return false;
  }
  const SolvedStatus status = solver_->GetSolvedStatus();
  return status == SolvedStatusUnknown || status == SolvedStatusOverDefined;
}

// Fills recreateFeatures_ with the features the application has to make again, or refuses with
// ResultTypeFeatureDependencyCycle when they depend on each other in a ring. On success result is
// left as it was.
bool UpdateManager::TakeOverRecreateFeatures(ConfigureManagerBase& configure, ResultType& result) {
  // A corner's feature is the engine's own: the application neither sees it nor can make it
  // again. It stays in the model, and the face change moves its thickness faces.
  std::vector<Tag> features = configure.GetRecreateFeatures();
  std::erase_if(features, [this](Tag feature) {
    return Corner::GetCornerFromCPF(interaction_, feature) != nullptr;
  });
  // Cleared before either early return, so that no features of a former configure stay behind when
  // there are none now or when a cycle is found.
  recreateFeatures_.clear();
  // The empty case must leave here, because the cycle search below takes the body parameters of
  // the first feature.
  if (features.empty()) return true;
  const ScopedTimer cycle(interaction_->GetInfoCollector(),
                          InfoCollectorType::kFindRecreateFeatureCycle);
  Tags path;
  std::vector<Tags> topologies;
  ResultType search = ResultTypeOk;
  if (FeatureSort::FindRecreateFeatureCycle(
          interaction_->GetVersion(), features, FeatureCycleSearch::kBothWays,
          interaction_->GetFeatureMultipleBodyParameters(features.front()), path, topologies,
          search)) {
    result = ResultTypeFeatureDependencyCycle;
    return false;
  }
  for (Tag feature : features) recreateFeatures_.emplace_back(feature);
  return true;
}

// Gives the solver a lookup of what the operations replace. True means that nothing failed, not
// that a lookup exists: without a solver, or with nothing being replaced, it returns true and sets
// none. Users of the lookup must therefore test for null, as GetRigidFeaturesAffectedByFaceChange
// does.
bool UpdateManager::ConstructReplacementLookup(OperationsManager& operations) {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kConstructReplacementLookup);
  if (!solver_) return true;
  Tags replacedFeatures;
  Tags replacedFaces;
  OperationsManager::Replacements replacements;
  if (!operations.GetReplacementData(replacedFeatures, replacedFaces, replacements)) return false;
  if (!replacedFaces.empty()) {
    bool refused = false;
    if (!EvaluateRigidProceduralFeatures(replacedFeatures, false, true, refused)) return false;
  }
  auto lookup = std::make_unique<ReplacementLookup>();
  std::map<Tag, Tag> toolBodies;
  GetFeatureToToolBodyMapping(toolBodies);
  const bool built = lookup->BuildReplacementData(interaction_, &operations, toolBodies);
  if (built && lookup->HasEntitiesBeingReplaced()) {
    lookup->ProcessFacesForReplacementLimitations(interaction_);
    // release() gives up ownership to the solver. On the other paths the unique_ptr deletes the
    // lookup at the end of the function.
    solver_->SetReplacementLookup(lookup.release());
  }
  return built;
}

// Maps each wire body to its profile and refuses algorithm 1 as soon as the model has a profile.
// The map is filled before the refusal, so it is complete even when false comes back. If two
// profiles named the same body, the later one would win.
bool UpdateManager::InitialiseProfileData(ResultType& result) {
  result = ResultTypeOk;
  profileMap_.clear();
  profileSweep_->Clear();
  const std::vector<Profile*>& profiles = interaction_->GetProfiles();
  if (profiles.empty()) return true;
  for (Profile* profile : profiles) {
    for (const ZELMOBody& body : profile->GetWireBodies()) profileMap_[body] = profile;
  }
  if (interaction_->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm1) {
    result = ResultTypeNotSupported;
    return false;
  }
  return true;
}

// Does for sketches what InitialiseProfileData does for profiles, with the same refusal of
// algorithm 1. AreSketchesValid later walks this map.
bool UpdateManager::InitialiseSketchData(ResultType& result) {
  result = ResultTypeOk;
  sketchMap_.clear();
  const std::vector<ThreeDSketch*>& sketches = interaction_->GetSketches();
  if (sketches.empty()) return true;
  for (ThreeDSketch* sketch : sketches) {
    for (const ZELMOBody& body : sketch->GetWireBodies()) sketchMap_[body] = sketch;
  }
  if (interaction_->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm1) {
    result = ResultTypeNotSupported;
    return false;
  }
  return true;
}

// Adds to the caller's map without clearing it; an entry already there for the same feature is
// overwritten.
void UpdateManager::GetFeatureToToolBodyMapping(std::map<Tag, Tag>& toolBodies) const {
  for (const auto& [feature, tool] : temporaryToolBodies_) toolBodies[feature] = tool.body;
}

// What the application may ask of an algorithm-2 configure once it is done: the entities found free
// to move, then those that the configure touched and that can move in the solver.
void UpdateManager::CollectConfigureInformation(ConfigureManagerBase& configureManager) {
  configureInformationA_.clear();
  configureInformationB_.clear();
  // Shared by the loops that fill one list, so that an entity appears once in it, at its first
  // place. Pairs (7, a) and (7, b) give a single 7.
  std::set<Tag> seen;
  const auto append = [&seen](std::vector<Tag>& tags, Tag entity) {
    if (seen.insert(entity).second) tags.push_back(entity);
  };
  for (const RefDefPair& pair : notFixedReferences_) append(configureInformationB_, pair.entity);
  if (!solver_) return;
  std::set<RefDefPair> configured;
  std::set<RefDefPair> movable;
  solver_->CollectConfiguredAndMovableEntities(configured, movable);
  for (const RefDefPair& pair : movable) append(configureInformationB_, pair.entity);

  // Starts afresh for the second list: an entity may stand in both, but not twice in one.
  seen.clear();
  for (const RefDefPair& pair : configured) {
    if (solver_->IsEffectivelyInSolver(pair)) append(configureInformationA_, pair.entity);
  }
  const auto* second = dynamic_cast<const ConfigureManager2*>(&configureManager);
  // Only a ConfigureManager2 has a behaviour graph to offer. With another manager, or no graph,
  // the list ends with the configured entities found above.
  const BehaviourGraph* graph = second ? second->GetBehaviourGraph() : nullptr;
  if (!graph) return;
  std::vector<BehaviourNode*> nodes;
  graph->GetAllNodes(nodes);
  for (BehaviourNode* node : nodes) {
    const RefDefPair& pair = node->GetOwningRefDefPair();
    bool able = false;
    // Takes nodes at depth 0 or 1 from a seed. The order of the tests counts: able is written by
    // IsAbleToMove, so it can be read only after that call, and the call must succeed as well as
    // answer true.
    if (node->GetMinDepthFromSeed() < 2 && solver_->IsEffectivelyInSolver(pair) &&
        solver_->IsAbleToMove(pair, able) && able) {
      append(configureInformationA_, pair.entity);
    }
  }
}

void UpdateManager::PrepareSolverAfterConfigure(OperationsManager& operations, bool addRelations) {
  if (!interaction_->GetBetweenStatusChecking() || !solver_) return;
  if (addRelations) {
    for (Relation* relation : interaction_->GetRelations()) {
      // Relations that already have found data are passed over; only the others get bonds for the
      // between-status check.
      if (!relation->GetFoundData()) solver_->AddRelationBondsForBetweenStatusCheck(relation);
    }
  }
  if (operations.Count() > 0) operations.SetNodesForBetweenStatusCheck(solver_.get());
}

ResultType UpdateManager::RunExhaustivePropagation(OperationsManager& operations,
                                                   const std::vector<RefDefPair>& seeds) {
  ConfigureExhaustivePropagationManager propagation(interaction_, this, &operations, seeds,
                                                    &GetConfigureConnections());
  propagation.Configure();
  return propagation.GetConfigureResult();
}

// Creates the solver and propagates from the seeds, without the configure manager that Configure
// would make. The state ends as propagated on success and failure alike, so only result tells them
// apart.
void UpdateManager::Propagate(OperationsManager& operations, const std::vector<RefDefPair>& seeds,
                              ResultType& result) {
  // Stays in place if the replacement lookup fails. Once that has succeeded, InitialiseProfileData
  // resets it, and a refusal there leaves ResultTypeNotSupported.
  result = ResultTypeFailure;
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kPreConfigure);
    CreateSolver();
  }
  if (configureMark_ == kNullTag) configureMark_ = interaction_->CreateMark();
  if (ConstructReplacementLookup(operations) && InitialiseProfileData(result)) {
    state_ = UpdateManagerStatePropagateRunning;
    result = RunExhaustivePropagation(operations, seeds);
  }
  state_ = UpdateManagerStatePropagated;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// Adds rules to a solver that is already configured and tells whether all of them were solved. An
// empty list succeeds even without a solver. The optional result is written only when the solver
// is missing, so a rule that could not be solved shows in the return value alone.
bool UpdateManager::AddLateRules(const std::vector<Rule*>& rules, ResultType* result) {
  if (rules.empty()) return true;
  if (!solver_) {
    if (result) *result = ResultTypeOperationNotConfigured;
    return false;
  }
  ConfigureRuleArray array;
  std::vector<ReferenceBase*> toFix;
  for (Rule* rule : rules) {
    RuleData data;
    solver_->MakeRuleData(data, rule);
    ConfigureRule configureRule(data);
    configureRule.SetUserDefined(true);
    configureRule.SetFound(true);
    int position = 0;
    array.AddRule(configureRule, position);
    if (rule->GetType() == RuleTypeDoNotMove) {
      toFix.insert(toFix.end(), rule->GetReferences().begin(), rule->GetReferences().end());
    }
  }
  // The references of the do-not-move rules are collected over the whole loop and fixed in one
  // call, before the rules themselves are added.
  if (!toFix.empty()) solver_->FixReferences(toFix, nullptr);
  const bool added = solver_->AddLateRulesAndAttemptC1AutoDefine(array);
  solver_->ProcessListsForAddBonds();
  bool solved = added;
  for (const ConfigureRule& rule : array.GetRuleVector()) {
    // WasSolved stands before the && so that it is asked of each rule, even after one has failed.
    solved = rule.WasSolved(solver_.get()) && solved;
  }
  return solved;
}

}  // namespace ZELMOUNIT017
