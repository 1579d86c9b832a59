// Taking wires apart and putting them together again. None of this moves anything.

#include <map>

#include "corvane/call.h"
#include "corvane/geom/body_shape.h"
#include "corvane/wire.h"
#include "modelling/bodies.h"
#include "modelling/wire_building.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// Moves the ends from the vertex to a new one that is split off it.
Tag SplitVertex(Editor& editor, Tag vertex, std::span<const EdgeEnd> ends) {
  const Tag twin = editor.MakeVertex(BodyOf(vertex), PositionOf(vertex));
  editor.SetTolerance(twin, GetVertex(vertex).tolerance);
  for (const auto& [edge, atStart] : ends) {
    Require(FinsOf(edge).empty(), SLB_ERROR_in_use_c);
    // The record is read again for each end. An edge that is closed at the vertex and listed with
    // both ends thus gets the twin at its start first, and keeps it there when its end follows.
    editor.SetVertices(edge, atStart ? twin : GetEdge(edge).start,
                       atStart ? GetEdge(edge).end : twin);
  }
  editor.NoteSplit(vertex, twin);
  return twin;
}

// Gives the edges vertices of their own wherever other topology shares one, which keeps the old.
void CutLoose(Editor& editor, SLB_tags edges) {
  UniqueTags going;
  UniqueTags vertices;
  for (Tag edge : edges) {
    Require(FinsOf(edge).empty(), SLB_ERROR_in_use_c);
    going.Add(edge);
    vertices.Add(VerticesOf(edge));
  }
  for (Tag vertex : vertices.List()) {
    std::vector<EdgeEnd> ends = EdgeEndsAt(vertex);
    const auto stays = [&](const EdgeEnd& end) { return !going.Contains(end.edge); };
    // The erasing has to come first in the condition, since it also leaves `ends` with just the
    // edges that go. If A, B and C meet here and A and B go, C is struck out and one twin takes A
    // and B, which stay joined. If nothing else uses the vertex, it goes along unsplit.
    if (std::erase_if(ends, stays) > 0 || !LoopsOf(vertex).empty()) {
      SplitVertex(editor, vertex, ends);
    }
  }
}

void Absorb(Editor& editor, Tag body, Tag other) {
  RequireClass(other, SLB_CLASS_body);
  if (PartitionOf(other) != PartitionOf(body)) {
    // Both bodies must be in one partition before the one can absorb the other.
    ThrowIfError(SLB_BODY_change_partition(other, PartitionOf(body)));
  }
  editor.AbsorbBody(body, other);
}

}  // namespace

SLB_error SLB_EDGE_delete_wireframe(SLB_tags edges) {
  return Edit([&](Editor& editor) {
    // The body is looked up while the edges still exist to ask.
    const Tag body = CommonBody(edges, SLB_CLASS_edge);
    DeleteWireEdges(editor, edges);
    Settle(editor, body);
  });
}

SLB_error SLB_VERTEX_delete_acorn(SLB_tags vertices) {
  return Edit([&](Editor& editor) {
    const Tag body = CommonBody(vertices, SLB_CLASS_vertex);
    for (Tag vertex : vertices) editor.Delete(vertex);
    // A body may not lose its last piece this way.
    Require(!ConnectedPieces(body).empty(), SLB_ERROR_in_use_c);
    Settle(editor, body);
  });
}

SLB_error SLB_VERTEX_remove_edge(SLB_tag vertex, SLB_tag edge, SLB_tag* new_vertex) {
  return Edit([&](Editor& editor) {
    Require(EdgeEndsAt(vertex).size() > 1, SLB_ERROR_bad_topology_c);
    Require(GetEdge(edge).start == vertex || GetEdge(edge).end == vertex);
    // For an edge closed at this vertex `end` matches first, so atStart is false: its end moves to
    // the twin, its start stays, and the ring is opened.
    const EdgeEnd end{edge, GetEdge(edge).end != vertex};
    const Tag twin = SplitVertex(editor, vertex, {&end, 1});
    Settle(editor, BodyOf(vertex));
    Answer(new_vertex, twin);
  });
}

SLB_error SLB_EDGE_remove_to_bodies(SLB_tags edges, const SLB_EDGE_remove_to_bodies_o_s& options,
                                    int* removed_count, SLB_tag** removed, int* remaining_count,
                                    SLB_tag** remaining, SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    const Tag source = CommonBody(edges, SLB_CLASS_edge);
    // Cutting comes before the move, because a vertex shared with staying topology can belong to
    // just one of the two bodies.
    CutLoose(editor, edges);
    const Tag target = MoveToNewBody(editor, Tags(edges.begin(), edges.end()));
    Require(!ConnectedPieces(source).empty(), SLB_ERROR_in_use_c);

    const Tags left = SettleOrDisjoin(editor, source, options.allow_disjoint);
    const Tags taken = SettleOrDisjoin(editor, target, options.allow_disjoint);
    HandOut(taken, removed_count, removed);
    HandOut(left, remaining_count, remaining);
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_BODY_knit(SLB_tag body, SLB_tags keepers, SLB_tags matches,
                        SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    RequireClass(body, SLB_CLASS_body);
    Require(keepers.size() == matches.size());
    // A pair may name a vertex that an earlier pair has merged away.
    std::map<Tag, Tag> heirs;
    // Heirs are followed to the end of their line before the class is checked. After 5 was merged
    // into 3 and 3 into 1, a pair that names 5 gets 1. A vertex of another body brings that whole
    // body in.
    const auto fetch = [&](Tag vertex) {
      while (heirs.contains(vertex)) vertex = heirs.at(vertex);
      RequireClass(vertex, SLB_CLASS_vertex);
      if (BodyOf(vertex) != body) Absorb(editor, body, BodyOf(vertex));
      return vertex;
    };
    for (std::size_t i = 0; i < keepers.size(); ++i) {
      const Tag keeper = fetch(keepers[i]);
      const Tag match = fetch(matches[i]);
      // Earlier pairs may have made the two one already, or the caller named one vertex twice.
      if (keeper == match) continue;
      const Vec3 place = PositionOf(match);
      // The two tolerances add up: vertices with 0.01 and 0.02 may be merged when they are 0.025
      // apart.
      Require(AreCoincident(PositionOf(keeper), place, ToleranceOf(keeper) + ToleranceOf(match)),
              SLB_ERROR_bad_geometry_c);
      editor.SetTolerance(keeper,
                          std::max(GetVertex(keeper).tolerance, GetVertex(match).tolerance));
      // It comes after the wider tolerance is set, so that it widens only what is still lacking.
      // In that example the keeper first gets 0.02, which falls short of 0.025, and so ends at
      // 0.025 plus the linear tolerance.
      StretchVertexTo(editor, keeper, place);
      editor.MergeVertices(keeper, match);
      heirs[match] = keeper;
    }
    Settle(editor, body);
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_REGION_combine_bodies(SLB_tag region, SLB_tag body) {
  return Edit([&](Editor& editor) {
    RequireClass(region, SLB_CLASS_region);
    const Tag target = BodyOf(region);
    Absorb(editor, target, body);
    Settle(editor, target);
  });
}

SLB_error SLB_BODY_disjoin(SLB_tag body, int* count, SLB_tag** bodies) {
  return Edit([&](Editor& editor) {
    RequireClass(body, SLB_CLASS_body);
    HandOut(Disjoin(editor, body), count, bodies);
  });
}
