#pragma once

// Small edits of topology and of its geometry. An edit may pass through states that are not valid
// bodies, so none of these checks that the geometry fits.

#include "corvane/tracking.h"
#include "corvane/types.h"

// Takes the surface, curve or point off a face, edge or vertex. It lives on, free, under its tag.
SLB_error SLB_TOPOL_detach_geom(SLB_tag topol);

struct SLB_EDGE_attach_curves_o_s {
  // For each edge whether it runs with its curve; when empty, each edge keeps its sense.
  std::span<const bool> senses;
  // In place of that, takes the sense for which an open curve runs from start vertex to end vertex.
  bool sense_from_vertices = false;
};

// The edges must have no curve. A free curve, or one listed in the edge's own part, is adopted;
// any other is copied. Tracking has one create record for each copy.
SLB_error SLB_EDGE_attach_curves_2(SLB_tags edges, SLB_tags curves,
                                   const SLB_EDGE_attach_curves_o_s& options,
                                   SLB_ENTITY_track_r_s* tracking);

// The same for vertices without a point.
SLB_error SLB_VERTEX_attach_points(SLB_tags vertices, SLB_tags points);

// Turns each edge round: its vertices swap, and its sense and those of its fins flip.
SLB_error SLB_EDGE_reverse_2(SLB_tags edges);

// Puts a new vertex into the edge. The new edge is the half at the end, or else at the start; it
// has no curve, and the new vertex no point. A ring only gains the vertex.
SLB_error SLB_EDGE_euler_split(SLB_tag edge, bool at_end, SLB_tag* new_vertex, SLB_tag* new_edge);

// Removes a vertex between two edges: `edge` lives on and takes the place of the other one too.
SLB_error SLB_VERTEX_euler_merge_edges(SLB_tag vertex, SLB_tag edge);

// --- Redundant topology ---
// An edge is redundant between two faces of one surface, a vertex between two edges of one curve.

enum SLB_redundant_classes : int {
  SLB_redundant_edges_and_vertices_c = 24341,
  SLB_redundant_vertices_c = 24343,
};

struct SLB_TOPOL_redundant_o_s {
  SLB_redundant_classes classes = SLB_redundant_edges_and_vertices_c;
};

// Each of the given topologies stands for itself and its boundary; a body for all in it.
SLB_error SLB_TOPOL_identify_redundant(SLB_tags topols, const SLB_TOPOL_redundant_o_s& options,
                                       int* count, SLB_tag** redundant);
SLB_error SLB_TOPOL_delete_redundant_2(SLB_tags topols, const SLB_TOPOL_redundant_o_s& options,
                                       SLB_TOPOL_track_r_s* tracking);

// Topology that is not redundant is left as it is, without an error.
SLB_error SLB_TOPOL_delete_redundant(SLB_tag topol);
