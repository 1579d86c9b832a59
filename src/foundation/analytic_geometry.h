#pragma once

// Contact and identity of circles, cylinders, cones, spheres and tori, each passed as its defining
// values. A circle is a centre, a normal and a radius; a cylinder a point of its axis, the axis and
// a radius; a cone a point of its axis, the axis, the half angle and the radius at that point.

#include <vector>

#include "foundation/vec.h"

struct Xform;

// Circles.

bool IsPointOnCircle(const Vec& point, const Vec& centre, const Dir& normal, double radius);
// The line must lie in the circle's plane.
bool IsLineTangentToCircle(const Vec& linePoint, const Dir& direction, const Vec& centre,
                           const Dir& normal, double radius);
// Replaces `points` by the common points; of two, the one further along the line comes first.
void IntersectCircleWithLine(const Vec& centre, const Dir& normal, double radius,
                             const Vec& linePoint, const Dir& direction, std::vector<Vec>& points);
bool DoesLineMeetCircle(const Vec& linePoint, const Dir& direction, const Vec& centre,
                        const Dir& normal, double radius);
bool DoCirclesIntersect(const Vec& centre1, const Dir& normal1, double radius1, const Vec& centre2,
                        const Dir& normal2, double radius2);

// Tangency along a line, which is written when the answer is true.

bool IsCylinderTangentToPlane(const Vec& axisPoint, const Dir& axis, double radius,
                              const Vec& planePoint, const Dir& normal, Vec* contactPoint,
                              Dir* contactDirection);
// From outside or from inside; the axes must be parallel and distinct.
bool AreCylindersTangent(const Vec& point1, const Dir& axis1, double radius1, const Vec& point2,
                         const Dir& axis2, double radius2, Vec& contactPoint,
                         Dir& contactDirection);

// The same surface.

bool AreCylindersCoincident(const Vec& point1, const Dir& axis1, double radius1, const Vec& point2,
                            const Dir& axis2, double radius2);
// The axes must have the same sense: a cone widens along its axis.
bool AreConesCoincident(const Vec& point1, const Dir& axis1, double halfAngle1, double radius1,
                        const Vec& point2, const Dir& axis2, double halfAngle2, double radius2);

// The same surface once `xform` has moved the second.

bool ArePlanesCoincidentAfterTransform(const Vec& point1, const Dir& normal1, const Vec& point2,
                                       const Dir& normal2, const Xform& xform);
bool AreCylindersCoincidentAfterTransform(const Vec& point1, const Dir& axis1, double radius1,
                                          const Vec& point2, const Dir& axis2, double radius2,
                                          const Xform& xform);
bool AreConesCoincidentAfterTransform(const Vec& point1, const Dir& axis1, double halfAngle1,
                                      double radius1, const Vec& point2, const Dir& axis2,
                                      double halfAngle2, double radius2, const Xform& xform);
bool AreSpheresCoincidentAfterTransform(const Vec& centre1, double radius1, const Vec& centre2,
                                        double radius2, const Xform& xform);
// The radii must agree within the angular tolerance, which is stricter than for other surfaces.
bool AreToriCoincidentAfterTransform(const Vec& centre1, const Dir& axis1, double majorRadius1,
                                     double minorRadius1, const Vec& centre2, const Dir& axis2,
                                     double majorRadius2, double minorRadius2, const Xform& xform);
