// The rule book of the second configure algorithm: the one road by which rules and found data
// are stored and handed to the solver and the behaviour graph, the lookups that share a rule
// between equivalent entities, and the small questions asked of the rules and relations.
//
// A rule is stored once and keeps its position for the whole configure; the behaviour graph and
// the tipping priority name rules by it. A rule equivalent to a stored one (on the other face of
// an offset, a coincident face, another member of a class) is recorded as redundant to it, so
// that the solver holds one rule for both. A rule whose application rule is relaxed is never
// stored, as itself or as a partner.

#include <algorithm>
#include <cmath>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/section_cluster_data.h"
#include "cache/chamfer_data_unit.h"
#include "foundation/assertion.h"
#include "features/identify_chamfers_options.h"
#include "model/non_persistent_object_manager.h"
#include "foundation/tolerance.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/drag_operations.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

namespace {

// Configure hands its rules to the solver so that a rule given again only changes its priority.
constexpr Solver::RuleUpdateBehaviour kConfigureRuleUpdate = Solver::RuleUpdateBehaviourPriority;

// A null rule counts as not relaxed, so a configure rule for which the application has no rule
// passes this test and may be stored.
bool IsRelaxedRule(const Rule* rule) { return rule && rule->GetState() == RuleStateRelax; }

// The entity's one reference without instance; null for none or several.
Reference* OnlyReference(Interaction* interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  // Callers read null as no answer: with two references for one pair there is no telling which of
  // them the relations should be taken from.
  return references.size() == 1 ? references.front() : nullptr;
}

}  // namespace

// ---- Found data ----

bool ConfigureManager2::AddFoundData(const ConfigureFoundData& record) {
  // The relaxation test comes before the store, so a relaxed record leaves no trace in the found
  // data and the caller sees false.
  if (GetInteraction()->GetFoundDataManager().IsConfigureFoundDataRelaxed(record)) return false;
  GetFoundData().AddData(record);
  return true;
}

// The one hand-over of found data: stored unless relaxed, then the stored copy to the solver.
bool ConfigureManager2::AddFoundDataThenAddToSolver(const ConfigureFoundData& record,
                                                    ResultType* refusal) {
  // False has three causes: the record is relaxed, there is no solver, or the solver refused it.
  // Only a refusal sets the configure result and writes refusal, so a caller that must tell them
  // apart should preset that variable. In the last two cases the record stays in the found data.
  if (!AddFoundData(record)) return false;
  Solver* solver = GetSolver();
  if (!solver) return false;
  ResultType result = ResultTypeOk;
  // The back of the vector is taken to be the record stored just above, so AddData has to leave a
  // new record last and nothing may be added between the two calls.
  if (solver->AddFoundData(GetFoundData().GetDataVector().back(), &result)) return true;
  SetConfigureResult(result);
  if (refusal) *refusal = result;
  return false;
}

bool ConfigureManager2::TestAddFoundDataThenAddToSolver(const ConfigureFoundData& record) {
  return AddFoundDataThenAddToSolver(record);
}

// ---- Storing rules ----

bool ConfigureManager2::AddRule(const ConfigureRule& rule, int* position, bool* redundant) {
  ConfigureRuleArray& rules = rules_.rules;
  // Starts as a copy of the rule and is overwritten by the lookup. It may also be overwritten when
  // the lookup fails, which is why the branch for no equivalent goes back to the rule itself.
  ConfigureRule equivalent = rule;
  const bool found = FindEquivalentRule(rule, equivalent);
  int pos = -1;
  bool added = false;
  bool isRedundant = false;
  if (found) {
    const bool relaxed = IsRelaxedRule(FindExistingRule(equivalent));
    // The equivalent may be known from an offset, a coincident face or a class without being
    // stored yet, so it is stored here first; the redundant entry made next needs a stored rule to
    // refer to.
    if (!rules.GetRulePosition(equivalent, pos) && !relaxed) added = rules.AddRule(equivalent, pos);
    // Say the rule on face A is stored at position 4 and the same rule now comes for face B of the
    // same class. The equivalent is A's rule, B's is recorded as redundant to it, and the caller
    // gets true, position 4 and redundant set, although no new position was made.
    if (equivalent != rule && !relaxed) {
      rules.AddRedundantRule(equivalent, rule);
      added = true;
      isRedundant = true;
    }
  } else if (!IsRelaxedRule(FindExistingRule(rule))) {
    // A rule that is already stored yields its position but returns false, so callers that go on
    // to the solver only when something was added do not hand it over twice.
    if (!rules.GetRulePosition(rule, pos)) added = rules.AddRule(rule, pos);
  }
  if (position) *position = pos;
  if (redundant) *redundant = isRedundant;
  return added;
}

void ConfigureManager2::AddRuleToSolver(const ConfigureRule& rule) {
  const RefDefPairSet& operationPairs = driver_.operationRefDefPairs;
  for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
    // One pair belonging to the operation is enough to keep the whole rule out of both the solver
    // and the behaviour graph, even if its other pairs are free.
    if (operationPairs.count(pair)) return;
  }
  Solver* solver = GetSolver();
  // This test stands before the graph is told, so a rule the solver already holds is not entered
  // in the graph a second time from here, and without a solver the graph gets nothing either.
  if (!solver || solver->FindSolverRule(rule)) return;
  GetBehaviourGraph()->AddRule(rule);

  // A redundant rule is held in the solver by the stored rule it stands for.
  ConfigureRule* partner = nullptr;
  int pos = -1;
  std::vector<ConfigureRule>& stored = rules_.rules.GetRuleVector();
  // The position lookup also answers for a redundant rule, with the slot of the rule it stands
  // for. Differing rule data in that slot is what shows that the given rule is not the stored one.
  if (rules_.rules.GetRulePosition(rule, pos) &&
      !(stored[pos].GetRuleData() == rule.GetRuleData())) {
    // Points into the rule vector, so it holds only until a rule is added; it must be used at once
    // and not kept.
    partner = &stored[pos];
  }
  // The solver is given a copy, so whatever it does to its argument does not reach the caller's
  // rule.
  ConfigureRule copy = rule;
  solver->AddOrUpdateConfigureRuleC2(copy, kConfigureRuleUpdate, partner);
}

bool ConfigureManager2::AddRuleThenAddToSolver(const ConfigureRule& rule, int* position,
                                               bool* redundant) {
  const bool added = AddRule(rule, position, redundant);
  // The solver gets the rule as given, not its equivalent; AddRuleToSolver finds the stored
  // partner itself, which is why the rule must have gone through AddRule first.
  if (added) AddRuleToSolver(rule);
  return added;
}

void ConfigureManager2::AddRuleToCache(const ConfigureRule& rule) {
  // A rule on two entities is filed under both, so that asking about either one finds it. The
  // cache holds copies, so later changes to the caller's rule do not show in it.
  // IsEntityAssociatedWithUnRelaxedRule reads these lists.
  for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
    rules_.entityRuleCache[pair.entity].push_back(rule);
  }
}

void ConfigureManager2::AddRuleAsCluster(const ConfigureRule& rule) {
  bool redundant = false;
  if (!AddRule(rule, nullptr, &redundant)) return;
  AddRuleToSolver(rule);
  // A redundant rule gets no cluster, since the rule it stands for represents both. The new
  // cluster is handed over here and nothing in this method deletes it.
  if (!redundant) DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassSizeLocking, rule));
}

bool ConfigureManager2::AddSoftEquivalenceClassRules(EquivalenceClass* equivalenceClass) {
  Solver* solver = GetSolver();
  std::vector<std::vector<Object*>> groups;
  // Having no solver or no soft groups is not a failure: there is simply nothing to add, and the
  // result is true on every path.
  if (!solver || !solver->GetSoftEquivalenceGroups(equivalenceClass, groups)) return true;
  // The group's index goes into the rule, and skipped groups still use up theirs: groups of 3, 1
  // and 2 members give rules with indices 0 and 2.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::vector<Object*>& group = groups[i];
    // A rule is named by the group's second member; a smaller group makes none.
    if (group.size() < 2) continue;
    std::vector<RefDefPair> pairs;
    for (Object* member : group) {
      // A member that is itself a class is represented by the pair the solver names for it, and a
      // reference by its own pair. An object of neither kind is dropped, so there can be fewer
      // pairs than members.
      if (auto* memberClass = dynamic_cast<EquivalenceClass*>(member)) {
        pairs.push_back(solver->GetEquivalenceClassRepresentativePair(memberClass));
      } else if (auto* reference = dynamic_cast<ReferenceBase*>(member)) {
        pairs.push_back(reference->GetRefDefPair());
      }
    }
    const ConfigureRule rule =
        ConfigureRule::CreateSoftEquivalenceClassRule(equivalenceClass, pairs, group[1], i);
    bool redundant = false;
    // A group whose rule adds nothing new is passed over without ending the loop, so the later
    // groups still get their rules.
    if (!AddRule(rule, nullptr, &redundant)) continue;
    AddRuleToSolver(rule);
    if (!redundant) {
      DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassSoftRelationsAndECs, rule));
    }
  }
  return true;
}

// ---- Equivalent rules ----

bool ConfigureManager2::AreRulesEquivalent(const ConfigureRule& a, const ConfigureRule& b) {
  // The rule type is not compared here; in the class lookup of FindEquivalentRule it has been
  // matched by the map key before this is called.
  if (a.GetIsForAsymmetricBond() != b.GetIsForAsymmetricBond() ||
      a.GetCSysRuleType() != b.GetCSysRuleType()) {
    return false;
  }
  const Vec& da = a.GetTranslateDirOrAxis();
  const Vec& db = b.GetTranslateDirOrAxis();
  // Directions are compared component by component and with their sign: (0,0,1) and (0,0,-1)
  // differ by 2 in the third component, so such rules are not equivalent. The negated comparison
  // also makes a component that is not a number count as different.
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(da[i] - db[i]) < LinearTolerance)) return false;
  }
  if (a.GetIsHardRule() != b.GetIsHardRule() ||
      a.GetConicControlPointIndex() != b.GetConicControlPointIndex()) {
    return false;
  }
  const auto& ea = a.GetRefDefPairs();
  const auto& eb = b.GetRefDefPairs();
  if (ea.size() != eb.size()) return false;
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  // Pairs are matched by position, and by geometric class and subtype rather than by entity, since
  // equivalent rules normally lie on different entities. A rule on a plane and a line therefore
  // does not match one on a line and a plane.
  for (std::size_t i = 0; i < ea.size(); ++i) {
    if (ea[i].second != eb[i].second ||
        slb.GetGeometricClass(ea[i].first.entity) != slb.GetGeometricClass(eb[i].first.entity)) {
      return false;
    }
  }
  return true;
}

// The first rule of a type on a member of a class stands for every later one of that type on any
// member; offsets and coincident faces share rules through their own records.
bool ConfigureManager2::FindEquivalentRule(const ConfigureRule& rule, ConfigureRule& equivalent) {
  // Only a rule on a single pair can have an equivalent; a rule on none or several ends here and
  // is stored for itself.
  const Tag entity = rule.GetRefDefPairs().size() == 1 ? rule.GetSLBEntity() : kNullTag;
  if (entity == kNullTag) return false;

  std::vector<OffsetData*> offsets;
  GetOffsetData().GetOffsetDataPointers(entity, &offsets);
  // The sources are tried in a fixed order: offsets, then coincident faces, then the class, and
  // the first match wins. A candidate that fails the comparison may already have been written to
  // equivalent, so callers may use it only when the result is true.
  for (OffsetData* offset : offsets) {
    if (offset->FindExistingRule(this, rule, equivalent) && AreRulesEquivalent(rule, equivalent)) {
      return true;
    }
  }
  CoincidentControlData coincident;
  // The order of the conditions matters: the coincident data is filled by the first one and read
  // by the second.
  if (purity_->GetConfigureConnectionArray().ContainsCoincidentControlFace(entity, coincident) &&
      coincident.FindExistingRule(this, rule, equivalent) &&
      AreRulesEquivalent(rule, equivalent)) {
    return true;
  }

  // Rules of these three internal types are shared through offsets and coincident faces but not
  // through a class. Leaving before the class map is touched also keeps them from becoming the
  // standing rule for their type.
  const RuleData::InternalRuleType internal = rule.GetInternalRuleType();
  if (internal == RuleData::InternalRuleTypeKeepThicknessFaceRigidToPlate ||
      internal == RuleData::InternalRuleTypeKeepThicknessFaceRigidToConnector ||
      internal == RuleData::InternalRuleTypeKeepWrapCutRigidToConnector) {
    return false;
  }
  EquivalenceClass* equivalenceClass = GetRuleSharingEquivalenceClass(entity);
  if (!equivalenceClass) return false;
  std::map<RuleType, ConfigureRule>& first = rules_.equivalenceClassRules[equivalenceClass->GetTag()];
  const auto standing = first.find(rule.GetType());
  if (standing == first.end()) {
    // The lookup has a side effect here: asking about the first rule of a type makes it the
    // standing rule of its class, whether or not the caller goes on to store it. The order in
    // which rules are asked about thus decides which one stands.
    first.emplace(rule.GetType(), rule);
    return false;
  }
  equivalent = standing->second;
  // With a rule on A standing, one on B with the same type and direction is answered with A's. One
  // on C with another direction gets false and is stored for itself, and A's goes on standing. The
  // standing rule asked about again also gets false, and AddRule then finds it by its position.
  return equivalent != rule && AreRulesEquivalent(rule, equivalent);
}

// Answers from the map that MapExistingRules fills. Until that has run each answer is null, and no
// rule then counts as relaxed.
Rule* ConfigureManager2::FindExistingRule(const ConfigureRule& rule) {
  const auto found = rules_.existingRules.find(rule);
  return found == rules_.existingRules.end() ? nullptr : found->second;
}

// Asks only what is stored or recorded as redundant. Unlike FindEquivalentRule it does not search
// offsets, faces or classes and registers no standing rule.
bool ConfigureManager2::EquivalentRuleExists(const ConfigureRule& rule) {
  int position = -1;
  return rules_.rules.GetRulePosition(rule, position);
}

ConfigureRule* ConfigureManager2::GetEquivalentRule(const ConfigureRule& rule) {
  int position = -1;
  if (!rules_.rules.GetRulePosition(rule, position)) return nullptr;
  // The pointer goes into the rule vector and is lost when that vector grows; callers must not
  // hold it across an AddRule.
  return &rules_.rules.GetRuleVector()[position];
}

void ConfigureManager2::FindEquivalentRules(const ConfigureRule& rule,
                                            std::vector<ConfigureRule*>& rules) {
  ConfigureRule equivalent = rule;
  if (!FindEquivalentRule(rule, equivalent)) return;
  // Appends at most one rule and leaves what the vector already held. An equivalent that is known
  // but not stored adds nothing.
  if (ConfigureRule* stored = GetEquivalentRule(equivalent)) rules.push_back(stored);
}

bool ConfigureManager2::GetConfiguredRuleIndex(const ConfigureRule& rule, int& index) {
  // Reset first, so that a caller's old index cannot be taken for an answer when the rule is not
  // stored.
  index = -1;
  return rules_.rules.GetRulePosition(rule, index);
}

bool ConfigureManager2::IsAddedEquivalentRule(const ConfigureRule& rule, int* index) {
  int position = -1;
  if (!rules_.rules.GetRulePosition(rule, position)) return false;
  // Equal data in the slot means the rule is itself the stored one. Only a rule standing behind
  // another gets true, and index is written in that case alone.
  if (rules_.rules.GetRuleVector()[position].GetRuleData() == rule.GetRuleData()) return false;
  if (index) *index = position;
  return true;
}

DimSysRuleStatus ConfigureManager2::GetRuleImposedStatus(const ConfigureRule& rule) {
  int position = -1;
  Solver* solver = GetSolver();
  if (!solver || !rules_.rules.GetRulePosition(rule, position)) return DimSysRuleStatusUnknown;
  // The solver is asked about the stored rule, since a redundant one is held there through its
  // partner. Both therefore report the same status.
  return solver->GetRuleImposedStatus(rules_.rules.GetRuleVector()[position]);
}

bool ConfigureManager2::HasRuleBeenSolved(const ConfigureRule& rule, bool check) {
  // With check false the answer is false and the solver is not asked, so false does not prove that
  // the rule is unsolved.
  return check && rule.WasSolved(GetSolver());
}

bool ConfigureManager2::IsEntityAssociatedWithUnRelaxedRule(Tag entity, bool includeFlagged) {
  // Most entities asked about have no rule: looking them up must not enter an empty list for each.
  const auto cached = rules_.entityRuleCache.find(entity);
  if (cached == rules_.entityRuleCache.end()) return false;
  for (const ConfigureRule& rule : cached->second) {
    if (!includeFlagged && rule.GetIsFromFoundRelationship()) continue;
    // Relaxation is looked up at the moment of asking, not when the rule was cached. A cached rule
    // without a rule of the application counts as not relaxed, and the first such rule settles the
    // answer.
    if (!IsRelaxedRule(FindExistingRule(rule))) return true;
  }
  return false;
}

// ---- The application's rules ----

void ConfigureManager2::MapUserDefinedRules() {
  // The map holds plain pointers to the application's rules, so entries from an earlier mapping
  // must go before the present rules are entered.
  rules_.existingRules.clear();
  MapExistingRules(GetInteraction()->GetRules());
}

void ConfigureManager2::MapExistingRules(const std::vector<Rule*>& rules) {
  for (Rule* rule : rules) {
    // The mark is cleared before the checks below, so a rule that is then skipped does not keep it
    // from the previous configure.
    rule->SetFoundInLastConfigure(false);
    const std::vector<Reference*>& references = rule->GetReferences();
    if (rule->HasDanglingReference() || !rule->IsValid()) continue;
    std::vector<RefDefPair> pairs;
    for (const Reference* reference : references) {
      // Stopping at a null reference leaves the list short, and the size comparison after the loop
      // then drops the rule. With three references of which the second is null, one pair is found
      // against three.
      if (!reference) break;
      pairs.push_back(reference->GetRefDefPair());
    }
    if (pairs.size() != references.size()) continue;
    ConfigureRule configureRule(pairs, rule->GetType(), rule->GetDirection(), -1);
    for (const Reference* reference : references) {
      // Boundary is the default and needs no entry on the configure rule; only centre and axis are
      // passed on. The cast below is right only while both enumerations give these two the same
      // values.
      ReferenceSubtype subtype = ReferenceSubtypeBoundary;
      rule->GetReferenceSubtype(reference, subtype);
      if (subtype == ReferenceSubtypeCentre || subtype == ReferenceSubtypeAxis) {
        configureRule.SetRefDefGeometrySubType(reference->GetRefDefPair(),
                                               static_cast<GeometrySubtype>(subtype));
      }
    }
    // Entered before the state is tested, so that relaxed rules are in the map too; without them
    // FindExistingRule could not tell AddRule that a rule is relaxed. The geometry subtypes must
    // be set by now, because the key is a copy.
    rules_.existingRules[configureRule] = rule;
    if (!rule->GetIsApplicationDefined() || rule->GetState() != RuleStateApply) continue;
    configureRule.SetUserDefined(true);
    configureRule.SetFound(false);
    int position = -1;
    // Stored directly and not through AddRule, so no equivalent is looked for and no class gets a
    // standing rule from here. The solver is not told by this method either.
    rules_.rules.AddRule(configureRule, position);
    DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassUserDefined, configureRule));
  }
}

// ---- Clusters and tipping priorities ----

bool ConfigureManager2::DefineRuleCluster(ConfigureRuleCluster* cluster) {
  return GetBehaviourGraph()->DefineRuleCluster(cluster);
}

int ConfigureManager2::DefineTippingRulePriority(const ConfigureRule& rule) {
  int position = -1;
  // The rule should have been stored before this call, because the priority knows rules by
  // position alone and each registration below is made under this number.
  rules_.rules.GetRulePosition(rule, position);
  Interaction* interaction = GetInteraction();
  TippingRulePriority* priority = GetTippingRulePriority();
  const Tag entity = rule.GetRefDefPairs().empty() ? kNullTag : rule.GetSLBEntity();
  priority->RegisterTippingRuleForSorting(position, entity, SLBUtils().EntityGetIdentifier(entity));

  TippingContourFlangePositionType type = TippingContourFlangePositionTypeNone;
  if (entity != kNullTag && interaction->FaceIsThicknessFace(entity)) {
    const Tag plate = interaction->FaceGetPlate(entity);
    const bool isBasePlate = GetBasePlateForColumnsMap().count(plate) != 0;
    const bool hasPositions = GetContourFlangePlatePositions(plate) != nullptr;
    // A type is given only when exactly one of the two facts holds: a base plate without positions
    // is First, a plate with positions that is no base plate is Second. A plate with both or
    // neither stays None, as does an entity that is not a thickness face.
    if (isBasePlate && !hasPositions) type = TippingContourFlangePositionTypeFirst;
    if (!isBasePlate && hasPositions) type = TippingContourFlangePositionTypeSecond;
  }
  priority->RegisterContourFlangePositionTypeForRule(position, type);
  return position;
}

namespace {

// Whether the seed and the two rules' entities lie so that two conditions on them cannot be told
// apart: planes with parallel normals about a cylinder, or parallel lines about a circle.
bool AreParallelAboutSeed(const SLBUtils& slb, Tag seed, Tag first, Tag second) {
  const EntityClass seedClass = slb.GetGeometricClass(seed);
  // The seed decides which class both entities must have: planes for a cylinder, lines for a
  // circle. For other seeds there is nothing to compare, and the answer is false.
  const EntityClass want = seedClass == EntityClass::kCylinder ? EntityClass::kPlane
                           : seedClass == EntityClass::kCircle ? EntityClass::kLine
                                                               : EntityClass::kNone;
  if (want == EntityClass::kNone || slb.GetGeometricClass(first) != want ||
      slb.GetGeometricClass(second) != want) {
    return false;
  }
  GeometryData a, b;
  // Geometry that cannot be read gives false, so the caller does not exclude the rule on missing
  // evidence.
  if (!a.SetGeometryData({first, nullptr}) || !b.SetGeometryData({second, nullptr})) return false;
  return a.direction.IsParallel(b.direction);
}

// The first offset relation of the head of the seed's first class.
Relation* FirstOffsetRelationOfSeedHead(Interaction* interaction, Tag seed) {
  Reference* reference = interaction->FindInReferenceMap(seed, nullptr);
  if (!reference) return nullptr;
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  // Only the first class is looked at, and its head need not be the seed's own reference. A seed
  // with no reference, no class or no head gives null, which the caller treats as having no
  // offset.
  Reference* head = classes.empty() ? nullptr : classes.front()->GetHeadReference();
  if (!head) return nullptr;
  std::vector<Relation*> relations;
  head->GetRelations(relations);
  for (Relation* relation : relations) {
    if (relation->GetType() == RelationTypeOffset) return relation;
  }
  return nullptr;
}

}  // namespace

void ConfigureManager2::DefineDualConditionTippingRulePriority(const ConfigureRule& rule, Tag seed,
                                                               const ConfigureRule& partner) {
  Interaction* interaction = GetInteraction();
  TippingRulePriority* priority = GetTippingRulePriority();
  // Comes first because it registers the rule and returns the position under which all further
  // facts are filed. A rule without pairs keeps this plain priority and gets none of the dual
  // condition data.
  const int position = DefineTippingRulePriority(rule);
  if (rule.GetRefDefPairs().empty()) return;
  const RefDefPair pair = rule.GetRefDefPair();
  priority->RegisterDepthDependencyForRule(position, pair);
  priority->RegisterTippingClusterTypeForRule(
      position, TippingRulePriority::TippingConditionTypeDualCondition);
  int partnerPosition = -1;
  // The partner has to be stored already for the co-dependence to name it; the two rules are tied
  // together by their positions and the seed.
  rules_.rules.GetRulePosition(partner, partnerPosition);
  priority->RegisterRuleCoDependenceForPairAndSeedEntity(position, partnerPosition, seed);
  priority->RegisterRDPForDualConditionRule(position, pair);
  priority->RegisterSeedRDPForDualConditionRule(position, seed);

  const Tag entity = pair.entity;
  const bool isProfile = interaction->IsProfileOrSketchEntity(entity);
  priority->RegisterIsProfileOrSketchEntityForRule(position, isProfile);
  const SLBUtils& slb = interaction->GetSLBUtils();
  if (isProfile) {
    GeometryData geometry;
    // The geometry is read only for a point, and a point whose geometry cannot be read registers
    // neither class nor position.
    const bool isPoint = slb.GetGeometricClass(entity) == EntityClass::kPoint &&
                         geometry.SetGeometryData({entity, nullptr});
    if (isPoint) {
      priority->RegisterEntityAGeomClass(position, EntityClass::kPoint);
      priority->RegisterEntityAPosition(position, geometry.position);
      if (Relation* offset = FirstOffsetRelationOfSeedHead(interaction, seed)) {
        GeometryData seedGeometry;
        // The radius is registered for a circular seed only, while the side of the offset chain is
        // registered for whatever seed has the offset relation.
        if (slb.GetGeometricClass(seed) == EntityClass::kCircle &&
            seedGeometry.SetGeometryData({seed, nullptr})) {
          priority->RegisterOffsetRadiusForRule(position, seedGeometry.radius);
        }
        priority->RegisterInOffsetChainWithSeed(position,
                                                ProfileEntityIsOnSeededOffsetSide(seed, offset));
      }
    }
    // Separate from the point test above: a vertex whose geometry could not be read still gets its
    // edge count.
    if (slb.IsVertex(entity)) {
      ProfileModelUtils::Tags connected;
      const int count =
          interaction->GetProfileModelUtils().ProfileEntityGetConnectedEntities(entity, connected);
      priority->RegisterNumberOfEdgesAtVertexForRule(position, count);
    }
  }
  // Applies to profile and other entities alike. For a cylinder seed and two planes with parallel
  // normals, both conditions say the same about the seed, so this rule is kept out of the
  // composite.
  if (!partner.GetRefDefPairs().empty() &&
      AreParallelAboutSeed(slb, seed, entity, partner.GetSLBEntity())) {
    priority->RegisterRuleToExcludeFromComposite(position);
  }
}

bool ConfigureManager2::DefineTippingRuleCluster(const ConfigureRule& rule) {
  int position = -1;
  rules_.rules.GetRulePosition(rule, position);
  // The cluster is built before it is known to be wanted, because the test for a prevented rule
  // needs the creation order number that the cluster supplies. Until release the unique pointer
  // owns it, so a prevented cluster is deleted on return.
  auto cluster = std::make_unique<ConfigureRuleClusterTipping>(GetTippingRulePriority(), rule,
                                                               position);
  cluster->SetBehaviourGraph(GetBehaviourGraph());
  if (GetTippingRulePriority()->IsPreventedRule(cluster->GetRuleCreationOrderID())) return false;
  DefineRuleCluster(cluster.release());
  return true;
}

// ---- Relaxation ----

bool ConfigureManager2::IsEquivalenceClassRelaxed(EquivalenceClass* equivalenceClass) {
  return GetInteraction()->GetFoundDataManager().IsRelaxed(equivalenceClass);
}

// The relation is used without a null test, so the caller must have one; IsRelationInEquation, in
// contrast, answers false for null.
bool ConfigureManager2::IsRelationRelaxed(Relation* relation) { return relation->IsRelaxed(); }

bool ConfigureManager2::IsVirtualVertexRelaxed(VirtualVertex* vertex) { return vertex->IsRelaxed(); }

bool ConfigureManager2::IsRelationInEquation(Relation* relation) {
  return relation && rules_.relationEquations.count(relation) != 0;
}

// ---- Relations and fixedness ----

bool ConfigureManager2::HasRelationOfType(Tag entity, RelationType type,
                                          const RelationSubtype* subtype) {
  // Relaxed relations do not count, although the name does not say so.
  return EntityHasUnrelaxedRelationOfType(entity, type, subtype);
}

bool ConfigureManager2::IsKnownFixedRefDefPair(const RefDefPair& pair) {
  Reference* reference = OnlyReference(GetInteraction(), pair);
  if (!reference) return false;
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  for (Relation* relation : relations) {
    // A direct answer needs a Fixed relation that holds the boundary and whose membership is not
    // relaxed. A circle fixed at its centre alone does not meet this and is left to the supporting
    // reference below.
    if (relation->GetType() == RelationTypeFixed &&
        !FoundDataMember::IsMembershipRelaxed(reference, relation) &&
        relation->GetRelationSubtype(reference) == RelationSubtypeBoundary) {
      return true;
    }
  }
  return DetermineSupportingReferenceBehaviour(reference) == RelationEndBehaviourTypeFixed;
}

bool ConfigureManager2::IsRefDefPairHeadReference(const RefDefPair& pair,
                                                  EquivalenceClass** equivalenceClass) {
  Reference* reference = OnlyReference(GetInteraction(), pair);
  // A pair without exactly one reference is not a head, and equivalenceClass is then left as the
  // caller set it.
  return reference && reference->IsEquivalenceClassHeadReference(equivalenceClass);
}

bool ConfigureManager2::IsRefDefPairHeadReferenceOfIdenticalClasses(
    const RefDefPair& pair, EquivalenceClass** equivalenceClass) {
  // The class is received in a local variable, so the caller's pointer is written only once the
  // class has proved to be identical.
  EquivalenceClass* found = nullptr;
  if (!IsRefDefPairHeadReference(pair, &found) || !found ||
      found->GetType() != EquivalenceClassTypeIdentical) {
    return false;
  }
  if (equivalenceClass) *equivalenceClass = found;
  return true;
}

// ---- Plates whose bend radius follows a blend radius ----

void ConfigureManager2::AddRadiusChangingPlatesFromModelData(Tag face, std::set<Tag>& plates) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> faces;
  interaction->FaceGetCoiControlFaces(face, faces);
  for (Tag other : faces) {
    // The face itself may be in the list and is passed over, so its own plate is added only if
    // another of the faces lies on it. Faces without a plate give a null tag, which must not enter
    // the set.
    if (other == face) continue;
    if (const Tag plate = interaction->FaceGetPlate(other); plate != kNullTag) plates.insert(plate);
  }
}

void ConfigureManager2::AddRadiusChangingPlatesFromGeometricFind(Tag entity,
                                                                 std::set<Tag>& plates) {
  std::vector<Tag> candidates;
  AddGeometricallyFoundCandidatesForBehaviourGroup(entity, false, true, false, candidates, {});
  // The candidates are merged into what the caller has collected; a plate found by several of
  // these searches is held once.
  plates.insert(candidates.begin(), candidates.end());
}

void ConfigureManager2::AddRadiusChangingPlatesFromFramework(Tag entity, std::set<Tag>& plates) {
  std::vector<Tag> candidates;
  // Starts empty on each call, so classes visited for one entity do not stop the search for the
  // next.
  TaggedSet<EquivalenceClass> visited;
  AddFrameworkFoundCandidatesForBehaviourGroup(entity, false, true, candidates, visited);
  plates.insert(candidates.begin(), candidates.end());
}

void ConfigureManager2::AddOffsetData(const OffsetData& data) {
  // The accessor returns the purity manager's own array and not a copy, so the new data is seen by
  // the later lookups in FindEquivalentRule.
  TestGetConfigureConnectionArray()->AddOffsetData(data);
}

// ---- The connection data, as the base's table asks for it ----

LaminarEdgeControlDataUnitArray& ConfigureManager2::GetLaminarEdgeControlData() {
  return purity_->GetLaminarEdgeControlData();
}

OffsetDataArray& ConfigureManager2::GetOffsetData() {
  return purity_->GetConfigureConnectionArray().GetOffsetDataArray();
}

CoincidentControlDataArray& ConfigureManager2::GetCoincidentControlData() {
  return purity_->GetConfigureConnectionArray().GetCoincidentControlDataArray();
}

const ReblendChainArray& ConfigureManager2::GetReblendChainData() {
  return purity_->GetConfigureConnectionArray().GetReblendChainArray();
}

ChamferChainArray& ConfigureManager2::GetChamferChainData() {
  return purity_->GetConfigureConnectionArray().GetChamferChainArray();
}

void ConfigureManager2::GetConfigureConnections(ConfigureConnectionArray& connections) {
  // Assigns to the caller's array, whereas the getters above return references to the purity
  // manager's own data, through which a change is seen by everyone.
  connections = purity_->GetConfigureConnectionArray();
}

ConfigureConnectionArray* ConfigureManager2::TestGetConfigureConnectionArray() {
  return &purity_->GetConfigureConnectionArray();
}

// ---- Small queries ----

bool ConfigureManager2::GenerateRulesDuringExpansion() { return true; }

bool ConfigureManager2::IsReachReported() { return false; }

void ConfigureManager2::GetActiveEntities(std::set<Tag>& entities) {
  // Cleared before the checks, so the set is empty when there is no operation or the first one is
  // not a preview configure.
  entities.clear();
  OperationsManager* operations = GetOperationsManager();
  SolverOperation* first = operations ? operations->GetFirstOperation() : nullptr;
  if (!first || first->GetType() != OperationTypePreviewConfigure) return;
  std::vector<RefDefPair> vertices;
  // The cast rests on the type test above and must stay behind it. Only the entity of each pair is
  // kept, so one entity seen in two instances appears once.
  static_cast<SolverPreviewConfigure*>(first)->GetEdgeVertexSeeds(vertices);
  for (const RefDefPair& vertex : vertices) entities.insert(vertex.entity);
}

// The effectively selected pairs in set order, then the effectively scaled ones; a pair in both
// is listed twice.
void ConfigureManager2::GetEffectivelySelectedAndScaledRefDefPairs(
    std::vector<RefDefPair>& pairs) const {
  pairs.insert(pairs.end(), additionallySelectedPairs_.begin(), additionallySelectedPairs_.end());
  pairs.insert(pairs.end(), effectivelyScaledPairs_.begin(), effectivelyScaledPairs_.end());
}

EquivalenceClass* ConfigureManager2::GetSameAxisClass(ReferenceBase* reference) {
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  // With several classes there is no single one to follow, so the answer is null just as for none.
  if (classes.size() != 1) return nullptr;
  EquivalenceClass* only = classes.front();
  if (only->IsSameAxisClass()) return only;
  if (only->GetType() != EquivalenceClassTypeIdentical) return nullptr;
  std::vector<EquivalenceClass*> parents;
  EquivalenceClassMemberAnalyser::GetParentClasses(only, &parents);
  for (EquivalenceClass* parent : parents) {
    if (parent->IsSameAxisClass()) return parent;
  }
  // An identical class without a same-axis parent is returned itself, so a result that is not null
  // does not show that the class is a same-axis one.
  return only;
}


// ---- Locked classes and centre points ----

namespace {

// The member's reference for the class walk; null for a member to skip: none, or a plain member
// whose membership of the class is relaxed.
Reference* MemberReferenceToWalk(Interaction* interaction, const RefDefPair& member,
                                 EquivalenceClass* equivalenceClass) {
  Reference* reference = interaction->FindInReferenceMap(member.entity, nullptr);
  if (!reference) return nullptr;
  // Relaxed membership is tested for plain members only; a head reference, or one that has an
  // instance, is walked whatever its membership.
  const bool plain = !reference->IsEquivalenceClassHeadReference() && !reference->GetInstance();
  if (plain && FoundDataMember::IsMembershipRelaxed(reference, equivalenceClass)) return nullptr;
  return reference;
}

// The reference's Fixed relations whose membership is not relaxed.
std::vector<Relation*> HeldFixedRelations(Reference* reference) {
  std::vector<Relation*> relations, held;
  reference->GetRelations(relations);
  for (Relation* relation : relations) {
    // Both walks of IsLockedEquivalenceClass take their relations from here, so the verdict and
    // the list it returns agree on what counts as relaxed.
    if (relation->GetType() == RelationTypeFixed &&
        !FoundDataMember::IsMembershipRelaxed(reference, relation)) {
      held.push_back(relation);
    }
  }
  return held;
}

}  // namespace

bool ConfigureManager2::IsLockedEquivalenceClass(EquivalenceClass* equivalenceClass,
                                                 RelationSubtype& subtype,
                                                 std::vector<Relation*>* relations) {
  OperationsManager* operations = GetOperationsManager();
  // A class that is being evaluated by an operation, or that was created as a non-persistent
  // object, does not count as locked, whatever its members' relations say.
  if ((operations && operations->GetEvaluateOperationObjects().count(equivalenceClass)) ||
      GetInteraction()->GetNonPersistentObjectManager().IsCreatedObject(equivalenceClass)) {
    return false;
  }
  Interaction* interaction = GetInteraction();
  std::vector<RefDefPair> members;
  equivalenceClass->GetAllReferences(members, true);
  bool axis = false, centre = false, boundary = false;
  for (const RefDefPair& member : members) {
    Reference* reference = MemberReferenceToWalk(interaction, member, equivalenceClass);
    if (!reference) continue;
    for (Relation* relation : HeldFixedRelations(reference)) {
      const RelationSubtype held = relation->GetRelationSubtype(reference);
      boundary = boundary || held == RelationSubtypeBoundary;
      axis = axis || held == RelationSubtypeAxis;
      centre = centre || held == RelationSubtypeCentre;
    }
    // Boundary outranks axis and axis outranks centre, so once boundary is found no further member
    // can change the result. Without it the walk must go to the end: a centre on the first member
    // and an axis on the third give axis.
    if (boundary) break;
  }
  if (!boundary && !axis && !centre) return false;
  subtype = boundary ? RelationSubtypeBoundary : axis ? RelationSubtypeAxis : RelationSubtypeCentre;
  if (!relations) return true;
  // The members are walked again because the first walk may have stopped early; the caller wants
  // the relations of all of them. They are appended, and the vector is not cleared.
  for (const RefDefPair& member : members) {
    Reference* reference = MemberReferenceToWalk(interaction, member, equivalenceClass);
    if (!reference) continue;
    for (Relation* relation : HeldFixedRelations(reference)) {
      // Compares the enumeration's number, so reordering RelationSubtype would change which
      // relations are collected.
      if (static_cast<int>(relation->GetRelationSubtype(reference)) < 3) {
        relations->push_back(relation);
      }
    }
  }
  return true;
}

bool ConfigureManager2::IsPointRelatedToCurveCentre(Tag point, Tag curve, Relation** relation) {
  Interaction* interaction = GetInteraction();
  const EntityClass curveClass = interaction->GetSLBUtils().GetGeometricClass(curve);
  // Only circles and ellipses are accepted as having a centre here; other curves are turned away
  // before any reference is looked up.
  if (curveClass != EntityClass::kCircle && curveClass != EntityClass::kEllipse) return false;
  Reference* pointReference = interaction->FindInReferenceMap(point, nullptr);
  Reference* curveReference = interaction->FindInReferenceMap(curve, nullptr);
  if (!pointReference || !curveReference) return false;
  std::vector<Relation*> ofPoint, ofCurve;
  pointReference->GetRelations(ofPoint);
  curveReference->GetRelations(ofCurve);
  TaggedSet<Relation> shared;
  for (Relation* candidate : ofPoint) {
    // A relation links the two only if both references carry it, so the candidates are those found
    // in both lists.
    if (std::find(ofCurve.begin(), ofCurve.end(), candidate) != ofCurve.end()) {
      shared.insert(candidate);
    }
  }
  for (Relation* candidate : shared) {
    // The subtype is asked at the curve's end of the relation. A coincident relation must name the
    // centre there, while a concentric one already concerns centres and is accepted with the plain
    // boundary subtype.
    const RelationSubtype subtype = candidate->GetRelationSubtype(curveReference);
    const bool centred =
        (candidate->GetType() == RelationTypeCoincident && subtype == RelationSubtypeCentre) ||
        (candidate->GetType() == RelationTypeConcentric && subtype == RelationSubtypeBoundary);
    if (!centred) continue;
    // Written only together with a true result; when nothing matches, the caller's pointer keeps
    // its old value.
    if (relation) *relation = candidate;
    return true;
  }
  return false;
}

// ---- Sections and chamfers ----

void ConfigureManager2::GetSectionClusterData(const std::vector<Section*>& sections,
                                              std::vector<SectionClusterData>& data) {
  for (Section* section : sections) {
    TaggedSet<Instance> cut;
    section->GetCutInstances(cut);
    for (Instance* instance : cut) {
      Instance* made = nullptr;
      std::vector<Tag> entities;
      section->GetSectionEntitiesOfCutInstance(instance, made, entities);
      // One record is made for each entity of each cut instance: a section that cuts two instances
      // with three and two entities adds five. The records are appended, and the made instance is
      // not passed on.
      for (Tag entity : entities) data.emplace_back(section, instance, entity);
    }
  }
}

int ConfigureManager2::GetOffsetChamferConfigurationOfFace(Tag face) {
  Interaction* interaction = GetInteraction();
  std::vector<std::vector<ChamferDataUnit>> chains;
  interaction->EntityIdentifyChamfers({face}, ChamferIdentifyTypeWithin,
                                      interaction->GetDefaultEntityIdentifyChamfersOptions(),
                                      nullptr, &chains);
  // The answer needs exactly one chain with exactly one unit. A face in a longer chain or in
  // several chains has no single configuration, and 0 is returned as it is for a face that is no
  // chamfer.
  if (chains.size() != 1 || chains.front().size() != 1) return 0;
  return static_cast<int>(chains.front().front().GetOffsetChamferConfiguration());
}

}  // namespace ZELMOUNIT017
