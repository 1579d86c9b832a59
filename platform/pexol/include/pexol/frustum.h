// The tables of callbacks through which the solver reads the application's model.
//
// To fill one, take the current table with `enquire_frustum_functions`, set the entries that the
// application answers and hand it to `register_frustum_functions`. Any entry may stay null.
//
// `node`, `bond` and the like are the application pointers that were given with the adds, and
// `system` is the one given to the manager. Callbacks come on the calling thread. Those that drive
// configure or report bonds may call the manager again; the others should only answer.

#pragma once

#include "pexol/records.h"

namespace PEXOL160000 {

struct PEXOL_frustum_functions {
  // For optional modules. This version has none to load.
  void* (*load_library)(const char* folder, const char* name) = nullptr;
};

// Geometry, dimensions and equations. Positions and directions are in model space.
struct PEXOL_GLR3_frustum_functions {
  // ---- Analytic geometry ----

  PEXOL_GLR3_g_type (*geometry_type)(void* node) = nullptr;
  void (*point_location)(double location[3], void* node) = nullptr;
  void (*line_location)(double location[3], void* node) = nullptr;
  void (*line_direction)(double direction[3], void* node) = nullptr;
  void (*circle_centre)(double centre[3], void* node) = nullptr;
  void (*circle_axis)(double axis[3], void* node) = nullptr;
  double (*circle_radius)(void* node) = nullptr;
  void (*plane_normal)(double normal[3], void* node) = nullptr;
  void (*plane_location)(double location[3], void* node) = nullptr;
  void (*cylinder_location)(double location[3], void* node) = nullptr;
  void (*cylinder_axis)(double axis[3], void* node) = nullptr;
  double (*cylinder_radius)(void* node) = nullptr;
  void (*sphere_centre)(double centre[3], void* node) = nullptr;
  double (*sphere_radius)(void* node) = nullptr;

  // The radius is that at `position`, and it grows along the axis.
  void (*cone_data)(void* node, double position[3], double axis[3], double* radius, double* sine,
                    double* cosine) = nullptr;
  void (*torus_data)(void* node, double centre[3], double axis[3], double* majorRadius,
                     double* minorRadius, int* kind) = nullptr;
  void (*ellipse_data)(void* node, double centre[3], double axis[3], double majorDirection[3],
                       double* majorRadius, double* minorRadius) = nullptr;

  // ---- Dimensions ----

  // Not asked about a dimension that ends on a pattern, relative transform or equal distance.
  PEXOL_GLR3_d_type (*dimension_type)(void* bond) = nullptr;
  double (*dimension_value)(void* bond) = nullptr;

  // The geometry about whose direction an angle is measured, or null for a plain angle.
  PEXOL_g_node* (*planar_angle_plane)(void* bond) = nullptr;

  // 2 if a spline curve takes part, else 3. The solver can tell by itself, and does not ask.
  int (*spline_involvement)(void* bond) = nullptr;
  PEXOL_GLR3_half_space (*half_space)(void* bond, void* node) = nullptr;

  // Which radius of a torus or an ellipse is meant: kMajorRadius or kMinorRadius.
  PEXOL_GLR3_d_type (*equal_radius_type)(void* bond, void* node) = nullptr;
  PEXOL_GLR3_dimension_to (*dimension_to)(void* bond, void* node) = nullptr;

  // Where a dimension meets a curve or a free-form surface. The solver takes the help point if
  // there is one (answer 0), else the parameters if there are any (status 0), else searches.
  int (*help_point)(double point[3], void* bond, void* node) = nullptr;
  double (*help_parameter)(void* bond, void* node) = nullptr;
  void (*help_parameters)(double* u, double* v, void* bond, void* node) = nullptr;
  int (*help_parameter_status)(void* bond, void* node, double* parameter) = nullptr;

  // 1 if the value will not change. A dimension that is not rigid drives the model.
  int (*dimension_is_rigid)(void* bond) = nullptr;

  // Answers 0 for a plain distance, 1 after writing `direction`, 2 after writing `geometry`.
  int (*directed_distance_direction)(void* bond, double direction[3],
                                     PEXOL_g_node** geometry) = nullptr;

  // ---- Swept surfaces: the profile curve at u, moved by v along the direction ----

  PEXOL_GLR3_parametric_type (*sweep_limits)(double* start, double* end, void* node) = nullptr;
  void (*sweep_evaluator)(double position[3], double first[3], double second[3], void* node,
                          double t) = nullptr;
  void (*sweep_direction)(double direction[3], void* node) = nullptr;
  int (*sweep_n_discons)(void* node) = nullptr;
  void (*sweep_discon_values)(void* node, double* parameters) = nullptr;
  void (*sweep_discon_data)(double position[3], double first[3], double second[3], void* node,
                            int index, double t, PEXOL_GLR3_discontinuity_side side) = nullptr;

  // ---- Parametric surfaces ----

  void (*parametric_surface_limits)(PEXOL_GLR3_parametric_type* uType, double* uStart, double* uEnd,
                                    PEXOL_GLR3_parametric_type* vType, double* vStart, double* vEnd,
                                    void* node) = nullptr;
  void (*parametric_surface_evaluator)(double position[3], double du[3], double dv[3],
                                       double duu[3], double duv[3], double dvv[3], void* node,
                                       double u, double v) = nullptr;
  void (*psurf_n_discons)(void* node, int* uCount, int* vCount) = nullptr;
  void (*psurf_discon_values)(void* node, double* uParameters, double* vParameters) = nullptr;

  // Here the mixed derivative comes last. An index is -1 away from any discontinuity.
  void (*psurf_discon_data)(double position[3], double du[3], double dv[3], double duu[3],
                            double dvv[3], double duv[3], void* node, int uIndex, int vIndex,
                            double u, double v, PEXOL_GLR3_discontinuity_side uSide,
                            PEXOL_GLR3_discontinuity_side vSide) = nullptr;

  // ---- Equations ----

  // The constant of an equation that was added without one.
  double (*linear_equation_constant)(void* equation) = nullptr;

  // The value of a coefficient that was given as an object. It is read at every evaluation.
  double (*linear_equation_coefficient)(void* coefficient) = nullptr;

  // ---- General ----

  // The size to assume for a model that has none, such as a single point.
  double (*unit_value)() = nullptr;

  // For giving back a node that the solver owns. This version owns none.
  void (*release_application_node)(void* system, void* handle, void* node) = nullptr;

  // Called before and after each evaluation.
  void (*evaluation_start)(void* system) = nullptr;
  void (*evaluation_end)(void* system) = nullptr;

  PEXOL_GLR3_abort_response (*abort_check)(void* system, PEXOL_GLR3_abort_code code) = nullptr;
};

// Rules and configure. All but `abort_check` and `bond_cannot_drive_gnode` come from
// `configure_model` only.
struct PEXOL_QZH_frustum_functions {
  PEXOL_QZH_abort_response (*abort_check)(void* system, PEXOL_QZH_abort_code code) = nullptr;

  // Asked once for each node that the drivers reach and that is not fixed: first the direct
  // conditions, then, unless those fixed it, the supports.
  PEXOL_QZH_add_supports_result (*add_supports_g)(void* node) = nullptr;
  PEXOL_QZH_add_supports_result (*add_direct_conditions_g)(void* node) = nullptr;

  // The end that a dimension follows but never moves, or null.
  PEXOL_g_node* (*bond_cannot_drive_gnode)(void* bond) = nullptr;

  void (*rule_assessment_start)(void* system) = nullptr;
  void (*rule_assessment_end)(void* system) = nullptr;

  // The rule to try next, or null. It has a status by the time of the next call.
  PEXOL_rule_node* (*next_rule)(void* system) = nullptr;
};

// Patterns, relative transforms and equal distances.
struct PEXOL_ZQW_frustum_functions {
  void (*rt_initial_transform)(double matrix[4][4], void* node) = nullptr;

  // k such that b is a moved by k times the pattern's value: along the direction, or
  // right-handed about the axis.
  int (*pattern_step)(void* bond, void* a, void* b) = nullptr;

  // 1 if the second end moves rigidly with the transform. The solver sees that from the sets, and
  // does not ask.
  int (*rt_constraint_flag)(void* bond) = nullptr;

  // The start values. `pattern_value` answers 1 when it has written one.
  int (*pattern_value)(double* value, void* node) = nullptr;
  double (*equal_distance_value)(void* node) = nullptr;

  PEXOL_GLR3_half_space (*equal_distance_half_space)(void* bond, void* node) = nullptr;
};

// The relationship manager's.
struct PEXOL_ZOB_frustum_functions {
  // Reports one bond that the library made. The application answers with its own pointer for the
  // bond, and for each end of kind kMadeGeometry; from then on these nodes are read through the
  // callbacks like any other.
  void (*bond_for_relationship)(const PEXOL_ZOB_dnode_data_s* data, void* system, void** bond,
                                void** madeFirst, void** madeSecond, void** madeThird) = nullptr;

  // Called when `reset_changes` has forgotten the bonds made so far.
  void (*changes_reset)(void* system) = nullptr;

  // The node of a relationship's end that names an entity and no node.
  PEXOL_g_node* (*gnode_of_entity)(int tag, void* pointer) = nullptr;

  // Where an entity of a find is placed.
  void (*entity_transform)(const PEXOL_ZOB_pointer_s* entity, double matrix[4][4]) = nullptr;

  // The entities of a set, and their number. This version works on nodes, and does not ask.
  int (*set_entities)(int* tags, void** pointers, void* set) = nullptr;

  void (*relationship_found)(const PEXOL_ZOB_dnode_data_s* data) = nullptr;
};

}  // namespace PEXOL160000
