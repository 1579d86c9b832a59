// The facts of the tipping rule priority and their update before each ordering of the clusters.

#include "configure/behaviour_graph/tipping_rule_priority.h"

#include <algorithm>

#include "foundation/assertion.h"
#include "foundation/timer.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"

namespace ZELMOUNIT017 {

namespace {

// Replaces the stored value only by one larger beyond the linear tolerance.
void KeepLargerValue(std::map<int, double>& values, int rule, double value) {
  // emplace leaves an existing entry alone, so on a repeat the iterator points at the old value.
  // The first value is stored whatever it is, even zero or negative.
  auto [it, inserted] = values.emplace(rule, value);
  if (!inserted && value > it->second && !IsLinearEqual(value, it->second)) it->second = value;
}

// Adds the seconds the step took to its timer, when there is a collector to time with.
template <typename Step, typename Record>
void RunTimed(TippingUpdateInterface& update, Step step, Record record) {
  // The step runs whether or not there is a collector; only the recording depends on it.
  Timer timer;
  step();
  InfoCollector* collector = nullptr;
  if (update.GetInfoCollector(collector) && collector) record(*collector, timer.GetElapsedSeconds());
}

}  // namespace

// Repeating a pair changes nothing, as these are sets. A rule tied to itself does no harm either:
// grouping compares a rule only with members placed before it.
void TippingCoDependenceData::AddCoDependence(int a, int b) {
  coDependentRules.insert(a);
  coDependentRules.insert(b);
  coDependents[a].insert(b);
  coDependents[b].insert(a);
}

TippingRulePriority::TippingRulePriority() = default;
TippingRulePriority::~TippingRulePriority() = default;

// ---- Facts ----

void TippingRulePriority::RegisterTippingRuleForSorting(int rule, Tag entity, int identifier) {
  entityTag_.emplace(rule, entity);
  entityIdentifier_.emplace(rule, identifier);
}

// The keys, not the enumerator values, set the rank. Vertex has the value 0 but the key 4, so it
// comes last, while CPFThicknessFace has the value 3 but the key 0 and comes first.
int TippingRulePriority::TippingConditionTypeToKey(TippingConditionType type) {
  switch (type) {
    case TippingConditionTypeVertex:
      return 4;
    case TippingConditionTypeDualCondition:
      return 1;
    case TippingConditionTypeSingleCondition:
      return 3;
    case TippingConditionTypeCPFThicknessFace:
      return 0;
    case TippingConditionTypeConicControlPoint:
      return 2;
  }
  ZELMO_ASSERT(false);
  return 0;
}

void TippingRulePriority::RegisterTippingClusterTypeForRule(int rule, TippingConditionType type) {
  // A rule may collect several types and is ranked by its smallest key: one registered as vertex
  // and as dual condition holds {1, 4} and competes as 1.
  conditionTypeKeys_[rule].insert(TippingConditionTypeToKey(type));
}

void TippingRulePriority::RegisterDepthDependencyForRule(int rule, const RefDefPair& pair) {
  depthDependencies_[rule].push_back(pair);
}

void TippingRulePriority::RegisterContourFlangePositionTypeForRule(
    int rule, TippingContourFlangePositionType type) {
  // One registration per rule is expected, even of the same type; emplace keeps the first.
  const bool inserted = contourFlangePositionType_.emplace(rule, type).second;
  ZELMO_ASSERT(inserted);
  static_cast<void>(inserted);
}

void TippingRulePriority::RegisterEntityAGeomClass(int rule, EntityClass geometryClass) {
  // Unlike the flange position, a repeat is accepted here as long as it brings the same class.
  auto [it, inserted] = entityAGeometryClass_.emplace(rule, geometryClass);
  ZELMO_ASSERT(inserted || it->second == geometryClass);
  static_cast<void>(it);
  static_cast<void>(inserted);
}

void TippingRulePriority::RegisterEntityAPosition(int rule, const Vec& position) {
  auto [it, inserted] = entityAPosition_.emplace(rule, position);
  ZELMO_ASSERT(inserted || it->second.IsCoincident(position));
  static_cast<void>(it);
  static_cast<void>(inserted);
}

void TippingRulePriority::RegisterIsProfileOrSketchEntityForRule(int rule, bool isProfileOrSketch) {
  // The index operator creates a missing entry as false, which the ordering treats the same as no
  // entry.
  isProfileOrSketchEntity_[rule] = isProfileOrSketchEntity_[rule] || isProfileOrSketch;
}

void TippingRulePriority::RegisterInOffsetChainWithSeed(int rule, bool inChain) {
  inOffsetChainWithSeed_[rule] = inOffsetChainWithSeed_[rule] || inChain;
}

void TippingRulePriority::RegisterNumberOfEdgesAtVertexForRule(int rule, int count) {
  auto [it, inserted] = numberOfEdgesAtVertex_.emplace(rule, count);
  if (inserted) return;
  ZELMO_ASSERT(false);
  it->second = std::max(it->second, count);
}

void TippingRulePriority::RegisterOffsetRadiusForRule(int rule, double radius) {
  KeepLargerValue(offsetRadius_, rule, radius);
}

void TippingRulePriority::RegisterWeightForDualConditionTipping(int rule, double weight) {
  // Having a weight matters as well as its size: the ordering puts a rule with one before a rule
  // without, whereas a missing offset radius simply counts as 0.
  KeepLargerValue(dualConditionWeight_, rule, weight);
}

// Prevention takes the rule out of co-dependence and of the cluster type query, but IsLessThan
// does not look at it.
void TippingRulePriority::RegisterRuleToPrevent(int rule) { preventedRules_.insert(rule); }

void TippingRulePriority::RegisterRDPForDualConditionRule(int rule, const RefDefPair& pair) {
  // A later rule for the same pair takes its place, and SupplyRigidity then ties only that later
  // rule through the pair.
  coDependence_.dualConditionPairs[pair] = rule;
}

void TippingRulePriority::RegisterSeedRDPForDualConditionRule(int rule, Tag seed) {
  coDependence_.seedEntities[rule].push_back(seed);
}

void TippingRulePriority::RegisterRuleCoDependenceForPairAndSeedEntity(int rule, int other,
                                                                      Tag /*seed*/) {
  coDependence_.AddCoDependence(rule, other);
}

void TippingRulePriority::RegisterRuleToExcludeFromComposite(int rule) {
  compositeRules_.AddExcludedRule(rule);
}

// ---- Queries ----

std::set<int> TippingRulePriority::GetRulePositionsRegisteredForClusterType(
    TippingConditionType type) const {
  const int key = TippingConditionTypeToKey(type);
  std::set<int> rules;
  for (const auto& [rule, keys] : conditionTypeKeys_) {
    // A rule with several types is returned for each of them, not just for its best key.
    if (keys.count(key) && !IsPreventedRule(rule)) rules.insert(rule);
  }
  return rules;
}

bool TippingRulePriority::GetWeightForDualConditionTipping(int rule, double& weight) const {
  const auto it = dualConditionWeight_.find(rule);
  weight = it == dualConditionWeight_.end() ? 0.0 : it->second;
  return it != dualConditionWeight_.end();
}

int TippingRulePriority::GetDepth(int rule) const {
  const auto it = depth_.find(rule);
  return it == depth_.end() ? -1 : it->second;
}

// ---- The update ----

void TippingRulePriority::UpdateTippingData(TippingUpdateInterface& update) {
  // The order matters: grouping tests equivalence, which compares depths, and co-dependence, which
  // the rigidity step extends. Run earlier, it would group by the facts of the previous update.
  RunTimed(
      update, [&] { SupplyDepths(update); },
      [](InfoCollector& c, double s) { c.IncrementUpdateTippingDataSupplyDepthsTime(s); });
  RunTimed(
      update, [&] { SupplyRigidity(update); },
      [](InfoCollector& c, double s) { c.IncrementUpdateTippingDataSupplyRigidityTime(s); });
  RunTimed(
      update, [&] { CalculateAmbiguity(update); },
      [](InfoCollector& c, double s) { c.IncrementUpdateTippingDataCalculateAmbiguityTime(s); });
}

void TippingRulePriority::SupplyDepths(TippingUpdateInterface& update) {
  for (const auto& [rule, pairs] : depthDependencies_) {
    int least = -1;
    for (const RefDefPair& pair : pairs) {
      const int depth = update.GetDepthForRefDefPair(pair);
      // The smallest known depth wins and pairs without a node are passed over: depths 4, -1 and 2
      // give 2. When no pair has a node the rule keeps -1, which ranks behind depth 0 because
      // larger depths are preferred.
      if (depth >= 0 && (least < 0 || depth < least)) least = depth;
    }
    depth_[rule] = least;
  }
}

void TippingRulePriority::SupplyRigidity(TippingUpdateInterface& update) {
  const auto& pairs = coDependence_.dualConditionPairs;
  std::vector<std::pair<int, int>> found;
  for (const auto& [pair, rule] : pairs) {
    for (const RefDefPair& connected : update.GetRigidlyConnectedRefDefPairs(pair)) {
      // Connected pairs that no dual-condition rule registered are ignored.
      const auto it = pairs.find(connected);
      if (it != pairs.end()) found.emplace_back(rule, it->second);
    }
  }
  // Ties are only ever added, so one found in an earlier update still counts in this one.
  for (const auto& [a, b] : found) coDependence_.AddCoDependence(a, b);
}

bool TippingRulePriority::AreSeedsOfGroupFixed(TippingUpdateInterface& update,
                                               const std::vector<int>& group) const {
  for (int rule : group) {
    const auto it = coDependence_.seedEntities.find(rule);
    // A rule without registered seeds makes the whole group count as not fixed, so its composite
    // can still be attempted.
    if (it == coDependence_.seedEntities.end() || it->second.empty()) return false;
    for (Tag seed : it->second) {
      if (!update.IsRefDefPairFixed(RefDefPair{seed, nullptr})) return false;
    }
  }
  return true;
}

void TippingRulePriority::CalculateAmbiguity(TippingUpdateInterface& update) {
  TippingEquivilenceTippingWrapper equivalence(&coDependence_, this);
  // Links chain: if 3 ties with 5 and 5 with 8, all three form one group even when 3 and 8 are not
  // tied directly. A rule ends up in one group at most.
  const std::vector<std::vector<int>> groups =
      TippingRuleAmbiguity::CalculateAndGroupAmbiguousRules(equivalence,
                                                            coDependence_.coDependentRules);
  std::vector<std::set<int>> groupSets;
  std::map<int, bool> seedsFixed;
  for (const std::vector<int>& group : groups) {
    const bool fixed = AreSeedsOfGroupFixed(update, group);
    // The flag belongs to the group but is stored under each member, because the decision reads it
    // from the smallest member not excluded from composites, whichever that is.
    for (int rule : group) seedsFixed[rule] = fixed;
    // A merged group can arrive unsorted, such as 3, 1, 2; the set restores the ascending order
    // that the set difference in the decision relies on.
    groupSets.emplace_back(group.begin(), group.end());
  }
  // Groups and flags of the last update are dropped here, while composites already made are kept
  // and found again when the same candidates recur.
  compositeRules_.SetAmbiguityGroups(groupSets, seedsFixed);
}

}  // namespace ZELMOUNIT017
