/*
 * Builds geometry values from kernel entities or from plain numbers, then moves, mirrors,
 * evaluates and compares them. SetGeometryData reads an entity through SLBUtils, adds what its
 * class needs (a plane's sense, an ellipse's major axis, a curve's parameter range), and finishes
 * with SetKind and SetSubType; the Create functions go through Build instead. The kKinds table
 * ties together the names of each kind and the components it offers. The sub type then overrides
 * the kind in GetEffectiveClass, on which the component queries and AreGeometriesIdentical rest.
 */
#include "finding/geometry_data.h"

#include <algorithm>
#include <numbers>

#include "foundation/curve_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"

namespace ZELMOUNIT017 {
namespace {

// Separate bits, so that a kind can offer several: a torus, circle or ellipse holds 1 | 2 | 4 = 7.
enum Component { kCentre = 1, kAxis = 2, kPlane = 4 };

// One kind of geometry, as the kernel, the finders and the solver each name it.
struct Kind {
  EntityClass entityClass;
  GeometricFindGeometryType geometryType;
  DimSysGType gType;
  // Component bits. With 0, as for the B-curve and the conic, SetSubType refuses the centre, axis
  // and plane, and the value can stand only for the whole geometry.
  int components;
};

// clang-format off
constexpr Kind kKinds[] = {
  {EntityClass::kPlane,    GeometricFindGeometryTypePlane,    DimSysGTypePlane,       kPlane},
  {EntityClass::kCylinder, GeometricFindGeometryTypeCylinder, DimSysGTypeCylinder,    kAxis},
  {EntityClass::kCone,     GeometricFindGeometryTypeCone,     DimSysGTypeCone,        kAxis},
  {EntityClass::kTorus,    GeometricFindGeometryTypeTorus,    DimSysGTypeTorus,       kCentre | kAxis | kPlane},
  {EntityClass::kSphere,   GeometricFindGeometryTypeSphere,   DimSysGTypeSphere,      kCentre},
  {EntityClass::kLine,     GeometricFindGeometryTypeLine,     DimSysGTypeLine,        kAxis},
  {EntityClass::kCircle,   GeometricFindGeometryTypeCircle,   DimSysGTypeCircle,      kCentre | kAxis | kPlane},
  {EntityClass::kPoint,    GeometricFindGeometryTypePoint,    DimSysGTypePoint,       kCentre},
  {EntityClass::kBCurve,   GeometricFindGeometryTypeBCurve,   DimSysGTypeSplineCurve, 0},
  {EntityClass::kEllipse,  GeometricFindGeometryTypeEllipse,  DimSysGTypeEllipse,     kCentre | kAxis | kPlane},
  {EntityClass::kConic,    GeometricFindGeometryTypeConic,    DimSysGTypeConic,       0},
};
// clang-format on

bool HasComponent(const GeometryData& data, Component component) {
  // The lookup uses the effective class, not geometryType: a circle that stands for its centre
  // counts as a point here and no longer has an axis or a plane. An empty value matches no row and
  // has no components.
  const Kind* kind = std::ranges::find(kKinds, data.GetEffectiveClass(), &Kind::geometryType);
  return kind != std::end(kKinds) && (kind->components & component) != 0;
}

// False, with the value made empty, for a class that is not one of the kinds.
bool SetKind(GeometryData& data, EntityClass entityClass) {
  const Kind* kind = std::ranges::find(kKinds, entityClass, &Kind::entityClass);
  const bool known = kind != std::end(kKinds);
  data.geometryType = known ? kind->geometryType : GeometricFindGeometryTypeMax;
  // Real points have this gType too, so it cannot show that a value is empty; the returned false
  // or geometryType Max does.
  data.gType = known ? kind->gType : DimSysGTypePoint;
  if (!known) data.tag = kNullTag, data.instance = nullptr;
  return known;
}

GeometryData Build(EntityClass entityClass, const Vec& position, const Dir& direction,
                   double radius = GeometryData::kDefaultRadius) {
  GeometryData data;
  SetKind(data, entityClass);
  data.position = position;
  // Built geometry has no face to turn its normal, so both directions start equal.
  data.direction = data.orientedDirection = direction;
  data.radius = radius;
  return data;
}

void ReadPlaneSense(const SLBUtils& utils, GeometryData& data) {
  bool aligned = true;
  utils.GetOrientedGeometry(data.tag, aligned);
  // The direction keeps the sense of the underlying geometry and orientedDirection takes that of
  // the entity. When the two agree orientedDirection is not written here, so the caller must have
  // set it to direction first.
  data.sense = aligned ? 1 : -1;
  if (!aligned) data.orientedDirection = -data.direction;
}

// The parameters of the ends of an elliptical or conic edge.
void ReadEdgeInterval(const SLBUtils& utils, GeometryData& data) {
  // For anything but an edge hasParamRange stays false, and EvaluateAtParameter then refuses the
  // value.
  if (!utils.IsEdge(data.tag)) return;
  std::vector<Tag> ends;
  utils.GetEdgeVertices(data.tag, ends);
  // The full turn stands when the edge does not have exactly two end vertices.
  double parameters[] = {0.0, 2.0 * std::numbers::pi};
  if (ends.size() == 2) {
    const Tag curve = utils.GetGeometry(data.tag);
    for (int i = 0; i < 2; ++i) {
      if (!utils.IsEntity(ends[i])) return;
      utils.CurveParameteriseVector(curve, utils.VertexGetPoint(ends[i]), &parameters[i]);
    }
  }
  // The vertices may come in either parameter order: ends at 4.0 and 1.0 give paramStart 1.0 and
  // paramEnd 4.0. The clamp in EvaluateAtParameter needs the start not to exceed the end.
  std::tie(data.paramStart, data.paramEnd) = std::minmax(parameters[0], parameters[1]);
  data.hasParamRange = true;
}

bool ReadOpenBcurveInterval(SLBUtils& utils, GeometryData& data) {
  const BcurveData curve(data.tag, &utils);
  // A false result here makes SetGeometryData reject the entity altogether, so closed and periodic
  // B-curves never become values through it.
  if (!curve.IsValid() || curve.periodic || curve.closed) return false;
  data.paramStart = curve.interval[0];
  data.paramEnd = curve.interval[1];
  data.hasParamRange = true;
  return true;
}

bool HaveSameAxis(const GeometryData& a, const GeometryData& b) {
  return AreLinesCoincident(a.position, a.direction, b.position, b.direction);
}

// Centre, axis and radius: a circle, the spine of a torus, or the major circle of an ellipse.
bool HaveSameCircle(const GeometryData& a, const GeometryData& b) {
  return a.position.IsCoincident(b.position) && a.direction.IsParallel(b.direction) &&
         IsLinearEqual(a.radius, b.radius);
}

}  // namespace

// A null instance means that the geometry is not placed, hence the identity.
Xform GetPlacement(const Instance* instance) {
  return instance ? instance->GetXform() : Xform::Identity();
}

GeometryData GeometryData::CreatePoint(const Vec& point) {
  // A point has no direction; the x axis merely fills the field, and HasAxis stays false.
  return Build(EntityClass::kPoint, point, Dir::XAxis());
}

GeometryData GeometryData::CreateLine(const Vec& point, const Dir& direction) {
  return Build(EntityClass::kLine, point, direction);
}

GeometryData GeometryData::CreatePlane(const Vec& point, const Dir& normal) {
  return Build(EntityClass::kPlane, point, normal);
}

GeometryData GeometryData::CreatePlane(const Dir& normal, double distance) {
  // The distance is signed and runs from the origin along the normal: normal (0, 0, 1) with
  // distance 5 gives the point (0, 0, 5).
  return CreatePlane(normal * distance, normal);
}

GeometryData GeometryData::CreateCircle(const Vec& centre, const Dir& axis, double radius) {
  return Build(EntityClass::kCircle, centre, axis, radius);
}

GeometryData GeometryData::CreateCylinder(const Vec& point, const Dir& axis, double radius) {
  return Build(EntityClass::kCylinder, point, axis, radius);
}

GeometryData GeometryData::CreateCone(const Vec& point, const Dir& axis, double radius,
                                      double halfAngle) {
  GeometryData cone = Build(EntityClass::kCone, point, axis, radius);
  cone.halfAngle = halfAngle;
  return cone;
}

GeometryData GeometryData::CreateSphere(const Vec& centre, const Dir& axis, double radius) {
  return Build(EntityClass::kSphere, centre, axis, radius);
}

GeometryData GeometryData::CreateTorus(const Vec& centre, const Dir& axis, double majorRadius,
                                       double minorRadius) {
  // For a torus radius holds the major radius, which is what lets HaveSameCircle compare its
  // spine.
  GeometryData torus = Build(EntityClass::kTorus, centre, axis, majorRadius);
  torus.minorRadius = minorRadius;
  return torus;
}

bool GeometryData::SetGeometryData(const RefDefPair& entity, GeometrySubtype subtype) {
  tag = entity.entity;
  instance = entity.instance;
  // The value may be reused, so whatever an earlier read left is cleared before the kernel fills
  // in the fields that apply to this class. The old paramStart and paramEnd may remain, since
  // hasParamRange guards them.
  radius = minorRadius = halfAngle = 0.0;
  sense = 0;
  // Must be reset before SetSubType runs below, because that checks components against the
  // effective class: a leftover kCentre would make a request for the axis fail.
  subType = GeometrySubtype::kWhole;
  hasParamRange = hasReferenceDirection = false;

  SLBUtils utils;
  const Xform placement = GetPlacement(instance);
  Dir majorAxis;
  EntityClass entityClass =
      utils.GetGeometryData(tag, {.transform = instance ? &placement : nullptr,
                                  .position = &position,
                                  .direction = &direction,
                                  .radius = &radius,
                                  .halfAngle = &halfAngle,
                                  .minorRadius = &minorRadius,
                                  .referenceDirection = &majorAxis});
  // Set before ReadPlaneSense, which changes it only for a reversed plane.
  orientedDirection = direction;

  if (entityClass == EntityClass::kPlane) ReadPlaneSense(utils, *this);
  // The result is not checked. If the major axis is refused, hasReferenceDirection stays false and
  // the ellipse matches no other in AreGeometriesIdentical.
  if (entityClass == EntityClass::kEllipse) SetReferenceDirection(majorAxis);
  if (entityClass == EntityClass::kEllipse || entityClass == EntityClass::kConic) {
    ReadEdgeInterval(utils, *this);
  }
  // kNone has no row in kKinds, so SetKind below empties the value and the read fails.
  if (entityClass == EntityClass::kBCurve && !ReadOpenBcurveInterval(utils, *this)) {
    entityClass = EntityClass::kNone;
  }
  // SetKind has to come first, as SetSubType looks up the components of the kind it stores. If
  // just the sub type is refused, the result is false but the value keeps its kind and stands for
  // the whole.
  return SetKind(*this, entityClass) && SetSubType(subtype);
}

bool GeometryData::SetPlaneReferenceDirection() {
  // Accepts a plane entity as a whole and nothing else: a circle standing for its plane still has
  // the circle's gType. SetGeometryData does not store a plane's reference direction, so callers
  // that need one must ask for it here.
  if (gType != DimSysGTypePlane || subType != GeometrySubtype::kWhole) return false;
  Dir own;
  // The direction is read without a transform and placed afterwards, so that it can be checked
  // against the placed normal.
  return SLBUtils().GetGeometryData(tag, {.referenceDirection = &own}) == EntityClass::kPlane &&
         SetReferenceDirection(GetPlacement(instance).TransformDirection(own));
}

// The component checks go through the current sub type, so a circle set to kCentre refuses kAxis
// until it has been set back to kWhole, which is accepted from any state. A refused request leaves
// the old sub type in place.
bool GeometryData::SetSubType(GeometrySubtype subtype) {
  if (subtype == GeometrySubtype::kCentre && !HasCentre()) return false;
  if (subtype == GeometrySubtype::kAxis && !HasAxis()) return false;
  if (subtype == GeometrySubtype::kPlane && !HasPlane()) return false;
  subType = subtype;
  return true;
}

// The sub type changes just this answer; geometryType and gType keep the real kind, which
// GetConeApex and EvaluateAtParameter still go by.
GeometricFindGeometryType GeometryData::GetEffectiveClass() const {
  switch (subType) {
    case GeometrySubtype::kCentre:
      return GeometricFindGeometryTypePoint;
    case GeometrySubtype::kAxis:
      return GeometricFindGeometryTypeLine;
    case GeometrySubtype::kPlane:
      return GeometricFindGeometryTypePlane;
    default:
      return geometryType;
  }
}

bool GeometryData::HasCentre() const { return HasComponent(*this, kCentre); }

bool GeometryData::HasAxis() const { return HasComponent(*this, kAxis); }

bool GeometryData::HasPlane() const { return HasComponent(*this, kPlane); }

bool GeometryData::SetReferenceDirection(const Dir& newReferenceDirection) {
  // Depends on direction, which must be set first. On failure an earlier reference direction is
  // kept.
  if (!newReferenceDirection.IsPerpendicular(direction)) return false;
  referenceDirection = newReferenceDirection;
  hasReferenceDirection = true;
  return true;
}

bool GeometryData::GetConeApex(Vec& apex) const {
  if (geometryType != GeometricFindGeometryTypeCone) return false;
  // The radius is measured at position and grows along direction, so the apex lies behind it.
  // Radius 2 with a half angle of 45 degrees puts it 2 back along the axis. The half angle must
  // not be zero, because its tangent is the divisor.
  apex = position - direction * (radius / std::tan(halfAngle));
  return true;
}

bool GeometryData::EvaluateAtParameter(double parameter, Vec* point, Vec* derivative,
                                       double* curvature) const {
  const bool isEvaluable = geometryType == GeometricFindGeometryTypeBCurve ||
                           geometryType == GeometricFindGeometryTypeEllipse ||
                           geometryType == GeometricFindGeometryTypeConic;
  if (!isEvaluable || !hasParamRange) return false;
  // Accepts the range widened by the linear tolerance. For a range of 1 to 4, parameter 5 clamps
  // to 4, differs from it and fails.
  if (!IsLinearEqual(parameter, std::clamp(parameter, paramStart, paramEnd))) return false;
  const SLBUtils utils;
  // The curve is found through tag alone; neither position nor instance takes part in the
  // evaluation.
  return utils.CurveEvalWithCurvature(utils.GetGeometry(tag), parameter, point, derivative,
                                      curvature);
}

bool GeometryData::EvaluateAtStart(Vec* point, Vec* derivative, double* curvature,
                                   double* parameter) const {
  // Written even when the evaluation then fails, so the returned value has to be checked before
  // the parameter is used.
  if (parameter) *parameter = paramStart;
  return EvaluateAtParameter(paramStart, point, derivative, curvature);
}

bool GeometryData::EvaluateAtEnd(Vec* point, Vec* derivative, double* curvature,
                                 double* parameter) const {
  if (parameter) *parameter = paramEnd;
  return EvaluateAtParameter(paramEnd, point, derivative, curvature);
}

// Rigid parts alone are moved: radii, angle and parameter range are copied unchanged, and the
// result still carries the tag and instance of the original.
GeometryData GeometryData::Transform(const Xform& xform) const {
  GeometryData moved = *this;
  xform.TransformPoint(moved.position);
  moved.direction = xform.TransformDirection(direction);
  moved.orientedDirection = xform.TransformDirection(orientedDirection);
  if (hasReferenceDirection)
    moved.referenceDirection = xform.TransformDirection(referenceDirection);
  return moved;
}

GeometryData GeometryData::Mirror(const GeometryData& plane) const {
  GeometryData image = *this;
  // The image is not the geometry of the entity it came from, so it must not carry that entity's
  // tag or instance.
  image.tag = kNullTag;
  image.instance = nullptr;
  ReflectPointInPlane(position, image.position, plane.position, plane.direction);
  // Values whose effective class is a point or a sphere, for instance, keep their direction, which
  // has no meaning for them. Otherwise a plane at z = 0 turns direction (0, 0, 1) into (0, 0, -1).
  if (HasAxis() || HasPlane()) {
    image.direction = direction.Reflect(plane.direction);
    image.orientedDirection = GetAxisDirection(/*oriented=*/true).Reflect(plane.direction);
  }
  if (hasReferenceDirection) image.referenceDirection = referenceDirection.Reflect(plane.direction);
  return image;
}

GeometryData GeometryData::ApplyChange(int change, const TransformMatrix& transform,
                                       double radiusDelta, double minorRadiusDelta) const {
  // Each bit enables its own argument, and an argument without its bit is ignored. The deltas are
  // added, not assigned: radius 5 with a delta of -2 becomes 3.
  GeometryData changed = (change & kChangeTransform) ? Transform(Xform(transform)) : *this;
  if (change & kChangeRadius) changed.radius += radiusDelta;
  if (change & kChangeMinorRadius) changed.minorRadius += minorRadiusDelta;
  return changed;
}

// Unlike CompareGeometryData it reports no partial matches. B-curves, conics and empty values
// reach the default and give false, even when compared with themselves.
bool GeometryData::AreGeometriesIdentical(const GeometryData& a, const GeometryData& b) {
  if (a.GetEffectiveClass() != b.GetEffectiveClass()) return false;
  switch (a.GetEffectiveClass()) {
    case GeometricFindGeometryTypePoint:
      return a.position.IsCoincident(b.position);
    case GeometricFindGeometryTypeLine:
      return HaveSameAxis(a, b);
    case GeometricFindGeometryTypePlane:
      return ArePlanesCoincident(a.position, a.direction, b.position, b.direction);
    case GeometricFindGeometryTypeCylinder:
      return HaveSameAxis(a, b) && IsLinearEqual(a.radius, b.radius);
    case GeometricFindGeometryTypeCone:
      return HaveSameAxis(a, b) && IsLinearEqual(a.halfAngle, b.halfAngle);
    case GeometricFindGeometryTypeSphere:
      return a.position.IsCoincident(b.position) && IsLinearEqual(a.radius, b.radius);
    case GeometricFindGeometryTypeCircle:
      return HaveSameCircle(a, b);
    case GeometricFindGeometryTypeTorus:
      return HaveSameCircle(a, b) && IsLinearEqual(a.minorRadius, b.minorRadius);
    case GeometricFindGeometryTypeEllipse:
      return HaveSameCircle(a, b) && IsLinearEqual(a.minorRadius, b.minorRadius) &&
             a.hasReferenceDirection && b.hasReferenceDirection &&
             a.referenceDirection.IsParallel(b.referenceDirection);
    default:
      return false;
  }
}

}  // namespace ZELMOUNIT017
