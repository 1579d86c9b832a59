#include "geom/edge_neighbours.h"

#include <optional>

#include "geom/numerics.h"

namespace corvane {
namespace {

// The sides of a cell may bulge out between the points that are measured, as in `StaysClear`, and a
// point's lean may stray beyond what is measured by as much.
constexpr double kBulge = 1.25;
// How clearly every point of a cell must lean towards its face's side, as the cosine of its
// direction from the edge with the line that divides the two sides.
constexpr double kLeastLean = 0.1;
// How far apart the faces' directions away from the edge must be, as the distance between unit
// vectors: about 30 degrees.
constexpr double kLeastSpread = 0.5;
// Each face's cells. The proof is tried on every pair of neighbours that the closed forms do not
// settle, so it must give up about as soon as the search it saves would have been done.
constexpr int kMaxCells = 160;
// Where each face's direction away from the edge is measured along it.
constexpr int kLeanSteps = 8;

// The side of a face's parameter box that the edge runs along.
struct BoxSide {
  const Surface* surface = nullptr;
  UVBox box;
  int fixed = 0;        // The parameter that is constant along it,
  bool atHigh = false;  // at the high end of its range.

  double Value() const { return atHigh ? box[fixed].high : box[fixed].low; }
  UV At(double t) const { return fixed == 0 ? UV{Value(), t} : UV{t, Value()}; }
  // Exactly, as the cells' bounds come from halving the box.
  bool Holds(const UV& uv) const { return uv[fixed] == Value(); }

  // Into the face, away from the side and square to it, at the point of the side at `t`.
  Vec3 Inward(double t) const {
    const SurfacePoint point = surface->Evaluate(At(t));
    const Vec3 across = (atHigh ? -1.0 : 1.0) * (fixed == 0 ? point.du : point.dv);
    const Vec3 along = Unit(fixed == 0 ? point.dv : point.du);
    return Unit(across - Dot(across, along) * along);
  }
  // The point of the side nearest to `point`, sought from the point of the side at `t`.
  Vec3 NearestOnSide(const Vec3& point, double t) const {
    constexpr int kSteps = 2;
    const Interval& range = box[1 - fixed];
    for (int step = 0; step < kSteps; ++step) {
      const SurfacePoint here = surface->Evaluate(At(t));
      const Vec3& along = fixed == 0 ? here.dv : here.du;
      const double squared = SquaredLength(along);
      if (!(squared > 0)) break;
      t = range.Clamp(t - Dot(here.position - point, along) / squared);
    }
    return surface->Position(At(t));
  }
};

std::optional<BoxSide> SideAlong(const TrimmedFace& face, const Arc& edge, double reach) {
  const Vec3 ends[] = {edge.At(0), edge.At(1)};
  for (int fixed : {0, 1}) {
    for (bool atHigh : {false, true}) {
      const BoxSide side{&face.GetSurface(), face.ParameterBox(), fixed, atHigh};
      const Interval along = side.box[1 - fixed];
      const Vec3 first = side.surface->Position(side.At(along.low));
      const Vec3 last = side.surface->Position(side.At(along.high));
      const bool sameWay =
          AreCoincident(first, ends[0], reach) && AreCoincident(last, ends[1], reach);
      const bool otherWay =
          AreCoincident(first, ends[1], reach) && AreCoincident(last, ends[0], reach);
      if ((sameWay || otherWay) && std::ranges::all_of(EvenSteps(along, kLeanSteps), [&](double t) {
            return edge.Project(side.surface->Position(side.At(t))).distance <= reach;
          })) {
        return side;
      }
    }
  }
  return std::nullopt;
}

// A face's direction away from the edge at a parameter of the edge.
struct Lean {
  double t = 0;
  Vec3 direction;
};

std::vector<Lean> LeansAlong(const BoxSide& side, const Arc& edge) {
  std::vector<Lean> leans;
  for (double s : EvenSteps(side.box[1 - side.fixed], kLeanSteps)) {
    const UV uv = side.At(s);
    const double t = edge.Project(side.surface->Position(uv)).parameter;
    leans.push_back({t, side.Inward(s)});
  }
  std::ranges::sort(leans, {}, &Lean::t);
  return leans;
}

// Straight between the places where it was measured; the first or last beyond them.
Vec3 LeanAt(const std::vector<Lean>& leans, double t) {
  if (t <= leans.front().t) return leans.front().direction;
  if (t >= leans.back().t) return leans.back().direction;
  const auto after = std::ranges::upper_bound(leans, t, {}, &Lean::t);
  const Lean& before = after[-1];
  return Lerp(before.direction, after->direction, (t - before.t) / (after->t - before.t));
}

// Tells the two sides of the edge apart. A point leans by the cosine of its direction from its
// nearest point of the edge with the line from the first face's direction to the second's there.
// That is a function of the point alone, so no point can lean both ways.
//
// A face's own points are measured from their nearest points of the face's side instead: that lean
// is smooth up to the side, where the true one wavers with the seam between face and edge. Where
// the seam is narrow beside the distance from the edge, the two differ by little (`SeamError`).
class EdgeSides {
 public:
  EdgeSides(const Arc& edge, const BoxSide& first, const BoxSide& second)
      : edge_(edge), first_(LeansAlong(first, edge)), second_(LeansAlong(second, edge)) {}

  bool AreSpread() const {
    for (const std::vector<Lean>* leans : {&first_, &second_}) {
      for (const Lean& lean : *leans) {
        if (!(Distance(LeanAt(first_, lean.t), LeanAt(second_, lean.t)) > kLeastSpread)) {
          return false;
        }
      }
    }
    return true;
  }

  // Towards the second face's side, positive; of a point of `side`'s face at `uv`.
  double LeanOf(const Vec3& point, const BoxSide& side, const UV& uv) const {
    const double t = edge_.Project(point).parameter;
    const Vec3 divider = Unit(LeanAt(second_, t) - LeanAt(first_, t));
    const double along = uv[1 - side.fixed];
    const Vec3 away = side.Holds(uv) ? Vec3{} : point - side.NearestOnSide(point, along);
    return Dot(SquaredLength(away) > 0 ? Unit(away) : side.Inward(along), divider);
  }

  // How far from the edge its nearest point is the one that a lean is measured from: the edge's
  // length, and half its least radius of bend.
  double Reach() const {
    constexpr int kSteps = 8;
    double length = 0, bend = 0;
    Vec3 last = edge_.At(0);
    for (double t : EvenSteps(edge_.range, kSteps)) {
      const CurvePoint point = edge_.curve.Evaluate(t);
      length += Distance(point.position, last);
      last = point.position;
      bend = std::max(bend, Length(point.Curvature()));
    }
    return bend > 0 ? std::min(length, 0.5 / bend) : length;
  }

  double DistanceTo(const Vec3& point) const { return edge_.Project(point).distance; }

 private:
  Arc edge_;
  std::vector<Lean> first_, second_;
};

// A cell of a surface's parameters, measured at its corners, the middles of its sides and its
// middle: the point at (i, j) of the three-by-three grid over (u, v) is at 3 j + i. A half of a
// cell takes two thirds of its points, and their leans once known, from the whole.
struct CellPoints {
  UVBox box;
  std::array<UV, 9> uvs;
  std::array<Vec3, 9> points;
  std::array<std::optional<double>, 9> leans;

  CellPoints(const Surface& surface, const UVBox& whole) : box(whole) {
    for (int i = 0; i < 9; ++i) Measure(surface, i);
  }

  // The half of `whole` on the low or high side of the middle of parameter `cut`.
  CellPoints(const Surface& surface, const CellPoints& whole, int cut, bool high) : box(whole.box) {
    (high ? box[cut].low : box[cut].high) = whole.box[cut].Middle();
    // Along the cut parameter, grid places 0 and 2 of the half are 0 and 1, or 1 and 2, of the
    // whole; place 1 is new.
    for (int i = 0; i < 9; ++i) {
      const int along = cut == 0 ? i % 3 : i / 3;
      if (along == 1) {
        Measure(surface, i);
        continue;
      }
      const int from = (along == 0 ? 0 : 1) + (high ? 1 : 0);
      const int source = cut == 0 ? i - along + from : i - 3 * along + 3 * from;
      uvs[i] = whole.uvs[source];
      points[i] = whole.points[source];
      leans[i] = whole.leans[source];
    }
  }

  const Vec3& Middle() const { return points[4]; }
  double Reach() const {
    double reach = 0;
    for (const Vec3& point : points) reach = std::max(reach, Distance(point, Middle()));
    return reach;
  }
  // Whether the cell is longer across u than across v, through its middle.
  bool IsLongerInU() const {
    return Distance(points[3], points[4]) + Distance(points[4], points[5]) >=
           Distance(points[1], points[4]) + Distance(points[4], points[7]);
  }

 private:
  void Measure(const Surface& surface, int i) {
    const double us[] = {box.u.low, box.u.Middle(), box.u.high};
    const double vs[] = {box.v.low, box.v.Middle(), box.v.high};
    uvs[i] = {us[i % 3], vs[i / 3]};
    points[i] = surface.Position(uvs[i]);
  }
};

// How much a face's lean of a point at least `distance` from the edge may differ from the point's
// true lean, where the face's side is within `seamWidth` of the edge: by the angle that the seam
// subtends at the point, as a change of direction by an angle changes a lean by no more than that.
double SeamError(double seamWidth, double distance) {
  return std::asin(std::min(1.0, seamWidth / distance));
}

// Whether every point of the cell leans clearly the way `sign` says, for all that the lean may
// stray between the points measured and differ by `seamError` from the point's true lean.
bool LeansAllOneWay(CellPoints& cell, const BoxSide& side, const EdgeSides& sides, double sign,
                    double seamError) {
  const double least = kLeastLean + seamError;
  std::array<double, 9> leans;
  for (int i = 0; i < 9; ++i) {
    if (!cell.leans[i]) cell.leans[i] = sides.LeanOf(cell.points[i], side, cell.uvs[i]);
    leans[i] = sign * *cell.leans[i];
    if (!(leans[i] > least)) return false;
  }
  double stray = 0;
  for (double lean : leans) stray = std::max(stray, std::abs(lean - leans[4]));
  return leans[4] - kBulge * stray > least;
}

// Whether each point of the surface over the side's box is within `region` either farther than
// `margin` from `other`, or near the edge and leaning the way `sign` says.
bool KeepsToItsSide(const BoxSide& side, const EdgeSides& sides, double sign, double seamWidth,
                    double edgeReach, const Surface& other, double margin, const Box3& region) {
  const double reach = sides.Reach();
  std::vector<CellPoints> cells{CellPoints(*side.surface, side.box)};
  for (int looked = 0; !cells.empty(); ++looked) {
    if (looked == kMaxCells) return false;
    CellPoints cell = std::move(cells.back());
    cells.pop_back();
    const double spread = kBulge * cell.Reach();
    if (!std::isfinite(spread)) return false;
    if (Box3::Around(cell.Middle()).DistanceTo(region) > spread) continue;
    // Points as near as that are at the edge. Only at its ends do cells get so small: the faces
    // part there in every direction between those of the edges that meet at the vertex.
    const double fromEdge = sides.DistanceTo(cell.Middle());
    if (fromEdge + spread <= edgeReach) continue;
    const bool nearEdge = fromEdge + spread < reach;
    if (nearEdge && LeansAllOneWay(cell, side, sides, sign,
                                   SeamError(seamWidth, std::max(edgeReach, fromEdge - spread)))) {
      continue;
    }
    // Beside the edge the other surface comes near, and smaller cells may yet show their lean.
    const double clearance = Distance(cell.Middle(), other.Project(cell.Middle()).position);
    if (!nearEdge && !(clearance > margin)) return false;
    if (clearance > spread + margin) continue;
    const int cut = cell.IsLongerInU() ? 0 : 1;
    for (bool high : {false, true}) cells.emplace_back(*side.surface, cell, cut, high);
  }
  return true;
}

}  // namespace

bool MeetOnlyAlong(const TrimmedFace& a, const TrimmedFace& b, const Arc& edge, double tolerance,
                   double margin, const Box3& region) {
  const double seamWidth = tolerance + kLinearTolerance;
  const std::optional<BoxSide> first = SideAlong(a, edge, seamWidth);
  const std::optional<BoxSide> second = first ? SideAlong(b, edge, seamWidth) : std::nullopt;
  if (!second) return false;
  // Nearer than this, a point is at the edge. Farther, the seam subtends less than 30 degrees.
  const double edgeReach = margin + 2 * tolerance;
  const EdgeSides sides(edge, *first, *second);
  return sides.AreSpread() &&
         KeepsToItsSide(*first, sides, -1, seamWidth, edgeReach, b.GetSurface(), margin, region) &&
         KeepsToItsSide(*second, sides, 1, seamWidth, edgeReach, a.GetSurface(), margin, region);
}

}  // namespace corvane
