// Thickening: the sheet and a copy of it are offset to either side, and walls along the normals
// join their laminar edges.

#include <map>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/sheet.h"
#include "corvane/splines.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "modelling/bodies.h"
#include "modelling/walls.h"

using namespace corvane;

namespace {

// An odd count, so that no symmetry of a conic can hide between the samples.
constexpr int kWitnessSteps = 7;

// An edge of the sheet as it was, with the normals of a face along it.
class Rail {
 public:
  Rail(Tag edge, Tag face)
      : arc_(ArcOfEdge(edge)), surface_(SurfaceOf(face)), sign_(SignOf(GetFace(face).sense)) {}

  const Arc& GetArc() const { return arc_; }
  Vec3 Normal(double t) const { return sign_ * surface_.Project(arc_.curve.Position(t)).normal; }
  Vec3 MiddleNormal() const { return Normal(arc_.range.Middle()); }
  Vec3 Raised(double t, double height) const { return arc_.curve.Position(t) + height * Normal(t); }

  // Whether the rail raised by `height` is at `expected(t)` all along.
  template <typename Expected>
  bool Follows(double height, Expected&& expected) const {
    // Seven steps give eight parameters, both ends among them. The tenth of the tolerance keeps a
    // surface built on this answer well within the full one.
    return std::ranges::all_of(EvenSteps(arc_.range, kWitnessSteps), [&](double t) {
      return AreCoincident(Raised(t, height), expected(t), kLinearTolerance / 10);
    });
  }

  bool RisesStraight(double height) const {
    const Vec3 step = height * MiddleNormal();
    return Follows(height, [&](double t) { return arc_.curve.Position(t) + step; });
  }

  // It runs the way the rail's curve does.
  Curve CurveAt(double height) const {
    if (RisesStraight(height)) {
      return arc_.curve.Transformed(Transform::Translation(height * MiddleNormal()));
    }
    // Thickener::Offset has by then required an offset of each face at this height, and the
    // dereference relies on that.
    return Contact(arc_.curve, *surface_.Offset(sign_ * height));
  }

 private:
  Arc arc_;
  Surface surface_;
  double sign_;
};

// --- Walls ---

// The rail at one height, exactly, if that is an affine image of its conic: rational quadratic
// spans of at most a quarter turn.
BCurve ConicSpline(const Rail& rail, double height) {
  const Interval range = rail.GetArc().range;
  // A whole turn takes four spans. With the inner knots doubled and three at either end, that
  // makes 9 points and 12 knots, as degree 2 demands (9 + 2 + 1).
  const int spans = static_cast<int>(std::ceil(range.Length() / kHalfPi));
  const std::vector<double> joints = EvenSteps(range, spans);
  // The weight of an arc's corner point is the cosine of half its angle. With spans of a quarter
  // turn at most it stays near 0.707 or above, so dividing by it below is no trouble.
  const double weight = std::cos(range.Length() / spans / 2);
  BCurve spline{.degree = 2, .points = {rail.Raised(range.low, height)}, .weights = {1}};
  spline.knots.assign(3, range.low);
  for (int i = 1; i <= spans; ++i) {
    const Vec3 start = spline.points.back(), end = rail.Raised(joints[i], height);
    const Vec3 middle = rail.Raised((joints[i - 1] + joints[i]) / 2, height);
    // Half way, a span is at (start + 2w corner + end) / (2 + 2w), solved here for the corner. For
    // the unit quarter circle from (1, 0) to (0, 1), w and both middle coordinates are 0.707,
    // which gives the corner (1, 1).
    const Vec3 corner = ((2 + 2 * weight) * middle - start - end) / (2 * weight);
    spline.points.insert(spline.points.end(), {corner, end});
    spline.weights.insert(spline.weights.end(), {weight, 1});
    spline.knots.insert(spline.knots.end(), i == spans ? 3 : 2, joints[i]);
  }
  spline.periodic = IsClosed(rail.GetArc());
  return spline;
}

// The rail at two heights, as splines with the same knots.
std::array<BCurve, 2> FittedSplines(const Rail& rail, const Interval& heights, double tolerance) {
  constexpr int kFewestSpans = 8;
  constexpr int kMostSpans = 1 << 12;
  const bool periodic = rail.GetArc().curve.Period() > 0 && IsClosed(rail.GetArc());
  // The spans double from 8 up to 4096 until both heights fit on one set of knots. Once a height
  // misses, `fits` stays false and the other is spared its checks.
  for (int spans = kFewestSpans; spans <= kMostSpans; spans *= 2) {
    const std::vector<double> knots = EvenSteps(rail.GetArc().range, spans);
    bool fits = true;
    const auto fit = [&](double height) {
      std::vector<Vec3> points;
      for (double t : knots) points.push_back(rail.Raised(t, height));
      const Curve spline = Interpolate(points, knots, periodic);
      for (int i = 0; i < spans && fits; ++i) {
        const double t = (knots[i] + knots[i + 1]) / 2;
        fits = AreCoincident(spline.Position(t), rail.Raised(t, height), tolerance / 2);
      }
      return *spline.As<BCurve>();
    };
    const std::array splines{fit(heights.low), fit(heights.high)};
    if (fits) return splines;
  }
  Fail(SLB_ERROR_no_convergence_c);
}

// Degree, knots and weights are taken from `low`, so both splines must agree in them and in their
// number of points. Points go in pairs, low before high: v is 0 on the lower rail and 1 on the
// upper.
Surface RuledBetween(const BCurve& low, const BCurve& high) {
  BSurface ruled{.u = {low.degree, low.knots, low.periodic},
                 .v = {.knots = {0, 0, 1, 1}},
                 .notes = {.form = SLB_BSURF_form_ruled_c}};
  for (std::size_t i = 0; i < low.points.size(); ++i) {
    ruled.points.insert(ruled.points.end(), {low.points[i], high.points[i]});
    if (!low.weights.empty()) ruled.weights.insert(ruled.weights.end(), 2, low.weights[i]);
  }
  return ruled;
}

// The normals along a circle may all be one normal, turned about its axis.
std::optional<OrientedSurface> SpunWall(const Rail& rail, const Interval& heights) {
  const auto& [curve, range] = rail.GetArc();
  const Circle* circle = curve.As<Circle>();
  if (!circle) return std::nullopt;
  const Line axis{circle->frame.origin, circle->frame.axis};
  // The tip of the first normal is turned by the angle gone since the start of the range, and the
  // rail must follow it. The distance between the heights is used because either height may be 0,
  // which would prove nothing.
  const Vec3 tip = rail.Raised(range.low, heights.Length());
  const auto turned = [&](double t) {
    return Transform::Rotation(axis.origin, axis.direction, t - range.low).Point(tip);
  };
  if (!rail.Follows(heights.Length(), turned)) return std::nullopt;
  return Spin({Line{curve.Position(range.low), rail.Normal(range.low)}, heights}, axis);
}

struct WallShape {
  Surface surface;
  double tolerance = 0;  // Of its edges, when it is only fitted.
};

// Exact surfaces come first: a sweep if the rail rises straight, a spin if a circle's normals turn
// about its axis, then rational splines if the rail is a conic at both heights. The fit comes
// last, as it alone can make the edges tolerant.
WallShape ShapeWall(const Rail& rail, const Interval& heights, double tolerance) {
  const Curve& curve = rail.GetArc().curve;
  const std::optional<OrientedSurface> simple = rail.RisesStraight(heights.Length())
                                                    ? Sweep(curve, rail.MiddleNormal())
                                                    : SpunWall(rail, heights);
  if (simple) return {simple->surface};
  if (ConicOf(curve) && ConicOf(rail.CurveAt(heights.low)) && ConicOf(rail.CurveAt(heights.high))) {
    return {RuledBetween(ConicSpline(rail, heights.low), ConicSpline(rail, heights.high))};
  }
  const auto [low, high] = FittedSplines(rail, heights, tolerance);
  return {RuledBetween(low, high), tolerance > kLinearTolerance ? tolerance : 0};
}

// --- The two sides ---

class Thickener {
 public:
  // Reads the geometry before Run changes it, because both offsets and the walls must start from
  // the sheet as it was.
  Thickener(Editor& editor, Tag body) : editor_(editor), body_(body) {
    for (Tag face : FacesOf(body)) {
      faces_.emplace_back(face, OrientedSurface{SurfaceOf(face), GetFace(face).sense});
    }
    for (Tag edge : edges_) {
      Require(!FinsOf(edge).empty(), SLB_ERROR_bad_topology_c);
      const std::optional<EdgeSides> sides = SidesOfEdge(edge);
      // A rail takes its normals from one face, and they serve the other face too if the two join
      // smoothly. At a sharp edge the offset faces would part or cross.
      Require(!sides || IsSmooth(*sides), SLB_ERROR_unsupported_c);
      rails_.emplace(edge, Rail(edge, FacesOf(edge).front()));
    }
    for (Tag vertex : VerticesOf(body)) {
      const Vec3& place = PositionOf(vertex);
      normals_.emplace_back(vertex,
                            Line{place, ShapeOfFace(FacesOf(vertex).front()).Normal(place)});
    }
  }

  // `heights` are along the normals.
  void Run(const Interval& heights, double tolerance) {
    const Tags faces = FacesOf(body_);
    const CopyMap copies = editor_.CopyToBody(faces, body_, CopyWith::kShapeOnly);
    Offset(heights.high, [&](Tag original) { return copies.at(original); });
    Offset(heights.low, std::identity());
    // The originals become the lower side and must look the other way. They are turned after the
    // offset, which sets their old senses again.
    for (Tag face : faces) editor_.ReverseFace(face);

    Walls walls(editor_, copies);
    for (const EdgeUse& use : OpenUses(edges_)) {
      const Rail& rail = rails_.at(use.edge);
      const WallShape wall = ShapeWall(rail, heights, tolerance);
      for (Tag edge : EdgesOf(walls.Raise(use, wall.surface, rail.MiddleNormal()))) {
        // Neighbouring walls share posts, so a tolerance that one wall has given must not be
        // lowered by the next.
        editor_.SetTolerance(edge, std::max(GetEdge(edge).tolerance, wall.tolerance));
      }
    }
  }

 private:
  // `pick` leads from the sheet's topology to that which is to be moved.
  template <typename Pick>
  void Offset(double height, Pick&& pick) {
    if (height == 0) return;
    for (const auto& [face, shape] : faces_) {
      const std::optional<Surface> moved = shape.surface.Offset(SignOf(shape.sense) * height);
      Require(moved.has_value(), SLB_ERROR_operation_failed_c);
      editor_.SetSurface(pick(face), *moved, shape.sense);
    }
    for (Tag edge : edges_) {
      editor_.SetCurve(pick(edge), rails_.at(edge).CurveAt(height), GetEdge(edge).sense);
    }
    for (const auto& [vertex, normal] : normals_) {
      editor_.SetPosition(pick(vertex), normal.origin + height * normal.direction);
    }
  }

  Editor& editor_;
  Tag body_;
  // Initialised from body_, which must stay declared above it. It is filled before Run makes the
  // copies, so walls are raised on the originals alone.
  Tags edges_ = EdgesOf(body_);
  std::vector<std::pair<Tag, OrientedSurface>> faces_;
  std::map<Tag, Rail> rails_;
  std::vector<std::pair<Tag, Line>> normals_;
};

}  // namespace

SLB_error SLB_BODY_thicken_3(SLB_tag body, double front, double back, double tolerance,
                             const SLB_BODY_thicken_o_s& options, SLB_TOPOL_track_r_s* tracking,
                             SLB_TOPOL_local_r_s* result) {
  // This answer stands unless the end of the edit replaces it, so a failure on the way is reported
  // as one.
  Answer(result, {.status = SLB_local_status_failed_c});
  return Edit([&](Editor& editor) {
    Require(BodyTypeOf(body) == SLB_BODY_type_sheet_c, SLB_ERROR_wrong_body_type_c);
    // A back of 1 and a front of 2 give heights from -1 to 2. One of them may be negative, as long
    // as their sum exceeds the linear tolerance.
    const Interval heights{-ReadNumber(back), ReadNumber(front)};
    Require(heights.Length() > kLinearTolerance && ReadNumber(tolerance) > 0);
    Thickener(editor, body).Run(heights, std::max(tolerance, kLinearTolerance));
    editor.SetBodyType(body, SLB_BODY_type_solid_c);
    Settle(editor, body);
    Require(CheckBody(body, {.face_clashes = options.check_faces}).empty(),
            SLB_ERROR_operation_failed_c);
    HandOut(editor.TrackRecords(), tracking);
    Answer(result, {});
  });
}
