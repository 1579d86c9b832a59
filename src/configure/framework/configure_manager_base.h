#pragma once

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;

// What both configure algorithms share.
class ConfigureManagerBase {
 public:
  // The coordinate system that the entity's parent body carries as a whole.
  bool GetBodyCoordinateSystemOfEntity(Tag entity, CoordinateSystem** system = nullptr) const;
  // Replaces the list by those whose auxiliary body is the entity's parent body.
  bool GetAuxiliaryBodyCoordinateSystems(Tag entity,
                                         std::vector<CoordinateSystem*>* systems = nullptr) const;
};

}  // namespace ZELMOUNIT017
