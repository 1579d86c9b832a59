/*
 * Converts between the engine's types and those of the solver library: enumerations, vectors,
 * matrices and the records passed in calls. One table pairs the constraint types, and the lookups
 * both ways and the geometry count all read from it. Relationships going out get their ends from
 * nodes, and for a tangency between two entities also a note of how a torus touches its neighbour.
 * The spline records own the arrays that their library structure points into, so a record must
 * live for as long as the library may read or fill them.
 */
#include "solver/graph/dim_sys_3d_utils.h"

#include <algorithm>
#include <utility>

#include "foundation/analytic_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017::DimSys3DUtils {
namespace {

using DType = PEXOL_GLR3_d_type;
using HalfSpace = PEXOL_GLR3_half_space;

// One pairing of a library type with an engine type. `geometries` is the number of ends that the
// type takes; bond_for_relationship passes over types with more than 2.
struct DTypeRow {
  DType library;
  DimSysDType engine;
  int geometries;
};

constexpr DTypeRow kDTypes[] = {
    {DType::kDistance, DimSysDTypeDistance, 2},
    {DType::kAngle, DimSysDTypeAngle, 2},
    {DType::kConcentric, DimSysDTypeConcentric, 2},
    {DType::kRadius, DimSysDTypeRadius, 1},
    {DType::kParallel, DimSysDTypeParallel, 2},
    {DType::kPerpendicular, DimSysDTypePerpendicular, 2},
    {DType::kCoincident, DimSysDTypeCoincident, 2},
    {DType::kTangent, DimSysDTypeTangent, 2},
    {DType::kMajorRadius, DimSysDTypeMajorRadius, 1},
    {DType::kMinorRadius, DimSysDTypeMinorRadius, 1},
    {DType::kEqualRadius, DimSysDTypeEqualRadius, 2},
    {DType::kMidpoint, DimSysDTypeMidpoint, 3},
    {DType::kDependence, DimSysDTypeDependence, 2},
    {DType::kEqualParameter, DimSysDTypeEqualParameter, 2},
    {DType::kEqualDirection, DimSysDTypeEqualDirection, 2},
    {DType::kEqualCurvature, DimSysDTypeEqualCurvature, 2},
    {DType::kEqualFirstDerivative, DimSysDTypeEqualFirstDerivative, 2},
    {DType::kEqualSecondDerivative, DimSysDTypeEqualSecondDerivative, 2},
    {DType::kCurveLength, DimSysDTypeCurveLength, 1},
    {DType::kSymmetric, DimSysDTypeSymmetric, 3},
    {DType::kHalfAngle, DimSysDTypeHalfAngle, 1},
    {DType::kCoincidentAroundSpine, DimSysDTypeCoincidentAroundSpine, 2},
    {DType::kCoincidentWithSpine, DimSysDTypeCoincidentWithSpine, 2},
    {DType::kEqualHalfAngle, DimSysDTypeEqualHalfAngle, 2},
    {DType::kEqualCurvatureVector, DimSysDTypeEqualCurvatureVector, 0},
    {DType::kAnglePlanar, DimSysDTypeAnglePlanar, 0},
};

// Searches by whichever column `column` points to, which lets one table serve both directions. The
// first match wins, so a value repeated in a column would hide the later row. Null means that no
// row matches.
template <typename Key>
const DTypeRow* FindRow(Key DTypeRow::*column, Key key) {
  const DTypeRow* row = std::ranges::find(kDTypes, key, column);
  return row == std::end(kDTypes) ? nullptr : row;
}

// ---- Which way a torus touches its neighbour

constexpr HalfSpace kAboutAxis = HalfSpace::kPositive;
// For a torus the half space does not name a side but says how the contact runs: positive for a
// circle about the axis of the torus, negative for one round its tube, centred on the spine.
constexpr HalfSpace kRoundSpine = HalfSpace::kNegative;

// The circle that runs through the middle of a torus's tube: its centre, the axis it goes about,
// and the major radius. The minor radius plays no part in the tests below.
struct Spine {
  Vec centre;
  Dir axis;
  double radius = 0.0;
};

std::optional<Spine> SpineOf(const GeometryBase& geometry) {
  Spine spine;
  double minorRadius = 0.0;
  if (!geometry.GetTorusData(spine.centre, spine.axis, spine.radius, minorRadius, true))
    return std::nullopt;
  return spine;
}

// Unspecified unless `geometry` is a torus.
HalfSpace TorusContact(const GeometryBase& geometry, const GeometryBase& other) {
  // Take a torus about the z axis at the origin with major radius 5. A sphere centred at (0, 0, 3)
  // lies on the axis and gives kAboutAxis; one at (5, 0, 0) lies on the spine and gives
  // kRoundSpine; one at (2, 0, 0) lies on neither and stays unspecified.
  const std::optional<Spine> spine = SpineOf(geometry);
  if (!spine) return HalfSpace::kUnspecified;
  const auto& [centre, axis, radius] = *spine;

  Vec point;
  Dir direction;
  if (const std::optional<Spine> second = SpineOf(other)) {
    // The axes are compared first, so two coaxial tori give kAboutAxis even where their spines
    // also meet.
    if (AreLinesCoincident(centre, axis, second->centre, second->axis)) return kAboutAxis;
    if (DoCirclesIntersect(centre, axis, radius, second->centre, second->axis, second->radius))
      return kRoundSpine;
  } else if (other.IsOfGType(DimSysGTypeCylinder) && other.GetLocation(point, true) &&
             other.GetAxis(direction, true)) {
    if (AreLinesCoincident(centre, axis, point, direction)) return kAboutAxis;
    const bool meetsSpine = DoesLineMeetCircle(point, direction, centre, axis, radius);
    // A cylinder whose location and axis are known gets one answer or the other, never
    // unspecified. With the same torus, an upright cylinder through (1, 0, 0) misses the spine and
    // is parallel to the axis, giving kAboutAxis; one through (5, 0, 0) meets the spine, giving
    // kRoundSpine.
    return !meetsSpine && axis.IsCloserToParallel(direction) ? kAboutAxis : kRoundSpine;
  } else if (other.IsOfGType(DimSysGTypeSphere) && other.GetLocation(point, true)) {
    if (IsPointOnLine(point, centre, axis)) return kAboutAxis;
    if (IsPointOnCircle(point, centre, axis, radius)) return kRoundSpine;
  }
  return HalfSpace::kUnspecified;
}

// The handle and the application pointer are set for each kind of node, the entity's tag and
// pointer for a Geometry alone. The node is stored as a Node*, the type that NodeOf expects when
// the pointer comes back.
PEXOL_ZOB_dimension_end_s EndOf(GeometryBase* node) {
  PEXOL_ZOB_dimension_end_s end;
  end.g_node = HandleOf(node);
  end.application_pointer = static_cast<Node*>(node);
  if (const auto* geometry = dynamic_cast<const Geometry*>(node)) {
    end.entity_tag = geometry->GetEntityTag();
    end.entity_pointer = geometry->GetInstance();
  }
  return end;
}

// ---- Splines

constexpr int kSizesAndFlags = kBsRigidity | kBsPeriodicity | kBsRationality | kBsDegree |
                               kBsDefinition | kBsControlPointCount | kBsContinuity;
constexpr int kDefinedByControlPoints = 1;

// Lays the points out as x, y, z in turn, so 4 points become 12 numbers and point i starts at 3 *
// i.
std::vector<double> CoordinatesOf(const std::vector<Vec>& points) {
  std::vector<double> coordinates;
  for (const Vec& point : points)
    coordinates.insert(coordinates.end(), {point.x, point.y, point.z});
  return coordinates;
}

}  // namespace

// ---- Enumerations

DimSysAbortCode DimSysTypeFromPEXOLType(PEXOL_QZH_abort_code code) {
  switch (code) {
    case PEXOL_QZH_abort_code::kAutodefineEvalStart:
      return DimSysAbortCodeQZHAutodefineEvalStart;
    case PEXOL_QZH_abort_code::kConfigure:
      return DimSysAbortCodeQZHConfigure;
  }
  return DimSysAbortCodeOther;
}

DimSysPieceType DimSysTypeFromPEXOLType(PEXOL_GLR3_piece_type type) {
  constexpr std::pair<DimSysPieceType, DimSysPieceType> kBands[] = {
      {DimSysPieceTypeDNode, DimSysPieceTypeGNode},
      {DimSysPieceTypeDImpliedParallel, DimSysPieceTypeDImpliedEqualHalfAngle},
      {DimSysPieceTypeImpliedParallel, DimSysPieceTypeImpliedCoincident},
      {DimSysPieceTypeRigidParallel, DimSysPieceTypeRigidDistance},
      {DimSysPieceTypeClassParallel, DimSysPieceTypeClassPlanar},
  };
  // The two enumerations share their numbers, but only within the bands above. A number that falls
  // between bands has no engine name and is reported as a plain DNode.
  const auto same = static_cast<DimSysPieceType>(type);
  for (const auto& [first, last] : kBands) {
    if (first <= same && same <= last) return same;
  }
  return DimSysPieceTypeDNode;
}

DimSysDType DimSysTypeFromPEXOLType(DType type) {
  const DTypeRow* row = FindRow(&DTypeRow::library, type);
  // There is no failure value in this direction: a type without a row becomes a distance. The
  // opposite conversion returns nullopt instead.
  return row ? row->engine : DimSysDTypeDistance;
}

std::optional<DType> DimSysTypeToPEXOLType(DimSysDType type) {
  const DTypeRow* row = FindRow(&DTypeRow::engine, type);
  return row ? std::optional(row->library) : std::nullopt;
}

// Returns 0 for a type without a row, and also for the two rows that list 0, so 0 alone does not
// show that a type is unknown.
int SolverDTypeGeometryCount(DType type) {
  const DTypeRow* row = FindRow(&DTypeRow::library, type);
  return row ? row->geometries : 0;
}

PEXOL_GLR3_drag_transformation DimSysTypeToPEXOLType(DimSysDragTransformation transformation) {
  using enum PEXOL_GLR3_drag_transformation;
  switch (transformation) {
    case DimSysDragTransformationMinorRadius:
      return kMinorRadius;
    case DimSysDragTransformationHalfAngle:
      return kHalfAngle;
    case DimSysDragTransformationAlongCurve:
      return kAlongCurve;
    default:
      return SameNumber(transformation, kRadius, kGeneral);
  }
}

PEXOL_QZH_rule_type DimSysTypeToPEXOLType(DimSysRuleType type) {
  using enum PEXOL_QZH_rule_type;
  // Without a direction, a relative angle is that to the second geometry.
  return type == DimSysRuleTypeKeepAngle ? kRelativeAngle
                                         : SameNumber(type, kComposite, kDoNotMove);
}

// ---- Vectors and matrices

void WriteVec(const Vec& vector, double values[3]) {
  // A null `values` writes nothing, which lets the evaluators pass on outputs that the solver did
  // not ask for.
  for (int i = 0; values && i < 3; ++i) values[i] = vector[i];
}

TransformMatrix ReadMatrix(const double values[4][4]) {
  TransformMatrix matrix;
  // The flat matrix is read row by row: entry 7 comes from values[1][3]. WriteMatrix uses the same
  // layout, so a matrix survives the round trip.
  for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = values[i / 4][i % 4];
  return matrix;
}

void WriteMatrix(const TransformMatrix& matrix, double values[4][4]) {
  for (std::size_t i = 0; i < matrix.size(); ++i) values[i / 4][i % 4] = matrix[i];
}

// ---- Records

PEXOL_QZH_rule_data DimSysTypeToPEXOLType(const DimSysRuleData& rule) {
  PEXOL_QZH_rule_data data;
  // The order is kept, because the place of a geometry has meaning in a rule such as a relative
  // angle. Nothing limits the copy, so a rule must not have more geometries than g_nodes has
  // places.
  std::ranges::transform(rule.geometries, data.g_nodes, HandleOf<PEXOL_g_node>);
  data.type = DimSysTypeToPEXOLType(rule.type);
  WriteVec(rule.relativeAngleDirection, data.relative_angle_direction);
  WriteVec(rule.translateDirection, data.translate_direction);
  return data;
}

std::vector<PEXOL_ZOB_pointer_s> DimSysTypeToPEXOLType(
    const std::vector<DimSysEntityPointerPair>& entities) {
  std::vector<PEXOL_ZOB_pointer_s> converted;
  converted.reserve(entities.size());
  for (const auto& [tag, pointer] : entities) converted.push_back({tag, pointer});
  return converted;
}

std::optional<PEXOL_ZOB_dnode_data_s> DimSysTypeToPEXOLType(const ZOBRelationship& relationship) {
  const std::vector<GeometryBase*>& geometries = relationship.geometries;
  PEXOL_ZOB_dnode_data_s data;
  data.relation_type = DimSysTypeToPEXOLType(relationship.type);
  data.application_pointer = relationship.applicationData;
  // Geometries beyond the ends that the record has are not sent. A single end without a handle
  // rejects the whole relationship, since the library could not tell which geometry was meant.
  for (std::size_t i = 0; i < std::min(geometries.size(), std::size(data.ends)); ++i) {
    data.ends[i] = EndOf(geometries[i]);
    if (!data.ends[i].g_node) return std::nullopt;
  }

  const auto isEntity = [](const GeometryBase* node) {
    return dynamic_cast<const Geometry*>(node) != nullptr;
  };
  // Each end is judged from its own side, so the two answers may differ: a torus against a sphere
  // can get a contact on its own end, while the end of the sphere stays unspecified.
  if (relationship.type == ZOBRelationshipTypeTangentAtEdge && geometries.size() == 2 &&
      std::ranges::all_of(geometries, isEntity)) {
    data.ends[0].half_space = TorusContact(*geometries[0], *geometries[1]);
    data.ends[1].half_space = TorusContact(*geometries[1], *geometries[0]);
  }
  return data;
}

ZOBFoundRelationship DimSysTypeFromPEXOLType(const PEXOL_ZOB_dnode_data_s& relationship) {
  const auto entity = [&](int end) {
    return DimSysEntityPointerPair{relationship.ends[end].entity_tag,
                                   relationship.ends[end].entity_pointer};
  };
  // The third entity is copied even when the relationship has two, and then holds whatever the
  // record has there. The tag is not known here; FindRelationships sets it afterwards.
  return {DimSysTypeFromPEXOLType(relationship.relation_type), entity(0), entity(1), entity(2)};
}

DimSysPieceData DimSysTypeFromPEXOLType(const PEXOL_GLR3_piece_data& piece) {
  DimSysPieceData data{.node = NodeOf(piece.application_pointer),
                       .type = DimSysTypeFromPEXOLType(piece.type),
                       .value = piece.value};
  // The engine's array sets the number copied, so the library's must be at least as long.
  for (std::size_t i = 0; i < data.related.size(); ++i) {
    data.related[i] = {NodeOf(piece.related[i].application_pointer),
                       DimSysTypeFromPEXOLType(piece.related[i].node_type)};
  }
  return data;
}

DimSysConfigureFailure DimSysTypeFromPEXOLType(const PEXOL_QZH_configure_failure& failure) {
  return {DimSysTypeFromPEXOLType(failure.reason), DimSysTypeFromPEXOLType(failure.node_type),
          NodeOf(failure.application_pointer)};
}

DimSysVersionInfo DimSysTypeFromPEXOLType(const PEXOL_GLR3_version_info& version) {
  return {version.major_version, version.minor_version, version.build};
}

// ---- Splines

SplineRecord::SplineRecord() { data_.mask = kSizesAndFlags; }

// Describes a curve to the library. The sizes must be in data_ before MarkArrays runs, since it
// checks each array against them. data_ then points into this record's own vectors, which must not
// be resized afterwards without marking them again.
SplineRecord::SplineRecord(const DimSysBcurveData& curve)
    : knots_(curve.knots),
      coordinates_(CoordinatesOf(curve.controlPoints)),
      weights_(curve.weights) {
  data_.mask = kSizesAndFlags | kBsParameterisation;
  data_.definition = kDefinedByControlPoints;
  data_.periodicity = DimSysTypeToPEXOLType(curve.periodicity);
  data_.rationality = DimSysTypeToPEXOLType(curve.rationality);
  data_.degree = curve.degree;
  data_.n_control_points = static_cast<int>(curve.controlPoints.size());
  for (const Node* node : curve.controlPointNodes) handles_.push_back(HandleOf(node));
  MarkArrays();
}

// Makes room for the library to write into, so the number of control points, the degree and the
// rationality must already have been filled in by it. For 5 control points of degree 3 that is 9
// knots, 5 handles and 15 coordinates. Weights are left empty unless the curve is rational, and so
// are not asked for.
void SplineRecord::RequestArrays() {
  const int count = data_.n_control_points;
  knots_.resize(count + data_.degree + 1);
  handles_.resize(count);
  coordinates_.resize(3 * count);
  if (data_.rationality == PEXOL_GLR3_bs_rationality::kRational) weights_.resize(count);
  MarkArrays();
}

// The library takes the lengths on trust, so an array that is too short is left unmarked.
void SplineRecord::MarkArrays() {
  // Pointer and mask bit are set together, so the mask never announces an array that has no
  // pointer. With 4 control points of degree 3, 8 knots are needed; 7 would leave both unset. Bits
  // are added here and never cleared.
  const auto mark = [this](auto& values, int length, auto*& member, int bit) {
    if (values.empty() || std::ssize(values) < length) return;
    member = values.data();
    data_.mask |= bit;
  };
  const int count = data_.n_control_points;
  mark(knots_, count + data_.degree + 1, data_.knots, kBsKnots);
  mark(handles_, count, data_.control_point_nodes, kBsControlPointNodes);
  mark(coordinates_, 3 * count, data_.control_points, kBsControlPoints);
  mark(weights_, count, data_.weights, kBsWeights);
}

bool SplineRecord::Read(DimSysBcurveData& curve) const {
  // Without a good status `curve` is left as it was.
  if (data_.status != PEXOL_GLR3_bs_status::kOk) return false;
  curve.rigidity = DimSysTypeFromPEXOLType(data_.rigidity);
  curve.periodicity = DimSysTypeFromPEXOLType(data_.periodicity);
  curve.rationality = DimSysTypeFromPEXOLType(data_.rationality);
  curve.degree = data_.degree;
  curve.knots = knots_;
  curve.weights = weights_;
  curve.controlPoints.clear();
  // Takes the coordinates three at a time, undoing CoordinatesOf. Their number must be a multiple
  // of 3, which both ways of filling them ensure.
  for (std::size_t i = 0; i < coordinates_.size(); i += 3)
    curve.controlPoints.push_back(ReadVec(&coordinates_[i]));
  return true;
}

// Copies the arrays first, because data_ points into the copies and not into `surface`, which may
// go away once the record is made.
SplineSurfaceRecord::SplineSurfaceRecord(const DimSysBsSurfaceData& surface)
    : uKnots_(surface.u.knots),
      vKnots_(surface.v.knots),
      coordinates_(CoordinatesOf(surface.controlPoints)),
      weights_(surface.weights) {
  // The weights bit is set just when there are weights; for a surface without them the library is
  // not told to look at that pointer. The other arrays are announced without a check of their
  // lengths, so they must match the degrees and counts given here.
  data_ = {.mask = kBsSurfaceBasics | (weights_.empty() ? 0 : kBsSurfaceWeights),
           .rigidity = DimSysTypeToPEXOLType(surface.rigidity),
           .u_periodicity = DimSysTypeToPEXOLType(surface.u.periodicity),
           .v_periodicity = DimSysTypeToPEXOLType(surface.v.periodicity),
           .rationality = DimSysTypeToPEXOLType(surface.rationality),
           .u_degree = surface.u.degree,
           .v_degree = surface.v.degree,
           .n_u_control_points = surface.u.count,
           .n_v_control_points = surface.v.count,
           .u_knots = uKnots_.data(),
           .v_knots = vKnots_.data(),
           .control_points = coordinates_.data(),
           .weights = weights_.data()};
}

}  // namespace ZELMOUNIT017::DimSys3DUtils
