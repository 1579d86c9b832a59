#pragma once

// Least distances between geometry, topology and points, always to full accuracy. Where the nearest
// points are not unique (parallel lines, coaxial circles) one such pair is given.

#include "corvane/types.h"

enum SLB_range_status : int {
  SLB_range_found_c = 18270,
  SLB_range_not_found_c = 18273,  // There was nothing to measure: topology without geometry.
};

// Where a least distance is reached on one of the two things measured.
struct SLB_range_end_s {
  SLB_tag entity = SLB_null_tag;      // As it was given.
  SLB_tag sub_entity = SLB_null_tag;  // Of topology: the face, edge or vertex that is nearest.
  SLB_vector_s position;
  double parameters[2] = {0, 0};  // Of geometry: t, or u and v.
  bool at_boundary = false;       // Held back by an end of the curve or a border of the surface.
};

struct SLB_range_vector_r_s {
  SLB_range_status status = SLB_range_not_found_c;
  double distance = 0;
  SLB_range_end_s end;
};

struct SLB_range_r_s {
  SLB_range_status status = SLB_range_not_found_c;
  double distance = 0;
  SLB_range_end_s ends[2];
};

// ---- Points, curves and surfaces ----

SLB_error SLB_GEOM_range_vector(SLB_tag geometry, const SLB_vector_s& point,
                                SLB_range_vector_r_s* result);

// Every local minimum, nearest first.
SLB_error SLB_GEOM_range_local_vector(SLB_tag geometry, const SLB_vector_s& point, int* count,
                                      SLB_range_vector_r_s** results);

struct SLB_GEOM_range_o_s {
  // For each geometry that is a surface: measure it only within this box.
  bool have_uvbox[2] = {false, false};
  SLB_uvbox_s uvbox[2];
};

SLB_error SLB_GEOM_range(SLB_tag first, SLB_tag second, const SLB_GEOM_range_o_s& options,
                         SLB_range_r_s* result);

// Every local minimum that is found, nearest first.
SLB_error SLB_GEOM_range_local(SLB_tag first, SLB_tag second, int* count, SLB_range_r_s** results);

// ---- Topology ----
// A body, region or shell is measured to its boundary, also from inside.

SLB_error SLB_TOPOL_range_vector(SLB_tag topology, const SLB_vector_s& point,
                                 SLB_range_vector_r_s* result);

// Between any entity of the first list and any of the second.
SLB_error SLB_TOPOL_range_array(SLB_tags first, SLB_tags second, SLB_range_r_s* result);
