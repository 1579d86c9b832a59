#pragma once

// The face change, for modelling calls that are built on it.

#include "call.h"
#include "gyx/face_change.h"

namespace gyx {

// GYX_FACE_change within the caller's transaction. It throws Failure.
void ChangeFaces(Editor& editor, SLB_tags faces, std::span<const int> changeIndices,
                 std::span<const GYX_FACE_change_s> changes, double tolerance,
                 const GYX_FACE_change_o_s& options);

}  // namespace gyx
