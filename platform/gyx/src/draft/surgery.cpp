/*
 * Reconnects a draft by relinking fins and moving edges between vertices and faces, with no search
 * for geometry. Small helpers take fins out of loops, put them in, and merge or divide vertices;
 * the public steps are built from these. Old links are read before they are overwritten, and steps
 * that still need an edge's ends or faces after killing it work from a copy. Geometry that no
 * longer fits is marked with Loosen and left for later.
 */
#include "draft/surgery.h"

#include <algorithm>

namespace gyx {
namespace {

// Closes the loop over the fin. True when the fin was all of it.
bool Unlink(Draft& draft, Fin fin) {
  // A fin alone in its loop is its own neighbour, so the links change nothing and the answer is
  // true. The fin keeps its face, so the caller must then kill its edge or give it another face.
  const Fin previous = draft.Previous(fin), next = draft.Next(fin);
  draft.Link(previous, next);
  draft.Link(fin, fin);
  return next == fin;
}

void InsertAfter(Draft& draft, Fin previous, Fin fin) {
  draft.SetFace(fin, draft.FaceOf(previous));
  // The fin must take over the old successor before `previous` is linked to it, or that successor
  // would be lost.
  draft.Link(fin, draft.Next(previous));
  draft.Link(previous, fin);
}

// `fin` must be in no loop but its own, and so is `old` afterwards.
void TakePlace(Draft& draft, Fin fin, Fin old) {
  InsertAfter(draft, old, fin);
  Unlink(draft, old);
}

void KillIfBare(Draft& draft, Id face) {
  if (face == kOutside || !draft.FinsOfFace(face).empty()) return;
  draft.KillFace(face);
}

Id MergeVertices(Draft& draft, Id a, Id b) {
  if (a == b) return a;
  if (IsSenior(b, a)) std::swap(a, b);
  // Each pass takes one entry off the list of `b`. A closed edge is listed twice: the first pass
  // moves its start, and the second finds the start at `a` and moves its end.
  while (!draft.Vertex(b).edges.empty()) {
    const Id edge = draft.Vertex(b).edges.back();
    draft.SetStart({edge, draft.Edge(edge).start == b}, a);
  }
  draft.KillVertex(b, a);
  draft.Loosen(a);
  return a;
}

// A vertex without edges lives on only as the tip of a cone. `face` is the one round it.
void DropBareVertex(Draft& draft, Id vertex, Id face) {
  // The vertex may be where a vanishing loop was last seen, not yet at the tip.
  constexpr double kNearTip = 1e-3;
  const DraftVertex& record = draft.Vertex(vertex);
  if (record.lineage.dead || !record.edges.empty() || record.apexOf != kNone) return;
  if (face != kOutside && !draft.Face(face).lineage.dead) {
    if (const Cone* cone = draft.Face(face).shape.surface.As<Cone>()) {
      const Fins fins = draft.FinsOfFace(face);
      const auto isFarther = [&](Fin fin) {
        const DraftEdge& edge = draft.Edge(fin.edge);
        return !edge.arc.curve || Distance(record.position, cone->Apex()) <
                                      kNearTip * Distance(edge.PointAt(0.5), cone->Apex());
      };
      // With an edge's midpoint 50 from the tip, the vertex must be within 0.05 of it. Edges
      // without a curve are passed over, and a face without fins accepts the vertex.
      if (std::ranges::all_of(fins, isFarther)) {
        draft.SetApex(vertex, face);
        return draft.Loosen(vertex);
      }
    }
  }
  draft.KillVertex(vertex);
}

// Hands the fins after `from`, up to `to`, to a new vertex.
Id DivideFan(Draft& draft, Fin from, Fin to) {
  const Id vertex = draft.Start(from);
  const Id piece = draft.AddVertex(draft.Vertex(vertex).position, {.splitFrom = vertex});
  // Goes round the vertex anticlockwise. `from` stays and `to` moves: with a, b, c, d round the
  // vertex, a as `from` and c as `to`, b and c move. When the two are the same fin, nothing moves.
  for (Fin fin = from; fin != to;) {
    fin = draft.Previous(fin).Mate();
    draft.SetStart(fin, piece);
  }
  draft.Loosen(vertex);
  draft.Loosen(piece);
  return piece;
}

// The fins leave a vertex that has no others.
void JoinEdges(Draft& draft, Fin kept, Fin other) {
  const Id vertex = draft.Start(kept);
  // Both fins belong to one closed edge, which becomes a ring without its vertex.
  if (kept.edge == other.edge) {
    draft.SetStart(kept, kNone);
    draft.SetStart(other, kNone);
  } else {
    const bool hasArc = static_cast<bool>(draft.Edge(other.edge).arc.curve);
    // The senior edge takes the place of `kept` only if it has a curve, since a joined edge must
    // still show its direction.
    if (hasArc && IsSenior(other.edge, kept.edge)) std::swap(kept, other);
    draft.SetStart(kept, draft.End(other));
    Unlink(draft, other);
    Unlink(draft, other.Mate());
    draft.KillEdge(other.edge, kept.edge);
  }
  draft.KillVertex(vertex);
  draft.Loosen(kept.edge, Fit::kJoined);
}

// Whether the two fins that alone leave a vertex could be one edge.
bool IsRedundant(const Draft& draft, Fin a, Fin b) {
  constexpr double kStraightOn = 1e-6;
  const DraftEdge &first = draft.Edge(a.edge), &second = draft.Edge(b.edge);
  if (first.Left() == first.Right()) return false;
  if (first.fit == Fit::kChord || second.fit == Fit::kChord) return true;
  if (!first.IsLaminar()) {
    // Two faces meet in one curve, except where they touch: there it may turn a corner.
    const Vec3& point = draft.Vertex(draft.Start(a)).position;
    if (!AreParallel(NormalOf(draft.Face(first.Left()).shape, point),
                     NormalOf(draft.Face(first.Right()).shape, point), kStraightOn)) {
      return true;
    }
  }
  // Reached by laminar edges, whose border may turn a corner, and where the faces touch. Here only
  // edges on one curve can be one.
  return AreCoincident(first.arc.curve, second.arc.curve);
}

}  // namespace

// ---- Shrinking ----

Id ContractEdge(Draft& draft, Id edge) {
  const DraftEdge old = draft.Edge(edge);
  const bool leftEnds = Unlink(draft, {edge, true}), rightEnds = Unlink(draft, {edge, false});
  // The edge dies before its vertices merge, so that it is not moved to the surviving vertex with
  // the others.
  draft.KillEdge(edge);
  const Id vertex = old.IsRing() ? draft.AddVertex(old.PointAt(0), {.madeFrom = edge})
                                 : MergeVertices(draft, old.start, old.end);
  if (!leftEnds && !rightEnds) {
    // A closed edge between two longer loops is a neck: without it the vertex would have two fans.
    Require(old.start != old.end, GYX_ERROR_geometry_failed_c);
    return vertex;
  }
  // Of a cone and the cap on it, the cap goes.
  if (leftEnds) KillIfBare(draft, old.Left());
  if (rightEnds && old.Left() != old.Right()) KillIfBare(draft, old.Right());
  const bool leftLives = old.Left() != kOutside && !draft.Face(old.Left()).lineage.dead;
  DropBareVertex(draft, vertex, leftLives ? old.Left() : old.Right());
  // Here the edge was closed or a ring, so MergeVertices had nothing to merge and loosened
  // nothing.
  if (!draft.Vertex(vertex).lineage.dead) draft.Loosen(vertex);
  return draft.Vertex(vertex).lineage.dead ? kNone : vertex;
}

Id FuseEdges(Draft& draft, Fin fin, Fin other) {
  // Read now, because `fin` goes to another face below.
  const Id face = draft.FaceOf(fin);
  if (IsSenior(other.edge, fin.edge)) std::swap(fin, other);
  // A ring takes on the vertex of a closed edge.
  if (draft.Edge(fin.edge).IsRing() && !draft.Edge(other.edge).IsRing()) std::swap(fin, other);
  if (!draft.Edge(other.edge).IsRing()) {
    // The fins run opposite ways along the gap, so the start of one meets the end of the other.
    // Where one follows the other, that pair is already one vertex and stays as it is.
    MergeVertices(draft, draft.Start(fin), draft.End(other));
    MergeVertices(draft, draft.End(fin), draft.Start(other));
  }
  Unlink(draft, fin);
  // With `fin` already out, this is true for a gap of just these two fins, and also when `other`
  // was a loop by itself. The face may have more loops, which is why KillIfBare looks again.
  const bool loopEnds = Unlink(draft, other);
  // `fin` crosses the gap and now borders the face that lay beyond `other`.
  TakePlace(draft, fin, other.Mate());
  draft.KillEdge(other.edge, fin.edge);
  draft.Loosen(fin.edge, Fit::kNear);
  const DraftEdge& fused = draft.Edge(fin.edge);
  if (!fused.IsRing()) {
    draft.Loosen(fused.start);
    draft.Loosen(fused.end);
  }
  if (loopEnds) KillIfBare(draft, face);
  return fin.edge;
}

Id PinchLoop(Draft& draft, Fin in, Fin other) {
  // In a loop a, b, c, d with a as `in` and c as `other`, a is then followed by d and c by b,
  // which leaves the loops a, d and c, b.
  const Fin out = draft.Next(in), otherOut = draft.Next(other);
  draft.Link(in, otherOut);
  draft.Link(other, out);
  return MergeVertices(draft, draft.End(in), draft.End(other));
}

void DissolveEdge(Draft& draft, Id edge) {
  const DraftEdge old = draft.Edge(edge);
  // The new links are gathered first, as both sides are worked out from the old ones. A bridge
  // between two loops gives two links, a spur with a free end gives one, and a ring gives none.
  std::vector<std::pair<Fin, Fin>> links;
  for (const DraftEdge::Side& side : old.sides) {
    if (side.previous.edge == edge) continue;
    Fin next = draft.Next(side.previous);
    while (next.edge == edge) next = draft.Next(next.Mate());
    links.emplace_back(side.previous, next);
  }
  for (const auto& [fin, next] : links) draft.Link(fin, next);
  draft.KillEdge(edge);
  if (old.IsRing()) return;
  for (Id vertex : {old.start, old.end}) DropBareVertex(draft, vertex, old.Left());
}

Ids UniteFaces(Draft& draft, Id keeper, Id other) {
  // Found before the fins move, since afterwards these edges look like those that had `keeper` on
  // both sides already.
  Ids between;
  for (Fin fin : draft.FinsOfFace(other)) {
    if (draft.FaceOf(fin.Mate()) == keeper) between.push_back(fin.edge);
  }
  for (Fin fin : draft.FinsOfFace(other)) draft.SetFace(fin, keeper);
  for (Id apex : Ids(draft.Face(other).apexes)) draft.SetApex(apex, keeper);
  draft.KillFace(other, keeper);

  Ids ends;
  for (Id edge : between) {
    if (const DraftEdge& record = draft.Edge(edge); !record.IsRing()) {
      ends.insert(ends.end(), {record.start, record.end});
    }
    DissolveEdge(draft, edge);
  }
  return ends;
}

void MergeFaces(Draft& draft, Id keeper, Id other) {
  // A vertex may be listed twice or have died meanwhile; TidyVertex passes over the dead.
  for (Id vertex : UniteFaces(draft, keeper, other)) TidyVertex(draft, vertex);
}

void TidyVertex(Draft& draft, Id vertex) {
  if (vertex == kNone || draft.Vertex(vertex).lineage.dead) return;
  for (Id edge : Ids(draft.Vertex(vertex).edges)) {
    const DraftEdge& record = draft.Edge(edge);
    if (record.fit == Fit::kExact || record.Left() != record.Right()) continue;
    const Id far = record.start == vertex ? record.end : record.start;
    DissolveEdge(draft, edge);
    TidyVertex(draft, far);
    // Dissolving has changed the edges here, so the vertex is begun again. This ends because each
    // round kills an edge.
    return TidyVertex(draft, vertex);
  }
  const Fins fins = draft.FinsFrom(vertex);
  if (fins.size() == 2 && IsRedundant(draft, fins[0], fins[1])) JoinEdges(draft, fins[0], fins[1]);
}

// ---- Growing ----

Id SplitEdge(Draft& draft, Id edge, const Vec3& point) {
  const DraftEdge old = draft.Edge(edge);
  const CurveFoot foot = old.arc.Project(point);
  const Id vertex = draft.AddVertex(foot.position, {.madeFrom = edge});
  const Fin fin{edge, true};
  Arc first = old.arc, second = old.arc;
  Id half = edge;
  if (old.IsRing()) {
    // The range now begins at the vertex and keeps its length: 0 to 6 with the foot at 2 becomes 2
    // to 8.
    first.range = {foot.parameter, foot.parameter + old.arc.range.Length()};
    draft.SetStart(fin, vertex);
  } else {
    (old.sense ? first.range.high : first.range.low) = foot.parameter;
    (old.sense ? second.range.low : second.range.high) = foot.parameter;
    // With a range of 0 to 10 and the foot at 4, the old edge keeps 0 to 4 and the new one gets 4
    // to 10. An edge that runs against its curve starts at 10, so it keeps 4 to 10 instead.
    half = draft.AddEdge(second, old.sense, vertex, old.end, {.splitFrom = edge});
    draft.SetArc(half, second, old.sense, old.tolerance);
    InsertAfter(draft, fin, {half, true});
    // This must come second: if the edge has a free end, the fin before the mate is by now the new
    // positive fin.
    InsertAfter(draft, draft.Previous(fin.Mate()), {half, false});
  }
  draft.SetStart(fin.Mate(), vertex);
  draft.SetArc(edge, first, old.sense, old.tolerance);
  // Being given an arc resets the fit, but a piece is known no better than the whole was.
  if (old.fit != Fit::kExact) {
    for (Id piece : {edge, half}) draft.Loosen(piece, old.fit);
  }
  return half;
}

Id SplitVertex(Draft& draft, Fin from, Fin to) {
  const Id vertex = draft.Start(from);
  const Id piece = DivideFan(draft, from, to);
  const Id edge = draft.AddEdge({}, true, vertex, piece, {.madeFrom = vertex});
  // The fin before `to` still ends at the old vertex, and the one before `from` at the new. If
  // `from` is `to`, the second insertion finds the new positive fin before it, and the edge
  // becomes a spur.
  InsertAfter(draft, draft.Previous(to), {edge, true});
  InsertAfter(draft, draft.Previous(from), {edge, false});
  draft.Loosen(edge, Fit::kChord);
  return edge;
}

Id PartVertex(Draft& draft, Fin from, Fin to) {
  const Id piece = DivideFan(draft, from, to);
  const Fin beforeFrom = draft.Previous(from), beforeTo = draft.Previous(to);
  // The fin before `from` now ends at the new vertex, where `to` starts, and the fin before `to`
  // at the old one, where `from` starts. Exchanging their successors makes the ends meet again.
  draft.Link(beforeFrom, to);
  draft.Link(beforeTo, from);
  return piece;
}

Id SplitLoop(Draft& draft, Fin from, Fin to, const Arc& arc, Id face) {
  const Id old = draft.FaceOf(from);
  const Fin fin{draft.AddEdge(arc, true, draft.Start(from), draft.Start(to), {.madeFrom = old})};
  const Fin beforeFrom = draft.Previous(from), beforeTo = draft.Previous(to);
  draft.SetFace(fin.Mate(), old);
  draft.Link(beforeFrom, fin);
  draft.Link(fin, to);
  draft.Link(beforeTo, fin.Mate());
  draft.Link(fin.Mate(), from);
  // Only this loop changes hands. Other loops and apexes of the old face stay with it, wherever
  // they lie.
  for (Fin member : draft.LoopThrough(fin)) draft.SetFace(member, face);
  return fin.edge;
}

Id InsertFace(Draft& draft, Id edge, Id face) {
  const DraftEdge old = draft.Edge(edge);
  const Id lip = draft.AddEdge(old.arc, old.sense, old.start, old.end, {.splitFrom = edge});
  const Fin back{edge, false}, forth{lip, true};
  // The new edge's negative fin takes over the right face, which frees the old negative fin to
  // border `face`.
  TakePlace(draft, forth.Mate(), back);
  draft.SetFace(back, face);
  draft.SetFace(forth, face);
  // Lips with shared ends make one loop of two fins. Those of a ring stay two loops of one fin
  // each.
  if (!old.IsRing()) {
    draft.Link(forth, back);
    draft.Link(back, forth);
    draft.Loosen(old.start);
    draft.Loosen(old.end);
  }
  // The fits run from best to worst, so an exact edge falls to near while a chord stays a chord.
  for (Id piece : {edge, lip}) draft.Loosen(piece, std::max(old.fit, Fit::kNear));
  return lip;
}

}  // namespace gyx
