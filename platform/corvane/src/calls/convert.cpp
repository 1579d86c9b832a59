/*
 * Turns the plain structures and tags that callers pass into the kernel's own geometry types, and
 * turns transforms back into records. The larger readers are built from ReadVector, ReadNumber and
 * ReadInterval, so numbers are checked for being finite on the way in. Input that breaks a rule is
 * stopped by Require before a value is returned.
 */
#include "corvane/convert.h"

#include <cmath>

#include "store/store.h"

namespace corvane {
namespace {

// How far from square the axes of a frame or a matrix may be: room for numbers that were written
// with few digits, or that have been through many products.
constexpr double kSquarenessTolerance = 1e-6;

// Below this a matrix is square to rounding, and is used as it stands.
constexpr double kRoundingError = 1e-14;

// The largest deviation of a row's length from 1 or of two rows' dot product from 0. The index
// wraps round to cover the pairs 0-1, 1-2 and 2-0.
double SquarenessError(const std::array<Vec3, 3>& rows) {
  double error = 0;
  for (int i = 0; i < 3; ++i) {
    error =
        std::max({error, std::abs(Length(rows[i]) - 1), std::abs(Dot(rows[i], rows[(i + 1) % 3]))});
  }
  return error;
}

// Row 0 keeps its direction and the others are adjusted to it in turn. Row 2 is corrected, not
// rebuilt from a cross product, so a mirroring matrix stays mirroring.
void MakeSquare(std::array<Vec3, 3>& rows) {
  rows[0] = Unit(rows[0]);
  rows[1] = Unit(Reject(rows[1], rows[0]));
  rows[2] = Unit(Reject(Reject(rows[2], rows[0]), rows[1]));
}

}  // namespace

Vec3 ReadVector(const SLB_vector_s& vector) {
  const Vec3 value{vector.x, vector.y, vector.z};
  Require(IsFinite(value));
  return value;
}

Vec3 ReadDirection(const SLB_vector_s& direction) {
  const Vec3 unit = Unit(ReadVector(direction));
  // A vector without length has no direction to give.
  Require(unit != Vec3{});
  return unit;
}

Frame ReadFrame(const SLB_basis_s& basis) {
  const Vec3 axis = ReadDirection(basis.axis);
  const Vec3 reference = ReadDirection(basis.ref_direction);
  Require(ArePerpendicular(axis, reference, kSquarenessTolerance));
  return Frame::About(ReadVector(basis.location), axis, reference);
}

double ReadNumber(double number) {
  Require(std::isfinite(number));
  return number;
}

UV ReadUV(const SLB_uv_s& uv) { return {ReadNumber(uv.u), ReadNumber(uv.v)}; }

Interval ReadInterval(const SLB_interval_s& interval) {
  // An interval of zero length is accepted, a reversed one is not.
  Require(ReadNumber(interval.low) <= ReadNumber(interval.high));
  return {interval.low, interval.high};
}

UVBox ReadUVBox(const SLB_uvbox_s& box) { return {ReadInterval(box.u), ReadInterval(box.v)}; }

Curve ReadCurve(Tag curve) {
  RequireClass(curve, SLB_CLASS_curve);
  return CurveOf(curve);
}

Surface ReadSurface(Tag surface) {
  RequireClass(surface, SLB_CLASS_surf);
  return SurfaceOf(surface);
}

Arc ReadArc(Tag curve, const SLB_interval_s& interval) {
  const Arc arc{ReadCurve(curve), ReadInterval(interval)};
  const double period = arc.curve.Period();
  // A period of 0 means that the curve does not repeat and the length is not limited. Otherwise
  // the arc may go round once, with a little room for rounding.
  Require(period == 0 || arc.range.Length() <= period * (1 + kLinearTolerance));
  return arc;
}

Transform ReadTransform(const SLB_TRANSF_sf_s& form) {
  const auto& m = form.matrix;
  const double weight = m[3][3];
  Require(m[3][0] == 0 && m[3][1] == 0 && m[3][2] == 0 && std::isfinite(weight) && weight > 0,
          SLB_ERROR_bad_transform_c);
  // The weight divides the whole result: a weight of 2 halves the translation and gives a scale of
  // 0.5.
  Transform transform{.translation = ReadVector({m[0][3], m[1][3], m[2][3]}) / weight,
                      .scale = 1 / weight};
  for (int i = 0; i < 3; ++i) transform.rows[i] = ReadVector({m[i][0], m[i][1], m[i][2]});

  // A scale may also have been multiplied into the rotation.
  const double size = Length(transform.rows[0]);
  Require(size > 0, SLB_ERROR_bad_transform_c);
  // Rows of length 3 with a scale of 0.5 become unit rows with a scale of 1.5. The length of row 0
  // serves for the three, so an uneven scale remains visible and fails the squareness test below.
  if (std::abs(size - 1) > kSquarenessTolerance) {
    transform.scale *= size;
    for (Vec3& row : transform.rows) row = row / size;
  }
  const double error = SquarenessError(transform.rows);
  Require(error <= kSquarenessTolerance && std::isfinite(transform.scale) &&
              IsFinite(transform.translation),
          SLB_ERROR_bad_transform_c);
  if (error > kRoundingError) MakeSquare(transform.rows);
  return transform;
}

Transform TransformOf(Tag transf) {
  RequireClass(transf, SLB_CLASS_transf);
  return ReadTransform(TheStore().transforms.at(transf));
}

SLB_TRANSF_sf_s ToRecord(const Transform& transform) {
  SLB_TRANSF_sf_s form;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) form.matrix[i][j] = transform.rows[i][j];
    // ReadTransform divides by the weight, which is 1 / scale here, so the translation is divided
    // by the scale now to come back unchanged.
    form.matrix[i][3] = transform.translation[i] / transform.scale;
  }
  form.matrix[3][3] = 1 / transform.scale;
  return form;
}

}  // namespace corvane
