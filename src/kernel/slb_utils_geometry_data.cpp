// Reading the values that define a point, a curve or a surface.

#include <cmath>

#include "corvane/geometry.h"
#include "foundation/curve_data.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/text.h"
#include "kernel/geometry_reading.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Shared by the cylinder, cone and sphere readers. The torus has its own two labels because it
// reports two radii.
constexpr const char* kRadiusLabel = "    rad:    ";

// A query that asks only for the geometry tag does not count as wanting values, so GetGeometryData
// can answer it without reading the definition. A new value field in GeometryQuery has to be added
// here as well, or a query for that field alone would return before anything is read.
bool WantsValues(const GeometryQuery& query) {
  return query.position || query.direction || query.radius || query.halfAngle ||
         query.minorRadius || query.referenceDirection || query.text;
}

// Hands the query to the reader for the class. False means either that the read failed or that the
// class is not listed here, and GetGeometryData turns both into kNone.
bool ReadValues(const SLBUtils& utils, Tag geometry, EntityClass geometryClass,
                const GeometryQuery& query) {
  switch (geometryClass) {
    case EntityClass::kPlane:
      return utils.PlaneGetData(geometry, query);
    case EntityClass::kCylinder:
      return utils.CylGetData(geometry, query);
    case EntityClass::kCone:
      return utils.ConeGetData(geometry, query);
    case EntityClass::kSphere:
      return utils.SphereGetData(geometry, query);
    case EntityClass::kTorus:
      return utils.TorusGetData(geometry, query);
    case EntityClass::kLine:
      return utils.LineGetData(geometry, query);
    case EntityClass::kCircle:
      return utils.CircleGetData(geometry, query);
    case EntityClass::kEllipse:
      return utils.GetState().GetEllipseData(geometry, query);
    case EntityClass::kPoint:
      return utils.PointGetData(geometry, query);
    // These two have none of the values, but answer whether they can be read.
    case EntityClass::kBCurve: {
      BcurveData data;
      return utils.BCurveGetData(geometry, data);
    }
    case EntityClass::kConic:
      return utils.GetState().GetConicData(geometry, nullptr, nullptr);
    default:
      return false;
  }
}

}  // namespace

// Returns the class of the entity's geometry and fills in whatever the query asks for. The class
// alone does not prove that a given value was written: a readable B-curve queried for a radius
// still returns kBCurve, with the radius as the caller left it. Callers therefore set defaults
// first and compare the returned class.
EntityClass SLBUtils::GetGeometryData(Tag entity, const GeometryQuery& query) const {
  // A fin is treated as having no geometry of its own, so its query gets a null tag here.
  const Tag geometry = GetClassToken(entity) == SLB_CLASS_fin ? kNullTag : GetGeometry(entity);
  Write(query.geometry, geometry);
  const EntityClass geometryClass = GetEntityClass(geometry);
  // Without this return, a class that ReadValues does not list would come back as kNone even when
  // the caller only wanted to know the class or the tag.
  if (!WantsValues(query)) return geometryClass;
  return ReadValues(*this, geometry, geometryClass, query) ? geometryClass : EntityClass::kNone;
}

// ---- One class at a time

bool SLBUtils::PlaneGetData(Tag plane, const GeometryQuery& query) const {
  // The readers in this section share one pattern: ask the kernel for the standard form, stop on
  // failure before reporting anything, then pass the frame and the sizes on together with the
  // query. A failed read therefore leaves the caller's variables alone.
  SLB_PLANE_sf_s form;
  if (!Ok(SLB_PLANE_ask(plane, &form))) return false;
  ReportFrame(ToFrame(form.basis), query);
  return true;
}

bool SLBUtils::CylGetData(Tag cylinder, const GeometryQuery& query) const {
  SLB_CYL_sf_s form;
  if (!Ok(SLB_CYL_ask(cylinder, &form))) return false;
  ReportFrame(ToFrame(form.basis), query);
  ReportSize(form.radius, query.radius, kRadiusLabel, query);
  return true;
}

bool SLBUtils::ConeGetData(Tag cone, const GeometryQuery& query) const {
  SLB_CONE_sf_s form;
  if (!Ok(SLB_CONE_ask(cone, &form))) return false;
  ReportFrame(ToFrame(form.basis), query);
  ReportSize(form.radius, query.radius, kRadiusLabel, query);
  // The half angle is in radians, since ConeGetRadiusAtPoint passes it straight to std::tan.
  ReportSize(form.half_angle, query.halfAngle, " 1/2Ang:    ", query);
  return true;
}

bool SLBUtils::SphereGetData(Tag sphere, const GeometryQuery& query) const {
  SLB_SPHERE_sf_s form;
  if (!Ok(SLB_SPHERE_ask(sphere, &form))) return false;
  ReportFrame(ToFrame(form.basis), query);
  ReportSize(form.radius, query.radius, kRadiusLabel, query);
  return true;
}

bool SLBUtils::TorusGetData(Tag torus, const GeometryQuery& query) const {
  SLB_TORUS_sf_s form;
  if (!Ok(SLB_TORUS_ask(torus, &form))) return false;
  ReportFrame(ToFrame(form.basis), query);
  // The major radius goes out through the plain radius field, so GetRadius gives the major radius
  // for a torus. The minor one has a field of its own.
  ReportSize(form.major_radius, query.radius, "    maj:    ", query);
  ReportSize(form.minor_radius, query.minorRadius, "    min:    ", query);
  return true;
}

bool SLBUtils::LineGetData(Tag line, const GeometryQuery& query) const {
  SLB_LINE_sf_s form;
  if (!Ok(SLB_LINE_ask(line, &form))) return false;
  // A line has a location and a direction but no reference direction, so only the first two parts
  // of the frame are given.
  ReportFrame({ToVec(form.axis.location), ToDir(form.axis.direction)}, query);
  return true;
}

bool SLBUtils::CircleGetData(Tag circle, const GeometryQuery& query) const {
  return GetState().GetCircleData(circle, query);
}

bool SLBUtils::PointGetData(Tag point, const GeometryQuery& query) const {
  SLB_POINT_sf_s form;
  if (!Ok(SLB_POINT_ask(point, &form))) return false;
  ReportFrame({ToVec(form.position)}, query);
  return true;
}

// ---- Circles, ellipses and conics

void SLBUtils::CircleAsk(Tag circle, Dir& axis, Dir& referenceDirection, Vec& centre,
                         double& radius) const {
  CircleGetData(circle, {.position = &centre,
                         .direction = &axis,
                         .radius = &radius,
                         .referenceDirection = &referenceDirection});
}

// The second radius comes before the first in the parameter list. Both are plain doubles, so
// swapping them at a call would compile without complaint. EllipseGetGeometryData shows the
// pairing: second is minor, first is major.
bool SLBUtils::EllipseAsk(Tag ellipse, Dir& axis, Dir& referenceDirection, Vec& centre,
                          double& secondRadius, double& firstRadius) const {
  return GetState().GetEllipseData(ellipse, {.position = &centre,
                                             .direction = &axis,
                                             .radius = &firstRadius,
                                             .minorRadius = &secondRadius,
                                             .referenceDirection = &referenceDirection});
}

bool SLBUtils::EllipseGetGeometryData(Tag ellipse, EllipseGeometryData& data) const {
  return EllipseAsk(ellipse, data.axis, data.referenceDirection, data.centre, data.minorRadius,
                    data.majorRadius);
}

bool SLBUtils::GetConicData(Tag entity, std::vector<Vec>* points, double* rho) const {
  const Tag curve = GetGeometry(entity);
  // The class is tested first, so the state object is only asked about curves already known to be
  // conics.
  return GetEntityClass(curve) == EntityClass::kConic &&
         GetState().GetConicData(curve, points, rho);
}

bool SLBUtils::GetConicDataUnit(Tag entity, ConicDataUnit& conic) const {
  std::vector<Vec> points;
  double rho = 0.0;
  // The conic is set only after a successful read, so on false it keeps its earlier contents.
  if (!GetConicData(entity, &points, &rho)) return false;
  conic.Set(points, rho);
  return true;
}

bool SLBUtils::IsZeroRadiusCircle(Tag curve) const {
  return GetZeroRadiusCircleData(curve, nullptr);
}

bool SLBUtils::GetZeroRadiusCircleData(Tag curve, Vec* centre, Dir* axis,
                                       Dir* referenceDirection) const {
  double radius = 0.0;
  // The order of these tests matters. The radius is read alone and compared with zero before the
  // second read writes the centre and directions, so a circle of radius 0.5 returns false with the
  // caller's outputs untouched. The tag is used directly, without GetGeometry, so it has to be the
  // curve itself and not an edge.
  return GetEntityClass(curve) == EntityClass::kCircle &&
         CircleGetData(curve, {.radius = &radius}) && IsLinearZero(radius) &&
         CircleGetData(
             curve,
             {.position = centre, .direction = axis, .referenceDirection = referenceDirection});
}

// ---- Sizes

double SLBUtils::GetRadius(Tag topology) const {
  using enum EntityClass;
  double radius = 0.0;
  const EntityClass found = GetGeometryData(GetGeometryTag(topology), {.radius = &radius});
  // A cone also fills in the radius, but only the one at its location, so it is left out and gives
  // 0.0. The same goes for an ellipse, which has two radii.
  return found == kCylinder || found == kSphere || found == kTorus || found == kCircle ? radius
                                                                                       : 0.0;
}

double SLBUtils::FaceGetConeHalfAngle(Tag face) const {
  double halfAngle = 0.0;
  return GetGeometryData(face, {.halfAngle = &halfAngle}) == EntityClass::kCone ? halfAngle : 0.0;
}

double SLBUtils::FaceGetTorusMinorRadius(Tag face) const {
  double radius = 0.0;
  // Ellipses fill in the minor radius too, so the class test is what keeps their value from being
  // returned as that of a torus.
  return GetGeometryData(face, {.minorRadius = &radius}) == EntityClass::kTorus ? radius : 0.0;
}

// Gives the radius of the cone's cross-section at a point on its axis. A point off the axis, or an
// entity that is not a cone, returns false with the radius at zero.
bool SLBUtils::ConeGetRadiusAtPoint(Tag entity, const Vec& point, double& radius) const {
  radius = 0.0;
  Vec location;
  Dir axis;
  double baseRadius = 0.0;
  double halfAngle = 0.0;
  const GeometryQuery query{
      .position = &location, .direction = &axis, .radius = &baseRadius, .halfAngle = &halfAngle};
  if (GetGeometryData(entity, query) != EntityClass::kCone ||
      !IsPointOnLine(point, location, axis)) {
    return false;
  }
  const Vec along = point - location;
  // The signed distance along the axis is scaled by the tangent of the half angle. With a base
  // radius of 5 and a half angle of 45 degrees, a point 2 along the axis gives 7 and a point 2 the
  // other way gives 3.
  radius = along.IsZero() ? baseRadius : baseRadius + axis.Dot(along) * std::tan(halfAngle);
  return true;
}

// ---- Planes

void SLBUtils::PlaneGetFrame(Tag plane, Dir& normal, Dir& referenceDirection, Vec& origin) const {
  // These defaults stand if the plane cannot be read. Both directions are then Z, so they do not
  // form a usable frame.
  normal = referenceDirection = Dir::ZAxis();
  origin = Vec::Origin();
  PlaneGetData(
      plane,
      {.position = &origin, .direction = &normal, .referenceDirection = &referenceDirection});
}

Dir SLBUtils::PlaneGetNormal(Tag plane) const {
  Dir normal;
  PlaneGetData(plane, {.direction = &normal});
  return normal;
}

Vec SLBUtils::PlaneGetOrigin(Tag plane) const {
  Vec origin;
  PlaneGetData(plane, {.position = &origin});
  return origin;
}

void SLBUtils::PlanarFaceGetFrame(Tag face, Dir* normal, Dir* referenceDirection,
                                  Vec* origin) const {
  // Each output is optional, and when none is given the kernel is not asked at all.
  if (!normal && !referenceDirection && !origin) return;
  Dir z, x;
  Vec location;
  PlaneGetFrame(GetGeometryTag(face), z, x, location);
  Write(normal, z);
  Write(referenceDirection, x);
  Write(origin, location);
}

Vec SLBUtils::PlanarFaceGetOrigin(Tag face) const { return PlaneGetOrigin(GetGeometryTag(face)); }

// The plane's own normal ignores which way the face uses it. A face that runs against a plane with
// normal (0, 0, 1) gets (0, 0, -1).
Dir SLBUtils::PlanarFaceGetOrientedNormal(Tag face) const {
  bool aligned = true;
  // This call also sets the flag, so the flag must not be read before it.
  const Dir normal = PlaneGetNormal(GetOrientedGeometry(face, aligned));
  return aligned ? normal : -normal;
}

bool SLBUtils::PlanarFaceGetNormalAndOrigin(Tag face, Dir& normal, Vec* origin) const {
  if (GetGeometricClass(face) == EntityClass::kPlane) {
    GetGeometryData(face, {.position = origin, .direction = &normal});
    // Applies the same flip as PlanarFaceGetOrientedNormal, so both give the outward sense of the
    // face and not that of the bare plane.
    if (!IsGeometryAligned(face)) normal = -normal;
  }
  return true;
}

bool IsPlanarFaceOnPositiveSide(Tag first, Tag second) {
  const SLBUtils utils;
  const Vec gap = utils.PlanarFaceGetOrigin(second) - utils.PlanarFaceGetOrigin(first);
  // Only the origin of the second plane is tested, so the answer describes the whole face only
  // when the planes are parallel. With the first at z = 0 facing up, a second at z = 3 gives true,
  // one at z = -1 gives false, and a coplanar one gives 0 and so true.
  return utils.PlanarFaceGetOrientedNormal(first).Dot(gap) >= 0.0;
}

// The caller's direction is itself transformed, not a copy. Calling this twice on the same
// variable with the same transform applies the transform twice.
std::string FormatDirectionTextInPlace(Dir& direction, const Xform* transform) {
  if (transform && !transform->IsIdentity()) direction = transform->TransformDirection(direction);
  std::string text;
  return FormatDirectionText(text, direction, nullptr);
}
