// The residuals of gaps between analytic shapes. Each shape is a core with a thickness, so that
// a few pairs of cores cover all pairs of types.

#include "equations/gaps.h"

#include "equations/contact.h"
#include "numerics/tolerances.h"

namespace PEXOL160000 {
namespace {

// Where a point is in the half-plane through the axis of a frame.
struct Meridian {
  Meridian(const RealFrame& frame, const RealVec& point) {
    const RealVec local = frame.LocalPoint(point);
    radius = Sqrt(local.x * local.x + local.y * local.y);
    height = local.z;
  }

  Real radius, height;
};

Real Hypot(const Real& x, const Real& y) { return Sqrt(x * x + y * y); }
Real HeightOfB(const Pair& p) { return Dot(p.b.origin - p.a.origin, p.a.z); }

// With nothing between the cores only the thicknesses can make a gap.
void AddNestedGap(const Pair& p, const Real& value, Residuals& rows) {
  if (!p.IsThin()) rows.Length(p.Clearance(0) - value);
}

void FromPlane(const Pair& p, const Real& value, Residuals& rows) {
  const Real height = HeightOfB(p);
  Real gap = p.ClearanceAbove(height);
  switch (CoreOf(p.b.type)) {
    case Core::kPlane:
      rows.Parallel(p.b.z, p.a);
      break;
    case Core::kCone:
      rows.Angle(p.sideA * Dot(p.a.z, p.b.z) - p.sideB * Sin(p.b.halfAngle()));
      gap = gap - p.sideB * p.b.radius() * Cos(p.b.halfAngle());
      break;
    case Core::kRing:
      if (p.form == Form::kCoaxial) {
        rows.Parallel(p.b.z, p.a);
      } else {
        gap = gap - p.sideB * p.b.radius() * Norm(Cross(p.a.z, p.b.z));
      }
      break;
    case Core::kAxis:
      rows.Angle(Dot(p.a.z, p.b.z));
      break;
    default:
      break;
  }
  rows.Length(gap - value);
}

// In the plane of both axes, each shape shows as a straight line.
void AlongRuling(const Pair& p, const Real& value, Residuals& rows) {
  const RealVec normal = Unit(Cross(p.a.z, p.b.z));
  const RealVec outOfA = Cross(normal, p.a.z) * p.flipA, outOfB = Cross(normal, p.b.z) * p.flipB;
  const Real slopeOfB = p.b.type == GType::kCone ? p.b.halfAngle() : 0;
  const RealVec normalOfA = outOfA * Cos(p.a.halfAngle()) - p.a.z * Sin(p.a.halfAngle());
  const RealVec normalOfB = outOfB * Cos(slopeOfB) - p.b.z * Sin(slopeOfB);
  const RealVec onA = p.a.origin + outOfA * p.a.radius(), onB = p.b.origin + outOfB * p.b.radius();
  rows.Angle(Dot(Cross(normalOfA, normalOfB), normal));
  rows.Length(Dot(p.b.origin - p.a.origin, normal));
  rows.Length(p.sideA * Dot(onB - onA, normalOfA) - value);
}

void FromCone(const Pair& p, const Real& value, Residuals& rows) {
  if (p.form == Form::kRuling) return AlongRuling(p, value, rows);
  Real radius;
  if (p.form != Form::kCoaxial) {
    radius = Meridian(p.a, p.b.origin).radius;
  } else if (CoreOf(p.b.type) == Core::kPoint) {
    rows.OnAxis(p.b.origin, p.a);
  } else {
    rows.Coaxial(p.a, p.b);
    radius = p.b.radius();
  }
  if (p.b.type == GType::kCone) {
    const int sense = Dot(p.a.z, p.b.z).value < 0 ? -1 : 1;
    rows.Angle(p.a.halfAngle() - sense * p.b.halfAngle());
  }
  rows.Length(p.ClearanceAbove(HeightAboveCone(p.a, radius, HeightOfB(p))) - value);
}

void RingToRing(const Pair& p, const Real& value, Residuals& rows) {
  const Real widening = p.b.radius() - p.a.radius();
  if (p.form == Form::kInPlane) {
    rows.Parallel(p.b.z, p.a);
    rows.Length(HeightOfB(p));
    rows.Length(p.Clearance(Norm(p.b.origin - p.a.origin), p.a.radius(), p.b.radius()) - value);
    return;
  }
  rows.Coaxial(p.a, p.b);
  if (p.form == Form::kCoaxial) {
    rows.Length(p.Clearance(Hypot(widening, HeightOfB(p))) - value);
    return;
  }
  rows.Length(HeightOfB(p));
  rows.Length(p.IsThin() ? p.sideA * widening - value : widening);
  AddNestedGap(p, value, rows);
}

void RingToAxis(const Pair& p, const Real& value, Residuals& rows) {
  if (p.form == Form::kCoaxial) {
    rows.Coaxial(p.a, p.b);
    rows.Length(p.sideB * (p.a.radius() - Thickness(p.b)) - p.sideA * Thickness(p.a) - value);
    return;
  }
  const Real beyondRing =
      p.flipA * Dot(p.b.origin - p.a.origin, Cross(p.a.z, p.b.z)) - p.a.radius();
  rows.Angle(Dot(p.a.z, p.b.z));
  rows.Length(HeightOfB(p));
  rows.Length(p.IsThin() ? p.sideA * beyondRing - value : beyondRing);
  AddNestedGap(p, value, rows);
}

void RingToPoint(const Pair& p, const Real& value, Residuals& rows) {
  if (p.form == Form::kCoaxial) {
    rows.OnAxis(p.b.origin, p.a);
    rows.Length(p.Clearance(Hypot(p.a.radius(), HeightOfB(p))) - value);
    return;
  }
  const Meridian point(p.a, p.b.origin);
  if (p.form == Form::kApart) {
    rows.Length(p.Clearance(Hypot(point.radius - p.a.radius(), point.height)) - value);
    return;
  }
  rows.Length(point.height);
  rows.Length(point.radius - p.a.radius());
  AddNestedGap(p, value, rows);
}

void FromRing(const Pair& p, const Real& value, Residuals& rows) {
  switch (CoreOf(p.b.type)) {
    case Core::kRing:
      return RingToRing(p, value, rows);
    case Core::kAxis:
      return RingToAxis(p, value, rows);
    default:
      return RingToPoint(p, value, rows);
  }
}

void FromAxis(const Pair& p, const Real& value, Residuals& rows) {
  if (p.form == Form::kSkew) {
    const RealVec normal = Unit(Cross(p.a.z, p.b.z));
    rows.Length(p.Clearance(p.flipA * Dot(p.b.origin - p.a.origin, normal)) - value);
    return;
  }
  if (CoreOf(p.b.type) == Core::kAxis) rows.Parallel(p.b.z, p.a);
  if (p.form == Form::kApart) {
    rows.Length(p.Clearance(Meridian(p.a, p.b.origin).radius) - value);
    return;
  }
  rows.OnAxis(p.b.origin, p.a);
  AddNestedGap(p, value, rows);
}

void FromPoint(const Pair& p, const Real& value, Residuals& rows) {
  if (p.form == Form::kApart) {
    rows.Length(p.Clearance(Norm(p.b.origin - p.a.origin)) - value);
    return;
  }
  rows.Lengths(p.b.origin - p.a.origin);
  AddNestedGap(p, value, rows);
}

// An ellipse or a spline that lies wholly in a plane, or an ellipse on a cylinder.
void CurveOnSurface(const Pair& p, Residuals& rows) {
  if (p.b.type == GType::kSplineCurve) {
    for (const RealVec& point : p.b.controlPoints) rows.Length(Dot(point - p.a.origin, p.a.z));
  } else if (p.a.type == GType::kPlane) {
    rows.Parallel(p.b.z, p.a);
    rows.Length(HeightOfB(p));
  } else {
    rows.OnAxis(p.b.origin, p.a);
    rows.Angle(Dot(p.b.y, p.a.z));
    rows.Length(p.b.minorRadius() - p.a.radius());
    rows.Length(p.b.radius() * Abs(Dot(p.b.z, p.a.z)) - p.a.radius());
  }
}

bool HasPlainCore(const Shape& shape) {
  const Core core = CoreOf(shape.type);
  return core != Core::kCone && core != Core::kOther;
}

// A unit vector along `v`, unless `v` is too short to have a direction.
std::optional<Vec3> DirectionOf(const Vec3& v) {
  const double length = Norm(v);
  if (!(length > kSpecialPosition)) return std::nullopt;
  return v / length;
}

// The point of the core nearest to `p`. For a point on a ring's axis the ring's start serves.
Vec3 NearestOnCore(const Shape& core, const Vec3& p) {
  switch (CoreOf(core.type)) {
    case Core::kPlane:
      return p - core.z * Dot(p - core.origin, core.z);
    case Core::kAxis:
      return core.origin + core.z * Dot(p - core.origin, core.z);
    case Core::kRing:
      return core.origin +
             DirectionOf(Across(p - core.origin, core.z)).value_or(core.x) * core.radius();
    default:
      return core.origin;
  }
}

// How far `p` lies from the surface of the shape.
double GapFrom(const Shape& shape, const Vec3& p) {
  return std::abs(Norm(p - NearestOnCore(shape, p)) - Thickness(shape));
}

// Of the two points of a ring across its centre from each other, in the plane of the ring and
// the direction in which the other lies, the one nearer to the other.
std::optional<Vec3> NearestOnRing(const Shape& ring, const Shape& other) {
  const Vec3 toward = CoreOf(other.type) == Core::kPlane
                          ? other.z
                          : NearestOnCore(other, ring.origin) - ring.origin;
  const std::optional<Vec3> out = DirectionOf(Across(toward, ring.z));
  if (!out) return std::nullopt;
  const Vec3 near = ring.origin + *out * ring.radius(), far = ring.origin - *out * ring.radius();
  return GapFrom(other, far) < GapFrom(other, near) ? far : near;
}

// The point of the other's core that lies nearest to the core of `on`, as far as one can tell.
std::optional<Vec3> NearestOfOther(const Shape& on, const Shape& other) {
  if (CoreOf(other.type) == Core::kRing) return NearestOnRing(other, on);
  if (CoreOf(on.type) == Core::kAxis && CoreOf(other.type) == Core::kAxis) {
    // Skew axes come nearest along their common normal.
    if (const auto normal = DirectionOf(Cross(on.z, other.z))) {
      const Vec3 across = Cross(*normal, on.z);
      return other.origin +
             other.z * (Dot(on.origin - other.origin, across) / Dot(other.z, across));
    }
  }
  return other.origin;
}

}  // namespace

std::optional<Vec3> ContactPoint(const Shape& on, const Shape& other) {
  if (!HasPlainCore(on) || !HasPlainCore(other)) return std::nullopt;
  std::optional<Vec3> onCore;
  if (CoreOf(on.type) == Core::kRing) {
    onCore = NearestOnRing(on, other);
  } else if (const auto otherCore = NearestOfOther(on, other)) {
    onCore = NearestOnCore(on, *otherCore);
  }
  if (!onCore || !IsThick(on.type)) return onCore;
  // A thick shape meets the other on its surface, toward the other's core or, when it holds the
  // other inside, away from it.
  const auto facing = DirectionOf(NearestOnCore(other, *onCore) - *onCore);
  if (!facing) return std::nullopt;
  const Vec3 toward = *onCore + *facing * Thickness(on), away = *onCore - *facing * Thickness(on);
  return GapFrom(other, away) < GapFrom(other, toward) ? away : toward;
}

Pair::Pair(const Figure& first, const Figure& second, const Branch& branch)
    : swapped(IsSwapped(first.type, second.type)),
      a(swapped ? second : first),
      b(swapped ? first : second),
      form(branch.form),
      sideA(branch.sides[swapped]),
      sideB(branch.sides[!swapped]),
      flipA(branch.flips[0]),
      flipB(branch.flips[1]) {}

// Surfaces with a normal come first: planes, cones, then free-form ones.
bool Pair::IsSwapped(GType first, GType second) {
  const auto rank = [](GType type) {
    return IsPatch(type) ? 2 * static_cast<int>(Core::kCone) + 1
                         : 2 * static_cast<int>(CoreOf(type));
  };
  return rank(second) < rank(first);
}

Real Pair::Clearance(const Real& distance, const Real& ofA, const Real& ofB) const {
  return (sideA > 0 && sideB > 0 ? distance : -distance) - sideA * ofA - sideB * ofB;
}

Real HeightAboveCone(const Figure& cone, const Real& radius, const Real& height) {
  return (radius - cone.radius()) * Cos(cone.halfAngle()) - height * Sin(cone.halfAngle());
}

void AddGapResiduals(const Condition& condition, const Figure& first, const Figure& second,
                     const Real& value, Residuals& rows) {
  const Pair pair(first, second, condition.branch);
  if (pair.form == Form::kContact || pair.form == Form::kTouching) {
    return AddContactResiduals(condition, pair, value, rows);
  }
  if (CoreOf(pair.b.type) == Core::kOther) return CurveOnSurface(pair, rows);
  switch (CoreOf(pair.a.type)) {
    case Core::kPlane:
      return FromPlane(pair, value, rows);
    case Core::kCone:
      return FromCone(pair, value, rows);
    case Core::kRing:
      return FromRing(pair, value, rows);
    case Core::kAxis:
      return FromAxis(pair, value, rows);
    default:
      return FromPoint(pair, value, rows);
  }
}

}  // namespace PEXOL160000
