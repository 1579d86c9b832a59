// Our curves and surfaces as Open CASCADE's.

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_ConstructionError.hxx>

#include "bridge/occt_geometry.h"
#include "corvane/geom/construct.h"
#include "geom/numerics.h"

namespace corvane::bridge {
namespace {

gp_Dir DirectionOut(const Vec3& d) { return {d.x, d.y, d.z}; }

gp_Ax2 FrameOut(const Frame& frame, const Units& units, double angle = 0) {
  return {units.Out(frame.origin), DirectionOut(frame.axis), DirectionOut(frame.Radial(angle))};
}

bool Covers(const Interval& whole, const Interval& part) {
  const double slack = kLinearTolerance * whole.Length();
  return whole.Contains(part.low, slack) && whole.Contains(part.high, slack);
}

// ---- Splines ----

// Each knot once, with the number of its repeats.
struct Knots {
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger repeats;

  explicit Knots(const std::vector<double>& knots) {
    std::map<double, int> counts;
    for (double knot : knots) ++counts[knot];
    values.Resize(1, static_cast<int>(counts.size()), false);
    repeats.Resize(1, static_cast<int>(counts.size()), false);
    for (int i = 1; const auto& [value, count] : counts) {
      values(i) = value;
      repeats(i++) = count;
    }
  }
};

Handle(Geom_Curve) SplineOut(const BCurve& spline, const Units& units) {
  const int count = static_cast<int>(spline.points.size());
  TColgp_Array1OfPnt points(1, count);
  TColStd_Array1OfReal weights(1, count);
  for (int i = 0; i < count; ++i) {
    points(i + 1) = units.Out(spline.points[i]);
    weights(i + 1) = spline.weights.empty() ? 1 : spline.weights[i];
  }
  const Knots knots(spline.knots);
  return new Geom_BSplineCurve(points, weights, knots.values, knots.repeats, spline.degree);
}

Handle(Geom_Surface) SplineOut(const BSurface& spline, const Units& units) {
  const int rows = spline.u.Count(), columns = spline.v.Count();
  TColgp_Array2OfPnt points(1, rows, 1, columns);
  TColStd_Array2OfReal weights(1, rows, 1, columns);
  for (int i = 0; i < rows * columns; ++i) {
    const int row = i / columns + 1, column = i % columns + 1;
    points(row, column) = units.Out(spline.points[i]);
    weights(row, column) = spline.weights.empty() ? 1 : spline.weights[i];
  }
  const Knots u(spline.u.knots), v(spline.v.knots);
  return new Geom_BSplineSurface(points, weights, u.values, v.values, u.repeats, v.repeats,
                                 spline.u.degree, spline.v.degree);
}

// ---- Surfaces ----

// Round surfaces are turned about their axes so that the window starts at the angle 0.
struct SurfaceExport {
  const Surface& surface;
  const UVBox& window;
  const Units& units;

  UV Start() const { return {window.u.low, 0}; }
  gp_Ax3 Turned(const Frame& frame) const { return FrameOut(frame, units, window.u.low); }

  OcctSurface operator()(const Plane& plane) const {
    return {new Geom_Plane(gp_Ax3(FrameOut(plane.frame, units))), {}, {units.scale, units.scale}};
  }

  OcctSurface operator()(const Cylinder& cylinder) const {
    return {new Geom_CylindricalSurface(Turned(cylinder.frame), units.scale * cylinder.radius),
            Start(),
            {1, units.scale}};
  }

  // There v runs along the ruling, not the axis.
  OcctSurface operator()(const Cone& cone) const {
    return {new Geom_ConicalSurface(Turned(cone.frame), cone.halfAngle, units.scale * cone.radius),
            Start(),
            {1, units.scale / std::cos(cone.halfAngle)}};
  }

  OcctSurface operator()(const Sphere& sphere) const {
    return {new Geom_SphericalSurface(Turned(sphere.frame), units.scale * sphere.radius), Start()};
  }

  OcctSurface operator()(const Torus& torus) const {
    if (torus.majorRadius <= 0) {
      const Curve meridian = *IsoCurve(surface, 0, window.u.low);
      return {new Geom_SurfaceOfRevolution(ExportCurve({meridian, window.v}, units).curve,
                                           Turned(torus.frame).Axis()),
              Start()};
    }
    return {new Geom_ToroidalSurface(Turned(torus.frame), units.scale * torus.majorRadius,
                                     units.scale * torus.minorRadius),
            {window.u.low, kTwoPi * std::floor(window.v.Middle() / kTwoPi)}};
  }

  OcctSurface operator()(const BSurface& spline) const {
    const UVBox range = surface.Range();
    if (!Covers(range.u, window.u) || !Covers(range.v, window.v)) return Fitted();
    return {SplineOut(spline, units)};
  }

  OcctSurface operator()(const SweptSurface& swept) const {
    const auto [profile, rate] = ExportCurve({swept.profile, window.u}, units);
    return {new Geom_SurfaceOfLinearExtrusion(profile, DirectionOut(swept.direction)),
            {},
            {rate, units.scale}};
  }

  // There the angle comes first. Spinning the other way keeps the normal.
  OcctSurface operator()(const SpunSurface& spun) const {
    const auto [profile, rate] = ExportCurve({spun.profile, window.u}, units);
    const gp_Ax1 axis(units.Out(spun.axis.origin), DirectionOut(spun.axis.direction));
    profile->Rotate(axis, window.v.high);
    return {new Geom_SurfaceOfRevolution(profile, axis.Reversed()),
            {0, window.v.high},
            {rate, 1},
            true};
  }

  // Open CASCADE's own offset of the base, with the base's parameters, rather than a spline fitted
  // to ours: it is exact, and small, where a fit over a free-form base with a pole takes the most
  // steps there are in each parameter. The distance takes the sign that keeps our side. But Open
  // CASCADE takes its offset of a periodic spline for periodic and yet not closed, and then checks
  // a seam on it as on an open surface: such a face would go out unsound, so it goes out fitted.
  // So does an offset of a base that Open CASCADE will not take for smooth, as where the pieces of
  // a spline meet with their ends standing still, though the face may lie wholly on one piece.
  OcctSurface operator()(const OffsetSurface& offset) const {
    OcctSurface base = ExportSurface(offset.base, window, units);
    const UV middle{window.u.Middle(), window.v.Middle()};
    const gp_Pnt2d place = base.Map(middle);
    gp_Pnt point;
    gp_Vec du, dv;
    base.surface->D1(place.X(), place.Y(), point, du, dv);
    const Vec3 ours = offset.base.Normal(middle);
    const double sense = du.Crossed(dv).Dot(gp_Vec(ours.x, ours.y, ours.z)) < 0 ? -1 : 1;
    Handle(Geom_OffsetSurface) theirs;
    try {
      theirs = new Geom_OffsetSurface(base.surface, sense * units.scale * offset.distance);
    } catch (const Standard_ConstructionError&) {
      return Fitted();
    }
    if ((theirs->IsUPeriodic() && !theirs->IsUClosed()) ||
        (theirs->IsVPeriodic() && !theirs->IsVClosed())) {
      return Fitted();
    }
    base.surface = theirs;
    return base;
  }
  OcctSurface operator()(const PipeSurface&) const { return Fitted(); }

  OcctSurface Fitted() const {
    // A large face would need a vast spline to keep to the absolute tolerance.
    constexpr double kRelativeTolerance = 1e-7;
    Box3 extent;
    for (double share : {0.0, 0.3, 0.7})
      extent.Add(surface.Position({window.u.At(share), window.v.At(share)}));
    const double tolerance =
        std::max(kSurfaceFitTolerance / units.scale, kRelativeTolerance * extent.Diagonal());
    return {SplineOut(Approximate(surface, window, tolerance), units)};
  }
};

// A fitted spline that goes right round closes up, but is not periodic. On such a surface Open
// CASCADE may lay a piece of an edge that starts on the seam along the far side, and widen the edge
// until it passes: a split then reports no error, but its pieces are no faces, and cells made of
// them are no solid. Made periodic, the spline keeps its shape, and its seam is one place from
// either side.
void CloseRound(const OcctSurface& theirs, const UVBox& window, const UV& periods) {
  const auto spline = Handle(Geom_BSplineSurface)::DownCast(theirs.surface);
  if (spline.IsNull()) return;
  for (int i : {0, 1}) {
    if (periods[i] == 0 || window[i].Length() < (1 - kLinearTolerance) * periods[i]) continue;
    if ((i == 0) != theirs.turned) {
      if (spline->IsUClosed() && !spline->IsUPeriodic()) spline->SetUPeriodic();
    } else if (spline->IsVClosed() && !spline->IsVPeriodic()) {
      spline->SetVPeriodic();
    }
  }
}

}  // namespace

Units Units::For(const Box3& box) {
  constexpr double kComfortableSize = 128;
  const double size = box.Diagonal();
  return {size > 0 ? std::exp2(std::round(std::log2(kComfortableSize / size))) : 1};
}

OcctCurve ExportCurve(const Arc& arc, const Units& units) {
  const Curve& curve = arc.curve;
  if (const auto* line = curve.As<Line>()) {
    return {new Geom_Line(units.Out(line->origin), DirectionOut(line->direction)), units.scale};
  }
  if (const auto* circle = curve.As<Circle>()) {
    return {new Geom_Circle(FrameOut(circle->frame, units), units.scale * circle->radius)};
  }
  if (const auto* ellipse = curve.As<Ellipse>()) {
    return {new Geom_Ellipse(FrameOut(ellipse->frame, units), units.scale * ellipse->majorRadius,
                             units.scale * ellipse->minorRadius)};
  }
  const auto* spline = curve.As<BCurve>();
  if (spline && Covers(curve.Range(), arc.range)) return {SplineOut(*spline, units)};
  return {SplineOut(Approximate(arc, kCurveFitTolerance / units.scale), units)};
}

OcctSurface ExportSurface(const Surface& surface, const UVBox& window, const Units& units) {
  const OcctSurface theirs = std::visit(SurfaceExport{surface, window, units}, surface.Shape());
  CloseRound(theirs, window, surface.Periods());
  return theirs;
}

Handle(Geom2d_Curve) ExportPlanar(const BCurve& spline) {
  TColgp_Array1OfPnt2d points(1, static_cast<int>(spline.points.size()));
  for (int i = 1; const Vec3& point : spline.points) points(i++) = gp_Pnt2d(point.x, point.y);
  const Knots knots(spline.knots);
  return new Geom2d_BSplineCurve(points, knots.values, knots.repeats, spline.degree);
}

}  // namespace corvane::bridge
