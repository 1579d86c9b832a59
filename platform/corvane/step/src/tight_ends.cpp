#include "tight_ends.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <optional>

namespace corvane {
namespace {

const BRep_Builder kBuilder;

// Ends nearer their vertex than this, in the file's units (millimetres), meet it: ten times the
// tolerance that Open CASCADE gives an exact edge, and far below any that it reads.
constexpr double kTight = 1e-6;
// A curve is moved over a stretch some times as long as the move at its speed at the end, but
// over no less and no more than these shares of its range.
constexpr double kStretch = 4;
constexpr double kNearEnd = 1e-3;
constexpr double kFarFromEnd = 0.25;
// As a share of a range: parameters nearer than this are one. A B-spline cut off a hair's breadth
// from its knot ends at the knot.
constexpr double kSameParameter = 1e-9;
// An edge's tolerance grows by this many times the largest move of its curves' ends, so that the
// shape stays valid in process: the curves now part from each other near their ends.
constexpr double kMoveMargin = 2;
// Steps of Gauss-Newton to the foot of a vertex on a surface; where the determinant of its normal
// equations falls below this share of their largest term squared, as at a pole, there is no foot.
constexpr int kFootSteps = 8;
constexpr double kSingular = 1e-12;

// The curve over [first, last] as a B-spline that runs at the same speed, or none. Only lines and
// B-splines become one so: the B-splines of circles and other conics go at other speeds, which
// would part the edge's curve from its curves in the parameters.
template <typename Spline, typename Curve, typename Line, typename Trimmed, typename Convert>
Handle(Spline) AsSpline(const Handle(Curve) & curve, double first, double last, Convert&& convert) {
  Handle(Curve) basis = curve;
  while (const auto trimmed = Handle(Trimmed)::DownCast(basis)) basis = trimmed->BasisCurve();
  if (basis.IsNull() || last <= first ||
      !(basis->IsKind(STANDARD_TYPE(Spline)) || basis->IsKind(STANDARD_TYPE(Line)))) {
    return {};
  }
  const Handle(Spline) spline = convert(new Trimmed(basis, first, last));
  const double slack = kSameParameter * (last - first);
  if (spline.IsNull() || spline->IsPeriodic() ||
      std::abs(spline->FirstParameter() - first) > slack ||
      std::abs(spline->LastParameter() - last) > slack) {
    return {};
  }
  return spline;
}

Handle(Geom_BSplineCurve) AsSpline(const Handle(Geom_Curve) & curve, double first, double last) {
  return AsSpline<Geom_BSplineCurve, Geom_Curve, Geom_Line, Geom_TrimmedCurve>(
      curve, first, last,
      [](const Handle(Geom_Curve) & c) { return GeomConvert::CurveToBSplineCurve(c); });
}

Handle(Geom2d_BSplineCurve)
    AsSpline(const Handle(Geom2d_Curve) & curve, double first, double last) {
  return AsSpline<Geom2d_BSplineCurve, Geom2d_Curve, Geom2d_Line, Geom2d_TrimmedCurve>(
      curve, first, last,
      [](const Handle(Geom2d_Curve) & c) { return Geom2dConvert::CurveToBSplineCurve(c); });
}

// Moves the spline's end at `last` or at its start to `place`, over a short stretch near it: a
// knot goes in there, so that the rest of the curve stays where it was.
template <typename Spline, typename Point>
void MoveEnd(const Handle(Spline) & spline, bool atLast, const Point& place) {
  const double first = spline->FirstParameter(), last = spline->LastParameter();
  const double end = atLast ? last : first;
  const double speed = spline->DN(end, 1).Magnitude();
  const double stretch = speed > 0 ? kStretch * spline->Value(end).Distance(place) / speed : 0;
  const double near = std::clamp(stretch / (last - first), kNearEnd, kFarFromEnd) * (last - first);
  spline->InsertKnot(atLast ? last - near : first + near, spline->Degree(), 0);
  spline->SetPole(atLast ? spline->NbPoles() : 1, place);
}

// The point nearest `point` on the surface, found from `start` in its parameters.
std::optional<gp_Pnt2d> FootOf(const Geom_Surface& surface, const gp_Pnt& point, gp_Pnt2d start) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  surface.Bounds(u0, u1, v0, v1);
  gp_Pnt2d foot = start;
  for (int step = 0; step < kFootSteps; ++step) {
    gp_Pnt at;
    gp_Vec du, dv;
    surface.D1(foot.X(), foot.Y(), at, du, dv);
    const gp_Vec off(at, point);
    const double a = du.Dot(du), b = du.Dot(dv), c = dv.Dot(dv);
    const double det = a * c - b * b;
    if (!(det > kSingular * std::max(a, c) * std::max(a, c))) return std::nullopt;
    const double p = du.Dot(off), q = dv.Dot(off);
    double u = foot.X() + (c * p - b * q) / det, v = foot.Y() + (a * q - b * p) / det;
    if (!surface.IsUPeriodic()) u = std::clamp(u, u0, u1);
    if (!surface.IsVPeriodic()) v = std::clamp(v, v0, v1);
    foot.SetCoord(u, v);
  }
  // A foot no nearer than where the curve ends is none that helps.
  if (surface.Value(foot.X(), foot.Y()).Distance(point) >
      surface.Value(start.X(), start.Y()).Distance(point)) {
    return std::nullopt;
  }
  return foot;
}

// Where an edge's curves in the parameters should end, if anywhere.
struct Ends {
  const gp_Pnt* start = nullptr;
  const gp_Pnt* end = nullptr;
};

// The edge's curve, its start at `start` and its end at `end`.
void MeetVertices(const TopoDS_Edge& edge, const gp_Pnt& start, const gp_Pnt& end) {
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  if (curve.IsNull()) return;
  const bool startOff = curve->Value(first).Distance(start) > kTight;
  const bool endOff = curve->Value(last).Distance(end) > kTight;
  if (!startOff && !endOff) return;
  const Handle(Geom_BSplineCurve) spline = AsSpline(curve, first, last);
  if (spline.IsNull()) return;
  const double moved = std::max(startOff ? curve->Value(first).Distance(start) : 0,
                                endOff ? curve->Value(last).Distance(end) : 0);
  if (startOff) MoveEnd(spline, false, start);
  if (endOff) MoveEnd(spline, true, end);
  kBuilder.UpdateEdge(edge, spline, BRep_Tool::Tolerance(edge) + kMoveMargin * moved);
  kBuilder.Range(edge, first, last);
}

// The curve in the face's parameters with its ends at the feet of `start` and `end` on the
// surface, or the curve as it was; `moved` grows to the farther move of an end.
Handle(Geom2d_Curve) MeetingFeet(const Handle(Geom2d_Curve) & flat, double first, double last,
                                 const Geom_Surface& surface, const Ends& ends, double& moved) {
  if (flat.IsNull()) return flat;
  double farthest = 0;
  const auto footAt = [&](double t, const gp_Pnt* point) -> std::optional<gp_Pnt2d> {
    if (!point) return std::nullopt;
    const gp_Pnt2d there = flat->Value(t);
    const std::optional<gp_Pnt2d> foot = FootOf(surface, *point, there);
    if (!foot) return std::nullopt;
    const double move =
        surface.Value(there.X(), there.Y()).Distance(surface.Value(foot->X(), foot->Y()));
    if (move <= kTight) return std::nullopt;
    farthest = std::max(farthest, move);
    return foot;
  };
  const std::optional<gp_Pnt2d> startFoot = footAt(first, ends.start),
                                endFoot = footAt(last, ends.end);
  if (!startFoot && !endFoot) return flat;
  const Handle(Geom2d_BSplineCurve) spline = AsSpline(flat, first, last);
  if (spline.IsNull()) return flat;
  if (startFoot) MoveEnd(spline, false, *startFoot);
  if (endFoot) MoveEnd(spline, true, *endFoot);
  moved = std::max(moved, farthest);
  return Handle(Geom2d_Curve)(spline);
}

// The edge's curves in the face's parameters, their ends at the feet of its vertices. Planes keep
// none: Open CASCADE lays their curves from the edge's own when it needs them.
void MeetFeet(const TopoDS_Edge& edge, const TopoDS_Face& face, const Ends& ends) {
  double first = 0, last = 0;
  Standard_Boolean isStored = Standard_False;
  const Handle(Geom2d_Curve) flat = BRep_Tool::CurveOnSurface(edge, face, first, last, &isStored);
  if (flat.IsNull() || !isStored) return;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  double farthest = 0;
  const Handle(Geom2d_Curve) moved = MeetingFeet(flat, first, last, *surface, ends, farthest);
  const double tolerance = BRep_Tool::Tolerance(edge);
  if (BRep_Tool::IsClosed(edge, face)) {
    const TopoDS_Edge other = TopoDS::Edge(edge.Reversed());
    const Handle(Geom2d_Curve) otherFlat = BRep_Tool::CurveOnSurface(other, face, first, last);
    const Handle(Geom2d_Curve) otherMoved =
        MeetingFeet(otherFlat, first, last, *surface, ends, farthest);
    if (moved == flat && otherMoved == otherFlat) return;
    kBuilder.UpdateEdge(edge, moved, otherMoved, face, tolerance + kMoveMargin * farthest);
  } else {
    if (moved == flat) return;
    kBuilder.UpdateEdge(edge, moved, face, tolerance + kMoveMargin * farthest);
  }
  kBuilder.Range(edge, face, first, last);
}

}  // namespace

void TightenEnds(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOf);
  for (int index = 1; index <= facesOf.Extent(); ++index) {
    const TopoDS_Edge edge = TopoDS::Edge(facesOf.FindKey(index).Oriented(TopAbs_FORWARD));
    if (BRep_Tool::Degenerated(edge)) continue;
    TopoDS_Vertex startVertex, endVertex;
    TopExp::Vertices(edge, startVertex, endVertex);
    if (startVertex.IsNull() || endVertex.IsNull()) continue;
    const gp_Pnt start = BRep_Tool::Pnt(startVertex), end = BRep_Tool::Pnt(endVertex);
    MeetVertices(edge, start, end);
    // The curves in the parameters follow only an end that now meets its vertex.
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) continue;
    const Ends ends{.start = curve->Value(first).Distance(start) <= kTight ? &start : nullptr,
                    .end = curve->Value(last).Distance(end) <= kTight ? &end : nullptr};
    if (!ends.start && !ends.end) continue;
    for (const TopoDS_Shape& face : facesOf(index)) MeetFeet(edge, TopoDS::Face(face), ends);
  }
}

}  // namespace corvane
