#pragma once

#include <optional>

#include "corvane/geom/trimmed_face.h"

namespace corvane {

// A point inside both faces, on an intersection that reaches neither boundary except at what they
// share. Intersections that do are found from the trims.
std::optional<Vec3> FindInnerMeeting(const TrimmedFace& a, const TrimmedFace& b);

}  // namespace corvane
