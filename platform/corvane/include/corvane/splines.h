#pragma once

// B-curves and B-surfaces: their standard forms, knot insertion and interpolation.

#include "corvane/types.h"

// The tokens below describe a spline and are handed back as given; they never change its shape.

enum SLB_BCURVE_form : int {
  SLB_BCURVE_form_unset_c = 8650,
  SLB_BCURVE_form_elliptic_c = 8654,
  SLB_BCURVE_form_parabolic_c = 8655,
  SLB_BCURVE_form_hyperbolic_c = 8656,
};

enum SLB_BSURF_form : int {
  SLB_BSURF_form_unset_c = 8700,
  SLB_BSURF_form_ruled_c = 8708,  // Also the answer for an unset form with two rows of vertices.
};

enum SLB_knot_type : int {
  SLB_knot_type_unset_c = 8500,
  SLB_knot_type_bezier_c = 8505,
};

enum SLB_self_intersection : int {
  SLB_self_intersection_unset_c = 8550,
  SLB_self_intersection_none_c = 8551,
};

// The multiplicities add up to n_vertices + degree + 1. A periodic curve is laid out like any other
// and its ends meet. After SLB_BCURVE_ask the caller frees the three arrays.
struct SLB_BCURVE_sf_s {
  int degree = 0;
  int n_vertices = 0;
  int vertex_dim = 3;  // 4 when rational: the position times the weight, then the weight.
  bool is_rational = false;
  double* vertices = nullptr;
  SLB_BCURVE_form form = SLB_BCURVE_form_unset_c;
  int n_knots = 0;  // Distinct and rising.
  int* multiplicities = nullptr;
  double* knots = nullptr;
  SLB_knot_type knot_type = SLB_knot_type_unset_c;
  bool is_periodic = false;
  bool is_closed = false;  // Worked out by the kernel; ignored on creation.
  SLB_self_intersection self_intersection = SLB_self_intersection_unset_c;
};

// One parameter direction of a B-surface, laid out as for a B-curve.
struct SLB_BSURF_direction_s {
  int degree = 0;
  int n_vertices = 0;
  int n_knots = 0;
  int* multiplicities = nullptr;
  double* knots = nullptr;
  bool is_periodic = false;
};

// Vertex (i, j) is number i * v.n_vertices + j. After SLB_BSURF_ask the caller frees five arrays:
// the vertices, and the multiplicities and knots of each direction.
struct SLB_BSURF_sf_s {
  SLB_BSURF_direction_s u;
  SLB_BSURF_direction_s v;
  int vertex_dim = 3;
  bool is_rational = false;
  double* vertices = nullptr;
  SLB_BSURF_form form = SLB_BSURF_form_unset_c;
};

SLB_error SLB_BCURVE_create(const SLB_BCURVE_sf_s& form, SLB_tag* bcurve);
SLB_error SLB_BCURVE_ask(SLB_tag bcurve, SLB_BCURVE_sf_s* form);
SLB_error SLB_BSURF_create(const SLB_BSURF_sf_s& form, SLB_tag* bsurf);
SLB_error SLB_BSURF_ask(SLB_tag bsurf, SLB_BSURF_sf_s* form);

// Inserts one knot inside the curve's range without changing its shape. A parameter within the
// linear resolution of a knot repeats that knot, up to degree + 1 times in all.
SLB_error SLB_BCURVE_add_knot(SLB_tag bcurve, double parameter);

struct SLB_BCURVE_spline_o_s {
  // The curve returns smoothly to the first point, whether or not the list repeats it.
  bool periodic = false;
  SLB_interval_s interval{0, 1};
  // The parameters of some of the points, by rising index. The others go by chord length.
  std::span<const int> parameter_indices;
  std::span<const double> parameters;
};

struct SLB_BCURVE_spline_r_s {
  int n_curves = 0;  // 1 after success.
  SLB_tag* curves = nullptr;
};

// The cubic through two or more points, with continuous curvature.
SLB_error SLB_BCURVE_create_spline_2(std::span<const SLB_vector_s> points,
                                     const SLB_BCURVE_spline_o_s& options,
                                     SLB_BCURVE_spline_r_s* result);
// Frees the array; the curves stay.
SLB_error SLB_BCURVE_spline_r_f(SLB_BCURVE_spline_r_s* result);
