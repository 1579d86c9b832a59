// Deleting edges of a wire and closing the gap: the two edges that are left hanging are lengthened
// or shortened along their own curves, to the nearest place where those meet.

#include <optional>

#include "corvane/call.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "corvane/wire.h"
#include "modelling/bodies.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// The edges, gathered into runs that hang together.
std::vector<Tags> RunsOf(SLB_tags edges) {
  UniqueTags wanted;
  wanted.Add(edges);
  UniqueTags placed;
  std::vector<Tags> runs;
  for (Tag seed : edges) {
    if (!placed.Add(seed)) continue;
    Tags& run = runs.emplace_back(Tags{seed});
    for (std::size_t i = 0; i < run.size(); ++i) {
      for (Tag vertex : VerticesOf(run[i])) {
        for (Tag next : EdgesOf(vertex)) {
          if (wanted.Contains(next) && placed.Add(next)) run.push_back(next);
        }
      }
    }
  }
  return runs;
}

// An edge that a deletion has left hanging.
class LooseEnd {
 public:
  explicit LooseEnd(Tag vertex)
      : end_(EdgeEndsAt(vertex).front()),
        curve_(CurveOf(end_.edge)),
        place_(PositionOf(vertex)),
        root_(PositionOf(OtherVertex(end_.edge, vertex))) {}

  Tag Edge() const { return end_.edge; }
  const Curve& GetCurve() const { return curve_; }
  const Vec3& Place() const { return place_; }

  // Whether the edge grows with its curve's parameter.
  bool GrowsForwards() const { return end_.atStart != GetEdge(end_.edge).sense; }

  // Whether the edge could end there without vanishing or turning round.
  bool CanReach(const Vec3& point) const {
    if (AreCoincident(point, root_)) return false;
    return !(GrowsForwards() ? RangeBetween(curve_, root_, point)
                             : RangeBetween(curve_, point, root_))
                .IsEmpty();
  }

 private:
  EdgeEnd end_;
  Curve curve_;
  Vec3 place_;
  Vec3 root_;
};

// As much of `curve` as could meet `other`.
Arc Span(const Curve& curve, const Curve& other) {
  const Line* line = curve.As<Line>();
  if (!line || other.As<Line>()) return Arc::Whole(curve);
  const Interval extent = other.Extent(other.Range(), line->direction);
  const double origin = Dot(line->origin, line->direction);
  const double margin = Arc::Whole(other).Bounds().Diagonal();
  return {curve, {extent.low - origin - margin, extent.high - origin + margin}};
}

// Two edges of one curve meet half way across the gap.
Vec3 MiddleOfGap(const LooseEnd& a, const LooseEnd& b) {
  const Interval gap = a.GrowsForwards() ? RangeBetween(a.GetCurve(), a.Place(), b.Place())
                                         : RangeBetween(a.GetCurve(), b.Place(), a.Place());
  return a.GetCurve().Position(gap.Middle());
}

std::optional<Vec3> MeetingOf(const LooseEnd& a, const LooseEnd& b) {
  const Curve &first = a.GetCurve(), &second = b.GetCurve();
  if (a.Edge() == b.Edge()) return first.Period() > 0 ? std::optional(a.Place()) : std::nullopt;

  std::vector<Vec3> places;
  if (AreCoincident(first, second)) {
    places.push_back(MiddleOfGap(a, b));
  } else {
    for (const CurveCurveHit& hit : Intersect(Span(first, second), Span(second, first)).hits) {
      places.push_back(hit.position);
    }
  }
  std::erase_if(places, [&](const Vec3& p) { return !a.CanReach(p) || !b.CanReach(p); });
  if (places.empty()) return std::nullopt;
  return std::ranges::min(
      places, {}, [&](const Vec3& p) { return Distance(p, a.Place()) + Distance(p, b.Place()); });
}

// `vertices` are what is left of those of a deleted run.
void CloseGap(Editor& editor, Tags vertices) {
  SortByIdentifier(vertices);
  if (vertices.size() == 2 && AreCoincident(PositionOf(vertices[0]), PositionOf(vertices[1]))) {
    return editor.MergeVertices(vertices[0], vertices[1]);
  }
  // Where a branch was cut off, the wire goes on without it.
  std::erase_if(vertices, [](Tag vertex) { return EdgeEndsAt(vertex).size() != 1; });
  if (vertices.size() != 2) return;

  const std::optional<Vec3> meeting = MeetingOf(LooseEnd(vertices[0]), LooseEnd(vertices[1]));
  Require(meeting.has_value(), SLB_ERROR_operation_failed_c);
  editor.MergeVertices(vertices[0], vertices[1]);
  editor.SetPosition(vertices[0], *meeting);
  editor.SetTolerance(vertices[0], 0);
}

}  // namespace

SLB_error SLB_EDGE_delete(SLB_tags edges, SLB_TOPOL_track_r_s* tracking,
                          SLB_TOPOL_local_r_s* result) {
  Answer(result, {.status = SLB_local_status_failed_c});
  return Edit([&](Editor& editor) {
    const Tag body = CommonBody(edges, SLB_CLASS_edge);
    for (const Tags& run : RunsOf(edges)) {
      UniqueTags touched;
      for (Tag edge : run) touched.Add(VerticesOf(edge));
      DeleteWireEdges(editor, run);
      Tags left = touched.Take();
      std::erase_if(left, std::not_fn(IsLive));
      CloseGap(editor, std::move(left));
    }
    Settle(editor, body);
    HandOut(editor.TrackRecords(), tracking);
    Answer(result, {.status = SLB_local_status_unchecked_c});
  });
}
