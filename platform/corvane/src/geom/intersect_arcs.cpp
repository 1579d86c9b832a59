// An arc against a surface or another arc: the places where its survey comes within the tolerance.

#include "corvane/geom/intersect.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"
#include "geom/survey.h"

namespace corvane {
namespace {

// Below this sine a crossing counts as a tangency.
constexpr double kTangentSine = 1e-6;

struct Contacts {
  std::vector<Sounding> points;
  std::vector<Interval> overlaps;
};

// The one place that stands for a short run of soundings that are all within the tolerance: an end
// of the arc, else the point of tangency, else the nearest.
const Sounding& Representative(std::span<const Sounding> run, const Interval& range) {
  if (run.front().t == range.low) return run.front();
  if (run.back().t == range.high) return run.back();
  std::vector<const Sounding*> turns;
  for (const Sounding& sounding : run) {
    if (sounding.stationary) turns.push_back(&sounding);
  }
  return turns.empty() ? *std::ranges::min_element(run, {}, &Sounding::distance)
                       : *turns[turns.size() / 2];
}

Contacts ContactsOf(const std::vector<Sounding>& survey, const Arc& arc, double tolerance) {
  const auto touches = [&](const Sounding& sounding) { return sounding.distance <= tolerance; };
  // A marched curve has minute spans where it ends at a touching point: they prove no overlap.
  const bool marched = arc.curve.Kind() >= CurveKind::kIntersection;
  const double leastOverlap =
      marched ? std::min(arc.range.Length() / 2, ParameterScale(arc.curve)) : 0;
  Contacts contacts;
  auto first = std::ranges::find_if(survey, touches);
  while (first != survey.end()) {
    const std::span run(first, std::find_if_not(first, survey.end(), touches));
    Interval spans = Interval::Empty();
    for (const Sounding& sounding : run) {
      if (sounding.onSpan) spans.Add(sounding.t);
    }
    if (spans.Length() > leastOverlap) {
      contacts.overlaps.push_back(spans);
    } else {
      contacts.points.push_back(Representative(run, arc.range));
    }
    first = std::find_if(first + run.size(), survey.end(), touches);
  }

  // The seam of a closed arc is one place, and is no hit of its own at the end of an overlap.
  if (touches(survey.front()) && touches(survey.back()) && IsClosed(arc, tolerance)) {
    auto& points = contacts.points;
    if (!points.empty() && points.back().t == arc.range.high) {
      points.pop_back();
    } else if (!points.empty() && points.front().t == arc.range.low) {
      points.erase(points.begin());
    }
  }
  return contacts;
}

CurveSurfaceIntersection IntersectLineWithPlane(const Arc& arc, const Surface& surface,
                                                double tolerance) {
  const Line& line = *arc.curve.As<Line>();
  const Frame& plane = surface.As<Plane>()->frame;
  const double height = Dot(line.origin - plane.origin, plane.axis);
  const double climb = Dot(line.direction, plane.axis);
  const double atLow = height + arc.range.low * climb, atHigh = height + arc.range.high * climb;
  const bool lowOn = std::abs(atLow) <= tolerance, highOn = std::abs(atHigh) <= tolerance;
  if (lowOn && highOn && arc.range.Length() > 0) return {.overlaps = {arc.range}};
  if (!lowOn && !highOn && !HaveOppositeSigns(atLow, atHigh)) return {};
  const double t = lowOn ? arc.range.low : highOn ? arc.range.high : -height / climb;
  const Vec3 position = arc.curve.Position(t), local = plane.ToLocal(position);
  return {.hits = {{t, {local.x, local.y}, position}}};
}

// None for lines too nearly parallel for their crossing to be placed by a formula.
std::optional<CurveCurveIntersection> IntersectLines(const Arc& first, const Arc& second,
                                                     double tolerance) {
  constexpr double kLeastSine = 1e-3;
  const Line &a = *first.curve.As<Line>(), &b = *second.curve.As<Line>();
  const Vec3 normal = Cross(a.direction, b.direction);
  if (Length(normal) < kLeastSine) return std::nullopt;
  const double t = Determinant(b.origin - a.origin, b.direction, normal) / SquaredLength(normal);
  const CurveFoot onSecond = second.Project(first.curve.Position(first.range.Clamp(t)));
  const CurveFoot onFirst = first.Project(onSecond.position);
  if (onFirst.distance > tolerance) return CurveCurveIntersection{};
  return CurveCurveIntersection{
      .hits = {{onFirst.parameter, onSecond.parameter, onFirst.position}}};
}

// Whether every point of each arc is farther than the tolerance from every point of the other, as
// the boxes that hold their pieces show: then no survey could find them nearer. Only asked where a
// survey would be long.
bool StayApart(const Arc& first, const Arc& second, double tolerance) {
  const auto isLong = [](const Arc& arc) {
    const BCurve* spline = arc.curve.As<BCurve>();
    return spline && PieceBoxes::AreWorthMaking(*spline);
  };
  if (!isLong(first) && !isLong(second)) return false;
  const std::optional<std::vector<Box3>> ours = HullBoxesOf(first), theirs = HullBoxesOf(second);
  if (!ours || !theirs) return false;
  Box3 whole;
  for (const Box3& box : *theirs) whole.Add(box);
  const auto comesNear = [&](const Box3& piece) {
    return piece.DistanceTo(whole) <= tolerance &&
           std::ranges::any_of(*theirs,
                               [&](const Box3& box) { return piece.DistanceTo(box) <= tolerance; });
  };
  return std::ranges::none_of(*ours, comesNear);
}

// Whether the arc is plainly clear of the surface, for the price of a few products.
bool StaysClear(const Arc& arc, const Surface& surface, double tolerance) {
  if (surface.As<BSurface>() && arc.curve.IsAnalytic()) {
    const std::vector<Box3>& patches = surface.Charted().patches;
    const Box3 bounds = arc.Bounds().Inflated(tolerance);
    return !patches.empty() &&
           std::ranges::none_of(patches, [&](const Box3& box) { return box.Overlaps(bounds); });
  }
  const Plane* plane = surface.As<Plane>();
  if (!plane || !arc.curve.IsAnalytic()) return false;
  return !arc.curve.Extent(arc.range, plane->frame.axis)
              .Contains(Dot(plane->frame.origin, plane->frame.axis), tolerance);
}

}  // namespace

std::optional<Vec3> SolvePoint(std::span<const Surface> surfaces, const Vec3& start,
                               double tolerance) {
  constexpr int kMaxSteps = 50;
  // A normal adds nothing once so little of it is left across the others.
  constexpr double kDependent = 1e-7;
  struct Condition {
    Vec3 normal;
    double rise;
  };

  Vec3 point = start;
  std::vector<SurfaceFoot> feet;
  for (const Surface& surface : surfaces) feet.push_back(surface.Project(point));
  std::vector<Condition> conditions(feet.size());
  for (int round = 0; round < kMaxSteps && !feet.empty(); ++round) {
    const double noise = 8 * kEpsilon * Length(point);
    for (size_t i = 0; i < feet.size(); ++i) conditions[i] = {feet[i].normal, -feet[i].distance};

    // Meets the conditions one by one, the most independent first, each without undoing the last.
    Vec3 step;
    for (int rank = 0; rank < 3; ++rank) {
      const Condition pivot =
          std::ranges::max(conditions, {}, [](const Condition& c) { return Length(c.normal); });
      const double size = Length(pivot.normal);
      if (size < kDependent) break;
      const Vec3 direction = pivot.normal / size;
      const double move = std::abs(pivot.rise) > noise ? pivot.rise / size : 0;
      step += move * direction;
      for (Condition& c : conditions) {
        c = {Reject(c.normal, direction), c.rise - move * Dot(c.normal, direction)};
      }
    }
    if (step == Vec3{}) break;
    point += step;
    if (!IsFinite(point)) return std::nullopt;
    for (size_t i = 0; i < feet.size(); ++i) feet[i] = surfaces[i].ProjectFrom(point, feet[i].uv);
    if (Length(step) < kLinearTolerance * 1e-4) break;
  }
  const auto holds = [&](const SurfaceFoot& foot) {
    return AreCoincident(foot.position, point, tolerance);
  };
  return std::ranges::all_of(feet, holds) ? std::optional(point) : std::nullopt;
}

CurveSurfaceIntersection Intersect(const Arc& arc, const Surface& surface, double tolerance,
                                   FootSearch search, const std::optional<UVBox>& within) {
  if (arc.curve.As<Line>() && surface.As<Plane>()) {
    return IntersectLineWithPlane(arc, surface, tolerance);
  }
  if (StaysClear(arc, surface, tolerance)) return {};
  if (arc.range.Length() > 0 && LiesOn(arc.curve, arc.range, surface, tolerance)) {
    return {.overlaps = {arc.range}};
  }
  Contacts contacts = ContactsOf(Survey(arc, surface, tolerance, search, within), arc, tolerance);
  CurveSurfaceIntersection result{.overlaps = std::move(contacts.overlaps)};
  for (const Sounding& point : contacts.points) {
    result.hits.push_back({point.t, point.footParameters, point.position,
                           std::abs(point.slope) < kTangentSine * Length(point.velocity)});
  }
  return result;
}

CurveCurveIntersection Intersect(const Arc& first, const Arc& second, double tolerance) {
  if (first.curve.As<Line>() && second.curve.As<Line>()) {
    if (auto result = IntersectLines(first, second, tolerance)) return *result;
  }
  if (StayApart(first, second, tolerance)) return {};
  Contacts contacts =
      ContactsOf(Survey(first, second, tolerance, SurveyAim::kContacts), first, tolerance);
  CurveCurveIntersection result{.overlaps = std::move(contacts.overlaps)};
  for (const Sounding& point : contacts.points) {
    const double other = point.footParameters.u;
    result.hits.push_back(
        {point.t, other, point.position,
         AreParallel(Unit(point.velocity), second.curve.Tangent(other), kTangentSine)});
  }
  return result;
}

// ---- Touching without crossing ----

namespace {

// The steps, as shares of an arc's range, by which an arc is followed from a hit until it has left
// the tolerance: from one so short that it starts within any run of soundings, doubling up to one
// past which the arc may well have come round to something else.
constexpr double kFirstTouchStep = 1e-6, kLastTouchStep = 1.0 / 16;

// The way the arc lies off what it touches, where `offset` (of a parameter step each way, none
// where the step leaves the arc) shows it on one side at the first step that takes both ways
// beyond the tolerance; none where it shows the arc crossing.
template <typename Offset>
std::optional<Vec3> SideKeptTo(const Interval& range, double tolerance, Offset offset) {
  for (double step = kFirstTouchStep * range.Length(); step <= kLastTouchStep * range.Length();
       step *= 2) {
    const std::optional<Vec3> before = offset(-step), after = offset(step);
    if (!before || !after) return std::nullopt;
    if (Length(*before) > 2 * tolerance && Length(*after) > 2 * tolerance) {
      if (Dot(*before, *after) <= 0) return std::nullopt;
      return Unit(*before + *after);
    }
  }
  return std::nullopt;
}

// The point of the arc a step from `t`, which carries on round past the seam of a closed arc; none
// past either end of another.
std::optional<Vec3> StepAlong(const Arc& arc, double t, double step, double tolerance) {
  double to = t + step;
  if (!arc.range.Contains(to)) {
    if (!IsClosed(arc, tolerance)) return std::nullopt;
    to += step > 0 ? -arc.range.Length() : arc.range.Length();
  }
  return arc.curve.Position(to);
}

}  // namespace

bool OnlyTouches(const Arc& arc, const Surface& surface, const CurveSurfaceHit& hit,
                 double tolerance) {
  if (!hit.tangent) return false;
  const auto side = SideKeptTo(arc.range, tolerance, [&](double step) -> std::optional<Vec3> {
    const std::optional<Vec3> point = StepAlong(arc, hit.parameter, step, tolerance);
    if (!point) return std::nullopt;
    return *point - surface.ProjectFrom(*point, hit.uv).position;
  });
  return side.has_value();
}

std::optional<Vec3> TouchingSide(const Arc& first, const Arc& second, const CurveCurveHit& hit,
                                 double tolerance) {
  // Arcs that touch run side by side at the point of touching, and a hit stands within the run of
  // the arcs' tolerance about it, where they part at most at an angle of this sine.
  constexpr double kTouchingSine = 0.1;
  if (!AreParallel(first.curve.Tangent(hit.first), second.curve.Tangent(hit.second),
                   kTouchingSine)) {
    return std::nullopt;
  }
  const bool seamless = IsClosed(first, tolerance);
  return SideKeptTo(second.range, tolerance, [&](double step) -> std::optional<Vec3> {
    const std::optional<Vec3> point = StepAlong(second, hit.second, step, tolerance);
    if (!point) return std::nullopt;
    // A foot at an end of an open arc is no foot square to it.
    const CurveFoot foot = first.Project(*point);
    if (!seamless && (foot.parameter <= first.range.low || foot.parameter >= first.range.high)) {
      return std::nullopt;
    }
    return *point - foot.position;
  });
}

}  // namespace corvane
