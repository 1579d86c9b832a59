// B-splines are evaluated by repeated interpolation of their weighted control points, and
// differentiated by differencing those points. Surfaces go through the basis functions instead,
// which all their rows of points share.

#include "geom/spline.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "corvane/geom/construct.h"
#include "corvane/geom/work.h"
#include "geom/shape_traits.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

// Left without initialisers: whole arrays of these are scratch space.
struct Weighted {
  double x, y, z, w;

  Vec3 Numerator() const { return {x, y, z}; }
};

// The sums of every evaluation are made of these, each made in place: GCC leaves some small
// functions of this file out of line when left to itself, and a call costs more than the sum.
[[gnu::always_inline]] inline Weighted Combine(double p, const Weighted& a, double q,
                                               const Weighted& b) {
  return {p * a.x + q * b.x, p * a.y + q * b.y, p * a.z + q * b.z, p * a.w + q * b.w};
}

// A control point of a spline without weights. Its sums are those of `Weighted` but for the
// weight's, which are all 1 and 0 there: leaving them out changes no bit of the others.
struct Plain {
  double x, y, z;

  Vec3 Numerator() const { return {x, y, z}; }
};

[[gnu::always_inline]] inline Plain Combine(double p, const Plain& a, double q, const Plain& b) {
  return {p * a.x + q * b.x, p * a.y + q * b.y, p * a.z + q * b.z};
}

// Made in place, as `Combine` is.
template <class Spline>
[[gnu::always_inline]] inline Weighted WeightedPoint(const Spline& spline, int index) {
  const double w = spline.weights.empty() ? 1 : spline.weights[index];
  const Vec3& p = spline.points[index];
  return {w * p.x, w * p.y, w * p.z, w};
}

void Append(const Weighted& point, bool rational, BCurve& curve) {
  curve.points.push_back(rational ? point.Numerator() / point.w : point.Numerator());
  if (rational) curve.weights.push_back(point.w);
}

using Basis = std::array<double, kMaxSplineDegree + 1>;
template <class Point>
using PieceOf = std::array<Point, kMaxSplineDegree + 1>;
using Piece = PieceOf<Weighted>;

// Below this degree a Bezier piece saves too little to be worth telling apart.
constexpr int kLeastBezierDegree = 4;

// The index of the knot that starts the polynomial piece in force at `t`, as `PieceAt` gives it,
// looked for first at `guess`: the points of a search mostly stay in one piece. Above a knot, the
// piece that starts at the last knot not past `t` and ends beyond it is the one that `PieceAt`
// finds, wherever that lies in the range.
[[gnu::always_inline]] inline int PieceNear(const KnotVector& direction, double t, Side side,
                                            int guess) {
  const bool holds = side == Side::kAbove && guess >= direction.degree &&
                     guess < direction.PointCount() && direction.knots[guess] <= t &&
                     t < direction.knots[guess + 1];
  return holds ? guess : direction.PieceAt(t, side);
}

// One polynomial piece of a spline direction, at one parameter.
class PieceEvaluator {
 public:
  [[gnu::always_inline]] PieceEvaluator(const KnotVector& direction, double t, Side side)
      : PieceEvaluator(direction, t, side, kNoGuess) {}
  // Where the piece is likely the one whose first control point is `guessedFirst`. Made in place,
  // as `Combine` is.
  [[gnu::always_inline]] PieceEvaluator(const KnotVector& direction, double t, Side side,
                                        int guessedFirst)
      : degree_(direction.degree),
        t_(direction.Reduce(t, side)),
        first_(PieceNear(direction, t_, side, guessedFirst + degree_) - degree_),
        knots_(direction.knots.data() + first_),
        bezier_(degree_ >= kLeastBezierDegree && IsBezier(knots_, degree_)) {}

  static constexpr int kNoGuess = -1;

  // The index of the first of the degree + 1 control points that shape the piece.
  int First() const { return first_; }

  // `pointAt(j)` gives control point First() + j.
  template <class Point, class Source>
  void Derive(const Source& pointAt, std::span<Point> derivatives) const {
    PieceOf<Point> points;
    for (int j = 0; j <= degree_; ++j) points[j] = pointAt(j);
    for (int order = 0; order < std::ssize(derivatives); ++order) {
      if (order > degree_) {
        derivatives[order] = {};
        continue;
      }
      if (order > 0) Difference(points, order);
      derivatives[order] = Interpolate(points, order);
    }
  }

  // The share of each control point in the derivatives of orders 0 to `order`, at most 2. The
  // recursion that gives them differentiates only in its last `order` rounds, so the orders share
  // the rounds before those, and the order that parts from the others in a round shares that
  // round's quotients too. Only the first degree + 1 shares of the orders asked for are ever read,
  // and a basis is taken for every point evaluated: filling the rest would cost more than the
  // recursion.
  //
  // `kDegree`, where above 0, is the piece's degree, known when the code is made: the loops then
  // have their bounds, and do the same sums in the same order.
  //
  // `kPlainOnly` makes the recursion for order 0 alone, apart from the one that derivatives take.
  template <int kDegree = 0, bool kPlainOnly = false>
  std::array<Basis, 3> BasesTo(int order) const {
    // No piece of a lower degree is told apart as a Bezier piece.
    if (kDegree > 0 && kDegree < kLeastBezierDegree) {
      return BasesOver<kDegree, kPlainOnly>(order, SpanKnots{knots_, t_});
    }
    return bezier_ ? BasesOver<kDegree, kPlainOnly>(
                         order, BezierKnots{knots_[degree_ + 1] - knots_[0],
                                            knots_[degree_ + 1] - t_, t_ - knots_[0]})
                   : BasesOver<kDegree, kPlainOnly>(order, SpanKnots{knots_, t_});
  }

  // The shares of order 0 alone, as `BasesTo` gives them.
  template <int kDegree = 0>
  Basis PlainBasis() const {
    return BasesTo<kDegree, true>(0)[0];
  }

  // The recursion of `BasesTo` over the knots of the piece, as `Knots` gives their differences.
  template <int kDegree, bool kPlainOnly, class Knots>
  std::array<Basis, 3> BasesOver(int order, const Knots& knots) const {
    if constexpr (kPlainOnly) order = 0;
    const int top = DegreeIs<kDegree>();
    std::array<Basis, 3> bases;
    for (int k = 0; k <= order; ++k) std::fill_n(bases[k].begin(), top + 1, 0.0);
    Basis& plain = bases[0];
    plain[top] = 1;
    for (int degree = 1; degree <= top; ++degree) {
      // Below `low` every share is still nought. The order that first differentiates in this round
      // has until now been the same as order 0. Each share adds to the one below it, which is
      // carried to the next step in hand.
      const int low = top - degree + 1;
      double below = plain[low - 1];
      if (low <= order) {
        Basis& parting = bases[low];
        double partingBelow = parting[low - 1];
        for (int j = low; j <= top; ++j) {
          const double share = Quotient(plain[j], knots.Span(j, degree));
          plain[j - 1] = below + share * knots.After(j, degree);
          below = share * knots.Before(j);
          parting[j - 1] = partingBelow + share * -degree;
          partingBelow = share * degree;
        }
        parting[top] = partingBelow;
      } else {
        for (int j = low; j <= top; ++j) {
          const double share = Quotient(plain[j], knots.Span(j, degree));
          plain[j - 1] = below + share * knots.After(j, degree);
          below = share * knots.Before(j);
        }
      }
      plain[top] = below;
      for (int k = low + 1; k <= std::min(order, top); ++k) {
        Basis& basis = bases[k];
        double derivedBelow = basis[low - 1];
        for (int j = low; j <= top; ++j) {
          const double share = Quotient(basis[j], knots.Span(j, degree));
          basis[j - 1] = derivedBelow + share * -degree;
          derivedBelow = share * degree;
        }
        basis[top] = derivedBelow;
      }
    }
    return bases;
  }

  // The steps from the first point to each other, which `Blend` weighs.
  template <int kDegree = 0>
  Piece StepsFromFirst(const Piece& points) const {
    Piece steps;
    TakeStepsFromFirst<kDegree>(points, steps);
    return steps;
  }
  template <int kDegree = 0>
  void TakeStepsFromFirst(const Piece& points, Piece& steps) const {
    const int top = DegreeIs<kDegree>();
    for (int j = 1; j <= top; ++j) steps[j] = Combine(1, points[j], -1, points[0]);
  }

  // Sums from the first point, so that equal points, as at a pole, give derivatives of exactly 0.
  template <int kDegree = 0>
  Weighted Blend(const Piece& points, const Piece& steps, const Basis& basis, int order) const {
    const int top = DegreeIs<kDegree>();
    Weighted sum{};
    for (int j = 1; j <= top; ++j) sum = Combine(1, sum, basis[j], steps[j]);
    return order == 0 ? Combine(1, sum, 1, points[0]) : sum;
  }

 private:
  template <int kDegree>
  int DegreeIs() const {
    return kDegree > 0 ? kDegree : degree_;
  }

  // The differences of the knots that the recursions take, for the piece's parameter. In a
  // Bezier piece the first degree + 1 knots are one value and the rest another, so that every such
  // difference is one of three, found once: the same numbers, and so the same bits.
  struct SpanKnots {
    const double* knots;
    double t;

    double Span(int j, int degree) const { return knots[j + degree] - knots[j]; }
    double After(int j, int degree) const { return knots[j + degree] - t; }
    double Before(int j) const { return t - knots[j]; }
  };
  struct BezierKnots {
    double span, after, before;

    double Span(int, int) const { return span; }
    double After(int, int) const { return after; }
    double Before(int) const { return before; }
  };

  // Knots never fall, so that the ends of each run tell.
  static bool IsBezier(const double* knots, int degree) {
    return knots[0] == knots[degree] && knots[degree + 1] == knots[2 * degree + 1];
  }

  // A span of one, as every span of a patch written on the unit square is, divides by nothing.
  static double Quotient(double share, double span) { return span == 1 ? share : share / span; }

  template <class Point>
  void Difference(PieceOf<Point>& points, int order) const {
    const int degree = degree_ - order + 1;
    const double bezierFactor = bezier_ ? degree / (knots_[degree_ + 1] - knots_[0]) : 0;
    for (int j = degree_; j >= order; --j) {
      const double factor = bezier_ ? bezierFactor : degree / (knots_[j + degree] - knots_[j]);
      points[j] = Combine(factor, Combine(1, points[j], -1, points[j - 1]), 0, points[j]);
    }
  }

  template <class Point>
  Point Interpolate(const PieceOf<Point>& points, int order) const {
    PieceOf<Point> work;
    std::copy(points.begin() + order, points.begin() + degree_ + 1, work.begin() + order);
    const int degree = degree_ - order;
    if (bezier_) {
      const double share = (t_ - knots_[0]) / (knots_[degree_ + 1] - knots_[0]);
      for (int round = 1; round <= degree; ++round) {
        for (int j = degree_; j >= order + round; --j) {
          work[j] = Combine(1 - share, work[j - 1], share, work[j]);
        }
      }
      return work[degree_];
    }
    for (int round = 1; round <= degree; ++round) {
      for (int j = degree_; j >= order + round; --j) {
        const double share = (t_ - knots_[j]) / (knots_[j + degree + 1 - round] - knots_[j]);
        work[j] = Combine(1 - share, work[j - 1], share, work[j]);
      }
    }
    return work[degree_];
  }

  int degree_;
  double t_;
  int first_;
  const double* knots_;
  bool bezier_;
};

thread_local std::uint64_t stretchBoxesGathered = 0;
thread_local std::uint64_t surfacePoints = 0;
constinit thread_local std::uint64_t surfacePointLimit = kNoWorkLimit;

void CountSurfacePoints(std::uint64_t count) {
  surfacePoints += count;
  if (surfacePoints > surfacePointLimit) [[unlikely]]
    throw WorkSpent();
}

}  // namespace

std::uint64_t SplineSurfacePointsEvaluated() { return surfacePoints; }

void CountSplineSurfacePointsTakenAgain(std::uint64_t count) { CountSurfacePoints(count); }

std::uint64_t LimitSplineSurfacePoints(std::uint64_t limit) {
  return std::exchange(surfacePointLimit, limit);
}

std::uint64_t PieceBoxes::StretchesGathered() { return stretchBoxesGathered; }

double KnotVector::Reduce(double t, Side side) const {
  if (!periodic) return t;
  const Interval range = Range();
  t = WrapFrom(t, range.low, range.Length());
  return side == Side::kBelow && t == range.low ? range.high : t;
}

int KnotVector::PieceAt(double t, Side side) const {
  const Interval range = Range();
  const auto first = knots.begin() + degree, last = knots.begin() + PointCount() + 1;
  const bool below = t >= range.high || (side == Side::kBelow && t > range.low);
  const auto end = below ? std::lower_bound(first, last, range.Clamp(t))
                         : std::upper_bound(first, last, range.Clamp(t));
  return std::clamp(static_cast<int>(end - knots.begin()) - 1, degree, PointCount() - 1);
}

std::vector<double> KnotVector::Breaks() const {
  std::vector<double> breaks;
  std::unique_copy(knots.begin() + degree, knots.begin() + PointCount() + 1,
                   std::back_inserter(breaks));
  return breaks;
}

std::vector<double> KnotVector::Samples() const {
  constexpr int kLeastSamples = 8;
  const std::vector<double> breaks = Breaks();
  const int pieces = static_cast<int>(breaks.size()) - 1;
  const int steps = degree == 1 ? 1 : std::max(degree + 1, kLeastSamples / pieces);
  std::vector<double> samples;
  for (int i = 0; i < pieces; ++i) {
    for (int j = 0; j < steps; ++j) {
      samples.push_back(Interval{breaks[i], breaks[i + 1]}.At(static_cast<double>(j) / steps));
    }
  }
  samples.push_back(breaks.back());
  return samples;
}

PieceBoxes::PieceBoxes(const BCurve& spline)
    : knots_(spline),
      sound_(std::ranges::all_of(spline.weights, [](double w) { return w > 0; })),
      last_(spline.degree) {
  if (!sound_) return;
  for (int piece = spline.degree; piece < knots_.PointCount(); ++piece) {
    Box3& box = boxes_.emplace_back();
    for (int j = piece - spline.degree; j <= piece; ++j) box.Add(spline.points[j]);
    box = box.Inflated(RoundingMargin(box));
  }
}

int PieceBoxes::PieceAt(double t, Side side) {
  const Interval range = knots_.Range();
  const std::span<const double> knots = knots_.knots;
  // Inside the range, the piece in force has its first knot below the parameter, or at it when
  // taken from above, and its last knot above it, or at it when taken from below.
  const bool holds = range.low < t && t < range.high &&
                     (side == Side::kAbove ? knots[last_] <= t && t < knots[last_ + 1]
                                           : knots[last_] < t && t <= knots[last_ + 1]);
  if (!holds) last_ = knots_.PieceAt(t, side);
  return last_;
}

std::optional<Box3> PieceBoxes::Between(double low, double high) {
  ++stretchBoxesGathered;
  const Interval range = knots_.Range();
  if (!sound_ || (!knots_.periodic && (low < range.low || high > range.high))) return {};
  int first = PieceAt(knots_.Reduce(low, Side::kAbove), Side::kAbove);
  int last = PieceAt(knots_.Reduce(high, Side::kBelow), Side::kBelow);
  if (first > last || high - low >= range.Length()) {
    first = knots_.degree;
    last = knots_.PointCount() - 1;
  }
  Box3 box;
  for (int piece = first; piece <= last; ++piece) box.Add(boxes_[piece - knots_.degree]);
  return box;
}

std::optional<std::vector<Box3>> PieceBoxes::Along(const Interval& range) {
  const std::vector<double> breaks = SamplesWithin(knots_.Breaks(), knots_.Period(), range);
  std::vector<Box3> boxes;
  for (size_t i = 1; i < breaks.size(); ++i) {
    const std::optional<Box3> box = Between(breaks[i - 1], breaks[i]);
    if (!box) return std::nullopt;
    boxes.push_back(*box);
  }
  return boxes;
}

void EvaluateSpline(const BCurve& curve, double t, Side side, std::span<Vec3> derivatives) {
  const int count = static_cast<int>(derivatives.size());
  const PieceEvaluator piece(curve, t, side);
  const int known = std::min(count, curve.degree + 1);
  if (curve.weights.empty()) {
    PieceOf<Plain> plain;
    piece.Derive(
        [&](int j) {
          const Vec3& p = curve.points[piece.First() + j];
          return Plain{p.x, p.y, p.z};
        },
        std::span(plain).first(known));
    for (int k = 0; k < count; ++k) derivatives[k] = k < known ? plain[k].Numerator() : Vec3{};
    return;
  }
  Piece weighted;
  piece.Derive([&](int j) { return WeightedPoint(curve, piece.First() + j); },
               std::span(weighted).first(known));
  for (int k = 0; k < count; ++k) {
    derivatives[k] = k < known ? weighted[k].Numerator() : Vec3{};
    if (curve.weights.empty()) continue;
    double binomial = 1;
    for (int i = 1; i <= std::min(k, known - 1); ++i) {
      binomial = binomial * (k - i + 1) / i;
      derivatives[k] -= binomial * weighted[i].w * derivatives[k - i];
    }
    derivatives[k] = derivatives[k] / weighted[0].w;
  }
}

namespace {

// The control points that shape a patch, row by row along u, with the steps from the first point
// of each row to the others.
struct Rows {
  std::array<Piece, kMaxSplineDegree + 1> points;
  std::array<Piece, kMaxSplineDegree + 1> steps;
};

thread_local std::uint64_t patchesGathered = 0;

// `kU` and `kV`, where above 0, are the surface's degrees, as `BasesTo` takes its own.
template <int kU = 0, int kV = 0>
void FillRows(const BSurface& surface, const PieceEvaluator& inU, const PieceEvaluator& inV,
              Rows& rows) {
  ++patchesGathered;
  const int stride = surface.v.Count();
  const int uDegree = kU > 0 ? kU : surface.u.degree, vDegree = kV > 0 ? kV : surface.v.degree;
  for (int i = 0; i <= uDegree; ++i) {
    const int first = (inU.First() + i) * stride + inV.First();
    for (int j = 0; j <= vDegree; ++j) rows.points[i][j] = WeightedPoint(surface, first + j);
    inV.TakeStepsFromFirst<kV>(rows.points[i], rows.steps[i]);
  }
}

Rows RowsOf(const BSurface& surface, const PieceEvaluator& inU, const PieceEvaluator& inV) {
  Rows rows;
  FillRows(surface, inU, inV, rows);
  return rows;
}

// Each row blended across v: by order in v.
template <int kU = 0, int kV = 0>
std::array<Piece, 3> ColumnsOf(const Rows& rows, int uDegree, const PieceEvaluator& inV,
                               int order) {
  const std::array<Basis, 3> vBases = inV.BasesTo<kV>(order);
  std::array<Piece, 3> columns;
  const int rowCount = kU > 0 ? kU : uDegree;
  for (int i = 0; i <= rowCount; ++i) {
    for (int k = 0; k <= order; ++k) {
      columns[k][i] = inV.Blend<kV>(rows.points[i], rows.steps[i], vBases[k], k);
    }
  }
  return columns;
}

std::array<Piece, 3> ColumnsOf(const BSurface& surface, const PieceEvaluator& inU,
                               const PieceEvaluator& inV, int order) {
  return ColumnsOf(RowsOf(surface, inU, inV), surface.u.degree, inV, order);
}

template <int kU = 0>
SurfacePoint BlendColumns(const PieceEvaluator& inU, const std::array<Basis, 3>& uBases,
                          const std::array<Piece, 3>& columns, int order) {
  CountSurfacePoints(1);
  // By order in v, then in u. Those that the order leaves out are nought; the others are all set
  // below.
  std::array<std::array<Weighted, 3>, 3> d;
  if (order == 1) d = {};
  for (int k = 0; k <= order; ++k) {
    const Piece steps = inU.StepsFromFirst<kU>(columns[k]);
    for (int i = 0; i + k <= order; ++i) d[k][i] = inU.Blend<kU>(columns[k], steps, uBases[i], i);
  }
  const double w = d[0][0].w;
  const Vec3 position = d[0][0].Numerator() / w;
  if (order == 0) return {position};
  const double wu = d[0][1].w, wv = d[1][0].w;
  const Vec3 du = (d[0][1].Numerator() - wu * position) / w;
  const Vec3 dv = (d[1][0].Numerator() - wv * position) / w;
  return {position,
          du,
          dv,
          (d[0][2].Numerator() - 2 * wu * du - d[0][2].w * position) / w,
          (d[1][1].Numerator() - wu * dv - wv * du - d[1][1].w * position) / w,
          (d[2][0].Numerator() - 2 * wv * dv - d[2][0].w * position) / w};
}

SurfacePoint BlendColumns(const PieceEvaluator& inU, const std::array<Piece, 3>& columns,
                          int order) {
  return BlendColumns(inU, inU.BasesTo(order), columns, order);
}

// The position alone, as `BlendColumns` gives it at order 0, to the bit: the same sums of the
// same shares, row by row, without the rows and columns that derivatives keep.
template <int kU, int kV>
Vec3 PositionInPieces(const BSurface& surface, const PieceEvaluator& inU,
                      const PieceEvaluator& inV) {
  CountSurfacePoints(1);
  const Basis uBasis = inU.PlainBasis<kU>(), vBasis = inV.PlainBasis<kV>();
  const int stride = surface.v.Count();
  const int uDegree = kU > 0 ? kU : surface.u.degree, vDegree = kV > 0 ? kV : surface.v.degree;
  Piece column, row, steps;
  for (int i = 0; i <= uDegree; ++i) {
    const int first = (inU.First() + i) * stride + inV.First();
    for (int j = 0; j <= vDegree; ++j) row[j] = WeightedPoint(surface, first + j);
    inV.TakeStepsFromFirst<kV>(row, steps);
    column[i] = inV.Blend<kV>(row, steps, vBasis, 0);
  }
  inU.TakeStepsFromFirst<kU>(column, steps);
  const Weighted sum = inU.Blend<kU>(column, steps, uBasis, 0);
  return sum.Numerator() / sum.w;
}

// A degree known when the code is made, or 0 for any.
template <int kDegree>
using Degree = std::integral_constant<int, kDegree>;

template <int kU, class Visit>
decltype(auto) WithVDegree(int vDegree, Visit&& visit) {
  switch (vDegree) {
    case 1: return visit(Degree<kU>{}, Degree<1>{});
    case 2: return visit(Degree<kU>{}, Degree<2>{});
    case 3: return visit(Degree<kU>{}, Degree<3>{});
    default: return visit(Degree<kU>{}, Degree<0>{});
  }
}

// Calls `visit` with the surface's degrees as `Degree`s where they are among the commonest, each up
// to cubic, else with 0 for any. What is made for each does the same sums in the same order.
template <class Visit>
decltype(auto) WithDegrees(const BSurface& surface, Visit&& visit) {
  switch (surface.u.degree) {
    case 1: return WithVDegree<1>(surface.v.degree, visit);
    case 2: return WithVDegree<2>(surface.v.degree, visit);
    case 3: return WithVDegree<3>(surface.v.degree, visit);
    default: return WithVDegree<0>(surface.v.degree, visit);
  }
}

}  // namespace

SurfacePoint EvaluateSpline(const BSurface& surface, const UV& uv, Side uSide, Side vSide,
                            int order) {
  const PieceEvaluator inU(surface.u, uv.u, uSide), inV(surface.v, uv.v, vSide);
  if (order == 0) {
    return {WithDegrees(surface, [&]<int kU, int kV>(Degree<kU>, Degree<kV>) {
      return PositionInPieces<kU, kV>(surface, inU, inV);
    })};
  }
  return BlendColumns(inU, ColumnsOf(surface, inU, inV, order), order);
}

struct SplineStepper::Patch {
  Rows rows;
};

SplineStepper::SplineStepper(const BSurface& surface) : surface_(surface) {}

SplineStepper::~SplineStepper() {
  // Searches on one thread nest only a few deep.
  constexpr size_t kMostSpare = 8;
  std::vector<std::unique_ptr<Patch>>& spares = SparePatches();
  if (patch_ && spares.size() < kMostSpare) spares.push_back(std::move(patch_));
}

std::vector<std::unique_ptr<SplineStepper::Patch>>& SplineStepper::SparePatches() {
  thread_local std::vector<std::unique_ptr<Patch>> spares;
  return spares;
}

std::uint64_t SplineStepper::PatchesGathered() { return patchesGathered; }

namespace {

// A stepper's evaluation on its patch, for surfaces of degrees `kU` and `kV` where they are above
// 0, or of any degrees.
template <int kU, int kV>
SurfacePoint EvaluateOnPatch(const BSurface& surface, const UV& uv, Rows& rows,
                             std::array<int, 2>& firsts) {
  constexpr int kOrder = 2;
  const PieceEvaluator inU(surface.u, uv.u, Side::kAbove, firsts[0]);
  const PieceEvaluator inV(surface.v, uv.v, Side::kAbove, firsts[1]);
  if (inU.First() != firsts[0] || inV.First() != firsts[1]) {
    FillRows<kU, kV>(surface, inU, inV, rows);
    firsts = {inU.First(), inV.First()};
  }
  return BlendColumns<kU>(inU, inU.BasesTo<kU>(kOrder),
                          ColumnsOf<kU, kV>(rows, surface.u.degree, inV, kOrder), kOrder);
}

using PatchEvaluation = SurfacePoint (*)(const BSurface&, const UV&, Rows&, std::array<int, 2>&);

template <int kU>
PatchEvaluation PatchEvaluationAcross(int vDegree) {
  switch (vDegree) {
    case 1: return &EvaluateOnPatch<kU, 1>;
    case 2: return &EvaluateOnPatch<kU, 2>;
    case 3: return &EvaluateOnPatch<kU, 3>;
    default: return &EvaluateOnPatch<kU, 0>;
  }
}

// The evaluation made for the surface's degrees, where they are among the commonest, each up to
// cubic; else the one for any degrees. Each does the same sums in the same order.
PatchEvaluation PatchEvaluationFor(const BSurface& surface) {
  switch (surface.u.degree) {
    case 1: return PatchEvaluationAcross<1>(surface.v.degree);
    case 2: return PatchEvaluationAcross<2>(surface.v.degree);
    case 3: return PatchEvaluationAcross<3>(surface.v.degree);
    default: return PatchEvaluationAcross<0>(surface.v.degree);
  }
}

}  // namespace

SurfacePoint SplineStepper::Evaluate(const UV& uv) {
  // Left unfilled, or as an earlier stepper left it: only the rows and points of the patch are
  // written before they are read, since a stepper's first point always gathers its patch.
  if (!patch_) {
    std::vector<std::unique_ptr<Patch>>& spares = SparePatches();
    if (spares.empty()) {
      patch_ = std::make_unique_for_overwrite<Patch>();
    } else {
      patch_ = std::move(spares.back());
      spares.pop_back();
    }
  }
  std::array<int, 2> firsts{firstU_, firstV_};
  const SurfacePoint point = PatchEvaluationFor(surface_)(surface_, uv, patch_->rows, firsts);
  firstU_ = firsts[0];
  firstV_ = firsts[1];
  return point;
}

std::array<SurfacePoint, 3> EvaluateSplineAndSteps(const BSurface& surface, const UV& uv,
                                                   const UV& steps, Side uSide, Side vSide) {
  constexpr int kOrder = 2;
  const PieceEvaluator inU(surface.u, uv.u, uSide), inV(surface.v, uv.v, vSide);
  const PieceEvaluator alongU(surface.u, uv.u + steps.u, uSide);
  const PieceEvaluator alongV(surface.v, uv.v + steps.v, vSide);
  const Rows rows = RowsOf(surface, inU, inV);
  const std::array<Piece, 3> columns = ColumnsOf(rows, surface.u.degree, inV, kOrder);
  const std::array<Basis, 3> uBases = inU.BasesTo(kOrder);
  // The columns hold only what lies across v, which a step in u shares while it stays in the
  // piece; the rows, which a step in v shares likewise.
  std::optional<std::array<Piece, 3>> ownAlongU;
  if (alongU.First() != inU.First()) ownAlongU = ColumnsOf(surface, alongU, inV, kOrder);
  const std::array<Piece, 3>& columnsAlongU = ownAlongU ? *ownAlongU : columns;
  const std::array<Piece, 3> columnsAlongV = alongV.First() == inV.First()
                                                 ? ColumnsOf(rows, surface.u.degree, alongV, kOrder)
                                                 : ColumnsOf(surface, inU, alongV, kOrder);
  return {BlendColumns(inU, uBases, columns, kOrder), BlendColumns(alongU, columnsAlongU, kOrder),
          BlendColumns(inU, uBases, columnsAlongV, kOrder)};
}

SplineLine::SplineLine(const BSurface& surface, int fixed, double value, const Interval& reach,
                       int order)
    : along_(fixed == 0 ? surface.v : surface.u), fixed_(fixed), order_(order) {
  const PieceEvaluator across(fixed == 0 ? surface.u : surface.v, value, Side::kAbove);
  const int stride = surface.v.Count();
  // A periodic line may be asked anywhere, and keeps every point.
  int last = along_.PointCount() - 1;
  if (!along_.periodic) {
    first_ = along_.PieceAt(reach.low, Side::kAbove) - along_.degree;
    last = along_.PieceAt(reach.high, Side::kAbove);
  }
  values_.resize(last - first_ + 1);
  rates_.resize(last - first_ + 1);
  if (order_ > 1) bends_.resize(last - first_ + 1);
  for (int i = first_; i <= last; ++i) {
    std::array<Weighted, 3> derived;
    across.Derive(
        [&](int j) {
          const int k = across.First() + j;
          return WeightedPoint(surface, fixed == 0 ? k * stride + i : i * stride + k);
        },
        std::span(derived).first(order_ + 1));
    const auto spread = [](const Weighted& w) { return std::array<double, 4>{w.x, w.y, w.z, w.w}; };
    values_[i - first_] = spread(derived[0]);
    rates_[i - first_] = spread(derived[1]);
    if (order_ > 1) bends_[i - first_] = spread(derived[2]);
  }
}

SplineLine::Shares SplineLine::SharesAt(double along) const {
  const PieceEvaluator piece(along_, along, Side::kAbove);
  return {piece.First(), piece.BasesTo(order_)};
}

SurfacePoint SplineLine::At(const Shares& shares) const {
  using Sum = std::array<double, 4>;
  CountSurfacePoints(1);
  const Basis &value = shares.bases[0], &rate = shares.bases[1], &bend = shares.bases[2];
  // Summed from the first point, as Blend does, so that at a pole the rates are exactly 0.
  const int first = shares.first - first_;
  const Sum& v0 = values_[first];
  const Sum& r0 = rates_[first];
  Sum d{}, dAlong{}, dAcross{}, dAlongAlong{}, dAlongAcross{}, dAcrossAcross{};
  for (int j = 1; j <= along_.degree; ++j) {
    const Sum& v = values_[first + j];
    const Sum& r = rates_[first + j];
    for (int k = 0; k < 4; ++k) {
      d[k] += value[j] * (v[k] - v0[k]);
      dAlong[k] += rate[j] * (v[k] - v0[k]);
      dAcross[k] += value[j] * (r[k] - r0[k]);
    }
    if (order_ < 2) continue;
    const Sum& b = bends_[first + j];
    const Sum& b0 = bends_[first];
    for (int k = 0; k < 4; ++k) {
      dAlongAlong[k] += bend[j] * (v[k] - v0[k]);
      dAlongAcross[k] += rate[j] * (r[k] - r0[k]);
      dAcrossAcross[k] += value[j] * (b[k] - b0[k]);
    }
  }
  for (int k = 0; k < 4; ++k) {
    d[k] += v0[k];
    dAcross[k] += r0[k];
    if (order_ > 1) dAcrossAcross[k] += bends_[first][k];
  }
  const auto numerator = [](const Sum& s) { return Vec3{s[0], s[1], s[2]}; };
  SurfacePoint p;
  const double w = d[3];
  p.position = numerator(d) / w;
  const Vec3 alongRate = (numerator(dAlong) - dAlong[3] * p.position) / w;
  const Vec3 acrossRate = (numerator(dAcross) - dAcross[3] * p.position) / w;
  p.du = fixed_ == 0 ? acrossRate : alongRate;
  p.dv = fixed_ == 0 ? alongRate : acrossRate;
  if (order_ < 2) return p;
  const Vec3 alongBend =
      (numerator(dAlongAlong) - 2 * dAlong[3] * alongRate - dAlongAlong[3] * p.position) / w;
  const Vec3 acrossBend =
      (numerator(dAcrossAcross) - 2 * dAcross[3] * acrossRate - dAcrossAcross[3] * p.position) / w;
  p.duv = (numerator(dAlongAcross) - dAlong[3] * acrossRate - dAcross[3] * alongRate -
           dAlongAcross[3] * p.position) /
          w;
  p.duu = fixed_ == 0 ? acrossBend : alongBend;
  p.dvv = fixed_ == 0 ? alongBend : acrossBend;
  return p;
}

BCurve IsoSpline(const BSurface& surface, int fixed, double value) {
  const BSurface::Direction& along = fixed == 0 ? surface.v : surface.u;
  const PieceEvaluator across(fixed == 0 ? surface.u : surface.v, value, Side::kAbove);
  const int stride = surface.v.Count();
  BCurve curve{.degree = along.degree, .knots = along.knots, .periodic = along.periodic};
  for (int i = 0; i < along.Count(); ++i) {
    Weighted point;
    across.Derive(
        [&](int j) {
          const int k = across.First() + j;
          return WeightedPoint(surface, fixed == 0 ? k * stride + i : i * stride + k);
        },
        std::span<Weighted>(&point, 1));
    Append(point, !surface.weights.empty(), curve);
  }
  return curve;
}

namespace {

// The polar form of one piece of degree `degree`, whose knots start at `knots`, between two
// parameters `low` and `high` within it: the control points of the piece's part between them.
// Point i is the polar form taken at degree - i arguments `low` and the rest `high`, so that it
// weighs the most at `high` the higher i is. Every step is between two points, so that a positive
// weight stays positive.
// Each point is the same interpolation, to the bit, that the polar form at its own arguments would
// make, round by round: the rounds at `low` come first, and the points that start with as many of
// them share those rounds, as all points share each round's quotients.
class PolarForm {
 public:
  PolarForm(const double* knots, int degree, double low, double high) : degree_(degree) {
    for (int round = 1; round <= degree; ++round) {
      for (int j = round; j <= degree; ++j) {
        const double span = knots[j + degree + 1 - round] - knots[j];
        atLow_[round][j] = (low - knots[j]) / span;
        atHigh_[round][j] = (high - knots[j]) / span;
      }
    }
  }

  Piece PointsOf(Piece points) const {
    Piece part;
    // After `lows` rounds at `low`, the rounds left are taken at `high` on a copy: they touch only
    // the points from `lows` on.
    for (int lows = 0;; ++lows) {
      Piece rest;
      std::copy(points.begin() + lows, points.begin() + degree_ + 1, rest.begin() + lows);
      for (int round = lows + 1; round <= degree_; ++round) Round(rest, round, atHigh_[round]);
      part[degree_ - lows] = rest[degree_];
      if (lows == degree_) return part;
      Round(points, lows + 1, atLow_[lows + 1]);
    }
  }

 private:
  using Shares = std::array<double, kMaxSplineDegree + 1>;

  void Round(Piece& points, int round, const Shares& shares) const {
    for (int j = degree_; j >= round; --j) {
      points[j] = Combine(1 - shares[j], points[j - 1], shares[j], points[j]);
    }
  }

  int degree_;
  std::array<Shares, kMaxSplineDegree + 1> atLow_;
  std::array<Shares, kMaxSplineDegree + 1> atHigh_;
};

// The pieces of one direction that the interval touches, by the knots that start them, and the
// interval taken into the range. None if it runs across the seam of a periodic direction.
struct PieceReach {
  int first = 0;
  int last = 0;
  Interval within;
};

std::optional<PieceReach> PiecesOver(const KnotVector& direction, const Interval& interval) {
  const Interval range = direction.Range();
  const double middle = interval.Middle();
  const double shift = direction.Reduce(middle, Side::kAbove) - middle;
  Interval within{interval.low + shift, interval.high + shift};
  const double slack = 1e-12 * std::max(1.0, range.Length());
  if (within.low < range.low - slack || within.high > range.high + slack) {
    if (direction.periodic) return std::nullopt;
  }
  within = {range.Clamp(within.low), range.Clamp(within.high)};
  const int first = direction.PieceAt(within.low, Side::kAbove);
  return PieceReach{first, std::max(first, direction.PieceAt(within.high, Side::kBelow)), within};
}

HullNet PointsOf(const BSurface& surface, int firstRow, int lastRow, int firstColumn,
                 int lastColumn) {
  HullNet net{lastRow - firstRow + 1, lastColumn - firstColumn + 1, {}};
  net.points.reserve(net.rows * net.columns);
  for (int i = firstRow; i <= lastRow; ++i) {
    for (int j = firstColumn; j <= lastColumn; ++j) {
      net.points.push_back(surface.points[i * surface.v.Count() + j]);
    }
  }
  return net;
}

// The net of the part of one piece each way, from the polar form: first along u for each row of
// the piece's points, then along v for each row of those.
HullNet NetWithinPieces(const BSurface& surface, const PieceReach& inU, const PieceReach& inV) {
  const int p = surface.u.degree, q = surface.v.degree, stride = surface.v.Count();
  const PolarForm alongU(surface.u.knots.data() + inU.first - p, p, inU.within.low,
                         inU.within.high);
  const PolarForm alongV(surface.v.knots.data() + inV.first - q, q, inV.within.low,
                         inV.within.high);
  std::vector<Piece> rows(p + 1);  // (i, j): point i of the part in u, of row j in v.
  for (int j = 0; j <= q; ++j) {
    Piece column;
    for (int k = 0; k <= p; ++k) {
      column[k] = WeightedPoint(surface, (inU.first - p + k) * stride + inV.first - q + j);
    }
    const Piece part = alongU.PointsOf(column);
    for (int i = 0; i <= p; ++i) rows[i][j] = part[i];
  }
  HullNet net{p + 1, q + 1, {}};
  net.points.reserve(net.rows * net.columns);
  for (int i = 0; i <= p; ++i) {
    const Piece part = alongV.PointsOf(rows[i]);
    for (int j = 0; j <= q; ++j) net.points.push_back(part[j].Numerator() / part[j].w);
  }
  return net;
}

}  // namespace

HullNet HullNetOver(const BSurface& surface, const UVBox& box) {
  if (std::ranges::any_of(surface.weights, [](double w) { return !(w > 0); })) return {};
  const KnotVector u(surface.u), v(surface.v);
  const std::optional<PieceReach> inU = PiecesOver(u, box.u), inV = PiecesOver(v, box.v);
  const std::array<bool, 2> across = {!inU || inU->first != inU->last,
                                      !inV || inV->first != inV->last};
  HullNet net;
  if (!inU || !inV) {
    net = PointsOf(surface, 0, u.PointCount() - 1, 0, v.PointCount() - 1);
  } else if (!across[0] && !across[1]) {
    net = NetWithinPieces(surface, *inU, *inV);
  } else {
    net = PointsOf(surface, inU->first - u.degree, inU->last, inV->first - v.degree, inV->last);
  }
  net.acrossKnots = across;
  return net;
}

std::vector<Vec3> HullPointsOver(const BCurve& curve, const Interval& range) {
  if (std::ranges::any_of(curve.weights, [](double w) { return !(w > 0); })) return {};
  const KnotVector direction(curve);
  const std::optional<PieceReach> reach = PiecesOver(direction, range);
  const int p = curve.degree;
  if (!reach || reach->first != reach->last) {
    const int first = reach ? reach->first - p : 0;
    const int last = reach ? reach->last : direction.PointCount() - 1;
    std::vector<Vec3> points;
    for (int i = first; i <= last; ++i) points.push_back(curve.points[i]);
    return points;
  }
  Piece piece;
  for (int k = 0; k <= p; ++k) piece[k] = WeightedPoint(curve, reach->first - p + k);
  const PolarForm form(curve.knots.data() + reach->first - p, p, reach->within.low,
                       reach->within.high);
  const Piece part = form.PointsOf(piece);
  std::vector<Vec3> points;
  for (int i = 0; i <= p; ++i) points.push_back(part[i].Numerator() / part[i].w);
  return points;
}

BCurve InsertKnot(const BCurve& curve, double t) {
  const int piece = KnotVector(curve).PieceAt(t, Side::kAbove);
  BCurve refined = curve;
  refined.points.clear();
  refined.weights.clear();
  const bool rational = !curve.weights.empty();
  for (int i = 0; i <= std::ssize(curve.points); ++i) {
    if (i <= piece - curve.degree || i > piece) {
      const int kept = i > piece ? i - 1 : i;
      refined.points.push_back(curve.points[kept]);
      if (rational) refined.weights.push_back(curve.weights[kept]);
      continue;
    }
    const double share = (t - curve.knots[i]) / (curve.knots[i + curve.degree] - curve.knots[i]);
    Append(Combine(1 - share, WeightedPoint(curve, i - 1), share, WeightedPoint(curve, i)),
           rational, refined);
  }
  refined.knots.insert(refined.knots.begin() + piece + 1, t);
  return refined;
}

}  // namespace corvane
