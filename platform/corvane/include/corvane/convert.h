#pragma once

// Between the records of the SLB_ calls and the kernel's own values. The readers check what they
// are given, and throw Failure for numbers that are not finite or directions that are none.

#include "corvane/model.h"
#include "corvane/types.h"

namespace corvane {

Vec3 ReadVector(const SLB_vector_s& vector);
Vec3 ReadDirection(const SLB_vector_s& direction);  // Made unit.
Frame ReadFrame(const SLB_basis_s& basis);
double ReadNumber(double number);
UV ReadUV(const SLB_uv_s& uv);
Interval ReadInterval(const SLB_interval_s& interval);  // Refuses a falling one.
UVBox ReadUVBox(const SLB_uvbox_s& box);
// Also refuses more than one period of the curve.
Arc ReadArc(Tag curve, const SLB_interval_s& interval);

// The shape of a curve or a surface. Unlike `CurveOf` and `SurfaceOf`, they refuse topology.
Curve ReadCurve(Tag curve);
Surface ReadSurface(Tag surface);

// Refuses shear, unequal scales and perspective.
Transform ReadTransform(const SLB_TRANSF_sf_s& form);
Transform TransformOf(Tag transf);

inline SLB_vector_s ToRecord(const Vec3& vector) { return {vector.x, vector.y, vector.z}; }
inline SLB_interval_s ToRecord(const Interval& range) { return {range.low, range.high}; }
inline SLB_uv_s ToRecord(const UV& uv) { return {uv.u, uv.v}; }
inline SLB_uvbox_s ToRecord(const UVBox& box) { return {ToRecord(box.u), ToRecord(box.v)}; }
inline SLB_box_s ToRecord(const Box3& box) { return {ToRecord(box.low), ToRecord(box.high)}; }
inline SLB_basis_s ToRecord(const Frame& frame) {
  return {ToRecord(frame.origin), ToRecord(frame.axis), ToRecord(frame.reference)};
}
SLB_TRANSF_sf_s ToRecord(const Transform& transform);

}  // namespace corvane
