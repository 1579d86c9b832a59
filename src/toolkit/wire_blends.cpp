// Blends in profiles and sketches. The toolkit knows only faces, so the engine finds these itself.

#include <cmath>
#include <numbers>
#include <optional>
#include <set>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "toolkit/blends.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// The angular tolerance is to the linear one as the kernel's resolutions are to each other.
constexpr double kAngleToLengthTolerance = 1e-3;

bool IsWireEdge(Tag edge) { return FacesOfEdge(edge).empty(); }

// The one other edge at each end; none unless these are two different edges.
Tags TwoNeighbours(const SLBUtils& slb, Tag edge) {
  Tags vertices, neighbours;
  slb.GetEdgeVertices(edge, vertices);
  if (vertices.size() != 2 || vertices[0] == vertices[1]) return {};
  for (Tag vertex : vertices) {
    Tags edges;
    slb.VertexGetOrientedEdges(vertex, edges);
    std::erase(edges, edge);
    if (edges.size() != 1) return {};
    neighbours.push_back(edges.front());
  }
  return neighbours[0] != neighbours[1] ? neighbours : Tags();
}

bool IsShortArc(const SLBUtils& slb, Tag edge, double angleTolerance) {
  SLB_interval_s interval;
  return GeometryClassOf(edge) == EntityClass::kCircle && !slb.IsZeroLengthEdge(edge) &&
         slb.EdgeGetInterval(edge, interval) &&
         interval.high - interval.low <= std::numbers::pi - angleTolerance;
}

// Whether the neighbour's curve can touch the circle in its plane; if so, the smaller radius there.
std::optional<double> ContactRadius(const SLBUtils& slb, const Shape& arc, Tag neighbour,
                                    double tolerance) {
  const double angleTolerance = tolerance * kAngleToLengthTolerance;
  const auto isNear = [&](double a, double b) { return IsEqualWithin(a, b, tolerance); };
  const Shape other(neighbour);

  if (other.IsLine()) {
    const double distance = DistancePointToLine(arc.position, other.position, other.axis);
    if (!isNear(arc.radius, distance)) return {};
    if (!arc.axis.IsPerpendicularWithin(other.axis, angleTolerance)) return {};
    return arc.radius;
  }
  if (other.type == EntityClass::kCircle) {
    const double distance = arc.position.DistanceTo(other.position);
    const double difference = std::abs(arc.radius - other.radius);
    if (distance <= tolerance && difference <= tolerance) return {};
    if (!isNear(distance, arc.radius + other.radius) && !isNear(distance, difference)) return {};
    if (!arc.axis.IsParallelWithin(other.axis, angleTolerance)) return {};
    return std::min(arc.radius, other.radius);
  }
  Vec origin;
  Dir normal;
  if (!slb.EdgeIsPlanar(neighbour, &origin, &normal)) return {};
  if (DistancePointToPlane(arc.position, origin, normal) > tolerance) return {};
  if (!arc.axis.IsParallelWithin(normal, angleTolerance)) return {};
  return arc.radius;
}

bool JoinsSmoothly(const SLBUtils& slb, Tag edge, const Shape& arc, Tag neighbour,
                   double tolerance) {
  if (!IsWireEdge(neighbour)) return false;
  const std::optional<double> radius = ContactRadius(slb, arc, neighbour, tolerance);
  return radius && slb.EdgesTangentAtVertex(slb.EdgesGetCommonVertex(edge, neighbour), edge,
                                            neighbour, tolerance / *radius);
}

// The edges next to the given ones, each once.
Tags EdgesAround(const Tags& edges) {
  std::set<Tag> seen(edges.begin(), edges.end());
  Tags around;
  for (Tag edge : edges) {
    Tags adjacent;
    SLBUtils().EdgeGetAdjacentEdges(edge, adjacent);
    for (Tag other : adjacent) {
      if (seen.insert(other).second) around.push_back(other);
    }
  }
  return around;
}

// A wire has no material side, so every blend is described as a concave one.
GYX_blend_data_s WireBlendData(const Tags& neighbours, double radius) {
  GYX_blend_data_s data{.parameter_type = GYX_parameter_face_offset_c,
                        .parameters = {radius, radius},
                        .convexity = GYX_convexity_concave_c};
  for (Tag neighbour : neighbours) {
    data.unders.push_back({neighbour});
    data.orientations.push_back(GYX_orientation_in_front_c);
  }
  return data;
}

}  // namespace

bool WireEdgeIsBlend(Tag edge, double tolerance, Tags& neighbours, double& radius) {
  const SLBUtils slb;
  if (!slb.IsEdge(edge) || !IsWireEdge(edge)) return false;
  const Tags ends = TwoNeighbours(slb, edge);
  if (ends.empty() || !IsShortArc(slb, edge, tolerance * kAngleToLengthTolerance)) return false;
  const Shape arc(edge);
  for (Tag neighbour : ends) {
    if (!JoinsSmoothly(slb, edge, arc, neighbour, tolerance)) return false;
  }
  neighbours = ends;
  radius = arc.radius;
  return true;
}

GYX_error WireBodyIdentifyBlends(const Tags& edges, GYX_identify_mode mode,
                                 const GYX_FACE_identify_blends_o_s& options,
                                 GYX_FACE_identify_blends_r_s* found) {
  if (std::set<Tag>(edges.begin(), edges.end()).size() != edges.size()) {
    return GYX_ERROR_duplicate_c;
  }
  GYX_FACE_identify_blends_r_s blends;
  for (Tag candidate : mode == GYX_identify_dependent_c ? EdgesAround(edges) : edges) {
    Tags neighbours;
    double radius = 0.0;
    if (!WireEdgeIsBlend(candidate, options.tolerance, neighbours, radius)) continue;
    GYX_blend_chain_s& chain = blends.chains.emplace_back();
    chain.faces = {candidate};
    if (options.want_data) chain.data = {WireBlendData(neighbours, radius)};
  }
  Set(found, std::move(blends));
  return GYX_ERROR_none_c;
}

}  // namespace ZELMOUNIT017
