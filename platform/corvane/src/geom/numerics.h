// Root finding, minimisation and quadrature in one variable, and small linear systems.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "corvane/geom/vector.h"

namespace corvane {

inline constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Makes one visitor for std::visit out of several lambdas.
template <class... Cases>
struct Match : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Match(Cases...) -> Match<Cases...>;

constexpr double SignOf(bool positive) { return positive ? 1 : -1; }
constexpr bool HaveOppositeSigns(double a, double b) {
  return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// `count` equal steps over the range, so count + 1 values.
inline std::vector<double> EvenSteps(const Interval& range, int count) {
  std::vector<double> values(count + 1);
  for (int i = 0; i <= count; ++i) values[i] = range.At(static_cast<double>(i) / count);
  return values;
}

// ---- Linear systems ----

// The vector whose dot products with the rows are `values`; none when the rows are nearly
// dependent.
inline std::optional<Vec3> SolveRows(const Vec3& a, const Vec3& b, const Vec3& c,
                                     const Vec3& values, double leastDeterminant) {
  const double determinant = Determinant(a, b, c);
  if (!(std::abs(determinant) > leastDeterminant)) return std::nullopt;
  return (values.x * Cross(b, c) + values.y * Cross(c, a) + values.z * Cross(a, b)) / determinant;
}

// The multiples of `du` and `dv` that come nearest to `step`. A vanishing one gets none.
inline UV ResolveAlong(const Vec3& du, const Vec3& dv, const Vec3& step) {
  const double e = Dot(du, du), f = Dot(du, dv), g = Dot(dv, dv);
  const double p = Dot(du, step), q = Dot(dv, step);
  const double determinant = e * g - f * f;
  if (determinant > Square(kEpsilon * (e + g))) {
    return {(p * g - q * f) / determinant, (q * e - p * f) / determinant};
  }
  if (e + g == 0) return {};
  return e > g ? UV{p / e, 0} : UV{0, q / g};
}

// ---- Roots and minima ----

// A root of `f` between two places where its signs differ, to the last bits, or the first place
// tried where `isClose(x, f(x))` holds. Takes inverse quadratic steps where the last three points
// make that safe, and bisects otherwise; the places tried do not depend on `isClose`.
template <class Function, class Close>
double FindRoot(const Function& f, double a, double b, double fa, double fb, const Close& isClose) {
  constexpr int kMaxSteps = 120;
  if (fa == 0) return a;
  if (fb == 0) return b;
  const double floor = kEpsilon * std::abs(b - a) / 16;
  double fraction = std::clamp(fa / (fa - fb), 1e-3, 1 - 1e-3);
  for (int step = 0; step < kMaxSteps; ++step) {
    const double x = a + fraction * (b - a);
    const double fx = f(x);
    if (fx == 0 || isClose(x, fx)) return x;
    if (HaveOppositeSigns(fx, fa)) {
      std::swap(a, b);
      std::swap(fa, fb);
    }
    const double c = a, fc = fa;
    a = x;
    fa = fx;
    const double margin = (2 * kEpsilon * std::abs(a) + floor) / std::abs(b - a);
    if (!(margin < 0.5)) break;
    const double xi = (a - b) / (c - b), phi = (fa - fb) / (fc - fb);
    fraction =
        phi * phi < xi && Square(1 - phi) < 1 - xi
            ? fa / (fb - fa) * fc / (fb - fc) + (c - a) / (b - a) * fa / (fc - fa) * fb / (fc - fb)
            : 0.5;
    fraction = std::clamp(fraction, margin, 1 - margin);
  }
  return std::abs(fa) < std::abs(fb) ? a : b;
}

// A root of `f` between two places where its signs differ, to the last bits.
template <class Function>
double FindRoot(const Function& f, double a, double b, double fa, double fb) {
  return FindRoot(f, a, b, fa, fb, [](double, double) { return false; });
}

// The roots of `f` that show as a change of sign, or an inner zero, among the rising `samples`.
template <class Function>
std::vector<double> FindRoots(const Function& f, std::span<const double> samples) {
  std::vector<double> roots;
  double before = f(samples[0]);
  for (size_t i = 1; i < samples.size(); ++i) {
    const double here = f(samples[i]);
    if (HaveOppositeSigns(before, here)) {
      roots.push_back(FindRoot(f, samples[i - 1], samples[i], before, here));
    } else if (here == 0 && before != 0 && i + 1 < samples.size()) {
      roots.push_back(samples[i]);
    }
    before = here;
  }
  return roots;
}

// A displacement that depends on one parameter, whose length is to be made least.
struct Residual {
  Vec3 value;
  Vec3 rate;

  double Slope() const { return Dot(value, rate); }
};

// A curve may hook round within less than the linear tolerance of its end: a spline whose last
// points all but repeat all but stands still there, and one whose last point steps back the way it
// came turns round in a stretch far shorter than that step. Either way the slope at the end points
// the wrong way. The slope that tells which way the distance goes from such an end is taken where
// the curve has come a tolerance away from it, on the way to `other`; from any other end, at the
// end itself.
template <class Function>
double EndAsSeen(const Function& residual, double end, double other) {
  constexpr double kStill = 10;  // Tolerances, at the end's rate over the whole way to `other`.
  const Residual at = residual(end);
  const double reach = Length(at.rate) * std::abs(other - end);
  const auto away = [&](double share) {
    return Distance(residual(end + share * (other - end)).value, at.value) >= kLinearTolerance;
  };
  if (!(reach < kStill * kLinearTolerance)) {
    // Where the end's rate would carry the curve a tolerance, it must still run the same way.
    double share = kLinearTolerance / reach;
    if (!(Dot(residual(end + share * (other - end)).rate, at.rate) < 0)) return end;
    while (share > 1e-12 && away(share / 4)) share /= 4;
    return end + share * (other - end);
  }
  for (double share = 1e-12; share < 0.5; share *= 4) {
    if (away(share)) return end + share * (other - end);
  }
  return end;
}

// How short the residual can and must be somewhere between two samples: no shorter than `least`
// anywhere between them, and no longer than `most` at either of them.
struct LengthBounds {
  double least = 0;
  double most = kInfinity;
};

// For a search that knows nothing of where the residual is short.
struct NoBounds {};

// Where the residual is shortest, over the rising `samples` and the minima between them.
// `boundsOf(low, high)`, where given, bounds its length between two neighbouring samples as
// `LengthBounds`. A stretch that cannot come as near as a sample elsewhere is then neither sampled
// nor searched, and the answer is the same as without the bounds: only what could not have won is
// left out.
template <class Function, class Bounds = NoBounds>
double MinimiseOver(const Function& residual, std::span<const double> given,
                    const Bounds& boundsOf = {}) {
  constexpr bool kBounded = !std::is_same_v<Bounds, NoBounds>;
  std::vector<double> samples(given.begin(), given.end());
  if (samples.size() >= 2) {
    const double first = EndAsSeen(residual, samples.front(), samples[1]);
    const double last = EndAsSeen(residual, samples.back(), samples[samples.size() - 2]);
    if (last != samples.back()) samples.insert(samples.end() - 1, last);
    if (first != samples.front()) samples.insert(samples.begin() + 1, first);
  }
  // By stretch: stretch i runs from sample i - 1 to sample i. No sample is nearer than `reach`.
  std::vector<double> floors;
  double reach = kInfinity;
  if constexpr (kBounded) {
    floors.assign(samples.size(), 0);
    for (size_t i = 1; i < samples.size(); ++i) {
      const LengthBounds bounds = boundsOf(samples[i - 1], samples[i]);
      floors[i] = bounds.least;
      reach = std::min(reach, bounds.most);
    }
  }
  const auto isFar = [&](size_t stretch, double than) {
    return kBounded && (stretch == 0 || stretch >= samples.size() || floors[stretch] > than);
  };
  std::vector<Residual> values(samples.size());
  std::vector<bool> known(kBounded ? samples.size() : 0);  // Without bounds, all are.
  const auto valueAt = [&](size_t i) -> const Residual& {
    if constexpr (kBounded) {
      if (!known[i]) values[i] = residual(samples[i]);
      known[i] = true;
    }
    return values[i];
  };
  if constexpr (kBounded) {
    // The ends of the stretch that may come nearest are sampled first: a sample is a far tighter
    // `reach` than the far corner of a box. The nearest sample is no farther than either, and its
    // own stretches' floors no higher, so it and all that tie with it are still sampled below.
    if (samples.size() > 1) {
      const size_t lowest =
          std::distance(floors.begin(), std::min_element(std::next(floors.begin()), floors.end()));
      for (size_t i : {lowest - 1, lowest}) reach = std::min(reach, Length(valueAt(i).value));
    }
  }
  double best = samples[0], least = kInfinity;
  for (size_t i = 0; i < samples.size(); ++i) {
    // A sample of far stretches only is farther than the sample nearest to the stretch of `reach`.
    if (samples.size() > 1 && isFar(i, reach) && isFar(i + 1, reach)) continue;
    if constexpr (!kBounded) values[i] = residual(samples[i]);
    if (const double length = Length(valueAt(i).value); length < least) {
      least = length;
      best = samples[i];
    }
  }
  const auto slope = [&](double t) { return residual(t).Slope(); };
  for (size_t i = 1; i < samples.size(); ++i) {
    // Nothing found in a stretch that cannot come as near as the best so far would be taken.
    if (kBounded && floors[i] > least) continue;
    const Residual &before = valueAt(i - 1), &after = valueAt(i);
    if (!(before.Slope() < 0 && after.Slope() > 0)) continue;
    if (Length(before.value) - 2 * Distance(before.value, after.value) > least) continue;
    const double t = FindRoot(slope, samples[i - 1], samples[i], before.Slope(), after.Slope());
    // Near a minimum, lengths differ by less than their rounding: the root is the better witness.
    const double length = Length(residual(t).value);
    if (length <= least || best == samples[i - 1] || best == samples[i]) {
      least = length;
      best = t;
    }
  }
  return best;
}

// The minimum of the residual's length that lies downhill of `start`, or the end of `range`.
template <class Function>
double MinimiseFrom(const Function& residual, double start, const Interval& range,
                    double longestStep) {
  constexpr int kMaxSteps = 200;
  const auto slope = [&](double t) { return residual(t).Slope(); };
  double t = range.Clamp(start);
  Residual first = residual(t);
  double here = first.Slope();
  double step = -1.25 * here / SquaredLength(first.rate);
  const bool atLow = t == range.low, atHigh = t == range.high;
  if ((atHigh && !(step < 0)) || (atLow && !(step > 0))) {
    // Pushed out of the range: unless the end hooks round, it is the minimum.
    const double in = EndAsSeen(residual, t, atHigh ? range.low : range.high);
    const Residual inside = residual(in);
    if (in != t && (atHigh ? inside.Slope() > 0 : inside.Slope() < 0)) {
      t = in;
      first = inside;
      here = first.Slope();
      step = -1.25 * here / SquaredLength(first.rate);
    }
  }
  if (here == 0) return t;
  for (int i = 0; i < kMaxSteps; ++i, step *= 2) {
    const double next = range.Clamp(t + std::clamp(step, -longestStep, longestStep));
    if (next == t) break;
    const double there = slope(next);
    const bool atEnd = next == range.low || next == range.high;
    // An end that stands still has no slope, whether or not the minimum is there.
    if (HaveOppositeSigns(here, there) || (there == 0 && !atEnd)) {
      return FindRoot(slope, t, next, here, there);
    }
    if (atEnd) {
      // Come to an end that hooks round or stands still, the minimum may lie just short of it.
      const double in = EndAsSeen(residual, next, t), inside = slope(in);
      if (in != next && HaveOppositeSigns(here, inside))
        return FindRoot(slope, t, in, here, inside);
      if (there == 0) return next;
    }
    t = next;
    here = there;
  }
  return t;
}

// ---- Quadrature ----

struct GaussNode {
  double place;  // In (0, 1).
  double weight;
};

// Exact for polynomials up to degree 5.
inline constexpr GaussNode kGauss3[] = {
    {0.1127016653792583115, 5.0 / 18}, {0.5, 8.0 / 18}, {0.8872983346207416885, 5.0 / 18}};

// Exact for polynomials up to degree 15.
inline constexpr GaussNode kGauss8[] = {
    {0.0198550717512318842, 0.0506142681451881296}, {0.1016667612931866302, 0.1111905172266872353},
    {0.2372337950418355071, 0.1568533229389436437}, {0.4082826787521750975, 0.1813418916891809915},
    {0.5917173212478249025, 0.1813418916891809915}, {0.7627662049581644929, 0.1568533229389436437},
    {0.8983332387068133698, 0.1111905172266872353}, {0.9801449282487681158, 0.0506142681451881296}};

// The integral from `from` to `to`, of any value that can be added and scaled.
template <class Function>
auto Integrate(const Function& f, double from, double to,
               std::span<const GaussNode> rule = kGauss8) {
  decltype(f(from)) sum{};
  for (const GaussNode& node : rule) {
    sum += (node.weight * (to - from)) * f(from + node.place * (to - from));
  }
  return sum;
}

// The sum of the integrals between consecutive `samples`.
template <class Function>
auto IntegrateOver(const Function& f, std::span<const double> samples,
                   std::span<const GaussNode> rule = kGauss8) {
  decltype(f(0.0)) sum{};
  for (size_t i = 1; i < samples.size(); ++i) sum += Integrate(f, samples[i - 1], samples[i], rule);
  return sum;
}

// Improves `estimate` by halving, at most `depth` times, until `size` changes by less than
// `tolerance`.
template <class Function, class Value, class Size>
Value RefineIntegral(const Function& f, double from, double to, const Value& estimate,
                     const Size& size, double tolerance, int depth) {
  if (depth == 0) return estimate;
  const double middle = (from + to) / 2;
  Value left = Integrate(f, from, middle);
  Value right = Integrate(f, middle, to);
  if (std::abs(size(left) + size(right) - size(estimate)) > tolerance) {
    left = RefineIntegral(f, from, middle, left, size, tolerance, depth - 1);
    right = RefineIntegral(f, middle, to, right, size, tolerance, depth - 1);
  }
  return left += right;
}

// As `IntegrateOver`, with each panel refined until the whole is good to about 1e-12.
template <class Function, class Size>
auto IntegrateAccurately(const Function& f, std::span<const double> samples, const Size& size,
                         int depth) {
  constexpr double kRelativeAccuracy = 1e-12;
  std::vector<decltype(f(0.0))> panels;
  double magnitude = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    panels.push_back(Integrate(f, samples[i - 1], samples[i]));
    magnitude += std::abs(size(panels.back()));
  }
  decltype(f(0.0)) sum{};
  for (size_t i = 1; i < samples.size(); ++i) {
    sum += RefineIntegral(f, samples[i - 1], samples[i], panels[i - 1], size,
                          kRelativeAccuracy * magnitude, depth);
  }
  return sum;
}

}  // namespace corvane
