#pragma once

#include <optional>

#include "corvane/geom/trimmed_face.h"

namespace corvane {

// Whether faces that rest on each other from outside, touching at a point or along a line with
// the material of each away from the other and crossing nowhere there, meet where they touch. The
// body check takes them; a distance between them is none, and Open CASCADE's cut into cells must
// be told of them.
enum class Resting { kMeeting, kApart };

// A point inside both faces, on an intersection that reaches neither boundary except at what they
// share. Intersections that do are found from the trims.
std::optional<Vec3> FindInnerMeeting(const TrimmedFace& a, const TrimmedFace& b,
                                     Resting resting = Resting::kMeeting);

}  // namespace corvane
