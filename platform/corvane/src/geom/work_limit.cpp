// A bound on the geometry's work that holds inside the kernel's searches: see
// "corvane/geom/work.h".

#include <algorithm>
#include <utility>

#include "corvane/geom/work.h"
#include "geom/spline.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

thread_local std::uint64_t facesCut = 0;
constinit thread_local std::uint64_t facesCutLimit = kNoWorkLimit;
thread_local CountedWork takenAgain;
thread_local int limitsHeld = 0;

// The count `more` points on from `now`, or no limit where that would pass the end of the count.
std::uint64_t Beyond(std::uint64_t now, std::uint64_t more) {
  // Subtracting first avoids wrapping: `now + more` could overflow into a tiny limit. A `more` of
  // `kNoWorkLimit` always yields no limit.
  return more >= kNoWorkLimit - now ? kNoWorkLimit : now + more;
}

}  // namespace

std::uint64_t FacesCutIntoCells() { return facesCut; }

std::uint64_t LimitFacesCutIntoCells(std::uint64_t limit) {
  return std::exchange(facesCutLimit, limit);
}

void CountFacesCutIntoCells(std::uint64_t count) {
  // The count is kept even when this throws. With a limit of 10 and 8 counted, 2 more pass, while
  // 3 more throw and leave 11, which `IsSpent` then reports.
  facesCut += count;
  if (facesCut > facesCutLimit) throw WorkSpent();
}

WorkLimit::WorkLimit(std::uint64_t splinePoints, std::uint64_t intersectionPoints)
    : WorkLimit(splinePoints, intersectionPoints, kNoWorkLimit) {}

// Budgets are relative but limits are absolute counts: 100 points asked for after 500 give a limit
// of 600. Setting `kNoWorkLimit` is how the outer limits are read, as the setters return the old
// value; the body then installs the real ones.
WorkLimit::WorkLimit(std::uint64_t splinePoints, std::uint64_t intersectionPoints,
                     std::uint64_t cellFaces)
    : splineLimit_(Beyond(SplineSurfacePointsEvaluated(), splinePoints)),
      intersectionLimit_(Beyond(IntersectionCurvePointsEvaluated(), intersectionPoints)),
      cellLimit_(Beyond(FacesCutIntoCells(), cellFaces)),
      outerSplineLimit_(LimitSplineSurfacePoints(kNoWorkLimit)),
      outerIntersectionLimit_(LimitIntersectionCurvePoints(kNoWorkLimit)),
      outerCellLimit_(LimitFacesCutIntoCells(kNoWorkLimit)) {
  // A nested bound can tighten the outer one but never loosen it: if the outer stops at 600,
  // asking for 900 still stops at 600.
  splineLimit_ = std::min(splineLimit_, outerSplineLimit_);
  intersectionLimit_ = std::min(intersectionLimit_, outerIntersectionLimit_);
  cellLimit_ = std::min(cellLimit_, outerCellLimit_);
  LimitSplineSurfacePoints(splineLimit_);
  LimitIntersectionCurvePoints(intersectionLimit_);
  LimitFacesCutIntoCells(cellLimit_);
  // A count rather than a flag, so that ending an inner bound leaves the outer one reported by
  // `IsWorkBounded`.
  ++limitsHeld;
}

// Restores the limits but not the counts, so work done inside also uses up the outer bound. Nested
// bounds must end in reverse order, on the thread that made them.
WorkLimit::~WorkLimit() {
  --limitsHeld;
  LimitSplineSurfacePoints(outerSplineLimit_);
  LimitIntersectionCurvePoints(outerIntersectionLimit_);
  LimitFacesCutIntoCells(outerCellLimit_);
}

CountedWork CountedWorkSoFar() {
  return {SplineSurfacePointsEvaluated(), IntersectionCurvePointsEvaluated()};
}

CountedWork CountedWorkSince(const CountedWork& before) {
  const CountedWork now = CountedWorkSoFar();
  // `before` must be an earlier reading from the same thread, or the unsigned differences wrap.
  return {now.splinePoints - before.splinePoints,
          now.intersectionPoints - before.intersectionPoints};
}

void CountWorkTakenAgain(const CountedWork& work) {
  // Tallied before the calls below, which may throw, so `WorkTakenAgainSoFar` includes this work
  // even then.
  takenAgain.splinePoints += work.splinePoints;
  takenAgain.intersectionPoints += work.intersectionPoints;
  // An intersection curve's point is counted before the surface points that settle it.
  if (work.intersectionPoints > 0) CountIntersectionCurvePointsTakenAgain(work.intersectionPoints);
  if (work.splinePoints > 0) CountSplineSurfacePointsTakenAgain(work.splinePoints);
}

CountedWork WorkTakenAgainSoFar() { return takenAgain; }

bool IsWorkBounded() { return limitsHeld > 0; }

bool WorkLimit::IsSpent() const {
  return SplineSurfacePointsEvaluated() > splineLimit_ ||
         IntersectionCurvePointsEvaluated() > intersectionLimit_ ||
         FacesCutIntoCells() > cellLimit_;
}

}  // namespace corvane
