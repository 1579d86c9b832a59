#pragma once

// Lays the sample's face-edge graph onto a candidate place. A walk starts from a sample face and
// edge and the candidate face and edge proposed for them, and follows every interior edge across to
// the next face, stepping round the sample's and the candidate's loops together, until the part of
// the sample it can reach is matched or a comparison fails. What a walk cannot reach (another loop
// of a matched face, the next piece of a loop split at boundary edges, another region of the
// sample) becomes a branch with several candidate starts. FindAllMatches explores the branches
// depth first over a tree of nodes, each with its own copy of the match state, and collects every
// complete assignment as a solution.
//
// All keys are (tag, instance index) pairs: the sample side's index is that of the sample graph
// walked, the candidate side's that of the candidate face of the walk. The face and loop maps are
// kept consistent; the edge map is simply overwritten when an edge is met again.
//
// Each node of the search reports the abortable clone-matching code position; an abort stores
// ResultTypeAborted in the caller's result. The count of walks since the last FindAllMatches began
// is process-wide and unguarded.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EdgeChainElement;
class EdgeElement;
class FaceEdgeGraph;
class FaceElement;
class GraphMatchSolutionGroup;
class GraphMatcherBranchingManager;

class GraphMatcher {
 public:
  using Start = std::pair<CloneEntityPair, CloneEntityPair>;

  enum class BranchType : int { kMultipleLoop = 0, kBoundaryLoop = 1, kRegion = 2 };

  // What a walk left for other walks: a chain to start from and where it may start.
  struct Branch {
    GraphMatcher* matcher = nullptr;
    BranchType type = BranchType::kMultipleLoop;
    EdgeChainElement* sampleChain = nullptr;

    // False only when a region's starts cannot be given.
    bool GetCandidateFacesAndEdges(std::vector<Start>& starts) const;
    FaceElement* GetSampleFace() const;
    EdgeElement* GetSampleEdge() const;
  };

  // Walks made since the last FindAllMatches began.
  static int s_numDeterministicmatches;

  // Neither is owned.
  GraphMatcher(FaceEdgeGraph* candidateGraph, GraphMatcherBranchingManager* branching);
  GraphMatcher();

  // All the ways the template graph maps onto the candidate from that face and edge; answers their
  // number. A null result is allowed.
  int FindAllMatches(FaceEdgeGraph* templateGraph, CloneEntityPair candidateFace,
                     CloneEntityPair candidateEdge, GraphMatchSolutionGroup& solutions,
                     ResultType* result);
  // One walk without branches from the template's root, with the candidate in placement 0. Fills
  // sample face tag to candidate face tag.
  bool DoDeterministicMatch(FaceEdgeGraph* templateGraph, Tag candidateFace, Tag candidateEdge,
                            std::map<Tag, Tag>& faceMap);
  bool FindAllBranchFaces(FaceElement* sampleFace, EdgeElement* sampleEdge,
                          CloneEntityPair candidateFace, CloneEntityPair candidateEdge);

  int GetNextIndependentBranches(std::vector<Branch>& branches);
  // Appends those whose loop is not processed yet.
  int GetBoundaryBranchLoops(std::vector<EdgeChainElement*>& chains) const;
  int GetMultipleLoopBranches(std::vector<EdgeChainElement*>& chains) const;
  int GetRegionBranchEdges(std::vector<EdgeChainElement*>& chains) const;
  // Starts of the next piece of a split loop, between its matched neighbours.
  int GetCandidateEdgesForNextChain(EdgeChainElement* sampleChain,
                                    std::vector<CloneEntityPair>& edges);
  // Starts of another loop of a matched face: every edge of the candidate face's unused loops.
  int GetCandidateEdgesForNextLoop(EdgeChainElement* sampleChain,
                                   std::vector<CloneEntityPair>& edges);

  // (0, 0) when unmapped.
  CloneEntityPair GetCandidateFaceFromSampleFace(CloneEntityPair sampleFace) const;
  bool TemplateFaceHasKnownMapping(CloneEntityPair sampleFace) const;
  const CloneEntityPairMap& GetFaceMapping() const { return faceMap_; }
  const CloneEntityPairMap& GetEdgeMapping() const { return edgeMap_; }
  const std::set<int>& GetProcessedLoops() const { return processedLoops_; }
  const CloneEntityPairSet& GetVisitedSampleLoops() const { return visitedSampleLoops_; }
  GraphMatcherBranchingManager* GetBranchingManager() const { return branching_; }

  // The search tree's hand-overs: a child starts from its parent's state, and a region's first
  // successful child passes on the loops it covered.
  void CopyMatchStateFrom(const GraphMatcher& parent);
  void AddCoveredLoops(const CloneEntityPairSet& visited, const std::set<int>& processed);

 private:
  struct WorkEntry {
    FaceElement* sampleFace;
    EdgeElement* sampleEdge;
    FaceElement* candidateFace;
    EdgeElement* candidateEdge;
  };

  void ResetMatchState();
  bool RunWorkList(std::set<Tag>& facesReached);
  bool MatchLoop(const WorkEntry& entry);
  bool WalkLoopsInStep(const WorkEntry& entry, EdgeChainElement* sampleLoop,
                       EdgeChainElement* candidateLoop);
  bool StepAcrossEdge(FaceElement* sampleFace, EdgeElement* sample, FaceElement* candidateFace,
                      EdgeElement* candidate);
  bool MapFace(CloneEntityPair sample, CloneEntityPair candidate);
  void CollectMultipleLoopBranches(const std::set<Tag>& facesReached);
  CloneEntityPair SamplePair(Tag tag) const { return {tag, sampleInstance_}; }
  CloneEntityPair CandidatePair(Tag tag) const { return {tag, candidateInstance_}; }

  std::vector<WorkEntry> workList_;
  std::set<int> queuedLoops_;
  CloneEntityPairSet matchedSampleEdges_;
  std::set<int> processedLoops_;
  CloneEntityPairSet comparedSampleFaces_;
  CloneEntityPairSet visitedSampleLoops_;
  FaceEdgeGraph* candidateGraph_ = nullptr;
  FaceEdgeGraph* templateGraph_ = nullptr;
  CloneEntityPairMap faceMap_;
  CloneEntityPairMap edgeMap_;
  CloneEntityPairMap loopMap_;
  std::vector<EdgeChainElement*> boundaryBranchLoops_;
  std::vector<EdgeChainElement*> multipleLoopBranches_;
  std::vector<EdgeChainElement*> regionBranches_;
  int sampleInstance_ = -1;
  int candidateInstance_ = 0;
  GraphMatcherBranchingManager* branching_ = nullptr;
};

}  // namespace ZELMOUNIT017
