// Finding and removing edges and vertices that the shape has no need of.

#include <algorithm>

#include "corvane/call.h"
#include "corvane/topology_edit.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

bool LieOnOneSurface(Tag face, Tag other) {
  if (GeometryOf(face) == SLB_null_tag || GeometryOf(other) == SLB_null_tag) return false;
  const Surface& surface = SurfaceOf(face);
  const Surface& otherSurface = SurfaceOf(other);
  const bool sameSense = GetFace(face).sense == GetFace(other).sense;
  // Free-form surfaces may coincide and yet reach differently far.
  if (!surface.IsAnalytic()) return sameSense && surface == otherSurface;
  return AreCoincident(surface, otherSurface) && HaveSameSense(surface, otherSurface) == sameSense;
}

bool IsRedundantEdge(Tag edge) {
  const Tags fins = FinsOf(edge);
  return fins.size() == 2 && GetFin(fins[0]).positive != GetFin(fins[1]).positive &&
         LieOnOneSurface(FaceOfFin(fins[0]), FaceOfFin(fins[1]));
}

// Whether the edge leaves the vertex in the direction of its curve.
bool LeavesForwards(const EdgeEnd& end) { return end.atStart == GetEdge(end.edge).sense; }

// Whether the curve of one edge runs on through the vertex to the far end of the other.
bool Continues(const EdgeEnd& keeper, const EdgeEnd& other, Tag vertex) {
  const Curve& curve = CurveOf(keeper.edge);
  const Curve& otherCurve = CurveOf(other.edge);
  if (!AreCoincident(curve, otherCurve)) return false;
  if (HaveSameSense(curve, otherCurve) == (LeavesForwards(keeper) == LeavesForwards(other))) {
    return false;
  }
  const Vec3& far = PositionOf(OtherVertex(other.edge, vertex));
  return curve.Period() > 0 || curve.Project(far).distance <= kLinearTolerance;
}

// The edge that can do without a vertex that has these ends; null when the vertex is needed.
Tag KeeperAt(Tag vertex, const std::vector<EdgeEnd>& ends) {
  if (ends.size() != 2 || !LoopsOf(vertex).empty()) return SLB_null_tag;
  for (const EdgeEnd& end : ends) {
    if (GeometryOf(end.edge) == SLB_null_tag) return SLB_null_tag;
  }
  if (ends[0].edge == ends[1].edge) {
    return CurveOf(ends[0].edge).Period() > 0 ? ends[0].edge : SLB_null_tag;
  }
  const bool inOrder = IdentifierOf(ends[0].edge) < IdentifierOf(ends[1].edge);
  const EdgeEnd& older = ends[inOrder ? 0 : 1];
  const EdgeEnd& younger = ends[inOrder ? 1 : 0];
  if (Continues(older, younger, vertex)) return older.edge;
  return Continues(younger, older, vertex) ? younger.edge : SLB_null_tag;
}

struct Candidates {
  Tags edges;
  Tags vertices;
};

// The redundant edges in scope, and all vertices in scope.
Candidates FindCandidates(SLB_tags topologies, const SLB_TOPOL_redundant_o_s& options) {
  UniqueTags edges;
  UniqueTags vertices;
  for (const Tag& topology : topologies) {
    if (ClassOf(topology) == SLB_CLASS_vertex) {
      vertices.Add(topology);
      continue;
    }
    vertices.Add(VerticesOf(topology));
    if (options.classes == SLB_redundant_vertices_c) continue;
    edges.Add(ClassOf(topology) == SLB_CLASS_edge ? Tags{topology} : EdgesOf(topology));
  }
  Candidates candidates{edges.Take(), vertices.Take()};
  std::erase_if(candidates.edges, std::not_fn(IsRedundantEdge));
  return candidates;
}

}  // namespace

SLB_error SLB_TOPOL_identify_redundant(SLB_tags topols, const SLB_TOPOL_redundant_o_s& options,
                                       int* count, SLB_tag** redundant) {
  return Enquiry([&] {
    const Candidates candidates = FindCandidates(topols, options);
    UniqueTags found;
    found.Add(candidates.edges);
    for (Tag vertex : candidates.vertices) {
      std::vector<EdgeEnd> ends = EdgeEndsAt(vertex);
      std::erase_if(ends, [&](const EdgeEnd& end) { return found.Contains(end.edge); });
      if (KeeperAt(vertex, ends) != SLB_null_tag) found.Add(vertex);
    }
    HandOut(found.List(), count, redundant);
  });
}

SLB_error SLB_TOPOL_delete_redundant_2(SLB_tags topols, const SLB_TOPOL_redundant_o_s& options,
                                       SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    const Candidates candidates = FindCandidates(topols, options);
    for (Tag edge : candidates.edges) {
      if (!IsLive(edge)) continue;
      Tags faces = FacesOf(edge);
      SortByIdentifier(faces);
      editor.JoinFaces(faces.front(), faces.back());
    }
    for (Tag vertex : candidates.vertices) {
      if (!IsLive(vertex)) continue;
      const Tag keeper = KeeperAt(vertex, EdgeEndsAt(vertex));
      if (keeper != SLB_null_tag) editor.JoinEdges(vertex, keeper);
    }
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_TOPOL_delete_redundant(SLB_tag topol) {
  return SLB_TOPOL_delete_redundant_2({&topol, 1}, {}, nullptr);
}
