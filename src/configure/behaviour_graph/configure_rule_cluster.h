#pragma once

// Rules of one behaviour, which the second configure algorithm tries in an order of its own. The
// default algorithm keeps none: it adds the rules themselves and lets the clusters go.
//
// A cluster is an ordered list of rules that belong together for one reason: the rules that keep
// a plate rigid, those of one pattern's occurrences, one tipping rule, the soft rules of relations
// and classes. The behaviour graph owns the clusters it is given, sorts them with CompareCluster
// and, whenever the solver wants a rule, asks them in order for their next rule to attempt.
//
// A cluster keeps caches about itself (its depth from the seeds, the objects that give it, its
// identifiers, its creation order and two statuses of the order). Adding a rule drops them all;
// ResetCachedDataOnNextRule drops those that depend on the depths, which change between requests.
// The kinds below differ in their depth, in whether they are worth attempting in the solver's
// present state, and in what makes two of them equivalent.

#include <set>
#include <string>
#include <vector>

#include "configure/framework/configure_rule.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class BehaviourGraph;
class BehaviourGraphObject;
class ConfigureRuleClusterTester;
class TippingRulePriority;

// Its value is the first key of the order in which clusters are tried. 10 and 31 are used by the
// configure manager but have no names.
enum ClusterBehaviourClass : int {
  ClusterBehaviourClassNotSet = 0,
  ClusterBehaviourClassSoftRelationsAndECs = 1,
  ClusterBehaviourClassSelfSymmetry = 2,
  ClusterBehaviourClassRelationEndDataMoving = 3,
  ClusterBehaviourClassRelationEndData = 4,
  ClusterBehaviourClassUserDefined = 5,
  ClusterBehaviourClassGeneralCornerRowConnectorsPlane = 6,
  ClusterBehaviourClassAsymmetricActivationSM = 7,
  ClusterBehaviourClassPlanarAngleAxis = 8,
  ClusterBehaviourClassPlanarAngleEndKeepCoi = 9,
  ClusterBehaviourClassUnnamed10 = 10,
  ClusterBehaviourClassAsymmetricActivationRPF = 11,
  ClusterBehaviourClassSMDoNotMovePlate = 12,
  ClusterBehaviourClassRPFDoNotMoveUnder = 13,
  ClusterBehaviourClassSMConnectorAxisRigid = 14,
  ClusterBehaviourClassRPFCsys = 15,
  ClusterBehaviourClassBlendRadius = 16,
  ClusterBehaviourClassCoplaxisPlane = 17,
  ClusterBehaviourClassCoplaxisMember = 18,
  ClusterBehaviourClassKeepSlotdogParallel = 19,
  ClusterBehaviourClassConeSlidePrevention = 20,
  ClusterBehaviourClassOrtholocking = 21,
  ClusterBehaviourClassAxisLockingRotationAxis = 22,
  ClusterBehaviourClassAxisLockingHotdog = 23,
  ClusterBehaviourClassSizeLocking = 24,
  ClusterBehaviourClassEllipseKeepRadiusRatio = 25,
  ClusterBehaviourClassPatternDirection = 26,
  ClusterBehaviourClassPatternOccurrence = 27,
  ClusterBehaviourClassPatternSpacing = 28,
  ClusterBehaviourClassSlotdogRadius = 29,
  ClusterBehaviourClassSlotdogGeneral = 30,
  ClusterBehaviourClassUnnamed31 = 31,
  ClusterBehaviourClassWrapCutConnectorRigidity = 32,
  ClusterBehaviourClassWrapCutFaceRigidity = 33,
  ClusterBehaviourClassRelationEndDataMovingPreference = 34,
  ClusterBehaviourClassTipping = 35,
  ClusterBehaviourClassKeepFullWidthPlate = 36,
  ClusterBehaviourClassFullWidthThicknessFaceDoNotMove = 37,
  ClusterBehaviourClassThicknessFaceKeepRigid = 38,
  ClusterBehaviourClassProfileOpenEndRigidity = 39,
  ClusterBehaviourClassKeepCoiAcrossSymmetryPlane = 40,
};

// The two debug names of a class; "Unknown" and "RuleBehaviourClassUnknown" for one without.
const char* ClusterBehaviourClassShortName(ClusterBehaviourClass behaviourClass);
const char* ClusterBehaviourClassLongName(ClusterBehaviourClass behaviourClass);

// Which kind a cluster is, for equivalence and for the blend step of the order. Several kinds keep
// the base value.
enum ConfigureRuleClusterType : int {
  ConfigureRuleClusterTypeBase = 0,
  ConfigureRuleClusterTypePlateAsymmetricRule = 1,
  ConfigureRuleClusterTypePlateSheetMetalRigidity = 2,
  ConfigureRuleClusterTypeThicknessFaceRigidity = 3,
  ConfigureRuleClusterTypeRPFCsysRules = 4,
  ConfigureRuleClusterTypeRPFRigidityRules = 5,
  ConfigureRuleClusterTypeRPFPlanarUnderStacked = 6,
  ConfigureRuleClusterTypeBlendBehaviour = 7,
  ConfigureRuleClusterTypeSelfSymmetry = 8,
  ConfigureRuleClusterTypePatternOccurrence = 9,
  ConfigureRuleClusterTypePatternSpacing = 10,
  ConfigureRuleClusterTypeConnectorAxisRigidity = 11,
  ConfigureRuleClusterTypeTipping = 13,
};

// The answer of one step of the cluster order.
enum ClusterArrayCompareType : int {
  ClusterArrayCompareFirst = -1,
  ClusterArrayCompareUndecided = 0,
  ClusterArrayCompareSecond = 1,
};

// What the relation end data near a cluster's faces say.
enum RelationEndDataBehaviourStatus : int {
  RelationEndDataBehaviourStatusUnknown = -1,
  RelationEndDataBehaviourStatusNoneFixed = 0,
  RelationEndDataBehaviourStatusSomeFixed = 1,
  RelationEndDataBehaviourStatusOnlyFixed = 2,
};

class ConfigureRuleCluster {
 public:
  // Each rule is added in order, as AddRuleToEndOfCluster adds it.
  ConfigureRuleCluster(ClusterBehaviourClass behaviourClass, const ConfigureRule& rule);
  ConfigureRuleCluster(ClusterBehaviourClass behaviourClass,
                       const std::vector<ConfigureRule>& rules);
  // Class, type, attempt flag and rules; no graph, no label, empty caches.
  ConfigureRuleCluster(const ConfigureRuleCluster& other);
  ConfigureRuleCluster& operator=(const ConfigureRuleCluster& other);
  virtual ~ConfigureRuleCluster();

  // ---- The kind's own answers ----

  virtual const std::set<int>& GetClusterIDs();
  // A kind may clear its attempt flag here from the solver's present state.
  virtual void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph);
  // The least depth from the seeds of the objects that give the cluster; negative when none.
  virtual int GetClusterDepth();
  virtual void GetClusterTags(std::set<Tag>& tags);
  virtual bool EquivalentTo(ConfigureRuleCluster* other);
  virtual void DecideOrderingOfRulesWithinCluster();
  virtual std::vector<ConfigureRule> GetRulesToAttempt();
  virtual void ResetCachedDataOnAddRule();
  virtual void ResetCachedDataOnNextRule();
  // Replaces the list with the pairs of every rule, duplicates kept.
  virtual void GetRefDefPairs(std::vector<RefDefPair>& pairs);
  // The position of the first rule in the configure manager's rules; -1 when it is not there.
  virtual int GetRuleCreationOrderID();

  // ---- Rules ----

  void AddRuleToEndOfCluster(const ConfigureRule& rule);
  // Null outside the rules.
  ConfigureRule* GetRule(int index);
  const std::vector<ConfigureRule>& GetRules() const { return rules_; }
  int GetSize() const { return static_cast<int>(rules_.size()); }
  bool IsEmpty() const { return rules_.empty(); }
  // The first rule of GetRulesToAttempt that the solver has attempted and not yet decided; out
  // is left alone when there is none, or when the cluster is not to be attempted.
  bool HasNextRuleToAttempt(ConfigureRule& out);

  // ---- State ----

  ClusterBehaviourClass GetBehaviourClass() const { return behaviourClass_; }
  ConfigureRuleClusterType GetConfigureRuleClusterType() const { return type_; }
  bool GetClusterShouldBeAttempted() const { return shouldBeAttempted_; }
  void SetClusterShouldBeAttempted(bool attempt) { shouldBeAttempted_ = attempt; }
  void SetBehaviourGraph(BehaviourGraph* graph) { graph_ = graph; }
  BehaviourGraph* GetBehaviourGraph() const { return graph_; }
  void SetLabel(const std::string& label) { label_ = label; }
  const std::string& GetLabel() const { return label_; }
  void TestSetClusterDepth(int depth) { depth_ = depth; }

  // ---- The order ----

  // True when this cluster is tried before the other. Not transitive: the set steps put a proper
  // subset first and otherwise the set with the least element that only one holds, so {2},
  // {1, 2} and {1, 3} each come before the next and the last before the first. The graph orders
  // its clusters with a merge, which such answers cannot take out of bounds.
  bool CompareCluster(ConfigureRuleCluster* other);

  static ClusterArrayCompareType ClusterArrayCompareBehaviourClass(ClusterBehaviourClass a,
                                                                   ClusterBehaviourClass b);
  static ClusterArrayCompareType ClusterArrayCompareRelationEndData(ConfigureRuleCluster* a,
                                                                    ConfigureRuleCluster* b);
  // Deeper clusters first.
  static ClusterArrayCompareType ClusterArrayCompareDepth(ConfigureRuleCluster* a,
                                                          ConfigureRuleCluster* b);
  // By the rank of the rule types.
  static ClusterArrayCompareType ClusterArrayCompareRuleType(RuleType a, RuleType b);
  // For ortholocking: the cluster whose entity is the plane of the other's symmetry first.
  static ClusterArrayCompareType ClusterArrayCompareSpecialCase01a(ConfigureRuleCluster* a,
                                                                   ConfigureRuleCluster* b);
  static ClusterArrayCompareType ClusterArrayCompareNodeID(ConfigureRuleCluster* a,
                                                           ConfigureRuleCluster* b);
  static ClusterArrayCompareType ClusterArrayCompareTags(ConfigureRuleCluster* a,
                                                         ConfigureRuleCluster* b);
  // A proper subset first; else the set that holds the least element of the difference.
  static ClusterArrayCompareType CompareIntSets(const std::set<int>& a, const std::set<int>& b);
  // Only user-defined rules keep the order of their creation.
  static bool ClusterBehaviourClassUsesCreationOrder(ClusterBehaviourClass behaviourClass);
  // The rank of a rule type in the order; 0 for an unknown type.
  static int RuleTypeToInt(RuleType type);
  // For a node its least depth from the seeds, for a connecting object the depth of a rule on it.
  static int GetRuleDepthOfObject(BehaviourGraphObject* object);

  // A RelationEndDataBehaviourStatus, cached until the next reset.
  int GetRelationEndDataBehaviourStatus();
  // The rank of the first rule among soft rules; -1 for a rule that is not soft.
  int GetSoftRuleRank();
  // Whether the entity of p is in a symmetric relation whose plane is q's entity.
  bool IsASymmetricAboutB(const RefDefPair& p, const RefDefPair& q);

  // ---- Debugging ----

  // The short class name and label, the rule count, then one line a rule.
  std::string GetDebugString(int indent);

 protected:
  friend class ConfigureRuleClusterTester;

  // Base clusters are made only by the constructors above; the kinds set their own type.
  void SetConfigureRuleClusterType(ConfigureRuleClusterType type) { type_ = type; }
  // The nodes of the given rules' pairs become the cluster objects; false when none is found.
  bool CollectNodesOfRules(const std::vector<ConfigureRule>& rules);
  // The least non-negative depth of the cluster objects, cached.
  int ComputeDepthOfClusterObjects();
  void InsertClusterObject(BehaviourGraphObject* object);
  int& CachedDepth() { return depth_; }

  ClusterBehaviourClass behaviourClass_;
  ConfigureRuleClusterType type_ = ConfigureRuleClusterTypeBase;
  std::vector<ConfigureRule> rules_;
  // In the order they were found; the depth's fallback is that of the last one.
  std::vector<BehaviourGraphObject*> clusterObjects_;  // Not owned.
  std::set<int> clusterIDs_;
  std::set<Tag> clusterTags_;
  bool shouldBeAttempted_ = true;
  int depth_ = kDepthNotComputed;
  int firstRuleRank_ = -1;
  int creationOrderID_ = 0;
  int symmetricRelationFlag_ = -1;
  int relationEndDataStatus_ = RelationEndDataBehaviourStatusUnknown;
  BehaviourGraph* graph_ = nullptr;  // Not owned.
  std::string label_;
  // The solver's count of dropped rule nodes when every rule the cluster offers was last found
  // decided; -1 when they were not. See HasNextRuleToAttempt.
  int decidedAtDroppedRuleNodes_ = -1;

  static constexpr int kDepthNotComputed = -2;
};

// ---- The kinds ----

// The rules of one blend's behaviour.
class ConfigureRuleClusterBlendBehaviour : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterBlendBehaviour(ClusterBehaviourClass behaviourClass,
                                     const std::vector<ConfigureRule>& rules, Tag blend);

  int GetClusterDepth() override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;
  void GetBlendIDs(std::set<int>& ids) const { ids.insert(blendIdentifier_); }
  Tag GetBlendTag() const { return blend_; }

 private:
  Tag blend_;
  int blendIdentifier_;
};

// Keeps a connector's axis rigid while the connector can move.
class ConfigureRuleClusterConnectorAxisRigidity : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterConnectorAxisRigidity(ClusterBehaviourClass behaviourClass,
                                            const ConfigureRule& rule);

  void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) override;
};

// Holds the plane of a general corner's row of connectors.
class ConfigureRuleClusterGeneralCornerRowConnectorsPlaneRule : public ConfigureRuleCluster {
 public:
  explicit ConfigureRuleClusterGeneralCornerRowConnectorsPlaneRule(const ConfigureRule& rule);

  // The lesser rule depth of the two connectors; -2 when neither is in the graph.
  int GetClusterDepth() override;
};

// One rule an occurrence of a pattern; a rectangular pattern tries its farthest occurrences from
// the seeds first.
class ConfigureRuleClusterPatternOccurrence : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterPatternOccurrence(Tag pattern, const std::vector<ConfigureRule>& rules);

  const std::set<int>& GetClusterIDs() override;
  int GetClusterDepth() override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;
  void DecideOrderingOfRulesWithinCluster() override;
  void ResetCachedDataOnNextRule() override;
  Tag GetPatternTag() const { return pattern_; }

 private:
  Tag pattern_;
  bool orderingDecided_ = false;
};

// The rules that keep a pattern's spacing.
class ConfigureRuleClusterPatternSpacing : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterPatternSpacing(Tag pattern, const std::vector<ConfigureRule>& rules);

  const std::set<int>& GetClusterIDs() override;
  int GetClusterDepth() override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;

 private:
  Tag pattern_;
};

// Rules of one plate; made only as one of the two kinds below.
class ConfigureRuleClusterPlateBase : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterPlateBase(ClusterBehaviourClass behaviourClass,
                                const std::vector<ConfigureRule>& rules, Tag plate);

  int GetClusterDepth() override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;
  Tag GetPlateTag() const { return plate_; }

 private:
  Tag plate_;
};

class ConfigureRuleClusterPlateAsymmetricRule : public ConfigureRuleClusterPlateBase {
 public:
  ConfigureRuleClusterPlateAsymmetricRule(ClusterBehaviourClass behaviourClass,
                                          const std::vector<ConfigureRule>& rules, Tag plate);
};

class ConfigureRuleClusterPlateSheetMetalRigidity : public ConfigureRuleClusterPlateBase {
 public:
  ConfigureRuleClusterPlateSheetMetalRigidity(ClusterBehaviourClass behaviourClass,
                                              const std::vector<ConfigureRule>& rules, Tag plate);
};

// Keeps a profile's open-end vertex rigid to its edge while the edge's rigid group can move.
class ConfigureRuleClusterProfileVertexRigidity : public ConfigureRuleCluster {
 public:
  explicit ConfigureRuleClusterProfileVertexRigidity(const ConfigureRule& rule);

  void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) override;
};

// The rules that hold a rigid procedural feature to its coordinate system, keyed by the entity
// that names the coordinate system.
class ConfigureRuleClusterRPFCsysRules : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterRPFCsysRules(ClusterBehaviourClass behaviourClass,
                                   const std::vector<ConfigureRule>& rules, Tag coordinateSystem);

  // The least depth of the coordinate system's axis nodes.
  int GetClusterDepth() override;
  // The Z axis alone when the graph knows it.
  void GetClusterTags(std::set<Tag>& tags) override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;
  // Appends the Z axis when the graph knows it.
  void GetRefDefPairs(std::vector<RefDefPair>& pairs) override;

 private:
  Tag coordinateSystem_;
};

// An under of a rigid procedural feature that is stacked on another entity; not attempted once
// the stacking entity's rigid group can move.
class ConfigureRuleClusterRPFPlanarUnderStacked : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterRPFPlanarUnderStacked(ClusterBehaviourClass behaviourClass,
                                            const std::vector<ConfigureRule>& rules,
                                            Tag stackingEntity, Tag feature, Tag under);

  void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;

 private:
  Tag stackingEntity_;
  Tag feature_;
  Tag under_;
};

// The rules that keep a rigid procedural feature rigid with its unders.
class ConfigureRuleClusterRPFRigityRules : public ConfigureRuleCluster {
 public:
  // With a graph, the plate of the first under and whether that under is a layer face that
  // changes radius are found once, here; `unders` must then not be empty.
  ConfigureRuleClusterRPFRigityRules(ClusterBehaviourClass behaviourClass,
                                     const std::vector<ConfigureRule>& rules, Tag feature,
                                     std::vector<Tag> unders, bool alwaysAttempt,
                                     BehaviourGraph* graph);

  void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) override;
  int GetClusterDepth() override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;
  Tag GetFeatureTag() const { return feature_; }
  Tag GetPlateTag() const { return plate_; }
  bool GetUnderIsLayerFaceChangingRadius() const { return underIsLayerFaceChangingRadius_; }

 private:
  Tag feature_;
  std::vector<Tag> unders_;
  bool underIsLayerFaceChangingRadius_ = false;
  bool alwaysAttempt_;
  Tag plate_ = kNullTag;
};

// An entity symmetric in itself; given up once one of its symmetry rules over-defines.
class ConfigureRuleClusterSelfSymmetry : public ConfigureRuleCluster {
 public:
  // The symmetry rules are the rules at the given indices; others are skipped.
  ConfigureRuleClusterSelfSymmetry(ClusterBehaviourClass behaviourClass,
                                   const std::vector<ConfigureRule>& rules,
                                   const std::vector<int>& symmetryRuleIndices);

  void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) override;
  // From the nodes of the symmetry rules, not the cluster's own.
  int GetClusterDepth() override;

 private:
  std::vector<ConfigureRule> symmetryRules_;
};

// Keeps the plane connectors of a slotdog parallel.
class ConfigureRuleClusterSlotdogParallel : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterSlotdogParallel(ClusterBehaviourClass behaviourClass,
                                      const ConfigureRule& rule, Tag slotdog);

  int GetClusterDepth() override;
  void GetClusterTags(std::set<Tag>& tags) override;
  // Not supported: a failed check, the list unchanged.
  void GetRefDefPairs(std::vector<RefDefPair>& pairs) override;

 private:
  Tag slotdog_;
};

// Keeps a plate's thickness faces rigid while all its plates can move.
class ConfigureRuleClusterThicknessFaceRigidity : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterThicknessFaceRigidity(ClusterBehaviourClass behaviourClass,
                                            const std::vector<ConfigureRule>& rules,
                                            const std::vector<RefDefPair>& thicknessFaces,
                                            const std::set<Tag>& plates);

  void CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) override;
  int GetClusterDepth() override;
  bool EquivalentTo(ConfigureRuleCluster* other) override;

 private:
  std::set<Tag> plates_;
  std::vector<RefDefPair> thicknessFaces_;
};

// One tipping rule. Tipping clusters are ordered by the tipping rule priority, never by depth,
// and an ambiguous rule may be replaced by a composite rule of its group.
class ConfigureRuleClusterTipping : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterTipping(TippingRulePriority* priority, const ConfigureRule& rule,
                              int creationOrderID);

  // Not supported: -2.
  int GetClusterDepth() override;
  // Not supported: the set unchanged.
  void GetClusterTags(std::set<Tag>& tags) override;
  // The same creation order; the rules are not compared.
  bool EquivalentTo(ConfigureRuleCluster* other) override;
  std::vector<ConfigureRule> GetRulesToAttempt() override;
  // Not supported: the list unchanged.
  void GetRefDefPairs(std::vector<RefDefPair>& pairs) override;
  int GetRuleCreationOrderID() override { return tippingCreationOrderID_; }
  TippingRulePriority* GetTippingRulePriority() const { return priority_; }

 private:
  int tippingCreationOrderID_;
  TippingRulePriority* priority_;  // Not owned.
};

// Keeps a wrap cut rigid to its connector.
class ConfigureRuleClusterWrapCutConnectorRigidity : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterWrapCutConnectorRigidity(ClusterBehaviourClass behaviourClass,
                                               const ConfigureRule& rule);

  int GetClusterDepth() override;
  void GetClusterTags(std::set<Tag>& tags) override;
  // Not supported: a failed check, the list unchanged.
  void GetRefDefPairs(std::vector<RefDefPair>& pairs) override;
};

// Reaches into clusters for tests.
class ConfigureRuleClusterTester {
 public:
  static void TestAddRuleToEndOfCluster(ConfigureRuleCluster* cluster, const ConfigureRule& rule);
  static int TestClusterArrayCompareBehaviourClass(ClusterBehaviourClass a,
                                                   ClusterBehaviourClass b);
  static int TestClusterArrayCompareDepth(ConfigureRuleCluster* a, ConfigureRuleCluster* b);
  static int TestClusterArrayCompareNodeID(ConfigureRuleCluster* a, ConfigureRuleCluster* b);
  static int TestClusterArrayCompareRelationEndData(ConfigureRuleCluster* a,
                                                    ConfigureRuleCluster* b);
  static int TestClusterArrayCompareRuleType(RuleType a, RuleType b);
  static int TestClusterArrayCompareSpecialCase01a(ConfigureRuleCluster* a,
                                                   ConfigureRuleCluster* b);
  static int TestClusterArrayCompareTags(ConfigureRuleCluster* a, ConfigureRuleCluster* b);
  static int TestCompareIntSets(const std::set<int>& a, const std::set<int>& b);
  static bool TestClusterBehaviourClassUsesCreationOrder(ClusterBehaviourClass behaviourClass);
  static bool TestRuleClassUsesCreationOrder(ClusterBehaviourClass behaviourClass);
  // A base cluster of the class holding the rules in order, attached to the graph.
  static ConfigureRuleCluster* TestCreateCluster(BehaviourGraph* graph,
                                                 ClusterBehaviourClass behaviourClass,
                                                 const ConfigureRule& first);
  static ConfigureRuleCluster* TestCreateCluster(BehaviourGraph* graph,
                                                 ClusterBehaviourClass behaviourClass,
                                                 const ConfigureRule& first,
                                                 const ConfigureRule& second);
  static ConfigureRuleCluster* TestCreateCluster(BehaviourGraph* graph,
                                                 ClusterBehaviourClass behaviourClass,
                                                 const ConfigureRule& first,
                                                 const ConfigureRule& second,
                                                 const ConfigureRule& third);
  static bool TestEquiventTo(ConfigureRuleCluster* a, ConfigureRuleCluster* b);
  static ClusterBehaviourClass TestGetBehaviourClass(ConfigureRuleCluster* cluster);
  static BehaviourGraph* TestGetBehaviourGraph(ConfigureRuleCluster* cluster);
  static void TestGetClusterIDs(ConfigureRuleCluster* cluster, std::set<int>& ids);
  // Computes the depth first.
  static std::vector<BehaviourGraphObject*> TestGetClusterObjectsSet(
      ConfigureRuleCluster* cluster);
  static void TestGetClusterTags(ConfigureRuleCluster* cluster, std::set<Tag>& tags);
  static int TestGetRelationEndDataBehaviourStatus(ConfigureRuleCluster* cluster);
  static int TestGetRuleCreationOrderID(ConfigureRuleCluster* cluster);
  // The blend of a blend-behaviour cluster.
  static Tag TestGetTag(ConfigureRuleClusterBlendBehaviour* cluster);
  static bool TestIsASymmetricAboutB(ConfigureRuleCluster* cluster, const RefDefPair& p,
                                     const RefDefPair& q);
  static void TestResetCachedData(ConfigureRuleCluster* cluster);
  static int TestRuleTypeToInt(RuleType type);
};

}  // namespace ZELMOUNIT017
