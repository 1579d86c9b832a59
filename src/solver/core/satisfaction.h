#pragma once

// Whether a dimension, rigid-set or equation node holds as the geometry stands, asked the way
// every check after a configure or a solve asks it.

#include "foundation/tolerance.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

// The angular tolerance that the solver derives is the linear one divided by this ratio, which is
// the linear tolerance over the angular one.
inline constexpr double kSatisfactionToleranceRatio = LinearTolerance / AngularTolerance;

inline bool IsSatisfiedBySolver(const DimSys& dimSys, const Node* node) {
  return dimSys.IsSatisfied(node, LinearTolerance, kSatisfactionToleranceRatio) ==
         DimSysSatisfiedStatusSatisfied;
}

}  // namespace ZELMOUNIT017
