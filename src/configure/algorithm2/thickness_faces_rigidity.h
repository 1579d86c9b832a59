#pragma once

namespace ZELMOUNIT017 {

// Whether the thickness faces of a plate may be held rigid to it. Where several answers meet (the
// columns of a contour flange), not rigid wins over rigid through rules, which wins over rigid.
enum ThicknessFacesRigidity : int {
  ThicknessFacesRigidityNotDecided = 0,
  // Rigid with the plate, as found data.
  ThicknessFacesRigidityRigid = 1,
  ThicknessFacesRigidityNotRigid = 2,
  // Rigid if the solver can keep them so: through keep-rigid rules.
  ThicknessFacesRigidityRigidThroughRules = 3,
};

}  // namespace ZELMOUNIT017
