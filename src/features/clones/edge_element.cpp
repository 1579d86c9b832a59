/*
 * Caches what the kernel says about one edge and compares it with another edge. A fact is read
 * when first needed and kept once obtained, so later changes to the model do not reach it.
 * AddComparisonProperties picks which facts matter and AddProperty computes and lists them;
 * Compare then walks that list and stops at the first mismatch. GetConnectedFaceTags links the
 * edge to the face elements on its two sides, which GetNextFace uses to step across.
 */
#include "features/clones/edge_element.h"

#include "features/clones/face_edge_graph.h"
#include "foundation/tolerance.h"
#include "foundation/vec.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kNotComputed = -0.5;  // A length below this is not computed yet.
constexpr std::size_t kVerticesOfOpenEdge = 2;

bool IsConic(EntityClass curveClass) {
  return curveClass == EntityClass::kCircle || curveClass == EntityClass::kEllipse;
}

}  // namespace

EdgeElement::EdgeElement(FaceEdgeGraph* graph, Tag tag) : graph_(graph), tag_(tag) {}

EntityClass EdgeElement::GetGeoType() {
  if (geometryClass_ == EntityClass::kNone) {
    SLBUtils kernel;
    geometryClass_ = kernel.GetGeometryClassOfTopol(tag_);
    // Read together with the class, which is why GetEdgeIsTolerant calls this method before it
    // answers.
    tolerant_ = kernel.EdgeIsImprecise(tag_);
  }
  return geometryClass_;
}

bool EdgeElement::GetEdgeIsTolerant() {
  GetGeoType();
  return tolerant_;
}

const std::vector<Tag>& EdgeElement::GetVertices() {
  if (!verticesComputed_) {
    SLBUtils().GetEdgeVertices(tag_, vertices_);
    // A closed edge has one vertex or none, so fewer than two makes a ring.
    ring_ = vertices_.size() < kVerticesOfOpenEdge;
    verticesComputed_ = true;
  }
  return vertices_;
}

bool EdgeElement::GetIsRing() {
  GetVertices();
  return ring_;
}

double EdgeElement::GetLength() {
  if (length_ < kNotComputed) {
    // Asking for the ring first fills the vertex list and rules out a short one, so both indices
    // below are valid.
    if (GetIsRing()) {
      length_ = 0.0;
    } else {
      SLBUtils kernel;
      // This is the squared straight distance between the ends, not the length along the curve:
      // ends 3 apart store 9, for an arc as for a line.
      length_ = (kernel.VertexGetPoint(vertices_[1]) - kernel.VertexGetPoint(vertices_[0]))
                    .LengthSquared();
    }
  }
  return length_;
}

int EdgeElement::GetConvexityType() {
  // The kernel's token 0 means it could not answer, so it is asked again next time.
  if (convexity_ == 0) convexity_ = static_cast<int>(SLBUtils().EdgeGetConvexity(tag_));
  return convexity_;
}

const std::vector<double>& EdgeElement::GetGeoProps() {
  if (!geometricProperties_.empty()) return geometricProperties_;
  const EntityClass curveClass = GetGeoType();
  SLBUtils kernel;
  Dir axis;
  Dir reference;
  Vec centre;
  if (curveClass == EntityClass::kCircle) {
    double radius = 0.0;
    kernel.CircleAsk(kernel.GetGeometry(tag_), axis, reference, centre, radius);
    geometricProperties_ = {radius};
  } else if (curveClass == EntityClass::kEllipse) {
    double major = 0.0;
    double minor = 0.0;
    // If the ellipse cannot be read the list stays empty, so the next call asks again.
    if (kernel.EllipseAsk(kernel.GetGeometry(tag_), axis, reference, centre, minor, major)) {
      geometricProperties_ = {major, minor};
    }
  } else {
    // One filler value makes the list non-empty, so it counts as computed, and two such edges
    // compare equal.
    geometricProperties_ = {0.0};
  }
  return geometricProperties_;
}

const std::vector<Tag>& EdgeElement::GetConnectedFaceTags() {
  if (facesComputed_) return faceTags_;
  // Raised before the graph is called, so a call that came back to this edge would return at once
  // instead of recursing.
  facesComputed_ = true;
  SLBUtils().EdgeGetFaces(tag_, faceTags_);
  // A seam reports its one face on both sides; it has no face across, just as a laminar edge.
  singleFace_ = faceTags_.size() == 1 || (faceTags_.size() > 1 && faceTags_[0] == faceTags_[1]);
  if (singleFace_ || faceTags_.size() < 2 || graph_ == nullptr) return faceTags_;
  // Keyed by the face one comes from: for faces 7 and 9, key 7 holds the element of 9. Only the
  // first two faces are linked.
  otherFace_[faceTags_[0]] = graph_->GetOrCreateFaceElement(faceTags_[1]);
  otherFace_[faceTags_[1]] = graph_->GetOrCreateFaceElement(faceTags_[0]);
  return faceTags_;
}

FaceElement* EdgeElement::GetNextFace(Tag face) {
  GetConnectedFaceTags();
  if (singleFace_) return nullptr;
  const auto found = otherFace_.find(face);
  // Null covers a face that is not on this edge as well as an edge without a graph, whose map
  // stays empty.
  return found == otherFace_.end() ? nullptr : found->second;
}

bool EdgeElement::IsSelfConnecting() {
  GetConnectedFaceTags();
  return singleFace_;
}

bool EdgeElement::EdgeTypeIsConsideredAnalytic(EntityClass curveClass, bool tolerant) {
  if (tolerant) return false;
  return curveClass == EntityClass::kLine || IsConic(curveClass);
}

bool EdgeElement::CompareGeometryType(EdgeElement& other, bool* same) {
  const EntityClass mine = GetGeoType();
  const EntityClass theirs = other.GetGeoType();
  // Reports strict equality, while the return value is looser: a tolerant line and a tolerant
  // circle match although their classes differ, but an exact line and a circle do not.
  if (same) *same = mine == theirs;
  if (mine == theirs) return true;
  return !EdgeTypeIsConsideredAnalytic(mine, GetEdgeIsTolerant()) &&
         !EdgeTypeIsConsideredAnalytic(theirs, other.GetEdgeIsTolerant());
}

bool EdgeElement::CompareConvexity(EdgeElement& other) {
  return GetConvexityType() == other.GetConvexityType();
}

bool EdgeElement::CompareGeometricProperties(EdgeElement& other) {
  const std::vector<double>& mine = GetGeoProps();
  const std::vector<double>& theirs = other.GetGeoProps();
  if (mine.size() != theirs.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!IsLinearEqual(mine[i], theirs[i])) return false;
  }
  return true;
}

void EdgeElement::AddProperty(EdgeElementPropertyType type) {
  switch (type) {
    case EdgeElementPropertyType::kGeometryClass:
      GetGeoType();
      break;
    case EdgeElementPropertyType::kVertices:
      GetVertices();
      break;
    case EdgeElementPropertyType::kLength:
      GetLength();
      break;
    case EdgeElementPropertyType::kConvexity:
      GetConvexityType();
      break;
    case EdgeElementPropertyType::kGeometricProperties:
      GetGeoProps();
      break;
  }
  properties_.push_back(type);
}

// Reads the boundary marks as they stand now, so they must be set before this call. Any level but
// the default adds nothing.
void EdgeElement::AddComparisonProperties(int level) {
  if (level != FaceEdgeGraph::kDefaultComparisonLevel) return;
  AddProperty(EdgeElementPropertyType::kGeometryClass);
  if (IsConic(GetGeoType())) AddProperty(EdgeElementPropertyType::kGeometricProperties);
  // A smooth edge's convexity says nothing, and a boundary edge's depends on the surroundings.
  if (!SLBUtils().EdgeIsSmooth(tag_, AngularTolerance) && !boundary_) {
    AddProperty(EdgeElementPropertyType::kConvexity);
  }
  // Where boundaries are matched loosely, an edge beside one may be cut shorter in a clone.
  const bool exact = graph_ && graph_->GetBoundaryMatchType() == BoundaryMatchTypeExact;
  if (exact || !nextToBoundary_) AddProperty(EdgeElementPropertyType::kLength);
}

// Only this edge's list counts, so swapping the two edges can change the answer.
bool EdgeElement::Compare(EdgeElement& other) {
  for (const EdgeElementPropertyType type : properties_) {
    bool equal = true;
    switch (type) {
      case EdgeElementPropertyType::kGeometryClass:
        equal = CompareGeometryType(other);
        break;
      case EdgeElementPropertyType::kVertices:
        equal = GetIsRing() == other.GetIsRing();
        break;
      case EdgeElementPropertyType::kLength:
        equal = IsLinearEqual(GetLength(), other.GetLength());
        break;
      case EdgeElementPropertyType::kConvexity:
        equal = CompareConvexity(other);
        break;
      case EdgeElementPropertyType::kGeometricProperties:
        // Edges of different classes that passed the class test have no like sizes to set side by
        // side, so they pass here too.
        equal = GetGeoType() != other.GetGeoType() || CompareGeometricProperties(other);
        break;
    }
    if (!equal) return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
