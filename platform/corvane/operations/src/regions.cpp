// A patch of the surface that holds all the loops is split by their edges. Crossing a trim from its
// right to its left then raises the count by one.

#include "regions.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "geom/numerics.h"

namespace corvane::bridge {
namespace {

using TrimsByEdge = std::multimap<int, const Trim*>;

// ---- The patch ----

// A range round the values, or a whole period when they leave no good gap in it.
Interval RangeAround(std::vector<double> values, const Interval& range, double period,
                     int attempt) {
  // `values` must not be empty. With a period, the shortest arc that holds them all is used. In
  // degrees, 10, 20 and 350 start as 10 to 350, a length of 340. The step across 20 and 350 offers
  // 350 to 380, a length of 30, and that wins.
  constexpr double kMargin = 0.1, kLeastGap = 0.15, kUndesignedShare = 0.1373;
  std::ranges::sort(values);
  Interval used{values.front(), values.back()};
  if (period == 0) {
    // The fixed part of the margin gives width even to values that all coincide. Clamping keeps
    // the patch within the surface's own range.
    const double margin = kMargin * used.Length() + 1e3 * kLinearTolerance;
    return {range.Clamp(used.low - margin), range.Clamp(used.high + margin)};
  }
  for (size_t i = 1; i < values.size(); ++i) {
    const Interval rest{values[i], values[i - 1] + period};
    if (rest.Length() < used.Length()) used = rest;
  }
  const double gap = period - used.Length();
  // A quarter of the gap is added at each end, so half of it stays open and the patch does not
  // meet itself. In the example above the gap is 330, and the range becomes 267.5 to 462.5.
  if (gap >= kLeastGap * period) return {used.low - gap / 4, used.high + gap / 4};
  // A full period needs a seam somewhere, and it may fall across a loop. Each attempt moves it:
  // the share is 0.1373 for attempt 0 and 0.4119 for attempt 1.
  const double seam = range.At(kUndesignedShare * (1 + 2 * attempt));
  return {seam, seam + period};
}

// Poles on the loops would be in the way, and a sphere can have them anywhere.
Surface SurfaceOfPatch(const Surface& surface, int attempt) {
  const Sphere* sphere = surface.As<Sphere>();
  if (!sphere) return surface;
  // The sphere stays the same set of points, but its axis and so its poles turn with `attempt`.
  // Parameters on this surface do not fit the face's own, so the patch, its window and the
  // projections must all use the one returned here.
  return Sphere{Frame::About(sphere->frame.origin,
                             sphere->frame.Radial(1 + attempt) + sphere->frame.axis / kPi),
                sphere->radius};
}

// `window` is in the parameters of our surface, while `theirs` maps those to Open CASCADE's and
// works in the exporter's units.
struct Patch {
  TopoDS_Face face;
  OcctSurface theirs;
  UVBox window;
};

Patch PatchUnder(const Surface& surface, const TrimsByEdge& trims, const Units& units,
                 int attempt) {
  constexpr int kStepsAlongTrim = 32;
  std::array<std::vector<double>, 2> values;
  // The window comes from points sampled along the trims, which is why RangeAround adds margins: a
  // curve may bulge a little between two samples.
  for (const auto& [edge, trim] : trims) {
    for (double t : EvenSteps(trim->arc.range, kStepsAlongTrim)) {
      const UV uv = surface.Project(trim->arc.curve.Position(t)).uv;
      for (int i : {0, 1}) values[i].push_back(uv[i]);
    }
  }
  const UV periods = surface.Periods();
  UVBox window;
  for (int i : {0, 1}) window[i] = RangeAround(values[i], surface.Range()[i], periods[i], attempt);
  if (surface.As<Torus>() && window.v.Length() > (1 - kLinearTolerance) * kTwoPi)
    window.v = {0, kTwoPi};
  // Loops that go right round may have a pole between them.
  for (const Pole& pole : PolesOf(surface)) {
    // `fixed` is the index of the parameter that is constant at the pole, and `round` is the other
    // one. Only a window that goes the whole way round is stretched to the pole.
    const int round = 1 - pole.fixed;
    if (window[round].Length() > (1 - kLinearTolerance) * periods[round])
      window[pole.fixed].Add(pole.value);
  }

  const OcctSurface theirs = ExportSurface(surface, window, units);
  const gp_Pnt2d a = theirs.Map({window.u.low, window.v.low});
  const gp_Pnt2d b = theirs.Map({window.u.high, window.v.high});
  // The map may run a parameter backwards, so the corners are put in order before the face is
  // made.
  return {BRepBuilderAPI_MakeFace(theirs.surface, std::min(a.X(), b.X()), std::max(a.X(), b.X()),
                                  std::min(a.Y(), b.Y()), std::max(a.Y(), b.Y()), kOcctTolerance),
          theirs, window};
}

// A fitted patch strays from the surface by up to its fit's tolerance, which is far more than an
// edge's own. Each edge is given the tolerance that keeps it on the patch, or the split would not
// see it lying there.
void HoldOnPatch(const Patch& patch, const Surface& surface, const TrimsByEdge& trims,
                 const Exporter& exporter) {
  constexpr int kStepsAlongTrim = 32;
  constexpr double kGapMargin = 2;
  const BRep_Builder builder;
  const Units& units = exporter.GetUnits();
  const UV periods = surface.Periods();
  // Stepping by upper_bound visits each edge once, even when two trims share it. One trim is
  // enough, as the gap depends on the edge's curve and not on the direction of use.
  for (auto entry = trims.begin(); entry != trims.end(); entry = trims.upper_bound(entry->first)) {
    const Trim& trim = *entry->second;
    double gap = 0;
    for (double t : EvenSteps(trim.arc.range, kStepsAlongTrim)) {
      const Vec3 point = trim.arc.curve.Position(t);
      UV uv = surface.Project(point).uv;
      for (int i : {0, 1}) {
        // Projection may answer in another period than the window's. With a window from 5 and a
        // period of 2 pi, 1 becomes about 7.28, which is where the patch was built.
        if (periods[i] > 0) uv[i] = WrapFrom(uv[i], patch.window[i].low, periods[i]);
      }
      const gp_Pnt2d place = patch.theirs.Map(uv);
      gap = std::max(gap,
                     patch.theirs.surface->Value(place.X(), place.Y()).Distance(units.Out(point)));
    }
    for (const TopoDS_Edge& edge : exporter.EdgesOf(entry->first)) {
      // The gap is only sampled, so it is doubled to cover what lies between the samples.
      // Tolerances are raised here and never lowered.
      const double tolerance = kGapMargin * gap;
      if (tolerance <= BRep_Tool::Tolerance(edge)) continue;
      builder.UpdateEdge(edge, tolerance);
      // Open CASCADE expects a vertex to be at least as tolerant as the edges that meet there.
      for (TopExp_Explorer it(edge, TopAbs_VERTEX); it.More(); it.Next()) {
        const TopoDS_Vertex& vertex = TopoDS::Vertex(it.Current());
        builder.UpdateVertex(vertex, std::max(tolerance, BRep_Tool::Tolerance(vertex)));
      }
    }
  }
}

// ---- Counting ----

constexpr int kNoPiece = -1;

// An edge of the split patch.
struct Border {
  // Both sides are indices into the list of pieces, seen along the edge's forward direction.
  // kNoPiece means that the patch ends there.
  int left = kNoPiece;
  int right = kNoPiece;
  int rise = 0;  // From right to left.
  double length = 0;
};

Border BorderAlong(const TopoDS_Edge& edge, const TrimsByEdge& trims, Exporter& exporter) {
  const BRepAdaptor_Curve curve(edge);
  gp_Pnt middle;
  gp_Vec heading;
  curve.D1((curve.FirstParameter() + curve.LastParameter()) / 2, middle, heading);
  Border border{.length = GCPnts_AbscissaPoint::Length(curve)};
  // Where edges coincide, one split edge can stand for several of ours, and each trim on them adds
  // its own step. An edge without trims, such as the patch's rim, keeps a rise of 0.
  for (int id : exporter.GetProvenance().IdsOf(edge)) {
    for (auto [entry, end] = trims.equal_range(id); entry != end; ++entry) {
      const Trim& trim = *entry->second;
      const Vec3 tangent =
          trim.arc.curve.Tangent(trim.arc.Project(exporter.GetUnits().In(middle)).parameter);
      // A trim that runs with the split edge has its left on the edge's left and adds 1, otherwise
      // it takes 1 away. Two trims that use the edge in opposite directions cancel out.
      border.rise += (Dot(tangent, DirectionIn(heading.XYZ())) > 0) == trim.forward ? 1 : -1;
    }
  }
  return border;
}

std::vector<Border> BordersOf(const std::vector<Region>& pieces, const TrimsByEdge& trims,
                              Exporter& exporter) {
  TopTools_IndexedMapOfShape edges;
  std::vector<Border> borders;
  for (int piece = 0; piece < std::ssize(pieces); ++piece) {
    for (TopExp_Explorer it(pieces[piece].face, TopAbs_EDGE); it.More(); it.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
      // Degenerated edges have no length and separate nothing. They must be skipped before the map
      // sees them, or its indices would run ahead of `borders`.
      if (BRep_Tool::Degenerated(edge)) continue;
      // The map ignores orientation, so both uses of an edge share one index, and it counts from
      // 1. A new edge gets the next index, which keeps `borders` in step.
      const int index = edges.Add(edge) - 1;
      if (index == std::ssize(borders)) borders.push_back(BorderAlong(edge, trims, exporter));
      // The pieces are all forward, so a forward edge has its piece on the left. A seam occurs
      // both ways in one piece and gets that piece on both sides.
      if (edge.Orientation() != TopAbs_REVERSED) borders[index].left = piece;
      if (edge.Orientation() != TopAbs_FORWARD) borders[index].right = piece;
    }
  }
  return borders;
}

// The count of what is no part of the face. That is what lies beyond the patch; on a closed surface
// it is whatever leaves the most boundary with the face on its proper side.
int CountOfNothing(const std::vector<Border>& borders, const std::vector<int>& counts, bool sense) {
  // Each border votes with its length for the count on the side where the face should not be. A
  // loop on a sphere with counts 0 and 1 gives 0 when `sense` is true, and the inside ends as 1.
  // When it is false it gives 1, and the other piece ends as -1.
  std::map<int, double> support;
  for (const Border& border : borders) {
    if (border.left == kNoPiece) return counts[border.right] + border.rise;
    if (border.right == kNoPiece) return counts[border.left] - border.rise;
    const auto [low, high] = std::minmax(counts[border.left], counts[border.right]);
    if (low != high) support[sense ? low : high] += border.length;
  }
  // No border changes the count, so all pieces count the same and RegionsOf drops them all.
  if (support.empty()) return counts[0];
  return std::ranges::max_element(support, {}, [](const auto& entry) { return entry.second; })
      ->first;
}

}  // namespace

std::vector<Region> RegionsOf(const TrimmedFace& face, Exporter& exporter, int attempt) {
  TrimsByEdge trims;
  TopTools_ListOfShape patch, edges;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) {
      // An edge with two trims goes to the splitter once, but both trims are kept for counting.
      if (!trims.contains(trim.edge)) {
        for (const TopoDS_Edge& edge : exporter.EdgesOf(trim.edge)) edges.Append(edge);
      }
      trims.emplace(trim.edge, &trim);
    }
  }
  // RangeAround needs at least one value, so a face without trims gives no regions.
  if (trims.empty()) return {};
  const Units& units = exporter.GetUnits();
  const Surface surface = SurfaceOfPatch(face.GetSurface(), attempt);
  const Patch under = PatchUnder(surface, trims, units, attempt);
  if (!surface.IsAnalytic()) HoldOnPatch(under, surface, trims, exporter);
  patch.Append(under.face);

  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(patch);
  splitter.SetTools(edges);
  splitter.SetFuzzyValue(units.scale * kLinearTolerance);
  splitter.Build();
  Require(!splitter.HasErrors(), SLB_ERROR_operation_failed_c);
  Provenance& provenance = exporter.GetProvenance();
  // This has to come before BordersOf, which asks the provenance for the ids behind each split
  // edge.
  provenance.Follow([&](const TopoDS_Shape& shape) -> auto& { return splitter.Modified(shape); });

  std::vector<Region> regions;
  for (TopExp_Explorer it(splitter.Shape(), TopAbs_FACE); it.More(); it.Next()) {
    regions.push_back({TopoDS::Face(it.Current().Oriented(TopAbs_FORWARD))});
    provenance.Name(it.Current(), face.Id());
  }
  const std::vector<Border> borders = BordersOf(regions, trims, exporter);
  Tally tally(static_cast<int>(regions.size()));
  for (const Border& border : borders) {
    // The rim of the patch has a piece on one side only and relates nothing.
    if (border.left != kNoPiece && border.right != kNoPiece) {
      tally.Relate(border.left, border.right, border.rise);
    }
  }
  const std::vector<int> counts = tally.Counts();
  const int nothing = CountOfNothing(borders, counts, face.Sense());
  // Counts start from an arbitrary piece. Take two nested loops that both turn left, with the
  // innermost piece first: the counts are 0, -1 and -2 going outwards. Nothing counts -2, so they
  // become 2, 1 and 0, and the outermost is dropped.
  for (size_t i = 0; i < regions.size(); ++i) regions[i].count = counts[i] - nothing;
  std::erase_if(regions, [](const Region& region) { return region.count == 0; });
  return regions;
}

void Tally::Relate(int node, int other, int excessOfNode) {
  // Stored both ways, so the walk can cross the border from either side. A node related to itself
  // only passes Counts with an excess of 0.
  neighbours_[other].push_back({node, excessOfNode});
  neighbours_[node].push_back({other, -excessOfNode});
}

std::vector<int> Tally::Counts() const {
  Require(!neighbours_.empty(), SLB_ERROR_operation_failed_c);
  std::vector<int> counts(neighbours_.size()), queue{0};
  std::vector<bool> reached(neighbours_.size());
  reached[0] = true;
  // The queue grows during the loop, hence the index rather than iterators.
  for (size_t i = 0; i < queue.size(); ++i) {
    const int count = counts[queue[i]];
    for (const auto& [node, rise] : neighbours_[queue[i]]) {
      if (!reached[node]) {
        reached[node] = true;
        counts[node] = count + rise;
        queue.push_back(node);
      }
      // Also checks nodes reached earlier. If 1 exceeds 0 by 1 and 2 exceeds 1 by 1, then 2 counts
      // 2, and a claim that it exceeds 0 by 1 fails.
      Require(counts[node] == count + rise, SLB_ERROR_operation_failed_c);
    }
  }
  Require(queue.size() == counts.size(), SLB_ERROR_operation_failed_c);
  return counts;
}

}  // namespace corvane::bridge
