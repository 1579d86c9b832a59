#pragma once

// Making a valid solid of one whose faces have run into each other.
//
// One repair serves every clash: the solid is whatever lies behind more faces than it lies in
// front of. A pocket that is too deep thereby breaks through, a boss that leaves its face
// overhangs, and lumps that meet are united. It takes time in proportion to the body.

#include "call.h"

namespace gyx {

// For a body that has just been written with its clashes. Answers the faces that changed shape.
// Fails with GYX_ERROR_face_clash_c for a sheet and where no valid solid results, and with
// GYX_ERROR_body_negated_c where nothing is left.
Tags RepairClashes(Editor& editor, Tag body, bool mergeFaces);

}  // namespace gyx
