#pragma once

// Joining a rim to its hosts, in a draft.

#include "draft/draft.h"
#include "graft/landing.h"

namespace gyx {

// The rim becomes a loop of the face on which it sits.
void Seat(Draft& draft, const Rim& rim, Tag host);

// Puts the edges of the landing in place of the rim's, and removes the part of the hosts that they
// cut off. Answers the new edges, one for each stretch. The edges that ran out to the rim are left
// loose. Fails with GYX_ERROR_geometry_failed_c if the line cuts nothing off.
Ids Sew(Draft& draft, const Rim& rim, const Landing& landing);

}  // namespace gyx
