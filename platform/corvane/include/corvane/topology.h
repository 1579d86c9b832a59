#pragma once

// How a body is put together.
//
// A body's regions divide space; the first is the void outside. A shell is one connected boundary
// of a region. A face has a shell on each side, which is the same shell in an open sheet, and is
// bounded by loops of fins. A fin is a face's use of an edge: the face lies to its left, seen from
// the side that the face's normal points to. In a solid that normal points out of the material.
//
// There are no seams: a full cylinder has two loops, each of one ring edge without a vertex, a
// whole sphere has no loop, and the apex of a cone is a loop of one vertex.
//
// Lists of a body's members come in identifier order, and lists round a face in loop order.

#include <array>

#include "corvane/types.h"

// --- Bodies, regions and shells ---

enum SLB_BODY_type : int {
  SLB_BODY_type_solid_c = 5601,
  SLB_BODY_type_sheet_c = 5602,
  SLB_BODY_type_minimum_c = 5603,  // Vertices only.
  SLB_BODY_type_wire_c = 5604,
  SLB_BODY_type_general_c = 5605,
};

SLB_error SLB_BODY_ask_type(SLB_tag body, SLB_BODY_type* type);

// Any body may be called general; another type must be true of the topology.
SLB_error SLB_BODY_set_type(SLB_tag body, SLB_BODY_type type);

SLB_error SLB_BODY_ask_regions(SLB_tag body, int* count, SLB_tag** regions);
SLB_error SLB_BODY_ask_shells(SLB_tag body, int* count, SLB_tag** shells);
SLB_error SLB_BODY_ask_faces(SLB_tag body, int* count, SLB_tag** faces);
SLB_error SLB_BODY_ask_edges(SLB_tag body, int* count, SLB_tag** edges);
SLB_error SLB_BODY_ask_vertices(SLB_tag body, int* count, SLB_tag** vertices);

// Null when there is none.
SLB_error SLB_BODY_ask_first_face(SLB_tag body, SLB_tag* face);
SLB_error SLB_BODY_ask_first_edge(SLB_tag body, SLB_tag* edge);

// Moves the body and all in it, keeping the tags. Refused while a mark of its partition holds the
// body; to the new partition's marks it is a new body.
SLB_error SLB_BODY_change_partition(SLB_tag body, SLB_tag partition);

SLB_error SLB_REGION_ask_body(SLB_tag region, SLB_tag* body);
SLB_error SLB_SHELL_ask_body(SLB_tag shell, SLB_tag* body);

// --- Faces ---

SLB_error SLB_FACE_ask_body(SLB_tag face, SLB_tag* body);

// The shell behind the face, then the one in front.
SLB_error SLB_FACE_ask_shells(SLB_tag face, std::array<SLB_tag, 2>* shells);

SLB_error SLB_FACE_ask_loops(SLB_tag face, int* count, SLB_tag** loops);
SLB_error SLB_FACE_ask_edges(SLB_tag face, int* count, SLB_tag** edges);
SLB_error SLB_FACE_ask_vertices(SLB_tag face, int* count, SLB_tag** vertices);

SLB_error SLB_FACE_ask_surf(SLB_tag face, SLB_tag* surf);

// `sense` is true when the face's normal is the surface's.
SLB_error SLB_FACE_ask_oriented_surf(SLB_tag face, SLB_tag* surf, bool* sense);

struct SLB_FACE_ask_faces_adjacent_o_s {
  bool include_vertex_neighbours = true;  // Faces that touch only at a vertex, listed last.
};

// The neighbours of the faces, other than the faces themselves.
SLB_error SLB_FACE_ask_faces_adjacent(SLB_tags faces,
                                      const SLB_FACE_ask_faces_adjacent_o_s& options, int* count,
                                      SLB_tag** adjacent);

// In identifier order.
SLB_error SLB_FACE_find_edges_common(SLB_tag face1, SLB_tag face2, int* count, SLB_tag** edges);

// --- Loops and fins ---

SLB_error SLB_LOOP_ask_face(SLB_tag loop, SLB_tag* face);
SLB_error SLB_LOOP_ask_fins(SLB_tag loop, int* count, SLB_tag** fins);
SLB_error SLB_LOOP_ask_edges(SLB_tag loop, int* count, SLB_tag** edges);
SLB_error SLB_LOOP_ask_vertices(SLB_tag loop, int* count, SLB_tag** vertices);

SLB_error SLB_FIN_ask_edge(SLB_tag fin, SLB_tag* edge);
SLB_error SLB_FIN_ask_loop(SLB_tag fin, SLB_tag* loop);
SLB_error SLB_FIN_ask_face(SLB_tag fin, SLB_tag* face);
SLB_error SLB_FIN_ask_next_in_loop(SLB_tag fin, SLB_tag* next);
SLB_error SLB_FIN_ask_previous_in_loop(SLB_tag fin, SLB_tag* previous);

// Whether the fin runs in the direction of its edge.
SLB_error SLB_FIN_is_positive(SLB_tag fin, bool* is_positive);

// --- Edges ---

// The stretch of a curve that an edge or a fin covers.
struct SLB_EDGE_geometry_s {
  SLB_tag curve = SLB_null_tag;  // Null for an edge without a curve; the rest is then unset.
  SLB_class curve_class = SLB_CLASS_null;
  bool sense = true;                 // Whether it runs in the direction of the curve.
  SLB_interval_s interval;           // Ascending, whatever the sense.
  std::array<SLB_vector_s, 2> ends;  // The curve's points at the ends of the interval.
};

// The interval and the ends are worked out, from the vertices, only when they are wanted.
SLB_error SLB_EDGE_ask_geometry(SLB_tag edge, bool want_interval, SLB_EDGE_geometry_s* geometry);

// A fin has no curve of its own: this is its edge's, with the sense of the fin.
SLB_error SLB_FIN_ask_geometry(SLB_tag fin, bool want_interval, SLB_EDGE_geometry_s* geometry);

SLB_error SLB_EDGE_ask_curve(SLB_tag edge, SLB_tag* curve);
SLB_error SLB_EDGE_ask_oriented_curve(SLB_tag edge, SLB_tag* curve, bool* sense);

SLB_error SLB_EDGE_ask_body(SLB_tag edge, SLB_tag* body);
SLB_error SLB_EDGE_ask_shells(SLB_tag edge, int* count, SLB_tag** shells);

// The positive fin comes first, and so the face on the left. A face is listed once.
SLB_error SLB_EDGE_ask_fins(SLB_tag edge, int* count, SLB_tag** fins);
SLB_error SLB_EDGE_ask_faces(SLB_tag edge, int* count, SLB_tag** faces);

// Start, then end: null twice for a ring, one vertex twice for an edge closed on it.
SLB_error SLB_EDGE_ask_vertices(SLB_tag edge, std::array<SLB_tag, 2>* vertices);

enum SLB_EDGE_ends_type : int {
  SLB_EDGE_type_open_c = 3650,
  SLB_EDGE_type_closed_c = 3651,  // Starts and ends at one vertex.
  SLB_EDGE_type_ring_c = 3652,    // Has no vertex.
};

enum SLB_EDGE_fins_type : int {
  SLB_EDGE_type_wire_c = 3700,     // No fin.
  SLB_EDGE_type_laminar_c = 3701,  // One fin.
  SLB_EDGE_type_manifold_c = 3702,
  SLB_EDGE_type_general_c = 3703,  // More than two.
};

struct SLB_EDGE_type_s {
  SLB_EDGE_ends_type ends_type = SLB_EDGE_type_open_c;
  SLB_EDGE_fins_type fins_type = SLB_EDGE_type_manifold_c;
};

SLB_error SLB_EDGE_ask_type(SLB_tag edge, SLB_EDGE_type_s* type);

// Half the linear resolution for exact edges and vertices, and more for tolerant ones.
SLB_error SLB_EDGE_ask_precision(SLB_tag edge, double* precision);
SLB_error SLB_VERTEX_ask_precision(SLB_tag vertex, double* precision);

// Makes the topology tolerant, or exact again with 0.
SLB_error SLB_EDGE_set_precision(SLB_tag edge, double precision);
SLB_error SLB_VERTEX_set_precision(SLB_tag vertex, double precision);

// --- Vertices ---

SLB_error SLB_VERTEX_ask_body(SLB_tag vertex, SLB_tag* body);
SLB_error SLB_VERTEX_ask_point(SLB_tag vertex, SLB_tag* point);
SLB_error SLB_VERTEX_ask_faces(SLB_tag vertex, int* count, SLB_tag** faces);

// `starts` tells for each edge whether it starts at the vertex. A closed edge is listed twice.
// Where faces join the edges into a fan they come in order round it, else in identifier order.
SLB_error SLB_VERTEX_ask_oriented_edges(SLB_tag vertex, int* count, SLB_tag** edges, bool** starts);
