#pragma once

// A face of a face-edge graph, with its loops as edge chains. The loops are read from the kernel on
// first use. In a sample graph a face where the sample's face set ends splits its loops at the
// boundary edges, so that only the interior runs of each loop are matched; a face cut into several
// such pieces may be kept whole instead (the more-internal faces), when the sample has too few
// faces for pieces to be told apart.

#include <map>
#include <memory>
#include <vector>

#include "foundation/tag.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class EdgeChainElement;
class EdgeElement;
class FaceEdgeGraph;

enum class FaceElementPropertyType : int {
  kGeometryClass = 1,
  kEdgeCount = 3,
  kGeometricProperties = 6,
  kSense = 7,
  kInteriorLoopCount = 8,
  kBoundaryLoopCount = 9,
  kLoopCount = 10,  // Interior and boundary loops together.
};

class FaceElement {
 public:
  // The face's use of its surface.
  static constexpr int kSenseAligned = 1;
  static constexpr int kSenseReversed = 2;
  static constexpr int kSenseNotAxial = 3;  // Neither sphere, cylinder, cone nor torus.

  FaceElement();
  FaceElement(FaceEdgeGraph* graph, Tag tag);
  FaceElement(const FaceElement&) = delete;
  FaceElement& operator=(const FaceElement&) = delete;
  ~FaceElement();

  Tag GetTag() const { return tag_; }
  FaceEdgeGraph* GetGraph() const { return graph_; }
  EntityClass GetGeoType();
  int GetFaceSense();
  // A cylinder's or sphere's radius, a cone's half angle, a torus's two radii, a blend's radii
  // (larger first, one when equal, none when unknown); 0 for any other surface.
  const std::vector<double>& GetGeoProps();

  // Counts the loops of each type; 'interior' loops are the kernel's holes and the like.
  void CacheNumEdgeLoops();
  int GetNumEdgeLoopsTypeInterior();
  int GetNumEdgeLoopsTypeBoundary();
  const std::vector<Tag>& GetLoopTags();

  // All edges of all loops, loop by loop. Builds the chains on first use.
  const std::vector<Tag>& GetConnectedEdgeTags();
  int GetNumEdges();
  int GetNumLoopElements();
  EdgeChainElement* GetLoopElement(int index);
  // The chain holding the edge, or of the loop; null when none.
  EdgeChainElement* GetLoop(Tag edge);
  EdgeChainElement* GetLoopOfLoopTag(Tag loop);
  EdgeChainElement* GetLoopZero();
  EdgeElement* GetFirstEdge();
  EdgeElement* GetThisEdge(Tag edge);
  void MakeThisEdgeZero(Tag edge);

  // Marks one of its edges as lying where the sample's face set ends.
  void MarkBoundaryEdge(Tag edge, bool on);
  void ProcessBoundaryLoops();
  // Whole loops again, read afresh from the kernel; the edges keep their flags.
  void UnProcessBoundaryLoops();
  // More than one chain has a boundary edge and an interior run.
  bool HasSeveralSplitChains() const;

  bool IsBoundary() const { return boundary_; }
  bool IsMoreInternal() const { return moreInternal_; }
  void SetIsMoreInternal() { moreInternal_ = true; }

  void AddProperty(FaceElementPropertyType type);
  void AddComparisonProperties(int level);
  bool Compare(FaceElement& other);

 private:
  void BuildLoops();
  void RebuildLoopMap();

  FaceEdgeGraph* graph_ = nullptr;
  Tag tag_ = kNullTag;
  int sense_ = 0;
  int interiorLoopCount_ = -1;
  int boundaryLoopCount_ = -1;
  std::vector<Tag> loopTags_;
  bool boundary_ = false;
  bool loopsBuilt_ = false;
  std::vector<std::unique_ptr<EdgeChainElement>> loops_;
  std::vector<Tag> connectedEdgeTags_;
  std::map<Tag, EdgeChainElement*> chainOfEdge_;
  std::map<Tag, EdgeChainElement*> chainOfLoop_;
  int edgeCount_ = -1;
  int loopZeroIndex_ = 0;
  std::vector<FaceElementPropertyType> properties_;
  EntityClass geometryClass_ = EntityClass::kNone;
  bool geometricPropertiesComputed_ = false;
  std::vector<double> geometricProperties_;
  bool moreInternal_ = false;
};

}  // namespace ZELMOUNIT017
