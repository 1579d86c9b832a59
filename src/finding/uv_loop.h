#pragma once

// A closed polygon in the (u, v) parameters of a surface: the image of a face loop, of a piece of
// one, or of a region outline. The last point joins the first; none is repeated to close it.
//
// Most of what it does concerns the periodic seam of u: u runs over [0, 2 pi], and 0 and 2 pi are
// one line on the surface, so a loop round a cylinder, cone, sphere or torus jumps from one end
// of the range to the other. The loop finds those crossings, makes them explicit, tells whether
// it winds round u, and cuts itself at the seam; swapping u and v does the same for the v seam of
// a torus. Parameters are compared with the angular tolerance.

#include <cstdint>
#include <utility>
#include <vector>

#include "finding/normalised_boundary.h"
#include "foundation/aligned_box.h"

namespace ZELMOUNIT017 {

// (u, v).
using UVPoint = std::pair<double, double>;
// The index of a point whose segment to the next one crosses the u seam, and whether u falls
// there: the loop passes from 2 pi to 0, which is the positive u direction.
using SeamPosition = std::pair<int, bool>;

class UVLoop {
 public:
  UVLoop() = default;
  explicit UVLoop(std::vector<UVPoint> points) : points_(std::move(points)) {}

  void Append(const UVPoint& point) { points_.push_back(point); }
  void Prepend(const UVPoint& point) { points_.insert(points_.begin(), point); }
  // Throws std::out_of_range outside the points.
  const UVPoint& operator[](std::uint64_t index) const { return points_.at(index); }
  UVPoint& operator[](std::uint64_t index) { return points_.at(index); }
  // Cyclic neighbours; the loop must hold a point.
  const UVPoint& next(std::uint64_t index) const;
  const UVPoint& prev(std::uint64_t index) const;
  std::uint64_t GetCount() const { return points_.size(); }
  const std::vector<UVPoint>& GetPoints() const { return points_; }
  // Fewer than three points.
  bool IsEmpty() const { return points_.size() < 3; }

  // (u min, v min, 0) to (u max, v max, 0); all zeros for an empty loop.
  AlignedBox ComputeBoundingBox() const;
  // False, writing nothing, for an empty loop.
  bool ComputeBoundingBox(double& uMin, double& vMin, double& uMax, double& vMax) const;

  void SwapUVs();
  // Rotates left: the point at index `count` comes first.
  void Shift(std::uint64_t count);

  // The middle of the way from a to b in the direction given, across the seam if need be.
  static double FindMidParam(double a, double b, bool increasing);

  // ---- The u seam

  bool IsUSeamPosition(std::uint64_t index) const;
  // Replaces the list; returns its length.
  int GetUSeamPositions(std::vector<SeamPosition>& positions) const;
  // Puts explicit points on both seam lines at every crossing, so that each becomes an exact jump
  // from one line to the other at one v. Fills `positions`, when given, with the crossings of the
  // new loop; returns their number.
  int InsertSeamValuesInU(std::vector<SeamPosition>* positions);
  // Widens the point at `index`, where u has no value (a pole or an apex), into an edge along its
  // v line from the previous point's u through the middle to the next one's. Always true.
  static bool InsertUVBoxEdgeAtDegeneratePoint(UVLoop& loop, int index, bool increasing);
  // Once round, in either direction; `increasing` receives whether u falls at the crossing, and
  // is left alone when the loop does not wind.
  bool IsWindingInU(bool* increasing = nullptr) const;
  bool IsWindingInV(bool* increasing = nullptr) const;

  // ---- Cutting; the pieces are appended

  // Into the pieces between seam crossings, one per sheet of the unrolled surface, in sheet
  // order; a loop that does not cross is its own piece. Each piece closes along a seam line.
  static void SplitUVLoopAtUSeam(const UVLoop& loop, std::vector<UVLoop>& pieces);
  static void SplitUVLoopAtVSeam(const UVLoop& loop, std::vector<UVLoop>& pieces);
  static void SplitUVLoopAtUSeamAndVSeam(const UVLoop& loop, std::vector<UVLoop>& pieces);

 private:
  std::vector<UVPoint> points_;
};

}  // namespace ZELMOUNIT017
