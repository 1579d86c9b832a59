// Node handles, and the records that cross the solver's interface.
//
// Lengths are in the application's unit and angles in radians. A matrix is 4x4 and row-major,
// with the translation in its last column. A default-constructed record is in its reset state.

#pragma once

#include "pexol/enums.h"

namespace PEXOL160000 {

// Opaque handles. One stays safe to pass for as long as its manager lives: once its node is
// erased, calls treat it as they treat null, and do nothing.
struct PEXOL_g_node;     // A geometry, set, pattern, relative transform or equal distance.
struct PEXOL_d_node;     // A dimension between nodes.
struct PEXOL_r_node;     // A dimension of one node.
struct PEXOL_v_node;     // A variable.
struct PEXOL_e_node;     // A linear equation.
struct PEXOL_p_node;     // The help parameter of one geometry in one dimension.
struct PEXOL_rule_node;  // A rule.

struct PEXOL_GLR3_version_info {
  int major_version = 0;
  int minor_version = 0;
  int build = 0;
};

// One rule, or one component of a composite rule.
struct PEXOL_QZH_rule_data {
  PEXOL_g_node* g_nodes[3] = {};  // Unused ones are null.
  PEXOL_QZH_rule_type type = PEXOL_QZH_rule_type::kDoNotMove;
  double relative_angle_direction[3] = {};
  double translate_direction[3] = {};
};

struct PEXOL_QZH_configure_failure {
  PEXOL_QZH_configure_result reason = PEXOL_QZH_configure_result::kFailed;
  PEXOL_QZH_all_node_types node_type = PEXOL_QZH_all_node_types::kGNode;
  void* application_pointer = nullptr;
};

// One member of an over-defined region.
struct PEXOL_GLR3_piece_data {
  struct Related {
    void* application_pointer = nullptr;
    PEXOL_QZH_all_node_types node_type = PEXOL_QZH_all_node_types::kGNode;
  };

  void* application_pointer = nullptr;
  Related related[3];  // What a dimension joins.
  PEXOL_GLR3_piece_type type = PEXOL_GLR3_piece_type::kDNode;
  double value = 0;  // A dimension's value.
};

// ---- Splines ----

// Which members of a PEXOL_GLR3_bs_data are given, or asked for.
enum PEXOL_GLR3_bs_mask : int {
  kBsRigidity = 1,
  kBsPeriodicity = 2,
  kBsRationality = 4,
  kBsDegree = 8,
  kBsDefinition = 16,
  kBsParameterisation = 32,
  kBsControlPointCount = 256,
  kBsKnots = 512,
  kBsContinuity = 1024,
  kBsControlPointNodes = 2048,
  kBsControlPoints = 4096,
  kBsWeights = 8192,
};

// A B-spline curve. The caller owns the arrays, also those that an enquiry fills.
struct PEXOL_GLR3_bs_data {
  int mask = 0;
  PEXOL_GLR3_bs_status status = PEXOL_GLR3_bs_status::kOk;  // Written by an enquiry.
  PEXOL_GLR3_bs_rigidity rigidity = PEXOL_GLR3_bs_rigidity::kFlexible;
  PEXOL_GLR3_bs_periodicity periodicity = PEXOL_GLR3_bs_periodicity::kNonPeriodic;
  PEXOL_GLR3_bs_rationality rationality = PEXOL_GLR3_bs_rationality::kNonRational;

  // How the application came by the curve. The solver keeps these and hands them back.
  int definition = 0;  // 1: by control points.
  int parameterisation = 0;
  int knot_spacing = 1;
  int continuity = 2;

  int degree = 0;
  int n_control_points = 0;
  double* knots = nullptr;  // n_control_points + degree + 1 values, repeated ones included.
  PEXOL_g_node** control_point_nodes = nullptr;  // Point nodes that are control points, or null.
  double* control_points = nullptr;              // Three values each, not weighted.
  double* weights = nullptr;
};

// Which members of a PEXOL_GLR3_bs_surface_data are given.
enum PEXOL_GLR3_bs_surface_mask : int {
  kBsSurfaceBasics = 2047,  // All but the weights.
  kBsSurfaceWeights = 2048,
};

struct PEXOL_GLR3_bs_surface_data {
  int mask = 0;
  PEXOL_GLR3_bs_rigidity rigidity = PEXOL_GLR3_bs_rigidity::kRigid;
  PEXOL_GLR3_bs_periodicity u_periodicity = PEXOL_GLR3_bs_periodicity::kNonPeriodic;
  PEXOL_GLR3_bs_periodicity v_periodicity = PEXOL_GLR3_bs_periodicity::kNonPeriodic;
  PEXOL_GLR3_bs_rationality rationality = PEXOL_GLR3_bs_rationality::kNonRational;
  int u_degree = 0;
  int v_degree = 0;
  int n_u_control_points = 0;
  int n_v_control_points = 0;
  double* u_knots = nullptr;
  double* v_knots = nullptr;
  double* control_points = nullptr;  // Three values each, not weighted; v runs fastest.
  double* weights = nullptr;
};

// ---- Relationships ----

// A kernel entity in one placement. Only the `entity_transform` callback looks at the pointer.
struct PEXOL_ZOB_pointer_s {
  int tag = 0;
  void* pointer = nullptr;
};

// A geometry that the library made.
struct PEXOL_ZOB_definition_s {
  PEXOL_ZOB_definition_type type = PEXOL_ZOB_definition_type::kPoint;
  double position[3] = {};
  double direction[3] = {};
  double radius = 0;
};

// One end of a relationship or of a reported bond.
struct PEXOL_ZOB_dimension_end_s {
  PEXOL_g_node* g_node = nullptr;
  void* application_pointer = nullptr;
  void* entity_pointer = nullptr;
  int entity_tag = 0;
  PEXOL_ZOB_end_kind kind = PEXOL_ZOB_end_kind::kUnused;  // Not read on the way in.
  PEXOL_ZOB_reference_kind reference_kind = PEXOL_ZOB_reference_kind::kApplicationNode;
  PEXOL_ZOB_definition_s definition;  // For kMadeGeometry.

  // On a torus that is tangent at an edge, kPositive means that the two share their axis, and
  // kNegative that they touch round the spine.
  PEXOL_GLR3_half_space half_space = PEXOL_GLR3_half_space::kUnspecified;
  PEXOL_GLR3_g_type geometry_type = PEXOL_GLR3_g_type::kPoint;
};

// A relationship (asked for or found), or a bond that the library made for one.
struct PEXOL_ZOB_dnode_data_s {
  PEXOL_ZOB_relation_type relation_type = PEXOL_ZOB_relation_type::kNone;
  PEXOL_ZOB_dimension_end_s ends[3];
  void* application_pointer = nullptr;  // The relationship's; it comes back with its bonds.

  // For a bond. The third end of an angle is the plane that it is measured in.
  PEXOL_GLR3_d_type dimension_type = PEXOL_GLR3_d_type::kDistance;
  double value = 0;
  int rigid = 1;
  PEXOL_d_node* d_node = nullptr;
};

struct PEXOL_ZOB_fr_option_s {
  PEXOL_ZOB_pointer_s* symmetry_planes = nullptr;
  int n_symmetry_planes = 0;
  PEXOL_ZOB_pointer_s* coplaxis_references = nullptr;
  int n_coplaxis_references = 0;
  int similar_match_axes = 0;    // 1: similar entities must also have parallel axes.
  int symmetry_match_exact = 0;  // 1: symmetric entities must also have mirrored boxes.
  int within_first_list = 0;     // 1: both ends come from the first list.
};

}  // namespace PEXOL160000
