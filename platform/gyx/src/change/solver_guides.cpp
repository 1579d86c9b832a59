// The curves that are known before the vertices: of edges that are demanded, laminar or smooth, or
// that lie between faces which stay together.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "change/contact.h"
#include "change/extension.h"
#include "change/solver.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// Closer still, the line where two faces meet is known only from their edge.
constexpr double kAllButTouchingAngle = 1e-3;

// Where to look for an edge that has moved from `arc` by about `travel`.
Box3 Surroundings(const Arc& arc, double travel) {
  const Box3 box = arc.Bounds();
  return box.Inflated(box.Diagonal() + 2 * travel);
}

// Whether the faces of the edge all but touch along it, or at one of its ends.
bool AllButTouch(const Draft& draft, const DraftEdge& edge) {
  if (IsSmooth(draft, edge, kAllButTouchingAngle)) return true;
  if (!edge.arc.curve) return false;
  const OrientedSurface &left = draft.Face(edge.Left()).shape,
                        &right = draft.Face(edge.Right()).shape;
  return std::ranges::any_of(std::array{0.0, 1.0}, [&](double fraction) {
    const Vec3 point = edge.PointAt(fraction);
    return AreParallel(NormalOf(left, point), NormalOf(right, point), kAllButTouchingAngle);
  });
}

// How far the file may have written a round off the ball that stands for it: within the tolerance
// of its edges, and a free-form one within that of stored data at least, as the plan of surfaces
// takes it when it remakes the round.
double RoundTolerance(const Draft& draft, Id face) {
  double tolerance = kLinearTolerance;
  for (Fin fin : draft.FinsOfFace(face)) {
    tolerance = std::max(tolerance, draft.Edge(fin.edge).tolerance);
  }
  if (!draft.Face(face).shape.surface.IsAnalytic()) {
    tolerance = std::max(tolerance, kStoredTolerance);
  }
  return tolerance;
}

Solver::Guide AlmostSmooth(Solver::Guide guide) {
  guide.almostSmooth = true;
  return guide;
}

// The acute angle between the curves where they pass nearest to `point`.
double CrossingAngle(const Curve& a, const Curve& b, const Vec3& point, KeptFeet& feet) {
  const double angle = Angle(a.Tangent(feet.Project(a, point).parameter),
                             b.Tangent(feet.Project(b, point).parameter));
  return std::min(angle, std::numbers::pi - angle);
}

// Positive where the face bends towards its normal.
double BendAcross(const OrientedSurface& shape, const Vec3& point, const Vec3& tangent) {
  const PrincipalCurvatures curvatures = shape.surface.Curvatures(shape.surface.Project(point).uv);
  const double bend = curvatures.Along(Unit(Cross(curvatures.normal, tangent)));
  return shape.sense ? bend : -bend;
}

}  // namespace

const Solver::Guide& Solver::GuideOf(Id edge) {
  if (const auto found = guides_.find(edge); found != guides_.end()) return found->second;
  // A guide that is asked for while it is being sought, through the ends of its edge, is none.
  static const Guide kUnknown;
  if (!seeking_.insert(edge).second) return kUnknown;
  Guide guide = FindGuide(edge);
  seeking_.erase(edge);
  return guides_[edge] = std::move(guide);
}

Solver::Guide Solver::FindGuide(Id id) {
  const DraftEdge& edge = draft_.Edge(id);
  if (edge.fit == Fit::kChord) return ChordGuide(edge);
  if (const auto demand = demands_.edges.find(id); demand != demands_.edges.end()) {
    if (std::optional<Guide> guide = DemandedGuide(id, demand->second)) return *guide;
  }
  if (edge.IsLaminar()) return LaminarGuide(edge);

  // A free-form curve may be too short for the new vertices, so it binds them only if it must.
  const std::optional<Curve> carried = CarriedWhole(edge);
  if (carried && carried->IsAnalytic() && edge.tolerance == 0) return {*carried, edge.sense};
  const bool isSmooth = IsSmooth(draft_, edge);
  auto help = demands_.help.find(id);
  if (isSmooth) {
    const Guide guide = carried ? Reaching(*carried, edge.sense) : SmoothGuide(id);
    if (!guide.sharpened) return guide;
    // A guide binds the vertices, so their help has to choose the crossing as well.
    for (Id vertex : {edge.start, edge.end}) {
      if (help == demands_.help.end()) help = demands_.help.find(vertex);
    }
    if (help == demands_.help.end()) return guide;
  }

  const bool isAlmostSmooth = !isSmooth && IsSmooth(draft_, edge, kAlmostSmoothAngle);
  // Faces that stay together and meet almost smoothly cross too obliquely for a vertex to be found
  // where a third face cuts them both: it is found where that face cuts their edge.
  if (carried && isAlmostSmooth) return AlmostSmooth(Reaching(*carried, edge.sense));
  // So do they once a split vertex has loosened their edge: where they all but touch, a face
  // that is off the other by no more than the tolerance meets a third face anywhere along a
  // stretch of their common line, and a vertex solved from the surfaces alone slides off it. A
  // vertex at an end where they all but touch is as loosely held, however they meet further on.
  if (isAlmostSmooth && AllButTouch(draft_, edge)) {
    // A free-form curve may be too short for the new vertices, and is carried on past its ends.
    if (const std::optional<Curve> kept = KeptBetweenStaying(edge)) {
      return AlmostSmooth(kept->IsAnalytic() ? Guide{*kept, edge.sense}
                                             : Reaching(*kept, edge.sense));
    }
  }
  // Faces that meet almost smoothly may touch within the tolerance, or be made to by a new blend.
  if (!carried && isAlmostSmooth) {
    const auto touch = TouchCurve(ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface,
                                  CarryOf(edge).Point(edge.PointAt(0.5)));
    if (touch) return GuideAlong(edge, *touch);
    // They may also cross there.
    if (std::optional<Guide> section = SectionGuide(id); section && !section->torn) {
      return *section;
    }
  }

  if (help != demands_.help.end()) {
    const SurfaceIntersection meeting =
        Intersect(ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface,
                  Surroundings(edge.arc, Distance(help->second, edge.PointAt(0.5))));
    if (const IntersectionBranch* branch = NearestBranch(meeting, help->second)) {
      return GuideAlong(edge, branch->arc.curve);
    }
  }
  return {};
}

std::optional<Curve> Solver::SharedParameterLine(const DraftEdge& edge) const {
  const Surface &left = ShapeOf(edge.Left()).surface, &right = ShapeOf(edge.Right()).surface;
  if (left.IsAnalytic() || right.IsAnalytic()) return std::nullopt;
  for (const auto& [own, other] : {std::pair{&left, &right}, std::pair{&right, &left}}) {
    const std::optional<Curve> line = AtSameParameters(edge.arc, *own, *own);
    if (line && LiesOn(*line, line->Range(), *other, kLinearTolerance)) return line;
  }
  return std::nullopt;
}

// A free-form curve ends where its edge did, and its faces may be carried on past their borders:
// a vertex that has to move beyond that end is found on the curve carried on straight, as far as
// the farthest extension of a surface reaches.
Solver::Guide Solver::Reaching(const Curve& curve, bool sense) {
  constexpr double kReach = 1.5;
  if (const std::optional<Curve> reaching = Extended(curve, kReach)) {
    return {.curve = *reaching, .sense = sense, .within = curve};
  }
  return {.curve = curve, .sense = sense};
}

Solver::Guide Solver::GuideAlong(const DraftEdge& edge, const Curve& curve) const {
  return {curve, SenseLike(edge, curve, CarryOf(edge))};
}

std::optional<Curve> Solver::CutBy(const DraftEdge& edge, const Surface& cutter) const {
  const Surface& surface = ShapeOf(edge.Left() == kOutside ? edge.Right() : edge.Left()).surface;
  const Vec3 middle = CarryOf(edge).Point(edge.PointAt(0.5));
  const double travel = Distance(middle, edge.PointAt(0.5)) +
                        std::abs(surface.SignedDistance(middle)) +
                        std::abs(cutter.SignedDistance(middle));
  const SurfaceIntersection meeting = Intersect(surface, cutter, Surroundings(edge.arc, travel));
  const IntersectionBranch* branch = NearestBranch(meeting, middle);
  return branch ? std::optional(branch->arc.curve) : std::nullopt;
}

// None when the edge is to be found as if nothing had been demanded.
std::optional<Solver::Guide> Solver::DemandedGuide(Id id, const Demands::Edge& demand) const {
  const DraftEdge& edge = draft_.Edge(id);
  const auto liesOnFaces = [&](const Arc& arc) {
    return std::ranges::all_of(edge.sides, [&](const DraftEdge::Side& side) {
      return side.face == kOutside ||
             LiesOn(arc.curve, arc.range, ShapeOf(side.face).surface, demand.tolerance);
    });
  };
  if (demand.use == GYX_edge_use_existing_c && liesOnFaces(edge.arc)) {
    return Guide{edge.arc.curve, edge.sense};
  }

  std::optional<Curve> curve = demand.curve;
  if (demand.cutter) {
    curve = CutBy(edge, demand.cutter);
  } else if (demand.projected) {
    curve = Projected(demand.curve, ShapeOf(edge.Left() ? edge.Left() : edge.Right()).surface);
  }
  if (curve) {
    // Only a stretch is tried, since the curve may reach beyond a bounded surface.
    const double t = curve->Project(CarryOf(edge).Point(edge.PointAt(0.5))).parameter;
    const double reach =
        curve->As<Line>() ? RoughLength(edge.arc) / 4 : curve->Range().Length() / 16;
    const Interval whole = curve->Period() > 0 ? Interval{-kInfinity, kInfinity} : curve->Range();
    // The edge's old middle may lie off the stretch that its faces now hold when they have moved
    // far: then the stretches on either side are tried, the nearest first, round the whole curve.
    const bool bounded = std::isfinite(whole.Length()) || curve->Period() > 0;
    const double span = curve->Period() > 0 ? curve->Period() : whole.Length();
    const int tries = bounded && !curve->As<Line>() ? static_cast<int>(span / (2 * reach)) : 0;
    for (int k = 0; k <= tries; ++k) {
      for (const double side : {1.0, -1.0}) {
        if (k == 0 && side < 0) continue;
        const double at = t + side * 2 * reach * k;
        if (!whole.Contains(at)) continue;
        if (!liesOnFaces({*curve, {whole.Clamp(at - reach), whole.Clamp(at + reach)}})) continue;
        Guide guide = GuideAlong(edge, *curve);
        guide.sense = demand.sense.value_or(guide.sense);
        guide.tolerance = demand.tolerance;
        return guide;
      }
    }
  }
  return demand.use == GYX_edge_use_attempt_c ? std::nullopt : std::optional(Guide{.torn = true});
}

Solver::Guide Solver::LaminarGuide(const DraftEdge& edge) const {
  const Id face = edge.Left() == kOutside ? edge.Right() : edge.Left();
  const Placement* placement = PlacementOf(face);
  if (!placement) return {edge.arc.curve, edge.sense};
  if (placement->rigid) return {edge.arc.curve.Transformed(*placement->carry), edge.sense};

  const Surface &from = draft_.Face(face).shape.surface, &to = placement->shape.surface;
  if (placement->keepsParameters) {
    if (const auto curve = AtSameParameters(edge.arc, from, to)) return GuideAlong(edge, *curve);
  }
  if (LiesOn(edge.arc.curve, edge.arc.range, to)) return {edge.arc.curve, edge.sense};

  if (const std::optional<Vec3>& up = placement->keepsHeightAlong) {
    const std::optional<Surface> rim = RuledAlongNormals(edge.arc, from, *up);
    const std::optional<Curve> curve = rim ? CutBy(edge, *rim) : std::nullopt;
    return curve ? GuideAlong(edge, *curve) : Guide{.torn = true};
  }

  // On a parallel surface the normals end at the edge's own feet, which may have a simpler form.
  const Vec3 middle = edge.PointAt(0.5);
  const SurfaceFoot foot = to.Project(middle);
  const Curve shifted = edge.arc.curve.Transformed(Transform::Translation(foot.position - middle));
  if (AreParallel(foot.normal, from.Project(middle).normal) &&
      LiesOn(shifted, edge.arc.range, to)) {
    return {shifted, edge.sense};
  }
  if (const std::optional<Surface> rim = RuledAlongNormals(edge.arc, from)) {
    if (const std::optional<Curve> curve = CutBy(edge, *rim)) return GuideAlong(edge, *curve);
  }
  return GuideAlong(edge, Projected(edge.arc.curve, to));
}

Solver::Guide Solver::SmoothGuide(Id id) {
  const DraftEdge& edge = draft_.Edge(id);
  const Surface &left = ShapeOf(edge.Left()).surface, &right = ShapeOf(edge.Right()).surface;
  const double tolerance = std::max(kLinearTolerance, edge.tolerance);
  const auto liesOnBoth = [&](const Curve& curve, const Interval& range) {
    return LiesOn(curve, range, left, tolerance) && LiesOn(curve, range, right, tolerance);
  };
  const Vec3 middle = CarryOf(edge).Point(edge.PointAt(0.5));
  const std::optional<Curve> touch = TouchCurve(left, right, middle);
  if (touch && touch->IsAnalytic()) {
    return GuideAlong(edge, AreCoincident(*touch, edge.arc.curve, kLinearTolerance / 1000)
                                ? edge.arc.curve
                                : *touch);
  }
  if (touch) return GuideAlong(edge, *touch);

  for (const DraftEdge::Side& side : edge.sides) {
    const Placement* placement = PlacementOf(side.face);
    if (!placement || !placement->carry || placement->carry->scale != 1) continue;
    const Curve carried = edge.arc.curve.Transformed(*placement->carry);
    if (liesOnBoth(carried, edge.arc.range)) return {carried, edge.sense};
  }
  if (liesOnBoth(edge.arc.curve, edge.arc.range)) return {edge.arc.curve, edge.sense};
  if (std::optional<Guide> section = SectionGuide(id)) return *section;

  // Faces on one surface, and tangent faces that are offset alike, share the edge's feet.
  const Curve carried = edge.arc.curve.Transformed(CarryOf(edge));
  const bool feetAreShared = std::ranges::all_of(kSampleFractions, [&](double fraction) {
    const Vec3 point = CarryOf(edge).Point(edge.PointAt(fraction));
    return right.Contains(left.Project(point).position, tolerance);
  });
  return feetAreShared ? GuideAlong(edge, Projected(carried, left)) : SharpenedGuide(edge);
}

// The section passes through an end of the edge that two other curves pin, as where the seam
// between the tube's under and the face's runs across the round: the ball there is the one that
// the tube and the face share. Elsewhere it is the ball nearest the edge where the face beside
// holds it. A file writes a free-form round a few microns off its ball, so a section a little off
// either would lie on the face as well: the ball is not sought along the spine by how well it fits.
std::optional<Solver::Guide> Solver::SectionGuide(Id id) {
  const DraftEdge& edge = draft_.Edge(id);
  constexpr int kSamples = 8;
  constexpr double kMargin = 2;
  // An edge along the tube, as where it rolls on the face, has its ends about balls far apart.
  constexpr double kAcross = 0.1;
  if (edge.IsLaminar() || edge.IsRing() || !edge.arc.curve) return std::nullopt;
  for (const auto& [round, other] :
       {std::pair{edge.Left(), edge.Right()}, std::pair{edge.Right(), edge.Left()}}) {
    const std::optional<Tube> tube = TubeOf(ShapeOf(round).surface);
    const Surface& beside = ShapeOf(other).surface;
    if (!tube || !tube->spine || beside.IsAnalytic() || TubeOf(beside)) continue;
    // The section stays where the face beside holds it, however the round's unders carry it.
    const Placement* placement = PlacementOf(other);
    const Transform carry = placement && placement->carry ? *placement->carry : Transform{};
    const Vec3 start = carry.Point(edge.PointAt(0)), end = carry.Point(edge.PointAt(1));
    const CurveFoot startFoot = feet_.Project(tube->spine, start),
                    endFoot = feet_.Project(tube->spine, end);
    if (Distance(startFoot.position, endFoot.position) > kAcross * Distance(start, end)) {
      return std::nullopt;
    }
    const std::optional<Vec3> pinned = PinnedEnd(id, other);
    const Vec3 through = pinned.value_or(carry.Point(edge.PointAt(0.5)));
    const double t = feet_.Project(tube->spine, through).parameter;
    const Curve section = SectionAt(*tube, t, through);
    const bool sense = SenseLike(edge, section, carry);
    // Its ends are where the vertices go, which the faces there decide.
    const Interval span =
        sense ? RangeBetween(section, start, end) : RangeBetween(section, end, start);
    const Arc arc{section, {span.At(kSampleFractions.front()), span.At(kSampleFractions.back())}};
    const Vec3 centre = tube->spine.Position(t);
    double off = 0;
    for (int i = 0; i <= kSamples; ++i) {
      const Vec3 point = arc.At(static_cast<double>(i) / kSamples);
      const SurfaceFoot foot = beside.Project(point);
      if (!AreParallel(foot.normal, Unit(point - centre), kAlmostSmoothAngle)) return std::nullopt;
      off = std::max(off, Distance(point, foot.position));
    }
    const double tolerance =
        std::min(RoundTolerance(draft_, round), std::max(kLinearTolerance, kMargin * off));
    if (off <= tolerance && LiesOn(section, arc.range, beside, tolerance)) {
      return Guide{.curve = section, .sense = sense, .tolerance = tolerance};
    }
    if (pinned) return Guide{.torn = true};
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Vec3> Solver::PinnedEnd(Id id, Id beside) {
  const DraftEdge& edge = draft_.Edge(id);
  // Curves that meet at a smaller angle, as those along a round's unders that run on from each
  // other, hold a point only loosely along them.
  constexpr double kPinningAngle = 0.1;
  std::optional<Vec3> best;
  double bestAngle = kPinningAngle;
  for (const Id end : {edge.start, edge.end}) {
    const DraftVertex& vertex = draft_.Vertex(end);
    PointConditions conditions{.tolerance = std::max(kLinearTolerance, vertex.tolerance),
                               .kept = &feet_};
    Vec3 start = vertex.position;
    for (Id face : draft_.FacesAt(end)) {
      if (face != beside) conditions.surfaces.push_back(ShapeOf(face).surface);
      const Placement* placement = PlacementOf(face);
      if (placement && placement->carry) start = placement->carry->Point(vertex.position);
    }
    bool torn = false;
    for (Id other : vertex.edges) {
      if (other == id) continue;
      const Guide& guide = GuideOf(other);
      torn = torn || guide.torn;
      if (guide.curve) conditions.curves.push_back(guide.curve);
      conditions.tolerance =
          std::max({conditions.tolerance, guide.tolerance, draft_.Edge(other).tolerance});
    }
    if (torn) continue;
    // The two that cross most steeply where the vertex starts, solved for alone.
    std::optional<std::pair<Curve, Curve>> crossing;
    double steepest = kPinningAngle;
    for (std::size_t i = 0; i < conditions.curves.size(); ++i) {
      for (std::size_t j = i + 1; j < conditions.curves.size(); ++j) {
        const double angle =
            CrossingAngle(conditions.curves[i], conditions.curves[j], start, feet_);
        if (angle <= steepest) continue;
        crossing = {conditions.curves[i], conditions.curves[j]};
        steepest = angle;
      }
    }
    if (!crossing) continue;
    const std::optional<Vec3> point =
        PointConditions{.curves = {crossing->first, crossing->second}, .kept = &feet_}.SolveFrom(
            start);
    if (!point || conditions.Gap(*point) > conditions.tolerance) continue;
    const double angle = CrossingAngle(crossing->first, crossing->second, *point, feet_);
    if (angle <= bestAngle) continue;
    best = point;
    bestAngle = angle;
  }
  return best;
}

// Surfaces that were tangent and now cross do so twice, once convex and once concave. The edge
// takes the crossing that cuts the more curved face back, which turns the way that face bends.
Solver::Guide Solver::SharpenedGuide(const DraftEdge& edge) const {
  const OrientedSurface &left = ShapeOf(edge.Left()), &right = ShapeOf(edge.Right());
  const Vec3 old = edge.PointAt(0.5), tangent = edge.TangentAt(0.5);
  const bool convex = BendAcross(draft_.Face(edge.Left()).shape, old, tangent) +
                          BendAcross(draft_.Face(edge.Right()).shape, old, tangent) <
                      0;
  const double travel =
      std::abs(left.surface.SignedDistance(old)) + std::abs(right.surface.SignedDistance(old));

  Guide best{.torn = true};
  std::pair<bool, double> bestRank;
  for (const IntersectionBranch& branch :
       Intersect(left.surface, right.surface, Surroundings(edge.arc, travel)).branches) {
    const Curve& curve = branch.arc.curve;
    const CurveFoot foot = branch.arc.Project(old);
    const Vec3 along = curve.Tangent(foot.parameter);
    if (ArePerpendicular(along, tangent, 0.5)) continue;
    const bool sense = SenseLike(edge, curve);
    const double turn = Determinant(sense ? along : -along, NormalOf(left, foot.position),
                                    NormalOf(right, foot.position));
    const std::pair rank{(turn > 0) != convex, foot.distance};
    if (best.curve && !(rank < bestRank)) continue;
    best = {.curve = curve, .sense = sense, .sharpened = !branch.tangent};
    bestRank = rank;
  }
  return best;
}

// The vertices of a new edge are already about where they belong.
Solver::Guide Solver::ChordGuide(const DraftEdge& edge) const {
  const Vec3 &start = draft_.Vertex(edge.start).position, &end = draft_.Vertex(edge.end).position;
  const Curve straight = Line{start, Unit(end - start)};
  if (edge.IsLaminar()) return AreCoincident(start, end) ? Guide{.torn = true} : Guide{straight};

  const OrientedSurface &left = ShapeOf(edge.Left()), &right = ShapeOf(edge.Right());
  for (const Vec3& point : {start, end}) {
    if (!AreParallel(NormalOf(left, point), NormalOf(right, point), kSmoothAngle)) {
      return LooseChordGuide(edge, straight);
    }
  }
  if (const auto touch = TouchCurve(left.surface, right.surface, Lerp(start, end, 0.5))) {
    return {*touch};
  }
  if (AreCoincident(start, end)) return {};
  const Curve feet = Projected(straight, left.surface);
  return right.surface.Contains(left.surface.Project(Lerp(start, end, 0.5)).position)
             ? Guide{feet}
             : LooseChordGuide(edge, straight);
}

// Between vertices that the body holds only loosely, as where a file's faces touch to within
// microns, a new edge may run where its faces lie as far apart as those vertices allow and meet at
// the small angle at which such faces do. It lies on the feet of the chord on one face, and takes
// the vertices' room as its tolerance.
Solver::Guide Solver::LooseChordGuide(const DraftEdge& edge, const Curve& straight) const {
  const auto roomOf = [&](Id id) {
    const DraftVertex& vertex = draft_.Vertex(id);
    return vertex.heldWithin.value_or(vertex.tolerance);
  };
  const double room = std::max(roomOf(edge.start), roomOf(edge.end));
  if (room <= kLinearTolerance) return {};
  const Vec3 &start = draft_.Vertex(edge.start).position, &end = draft_.Vertex(edge.end).position;
  const OrientedSurface &left = ShapeOf(edge.Left()), &right = ShapeOf(edge.Right());
  const double turn = TouchingAngle(room, Distance(start, end));
  const bool touches = std::ranges::all_of(std::array{0.0, 0.25, 0.5, 0.75, 1.0}, [&](double f) {
    const Vec3 point = left.surface.Project(Lerp(start, end, f)).position;
    return std::abs(right.surface.SignedDistance(point)) <= room &&
           AreParallel(NormalOf(left, point), NormalOf(right, point), turn);
  });
  if (!touches) return {};
  return {.curve = Projected(straight, left.surface), .tolerance = room};
}

}  // namespace gyx
