#pragma once

#include <cmath>

#include "foundation/tolerance.h"

// A point or a free vector.
struct Vec {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Vec() = default;
  constexpr Vec(double x, double y, double z) : x(x), y(y), z(z) {}

  static const Vec& Origin();

  // The coordinate along axis 0, 1 or 2.
  constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }

  constexpr Vec operator-() const { return {-x, -y, -z}; }
  constexpr Vec& operator+=(const Vec& b) { return *this = {x + b.x, y + b.y, z + b.z}; }
  constexpr Vec& operator-=(const Vec& b) { return *this = {x - b.x, y - b.y, z - b.z}; }
  constexpr Vec& operator*=(double s) { return *this = {x * s, y * s, z * s}; }
  constexpr Vec& operator/=(double s) { return *this = {x / s, y / s, z / s}; }
  // Exact equality; geometry wants IsCoincident.
  constexpr bool operator==(const Vec&) const = default;

  constexpr double Dot(const Vec& b) const { return x * b.x + y * b.y + z * b.z; }
  constexpr Vec Cross(const Vec& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }

  constexpr double LengthSquared() const { return x * x + y * y + z * z; }
  double Length() const { return std::sqrt(LengthSquared()); }
  double DistanceTo(const Vec& b) const;

  // At most the linear tolerance apart.
  bool IsCoincident(const Vec& b) const;
  // Less than `tolerance` apart.
  bool IsCoincidentWithin(const Vec& b, double tolerance) const;
  // The two differ only at a length of exactly the linear tolerance, which is null but not zero.
  constexpr bool IsNull() const { return LengthSquared() <= LinearToleranceSquared; }
  constexpr bool IsZero() const { return LengthSquared() < LinearToleranceSquared; }
  bool IsUnitLength() const { return std::abs(Length() - 1.0) < AngularTolerance; }
  // Its direction can be worked out: its length is a number above zero, and dividing by it gives
  // a vector of unit length. One so short or so long that its length underflows or overflows
  // has none, nor has one that holds a NaN or an infinity.
  bool HasDirection() const;
  // In either sense. A zero vector is parallel and perpendicular to nothing.
  bool IsParallelTo(const Vec& b) const;
  bool IsPerpendicularTo(const Vec& b) const;
  // Equal as vectors: in length within the linear and in direction within the angular tolerance.
  bool IsEqual(const Vec& b) const;
};

// These accept a Dir wherever they take a Vec.
constexpr Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec operator*(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec operator*(double s, const Vec& a) { return a * s; }
constexpr Vec operator/(const Vec& a, double s) { return {a.x / s, a.y / s, a.z / s}; }

inline double Vec::DistanceTo(const Vec& b) const { return (*this - b).Length(); }
inline bool Vec::IsCoincident(const Vec& b) const { return (*this - b).IsNull(); }

// A direction. Whatever makes one normalises it, and a vector of length exactly zero becomes the
// z axis; read the components freely, but never write them. Converts to a Vec by itself, so
// `point + direction * distance` works.
struct Dir {
  double x = 0.0;
  double y = 0.0;
  double z = 1.0;

  constexpr Dir() = default;
  explicit Dir(const Vec& vector) { Normalise(vector, *this); }
  Dir(double x, double y, double z) : Dir(Vec(x, y, z)) {}

  static const Dir& XAxis();
  static const Dir& YAxis();
  static const Dir& ZAxis();

  // Writes the direction of `vector` and returns its length.
  static double Normalise(const Vec& vector, Dir& out);
  // Writes the direction of a x b and returns its length, the sine of the angle between them.
  // Stays accurate when the two are nearly parallel.
  static double UnitCross(const Dir& a, const Dir& b, Dir& out);
  // The direction of a x b; for parallel directions, any perpendicular of `a`.
  static Dir Cross(const Dir& a, const Dir& b);
  // Writes `direction`, reversed if it points away from `vector`, and returns |vector . direction|.
  // When that is zero within the linear tolerance the answer is 0 and the first component that is
  // not zero is made positive. With a point and a normal this gives a plane's canonical form.
  static double OrientTowards(const Vec& vector, const Dir& direction, Dir& out);

  constexpr operator Vec() const { return {x, y, z}; }
  constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr Dir operator-() const {
    Dir reversed;
    reversed.x = -x, reversed.y = -y, reversed.z = -z;
    return reversed;
  }
  // Exact equality; geometry wants IsEqual or IsParallel.
  constexpr bool operator==(const Dir&) const = default;

  constexpr double Dot(const Vec& b) const { return x * b.x + y * b.y + z * b.z; }

  // Arbitrary but repeatable: the same direction always gives the same perpendicular.
  Dir GetAnyPerpendicular() const;
  // A coordinate axis if one is perpendicular (x before y before z), else any perpendicular.
  Dir GetOrthogonal() const;
  // Completes a right-handed frame (*this, first, second).
  void GetPerpendicularPair(Dir& first, Dir& second) const;
  // The mirror image in a plane with this normal.
  Dir Reflect(const Dir& normal) const;
  // Reverses the direction if it points against the coordinate axis that it is nearest to.
  void OrientToNearestAxis();

  // Parallel and of the same sense.
  bool IsEqual(const Dir& b) const { return (*this - b).LengthSquared() < AngularToleranceSquared; }
  // In either sense.
  bool IsParallel(const Dir& b) const { return IsParallelWithin(b, AngularTolerance); }
  bool IsParallelWithin(const Dir& b, double tolerance) const;
  bool IsPerpendicular(const Dir& b) const { return IsPerpendicularWithin(b, AngularTolerance); }
  bool IsPerpendicularWithin(const Dir& b, double tolerance) const {
    return std::abs(Dot(b)) < tolerance;
  }
  // Perpendicular directions count as of the same sense.
  bool IsSameSense(const Dir& b) const { return !(Dot(b) < 0.0); }
  // The lines along the two meet at 45 degrees or less.
  bool IsCloserToParallel(const Dir& b) const;

  // In [0, pi]. Angles within about 1.4e-4 of either end snap to that end.
  double AngleTo(const Dir& b) const;
  // Does not snap, and is NaN when rounding takes the cosine past 1.
  double AngleToUnchecked(const Dir& b) const { return std::acos(Dot(b)); }
  // In [0, pi/2].
  double AngleBetweenLines(const Dir& b) const;
  // In [0, 2 pi), right-handed about `axis`. Snaps as AngleTo does.
  double SignedAngleTo(const Dir& b, const Dir& axis) const;
};
