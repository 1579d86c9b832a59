#pragma once

// The two tolerances of the engine, and the tests of plain numbers against them. Both are absolute
// and equal the kernel's own resolution, so what is coincident here is coincident there.

#include <cmath>

// For lengths and positions, in model units.
inline constexpr double LinearTolerance = 1e-8;
// For angles in radians, sines, cosines and dot products of directions. An error of this size
// moves a point at the far side of the 1000-unit model space by one linear tolerance.
inline constexpr double AngularTolerance = 1e-11;

inline constexpr double LinearToleranceSquared = LinearTolerance * LinearTolerance;
inline constexpr double AngularToleranceSquared = AngularTolerance * AngularTolerance;

// How far a measured angle may exceed a right angle and still count as one.
inline constexpr double kCoarseAngularMargin = AngularTolerance * 1e6;
// Ten times the machine epsilon: differences that rounding alone explains.
inline constexpr double kRoundingTolerance = 2.220446049250313e-15;

// Every bound below is inclusive, except that of IsLinearLess.
constexpr bool IsEqualWithin(double a, double b, double tolerance) {
  return -tolerance <= a - b && a - b <= tolerance;
}

constexpr bool IsLinearEqual(double a, double b) { return IsEqualWithin(a, b, LinearTolerance); }
constexpr bool IsLinearZero(double value) { return IsLinearEqual(value, 0.0); }
constexpr bool IsLinearPositive(double value) { return value - LinearTolerance >= 0.0; }
constexpr bool IsLinearNonNegative(double value) { return value + LinearTolerance >= 0.0; }
constexpr bool IsLinearLess(double a, double b) { return b > a + LinearTolerance; }

constexpr bool IsAngularEqual(double a, double b) { return IsEqualWithin(a, b, AngularTolerance); }
constexpr bool IsAngularZero(double value) { return IsAngularEqual(value, 0.0); }
constexpr bool IsAngularPositive(double value) { return value - AngularTolerance >= 0.0; }
constexpr bool IsAngularNegative(double value) { return AngularTolerance + value <= 0.0; }
