#pragma once

// The edges of one loop of a face, in loop order, or a piece of such a loop: where a sample's face
// set ends, boundary edges cut a loop into open pieces, linked in a ring through next and previous.
// A chain has a cursor that the graph matcher steps round it; on a closed chain the cursor wraps,
// on an open one it runs off either end.
//
// Every chain made takes a new loop identifier from one process-wide counter, which is not
// guarded: two searches must not run at once.

#include <map>
#include <memory>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EdgeElement;
class FaceElement;

enum class EdgeChainElementPropertyType : int {
  kEdgeCount = 0,
  kVertexCount = 1,  // The kernel's vertices of the loop.
};

class EdgeChainElement {
 public:
  EdgeChainElement(FaceElement* owner, Tag loop);
  EdgeChainElement(const EdgeChainElement&) = delete;
  EdgeChainElement& operator=(const EdgeChainElement&) = delete;

  FaceElement* GetOwnerFace() const { return owner_; }
  Tag GetLoopTag() const { return loop_; }
  int GetLoopID() const { return loopId_; }
  EdgeChainElement* GetNextChain() const { return next_; }
  EdgeChainElement* GetPreviousChain() const { return previous_; }
  bool IsOpen() const { return open_; }
  bool HasBoundaryEdge() const { return hasBoundaryEdge_; }
  void SetHasBoundaryEdge() { hasBoundaryEdge_ = true; }
  // Splitting found no run of interior edges, so the chain stayed whole and is matched as such.
  bool HasNoInteriorRun() const { return noInteriorRun_; }

  // Makes the elements of the loop's edges in the graph; called once the chain is in its face.
  void BuildEdgeList();
  // Of the whole loop: the fins' edges in fin order; a seam edge comes twice.
  int GetNumEdges();
  const std::vector<Tag>& GetEdgeTags();
  int GetNumVertices();

  // Steps the cursor and answers the edge there; null when it runs off an open chain.
  EdgeElement* GetCurrentEdge(int step);
  void MoveCursor(int step);
  // The cursor on the edge; the null tag puts it on the zero edge.
  void SetEdgeIndex(Tag edge);
  void SetZeroEdge(Tag edge);
  // An open chain's first edge; a closed chain's zero edge.
  EdgeElement* GetFirstEdge();
  EdgeElement* GetZeroEdge();
  EdgeElement* GetLastEdge();
  // Null when the chain lacks it.
  EdgeElement* GetThisEdge(Tag edge);
  // How many steps forward from one edge of the chain to another.
  int GetForwardDistance(Tag from, Tag to);

  // Pieces of a closed chain with boundary edges: one for each run of interior edges, linked in a
  // ring. None when the chain stays as it is (open, no boundary edge, or no interior run, which
  // then sets the flag).
  std::vector<std::unique_ptr<EdgeChainElement>> SplitAtBoundaryEdges();

  void AddProperty(EdgeChainElementPropertyType type);
  void AddComparisonProperties(int level);
  // Compares what this chain's property list names with the other chain, whose values are computed
  // as they are needed.
  bool Compare(EdgeChainElement& other);

 private:
  int WrappedPosition(int position) const;
  bool EdgeIsBoundary(int position) const;
  bool EdgeIsSingleFace(int position) const;
  std::unique_ptr<EdgeChainElement> MakePiece(int start, int end);

  FaceElement* owner_;
  Tag loop_;
  int edgeCount_ = -1;
  std::vector<EdgeElement*> edges_;
  std::map<Tag, int> positionOfEdge_;
  std::vector<Tag> edgeTags_;
  int zeroPosition_ = 0;
  bool hasBoundaryEdge_ = false;
  bool noInteriorRun_ = false;
  bool open_ = false;
  EdgeChainElement* next_ = this;
  EdgeChainElement* previous_ = this;
  int loopId_;
  int vertexCount_ = -1;
  int cursor_ = 0;
  std::vector<EdgeChainElementPropertyType> properties_;
};

}  // namespace ZELMOUNIT017
