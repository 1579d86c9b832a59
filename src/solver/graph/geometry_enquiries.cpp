// The shape of a kernel entity's node: from its substitute properties where they have the answer,
// else from the kernel.

#include <algorithm>
#include <cmath>

#include "corvane/splines.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys_records.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {
namespace {

using enum EntityClass;

constexpr std::size_t kConicPointCount = 3;

// Whether the geometry is of one of the classes. The query's outputs may be written in any case.
bool Read(Tag geometry, const GeometryQuery& query, std::initializer_list<EntityClass> classes) {
  return std::ranges::count(classes, SLBUtils().GetGeometryData(geometry, query)) != 0;
}

template <typename Value>
bool Take(const std::optional<Value>& substitute, Value& value) {
  if (substitute) value = *substitute;
  return substitute.has_value();
}

// One entry for each of `count` points, null where the map has none.
std::vector<Node*> NodesByIndex(const DimSysUserCurveData::PointGeoms& geometries,
                                std::size_t count) {
  std::vector<Node*> nodes(count);
  for (const auto& [index, geometry] : geometries) {
    if (0 <= index && index < std::ssize(nodes)) nodes[index] = geometry;
  }
  return nodes;
}

GPoint* AddPoint(DimSys* dimSys, const Vec& position) {
  GPoint* point = GPoint::Create(dimSys, position);
  point->AddToGaltor();
  return point;
}

DimSysBsSurfaceData::Direction ToDirection(const SLB_BSURF_direction_s& form) {
  DimSysBsSurfaceData::Direction direction;
  if (form.is_periodic) direction.periodicity = DimSysBsPeriodicityPeriodic;
  direction.degree = form.degree;
  direction.count = form.n_vertices;
  for (int i = 0; i < form.n_knots; ++i) {
    direction.knots.insert(direction.knots.end(), form.multiplicities[i], form.knots[i]);
  }
  return direction;
}

}  // namespace

// ---- Analytic geometry

bool Geometry::GetGType(DimSysGType& type) const {
  EntityClass entityClass = kNone;
  if (!Take(Substitute().entityClass, entityClass)) {
    entityClass = SLBUtils().GetEntityClass(GetFrustumGeomTag());
  }
  return EntityClassToGType(entityClass, type);
}

void Geometry::ResolveFaceCentre() const {
  const SLBUtils utils;
  const Tag face = entity_.entity;
  locationMode_ = LocationMode::kOrdinary;
  if (!UsesOwnGeometry() || utils.GetGeometricClass(face) != kPlane || !utils.IsTopol(face)) return;
  Dir normal;
  utils.FaceEvalNormalAtUVCentre(face, faceCentre_, normal);
  locationMode_ = LocationMode::kCentreCached;
}

bool Geometry::GetLocation(Vec& location, bool inModelSpace) const {
  if (locationMode_ == LocationMode::kCentreRequested) ResolveFaceCentre();

  Vec position = faceCentre_;
  if (locationMode_ != LocationMode::kCentreCached && !Take(Substitute().location, position)) {
    const SLBUtils utils;
    Dir direction;
    Vec middle;
    switch (utils.GetGeometryData(GetFrustumGeomTag(),
                                  {.position = &position, .direction = &direction})) {
      case kLine:
        if (!utils.IsEdge(entity_.entity) || !utils.EdgeGetMidPoint(entity_.entity, &middle)) break;
        // A line that stands in for the edge's own need not pass through the edge.
        if (!UsesOwnGeometry()) ProjectPointOnLine(middle, Vec(middle), position, direction);
        position = middle;
        break;
      case kPlane:
      case kCylinder:
      case kSphere:
      case kCircle:
      case kEllipse:
      case kPoint:
        break;
      default:
        return false;
    }
  }
  location = Placed(position, inModelSpace);
  return true;
}

bool Geometry::GetDirection(Dir& direction, bool inModelSpace) const {
  Dir own;
  if (!Take(Substitute().direction, own) &&
      !Read(GetFrustumGeomTag(), {.direction = &own}, {kLine})) {
    return false;
  }
  direction = Placed(own, inModelSpace);
  return true;
}

bool Geometry::GetAxis(Dir& axis, bool inModelSpace) const {
  Dir own;
  if (!Take(Substitute().axis, own) && !Read(GetFrustumGeomTag(), {.direction = &own},
                                             {kCylinder, kCone, kTorus, kCircle, kEllipse})) {
    return false;
  }
  axis = Placed(own, inModelSpace);
  return true;
}

bool Geometry::GetNormal(Dir& normal, bool inModelSpace) const {
  const SLBUtils utils;
  const Tag plane = GetFrustumGeomTag();
  if (utils.GetEntityClass(plane) != kPlane) return false;
  Dir own;
  if (!Take(Substitute().normal, own)) {
    const bool oriented = faceOrientation_ && UsesOwnGeometry() && utils.IsFace(entity_.entity);
    own =
        oriented ? utils.PlanarFaceGetOrientedNormal(entity_.entity) : utils.PlaneGetNormal(plane);
  }
  normal = Placed(own, inModelSpace);
  return true;
}

bool Geometry::GetRadius(double& radius) const {
  return Take(Substitute().radius, radius) ||
         Read(GetFrustumGeomTag(), {.radius = &radius}, {kCylinder, kSphere, kCircle, kEllipse});
}

bool Geometry::GetMinorRadius(double& radius) const {
  return Take(Substitute().minorRadius, radius) ||
         Read(GetFrustumGeomTag(), {.minorRadius = &radius}, {kTorus, kEllipse});
}

bool Geometry::GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                           bool inModelSpace) const {
  const GeometryQuery query{
      .position = &position, .direction = &axis, .radius = &radius, .halfAngle = &halfAngle};
  if (!Read(GetFrustumGeomTag(), query, {kCone})) return false;
  position = Placed(position, inModelSpace);
  axis = Placed(axis, inModelSpace);
  return true;
}

bool Geometry::GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                              double& minorRadius, bool inModelSpace) const {
  const GeometryQuery query{.position = &centre,
                            .direction = &axis,
                            .radius = &majorRadius,
                            .minorRadius = &minorRadius,
                            .referenceDirection = &majorDirection};
  if (!Read(GetFrustumGeomTag(), query, {kEllipse})) return false;
  centre = Placed(centre, inModelSpace);
  axis = Placed(axis, inModelSpace);
  majorDirection = Placed(majorDirection, inModelSpace);
  return true;
}

bool Geometry::GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                            bool inModelSpace) const {
  const GeometryQuery query{
      .position = &centre, .direction = &axis, .radius = &majorRadius, .minorRadius = &minorRadius};
  if (!Read(GetFrustumGeomTag(), query, {kTorus})) return false;
  centre = Placed(centre, inModelSpace);
  axis = Placed(axis, inModelSpace);
  majorRadius = std::abs(majorRadius);
  return true;
}

// ---- Offset curves and conics

bool Geometry::GetOffsetCurveData(GeometryBase** base, double* distance, OffsetCurveSide* side,
                                  EntityClass* baseClass) const {
  const SLBUtils utils;
  const Tag curve = GetFrustumGeomTag();
  if (!utils.HasOffsetCurveData(curve)) return false;
  if (base) *base = offsetBase_;
  if (baseClass) *baseClass = kNone;

  SubstituteGeomProperties::OffsetCurve offset;
  if (!Take(Substitute().offsetCurve, offset)) {
    int kernelSide = OffsetCurveSideLeft;
    if (!utils.GetOffsetCurveData(curve, nullptr, &offset.distance, &kernelSide)) return false;
    offset.side = static_cast<OffsetCurveSide>(kernelSide);
  }
  if (distance) *distance = offset.distance;
  if (side) *side = offset.side;

  Tag baseCurve = kNullTag;
  if (!utils.GetOffsetCurveDefinition(utils.GetGeometry(curve), baseCurve)) return false;
  if (baseClass) *baseClass = utils.GetGeometricClass(baseCurve);
  return true;
}

bool Geometry::GetParameterForPosition(const Vec& position, double& u, double&) const {
  return (IsOfGType(DimSysGTypeConic) || IsOfGType(DimSysGTypeSplineCurve)) &&
         SLBUtils().CurveParameteriseVector(GetFrustumGeomTag(), position, &u);
}

bool Geometry::FindConicShape(std::vector<Vec>& points, double& rho) const {
  if (const auto& conic = Substitute().conic) {
    points = conic->points;
    rho = conic->rho;
    return conic->valid;
  }
  if (substitute_ && !substitute_->conicRho) return false;
  if (!SLBUtils().GetConicData(GetFrustumGeomTag(), &points, &rho)) return false;
  Take(Substitute().conicRho, rho);
  return true;
}

bool Geometry::GetConicData(DimSysConicData& conic, bool inModelSpace) const {
  std::vector<Vec> points;
  double rho = 0.0;
  if (!FindConicShape(points, rho) || points.size() != kConicPointCount) return false;
  for (Vec& point : points) point = Placed(point, inModelSpace);
  conic = DimSysConicData(points, rho);
  if (!userCurveData_) return true;

  conic.controlPointNodes = NodesByIndex(userCurveData_->GetControlPointGeoms(), points.size());
  for (int i = 0; i < std::ssize(points); ++i) {
    if (conic.controlPointNodes[i]) continue;
    GPoint* point = AddPoint(GetDimSys(), points[i]);
    conic.controlPointNodes[i] = point;
    userCurveData_->SetConstructionPointGeom(i, point);
  }
  return true;
}

// ---- B-curves

bool Geometry::GetBcurveData(DimSysBcurveData& curve, bool inModelSpace) const {
  BcurveData source;
  if (!Take(Substitute().bcurve, source)) {
    source = BcurveData(GetFrustumGeomTag());
    if (!source.IsValid()) return false;
  }
  ConvertBcurveData(source, inModelSpace, curve);
  return true;
}

void Geometry::ConvertBcurveData(const BcurveData& source, bool inModelSpace,
                                 DimSysBcurveData& curve) const {
  curve = DimSysBcurveData(source);
  for (Vec& point : curve.controlPoints) point = Placed(point, inModelSpace);
  if (userCurveData_) AttachPointNodes(curve);
  CompleteDerivatives(source, curve);
}

void Geometry::AttachPointNodes(DimSysBcurveData& curve) const {
  if (const auto control = userCurveData_->GetControlPointGeoms(); !control.empty()) {
    curve.controlPointNodes = NodesByIndex(control, curve.controlPoints.size());
    return;
  }
  const auto interpolation = userCurveData_->GetInterpolationPointGeoms();
  if (interpolation.empty()) return;
  std::vector<Node*>& nodes = curve.interpolationPointNodes;
  nodes = NodesByIndex(interpolation, curve.interpolationPoints.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i]) nodes[i] = AddPoint(GetDimSys(), curve.interpolationPoints[i]);
  }
}

// The solver wants a whole first derivative wherever there is any condition or continuity, so the
// missing parts are measured on the curve.
void Geometry::CompleteDerivatives(const BcurveData& source, DimSysBcurveData& curve) const {
  std::set<int> lackDirection, lackMagnitude, g1, g2;
  std::map<int, double> parameters;
  source.FindIncompleteDerivatives(lackDirection, lackMagnitude, &parameters);
  if (userCurveData_) {
    g1 = userCurveData_->GetG1ConstrainedIndices();
    g2 = userCurveData_->GetG2ConstrainedIndices();
    source.GetParametersForIndices(g1, parameters);
    source.GetParametersForIndices(g2, parameters);
  }

  const SLBUtils utils;
  for (const auto& [index, parameter] : parameters) {
    const bool isG2 = g2.contains(index);
    const bool continuous = isG2 || g1.contains(index);
    std::vector<Vec> values;
    if (!utils.CurveEvalDerivatives(GetFrustumGeomTag(), parameter, isG2 ? 2 : 1, values)) continue;
    if (continuous || lackDirection.contains(index))
      curve.tangentDirections[index] = {Dir(values[1])};
    if (continuous || lackMagnitude.contains(index))
      curve.tangentMagnitudes[index] = {values[1].Length()};
    if (isG2) curve.secondDerivatives[index] = {values[2]};
  }
}

// ---- B-surfaces

bool Geometry::FillBsSurfaceData(DimSysBsSurfaceData& surface) const {
  constexpr int kWeightedDimension = 4;
  surface = {};
  SLB_BSURF_sf_s form;
  if (!SLBUtils().BSurfAsk(GetFrustumGeomTag(), form)) return false;

  if (form.is_rational) surface.rationality = DimSysBsRationalityRational;
  surface.u = ToDirection(form.u);
  surface.v = ToDirection(form.v);
  for (int i = 0; i < surface.u.count * surface.v.count; ++i) {
    const double* vertex = form.vertices + i * form.vertex_dim;
    Vec point(vertex[0], vertex[1], vertex[2]);
    if (form.vertex_dim == kWeightedDimension) {
      point /= vertex[3];
      surface.weights.push_back(vertex[3]);
    }
    surface.controlPoints.push_back(Placed(point));
  }
  SLBUtils::BSurfDataFree(&form);
  return true;
}

}  // namespace ZELMOUNIT017
