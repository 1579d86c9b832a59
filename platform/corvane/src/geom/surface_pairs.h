// Finding one's way about two surfaces that have no closed-form intersection.
#pragma once

#include <optional>
#include <vector>

#include "corvane/geom/shapes.h"
#include "corvane/geom/trimmed_face.h"

namespace corvane {

// The curve of the surface along which parameter `fixed` has the given value, over the other
// parameter's range in `box`. Exact where `IsoCurve` has it, else a close spline. None at a pole.
std::optional<Arc> IsoArc(const Surface& surface, int fixed, double value, const UVBox& box);

// `count` iso-arcs each way, spread over the box.
std::vector<Arc> IsoGrid(const Surface& surface, const UVBox& box, int count);

// Whether no point of `surface` over `box` and within `region` comes within `margin` of `other`. A
// cell of the box whose middle is farther from `other` than the rest of the cell is from its middle
// cannot reach it, since the distance from a surface changes no faster than the point that measures
// it moves. Cells that do not show it are halved, across the way they are long or both ways, within
// a budget; false where that is not enough.
bool StaysClear(const Surface& surface, const UVBox& box, const Surface& other, double margin,
                const Box3& region);

// Whether no point of face `a` comes within `margin` of a point of face `b`, where both are within
// `region` and lie on B-surfaces. Each part of a surface over a cell of the face's parameter box
// lies in the convex hull of its control net, so two parts whose nets lie on either side of a
// plane with that much room between are apart, and so are two of which one holds no point of its
// face. Parts are halved, the larger first, until their nets show it or they leave the region; the
// normal of either net is tried as the plane's, which is the way that two skins a small gap apart,
// one over the other, are parted once their parts are flatter than the gap. False for other
// surfaces, or where a budget of pairs is not enough.
bool StayApart(const TrimmedFace& a, const TrimmedFace& b, double margin, const Box3& region);

// The points of `surface` at which its signed distance from `other` is stationary; `box` says where
// to look, but does not limit the answer. Least distances are there, and there is one within every
// small closed intersection. Where a whole curve of them has one distance, none need be given.
// Where the distance has a corner (the surface passing through the axis or spine of the other),
// the corner is given too.
std::vector<Vec3> StationaryPoints(const Surface& surface, const UVBox& box, const Surface& other);

}  // namespace corvane
