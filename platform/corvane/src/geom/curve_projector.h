// The search for the feet of many points on one stretch of one curve.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "corvane/geom/shapes.h"
#include "geom/spline.h"
#include "geom/work_limits.h"

namespace corvane {

// Finds each foot that `Curve::Project(point, range)` finds, to the last bit, but makes what the
// search of a curve that is not a line or a circle stands on only once: the parameters it samples
// and, on a long spline, the boxes of its pieces. A survey that seeks the foot of every sounding on
// the same arc saves that work at each.
// From the second point on it also keeps the curve's points at its samples, and at the places near
// the ends where a search looks how the curve leaves them: none of those depends on the point, and
// a marched intersection curve settles each anew onto both its surfaces. Each point taken again
// is counted as the work of evaluating it anew, so that a bound on the work is reached where it
// would be without the keep.
// Holds the curve by reference: it must outlive the projector.
class CurveProjector {
 public:
  CurveProjector(const Curve& curve, const Interval& range);
  // Over the whole curve, as `Curve::Project(point)` searches it.
  explicit CurveProjector(const Curve& curve);

  CurveFoot Project(const Vec3& point);
  // The parameter of that foot, for a caller that needs no more of it: the point there is not
  // evaluated again.
  double ParameterOf(const Vec3& point);

 private:
  double Search(const Vec3& point);
  bool IsOnFarSeam(double t) const;
  // The box of the spline's pieces between two parameters, for a search of a long spline. Those
  // of the stretches between samples are gathered once, for every point.
  const std::optional<Box3>& BoxBetween(double low, double high);
  // The point and first derivative, kept once the projector serves more than one point.
  CurvePoint PointAt(double t);

  // A point evaluated, with the work that evaluating it counted.
  struct KeptPoint {
    CurvePoint point;
    CountedWork cost;
  };
  KeptPoint Keep(double t) const;
  // Counts the work of the point again, as if it were evaluated anew.
  static CurvePoint TakeAgain(const KeptPoint& kept);

  const Curve& curve_;
  Interval range_;
  bool isWhole_ = false;             // Then a foot on the seam is taken at the start of the period.
  std::vector<double> samples_;      // None for a line or a circle, whose feet are solved for.
  std::optional<PieceBoxes> boxes_;  // On a long spline only.
  // By stretch, from the sample that starts it; each gathered when first asked for.
  std::vector<std::optional<std::optional<Box3>>> stretchBoxes_;
  size_t nextStretch_ = 0;          // The stretch after the one asked for last.
  std::optional<Box3> oddStretch_;  // The box of a stretch between other parameters.
  int points_ = 0;                  // Projected so far.
  std::vector<std::optional<KeptPoint>> atSamples_;
  std::vector<std::pair<double, KeptPoint>> nearEnds_;  // In the first and last stretches.
};

// The parameter of `curve.ProjectFrom(point, start)`, and of `curve.Project(point)`, to the last
// bit, without the evaluation of the foot that those end with. A search that goes on from the
// parameter, as one on a surface made from the curve does, evaluates the curve there itself: on a
// marched curve each point costs a settling onto both its surfaces.
double FootParameterFrom(const Curve& curve, const Vec3& point, double start);
double FootParameter(const Curve& curve, const Vec3& point);

}  // namespace corvane
