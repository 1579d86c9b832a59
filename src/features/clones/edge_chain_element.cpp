/*
 * Holds the edges of a face loop in order and walks them with a cursor. The kernel is read on
 * demand: the first call that needs the counts or tags fetches and keeps them, and BuildEdgeList
 * turns the tags into elements from the owner face's graph. SplitAtBoundaryEdges cuts a closed
 * chain into open pieces whose edge lists are filled at once, so they do not read the loop's edges
 * again. Registered properties decide what Compare looks at.
 */
#include "features/clones/edge_chain_element.h"

#include "features/clones/edge_element.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_element.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// Unguarded by design: one search runs at a time.
int s_nextLoopId = 0;

}  // namespace

EdgeChainElement::EdgeChainElement(FaceElement* owner, Tag loop)
    : owner_(owner), loop_(loop), loopId_(s_nextLoopId++) {}

int EdgeChainElement::GetNumEdges() {
  if (edgeCount_ < 0) {
    SLBUtils kernel;
    std::vector<Tag> fins;
    kernel.LoopGetFins(loop_, &fins);
    edgeTags_.clear();
    for (const Tag fin : fins) edgeTags_.push_back(kernel.FinGetEdge(fin));
    edgeCount_ = static_cast<int>(edgeTags_.size());
  }
  return edgeCount_;
}

const std::vector<Tag>& EdgeChainElement::GetEdgeTags() {
  GetNumEdges();
  return edgeTags_;
}

int EdgeChainElement::GetNumVertices() {
  // A piece keeps its loop's tag and gets no vertex count of its own, so it answers for the whole
  // loop here, not for its run.
  if (vertexCount_ < 0) vertexCount_ = SLBUtils().LoopGetVertices(loop_, nullptr);
  return vertexCount_;
}

void EdgeChainElement::BuildEdgeList() {
  // Pieces arrive with their edges already filled, and a count of zero marks a loop already found
  // to have none; neither needs the kernel again.
  if (!edges_.empty() || edgeCount_ == 0) return;
  GetNumEdges();
  FaceEdgeGraph* graph = owner_->GetGraph();
  for (std::size_t i = 0; i < edgeTags_.size(); ++i) {
    edges_.push_back(graph->GetOrCreateEdgeElement(edgeTags_[i]));
    positionOfEdge_[edgeTags_[i]] = static_cast<int>(i);  // A later occurrence wins.
  }
}

void EdgeChainElement::MoveCursor(int step) {
  BuildEdgeList();
  const int count = static_cast<int>(edges_.size());
  cursor_ += step;
  if (open_) {
    // Off either end the cursor parks at -1, so one more step of +1 lands on the first edge again.
    if (cursor_ < 0 || cursor_ >= count) cursor_ = -1;
    return;
  }
  // A closed loop wraps round as often as the step asks: a loop of one edge wraps on every step.
  cursor_ = count == 0 ? 0 : ((cursor_ % count) + count) % count;
}

EdgeElement* EdgeChainElement::GetCurrentEdge(int step) {
  MoveCursor(step);
  if (cursor_ < 0 || cursor_ >= static_cast<int>(edges_.size())) return nullptr;
  return edges_[cursor_];
}

void EdgeChainElement::SetEdgeIndex(Tag edge) {
  BuildEdgeList();
  if (edge == kNullTag) {
    cursor_ = zeroPosition_;
    return;
  }
  const auto found = positionOfEdge_.find(edge);
  // An edge the chain lacks leaves the cursor where it was.
  if (found != positionOfEdge_.end()) cursor_ = found->second;
}

void EdgeChainElement::SetZeroEdge(Tag edge) {
  BuildEdgeList();
  const auto found = positionOfEdge_.find(edge);
  if (found != positionOfEdge_.end()) zeroPosition_ = found->second;
}

EdgeElement* EdgeChainElement::GetFirstEdge() {
  BuildEdgeList();
  if (edges_.empty()) return nullptr;
  return open_ ? edges_.front() : GetZeroEdge();
}

EdgeElement* EdgeChainElement::GetZeroEdge() {
  BuildEdgeList();
  if (zeroPosition_ >= static_cast<int>(edges_.size())) return nullptr;
  return edges_[zeroPosition_];
}

EdgeElement* EdgeChainElement::GetLastEdge() {
  BuildEdgeList();
  return edges_.empty() ? nullptr : edges_.back();
}

EdgeElement* EdgeChainElement::GetThisEdge(Tag edge) {
  BuildEdgeList();
  const auto found = positionOfEdge_.find(edge);
  return found == positionOfEdge_.end() ? nullptr : edges_[found->second];
}

int EdgeChainElement::GetForwardDistance(Tag from, Tag to) {
  BuildEdgeList();
  // Both edges must be in the chain, or the lookup throws. In a closed chain of 5 edges, going
  // from position 3 to position 1 takes 5 - 3 + 1 = 3 steps.
  const int start = positionOfEdge_.at(from);
  const int end = positionOfEdge_.at(to);
  return end >= start ? end - start : static_cast<int>(edges_.size()) - start + end;
}

// Needs a non-empty chain, since it divides by the count. Adding the count lifts negative
// remainders: with 6 edges, -1 gives 5 and 7 gives 1.
int EdgeChainElement::WrappedPosition(int position) const {
  const int count = static_cast<int>(edges_.size());
  return ((position % count) + count) % count;
}

bool EdgeChainElement::EdgeIsBoundary(int position) const {
  return edges_[WrappedPosition(position)]->GetIsBoundary();
}

bool EdgeChainElement::EdgeIsSingleFace(int position) const {
  return edges_[WrappedPosition(position)]->IsSelfConnecting();
}

std::unique_ptr<EdgeChainElement> EdgeChainElement::MakePiece(int start, int end) {
  auto piece = std::make_unique<EdgeChainElement>(owner_, loop_);
  piece->open_ = true;
  piece->hasBoundaryEdge_ = hasBoundaryEdge_;
  // The end may lie past the end of the list: with 6 edges, start 5 and end 6 give a length of 2,
  // covering positions 5 and 0.
  const int length = WrappedPosition(end - start) + 1;
  for (int k = 0; k < length; ++k) {
    EdgeElement* edge = edges_[WrappedPosition(start + k)];
    piece->positionOfEdge_[edge->GetTag()] = k;
    piece->edgeTags_.push_back(edge->GetTag());
    piece->edges_.push_back(edge);
  }
  // Setting the count keeps GetNumEdges from replacing the piece's tags with those of the whole
  // loop.
  piece->edgeCount_ = length;
  return piece;
}

std::vector<std::unique_ptr<EdgeChainElement>> EdgeChainElement::SplitAtBoundaryEdges() {
  std::vector<std::unique_ptr<EdgeChainElement>> pieces;
  BuildEdgeList();
  if (open_ || !hasBoundaryEdge_) return pieces;
  const int count = static_cast<int>(edges_.size());
  if (count < 2) {
    noInteriorRun_ = true;
    return pieces;
  }
  // A run starts at an interior edge that follows a boundary edge; single-face edges are passed
  // over, since they neither start nor end a run.
  std::vector<int> starts;
  int previous = zeroPosition_;
  // Goes once round from the edge after the zero edge, so the last step tests the zero edge itself
  // and a run that spans it is not cut there.
  for (int k = 1; k <= count; ++k) {
    const int position = zeroPosition_ + k;
    if (EdgeIsSingleFace(position)) continue;
    if (!EdgeIsBoundary(position) && EdgeIsBoundary(previous)) {
      starts.push_back(WrappedPosition(position));
    }
    previous = position;
  }
  if (starts.empty()) {
    noInteriorRun_ = true;
    return pieces;
  }
  for (const int start : starts) {
    int end = start;
    // Trailing single-face edges are left off, while those between two interior edges stay in.
    // With positions 1 and 4 of 6 as boundary, no single-face edges and the zero edge at 0, the
    // starts 2 and 5 give one piece of positions 2 and 3 and one of 5 and 0.
    for (int k = 1; k < count && !EdgeIsBoundary(start + k); ++k) {
      if (!EdgeIsSingleFace(start + k)) end = start + k;
    }
    pieces.push_back(MakePiece(start, end));
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // A lone piece links to itself. The links are plain pointers, so the pieces must be kept alive
    // together.
    EdgeChainElement* next = pieces[(i + 1) % pieces.size()].get();
    pieces[i]->next_ = next;
    next->previous_ = pieces[i].get();
  }
  return pieces;
}

void EdgeChainElement::AddProperty(EdgeChainElementPropertyType type) {
  // Open pieces take no properties, so their own Compare has nothing to check and answers true.
  if (open_) return;
  if (type == EdgeChainElementPropertyType::kEdgeCount) GetNumEdges();
  if (type == EdgeChainElementPropertyType::kVertexCount) GetNumVertices();
  properties_.push_back(type);
}

void EdgeChainElement::AddComparisonProperties(int level) {
  if (level != FaceEdgeGraph::kDefaultComparisonLevel || open_) return;
  AddProperty(EdgeChainElementPropertyType::kEdgeCount);
  AddProperty(EdgeChainElementPropertyType::kVertexCount);
}

bool EdgeChainElement::Compare(EdgeChainElement& other) {
  for (const EdgeChainElementPropertyType type : properties_) {
    const bool equal = type == EdgeChainElementPropertyType::kEdgeCount
                           ? GetNumEdges() == other.GetNumEdges()
                           : GetNumVertices() == other.GetNumVertices();
    if (!equal) return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
