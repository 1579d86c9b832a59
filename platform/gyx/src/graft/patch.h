#pragma once

// The face changes that replace faces by those of a tool.

#include "call.h"
#include "gyx/face_change.h"

namespace gyx {

// The arguments of one GYX_FACE_change, whose lists are known to fit each other.
struct ChangeRequest {
  SLB_tags faces;
  std::span<const int> changeIndices;
  std::span<const GYX_FACE_change_s> changes;
  double tolerance = 0;
  const GYX_FACE_change_o_s& options;
};

bool HasPatches(const ChangeRequest& request);

// Carries out the whole request: it takes the patched faces out, has GYX_FACE_change make the other
// changes, and joins the tools to what results.
void ChangeWithPatches(Editor& editor, const ChangeRequest& request,
                       GYX_ENTITY_track_r_s* tracking);

}  // namespace gyx
