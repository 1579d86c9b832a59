#pragma once

// The enumerations of records and arguments that are never stored by name.
// Include "zelmo/enums.h" rather than this file.

namespace ZELMO {
inline namespace Enums {

// clang-format off

// Which blends an identification looks for, starting from the given faces.
enum BlendIdentifyType : int {
  BlendIdentifyTypeExclusiveChain = 1,  // The chain of each face.
  BlendIdentifyTypeInclusiveChain = 2,  // The same, with the blends that cross it.
  BlendIdentifyTypeMaximalChain = 3,  // As far as the toolkit can follow the chain.
  BlendIdentifyTypeWithin = 5,  // Only the faces themselves.
  BlendIdentifyTypeDependent = 6,  // The blends that roll on the faces.
};

// What gives way when a blend's radius changes.
enum BlendRadiusChangeBehaviourType : int {
  BlendRadiusChangeBehaviourTypeNone = 0,
  BlendRadiusChangeBehaviourTypeHoldBlend = 1,  // The blend's own face is held.
  BlendRadiusChangeBehaviourTypeUndersFollow = 2,  // The unders follow the blend.
};

// Which chamfers an identification looks for, starting from the given entities.
enum ChamferIdentifyType : int {
  ChamferIdentifyTypeWithin = 0,  // Only the entities themselves.
  ChamferIdentifyTypeDependent = 1,  // The chamfers that stand on them.
  ChamferIdentifyTypeInclusiveChain = 2,  // Their chains, through corners; labelled ones only.
  ChamferIdentifyTypeExclusiveChain = 3,  // The same, as far as the corners.
};

// What a check examines. Plates and connectors are named by kernel tags, the rest by objects.
enum CheckItemType : int {
  CheckItemTypePlate = 0,
  CheckItemTypeConnector = 1,
  CheckItemTypeCorner = 2,
  CheckItemTypeWrapCut = 3,
  CheckItemTypeRelation = 4,
  CheckItemTypeEquivalenceClass = 5,
  CheckItemTypeLoop = 6,
};

enum CircularPatternSpacingType : int {
  CircularPatternSpacingTypeArc = 0,
  CircularPatternSpacingTypeFullCircle = 1,  // The occurrences close the turn.
};

// How an operation changes a contour flange.
enum ContourFlangeEditType : int {
  ContourFlangeEditTypeRow = 0,
  ContourFlangeEditTypeColumn = 1,
  ContourFlangeEditTypeWhole = 2,
  ContourFlangeEditTypeNone = 3,
};

enum EdgeSenseType : int {
  EdgeSenseTypeUnset = 0,
  EdgeSenseTypeForward = 1,
  EdgeSenseTypeReversed = 2,
};

// What an edit does at one position of a pattern.
enum EditFacePatternActionType : int {
  EditFacePatternActionTypeKeep = 0,
  EditFacePatternActionTypeRemove = 1,
  EditFacePatternActionTypeAdd = 2,
};

enum FeatureGroupStatus : int {
  FeatureGroupStatusFree = 0,  // Neither chosen nor ruled out.
  FeatureGroupStatusChosen = 1,
  FeatureGroupStatusExcluded = 2,  // By the caller, or for sharing a face with a chosen feature.
};

enum FindGeometricFeatureType : int {
  FindGeometricFeatureTypeHole = 0,
  FindGeometricFeatureTypePattern = 1,
  FindGeometricFeatureTypeClone = 2,
  FindGeometricFeatureTypeCustom = 3,  // Described by the application; the engine finds none.
};

// The kinds of geometry that have a stretch mode of their own.
enum GeometryType : int {
  GeometryTypeCylinder = 7,
};

enum HoleFeatureType : int {
  HoleFeatureTypeBlind = 0,  // Open at its origin only.
  HoleFeatureTypeThrough = 1,
};

// One section of a hole's profile. Read from the other end, each kind becomes its reversed twin.
enum HoleSignatureComponentType : int {
  HoleSignatureComponentTypeCylinder = 0,
  HoleSignatureComponentTypeCone = 1,
  HoleSignatureComponentTypeReversedCone = 2,
  HoleSignatureComponentTypeFirstBlend = 3,
  HoleSignatureComponentTypeReversedFirstBlend = 4,
  HoleSignatureComponentTypeSecondBlend = 5,
  HoleSignatureComponentTypeReversedSecondBlend = 6,
  HoleSignatureComponentTypePlane = 7,
  HoleSignatureComponentTypeReversedPlane = 8,
};

// What a comparison of two interactions looks at. "Parts" means instances and parts only;
// "Extended" adds the toolkit's data to the comparison of bodies.
enum InteractionCompareType : int {
  InteractionCompareTypeAll = 0,
  InteractionCompareTypePartsAndBodies = 1,
  InteractionCompareTypeObjects = 2,
  InteractionCompareTypeParts = 3,
  InteractionCompareTypeAllIgnoringIds = 4,
  InteractionCompareTypeAllIgnoringIdsExtended = 5,
  InteractionCompareTypeAllExtended = 6,
  InteractionCompareTypePartsAndBodiesExtended = 7,
};

// The side of its base curve on which an offset curve lies.
enum OffsetCurveSide : int {
  OffsetCurveSideLeft = 0,
  OffsetCurveSideRight = 1,
};

enum ParameterChangeType : int {
  ParameterChangeTypeUnchanged = 0,
  ParameterChangeTypeChanged = 1,
};

enum PatternDataType : int {
  PatternDataTypeRectangular = 0,
  PatternDataTypeCircular = 1,
};

enum PatternShape : int {
  PatternShapeRectangular = 0,
  PatternShapeLinear = 1,
  PatternShapeCircular = 2,  // The features' axes are not square to the pattern's.
  PatternShapeSkewedRectangular = 3,
  PatternShapeRadialCircular = 4,  // The features' axes are square to the pattern's.
};

enum RelationshipMemberType : int {
  RelationshipMemberTypeEntity = 0,
  RelationshipMemberTypeFoundRelationship = 1,
};

// What became of the old tags of a tracking record.
enum TrackingDataType : int {
  TrackingDataTypeUnknown = 0,
  TrackingDataTypeDeleted = 1,
  TrackingDataTypeMerged = 2,
  TrackingDataTypeCreated = 3,
  TrackingDataTypeSplit = 4,
  TrackingDataTypeDerived = 5,  // Only handed on from the kernel or the toolkit.
  TrackingDataTypeModified = 6,
  TrackingDataTypeReplaced = 7,  // Only handed on from the toolkit.
};

// clang-format on

}  // namespace Enums
}  // namespace ZELMO
