#include "foundation/curve_data.h"

#include <algorithm>
#include <span>

#include "corvane/memory.h"
#include "corvane/splines.h"
#include "foundation/xform.h"

namespace {

static_assert(BcurveData::kFormUnset == SLB_BCURVE_form_unset_c);
static_assert(BcurveData::kKnotTypeUnset == SLB_knot_type_unset_c);
static_assert(BcurveData::kSelfIntersectionUnset == SLB_self_intersection_unset_c);

bool ArePointListsEqual(const std::vector<Vec>& a, const std::vector<Vec>& b) {
  return std::ranges::equal(a, b, &Vec::IsCoincident);
}

template <typename Value, typename Equal>
bool AreConditionsEqual(const std::map<int, Value>& a, const std::map<int, Value>& b, Equal equal) {
  return std::ranges::equal(a, b, [&](const auto& first, const auto& second) {
    return first.first == second.first && std::invoke(equal, first.second, second.second);
  });
}

}  // namespace

bool AreDoubleListsEqual(const std::vector<double>& a, const std::vector<double>& b) {
  return std::ranges::equal(
      a, b, [](double x, double y) { return IsEqualWithin(x, y, kRoundingTolerance); });
}

void BcurveInterpolationData::Transform(const Xform& xform) {
  for (Vec& point : points) xform.TransformPoint(point);
  for (auto& [index, direction] : firstDerivativeDirections) direction = xform.rotation * direction;
  for (auto& [index, derivative] : secondDerivatives) {
    derivative = xform.rotation * Dir(derivative) * derivative.Length();
  }
}

bool BcurveInterpolationData::IsEqual(const BcurveInterpolationData& other) const {
  return std::ranges::equal(parameters, other.parameters, IsAngularEqual) &&
         ArePointListsEqual(points, other.points) &&
         AreConditionsEqual(firstDerivativeDirections, other.firstDerivativeDirections,
                            &Dir::IsEqual) &&
         AreConditionsEqual(firstDerivativeMagnitudes, other.firstDerivativeMagnitudes,
                            IsLinearEqual) &&
         AreConditionsEqual(secondDerivatives, other.secondDerivatives, &Vec::IsCoincident);
}

bool BcurveData::GetInterval(std::array<double, 2>& out) const {
  if (!IsValid()) return false;
  out = interval;
  return true;
}

bool BcurveData::HasOnlyExtraConditions() const {
  return interpolation.parameters.empty() && interpolation.points.empty() &&
         !(interpolation.firstDerivativeDirections.empty() &&
           interpolation.firstDerivativeMagnitudes.empty() &&
           interpolation.secondDerivatives.empty());
}

bool BcurveData::SetFromStandardForm(const SLB_BCURVE_sf_s& standardForm,
                                     const std::array<double, 2>* newInterval) {
  degree = standardForm.degree;
  rational = standardForm.is_rational;
  periodic = standardForm.is_periodic;
  closed = standardForm.is_closed;
  form = standardForm.form;
  knotType = standardForm.knot_type;
  selfIntersection = standardForm.self_intersection;

  vertices.clear();
  weights.clear();
  const int spaceDimension = std::min(3, standardForm.vertex_dim - (rational ? 1 : 0));
  for (int i = 0; i < standardForm.n_vertices; ++i) {
    const double* coordinates = standardForm.vertices + i * standardForm.vertex_dim;
    const double weight = rational ? coordinates[standardForm.vertex_dim - 1] : 1.0;
    Vec& vertex = vertices.emplace_back();
    for (int axis = 0; axis < spaceDimension; ++axis) vertex[axis] = coordinates[axis] / weight;
    if (rational) weights.push_back(weight);
  }

  knots.clear();
  for (int i = 0; i < standardForm.n_knots; ++i) {
    knots.insert(knots.end(), standardForm.multiplicities[i], standardForm.knots[i]);
  }

  const size_t overhang = periodic ? 0 : degree;
  if (newInterval) {
    interval = *newInterval;
  } else if (overhang < knots.size()) {
    interval = {knots[overhang], knots[knots.size() - 1 - overhang]};
  }
  return IsValid();
}

void BcurveData::ToStandardForm(SLB_BCURVE_sf_s& standardForm) const {
  std::vector<double> coordinates;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const double weight = rational && i < weights.size() ? weights[i] : 1.0;
    const Vec weighted = vertices[i] * weight;
    coordinates.insert(coordinates.end(), {weighted.x, weighted.y, weighted.z});
    if (rational) coordinates.push_back(weight);
  }

  std::map<double, int> multiplicities;
  for (double knot : knots) ++multiplicities[knot];

  standardForm = {
      .degree = degree,
      .n_vertices = static_cast<int>(vertices.size()),
      .vertex_dim = rational ? 4 : 3,
      .is_rational = rational,
      .vertices = corvane::CopyArray(coordinates),
      .form = static_cast<SLB_BCURVE_form>(form),
      .n_knots = static_cast<int>(multiplicities.size()),
      .multiplicities = corvane::CopyArray(std::views::values(multiplicities)),
      .knots = corvane::CopyArray(std::views::keys(multiplicities)),
      .knot_type = static_cast<SLB_knot_type>(knotType),
      .is_periodic = periodic,
      .is_closed = closed,
      .self_intersection = static_cast<SLB_self_intersection>(selfIntersection),
  };
}

bool BcurveData::SetVertices(const std::vector<Vec>& newVertices) {
  if (newVertices.size() != vertices.size()) return false;
  vertices = newVertices;
  return true;
}

void BcurveData::Transform(const Xform& xform) {
  for (Vec& vertex : vertices) xform.TransformPoint(vertex);
  interpolation.Transform(xform);
}

bool BcurveData::IsEqual(const BcurveData& other) const {
  return degree == other.degree && rational == other.rational && periodic == other.periodic &&
         closed == other.closed && ArePointListsEqual(vertices, other.vertices) &&
         AreDoubleListsEqual(weights, other.weights) && AreDoubleListsEqual(knots, other.knots) &&
         interpolation.IsEqual(other.interpolation);
}

bool BcurveData::FindIncompleteDerivatives(std::set<int>& missingDirections,
                                           std::set<int>& missingMagnitudes,
                                           std::map<int, double>* parameters) const {
  missingDirections.clear();
  missingMagnitudes.clear();
  const auto examine = [&](const auto& conditions) {
    for (int index : std::views::keys(conditions)) {
      if (!interpolation.firstDerivativeDirections.contains(index)) missingDirections.insert(index);
      if (!interpolation.firstDerivativeMagnitudes.contains(index)) missingMagnitudes.insert(index);
    }
  };
  examine(interpolation.firstDerivativeDirections);
  examine(interpolation.firstDerivativeMagnitudes);
  examine(interpolation.secondDerivatives);

  if (parameters) {
    GetParametersForIndices(missingDirections, *parameters);
    GetParametersForIndices(missingMagnitudes, *parameters);
  }
  return !missingDirections.empty() || !missingMagnitudes.empty();
}

void BcurveData::GetParametersForIndices(const std::set<int>& indices,
                                         std::map<int, double>& parameters) const {
  for (int index : indices) {
    if (HasExtraData()) {
      if (0 <= index && index < std::ssize(interpolation.parameters)) {
        parameters.emplace(index, interpolation.parameters[index]);
      }
    } else if (!periodic && !knots.empty()) {
      if (index == 0) parameters.emplace(index, knots.front());
      if (index == std::ssize(vertices) - 1) parameters.emplace(index, knots.back());
    }
  }
}

bool ConicDataUnit::Set(const std::vector<Vec>& conicPoints, double conicRho) {
  points = conicPoints;
  rho = conicRho;
  valid = points.size() >= 3 && IsLinearPositive(rho) && !points[0].IsCoincident(points[1]) &&
          !points[1].IsCoincident(points[2]);
  return valid;
}

void ConicDataUnit::Transform(const Xform& xform) {
  for (Vec& point : points) xform.TransformPoint(point);
}

void CurveDataUnit::MakePart(EntityClass kind) {
  Clear();
  if (kind == EntityClass::kBCurve) curve_.emplace<BcurveData>();
  if (kind == EntityClass::kConic) curve_.emplace<ConicDataUnit>();
}

CurveDataUnit& CurveDataUnit::SetBcurveData(const BcurveData& data) {
  curve_ = data;
  return *this;
}

CurveDataUnit& CurveDataUnit::SetConicData(const ConicDataUnit& data) {
  curve_ = data;
  return *this;
}
