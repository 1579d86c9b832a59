#pragma once

#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

// Ties the coordinate system of a rigid feature to the face that the feature stands on.
class RigidFeatureCSys {
 public:
  // The surfaces, other than planes and cylinders, on which a feature can stand.
  static constexpr bool IsGeneralSurfaceUnderType(EntityClass surfaceClass) {
    return surfaceClass == EntityClass::kSurface ||
           (surfaceClass >= EntityClass::kCone && surfaceClass <= EntityClass::kBlendSurface &&
            surfaceClass != EntityClass::kForeignSurface);
  }
};

}  // namespace ZELMOUNIT017
