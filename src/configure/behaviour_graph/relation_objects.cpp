// How relation, rule, equivalence-class, body-coordinate, offset-cluster and instance objects of
// the behaviour graph release their nodes.

#include "configure/behaviour_graph/relation_objects.h"

#include <algorithm>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Given the node a search has arrived at, these objects list the nodes tied to it, each with the
// depth it adds: 0 moves along with the arrival, 1 or 2 lies further off. Constructors register
// the nodes through Own, and GetConnectedNodesHandler then empties the caller's list and refills
// it. Some depths rest on state read during the call, such as a rule's status or whether a
// symmetry plane can move. Rules and equivalence classes also remember what they have released in
// the current search, so BFSReset must run before the next one.
bool Holds(const std::vector<BehaviourNode*>& nodes, const BehaviourNode* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

}  // namespace

// ---- Relation ----

BehaviourGraphRelation::BehaviourGraphRelation(BehaviourGraph* graph,
                                               const std::vector<BehaviourNode*>& nodes,
                                               Relation* relation)
    : BehaviourGraphObjectCompletedByAny(graph), relation_(relation) {
  // A group per node means that no two nodes shield each other: with a, b and c, an arrival at a
  // releases both b and c. The other constructor can put a and b in one group, and then a releases
  // only c.
  for (BehaviourNode* node : nodes) groups_.push_back({node});
  for (const auto& group : groups_) Own(group);
  // Read once here and kept, so ReleaseDepth does not ask the graph again. Without a relation or a
  // graph it stays false.
  inEquation_ = relation && graph && graph->IsRelationInEquation(relation);
}

BehaviourGraphRelation::BehaviourGraphRelation(
    BehaviourGraph* graph, const std::vector<std::vector<BehaviourNode*>>& groups,
    Relation* relation)
    : BehaviourGraphObjectCompletedByAny(graph), groups_(groups), relation_(relation) {
  for (const auto& group : groups_) Own(group);
  inEquation_ = relation && graph && graph->IsRelationInEquation(relation);
}

// Counts places, not distinct nodes: groups {a, b} and {b, c} give 4.
std::uint64_t BehaviourGraphRelation::CountAllConnectedNodes() const {
  std::uint64_t count = 0;
  for (const auto& group : groups_) count += group.size();
  return count;
}

RelationType BehaviourGraphRelation::TestGetRelationType() const { return relation_->GetType(); }

// One depth serves all the nodes of a release. With no relation it is 1, because inEquation_ is
// then false; rigid and offset relations give 0 even inside an equation, and types without a case
// of their own give 1, or 2 in an equation.
std::int32_t BehaviourGraphRelation::ReleaseDepth() const {
  std::int32_t depth = inEquation_ ? 2 : 1;
  if (!relation_) return depth;
  switch (relation_->GetType()) {
    case RelationTypeRigid:
    case RelationTypeOffset:
      return 0;
    case RelationTypeSymmetric: {
      // Drops the 2 an equation would give, so a symmetry is at most one step whether or not it is
      // in an equation.
      depth = 1;
      if (relation_->GetNumReferences() != 3) return depth;
      // A symmetry about a plane that cannot move holds its two sides at the same depth.
      const ReferenceBase* plane = relation_->GetReference(2);
      BehaviourNode* node =
          plane ? GetBehaviourGraph()->FindBehaviourNode(plane->GetRefDefPair()) : nullptr;
      // Starts true so that a null plane reference, or a plane with no node in the graph, leaves
      // the depth at 1. Only a plane node reported as unable to move brings it to 0.
      bool able = true;
      if (node) {
        GetBehaviourGraph()->IsAbleToMove(node, able);
        if (!able) depth = 0;
      }
      return depth;
    }
    default:
      return depth;
  }
}

int BehaviourGraphRelation::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                     ReleasedNodes& released) {
  released.clear();
  const std::int32_t depth = ReleaseDepth();
  // The group holding the arrival is skipped whole, so its own companions are not released here.
  // With groups {a, b} and {c, d}, an arrival at a releases c and d but not b.
  for (const auto& group : groups_) {
    if (Holds(group, arriving)) continue;
    for (BehaviourNode* node : group) released.emplace_back(node, depth);
  }
  return static_cast<int>(released.size());
}

// ---- Rule ----

BehaviourGraphRule::BehaviourGraphRule(BehaviourGraph* graph,
                                       const std::vector<BehaviourNode*>& nodes,
                                       const ConfigureRule& rule)
    : BehaviourGraphObjectCompletedByAll(graph),
      nodes_(nodes),
      ruleId_(graph->GetRuleCreationOrderID(rule)) {
  // The object keeps the rule's creation-order id rather than the rule, and uses that id to look
  // the status up on each release.
  Own(nodes_);
}

int BehaviourGraphRule::GetConnectedNodes(DimSysRuleStatus status, BehaviourNode* arriving,
                                          ReleasedNodes& released) {
  released.clear();
  // Any status but imposed leaves the list empty and the result 0.
  if (status == DimSysRuleStatusImposed) AddConnectedNodes(arriving, nodes_, 1, released);
  return static_cast<int>(released.size());
}

int BehaviourGraphRule::GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) {
  released.clear();
  // A rule over one node or none has nothing to pass on, so the status is not looked up.
  if (nodes_.size() <= 1) return 0;
  const DimSysRuleStatus status =
      GetBehaviourGraph()->GetRuleImposedStatusFromCreationOrderID(ruleId_);
  return GetConnectedNodes(status, arriving, released);
}

// Without clearing the flag, a rule that released its nodes in one search would release nothing in
// the next.
void BehaviourGraphRule::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  releasedInSearch_ = false;
}

int BehaviourGraphRule::ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) {
  // Recorded ahead of the early return, so later arrivals are noted even though they release
  // nothing.
  RecordArrival(arriving);
  released.clear();
  // Whichever node arrives first, every node goes one step further; later arrivals can lower
  // nothing.
  if (releasedInSearch_) return 0;
  GetConnectedNodesHandler(arriving, released);
  // Set only after a release that gave something. A rule that was not yet imposed at one arrival
  // is therefore tried again at the next arrival of the same search.
  if (!released.empty()) releasedInSearch_ = true;
  return static_cast<int>(released.size());
}

// ---- Equivalence class ----

BehaviourGraphECObject::BehaviourGraphECObject(BehaviourGraph* graph,
                                               const std::vector<BehaviourNode*>& nodes,
                                               EquivalenceClass* equivalenceClass)
    : BehaviourGraphObjectCompletedByAll(graph),
      equivalenceClass_(equivalenceClass),
      nodes_(nodes),
      members_(nodes.begin(), nodes.end()) {
  Own(nodes_);
}

// Drops the cached nodes of identical classes as well as the release marks, so the next search
// looks them up in the graph afresh.
void BehaviourGraphECObject::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  identicalClassNodes_.clear();
  releasedMembers_ = false;
  releasedIdenticalClasses_.clear();
}

void BehaviourGraphECObject::AddHeadReference(BehaviourNode* node) {
  // A node already held changes nothing, and the search state is kept.
  if (members_.count(node)) return;
  nodes_.push_back(node);
  members_.insert(node);
  Own(node);
  // If the members had already gone out in this search, the new node would be missed; the reset
  // lets the next arrival release the full list.
  BFSReset();
}

// Appends to the caller's list, and adds nothing when there is no interaction or the node's pair
// has no entry in the reference map.
void BehaviourGraphECObject::FindIdenticalClasses(BehaviourNode* node,
                                                  std::vector<EquivalenceClass*>& classes) const {
  Interaction* interaction = GetBehaviourGraph()->GetInteraction();
  if (!interaction) return;
  const RefDefPair& pair = node->GetOwningRefDefPair();
  const Reference* reference = interaction->FindInReferenceMap(pair, false);
  if (!reference) return;
  const std::vector<EquivalenceClass*> identical =
      BehaviourGraph::GetIdenticalClassesOfReference(*reference, pair.instance != nullptr);
  classes.insert(classes.end(), identical.begin(), identical.end());
}

const std::vector<BehaviourNode*>& BehaviourGraphECObject::GetIdenticalClassNodes(
    EquivalenceClass* identicalClass) {
  // The empty entry goes in before the lookup, so a class with no nodes in the graph is also
  // searched for only once. Map entries do not move when others are added, so the returned
  // reference holds until BFSReset clears the map.
  const auto [it, inserted] = identicalClassNodes_.try_emplace(identicalClass->GetTag());
  if (!inserted) return it->second;
  // The class's head stands for the same geometry as its members.
  std::vector<RefDefPair> pairs;
  identicalClass->GetAllReferences(pairs, true);
  for (const RefDefPair& pair : pairs) {
    if (BehaviourNode* node = GetBehaviourGraph()->FindBehaviourNode(pair))
      it->second.push_back(node);
  }
  return it->second;
}

// Adds to the set without clearing it; a node reached through two identical classes is held once,
// and the node asked about is left out.
void BehaviourGraphECObject::FindIdenticalNodes(BehaviourNode* node, BehaviourNodeSet& identical) {
  std::vector<EquivalenceClass*> classes;
  FindIdenticalClasses(node, classes);
  for (EquivalenceClass* identicalClass : classes) {
    for (BehaviourNode* member : GetIdenticalClassNodes(identicalClass)) {
      if (member != node) identical.insert(member);
    }
  }
}

int BehaviourGraphECObject::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                     ReleasedNodes& released) {
  released.clear();
  BehaviourNodeSet identical;
  FindIdenticalNodes(arriving, identical);
  for (BehaviourNode* node : nodes_) {
    // With nodes a, b and c, where only b is identical to a, an arrival at a gives b at 0 and c at
    // 1.
    if (node != arriving) released.emplace_back(node, identical.count(node) ? 0 : 1);
  }
  return static_cast<int>(released.size());
}

int BehaviourGraphECObject::ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) {
  RecordArrival(arriving);
  released.clear();
  // The first arrival releases every member, a step away unless identical to it. A later one can
  // only bring its own identical members nearer, and each identical class does that once.
  if (!releasedMembers_) {
    releasedMembers_ = true;
    std::vector<EquivalenceClass*> classes;
    FindIdenticalClasses(arriving, classes);
    // The handler below already gives members of these classes depth 0, so they are marked as
    // done; a later arrival from the same class then adds nothing.
    for (EquivalenceClass* identicalClass : classes)
      releasedIdenticalClasses_.insert(identicalClass->GetTag());
    return GetConnectedNodesHandler(arriving, released);
  }
  std::vector<EquivalenceClass*> classes;
  FindIdenticalClasses(arriving, classes);
  for (EquivalenceClass* identicalClass : classes) {
    if (!releasedIdenticalClasses_.insert(identicalClass->GetTag()).second) continue;
    for (BehaviourNode* member : GetIdenticalClassNodes(identicalClass)) {
      // An identical class may hold nodes outside this equivalence class, and those are not this
      // object's to release. If c arrives second and is identical to member d, d is offered again
      // at 0 after having gone out at 1.
      if (member != arriving && members_.count(member)) released.emplace_back(member, 0);
    }
  }
  return static_cast<int>(released.size());
}

// ---- Body coordinate system and offset cluster ----

BehaviourGraphBodyCoordinate::BehaviourGraphBodyCoordinate(BehaviourGraph* graph,
                                                           const BehaviourNodeSet& nodes)
    : BehaviourGraphObjectCompletedByAny(graph), nodes_(nodes) {
  for (BehaviourNode* node : nodes_) Own(node);
}

int BehaviourGraphBodyCoordinate::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                           ReleasedNodes& released) {
  released.clear();
  // Depth 0 for all the others: reaching one node of the system reaches the rest without a further
  // step.
  for (BehaviourNode* node : nodes_) {
    if (node != arriving) released.emplace_back(node, 0);
  }
  return static_cast<int>(released.size());
}

BehaviourGraphOffsetCluster::BehaviourGraphOffsetCluster(BehaviourGraph* graph,
                                                         const std::vector<BehaviourNode*>& nodes,
                                                         std::int32_t alignment)
    : BehaviourGraphObjectCompletedByAny(graph), nodes_(nodes), alignment_(alignment) {
  Own(nodes_);
}

int BehaviourGraphOffsetCluster::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                          ReleasedNodes& released) {
  released.clear();
  // The alignment plays no part here; both sides of the offset go out at the arriving depth.
  AddConnectedNodes(arriving, nodes_, 0, released);
  return static_cast<int>(released.size());
}

// ---- Instance ----

BehaviourGraphInstance::BehaviourGraphInstance(BehaviourGraph* graph, BehaviourNode* definition,
                                               BehaviourNode* instance)
    : BehaviourGraphObjectCompletedByAll(graph), definition_(definition), instance_(instance) {
  Own(definition_);
  Own(instance_);
  Interaction* interaction = graph ? graph->GetInteraction() : nullptr;
  // With no interaction, or no parent body below, transformFixed_ keeps its initial true, so the
  // two nodes are held at the same depth.
  if (!interaction) return;
  const ZELMOBody body = interaction->EntityGetParentBody(instance_->GetOwningRefDefPair().entity);
  if (body.IsNull()) return;
  part_ = ZELMOPart(interaction, body, true);
  transformFixed_ = graph->IsModellingPart(part_);
}

// The test-node check is made on each call, while the part's state was settled in the constructor.
bool BehaviourGraphInstance::IsInstanceXFormFixed() const {
  return instance_->IsTestNode() || transformFixed_;
}

int BehaviourGraphInstance::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                     ReleasedNodes& released) {
  released.clear();
  const std::int32_t depth = IsInstanceXFormFixed() ? 0 : 1;
  // Any arrival other than the definition is taken to be the instance and releases the definition.
  // When both are the same node, nothing is released.
  if (arriving == definition_) {
    if (instance_ != definition_) released.emplace_back(instance_, depth);
  } else {
    released.emplace_back(definition_, depth);
  }
  return static_cast<int>(released.size());
}

}  // namespace ZELMOUNIT017
