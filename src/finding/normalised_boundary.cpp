/*
 * Turns line and circle edges into one-dimensional intervals and measures how far two sets of them
 * coincide. Create picks the interval maker by the class of the shared geometry, and from then on
 * a boundary is nothing but its intervals. Overlaps are therefore plain interval arithmetic, and
 * only at the end does a circle's radius turn angles into length. The overlap tests go through one
 * tolerant less-than, so contacts shorter than the tolerance count as none.
 */
#include "finding/normalised_boundary.h"

#include <algorithm>
#include <map>
#include <numbers>

#include "finding/geometry_data.h"
#include "foundation/ordering.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

bool Less(double a, double b) { return DoubleLessThan()(a, b); }

std::vector<DoublePair> LineIntervals(Tag edge, const GeometryData& line) {
  std::vector<Vec> ends;
  SLBUtils().EdgeGetEndPoints(edge, ends);
  // Without two end points the boundary is still made but empty, so it overlaps nothing.
  if (ends.size() < 2) return {};
  const double t0 = line.direction.Dot(ends[0]);
  const double t1 = line.direction.Dot(ends[1]);
  // An edge may run against the direction: projections 5 and 2 are stored as (2, 5).
  return {{std::min(t0, t1), std::max(t0, t1)}};
}

std::vector<DoublePair> CircleIntervals(Tag edge, const GeometryData& circle) {
  const SLBUtils kernel;
  std::vector<Vec> ends;
  kernel.EdgeGetEndPoints(edge, ends);
  if (ends.empty()) return {{0.0, kFullTurn}};
  // Without a known reference direction a repeatable perpendicular of the axis stands in.
  const Dir reference =
      circle.hasReferenceDirection ? circle.referenceDirection : circle.direction.GetOrthogonal();
  const auto angleOf = [&](const Vec& point) {
    return Dir(point - circle.position).SignedAngleTo(reference, circle.direction);
  };
  // With a single vertex both angles are equal, and the middle then sends the ring to the split
  // case: a vertex at 1 gives [0, 1] and [1, 2 pi], the whole circle.
  const double first = angleOf(ends.front());
  const double last = angleOf(ends.back());
  const double lo = std::min(first, last);
  const double hi = std::max(first, last);
  Vec middle;
  kernel.EdgeGetMidPoint(edge, &middle);
  const double mid = angleOf(middle);
  // Two end angles fit two arcs, and the middle tells them apart: ends at 0.5 and 6.0 with the
  // middle at 3.25 give [0.5, 6.0], but with the middle at 0.11 they give [0, 0.5] and [6.0, 2
  // pi].
  if (lo <= mid && mid <= hi) return {{lo, hi}};
  // The arc runs through angle 0.
  return {{0.0, lo}, {hi, kFullTurn}};
}

}  // namespace

bool NormalisedEntityBoundary::FindOverlapBetweenDoublePairs(const DoublePair& a,
                                                             const DoublePair& b,
                                                             DoublePair* overlap) {
  const double lo = b.first > a.first ? b.first : a.first;
  const double hi = a.second > b.second ? b.second : a.second;
  if (!Less(lo, hi)) return false;
  if (overlap) *overlap = {lo, hi};
  return true;
}

void NormalisedEntityBoundary::UnionDoublePairs(const std::vector<DoublePair>& intervals,
                                                std::vector<DoublePair>& result) {
  std::map<double, double, DoubleLessThan> byStart;
  for (const DoublePair& interval : intervals) {
    const auto [entry, inserted] = byStart.emplace(interval.first, interval.second);
    if (!inserted && Less(entry->second, interval.second)) entry->second = interval.second;
  }
  // Cleared only after the input has been read, so the same vector may serve as both.
  result.clear();
  if (byStart.empty()) return;
  DoublePair current = *byStart.begin();
  for (auto entry = std::next(byStart.begin()); entry != byStart.end(); ++entry) {
    if (!Less(current.second, entry->first)) {
      // The larger end is kept because a later interval can lie inside the current one: (0, 5),
      // (1, 2), (5, 7), (9, 10) become (0, 7) and (9, 10).
      current.second = std::max(current.second, entry->second);
      continue;
    }
    result.push_back(current);
    current = *entry;
  }
  result.push_back(current);
}

std::unique_ptr<NormalisedEdgeBoundary> NormalisedEdgeBoundary::Create(
    Tag edge, const GeometryData& geometry) {
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypeLine:
      return std::make_unique<NormalisedEdgeBoundary>(LineIntervals(edge, geometry));
    case GeometricFindGeometryTypeCircle:
      return std::make_unique<NormalisedEdgeBoundary>(CircleIntervals(edge, geometry));
    default:
      return nullptr;
  }
}

double NormalisedEdgeBoundary::ComputeOverlap(const NormalisedEntityBoundary& other,
                                              const GeometryData& geometry) const {
  const auto& otherIntervals = static_cast<const NormalisedEdgeBoundary&>(other).intervals_;
  double sum = 0.0;
  // Pairs are summed without merging, so the intervals within one boundary must not overlap each
  // other, or the shared part counts twice.
  for (const DoublePair& mine : intervals_) {
    for (const DoublePair& theirs : otherIntervals) {
      const double lo = std::max(mine.first, theirs.first);
      const double hi = std::min(mine.second, theirs.second);
      if (Less(lo, hi)) sum += hi - lo;
    }
  }
  return geometry.GetEffectiveClass() == GeometricFindGeometryTypeCircle ? sum * geometry.radius
                                                                         : sum;
}

bool NormalisedEdgeBoundary::FindOverlapBetweenEntityBoundaries(const NormalisedEdgeBoundary& a,
                                                                const NormalisedEdgeBoundary& b,
                                                                NormalisedEdgeBoundary& result) {
  // The result is emptied before a and b are read, so it must be a different object from both.
  result = NormalisedEdgeBoundary();
  for (const DoublePair& first : a.intervals_) {
    for (const DoublePair& second : b.intervals_) {
      DoublePair overlap;
      if (FindOverlapBetweenDoublePairs(first, second, &overlap)) {
        result.intervals_.push_back(overlap);
      }
    }
  }
  return !result.IsEmpty();
}

}  // namespace ZELMOUNIT017
