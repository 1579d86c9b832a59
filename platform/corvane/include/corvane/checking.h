#pragma once

// Checking that a body is valid. A call that finds faults still succeeds.

#include "corvane/types.h"

enum SLB_check_state : int {
  SLB_check_bad_structure_c = 13801,  // Links that do not agree, or do not suit the body's type.
  SLB_check_no_geometry_c = 13802,
  SLB_check_open_loop_c = 13803,
  SLB_check_open_shell_c = 13804,   // A solid's edge without two opposed fins.
  SLB_check_edges_cross_c = 13805,  // Wire edges meet away from their vertices.
  SLB_check_vertex_off_edge_c = 13811,
  SLB_check_vertex_off_face_c = 13812,
  SLB_check_edge_off_face_c = 13813,
  SLB_check_edge_reversed_c = 13819,  // The curve runs against the edge's sense.
  SLB_check_edge_collapsed_c = 13821,
  SLB_check_loops_cross_c = 13825,
  SLB_check_loops_inconsistent_c = 13826,  // Wrongly turned or wrongly nested.
  SLB_check_vertices_touch_c = 13831,      // Two vertices of a wire are at one place.
  SLB_check_faces_clash_c = 13841,
  SLB_check_shell_inside_out_c = 13842,
  SLB_check_shells_inconsistent_c = 13843,  // A cavity outside the solid, or a lump inside it.
};

struct SLB_check_fault_s {
  SLB_check_state state = SLB_check_bad_structure_c;
  SLB_tag entity = SLB_null_tag;
  SLB_tag other = SLB_null_tag;  // The second entity concerned, if any.
  SLB_vector_s position;         // Where, for a geometric fault.
};

struct SLB_BODY_check_o_s {
  int max_faults = 10;
  bool face_clashes = true;  // The costliest stage.
};

// Goes by stages: structure, edges, faces, shells, clashes. A stage that finds faults is the last.
// Of the clashes, those that edges through faces or analytic intersections show come first, and
// only where they are fewer than `max_faults` are free-form intersections looked for.
SLB_error SLB_BODY_check(SLB_tag body, const SLB_BODY_check_o_s& options, int* count,
                         SLB_check_fault_s** faults);

// The edge against its vertices and its faces. Gives at most one fault. An edge without a curve is
// valid when its vertices coincide.
SLB_error SLB_EDGE_check(SLB_tag edge, int* count, SLB_check_fault_s** faults);

// The name of a state, for messages.
const char* SLB_check_state_name(SLB_check_state state);
