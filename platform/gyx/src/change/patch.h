#pragma once

// Patch records: faces that are replaced by those of a tool.

#include <functional>

#include "call.h"
#include "gyx/face_change.h"

namespace gyx {

struct FacePatch {
  Tag face = SLB_null_tag;
  const GYX_FACE_change_patch_s* patch = nullptr;
};

// Makes the patches of one face change. `changeOthers` makes all its other changes, passing over
// faces that have died by then, and must be called once.
void PatchFaces(Editor& editor, std::span<const FacePatch> patches, double tolerance,
                const GYX_FACE_change_o_s& options, const std::function<void()>& changeOthers);

}  // namespace gyx
