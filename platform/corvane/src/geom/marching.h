// Walking along the intersection of two surfaces, and the curve that such a walk leaves behind.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "corvane/geom/shapes.h"
#include "geom/work_limits.h"

namespace corvane {

// Where the sine between the normals is below this, two surfaces touch and do not cross.
inline constexpr double kTouchingSine = 1e-5;

// A point on both surfaces.
struct Station {
  Vec3 position;
  std::array<SurfaceFoot, 2> feet;
  Vec3 tangent;  // Unit, in the direction of the walk.

  // Along the intersection; its length is the sine of the angle at which the surfaces cross.
  Vec3 Crossing() const { return Cross(feet[0].normal, feet[1].normal); }
  bool IsTouching() const { return Length(Crossing()) < kTouchingSine; }
};

struct Walk {
  std::vector<Station> stations;  // From the start on.
  bool arrived = false;
};

class Marcher {
 public:
  Marcher(const Surface& first, const Surface& second) : surfaces_{first, second} {}

  // The station at or near `point`; none if the surfaces have no common point there.
  std::optional<Station> StationNear(const Vec3& point) const;
  // The station at `point` itself; none unless it lies on both surfaces. Where they all but touch,
  // a point on both is known only loosely across the crossing, and StationNear may settle it some
  // way from where it was given.
  std::optional<Station> StationAt(const Vec3& point) const;

  // Sets out on the side of `heading`. Stops at `target` (which may be the start), where the
  // surfaces touch, at the border of a surface, or outside `limits`.
  Walk March(Station start, const Vec3& heading, const Station& target, const Box3& limits) const;

  // The curve through two or more stations. The last of a periodic one repeats the first.
  Curve CurveThrough(std::span<const Station> stations, bool periodic) const;

 private:
  std::optional<Station> StepFrom(const Station& from, double length) const;
  bool IsSafeStep(const Station& from, const Station& to, double length) const;
  bool Reaches(const Station& from, const Station& target, double step) const;
  std::optional<Station> LastBeforeBorder(const Station& from, double length) const;
  double FirstStep(const Station& start, const Box3& limits) const;
  double LongestStep() const;

  std::array<Surface, 2> surfaces_;
};

// The points of a marched curve evaluated so far, each with the work that evaluating it counted.
// One edge's curve is evaluated at the same places again and again: at the ends of its spans by
// its survey against each face near it, at the samples of each search of a foot on it, by the
// checks of its faces and by the measures; and each point is settled anew onto both surfaces.
// A point taken again counts that work again, so that a bound on the work is reached where it would
// be without the keep.
struct Curve::KeptPoints {
  // The first points asked are kept, at most this many, some 80 kB: on shells of free-form faces
  // that takes nine in ten of the points asked again, and four times as many would take 7% more.
  static constexpr size_t kMostKeptPoints = 512;
  struct Kept {
    CurvePoint point;
    CountedWork cost;
  };
  std::mutex mutex;
  std::map<std::tuple<double, Side, bool>, Kept> points;  // By parameter, side and second.
};

// Counts the point as one of a marched intersection curve, and charges it besides for the points of
// other curves that settling it onto both surfaces evaluated, one more for each
// `kCurvePointsPerIntersectionPoint` of them or part of that: a foot on a surface made from a curve
// is a search along that curve, which no other count holds. Where both surfaces are closed forms,
// or B-surfaces whose points are counted apart, the point costs one. A point asked before is taken
// from `kept`, to the last bit, and charged what it cost then.
CurvePoint EvaluateIntersection(const IntersectionCurve& curve, Curve::KeptPoints& kept, double t,
                                Side side, bool withSecond);

// The parameter in the piece of the guide from point `piece` to the next at which the curve is
// level with `point` along the chord of that piece: the point of the curve there is settled in the
// plane through `point` square to the chord, so that it is `point` itself wherever `point` lies on
// the curve. None where there is no such piece, or `point` lies beyond either end of it.
std::optional<double> ParameterAbreast(const IntersectionCurve& curve, size_t piece,
                                       const Vec3& point);

// About what settling a point of a marched curve costs where each foot on the two surfaces is
// found in closed form, in evaluations of a conic, whose sine and cosine are what a search along a
// curve mostly spends.
inline constexpr std::uint64_t kCurvePointsPerIntersectionPoint = 8;

// Points of curves other than marched intersection curves evaluated so far on this thread.
std::uint64_t CurvePointsEvaluated();

}  // namespace corvane
