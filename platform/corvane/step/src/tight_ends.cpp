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
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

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
  // Where the steps found no nearer point, the curve ends at the foot already.
  if (surface.Value(foot.X(), foot.Y()).Distance(point) >
      surface.Value(start.X(), start.Y()).Distance(point)) {
    return start;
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

// Where one end of a curve in a face's parameters can go: it is at the foot of its vertex
// already, or it has a foot to go to, or it cannot be brought there.
struct FootOfEnd {
  enum class Reach { kThere, kFoot, kNone } reach = Reach::kNone;
  gp_Pnt2d foot;
  double move = 0;  // From where the curve ends, on the surface.
};

FootOfEnd FootOfEndAt(const Geom2d_Curve& flat, double t, const Geom_Surface& surface,
                      const gp_Pnt* point) {
  if (!point) return {};
  const gp_Pnt2d there = flat.Value(t);
  const std::optional<gp_Pnt2d> foot = FootOf(surface, *point, there);
  if (!foot) return {};
  const double move =
      surface.Value(there.X(), there.Y()).Distance(surface.Value(foot->X(), foot->Y()));
  if (move <= kTight) return {.reach = FootOfEnd::Reach::kThere};
  return {.reach = FootOfEnd::Reach::kFoot, .foot = *foot, .move = move};
}

// Whether each end that `ends` names can be brought to its vertex's foot, or is there already.
bool CanMeetFeet(const Handle(Geom2d_Curve) & flat, double first, double last,
                 const Geom_Surface& surface, const Ends& ends) {
  if (flat.IsNull()) return false;
  bool splineNeeded = false;
  for (const auto& [t, point] : {std::pair{first, ends.start}, std::pair{last, ends.end}}) {
    if (!point) continue;
    const FootOfEnd end = FootOfEndAt(*flat, t, surface, point);
    if (end.reach == FootOfEnd::Reach::kNone) return false;
    splineNeeded = splineNeeded || end.reach == FootOfEnd::Reach::kFoot;
  }
  return !splineNeeded || !AsSpline(flat, first, last).IsNull();
}

// The curve in the face's parameters with its ends at the feet of `start` and `end` on the
// surface, or the curve as it was; `moved` grows to the farther move of an end.
Handle(Geom2d_Curve) MeetingFeet(const Handle(Geom2d_Curve) & flat, double first, double last,
                                 const Geom_Surface& surface, const Ends& ends, double& moved) {
  if (flat.IsNull()) return flat;
  const FootOfEnd start = FootOfEndAt(*flat, first, surface, ends.start),
                  end = FootOfEndAt(*flat, last, surface, ends.end);
  const bool startMoves = start.reach == FootOfEnd::Reach::kFoot,
             endMoves = end.reach == FootOfEnd::Reach::kFoot;
  if (!startMoves && !endMoves) return flat;
  const Handle(Geom2d_BSplineCurve) spline = AsSpline(flat, first, last);
  if (spline.IsNull()) return flat;
  if (startMoves) MoveEnd(spline, false, start.foot);
  if (endMoves) MoveEnd(spline, true, end.foot);
  moved = std::max({moved, start.move, end.move});
  return Handle(Geom2d_Curve)(spline);
}

// The edge's curves in the face's parameters: one, or two where the face goes round onto itself
// across the edge. Planes keep none: Open CASCADE lays their curves from the edge's own when it
// needs them.
struct FlatCurves {
  Handle(Geom2d_Curve) curve, other;
  double first = 0, last = 0;
  bool closed = false;
};

std::optional<FlatCurves> FlatCurvesOf(const TopoDS_Edge& edge, const TopoDS_Face& face) {
  FlatCurves flats;
  Standard_Boolean isStored = Standard_False;
  flats.curve = BRep_Tool::CurveOnSurface(edge, face, flats.first, flats.last, &isStored);
  if (flats.curve.IsNull() || !isStored) return std::nullopt;
  flats.closed = BRep_Tool::IsClosed(edge, face);
  if (flats.closed) {
    flats.other =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Reversed()), face, flats.first, flats.last);
  }
  return flats;
}

// The edge's curves in the face's parameters, their ends at the feet of its vertices.
void MeetFeet(const TopoDS_Edge& edge, const TopoDS_Face& face, const Ends& ends) {
  const std::optional<FlatCurves> flats = FlatCurvesOf(edge, face);
  if (!flats) return;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  double farthest = 0;
  const auto& [flat, otherFlat, first, last, closed] = *flats;
  const Handle(Geom2d_Curve) moved = MeetingFeet(flat, first, last, *surface, ends, farthest);
  const double tolerance = BRep_Tool::Tolerance(edge);
  if (closed) {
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

// A corner of a face: the face and a vertex of it, by their places in the shape's maps.
using Corner = std::pair<int, int>;

// The shape's edges, each with the faces that have it, and its faces and vertices.
struct ShapeMaps {
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopTools_IndexedMapOfShape faces, vertices;

  explicit ShapeMaps(const TopoDS_Shape& shape) {
    TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOf);
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  }
};

// An edge as the tightening takes it: forwards, with its vertices, and which of its curve's ends
// meet them.
struct EdgeEnds {
  TopoDS_Edge edge;
  TopoDS_Vertex startVertex, endVertex;
  gp_Pnt start, end;
  bool startMeets = false, endMeets = false;  // Whether the edge's curve ends on the vertex.
};

std::optional<EdgeEnds> EndsOf(const TopoDS_Shape& key) {
  EdgeEnds ends{.edge = TopoDS::Edge(key.Oriented(TopAbs_FORWARD))};
  TopExp::Vertices(ends.edge, ends.startVertex, ends.endVertex);
  if (ends.startVertex.IsNull() || ends.endVertex.IsNull()) return std::nullopt;
  ends.start = BRep_Tool::Pnt(ends.startVertex);
  ends.end = BRep_Tool::Pnt(ends.endVertex);
  return ends;
}

void FindMeeting(EdgeEnds& ends) {
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(ends.edge, first, last);
  if (curve.IsNull()) return;
  ends.startMeets = curve->Value(first).Distance(ends.start) <= kTight;
  ends.endMeets = curve->Value(last).Distance(ends.end) <= kTight;
}

// The corners at which some curve of the face's edges, in its parameters or of its plane, cannot
// be brought onto the vertex: there every curve of the face stays as it is, so that its boundary
// stays closed. A curve's end that moved alone would part from the next curve's, and Open
// CASCADE, measuring the face across the gap, would give a volume off by the gap times the face's
// reach in its parameters.
std::set<Corner> StuckCorners(const ShapeMaps& maps, const std::vector<EdgeEnds>& edges) {
  std::set<Corner> stuck;
  for (int index = 1; index <= maps.facesOf.Extent(); ++index) {
    const TopoDS_Shape& key = maps.facesOf.FindKey(index);
    const EdgeEnds& ends = edges[index - 1];
    for (const TopoDS_Shape& shape : maps.facesOf(index)) {
      const TopoDS_Face& face = TopoDS::Face(shape);
      const int place = maps.faces.FindIndex(face);
      const auto stick = [&](const TopoDS_Vertex& vertex) {
        if (!vertex.IsNull()) stuck.emplace(place, maps.vertices.FindIndex(vertex));
      };
      if (ends.edge.IsNull()) {
        // A degenerate edge, or one without both its vertices, keeps its curves.
        for (TopExp_Explorer it(key, TopAbs_VERTEX); it.More(); it.Next()) {
          stick(TopoDS::Vertex(it.Current()));
        }
        continue;
      }
      const std::optional<FlatCurves> flats = FlatCurvesOf(ends.edge, face);
      const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
      const auto canMeet = [&](const Ends& one) {
        if (!flats) return true;  // A plane's curve follows the edge's own.
        return CanMeetFeet(flats->curve, flats->first, flats->last, *surface, one) &&
               (!flats->closed ||
                CanMeetFeet(flats->other, flats->first, flats->last, *surface, one));
      };
      if (!ends.startMeets || !canMeet({.start = &ends.start})) stick(ends.startVertex);
      if (!ends.endMeets || !canMeet({.end = &ends.end})) stick(ends.endVertex);
    }
  }
  return stuck;
}

// The ends of the edges' curves at the vertex that cannot be moved onto it: those of conics, and
// of curves that cannot be cut as B-splines, that miss it.
std::vector<gp_Pnt> FixedEndsAt(const TopoDS_Vertex& vertex, const TopTools_ListOfShape& edges) {
  const gp_Pnt at = BRep_Tool::Pnt(vertex);
  std::vector<gp_Pnt> fixed;
  for (const TopoDS_Shape& shape : edges) {
    const TopoDS_Edge edge = TopoDS::Edge(shape.Oriented(TopAbs_FORWARD));
    if (BRep_Tool::Degenerated(edge)) continue;
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) continue;
    TopoDS_Vertex start, end;
    TopExp::Vertices(edge, start, end);
    std::vector<gp_Pnt> missing;
    if (start.IsSame(vertex) && curve->Value(first).Distance(at) > kTight) {
      missing.push_back(curve->Value(first));
    }
    if (end.IsSame(vertex) && curve->Value(last).Distance(at) > kTight) {
      missing.push_back(curve->Value(last));
    }
    if (!missing.empty() && AsSpline(curve, first, last).IsNull()) {
      fixed.insert(fixed.end(), missing.begin(), missing.end());
    }
  }
  return fixed;
}

// Each vertex at which the curves that cannot be moved all end at one point, moved there, within
// the tolerance that it has grown by as much: the other curves can then be brought there too. A
// vertex left where such a curve misses it keeps a gap in the file, and Open CASCADE reading it
// moves the ends of that curve's curves in the parameters onto the curve's own end, away from
// where those of the next curve end.
void PlaceVerticesOnFixedEnds(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape edgesOf;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, edgesOf);
  for (int index = 1; index <= edgesOf.Extent(); ++index) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(edgesOf.FindKey(index));
    const std::vector<gp_Pnt> fixed = FixedEndsAt(vertex, edgesOf(index));
    if (fixed.empty() || std::ranges::any_of(fixed, [&](const gp_Pnt& end) {
          return end.Distance(fixed.front()) > kTight;
        })) {
      continue;
    }
    const double move = BRep_Tool::Pnt(vertex).Distance(fixed.front());
    kBuilder.UpdateVertex(vertex, fixed.front(), BRep_Tool::Tolerance(vertex) + move);
  }
}

}  // namespace

void TightenEnds(const TopoDS_Shape& shape) {
  PlaceVerticesOnFixedEnds(shape);
  const ShapeMaps maps(shape);
  std::vector<EdgeEnds> edges(maps.facesOf.Extent());
  for (int index = 1; index <= maps.facesOf.Extent(); ++index) {
    const TopoDS_Shape& key = maps.facesOf.FindKey(index);
    if (BRep_Tool::Degenerated(TopoDS::Edge(key))) continue;
    std::optional<EdgeEnds> ends = EndsOf(key);
    if (!ends) continue;
    MeetVertices(ends->edge, ends->start, ends->end);
    FindMeeting(*ends);
    edges[index - 1] = std::move(*ends);
  }
  // The curves in the parameters follow only at a corner where every one of the face's can.
  const std::set<Corner> stuck = StuckCorners(maps, edges);
  for (int index = 1; index <= maps.facesOf.Extent(); ++index) {
    EdgeEnds& ends = edges[index - 1];
    if (ends.edge.IsNull()) continue;
    for (const TopoDS_Shape& shape : maps.facesOf(index)) {
      const TopoDS_Face& face = TopoDS::Face(shape);
      const int place = maps.faces.FindIndex(face);
      const auto follows = [&](const TopoDS_Vertex& vertex, bool meets, const gp_Pnt& point) {
        return meets && !stuck.contains({place, maps.vertices.FindIndex(vertex)}) ? &point
                                                                                  : nullptr;
      };
      MeetFeet(ends.edge, face,
               {.start = follows(ends.startVertex, ends.startMeets, ends.start),
                .end = follows(ends.endVertex, ends.endMeets, ends.end)});
    }
  }
}

}  // namespace corvane
