// Curves that need no vertices come first: the inherited ones, the closed forms, and those along
// which faces touch. With them a vertex is well determined even where its surfaces are tangent.
// What is left is marched from vertex to vertex. Then each vertex goes back to where the file put
// it, if it closes better there once all its edges have curves.

#include "bridge/refit.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "corvane/geom/trimmed_face.h"
#include "geom/curve_projector.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/work_limits.h"

namespace corvane::bridge {
namespace {

// Geometry that fits this well is exact, with room to spare for the check.
constexpr double kExact = kLinearTolerance / 2;

// A tolerance is this much more than the largest gap that was sampled.
constexpr double kGapMargin = 2;

double ToleranceFor(double gap) {
  return gap <= kExact ? 0 : std::max(kGapMargin * gap, 2 * kLinearTolerance);
}

// ---- Vertices ----

// The surfaces and curves that a vertex is on.
struct Meeting {
  std::vector<Surface> surfaces;
  std::vector<Curve> curves;
  double error = 0;

  // The searches of the curves, made once for the many points of a solve.
  std::vector<CurveProjector> Projectors() const {
    std::vector<CurveProjector> projectors;
    projectors.reserve(curves.size());
    for (const Curve& curve : curves) projectors.emplace_back(curve);
    return projectors;
  }

  // Calls `visit(direction, gap)` for each direction in which the point is held.
  template <typename Visit>
  void ForEachGap(const Vec3& point, std::vector<CurveProjector>& onCurves, Visit&& visit) const {
    for (const Surface& surface : surfaces) {
      const SurfaceFoot foot = surface.Project(point);
      visit(foot.normal, -foot.distance);
    }
    for (size_t i = 0; i < curves.size(); ++i) {
      const CurveFoot foot = onCurves[i].Project(point);
      const Frame across = Frame::About(point, curves[i].Tangent(foot.parameter));
      for (const Vec3& direction : {across.reference, across.Y()}) {
        visit(direction, Dot(foot.position - point, direction));
      }
    }
  }

  double GapAt(const Vec3& point) const {
    std::vector<CurveProjector> onCurves = Projectors();
    return GapAt(point, onCurves);
  }

  double GapAt(const Vec3& point, std::vector<CurveProjector>& onCurves) const {
    double gap = 0;
    for (const Surface& surface : surfaces) {
      gap = std::max(gap, Distance(surface.Project(point).position, point));
    }
    for (CurveProjector& onCurve : onCurves) gap = std::max(gap, onCurve.Project(point).distance);
    return gap;
  }

  // Least squares, damped so that a direction which nothing holds does not follow the noise.
  Vec3 StepFrom(const Vec3& point, std::vector<CurveProjector>& onCurves) const {
    constexpr double kDamping = 1e-7;
    std::array<Vec3, 3> rows{kDamping * kXAxis, kDamping * kYAxis, kDamping * kZAxis};
    Vec3 pull;
    ForEachGap(point, onCurves, [&](const Vec3& direction, double gap) {
      for (int i = 0; i < 3; ++i) rows[i] += direction[i] * direction;
      pull += gap * direction;
    });
    return SolveRows(rows[0], rows[1], rows[2], pull, 0).value_or(Vec3{});
  }

  Vec3 Solve(const Vec3& start) const {
    constexpr int kMaxSteps = 6;
    constexpr double kMostDrift = 100;  // Times the error: surfaces may meet at a shallow angle.
    for (const Surface& surface : surfaces) {
      const Cone* cone = surface.As<Cone>();
      if (cone && AreCoincident(cone->Apex(), start, error)) return cone->Apex();
    }
    std::vector<CurveProjector> onCurves = Projectors();
    Vec3 point = start;
    double gap = GapAt(start, onCurves);
    for (int i = 0; i < kMaxSteps && gap > 4 * kEpsilon * Length(point); ++i) {
      const Vec3 next = point + StepFrom(point, onCurves);
      const double nextGap = GapAt(next, onCurves);
      if (!(nextGap < gap) || !AreCoincident(next, start, kMostDrift * error)) break;
      point = next;
      gap = nextGap;
    }
    return point;
  }
};

// ---- Edges ----

// A result that one question about an edge found and a later one takes again, with the work that
// finding it counted, so that a bound on the work is reached where it would be without the keep.
template <typename Result>
class Kept {
 public:
  template <typename Find>
  static Kept Of(Find&& find) {
    const CountedWork before = CountedWorkSoFar();
    Result result = find();
    return Kept(std::move(result), CountedWorkSince(before));
  }

  const Result& Fresh() const { return result_; }
  const Result& TakeAgain() const {
    CountWorkTakenAgain(cost_);
    return result_;
  }

 private:
  Kept(Result result, const CountedWork& cost) : result_(std::move(result)), cost_(cost) {}

  Result result_;
  CountedWork cost_;
};

// The feet of an edge's samples on one curve, each sought once. The check that the curve runs along
// the samples seeks those of the ends first, and the check of every sample takes them again.
class SampleFeet {
 public:
  SampleFeet(const Curve& curve, std::span<const Vec3> samples)
      : onCurve_(curve), samples_(samples), kept_(samples.size()) {}

  CurveFoot At(size_t i) {
    if (kept_[i]) return kept_[i]->TakeAgain();
    kept_[i] = Kept<CurveFoot>::Of([&] { return onCurve_.Project(samples_[i]); });
    return kept_[i]->Fresh();
  }

  // The foot of a sample that was sought, as it was found.
  const std::optional<Kept<CurveFoot>>& KeptAt(size_t i) const { return kept_[i]; }

 private:
  CurveProjector onCurve_;
  std::span<const Vec3> samples_;
  std::vector<std::optional<Kept<CurveFoot>>> kept_;
};

class EdgeFitter {
 public:
  EdgeFitter(const Brep& brep, const Brep::Edge& edge, const RoughEdge& rough)
      : brep_(brep), edge_(edge), rough_(rough) {
    for (int face : rough.faces) surfaces_.push_back(brep.faces[face].surface);
  }

  // No curve when the edge has to wait for its vertices.
  Curve Unbounded() {
    for (const Trim& trim : rough_.inherited) {
      if (Fits(trim.arc.curve, trim.tolerance)) return trim.arc.curve;
    }
    const Curve& offered = rough_.offered;
    if (surfaces_.size() == 2) {
      if (const Curve closed = ClosedForm()) return closed;
    }
    if (offered && offered.IsAnalytic() && Fits(offered)) return offered;
    for (const Curve& curve : CurvesOfSurfaces()) {
      if (Fits(curve)) return curve;
    }
    // Edges of spline faces mostly run along their borders, where marching is at its worst.
    const bool isOnSpline = std::ranges::any_of(surfaces_, &Surface::As<BSurface>);
    return offered && isOnSpline && Fits(offered) ? offered : Curve();
  }

  Curve BetweenVertices() {
    if (const Curve marched = Marched()) return marched;
    return rough_.offered && Follows(rough_.offered) ? rough_.offered : ThroughSamples();
  }

  void Finish(const Curve& curve, Brep::Edge& edge) const {
    const std::vector<Vec3>& samples = rough_.samples;
    const size_t middle = samples.size() / 2;
    const double middleAt =
        middleFoot_ ? middleFoot_->TakeAgain().parameter : curve.Project(samples[middle]).parameter;
    const Vec3 tangent = curve.Tangent(middleAt);
    edge.sense = Dot(tangent, samples[middle + 1] - samples[middle - 1]) > 0;
    edge.arc = Arc::Whole(curve);
    if (!IsRing()) {
      const Brep::Vertex &start = brep_.vertices[edge.start], &end = brep_.vertices[edge.end];
      edge.arc.range = RangeBetween(curve, (edge.sense ? start : end).position,
                                    (edge.sense ? end : start).position,
                                    std::max({kLinearTolerance, start.tolerance, end.tolerance}));
    }
    if (edge.arc.range.Length() <= 0 && JoinsVerticesThatWentOutAtOnePlace(edge)) {
      throw FailureOfWhatWentOut{{SLB_ERROR_bad_geometry_c}};
    }
    Require(edge.arc.range.Length() > 0, SLB_ERROR_bad_geometry_c);
    edge.tolerance = ToleranceFor(GapAlong(edge.arc));
  }

 private:
  bool IsRing() const { return edge_.start == Brep::kNoVertex; }

  // Whether the edge is a piece of one that went out, and runs between two vertices that are put
  // back where vertices went out, at one place. Where the cut crosses an edge within the reach of
  // the vertex at its end, the vertex that it makes there is taken for that one, and the piece of
  // the edge between the two has no length.
  bool JoinsVerticesThatWentOutAtOnePlace(const Brep::Edge& edge) const {
    if (IsRing() || edge.start == edge.end || edge.origin.ids.empty()) return false;
    const Brep::Vertex &start = brep_.vertices[edge.start], &end = brep_.vertices[edge.end];
    return !start.origin.ids.empty() && !end.origin.ids.empty() &&
           AreCoincident(start.position, end.position,
                         std::max({kLinearTolerance, start.tolerance, end.tolerance}));
  }

  // Samples of an edge that is only a few tolerances long are near any curve that passes through
  // them, also one across them: the curve must take the ends at least half as far apart.
  bool RunsAlong(SampleFeet& feet) const {
    const std::vector<Vec3>& samples = rough_.samples;
    return Distance(feet.At(0).position, feet.At(samples.size() - 1).position) >=
           Distance(samples.front(), samples.back()) / 2;
  }

  // Whether `holds` takes the foot of every sample on a curve that runs along them. The curve
  // becomes the edge's when it does, and the foot of the middle sample, which tells the edge's
  // sense, is kept for that.
  template <typename Holds>
  bool IsAlong(const Curve& curve, Holds&& holds) {
    if (IsRing() && !IsClosed(Arc::Whole(curve))) return false;
    SampleFeet feet(curve, rough_.samples);
    if (!RunsAlong(feet)) return false;
    for (size_t i = 0; i < rough_.samples.size(); ++i) {
      if (!holds(feet.At(i))) return false;
    }
    if (!IsRing() && IsClosed(Arc::Whole(curve)) && !StaysAlong(curve, feet)) return false;
    middleFoot_ = feet.KeptAt(rough_.samples.size() / 2);
    return true;
  }

  // Whether the arc of a closed curve from the foot of the first sample to that of the last, the
  // way the curve runs at the middle one, keeps to the samples. Samples near a curve can still
  // take an arc far from them: where a plane all but touches a cylinder, their ellipse's two sides
  // run within a few tens of microns of each other, and the ends of an edge between them can fall
  // on either side. Between feet on opposite sides the arc runs out round the ellipse's end, or
  // the long way round the whole of it, metres for an edge of a fraction of a millimetre.
  bool StaysAlong(const Curve& curve, SampleFeet& feet) const {
    constexpr double kMostStretch = 2;
    const std::vector<Vec3>& samples = rough_.samples;
    const size_t last = samples.size() - 1, middle = samples.size() / 2;
    const bool sense = Dot(curve.Tangent(feet.At(middle).parameter),
                           samples[middle + 1] - samples[middle - 1]) > 0;
    const Vec3 &from = feet.At(sense ? 0 : last).position, &to = feet.At(sense ? last : 0).position;
    const Interval range = RangeBetween(curve, from, to, kLinearTolerance);
    double path = 0;
    for (size_t i = 1; i < samples.size(); ++i) path += Distance(samples[i - 1], samples[i]);
    return LengthOf({curve, range}).amount <= kMostStretch * path + 4 * rough_.error;
  }

  bool Follows(const Curve& curve) {
    return IsAlong(curve, [&](const CurveFoot& foot) { return foot.distance <= rough_.error; });
  }

  // A curve that no body may hold fits nothing.
  bool Fits(const Curve& curve, double tolerance = kExact) {
    if (!LiesInModelSpace(curve)) return false;
    return IsAlong(curve, [&](const CurveFoot& foot) {
      return foot.distance <= rough_.error &&
             std::ranges::all_of(surfaces_, [&](const Surface& surface) {
               return surface.Contains(foot.position, tolerance);
             });
    });
  }

  const Vec3& Middle() const { return rough_.samples[rough_.samples.size() / 2]; }

  Curve ClosedForm() {
    std::optional<SurfaceIntersection> meeting = IntersectInClosedForm(surfaces_[0], surfaces_[1]);
    if (!meeting) return {};
    std::ranges::stable_sort(meeting->branches, {}, [&](const IntersectionBranch& branch) {
      return branch.arc.curve.Project(Middle()).distance;
    });
    for (const IntersectionBranch& branch : meeting->branches) {
      if (Fits(branch.arc.curve)) return branch.arc.curve;
    }
    return {};
  }

  // Where a blend touches the other face, and the iso-curves along which faces end or meet
  // smoothly.
  std::vector<Curve> CurvesOfSurfaces() const {
    std::vector<Curve> curves;
    for (size_t i = 0; i < surfaces_.size(); ++i) {
      const Surface& surface = surfaces_[i];
      if (surface.As<Plane>()) continue;
      const std::optional<Tube> tube = TubeOf(surface);
      if (tube && !surface.As<Cylinder>() && surfaces_.size() == 2 && AreTangent()) {
        curves.push_back(Contact(tube->spine, surfaces_[1 - i]));
      }
      const UV uv = surface.Project(Middle()).uv;
      for (int fixed : {0, 1}) {
        if (const auto curve = IsoCurve(surface, fixed, uv[fixed])) curves.push_back(*curve);
      }
    }
    std::ranges::stable_sort(curves, {}, &Curve::Kind);
    return curves;
  }

  bool AreTangent() const {
    constexpr double kRoughAngle = 0.05;
    return AreParallel(surfaces_[0].Project(Middle()).normal, surfaces_[1].Project(Middle()).normal,
                       kRoughAngle);
  }

  std::vector<Vec3> SamplesBetweenVertices() const {
    std::vector<Vec3> points = rough_.samples;
    if (!IsRing()) points.front() = brep_.vertices[edge_.start].position;
    points.back() = IsRing() ? points.front() : brep_.vertices[edge_.end].position;
    return points;
  }

  Curve Marched() const {
    if (surfaces_.size() != 2 || AreCoincident(surfaces_[0], surfaces_[1])) return {};
    const std::vector<Vec3> points = SamplesBetweenVertices();
    const std::optional<Vec3> start = IsRing() ? SolvePoint(surfaces_, points[0]) : points[0];
    if (!start) return {};
    const std::optional<Arc> direct =
        IntersectBetween(surfaces_[0], surfaces_[1], *start, points[1] - points[0],
                         IsRing() ? std::nullopt : std::optional(points.back()));
    if (direct && IsRoughlyAlong(direct->curve) && MovesAsItRuns(direct->curve)) {
      return direct->curve;
    }
    const std::optional<Curve> guided =
        FollowIntersection(surfaces_[0], surfaces_[1], points, edge_.start == edge_.end);
    return guided && IsRoughlyAlong(*guided) && MovesAsItRuns(*guided) ? *guided : Curve();
  }

  // Where the surfaces lie within rounding of each other across a strip, as where they touch, or
  // all but touch, without crossing, a point settled onto both may land anywhere in the strip, and
  // a marched curve through such a stretch jumps from side to side while its derivatives, taken
  // from the surfaces' crossing, point elsewhere: it is no curve that the surfaces fix, and its
  // faces are measured wrong along it. Each stretch between stations that ends where they meet at
  // a shallow angle must move as its derivatives say, at points spread along it. Elsewhere a
  // settled point is held across the curve as firmly as the surfaces cross.
  static bool MovesAsItRuns(const Curve& curve) {
    constexpr double kShallowSine = 1e-2;
    constexpr int kSamples = 8;  // Along each stretch that is looked at.
    // The step of the difference: a share of the space between samples, but no less than what a
    // settled point's last digits, some thousandths of the tolerance, let it tell apart to the
    // mismatch. A stretch too short for that cannot take its points far from where its ends and
    // their tangents put them.
    constexpr double kStepShare = 1e-3;
    constexpr double kLeastStep = 10 * kLinearTolerance;
    constexpr double kMostMismatch = 1e-3;
    const IntersectionCurve* marched = curve.As<IntersectionCurve>();
    if (!marched || marched->guide.empty()) return true;
    const auto isShallow = [&](const IntersectionCurve::GuidePoint& station) {
      const Vec3 crossing =
          Cross(marched->first.Normal(station.feet[0]), marched->second.Normal(station.feet[1]));
      return Length(crossing) < kShallowSine;
    };
    const auto& guide = marched->guide;
    bool shallow = isShallow(guide.front());
    for (size_t i = 1; i < guide.size(); ++i) {
      const bool wasShallow = std::exchange(shallow, isShallow(guide[i]));
      if (!wasShallow && !shallow) continue;
      const Interval stretch{guide[i - 1].parameter, guide[i].parameter};
      const double spacing = stretch.Length() / kSamples;
      const double step = std::max(kStepShare * spacing, kLeastStep);
      if (2 * step > spacing) continue;
      for (int k = 0; k < kSamples; ++k) {
        const double t = stretch.At((k + 0.5) / kSamples);
        const Vec3 rate = curve.Derivatives(t, 1)[1];
        const Vec3 moved = (curve.Position(t + step) - curve.Position(t - step)) / (2 * step);
        if (!(Distance(moved, rate) <= kMostMismatch * Length(rate))) return false;
      }
    }
    return true;
  }

  // Only tells one branch from another: where faces meet at a shallow angle, samples that are
  // close to both can be some way from their intersection.
  bool IsRoughlyAlong(const Curve& curve) const {
    constexpr double kShareOfStep = 0.01;
    const double reach =
        rough_.error + kShareOfStep * Distance(rough_.samples[0], rough_.samples[1]);
    CurveProjector onCurve(curve);
    const IntersectionCurve* marched = curve.As<IntersectionCurve>();
    return std::ranges::all_of(rough_.samples, [&](const Vec3& sample) {
      // Any point of the curve within reach shows that the nearest is; the one level with the
      // sample along the tangent of the nearest guide point mostly is, and costs one point where
      // a search costs many.
      if (marched && Distance(curve.Position(LevelWith(*marched, sample)), sample) <= reach) {
        return true;
      }
      return onCurve.Project(sample).distance <= reach;
    });
  }

  // The parameter of the point level with `point` along the tangent of the guide point nearest it.
  static double LevelWith(const IntersectionCurve& curve, const Vec3& point) {
    const auto& guide = curve.guide;
    const auto nearest = std::ranges::min_element(
        guide, {}, [&](const auto& station) { return SquaredLength(station.position - point); });
    const double along = Dot(point - nearest->position, nearest->tangent) /
                         std::max(SquaredLength(nearest->tangent), kEpsilon);
    return std::clamp(nearest->parameter + along, guide.front().parameter,
                      guide.back().parameter);
  }

  Curve ThroughSamples() const {
    const std::vector<Vec3> points = SamplesBetweenVertices();
    std::vector<double> lengths{0};
    for (size_t i = 1; i < points.size(); ++i) {
      lengths.push_back(lengths.back() + Distance(points[i - 1], points[i]));
    }
    return Interpolate(points, lengths, IsRing());
  }

  double GapAlong(const Arc& arc) const {
    constexpr int kGapSteps = 200;
    std::vector<double> steps = EvenSteps(arc.range, kGapSteps);
    // Even steps miss a span that the curve crosses in a sliver of its parameter, as a spline may
    // at an end, while the check of the edge on its faces looks inside every span: inside each that
    // no step falls in, the gap is measured where that check looks. In order, so that each foot is
    // still sought from the one before.
    const std::vector<double> spans = arc.curve.Spans(arc.range);
    const size_t even = steps.size();
    for (size_t i = 1; i < spans.size(); ++i) {
      const auto next = std::upper_bound(steps.begin(), steps.begin() + even, spans[i - 1]);
      if (next != steps.begin() + even && *next < spans[i]) continue;
      std::ranges::copy(WitnessesOf(arc.curve, {spans[i - 1], spans[i]}),
                        std::back_inserter(steps));
    }
    std::ranges::sort(steps);
    steps.erase(std::ranges::unique(steps).begin(), steps.end());
    // The same points are measured from each surface.
    std::vector<std::optional<Kept<Vec3>>> points(steps.size());
    const auto pointAt = [&](size_t i) {
      if (points[i]) return points[i]->TakeAgain();
      points[i] = Kept<Vec3>::Of([&] { return arc.curve.Position(steps[i]); });
      return points[i]->Fresh();
    };
    double gap = 0;
    for (const Surface& surface : surfaces_) {
      if (LiesOn(arc.curve, arc.range, surface)) continue;
      gap = std::max(gap, kLinearTolerance);
      // Samples that the foot found from the last one leaves beyond the gap, each with its distance.
      std::vector<std::pair<double, Vec3>> beyond;
      std::optional<UV> last;
      bool lastWithin = false;
      for (size_t i = 0; i < steps.size(); ++i) {
        const Vec3 point = pointAt(i);
        // A point of the surface sought from the last foot is no nearer than the nearest: where it
        // lies within the gap, the sample cannot widen it, and the whole surface need not be
        // sought; where it does not, it bounds how far the sample can widen it.
        if (last && !surface.IsAnalytic()) {
          // Samples within the gap come in runs. After one, a descent that stops at its first
          // point within the gap mostly shows the next is too, in about half the points of the
          // foot; it is tried only where no bound holds the work.
          if (lastWithin && !IsWorkBounded()) {
            if (const std::optional<UV> within = PointWithinReach(surface, point, gap, *last)) {
              last = within;
              continue;
            }
          }
          const SurfaceFoot found = surface.ProjectFrom(point, *last);
          const double bound = Distance(found.position, point);
          lastWithin = bound <= gap;
          if (bound > gap) beyond.emplace_back(bound, point);
          last = found.uv;
          continue;
        }
        const SurfaceFoot foot = surface.Project(point);
        gap = std::max(gap, Distance(foot.position, point));
        last = foot.uv;
        lastWithin = true;
      }
      // The farthest first: most of the others then lie within the gap that it leaves.
      std::ranges::sort(beyond, std::greater{}, &std::pair<double, Vec3>::first);
      for (const auto& [bound, point] : beyond) {
        if (bound <= gap) break;
        gap = std::max(gap, Distance(surface.Project(point).position, point));
      }
    }
    return gap;
  }

  const Brep& brep_;
  const Brep::Edge& edge_;
  const RoughEdge& rough_;
  std::vector<Surface> surfaces_;
  // Where the check that chose the edge's curve found it.
  std::optional<Kept<CurveFoot>> middleFoot_;
};

std::vector<Meeting> MeetingsOf(const Brep& brep, std::span<const RoughEdge> rough,
                                const std::vector<Curve>& curves) {
  std::vector<Meeting> meetings(brep.vertices.size());
  for (size_t i = 0; i < rough.size(); ++i) {
    for (int vertex : {brep.edges[i].start, brep.edges[i].end}) {
      if (vertex == Brep::kNoVertex) continue;
      Meeting& meeting = meetings[vertex];
      meeting.error = std::max(meeting.error, rough[i].error);
      if (curves[i]) meeting.curves.push_back(curves[i]);
      for (int face : rough[i].faces) {
        const Surface& surface = brep.faces[face].surface;
        if (std::ranges::count(meeting.surfaces, surface) == 0) meeting.surfaces.push_back(surface);
      }
    }
  }
  return meetings;
}

// An edge only a few tolerances long, as a file holds between two vertices within their tolerances
// of each other where four faces all but meet at a point, can have its ends moved onto their
// surfaces by more than its length, until they fall together or pass each other. Its vertices
// stay where they were given; their tolerances then reach their surfaces.
void KeepEdgesOpen(Brep& brep, const std::vector<Brep::Vertex>& given) {
  for (const Brep::Edge& edge : brep.edges) {
    if (edge.start == Brep::kNoVertex || edge.start == edge.end) continue;
    const Vec3 before = given[edge.end].position - given[edge.start].position;
    const Vec3 after = brep.vertices[edge.end].position - brep.vertices[edge.start].position;
    if (Dot(after, Unit(before)) > kLinearTolerance) continue;
    brep.vertices[edge.start] = given[edge.start];
    brep.vertices[edge.end] = given[edge.end];
  }
}

// Once every edge has its curve, a vertex is judged on those curves too, and held as tightly as
// it closes on them where it is.
void HoldOnCurves(Brep::Vertex& vertex, const Meeting& meeting) {
  const double gap = meeting.GapAt(vertex.position);
  if (gap > vertex.tolerance) vertex.tolerance = ToleranceFor(gap);
}

// The other ends of the edges at each vertex.
std::vector<std::vector<int>> NeighboursOf(const Brep& brep) {
  std::vector<std::vector<int>> neighbours(brep.vertices.size());
  for (const Brep::Edge& edge : brep.edges) {
    if (edge.start == Brep::kNoVertex || edge.start == edge.end) continue;
    neighbours[edge.start].push_back(edge.end);
    neighbours[edge.end].push_back(edge.start);
  }
  return neighbours;
}

// Where its surfaces meet at a shallow angle, or all but touch, the point where they alone meet is
// known only to their rounding over that angle: settled there before some of its edges had curves,
// a vertex can lie microns, or more, along the shallow direction from where the curves that those
// edges then took from the file pass. The place that the file gave it is then the better one, and
// is taken where it closes more tightly there on the surfaces and curves together; a vertex that
// closes exactly where it was settled gains nothing by it, and stays. Nor is it taken where it lies
// within the tolerance of a vertex at the other end of one of its edges: the curves of that one may
// end anywhere within its tolerance, past the place the file gave, and the boundary of a face that
// has both would cross itself there, as where a file's edge of 0.12 microns ends at a vertex whose
// curves miss each other by 0.4. Each vertex is judged against the others as they are held where
// they were settled, so that the order in which they are taken decides nothing.
void KeepWhereTheFilePutThem(Brep& brep, const std::vector<Brep::Vertex>& given,
                             const std::vector<Meeting>& meetings) {
  const std::vector<Brep::Vertex> settled = brep.vertices;
  const std::vector<std::vector<int>> neighbours = NeighboursOf(brep);
  for (size_t i = 0; i < settled.size(); ++i) {
    const double gap = meetings[i].GapAt(settled[i].position);
    if (settled[i].position == given[i].position || gap <= kExact) continue;
    if (!(meetings[i].GapAt(given[i].position) < gap)) continue;
    const bool isClear = std::ranges::none_of(neighbours[i], [&](int other) {
      return Distance(given[i].position, settled[other].position) <= settled[other].tolerance;
    });
    if (!isClear) continue;
    brep.vertices[i] = given[i];
    HoldOnCurves(brep.vertices[i], meetings[i]);
  }
}

}  // namespace

void Refit(Brep& brep, std::span<const RoughEdge> rough) {
  std::vector<EdgeFitter> fitters;
  std::vector<Curve> curves;
  for (size_t i = 0; i < rough.size(); ++i) {
    curves.push_back(fitters.emplace_back(brep, brep.edges[i], rough[i]).Unbounded());
  }

  std::vector<Meeting> meetings = MeetingsOf(brep, rough, curves);
  const std::vector<Brep::Vertex> given = brep.vertices;
  for (size_t i = 0; i < meetings.size(); ++i) {
    Brep::Vertex& vertex = brep.vertices[i];
    const bool isOld = !vertex.origin.ids.empty();
    if (isOld && meetings[i].GapAt(vertex.position) <= std::max(kExact, vertex.tolerance)) continue;
    vertex.position = meetings[i].Solve(vertex.position);
    vertex.tolerance = 0;
  }
  KeepEdgesOpen(brep, given);

  for (size_t i = 0; i < curves.size(); ++i) {
    if (!curves[i]) curves[i] = fitters[i].BetweenVertices();
  }
  meetings = MeetingsOf(brep, rough, curves);
  for (size_t i = 0; i < meetings.size(); ++i) HoldOnCurves(brep.vertices[i], meetings[i]);
  KeepWhereTheFilePutThem(brep, given, meetings);
  for (size_t i = 0; i < curves.size(); ++i) fitters[i].Finish(curves[i], brep.edges[i]);
}

}  // namespace corvane::bridge
