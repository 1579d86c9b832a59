/*
 * Runs the search over alternative starts one step at a time. A caller keeps asking a node for its
 * next step: the first call expands it with a walk, that call and later ones hand out queued
 * children, and null means there is nothing more to run. A finished child writes into its parent's
 * region entry before it is destroyed, so the parent must outlive it. Once the queue is empty, the
 * node combines its regions' solutions and reports in turn.
 */
#include "features/clones/graph_match_tree_node.h"

#include "features/clones/edge_chain_element.h"
#include "features/clones/edge_element.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_element.h"
#include "features/clones/graph_matcher.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortRequested() {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionCloneMatching, abort);
  return abort;
}

}  // namespace

GraphMatchTreeNode::GraphMatchTreeNode(GraphMatcher& matcher, FaceElement* sampleFace,
                                       EdgeElement* sampleEdge, CloneEntityPair candidateFace,
                                       CloneEntityPair candidateEdge)
    : matcher_(&matcher),
      sampleFace_(sampleFace),
      sampleEdge_(sampleEdge),
      candidateFace_(candidateFace),
      candidateEdge_(candidateEdge) {}

// Initialisers run in declaration order, so ownMatcher_ has to stay declared ahead of matcher_,
// which takes its pointer. The new matcher is blank until Expand copies the parent's state into
// it.
GraphMatchTreeNode::GraphMatchTreeNode(GraphMatchTreeNode* parent, FaceElement* sampleFace,
                                       EdgeElement* sampleEdge, CloneEntityPair candidateFace,
                                       CloneEntityPair candidateEdge, bool boundaryLoop, int region)
    : parent_(parent),
      ownMatcher_(std::make_unique<GraphMatcher>()),
      matcher_(ownMatcher_.get()),
      sampleFace_(sampleFace),
      sampleEdge_(sampleEdge),
      candidateFace_(candidateFace),
      candidateEdge_(candidateEdge),
      boundaryLoop_(boundaryLoop),
      region_(region) {}

// Defined here because the header only forward-declares GraphMatcher, and deleting the owned
// matcher needs the complete type.
GraphMatchTreeNode::~GraphMatchTreeNode() = default;

std::unique_ptr<GraphMatchTreeNode> GraphMatchTreeNode::ProcessNextStep(ResultType& result) {
  // Set once all starts of one region have failed. Children still queued for other regions are
  // then never run.
  if (failed_) {
    ReportToParent(false);
    return nullptr;
  }
  if (!expanded_) {
    expanded_ = true;
    if (IsAbortRequested()) {
      result = ResultTypeAborted;
      return nullptr;
    }
    if (!Expand()) {
      ReportToParent(false);
      return nullptr;
    }
    if (children_.empty()) {
      ReportToParent(true);
      return nullptr;
    }
  }
  if (!children_.empty()) {
    std::unique_ptr<GraphMatchTreeNode> child = std::move(children_.front());
    children_.pop_front();
    return child;
  }
  CombineRegions();
  ReportToParent(true);
  return nullptr;
}

bool GraphMatchTreeNode::Expand() {
  // The copy is taken at expansion, not at construction, so that it includes loops which earlier
  // regions have since added to the parent.
  if (parent_) matcher_->CopyMatchStateFrom(*parent_->matcher_);
  EdgeChainElement* loop = sampleEdge_ ? sampleFace_->GetLoop(sampleEdge_->GetTag()) : nullptr;
  if (!loop) return false;
  // Another walk or region may have covered the loop since this node was queued.
  const bool covered =
      boundaryLoop_ ? matcher_->GetProcessedLoops().count(loop->GetLoopID()) > 0
                    : matcher_->GetVisitedSampleLoops().count(
                          {loop->GetLoopTag(), sampleFace_->GetGraph()->GetInstanceIndex()}) > 0;
  if (parent_ && covered) return true;
  if (!matcher_->FindAllBranchFaces(sampleFace_, sampleEdge_, candidateFace_, candidateEdge_)) {
    return false;
  }
  std::vector<GraphMatcher::Branch> branches;
  if (matcher_->GetNextIndependentBranches(branches) == 0) {
    solutions_.AddSolution(matcher_->GetFaceMapping(), matcher_->GetEdgeMapping());
    return true;
  }
  int region = 0;
  for (const GraphMatcher::Branch& branch : branches) {
    ++region;
    std::vector<GraphMatcher::Start> starts;
    // A region without a start cannot be matched, so the node fails at once and children already
    // queued for earlier regions are dropped.
    if (!branch.GetCandidateFacesAndEdges(starts) || starts.empty()) return false;
    const bool boundaryLoop = branch.type == GraphMatcher::BranchType::kBoundaryLoop;
    for (const GraphMatcher::Start& start : starts) {
      children_.push_back(std::make_unique<GraphMatchTreeNode>(this, branch.GetSampleFace(),
                                                               branch.GetSampleEdge(), start.first,
                                                               start.second, boundaryLoop, region));
    }
    // Two branches with 3 and 2 starts give regions 1 and 2, five children in the queue, and
    // pending counts of 3 and 2.
    Region& entry = regions_[region];
    entry.pending = static_cast<int>(starts.size());
  }
  return true;
}

void GraphMatchTreeNode::ReportChildResult(bool success, int region,
                                           const GraphMatchTreeNode& child) {
  Region& entry = regions_[region];
  if (success && !entry.success) {
    entry.visitedLoops = child.matcher_->GetVisitedSampleLoops();
    entry.processedLoops = child.matcher_->GetProcessedLoops();
    entry.success = true;
  }
  if (success) {
    const std::vector<GraphMatchSolution>& solutions = child.solutions_.GetSolutions();
    entry.solutions.insert(entry.solutions.end(), solutions.begin(), solutions.end());
  }
  // With three starts, the first two reports return here and the third settles the region; one
  // success among them is enough.
  if (--entry.pending > 0) return;
  if (!entry.success) {
    failed_ = true;
    return;
  }
  // Later regions need not walk what this one covered.
  matcher_->AddCoveredLoops(entry.visitedLoops, entry.processedLoops);
}

void GraphMatchTreeNode::ReportToParent(bool success) {
  if (parent_) parent_->ReportChildResult(success, region_, *this);
}

void GraphMatchTreeNode::CombineRegions() {
  for (const auto& [index, region] : regions_) solutions_.CombineWith(region.solutions);
}

}  // namespace ZELMOUNIT017
