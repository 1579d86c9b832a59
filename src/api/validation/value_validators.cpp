// Checks of the plain values in a call: directions, points and placements. They need no object of
// the interaction, only one to be there.

#include "api/validation/validator_frame.h"
#include "foundation/api_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/kernel_values.h"

namespace ZELMOUNIT017 {
namespace {

// The rows of the turn, in the upper left of the matrix.
std::array<Vec, 3> RotationRows(const ZELMO::Double4x4& transform) {
  const auto& m = transform.matrix;
  return {Vec{m[0][0], m[0][1], m[0][2]}, Vec{m[1][0], m[1][1], m[1][2]},
          Vec{m[2][0], m[2][1], m[2][2]}};
}

// Rows of unit length, square to each other and turning the right way: a rotation, neither scaled,
// sheared nor mirrored.
bool IsRotation(const std::array<Vec, 3>& rows) {
  for (int i = 0; i < 3; ++i) {
    if (!rows[i].IsUnitLength() || !IsAngularZero(rows[i].Dot(rows[(i + 1) % 3]))) return false;
  }
  return rows[0].Dot(rows[1].Cross(rows[2])) > 0.0;
}

}  // namespace

void Implementation::ValidateDirection(const Interface& interface,
                                       const ZELMO::Direction& direction, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(ToVec(direction).IsUnitLength(), ResultTypeBadInput);
}

void Implementation::ValidatePosition(const Interface& interface, const ZELMO::Position& position,
                                      ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(IsInModelSpace(ToVec(position)), ResultTypeBadInput);
}

void Implementation::ValidateRigidTransform(const Interface& interface,
                                            const ZELMO::Double4x4& transform, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto& m = transform.matrix;
  frame.Check(IsRotation(RotationRows(transform)) && IsInModelSpace({m[0][3], m[1][3], m[2][3]}),
              ResultTypeBadInput);
}

}  // namespace ZELMOUNIT017
