/*
 * Builds a sample's graph by walking outwards from the root face, and hands out the elements it
 * owns, one per face or edge tag. The walk creates elements, flags the edges where the set ends
 * and splits loops there; only afterwards are the property lists made and the zero edge set. That
 * order matters, because the lists go to the chains left after splitting, and splitting resets the
 * face's zero loop. An empty candidate graph uses the same lookups and grows through them.
 */
#include "features/clones/face_edge_graph.h"

#include <deque>

#include "features/clones/edge_chain_element.h"
#include "features/clones/edge_element.h"
#include "features/clones/face_element.h"
#include "features/clones/graph_matcher.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kLevelNotGiven = -1;

// The root's edge towards the set with the smallest kernel identifier; ties keep the earlier.
class ZeroEdgeChoice {
 public:
  void Offer(Tag edge) {
    const int identifier = SLBUtils().EntityGetIdentifier(edge);
    // The null test lets the first offer in whatever its identifier; against the initial 0,
    // positive identifiers would be turned away. Offers of 12, 7 and 7 leave the first 7.
    if (edge_ == kNullTag || identifier < identifier_) {
      edge_ = edge;
      identifier_ = identifier;
    }
  }
  Tag Get() const { return edge_; }

 private:
  Tag edge_ = kNullTag;
  int identifier_ = 0;
};

}  // namespace

FaceEdgeGraph::FaceEdgeGraph(const std::set<Tag>& faces, int instance, Tag root, Tag zeroEdge,
                             int level, Interaction* interaction,
                             BoundaryMatchType boundaryMatchType, bool keepSplitFacesWhole)
    : instance_(instance),
      root_(root),
      interaction_(interaction),
      level_(level == kLevelNotGiven ? kDefaultComparisonLevel : level),
      boundaryMatchType_(boundaryMatchType) {
  // The walk reads root_, level_ and boundaryMatchType_, so it can only run once they are set.
  WalkFaceSet(faces, zeroEdge, keepSplitFacesWhole);
}

FaceEdgeGraph::FaceEdgeGraph(Interaction* interaction) : interaction_(interaction) {}

FaceEdgeGraph::~FaceEdgeGraph() {
  edges_.clear();
  faces_.clear();
}

void FaceEdgeGraph::WalkFaceSet(const std::set<Tag>& faces, Tag zeroEdge,
                                bool keepSplitFacesWhole) {
  ZeroEdgeChoice choice;
  std::set<Tag> visited;
  std::deque<Tag> queue = {root_};
  for (; !queue.empty(); queue.pop_front()) {
    const Tag face = queue.front();
    // A face is queued once for each edge that leads to it, so it can come up again after its
    // visit.
    if (visited.count(face)) continue;
    FaceElement* element = GetOrCreateFaceElement(face);
    const std::vector<Tag> edges = element->GetConnectedEdgeTags();
    for (const Tag edge : edges) {
      FaceElement* across = GetOrCreateEdgeElement(edge)->GetNextFace(face);
      // An edge with no face across, such as a seam, neither ends the set nor leads on, so it gets
      // no boundary mark.
      if (!across) continue;
      if (!faces.count(across->GetTag())) {
        element->MarkBoundaryEdge(edge, true);
        continue;
      }
      queue.push_back(across->GetTag());
      if (zeroEdge == kNullTag && face == root_) choice.Offer(edge);
    }
    // Splitting waits until all edges of this face are marked. Whether the face falls into several
    // pieces is known only after the split, so a face to be kept whole is split first and then
    // restored.
    if (boundaryMatchType_ == BoundaryMatchTypeAuto) {
      element->ProcessBoundaryLoops();
      if (keepSplitFacesWhole && element->HasSeveralSplitChains()) {
        element->UnProcessBoundaryLoops();
        element->SetIsMoreInternal();
      }
    }
    visited.insert(face);
  }
  AddComparisonProperties();
  const Tag zero = zeroEdge != kNullTag ? zeroEdge : choice.Get();
  if (zero != kNullTag) GetRootFaceElement()->MakeThisEdgeZero(zero);
}

void FaceEdgeGraph::AddComparisonProperties() {
  // Snapshots: making the lists may add elements, which must not be visited half way.
  std::vector<FaceElement*> faces;
  for (const auto& [tag, face] : faces_) faces.push_back(face.get());
  for (FaceElement* face : faces) face->AddComparisonProperties(level_);
  std::vector<EdgeElement*> edges;
  for (const auto& [tag, edge] : edges_) edges.push_back(edge.get());
  for (EdgeElement* edge : edges) edge->AddComparisonProperties(level_);
}

FaceElement* FaceEdgeGraph::GetFaceElement(Tag face) const {
  const auto found = faces_.find(face);
  return found == faces_.end() ? nullptr : found->second.get();
}

FaceElement* FaceEdgeGraph::GetOrCreateFaceElement(Tag face) {
  // The new slot holds null until the next line fills it. Map growth does not move the elements,
  // so pointers handed out earlier stay valid.
  auto& element = faces_[face];
  if (!element) element = std::make_unique<FaceElement>(this, face);
  return element.get();
}

EdgeElement* FaceEdgeGraph::GetOrCreateEdgeElement(Tag edge) {
  auto& element = edges_[edge];
  if (!element) element = std::make_unique<EdgeElement>(this, edge);
  return element.get();
}

FaceElement* FaceEdgeGraph::GetRootFaceElement() {
  return root_ == kNullTag ? nullptr : GetOrCreateFaceElement(root_);
}

FaceElement* FaceEdgeGraph::GetNextGraphRootFaceElement() {
  return next_ ? next_->GetRootFaceElement() : nullptr;
}

int FaceEdgeGraph::TestFindAllBranchFaces(std::vector<std::pair<Tag, Tag>>& starts,
                                          std::vector<std::vector<Tag>>& faceLists) {
  FaceElement* face = GetRootFaceElement();
  EdgeElement* edge = face ? face->GetFirstEdge() : nullptr;
  if (!face || !edge) return 0;
  FaceEdgeGraph candidate(interaction_);
  GraphMatcher matcher(&candidate, nullptr);
  int walks = 0;
  while (face && edge) {
    ++walks;
    starts.emplace_back(face->GetTag(), edge->GetTag());
    // The mapping before the walk is kept so that only newly reached faces are listed: with 3
    // faces mapped before and 5 after, the list gets 2.
    const CloneEntityPairMap before = matcher.GetFaceMapping();
    const bool walked =
        matcher.FindAllBranchFaces(face, edge, {face->GetTag(), 0}, {edge->GetTag(), 0});
    // Added even when the walk fails, so each start has its face list at the same position.
    std::vector<Tag>& reached = faceLists.emplace_back();
    for (const auto& [sample, image] : matcher.GetFaceMapping()) {
      if (!before.count(sample)) reached.push_back(sample.first);
    }
    std::vector<EdgeChainElement*> pending;
    if (!walked || matcher.GetBoundaryBranchLoops(pending) == 0) break;
    face = pending.front()->GetOwnerFace();
    edge = pending.front()->GetZeroEdge();
  }
  return walks;
}

}  // namespace ZELMOUNIT017
