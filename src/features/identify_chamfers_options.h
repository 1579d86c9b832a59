#pragma once

#include <numbers>

#include "foundation/api_enums.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

// The settings of one identification of chamfers. Start from the interaction's defaults.
class EntityIdentifyChamfersOptions {
 public:
  static constexpr double kNoBound = -1.0;

  Version version{};
  double tolerance = LinearTolerance;
  // Either of these has chamfers without a label recognised by their geometry.
  bool findGeometricChamfers = false;
  bool identifyUnlabelledChamfers = false;
  bool identifyLabelledChamfers = true;
  ChamferType chamferType = ChamferTypeEdgeOffset;
  double minUnderAngle = 20.0 * std::numbers::pi / 180.0;
  double maxUnderAngle = 160.0 * std::numbers::pi / 180.0;
  double minOffset = kNoBound;
  double maxOffset = kNoBound;
  double minUnderRatio = 3.0;
  // Otherwise each chamfer comes as a chain of its own, which is all that the cache can answer.
  bool keepChains = false;
  bool findChamfersOnSheetMetal = false;
};

}  // namespace ZELMOUNIT017
