#pragma once

// The end of every modelling call's work on a draft: its clashes are reported, then repaired or
// refused, and it is written.

#include <map>

#include "draft/check.h"
#include "gyx/face_change.h"

namespace gyx {

struct ClashPolicy {
  CheckOptions check;
  GYX_grow grow = GYX_grow_auto_c;
  GYX_clash_callback callback;
  bool repairDistant = false;
  bool allowSelfIntersection = false;  // Clashes are then neither reported nor repaired.
  bool allowDisjoint = true;
  bool allowNegated = false;
  bool mergeFaces = true;  // Those that a repair brings together on one surface.
};

// Tells the callback of every clash, also when the first already rules the change out. Fails with
// GYX_ERROR_face_clash_c unless they may all be repaired.
void RequireRepairable(std::span<const GYX_clash_s> clashes, const ClashPolicy& policy);

// `verdict` is that of Check on the draft as it is. Answers as Commit does,
// though a repair may have replaced some of that topology. Fails with
// GYX_ERROR_geometry_failed_c, GYX_ERROR_face_clash_c or GYX_ERROR_body_negated_c.
std::map<Id, Tag> Conclude(Draft& draft, const Verdict& verdict, const ClashPolicy& policy,
                           Editor& editor);

}  // namespace gyx
