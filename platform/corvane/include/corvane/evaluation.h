#pragma once

// Enquiries on one curve or surface: parameters, evaluation, inversion, length and sampling.

#include "corvane/types.h"

enum SLB_periodicity : int { SLB_periodic_no_c = 18020, SLB_periodic_yes_c = 18021 };

// The side of a parameter from which derivatives are taken. The plain calls take them from above.
enum SLB_hand : int { SLB_hand_below_c = 32760, SLB_hand_above_c = 32761 };

enum SLB_param_direction : int { SLB_param_u_c = 22070, SLB_param_v_c = 22071 };

// What must not jump.
enum SLB_continuity : int {
  SLB_continuity_first_derivative_c = 23151,
  SLB_continuity_tangent_c = 23153,  // The direction only.
};

// Lines, planes and rulings are given the finite range of plus and minus 10,000.
struct SLB_param_s {
  SLB_interval_s range;
  SLB_periodicity periodic = SLB_periodic_no_c;
};

// A box that is turned to fit.
struct SLB_non_aligned_box_s {
  SLB_vector_s centre;
  SLB_vector_s axes[3];         // Unit and right-handed.
  double sizes[3] = {0, 0, 0};  // Whole widths along the axes.
  int dimension = 0;            // The kind of box: how many of the sizes are not zero.
};

// ---- Curves ----

SLB_error SLB_CURVE_ask_interval(SLB_tag curve, SLB_interval_s* interval);
SLB_error SLB_CURVE_ask_param(SLB_tag curve, SLB_param_s* param);

// Writes n_derivatives + 1 vectors: the position, then its derivatives. A bounded curve is
// continued smoothly beyond its ends.
SLB_error SLB_CURVE_eval(SLB_tag curve, double t, int n_derivatives, SLB_vector_s* vectors);
SLB_error SLB_CURVE_eval_handed(SLB_tag curve, double t, int n_derivatives, SLB_hand hand,
                                SLB_vector_s* vectors);
SLB_error SLB_CURVE_eval_with_tangent(SLB_tag curve, double t, int n_derivatives,
                                      SLB_vector_s* vectors, SLB_vector_s* tangent);

// Unit vectors. The normal and the binormal are zero where the curve is straight.
struct SLB_CURVE_curvature_s {
  SLB_vector_s tangent;
  SLB_vector_s principal_normal;
  SLB_vector_s binormal;
  double curvature = 0;
};

SLB_error SLB_CURVE_eval_curvature(SLB_tag curve, double t, SLB_CURVE_curvature_s* curvature);

// SLB_ERROR_not_on_curve_c for a point more than the linear resolution away.
SLB_error SLB_CURVE_parameterise_vector(SLB_tag curve, const SLB_vector_s& point, double* t);

SLB_error SLB_CURVE_find_length(SLB_tag curve, const SLB_interval_s& interval, double* length);

// 0 sets no limit.
struct SLB_CURVE_output_o_s {
  double chord_tolerance = 0;  // The gap between a chord and the curve.
  double angle_tolerance = 0;  // The angle between a chord and the curve.
  double max_chord_length = 0;
};

// A polyline from one end of the interval to the other, both included.
SLB_error SLB_CURVE_output_vectors(SLB_tag curve, const SLB_interval_s& interval,
                                   const SLB_CURVE_output_o_s& options, int* count,
                                   SLB_vector_s** points, double** parameters);

struct SLB_CURVE_find_discontinuity_o_s {
  SLB_continuity continuity = SLB_continuity_first_derivative_c;
  bool have_interval = false;  // Look only strictly inside `interval`.
  SLB_interval_s interval{0, 1};
};

SLB_error SLB_CURVE_find_discontinuity(SLB_tag curve,
                                       const SLB_CURVE_find_discontinuity_o_s& options, int* count,
                                       double** parameters);

SLB_error SLB_CURVE_find_non_aligned_box(SLB_tag curve, const SLB_interval_s& interval,
                                         SLB_non_aligned_box_s* box);

// ---- Surfaces ----

SLB_error SLB_SURF_ask_params(SLB_tag surface, SLB_param_s* u, SLB_param_s* v);
SLB_error SLB_SURF_ask_uvbox(SLB_tag surface, SLB_uvbox_s* box);

// Writes the position and its derivatives up to `order`, which is 0, 1 or 2:
//   P    or    P, Pu, Pv    or    P, Pu, Puu, Pv, Puv, Pvv.
SLB_error SLB_SURF_eval(SLB_tag surface, const SLB_uv_s& uv, int order, SLB_vector_s* vectors);
SLB_error SLB_SURF_eval_handed(SLB_tag surface, const SLB_uv_s& uv, int order, SLB_hand u_hand,
                               SLB_hand v_hand, SLB_vector_s* vectors);
SLB_error SLB_SURF_eval_with_normal(SLB_tag surface, const SLB_uv_s& uv, int order,
                                    SLB_vector_s* vectors, SLB_vector_s* normal);

// A curvature is positive where the surface bends towards its normal.
struct SLB_SURF_curvature_s {
  SLB_vector_s normal;
  SLB_vector_s directions[2];
  double curvatures[2] = {0, 0};
};

SLB_error SLB_SURF_eval_curvature(SLB_tag surface, const SLB_uv_s& uv,
                                  SLB_SURF_curvature_s* curvature);

// SLB_ERROR_not_on_surface_c for a point more than the linear resolution away.
SLB_error SLB_SURF_parameterise_vector(SLB_tag surface, const SLB_vector_s& point, SLB_uv_s* uv);

struct SLB_SURF_discontinuity_s {
  double parameter = 0;
  SLB_param_direction direction = SLB_param_u_c;  // Which parameter it is.
};

SLB_error SLB_SURF_find_discontinuity(SLB_tag surface, SLB_continuity continuity, int* count,
                                      SLB_SURF_discontinuity_s** discontinuities);

SLB_error SLB_SURF_find_non_aligned_box(SLB_tag surface, const SLB_uvbox_s& uvbox,
                                        SLB_non_aligned_box_s* box);
