#pragma once

#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class DimSysTransformData;
class Node;

// The engine's view of a constraint solver.
class DimSys {
 public:
  virtual ~DimSys();

  // Follows the drag, or without one solves the system as it stands, in full if asked.
  virtual bool Evaluate(const DimSysTransformData* drag, bool reEvaluateAll) = 0;

  // A re-evaluation has been prepared, and its results wait to be read.
  virtual bool HasNextReEvaluateType() const = 0;

  // Whether the geometry as it stands meets a dimension or an equation. The angular tolerance is
  // the linear one divided by `toleranceRatio`.
  virtual DimSysSatisfiedStatus IsSatisfied(Node* node, double linearTolerance,
                                            double toleranceRatio) = 0;
};

}  // namespace ZELMOUNIT017
