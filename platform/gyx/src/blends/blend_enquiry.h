#pragma once

// What modelling needs to know of blends and chamfers. A label answers first; a face without one
// is recognised by its geometry. All of it reads the model as it stands.

#include <optional>

#include "call.h"
#include "gyx/blends.h"

namespace gyx {

inline bool IsKnown(GYX_orientation orientation) {
  return orientation == GYX_orientation_behind_c || orientation == GYX_orientation_in_front_c;
}

// The unders, orientations and parameters of a face as a blend or as a chamfer; none if it is not
// one. Orientations are filled in, and so are the parameters of all but a vertex chamfer.
std::optional<GYX_blend_data_s> BlendDataOf(Tag face, GYX_section section);

// The blends that roll on the faces, or on such a blend, without the faces themselves. Of two faces
// that could each be a blend on the other, the one of larger radius does not depend on the smaller.
Tags DependentBlendsOf(SLB_tags faces);

// The whole chains that the blends belong to, each in the order in which it runs.
std::vector<Tags> ChainsOf(SLB_tags blends);

}  // namespace gyx
