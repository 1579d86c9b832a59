// Open CASCADE's curves and surfaces as ours.

#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "bridge/occt_geometry.h"
#include "corvane/geom/construct.h"

namespace corvane::bridge {
namespace {

// Turns Open CASCADE curves and surfaces into this program's own types, dividing lengths by the
// unit scale and leaving angles as they are. ImportCurve and ImportSurface are the ways in; both
// switch on the type an adaptor reports, map simple shapes directly and fall back to B-splines.
// Swept and offset surfaces lead back into the two entry points for their profile or base. A point
// `near`, already in our units, picks the sheet wherever one description covers several.
template <typename Axes>
Frame FrameIn(const Axes& axes, const Units& units) {
  return Frame::About(units.In(axes.Location()), DirectionIn(axes.Direction().XYZ()),
                      DirectionIn(axes.XDirection().XYZ()));
}

std::vector<double> NumbersIn(const TColStd_Array1OfReal& numbers) {
  return {numbers.begin(), numbers.end()};
}

// Changes the curve it is given, so a caller must pass one that nobody else relies on.
BCurve SplineIn(const Handle(Geom_BSplineCurve) & curve, const Units& units) {
  BCurve spline{.degree = curve->Degree(), .periodic = curve->IsPeriodic()};
  // The flag is read above, before this call clears it. The poles and knots must be read after it,
  // since it rewrites both.
  if (spline.periodic) curve->SetNotPeriodic();
  for (const gp_Pnt& point : curve->Poles()) spline.points.push_back(units.In(point));
  // A curve without weights leaves the list empty instead of filling it with ones.
  if (curve->IsRational()) spline.weights = NumbersIn(*curve->Weights());
  // The sequence repeats each knot by its multiplicity: a cubic with 4 poles and end knots 0 and 1
  // gives 0 four times, then 1 four times.
  spline.knots = NumbersIn(curve->KnotSequence());
  return spline;
}

// Whether the first and last rows of points in a parameter (0 for u) make one curve: their points
// meet, and their weights keep one ratio. Open CASCADE asks the ratio to agree to the last bit,
// which its own blends miss by a rounding; a face that such a surface closes round then keeps its
// seam.
bool EndsMeet(const Handle(Geom_BSplineSurface) & surface, int parameter) {
  constexpr double kSameRatio = 1e-9;
  const bool alongU = parameter == 0;
  const int last = alongU ? surface->NbUPoles() : surface->NbVPoles();
  const int across = alongU ? surface->NbVPoles() : surface->NbUPoles();
  // Turns an end and a place along it into Open CASCADE's (u, v) pole indices, which count from 1,
  // so that one loop serves both directions.
  const auto at = [&](int end, int k) { return alongU ? std::pair{end, k} : std::pair{k, end}; };
  const auto [i0, j0] = at(1, 1);
  const auto [i1, j1] = at(last, 1);
  // A factor common to a whole row of weights leaves its curve unchanged, so only the ratio must
  // hold. Rows weighted 1, 0.7 and 2, 1.4 give 0.5 at both places and pass.
  const double ratio = surface->Weight(i0, j0) / surface->Weight(i1, j1);
  for (int k = 1; k <= across; ++k) {
    const auto [fi, fj] = at(1, k);
    const auto [li, lj] = at(last, k);
    // Poles are compared in Open CASCADE's own units, before any scaling.
    if (surface->Pole(fi, fj).Distance(surface->Pole(li, lj)) > kOcctTolerance) return false;
    const double other = surface->Weight(fi, fj) / surface->Weight(li, lj);
    if (std::abs(other / ratio - 1) > kSameRatio) return false;
  }
  return true;
}

BSurface SplineIn(const Handle(Geom_BSplineSurface) & surface, const Units& units) {
  // Closure has to be settled here, while the surface is still as given. EndsMeet is asked only
  // where Open CASCADE says the direction is not closed.
  BSurface spline{.u = {surface->UDegree(), {}, surface->IsUClosed() || EndsMeet(surface, 0)},
                  .v = {surface->VDegree(), {}, surface->IsVClosed() || EndsMeet(surface, 1)}};
  surface->SetUNotPeriodic();
  surface->SetVNotPeriodic();
  spline.u.knots = NumbersIn(surface->UKnotSequence());
  spline.v.knots = NumbersIn(surface->VKnotSequence());
  // Weights in either direction call for one at every pole; otherwise the list stays empty.
  const bool rational = surface->IsURational() || surface->IsVRational();
  // The v index runs fastest. With 2 by 3 poles, pole (2, 1) lands at position 3 of the flat list.
  for (int i = 1; i <= surface->NbUPoles(); ++i) {
    for (int j = 1; j <= surface->NbVPoles(); ++j) {
      spline.points.push_back(units.In(surface->Pole(i, j)));
      if (rational) spline.weights.push_back(surface->Weight(i, j));
    }
  }
  return spline;
}

// Ours widens along its axis and stops at the apex.
Cone ConeIn(const gp_Cone& given, const Vec3& near, const Units& units) {
  Cone cone{FrameIn(given.Position(), units), given.RefRadius() / units.scale,
            std::abs(given.SemiAngle())};
  // A negative half angle means that the radius shrinks along the axis. Turning the axis round
  // while taking the angle's absolute value describes the same cone, and must come before the apex
  // is asked for.
  if (given.SemiAngle() < 0) cone.frame.axis = -cone.frame.axis;
  // A point on the axis's side of the apex lies on this half. Otherwise the opposite half is
  // returned, with its origin at the apex, where the radius is 0.
  if (Dot(near - cone.Apex(), cone.frame.axis) >= 0) return cone;
  return {{cone.Apex(), -cone.frame.axis, cone.frame.reference}, 0, cone.halfAngle};
}

// A tube that crosses its axis sweeps an outer sheet and an inner one.
Surface TorusIn(const gp_Torus& given, const Vec3& near, const Units& units) {
  const Frame frame = FrameIn(given.Position(), units);
  const double major = given.MajorRadius() / units.scale, minor = given.MinorRadius() / units.scale;
  // With its centre circle shrunk to a point, the torus is a sphere of the minor radius.
  if (major <= kLinearTolerance) return Sphere{frame, minor};
  const Surface outer = Torus{frame, major, minor};
  if (major >= minor) return outer;
  // A negative major radius stands for the inner sheet. With radii 1 and 2, the tube's section
  // spans -1 to 3 from the axis, and the part beyond the axis sweeps this sheet. The outer one
  // wins a tie.
  const Surface inner = Torus{frame, -major, minor};
  return std::abs(inner.SignedDistance(near)) < std::abs(outer.SignedDistance(near)) ? inner
                                                                                     : outer;
}

Curve ProfileIn(const GeomAdaptor_Surface& adaptor, const Units& units) {
  const auto swept = Handle(Geom_SweptSurface)::DownCast(adaptor.Surface());
  // Extrusions and revolutions share this base class, so one cast serves both; a failed cast gives
  // a null handle and ends in the error.
  Require(!swept.IsNull() && !swept->BasisCurve().IsNull(), SLB_ERROR_bad_geometry_c);
  const Handle(Geom_Curve) profile = swept->BasisCurve();
  // The curve's full parameter range is passed on; ImportCurve uses it only for types that it must
  // convert to a spline.
  return ImportCurve(profile, {profile->FirstParameter(), profile->LastParameter()}, units);
}

Surface Simplest(const std::optional<OrientedSurface>& made) {
  // A sweep or spin that yields no surface is reported as bad geometry.
  Require(made.has_value(), SLB_ERROR_bad_geometry_c);
  return made->surface;
}

Surface SpunIn(const GeomAdaptor_Surface& adaptor, const Vec3& near, const Units& units) {
  const gp_Ax1 given = adaptor.AxeOfRevolution();
  const Line axis{units.In(given.Location()), DirectionIn(given.Direction().XYZ())};
  const Curve profile = ProfileIn(adaptor, units);
  // The stretch of the profile that passes through `near` chooses the sheet.
  const double t = Surface(SpunSurface{profile, axis}).Project(near).uv.u;
  return Simplest(Spin({profile, {t, t}}, axis));
}

// The base may have come in with the other normal: the side that holds `near` is the right one.
Surface OffsetIn(const GeomAdaptor_Surface& adaptor, const Vec3& near, const Units& units) {
  const auto given = Handle(Geom_OffsetSurface)::DownCast(adaptor.Surface());
  Require(!given.IsNull() && !given->BasisSurface().IsNull(), SLB_ERROR_bad_geometry_c);
  // Calls back into ImportSurface, so an offset of an offset unwinds one level at a time. `near`
  // lies on the offset surface, not on the base, but still guides the choice of the base's sheet.
  const Surface base = ImportSurface(given->BasisSurface(), near, units);
  const std::optional<Surface> offset =
      base.Offset(std::copysign(given->Offset() / units.scale, base.SignedDistance(near)));
  Require(offset.has_value(), SLB_ERROR_bad_geometry_c);
  return *offset;
}

Surface SurfaceIn(const GeomAdaptor_Surface& adaptor, const Vec3& near, const Units& units) {
  switch (adaptor.GetType()) {
    case GeomAbs_Plane:
      return Plane{FrameIn(adaptor.Plane().Position(), units)};
    case GeomAbs_Cylinder:
      return Cylinder{FrameIn(adaptor.Cylinder().Position(), units),
                      adaptor.Cylinder().Radius() / units.scale};
    case GeomAbs_Cone:
      return ConeIn(adaptor.Cone(), near, units);
    case GeomAbs_Sphere:
      return Sphere{FrameIn(adaptor.Sphere().Position(), units),
                    adaptor.Sphere().Radius() / units.scale};
    case GeomAbs_Torus:
      return TorusIn(adaptor.Torus(), near, units);
    case GeomAbs_SurfaceOfExtrusion:
      return Simplest(Sweep(ProfileIn(adaptor, units), DirectionIn(adaptor.Direction().XYZ())));
    case GeomAbs_SurfaceOfRevolution:
      return SpunIn(adaptor, near, units);
    case GeomAbs_OffsetSurface:
      return OffsetIn(adaptor, near, units);
    // Whatever has no case above, splines included, goes through Open CASCADE's conversion to a
    // B-spline.
    default:
      return SplineIn(GeomConvert::SurfaceToBSplineSurface(adaptor.Surface()), units);
  }
}

}  // namespace

// `range` is in the curve's own parameters and matters only in the default case; the other results
// are not cut to it.
Curve ImportCurve(const Handle(Geom_Curve) & curve, const Interval& range, const Units& units) {
  const GeomAdaptor_Curve adaptor(curve);
  switch (adaptor.GetType()) {
    case GeomAbs_Line:
      return Line{units.In(adaptor.Line().Location()),
                  DirectionIn(adaptor.Line().Direction().XYZ())};
    case GeomAbs_Circle:
      return Circle{FrameIn(adaptor.Circle().Position(), units),
                    adaptor.Circle().Radius() / units.scale};
    case GeomAbs_Ellipse: {
      const gp_Elips ellipse = adaptor.Ellipse();
      return Ellipse{FrameIn(ellipse.Position(), units), ellipse.MajorRadius() / units.scale,
                     ellipse.MinorRadius() / units.scale};
    }
    case GeomAbs_BSplineCurve:
      // SplineIn makes its argument non-periodic in place, so it gets a copy; the original may be
      // shared by the shape being read.
      return SplineIn(Handle(Geom_BSplineCurve)::DownCast(adaptor.BSpline()->Copy()), units);
    default:
      // Trimming comes first because a curve such as a parabola has no end, while a spline needs a
      // finite stretch.
      return SplineIn(
          GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, range.low, range.high)),
          units);
  }
}

Surface ImportSurface(const Handle(Geom_Surface) & surface, const Vec3& near, const Units& units) {
  const Surface imported = SurfaceIn(GeomAdaptor_Surface(surface), near, units);
  // Checks the result of every branch, and the base of an offset too, since that comes through
  // here as well.
  Require(IsValid(imported), SLB_ERROR_bad_geometry_c);
  return imported;
}

}  // namespace corvane::bridge
