/*
 * Feeds the geometry tests: they loop over the named curve and surface lists, draw places on each
 * shape from a seeded Dice and compare points through IsAt. One engine lies behind all draws of a
 * Dice, so an added or reordered draw shifts the later numbers of that test.
 */
#pragma once

// One shape of every kind, in no special position, and random numbers that repeat.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"

namespace corvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Vec3.
inline void PrintTo(const Vec3& v, std::ostream* out) {
  *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline testing::AssertionResult IsAt(const Vec3& actual, const Vec3& expected,
                                     double tolerance = 1e-9) {
  if (AreCoincident(actual, expected, tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << testing::PrintToString(actual) << " is " << Distance(actual, expected) << " from "
         << testing::PrintToString(expected);
}

class Dice {
 public:
  explicit Dice(unsigned seed) : engine_(seed) {}

  double Between(double low, double high) { return low + (high - low) * engine_() / engine_.max(); }
  Vec3 Point(double reach) {
    return {Between(-reach, reach), Between(-reach, reach), Between(-reach, reach)};
  }
  Frame AnyFrame(double reach) {
    // Drawn ahead of the call, since the order in which function arguments are evaluated is
    // unspecified.
    const Vec3 origin = Point(reach), axis = Point(1);
    return Frame::About(origin, axis, Point(1));
  }
  // Within 5 of the origin of a straight direction.
  UV PlaceOn(const Surface& surface) {
    const auto within = [&](const Interval& range) {
      // A range without bounds becomes -5 to 5, of which the margins below leave -4.8 to 4.8. A
      // range from 0 to 1 gives 0.02 to 0.98, with room for difference steps either way.
      const Interval near{std::max(range.low, -5.0), range.high < 1e3 ? range.high : 5};
      return near.At(Between(0.02, 0.98));
    };
    return {within(surface.Range().u), within(surface.Range().v)};
  }

 private:
  std::mt19937 engine_;
};

inline Frame SkewFrame() { return Frame::About({1, -2, 3}, {1, 2, 3}, {-2, 1, 1}); }
inline Transform SkewMotion() {
  return Transform::Rotation({3, 1, -2}, {1, -2, 2}, 0.9).Then(Transform::Translation({5, 7, -1}));
}

inline Curve WavySpline() {
  const Vec3 points[] = {{3, 0, 0}, {4, 0, 2}, {3.5, 0, 4}, {4.5, 0, 6}, {4, 0, 8}};
  const double parameters[] = {0, 1, 2.2, 3, 4};
  return Interpolate(points, parameters, false);
}

inline Curve ClosedSpline() {
  // The last point repeats the first, and its parameter closes the period: position 7 is that at 7
  // - 5 = 2, (-4, 2, 0).
  const Vec3 points[] = {{5, 0, 0}, {1, 4, 0}, {-4, 2, 0}, {-3, -3, 0}, {2, -4, 0}, {5, 0, 0}};
  const double parameters[] = {0, 1, 2, 3, 4, 5};
  return Interpolate(points, parameters, true);
}

// A quarter of the circle of radius 2.
inline BCurve RationalArc() {
  // The middle weight is the cosine of half the quarter turn; with equal weights this would be a
  // parabola.
  return {2, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {1, std::sqrt(0.5), 1}, {0, 0, 0, 1, 1, 1}};
}

// Over the square from (0, 0) to (9, 9), with its peak of 2.25 in the middle.
inline BSurface Dome() {
  const BSurface::Direction cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}};
  BSurface dome{cubic, cubic};
  for (int i = 0; i < 4; ++i) {
    // Only the four inner points are raised. Midway their cubic weights sum to 3/4 each way, hence
    // 4 * 3/4 * 3/4 = 2.25.
    for (int j = 0; j < 4; ++j) dome.points.push_back({3.0 * i, 3.0 * j, i % 3 && j % 3 ? 4.0 : 0});
  }
  return dome;
}

// Where a pipe of radius 3 along z comes out of one of radius 5 along x.
inline Curve Saddle() {
  // The start lies on both cylinders (0 + 25 = 25, 9 + 0 = 9), and their normals there, z and x,
  // leave y as the curve's direction.
  return IntersectBetween(Cylinder{Frame::About({}, kXAxis), 5}, Cylinder{Frame(), 3}, {3, 0, 5},
                          kYAxis, std::nullopt)
      .value()
      .curve;
}

template <class Shape>
using Samples = std::vector<std::pair<std::string, Shape>>;

inline Samples<Curve> SampleCurves() {
  return {{"line", Line{{1, 2, 3}, Unit({1, 1, -2})}},
          {"circle", Circle{SkewFrame(), 3}},
          {"ellipse", Ellipse{SkewFrame(), 4, 2}},
          {"spline", WavySpline()},
          {"closed spline", ClosedSpline()},
          {"rational", RationalArc()},
          {"intersection", Saddle()},
          {"contact", Contact(Saddle(), Cylinder{Frame::About({}, kXAxis), 4})}};
}

inline Samples<Surface> SampleSurfaces() {
  BSurface rational = Dome();
  // One weight for each of the 4 by 4 points; equal ones would cancel out and give the plain dome.
  for (int i = 0; i < 16; ++i) rational.weights.push_back(1 + 0.1 * (i % 3));
  return {{"plane", Plane{SkewFrame()}},
          {"cylinder", Cylinder{SkewFrame(), 3}},
          {"cone", Cone{SkewFrame(), 4, 0.4}},
          {"sphere", Sphere{SkewFrame(), 3}},
          {"torus", Torus{SkewFrame(), 5, 2}},
          {"apple", Torus{SkewFrame(), 2, 3}},
          {"lemon", Torus{SkewFrame(), -2, 6}},
          {"spline", Dome()},
          {"rational", rational},
          {"swept", SweptSurface{ClosedSpline(), Unit({0.2, 0, 1})}},
          {"spun", SpunSurface{WavySpline(), {{}, kZAxis}}},
          {"offset", OffsetSurface{Dome(), 0.5}},
          {"pipe", PipeSurface{Saddle(), 0.8}}};
}

}  // namespace corvane
