#pragma once

// Between the records of the SLB_ calls and the kernel's own values. The readers check what they
// are given, and throw Failure for numbers that are not finite or directions that are none.

#include "corvane/model.h"
#include "corvane/types.h"

namespace corvane {

Vec3 ReadVector(const SLB_vector_s& vector);
Vec3 ReadDirection(const SLB_vector_s& direction);  // Made unit.
Frame ReadFrame(const SLB_basis_s& basis);

// Refuses shear, unequal scales and perspective.
Transform ReadTransform(const SLB_TRANSF_sf_s& form);
Transform TransformOf(Tag transf);

inline SLB_vector_s ToRecord(const Vec3& vector) { return {vector.x, vector.y, vector.z}; }
inline SLB_interval_s ToRecord(const Interval& range) { return {range.low, range.high}; }
inline SLB_basis_s ToRecord(const Frame& frame) {
  return {ToRecord(frame.origin), ToRecord(frame.axis), ToRecord(frame.reference)};
}
SLB_TRANSF_sf_s ToRecord(const Transform& transform);

}  // namespace corvane
