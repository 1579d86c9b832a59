#pragma once

// The behaviour graph of the second configure algorithm joins one node per ref-def pair through
// connecting objects, each standing for one model fact (a plate, a relation, a rule, a pattern...).
// Nodes never point at each other: a node knows only the objects that own it, and an object lists
// its nodes.
//
// A breadth-first search from the seeds spreads depths through the objects. When the search
// expands a node it tells each owning object that the node has arrived, and the object answers
// with the nodes the arrival releases, each with a relative depth (0: same depth, 1 or 2: that
// many steps further). An object completed by all keeps answering until each node it counts has
// arrived; one completed by any answers only the first arrival of a search.
//
// Sets and maps keyed by nodes are ordered by node id, never by address, so that every answer
// repeats from run to run.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class BehaviourGraph;
class BehaviourGraphConnectingObject;
class BehaviourNode;

// By creation number within the graph.
struct BehaviourNodeIdLessThan {
  bool operator()(const BehaviourNode* a, const BehaviourNode* b) const;
};

using BehaviourNodeSet = std::set<BehaviourNode*, BehaviourNodeIdLessThan>;
template <typename Value>
using BehaviourNodeMap = std::map<BehaviourNode*, Value, BehaviourNodeIdLessThan>;
// What an object answers to an arrival: nodes, each with its depth relative to the arriving one.
// The same node may come more than once.
using ReleasedNodes = std::vector<std::pair<BehaviourNode*, std::int32_t>>;

class BehaviourGraphObject {
 public:
  enum BehaviourGraphObjectType : int {
    BehaviourGraphObjectTypeNode = 0,
    BehaviourGraphObjectTypeRelation = 1,
    BehaviourGraphObjectTypeInstance = 2,
    BehaviourGraphObjectTypeTopological = 3,
    BehaviourGraphObjectTypeBlend = 4,
    BehaviourGraphObjectTypeOffsetCluster = 5,
    BehaviourGraphObjectTypeRule = 6,
    BehaviourGraphObjectTypeConnector = 7,
    BehaviourGraphObjectTypePlate = 8,
    BehaviourGraphObjectTypePattern = 9,
    BehaviourGraphObjectTypeSectionCluster = 10,
    BehaviourGraphObjectTypeBodyCoordinate = 11,
    BehaviourGraphObjectTypeEC = 12,
    BehaviourGraphObjectTypeRPF = 13,
    BehaviourGraphObjectTypeRPFCsys = 14,
    BehaviourGraphObjectTypeRelationMostNormal = 15,
    BehaviourGraphObjectTypeContourFlange = 16,
    BehaviourGraphObjectTypeGeneralCorner = 17,
    BehaviourGraphObjectTypeMirror = 18,
    BehaviourGraphObjectTypeSlotdog = 19,
    BehaviourGraphObjectTypeLoop = 20,
    BehaviourGraphObjectTypeOffsetCurve = 21,
    BehaviourGraphObjectTypeTestObject = 22,
  };

  // Where the last search left a node.
  enum BFSNodeStatus : int {
    BFSNodeStatusBad = -99,
    BFSNodeStatusUnvisited = 0,
    // A seed, or a node waiting in the queue.
    BFSNodeStatusEnqueuedForExpansion = 1,
    // Taken out of the queue and expanded.
    BFSNodeStatusExpandedOwningObjects = 2,
    // Taken out of the queue but not expanded: the solver does not let it move.
    BFSNodeStatusNotConfiguredOrNotAbleToMove = 3,
  };

  explicit BehaviourGraphObject(BehaviourGraph* graph) : graph_(graph) {}
  virtual ~BehaviourGraphObject() = default;
  BehaviourGraphObject(const BehaviourGraphObject&) = delete;
  BehaviourGraphObject& operator=(const BehaviourGraphObject&) = delete;

  // Prepares the object for a new search.
  virtual void BFSReset() = 0;
  virtual BehaviourGraphObjectType GetObjectType() const = 0;
  // Lists the object's nodes for debugging and answers the size of the list. Most kinds replace
  // the list; the base adds nothing and answers 0.
  virtual int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes);
  // Adds the object's short description; the base replaces the text with "Default Graph Object".
  virtual void DebugGetString(std::string& text);

  // Appends the word of a status; a value outside the enumeration appends nothing.
  static void BFSStatusToString(BFSNodeStatus status, std::string& text);

  BehaviourGraph* GetBehaviourGraph() const { return graph_; }

 private:
  BehaviourGraph* graph_;  // Not owned; null only for a node made outside any graph.
};

// The geometry of one ref-def pair. Nodes are made and owned only by their graph, which gives each
// a creation number (0, 1, 2 ...) that breaks ties in the search queue.
class BehaviourNode : public BehaviourGraphObject {
 public:
  BehaviourNode(BehaviourGraph* graph, const RefDefPair& pair);
  ~BehaviourNode() override = default;

  // Back to "not reached": expansion order -1, depth -1, status unvisited. The largest depth, the
  // owning objects and the test answers stay.
  void BFSReset() override;
  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeNode; }
  virtual int GetMinDepthFromSeed() const { return minDepth_; }

  int GetId() const { return id_; }
  const RefDefPair& GetOwningRefDefPair() const { return pair_; }

  // No duplicate check: an object that lists the node twice owns it twice.
  void AddOwningObject(BehaviourGraphConnectingObject* object) { owners_.push_back(object); }
  // Replaces the list with the owning objects, in the order they were added; answers the count.
  int GetOwningObjects(std::vector<BehaviourGraphConnectingObject*>& objects) const;
  const std::vector<BehaviourGraphConnectingObject*>& GetOwningObjects() const { return owners_; }

  // -2 before the first search, -1 when the last search did not reach the node. A non-negative
  // depth also raises the largest depth ever given.
  void SetMinDepthFromSeed(int depth);
  int GetLargestDepthFromSeed() const { return largestDepth_; }

  BFSNodeStatus GetBFSStatus() const { return status_; }
  void SetBFSStatus(BFSNodeStatus status) { status_ = status; }
  // The position at which the last search took the node out of its queue; -1 when it did not.
  int DebugGetBFSExpansionOrder() const { return expansionOrder_; }
  void DebugSetBFSExpansionOrder(int order) { expansionOrder_ = order; }

  // A test node answers for itself whether it is configured and free to move, in place of the
  // solver.
  void MarkAsTestNode(bool configured, bool freeToMove);
  bool IsTestNode() const { return isTestNode_; }
  bool GetTestConfigured() const { return testConfigured_; }
  bool GetTestFreeToMove() const { return testFreeToMove_; }

 private:
  int id_;
  RefDefPair pair_;
  std::vector<BehaviourGraphConnectingObject*> owners_;  // Not owned.
  bool isTestNode_ = false;
  bool testConfigured_ = false;
  bool testFreeToMove_ = false;
  int expansionOrder_ = -1;
  int minDepth_ = -2;
  BFSNodeStatus status_ = BFSNodeStatusUnvisited;
  int largestDepth_ = -1;
};

// The queue of the depth search: nodes by depth, then by id. It reads each node's depth at every
// comparison, so a queued node's depth must not change: take it out, set the depth, put it back.
// It does not own its nodes.
class BFSQueue {
 public:
  // A node already queued is not added twice.
  void Insert(BehaviourNode* node) { nodes_.insert(node); }
  bool Contains(BehaviourNode* node) const { return nodes_.count(node) > 0; }
  // The node must be queued.
  void Erase(BehaviourNode* node) { nodes_.erase(node); }
  // Both need a queue that is not empty.
  BehaviourNode* Front() const { return *nodes_.begin(); }
  BehaviourNode* Pop();
  bool Empty() const { return nodes_.empty(); }
  int Size() const { return static_cast<int>(nodes_.size()); }

 private:
  struct DepthThenIdLessThan {
    bool operator()(const BehaviourNode* a, const BehaviourNode* b) const;
  };
  std::set<BehaviourNode*, DepthThenIdLessThan> nodes_;
};

// A model fact that ties nodes together. It registers itself with each of its nodes when made.
class BehaviourGraphConnectingObject : public BehaviourGraphObject {
 public:
  explicit BehaviourGraphConnectingObject(BehaviourGraph* graph) : BehaviourGraphObject(graph) {}

  // Forgets the rule depth and the node depths of the last search.
  void BFSReset() override;
  virtual bool IsCompleteable() const = 0;
  // The arrival of a node: the nodes it releases, appended to or replacing the list as the kind
  // says; answers the size of the list.
  virtual int GetConnectedNodes(BehaviourNode* arriving, ReleasedNodes& released) = 0;
  // What the search asks on an arrival. The same as GetConnectedNodes, except that kinds which
  // release many nodes at once leave out groups an earlier arrival of the same search released at
  // no greater weight: arrivals come in depth order, so those could lower no depth.
  virtual int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) {
    return GetConnectedNodes(arriving, released);
  }

  // The depth at which the search took the node out of its queue; the later call wins.
  void SetNodeDepth(BehaviourNode* node, int depth) { nodeDepths_[node] = depth; }
  // The least non-negative depth at which the last search took one of the object's nodes out of
  // its queue, -1 for none; kept until the next reset. Plates and topology have their own forms.
  int GetDepthForARuleOnThisObject() const;

  // Lowers the depth to the least non-negative depth of the nodes; -1 means none known yet.
  static void GetMinDepthOfNodes(const BehaviourNodeSet& nodes, int& depth);
  // Appends every node but the arriving one, each with the relative depth.
  static void AddConnectedNodes(BehaviourNode* arriving, const std::vector<BehaviourNode*>& nodes,
                                std::int32_t depth, ReleasedNodes& released);

 protected:
  // Makes the object one of the node's owners.
  void Own(BehaviourNode* node);
  void Own(const std::vector<BehaviourNode*>& nodes);

 private:
  mutable int ruleDepth_ = -1;
  // True at construction, so an object never reset answers -1 without looking.
  mutable bool ruleDepthKnown_ = true;
  // Only the least depth is read from it, so its order does not matter; a hash keeps the many
  // arrivals of a big class cheap.
  std::unordered_map<const BehaviourNode*, int> nodeDepths_;
};

// Answers IsCompleteable with true.
class BehaviourGraphObjectCompleteableObjectInterface : public BehaviourGraphConnectingObject {
 public:
  using BehaviourGraphConnectingObject::BehaviourGraphConnectingObject;
  bool IsCompleteable() const override { return true; }
  virtual bool IsCompleted() const = 0;
};

// Answers every arrival until each node it counts has arrived. An object that counts no node is
// complete from its reset; one that counts a node which never arrives answers every arrival.
class BehaviourGraphObjectCompletedByAll : public BehaviourGraphObjectCompleteableObjectInterface {
 public:
  using BehaviourGraphObjectCompleteableObjectInterface::
      BehaviourGraphObjectCompleteableObjectInterface;

  // The connecting reset, then the expected count taken afresh and the arrivals forgotten.
  void BFSReset() override;
  // Records the arrival, then answers as the kind's handler does.
  int GetConnectedNodes(BehaviourNode* arriving, ReleasedNodes& released) override;
  bool IsCompleted() const override { return arrived_.size() == expected_; }
  // The number of nodes that must arrive.
  virtual std::uint64_t CountAllConnectedNodes() const = 0;
  // The kind's release of nodes; answers the size of the list after the call.
  virtual int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) = 0;

 protected:
  // Records the arrival as GetConnectedNodes does, for kinds with their own search release.
  void RecordArrival(BehaviourNode* arriving) { arrived_.insert(arriving); }

 private:
  std::uint64_t expected_ = 0;
  // Only counted and tested, never walked.
  std::unordered_set<const BehaviourNode*> arrived_;
};

// Answers only the first arrival of a search.
class BehaviourGraphObjectCompletedByAny : public BehaviourGraphObjectCompleteableObjectInterface {
 public:
  using BehaviourGraphObjectCompleteableObjectInterface::
      BehaviourGraphObjectCompleteableObjectInterface;

  void BFSReset() override;
  int GetConnectedNodes(BehaviourNode* arriving, ReleasedNodes& released) override;
  bool IsCompleted() const override { return anyArrived_; }
  virtual int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) = 0;
  virtual std::uint64_t CountAllConnectedNodes() const = 0;

 private:
  bool anyArrived_ = false;
};

// Which groups of nodes a search has already released, and at which weight, for the kinds that
// release whole member groups at once. Group keys are the kind's own.
class ReleasedGroups {
 public:
  void Clear() { weights_.clear(); }
  // True, and the group recorded at the weight, unless it went out before at no greater weight.
  bool ShouldRelease(std::int64_t group, std::int32_t weight);

 private:
  std::map<std::int64_t, std::int32_t> weights_;
};

}  // namespace ZELMOUNIT017
