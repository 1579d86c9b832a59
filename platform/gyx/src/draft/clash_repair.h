#pragma once

// Repairing a draft whose faces run into each other.

#include "draft/check.h"

namespace gyx {

// The draft is settled: each edge lies on its two faces and runs from its start to its end, but
// loops may cross, or be turned or nested wrongly. Leaves it settled, with the topology of the
// solid that those faces enclose. Fails with GYX_ERROR_body_negated_c when they enclose nothing,
// and otherwise with GYX_ERROR_face_clash_c.
void RepairClashes(Draft& draft, const std::vector<Clash>& clashes, GYX_grow grow);

}  // namespace gyx
