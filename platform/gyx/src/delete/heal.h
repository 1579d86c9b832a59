#pragma once

// Removing faces from a draft, and closing the wounds that they leave.
//
// A wound is a connected set of doomed faces; its rims are the loops in which it meets the rest.
// There are several ways to close one, and they are tried in turn until the result passes the
// check:
//  - a rim that is a whole loop of one neighbour is dropped, as at the mouth of a hole;
//  - a neighbour that owns one rim grows over the wound to meet those on the other;
//  - the long edges of strips, such as blends, are fused;
//  - a rim is drawn together into one vertex, which is then split where the neighbours meet;
//  - each rim gets a new face as a cap.

#include <map>
#include <set>

#include "draft/check.h"
#include "gyx/modelling.h"

namespace gyx {

struct HealOptions {
  GYX_heal heal = GYX_heal_auto_c;  // Any but GYX_heal_laminar_c.
  std::map<Id, GYX_delete_method> methods;
  std::map<Id, Ids> unders;    // Of blends whose long edges geometry would not show.
  std::map<Id, Surface> caps;  // For the wound that the face is in.
};

struct Healing {
  Verdict verdict;  // Sound, and ready for Conclude.
  std::map<GYX_delete_method, Ids> removed;
};

// Fails with GYX_ERROR_cannot_heal_c, or GYX_ERROR_cannot_cap_c where only caps were wanted.
Healing RemoveFaces(Draft& draft, const Ids& faces, const HealOptions& options = {});

}  // namespace gyx
