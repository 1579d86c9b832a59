/*
 * Builds rigid and scaling transforms from what a linear map does to the three axes. Each factory
 * hands its map to `Fixing`, which stores the axis images as columns, keeps the scale apart and
 * picks the translation. `Then` and `Inverse` fix the origin instead, then overwrite the
 * translation.
 */
#include "corvane/geom/vector.h"

namespace corvane {
namespace {

// The transform that has the given linear part and leaves `point` where it is.
template <class Map>
Transform Fixing(const Vec3& point, double scale, const Map& map) {
  const Vec3 x = map(kXAxis), y = map(kYAxis), z = map(kZAxis);
  Transform transform{.rows = {Vec3{x.x, y.x, z.x}, Vec3{x.y, y.y, z.y}, Vec3{x.z, y.z, z.z}},
                      .scale = scale};
  // `Point` runs before the translation is set: scaling by 3 about (1,0,0) gives (3,0,0), hence a
  // translation of (-2,0,0).
  transform.translation = point - transform.Point(point);
  return transform;
}

}  // namespace

Transform Transform::Rotation(const Vec3& point, const Vec3& axis, double angle) {
  const Vec3 unit = Unit(axis);
  return Fixing(point, 1, [&](const Vec3& d) {
    // The part along the axis stays and the rest turns: a quarter turn about z takes x to y.
    return Dot(d, unit) * unit + std::cos(angle) * Reject(d, unit) +
           std::sin(angle) * Cross(unit, d);
  });
}

Transform Transform::Reflection(const Vec3& point, const Vec3& normal) {
  const Vec3 unit = Unit(normal);
  return Fixing(point, 1, [&](const Vec3& d) { return d - 2 * Dot(d, unit) * unit; });
}

Transform Transform::Scaling(const Vec3& centre, double factor) {
  return Fixing(centre, factor, [](const Vec3& d) { return d; });
}

Transform Transform::Then(const Transform& next) const {
  Transform both =
      Fixing({}, scale * next.scale, [&](const Vec3& d) { return next.Direction(Direction(d)); });
  both.translation = next.Point(translation);
  return both;
}

Transform Transform::Inverse() const {
  // Combining the rows applies the transpose, which undoes the linear part only while the rows are
  // orthonormal. `scale` must not be zero.
  Transform inverse = Fixing(
      {}, 1 / scale, [&](const Vec3& d) { return d.x * rows[0] + d.y * rows[1] + d.z * rows[2]; });
  inverse.translation = -inverse.Point(translation);
  return inverse;
}

}  // namespace corvane
