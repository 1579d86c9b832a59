// Where a rigid feature stands on its under face: a point from what the two share (common
// vertices, the centre of a round feature face's edge on the under, or the middle of a feature
// face), carried onto the under's surface. Static: it makes no solver nodes.

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

// The parameter range of a temporary line through a surface: half the ratio of the tolerances.
constexpr double kLineHalfLength = 0.5 * LinearTolerance / AngularTolerance;
constexpr double kNearestPointTolerance = 1e-8;

// What ReadSurface learns about a face. Which members mean something depends on the class: the
// radius matters for cylinders and cones, the half angle for cones only. A cone's radius is the
// one at its location, which CarryOntoCone relies on to find the apex.
struct SurfaceData {
  EntityClass surfaceClass = EntityClass::kNone;
  Tag surface = kNullTag;
  Vec location;
  Dir direction;  // The normal of a plane, or an axis.
  double radius = 0.0;
  double halfAngle = 0.0;
};

SurfaceData ReadSurface(const SLBUtils& utils, Tag face) {
  SurfaceData data;
  data.surfaceClass = utils.GetGeometryData(face, {.geometry = &data.surface,
                                                   .position = &data.location,
                                                   .direction = &data.direction,
                                                   .radius = &data.radius,
                                                   .halfAngle = &data.halfAngle});
  return data;
}

bool IsCylinderOrCone(EntityClass surfaceClass) {
  return surfaceClass == EntityClass::kCylinder || surfaceClass == EntityClass::kCone;
}

// Whether the axes meet at right angles.
bool AxesMeetSquarely(const SurfaceData& axis, const SurfaceData& under) {
  // Both tests are needed. Against an under axis along Z through the origin, an axis along X
  // through the origin passes; the same axis shifted by 5 in Y is still perpendicular but misses,
  // and is refused.
  return axis.direction.IsPerpendicular(under.direction) &&
         DoLinesIntersect(axis.location, axis.direction, under.location, under.direction);
}

// A general surface: the under's normal where the axis pierces it is along the axis.
bool AxisPiercesNormally(const SLBUtils& utils, Tag under, const SurfaceData& axis,
                         const SurfaceData& surface) {
  // The line is a temporary entity in the kernel, so every path after its creation has to reach
  // the deletion below. Only the first piercing point is tested.
  const Tag line = utils.LineCreate(axis.location, axis.direction);
  if (line == kNullTag) return false;
  int count = 0;
  std::vector<Vec> points;
  std::vector<SLB_uv_s> uvs;
  bool accepted = false;
  if (utils.SurfIntersectCurve(line, surface.surface, {-kLineHalfLength, kLineHalfLength}, count,
                               points, uvs) &&
      count > 0 && !points.empty()) {
    accepted =
        utils.FaceGetCurvature(under, points.front(), Xform::Identity()).IsParallel(axis.direction);
  }
  utils.EntityDelete(line);
  return accepted;
}

// Chooses the cheapest test that the under's class allows. The default case is the only one that
// creates geometry, so the classes listed before it are decided from surface data alone.
bool StandsNormallyOn(const SLBUtils& utils, Tag under, const SurfaceData& axis,
                      const SurfaceData& surface) {
  switch (surface.surfaceClass) {
    case EntityClass::kPlane:
      return axis.direction.IsParallel(surface.direction);
    case EntityClass::kCylinder:
    case EntityClass::kCone:
    case EntityClass::kTorus:
      // The feature's axis is compared with the under's axis, not with the local surface normal.
      return AxesMeetSquarely(axis, surface);
    case EntityClass::kSphere:
      // A line through the centre of a sphere is normal to it wherever it comes out, so no
      // direction has to be compared.
      return IsPointOnLine(surface.location, axis.location, axis.direction);
    default:
      return AxisPiercesNormally(utils, under, axis, surface);
  }
}

// The first edge of the face whose tolerance is fine; null when all are coarse.
Tag FirstPreciseEdge(const SLBUtils& utils, Tag face) {
  std::vector<Tag> edges;
  utils.FaceGetEdges(face, edges);
  const auto found =
      std::ranges::find_if(edges, [&utils](Tag edge) { return !utils.EdgeIsImprecise(edge); });
  return found == edges.end() ? kNullTag : *found;
}

// The centre of a round edge, or the middle of another dropped onto the face's axis.
bool PointOfEdge(const SLBUtils& utils, Tag face, Tag edge, Vec& point) {
  Tag curve = kNullTag;
  Vec centre;
  const EntityClass curveClass =
      utils.GetGeometryData(edge, {.geometry = &curve, .position = &centre});
  // The centre of a circle or ellipse is used as it stands, without being dropped onto the face's
  // axis.
  if (curveClass == EntityClass::kCircle || curveClass == EntityClass::kEllipse) {
    point = centre;
    return true;
  }
  // Other curves, such as the saddle-shaped rim of a hole in a cylinder, have no centre of their
  // own. The middle of their box can lie off the axis, so it is projected onto it. The face must
  // therefore be a cylinder or cone, which both finders ensure.
  if (!utils.CurveFindNonAlignedBox(curve, nullptr, {.centre = &centre})) return false;
  const SurfaceData axis = ReadSurface(utils, face);
  ProjectPointOnLine(point, centre, axis.location, axis.direction);
  return true;
}

// The middle of the first face whose surface box can be found.
bool PointOfFaces(const SLBUtils& utils, const std::vector<Tag>& adjacent,
                  const std::vector<Tag>& topologies, Vec& point) {
  // Faces that share an edge with the under are tried first, as they lie closest to where the
  // feature stands. The full list follows, so an empty first list is no failure.
  for (const std::vector<Tag>* faces : {&adjacent, &topologies}) {
    for (Tag face : *faces) {
      // The parameter box restricts the surface to the part the face uses; the middle of the whole
      // surface could be far from the face.
      SLB_uvbox_s box{};
      utils.FaceFindUVBox(face, box);
      Tag surface = kNullTag;
      utils.GetGeometryData(face, {.geometry = &surface});
      if (utils.SurfFindNonAlignedBox(surface, &box, {.centre = &point})) return true;
    }
  }
  return false;
}

// Keeps the point's height along the axis and moves it radially, so the result is generally not
// the nearest point of the cone. With the location at the origin, axis Z, radius 1 and half angle
// 45 degrees, the slope is 1 and the apex is (0, 0, -1). The point (5, 0, 1) has its foot at (0,
// 0, 1), 2 from the apex, and goes to (2, 0, 1).
bool CarryOntoCone(const Vec& point, const SurfaceData& cone, Vec& result) {
  Vec foot;
  ProjectPointOnLine(foot, point, cone.location, cone.direction);
  const double slope = std::tan(cone.halfAngle);
  const Vec apex = cone.location - Vec(cone.direction) * (cone.radius / slope);
  Vec fromApex = foot - apex;
  bool mirrored = false;
  if (!fromApex.IsZero() && !Dir(fromApex).IsEqual(cone.direction)) {
    // A point beyond the apex has no cone surface at its height, so its foot is reflected through
    // the apex. With the apex at (0, 0, -1), a foot at (0, 0, -3) moves to (0, 0, 1), and the
    // radius is taken there.
    foot = foot - fromApex * 2.0;
    fromApex = foot - apex;
    mirrored = true;
  }
  const double radius = fromApex.Length() * slope;
  const Vec offset = point - foot;
  if (offset.IsNull()) {
    // A point a hair off the axis still gives a direction; only an offset of exactly zero cannot
    // be normalised, and then any perpendicular serves.
    const bool exact = offset.x == 0.0 && offset.y == 0.0 && offset.z == 0.0;
    const Dir outwards = exact ? cone.direction.GetAnyPerpendicular() : Dir(offset);
    result = foot + Vec(outwards) * radius;
  } else if ((point - apex).IsNull()) {
    result = apex;
  } else if (mirrored) {
    // After the reflection the offset runs partly along the axis, so it cannot serve as a radial
    // direction.
    result = foot + Vec(cone.direction.GetAnyPerpendicular()) * radius;
  } else {
    result = foot + Vec(Dir(offset)) * radius;
  }
  return true;
}

bool CarryOntoUnder(const SLBUtils& utils, const SurfaceData& under, const Vec& point,
                    Vec& result) {
  switch (under.surfaceClass) {
    case EntityClass::kPlane:
      ProjectPointOnPlane(result, point, under.location, under.direction);
      return true;
    case EntityClass::kCylinder: {
      Vec foot;
      ProjectPointOnLine(foot, point, under.location, under.direction);
      // The height along the axis is kept. With radius 10 about the Z axis, (3, 4, 7) has its foot
      // at (0, 0, 7) and goes to (6, 8, 7).
      result = foot + Vec(Dir(point - foot)) * under.radius;
      return true;
    }
    case EntityClass::kCone:
      return CarryOntoCone(point, under, result);
    case EntityClass::kSurface:
    case EntityClass::kSphere:
    case EntityClass::kTorus:
    case EntityClass::kBSurface:
    case EntityClass::kOffsetSurface:
    case EntityClass::kSweptSurface:
    case EntityClass::kSpunSurface:
    case EntityClass::kBlendSurface: {
      double distance = 0.0;
      // These surfaces have no closed form here, so the kernel's nearest point is used. The cases
      // together with the cone match IsGeneralSurfaceUnderType.
      return utils.GeomRangeVector(under.surface, point, distance, &result);
    }
    default:
      return false;
  }
}

}  // namespace

// Vertices are matched by tag, not by position, so a vertex that merely coincides with one of the
// under's does not count.
void RigidFeatureCSys::GetIntersectionVertices(Tag under, const std::vector<Tag>& topologies,
                                               std::vector<Vec>& positions) {
  const SLBUtils utils;
  std::vector<Tag> underVertices;
  utils.FaceGetVertices(under, underVertices);
  std::set<Tag> remaining(underVertices.begin(), underVertices.end());
  for (Tag topology : topologies) {
    std::vector<Tag> vertices;
    utils.FaceGetVertices(topology, vertices);
    for (Tag vertex : vertices) {
      if (!remaining.contains(vertex)) continue;
      Vec position;
      if (utils.VertexGetPosition(vertex, position)) positions.push_back(position);
      // Erasing the tag keeps a vertex where several feature faces meet from being added again.
      remaining.erase(vertex);
    }
  }
}

bool RigidFeatureCSys::FindNormalIntersectingCylinderOrCone(Tag under, Tag& face, Tag& edge,
                                                            const std::vector<Tag>& topologies,
                                                            std::vector<Tag>& adjacentFaces) {
  const SLBUtils utils;
  face = kNullTag;
  edge = kNullTag;
  std::vector<Tag> underEdges;
  utils.FaceGetEdges(under, underEdges);
  const std::set<Tag> shared(underEdges.begin(), underEdges.end());
  const SurfaceData surface = ReadSurface(utils, under);
  for (Tag topology : topologies) {
    std::vector<Tag> edges;
    utils.FaceGetEdges(topology, edges);
    for (Tag candidate : edges) {
      if (!shared.contains(candidate)) continue;
      // The face is recorded before its class is looked at, so planar faces are included for
      // PointOfFaces. A face with several shared edges can appear repeatedly, and the list stops
      // at the accepted face.
      adjacentFaces.push_back(topology);
      const SurfaceData axis = ReadSurface(utils, topology);
      if (!IsCylinderOrCone(axis.surfaceClass)) continue;
      if (StandsNormallyOn(utils, under, axis, surface)) {
        face = topology;
        edge = candidate;
        return true;
      }
    }
  }
  return false;
}

// The fallback when no shared edge qualifies. It returns the first match in the order of the
// topologies, and for unders other than planes and cylinders it leaves the face null.
bool RigidFeatureCSys::FindCylinderOrConeNormalToUnder(Tag under,
                                                       const std::vector<Tag>& topologies,
                                                       Tag& face) {
  const SLBUtils utils;
  face = kNullTag;
  const SurfaceData surface = ReadSurface(utils, under);
  for (Tag topology : topologies) {
    const SurfaceData axis = ReadSurface(utils, topology);
    if (!IsCylinderOrCone(axis.surfaceClass)) continue;
    const bool accepted =
        (surface.surfaceClass == EntityClass::kPlane &&
         axis.direction.IsParallel(surface.direction)) ||
        (surface.surfaceClass == EntityClass::kCylinder && AxesMeetSquarely(axis, surface));
    if (accepted) {
      face = topology;
      return true;
    }
  }
  return false;
}

bool RigidFeatureCSys::ComputePosition(Interaction* interaction, Tag under, Tag feature,
                                       Vec& position) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const SurfaceData surface = ReadSurface(utils, under);
  std::vector<Tag> topologies;
  std::vector<int> labels;
  ToolkitFeatAskTopols(feature, interaction->GetFeatureMultipleBodyParameters(feature), topologies,
                       labels);

  Vec point;
  std::vector<Vec> shared;
  GetIntersectionVertices(under, topologies, shared);
  // Two or more shared vertices settle the point alone. Round features usually share fewer, as a
  // closed circular edge has at most one vertex, and go to the search below.
  if (shared.size() >= 2) {
    Vec low = shared.front();
    Vec high = shared.front();
    for (const Vec& vertex : shared) {
      low = {std::min(low.x, vertex.x), std::min(low.y, vertex.y), std::min(low.z, vertex.z)};
      high = {std::max(high.x, vertex.x), std::max(high.y, vertex.y), std::max(high.z, vertex.z)};
    }
    // The middle of the box is not pulled towards crowded vertices. For (0, 0, 0), (4, 0, 0), (4,
    // 2, 0) and (4, 1, 0) it is (2, 1, 0), while the average would have x at 3.
    point = (low + high) * 0.5;
  } else {
    Tag face = kNullTag;
    Tag edge = kNullTag;
    std::vector<Tag> adjacent;
    if (!FindNormalIntersectingCylinderOrCone(under, face, edge, topologies, adjacent)) {
      // The result can be ignored because the face is null when nothing was found, and the edge
      // then becomes null as well.
      FindCylinderOrConeNormalToUnder(under, topologies, face);
      edge = face ? FirstPreciseEdge(utils, face) : kNullTag;
    } else if (utils.EdgeIsImprecise(edge)) {
      // A coarse shared edge would give a poor centre, so a finer edge of the same face replaces
      // it. That edge may lie away from the under; carrying the point onto the surface makes up
      // for the difference.
      edge = FirstPreciseEdge(utils, face);
    }
    const bool found = face && edge ? PointOfEdge(utils, face, edge, point)
                                    : PointOfFaces(utils, adjacent, topologies, point);
    if (!found) return false;
  }
  // The result goes to a local first, so the caller's position changes only on success.
  // MakeNCSGeometry counts on this when it falls back to a point of its own.
  Vec carried;
  if (!CarryOntoUnder(utils, surface, point, carried)) return false;
  position = carried;
  return true;
}

}  // namespace ZELMOUNIT017
