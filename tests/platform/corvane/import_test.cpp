// Open CASCADE's faces taken in as a boundary of ours, as a file read by it hands them over.

#include <gtest/gtest.h>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "bridge/exporter.h"
#include "bridge/importer.h"

namespace corvane::bridge {
namespace {

// The straight line y = 0 up to the origin runs on smoothly into the parabola y = x^2 / 2 beyond
// it. Both lie on the plane z = 0 and on the surface z = y (y - x^2 / 2), which is tangent to the
// plane at the origin alone and crosses it along each of the two curves. The plane's face is above
// the two, the surface's below, each with edges of its own elsewhere.
std::vector<TrimmedFace> FacesMeetingAlongALineAndAParabola() {
  constexpr double kBend = 0.5;
  // A bi-quadratic patch over the square from -1 to 1 in x and y, its points in rows of x.
  BSurface sheet{{2, {0, 0, 0, 1, 1, 1}}, {2, {0, 0, 0, 1, 1, 1}}};
  const double linear[] = {-1, 0, 1}, squared[] = {1, -1, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      sheet.points.push_back({linear[i], linear[j], squared[j] - kBend * squared[i] * linear[j]});
    }
  }
  const auto row = [&](int i) {
    return BCurve{2,
                  {sheet.points[3 * i], sheet.points[3 * i + 1], sheet.points[3 * i + 2]},
                  {},
                  {0, 0, 0, 1, 1, 1}};
  };
  const Vec3 a{-1, 0, 0}, x{0, 0, 0}, b{1, kBend, 0}, c{1, 1, 0}, d{-1, 1, 0};
  const auto line = [](const Vec3& from, const Vec3& to, int edge, int start, int end) {
    return Trim{{Line{from, Unit(to - from)}, {0, Distance(from, to)}}, true, edge, start, end};
  };
  const Curve parabola = BCurve{2, {x, {0.5, 0, 0}, b}, {}, {0, 0, 0, 1, 1, 1}};
  const BCurve across = {
      2, {sheet.points[0], sheet.points[3], sheet.points[6]}, {}, {0, 0, 0, 1, 1, 1}};
  TrimLoop above{{line(a, x, 1, 1, 2),
                  {{parabola, {0, 1}}, true, 2, 2, 3},
                  line(b, c, 3, 3, 4),
                  line(c, d, 4, 4, 5),
                  line(d, a, 5, 5, 1)}};
  TrimLoop below{{{{parabola, {0, 1}}, false, 2, 3, 2},
                  {{Line{a, kXAxis}, {0, 1}}, false, 1, 2, 1},
                  {{row(0), {0, 0.5}}, false, 6, 1, 6},
                  {{across, {0, 1}}, true, 7, 6, 7},
                  {{row(2), {0, 0.75}}, true, 8, 7, 3}}};
  return {TrimmedFace(Plane{}, true, {above}, 1), TrimmedFace(sheet, true, {below}, 2)};
}

// The two are two curves between the same faces, whose surfaces are tangent where the curves meet
// but not along them. They were taken for one curve that runs on through that point, as between
// surfaces that touch all along, and became one edge: fitted through a line and a spline of a
// real part, it strayed from them by a hundred times the tolerance of either.
TEST(Import, KeepsTheVertexWhereTwoCurvesRunOnSmoothlyBetweenSurfacesTangentOnlyThere) {
  const std::vector<TrimmedFace> faces = FacesMeetingAlongALineAndAParabola();
  const Units units{};
  const Exporter exporter(faces, units);
  TopoDS_Compound both;
  BRep_Builder builder;
  builder.MakeCompound(both);
  for (const TrimmedFace& face : faces) {
    for (const TopoDS_Face& piece : exporter.FacesOf(face.Id())) builder.Add(both, piece);
  }
  const Brep brep = Import(both, units);
  const auto isAtTheJoint = [](const Brep::Vertex& vertex) {
    return AreCoincident(vertex.position, {}, kLinearTolerance);
  };
  EXPECT_TRUE(std::ranges::any_of(brep.vertices, isAtTheJoint));
  EXPECT_EQ(brep.edges.size(), 8u);
  for (const Brep::Edge& edge : brep.edges) EXPECT_LE(edge.tolerance, kLinearTolerance);
}

}  // namespace
}  // namespace corvane::bridge

namespace corvane {
namespace {

// A square, and a ring that touches its lower side at a vertex there: the side and the ring leave
// that vertex along one tangent, as where a face that landed exactly on a round is cut. Whichever
// way the ring runs, on either side, and whichever use comes first, each use is in one loop once.
TEST(Brep, TakesNoUseTwiceWhereARingTouchesALoopAtAVertex) {
  const std::vector<Vec3> corners{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const auto straight = [&](int start, int end) {
    const Vec3 &from = corners[start], &to = corners[end];
    return Brep::Edge{
        .arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}}, .start = start, .end = end};
  };
  for (const bool above : {true, false}) {
    for (const bool anticlockwise : {true, false}) {
      for (const bool ringFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << (above ? "above" : "below") << ", "
                                        << (anticlockwise ? "anticlockwise" : "clockwise") << ", "
                                        << (ringFirst ? "the ring first" : "the square first"));
        Brep brep;
        for (const Vec3& corner : corners) brep.vertices.push_back({.position = corner});
        brep.edges = {straight(0, 1), straight(1, 2), straight(2, 3), straight(3, 4),
                      straight(4, 0)};
        // From the vertex where it touches, round its centre.
        const Vec3 centre{1, above ? 0.5 : -0.5, 0};
        brep.edges.push_back(
            {.arc = {Circle{{centre, kZAxis, Unit(corners[1] - centre)}, 0.5}, {0, 2 * kPi}},
             .start = 1,
             .end = 1});
        brep.faces.push_back({.surface = Plane{Frame::About({}, kZAxis)}});
        std::vector<Brep::Use> uses{{0, true}, {1, true}, {2, true}, {3, true}, {4, true}};
        uses.insert(ringFirst ? uses.begin() : uses.end(), Brep::Use{5, anticlockwise});
        ASSERT_NO_THROW(brep.AddLoops(0, uses));
        std::vector<int> taken;
        for (const Brep::Loop& loop : brep.faces[0].loops) {
          for (const Brep::Use& use : loop.uses) taken.push_back(use.edge);
        }
        EXPECT_THAT(taken, testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5));
      }
    }
  }
}

}  // namespace
}  // namespace corvane
