/*
 * Sorts the dimension system's enumerators into classes by switches and range tests, and formats
 * relationships for columns of text. FirstValueBond relies on CarriesValue, which in turn asks
 * DimSysDTypeIsValueType, so that one switch decides which dimensions have a value. The functions
 * keep no state between calls; further results go through a pointer or reference that the caller
 * supplies.
 */
#include "solver/graph/dim_sys_utils.h"

#include "solver/graph/bond.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

std::string DimSysUtils::DimSysTypeToString(const ZOBRelationship& relationship,
                                            bool withGeometries) {
  std::string text = DimSysTypeToString(relationship.type, /*full=*/true);
  if (withGeometries) text += BetweenText(relationship.geometries);
  return PaddedToColumn(text);
}

std::string DimSysUtils::PaddedToColumn(std::string text) {
  constexpr std::size_t kColumnWidth = 30;
  // Pads but never cuts: ZOBRelationshipTypeCoplanar has 27 characters and gains 3 spaces, while
  // ZOBRelationshipTypePerpendicular has 32 and stays whole.
  if (text.size() < kColumnWidth) text.resize(kColumnWidth, ' ');
  return text;
}

bool DimSysUtils::CarriesValue(const Bond* bond) {
  DimSysDType type = DimSysDTypeDistance;
  // The order matters: a null bond ends the test first, and `type` counts only once GetDType has
  // succeeded.
  return bond && bond->GetDType(type) && DimSysDTypeIsValueType(type);
}

Bond* DimSysUtils::FirstValueBond(const std::vector<Bond*>& bonds) {
  for (Bond* bond : bonds) {
    if (CarriesValue(bond)) return bond;
  }
  return nullptr;
}

bool DimSysUtils::DimSysDTypeIsValueType(DimSysDType type, DimSysNodeType* kind) {
  const auto answer = [kind](bool hasValue, DimSysNodeType nodeType) {
    // Written for both answers, so a caller gets the kind of node even when there is no value.
    if (kind) *kind = nodeType;
    return hasValue;
  };
  switch (type) {
    case DimSysDTypeRadius:
    case DimSysDTypeMajorRadius:
    case DimSysDTypeMinorRadius:
    case DimSysDTypeCurveLength:
      return answer(true, DimSysNodeTypeRNode);
    case DimSysDTypeDistance:
    case DimSysDTypeAngle:
    case DimSysDTypeTangent:
    case DimSysDTypeSymmetric:
    case DimSysDTypeHalfAngle:
    case DimSysDTypeEqualHalfAngle:
    case DimSysDTypeAnglePlanar:
    case DimSysDTypeEqualDistance:
    case DimSysDTypePatterned:
    case DimSysDTypeNormal:
    case DimSysDTypeOffset:
    case DimSysDTypePatterned2D:
    case DimSysDTypePatternValue:
    case DimSysDTypePatterned2DValue1:
    case DimSysDTypePatterned2DValue2:
    case DimSysDTypeArcLength:
      return answer(true, DimSysNodeTypeDNode);
    default:
      // Relies on these two being the lowest and highest enumerators. Within the range a type
      // without a value, such as DimSysDTypeParallel, is still a DNode; outside it the kind
      // becomes GNode.
      const bool known = DimSysDTypeDistance <= type && type <= DimSysDTypeLockDirection;
      return answer(false, known ? DimSysNodeTypeDNode : DimSysNodeTypeGNode);
  }
}

bool DimSysUtils::IsCurveType(DimSysGType type) {
  switch (type) {
    case DimSysGTypeLine:
    case DimSysGTypeCircle:
    case DimSysGTypeParametricCurve:
    case DimSysGTypeSplineCurve:
    case DimSysGTypeEllipse:
    case DimSysGTypeConic:
    case DimSysGTypeLoop:
    case DimSysGTypeOffsetCurve:
      return true;
    default:
      return false;
  }
}

bool DimSysUtils::IsSurfaceType(DimSysGType type) {
  switch (type) {
    case DimSysGTypePlane:
    case DimSysGTypeCylinder:
    case DimSysGTypeSphere:
    case DimSysGTypeSweepSurface:
    case DimSysGTypeParametricSurface:
    case DimSysGTypeTorus:
    case DimSysGTypeCone:
    case DimSysGTypeSplineSurface:
    case DimSysGTypeSpinSurface:
      return true;
    default:
      return false;
  }
}

bool DimSysUtils::UpdateSolveStatusFromDStatus(DimSysDNodeStatus dStatus, SolveStatus& status) {
  switch (dStatus) {
    case DimSysDNodeStatusUnknown:
      return false;
    case DimSysDNodeStatusSolved:
      return true;
    case DimSysDNodeStatusWithinSet:
    case DimSysDNodeStatusBetweenFixed:
      // Replaces only an undecided status. Once a dimension in trouble has set SolveStatusSolved,
      // a later one within a set leaves that alone, so the order in which dimensions are folded in
      // does not change the final status.
      if (status == SolveStatusUndecided) status = SolveStatusRigidOrFixed;
      return true;
    default:
      status = SolveStatusSolved;
      return true;
  }
}

CodePosition DimSysUtils::DimSysAbortCodeToCodePosition(DimSysAbortCode code) {
  // This test and the next go by enumerator order: new codes must lie between these two ends, on
  // the proper side of DimSysAbortCodeQZHAutodefineEvalStart.
  if (code < DimSysAbortCodeStartingNumericalSolving || code > DimSysAbortCodeQZHConfigure) {
    return CodePositionNone;
  }
  return code < DimSysAbortCodeQZHAutodefineEvalStart ? CodePositionNumericSolver
                                                      : CodePositionSolverManager;
}

}  // namespace ZELMOUNIT017
