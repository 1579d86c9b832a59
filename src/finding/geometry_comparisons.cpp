/*
 * Decides how two geometry values relate: whether they are one geometry, share an axis, plane,
 * centre, direction or size, or lie on one another. Small predicates test positions and directions
 * within tolerance, and the public tests and the per-class chains in RunChain are put together
 * from them. CompareGeometryData picks a chain by effective class and reports partial matches
 * through Flags, while the lies-on tests first ask whether each value's class offers the component
 * they need. No state is kept between calls; the entity versions build two values and pass them
 * on.
 */
#include "finding/geometry_comparisons.h"

#include "finding/geometry_data.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

namespace {

using Class = GeometricFindGeometryType;

// Results of one pass of RunChain. They start false, so a test the chain never reached reads the
// same as one that failed.
struct Flags {
  bool sameAxis = false;
  bool samePlane = false;
  bool sameCentre = false;
  bool parallel = false;
  bool sameShape = false;
};

// A plane also carries a direction, but that is its normal and not an axis, so it is left out.
bool IsAxisClass(Class type) {
  switch (type) {
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
    case GeometricFindGeometryTypeTorus:
    case GeometricFindGeometryTypeLine:
    case GeometricFindGeometryTypeCircle:
    case GeometricFindGeometryTypeEllipse:
      return true;
    default:
      return false;
  }
}

bool IsCentreClass(Class type) {
  switch (type) {
    case GeometricFindGeometryTypeTorus:
    case GeometricFindGeometryTypeSphere:
    case GeometricFindGeometryTypeCircle:
    case GeometricFindGeometryTypePoint:
    case GeometricFindGeometryTypeEllipse:
      return true;
    default:
      return false;
  }
}

bool IsPlaneClass(Class type) {
  switch (type) {
    case GeometricFindGeometryTypePlane:
    case GeometricFindGeometryTypeTorus:
    case GeometricFindGeometryTypeCircle:
    case GeometricFindGeometryTypeEllipse:
      return true;
    default:
      return false;
  }
}

// Not symmetric by itself: a's direction is not looked at, so a line that crosses b's axis at its
// own position passes. A test for one shared axis needs Parallel as well.
bool OnAxis(const GeometryData& a, const GeometryData& b) {
  return IsPointOnLine(a.position, b.position, b.direction);
}

// Looks at a's position alone, so a tilted plane whose position lies in b passes unless Parallel
// is tested too.
bool InPlane(const GeometryData& a, const GeometryData& b) {
  return IsPointOnPlane(a.position, b.position, b.direction);
}

bool Parallel(const GeometryData& a, const GeometryData& b) {
  return a.direction.IsParallel(b.direction);
}

bool Coincide(const GeometryData& a, const GeometryData& b) {
  return a.position.IsCoincident(b.position);
}

// Radii are not compared because they depend on where the position sits along the axis. With half
// angles of 45 degrees, radius 1 at height 0 and radius 2 at height 1 both put the apex at height
// -1, so they describe one cone. The directions must agree in sense because cones that open
// opposite ways can share an apex.
bool SameCone(const GeometryData& a, const GeometryData& b) {
  Vec apexA, apexB;
  return a.direction.IsEqual(b.direction) && a.GetConeApex(apexA) && b.GetConeApex(apexB) &&
         apexA.IsCoincident(apexB);
}

// An ellipse's major axis is known only when it was read.
bool MajorAxesParallel(const GeometryData& a, const GeometryData& b) {
  return a.hasReferenceDirection && b.hasReferenceDirection &&
         a.referenceDirection.IsParallel(b.referenceDirection);
}

// Each test of a class's chain runs only when those before it passed; the result is the last.
bool RunChain(Class type, const GeometryData& a, const GeometryData& b, Flags& flags) {
  // The single = signs are meant: each stores a result in its flag and hands it to &&. Two coaxial
  // cylinders of different radius give parallel and sameAxis true, sameShape false and the result
  // false.
  switch (type) {
    case GeometricFindGeometryTypePlane:
      return (flags.parallel = Parallel(a, b)) && (flags.samePlane = InPlane(a, b));
    case GeometricFindGeometryTypeCylinder:
      return (flags.parallel = Parallel(a, b)) && (flags.sameAxis = OnAxis(a, b)) &&
             (flags.sameShape = IsLinearEqual(a.radius, b.radius));
    case GeometricFindGeometryTypeCone:
      // SameCone has no flag of its own, so equal cones shifted along one axis set all three flags
      // and still return false.
      return (flags.parallel = Parallel(a, b)) && (flags.sameAxis = OnAxis(a, b)) &&
             (flags.sameShape = IsLinearEqual(a.halfAngle, b.halfAngle)) && SameCone(a, b);
    case GeometricFindGeometryTypeTorus:
      // The position is the centre here, so coinciding centres with parallel axes already mean one
      // plane; samePlane therefore repeats the centre test.
      return (flags.sameCentre = Coincide(a, b)) && (flags.parallel = Parallel(a, b)) &&
             (flags.sameAxis = OnAxis(a, b)) && (flags.samePlane = Coincide(a, b)) &&
             (flags.sameShape =
                  IsLinearEqual(a.radius, b.radius) && IsLinearEqual(a.minorRadius, b.minorRadius));
    case GeometricFindGeometryTypeSphere:
      return (flags.sameCentre = Coincide(a, b)) &&
             (flags.sameShape = IsLinearEqual(a.radius, b.radius));
    case GeometricFindGeometryTypeLine:
      return (flags.parallel = Parallel(a, b)) && (flags.sameAxis = OnAxis(a, b));
    case GeometricFindGeometryTypeCircle:
      return (flags.sameCentre = Coincide(a, b)) && (flags.parallel = Parallel(a, b)) &&
             (flags.sameAxis = OnAxis(a, b)) && (flags.samePlane = Coincide(a, b)) &&
             (flags.sameShape = IsLinearEqual(a.radius, b.radius));
    case GeometricFindGeometryTypePoint:
      return flags.sameCentre = Coincide(a, b);
    case GeometricFindGeometryTypeEllipse:
      // Of the flags, sameCentre alone is stored before all three tests have passed. Concentric
      // ellipses in one plane whose major axes differ thus report sameCentre, with parallel,
      // sameAxis and samePlane left false.
      if (!(flags.sameCentre = Coincide(a, b)) || !Parallel(a, b) || !MajorAxesParallel(a, b)) {
        return false;
      }
      flags.sameAxis = flags.samePlane = flags.parallel = true;
      return flags.sameShape =
                 IsLinearEqual(a.radius, b.radius) && IsLinearEqual(a.minorRadius, b.minorRadius);
    // The null check keeps two values without an entity, such as images made by Mirror, from
    // matching on their equal null tags.
    case GeometricFindGeometryTypeBCurve:
    case GeometricFindGeometryTypeConic:
      // Their shapes are not compared: only one entity is identical to itself.
      return a.tag != kNullTag && a.tag == b.tag && a.instance == b.instance;
    default:
      return false;
  }
}

void Write(bool* out, bool value) {
  if (out) *out = value;
}

GeometryData Unplaced(Tag entity) { return GeometryData(RefDefPair{entity, nullptr}); }

}  // namespace

bool CompareGeometryData(const GeometryData& a, const GeometryData& b, bool* sameAxis,
                         bool* samePlane, bool* sameCentre, bool* parallel, bool* sameShape) {
  // When the effective classes differ the chain is skipped and these stay false. They are written
  // out in either case, so no output given keeps a stale value.
  Flags flags;
  const Class type = a.GetEffectiveClass();
  const bool identical = type == b.GetEffectiveClass() && RunChain(type, a, b, flags);
  Write(sameAxis, flags.sameAxis);
  Write(samePlane, flags.samePlane);
  Write(sameCentre, flags.sameCentre);
  Write(parallel, flags.parallel);
  Write(sameShape, flags.sameShape);
  return identical;
}

bool AreGeometryAxesCoincident(const GeometryData& a, const GeometryData& b, bool* parallel) {
  const bool isParallel = Parallel(a, b);
  // Written before the position is tested, so that after a false result the caller can still tell
  // parallel but offset axes from axes that are not parallel.
  Write(parallel, isParallel);
  return isParallel && OnAxis(a, b);
}

bool AreGeometryPlanesCoincident(const GeometryData& a, const GeometryData& b, bool* parallel) {
  const bool isParallel = Parallel(a, b);
  Write(parallel, isParallel);
  return isParallel && InPlane(a, b);
}

bool AreGeometryCentresCoincident(const GeometryData& a, const GeometryData& b) {
  return Coincide(a, b);
}

bool AreGeometryDirectionsParallel(const GeometryData& a, const GeometryData& b) {
  return Parallel(a, b);
}

bool AreGeometryDirectionsPerpendicular(const GeometryData& a, const GeometryData& b) {
  return a.direction.IsPerpendicular(b.direction);
}

bool AreGeometryShapesEqual(const GeometryData& a, const GeometryData& b, bool checkDirection) {
  const Class type = a.GetEffectiveClass();
  if (type != b.GetEffectiveClass()) return false;
  bool equal = false;
  switch (type) {
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeSphere:
    case GeometricFindGeometryTypeCircle:
      equal = IsLinearEqual(a.radius, b.radius);
      break;
    case GeometricFindGeometryTypeCone:
      equal = IsLinearEqual(a.halfAngle, b.halfAngle);
      break;
    case GeometricFindGeometryTypeTorus:
      equal = IsLinearEqual(a.radius, b.radius) && IsLinearEqual(a.minorRadius, b.minorRadius);
      break;
    default:
      return false;
  }
  // A sphere has no direction of its own.
  if (!equal || !checkDirection || type == GeometricFindGeometryTypeSphere) return equal;
  return Parallel(a, b);
}

bool IsAxisInPlane(const GeometryData& a, const GeometryData& b) {
  return IsAxisClass(a.GetEffectiveClass()) && IsPlaneClass(b.GetEffectiveClass()) &&
         IsLineInPlane(a.position, a.direction, b.position, b.direction);
}

bool IsCentreOnAxis(const GeometryData& a, const GeometryData& b) {
  // The class check matters because a cylinder's or line's position is just some point on its
  // axis; without it such a point would count as a centre.
  return IsCentreClass(a.GetEffectiveClass()) && IsAxisClass(b.GetEffectiveClass()) && OnAxis(a, b);
}

bool IsCentreInPlane(const GeometryData& a, const GeometryData& b) {
  return IsCentreClass(a.GetEffectiveClass()) && IsPlaneClass(b.GetEffectiveClass()) &&
         InPlane(a, b);
}

bool FindLiesOnAxisCases(const GeometryData& a, const GeometryData& b, std::vector<int>& codes) {
  codes.clear();
  // A sphere a centred on the axis of a cylinder b gives {1}, as a cylinder has no centre to test
  // the other way. Two coaxial circles give {1, 0}.
  if (IsCentreOnAxis(a, b)) codes.push_back(1);
  if (IsCentreOnAxis(b, a)) codes.push_back(0);
  return !codes.empty();
}

bool FindLiesOnPlaneCases(const GeometryData& a, const GeometryData& b, std::vector<int>& codes) {
  codes.clear();
  // Two concentric circles in one plane give {2, 0}: each centre lies in the other's plane, but
  // the axes stand perpendicular to it. A cylinder a whose axis lies in a plane b gives {3}.
  if (IsCentreInPlane(a, b)) codes.push_back(2);
  if (IsAxisInPlane(a, b)) codes.push_back(3);
  if (IsCentreInPlane(b, a)) codes.push_back(0);
  if (IsAxisInPlane(b, a)) codes.push_back(1);
  return !codes.empty();
}

bool AreEntityDirectionsParallel(Tag first, Tag second) {
  return AreGeometryDirectionsParallel(Unplaced(first), Unplaced(second));
}

bool AreEntityDirectionsPerpendicular(Tag first, Tag second) {
  return AreGeometryDirectionsPerpendicular(Unplaced(first), Unplaced(second));
}

bool AreEntityAxesCoincident(Tag first, Tag second, bool* parallel) {
  return AreGeometryAxesCoincident(Unplaced(first), Unplaced(second), parallel);
}

}  // namespace ZELMOUNIT017
