/*
 * Works out how two sheet metal plates meet from the faces, edges and vertices of their layers.
 * Layer lists begin with the first layer, and often their front face alone stands for the whole
 * plate. The faces that connect a pair are narrowed to the inner and outer cylinders of a bend,
 * and reaches measured from a bend's axis decide whether a folded plate is matched by its
 * neighbours. Facing layers are found by scoring pairs of straight edges. No state is kept here
 * between calls, so each answer is worked out afresh from the model.
 */
#include "toolkit/plate_pairs.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "toolkit/connectors.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

Tags LayerFaces(int version, Tag plate) {
  Tags faces;
  ToolkitPlateAskLayerFaces(version, plate, faces);
  return faces;
}

// Each edge of the faces, with the first of them that has it.
std::map<Tag, Tag> FaceByEdge(const Tags& faces) {
  std::map<Tag, Tag> faceByEdge;
  for (Tag face : faces) {
    // An edge that two faces of the list share stays with the earlier one, because emplace leaves
    // an existing key alone. The map is ordered, so callers walk the edges by ascending tag,
    // whatever the order of the faces.
    for (Tag edge : EdgesOfFace(face)) faceByEdge.emplace(edge, face);
  }
  return faceByEdge;
}

// ---- Bends ----

bool RunsAlong(const Shape& layer, const Dir& bendAxis) {
  // The axis of a plane is its normal, so a flat layer runs along the bend when that normal is
  // square to the bend's axis. A curved layer does so when the two axes are parallel.
  return layer.IsPlane() ? layer.axis.IsPerpendicular(bendAxis) : layer.axis.IsParallel(bendAxis);
}

double ReachFromBend(Tag layerFace, const Shape& bend) {
  // This direction lies in the layer and at right angles to the bend, so the plane through the
  // bend's axis with this normal is the zero mark. Vertices at 2 and 30 from it give a reach of
  // 30.
  const Dir outwards = Dir::Cross(bend.axis, Shape(layerFace).axis);
  double reach = 0.0;
  for (Tag vertex : VerticesOfFace(layerFace)) {
    const Vec point = SLBUtils().VertexGetPoint(vertex);
    reach = std::max(reach, DistancePointToPlane(point, bend.position, outwards));
  }
  return reach;
}

// Equal reaches count as far enough within the tolerance, so a plate folded exactly back to the
// end of its neighbour passes.
bool ReachesAsFar(double reach, double than) { return reach > than || IsLinearEqual(reach, than); }

bool NeighbourReachesAsFar(int version, Tag plate, Tag neighbour) {
  std::pair<double, double> extents;
  return ToolkitPlatePairExtents(version, plate, neighbour, extents) &&
         ReachesAsFar(extents.second, extents.first);
}

// For a plate at the end of a fold: its neighbour counts, and so does the plate beyond that one.
bool FoldReachesAsFar(int version, Tag plate, Tag joint, Tag neighbour, ResultType* result) {
  Tags joints;
  ToolkitPlateAskJoints(version, neighbour, &joints, result);
  // The neighbour's only joint is the one back to this plate, so there is no further plate to
  // consider.
  if (joints.size() == 1) return NeighbourReachesAsFar(version, plate, neighbour);
  // With more than two joints there is no single next plate to measure, and the answer is taken as
  // yes.
  if (joints.size() != 2) return true;

  const Tag nextJoint = joints[1] != joint ? joints[1] : joints[0];
  if (!ToolkitJointPlatesFaceEachOther(version, nextJoint, result)) return true;
  Tag first = kNullTag, second = kNullTag;
  ToolkitJointAskPlates(version, nextJoint, &first, &second, result);
  const Tag beyond = first == neighbour ? second : first;

  // Each pair holds the reach of its first plate, then of its second, from the bend between them.
  // If the plate reaches 30, its neighbour 20 and the plate beyond 35, the first comparison fails
  // and the second succeeds. Both measure against near.first, the reach of the plate that was
  // asked about.
  std::pair<double, double> near, far;
  return ToolkitPlatePairExtents(version, plate, neighbour, near) &&
         ToolkitPlatePairExtents(version, neighbour, beyond, far) &&
         (ReachesAsFar(near.second, near.first) || ReachesAsFar(far.second, near.first));
}

// ---- Facing layers ----

struct StraightEdge {
  Tag face;
  Shape line;
  Vec start;
  Vec end;
};

std::vector<StraightEdge> StraightEdges(const Tags& faces) {
  std::vector<StraightEdge> edges;
  for (const auto& [edge, face] : FaceByEdge(faces)) {
    const Shape line(edge);
    std::vector<Vec> ends;
    if (line.IsLine()) SLBUtils().EdgeGetEndPoints(edge, ends);
    // Only edges with two end points are kept, since the overlaps are computed from a start and an
    // end.
    if (ends.size() == 2) edges.push_back({face, line, ends[0], ends[1]});
  }
  return edges;
}

// How much of the shorter of two edges lies beside the other, along the line where planes meet.
std::optional<double> OverlapAlong(const StraightEdge& a, const StraightEdge& b, const Vec& origin,
                                   const Dir& direction) {
  if (!a.line.axis.IsParallel(direction) || !b.line.axis.IsParallel(direction)) return {};
  const auto extentOf = [&](const StraightEdge& edge) -> std::pair<double, double> {
    // The braces select the overload of minmax that returns values. Given two plain arguments it
    // would return references to temporaries that are gone by the time the pair is read.
    return std::minmax({direction.Dot(edge.start - origin), direction.Dot(edge.end - origin)});
  };
  const auto [aLow, aHigh] = extentOf(a);
  const auto [bLow, bHigh] = extentOf(b);
  const double shorter = std::min(aHigh - aLow, bHigh - bLow);
  if (IsLinearZero(shorter)) return {};
  // Extents 0 to 10 and 6 to 14 share 4 of the shorter length 8, which gives 0.5. Edges that lie
  // apart give a negative share, which Offer turns down.
  return (std::min(aHigh, bHigh) - std::max(aLow, bLow)) / shorter;
}

// How much of `a` lies beside `b`, in parallel planes.
std::optional<double> OverlapOfFirst(const StraightEdge& a, const StraightEdge& b) {
  const double length = a.start.DistanceTo(a.end);
  if (!a.line.axis.IsParallel(b.line.axis) || IsLinearZero(length)) return {};
  // The share is of the length of `a`, so the order of the arguments matters: 4 units of `a`
  // wholly beside 10 of `b` give 1, and the reverse gives 0.4.
  return ProjectedSegmentOverlap(a.start, a.end, b.start, b.end) / length;
}

// Keeps, of the pairs of edges with the best overlap, the nearest.
class BestEdgePair {
 public:
  void Offer(const StraightEdge& a, const StraightEdge& b, double overlap) {
    if (overlap > overlap_ + LinearTolerance) {
      overlap_ = overlap;
      // Forgetting the old pair makes the gap test below accept the new one, even if its gap is
      // wider. Offers of overlap 0.5 at gap 3, then 1 at gap 9, then 1 at gap 4 end with the
      // third.
      faces.reset();
    } else if (std::abs(overlap - overlap_) >= LinearTolerance) {
      // The best overlap starts at zero, so a pair with no overlap is still a candidate until a
      // better one arrives.
      return;
    }
    const double gap = DistancePointToLine(a.line.position, b.line.position, b.line.axis);
    if (faces && gap >= distance) return;
    faces = {a.face, b.face};
    distance = gap;
  }

  std::optional<std::pair<Tag, Tag>> faces;
  // Has a meaning only once `faces` is set.
  double distance = 0.0;

 private:
  double overlap_ = 0.0;
};

}  // namespace

void ToolkitPlatePairConnection(int version, Tag plate, Tag otherPlate, Tags& faces,
                                Tags& sharedEdges) {
  const Tags layers = LayerFaces(version, plate), otherLayers = LayerFaces(version, otherPlate);
  const std::map<Tag, Tag> otherEdges = FaceByEdge(otherLayers);
  const auto touchesOther = [&](Tag face) {
    return std::ranges::any_of(EdgesOfFace(face), [&](Tag e) { return otherEdges.contains(e); });
  };

  faces.clear();
  // Starting with the layers of both plates keeps them out of the result. Each other face is added
  // when first met, so it is tested and reported at most once, even if it touches a layer along
  // several edges.
  std::set<Tag> examined(layers.begin(), layers.end());
  examined.insert(otherLayers.begin(), otherLayers.end());
  for (const auto& [edge, layerFace] : FaceByEdge(layers)) {
    if (otherEdges.contains(edge)) sharedEdges.push_back(edge);
    for (Tag face : FacesOfEdge(edge)) {
      if (examined.insert(face).second && touchesOther(face)) faces.push_back(face);
    }
  }
}

void ToolkitPlatePairBendFaces(int version, Tag plate, Tag otherPlate, Tag& inner, Tag& outer,
                               Tags& sharedEdges) {
  inner = outer = kNullTag;
  // Every face round a plate touches its layers; none of them is a bend to itself.
  if (plate == otherPlate) return;
  const Tags layers = LayerFaces(version, plate), otherLayers = LayerFaces(version, otherPlate);
  if (layers.empty() || otherLayers.empty()) return;
  const Shape layer(layers.front()), otherLayer(otherLayers.front());
  const auto isPlateShape = [](const Shape& s) { return s.IsPlane() || s.IsCylinder(); };
  // Returning here, before the connection is asked for, leaves the caller's shared edges as they
  // were.
  if (!isPlateShape(layer) || !isPlateShape(otherLayer)) return;

  Tags connecting;
  ToolkitPlatePairConnection(version, plate, otherPlate, connecting, sharedEdges);
  double smallest = std::numeric_limits<double>::infinity(), largest = 0.0;
  for (Tag face : connecting) {
    const Shape bend(face);
    if (!bend.IsCylinder() || !RunsAlong(layer, bend.axis) || !RunsAlong(otherLayer, bend.axis)) {
      continue;
    }
    if (bend.radius < smallest) inner = face, smallest = bend.radius;
    if (bend.radius > largest) outer = face, largest = bend.radius;
  }
  // Radii 3 and 5 leave 3 as the smallest and 5 as the largest. A single radius of 3 makes both
  // bounds 3, so there is no inner and outer side. Without a cylinder the bounds are infinity and
  // 0, and the null test is what then keeps the shared edges.
  if (inner != kNullTag && smallest >= largest) {
    inner = outer = kNullTag;
    sharedEdges.clear();
  }
}

void ToolkitJointBendFaces(int version, Tag joint, Tag& inner, Tag& outer, Tags& sharedEdges) {
  Tag plate = kNullTag, otherPlate = kNullTag;
  ToolkitJointAskPlates(version, joint, &plate, &otherPlate);
  // If both plates come back null they are equal, and the pair function answers with null faces.
  ToolkitPlatePairBendFaces(version, plate, otherPlate, inner, outer, sharedEdges);
}

bool ToolkitPlatePairExtents(int version, Tag plate, Tag otherPlate,
                             std::pair<double, double>& extents, ResultType* result) {
  Set(result, ResultTypeOk);
  const Tags layers = LayerFaces(version, plate), otherLayers = LayerFaces(version, otherPlate);
  Tags bends = CommonNeighbours(layers, otherLayers);
  std::erase_if(bends, [](Tag face) { return GeometryClassOf(face) != EntityClass::kCylinder; });
  if (bends.empty()) return false;
  // Both reaches are taken from the axis of this one cylinder, the last found, so that they can be
  // compared with each other.
  const Shape bend(bends.back());
  extents = {ReachFromBend(layers.front(), bend), ReachFromBend(otherLayers.front(), bend)};
  return true;
}

bool ToolkitPlateNeighbourReachesFurther(int version, Tag plate, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  Tags joints, neighbours;
  ToolkitPlateAskJointPartners(version, plate, &neighbours, &outcome);
  Set(result, outcome);
  // A plate whose partners cannot be read counts as reached; the caller has to look at the result
  // to tell the difference.
  if (outcome != ResultTypeOk) return true;

  ToolkitPlateAskJoints(version, plate, &joints);
  for (Tag joint : joints) {
    if (!ToolkitJointPlatesFaceEachOther(version, joint, result)) return false;
  }
  // Partners are listed in the order of the joints, so joint 0 leads to neighbour 0. A plate with
  // no joints or more than two gets false.
  if (joints.size() == 1) return FoldReachesAsFar(version, plate, joints[0], neighbours[0], result);
  return joints.size() == 2 && (NeighbourReachesAsFar(version, plate, neighbours[0]) ||
                                NeighbourReachesAsFar(version, plate, neighbours[1]));
}

bool ToolkitJointPlatesFaceEachOther(int version, Tag joint, ResultType* result) {
  Tag plate = kNullTag, otherPlate = kNullTag;
  ToolkitJointAskPlates(version, joint, &plate, &otherPlate, result);
  if (plate == kNullTag) return false;
  Tags layers[2], otherLayers[2];
  ToolkitPlateAskLayerFacesBySide(version, plate, &layers[0], &layers[1]);
  ToolkitPlateAskLayerFacesBySide(version, otherPlate, &otherLayers[0], &otherLayers[1], result);

  const SLBUtils slb;
  double nearest = std::numeric_limits<double>::infinity();
  bool nearestAreOpposed = false;
  for (const Tags& layer : layers) {
    for (const Tags& otherLayer : otherLayers) {
      if (layer.empty() || otherLayer.empty()) return false;
      const Shape a(layer.front()), b(otherLayer.front());
      if (!a.IsPlane() || !b.IsPlane() || !a.axis.IsParallel(b.axis)) return false;
      const double distance = DistancePointToPlane(a.position, b.position, b.axis);
      // For plates filling heights 0 to 2 and 3 to 5, the four distances are 3, 5, 1 and 3, so the
      // layers at 2 and 3 decide. On a tie the pair met first stays.
      if (distance >= nearest) continue;
      nearest = distance;
      // The normals are taken from the faces with their orientation, because the axis of a plane
      // alone does not tell which side the material is on.
      nearestAreOpposed = !slb.PlanarFaceGetOrientedNormal(layer.front())
                               .IsEqual(slb.PlanarFaceGetOrientedNormal(otherLayer.front()));
    }
  }
  return nearestAreOpposed;
}

bool ToolkitPlatePairBendAxis(int version, Tag plate, Tag otherPlate, double radius, Vec& point,
                              Dir& direction) {
  // The bend's axis lies where the inner layers meet once each is moved inward by the radius.
  ResultType result = ResultTypeOk;
  ToolkitPlatePairConnectorAxis(version, plate, otherPlate, ConnectorAxisTypeInsidePlusOffset,
                                radius, point, direction, result);
  return result == ResultTypeOk;
}

bool ToolkitPlatePairFaceEachOther(int version, Tag plate, Tag otherPlate, ResultType* result) {
  Tag joint = kNullTag;
  return ToolkitPlatePairAskJoint(version, plate, otherPlate, &joint, result) &&
         ToolkitJointPlatesFaceEachOther(version, joint, result);
}

bool ToolkitFacingLayerFaces(const Tags& faces, const Tags& otherFaces, double& distance,
                             std::pair<Tag, Tag>& facing) {
  if (faces.empty() || otherFaces.empty()) return false;
  const Shape plane(faces.front()), otherPlane(otherFaces.front());
  if (!plane.IsPlane() || !otherPlane.IsPlane()) return false;
  Vec origin;
  Dir direction;
  const bool planesMeet = IntersectPlanes(plane.position, plane.axis, otherPlane.position,
                                          otherPlane.axis, &origin, &direction);

  BestEdgePair best;
  const std::vector<StraightEdge> otherEdges = StraightEdges(otherFaces);
  for (const StraightEdge& a : StraightEdges(faces)) {
    for (const StraightEdge& b : otherEdges) {
      // Planes that meet are compared along their common line, and both edges must be parallel to
      // it. Parallel planes have no such line, so there the edges are projected on each other, and
      // `origin` and `direction` are not used.
      const auto overlap =
          planesMeet ? OverlapAlong(a, b, origin, direction) : OverlapOfFirst(a, b);
      if (overlap) best.Offer(a, b, *overlap);
    }
  }
  if (!best.faces) return SLBUtils().TopolRangeArray(faces, otherFaces, distance, facing);
  distance = best.distance;
  facing = *best.faces;
  return true;
}

bool LineEdgeExtentAlong(Tag edge, const Vec& origin, const Dir& direction, double& start,
                         double& end) {
  const Shape line(edge);
  if (!line.IsLine() || !line.axis.IsParallel(direction)) return false;
  std::vector<Vec> ends;
  SLBUtils().EdgeGetEndPoints(edge, ends);
  if (ends.size() != 2) return false;
  // An edge that runs against the direction gives a start greater than its end: ends at 7 and 2
  // are reported in that order, and callers that need a range must sort them.
  start = direction.Dot(ends[0] - origin);
  end = direction.Dot(ends[1] - origin);
  return true;
}

double ProjectedSegmentOverlap(const Vec& a, const Vec& b, const Vec& start, const Vec& end) {
  Dir direction;
  const double length = Dir::Normalise(end - start, direction);
  const auto place = [&](const Vec& point) {
    const double along = direction.Dot(point - start);
    // Places are clamped to the segment and snapped to its ends within the tolerance. On a segment
    // of length 10, points at -3 and 4 become 0 and 4, an overlap of 4; two points beyond the same
    // end give 0.
    if (along <= LinearTolerance) return 0.0;
    return along >= length - LinearTolerance ? length : along;
  };
  return std::abs(place(a) - place(b));
}

bool ProjectVerticesOntoLine(const Tags& vertices, const Vec& linePoint, const Dir& direction,
                             Vec& nearEnd, Vec& farEnd) {
  if (vertices.empty()) return false;
  std::vector<double> places;
  for (Tag vertex : vertices) {
    places.push_back(direction.Dot(SLBUtils().VertexGetPoint(vertex) - linePoint));
  }
  // The near end is the lowest place along the direction, not the one closest to `linePoint`. A
  // single vertex makes both ends coincide.
  const auto [low, high] = std::ranges::minmax(places);
  nearEnd = linePoint + direction * low;
  farEnd = linePoint + direction * high;
  return true;
}

Tag EdgesFindLineOnSmallestCylinder(const Tags& edges) {
  Tag best = kNullTag;
  double smallest = std::numeric_limits<double>::infinity();
  for (Tag edge : edges) {
    if (GeometryClassOf(edge) != EntityClass::kLine) continue;
    for (Tag face : FacesOfEdge(edge)) {
      const Shape shape(face);
      // The comparison is strict, so among cylinders of equal radius the edge that comes first in
      // the list is kept.
      if (shape.IsCylinder() && shape.radius < smallest) best = edge, smallest = shape.radius;
    }
  }
  return best;
}

void SortedIntersection(Tags& first, Tags& second, Tags& common) {
  // set_intersection needs both ranges in the same order, so the caller's lists are left sorted.
  // Repeats survive as often as they occur in both: 2, 2, 5 and 2, 2, 2, 7 share 2, 2.
  std::ranges::sort(first);
  std::ranges::sort(second);
  Tags shared;
  std::ranges::set_intersection(first, second, std::back_inserter(shared));
  std::erase(shared, kNullTag);
  Append(common, shared);
}

void AdjacentFacesOfFaces(const Tags& faces, Tags& adjacent) {
  // The two lists must be separate objects, since growing the list that is being walked would
  // invalidate the loop.
  for (Tag face : faces) Append(adjacent, NeighboursOfFace(face));
}

}  // namespace ZELMOUNIT017
