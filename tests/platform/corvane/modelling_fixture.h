/*
 * Turns plain geometry into bodies that tests can work on and measures them afterwards. The free
 * functions put arcs together, joined end to end with +, and MakeWire makes each arc a curve with
 * an interval and the whole list one body. Sweeping and sheet-making start from tags already in
 * the session, and the measuring helpers read shapes back from edges and faces.
 */
#pragma once

// What the tests of wires, sheets, sections and holes share.

#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/sheet.h"
#include "corvane/wire.h"
#include "platform/corvane/store_fixture.h"

namespace corvane {

using Arcs = std::vector<Arc>;

// The direction has unit length, so the parameter is the distance from the first point: (0, 0, 0)
// to (3, 4, 0) gives the range 0 to 5. The two points must differ, or there is no direction to
// take.
inline Arc Segment(const Vec3& from, const Vec3& to) {
  return {Line{from, Unit(to - from)}, {0, Distance(from, to)}};
}

inline Arcs Chain(const std::vector<Vec3>& points) {
  Arcs arcs;
  // Four points give three arcs, and fewer than two give none. A closed chain needs its first
  // point repeated at the end.
  for (std::size_t i = 1; i < points.size(); ++i) arcs.push_back(Segment(points[i - 1], points[i]));
  return arcs;
}

// In the xy plane.
inline Arc Round(const Vec3& centre, double radius, const Interval& angles = {0, kTwoPi}) {
  return {Circle{{centre}, radius}, angles};
}

inline Arcs operator+(Arcs arcs, const Arcs& more) {
  arcs.insert(arcs.end(), more.begin(), more.end());
  return arcs;
}

// Owns the records that a call fills in and frees them at the end of its scope, so the span from
// Records must not outlive it.
struct Tracking : SLB_TOPOL_track_r_s {
  ~Tracking() { SLB_TOPOL_track_r_f(this); }
  std::span<const SLB_TOPOL_track_record_r_s> Records() const {
    return {records, records + record_count};
  }
};

class ModellingTest : public StoreTest {
 protected:
  template <typename Shape>
  static Tag Make(const Shape& shape) {
    return Edited([&](Editor& editor) { return editor.MakeGeometry(shape); });
  }

  static Tag MakePlane(const Vec3& point, const Vec3& normal) {
    return Make(Surface(Plane{Frame::About(point, normal)}));
  }

  // Its edges are in the order of the arcs.
  static Tag MakeWire(const Arcs& arcs) {
    Tags curves;
    std::vector<SLB_interval_s> intervals;
    for (const Arc& arc : arcs) {
      curves.push_back(Make(arc.curve));
      intervals.push_back(ToRecord(arc.range));
    }
    Tag body = SLB_null_tag;
    MustSucceed(SLB_CURVE_make_wire_body_2(curves, intervals, {.allow_general = true}, &body,
                                           nullptr, nullptr, nullptr));
    return body;
  }

  // Sweeps the body in place: the tag returned is the one passed in.
  static Tag MakeSwept(Tag body, const SLB_vector_s& path) {
    MustSucceed(SLB_BODY_sweep(body, path, nullptr, nullptr, nullptr, nullptr));
    return body;
  }

  static Tag MakeSheetOf(const Tags& faces) {
    Tag sheet = SLB_null_tag;
    MustSucceed(SLB_FACE_make_sheet_body(faces, &sheet));
    return sheet;
  }

  static double TotalLength(Tag body) {
    double length = 0;
    for (Tag edge : EdgesOf(body)) length += LengthOf(ArcOfEdge(edge)).amount;
    return length;
  }

  static double AreaOf(Tag face) { return ShapeOfFace(face).Area().amount; }
};

}  // namespace corvane
