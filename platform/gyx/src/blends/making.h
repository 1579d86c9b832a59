#pragma once

// Blending edges again whose blends have been taken off.

#include "graft/parked_faces.h"

namespace gyx {

struct EdgeToBlend {
  Tag edge = SLB_null_tag;
  double radius = 0;
  Tag formerBlend = SLB_null_tag;  // If it is parked, it becomes the new blend.
};

enum class BlendCheck { kRequireSound, kLeaveToCaller };

// The larger blends are made first. Each runs on along the edges that continue its edge smoothly.
// Answers the blends; the body then needs RebuildShells. Fails with GYX_ERROR_blend_failed_c.
Tags RemakeBlends(Editor& editor, const std::vector<EdgeToBlend>& edges, ParkedFaces& parked,
                  BlendCheck check);

// Labels the face as the blend that its geometry shows it to be, if it is alive and is one.
void Relabel(Editor& editor, Tag blend);

}  // namespace gyx
