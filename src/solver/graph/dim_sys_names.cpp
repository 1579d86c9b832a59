// The texts of the dimension system's enumerations.

#include <string_view>

#include "solver/graph/dim_sys_utils.h"

namespace ZELMOUNIT017 {
namespace {

// One row of a lookup table: an enumerator's value beside its full name. The functions below build
// the rows with NAME and hand them to NameOf.
struct Name {
  // Held as int so that rows of different enumerations share this type. That relies on the
  // implicit conversion to int, which a scoped enumeration would not offer.
  int value;
  // Owns nothing. NAME points it at a string literal, which lives as long as the program; a view
  // of a temporary string would dangle.
  std::string_view text;
};

// Searches the rows in order and copies out the matching text. Without `full` it drops as many
// leading characters as `prefix` has, by length alone: the two are never compared, so each name in
// the table must start with the prefix. With DimSysAbortCode, 15 characters, DimSysAbortCodeOther
// gives Other. A prefix longer than the matching text would make substr throw std::out_of_range.
std::string NameOf(int value, bool full, std::string_view prefix,
                   std::initializer_list<Name> names) {
  // The first match wins, so if two enumerators shared a value, the one listed earlier would give
  // the text for both.
  for (const Name& name : names) {
    // The offset 0 keeps the whole name. The string made here owns its characters, so it does not
    // depend on the table, which ends with the caller's expression.
    if (name.value == value) return std::string(name.text.substr(full ? 0 : prefix.size()));
  }
  // A value without a row gets this text whatever `full` says, so the caller still has something
  // to print and needs no error path.
  return "?";
}

}  // namespace

// Makes one row from an enumerator. The # operator takes the argument's spelling as written, so
// value and text cannot drift apart, and renaming an enumerator changes the output too. The braces
// accept the conversion to int because an enumerator is a constant; a variable of the enumeration
// would count as narrowing.
#define NAME(value) \
  Name { value, #value }

// The overload for a whole ZOBRelationship calls this with `full` set. Short forms such as
// Parallel and Tangent also occur for DimSysDType, so only the full form tells the two
// enumerations apart.
std::string DimSysUtils::DimSysTypeToString(ZOBRelationshipType value, bool full) {
  return NameOf(value, full, "ZOBRelationshipType",
                {NAME(ZOBRelationshipTypeCoplanar), NAME(ZOBRelationshipTypeCoaxial),
                 NAME(ZOBRelationshipTypeParallel), NAME(ZOBRelationshipTypePerpendicular),
                 NAME(ZOBRelationshipTypeCoplaxis), NAME(ZOBRelationshipTypeTangent),
                 NAME(ZOBRelationshipTypeSymmetric), NAME(ZOBRelationshipTypeSimilar),
                 NAME(ZOBRelationshipTypeTangentAtEdge)});
}

// A new abort code needs a row here and also a look at DimSysAbortCodeToCodePosition, which sorts
// the codes by numeric order and not by a list.
std::string DimSysUtils::DimSysTypeToString(DimSysAbortCode value, bool full) {
  return NameOf(value, full, "DimSysAbortCode",
                {NAME(DimSysAbortCodeStartingNumericalSolving), NAME(DimSysAbortCodeNumericalSize),
                 NAME(DimSysAbortCodeOverdefinedAny), NAME(DimSysAbortCodeOverdefinedRegions),
                 NAME(DimSysAbortCodeOther), NAME(DimSysAbortCodeSolveSize),
                 NAME(DimSysAbortCodeStatusCalcSize), NAME(DimSysAbortCodeQZHAutodefineEvalStart),
                 NAME(DimSysAbortCodeQZHConfigure)});
}

// The enumerators say Outcome where the type says Result, and the prefix must follow the
// enumerators. It has 23 characters; the type's own name has 22 and would leave eSucceeded instead
// of Succeeded.
std::string DimSysUtils::DimSysTypeToString(DimSysAutodefineResult value, bool full) {
  return NameOf(
      value, full, "DimSysAutodefineOutcome",
      {NAME(DimSysAutodefineOutcomeSucceeded), NAME(DimSysAutodefineOutcomeInitialModelFailed),
       NAME(DimSysAutodefineOutcomeFailed), NAME(DimSysAutodefineOutcomeAborted)});
}

// Several names begin with the same words, but the lookup goes by value, so Failed is the text of
// the plain failure alone and never replaces a more specific one such as FailedNoSolution.
std::string DimSysUtils::DimSysTypeToString(DimSysConfigureResult value, bool full) {
  return NameOf(
      value, full, "DimSysConfigureResult",
      {NAME(DimSysConfigureResultSucceeded), NAME(DimSysConfigureResultFailedOverDefined),
       NAME(DimSysConfigureResultFailedNoSolution), NAME(DimSysConfigureResultFailedAddSupports),
       NAME(DimSysConfigureResultFailedModelNotSupported), NAME(DimSysConfigureResultFailed),
       NAME(DimSysConfigureResultAborted), NAME(DimSysConfigureResultFailedAddDirectConditions),
       NAME(DimSysConfigureResultFailedInvalidNextRule),
       NAME(DimSysConfigureResultFailedUndesirableSolutionImplied),
       NAME(DimSysConfigureResultFailedInactiveMadeUnsatisfied),
       NAME(DimSysConfigureResultNoDrivingDimension),
       NAME(DimSysConfigureResultFailedNotConsistent),
       NAME(DimSysConfigureResultFailedCoundNotBeExcited),
       NAME(DimSysConfigureResultFailedUnexpectedMovement)});
}

// Row order has no effect here, unlike in DimSysDTypeIsValueType, whose range test depends on the
// first and last enumerators. A new type needs a row here and a decision there on whether it
// carries a value.
std::string DimSysUtils::DimSysTypeToString(DimSysDType value, bool full) {
  return NameOf(value, full, "DimSysDType",
                {NAME(DimSysDTypeDistance),
                 NAME(DimSysDTypeAngle),
                 NAME(DimSysDTypeConcentric),
                 NAME(DimSysDTypeRadius),
                 NAME(DimSysDTypeParallel),
                 NAME(DimSysDTypePerpendicular),
                 NAME(DimSysDTypeCoincident),
                 NAME(DimSysDTypeTangent),
                 NAME(DimSysDTypeMajorRadius),
                 NAME(DimSysDTypeMinorRadius),
                 NAME(DimSysDTypeEqualRadius),
                 NAME(DimSysDTypeMidpoint),
                 NAME(DimSysDTypeDependence),
                 NAME(DimSysDTypeEqualParameter),
                 NAME(DimSysDTypeEqualDirection),
                 NAME(DimSysDTypeEqualCurvature),
                 NAME(DimSysDTypeEqualFirstDerivative),
                 NAME(DimSysDTypeEqualSecondDerivative),
                 NAME(DimSysDTypeCurveLength),
                 NAME(DimSysDTypeSymmetric),
                 NAME(DimSysDTypeHalfAngle),
                 NAME(DimSysDTypeCoincidentAroundSpine),
                 NAME(DimSysDTypeCoincidentWithSpine),
                 NAME(DimSysDTypeEqualHalfAngle),
                 NAME(DimSysDTypeEqualCurvatureVector),
                 NAME(DimSysDTypeAnglePlanar),
                 NAME(DimSysDTypeIdentical),
                 NAME(DimSysDTypeEqualDistance),
                 NAME(DimSysDTypePatterned),
                 NAME(DimSysDTypeNormal),
                 NAME(DimSysDTypeOffset),
                 NAME(DimSysDTypeSimpleDependence),
                 NAME(DimSysDTypePatterned2D),
                 NAME(DimSysDTypePatternValue),
                 NAME(DimSysDTypePatterned2DValue1),
                 NAME(DimSysDTypePatterned2DValue2),
                 NAME(DimSysDTypeEqualRelativeTransform),
                 NAME(DimSysDTypeArcLength),
                 NAME(DimSysDTypeLockWhole),
                 NAME(DimSysDTypeLockCentre),
                 NAME(DimSysDTypeLockDirection)});
}

std::string DimSysUtils::DimSysTypeToString(DimSysDragOption value, bool full) {
  return NameOf(value, full, "DimSysDragOption",
                {NAME(DimSysDragOptionPossible), NAME(DimSysDragOptionSpecific)});
}

// Of these, DimSysOp::GetTransformationType returns just the translation, the axial rotation and
// the general one.
std::string DimSysUtils::DimSysTypeToString(DimSysDragTransformation value, bool full) {
  return NameOf(
      value, full, "DimSysDragTransformation",
      {NAME(DimSysDragTransformationTranslation), NAME(DimSysDragTransformationAxialRotation),
       NAME(DimSysDragTransformationGeneral), NAME(DimSysDragTransformationRadius),
       NAME(DimSysDragTransformationMinorRadius), NAME(DimSysDragTransformationHalfAngle),
       NAME(DimSysDragTransformationAlongCurve), NAME(DimSysDragTransformationOffsetDistance),
       NAME(DimSysDragTransformationScaleFactor)});
}

std::string DimSysUtils::DimSysTypeToString(DimSysGType value, bool full) {
  return NameOf(value, full, "DimSysGType",
                {NAME(DimSysGTypePoint),
                 NAME(DimSysGTypeLine),
                 NAME(DimSysGTypeCircle),
                 NAME(DimSysGTypePlane),
                 NAME(DimSysGTypeCylinder),
                 NAME(DimSysGTypeSphere),
                 NAME(DimSysGTypeSweepSurface),
                 NAME(DimSysGTypeParametricSurface),
                 NAME(DimSysGTypeParametricCurve),
                 NAME(DimSysGTypeSplineCurve),
                 NAME(DimSysGTypeSet),
                 NAME(DimSysGTypeTorus),
                 NAME(DimSysGTypeCone),
                 NAME(DimSysGTypeEllipse),
                 NAME(DimSysGTypeSplineSurface),
                 NAME(DimSysGTypeSpinSurface),
                 NAME(DimSysGTypeConic),
                 NAME(DimSysGTypeScalableSet),
                 NAME(DimSysGTypeUniScalableSet),
                 NAME(DimSysGTypeOffsetCurve)});
}

// The prefix stops before Type, since the enumerators go on straight after Region. The 27
// characters of the type's name would turn DimSysOverdefinedRegionGeneral into ral instead of
// General.
std::string DimSysUtils::DimSysTypeToString(DimSysOverdefinedRegionType value, bool full) {
  return NameOf(value, full, "DimSysOverdefinedRegion",
                {NAME(DimSysOverdefinedRegionClassContradictionParallel),
                 NAME(DimSysOverdefinedRegionClassContradictionPosition),
                 NAME(DimSysOverdefinedRegionGeneral), NAME(DimSysOverdefinedRegionOrphaned)});
}

// Some short forms differ only by a leading D: DImpliedParallel and ImpliedParallel are separate
// pieces. The prefix must therefore end exactly after its 15 characters, or that letter would be
// lost.
std::string DimSysUtils::DimSysTypeToString(DimSysPieceType value, bool full) {
  return NameOf(value, full, "DimSysPieceType",
                {NAME(DimSysPieceTypeDNode),
                 NAME(DimSysPieceTypeRNode),
                 NAME(DimSysPieceTypeENode),
                 NAME(DimSysPieceTypePNodeFixed),
                 NAME(DimSysPieceTypeGNodeRigid),
                 NAME(DimSysPieceTypeGNodeFixed),
                 NAME(DimSysPieceTypeGNode),
                 NAME(DimSysPieceTypeDImpliedParallel),
                 NAME(DimSysPieceTypeDImpliedPerpendicular),
                 NAME(DimSysPieceTypeDImpliedCoincident),
                 NAME(DimSysPieceTypeDImpliedEqualRadius),
                 NAME(DimSysPieceTypeDImpliedEqualMinorRadius),
                 NAME(DimSysPieceTypeDImpliedEqualHalfAngle),
                 NAME(DimSysPieceTypeImpliedParallel),
                 NAME(DimSysPieceTypeImpliedPerpendicular),
                 NAME(DimSysPieceTypeImpliedCoincident),
                 NAME(DimSysPieceTypeRigidParallel),
                 NAME(DimSysPieceTypeRigidPerpendicular),
                 NAME(DimSysPieceTypeRigidAngle),
                 NAME(DimSysPieceTypeRigidCoincident),
                 NAME(DimSysPieceTypeRigidDistance),
                 NAME(DimSysPieceTypeClassParallel),
                 NAME(DimSysPieceTypeClassConcentric),
                 NAME(DimSysPieceTypeClassPlanar)});
}

std::string DimSysUtils::DimSysTypeToString(DimSysRuleStatus value, bool full) {
  return NameOf(
      value, full, "DimSysRuleStatus",
      {NAME(DimSysRuleStatusUnknown), NAME(DimSysRuleStatusImposed),
       NAME(DimSysRuleStatusNotImposedOverDefining), NAME(DimSysRuleStatusNotImposedRedundant)});
}

// Drops 14 characters, so DimSysRuleTypeKeepAngle gives KeepAngle.
std::string DimSysUtils::DimSysTypeToString(DimSysRuleType value, bool full) {
  return NameOf(value, full, "DimSysRuleType",
                {NAME(DimSysRuleTypeDoNotMove), NAME(DimSysRuleTypeDoNotRotate),
                 NAME(DimSysRuleTypeRelativeAngle), NAME(DimSysRuleTypeTranslate),
                 NAME(DimSysRuleTypeMinimiseTranslation), NAME(DimSysRuleTypeKeepRadius),
                 NAME(DimSysRuleTypeKeepMinorRadius), NAME(DimSysRuleTypeKeepHalfAngle),
                 NAME(DimSysRuleTypeKeepPlanarAngle), NAME(DimSysRuleTypeKeepParallel),
                 NAME(DimSysRuleTypeKeepCoincident), NAME(DimSysRuleTypeKeepDistance),
                 NAME(DimSysRuleTypeKeepPatternValue), NAME(DimSysRuleTypeComposite),
                 NAME(DimSysRuleTypeKeepAngle)});
}

#undef NAME

}  // namespace ZELMOUNIT017
