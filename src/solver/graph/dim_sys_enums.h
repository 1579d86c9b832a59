#pragma once

// The enumerations of the dimension system. The values are fixed: journals and debug texts show
// them, and most pass to the solver library unchanged.

namespace ZELMOUNIT017 {

enum DimSysGType : int {
  DimSysGTypePoint = 0,
  DimSysGTypeLine = 1,
  DimSysGTypeCircle = 2,
  DimSysGTypePlane = 3,
  DimSysGTypeCylinder = 4,
  DimSysGTypeSphere = 5,
  DimSysGTypeSweepSurface = 6,
  DimSysGTypeParametricSurface = 7,
  DimSysGTypeParametricCurve = 8,
  DimSysGTypeSplineCurve = 9,
  DimSysGTypeSet = 10,
  DimSysGTypeTorus = 11,
  DimSysGTypeCone = 12,
  DimSysGTypeEllipse = 13,
  DimSysGTypeSplineSurface = 14,
  DimSysGTypeSpinSurface = 15,
  DimSysGTypeConic = 16,
};

enum DimSysDType : int {
  DimSysDTypeDistance = 0,
  DimSysDTypeAngle = 1,
  DimSysDTypeConcentric = 2,
  DimSysDTypeRadius = 3,
  DimSysDTypeParallel = 4,
  DimSysDTypePerpendicular = 5,
  DimSysDTypeCoincident = 6,
  DimSysDTypeTangent = 7,
  DimSysDTypeMajorRadius = 8,
  DimSysDTypeMinorRadius = 9,
  DimSysDTypeEqualRadius = 10,
  DimSysDTypeMidpoint = 11,
  DimSysDTypeDependence = 12,
  DimSysDTypeEqualParameter = 13,
  DimSysDTypeEqualDirection = 14,
  DimSysDTypeEqualCurvature = 15,
  DimSysDTypeEqualFirstDerivative = 16,
  DimSysDTypeEqualSecondDerivative = 17,
  DimSysDTypeCurveLength = 18,
  DimSysDTypeSymmetric = 19,
  DimSysDTypeHalfAngle = 20,
  DimSysDTypeCoincidentAroundSpine = 21,
  DimSysDTypeCoincidentWithSpine = 22,
  DimSysDTypeEqualHalfAngle = 23,
  DimSysDTypeEqualCurvatureVector = 24,
  DimSysDTypeAnglePlanar = 25,
  DimSysDTypeIdentical = 26,
  DimSysDTypeEqualDistance = 27,
  DimSysDTypePatterned = 28,
  DimSysDTypeNormal = 29,
  DimSysDTypeOffset = 30,
  DimSysDTypeSimpleDependence = 31,
  DimSysDTypePatterned2D = 32,
  DimSysDTypePatternValue = 33,
  DimSysDTypePatterned2DValue1 = 34,
  DimSysDTypePatterned2DValue2 = 35,
  DimSysDTypeEqualRelativeTransform = 36,
  DimSysDTypeArcLength = 37,
  DimSysDTypeLockWhole = 38,
  DimSysDTypeLockCentre = 39,
  DimSysDTypeLockDirection = 40,
};

// The component of a geometry that a dimension measures to.
enum DimSysDimensionTo : int {
  DimSysDimensionToDefault = 0,
  DimSysDimensionToBoundary = 1,
  DimSysDimensionToCentre = 2,
  DimSysDimensionToAxis = 3,
  DimSysDimensionToApex = 4,
  DimSysDimensionToSpine = 5,
  DimSysDimensionToPlane = 6,
};

enum DimSysSatisfiedStatus : int {
  DimSysSatisfiedStatusUnknown = 0,
  DimSysSatisfiedStatusNotSatisfied = 1,
  DimSysSatisfiedStatusSatisfied = 3,
  DimSysSatisfiedStatusNotSupported = 4,
};

// What the last solve made of a geometry.
enum DimSysGNodeStatus : int {
  DimSysGNodeStatusUnknown = 0,
  DimSysGNodeStatusFixed = 1,
  DimSysGNodeStatusOverDefined = 2,
  DimSysGNodeStatusNotConsistent = 3,
  DimSysGNodeStatusNoSolution = 7,
  DimSysGNodeStatusWellDefined = 8,
  DimSysGNodeStatusUnderDefined = 9,
};

// What a geometry node was made for.
enum GeometryPurpose : int {
  GeometryPurposeNone = 0,
  GeometryPurposeSymmetryPlane = 3,
};

}  // namespace ZELMOUNIT017
