// Cubic interpolation. The derivatives at the points are solved for first, from the continuity of
// the second derivative; the control points then follow directly.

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

}  // namespace corvane
