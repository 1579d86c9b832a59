/*
 * Finds a curve of constant slope by sliding points of a given arc over the surface until outward
 * normal . direction has the wanted value. The middle of the arc goes first. Exact curves through
 * the place it reaches are tried, and if none keeps the angle, 65 points along the arc are moved
 * likewise and joined by a spline. A curve is given back only after its slope has been sampled.
 */
#include "change/isocline.h"

#include <algorithm>

#include "change/contact.h"

namespace gyx {
namespace {

class IsoclineFinder {
 public:
  IsoclineFinder(const OrientedSurface& shape, const Vec3& direction, double sine)
      : shape_(shape), direction_(direction), sine_(sine) {}

  // By Newton's method, the way in which the slope changes fastest.
  std::optional<SurfaceFoot> PointNear(Vec3 point) const {
    constexpr int kMaxSteps = 50;
    constexpr double kMaxChange = 0.25;  // Of the sine in one step, which keeps it on its side.
    for (int step = 0; step < kMaxSteps; ++step) {
      const SurfaceFoot foot = shape_.Project(point);
      const PrincipalCurvatures curvatures = shape_.surface.Curvatures(foot.uv);
      const Vec3 gradient = SlopeGradient(curvatures);
      // On a plane both sides are 0, so the comparison must include equality to stop here, ahead
      // of the division by the squared length.
      if (Length(gradient) <= kSmoothAngle * Sharpest(curvatures)) return std::nullopt;
      const double lack = sine_ - Dot(foot.normal, direction_);
      if (std::abs(lack) <= kSettled) return foot;
      // To first order this changes the sine by the clamped lack: from 0.1 with 0.9 wanted, the
      // lack of 0.8 is cut to 0.25 and the step aims at 0.35. The next round projects the point
      // back onto the surface.
      point = foot.position +
              std::clamp(lack, -kMaxChange, kMaxChange) / SquaredLength(gradient) * gradient;
    }
    return std::nullopt;
  }

  // The line or circle through a point of the isocline, if that is what it is.
  std::optional<Arc> SimpleThrough(const SurfaceFoot& foot, double length) const {
    std::vector<Curve> candidates;
    if (const auto* sphere = shape_.surface.As<Sphere>()) {
      const Vec3 radial = Reject(foot.position - sphere->frame.origin, direction_);
      // Taking the radial part away from the foot leaves the circle's centre, on the axis through
      // the sphere's centre.
      candidates.push_back(
          Circle{Frame::About(foot.position - radial, direction_, radial), Length(radial)});
    }
    for (int fixed : {0, 1}) {
      const std::optional<Curve> curve = IsoCurve(shape_.surface, fixed, foot.uv[fixed]);
      if (curve && curve->IsAnalytic()) candidates.push_back(*curve);
    }
    for (const Curve& curve : candidates) {
      const double middle = curve.Project(foot.position).parameter;
      // A line is centred on the foot, so that parameter 3 and length 10 give -2 to 8. Other
      // curves get one whole period.
      const double reach = curve.As<Line>() ? length / 2 : curve.Period() / 2;
      const Arc arc{curve, {middle - reach, middle + reach}};
      if (HasTheAngle(arc)) return arc;
    }
    return std::nullopt;
  }

  std::optional<Arc> SplineBeside(const Arc& beside) const {
    constexpr int kSpans = 64;  // Good to about 3e-7 of the size of a closed curve.
    std::vector<Vec3> points;
    std::vector<double> parameters;
    for (int i = 0; i <= kSpans; ++i) {
      parameters.push_back(double(i) / kSpans);
      const std::optional<SurfaceFoot> foot = PointNear(beside.At(parameters.back()));
      if (!foot) return std::nullopt;
      points.push_back(foot->position);
    }
    const bool periodic = AreCoincident(beside.At(0), beside.At(1));
    // The two end searches start from points that coincide but need not be equal, so the ring is
    // closed by hand.
    if (periodic) points.back() = points.front();
    return Arc::Whole(Interpolate(points, parameters, periodic));
  }

  bool HasTheAngle(const Arc& arc, double tolerance = kSmoothAngle) const {
    return std::ranges::all_of(kSampleFractions, [&](double fraction) {
      return std::abs(Dot(shape_.Project(arc.At(fraction)).normal, direction_) - sine_) <=
             tolerance;
    });
  }

 private:
  static constexpr double kSettled = kAngularTolerance / 10;

  static double Sharpest(const PrincipalCurvatures& curvatures) {
    return std::max(std::abs(curvatures.values[0]), std::abs(curvatures.values[1]));
  }

  // Of outward normal . direction. A surface that bends towards its normal turns that backwards.
  Vec3 SlopeGradient(const PrincipalCurvatures& curvatures) const {
    Vec3 gradient;
    for (int i : {0, 1}) {
      const Vec3& way = curvatures.directions[i];
      gradient -= curvatures.values[i] * Dot(way, direction_) * way;
    }
    return shape_.sense ? gradient : -gradient;
  }

  // Held by reference, so the shape must outlive the finder.
  const OrientedSurface& shape_;
  Vec3 direction_;
  double sine_;
};

}  // namespace

std::optional<Arc> IsoclineNear(const Arc& beside, const OrientedSurface& shape,
                                const Vec3& direction, double sine) {
  // A spline is further off where it joins points of different isoclines.
  constexpr double kSplineSlope = 1e-4;
  const IsoclineFinder finder(shape, direction, sine);
  const std::optional<SurfaceFoot> foot = finder.PointNear(beside.At(0.5));
  if (!foot) return std::nullopt;
  if (const auto simple = finder.SimpleThrough(*foot, beside.Bounds().Diagonal())) return simple;
  const std::optional<Arc> spline = finder.SplineBeside(beside);
  // The middle did reach the angle, so failing from here on is an error and not the answer that
  // there is no curve.
  Require(spline && finder.HasTheAngle(*spline, kSplineSlope), GYX_ERROR_taper_failed_c);
  return spline;
}

}  // namespace gyx
