// The search for the feet of many points on one stretch of one curve.
#pragma once

#include <optional>
#include <vector>

#include "corvane/geom/shapes.h"
#include "geom/spline.h"

namespace corvane {

// Finds each foot that `Curve::Project(point, range)` finds, to the last bit, but makes what the
// search of a curve that is not a line or a circle stands on only once: the parameters it samples
// and, on a long spline, the boxes of its pieces. A survey that seeks the foot of every sounding on
// the same arc saves that work at each.
// Holds the curve by reference: it must outlive the projector.
class CurveProjector {
 public:
  CurveProjector(const Curve& curve, const Interval& range);

  CurveFoot Project(const Vec3& point);

 private:
  const Curve& curve_;
  Interval range_;
  std::vector<double> samples_;      // None for a line or a circle, whose feet are solved for.
  std::optional<PieceBoxes> boxes_;  // On a long spline only.
};

}  // namespace corvane
