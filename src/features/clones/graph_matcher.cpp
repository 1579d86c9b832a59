/*
 * Walks a sample graph and a candidate graph in step and records which faces, edges and loops
 * correspond. FindAllMatches clears the state and drives a stack of tree nodes, whose walks go
 * through FindAllBranchFaces; DoDeterministicMatch makes a single walk instead. A walk consumes a
 * work list: matching a loop steps across its edges, which queues neighbouring loops, until the
 * list is used up or a comparison fails. What stays unreached is gathered as branches, and Branch
 * turns them into candidate starts by reading the maps, so those queries belong after a successful
 * walk on the same matcher.
 */
#include "features/clones/graph_matcher.h"

#include <memory>

#include "features/clones/edge_chain_element.h"
#include "features/clones/edge_element.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_element.h"
#include "features/clones/graph_match_solution_group.h"
#include "features/clones/graph_match_tree_node.h"
#include "features/clones/graph_matcher_branching_manager.h"

namespace ZELMOUNIT017 {

namespace {

// Whether the walk records the start of the next region, and when it may know.
enum class RegionDecision { kNone, kRecord, kAskAfterWalk };

int InstanceOf(const FaceElement* face) { return face->GetGraph()->GetInstanceIndex(); }

}  // namespace

int GraphMatcher::s_numDeterministicmatches = 0;

GraphMatcher::GraphMatcher(FaceEdgeGraph* candidateGraph, GraphMatcherBranchingManager* branching)
    : candidateGraph_(candidateGraph), branching_(branching) {}

// Leaves candidateGraph_ null, so CopyMatchStateFrom has to run before FindAllBranchFaces, which
// dereferences it.
GraphMatcher::GraphMatcher() = default;

// Leaves the graph pointers, the branching manager and the instance indices alone. Both callers
// set templateGraph_ right afterwards, and the indices are set again at the start of a walk.
void GraphMatcher::ResetMatchState() {
  faceMap_.clear();
  edgeMap_.clear();
  loopMap_.clear();
  matchedSampleEdges_.clear();
  comparedSampleFaces_.clear();
  processedLoops_.clear();
  visitedSampleLoops_.clear();
  boundaryBranchLoops_.clear();
  multipleLoopBranches_.clear();
  regionBranches_.clear();
  workList_.clear();
  queuedLoops_.clear();
}

// The three branch lists are not copied. The parent's branches are already being explored as its
// own regions, and a child that inherited them would search them a second time.
void GraphMatcher::CopyMatchStateFrom(const GraphMatcher& parent) {
  matchedSampleEdges_ = parent.matchedSampleEdges_;
  comparedSampleFaces_ = parent.comparedSampleFaces_;
  processedLoops_ = parent.processedLoops_;
  visitedSampleLoops_ = parent.visitedSampleLoops_;
  candidateGraph_ = parent.candidateGraph_;
  faceMap_ = parent.faceMap_;
  edgeMap_ = parent.edgeMap_;
  loopMap_ = parent.loopMap_;
  branching_ = parent.branching_;
  // The walk takes the graph of its own start.
  templateGraph_ = nullptr;
}

void GraphMatcher::AddCoveredLoops(const CloneEntityPairSet& visited,
                                   const std::set<int>& processed) {
  visitedSampleLoops_.insert(visited.begin(), visited.end());
  processedLoops_.insert(processed.begin(), processed.end());
}

int GraphMatcher::FindAllMatches(FaceEdgeGraph* templateGraph, CloneEntityPair candidateFace,
                                 CloneEntityPair candidateEdge, GraphMatchSolutionGroup& solutions,
                                 ResultType* result) {
  ResetMatchState();
  templateGraph_ = templateGraph;
  solutions.Clear();
  s_numDeterministicmatches = 0;
  ResultType localResult = ResultTypeOk;
  // The status is written only when a node sees an abort; otherwise the caller's variable keeps
  // the value it came in with.
  ResultType& status = result ? *result : localResult;

  FaceElement* rootFace = templateGraph->GetRootFaceElement();
  EdgeElement* rootEdge = rootFace ? rootFace->GetFirstEdge() : nullptr;
  if (!rootEdge) return 0;

  // Depth first with an explicit stack; a popped node takes its unprocessed subtree with it.
  auto root =
      std::make_unique<GraphMatchTreeNode>(*this, rootFace, rootEdge, candidateFace, candidateEdge);
  // The root stays outside the stack, so an empty stack means that the root is on top. If the root
  // hands out A and A hands out B, B runs to null and is popped, A is asked again, and the loop
  // ends when the root itself answers null.
  std::vector<std::unique_ptr<GraphMatchTreeNode>> stack;
  GraphMatchTreeNode* top = root.get();
  while (top) {
    if (std::unique_ptr<GraphMatchTreeNode> child = top->ProcessNextStep(status)) {
      stack.push_back(std::move(child));
    } else if (!stack.empty()) {
      stack.pop_back();
    } else {
      break;
    }
    top = stack.empty() ? root.get() : stack.back().get();
  }
  for (const GraphMatchSolution& solution : root->GetSolutions().GetSolutions()) {
    solutions.AddSolution(solution.faces, solution.edges);
  }
  return static_cast<int>(solutions.GetNumSolutions());
}

bool GraphMatcher::DoDeterministicMatch(FaceEdgeGraph* templateGraph, Tag candidateFace,
                                        Tag candidateEdge, std::map<Tag, Tag>& faceMap) {
  ResetMatchState();
  templateGraph_ = templateGraph;
  FaceElement* rootFace = templateGraph->GetRootFaceElement();
  EdgeElement* rootEdge = rootFace ? rootFace->GetFirstEdge() : nullptr;
  if (!rootEdge) return false;
  const bool matched =
      FindAllBranchFaces(rootFace, rootEdge, {candidateFace, 0}, {candidateEdge, 0});
  // The pairs are copied out even when the walk failed, so the map may then hold a partial match.
  // Entries the caller already had for other faces stay.
  for (const auto& [sample, candidate] : faceMap_) faceMap[sample.first] = candidate.first;
  return matched;
}

bool GraphMatcher::FindAllBranchFaces(FaceElement* sampleFace, EdgeElement* sampleEdge,
                                      CloneEntityPair candidateFace,
                                      CloneEntityPair candidateEdge) {
  ++s_numDeterministicmatches;
  // Null here for a child's matcher, because the copied state drops the graph. A child that starts
  // in the next region thereby switches to that region's graph.
  if (!templateGraph_) templateGraph_ = sampleFace->GetGraph();

  RegionDecision region = RegionDecision::kNone;
  // If the region is not ready yet, this walk may make it so, and the question is put again
  // afterwards. If it is ready beforehand, only a walk from the graph's root records it. A later
  // walk that starts elsewhere in the same graph with the region already ready records nothing,
  // which keeps it from repeating a branch that an earlier walk has left.
  if (branching_ && templateGraph_->GetNextGraphRootFaceElement()) {
    if (!branching_->IsRegionReady(faceMap_, edgeMap_)) {
      region = RegionDecision::kAskAfterWalk;
    } else if (sampleFace == templateGraph_->GetRootFaceElement()) {
      region = RegionDecision::kRecord;
    }
  }

  // Both indices must be set before the first SamplePair or CandidatePair call below, since those
  // helpers build their keys from them.
  sampleInstance_ = InstanceOf(sampleFace);
  candidateInstance_ = candidateFace.second;
  FaceElement* candidate = candidateGraph_->GetOrCreateFaceElement(candidateFace.first);
  EdgeElement* candidateStart = candidate->GetThisEdge(candidateEdge.first);
  EdgeChainElement* sampleLoop = sampleFace->GetLoop(sampleEdge->GetTag());
  if (!candidateStart || !sampleLoop) return false;

  // The work list and the queued loops start afresh for this walk, while the maps and visited
  // loops build on what was inherited. The start pairs are assigned, not checked against earlier
  // entries.
  workList_ = {{sampleFace, sampleEdge, candidate, candidateStart}};
  faceMap_[SamplePair(sampleFace->GetTag())] = candidateFace;
  edgeMap_[SamplePair(sampleEdge->GetTag())] = candidateEdge;
  queuedLoops_ = {sampleLoop->GetLoopID()};
  visitedSampleLoops_.insert(SamplePair(sampleLoop->GetLoopTag()));

  std::set<Tag> facesReached;
  // A failed walk leaves its partial entries in the maps and collects no further branches. The
  // search discards such a node together with its matcher.
  if (!RunWorkList(facesReached)) return false;
  CollectMultipleLoopBranches(facesReached);

  const bool recordRegion =
      region == RegionDecision::kRecord ||
      (region == RegionDecision::kAskAfterWalk && branching_->IsRegionReady(faceMap_, edgeMap_));
  if (recordRegion) {
    // Cannot be null here, because a decision other than kNone required this same call to give a
    // face.
    FaceElement* nextRoot = templateGraph_->GetNextGraphRootFaceElement();
    if (EdgeElement* first = nextRoot->GetFirstEdge()) {
      regionBranches_.push_back(nextRoot->GetLoop(first->GetTag()));
    }
  }
  return true;
}

// Takes the work list in order while matching its loops makes it grow; each face is compared once.
bool GraphMatcher::RunWorkList(std::set<Tag>& facesReached) {
  // Uses an index and a copy of the entry because MatchLoop can push to the vector, and a
  // reallocation would invalidate iterators and references.
  for (std::size_t i = 0; i < workList_.size(); ++i) {
    const WorkEntry entry = workList_[i];
    const CloneEntityPair face = SamplePair(entry.sampleFace->GetTag());
    if (!comparedSampleFaces_.count(face)) {
      if (!entry.sampleFace->Compare(*entry.candidateFace)) return false;
      comparedSampleFaces_.insert(face);
    }
    if (!MatchLoop(entry)) return false;
    facesReached.insert(face.first);
  }
  return true;
}

bool GraphMatcher::MatchLoop(const WorkEntry& entry) {
  EdgeChainElement* sampleLoop = entry.sampleFace->GetLoop(entry.sampleEdge->GetTag());
  EdgeChainElement* candidateLoop = entry.candidateFace->GetLoop(entry.candidateEdge->GetTag());
  if (!sampleLoop || !candidateLoop) return false;
  const CloneEntityPair loopImage = CandidatePair(candidateLoop->GetLoopTag());
  // One sample loop tag may stand for one candidate loop only. If loop 5 is already mapped to loop
  // 12 and another entry pairs it with loop 14, emplace keeps 12 and the match fails.
  const auto [mapped, added] = loopMap_.emplace(SamplePair(sampleLoop->GetLoopTag()), loopImage);
  if (!added && mapped->second != loopImage) return false;
  // Such a loop counts as matched once its tag is mapped. It is neither compared nor walked, and
  // it is not marked as processed.
  if (sampleLoop->HasNoInteriorRun()) return true;
  if (!sampleLoop->Compare(*candidateLoop)) return false;

  if (!WalkLoopsInStep(entry, sampleLoop, candidateLoop)) return false;
  // Marked only after the whole walk has succeeded. GetCandidateEdgesForNextChain relies on this
  // to tell placed pieces from those still open.
  processedLoops_.insert(sampleLoop->GetLoopID());
  // A chain that is not its own successor is one piece of a split loop. Its successor is noted
  // without checking whether it is done, since this walk may still reach it;
  // GetBoundaryBranchLoops filters later.
  if (sampleLoop->GetNextChain() != sampleLoop) {
    boundaryBranchLoops_.push_back(sampleLoop->GetNextChain());
  }
  return true;
}

// Steps round the sample loop and the candidate loop together from the entry's edges, comparing
// each pair of edges and queueing the faces across them. A closed loop must close on both sides at
// once; an open piece is walked forward to its end, then backward from the start to its beginning,
// while the candidate loop, always whole, is followed in step.
bool GraphMatcher::WalkLoopsInStep(const WorkEntry& entry, EdgeChainElement* sampleLoop,
                                   EdgeChainElement* candidateLoop) {
  int direction = 1;
  const Tag sampleStart = entry.sampleEdge->GetTag();
  const Tag candidateStart = entry.candidateEdge->GetTag();
  sampleLoop->SetEdgeIndex(sampleStart);
  candidateLoop->SetEdgeIndex(candidateStart);
  // A seam start edge comes round twice before the loop closes.
  bool secondPass = entry.sampleEdge->IsSelfConnecting();
  EdgeElement* sample = entry.sampleEdge;
  EdgeElement* candidate = entry.candidateEdge;
  for (;;) {
    // An edge already crossed from the face on its other side is not compared or crossed again.
    // Edges with no face to step to never enter this set, so they are compared whenever they are
    // met.
    if (!matchedSampleEdges_.count(SamplePair(sample->GetTag()))) {
      if (!sample->Compare(*candidate)) return false;
      if (!StepAcrossEdge(entry.sampleFace, sample, entry.candidateFace, candidate)) return false;
    }
    edgeMap_[SamplePair(sample->GetTag())] = CandidatePair(candidate->GetTag());
    sample = sampleLoop->GetCurrentEdge(direction);
    candidate = candidateLoop->GetCurrentEdge(direction);
    if (sampleLoop->IsOpen()) {
      // For an open piece with edges 1 to 4 started at 3, the walk visits 3 and 4, finds the end,
      // resets both cursors to the start and visits 2 and 1. The start edge is not compared twice,
      // because the cursor moves before it is read.
      if (!sample && direction == 1) {
        direction = -1;
        sampleLoop->SetEdgeIndex(sampleStart);
        candidateLoop->SetEdgeIndex(candidateStart);
        sample = sampleLoop->GetCurrentEdge(direction);
        candidate = candidateLoop->GetCurrentEdge(direction);
      }
      if (!sample) return true;
      if (!candidate) return false;
      continue;
    }
    if (!candidate) return false;
    const bool sampleBack = sample->GetTag() == sampleStart;
    // With three sample edges and four candidate edges, the sample is back at its start after
    // three steps while the candidate is not, and the match fails. With three against three, both
    // return together and the loop closes, unless a seam start still has its second pass to make.
    if (candidate->GetTag() == candidateStart) {
      if (!sampleBack) return false;
      if (!secondPass) return true;
      secondPass = false;
    } else if (sampleBack) {
      return false;
    }
  }
}

// Queues the face across a matched interior edge, or checks it against the face already queued.
// Boundary edges and edges with nothing across need nothing here.
bool GraphMatcher::StepAcrossEdge(FaceElement* sampleFace, EdgeElement* sample,
                                  FaceElement* candidateFace, EdgeElement* candidate) {
  FaceElement* sampleNext =
      sample->GetIsBoundary() ? nullptr : sample->GetNextFace(sampleFace->GetTag());
  if (!sampleNext) return true;
  FaceElement* candidateNext = candidate->GetNextFace(candidateFace->GetTag());
  EdgeChainElement* nextLoop = sampleNext->GetLoop(sample->GetTag());
  // Where the sample has a face across the edge, the candidate must have one as well.
  if (!candidateNext || !nextLoop) return false;
  const CloneEntityPair face = SamplePair(sampleNext->GetTag());
  const CloneEntityPair image = CandidatePair(candidateNext->GetTag());
  // The first arrival at a loop in this walk queues it. Its face may still be mapped already,
  // through another of its loops, so MapFace has to confirm the same image. On later arrivals the
  // mapping must exist: if sample face 20 was paired with 31 and this edge leads from 20 to 33,
  // the walk fails.
  if (queuedLoops_.insert(nextLoop->GetLoopID()).second) {
    workList_.push_back({sampleNext, sample, candidateNext, candidate});
    visitedSampleLoops_.insert(SamplePair(nextLoop->GetLoopTag()));
    if (!MapFace(face, image)) return false;
  } else {
    const auto mapped = faceMap_.find(face);
    if (mapped == faceMap_.end() || mapped->second != image) return false;
  }
  // Reached only after the face across has been accepted, so membership means that the edge was
  // compared and its neighbour agreed.
  matchedSampleEdges_.insert(SamplePair(sample->GetTag()));
  return true;
}

// An existing entry is never replaced; emplace leaves it in place and the new image is merely
// compared with it.
bool GraphMatcher::MapFace(CloneEntityPair sample, CloneEntityPair candidate) {
  const auto [mapped, added] = faceMap_.emplace(sample, candidate);
  return added || mapped->second == candidate;
}

// For each face reached, its first loop that no walk has entered and that has something to walk.
void GraphMatcher::CollectMultipleLoopBranches(const std::set<Tag>& facesReached) {
  for (const Tag tag : facesReached) {
    FaceElement* face = templateGraph_->GetFaceElement(tag);
    if (!face) continue;
    for (const Tag loop : face->GetLoopTags()) {
      if (visitedSampleLoops_.count(SamplePair(loop))) continue;
      EdgeChainElement* chain = face->GetLoopOfLoopTag(loop);
      if (!chain || chain->HasNoInteriorRun() || chain->GetNumEdges() < 1) continue;
      multipleLoopBranches_.push_back(chain);
      // One loop per face is enough for one walk. For a face with three loops, the first walk
      // enters one and leaves the second as a branch; the child that walks the second reaches the
      // same face and leaves the third.
      break;
    }
  }
}

// The order matters: Expand numbers its regions in this sequence and runs them in turn, so loops
// covered by an earlier branch can spare work in a later one. The branches keep a bare pointer to
// this matcher and must not outlive it. The answer is the size of the whole vector, so pass it in
// empty.
int GraphMatcher::GetNextIndependentBranches(std::vector<Branch>& branches) {
  std::vector<EdgeChainElement*> boundary;
  GetBoundaryBranchLoops(boundary);
  for (EdgeChainElement* chain : boundary) {
    branches.push_back({this, BranchType::kBoundaryLoop, chain});
  }
  for (EdgeChainElement* chain : multipleLoopBranches_) {
    branches.push_back({this, BranchType::kMultipleLoop, chain});
  }
  for (EdgeChainElement* chain : regionBranches_) {
    branches.push_back({this, BranchType::kRegion, chain});
  }
  return static_cast<int>(branches.size());
}

int GraphMatcher::GetBoundaryBranchLoops(std::vector<EdgeChainElement*>& chains) const {
  for (EdgeChainElement* chain : boundaryBranchLoops_) {
    if (!processedLoops_.count(chain->GetLoopID())) chains.push_back(chain);
  }
  return static_cast<int>(chains.size());
}

// Replaces the contents of the vector, unlike GetBoundaryBranchLoops, which appends.
int GraphMatcher::GetMultipleLoopBranches(std::vector<EdgeChainElement*>& chains) const {
  chains = multipleLoopBranches_;
  return static_cast<int>(chains.size());
}

int GraphMatcher::GetRegionBranchEdges(std::vector<EdgeChainElement*>& chains) const {
  chains = regionBranches_;
  return static_cast<int>(chains.size());
}

int GraphMatcher::GetCandidateEdgesForNextLoop(EdgeChainElement* sampleChain,
                                               std::vector<CloneEntityPair>& edges) {
  FaceElement* sampleFace = sampleChain->GetOwnerFace();
  const int instance = InstanceOf(sampleFace);
  if (visitedSampleLoops_.count({sampleChain->GetLoopTag(), instance})) return 0;
  const auto image = faceMap_.find({sampleFace->GetTag(), instance});
  if (image == faceMap_.end()) return 0;
  const int candidateInstance = image->second.second;
  // Candidate loops that already serve as images of this face's visited loops, and so cannot be
  // offered again.
  CloneEntityPairSet used;
  for (const Tag loop : sampleFace->GetLoopTags()) {
    if (!visitedSampleLoops_.count({loop, instance})) continue;
    const auto mapped = loopMap_.find({loop, instance});
    if (mapped != loopMap_.end()) used.insert(mapped->second);
  }
  FaceElement* candidate = candidateGraph_->GetOrCreateFaceElement(image->second.first);
  const std::size_t before = edges.size();
  for (const Tag loop : candidate->GetLoopTags()) {
    if (used.count({loop, candidateInstance})) continue;
    EdgeChainElement* chain = candidate->GetLoopOfLoopTag(loop);
    if (!chain) continue;
    // Nothing fixes how the loop is turned against the sample, so any edge may be the start. If
    // the unused loops have 3 and 5 edges, this gives 8 starts.
    for (const Tag edge : chain->GetEdgeTags()) edges.emplace_back(edge, candidateInstance);
  }
  return static_cast<int>(edges.size() - before);
}

// The next piece of a split loop lies between the images of its matched neighbours. Every
// placement that leaves at least one candidate edge for each boundary gap is a start, so sample
// and candidate may differ in the number of boundary edges between pieces.
int GraphMatcher::GetCandidateEdgesForNextChain(EdgeChainElement* sampleChain,
                                                std::vector<CloneEntityPair>& edges) {
  EdgeChainElement* previous = sampleChain->GetPreviousChain();
  const int instance = InstanceOf(previous->GetOwnerFace());
  EdgeElement* previousLast = previous->GetLastEdge();
  if (!previousLast) return 0;
  // The piece before this one must have been matched already; without an image for its last edge
  // and its face there is no place to measure from.
  const auto lastImage = edgeMap_.find({previousLast->GetTag(), instance});
  const auto faceImage = faceMap_.find({previous->GetOwnerFace()->GetTag(), instance});
  if (lastImage == edgeMap_.end() || faceImage == faceMap_.end()) return 0;
  FaceElement* candidateFace = candidateGraph_->GetOrCreateFaceElement(faceImage->second.first);
  EdgeChainElement* candidateLoop = candidateFace->GetLoop(lastImage->second.first);
  if (!candidateLoop) return 0;
  candidateLoop->SetEdgeIndex(lastImage->second.first);
  // One edge at least for the boundary gap after the matched piece.
  EdgeElement* start = candidateLoop->GetCurrentEdge(2);

  int needed = 0;
  EdgeChainElement* piece = sampleChain;
  // Adds up the room for the unplaced pieces from here to the next matched one, counting the edges
  // of each plus one for the gap behind it. In a loop of two pieces the walk ends at the previous
  // piece, which then bounds the range on both sides. Coming back to the start without meeting a
  // matched piece gives no starts.
  while (!processedLoops_.count(piece->GetLoopID())) {
    needed += piece->GetNumEdges() + 1;
    piece = piece->GetNextChain();
    if (piece == sampleChain) return 0;
  }
  EdgeElement* pieceFirst = piece->GetFirstEdge();
  const auto endImage =
      pieceFirst ? edgeMap_.find({pieceFirst->GetTag(), instance}) : edgeMap_.end();
  // The end image must lie on the same candidate loop as the start, or the distance between them
  // would mean nothing.
  if (!start || endImage == edgeMap_.end() || !candidateLoop->GetThisEdge(endImage->second.first)) {
    return 0;
  }
  // Take a candidate loop with positions 0 to 9, the previous piece ending at 2 and the next
  // matched one beginning at 9. The start is 4, the distance 5, and a single piece of two edges
  // needs 3, so the count is 5 + 1 - 3 = 3. The starts are 4, 5 and 6; from 6 the piece takes 6
  // and 7, and 8 is left for the gap.
  const int count =
      candidateLoop->GetForwardDistance(start->GetTag(), endImage->second.first) + 1 - needed;
  // The gap is too short for the remaining pieces. Expand sees no starts and fails the node.
  if (count < 1) return 0;
  // Puts the cursor on the first start, so that step k of the loop below yields the edge k places
  // after it.
  candidateLoop->SetEdgeIndex(start->GetTag());
  const int candidateInstance = lastImage->second.second;
  edges.emplace_back(start->GetTag(), candidateInstance);
  for (int k = 1; k < count; ++k) {
    edges.emplace_back(candidateLoop->GetCurrentEdge(1)->GetTag(), candidateInstance);
  }
  return count;
}

CloneEntityPair GraphMatcher::GetCandidateFaceFromSampleFace(CloneEntityPair sampleFace) const {
  const auto found = faceMap_.find(sampleFace);
  return found == faceMap_.end() ? CloneEntityPair{} : found->second;
}

// An entry whose candidate tag is null counts as unknown, although GetCandidateFaceFromSampleFace
// would return it.
bool GraphMatcher::TemplateFaceHasKnownMapping(CloneEntityPair sampleFace) const {
  const auto found = faceMap_.find(sampleFace);
  return found != faceMap_.end() && found->second.first != kNullTag;
}

FaceElement* GraphMatcher::Branch::GetSampleFace() const { return sampleChain->GetOwnerFace(); }

EdgeElement* GraphMatcher::Branch::GetSampleEdge() const { return sampleChain->GetFirstEdge(); }

// Answers true even when no edge was found; the caller has to check for empty starts itself, as
// Expand does.
bool GraphMatcher::Branch::GetCandidateFacesAndEdges(std::vector<Start>& starts) const {
  FaceElement* face = GetSampleFace();
  const CloneEntityPair samplePair{face->GetTag(), InstanceOf(face)};
  const CloneEntityPair candidateFace = matcher->GetCandidateFaceFromSampleFace(samplePair);
  std::vector<CloneEntityPair> edges;
  switch (type) {
    case BranchType::kMultipleLoop:
      matcher->GetCandidateEdgesForNextLoop(sampleChain, edges);
      break;
    case BranchType::kBoundaryLoop:
      matcher->GetCandidateEdgesForNextChain(sampleChain, edges);
      break;
    // The next region's root face need not have an image yet, so the branching manager supplies
    // complete face and edge pairs, and the lookup above is not used.
    case BranchType::kRegion: {
      GraphMatcherBranchingManager* branching = matcher->GetBranchingManager();
      EdgeElement* edge = GetSampleEdge();
      if (!branching || !edge) return false;
      return branching->GetNextRegionCandidates(samplePair, {edge->GetTag(), samplePair.second},
                                                starts, matcher->GetFaceMapping(),
                                                matcher->GetEdgeMapping());
    }
  }
  // Both loop kinds stay on a face that is already matched, so all their starts share its one
  // image.
  for (const CloneEntityPair& edge : edges) starts.emplace_back(candidateFace, edge);
  return true;
}

}  // namespace ZELMOUNIT017
