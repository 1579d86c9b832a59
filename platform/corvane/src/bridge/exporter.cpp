#include "bridge/exporter.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/face_checks.h"
#include "geom/numerics.h"

namespace corvane::bridge {
namespace {

const BRep_Builder kBuilder;

// A tolerance is this much more than the largest gap that was sampled.
constexpr double kGapMargin = 2;

TopoDS_Vertex NewVertex(const gp_Pnt& point) {
  TopoDS_Vertex vertex;
  kBuilder.MakeVertex(vertex, point, kOcctTolerance);
  return vertex;
}

void Reach(const TopoDS_Vertex& vertex, const gp_Pnt& point) {
  kBuilder.UpdateVertex(vertex, kGapMargin * BRep_Tool::Pnt(vertex).Distance(point));
}

void Bound(TopoDS_Edge& edge, const TopoDS_Vertex& start, const TopoDS_Vertex& end,
           const Interval& range) {
  kBuilder.Add(edge, start.Oriented(TopAbs_FORWARD));
  kBuilder.Add(edge, end.Oriented(TopAbs_REVERSED));
  kBuilder.Range(edge, range.low, range.high);
}

TopoDS_Edge Directed(const TopoDS_Edge& edge, bool forward) {
  return TopoDS::Edge(edge.Oriented(forward ? TopAbs_FORWARD : TopAbs_REVERSED));
}

// The stretch of an edge's curve in the face's parameters that lies within `reach` of one of its
// ends, or thereabouts: the curve is taken to go at the speed it has at that end. It covers no
// more than `share` of the edge.
Handle(Geom2d_Curve) EndOfFlat(const TopoDS_Edge& edge, const TopoDS_Face& face, bool atStart,
                               double reach, double share = 1) {
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) flat = BRep_Tool::CurveOnSurface(edge, face, first, last);
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  if (flat.IsNull() || curve.IsNull() || last <= first) return {};
  gp_Pnt end;
  gp_Vec speed;
  curve->D1(atStart ? first : last, end, speed);
  const double most = share * (last - first);
  const double length = speed.Magnitude() > 0 ? std::min(most, reach / speed.Magnitude()) : most;
  return new Geom2d_TrimmedCurve(flat, atStart ? first : last - length,
                                 atStart ? first + length : last);
}

// An end of an edge at a vertex, on a face.
struct EdgeEnd {
  TopoDS_Edge edge;
  bool atStart = true;
  Handle(Geom2d_Curve) stretch;
  TopoDS_Vertex far;  // The edge's other end.
};

// Whether the crossing of the two ends' stretches is the junction at the edges' other ends
// rather than at `vertex`: where two edges run between the same two vertices, as round a face of
// two edges, a stretch as long as its edge reaches the other vertex too, where the two meet as
// they are meant to. A crossing nearer that vertex is its own to hold, and within its reach too.
// Taken for one at `vertex`, it stretched the tolerance there to the length of the edges, and
// Open CASCADE, finding much of the body within it, took seconds to cut 170 faces into cells.
bool IsJunctionAtFarEnds(const TopoDS_Vertex& vertex, const EdgeEnd& a, const EdgeEnd& b,
                         const gp_Pnt& crossing) {
  if (a.far.IsNull() || !a.far.IsSame(b.far) || a.far.IsSame(vertex)) return false;
  return BRep_Tool::Pnt(a.far).Distance(crossing) < BRep_Tool::Pnt(vertex).Distance(crossing);
}

// Edges of ours that meet at a shallow angle may cross a little way from the vertex that they
// share: the body check takes a crossing within the reach of a vertex for their junction. Open
// CASCADE takes it for a wire that crosses itself, unless the vertex's tolerance holds it; so the
// vertex is made to reach every such crossing of the edges that end at it on the face. `reach` is
// in Open CASCADE's units.
//
// An edge that starts and ends at one vertex has both its ends there. Where the reach is more than
// half its length, the two stretches would run along each other, and the intersection, taking
// them for one curve met along its length, spends seconds on a closed spline edge of some dozens
// of pieces to find only the vertex. The two are tried against each other on a third of the edge
// each, which meet only at the vertex, as they do where the reach is short.
void ReachJunctions(const TopoDS_Face& face, double reach) {
  constexpr double kShareOfAClosedEdge = 1.0 / 3;
  NCollection_IndexedDataMap<TopoDS_Shape, std::vector<EdgeEnd>, TopTools_ShapeMapHasher> ends;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    TopoDS_Vertex start, end;
    TopExp::Vertices(edge, start, end);
    for (const auto& [vertex, atStart] : {std::pair{start, true}, {end, false}}) {
      if (vertex.IsNull()) continue;
      if (Handle(Geom2d_Curve) stretch = EndOfFlat(edge, face, atStart, reach); !stretch.IsNull()) {
        ends.ChangeFromIndex(ends.Add(vertex, {}))
            .push_back({edge, atStart, std::move(stretch), atStart ? end : start});
      }
    }
  }
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  for (int index = 1; index <= ends.Extent(); ++index) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(ends.FindKey(index));
    const std::vector<EdgeEnd>& there = ends(index);
    for (size_t i = 0; i < there.size(); ++i) {
      for (size_t j = i + 1; j < there.size(); ++j) {
        const EdgeEnd &a = there[i], &b = there[j];
        const bool oneEdge = a.edge.IsEqual(b.edge);
        const auto stretchOf = [&](const EdgeEnd& end) {
          return oneEdge ? EndOfFlat(end.edge, face, end.atStart, reach, kShareOfAClosedEdge)
                         : end.stretch;
        };
        const Geom2dAPI_InterCurveCurve meeting(stretchOf(a), stretchOf(b), kOcctTolerance);
        for (int k = 1; k <= meeting.NbPoints(); ++k) {
          const gp_Pnt crossing = surface->Value(meeting.Point(k).X(), meeting.Point(k).Y());
          if (BRep_Tool::Pnt(vertex).Distance(crossing) <= reach &&
              !IsJunctionAtFarEnds(vertex, a, b, crossing)) {
            Reach(vertex, crossing);
          }
        }
      }
    }
  }
}

// Open CASCADE's parameters, with z = 0 so that our splines can be fitted through them.
using Place = Vec3;

Place ToPlace(const gp_Pnt2d& point) { return {point.X(), point.Y(), 0}; }

// The line that is at `place` when its parameter is `t`.
Handle(Geom2d_Curve) LineThrough(const Place& place, double t, const Vec3& direction) {
  const Place origin = place - t * direction;
  return new Geom2d_Line(gp_Pnt2d(origin.x, origin.y), gp_Dir2d(direction.x, direction.y));
}

// A stretch of a face's boundary in parameter space, with the face on its left.
struct Stroke {
  TopoDS_Edge edge;
  TopoDS_Vertex start;
  TopoDS_Vertex end;
  std::vector<Place> path;
  bool isSeam = false;

  Stroke Reversed() const {
    return {TopoDS::Edge(edge.Reversed()), end, start, {path.rbegin(), path.rend()}, isSeam};
  }
};

struct Outline {
  TopoDS_Wire wire;
  std::vector<Place> polygon;

  void Add(const Stroke& stroke) {
    if (wire.IsNull()) kBuilder.MakeWire(wire);
    kBuilder.Add(wire, stroke.edge);
    wire.Closed(true);
    polygon.insert(polygon.end(), stroke.path.begin(), stroke.path.end());
  }

  template <typename Term>
  double SumAbout(const Place& centre, Term&& term) const {
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
      sum += term(polygon[i] - centre, polygon[(i + 1) % polygon.size()] - centre);
    }
    return sum;
  }

  bool IsOuter() const {
    return SumAbout(polygon[0], [](const Vec3& a, const Vec3& b) { return Cross(a, b).z; }) > 0;
  }

  bool Surrounds(const Outline& hole) const {
    const auto angle = [](const Vec3& a, const Vec3& b) {
      return std::atan2(Cross(a, b).z, Dot(a, b));
    };
    return SumAbout(hole.polygon[1], angle) > kPi;
  }
};

// A loop of ours may pass through a vertex more than once: where a hole touches the outer boundary,
// one loop runs round both. Open CASCADE follows a wire from edge to edge, and where two ways lead
// on from a vertex it may take the wrong one, as rounding decides, and then calls the face
// unorientable. So a closed walk is cut, at each return to a place where it has been, into the
// simple walks that make it up. The face is on the left of each, and together they bound what the
// walk did. `isSame(earlier, later)` tells whether `later` ends where `earlier` starts.
template <typename IsSame>
std::vector<std::vector<Stroke>> CutAtReturns(std::vector<Stroke> walk, IsSame&& isSame) {
  std::vector<std::vector<Stroke>> walks;
  std::vector<Stroke> open;
  // By vertex: the strokes of `open` that start there, rising.
  NCollection_IndexedDataMap<TopoDS_Shape, std::vector<size_t>, TopTools_ShapeMapHasher> starts;
  const auto startsAt = [&](const TopoDS_Vertex& vertex) -> std::vector<size_t>& {
    return starts(starts.Add(vertex, {}));
  };
  for (Stroke& stroke : walk) {
    startsAt(stroke.start).push_back(open.size());
    open.push_back(std::move(stroke));
    const std::vector<size_t>& there = startsAt(open.back().end);
    const auto first =
        std::ranges::find_if(there, [&](size_t i) { return isSame(open[i], open.back()); });
    if (first == there.end()) continue;
    const size_t from = *first;
    for (size_t i = from; i < open.size(); ++i) startsAt(open[i].start).pop_back();
    walks.emplace_back(std::make_move_iterator(open.begin() + from),
                       std::make_move_iterator(open.end()));
    open.erase(open.begin() + from, open.end());
  }
  if (!open.empty()) walks.push_back(std::move(open));
  return walks;
}

}  // namespace

// Makes one face. It is built with the normal of its surface, and reversed at the end if need be.
class Exporter::FaceMaker {
 public:
  FaceMaker(const Exporter& exporter, const OpenFace& open)
      : exporter_(exporter),
        units_(exporter.units_),
        open_(open),
        surface_(ExportSurface(open.face.GetSurface(), open.window, units_)) {
    for (const UV& corner :
         {UV{open.window.u.low, open.window.v.low}, UV{open.window.u.high, open.window.v.high}}) {
      window_.Add(ToPlace(surface_.Map(corner)));
    }
  }

  std::vector<TopoDS_Face> Make() {
    if (open_.face.GetSurface().As<Plane>()) return {FaceWithin(PlanarOutlines())};
    for (const TrimLoop& loop : open_.face.Loops()) {
      ForEachPiece(loop, [&](const Trim& trim, const Piece& piece, bool forward) {
        const Stroke stroke{piece.edge, piece.start, piece.end, LayOnSurface(trim, piece)};
        strokes_.push_back(forward ? stroke : stroke.Reversed());
      });
    }
    for (int i : {0, 1}) {
      if (open_.seamed[i]) AddSeams(Their(i));
    }
    return FacesWithin(TraceOutlines());
  }

 private:
  // As a share of the window: places nearer than this are one.
  static constexpr double kSamePlace = 1e-4;

  int Their(int parameter) const { return surface_.turned ? 1 - parameter : parameter; }
  gp_Pnt PointAt(const Place& place) const { return surface_.surface->Value(place.x, place.y); }
  bool IsAt(const Place& place, int parameter, double value) const {
    return std::abs(place[parameter] - value) <= kSamePlace * window_.Size()[parameter];
  }

  // In the order, and with the direction, that has the face on the left of the surface's normal.
  template <typename Visit>
  void ForEachPiece(const TrimLoop& loop, Visit&& visit) const {
    const auto inOrder = [](const auto& items, bool forward, auto&& each) {
      for (size_t i = 0; i < items.size(); ++i) each(items[forward ? i : items.size() - 1 - i]);
    };
    inOrder(loop.trims, open_.face.Sense(), [&](const Trim& trim) {
      const bool forward = trim.forward == open_.face.Sense();
      inOrder(exporter_.edges_.at(trim.edge), forward,
              [&](const Piece& piece) { visit(trim, piece, forward); });
    });
  }

  static void Widen(const Piece& piece, double gap) {
    kBuilder.UpdateEdge(piece.edge, kGapMargin * gap);
    for (const TopoDS_Vertex& vertex : {piece.start, piece.end}) {
      kBuilder.UpdateVertex(vertex, BRep_Tool::Tolerance(piece.edge));
    }
  }

  // ---- Planes, on which Open CASCADE finds the parameters by itself ----

  // On a plane, Open CASCADE projects an edge's own curve into the face's parameters, unless the
  // edge has a curve there: what each edge's would be laid from, until it is.
  using Unlaid = NCollection_DataMap<TopoDS_Shape, std::pair<const Trim*, const Piece*>,
                                     TopTools_ShapeMapHasher>;

  std::vector<Outline> PlanarOutlines() const {
    std::vector<Outline> outlines;
    Unlaid unlaid;
    for (const TrimLoop& loop : open_.face.Loops()) {
      std::vector<Stroke> walk;
      ForEachPiece(loop, [&](const Trim& trim, const Piece& piece, bool forward) {
        // Its path is only the ends of its curve in the parameters, until that is laid.
        Stroke stroke{Directed(piece.edge, true), piece.start, piece.end};
        unlaid.Bind(piece.edge, {&trim, &piece});
        stroke.path = EndsInParameters(stroke.edge, unlaid);
        walk.push_back(forward ? stroke : stroke.Reversed());
        const Frame& plane = open_.face.GetSurface().As<Plane>()->frame;
        const Interval heights = trim.arc.curve.Extent(piece.range, plane.axis);
        const double level = Dot(plane.origin, plane.axis);
        Widen(piece, units_.scale * std::max(heights.high - level, level - heights.low));
      });
      // A plane has no seam, so a vertex is one place on it.
      for (std::vector<Stroke>& simple :
           CutAtReturns(std::move(walk), [](const Stroke&, const Stroke&) { return true; })) {
        CloseUp(simple, &unlaid);
        Outline& outline = outlines.emplace_back();
        for (const Stroke& stroke : simple) outline.Add(stroke);
      }
    }
    return outlines;
  }

  // Where the edge's curve in the face's parameters starts and ends, as directed: until it is laid,
  // where the ends of its own curve project onto the plane, as they do for Open CASCADE.
  std::vector<Place> EndsInParameters(const TopoDS_Edge& edge, const Unlaid& unlaid) const {
    double first = 0, last = 0;
    std::vector<Place> ends;
    if (unlaid.IsBound(edge)) {
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
      const gp_Pln plane = Handle(Geom_Plane)::DownCast(surface_.surface)->Pln();
      for (double t : {first, last}) {
        double u = 0, v = 0;
        ElSLib::Parameters(plane, curve->Value(t), u, v);
        ends.push_back({u, v, 0});
      }
    } else {
      const Handle(Geom2d_Curve) flat =
          BRep_Tool::CurveOnSurface(edge, surface_.surface, {}, first, last);
      ends = {ToPlace(flat->Value(first)), ToPlace(flat->Value(last))};
    }
    if (edge.Orientation() == TopAbs_REVERSED) std::ranges::reverse(ends);
    return ends;
  }

  // Gives the stroke's edge a curve in the face's parameters of its own, laid as on a curved
  // surface, so that its ends may be moved, unless it has one.
  void Lay(Stroke& stroke, Unlaid& unlaid) const {
    if (const auto* from = unlaid.Seek(stroke.edge)) {
      LayOnSurface(*from->first, *from->second);
      unlaid.UnBind(stroke.edge);
    }
    stroke.path = EndsInParameters(stroke.edge, unlaid);
  }

  // ---- Edges on curved surfaces ----

  std::vector<Place> PathOf(const Curve& curve, const std::vector<double>& steps) const {
    std::vector<Place> path;
    for (const UV& uv : open_.Follow(curve, steps)) path.push_back(ToPlace(surface_.Map(uv)));
    return path;
  }

  // Null unless the path is straight, and is run through at unit speed.
  static Handle(Geom2d_Curve) StraightCurve(const std::vector<Place>& path, const Interval& range) {
    constexpr double kStraight = kOcctTolerance / 100;
    const Vec3 direction = Unit(path.back() - path.front());
    const double step = range.Length() / static_cast<double>(path.size() - 1);
    for (size_t i = 1; i < path.size(); ++i) {
      if (!AreCoincident(path[i] - path[i - 1], step * direction, kStraight)) return {};
    }
    return LineThrough(path.front(), range.low, direction);
  }

  // Halves the steps over which a spline strays from the path, until none does.
  Handle(Geom2d_Curve) FittedCurve(const Curve& curve, double rate, double tolerance,
                                   std::vector<double>& steps) const {
    constexpr int kMaxRounds = 7;
    for (int round = 0;; ++round) {
      std::vector<double> halves{steps[0]}, parameters;
      for (size_t i = 1; i < steps.size(); ++i) {
        halves.insert(halves.end(), {(steps[i - 1] + steps[i]) / 2, steps[i]});
      }
      const std::vector<Place> path = PathOf(curve, halves);
      std::vector<Place> places;
      for (size_t i = 0; i < halves.size(); i += 2) {
        places.push_back(path[i]);
        parameters.push_back(rate * halves[i]);
      }
      const Handle(Geom2d_Curve) fit = ExportPlanar(Interpolate(places, parameters, false));
      std::vector<double> finer;
      for (size_t i = 0; i < halves.size(); ++i) {
        const Place fitted = ToPlace(fit->Value(rate * halves[i]));
        if (i % 2 == 0 || PointAt(fitted).Distance(PointAt(path[i])) > tolerance) {
          finer.push_back(halves[i]);
        }
      }
      if (finer.size() == steps.size() || round == kMaxRounds) return fit;
      steps = std::move(finer);
    }
  }

  // A surface that was fitted may ripple more finely than the steps.
  double GapBetween(const OcctCurve& edge, const Handle(Geom2d_Curve) & flat,
                    const std::vector<double>& steps) const {
    const int samples = open_.face.GetSurface().IsAnalytic() ? 3 : 24;
    double gap = 0;
    for (size_t i = 1; i < steps.size(); ++i) {
      for (double t : EvenSteps({edge.rate * steps[i - 1], edge.rate * steps[i]}, samples)) {
        gap = std::max(gap, edge.curve->Value(t).Distance(PointAt(ToPlace(flat->Value(t)))));
      }
    }
    return gap;
  }

  // The curve of the piece in the face's parameters, with points of it, and how far it strays
  // from the piece's curve.
  ExportMemo::LaidEdge Lay(const Trim& trim, const Piece& piece) const {
    constexpr int kFirstSteps = 16;
    const double rate = piece.curve.rate;
    const Interval range{rate * piece.range.low, rate * piece.range.high};
    std::vector<double> steps = EvenSteps(piece.range, kFirstSteps);
    ExportMemo::LaidEdge laid{.surface = open_.face.GetSurface(),
                              .window = open_.window,
                              .arc = {trim.arc.curve, piece.range},
                              .scale = units_.scale,
                              .path = PathOf(trim.arc.curve, steps)};
    laid.flat = StraightCurve(laid.path, range);
    if (laid.flat.IsNull()) {
      const bool isExact = open_.face.GetSurface().IsAnalytic();
      const std::vector<double> first = steps;
      laid.flat = FittedCurve(trim.arc.curve, rate,
                              (isExact ? kCurveFitTolerance : kSurfaceFitTolerance) / 2, steps);
      // The fit holds to the edge in space, where any value of the free parameter at a pole is
      // the same point, and it takes the pole's limit from finer steps than the path's: the path is
      // the fit's own, so that the curves of a wire are joined up where they really end.
      for (size_t i = 0; i < first.size(); ++i) {
        laid.path[i] = ToPlace(laid.flat->Value(rate * first[i]));
      }
    }
    laid.gap = GapBetween(piece.curve, laid.flat, steps);
    return laid;
  }

  // Gives the edge its curve in parameter space, and returns points of that.
  std::vector<Place> LayOnSurface(const Trim& trim, const Piece& piece) const {
    ExportMemo* memo = exporter_.memo_;
    const ExportMemo::LaidEdge* known =
        memo ? memo->FindLaid(open_.face.GetSurface(), open_.window, {trim.arc.curve, piece.range},
                              units_.scale)
             : nullptr;
    ExportMemo::LaidEdge made;
    if (!known) {
      made = Lay(trim, piece);
      known = &made;
    }
    const Handle(Geom2d_Curve) flat = Handle(Geom2d_Curve)::DownCast(known->flat->Copy());
    std::vector<Place> path = known->path;
    const double gap = known->gap;
    if (memo && known == &made) memo->KeepLaid(std::move(made));

    const double rate = piece.curve.rate;
    kBuilder.UpdateEdge(piece.edge, flat, surface_.surface, {}, kOcctTolerance);
    kBuilder.Range(piece.edge, rate * piece.range.low, rate * piece.range.high);
    Widen(piece, gap);
    Reach(piece.start, PointAt(path.front()));
    Reach(piece.end, PointAt(path.back()));
    return path;
  }

  // ---- Seams ----

  // The vertex at a pole, or where two seams cross.
  TopoDS_Vertex VertexAt(const gp_Pnt& point) {
    const auto isThere = [&](const TopoDS_Vertex& vertex) {
      return BRep_Tool::Pnt(vertex).Distance(point) <=
             10 * (BRep_Tool::Tolerance(vertex) + units_.scale * kLinearTolerance);
    };
    for (const Stroke& stroke : strokes_) {
      if (isThere(stroke.start)) return stroke.start;
    }
    for (const TrimLoop& loop : open_.face.Loops()) {
      if (loop.trims.empty() && isThere(exporter_.vertices_.at(loop.vertex))) {
        return exporter_.vertices_.at(loop.vertex);
      }
    }
    if (const auto made = std::ranges::find_if(corners_, isThere); made != corners_.end()) {
      return *made;
    }
    return corners_.emplace_back(NewVertex(point));
  }

  // Where the boundary meets the seam, by the other parameter. A null vertex is an end of it.
  std::map<double, TopoDS_Vertex> StopsAlongSeam(int across) const {
    const int along = 1 - across;
    std::map<double, TopoDS_Vertex> stops{{window_.low[along], {}}, {window_.high[along], {}}};
    for (const Stroke& stroke : strokes_) {
      const Place& place = stroke.path.front();
      if (stroke.isSeam || !(IsAt(place, across, window_.low[across]) ||
                             IsAt(place, across, window_.high[across]))) {
        continue;
      }
      std::erase_if(stops, [&](const auto& stop) { return IsAt(place, along, stop.first); });
      stops[place[along]] = stroke.start;
    }
    return stops;
  }

  // The seam on whose two sides the parameter `across` is at the borders of the window.
  void AddSeams(int across) {
    const std::map<double, TopoDS_Vertex> stops = StopsAlongSeam(across);
    const double level = window_.low[across];
    Handle(Geom_Curve) curve =
        across == 0 ? surface_.surface->UIso(level) : surface_.surface->VIso(level);
    if (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) {
      curve = trimmed->BasisCurve();
    }
    const auto vertexOf = [&](const auto& stop) {
      return stop.second.IsNull() ? VertexAt(curve->Value(stop.first)) : stop.second;
    };
    for (auto from = stops.begin(), to = std::next(from); to != stops.end(); from = to++) {
      const Interval range{from->first, to->first};
      const Vec3 middle = units_.In(curve->Value(range.Middle()));
      if (open_.face.Locate(open_.face.GetSurface().Project(middle).position)) {
        AddSeam(across, curve, range, vertexOf(*from), vertexOf(*to));
      }
    }
  }

  void AddSeam(int across, const Handle(Geom_Curve) & curve, const Interval& range,
               const TopoDS_Vertex& start, const TopoDS_Vertex& end) {
    const Vec3 along = across == 0 ? kYAxis : kXAxis;
    // The face is on the left when going up the high side, or rightwards along the low side.
    Place forwards, backwards;
    forwards[across] = across == 0 ? window_.high.x : window_.low.y;
    backwards[across] = across == 0 ? window_.low.x : window_.high.y;

    Piece seam{.start = start, .end = end};
    kBuilder.MakeEdge(seam.edge, curve, kOcctTolerance);
    kBuilder.UpdateEdge(seam.edge, LineThrough(forwards, 0, along),
                        LineThrough(backwards, 0, along), surface_.surface, {}, kOcctTolerance);
    Bound(seam.edge, start, end, range);
    Reach(start, curve->Value(range.low));
    Reach(end, curve->Value(range.high));
    const auto strokeAt = [&](const Place& side) {
      return Stroke{
          seam.edge, start, end, {side + range.low * along, side + range.high * along}, true};
    };
    strokes_.push_back(strokeAt(forwards));
    strokes_.push_back(strokeAt(backwards).Reversed());
  }

  // ---- Joining the strokes up ----

  // The way that the boundary runs along the pole at this place; zero when there is none.
  Vec3 WayAlongPole(const Place& place) const {
    for (const Pole& pole : open_.poles) {
      UV uv;
      uv[pole.fixed] = pole.value;
      const int fixed = Their(pole.fixed);
      const double level = ToPlace(surface_.Map(uv))[fixed];
      if (!IsAt(place, fixed, level)) continue;
      const double side = SignOf(level > window_.Centre()[fixed]);
      return fixed == 0 ? side * kYAxis : -side * kXAxis;
    }
    return {};
  }

  static Stroke PoleStroke(const Stroke& before, const Stroke& after, const Vec3& way,
                           const Handle(Geom_Surface) & surface) {
    const Place &from = before.path.back(), &to = after.path.front();
    TopoDS_Edge edge;
    kBuilder.MakeEdge(edge);
    kBuilder.UpdateEdge(edge, LineThrough(from, 0, way), surface, {}, kOcctTolerance);
    kBuilder.Degenerated(edge, true);
    Bound(edge, before.end, before.end, {0, Dot(to - from, way)});
    return {edge, before.end, before.end, {from, to}};
  }

  // Of the strokes that leave the vertex at which one ends.
  size_t Successor(size_t index, const std::vector<size_t>& leaving) const {
    const Stroke& stroke = strokes_[index];
    const Place& end = stroke.path.back();
    const Vec3 way = WayAlongPole(end);
    return std::ranges::min(leaving, {}, [&](size_t next) {
      const Place& start = strokes_[next].path.front();
      const bool touches = IsAt(start, 0, end.x) && IsAt(start, 1, end.y);
      const double ahead = Dot(start - end, way);
      const double gap = touches         ? 0
                         : way == Vec3{} ? Distance(start, end)
                         : ahead > 0     ? ahead
                                         : kInfinity;
      // Where the boundary touches itself or the seam, the seam and the order of the loop decide.
      return std::tuple(gap, strokes_[next].isSeam == stroke.isSeam,
                        (next + strokes_.size() - index - 1) % strokes_.size());
    });
  }

  std::vector<Outline> TraceOutlines() const {
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<size_t>, TopTools_ShapeMapHasher> leaving;
    for (size_t i = 0; i < strokes_.size(); ++i) {
      leaving(leaving.Add(strokes_[i].start, {})).push_back(i);
    }
    std::vector<Outline> outlines;
    std::vector<bool> taken(strokes_.size());
    // On a surface that closes, a vertex may be at both ends of a period: the place decides.
    const auto closes = [&](const Stroke& earlier, const Stroke& later) {
      const Place &start = earlier.path.front(), &end = later.path.back();
      return IsAt(start, 0, end.x) && IsAt(start, 1, end.y);
    };
    for (size_t first = 0; first < strokes_.size(); ++first) {
      if (taken[first]) continue;
      std::vector<Stroke> walk;
      size_t index = first;
      while (!taken[index]) {
        taken[index] = true;
        const Stroke& stroke = strokes_[index];
        walk.push_back(stroke);
        index = Successor(index, leaving.FindFromKey(stroke.end));
        const Vec3 way = WayAlongPole(stroke.path.back());
        if (Dot(strokes_[index].path.front() - stroke.path.back(), way) > kOcctTolerance) {
          walk.push_back(PoleStroke(stroke, strokes_[index], way, surface_.surface));
        }
      }
      Require(index == first, SLB_ERROR_bad_topology_c);
      for (std::vector<Stroke>& simple : CutAtReturns(std::move(walk), closes)) {
        CloseUp(simple);
        Outline& outline = outlines.emplace_back();
        for (const Stroke& stroke : simple) outline.Add(stroke);
      }
    }
    return outlines;
  }

  // ---- Closing the wires ----

  // Whether the stroke's curve was laid here from its edge, and so may be moved at its ends.
  static bool IsLaid(const Stroke& stroke) {
    return !stroke.isSeam && !BRep_Tool::Degenerated(stroke.edge);
  }

  // How near its end a curve in a face's parameters is moved: a share of its edge's range at
  // least and at most, and this many times the length of the move between.
  static constexpr double kNearEnd = 1e-3;
  static constexpr double kFarFromEnd = 0.25;
  static constexpr double kStretch = 4;
  // As a share of a window or of a range: ends nearer than this are one.
  static constexpr double kSameEnd = 1e-12;

  // Moves the end of the stroke's curve in the face's parameters to `place`, and widens the
  // tolerances of its edge and of the vertex there to hold what that moves.
  void MoveEnd(Stroke& stroke, bool atEnd, const Place& place) const {
    Place& end = atEnd ? stroke.path.back() : stroke.path.front();
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) flat =
        BRep_Tool::CurveOnSurface(stroke.edge, surface_.surface, {}, first, last);
    if (flat.IsNull() || last <= first) return;
    const Handle(Geom2d_BSplineCurve) spline =
        Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(flat, first, last));
    const double slack = kSameEnd * (last - first);
    if (spline.IsNull() || spline->IsPeriodic() ||
        std::abs(spline->FirstParameter() - first) > slack ||
        std::abs(spline->LastParameter() - last) > slack) {
      return;
    }
    // The curve is moved only near the end, over a stretch some times as long as the move at its
    // speed there: elsewhere it stays on the edge.
    const bool atLast = atEnd == (stroke.edge.Orientation() == TopAbs_FORWARD);
    const double speed = spline->DN(atLast ? last : first, 1).Magnitude();
    const double stretch = speed > 0 ? kStretch * Distance(end, place) / speed : 0;
    const double near =
        std::clamp(stretch / (last - first), kNearEnd, kFarFromEnd) * (last - first);
    spline->InsertKnot(atLast ? last - near : first + near, spline->Degree(), 0);
    spline->SetPole(atLast ? spline->NbPoles() : 1, gp_Pnt2d(place.x, place.y));
    const double moved = PointAt(end).Distance(PointAt(place));
    kBuilder.UpdateEdge(stroke.edge, spline, surface_.surface, {},
                        BRep_Tool::Tolerance(stroke.edge) + kGapMargin * moved);
    kBuilder.Range(stroke.edge, surface_.surface, {}, first, last);
    const TopoDS_Vertex& vertex = atEnd ? stroke.end : stroke.start;
    kBuilder.UpdateVertex(vertex, BRep_Tool::Tolerance(stroke.edge));
    Reach(vertex, PointAt(place));
    end = place;
  }

  // Ours, of the vertex that went out as this one.
  double ToleranceOf(const TopoDS_Vertex& vertex) const {
    const Provenance& provenance = exporter_.provenance_;
    double tolerance = kLinearTolerance;
    for (int id : provenance.IdsOf(vertex)) {
      if (const auto known = provenance.vertices.find(id); known != provenance.vertices.end()) {
        tolerance = std::max(tolerance, known->second.tolerance);
      }
    }
    return tolerance;
  }

  // How far apart the curves of the two edges may end at the vertex between them: each edge's
  // curve may end as far from the vertex as the vertex's tolerance or its own allows, and an edge
  // may be looser than its vertices, as where an edit has made a vertex anew between edges read
  // from a file.
  double ReachAt(const Stroke& before, const Stroke& after) const {
    const Provenance& provenance = exporter_.provenance_;
    double reach = ToleranceOf(before.end);
    for (const Stroke* stroke : {&before, &after}) {
      for (int id : provenance.IdsOf(stroke->edge)) {
        if (const auto known = provenance.edges.find(id); known != provenance.edges.end()) {
          reach = std::max(reach, known->second.trim.tolerance);
        }
      }
    }
    return reach;
  }

  // Each edge's curve in the face's parameters ends where its own curve ends, which is anywhere
  // within its vertex's tolerance, or its own. Open CASCADE measures a face by integrating along those curves,
  // and where two of them do not meet at their vertex, it takes the gap between them into the
  // face's area and volume. So the ends of each two that follow each other in a wire are made to
  // meet: half-way, or where a seam or pole that cannot move is. On a plane, where Open CASCADE
  // projects the edges' own curves unless they have curves there, `unlaid` tells what to lay a
  // curve from; ends within our linear tolerance are one place there, and keep their projections.
  void CloseUp(std::vector<Stroke>& wire, Unlaid* unlaid = nullptr) const {
    if (wire.size() < 2) return;
    const double apart = kSameEnd * Length(window_.Size());
    for (size_t i = 0; i < wire.size(); ++i) {
      Stroke &before = wire[i], &after = wire[(i + 1) % wire.size()];
      if (Distance(before.path.back(), after.path.front()) <= apart ||
          before.edge.IsSame(after.edge)) {
        continue;
      }
      const double gap = PointAt(before.path.back()).Distance(PointAt(after.path.front()));
      // Ends farther apart than the tolerances there let them be are not a gap at the vertex.
      if (gap > 2 * units_.scale * ReachAt(before, after)) continue;
      if (unlaid && gap <= units_.scale * kLinearTolerance) continue;
      if (unlaid) {
        Lay(before, *unlaid);
        Lay(after, *unlaid);
      }
      const Place &end = before.path.back(), &start = after.path.front();
      bool movesBefore = IsLaid(before), movesAfter = IsLaid(after);
      // Moving an end loosens the whole edge, and with it the vertex at its other end. An edge
      // whose other end is held tighter than moving half-way would loosen it keeps its end, where
      // the other edge's other end is loose enough to take the whole gap.
      if (movesBefore && movesAfter) {
        const double beforeFar = units_.scale * ToleranceOf(before.start);
        const double afterFar = units_.scale * ToleranceOf(after.end);
        const auto holds = [&](double far) { return far < kGapMargin * gap / 2; };
        const auto takes = [&](double far) { return far >= kGapMargin * gap; };
        if (holds(beforeFar) && takes(afterFar)) movesBefore = false;
        if (holds(afterFar) && takes(beforeFar)) movesAfter = false;
      }
      const Place meeting = movesBefore && movesAfter ? (end + start) / 2
                            : movesBefore             ? start
                                                      : end;
      if (movesBefore) MoveEnd(before, true, meeting);
      if (movesAfter) MoveEnd(after, false, meeting);
    }
  }

  // ---- Faces ----

  TopoDS_Face FaceWithin(const std::vector<Outline>& outlines) const {
    TopoDS_Face face;
    kBuilder.MakeFace(face, surface_.surface, kOcctTolerance);
    for (const Outline& outline : outlines) kBuilder.Add(face, outline.wire);
    if (!open_.face.Sense()) face.Reverse();
    return face;
  }

  std::vector<TopoDS_Face> FacesWithin(std::vector<Outline> outlines) const {
    const auto holes = std::ranges::stable_partition(outlines, &Outline::IsOuter);
    if (outlines.size() - holes.size() <= 1) return {FaceWithin(outlines)};
    std::vector<TopoDS_Face> faces;
    for (const Outline& outer : std::span(outlines.begin(), holes.begin())) {
      std::vector<Outline> own{outer};
      std::ranges::copy_if(holes, std::back_inserter(own),
                           [&](const Outline& hole) { return outer.Surrounds(hole); });
      faces.push_back(FaceWithin(own));
    }
    return faces;
  }

  const Exporter& exporter_;
  const Units& units_;
  const OpenFace& open_;
  OcctSurface surface_;
  Box3 window_;
  std::vector<Stroke> strokes_;
  std::vector<TopoDS_Vertex> corners_;
};

// ---- Provenance ----

void Provenance::Name(const TopoDS_Shape& shape, int id) {
  std::vector<int>& ids = ids_(ids_.Add(shape, {}));
  if (std::ranges::count(ids, id) == 0) ids.push_back(id);
}

const std::vector<int>& Provenance::IdsOf(const TopoDS_Shape& shape) const {
  static const std::vector<int> kNone;
  const std::vector<int>* ids = ids_.Seek(shape);
  return ids ? *ids : kNone;
}

void Provenance::Follow(
    const std::function<const TopTools_ListOfShape&(const TopoDS_Shape&)>& imagesOf) {
  const auto before = ids_;
  for (int i = 1; i <= before.Extent(); ++i) {
    for (const TopoDS_Shape& image : imagesOf(before.FindKey(i))) {
      if (image.ShapeType() != before.FindKey(i).ShapeType()) continue;
      for (int id : before(i)) Name(image, id);
    }
  }
}

// ---- Memo ----

namespace {

// After this many exports without a use, what was fitted is let go.
constexpr std::uint64_t kExportsKept = 32;

std::size_t Mix(std::size_t hash, double number) {
  return hash * 1000003 ^ std::hash<double>()(number);
}

std::size_t HashOf(const Arc& arc, double scale) {
  return Mix(Mix(Mix(static_cast<std::size_t>(arc.curve.Kind()), arc.range.low), arc.range.high),
             scale);
}

std::size_t HashOf(const UVBox& window, const Arc& arc, double scale) {
  return Mix(Mix(Mix(Mix(HashOf(arc, scale), window.u.low), window.u.high), window.v.low),
             window.v.high);
}

bool IsSameArc(const Arc& a, const Arc& b) { return a.range == b.range && a.curve == b.curve; }

template <typename Entry>
void LetGoOfOld(std::unordered_map<std::size_t, std::vector<Entry>>& entries, std::uint64_t now) {
  for (auto it = entries.begin(); it != entries.end();) {
    std::erase_if(it->second, [&](const Entry& entry) { return entry.used + kExportsKept < now; });
    it = it->second.empty() ? entries.erase(it) : std::next(it);
  }
}

}  // namespace

ExportMemo::ExportMemo() = default;
ExportMemo::~ExportMemo() = default;

void ExportMemo::Begin() {
  ++export_;
  LetGoOfOld(curves_, export_);
  LetGoOfOld(laid_, export_);
}

const OcctCurve* ExportMemo::FindCurve(const Arc& arc, double scale) {
  const auto bucket = curves_.find(HashOf(arc, scale));
  if (bucket == curves_.end()) return nullptr;
  for (FittedCurve& entry : bucket->second) {
    if (entry.scale == scale && IsSameArc(entry.arc, arc)) {
      entry.used = export_;
      return &entry.made;
    }
  }
  return nullptr;
}

void ExportMemo::KeepCurve(const Arc& arc, double scale, const OcctCurve& made) {
  curves_[HashOf(arc, scale)].push_back({arc, scale, made, export_});
}

const ExportMemo::LaidEdge* ExportMemo::FindLaid(const Surface& surface, const UVBox& window,
                                                 const Arc& arc, double scale) {
  const auto bucket = laid_.find(HashOf(window, arc, scale));
  if (bucket == laid_.end()) return nullptr;
  for (LaidEdge& entry : bucket->second) {
    if (entry.scale == scale && entry.window == window && IsSameArc(entry.arc, arc) &&
        entry.surface == surface) {
      entry.used = export_;
      return &entry;
    }
  }
  return nullptr;
}

void ExportMemo::KeepLaid(LaidEdge laid) {
  laid.used = export_;
  const std::size_t hash = HashOf(laid.window, laid.arc, laid.scale);
  laid_[hash].push_back(std::move(laid));
}

// ---- Exporter ----

namespace {

double LargestTolerance(const TrimmedFace& face) {
  double largest = kLinearTolerance;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) largest = std::max(largest, trim.tolerance);
  }
  return largest;
}

}  // namespace

Exporter::Exporter(std::span<const TrimmedFace> faces, const Units& units, int attempt,
                   ExportMemo* memo)
    : Exporter(faces, {}, units, attempt, memo) {}

Exporter::Exporter(std::span<const TrimmedFace> faces, std::span<const TrimmedFace> unsound,
                   const Units& units, int attempt, ExportMemo* memo)
    : units_(units), memo_(memo) {
  if (memo_) memo_->Begin();
  EdgeCuts cuts;
  std::vector<OpenFace> opened;
  for (const TrimmedFace& face : faces) {
    Record(face);
    opened.push_back(CutOpen(face, attempt, cuts));
  }
  for (const TrimmedFace& face : unsound) Record(face);

  for (const auto& [id, vertex] : provenance_.vertices) {
    provenance_.Name(vertices_[id] = NewVertex(units_.Out(vertex.position)), id);
  }
  for (const auto& [id, edge] : provenance_.edges) MakeEdge(edge.trim, cuts[id]);
  for (const OpenFace& open : opened) {
    const int id = open.face.Id();
    faces_[id] = FaceMaker(*this, open).Make();
    const double reach = units_.scale * kVertexReach * LargestTolerance(open.face);
    for (const TopoDS_Face& face : faces_[id]) {
      ReachJunctions(face, reach);
      provenance_.Name(face, id);
    }
  }
}

void Exporter::Record(const TrimmedFace& face) {
  provenance_.faces.emplace(face.Id(), face);
  // Trims only tell where they end, which for a vertex of the session is not to the last bit.
  const auto vertexAt = [&](int id, const Vec3& end) -> Provenance::Vertex& {
    Provenance::Vertex vertex{end};
    if (IsA(id, SLB_CLASS_vertex) &&
        AreCoincident(PositionOf(id), end, std::max(kLinearTolerance, GetVertex(id).tolerance))) {
      vertex = {PositionOf(id), GetVertex(id).tolerance};
    }
    return provenance_.vertices.try_emplace(id, vertex).first->second;
  };
  for (const TrimLoop& loop : face.Loops()) {
    if (loop.trims.empty()) vertexAt(loop.vertex, loop.point);
    for (const Trim& trim : loop.trims) {
      const auto [entry, isNew] = provenance_.edges.try_emplace(trim.edge, trim);
      entry->second.faces.push_back(face.Id());
      if (!isNew || trim.startVertex == 0) continue;
      ++vertexAt(trim.startVertex, trim.Start()).edgeEnds;
      ++vertexAt(trim.endVertex, trim.End()).edgeEnds;
    }
  }
}

void Exporter::MakeEdge(const Trim& trim, const std::vector<double>& cuts) {
  const Curve& curve = trim.arc.curve;
  const std::vector<Interval> ranges = PiecesOf(trim, cuts);
  const auto vertexAt = [&](double t) { return NewVertex(units_.Out(curve.Position(t))); };
  const bool isRing = trim.startVertex == 0;
  TopoDS_Vertex start = isRing ? vertexAt(ranges[0].low)
                               : vertices_.at(trim.forward ? trim.startVertex : trim.endVertex);
  const TopoDS_Vertex last =
      isRing ? start : vertices_.at(trim.forward ? trim.endVertex : trim.startVertex);

  for (const Interval& range : ranges) {
    Piece piece{.start = start,
                .end = &range == &ranges.back() ? last : vertexAt(range.high),
                .range = range,
                .curve = ExportedCurve({curve, range})};
    const auto& [theirs, rate] = piece.curve;
    kBuilder.MakeEdge(piece.edge, theirs, kOcctTolerance);
    Bound(piece.edge, piece.start, piece.end, {rate * range.low, rate * range.high});
    Reach(piece.start, theirs->Value(rate * range.low));
    Reach(piece.end, theirs->Value(rate * range.high));
    provenance_.Name(piece.edge, trim.edge);
    start = piece.end;
    edges_[trim.edge].push_back(std::move(piece));
  }
}

// Lines and conics go out as they are, at no cost worth keeping.
OcctCurve Exporter::ExportedCurve(const Arc& arc) const {
  if (!memo_ || arc.curve.IsAnalytic()) return ExportCurve(arc, units_);
  const OcctCurve* known = memo_->FindCurve(arc, units_.scale);
  const OcctCurve made = known ? *known : ExportCurve(arc, units_);
  if (!known) memo_->KeepCurve(arc, units_.scale, made);
  return {Handle(Geom_Curve)::DownCast(made.curve->Copy()), made.rate};
}

std::vector<TopoDS_Edge> Exporter::EdgesOf(int edge) const {
  std::vector<TopoDS_Edge> edges;
  for (const Piece& piece : edges_.at(edge)) edges.push_back(piece.edge);
  return edges;
}

TopoDS_Shape Exporter::ShapeOf(Tag body) const {
  const bool isSolid = BodyTypeOf(body) == SLB_BODY_type_solid_c;
  const auto shellOf = [&](Tag tag) {
    TopoDS_Shell shell;
    kBuilder.MakeShell(shell);
    for (Tag face : corvane::FacesOf(tag)) {
      if (GetFace(face).backShell != tag) continue;
      for (const TopoDS_Face& piece : FacesOf(face)) kBuilder.Add(shell, piece);
    }
    shell.Closed(isSolid);
    return shell;
  };

  std::vector<TopoDS_Shape> lumps;
  for (Tag region : MembersOf(body, SLB_CLASS_region)) {
    if (GetRegion(region).solid != isSolid) continue;
    std::vector<TopoDS_Shape> shells;
    for (Tag shell : ShellsOf(region)) shells.push_back(shellOf(shell));
    std::erase_if(shells, [](const TopoDS_Shape& shell) { return shell.NbChildren() == 0; });
    if (!isSolid) {
      lumps.insert(lumps.end(), shells.begin(), shells.end());
      continue;
    }
    TopoDS_Solid solid;
    kBuilder.MakeSolid(solid);
    for (const TopoDS_Shape& shell : shells) kBuilder.Add(solid, shell);
    lumps.push_back(solid);
  }
  if (lumps.size() == 1) return lumps.front();
  TopoDS_Compound compound;
  kBuilder.MakeCompound(compound);
  for (const TopoDS_Shape& lump : lumps) kBuilder.Add(compound, lump);
  return compound;
}

std::vector<TrimmedFace> ShapesOfFaces(SLB_tags bodies) {
  std::vector<TrimmedFace> faces;
  for (Tag body : bodies) {
    for (Tag face : FacesOf(body)) faces.push_back(ShapeOfFace(face));
  }
  return faces;
}

Units UnitsFor(std::span<const TrimmedFace> faces) {
  Box3 box;
  for (const TrimmedFace& face : faces) box.Add(face.Bounds());
  return Units::For(box);
}

}  // namespace corvane::bridge
