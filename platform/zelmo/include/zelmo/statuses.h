#pragma once

// What the API answers: result codes, statuses, and the places where it reports progress.
// Include "zelmo/enums.h" rather than this file.

#include "zelmo/enum_definition.h"

namespace ZELMO {
inline namespace Enums {

// clang-format off

// The outcome of a call. Zero is success, so `if (result)` tests for failure.
ZELMO_ENUM(ResultType, ResultTypeOk,
  ResultTypeOk = 0,
  ResultTypeBadInput = 1,  // An argument is wrong, or the call failed for no more exact reason.
  ResultTypeNotSupported = 4,  // The request is well formed, but the engine does not do it.
  ResultTypeFailure = 5,  // A tag names nothing, or a step inside the engine failed.
  ResultTypeOperationInProgress = 6,  // Refused while an operation is set.
  ResultTypeNoImmediateDrag = 7,  // A drag step came without a drag having been set.
  ResultTypeBadReference = 8,  // Repeated, dangling, or on the wrong kind of geometry.
  ResultTypeNoKernelSession = 9,  // The application has not started the kernel.
  ResultTypeKernelRollbackOff = 10,  // The kernel session runs without rollback.
  ResultTypeBadSelection = 14,  // It does not admit the reference, or suit the operation.
  ResultTypeEmptySelection = 15,  // The operation needs a selection.
  ResultTypeFaceIsFixed = 16,  // A fixed relation holds the face.
  ResultTypeFaceRadiusIsFixed = 17,  // A radius or minor-radius relation holds the face.
  ResultTypeUnknownReferenceId = 19,  // A stored id names no reference.
  ResultTypeNotOnBody = 21,  // A reference is missing, or its geometry belongs to no body.
  ResultTypeOffsetBlendsNotTogether = 23,  // Mutually offset blends must be edited together.
  ResultTypeObjectsDiffer = 26,  // Two compared interactions differ in their objects.
  ResultTypeBodiesDiffer = 27,  // Two compared interactions differ in their bodies.
  ResultTypeBadShellType = 28,  // Neither inwards, outwards nor symmetric.
  ResultTypeNoOperationSet = 29,  // The call needs an operation.
  ResultTypeOperationAlreadyStarted = 30,  // Allowed only before the operation starts.
  ResultTypeOperationNotStarted = 31,  // There is no start mark to work from or return to.
  ResultTypeOperationNotConfigured = 32,  // The operation must be configured first.
  ResultTypeOperationAlreadySet = 33,  // Clear the previous operation first.
  ResultTypeBodyNotBare = 34,  // The body is instanced, referenced or in a part.
  ResultTypeReintegrationFailed = 35,  // The face change that puts a feature back was refused.
  ResultTypeFaceChangeFailed = 36,  // The faces could not take their new geometry.
  ResultTypeFeatureCallbackNotSet = 38,  // A complex feature's callback is needed and missing.
  ResultTypeFeatureCallbackFailed = 39,  // It failed, or a dependent feature is excluded.
  ResultTypeFeatureNotPristine = 40,  // A complex feature to remove has been altered.
  ResultTypeEntityInComplexFeature = 41,  // A complex feature owns or depends on the entity.
  ResultTypeFeatureDependencyCycle = 42,  // Features to recreate depend on each other.
  ResultTypeBadCallbackObject = 43,  // A construction callback returned the wrong kind of object.
  ResultTypePlaneNotCoincident = 44,  // A late-bound plane does not lie on its face.
  ResultTypeBadEquationRelation = 45,  // An equation names a missing or valueless relation.
  ResultTypeEntityGroupLost = 46,  // Removing features left no member of a group alive.
  ResultTypeEntityNotVariational = 47,  // A feature or a laminar edge rules the entity's geometry.
  ResultTypeEntityLost = 48,  // Removing features took an entity that is still needed.
  ResultTypeDuplicate = 49,  // A reference, face, seed, key or label is given twice.
  ResultTypeIncompatibleFaces = 50,  // Canonical kinds or coincident-control faces do not fit.
  ResultTypeBadLabel = 51,  // The feature has no such label.
  ResultTypeDifferentBodies = 52,  // The entities must lie in one body.
  ResultTypeFeatureMismatch = 53,  // The tool feature is not the target's.
  ResultTypeCanonicalCountMismatch = 54,  // Tool and target differ in their canonical counts.
  ResultTypeWrongEntityKind = 55,  // The entity or body is unsuitable for the call.
  ResultTypeFurtherFeaturesFound = 56,  // More complex features depend on those to remove.
  ResultTypeIncompatibleInput = 62,  // The references, entities or data do not suit each other.
  ResultTypeInconsistentValues = 63,  // Values that must agree differ, or their count is wrong.
  ResultTypeValueOutOfRange = 65,  // A radius, rho, distance, index or interval is out of bounds.
  ResultTypeCannotHeal = 66,  // The gap left by deleted faces or profile edges cannot be closed.
  ResultTypeModellingFailed = 67,  // Any other geometric failure of a modelling call.
  ResultTypeDuplicateEntity = 69,  // A face, edge or loop reference is given twice.
  ResultTypePasteFailed = 78,  // Lumps cut out for a face change could not be put back.
  ResultTypeWrongOwner = 80,  // The entity lies in the wrong profile or body.
  ResultTypeWrongEntityClass = 81,  // Not an edge, or not the kind or loop required.
  ResultTypeReplacementInOtherPartition = 82,  // It must share its face's partition.
  ResultTypeRuleAlreadyExists = 85,  // A late rule was asked for where an equal rule exists.
  ResultTypeLateRuleAlreadyExists = 86,  // A rule was asked for where an equal late rule exists.
  ResultTypeRepairFailed = 87,  // The rounds ran out, or a repair lacks a usable face or surface.
  ResultTypeNoSolveInformation = 88,  // No solve status can be given for the object.
  ResultTypeBadBlendCap = 89,  // The cap is malformed, or names a face that is not being deleted.
  ResultTypeDifferentParts = 90,  // Two instances must place the same part.
  ResultTypeAborted = 91,  // The application asked the running call to stop.
  ResultTypeIncompatibleGeometry = 92,  // Classes or planes cannot merge; an unusable base curve.
  ResultTypeUnsupportedSectionGeometry = 93,  // The solver cannot represent a section's source.
  ResultTypeUnsupportedGeometry = 94,  // The solver, or a 3D sketch, cannot represent the geometry.
  ResultTypeUpdateMethodNotSupported = 97,  // The update method cannot be chosen.
  ResultTypeConfigureAlreadyAttempted = 101,  // Allowed only before a configure.
  ResultTypeBadFindLevel = 102,  // "Not supported" was given for a supported combination.
  ResultTypeBadCoplaxisReferences = 103,  // The references do not make a coplaxis plane.
  ResultTypeClassesDoNotSuitRelation = 105,  // The relation type cannot bind these classes.
  ResultTypeDifferentClassTypes = 106,  // Equivalence classes must be of one type to merge.
  ResultTypeMemberInstanceConflict = 107,  // The member's part or instance does not fit the class.
  ResultTypeAlreadyMember = 108,  // The object is in the class already.
  ResultTypeAlreadyInClassOfType = 109,  // The object is in another class of that type.
  ResultTypeEmptyClass = 110,  // The class has neither members nor a head reference.
  ResultTypeBadParentClass = 111,  // The member must be in exactly one class, and not as its head.
  ResultTypeMemberDoesNotSuitClass = 112,  // Wrong class type or incompatible geometry.
  ResultTypeNotMember = 113,  // The object does not belong to the class or the found data.
  ResultTypeMemberStateNotAllowed = 114,  // The found data cannot hold a state for the object.
  ResultTypeTooManyMembers = 115,  // More members than the found relationship has.
  ResultTypeTooFewMembers = 116,  // Fewer members than the found relationship has.
  ResultTypeMembersDoNotMatch = 117,  // A member is repeated, or is not one of the candidates.
  ResultTypeClassTypeNotAllowed = 118,  // The class cannot take the new type.
  ResultTypeConstructionBodyFound = 119,  // The compatibility check met a construction body.
  ResultTypeAlreadyPropagated = 121,  // The interaction was configured by propagation.
  ResultTypeConfigureNotAttempted = 122,  // Allowed only after a configure.
  ResultTypeBadProfilePlane = 123,  // A vector is missing, zero, skew, or off XY for the 2D solver.
  ResultTypeBadWireBody = 124,  // The body cannot be used in the profile or sketch.
  ResultTypeNoOffsetDirection = 125,  // No direction is given for a profile edge's wire.
  ResultTypeCannotDeleteAllEdges = 126,  // A profile body must keep an edge.
  ResultTypeRigidFeatureCallbacksNotSet = 127,  // Rigid procedural features need both callbacks.
  ResultTypeRigidFeatureRemovalFailed = 128,  // The features cannot be removed consistently.
  ResultTypeEntityNotFound = 129,  // A face to extend is dead, or a preview has no seed edge.
  ResultTypeExtensionRaisedFlag = 130,  // The change to extended surfaces raised its flag.
  ResultTypeReplacementSurfaceNotFound = 131,  // No replace operation knows the surface.
  ResultTypeSurfacesStillTooSmall = 132,  // The application's extensions did not suffice.
  ResultTypeSurfaceExtensionCallbackFailed = 133,  // The callback answered with a failure.
  ResultTypeExtendedSurfacesNotApplied = 134,  // The faces could not take the extended surfaces.
  ResultTypeImpureOffsetRelation = 135,  // The operation's offset has an impure connection.
  ResultTypeNonAnalyticRelation = 136,  // Across partitions or instances, only analytic geometry.
  ResultTypeLabelAlreadyApplied = 137,  // The toolkit holds the label already.
  ResultTypeContourFlangeBendMissing = 138,  // Two plates are not joined by a complete bend.
  ResultTypeBadCornerData = 139,  // A corner's faces are not coplanar, or its data is inconsistent.
  ResultTypeNoOccurrenceTransform = 140,  // The update recorded none for the occurrence.
  ResultTypeContourFlangeNotPlanar = 141,  // The base lines do not lie in one plane.
  ResultTypeCornerOffHealPlane = 142,  // A flared corner's faces leave the heal plane.
  ResultTypePointNotDetermined = 143,  // The solver could not fix the point asked for.
  ResultTypeNoNeutralFactor = 144,  // The connector has no neutral factor.
  ResultTypeWrapCutNotContinuous = 145,  // The cut does not carry on across its bend.
  ResultTypeNotInOnePart = 146,  // The faces or features must lie in one part.
  ResultTypeModelNotUpdated = 147,  // Allowed only after a successful update.
  ResultTypeCornerFaceNeedsTwoPlanes = 148,  // A corner's thickness face would have to split.
  ResultTypeBadAxes = 149,  // The axes of a circle or ellipse are zero, skew or off the plane.
  ResultTypeZeroDirection = 150,  // A line's direction or a plane's normal has no length.
  ResultTypeBadSplineDegree = 151,  // The degree is below 1.
  ResultTypeBadSplineControlPoints = 152,  // Too few for the degree, or refused by the solver.
  ResultTypeBadSplineKnots = 153,  // The wrong number of knots, or decreasing ones.
  ResultTypeBadSplineWeights = 154,  // The wrong number of weights, or one that is not positive.
  ResultTypeWrongPartition = 155,  // The entities, or the current partition, are not the right one.
  ResultTypeRadiusNotPositive = 156,  // The step would take a radius to zero or through it.
  ResultTypeUnsuitableGeometry = 157,  // Not free geometry; not a line, circle or ellipse edge.
  ResultTypePreviewInProgress = 158,  // Refused while a configure is being previewed.
  ResultTypeNoDetachEdge = 159,  // A selected point or vertex has no edge to detach.
  ResultTypeBadSelectionEdges = 160,  // They do not fit the edges at the detached vertex.
  ResultTypeBadSplineInterpolation = 162,  // The interpolation data cannot be used.
  ResultTypeTransformLeavesProfilePlane = 163,  // A profile entity must stay in its plane.
  ResultTypeChangeDoesNotSuitGeometry = 164,  // Such as a new radius for a line.
  ResultTypeEdgesDoNotFormLoop = 165,  // The edges must make one loop.
  ResultTypeReferenceAlreadyInLoop = 166,  // An edge belongs to one loop at most.
  ResultTypeEqualDirectionNeedsHelpData = 167,  // On a B-curve.
  ResultTypeEqualDirectionNeedsHelpPoint = 168,  // On a circle.
  ResultTypeEqualCurvatureNeedsHelpData = 169,  // On a B-curve.
  ResultTypeVersionNotSupported = 171,  // The API version asked for is newer than the engine.
  ResultTypeCurveEndsDoNotMeet = 172,  // Ends to be connected are missing or apart.
  // The faces would run into faces elsewhere in the body, which the distant-clash repair would have
  // mended had it been on (`SetRepairDistantClashMode`).
  ResultTypeDistantClashRepairOff = 173,

  // Errors of the face-change toolkit that are handed on as they are (gyx/types.h).
  ResultTypeBadToolkitOption = 61,
  ResultTypeBadTolerance = 64,
  ResultTypeFacesClash = 68,
  ResultTypeDuplicateFeatureMember = 70,
  ResultTypeBodyNegated = 71,
  ResultTypeCannotCap = 72,
  ResultTypeBlendFailed = 73,
  ResultTypeOffsetFailed = 74,
  ResultTypeTaperFailed = 75,
  ResultTypeToolMissesTarget = 76,
  ResultTypeNotAPasteTool = 77,
  ResultTypeNotABlend = 79,
  ResultTypeWrongBodyType = 95,
  ResultTypeBadConstructionBody = 96,
  ResultTypeChangeDependencyCycle = 99,
  ResultTypeFacesNotOffset = 100,
  ResultTypeRelationsExtracted = 170);

// How far one step of an operation got. Below `Updated` the step is refused and the model is left
// as it was, unless the preview mode keeps what a failed step made.
//
// A step answers `NothingToApply` with a result of `Ok` when its solve ran to the end but did not
// give what the step asked for: the solver found no position for every geometry that it holds (the
// constraints that configure set up have no solution that far, say a round of kept radius that can
// no longer touch both of its faces), or found one that leaves every selected entity where it was.
// A one-shot edit that cannot be set up answers it too.
ZELMO_ENUM(UpdateStatus, UpdateStatusSolveFailed,
  UpdateStatusSolveFailed = 0,  // The solve could not run or failed, or the step was aborted.
  UpdateStatusNothingToApply = 1,  // The solve moved nothing that was asked for; see above.
  UpdateStatusUpdateFailed = 2,  // The model could not take the solution.
  UpdateStatusUpdated = 3);

// What part an object played in the last solve.
enum SolveStatus : int {
  SolveStatusUndecided = 0,  // Nothing is known of it.
  SolveStatusSolved = 1,  // At least one of its dimensions or geometries takes part in the solve.
  SolveStatusRigidOrFixed = 2,  // Its dimensions all lie in a rigid set or on fixed geometry.
};

// Whether a snapping update made one of its conditions hold.
enum SnappingConditionStatus : int {
  SnappingConditionStatusNotSnapped = 0,
  SnappingConditionStatusSnapped = 1,
};

// What a validity check found wrong with an object or an entity.
enum InvalidityType : int {
  InvalidityTypeNone = 0,
  InvalidityTypeBadLink = 1,  // What it refers to is missing, foreign or of the wrong class.
  InvalidityTypeBadObject = 2,  // Its own type, tag, id or shape is wrong.
  InvalidityTypeBadAttribute = 3,  // A reference's kernel attribute is missing or points elsewhere.
  InvalidityTypeBadGroup = 4,  // A reference's kernel group does not hold exactly its entity.
  InvalidityTypeDeadEntity = 5,  // Its entity or body is not alive, or not usable.
  InvalidityTypeDuplicateReference = 6,  // Two references name one entity in one instance.
  InvalidityTypeBodyCheckFailed = 7,  // The kernel's check finds a fault in the body.
  InvalidityTypePlateBadLayerGeometry = 8,  // The layers are not both planes or both cylinders.
  InvalidityTypePlateLayerFaceOffLayer = 9,  // A face leaves the surface of its layer.
  InvalidityTypePlateWrongThickness = 10,  // The layers are not the plate's thickness apart.
  InvalidityTypePlateBadBorderFace = 12,  // A border face is not square to the layers.
  InvalidityTypeBendFacesNotCoincident = 13,  // The cylinders of one side differ.
  InvalidityTypeBendPlaneTilted = 15,  // A planar layer face is not parallel to the bend's axis.
  InvalidityTypeBendCylinderSkew = 16,  // A cylindrical layer face has a skew axis.
  InvalidityTypeBendNotTangent = 17,  // A layer face does not touch the bend's cylinder.
  InvalidityTypeWrapCutBadFace = 18,  // A reference is not to a cut face.
  InvalidityTypeWrapCutNotOnTwoPlates = 19,  // The cut faces must lie on exactly two plates.
  InvalidityTypeWrapCutPlatesNotJoined = 20,  // No joint joins the two plates.
  InvalidityTypeWrapCutBadConnector = 21,  // The joint is not one that a cut can wrap round.
  InvalidityTypeWrapCutNoMapping = 22,  // No faces are paired across the bend.
  InvalidityTypeWrapCutFaceWithoutPartner = 23,  // A face has no partner across the bend.
  InvalidityTypeWrapCutPartnerNotFace = 24,  // One of a pair is not a face.
  InvalidityTypeWrapCutNotContinuous = 25,  // A pair does not coincide when flattened.
  InvalidityTypeCornerNotPerpendicular = 26,  // Thickness planes against the corner line.
  InvalidityTypeCornerWrongGap = 27,  // The gap differs from the gap size.
  InvalidityTypeCornerWrongOverlap = 28,  // The overlap, or the gap beside it, is wrong.
  InvalidityTypeCornerFacesNotCoplanar = 29,  // The thickness faces of one side differ in plane.
  InvalidityTypeRelationNotEvaluated = 30,  // A trial solve could not judge the relation.
  InvalidityTypeRelationNotSatisfied = 31,
  InvalidityTypeClassBadMember = 32,  // A member is missing, foreign or unsuitable.
  InvalidityTypeClassNotEvaluated = 33,  // The equivalence class could not be judged.
  InvalidityTypeClassNotSatisfied = 34,
  InvalidityTypeLoopBadEdge = 35,  // An edge is not a usable profile edge.
  InvalidityTypeLoopNotConnected = 36,  // The edges do not form a loop.
  InvalidityTypeLoopRefusedBySolver = 37,
};

// The places at which the engine reports its progress. At all but 1, 5, 6 and 47 it also asks
// whether the application wants it to stop.
enum CodePosition : int {
  CodePositionNone = 0,
  CodePositionBeforeHeavyweightLock = 1,
  CodePositionBeforeToolkitCall = 2,
  CodePositionAfterAbortedToolkitCall = 3,
  CodePositionAfterToolkitCall = 4,
  CodePositionAfterHeavyweightUnlock = 5,
  CodePositionAbortMutexHeld = 6,
  CodePositionNumericSolver = 7,  // Inside the constraint solver's numerical stages.
  CodePositionSolverManager = 8,  // Inside the constraint solver's configure and autodefine.
  CodePositionBeforeSupports = 9,  // The solver asks what supports a geometry.
  CodePositionBeforeAutodefine = 10,
  CodePositionAfterAutodefine = 11,
  CodePositionBeforeEvaluate = 12,
  CodePositionAfterEvaluate = 13,
  CodePositionBeforeSolverConfigure = 14,
  CodePositionAfterSolverConfigure = 15,
  CodePositionCollectionPair = 16,  // Algorithm 1: each pair of a collection pass.
  CodePositionAfterConfigure = 17,
  CodePositionAfterSolve = 18,
  CodePositionAfterPostSolverOperation = 19,
  CodePositionAfterModelRepair = 20,
  CodePositionBeforeFeatureRecreate = 21,  // Each complex feature's recreate callback.
  CodePositionBeforeFeatureRemove = 22,  // Each complex feature's remove callback.
  CodePositionPivotPoints = 23,  // The search for a virtual vertex's pivot.
  CodePositionSolveInformation = 24,
  CodePositionAcceptFoundRelation = 25,  // The relation finder decides a record.
  CodePositionAcceptSymmetricRelation = 26,  // The same, for rebuilt symmetric pairs.
  CodePositionTangentRelation = 27,  // Each tangency examined for a virtual vertex.
  CodePositionCoplanarClass = 28,  // Each planar pair sorted into a class.
  CodePositionConcentricClass = 29,  // Each axial pair sorted into a class.
  CodePositionBeforeConstructionCallback = 30,  // A complex feature's construction callback.
  CodePositionCoincidentControl = 31,  // Algorithm 1: collecting coincident controls.
  CodePositionGenerateRelations = 32,  // The relation finder makes its candidates.
  CodePositionMinimalRelationSet = 33,  // Each class reduced to its minimal relations.
  CodePositionFindEquivalenceClasses = 34,  // Each seed of configure's search for classes.
  CodePositionAddFoundRelations = 35,  // Each seed or relation that configure adds.
  CodePositionBeforeNextRule = 38,
  CodePositionRuleAssessmentBegin = 39,
  CodePositionRuleAssessmentEnd = 40,
  CodePositionBehaviourGroupSearch = 41,  // Each face of a blend's behaviour group.
  CodePositionBehaviourGraphSearch = 42,  // Each node of the breadth-first search.
  CodePositionExpansion = 43,  // Algorithm 2: each pair expanded.
  CodePositionBeforeDirectConditions = 44,
  CodePositionPlateLayerFace = 45,  // Each layer face of a plate that may change radius.
  CodePositionRigidFeatureRemoval = 46,
  CodePositionEntryPoint = 47,  // An API call has found its interaction.
  CodePositionChamferSearch = 48,
  CodePositionCloneMatching = 49,  // Each node of the graph matcher's search.
};

// What a procedural-feature callback answers. For a complex feature only `Failed` is a failure;
// for a rigid feature and for a construction anything but `Ok` is.
enum FeatureProcedureCallbackStatus : int {
  FeatureProcedureCallbackStatusOk = 0,
  FeatureProcedureCallbackStatusFailed = 1,
};

// How a face of a rigid feature's new tool body relates to a face of the feature that it replaces.
// The engine supports no other type.
enum RPFLabelRelationshipType : int {
  RPFLabelRelationshipTypeReplace = 0,  // The tool's face takes over from it.
};

// What the surface-extension callback answers; anything but `Ok` is a failure.
enum SurfaceExtensionCallbackStatus : int {
  SurfaceExtensionCallbackStatusOk = 0,
  SurfaceExtensionCallbackStatusFailed = 1,
};

// Which of two complex features is recreated first.
enum FeaturePriority : int {
  FeaturePriorityFirst = 0,
  FeaturePrioritySecond = 1,
  FeaturePriorityEqual = 2,  // The features' toolkit identifiers decide.
};

// What the clash callback is told of.
enum ClashType : int {
  ClashTypeLocal = 1,    // Changed faces run into their neighbours.
  ClashTypeDistant = 2,  // Changed faces run into faces elsewhere in the body.
};

// What the clash callback asks the toolkit to do about a clash.
enum ClashCallbackBehaviour : int {
  ClashCallbackBehaviourAuto = 1,
  ClashCallbackBehaviourGrowMoving = 2,
  ClashCallbackBehaviourGrowFixed = 3,
  ClashCallbackBehaviourIgnore = 4,
  ClashCallbackBehaviourFail = 5,
  ClashCallbackBehaviourDefault = 6,  // As the interaction's options say; preset before the call.
};

// clang-format on

}  // namespace Enums
}  // namespace ZELMO
