// The shape of an edge: its stretch of curve, and points and tangents along it.

#include <algorithm>
#include <numbers>

#include "corvane/evaluation.h"
#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/session.h"
#include "corvane/topology.h"
#include "foundation/analytic_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Reads an edge's shape from the curve beneath it, the interval it covers and its vertices. An
// edge with a curve of its own is asked through the kernel, while a zero-length edge has a curve
// kept for it in the state object, and several methods fall back on that one. Parameters come in
// two forms: EdgeGetInterval gives them out mapped from the kernel's, and EdgeEvalAtParameter maps
// them back before it evaluates, so the two forms must not be mixed. Methods that hand an interval
// straight from one kernel call to another leave it unmapped. A measure that cannot be taken comes
// back as kNoMeasure, which no real distance can equal.
constexpr double kNoMeasure = -1.0;

// A middle that falls on the end of a full turn is taken as its start.
double MiddleOf(const SLB_interval_s& interval) {
  // An interval from pi to 3 pi has its middle at 2 pi, which is returned as 0.
  const double middle = (interval.low + interval.high) * 0.5;
  return IsAngularEqual(middle, 2 * std::numbers::pi) ? 0.0 : middle;
}

// Only for an edge with a curve of its own; the interval is in the kernel's parameters.
bool AskStretch(Tag edge, SLB_EDGE_geometry_s& geometry) {
  // A successful call is not enough: a null curve also counts as failure, so callers may use
  // `geometry.curve` at once.
  return Ok(SLB_EDGE_ask_geometry(edge, true, &geometry)) && geometry.curve != kNullTag;
}

bool FindZeroLengthEnds(const SLBUtils& utils, Tag edge, SLB_EDGE_ends_s& ends) {
  Tag curve = kNullTag;
  SLB_interval_s interval;
  std::vector<Vec> atStart;
  std::vector<Vec> atEnd;
  // IsZeroLengthEdge must come first, since it supplies the curve that the evaluations use. Asking
  // for one derivative puts the position at index 0 and the tangent at index 1. If a step fails,
  // `ends` stays as it was.
  if (!utils.IsZeroLengthEdge(edge, &curve) || !utils.EdgeGetInterval(edge, interval) ||
      !utils.CurveEvalDerivatives(curve, interval.low, 1, atStart) ||
      !utils.CurveEvalDerivatives(curve, interval.high, 1, atEnd)) {
    return false;
  }
  // The values are assigned by position: point then tangent, for the start and then for the end.
  ends = {ToKernel(atStart[0]), ToKernel(atStart[1]), ToKernel(atEnd[0]), ToKernel(atEnd[1])};
  return true;
}

// A circle's axis is the normal of its plane. A line lies in many planes, so a direction
// orthogonal to it is picked as the normal of one of them. Other classes of curve give false and
// leave both outputs alone.
bool FindPlaneOfCurve(const SLBUtils& utils, Tag curve, Vec* point, Dir* normal) {
  const EntityClass curveClass = utils.GetEntityClass(curve);
  if (curveClass != EntityClass::kLine && curveClass != EntityClass::kCircle) return false;
  Dir direction;
  utils.GetGeometryData(curve, {.position = point, .direction = &direction});
  Write(normal, curveClass == EntityClass::kLine ? direction.GetOrthogonal() : direction);
  return true;
}

}  // namespace

Tag SLBUtils::EdgeGetCurve(Tag edge) const {
  Tag curve = Ask(SLB_EDGE_ask_curve, edge);
  // Null from the kernel is not yet the answer, because a zero-length edge has its curve in the
  // state object instead.
  if (curve == kNullTag) IsZeroLengthEdge(edge, &curve);
  return curve;
}

// For a zero-length edge the interval is worked out by finding the parameters of its two vertex
// points on the kept curve.
bool SLBUtils::EdgeGetInterval(Tag edge, SLB_interval_s& interval, Tag* curve) const {
  if (SLB_EDGE_geometry_s geometry; AskStretch(edge, geometry)) {
    interval = geometry.interval;
    // The mapping depends on the curve, so the curve has to be known before the interval can be
    // converted. Code that passes these values back to the kernel must undo the mapping.
    GetState().MapIntervalFromKernel(geometry.curve, interval);
    Write(curve, geometry.curve);
    return true;
  }
  Tag standIn = kNullTag;
  if (!IsZeroLengthEdge(edge, &standIn)) return false;
  Write(curve, standIn);
  std::vector<Vec> ends;
  // The count is tested before `ends` is indexed. `curve` has already been written by now, so it
  // can be set even when the result is false.
  return EdgeGetVertexPoints(edge, ends) == 2 &&
         CurveParameteriseVector(standIn, ends[0], &interval.low) &&
         CurveParameteriseVector(standIn, ends[1], &interval.high);
}

bool SLBUtils::EdgeGetLength(Tag edge, double& length) const {
  length = 0.0;
  SLB_EDGE_geometry_s geometry;
  // A zero-length edge succeeds here with the 0.0 set above and is never measured. Failure can
  // leave the same 0.0, so the result has to be checked before the length is used. The interval
  // goes to the kernel unmapped, as it came.
  return IsZeroLengthEdge(edge) ||
         (AskStretch(edge, geometry) &&
          Ok(SLB_CURVE_find_length(geometry.curve, geometry.interval, &length)));
}

// The distance between the vertices is the length only because the edge is known to be straight:
// ends at (0,0,0) and (3,4,0) give 5. On failure `length` is not touched.
bool SLBUtils::LinearEdgeGetLength(Tag edge, double& length) const {
  std::vector<Vec> ends;
  if (!EdgeIsLinear(edge) || EdgeGetVertexPoints(edge, ends) != 2) return false;
  length = ends[0].DistanceTo(ends[1]);
  return true;
}

bool SLBUtils::EdgeGetStartMidEndPoints(Tag edge, Vec& start, Vec& middle, Vec& end) const {
  SLB_EDGE_geometry_s geometry;
  if (!AskStretch(edge, geometry)) return false;
  // This is the middle in parameter, which need not be halfway along the length. It stays in the
  // kernel's own parameters, so it can go straight into the evaluation.
  const double halfWay = (geometry.interval.low + geometry.interval.high) * 0.5;
  SLB_vector_s position;
  // If the low end equals the middle, the interval has no extent and the three points would
  // coincide. The outputs are written after this test, so a refusal leaves them alone.
  if (IsLinearEqual(geometry.interval.low, halfWay) ||
      !Ok(SLB_CURVE_eval(geometry.curve, halfWay, 0, &position))) {
    return false;
  }
  start = ToVec(geometry.ends[0]);
  middle = ToVec(position);
  end = ToVec(geometry.ends[1]);
  return true;
}

// Going through EdgeGetInterval lets this serve zero-length edges too, with the curve that was
// kept for them.
bool SLBUtils::EdgeGetMidPoint(Tag edge, Vec* point) const {
  SLB_interval_s interval;
  Tag curve = kNullTag;
  return EdgeGetInterval(edge, interval, &curve) &&
         CurveEvalWithCurvature(curve, MiddleOf(interval), point);
}

bool SLBUtils::EdgeEvalAtParameter(Tag edge, double parameter, Dir& tangent, Vec* position) const {
  SLB_EDGE_geometry_s geometry;
  if (!Ok(SLB_EDGE_ask_geometry(edge, false, &geometry)) || geometry.curve == kNullTag)
    return false;
  // `parameter` arrives in the form that EdgeGetInterval gives out. It is passed by value, so the
  // conversion does not reach the caller.
  GetState().MapParameterToKernel(geometry.curve, parameter);
  SLB_vector_s point;
  SLB_vector_s along;
  if (!Ok(SLB_CURVE_eval_with_tangent(geometry.curve, parameter, 0, &point, &along))) return false;
  // The kernel's tangent follows the curve. It is reversed for an edge that runs against its
  // curve, so that the result follows the edge.
  tangent = geometry.sense ? ToDir(along) : -ToDir(along);
  Write(position, ToVec(point));
  return true;
}

bool SLBUtils::EdgeEvalAtMidParameter(Tag edge, Dir& tangent, Vec* position) const {
  SLB_interval_s interval;
  return EdgeGetInterval(edge, interval) &&
         EdgeEvalAtParameter(edge, MiddleOf(interval), tangent, position);
}

// Nothing here asks whether the point is within the edge; it needs only a parameter on the curve.
// EntityTangentAtPoint does make that test for edges.
bool SLBUtils::EdgeEvalAtPoint(Tag edge, const Vec& point, Dir& tangent) const {
  double parameter = 0.0;
  return CurveParameteriseVector(GetGeometryTag(edge), point, &parameter) &&
         EdgeEvalAtParameter(edge, parameter, tangent);
}

bool SLBUtils::EntityTangentAtPoint(Tag entity, const Vec& point, Dir& tangent, Dir& normal) const {
  if (IsEdge(entity)) {
    Tag hit = kNullTag;
    // The curve may run on past the ends of the edge, so the point is tested against the edge
    // itself first. Entities that are not edges skip this test.
    SLB_EDGE_contains_vector(entity, ToKernel(point), &hit);
    if (hit == kNullTag) return false;
  }
  const Tag curve = GetGeometry(entity);
  double parameter = 0.0;
  SLB_CURVE_curvature_s frame;
  if (!Ok(SLB_CURVE_parameterise_vector(curve, ToKernel(point), &parameter)) ||
      !Ok(SLB_CURVE_eval_curvature(curve, parameter, &frame))) {
    return false;
  }
  tangent = IsGeometryAligned(entity) ? ToDir(frame.tangent) : -ToDir(frame.tangent);
  // Where the curve does not bend, as on a line, there is no principal normal. `normal` then keeps
  // the value it had, although the method still returns true.
  if (!ToVec(frame.principal_normal).IsNull()) normal = ToDir(frame.principal_normal);
  return true;
}

bool SLBUtils::EdgeLocatePoint(Tag entity, const Vec& point, Dir& tangent) const {
  Dir normal;
  return EntityTangentAtPoint(entity, point, tangent, normal);
}

bool SLBUtils::EdgeFindEndTangents(Tag edge, Dir& startTangent, Dir& endTangent, Vec* start,
                                   Vec* end) const {
  SLB_EDGE_ends_s ends;
  // The kept curve is tried only after the kernel has failed to give the ends. The outputs are
  // written once one of the two has succeeded.
  if (!Ok(SLB_EDGE_find_end_tangents(edge, &ends)) && !FindZeroLengthEnds(*this, edge, ends)) {
    return false;
  }
  startTangent = ToDir(ends.start_tangent);
  endTangent = ToDir(ends.end_tangent);
  Write(start, ToVec(ends.start));
  Write(end, ToVec(ends.end));
  return true;
}

bool SLBUtils::EdgeTangentAtVertex(Tag edge, Tag vertex, Dir& tangent, Vec* position) const {
  std::vector<Tag> ends;
  if (GetEdgeVertices(edge, ends) != 2) return false;
  Dir unused;
  // On an edge that starts and ends at the same vertex this test matches first, so the start
  // tangent is given and the end tangent is dropped.
  if (vertex == ends[0]) return EdgeFindEndTangents(edge, tangent, unused, position, nullptr);
  return vertex == ends[1] && EdgeFindEndTangents(edge, unused, tangent, nullptr, position);
}

// The chord runs from the first vertex to the second and is turned round when the fin in `face` is
// negative. With vertices at (0,0,0) and (2,0,0), a negative fin gives the direction (-1,0,0). If
// two fins of the edge lie in that face, the first one listed decides.
bool SLBUtils::EdgeGetChordDirectionInFace(Tag edge, Tag face, Dir& direction) const {
  const std::vector<Tag> fins = AskList(SLB_EDGE_ask_fins, edge);
  const auto fin = std::ranges::find(fins, face, [&](Tag each) { return FinGetFace(each); });
  std::vector<Vec> ends;
  if (fin == fins.end() || EdgeGetVertexPoints(edge, ends) != 2) return false;
  direction = Dir(FinIsPositive(*fin) ? ends[1] - ends[0] : ends[0] - ends[1]);
  return true;
}

bool SLBUtils::EdgeContainsVector(Tag edge, const Vec& point, Tag* hit) const {
  Tag found = kNullTag;
  SLB_EDGE_contains_vector(edge, ToKernel(point), &found);
  if (found == kNullTag) {
    std::vector<Tag> ends;
    // A zero-length edge is no more than a point, so its first vertex stands for the whole of it
    // and becomes the hit. The count is tested before `ends[0]` is read.
    if (!IsZeroLengthEdge(edge) || GetEdgeVertices(edge, ends) == 0 ||
        !VertexGetPoint(ends[0]).IsCoincident(point)) {
      return false;
    }
    found = ends[0];
  }
  Write(hit, found);
  return true;
}

double SLBUtils::EdgeMaxDistanceToPlane(Tag edge, const Vec& point, const Dir& normal) const {
  std::vector<Vec> samples;
  SLB_interval_s interval;
  Tag curve = kNullTag;
  if (IsZeroLengthEdge(edge)) {
    EdgeGetVertexPoints(edge, samples);
  } else if (EdgeGetInterval(edge, interval, &curve)) {
    // The curve is turned into points whose chords stay within LinearTolerance of it, so the
    // result is the greatest distance among samples and not an exact maximum.
    CurveOutputVectors(curve, {.chordHeight = LinearTolerance}, &interval, samples);
  }
  // Starting below zero keeps "nothing was sampled" apart from a distance of 0: samples at 0, 2
  // and 1.5 give 2, and no samples give -1.
  double greatest = kNoMeasure;
  for (const Vec& sample : samples) {
    greatest = std::max(greatest, DistancePointToPlane(sample, point, normal));
  }
  return greatest;
}

bool SLBUtils::EdgeLiesOnGeom(Tag edge, Tag geometry) const {
  const Tag curve = EdgeGetCurve(edge);
  if (GetEntityClass(curve) == EntityClass::kBCurve) {
    // Each point of a B-curve is a weighted mean of its control points, so control points that lie
    // on a plane keep the curve on it, without any sampling.
    return BCurveControlPointsLieOnPlane(curve, geometry);
  }
  if (GeomIsCoincidentTags(curve, geometry)) return true;
  Vec point;
  Dir normal;
  // The position and direction are read as a point on a plane and its normal, and the edge is then
  // measured against that plane.
  GetGeometryData(geometry, {.position = &point, .direction = &normal});
  return IsLinearZero(EdgeMaxDistanceToPlane(edge, point, normal));
}

bool SLBUtils::BodyEdgesLieOnGeom(int version, ZELMOBody body, Tag geometry) const {
  std::vector<Tag> edges;
  body.GetEdges(version, &edges);
  // A body without edges gives true, since no edge fails the test.
  return std::ranges::all_of(edges, [&](Tag edge) { return EdgeLiesOnGeom(edge, geometry); });
}

bool SLBUtils::EdgeIsPlanar(Tag edge, Vec* point, Dir* normal) const {
  if (Tag curve = kNullTag; IsZeroLengthEdge(edge, &curve)) {
    return FindPlaneOfCurve(*this, curve, point, normal);
  }
  bool planar = false;
  Tag plane = kNullTag;
  // The plane is asked for only when the caller wants its point or normal. A plain yes-or-no
  // question passes null and leaves `plane` null.
  SLB_EDGE_is_planar(edge, &planar, point || normal ? &plane : nullptr);
  if (plane != kNullTag) {
    const TemporaryEntity scratch(plane);
    PlaneGetData(plane, {.position = point, .direction = normal});
  }
  return planar;
}

bool SLBUtils::EdgeIsLinear(Tag edge) const {
  return GetGeometryClassOfTopol(edge) == EntityClass::kLine;
}

bool SLBUtils::EdgeIsCircular(Tag edge) const {
  return GetGeometryClassOfTopol(edge) == EntityClass::kCircle;
}

bool SLBUtils::EdgeIsCircularArc(Tag edge, std::vector<Tag>* vertices) const {
  std::vector<Tag> ends;
  // A full circle is not an arc: it has no pair of distinct vertices. `vertices` is written only
  // when the answer is true.
  if (!EdgeIsCircular(edge) || GetEdgeVertices(edge, ends) != 2 || ends[0] == ends[1]) return false;
  Write(vertices, ends);
  return true;
}

bool SLBUtils::EdgeIsSmooth(Tag edge, double angularTolerance) const {
  bool smooth = false;
  // A failed call counts as not smooth.
  return Ok(SLB_EDGE_is_smooth(edge, angularTolerance, &smooth)) && smooth;
}

bool SLBUtils::EdgeIsImprecise(Tag edge) const {
  double sessionPrecision = 0.0;
  SLB_SESSION_ask_precision(&sessionPrecision);
  // With a session precision of 0.01, an edge is imprecise when its own precision is above 0.005.
  return Ask(SLB_EDGE_ask_precision, edge) > 0.5 * sessionPrecision;
}

SLB_EDGE_convexity SLBUtils::EdgeGetConvexity(Tag edge) const {
  SLB_EDGE_convexity convexity{};
  SLB_EDGE_ask_convexity(edge, {.max_smooth_angle = AngularTolerance}, &convexity);
  return convexity;
}

// The height of the arc above the chord through two given points. On a circle of radius 5 about
// the origin, the points (-3,4) and (3,4) give 1 when the edge's middle is at (0,5), and 9 when it
// is at (0,-5).
double SLBUtils::EdgeArcHeight(Tag edge, Tag firstPoint, Tag secondPoint) const {
  Vec centre, middle;
  Dir axis;
  double radius = 0.0;
  if (!EdgeIsCircularArc(edge) || !EdgeGetMidPoint(edge, &middle)) return kNoMeasure;
  GetGeometryData(edge, {.position = &centre, .direction = &axis, .radius = &radius});

  // The chord means nothing for this circle unless both ends are points that lie on it, so each
  // one is checked as it is read.
  const auto readPointOnCircle = [&](Tag entity, Vec& position) {
    return GetGeometryData(entity, {.position = &position}) == EntityClass::kPoint &&
           IsPointOnCircle(position, centre, axis, radius);
  };
  Vec first, second;
  if (!readPointOnCircle(firstPoint, first) || !readPointOnCircle(secondPoint, second)) {
    return kNoMeasure;
  }

  const Dir chord(second - first);
  const Dir across = Dir::Cross(axis, chord);
  // `across` lies in the circle's plane at right angles to the chord, but may point to either
  // side. The middle of the edge picks the side, which tells the short arc from the long one.
  const Vec apex = centre + across * (across.IsSameSense(Dir(middle - centre)) ? radius : -radius);
  return DistancePointToLine(apex, first, chord);
}

double SLBUtils::EdgesGetCentreDistance(Tag first, Tag second) const {
  SLB_CIRCLE_sf_s a, b;
  if (!Ok(SLB_CIRCLE_ask(EdgeGetCurve(first), &a)) ||
      !Ok(SLB_CIRCLE_ask(EdgeGetCurve(second), &b))) {
    // Zero is also the answer for two circles with one centre, so callers that need to tell the
    // cases apart must know beforehand that both edges are circular.
    return 0.0;
  }
  return ToVec(a.basis.location).DistanceTo(ToVec(b.basis.location));
}
