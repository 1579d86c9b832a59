#pragma once

// The end of every modelling call's work on a draft: its clashes are reported, then repaired or
// refused, and it is written.

#include <cstdint>
#include <functional>
#include <map>

#include "draft/check.h"
#include "gyx/face_change.h"

namespace gyx {

struct ClashPolicy {
  CheckOptions check;
  GYX_grow grow = GYX_grow_auto_c;
  GYX_clash_callback callback;
  bool repairDistant = false;
  // Where distant clashes are not to be repaired, the repair is still made on trial, so that a
  // refusal can say that it would have mended them (GYX_ERROR_distant_clash_c).
  bool triesDistant = false;
  bool allowSelfIntersection = false;  // Clashes are then neither reported nor repaired.
  bool allowDisjoint = true;
  bool allowNegated = false;
  bool mergeFaces = true;  // Those that a repair brings together on one surface.
};

// Tells the callback of every clash, also when the first already rules the change out. Fails with
// GYX_ERROR_face_clash_c unless they may all be repaired.
void RequireRepairable(std::span<const GYX_clash_s> clashes, const ClashPolicy& policy);

// The bound of the repair of clashes and of the check of shells that settles a doubt about them,
// in points of B-surfaces and of marched intersection curves evaluated, and in faces cut into
// cells, apart from the bounds of the follow and of the check: each goes over the whole body,
// cutting it into cells and writing it anew, or measuring its volume, where the follow and the
// check look only at what the change reaches. On a case of a thousand faces, some of them
// free-form, one repair evaluated 35 million points, seconds of work for an edit of 0.1 mm. On a
// connector of 944 flat and round faces, a repair that worked cut some 750 of them into cells
// once, in about half a second; one that failed tried three times with them and three times more
// with all 944, for 4 s. There, each time a repair without the features that take no part in the
// clash turned a face that the change placed, the repair with every face turned it too, and no
// drag was saved by a second cut. So a body of up to 750 faces may be cut twice, and a larger one
// once. A conclusion that is not finished within it is given up at its bound.
struct ConcludeWork {
  static constexpr std::uint64_t kMaxSplinePoints = 4'000'000;
  static constexpr std::uint64_t kMaxIntersectionPoints = 2'000'000;
  static constexpr std::uint64_t kMaxCellFaces = 1'500;
};

// `verdict` is that of Check on the draft as it is. Answers as Commit does,
// though a repair may have replaced some of that topology. Fails with
// GYX_ERROR_geometry_failed_c, GYX_ERROR_face_clash_c, GYX_ERROR_distant_clash_c,
// GYX_ERROR_body_negated_c or GYX_ERROR_search_bound_c. `thenRequire` holds the caller's own
// checks of the body as concluded, which fail as they will. A repair on trial answers only once
// they pass on the body that it made: one that fails, runs out of its bound or makes a body that
// they refuse, refuses with GYX_ERROR_face_clash_c, as without the trial.
std::map<Id, Tag> Conclude(Draft& draft, const Verdict& verdict, const ClashPolicy& policy,
                           Editor& editor, const std::function<void()>& thenRequire = {});

}  // namespace gyx
