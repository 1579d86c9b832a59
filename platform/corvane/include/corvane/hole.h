#pragma once

// Recognising holes: coaxial stacks of cylinders, cones, tori and planes, blind or through.

#include "corvane/types.h"

enum SLB_detail_kind : int {
  SLB_detail_hole_c = 22252,
  SLB_detail_through_hole_c = 22253,
  SLB_detail_blind_hole_c = 22254,
};

struct SLB_BODY_identify_details_o_s {
  double tolerance = SLB_linear_resolution;
  double angular_tolerance = SLB_angular_resolution;
};

// The faces of each detail and, beside them, its kind.
struct SLB_identify_details_r_s {
  int count = 0;
  SLB_FACE_array_s* face_sets = nullptr;
  SLB_detail_kind* kinds = nullptr;
};

SLB_error SLB_BODY_identify_details(SLB_tag body, std::span<const SLB_detail_kind> kinds,
                                    const SLB_BODY_identify_details_o_s& options,
                                    SLB_identify_details_r_s* result);
SLB_error SLB_identify_details_r_f(SLB_identify_details_r_s* result);

// Narrowing and widening are with growing depth.
enum SLB_hole_component_type : int {
  SLB_hole_cylinder_c = 22670,
  SLB_hole_cone_narrowing_c = 22671,
  SLB_hole_cone_widening_c = 22672,
  SLB_hole_convex_narrowing_c = 22673,
  SLB_hole_convex_widening_c = 22674,
  SLB_hole_concave_narrowing_c = 22675,
  SLB_hole_concave_widening_c = 22676,
  SLB_hole_step_narrowing_c = 22677,
  SLB_hole_step_widening_c = 22678,
  SLB_hole_end_face_c = 22679,  // The face in which the hole opens.
  SLB_hole_flat_bottom_c = 22680,
  SLB_hole_unknown_c = 22681,
};

struct SLB_hole_component_s {
  SLB_hole_component_type type = SLB_hole_unknown_c;
  double depth = 0;  // From the origin to the far end of the component.
  double value = 0;  // A cylinder's radius, a cone's half angle or a torus's minor radius.
  // An end face itself. Otherwise a new group, for the caller to delete, of the component's faces
  // and then its surface.
  SLB_tag entity = SLB_null_tag;
};

struct SLB_hole_s {
  SLB_vector_s origin;  // Where the axis meets the surface of the first end face.
  SLB_vector_s axis;    // Into the hole.
  SLB_vector_s ref_direction;
  double depth = 0;
  SLB_tag profile = SLB_null_tag;  // A new wire body of the half section, if it was asked for.
  // An end face, the components by depth, and for a through hole the other end face.
  int component_count = 0;
  SLB_hole_component_s* components = nullptr;
};

struct SLB_FACE_classify_details_o_s {
  bool create_profile = false;
};

struct SLB_detail_s {
  SLB_hole_s* hole = nullptr;  // Null when the faces are no hole.
};

struct SLB_FACE_classify_details_r_s {
  int count = 0;
  SLB_detail_s* details = nullptr;
};

// One entry for each set of faces.
SLB_error SLB_FACE_classify_details(std::span<const SLB_FACE_array_s> face_sets,
                                    std::span<const SLB_detail_kind> kinds,
                                    const SLB_FACE_classify_details_o_s& options,
                                    SLB_FACE_classify_details_r_s* result);
SLB_error SLB_FACE_classify_details_r_f(SLB_FACE_classify_details_r_s* result);
