#pragma once

// Every enumeration of the API. The numbers are fixed: applications and stored files rely on them.
//
// All are unscoped with `int` beneath, because a value that no enumerator names may be passed in,
// stored and handed back. They stand in an inline namespace so that `using namespace ZELMO::Enums`
// brings in the enumerations and nothing else.

#include "zelmo/enum_definition.h"
#include "zelmo/record_enums.h"
#include "zelmo/statuses.h"

namespace ZELMO {
inline namespace Enums {

// clang-format off

ZELMO_ENUM(AlignmentType, AlignmentTypeOpposed,
  AlignmentTypeOpposed = 0,
  AlignmentTypeAligned = 1,
  AlignmentTypeCurrent = 2);

ZELMO_ENUM(ApplicationProperty, ApplicationPropertyConstraint,
  ApplicationPropertyConstraint = 0,
  ApplicationPropertyConstantDimension = 1,
  ApplicationPropertyDrivingDimension = 2);

ZELMO_ENUM(AutoIgnoreSelectedBoundaryBlendsType, AutoIgnoreSelectedBoundaryBlendsTypeOff,
  AutoIgnoreSelectedBoundaryBlendsTypeOff = 0,
  AutoIgnoreSelectedBoundaryBlendsTypeAll = 1);

ZELMO_ENUM(AutoRelaxMode, AutoRelaxModeOff,
  AutoRelaxModeOff = 0,
  AutoRelaxModeFoundOnly = 1);

ZELMO_ENUM(AxisLockingMode, AxisLockingModeOff,
  AxisLockingModeOff = 0,
  AxisLockingModeOn = 1);

ZELMO_ENUM(BlendConvexityType, BlendConvexityTypeAny,
  BlendConvexityTypeAny = 0,
  BlendConvexityTypeConcave = 1,
  BlendConvexityTypeConvex = 2);

ZELMO_ENUM(BlendCrossSectionType, BlendCrossSectionTypeConic,
  BlendCrossSectionTypeConic = 0);

ZELMO_ENUM(BlendOrientationType, BlendOrientationTypeInFront,
  BlendOrientationTypeInFront = 0,
  BlendOrientationTypeBehind = 1,
  BlendOrientationTypeUnknown = 2);

ZELMO_ENUM(BlendParameterType, BlendParameterTypeFaceOffset,
  BlendParameterTypeFaceOffset = 0,
  BlendParameterTypeNone = 1);

ZELMO_ENUM(BlendRadiusChangeBehaviourAutomaticType, BlendRadiusChangeBehaviourAutomaticTypeOff,
  BlendRadiusChangeBehaviourAutomaticTypeOff = 0,
  BlendRadiusChangeBehaviourAutomaticTypeAlgorithm1 = 1);

ZELMO_ENUM(BlendRecognitionMethod, BlendRecognitionMethodNormal,
  BlendRecognitionMethodNormal = 1,
  BlendRecognitionMethodInferConsumedUnders = 2);

ZELMO_ENUM(BlendTippingPositionType, BlendTippingPositionTypeAutomatic,
  BlendTippingPositionTypeAutomatic = 0,
  BlendTippingPositionTypeAxis = 1);

ZELMO_ENUM(BodyPersistentDataType, BodyPersistentDataTypeBlend,
  BodyPersistentDataTypeBlend = 0,
  BodyPersistentDataTypeChamfer = 1,
  BodyPersistentDataTypeCoincident = 2,
  BodyPersistentDataTypeOffset = 3,
  BodyPersistentDataTypePaste = 4);

ZELMO_ENUM(BoundaryMatchType, BoundaryMatchTypeAuto,
  BoundaryMatchTypeAuto = 0,
  BoundaryMatchTypeExact = 1);

ZELMO_ENUM(ChamferType, ChamferTypeFaceOffset,
  ChamferTypeFaceOffset = 0,
  ChamferTypeEdgeOffset = 1,
  ChamferTypeEdgeAngle = 2,
  ChamferTypeVertex = 3);

ZELMO_ENUM(ConfigureAlgorithm, ConfigureAlgorithm1,
  ConfigureAlgorithm1 = 1,
  ConfigureAlgorithm2 = 2);

ZELMO_ENUM(ConfigureRuleBehaviourType, ConfigureRuleBehaviourTypeDirectedDistance,
  ConfigureRuleBehaviourTypeDirectedDistance = 0,
  ConfigureRuleBehaviourTypePlateConnector = 1,
  ConfigureRuleBehaviourTypeThicknessFaceRigidity = 2);

ZELMO_ENUM(ConnectorAxisType, ConnectorAxisTypeInside,
  ConnectorAxisTypeDefault = 0,
  ConnectorAxisTypeInside = 1,
  ConnectorAxisTypeInsidePlusOffset = 2,
  ConnectorAxisTypeOutside = 3,
  ConnectorAxisTypeOutsidePlusOffset = 4);

ZELMO_ENUM(CoordinateSystemConstrainingType, CoordinateSystemConstrainingTypeFree,
  CoordinateSystemConstrainingTypeFree = 0,
  CoordinateSystemConstrainingTypeAxisLocking = 1,
  CoordinateSystemConstrainingTypeRigidToNCS = 2);

ZELMO_ENUM(CornerType, CornerTypeFixedGapSize,
  CornerTypeFixedGapSize = 0,
  CornerTypeDynamicGapSize = 1,
  CornerTypeFixedGapSizeWithOverlap = 2,
  CornerTypeFlared = 3);

ZELMO_ENUM(CreateFoundDataType, CreateFoundDataTypeRelaxable,
  CreateFoundDataTypeRelaxable = 0,
  CreateFoundDataTypeAll = 1);

ZELMO_ENUM(CutOptionsHealAction, CutOptionsHealActionAuto,
  CutOptionsHealActionAuto = 1,
  CutOptionsHealActionLaminar = 2);

ZELMO_ENUM(DeleteFacesOptionsHealAction, DeleteFacesOptionsHealActionAuto,
  DeleteFacesOptionsHealActionAuto = 1,
  DeleteFacesOptionsHealActionNo = 2,
  DeleteFacesOptionsHealActionPlanarCap = 3,
  DeleteFacesOptionsHealActionCapOnly = 4,
  DeleteFacesOptionsHealActionLaminar = 5);

ZELMO_ENUM(DeleteProfileEdgesOptionsHealAction, DeleteProfileEdgesOptionsHealActionAuto,
  DeleteProfileEdgesOptionsHealActionAuto = 0,
  DeleteProfileEdgesOptionsHealActionDoNotHeal = 1,
  DeleteProfileEdgesOptionsHealActionLinearCapOnly = 2);

ZELMO_ENUM(DiscoveredCPFUpdateBehaviourType, DiscoveredCPFUpdateBehaviourTypeRemove,
  DiscoveredCPFUpdateBehaviourTypeFail = 1,
  DiscoveredCPFUpdateBehaviourTypeRemove = 2);

ZELMO_ENUM(EdgeChangeMethodType, EdgeChangeMethodTypeEntity,
  EdgeChangeMethodTypeEntity = 0,
  EdgeChangeMethodTypeSwept = 1,
  EdgeChangeMethodTypeRuled = 2,
  EdgeChangeMethodTypeProjected = 3);

ZELMO_ENUM(EquivalenceClassType, EquivalenceClassTypeIdentical,
  EquivalenceClassTypeIdentical = 0,
  EquivalenceClassTypeSamePlane = 1,
  EquivalenceClassTypeSameAxis = 2,
  EquivalenceClassTypeSameCentre = 3,
  EquivalenceClassTypeSameDirection = 4,
  EquivalenceClassTypeSameShape = 5);

ZELMO_ENUM(FacePatternSpacingBehaviourType, FacePatternSpacingBehaviourTypeFixed,
  FacePatternSpacingBehaviourTypeFixed = 0,
  FacePatternSpacingBehaviourTypeFixedIfPossible = 1,
  FacePatternSpacingBehaviourTypeChange = 2);

ZELMO_ENUM(FeatureLabelVariationalType, FeatureLabelVariationalTypeNotVariational,
  FeatureLabelVariationalTypeNotVariational = 0,
  FeatureLabelVariationalTypeRemainVariational = 1);

ZELMO_ENUM(FeatureType, FeatureTypeSimple,
  FeatureTypeNone = 0,
  FeatureTypeSimple = 1,
  FeatureTypeSimpleRecreate = 2,
  FeatureTypeComplexRecreate = 3,
  FeatureTypeRigid = 4,
  FeatureTypeComplex = 5);

ZELMO_ENUM(FindFullWidthFlangesMode, FindFullWidthFlangesAll,
  FindFullWidthFlangesNone = 0,
  FindFullWidthFlangesAll = 1);

ZELMO_ENUM(FindGeometricMirrorsMode, FindGeometricMirrorsModeOff,
  FindGeometricMirrorsModeOff = 0,
  FindGeometricMirrorsModeRelationshipBased = 1,
  FindGeometricMirrorsModeObjectBased = 2);

ZELMO_ENUM(FindGeometricSlotdogsType, FindGeometricSlotdogsTypeOff,
  FindGeometricSlotdogsTypeOff = 0,
  FindGeometricSlotdogsTypeAuto = 1);

ZELMO_ENUM(FindGeometryType, FindGeometryTypePlane,
  FindGeometryTypePlane = 0,
  FindGeometryTypeCylinderFull = 1,
  FindGeometryTypeCylinderPartial = 2,
  FindGeometryTypeConeFull = 3,
  FindGeometryTypeConePartial = 4,
  FindGeometryTypeTorusMajorFull = 5,
  FindGeometryTypeTorusMajorPartial = 6,
  FindGeometryTypeTorusMinorFull = 7,
  FindGeometryTypeTorusMinorPartial = 8,
  FindGeometryTypeLinearEdge = 9,
  FindGeometryTypeCircularEdge = 10,
  FindGeometryTypeSphereFull = 11,
  FindGeometryTypeSpherePartial = 12,
  FindGeometryTypeMax = 13);

ZELMO_ENUM(FindRectangularPatternOccurrencesType, FindRectangularPatternOccurrencesTypeAll,
  FindRectangularPatternOccurrencesTypeAll = 0,
  FindRectangularPatternOccurrencesTypeNone = 1,
  FindRectangularPatternOccurrencesTypeCorners = 2,
  FindRectangularPatternOccurrencesTypeCornersAndCentre = 3);

ZELMO_ENUM(FindRelationType, FindRelationTypeCoPlanar,
  FindRelationTypeCoPlanar = 0,
  FindRelationTypeConcentric = 1,
  FindRelationTypeParallel = 2,
  FindRelationTypePerpendicular = 3,
  FindRelationTypeCoPlaxis = 4,
  FindRelationTypeTangent = 5,
  FindRelationTypeTangentAtEdge = 6,
  FindRelationTypeSymmetric = 7,
  FindRelationTypeSimilar = 8,
  FindRelationTypeMax = 9);

ZELMO_ENUM(FoundDataState, FoundDataStateApply,
  FoundDataStateApply = 0,
  FoundDataStateRelax = 1);

ZELMO_ENUM(FoundDataType, FoundDataTypeRelation,
  FoundDataTypeRelation = 0,
  FoundDataTypeShell = 1,
  FoundDataTypeFeature = 2,
  FoundDataTypeEquivalenceClass = 3,
  FoundDataTypeCoplaxisPlane = 4,
  FoundDataTypeOffset = 5,
  FoundDataTypeChamferChain = 6,
  FoundDataTypeVirtualVertex = 7);

ZELMO_ENUM(GeometricFindAlgorithm, GeometricFindAlgorithmRelationBased,
  GeometricFindAlgorithmNone = 1,
  GeometricFindAlgorithmRelationBased = 2,
  GeometricFindAlgorithmEquivalenceClassBased = 3);

ZELMO_ENUM(GeometricFindGeometryType, GeometricFindGeometryTypePlane,
  GeometricFindGeometryTypePlane = 0,
  GeometricFindGeometryTypeCylinder = 1,
  GeometricFindGeometryTypeCone = 2,
  GeometricFindGeometryTypeTorus = 3,
  GeometricFindGeometryTypeSphere = 4,
  GeometricFindGeometryTypeLine = 5,
  GeometricFindGeometryTypeCircle = 6,
  GeometricFindGeometryTypePoint = 7,
  GeometricFindGeometryTypeBCurve = 8,
  GeometricFindGeometryTypeEllipse = 9,
  GeometricFindGeometryTypeConic = 10,
  GeometricFindGeometryTypeMax = 11);

ZELMO_ENUM(GeometricFindLevel, GeometricFindLevelNone,
  GeometricFindLevelNone = 0,
  GeometricFindLevelOne = 1,
  GeometricFindLevelAll = 2,
  GeometricFindLevelNotSupported = 3);

ZELMO_ENUM(GeometricFindRelationshipType, GeometricFindRelationshipTypeIdentical,
  GeometricFindRelationshipTypeIdentical = 0,
  GeometricFindRelationshipTypeSamePlane = 1,
  GeometricFindRelationshipTypeSameAxis = 2,
  GeometricFindRelationshipTypeSameCentre = 3,
  GeometricFindRelationshipTypeSameDirection = 4,
  GeometricFindRelationshipTypeSameShape = 5,
  GeometricFindRelationshipTypePerpendicular = 6,
  GeometricFindRelationshipTypeLiesOnPlane = 7,
  GeometricFindRelationshipTypeLiesOnAxis = 8,
  GeometricFindRelationshipTypeCoplaxis = 9,
  GeometricFindRelationshipTypeSymmetric = 10,
  GeometricFindRelationshipTypeTangent = 11,
  GeometricFindRelationshipTypeTangentAtEdge = 12,
  GeometricFindRelationshipTypeOffset = 13,
  GeometricFindRelationshipTypeLiesOnEdge = 14,
  GeometricFindRelationshipTypeMax = 15);

ZELMO_ENUM(GeometryStretchMode, GeometryStretchModeOff,
  GeometryStretchModeOff = 0,
  GeometryStretchModeHeightLocked = 1,
  GeometryStretchModeScaled = 2);

ZELMO_ENUM(GrowFaceType, GrowFaceTypeAuto,
  GrowFaceTypeAuto = 1,
  GrowFaceTypeMoving = 2,
  GrowFaceTypeFixed = 3,
  GrowFaceTypeNo = 4,
  GrowFaceTypeFail = 5);

ZELMO_ENUM(IdentifyBlendsOptimiseChainType, IdentifyBlendsOptimiseChainTypeNo,
  IdentifyBlendsOptimiseChainTypeNo = 0,
  IdentifyBlendsOptimiseChainTypeForDelete = 1);

ZELMO_ENUM(ObjectType, ObjectTypeUnknown,
  ObjectTypeUnknown = 0,
  ObjectTypeInteraction = 1,
  ObjectTypeInstance = 2,
  ObjectTypeReference = 3,
  ObjectTypeRelation = 4,
  ObjectTypeFeature = 5,
  ObjectTypeMappingData = 6,
  ObjectTypeReorderBlendsOptions = 7,
  ObjectTypeCutOptions = 8,
  ObjectTypeCopyOptions = 9,
  ObjectTypeDeleteFacesOptions = 10,
  ObjectTypeShellOptions = 11,
  ObjectTypePasteOptions = 12,
  ObjectTypeOffsetFacesOptions = 13,
  ObjectTypeUserDefinedPattern = 14,
  ObjectTypeSection = 15,
  ObjectTypeRectangularPattern = 16,
  ObjectTypeCircularPattern = 17,
  ObjectTypeFeatureProcedureData = 18,
  ObjectTypeVirtualVertex = 19,
  ObjectTypeRule = 20,
  ObjectTypeFoundData = 21,
  ObjectTypeTaperOptions = 22,
  ObjectTypeReplaceOptions = 23,
  ObjectTypeMakeFeatureOptions = 24,
  ObjectTypeReplaceFacesWithSheetOptions = 25,
  ObjectTypeExtractBodyPersistentDataOptions = 26,
  ObjectTypeRestoreBodyPersistentDataOptions = 27,
  ObjectTypeRemoveFaceShellPersistentDataOptions = 28,
  ObjectTypeBodyIsPasteToolOptions = 29,
  ObjectTypeMakeOffsetOptions = 30,
  ObjectTypePlateOptions = 31,
  ObjectTypeConnectorOptions = 32,
  ObjectTypeIdentifyChamfersOptions = 33,
  ObjectTypeEditChamfersOptions = 34,
  ObjectTypeCoordinateSystem = 35,
  ObjectTypeFeatureSetUndersOptions = 36,
  ObjectTypeFeatureRestoreTopolsOptions = 37,
  ObjectTypeRPFInformation = 38,
  ObjectTypeCreateOffsetOptions = 39,
  ObjectTypeFeatureRemoveTopolsOptions = 40,
  ObjectTypeEquivalenceClass = 41,
  ObjectTypeEquivalenceClassReference = 42,
  ObjectTypeFoundDataMember = 43,
  ObjectTypeMakeBlendsOptionsTag = 44,
  ObjectTypeIdentifyBlendsOptionsTag = 45,
  ObjectTypeDeleteBlendsOptionsTag = 46,
  ObjectTypeSectionGenerateGeometryOptions = 47,
  ObjectTypeIdentifyBlendsOptions = 48,
  ObjectTypeBodyExpandConstructionBodiesOptions = 49,
  ObjectTypeCoplaxisPlane = 50,
  ObjectTypeFoundRelationshipInformation = 51,
  ObjectTypeOperationGetMissedRelationshipsOptions = 52,
  ObjectTypePart = 53,
  ObjectTypeSectionAddGeometryOptions = 54,
  ObjectTypeBendConstruction = 55,
  ObjectTypeFindGeometricHoleFeaturesOptions = 56,
  ObjectTypePlateConstruction = 57,
  ObjectTypeProfile = 58,
  ObjectTypeDeleteProfileEdgesOptions = 59,
  ObjectTypeFeatureProcedureRecreateCallbackInformation = 60,
  ObjectTypeFindOffsetClustersOptions = 61,
  ObjectTypeFindGeometricChamfersOptions = 62,
  ObjectTypeUserDefinedFacePattern = 14,
  ObjectTypeRectangularFacePattern = 16,
  ObjectTypeCircularFacePattern = 17,
  ObjectTypeContourFlange = 63,
  ObjectTypeFindGeometricFeaturePatternsOptions = 64,
  ObjectTypeStructureObject = 65,
  ObjectTypeCorner = 66,
  ObjectTypeFindGeometricCloneFeaturesOptions = 67,
  ObjectTypeMirror = 68,
  ObjectTypeThreeDSketch = 69,
  ObjectTypeWrapCut = 70,
  ObjectTypeCheckOptionsTag = 71,
  ObjectTypeControlPoint = 72,
  ObjectTypeInterpolationPoint = 73,
  ObjectTypeLoop = 74,
  ObjectTypeLoopReference = 75,
  ObjectTypeCreateWireBodiesOptions = 76);

ZELMO_ENUM(OffsetDominanceType, OffsetDominanceTypeNone,
  OffsetDominanceTypeNone = 1,
  OffsetDominanceTypeFirst = 2,
  OffsetDominanceTypeSecond = 3,
  OffsetDominanceTypeSymmetric = 4);

ZELMO_ENUM(OperationDetachMode, OperationDetachModeOff,
  OperationDetachModeOff = 0,
  OperationDetachModeOn = 1);

ZELMO_ENUM(OperationType, OperationTypeNone,
  OperationTypeNone = 0,
  OperationTypeDragLinear = 1,
  OperationTypeDragByTransform = 2,
  OperationTypeDragPlanar = 3,
  OperationTypeDragRotate = 4,
  OperationTypeEvaluate = 5,
  OperationTypeDragCircularFacePatternSpacing = 6,
  OperationTypeDragRectangularFacePatternXSpacing = 7,
  OperationTypeDragRectangularFacePatternYSpacing = 8,
  OperationTypeDragBlendRadius = 9,
  OperationTypeDragOffsetFaces = 10,
  OperationTypeDragShellThickness = 11,
  OperationTypeChangeSheetMetalThickness = 12,
  OperationTypeReplace = 13,
  OperationTypeEditFeatures = 14,
  OperationTypeCreateOffset = 15,
  OperationTypeTaper = 16,
  OperationTypeEditFacePattern = 17,
  OperationTypeEditChamfers = 18,
  OperationTypeEditCorners = 19,
  OperationTypeDragScaleValue = 20,
  OperationTypeChangeConnectorNeutralFactor = 21,
  OperationTypePreviewConfigure = 22,
  OperationTypeChangeAndEvaluate = 23,
  OperationTypeDragConicRho = 24);

ZELMO_ENUM(OrthoLockingMode, OrthoLockingModePrinciplePlanes,
  OrthoLockingModeOff = 1,
  OrthoLockingModeLocalXYZ = 2,
  OrthoLockingModePrinciplePlanes = 3,
  OrthoLockingModeLocalXYZRelationshipBased = 4);

ZELMO_ENUM(PasteType, PasteTypeDefault,
  PasteTypeDefault = 0,
  PasteTypeAdd = 1,
  PasteTypeSubtract = 2);

ZELMO_ENUM(PatternBehaviourType, PatternBehaviourTypeExplicit,
  PatternBehaviourTypeExplicit = 0,
  PatternBehaviourTypeAutomatic = 1);

ZELMO_ENUM(PreviewMode, PreviewModeOff,
  PreviewModeOff = 0,
  PreviewModeFailureOnly = 1,
  PreviewModeAlways = 2);

ZELMO_ENUM(ProfileSolverType, ProfileSolverType3D,
  ProfileSolverType2D = 0,
  ProfileSolverType3D = 1);

ZELMO_ENUM(ReferenceBehaviour, ReferenceBehaviourModelling,
  ReferenceBehaviourModelling = 1,
  ReferenceBehaviourPositioning = 2);

ZELMO_ENUM(ReferenceHelpDataType, ReferenceHelpDataTypeNone,
  ReferenceHelpDataTypeNone = 0,
  ReferenceHelpDataTypePosition = 1,
  ReferenceHelpDataTypeParameter = 2,
  ReferenceHelpDataTypeFixedParameter = 3,
  ReferenceHelpDataTypePoint = 4);

ZELMO_ENUM(ReferenceSubtype, ReferenceSubtypeBoundary,
  ReferenceSubtypeBoundary = 0,
  ReferenceSubtypeCentre = 1,
  ReferenceSubtypeAxis = 2);

ZELMO_ENUM(RelationEndBehaviourType, RelationEndBehaviourTypeMoving,
  RelationEndBehaviourTypeMoving = 0,
  RelationEndBehaviourTypePotentiallyFixed = 1,
  RelationEndBehaviourTypeFixed = 2);

ZELMO_ENUM(RelationSubtype, RelationSubtypeBoundary,
  RelationSubtypeBoundary = 0,
  RelationSubtypeCentre = 1,
  RelationSubtypeAxis = 2);

ZELMO_ENUM(RelationType, RelationTypeFixed,
  RelationTypeDistance = 0,
  RelationTypeDirectedDistance = 1,
  RelationTypeAngle = 2,
  RelationTypePlanarAngle = 3,
  RelationTypeHalfAngle = 4,
  RelationTypeRadius = 5,
  RelationTypeMinorRadius = 6,
  RelationTypeEqualRadius = 7,
  RelationTypeSimilar = 8,
  RelationTypeParallel = 9,
  RelationTypePerpendicular = 10,
  RelationTypeCoincident = 11,
  RelationTypeConcentric = 12,
  RelationTypeTangent = 13,
  RelationTypeSymmetric = 14,
  RelationTypeCoPlanar = 15,
  RelationTypeCoPlaxis = 16,
  RelationTypeFixed = 17,
  RelationTypeRigid = 18,
  RelationTypeMidPoint = 19,
  RelationTypeOffset = 20,
  RelationTypeEqualDirection = 21,
  RelationTypeEqualCurvature = 22,
  RelationTypeLength = 23);

ZELMO_ENUM(RelaxableObjectMode, RelaxableObjectModeNone,
  RelaxableObjectModeNone = 0,
  RelaxableObjectModeAll = 1);

ZELMO_ENUM(RelaxableObjectType, RelaxableObjectTypeApplicationConstraint,
  RelaxableObjectTypeApplicationConstraint = 0,
  RelaxableObjectTypeApplicationConstantDimension = 1,
  RelaxableObjectTypeApplicationDrivingDimension = 2);

ZELMO_ENUM(RepairDistantClashMode, RepairDistantClashModeOff,
  RepairDistantClashModeOff = 0,
  RepairDistantClashModeOn = 1);

ZELMO_ENUM(ReplaceEdgesUseType, ReplaceEdgesUseTypeAttempt,
  ReplaceEdgesUseTypeAttempt = 1,
  ReplaceEdgesUseTypeYes = 2,
  ReplaceEdgesUseTypeExisting = 3);

ZELMO_ENUM(ReplaceMergeType, ReplaceMergeTypeNo,
  ReplaceMergeTypeNo = 1,
  ReplaceMergeTypeIn = 2,
  ReplaceMergeTypeOut = 3);

ZELMO_ENUM(RuleState, RuleStateApply,
  RuleStateApply = 0,
  RuleStateRelax = 1);

ZELMO_ENUM(RuleType, RuleTypeDoNotMove,
  RuleTypeDoNotMove = 0,
  RuleTypeDoNotRotate = 1,
  RuleTypeRelativeAngle = 2,
  RuleTypeTranslateInDir = 3,
  RuleTypeMinimiseTranslation = 4,
  RuleTypeKeepRadius = 5,
  RuleTypeKeepMinorRadius = 6,
  RuleTypeKeepHalfAngle = 7,
  RuleTypeTreatAsBlend = 8,
  RuleTypeKeepCoincident = 9,
  RuleTypeKeepParallel = 10,
  RuleTypeKeepPlanarAngle = 11,
  RuleTypeKeepDistance = 12,
  RuleTypeKeepRigid = 13,
  RuleTypeKeepPerpendicular = 14,
  RuleTypeKeepPatternSpacing = 15,
  RuleTypeDoNotSlide = 16);

ZELMO_ENUM(SelfSymmetricBehaviourType, SelfSymmetricBehaviourTypeAutomatic,
  SelfSymmetricBehaviourTypeAutomatic = 0,
  SelfSymmetricBehaviourTypeMergeIntoPositiveSide = 1);

ZELMO_ENUM(ShellLikeMode, ShellLikeModeOff,
  ShellLikeModeOff = 1,
  ShellLikeModeIgnoreShellLikeConcentricCylinders = 2);

ZELMO_ENUM(ShellLocalFaceType, ShellLocalFaceTypeNone,
  ShellLocalFaceTypeNone = 0,
  ShellLocalFaceTypeExclude = 1,
  ShellLocalFaceTypeAdd = 2);

ZELMO_ENUM(ShellType, ShellTypeInwards,
  ShellTypeInwards = 1,
  ShellTypeOutwards = 2,
  ShellTypeSymmetric = 3);

ZELMO_ENUM(SolutionDataMode, SolutionDataModeOff,
  SolutionDataModeOff = 0,
  SolutionDataModeOn = 1);

ZELMO_ENUM(StaggerType, StaggerTypeNone,
  StaggerTypeNone = 1,
  StaggerTypeHalfOffset = 2,
  StaggerTypeDimensionedOffset = 3);

ZELMO_ENUM(StepFaceType, StepFaceOff,
  StepFaceOff = 0,
  StepFaceOnAllEdges = 1,
  StepFaceOnSmoothEdges = 2,
  StepFaceOnIfNotCoincident = 3,
  StepFaceOnSmoothNonSiteEdges = 4);

ZELMO_ENUM(StructureObjectBehaviourType, StructureObjectBehaviourTypeAllRigid,
  StructureObjectBehaviourTypeAllRigid = 0,
  StructureObjectBehaviourTypeChangeLeafShape = 1,
  StructureObjectBehaviourTypeChangeSpacing = 2);

ZELMO_ENUM(TaperLaminarEdgeType, TaperLaminarEdgeTypeNormal,
  TaperLaminarEdgeTypeNormal = 1,
  TaperLaminarEdgeTypeDraw = 2);

ZELMO_ENUM(TaperMethodType, TaperMethodTypeCurve,
  TaperMethodTypeCurve = 1,
  TaperMethodTypeSurface = 2,
  TaperMethodTypeIsocline = 3,
  TaperMethodTypeOffset = 4,
  TaperMethodTypeNormal = 5);

ZELMO_ENUM(TaperStepFaceType, TaperStepFaceTypeSmoothOnly,
  TaperStepFaceTypeSmoothOnly = 0,
  TaperStepFaceTypeFail = 1,
  TaperStepFaceTypeOff = 2);

ZELMO_ENUM(UpdateMethod, UpdateMethodFaceChange,
  UpdateMethodFaceChange = 0,
  UpdateMethodAutomaticRecovery = 1,
  UpdateMethodAutomatic = 2,
  UpdateMethodMultiple = 3);

ZELMO_ENUM(UpdateSteppingMode, UpdateSteppingModeFromStart,
  UpdateSteppingModeFromStart = 0,
  UpdateSteppingModeIncremental = 1);

// The behaviour that an interaction asks for: major * 100 + minor, except the first two.
ZELMO_ENUM(Version, Version_17_03,
  Version_01_02 = 1,
  Version_02_00 = 2, Version_02_01 = 201, Version_02_02 = 202, Version_02_03 = 203,
  Version_02_04 = 204,
  Version_03_00 = 300, Version_03_01 = 301, Version_03_02 = 302,
  Version_04_00 = 400, Version_04_01 = 401, Version_04_02 = 402, Version_04_03 = 403,
  Version_04_04 = 404,
  Version_05_00 = 500, Version_05_01 = 501, Version_05_02 = 502, Version_05_03 = 503,
  Version_05_04 = 504, Version_05_05 = 505,
  Version_06_00 = 600, Version_06_01 = 601, Version_06_02 = 602, Version_06_03 = 603,
  Version_06_04 = 604, Version_06_05 = 605, Version_06_06 = 606, Version_06_07 = 607,
  Version_06_08 = 608, Version_06_09 = 609,
  Version_07_00 = 700, Version_07_01 = 701, Version_07_02 = 702, Version_07_03 = 703,
  Version_07_04 = 704,
  Version_08_00 = 800, Version_08_01 = 801, Version_08_02 = 802, Version_08_03 = 803,
  Version_08_04 = 804, Version_08_05 = 805, Version_08_06 = 806, Version_08_07 = 807,
  Version_08_08 = 808, Version_08_09 = 809, Version_08_10 = 810,
  Version_10_00 = 1000, Version_10_01 = 1001, Version_10_02 = 1002, Version_10_03 = 1003,
  Version_10_04 = 1004, Version_10_05 = 1005, Version_10_06 = 1006, Version_10_07 = 1007,
  Version_10_08 = 1008, Version_10_09 = 1009,
  Version_11_00 = 1100, Version_11_01 = 1101, Version_11_02 = 1102, Version_11_03 = 1103,
  Version_11_04 = 1104, Version_11_05 = 1105, Version_11_06 = 1106, Version_11_07 = 1107,
  Version_11_08 = 1108, Version_11_09 = 1109, Version_11_10 = 1110,
  Version_12_00 = 1200, Version_12_01 = 1201, Version_12_02 = 1202, Version_12_03 = 1203,
  Version_12_04 = 1204,
  Version_13_00 = 1300, Version_13_01 = 1301, Version_13_02 = 1302, Version_13_03 = 1303,
  Version_13_04 = 1304, Version_13_05 = 1305, Version_13_06 = 1306, Version_13_07 = 1307,
  Version_14_00 = 1400, Version_14_01 = 1401, Version_14_02 = 1402, Version_14_03 = 1403,
  Version_14_04 = 1404, Version_14_05 = 1405, Version_14_06 = 1406, Version_14_07 = 1407,
  Version_15_00 = 1500, Version_15_01 = 1501, Version_15_02 = 1502, Version_15_03 = 1503,
  Version_16_00 = 1600, Version_16_01 = 1601, Version_16_02 = 1602, Version_16_03 = 1603,
  Version_16_04 = 1604, Version_16_05 = 1605, Version_16_06 = 1606,
  Version_17_00 = 1700, Version_17_01 = 1701, Version_17_02 = 1702, Version_17_03 = 1703);

// clang-format on

}  // namespace Enums
}  // namespace ZELMO
