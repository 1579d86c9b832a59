/*
 * Works out where a surface or a motion stands at a given time on its way to its end. For
 * surfaces, planes are blended by their equations and round surfaces by their radii, slope and
 * axis; where neither way applies, the end surface is slid in from the anchor. For motions, the
 * constructor of the screw finds the angle and axis on which its other methods rely.
 */
#include "change/morph.h"

#include <cmath>

namespace gyx {
namespace {

// The shortest turn about `centre` that takes one unit vector a share of the way to another.
Transform Turn(const Vec3& centre, const Vec3& from, const Vec3& to, double share) {
  const Vec3 axis = Cross(from, to);
  // The cross product fades both where the vectors agree and where they oppose. Agreeing, they
  // need no turn; opposed, any axis across `from` serves for the half turn.
  if (Length(axis) <= kAngularTolerance && Dot(from, to) > 0) return {};
  return Transform::Rotation(centre,
                             Length(axis) > kAngularTolerance ? Unit(axis) : Perpendicular(from),
                             share * Angle(from, to));
}

Transform Shift(const Vec3& by) { return Transform::Translation(by); }

// The planes in between all hold the line in which the two cross.
std::optional<Placement> MorphPlane(const OrientedSurface& from, const OrientedSurface& to,
                                    const Vec3& anchor, double time) {
  constexpr double kOpposite = -0.99;
  const SurfaceFoot start = from.Project(anchor), end = to.Project(anchor);
  // Between nearly opposed normals the blend all but vanishes halfway: at a dot product of -0.99
  // its length is about 0.07. The caller then falls back to a shift.
  if (Dot(start.normal, end.normal) < kOpposite) return std::nullopt;
  // Blending both plane equations keeps every point that satisfies both. The blended normal is not
  // a unit vector, so the distance is divided by its length: normals at right angles with
  // distances 0 and 2 give, at time 0.5, 1 / 0.707 = 1.414.
  const Vec3 gradient = Lerp(start.normal, end.normal, time), normal = Unit(gradient);
  const Vec3 origin =
      anchor - std::lerp(start.distance, end.distance, time) / Length(gradient) * normal;
  return Placement{{Plane{Frame::About(origin, normal)}},
                   Turn(anchor, start.normal, normal, 1).Then(Shift(origin - anchor))};
}

// A cylinder or cone, seen level with a point.
struct Taper {
  Frame frame;
  double radius = 0;
  double slope = 0;
};

std::optional<Taper> TaperOf(const Surface& surface, const Vec3& point) {
  Taper taper;
  if (const auto* cylinder = surface.As<Cylinder>()) {
    taper = {cylinder->frame, cylinder->radius};
  } else if (const auto* cone = surface.As<Cone>()) {
    taper = {cone->frame, cone->radius, std::tan(cone->halfAngle)};
  } else {
    return std::nullopt;
  }
  const double height = Dot(point - taper.frame.origin, taper.frame.axis);
  // The origin slides along the axis until it is level with the point, and the radius follows.
  // With radius 2, slope 0.5 and a point 4 up the axis, the radius becomes 4.
  taper.frame.origin += height * taper.frame.axis;
  taper.radius += height * taper.slope;
  return taper;
}

// Takes a frame a share of the way to the origin and the axis of another, whichever way that
// points.
Transform Align(const Frame& from, const Frame& to, double share) {
  return Turn(from.origin, from.axis, std::copysign(1.0, Dot(from.axis, to.axis)) * to.axis, share)
      .Then(Shift(share * (to.origin - from.origin)));
}

std::optional<Placement> MorphRound(const Surface& from, const Surface& to, const Vec3& anchor,
                                    double time) {
  const auto placed = [](const Surface& surface, const Transform& carry) {
    return Placement{{surface.Transformed(carry)}, carry};
  };
  if (const auto a = TaperOf(from, anchor), b = TaperOf(to, anchor); a && b) {
    const bool flipped = Dot(a->frame.axis, b->frame.axis) < 0;
    // A slope is measured along its own axis, so it changes sign when that axis points the other
    // way: 0.2 along one is -0.2 along its opposite.
    const double slope = std::lerp(a->slope, flipped ? -b->slope : b->slope, time);
    const double radius = std::lerp(a->radius, b->radius, time);
    const Transform carry = Align(a->frame, b->frame, time);
    if (std::abs(slope) <= kAngularTolerance) return placed(Cylinder{a->frame, radius}, carry);
    // The half angle is kept positive, so the axis is turned to point the way the cone widens.
    const Frame frame{a->frame.origin, std::copysign(1.0, slope) * a->frame.axis,
                      a->frame.reference};
    return placed(Cone{frame, radius, std::atan(std::abs(slope))}, carry);
  }
  if (const Sphere* a = from.As<Sphere>(), *b = to.As<Sphere>(); a && b) {
    return placed(Sphere{a->frame, std::lerp(a->radius, b->radius, time)},
                  Shift(time * (b->frame.origin - a->frame.origin)));
  }
  if (const Torus* a = from.As<Torus>(), *b = to.As<Torus>(); a && b) {
    return placed(Torus{a->frame, std::lerp(a->majorRadius, b->majorRadius, time),
                        std::lerp(a->minorRadius, b->minorRadius, time)},
                  Align(a->frame, b->frame, time));
  }
  return std::nullopt;
}

}  // namespace

Screw::Screw(const Transform& whole) : whole(whole) {
  const auto& r = whole.rows;
  const Vec3 skew{r[2].y - r[1].z, r[0].z - r[2].x, r[1].x - r[0].y};
  const double cosine = (r[0].x + r[1].y + r[2].z - 1) / 2;
  // The skew part has twice the sine as its length, and the trace gives the cosine, so the angle
  // comes out in [0, pi].
  angle = std::atan2(Length(skew) / 2, cosine);
  if (angle <= kAngularTolerance) {
    angle = 0;
  } else if (cosine > 0) {
    direction = Unit(skew);
  } else {
    // Towards a half turn the skew part fades, and the symmetric part shows the axis instead.
    Vec3 longest;
    for (const Vec3& unit : {kXAxis, kYAxis, kZAxis}) {
      // What is left of each column is a multiple of the axis, and the longest is the least
      // touched by rounding. For a half turn about Z the columns are 0, 0 and (0, 0, 4). Its sign
      // says nothing, so the skew part settles that.
      const Vec3 column =
          whole.Direction(unit) + whole.Inverse().Direction(unit) - 2 * cosine * unit;
      if (Length(column) > Length(longest)) longest = column;
    }
    direction = std::copysign(1.0, Dot(longest, skew)) * Unit(longest);
  }
}

Transform Screw::At(double time) const {
  if (time == 1) return whole;
  Transform part = Transform::Translation(time * whole.translation);
  if (angle > 0) {
    const Vec3 across = Reject(whole.translation, direction);
    part = Transform::Rotation({}, direction, time * angle);
    // The slide along the axis grows evenly, while the part across it follows the chord of an arc.
    // For a half turn about Z with a shift of (2, 0, 0), time 0.5 gives (1, -1, 0): a quarter turn
    // about (1, 0, 0), not the midpoint of the shift.
    part.translation =
        time * (whole.translation - across) +
        std::sin(time * angle / 2) / std::sin(angle / 2) *
            Transform::Rotation({}, direction, (time - 1) * angle / 2).Direction(across);
  }
  part.scale = std::lerp(1.0, whole.scale, time);
  return part;
}

std::optional<Line> Screw::FixedAxis() const {
  const Vec3& shift = whole.translation;
  if (angle == 0 || whole.scale != 1 || std::abs(Dot(shift, direction)) > kLinearTolerance) {
    return std::nullopt;
  }
  // This is the point that the turn and the shift together leave in place. A quarter turn about Z
  // with a shift of (2, 0, 0) gives (1, 1, 0): turned it is (-1, 1, 0), and shifted it is back.
  return Line{(shift + Cross(direction, shift) / std::tan(angle / 2)) / 2, direction};
}

Placement Morph(const OrientedSurface& from, const OrientedSurface& to, const Vec3& anchor,
                double time) {
  std::optional<Placement> between;
  if (from.surface.As<Plane>() && to.surface.As<Plane>()) {
    between = MorphPlane(from, to, anchor, time);
  } else if (from.sense == to.sense) {
    between = MorphRound(from.surface, to.surface, anchor, time);
    if (between) between->shape.sense = to.sense;
  }
  if (!between) {
    // The end surface is moved back by what remains of the way: with 4 to go, at time 0.25 it
    // stands 3 short.
    const Vec3 way = to.Project(anchor).position - anchor;
    between = Placement{{to.surface.Transformed(Shift((time - 1) * way)), to.sense}};
  }
  // The blend reaches `to` only up to rounding, so the last shape is set outright.
  if (time == 1) between->shape = to;
  return *between;
}

}  // namespace gyx
