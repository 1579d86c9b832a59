#include "change/merge.h"

#include "change/solver.h"
#include "draft/surgery.h"

namespace gyx {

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
  std::erase_if(edges, [&](Id id) {
    const DraftEdge& edge = draft.Edge(id);
    return edge.lineage.dead || !IsFlush(draft, edge) || !wanted(id);
  });

  for (Id id : edges) {
    const DraftEdge& edge = draft.Edge(id);
    if (edge.lineage.dead || edge.Left() == edge.Right()) continue;
    Id keeper = edge.Left(), other = edge.Right();
    const auto isChanged = [&](Id face) { return IsInModel(face) && HasMoved(draft, face); };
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

}  // namespace gyx
