#include "configure/framework/configure_options.h"

#include <algorithm>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {

bool ConfigureOptions::IsPrinciplePlane(Reference* reference) const {
  return std::ranges::count(fields_.principlePlanes, reference) > 0 &&
         SLBUtils().IsEntityOfClass(reference->GetEntityTag(), EntityClass::kPlane);
}

void ConfigureOptions::RemovePrinciplePlane(Reference* reference) {
  if (std::ranges::count(fields_.principlePlanes, reference) > 0) {
    std::erase(Modify().principlePlanes, reference);
  }
}

bool ConfigureOptions::GetRuleBehaviour(ConfigureRuleBehaviourType type) const {
  return fields_.ruleBehaviours.test(type);
}

void ConfigureOptions::SetRuleBehaviour(ConfigureRuleBehaviourType type, bool on) {
  if (GetRuleBehaviour(type) != on) Modify().ruleBehaviours.set(type, on);
}

GeometryStretchMode ConfigureOptions::GetGeometryStretchMode(GeometryType type) const {
  return type == GeometryTypeCylinder ? fields_.cylinderStretchMode : GeometryStretchModeOff;
}

void ConfigureOptions::SetGeometryStretchMode(GeometryType type, GeometryStretchMode mode) {
  if (type == GeometryTypeCylinder) Change(&Fields::cylinderStretchMode, mode);
}

RelaxableObjectMode ConfigureOptions::GetRelaxableObjectMode(RelaxableObjectType type) const {
  const auto entry = fields_.relaxableObjectModes.find(type);
  return entry == fields_.relaxableObjectModes.end() ? RelaxableObjectModeNone : entry->second;
}

void ConfigureOptions::SetRelaxableObjectMode(RelaxableObjectType type, RelaxableObjectMode mode) {
  Modify().relaxableObjectModes[type] = mode;
}

bool ConfigureOptions::HasRelaxableObjectMode() const {
  return std::ranges::any_of(fields_.relaxableObjectModes, [](const auto& entry) {
    return entry.second != RelaxableObjectModeNone;
  });
}

}  // namespace ZELMOUNIT017
