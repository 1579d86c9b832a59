#pragma once

// Transforms, and moving geometry and bodies by them. A transform is a rigid motion with an
// optional reflection and an optional equal scale. It belongs to the session, and is not rolled.

#include "corvane/tracking.h"
#include "corvane/types.h"

// Refuses a matrix that shears, scales unequally or has perspective.
SLB_error SLB_TRANSF_create(const SLB_TRANSF_sf_s& form, SLB_tag* transf);
SLB_error SLB_TRANSF_create_translation(const SLB_vector_s& displacement, SLB_tag* transf);
SLB_error SLB_TRANSF_create_rotation(const SLB_vector_s& position, const SLB_vector_s& axis,
                                     double angle, SLB_tag* transf);
SLB_error SLB_TRANSF_create_reflection(const SLB_vector_s& position, const SLB_vector_s& normal,
                                       SLB_tag* transf);
SLB_error SLB_TRANSF_create_equal_scale(double scale, const SLB_vector_s& centre, SLB_tag* transf);

// A new transform that does `first` and then `second`.
SLB_error SLB_TRANSF_transform(SLB_tag first, SLB_tag second, SLB_tag* transf);

SLB_error SLB_TRANSF_ask(SLB_tag transf, SLB_TRANSF_sf_s* form);

struct SLB_TRANSF_classify_r_s {
  double scale = 1;
  bool reflects = false;
  bool rotates = false;      // Whether it changes any direction.
  SLB_vector_s translation;  // Where the origin goes.
};

SLB_error SLB_TRANSF_classify(SLB_tag transf, SLB_TRANSF_classify_r_s* result);

// Moves a position.
SLB_error SLB_VECTOR_transform(const SLB_vector_s& position, SLB_tag transf, SLB_vector_s* result);

enum SLB_GEOM_transform_mode : int {
  SLB_GEOM_transform_in_place_c = 23820,
  SLB_GEOM_transform_copy_c = 23821,  // Free copies, with attributes, in the current partition.
};

struct SLB_GEOM_transform_o_s {
  SLB_GEOM_transform_mode mode = SLB_GEOM_transform_in_place_c;
};

// The result is always exact. `results` is null, or has room for one tag for each geometry.
SLB_error SLB_GEOM_transform_2(SLB_tags geoms, SLB_tag transf,
                               const SLB_GEOM_transform_o_s& options, SLB_tag* results);

struct SLB_BODY_transform_o_s {
  bool move_listed_geoms = true;  // Whether the geometry listed in the part moves too.
};

// Moves the body in place: every tag stays, so there are no track records. A reflected solid is
// still a solid. The result is exact, whatever the tolerance.
SLB_error SLB_BODY_transform_2(SLB_tag body, SLB_tag transf, double tolerance,
                               const SLB_BODY_transform_o_s& options, SLB_TOPOL_track_r_s* tracking,
                               SLB_TOPOL_local_r_s* result);
