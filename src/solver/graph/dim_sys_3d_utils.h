#pragma once

// Where the engine's types meet the solver library's. Only DimSys3D and its callbacks come here, so
// nothing else in the engine sees a library type.

#include <optional>
#include <vector>

#include "pexol/records.h"
#include "solver/graph/dim_sys_records.h"
#include "solver/graph/node.h"

namespace ZELMOUNIT017::DimSys3DUtils {

using namespace PEXOL160000;

// ---- Enumerations that are numbered alike

// The value with the same number, up to `last`; `fallback` for any other.
template <typename To, typename From>
constexpr To SameNumber(From value, To last, To fallback) {
  const int number = static_cast<int>(value);
  return 0 <= number && number <= static_cast<int>(last) ? static_cast<To>(number) : fallback;
}

inline ZOBRelationshipType DimSysTypeFromPEXOLType(PEXOL_ZOB_relation_type value) {
  return SameNumber(value, ZOBRelationshipTypeTangentAtEdge, ZOBRelationshipTypeCoplanar);
}
inline DimSysAbortCode DimSysTypeFromPEXOLType(PEXOL_GLR3_abort_code value) {
  return SameNumber(value, DimSysAbortCodeStatusCalcSize, DimSysAbortCodeOther);
}
inline DimSysAutodefineResult DimSysTypeFromPEXOLType(PEXOL_QZH_autodefine_result value) {
  return SameNumber(value, DimSysAutodefineOutcomeAborted, DimSysAutodefineOutcomeSucceeded);
}
inline DimSysFreedomExcitationStatus DimSysTypeFromPEXOLType(
    PEXOL_QZH_freedom_excitation_status value) {
  return SameNumber(value, DimSysFreedomExcitationStatusHeld,
                    DimSysFreedomExcitationStatusNotExcited);
}
inline DimSysRuleStatus DimSysTypeFromPEXOLType(PEXOL_QZH_rule_status value) {
  return SameNumber(value, DimSysRuleStatusNotImposedRedundant, DimSysRuleStatusUnknown);
}
inline DimSysConfigureResult DimSysTypeFromPEXOLType(PEXOL_QZH_configure_result value) {
  return SameNumber(value, DimSysConfigureResultFailedCoundNotBeExcited,
                    DimSysConfigureResultSucceeded);
}
inline DimSysNodeType DimSysTypeFromPEXOLType(PEXOL_QZH_all_node_types value) {
  return SameNumber(value, DimSysNodeTypeRule, DimSysNodeTypeGNode);
}
inline DimSysBsPeriodicity DimSysTypeFromPEXOLType(PEXOL_GLR3_bs_periodicity value) {
  return SameNumber(value, DimSysBsPeriodicityPeriodic, DimSysBsPeriodicityNonPeriodic);
}
inline DimSysBsRationality DimSysTypeFromPEXOLType(PEXOL_GLR3_bs_rationality value) {
  return SameNumber(value, DimSysBsRationalityRational, DimSysBsRationalityNonRational);
}
inline DimSysBsRigidity DimSysTypeFromPEXOLType(PEXOL_GLR3_bs_rigidity value) {
  return SameNumber(value, DimSysBsRigidityFlexible, DimSysBsRigidityFlexible);
}
inline DimSysBsStatus DimSysTypeFromPEXOLType(PEXOL_GLR3_bs_status value) {
  return SameNumber(value, DimSysBsStatusUnknown, DimSysBsStatusBadData);
}
inline DimSysDragResult DimSysTypeFromPEXOLType(PEXOL_GLR3_drag_result value) {
  return SameNumber(value, DimSysDragResultFailed, DimSysDragResultSucceeded);
}
inline DimSysSolveType DimSysTypeFromPEXOLType(PEXOL_GLR3_solve_type value) {
  return SameNumber(value, DimSysSolveTypeNumerical, DimSysSolveTypeAlgebraic);
}
inline DimSysHalfSpace DimSysTypeFromPEXOLType(PEXOL_GLR3_half_space value) {
  return SameNumber(value, DimSysHalfSpaceNegative, DimSysHalfSpaceNone);
}
inline DimSysDimensionTo DimSysTypeFromPEXOLType(PEXOL_GLR3_dimension_to value) {
  return SameNumber(value, DimSysDimensionToPlane, DimSysDimensionToDefault);
}
inline DimSysDNodeStatus DimSysTypeFromPEXOLType(PEXOL_GLR3_d_node_status value) {
  return SameNumber(value, DimSysDNodeStatusSolved, DimSysDNodeStatusUnknown);
}
inline DimSysGNodeStatus DimSysTypeFromPEXOLType(PEXOL_GLR3_g_node_status value) {
  return SameNumber(value, DimSysGNodeStatusWellDefinedBetweenSets, DimSysGNodeStatusUnknown);
}
inline DimSysGType DimSysTypeFromPEXOLType(PEXOL_GLR3_g_type value) {
  return SameNumber(value, DimSysGTypeSpinSurface, DimSysGTypePoint);
}
inline DimSysOverdefinedRegionsReturn DimSysTypeFromPEXOLType(
    PEXOL_GLR3_overdefined_regions_return value) {
  return SameNumber(value, DimSysOverdefinedRegionsReturnFound,
                    DimSysOverdefinedRegionsReturnFailed);
}
inline DimSysOverdefinedRegionType DimSysTypeFromPEXOLType(
    PEXOL_GLR3_overdefined_region_type value) {
  return SameNumber(value, DimSysOverdefinedRegionOrphaned, DimSysOverdefinedRegionGeneral);
}
inline DimSysSatisfiedStatus DimSysTypeFromPEXOLType(PEXOL_GLR3_satisfied_status value) {
  return SameNumber(value, DimSysSatisfiedStatusNotSupported, DimSysSatisfiedStatusNotSupported);
}

inline PEXOL_ZOB_relation_type DimSysTypeToPEXOLType(ZOBRelationshipType value) {
  return SameNumber(value, PEXOL_ZOB_relation_type::kTangentAtEdge, PEXOL_ZOB_relation_type::kNone);
}
inline PEXOL_GLR3_abort_response DimSysTypeToPEXOLType(DimSysAbortResponse value) {
  return SameNumber(value, PEXOL_GLR3_abort_response::kContinue,
                    PEXOL_GLR3_abort_response::kContinue);
}
inline PEXOL_GLR3_bs_periodicity DimSysTypeToPEXOLType(DimSysBsPeriodicity value) {
  return SameNumber(value, PEXOL_GLR3_bs_periodicity::kPeriodic,
                    PEXOL_GLR3_bs_periodicity::kNonPeriodic);
}
inline PEXOL_GLR3_bs_rationality DimSysTypeToPEXOLType(DimSysBsRationality value) {
  return SameNumber(value, PEXOL_GLR3_bs_rationality::kRational,
                    PEXOL_GLR3_bs_rationality::kNonRational);
}
inline PEXOL_GLR3_bs_rigidity DimSysTypeToPEXOLType(DimSysBsRigidity value) {
  return SameNumber(value, PEXOL_GLR3_bs_rigidity::kFlexible, PEXOL_GLR3_bs_rigidity::kRigid);
}
inline PEXOL_GLR3_bs_status DimSysTypeToPEXOLType(DimSysBsStatus value) {
  return SameNumber(value, PEXOL_GLR3_bs_status::kUnknown, PEXOL_GLR3_bs_status::kOk);
}
inline PEXOL_GLR3_drag_option DimSysTypeToPEXOLType(DimSysDragOption value) {
  return SameNumber(value, PEXOL_GLR3_drag_option::kSpecific, PEXOL_GLR3_drag_option::kPossible);
}
inline PEXOL_GLR3_drag_mode DimSysTypeToPEXOLType(DimSysDragMode value) {
  return SameNumber(value, PEXOL_GLR3_drag_mode::kWeighted, PEXOL_GLR3_drag_mode::kMinimal);
}
inline PEXOL_GLR3_undo_mode DimSysTypeToPEXOLType(DimSysUndoMode value) {
  return SameNumber(value, PEXOL_GLR3_undo_mode::kAll, PEXOL_GLR3_undo_mode::kLast);
}
inline PEXOL_GLR3_evaluate_mode DimSysTypeToPEXOLType(DimSysEvaluateMode value) {
  return SameNumber(value, PEXOL_GLR3_evaluate_mode::kLocal, PEXOL_GLR3_evaluate_mode::kStandard);
}
inline PEXOL_GLR3_half_space DimSysTypeToPEXOLType(DimSysHalfSpace value) {
  return SameNumber(value, PEXOL_GLR3_half_space::kNegative, PEXOL_GLR3_half_space::kUnspecified);
}
inline PEXOL_GLR3_dimension_to DimSysTypeToPEXOLType(DimSysDimensionTo value) {
  return SameNumber(value, PEXOL_GLR3_dimension_to::kPlane, PEXOL_GLR3_dimension_to::kDefault);
}
inline PEXOL_GLR3_g_type DimSysTypeToPEXOLType(DimSysGType value) {
  return SameNumber(value, PEXOL_GLR3_g_type::kSpinSurface, PEXOL_GLR3_g_type::kPoint);
}
inline PEXOL_ZQW_pattern_type DimSysTypeToPEXOLType(DimSysPatternType value) {
  return SameNumber(value, PEXOL_ZQW_pattern_type::kLinear, PEXOL_ZQW_pattern_type::kLinear);
}
inline PEXOL_ZOB_option_relation_type DimSysTypeToPEXOLType(FindRelationType value) {
  return SameNumber(value, PEXOL_ZOB_option_relation_type::kMax,
                    PEXOL_ZOB_option_relation_type::kMax);
}
inline PEXOL_ZOB_option_geom_type DimSysTypeToPEXOLType(FindGeometryType value) {
  return SameNumber(value, PEXOL_ZOB_option_geom_type::kMax, PEXOL_ZOB_option_geom_type::kMax);
}

// ---- Enumerations that are not

DimSysAbortCode DimSysTypeFromPEXOLType(PEXOL_QZH_abort_code code);
DimSysPieceType DimSysTypeFromPEXOLType(PEXOL_GLR3_piece_type type);
DimSysDType DimSysTypeFromPEXOLType(PEXOL_GLR3_d_type type);
// Nothing for a type that the library does not have.
std::optional<PEXOL_GLR3_d_type> DimSysTypeToPEXOLType(DimSysDType type);
PEXOL_GLR3_drag_transformation DimSysTypeToPEXOLType(DimSysDragTransformation transformation);
PEXOL_QZH_rule_type DimSysTypeToPEXOLType(DimSysRuleType type);

// How many geometries a reported bond of the type joins; 0 when that is not known.
int SolverDTypeGeometryCount(PEXOL_GLR3_d_type type);

// ---- Nodes, vectors and matrices

// Null for a null node, and for one that is not in the solver.
template <typename Handle = PEXOL_g_node>
Handle* HandleOf(const Node* node) {
  return node ? static_cast<Handle*>(node->GetGaltorNode()) : nullptr;
}

// The node behind an application pointer; null when it is of another class.
template <typename Class = Node>
Class* NodeOf(void* pointer) {
  return dynamic_cast<Class*>(static_cast<Node*>(pointer));
}

inline Vec ReadVec(const double values[3]) { return {values[0], values[1], values[2]}; }
// A null array is skipped.
void WriteVec(const Vec& vector, double values[3]);
TransformMatrix ReadMatrix(const double values[4][4]);
void WriteMatrix(const TransformMatrix& matrix, double values[4][4]);

// ---- Records

PEXOL_QZH_rule_data DimSysTypeToPEXOLType(const DimSysRuleData& rule);
std::vector<PEXOL_ZOB_pointer_s> DimSysTypeToPEXOLType(
    const std::vector<DimSysEntityPointerPair>& entities);
// Nothing when one of its geometries is not in the solver.
std::optional<PEXOL_ZOB_dnode_data_s> DimSysTypeToPEXOLType(const ZOBRelationship& relationship);

ZOBFoundRelationship DimSysTypeFromPEXOLType(const PEXOL_ZOB_dnode_data_s& relationship);
DimSysPieceData DimSysTypeFromPEXOLType(const PEXOL_GLR3_piece_data& piece);
DimSysConfigureFailure DimSysTypeFromPEXOLType(const PEXOL_QZH_configure_failure& failure);
DimSysVersionInfo DimSysTypeFromPEXOLType(const PEXOL_GLR3_version_info& version);

// The library's record of a B-curve, with the arrays that it points to.
class SplineRecord {
 public:
  // A request for the curve's sizes and flags.
  SplineRecord();
  explicit SplineRecord(const DimSysBcurveData& curve);
  SplineRecord(const SplineRecord&) = delete;
  SplineRecord& operator=(const SplineRecord&) = delete;

  // The library knows a curve only by its control points.
  static bool CanHold(const DimSysBcurveData& curve) {
    return curve.interpolationParameters.empty();
  }

  PEXOL_GLR3_bs_data* Get() { return &data_; }

  // Once the sizes are known: makes room for the rest, and asks for it.
  void RequestArrays();
  // Once that is filled: writes all but the nodes of the control points.
  bool Read(DimSysBcurveData& curve) const;
  const std::vector<PEXOL_g_node*>& GetControlPointHandles() const { return handles_; }

 private:
  void MarkArrays();

  PEXOL_GLR3_bs_data data_;
  std::vector<double> knots_;
  std::vector<PEXOL_g_node*> handles_;
  std::vector<double> coordinates_;
  std::vector<double> weights_;
};

// The same for a B-surface.
class SplineSurfaceRecord {
 public:
  explicit SplineSurfaceRecord(const DimSysBsSurfaceData& surface);
  SplineSurfaceRecord(const SplineSurfaceRecord&) = delete;
  SplineSurfaceRecord& operator=(const SplineSurfaceRecord&) = delete;

  const PEXOL_GLR3_bs_surface_data* Get() const { return &data_; }

 private:
  PEXOL_GLR3_bs_surface_data data_;
  std::vector<double> uKnots_;
  std::vector<double> vKnots_;
  std::vector<double> coordinates_;
  std::vector<double> weights_;
};

}  // namespace ZELMOUNIT017::DimSys3DUtils
