#pragma once

// Booleans, blends and chamfers, with which a host builds its models.
//
// The body is changed in place. Faces, edges and vertices that survive keep their tags; groups,
// attributes and tracking follow the splits, merges and deletions. Results have no seams, and
// edges that are lines, circles or ellipses have that class.

#include "corvane/tracking.h"
#include "corvane/types.h"

struct SLB_BODY_boolean_o_s {
  bool merge_faces = true;  // Whether neighbours that end up on one surface become one face.
};

// Of solids in one partition. The tools are used up, and count as their union. The target may end
// in several pieces, but a result that is empty or touches itself is an error.
SLB_error SLB_BODY_unite(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options = {},
                         SLB_TOPOL_track_r_s* tracking = nullptr);
SLB_error SLB_BODY_subtract(SLB_tag target, SLB_tags tools,
                            const SLB_BODY_boolean_o_s& options = {},
                            SLB_TOPOL_track_r_s* tracking = nullptr);
SLB_error SLB_BODY_intersect(SLB_tag target, SLB_tags tools,
                             const SLB_BODY_boolean_o_s& options = {},
                             SLB_TOPOL_track_r_s* tracking = nullptr);

// Replaces edges of one solid, and those that run on smoothly from them, by rolling-ball blends.
// Each new face has a create record whose source is its edge, or for a corner its vertex. A blend
// that would swallow a whole face is an error.
//
// Open CASCADE can crash or hang on blends that do not fit, so its part of the work is first tried
// in a short-lived child process. A crash there, or many seconds without a result, is an error.
SLB_error SLB_EDGE_make_blends(SLB_tags edges, double radius,
                               SLB_TOPOL_track_r_s* tracking = nullptr);

// The same with chamfers, which reach the given distances into each edge's left and right face.
SLB_error SLB_EDGE_make_chamfers(SLB_tags edges, double left_distance, double right_distance,
                                 SLB_TOPOL_track_r_s* tracking = nullptr);
