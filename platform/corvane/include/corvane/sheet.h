#pragma once

// Making, trimming and thickening sheet bodies.

#include "corvane/tracking.h"
#include "corvane/types.h"

// Fills the closed loops of a planar wire body with faces, in place.
SLB_error SLB_BODY_fill_wire(SLB_tag body, SLB_TOPOL_track_r_s* tracking);

// Sweeps a wire into a sheet, or a sheet into a solid, in place: the old topology keeps its tags.
// Lines give planes, circles swept along their axis cylinders, and other curves swept surfaces.
// Each new lateral face is reported beside the edge that it grew from. An edge without a curve
// stays as it is, and is reported with a null face. The result is not checked for crossings.
SLB_error SLB_BODY_sweep(SLB_tag body, const SLB_vector_s& path, int* count, SLB_tag** laterals,
                         SLB_tag** bases, SLB_local_status* status);

// The same about an axis, by up to a full turn. That leaves no seams, so the profile goes and the
// bases are dead tags. Only the profile's vertices and straight edges may be on the axis.
SLB_error SLB_BODY_spin(SLB_tag body, const SLB_axis_s& axis, double angle, int* count,
                        SLB_tag** laterals, SLB_tag** bases, SLB_local_status* status);

// One sheet body, in the current partition, from copies of the faces. Groups and attributes are not
// copied.
SLB_error SLB_FACE_make_sheet_body(SLB_tags faces, SLB_tag* body);

struct SLB_FACE_make_sheet_bodies_o_s {
  bool allow_disjoint = true;  // Otherwise each connected set of faces becomes a body.
};

// Tracking has one create record, from original to copy, for each face and edge.
SLB_error SLB_FACE_make_sheet_bodies(SLB_tags faces, const SLB_FACE_make_sheet_bodies_o_s& options,
                                     int* count, SLB_tag** bodies, SLB_TOPOL_track_r_s* tracking);

struct SLB_FACE_delete_from_sheet_o_s {
  bool allow_disjoint = true;  // Otherwise each connected piece that is left becomes a body.
};

// Deletes faces of a sheet and leaves the gap. When all the faces go, all their edges are left as
// a wire, with their tags. `bodies` are those that are left, the original first.
SLB_error SLB_FACE_delete_from_sheet(SLB_tags faces, const SLB_FACE_delete_from_sheet_o_s& options,
                                     int* count, SLB_tag** bodies);

// Closes holes of a sheet: deletes inner loops of laminar edges.
SLB_error SLB_LOOP_delete_from_sheet_body(SLB_tags loops);

struct SLB_BODY_thicken_o_s {
  bool check_faces = true;  // Whether faces that come to cross each other fail the call.
};

// Makes a sheet a solid, in place, reaching `front` along the faces' normals and `back` against.
// The sheet's faces become the back, and must join smoothly. The walls follow the normals along the
// laminar edges: analytic where they can be, and otherwise ruled B-surfaces, exact between conics
// and within `tolerance` between other curves.
SLB_error SLB_BODY_thicken_3(SLB_tag body, double front, double back, double tolerance,
                             const SLB_BODY_thicken_o_s& options, SLB_TOPOL_track_r_s* tracking,
                             SLB_TOPOL_local_r_s* result);

// Joins sheets along their coincident laminar edges into the first, a solid if it closes.
SLB_error SLB_BODY_sew(SLB_tags sheets, double tolerance, SLB_TOPOL_track_r_s* tracking);
