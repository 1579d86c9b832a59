#pragma once

// Finding a point that lies on given surfaces and curves.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "call.h"
#include "corvane/geom/shapes.h"

namespace gyx {

// The nearest points of free-form curves and surfaces, kept for points that are asked about again.
// A solve measures a vertex against its faces and edges where it starts, where it settles and as
// each edge is found. On a pipe about a marched spine, or a curve of contact with a free-form face,
// each of those feet is a search along the spine from no start, of hundreds of points, and the
// same question has the same answer. Closed forms are worked out afresh: they cost less than the
// lookup.
class KeptFeet {
 public:
  SurfaceFoot Project(const Surface& surface, const Vec3& point);
  CurveFoot Project(const Curve& curve, const Vec3& point);

 private:
  // A shape is known by where its numbers lie. Each entry holds a handle to it, so that no other
  // shape can come to lie there while the feet are kept. The keys are only looked up, never
  // walked, so no address decides anything.
  using Key = std::pair<const void*, std::array<double, 3>>;
  static Key KeyOf(const void* shape, const Vec3& point);
  std::map<Key, std::pair<Surface, SurfaceFoot>> onSurfaces_;
  std::map<Key, std::pair<Curve, CurveFoot>> onCurves_;
};

// A curve stands in where two surfaces only touch, and so could not hold the point by themselves.
struct PointConditions {
  // Two of the surfaces, by their places among them, along whose crossing a line runs to the point.
  // A point off both by a little lies off that line by far more where they cross at a small angle.
  struct Crossing {
    std::size_t first = 0, second = 0;
    double room = kLinearTolerance;
  };

  std::vector<Surface> surfaces;
  std::vector<Curve> curves;
  double tolerance = kLinearTolerance;
  // Where given, the feet from no start are taken from it and kept in it. It must outlive the
  // conditions and every copy of them.
  KeptFeet* kept = nullptr;
  // How near each surface and curve is to be met, in their order; where none is given, within
  // `tolerance`. A settle spreads what it cannot meet by these, so that no condition is missed by
  // more of its own room than it must be.
  std::vector<double> surfaceRooms;
  std::vector<double> curveRooms;
  std::vector<Crossing> crossings;

  // Adds a condition met within `room`.
  void Add(const Surface& surface, double room);
  void Add(const Curve& curve, double room);
  // Whether any condition has a room of its own.
  bool HasRooms() const {
    return !surfaceRooms.empty() || !curveRooms.empty() || !crossings.empty();
  }
  // Drops the curves that `drop` picks, and their rooms with them.
  void DropCurves(const std::function<bool(const Curve&)>& drop);

  // The distance to the farthest of them.
  double Gap(const Vec3& point) const;
  bool IsLinear() const;

  // The point that Newton's method reaches from `start`, which moves no farther than it must. None
  // where it runs away, or bounces round at one distance from them without coming nearer.
  std::optional<Vec3> SolveFrom(const Vec3& start) const;
  // The points that closed forms show, nearest to `start` first. Much slower. `beforeEach`, where
  // given, is called before each of those points is solved from, and may throw to end the search.
  std::vector<Vec3> SolveAll(const Vec3& start,
                             const std::function<void()>& beforeEach = {}) const;
  // The first, or else the nearest of the second.
  std::optional<Vec3> SolveNear(const Vec3& start,
                                const std::function<void()>& beforeEach = {}) const;

 private:
  // How each round of a settle steps: meeting the conditions one by one, the same with those all
  // but parallel met on average, or spreading what cannot be met by each condition's room.
  enum class Steps { kInTurn, kBalanced, kSpread };
  struct Settled {
    std::optional<Vec3> point;  // None where Newton's method ran away.
    double miss = kInfinity;    // The distance to the farthest foot.
    bool withinRooms = false;   // Whether each condition is met within its own room.
  };
  Settled Settle(const Vec3& start, Steps steps) const;
  SurfaceFoot FootOn(const Surface& surface, const Vec3& point) const;
  CurveFoot FootOn(const Curve& curve, const Vec3& point) const;
};

}  // namespace gyx
