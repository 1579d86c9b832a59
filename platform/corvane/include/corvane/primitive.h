#pragma once

// Exact solids, made in the current partition. Each stands in the frame `basis`: on its xy plane
// and along its axis, or for a sphere and a torus about its origin.

#include "corvane/types.h"

// From the frame's origin to the corner (x, y, z).
SLB_error SLB_BODY_create_solid_block(double x, double y, double z, const SLB_basis_s& basis,
                                      SLB_tag* body);

SLB_error SLB_BODY_create_solid_cyl(double radius, double height, const SLB_basis_s& basis,
                                    SLB_tag* body);

// Either radius may be 0, for an apex; they must differ.
SLB_error SLB_BODY_create_solid_cone(double base_radius, double top_radius, double height,
                                     const SLB_basis_s& basis, SLB_tag* body);

SLB_error SLB_BODY_create_solid_sphere(double radius, const SLB_basis_s& basis, SLB_tag* body);

// The minor radius must be the smaller.
SLB_error SLB_BODY_create_solid_torus(double major_radius, double minor_radius,
                                      const SLB_basis_s& basis, SLB_tag* body);

// A corner of an outline, and the side from it to the next corner.
struct SLB_outline_corner_s {
  double x = 0;
  double y = 0;
  double arc_angle = 0;  // The angle that the side turns through, anticlockwise; 0 for a line.
};

// A closed curve in the frame's xy plane: a circle, or corners in either direction.
struct SLB_outline_s {
  std::span<const SLB_outline_corner_s> corners;  // Empty for a circle.
  double centre_x = 0;
  double centre_y = 0;
  double radius = 0;
};

// An outline inside the outer one, and what stands on it.
struct SLB_inner_outline_s {
  SLB_outline_s outline;
  // The level of its end face: below the top for a pocket, above it for a boss, and 0 for a hole
  // right through.
  double level = 0;
};

// Extrudes a profile by `height`, in time proportional to its size. The caller sees to it that the
// outlines neither cross nor touch.
SLB_error SLB_BODY_create_solid_extrusion(const SLB_outline_s& outer,
                                          std::span<const SLB_inner_outline_s> inners,
                                          double height, const SLB_basis_s& basis, SLB_tag* body);
