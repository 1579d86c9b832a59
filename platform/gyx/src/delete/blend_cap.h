#pragma once

// Deleting only part of a blend.

#include "draft/draft.h"

namespace gyx {

// Cuts the blend where the cap crosses it, and puts a face on the cap's surface between the two
// parts. That has no area until the doomed part is healed. The part in front of the cap stays if
// `keepFront`, and has the blend's id; the other is answered. Fails with GYX_ERROR_bad_blend_cap_c.
Id CapBlend(Draft& draft, Id blend, const OrientedSurface& cap, bool keepFront);

// The cap that an entity of the model stands for, on the blend as the draft has it. A face or a
// surface is the cap itself. An edge or a vertex stands for one of the faces round it, other than
// the blend: the first, from the most square to the blend's spine, that cuts the blend; a face
// along the spine cuts nothing. So a vertex of a wall that stands across the blend caps it with the
// wall, and the part of the blend outside the wall stays if `keepFront`. Fails with
// GYX_ERROR_bad_blend_cap_c when no face will do.
OrientedSurface CapOf(const Draft& draft, Id blend, Tag cappingEntity, bool keepFront);

}  // namespace gyx
