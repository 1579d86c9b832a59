// Points, curves and surfaces on their way to and from Open CASCADE.
#pragma once

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include "corvane/geom/shapes.h"
#include "corvane/model.h"

namespace corvane::bridge {

// In Open CASCADE's units, like its own confusion distance, which is the first.
inline constexpr double kOcctTolerance = 1e-7;
inline constexpr double kCurveFitTolerance = kOcctTolerance / 2;
inline constexpr double kSurfaceFitTolerance = 1e-5;

// Runs `work()`, turning Open CASCADE's exceptions into the kernel's.
template <typename Work>
decltype(auto) Guarded(Work&& work) {
  try {
    return work();
  } catch (const Standard_Failure&) {
    Fail(SLB_ERROR_operation_failed_c);
  }
}

// Open CASCADE's tolerances are absolute and suit parts measured in millimetres, so lengths are
// multiplied by `scale` on the way out.
struct Units {
  double scale = 1;

  // The power of two, which loses no digits, that makes the box some hundred units across.
  static Units For(const Box3& box);

  gp_Pnt Out(const Vec3& p) const { return {scale * p.x, scale * p.y, scale * p.z}; }
  Vec3 In(const gp_Pnt& p) const { return Vec3{p.X(), p.Y(), p.Z()} / scale; }
};

inline Vec3 DirectionIn(const gp_XYZ& d) { return {d.X(), d.Y(), d.Z()}; }

// Its parameter is `rate` times ours.
struct OcctCurve {
  Handle(Geom_Curve) curve;
  double rate = 1;
};

// What Open CASCADE has no kind for is fitted over the arc's range.
OcctCurve ExportCurve(const Arc& arc, const Units& units);

// It has our normal, and parameters that follow from ours by `Map`.
struct OcctSurface {
  Handle(Geom_Surface) surface;
  UV origin;
  UV rate{1, 1};
  bool turned = false;  // Its u is our v backwards, and its v our u.

  gp_Pnt2d Map(const UV& uv) const {
    const double u = rate.u * (uv.u - origin.u), v = rate.v * (uv.v - origin.v);
    return turned ? gp_Pnt2d(-v, u) : gp_Pnt2d(u, v);
  }
};

// The result covers `window`, which may run across a period but is no longer than one. What Open
// CASCADE has no kind for is fitted over it. A spline is periodic where the window goes right
// round.
OcctSurface ExportSurface(const Surface& surface, const UVBox& window, const Units& units);

// The spline's x and y.
Handle(Geom2d_Curve) ExportPlanar(const BCurve& spline);

// Runs the same way, and covers at least the stretch given.
Curve ImportCurve(const Handle(Geom_Curve) & curve, const Interval& range, const Units& units);

// Of a surface with two sheets, the one that holds `near`. The normal may point either way.
Surface ImportSurface(const Handle(Geom_Surface) & surface, const Vec3& near, const Units& units);

}  // namespace corvane::bridge
