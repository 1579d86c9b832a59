#pragma once

// Blends and chamfers: recognising them, labelling them, and changing their order.
//
// The faces on which a blend rolls, or which a chamfer cuts across, are its unders. A label stores
// the unders and the size on the face, so that they hold even where geometry no longer shows them.
// An under that has been consumed lives on as a face of a construction body.

#include "gyx/types.h"

// Where the blend's ball lies, seen from an under. For a chamfer, think of the ball that touches
// both unders along the chamfer's edges.
enum GYX_orientation : int {
  GYX_orientation_unset_c = 0,         // Read as unknown.
  GYX_orientation_behind_c = 50461,    // In the material: a convex blend.
  GYX_orientation_in_front_c = 50462,  // On the side of the normal: a concave blend.
  GYX_orientation_unknown_c = 50463,   // In a request: take it from the model.
};

enum GYX_section : int {
  GYX_section_conic_c = 50621,  // A rolling ball.
  GYX_section_chamfer_c = 50623,
};

// What the parameters of a blend or chamfer measure. There is one for each side, in side order.
enum GYX_parameter_type : int {
  // No parameters; also a vertex chamfer, the triangle where three chamfers meet.
  GYX_parameter_none_c = 50640,
  // How far each under is offset so that the two offsets meet in the spine. The face runs between
  // the spine's feet on the unders. For a blend, both are its radius.
  GYX_parameter_face_offset_c = 50641,
  // How far the chamfer's edge on each under lies from the edge in which the unders would meet.
  GYX_parameter_edge_offset_c = 50642,
  // That distance on the first under, then the angle between the chamfer and the first under.
  GYX_parameter_edge_angle_c = 50643,
};

enum GYX_convexity : int {
  GYX_convexity_any_c = 50880,
  GYX_convexity_concave_c = 50881,
  GYX_convexity_convex_c = 50882,
};

// One blend face; or, with GYX_section_chamfer_c, one chamfer face.
struct GYX_blend_data_s {
  // The faces of each side, which lie on one surface. There are two sides, or three at a corner. A
  // side that holds only the null tag stands for an under that has been consumed.
  std::vector<GYX_tag_list> unders;
  std::vector<GYX_orientation> orientations;  // One for each side, or none.
  GYX_parameter_type parameter_type = GYX_parameter_none_c;
  std::vector<double> parameters;
  GYX_section section = GYX_section_conic_c;
  GYX_convexity convexity = GYX_convexity_any_c;

  bool operator==(const GYX_blend_data_s&) const = default;
};

// One chamfer face. The fields are those of GYX_blend_data_s.
struct GYX_chamfer_data_s {
  std::vector<GYX_tag_list> unders;
  std::vector<GYX_orientation> orientations;
  GYX_parameter_type parameter_type = GYX_parameter_none_c;
  std::vector<double> parameters;

  bool operator==(const GYX_chamfer_data_s&) const = default;
};

// ---- Recognition ----

// Which blends or chamfers to report for the given faces. None is reported twice.
enum GYX_identify_mode : int {
  GYX_identify_within_c = 50600,  // Those among the faces.
  // Those, with their chains: what continues them across their cross edges, up to a corner sphere
  // or a branch.
  GYX_identify_exclusive_chain_c = 50601,
  GYX_identify_inclusive_chain_c = 50602,  // The chains followed through corners and branches too.
  GYX_identify_maximal_chain_c = 50603,    // And through changes of radius.
  GYX_identify_dependent_c = 50604,        // Those that roll on the faces, or on such a blend.
  // As the last, but a face is reported even when it is one of those given.
  GYX_identify_dependent_within_c = 50605,
};

enum GYX_chain_order : int {
  GYX_chain_order_none_c = 51130,
  GYX_chain_order_for_delete_c = 51131,  // Each chain comes before those on which it rolls.
};

struct GYX_FACE_identify_blends_o_s {
  int version = 4;
  int behaviour = 0;
  GYX_convexity convexity = GYX_convexity_any_c;
  bool want_data = false;
  bool labelled_chamfers = false;
  bool labelled_blends = false;
  bool unlabelled_blends = true;  // Recognise faces without a label by their geometry.
  // For radii and for contact with the unders. A free-form face's contact is held no more finely
  // than the tolerance of its edges, to which a file wrote it.
  double tolerance = 5e-6;
  GYX_chain_order chain_order = GYX_chain_order_none_c;
};

struct GYX_blend_chain_s {
  GYX_tag_list faces;
  std::vector<GYX_blend_data_s> data;  // One for each face, or none if not wanted.
};

struct GYX_FACE_identify_blends_r_s {
  std::vector<GYX_blend_chain_s> chains;
};

// A blend has a constant circular section of less than a half turn, and is smooth along both long
// sides. Two faces that could each be a blend on the other are both reported.
GYX_error GYX_FACE_identify_blends(SLB_tags faces, GYX_identify_mode mode,
                                   const GYX_FACE_identify_blends_o_s& options,
                                   GYX_FACE_identify_blends_r_s* result);
GYX_error GYX_FACE_identify_blends_r_f(GYX_FACE_identify_blends_r_s* result);

struct GYX_FACE_identify_chamfers_o_s {
  int version = 1;
  int behaviour = 0;
  GYX_orientation orientation = GYX_orientation_unknown_c;  // Or only chamfers that lie this way.
  double tolerance = 1e-6;
  bool want_data = false;
  bool limit_width = false;
  double max_width = 0;

  bool operator==(const GYX_FACE_identify_chamfers_o_s&) const = default;
};

struct GYX_chamfer_chain_s {
  GYX_tag_list faces;
  std::vector<GYX_chamfer_data_s> data;  // One for each face, or none if not wanted.
};

struct GYX_FACE_identify_chamfers_r_s {
  std::vector<GYX_chamfer_chain_s> chains;
};

// Only labelled faces are reported: whether an unlabelled one is meant as a chamfer is for the
// caller to judge, and this call is how it learns that a label has lapsed.
GYX_error GYX_FACE_identify_chamfers(SLB_tags faces, GYX_identify_mode mode,
                                     const GYX_FACE_identify_chamfers_o_s& options,
                                     GYX_FACE_identify_chamfers_r_s* result);
GYX_error GYX_FACE_identify_chamfers_r_f(GYX_FACE_identify_chamfers_r_s* result);

// ---- Labels ----

// A face has at most one label. The unders are faces of its body or of that body's construction
// bodies; a label follows them through splits and merges, and lapses when a side has no face left.
// A new blend label replaces an old one. A second chamfer label gives GYX_ERROR_already_chamfer_c,
// and a label of the other kind GYX_ERROR_conflict_c. Edges of a wire body can be labelled too.
GYX_error GYX_FACE_set_blend(SLB_tag face, const GYX_blend_data_s& data,
                             const GYX_options_s& options);
GYX_error GYX_FACE_set_chamfer(SLB_tag face, const GYX_chamfer_data_s& data,
                               const GYX_options_s& options);

// Faces without such a label are passed over.
GYX_error GYX_FACE_unset_blends(SLB_tags faces, const GYX_options_s& options);
GYX_error GYX_FACE_unset_chamfers(SLB_tags faces, const GYX_options_s& options);

// ---- Changes ----

using GYX_FACE_make_blend_unders_o_s = GYX_options_s;

// Makes the consumed unders of the blends, as faces of one new construction body. `data` has one
// record for each face. Each new face has a GYX_track_created_c record whose one source is its
// blend. Nothing is labelled.
GYX_error GYX_FACE_make_blend_unders(SLB_tags faces, std::span<const GYX_blend_data_s> data,
                                     const GYX_FACE_make_blend_unders_o_s& options, int* count,
                                     SLB_tag** newFaces, GYX_ENTITY_track_r_s* tracking);

struct GYX_FACE_reorder_blends_o_s {
  int version = 2;
  int behaviour = 0;
  double tolerance = 1e-6;
};

// Where `overs` roll on `unders`, remakes both so that `unders` roll on `overs`. Radii are kept.
// A blend that still has an edge of its own keeps its tag; one that only ran on from another blend
// of its chain is merged into the chain's first blend, and tracked so.
GYX_error GYX_FACE_reorder_blends(SLB_tags overs, SLB_tags unders,
                                  const GYX_FACE_reorder_blends_o_s& options,
                                  GYX_ENTITY_track_r_s* tracking);
