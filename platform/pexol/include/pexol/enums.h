// The solver's enumerations. Their numbers are fixed: applications convert them by value.
//
// The letters in a name tell which layer it belongs to: GLR3 is geometry and dimensions, ZQW
// patterns and relative transforms, QZH rules and configure, ZOB relationships.

#pragma once

namespace PEXOL160000 {

// ---- Geometry and dimensions ----

enum class PEXOL_GLR3_g_type : int {
  kPoint = 0,
  kLine = 1,
  kCircle = 2,
  kPlane = 3,
  kCylinder = 4,
  kSphere = 5,
  kSweepSurface = 6,
  kParametricSurface = 7,
  kParametricCurve = 8,  // No callback describes one, so an add refuses it.
  kSplineCurve = 9,
  kSet = 10,
  kTorus = 11,
  kCone = 12,
  kEllipse = 13,
  kSplineSurface = 14,
  kSpinSurface = 15,  // Described by the callbacks of a parametric surface.
};

// Parallel, perpendicular and angle act on direction vectors, a plane's being its normal: a line
// "parallel" to a plane is normal to it.
enum class PEXOL_GLR3_d_type : int {
  kDistance = 0,    // Signed. Between planes it implies parallel; between skew lines it does not.
  kAngle = 1,       // In [0, pi], or right-handed and unbounded when measured in a plane.
  kConcentric = 2,  // One centre, one axis, or a centre on an axis.
  kRadius = 3,
  kParallel = 4,
  kPerpendicular = 5,
  kCoincident = 6,  // Like types are the same in either sense, sizes included; else one lies on
                    // the other.
  kTangent = 7,
  kMajorRadius = 10,
  kMinorRadius = 11,
  kEqualRadius = 12,
  kMidpoint = 14,    // The third geometry is as far from the first as from the second.
  kDependence = 15,  // The second geometry moves rigidly with the first.
  kEqualParameter = 17,
  kEqualDirection = 19,  // This and the next three compare curves at their help parameters.
  kEqualCurvature = 20,
  kEqualFirstDerivative = 21,
  kEqualSecondDerivative = 22,
  kCurveLength = 25,
  kSymmetric = 50,  // About the third geometry, a plane or a line.
  kHalfAngle = 51,
  kCoincidentAroundSpine = 52,  // A circle that is a cross-section of a torus.
  kCoincidentWithSpine = 53,    // A geometry on the spine circle of a torus.
  kEqualHalfAngle = 56,
  kEqualCurvatureVector = 59,
  kAnglePlanar = 60,
};

// On which side of a geometry the other end of a distance lies, while the value is positive.
enum class PEXOL_GLR3_half_space : int {
  kUnspecified = 0,
  kPositive = 1,  // On the normal's side, or outside.
  kNegative = 2,
};

// The part of a geometry that a dimension acts on. A part that it lacks stands for all of it.
enum class PEXOL_GLR3_dimension_to : int {
  kDefault = 0,
  kBoundary = 1,
  kCentre = 2,
  kAxis = 3,
  kApex = 4,
  kSpine = 5,
  kPlane = 6,  // Of a circle, an ellipse or a torus.
};

enum class PEXOL_GLR3_parametric_type : int { kPeriodic = 0, kNonPeriodic = 1 };
enum class PEXOL_GLR3_discontinuity_side : int { kBelow = 0, kAbove = 1 };

// ---- Statuses ----

// Of geometry, variable and parameter nodes.
enum class PEXOL_GLR3_g_node_status : int {
  kUnknown = 0,  // Nothing has been solved yet, or configure did not reach the node.
  kFixed = 1,    // Exactly when the node's own flag is set.
  kOverDefined = 2,
  kNotConsistent = 3,
  kNoSolution = 7,
  kWellDefined = 8,
  kUnderDefined = 9,
};

// Of dimensions, equations and rules.
enum class PEXOL_GLR3_d_node_status : int {
  kUnknown = 0,  // Nothing has been solved yet, or configure did not reach the node.
  kOverDefined = 1,
  kNotConsistent = 2,
  kNotImposed = 6,    // A rule that was rejected.
  kWithinSet = 7,     // Not solved, whether it holds or not: its ends move as one.
  kBetweenFixed = 8,  // Likewise: none of its ends can move.
  kNoSolution = 9,
  kSolved = 10,  // Redundant dimensions too, when they agree with the others.
};

enum class PEXOL_GLR3_satisfied_status : int {
  kUnknown = 0,
  kNotSatisfied = 1,
  kSatisfied = 3,
  kNotSupported = 4,  // An erased node, unusable data, or a pair that the type does not join.
};

// ---- Evaluation ----

// Every evaluation starts from the application's model with total values, so the modes below
// give one and the same answer. They are recorded in the journal.
enum class PEXOL_GLR3_evaluate_mode : int { kStandard = 0, kMinimal = 1, kLocal = 2 };
enum class PEXOL_GLR3_drag_mode : int { kStandard = 0, kMinimal = 1, kLocal = 2, kWeighted = 3 };
enum class PEXOL_GLR3_undo_mode : int { kLast = 0, kAll = 1 };
enum class PEXOL_GLR3_solve_type : int { kAlgebraic = 0, kNumerical = 1 };

enum class PEXOL_GLR3_drag_result : int { kSucceeded = 0, kFailed = 1 };

enum class PEXOL_GLR3_drag_option : int {
  kPossible = 0,  // What is blocked of the motion falls short.
  kSpecific = 1,  // The whole motion, or failure.
};

// For the three kinds that change a size, element [0][0] of the drag's matrix is the change.
enum class PEXOL_GLR3_drag_transformation : int {
  kTranslation = 0,
  kAxialRotation = 1,
  kGeneral = 2,
  kRadius = 3,
  kMinorRadius = 4,
  kHalfAngle = 5,
  kAlongCurve = 6,  // A translation, of which the constraints take what they can.
};

// The bits that `transform` answers.
enum PEXOL_GLR3_change : int {
  kChangeNone = 0,
  kChangeMoved = 1,
  kChangeRadius = 2,
  kChangeMinorRadius = 4,
  kChangeHalfAngle = 8,
};

enum class PEXOL_GLR3_abort_code : int {
  kStartingNumericalSolving = 0,
  kNumericalSize = 1,
  kOverdefinedAny = 2,
  kOverdefinedRegions = 3,
  kOther = 4,
  kSolveSize = 5,
  kStatusCalcSize = 6,
};

enum class PEXOL_GLR3_abort_response : int { kAbort = 0, kContinue = 1 };

// ---- Over-defined regions ----

enum class PEXOL_GLR3_overdefined_regions_return : int { kFailed = 0, kNone = 1, kFound = 2 };

enum class PEXOL_GLR3_overdefined_region_type : int {
  kClassContradictionParallel = 0,
  kClassContradictionPosition = 1,
  kGeneral = 2,  // The only kind that this version reports.
  kOrphaned = 3,
};

enum class PEXOL_GLR3_piece_type : int {
  kDNode = 0,
  kRNode = 1,
  kENode = 2,
  kPNodeFixed = 3,
  kGNodeRigid = 4,  // A set.
  kGNodeFixed = 5,
  kGNode = 6,
};

// ---- Splines ----

enum class PEXOL_GLR3_bs_periodicity : int { kNonPeriodic = 0, kPeriodic = 1 };
enum class PEXOL_GLR3_bs_rationality : int { kNonRational = 0, kRational = 1 };

// Only a flexible curve changes its shape. A spline surface is always rigid.
enum class PEXOL_GLR3_bs_rigidity : int { kRigid = 0, kScalable = 1, kFlexible = 2 };

enum class PEXOL_GLR3_bs_status : int {
  kOk = 0,
  kInsufficientData = 1,  // A member that is needed is not marked in the mask.
  kBadData = 2,
  kNotASpline = 3,
  kUnknown = 4,
};

// ---- Patterns ----

enum class PEXOL_ZQW_pattern_type : int { kCircular = 0, kLinear = 1 };

// ---- Rules and configure ----

enum class PEXOL_QZH_all_node_types : int {
  kGNode = 0,
  kDNode = 1,
  kRNode = 2,
  kENode = 3,
  kVNode = 4,
  kPNode = 5,
  kRuleNode = 6,
};

// A rule holds something at its start value, unless that would block a driver.
enum class PEXOL_QZH_rule_type : int {
  kDoNotMove = 0,            // Position and size of every node given.
  kDoNotRotate = 1,          // The direction; for a set, the whole orientation.
  kRelativeAngle = 2,        // The angle to the given vector or, if that is zero, to the second
                             // node. There an ellipse is taken by its major direction.
  kTranslate = 3,            // No rotation, and movement along the given vector only.
  kMinimiseTranslation = 4,  // The start location stays on the geometry.
  kKeepRadius = 5,
  kKeepMinorRadius = 6,
  kKeepHalfAngle = 7,
  kKeepPlanarAngle = 8,  // Between the first two nodes, about the third.
  kKeepParallel = 9,
  kKeepCoincident = 10,
  kKeepDistance = 11,
  kKeepPatternValue = 12,  // Takes the pattern, or the r node of its value.
  kComposite = 13,         // Never the type of a component.
};

enum class PEXOL_QZH_rule_status : int {
  kUnknown = 0,
  kImposed = 1,
  kNotImposedOverDefining = 2,  // It would block a driver, so none of it applies.
  kNotImposedRedundant = 3,     // It is implied already, and holds.
};

enum class PEXOL_QZH_autodefine_result : int {
  kSucceeded = 0,
  kInitialModelFailed = 1,
  kFailed = 2,
  kAborted = 3,
};

enum class PEXOL_QZH_configure_result : int {
  kSucceeded = 0,
  kFailedOverDefined = 1,
  kFailedNoSolution = 2,
  kFailedAddSupports = 3,
  kFailedModelNotSupported = 4,
  kFailed = 5,
  kAborted = 6,
  kFailedAddDirectConditions = 7,
  kFailedInvalidNextRule = 8,
  kFailedUndesirableSolutionImplied = 9,
  kFailedInactiveMadeUnsatisfied = 10,
  kNoDrivingDimension = 11,  // Nothing has to move. This is no failure.
  kFailedNotConsistent = 12,
  kFailedCouldNotBeExcited = 13,
};

enum class PEXOL_QZH_freedom_excitation_status : int {
  kNotExcited = 0,  // No driver reaches the node.
  kExcited = 1,     // It can move with the drivers, given the rules imposed so far.
  kHeld = 3,        // It was reached, or is the far end of a dimension that was, but cannot move.
};

enum class PEXOL_QZH_add_supports_result : int { kDone = 0, kFailed = 1 };
enum class PEXOL_QZH_abort_code : int { kAutodefineEvalStart = 0, kConfigure = 1 };
enum class PEXOL_QZH_abort_response : int { kAbort = 0, kContinue = 1 };

// ---- Relationships ----

enum class PEXOL_ZOB_relation_type : int {
  kCoplanar = 0,  // A torus or a circle counts by its mid-plane.
  kCoaxial = 1,
  kParallel = 2,
  kPerpendicular = 3,
  kCoplaxis = 4,  // Two axes in one plane, which is perpendicular to the third entity.
  kTangent = 5,
  kSymmetric = 6,
  kSimilar = 7,        // Equal sizes.
  kTangentAtEdge = 8,  // Contact along a curve. A find reports it as kTangent.
  kNone = 9,
};

// The switches of a find. Mind that 6 to 8 differ from the relation types.
enum class PEXOL_ZOB_option_relation_type : int {
  kCoplanar = 0,
  kConcentric = 1,
  kParallel = 2,
  kPerpendicular = 3,
  kCoplaxis = 4,
  kTangent = 5,
  kTangentAtEdge = 6,
  kSymmetric = 7,
  kSimilar = 8,
  kMax = 9,
};

// A face is "full" when it goes all the way round. A torus is taken by its major type for
// relations of its axis, and by its minor type for those of its mid-plane.
enum class PEXOL_ZOB_option_geom_type : int {
  kPlane = 0,
  kCylinderFull = 1,
  kCylinderPartial = 2,
  kConeFull = 3,
  kConePartial = 4,
  kTorusMajorFull = 5,
  kTorusMajorPartial = 6,
  kTorusMinorFull = 7,
  kTorusMinorPartial = 8,
  kLinearEdge = 9,
  kCircularEdge = 10,
  kSphereFull = 11,
  kSpherePartial = 12,
  kMax = 13,
};

enum class PEXOL_ZOB_result : int {
  kOk = 0,
  kNotInitialised = 1,
  kBadArgument = 2,
  kNotSupported = 3,
};

// How strictly a desired motion is to be followed.
enum class PEXOL_ZOB_compliance : int { kExact = 0 };

enum class PEXOL_ZOB_end_kind : int {
  kUnused = 0,
  kEntity = 1,        // A kernel entity, named by tag and pointer.
  kNode = 2,          // A geometry node that the application knows.
  kMadeGeometry = 3,  // A geometry that the library made and now reports for the first time.
};

enum class PEXOL_ZOB_reference_kind : int { kApplicationNode = 0, kNone = 1 };
enum class PEXOL_ZOB_definition_type : int { kPoint = 0, kLine = 1, kCircle = 2, kPlane = 3 };

}  // namespace PEXOL160000
