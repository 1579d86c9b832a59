#pragma once

namespace ZELMOUNIT017 {

class CoordinateSystem;

// A coordinate frame of a rigid feature in the solver.
class RigidFeatureCSys {
 public:
  CoordinateSystem* GetCoordinateSystem() const;  // The one it was made from; may be null.
};

// A rigid procedural feature in the solver: its faces and its frame move as one.
class SolverRigidFeature {
 public:
  RigidFeatureCSys* GetRigidFeatureFCS() const;  // The feature's own frame; may be null.
};

}  // namespace ZELMOUNIT017
