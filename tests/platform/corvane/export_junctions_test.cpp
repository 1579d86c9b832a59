// Where the edges of a face meet, as Open CASCADE is handed them.

#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <optional>

#include "bridge/exporter.h"
#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/face_checks.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "spline_arcs.h"
#include "store_fixture.h"
#include "support/scratch.h"

namespace corvane {
namespace {

using ExportJunctionTest = StoreTest;

Tag SolidOf(const Brep& brep) {
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// The piece of a round bar of radius kRadius, standing on z = 0, that is below a plane of slope
// kSlope rising along x from the line x = kFoot.
constexpr double kRadius = 0.01, kFoot = kRadius / 2, kSlope = 0.2;

double HoofVolume() {
  const double half = std::sqrt(kRadius * kRadius - kFoot * kFoot);
  const double moment = 2 * half * half * half / 3;
  const double base = kRadius * kRadius * std::acos(kFoot / kRadius) - kFoot * half;
  return kSlope * (moment - kFoot * base);
}

// With its corners `lift` above the bottom, the straight edge between them stands off both planes
// that it bounds, and the body holds the thin prism between that edge and its feet on the two.
double HoofVolumeWithItsCornersLifted(double lift) {
  const double length = 2 * std::sqrt(kRadius * kRadius - kFoot * kFoot);
  return HoofVolume() + kSlope * lift * lift / (2 * (1 + kSlope * kSlope)) * length;
}

// The arc of the conic from -half to half about its parameter 0, as the rational B-spline of
// degree 2 that it is.
Arc AsSpline(const Curve& conic, double half) {
  const Vec3 apex = conic.Position(0);
  const Vec3 chord = (conic.Position(half) + conic.Position(-half)) / 2;
  const Vec3 centre = (chord - std::cos(half) * apex) / (1 - std::cos(half));
  return {BCurve{.degree = 2,
                 .points = {conic.Position(-half), centre + (apex - centre) / std::cos(half),
                            conic.Position(half)},
                 .weights = {1, std::cos(half), 1},
                 .knots = {0, 0, 0, 1, 1, 1}},
          {0, 1}};
}

// The circle and the ellipse are conics, or both B-splines, or only the ellipse is.
enum class Sides { kConics, kSplines, kSplineTop };

// On the round side, the bottom circle and the ellipse of the sloping top meet at a shallow angle
// at the ends of the foot. Each runs on past that point by `overshoot` before it ends, and the
// vertex there is `outside` out from the end of the circle, as a corner of a part may be just
// outside the circle that it lies on. So the two cross well inside the vertex's tolerance of our
// own, but farther from it than their ends are. Or the vertices are `lift` above the bottom, and
// hold the curves by a tolerance of `reach`. The circle and the ellipse may be given as B-splines.
Tag HoofWithOvershoots(double overshoot, double outside, double lift = 0, double reach = 0,
                       Sides sides = Sides::kConics, double edgeReach = 0) {
  const double end = std::acos(kFoot / kRadius) + overshoot / kRadius;
  const Circle circle{Frame::About({}, kZAxis, {std::cos(end), -std::sin(end), 0}), kRadius};
  const Vec3 tilt = Unit(Vec3{1, 0, kSlope});
  const Vec3 up = Cross(tilt, kYAxis);
  const Ellipse ellipse{Frame::About({0, 0, -kSlope * kFoot}, up, tilt),
                        kRadius * std::hypot(1, kSlope), kRadius};
  Brep brep;
  for (double t : {-end, end}) {
    brep.vertices.push_back(
        {.position = (kRadius + outside) * Vec3{std::cos(t), std::sin(t), 0} + lift * kZAxis,
         .tolerance = reach});
  }
  const Vec3 &first = brep.vertices[0].position, &second = brep.vertices[1].position;
  const bool splines = sides == Sides::kSplines;
  brep.edges = {
      {.arc = splines ? AsSpline(Circle{Frame::About({}, kZAxis), kRadius}, end)
                      : Arc{circle, {0, 2 * end}},
       .start = 0,
       .end = 1},
      {.arc = splines || sides == Sides::kSplineTop ? AsSpline(ellipse, end)
                                                    : Arc{ellipse, {-end, end}},
       .start = 0,
       .end = 1},
      {.arc = {Line{first, Unit(second - first)}, {0, Distance(first, second)}},
       .start = 0,
       .end = 1},
  };
  for (Brep::Edge& edge : brep.edges) edge.tolerance = edgeReach;
  const auto loopOf = [](std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return loop;
  };
  brep.faces = {
      {.surface = Plane{Frame::About({}, -kZAxis)}, .loops = {loopOf({-1, 3})}},
      {.surface = Plane{Frame::About({kFoot, 0, 0}, up)}, .loops = {loopOf({2, -3})}},
      {.surface = Cylinder{Frame::About({}, kZAxis), kRadius}, .loops = {loopOf({1, -2})}},
  };
  return SolidOf(brep);
}

TEST_F(ExportJunctionTest, EdgesThatCrossNearTheirVertexMeetThere) {
  const Tag body = HoofWithOvershoots(0.7 * kLinearTolerance, 0.13 * kLinearTolerance);
  ASSERT_TRUE(IsValidBody(body));
  // The overshoots change the volume by some parts in ten million.
  EXPECT_NEAR(BodyVolume(body) / HoofVolume(), 1, 1e-5);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / HoofVolume(), 1, 1e-5);
}

// Open CASCADE measures a face by its curves in the surface's parameters. A vertex off the curves
// that end at it ends each at a different place on the round side, and where those ends did not
// meet, it took the gap between them into the volume: by 2.4e-4 here.
TEST_F(ExportJunctionTest, CurvesOfEdgesInAFacesParametersMeetAtTheirVertices) {
  constexpr double kLift = 5e-6;
  const Tag body = HoofWithOvershoots(0, 0, kLift, 2 * kLift);
  ASSERT_TRUE(IsValidBody(body));
  EXPECT_NEAR(BodyVolume(body) / HoofVolumeWithItsCornersLifted(kLift), 1, 1e-6);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-5);
}

// Exact vertices between loose edges, as where an edit has made a corner anew between edges read
// from a file: the circle and the ellipse run on some microns past the vertices, within their own
// tolerance of twice that. Their curves on the round side then end that far apart, and were left
// so, because the vertex's own tolerance does not reach across: Open CASCADE took the gap into the
// volume, by 1.8e-4 and 5.3e-4 here.
TEST_F(ExportJunctionTest, CurvesOfLooseEdgesInAFacesParametersMeetAtAnExactVertex) {
  for (double overshoot : {1e-6, 3e-6}) {
    SCOPED_TRACE(overshoot);
    const Tag body = HoofWithOvershoots(overshoot, 0, 0, 0, Sides::kConics, 2 * overshoot);
    ASSERT_TRUE(IsValidBody(body));
    // The overshoots close the volume past the vertices by some parts in ten million.
    EXPECT_NEAR(BodyVolume(body) / HoofVolume(), 1, 1e-6);
    const SecondOpinion opinion = AskOpenCascade(body);
    EXPECT_TRUE(opinion.valid);
    EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-5);
  }
}

// A piece of the round bar, cut along x = kFoot, from z = 0 up to kHeight. One corner at the
// bottom is `outside` out from the end of its circle, as a vertex that an edit has left off the
// round side, within its tolerance. The plane of the bottom has its parameters turned by `spin`
// about its normal.
constexpr double kHeight = 0.02;

double BarVolume() {
  const double half = std::sqrt(kRadius * kRadius - kFoot * kFoot);
  return kHeight * (kRadius * kRadius * std::acos(kFoot / kRadius) - kFoot * half);
}

Tag BarWithACornerOutside(double outside, double spin) {
  const double end = std::acos(kFoot / kRadius);
  const auto circleAt = [&](double z) {
    return Circle{Frame::About({0, 0, z}, kZAxis, {std::cos(end), -std::sin(end), 0}), kRadius};
  };
  Brep brep;
  for (double z : {0.0, kHeight}) {
    for (double t : {-end, end}) {
      const double out = z == 0 && t > 0 ? outside : 0;
      brep.vertices.push_back(
          {.position = (kRadius + out) * Vec3{std::cos(t), std::sin(t), 0} + z * kZAxis,
           .tolerance = 2 * outside});
    }
  }
  const auto lineOf = [&](int start, int end) {
    const Vec3 &from = brep.vertices[start].position, &to = brep.vertices[end].position;
    return Brep::Edge{
        .arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}}, .start = start, .end = end};
  };
  brep.edges = {
      {.arc = {circleAt(0), {0, 2 * end}}, .start = 0, .end = 1},
      {.arc = {circleAt(kHeight), {0, 2 * end}}, .start = 2, .end = 3},
      lineOf(0, 1),
      lineOf(2, 3),
      lineOf(0, 2),
      lineOf(1, 3),
  };
  const auto loopOf = [](std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return loop;
  };
  brep.faces = {
      {.surface = Plane{Frame::About({}, -kZAxis, {std::cos(spin), std::sin(spin), 0})},
       .loops = {loopOf({-1, 3})}},
      {.surface = Plane{Frame::About({0, 0, kHeight}, kZAxis)}, .loops = {loopOf({2, -4})}},
      {.surface = Cylinder{Frame::About({}, kZAxis), kRadius}, .loops = {loopOf({1, 6, -2, -5})}},
      {.surface = Plane{Frame::About({kFoot, 0, 0}, -kXAxis)}, .loops = {loopOf({-3, 5, 4, -6})}},
  };
  return SolidOf(brep);
}

// On a plane, Open CASCADE projects each edge's curve into the face's parameters. At the corner
// outside the round side, the circle's projection ends where the circle does, and the line's a
// micrometre away, and Open CASCADE took the gap into the volume by an amount that depended on how
// the plane's parameters happen to be turned: by up to 3e-5 here.
TEST_F(ExportJunctionTest, CurvesOfEdgesOnAPlaneMeetAtTheirVertices) {
  constexpr double kOutside = 1e-6;
  std::optional<double> first;
  for (double spin : {0.0, 0.5, kPi / 2, 2.5}) {
    SCOPED_TRACE(spin);
    const Tag body = BarWithACornerOutside(kOutside, spin);
    ASSERT_TRUE(IsValidBody(body));
    EXPECT_NEAR(BodyVolume(body) / BarVolume(), 1, 1e-5);
    const SecondOpinion opinion = AskOpenCascade(body);
    EXPECT_TRUE(opinion.valid);
    EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-5);
    // The turn of the plane's parameters is no part of the shape.
    if (!first) first = opinion.volume;
    EXPECT_NEAR(opinion.volume / *first, 1, 1e-9);
  }
}

// A STEP file keeps no tolerances. Where the curves of the round side end 5 um below the vertices
// that they hold by their tolerance, Open CASCADE reading the file moved the ends of their curves
// in the side's parameters back onto the curves' own ends, away from where they met those of the
// side's other edges, and took the gaps into the volume. Where the bottom is a circle, which
// cannot be moved so, and the top a B-spline, which can, moving the top's alone opened the side's
// boundary in its parameters, and the file read back 0.8% short; the vertices now go to the
// circle's ends, and the top's with them.
TEST_F(ExportJunctionTest, AFileOfEdgesThatEndOffTheirVerticesReadsBackWithItsVolume) {
  constexpr double kLift = 5e-6;
  for (Sides sides : {Sides::kSplines, Sides::kSplineTop}) {
    SCOPED_TRACE(static_cast<int>(sides));
    const Tag body = HoofWithOvershoots(0, 0, kLift, 2 * kLift, sides);
    ASSERT_TRUE(IsValidBody(body));
    EXPECT_NEAR(BodyVolume(body) / HoofVolumeWithItsCornersLifted(kLift), 1, 1e-6);
    const ScratchFile file("hoof.step");
    ASSERT_EQ(WriteStep({&body, 1}, file.Path()), SLB_ERROR_none_c);
    for (const SecondOpinion& read :
         {SecondOpinion(AskOpenCascade(file.Path())),
          SecondOpinion(AskOpenCascade(file.Path(), BoundsOfTopology(body).Centre()))}) {
      EXPECT_TRUE(read.valid);
      EXPECT_NEAR(read.volume / BodyVolume(body), 1, 1e-5);
    }
  }
}

// A plate with a round hole through it, whose rings are periodic splines of eight rational arcs.
// One edge round the top is loose, by a tolerance that gives the top's vertices a reach of two
// thirds of the hole's circumference.
constexpr double kPlate = 0.02, kPlateHeight = 0.005, kHole = 0.001;
constexpr double kLoose = 2 * kTwoPi * kHole / 3 / kVertexReach;

BCurve RingAbout(const Vec3& axis) {
  constexpr int kArcs = 8;
  BCurve ring = SplineArcs(axis, kHole, kTwoPi, kArcs);
  ring.periodic = true;
  return ring;
}

Tag PlateWithALooseEdgeAndASplineHole() {
  Brep brep;
  const Vec3 corners[] = {{0, 0, 0}, {kPlate, 0, 0}, {kPlate, kPlate, 0}, {0, kPlate, 0}};
  for (const Vec3& corner : corners) brep.vertices.push_back({.position = corner});
  for (int i = 0; i < 4; ++i) {
    brep.vertices.push_back(
        {.position = corners[i] + kPlateHeight * kZAxis, .tolerance = i < 2 ? kLoose : 0});
  }
  const auto straight = [&](int from, int to, double tolerance = 0) {
    const Vec3 &a = brep.vertices[from].position, &b = brep.vertices[to].position;
    brep.edges.push_back({.arc = {Line{a, Unit(b - a)}, {0, Distance(a, b)}},
                          .start = from,
                          .end = to,
                          .tolerance = tolerance});
  };
  for (int i = 0; i < 4; ++i) straight(i, (i + 1) % 4);                               // 1-4: bottom
  for (int i = 0; i < 4; ++i) straight(4 + i, 4 + (i + 1) % 4, i == 0 ? kLoose : 0);  // 5-8: top
  for (int i = 0; i < 4; ++i) straight(i, 4 + i);                                     // 9-12: up
  const Vec3 axis{kPlate / 2, kPlate / 2, 0};
  brep.edges.push_back({.arc = Arc::Whole(RingAbout(axis))});                          // 13
  brep.edges.push_back({.arc = Arc::Whole(RingAbout(axis + kPlateHeight * kZAxis))});  // 14
  const auto loopOf = [](std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return loop;
  };
  const auto plane = [](const Vec3& origin, const Vec3& normal) {
    return Plane{Frame::About(origin, normal)};
  };
  brep.faces = {
      {.surface = plane({}, -kZAxis), .loops = {loopOf({-4, -3, -2, -1}), loopOf({13})}},
      {.surface = plane(kPlateHeight * kZAxis, kZAxis),
       .loops = {loopOf({5, 6, 7, 8}), loopOf({-14})}},
      {.surface = plane({}, -kYAxis), .loops = {loopOf({1, 10, -5, -9})}},
      {.surface = plane({kPlate, 0, 0}, kXAxis), .loops = {loopOf({2, 11, -6, -10})}},
      {.surface = plane({0, kPlate, 0}, kYAxis), .loops = {loopOf({3, 12, -7, -11})}},
      {.surface = plane({}, -kXAxis), .loops = {loopOf({4, 9, -8, -12})}},
      {.surface = Cylinder{Frame::About(axis, kZAxis), kHole},
       .sense = false,
       .loops = {loopOf({-13}), loopOf({14})}},
  };
  return SolidOf(brep);
}

// Each ring goes out as one edge that starts and ends at a vertex where the hole's seam cuts it,
// so both its ends are at that vertex. Tried against each other over the vertex's reach, they ran
// along each other over the middle third of the ring, and every point of that stretch, across the
// hole from the vertex, was taken for a crossing near it: the vertex was made to reach across the
// hole. The two ends meet only at the vertex, which needs no more than its own tolerance.
TEST_F(ExportJunctionTest, TheVertexOfAClosedEdgeIsNotMadeToReachAcrossIt) {
  const Tag body = PlateWithALooseEdgeAndASplineHole();
  ASSERT_TRUE(IsValidBody(body));
  const std::vector<TrimmedFace> faces = bridge::ShapesOfFaces({&body, 1});
  const bridge::Units units = bridge::UnitsFor(faces);
  const bridge::Exporter exporter(faces, units);
  const Tag top = FaceAt(body, {kPlate / 2, 1e-3, kPlateHeight});
  int closed = 0;
  for (const TopoDS_Face& face : exporter.FacesOf(top)) {
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
      TopoDS_Vertex start, end;
      TopExp::Vertices(TopoDS::Edge(it.Current()), start, end);
      if (!start.IsSame(end)) continue;
      ++closed;
      EXPECT_LT(BRep_Tool::Tolerance(start), units.scale * kLinearTolerance);
    }
  }
  EXPECT_EQ(closed, 1);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-9);
}

// A slab on a half disc of radius kHalfDisc, kSlab thick: its top and bottom are each bounded by a
// half circle and the straight edge across it, two edges between the same two vertices. The top's
// straight edge is loose, by a tolerance that gives the top's vertices a reach of the whole
// circumference.
constexpr double kHalfDisc = 0.005, kSlab = 0.002;
constexpr double kLooseAcross = kTwoPi * kHalfDisc / kVertexReach;

Tag HalfDiscSlabWithALooseEdge() {
  Brep brep;
  for (double z : {0.0, kSlab}) {
    const double tolerance = z > 0 ? kLooseAcross : 0;
    brep.vertices.push_back({.position = {kHalfDisc, 0, z}, .tolerance = tolerance});
    brep.vertices.push_back({.position = {-kHalfDisc, 0, z}, .tolerance = tolerance});
  }
  const auto halfCircleAt = [](double z) {
    return Arc{Circle{Frame::About({0, 0, z}, kZAxis, kXAxis), kHalfDisc}, {0, kPi}};
  };
  const auto straight = [&](int from, int to, double tolerance = 0) {
    const Vec3 &a = brep.vertices[from].position, &b = brep.vertices[to].position;
    return Brep::Edge{.arc = {Line{a, Unit(b - a)}, {0, Distance(a, b)}},
                      .start = from,
                      .end = to,
                      .tolerance = tolerance};
  };
  brep.edges = {
      {.arc = halfCircleAt(0), .start = 0, .end = 1},      // 1
      {.arc = halfCircleAt(kSlab), .start = 2, .end = 3},  // 2
      straight(1, 0),                                      // 3
      straight(3, 2, kLooseAcross),                        // 4
      straight(0, 2),                                      // 5
      straight(1, 3),                                      // 6
  };
  const auto loopOf = [](std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return loop;
  };
  brep.faces = {
      {.surface = Plane{Frame::About({0, 0, kSlab}, kZAxis)}, .loops = {loopOf({2, 4})}},
      {.surface = Plane{Frame::About({}, -kZAxis)}, .loops = {loopOf({-3, -1})}},
      {.surface = Plane{Frame::About({}, -kYAxis)}, .loops = {loopOf({3, 5, -4, -6})}},
      {.surface = Cylinder{Frame::About({}, kZAxis), kHalfDisc}, .loops = {loopOf({1, 6, -2, -5})}},
  };
  return SolidOf(brep);
}

// Where two edges run between the same two vertices, each edge's stretch near one vertex was the
// whole edge, and so met the other's at the far vertex too. That meeting was taken for a crossing
// near the first vertex, which was made to reach across the face to the other one. Open CASCADE
// then finds most points of the body within that reach of a vertex, and sorting the faces of a
// part into cells took it seconds a face. Each vertex needs only its own tolerance.
TEST_F(ExportJunctionTest, TheVerticesOfAFaceOfTwoEdgesAreNotMadeToReachEachOther) {
  const Tag body = HalfDiscSlabWithALooseEdge();
  ASSERT_TRUE(IsValidBody(body));
  EXPECT_NEAR(BodyVolume(body) / (kPi * kHalfDisc * kHalfDisc * kSlab / 2), 1, 1e-9);
  const std::vector<TrimmedFace> faces = bridge::ShapesOfFaces({&body, 1});
  const bridge::Units units = bridge::UnitsFor(faces);
  const bridge::Exporter exporter(faces, units);
  const Tag top = FaceAt(body, {0, kHalfDisc / 2, kSlab});
  int vertices = 0;
  for (const TopoDS_Face& face : exporter.FacesOf(top)) {
    for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next()) {
      ++vertices;
      EXPECT_LT(BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())), 2 * units.scale * kLooseAcross);
    }
  }
  EXPECT_GT(vertices, 0);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-9);
}

// A block 10 x 10 x 5 whose top lies on a biquadratic written past the edge x = 0 of it as far as
// the surface can go: there it turns back over the top, rising above it as it goes, and touches it
// once more at the middle of that edge. The nearest foot of that point may then be on the stretch
// that turned back, outside the face; the edge laid in the face's parameters from there ran
// outside the face, the edges before and after it did not meet it, and closing the gaps made the
// edges and vertices of the top reach half across it. Each edge is laid on the face, no looser
// than fitting its curve there needs.
TEST_F(ExportJunctionTest, AnEdgeThatASurfaceTurnedBackTouchesIsLaidOnTheFace) {
  constexpr double kLength = 10, kWidth = 10, kHigh = 5;
  // x = (kLength / 2) (u^2 + u) has u = 0 and u = -1 at x = 0, and turns at u = -1/2; beyond the
  // face, z rises by u^2 (v - 1/2)^2. The points are the blossoms of those at the knots.
  const std::vector<double> knots{-1.05, -1.05, -1.05, -0.95, 0, 1, 1, 1};
  BSurface top{.u = {2, knots}, .v = {2, {0, 0, 0, 1, 1, 1}}};
  const double ys[] = {-1, kWidth / 2, kWidth + 1}, rises[] = {0.25, -0.25, 0.25};
  for (size_t i = 0; i + 3 < knots.size(); ++i) {
    const double a = knots[i + 1], b = knots[i + 2];
    const double x = kLength / 2 * (a * b + (a + b) / 2), lift = b < 0 ? a * b : 0;
    for (int j = 0; j < 3; ++j) top.points.push_back({x, ys[j], kHigh + lift * rises[j]});
  }
  const Surface surface{top};
  const Vec3 touch{0, kWidth / 2, kHigh};
  ASSERT_TRUE(AreCoincident(surface.Position({-1, 0.5}), touch, 1e-12));
  const Tag body = MakeBlock(kLength, kWidth, kHigh);
  const Tag face = FaceAt(body, {kLength / 2, kWidth / 2, kHigh});
  MustSucceed(Edit([&](Editor& editor) { editor.SetSurface(face, surface, true); }));
  ASSERT_TRUE(IsValidBody(body));

  const std::vector<TrimmedFace> faces = bridge::ShapesOfFaces({&body, 1});
  const bridge::Units units = bridge::UnitsFor(faces);
  const bridge::Exporter exporter(faces, units);
  for (const TopoDS_Face& piece : exporter.FacesOf(face)) {
    for (TopExp_Explorer it(piece, TopAbs_EDGE); it.More(); it.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
      EXPECT_LT(BRep_Tool::Tolerance(edge), 2 * bridge::kSurfaceFitTolerance);
      double first = 0, last = 0;
      const Handle(Geom2d_Curve) laid = BRep_Tool::CurveOnSurface(edge, piece, first, last);
      ASSERT_FALSE(laid.IsNull());
      for (const double t : {first, (first + last) / 2, last}) {
        EXPECT_GT(laid->Value(t).X(), -1e-6);
      }
    }
  }
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / (kLength * kWidth * kHigh), 1, 1e-9);
}

// A box kBox on a side whose corner at (kBox, kBox, kBox) an edit has left kAside out along the
// diagonal, within a tolerance of twice that; so have the corners at the far ends of the edges up
// and along y from it, while the one at the far end of the edge along x is exact. The edges are
// where the planes meet, so each ends where the corner falls on it, and in each face at the corner
// their ends are apart.
constexpr double kBox = 0.01, kAside = 1e-6;

Tag BoxWithACornerAside() {
  Brep brep;
  const Vec3 aside = kAside * Unit(Vec3{1, 1, 1});
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = kBox * Vec3{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
    const bool loose = i == 7 || i == 5 || i == 3;
    brep.vertices.push_back(
        {.position = i == 7 ? corner + aside : corner, .tolerance = loose ? 2 * kAside : 0});
  }
  const Vec3 axes[] = {kXAxis, kYAxis, kZAxis};
  for (int axis = 0; axis < 3; ++axis) {
    for (int from = 0; from < 8; ++from) {
      if (from & (1 << axis)) continue;
      const int to = from | (1 << axis);
      const Vec3 start = brep.vertices[from].position;
      brep.edges.push_back({.arc = {Line{start, axes[axis]},
                                    {0, Dot(brep.vertices[to].position - start, axes[axis])}},
                            .start = from,
                            .end = to});
    }
  }
  const auto edgeBetween = [&](int from, int to) {
    for (int i = 0; i < std::ssize(brep.edges); ++i) {
      const Brep::Edge& edge = brep.edges[i];
      if (edge.start == from && edge.end == to) return Brep::Use{i, true};
      if (edge.start == to && edge.end == from) return Brep::Use{i, false};
    }
    ADD_FAILURE() << "no edge between " << from << " and " << to;
    return Brep::Use{};
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
    for (int side : {0, 1}) {
      const int base = side << axis;
      std::vector<int> corners{base, base | u, base | u | v, base | v};
      if (side == 0) std::ranges::reverse(corners);
      Brep::Loop loop;
      for (size_t i = 0; i < corners.size(); ++i) {
        loop.uses.push_back(edgeBetween(corners[i], corners[(i + 1) % corners.size()]));
      }
      brep.faces.push_back({.surface = Plane{Frame::About(side * kBox * axes[axis],
                                                          side ? axes[axis] : -axes[axis])},
                            .loops = {loop}});
    }
  }
  return SolidOf(brep);
}

// Where the ends of two edges are made to meet, the whole of each edge that moves is loosened to
// hold it, and Open CASCADE then loosens the vertex at its other end as much, in place, for every
// face that shares it. So an exact corner at the far end of the edge along x was made to reach a
// micrometre and a half, and swallowed what lay nearer it. The edges that go to loose corners
// take the whole gap, and the one along x stays as exact as its far corner.
TEST_F(ExportJunctionTest, AnEdgeStaysAsTightAsItsFarVertexWhereTheOtherCanTakeTheGap) {
  const Tag body = BoxWithACornerAside();
  ASSERT_TRUE(IsValidBody(body));
  const std::vector<TrimmedFace> faces = bridge::ShapesOfFaces({&body, 1});
  const bridge::Units units = bridge::UnitsFor(faces);
  const bridge::Exporter exporter(faces, units);
  const gp_Pnt exact = units.Out(Vec3{0, kBox, kBox});
  const Tag top = FaceAt(body, {kBox / 2, kBox / 2, kBox});
  int along = 0;
  for (const TopoDS_Face& face : exporter.FacesOf(top)) {
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
      TopoDS_Vertex start, end;
      TopExp::Vertices(TopoDS::Edge(it.Current()), start, end);
      if (BRep_Tool::Pnt(start).Distance(exact) > units.scale * kAside &&
          BRep_Tool::Pnt(end).Distance(exact) > units.scale * kAside) {
        continue;
      }
      const gp_Pnt other = BRep_Tool::Pnt(BRep_Tool::Pnt(start).Distance(exact) <
                                                  BRep_Tool::Pnt(end).Distance(exact)
                                              ? end
                                              : start);
      if (other.Distance(units.Out(Vec3{kBox, kBox, kBox})) > units.scale * 2 * kAside) continue;
      ++along;
      EXPECT_LT(BRep_Tool::Tolerance(TopoDS::Edge(it.Current())), units.scale * kLinearTolerance);
    }
  }
  EXPECT_EQ(along, 1);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-6);
}

}  // namespace
}  // namespace corvane
