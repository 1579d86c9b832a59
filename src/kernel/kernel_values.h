/*
 * Copies vectors, boxes, frames and matrices component by component between the two sets of types,
 * with no change of units or axes. The vector conversions are the base on which the box, frame and
 * list conversions are built.
 */
#pragma once

// Conversions between the engine's value types and the kernel's records.

#include <vector>

#include "corvane/geom/shapes.h"
#include "corvane/types.h"
#include "foundation/aligned_box.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

// Whether the point lies in the kernel's model space, in which it makes all its geometry.
inline bool IsInModelSpace(const Vec& point) {
  return corvane::LiesInModelSpace(corvane::Vec3{point.x, point.y, point.z});
}

inline SLB_vector_s ToKernel(const Vec& vector) { return {vector.x, vector.y, vector.z}; }
inline Vec ToVec(const SLB_vector_s& vector) { return {vector.x, vector.y, vector.z}; }
inline Dir ToDir(const SLB_vector_s& vector) { return Dir(ToVec(vector)); }
inline AlignedBox ToBox(const SLB_box_s& box) { return {ToVec(box.low), ToVec(box.high)}; }

inline SLB_basis_s ToBasis(const Vec& location, const Dir& axis, const Dir& referenceDirection) {
  return {ToKernel(location), ToKernel(axis), ToKernel(referenceDirection)};
}

inline SLB_TRANSF_sf_s ToKernel(const TransformMatrix& matrix) {
  SLB_TRANSF_sf_s form;
  // Element i goes to row i / 4 and column i % 4, so matrix[7] lands in form.matrix[1][3].
  for (int i = 0; i < 16; ++i) form.matrix[i / 4][i % 4] = matrix[i];
  return form;
}

// Uses the same layout as ToKernel, so a matrix that goes there and back is unchanged.
inline TransformMatrix ToMatrix(const SLB_TRANSF_sf_s& form) {
  TransformMatrix matrix;
  for (int i = 0; i < 16; ++i) matrix[i] = form.matrix[i / 4][i % 4];
  return matrix;
}

// Accepts any range of SLB_vector_s, and keeps its order.
template <typename KernelVectors>
std::vector<Vec> ToVecs(const KernelVectors& vectors) {
  std::vector<Vec> converted;
  for (const SLB_vector_s& vector : vectors) converted.push_back(ToVec(vector));
  return converted;
}
