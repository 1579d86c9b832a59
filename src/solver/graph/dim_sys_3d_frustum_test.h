/*
 * Fills two of the callback tables through DimSys3DFrustum::Fill and publishes chosen entries as
 * static members, so that a test calls the same timed wrappers that the library would. The tables
 * are built during static initialization, before the members that copy from them.
 */
#pragma once

#include "solver/graph/dim_sys_3d_frustum.h"

namespace ZELMOUNIT017 {

// Lets a test call the callbacks that the solver seldom reaches, just as they are registered.
class DimSys3DFrustumTest {
  template <typename Table>
  static Table Filled() {
    Table table;
    DimSys3DFrustum::Fill(table);
    return table;
  }

  // Both tables must stay above the Test_ members: these inline statics are initialized in the
  // order of their definitions, and an entry copied from a table not yet filled would not be the
  // registered callback.
  static inline const auto kConfigure = Filled<PEXOL160000::PEXOL_QZH_frustum_functions>();
  static inline const auto kGeometry = Filled<PEXOL160000::PEXOL_GLR3_frustum_functions>();

 public:
  static inline const auto Test_add_supports_g = kConfigure.add_supports_g;
  static inline const auto Test_bond_cannot_drive_gnode = kConfigure.bond_cannot_drive_gnode;
  static inline const auto Test_parametric_surface_evaluator =
      kGeometry.parametric_surface_evaluator;
  static inline const auto Test_parametric_surface_limits = kGeometry.parametric_surface_limits;
  static inline const auto Test_psurf_discon_data = kGeometry.psurf_discon_data;
  static inline const auto Test_psurf_discon_values = kGeometry.psurf_discon_values;
  static inline const auto Test_psurf_n_discons = kGeometry.psurf_n_discons;
  static inline const auto Test_sweep_direction = kGeometry.sweep_direction;
  static inline const auto Test_sweep_discon_data = kGeometry.sweep_discon_data;
  static inline const auto Test_sweep_discon_values = kGeometry.sweep_discon_values;
  static inline const auto Test_sweep_evaluator = kGeometry.sweep_evaluator;
  static inline const auto Test_sweep_limits = kGeometry.sweep_limits;
  static inline const auto Test_sweep_n_discons = kGeometry.sweep_n_discons;
};

}  // namespace ZELMOUNIT017
