#pragma once

// Patterns and mirrors in the behaviour graph. One pattern or mirror of the model keeps one object
// that later calls extend, so that the search reaches every occurrence, or both sides, from any
// one of them. Both are completed by all.

#include <cstdint>
#include <map>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph_object.h"

namespace ZELMOUNIT017 {

class Mirror;
class Pattern;

// A pattern's faces by occurrence and by position within the occurrence, the nodes of its
// direction references and, for some patterns, vertex nodes in groups. How a face's arrival
// spreads depends on the pattern's structure behaviour: all rigid, change leaf shape or change
// spacing.
class BehaviourGraphPattern : public BehaviourGraphObjectCompletedByAll {
 public:
  using IndexMap = BehaviourNodeMap<std::int32_t>;

  // Each key of the occurrence map becomes a face node.
  BehaviourGraphPattern(BehaviourGraph* graph, const IndexMap& occurrences,
                        const IndexMap& positions, const std::vector<BehaviourNode*>& directions,
                        Pattern* pattern);

  void BFSReset() override;
  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypePattern;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  // Appends.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  // Each occurrence, position or vertex group goes out once a search at each weight.
  int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) override;

  // A node already present keeps its numbers.
  void AddPatternFaceNodes(const IndexMap& occurrences, const IndexMap& positions);
  void AddPatternDirectionNodes(const std::vector<BehaviourNode*>& directions);
  // A node that is already a vertex node keeps its old entry.
  void AddVertexOccurrenceNodes(const IndexMap& occurrences);
  // A new vertex node with the group key -k.
  void AddVertexNode(BehaviourNode* vertex, std::int32_t k);
  // The nodes form one new group, unless one of them was a vertex node already.
  void AddVertexGroup(const std::vector<BehaviourNode*>& vertices);

  // -1 when absent.
  std::int32_t GetPositionOfNode(BehaviourNode* node) const;
  std::int32_t GetOccurrenceOfNode(BehaviourNode* node) const;
  Pattern* GetPattern() const { return pattern_; }
  const BehaviourNodeSet& GetPatternFaceNodes() const { return faces_; }
  const BehaviourNodeSet& GetVertexNodes() const { return vertices_; }
  // Resets every node the maps name (test surface only).
  void TestResetBFSNodeStatus();

 private:
  // The nodes of one group key, in node order, made afresh after each change and reset.
  using GroupIndex = std::map<std::int32_t, std::vector<BehaviourNode*>>;
  void BuildIndices();
  // Appends the group's nodes that are not `arriving` (and, with `unexpandedOnly`, not expanded),
  // unless the search released the group before at no greater weight.
  template <typename Nodes>
  void ReleaseGroupOnce(std::int64_t key, const Nodes& nodes, BehaviourNode* arriving,
                        std::int32_t depth, bool unexpandedOnly, ReleasedNodes& released);
  void ReleaseByPositionOnce(BehaviourNode* arriving, ReleasedNodes& released);
  void ReleaseByOccurrenceOnce(BehaviourNode* arriving, ReleasedNodes& released);
  void GetConnectedNodesByPosition(BehaviourNode* arriving, ReleasedNodes& released) const;
  void GetConnectedNodesByPositionAndOccurrence(BehaviourNode* arriving,
                                                ReleasedNodes& released) const;
  void GetConnectedNodesByOccurrence(BehaviourNode* arriving, ReleasedNodes& released) const;

  BehaviourNodeSet faces_;
  BehaviourNodeSet directions_;
  Pattern* pattern_;  // Not owned.
  IndexMap occurrences_;
  IndexMap positions_;
  BehaviourNodeSet vertices_;
  std::int32_t vertexGroupCount_ = 0;
  IndexMap vertexGroups_;
  IndexMap vertexOccurrences_;
  ReleasedGroups releasedGroups_;
  bool indicesBuilt_ = false;
  GroupIndex facesByPosition_;
  GroupIndex facesByOccurrence_;
  GroupIndex verticesByGroup_;
  GroupIndex verticesByOccurrence_;
};

// Either one group of nodes that move together (a rigid mirror, or a group symmetric in itself),
// or a mirror plane with pairs of symmetric groups: side-two group i mirrors side-one group i.
class BehaviourGraphMirror : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphMirror(BehaviourGraph* graph, const std::vector<BehaviourNode*>& group,
                       Mirror* mirror);
  BehaviourGraphMirror(BehaviourGraph* graph, BehaviourNode* plane, Mirror* mirror);

  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeMirror; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  // Each group goes out once a search at each weight.
  int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) override;
  void BFSReset() override;

  void AddSymmetricGroups(const std::vector<BehaviourNode*>& sideOne,
                          const std::vector<BehaviourNode*>& sideTwo);
  // The first group, side one before side two, that holds the node. False when the sides have
  // different numbers of groups.
  bool FindGroupOfNode(BehaviourNode* node, int& index, bool& sideOne) const;

  Mirror* GetMirror() const { return mirror_; }
  BehaviourNode* GetMirrorPlaneNode() const { return plane_; }

 private:
  BehaviourNode* plane_ = nullptr;  // Null in the single-group form.
  std::vector<std::vector<BehaviourNode*>> sideOne_;
  std::vector<std::vector<BehaviourNode*>> sideTwo_;
  Mirror* mirror_;  // Not owned; may be null.
  // The answer of FindGroupOfNode for every node of a group, by node id.
  std::map<int, std::pair<int, bool>> groupOfNode_;
  ReleasedGroups releasedGroups_;
};

}  // namespace ZELMOUNIT017
