#pragma once

// Where curves and surfaces meet. Finding nothing is a success.

#include "corvane/types.h"

enum SLB_intersect_type : int {
  SLB_intersect_simple_c = 14801,
  SLB_intersect_tangent_c = 14802,
  SLB_intersect_overlap_start_c = 14803,  // The ends of a stretch that the two have in common.
  SLB_intersect_overlap_end_c = 14804,
};

struct SLB_CURVE_intersection_s {
  SLB_vector_s position;
  double t_first = 0;
  double t_second = 0;
  SLB_intersect_type type = SLB_intersect_simple_c;
};

// In the order of the first curve.
SLB_error SLB_CURVE_intersect_curve(SLB_tag first, const SLB_interval_s& first_interval,
                                    SLB_tag second, const SLB_interval_s& second_interval,
                                    int* count, SLB_CURVE_intersection_s** intersections);

struct SLB_SURF_curve_intersection_s {
  SLB_vector_s position;
  SLB_uv_s uv;
  double t = 0;
  SLB_intersect_type type = SLB_intersect_simple_c;
};

// In the order of the curve.
SLB_error SLB_SURF_intersect_curve(SLB_tag surface, SLB_tag curve, const SLB_interval_s& interval,
                                   int* count, SLB_SURF_curve_intersection_s** intersections);

struct SLB_SURF_intersection_curve_s {
  SLB_tag curve = SLB_null_tag;  // New, and free in the current partition.
  SLB_interval_s interval;
  SLB_intersect_type type = SLB_intersect_simple_c;  // Simple or tangent.
};

// Of the whole surfaces. Lines, circles and ellipses come as such, anything else as an intersection
// curve. The points are where the surfaces only touch. Coincident surfaces give nothing.
SLB_error SLB_SURF_intersect_surf(SLB_tag first, SLB_tag second, int* n_points,
                                  SLB_vector_s** points, int* n_curves,
                                  SLB_SURF_intersection_curve_s** curves);
