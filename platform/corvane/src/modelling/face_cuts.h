#pragma once

// Where surfaces and curves run across a face. This is geometry alone: nothing is changed.

#include <vector>

#include "corvane/geom/trimmed_face.h"

namespace corvane {

// Places on a face that are nearer than this are taken as one. It is well above the linear
// tolerance, because a shallow crossing is placed less accurately than a square one.
double CutReach(const TrimmedFace& face);

// Each of these gives stretches that are inside the face but for their ends, and that meet its
// boundary nowhere else. What runs along the boundary is left out.

// None when the face lies in the surface.
std::vector<Arc> CutsBySurface(const TrimmedFace& face, const Surface& surface);

// Of an arc that lies in the face's surface.
std::vector<Arc> CutsByArc(const TrimmedFace& face, const Arc& arc);

// Of the feet of an arc on the face's surface.
std::vector<Arc> CutsByProjection(const TrimmedFace& face, const Arc& arc);

}  // namespace corvane
