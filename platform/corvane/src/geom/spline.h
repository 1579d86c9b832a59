// Evaluation of B-spline curves and surfaces, and their knot vectors.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "corvane/geom/shapes.h"
#include "geom/work_limits.h"

namespace corvane {

inline constexpr int kMaxSplineDegree = 25;

// A view of one parameter direction of a spline.
struct KnotVector {
  KnotVector(const BCurve& curve) : KnotVector(curve.degree, curve.knots, curve.periodic) {}
  KnotVector(const BSurface::Direction& d) : KnotVector(d.degree, d.knots, d.periodic) {}
  KnotVector(int degree, std::span<const double> knots, bool periodic)
      : degree(degree), knots(knots), periodic(periodic) {}

  int PointCount() const { return static_cast<int>(knots.size()) - degree - 1; }
  Interval Range() const { return {knots[degree], knots[PointCount()]}; }
  double Period() const { return periodic ? Range().Length() : 0; }
  // Brings a periodic parameter into the range; the seam goes to the end that has that side.
  double Reduce(double t, Side side) const;
  // The index of the knot that starts the polynomial piece in force at `t`.
  int PieceAt(double t, Side side) const;
  // The distinct knots of the range.
  std::vector<double> Breaks() const;
  // The breaks, with enough steps between them for a piece of this degree to turn little in each.
  std::vector<double> Samples() const;

  int degree;
  std::span<const double> knots;
  bool periodic;
};

// How far a box that holds a shape must grow so that no rounding of an evaluation carries a point
// of the shape out of it.
inline double RoundingMargin(const Box3& box) {
  constexpr double kShare = 1e-12;
  return kShare * std::max({1.0, Length(box.low), Length(box.high)});
}

// Each polynomial piece of a B-spline curve lies in the hull of the control points that shape it,
// as long as no weight is negative or nought, and so in the box of those points. The boxes are made
// as they are asked for, and are wide enough that no rounding of an evaluation carries a point out.
class PieceBoxes {
 public:
  // Below this many pieces, the boxes save too little work to be worth making.
  static constexpr int kLeastPieces = 8;
  static bool AreWorthMaking(const BCurve& spline) {
    return std::ssize(spline.points) - spline.degree >= kLeastPieces;
  }

  explicit PieceBoxes(const BCurve& spline);

  // The box of the pieces between two parameters, the lower first; none where the boxes do not
  // hold the curve, as beyond the ends of a spline that is not periodic. Asked along the curve,
  // stretch after stretch, it finds each piece from the last.
  std::optional<Box3> Between(double low, double high);
  // A box for each piece across the range, from its lower end.
  std::optional<std::vector<Box3>> Along(const Interval& range);

  // How many boxes `Between` has gathered on this thread: a count that changes no result.
  static std::uint64_t StretchesGathered();

 private:
  // As `KnotVector::PieceAt`.
  int PieceAt(double t, Side side);

  KnotVector knots_;
  bool sound_;
  std::vector<Box3> boxes_;  // By piece, from the first.
  int last_;                 // The piece found last.
};

// Fills `derivatives` with the position and as many derivatives as it has room for.
void EvaluateSpline(const BCurve& curve, double t, Side side, std::span<Vec3> derivatives);

// Derivatives above `order` (0 or 2) are left zero.
SurfacePoint EvaluateSpline(const BSurface& surface, const UV& uv, Side uSide, Side vSide,
                            int order);

// Points of one B-surface with their second derivatives, one after another, as `EvaluateSpline`
// gives them to the bit. It keeps the weighted control points of the patch that it evaluated last,
// so that a search that steps within one patch gathers them once. Holds the surface by reference:
// it must outlive the stepper, unchanged.
class SplineStepper {
 public:
  explicit SplineStepper(const BSurface& surface);
  ~SplineStepper();

  SurfacePoint Evaluate(const UV& uv);

  // How many times the evaluations of B-surfaces on this thread, by a stepper or alone, have
  // gathered the weighted control points of a patch: a count that changes no result.
  static std::uint64_t PatchesGathered();

 private:
  struct Patch;

  // A patch's rows take tens of kilobytes, and a stepper is made for every search: each thread
  // keeps the patches of steppers gone for those to come.
  static std::vector<std::unique_ptr<Patch>>& SparePatches();

  const BSurface& surface_;
  std::unique_ptr<Patch> patch_;  // Taken at the first point.
  int firstU_ = -1;               // The first control points of the patch kept, each way.
  int firstV_ = -1;
};

// The surface with its second derivatives at `uv`, at (u + steps.u, v) and at (u, v + steps.v),
// each the same as `EvaluateSpline` gives, for less than the three cost apart.
std::array<SurfacePoint, 3> EvaluateSplineAndSteps(const BSurface& surface, const UV& uv,
                                                   const UV& steps, Side uSide, Side vSide);

// Counts points of B-surfaces that a search takes again from its own last evaluation as evaluated
// anew: a bound on a search's work must not hang on what it remembers.
void CountSplineSurfacePointsTakenAgain(std::uint64_t count);

// A B-surface along the line where parameter `fixed` has one value, over `reach` of the other.
// The work across the line is done once, for each control point along it that shapes that reach;
// each point on it then costs what a curve's does.
class SplineLine {
 public:
  // `order` is that of the highest derivatives wanted: 1 or 2.
  SplineLine(const BSurface& surface, int fixed, double value, const Interval& reach,
             int order = 1);
  // The position and derivatives up to the order, at `along` within the reach.
  SurfacePoint At(double along) const { return At(SharesAt(along)); }

  // What the control points along the line weigh at one place, to the order. Every line across
  // the surface in the same direction, to the same order, has the same there.
  struct Shares {
    int first = 0;  // The first control point along that shapes the place.
    std::array<std::array<double, kMaxSplineDegree + 1>, 3> bases;
  };
  Shares SharesAt(double along) const;
  SurfacePoint At(const Shares& shares) const;

 private:
  KnotVector along_;
  int fixed_;
  int order_;
  int first_ = 0;  // The first control point along that is kept.
  // Weighted points (x, y, z, w), their rates across the line, and the rates of those.
  std::vector<std::array<double, 4>> values_;
  std::vector<std::array<double, 4>> rates_;
  std::vector<std::array<double, 4>> bends_;
};

// What the searches learn of a B-surface once, for every later search.
struct Surface::Chart {
  std::vector<UV> cells;      // The middles of a grid of cells, in parameters
  std::vector<Vec3> middles;  // and in space.
  // Each polynomial patch lies within the box of the control points that shape it, where no weight
  // is negative. Empty otherwise.
  std::vector<Box3> patches;
  std::vector<UVBox> patchRanges;  // Their parameters.

  // A finer grid of the parts of a surface whose feet can be proved the nearest: one without a
  // period or a weight, cut at its knots and evenly within its pieces. A piece lies in the box of
  // the control points that shape it, a part in that of its own net, and a polynomial of a part's
  // points has bounds from the net. Made the first time a foot is to be proved; empty for any other
  // surface.
  //
  // The squared distance from a point P to a part, |S - P|^2 = |S - c|^2 - 2 (P - c).(S - c) +
  // |P - c|^2 about the part's centre c, is a polynomial of twice the surface's degrees each way.
  // Its Bernstein coefficients over the part are kept for the first two terms, which P leaves be.
  // All but the box of a part are made the first time a search comes near it, under its flag.
  struct Part {
    UVBox box;
    mutable Box3 bounds;
    mutable Vec3 centre;
    mutable std::vector<double> squares;  // Of |S - c|^2, by row along u: 2 * degree v + 1 a row.
    mutable std::vector<Vec3> raised;     // Of S - c, raised to the same degrees.
  };
  struct Parts {
    std::array<std::vector<double>, 2> cuts;  // Along u and v, from the range's start to its end.
    std::vector<Part> grid;                   // Part (i, j), between cuts i, i + 1 along u and
                                              // j, j + 1 along v, at i * (cuts v - 1) + j.
    std::unique_ptr<std::once_flag[]> expanding;  // By part.
    // By part: whether it was made, which spares a search the cost of asking `expanding`.
    std::unique_ptr<std::atomic<bool>[]> expanded;
    bool made = false;          // Whether every part was made at once.
    std::array<int, 2> each{};  // Parts of a piece along u and along v.
    struct Piece {
      UVBox box;
      Box3 bounds;  // Of the control points that shape it.
    };
    std::vector<Piece> pieces;  // By row along u, as the parts are.
    // On a surface of many pieces, blocks of neighbouring pieces with the box of theirs, so that a
    // proof near one spot looks at few pieces. One block holds every piece otherwise.
    struct Block {
      UVBox box;
      Box3 bounds;
      std::array<int, 2> first{}, last{};  // The rows and columns of pieces it holds, inclusive.
      // The first row and column of its upper halves, and the boxes of the pieces of its quarters:
      // (low, low), (low, high), (high, low) and (high, high) in (row, column). A quarter without
      // pieces has an empty box.
      std::array<int, 2> middle{};
      std::array<Box3, 4> quarters;
    };
    std::vector<Block> blocks;
    std::array<int, 2> degrees{};  // Of the squared distance.
    // What each pair of Bernstein polynomials of the surface's degree along u, and along v, weighs
    // in their product.
    std::array<std::vector<double>, 2> shares;
  };
  mutable std::once_flag parting;
  mutable std::unique_ptr<const Parts> parts;

  // The feet that searches of the whole surface found, by the bits of the point, each with the
  // work that finding it counted: the checks of a body ask the same points of one surface again and
  // again, as the ends of spans of each edge surveyed against it from either face, points solved
  // onto it and then placed on its face, and points of a refit edge measured twice. A foot taken
  // again counts that work again, so that a bound on the work is reached where it would be without
  // the keep.
  struct KeptFoot {
    SurfaceFoot foot;
    CountedWork cost;
  };
  // The first feet found are kept, at most so many, some 64 kB.
  static constexpr size_t kMostKeptFeet = 512;
  mutable std::mutex keeping;
  mutable std::map<std::array<std::uint64_t, 3>, KeptFoot> kept;
};

// Control points in whose convex hull the part of a B-surface over a box lies, where no weight is
// negative: `rows` along u of `columns` along v, point (i, j) at i * columns + j. Over a box within
// one polynomial piece each way they are the part's own net, found from the polar form, which hugs
// the part the closer the smaller the box; over a box that spans knots, those that shape the
// pieces it touches, and over one that runs across a seam, all of them. Empty where a weight is
// not positive.
struct HullNet {
  int rows = 0;
  int columns = 0;
  std::vector<Vec3> points;
  // Whether the box runs across a knot or a seam along u, and along v.
  std::array<bool, 2> acrossKnots{};

  const Vec3& At(int i, int j) const { return points[i * columns + j]; }
};
HullNet HullNetOver(const BSurface& surface, const UVBox& box);

// Control points in whose convex hull the part of a B-spline curve over `range` lies, as
// `HullNetOver` gives them for a surface: the part's own within one piece, which hug it the closer
// the shorter the range, else those that shape the pieces it touches. Empty where a weight is not
// positive.
std::vector<Vec3> HullPointsOver(const BCurve& curve, const Interval& range);

// The curve along which parameter `fixed` has the given value.
BCurve IsoSpline(const BSurface& surface, int fixed, double value);

}  // namespace corvane
