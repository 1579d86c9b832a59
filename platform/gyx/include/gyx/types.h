#pragma once

// The vocabulary of GYX, the face-change toolkit. It gives the faces of a Corvane body new surfaces
// and rebuilds the body round them, and it stores what ties faces together.
//
// Every GYX_ call follows the kernel's rules (corvane/types.h), and these.
//  - It returns GYX_ERROR_none_c, or an error code and then has changed nothing. A dead tag, and
//    whatever else the kernel refuses, comes back as the kernel's own code.
//  - A plain list comes out as a count and an array that the caller frees with SLB_MEMORY_free.
//  - Records own their lists, so copying one copies it whole; they never own kernel entities. The
//    release function (_r_f) of a result record empties it, and accepts an empty one.
//  - Everything the toolkit stores lives in kernel groups and attributes. It therefore rolls back,
//    and is copied and written, with its body.

#include <functional>
#include <vector>

#include "corvane/types.h"

using GYX_error = SLB_error;

enum : GYX_error {
  GYX_ERROR_none_c = 0,

  // The request was sound, but the model does not allow it.
  GYX_ERROR_geometry_failed_c = 18027,  // Any geometric failure without a code of its own.
  GYX_ERROR_face_clash_c = 18034,       // Faces cross, and repair was refused or failed.
  // Faces run into faces elsewhere in the body, and the repair of such clashes, which the call left
  // off, would have mended them: the change is refused all the same.
  GYX_ERROR_distant_clash_c = 18035,
  GYX_ERROR_blend_failed_c = 18036,   // No blend or chamfer of that size fits its unders.
  GYX_ERROR_offset_failed_c = 18037,  // A radius would vanish or turn negative.
  GYX_ERROR_taper_failed_c = 18039,
  GYX_ERROR_dependency_cycle_c = 18068,  // Changes that each wait for the other.
  GYX_ERROR_not_offset_c = 18066,        // The faces do not lie at that distance.
  GYX_ERROR_not_coincident_c = 18061,
  GYX_ERROR_no_overlap_c = 18509,    // A tool that does not reach its target.
  GYX_ERROR_body_negated_c = 18510,  // The body would vanish or be inside out.
  GYX_ERROR_not_a_blend_c = 18521,
  GYX_ERROR_not_a_paste_tool_c = 18522,
  GYX_ERROR_cannot_cap_c = 18523,
  GYX_ERROR_cannot_heal_c = 18525,
  GYX_ERROR_interrupted_c = 18550,
  // A search reached its bound of work before it found an answer, and was given up.
  GYX_ERROR_search_bound_c = 18551,

  // The request itself is wrong.
  GYX_ERROR_wrong_partition_c = 18001,
  GYX_ERROR_duplicate_member_c = 18028,  // In feature calls: listed twice, or a member already.
  GYX_ERROR_not_a_member_c = 18029,
  GYX_ERROR_conflict_c = 18047,  // Something stored on the entity rules the request out.
  GYX_ERROR_already_chamfer_c = 18048,
  GYX_ERROR_bad_boundary_c = 18050,  // The edge does not bound the faces concerned.
  GYX_ERROR_bad_label_c = 18051,
  GYX_ERROR_too_many_labels_c = 18056,
  GYX_ERROR_not_canonical_c = 18058,  // Members for a feature whose canonical count is 0.
  GYX_ERROR_bad_blend_cap_c = 18062,
  GYX_ERROR_bad_tolerance_c = 18500,
  GYX_ERROR_wrong_entity_c = 18502,  // Not of a class that the call takes.
  GYX_ERROR_wrong_body_c = 18505,    // Entities that must share a body do not.
  GYX_ERROR_not_laminar_c = 18507,
  GYX_ERROR_duplicate_c = 18508,  // Listed twice.
  GYX_ERROR_unsupported_c = 18511,
  GYX_ERROR_empty_list_c = 18512,
  GYX_ERROR_wrong_body_type_c = 18515,
  GYX_ERROR_bad_count_c = 18519,   // Lists that belong together differ in length.
  GYX_ERROR_bad_value_c = 18520,   // A distance, radius, angle or direction that is out of range.
  GYX_ERROR_bad_option_c = 18524,  // An unknown token.
  GYX_ERROR_bad_references_c = 18531,     // Unders or references that do not suit the change.
  GYX_ERROR_construction_body_c = 18555,  // The body is, has or lacks one, against the call's need.
  GYX_ERROR_relations_extracted_c = 18558,

  // Set aside for callers that wrap several calls in one step. The toolkit never returns them.
  GYX_ERROR_tracking_failed_c = 18018,
  GYX_ERROR_cut_failed_c = 18024,
  GYX_ERROR_paste_failed_c = 18026,
  GYX_ERROR_caller_failed_c = 18030,
};

// The classes of the toolkit's items continue the kernel's. Plates, joints, features and crefs are
// kernel groups underneath, so their tags can carry attributes.
inline constexpr SLB_class GYX_CLASS_plate{50540};
inline constexpr SLB_class GYX_CLASS_joint{50541};
inline constexpr SLB_class GYX_CLASS_feat{50542};
inline constexpr SLB_class GYX_CLASS_entity{50543};  // Any other live kernel entity.
inline constexpr SLB_class GYX_CLASS_attdef{50544};
inline constexpr SLB_class GYX_CLASS_cref{50545};

// The options of a call that has none of its own. Most other option records begin the same way.
struct GYX_options_s {
  int version = 1;    // Of the record's layout.
  int behaviour = 0;  // The release whose behaviour the caller expects. All behave alike here.

  bool operator==(const GYX_options_s&) const = default;
};

// One of several lists of entities in a record.
using GYX_tag_list = std::vector<SLB_tag>;

// How two faces at a constant distance face.
enum GYX_offset_type : int {
  GYX_offset_opposed_c = 51120,  // Opposite normals, as the two sides of a wall.
  GYX_offset_aligned_c = 51121,
};

// ---- Tracking ----

enum GYX_track_type : int {
  GYX_track_deleted_c = 50000,   // Sources only.
  GYX_track_merged_c = 50001,    // Sources include the survivor, which is the one product.
  GYX_track_created_c = 50002,   // The source, if any, is what the product was copied or made from.
  GYX_track_split_c = 50003,     // One source; the products are the pieces that split off it.
  GYX_track_replaced_c = 50004,  // The products stand where the sources stood.
  GYX_track_modified_c = 50005,
  GYX_track_transferred_c = 50006,  // Moved to another body.
};

enum GYX_track_kind : int {
  GYX_track_label_c = 50020,  // Says which stored label moved where. Not made by this release.
  GYX_track_map_c = 50021,    // Says what became of topology.
};

struct GYX_ENTITY_track_record_r_s {
  GYX_track_type type = GYX_track_modified_c;
  GYX_track_kind kind = GYX_track_map_c;
  GYX_tag_list sources;
  GYX_tag_list products;
};

// What a modelling call did to topology. A face that only moved keeps its tag and has no record.
struct GYX_ENTITY_track_r_s {
  std::vector<GYX_ENTITY_track_record_r_s> records;
};

GYX_error GYX_ENTITY_track_r_f(GYX_ENTITY_track_r_s* tracking);

// ---- Clashes ----

// Which faces may grow when a change needs new topology: at a vertex that splits, or where faces
// run into each other.
enum GYX_grow : int {
  GYX_grow_auto_c = 50440,
  GYX_grow_moving_c = 50441,  // Prefer the changed faces.
  GYX_grow_fixed_c = 50442,   // Prefer the unchanged faces.
  GYX_grow_no_c = 50443,      // Take the result that needs no repair, or fail.
  GYX_grow_fail_c = 50444,    // Fail at any clash.
};

enum GYX_clash_type : int {
  GYX_clash_local_c = 50740,    // The loops of one face cross.
  GYX_clash_distant_c = 50741,  // Faces cross that were not neighbours.
};

// The grow type to use for one clash.
enum GYX_clash_answer : int {
  GYX_clash_grow_auto_c = 50721,
  GYX_clash_grow_moving_c = 50722,
  GYX_clash_grow_fixed_c = 50723,
  GYX_clash_grow_no_c = 50724,
  GYX_clash_fail_c = 50725,
  GYX_clash_default_c = 50726,  // As the call's options say.
};

// All are faces of the body as it was before the call.
struct GYX_clash_s {
  GYX_clash_type type = GYX_clash_local_c;
  GYX_tag_list moving_faces;  // The changed faces that take part.
  GYX_tag_list fixed_faces;   // The unchanged faces that they run into.
  GYX_tag_list host_faces;    // The faces whose loops cross; none for a distant clash.
};

// Called for every clash, also for one that can be repaired, before the model is touched. It may
// ask about the model but must not change it.
using GYX_clash_callback = std::function<GYX_clash_answer(const GYX_clash_s&)>;

enum GYX_check_clash : int {
  GYX_check_clash_no_c = 50080,  // Distant clashes are not looked for.
  GYX_check_clash_yes_c = 50081,
};
