#pragma once

// Aids for finding faults: a written account of what the kernel did, and comparison of bodies.

#include "corvane/types.h"

struct SLB_DEBUG_report_start_o_s {
  bool include_session = false;  // Whether the report opens with the settings and all parts.
};

// Until it is stopped, writes to an XML file each edit with its track records, each failed call
// and each comparison. Only one report runs at a time.
SLB_error SLB_DEBUG_report_start(const char* file_name,
                                 const SLB_DEBUG_report_start_o_s& options = {});
SLB_error SLB_DEBUG_report_stop();

struct SLB_DEBUG_BODY_compare_o_s {
  int max_entries = 10;  // The comparison stops when it has this many entries.
};

// Whether the bodies have the same type and the same numbers of each kind of topology.
enum SLB_compare_overall_state : int {
  SLB_compare_overall_same_c = 21921,
  SLB_compare_overall_different_c = 21922,
};

enum SLB_compare_local_state : int {
  SLB_compare_local_skipped_c = 21930,  // The bodies differ overall, and there are no entries.
  SLB_compare_local_same_c = 21931,
  SLB_compare_local_different_c = 21932,
};

enum SLB_difference_kind : int {
  SLB_difference_unmatched_c = 21940,   // The other body has nothing like it.
  SLB_difference_edge_count_c = 21941,  // Values: the numbers of edges of the two faces.
  SLB_difference_loop_count_c = 21942,  // Values: their numbers of loops.
  SLB_difference_surface_class_c = 21943,
  SLB_difference_orientation_c = 21944,       // The faces look opposite ways.
  SLB_difference_curve_class_c = 21949,       // Harmless in itself.
  SLB_difference_surface_c = 21950,           // First value: how far the faces lie apart.
  SLB_difference_curve_c = 21951,             // First value: how far the edges lie apart.
  SLB_difference_point_c = 21952,             // First value: how far the vertices lie apart.
  SLB_difference_vertex_precision_c = 21955,  // First value: by how much the precisions differ.
  SLB_difference_edge_precision_c = 21956,    // Values: the two precisions.
  SLB_difference_edge_sense_c = 21959,        // The edges run opposite ways; harmless in itself.
};

// In each pair of entities the first is of the first body, and either may be null.
struct SLB_difference_s {
  SLB_difference_kind kind = SLB_difference_unmatched_c;
  SLB_tag entities[2] = {};
  double values[2] = {};
};

// Two faces, or two edges or vertices that bound no face, and how they differ.
struct SLB_compare_entry_s {
  SLB_tag entities[2] = {};
  int difference_count = 0;
  SLB_difference_s* differences = nullptr;
};

struct SLB_DEBUG_BODY_compare_r_s {
  SLB_compare_overall_state overall_state = SLB_compare_overall_different_c;
  SLB_compare_local_state local_state = SLB_compare_local_skipped_c;
  int entry_count = 0;
  SLB_compare_entry_s* entries = nullptr;
};

// Pairs the topology of two bodies by position, whatever its tags and identifiers.
SLB_error SLB_DEBUG_BODY_compare(SLB_tag body1, SLB_tag body2,
                                 const SLB_DEBUG_BODY_compare_o_s& options,
                                 SLB_DEBUG_BODY_compare_r_s* result);
SLB_error SLB_DEBUG_BODY_compare_r_f(SLB_DEBUG_BODY_compare_r_s* result);
