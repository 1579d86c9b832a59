// A bound on the geometry's work that holds inside the kernel's searches: see
// "corvane/geom/work.h".

#include <algorithm>

#include "corvane/geom/work.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

// The count `more` points on from `now`, or no limit where that would pass the end of the count.
std::uint64_t Beyond(std::uint64_t now, std::uint64_t more) {
  return more >= kNoWorkLimit - now ? kNoWorkLimit : now + more;
}

}  // namespace

WorkLimit::WorkLimit(std::uint64_t splinePoints, std::uint64_t intersectionPoints)
    : splineLimit_(Beyond(SplineSurfacePointsEvaluated(), splinePoints)),
      intersectionLimit_(Beyond(IntersectionCurvePointsEvaluated(), intersectionPoints)),
      outerSplineLimit_(LimitSplineSurfacePoints(kNoWorkLimit)),
      outerIntersectionLimit_(LimitIntersectionCurvePoints(kNoWorkLimit)) {
  splineLimit_ = std::min(splineLimit_, outerSplineLimit_);
  intersectionLimit_ = std::min(intersectionLimit_, outerIntersectionLimit_);
  LimitSplineSurfacePoints(splineLimit_);
  LimitIntersectionCurvePoints(intersectionLimit_);
}

WorkLimit::~WorkLimit() {
  LimitSplineSurfacePoints(outerSplineLimit_);
  LimitIntersectionCurvePoints(outerIntersectionLimit_);
}

bool WorkLimit::IsSpent() const {
  return SplineSurfacePointsEvaluated() > splineLimit_ ||
         IntersectionCurvePointsEvaluated() > intersectionLimit_;
}

}  // namespace corvane
