#pragma once

// The enumerations of the dimension system. The values are fixed: journals and debug texts show
// them, and most pass to the solver library unchanged.

namespace ZELMOUNIT017 {

// ---- Geometry and dimensions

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
  DimSysGTypeConic = 16,  // From here on the solver library has no counterpart.
  DimSysGTypeScalableSet = 17,
  DimSysGTypeUniScalableSet = 18,
  DimSysGTypeLoop = 19,
  DimSysGTypeOffsetCurve = 20,
};

// Parallel, perpendicular and angle act on direction vectors, a plane's being its normal.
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
  DimSysDTypeIdentical = 26,  // From here on the solver library has no counterpart.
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

// On which side of a geometry the other end of a distance lies, while the value is positive.
enum DimSysHalfSpace : int {
  DimSysHalfSpaceNone = 0,
  DimSysHalfSpacePositive = 1,  // On the normal's side, or outside.
  DimSysHalfSpaceNegative = 2,
};

enum DimSysNodeType : int {
  DimSysNodeTypeGNode = 0,
  DimSysNodeTypeDNode = 1,  // A dimension between two to four nodes.
  DimSysNodeTypeRNode = 2,  // A dimension of one node.
  DimSysNodeTypeENode = 3,  // An equation.
  DimSysNodeTypeVNode = 4,  // A variable.
  DimSysNodeTypePNode = 5,  // A help parameter.
  DimSysNodeTypeRule = 6,
  DimSysNodeTypeLoop = 7,
  DimSysNodeTypeLoopEdge = 8,
};

enum DimSysPatternType : int {
  DimSysPatternTypeCircular = 0,
  DimSysPatternTypeLinear = 1,
};

// What a geometry node was made for.
enum GeometryPurpose : int {
  GeometryPurposeNone = 0,
  GeometryPurposeConstructionPlane = 1,  // The plane of a profile, a circle or a torus.
  GeometryPurposeAxis = 2,
  GeometryPurposeSymmetryPlane = 3,
  GeometryPurposeCoplaxisReference = 4,
  GeometryPurposeCoplaxisPlane = 5,
  GeometryPurposePlanarAngleReference = 6,
  GeometryPurposeOutOfPlane = 7,  // It does not lie in the plane of its profile.
};

enum DimSysLoopEdgeType : int {
  DimSysLoopEdgeTypeBounded = 0,  // It runs from a start to an end geometry.
  DimSysLoopEdgeTypeUnbounded = 1,
};

enum DimSysLoopCapType : int {
  DimSysLoopCapTypeNone = 0,
};

// ---- Statuses

enum DimSysSatisfiedStatus : int {
  DimSysSatisfiedStatusUnknown = 0,
  DimSysSatisfiedStatusNotSatisfied = 1,
  DimSysSatisfiedStatusSatisfied = 3,
  DimSysSatisfiedStatusNotSupported = 4,
};

// What the last solve made of a geometry, a variable or a parameter.
enum DimSysGNodeStatus : int {
  DimSysGNodeStatusUnknown = 0,
  DimSysGNodeStatusFixed = 1,
  DimSysGNodeStatusOverDefined = 2,
  DimSysGNodeStatusNotConsistent = 3,  // So are the three values that follow.
  DimSysGNodeStatusNoSolution = 7,
  DimSysGNodeStatusWellDefined = 8,
  DimSysGNodeStatusUnderDefined = 9,
  DimSysGNodeStatusWellDefinedBetweenSets = 10,
};

// What the last solve made of a dimension, an equation or a rule.
enum DimSysDNodeStatus : int {
  DimSysDNodeStatusUnknown = 0,
  DimSysDNodeStatusOverDefined = 1,
  DimSysDNodeStatusNotConsistent = 2,
  DimSysDNodeStatusNotImposed = 6,    // A rule that was rejected.
  DimSysDNodeStatusWithinSet = 7,     // Not solved, whether it holds or not: its ends move as one.
  DimSysDNodeStatusBetweenFixed = 8,  // Likewise: none of its ends can move.
  DimSysDNodeStatusNoSolution = 9,
  DimSysDNodeStatusSolved = 10,
};

enum DimSysFreedomExcitationStatus : int {
  DimSysFreedomExcitationStatusNotExcited = 0,  // No driver reaches the node.
  DimSysFreedomExcitationStatusExcited = 1,     // It can move with the drivers.
  DimSysFreedomExcitationStatusHeld = 3,        // It was reached, but cannot move.
};

// ---- Rules and configure

enum DimSysRuleType : int {
  DimSysRuleTypeDoNotMove = 0,
  DimSysRuleTypeDoNotRotate = 1,
  DimSysRuleTypeRelativeAngle = 2,
  DimSysRuleTypeTranslate = 3,
  DimSysRuleTypeMinimiseTranslation = 4,
  DimSysRuleTypeKeepRadius = 5,
  DimSysRuleTypeKeepMinorRadius = 6,
  DimSysRuleTypeKeepHalfAngle = 7,
  DimSysRuleTypeKeepPlanarAngle = 8,
  DimSysRuleTypeKeepParallel = 9,
  DimSysRuleTypeKeepCoincident = 10,
  DimSysRuleTypeKeepDistance = 11,
  DimSysRuleTypeKeepPatternValue = 12,
  DimSysRuleTypeComposite = 13,
  DimSysRuleTypeKeepAngle = 14,
};

enum DimSysRuleStatus : int {
  DimSysRuleStatusUnknown = 0,
  DimSysRuleStatusImposed = 1,
  DimSysRuleStatusNotImposedOverDefining = 2,
  DimSysRuleStatusNotImposedRedundant = 3,
};

enum DimSysAutodefineResult : int {
  DimSysAutodefineOutcomeSucceeded = 0,
  DimSysAutodefineOutcomeInitialModelFailed = 1,
  DimSysAutodefineOutcomeFailed = 2,
  DimSysAutodefineOutcomeAborted = 3,
};

enum DimSysConfigureResult : int {
  DimSysConfigureResultSucceeded = 0,
  DimSysConfigureResultFailedOverDefined = 1,
  DimSysConfigureResultFailedNoSolution = 2,
  DimSysConfigureResultFailedAddSupports = 3,
  DimSysConfigureResultFailedModelNotSupported = 4,
  DimSysConfigureResultFailed = 5,
  DimSysConfigureResultAborted = 6,
  DimSysConfigureResultFailedAddDirectConditions = 7,
  DimSysConfigureResultFailedInvalidNextRule = 8,
  DimSysConfigureResultFailedUndesirableSolutionImplied = 9,
  DimSysConfigureResultFailedInactiveMadeUnsatisfied = 10,
  DimSysConfigureResultNoDrivingDimension = 11,  // Nothing has to move. This is no failure.
  DimSysConfigureResultFailedNotConsistent = 12,
  DimSysConfigureResultFailedCoundNotBeExcited = 13,  // Spelt as journals have it.
  DimSysConfigureResultFailedUnexpectedMovement = 14,
};

// ---- Evaluation

enum DimSysDragTransformation : int {
  DimSysDragTransformationTranslation = 0,
  DimSysDragTransformationAxialRotation = 1,
  DimSysDragTransformationGeneral = 2,
  DimSysDragTransformationRadius = 3,
  DimSysDragTransformationMinorRadius = 5,
  DimSysDragTransformationHalfAngle = 6,
  DimSysDragTransformationAlongCurve = 7,
  DimSysDragTransformationOffsetDistance = 8,
  DimSysDragTransformationScaleFactor = 9,
};

enum DimSysDragOption : int {
  DimSysDragOptionPossible = 0,  // What is blocked of the motion falls short.
  DimSysDragOptionSpecific = 1,  // The whole motion, or failure.
};

enum DimSysDragMode : int {
  DimSysDragModeStandard = 0,
  DimSysDragModeMinimal = 1,
  DimSysDragModeLocal = 2,
  DimSysDragModeWeighted = 3,
};

enum DimSysDragResult : int {
  DimSysDragResultSucceeded = 0,
  DimSysDragResultFailed = 1,
};

enum DimSysEvaluateMode : int {
  DimSysEvaluateModeStandard = 0,
  DimSysEvaluateModeMinimal = 1,
  DimSysEvaluateModeLocal = 2,
};

enum DimSysSolveType : int {
  DimSysSolveTypeAlgebraic = 0,
  DimSysSolveTypeNumerical = 1,
};

enum DimSysUndoMode : int {
  DimSysUndoModeLast = 0,
  DimSysUndoModeAll = 1,
};

enum DimSysOpType : int {
  DimSysOpTypeTranslate = 0,
  DimSysOpTypeRotate = 1,
  DimSysOpTypePlanarTranslate = 2,
  DimSysOpTypeGeneral = 3,
};

// The stage at which the solver asks whether to go on.
enum DimSysAbortCode : int {
  DimSysAbortCodeStartingNumericalSolving = 0,
  DimSysAbortCodeNumericalSize = 1,
  DimSysAbortCodeOverdefinedAny = 2,
  DimSysAbortCodeOverdefinedRegions = 3,
  DimSysAbortCodeOther = 4,
  DimSysAbortCodeSolveSize = 5,
  DimSysAbortCodeStatusCalcSize = 6,
  DimSysAbortCodeQZHAutodefineEvalStart = 7,
  DimSysAbortCodeQZHConfigure = 8,
};

enum DimSysAbortResponse : int {
  DimSysAbortResponseAbort = 0,
  DimSysAbortResponseContinue = 1,
};

// ---- Over-defined regions

enum DimSysOverdefinedRegionsReturn : int {
  DimSysOverdefinedRegionsReturnFailed = 0,
  DimSysOverdefinedRegionsReturnNone = 1,
  DimSysOverdefinedRegionsReturnFound = 2,
};

enum DimSysOverdefinedRegionType : int {
  DimSysOverdefinedRegionClassContradictionParallel = 0,
  DimSysOverdefinedRegionClassContradictionPosition = 1,
  DimSysOverdefinedRegionGeneral = 2,
  DimSysOverdefinedRegionOrphaned = 3,
};

enum DimSysPieceType : int {
  DimSysPieceTypeDNode = 0,
  DimSysPieceTypeRNode = 1,
  DimSysPieceTypeENode = 2,
  DimSysPieceTypePNodeFixed = 3,
  DimSysPieceTypeGNodeRigid = 4,
  DimSysPieceTypeGNodeFixed = 5,
  DimSysPieceTypeGNode = 6,
  DimSysPieceTypeDImpliedParallel = 20,
  DimSysPieceTypeDImpliedPerpendicular = 21,
  DimSysPieceTypeDImpliedCoincident = 22,
  DimSysPieceTypeDImpliedEqualRadius = 23,
  DimSysPieceTypeDImpliedEqualMinorRadius = 24,
  DimSysPieceTypeDImpliedEqualHalfAngle = 25,
  DimSysPieceTypeImpliedParallel = 40,
  DimSysPieceTypeImpliedPerpendicular = 41,
  DimSysPieceTypeImpliedCoincident = 42,
  DimSysPieceTypeRigidParallel = 60,
  DimSysPieceTypeRigidPerpendicular = 61,
  DimSysPieceTypeRigidAngle = 62,
  DimSysPieceTypeRigidCoincident = 63,
  DimSysPieceTypeRigidDistance = 64,
  DimSysPieceTypeClassParallel = 80,
  DimSysPieceTypeClassConcentric = 81,
  DimSysPieceTypeClassPlanar = 82,
};

// ---- Splines

enum DimSysBsStatus : int {
  DimSysBsStatusOk = 0,
  DimSysBsStatusInsufficientData = 1,
  DimSysBsStatusBadData = 2,
  DimSysBsStatusNotASpline = 3,
  DimSysBsStatusUnknown = 4,
};

enum DimSysBsRigidity : int {
  DimSysBsRigidityRigid = 0,
  DimSysBsRigidityScalable = 1,
  DimSysBsRigidityFlexible = 2,
};

enum DimSysBsPeriodicity : int {
  DimSysBsPeriodicityNonPeriodic = 0,
  DimSysBsPeriodicityPeriodic = 1,
};

enum DimSysBsRationality : int {
  DimSysBsRationalityNonRational = 0,
  DimSysBsRationalityRational = 1,
};

// ---- Relationships

enum ZOBRelationshipType : int {
  ZOBRelationshipTypeCoplanar = 0,
  ZOBRelationshipTypeCoaxial = 1,
  ZOBRelationshipTypeParallel = 2,
  ZOBRelationshipTypePerpendicular = 3,
  ZOBRelationshipTypeCoplaxis = 4,
  ZOBRelationshipTypeTangent = 5,
  ZOBRelationshipTypeSymmetric = 6,
  ZOBRelationshipTypeSimilar = 7,
  ZOBRelationshipTypeTangentAtEdge = 8,
};

}  // namespace ZELMOUNIT017
