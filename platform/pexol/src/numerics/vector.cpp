/*
 * Turns rigid motions into 4x4 matrices and back, checks that a frame is rigid, and derives
 * motions and rotation vectors from frames or directions. A motion is held as the frame to which
 * it takes the world's frame, so the matrix has the axes in columns 0 to 2 and the origin in
 * column 3.
 */
#include "numerics/vector.h"

#include <algorithm>

namespace PEXOL160000 {

Frame FromMatrix(const double matrix[4][4]) {
  const auto column = [&](int j) { return Vec3(matrix[0][j], matrix[1][j], matrix[2][j]); };
  return {column(3), column(0), column(1), column(2)};
}

void ToMatrix(const Frame& motion, double matrix[4][4]) {
  int j = 0;
  for (const Vec3& column : {motion.x, motion.y, motion.z, motion.origin}) {
    matrix[0][j] = column.x;
    matrix[1][j] = column.y;
    matrix[2][j] = column.z;
    matrix[3][j] = j == 3;
    ++j;
  }
}

bool IsRigid(const Frame& frame) {
  constexpr double kSlack = 1e-7;
  return IsFinite(frame.origin) && std::abs(Norm(frame.x) - 1) < kSlack &&
         std::abs(Norm(frame.y) - 1) < kSlack && std::abs(Dot(frame.x, frame.y)) < kSlack &&
         Norm(Cross(frame.x, frame.y) - frame.z) < kSlack;
}

// Localise({}) expresses the world's frame in `from`, which is the inverse motion; placing that in
// `to` first undoes `from` and then applies `to`.
Frame MotionBetween(const Frame& from, const Frame& to) { return to.Place(from.Localise({})); }

Vec3 RotationVector(const Frame& m) {
  const Vec3 sineAxis = Vec3(m.y.z - m.z.y, m.z.x - m.x.z, m.x.y - m.y.x) / 2;
  const double cosine = (m.x.x + m.y.y + m.z.z - 1) / 2;
  const double angle = std::atan2(Norm(sineAxis), cosine);
  if (cosine > 0) return Unit(sineAxis) * angle;

  // Towards a half turn the sine vanishes, but each column of the symmetric part shows the axis.
  const Vec3 columns[] = {m.x + Vec3(m.x.x - 2 * cosine, m.y.x, m.z.x),
                          m.y + Vec3(m.x.y, m.y.y - 2 * cosine, m.z.y),
                          m.z + Vec3(m.x.z, m.y.z, m.z.z - 2 * cosine)};
  // Each column is the axis scaled by one of its own components, so the longest is the least
  // disturbed by rounding.
  const Vec3 axis = Unit(std::ranges::max(columns, {}, [](const Vec3& v) { return Norm(v); }));
  // The columns give the axis only up to its sign, which the sine settles.
  return axis * (Dot(axis, sineAxis) < 0 ? -angle : angle);
}

Vec3 RotationVector(const Vec3& from, const Vec3& to) {
  // Crossing with the sum keeps the axis accurate for vectors that are nearly opposed.
  const bool opposed = Dot(from, to) < 0;
  const Vec3 normal = Cross(from, opposed ? to + from : to - from);
  const double angle = std::atan2(Norm(normal), Dot(from, to));
  return (Norm(normal) > 0 ? Unit(normal) : AnyPerpendicular(from)) * angle;
}

}  // namespace PEXOL160000
