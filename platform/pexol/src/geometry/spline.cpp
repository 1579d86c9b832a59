/*
 * Reads B-spline curves and surfaces from the application's data and evaluates them with their
 * derivatives, rational or not. Define copies knots, control points and weights, and must have
 * returned kOk before anything is evaluated. Evaluation takes the few basis functions that count
 * at a parameter, sums the weighted control points in homogeneous coordinates and divides by the
 * summed weight. A curve takes its control points from the caller at each evaluation, so that they
 * can move while knots and weights stay as defined; a surface uses the points it stored.
 */
#include "geometry/spline.h"

#include <algorithm>

namespace PEXOL160000 {
namespace {

using Status = PEXOL_GLR3_bs_status;

// Five-point Gauss-Legendre quadrature on [-1, 1]: abscissa and weight.
constexpr std::pair<double, double> kGauss[] = {{-0.906179845938664, 0.236926885056189},
                                                {-0.538469310105683, 0.478628670499366},
                                                {0, 0.568888888888889},
                                                {0.538469310105683, 0.478628670499366},
                                                {0.906179845938664, 0.236926885056189}};
// With five abscissas to a piece, this makes 40 evaluations for a knot span that is not empty.
constexpr int kQuadraturePiecesPerSpan = 8;

// Without weights given, all are one.
bool ReadControlPoints(int count, const double* coordinates, const double* givenWeights,
                       std::vector<Vec3>& points, std::vector<double>& weights) {
  points.clear();
  weights.clear();
  for (int i = 0; i < count; ++i) {
    points.emplace_back(coordinates + 3 * i);
    weights.push_back(givenWeights ? givenWeights[i] : 1);
    // Weights above zero keep the divisor of a rational point above zero within the knot range. On
    // failure the lists are left partly filled.
    if (!IsFinite(points[i]) || !std::isfinite(weights[i]) || weights[i] <= 0) return false;
  }
  return true;
}

// A point in homogeneous coordinates, summed from control points.
struct Weighted {
  void Add(const RealVec& point, const Real& share) {
    sum = sum + point * share;
    weight = weight + share;
  }

  RealVec sum;
  Real weight;
};

}  // namespace

bool SplineBasis::Define(int degree, int count, const double* knots, bool periodic) {
  if (degree < 1 || count <= degree || !knots) return false;
  degree_ = degree;
  count_ = count;
  periodic_ = periodic;
  // Reads count + degree + 1 knots, so the caller's array must hold as many: 8 for a cubic with 4
  // control points.
  knots_.assign(knots, knots + count + degree + 1);
  return std::ranges::all_of(knots_, [](double knot) { return std::isfinite(knot); }) &&
         std::ranges::is_sorted(knots_) && knots_[degree] < knots_[count];
}

SplineBasis::Values SplineBasis::At(Real t) const {
  // The shift is a plain number, so the derivatives carried by t survive the wrap.
  t = t + (range().Wrap(t.value) - t.value);
  // Finds a span that is not empty, which keeps every divisor below above zero. With degree 2 and
  // knots 0 0 0 1 2 2 2, t = 1 and t = 2 both use the span from 1 to 2. Without a period, a t
  // outside the range uses the first or last such span, whose polynomial goes on.
  int span = degree_;
  while (span + 1 < count_ && knots_[span + 1] < knots_[count_] &&
         (knots_[span + 1] <= t.value || knots_[span + 1] == knots_[span])) {
    ++span;
  }

  // The Cox-de Boor recurrence, with the product rule applied to each of its two terms.
  Values values{span - degree_, {{1.0, 0.0, 0.0}}};
  // Each pass splits every lower function between two neighbours, by rise and 1 - rise. From 0 to
  // 1 at t = 0.25, degree 1 gives the values 0.75 and 0.25 and the slopes -1 and 1.
  for (int degree = 1; degree <= degree_; ++degree) {
    std::vector<std::array<Real, 3>> raised(degree + 1);
    for (int j = 0; j < degree; ++j) {
      const double low = knots_[span - degree + 1 + j], high = knots_[span + 1 + j];
      const std::array<Real, 3>& lower = values.functions[j];
      const Real rise = (t - low) / (high - low);
      for (int order = 0; order < 3; ++order) {
        Real share = rise * lower[order];
        if (order > 0) share = share + lower[order - 1] * (order / (high - low));
        // The right neighbour is set and the left one added to, so j must go upward: raised[j]
        // already holds the share from j - 1.
        raised[j + 1][order] = share;
        raised[j][order] = raised[j][order] + lower[order] - share;
      }
    }
    values.functions = std::move(raised);
  }
  return values;
}

Status SplineCurve::Define(const PEXOL_GLR3_bs_data& data) {
  const bool rational =
      (data.mask & kBsRationality) && data.rationality == PEXOL_GLR3_bs_rationality::kRational;
  const int needed =
      kBsDegree | kBsControlPointCount | kBsKnots | kBsControlPoints | (rational ? kBsWeights : 0);
  if ((data.mask & needed) != needed || !data.control_points || (rational && !data.weights)) {
    return Status::kInsufficientData;
  }

  header_ = data;
  // The header keeps only the plain fields. Knots, points and weights are copied below, and the
  // caller's arrays are not held on to.
  header_.knots = header_.control_points = header_.weights = nullptr;
  header_.control_point_nodes = nullptr;
  // A field whose bit is not in the mask is not to be read, so it gets a default here.
  if (!(data.mask & kBsRigidity)) header_.rigidity = PEXOL_GLR3_bs_rigidity::kFlexible;
  if (!(data.mask & kBsPeriodicity)) header_.periodicity = PEXOL_GLR3_bs_periodicity::kNonPeriodic;
  if (!rational) header_.rationality = PEXOL_GLR3_bs_rationality::kNonRational;

  const bool periodic = header_.periodicity == PEXOL_GLR3_bs_periodicity::kPeriodic;
  // The basis goes first, as it refuses a count that is not above the degree before any control
  // point is read.
  const bool sound = basis_.Define(data.degree, data.n_control_points, data.knots, periodic) &&
                     ReadControlPoints(data.n_control_points, data.control_points,
                                       rational ? data.weights : nullptr, points_, weights_);
  return sound ? Status::kOk : Status::kBadData;
}

// Fills in only what the mask asks for. The points are the caller's, while the rest is as defined.
// The buffers are checked before anything is written, so a refusal leaves `data` as it was.
Status SplineCurve::Describe(const std::vector<Vec3>& points, PEXOL_GLR3_bs_data& data) const {
  const auto asked = [&](int bit) { return (data.mask & bit) != 0; };
  if ((asked(kBsKnots) && !data.knots) || (asked(kBsControlPoints) && !data.control_points) ||
      (asked(kBsWeights) && !data.weights)) {
    return Status::kInsufficientData;
  }
  if (asked(kBsRigidity)) data.rigidity = header_.rigidity;
  if (asked(kBsPeriodicity)) data.periodicity = header_.periodicity;
  if (asked(kBsRationality)) data.rationality = header_.rationality;
  if (asked(kBsDegree)) data.degree = header_.degree;
  if (asked(kBsDefinition)) data.definition = header_.definition;
  if (asked(kBsControlPointCount)) data.n_control_points = header_.n_control_points;
  if (asked(kBsContinuity)) data.continuity = header_.continuity;
  if (asked(kBsParameterisation)) {
    data.parameterisation = header_.parameterisation;
    data.knot_spacing = header_.knot_spacing;
  }
  if (asked(kBsKnots)) std::ranges::copy(basis_.knots(), data.knots);
  if (asked(kBsWeights)) std::ranges::copy(weights_, data.weights);
  if (asked(kBsControlPoints)) {
    for (size_t i = 0; i < points.size(); ++i) CopyTo(points[i], data.control_points + 3 * i);
  }
  return Status::kOk;
}

CurveJet SplineCurve::At(const Real& parameter, std::span<const RealVec> points) const {
  const SplineBasis::Values values = basis_.At(parameter);
  // The weighted sum and its first and second derivatives, by order.
  Weighted sums[3];
  for (int j = 0; j < std::ssize(values.functions); ++j) {
    const int index = values.first + j;
    for (int order = 0; order < 3; ++order) {
      sums[order].Add(points[index], values.functions[j][order] * weights_[index]);
    }
  }
  CurveJet jet;
  // From sum = point * weight, differentiated once and twice and solved for the newest term. Each
  // line needs the ones before it. With equal weights the derivatives of the summed weight vanish,
  // and only the plain sums remain.
  jet.point = sums[0].sum / sums[0].weight;
  jet.first = (sums[1].sum - jet.point * sums[1].weight) / sums[0].weight;
  jet.second = (sums[2].sum - jet.first * (2 * sums[1].weight) - jet.point * sums[2].weight) /
               sums[0].weight;
  return jet;
}

Real SplineCurve::Length(std::span<const RealVec> points) const {
  Real length;
  const std::vector<double>& knots = basis_.knots();
  for (int span = basis_.degree(); span < std::ssize(points); ++span) {
    // Half the width of a piece. A span from 0 to 1 gives 1/16, with the pieces centred on 1/16,
    // 3/16 and so on to 15/16. Repeated knots give 0 and are skipped.
    const double half = (knots[span + 1] - knots[span]) / (2 * kQuadraturePiecesPerSpan);
    for (int piece = 0; half > 0 && piece < kQuadraturePiecesPerSpan; ++piece) {
      for (const auto& [abscissa, weight] : kGauss) {
        const double parameter = knots[span] + half * (2 * piece + 1 + abscissa);
        // The Gauss weights add up to 2, so `half` scales them to the width of the piece.
        length = length + Norm(At(parameter, points).first) * (half * weight);
      }
    }
  }
  return length;
}

Status SplineSurface::Define(const PEXOL_GLR3_bs_surface_data& data) {
  const bool rational = data.rationality == PEXOL_GLR3_bs_rationality::kRational;
  const int needed = kBsSurfaceBasics | (rational ? kBsSurfaceWeights : 0);
  if ((data.mask & needed) != needed || !data.control_points || (rational && !data.weights)) {
    return Status::kInsufficientData;
  }
  constexpr auto kPeriodic = PEXOL_GLR3_bs_periodicity::kPeriodic;
  // Must be set before the control points are read. They are stored with v running fastest: with 4
  // points in v, point (2, 1) has index 9.
  rowLength_ = data.n_v_control_points;
  const bool sound = bases_[0].Define(data.u_degree, data.n_u_control_points, data.u_knots,
                                      data.u_periodicity == kPeriodic) &&
                     bases_[1].Define(data.v_degree, data.n_v_control_points, data.v_knots,
                                      data.v_periodicity == kPeriodic) &&
                     ReadControlPoints(data.n_u_control_points * rowLength_, data.control_points,
                                       rational ? data.weights : nullptr, points_, weights_);
  return sound ? Status::kOk : Status::kBadData;
}

// Products of the basis functions in u and v, with the derivative taken in one factor at a time.
// The quotient rule then works as for a curve.
SurfaceJet SplineSurface::At(const Real& u, const Real& v) const {
  const SplineBasis::Values us = bases_[0].At(u), vs = bases_[1].At(v);
  Weighted value, byU, byV;
  for (int i = 0; i < std::ssize(us.functions); ++i) {
    for (int j = 0; j < std::ssize(vs.functions); ++j) {
      const int index = (us.first + i) * rowLength_ + vs.first + j;
      const std::array<Real, 3>&f = us.functions[i], &g = vs.functions[j];
      value.Add(points_[index], f[0] * g[0] * weights_[index]);
      byU.Add(points_[index], f[1] * g[0] * weights_[index]);
      byV.Add(points_[index], f[0] * g[1] * weights_[index]);
    }
  }
  const RealVec point = value.sum / value.weight;
  return {point, (byU.sum - point * byU.weight) / value.weight,
          (byV.sum - point * byV.weight) / value.weight};
}

}  // namespace PEXOL160000
