#include "draft/conclude.h"

#include <algorithm>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/work.h"
#include "draft/clash_repair.h"
#include "draft/commit.h"

namespace gyx {
namespace {

// Faces made in the draft are named by those that they were split from, or not at all.
GYX_clash_s Describe(const Draft& draft, const Clash& clash) {
  GYX_clash_s described{.type = clash.type};
  const auto add = [&](Id face, GYX_tag_list& list) {
    while (face < 0) face = draft.Face(face).lineage.splitFrom;
    if (IsInModel(face) && !std::ranges::count(list, face)) list.push_back(face);
  };
  for (Id face : clash.faces) {
    add(face, HasMoved(draft, face) ? described.moving_faces : described.fixed_faces);
  }
  if (clash.host != kNone) {
    add(clash.host, described.host_faces);
    if (described.moving_faces.empty() && HasMoved(draft, clash.host)) {
      add(clash.host, described.moving_faces);
    }
  }
  return described;
}

GYX_grow GrowFor(const GYX_clash_s& clash, const ClashPolicy& policy) {
  if (!policy.callback) return policy.grow;
  const GYX_clash_answer answer = policy.callback(clash);
  if (answer < GYX_clash_grow_auto_c || answer > GYX_clash_fail_c) return policy.grow;
  return static_cast<GYX_grow>(GYX_grow_auto_c + (answer - GYX_clash_grow_auto_c));
}

// The faces of the model that the change gives another surface or sense.
std::set<Tag> PlacedFaces(const Draft& draft) {
  std::set<Tag> placed;
  for (Id face : draft.ChangedFaces()) {
    if (IsInModel(face) && HasMoved(draft, face)) placed.insert(face);
  }
  return placed;
}

// The faces of the model, as they stand, that the change takes out without moving them.
std::vector<TrimmedFace> RemovedFaces(const Draft& draft) {
  std::vector<TrimmedFace> removed;
  for (Id face : draft.ChangedFaces()) {
    if (IsInModel(face) && draft.Face(face).lineage.dead && !HasMoved(draft, face)) {
      removed.push_back(ShapeOfFace(face));
    }
  }
  return removed;
}

// The shapes of the body's faces before the change, when it is taken to have been valid. A face
// that keeps its shape is then sound, and meets no other such face but where they share trims, so
// the repair need not search it again: on a keyboard case of a thousand faces, most of them
// free-form and untouched, that search alone spent the repair's bound, and a run of facets that a
// drag of 0.1 mm had run over was refused though the cut that settles it takes well under a second.
// A hopeless repair is still refused at its bound, which counts the faces cut into cells.
PassedShapes ShapesBefore(Tag body) {
  PassedShapes shapes;
  for (Tag face : FacesOf(body)) shapes.emplace(face, ShapeOfFace(face));
  return shapes;
}

// Runs `work` within the bound of a conclusion. What a search answered once the bound was spent
// is not to be trusted, so the change is then given up at its bound, whatever the answer.
template <typename Work>
void WithinBound(Work&& work) {
  const WorkLimit limit(ConcludeWork::kMaxSplinePoints, ConcludeWork::kMaxIntersectionPoints,
                        ConcludeWork::kMaxCellFaces);
  try {
    work();
  } catch (const WorkSpent&) {
  } catch (const Failure&) {
    if (!limit.IsSpent()) throw;
  }
  Require(!limit.IsSpent(), GYX_ERROR_search_bound_c);
}

// Tells the callback of every clash. Answers whether only the distant-clash repair, which the
// policy leaves off, stands in the way of repairing them.
bool IsRepairableBut(std::span<const GYX_clash_s> clashes, const ClashPolicy& policy) {
  GYX_grow grow = GYX_grow_auto_c;
  for (const GYX_clash_s& clash : clashes) grow = std::max(grow, GrowFor(clash, policy));
  const bool isDistant = clashes.front().type == GYX_clash_distant_c;
  Require(grow < GYX_grow_no_c && (policy.repairDistant || !isDistant || policy.triesDistant),
          GYX_ERROR_face_clash_c);
  return isDistant && !policy.repairDistant;
}

}  // namespace

void RequireRepairable(std::span<const GYX_clash_s> clashes, const ClashPolicy& policy) {
  ClashPolicy untried = policy;
  untried.triesDistant = false;
  IsRepairableBut(clashes, untried);
}

std::map<Id, Tag> Conclude(Draft& draft, const Verdict& verdict, const ClashPolicy& policy,
                           Editor& editor, const std::function<void()>& thenRequire) {
  Require(!verdict.broken, GYX_ERROR_geometry_failed_c);
  const Tag body = draft.Body();
  const bool repairs = !verdict.clashes.empty() && !policy.allowSelfIntersection;
  bool onTrial = false;  // The repair is made only to tell whether it would have mended them.
  if (repairs) {
    std::vector<GYX_clash_s> clashes;
    for (const Clash& clash : verdict.clashes) clashes.push_back(Describe(draft, clash));
    onTrial = IsRepairableBut(clashes, policy);
  }

  const bool countsPieces = !policy.allowDisjoint && (repairs || draft.ShellsChanged());
  const std::size_t pieces = countsPieces ? ConnectedPieces(body).size() : 0;
  const std::set<Tag> placed = repairs ? PlacedFaces(draft) : std::set<Tag>{};
  const std::vector<TrimmedFace> removed =
      repairs ? RemovedFaces(draft) : std::vector<TrimmedFace>{};
  const PassedShapes before = repairs ? ShapesBefore(body) : PassedShapes{};
  if (repairs) MeasureBeforeRepair(before);
  std::map<Id, Tag> made = Commit(draft, editor);
  const auto repair = [&] {
    if (repairs) RepairClashes(editor, body, policy.mergeFaces, placed, removed, before);
    Require(CountMembers(body, SLB_CLASS_face) > 0, GYX_ERROR_body_negated_c);
    Require(!countsPieces || ConnectedPieces(body).size() <= pieces, GYX_ERROR_geometry_failed_c);
    if (!repairs && verdict.shellsInDoubt && !policy.allowNegated &&
        BodyTypeOf(body) == SLB_BODY_type_solid_c) {
      RequireSoundShells(body);
    }
  };
  if (!onTrial) {
    WithinBound(repair);
    if (thenRequire) thenRequire();
    return made;
  }
  // The repair would mend the change only if what it makes also passes the caller's checks.
  try {
    WithinBound(repair);
    if (thenRequire) thenRequire();
  } catch (const Failure&) {
    Fail(GYX_ERROR_face_clash_c);
  }
  Fail(GYX_ERROR_distant_clash_c);
}

}  // namespace gyx
