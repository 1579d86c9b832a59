/*
 * Compares, orients and measures vectors and unit directions. Normalise is the base of much of it:
 * UnitCross, Cross and the perpendicular builders rely on the length it returns to notice
 * degenerate input. The tests compare squares where they can, which avoids roots and makes
 * parallel and perpendicular independent of length.
 */
#include "foundation/vec.h"

#include <numbers>

namespace {

using std::numbers::pi;

constexpr double kCos45Degrees = 0.7071067811865476;

// Two directions that a model is unlikely to contain. Stored frames depend on their exact values.
const Dir& FirstSkewDirection() {
  // A local static is ready even when another file's static initialiser asks for it.
  static const Dir skew(1.1198765432198765, 0.22298765432198767, 0.33339876543219876);
  return skew;
}

const Dir& SecondSkewDirection() {
  static const Dir skew(0.11987654321987655, -1.2229876543219877, -0.33339876543219876);
  return skew;
}

}  // namespace

const Vec& Vec::Origin() {
  static constexpr Vec origin;
  return origin;
}

bool Vec::IsCoincidentWithin(const Vec& b, double tolerance) const {
  // The bound is strict, so a tolerance of 0 rejects even identical points.
  return (*this - b).LengthSquared() < tolerance * tolerance;
}

bool Vec::IsParallelTo(const Vec& b) const {
  // The squared cross product is both squared lengths times the squared sine, so this bounds the
  // sine of the angle. A zero vector is parallel to nothing, since 0 < 0 fails.
  return Cross(b).LengthSquared() < LengthSquared() * b.LengthSquared() * AngularToleranceSquared;
}

bool Vec::HasDirection() const {
  const double length = Length();
  // The last test catches a length so small that rounding has spoiled the quotient.
  return std::isfinite(length) && length > 0.0 && (*this / length).IsUnitLength();
}

bool Vec::IsPerpendicularTo(const Vec& b) const {
  const double dot = Dot(b);
  return dot * dot < LengthSquared() * b.LengthSquared() * AngularToleranceSquared;
}

bool Vec::IsEqual(const Vec& b) const {
  Dir direction, otherDirection;
  const double length = Dir::Normalise(*this, direction);
  const double otherLength = Dir::Normalise(b, otherDirection);
  // Directions of vectors this short mean nothing, so they are not compared.
  if (IsLinearZero(length) && IsLinearZero(otherLength)) return true;
  return IsLinearEqual(length, otherLength) && direction.IsEqual(otherDirection);
}

const Dir& Dir::XAxis() {
  static const Dir axis(1.0, 0.0, 0.0);
  return axis;
}

const Dir& Dir::YAxis() {
  static const Dir axis(0.0, 1.0, 0.0);
  return axis;
}

const Dir& Dir::ZAxis() {
  static const Dir axis(0.0, 0.0, 1.0);
  return axis;
}

double Dir::Normalise(const Vec& vector, Dir& out) {
  const double length = vector.Length();
  // (3, 4, 0) gives (0.6, 0.8, 0) and returns 5. A zero vector gives the z axis, and only the
  // returned 0 tells the caller so.
  const Vec unit = length == 0.0 ? Vec(0.0, 0.0, 1.0) : vector / length;
  out.x = unit.x;
  out.y = unit.y;
  out.z = unit.z;
  return length;
}

double Dir::UnitCross(const Dir& a, const Dir& b, Dir& out) {
  // Twice a x b, but from factors that are perpendicular, so nothing cancels.
  return Normalise((a + b).Cross(b - a), out) / 2.0;
}

Dir Dir::Cross(const Dir& a, const Dir& b) {
  Dir cross;
  // The length is the sine of the angle. Below the tolerance the product has no reliable
  // direction, so any perpendicular of the first argument stands in.
  return UnitCross(a, b, cross) >= AngularTolerance ? cross : a.GetAnyPerpendicular();
}

double Dir::OrientTowards(const Vec& vector, const Dir& direction, Dir& out) {
  const double along = direction.Dot(vector);
  if (!IsLinearZero(along)) {
    out = along < 0.0 ? -direction : direction;
    return std::abs(along);
  }
  // The vector does not decide the sign, so the first component that is not near zero is made
  // positive: (0, -0.6, 0.8) becomes (0, 0.6, -0.8), the same as for its opposite.
  const double leading = !IsLinearZero(direction.x)   ? direction.x
                         : !IsLinearZero(direction.y) ? direction.y
                                                      : direction.z;
  out = leading < 0.0 ? -direction : direction;
  return 0.0;
}

Dir Dir::GetAnyPerpendicular() const {
  const Vec self = *this;
  Dir perpendicular;
  if (Normalise(self.Cross(FirstSkewDirection()), perpendicular) > AngularTolerance) {
    return perpendicular;
  }
  // A direction parallel to the first skew direction cannot also be parallel to the second.
  return Dir(self.Cross(SecondSkewDirection()));
}

Dir Dir::GetOrthogonal() const {
  // A direction with no x component is perpendicular to the x axis, so (0, 0.6, 0.8) gives that
  // axis.
  if (IsAngularZero(x)) return XAxis();
  if (IsAngularZero(y)) return YAxis();
  if (IsAngularZero(z)) return ZAxis();
  return GetAnyPerpendicular();
}

void Dir::GetPerpendicularPair(Dir& first, Dir& second) const {
  // Copied first, so that `first` may be this very object. This direction, `first` and `second`
  // form a right-handed frame.
  const Vec self = *this;
  first = GetAnyPerpendicular();
  second = Dir(self.Cross(first));
}

Dir Dir::Reflect(const Dir& normal) const { return Dir(*this - normal * (2.0 * Dot(normal))); }

void Dir::OrientToNearestAxis() {
  const double toX = AngleBetweenLines(XAxis());
  const double toY = AngleBetweenLines(YAxis());
  const double toZ = AngleBetweenLines(ZAxis());
  // Ties go to x, then y. (0.6, -0.8, 0) is nearest to the y axis, where it is negative, so it
  // flips to (-0.6, 0.8, 0).
  const double along = toY >= toX && toZ >= toX ? x : toX >= toY && toZ >= toY ? y : z;
  if (along < 0.0) *this = -*this;
}

bool Dir::IsParallelWithin(const Dir& b, double tolerance) const {
  const double cosine = Dot(b);
  if (std::abs(cosine) < 1.0 - tolerance) return false;
  // The cosine is too flat near 1 to decide; the chord is not.
  const Vec chord = cosine > 0.0 ? *this - b : *this + b;
  return chord.LengthSquared() < tolerance * tolerance;
}

bool Dir::IsCloserToParallel(const Dir& b) const { return std::abs(Dot(b)) >= kCos45Degrees; }

double Dir::AngleTo(const Dir& b) const {
  const double cosine = Dot(b);
  // Snapping also keeps a cosine just over 1 away from acos, which would give NaN. Angles below
  // about 1.4e-4 radians come out as 0.
  if (IsLinearEqual(cosine, 1.0)) return 0.0;
  if (IsLinearEqual(cosine, -1.0)) return pi;
  return std::acos(cosine);
}

double Dir::AngleBetweenLines(const Dir& b) const {
  const double cosine = Dot(b);
  if (std::abs(cosine) > 1.0) return 0.0;
  const double angle = std::acos(cosine);
  // Lines have no sense, so 120 degrees becomes 60.
  return angle > pi / 2.0 ? std::abs(pi - angle) : angle;
}

double Dir::SignedAngleTo(const Dir& b, const Dir& axis) const {
  const double angle = AngleTo(b);
  // Parallel directions leave here, because Cross would give them an arbitrary perpendicular and
  // so an arbitrary sign. Otherwise x to y is pi/2 about z and 3pi/2 about -z.
  if (angle == 0.0 || angle == pi) return angle;
  return Cross(*this, b).Dot(axis) < 0.0 ? 2.0 * pi - angle : angle;
}
