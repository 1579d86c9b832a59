#include "delete/blend_cap.h"

#include <algorithm>
#include <cmath>

#include "change/solver.h"
#include "corvane/geom/intersect.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

// Gives the blend a vertex wherever the cap crosses one of its edges.
void CutEdges(Draft& draft, Id blend, const Surface& cap) {
  for (Fin fin : draft.FinsOfFace(blend)) {
    const DraftEdge edge = draft.Edge(fin.edge);
    const std::vector<CurveSurfaceHit> hits = Intersect(edge.arc, cap).hits;
    if (hits.empty()) continue;
    Require(hits.size() == 1 && !edge.IsRing(), GYX_ERROR_bad_blend_cap_c);
    const Vec3& point = hits.front().position;
    if (!AreCoincident(point, edge.PointAt(0)) && !AreCoincident(point, edge.PointAt(1))) {
      SplitEdge(draft, fin.edge, point);
    }
  }
}

// Whether the face is the blend, or a piece cut from it.
bool IsPieceOf(const Draft& draft, Id face, Id blend) {
  while (face != blend && face != kNone && !IsInModel(face)) {
    face = draft.Face(face).lineage.splitFrom;
  }
  return face == blend;
}

// The faces round an edge or a vertex that may cap the blend, the most square to its spine first.
// On a blend without a spine, such as a chamfer, they keep the order in which they meet the entity.
Ids CapFacesAt(const Draft& draft, Id blend, Tag entity) {
  Ids faces;
  Vec3 point;
  if (IsA(entity, SLB_CLASS_edge)) {
    const DraftEdge& edge = draft.Edge(entity);
    faces = {edge.Left(), edge.Right()};
    point = edge.PointAt(0.5);
  } else {
    faces = draft.FacesAt(entity);
    point = draft.Vertex(entity).position;
  }
  std::erase_if(faces, [&](Id face) { return face == kOutside || IsPieceOf(draft, face, blend); });
  const std::optional<Vec3> spine = SpineDirectionOf(draft.Face(blend).shape.surface, point);
  if (!spine) return faces;

  const auto squareness = [&](Id face) {
    return std::abs(Dot(NormalOf(draft.Face(face).shape, point), *spine));
  };
  std::erase_if(faces, [&](Id face) { return squareness(face) <= kAngularTolerance; });
  std::ranges::stable_sort(faces, std::ranges::greater{}, squareness);
  return faces;
}

}  // namespace

OrientedSurface CapOf(const Draft& draft, Id blend, Tag cappingEntity, bool keepFront) {
  if (!IsA(cappingEntity, SLB_CLASS_edge) && !IsA(cappingEntity, SLB_CLASS_vertex)) {
    return OrientedSurface::Of(cappingEntity);
  }
  for (Id face : CapFacesAt(draft, blend, cappingEntity)) {
    Draft trial = draft;
    try {
      CapBlend(trial, blend, draft.Face(face).shape, keepFront);
      return draft.Face(face).shape;
    } catch (const Failure&) {
      // Its surface misses the blend, or leaves nothing on one side: the next face may do.
    }
  }
  Fail(GYX_ERROR_bad_blend_cap_c);
}

Id CapBlend(Draft& draft, Id blend, const OrientedSurface& cap, bool keepFront) {
  CutEdges(draft, blend, cap.surface);
  const OrientedSurface towardsKept = keepFront ? cap : cap.Reversed();
  const auto heightOf = [&](Fin fin) {
    return towardsKept.Project(draft.Edge(fin.edge).PointAt(0.5)).distance;
  };
  const auto isDoomed = [&](Fin fin) { return heightOf(fin) < -kLinearTolerance; };
  const Fins fins = draft.FinsOfFace(blend);
  // A cap through the blend's end would keep only an edge of it.
  Require(std::ranges::any_of(fins, [&](Fin fin) { return heightOf(fin) > kLinearTolerance; }),
          GYX_ERROR_bad_blend_cap_c);
  const auto startOf = [&](bool doomed) {
    const auto found = std::ranges::find_if(fins, [&](Fin fin) {
      return isDoomed(fin) == doomed && isDoomed(draft.Previous(fin)) != doomed;
    });
    Require(found != fins.end(), GYX_ERROR_bad_blend_cap_c);
    return *found;
  };
  const Fin firstDoomed = startOf(true), firstKept = startOf(false);

  // The cut is a fin of the doomed part. It is there already if the cap is at the blend's end.
  Id doomed = blend;
  Fin cut = firstKept;
  const OrientedSurface shape = draft.Face(blend).shape;
  if (draft.Next(firstKept) != firstDoomed) {
    const Vec3 from = draft.Vertex(draft.Start(firstKept)).position;
    const Vec3 to = draft.Vertex(draft.Start(firstDoomed)).position;
    const std::optional<Arc> arc =
        IntersectBetween(shape.surface, cap.surface, from, to - from, to);
    Require(arc.has_value(), GYX_ERROR_bad_blend_cap_c);
    doomed = draft.AddFace(shape, {.splitFrom = blend});
    cut = {SplitLoop(draft, firstKept, firstDoomed, *arc, doomed)};
  }

  // Where a convex blend goes there is more material, so the cap looks towards the part that stays.
  const Id face =
      draft.AddFace(shape.sense ? towardsKept : towardsKept.Reversed(), {.madeFrom = blend});
  const Id lip = InsertFace(draft, cut.edge, face);
  const Fin own = cut.positive ? cut : Fin{lip, false};
  // The cap gets an edge on each under, which parts the doomed face's corners from those that stay.
  SplitVertex(draft, draft.Next(own.Mate()), draft.Previous(own).Mate());
  SplitVertex(draft, draft.Next(draft.Next(own).Mate()), own.Mate());
  return doomed;
}

}  // namespace gyx
