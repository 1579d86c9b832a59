#pragma once

// Between the geometric values of the API and the engine's own.

#include "foundation/vec.h"
#include "foundation/xform.h"
#include "zelmo/geometry.h"

namespace ZELMOUNIT017 {

inline Vec ToVec(const ZELMO::Position& p) { return {p.x, p.y, p.z}; }
inline Vec ToVec(const ZELMO::Vector& v) { return {v.x, v.y, v.z}; }
inline Vec ToVec(const ZELMO::Direction& d) { return {d.x, d.y, d.z}; }
inline Dir ToDir(const ZELMO::Direction& d) { return {d.x, d.y, d.z}; }

inline ZELMO::Position ToApiPosition(const Vec& p) { return {p.x, p.y, p.z}; }
inline ZELMO::Vector ToApiVector(const Vec& v) { return {v.x, v.y, v.z}; }
inline ZELMO::Direction ToApiDirection(const Vec& d) { return {d.x, d.y, d.z}; }

// Both sides store a matrix row by row.
inline TransformMatrix ToMatrix(const ZELMO::Double4x4& transform) {
  TransformMatrix matrix;
  for (int i = 0; i < 16; ++i) matrix[i] = transform.matrix[i / 4][i % 4];
  return matrix;
}

inline ZELMO::Double4x4 ToApiTransform(const TransformMatrix& matrix) {
  ZELMO::Double4x4 transform;
  for (int i = 0; i < 16; ++i) transform.matrix[i / 4][i % 4] = matrix[i];
  return transform;
}

inline Xform ToXform(const ZELMO::Double4x4& transform) { return Xform(ToMatrix(transform)); }

inline ZELMO::Double4x4 ToApiTransform(const Xform& xform) {
  TransformMatrix matrix;
  xform.GetTransform(matrix);
  return ToApiTransform(matrix);
}

}  // namespace ZELMOUNIT017
