/*
 * Exposes the checks of bodies and edges as calls that hand the faults found to the caller as a
 * count and an array, and puts check states into words. The checking itself is done by CheckBody
 * and CheckEdge, run inside Enquiry.
 */
#include "corvane/call.h"
#include "corvane/checking.h"
#include "corvane/geom/body_shape.h"

using namespace corvane;

SLB_error SLB_BODY_check(SLB_tag body, const SLB_BODY_check_o_s& options, int* count,
                         SLB_check_fault_s** faults) {
  return Enquiry([&] { HandOut(CheckBody(body, options), count, faults); });
}

SLB_error SLB_EDGE_check(SLB_tag edge, int* count, SLB_check_fault_s** faults) {
  return Enquiry([&] {
    // An edge yields at most one fault. Putting it in a vector lets an edge without a fault go
    // through the same HandOut, with a count of zero.
    std::vector<SLB_check_fault_s> found;
    if (const std::optional<SLB_check_fault_s> fault = CheckEdge(edge)) found.push_back(*fault);
    HandOut(found, count, faults);
  });
}

// The answer is a string literal, so the caller must not free it. A state that is not in the table
// gives "unknown", not null.
const char* SLB_check_state_name(SLB_check_state state) {
  static constexpr std::pair<SLB_check_state, const char*> kNames[] = {
      {SLB_check_bad_structure_c, "bad structure"},
      {SLB_check_no_geometry_c, "no geometry"},
      {SLB_check_open_loop_c, "open loop"},
      {SLB_check_open_shell_c, "open shell"},
      {SLB_check_edges_cross_c, "edges cross"},
      {SLB_check_vertex_off_edge_c, "vertex off edge"},
      {SLB_check_vertex_off_face_c, "vertex off face"},
      {SLB_check_edge_off_face_c, "edge off face"},
      {SLB_check_edge_reversed_c, "edge reversed"},
      {SLB_check_edge_collapsed_c, "edge collapsed"},
      {SLB_check_loops_cross_c, "loops cross"},
      {SLB_check_loops_inconsistent_c, "loops inconsistent"},
      {SLB_check_vertices_touch_c, "vertices touch"},
      {SLB_check_faces_clash_c, "faces clash"},
      {SLB_check_shell_inside_out_c, "shell inside out"},
      {SLB_check_shells_inconsistent_c, "shells inconsistent"},
  };
  for (const auto& [known, name] : kNames) {
    if (known == state) return name;
  }
  return "unknown";
}
