// A 3D geometric constraint solver.
//
// The application adds nodes for its geometry and dimensions, and answers callbacks about them.
// An evaluation finds how the geometry must move for all dimensions to hold; it changes nothing in
// the application, which reads the motions back with `transform`.
//
// What moves. The *drivers* are the dimensions and equations that are not rigid; whatever is
// unsatisfied at the start drives too. *Rules* are wishes, taken in order, each imposed unless it
// would block a driver. Of the freedom that is left the solver uses as little as it can: it keeps
// sizes, then orientations, then whole geometries, those farthest from the drivers first.
//
// What it promises.
//  - A model reported as solved holds to 1e-8 in lengths and 1e-11 in angles.
//  - Geometry that need not move reports exactly no motion, and equal motions share one matrix.
//  - A model that cannot be solved gets statuses that say so, and no motion.
//  - The same calls give the same answers. Managers share no state.
//
// What may surprise.
//  - An add reads types only; all else may be set later. An add that is refused answers null.
//  - Every evaluation starts from the application's model, never from an earlier result.
//  - Evaluations read all values afresh. While the graph stays as it is and something drives it,
//    they read again only that geometry which the drivers reach; `reset` makes the next read all.

#pragma once

#include <memory>

#include "pexol/frustum.h"
#include "pexol/journal.h"

namespace PEXOL160000 {

class Session;

class PEXOL_QZH_dimension_system_manager {
 public:
  // `behaviourVersion` is written as 530002 for 53.0.2. All versions behave alike so far.
  PEXOL_QZH_dimension_system_manager(void* system, int behaviourVersion);
  ~PEXOL_QZH_dimension_system_manager();
  PEXOL_QZH_dimension_system_manager(const PEXOL_QZH_dimension_system_manager&) = delete;
  PEXOL_QZH_dimension_system_manager& operator=(const PEXOL_QZH_dimension_system_manager&) = delete;

  // ---- Set-up. Calls that answer an int for success answer 1. ----

  void enquire_frustum_functions(PEXOL_frustum_functions* table) const;
  void enquire_frustum_functions(PEXOL_GLR3_frustum_functions* table) const;
  void enquire_frustum_functions(PEXOL_QZH_frustum_functions* table) const;
  void enquire_frustum_functions(PEXOL_ZQW_frustum_functions* table) const;
  int register_frustum_functions(const PEXOL_frustum_functions* table);
  int register_frustum_functions(const PEXOL_GLR3_frustum_functions* table);
  int register_frustum_functions(const PEXOL_QZH_frustum_functions* table);
  int register_frustum_functions(const PEXOL_ZQW_frustum_functions* table);

  // `options` are PEXOL_journal_option bits; numbers get `digits` digits, or all if that is 0.
  int journal_by_ptr(const PEXOL_file* file, int options, int digits);

  int get_version(PEXOL_GLR3_version_info* version) const;
  void get_behaviour_version(PEXOL_GLR3_version_info* version) const;
  int get_all_behaviour_versions(int capacity, PEXOL_GLR3_version_info* versions) const;

  // ---- Geometry ----

  PEXOL_g_node* add_g(void* node);
  PEXOL_g_node* add_spline_g(void* node, const PEXOL_GLR3_bs_data* data,
                             PEXOL_GLR3_bs_status* status);
  PEXOL_g_node* add_spline_surface_g(void* node, const PEXOL_GLR3_bs_surface_data* data,
                                     PEXOL_GLR3_bs_status* status);
  PEXOL_GLR3_bs_status update_spline(PEXOL_g_node* spline, const PEXOL_GLR3_bs_data* data);

  // Each of these is an unknown shared by the dimensions that end on it: a spacing along or about
  // the direction of `geometry`, a rigid transform, a distance.
  PEXOL_g_node* add_pattern(void* node, PEXOL_g_node* geometry, PEXOL_ZQW_pattern_type type);
  PEXOL_g_node* add_relative_transform(void* node);
  PEXOL_g_node* add_equal_distance_node(void* node);

  // The members of a set move as one rigid body and keep their sizes. A null set takes the
  // geometry out of its own. Sets do not nest.
  int move_to_set(PEXOL_g_node* geometry, PEXOL_g_node* set);

  // Toggles: a fixed node is freed. A fixed member pins its whole set.
  void fix(PEXOL_g_node* geometry);
  void fix(PEXOL_p_node* parameter);

  // ---- Dimensions, variables and equations ----

  PEXOL_d_node* add_d(void* bond, PEXOL_g_node* a, PEXOL_g_node* b);

  // A midpoint or a symmetry; or `c` is a pattern, a relative transform (b is a transformed) or
  // an equal distance.
  PEXOL_d_node* add_d(void* bond, PEXOL_g_node* a, PEXOL_g_node* b, PEXOL_g_node* c);

  // With an equal distance as `d`: two curves that far apart in the plane `c`, which may be null.
  // Otherwise: a and b are as far apart as c and d.
  PEXOL_d_node* add_d(void* bond, PEXOL_g_node* a, PEXOL_g_node* b, PEXOL_g_node* c,
                      PEXOL_g_node* d);

  // Equal parameters.
  PEXOL_d_node* add_d(void* bond, PEXOL_p_node* a, PEXOL_p_node* b);

  // A size or a curve's length; or the value of a pattern or an equal distance.
  PEXOL_r_node* add_r(void* bond, PEXOL_g_node* geometry);

  PEXOL_p_node* parameter_node(void* node, PEXOL_g_node* geometry, PEXOL_d_node* dimension);

  // A dimension with a variable is an unknown, whatever its rigidity.
  PEXOL_v_node* add_v(void* node);
  PEXOL_v_node* add_v(void* node, PEXOL_d_node* dimension);
  PEXOL_v_node* add_v(void* node, PEXOL_r_node* dimension);

  // The sum of the terms and the constant is zero. Without a constant the equation is a driver,
  // and its constant comes from a callback.
  PEXOL_e_node* add_e(void* node, double constant);
  PEXOL_e_node* add_e(void* node);
  int add_v_to_e(double coefficient, PEXOL_e_node* equation, PEXOL_v_node* variable);
  int add_v_to_e(void* coefficient, PEXOL_e_node* equation, PEXOL_v_node* variable);

  // ---- Rules ----

  // A composite rule is imposed whole or not at all. Lower priorities come first, then age.
  PEXOL_rule_node* add_rule(void* node, const PEXOL_QZH_rule_data* data, double priority);
  PEXOL_rule_node* add_composite_rule(void* node, int count, const PEXOL_QZH_rule_data* data,
                                      double priority);
  void update_rule_order(PEXOL_rule_node* rule, double priority);

  // ---- Any node ----

  // What depends on the node goes with it. The members of a set become free.
  void erase(PEXOL_g_node* node);
  void erase(PEXOL_d_node* node);
  void erase(PEXOL_r_node* node);
  void erase(PEXOL_e_node* node);
  void erase(PEXOL_v_node* node);
  void erase(PEXOL_p_node* node);
  void erase(PEXOL_rule_node* node);

  // Labels appear in the journal.
  void set_label(PEXOL_g_node* node, const char* label);
  void set_label(PEXOL_d_node* node, const char* label);
  void set_label(PEXOL_r_node* node, const char* label);
  void set_label(PEXOL_e_node* node, const char* label);
  void set_label(PEXOL_v_node* node, const char* label);
  void set_label(PEXOL_p_node* node, const char* label);
  void set_label(PEXOL_rule_node* node, const char* label);

  void* application_pointer(PEXOL_g_node* node) const;

  // ---- Deciding the rules ----

  // Decides all rules afresh, by priority. An evaluation does the same by itself when the graph
  // has changed, unless `configure_model` has run.
  PEXOL_QZH_autodefine_result autodefine();

  // Grows the model outwards from the drivers through the QZH callbacks, then takes the rules in
  // the order of `next_rule`. A rule that is not offered is never imposed. Later changes to the
  // graph replay the offered rules in the same order.
  PEXOL_QZH_configure_result configure_model();
  int enquire_configure_failures(int capacity, PEXOL_QZH_configure_failure* failures) const;

  // Forgets what was reached and decided.
  void reset_configure();

  PEXOL_QZH_rule_status get_rule_status(PEXOL_rule_node* rule) const;
  PEXOL_GLR3_d_node_status get_rule_glr_status(PEXOL_rule_node* rule) const;

  // Current in every callback of `configure_model`.
  PEXOL_QZH_freedom_excitation_status freedom_excitation_status(PEXOL_g_node* node);
  PEXOL_QZH_freedom_excitation_status freedom_excitation_status(PEXOL_v_node* node);
  PEXOL_QZH_freedom_excitation_status freedom_excitation_status(PEXOL_p_node* node);

  // ---- Evaluation ----

  // Solves for the present values; the statuses tell the outcome. With `readAll` set to 1 it
  // reads the whole model afresh.
  void re_evaluate(int readAll, PEXOL_GLR3_evaluate_mode mode);

  // Drives each of `count` nodes by its matrix. Rules that were rejected stay so; the others
  // give way only if they block this drag.
  void dynamic_evaluate(int count, PEXOL_g_node* const* nodes, const double (*matrices)[4][4],
                        PEXOL_GLR3_drag_result* result,
                        PEXOL_GLR3_drag_transformation transformation, PEXOL_GLR3_drag_mode mode,
                        PEXOL_GLR3_drag_option option);

  // Would answer 1, with a type, if the statuses could be read without an evaluation. They never
  // can: it answers 0.
  int next_re_evaluate_type(int readAll, PEXOL_GLR3_solve_type* type,
                            PEXOL_GLR3_evaluate_mode mode) const;

  // Both drop the results, and keep the nodes and the decisions.
  void undo_evaluation(PEXOL_GLR3_undo_mode mode);
  void reset();

  // ---- Results. They are stored: the application's model may have changed since. ----

  PEXOL_GLR3_g_node_status status(PEXOL_g_node* node) const;
  PEXOL_GLR3_g_node_status status(PEXOL_v_node* node) const;
  PEXOL_GLR3_g_node_status status(PEXOL_p_node* node) const;
  PEXOL_GLR3_d_node_status status(PEXOL_d_node* node) const;
  PEXOL_GLR3_d_node_status status(PEXOL_r_node* node) const;
  PEXOL_GLR3_d_node_status status(PEXOL_e_node* node) const;

  // Answers PEXOL_GLR3_change bits, and always writes the motion in model space and the changes
  // of size: `first` of the radius, major radius or half angle, `second` of the minor radius.
  // A cone that widens is shifted along its axis. A relative transform gives its whole value.
  int transform(PEXOL_g_node* node, double matrix[4][4], double* first, double* second) const;

  // Without a result, these measure or read the application's model as it is.
  double value(PEXOL_v_node* variable) const;
  double enquire_pattern_value(PEXOL_g_node* pattern) const;
  double enquire_equal_distance_value(PEXOL_g_node* node) const;
  // Where the dimension holds on the geometry: at its help parameters, or, for a pair that needs
  // none, at the point of the geometry nearest to the other end.
  void help_point(PEXOL_g_node* geometry, PEXOL_d_node* dimension, double point[3]) const;
  double help_parameter(PEXOL_g_node* geometry, PEXOL_d_node* dimension) const;

  // Fills the members that `data->mask` asks for.
  PEXOL_GLR3_bs_status enquire_spline(PEXOL_g_node* spline, PEXOL_GLR3_bs_data* data) const;

  // Whether the node holds in the application's model as it is now. The angular tolerance is
  // `tolerance / size`.
  PEXOL_GLR3_satisfied_status satisfied(PEXOL_d_node* node, double tolerance, double size) const;
  PEXOL_GLR3_satisfied_status satisfied(PEXOL_r_node* node, double tolerance, double size) const;
  PEXOL_GLR3_satisfied_status satisfied(PEXOL_e_node* node, double tolerance, double size) const;

  // Groups of dimensions, sets and fixed nodes that together block a driver or contradict each
  // other, as the last solve or decision found them.
  PEXOL_GLR3_overdefined_regions_return overdefined_regions(int* count) const;
  int get_overdefined_region(int index, PEXOL_GLR3_overdefined_region_type* type, int capacity,
                             PEXOL_GLR3_piece_data* pieces) const;

  // The pieces of a piece. Regions hold only nodes, which have none: it answers 0.
  int get_pieces(void* node, int capacity, PEXOL_GLR3_piece_data* pieces) const;

  // ---- Lists, in order of creation ----
  //
  // Each answers the full count, and fills at most `capacity` entries of the arrays it is given.

  int list_g_nodes(int capacity, PEXOL_g_node** handles, void** pointers) const;
  int list_d_nodes(int capacity, PEXOL_d_node** handles, void** pointers) const;
  int list_r_nodes(int capacity, PEXOL_r_node** handles, void** pointers) const;
  int list_v_nodes(int capacity, PEXOL_v_node** handles, void** pointers) const;
  int list_e_nodes(int capacity, PEXOL_e_node** handles, void** pointers) const;
  int list_p_nodes(int capacity, PEXOL_p_node** handles, void** pointers) const;
  int list_rule_nodes(int capacity, PEXOL_rule_node** handles, void** pointers) const;

  // The geometry that no driver reaches.
  int list_passive_g_nodes(int capacity, PEXOL_g_node** handles, void** pointers) const;

  int get_d_of_g(PEXOL_g_node* node, int capacity, PEXOL_d_node** handles, void** pointers) const;
  int get_r_of_g(PEXOL_g_node* node, int capacity, PEXOL_r_node** handles, void** pointers) const;
  int get_g_of_d(PEXOL_d_node* node, int capacity, PEXOL_g_node** handles, void** pointers) const;

  // The members of a set, or the control points of a spline.
  int get_g_of_g(PEXOL_g_node* node, int capacity, PEXOL_g_node** handles, void** pointers) const;

  // Each answers 0 or 1; either output may be null.
  int get_s_of_g(PEXOL_g_node* node, PEXOL_g_node** handle, void** pointer) const;
  int get_g_of_r(PEXOL_r_node* node, PEXOL_g_node** handle, void** pointer) const;

 private:
  friend class PEXOL_ZOB_system_manager;

  std::unique_ptr<Session> session_;
};

}  // namespace PEXOL160000
