#pragma once

// The geometric values that cross the API. Lengths are in the kernel's units, angles in radians.

namespace ZELMO {

struct Position {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  bool operator==(const Position&) const = default;
};

// A displacement.
struct Vector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  bool operator==(const Vector&) const = default;
};

// A unit vector. A call that checks its arguments refuses one of any other length, given as an
// argument of its own. The axes in the records of circles and ellipses are normalised instead, and
// need only a length of at least the linear tolerance from which a direction can be worked out.
struct Direction {
  double x = 0.0;
  double y = 0.0;
  double z = 1.0;

  bool operator==(const Direction&) const = default;
};

// A placement, as a 4x4 matrix that multiplies column vectors: matrix[row][column], with the
// translation in the last column. The default is the identity.
struct Double4x4 {
  double matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  bool operator==(const Double4x4&) const = default;
};

}  // namespace ZELMO
