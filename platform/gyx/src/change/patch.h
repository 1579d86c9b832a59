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

// Makes all the other changes of the call, passing over the faces given and those that have died.
using OtherChanges = std::function<void(SLB_tags passedOver)>;

// Makes the patches of one face change, and with them the blends that roll on the patched faces.
void PatchFaces(Editor& editor, std::span<const FacePatch> patches, double tolerance,
                const GYX_FACE_change_o_s& options, const OtherChanges& changeOthers);

}  // namespace gyx
