#include "bridge/refit.h"

#include <gtest/gtest.h>

#include <functional>

#include "corvane/geom/construct.h"
#include "corvane/geom/trimmed_face.h"
#include "corvane/geom/work.h"

namespace corvane::bridge {
namespace {

// An edge only a few tolerances long, where the top of a prism meets a side swept from a spline.
// The side's straight line across the edge passes as near its samples as the curve along it does,
// and is the simpler curve of the two; the edge must still get the one along it.
TEST(Refit, GivesAShortEdgeACurveAlongItNotAcrossIt) {
  const Curve profile = BCurve{2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, {0, 0, 0, 1, 1, 1}};
  Brep brep;
  brep.faces = {{.surface = Plane{}}, {.surface = SweptSurface{profile, kZAxis}}};
  RoughEdge rough{.faces = {0, 1}, .error = 1e-7};
  constexpr int kSamples = 5;
  constexpr double kFrom = 0.3, kStretch = 1e-8;  // Of the parameter: about 3 tolerances long.
  for (int i = 0; i < kSamples; ++i) {
    rough.samples.push_back(profile.Position(kFrom + kStretch * i / (kSamples - 1)));
  }
  brep.vertices = {{.position = rough.samples.front()}, {.position = rough.samples.back()}};
  brep.edges = {{.start = 0, .end = 1}};

  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const Brep::Edge& edge = brep.edges[0];
  const Vec3 along = Unit(rough.samples.back() - rough.samples.front());
  for (double fraction : {0.0, 0.5, 1.0}) {
    const Vec3 point = edge.arc.At(fraction);
    EXPECT_LT(profile.Project(point).distance, kLinearTolerance / 10);
    EXPECT_GT(std::abs(Dot(edge.arc.curve.Tangent(edge.arc.range.At(fraction)), along)), 0.99);
  }
  const Vec3 start = edge.arc.At(edge.sense ? 0 : 1), end = edge.arc.At(edge.sense ? 1 : 0);
  EXPECT_LT(Distance(start, brep.vertices[0].position), kLinearTolerance / 10);
  EXPECT_LT(Distance(end, brep.vertices[1].position), kLinearTolerance / 10);
}

// Straight along x, and across it z = y (1 - y) / 5, with its crown at y = 0.5.
BSurface Dome() {
  return {.u = {.degree = 1, .knots = {0, 0, 1, 1}},
          .v = {.degree = 2, .knots = {0, 0, 0, 1, 1, 1}},
          .points = {{0, 0, 0}, {0, 0.5, 0.1}, {0, 1, 0}, {1, 0, 0}, {1, 0.5, 0.1}, {1, 1, 0}}};
}

// An inherited edge that rises steadily off the crown of a dome, each sample farther than the last.
// Its tolerance is twice its greatest gap, as dense sampling finds it, though the whole dome is
// searched only for the samples that could widen the gap, not for every sample beyond the gap as
// it stood when the sample was reached.
TEST(Refit, SearchesTheWholeSurfaceOnlyForTheSamplesThatCanWidenAnEdgesGap) {
  const BSurface dome = Dome();
  constexpr double kRise = 4e-7;
  const Vec3 from{0.1, 0.5, 0.05}, to{0.9, 0.5, 0.05 + kRise};
  const Line line{from, Unit(to - from)};
  const Arc arc{line, {0, Distance(from, to)}};
  Brep brep;
  brep.faces = {{.surface = dome}};
  RoughEdge rough{.faces = {0}, .error = 1e-7};
  rough.inherited = {{.arc = arc, .tolerance = 1e-6}};
  constexpr int kSamples = 9;
  for (int i = 0; i < kSamples; ++i) rough.samples.push_back(arc.At(double(i) / (kSamples - 1)));
  brep.vertices = {{.position = from}, {.position = to}};
  brep.edges = {{.start = 0, .end = 1}};

  const std::uint64_t before = SplineSurfacePointsEvaluated();
  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const std::uint64_t points = SplineSurfacePointsEvaluated() - before;

  const Brep::Edge& edge = brep.edges[0];
  double gap = 0;
  constexpr int kDense = 2000;
  const Surface surface = dome;
  for (int i = 0; i <= kDense; ++i) {
    const Vec3 point = edge.arc.At(double(i) / kDense);
    gap = std::max(gap, Distance(surface.Project(point).position, point));
  }
  EXPECT_GT(gap, kRise / 2);
  EXPECT_NEAR(edge.tolerance, 2 * gap, 1e-3 * gap);
  // Searching the whole dome for every sample takes some 5,000 points; a foot from the last
  // sample's and one whole search, about 1,500.
  EXPECT_LT(points, 2500u);
}

// An inherited edge on a plane whose curve, as a fitted spline may at an end, runs half its length
// in the last 0.05% of its parameter and rises 0.4 µm off the plane there. Every span is looked
// inside when the edge is checked on its face, so its gap is measured there too: the tolerance that
// it is given then holds it on the face, as one measured at 200 even steps over its parameter, none
// of them inside that stretch, would not.
TEST(Refit, MeasuresAnEdgesGapInsideEverySpanOfItsCurve) {
  constexpr double kRise = 4e-7, kSliver = 0.9995;
  const Curve curve = BCurve{.degree = 1,
                             .points = {{0, 0, 0}, {0.5, 0, 0}, {0.75, 0, kRise}, {1, 0, 0}},
                             .knots = {0, 0, kSliver, (1 + kSliver) / 2, 1, 1}};
  const Surface plane = Plane{};
  Brep brep;
  brep.faces = {{.surface = plane}};
  RoughEdge rough{.faces = {0}, .error = 1e-7};
  rough.inherited = {{.arc = Arc::Whole(curve), .tolerance = 1e-6}};
  const double sliver = 1 - kSliver;
  for (double t : {0.0, kSliver / 2, kSliver, kSliver + sliver / 4, kSliver + sliver / 2,
                   1 - sliver / 4, 1.0}) {
    rough.samples.push_back(curve.Position(t));
  }
  brep.vertices = {{.position = rough.samples.front()}, {.position = rough.samples.back()}};
  brep.edges = {{.start = 0, .end = 1}};

  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const Brep::Edge& edge = brep.edges[0];
  EXPECT_GE(edge.tolerance, kRise);
  EXPECT_TRUE(LiesOn(edge.arc.curve, edge.arc.range, plane, edge.tolerance));
}

// Curved both ways: z = (u (1 - u) + v (1 - v)) / 5 over the unit square.
BSurface Bowl() {
  const BSurface::Direction quadratic{.degree = 2, .knots = {0, 0, 0, 1, 1, 1}};
  std::vector<Vec3> points;
  for (double x : {0.0, 0.5, 1.0}) {
    for (double y : {0.0, 0.5, 1.0})
      points.push_back({x, y, (x == 0.5 ? 0.1 : 0) + (y == 0.5 ? 0.1 : 0)});
  }
  return {.u = quadratic, .v = quadratic, .points = points};
}

// An inherited edge across the bowl, which starts off it and comes down onto it: every sample after
// the first lies within the gap that the first leaves. Each is shown to by a descent from the last
// one's that stops as soon as it comes within the gap, not by a search for its foot; the tolerance
// is still twice the greatest gap, as dense sampling finds it.
TEST(Refit, ShowsTheSamplesOfAnEdgeLieWithinItsGapWithoutSeekingTheirFeet) {
  const Surface bowl = Bowl();
  constexpr double kRise = 4e-7;
  constexpr int kThrough = 41;
  std::vector<Vec3> through;
  std::vector<double> parameters;
  for (int i = 0; i < kThrough; ++i) {
    const double s = double(i) / (kThrough - 1);
    const UV uv{0.2 + 0.6 * s, 0.3 + 0.4 * s};
    through.push_back(bowl.Position(uv) + kRise * (1 - s) * bowl.Normal(uv));
    parameters.push_back(s);
  }
  const Curve curve = Interpolate(through, parameters, false);
  Brep brep;
  brep.faces = {{.surface = bowl}};
  RoughEdge rough{.faces = {0}, .error = 1e-7};
  rough.inherited = {{.arc = Arc::Whole(curve), .tolerance = 1e-6}};
  constexpr int kSamples = 9;
  for (int i = 0; i < kSamples; ++i)
    rough.samples.push_back(curve.Position(double(i) / (kSamples - 1)));
  brep.vertices = {{.position = through.front()}, {.position = through.back()}};
  brep.edges = {{.start = 0, .end = 1}};

  const std::uint64_t before = SplineSurfacePointsEvaluated();
  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const std::uint64_t points = SplineSurfacePointsEvaluated() - before;

  const Brep::Edge& edge = brep.edges[0];
  double gap = 0;
  constexpr int kDense = 2000;
  for (int i = 0; i <= kDense; ++i) {
    const Vec3 point = edge.arc.At(double(i) / kDense);
    gap = std::max(gap, Distance(bowl.Project(point).position, point));
  }
  EXPECT_GT(gap, kRise / 2);
  EXPECT_NEAR(edge.tolerance, 2 * gap, 1e-3 * gap);
  // Seeking each sample's foot from the last one's takes some 1,500 points; stopping within the
  // gap, about 1,100.
  EXPECT_LT(points, 1300u);
}

// Where the dome meets an upright plane across it, the edge is marched. Whether the marched curve
// runs along the samples is shown by a point of it within reach of each, found along the nearest
// guide point's tangent, without a search along the curve for each sample's foot.
TEST(Refit, ShowsAMarchedEdgeRunsAlongItsSamplesWithoutSeekingTheirFeet) {
  const Surface dome = Dome(), plane = Plane{Frame::About({}, Unit(Vec3{1, -1, 0}))};
  const auto onBoth = [](double s) { return Vec3{s, s, s * (1 - s) / 5}; };
  Brep brep;
  brep.faces = {{.surface = dome}, {.surface = plane}};
  RoughEdge rough{.faces = {0, 1}, .error = 1e-7};
  constexpr int kSamples = 9;
  constexpr double kFrom = 0.1, kTo = 0.9;
  for (int i = 0; i < kSamples; ++i) {
    rough.samples.push_back(onBoth(kFrom + (kTo - kFrom) * i / (kSamples - 1)));
  }
  brep.vertices = {{.position = rough.samples.front()}, {.position = rough.samples.back()}};
  brep.edges = {{.start = 0, .end = 1}};

  const std::uint64_t before = IntersectionCurvePointsEvaluated();
  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const std::uint64_t points = IntersectionCurvePointsEvaluated() - before;

  const Brep::Edge& edge = brep.edges[0];
  ASSERT_TRUE(edge.arc.curve.As<IntersectionCurve>());
  constexpr int kDense = 400;
  double nearest = kInfinity;
  for (int i = 0; i <= kDense; ++i) {
    const Vec3 point = edge.arc.At(double(i) / kDense);
    const double s = point.x;
    EXPECT_LT(Distance(point, onBoth(s)), kLinearTolerance);
    nearest = std::min(nearest, Distance(point, rough.samples[kSamples / 2]));
  }
  EXPECT_LT(nearest, 2e-3);
  // Seeking each sample's foot on the curve takes some 220 of its points; one point for each
  // sample, about 80.
  EXPECT_LT(points, 150u);
}

// A plane that all but touches a cylinder of radius 2 mm, tilted from its axis by 1.2e-4 and
// leaving it 6.5 mm up: below that it dips in, by less than a micron, and meets the cylinder along
// the two sides of an ellipse 16 m long, a few tens of microns apart. A file's straight edge of 0.3
// mm runs between the two sides, from one end nearer the first to the other nearer the second. The
// samples are near the ellipse, but its arc between the ends ran round its tip, or the whole of it
// the long way; the edge must stay where its samples are.
TEST(Refit, KeepsAnEdgeWhereItsSamplesAreWhereAPlaneAllButTouchesACylinder) {
  constexpr double kRadius = 2e-3, kTilt = 1.2e-4, kLeaves = 6.5e-3;
  const Cylinder cylinder{Frame(), kRadius};
  const Plane plane{Frame::About({kRadius - kTilt * kLeaves, 0, 0}, {1, 0, -kTilt})};
  const auto between = [&](double z, double share) {  // Of the way from one side to the other.
    const double halfWidth = std::sqrt(2 * kRadius * kTilt * (kLeaves - z));
    const double angle = (2 * share - 1) * halfWidth / kRadius;
    return Vec3{kRadius * std::cos(angle), kRadius * std::sin(angle), z};
  };
  const Vec3 from = between(5.7e-3, 0.45), to = between(6e-3, 0.85);
  Brep brep;
  brep.faces = {{.surface = cylinder}, {.surface = plane}};
  RoughEdge rough{.samples = {from, (from + to) / 2, to}, .faces = {0, 1}, .error = 3e-5};
  rough.offered = Line{from, Unit(to - from)};
  brep.vertices = {{.position = from}, {.position = to}};
  brep.edges = {{.start = 0, .end = 1}};

  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const Brep::Edge& edge = brep.edges[0];
  EXPECT_LT(LengthOf(edge.arc).amount, 2 * Distance(from, to));
  for (double fraction : {0.25, 0.5, 0.75}) {
    const Vec3 point = edge.arc.At(fraction);
    EXPECT_LT(Distance(point, from + fraction * (to - from)), rough.error) << fraction;
  }
  const Vec3 start = edge.arc.At(edge.sense ? 0 : 1), end = edge.arc.At(edge.sense ? 1 : 0);
  const double reach = edge.tolerance + kLinearTolerance;
  EXPECT_LT(Distance(start, brep.vertices[0].position), reach + brep.vertices[0].tolerance);
  EXPECT_LT(Distance(end, brep.vertices[1].position), reach + brep.vertices[1].tolerance);
}

// A floor z = 0 and a trough z = y^2 - e(x) along x that dips through it by e = 1e-5 up to
// x = 0.7, so that they cross at a shallow angle along y = sqrt(e), and then comes up to lie a
// nanometre clear of the floor and to touch it at x = 1: there they all but touch, and meet
// nowhere but at the end.
constexpr double kTroughDip = 1e-5;
BSurface Trough() {
  constexpr double kClear = 1e-9, kHalfWidth = 0.1;
  BSurface trough{.u = {.degree = 1, .knots = {0, 0, 0.7, 0.8, 1, 1}},
                  .v = {.degree = 2, .knots = {0, 0, 0, 1, 1, 1}}};
  for (double dip : {kTroughDip, kTroughDip, -kClear, 0.0}) {
    for (const auto& [y, z] : {std::pair{-kHalfWidth, kHalfWidth * kHalfWidth},
                               {0.0, -kHalfWidth * kHalfWidth},
                               {kHalfWidth, kHalfWidth * kHalfWidth}}) {
      trough.points.push_back({0, y, z - dip});
    }
  }
  const double columns[] = {0, 0.7, 0.8, 1};
  for (size_t i = 0; i < trough.points.size(); ++i) trough.points[i].x = columns[i / 3];
  return trough;
}

TEST(Refit, TakesNoMarchedCurveAcrossAStretchWhereItsSurfacesOnlyAllButTouch) {
  const Surface floor = Plane{}, side = Trough();
  // Where the trough comes nearest the floor, across x.
  const auto edgeAt = [&](double x) {
    const double dip = -side.Position({x, 0.5}).z;
    return Vec3{x, dip > 0 ? std::sqrt(dip) : 0.0, 0};
  };
  Brep brep;
  brep.faces = {{.surface = floor}, {.surface = side}};
  RoughEdge rough{.faces = {0, 1}, .error = 1e-6};
  constexpr int kSamples = 21;
  for (int i = 0; i < kSamples; ++i) rough.samples.push_back(edgeAt(double(i) / (kSamples - 1)));
  // The curve that a file gives the edge: through where the two come nearest, but a tenth of a
  // micron off them, as a file's curves are, so that it is not taken as it stands.
  constexpr double kOff = 1e-7;
  std::vector<Vec3> along;
  std::vector<double> xs;
  constexpr int kAlong = 401;
  for (int i = 0; i < kAlong; ++i) {
    along.push_back(edgeAt(xs.emplace_back(double(i) / (kAlong - 1))) + kOff * kZAxis);
  }
  rough.offered = Interpolate(along, xs, false);
  brep.vertices = {{.position = rough.samples.front()}, {.position = rough.samples.back()}};
  brep.edges = {{.start = 0, .end = 1}};

  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  // The edge runs along where the two come nearest to within a hundredth of a millimetre, as the
  // file's curve does: a curve marched over the stretch where they all but touch jumped some tens
  // of microns from side to side there.
  const Brep::Edge& edge = brep.edges[0];
  constexpr double kNear = 1e-5;
  constexpr int kDense = 200;
  for (int i = 0; i <= kDense; ++i) {
    const Vec3 point = edge.arc.At(double(i) / kDense);
    EXPECT_LT(Distance(point, edgeAt(point.x)), kNear) << "at x = " << point.x;
  }
}

// The same floor and trough, closed at x = 0 by an end wall, as a file gives them: the edge between
// floor and trough and its corner with the wall lie on the floor, 50 nm short of the trough, which
// meets the floor there at 6.3e-3 rad. The corner is then 7.9 um along the wall from where the
// three surfaces meet, and the curve that the edge takes, as it can take no marched one, is the
// file's.
class ClosedTrough {
 public:
  static constexpr double kShort = 5e-8;  // How far the file's edge lies from the trough.
  static constexpr double kAlongWall = 0.05;

  // With the edge between floor and wall ending at `floorAndWall`.
  explicit ClosedTrough(const Vec3& floorAndWall = {0, kAlongWall, 0}) {
    brep.faces = {{.surface = floor_}, {.surface = side_}, {.surface = end_}};
    brep.vertices = {{.position = Corner()}, {.position = EdgeAt(1)}};
    brep.edges = {{.start = 0, .end = 1}};
    rough.resize(1, {.faces = {0, 1}, .error = kError});
    std::vector<Vec3>& along = rough[0].samples;
    std::vector<double> xs;
    for (int i = 0; i < kSamples; ++i) along.push_back(EdgeAt(xs.emplace_back(Share(i))));
    rough[0].offered = Interpolate(along, xs, false);
    Add(0, floorAndWall, {0, 2});
    const Vec3 corner = Corner();
    Add(0, WallAt(kAlongWall), {1, 2}, [&](double share) {
      return share == 0 ? corner : WallAt(corner.y + share * (kAlongWall - corner.y));
    });
  }

  static Vec3 Corner() { return EdgeAt(0); }

  // An edge from `from` to a new vertex at `to` between `faces`, through `at` each share of the
  // way, by default straight.
  void Add(int from, const Vec3& to, const std::vector<int>& faces,
           const std::function<Vec3(double)>& at = {}) {
    const Vec3 start = brep.vertices[from].position;
    brep.edges.push_back({.start = from, .end = static_cast<int>(brep.vertices.size())});
    brep.vertices.push_back({.position = to});
    RoughEdge& edge = rough.emplace_back(RoughEdge{.faces = faces, .error = kError});
    for (int i = 0; i < kSamples; ++i) {
      edge.samples.push_back(at ? at(Share(i)) : start + Share(i) * (to - start));
    }
  }

  Brep brep;
  std::vector<RoughEdge> rough;

 private:
  static constexpr double kError = 1e-6;
  static constexpr int kSamples = 21;

  static double Share(int i) { return double(i) / (kSamples - 1); }
  // Where the floor lies the file's distance short of the trough, across x.
  static Vec3 EdgeAt(double x) {
    static const Surface side = Trough();
    return Vec3{x, std::sqrt(kShort - side.Position({x, 0.5}).z), 0};
  }
  static Vec3 WallAt(double y) { return Vec3{0, y, y * y - kTroughDip}; }

  const Surface floor_ = Plane{}, side_ = Trough(), end_ = Plane{Frame::About({}, kXAxis)};
};

// Whether every edge reaches the vertices that it ends.
testing::AssertionResult ReachesItsVertices(const Brep& brep) {
  for (size_t i = 0; i < brep.edges.size(); ++i) {
    const Brep::Edge& edge = brep.edges[i];
    for (const auto& [vertex, at] : {std::pair{edge.start, 0.0}, {edge.end, 1.0}}) {
      const Vec3 end = edge.arc.At(edge.sense ? at : 1 - at);
      const Brep::Vertex& held = brep.vertices[vertex];
      const double reach = std::max(kLinearTolerance, held.tolerance + edge.tolerance);
      if (!(Distance(end, held.position) < reach)) {
        return testing::AssertionFailure() << "edge " << i << " misses vertex " << vertex;
      }
    }
  }
  return testing::AssertionSuccess();
}

// The corner must stay where the file put it, held as tightly as the file gives it, and not slide
// to where the surfaces alone would put it, far off the edge's curve.
TEST(Refit, KeepsACornerOnTheFilesCurveOfAnEdgeWhoseFacesMeetAtAShallowAngle) {
  ClosedTrough trough;
  ASSERT_NO_THROW(Refit(trough.brep, trough.rough));
  const Brep::Vertex& vertex = trough.brep.vertices[0];
  EXPECT_LT(Distance(vertex.position, ClosedTrough::Corner()), kLinearTolerance);
  EXPECT_LT(vertex.tolerance, 4 * ClosedTrough::kShort);
  EXPECT_TRUE(ReachesItsVertices(trough.brep));
}

// The edge between floor and wall is a tenth of a micron long, and ends at a vertex that the file
// holds loosely: two planes across the wall there, one ending an edge on the wall and the other one
// on the floor, stand 0.8 um apart. The curves that end at that vertex may end anywhere within its
// tolerance, beyond the place that the file gave the corner, and the boundary of a face that has
// both would cross itself: the corner is not taken back there.
TEST(Refit, KeepsACornerOutOfTheToleranceOfALooseVertexAtTheOtherEndOfItsShortEdge) {
  constexpr double kShortEdge = 1e-7, kApart = 4e-7, kAlong = 0.05;
  const Vec3 near = ClosedTrough::Corner() + Vec3{0, kShortEdge, 0};
  ClosedTrough trough(near);
  const int loose = trough.brep.edges[1].end;
  Brep& brep = trough.brep;
  for (const double side : {1.0, -1.0}) {
    const Vec3 origin = near + Vec3{0, side * kApart, 0};
    brep.faces.push_back({.surface = Plane{Frame::About(origin, kYAxis)}});
    const int face = static_cast<int>(brep.faces.size()) - 1;
    // One on the wall, the other on the floor.
    if (side > 0) {
      trough.Add(loose, origin + Vec3{0, 0, kAlong}, {2, face});
    } else {
      trough.Add(loose, origin + Vec3{kAlong, 0, 0}, {0, face});
    }
  }

  ASSERT_NO_THROW(Refit(brep, trough.rough));
  const Brep::Vertex &corner = brep.vertices[0], &other = brep.vertices[loose];
  ASSERT_GT(other.tolerance, 2 * kShortEdge);
  EXPECT_GT(Distance(corner.position, other.position), other.tolerance);
  EXPECT_TRUE(ReachesItsVertices(brep));
}

}  // namespace
}  // namespace corvane::bridge
