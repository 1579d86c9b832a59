// The base of the behaviour-graph objects: nodes, the search queue, and the protocol between the
// search and the connecting objects (resets, arrivals, completion and rule depths).

#include "configure/behaviour_graph/behaviour_graph_object.h"

#include "configure/behaviour_graph/behaviour_graph.h"

namespace ZELMOUNIT017 {

// Two nodes with equal ids count as the same element of a set or map. Ids are unique only within
// one graph, and nodes made without a graph all get 0, so such nodes must not share a container.
bool BehaviourNodeIdLessThan::operator()(const BehaviourNode* a, const BehaviourNode* b) const {
  return a->GetId() < b->GetId();
}

// ---- The object ----

int BehaviourGraphObject::DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) {
  static_cast<void>(nodes);
  return 0;
}

void BehaviourGraphObject::DebugGetString(std::string& text) { text = "Default Graph Object"; }

void BehaviourGraphObject::BFSStatusToString(BFSNodeStatus status, std::string& text) {
  switch (status) {
    case BFSNodeStatusBad:
      text += "Bad";
      return;
    case BFSNodeStatusUnvisited:
      text += "Unvisited";
      return;
    case BFSNodeStatusEnqueuedForExpansion:
      text += "EnqueuedForExpansion";
      return;
    case BFSNodeStatusExpandedOwningObjects:
      text += "ExpandedOwningObjects";
      return;
    case BFSNodeStatusNotConfiguredOrNotAbleToMove:
      text += "NotConfiguredOrNotAbleToMove";
      return;
  }
}

// ---- The node ----

BehaviourNode::BehaviourNode(BehaviourGraph* graph, const RefDefPair& pair)
    : BehaviourGraphObject(graph), id_(graph ? graph->GetNextNodeId() : 0), pair_(pair) {}

// Must not run on a node that is still in a BFSQueue, because the queue is ordered by the depth
// changed here.
void BehaviourNode::BFSReset() {
  expansionOrder_ = -1;
  minDepth_ = -1;
  status_ = BFSNodeStatusUnvisited;
}

int BehaviourNode::GetOwningObjects(std::vector<BehaviourGraphConnectingObject*>& objects) const {
  objects = owners_;
  return static_cast<int>(objects.size());
}

void BehaviourNode::SetMinDepthFromSeed(int depth) {
  // Stores the depth as given, even if it is larger than the last one; keeping it least is the
  // caller's part. Depths 3, 1, 5 in turn leave 5 here, with the largest going 3, 3, 5.
  minDepth_ = depth;
  if (depth > -1 && (largestDepth_ == -1 || depth > largestDepth_)) largestDepth_ = depth;
}

void BehaviourNode::MarkAsTestNode(bool configured, bool freeToMove) {
  isTestNode_ = true;
  testConfigured_ = configured;
  testFreeToMove_ = freeToMove;
}

// ---- The queue ----

bool BFSQueue::DepthThenIdLessThan::operator()(const BehaviourNode* a,
                                               const BehaviourNode* b) const {
  const int depthA = a->GetMinDepthFromSeed();
  const int depthB = b->GetMinDepthFromSeed();
  // Depth decides first: id 9 at depth 1 comes before id 3 at depth 2. The id settles ties, and
  // without it a set would drop a second node of equal depth.
  if (depthA != depthB) return depthA < depthB;
  return a->GetId() < b->GetId();
}

BehaviourNode* BFSQueue::Pop() {
  BehaviourNode* front = Front();
  // Erases by position, so no depth is compared on the way out.
  nodes_.erase(nodes_.begin());
  return front;
}

// ---- Connecting objects ----

void BehaviourGraphConnectingObject::BFSReset() {
  ruleDepthKnown_ = false;
  ruleDepth_ = -1;
  nodeDepths_.clear();
}

int BehaviourGraphConnectingObject::GetDepthForARuleOnThisObject() const {
  // The first call after a reset fixes the answer. Depths recorded after it are not seen until the
  // next reset, so ask once the object's depths are in.
  if (ruleDepthKnown_) return ruleDepth_;
  int least = -1;
  for (const auto& [node, depth] : nodeDepths_) {
    if (depth >= 0 && (least == -1 || depth < least)) least = depth;
    // No depth can be lower than 0, so the walk may stop.
    if (least == 0) break;
  }
  ruleDepth_ = least;
  ruleDepthKnown_ = true;
  return least;
}

void BehaviourGraphConnectingObject::GetMinDepthOfNodes(const BehaviourNodeSet& nodes, int& depth) {
  for (const BehaviourNode* node : nodes) {
    // The depth passed in takes part: 3 on entry with nodes at -1, 5 and 2 becomes 2. Pass -1 to
    // start afresh.
    const int d = node->GetMinDepthFromSeed();
    if (d >= 0 && (depth == -1 || d < depth)) depth = d;
  }
}

void BehaviourGraphConnectingObject::AddConnectedNodes(BehaviourNode* arriving,
                                                       const std::vector<BehaviourNode*>& nodes,
                                                       std::int32_t depth,
                                                       ReleasedNodes& released) {
  for (BehaviourNode* node : nodes) {
    // Leaves out each occurrence of the arriving node, but other nodes listed twice are released
    // twice.
    if (node != arriving) released.emplace_back(node, depth);
  }
}

void BehaviourGraphConnectingObject::Own(BehaviourNode* node) {
  // Null is skipped, so kinds may pass optional nodes, alone or within a list.
  if (node) node->AddOwningObject(this);
}

void BehaviourGraphConnectingObject::Own(const std::vector<BehaviourNode*>& nodes) {
  for (BehaviourNode* node : nodes) Own(node);
}

void BehaviourGraphObjectCompletedByAll::BFSReset() {
  BehaviourGraphConnectingObject::BFSReset();
  // The count is a snapshot; nodes the kind gains later are not expected until the next reset.
  expected_ = CountAllConnectedNodes();
  arrived_.clear();
}

int BehaviourGraphObjectCompletedByAll::GetConnectedNodes(BehaviourNode* arriving,
                                                          ReleasedNodes& released) {
  // Recorded before the handler runs, so a handler that asks IsCompleted sees this arrival
  // counted. A node arriving again does not raise the count.
  RecordArrival(arriving);
  return GetConnectedNodesHandler(arriving, released);
}

void BehaviourGraphObjectCompletedByAny::BFSReset() {
  BehaviourGraphConnectingObject::BFSReset();
  anyArrived_ = false;
}

int BehaviourGraphObjectCompletedByAny::GetConnectedNodes(BehaviourNode* arriving,
                                                          ReleasedNodes& released) {
  // The flag is set but not tested here: a second call would reach the handler again, so a caller
  // that wants one answer per search must ask IsCompleted first.
  anyArrived_ = true;
  return GetConnectedNodesHandler(arriving, released);
}

bool ReleasedGroups::ShouldRelease(std::int64_t group, std::int32_t weight) {
  // An existing entry is left untouched. Group 7 at weight 2 is released, again at 2 it is
  // refused, and at 1 it is released once more and recorded at 1.
  const auto [it, inserted] = weights_.try_emplace(group, weight);
  if (inserted) return true;
  if (it->second <= weight) return false;
  it->second = weight;
  return true;
}

}  // namespace ZELMOUNIT017
