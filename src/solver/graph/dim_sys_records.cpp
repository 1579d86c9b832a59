/*
 * Converts B-curve data between the foundation's BcurveData and the solver's record, and answers
 * questions about the description of a drag. The record's constructor copies the shape in and
 * marks the derivative conditions as given. ToSLBBcurveData writes the shape back and uses that
 * mark to decide which conditions return to the curve. DimSysOp stores its arguments and works out
 * the seed's set and the kind of transformation on request.
 */
#include "solver/graph/dim_sys_records.h"

#include "foundation/curve_data.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {
namespace {

template <typename Value>
using Conditions = std::map<int, DimSysBcurveData::Condition<Value>>;

// The mark set here lets WriteBack return a condition even when the target curve has no entry at
// its index.
template <typename Value>
Conditions<Value> AsGiven(const std::map<int, Value>& values) {
  Conditions<Value> conditions;
  for (const auto& [index, value] : values) conditions[index] = {value, true};
  return conditions;
}

// Merges and does not replace: entries of `values` at indices that `conditions` lacks stay as they
// are.
template <typename Value>
void WriteBack(const Conditions<Value>& conditions, bool all, std::map<int, Value>& values) {
  for (const auto& [index, condition] : conditions) {
    // With `all` false, an added condition at index 2 is written if `values` already has an index
    // 2, and skipped otherwise.
    if (all || condition.given || values.contains(index)) values[index] = condition.value;
  }
}

}  // namespace

DimSysOp::DimSysOp(DimSysOpType type, GNode* seed, std::vector<GeometryBase*> seedGeometries,
                   const Vec& position, const Dir& direction)
    : type_(type),
      seed_(seed),
      seedGeometries_(std::move(seedGeometries)),
      position_(position),
      direction_(direction) {}

GNode* DimSysOp::GetSeedGNode() const {
  const auto* geometry = dynamic_cast<const GeometryBase*>(seed_);
  // The cast gives null for a null seed and for a node that is no geometry; both then return seed_
  // itself.
  return geometry && geometry->GetSet() ? geometry->GetSet() : seed_;
}

DimSysDragTransformation DimSysOp::GetTransformationType() const {
  switch (type_) {
    case DimSysOpTypeTranslate:
    case DimSysOpTypePlanarTranslate:
      return DimSysDragTransformationTranslation;
    case DimSysOpTypeRotate:
      return DimSysDragTransformationAxialRotation;
    default:
      return DimSysDragTransformationGeneral;
  }
}

DimSysBcurveData::DimSysBcurveData(const BcurveData& curve)
    : periodicity(curve.periodic ? DimSysBsPeriodicityPeriodic : DimSysBsPeriodicityNonPeriodic),
      rationality(curve.rational ? DimSysBsRationalityRational : DimSysBsRationalityNonRational),
      degree(curve.degree),
      knots(curve.knots),
      controlPoints(curve.vertices),
      weights(curve.weights),
      interpolationPoints(curve.interpolation.points),
      interpolationParameters(curve.interpolation.parameters),
      tangentDirections(AsGiven(curve.interpolation.firstDerivativeDirections)),
      tangentMagnitudes(AsGiven(curve.interpolation.firstDerivativeMagnitudes)),
      secondDerivatives(AsGiven(curve.interpolation.secondDerivatives)) {}

bool DimSysBcurveData::ToSLBBcurveData(BcurveData& curve, bool allConditions) const {
  curve.degree = degree;
  curve.vertices = controlPoints;
  curve.weights = weights;
  curve.knots = knots;
  curve.periodic = periodicity == DimSysBsPeriodicityPeriodic;
  // Raised but never cleared, since a curve that is not periodic may still be closed.
  if (curve.periodic) curve.closed = true;
  curve.rational = rationality == DimSysBsRationalityRational;
  // front and back are undefined on an empty vector, so without knots the curve keeps its
  // interval.
  if (!knots.empty()) curve.interval = {knots.front(), knots.back()};

  BcurveInterpolationData& interpolation = curve.interpolation;
  interpolation.points = interpolationPoints;
  interpolation.parameters = interpolationParameters;
  WriteBack(tangentDirections, allConditions, interpolation.firstDerivativeDirections);
  WriteBack(tangentMagnitudes, allConditions, interpolation.firstDerivativeMagnitudes);
  WriteBack(secondDerivatives, allConditions, interpolation.secondDerivatives);
  // The check comes last, so `curve` has been overwritten even when this is false.
  return curve.IsValid();
}

}  // namespace ZELMOUNIT017
