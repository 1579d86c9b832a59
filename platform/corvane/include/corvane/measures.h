#pragma once

// The shape of edges, faces and bodies: intervals, containment, boxes, areas and volumes.
// Topology without the geometry that a call needs gives SLB_ERROR_no_geometry_c.

#include "corvane/evaluation.h"
#include "corvane/types.h"

// ---- Edges ----

// The stretch of its curve that an edge covers, derived from its vertices. It rises with the curve
// whatever the edge's sense; on a periodic curve it starts in the curve's range and may end beyond.
SLB_error SLB_EDGE_find_interval(SLB_tag edge, SLB_interval_s* interval);

// The unit tangents point along the edge, from its start to its end.
struct SLB_EDGE_ends_s {
  SLB_vector_s start;
  SLB_vector_s start_tangent;
  SLB_vector_s end;
  SLB_vector_s end_tangent;
};

SLB_error SLB_EDGE_find_end_tangents(SLB_tag edge, SLB_EDGE_ends_s* ends);

// The vertex or the edge that the point is on, or null.
SLB_error SLB_EDGE_contains_vector(SLB_tag edge, const SLB_vector_s& point, SLB_tag* topology);

// When `plane` is given and the edge is planar, makes that plane (any one for a straight edge).
SLB_error SLB_EDGE_is_planar(SLB_tag edge, bool* planar, SLB_tag* plane);

// Whether the normals of its two faces agree all along it. False unless it has two.
SLB_error SLB_EDGE_is_smooth(SLB_tag edge, double max_angle, bool* smooth);

enum SLB_EDGE_convexity : int {
  SLB_EDGE_convexity_variable_c = 23590,
  SLB_EDGE_convexity_smooth_convex_c = 23591,  // Smooth, and no face curves the other way.
  SLB_EDGE_convexity_smooth_concave_c = 23592,
  SLB_EDGE_convexity_smooth_flat_c = 23593,
  SLB_EDGE_convexity_smooth_inflection_c = 23594,
  SLB_EDGE_convexity_knife_c = 23595,  // The normals are opposed.
  SLB_EDGE_convexity_convex_c = 23597,
  SLB_EDGE_convexity_concave_c = 23598,
};

struct SLB_EDGE_ask_convexity_o_s {
  double max_smooth_angle = SLB_angular_resolution;
};

// SLB_ERROR_bad_topology_c unless the edge has two faces.
SLB_error SLB_EDGE_ask_convexity(SLB_tag edge, const SLB_EDGE_ask_convexity_o_s& options,
                                 SLB_EDGE_convexity* convexity);

// ---- Loops ----

enum SLB_LOOP_type : int {
  SLB_LOOP_type_vertex_c = 5410,  // A single vertex, such as the apex of a cone.
  SLB_LOOP_type_outer_c = 5412,
  SLB_LOOP_type_inner_c = 5413,
  SLB_LOOP_type_likely_outer_c = 5414,  // This kernel is never in doubt: it does not answer
  SLB_LOOP_type_likely_inner_c = 5415,  // these two, nor `inner_singular` and `error`.
  SLB_LOOP_type_winding_c = 5416,       // Runs round a periodic surface.
  SLB_LOOP_type_inner_singular_c = 5417,
  SLB_LOOP_type_error_c = 5419,
};

SLB_error SLB_LOOP_ask_type(SLB_tag loop, SLB_LOOP_type* type);

// ---- Faces ----

// Null for a face that has no outer loop, such as a whole cylinder.
SLB_error SLB_FACE_find_outer_loop(SLB_tag face, SLB_tag* loop);

// Tight. A periodic range starts in the surface's own range and may end beyond it.
SLB_error SLB_FACE_find_uvbox(SLB_tag face, SLB_uvbox_s* box);

// Whether the face itself closes round its surface: half a cylinder does not.
SLB_error SLB_FACE_is_periodic(SLB_tag face, SLB_periodicity* u, SLB_periodicity* v);

// Writes one tag for each point: the vertex, edge or face that it is on, or null.
SLB_error SLB_FACE_contains_vectors(SLB_tag face, std::span<const SLB_vector_s> points,
                                    SLB_tag* topologies);

// A point well inside the face.
SLB_error SLB_FACE_find_interior_vec(SLB_tag face, SLB_vector_s* point, SLB_uv_s* uv = nullptr);

// The point that is farthest along `first`; `second` and then `third` break ties.
SLB_error SLB_FACE_find_extreme(SLB_tag face, const SLB_vector_s& first, const SLB_vector_s& second,
                                const SLB_vector_s& third, SLB_vector_s* point);

enum SLB_FACE_coincidence : int {
  SLB_FACE_coincident_c = 21880,
  SLB_FACE_coincident_reversed_c = 21881,  // The same points, facing the other way.
  SLB_FACE_not_coincident_c = 21885,
};

SLB_error SLB_FACE_is_coincident(SLB_tag first, SLB_tag second, double tolerance,
                                 SLB_FACE_coincidence* coincidence);

// Whether two faces meet anywhere but at the edges and vertices that they share, and one such
// place.
SLB_error SLB_FACE_find_clash(SLB_tag first, SLB_tag second, bool* clash, SLB_vector_s* point);

// ---- Bodies ----

enum SLB_containment : int {
  SLB_containment_inside_c = 5701,
  SLB_containment_outside_c = 5702,
  SLB_containment_on_c = 5703,
};

// Only a solid has an inside.
SLB_error SLB_BODY_contains_vector(SLB_tag body, const SLB_vector_s& point,
                                   SLB_containment* containment);

// ---- Any topology ----

// Tight.
SLB_error SLB_TOPOL_find_box(SLB_tag topology, SLB_box_s* box);

// The tight box of the entities in the coordinates of `frame`, after they are moved by the
// transform entity `transform` (or null).
SLB_error SLB_TOPOL_find_nabox(SLB_tags topologies, SLB_tag transform, const SLB_basis_s& frame,
                               SLB_box_s* box);

// At unit density.
struct SLB_mass_props_s {
  double amount = 0;     // The volume of solids, the area of sheets and faces, or the length.
  double periphery = 0;  // The area round a volume, or the length round an area.
  SLB_vector_s centre_of_gravity;
};

// Of bodies, faces or edges, all of one dimension. Good to 1e-9 relative on analytic faces.
SLB_error SLB_TOPOL_eval_mass_props(SLB_tags topologies, SLB_mass_props_s* props);
