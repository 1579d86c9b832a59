#pragma once

// An edge of a face-edge graph. What the comparisons need of the kernel is asked once and kept; a
// sample edge computes the values its property list names when the list is made, a candidate edge
// only when a sample edge's comparison asks for them.

#include <map>
#include <vector>

#include "foundation/tag.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class FaceEdgeGraph;
class FaceElement;

enum class EdgeElementPropertyType : int {
  kGeometryClass = 0,
  kVertices = 1,  // Whether it is a ring.
  kLength = 2,    // The squared distance between its vertices.
  kConvexity = 3,
  kGeometricProperties = 5,
};

class EdgeElement {
 public:
  EdgeElement() = default;
  EdgeElement(FaceEdgeGraph* graph, Tag tag);
  EdgeElement(const EdgeElement&) = delete;
  EdgeElement& operator=(const EdgeElement&) = delete;

  Tag GetTag() const { return tag_; }
  EntityClass GetGeoType();
  // The kernel holds the edge as imprecise.
  bool GetEdgeIsTolerant();
  const std::vector<Tag>& GetVertices();
  // Fewer than two vertices.
  bool GetIsRing();
  // The squared distance between its first two vertices; 0 for a ring.
  double GetLength();
  int GetConvexityType();
  // A circle's radius; an ellipse's major then minor radius; 0 for any other curve.
  const std::vector<double>& GetGeoProps();
  const std::vector<Tag>& GetConnectedFaceTags();
  // The face across the edge from `face`; null for a single-face edge or a face not beside it.
  FaceElement* GetNextFace(Tag face);

  // Where the sample's face set ends.
  bool GetIsBoundary() const { return boundary_; }
  void SetIsBoundary() { boundary_ = true; }
  // Before or after a boundary edge in a closed loop.
  bool GetIsNextToBoundary() const { return nextToBoundary_; }
  void SetIsNextToBoundary() { nextToBoundary_ = true; }
  // Has exactly one face, as a seam does.
  bool IsSelfConnecting();

  // Lines, circles and ellipses, unless tolerant.
  static bool EdgeTypeIsConsideredAnalytic(EntityClass curveClass, bool tolerant);
  // Equal classes, or classes of which neither is considered analytic.
  bool CompareGeometryType(EdgeElement& other, bool* same = nullptr);
  bool CompareConvexity(EdgeElement& other);
  bool CompareGeometricProperties(EdgeElement& other);

  void AddProperty(EdgeElementPropertyType type);
  void AddComparisonProperties(int level);
  bool Compare(EdgeElement& other);

 private:
  FaceEdgeGraph* graph_ = nullptr;
  Tag tag_ = kNullTag;
  std::vector<EdgeElementPropertyType> properties_;
  EntityClass geometryClass_ = EntityClass::kNone;
  double length_ = -1.0;  // Below -0.5 while not computed.
  int convexity_ = 0;
  bool ring_ = false;
  bool verticesComputed_ = false;
  std::vector<Tag> vertices_;
  bool facesComputed_ = false;
  std::vector<Tag> faceTags_;
  bool singleFace_ = false;
  std::map<Tag, FaceElement*> otherFace_;
  bool boundary_ = false;
  bool nextToBoundary_ = false;
  std::vector<double> geometricProperties_;
  bool tolerant_ = false;
};

}  // namespace ZELMOUNIT017
