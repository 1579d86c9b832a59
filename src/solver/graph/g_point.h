#pragma once

#include "foundation/xform.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

class DimSys;

// A point that exists only in the solver.
class GPoint : public GeometryBase {
 public:
  static GPoint* Create(DimSys* dimSys, const Vec& position, const Xform* transform = nullptr,
                        void* galtorNode = nullptr);
};

}  // namespace ZELMOUNIT017
