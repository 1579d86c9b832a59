// The kinds of rule cluster. Each ties its rules to one object that the behaviour graph knows,
// and decides from it the cluster's depth, whether the cluster is worth attempting in the
// solver's present state, and what makes two clusters equivalent.
//
// A missing graph or object is no error: the depth is then -1 and attempt flags stay as stated.

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

namespace {

using ObjectType = BehaviourGraphObject::BehaviourGraphObjectType;

// The rule depth of the object registered under the tag with the type; -1 when there is none.
int RuleDepthOfObject(BehaviourGraph* graph, Tag tag, ObjectType type,
                      BehaviourGraphObject** found = nullptr) {
  // The out parameter is written only past this check, so a caller that passes found must start it
  // at nullptr. With a graph but no registered object, found becomes null and the result is -1.
  if (!graph) return -1;
  BehaviourGraphObject* object = graph->FindObject(tag, type);
  if (found) *found = object;
  return object ? ConfigureRuleCluster::GetRuleDepthOfObject(object) : -1;
}

int NodeDepth(BehaviourGraph* graph, const RefDefPair& pair) {
  // A missing graph and an unknown node both give -1. LowerByNodes, which calls this for each
  // pair, passes over such negative results.
  BehaviourNode* node = graph ? graph->FindBehaviourNode(pair) : nullptr;
  return node ? node->GetMinDepthFromSeed() : -1;
}

// Lowers a non-negative depth by the reached nodes of the pairs; -1 stays -1.
int LowerByNodes(BehaviourGraph* graph, int depth, const std::vector<RefDefPair>& pairs) {
  // No node can lower a depth of 0 any further, so the lookups are skipped.
  if (depth == 0) return 0;
  for (const RefDefPair& pair : pairs) {
    const int nodeDepth = NodeDepth(graph, pair);
    // Negative node depths must stay out of the minimum, or one unreached node would turn a known
    // depth into -1. For example, depth 4 with nodes at -1, 2 and 3 gives 2.
    if (nodeDepth >= 0) depth = std::min(depth, nodeDepth);
  }
  return depth;
}

// Asks whether the entity can move; `decided` is false when the graph could not tell.
bool AskAbleToMove(BehaviourGraph* graph, Tag entity, bool& decided) {
  bool able = false;
  // The short circuit leaves able false when there is no graph. Callers must look at decided
  // before they rely on the result, because false alone can mean either that the entity is fixed
  // or that nothing is known about it.
  decided = graph && graph->IsAbleToMove(entity, able);
  return able;
}

bool AskRigidGroupAbleToMove(BehaviourGraph* graph, const RefDefPair& pair, bool& decided) {
  bool able = false;
  // The contract is that of AskAbleToMove, but the question concerns the rigid group of the pair
  // and not a single entity.
  decided = graph && graph->IsRigidGroupAbleToMove(pair, able);
  return able;
}

}  // namespace

// ---- Blend behaviour ----

ConfigureRuleClusterBlendBehaviour::ConfigureRuleClusterBlendBehaviour(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules, Tag blend)
    : ConfigureRuleCluster(behaviourClass, rules),
      blend_(blend),
      blendIdentifier_(SLBUtils().EntityGetIdentifier(blend)) {
  // The blend step of the cluster order tests this type before it casts to the blend class, so
  // without it the blend IDs would play no part in the order.
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeBlendBehaviour);
}

int ConfigureRuleClusterBlendBehaviour::GetClusterDepth() {
  return RuleDepthOfObject(graph_, blend_, ObjectType::BehaviourGraphObjectTypeBlend);
}

bool ConfigureRuleClusterBlendBehaviour::EquivalentTo(ConfigureRuleCluster* other) {
  // The base comparison has to come first: it short-circuits the cast, which is valid only when
  // the other cluster is of this kind too. The kinds below that cast in their own EquivalentTo
  // keep the same order.
  return ConfigureRuleCluster::EquivalentTo(other) &&
         static_cast<ConfigureRuleClusterBlendBehaviour*>(other)->blend_ == blend_;
}

// ---- Connector axis rigidity ----

ConfigureRuleClusterConnectorAxisRigidity::ConfigureRuleClusterConnectorAxisRigidity(
    ClusterBehaviourClass behaviourClass, const ConfigureRule& rule)
    : ConfigureRuleCluster(behaviourClass, rule) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeConnectorAxisRigidity);
}

void ConfigureRuleClusterConnectorAxisRigidity::CheckIfClusterShouldBeAttempted(
    BehaviourGraph* graph) {
  // The flag can only go from true to false in this method, so a cluster already ruled out is not
  // asked about again. A rule without pairs names no entity to ask about and leaves the flag
  // alone.
  if (!shouldBeAttempted_ || rules_.empty() || rules_.front().GetRefDefPairs().empty()) return;
  bool decided = false;
  const bool able = AskAbleToMove(graph, rules_.front().GetSLBEntity(), decided);
  // Only a definite answer that the entity cannot move clears the flag. When the graph is missing
  // or cannot tell, the cluster stays eligible.
  if (decided && !able) shouldBeAttempted_ = false;
}

// ---- General corner row connectors plane ----

ConfigureRuleClusterGeneralCornerRowConnectorsPlaneRule::
    ConfigureRuleClusterGeneralCornerRowConnectorsPlaneRule(const ConfigureRule& rule)
    : ConfigureRuleCluster(ClusterBehaviourClassGeneralCornerRowConnectorsPlane, rule) {}

int ConfigureRuleClusterGeneralCornerRowConnectorsPlaneRule::GetClusterDepth() {
  if (!graph_ || rules_.empty()) return -1;
  const auto& pairs = rules_.front().GetRefDefPairs();
  // Records whether depth already holds a looked-up value, so that the initial 0 never enters the
  // minimum.
  bool any = false;
  int depth = 0;
  // At most the first two pairs are examined, and each of them is expected to name a connector
  // known to the graph.
  for (std::size_t i = 0; i < pairs.size() && i < 2; ++i) {
    BehaviourGraphObject* connector = nullptr;
    const int found = RuleDepthOfObject(graph_, pairs[i].first.entity,
                                        ObjectType::BehaviourGraphObjectTypeConnector, &connector);
    // Where execution continues past the assertion, an unregistered connector is skipped and does
    // not affect the depth. A registered connector whose own depth is -1 does: depths 3 and -1
    // give -1, while 3 and 5 give 3.
    ZELMO_ASSERT(connector != nullptr);
    if (!connector) continue;
    // -1 counts as smaller than any depth.
    depth = !any ? found : (found == -1 || depth == -1) ? -1 : std::min(depth, found);
    any = true;
  }
  // A missing graph or rule has already returned -1 above. Lookups that find no connector at all
  // end here with kDepthNotComputed instead.
  return any ? depth : kDepthNotComputed;
}

// ---- Pattern occurrence and spacing ----

ConfigureRuleClusterPatternOccurrence::ConfigureRuleClusterPatternOccurrence(
    Tag pattern, const std::vector<ConfigureRule>& rules)
    : ConfigureRuleCluster(ClusterBehaviourClassPatternOccurrence, rules), pattern_(pattern) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypePatternOccurrence);
}

const std::set<int>& ConfigureRuleClusterPatternOccurrence::GetClusterIDs() {
  // The set is filled once and then reused. An empty set does not count as a cached answer, so a
  // pattern that could not be found is looked up again on the next call.
  if (!clusterIDs_.empty() || !graph_) return clusterIDs_;
  auto* object = static_cast<BehaviourGraphPattern*>(
      graph_->FindObject(pattern_, ObjectType::BehaviourGraphObjectTypePattern));
  if (object && object->GetPattern()) clusterIDs_.insert(object->GetPattern()->GetId());
  return clusterIDs_;
}

int ConfigureRuleClusterPatternOccurrence::GetClusterDepth() {
  // Asking for the depth also records the pattern among the cluster's objects. The pointer starts
  // null because the helper leaves it untouched when there is no graph.
  BehaviourGraphObject* object = nullptr;
  const int depth =
      RuleDepthOfObject(graph_, pattern_, ObjectType::BehaviourGraphObjectTypePattern, &object);
  if (object) InsertClusterObject(object);
  return depth;
}

bool ConfigureRuleClusterPatternOccurrence::EquivalentTo(ConfigureRuleCluster* other) {
  return ConfigureRuleCluster::EquivalentTo(other) &&
         static_cast<ConfigureRuleClusterPatternOccurrence*>(other)->pattern_ == pattern_;
}

void ConfigureRuleClusterPatternOccurrence::ResetCachedDataOnNextRule() {
  ConfigureRuleCluster::ResetCachedDataOnNextRule();
  // Dropping this flag lets DecideOrderingOfRulesWithinCluster work out the order again. That
  // order depends on node depths read from the graph, so it must not outlive the other cached
  // data.
  orderingDecided_ = false;
}

ConfigureRuleClusterPatternSpacing::ConfigureRuleClusterPatternSpacing(
    Tag pattern, const std::vector<ConfigureRule>& rules)
    : ConfigureRuleCluster(ClusterBehaviourClassPatternSpacing, rules), pattern_(pattern) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypePatternSpacing);
}

const std::set<int>& ConfigureRuleClusterPatternSpacing::GetClusterIDs() {
  // The tag itself serves as the ID, so no graph is needed, whereas the occurrence kind asks the
  // pattern object for its ID. Assigning the set afresh gives the same single element however
  // often this is called.
  clusterIDs_ = {pattern_};
  return clusterIDs_;
}

// The pattern is the first entity of the first rule, which is the pattern's own tag.
int ConfigureRuleClusterPatternSpacing::GetClusterDepth() {
  if (rules_.empty() || rules_.front().GetRefDefPairs().empty()) return -1;
  BehaviourGraphObject* object = nullptr;
  // The depth is looked up through the rule's entity, while the IDs and the equivalence test use
  // pattern_. The two must therefore name the same pattern, or the cluster would be ordered by one
  // and matched by another.
  const int depth = RuleDepthOfObject(graph_, rules_.front().GetSLBEntity(),
                                      ObjectType::BehaviourGraphObjectTypePattern, &object);
  if (object) InsertClusterObject(object);
  return depth;
}

bool ConfigureRuleClusterPatternSpacing::EquivalentTo(ConfigureRuleCluster* other) {
  return ConfigureRuleCluster::EquivalentTo(other) &&
         static_cast<ConfigureRuleClusterPatternSpacing*>(other)->pattern_ == pattern_;
}

// ---- Plates ----

ConfigureRuleClusterPlateBase::ConfigureRuleClusterPlateBase(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules, Tag plate)
    : ConfigureRuleCluster(behaviourClass, rules), plate_(plate) {}

int ConfigureRuleClusterPlateBase::GetClusterDepth() {
  if (!graph_) return -1;
  // The cast depends on the type passed to the lookup matching the class. A plate supplies its own
  // depth for rules placed on it, which is why RuleDepthOfObject is not used here.
  auto* plate = static_cast<BehaviourGraphPlate*>(
      graph_->FindObject(plate_, ObjectType::BehaviourGraphObjectTypePlate));
  return plate ? plate->GetDepthForARuleOnThisObject() : -1;
}

bool ConfigureRuleClusterPlateBase::EquivalentTo(ConfigureRuleCluster* other) {
  // The cast goes to the shared base class, where plate_ lives, so this one test serves both plate
  // kinds derived from it.
  return ConfigureRuleCluster::EquivalentTo(other) &&
         static_cast<ConfigureRuleClusterPlateBase*>(other)->plate_ == plate_;
}

ConfigureRuleClusterPlateAsymmetricRule::ConfigureRuleClusterPlateAsymmetricRule(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules, Tag plate)
    : ConfigureRuleClusterPlateBase(behaviourClass, rules, plate) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypePlateAsymmetricRule);
}

ConfigureRuleClusterPlateSheetMetalRigidity::ConfigureRuleClusterPlateSheetMetalRigidity(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules, Tag plate)
    : ConfigureRuleClusterPlateBase(behaviourClass, rules, plate) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypePlateSheetMetalRigidity);
}

// ---- Profile vertex rigidity ----

ConfigureRuleClusterProfileVertexRigidity::ConfigureRuleClusterProfileVertexRigidity(
    const ConfigureRule& rule)
    : ConfigureRuleCluster(ClusterBehaviourClassProfileOpenEndRigidity, rule) {}

// Attemptable again whenever the edge's rigid group can move.
void ConfigureRuleClusterProfileVertexRigidity::CheckIfClusterShouldBeAttempted(
    BehaviourGraph* graph) {
  // The second pair names the edge whose group is asked about. A rule with fewer than two pairs
  // leaves nothing to ask, and the cluster is ruled out.
  if (rules_.empty() || rules_.front().GetRefDefPairs().size() < 2) {
    shouldBeAttempted_ = false;
    return;
  }
  bool decided = false;
  const bool able = AskRigidGroupAbleToMove(graph, rules_.front().GetRefDefPair(1), decided);
  // The earlier value of the flag plays no part, and an undecided answer counts as unable. The
  // connector axis kind differs on both points: it never sets the flag again, and it keeps it when
  // nothing is known.
  shouldBeAttempted_ = decided && able;
}

// ---- Rigid procedural features ----

ConfigureRuleClusterRPFCsysRules::ConfigureRuleClusterRPFCsysRules(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules,
    Tag coordinateSystem)
    : ConfigureRuleCluster(behaviourClass, rules), coordinateSystem_(coordinateSystem) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeRPFCsysRules);
}

namespace {

BehaviourGraphRPFCsys* FindCsysObject(BehaviourGraph* graph, Tag key) {
  Interaction* interaction = graph ? graph->GetInteraction() : nullptr;
  // The key is first resolved to a coordinate system through the interaction. The graph is then
  // searched with the tag of the system that was found, not with the key itself, so both the
  // interaction and the graph must know the system.
  CoordinateSystem* system = interaction ? interaction->FindCoordinateSystem(key) : nullptr;
  if (!system) return nullptr;
  return static_cast<BehaviourGraphRPFCsys*>(
      graph->FindObject(system->GetTag(), ObjectType::BehaviourGraphObjectTypeRPFCsys));
}

}  // namespace

int ConfigureRuleClusterRPFCsysRules::GetClusterDepth() {
  BehaviourGraphRPFCsys* object = FindCsysObject(graph_, coordinateSystem_);
  if (!object) return -1;
  int depth = -1;
  for (BehaviourNode* axis : {object->GetXAxisNode(), object->GetYAxisNode(),
                              object->GetZAxisNode()}) {
    const int d = axis ? axis->GetMinDepthFromSeed() : -1;
    // Keeps the smallest non-negative depth of the three axes. The test for a negative depth lets
    // the first reached axis replace the initial -1. Axis depths of -1, 5 and 3 give 3, and three
    // unreached axes give -1.
    if (d >= 0 && (depth < 0 || d < depth)) depth = d;
  }
  return depth;
}

void ConfigureRuleClusterRPFCsysRules::GetClusterTags(std::set<Tag>& tags) {
  // This kind replaces the contents of the caller's set, while the slotdog and wrap-cut kinds only
  // insert into it. The entity behind the Z axis node stands for the whole system, and
  // clusterTags_ is used when that node cannot be reached.
  tags.clear();
  BehaviourGraphRPFCsys* object = FindCsysObject(graph_, coordinateSystem_);
  if (object && object->GetZAxisNode()) {
    tags.insert(object->GetZAxisNode()->GetOwningRefDefPair().entity);
  } else {
    tags = clusterTags_;
  }
}

bool ConfigureRuleClusterRPFCsysRules::EquivalentTo(ConfigureRuleCluster* other) {
  return ConfigureRuleCluster::EquivalentTo(other) &&
         static_cast<ConfigureRuleClusterRPFCsysRules*>(other)->coordinateSystem_ ==
             coordinateSystem_;
}

void ConfigureRuleClusterRPFCsysRules::GetRefDefPairs(std::vector<RefDefPair>& pairs) {
  BehaviourGraphRPFCsys* object = FindCsysObject(graph_, coordinateSystem_);
  if (object && object->GetZAxisNode()) {
    // The pair is appended, so whatever the caller already collected is kept. It belongs to the
    // same Z axis node that GetClusterTags uses, which keeps tags and pairs consistent with each
    // other.
    pairs.push_back(object->GetZAxisNode()->GetOwningRefDefPair());
  } else {
    ConfigureRuleCluster::GetRefDefPairs(pairs);
  }
}

ConfigureRuleClusterRPFPlanarUnderStacked::ConfigureRuleClusterRPFPlanarUnderStacked(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules,
    Tag stackingEntity, Tag feature, Tag under)
    : ConfigureRuleCluster(behaviourClass, rules),
      stackingEntity_(stackingEntity),
      feature_(feature),
      under_(under) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeRPFPlanarUnderStacked);
}

void ConfigureRuleClusterRPFPlanarUnderStacked::CheckIfClusterShouldBeAttempted(
    BehaviourGraph* graph) {
  if (!shouldBeAttempted_ || !graph) return;
  bool decided = false;
  const bool able = AskRigidGroupAbleToMove(graph, RefDefPair{stackingEntity_, nullptr}, decided);
  // The sense is the reverse of the connector axis kind: a group known to be movable clears the
  // flag, while a fixed group or an undecided answer leaves it as it was.
  if (decided && able) shouldBeAttempted_ = false;
}

bool ConfigureRuleClusterRPFPlanarUnderStacked::EquivalentTo(ConfigureRuleCluster* other) {
  // Beyond the base comparison only the stacking entity counts. Clusters that differ just in
  // feature_ or under_ are not told apart by this line.
  return ConfigureRuleCluster::EquivalentTo(other) &&
         static_cast<ConfigureRuleClusterRPFPlanarUnderStacked*>(other)->stackingEntity_ ==
             stackingEntity_;
}

ConfigureRuleClusterRPFRigityRules::ConfigureRuleClusterRPFRigityRules(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules, Tag feature,
    std::vector<Tag> unders, bool alwaysAttempt, BehaviourGraph* graph)
    : ConfigureRuleCluster(behaviourClass, rules),
      feature_(feature),
      unders_(std::move(unders)),
      alwaysAttempt_(alwaysAttempt) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeRPFRigidityRules);
  // A caller that passes a graph must also pass at least one under. Without a graph the
  // constructor stops early, and plate_ and underIsLayerFaceChangingRadius_ keep their initial
  // values, which the attempt check reads later.
  ZELMO_ASSERT(!graph || !unders_.empty());
  if (!graph || unders_.empty() || !graph->GetInteraction()) return;
  plate_ = graph->GetInteraction()->FaceGetPlate(unders_.front());
  Tag plate = kNullTag;
  // Only the status is used here; the plate handed back through the local variable is dropped,
  // since plate_ was already taken from the interaction. Both values depend on the first under
  // alone.
  underIsLayerFaceChangingRadius_ = graph->GetFacePlateStatus(unders_.front(), plate) == 1;
}

void ConfigureRuleClusterRPFRigityRules::CheckIfClusterShouldBeAttempted(
    BehaviourGraph* graph) {
  // Either exemption leaves the flag set without putting any question to the graph.
  if (!shouldBeAttempted_ || underIsLayerFaceChangingRadius_ || alwaysAttempt_) return;
  bool decided = false;
  bool able = false;
  // The plate found at construction is asked about when there is one. Otherwise the first under
  // stands in for it, as a pair without a reference.
  if (plate_ != kNullTag) {
    able = AskAbleToMove(graph, plate_, decided);
  } else if (!unders_.empty() && graph) {
    decided = graph->IsAbleToMove(RefDefPair{unders_.front(), nullptr}, able);
  }
  // An answer the graph could not give clears the flag just as a definite no does, so this kind is
  // attempted only on positive evidence of movement unless one of the exemptions above applies.
  if (!(decided && able)) shouldBeAttempted_ = false;
}

int ConfigureRuleClusterRPFRigityRules::GetClusterDepth() {
  const int depth = RuleDepthOfObject(graph_, feature_, ObjectType::BehaviourGraphObjectTypeRPF);
  std::vector<RefDefPair> pairs;
  for (Tag under : unders_) pairs.push_back(RefDefPair{under, nullptr});
  // The unders can lower the feature's depth but cannot supply one. A feature at 5 with unders at
  // 3 and -1 gives 3, while a feature at -1 stays at -1 whatever the unders hold.
  return depth < 0 ? depth : LowerByNodes(graph_, depth, pairs);
}

bool ConfigureRuleClusterRPFRigityRules::EquivalentTo(ConfigureRuleCluster* other) {
  if (!ConfigureRuleCluster::EquivalentTo(other)) return false;
  auto* rigid = static_cast<ConfigureRuleClusterRPFRigityRules*>(other);
  // The first under and the plate identify the cluster; feature_ and any later unders are not
  // compared. Two clusters without unders both yield kNullTag and so agree on this part.
  const Tag first = unders_.empty() ? kNullTag : unders_.front();
  const Tag otherFirst = rigid->unders_.empty() ? kNullTag : rigid->unders_.front();
  return first == otherFirst && rigid->plate_ == plate_;
}

// ---- Self symmetry ----

ConfigureRuleClusterSelfSymmetry::ConfigureRuleClusterSelfSymmetry(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules,
    const std::vector<int>& symmetryRuleIndices)
    : ConfigureRuleCluster(behaviourClass, rules) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeSelfSymmetry);
  for (int index : symmetryRuleIndices) {
    // Indices outside the rule list are dropped silently. With three rules and the indices 0, 2
    // and 5, only the rules at 0 and 2 are kept as symmetry rules.
    if (index >= 0 && index < static_cast<int>(rules.size())) symmetryRules_.push_back(rules[index]);
  }
}

void ConfigureRuleClusterSelfSymmetry::CheckIfClusterShouldBeAttempted(BehaviourGraph* graph) {
  if (!shouldBeAttempted_ || !graph) return;
  for (const ConfigureRule& rule : symmetryRules_) {
    // The return value of the query below is ignored, so this initial value makes a rule count as
    // not attempted when the query leaves it unwritten.
    bool attempted = false;
    graph->IsRuleAttemptedInSolver(rule, attempted);
    // One symmetry rule that was tried and not imposed because it over-defines is enough to rule
    // out the whole cluster. Rules not yet attempted do not count against it.
    if (attempted && graph->GetRuleImposedStatus(rule) == DimSysRuleStatusNotImposedOverDefining) {
      shouldBeAttempted_ = false;
      return;
    }
  }
}

int ConfigureRuleClusterSelfSymmetry::GetClusterDepth() {
  // The objects are gathered again on each call, and clearing first keeps those of an earlier call
  // out. If gathering fails the result is -1 even when depth_ already holds a value; only after it
  // succeeds is the cached depth considered.
  clusterObjects_.clear();
  if (!CollectNodesOfRules(symmetryRules_)) return -1;
  return depth_ != kDepthNotComputed ? depth_ : ComputeDepthOfClusterObjects();
}

// ---- Slotdog parallel ----

ConfigureRuleClusterSlotdogParallel::ConfigureRuleClusterSlotdogParallel(
    ClusterBehaviourClass behaviourClass, const ConfigureRule& rule, Tag slotdog)
    : ConfigureRuleCluster(behaviourClass, rule), slotdog_(slotdog) {}

int ConfigureRuleClusterSlotdogParallel::GetClusterDepth() {
  // Slotdogs have a lookup of their own in the graph, so the helper that searches by tag and type
  // does not apply.
  BehaviourGraphObject* object = graph_ ? graph_->FindSlotdogObject(slotdog_) : nullptr;
  return object ? ConfigureRuleCluster::GetRuleDepthOfObject(object) : -1;
}

void ConfigureRuleClusterSlotdogParallel::GetClusterTags(std::set<Tag>& tags) {
  tags.insert(slotdog_);
}

void ConfigureRuleClusterSlotdogParallel::GetRefDefPairs(std::vector<RefDefPair>& /*pairs*/) {
  // This kind must not be asked for pairs; it identifies itself by its tag through GetClusterTags.
  // Where the assertion does not stop the program, the caller's vector stays unchanged.
  ZELMO_ASSERT(false);
}

// ---- Thickness-face rigidity ----

ConfigureRuleClusterThicknessFaceRigidity::ConfigureRuleClusterThicknessFaceRigidity(
    ClusterBehaviourClass behaviourClass, const std::vector<ConfigureRule>& rules,
    const std::vector<RefDefPair>& thicknessFaces, const std::set<Tag>& plates)
    : ConfigureRuleCluster(behaviourClass, rules), plates_(plates), thicknessFaces_(thicknessFaces) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeThicknessFaceRigidity);
}

void ConfigureRuleClusterThicknessFaceRigidity::CheckIfClusterShouldBeAttempted(
    BehaviourGraph* graph) {
  if (!shouldBeAttempted_) return;
  bool all = true;
  for (Tag plate : plates_) {
    bool decided = false;
    const bool able = AskAbleToMove(graph, plate, decided);
    // A single plate without an answer ends the check with the flag untouched, even if an earlier
    // plate was found to be fixed. The flag is settled only once every plate has been answered
    // for.
    if (!decided) return;
    all = all && able;
  }
  // All plates must be able to move. An empty plate set leaves the flag true, because no plate
  // spoke against it.
  shouldBeAttempted_ = all;
}

int ConfigureRuleClusterThicknessFaceRigidity::GetClusterDepth() {
  int depth = -1;
  for (Tag plate : plates_) {
    if (!graph_) break;
    auto* object = static_cast<BehaviourGraphPlate*>(
        graph_->FindObject(plate, ObjectType::BehaviourGraphObjectTypePlate));
    const int d = object ? object->GetDepthForARuleOnThisObject() : -1;
    // A plate without a depth is passed over and does not force the result to -1. Plates at -1, 6
    // and 4 give 4.
    if (d >= 0 && (depth < 0 || d < depth)) depth = d;
  }
  // The face nodes can only lower a depth that some plate supplied. Without one the result stays
  // -1, even if a face node was reached.
  return depth < 0 ? depth : LowerByNodes(graph_, depth, thicknessFaces_);
}

bool ConfigureRuleClusterThicknessFaceRigidity::EquivalentTo(ConfigureRuleCluster* other) {
  if (!ConfigureRuleCluster::EquivalentTo(other)) return false;
  auto* rigid = static_cast<ConfigureRuleClusterThicknessFaceRigidity*>(other);
  // The faces are compared as a sequence, so the same faces listed in another order make the
  // clusters different. The order of the plates does not matter, since they form a set.
  return rigid->plates_ == plates_ && rigid->thicknessFaces_ == thicknessFaces_;
}

// ---- Tipping ----

ConfigureRuleClusterTipping::ConfigureRuleClusterTipping(TippingRulePriority* priority,
                                                         const ConfigureRule& rule,
                                                         int creationOrderID)
    : ConfigureRuleCluster(ClusterBehaviourClassTipping, rule),
      tippingCreationOrderID_(creationOrderID),
      priority_(priority) {
  SetConfigureRuleClusterType(ConfigureRuleClusterTypeTipping);
}

int ConfigureRuleClusterTipping::GetClusterDepth() {
  // CompareCluster sends tipping clusters to their priority before it reaches the depth step, so
  // the order never needs a depth from them. The tag and pair queries of this kind assert in the
  // same way.
  ZELMO_ASSERT(false);
  return kDepthNotComputed;
}

void ConfigureRuleClusterTipping::GetClusterTags(std::set<Tag>& /*tags*/) { ZELMO_ASSERT(false); }

bool ConfigureRuleClusterTipping::EquivalentTo(ConfigureRuleCluster* other) {
  // The base comparison is left out: the type and the creation order ID alone identify a tipping
  // cluster. A null other is not equivalent.
  return other && other->GetConfigureRuleClusterType() == type_ &&
         other->GetRuleCreationOrderID() == tippingCreationOrderID_;
}

void ConfigureRuleClusterTipping::GetRefDefPairs(std::vector<RefDefPair>& /*pairs*/) {
  ZELMO_ASSERT(false);
}

// An ambiguous rule gives way to the composite rule of its group, or to nothing.
std::vector<ConfigureRule> ConfigureRuleClusterTipping::GetRulesToAttempt() {
  ConfigureManager2* manager = graph_ ? graph_->GetOwner() : nullptr;
  // Composite decisions live in the manager, so without one the cluster's own rules are tried as
  // they stand.
  if (!manager || rules_.empty()) return rules_;
  CompositeRuleCreatorCM2Wrapper creator(manager);
  const TippingCompositeRuleDecision decision =
      manager->GetTippingRulePriority()->GetCompositeRules().DecideWhatRuleShouldBeAttempted(
          GetRuleCreationOrderID(), creator);
  using Type = TippingCompositeRuleDecision::CompositeRuleDecisionType;
  switch (decision.GetCompositeRuleDecision()) {
    case Type::kAttemptOwnRule:
      return {rules_.front()};
    case Type::kAttemptNothing:
      return {};
    case Type::kAttemptRuleAtIndex:
      break;
  }
  // The vector is read only after the decision, because the creator passed to it can add a
  // composite rule to the manager on the way.
  const std::vector<ConfigureRule>& stored = manager->GetRules().GetRuleVector();
  const int index = decision.GetIndex();
  // The index refers to the manager's rules and not to rules_. An index outside them yields an
  // empty list, so nothing is attempted.
  if (index < 0 || index >= static_cast<int>(stored.size())) return {};
  return {stored[index]};
}

// ---- Wrap-cut connector rigidity ----

ConfigureRuleClusterWrapCutConnectorRigidity::ConfigureRuleClusterWrapCutConnectorRigidity(
    ClusterBehaviourClass behaviourClass, const ConfigureRule& rule)
    : ConfigureRuleCluster(behaviourClass, rule) {}

int ConfigureRuleClusterWrapCutConnectorRigidity::GetClusterDepth() {
  if (depth_ != kDepthNotComputed) return depth_;
  // Storing -1 before the lookup caches a failure as well. Later calls return it at once for as
  // long as depth_ is not set back to kDepthNotComputed.
  depth_ = -1;
  ZELMO_ASSERT(!rules_.empty());
  if (rules_.empty()) return depth_;
  return depth_ = RuleDepthOfObject(graph_, rules_.front().GetConnector(),
                                    ObjectType::BehaviourGraphObjectTypeConnector);
}

void ConfigureRuleClusterWrapCutConnectorRigidity::GetClusterTags(std::set<Tag>& tags) {
  // Inserts into the caller's set without clearing it. A cluster without rules adds nothing.
  if (!rules_.empty()) tags.insert(rules_.front().GetConnector());
}

void ConfigureRuleClusterWrapCutConnectorRigidity::GetRefDefPairs(
    std::vector<RefDefPair>& /*pairs*/) {
  ZELMO_ASSERT(false);
}

// ---- The composite rule of a tipping group ----

void CompositeRuleCreatorCM2Wrapper::CreateCompositeRule(const std::vector<int>& rules,
                                                         bool& created, int& index) {
  Solver* solver = manager_->GetSolver();
  const std::vector<ConfigureRule>& stored = manager_->GetRules().GetRuleVector();
  std::vector<RefDefPair> pairs;
  std::set<int> seen;
  for (int id : rules) {
    // Repeated IDs contribute one pair only: 4, 7 and 4 give the pairs of 4 and 7. The full list,
    // repeats included, is still what the composite rule and its component record receive.
    if (!seen.insert(id).second) continue;
    // The IDs are positions in the manager's rule vector. Each early return leaves created and
    // index untouched, so the caller must initialise both beforehand.
    if (!solver || id < 0 || id >= static_cast<int>(stored.size())) return;
    const ConfigureRule& rule = stored[id];
    if (rule.GetRefDefPairs().empty()) return;
    bool configured = false;
    // Each component must have a configured pair and be known to the solver. One that fails
    // abandons the composite before anything has been added to the manager.
    if (!solver->IsConfigured(rule.GetRefDefPair(), configured) || !configured ||
        !solver->FindSolverRule(rule)) {
      return;
    }
    pairs.push_back(rule.GetRefDefPair());
  }
  const ConfigureRule composite = ConfigureRule::CreateDualConditionTippingCompositeRule(pairs, rules);
  int position = -1;
  if (!manager_->AddRule(composite, &position)) return;
  // The solver receives the rule as the manager stores it, read back at the position that AddRule
  // reported. That position is known only after the addition succeeded, and the component record
  // below is keyed by it.
  manager_->AddRuleToSolver(manager_->GetRules().GetRuleVector()[position]);
  manager_->GetTippingRulePriority()->GetCompositeRules().RecordCompositeComponentList(position,
                                                                                       rules);
  // Success is reported last, once the rule has been stored, passed to the solver and recorded
  // with its components.
  created = true;
  index = position;
}

}  // namespace ZELMOUNIT017
