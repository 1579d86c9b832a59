#pragma once

// The topology of faces and edges that clone finding matches. A sample graph is built at once from
// a set of faces: a breadth-first walk from the root face makes the elements, marks the edges where
// the set ends and gives every element the comparison properties of its level, with their values. A
// candidate graph starts empty and grows as the matcher asks it for faces and edges; its elements
// carry no property lists and compute a value only when a sample element's comparison needs it, so
// one candidate graph serves a whole search and the kernel is asked each thing once.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EdgeElement;
class FaceElement;
class Interaction;

class FaceEdgeGraph {
 public:
  static constexpr int kDefaultComparisonLevel = 1;

  // A sample graph of the faces of one placement. `root` must be one of them; with a null
  // `zeroEdge` the root's edge towards the set with the smallest kernel identifier is taken. A
  // level of -1 means the default.
  FaceEdgeGraph(const std::set<Tag>& faces, int instance, Tag root, Tag zeroEdge, int level,
                Interaction* interaction, BoundaryMatchType boundaryMatchType,
                bool keepSplitFacesWhole);
  // An empty candidate graph.
  explicit FaceEdgeGraph(Interaction* interaction = nullptr);
  FaceEdgeGraph(const FaceEdgeGraph&) = delete;
  FaceEdgeGraph& operator=(const FaceEdgeGraph&) = delete;
  ~FaceEdgeGraph();

  FaceElement* GetFaceElement(Tag face) const;
  FaceElement* GetOrCreateFaceElement(Tag face);
  EdgeElement* GetOrCreateEdgeElement(Tag edge);
  // Null when there is no root.
  FaceElement* GetRootFaceElement();
  // The root of the next graph of a chain, when there is one with a root.
  FaceElement* GetNextGraphRootFaceElement();

  int GetInstanceIndex() const { return instance_; }
  Tag GetRootFaceTag() const { return root_; }
  int GetComparisonLevel() const { return level_; }
  BoundaryMatchType GetBoundaryMatchType() const { return boundaryMatchType_; }
  Interaction* GetInteraction() const { return interaction_; }
  FaceEdgeGraph* GetNextGraph() const { return next_; }
  void SetNextGraph(FaceEdgeGraph* next) { next_ = next; }

  // Walks the sample onto itself as the matcher would, from the root and then from each boundary
  // piece left over: appends each walk's start (face, edge) and the faces it reached. Answers the
  // number of walks.
  int TestFindAllBranchFaces(std::vector<std::pair<Tag, Tag>>& starts,
                             std::vector<std::vector<Tag>>& faceLists);

 private:
  void WalkFaceSet(const std::set<Tag>& faces, Tag zeroEdge, bool keepSplitFacesWhole);
  void AddComparisonProperties();

  // Owned; the faces own their chains, and chains and edges point into the graph.
  std::map<Tag, std::unique_ptr<EdgeElement>> edges_;
  std::map<Tag, std::unique_ptr<FaceElement>> faces_;
  int instance_ = -1;
  Tag root_ = kNullTag;
  Interaction* interaction_ = nullptr;
  int level_ = kDefaultComparisonLevel;
  FaceEdgeGraph* next_ = nullptr;
  BoundaryMatchType boundaryMatchType_ = BoundaryMatchTypeAuto;
};

}  // namespace ZELMOUNIT017
