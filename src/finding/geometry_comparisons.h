#pragma once

// Comparisons of two geometry values that the finders share. Each judges a value by its effective
// class, so that a value standing for a centre compares as a point, one standing for an axis as a
// line and one standing for a plane as a plane. Lengths and the cone's half angle are compared
// with the linear tolerance, directions with the angular one. None of them fails: values that a
// test does not accept give false.

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

struct GeometryData;

// Whether the two are one geometry. In the same pass it tells which weaker relations hold; the
// tests run in a chain for each class and stop at the first that fails, so a flag is set only
// when every test before it passed. Every flag given is written. Plane normals and cylinder axes
// may have either sense; cones must agree in sense and apex.
bool CompareGeometryData(const GeometryData& a, const GeometryData& b, bool* sameAxis = nullptr,
                         bool* samePlane = nullptr, bool* sameCentre = nullptr,
                         bool* parallel = nullptr, bool* sameShape = nullptr);

// These look at the positions and directions only, whatever the classes.
// a's position lies on b's axis line and the directions are parallel.
bool AreGeometryAxesCoincident(const GeometryData& a, const GeometryData& b,
                               bool* parallel = nullptr);
// a's position lies in b's plane and the normals are parallel.
bool AreGeometryPlanesCoincident(const GeometryData& a, const GeometryData& b,
                                 bool* parallel = nullptr);
bool AreGeometryCentresCoincident(const GeometryData& a, const GeometryData& b);
bool AreGeometryDirectionsParallel(const GeometryData& a, const GeometryData& b);
bool AreGeometryDirectionsPerpendicular(const GeometryData& a, const GeometryData& b);

// Equal radii (cylinder, sphere, circle), half angles (cone) or both radii (torus); false for any
// other class. `checkDirection` also asks for parallel axes, except of spheres.
bool AreGeometryShapesEqual(const GeometryData& a, const GeometryData& b, bool checkDirection);

// The lies-on tests take the axis of a cylinder, cone, torus, line, circle or ellipse, the centre
// of a torus, sphere, circle, point or ellipse, and the plane of a plane, torus, circle or ellipse.
bool IsAxisInPlane(const GeometryData& a, const GeometryData& b);
bool IsCentreOnAxis(const GeometryData& a, const GeometryData& b);
bool IsCentreInPlane(const GeometryData& a, const GeometryData& b);
// The ways in which one value lies on the other's axis: 1 when a's centre lies on b's axis, 0
// when b's lies on a's, in that order; the code is the index of the value that gives the axis.
bool FindLiesOnAxisCases(const GeometryData& a, const GeometryData& b, std::vector<int>& codes);
// The ways in which one value lies in the other's plane: twice the index of the value that gives
// the plane, plus 1 when an axis lies in it and 0 for a centre. In the order 2, 3, 0, 1.
bool FindLiesOnPlaneCases(const GeometryData& a, const GeometryData& b, std::vector<int>& codes);

// The same on two entities, each read without instance.
bool AreEntityDirectionsParallel(Tag first, Tag second);
bool AreEntityDirectionsPerpendicular(Tag first, Tag second);
bool AreEntityAxesCoincident(Tag first, Tag second, bool* parallel = nullptr);

}  // namespace ZELMOUNIT017
