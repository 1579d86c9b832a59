#pragma once

// Modelling calls that add and remove faces: delete, copy, cut, paste and hollow.

#include "gyx/blends.h"
#include "gyx/types.h"

// ---- Delete ----

// How the wound that removed faces leave is closed.
enum GYX_heal : int {
  GYX_heal_auto_c = 50760,        // Extend the neighbours; cap where that fails.
  GYX_heal_no_c = 50761,          // Remove only what leaves no wound, as a whole inner loop does.
  GYX_heal_planar_cap_c = 50762,  // Cap each wound with a plane.
  GYX_heal_cap_only_c = 50763,    // Cap each wound with any surface that holds its edges.
  GYX_heal_laminar_c = 50764,     // Leave it open: the body becomes a sheet.
};

// How one face is removed, where the caller wants a say. The second and third differ in what is
// tried first, and neither ever caps.
enum GYX_delete_method : int {
  GYX_delete_method_auto_c = 0,
  GYX_delete_method_blend_c = 1,  // As a blend: its unders meet again in an edge.
  GYX_delete_method_grow_c = 2,   // By extending its neighbours.
  GYX_delete_method_cap_c = 3,
};

enum GYX_report_methods : int {
  GYX_report_methods_no_c = 50420,
  GYX_report_methods_yes_c = 50421,  // Track the faces removed by one method in one record.
};

enum GYX_allow_negated : int {
  GYX_allow_negated_no_c = 50400,
  GYX_allow_negated_yes_c = 50401,  // The result may be inside out.
};

enum GYX_blend_delete_keep : int {
  GYX_blend_delete_keep_no_c = 50920,
  GYX_blend_delete_keep_yes_c = 50921,
};

// Deletes a blend only up to a cap, which closes the part of it that stays. A face or a surface is
// the cap. An edge or a vertex stands for the face round it that crosses the blend most squarely
// and cuts it; a face that runs along the blend cuts nothing. Of a blend with several caps, the
// part that every cap dooms is deleted.
struct GYX_blend_delete_caps_s {
  SLB_tag blend = SLB_null_tag;  // One of GYX_FACE_delete_o_s::blend_faces.
  SLB_tag capping_entity = SLB_null_tag;
  // Whether the part of the blend in front of the cap stays, or that behind it. In front of a face
  // is outside it.
  GYX_blend_delete_keep delete_type = GYX_blend_delete_keep_no_c;

  bool operator==(const GYX_blend_delete_caps_s&) const = default;
};

// A face to delete as a blend, with unders that geometry alone would not show.
struct GYX_known_blend_s {
  SLB_tag face = SLB_null_tag;
  GYX_blend_data_s data;
};

// The surface with which to cap the wound that some of the faces leave.
struct GYX_capping_surface_s {
  SLB_tag surface = SLB_null_tag;
  GYX_tag_list faces;
};

struct GYX_FACE_delete_o_s {
  int version = 7;
  int behaviour = 0;
  GYX_allow_negated allow_negated = GYX_allow_negated_no_c;
  GYX_report_methods report_methods = GYX_report_methods_no_c;
  // Face i is removed by methods[mappings[i]], a GYX_delete_method. Both empty for automatic.
  std::vector<int> mappings;
  std::vector<int> methods;
  GYX_tag_list blend_faces;  // Those of the faces that must be removed as blends.
  std::vector<GYX_known_blend_s> blend_data;
  std::vector<GYX_blend_delete_caps_s> blend_caps;
  GYX_heal heal = GYX_heal_auto_c;
  std::vector<GYX_capping_surface_s> capping_surfaces;
  bool include_dependent_blends = true;  // Also delete the blends that roll on the faces.
};

GYX_error GYX_FACE_delete(SLB_tags faces, const GYX_FACE_delete_o_s& options,
                          GYX_ENTITY_track_r_s* tracking);

// ---- Copy, cut and paste ----
// A copy or a cut gives a paste tool: a body that remembers on which side of its faces the material
// lay, and the radii of the blends at its boundary. Groups and their attributes are copied with the
// faces, both into the tool and from it into the target.

struct GYX_FACE_copy_o_s {
  int version = 2;
  int behaviour = 0;
  SLB_tag partition = SLB_null_tag;  // Of the new body; null for that of the faces.
};

GYX_error GYX_FACE_copy(SLB_tags faces, const GYX_FACE_copy_o_s& options, SLB_tag* tool,
                        GYX_ENTITY_track_r_s* tracking);

struct GYX_FACE_cut_o_s {
  int version = 5;
  int behaviour = 0;
  SLB_tag partition = SLB_null_tag;  // Of the new body; null for that of the faces.
  // The rest as in GYX_FACE_delete_o_s.
  GYX_report_methods report_methods = GYX_report_methods_no_c;
  std::vector<int> mappings;
  std::vector<int> methods;
  GYX_heal heal = GYX_heal_auto_c;
  bool include_dependent_blends = true;
};

// A copy, then a delete.
GYX_error GYX_FACE_cut(SLB_tags faces, const GYX_FACE_cut_o_s& options, SLB_tag* tool,
                       GYX_ENTITY_track_r_s* tracking);

enum GYX_paste_type : int {
  GYX_paste_default_c = 50200,  // As the tool remembers; a body that is no paste tool is added.
  GYX_paste_add_c = 50201,
  GYX_paste_subtract_c = 50202,
};

enum GYX_paste_geometry : int {
  GYX_paste_exact_c = 50260,
  GYX_paste_mesh_c = 50261,       // Both bodies are meshes, which the kernel never makes.
  GYX_paste_as_bodies_c = 50262,  // Mesh when both bodies are meshes, else exact.
};

// The one value of the record's last field.
enum GYX_paste_reserved : int {
  GYX_paste_reserved_c = 50350,
};

enum GYX_paste_reblend : int {
  GYX_paste_reblend_no_c = 50340,
  GYX_paste_reblend_yes_c = 50341,  // Remake the blends that the cut removed from the boundary.
};

struct GYX_BODY_paste_o_s {
  int version = 6;
  int behaviour = 0;
  GYX_paste_type type = GYX_paste_default_c;
  bool reserved_flag = false;  // Held for later use: only false is taken.
  GYX_paste_geometry geometry = GYX_paste_exact_c;
  GYX_paste_reblend reblend = GYX_paste_reblend_yes_c;
  GYX_paste_reserved reserved = GYX_paste_reserved_c;  // Held for later use.

  auto operator<=>(const GYX_BODY_paste_o_s&) const = default;
};

// Places the tool by `transform` (null for none), extends its boundary faces to the target and
// joins them to it. The tool is left as it was.
GYX_error GYX_BODY_paste(SLB_tag target, SLB_tag tool, SLB_tag transform,
                         const GYX_BODY_paste_o_s& options, GYX_ENTITY_track_r_s* tracking);

GYX_error GYX_BODY_is_paste_tool(SLB_tag body, const GYX_options_s& options, bool* isTool);

// ---- Hollow ----

enum GYX_hollow_local : int {
  GYX_hollow_local_add_c = 50280,      // Hollow only behind the local faces.
  GYX_hollow_local_exclude_c = 50281,  // Leave the body solid behind them.
  GYX_hollow_local_none_c = 50282,
};

struct GYX_face_distance_s {
  SLB_tag face = SLB_null_tag;
  double distance = 0;
};

struct GYX_BODY_hollow_o_s {
  int version = 3;
  int behaviour = 0;
  GYX_tag_list pierce_faces;  // Left open.
  // Faces with a distance of their own in place of the call's.
  std::vector<GYX_face_distance_s> offsets_out;
  std::vector<GYX_face_distance_s> offsets_in;
  GYX_hollow_local local = GYX_hollow_local_none_c;
  GYX_tag_list local_faces;
  GYX_grow grow = GYX_grow_auto_c;
  GYX_clash_callback clash_callback;
};

// Leaves a wall that reaches `outward` beyond each face and `inward` behind it, and stores an
// opposed offset relation for each wall, the outer face first.
GYX_error GYX_BODY_hollow(SLB_tag body, double outward, double inward, double tolerance,
                          const GYX_BODY_hollow_o_s& options, GYX_ENTITY_track_r_s* tracking);
