#pragma once

// Which tipping rule the solver tries first. Tipping rules let a face tip about what supports it;
// several usually compete and only some may be given to the solver. The configure manager
// registers, rule by rule, the facts the choice depends on; the priority then orders two rules
// (IsLessThan) and, for rules that are rigidly tied and that the order cannot tell apart, decides
// to attempt one composite rule of the whole group, or nothing when all its seeds are fixed.
//
// Rules are named by their creation order id: their position in the configure manager's rules.
// Every fact is kept for the whole configure; only the depths, the ambiguity groups and their
// seeds-fixed flags are recomputed by UpdateTippingData, before each ordering of the clusters.

#include <map>
#include <set>
#include <vector>

#include "configure/algorithm2/tipping_composite_rule_decision.h"
#include "kernel/entity_class.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class ConfigureManager2;
class InfoCollector;

// What the priority asks of the behaviour graph while it updates.
class TippingUpdateInterface {
 public:
  // -1 when the pair has no node.
  virtual int GetDepthForRefDefPair(const RefDefPair& pair) = 0;
  // Whether the pair's entity cannot move, or is held by tipping-point data.
  virtual bool IsRefDefPairFixed(const RefDefPair& pair) = 0;
  // The pairs rigidly connected to the pair, the pair itself left out.
  virtual std::vector<RefDefPair> GetRigidlyConnectedRefDefPairs(const RefDefPair& pair) = 0;
  // False when there is nothing to time with.
  virtual bool GetInfoCollector(InfoCollector*& collector) = 0;

 protected:
  ~TippingUpdateInterface() = default;
};

// Which rules are rigidly tied to which. The co-dependents are kept symmetric.
struct TippingCoDependenceData {
  std::set<int> coDependentRules;
  std::map<int, std::set<int>> coDependents;
  // The dual-condition rule registered last for each pair.
  std::map<RefDefPair, int, RefDefPairLessThan> dualConditionPairs;
  std::map<int, std::vector<Tag>> seedEntities;

  // Both become co-dependent, each of the other.
  void AddCoDependence(int a, int b);
};

// The two tests by which ambiguous rules are grouped.
class TippingEquivilenceInterface {
 public:
  virtual bool AreRulesCoDependent(int a, int b) = 0;
  virtual bool AreRulesEquivalent(int a, int b) = 0;

 protected:
  ~TippingEquivilenceInterface() = default;
};

class TippingRulePriority;

// The tests over the priority's own data. A prevented rule is co-dependent with nothing.
class TippingEquivilenceTippingWrapper : public TippingEquivilenceInterface {
 public:
  TippingEquivilenceTippingWrapper(const TippingCoDependenceData* data,
                                   const TippingRulePriority* priority)
      : data_(data), priority_(priority) {}

  bool AreRulesCoDependent(int a, int b) override;
  bool AreRulesEquivalent(int a, int b) override;

 private:
  const TippingCoDependenceData* data_;   // Not owned.
  const TippingRulePriority* priority_;  // Not owned.
};

class TippingRuleAmbiguity {
 public:
  // Groups the rules, taken in ascending order, that are both co-dependent with and equivalent to
  // some member of a group; a rule that links several groups merges them behind itself. Only
  // groups of two or more rules are returned, in the order they were started.
  static std::vector<std::vector<int>> CalculateAndGroupAmbiguousRules(
      TippingEquivilenceInterface& equivalence, const std::set<int>& rules);
};

// Makes the composite rule of a group of rules; `created` and `index` are left alone on failure.
class CompositeRuleCreatorInterface {
 public:
  virtual void CreateCompositeRule(const std::vector<int>& rules, bool& created, int& index) = 0;

 protected:
  ~CompositeRuleCreatorInterface() = default;
};

// Makes the composite rule in the configure manager's rules and solver.
class CompositeRuleCreatorCM2Wrapper : public CompositeRuleCreatorInterface {
 public:
  explicit CompositeRuleCreatorCM2Wrapper(ConfigureManager2* manager) : manager_(manager) {}

  // Only when every component is configured in the solver and held there as a rule.
  void CreateCompositeRule(const std::vector<int>& rules, bool& created, int& index) override;

 private:
  ConfigureManager2* manager_;  // Not owned.
};

// The ambiguity groups of the last update and the composite rules made for them.
class TippingCompositeRules {
 public:
  using Decision = TippingCompositeRuleDecision;

  // Attempt the rule's own cluster when it is in no group or when none of its group may take part
  // in a composite; nothing when only one may, or their seeds are all fixed; else the group's
  // composite rule, made once.
  Decision DecideWhatRuleShouldBeAttempted(int rule, CompositeRuleCreatorInterface& creator);

  void AddExcludedRule(int rule) { excludedRules_.insert(rule); }
  const std::set<int>& GetExcludedRules() const { return excludedRules_; }
  // Replaces the groups and their flags.
  void SetAmbiguityGroups(const std::vector<std::set<int>>& groups,
                          const std::map<int, bool>& seedsFixed);
  const std::vector<std::set<int>>& GetAmbiguityGroups() const { return ambiguityGroups_; }
  bool GetSeedsFixed(int rule) const;
  void RecordCompositeComponentList(int composite, const std::vector<int>& components) {
    compositeComponentList_[composite] = components;
  }
  const std::map<int, std::vector<int>>& GetCompositeComponentLists() const {
    return compositeComponentList_;
  }

 private:
  std::set<int> excludedRules_;
  std::vector<std::set<int>> ambiguityGroups_;
  std::map<int, bool> seedsFixed_;
  std::map<int, std::set<int>> compositeComponents_;
  std::map<int, std::set<int>> compositesOfRule_;
  std::map<int, std::vector<int>> compositeComponentList_;
};

// Where a tipping rule's face lies on a contour flange; a smaller value is preferred and a rule
// that registers none counts as kTippingContourFlangePositionTypeNone.
enum TippingContourFlangePositionType : int {
  TippingContourFlangePositionTypeFirst = 0,
  TippingContourFlangePositionTypeSecond = 1,
  TippingContourFlangePositionTypeNone = 2,
};

class TippingRulePriority {
 public:
  // The kind of tipping a rule does. Each is stored as a key, the smaller of which ranks first.
  enum TippingConditionType : int {
    TippingConditionTypeVertex = 0,
    TippingConditionTypeDualCondition = 1,
    TippingConditionTypeSingleCondition = 2,
    TippingConditionTypeCPFThicknessFace = 3,
    TippingConditionTypeConicControlPoint = 4,
  };

  TippingRulePriority();
  ~TippingRulePriority();
  TippingRulePriority(const TippingRulePriority&) = delete;
  TippingRulePriority& operator=(const TippingRulePriority&) = delete;

  // ---- Facts, each keyed by the rule's creation order id ----

  // The first values stay.
  void RegisterTippingRuleForSorting(int rule, Tag entity, int identifier);
  void RegisterTippingClusterTypeForRule(int rule, TippingConditionType type);
  // Duplicates are kept.
  void RegisterDepthDependencyForRule(int rule, const RefDefPair& pair);
  void RegisterContourFlangePositionTypeForRule(int rule, TippingContourFlangePositionType type);
  void RegisterEntityAGeomClass(int rule, EntityClass geometryClass);
  void RegisterEntityAPosition(int rule, const Vec& position);
  // Once true, stays true.
  void RegisterIsProfileOrSketchEntityForRule(int rule, bool isProfileOrSketch);
  void RegisterInOffsetChainWithSeed(int rule, bool inChain);
  // The larger count stays.
  void RegisterNumberOfEdgesAtVertexForRule(int rule, int count);
  // Replaced only by a value larger beyond the linear tolerance.
  void RegisterOffsetRadiusForRule(int rule, double radius);
  void RegisterWeightForDualConditionTipping(int rule, double weight);
  void RegisterRuleToPrevent(int rule);
  void RegisterRDPForDualConditionRule(int rule, const RefDefPair& pair);
  void RegisterSeedRDPForDualConditionRule(int rule, Tag seed);
  // The seed is not recorded.
  void RegisterRuleCoDependenceForPairAndSeedEntity(int rule, int other, Tag seed);
  // The rule never takes part in a composite rule; two parallel dual conditions are not
  // ambiguous.
  void RegisterRuleToExcludeFromComposite(int rule);

  // ---- Queries ----

  bool IsPreventedRule(int rule) const { return preventedRules_.count(rule) != 0; }
  // The rules registered with the type and not prevented.
  std::set<int> GetRulePositionsRegisteredForClusterType(TippingConditionType type) const;
  // False, and 0, when the rule has no weight.
  bool GetWeightForDualConditionTipping(int rule, double& weight) const;
  // Whether a comes strictly before b. The short form stops after the weights, so that rules
  // which differ only in geometric last resorts count as equivalent.
  bool IsLessThan(int a, int b, bool full) const;
  bool IsEquivilentForCoDependence(int a, int b) const;

  // Depths, then co-dependence through rigid connections, then the ambiguity groups.
  void UpdateTippingData(TippingUpdateInterface& update);

  TippingCompositeRules& GetCompositeRules() { return compositeRules_; }
  const TippingCoDependenceData& GetCoDependenceData() const { return coDependence_; }
  // -1 for a rule that has no depth.
  int GetDepth(int rule) const;

  // The stored key of a condition type; 0 for an unknown one.
  static int TippingConditionTypeToKey(TippingConditionType type);

 private:
  void SupplyDepths(TippingUpdateInterface& update);
  void SupplyRigidity(TippingUpdateInterface& update);
  void CalculateAmbiguity(TippingUpdateInterface& update);
  bool AreSeedsOfGroupFixed(TippingUpdateInterface& update, const std::vector<int>& group) const;
  // The steps of IsLessThan: -1 a first, 1 b first, 0 undecided.
  int CompareShortKeys(int a, int b) const;
  int CompareFullKeys(int a, int b) const;
  int CompareWeights(int a, int b) const;
  int ComparePositions(int a, int b) const;
  int GetSmallestConditionKey(int rule) const;

  TippingCoDependenceData coDependence_;
  TippingCompositeRules compositeRules_;
  std::set<int> preventedRules_;
  std::map<int, EntityClass> entityAGeometryClass_;
  std::map<int, std::vector<RefDefPair>> depthDependencies_;
  std::map<int, int> entityIdentifier_;
  std::map<int, Tag> entityTag_;
  std::map<int, int> depth_;
  std::map<int, std::set<int>> conditionTypeKeys_;
  std::map<int, TippingContourFlangePositionType> contourFlangePositionType_;
  std::map<int, bool> isProfileOrSketchEntity_;
  std::map<int, Vec> entityAPosition_;
  std::map<int, double> offsetRadius_;
  std::map<int, bool> inOffsetChainWithSeed_;
  std::map<int, int> numberOfEdgesAtVertex_;
  std::map<int, double> dualConditionWeight_;
};

}  // namespace ZELMOUNIT017
