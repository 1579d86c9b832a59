// Enquiries on curves. Parameters are mapped on their way to and from the kernel, and a circle of
// radius zero is its centre wherever a position is asked for.

#include <algorithm>
#include <cmath>

#include "corvane/entity.h"
#include "corvane/evaluation.h"
#include "corvane/intersections.h"
#include "corvane/ranges.h"
#include "corvane/section.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

// A stretch of a periodic curve whose ends meet is a whole turn, not a point, once it is longer
// than this share of the period.
constexpr double kShortStretchShare = 0.1;

// Picks out the curves that CurveHasEnds reports as having no ends and that
// CurveFindDiscontinuities need not ask the kernel about.
bool IsLineCircleOrEllipse(EntityClass curveClass) {
  return curveClass == EntityClass::kLine || curveClass == EntityClass::kCircle ||
         curveClass == EntityClass::kEllipse;
}

// The interval in the kernel's parameters; without one, that of the whole curve.
SLB_interval_s KernelInterval(const SLBUtils& utils, Tag curve, const SLB_interval_s* interval) {
  // This interval comes from the kernel, so it is already in the kernel's parameters and must not
  // be mapped again.
  if (!interval) return Ask(SLB_CURVE_ask_interval, curve);
  // Works on a copy, so the caller's interval keeps its own parameters.
  SLB_interval_s mapped = *interval;
  utils.GetState().MapIntervalToKernel(curve, mapped);
  return mapped;
}

// Gives the position followed by the derivatives up to `order`, so order 2 fills three vectors.
// The parameter is passed by value and mapped here, so callers hand over their own unmapped one.
// On failure `values` is left empty.
template <typename Evaluate>
bool EvaluateCurve(const SLBUtils& utils, Tag curve, double parameter, int order,
                   std::vector<Vec>& values, Evaluate evaluate) {
  values.clear();
  // Besides being meaningless, an order of -1 would leave no vector for values[0] to refer to.
  if (order < 0) return false;
  utils.GetState().MapParameterToKernel(curve, parameter);
  std::vector<SLB_vector_s> vectors(order + 1);
  if (!Ok(evaluate(parameter, vectors.data()))) return false;
  values = ToVecs(vectors);
  // Replaces only the position, putting the centre where the kernel gave a point on the circle it
  // really holds. The derivatives remain those of the kernel circle.
  utils.GetZeroRadiusCircleData(curve, &values[0]);
  return true;
}

}  // namespace

// ---- Extent

int SLBUtils::CurveGetEdges(Tag curve, std::vector<Tag>& edges) const {
  edges = AskList(SLB_CURVE_ask_edges_nmnl, curve);
  // A zero-length edge is not attached to the curve in the kernel, so the recorded link is
  // consulted, but only when the kernel finds no edge.
  if (Tag edge = kNullTag;
      edges.empty() && GetState().GetZeroLengthEdgeOfCurve(curve, &edge) && edge != kNullTag) {
    edges.push_back(edge);
  }
  return Count(edges);
}

bool SLBUtils::CurveGetInterval(Tag curve, SLB_interval_s& interval) const {
  if (!Ok(SLB_CURVE_ask_interval(curve, &interval))) return false;
  // The interval leaves in the caller's parameters. KernelInterval makes the opposite journey, so
  // a result from here can be passed back to the methods that use it.
  GetState().MapIntervalFromKernel(curve, interval);
  return true;
}

bool SLBUtils::CurveGetParam(Tag curve, SLB_interval_s& range, bool* periodic) const {
  SLB_param_s parameter;
  if (!Ok(SLB_CURVE_ask_param(curve, &parameter))) return false;
  range = parameter.range;
  GetState().MapIntervalFromKernel(curve, range);
  Write(periodic, parameter.periodic != SLB_periodic_no_c);
  return true;
}

bool SLBUtils::CurveHasEnds(Tag curve, SLB_interval_s* interval) const {
  // Only an extra for the caller: a failure to read the interval does not affect the answer.
  if (interval) CurveGetInterval(curve, *interval);
  // An offset is a labelled B-curve, for which the B-curve enquiry does not answer: it repeats
  // itself as its base does.
  return !IsLineCircleOrEllipse(GetGeometricClass(curve)) && !CurveIsPeriodic(curve);
}

bool SLBUtils::CurveIsPeriodic(Tag curve) const {
  // An offset is judged by its base. The parameter is a local copy, so the caller's tag is
  // unchanged.
  if (Tag base = kNullTag; GetOffsetCurveDefinition(curve, base)) curve = base;
  const EntityClass curveClass = GetGeometricClass(curve);
  return curveClass == EntityClass::kCircle || curveClass == EntityClass::kEllipse ||
         BCurveIsPeriodic(curve);
}

bool SLBUtils::CurveParameterIsAtEnd(double parameter, Tag curve) const {
  const EntityClass curveClass = GetGeometricClass(curve);
  // Lines, circles and ellipses are among the classes that never count as at an end here, even
  // though they too have an interval.
  const bool hasEnds = curveClass == EntityClass::kConic ||
                       (curveClass == EntityClass::kBCurve && !BCurveIsPeriodic(curve));
  SLB_interval_s interval;
  // The interval is read only once the curve is known to have ends, and the comparisons depend on
  // that read having succeeded.
  return hasEnds && CurveGetInterval(curve, interval) &&
         (IsAngularEqual(parameter, interval.low) || IsAngularEqual(parameter, interval.high));
}

bool SLBUtils::EdgePointIsAtCurveEnd(const Vec& point, Tag edge) const {
  const Tag curve = EdgeGetCurve(edge);
  double parameter = 0.0;
  // The point must lie on the curve: if no parameter is found for it, the answer is false.
  return CurveParameteriseVector(curve, point, &parameter) &&
         CurveParameterIsAtEnd(parameter, curve);
}

bool SLBUtils::CurveIsZeroLengthBetween(Tag curve, double start, double end) const {
  const double span = std::abs(end - start);
  const EntityClass curveClass = GetGeometricClass(curve);
  // A line's parameter measures length, so the span itself is held to the linear tolerance.
  if (curveClass == EntityClass::kLine) return IsLinearZero(span);
  if (curveClass == EntityClass::kCircle) {
    double radius = 0.0;
    GetGeometryData(curve, {.radius = &radius});
    // Arc length is span times radius: at radius 2 a span of 0.001 is 0.002 long. At radius zero
    // that product would always vanish, so the angle decides instead, and a full turn of a
    // zero-radius circle is not treated as empty.
    return IsLinearZero(radius) ? IsAngularZero(span) : IsLinearZero(span * radius);
  }
  // Must come before the ends are compared, since after a whole turn they meet. For a period from
  // 0 to 1, a span of 0.2 exceeds 0.1 and is reported as having length.
  if (SLB_interval_s period; CurveIsPeriodic(curve) && CurveGetInterval(curve, period) &&
                             span > (period.high - period.low) * kShortStretchShare) {
    return false;
  }
  Vec first, last;
  if (!CurveEvalWithCurvature(curve, start, &first) || !CurveEvalWithCurvature(curve, end, &last) ||
      !first.IsCoincident(last)) {
    return false;
  }
  // The ends of a loop meet as well, but it has a length.
  const SLB_interval_s stretch = {std::min(start, end), std::max(start, end)};
  double length = 0.0;
  // When the kernel cannot give a length, the fact that the ends meet is taken as enough.
  return !Ok(SLB_CURVE_find_length(curve, KernelInterval(*this, curve, &stretch), &length)) ||
         IsLinearZero(length);
}

bool SLBUtils::CurveIsZeroLengthOverInterval(const SLB_interval_s& interval, Tag curve) const {
  return CurveIsZeroLengthBetween(curve, interval.low, interval.high);
}

// ---- From parameters to points, and back

bool SLBUtils::CurveEvalDerivatives(Tag curve, double parameter, int order,
                                    std::vector<Vec>& values) const {
  return EvaluateCurve(*this, curve, parameter, order, values, [&](double t, SLB_vector_s* out) {
    return SLB_CURVE_eval(curve, t, order, out);
  });
}

bool SLBUtils::CurveEvalHanded(Tag curve, double parameter, int order, bool fromAbove,
                               std::vector<Vec>& values) const {
  // Matters where the derivatives jump: the side chosen decides which of the two values is
  // returned.
  const SLB_hand hand = fromAbove ? SLB_hand_above_c : SLB_hand_below_c;
  return EvaluateCurve(*this, curve, parameter, order, values, [&](double t, SLB_vector_s* out) {
    return SLB_CURVE_eval_handed(curve, t, order, hand, out);
  });
}

bool SLBUtils::CurveEvalWithCurvature(Tag curve, double parameter, Vec* position, Vec* tangent,
                                      double* curvature) const {
  std::vector<Vec> values;
  // Asks for no more than is needed: order 0 for a position alone, order 1 when the tangent is
  // wanted. The last value is then the first derivative, which is not scaled to unit length.
  const bool evaluated =
      (position || tangent) && CurveEvalDerivatives(curve, parameter, tangent ? 1 : 0, values);
  if (evaluated) {
    Write(position, values.front());
    Write(tangent, values.back());
  }
  if (!curvature) return evaluated;

  // A circle of radius zero has no curvature to give, so the call fails, though a position or
  // tangent asked for has already been written.
  if (IsZeroRadiusCircle(curve)) return false;
  // Needed although the evaluation above also maps, because that worked on its own copy and this
  // parameter is still the caller's.
  GetState().MapParameterToKernel(curve, parameter);
  SLB_CURVE_curvature_s frame;
  // The result falls back to that of the evaluation, so true can be returned with a position but
  // without a curvature.
  if (!Ok(SLB_CURVE_eval_curvature(curve, parameter, &frame))) return evaluated;
  *curvature = frame.curvature;
  return true;
}

bool SLBUtils::CurveParameteriseVector(Tag curve, const Vec& point, double* parameter,
                                       SLB_error* error) const {
  double found = 0.0;
  SLB_error outcome = SLB_CURVE_parameterise_vector(curve, ToKernel(point), &found);
  if (Ok(outcome)) {
    // The centre of a zero-radius circle is not on the circle the kernel holds, so the kernel
    // rejects it. That one point is accepted here with parameter 0, and the error is cleared so
    // that callers see success.
    GetState().MapParameterFromKernel(curve, found);
  } else if (Vec centre; GetZeroRadiusCircleData(curve, &centre) && centre.IsCoincident(point)) {
    found = 0.0;
    outcome = SLB_ERROR_none_c;
  }
  Write(error, outcome);
  if (Ok(outcome)) Write(parameter, found);
  return Ok(outcome);
}

// Finds the parameter nearest to a point that need not be on the curve, unlike
// CurveParameteriseVector.
bool SLBUtils::CurveRangeParameter(Tag curve, const Vec& point, double* parameter) const {
  Owned<SLB_range_vector_r_s> minima;
  SLB_GEOM_range_local_vector(curve, ToKernel(point), &minima.count, &minima.data);
  // A nearest point at the boundary is refused, because the point then lies beyond an end instead
  // of opposite the curve. CurveRangeLocalVector accepts such a point, as it wants only the
  // distance.
  if (minima.count == 0 || minima[0].end.at_boundary) return false;
  double nearest = minima[0].end.parameters[0];
  GetState().MapParameterFromKernel(curve, nearest);
  Write(parameter, nearest);
  return true;
}

bool SLBUtils::CurveRangeLocalVector(Tag curve, const Vec& point, double& distance) const {
  Owned<SLB_range_vector_r_s> minima;  // The nearest comes first.
  SLB_GEOM_range_local_vector(curve, ToKernel(point), &minima.count, &minima.data);
  if (minima.count == 0) return false;
  distance = minima[0].distance;
  return true;
}

// ---- Shape

bool SLBUtils::CurveIntersectCurve(Tag first, Tag second, const SLB_interval_s* firstInterval,
                                   const SLB_interval_s* secondInterval, std::vector<Vec>* points,
                                   std::vector<double>* firstParameters,
                                   std::vector<double>* secondParameters) const {
  Owned<SLB_CURVE_intersection_s> hits;
  // Both tags are checked before either interval is worked out, as KernelInterval puts its
  // questions to the curve itself.
  if (!IsCurve(first) || !IsCurve(second) ||
      !Ok(SLB_CURVE_intersect_curve(first, KernelInterval(*this, first, firstInterval), second,
                                    KernelInterval(*this, second, secondInterval), &hits.count,
                                    &hits.data))) {
    return false;
  }
  // The three lists run in step: entry i of each describes the same meeting point. They are
  // written only after the kernel call succeeds, and curves that do not meet give empty lists and
  // true.
  std::vector<Vec> positions;
  std::vector<double> onFirst, onSecond;
  for (const SLB_CURVE_intersection_s& hit : hits) {
    positions.push_back(ToVec(hit.position));
    onFirst.push_back(hit.t_first);
    onSecond.push_back(hit.t_second);
  }
  Write(points, positions);
  Write(firstParameters, onFirst);
  Write(secondParameters, onSecond);
  return true;
}

bool SLBUtils::CurveFindDiscontinuities(Tag curve, std::vector<double>& parameters) const {
  parameters.clear();
  if (IsLineCircleOrEllipse(GetEntityClass(curve))) return true;
  Owned<double> found;
  // First-derivative continuity is stricter than the tangent continuity used by
  // CurveHasNoDiscontinuity: a jump in the length of the derivative counts here even if its
  // direction holds.
  SLB_CURVE_find_discontinuity(curve, {.continuity = SLB_continuity_first_derivative_c},
                               &found.count, &found.data);
  parameters = found.ToVector();
  return !parameters.empty();
}

bool SLBUtils::CurveHasNoDiscontinuity(Tag curve, const SLB_interval_s* interval,
                                       std::vector<double>* parameters) const {
  // The flag tells the kernel whether to look at the interval at all. Without one the whole curve
  // is searched.
  SLB_CURVE_find_discontinuity_o_s options{.continuity = SLB_continuity_tangent_c,
                                           .have_interval = interval != nullptr};
  if (interval) options.interval = *interval;
  Owned<double> found;
  if (Ok(SLB_CURVE_find_discontinuity(curve, options, &found.count, &found.data))) {
    Write(parameters, found.ToVector());
  }
  return found.count == 0;
}

int SLBUtils::CurveOutputVectors(Tag curve, const SamplingTolerances& tolerances,
                                 const SLB_interval_s* interval, std::vector<Vec>& points,
                                 std::vector<double>* parameters) const {
  // The points are replaced, while the parameters are appended to whatever the caller's list
  // already holds.
  points.clear();
  if (!IsCurve(curve)) return 0;
  const SLB_CURVE_output_o_s options{.chord_tolerance = tolerances.chordHeight,
                                     .angle_tolerance = tolerances.chordAngle,
                                     .max_chord_length = tolerances.chordLength};
  Owned<SLB_vector_s> samples;
  Owned<double> at;
  SLB_CURVE_output_vectors(curve, KernelInterval(*this, curve, interval), options, &samples.count,
                           &samples.data, parameters ? &at.data : nullptr);
  points = ToVecs(samples);
  at.count = samples.count;
  if (GetState().IsEllipseWithEllipseData(curve)) {
    for (double& parameter : at) GetState().MapParameterFromKernel(curve, parameter);
  }
  Append(parameters, at);
  return Count(points);
}

bool SLBUtils::CurveProjectOnTarget(Tag curve, const SLB_interval_s& interval, Tag target,
                                    std::vector<Tag>* edges) const {
  TrackResult tracking;
  if (!Ok(SLB_CURVE_project(curve, KernelInterval(*this, curve, &interval), target, {},
                            &tracking))) {
    return false;
  }
  std::vector<Tag> imprinted;
  for (const auto& record : Records(tracking)) {
    // Keeps only records with exactly two sources, one of them the target, which tie the projected
    // curve to this target.
    if (record.type == SLB_track_project_c && record.source_count == 2 &&
        std::ranges::count(Sources(record), target) > 0) {
      Append(&imprinted, Products(record));
    }
  }
  // A projection may also produce other entities, such as vertices, so the list is reduced to
  // edges. It may end up empty, and the call still returns true.
  std::erase_if(imprinted, [&](Tag product) { return !IsEdge(product); });
  Write(edges, imprinted);
  return true;
}
