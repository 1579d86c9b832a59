/*
 * Builds, composes, inverts and compares rotations and rigid transforms, and takes them apart
 * again into an axis and an angle. SetAxisRotation fixes the sign convention, a left-handed turn;
 * SetAxisSinCos negates the axis to get the right-handed one, and GetAxisSinCos reads a matrix
 * back in the left-handed sense. The tolerant comparisons of two motions invert one, multiply by
 * the other and look at how far the product is from the identity. GetScrewMotion takes the axis
 * from GetAxisSinCos and then has FindAxisPoint place it in space.
 */
#include "foundation/xform.h"

#include <algorithm>

namespace {

// Below this sine the skew part of a matrix near a half turn no longer gives an accurate axis.
constexpr double kNearHalfTurnSine = 0.001;

// The axis of a rotation near a half turn, read from the symmetric part of the matrix. `skew`, the
// antisymmetric part, settles the sense unless the turn is exactly a half.
Dir AxisNearHalfTurn(const std::array<double, 9>& m, double cosine, const Vec* skew) {
  // A diagonal element is cosine + versine * n * n, which gives each component's size but not its
  // sign. For a half turn about (0.6, 0.8, 0), m[0] is -0.28, so x = sqrt((-0.28 + 1) / 2) = 0.6.
  // Rounding can push the quotient just below zero, hence the clamp.
  const double versine = 1.0 - cosine;
  Vec axis;
  for (int i = 0; i < 3; ++i) axis[i] = std::sqrt(std::max(0.0, (m[4 * i] - cosine) / versine));

  const bool xIsLargest = axis.x - axis.y > AngularTolerance && axis.x - axis.z > AngularTolerance;
  const int largest = xIsLargest ? 0 : axis.y - axis.z > AngularTolerance ? 1 : 2;
  // The signs come from the off-diagonal sums, 2 * versine * n[largest] * n[i]. Dividing by the
  // largest component keeps the divisor well away from zero.
  for (int i = 0; i < 3; ++i) {
    if (i == largest) continue;
    axis[i] = (m[3 * largest + i] + m[3 * i + largest]) / (2.0 * axis[largest] * versine);
  }
  // At exactly a half turn an axis and its reverse give the same matrix, so the largest component
  // simply stays positive.
  return Dir(skew && (*skew)[largest] < 0.0 ? -axis : axis);
}

}  // namespace

Rot Rot::operator*(const Rot& b) const {
  Rot product;
  for (int row = 0; row < 9; row += 3) {
    for (int column = 0; column < 3; ++column) {
      product.m[row + column] =
          m[row] * b.m[column] + m[row + 1] * b.m[3 + column] + m[row + 2] * b.m[6 + column];
    }
  }
  return product;
}

void Rot::SetAxisAngle(const Dir& axis, double angle) {
  SetAxisSinCos(axis, std::sin(angle), std::cos(angle));
}

void Rot::SetAxisSinCos(const Dir& axis, double sine, double cosine) {
  SetAxisRotation(-axis, sine, cosine);
}

void Rot::SetAxisRotation(const Dir& axis, double sine, double cosine) {
  // Dividing by the common length lets a caller pass 3 and 4 for 0.6 and 0.8. The two must not
  // both be zero.
  const double scale = std::sqrt(sine * sine + cosine * cosine);
  const double s = sine / scale;
  const double c = cosine / scale;
  const double t = 1.0 - c;
  const auto [x, y, z] = axis;
  m = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y,  //
       t * x * y - s * z, t * y * y + c,     t * y * z + s * x,  //
       t * x * z + s * y, t * y * z - s * x, t * z * z + c};
}

void Rot::SetRotationBetween(const Dir& from, const Dir& to, const Dir* halfTurnAxis) {
  Dir axis;
  // The operands are swapped because SetAxisRotation is left-handed: clockwise about to x from is
  // the turn that carries `from` to `to`.
  const double sine = Dir::UnitCross(to, from, axis);
  const double cosine = to.Dot(from);
  if (sine < AngularTolerance && cosine < 0.0) {
    Rot halfTurn;
    halfTurn.SetAxisRotation(halfTurnAxis ? *halfTurnAxis : from.GetAnyPerpendicular(), 0.0, -1.0);
    Rot correction;
    // The half turn brings `from` only to within the angular tolerance of `to`; this second, small
    // rotation closes the gap.
    correction.SetRotationBetween(halfTurn * from, to);
    *this = correction * halfTurn;
  } else if (sine < kRoundingTolerance && cosine > 0.0) {
    SetIdentity();
  } else {
    SetAxisRotation(axis, sine, cosine);
  }
}

void Rot::GetAxisSinCos(Dir& axis, double& sine, double& cosine) const {
  // For a matrix from SetAxisRotation this is 2 * sine * axis, and the diagonal sums to 1 + 2 *
  // cosine. The sine is read as a length, so the sense of the turn lies wholly in the axis.
  const Vec skew(m[5] - m[7], m[6] - m[2], m[1] - m[3]);
  cosine = (m[0] + m[4] + m[8]) * 0.5 - 0.5;
  sine = Dir::Normalise(skew, axis) / 2.0;

  const bool sineIsZero = sine < kRoundingTolerance;
  if (sine < kNearHalfTurnSine && cosine < 0.0) {
    axis = AxisNearHalfTurn(m, cosine, sineIsZero ? nullptr : &skew);
    if (sineIsZero) sine = 0.0, cosine = -1.0;
  } else if (sineIsZero && cosine > 0.0) {
    // Without this, rounding noise in the skew part would pass for an axis.
    axis = Dir::ZAxis();
    sine = 0.0, cosine = 1.0;
  }
}

void Rot::Invert(Rot& out) const {
  // Worked out in full before `out` is written, which is what lets `out` be this rotation.
  const std::array<double, 9> adjugate = {
      m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
      m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
      m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  const double determinant = m[0] * adjugate[0] + m[1] * adjugate[3] + m[2] * adjugate[6];
  for (int i = 0; i < 9; ++i) out.m[i] = adjugate[i] / determinant;
}

bool Rot::IsIdentity(bool strict) const {
  const double tolerance = strict ? kRoundingTolerance : AngularTolerance;
  const double limit = tolerance * tolerance;
  // Each triple takes one element from each mirrored pair, and for a small turn its length is
  // about the sine. The signs of the diagonal rule out half turns about a coordinate axis, such as
  // diag(1, -1, -1), whose other elements are all zero.
  return Vec(m[5], m[6], m[1]).LengthSquared() <= limit &&
         Vec(m[2], m[7], m[3]).LengthSquared() <= limit && m[0] >= 0.0 && m[4] >= 0.0 &&
         m[8] >= 0.0;
}

bool Rot::IsEqualWithin(const Rot& other, double angleTolerance) const {
  Rot inverse;
  Invert(inverse);
  Dir axis;
  double sine, cosine;
  (inverse * other).GetAxisSinCos(axis, sine, cosine);
  // The sine is small near a half turn too; the cosine tells the two apart.
  return sine < angleTolerance && cosine > 0.0;
}

void Rot::CopyToTransform(TransformMatrix& matrix) const {
  for (int row = 0; row < 3; ++row) std::copy_n(&m[3 * row], 3, &matrix[4 * row]);
}

void Rot::CopyFromTransform(const TransformMatrix& matrix) {
  for (int row = 0; row < 3; ++row) std::copy_n(&matrix[4 * row], 3, &m[3 * row]);
}

const Xform& Xform::Identity() {
  static const Xform identity;
  return identity;
}

void Xform::SetFromTransform(const TransformMatrix& matrix) {
  rotation.CopyFromTransform(matrix);
  translation = {matrix[3], matrix[7], matrix[11]};
}

void Xform::GetTransform(TransformMatrix& matrix) const {
  // Supplies the last row, which CopyToTransform does not write.
  matrix = kIdentityMatrix;
  rotation.CopyToTransform(matrix);
  for (int row = 0; row < 3; ++row) matrix[4 * row + 3] = translation[row];
}

void Xform::SetFromFrame(const Vec& origin, const Dir& x, const Dir& y, const Dir& z) {
  // The axes become the columns, so the rotation takes (1, 0, 0) to `x`. The three are not
  // checked: a left-handed set gives a reflection.
  rotation.m = {x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z};
  translation = origin;
}

Xform Xform::operator*(const Xform& b) const {
  return {rotation * b.rotation, TransformedPoint(b.translation)};
}

Xform Xform::Inverse() const {
  Rot inverse;
  rotation.Invert(inverse);
  return {inverse, -(inverse * translation)};
}

bool Xform::IsEqual(const Xform& other) const { return (other * Inverse()).IsIdentity(); }

bool Xform::IsEqualWithin(const Xform& other, double distanceTolerance,
                          double angleTolerance) const {
  // For rigid transforms the translation of Inverse() * other is as long as the difference of the
  // two translations, so a small difference in rotation does not add to the distance.
  return rotation.IsEqualWithin(other.rotation, angleTolerance) &&
         (Inverse() * other).translation.Length() < distanceTolerance;
}

bool Xform::GetScrewMotion(Vec& point, Dir& axis, double& angle, Vec& along) const {
  double sine, cosine;
  rotation.GetAxisSinCos(axis, sine, cosine);
  angle = std::atan2(sine, cosine);
  // Taking away the part along the axis leaves a plain turn about a line, which has fixed points
  // for FindAxisPoint to find.
  const Vec axial = axis * axis.Dot(translation);
  const bool hasAxis = Xform(rotation, translation - axial).FindAxisPoint(point);
  along = hasAxis ? axial : translation;
  return hasAxis;
}

bool Xform::FindAxisPoint(Vec& point) const {
  Dir axis;
  double sine, cosine;
  rotation.GetAxisSinCos(axis, sine, cosine);
  if (std::abs(sine) < AngularTolerance && cosine > AngularTolerance) return false;

  // Solve (R - I) p = -t in the coordinate plane that the axis crosses most steeply.
  const Vec across = translation - axis * axis.Dot(translation);
  const Vec size(std::abs(axis.x), std::abs(axis.y), std::abs(axis.z));
  // The determinant below is 2 * (1 - cosine) times the square of this axis component, so the
  // largest component gives the best conditioned pair of equations.
  const int steepest = size.x > size.y && size.x > size.z ? 0 : size.y > size.z ? 1 : 2;
  const int i = steepest == 0 ? 1 : 0;
  const int j = steepest == 2 ? 1 : 2;
  const double a = rotation.m[4 * i] - 1.0, b = rotation.m[3 * i + j];
  const double c = rotation.m[3 * j + i], d = rotation.m[4 * j] - 1.0;
  const double determinant = a * d - b * c;
  if (std::abs(determinant) < AngularToleranceSquared) return false;

  // Any point of the line would do, so one coordinate is fixed at zero. For a half turn about z
  // with translation (2, 0, 0), a = d = -2 and b = c = 0, which gives the point (1, 0, 0).
  point[steepest] = 0.0;
  point[i] = (b * across[j] - d * across[i]) / determinant;
  point[j] = (c * across[i] - a * across[j]) / determinant;
  return true;
}
