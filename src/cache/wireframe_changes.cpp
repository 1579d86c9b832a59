/*
 * Moves the geometry beneath wire edges and vertices, mends edges that this left reversed or
 * collapsed, and builds wire bodies from curves. For ordinary edges the changes become one
 * transform per edge, EdgeMover places vertices and curves by them, and the edges at the visited
 * vertices are then checked. Edges that have, lose or regain their length take a separate path, in
 * which the caller states the change of each vertex. The steps are chained so that the first
 * failure ends the work.
 */
#include "cache/wireframe_changes.h"

#include <algorithm>
#include <optional>
#include <set>

#include "corvane/checking.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "options/wire_body_options.h"
#include "session/interaction.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// The kernel transforms only free geometry, so these two take it off for a moment.
bool VertexTransformPoint(const SLBUtils& utils, Tag vertex, Tag transform) {
  // The tag has to be read before the detaching, after which the vertex no longer leads to its
  // point.
  const Tag point = utils.GetGeometry(vertex);
  return utils.TopolDetachGeom(vertex) && utils.GeomTransform(point, transform) &&
         utils.VertexAttachPoint(vertex, point);
}

bool EdgeTransformCurve(const SLBUtils& utils, Tag edge, Tag transform) {
  // An edge that stays counts as a success and keeps its curve attached.
  if (transform == kNullTag) return true;
  const Tag curve = utils.GetGeometry(edge);
  return utils.TopolDetachGeom(edge) && utils.GeomTransform(curve, transform) &&
         utils.EdgeAttachCurve(edge, curve);
}

// ---- Moving edges ----

// Moves each edge's curve, and each vertex once, with the first of its edges. So when a vertex is
// placed, none of its edges has moved yet.
class EdgeMover {
 public:
  // The null tag stands for an edge that stays, but whose vertices may move.
  EdgeMover(const SLBUtils& utils, const std::map<Tag, Tag>& edgeTransforms,
            const std::map<Tag, Xform>& vertexTransforms)
      : utils_(utils), edgeTransforms_(edgeTransforms), vertexTransforms_(vertexTransforms) {}

  bool MoveEdgesAndVertices() {
    return std::ranges::all_of(edgeTransforms_, [this](const auto& entry) {
      // An edge that is no longer an entity is passed over and does not count as a failure.
      return !utils_.IsEntity(entry.first) || MoveEdge(entry.first);
    });
  }

  // These are the vertices visited, including those that turned out to stay where they were.
  const std::set<Tag>& GetMovedVertices() const { return movedVertices_; }

 private:
  struct Line {
    Vec point;
    Dir direction;
  };

  bool MoveEdge(Tag edge) {
    Tags vertices;
    utils_.GetEdgeVertices(edge, vertices);
    for (Tag vertex : vertices) {
      // Inserting both tests and marks the vertex, so one shared by two edges, or met twice on a
      // closed edge, is placed once. A null tag stands for an end without a vertex.
      if (vertex == kNullTag || !movedVertices_.insert(vertex).second) continue;
      if (!MoveVertex(vertex, edge)) return false;
    }
    // The curve goes last, because placing the vertices reads the edge's old line.
    return EdgeTransformCurve(utils_, edge, TransformOf(edge));
  }

  bool MoveVertex(Tag vertex, Tag edge) {
    // A transform of the vertex's own outranks whatever its edges do.
    if (const auto own = vertexTransforms_.find(vertex); own != vertexTransforms_.end()) {
      return MoveByTemporary(vertex, utils_.TransfCreateFromXform(own->second));
    }
    Tags others;
    // At a loose end there is no corner to find, so the vertex simply follows its edge, or stays
    // with it.
    if (utils_.VertexGetOtherEdges(edge, vertex, others) == 0) {
      return TransformOf(edge) == kNullTag ||
             VertexTransformPoint(utils_, vertex, TransformOf(edge));
    }
    // The corner comes from this edge and the first of the others. If an edge along the x axis
    // moves up by 2 in y and its neighbour stands still on x = 10, the corner goes from (10, 0, 0)
    // to (10, 2, 0), a shift of (0, 2, 0).
    const std::optional<Vec> corner = FindNewCorner(edge, others.front());
    if (!corner) return false;
    const Vec shift = *corner - utils_.VertexGetPoint(vertex);
    return shift.IsNull() || MoveByTemporary(vertex, utils_.TransfCreateTranslation(shift));
  }

  bool MoveByTemporary(Tag vertex, Tag transform) const {
    // The caller makes the transform just for this call and the guard takes charge of it, so the
    // tag must not be used afterwards.
    const TemporaryEntity guard(transform);
    return transform != kNullTag && VertexTransformPoint(utils_, vertex, transform);
  }

  // Where two straight edges will meet, if they will.
  std::optional<Vec> FindNewCorner(Tag first, Tag second) const {
    const std::optional<Line> a = GetNewLine(first);
    const std::optional<Line> b = GetNewLine(second);
    Vec onA, onB;
    // Skew lines have closest points too, but two different ones. Only when both points coincide
    // do the lines really meet.
    if (!a || !b ||
        !ClosestPointsBetweenLines(a->point, a->direction, b->point, b->direction, &onA, &onB) ||
        !onA.IsCoincident(onB)) {
      return std::nullopt;
    }
    return onA;
  }

  std::optional<Line> GetNewLine(Tag edge) const {
    // The motion is applied to the line as it lies now. Called after EdgeTransformCurve had moved
    // the curve, this would count the motion twice.
    const Xform motion = TransformOf(edge) == kNullTag ? Xform() : Xform(TransformOf(edge));
    Line line;
    const EntityClass kind = utils_.GetGeometryData(
        edge, {.transform = &motion, .position = &line.point, .direction = &line.direction});
    // A curved edge has no line to give, so a vertex that depends on one cannot be placed and the
    // whole move fails, unless the vertex has its own transform.
    return kind == EntityClass::kLine ? std::optional(line) : std::nullopt;
  }

  Tag TransformOf(Tag edge) const {
    // An edge that is not in the map, such as a neighbour outside the selection, is treated like
    // one that stays.
    const auto entry = edgeTransforms_.find(edge);
    return entry == edgeTransforms_.end() ? kNullTag : entry->second;
  }

  // The mover only refers to the maps, which must outlive it.
  const SLBUtils& utils_;
  const std::map<Tag, Tag>& edgeTransforms_;
  const std::map<Tag, Xform>& vertexTransforms_;
  std::set<Tag> movedVertices_;
};

// ---- Repairing edges whose ends have met, or passed each other ----

bool ReverseLine(const SLBUtils& utils, Tag edge) {
  const Tag curve = utils.GetGeometry(edge);
  if (!utils.TopolDetachGeom(edge)) return false;
  Vec position;
  Dir direction;
  // Class, position and direction are copied out first, because the next step deletes the curve
  // they describe.
  const EntityClass kind =
      utils.GetGeometryData(curve, {.position = &position, .direction = &direction});
  utils.EntityDelete(curve);
  const Tag reversed = utils.GeomCreate(kind, utils.EntityGetPartition(edge), {},
                                        {.position = position, .axis = -direction});
  return reversed != kNullTag && utils.EdgeAttachCurve(edge, reversed);
}

bool EdgeChangeRepairEdge(Interaction& interaction, Tag edge) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  std::vector<SLB_check_state> faults;
  if (utils.EdgeCheck(edge, &faults)) return true;
  // Only an edge with exactly one fault is repaired. Two at once count as a failure, even if each
  // could be mended alone.
  if (faults.size() != 1) return false;
  if (faults[0] == SLB_check_edge_reversed_c) return ReverseLine(utils, edge);
  // A collapsed edge is deleted, unless it is the only one of its body, which would be left with
  // no edges.
  return faults[0] == SLB_check_edge_collapsed_c &&
         GetOwningBody(edge).GetEdges(interaction.GetVersion(), nullptr) != 1 &&
         utils.EdgeDelete({edge});
}

bool EdgeChangeRepairEdgesAtVertices(Interaction& interaction, const std::set<Tag>& vertices) {
  std::set<Tag> checked;
  for (Tag vertex : vertices) {
    Tags edges;
    interaction.GetSLBUtils().VertexGetOrientedEdges(vertex, edges);
    for (Tag edge : edges) {
      // An edge between two visited vertices turns up twice. The set keeps it from being checked
      // again, which matters if the first check deleted it.
      if (checked.insert(edge).second && !EdgeChangeRepairEdge(interaction, edge)) return false;
    }
  }
  return true;
}

// ---- Edges that have, lose or regain their length ----

bool ChangeZeroLengthEdgeCurve(const SLBUtils& utils, Tag edge,
                               const GeometryChangeForUpdate& change, bool alignedIfRegained) {
  const Tag transform = change.GetCombinedTransform();
  const bool endsWithoutLength = change.GetChange() & kChangeFlagged;
  const Tag curve = utils.GetGeometryTag(edge);
  // This only describes the move. Each path calls it at the point where the curve is free, which
  // for an edge with length is after the detaching.
  const auto moveCurve = [&] {
    return transform == kNullTag || utils.GeomTransform(curve, transform);
  };

  // The curve of a zero-length edge is free already.
  if (utils.IsZeroLengthEdge(edge)) {
    // An edge that stays without length needs nothing attached. One that regains it gets its curve
    // back, and only then does the sense matter.
    return moveCurve() &&
           (endsWithoutLength || utils.ZeroLengthEdgeAttachCurve(edge, alignedIfRegained));
  }
  if (!endsWithoutLength) return EdgeTransformCurve(utils, edge, transform);

  const bool shrinksToAPoint = change.GetChange() & kChangeRadius;
  // The order is fixed: the curve is freed, moved, shrunk to radius zero if the change asks for
  // it, and then attached again as that of an edge without length.
  return utils.TopolDetachGeom(edge) && moveCurve() &&
         (!shrinksToAPoint || utils.CircleMakeZeroRadius(curve, GetOwningBody(edge))) &&
         utils.EdgeAttachZeroLengthCurve(edge, curve);
}

}  // namespace

bool EdgeChangeApplyTransforms(Interaction* interaction, const Tags& edges,
                               const std::vector<int>& changeIndices,
                               const std::vector<GYX_FACE_change_s>& changes,
                               const std::map<Tag, Xform>& vertexTransforms) {
  std::map<Tag, Tag> edgeTransforms;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // `edges` and `changeIndices` run in parallel, and several edges may share one change.
    const GYX_FACE_change_s& change = changes[changeIndices[i]];
    if (const auto* move = change.As<GYX_FACE_change_transf_s>()) {
      edgeTransforms[edges[i]] = move->data.transform;
    } else if (change.As<GYX_FACE_change_none_s>()) {
      // Edges that stay are entered as well, so that their vertices are visited and can follow
      // transforms of their own. An edge with any other kind of change gets no entry.
      edgeTransforms[edges[i]] = kNullTag;
    }
  }
  EdgeMover mover(interaction->GetSLBUtils(), edgeTransforms, vertexTransforms);
  return mover.MoveEdgesAndVertices() &&
         EdgeChangeRepairEdgesAtVertices(*interaction, mover.GetMovedVertices());
}

bool ZeroLengthEdgeApplyChanges(Interaction* interaction,
                                const std::map<Tag, GeometryChangeForUpdate>& edgeChanges,
                                const std::map<Tag, GeometryChangeForUpdate>& vertexChanges,
                                const std::map<Tag, bool>& edgeSenses) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::set<Tag> seen;
  for (const auto& [edge, change] : edgeChanges) {
    // An edge that is missing from the map counts as aligned.
    const bool aligned = !edgeSenses.contains(edge) || edgeSenses.at(edge);
    if (!ChangeZeroLengthEdgeCurve(utils, edge, change, aligned)) return false;

    Tags vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (Tag vertex : vertices) {
      const auto entry = vertexChanges.find(vertex);
      if (entry == vertexChanges.end() || entry->second.GetChange() == 0) continue;
      // A vertex shared by several edges is moved once. A second pass would apply its transform
      // again.
      if (!seen.insert(vertex).second) continue;
      if (!VertexTransformPoint(utils, vertex, entry->second.GetSLBTransformTag())) return false;
    }
  }
  return true;
}

bool CreateWireBodiesFromEdges(Interaction* interaction, const Tags& curves,
                               const std::vector<std::pair<double, double>>& intervals,
                               const CreateWireBodiesOptions* options, Tags& bodies, Tags& edges,
                               ResultType& result) {
  std::vector<SLB_interval_s> stretches;
  for (const auto& [start, end] : intervals) stretches.push_back({start, end});
  CurveConnections connections;
  if (options) options->GetConnectedEndsMap(connections);

  const Tag body = interaction->GetSLBUtils().CurvesMakeConnectedWireBody(
      interaction->GetVersion(), curves, stretches, /*generalTopology=*/true,
      options ? &connections : nullptr, &edges);
  result = body == kNullTag ? ResultTypeFailure : ResultTypeOk;
  if (body != kNullTag) bodies.push_back(body);
  return body != kNullTag;
}

}  // namespace ZELMOUNIT017
