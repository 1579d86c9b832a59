#pragma once

// Checking a draft whose geometry has been found. The body is taken to have been valid before, so
// only what has changed is looked at, and only against what lies near it.

#include <cstdint>
#include <optional>

#include "corvane/geom/face_checks.h"
#include "draft/draft.h"

namespace gyx {

// A place where the draft's faces run into each other.
struct Clash {
  GYX_clash_type type = GYX_clash_local_c;
  Id host =
      kNone;  // Of a local clash: the face whose loops cross, or are wrongly turned or nested.
  Ids faces;  // Those across the offending edges of the host; or the two that cross.
  Vec3 position;
};

struct CheckOptions {
  bool distantClashes = true;
};

struct Verdict {
  // An edge or vertex is off its face, or a loop is open. Nothing more was looked at then.
  bool broken = false;
  std::vector<Clash> clashes;  // The local ones, or else the distant ones.
  // The change reaches so far that a shell may have turned inside out, or passed another.
  bool shellsInDoubt = false;

  bool IsSound() const { return !broken && clashes.empty(); }
};

Verdict Check(const Draft& draft, const CheckOptions& options = {});

// The bound of the check of a draft of a face change, in points of B-surfaces and of marched
// intersection curves evaluated, apart from the bound of the follow that made the draft: a check
// between free-form faces that a change reaches evaluates some tens of thousands, but one between
// two that run side by side over their length can cost as much as a hundred follows. A draft whose
// check is not finished within it is given up at its bound; the work counts towards the bounds of
// the methods tried after it, as the follow's does.
struct CheckWork {
  static constexpr std::uint64_t kMaxSplinePoints = 2'000'000;
  static constexpr std::uint64_t kMaxIntersectionPoints = 2'000'000;
};

// Settles a verdict's doubt once the draft has been written, in time proportional to the body.
// Fails with GYX_ERROR_body_negated_c or GYX_ERROR_face_clash_c. The volume is measured from
// `apex` where one is given, and otherwise from the middle of the body's box. A face keeps its
// share of a volume measured from one apex, so a face that a change left as it was is not
// measured again from the same apex; the middle of the box moves with the last bit of any face's
// box, and every free-form face is then measured anew.
void RequireSoundShells(Tag body, const std::optional<Vec3>& apex = std::nullopt);

}  // namespace gyx
