#pragma once

// Telling from geometry alone whether a face is a blend or a chamfer. Labels are not looked at.
// Each looks at the face and its neighbours, and for a corner at theirs, so the cost does not grow
// with the body.

#include <optional>

#include "call.h"
#include "gyx/blends.h"

namespace gyx {

// The largest angle at which two faces still meet smoothly. It is far above the kernel's, since
// the blends of an imported part are only as tangent as its file was precise.
inline constexpr double kBlendKink = 5e-3;

// Whether the edge has two faces, whose normals agree at its middle.
bool IsSmoothEdge(Tag edge);

// A ball of one radius rolls along the face, touching an under on either side, and the face takes
// less than half of its section. Or the face is a sphere in which three or more such blends end.
// `tolerance` is how far the ball may be from touching.
std::optional<GYX_blend_data_s> RecogniseBlend(Tag face, double tolerance);

// The face cuts off the edge in which two of its neighbours would meet; of several such pairs, the
// nearest together. Or it is the triangle between three such chamfers.
std::optional<GYX_blend_data_s> RecogniseChamfer(Tag face);

// Which way a blend or chamfer lies against one of its unders, if they share an edge.
std::optional<GYX_orientation> OrientationAgainst(Tag face, Tag under, GYX_section section);

}  // namespace gyx
