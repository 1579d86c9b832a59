#pragma once

#include <array>

#include "foundation/tag.h"
#include "foundation/vec.h"

// The kernel's 4x4 form of a transform, row by row: the translation is the fourth column
// (elements 3, 7 and 11) and the last row is 0 0 0 1.
using TransformMatrix = std::array<double, 16>;

inline constexpr TransformMatrix kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A 3x3 rotation that acts on column vectors; the identity by default. It may also hold a
// reflection, which the axis and angle enquiries do not expect.
struct Rot {
  std::array<double, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // Row by row.

  Vec operator*(const Vec& v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
  }
  Dir operator*(const Dir& d) const { return Dir(*this * Vec(d)); }
  // Applies `b` first.
  Rot operator*(const Rot& b) const;
  bool operator==(const Rot&) const = default;

  void SetIdentity() { *this = Rot(); }
  // The right-handed rotation about `axis`. The sine and cosine may share any positive factor.
  void SetAxisAngle(const Dir& axis, double angle);
  void SetAxisSinCos(const Dir& axis, double sine, double cosine);
  // The LEFT-handed (clockwise) rotation about `axis`: the inverse of SetAxisSinCos.
  void SetAxisRotation(const Dir& axis, double sine, double cosine);
  // The shortest rotation from one direction to the other. Between opposite directions it is a
  // half turn about `halfTurnAxis`, or about any perpendicular when that is null.
  void SetRotationBetween(const Dir& from, const Dir& to, const Dir* halfTurnAxis = nullptr);

  // What SetAxisRotation takes, so the axis is left-handed. The sine is never negative; the
  // identity gives the z axis.
  void GetAxisSinCos(Dir& axis, double& sine, double& cosine) const;
  // The general inverse. The matrix must not be singular; `out` may be this rotation.
  void Invert(Rot& out) const;

  // Within the angular tolerance, or within rounding when strict.
  bool IsIdentity(bool strict = false) const;
  bool IsEqualWithin(const Rot& other, double angleTolerance) const;

  // These touch only the upper left 3x3 of the matrix.
  void CopyToTransform(TransformMatrix& matrix) const;
  void CopyFromTransform(const TransformMatrix& matrix);
};

// A rigid transform: the rotation, then the translation. The identity by default.
struct Xform {
  Rot rotation;
  Vec translation;

  Xform() = default;
  Xform(const Rot& rotation, const Vec& translation)
      : rotation(rotation), translation(translation) {}
  explicit Xform(const TransformMatrix& matrix) { SetFromTransform(matrix); }

  static const Xform& Identity();

  void SetFromTransform(const TransformMatrix& matrix);
  void GetTransform(TransformMatrix& matrix) const;
  // Maps the origin and the coordinate axes onto the given frame.
  void SetFromFrame(const Vec& origin, const Dir& x, const Dir& y, const Dir& z);

  // Applies `b` first.
  Xform operator*(const Xform& b) const;
  Xform Inverse() const;
  // Exact equality; geometry wants IsEqual.
  bool operator==(const Xform&) const = default;

  void TransformPoint(Vec& point) const { point = TransformedPoint(point); }
  [[nodiscard]] Vec TransformedPoint(const Vec& point) const {
    return rotation * point + translation;
  }
  [[nodiscard]] Dir TransformDirection(const Dir& direction) const { return rotation * direction; }

  bool HasNoTranslation() const { return translation.IsZero(); }
  // Within the linear and angular tolerances.
  bool IsIdentity() const { return rotation.IsIdentity() && HasNoTranslation(); }
  bool IsEqual(const Xform& other) const;
  bool IsEqualWithin(const Xform& other, double distanceTolerance, double angleTolerance) const;

  // Splits the transform into a rotation about a line and a translation along it. The axis is
  // left-handed, as in Rot::GetAxisSinCos, and the angle lies in [0, pi]. A pure translation has no
  // such line: the answer is false, `point` is left alone and `along` is the whole translation.
  bool GetScrewMotion(Vec& point, Dir& axis, double& angle, Vec& along) const;
  // The point of that line which lies in a coordinate plane; false when there is no rotation.
  bool FindAxisPoint(Vec& point) const;

  // Through the kernel (defined in the kernel access layer).

  // Reads a kernel transform; the identity when it cannot be read.
  explicit Xform(Tag transform);
  // Becomes the reflection in a plane; false, and unchanged, when the kernel makes none.
  bool MakeReflection(const Vec& point, const Dir& normal);
  // The mirror image of this motion in a plane.
  Xform Reflected(const Vec& point, const Dir& normal) const;
};
