// Edges between their new vertices, and their signed lengths.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "change/contact.h"
#include "change/solver.h"
#include "corvane/geom/construct.h"

namespace gyx {
namespace {

// Directions with a cosine above this have turned too little to be mistaken.
constexpr double kSameWay = 0.7;
// An edge drawn over to vertices off its faces' crossing is pulled over these shares of its length
// in turn, each sampled at so many even steps and as many within the pull.
constexpr double kPullShares[] = {1, 0.5, 0.25, 0.125, 0.0625};
constexpr int kPullSamples = 16;
// A curve that would move by less than this stays, so that it is not written.
constexpr double kUnmoved = 1e-3 * kLinearTolerance;

// The share of a closed curve that the edge is likely to take up.
double ExpectedShare(const DraftEdge& edge, const Curve& curve) {
  const double period = edge.arc.curve.Period();
  if (period > 0) return edge.arc.range.Length() / period;
  return std::min(0.5, RoughLength(edge.arc) / RoughLength(Arc::Whole(curve)));
}

// How far a closed edge lies inside a face from another, if they are conics in parallel planes.
std::optional<double> WidthBetween(const Arc& first, bool forward, const Arc& second,
                                   const OrientedSurface& shape) {
  if (!first.curve.IsAnalytic() || !second.curve.IsAnalytic()) return std::nullopt;
  const Frame a = PlaneOf(first)->frame, b = PlaneOf(second)->frame;
  if (!AreParallel(a.axis, b.axis, kSmoothAngle)) return std::nullopt;
  if (shape.surface.As<Plane>() && !AreCoincident(a.origin, b.origin)) return std::nullopt;

  const Vec3 point = first.At(0), across = second.Project(point).position - point;
  const Vec3 tangent = (forward ? 1 : -1) * first.curve.Tangent(first.range.low);
  const double inwards = Determinant(NormalOf(shape, point), tangent, across);
  return std::copysign(Length(across), inwards);
}

// A straight edge as a fin of a face goes round it, from one end to the other.
struct Run {
  Vec3 from, to;
};

Run RunOf(const Arc& arc, bool forward) {
  return forward ? Run{arc.At(0), arc.At(1)} : Run{arc.At(1), arc.At(0)};
}

// How far across a face two straight edges of it lie from each other, where they run side by side
// the opposite ways round the face, one of them beside the other from end to end: measured at the
// middle of the stretch that they share from the first, below zero once the second has passed it.
// None where they are not so: where each reaches past an end of the other, an end of each comes
// across the other as they close, which no strip between them shows.
std::optional<double> WidthAcross(const Run& first, const Run& second,
                                  const OrientedSurface& shape) {
  const double length = Distance(first.from, first.to);
  if (length <= 0) return std::nullopt;
  const Vec3 along = (1 / length) * (first.to - first.from);
  if (Dot(along, Unit(second.from - second.to)) < std::cos(kSmoothAngle)) return std::nullopt;
  // The stretch of the first beside the second, from its start.
  const double a = Dot(second.to - first.from, along), b = Dot(second.from - first.from, along);
  constexpr double kSlack = 10 * kLinearTolerance;
  const bool secondWithin = a >= -kSlack && b <= length + kSlack;
  const bool firstWithin = a <= kSlack && b >= length - kSlack;
  if (!secondWithin && !firstWithin) return std::nullopt;
  const Interval beside{std::max(0.0, a), std::min(length, b)};
  if (beside.high - beside.low <= kSlack) return std::nullopt;
  const Vec3 point = first.from + beside.At(0.5) * along;
  const Vec3 foot = second.to + Dot(point - second.to, along) * along;
  const double inwards = Determinant(NormalOf(shape, point), along, foot - point);
  return std::copysign(Distance(foot, point), inwards);
}

bool IsWithin(const Interval& inner, const Interval& outer) {
  return outer.Contains(inner.low) && outer.Contains(inner.high);
}

}  // namespace

void Solver::SolveEdge(Id id) {
  if (spend_) spend_();
  const DraftEdge& edge = draft_.Edge(id);
  const Guide& guide = GuideOf(id);
  if (guide.torn) return solution_.torn.push_back(id);
  for (Id vertex : {edge.start, edge.end}) {
    const auto found = vertices_.find(vertex);
    if (found != vertices_.end() && !found->second) return;
  }
  std::optional<FoundEdge> found = FindEdge(id);
  if (!found) found = FindEdgeToLooseEnds(id);
  if (!found) return solution_.lostEdges.push_back(id);
  solution_.measures.push_back(
      {.id = id,
       .before = RoughLength(edge.arc),
       .after = found->length,
       .endsMeet = !edge.IsRing() && AreCoincident(PositionOf(edge.start), PositionOf(edge.end))});

  Solution::Edge result{id, found->arc, found->sense, edge.tolerance};
  if (guide.tolerance > kLinearTolerance) {
    const bool isExact = std::ranges::all_of(edge.sides, [&](const DraftEdge::Side& side) {
      return side.face == kOutside ||
             LiesOn(result.arc.curve, result.arc.range, ShapeOf(side.face).surface);
    });
    result.tolerance = isExact ? 0 : guide.tolerance;
  }
  result.tolerance = std::max(result.tolerance, found->tolerance);
  const bool stays =
      edge.fit == Fit::kExact && result.arc.curve == edge.arc.curve && result.sense == edge.sense &&
      result.tolerance == edge.tolerance &&
      (edge.IsRing() || (PositionOf(edge.start) == draft_.Vertex(edge.start).position &&
                         PositionOf(edge.end) == draft_.Vertex(edge.end).position));
  if (!stays) solution_.edges.push_back(std::move(result));
}

std::optional<Solver::FoundEdge> Solver::FindEdge(Id id) {
  const DraftEdge& edge = draft_.Edge(id);
  if (edge.start != edge.end && AreCoincident(PositionOf(edge.start), PositionOf(edge.end)) &&
      !(edge.arc.curve && edge.arc.curve.Period() > 0 &&
        ExpectedShare(edge, edge.arc.curve) > 0.5)) {
    return FoundEdge{edge.arc, edge.sense, 0};
  }
  if (const Guide& guide = GuideOf(id); guide.curve) {
    std::optional<FoundEdge> found = FitOn(edge, guide.curve, guide.sense);
    if (found && guide.within && IsWithin(found->arc.range, guide.within.Range())) {
      found->arc.curve = guide.within;
    }
    // Drawn over, the edge runs on a curve of its own, which the guide's carried-on curve is not.
    if (!found) found = DrawnOverToHeldVertex(id, guide);
    return found;
  }
  if (edge.IsLaminar()) return std::nullopt;

  const auto meeting =
      IntersectInClosedForm(ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface);
  if (meeting) {
    std::vector<Curve> branches;
    for (const IntersectionBranch& branch : meeting->branches) {
      const bool stays = edge.arc.curve && edge.arc.curve.Kind() == branch.arc.curve.Kind() &&
                         AreCoincident(branch.arc.curve, edge.arc.curve, kUnmoved);
      branches.push_back(stays ? edge.arc.curve : branch.arc.curve);
    }
    return FitOnBranches(edge, branches);
  }
  if (std::optional<FoundEdge> found = FitOnOldCurve(edge)) return found;
  return edge.IsRing() ? MarchRound(edge) : March(edge);
}

// The edge between its faces may end as far again from a vertex that they hold only loosely as the
// vertex lies from them, or farther where they cross at a small angle. Such an edge is found anew
// with room for that, and each vertex that it then misses by more than the tolerance takes a
// tolerance that covers that room.
std::optional<Solver::FoundEdge> Solver::FindEdgeToLooseEnds(Id id) {
  const DraftEdge& edge = draft_.Edge(id);
  if (!gaps_.contains(edge.start) && !gaps_.contains(edge.end)) return std::nullopt;
  widened_ = true;
  const std::optional<FoundEdge> found = FindEdge(id);
  widened_ = false;
  if (!found) return std::nullopt;
  for (const auto& [vertex, fraction] :
       {std::pair{edge.start, !found->sense}, {edge.end, found->sense}}) {
    const auto gap = gaps_.find(vertex);
    if (gap == gaps_.end()) continue;
    Solution::Vertex& solved = *vertices_.at(vertex);
    const double tolerance = std::max({kLinearTolerance, solved.tolerance, edge.tolerance});
    if (AreCoincident(found->arc.At(fraction), solved.position, tolerance)) continue;
    solved.Widen(LooseReach(edge, vertex, gap->second));
    const auto listed = std::ranges::find(solution_.vertices, vertex, &Solution::Vertex::id);
    if (listed == solution_.vertices.end()) {
      solution_.vertices.push_back(solved);
    } else {
      *listed = solved;
    }
  }
  return found;
}

bool Solver::ReachesVertices(const DraftEdge& edge, const Arc& arc, bool sense) const {
  for (const auto& [vertex, fraction] : {std::pair{edge.start, !sense}, {edge.end, sense}}) {
    const auto found = vertices_.find(vertex);
    double own =
        found == vertices_.end() ? draft_.Vertex(vertex).tolerance : found->second->tolerance;
    if (const auto gap = gaps_.find(vertex); widened_ && gap != gaps_.end())
      own = std::max(own, LooseReach(edge, vertex, gap->second));
    const double tolerance = std::max({kLinearTolerance, own, edge.tolerance});
    if (!AreCoincident(arc.At(fraction), PositionOf(vertex), tolerance)) return false;
  }
  return true;
}

// A point within `gap` of two surfaces that cross at the angle θ lies within gap / sin(θ/2) of
// where they cross, seen along their line. Faces fitted beside each other may cross at a few
// degrees, as a round does a free-form face, and the edge between them then ends several times the
// gap from such a vertex. Past twice the gap, the room is no more than the hold's most, however
// small the angle: no vertex is let go looser than that for an edge that would otherwise be lost.
double Solver::LooseReach(const DraftEdge& edge, Id vertex, const LooseHold& hold) const {
  const Vec3& at = PositionOf(vertex);
  const double angle =
      Angle(NormalOf(ShapeOf(edge.Left()), at), NormalOf(ShapeOf(edge.Right()), at));
  const double acute = std::min(angle, std::numbers::pi - angle);
  const double across = acute > 0 ? hold.gap / std::sin(acute / 2) : kInfinity;
  return std::max(2 * hold.gap, std::min(across, hold.most));
}

std::optional<Solver::FoundEdge> Solver::FitOn(const DraftEdge& edge, const Curve& curve,
                                               bool sense) const {
  if (edge.IsRing()) {
    const Arc whole = Arc::Whole(curve);
    if (curve.Period() == 0 && !AreCoincident(whole.At(0), whole.At(1))) return std::nullopt;
    return FoundEdge{whole, sense, RoughLength(whole)};
  }

  const Vec3 &start = PositionOf(edge.start), &end = PositionOf(edge.end);
  // The vertices were measured against the curve where they settled.
  const auto footOf = [&](const Vec3& point) { return feet_.Project(curve, point); };
  const auto arcFor = [&](bool forward) {
    return Arc{curve, forward ? RangeBetween(curve, start, end, kLinearTolerance, footOf)
                              : RangeBetween(curve, end, start, kLinearTolerance, footOf)};
  };
  const Arc arc = arcFor(sense);
  if (!ReachesVertices(edge, arc, sense)) return std::nullopt;

  // On a closed curve the vertices alone cannot tell a long edge from one that has turned round.
  double span = arc.range.Length();
  const double period = curve.Period();
  if (period > 0 && edge.start != edge.end) {
    if (edge.fit != Fit::kJoined) {
      span =
          WrapNear(span, edge.fit == Fit::kChord ? 0 : ExpectedShare(edge, curve) * period, period);
    }
    if (span >= period) return std::nullopt;
  }
  if (span >= 0) return FoundEdge{arc, sense, RoughLength(arc)};
  const Arc back = arcFor(!sense);
  return FoundEdge{back, !sense, edge.fit == Fit::kChord ? RoughLength(back) : -RoughLength(back)};
}

std::optional<Solver::FoundEdge> Solver::FitOnBranches(const DraftEdge& edge,
                                                       const std::vector<Curve>& branches) const {
  std::optional<FoundEdge> best;
  std::pair<bool, double> bestRank;
  for (const Curve& curve : branches) {
    bool sense = true;
    std::pair<bool, double> rank;
    if (edge.fit != Fit::kChord) {
      const Vec3 old = edge.PointAt(0.5);
      const CurveFoot foot = curve.Project(CarryOf(edge).Point(old));
      sense = SenseLike(edge, curve);
      rank.second = foot.distance;
      if (edge.fit == Fit::kExact) {
        // While its faces have hardly turned, the edge keeps its direction, even if that takes it
        // from convex to concave. Otherwise it keeps its convexity.
        const bool turnSense =
            Dot(TurnDirection(edge, foot.position), curve.Tangent(foot.parameter)) > 0;
        rank.first = turnSense != sense;
        const auto hasTurned = [&](const DraftEdge::Side& side) {
          return Dot(NormalOf(draft_.Face(side.face).shape, old),
                     NormalOf(ShapeOf(side.face), foot.position)) < kSameWay;
        };
        if (rank.first && std::ranges::any_of(edge.sides, hasTurned)) {
          sense = turnSense;
          rank.first = sense != SenseLike(edge, curve, CarryOf(edge));
        }
      }
    }
    const std::optional<FoundEdge> found = FitOn(edge, curve, sense);
    if (found && edge.fit == Fit::kChord) rank.second = found->length;
    if (!found || (best && !(rank < bestRank))) continue;
    best = found;
    bestRank = rank;
  }
  return best;
}

// A free-form curve that still fits is better than a new one, and costs nothing.
std::optional<Solver::FoundEdge> Solver::FitOnOldCurve(const DraftEdge& edge) const {
  if (!edge.arc.curve) return std::nullopt;
  if (const std::optional<Curve> carried = CarriedWhole(edge))
    return FitOn(edge, *carried, edge.sense);

  std::vector<Curve> curves{edge.arc.curve};
  if (const Transform carry = CarryOf(edge); carry != Transform{}) {
    curves.push_back(edge.arc.curve.Transformed(carry));
  }
  const double tolerance = std::max(kLinearTolerance, edge.tolerance);
  for (const Curve& curve : curves) {
    const std::optional<FoundEdge> found = FitOn(edge, curve, edge.sense);
    const auto holdsIt = [&](const DraftEdge::Side& side) {
      return LiesOn(curve, found->arc.range, ShapeOf(side.face).surface, tolerance);
    };
    if (found && std::ranges::all_of(edge.sides, holdsIt)) return found;
  }
  return std::nullopt;
}

std::optional<Solver::FoundEdge> Solver::March(const DraftEdge& edge) const {
  const Vec3 &start = PositionOf(edge.start), &end = PositionOf(edge.end), chord = end - start;
  // A joined edge keeps the arc of one of the two edges that it was joined from, and took its far
  // end from the other: the arc's tangent shows the way only at the end that the arc reaches. At
  // the other end the nearest point of the arc may lie a quarter turn or more round a closed
  // curve, and a march that way sets off round the wrong side. It is marched from the end it kept.
  if (edge.fit == Fit::kJoined && !edge.IsRing() && edge.arc.curve &&
      edge.arc.Project(start).distance > edge.arc.Project(end).distance) {
    const std::optional<Arc> arc =
        IntersectBetween(ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface, end,
                         -edge.TangentNear(end), start);
    if (!arc || !ReachesVertices(edge, *arc, false)) return std::nullopt;
    return FoundEdge{*arc, false, RoughLength(*arc)};
  }
  Vec3 direction = chord;
  bool hasTurnedRound = false;
  if (edge.fit != Fit::kChord) {
    const auto directionAt = [&](const Vec3& point, double fraction) {
      if (edge.fit != Fit::kExact) return edge.TangentNear(point);
      const Vec3 along = TurnDirection(edge, point);
      return Length(along) > kSmoothAngle ? along
                                          : CarryOf(edge).Direction(edge.TangentAt(fraction));
    };
    direction = directionAt(start, 0);
    // A march the wrong way could go on for long, so a nearly straight edge goes by its chord.
    const Vec3 oldChord = Unit(edge.PointAt(1) - edge.PointAt(0));
    hasTurnedRound = edge.fit != Fit::kJoined && Dot(oldChord, edge.TangentAt(0)) > kSameWay &&
                     Dot(oldChord, edge.TangentAt(1)) > kSameWay && Dot(chord, direction) < 0 &&
                     Dot(chord, directionAt(end, 1)) < 0;
  }
  std::optional<Arc> arc =
      IntersectBetween(ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface, start,
                       hasTurnedRound ? -direction : direction, end);
  if (arc && !ReachesVertices(edge, *arc, true)) arc = BentToLooseEnds(edge, *arc);
  if (!arc) return std::nullopt;
  return FoundEdge{*arc, true, hasTurnedRound ? -RoughLength(*arc) : RoughLength(*arc)};
}

std::optional<Arc> Solver::BentToLooseEnds(const DraftEdge& edge, const Arc& arc) const {
  // An exact edge reaches its vertices wherever its faces cross, or it is not there.
  if (edge.fit != Fit::kExact || edge.IsLaminar() || edge.start == edge.end ||
      edge.tolerance <= kLinearTolerance) {
    return std::nullopt;
  }
  return PulledOver(
      edge, [&](double fraction) { return arc.At(fraction); }, edge.tolerance);
}

std::optional<Solver::FoundEdge> Solver::DrawnOverToHeldVertex(Id id, const Guide& guide) const {
  const DraftEdge& edge = draft_.Edge(id);
  if (!drawnOver_.contains(id) || edge.IsRing() || edge.start == edge.end) return std::nullopt;
  // The room is what the file gave the vertex of more than three faces, or the one held past the
  // end of the guide.
  double room = 0;
  for (Id vertex : {edge.start, edge.end}) {
    const DraftVertex& held = draft_.Vertex(vertex);
    if (held.edges.size() > 3 || heldPastGuides_.contains(vertex)) {
      room = std::max(room, held.heldWithin.value_or(held.tolerance));
    }
  }
  if (room <= kLinearTolerance) return std::nullopt;
  const Vec3 &start = PositionOf(edge.start), &end = PositionOf(edge.end);
  const Arc arc{guide.curve, guide.sense ? RangeBetween(guide.curve, start, end)
                                         : RangeBetween(guide.curve, end, start)};
  if (!(arc.range.Length() > 0) ||
      (guide.curve.Period() > 0 && arc.range.Length() > guide.curve.Period() / 2)) {
    return std::nullopt;
  }
  const auto along = [&](double fraction) { return arc.At(guide.sense ? fraction : 1 - fraction); };
  const std::optional<Arc> pulled = PulledOver(edge, along, room);
  if (!pulled) return std::nullopt;
  // The curve keeps as close to its faces as the pull leaves it, with room between the samples, but
  // no looser than the corner that it is drawn over to: the curve must then lie within that.
  constexpr int kSamples = 64;
  constexpr double kMargin = 2;
  double off = 0;
  for (int i = 0; i <= kSamples; ++i) {
    const Vec3 point = pulled->At(static_cast<double>(i) / kSamples);
    for (Id face : {edge.Left(), edge.Right()})
      off = std::max(off, std::abs(ShapeOf(face).surface.SignedDistance(point)));
  }
  const double tolerance = std::min(room, std::max(kLinearTolerance, kMargin * off));
  if (off >= tolerance) return std::nullopt;
  for (Id face : {edge.Left(), edge.Right()}) {
    if (!LiesOn(pulled->curve, pulled->range, ShapeOf(face).surface, tolerance))
      return std::nullopt;
  }
  return FoundEdge{*pulled, true, RoughLength(*pulled), tolerance};
}

std::optional<Arc> Solver::PulledOver(const DraftEdge& edge,
                                      const std::function<Vec3(double)>& along,
                                      double tolerance) const {
  const std::array surfaces{ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface};
  const auto isHeld = [&](const Vec3& point) {
    return std::ranges::all_of(surfaces, [&](const Surface& surface) {
      return std::abs(surface.SignedDistance(point)) <= tolerance;
    });
  };
  if (!isHeld(PositionOf(edge.start)) || !isHeld(PositionOf(edge.end))) return std::nullopt;
  const Vec3 startMiss = PositionOf(edge.start) - along(0),
             endMiss = PositionOf(edge.end) - along(1);
  // The faces part from each other fast away from a vertex at which they all but touch, so the
  // pull fades over the shortest stretch that holds.
  for (double share : kPullShares) {
    const auto pull = [&](double fraction) {
      const auto fade = [&](double from) {
        const double u = std::min(from / share, 1.0);
        return 1 - u * u * (3 - 2 * u);
      };
      return fade(fraction) * startMiss + fade(1 - fraction) * endMiss;
    };
    std::vector<double> parameters;
    for (int i = 0; i <= kPullSamples; ++i) {
      const double step = static_cast<double>(i) / kPullSamples;
      parameters.insert(parameters.end(), {step, share * step, 1 - share * step});
    }
    std::ranges::sort(parameters);
    const auto [first, last] = std::ranges::unique(parameters);
    parameters.erase(first, last);
    std::vector<Vec3> points;
    for (double fraction : parameters) points.push_back(along(fraction) + pull(fraction));
    if (!std::ranges::all_of(points, isHeld)) continue;
    const Curve bent = Interpolate(points, parameters, false);
    const Arc result{bent, {0, 1}};
    const bool holds = std::ranges::all_of(surfaces, [&](const Surface& surface) {
      return LiesOn(bent, result.range, surface, tolerance);
    });
    if (holds && ReachesVertices(edge, result, true)) return result;
  }
  return std::nullopt;
}

std::optional<Solver::FoundEdge> Solver::MarchRound(const DraftEdge& edge) const {
  const std::array surfaces{ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface};
  for (double fraction : {0.46, 0.13, 0.79}) {
    const std::optional<Vec3> start =
        SolvePoint(surfaces, CarryOf(edge).Point(edge.PointAt(fraction)));
    if (!start) continue;
    const Vec3 direction =
        edge.fit == Fit::kExact ? TurnDirection(edge, *start) : edge.TangentNear(*start);
    const auto arc = IntersectBetween(surfaces[0], surfaces[1], *start, direction, std::nullopt);
    return arc ? std::optional(FoundEdge{*arc, true, RoughLength(*arc)}) : std::nullopt;
  }
  return std::nullopt;
}

// A face between two closed edges has no edge that could show it to vanish.
void Solver::MeasureBands() {
  std::unordered_map<Id, const Solution::Edge*> solved;
  Ids faces;
  std::unordered_set<Id> seen{kOutside};
  for (const Solution::Edge& result : solution_.edges) {
    const DraftEdge& edge = draft_.Edge(result.id);
    if (edge.start != edge.end) continue;
    solved[result.id] = &result;
    for (const DraftEdge::Side& side : edge.sides) {
      if (seen.insert(side.face).second) faces.push_back(side.face);
    }
  }
  for (Id face : faces) {
    if (!draft_.Face(face).rewired && LoopsOf(face).size() != 2) continue;
    const Fins fins = draft_.FinsOfFace(face);
    if (fins.size() != 2 || draft_.Next(fins[0]) != fins[0]) continue;
    const DraftEdge &first = draft_.Edge(fins[0].edge), &second = draft_.Edge(fins[1].edge);
    const auto resultOf = [&](Id id, const DraftEdge& edge) {
      return solved.contains(id) ? *solved[id] : Solution::Edge{id, edge.arc, edge.sense};
    };
    const Solution::Edge a = resultOf(fins[0].edge, first), b = resultOf(fins[1].edge, second);
    const auto before = WidthBetween(first.arc, fins[0].positive == first.sense, second.arc,
                                     draft_.Face(face).shape);
    const auto after = WidthBetween(a.arc, fins[0].positive == a.sense, b.arc, ShapeOf(face));
    // Beyond half a turn of a tube the sign means nothing.
    if (before && after && *before > 0) solution_.measures.push_back({face, true, *before, *after});
  }
}

// Only edges that the solve moves are looked at, and of a face only the narrowest strip that
// narrows: the strips of a face part it at once or one after another. Only planes are measured:
// across a curved face the way from one edge to the other says nothing of which side the face
// lies on, as between the two edges of half a bore.
void Solver::MeasureStrips() {
  struct Side {
    Fin fin;
    Run before, after;
  };
  std::unordered_map<Id, std::vector<Side>> sides;
  for (const Solution::Edge& result : solution_.edges) {
    const DraftEdge& edge = draft_.Edge(result.id);
    if (edge.IsRing() || edge.IsLaminar() || !edge.arc.curve.As<Line>() ||
        !result.arc.curve.As<Line>()) {
      continue;
    }
    // One that has turned round is shrinking away, not closing a strip.
    const Run before = RunOf(edge.arc, edge.sense), after = RunOf(result.arc, result.sense);
    if (Dot(before.to - before.from, after.to - after.from) <= 0) continue;
    for (const bool positive : {true, false}) {
      sides[draft_.FaceOf({result.id, positive})].push_back(
          {{result.id, positive},
           positive ? before : Run{before.to, before.from},
           positive ? after : Run{after.to, after.from}});
    }
  }
  for (const auto& [face, runs] : sides) {
    if (!draft_.Face(face).shape.surface.As<Plane>() || !ShapeOf(face).surface.As<Plane>()) {
      continue;
    }
    std::optional<Measure> narrowest;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      for (std::size_t j = i + 1; j < runs.size(); ++j) {
        const Side &side = runs[i], &other = runs[j];
        if (draft_.Next(side.fin) == other.fin || draft_.Next(other.fin) == side.fin) continue;
        const auto before = WidthAcross(side.before, other.before, draft_.Face(face).shape);
        if (!before || *before <= 0) continue;
        const auto after = WidthAcross(side.after, other.after, ShapeOf(face));
        // A move that keeps the width, as a rigid one does, narrows it by rounding at most.
        constexpr double kSteady = 1e-3 * kLinearTolerance;
        if (!after || *after >= *before - kSteady || (narrowest && *after >= narrowest->after)) {
          continue;
        }
        narrowest = Measure{.id = face,
                            .isFace = true,
                            .before = *before,
                            .after = *after,
                            .sides = {side.fin.edge, other.fin.edge}};
      }
    }
    if (narrowest) solution_.measures.push_back(*narrowest);
  }
}

}  // namespace gyx
