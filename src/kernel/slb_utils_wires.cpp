// Making wire bodies from stretches of curves, with their labels, offset groups and the zero-length
// edges that stand for degenerate stretches.

#include <algorithm>
#include <numbers>

#include "corvane/wire.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Curve ends that are nearer than this share a vertex.
constexpr double kJoinTolerance = 1e-6;

// A stretch of no length is widened in such steps, until the kernel can make an edge of it.
constexpr double kLineWideningStep = 100 * LinearTolerance;
constexpr double kWideningStepsPerCurve = 100;

bool IsDegenerate(const SLBUtils& utils, Tag curve, const SLB_interval_s& interval) {
  return utils.CurveIsZeroLengthOverInterval(interval, curve) || utils.IsZeroRadiusCircle(curve);
}

// The offset groups among the curves; nothing if an offset curve comes without its base.
std::optional<std::vector<OffsetCurveGroupMembers>> CollectOffsetGroups(
    const SLBUtils& utils, const std::vector<Tag>& curves) {
  const std::set<Tag> given(curves.begin(), curves.end());
  std::vector<OffsetCurveGroupMembers> groups;
  for (Tag curve : curves) {
    OffsetCurveGroupMembers group;
    if (!utils.GetOffsetCurveGroupMembers(curve, group)) continue;
    if (!given.contains(group.base)) return std::nullopt;
    groups.push_back(group);
  }
  return groups;
}

// A fitted offset is exact only at its samples, so it is fitted again to be exact at the vertices.
// Gives the new fit of each curve that needed one.
std::map<Tag, Tag> RefitOffsets(const SLBUtils& utils, const std::vector<Tag>& curves,
                                const std::vector<SLB_interval_s>& intervals) {
  std::map<Tag, Tag> refits;
  for (int i = 0; i < Count(curves); ++i) {
    if (refits.contains(curves[i])) continue;
    if (const Tag refit = utils.OffsetCurveRebuildForInterval(curves[i], intervals[i])) {
      utils.CopyLabelledData(curves[i], refit, false);
      refits[curves[i]] = refit;
    }
  }
  return refits;
}

// The kernel adopts a free curve, but would copy one that lies in a part.
void ReleaseLabelledCurve(const SLBUtils& utils, Tag curve) {
  const ZELMOBody owner = GetOwningBody(curve);
  if (utils.GetState().HasLabelledData(curve) && owner.IsNotNull() &&
      owner.GetPartition() == utils.SessionGetCurrentPartition()) {
    utils.PartRemoveGeom(owner.GetTag(), curve);
  }
}

// Vertices depend on the fit from now on.
void FixOffset(const SLBUtils& utils, Tag edge) {
  double distance = 0.0;
  int side = 0;
  bool fixed = false;
  if (utils.GetOffsetCurveData(edge, nullptr, &distance, &side, &fixed) && !fixed) {
    utils.SetOffsetCurveData(utils.EdgeGetCurve(edge), distance, side, true);
  }
}

std::optional<SLB_interval_s> Widen(const SLBUtils& utils, Tag curve, SLB_interval_s stretch) {
  SLB_interval_s whole;
  if (!utils.CurveGetInterval(curve, whole)) return std::nullopt;
  // A whole turn would make a ring, which has no vertex to mark its place.
  if (utils.IsZeroRadiusCircle(curve)) {
    stretch.high = std::min(stretch.high, stretch.low + std::numbers::pi);
  }
  const bool hasEnds = utils.CurveHasEnds(curve);
  const double step = utils.GetEntityClass(curve) == EntityClass::kLine
                          ? kLineWideningStep
                          : (whole.high - whole.low) / kWideningStepsPerCurve;
  while (utils.CurveIsZeroLengthOverInterval(stretch, curve)) {
    if (!hasEnds || stretch.high + step < whole.high) {
      stretch.high += step;
    } else if (stretch.low - step > whole.low) {
      stretch.low -= step;
    } else {
      return std::nullopt;
    }
  }
  return stretch;
}

bool MoveVertexTo(const SLBUtils& utils, Tag vertex, const Vec& position) {
  const Tag point = utils.GetGeometry(vertex);
  const TemporaryEntity move(
      utils.TransfCreateTranslation(position - utils.VertexGetPoint(vertex)));
  return utils.TopolDetachGeom(vertex) && utils.GeomTransform(point, move.GetTag()) &&
         utils.VertexAttachPoint(vertex, point);
}

// Takes off the vertex every edge that is not one of `wanted`.
void KeepOnlyEdges(const SLBUtils& utils, int version, ZELMOBody body, Tag vertex,
                   const std::set<Tag>& wanted) {
  std::vector<Tag> strangers;
  utils.VertexGetOrientedEdges(vertex, strangers);
  std::erase_if(strangers, [&](Tag edge) { return wanted.contains(edge); });
  utils.VertexRemoveEdges(version, vertex, strangers, kNullTag, body, true);
}

// The vertex at the start (0) or the end (1) of the edge, or the null tag.
Tag VertexAtEnd(const SLBUtils& utils, Tag edge, int end) {
  std::vector<Tag> vertices;
  return end >= 0 && end < utils.GetEdgeVertices(edge, vertices) ? vertices[end] : kNullTag;
}

// Both ends of a zero-length edge are at one place, so position cannot tell which edges meet which.
// Each end is joined to those that it is said to meet, and parted from any that came along.
void ConnectEnds(const SLBUtils& utils, int version, ZELMOBody body, Tag curve,
                 const std::map<Tag, Tag>& edgeOfCurve, const CurveConnections& connections) {
  const Tag edge = edgeOfCurve.at(curve);
  for (int end : {0, 1}) {
    const auto connected = connections.find({curve, end});
    const Tag vertex = VertexAtEnd(utils, edge, end);
    if (connected == connections.end() || vertex == kNullTag) continue;

    std::set<Tag> wanted = {edge};
    for (const auto& [otherCurve, otherEnd] : connected->second) {
      if (!edgeOfCurve.contains(otherCurve)) continue;
      const Tag other = edgeOfCurve.at(otherCurve);
      wanted.insert(other);
      const Tag meeting = VertexAtEnd(utils, other, otherEnd);
      if (meeting != kNullTag && !utils.EdgeHasVertex(meeting, edge)) {
        utils.BodyKnit(body.GetTag(), {{vertex, meeting}});
      }
    }
    KeepOnlyEdges(utils, version, body, vertex, wanted);
  }
}

}  // namespace

Tag SLBUtils::CurvesMakeWireBody(const std::vector<Tag>& curves,
                                 const std::vector<SLB_interval_s>& intervals, bool generalTopology,
                                 std::vector<Tag>* edges) const {
  const GeneralTopologyGuard guard(generalTopology);
  const SLB_CURVE_make_wire_body_o_s options{
      .tolerance = kJoinTolerance, .allow_disjoint = true, .allow_general = generalTopology};
  Tag body = kNullTag;
  Owned<Tag> made;
  Owned<int> curveIndices;
  if (!Ok(SLB_CURVE_make_wire_body_2(curves, intervals, options, &body, &made.count, &made.data,
                                     &curveIndices.data))) {
    return kNullTag;
  }
  if (edges) {
    edges->assign(curves.size(), kNullTag);
    for (int i = 0; i < made.count; ++i) (*edges)[curveIndices[i]] = made[i];
  }
  return body;
}

Tag SLBUtils::CurvesMakeLabelledWireBody(const std::vector<Tag>& entities,
                                         const std::vector<SLB_interval_s>& intervals,
                                         bool generalTopology, std::vector<Tag>* edges) const {
  if (entities.size() != intervals.size()) return kNullTag;
  std::vector<Tag> originals;
  for (Tag entity : entities) originals.push_back(GetGeometry(entity));
  const auto groups = CollectOffsetGroups(*this, originals);
  if (!groups) return kNullTag;

  const std::map<Tag, Tag> refits = RefitOffsets(*this, originals, intervals);
  std::vector<Tag> curves = originals;
  std::vector<SLB_interval_s> kernelIntervals = intervals;
  for (int i = 0; i < Count(curves); ++i) {
    if (refits.contains(curves[i])) curves[i] = refits.at(curves[i]);
    GetState().MapIntervalToKernel(curves[i], kernelIntervals[i]);
    ReleaseLabelledCurve(*this, curves[i]);
  }
  for (const auto& [replaced, refit] : refits) EntityDelete(replaced);

  // Labels are attributes, and so come along whether the kernel adopts a curve or copies it.
  std::vector<Tag> made;
  const Tag body = CurvesMakeWireBody(curves, kernelIntervals, generalTopology, &made);
  if (body == kNullTag) return kNullTag;
  for (Tag edge : made) FixOffset(*this, edge);
  GetState().RestoreOffsetCurveGroups(originals, made, *groups);
  Write(edges, made);
  return body;
}

Tag SLBUtils::CurvesMakeConnectedWireBody(int version, const std::vector<Tag>& curves,
                                          const std::vector<SLB_interval_s>& intervals,
                                          bool generalTopology, const CurveConnections* connections,
                                          std::vector<Tag>* edges) const {
  if (curves.size() != intervals.size()) return kNullTag;
  std::vector<int> ordinary, degenerate;
  std::vector<Tag> ordinaryCurves;
  std::vector<SLB_interval_s> ordinaryIntervals;
  for (int i = 0; i < Count(curves); ++i) {
    if (IsDegenerate(*this, curves[i], intervals[i])) {
      degenerate.push_back(i);
    } else {
      ordinary.push_back(i);
      ordinaryCurves.push_back(curves[i]);
      ordinaryIntervals.push_back(intervals[i]);
    }
  }

  ZELMOBody body;
  std::vector<Tag> made(curves.size());
  if (!ordinary.empty()) {
    std::vector<Tag> ordinaryEdges;
    body = ZELMOBody(CurvesMakeLabelledWireBody(ordinaryCurves, ordinaryIntervals, generalTopology,
                                                &ordinaryEdges));
    if (body.IsNull() || std::ranges::count(ordinaryEdges, kNullTag) > 0) return kNullTag;
    for (int i = 0; i < Count(ordinary); ++i) made[ordinary[i]] = ordinaryEdges[i];
  }
  for (int i : degenerate) {
    made[i] = CurveMakeZeroLengthEdge(version, curves[i], intervals[i], body);
    if (made[i] == kNullTag) return kNullTag;
    if (body.IsNull()) body = GetOwningBody(made[i]);
  }

  if (connections) {
    std::map<Tag, Tag> edgeOfCurve;
    for (int i = 0; i < Count(curves); ++i) edgeOfCurve[curves[i]] = made[i];
    for (int i : degenerate) {
      ConnectEnds(*this, version, body, curves[i], edgeOfCurve, *connections);
    }
  }
  if (body.IsNotNull()) Write(edges, made);
  return body.GetTag();
}

Tag SLBUtils::CurveMakeZeroLengthEdge(int version, Tag curve, const SLB_interval_s& interval,
                                      ZELMOBody body) const {
  Vec position;
  if (!IsDegenerate(*this, curve, interval) ||
      !CurveEvalWithCurvature(curve, interval.high, &position)) {
    return kNullTag;
  }

  // The kernel makes no such edge, so a short one is made, stripped of its curve and collapsed.
  const std::optional<SLB_interval_s> stretch = Widen(*this, curve, interval);
  std::vector<Tag> edges;
  const Tag wire =
      stretch ? CurvesMakeLabelledWireBody({curve}, {*stretch}, false, &edges) : kNullTag;
  if (wire == kNullTag) return kNullTag;
  const Tag edge = edges.front();
  const Tag ownCurve = EdgeGetCurve(edge);
  std::vector<Tag> ends;
  GetEdgeVertices(edge, ends);
  const auto collapse = [&](Tag vertex) { return MoveVertexTo(*this, vertex, position); };
  if (TopolDetachGeom(edge) && std::ranges::all_of(ends, collapse) &&
      (body.IsNull() || CombineBodiesIntoRegion(version, body, wire))) {
    EdgeAttachZeroLengthCurve(edge, ownCurve);
  }
  return edge;
}
