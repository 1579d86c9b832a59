#pragma once

// One node of the graph matcher's search tree: a walk from one start, and for each branch that the
// walk left (a region of the node) the alternative starts as children. A node succeeds when every
// region has at least one successful child; its solutions are the cross product of its regions'.
// The root borrows the caller's matcher; every other node owns one, made from its parent's state
// when it is expanded.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/graph_match_solution_group.h"
#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class EdgeElement;
class FaceElement;
class GraphMatcher;

class GraphMatchTreeNode {
 public:
  // The root, on the caller's matcher.
  GraphMatchTreeNode(GraphMatcher& matcher, FaceElement* sampleFace, EdgeElement* sampleEdge,
                     CloneEntityPair candidateFace, CloneEntityPair candidateEdge);
  // A child for one start of the parent's region.
  GraphMatchTreeNode(GraphMatchTreeNode* parent, FaceElement* sampleFace, EdgeElement* sampleEdge,
                     CloneEntityPair candidateFace, CloneEntityPair candidateEdge,
                     bool boundaryLoop, int region);
  GraphMatchTreeNode(const GraphMatchTreeNode&) = delete;
  GraphMatchTreeNode& operator=(const GraphMatchTreeNode&) = delete;
  ~GraphMatchTreeNode();

  // The next child to process, or null when this node is done (and has reported to its parent,
  // unless it was aborted). The caller owns the child only while it runs.
  std::unique_ptr<GraphMatchTreeNode> ProcessNextStep(ResultType& result);
  bool Expand();
  void ReportChildResult(bool success, int region, const GraphMatchTreeNode& child);

  const GraphMatchSolutionGroup& GetSolutions() const { return solutions_; }

 private:
  struct Region {
    bool success = false;
    std::vector<GraphMatchSolution> solutions;
    int pending = 0;
    CloneEntityPairSet visitedLoops;
    std::set<int> processedLoops;
  };

  void ReportToParent(bool success);
  void CombineRegions();

  GraphMatchTreeNode* parent_ = nullptr;
  std::unique_ptr<GraphMatcher> ownMatcher_;
  GraphMatcher* matcher_;
  FaceElement* sampleFace_;
  EdgeElement* sampleEdge_;
  CloneEntityPair candidateFace_;
  CloneEntityPair candidateEdge_;
  bool boundaryLoop_ = false;
  int region_ = 0;
  std::map<int, Region> regions_;
  std::deque<std::unique_ptr<GraphMatchTreeNode>> children_;
  bool expanded_ = false;
  bool failed_ = false;
  GraphMatchSolutionGroup solutions_;
};

}  // namespace ZELMOUNIT017
