/*
 * Turns stretches of curves into wire bodies. Joints first decides from positions alone which ends
 * fall together, and BuildWire then makes a vertex for a joint when an edge first needs it, and
 * one edge for each arc. Branching is checked before the body is made, connectedness once its
 * edges are in place. AlignChains works on finished edges and changes nothing: it spreads a
 * direction from edge to edge through their shared vertices.
 */
#include "modelling/wire_building.h"

#include <map>
#include <numeric>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "geom/shape_traits.h"
#include "modelling/bodies.h"

namespace corvane {
namespace {

constexpr int kNoJoint = -1;

bool GoesOnceRound(const Arc& arc) {
  const double period = arc.curve.Period();
  // The ends of a very short arc of a circle coincide too, so being closed is not enough: the arc
  // must also cover more than half the period.
  return period > 0 && arc.range.Length() > period / 2 && IsClosed(arc);
}

// Whether the arc never gets farther from its start than ends that are joined may be.
bool IsSpeck(const Arc& arc, double tolerance) {
  // The middle is compared as well, because a closed curve also has ends that meet.
  return AreCoincident(arc.At(0), arc.At(0.5), tolerance) &&
         AreCoincident(arc.At(0), arc.At(1), tolerance);
}

// Which ends of the arcs meet. Arc i has the ends 2i and 2i + 1, and a joint goes by the number of
// its first end.
class Joints {
 public:
  Joints(std::span<const Arc> arcs, const SLB_CURVE_make_wire_body_o_s& options)
      : tolerance_(options.tolerance), sizes_(2 * arcs.size()) {
    std::vector<Box3> boxes;
    for (const Arc& arc : arcs) {
      // A whole turn could only join other curves by branching.
      const bool staysApart = GoesOnceRound(arc) && !options.allow_general;
      for (const Vec3& end : {arc.At(0), arc.At(1)}) {
        places_.push_back(end);
        boxes.push_back(staysApart ? Box3{} : Box3::Around(end));
      }
    }
    tree_ = BoxTree(boxes);
    for (const Arc& arc : arcs) Join(arc, options.allow_general);
  }

  int JointOf(int end) const { return joints_[end]; }
  const Vec3& PlaceOf(int end) const { return places_[end]; }
  int SizeAt(int end) const { return sizes_[joints_[end]]; }
  bool Branch() const { return std::ranges::max(sizes_) > 2; }

 private:
  void Join(const Arc& arc, bool mayBranch) {
    const int start = static_cast<int>(joints_.size());
    // Both ends of a whole turn go to one joint, whose size is then 2 if nothing else meets there.
    // BuildWire takes that as the sign of a ring.
    if (GoesOnceRound(arc)) {
      Add(mayBranch ? NearestJoint(start, kNoJoint) : start);
      return Add(joints_[start]);
    }
    Add(NearestJoint(start, kNoJoint));
    // However short an open curve is, it has two ends.
    Add(NearestJoint(start + 1, IsSpeck(arc, tolerance_) ? joints_[start] : kNoJoint));
  }

  void Add(int joint) {
    joints_.push_back(joint);
    ++sizes_[joint];
  }

  // Of the joints so far, or else a new one.
  int NearestJoint(int end, int barred) const {
    int nearest = end;
    double least = tolerance_;
    for (int other : tree_.Overlapping(Box3::Around(places_[end], tolerance_))) {
      // Only the first end of a joint is measured against, so joints cannot creep along a row of
      // ends. With a tolerance of 1 and ends at 0, 0.8 and 1.6, the second joins the first, but
      // the third is 1.6 from it and starts a joint of its own.
      if (other >= end || joints_[other] != other || other == barred) continue;
      if (const double gap = Distance(places_[end], places_[other]); gap < least) {
        nearest = other;
        least = gap;
      }
    }
    return nearest;
  }

  double tolerance_;
  std::vector<Vec3> places_;
  BoxTree tree_;
  std::vector<int> joints_;
  std::vector<int> sizes_;
};

}  // namespace

void StretchVertexTo(Editor& editor, Tag vertex, const Vec3& point) {
  // The margin keeps the point inside after rounding.
  const double gap = Distance(PositionOf(vertex), point);
  if (gap > ToleranceOf(vertex)) editor.SetTolerance(vertex, gap + kLinearTolerance);
}

Wire BuildWire(Editor& editor, std::span<const Arc> arcs,
               const SLB_CURVE_make_wire_body_o_s& options, SLB_tags curves) {
  const Joints joints(arcs, options);
  Require(options.allow_general || !joints.Branch(), SLB_ERROR_bad_topology_c);

  Wire wire{editor.MakeBody(SLB_BODY_type_wire_c)};
  Tags vertices(2 * arcs.size());
  const auto vertexAt = [&](int end) {
    // Indexed by joint, so the places of ends that joined an earlier one stay null. If ends 1 and
    // 2 meet, both use vertices[1].
    Tag& vertex = vertices[joints.JointOf(end)];
    if (vertex == SLB_null_tag) vertex = editor.MakeVertex(wire.body, joints.PlaceOf(end));
    StretchVertexTo(editor, vertex, joints.PlaceOf(end));
    return vertex;
  };
  for (int i = 0; i < std::ssize(arcs); ++i) {
    // A speck may be stripped of its curve, and then needs a vertex to say where it is.
    const bool isRing =
        GoesOnceRound(arcs[i]) && joints.SizeAt(2 * i) == 2 && !IsSpeck(arcs[i], options.tolerance);
    const Tag start = isRing ? SLB_null_tag : vertexAt(2 * i);
    const Tag end = isRing ? SLB_null_tag : vertexAt(2 * i + 1);
    // With `curves` given the edge is made bare, and the caller's curve is attached to it
    // afterwards.
    const Curve curve = curves.empty() ? arcs[i].curve : Curve();
    wire.edges.push_back(editor.MakeEdge(wire.body, curve, true, start, end));
    if (!curve) editor.Attach(wire.edges.back(), curves[i]);
  }
  Require(options.allow_disjoint || ConnectedPieces(wire.body).size() == 1,
          SLB_ERROR_bad_topology_c);
  Settle(editor, wire.body);
  return wire;
}

std::vector<EdgeUse> AlignChains(const Tags& edges) {
  std::map<Tag, bool> positive;
  std::vector<EdgeUse> uses;
  for (Tag seed : edges) {
    Tags waiting;
    if (positive.emplace(seed, true).second) waiting.push_back(seed);
    while (!waiting.empty()) {
      const Tag edge = waiting.back();
      waiting.pop_back();
      for (Tag vertex : VerticesOf(edge)) {
        // True if a walk along the chain reaches this vertex by this edge. The next edge must then
        // leave from it: if it ends here too, atStart is false and it is run through backwards.
        const bool arrives = (GetEdge(edge).end == vertex) == positive.at(edge);
        for (const auto& [next, atStart] : EdgeEndsAt(vertex)) {
          if (positive.emplace(next, atStart == arrives).second) waiting.push_back(next);
        }
      }
    }
    // The seed has its direction by now, either as the start of a chain or from an earlier seed's
    // walk.
    uses.push_back({seed, positive.at(seed)});
  }
  return uses;
}

}  // namespace corvane

using namespace corvane;

SLB_error SLB_CURVE_make_wire_body_2(SLB_tags curves, std::span<const SLB_interval_s> intervals,
                                     const SLB_CURVE_make_wire_body_o_s& options, SLB_tag* body,
                                     int* edge_count, SLB_tag** edges, int** curve_indices) {
  return Edit([&](Editor& editor) {
    Require(!curves.empty() && intervals.size() == curves.size());
    Require(ReadNumber(options.tolerance) >= kLinearTolerance);
    std::vector<Arc> arcs;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      const Arc& arc = arcs.emplace_back(ReadArc(curves[i], intervals[i]));
      Require(!IsSpeck(arc, kLinearTolerance), SLB_ERROR_bad_geometry_c);
    }
    const Wire wire = BuildWire(editor, arcs, options, curves);
    std::vector<int> indices(curves.size());
    // BuildWire makes one edge for each arc in order, so edge i comes from curve i.
    std::iota(indices.begin(), indices.end(), 0);
    Answer(body, wire.body);
    HandOut(wire.edges, edge_count, edges);
    HandOut(indices, edge_count, curve_indices);
  });
}
