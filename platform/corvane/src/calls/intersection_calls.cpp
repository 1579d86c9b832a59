/*
 * Intersects curves and surfaces and turns the meetings into records for the caller. Single hits
 * and the ends of overlaps go into one list for the calls that involve a curve, sorted by the
 * parameter on the curve, or on the first of two curves. Two surfaces give separate lists of
 * touching points and branch curves. That call runs inside Edit because it may create geometry,
 * while the others run inside Enquiry.
 */
#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/intersect.h"
#include "corvane/intersections.h"

using namespace corvane;

namespace {

SLB_intersect_type TypeOf(bool tangent) {
  return tangent ? SLB_intersect_tangent_c : SLB_intersect_simple_c;
}

// Each overlap as its two ends.
std::vector<std::pair<double, SLB_intersect_type>> EndsOf(const std::vector<Interval>& overlaps) {
  // An overlap from 2 to 5 becomes a start at 2 and an end at 5, added in that order.
  std::vector<std::pair<double, SLB_intersect_type>> ends;
  for (const Interval& overlap : overlaps) {
    ends.emplace_back(overlap.low, SLB_intersect_overlap_start_c);
    ends.emplace_back(overlap.high, SLB_intersect_overlap_end_c);
  }
  return ends;
}

}  // namespace

SLB_error SLB_CURVE_intersect_curve(SLB_tag first, const SLB_interval_s& first_interval,
                                    SLB_tag second, const SLB_interval_s& second_interval,
                                    int* count, SLB_CURVE_intersection_s** intersections) {
  return Enquiry([&] {
    const Arc a = ReadArc(first, first_interval), b = ReadArc(second, second_interval);
    const CurveCurveIntersection meeting = Intersect(a, b);
    std::vector<SLB_CURVE_intersection_s> found;
    for (const CurveCurveHit& hit : meeting.hits) {
      found.push_back({ToRecord(hit.position), hit.first, hit.second, TypeOf(hit.tangent)});
    }
    for (const auto& [t, type] : EndsOf(meeting.overlaps)) {
      // An overlap is known by its parameters on the first curve alone. Its position is evaluated
      // there and projected onto the second arc to find the matching parameter.
      const Vec3 position = a.curve.Position(t);
      found.push_back({ToRecord(position), t, b.Project(position).parameter, type});
    }
    // A stable sort keeps the order of entries with equal parameters. Hits stay ahead of overlap
    // ends, and for overlaps 0 to 1 and 1 to 2 listed in that order, the end at 1 stays before the
    // start at 1.
    std::ranges::stable_sort(found, {}, &SLB_CURVE_intersection_s::t_first);
    HandOut(found, count, intersections);
  });
}

SLB_error SLB_SURF_intersect_curve(SLB_tag surface, SLB_tag curve, const SLB_interval_s& interval,
                                   int* count, SLB_SURF_curve_intersection_s** intersections) {
  return Enquiry([&] {
    const Surface shape = ReadSurface(surface);
    const Arc arc = ReadArc(curve, interval);
    const CurveSurfaceIntersection meeting = Intersect(arc, shape);
    std::vector<SLB_SURF_curve_intersection_s> found;
    for (const CurveSurfaceHit& hit : meeting.hits) {
      found.push_back(
          {ToRecord(hit.position), ToRecord(hit.uv), hit.parameter, TypeOf(hit.tangent)});
    }
    for (const auto& [t, type] : EndsOf(meeting.overlaps)) {
      const Vec3 position = arc.curve.Position(t);
      // The surface parameters at an overlap's end come from projecting the point on the curve
      // back onto the surface.
      found.push_back({ToRecord(position), ToRecord(shape.Project(position).uv), t, type});
    }
    std::ranges::stable_sort(found, {}, &SLB_SURF_curve_intersection_s::t);
    HandOut(found, count, intersections);
  });
}

SLB_error SLB_SURF_intersect_surf(SLB_tag first, SLB_tag second, int* n_points,
                                  SLB_vector_s** points, int* n_curves,
                                  SLB_SURF_intersection_curve_s** curves) {
  return Edit([&](Editor& editor) {
    const SurfaceIntersection meeting = Intersect(ReadSurface(first), ReadSurface(second));
    std::vector<SLB_vector_s> touching;
    for (const Vec3& point : meeting.points) touching.push_back(ToRecord(point));
    std::vector<SLB_SURF_intersection_curve_s> branches;
    for (const auto& [arc, tangent] : meeting.branches) {
      // A curve whose tag nobody receives could never be deleted.
      const Tag curve = curves ? editor.MakeGeometry(arc.curve) : SLB_null_tag;
      // The branch is listed even when no curve was made for it, so the number of branches does
      // not depend on whether the caller wants the curves.
      branches.push_back({curve, ToRecord(arc.range), TypeOf(tangent)});
    }
    HandOut(touching, n_points, points);
    HandOut(branches, n_curves, curves);
  });
}
