#pragma once

// The face change: gives faces new surfaces, and rebuilds edges and vertices round them.
//
// Nothing follows by itself. A face without a change keeps its surface, even if it is a blend on a
// face that moves or its partner in a stored relation; the caller sends a change for each. There
// are two exceptions. A free-form face between blends, as a file may close a corner where rounds
// meet, is carried with them where one translation carries every face under those blends, and
// every face round it that stays, onto its new surface: its shape is kept. Where no translation
// carries them, such a face stays, and the change fails rather than leave the remade blends cutting
// it at creases where it ran smoothly into them. And, as a last resort for a change that cannot be
// made otherwise, a free-form face that a moved face met smoothly along a border of its surface,
// and would now part from, bends so that it goes on meeting it smoothly, while its far border
// stays. Changes may come in any order and may span bodies. Changed faces keep their tags.
// Afterwards stored distances and radii are measured anew, those of carried and bent faces among
// them, and relations that no longer hold are dropped.

#include <utility>
#include <variant>

#include "gyx/blends.h"
#include "gyx/types.h"

// ---- No change ----

// Only names a face whose edges the options change.
struct GYX_FACE_change_none_s {};

// ---- Offset ----

enum GYX_offset_step : int {
  GYX_offset_step_no_c = 51080,
  GYX_offset_step_yes_c = 51081,  // Add a step face where a smooth edge would tear.
};

struct GYX_FACE_change_data_offset_s {
  double distance = 0;
};

struct GYX_FACE_change_offset_o_s {
  // With none, the face moves by the distance along its own outward normal. Otherwise it takes the
  // new surface of this face, moved by the distance along that face's outward normal: the far side
  // of a wall of 2 is at -2.
  SLB_tag reference_face = SLB_null_tag;
  GYX_offset_step step = GYX_offset_step_no_c;
  GYX_offset_type side = GYX_offset_opposed_c;  // How it faces the reference; unused without one.
};

struct GYX_FACE_change_offset_s {
  GYX_FACE_change_data_offset_s data;
  GYX_FACE_change_offset_o_s options;
};

// ---- Taper ----

// The first four agree for a flat face with a sharp reference edge that is square to the direction.
enum GYX_taper_method : int {
  // Ruled from the reference edges, with a normal that makes the angle everywhere.
  GYX_taper_curve_c = 50120,
  // The same, moved until it touches the round face across a smooth reference edge.
  GYX_taper_surface_c = 50121,
  // Ruled from the face's isocline next to the reference: the curve along which it has the angle
  // already, and where the new surface touches the old. A face that has none, as a plane or a
  // cylinder along the direction, pivots on its references.
  GYX_taper_isocline_c = 50122,
  // Seen along the direction, each point of the reference edges is offset square to them by
  // tan(angle) for each unit of height. So the rulings make the angle, however steep the edges are.
  GYX_taper_offset_c = 50123,
  // As the first, with the angle measured from the normal of the face across the reference edges.
  GYX_taper_normal_c = 50124,
};

// The way in which the laminar edges of a tapered sheet move.
enum GYX_taper_laminar : int {
  GYX_taper_laminar_normal_c = 50140,  // Along the face's normal.
  GYX_taper_laminar_draw_c = 50141,    // Keeping their height along the direction.
};

// What happens where a tapered face parts from a neighbour.
enum GYX_taper_step : int {
  GYX_taper_step_smooth_c = 50960,  // A step face, at smooth edges only.
  GYX_taper_step_fail_c = 50961,    // A step face wherever the taper would otherwise fail.
  GYX_taper_step_off_c = 50962,
};

// The face pivots so that normal . direction = sin(angle).
struct GYX_FACE_change_data_taper_s {
  SLB_vector_s direction{0, 0, 1};
  double angle = 0;
  // What stays put: edges of the face, or faces and surfaces whose crossing with it does.
  GYX_tag_list references;
};

struct GYX_FACE_change_taper_o_s {
  // Edges that stay put while the face pivots on its other references. A step face leads from each
  // to the face: one that is tapered the other way, or one that is normal to the direction.
  GYX_tag_list tapered_edges;
  GYX_tag_list normal_edges;
  GYX_taper_method method = GYX_taper_curve_c;
  GYX_taper_laminar laminar = GYX_taper_laminar_normal_c;
  GYX_taper_step boundary_step = GYX_taper_step_smooth_c;  // Towards faces that are not tapered.
  GYX_taper_step internal_step = GYX_taper_step_smooth_c;  // Between tapered faces.
  // The edges in which the parting body, a sheet, meets the body. Faces beyond them taper the
  // other way, and steps there lie in the sheet.
  GYX_tag_list parting_edges;
  SLB_tag parting_body = SLB_null_tag;
};

struct GYX_FACE_change_taper_s {
  GYX_FACE_change_data_taper_s data;
  GYX_FACE_change_taper_o_s options;
};

// ---- Transform ----

// At which edges between a moved and an unmoved face a step face is swept by the motion, so that
// neither has to be extended.
enum GYX_transf_step : int {
  GYX_transf_step_no_c = 50300,
  GYX_transf_step_smooth_c = 50301,
  GYX_transf_step_all_c = 50302,
  GYX_transf_step_not_coincident_c = 50303,   // Unless the step would lie in the neighbour.
  GYX_transf_step_smooth_non_site_c = 50304,  // Smooth edges, but not those of an inner loop.
};

struct GYX_FACE_change_data_transf_s {
  SLB_tag transform = SLB_null_tag;  // A kernel transform. It may scale equally.
};

struct GYX_FACE_change_transf_o_s {
  GYX_tag_list step_edges;  // Edges that get a step face whatever `step` says.
  GYX_transf_step step = GYX_transf_step_no_c;
};

struct GYX_FACE_change_transf_s {
  GYX_FACE_change_data_transf_s data;
  GYX_FACE_change_transf_o_s options;
};

// ---- Replace ----

// Which neighbours that end up on one surface are merged, even when the call merges no others.
enum GYX_replace_merge : int {
  GYX_replace_merge_no_c = 50160,
  GYX_replace_merge_in_c = 50161,   // Replaced faces with each other.
  GYX_replace_merge_out_c = 50162,  // Also with faces that were not replaced.
};

// Where the laminar edges of a replaced face go, and which part of the surface a face takes when
// several would do.
enum GYX_replace_match : int {
  GYX_replace_match_nearest_c = 50700,     // Nearest in space.
  GYX_replace_match_parameters_c = 50701,  // At the parameters that they had on the old surface.
};

struct GYX_FACE_change_data_replace_s {
  SLB_tag surface = SLB_null_tag;  // Stays the caller's: the face gets a copy.
  bool sense = true;               // Whether the face's normal is the new surface's.
};

struct GYX_FACE_change_replace_o_s {
  GYX_replace_merge merge = GYX_replace_merge_no_c;
  GYX_replace_match match = GYX_replace_match_nearest_c;
};

struct GYX_FACE_change_replace_s {
  GYX_FACE_change_data_replace_s data;
  GYX_FACE_change_replace_o_s options;
};

// ---- Blend and chamfer ----

// Whatever is left out is read from the face's label, or else from the model before the change.
struct GYX_FACE_change_blend_o_s {
  double radius = 0;                          // 0 keeps it. Unused for a chamfer.
  GYX_tag_list unders;                        // One face of each side.
  std::vector<GYX_orientation> orientations;  // One for each side, or none.
  GYX_section section = GYX_section_conic_c;
  GYX_parameter_type parameter_type = GYX_parameter_none_c;  // Of a chamfer.
  std::vector<double> parameters;
};

// Makes the face a blend or chamfer on the new surfaces of its unders.
struct GYX_FACE_change_blend_s {
  GYX_FACE_change_blend_o_s options;
};

// ---- Patch ----

enum GYX_patch_mapping : int {
  GYX_patch_mapping_no_c = 50320,   // The old faces are deleted and the tool's are created.
  GYX_patch_mapping_yes_c = 50321,  // Paired faces are tracked as replacing each other.
};

struct GYX_FACE_change_data_patch_s {
  // A body, or one shell or face of it. Faces that name one tool are replaced together. The tool
  // stays the caller's.
  SLB_tag tool = SLB_null_tag;
};

struct GYX_FACE_change_patch_o_s {
  GYX_patch_mapping mapping = GYX_patch_mapping_no_c;
  std::vector<std::pair<SLB_tag, SLB_tag>> pairs;  // A face of the body, and one of the tool.
  GYX_tag_list kept_faces;  // Faces of the body that the patch must not consume.
};

// Replaces faces by those of a tool, whose boundary faces are extended to meet the body. The
// blends that rolled on the faces are made again where the tool meets the body; one that no longer
// has an edge of its own is merged into the first blend of its chain that was, and tracked so.
struct GYX_FACE_change_patch_s {
  GYX_FACE_change_data_patch_s data;
  GYX_FACE_change_patch_o_s options;
};

// ---- Bend and deform ----
// The records are reserved: GYX_FACE_change answers GYX_ERROR_unsupported_c for them.

struct GYX_FACE_change_data_bend_s {
  SLB_tag surface = SLB_null_tag;
  SLB_tag fixed_face = SLB_null_tag;
};

struct GYX_FACE_change_bend_o_s {};

struct GYX_FACE_change_bend_s {
  GYX_FACE_change_data_bend_s data;
  GYX_FACE_change_bend_o_s options;
};

struct GYX_FACE_change_data_deform_s {};

struct GYX_FACE_change_deform_o_s {
  GYX_tag_list fixed_faces;
};

struct GYX_FACE_change_deform_s {
  GYX_FACE_change_data_deform_s data;
  GYX_FACE_change_deform_o_s options;
};

// ---- The change of one face ----

enum GYX_change_type : int {
  GYX_change_none_c = 50040,
  GYX_change_offset_c = 50041,
  GYX_change_taper_c = 50042,
  GYX_change_transform_c = 50043,
  GYX_change_replace_c = 50044,
  GYX_change_blend_c = 50045,
  GYX_change_bend_c = 50046,
  GYX_change_patch_c = 50047,
  GYX_change_deform_c = 50048,
};

//   GYX_FACE_change_s change{GYX_FACE_change_offset_s{.data = {0.01}}};
//   if (auto* offset = change.As<GYX_FACE_change_offset_s>()) ...
struct GYX_FACE_change_s {
  // In the order of GYX_change_type.
  std::variant<GYX_FACE_change_none_s, GYX_FACE_change_offset_s, GYX_FACE_change_taper_s,
               GYX_FACE_change_transf_s, GYX_FACE_change_replace_s, GYX_FACE_change_blend_s,
               GYX_FACE_change_bend_s, GYX_FACE_change_patch_s, GYX_FACE_change_deform_s>
      kind;

  GYX_change_type Type() const {
    return static_cast<GYX_change_type>(GYX_change_none_c + static_cast<int>(kind.index()));
  }

  // Null for a change of another kind.
  template <typename Kind>
  Kind* As() {
    return std::get_if<Kind>(&kind);
  }
  template <typename Kind>
  const Kind* As() const {
    return std::get_if<Kind>(&kind);
  }
};

// ---- Options of the whole call ----

// How the entity of an edge change gives the edge its curve.
enum GYX_edge_method : int {
  GYX_edge_method_entity_c = 51170,  // See GYX_edge_change_s::entity.
  GYX_edge_method_swept_c = 51171,   // Where the curve, swept along the direction, meets the face.
  GYX_edge_method_ruled_c = 51172,   // Where it does when ruled along the face's old normals.
  GYX_edge_method_projected_c = 51173,  // The curve projected along the face's new normals.
};

enum GYX_edge_use : int {
  GYX_edge_use_attempt_c = 50100,   // If it lies on the new faces; else compute a curve.
  GYX_edge_use_yes_c = 50101,       // Fail if it does not.
  GYX_edge_use_existing_c = 50102,  // Only if the edge's present curve no longer does.
};

// New geometry for an edge, or for a chain of edges that share one curve.
struct GYX_edge_change_s {
  GYX_tag_list edges;
  GYX_edge_method method = GYX_edge_method_entity_c;
  SLB_vector_s direction;
  // A curve, which the edges get a copy of. Or a face or surface: a laminar edge then lies where
  // its face meets that one's new surface, offset along its normal. Or null: keep the curve.
  SLB_tag entity = SLB_null_tag;
  // The curve runs against the edge; or the surface's normal points back into the sheet.
  bool reversed = false;
  double offset = 0;
  SLB_tag transform = SLB_null_tag;  // Applied to the entity's geometry first.
  double tolerance = 0;              // 0 for that of the call.
  GYX_edge_use use = GYX_edge_use_yes_c;
};

struct GYX_vertex_change_s {
  SLB_tag vertex = SLB_null_tag;
  SLB_vector_s position;
  double tolerance = 0;  // 0 for that of the call.
};

// Where the new surfaces leave an edge or vertex several places, it takes the nearest to the point.
struct GYX_help_s {
  SLB_tag topology = SLB_null_tag;
  SLB_vector_s point;
};

enum GYX_distant_clash : int {
  GYX_distant_clash_fail_c = 50770,
  GYX_distant_clash_repair_c = 50771,
};

enum GYX_self_intersection : int {
  GYX_self_intersection_fail_c = 51140,
  GYX_self_intersection_allow_c = 51141,  // For sheets swept from a profile that crosses itself.
};

struct GYX_FACE_change_o_s {
  int version = 8;
  int behaviour = 0;
  bool merge_faces = true;     // Merge neighbours that the change puts on one surface.
  bool allow_disjoint = true;  // The body may fall into several pieces.
  GYX_check_clash check_clash = GYX_check_clash_yes_c;
  std::vector<GYX_edge_change_s> edge_changes;
  std::vector<GYX_vertex_change_s> vertex_changes;
  std::vector<GYX_help_s> edge_help;
  std::vector<GYX_help_s> vertex_help;
  GYX_grow grow = GYX_grow_auto_c;
  GYX_clash_callback clash_callback;
  GYX_distant_clash distant_clash = GYX_distant_clash_fail_c;
  GYX_self_intersection self_intersection = GYX_self_intersection_fail_c;
};

// Gives faces[i] the change changes[changeIndices[i]]. A face is listed once, except that it may
// have a patch beside another change. `tolerance` bounds the error of geometry that has no closed
// form; analytic results are exact and keep their class.
GYX_error GYX_FACE_change(SLB_tags faces, std::span<const int> changeIndices,
                          std::span<const GYX_FACE_change_s> changes, double tolerance,
                          const GYX_FACE_change_o_s& options, GYX_ENTITY_track_r_s* tracking);
