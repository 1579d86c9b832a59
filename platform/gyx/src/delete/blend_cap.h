#pragma once

// Deleting only part of a blend.

#include "draft/draft.h"

namespace gyx {

// Cuts the blend where the cap crosses it, and puts a face on the cap's surface between the two
// parts. That has no area until the doomed part is healed. The part in front of the cap stays if
// `keepFront`, and has the blend's id; the other is answered. Fails with GYX_ERROR_bad_blend_cap_c.
Id CapBlend(Draft& draft, Id blend, const OrientedSurface& cap, bool keepFront);

}  // namespace gyx
