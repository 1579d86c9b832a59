#include "options/feature_find_options.h"

#include "options/setting_forms.h"

namespace ZELMOUNIT017 {

auto FindGeometricChamfersOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"offsetChamferType", &Fields::offsetChamferType, AsName, Exactly},
      {"offsetMin", &Fields::offsetMin, AsNumberIn(kChamferFindOffsetRange, Fields::kUnset),
       AsLengths},
      {"offsetMax", &Fields::offsetMax, AsNumberIn(kChamferFindOffsetRange, Fields::kUnset),
       AsLengths},
      {"underAngleMin", &Fields::underAngleMin,
       AsNumberIn(kChamferFindUnderAngleRange, Fields::kUnset), AsAngles},
      {"underAngleMax", &Fields::underAngleMax,
       AsNumberIn(kChamferFindUnderAngleRange, Fields::kUnset), AsAngles},
      {"minUnderRatio", &Fields::minUnderRatio,
       AsNumberIn(kChamferFindUnderRatioRange, Fields::kUnset), AsLengths},
      {"offsetPreferOutside", &Fields::offsetChamfersPreferOutside, AsFlag(true), Exactly},
      {"findChamfersOnSheetMetal", &Fields::findOnSheetMetal, AsFlag(true), NotCompared},
  };
  return table;
}

void FindGeometricChamfersOptions::GetUnderAngleRange(double& minimum, double& maximum) const {
  minimum = fields_.underAngleMin;
  maximum = fields_.underAngleMax;
}

void FindGeometricChamfersOptions::SetUnderAngleRange(double minimum, double maximum) {
  Fields& fields = Modify();
  fields.underAngleMin = minimum;
  fields.underAngleMax = maximum;
}

void FindGeometricChamfersOptions::GetOffsetRange(double& minimum, double& maximum) const {
  minimum = fields_.offsetMin;
  maximum = fields_.offsetMax;
}

void FindGeometricChamfersOptions::SetOffsetRange(double minimum, double maximum) {
  Fields& fields = Modify();
  fields.offsetMin = minimum;
  fields.offsetMax = maximum;
}

auto FindGeometricHoleFeaturesOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"tolerance", &Fields::tolerance, AsNumberIn(kHoleFindToleranceRange, 0.0), AsLengths},
      {"angularTolerance", &Fields::angularTolerance,
       AsNumberIn(kHoleFindAngularToleranceRange, 0.0), AsAngles},
      {"createProfile", &Fields::createProfile, AsFlag(false), Exactly},
      {"seedFaces", &Fields::seedFaces, AsEntities, EntitiesInAnyOrder},
      {"seedUnders", &Fields::seedUnders, AsEntities, EntitiesInAnyOrder},
  };
  return table;
}

auto FindGeometricFeaturePatternsOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"findPatternsOfPatterns", &Fields::findPatternsOfPatterns, AsFlag(false), Exactly},
  };
  return table;
}

auto FindGeometricCloneFeaturesOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"boundaryMatchType", &Fields::boundaryMatchType, AsName, Exactly},
  };
  return table;
}

}  // namespace ZELMOUNIT017
