#pragma once

// Stored relations between faces: offsets, coincidence and the controls of laminar edges.
//
// Relations are stored, never detected. They tie faces of one body and its construction bodies,
// follow them through splits and merges, and lapse when a side has no face left. They do not move
// anything: they tell the caller which faces to change together.

#include "gyx/types.h"

// ---- Offsets ----

// Which side stays put when the distance changes.
enum GYX_dominance : int {
  GYX_dominance_none_c = 50500,
  GYX_dominance_first_c = 50501,
  GYX_dominance_second_c = 50502,
  GYX_dominance_symmetric_c = 50503,  // Both move by half.
};

// The faces of each side lie on one surface and face one way.
struct GYX_offset_reln_s {
  GYX_tag_list first_faces;
  GYX_tag_list second_faces;
  // Opposed: positive across material, negative across a gap. Aligned: positive when the second
  // side lies in front of the first.
  double distance = 0;
  GYX_dominance dominance = GYX_dominance_none_c;
};

struct GYX_BODY_make_offset_o_s {
  int version = 3;
  int behaviour = 0;
  double tolerance = 1e-6;  // For the face change, if one is needed.
  // Faces that miss the distance by no more than this are moved on to it: those of the first side
  // if the second is dominant, else those of the second.
  double max_deviation = 1e-5;
  GYX_offset_type type = GYX_offset_opposed_c;
};

// Stores the relations. A face has at most one of each type. One that is stored already, between
// the same faces, stays as it is.
GYX_error GYX_BODY_make_offset(SLB_tag body, std::span<const GYX_offset_reln_s> relations,
                               const GYX_BODY_make_offset_o_s& options);

struct GYX_FACE_find_offset_relns_o_s {
  int version = 2;
  int behaviour = 0;
  GYX_offset_type type = GYX_offset_opposed_c;
};

struct GYX_FACE_find_offset_relns_r_s {
  std::vector<GYX_offset_reln_s> relations;
};

// The sides come in stored order, whichever holds the face.
GYX_error GYX_FACE_find_offset_relns(SLB_tag face, const GYX_FACE_find_offset_relns_o_s& options,
                                     GYX_FACE_find_offset_relns_r_s* result);
GYX_error GYX_FACE_find_offset_relns_r_f(GYX_FACE_find_offset_relns_r_s* result);

// ---- Shells ----
// A shell relation is an opposed offset: the two sides of a wall.

// Both lists are empty, and the thickness is not written, for a face in no wall.
GYX_error GYX_FACE_find_shell_sides(SLB_tag face, int* firstCount, SLB_tag** firstFaces,
                                    int* secondCount, SLB_tag** secondFaces, double* thickness);

enum GYX_shell_side : int {
  GYX_shell_side_none_c = 50221,
  GYX_shell_side_first_c = 50222,
  GYX_shell_side_second_c = 50223,
};

// The side on which the face lies, and the faces of the other.
GYX_error GYX_FACE_find_shell_partners(SLB_tag face, GYX_shell_side* side, int* count,
                                       SLB_tag** partners, double* thickness);

// Takes the face out of its wall. The layer faces of a plate are refused.
GYX_error GYX_FACE_remove_shell_relns(SLB_tag face, const GYX_options_s& options);

// ---- Coincidence ----

// Stores that the faces, at least two, lie on one surface. Groups that share a face are joined.
GYX_error GYX_FACE_set_coincident(SLB_tags faces, const GYX_options_s& options);

// The face's group, itself included; or nothing.
GYX_error GYX_FACE_ask_coincident(SLB_tag face, const GYX_options_s& options, int* count,
                                  SLB_tag** faces);

// Takes each face out of its group, if it has one.
GYX_error GYX_FACE_remove_coi_relns(SLB_tags faces, const GYX_options_s& options);

// ---- Edge controls ----

// A laminar edge lies where its face meets the surface of some other faces, offset along their
// normal.
struct GYX_edge_offset_s {
  SLB_tag edge = SLB_null_tag;
  GYX_tag_list entities;  // The controlling face, or the pieces into which it has split.
  double offset = 0;
  bool sense = true;  // Their normal points out of the sheet at the edge, not back into it.
};

// Stores the control, in place of any that the edge has. The edge is not moved.
GYX_error GYX_EDGE_set_edge_offset(SLB_tag edge, SLB_tag entity, double offset,
                                   const GYX_options_s& options);

struct GYX_ENTITY_ask_edge_offsets_r_s {
  std::vector<GYX_edge_offset_s> offsets;
};

// For an edge, its control. For a face, those in which it is a controlling face, then
// those of its own edges.
GYX_error GYX_ENTITY_ask_edge_offsets(SLB_tag entity, const GYX_options_s& options,
                                      GYX_ENTITY_ask_edge_offsets_r_s* result);

// ---- Relations of every type ----

enum GYX_relation_type : int {
  GYX_relation_blend_c = 50940,
  GYX_relation_chamfer_c = 50941,
  GYX_relation_coincident_c = 50942,
  GYX_relation_offset_c = 50943,  // Opposed.
  GYX_relation_paste_c = 50944,   // What a paste tool remembers.
  GYX_relation_edge_offset_c = 50945,
  GYX_relation_aligned_offset_c = 50946,
  GYX_relation_cref_c = 50947,
  GYX_relation_sheet_metal_c = 50948,  // Plates and joints.
  GYX_relation_feature_c = 50949,
};

struct GYX_ENTITY_ask_relations_o_s {
  int version = 1;
  int behaviour = 0;
  std::vector<GYX_relation_type> types;  // None for all.
};

struct GYX_ENTITY_ask_relations_r_s {
  std::vector<GYX_relation_type> types;  // Those that occur, each once, in ascending order.
};

// Which types of relation the entities take part in. A body stands for everything in it and in its
// construction bodies.
GYX_error GYX_ENTITY_ask_relations(SLB_tags entities, const GYX_ENTITY_ask_relations_o_s& options,
                                   GYX_ENTITY_ask_relations_r_s* result);
GYX_error GYX_ENTITY_ask_relations_r_f(GYX_ENTITY_ask_relations_r_s* result);

// Takes a topology out of its relations of one type; for a body, deletes them all.
GYX_error GYX_ENTITY_remove_relation(SLB_tag entity, GYX_relation_type type,
                                     const GYX_options_s& options);

// For bodies or faces that were changed behind the toolkit's back: measures their relations and
// labels anew and drops those that no longer hold. `repaired` has room for one answer per entity,
// which says whether anything changed for it.
GYX_error GYX_ENTITY_repair_relations(SLB_tags entities, const GYX_options_s& options,
                                      bool* repaired);
