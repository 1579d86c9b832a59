// Shapes moved, offset and reversed.

#include "corvane/geom/construct.h"
#include "corvane/geom/shapes.h"
#include "geom/numerics.h"

namespace corvane {
namespace {

// Under a reflection a right-handed frame must give up one direction. Surfaces give up Y, and so
// keep their axis; curves give up the axis, and so keep their parameter. Repeated transforms must
// not let the frame drift from square, so it is made exact again.
Frame Moved(const Frame& frame, const Transform& transform, bool keepY = false) {
  const Vec3 origin = transform.Point(frame.origin);
  // With rows equal to a default transform's, the axis and reference are passed on bit for bit, so
  // that moves which do not turn the shape leave no rounding in them.
  if (transform.rows == Transform().rows) return {origin, frame.axis, frame.reference};
  // The sign is negative only for a curve under a reflection. Mirrored in x, a circle with axis +z
  // and reference +x gets reference -x; turning the axis to -z keeps Y = axis x reference at +y,
  // which is where its quarter point lands.
  const double flip = SignOf(!(keepY && transform.Reflects()));
  return Frame::About(origin, flip * transform.Direction(frame.axis),
                      transform.Direction(frame.reference));
}

// The direction is made a unit vector again, so the scale goes into the parameter: under a scale
// of 3 the point at 2 is carried to the point at 6.
Line Moved(const Line& line, const Transform& transform) {
  return {transform.Point(line.origin), Unit(transform.Direction(line.direction))};
}

// Knots that run the other way and still never fall: 0, 0, 1, 3, 3 become 0, 0, 2, 3, 3. What was
// at t is then at first + last - t, so the points must be reversed along with them. The knots must
// not be empty.
std::vector<double> Mirrored(std::vector<double> knots) {
  const double sum = knots.front() + knots.back();
  std::ranges::reverse(knots);
  for (double& knot : knots) knot = sum - knot;
  return knots;
}

// Rows of three turn 1 2 3 4 5 6 into 3 2 1 6 5 4. The length must divide the size exactly, or the
// loop steps over the end; an empty vector, as the weights of an unweighted spline are, is left
// alone.
template <class Value>
void ReverseRows(std::vector<Value>& values, int rowLength) {
  for (auto row = values.begin(); row != values.end(); row += rowLength) {
    std::reverse(row, row + rowLength);
  }
}

BSurface Moved(BSurface spline, const Transform& transform) {
  // A point of the surface is a weighted mean of the control points, so moving those moves it, and
  // the weights stay as they are.
  for (Vec3& point : spline.points) point = transform.Point(point);
  if (transform.Reflects()) {
    spline.v.knots = Mirrored(std::move(spline.v.knots));
    // Points lie row by row along u with v running fastest, so reversing inside each row reverses
    // v alone. Knots, points and weights must all turn together.
    ReverseRows(spline.points, spline.v.Count());
    ReverseRows(spline.weights, spline.v.Count());
  }
  return spline;
}

IntersectionCurve Moved(IntersectionCurve curve, const Transform& transform) {
  // Both surfaces move before the guide does, since the feet below are projected onto them as
  // moved.
  curve.first = curve.first.Transformed(transform);
  curve.second = curve.second.Transformed(transform);
  for (IntersectionCurve::GuidePoint& point : curve.guide) {
    point.parameter *= transform.scale;
    point.position = transform.Point(point.position);
    point.tangent = transform.Direction(point.tangent);
    // Old feet cannot be kept: a reflection reverses a surface parameter and a scale stretches
    // lengths. The projection needs the position already moved.
    point.feet = {curve.first.Project(point.position).uv, curve.second.Project(point.position).uv};
  }
  return curve;
}

// Works on its own copy, and gives nothing where the changed radius no longer makes a valid
// surface.
template <class Shape>
std::optional<Surface> WithRadiusChanged(Shape shape, double Shape::*radius, double change) {
  shape.*radius += change;
  return IsValid(Surface(shape)) ? std::optional<Surface>(shape) : std::nullopt;
}

// The apex slides along the axis. The origin follows it only if it would be left behind it.
Cone OffsetCone(Cone cone, double distance) {
  // The distance is measured square to the slanted side, so across the axis it counts for more: at
  // a half angle of 60 degrees, an offset of 1 widens the radius by 2.
  cone.radius += distance / std::cos(cone.halfAngle);
  if (cone.radius < 0) {
    // The apex is taken while the radius is still negative, since that tells how far it has passed
    // the origin; with the radius set to 0 first, that would be lost.
    cone.frame.origin = cone.Apex();
    cone.radius = 0;
  }
  return cone;
}

}  // namespace

Curve Curve::Transformed(const Transform& transform) const {
  const double s = transform.scale;
  return std::visit(
      Match{[&](const Circle& c) -> Curve {
              return Circle{Moved(c.frame, transform, true), s * c.radius};
            },
            [&](const Ellipse& e) -> Curve {
              return Ellipse{Moved(e.frame, transform, true), s * e.majorRadius, s * e.minorRadius};
            },
            [&](BCurve spline) -> Curve {
              // A reflection does not reverse a curve as it does a surface: there is no du x dv to
              // keep, and the knots stay, so each point keeps its parameter.
              for (Vec3& point : spline.points) point = transform.Point(point);
              return spline;
            },
            [&](const ContactCurve& c) -> Curve {
              return ContactCurve{c.spine.Transformed(transform), c.surface.Transformed(transform)};
            },
            [&](const Line& line) -> Curve { return Moved(line, transform); },
            [&](const IntersectionCurve& c) -> Curve { return Moved(c, transform); }},
      Shape());
}

Surface Surface::Transformed(const Transform& transform) const {
  const double s = transform.scale;
  // A reflection would turn du x dv over, were one parameter not reversed with it.
  const double flip = SignOf(!transform.Reflects());
  return std::visit(
      Match{[&](const Plane& plane) -> Surface { return Plane{Moved(plane.frame, transform)}; },
            [&](const Cylinder& c) -> Surface {
              return Cylinder{Moved(c.frame, transform), s * c.radius};
            },
            [&](const Cone& c) -> Surface {
              return Cone{Moved(c.frame, transform), s * c.radius, c.halfAngle};
            },
            [&](const Sphere& sphere) -> Surface {
              return Sphere{Moved(sphere.frame, transform), s * sphere.radius};
            },
            [&](const Torus& t) -> Surface {
              return Torus{Moved(t.frame, transform), s * t.majorRadius, s * t.minorRadius};
            },
            [&](const BSurface& spline) -> Surface { return Moved(spline, transform); },
            [&](const SweptSurface& swept) -> Surface {
              // Here the parameter along the sweep is the one reversed, by turning the direction.
              return SweptSurface{swept.profile.Transformed(transform),
                                  flip * Unit(transform.Direction(swept.direction))};
            },
            [&](const SpunSurface& spun) -> Surface {
              // The angle reverses without a flip: mirrored in x, a turn from +x to +y about +z
              // becomes one from -x to +y, which runs the other way about the same axis.
              return SpunSurface{spun.profile.Transformed(transform), Moved(spun.axis, transform)};
            },
            [&](const OffsetSurface& offset) -> Surface {
              // The moved base keeps its normal on the image of the same side, so the distance is
              // scaled but never changes sign.
              return OffsetSurface{offset.base.Transformed(transform), s * offset.distance};
            },
            [&](const PipeSurface& pipe) -> Surface {
              return PipeSurface{pipe.spine.Transformed(transform), s * pipe.radius};
            }},
      Shape());
}

std::optional<Surface> Surface::Offset(double distance) const {
  using Result = std::optional<Surface>;
  // The arm for offset surfaces below relies on this to get its bare base back.
  if (distance == 0) return *this;
  return std::visit(
      Match{[&](const Plane& plane) -> Result {
              return Transformed(Transform::Translation(distance * plane.frame.axis));
            },
            [&](const Cylinder& c) { return WithRadiusChanged(c, &Cylinder::radius, distance); },
            [&](const Cone& cone) -> Result { return OffsetCone(cone, distance); },
            [&](const Sphere& s) { return WithRadiusChanged(s, &Sphere::radius, distance); },
            [&](const Torus& t) { return WithRadiusChanged(t, &Torus::minorRadius, distance); },
            [&](const PipeSurface& p) {
              return WithRadiusChanged(p, &PipeSurface::radius, distance);
            },
            [&](const OffsetSurface& offset) {
              // Offsets do not nest: 3 and then 2 more is the base offset once by 5.
              const double total = offset.distance + distance;
              // A total this small is taken for rounding, so going out and back gives the base
              // itself.
              return offset.base.Offset(std::abs(total) < kLinearTolerance / 100 ? 0 : total);
            },
            [&](const auto&) -> Result {
              // Kinds without an arm above, such as B-splines, are wrapped whole, with no check
              // here that the distance suits them.
              return OffsetSurface{*this, distance};
            }},
      Shape());
}

// The same points run the other way, but the parameters change by kind: lines and conics take t to
// -t, while splines and intersection curves mirror it between their ends.
Curve Reversed(const Curve& curve) {
  return std::visit(Match{[](const Line& line) -> Curve {
                            return Line{line.origin, -line.direction};
                          },
                          [](BCurve spline) -> Curve {
                            std::ranges::reverse(spline.points);
                            std::ranges::reverse(spline.weights);
                            spline.knots = Mirrored(std::move(spline.knots));
                            return spline;
                          },
                          [&](IntersectionCurve reversed) -> Curve {
                            // The range comes from the original curve, before the copy's guide is
                            // changed. Over 2 to 10, a guide point at 3 goes to 9, and reversing
                            // the list first keeps the parameters rising. The feet stay, as
                            // neither surface nor position changes.
                            const Interval range = curve.Range();
                            std::ranges::reverse(reversed.guide);
                            for (IntersectionCurve::GuidePoint& point : reversed.guide) {
                              point.parameter = range.low + (range.high - point.parameter);
                              point.tangent = -point.tangent;
                            }
                            return reversed;
                          },
                          [](ContactCurve contact) -> Curve {
                            return ContactCurve{Reversed(contact.spine), contact.surface};
                          },
                          [](auto conic) -> Curve {
                            // The reference stays, so angle 0 does too, while Y turns over with
                            // the axis: the point at 90 degrees is then at -90.
                            conic.frame.axis = -conic.frame.axis;
                            return conic;
                          }},
                    curve.Shape());
}

}  // namespace corvane
