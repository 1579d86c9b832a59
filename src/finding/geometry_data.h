#pragma once

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

// The component of its geometry that a value stands for.
enum class GeometrySubtype : int { kWhole = 0, kCentre = 1, kAxis = 2, kPlane = 3 };

// The geometry of one entity as an instance places it, read from the kernel once so that the
// finders can compare, mirror and measure plain numbers. It can also be built from numbers, for
// geometry that exists nowhere in the kernel. A value that owns nothing.
//
//   kind              position                      direction
//   point, sphere     the point, the centre
//   line              a point of it                 along it
//   plane             a point of it                 the surface's normal
//   circle, ellipse   the centre                    the normal of its plane
//   cylinder          a point of the axis           the axis
//   cone              where its radius is `radius`  the axis, along which it widens
//   torus             the centre                    the axis
//   B-curve, conic    not read: only the parameter interval is kept
struct GeometryData {
  static constexpr double kDefaultRadius = 0.1;

  Tag tag = kNullTag;  // Null, like the instance, in a built value and after a failed read.
  Instance* instance = nullptr;
  Vec position;
  Dir direction = Dir::XAxis();
  // For a plane that was read: -1 when it is a face that runs against its surface, else 1.
  // 0 for everything else.
  int sense = 0;
  Dir orientedDirection = Dir::XAxis();  // Read it through GetAxisDirection.
  double radius = kDefaultRadius;        // The major radius of a torus or an ellipse.
  double minorRadius = 0.0;
  double halfAngle = 0.0;
  DimSysGType gType = DimSysGTypeCylinder;
  GeometricFindGeometryType geometryType = GeometricFindGeometryTypeMax;  // Max means none.
  DimSysDimensionTo dimTo = DimSysDimensionToDefault;  // What a tangency is measured to.
  GeometrySubtype subType = GeometrySubtype::kWhole;
  double paramStart = 0.0;  // Never above paramEnd.
  double paramEnd = 0.0;
  bool hasParamRange = false;
  bool hasReferenceDirection = false;
  Dir referenceDirection;  // Perpendicular to `direction`: an ellipse's major axis.

  GeometryData() = default;
  // Reads the entity; empty when that fails.
  explicit GeometryData(const RefDefPair& entity) { SetGeometryData(entity); }

  // ---- Building from numbers, which are not checked ----

  static GeometryData CreatePoint(const Vec& point);
  static GeometryData CreateLine(const Vec& point, const Dir& direction);
  static GeometryData CreatePlane(const Vec& point, const Dir& normal);
  // The plane at a signed distance from the origin.
  static GeometryData CreatePlane(const Dir& normal, double distance);
  static GeometryData CreateCircle(const Vec& centre, const Dir& axis, double radius);
  static GeometryData CreateCylinder(const Vec& point, const Dir& axis, double radius);
  static GeometryData CreateCone(const Vec& point, const Dir& axis, double radius,
                                 double halfAngle);
  static GeometryData CreateSphere(const Vec& centre, const Dir& axis, double radius);
  static GeometryData CreateTorus(const Vec& centre, const Dir& axis, double majorRadius,
                                  double minorRadius);

  // ---- Reading ----

  // Reads a face, an edge, a vertex or a geometry. Fails, leaving the value empty, for any kind
  // that is not listed above and for a closed or periodic B-curve. Also false when the kind has no
  // such subtype; the value then holds the whole geometry.
  bool SetGeometryData(const RefDefPair& entity, GeometrySubtype subtype = GeometrySubtype::kWhole);
  // Fetches the kernel's own x direction of a plane. False for any other kind or a subtype.
  bool SetPlaneReferenceDirection();

  RefDefPair GetRefDefPair() const { return {tag, instance}; }
  // It names no entity.
  bool IsEmpty() const { return tag == kNullTag && !instance; }

  // ---- Kind and subtype ----

  GeometrySubtype GetSubType() const { return subType; }
  // False, and nothing changes, unless the effective class has that component. So the way from one
  // subtype to another leads through kWhole.
  bool SetSubType(GeometrySubtype subtype);
  // A centre counts as a point, an axis as a line and a plane as a plane.
  GeometricFindGeometryType GetEffectiveClass() const;
  // All three judge the effective class.
  bool HasCentre() const;
  bool HasAxis() const;
  bool HasPlane() const;

  // ---- Values ----

  // When oriented, the normal of a planar face points out of the face.
  const Dir& GetAxisDirection(bool oriented) const {
    return oriented && sense == -1 ? orientedDirection : direction;
  }
  void SetRadius(double newRadius) { radius = newRadius; }
  // False, and nothing changes, unless it is perpendicular to `direction`.
  bool SetReferenceDirection(const Dir& newReferenceDirection);
  // False for anything but a cone.
  bool GetConeApex(Vec& apex) const;

  // ---- B-curves, ellipses and conics ----
  // The outputs are in the part's own coordinates: the instance is NOT applied. False for another
  // kind, without a parameter interval, or outside it.

  bool EvaluateAtParameter(double parameter, Vec* point, Vec* derivative = nullptr,
                           double* curvature = nullptr) const;
  bool EvaluateAtStart(Vec* point, Vec* derivative = nullptr, double* curvature = nullptr,
                       double* parameter = nullptr) const;
  bool EvaluateAtEnd(Vec* point, Vec* derivative = nullptr, double* curvature = nullptr,
                     double* parameter = nullptr) const;

  // ---- Changed copies ----

  // The copy still names the entity.
  [[nodiscard]] GeometryData Transform(const Xform& xform) const;
  // The copy names no entity.
  [[nodiscard]] GeometryData Mirror(const GeometryData& plane) const;
  // `change` is a set of GeometryChangeBit, of which the transform and the two radii count.
  [[nodiscard]] GeometryData ApplyChange(int change, const TransformMatrix& transform,
                                         double radiusDelta, double minorRadiusDelta) const;

  // By effective class and whatever the senses. Cones need only one axis and one half angle, not
  // one apex. B-curves and conics are identical to nothing.
  static bool AreGeometriesIdentical(const GeometryData& a, const GeometryData& b);
};

// The transform by which an instance places its entities; the identity for null.
Xform GetPlacement(const Instance* instance);

}  // namespace ZELMOUNIT017
