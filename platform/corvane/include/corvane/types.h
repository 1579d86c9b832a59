#pragma once

// The vocabulary of the Corvane kernel: tags, error codes, classes and small geometric records.
//
// Every SLB_ call follows the same rules.
//  - It returns SLB_ERROR_none_c, or an error code and then has changed nothing. Nothing throws:
//    whatever escapes the work of a call, a fault of the kernel's own included, is undone and
//    answered with a code.
//  - Lists go in as spans. Lists come out as a count and an array from SLB_MEMORY_alloc, which the
//    caller frees with SLB_MEMORY_free; an empty list is a null array. Pass a null array pointer
//    to get the count alone. corvane::Owned (corvane/memory.h) does the freeing.
//  - Outputs are pointers, and a null one is simply not written.
//  - Option records (_o_s) hold their defaults, so `{}` asks for the usual behaviour. Result
//    records (_r_s) that own memory have a release function (_r_f), which accepts an empty record.
//  - Lengths are in metres and angles in radians. The kernel is not thread-safe.

#include <span>

// The name of an entity. Tags only grow and are never reused; a rollback revives the same ones.
using SLB_tag = int;
using SLB_tags = std::span<const SLB_tag>;

inline constexpr SLB_tag SLB_null_tag = 0;

// Points nearer than this are the same point, and directions at a smaller angle are parallel.
inline constexpr double SLB_linear_resolution = 1e-8;
inline constexpr double SLB_angular_resolution = 1e-11;
// The model space: a cube of this side about the origin. No geometry is made outside it, so that a
// point at its far side is still held to the linear resolution by directions at the angular one.
inline constexpr double SLB_size_box = 1000;

// An int, so that the libraries above can add codes of their own: the kernel never uses 525, 547,
// 900 or 18000 to 18999.
using SLB_error = int;

enum : SLB_error {
  SLB_ERROR_none_c = 0,

  SLB_ERROR_no_session_c = 101,
  SLB_ERROR_session_running_c = 102,
  SLB_ERROR_rollback_off_c = 103,
  SLB_ERROR_out_of_memory_c = 104,
  SLB_ERROR_busy_c = 105,  // Marks cannot be used in the middle of an edit.

  SLB_ERROR_dead_tag_c = 201,     // The tag names no live entity.
  SLB_ERROR_wrong_class_c = 202,  // The entity is not of a class that the call takes.
  SLB_ERROR_bad_value_c = 203,    // Not finite, out of range or an unknown token.
  SLB_ERROR_duplicate_c = 204,    // Listed twice, or the name is taken.
  SLB_ERROR_not_found_c = 205,
  SLB_ERROR_in_use_c = 206,  // Something else still needs the entity.
  SLB_ERROR_wrong_partition_c = 207,
  SLB_ERROR_wrong_part_c = 208,
  SLB_ERROR_wrong_body_type_c = 209,
  SLB_ERROR_wrong_field_c = 210,  // No such attribute field, or it holds another kind of value.
  SLB_ERROR_unsupported_c = 211,  // Valid input that the kernel has no method for.

  SLB_ERROR_no_geometry_c = 301,
  SLB_ERROR_bad_geometry_c = 302,
  SLB_ERROR_bad_topology_c = 303,
  SLB_ERROR_bad_transform_c = 304,
  SLB_ERROR_no_convergence_c = 305,
  SLB_ERROR_operation_failed_c = 306,  // A modelling call could not reach a valid result.
  SLB_ERROR_internal_c = 307,          // A fault of the kernel's own, or of a library below it.

  SLB_ERROR_file_access_c = 401,
  SLB_ERROR_file_corrupt_c = 402,
  SLB_ERROR_file_mismatch_c = 403,  // Another format or version, or a clashing definition.

  SLB_ERROR_not_on_curve_c = 914,
  SLB_ERROR_not_on_surface_c = 915,
};

// Classes form a tree (SLB_CLASS_is_subclass). Some are never made by this kernel, and are listed
// because files and callers name them.
enum SLB_class : int {
  SLB_CLASS_null = 500,
  SLB_CLASS_mark = 506,
  SLB_CLASS_pmark = 507,
  SLB_CLASS_partition = 508,
  SLB_CLASS_report = 517,
  SLB_CLASS_appitem = 519,

  SLB_CLASS_entity = 1000,
  SLB_CLASS_geom = 1001,
  SLB_CLASS_topol = 1002,
  SLB_CLASS_attrib = 1003,

  SLB_CLASS_curve = 2002,
  SLB_CLASS_surf = 2003,
  SLB_CLASS_transf = 2004,
  SLB_CLASS_point = 2501,

  SLB_CLASS_line = 3001,
  SLB_CLASS_circle = 3002,
  SLB_CLASS_ellipse = 3003,
  SLB_CLASS_icurve = 3004,
  SLB_CLASS_bcurve = 3005,
  SLB_CLASS_spcurve = 3006,
  SLB_CLASS_fcurve = 3007,
  SLB_CLASS_cpcurve = 3008,
  SLB_CLASS_trcurve = 3009,

  SLB_CLASS_plane = 4001,
  SLB_CLASS_cyl = 4002,
  SLB_CLASS_cone = 4003,
  SLB_CLASS_sphere = 4004,
  SLB_CLASS_torus = 4005,
  SLB_CLASS_bsurf = 4006,
  SLB_CLASS_blendsf = 4007,
  SLB_CLASS_offset = 4008,
  SLB_CLASS_swept = 4009,
  SLB_CLASS_spun = 4010,
  SLB_CLASS_fsurf = 4011,

  SLB_CLASS_vertex = 5001,
  SLB_CLASS_edge = 5002,
  SLB_CLASS_loop = 5003,
  SLB_CLASS_face = 5004,
  SLB_CLASS_shell = 5005,
  SLB_CLASS_body = 5006,
  SLB_CLASS_instance = 5007,
  SLB_CLASS_assembly = 5008,
  SLB_CLASS_fin = 5010,
  SLB_CLASS_region = 5011,
  SLB_CLASS_part = 5012,

  SLB_CLASS_ki_list = 6002,
  SLB_CLASS_attdef = 6003,
  SLB_CLASS_group = 6005,

  SLB_CLASS_mesh = 100001,
  SLB_CLASS_pline = 100007,
  SLB_CLASS_mtopol = 100014,
  SLB_CLASS_mfacet = 100015,
  SLB_CLASS_mfin = 100016,
  SLB_CLASS_mvertex = 100017,
  SLB_CLASS_mfin_index = 100018,
};

// A position or a direction.
struct SLB_vector_s {
  double x = 0;
  double y = 0;
  double z = 0;

  bool operator==(const SLB_vector_s&) const = default;
};

struct SLB_interval_s {
  double low = 0;
  double high = 0;
};

struct SLB_uv_s {
  double u = 0;
  double v = 0;
};

struct SLB_uvbox_s {
  SLB_interval_s u;
  SLB_interval_s v;
};

struct SLB_box_s {
  SLB_vector_s low;
  SLB_vector_s high;
};

// A point and a unit direction.
struct SLB_axis_s {
  SLB_vector_s location;
  SLB_vector_s direction{0, 0, 1};

  bool operator==(const SLB_axis_s&) const = default;
};

// A right-handed frame: `axis` is its z and `ref_direction` its x, both of unit length.
struct SLB_basis_s {
  SLB_vector_s location;
  SLB_vector_s axis{0, 0, 1};
  SLB_vector_s ref_direction{1, 0, 0};
};

// A 4 x 4 matrix, row by row. It maps p to (R p + t) / matrix[3][3], where R is the upper left
// 3 x 3 block and t the last column; so a scale by s has 1 / s in the last element.
struct SLB_TRANSF_sf_s {
  double matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// A list of tags inside a record.
struct SLB_ENTITY_array_s {
  SLB_tag* tags = nullptr;
  int count = 0;

  SLB_tag* begin() const { return tags; }
  SLB_tag* end() const { return tags + count; }
};

using SLB_FACE_array_s = SLB_ENTITY_array_s;
