#include <algorithm>
#include <cmath>

#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/model.h"
#include "corvane/sheet.h"
#include "corvane/wire.h"
#include "support/solids.h"

using namespace corvane;

namespace {

constexpr double kPressureAngle = 20 * kPi / 180;
constexpr int kFlankPoints = 12;

Vec3 Polar(double radius, double angle) {
  return {radius * std::cos(angle), radius * std::sin(angle), 0};
}

// The involute of the base circle from the base circle out to `tip`, starting at `angle` and
// unwinding anticlockwise, or clockwise for a `sign` of -1. Its parameter is the square of the
// unwinding angle, which goes as the length of the curve and leaves the cusp smooth.
Arc Involute(double base, double tip, double angle, double sign) {
  const double last = std::sqrt(tip * tip / (base * base) - 1);
  std::vector<Vec3> points;
  std::vector<double> parameters;
  for (int i = 0; i < kFlankPoints; ++i) {
    const double t = last * i / (kFlankPoints - 1);
    points.push_back(Polar(base * std::hypot(1, t), angle + sign * (t - std::atan(t))));
    parameters.push_back(t * t);
  }
  return Arc::Whole(Interpolate(points, parameters, false));
}

// The circle about `centre` in the xy plane, from the angle `from` the shorter way to `to`.
Arc Round(const Vec3& centre, double radius, double from, double to) {
  const double end = from + std::remainder(to - from, kTwoPi);
  return {Circle{{centre}, radius}, {std::min(from, end), std::max(from, end)}};
}

double AngleOf(const Vec3& v) { return std::atan2(v.y, v.x); }

}  // namespace

SLB_tag MakeSpurGear(const SpurGear& gear) {
  const double pitch = gear.module * gear.teeth / 2, base = pitch * std::cos(kPressureAngle),
               tip = pitch + gear.module;
  const double involute = std::tan(kPressureAngle) - kPressureAngle;
  // Half a tooth and half a gap, as angles at the base circle.
  const double halfTooth = kPi / (2 * gear.teeth) + involute, halfGap = kPi / gear.teeth - halfTooth;
  const double unwound = std::sqrt(tip * tip / (base * base) - 1);
  const double tipTurn = unwound - std::atan(unwound);

  std::vector<Arc> arcs;
  const double root = pitch - 1.25 * gear.module, fillet = gear.rootFillet;
  for (int k = 0; k < gear.teeth; ++k) {
    const double middle = kTwoPi * k / gear.teeth;
    arcs.push_back(Involute(base, tip, middle - halfTooth, 1));
    arcs.push_back(Round({}, tip, middle - halfTooth + tipTurn, middle + halfTooth - tipTurn));
    arcs.push_back(Involute(base, tip, middle + halfTooth, -1));
    const double across = middle + kPi / gear.teeth;
    if (fillet == 0) {
      // A round root, square to the flanks where they leave the base circle.
      const Vec3 centre = Polar(base / std::cos(halfGap), across);
      const Vec3 from = Polar(base, across - halfGap), to = Polar(base, across + halfGap);
      arcs.push_back(
          Round(centre, base * std::tan(halfGap), AngleOf(from - centre), AngleOf(to - centre)));
      continue;
    }
    // Below the base circle the flanks run straight in, to fillets on the root circle.
    const double reach = std::sqrt((root + fillet) * (root + fillet) - fillet * fillet);
    double rootFrom = 0, rootTo = 0;
    for (const double sign : {-1.0, 1.0}) {
      const double side = across + sign * halfGap;
      const Vec3 along = Polar(1, side), inward = -sign * Polar(1, side + kPi / 2);
      const Vec3 centre = reach * along + fillet * inward;
      arcs.push_back({Line{reach * along, along}, {0, base - reach}});
      arcs.push_back(Round(centre, fillet, AngleOf(-inward), AngleOf(-centre)));
      (sign < 0 ? rootFrom : rootTo) = AngleOf(centre);
    }
    arcs.push_back(Round({}, root, rootFrom, rootTo));
  }
  arcs.push_back({Circle{{}, gear.bore}, {0, kTwoPi}});

  std::vector<SLB_tag> curves;
  std::vector<SLB_interval_s> ranges;
  {
    Editor editor;
    for (const Arc& arc : arcs) {
      curves.push_back(editor.MakeGeometry(arc.curve));
      ranges.push_back(ToRecord(arc.range));
    }
    editor.Commit();
  }
  SLB_tag body = SLB_null_tag;
  MustSucceed(SLB_CURVE_make_wire_body_2(curves, ranges, {.allow_general = true}, &body, nullptr,
                                         nullptr, nullptr));
  MustSucceed(SLB_BODY_fill_wire(body, nullptr));
  MustSucceed(SLB_BODY_sweep(body, {0, 0, gear.width}, nullptr, nullptr, nullptr, nullptr));
  if (!gear.splineFlanks) return body;

  // As an exporter writes an extruded spline: straight across the width.
  Editor editor;
  for (SLB_tag face : MembersOf(body, SLB_CLASS_face)) {
    const auto* swept = SurfaceOf(face).As<SweptSurface>();
    if (!swept) continue;
    const BCurve& profile = *swept->profile.As<BCurve>();
    BSurface flank{.u = {profile.degree, profile.knots},
                   .v = {1, {0, 0, gear.width, gear.width}}};
    for (const Vec3& point : profile.points) {
      flank.points.push_back(point);
      flank.points.push_back(point + gear.width * Unit(swept->direction));
    }
    editor.SetSurface(face, flank, GetFace(face).sense);
  }
  editor.Commit();
  return body;
}
