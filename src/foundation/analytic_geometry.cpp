/*
 * Answers tangency, intersection and coincidence questions about circles, cylinders, cones,
 * spheres and tori given by points, directions and radii. The circle tests reduce to a line and a
 * circle: two circles in different planes are each cut by the planes' common line, and the
 * resulting points are compared. The variants with a transform move the second shape into the
 * first one's space, and those for planes, cylinders and cones then call the plain test. Equality
 * is judged within tolerances.
 */
#include "foundation/analytic_geometry.h"

#include <numbers>

#include "foundation/line_plane_geometry.h"
#include "foundation/xform.h"

namespace {

// Slightly looser than Vec::IsCoincident: a cube around the point, not a ball.
bool AgreeInEachCoordinate(const Vec& a, const Vec& b) {
  // Points apart along a diagonal can pass at almost 1.73 times the tolerance, the square root of
  // 3.
  return std::abs(a.x - b.x) < LinearTolerance && std::abs(a.y - b.y) < LinearTolerance &&
         std::abs(a.z - b.z) < LinearTolerance;
}

}  // namespace

bool IsPointOnCircle(const Vec& point, const Vec& centre, const Dir& normal, double radius) {
  // The plane test is needed because the distance alone would accept any point of the sphere with
  // this centre and radius.
  return IsPointOnPlane(point, centre, normal) && IsLinearEqual(radius, point.DistanceTo(centre));
}

bool IsLineTangentToCircle(const Vec& linePoint, const Dir& direction, const Vec& centre,
                           const Dir& normal, double radius) {
  return IsLineInPlane(linePoint, direction, centre, normal) &&
         IsLinearEqual(DistancePointToLine(centre, linePoint, direction), radius);
}

void IntersectCircleWithLine(const Vec& centre, const Dir& normal, double radius,
                             const Vec& linePoint, const Dir& direction, std::vector<Vec>& points) {
  points.clear();
  // A line outside the circle's plane can meet the circle only where it pierces that plane, so
  // there is at most one point.
  if (!IsLineInPlane(linePoint, direction, centre, normal)) {
    Vec crossing;
    if (IntersectLineWithPlane(linePoint, direction, centre, normal, &crossing) &&
        IsLinearEqual(radius, crossing.DistanceTo(centre))) {
      points = {crossing};
    }
    return;
  }

  Vec foot;
  ProjectPointOnLine(foot, centre, linePoint, direction);
  const double distance = centre.DistanceTo(foot);
  // Tangency is tested before the chord, so a line that misses by less than the tolerance still
  // gives one point, and a near tangent does not give two almost equal ones.
  if (IsLinearEqual(distance, radius)) {
    points = {foot};
  } else if (radius > distance) {
    const Vec halfChord = direction * std::sqrt(radius * radius - distance * distance);
    points = {foot + halfChord, foot - halfChord};
  }
}

bool DoesLineMeetCircle(const Vec& linePoint, const Dir& direction, const Vec& centre,
                        const Dir& normal, double radius) {
  std::vector<Vec> points;
  IntersectCircleWithLine(centre, normal, radius, linePoint, direction, points);
  return !points.empty();
}

bool DoCirclesIntersect(const Vec& centre1, const Dir& normal1, double radius1, const Vec& centre2,
                        const Dir& normal2, double radius2) {
  // Great circles of one sphere always meet.
  if (AgreeInEachCoordinate(centre1, centre2) && IsLinearEqual(radius1, radius2)) return true;

  const double distance = centre1.DistanceTo(centre2);
  if (IsLinearLess(radius1 + radius2, distance)) return false;
  if (ArePlanesCoincident(centre1, normal1, centre2, normal2)) {
    // In one plane, circles that are not too far apart miss each other only when one lies inside
    // the other. With radii 5 and 2, centres 2 apart give no meeting, while centres 3 apart touch
    // from within.
    return distance >= std::abs(radius1 - radius2);
  }

  Vec linePoint;
  Dir direction;
  // A point common to both circles lies in both planes, hence on their common line. Without such a
  // line there is nothing to compare.
  if (!IntersectPlanes(centre1, normal1, centre2, normal2, &linePoint, &direction)) return false;
  std::vector<Vec> points1, points2;
  IntersectCircleWithLine(centre1, normal1, radius1, linePoint, direction, points1);
  IntersectCircleWithLine(centre2, normal2, radius2, linePoint, direction, points2);
  for (const Vec& first : points1) {
    for (const Vec& second : points2) {
      if (AgreeInEachCoordinate(first, second)) return true;
    }
  }
  return false;
}

// With the axis parallel to the plane, the distance is the same from any point of the axis, so one
// point is enough. The contact line runs along the axis through that point's projection. Either
// output may be null, and both are left alone on failure.
bool IsCylinderTangentToPlane(const Vec& axisPoint, const Dir& axis, double radius,
                              const Vec& planePoint, const Dir& normal, Vec* contactPoint,
                              Dir* contactDirection) {
  const double distance = std::abs(normal.Dot(axisPoint - planePoint));
  if (!IsLinearEqual(distance, radius) || !axis.IsPerpendicular(normal)) return false;
  if (contactPoint) ProjectPointOnPlane(*contactPoint, axisPoint, planePoint, normal);
  if (contactDirection) *contactDirection = axis;
  return true;
}

bool AreCylindersTangent(const Vec& point1, const Dir& axis1, double radius1, const Vec& point2,
                         const Dir& axis2, double radius2, Vec& contactPoint,
                         Dir& contactDirection) {
  Vec foot;
  ProjectPointOnLine(foot, point1, point2, axis2);
  // Coaxial cylinders are refused, even with equal radii: the distance between the axes is zero
  // and gives no direction towards a contact.
  if (point1.IsCoincident(foot) || !axis1.IsParallel(axis2)) return false;

  Dir towardsSecond;
  const double distance = Dir::Normalise(foot - point1, towardsSecond);
  // Radii 5 and 2 touch from outside with the axes 7 apart, and from inside with the axes 3 apart.
  const bool outside = IsLinearEqual(distance, radius1 + radius2);
  if (!outside && !IsLinearEqual(distance, std::abs(radius2 - radius1))) return false;

  // A cylinder inside a wider one touches it on the side away from the wider one's axis.
  const bool firstIsInner = !outside && radius1 < radius2;
  // With radius 2 inside radius 5 and the axes 3 apart, the wider cylinder reaches from -2 to 8 as
  // measured from the first axis towards the second, so they touch at -2, behind the first axis.
  // If the first is the wider one, the contact is at +5.
  contactPoint = point1 + towardsSecond * (firstIsInner ? -radius1 : radius1);
  contactDirection = axis1;
  return true;
}

bool AreCylindersCoincident(const Vec& point1, const Dir& axis1, double radius1, const Vec& point2,
                            const Dir& axis2, double radius2) {
  return IsLinearEqual(radius1, radius2) && AreLinesCoincident(point2, axis2, point1, axis1);
}

bool AreConesCoincident(const Vec& point1, const Dir& axis1, double halfAngle1, double radius1,
                        const Vec& point2, const Dir& axis2, double halfAngle2, double radius2) {
  // The radius is taken to grow along the axis, so the axes must be equal and not merely parallel.
  if (!IsAngularEqual(halfAngle1, halfAngle2) || !axis1.IsEqual(axis2)) return false;
  if (IsLinearEqual(radius1, radius2)) return AgreeInEachCoordinate(point1, point2);
  // The same cone may be given by points at different heights, so the second point is slid to
  // where its radius equals the first. At a half angle of 45 degrees, radii 5 and 2 need a shift
  // of 3 along the axis; a narrower cone needs more.
  const double toSameRadius = std::tan(std::numbers::pi / 2.0 - halfAngle1) * (radius1 - radius2);
  return point1.IsCoincident(point2 + axis2 * toSameRadius);
}

bool ArePlanesCoincidentAfterTransform(const Vec& point1, const Dir& normal1, const Vec& point2,
                                       const Dir& normal2, const Xform& xform) {
  return ArePlanesCoincident(point1, normal1, xform.TransformedPoint(point2),
                             xform.TransformDirection(normal2));
}

// The radii are passed on unchanged, here and in the tests below, so the transform must preserve
// lengths.
bool AreCylindersCoincidentAfterTransform(const Vec& point1, const Dir& axis1, double radius1,
                                          const Vec& point2, const Dir& axis2, double radius2,
                                          const Xform& xform) {
  return AreCylindersCoincident(point1, axis1, radius1, xform.TransformedPoint(point2),
                                xform.TransformDirection(axis2), radius2);
}

bool AreConesCoincidentAfterTransform(const Vec& point1, const Dir& axis1, double halfAngle1,
                                      double radius1, const Vec& point2, const Dir& axis2,
                                      double halfAngle2, double radius2, const Xform& xform) {
  return AreConesCoincident(point1, axis1, halfAngle1, radius1, xform.TransformedPoint(point2),
                            xform.TransformDirection(axis2), halfAngle2, radius2);
}

bool AreSpheresCoincidentAfterTransform(const Vec& centre1, double radius1, const Vec& centre2,
                                        double radius2, const Xform& xform) {
  return IsLinearEqual(radius1, radius2) &&
         AgreeInEachCoordinate(centre1, xform.TransformedPoint(centre2));
}

// Reversing its axis leaves a torus the same, so parallel axes are enough here, unlike for cones.
bool AreToriCoincidentAfterTransform(const Vec& centre1, const Dir& axis1, double majorRadius1,
                                     double minorRadius1, const Vec& centre2, const Dir& axis2,
                                     double majorRadius2, double minorRadius2, const Xform& xform) {
  return IsAngularEqual(majorRadius1, majorRadius2) && IsAngularEqual(minorRadius1, minorRadius2) &&
         centre1.IsCoincident(xform.TransformedPoint(centre2)) &&
         axis1.IsParallel(xform.TransformDirection(axis2));
}
