// Checks of new curve and plane geometry, of conic rhos, and of finder values where -1 stands for
// a value that is not given.

#include <cmath>
#include <numbers>
#include <set>

#include "api/validation/validator_frame.h"
#include "cache/entity_change_data_unit.h"
#include "foundation/api_geometry.h"
#include "foundation/curve_data.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/temporary_solver.h"

namespace ZELMOUNIT017 {
namespace {

// Rho lies strictly inside (0, 1), by the angular tolerance at each end.
bool IsValidRho(double rho) { return rho > AngularTolerance && rho < 1.0 - AngularTolerance; }

// The axis and the x axis of a circle or an ellipse: each of some length, and square to each other
// once both are made unit.
bool AreCircularAxesValid(const ZELMO::Direction& axis, const ZELMO::Direction& xAxis) {
  const Vec a = ToVec(axis);
  const Vec x = ToVec(xAxis);
  if (!HasLength(a) || !HasLength(x)) return false;
  return Dir(a).IsPerpendicular(Dir(x));
}

// 0 or -1 within the tolerance, or above 0.
bool IsFindValue(double value, double tolerance) {
  return IsEqualWithin(value, 0.0, tolerance) || IsEqualWithin(value, -1.0, tolerance) ||
         value > 0.0;
}

bool ArePerpendicularVectors(const Vec& normal, const Vec& xDirection) {
  return normal.HasDirection() && xDirection.HasDirection() && normal.IsPerpendicularTo(xDirection);
}

void AddConditions(int index, const ZELMO::SplinePointConditions& given,
                   BcurveInterpolationData& data) {
  if (given.hasDirection) data.firstDerivativeDirections[index] = Dir(ToVec(given.direction));
  if (given.hasMagnitude) data.firstDerivativeMagnitudes[index] = given.magnitude;
  if (given.hasSecondDerivative) data.secondDerivatives[index] = ToVec(given.secondDerivative);
}

}  // namespace

void Implementation::ValidateCircleData(const Interface& interface, const ZELMO::CircleData& circle,
                                        ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  if (!frame.Check(circle.GetRadius() >= -LinearTolerance, ResultTypeValueOutOfRange)) return;
  frame.Check(AreCircularAxesValid(circle.GetAxis(), circle.GetXAxis()), ResultTypeBadAxes);
}

void Implementation::ValidateEllipseData(const Interface& interface,
                                         const ZELMO::EllipseData& ellipse, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  if (!frame.Check(
          IsLinearPositive(ellipse.GetMajorRadius()) && IsLinearPositive(ellipse.GetMinorRadius()),
          ResultTypeValueOutOfRange)) {
    return;
  }
  frame.Check(AreCircularAxesValid(ellipse.GetAxis(), ellipse.GetXAxis()), ResultTypeBadAxes);
}

void Implementation::ValidateConicData(const Interface& interface, const ZELMO::ConicData& conic,
                                       ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(IsValidRho(conic.GetRho()), ResultTypeValueOutOfRange);
}

void Implementation::ValidateConicRhos(const Interface& interface, const Array<double>& rhos,
                                       ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!rhos.IsEmpty(), ResultTypeValueOutOfRange)) return;
  for (double rho : rhos) {
    if (!frame.Check(IsValidRho(rho), ResultTypeValueOutOfRange)) return;
  }
}

void Implementation::ValidateConicSetEdges(const Interface& interface, const Array<int>& edges,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame || !frame.Check(!edges.IsEmpty(), ResultTypeBadInput)) return;
  const SLBUtils& utils = frame.Utils();
  for (Tag edge : edges) {
    if (!frame.Check(utils.IsEdge(edge) && utils.GetGeometricClass(edge) == EntityClass::kConic,
                     ResultTypeBadInput)) {
      return;
    }
  }
  const std::set<Tag> distinct(edges.begin(), edges.end());
  frame.Check(static_cast<int>(distinct.size()) == edges.GetSize(), ResultTypeDuplicateEntity);
}

void Implementation::ValidateFindValue(const Interface& interface, double value,
                                       ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(IsFindValue(value, AngularTolerance), ResultTypeBadInput);
}

void Implementation::ValidateFindValueRange(const Interface& interface, double lower, double upper,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame ||
      !frame.Check(IsFindValue(lower, LinearTolerance) && IsFindValue(upper, LinearTolerance),
                   ResultTypeBadInput)) {
    return;
  }
  if (IsLinearEqual(lower, -1.0) || IsLinearEqual(upper, -1.0)) return;
  frame.Check(IsLinearEqual(upper, lower) || upper > lower, ResultTypeBadInput);
}

void Implementation::ValidateFindValueRangeAngle(const Interface& interface, double lower,
                                                 double upper, ResultType& result) {
  const auto isAngle = [](double value) {
    return IsFindValue(value, AngularTolerance) &&
           (IsAngularEqual(value, std::numbers::pi) || value < std::numbers::pi);
  };
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(isAngle(lower) && isAngle(upper), ResultTypeBadInput)) return;
  if (IsAngularEqual(lower, -1.0) || IsAngularEqual(upper, -1.0)) return;
  frame.Check(IsAngularEqual(upper, lower) || upper > lower, ResultTypeBadInput);
}

void Implementation::ValidateLineData(const Interface& interface, const ZELMO::LineData& line,
                                      ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(HasLength(ToVec(line.GetDirection())), ResultTypeZeroDirection);
}

void Implementation::ValidatePlaneData(const Interface& interface, const ZELMO::PlaneData& plane,
                                       ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(HasLength(ToVec(plane.GetNormal())), ResultTypeZeroDirection);
}

void Implementation::ValidateProfilePlane(const Interface& interface,
                                          const ZELMO::Position* position,
                                          const ZELMO::Vector* normal,
                                          const ZELMO::Vector* xDirection, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(position && normal && xDirection, ResultTypeBadProfilePlane)) return;
  frame.Check(ArePerpendicularVectors(ToVec(*normal), ToVec(*xDirection)),
              ResultTypeBadProfilePlane);
}

void Implementation::ValidateSmallChangeData(const Interface& interface,
                                             const ZELMO::SmallChangeData& thresholds,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const auto length = [](double value) {
    return IsLinearEqual(value, -1.0) || IsLinearPositive(value);
  };
  const auto angle = [](double value) {
    return IsLinearEqual(value, -1.0) || IsAngularPositive(value);
  };
  // Every value is looked at, so that all of them count, whichever fails.
  const bool valid[] = {length(thresholds.GetDistance()), angle(thresholds.GetAngle1()),
                        angle(thresholds.GetAngle2()),    length(thresholds.GetRadius1()),
                        length(thresholds.GetRadius2()),  angle(thresholds.GetHalfAngle())};
  for (bool each : valid) frame.Check(each, ResultTypeBadInput);
}

void Implementation::ValidateSplineCurveData(const Interface& interface,
                                             const ZELMO::SplineCurveData& spline,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int degree = spline.GetDegree();
  const int points = spline.GetControlPoints().GetSize();
  const Array<double>& knots = spline.GetKnotVector();
  const Array<double>& weights = spline.GetWeights();
  if (!frame.Check(degree >= 1, ResultTypeBadSplineDegree) ||
      !frame.Check(points >= degree + 1, ResultTypeBadSplineControlPoints) ||
      !frame.Check(knots.GetSize() == points + degree + 1, ResultTypeBadSplineKnots)) {
    return;
  }
  if (!weights.IsEmpty()) {
    bool valid = weights.GetSize() == points;
    for (double weight : weights) valid = valid && weight >= AngularTolerance;
    if (!frame.Check(valid, ResultTypeBadSplineWeights)) return;
  }
  for (int i = 0; i + 1 < knots.GetSize(); ++i) {
    if (!frame.Check(knots[i] <= knots[i + 1], ResultTypeBadSplineKnots)) return;
  }
  BcurveData curve;
  ConvertSplineCurveData(spline, curve, result);
  if (!frame.Passed() || !(curve.HasExtraData() || curve.HasOnlyExtraConditions())) return;
  if (!frame.Check(frame->GetProfileSolverType() != ProfileSolverType3D, ResultTypeNotSupported)) {
    return;
  }
  TemporarySolver solver(&*frame);
  solver.ValidateBcurveData(curve, result);
}

void Implementation::ValidateOffsetCurveData(const Interface& interface,
                                             const ZELMO::OffsetCurveData& curve,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(curve.GetDistance() >= 0.0, ResultTypeValueOutOfRange) ||
      !frame.Check(SLBUtils::IsOffsetBaseCurve(curve.GetBaseCurve()),
                   ResultTypeIncompatibleGeometry)) {
    return;
  }
  if (const ZELMO::SplineCurveData* approximation = curve.GetApproximateCurve()) {
    ValidateSplineCurveData(interface, *approximation, result);
  }
}

void Implementation::ConvertSplineCurveData(const ZELMO::SplineCurveData& spline, BcurveData& curve,
                                            ResultType& result) {
  curve = BcurveData();
  curve.degree = spline.GetDegree();
  for (const ZELMO::Position& point : spline.GetControlPoints()) {
    curve.vertices.push_back(ToVec(point));
  }
  curve.knots = spline.GetKnotVector().AsVector();
  curve.weights = spline.GetWeights().AsVector();
  curve.rational = !curve.weights.empty();
  curve.periodic = spline.GetIsPeriodic();
  curve.closed = curve.periodic || (curve.vertices.size() > 1 &&
                                    curve.vertices.front().IsCoincident(curve.vertices.back()));
  if (!curve.knots.empty()) curve.interval = {curve.knots.front(), curve.knots.back()};

  // Conditions are keyed by interpolation point, or at the ends of a curve that has none; the two
  // cannot be mixed, and interpolation points must come in the order of their parameters.
  const auto& interpolation = spline.GetInterpolationPointData();
  const auto& ends = spline.GetControlPointData();
  if (!interpolation.IsEmpty() && !ends.IsEmpty()) {
    result = ResultTypeBadSplineInterpolation;
    return;
  }
  BcurveInterpolationData& data = curve.interpolation;
  for (int i = 0; i < interpolation.GetSize(); ++i) {
    const ZELMO::SplineInterpolationPoint& point = interpolation[i];
    if (i > 0 && !(point.parameter > interpolation[i - 1].parameter)) {
      result = ResultTypeBadSplineInterpolation;
      return;
    }
    data.points.push_back(ToVec(point.point));
    data.parameters.push_back(point.parameter);
    AddConditions(i, point.conditions, data);
  }
  const int last = static_cast<int>(curve.vertices.size()) - 1;
  for (const ZELMO::SplineControlPointConditions& end : ends) {
    if (curve.periodic || (end.index != 0 && end.index != last)) {
      result = ResultTypeBadSplineInterpolation;
      return;
    }
    AddConditions(end.index, end.conditions, data);
  }
}

void Implementation::ConvertEntityChange(const ZELMO::EntityChange& change,
                                         EntityChangeDataUnit& unit) {
  unit.SetTransform(ToXform(change.GetTransform()));
  unit.SetNewRadius(change.GetNewRadius());
  unit.SetNewMinorRadius(change.GetNewMinorRadius());
  if (const ZELMO::SplineCurveData* spline = change.GetNewSplineCurveData()) {
    BcurveData curve;
    ResultType converted = ResultTypeOk;
    ConvertSplineCurveData(*spline, curve, converted);
    if (converted == ResultTypeOk) unit.SetNewSplineCurveData(curve);
  }
  if (const ZELMO::ConicData* conic = change.GetNewConicData()) {
    unit.SetNewConicData(ConicDataUnit(
        {ToVec(conic->GetStart()), ToVec(conic->GetControl()), ToVec(conic->GetEnd())},
        conic->GetRho()));
  }
}

}  // namespace ZELMOUNIT017
