/*
 * Joins adjacent faces of a draft where one surface can carry both. One way starts from edges: it
 * gathers those that changed or that bound a moved face, keeps the flush ones, merges across each,
 * and solves the draft again if that unsettled it. The other starts from planes about to change,
 * and grows each over the neighbours in its plane that the change would tear from it.
 */
#include "change/merge.h"

#include <algorithm>
#include <optional>

#include "change/solver.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

bool LiesOn(const Arc& arc, const Surface& surface) {
  return LiesOn(arc.curve, arc.range, surface, kLinearTolerance);
}

bool LiesInPlane(const Draft& draft, Id face, const Surface& plane) {
  return std::ranges::all_of(draft.FinsOfFace(face),
                             [&](Fin fin) { return LiesOn(draft.Edge(fin.edge).arc, plane); });
}

// The neighbour across the fin, if the change parts the face from it though the two are one plane.
std::optional<Id> OnePlaneAcross(const Draft& draft, Fin fin, const OrientedSurface& end,
                                 const std::function<bool(Id face)>& mayMerge) {
  const DraftEdge& edge = draft.Edge(fin.edge);
  const Id face = draft.FaceOf(fin), other = draft.FaceOf(fin.Mate());
  if (edge.IsLaminar() || other == face || !IsInModel(other) || !mayMerge(other)) return {};
  const OrientedSurface& shape = draft.Face(other).shape;
  const Vec3 middle = edge.PointAt(0.5);
  // An edge that lies on the end surface too does not part the faces: a plane that turns about
  // that edge still meets its neighbour there, so the neighbour is left alone.
  if (!shape.surface.As<Plane>() ||
      Dot(NormalOf(shape, middle), NormalOf(draft.Face(face).shape, middle)) <= 0 ||
      LiesOn(edge.arc, end.surface) || !LiesInPlane(draft, other, draft.Face(face).shape.surface)) {
    return {};
  }
  return other;
}

}  // namespace

bool AreFlush(const OrientedSurface& a, const OrientedSurface& b) {
  return a.surface.Kind() == b.surface.Kind() && a.Matches(b, kLinearTolerance);
}

bool IsFlush(const Draft& draft, const DraftEdge& edge) {
  return !edge.IsLaminar() &&
         AreFlush(draft.Face(edge.Left()).shape, draft.Face(edge.Right()).shape);
}

bool WasFlush(const Draft& draft, Id edge) {
  const Id left = draft.Edge(edge).Left(), right = draft.Edge(edge).Right();
  return IsInModel(edge) && FacesOf(edge) == Tags{left, right} &&
         AreFlush(OrientedSurface::Of(left), OrientedSurface::Of(right));
}

void MergeFlushFaces(Draft& draft, const std::function<bool(Id edge)>& wanted) {
  Ids edges = draft.ChangedEdges();
  for (Id face : draft.ChangedFaces()) {
    if (draft.Face(face).lineage.dead || !HasMoved(draft, face)) continue;
    for (Fin fin : draft.FinsOfFace(face)) edges.push_back(fin.edge);
  }
  // Both tests run over the whole list before the first merge, so `wanted` sees the draft
  // unmerged. An edge between two moved faces is listed from both sides; once merged, the loop
  // below skips it.
  std::erase_if(edges, [&](Id id) {
    const DraftEdge& edge = draft.Edge(id);
    return edge.lineage.dead || !IsFlush(draft, edge) || !wanted(id);
  });

  for (Id id : edges) {
    const DraftEdge& edge = draft.Edge(id);
    if (edge.lineage.dead || edge.Left() == edge.Right()) continue;
    Id keeper = edge.Left(), other = edge.Right();
    const auto isChanged = [&](Id face) { return IsInModel(face) && HasMoved(draft, face); };
    // If just one of the two has moved, it is kept; if both or neither have, seniority decides. A
    // face that is not in the model counts as unmoved.
    if (isChanged(keeper) != isChanged(other) ? isChanged(other) : IsSenior(other, keeper)) {
      std::swap(keeper, other);
    }
    MergeFaces(draft, keeper, other);
  }
  if (draft.IsSettled()) return;
  const Solution solution = Solve(draft);
  Require(solution.IsSound(), GYX_ERROR_geometry_failed_c);
  Apply(solution, {}, draft);
}

void MergeNeighboursInOnePlane(Draft& draft, SLB_tags changed,
                               const std::function<OrientedSurface(Tag face)>& end,
                               const std::function<bool(Id face)>& mayMerge) {
  for (Tag face : changed) {
    if (draft.Face(face).lineage.dead || !draft.Face(face).shape.surface.As<Plane>()) continue;
    const OrientedSurface last = end(face);
    // A merge changes the border being walked, so the walk starts afresh after each, and ends once
    // a whole round takes nothing.
    for (bool merged = true; merged;) {
      merged = false;
      for (Fin fin : draft.FinsOfFace(face)) {
        if (const std::optional<Id> other = OnePlaneAcross(draft, fin, last, mayMerge)) {
          MergeFaces(draft, face, *other);
          merged = true;
          break;
        }
      }
    }
  }
}

}  // namespace gyx
