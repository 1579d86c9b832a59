// Vectors, orthonormal frames and rigid motions, of plain or of differentiable numbers.

#pragma once

#include <type_traits>
#include <utility>

#include "numerics/real.h"

namespace PEXOL160000 {

template <class T>
struct Vector {
  Vector() = default;
  Vector(T x, T y, T z) : x(x), y(y), z(z) {}
  explicit Vector(const double* array) : x(array[0]), y(array[1]), z(array[2]) {}

  // Plain vectors mix freely with differentiable ones.
  template <class U>
  requires(std::is_same_v<T, Real>&& std::is_same_v<U, double>) Vector(const Vector<U>& v)
      : x(v.x), y(v.y), z(v.z) {}  // NOLINT

  friend Vector operator+(const Vector& a, const Vector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend Vector operator-(const Vector& a, const Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
  friend Vector operator*(const Vector& a, const T& k) { return {a.x * k, a.y * k, a.z * k}; }
  friend Vector operator/(const Vector& a, const T& k) { return {a.x / k, a.y / k, a.z / k}; }
  friend T Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  friend Vector Cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  friend T Norm(const Vector& a) { return Sqrt(Dot(a, a)); }

  // A zero vector stays zero.
  friend Vector Unit(const Vector& a) {
    const T length = Norm(a);
    return ValueOf(length) > 0 ? a / length : a;
  }

  // What is left of `a` without its component along a unit vector.
  friend Vector Across(const Vector& a, const Vector& unit) { return a - unit * Dot(a, unit); }

  // `a` turned right-handed about a unit vector.
  friend Vector Turned(const Vector& a, const Vector& axis, const T& angle) {
    const Vector along = axis * Dot(a, axis);
    return along + (a - along) * Cos(angle) + Cross(axis, a) * Sin(angle);
  }

  T x{}, y{}, z{};
};

using Vec3 = Vector<double>;
using RealVec = Vector<Real>;

inline bool operator==(const Vec3& a, const Vec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline Vec3 ValueOf(const RealVec& v) { return {v.x.value, v.y.value, v.z.value}; }
inline bool IsFinite(const Vec3& v) { return std::isfinite(Dot(v, v)); }

inline void CopyTo(const Vec3& v, double* array) {
  array[0] = v.x;
  array[1] = v.y;
  array[2] = v.z;
}

// Some unit vector at right angles to a unit vector.
inline Vec3 AnyPerpendicular(const Vec3& unit) {
  const double x = std::abs(unit.x), y = std::abs(unit.y), z = std::abs(unit.z);
  const Vec3 other = x <= y && x <= z ? Vec3(1, 0, 0) : y <= z ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  return Unit(Across(other, unit));
}

// A point with three orthonormal axes. It is also the rigid motion that takes the world's frame
// there.
template <class T>
struct BasicFrame {
  Vector<T> Direction(const Vector<T>& local) const {
    return x * local.x + y * local.y + z * local.z;
  }
  Vector<T> Point(const Vector<T>& local) const { return origin + Direction(local); }
  Vector<T> LocalDirection(const Vector<T>& v) const { return {Dot(v, x), Dot(v, y), Dot(v, z)}; }
  Vector<T> LocalPoint(const Vector<T>& p) const { return LocalDirection(p - origin); }

  BasicFrame Place(const BasicFrame& local) const {
    return {Point(local.origin), Direction(local.x), Direction(local.y), Direction(local.z)};
  }
  BasicFrame Localise(const BasicFrame& other) const {
    return {LocalPoint(other.origin), LocalDirection(other.x), LocalDirection(other.y),
            LocalDirection(other.z)};
  }

  void Turn(const Vector<T>& axis, const T& angle) {
    for (Vector<T>* v : {&x, &y, &z}) *v = Turned(*v, axis, angle);
  }

  Vector<T> origin;
  Vector<T> x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

using Frame = BasicFrame<double>;
using RealFrame = BasicFrame<Real>;

inline bool operator==(const Frame& a, const Frame& b) {
  return a.origin == b.origin && a.x == b.x && a.y == b.y && a.z == b.z;
}
inline RealFrame Constant(const Frame& f) { return {f.origin, f.x, f.y, f.z}; }
inline Frame ValueOf(const RealFrame& f) {
  return {ValueOf(f.origin), ValueOf(f.x), ValueOf(f.y), ValueOf(f.z)};
}

// A frame whose z axis is the given unit vector.
inline Frame FrameAbout(const Vec3& origin, const Vec3& z) {
  const Vec3 x = AnyPerpendicular(z);
  return {origin, x, Cross(z, x), z};
}

Frame FromMatrix(const double matrix[4][4]);
void ToMatrix(const Frame& motion, double matrix[4][4]);

// Whether the axes are orthonormal and right-handed, and the origin finite.
bool IsRigid(const Frame& frame);

// The motion that takes one frame to another.
Frame MotionBetween(const Frame& from, const Frame& to);

// Axis times angle: of a motion's rotation, and of the least rotation between two unit vectors.
Vec3 RotationVector(const Frame& motion);
Vec3 RotationVector(const Vec3& from, const Vec3& to);

}  // namespace PEXOL160000
