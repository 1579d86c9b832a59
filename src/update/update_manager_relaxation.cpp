// Relaxing an over-defined configure: found relations and equivalence classes that the solve
// could not satisfy are set to relax, and configure runs again from scratch.

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/overdefined_region.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/operations/operations_manager.h"
#include "update/relaxation_record.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// False covers two cases: the solver could not compute a status, or the status is something other
// than solved.
bool IsSolved(Solver& solver, Relation* relation) {
  SolveStatus status = SolveStatusUndecided;
  return solver.ComputeSolveStatus(relation, status) && status == SolveStatusSolved;
}

bool IsSolved(Solver& solver, EquivalenceClass* equivalenceClass) {
  SolveStatus status = SolveStatusUndecided;
  return solver.ComputeSolveStatus(equivalenceClass, status) && status == SolveStatusSolved;
}

// Serves DetermineFoundDataToRelax only. The relaxation of over-defined regions goes by
// IsRelaxableKind and the priorities instead, so a distance relation can relax there but not here.
bool IsRelaxableRelationType(RelationType type) {
  return type == RelationTypePerpendicular || type == RelationTypeCoincident ||
         type == RelationTypeSymmetric;
}

// Relax priorities of found data in an over-defined region: lower relaxes first.
constexpr int kNeverRelax = -1;
// Only the order of these values counts, and only between candidates of equal depth. Values of 0
// and above can be chosen; ChooseRegionRelaxation passes over negative ones, so a new priority
// must not be negative.
constexpr int kRelaxDistanceFirst = 0;
constexpr int kRelaxPlanarCoincidence = 1;
constexpr int kRelaxAxisAlignment = 2;
constexpr int kRelaxFixing = 3;
constexpr int kRelaxOffset = 21;
constexpr int kRelaxFeature = 22;
constexpr int kRelaxCoplaxisPlane = 24;
// Rounds of relaxing and configuring again before the relaxation gives up.
constexpr int kRelaxationRounds = 2;

using RegionRecords = std::vector<FoundData*>;

int GetCoincidentRelationRelaxPriority(const Interaction& interaction, const Relation& relation) {
  const std::vector<ReferenceBase*>& references = relation.GetReferences();
  // Tested before planarity, so one reference with a coplaxis plane is enough to rank the relation
  // with the axis alignments, even when its references are all planar faces.
  if (std::ranges::any_of(references, [](const ReferenceBase* reference) {
        return reference->GetCoplaxisPlaneCount() > 0;
      })) {
    return kRelaxAxisAlignment;
  }
  const SLBUtils& utils = interaction.GetSLBUtils();
  const bool planar = std::ranges::all_of(references, [&](const ReferenceBase* reference) {
    return utils.IsPlanarFace(reference->GetEntityTag());
  });
  return planar ? kRelaxPlanarCoincidence : kNeverRelax;
}

int GetRelationRelaxPriority(const Interaction& interaction, const Relation* relation) {
  // Also catches a record whose object is missing or is not a relation, for which the cast in
  // GetRuleRelaxPriority gives null.
  if (!relation) return kNeverRelax;
  switch (relation->GetType()) {
    case RelationTypeDistance:
    case RelationTypeDirectedDistance:
      return kRelaxDistanceFirst;
    case RelationTypeCoincident:
      return GetCoincidentRelationRelaxPriority(interaction, *relation);
    case RelationTypeConcentric:
    case RelationTypeCoPlaxis:
      return kRelaxAxisAlignment;
    case RelationTypeFixed:
      return kRelaxFixing;
    default:
      return kNeverRelax;
  }
}

// Ranks a class like the relation it resembles: a same-axis class like a concentric relation, an
// identical class of planar faces like a planar coincidence. One member that is not a planar face
// is enough to keep an identical class from relaxing.
int GetEquivalenceClassRelaxPriority(const Interaction& interaction,
                                     const EquivalenceClass* equivalenceClass) {
  if (!equivalenceClass) return kNeverRelax;
  if (equivalenceClass->GetType() == EquivalenceClassTypeSameAxis) return kRelaxAxisAlignment;
  if (equivalenceClass->GetType() != EquivalenceClassTypeIdentical) return kNeverRelax;
  std::vector<RefDefPair> pairs;
  equivalenceClass->GetAllReferences(pairs, /*includeHeadReferences=*/true);
  const SLBUtils& utils = interaction.GetSLBUtils();
  const bool planar = std::ranges::all_of(
      pairs, [&](const RefDefPair& pair) { return utils.IsPlanarFace(pair.entity); });
  return planar ? kRelaxPlanarCoincidence : kNeverRelax;
}

// Gives the rank of a record by its kind alone, with a closer look at relations and classes.
// Whether the record may be considered at all is decided earlier, by IsCandidate and by its depth
// in the graph.
int GetRuleRelaxPriority(const Interaction& interaction, const FoundData& record) {
  switch (record.GetType()) {
    case FoundDataTypeRelation:
      return GetRelationRelaxPriority(interaction,
                                      dynamic_cast<const Relation*>(record.GetZELMOObject()));
    case FoundDataTypeShell:
    case FoundDataTypeOffset:
      return kRelaxOffset;
    case FoundDataTypeFeature:
      return kRelaxFeature;
    case FoundDataTypeEquivalenceClass:
      return GetEquivalenceClassRelaxPriority(
          interaction, dynamic_cast<const EquivalenceClass*>(record.GetZELMOObject()));
    case FoundDataTypeCoplaxisPlane:
      return kRelaxCoplaxisPlane;
    default:
      return kNeverRelax;
  }
}

// Only relations and classes stand in the behaviour graph as objects of their own.
int GetRuleBehaviourDepth(const FoundData& record, const BehaviourGraph& graph) {
  using GraphObjectType = BehaviourGraphObject::BehaviourGraphObjectType;
  const Object* object = record.GetZELMOObject();
  // A depth of -1 means there is no place in the graph to rank the record by. It is the answer for
  // a missing object, for other kinds of record and for an object that the graph does not hold.
  if (!object) return -1;
  GraphObjectType type = BehaviourGraphObject::BehaviourGraphObjectTypeRelation;
  if (record.GetType() == FoundDataTypeEquivalenceClass) {
    type = BehaviourGraphObject::BehaviourGraphObjectTypeEC;
  } else if (record.GetType() != FoundDataTypeRelation) {
    return -1;
  }
  // The type goes into the search along with the tag, so it has to be settled first. The cast
  // gives null both when nothing is found and when the object found is not a connecting one.
  const auto* found =
      dynamic_cast<const BehaviourGraphConnectingObject*>(graph.FindObject(object->GetTag(), type));
  return found ? found->GetDepthForARuleOnThisObject() : -1;
}

bool IsRelaxableKind(FoundDataType type) {
  return type == FoundDataTypeRelation || type == FoundDataTypeShell ||
         type == FoundDataTypeEquivalenceClass || type == FoundDataTypeOffset ||
         type == FoundDataTypeChamferChain || type == FoundDataTypeVirtualVertex;
}

// What one region may give up this round.
struct RegionCandidate {
  FoundData* record = nullptr;
  int depth = -1;
  int priority = kNeverRelax;
};

// What stays out of the relaxation whatever the regions say.
struct RelaxationLimits {
  std::set<const Object*> notToRelax;         // What the pending operations add or evaluate.
  std::set<const FoundData*> alreadyRelaxed;  // Chosen in an earlier round.
};

// A record relaxed already is no candidate again, which is what makes a later round or region
// choose something new. The exclusions compare pointers, so the records and objects have to stay
// the same ones from round to round.
bool IsCandidate(const FoundData& record, const RelaxationLimits& limits) {
  if (limits.alreadyRelaxed.contains(&record) || record.GetState() == FoundDataStateRelax) {
    return false;
  }
  if (!IsRelaxableKind(record.GetType())) return false;
  const Object* object = record.GetZELMOObject();
  if (object && limits.notToRelax.contains(object)) return false;
  if (record.GetType() == FoundDataTypeRelation) {
    const auto* relation = dynamic_cast<const Relation*>(object);
    if (relation && relation->IsExcludedFromOverdefinedRegions()) return false;
  }
  return true;
}

std::vector<RegionCandidate> CollectRegionCandidates(const Interaction& interaction,
                                                     const RegionRecords& region,
                                                     const BehaviourGraph& graph,
                                                     const RelaxationLimits& limits) {
  std::vector<RegionCandidate> candidates;
  for (FoundData* record : region) {
    if (!IsCandidate(*record, limits)) continue;
    const int depth = GetRuleBehaviourDepth(*record, graph);
    // Shells and offsets pass IsRelaxableKind but stop here, because GetRuleBehaviourDepth looks
    // up only relations and equivalence classes.
    if (depth < 0) continue;
    // A record with priority kNeverRelax is listed all the same; ChooseRegionRelaxation passes
    // over it.
    candidates.push_back({record, depth, GetRuleRelaxPriority(interaction, *record)});
  }
  return candidates;
}

// The least depth among the candidates and, at that depth, the least priority that may relax.
// False when no candidate can be relaxed.
bool ChooseRegionRelaxation(const std::vector<RegionCandidate>& candidates, int& depth,
                            int& priority) {
  // Depth outranks priority. Take candidates (depth 3, priority 0), (2, 3), (2, 1) and (1, -1):
  // the first sets 3 and 0, the second wins by depth and sets 2 and 3, the third lowers the
  // priority to 1, and the last is passed over because it may not relax. The choice is depth 2,
  // priority 1.
  depth = -1;
  priority = kNeverRelax;
  for (const RegionCandidate& candidate : candidates) {
    if (candidate.priority < 0) continue;
    if (depth < 0 || candidate.depth < depth) {
      depth = candidate.depth;
      // The priority is replaced even by a higher one, since the old value belonged to a greater
      // depth and no longer counts.
      priority = candidate.priority;
    } else if (candidate.depth == depth && candidate.priority < priority) {
      priority = candidate.priority;
    }
  }
  return depth >= 0;
}

// Relaxes every candidate of exactly the depth and priority, and lists them.
void RelaxRegionRules(const std::vector<RegionCandidate>& candidates, int depth, int priority,
                      std::vector<Object*>& chosen, std::vector<Tag>& affected) {
  // Candidates that tie on both values relax together, so one region can give up several rules in
  // a round.
  for (const RegionCandidate& candidate : candidates) {
    if (candidate.depth != depth || candidate.priority != priority) continue;
    // A class's state is that of each of its members.
    candidate.record->SetState(FoundDataStateRelax);
    // Only found data goes into this list of plain objects. RelaxOverdefinedRegions relies on that
    // when it casts the entries back.
    chosen.push_back(candidate.record);
    if (const Object* object = candidate.record->GetZELMOObject()) {
      affected.push_back(object->GetId());
    }
  }
}

// The found data of each region, once each and in the order the solver reported them.
std::vector<RegionRecords> ListRegionRecords(Solver& solver) {
  std::vector<OverdefinedRegion> regions;
  solver.GetOverdefinedRegions(regions, nullptr);
  std::vector<RegionRecords> lists;
  for (const OverdefinedRegion& region : regions) {
    // Made before the groups are read, so a region without found data still has its own, empty
    // list and the lists keep the order of the regions.
    RegionRecords& records = lists.emplace_back();
    for (const OverdefinedGroup& group : region.groups) {
      for (FoundData* data : group.foundData) {
        // A record can stand in several groups of a region. The linear search drops the repeats
        // and keeps the order, which a set of pointers would not.
        if (data && std::ranges::find(records, data) == records.end()) records.push_back(data);
      }
    }
  }
  return lists;
}

void SolveUnlessReEvaluationPending(Solver& solver) {
  const DimSys* dimSys = solver.GetDimSys();
  // A solver without a dimension system is solved as well; only a pending re-evaluation holds the
  // solve back.
  if (!dimSys || !dimSys->HasNextReEvaluateType()) solver.SolveSystem(false);
}

int CountRegions(Solver& solver) {
  ResultType ignored = ResultTypeOk;
  return solver.CountOverdefinedRegions(ignored);
}

}  // namespace

// ---- The record ----

bool RelaxationRecord::IsRelationPending(const Object* object) const {
  // Pending means recorded and not yet handled. IsEquivalenceClassToRelax, in contrast, goes on
  // answering true for a class after it has been handled.
  return relationSet_.contains(object) && !handled_.contains(object);
}

bool RelaxationRecord::IsEquivalenceClassPending(const Object* object) const {
  return classSet_.contains(object) && !handled_.contains(object);
}

bool RelaxationRecord::IsEquivalenceClassToRelax(const Object* object) const {
  return classSet_.contains(object);
}

void RelaxationRecord::AddRelation(Relation* relation) {
  // The set finds duplicates and the vector keeps the order of recording, so the two have to be
  // filled together.
  if (relationSet_.insert(relation).second) relations_.push_back(relation);
}

void RelaxationRecord::AddEquivalenceClass(EquivalenceClass* equivalenceClass) {
  if (classSet_.insert(equivalenceClass).second) classes_.push_back(equivalenceClass);
}

// Adds to both lists without clearing them. An unsolved class goes into classes, and each of its
// members that is itself a solved class goes into members, paired with it. Recorded classes that
// are solved now add nothing.
void RelaxationRecord::GetUnsolvedEquivalenceClasses(
    Solver& solver, std::vector<EquivalenceClass*>& classes,
    std::vector<std::pair<EquivalenceClass*, Object*>>& members) const {
  for (EquivalenceClass* equivalenceClass : classes_) {
    if (IsSolved(solver, equivalenceClass)) continue;
    classes.push_back(equivalenceClass);
    for (Object* member : equivalenceClass->GetMembers()) {
      if (auto* inner = dynamic_cast<EquivalenceClass*>(member); inner && IsSolved(solver, inner)) {
        members.emplace_back(equivalenceClass, member);
      }
    }
  }
}

void RelaxationRecord::GetUnsolvedRelations(Solver& solver,
                                            std::vector<Relation*>& relations) const {
  for (Relation* relation : relations_) {
    if (!IsSolved(solver, relation)) relations.push_back(relation);
  }
}

// ---- Found data only ----

bool UpdateManager::DetermineFoundDataToRelax(RelaxationRecord& record) {
  // Starts the record afresh, so nothing from an earlier determination carries over.
  record.Clear();
  const std::vector<FoundData*>& found = interaction_->GetFoundData();
  record.SetFoundData(std::set<FoundData*>(found.begin(), found.end()));
  const auto isFound = [&](FoundData* data) {
    return data && std::ranges::find(found, data) != found.end();
  };
  std::set<const Object*> noted;
  for (Relation* relation : interaction_->GetRelations()) {
    if (!isFound(relation->GetFoundData()) || !IsRelaxableRelationType(relation->GetType()) ||
        !IsSolved(*solver_, relation)) {
      continue;
    }
    record.AddRelation(relation);
    noted.insert(relation);
  }
  for (EquivalenceClass* equivalenceClass : interaction_->GetEquivalenceClasses()) {
    if (!isFound(equivalenceClass->GetFoundData()) || noted.contains(equivalenceClass)) continue;
    if (IsSolved(*solver_, equivalenceClass)) continue;
    // An unsolved class is recorded only when one of its parents is solved; a class without
    // parents is therefore left out.
    const std::vector<EquivalenceClass*> parents = equivalenceClass->GetParents();
    if (std::ranges::any_of(parents,
                            [&](EquivalenceClass* parent) { return IsSolved(*solver_, parent); })) {
      record.AddEquivalenceClass(equivalenceClass);
    }
  }
  return record.HasRelaxations();
}

bool UpdateManager::RelaxFoundDataAndReconfigure(
    std::unique_ptr<ConfigureManagerBase>& configureManager, OperationsManager& operations) {
  // With nothing to relax the present configure stands, and neither the solver nor the configure
  // manager is touched.
  if (!DetermineFoundDataToRelax(*relaxationRecord_)) return true;

  // The record was filled from the old solver's answers, and this call replaces that solver. The
  // queries further down thus ask the new one how the recorded items fared in the second
  // configure.
  ClearForReconfigure(configureManager, operations);
  ResultType result = ResultTypeOk;
  const bool configured = ConfigureAgain(configureManager, operations, result);

  // What the new configure still cannot satisfy is relaxed for good.
  std::vector<Tag>& affected = interaction_->GetUnitAccessData().foundDataAffectedByAutoRelax;
  std::vector<EquivalenceClass*> classes;
  std::vector<std::pair<EquivalenceClass*, Object*>> members;
  // Both lists are complete before any state changes, so relaxing one class cannot alter which
  // others count as unsolved.
  relaxationRecord_->GetUnsolvedEquivalenceClasses(*solver_, classes, members);
  for (auto [equivalenceClass, member] : members) {
    RelaxEquivalenceClassMember(equivalenceClass, member);
    affected.push_back(equivalenceClass->GetId());
    affected.push_back(member->GetId());
  }
  for (EquivalenceClass* equivalenceClass : classes) {
    // Applies to each unsolved class, including those whose solved members were relaxed one by one
    // above. The id of such a class is therefore listed more than once in affected.
    if (FoundData* data = equivalenceClass->GetFoundData()) data->SetState(FoundDataStateRelax);
    affected.push_back(equivalenceClass->GetId());
  }
  std::vector<Relation*> relations;
  relaxationRecord_->GetUnsolvedRelations(*solver_, relations);
  for (Relation* relation : relations) {
    if (FoundData* data = relation->GetFoundData()) data->SetState(FoundDataStateRelax);
    affected.push_back(relation->GetId());
  }
  return configured;
}

void UpdateManager::RelaxEquivalenceClassMember(EquivalenceClass* equivalenceClass,
                                                Object* member) {
  // Parents form no ring, but a damaged document may; each class is visited once.
  std::set<EquivalenceClass*> visited;
  // The member is relaxed in the class and in its ancestors. If the class is A, with parent B
  // whose parent is C, the found data of A, B and C each get the relaxed state for the same
  // member. A class without found data is passed over, but its parents are still visited.
  std::vector<EquivalenceClass*> work = {equivalenceClass};
  while (!work.empty()) {
    EquivalenceClass* next = work.back();
    work.pop_back();
    if (!next || !visited.insert(next).second) continue;
    if (FoundData* data = next->GetFoundData()) data->SetMemberState(member, FoundDataStateRelax);
    for (EquivalenceClass* parent : next->GetParents()) work.push_back(parent);
  }
}

// ---- Over-defined regions ----

void UpdateManager::ClearForReconfigure(std::unique_ptr<ConfigureManagerBase>& configureManager,
                                        OperationsManager& operations) {
  // The caller's unique_ptr owns the manager and the update holds a plain pointer to it, so that
  // pointer is set to null right after the manager goes and before Clear runs. The new solver
  // comes last, ready for ConfigureAgain.
  configureManager.reset();
  SetConfigureManager(nullptr);
  Clear();
  operations.ResetOperations();
  CreateSolver();
}

bool UpdateManager::ConfigureAgain(std::unique_ptr<ConfigureManagerBase>& configureManager,
                                   OperationsManager& operations, ResultType& result) {
  if (configureMark_ == kNullTag) configureMark_ = interaction_->CreateMark();
  // Clear has let the sketch map go with the profile map; both are filled again.
  const bool prepared = ConstructReplacementLookup(operations) && InitialiseProfileData(result) &&
                        InitialiseSketchData(result);
  // The manager is created even when the preparation failed, so that the caller and the update do
  // not stay without one; in that case Configure is not run and the answer is false.
  configureManager.reset(ConfigureManagerFactory::CreateConfigureManager(
      interaction_, this, &operations, interaction_->GetConfigureOptions()->GetConfigureAlgorithm(),
      &GetConfigureConnections()));
  SetConfigureManager(configureManager.get());
  state_ = UpdateManagerStateConfigureRunning;
  const bool configured = prepared && configureManager && configureManager->Configure();
  // A failure already reported by the preparation is kept; the manager's result is taken only
  // while result is still ok.
  if (configureManager && result == ResultTypeOk) result = configureManager->GetConfigureResult();
  return configured;
}

// Each round lets every region give up its best-ranked rules and then configures from scratch. It
// ends early when no region is left, when nothing can be chosen or when there is no behaviour
// graph, and the answer is then that of the latest configure.
bool UpdateManager::RelaxOverdefinedRegions(OperationsManager& operations,
                                            std::unique_ptr<ConfigureManagerBase>& configureManager,
                                            bool configured, ResultType& result) {
  // Until a reconfigure runs, the configure that the driver ran stands, success or failure.
  bool answer = configured && configureManager != nullptr && result == ResultTypeOk;
  relaxedSolverRules_.clear();
  if (!solver_) return answer;
  SolveUnlessReEvaluationPending(*solver_);
  if (CountRegions(*solver_) == 0) return answer;

  RelaxationLimits limits;
  std::vector<Object*> targets;
  operations.GetEvaluateOperationTargets(targets);
  // What the pending operations evaluate or add is what the user asked for in this update, so it
  // must hold while found rules give way.
  limits.notToRelax.insert(targets.begin(), targets.end());
  for (Relation* relation : operations.GetRelationsAdded()) limits.notToRelax.insert(relation);

  std::vector<Tag>& affected = interaction_->GetUnitAccessData().foundDataAffectedByAutoRelax;
  for (int round = 0; round < kRelaxationRounds; ++round) {
    // The first round uses the solve made before the loop; a later one has a new solver, which
    // needs its own.
    if (round > 0) SolveUnlessReEvaluationPending(*solver_);
    // Only ConfigureManager2 is asked for a behaviour graph. Under another manager graph stays
    // null and the method returns before it relaxes anything.
    const auto* second = dynamic_cast<const ConfigureManager2*>(configureManager.get());
    BehaviourGraph* graph = second ? second->GetBehaviourGraph() : nullptr;
    if (graph) {
      bool aborted = false;
      // The depths have to be complete before candidates are collected, since
      // GetRuleBehaviourDepth reads them and drops a record with a negative one.
      graph->CompleteGraphDepthsWithBFS(aborted);
    }
    // Empty in the first round, as the member was cleared above; in the second it holds what the
    // first one chose.
    for (const std::vector<Object*>& rules : relaxedSolverRules_) {
      for (const Object* rule : rules) {
        limits.alreadyRelaxed.insert(static_cast<const FoundData*>(rule));
      }
    }
    const std::vector<RegionRecords> regions = ListRegionRecords(*solver_);
    if (!graph) return answer;

    std::vector<std::vector<Object*>> chosen;
    bool anyChosen = false;
    for (const RegionRecords& region : regions) {
      // Added for each region, even one that gives up nothing, so that the entry at an index
      // belongs to the region at that index.
      std::vector<Object*>& rules = chosen.emplace_back();
      // Collected region by region, after the earlier ones have relaxed their rules. A record
      // shared by two regions is thus relaxed in the first and no candidate in the second, which
      // then chooses among its other rules.
      const std::vector<RegionCandidate> candidates =
          CollectRegionCandidates(*interaction_, region, *graph, limits);
      int depth = -1;
      int priority = kNeverRelax;
      if (!ChooseRegionRelaxation(candidates, depth, priority)) continue;
      RelaxRegionRules(candidates, depth, priority, rules, affected);
      anyChosen = anyChosen || !rules.empty();
    }
    if (!anyChosen) return answer;

    ClearForReconfigure(configureManager, operations);
    // Stored after the clear, so that the list cannot be lost to it, and before the configure,
    // which thus runs with the new rules in place.
    relaxedSolverRules_ = std::move(chosen);
    // Drops the failure of the configure before, which ConfigureAgain would otherwise keep in
    // place of the new result.
    result = ResultTypeOk;
    answer = ConfigureAgain(configureManager, operations, result);
    state_ = answer ? UpdateManagerStateConfigured : UpdateManagerStateConfigureFailed;
    if (CountRegions(*solver_) == 0) return answer;
  }
  // Regions are left after the last round. The answer is false even if that configure succeeded,
  // while result and state_ keep what it gave.
  return false;
}

}  // namespace ZELMOUNIT017
