/*
 * Turns conditions at one place of a curve or surface into residual rows. SiteOf evaluates the
 * place that a figure's help parameters name, and the residual functions compare two such sites by
 * offset, tangent or curvature. AddContactResiduals picks the scheme: cores that touch come first,
 * then a plane or cone measured implicitly, then a patch, and last two cores with a gap.
 * Continuity between curves uses the same sites but its own entry point, and CommonBinormal
 * supplies the direction that the tangent rows need where a curve has no plane.
 */
#include "equations/contact.h"

#include "numerics/tolerances.h"

namespace PEXOL160000 {
namespace {

// The trapezoidal rule converges geometrically on a periodic function.
constexpr int kEllipseSamples = 256;

bool IsFlatCurve(GType type) { return CoreOf(type) == Core::kRing || type == GType::kEllipse; }

// The second derivative is the negated spoke because sine and cosine return negated after two
// derivations. With radius 3, minor radius 2 and angle 0, the place is 3 along x, the first
// derivative 2 along y and the second 3 against x.
Site SiteOnEllipse(const Figure& f, const Real& angle) {
  const Real minor = f.type == GType::kEllipse ? f.minorRadius() : f.radius();
  const RealVec major = f.x * f.radius(), across = f.y * minor;
  const RealVec spoke = major * Cos(angle) + across * Sin(angle);
  return {f.origin + spoke, {across * Cos(angle) - major * Sin(angle)}, -spoke};
}

// Height runs along the axis, not along the ruling, so the radius grows by the tangent of the
// half-angle: radius 2, 45 degrees and height 1 give 3.
Site SiteOnCone(const Figure& f) {
  const auto& [angle, height] = f.help;
  const Real slope = Sin(f.halfAngle()) / Cos(f.halfAngle());
  const Real radius = f.radius() + height * slope;
  const RealVec out = f.x * Cos(angle) + f.y * Sin(angle);
  const RealVec round = f.y * Cos(angle) - f.x * Sin(angle);
  return {f.origin + f.z * height + out * radius, {round * radius, f.z + out * slope}};
}

// One row for each direction in which the site can move: it has no component along `normal`.
void AddStationary(const Figure& figure, const Site& site, const RealVec& normal, Residuals& rows) {
  // With unit vectors the row is a sine that passes through zero at a right angle. A point core
  // has no parameters and so adds no rows.
  for (int i = 0; i < ParameterCount(figure.type); ++i) {
    rows.Angle(Dot(Unit(site.derivatives[i]), normal));
  }
}

// A frame whose z axis is the tangent of `curve`.
RealFrame TangentFrame(const Figure& curve, const Site& site, const Vec3& binormal) {
  if (CoreOf(curve.type) == Core::kAxis) return curve;
  const RealVec tangent = Unit(site.derivatives[0]);
  // A spline has no fixed plane, so the constant binormal is projected to stay at right angles to
  // the tangent as the curve moves.
  const RealVec x = IsFlatCurve(curve.type) ? curve.z : Unit(Across(RealVec(binormal), tangent));
  return {site.point, x, Cross(tangent, x), tangent};
}

// The frame comes from an analytic curve if there is one, since that turns with the curve.
void AddParallelTangents(const Figure& a, const Site& onA, const Figure& b, const Site& onB,
                         const Vec3& binormal, Residuals& rows) {
  // The swap recurses once at most, since the first curve is then no spline. It is harmless
  // because Parallel accepts either sense.
  if (a.type == GType::kSplineCurve && b.type != GType::kSplineCurve) {
    return AddParallelTangents(b, onB, a, onA, binormal, rows);
  }
  rows.Parallel(Unit(onB.derivatives[0]), TangentFrame(a, onA, binormal));
}

// Dividing by the squared speed removes the effect of the parametrisation. On a circle of radius 2
// both derivatives have length 2, which gives 2 / 4 = 1/2, the inverse radius.
RealVec CurvatureVector(const Site& site) {
  const RealVec& first = site.derivatives[0];
  return Across(site.second, Unit(first)) / Dot(first, first);
}

// A plane or a cone needs no parameters: it can tell how far away a point is.
void FromImplicitSurface(const Pair& p, bool grazes, const Real& value, Residuals& rows) {
  const Site site = SiteOf(p.b);
  const RealVec offset = site.point - p.a.origin;
  RealVec normal = p.a.z;
  Real height = Dot(offset, p.a.z);
  if (p.a.type == GType::kCone) {
    const RealVec out = Across(offset, p.a.z);
    // The cone's normal turns with the point around the axis, so it is rebuilt from the point's
    // radial direction and tilted back by the half-angle. At 30 degrees it is 0.87 outwards and
    // 0.5 against z, at right angles to the ruling.
    normal = Unit(out) * Cos(p.a.halfAngle()) - p.a.z * Sin(p.a.halfAngle());
    height = HeightAboveCone(p.a, Norm(out), height);
  }
  if (grazes) AddStationary(p.b, site, normal, rows);
  rows.Length(p.ClearanceAbove(height) - value);
}

void FromPatch(const Pair& p, bool grazes, const Real& value, Residuals& rows) {
  const Site onA = SiteOf(p.a), onB = SiteOf(p.b);
  const RealVec tangent = Unit(onA.derivatives[0]);
  const RealVec normal = Unit(Cross(tangent, onA.derivatives[1]));
  const RealVec offset = onB.point - onA.point;
  // These two rows make the place on the patch the foot of the perpendicular from b. Only then is
  // the height along the normal, used in the last row, the distance.
  rows.Length(Dot(offset, tangent));
  rows.Length(Dot(offset, Cross(normal, tangent)));
  // A thick shape needs this row even when it need not graze: its surface is one radius from the
  // core only when measured at right angles to the core.
  if (grazes || IsThick(p.b.type)) AddStationary(p.b, onB, normal, rows);
  rows.Length(p.ClearanceAbove(Dot(offset, normal)) - value);
}

void BetweenCores(const Pair& p, bool grazes, const Real& value, Residuals& rows) {
  const Site onA = SiteOf(p.a), onB = SiteOf(p.b);
  const RealVec offset = onB.point - onA.point;
  // The unit offset needs cores that are apart; cores that meet go through CoresTouch.
  if (grazes || IsThick(p.a.type)) AddStationary(p.a, onA, Unit(offset), rows);
  if (grazes || IsThick(p.b.type)) AddStationary(p.b, onB, Unit(offset), rows);
  rows.Length(p.Clearance(Norm(offset)) - value);
}

void CoresTouch(const Condition& condition, const Pair& p, const Real& value, Residuals& rows) {
  const Site onA = SiteOf(p.a), onB = SiteOf(p.b);
  // Three signed components stay regular at zero, where the norm of the offset has no derivative.
  rows.Lengths(onB.point - onA.point);
  if (condition.relation == Relation::kTangent && CoreOf(p.a.type) != Core::kPoint) {
    AddParallelTangents(p.a, onA, p.b, onB, condition.branch.binormal, rows);
  }
  // With the cores together only the sizes are left to make up the gap, so this row ties them to
  // the value.
  if (!p.IsThin()) rows.Length(p.Clearance(0) - value);
}

}  // namespace

int ParameterCount(GType type) {
  if (IsPatch(type) || type == GType::kCone || type == GType::kPlane) return 2;
  return CoreOf(type) == Core::kPoint ? 0 : 1;
}

Interval ParameterRange(const Figure& figure, int index, const Figure& other) {
  if (figure.spline) return figure.spline->basis().range();
  if (figure.patch) return figure.patch->Range(index);
  if (IsFlatCurve(figure.type) || (figure.type == GType::kCone && index == 0)) {
    return {0, 2 * kPi, true};
  }
  // The search is centred on the other origin's projection and reaches as far as both radii
  // together: height 10 with radii 2 and 3 gives 5 to 15. Control points widen it, since a spline
  // can extend far from its origin.
  const double nearest = Dot(other.origin - figure.origin, figure.z).value;
  double reach = other.radius().value + figure.radius().value;
  for (const RealVec& point : other.controlPoints) {
    reach = std::max(reach, Norm(point - other.origin).value);
  }
  return {nearest - reach, nearest + reach, false, false};
}

Site SiteOf(const Figure& f) {
  if (f.spline) {
    const CurveJet jet = f.spline->At(f.help[0], f.controlPoints);
    return {jet.point, {jet.first}, jet.second};
  }
  if (f.patch) {
    const SurfaceJet jet = f.patch->At(f.help[0], f.help[1]);
    // Subtracting the anchor gives coordinates relative to the figure's origin, which the current
    // frame then places. Derivatives are only turned, as a shift does not affect them.
    return {f.Point(jet.point - f.anchor), {f.Direction(jet.byU), f.Direction(jet.byV)}};
  }
  if (IsFlatCurve(f.type)) return SiteOnEllipse(f, f.help[0]);
  if (f.type == GType::kCone) return SiteOnCone(f);
  if (CoreOf(f.type) == Core::kAxis) return {f.origin + f.z * f.help[0], {f.z}};
  return {f.origin};
}

void AddContactResiduals(const Condition& condition, const Pair& pair, const Real& value,
                         Residuals& rows) {
  // A curve that only has to meet a surface may cross it.
  const bool grazes = condition.relation != Relation::kCoincident;
  if (pair.form == Form::kTouching) return CoresTouch(condition, pair, value, rows);
  if (CoreOf(pair.a.type) <= Core::kCone) return FromImplicitSurface(pair, grazes, value, rows);
  if (IsPatch(pair.a.type)) return FromPatch(pair, grazes, value, rows);
  BetweenCores(pair, grazes, value, rows);
}

bool IsContinuity(Relation relation) {
  // Relies on the order of the enumerators: a relation inserted between these two would count as a
  // continuity.
  return relation >= Relation::kEqualDirection && relation <= Relation::kEqualSecondDerivative;
}

void AddContinuityResiduals(const Condition& condition, const Figure& a, const Figure& b,
                            Residuals& rows) {
  const Site onA = SiteOf(a), onB = SiteOf(b);
  const bool straight = a.type == GType::kLine || b.type == GType::kLine;
  switch (condition.relation) {
    case Relation::kEqualDirection:
      return AddParallelTangents(a, onA, b, onB, condition.branch.binormal, rows);
    case Relation::kEqualFirstDerivative:
      // The flip allows curves that run in opposite senses. The second derivative below needs
      // none, because reversing a parameter leaves it unchanged.
      return rows.Lengths(onA.derivatives[0] - onB.derivatives[0] * condition.branch.flips[0]);
    case Relation::kEqualSecondDerivative:
      return rows.Lengths(onA.second - onB.second);
    case Relation::kEqualCurvature:
      // Against a line the magnitude would be stationary, so the vectors are compared.
      if (!straight) {
        const Real excess = Norm(CurvatureVector(onA)) - Norm(CurvatureVector(onB));
        return rows.Length(excess * condition.curveScale);
      }
      [[fallthrough]];
    default:
      return rows.Lengths((CurvatureVector(onA) - CurvatureVector(onB)) * condition.curveScale);
  }
}

Vec3 CommonBinormal(const Figure& a, const Figure& b) {
  const Site onA = SiteOf(a), onB = SiteOf(b);
  const Vec3 tangent = Unit(ValueOf(onA.derivatives[0]));
  // At a tangency the first cross product vanishes, so the second derivatives are tried next. If
  // everything lies along the tangent, any perpendicular will do.
  for (const RealVec& other : {onB.derivatives[0], onA.second, onB.second}) {
    const Vec3 normal = Cross(tangent, Unit(ValueOf(other)));
    if (Norm(normal) > kRankTolerance) return Unit(normal);
  }
  return AnyPerpendicular(tangent);
}

Real CurveLength(const Figure& curve) {
  if (curve.spline) return curve.spline->Length(curve.controlPoints);
  if (curve.type == GType::kCircle) return 2 * kPi * curve.radius();
  constexpr double kStep = 2 * kPi / kEllipseSamples;
  Real length;
  for (int i = 0; i < kEllipseSamples; ++i) {
    // Everything but a spline or a circle is measured as an ellipse, by summing the speed over
    // equal steps of angle. With equal radii r each sample is r, and the sum times the step is 2
    // pi r.
    const Real along = curve.radius() * Sin(i * kStep), up = curve.minorRadius() * Cos(i * kStep);
    length = length + Sqrt(along * along + up * up);
  }
  return length * kStep;
}

}  // namespace PEXOL160000
