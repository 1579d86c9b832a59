#pragma once

// Wire bodies. A wire may branch, be disconnected, and hold edges without a curve between two
// coincident vertices. These calls leave each body with the narrowest type that is true of it: a
// wire that branches or has lone vertices is general.

#include "corvane/tracking.h"
#include "corvane/types.h"

// A body of one vertex, in the current partition. A free point is adopted; any other is copied.
SLB_error SLB_POINT_make_minimum_body(SLB_tag point, SLB_tag* body);

struct SLB_CURVE_make_wire_body_o_s {
  double tolerance = 1e-6;     // Ends that are nearer than this share a vertex.
  bool allow_disjoint = true;  // Whether the curves may form several pieces.
  bool allow_general = false;  // Whether more than two edges may meet at a vertex.
};

// One edge for each curve and its interval, in the current partition. A free curve is adopted; any
// other is copied. `curve_indices` tells which curve each new edge came from.
SLB_error SLB_CURVE_make_wire_body_2(SLB_tags curves, std::span<const SLB_interval_s> intervals,
                                     const SLB_CURVE_make_wire_body_o_s& options, SLB_tag* body,
                                     int* edge_count, SLB_tag** edges, int** curve_indices);

// Deletes edges of a wire and heals it: where a run of them leaves two edges hanging, those are
// extended along their curves until they meet, and the call fails if they never do. Splines are not
// extended beyond their ends. Whether the healed wire crosses itself is not checked.
SLB_error SLB_EDGE_delete(SLB_tags edges, SLB_TOPOL_track_r_s* tracking,
                          SLB_TOPOL_local_r_s* result);

// Deletes edges without faces, and the vertices that only they use, and leaves the gap. A body
// that would be empty keeps one vertex.
SLB_error SLB_EDGE_delete_wireframe(SLB_tags edges);

// Deletes vertices that have no edge.
SLB_error SLB_VERTEX_delete_acorn(SLB_tags vertices);

// Takes the end of a wire edge off the vertex and onto a new one, split from it, at the same place.
// The edge stays in its body. One that is closed on the vertex gives up one end in each call.
SLB_error SLB_VERTEX_remove_edge(SLB_tag vertex, SLB_tag edge, SLB_tag* new_vertex);

struct SLB_EDGE_remove_to_bodies_o_s {
  bool allow_disjoint = true;  // Otherwise each connected piece becomes a body of its own.
};

// Moves wire edges, with their tags, into new bodies. A vertex that edges on both sides use is
// split, with a split record whose sources and products are parallel. `remaining` are the bodies
// of the other edges, the original first; it keeps the split vertices' tags, and must not be left
// empty.
SLB_error SLB_EDGE_remove_to_bodies(SLB_tags edges, const SLB_EDGE_remove_to_bodies_o_s& options,
                                    int* removed_count, SLB_tag** removed, int* remaining_count,
                                    SLB_tag** remaining, SLB_TOPOL_track_r_s* tracking);

// Merges each of `matches` into the coincident vertex of `keepers` at the same position. A match
// from another body brings all of that body along.
SLB_error SLB_BODY_knit(SLB_tag body, SLB_tags keepers, SLB_tags matches,
                        SLB_TOPOL_track_r_s* tracking);

// Moves all of `body`, with its tags, into the region's body, and deletes it. The result may be a
// general body.
SLB_error SLB_REGION_combine_bodies(SLB_tag region, SLB_tag body);

// One body for each connected piece, a solid keeping its cavities. The first is the original.
SLB_error SLB_BODY_disjoin(SLB_tag body, int* count, SLB_tag** bodies);
