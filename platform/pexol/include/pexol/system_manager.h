// The relationship manager. It works on top of a dimension-system manager, to which it adds the
// dimensions ("bonds") for a motion or a relationship, and it finds relationships between kernel
// entities.
//
// Bonds are in force as soon as they are made. The application takes them over with `get_bonds`,
// together with the points, lines and planes that they stand on, and then calls `reset_changes`.

#pragma once

#include <memory>

#include "pexol/frustum.h"
#include "pexol/journal.h"

namespace PEXOL160000 {

class PEXOL_QZH_dimension_system_manager;

class PEXOL_ZOB_system_manager {
 public:
  // `dimensionSystem` must outlive this manager.
  PEXOL_ZOB_system_manager(void* system, int behaviourVersion,
                           PEXOL_QZH_dimension_system_manager* dimensionSystem);
  ~PEXOL_ZOB_system_manager();
  PEXOL_ZOB_system_manager(const PEXOL_ZOB_system_manager&) = delete;
  PEXOL_ZOB_system_manager& operator=(const PEXOL_ZOB_system_manager&) = delete;

  // ---- Set-up. Calls that answer an int for success answer 1. ----

  void enquire_frustum_functions(PEXOL_ZOB_frustum_functions* table) const;
  int register_frustum_functions(const PEXOL_ZOB_frustum_functions* table);
  int journal_by_ptr(const PEXOL_file* file, int options, int digits);

  // Must come before any motion, relationship or find.
  void initialise();

  // ---- Desired motions ----
  //
  // Each leaves `node`, a set or a geometry, just the freedoms of the motion, and gives each of
  // those a bond that is not rigid. The application drags by changing that bond's value. A lone
  // geometry is put into a set of its own first, which is not listed.

  // One distance, which grows along `direction`.
  PEXOL_ZOB_result add_desired_translation(PEXOL_g_node* node, const double direction[3],
                                           PEXOL_ZOB_compliance compliance);

  // Two distances, each from a plane (its first end), growing along that plane's normal.
  PEXOL_ZOB_result add_desired_planar_translate(PEXOL_g_node* node, const double normal[3],
                                                PEXOL_ZOB_compliance compliance);

  // One angle, right-handed and unbounded.
  PEXOL_ZOB_result add_desired_rotation(PEXOL_g_node* node, const double position[3],
                                        const double direction[3], PEXOL_ZOB_compliance compliance);

  // Six distances. They serve to decide the rules; erase them before `dynamic_evaluate`.
  PEXOL_ZOB_result add_desired_general_transform(PEXOL_g_node* node,
                                                 PEXOL_ZOB_compliance compliance);

  // ---- Bonds ----

  // Makes the bonds of `count` relationships, or of none if one is refused. `bonds` would name
  // bonds that exist already; there must be none.
  PEXOL_ZOB_result add_bonds(const PEXOL_ZOB_dnode_data_s* relationships, int count,
                             const PEXOL_ZOB_dnode_data_s* bonds, int bondCount);

  // Reports each bond that is not yet reported to `bond_for_relationship`, with `system`.
  void get_bonds(void* system);
  void reset_changes();

  // ---- Finding ----

  // Switches finding on or off for one relation between two types, in either order. All switches
  // start off.
  int set_fr_option(PEXOL_ZOB_option_relation_type relation, PEXOL_ZOB_option_geom_type a,
                    PEXOL_ZOB_option_geom_type b, int on);

  // Reports to `relationship_found` each relationship of an entity of `first`, which is its first
  // end, with one of `second` that is not in `third`. No pair is reported twice. Entities are
  // faces, edges, surfaces or curves, and a body stands for its faces and edges; those that are not
  // analytic are passed over. The three counts, which may be null, are of the entities that were
  // looked at on either side and of the relationships found.
  PEXOL_ZOB_result find_relationships(double linearTolerance, double angularTolerance,
                                      const PEXOL_ZOB_fr_option_s* options,
                                      const PEXOL_ZOB_pointer_s* first, int firstCount,
                                      const PEXOL_ZOB_pointer_s* second, int secondCount,
                                      const PEXOL_ZOB_pointer_s* third, int thirdCount,
                                      int* seedCount, int* partnerCount, int* foundCount);

 private:
  struct State;

  std::unique_ptr<State> state_;
};

}  // namespace PEXOL160000
