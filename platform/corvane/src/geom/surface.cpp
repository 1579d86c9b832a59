// Evaluation of surfaces: points, derivatives, normals and curvatures.

#include "corvane/geom/shapes.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

namespace corvane {
namespace {

// Computes positions, derivatives up to second order, unit normals and principal curvatures for a
// surface whose shape is one of several kinds, picked by std::visit in each Surface method.
// Cylinders, cones, spheres and tori share one path: MeridianOf gives the profile at v, and
// Revolve or RevolvedCurvatures carries it round to u. Splines, swept and spun surfaces get
// normals and curvatures from their derivatives, after RegularPoint has dealt with degenerate
// spots. Offsets are worked out from their base's evaluation, and pipes from a section frame
// moving along the spine. The free functions near the end let a caller share one evaluation
// between several results.
constexpr Interval kStraight{-kUnboundedReach, kUnboundedReach};
constexpr Interval kFullTurn{0, kTwoPi};

// ---- Cylinders, cones, spheres and tori ----

// The profile of a surface of revolution at one v: x is the distance from the axis, z the height.
using Meridian = CurvePoint;

// The second derivative is left at its default, which has to be zero, since Revolve and
// RevolvedCurvatures both read it.
Meridian MeridianOf(const Cylinder& cylinder, double v) {
  return {{cylinder.radius, 0, v}, kZAxis};
}

// Here v is height along the axis, not distance along the slanted side. With radius 2 and a half
// angle of 45 degrees, v = 3 lies 5 from the axis at height 3, and the tangent {1, 0, 1} is not of
// unit length.
Meridian MeridianOf(const Cone& cone, double v) {
  const double slope = std::tan(cone.halfAngle);
  return {{cone.radius + v * slope, 0, v}, {slope, 0, 1}};
}

// The angle v starts at the point farthest from the axis and rises towards +z. The first
// derivative is the spoke turned by a quarter turn, and the second is the spoke reversed.
Meridian RoundMeridian(double centre, double radius, double v) {
  const Vec3 spoke{radius * std::cos(v), 0, radius * std::sin(v)};
  return {centre * kXAxis + spoke, {-spoke.z, 0, spoke.x}, -spoke};
}

Meridian MeridianOf(const Sphere& sphere, double v) { return RoundMeridian(0, sphere.radius, v); }

Meridian MeridianOf(const Torus& torus, double v) {
  return RoundMeridian(torus.majorRadius, torus.minorRadius, v);
}

template <class Shape>
concept Revolved = requires(const Shape& shape) {
  MeridianOf(shape, 0.0);
};

// Only x and z of the meridian are read, so its y must be zero. The u-derivative of `out` is
// `round` and that of `round` is -`out`, which gives du, duu and duv without any further
// trigonometry.
SurfacePoint Revolve(const Frame& frame, const Meridian& m, double u) {
  const Vec3 out = frame.Radial(u), round = Cross(frame.axis, out);
  const auto place = [&](const Vec3& p) { return p.x * out + p.z * frame.axis; };
  return {.position = frame.origin + place(m.position),
          .du = m.position.x * round,
          .dv = place(m.first),
          .duu = -m.position.x * out,
          .duv = m.first.x * round,
          .dvv = place(m.second)};
}

// Directions and values are paired by index: first round the axis, then along the meridian,
// whichever value is greater. A surface that bends away from its normal has negative curvature, so
// a cylinder of radius 2 gives -1/2 and 0.
template <Revolved Shape>
PrincipalCurvatures RevolvedCurvatures(const Shape& shape, const UV& uv) {
  const Meridian m = MeridianOf(shape, uv.v);
  // This is the direction of du x dv, found from the meridian alone. It therefore still exists at
  // a sphere's poles, where du vanishes.
  const Vec3 along = Unit(m.first), normal{along.z, 0, -along.x};
  const Vec3 out = shape.frame.Radial(uv.u), &axis = shape.frame.axis;
  const double inMeridian = Dot(m.Curvature(), normal);
  // On a sphere both curvatures are equal, and taking the meridian's avoids 0/0 at the poles. At a
  // cone's apex the distance from the axis falls to zero, and the tolerance keeps the quotient
  // finite. On the inner side of a torus with radii 5 and 1, normal.x is -1 at distance 4, which
  // gives +1/4.
  const double roundAxis = std::is_same_v<Shape, Sphere>
                               ? inMeridian
                               : -normal.x / std::max(m.position.x, kLinearTolerance);
  return {normal.x * out + normal.z * axis,
          {Cross(axis, out), along.x * out + along.z * axis},
          {roundAxis, inMeridian}};
}

// ---- Free-form surfaces ----

SurfacePoint EvaluateSpun(const SpunSurface& spun, const UV& uv, Side side) {
  // The axis direction must have unit length, as the rotation below uses it without normalising.
  const Vec3& axis = spun.axis.direction;
  const double cosine = std::cos(uv.v), sine = std::sin(uv.v);
  const auto turn = [&](const Vec3& d) {
    // Rotation by v about the axis: the part along the axis stays, and the part across it turns.
    // Derivatives of the profile turn in the same way as positions, but without the origin being
    // subtracted.
    return Dot(d, axis) * axis + cosine * Reject(d, axis) + sine * Cross(axis, d);
  };
  const CurvePoint profile = spun.profile.Evaluate(uv.u, side);
  // Differentiating by v is a cross product with the axis, so dv is zero where the profile meets
  // the axis. RegularPoint handles such points when a normal is wanted.
  const Vec3 arm = turn(profile.position - spun.axis.origin), du = turn(profile.first);
  return {.position = spun.axis.origin + arm,
          .du = du,
          .dv = Cross(axis, arm),
          .duu = turn(profile.second),
          .duv = Cross(axis, du),
          .dvv = -Reject(arm, axis)};
}

// Where the parameters degenerate, a point a little way in stands for the limit. `point` is the
// surface's own evaluation at `uv`, with both sides above.
SurfacePoint RegularPoint(const Surface& surface, const UV& uv, const SurfacePoint& point) {
  constexpr double kDegenerate = 1e-10;
  constexpr double kNudge = 1e-7;
  // The test is relative, so scaling both tangents together does not change its outcome.
  // Perpendicular unit tangents give 1 against 2e-10 and pass. Two zero tangents compare 0 with 0,
  // and the strict sign sends them on to the nudge.
  const double scale = SquaredLength(point.du) + SquaredLength(point.dv);
  if (Length(Cross(point.du, point.dv)) > kDegenerate * scale) return point;
  // Moving towards the middle keeps the step inside the range, even from a corner. In a range of 0
  // to 1, a pole at 0 is evaluated at 5e-8. The position returned is then the nudged one, so
  // callers that need the exact position keep it from their own evaluation.
  const UV middle = surface.Range().Middle();
  return surface.Evaluate({std::lerp(uv.u, middle.u, kNudge), std::lerp(uv.v, middle.v, kNudge)});
}

SurfacePoint RegularPoint(const Surface& surface, const UV& uv) {
  return RegularPoint(surface, uv, surface.Evaluate(uv));
}

// The surfaces whose normals and curvatures come from their derivatives, and not from a closed
// form of their own.
bool IsShapedByDerivatives(const Surface& surface) {
  // ShapeAt and DisplaceBase replace Curvatures with CurvaturesFromDerivatives for these kinds, so
  // the list must agree with the last branch of Surface::Curvatures. An offset is not listed, even
  // over a spline, because its curvatures are derived from its base's.
  const SurfaceKind kind = surface.Kind();
  return kind == SurfaceKind::kBSurface || kind == SurfaceKind::kSwept ||
         kind == SurfaceKind::kSpun;
}

// The tangents must be independent, which is why callers pass the result of RegularPoint. The
// second derivatives are resolved onto perpendicular unit tangents x and y, giving a symmetric 2
// by 2 matrix whose eigenvalues are the principal curvatures.
PrincipalCurvatures CurvaturesFromDerivatives(const SurfacePoint& p) {
  const Vec3 normal = Unit(Cross(p.du, p.dv)), x = Unit(p.du), y = Cross(normal, x);
  const UV inX = ResolveAlong(p.du, p.dv, x), inY = ResolveAlong(p.du, p.dv, y);
  const auto bend = [&](const UV& a, const UV& b) {
    return Dot(normal, a.u * b.u * p.duu + (a.u * b.v + a.v * b.u) * p.duv + a.v * b.v * p.dvv);
  };
  const double xx = bend(inX, inX), xy = bend(inX, inY), yy = bend(inY, inY);
  // The closed form for the eigenvalues, with the greater signed value first. For xx = 1, yy = 3
  // and xy = 0, the mean is 2, the spread 1 and the angle a quarter turn, so y is paired with 3.
  // Where all directions bend equally the angle is 0 and x is kept.
  const double mean = (xx + yy) / 2, spread = std::hypot((xx - yy) / 2, xy);
  const double angle = std::atan2(2 * xy, xx - yy) / 2;
  const Vec3 greatest = std::cos(angle) * x + std::sin(angle) * y;
  return {normal, {greatest, Cross(normal, greatest)}, {mean + spread, mean - spread}};
}

}  // namespace

// Offsetting scales each principal direction by 1 - distance * curvature, so the product's sign
// tells whether du x dv has turned over against the base's normal. A cylinder of radius 2 offset
// by -3 has factors -1/2 and 1, giving -1. A sphere of radius 2 has -1/2 twice, giving +1. A
// product of zero counts as unfolded.
double FoldOf(const OffsetSurface& offset, const PrincipalCurvatures& baseShape) {
  const auto& [first, second] = baseShape.values;
  return SignOf((1 - offset.distance * first) * (1 - offset.distance * second) >= 0);
}

namespace {

// The position and the first derivatives only, from the base's evaluation there.
SurfacePoint DisplaceBase(const OffsetSurface& offset, const UV& uv, Side uSide, Side vSide,
                          const SurfacePoint& base) {
  // The curvatures are those of the point above on both sides, which is then the one in hand.
  const bool above = uSide == Side::kAbove && vSide == Side::kAbove;
  const PrincipalCurvatures shape =
      above && IsShapedByDerivatives(offset.base)
          ? CurvaturesFromDerivatives(RegularPoint(offset.base, uv, base))
          : offset.base.Curvatures(uv);
  // Along a principal direction the unit normal changes by minus the curvature times the tangent,
  // so the displaced tangent grows or shrinks by that share. On a cylinder of radius 2 offset by
  // 1, a tangent of length 2 becomes 2 + 1/2 * 2 = 3, matching the new radius.
  const auto stretch = [&](Vec3 tangent) {
    for (int i : {0, 1}) {
      const Vec3& direction = shape.directions[i];
      // The two directions are perpendicular, so updating the tangent in place does not disturb
      // the component read in the second pass.
      tangent -= offset.distance * shape.values[i] * Dot(tangent, direction) * direction;
    }
    return tangent;
  };
  return {base.position + offset.distance * shape.normal, stretch(base.du), stretch(base.dv)};
}

SurfacePoint DisplaceBase(const OffsetSurface& offset, const UV& uv, Side uSide, Side vSide) {
  return DisplaceBase(offset, uv, uSide, vSide, offset.base.Evaluate(uv, uSide, vSide));
}

SurfacePoint EvaluateOffset(const OffsetSurface& offset, const UV& uv, Side uSide, Side vSide) {
  // One-sided differences, so that the sides are honoured, and the borders kept to.
  const UVBox range = offset.base.Range();
  const auto stepFor = [&](int i, Side side) {
    // A straight parameter may have an unbounded range, whose length would be useless as a scale,
    // so it takes a fixed step.
    const double h = 1e-7 * (IsStraight(offset.base, i) ? 1 : range[i].Length());
    const double step = SignOf(side == Side::kAbove) * h;
    // At a border the step turns inwards. The sign stays in hu and hv, so the divisions below
    // remain right either way.
    return range[i].Contains(uv[i] + step) ? step : -step;
  };
  const double hu = stepFor(0, uSide), hv = stepFor(1, vSide);
  const UV alongU{uv.u + hu, uv.v}, alongV{uv.u, uv.v + hv};
  SurfacePoint point, inU, inV;
  if (const BSurface* spline = offset.base.As<BSurface>()) {
    // The steps given here must match alongU and alongV, because each returned point is treated as
    // the base's evaluation there.
    const auto [here, stepU, stepV] = EvaluateSplineAndSteps(*spline, uv, {hu, hv}, uSide, vSide);
    point = DisplaceBase(offset, uv, uSide, vSide, here);
    inU = DisplaceBase(offset, alongU, uSide, vSide, stepU);
    inV = DisplaceBase(offset, alongV, uSide, vSide, stepV);
  } else {
    point = DisplaceBase(offset, uv, uSide, vSide);
    inU = DisplaceBase(offset, alongU, uSide, vSide);
    inV = DisplaceBase(offset, alongV, uSide, vSide);
  }
  // Only first derivatives are differenced, as DisplaceBase supplies nothing higher. The mixed
  // derivative comes from the step in u alone.
  point.duu = (inU.du - point.du) / hu;
  point.duv = (inU.dv - point.dv) / hu;
  point.dvv = (inV.dv - point.dv) / hv;
  return point;
}

}  // namespace

// The offset's tangents are the base's, each carried along by the turn of the base's normal.
SurfacePoint OffsetTangents(const OffsetSurface& offset, const UV& uv, const SurfacePoint& base) {
  // Needs the base's second derivatives. The result carries only the position and first
  // derivatives, except where the fallback to EvaluateOffset is taken.
  const Vec3 across = Cross(base.du, base.dv);
  // Two zero tangents also meet the test below, since it includes equality, so the later division
  // by `size` never sees zero.
  const double size = Length(across);
  // Where the tangents do not give the base a normal, the full evaluation finds its limit.
  if (size <= kEpsilon * (Dot(base.du, base.du) + Dot(base.dv, base.dv))) {
    return EvaluateOffset(offset, uv, Side::kAbove, Side::kAbove);
  }
  const Vec3 normal = across / size;
  const auto turn = [&](const Vec3& rate) {
    // The rate of a normalised vector is the rate of the raw cross product, less its part along
    // the normal, divided by the length. The arguments passed in are the product rule applied to
    // du x dv.
    return offset.distance / size * (rate - Dot(normal, rate) * normal);
  };
  return {base.position + offset.distance * normal,
          base.du + turn(Cross(base.duu, base.dv) + Cross(base.du, base.duv)),
          base.dv + turn(Cross(base.duv, base.dv) + Cross(base.du, base.dvv))};
}

namespace {

// A fixed direction that stays clear of all the spline's tangents.
Vec3 DirectionAcross(const BCurve& spline) {
  const Vec3 candidates[] = {kZAxis,           kYAxis,           kXAxis,          Unit({1, 1, 1}),
                             Unit({-1, 1, 1}), Unit({1, -1, 1}), Unit({1, 1, -1})};
  // Each candidate is scored by its largest absolute cosine with a leg of the control polygon, and
  // the lowest score wins. Ties go to the earlier candidate: a spline in the xy plane takes z,
  // while one straight along z scores 1 there and takes y.
  return std::ranges::min(candidates, {}, [&](const Vec3& candidate) {
    double nearest = 0;
    for (size_t i = 1; i < spline.points.size(); ++i) {
      const Vec3 leg = Unit(spline.points[i] - spline.points[i - 1]);
      nearest = std::max(nearest, std::abs(Dot(leg, candidate)));
    }
    return nearest;
  });
}

// A direction across the spine that varies smoothly along it.
Vec3 PipeReference(const Curve& spine, const Vec3& centre) {
  // This direction fixes where u = 0 lies on each section. A jump in it along the spine would
  // twist the pipe and spoil the differences in EvaluatePipe.
  return std::visit(
      Match{[](const Line& line) { return Perpendicular(line.direction); },
            [](const BCurve& spline) { return DirectionAcross(spline); },
            [&](const IntersectionCurve& curve) {
              // The curve lies on both surfaces, so either normal is across it. The second is used
              // only when it is analytic and the first is not.
              const bool second = !curve.first.IsAnalytic() && curve.second.IsAnalytic();
              return (second ? curve.second : curve.first).Project(centre).normal;
            },
            [&](const ContactCurve& contact) { return contact.surface.Project(centre).normal; },
            [](const auto& conic) { return conic.frame.axis; }},
      spine.Shape());
}

Frame SectionAt(const Curve& spine, const CurvePoint& centre) {
  return Frame::About(centre.position, centre.first, PipeReference(spine, centre.position));
}

// How the section turns along the spine comes from differences; the rest is exact.
SurfacePoint EvaluatePipe(const PipeSurface& pipe, const UV& uv, Side side) {
  const CurvePoint centre = pipe.spine.Evaluate(uv.v, side);
  // The step is much larger than EvaluateOffset's because `bend` divides by its square. For a
  // scale of 1, rounding errors near 1e-16 grow to about 1e-8, where a step of 1e-7 would let them
  // reach 1e-2.
  const double h = 1e-4 * ParameterScale(pipe.spine), r = pipe.radius;
  const Frame here = SectionAt(pipe.spine, centre);
  // Both neighbours are taken even at the ends of the spine, so it must answer for parameters
  // slightly outside its range.
  const Frame before = SectionOf(pipe, uv.v - h), after = SectionOf(pipe, uv.v + h);
  // It takes u as an argument because duv needs it too: the u-derivative of Radial(u) is Radial a
  // quarter turn further on.
  const auto rate = [&](double u) { return (after.Radial(u) - before.Radial(u)) / (2 * h); };
  const Vec3 out = here.Radial(uv.u);
  const Vec3 bend = (after.Radial(uv.u) - 2 * out + before.Radial(uv.u)) / (h * h);
  return {.position = centre.position + r * out,
          .du = r * Cross(here.axis, out),
          .dv = centre.first + r * rate(uv.u),
          .duu = -r * out,
          .duv = r * rate(uv.u + kHalfPi),
          .dvv = centre.second + r * bend};
}

PrincipalCurvatures PipeCurvatures(const PipeSurface& pipe, const UV& uv) {
  const CurvePoint centre = pipe.spine.Evaluate(uv.v);
  const Frame section = SectionAt(pipe.spine, centre);
  const Vec3 out = section.Radial(uv.u);
  // The spine's curvature towards this side of the pipe. For a circular spine of radius 5 and a
  // pipe of radius 1, the inner side has 0.2 / (1 - 0.2) = 1/4 and the outer side -0.2 / 1.2 =
  // -1/6. The divisor reaches zero when the pipe's radius equals the spine's radius of curvature
  // on the inner side.
  const double towards = Dot(centre.Curvature(), out);
  return {out,
          {Cross(section.axis, out), section.axis},
          {-1 / pipe.radius, towards / (1 - pipe.radius * towards)}};
}

// A tube that lies wholly across the axis, which no valid torus has, keeps nothing of it.
Interval TubeRange(const Torus& torus) {
  // The limit is where majorRadius + minorRadius * cos(v) reaches zero. Radii 5 and 1 clamp to -1
  // and give the full turn; radii 1 and 2 give acos(-1/2), so the tube stops at 120 degrees on
  // either side.
  const double limit =
      std::acos(std::max(-1.0, std::min(-torus.majorRadius / torus.minorRadius, 1.0)));
  return {-limit, limit};
}

}  // namespace

Frame SectionOf(const PipeSurface& pipe, double v) {
  // One derivative is enough, as SectionAt reads only the position and the tangent.
  const std::vector<Vec3> centre = pipe.spine.Derivatives(v, 1);
  return SectionAt(pipe.spine, {centre[0], centre[1]});
}

// Each constructor puts its shape into newly allocated Data, which the visits below reach through
// Shape().
Surface::Surface(Plane plane) : data_(std::make_shared<Data>(plane)) {}
Surface::Surface(Cylinder cylinder) : data_(std::make_shared<Data>(cylinder)) {}
Surface::Surface(Cone cone) : data_(std::make_shared<Data>(cone)) {}
Surface::Surface(Sphere sphere) : data_(std::make_shared<Data>(sphere)) {}
Surface::Surface(Torus torus) : data_(std::make_shared<Data>(torus)) {}
Surface::Surface(BSurface spline) : data_(std::make_shared<Data>(std::move(spline))) {}
Surface::Surface(SweptSurface swept) : data_(std::make_shared<Data>(std::move(swept))) {}
Surface::Surface(SpunSurface spun) : data_(std::make_shared<Data>(std::move(spun))) {}
Surface::Surface(OffsetSurface offset) : data_(std::make_shared<Data>(std::move(offset))) {}
Surface::Surface(PipeSurface pipe) : data_(std::make_shared<Data>(std::move(pipe))) {}

UVBox Surface::Range() const {
  return std::visit(Match{[](const Plane&) {
                            return UVBox{kStraight, kStraight};
                          },
                          [](const Cylinder&) {
                            return UVBox{kFullTurn, kStraight};
                          },
                          [](const Cone& cone) {
                            // The range starts at the apex, so only the part of the cone above it
                            // is covered. With radius 2 and a half angle of 45 degrees, the
                            // meridian meets the axis at v = -2.
                            return UVBox{kFullTurn, {cone.ApexHeight(), kStraight.high}};
                          },
                          [](const Sphere&) {
                            return UVBox{kFullTurn, {-kHalfPi, kHalfPi}};
                          },
                          [](const Torus& torus) {
                            return UVBox{kFullTurn, TubeRange(torus)};
                          },
                          [](const BSurface& s) {
                            return UVBox{KnotVector(s.u).Range(), KnotVector(s.v).Range()};
                          },
                          [](const SweptSurface& swept) {
                            return UVBox{swept.profile.Range(), kStraight};
                          },
                          [](const SpunSurface& spun) {
                            return UVBox{spun.profile.Range(), kFullTurn};
                          },
                          [](const OffsetSurface& offset) { return offset.base.Range(); },
                          [](const PipeSurface& pipe) {
                            return UVBox{kFullTurn, pipe.spine.Range()};
                          }},
                    Shape());
}

// A period of zero means that the parameter does not repeat.
UV Surface::Periods() const {
  return std::visit(Match{[](const Plane&) { return UV{}; },
                          [](const Torus& torus) {
                            // A tube cut off at the axis by TubeRange does not close on itself, so
                            // only a ring repeats in v.
                            return UV{kTwoPi, IsRing(torus) ? kTwoPi : 0};
                          },
                          [](const BSurface& s) {
                            return UV{KnotVector(s.u).Period(), KnotVector(s.v).Period()};
                          },
                          [](const SweptSurface& swept) {
                            return UV{swept.profile.Period(), 0};
                          },
                          [](const SpunSurface& spun) {
                            return UV{spun.profile.Period(), kTwoPi};
                          },
                          [](const OffsetSurface& offset) { return offset.base.Periods(); },
                          [](const PipeSurface& pipe) {
                            return UV{kTwoPi, pipe.spine.Period()};
                          },
                          [](const auto&) {
                            // Cylinders, cones and spheres end up here. A new kind without a
                            // branch of its own would also be taken as periodic in u.
                            return UV{kTwoPi, 0};
                          }},
                    Shape());
}

std::vector<double> Surface::Spans(int parameter, const Interval& range) const {
  // The swept branch below ignores `parameter`, so its straight v has to be answered here.
  if (IsStraight(*this, parameter)) return {range.low, range.high};
  // For surfaces that pair a curve with an angle: the curve's own spans for its parameter, angular
  // ones for the other. A spun surface has its curve in u, a pipe in v.
  const auto alongCurve = [&](const Curve& curve, int itsParameter) {
    return parameter == itsParameter ? curve.Spans(range) : AngleSpans(range);
  };
  return std::visit(
      Match{[&](const BSurface& spline) {
              const KnotVector knots(parameter == 0 ? spline.u : spline.v);
              return SamplesWithin(knots.Samples(), knots.Period(), range);
            },
            [&](const SweptSurface& swept) { return swept.profile.Spans(range); },
            [&](const SpunSurface& spun) { return alongCurve(spun.profile, 0); },
            [&](const OffsetSurface& offset) { return offset.base.Spans(parameter, range); },
            [&](const PipeSurface& pipe) { return alongCurve(pipe.spine, 1); },
            [&](const auto&) { return AngleSpans(range); }},
      Shape());
}

Vec3 Surface::Position(const UV& uv) const {
  return std::visit(
      Match{[&](const BSurface& spline) {
              return EvaluateSpline(spline, uv, Side::kAbove, Side::kAbove, 0).position;
            },
            [&](const OffsetSurface& offset) {
              if (!IsShapedByDerivatives(offset.base)) {
                // Uses the base's normal as it is, without the fold, because the distance is
                // measured along that normal even where the offset has turned over.
                return offset.base.Position(uv) + offset.distance * offset.base.Normal(uv);
              }
              // One evaluation of the base gives its position and, unless it degenerates there,
              // its normal.
              const SurfacePoint base = offset.base.Evaluate(uv);
              const SurfacePoint regular = RegularPoint(offset.base, uv, base);
              return base.position + offset.distance * Unit(Cross(regular.du, regular.dv));
            },
            [&](const PipeSurface& pipe) {
              // The section alone is enough here, which avoids the neighbouring sections that
              // EvaluatePipe needs for its differences.
              const Frame section = SectionOf(pipe, uv.v);
              return section.origin + pipe.radius * section.Radial(uv.u);
            },
            [&](const auto&) { return Evaluate(uv).position; }},
      Shape());
}

Vec3 Surface::Normal(const UV& uv) const {
  return std::visit(
      Match{
          [&](const Plane& plane) { return plane.frame.axis; },
          [&]<Revolved Round>(const Round& round) { return RevolvedCurvatures(round, uv).normal; },
          [&](const OffsetSurface& offset) {
            const PrincipalCurvatures shape = offset.base.Curvatures(uv);
            // The fold makes this agree with du x dv of the offset itself, not of its base.
            return FoldOf(offset, shape) * shape.normal;
          },
          [&](const PipeSurface& pipe) { return SectionOf(pipe, uv.v).Radial(uv.u); },
          [&](const auto&) {
            const SurfacePoint point = RegularPoint(*this, uv);
            return Unit(Cross(point.du, point.dv));
          }},
      Shape());
}

SurfacePoint Surface::Evaluate(const UV& uv, Side uSide, Side vSide) const {
  return std::visit(
      Match{[&](const Plane& plane) {
              const Frame& frame = plane.frame;
              // The second derivatives are left at their defaults, which must be zero for a plane.
              return SurfacePoint{frame.ToWorld({uv.u, uv.v, 0}), frame.reference, frame.Y()};
            },
            [&]<Revolved Round>(const Round& round) {
              return Revolve(round.frame, MeridianOf(round, uv.v), uv.u);
            },
            [&](const BSurface& spline) { return EvaluateSpline(spline, uv, uSide, vSide, 2); },
            [&](const SweptSurface& swept) {
              // Only the profile can have a break, so the side in u is passed on and the one in v
              // is not needed.
              const CurvePoint p = swept.profile.Evaluate(uv.u, uSide);
              return SurfacePoint{p.position + uv.v * swept.direction, p.first, swept.direction,
                                  p.second};
            },
            [&](const SpunSurface& spun) { return EvaluateSpun(spun, uv, uSide); },
            [&](const OffsetSurface& offset) { return EvaluateOffset(offset, uv, uSide, vSide); },
            [&](const PipeSurface& pipe) { return EvaluatePipe(pipe, uv, vSide); }},
      Shape());
}

PointShape ShapeAt(const Surface& surface, const UV& uv) {
  // The other kinds have their own ways to both results; those shaped by derivatives would be
  // evaluated twice if asked separately.
  if (!IsShapedByDerivatives(surface)) return {surface.Position(uv), surface.Curvatures(uv)};
  return ShapeAt(surface, uv, surface.Evaluate(uv));
}

// `point` must come from `uv` with both sides above, and must include second derivatives.
PointShape ShapeAt(const Surface& surface, const UV& uv, const SurfacePoint& point) {
  return {point.position, CurvaturesFromDerivatives(RegularPoint(surface, uv, point))};
}

std::pair<Vec3, Vec3> PositionAndNormal(const Surface& surface, const UV& uv,
                                        const SurfacePoint& point) {
  // The normal that the curvatures would give, without the turning of their directions.
  const SurfacePoint regular = RegularPoint(surface, uv, point);
  return {point.position, Unit(Cross(regular.du, regular.dv))};
}

std::pair<Vec3, Vec3> PositionAndNormal(const Surface& surface, const UV& uv) {
  if (IsShapedByDerivatives(surface)) return PositionAndNormal(surface, uv, surface.Evaluate(uv));
  const OffsetSurface* offset = surface.As<OffsetSurface>();
  if (!offset || !IsShapedByDerivatives(offset->base)) {
    return {surface.Position(uv), surface.Normal(uv)};
  }
  // One evaluation of the base serves the position, the normal and the fold. The position moves
  // along the unfolded normal, while the normal returned is folded.
  const PointShape base = ShapeAt(offset->base, uv);
  return {base.position + offset->distance * base.shape.normal,
          FoldOf(*offset, base.shape) * base.shape.normal};
}

// For an offset, only the position and first derivatives can be relied on. In return,
// OffsetTangents usually avoids the extra evaluations of EvaluateOffset.
SurfacePoint TangentsAt(const Surface& surface, const UV& uv) {
  const OffsetSurface* offset = surface.As<OffsetSurface>();
  return offset ? OffsetTangents(*offset, uv, offset->base.Evaluate(uv)) : surface.Evaluate(uv);
}

PrincipalCurvatures Surface::Curvatures(const UV& uv) const {
  return std::visit(
      Match{
          [&](const Plane& plane) {
            return PrincipalCurvatures{plane.frame.axis, {plane.frame.reference, plane.frame.Y()}};
          },
          [&]<Revolved Round>(const Round& round) { return RevolvedCurvatures(round, uv); },
          [&](const OffsetSurface& offset) {
            PrincipalCurvatures shape = offset.base.Curvatures(uv);
            // Taken before the loop, which overwrites the base's curvatures that FoldOf reads.
            const double fold = FoldOf(offset, shape);
            // A cylinder of radius 2 offset by 1 goes from -1/2 to -1/2 / (3/2) = -1/3. Offset by
            // -3, it folds: -1/2 * -1 / (-1/2) = -1, which fits radius 1 with the normal again
            // pointing outwards. The principal directions are unchanged.
            for (double& value : shape.values) value *= fold / (1 - offset.distance * value);
            shape.normal = fold * shape.normal;
            return shape;
          },
          [&](const PipeSurface& pipe) { return PipeCurvatures(pipe, uv); },
          [&](const auto&) { return CurvaturesFromDerivatives(RegularPoint(*this, uv)); }},
      Shape());
}

}  // namespace corvane
