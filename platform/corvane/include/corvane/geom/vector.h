// The kernel's plain mathematical values: vectors, ranges, boxes, frames and transforms.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvane {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Points closer than this are one point.
inline constexpr double kLinearTolerance = 1e-8;
// Directions closer than this, in radians, are one direction: over a length of 1000 they part by
// no more than the linear tolerance.
inline constexpr double kAngularTolerance = 1e-11;
// Where a finite parameter range is needed, lines, planes and rulings reach this far either way.
// They can still be evaluated and intersected beyond it.
inline constexpr double kUnboundedReach = 1e4;

constexpr double Square(double x) { return x * x; }

// ---- Vectors ----

// A point or a displacement.
struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;

  constexpr double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  constexpr double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

inline constexpr Vec3 kXAxis{1, 0, 0};
inline constexpr Vec3 kYAxis{0, 1, 0};
inline constexpr Vec3 kZAxis{0, 0, 1};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vec3 operator*(const Vec3& a, double s) { return s * a; }
constexpr Vec3 operator/(const Vec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, const Vec3& b) { return a = a - b; }
constexpr Vec3& operator*=(Vec3& a, double s) { return a = s * a; }

constexpr double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr double Determinant(const Vec3& a, const Vec3& b, const Vec3& c) {
  return Dot(a, Cross(b, c));
}
constexpr double SquaredLength(const Vec3& a) { return Dot(a, a); }
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline double Distance(const Vec3& a, const Vec3& b) { return Length(a - b); }
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, double t) { return a + t * (b - a); }

// The unit vector along `a`; the zero vector stays zero.
inline Vec3 Unit(const Vec3& a) {
  const double length = Length(a);
  return length > 0 ? a / length : Vec3{};
}

// The part of `a` that is square to the unit vector `axis`.
constexpr Vec3 Reject(const Vec3& a, const Vec3& axis) { return a - Dot(a, axis) * axis; }

// Some unit vector square to `a`, always the same for the same `a`.
inline Vec3 Perpendicular(const Vec3& a) {
  const Vec3 unit = Unit(a);
  return Unit(Reject(std::abs(unit.x) < 0.9 ? kXAxis : kYAxis, unit));
}

// In [0, pi], and accurate for small angles too.
inline double Angle(const Vec3& a, const Vec3& b) {
  return std::atan2(Length(Cross(a, b)), Dot(a, b));
}

inline bool IsFinite(const Vec3& a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
constexpr bool AreCoincident(const Vec3& a, const Vec3& b, double tolerance = kLinearTolerance) {
  return SquaredLength(a - b) <= Square(tolerance);
}
// Of unit vectors. Opposite directions are parallel.
constexpr bool AreParallel(const Vec3& a, const Vec3& b, double tolerance = kAngularTolerance) {
  return SquaredLength(Cross(a, b)) <= Square(tolerance);
}
// Of unit vectors.
inline bool ArePerpendicular(const Vec3& a, const Vec3& b, double tolerance = kAngularTolerance) {
  return std::abs(Dot(a, b)) <= tolerance;
}

// ---- Parameters ----

// A place in the parameter space of a surface.
struct UV {
  double u = 0;
  double v = 0;

  constexpr double operator[](int i) const { return i == 0 ? u : v; }
  constexpr double& operator[](int i) { return i == 0 ? u : v; }
  friend constexpr bool operator==(const UV&, const UV&) = default;
};

// A closed range of numbers; empty when `low` is above `high`.
struct Interval {
  double low = 0;
  double high = 0;

  static constexpr Interval Empty() { return {kInfinity, -kInfinity}; }

  constexpr bool IsEmpty() const { return low > high; }
  constexpr double Length() const { return high - low; }
  constexpr double Middle() const { return (low + high) / 2; }
  // `low` at 0, `high` at 1.
  constexpr double At(double fraction) const { return (1 - fraction) * low + fraction * high; }
  constexpr double Clamp(double t) const { return std::min(std::max(t, low), high); }
  constexpr bool Contains(double t, double slack = 0) const {
    return t >= low - slack && t <= high + slack;
  }
  constexpr void Add(double t) {
    low = std::min(low, t);
    high = std::max(high, t);
  }
  friend constexpr bool operator==(const Interval&, const Interval&) = default;
};

// `t` moved by whole periods into [start, start + period).
inline double WrapFrom(double t, double start, double period) {
  const double wrapped = t - period * std::floor((t - start) / period);
  return wrapped < start || wrapped >= start + period ? start : wrapped;
}

// `t` moved by whole periods to lie as near to `target` as it can; unchanged when `period` is 0.
inline double WrapNear(double t, double target, double period) {
  return period > 0 ? t - period * std::round((t - target) / period) : t;
}

struct UVBox {
  Interval u;
  Interval v;

  constexpr const Interval& operator[](int i) const { return i == 0 ? u : v; }
  constexpr Interval& operator[](int i) { return i == 0 ? u : v; }
  constexpr UV Middle() const { return {u.Middle(), v.Middle()}; }
  friend constexpr bool operator==(const UVBox&, const UVBox&) = default;
};

// ---- Boxes ----

// An axis-aligned box. It starts empty.
struct Box3 {
  Vec3 low{kInfinity, kInfinity, kInfinity};
  Vec3 high{-kInfinity, -kInfinity, -kInfinity};

  static constexpr Box3 Around(const Vec3& point, double margin = 0) {
    return Box3{point, point}.Inflated(margin);
  }

  constexpr bool IsEmpty() const { return low.x > high.x; }
  constexpr Vec3 Centre() const { return (low + high) / 2; }
  constexpr Vec3 Size() const { return high - low; }
  double Diagonal() const { return IsEmpty() ? 0 : Length(Size()); }

  constexpr void Add(const Vec3& point) { Add(Box3{point, point}); }
  constexpr void Add(const Box3& box) {
    low = {std::min(low.x, box.low.x), std::min(low.y, box.low.y), std::min(low.z, box.low.z)};
    high = {std::max(high.x, box.high.x), std::max(high.y, box.high.y),
            std::max(high.z, box.high.z)};
  }
  constexpr Box3 Inflated(double margin) const {
    const Vec3 step{margin, margin, margin};
    return {low - step, high + step};
  }
  constexpr bool Overlaps(const Box3& box) const {
    return low.x <= box.high.x && box.low.x <= high.x && low.y <= box.high.y &&
           box.low.y <= high.y && low.z <= box.high.z && box.low.z <= high.z;
  }
  constexpr bool Contains(const Vec3& point) const { return Overlaps({point, point}); }
  // 0 when the boxes overlap.
  double DistanceTo(const Box3& box) const {
    Vec3 gap;
    for (int i = 0; i < 3; ++i) {
      gap[i] = std::max({0.0, low[i] - box.high[i], box.low[i] - high[i]});
    }
    return Length(gap);
  }
  friend constexpr bool operator==(const Box3&, const Box3&) = default;
};

// ---- Frames and transforms ----

// A right-handed frame. `axis` (its z) and `reference` (its x) are unit and square to each other.
struct Frame {
  Vec3 origin;
  Vec3 axis = kZAxis;
  Vec3 reference = kXAxis;

  // Normalises `axis`, and makes `towards` square to it (any direction when it cannot be).
  static Frame About(const Vec3& origin, const Vec3& axis, const Vec3& towards = {}) {
    const Vec3 z = Unit(axis);
    const Vec3 x = Reject(Unit(towards), z);
    return {origin, z, Length(x) > 1e-6 ? Unit(Reject(Unit(x), z)) : Perpendicular(z)};
  }

  constexpr Vec3 Y() const { return Cross(axis, reference); }
  // The unit vector square to the axis, at `angle` from the reference direction.
  Vec3 Radial(double angle) const { return std::cos(angle) * reference + std::sin(angle) * Y(); }
  constexpr Vec3 DirectionToLocal(const Vec3& d) const {
    return {Dot(d, reference), Dot(d, Y()), Dot(d, axis)};
  }
  constexpr Vec3 ToLocal(const Vec3& point) const { return DirectionToLocal(point - origin); }
  constexpr Vec3 ToWorld(const Vec3& local) const {
    return origin + local.x * reference + local.y * Y() + local.z * axis;
  }
  friend constexpr bool operator==(const Frame&, const Frame&) = default;
};

// A similarity: p goes to scale * (R p) + translation. R, given by rows, is orthogonal and may
// reflect; the scale is positive.
struct Transform {
  std::array<Vec3, 3> rows{kXAxis, kYAxis, kZAxis};
  Vec3 translation;
  double scale = 1;

  static Transform Translation(const Vec3& displacement) { return {.translation = displacement}; }
  // Counter-clockwise when seen against `axis`.
  static Transform Rotation(const Vec3& point, const Vec3& axis, double angle);
  static Transform Reflection(const Vec3& point, const Vec3& normal);
  static Transform Scaling(const Vec3& centre, double factor);

  // Turned but not scaled, so unit vectors stay unit.
  constexpr Vec3 Direction(const Vec3& d) const {
    return {Dot(rows[0], d), Dot(rows[1], d), Dot(rows[2], d)};
  }
  constexpr Vec3 Point(const Vec3& p) const { return scale * Direction(p) + translation; }
  constexpr bool Reflects() const { return Determinant(rows[0], rows[1], rows[2]) < 0; }

  // This transform first, then `next`.
  Transform Then(const Transform& next) const;
  Transform Inverse() const;
  friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace corvane
