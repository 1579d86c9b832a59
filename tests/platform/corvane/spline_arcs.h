#pragma once

// Round edges and sides as the splines that some files write them as.

#include <cmath>

#include "corvane/geom/shapes.h"

namespace corvane {

// The arc of radius `radius` about the z axis through `centre`, from the point `radius` along x
// from it anticlockwise through `sweep`, as a spline of `arcs` rational quadratic arcs over [0, 1].
inline BCurve SplineArcs(const Vec3& centre, double radius, double sweep, int arcs) {
  const double step = sweep / arcs, weight = std::cos(step / 2);
  const auto at = [&](double r, double angle) {
    return centre + Vec3{r * std::cos(angle), r * std::sin(angle), 0};
  };
  BCurve spline{.degree = 2, .points = {at(radius, 0)}, .weights = {1}, .knots = {0, 0, 0}};
  for (int i = 0; i < arcs; ++i) {
    spline.points.push_back(at(radius / weight, (i + 0.5) * step));
    spline.weights.push_back(weight);
    spline.points.push_back(at(radius, (i + 1) * step));
    spline.weights.push_back(1);
    spline.knots.insert(spline.knots.end(), i + 1 < arcs ? 2 : 3, (i + 1.0) / arcs);
  }
  return spline;
}

}  // namespace corvane
