// The cluster record shared by every kind: its rules, its caches and the walk over its rules.

#include "configure/behaviour_graph/configure_rule_cluster.h"

#include <algorithm>
#include <cstdio>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// One row of the name table. Both names point to string literals, so the pointers handed out by
// the name functions stay valid for the whole run and must not be freed.
struct ClusterClassNames {
  ClusterBehaviourClass behaviourClass;
  const char* shortName;
  const char* longName;
};

// Two long names end in a blank, as they always have.
constexpr ClusterClassNames kClassNames[] = {
    {ClusterBehaviourClassNotSet, "NotSet", "RuleBehaviourClassNotSet"},
    {ClusterBehaviourClassSoftRelationsAndECs, "SoftRelationsAndECs", "SoftRelationsAndECs"},
    {ClusterBehaviourClassSelfSymmetry, "SelfSymmetry", "RuleBehaviourClassSelfSymmetry"},
    {ClusterBehaviourClassRelationEndDataMoving, "RelationEndDataMoving",
     "RuleBehaviourClassRelationEndDataMoving"},
    {ClusterBehaviourClassRelationEndData, "RelationEndData", "RuleBehaviourClassRelationEndData"},
    {ClusterBehaviourClassUserDefined, "UserDefined", "RuleBehaviourClassUserDefined"},
    {ClusterBehaviourClassGeneralCornerRowConnectorsPlane, "GeneralCornerRowPlane",
     "ClusterBehaviourClassGeneralCornerRowConnectorsPlane"},
    {ClusterBehaviourClassAsymmetricActivationSM, "AsymActivation/SM",
     "RuleBehaviourClassAsymmetricActivation_SM"},
    {ClusterBehaviourClassPlanarAngleAxis, "PlanarAngleAxis", "RuleBehaviourClassPlanarAngleAxis"},
    {ClusterBehaviourClassPlanarAngleEndKeepCoi, "PlanarAngleEndKeepCoi",
     "RuleBehaviourClassPlanarAngleEndKeepCoi"},
    {ClusterBehaviourClassAsymmetricActivationRPF, "AsymActivation/RPF",
     "RuleBehaviourClassAsymmetricActivation_RPF"},
    {ClusterBehaviourClassSMDoNotMovePlate, "SMDoNotMovePlate",
     "RuleBehaviourClassObjectBehaviour_SMDoNotMovePlate"},
    {ClusterBehaviourClassRPFDoNotMoveUnder, "RPFDoNotMoveUnder",
     "ClusterBehaviourClassObjectBehaviour_RPFDoNotMoveUnder "},
    {ClusterBehaviourClassSMConnectorAxisRigid, "SMConnectorAxisRigid",
     "RuleBehaviourClassSMConnectorAxisRigid"},
    {ClusterBehaviourClassRPFCsys, "RPFCsys", "RuleBehaviourClassObjectBehaviour_RPFCsys"},
    {ClusterBehaviourClassBlendRadius, "BlendRadius",
     "RuleBehaviourClassObjectBehaviour_BlendRadius"},
    {ClusterBehaviourClassCoplaxisPlane, "CoplaxisPlane", "RuleBehaviourClassCoplaxisPlane"},
    {ClusterBehaviourClassCoplaxisMember, "CoplaxisMember", "RuleBehaviourClassCoplaxisMember"},
    {ClusterBehaviourClassKeepSlotdogParallel, "KeepSlotdogParallel",
     "KeepPlaneConnectorsOfSlotdogParallel"},
    {ClusterBehaviourClassConeSlidePrevention, "ConeSlide", "ConeSlidePrevention"},
    {ClusterBehaviourClassOrtholocking, "Ortholocking", "RuleBehaviourClassOrtholocking"},
    {ClusterBehaviourClassAxisLockingRotationAxis, "AxisLocking",
     "ClusterBehaviourClassAxisLockingRotationAxis"},
    {ClusterBehaviourClassAxisLockingHotdog, "AxisLocking", "ClusterBehaviourClassAxisLockingHotdog"},
    {ClusterBehaviourClassSizeLocking, "SizeLocking", "RuleBehaviourClassSizeLocking"},
    {ClusterBehaviourClassEllipseKeepRadiusRatio, "EllipseKeepRadiusRatio",
     "EllipseKeepRadiusRatio"},
    {ClusterBehaviourClassPatternDirection, "PatternDirection",
     "RuleBehaviourClassPatternDirection"},
    {ClusterBehaviourClassPatternOccurrence, "PatternOccurrence",
     "RuleBehaviourClassPatternOccurrence"},
    {ClusterBehaviourClassPatternSpacing, "PatternSpacing", "RuleBehaviourClassPatternSpacing"},
    {ClusterBehaviourClassSlotdogRadius, "SlotdogRadius", "SlotdogRadiusConeSlideHalfAngle"},
    {ClusterBehaviourClassSlotdogGeneral, "SlotdogGeneral", "SlotdogGeneralBehaviour"},
    {ClusterBehaviourClassWrapCutConnectorRigidity, "WrapCutConnectorRigidity",
     "ClusterBehaviourClassObjectBehaviour_WrapCutConnectorRigidity"},
    {ClusterBehaviourClassWrapCutFaceRigidity, "WrapCutFaceRigidity",
     "ClusterBehaviourClassObjectBehaviour_WrapCutFaceRigidity"},
    {ClusterBehaviourClassRelationEndDataMovingPreference, "RelationEndDataMovingPreference",
     "RelationEndDataMovingPreference"},
    {ClusterBehaviourClassTipping, "Tipping", "RuleBehaviourClassTipping"},
    {ClusterBehaviourClassKeepFullWidthPlate, "KeepFullWidthPlate",
     "ClusterBehaviourClassKeepFullWidthPlate"},
    {ClusterBehaviourClassFullWidthThicknessFaceDoNotMove, "FullWidthThicknessFaceDNM",
     "FullWidthThicknessFaceDoNotMove"},
    {ClusterBehaviourClassThicknessFaceKeepRigid, "ThicknessFaceKeepRigid",
     "RuleBehaviourClassObjectBehaviour_SMThicknessFaceRigidity "},
    {ClusterBehaviourClassProfileOpenEndRigidity, "ProfileOpenEndRigidity",
     "ClusterBehaviourClassProfileOpenEndRigidity"},
    {ClusterBehaviourClassKeepCoiAcrossSymmetryPlane, "KeepCoiAcrossSymmetry",
     "ClusterBehaviourClassKeepCoiAcrossSymmetryPlane"},
};

// Searches by value instead of indexing by the enum, so rows may stand in any order and the first
// match wins. A class without a row trips the assertion and, where execution goes on, gives null,
// which the callers turn into a fallback name. A new behaviour class therefore needs a row here.
const ClusterClassNames* FindClassNames(ClusterBehaviourClass behaviourClass) {
  const auto it = std::find_if(std::begin(kClassNames), std::end(kClassNames),
                               [&](const auto& row) { return row.behaviourClass == behaviourClass; });
  ZELMO_ASSERT(it != std::end(kClassNames));
  return it == std::end(kClassNames) ? nullptr : it;
}

// The ranks of the rule types, by RuleType value.
constexpr int kRuleTypeRanks[] = {6, 4, 5, 8, 9, 1, 2, 3, 14, 7, 12, 10, 11, 13, 15, 16, 17};

// The format must hold one %s followed by one %u, in that order, because the arguments are passed
// on unchecked. Text beyond 255 characters is cut off, and the result is still terminated.
std::string Format(const char* format, const char* text, unsigned count) {
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), format, text, count);
  return buffer;
}

}  // namespace

// Short names are not unique: the rotation axis and hotdog classes of axis locking both give
// "AxisLocking". Use the long name or the enum value to tell classes apart.
const char* ClusterBehaviourClassShortName(ClusterBehaviourClass behaviourClass) {
  const ClusterClassNames* names = FindClassNames(behaviourClass);
  return names ? names->shortName : "Unknown";
}

const char* ClusterBehaviourClassLongName(ClusterBehaviourClass behaviourClass) {
  const ClusterClassNames* names = FindClassNames(behaviourClass);
  return names ? names->longName : "RuleBehaviourClassUnknown";
}

// ---- Making ----

ConfigureRuleCluster::ConfigureRuleCluster(ClusterBehaviourClass behaviourClass,
                                           const ConfigureRule& rule)
    : behaviourClass_(behaviourClass) {
  // Goes through the common add path so that the rank and the tags are filled along with the rule.
  // During construction the calls made there resolve to this class's own versions, even where a
  // derived kind has overrides.
  AddRuleToEndOfCluster(rule);
}

ConfigureRuleCluster::ConfigureRuleCluster(ClusterBehaviourClass behaviourClass,
                                           const std::vector<ConfigureRule>& rules)
    : behaviourClass_(behaviourClass) {
  for (const ConfigureRule& rule : rules) AddRuleToEndOfCluster(rule);
}

// Copies only the class, type, attempt flag and rules. The graph, the label and the cached depth,
// objects and ids are not taken over, since they belong to the original's place in its graph; the
// tags and the rank are built again from the rules.
ConfigureRuleCluster::ConfigureRuleCluster(const ConfigureRuleCluster& other)
    : behaviourClass_(other.behaviourClass_),
      type_(other.type_),
      shouldBeAttempted_(other.shouldBeAttempted_) {
  for (const ConfigureRule& rule : other.rules_) AddRuleToEndOfCluster(rule);
}

ConfigureRuleCluster& ConfigureRuleCluster::operator=(const ConfigureRuleCluster& other) {
  if (this == &other) return *this;
  // Copied before any member changes, so if this copy throws, the cluster is still as it was.
  const std::vector<ConfigureRule> rules = other.rules_;
  behaviourClass_ = other.behaviourClass_;
  type_ = other.type_;
  shouldBeAttempted_ = other.shouldBeAttempted_;
  // The assigned cluster is detached: until it is given a graph, HasNextRuleToAttempt answers
  // false and no nodes can be collected for its depth.
  graph_ = nullptr;
  label_.clear();
  rules_.clear();
  clusterTags_.clear();
  // The rank is set again only when the rule count reaches one, which is why the rules have to be
  // cleared before the loop below adds them back.
  firstRuleRank_ = -1;
  clusterObjects_.clear();
  clusterIDs_.clear();
  depth_ = kDepthNotComputed;
  creationOrderID_ = 0;
  symmetricRelationFlag_ = -1;
  relationEndDataStatus_ = RelationEndDataBehaviourStatusUnknown;
  for (const ConfigureRule& rule : rules) AddRuleToEndOfCluster(rule);
  return *this;
}

ConfigureRuleCluster::~ConfigureRuleCluster() = default;

// ---- Rules ----

void ConfigureRuleCluster::AddRuleToEndOfCluster(const ConfigureRule& rule) {
  // Both groups of caches depend on the rule list, so each addition drops them all. Adding may
  // also move the rules in memory, which invalidates pointers obtained earlier from GetRule.
  ResetCachedDataOnNextRule();
  ResetCachedDataOnAddRule();
  rules_.push_back(rule);
  // Only the first rule decides the rank; later ones leave it alone. The tags, in contrast, gather
  // the entities of all the rules, with duplicates merged by the set.
  if (rules_.size() == 1) firstRuleRank_ = RuleTypeToInt(rule.GetType());
  for (const auto& [pair, subtype] : rule.GetRefDefPairs()) clusterTags_.insert(pair.entity);
}

// An index outside 0 to size - 1 gives null. The pointer leads into the cluster's own vector and
// lasts only until the rules are changed.
ConfigureRule* ConfigureRuleCluster::GetRule(int index) {
  return index >= 0 && index < GetSize() ? &rules_[index] : nullptr;
}

// Hands out the first rule, in attempt order, that the graph reports as attempted and not imposed.
// When the answer is false, `out` is left untouched. Without a graph, or with the attempt flag
// off, no rule is looked at.
bool ConfigureRuleCluster::HasNextRuleToAttempt(ConfigureRule& out) {
  if (!shouldBeAttempted_ || !graph_) return false;
  const int dropped = graph_->GetDroppedRuleNodeCount();
  // Skips the walk when an earlier one found everything decided and no rule node has been dropped
  // since. If that walk stored 5, calls return at once while the count is 5, and a count of 6
  // starts a new walk.
  if (decidedAtDroppedRuleNodes_ == dropped) return false;
  // Must come before the rules are fetched, since a kind may arrange here what GetRulesToAttempt
  // then returns.
  DecideOrderingOfRulesWithinCluster();
  bool allDecided = true;
  for (const ConfigureRule& rule : GetRulesToAttempt()) {
    if (graph_->IsRuleAttemptedAndNotImposed(rule)) {
      out = rule;
      return true;
    }
    // One undecided rule is enough to forbid the shortcut next time. The loop still goes on after
    // it, because a later rule may be ready to hand out.
    allDecided = allDecided && graph_->GetRuleImposedStatus(rule) != DimSysRuleStatusUnknown;
  }
  // The solver keeps a decision as long as it keeps the rule's node, so a cluster whose every rule
  // is decided has nothing more to give until a rule is added or some rule's node is dropped, as a
  // rebuild does. A tipping cluster's rules change with its group's composite rule, so it is asked
  // every time.
  decidedAtDroppedRuleNodes_ =
      allDecided && type_ != ConfigureRuleClusterTypeTipping ? dropped : -1;
  return false;
}

// The object type tag selects the static_cast, so the two must agree.
int ConfigureRuleCluster::GetRuleDepthOfObject(BehaviourGraphObject* object) {
  switch (object->GetObjectType()) {
    case BehaviourGraphObject::BehaviourGraphObjectTypeNode:
      return static_cast<BehaviourNode*>(object)->GetMinDepthFromSeed();
    case BehaviourGraphObject::BehaviourGraphObjectTypePlate:
      return static_cast<BehaviourGraphPlate*>(object)->GetDepthForARuleOnThisObject();
    case BehaviourGraphObject::BehaviourGraphObjectTypeTopological:
      return static_cast<BehaviourGraphTopological*>(object)->GetDepthForARuleOnThisObject();
    // Every type not listed above is treated as a connecting object. An object type that does not
    // derive from it needs its own case, or the cast is undefined behaviour.
    default:
      return static_cast<BehaviourGraphConnectingObject*>(object)->GetDepthForARuleOnThisObject();
  }
}

// Turns the enum value into its place in the rank table: value 0 gives 6, value 5 gives 1 and
// value 8 gives 14. The known types use ranks 1 to 17, so the fallback 0 matches none of them. A
// new RuleType needs an entry at the matching position.
int ConfigureRuleCluster::RuleTypeToInt(RuleType type) {
  const int value = static_cast<int>(type);
  const bool known = value >= 0 && value < static_cast<int>(std::size(kRuleTypeRanks));
  ZELMO_ASSERT(known);
  return known ? kRuleTypeRanks[value] : 0;
}

// ---- Base answers of the kinds ----

const std::set<int>& ConfigureRuleCluster::GetClusterIDs() {
  // An empty set stands for "not computed yet". The caller gets a reference to the cache itself,
  // which adding a rule clears.
  if (!clusterIDs_.empty()) return clusterIDs_;
  const SLBUtils slb;
  for (const ConfigureRule& rule : rules_) {
    for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
      clusterIDs_.insert(slb.EntityGetIdentifier(pair.entity));
    }
  }
  return clusterIDs_;
}

// The base leaves the attempt flag as it is; the hook is there for kinds that decide it from the
// graph.
void ConfigureRuleCluster::CheckIfClusterShouldBeAttempted(BehaviourGraph* /*graph*/) {}

void ConfigureRuleCluster::InsertClusterObject(BehaviourGraphObject* object) {
  // A linear search instead of a set keeps the objects in the order they were found. The pointers
  // are not owned.
  if (std::find(clusterObjects_.begin(), clusterObjects_.end(), object) == clusterObjects_.end()) {
    clusterObjects_.push_back(object);
  }
}

bool ConfigureRuleCluster::CollectNodesOfRules(const std::vector<ConfigureRule>& rules) {
  if (!graph_) return false;
  for (const ConfigureRule& rule : rules) {
    for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
      // Pairs without a node in the graph are skipped, so the collected objects may cover only
      // part of the rules.
      if (BehaviourNode* node = graph_->FindBehaviourNode(pair)) InsertClusterObject(node);
    }
  }
  // Looks at the whole list, so objects inserted before this call count as success too.
  return !clusterObjects_.empty();
}

int ConfigureRuleCluster::ComputeDepthOfClusterObjects() {
  for (BehaviourGraphObject* object : clusterObjects_) {
    const int depth = GetRuleDepthOfObject(object);
    // Keeps the smallest depth that is not negative; a negative depth means the object has none
    // and never replaces a real one. Starting from a negative value, objects at -1, 4, 2 and -1
    // give -1, 4, 2 and finally 2.
    if (depth_ < 0 || (depth >= 0 && depth < depth_)) depth_ = depth;
  }
  return depth_;
}

int ConfigureRuleCluster::GetClusterDepth() {
  // The depth holds until ResetCachedDataOnNextRule runs, so changed seed depths show only after
  // that reset.
  if (depth_ != kDepthNotComputed) return depth_;
  // Objects already collected are used as they stand; nodes are looked up from the rules only when
  // there are none. A cluster that still has nothing to measure trips the assertion and gets -1.
  if (clusterObjects_.empty() && (rules_.empty() || !CollectNodesOfRules(rules_))) {
    ZELMO_ASSERT(false);
    return depth_ = -1;
  }
  return ComputeDepthOfClusterObjects();
}

// Replaces the caller's set instead of adding to it, so tags of several clusters have to be merged
// by the caller.
void ConfigureRuleCluster::GetClusterTags(std::set<Tag>& tags) { tags = clusterTags_; }

// Rules are compared in order, so the same rules in another sequence do not match. Graph, label,
// attempt flag and caches play no part, and a null argument gives false.
bool ConfigureRuleCluster::EquivalentTo(ConfigureRuleCluster* other) {
  return other && type_ == other->type_ && behaviourClass_ == other->behaviourClass_ &&
         rules_ == other->rules_;
}

void ConfigureRuleCluster::DecideOrderingOfRulesWithinCluster() {}

// Returns a copy, so the walk in HasNextRuleToAttempt does not iterate over the stored vector.
std::vector<ConfigureRule> ConfigureRuleCluster::GetRulesToAttempt() { return rules_; }

// Drops what follows from the rule list itself. Clearing the decided mark matters most: without
// it, a cluster once found fully decided would not offer the new rule until some rule node was
// dropped.
void ConfigureRuleCluster::ResetCachedDataOnAddRule() {
  decidedAtDroppedRuleNodes_ = -1;
  creationOrderID_ = -1;
  clusterIDs_.clear();
}

// Drops what depends on the graph's current state, while ids and creation order survive, since the
// rules are unchanged.
void ConfigureRuleCluster::ResetCachedDataOnNextRule() {
  depth_ = kDepthNotComputed;
  clusterObjects_.clear();
  symmetricRelationFlag_ = -1;
  relationEndDataStatus_ = RelationEndDataBehaviourStatusUnknown;
}

// Empties the caller's vector first, then lists pairs in rule order. A pair used by two rules
// appears twice.
void ConfigureRuleCluster::GetRefDefPairs(std::vector<RefDefPair>& pairs) {
  pairs.clear();
  for (const ConfigureRule& rule : rules_) {
    for (const auto& [pair, subtype] : rule.GetRefDefPairs()) pairs.push_back(pair);
  }
}

int ConfigureRuleCluster::GetRuleCreationOrderID() {
  // Only an id of zero or more is kept. A negative one is asked for again on each call, so a
  // cluster that is given its graph later still gets its number. The first rule stands for the
  // whole cluster.
  if (creationOrderID_ >= 0) return creationOrderID_;
  creationOrderID_ = -1;
  if (!rules_.empty() && graph_) creationOrderID_ = graph_->GetRuleCreationOrderID(rules_.front());
  return creationOrderID_;
}

// ---- Debugging ----

std::string ConfigureRuleCluster::GetDebugString(int indent) {
  std::string name = ClusterBehaviourClassShortName(behaviourClass_);
  if (!label_.empty()) name += " " + label_;
  std::string text = Format("%-40s [%u rule(s)]  ", name.c_str(), rules_.size());
  // A negative indent counts as zero; passed on as it is, it would convert to a huge unsigned
  // length.
  const std::string separator = "\n" + std::string(indent > 0 ? indent : 0, ' ');
  const int version = graph_ ? graph_->GetInterfaceVersion() : 0;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    // Without a graph the position is -1, which the format below prints as (-01).
    const int position = graph_ ? graph_->GetRuleCreationOrderID(rules_[i]) : -1;
    char line[512];
    std::snprintf(line, sizeof(line), "(%03d)%-20s", position,
                  rules_[i].GetRuleConfigureRuleString(version).c_str());
    // The separator goes before each rule except the first, so the first shares the heading line
    // and the text ends without a line break.
    if (i > 0) text += separator;
    text += line;
  }
  return text;
}

}  // namespace ZELMOUNIT017
