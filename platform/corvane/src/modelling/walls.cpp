/*
 * Builds a side face between an edge and its displaced copy, bounded by both and, unless the edge
 * is a ring, by two posts that neighbouring walls share through one map.
 */
#include "modelling/walls.h"

#include "corvane/geom/body_shape.h"
#include "geom/numerics.h"

namespace corvane {

Tag Walls::PostAt(Tag vertex) {
  Tag& post = posts_[vertex];
  if (post == SLB_null_tag) {
    const Tag head = copies_.at(vertex);
    const Line line{PositionOf(vertex), Unit(PositionOf(head) - PositionOf(vertex))};
    post = editor_.MakeEdge(BodyOf(vertex), line, true, vertex, head);
    editor_.SetTolerance(post, GetVertex(vertex).tolerance);
  }
  return post;
}

Tag Walls::Raise(const EdgeUse& base, const Surface& surface, const Vec3& up) {
  const EdgeRecord record = GetEdge(base.edge);
  const EdgeUse top{copies_.at(base.edge), !base.positive};

  const Arc arc = ArcOfEdge(base.edge);
  const Vec3 foot = arc.At(0.5);
  const Vec3 along = SignOf(base.positive == record.sense) * arc.curve.Tangent(arc.range.Middle());
  // Walking along x with y overhead, a surface normal of z gives a positive determinant, so the
  // face keeps the surface's side.
  const bool sense = Determinant(along, up, surface.Project(foot).normal) > 0;

  const Tag face = editor_.MakeFace(BodyOf(base.edge), surface, sense);
  if (record.IsRing()) {
    editor_.MakeLoop(face, {{base}});
    editor_.MakeLoop(face, {{top}});
  } else {
    const Tag first = PostAt(base.positive ? record.start : record.end);
    const Tag last = PostAt(base.positive ? record.end : record.start);
    // Along the base, up the far post, back along the copy and down the first post.
    editor_.MakeLoop(face, {{base, {last, true}, top, {first, false}}});
  }
  editor_.Track(SLB_track_create_c, {&base.edge, 1}, {&face, 1});
  return face;
}

std::vector<EdgeUse> OpenUses(SLB_tags edges) {
  std::vector<EdgeUse> uses;
  for (Tag edge : edges) {
    const Tags fins = FinsOf(edge);
    // The sheet's fin takes one direction, which leaves the opposite one.
    if (fins.size() == 1) uses.push_back({edge, !GetFin(fins[0]).positive});
  }
  return uses;
}

}  // namespace corvane
