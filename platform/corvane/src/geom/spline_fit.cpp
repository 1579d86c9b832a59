// Cubic interpolation. The derivatives at the points are solved for first, from the continuity of
// the second derivative; the control points then follow directly. A surface is fitted by rows of
// such curves, and columns through their control points.

#include "corvane/geom/construct.h"
#include "geom/numerics.h"

namespace corvane {
namespace {

constexpr int kCubic = 3;

// below * x[i - 1] + diagonal * x[i] + above * x[i + 1] = value.
struct Equation {
  double below = 0;
  double diagonal = 1;
  double above = 0;
  Vec3 value;
};

// The indices run round the cycle. The diagonal is at least twice the rest of its row, so each
// sweep more than halves the error.
std::vector<Vec3> SolveCyclic(const std::vector<Equation>& equations) {
  constexpr int kSweeps = 56;
  const size_t n = equations.size();
  std::vector<Vec3> x(n);
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    for (size_t i = 0; i < n; ++i) {
      const Equation& e = equations[i];
      x[i] = (e.value - e.below * x[(i + n - 1) % n] - e.above * x[(i + 1) % n]) / e.diagonal;
    }
  }
  return x;
}

class Interpolation {
 public:
  Interpolation(std::span<const Vec3> points, std::span<const double> parameters)
      : points_(points), t_(parameters), last_(static_cast<int>(points.size()) - 1) {}

  BCurve Periodic() const {
    std::vector<Equation> equations{Continuity(last_ - 1, 0)};
    for (int i = 1; i < last_; ++i) equations.push_back(Continuity(i - 1, i));
    std::vector<Vec3> rates = SolveCyclic(equations);
    rates.push_back(rates.front());
    BCurve curve = WithRates(rates);
    curve.periodic = true;
    return curve;
  }

  BCurve Open(const Vec3& startRate, const Vec3& endRate) const {
    std::vector<Equation> equations{{.value = startRate}};
    for (int i = 1; i < last_; ++i) equations.push_back(Continuity(i - 1, i));
    equations.push_back({.value = endRate});
    return WithRates(SolveCyclic(equations));
  }

  // The ends leave as the polynomials through the four nearest points do.
  BCurve Open() const { return Open(EndRate(0, 1), EndRate(last_, -1)); }

 private:
  double Width(int piece) const { return t_[piece + 1] - t_[piece]; }
  Vec3 Slope(int piece) const { return (points_[piece + 1] - points_[piece]) / Width(piece); }

  Equation Continuity(int before, int after) const {
    const double left = Width(before), right = Width(after);
    return {right, 2 * (left + right), left, 3 * (right * Slope(before) + left * Slope(after))};
  }

  Vec3 EndRate(int end, int inwards) const {
    const int count = std::min(last_, kCubic);
    Vec3 rate;
    for (int j = 1; j <= count; ++j) {
      const int at = end + j * inwards;
      double weight = 1 / (t_[at] - t_[end]);
      for (int k = 1; k <= count; ++k) {
        const double other = t_[end + k * inwards];
        if (k != j) weight *= (t_[end] - other) / (t_[at] - other);
      }
      rate += weight * (points_[at] - points_[end]);
    }
    return rate;
  }

  // Each inner control point is the blossom at three consecutive knots.
  BCurve WithRates(const std::vector<Vec3>& rates) const {
    BCurve curve{.degree = kCubic};
    curve.knots.assign(kCubic, t_.front());
    curve.knots.insert(curve.knots.end(), t_.begin(), t_.end());
    curve.knots.insert(curve.knots.end(), kCubic, t_.back());
    curve.points = {points_[0], points_[0] + Width(0) / 3 * rates[0]};
    for (int i = 1; i < last_; ++i) {
      const double left = Width(i - 1), right = Width(i);
      const Vec3 second = (6 * Slope(i) - 4 * rates[i] - 2 * rates[i + 1]) / right;
      curve.points.push_back(points_[i] + (right - left) / 3 * rates[i] -
                             left * right / 6 * second);
    }
    curve.points.push_back(points_[last_] - Width(last_ - 1) / 3 * rates[last_]);
    curve.points.push_back(points_[last_]);
    return curve;
  }

  std::span<const Vec3> points_;
  std::span<const double> t_;
  int last_;
};

// ---- Surfaces ----

constexpr int kFewestSteps = 8, kMostSteps = 512;

// The count of even steps that should bring a gap down by `excess`, since it shrinks with the
// fourth power of the step; a little more, and at least a quarter more than `count`.
int NextCount(int count, double excess) {
  constexpr double kMargin = 1.15;
  const double aim = kMargin * count * std::sqrt(std::sqrt(excess));
  return std::min(kMostSteps, std::max(count + count / 4, static_cast<int>(std::ceil(aim))));
}

// Whether finer steps still bring the fit closer. Steps `growth` times as many shrink the gap over
// a smooth surface by the fourth power of that, and across a fold by about `growth` itself. Where
// it shrinks by less than the square root, the gap is not the steps' doing: it comes from the other
// parameter, which can be made no finer, or from the surface itself, as at a tear or round a spine
// that is known only so closely. More steps would only make the fit larger.
bool StillShrinks(double gap, double finerGap, double growth) {
  return finerGap * std::sqrt(growth) <= gap;
}

// Of the surface over a window: its points, and its rates at the ends of each line of points.
class SurfaceSamples {
 public:
  SurfaceSamples(const Surface& surface, const UVBox& window)
      : surface_(surface), window_(window) {}

  // The cubic through the surface's points at `steps` of parameter `along`, where the other
  // parameter is `across`. With `inRate`, the curve through the surface's rates in the other
  // parameter instead, which is how the first curve changes with `across`.
  BCurve CubicAlong(int along, std::span<const double> steps, double across, bool inRate) const {
    const auto at = [&](double t, Side side) {
      UV uv;
      uv[along] = t;
      uv[1 - along] = across;
      return along == 0 ? surface_.Evaluate(uv, side) : surface_.Evaluate(uv, Side::kAbove, side);
    };
    const auto value = [&](const SurfacePoint& p) {
      return inRate ? (along == 0 ? p.dv : p.du) : p.position;
    };
    const auto rate = [&](const SurfacePoint& p) {
      return inRate ? p.duv : (along == 0 ? p.du : p.dv);
    };
    std::vector<Vec3> points;
    points.reserve(steps.size());
    SurfacePoint first, last;
    for (size_t i = 0; i < steps.size(); ++i) {
      const bool isLast = i + 1 == steps.size();
      const SurfacePoint point = at(steps[i], isLast ? Side::kBelow : Side::kAbove);
      if (i == 0) first = point;
      if (isLast) last = point;
      points.push_back(value(point));
    }
    return Interpolation(points, steps).Open(rate(first), rate(last));
  }

  // The largest gap between the surface and the cubics through its points, halfway between steps.
  double Stray(int along, std::span<const double> steps) const {
    double worst = 0;
    for (double across : EvenSteps(window_[1 - along], 2)) {
      const Curve fit = CubicAlong(along, steps, across, false);
      for (size_t i = 1; i < steps.size(); ++i) {
        UV uv;
        uv[along] = (steps[i - 1] + steps[i]) / 2;
        uv[1 - along] = across;
        worst = std::max(worst, Distance(fit.Position(uv[along]), surface_.Position(uv)));
      }
    }
    return worst;
  }

  // Even steps along one parameter, as few as keep to the tolerance, or else the closer of the
  // last two counts tried.
  std::vector<double> StepsAlong(int along, double tolerance) const {
    int count = kFewestSteps;
    std::vector<double> steps = EvenSteps(window_[along], count);
    double stray = Stray(along, steps);
    while (stray > tolerance && count < kMostSteps) {
      const int next = NextCount(count, stray / tolerance);
      std::vector<double> finer = EvenSteps(window_[along], next);
      const double finerStray = Stray(along, finer);
      const bool shrinks = StillShrinks(stray, finerStray, static_cast<double>(next) / count);
      if (finerStray < stray) {
        steps = std::move(finer);
        stray = finerStray;
        count = next;
      }
      if (!shrinks) break;
    }
    return steps;
  }

  BSurface Through(std::span<const double> us, std::span<const double> vs) const;
  // The largest gap between the surface and the fit at the middles of the cells of the steps.
  double StrayInside(const Surface& fit, std::span<const double> us,
                     std::span<const double> vs) const;

 private:
  const Surface& surface_;
  const UVBox& window_;
};

// The rows along v go through the surface's points; the columns along u then go through the rows'
// control points. How those control points change with u comes from the same interpolation of the
// surface's rates in u, and starts and ends the columns.
BSurface SurfaceSamples::Through(std::span<const double> us, std::span<const double> vs) const {
  std::vector<BCurve> rows, rowRates;
  for (double u : us) rows.push_back(CubicAlong(1, vs, u, false));
  for (double u : {us.front(), us.back()}) rowRates.push_back(CubicAlong(1, vs, u, true));

  BSurface fit{.v = {kCubic, rows[0].knots}};
  const size_t columns = rows[0].points.size();
  for (size_t j = 0; j < columns; ++j) {
    std::vector<Vec3> points;
    for (const BCurve& row : rows) points.push_back(row.points[j]);
    const BCurve column =
        Interpolation(points, us).Open(rowRates[0].points[j], rowRates[1].points[j]);
    fit.u = {kCubic, column.knots};
    fit.points.resize(column.points.size() * columns);
    for (size_t i = 0; i < column.points.size(); ++i)
      fit.points[i * columns + j] = column.points[i];
  }
  return fit;
}

double SurfaceSamples::StrayInside(const Surface& fit, std::span<const double> us,
                                   std::span<const double> vs) const {
  double worst = 0;
  for (size_t i = 1; i < us.size(); ++i) {
    for (size_t j = 1; j < vs.size(); ++j) {
      const UV uv{(us[i - 1] + us[i]) / 2, (vs[j - 1] + vs[j]) / 2};
      worst = std::max(worst, Distance(fit.Position(uv), surface_.Position(uv)));
    }
  }
  return worst;
}

}  // namespace

BCurve Interpolate(std::span<const Vec3> points, std::span<const double> parameters,
                   bool periodic) {
  const Interpolation interpolation(points, parameters);
  return periodic ? interpolation.Periodic() : interpolation.Open();
}

BCurve Approximate(const Arc& arc, double tolerance) {
  constexpr int kMaxRounds = 14;
  const double period = arc.curve.Period();
  const bool periodic = period > 0 && arc.range.Length() >= period * (1 - 4 * kEpsilon);
  std::vector<double> parameters = arc.curve.Spans(arc.range);
  for (int round = 0;; ++round) {
    std::vector<Vec3> points;
    for (double t : parameters) points.push_back(arc.curve.Position(t));
    const Interpolation interpolation(points, parameters);
    const Curve fit =
        periodic ? interpolation.Periodic()
                 : interpolation.Open(arc.curve.Evaluate(arc.range.low).first,
                                      arc.curve.Evaluate(arc.range.high, Side::kBelow).first);

    std::vector<double> finer{parameters[0]};
    for (size_t i = 1; i < parameters.size(); ++i) {
      const Interval piece{parameters[i - 1], parameters[i]};
      const auto strays = [&](const GaussNode& node) {
        const double t = piece.At(node.place);
        return !AreCoincident(fit.Position(t), arc.curve.Position(t), tolerance / 2);
      };
      if (std::ranges::any_of(kGauss3, strays)) finer.push_back(piece.Middle());
      finer.push_back(piece.high);
    }
    if (finer.size() == parameters.size() || round == kMaxRounds) return *fit.As<BCurve>();
    parameters = std::move(finer);
  }
}

// Steps that suffice along the borders and middle lines can still leave the middles of the cells
// too far off, and then both are made finer, while that still helps.
BSurface Approximate(const Surface& surface, const UVBox& window, double tolerance) {
  const SurfaceSamples samples(surface, window);
  std::array<std::vector<double>, 2> steps{samples.StepsAlong(0, tolerance),
                                           samples.StepsAlong(1, tolerance)};
  BSurface fit = samples.Through(steps[0], steps[1]);
  double stray = samples.StrayInside(fit, steps[0], steps[1]);
  while (stray > tolerance) {
    std::array<std::vector<double>, 2> finer;
    double growth = 1;
    for (int i : {0, 1}) {
      const int count = static_cast<int>(steps[i].size()) - 1;
      const int next = NextCount(count, stray / tolerance);
      growth = std::max(growth, static_cast<double>(next) / count);
      finer[i] = EvenSteps(window[i], next);
    }
    if (growth == 1) break;
    BSurface finerFit = samples.Through(finer[0], finer[1]);
    const double finerStray = samples.StrayInside(finerFit, finer[0], finer[1]);
    const bool shrinks = StillShrinks(stray, finerStray, growth);
    if (finerStray < stray) {
      fit = std::move(finerFit);
      stray = finerStray;
      steps = std::move(finer);
    }
    if (!shrinks) break;
  }
  return fit;
}

}  // namespace corvane
