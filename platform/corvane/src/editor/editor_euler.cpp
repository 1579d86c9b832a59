// Splitting and joining edges, faces and vertices.

#include <algorithm>
#include <set>

#include "editor/editing_steps.h"
#include "store/unique_tags.h"

namespace corvane {
namespace {

// An edge can be used twice by one loop, as a seam is. Each loop is listed once, so that callers
// that rewrite the loops do not treat the same one twice.
Tags LoopsThrough(Tag edge) {
  UniqueTags loops;
  for (Tag fin : FinsOf(edge)) loops.Add(GetFin(fin).loop);
  return loops.Take();
}

// Puts a use of `half` beside each use of `edge`, on the side where it lies.
void InsertHalf(Editor& editor, Tag edge, Tag half, bool halfAtEnd) {
  // The half keeps the direction of the edge, so both uses have the same sense. With the half at
  // the end, a forward use edge+ becomes edge+, half+, while a backward use edge- becomes half-,
  // edge-, since that walk meets the far end first.
  for (Tag loop : LoopsThrough(edge)) {
    LoopPlan plan;
    for (const EdgeUse& use : PlanOf(loop).uses) {
      const bool follows = use.positive == halfAtEnd;
      if (use.edge == edge && !follows) plan.uses.push_back({half, use.positive});
      plan.uses.push_back(use);
      if (use.edge == edge && follows) plan.uses.push_back({half, use.positive});
    }
    editor.SetLoop(loop, plan);
  }
}

// The fins of the edges that have `keeper` on one side and `other` on the other.
UniqueTags FinsBetween(Tag keeper, Tag other) {
  UniqueTags fins;
  for (Tag fin : FinsOf(other)) {
    const Tag mate = MateOf(fin);
    // A fin without a mate, or one whose mate lies on a third face, stays as a boundary of the
    // joined face.
    if (mate == SLB_null_tag || FaceOfFin(mate) != keeper) continue;
    // The two sides must run opposite ways, or the walk in RetraceWithout could not cross from one
    // to the other and go on.
    Require(GetFin(fin).positive != GetFin(mate).positive, SLB_ERROR_bad_topology_c);
    fins.Add(fin);
    fins.Add(mate);
  }
  return fins;
}

// The loops that are left of `loops` once the `removed` fins are gone: at each of those the walk
// crosses to the other side and goes on from there.
std::vector<LoopPlan> RetraceWithout(const Tags& loops, const UniqueTags& removed) {
  std::vector<LoopPlan> plans;
  std::set<Tag> visited;
  for (Tag loop : loops) {
    for (Tag fin : FinsOf(loop)) {
      LoopPlan plan;
      // Walks until it comes back to a fin that it has taken. With loops a b c x and x' d e f,
      // where x and x' are removed mates, a walk from a goes a b c, crosses at x to d e f, crosses
      // at x' back to a, and gives one loop of six uses.
      while (!removed.Contains(fin) && visited.insert(fin).second) {
        plan.uses.push_back({GetFin(fin).edge, GetFin(fin).positive});
        fin = NextFin(fin);
        while (removed.Contains(fin)) fin = NextFin(MateOf(fin));
      }
      // Nothing is gathered from a fin that is removed or that an earlier walk took. If all fins
      // are removed, no plans result.
      if (!plan.uses.empty()) plans.push_back(std::move(plan));
    }
  }
  return plans;
}

bool IsApexOf(Tag vertex, Tag face) {
  if (GeometryOf(face) == SLB_null_tag || GeometryOf(vertex) == SLB_null_tag) return false;
  const Cone* cone = SurfaceOf(face).As<Cone>();
  return cone && AreCoincident(cone->Apex(), PositionOf(vertex),
                               std::max(kLinearTolerance, GetVertex(vertex).tolerance));
}

}  // namespace

Editor::EdgeSplit Editor::SplitEdge(Tag edge, const std::optional<Vec3>& position, bool newAtEnd) {
  // A copy, because the vertices of the edge are overwritten below and the old ones are still
  // needed.
  const EdgeRecord old = GetEdge(edge);
  const Tag body = BodyOf(edge);
  const Tag vertex = MakeVertex(body, position);
  SetTolerance(vertex, old.tolerance);
  Track(SLB_track_create_c, {&edge, 1}, {&vertex, 1});
  // A ring has no vertex to divide it from, so it stays one edge that starts and ends at the new
  // vertex.
  if (old.IsRing()) {
    SetVertices(edge, vertex, vertex);
    return {.vertex = vertex};
  }

  EdgeRecord halfRecord = old;
  // Attach refuses topology that has geometry already. As the curve is still in use by the old
  // edge, Attach gives the half a copy of it.
  halfRecord.curve = SLB_null_tag;
  (newAtEnd ? halfRecord.start : halfRecord.end) = vertex;
  const Tag half = TheStore().CreateIn(body, halfRecord);
  if (position && old.curve != SLB_null_tag) Attach(half, old.curve);
  // For an edge from A to B and a new vertex V, newAtEnd leaves the edge A to V and makes the half
  // V to B. Otherwise the edge becomes V to B and the half A to V.
  SetVertices(edge, newAtEnd ? old.start : vertex, newAtEnd ? vertex : old.end);
  InsertHalf(*this, edge, half, newAtEnd);
  NoteSplit(edge, half);
  return {vertex, half};
}

void Editor::JoinEdges(Tag vertex, Tag keeper) {
  std::vector<EdgeEnd> ends = EdgeEndsAt(vertex);
  Require(ends.size() == 2 && LoopsOf(vertex).empty(), SLB_ERROR_bad_topology_c);
  if (ends[0].edge != keeper) std::swap(ends[0], ends[1]);
  Require(ends[0].edge == keeper);

  const Tag other = ends[1].edge;
  // Both ends belong to one closed edge, which turns back into a ring, the reverse of the ring
  // case in SplitEdge.
  if (other == keeper) {
    SetVertices(keeper, SLB_null_tag, SLB_null_tag);
    return Delete(vertex);
  }
  Require(std::ranges::is_permutation(LoopsThrough(keeper), LoopsThrough(other)),
          SLB_ERROR_bad_topology_c);
  const EdgeRecord kept = GetEdge(keeper);
  const Tag far = OtherVertex(other, vertex);
  // If the keeper runs from A to the vertex and the other edge leads on to B, the keeper becomes A
  // to B. If the keeper starts at the vertex, its start moves to B instead.
  SetVertices(keeper, ends[0].atStart ? far : kept.start, ends[0].atStart ? kept.end : far);
  SetTolerance(keeper, std::max(kept.tolerance, GetEdge(other).tolerance));
  // The uses have to go before the merge, because an edge that still has fins cannot be deleted.
  // The vertex goes last, once no edge ends at it.
  for (Tag loop : LoopsThrough(other)) {
    LoopPlan plan = PlanOf(loop);
    std::erase_if(plan.uses, [&](const EdgeUse& use) { return use.edge == other; });
    SetLoop(loop, plan);
  }
  MergeInto(other, keeper);
  Delete(vertex);
}

void Editor::JoinFaces(Tag keeper, Tag other) {
  RequireClass(keeper, SLB_CLASS_face);
  RequireMember(other, SLB_CLASS_face, BodyOf(keeper));
  const UniqueTags removed = FinsBetween(keeper, other);
  UniqueTags loops;
  UniqueTags edges;
  UniqueTags vertices;
  // Gathered before the loops are replaced, while the removed fins can still be read. Mates run
  // opposite ways, so the starts of the two fins give both ends of their edge.
  for (Tag fin : removed.List()) {
    loops.Add(GetFin(fin).loop);
    edges.Add(GetFin(fin).edge);
    vertices.Add(FinStart(fin));
  }

  ReplaceLoops(keeper, loops.List(), RetraceWithout(loops.List(), removed));
  if (other != keeper) {
    for (Tag loop : LoopsOf(other)) MoveLoop(loop, keeper);
    MergeInto(other, keeper);
  }
  for (Tag edge : edges.List()) Delete(edge);
  for (Tag vertex : vertices.List()) {
    if (!EdgesOf(vertex).empty() || !LoopsOf(vertex).empty()) continue;
    // The apex of a cone stays marked by a loop that consists of the vertex alone. Other vertices
    // that nothing uses any more are deleted.
    if (IsApexOf(vertex, keeper)) {
      MakeLoop(keeper, {.vertex = vertex});
    } else {
      Delete(vertex);
    }
  }
}

void Editor::MergeVertices(Tag keeper, Tag other) {
  RequireClass(other, SLB_CLASS_vertex);
  RequireMember(keeper, SLB_CLASS_vertex, BodyOf(other));
  // Each end is mapped by itself, so an edge that starts and ends at the other vertex moves at
  // both ends.
  const auto handOver = [&](Tag vertex) { return vertex == other ? keeper : vertex; };
  for (Tag edge : EdgesOf(other)) {
    SetVertices(edge, handOver(GetEdge(edge).start), handOver(GetEdge(edge).end));
  }
  for (Tag loop : LoopsOf(other)) SetLoop(loop, {.vertex = keeper});
  MergeInto(other, keeper);
}

void Editor::MergeEdges(Tag keeper, Tag other, bool sameDirection) {
  RequireClass(other, SLB_CLASS_edge);
  RequireMember(keeper, SLB_CLASS_edge, BodyOf(other));
  for (Tag fin : FinsOf(other)) {
    TheStore().Update<FinRecord>(fin, [&](FinRecord& record) {
      record.edge = keeper;
      // The sense is kept when the edges run the same way and turned round otherwise: with
      // sameDirection false, true becomes false and false becomes true. Once all fins have moved,
      // the other edge can be deleted.
      record.positive = record.positive == sameDirection;
    });
  }
  MergeInto(other, keeper);
}

}  // namespace corvane
