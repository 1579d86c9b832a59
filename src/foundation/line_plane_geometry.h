#pragma once

// Points, lines and planes. A line is a point and a direction, a plane a point and a normal.
// "Parallel" admits either sense. Degenerate input gives false or zero, never an error.

#include <array>
#include <vector>

#include "foundation/vec.h"

struct CoordinateRange;

// Projections and distances.

void ProjectPointOnLine(Vec& out, const Vec& point, const Vec& linePoint, const Dir& direction);
void ProjectPointOnPlane(Vec& out, const Vec& point, const Vec& planePoint, const Dir& normal);
void ReflectPointInPlane(const Vec& point, Vec& out, const Vec& planePoint, const Dir& normal);
double DistancePointToLine(const Vec& point, const Vec& linePoint, const Dir& direction);
// Never negative.
double DistancePointToPlane(const Vec& point, const Vec& planePoint, const Dir& normal);
double DistanceBetweenLines(const Vec& point1, const Dir& direction1, const Vec& point2,
                            const Dir& direction2);
// Zero unless the planes are parallel.
double DistanceBetweenPlanes(const Vec& point1, const Dir& normal1, const Vec& point2,
                             const Dir& normal2);

// Incidence and coincidence.

bool IsPointOnLine(const Vec& point, const Vec& linePoint, const Dir& direction);
bool IsPointOnPlane(const Vec& point, const Vec& planePoint, const Dir& normal);
bool IsLineInPlane(const Vec& linePoint, const Dir& direction, const Vec& planePoint,
                   const Dir& normal);
bool ArePlanesCoincident(const Vec& point1, const Dir& normal1, const Vec& point2,
                         const Dir& normal2);
bool AreLinesCoincident(const Vec& point1, const Dir& direction1, const Vec& point2,
                        const Dir& direction2);
bool AreLinesCoplanar(const Vec& point1, const Dir& direction1, const Vec& point2,
                      const Dir& direction2);
// Coincident lines intersect too.
bool DoLinesIntersect(const Vec& point1, const Dir& direction1, const Vec& point2,
                      const Dir& direction2);
// The lines are parallel and `distance` apart.
bool AreLinesAtDistance(const Vec& point1, const Dir& direction1, const Vec& point2,
                        const Dir& direction2, double distance);
bool IsPointAtDistanceFromPlane(const Vec& point, double distance, const Vec& planePoint,
                                const Dir& normal);
bool AreMirrorPoints(const Vec& point, const Vec& image, const Vec& planePoint, const Dir& normal);

// Intersections and closest points.

// For parallel lines the answer is false, and the points are `point1` and its projection.
bool ClosestPointsBetweenLines(const Vec& point1, const Dir& direction1, const Vec& point2,
                               const Dir& direction2, Vec* onLine1, Vec* onLine2);
// False for a line parallel to the plane, even one that lies in it.
bool IntersectLineWithPlane(const Vec& linePoint, const Dir& direction, const Vec& planePoint,
                            const Dir& normal, Vec* out);
// The common line, along normal1 x normal2; false for parallel planes.
bool IntersectPlanes(const Vec& point1, const Dir& normal1, const Vec& point2, const Dir& normal2,
                     Vec* linePoint, Dir* lineDirection);

// What a set of planes has in common. The values are those of the entity classes.
enum class PlaneSetMeeting { None = 0, Line = 55, Point = 64 };

// Repeated planes are allowed, but one plane alone meets in nothing. `direction` is written only
// for a line.
PlaneSetMeeting IntersectPlaneSet(const std::vector<Vec>& points, const std::vector<Dir>& normals,
                                  Vec* point, Dir* direction);
// A plane that contains both lines and is parallel to `along`. The outputs hold the candidate that
// was tried even when the answer is false.
bool FindPlaneContainingLines(const Vec& point1, const Dir& direction1, const Vec& point2,
                              const Dir& direction2, const Dir& along, Vec& planePoint,
                              Dir& normal);
// The middle of the piece of a line inside a range; false when the line misses it.
bool LineRangeChordMidpoint(const CoordinateRange& range, const Vec& linePoint,
                            const Dir& direction, Vec& out);

// A plane in a form that depends neither on the point nor on the sense it was given with.
struct PlaneKey {
  Dir normal;
  double distance = 0.0;  // From the origin along the normal; never negative.

  PlaneKey() = default;
  PlaneKey(const Vec& planePoint, const Dir& planeNormal);

  bool IsEqual(const PlaneKey& other) const;
};

// Sequences and multiples.

// Replaces `parameters` by one value a point, spaced as the chords are and scaled to `range`, or to
// [0, 1] when that is null. A closed sequence gets one more, for its return to the first point.
// False for fewer than two points, a reversed range or a chord of no length.
bool ChordLengthParameters(const std::vector<Vec>& points, bool closed,
                           const std::array<double, 2>* range, std::vector<double>& parameters);

// Whether `value` is a whole multiple of `step`, and which. When it is not, `count` is the quotient
// rounded down. Nothing is a multiple of a zero step.
bool IsLinearMultiple(double value, double step, int* count = nullptr);
bool IsAngularMultiple(double value, double step, int* count = nullptr);
