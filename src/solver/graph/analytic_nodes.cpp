#include "solver/graph/analytic_nodes.h"

#include <cmath>

#include "finding/geometry_data.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {
namespace {

bool HasMinorRadius(DimSysGType type) {
  return type == DimSysGTypeTorus || type == DimSysGTypeEllipse;
}

bool HasRadius(DimSysGType type) {
  return type == DimSysGTypeCircle || type == DimSysGTypeCylinder || type == DimSysGTypeSphere ||
         HasMinorRadius(type);
}

bool HasAxis(DimSysGType type) {
  return type == DimSysGTypeCone || (HasRadius(type) && type != DimSysGTypeSphere);
}

template <typename Value>
bool AnswerIf(bool applies, const Value& value, Value& out) {
  if (applies) out = value;
  return applies;
}

}  // namespace

// ---- What all analytic nodes do

bool AnalyticGeometry::GetGType(DimSysGType& type) const {
  type = shape_.type;
  return true;
}

bool AnalyticGeometry::GetLocation(Vec& location, bool inModelSpace) const {
  location = Placed(shape_.position, inModelSpace);
  return true;
}

bool AnalyticGeometry::GetDirection(Dir& direction, bool inModelSpace) const {
  return AnswerIf(shape_.type == DimSysGTypeLine, Placed(shape_.direction, inModelSpace),
                  direction);
}

bool AnalyticGeometry::GetNormal(Dir& normal, bool inModelSpace) const {
  return AnswerIf(shape_.type == DimSysGTypePlane, Placed(shape_.direction, inModelSpace), normal);
}

bool AnalyticGeometry::GetAxis(Dir& axis, bool inModelSpace) const {
  return AnswerIf(HasAxis(shape_.type), Placed(shape_.direction, inModelSpace), axis);
}

bool AnalyticGeometry::GetRadius(double& radius) const {
  return AnswerIf(HasRadius(shape_.type), shape_.radius, radius);
}

bool AnalyticGeometry::GetMinorRadius(double& radius) const {
  return AnswerIf(HasMinorRadius(shape_.type), shape_.minorRadius, radius);
}

void AnalyticGeometry::UpdateFromGaltor() {
  bool changed = false;
  TransformMatrix matrix;
  double first = 0.0, second = 0.0;
  if (!GetGaltorChange(changed, matrix, first, second) || !changed) return;

  // The solver's motion is in model space, and the values are in the node's own.
  Xform motion(matrix);
  if (const Xform* placement = GetXform()) motion = placement->Inverse() * motion * *placement;
  motion.TransformPoint(shape_.position);
  shape_.direction = motion.TransformDirection(shape_.direction);
  shape_.majorDirection = motion.TransformDirection(shape_.majorDirection);
  (shape_.type == DimSysGTypeCone ? shape_.halfAngle : shape_.radius) += first;
  shape_.minorRadius += second;
}

void AnalyticGeometry::ReplaceGeometryData(const GeometryData& data) {
  shape_.position = data.position;
  shape_.direction = data.direction;
  shape_.radius = data.radius;
  shape_.minorRadius = data.minorRadius;
  shape_.halfAngle = data.halfAngle;
  if (data.hasReferenceDirection) shape_.majorDirection = data.referenceDirection;
}

// ---- The classes

GPoint* GPoint::Create(DimSys* dimSys, const Vec& position, const Xform* transform,
                       void* galtorNode) {
  return new GPoint(dimSys, {DimSysGTypePoint, position}, transform, galtorNode);
}

GLine* GLine::Create(DimSys* dimSys, const Vec& position, const Dir& direction,
                     const Xform* transform, void* galtorNode) {
  return new GLine(dimSys, {DimSysGTypeLine, position, direction}, transform, galtorNode);
}

GPlane* GPlane::Create(DimSys* dimSys, const Vec& position, const Dir& normal,
                       const Xform* transform, void* galtorNode) {
  return new GPlane(dimSys, {DimSysGTypePlane, position, normal}, transform, galtorNode);
}

GCircle* GCircle::Create(DimSys* dimSys, const Vec& centre, double radius, const Dir& normal,
                         const Xform* transform, void* galtorNode) {
  return new GCircle(dimSys, {DimSysGTypeCircle, centre, normal, radius}, transform, galtorNode);
}

GEllipse* GEllipse::Create(DimSys* dimSys, const Vec& centre, double majorRadius,
                           double minorRadius, const Dir& normal, const Dir& majorDirection,
                           const Xform* transform, void* galtorNode) {
  Shape shape{DimSysGTypeEllipse, centre, normal, majorRadius, minorRadius};
  shape.majorDirection = majorDirection;
  return new GEllipse(dimSys, shape, transform, galtorNode);
}

bool GEllipse::GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                              double& minorRadius, bool inModelSpace) const {
  centre = Placed(shape_.position, inModelSpace);
  axis = Placed(shape_.direction, inModelSpace);
  majorDirection = Placed(shape_.majorDirection, inModelSpace);
  majorRadius = shape_.radius;
  minorRadius = shape_.minorRadius;
  return true;
}

GCylinder* GCylinder::Create(DimSys* dimSys, const Vec& position, const Dir& axis, double radius,
                             const Xform* transform, void* galtorNode) {
  return new GCylinder(dimSys, {DimSysGTypeCylinder, position, axis, radius}, transform,
                       galtorNode);
}

GCone* GCone::Create(DimSys* dimSys, const Vec& position, const Dir& axis, double radius,
                     double halfAngle, const Xform* transform, void* galtorNode) {
  Shape shape{DimSysGTypeCone, position, axis, radius};
  shape.halfAngle = halfAngle;
  return new GCone(dimSys, shape, transform, galtorNode);
}

bool GCone::GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                        bool inModelSpace) const {
  position = Placed(shape_.position, inModelSpace);
  axis = Placed(shape_.direction, inModelSpace);
  radius = shape_.radius;
  halfAngle = shape_.halfAngle;
  return true;
}

GSphere* GSphere::Create(DimSys* dimSys, const Vec& centre, double radius, const Xform* transform,
                         void* galtorNode) {
  return new GSphere(dimSys, {DimSysGTypeSphere, centre, Dir(), radius}, transform, galtorNode);
}

GTorus* GTorus::Create(DimSys* dimSys, const Vec& centre, const Dir& axis, double majorRadius,
                       double minorRadius, const Xform* transform, void* galtorNode) {
  return new GTorus(dimSys, {DimSysGTypeTorus, centre, axis, majorRadius, minorRadius}, transform,
                    galtorNode);
}

bool GTorus::GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                          bool inModelSpace) const {
  centre = Placed(shape_.position, inModelSpace);
  axis = Placed(shape_.direction, inModelSpace);
  majorRadius = std::abs(shape_.radius);
  minorRadius = shape_.minorRadius;
  return true;
}

// ---- GBcurve

GBcurve* GBcurve::Create(DimSys* dimSys, const BcurveData& curve, const Xform* transform,
                         void* galtorNode) {
  return new GBcurve(dimSys, curve, transform, galtorNode);
}

bool GBcurve::AddToGaltor() {
  if (NeedsAdding()) {
    DimSysBcurveData curve;
    GetBcurveData(curve, /*inModelSpace=*/true);
    DimSysBsStatus status = DimSysBsStatusUnknown;
    SetGaltorNode(GetDimSys()->AddSplineGeometry(this, curve, &status));
    if (status != DimSysBsStatusOk) RemoveFromGaltor();
  }
  return DoesGaltorNodeExist();
}

void GBcurve::UpdateFromGaltor() {
  DimSysBcurveData solved;
  if (!DoesGaltorNodeExist() || GetDimSys()->EnquireSpline(this, solved) != DimSysBsStatusOk)
    return;
  if (const Xform* placement = GetXform()) {
    const Xform toOwnFrame = placement->Inverse();
    for (Vec& point : solved.controlPoints) toOwnFrame.TransformPoint(point);
  }
  solved.ToSLBBcurveData(curve_);
}

bool GBcurve::GetGType(DimSysGType& type) const {
  type = DimSysGTypeSplineCurve;
  return true;
}

bool GBcurve::GetBcurveData(DimSysBcurveData& curve, bool inModelSpace) const {
  BcurveData copy = curve_;
  if (inModelSpace && GetXform()) copy.Transform(*GetXform());
  curve = DimSysBcurveData(copy);
  return true;
}

bool GBcurve::EvaluateAtParam(double parameter, std::vector<Vec>& values) const {
  constexpr int kDerivatives = 2;
  return DoesGaltorNodeExist() &&
         GetDimSys()->EvaluateSpline(this, parameter, kDerivatives, values) == DimSysBsStatusOk;
}

// ---- GConic

GConic* GConic::Create(DimSys* dimSys, const ConicDataUnit& conic, const Xform* transform,
                       void* galtorNode) {
  return new GConic(dimSys, conic, transform, galtorNode);
}

bool GConic::AddToGaltor() {
  DimSysConicData conic;
  if (NeedsAdding() && GetConicData(conic, /*inModelSpace=*/true)) {
    SetGaltorNode(GetDimSys()->AddConicGeometry(this, conic));
  }
  return DoesGaltorNodeExist();
}

void GConic::UpdateFromGaltor() {
  DimSysConicData solved;
  if (!DoesGaltorNodeExist() || GetDimSys()->EnquireConic(this, solved) != DimSysBsStatusOk) return;
  conic_.Set(solved.points, solved.rho);
  if (const Xform* placement = GetXform()) conic_.Transform(placement->Inverse());
}

bool GConic::GetGType(DimSysGType& type) const {
  type = DimSysGTypeConic;
  return true;
}

bool GConic::GetConicData(DimSysConicData& conic, bool inModelSpace) const {
  if (!conic_.valid) return false;
  conic = DimSysConicData(conic_.points, conic_.rho);
  for (Vec& point : conic.points) point = Placed(point, inModelSpace);
  return true;
}

}  // namespace ZELMOUNIT017
