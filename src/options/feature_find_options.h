#pragma once

// The settings of the finders of chamfers, holes, patterns of features and clones.

#include <vector>

#include "foundation/tolerance.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

struct FindGeometricChamfersFields {
  static constexpr double kUnset = -1.0;  // A limit that does not apply.

  ChamferType offsetChamferType = ChamferTypeEdgeOffset;  // How a found chamfer is measured.
  double underAngleMin = kUnset;                          // Between the unders, in radians.
  double underAngleMax = kUnset;
  double offsetMin = kUnset;
  double offsetMax = kUnset;
  double minUnderRatio = kUnset;  // How much larger than the chamfer its unders must be.
  bool offsetChamfersPreferOutside = true;
  bool findOnSheetMetal = false;
};

class FindGeometricChamfersOptions final
    : public OptionObject<FindGeometricChamfersOptions, FindGeometricChamfersFields,
                          ObjectTypeFindGeometricChamfersOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  void GetUnderAngleRange(double& minimum, double& maximum) const;
  void SetUnderAngleRange(double minimum, double maximum);
  void GetOffsetRange(double& minimum, double& maximum) const;
  void SetOffsetRange(double minimum, double maximum);

  ChamferType GetOffsetChamferType() const { return fields_.offsetChamferType; }
  void SetOffsetChamferType(ChamferType value) { Modify().offsetChamferType = value; }
  double GetMinUnderRatio() const { return fields_.minUnderRatio; }
  void SetMinUnderRatio(double value) { Modify().minUnderRatio = value; }
  bool GetOffsetChamfersPreferOutside() const { return fields_.offsetChamfersPreferOutside; }
  void SetOffsetChamfersPreferOutside(bool value) {
    Change(&Fields::offsetChamfersPreferOutside, value);
  }
  bool GetFindChamfersOnSheetMetal() const { return fields_.findOnSheetMetal; }
  void SetFindChamfersOnSheetMetal(bool value) { Change(&Fields::findOnSheetMetal, value); }
};

struct FindGeometricHoleFeaturesFields {
  double tolerance = LinearTolerance;
  double angularTolerance = AngularTolerance;
  // Limit the search to holes that have one of these faces, or that open in one of these.
  std::vector<Tag> seedFaces;
  std::vector<Tag> seedUnders;
  bool createProfile = true;
};

class FindGeometricHoleFeaturesOptions final
    : public OptionObject<FindGeometricHoleFeaturesOptions, FindGeometricHoleFeaturesFields,
                          ObjectTypeFindGeometricHoleFeaturesOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  double GetTolerance() const { return fields_.tolerance; }
  void SetTolerance(double value) { Modify().tolerance = value; }
  double GetAngularTolerance() const { return fields_.angularTolerance; }
  void SetAngularTolerance(double value) { Modify().angularTolerance = value; }
  const std::vector<Tag>& GetSeedFaces() const { return fields_.seedFaces; }
  void SetSeedFaces(const std::vector<Tag>& value) { Modify().seedFaces = value; }
  const std::vector<Tag>& GetSeedUnders() const { return fields_.seedUnders; }
  void SetSeedUnders(const std::vector<Tag>& value) { Modify().seedUnders = value; }
  bool GetCreateProifile() const { return fields_.createProfile; }
  void SetCreateProfile(bool value) { Modify().createProfile = value; }
};

struct FindGeometricFeaturePatternsFields {
  bool findPatternsOfPatterns = false;
};

class FindGeometricFeaturePatternsOptions final
    : public OptionObject<FindGeometricFeaturePatternsOptions, FindGeometricFeaturePatternsFields,
                          ObjectTypeFindGeometricFeaturePatternsOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetFindPatternsOfPatterns() const { return fields_.findPatternsOfPatterns; }
  void SetFindPatternsOfPatterns(bool value) { Modify().findPatternsOfPatterns = value; }
};

struct FindGeometricCloneFeaturesFields {
  BoundaryMatchType boundaryMatchType = BoundaryMatchTypeAuto;
};

class FindGeometricCloneFeaturesOptions final
    : public OptionObject<FindGeometricCloneFeaturesOptions, FindGeometricCloneFeaturesFields,
                          ObjectTypeFindGeometricCloneFeaturesOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  BoundaryMatchType GetBoundaryMatchType() const { return fields_.boundaryMatchType; }
  void SetBoundaryMatchType(BoundaryMatchType value) { Modify().boundaryMatchType = value; }
};

}  // namespace ZELMOUNIT017
