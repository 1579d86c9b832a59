// Curves and surfaces as immutable values, with no tags and no session behind them.
//
// A `Curve` or `Surface` is a cheap handle on one of the plain records below:
//
//   Surface wall = Cylinder{Frame::About(centre, kZAxis), 10};
//   if (const Cylinder* cylinder = wall.As<Cylinder>()) ...
//
// Constructors trust their input; `IsValid` tells whether a value from outside can be used.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "corvane/geom/vector.h"
#include "corvane/types.h"

namespace corvane {

struct Line;
struct Circle;
struct Ellipse;
struct BCurve;
struct IntersectionCurve;
struct ContactCurve;

struct Plane;
struct Cylinder;
struct Cone;
struct Sphere;
struct Torus;
struct BSurface;
struct SweptSurface;
struct SpunSurface;
struct OffsetSurface;
struct PipeSurface;

using CurveShape = std::variant<Line, Circle, Ellipse, BCurve, IntersectionCurve, ContactCurve>;
using SurfaceShape = std::variant<Plane, Cylinder, Cone, Sphere, Torus, BSurface, SweptSurface,
                                  SpunSurface, OffsetSurface, PipeSurface>;

// In the order of the variants.
enum class CurveKind { kLine, kCircle, kEllipse, kBCurve, kIntersection, kContact };
enum class SurfaceKind {
  kPlane,
  kCylinder,
  kCone,
  kSphere,
  kTorus,
  kBSurface,
  kSwept,
  kSpun,
  kOffset,
  kPipe
};

// Which side's derivatives to take at a parameter where they jump.
enum class Side { kBelow, kAbove };

// ---- Evaluation results ----

struct CurvePoint {
  Vec3 position;
  Vec3 first;  // Derivatives by the parameter.
  Vec3 second;

  // Points to the centre of curvature; its length is the curvature.
  Vec3 Curvature() const;
};

struct SurfacePoint {
  Vec3 position;
  Vec3 du, dv;
  Vec3 duu, duv, dvv;
};

// The point of a curve that is nearest to a given point.
struct CurveFoot {
  double parameter = 0;
  Vec3 position;
  double distance = 0;
};

// The point of a surface that is nearest to a given point.
struct SurfaceFoot {
  UV uv;
  Vec3 position;
  Vec3 normal;          // Unit. It is also the gradient of `distance`.
  double distance = 0;  // Positive on the side that the normal points to.
};

// Curvatures are positive where the surface bends towards its normal: a sphere's are negative.
struct PrincipalCurvatures {
  Vec3 normal;
  std::array<Vec3, 2> directions;
  std::array<double, 2> values{};

  // The normal curvature in a unit tangent direction.
  double Along(const Vec3& tangent) const {
    return values[0] * Square(Dot(tangent, directions[0])) +
           values[1] * Square(Dot(tangent, directions[1]));
  }
};

// ---- The handles ----

class Curve {
 public:
  Curve() = default;  // No curve: it can only be tested, compared and assigned.
  Curve(Line line);
  Curve(Circle circle);
  Curve(Ellipse ellipse);
  Curve(BCurve spline);
  Curve(IntersectionCurve intersection);
  Curve(ContactCurve contact);

  explicit operator bool() const { return data_ != nullptr; }
  const CurveShape& Shape() const;
  CurveKind Kind() const;
  // Null for another kind, or for no curve.
  template <class T>
  const T* As() const;
  bool IsAnalytic() const { return Kind() <= CurveKind::kEllipse; }

  // One period of a periodic curve; plus and minus `kUnboundedReach` for a line.
  Interval Range() const;
  // 0 unless the curve is periodic, in which case any parameter can be evaluated.
  double Period() const;

  Vec3 Position(double t) const;
  Vec3 Tangent(double t, Side side = Side::kAbove) const;  // Unit.
  CurvePoint Evaluate(double t, Side side = Side::kAbove) const;
  // The position, then the derivatives up to `order`.
  std::vector<Vec3> Derivatives(double t, int order, Side side = Side::kAbove) const;

  // The nearest point of the whole curve. Its parameter is in `Range`, unless the curve is a line.
  CurveFoot Project(const Vec3& point) const;
  // The nearest point with a parameter in `range`, which may run across the period.
  CurveFoot Project(const Vec3& point, const Interval& range) const;
  // The locally nearest point that is reached from the parameter `start`, and in its period.
  CurveFoot ProjectFrom(const Vec3& point, double start) const;

  double Length(const Interval& range) const;
  // The parameters inside `range` at which `Dot(direction, position)` turns back.
  std::vector<double> Turns(const Interval& range, const Vec3& direction) const;
  // The exact range of `Dot(direction, position)`, and the tight box made from it.
  Interval Extent(const Interval& range, const Vec3& direction) const;
  Box3 Bounds(const Interval& range) const;
  // Rising parameters, from one end of `range` to the other, between which the curve is smooth and
  // turns by little: where searches start, and the panels of integrals.
  std::vector<double> Spans(const Interval& range) const;

  // Runs the same way as the image of this curve, also under a reflection.
  Curve Transformed(const Transform& transform) const;

  // The same kind with exactly the same numbers. See `AreCoincident` for the same shape.
  friend bool operator==(const Curve& a, const Curve& b);

  // The points of a marched curve that its evaluations keep for those asked again, shared by the
  // copies; made on first need.
  struct KeptPoints;
  KeptPoints& Kept() const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

// The normal is along du x dv. That is away from the axis, centre or spine of every round surface.
class Surface {
 public:
  Surface() = default;  // No surface: it can only be tested, compared and assigned.
  Surface(Plane plane);
  Surface(Cylinder cylinder);
  Surface(Cone cone);
  Surface(Sphere sphere);
  Surface(Torus torus);
  Surface(BSurface spline);
  Surface(SweptSurface swept);
  Surface(SpunSurface spun);
  Surface(OffsetSurface offset);
  Surface(PipeSurface pipe);

  explicit operator bool() const { return data_ != nullptr; }
  const SurfaceShape& Shape() const;
  SurfaceKind Kind() const;
  // Null for another kind, or for no surface.
  template <class T>
  const T* As() const;
  bool IsAnalytic() const { return Kind() <= SurfaceKind::kTorus; }

  // Straight directions end at `kUnboundedReach`.
  UVBox Range() const;
  // 0 in a direction that is not periodic.
  UV Periods() const;

  Vec3 Position(const UV& uv) const;
  Vec3 Normal(const UV& uv) const;  // Unit; at a pole or an apex, its limit.
  SurfacePoint Evaluate(const UV& uv, Side uSide = Side::kAbove, Side vSide = Side::kAbove) const;
  PrincipalCurvatures Curvatures(const UV& uv) const;

  // As `Curve::Spans`, for parameter 0 (u) or 1 (v).
  std::vector<double> Spans(int parameter, const Interval& range) const;

  // The nearest point. Periodic parameters are in `Range`. Beyond the border of a free-form surface
  // the foot is on the border, and the distance is measured to the tangent plane there.
  SurfaceFoot Project(const Vec3& point) const;
  // The locally nearest point that is reached from `start`, and in its period. Much the faster on
  // free-form surfaces.
  SurfaceFoot ProjectFrom(const Vec3& point, const UV& start) const;
  double SignedDistance(const Vec3& point) const { return Project(point).distance; }
  bool Contains(const Vec3& point, double tolerance = kLinearTolerance) const;

  // The new normal is the image of the old one, also under a reflection: a face keeps its sense.
  Surface Transformed(const Transform& transform) const;
  // Displaced along the normal, which it keeps unless it goes past a centre of curvature in one
  // direction, where it turns inside out. Analytic and pipe surfaces keep their kind. None when a
  // radius would shrink to nothing.
  std::optional<Surface> Offset(double distance) const;

  // The same kind with exactly the same numbers. See `AreCoincident` for the same shape.
  friend bool operator==(const Surface& a, const Surface& b);

  // What the searches on a B-surface learn of it once; every copy of the handle shares it.
  struct Chart;
  const Chart& Charted() const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

// A stretch of a curve. On a periodic curve the range may run across the period.
struct Arc {
  Curve curve;
  Interval range;

  static Arc Whole(const Curve& curve) { return {curve, curve.Range()}; }

  Vec3 At(double fraction) const { return curve.Position(range.At(fraction)); }
  Box3 Bounds() const { return curve.Bounds(range); }
  CurveFoot Project(const Vec3& point) const { return curve.Project(point, range); }
};

// ---- Curves ----

// origin + t * direction, with a unit direction.
struct Line {
  Vec3 origin;
  Vec3 direction = kXAxis;
};

// The parameter is the angle about the axis from the reference direction.
struct Circle {
  Frame frame;
  double radius = 1;
};

// origin + majorRadius cos t * reference + minorRadius sin t * Y.
struct Ellipse {
  Frame frame;
  double majorRadius = 1;
  double minorRadius = 1;
};

// What the maker of a spline said about it, as the tokens of "corvane/splines.h" (0 for nothing).
// They are kept and handed back, and never change its shape.
struct SplineNotes {
  int form = 0;
  int knotType = 0;
  int selfIntersection = 0;
};

// A B-spline curve over [knots[degree], knots[points.size()]]. A periodic one is stored like any
// other, with ends that meet.
struct BCurve {
  int degree = 1;
  std::vector<Vec3> points;     // Not multiplied by the weights.
  std::vector<double> weights;  // Empty unless rational.
  std::vector<double> knots;    // With repeats: points.size() + degree + 1 of them.
  bool periodic = false;
  SplineNotes notes;
};

// One branch of the intersection of two surfaces that cross. The guide only says which branch and
// sets the parameter, about the arc length: each evaluation is refined onto both surfaces.
// "corvane/geom/intersect.h" makes them.
struct IntersectionCurve {
  struct GuidePoint {
    double parameter = 0;
    Vec3 position;
    Vec3 tangent;
    std::array<UV, 2> feet;  // Where to start looking on each surface.
  };
  Surface first;
  Surface second;
  std::vector<GuidePoint> guide;
  bool periodic = false;  // The last guide point then repeats the first.
};

// The feet of `spine` on `surface`, by the spine's parameter: where a rolling ball touches it.
// Surfaces that only touch cannot be intersected accurately, so this stands for their common curve.
struct ContactCurve {
  Curve spine;
  Surface surface;
};

// ---- Surfaces ----

// origin + u * reference + v * Y. The frame's axis is the normal.
struct Plane {
  Frame frame;
};

// u is the angle about the axis, v the distance along it.
struct Cylinder {
  Frame frame;
  double radius = 1;
};

// u is the angle about the axis, v the distance along it; the radius there is
// radius + v tan(halfAngle). The half angle is in (0, pi/2), and the surface stops at the apex.
struct Cone {
  Frame frame;
  double radius = 0;
  double halfAngle = kPi / 4;

  double ApexHeight() const { return -radius / std::tan(halfAngle); }
  Vec3 Apex() const { return frame.origin + ApexHeight() * frame.axis; }
};

// u is the longitude, v the latitude in [-pi/2, pi/2].
struct Sphere {
  Frame frame;
  double radius = 1;
};

// u is the angle about the axis, v the angle round the tube in [-pi, pi], 0 at the outer equator.
// The major radius may be below the minor one, or negative: v then stops where the tube meets the
// axis, and is not periodic.
struct Torus {
  Frame frame;
  double majorRadius = 2;
  double minorRadius = 1;
};

// A B-spline surface. Each direction is laid out as in `BCurve`.
struct BSurface {
  struct Direction {
    int degree = 1;
    std::vector<double> knots;
    bool periodic = false;

    int Count() const { return static_cast<int>(knots.size()) - degree - 1; }
  };
  Direction u;
  Direction v;
  std::vector<Vec3> points;     // Point (i, j) is at i * v.Count() + j.
  std::vector<double> weights;  // Empty unless rational.
  SplineNotes notes;
};

// profile(u) + v * direction, with a unit direction.
struct SweptSurface {
  Curve profile;
  Vec3 direction = kZAxis;
};

// profile(u) turned about the axis by the angle v.
struct SpunSurface {
  Curve profile;
  Line axis;
};

// base(u, v) + distance * normal(u, v).
struct OffsetSurface {
  Surface base;
  double distance = 0;
};

// The envelope of a ball whose centre runs along `spine`: a constant-radius blend. u is the angle
// round the spine and v the spine's parameter.
struct PipeSurface {
  Curve spine;
  double radius = 1;
};

// ---- Comparison ----

// Whether two unbounded shapes are the same set of points, whatever their senses and parameters.
// Free-form ones coincide when one lies in the other.
bool AreCoincident(const Curve& a, const Curve& b, double tolerance = kLinearTolerance);
bool AreCoincident(const Surface& a, const Surface& b, double tolerance = kLinearTolerance);
// Of coincident shapes: whether their tangents, or their normals, agree.
bool HaveSameSense(const Curve& a, const Curve& b);
bool HaveSameSense(const Surface& a, const Surface& b);
// The parameters at which `LiesOn` looks at a stretch of the curve: the ends of its spans and
// points inside each. A measure of how far the stretch is from a surface that is to hold for
// that test must look at these too.
std::vector<double> WitnessesOf(const Curve& curve, const Interval& range);
// Whether the stretch of the curve lies in the surface.
bool LiesOn(const Curve& curve, const Interval& range, const Surface& surface,
            double tolerance = kLinearTolerance);

// ---- Validity and storage ----

// Finite numbers, unit and square directions, positive radii, consistent knots.
bool IsValid(const Frame& frame);
bool IsValid(const Curve& curve);
bool IsValid(const Surface& surface);

// How far from the origin, along each axis, the model space reaches: half the side of the cube.
inline constexpr double kModelSpaceReach = SLB_size_box / 2;

// Whether the shape lies in the model space: a bounded one wholly, an unbounded one where it passes
// the origin nearest. A ruled or round surface also keeps its radius within the side of the space.
bool LiesInModelSpace(const Vec3& point);
bool LiesInModelSpace(const Curve& curve);
bool LiesInModelSpace(const Surface& surface);

// A shape with all that it stands on, as a list of numbers, and back. Reading checks everything and
// answers none for a list that is not exactly one valid shape.
std::vector<double> ToNumbers(const Curve& curve);
std::vector<double> ToNumbers(const Surface& surface);
std::optional<Curve> CurveFromNumbers(std::span<const double> numbers);
std::optional<Surface> SurfaceFromNumbers(std::span<const double> numbers);

// ---- Implementation ----

struct Curve::Data {
  CurveShape shape;
  mutable std::once_flag keeping;
  mutable std::shared_ptr<KeptPoints> kept;
};

struct Surface::Data {
  SurfaceShape shape;
  mutable std::once_flag charting;
  mutable std::shared_ptr<const Chart> chart;
};

inline const CurveShape& Curve::Shape() const { return data_->shape; }
inline CurveKind Curve::Kind() const { return static_cast<CurveKind>(data_->shape.index()); }
template <class T>
const T* Curve::As() const {
  return data_ ? std::get_if<T>(&data_->shape) : nullptr;
}

inline const SurfaceShape& Surface::Shape() const { return data_->shape; }
inline SurfaceKind Surface::Kind() const { return static_cast<SurfaceKind>(data_->shape.index()); }
template <class T>
const T* Surface::As() const {
  return data_ ? std::get_if<T>(&data_->shape) : nullptr;
}

}  // namespace corvane
