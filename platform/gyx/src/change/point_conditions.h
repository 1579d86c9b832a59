#pragma once

// Finding a point that lies on given surfaces and curves.

#include <functional>
#include <optional>
#include <vector>

#include "call.h"
#include "corvane/geom/shapes.h"

namespace gyx {

// A curve stands in where two surfaces only touch, and so could not hold the point by themselves.
struct PointConditions {
  std::vector<Surface> surfaces;
  std::vector<Curve> curves;
  double tolerance = kLinearTolerance;

  // The distance to the farthest of them.
  double Gap(const Vec3& point) const;
  bool IsLinear() const;

  // The point that Newton's method reaches from `start`, which moves no farther than it must.
  std::optional<Vec3> SolveFrom(const Vec3& start) const;
  // The points that closed forms show, nearest to `start` first. Much slower. `beforeEach`, where
  // given, is called before each of those points is solved from, and may throw to end the search.
  std::vector<Vec3> SolveAll(const Vec3& start,
                             const std::function<void()>& beforeEach = {}) const;
  // The first, or else the nearest of the second.
  std::optional<Vec3> SolveNear(const Vec3& start,
                                const std::function<void()>& beforeEach = {}) const;

 private:
  struct Settled {
    std::optional<Vec3> point;  // None where Newton's method ran away.
    double miss = kInfinity;    // The distance to the farthest foot.
  };
  Settled Settle(const Vec3& start, bool balanced) const;
};

}  // namespace gyx
