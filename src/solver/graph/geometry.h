#pragma once

#include "foundation/tag.h"
#include "kernel/entity_class.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

// The node of a kernel entity.
class Geometry : public GeometryBase {
 public:
  // Whether the entity, or the geometry attached to it, is of a class that the solver takes as it
  // is. If not, the outputs are kNone and the null tag.
  static bool FindConstrainableGeomClassFromEntity(Tag entity, EntityClass* entityClass = nullptr,
                                                   Tag* geometry = nullptr);
  // The free-form classes, which the solver takes through its evaluators.
  static bool HasSupportedSurfaceClass(Tag entity);
};

}  // namespace ZELMOUNIT017
