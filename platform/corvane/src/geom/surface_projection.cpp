// The nearest point of a surface. Analytic surfaces have closed forms; swept, spun and pipe
// surfaces need a search along one curve; only B-surfaces need one in two parameters.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "corvane/geom/shapes.h"
#include "geom/curve_projector.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

namespace corvane {
namespace {

using Start = std::optional<UV>;

// ---- Analytic surfaces ----

// A point in the half plane through an axis that holds it.
struct HalfPlane {
  HalfPlane(const Frame& frame, const Vec3& point) : frame(frame) {
    const Vec3 local = frame.ToLocal(point);
    radius = std::sqrt(local.x * local.x + local.y * local.y);
    height = local.z;
    angle = std::atan2(local.y, local.x);
    out = radius > 0 ? (local.x * frame.reference + local.y * frame.Y()) / radius : frame.reference;
  }

  // The foot, given the normal's components in the half plane.
  SurfaceFoot Foot(const Vec3& point, double v, double outwards, double upwards,
                   double distance) const {
    const Vec3 normal = outwards * out + upwards * frame.axis;
    return {{angle, v}, point - distance * normal, normal, distance};
  }

  // The foot at a pointed end on the axis. `side` is the sign of the distance.
  SurfaceFoot FootAtTip(const Vec3& point, double v, double tipHeight, double side,
                        double upwards) const {
    const Vec3 tip = frame.origin + tipHeight * frame.axis;
    const double distance = Distance(point, tip);
    const Vec3 normal =
        distance > kLinearTolerance ? side * (point - tip) / distance : upwards * frame.axis;
    return {{angle, v}, tip, normal, side * distance};
  }

  const Frame& frame;
  double radius;
  double height;
  double angle;
  Vec3 out;
};

SurfaceFoot ProjectOnCone(const Cone& cone, const Vec3& point) {
  const HalfPlane half(cone.frame, point);
  const double cosine = std::cos(cone.halfAngle), sine = std::sin(cone.halfAngle);
  const double distance = (half.radius - cone.radius) * cosine - half.height * sine;
  const double v = half.height + distance * sine;
  if (const double apex = -cone.radius * cosine / sine; v <= apex) {
    return half.FootAtTip(point, apex, apex, 1, -1);
  }
  return half.Foot(point, v, cosine, -sine, distance);
}

// A sphere is the torus of major radius 0.
SurfaceFoot ProjectOnRound(const Frame& frame, double major, double minor, const Vec3& point) {
  const HalfPlane half(frame, point);
  const double across = half.radius - major;
  const double spoke = std::sqrt(across * across + half.height * half.height);
  const double cosine = spoke > 0 ? across / spoke : 1, sine = spoke > 0 ? half.height / spoke : 0;
  if (major + minor * cosine < 0) {
    const double up = std::copysign(1.0, half.height);
    return half.FootAtTip(point, up * std::acos(-major / minor),
                          up * std::sqrt(Square(minor) - Square(major)), SignOf(major < 0), up);
  }
  return half.Foot(point, std::atan2(sine, cosine), cosine, sine, spoke - minor);
}

// ---- Surfaces made from a curve ----

template <class Function>
double MinimiseAlong(const Curve& curve, const Function& residual, std::optional<double> start) {
  const double period = curve.Period();
  if (!start) return MinimiseOver(residual, curve.Spans(curve.Range()));
  const Interval range = period > 0 ? Interval{*start - period, *start + period} : curve.Range();
  return MinimiseFrom(residual, *start, range,
                      curve.As<Line>() ? kInfinity : ParameterScale(curve));
}

std::optional<double> Coordinate(const Start& start, int parameter) {
  return start ? std::optional((*start)[parameter]) : std::nullopt;
}

UV InvertSwept(const SweptSurface& swept, const Vec3& point, const Start& start) {
  const auto gap = [&](double t) {
    const CurvePoint p = swept.profile.Evaluate(t);
    return Residual{Reject(p.position - point, swept.direction), Reject(p.first, swept.direction)};
  };
  const double u = MinimiseAlong(swept.profile, gap, Coordinate(start, 0));
  return {u, Dot(point - swept.profile.Position(u), swept.direction)};
}

UV InvertSpun(const SpunSurface& spun, const Vec3& point, const Start& start) {
  const Vec3& axis = spun.axis.direction;
  const Vec3 target = point - spun.axis.origin, targetOut = Reject(target, axis);
  const Interval range = spun.profile.Range();
  const auto gap = [&](double t) {
    const CurvePoint p = spun.profile.Evaluate(t);
    const Vec3 arm = p.position - spun.axis.origin, out = Reject(arm, axis);
    // A profile that ends on the axis is moving straight away from it, or towards it.
    const double outwards = Length(out) > kLinearTolerance
                                ? Dot(p.first, Unit(out))
                                : SignOf(t < range.Middle()) * Length(Reject(p.first, axis));
    return Residual{{Length(out) - Length(targetOut), 0, Dot(arm - target, axis)},
                    {outwards, 0, Dot(p.first, axis)}};
  };
  const double u = MinimiseAlong(spun.profile, gap, Coordinate(start, 0));
  const Vec3 out = Reject(spun.profile.Position(u) - spun.axis.origin, axis);
  return {u, std::atan2(Determinant(axis, out, targetOut), Dot(out, targetOut))};
}

SurfaceFoot ProjectOnPipe(const PipeSurface& pipe, const Vec3& point, const Start& start) {
  const double v =
      start ? FootParameterFrom(pipe.spine, point, start->v) : FootParameter(pipe.spine, point);
  const Frame section = SectionOf(pipe, v);
  const HalfPlane half(section, point);
  return {{half.angle, v},
          section.origin + pipe.radius * half.out,
          half.out,
          half.radius - pipe.radius};
}

// ---- B-surfaces ----

// Newton's step towards the foot where the distance is convex, else the step in the tangent plane.
// A parameter that is pushed against its border stays there.
UV StepTowardsFoot(const SurfacePoint& p, const Vec3& point, const UV& uv, const UVBox& limits) {
  const Vec3 gap = point - p.position;
  const UV pull{Dot(gap, p.du), Dot(gap, p.dv)};
  const auto held = [&](int i) {
    return (uv[i] <= limits[i].low && pull[i] < 0) || (uv[i] >= limits[i].high && pull[i] > 0);
  };
  const double uu = Dot(p.du, p.du) - Dot(gap, p.duu), uvTerm = Dot(p.du, p.dv) - Dot(gap, p.duv);
  const double vv = Dot(p.dv, p.dv) - Dot(gap, p.dvv);
  if (held(0) && held(1)) return {};
  if (held(0)) return vv > 0 ? UV{0, pull.v / vv} : ResolveAlong({}, p.dv, gap);
  if (held(1)) return uu > 0 ? UV{pull.u / uu, 0} : ResolveAlong(p.du, {}, gap);
  const double determinant = uu * vv - uvTerm * uvTerm;
  if (uu <= 0 || determinant <= 1e-9 * uu * vv) return ResolveAlong(p.du, p.dv, gap);
  return {(pull.u * vv - pull.v * uvTerm) / determinant,
          (pull.v * uu - pull.u * uvTerm) / determinant};
}

// Where a descent ended, with the surface's own evaluation there.
struct Descent {
  UV uv;
  std::optional<SurfacePoint> point;  // None where there was no descent.
};

// The parameters a search on the surface keeps within: its range, but for its periods.
UVBox SearchLimits(const Surface& surface) {
  UVBox limits = surface.Range();
  for (int i : {0, 1}) {
    if (surface.Periods()[i] > 0) limits[i] = {-kInfinity, kInfinity};
  }
  return limits;
}

// The last points of B-surfaces that descents on this thread evaluated, by the bits of their
// parameters. Searches go where others went before them: a foot found is the start of the next
// search along an edge or a fitted curve, the searches of a whole surface start in the same few
// cells, and a search asked again retraces its steps. A point found here is the stepper's own
// evaluation, so the bits are the same, and it is counted as evaluated anew, so that a bound on the
// work is reached where it would be without the keep.
//
// The keep holds the handles of the few surfaces that it has points of, so that no other surface
// can come to the same address while they are kept; a point of a surface that has since been let
// go is no longer taken.
class RecentSplinePoints {
 public:
  static RecentSplinePoints& OfThisThread() {
    thread_local RecentSplinePoints recent;
    return recent;
  }

  // The point at `uv`, held until the next point is asked for.
  const SurfacePoint& Evaluate(const Surface& surface, const UV& uv, SplineStepper& stepper) {
    const std::array bits{std::bit_cast<std::uint64_t>(uv.u), std::bit_cast<std::uint64_t>(uv.v)};
    Slot& slot = slots_[SlotOf(bits)];
    const SurfaceShape* shape = &surface.Shape();
    if (slot.shape == shape && slot.bits == bits && held_[slot.held].times == slot.heldTimes) {
      CountWorkTakenAgain({.splinePoints = 1});
      return slot.point;
    }
    slot.point = stepper.Evaluate(uv);
    slot.shape = shape;
    slot.bits = bits;
    slot.held = Hold(surface);
    slot.heldTimes = held_[slot.held].times;
    return slot.point;
  }

 private:
  // Enough for the few searches along one stretch that each check nests, on the few surfaces that
  // it takes in turn.
  static constexpr int kSlotBits = 6;
  static constexpr int kMostHeld = 8;

  struct Slot {
    const SurfaceShape* shape = nullptr;  // The surface's, or none for an empty slot.
    std::array<std::uint64_t, 2> bits{};
    int held = 0;                 // The surface's place among those held,
    std::uint64_t heldTimes = 0;  // and how many surfaces had been held there before it.
    SurfacePoint point;
  };

  struct Held {
    Surface surface;
    std::uint64_t times = 0;  // Surfaces held here so far.
  };

  static size_t SlotOf(const std::array<std::uint64_t, 2>& bits) {
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;  // Mixes every bit into the top ones.
    return static_cast<size_t>(((bits[0] ^ std::rotl(bits[1], 29)) * kSpread) >> (64 - kSlotBits));
  }

  // The place of the surface among those held, taking the place held longest where it is new.
  int Hold(const Surface& surface) {
    if (held_[last_].surface && &held_[last_].surface.Shape() == &surface.Shape()) return last_;
    for (int i = 0; i < kMostHeld; ++i) {
      if (held_[i].surface && &held_[i].surface.Shape() == &surface.Shape()) return last_ = i;
    }
    last_ = next_;
    next_ = (next_ + 1) % kMostHeld;
    held_[last_].surface = surface;
    ++held_[last_].times;
    return last_;
  }

  std::array<Slot, size_t{1} << kSlotBits> slots_;
  std::array<Held, kMostHeld> held_;
  int last_ = 0;  // The place of the surface held last.
  int next_ = 0;  // The place to take for the next new surface.
};

// With a `reach`, the descent ends at the first point within it of `point`: a caller that asks only
// whether the surface comes that near has its answer there, and the nearest point is no farther.
Descent DescendOnSpline(const Surface& surface, const Vec3& point, UV uv, const UVBox& limits,
                        std::optional<double> reach = std::nullopt) {
  constexpr int kMaxSteps = 40;
  constexpr int kMaxHalvings = 12;
  // Steps of a few times the rounding of a distance only follow the rounding of the evaluations,
  // as where the foot lies on a seam or a knot and each side's rounding points back to the other.
  // The foot is then found, and a few such steps in a row end the descent.
  constexpr double kRoundingStep = 4;  // Times the rounding.
  constexpr int kMostRoundingSteps = 2;
  for (int i : {0, 1}) uv[i] = limits[i].Clamp(uv[i]);
  // Most steps stay within one patch of a B-surface, whose control points are then kept.
  std::optional<SplineStepper> stepper;
  RecentSplinePoints* recent = nullptr;
  if (const BSurface* spline = surface.As<BSurface>()) {
    stepper.emplace(*spline);
    recent = &RecentSplinePoints::OfThisThread();
  }
  const auto evaluate = [&](const UV& at) -> SurfacePoint {
    return recent ? recent->Evaluate(surface, at, *stepper) : surface.Evaluate(at);
  };
  SurfacePoint p = evaluate(uv);
  const double noise = 16 * kEpsilon * (Length(point) + Length(p.position));
  double gap = Distance(p.position, point);  // Kept with `p`, which it follows.
  int roundingSteps = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    if (reach && AreCoincident(p.position, point, *reach)) break;
    UV change = StepTowardsFoot(p, point, uv, limits);
    const double length = Length(change.u * p.du + change.v * p.dv);
    if (length <= noise) break;
    roundingSteps = length <= kRoundingStep * noise ? roundingSteps + 1 : 0;
    if (roundingSteps > kMostRoundingSteps) break;
    for (int halving = 0;; ++halving, change = {change.u / 2, change.v / 2}) {
      if (halving == kMaxHalvings) return {uv, p};
      const UV next{limits.u.Clamp(uv.u + change.u), limits.v.Clamp(uv.v + change.v)};
      const SurfacePoint q = evaluate(next);
      const double nextGap = Distance(q.position, point);
      if (nextGap > gap + noise) continue;
      uv = next;
      p = q;
      gap = nextGap;
      break;
    }
  }
  return {uv, p};
}

Descent DescendOnSpline(const Surface& surface, const Vec3& point, const UV& uv) {
  return DescendOnSpline(surface, point, uv, SearchLimits(surface));
}

// Where a search on a B-surface has its evaluation at the end in hand, it takes it again, and
// counts it as evaluated anew.
const SurfacePoint* TakenAgain(const Surface& surface, const Descent& descent) {
  if (!descent.point || !surface.As<BSurface>()) return nullptr;
  CountSplineSurfacePointsTakenAgain(1);
  return &*descent.point;
}

// The few places, of those offered, that are nearest a point, nearest first; of places as near,
// the first offered. A search asks this of every cell of a chart, so it keeps them in place.
// Places come with their squared distances: a square root never falls as its square rises, so a
// place whose square is no less than the farthest kept one's would be turned away by its distance
// too, and its root is never taken.
class NearestStarts {
 public:
  static constexpr size_t kCount = 4;

  void Offer(double squaredDistance, const UV& uv) {
    if (count_ == kCount && squaredDistance >= starts_[kCount - 1].squaredDistance) return;
    const double distance = std::sqrt(squaredDistance);
    if (count_ == kCount && !(distance < starts_[kCount - 1].distance)) return;
    size_t i = count_ < kCount ? count_++ : kCount - 1;
    for (; i > 0 && distance < starts_[i - 1].distance; --i) starts_[i] = starts_[i - 1];
    starts_[i] = {distance, squaredDistance, uv};
  }

  size_t Count() const { return count_; }
  const UV& At(size_t i) const { return starts_[i].uv; }

 private:
  struct Start {
    double distance = 0;
    double squaredDistance = 0;
    UV uv;
  };
  std::array<Start, kCount> starts_;
  size_t count_ = 0;
};

// Descends from the middles of the few cells of a grid that are nearest.
Descent InvertSpline(const Surface& surface, const Vec3& point) {
  const Surface::Chart& chart = surface.Charted();
  NearestStarts starts;
  for (size_t i = 0; i < chart.middles.size(); ++i) {
    starts.Offer(SquaredLength(chart.middles[i] - point), chart.cells[i]);
  }
  Descent best;
  double least = kInfinity;
  for (size_t i = 0; i < starts.Count() && least > kLinearTolerance; ++i) {
    Descent descent = DescendOnSpline(surface, point, starts.At(i));
    const SurfacePoint* reached = TakenAgain(surface, descent);
    const Vec3 position = reached ? reached->position : surface.Position(descent.uv);
    if (const double distance = Distance(position, point); distance < least) {
      least = distance;
      best = std::move(descent);
    }
  }
  return best;
}

// ---- Proving a foot the nearest ----

// The parts of a surface are cut fine enough that a foot's own part and its neighbours hold little
// more than the stretch of the surface around it.
constexpr int kLeastPartsAlong = 8;
// A proof is tried only where it costs less than a search of the whole surface: on a surface of
// degree four or more some way, whose points are dear; on one of degree three some way and of many
// pieces some way, whose search looks at many cells, where on one of few pieces each way a proof
// looks at more parts than the search does points; never on one of lower degree each way, where
// making the nets of its parts costs more than the proofs save; and on nets of few points, since
// the polynomials of a proof have a coefficient for each pair of them. The parts of a surface of
// few pieces are all made at once; on one of many, each is made when a proof first comes near it,
// and the pieces are gathered in blocks, so that a proof looks at the few blocks and pieces near
// its point.
constexpr size_t kMostPartsMadeAtOnce = 128;
constexpr size_t kMostParts = 4096;
constexpr int kBlockSide = 8;  // Pieces of a block along u and along v.
constexpr int kLeastProvedDegree = 3;
constexpr int kLeastDearDegree = 4;
constexpr int kMostNetPoints = 36;
// Those of the squared distance, (2 p + 1) (2 q + 1), are then at most 121, at p = q = 5.
constexpr size_t kMostCoefficients = 121;
// The parts left around a foot that a proof takes at most, and those it bounds more closely than
// by their boxes: a point far from a surface has most of its parts as near as its foot.
constexpr int kMostBlockParts = 16;
constexpr size_t kMostCloseBounds = 16;
// Another point may be nearer than a proved foot by this much: the rounding of a search.
constexpr double kProofSlack = kLinearTolerance / 1000;

bool IsProvable(const BSurface& spline) {
  const bool weighted =
      std::ranges::any_of(spline.weights, [&](double w) { return w != spline.weights.front(); });
  const size_t coefficients = (2 * spline.u.degree + 1) * (2 * spline.v.degree + 1);
  const bool steep = std::max(spline.u.degree, spline.v.degree) >= kLeastProvedDegree;
  return steep && !weighted && !spline.u.periodic && !spline.v.periodic &&
         (spline.u.degree + 1) * (spline.v.degree + 1) <= kMostNetPoints &&
         coefficients <= kMostCoefficients;
}

int PartsPerPiece(const KnotVector& direction) {
  const int pieces = static_cast<int>(direction.Breaks().size()) - 1;
  return std::max(1, (kLeastPartsAlong + pieces - 1) / pieces);
}

std::vector<double> PartCuts(const KnotVector& direction, int each) {
  const std::vector<double> breaks = direction.Breaks();
  std::vector<double> cuts{breaks.front()};
  for (size_t i = 1; i < breaks.size(); ++i) {
    const Interval piece{breaks[i - 1], breaks[i]};
    for (int k = 1; k < each; ++k) cuts.push_back(piece.At(static_cast<double>(k) / each));
    cuts.push_back(piece.high);
  }
  return cuts;
}

// What pairs of Bernstein polynomials of one degree weigh in their product:
// C(n, i) C(n, k) / C(2n, i + k) for pair (i, k), at i * (n + 1) + k.
std::vector<double> ProductShares(int degree) {
  const auto choose = [](int n, int k) {
    double c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
  };
  std::vector<double> shares;
  for (int i = 0; i <= degree; ++i) {
    for (int k = 0; k <= degree; ++k) {
      shares.push_back(choose(degree, i) * choose(degree, k) / choose(2 * degree, i + k));
    }
  }
  return shares;
}

Box3 BoundsOf(const HullNet& net) {
  Box3 bounds;
  for (const Vec3& point : net.points) bounds.Add(point);
  return bounds.Inflated(RoundingMargin(bounds));
}

// The box of the control points that shape one piece: it holds the piece as the nets of its parts
// hold them, if more loosely, for a small share of their price.
Box3 PieceBoundsOf(const BSurface& spline, const UVBox& box) {
  const KnotVector u(spline.u), v(spline.v);
  const int uFirst = u.PieceAt(box.u.low, Side::kAbove) - u.degree;
  const int vFirst = v.PieceAt(box.v.low, Side::kAbove) - v.degree;
  Box3 bounds;
  for (int a = 0; a <= u.degree; ++a) {
    for (int b = 0; b <= v.degree; ++b) {
      bounds.Add(spline.points[(uFirst + a) * spline.v.Count() + vFirst + b]);
    }
  }
  return bounds.Inflated(RoundingMargin(bounds));
}

// The box of a part and the coefficients of the squared distance over it, less the point, from the
// part's own net: those of a product of two polynomials in Bernstein form are the shared sums of
// the products of theirs, and the net times the polynomial 1 raises its degrees.
void ExpandPart(const HullNet& net, const Surface::Chart::Parts& parts,
                const Surface::Chart::Part& part) {
  const int p = net.rows - 1, q = net.columns - 1, columns = 2 * q + 1;
  part.bounds = BoundsOf(net);
  part.centre = (part.bounds.low + part.bounds.high) / 2;
  part.squares.assign((2 * p + 1) * columns, 0.0);
  part.raised.assign(part.squares.size(), Vec3{});
  for (int i = 0; i <= p; ++i) {
    for (int k = 0; k <= p; ++k) {
      const double uShare = parts.shares[0][i * (p + 1) + k];
      for (int j = 0; j <= q; ++j) {
        const Vec3 a = net.At(i, j) - part.centre;
        for (int l = 0; l <= q; ++l) {
          const double share = uShare * parts.shares[1][j * (q + 1) + l];
          const int index = (i + k) * columns + j + l;
          part.squares[index] += share * Dot(a, net.At(k, l) - part.centre);
          part.raised[index] += share * a;
        }
      }
    }
  }
}

// Gives a part the box and coefficients of its net, where the net is its own, as that of a part
// within one piece always is.
void MakePart(const BSurface& spline, const Surface::Chart::Parts& parts, int index) {
  const Surface::Chart::Part& part = parts.grid[index];
  const HullNet net = HullNetOver(spline, part.box);
  if (!net.points.empty() && !net.acrossKnots[0] && !net.acrossKnots[1]) {
    ExpandPart(net, parts, part);
  }
  parts.expanded[index].store(true, std::memory_order_release);
}

// A part with its net's box and coefficients, made the first time it is asked for; none where its
// net is not its own. Where every part was made at once, their work was counted then. A part made
// when first asked for is counted a point each time a proof asks for it, made or kept: about what
// its box's test and the products of its squared distance cost a proof that keeps it, if less
// than the making, and the same whatever proofs came before.
const Surface::Chart::Part* ExpandedPart(const BSurface& spline, const Surface::Chart::Parts& parts,
                                         int index) {
  const Surface::Chart::Part& part = parts.grid[index];
  if (!parts.made) {
    CountSplineSurfacePointsTakenAgain(1);
    if (!parts.expanded[index].load(std::memory_order_acquire)) {
      std::call_once(parts.expanding[index], [&] { MakePart(spline, parts, index); });
    }
  }
  return part.squares.empty() ? nullptr : &part;
}

// The quarter of a block that holds a piece of it.
int QuarterOf(const Surface::Chart::Parts::Block& block, int row, int column) {
  return (row >= block.middle[0] ? 2 : 0) + (column >= block.middle[1] ? 1 : 0);
}

// Blocks of up to so many pieces a side, by row along u, each with the box of its pieces' boxes
// and of those of each of its quarters.
void MakeBlocks(Surface::Chart::Parts& parts, const std::array<int, 2>& pieces) {
  for (int row = 0; row < pieces[0]; row += kBlockSide) {
    for (int column = 0; column < pieces[1]; column += kBlockSide) {
      Surface::Chart::Parts::Block block{.first = {row, column},
                                         .last = {std::min(row + kBlockSide, pieces[0]) - 1,
                                                  std::min(column + kBlockSide, pieces[1]) - 1}};
      block.middle = {row + kBlockSide / 2, column + kBlockSide / 2};
      const auto& low = parts.pieces[row * pieces[1] + column].box;
      const auto& high = parts.pieces[block.last[0] * pieces[1] + block.last[1]].box;
      block.box = {{low.u.low, high.u.high}, {low.v.low, high.v.high}};
      for (int i = block.first[0]; i <= block.last[0]; ++i) {
        for (int j = block.first[1]; j <= block.last[1]; ++j) {
          const Box3& bounds = parts.pieces[i * pieces[1] + j].bounds;
          block.bounds.Add(bounds);
          block.quarters[QuarterOf(block, i, j)].Add(bounds);
        }
      }
      parts.blocks.push_back(block);
    }
  }
}

// Only the pieces' boxes are made at first, on a surface of many pieces; a part's net is made when
// a search first comes within its piece's box.
std::unique_ptr<Surface::Chart::Parts> MakeParts(const BSurface& spline) {
  auto parts = std::make_unique<Surface::Chart::Parts>();
  if (!IsProvable(spline)) return parts;
  const KnotVector u(spline.u), v(spline.v);
  parts->each = {PartsPerPiece(u), PartsPerPiece(v)};
  const bool dear = std::max(spline.u.degree, spline.v.degree) >= kLeastDearDegree;
  if (!dear && parts->each[0] > 1 && parts->each[1] > 1) return parts;
  parts->cuts = {PartCuts(u, parts->each[0]), PartCuts(v, parts->each[1])};
  parts->degrees = {2 * spline.u.degree, 2 * spline.v.degree};
  const auto& [us, vs] = parts->cuts;
  const size_t count = (us.size() - 1) * (vs.size() - 1);
  if (count > kMostParts) return parts;
  parts->shares = {ProductShares(spline.u.degree), ProductShares(spline.v.degree)};
  parts->expanding = std::make_unique<std::once_flag[]>(count);
  parts->expanded = std::make_unique<std::atomic<bool>[]>(count);
  parts->grid.reserve(count);
  for (size_t i = 1; i < us.size(); ++i) {
    for (size_t j = 1; j < vs.size(); ++j) {
      parts->grid.push_back({.box = {{us[i - 1], us[i]}, {vs[j - 1], vs[j]}}});
    }
  }
  // Where pieces are cut, their parts are as few as the pieces of a short surface, and are all
  // made now: they are near nearly every point whose foot is proved.
  if (parts->each[0] * parts->each[1] > 1 && count <= kMostPartsMadeAtOnce) {
    // A part's net costs about what a point does, as a net of the clash search does, and the
    // products of its points about as much again.
    constexpr std::uint64_t kMakingWork = 2;
    for (int index = 0; index < std::ssize(parts->grid); ++index) {
      CountSplineSurfacePointsTakenAgain(kMakingWork);
      MakePart(spline, *parts, index);
    }
    parts->made = true;
  }
  const std::vector<double> uBreaks = u.Breaks(), vBreaks = v.Breaks();
  for (size_t i = 1; i < uBreaks.size(); ++i) {
    for (size_t j = 1; j < vBreaks.size(); ++j) {
      const UVBox box{{uBreaks[i - 1], uBreaks[i]}, {vBreaks[j - 1], vBreaks[j]}};
      parts->pieces.push_back({box, PieceBoundsOf(spline, box)});
    }
  }
  MakeBlocks(*parts, {static_cast<int>(uBreaks.size()) - 1, static_cast<int>(vBreaks.size()) - 1});
  return parts;
}

const Surface::Chart::Parts& PartsOf(const Surface& surface) {
  const Surface::Chart& chart = surface.Charted();
  std::call_once(chart.parting, [&] { chart.parts = MakeParts(*surface.As<BSurface>()); });
  return *chart.parts;
}

// The squared distance from a point to one part of a surface without weights, in Bernstein form
// over the part's box. It is no less than its least coefficient there, and the differences of its
// coefficients bound its second derivatives.
class SquaredGap {
 public:
  SquaredGap(const Surface::Chart::Parts& parts, const Surface::Chart::Part& part,
             const Vec3& point)
      : degrees_(parts.degrees), count_(part.squares.size()) {
    const Vec3 from = point - part.centre;
    const double square = Dot(from, from);
    double largest = square;
    for (size_t k = 0; k < count_; ++k) {
      const double pull = 2 * Dot(from, part.raised[k]);
      coefficients_[k] = part.squares[k] - pull + square;
      largest = std::max(largest, std::abs(part.squares[k]) + std::abs(pull));
    }
    rounding_ = 64 * kEpsilon * largest;
  }

  double Least() const {
    return *std::min_element(coefficients_.begin(), coefficients_.begin() + count_) - rounding_;
  }

  // Whether the second derivatives hold the Hessian positive throughout the part, with room for the
  // rounding of the coefficients.
  bool IsConvex() const {
    const int m = degrees_[0], n = degrees_[1];
    const double margin = 4 * rounding_;
    double alongU = kInfinity, alongV = kInfinity, across = 0;
    for (int i = 0; i + 2 <= m; ++i) {
      for (int j = 0; j <= n; ++j) {
        alongU = std::min(alongU, At(i + 2, j) - 2 * At(i + 1, j) + At(i, j));
      }
    }
    if (!(alongU > margin)) return false;
    for (int i = 0; i <= m; ++i) {
      for (int j = 0; j + 2 <= n; ++j) {
        alongV = std::min(alongV, At(i, j + 2) - 2 * At(i, j + 1) + At(i, j));
      }
    }
    if (!(alongV > margin)) return false;
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j) {
        across =
            std::max(across, std::abs(At(i + 1, j + 1) - At(i + 1, j) - At(i, j + 1) + At(i, j)));
      }
    }
    alongU -= margin;
    alongV -= margin;
    across += margin;
    // In the part's own unit parameters the second derivatives are these differences times
    // m (m - 1), n (n - 1) and m n.
    return (m - 1) * (n - 1) * alongU * alongV > m * n * Square(across);
  }

 private:
  double At(int i, int j) const { return coefficients_[i * (degrees_[1] + 1) + j]; }

  std::array<int, 2> degrees_;
  size_t count_;
  std::array<double, kMostCoefficients> coefficients_;
  double rounding_ = 0;
};

bool Overlap(const UVBox& a, const UVBox& b) {
  return a.u.low <= b.u.high && b.u.low <= a.u.high && a.v.low <= b.v.high && b.v.low <= a.v.high;
}

double SquaredDistanceTo(const Box3& box, const Vec3& point) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double out = std::max(std::max(box.low[i] - point[i], point[i] - box.high[i]), 0.0);
    sum += out * out;
  }
  return sum;
}

// Calls `visit` with each piece of the blocks that are not `isFar`, by block and by row within it,
// while it answers true, passing over the pieces of the quarters of a block that are `isFar`.
// Whether it was answered true throughout. A piece within a box that is far is far too, so `visit`
// must answer true at once for a piece that is far and do nothing else.
template <class IsFar, class Visit>
bool VisitPiecesNear(const Surface::Chart::Parts& parts, const IsFar& isFar, const Visit& visit) {
  const int pieceColumns = static_cast<int>(parts.cuts[1].size() - 1) / parts.each[1];
  for (const Surface::Chart::Parts::Block& block : parts.blocks) {
    if (isFar(block.bounds)) continue;
    std::array<bool, 4> farQuarters{};
    for (int quarter = 0; quarter < 4; ++quarter) {
      farQuarters[quarter] = isFar(block.quarters[quarter]);
    }
    for (int row = block.first[0]; row <= block.last[0]; ++row) {
      for (int column = block.first[1]; column <= block.last[1]; ++column) {
        if (farQuarters[QuarterOf(block, row, column)]) continue;
        if (!visit(row * pieceColumns + column)) return false;
      }
    }
  }
  return true;
}

int PartAlong(const std::vector<double>& cuts, double t) {
  const auto after = std::ranges::upper_bound(cuts, t);
  return std::clamp(static_cast<int>(after - cuts.begin()) - 1, 0,
                    static_cast<int>(cuts.size()) - 2);
}

// Whether no point of the surface within `limits` is nearer than the foot at `uv`, where the
// surface's evaluation is `at`, by more than the slack. The parts whose boxes or squared distances
// keep them as far off are set aside. Those left must lie in one block of parts, with the foot's
// own, over all of which the squared distance is convex: it then lies above its tangent plane at
// the foot, which the foot's small gradient holds within the slack of the foot's own.
bool IsProvedNearest(const Surface& surface, const Vec3& point, const UV& uv,
                     const SurfacePoint& at, const UVBox& limits) {
  const Surface::Chart::Parts& parts = PartsOf(surface);
  if (parts.grid.empty()) return false;
  const double distance = Distance(point, at.position);
  if (distance <= kProofSlack) return true;
  const double least = Square(distance - kProofSlack);
  const auto isFar = [&](const Box3& box) { return SquaredDistanceTo(box, point) >= least; };
  // The few parts whose squared distances are asked for, each once. One costs a few products of
  // its coefficients, a small share of what a point does, and is left out of the count of work as
  // a box's test is.
  std::vector<std::pair<int, SquaredGap>> gaps;
  gaps.reserve(kMostCloseBounds + kMostBlockParts);
  const auto gapOf = [&](int index, const Surface::Chart::Part& part) -> const SquaredGap& {
    for (const auto& [known, gap] : gaps) {
      if (known == index) return gap;
    }
    return gaps.emplace_back(index, SquaredGap(parts, part, point)).second;
  };
  // Each part made when first asked for is asked for once, and so its work counted once.
  std::vector<std::pair<int, const Surface::Chart::Part*>> asked;
  const auto partAt = [&](int index) {
    const BSurface& spline = *surface.As<BSurface>();
    if (parts.made) return ExpandedPart(spline, parts, index);
    for (const auto& [known, part] : asked) {
      if (known == index) return part;
    }
    return asked.emplace_back(index, ExpandedPart(spline, parts, index)).second;
  };
  const int columns = static_cast<int>(parts.cuts[1].size()) - 1;
  const int pieceColumns = columns / parts.each[1];
  int low[2] = {PartAlong(parts.cuts[0], uv.u), PartAlong(parts.cuts[1], uv.v)};
  int high[2] = {low[0], low[1]};
  bool anyLeft = false;
  // Whether the parts of one piece that come nearer than the foot could be gathered.
  const auto gatherPiece = [&](int piece) {
    const auto& [pieceBox, pieceBounds] = parts.pieces[piece];
    if (!Overlap(pieceBox, limits) || isFar(pieceBounds)) return true;
    const int firstRow = piece / pieceColumns * parts.each[0];
    const int firstColumn = piece % pieceColumns * parts.each[1];
    for (int row = firstRow; row < firstRow + parts.each[0]; ++row) {
      for (int column = firstColumn; column < firstColumn + parts.each[1]; ++column) {
        const int index = row * columns + column;
        if (!Overlap(parts.grid[index].box, limits)) continue;
        const Surface::Chart::Part* part = partAt(index);
        if (!part) return false;
        if (isFar(part->bounds)) continue;
        if (gaps.size() == kMostCloseBounds) return false;
        if (gapOf(index, *part).Least() >= least) continue;
        anyLeft = true;
        low[0] = std::min(low[0], row), high[0] = std::max(high[0], row);
        low[1] = std::min(low[1], column), high[1] = std::max(high[1], column);
      }
    }
    return true;
  };
  if (!VisitPiecesNear(parts, isFar, gatherPiece)) return false;
  if (!anyLeft) return true;
  if ((high[0] - low[0] + 1) * (high[1] - low[1] + 1) > kMostBlockParts) return false;
  for (int row = low[0]; row <= high[0]; ++row) {
    for (int column = low[1]; column <= high[1]; ++column) {
      const int index = row * columns + column;
      if (!Overlap(parts.grid[index].box, limits)) continue;
      const Surface::Chart::Part* part = partAt(index);
      if (!part || !gapOf(index, *part).IsConvex()) return false;
    }
  }
  const Vec3 gap = at.position - point;
  const UV slope{2 * Dot(gap, at.du), 2 * Dot(gap, at.dv)};
  double bound = Square(distance);
  for (int i : {0, 1}) {
    const double from = std::max(parts.cuts[i][low[i]], limits[i].low) - uv[i];
    const double to = std::min(parts.cuts[i][high[i] + 1], limits[i].high) - uv[i];
    bound += std::min(slope[i] * from, slope[i] * to);
  }
  return bound >= least;
}

SurfaceFoot FootAt(const Surface& surface, const UV& uv, const Vec3& point) {
  const auto [position, normal] = PositionAndNormal(surface, uv);
  return {uv, position, normal, Dot(point - position, normal)};
}

SurfaceFoot FootAt(const Surface& surface, const Descent& descent, const Vec3& point) {
  const SurfacePoint* reached = TakenAgain(surface, descent);
  if (!reached) return FootAt(surface, descent.uv, point);
  const auto [position, normal] = PositionAndNormal(surface, descent.uv, *reached);
  return {descent.uv, position, normal, Dot(point - position, normal)};
}

Descent Descend(const Surface& surface, const Vec3& point, const Start& start) {
  return start ? DescendOnSpline(surface, point, *start) : InvertSpline(surface, point);
}

SurfaceFoot FindFoot(const Surface& surface, const Vec3& point, const Start& start);

// The base's foot, moved out along its normal: a point of the offset, and its foot unless another
// point of it is nearer. `least` is the distance that no point of the offset comes nearer than.
struct CarriedFoot {
  SurfaceFoot foot;
  double least = 0;
};

CarriedFoot CarryBaseFoot(const OffsetSurface& offset, const Vec3& point, const Start& start) {
  // On a B-surface the foot's point and the curvatures that tell the fold come together.
  std::optional<PointShape> baseShape;
  SurfaceFoot foot;
  if (offset.base.As<BSurface>()) {
    const Descent descent = Descend(offset.base, point, start);
    const UV& uv = descent.uv;
    const SurfacePoint* reached = TakenAgain(offset.base, descent);
    baseShape = reached ? ShapeAt(offset.base, uv, *reached) : ShapeAt(offset.base, uv);
    const Vec3& normal = baseShape->shape.normal;
    foot = {uv, baseShape->position, normal, Dot(point - baseShape->position, normal)};
  } else {
    foot = FindFoot(offset.base, point, start);
  }
  // Every point of the offset is within the offset distance of the base, whose nearest point is
  // the foot: none is nearer than this.
  const double least = Distance(point, foot.position) - std::abs(offset.distance);
  foot.position += offset.distance * foot.normal;
  foot.distance -= offset.distance;
  if (FoldOf(offset, baseShape ? baseShape->shape : offset.base.Curvatures(foot.uv)) < 0) {
    foot.normal = -foot.normal;
    foot.distance = -foot.distance;
  }
  return {foot, least};
}

// Whether the base's foot carried out is the offset's foot, as far as a search could tell. Where
// another stretch of the base is nearer than the offset distance, or the offset goes past a centre
// of curvature, it need not be.
bool IsOffsetFoot(const OffsetSurface& offset, const CarriedFoot& carried, const Vec3& point) {
  const double gap = std::abs(carried.foot.distance);
  if (gap <= kLinearTolerance) return true;
  // Further from the offset than the offset is from the base, and no nearer the base than that:
  // further out the two feet part by little. A point within the offset distance of the base on
  // its other side may lie on the offset of another stretch, as where a surface carried on past
  // its border comes round to its own far end.
  if (gap >= std::abs(offset.distance) && carried.least >= 0) return true;
  // A point beyond the offset, seen from the base, has its foot there already.
  return Distance(carried.foot.position, point) - carried.least <= kLinearTolerance / 4;
}

// The offset itself searched for a point nearer than the carried foot, which stands unless the
// search finds one nearer by more than rounding.
SurfaceFoot SearchOffset(const Surface& surface, const SurfaceFoot& carried, const Vec3& point,
                         const Start& start) {
  const SurfaceFoot searched = FootAt(surface, Descend(surface, point, start).uv, point);
  const double gain = Distance(carried.position, point) - Distance(searched.position, point);
  return gain > kLinearTolerance / 2 ? searched : carried;
}

// The base's foot carried out, unless the offset itself holds a point nearer.
SurfaceFoot ProjectOnOffset(const Surface& surface, const OffsetSurface& offset, const Vec3& point,
                            const Start& start) {
  const CarriedFoot carried = CarryBaseFoot(offset, point, start);
  if (IsOffsetFoot(offset, carried, point)) return carried.foot;
  return SearchOffset(surface, carried.foot, point, start);
}

// Periodic parameters are left wherever they fall.
SurfaceFoot FindFoot(const Surface& surface, const Vec3& point, const Start& start) {
  return std::visit(
      Match{
          [&](const Plane& plane) {
            const Vec3 local = plane.frame.ToLocal(point), &normal = plane.frame.axis;
            return SurfaceFoot{{local.x, local.y}, point - local.z * normal, normal, local.z};
          },
          [&](const Cylinder& cylinder) {
            const HalfPlane half(cylinder.frame, point);
            return half.Foot(point, half.height, 1, 0, half.radius - cylinder.radius);
          },
          [&](const Cone& cone) { return ProjectOnCone(cone, point); },
          [&](const Sphere& s) { return ProjectOnRound(s.frame, 0, s.radius, point); },
          [&](const Torus& t) {
            return ProjectOnRound(t.frame, t.majorRadius, t.minorRadius, point);
          },
          [&](const BSurface&) { return FootAt(surface, Descend(surface, point, start), point); },
          [&](const SweptSurface& s) {
            return FootAt(surface, InvertSwept(s, point, start), point);
          },
          [&](const SpunSurface& s) { return FootAt(surface, InvertSpun(s, point, start), point); },
          [&](const OffsetSurface& offset) {
            return ProjectOnOffset(surface, offset, point, start);
          },
          [&](const PipeSurface& pipe) { return ProjectOnPipe(pipe, point, start); }},
      surface.Shape());
}

}  // namespace

// A grid of the middles of a B-surface's cells, at most so many a side, and the boxes of its
// patches. Made once, whichever search asks first.
const Surface::Chart& Surface::Charted() const {
  std::call_once(data_->charting, [&] {
    constexpr size_t kMaxCells = 24;
    constexpr size_t kLeastCells = 3;
    auto chart = std::make_shared<Chart>();
    const UVBox range = Range();
    std::array<std::vector<double>, 2> lines;
    for (int i : {0, 1}) {
      std::vector<double> spans = Spans(i, range[i]);
      if (spans.size() <= kLeastCells) spans = EvenSteps(range[i], kLeastCells);
      const size_t stride = 1 + spans.size() / kMaxCells;
      for (size_t k = 1; k < spans.size(); k += stride) {
        lines[i].push_back((spans[k - 1] + spans[k]) / 2);
      }
    }
    for (double u : lines[0]) {
      for (double v : lines[1]) {
        chart->cells.push_back({u, v});
        chart->middles.push_back(Position({u, v}));
      }
    }
    if (const auto* spline = As<BSurface>();
        spline && std::ranges::all_of(spline->weights, [](double w) { return w > 0; })) {
      const KnotVector u(spline->u), v(spline->v);
      const std::vector<double> uBreaks = u.Breaks(), vBreaks = v.Breaks();
      const int stride = spline->v.Count();
      for (size_t i = 1; i < uBreaks.size(); ++i) {
        const int uFirst = u.PieceAt(uBreaks[i - 1], Side::kAbove) - u.degree;
        for (size_t j = 1; j < vBreaks.size(); ++j) {
          const int vFirst = v.PieceAt(vBreaks[j - 1], Side::kAbove) - v.degree;
          Box3 box;
          for (int a = 0; a <= u.degree; ++a) {
            for (int b = 0; b <= v.degree; ++b) {
              const int index =
                  ((uFirst + a) % spline->u.Count()) * stride + (vFirst + b) % spline->v.Count();
              box.Add(spline->points[index]);
            }
          }
          chart->patches.push_back(box);
          chart->patchRanges.push_back(
              {{uBreaks[i - 1], uBreaks[i]}, {vBreaks[j - 1], vBreaks[j]}});
        }
      }
    }
    data_->chart = std::move(chart);
  });
  return *data_->chart;
}

namespace {

// Periodic parameters near the start, or without one in the range.
SurfaceFoot InPeriod(const Surface& surface, SurfaceFoot foot, const Start& start) {
  const UV periods = surface.Periods();
  for (int i : {0, 1}) {
    if (periods[i] == 0) continue;
    if (start) {
      foot.uv[i] = WrapNear(foot.uv[i], (*start)[i], periods[i]);
      continue;
    }
    // Rounding must not carry a point on the seam to the far end of the period.
    const double low = surface.Range()[i].low, slack = 64 * kEpsilon * periods[i];
    foot.uv[i] = std::max(low, WrapFrom(foot.uv[i], low - slack, periods[i]));
  }
  return foot;
}

}  // namespace

namespace {

// A search of the whole of a B-surface, kept for the bits of the point, and charged again when it
// is taken again. One at no number is not kept.
SurfaceFoot ProjectOnSplineWhole(const Surface& surface, const Vec3& point) {
  const auto search = [&] { return InPeriod(surface, FindFoot(surface, point, std::nullopt), {}); };
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    return search();
  }
  const Surface::Chart& chart = surface.Charted();
  const std::array key{std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(point.y),
                       std::bit_cast<std::uint64_t>(point.z)};
  {
    std::unique_lock lock(chart.keeping);
    if (const auto found = chart.kept.find(key); found != chart.kept.end()) {
      const Surface::Chart::KeptFoot again = found->second;
      lock.unlock();
      CountWorkTakenAgain(again.cost);
      return again.foot;
    }
  }
  const CountedWork before = CountedWorkSoFar();
  const SurfaceFoot foot = search();
  const CountedWork cost = CountedWorkSince(before);
  const std::lock_guard lock(chart.keeping);
  if (chart.kept.size() < Surface::Chart::kMostKeptFeet) {
    chart.kept.emplace(key, Surface::Chart::KeptFoot{foot, cost});
  }
  return foot;
}

}  // namespace

SurfaceFoot Surface::Project(const Vec3& point) const {
  if (As<BSurface>()) return ProjectOnSplineWhole(*this, point);
  return InPeriod(*this, FindFoot(*this, point, std::nullopt), std::nullopt);
}

SurfaceFoot Surface::ProjectFrom(const Vec3& point, const UV& start) const {
  return InPeriod(*this, FindFoot(*this, point, start), start);
}

SurfaceFoot ProjectNear(const Surface& surface, const Vec3& point, double reach,
                        const std::optional<UV>& start) {
  const OffsetSurface* offset = surface.As<OffsetSurface>();
  if (!offset) return InPeriod(surface, FindFoot(surface, point, start), start);
  const CarriedFoot carried = CarryBaseFoot(*offset, point, start);
  if (IsOffsetFoot(*offset, carried, point) || AreCoincident(carried.foot.position, point, reach)) {
    return InPeriod(surface, carried.foot, start);
  }
  return InPeriod(surface, SearchOffset(surface, carried.foot, point, start), start);
}

std::optional<UV> PointWithinReach(const Surface& surface, const Vec3& point, double reach,
                                   const UV& start) {
  if (!surface.As<BSurface>()) {
    const SurfaceFoot foot = ProjectNear(surface, point, reach, start);
    return AreCoincident(foot.position, point, reach) ? std::optional(foot.uv) : std::nullopt;
  }
  const Descent descent = DescendOnSpline(surface, point, start, SearchLimits(surface), reach);
  if (!AreCoincident(descent.point->position, point, reach)) return std::nullopt;
  UV uv = descent.uv;
  const UV periods = surface.Periods();
  for (int i : {0, 1}) uv[i] = WrapNear(uv[i], start[i], periods[i]);
  return uv;
}

std::pair<SurfaceFoot, SurfacePoint> ProjectFromAndEvaluate(const Surface& surface,
                                                            const Vec3& point, const UV& start) {
  if (!surface.As<BSurface>()) {
    const SurfaceFoot foot = surface.ProjectFrom(point, start);
    return {foot, surface.Evaluate(foot.uv)};
  }
  const Descent descent = DescendOnSpline(surface, point, start);
  SurfaceFoot foot = FootAt(surface, descent, point);
  const UV periods = surface.Periods();
  for (int i : {0, 1}) foot.uv[i] = WrapNear(foot.uv[i], start[i], periods[i]);
  // A parameter carried round its period may evaluate to other bits.
  if (foot.uv.u != descent.uv.u || foot.uv.v != descent.uv.v) {
    return {foot, surface.Evaluate(foot.uv)};
  }
  return {foot, *TakenAgain(surface, descent)};
}

std::optional<SurfaceFoot> ProjectProvedFrom(const Surface& surface, const Vec3& point,
                                             const UV& start, const std::optional<UVBox>& box) {
  const auto* spline = surface.As<BSurface>();
  if (!spline || !IsProvable(*spline) || PartsOf(surface).grid.empty()) return std::nullopt;
  const UVBox limits = box ? LimitsWithin(surface, *box) : SearchLimits(surface);
  const Descent descent = DescendOnSpline(surface, point, start, limits);
  if (!descent.point || !IsProvedNearest(surface, point, descent.uv, *descent.point, limits)) {
    return std::nullopt;
  }
  return FootAt(surface, descent, point);
}

UVBox LimitsWithin(const Surface& surface, const UVBox& box) {
  UVBox limits = SearchLimits(surface);
  for (int i : {0, 1}) {
    if (surface.Periods()[i] > 0 || box[i].IsEmpty()) continue;
    limits[i] = {std::max(limits[i].low, box[i].low), std::min(limits[i].high, box[i].high)};
    if (limits[i].IsEmpty()) limits[i] = {limits[i].high, limits[i].high};
  }
  return limits;
}

// Descends from the nearest few of the chart's cells within the limits and of an even grid over
// them, which finds a foot however small a share of the surface the limits hold.
SurfaceFoot ProjectWithin(const Surface& surface, const Vec3& point, const UVBox& box,
                          const std::optional<UV>& start) {
  const auto* offset = surface.As<OffsetSurface>();
  if (!surface.As<BSurface>() && !(offset && offset->base.As<BSurface>())) {
    return start ? surface.ProjectFrom(point, *start) : surface.Project(point);
  }
  const UVBox limits = LimitsWithin(surface, box);
  Descent best;
  if (start) {
    best = DescendOnSpline(surface, point, *start, limits);
  } else {
    constexpr int kGrid = 3;
    const Surface::Chart& chart = surface.Charted();
    NearestStarts starts;
    for (size_t i = 0; i < chart.cells.size(); ++i) {
      const UV& uv = chart.cells[i];
      if (limits.u.Contains(uv.u) && limits.v.Contains(uv.v)) {
        starts.Offer(SquaredLength(chart.middles[i] - point), uv);
      }
    }
    UVBox grid = limits;
    for (int i : {0, 1}) {
      if (!std::isfinite(grid[i].Length())) grid[i] = surface.Range()[i];
    }
    for (int a = 0; a < kGrid; ++a) {
      for (int b = 0; b < kGrid; ++b) {
        const UV uv{grid.u.At((a + 0.5) / kGrid), grid.v.At((b + 0.5) / kGrid)};
        starts.Offer(SquaredLength(surface.Position(uv) - point), uv);
      }
    }
    double least = kInfinity;
    for (size_t i = 0; i < starts.Count() && least > kLinearTolerance; ++i) {
      Descent descent = DescendOnSpline(surface, point, starts.At(i), limits);
      const SurfacePoint* reached = TakenAgain(surface, descent);
      const Vec3 position = reached ? reached->position : surface.Position(descent.uv);
      if (const double distance = Distance(position, point); distance < least) {
        least = distance;
        best = std::move(descent);
      }
    }
  }
  return InPeriod(surface, FootAt(surface, best, point), start);
}

bool Surface::Contains(const Vec3& point, double tolerance) const {
  return AreCoincident(ProjectNear(*this, point, tolerance).position, point, tolerance);
}

}  // namespace corvane
