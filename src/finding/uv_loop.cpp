/*
 * Finds where a closed polygon in surface parameters crosses the u seam, and cuts it there. One
 * test on a single segment carries the seam work: listing, insertion and the winding count all ask
 * it, and the splitter then walks a copy in which the seam points have been made explicit. The v
 * versions swap the coordinates and run the u code, swapping any pieces back. Crossings are plain
 * indices into the points, so a list taken before points are inserted or shifted no longer fits
 * the loop.
 */
#include "finding/uv_loop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFullTurn = 2.0 * kPi;

bool IsZero(double u) { return IsAngularZero(u); }
bool IsFullTurn(double u) { return IsAngularEqual(u, kFullTurn); }

// A segment straight from one seam line to the other.
bool IsExactJump(double from, double to) {
  return (IsFullTurn(from) && IsZero(to)) || (IsZero(from) && IsFullTurn(to));
}

}  // namespace

const UVPoint& UVLoop::next(std::uint64_t index) const {
  return points_[(index + 1) % points_.size()];
}

// Adding the count before taking one away keeps the unsigned sum from wrapping at index 0: with
// five points, (0 + 5 - 1) % 5 gives 4, the last one.
const UVPoint& UVLoop::prev(std::uint64_t index) const {
  return points_[(index + points_.size() - 1) % points_.size()];
}

AlignedBox UVLoop::ComputeBoundingBox() const {
  AlignedBox box;
  double uMin = 0, vMin = 0, uMax = 0, vMax = 0;
  if (ComputeBoundingBox(uMin, vMin, uMax, vMax)) {
    box.min = {uMin, vMin, 0};
    box.max = {uMax, vMax, 0};
  }
  return box;
}

bool UVLoop::ComputeBoundingBox(double& uMin, double& vMin, double& uMax, double& vMax) const {
  if (IsEmpty()) return false;
  // The comparison uses one coordinate, but the result holds copies of whole points, hence the
  // further choice of first or second below.
  const auto [uLow, uHigh] = std::ranges::minmax(points_, {}, &UVPoint::first);
  const auto [vLow, vHigh] = std::ranges::minmax(points_, {}, &UVPoint::second);
  uMin = uLow.first;
  uMax = uHigh.first;
  vMin = vLow.second;
  vMax = vHigh.second;
  return true;
}

void UVLoop::SwapUVs() {
  for (UVPoint& point : points_) std::swap(point.first, point.second);
}

void UVLoop::Shift(std::uint64_t count) {
  if (points_.empty()) return;
  // Larger counts wrap: shifting five points by 7 rotates them by 2. The early return keeps the
  // remainder from dividing by zero.
  std::rotate(points_.begin(), points_.begin() + count % points_.size(), points_.end());
}

double UVLoop::FindMidParam(double a, double b, bool increasing) {
  const double middle = (a + b) / 2.0;
  if ((increasing && a <= b) || (!increasing && b <= a)) return middle;
  // The way asked for runs over the seam, so its middle lies half a turn from the plain average.
  // Going up from 5 to 1, the average is 3 and the result about 6.14; going up from 3 pi / 2 to pi
  // / 2 lands on 2 pi, which is returned as 0.
  const double across = middle + kPi;
  if (IsFullTurn(across)) return 0.0;
  return across > kFullTurn ? across - kFullTurn : across;
}

bool UVLoop::IsUSeamPosition(std::uint64_t index) const {
  const std::uint64_t count = points_.size();
  if (count < 2 || index >= count) return false;
  // Both segments of a two-point loop join the same ends, so only index 1 may report the jump;
  // otherwise it would count twice.
  if (count == 2) return index == 1 && IsExactJump(points_[0].first, points_[1].first);
  const std::uint64_t after = (index + 1) % count;
  const UVPoint& here = points_[index];
  const UVPoint& there = points_[after];
  // Points more than half a period apart are taken to cross.
  if (!IsExactJump(here.first, there.first)) {
    // A step from 6 to 0.5 spans 5.5 and crosses; one from 4 to 1 spans 3 and does not. The
    // tolerance keeps an exact half turn out.
    return std::abs(there.first - here.first) > kPi + AngularTolerance;
  }
  if (!IsAngularEqual(here.second, there.second)) return true;
  // A jump at one v crosses only if the loop goes on along the far line to the other side.
  std::uint64_t first = index;
  // Goes back to the start of the run of points on the near seam line; the second walk goes
  // forward to the end of the run on the far line.
  for (std::uint64_t step = 0; step < count && IsAngularEqual(prev(first).first, here.first);
       ++step) {
    first = (first + count - 1) % count;
  }
  std::uint64_t last = after;
  for (std::uint64_t step = 0; step < count && IsAngularEqual(next(last).first, there.first);
       ++step) {
    last = (last + 1) % count;
  }
  if (first == index || last == after) return true;
  const double before = points_[first].second - here.second;
  const double beyond = points_[last].second - there.second;
  if (IsAngularZero(before) || IsAngularZero(beyond)) return false;
  // Arriving from v = 0 at a jump at v = 1 and going on to v = 2 gives -1 / 1, a crossing. Turning
  // back to v = 0 gives -1 / -1: the loop only doubles back along the seam.
  return before / beyond <= 0.0;
}

int UVLoop::GetUSeamPositions(std::vector<SeamPosition>& positions) const {
  positions.clear();
  for (std::uint64_t i = 0; i < points_.size(); ++i) {
    if (IsUSeamPosition(i)) {
      positions.emplace_back(static_cast<int>(i), points_[i].first > next(i).first);
    }
  }
  return static_cast<int>(positions.size());
}

// The new list is built apart because next(i) must still read the old neighbours. A crossing is
// recorded as the index of the last point before the jump, whether that point was already there or
// has just been added.
int UVLoop::InsertSeamValuesInU(std::vector<SeamPosition>* positions) {
  std::vector<UVPoint> points;
  std::vector<int> crossings;
  const auto recordLast = [&] { crossings.push_back(static_cast<int>(points.size()) - 1); };
  for (std::uint64_t i = 0; i < points_.size(); ++i) {
    const auto [ui, vi] = points_[i];
    const auto [uj, vj] = next(i);
    points.push_back(points_[i]);
    if (!IsUSeamPosition(i)) continue;
    if (IsExactJump(ui, uj)) {
      recordLast();
      continue;
    }
    // The new v is interpolated along the unrolled segment. From (7 pi / 4, 0) to (pi / 4, 2),
    // half the way lies before the seam, so (2 pi, 1) and (0, 1) go in. An end already on a seam
    // line lends its own v and is not doubled.
    if (ui > uj) {
      // Across u = 2 pi, with uj taken one period on.
      const double v = IsFullTurn(ui) ? vi
                       : IsZero(uj)   ? vj
                                      : vi + (vj - vi) * (kFullTurn - ui) / (uj + kFullTurn - ui);
      if (!IsFullTurn(ui)) points.emplace_back(kFullTurn, v);
      recordLast();
      if (!IsZero(uj)) points.emplace_back(0.0, v);
    } else {
      // Across u = 0, with uj taken one period back.
      const double v = IsZero(ui)       ? vi
                       : IsFullTurn(uj) ? vj
                                        : vi + (vj - vi) * (0.0 - ui) / (uj - kFullTurn - ui);
      if (!IsZero(ui)) points.emplace_back(0.0, v);
      recordLast();
      if (!IsFullTurn(uj)) points.emplace_back(kFullTurn, v);
    }
  }
  points_ = std::move(points);
  if (positions) {
    positions->clear();
    for (int k : crossings) positions->emplace_back(k, points_[k].first > next(k).first);
  }
  return static_cast<int>(crossings.size());
}

bool UVLoop::InsertUVBoxEdgeAtDegeneratePoint(UVLoop& loop, int index, bool increasing) {
  // The neighbours' u values are copied first, because the insertion may move the points in
  // memory. With neighbours at 0 and 2 pi and u increasing, the one point becomes three, at u = 0,
  // pi and 2 pi.
  const double before = loop.prev(index).first;
  const double after = loop.next(index).first;
  UVPoint& point = loop.points_.at(index);
  const double v = point.second;
  point.first = before;
  const auto at = loop.points_.begin() + index + 1;
  loop.points_.insert(at, {{FindMidParam(before, after, increasing), v}, {after, v}});
  return true;
}

bool UVLoop::IsWindingInU(bool* increasing) const {
  int down = 0;
  int up = 0;
  for (std::uint64_t i = 0; i < points_.size(); ++i) {
    if (!IsUSeamPosition(i)) continue;
    (points_[i].first > next(i).first ? down : up) += 1;
  }
  // Crossings there and back cancel, so a loop that merely strays over the seam gives 0. Two falls
  // and one rise still wind once, while a balance of 2 is refused.
  const int balance = down - up;
  if (balance != 1 && balance != -1) return false;
  if (increasing) *increasing = balance == 1;
  return true;
}

bool UVLoop::IsWindingInV(bool* increasing) const {
  UVLoop swapped = *this;
  swapped.SwapUVs();
  return swapped.IsWindingInU(increasing);
}

void UVLoop::SplitUVLoopAtUSeam(const UVLoop& loop, std::vector<UVLoop>& pieces) {
  std::vector<SeamPosition> positions;
  if (loop.GetUSeamPositions(positions) == 0) {
    pieces.push_back(loop);
    return;
  }
  UVLoop cut = loop;
  cut.InsertSeamValuesInU(&positions);
  const int count = static_cast<int>(cut.points_.size());
  std::map<int, UVLoop> sheets;
  int sheet = 0;
  for (size_t k = 0; k < positions.size(); ++k) {
    const auto [start, falls] = positions[k];
    const int end = positions[(k + 1) % positions.size()].first;
    // A loop that strays over the seam and back has arcs on sheets 1 and 0. An arc that returns to
    // an earlier sheet is appended to that sheet's piece.
    sheet += falls ? 1 : -1;
    UVLoop& piece = sheets[sheet];
    // From the point after the crossing up to and including the next crossing's.
    int i = start;
    // The test follows the step because a single crossing has its start equal to its end, and the
    // whole loop must then be copied.
    do {
      i = (i + 1) % count;
      piece.Append(cut.points_[i]);
    } while (i != end);
  }
  for (const auto& [number, piece] : sheets) {
    double uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    if (!piece.ComputeBoundingBox(uMin, vMin, uMax, vMax)) continue;
    if (IsAngularEqual(uMin, uMax) || IsAngularEqual(vMin, vMax)) continue;
    pieces.push_back(piece);
  }
}

void UVLoop::SplitUVLoopAtVSeam(const UVLoop& loop, std::vector<UVLoop>& pieces) {
  UVLoop swapped = loop;
  swapped.SwapUVs();
  std::vector<UVLoop> cut;
  SplitUVLoopAtUSeam(swapped, cut);
  for (UVLoop& piece : cut) {
    piece.SwapUVs();
    pieces.push_back(std::move(piece));
  }
}

void UVLoop::SplitUVLoopAtUSeamAndVSeam(const UVLoop& loop, std::vector<UVLoop>& pieces) {
  std::vector<UVLoop> cut;
  SplitUVLoopAtUSeam(loop, cut);
  for (UVLoop& piece : cut) {
    if (piece.GetCount() < loop.GetCount()) {
      // Close the piece along its seam line, the other way round v when it winds in v.
      UVPoint closing{piece.points_.front().first,
                      (piece.points_.back().second + piece.points_.front().second) / 2.0};
      // For a winding piece with ends at v = 6 and v = 0.5, the plain middle is 3.25; half a
      // period more gives 6.39, which wraps to 0.11, on the short way between them.
      if (piece.IsWindingInV()) {
        closing.second += kPi;
        if (closing.second > kFullTurn) closing.second -= kFullTurn;
      }
      piece.Append(closing);
    }
    SplitUVLoopAtVSeam(piece, pieces);
  }
}

}  // namespace ZELMOUNIT017
