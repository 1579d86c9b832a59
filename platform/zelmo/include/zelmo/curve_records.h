#pragma once

// New curve and surface geometry, as an application describes it. Lengths are in the kernel's
// units, angles in radians. Calls that check their arguments refuse a record that cannot describe
// the geometry; the checks are listed at each record.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"
#include "zelmo/geometry.h"

namespace ZELMO {

// A circle: a radius of 0 is allowed; the two axes must be square to each other, of any length.
class CircleData {
 public:
  const Position& GetCentre() const { return centre_; }
  void SetCentre(const Position& centre) { centre_ = centre; }
  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }
  const Direction& GetAxis() const { return axis_; }
  void SetAxis(const Direction& axis) { axis_ = axis; }
  // Where the parameter 0 lies, seen from the centre.
  const Direction& GetXAxis() const { return xAxis_; }
  void SetXAxis(const Direction& xAxis) { xAxis_ = xAxis; }

  bool operator==(const CircleData&) const = default;

 private:
  Position centre_;
  double radius_ = 0.0;
  Direction axis_;
  Direction xAxis_ = {1.0, 0.0, 0.0};
};

// An ellipse: both radii positive, in either order; the axes as for a circle, the major radius
// along the x axis.
class EllipseData {
 public:
  const Position& GetCentre() const { return centre_; }
  void SetCentre(const Position& centre) { centre_ = centre; }
  double GetMajorRadius() const { return majorRadius_; }
  void SetMajorRadius(double radius) { majorRadius_ = radius; }
  double GetMinorRadius() const { return minorRadius_; }
  void SetMinorRadius(double radius) { minorRadius_ = radius; }
  const Direction& GetAxis() const { return axis_; }
  void SetAxis(const Direction& axis) { axis_ = axis; }
  const Direction& GetXAxis() const { return xAxis_; }
  void SetXAxis(const Direction& xAxis) { xAxis_ = xAxis; }

  bool operator==(const EllipseData&) const = default;

 private:
  Position centre_;
  double majorRadius_ = 0.0;
  double minorRadius_ = 0.0;
  Direction axis_;
  Direction xAxis_ = {1.0, 0.0, 0.0};
};

// A conic arc from its start through the pull of its control point to its end. Rho, strictly
// between 0 and 1, is the fraction of the way from the middle of the chord to the control point at
// which the arc passes.
class ConicData {
 public:
  const Position& GetStart() const { return start_; }
  void SetStart(const Position& start) { start_ = start; }
  const Position& GetControl() const { return control_; }
  void SetControl(const Position& control) { control_ = control; }
  const Position& GetEnd() const { return end_; }
  void SetEnd(const Position& end) { end_ = end; }
  double GetRho() const { return rho_; }
  void SetRho(double rho) { rho_ = rho; }

  bool operator==(const ConicData&) const = default;

 private:
  Position start_;
  Position control_;
  Position end_;
  double rho_ = 0.5;
};

// An unbounded line. The direction need not be a unit vector, but it must have a length.
class LineData {
 public:
  const Position& GetPosition() const { return position_; }
  void SetPosition(const Position& position) { position_ = position; }
  const Vector& GetDirection() const { return direction_; }
  void SetDirection(const Vector& direction) { direction_ = direction; }

  bool operator==(const LineData&) const = default;

 private:
  Position position_;
  Vector direction_ = {0.0, 0.0, 1.0};
};

// An unbounded plane. The normal need not be a unit vector, but it must have a length.
class PlaneData {
 public:
  const Position& GetPosition() const { return position_; }
  void SetPosition(const Position& position) { position_ = position; }
  const Vector& GetNormal() const { return normal_; }
  void SetNormal(const Vector& normal) { normal_ = normal; }

  bool operator==(const PlaneData&) const = default;

 private:
  Position position_;
  Vector normal_ = {0.0, 0.0, 1.0};
};

// What the user of a B-curve asks of it at one point, beyond passing through it: the direction and
// the size of its first derivative and its second derivative, each only where it is given.
struct SplinePointConditions {
  bool hasDirection = false;
  Vector direction;
  bool hasMagnitude = false;
  double magnitude = 0.0;
  bool hasSecondDerivative = false;
  Vector secondDerivative;

  bool operator==(const SplinePointConditions&) const = default;
};

// A point through which a B-curve is to pass, at its parameter, with what is asked of it there.
struct SplineInterpolationPoint {
  Position point;
  double parameter = 0.0;
  SplinePointConditions conditions;

  bool operator==(const SplineInterpolationPoint&) const = default;
};

// Conditions at an end of a B-curve that has no interpolation points: index 0 is the first control
// point, the control point count less one the last.
struct SplineControlPointConditions {
  int index = 0;
  SplinePointConditions conditions;

  bool operator==(const SplineControlPointConditions&) const = default;
};

// A B-curve by its control points. There are as many knots as control points plus the degree plus
// one, each knot as often as its multiplicity and none below the one before; a rational curve has
// one positive weight for each control point, a polynomial one none. Interpolation points, given in
// the order of their parameters, make it a curve that the engine fits through them.
class SplineCurveData {
 public:
  int GetDegree() const { return degree_; }
  void SetDegree(int degree) { degree_ = degree; }
  const Array<Position>& GetControlPoints() const { return controlPoints_; }
  void SetControlPoints(Array<Position> points) { controlPoints_ = std::move(points); }
  const Array<double>& GetKnotVector() const { return knots_; }
  void SetKnotVector(Array<double> knots) { knots_ = std::move(knots); }
  const Array<double>& GetWeights() const { return weights_; }
  void SetWeights(Array<double> weights) { weights_ = std::move(weights); }
  bool GetIsPeriodic() const { return periodic_; }
  void SetIsPeriodic(bool periodic) { periodic_ = periodic; }
  const Array<SplineControlPointConditions>& GetControlPointData() const { return endData_; }
  void SetControlPointData(Array<SplineControlPointConditions> data) { endData_ = std::move(data); }
  const Array<SplineInterpolationPoint>& GetInterpolationPointData() const {
    return interpolation_;
  }
  void SetInterpolationPointData(Array<SplineInterpolationPoint> points) {
    interpolation_ = std::move(points);
  }

  bool operator==(const SplineCurveData&) const = default;

 private:
  int degree_ = 0;
  Array<Position> controlPoints_;
  Array<double> knots_;
  Array<double> weights_;
  bool periodic_ = false;
  Array<SplineControlPointConditions> endData_;
  Array<SplineInterpolationPoint> interpolation_;
};

// A curve at a constant distance from a base curve, which must be an ellipse, a B-curve, a conic or
// an offset curve. It lies in the plane of constant z through each point of the base: on the left
// of the base's direction of travel, seen from +z, or on its right. The approximation is optional;
// when given, it is the curve that is made.
class OffsetCurveData {
 public:
  int GetBaseCurve() const { return baseCurve_; }
  void SetBaseCurve(int curve) { baseCurve_ = curve; }
  double GetDistance() const { return distance_; }
  void SetDistance(double distance) { distance_ = distance; }
  OffsetCurveSide GetSide() const { return side_; }
  void SetSide(OffsetCurveSide side) { side_ = side; }
  // Null when there is none.
  const SplineCurveData* GetApproximateCurve() const {
    return hasApproximation_ ? &approximation_ : nullptr;
  }
  void SetApproximateCurve(SplineCurveData curve) {
    approximation_ = std::move(curve);
    hasApproximation_ = true;
  }

  bool operator==(const OffsetCurveData&) const = default;

 private:
  int baseCurve_ = 0;
  double distance_ = 0.0;
  OffsetCurveSide side_ = OffsetCurveSideLeft;
  bool hasApproximation_ = false;
  SplineCurveData approximation_;
};

}  // namespace ZELMO
