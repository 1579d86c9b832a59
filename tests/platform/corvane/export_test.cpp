// Bodies as Open CASCADE is handed them, for booleans and for its check.

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/entity.h"
#include "corvane/geom/intersect.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "spline_arcs.h"
#include "store_fixture.h"
#include "support/real_parts.h"

namespace corvane {
namespace {

using ExportTest = StoreTest;

constexpr double kLength = 100, kWidth = 60, kHeight = 40, kRadius = 10, kBossLength = 20;

Brep::Edge Straight(const Brep& brep, int start, int end) {
  const Vec3 from = brep.vertices[start].position, to = brep.vertices[end].position;
  return {
      .arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}}, .start = start, .end = end};
}

// Starts and ends at the top of the circle, and runs clockwise as seen looking along `axis`.
Brep::Edge Round(const Vec3& centre, const Vec3& axis, int vertex) {
  return {.arc = {Circle{{centre, axis, kZAxis}, kRadius}, {0, 2 * kPi}},
          .start = vertex,
          .end = vertex};
}

Brep::Loop LoopOf(std::initializer_list<int> edges) {
  Brep::Loop loop;
  for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
  return loop;
}

Brep::Face PlaneFace(const Vec3& origin, const Vec3& outwards, Brep::Loop loop,
                     const Vec3& reference = {}) {
  return {.surface = Plane{Frame::About(origin, outwards, reference)}, .loops = {std::move(loop)}};
}

// A block with a round boss on its end at x = kLength, whose top reaches the block's top face at
// one point, as the barrel of a socket drawn to the full height of its body does. The end face is
// one loop that runs along its top edge, round the boss and on: it passes that point twice. Its
// plane's reference direction is `turn` radians from z about x.
Tag BlockWithTouchingBoss(double turn) {
  Brep brep;
  for (double x : {0.0, kLength}) {
    for (const auto& [y, z] :
         {std::pair{0.0, 0.0}, {kWidth, 0.0}, {kWidth, kHeight}, {0.0, kHeight}}) {
      brep.vertices.push_back({.position = {x, y, z}});
    }
  }
  // Corners 0 to 3 go round the end at x = 0 from the bottom front, and 4 to 7 the same round the
  // other; 8 is where the boss touches the top.
  brep.vertices.push_back({.position = {kLength, kWidth / 2, kHeight}});
  const Vec3 foot{kLength, kWidth / 2, kHeight - kRadius};
  const Vec3 tip = foot + kBossLength * kXAxis;
  // Edges are numbered from 1 below, so that a sign can give the way each loop runs along it.
  brep.edges = {Straight(brep, 0, 1), Straight(brep, 1, 2),    Straight(brep, 2, 3),
                Straight(brep, 3, 0), Straight(brep, 4, 5),    Straight(brep, 5, 6),
                Straight(brep, 6, 8), Straight(brep, 8, 7),    Straight(brep, 7, 4),
                Straight(brep, 0, 4), Straight(brep, 1, 5),    Straight(brep, 2, 6),
                Straight(brep, 3, 7), Round(foot, -kXAxis, 8), Round(tip, kXAxis, Brep::kNoVertex)};
  brep.faces = {
      PlaneFace({}, -kXAxis, LoopOf({-4, -3, -2, -1})),
      PlaneFace(foot, kXAxis, LoopOf({5, 6, 7, 14, 8, 9}), {0, std::sin(turn), std::cos(turn)}),
      PlaneFace({}, -kZAxis, LoopOf({1, 11, -5, -10})),
      PlaneFace({0, kWidth, 0}, kYAxis, LoopOf({2, 12, -6, -11})),
      PlaneFace({0, 0, kHeight}, kZAxis, LoopOf({13, -8, -7, -12, 3})),
      PlaneFace({}, -kYAxis, LoopOf({10, -9, -13, 4})),
      {.surface = Cylinder{{foot, kXAxis, kZAxis}, kRadius},
       .loops = {LoopOf({-14}), LoopOf({-15})}},
      PlaneFace(tip, kXAxis, LoopOf({15})),
  };
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// Open CASCADE follows such a wire from its first edge and, at the point that it passes twice, may
// take the wrong way on: whether it does turns on rounding, so the plane is turned through a
// range of ways.
TEST_F(ExportTest, ALoopThatPassesAVertexTwiceGoesOutAsSimpleWires) {
  constexpr int kTurns = 25;  // A quarter of a radian apart.
  for (int i = 0; i < kTurns; ++i) {
    const double turn = i / 4.0;
    SCOPED_TRACE(turn);
    const Tag body = BlockWithTouchingBoss(turn);
    const Tag end = FaceAt(body, {kLength, 10, 10});
    ASSERT_EQ(LoopsOf(end).size(), 1u);
    ASSERT_EQ(EdgesOf(end).size(), 6u);
    EXPECT_TRUE(
        IsValidSolid(body, kLength * kWidth * kHeight + kPi * kRadius * kRadius * kBossLength));
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// The circle as a closed spline that is not periodic: nine rational points on the corners and
// mid-sides of the square round it, over [0, 1], starting at `centre + kRadius * start`.
BCurve ClosedSplineCircle(const Vec3& centre, const Vec3& axis, const Vec3& start) {
  const Vec3 side = Cross(axis, start);
  const double corner = std::sqrt(0.5);
  BCurve spline{.degree = 2, .knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}};
  const std::pair<double, double> steps[] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                             {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    spline.points.push_back(centre + kRadius * (steps[i].first * start + steps[i].second * side));
    spline.weights.push_back(i % 2 == 0 ? 1 : corner);
  }
  return spline;
}

// A ring whose curve closes without a period goes round once from the curve's start to its end,
// also where the face's seam cuts it, as the side of a chamfer that Open CASCADE makes may.
TEST_F(ExportTest, ARingOnAClosedSplineThatIsNotPeriodicGoesOutWhole) {
  // Each start puts the spline's ends elsewhere against the cylinder's seam.
  for (const Vec3& start : {kXAxis, kYAxis, Unit(Vec3{-1, -2, 0})}) {
    SCOPED_TRACE(testing::Message() << start.x << " " << start.y);
    const Vec3 top = kBossLength * kZAxis;
    Brep brep;
    brep.edges = {
        {.arc = Arc::Whole(ClosedSplineCircle({}, kZAxis, start))},
        {.arc = Arc::Whole(ClosedSplineCircle(top, kZAxis, start))},
    };
    brep.faces = {
        {.surface = Cylinder{{{}, kZAxis, kXAxis}, kRadius}, .loops = {LoopOf({1}), LoopOf({-2})}},
        PlaneFace({}, -kZAxis, LoopOf({-1})),
        PlaneFace(top, kZAxis, LoopOf({2})),
    };
    Tag body = SLB_null_tag;
    MustSucceed(Edit([&](Editor& editor) {
      body = editor.MakeBody(SLB_BODY_type_solid_c);
      ApplyBrep(editor, body, brep);
    }));
    EXPECT_TRUE(IsValidSolid(body, kPi * kRadius * kRadius * kBossLength));
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// A dome on a ball offset outwards, whose pole lies inside the face, on a flat base: Open CASCADE's
// volume of it is a half ball's, also where the ball's axis leans.
TEST_F(ExportTest, AnOffsetDomeGoesOutWithItsVolume) {
  constexpr double kBall = 10, kOffset = 0.5, kOuter = kBall + kOffset;
  for (const Vec3& axis : {kZAxis, Unit(Vec3{0.3, -0.2, 1})}) {
    SCOPED_TRACE(testing::Message() << axis.x << " " << axis.y);
    Brep brep;
    brep.edges = {{.arc = {Circle{{{}, kZAxis, kXAxis}, kOuter}, {0, 2 * kPi}}}};
    brep.faces = {
        {.surface = OffsetSurface{Sphere{Frame::About({}, axis, kXAxis), kBall}, kOffset},
         .loops = {LoopOf({1})}},
        PlaneFace({}, -kZAxis, LoopOf({-1})),
    };
    Tag body = SLB_null_tag;
    MustSucceed(Edit([&](Editor& editor) {
      body = editor.MakeBody(SLB_BODY_type_solid_c);
      ApplyBrep(editor, body, brep);
    }));
    const double volume = 2 * kPi * kOuter * kOuter * kOuter / 3;
    EXPECT_TRUE(IsValidSolid(body, volume));
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// A dome of revolution as a spline: round about z as a rational circle, the u that goes right
// round, and down a cubic from a pole on the axis at `height` to the rim of radius `radius` on
// z = 0, where it stands upright. `shoulder` and `top` shape the cubic, in millimetres.
struct SplineDome {
  double radius, height, shoulder, top;

  // (r, z) of the cubic's points.
  std::array<std::array<double, 2>, 4> Profile() const {
    return {{{0, height}, {top, height}, {radius, shoulder}, {radius, 0}}};
  }

  // Normal outwards.
  BSurface Surface() const {
    BSurface dome{{2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, true},
                  {3, {0, 0, 0, 0, 1, 1, 1, 1}}};
    const std::pair<double, double> corners[] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1}, {-1, 0},
                                                 {-1, 1}, {0, 1},  {1, 1},  {1, 0}};
    for (int i = 0; i < 9; ++i) {
      for (const auto& [r, z] : Profile()) {
        dome.points.push_back(kMillimetre * Vec3{r * corners[i].first, r * corners[i].second, z});
        dome.weights.push_back(i % 2 == 0 ? 1 : std::sqrt(0.5));
      }
    }
    return dome;
  }

  // Of the solid under its offset by `offset` millimetres, from many thin frustums.
  double VolumeUnderOffset(double offset) const {
    const auto p = Profile();
    const auto at = [&](double t) {
      const double s = 1 - t;
      const double b[] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
      const double d[] = {-3 * s * s, 3 * s * s - 6 * s * t, 6 * s * t - 3 * t * t, 3 * t * t};
      double r = 0, z = 0, dr = 0, dz = 0;
      for (int k = 0; k < 4; ++k) {
        r += b[k] * p[k][0];
        z += b[k] * p[k][1];
        dr += d[k] * p[k][0];
        dz += d[k] * p[k][1];
      }
      const double rate = std::hypot(dr, dz);
      return std::pair{kMillimetre * (r - offset * dz / rate),
                       kMillimetre * (z + offset * dr / rate)};
    };
    constexpr int kSteps = 200000;
    double volume = 0;
    auto [r0, z0] = at(0);
    for (int k = 1; k <= kSteps; ++k) {
      const auto [r1, z1] = at(static_cast<double>(k) / kSteps);
      volume += kPi * (z0 - z1) * (r0 * r0 + r0 * r1 + r1 * r1) / 3;
      r0 = r1;
      z0 = z1;
    }
    return volume;
  }

  static constexpr double kMillimetre = 1e-3;
};

// The offset of a spline that goes right round its axis, with its pole inside the face, on a flat
// base: Open CASCADE's volume of it is ours, which is that of the solid of revolution.
TEST_F(ExportTest, AnOffsetOfASplineThatGoesRightRoundGoesOutWithItsVolume) {
  constexpr double kOffset = 1;
  for (const SplineDome& dome : {SplineDome{10, 10, 5, 5}, SplineDome{10, 4, 2, 8}}) {
    SCOPED_TRACE(testing::Message() << dome.height << " " << dome.top);
    const double rim = (dome.radius + kOffset) * SplineDome::kMillimetre;
    Brep brep;
    brep.vertices = {{.position = {0, 0, (dome.height + kOffset) * SplineDome::kMillimetre}}};
    brep.edges = {{.arc = {Circle{{{}, kZAxis, kXAxis}, rim}, {0, 2 * kPi}}}};
    brep.faces = {
        {.surface = OffsetSurface{dome.Surface(), kOffset * SplineDome::kMillimetre},
         .loops = {LoopOf({1}), {.vertex = 0}}},
        PlaneFace({}, -kZAxis, LoopOf({-1})),
    };
    Tag body = SLB_null_tag;
    MustSucceed(Edit([&](Editor& editor) {
      body = editor.MakeBody(SLB_BODY_type_solid_c);
      ApplyBrep(editor, body, brep);
    }));
    ASSERT_TRUE(IsValidBody(body));
    const double ours = BodyVolume(body);
    EXPECT_NEAR(ours / dome.VolumeUnderOffset(kOffset), 1, 1e-9);
    const SecondOpinion opinion = AskOpenCascade(body);
    EXPECT_TRUE(opinion.valid);
    EXPECT_NEAR(opinion.volume / ours, 1, 1e-7);
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// A corner of a rounded box as a cubic patch: u goes round from the x axis to the y axis, v up
// from the floor to the top, where the patch closes to a point on the z axis. Its borders meet the
// planes x = 0, y = 0 and z = 0 square, so that its offsets do too. Normal outwards; millimetres.
struct PoleCorner {
  double radius;
  double offset;  // Inwards when negative; none at 0, where the patch itself goes out.
  // How far round past the planes x = 0 and y = 0, in radians, the two middle rows of points
  // reach on each side: the planes then cut the patch along curves that come to the point with u
  // changing as they go, where at 0 they run along its borders.
  double flare = 0;

  BSurface Base() const {
    constexpr double kHandle = 0.5523;  // Of a cubic that is nearly a quarter circle.
    const std::array<Vec3, 4> round{Vec3{1, 0, 0}, {1, kHandle, 0}, {kHandle, 1, 0}, {0, 1, 0}};
    const std::pair<double, double> profile[] = {
        {radius, 0}, {radius, kHandle * radius}, {kHandle * radius, radius}, {0, radius}};
    const BSurface::Direction cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}};
    BSurface corner{cubic, cubic};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const auto& [r, z] = profile[j];
        const bool flares = flare != 0 && (j == 1 || j == 2);
        const Vec3 across = flares ? ArcFrom(-flare, kPi / 2 + flare)[i] : round[i];
        corner.points.push_back(kMillimetre * (r * across + Vec3{0, 0, z}));
      }
    }
    return corner;
  }

  // A cubic that is nearly the arc of the unit circle round z from angle `from` to `to`.
  static std::array<Vec3, 4> ArcFrom(double from, double to) {
    const double handle = 4.0 / 3 * std::tan((to - from) / 4);
    const Vec3 start{std::cos(from), std::sin(from), 0}, end{std::cos(to), std::sin(to), 0};
    return {start, start + handle * Vec3{-start.y, start.x, 0},
            end - handle * Vec3{-end.y, end.x, 0}, end};
  }

  Surface Side() const {
    if (offset == 0) return Base();
    return OffsetSurface{Base(), kMillimetre * offset};
  }

  // The side, closed by the three planes through the origin.
  Tag Make() const {
    const Surface surface = Side();
    const double reach = kMillimetre * (radius + offset);
    Brep brep;
    brep.vertices = {{.position = {}},
                     {.position = reach * kXAxis},
                     {.position = reach * kYAxis},
                     {.position = reach * kZAxis}};
    // Round the offset from `start` to `end` in the plane normal to `axis`.
    const auto side = [&](const Vec3& axis, int start, int end) {
      const Vec3 from = brep.vertices[start].position, to = brep.vertices[end].position;
      const std::optional<Arc> arc =
          IntersectBetween(surface, Plane{Frame::About({}, axis, {})}, from, to - from, to);
      EXPECT_TRUE(arc);
      return Brep::Edge{.arc = arc.value_or(Arc{}), .start = start, .end = end};
    };
    brep.edges = {side(kZAxis, 1, 2),   side(kXAxis, 2, 3),   side(kYAxis, 3, 1),
                  Straight(brep, 0, 1), Straight(brep, 0, 2), Straight(brep, 0, 3)};
    brep.faces = {
        {.surface = surface, .loops = {LoopOf({1, 2, 3})}},
        PlaneFace({}, -kZAxis, LoopOf({5, -1, -4})),
        PlaneFace({}, -kXAxis, LoopOf({6, -2, -5})),
        PlaneFace({}, -kYAxis, LoopOf({4, -3, -6})),
    };
    Tag body = SLB_null_tag;
    MustSucceed(Edit([&](Editor& editor) {
      body = editor.MakeBody(SLB_BODY_type_solid_c);
      ApplyBrep(editor, body, brep);
    }));
    return body;
  }

  // The planes hold the origin, so the cones from it to them are flat and the offset's alone is
  // the volume: summed here by three-point Gauss rules over a grid of cells.
  double Volume() const {
    const Surface surface = Side();
    constexpr int kCells = 60;
    const double spread = std::sqrt(0.15);
    const std::pair<double, double> nodes[] = {{0.5 - spread, 5}, {0.5, 8}, {0.5 + spread, 5}};
    double volume = 0;
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        for (const auto& [s, a] : nodes) {
          for (const auto& [t, b] : nodes) {
            const SurfacePoint p = surface.Evaluate({(i + s) / kCells, (j + t) / kCells});
            volume += a * b * Dot(p.position, Cross(p.du, p.dv));
          }
        }
      }
    }
    return volume / (3 * 18 * 18 * kCells * kCells);
  }

  static constexpr double kMillimetre = 1e-3;
};

// Offset inwards until it nearly reaches the centre of the patch's bend at the point, the face
// bends ever more sharply there. Open CASCADE's volume is still ours, whole or face by face, at the
// accuracy that the checks of changing solids ask for.
TEST_F(ExportTest, AnOffsetOfASplineThatClosesToAPointGoesOutWithItsVolume) {
  constexpr double kAccuracy = 1e-7;
  for (const PoleCorner& corner : {PoleCorner{4, -3.8}, PoleCorner{4, -3.9}}) {
    SCOPED_TRACE(corner.offset);
    Tag body = corner.Make();
    ASSERT_TRUE(IsValidBody(body));
    const double ours = BodyVolume(body);
    EXPECT_NEAR(ours / corner.Volume(), 1, 1e-9);
    const SecondOpinion whole = AskOpenCascade(body, kAccuracy);
    EXPECT_TRUE(whole.valid);
    EXPECT_NEAR(whole.volume / ours, 1, 1e-6);
    const SecondOpinion shares = OpinionOfChanges(body, kAccuracy).Ask();
    EXPECT_TRUE(shares.valid);
    EXPECT_NEAR(shares.volume / ours, 1, 1e-6);
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// Each cut's curve in the patch's parameters is fitted, and the point that it comes to is a whole
// side of those parameters, where any u is the same place: the curve went out ending where the
// fit's finer steps took it, and the side of the point began where coarser ones did, so the wire
// did not close and Open CASCADE's check failed the body, however sound.
TEST_F(ExportTest, CurvesThatComeToThePointOfASplineAtAnAngleCloseTheirWire) {
  for (double flare : {0.2, 0.4}) {
    SCOPED_TRACE(flare);
    Tag body = PoleCorner{.radius = 4, .offset = 0, .flare = flare}.Make();
    ASSERT_TRUE(IsValidBody(body));
    const double ours = BodyVolume(body);
    const SecondOpinion whole = AskOpenCascade(body);
    EXPECT_TRUE(whole.valid);
    EXPECT_NEAR(whole.volume / ours, 1, 1e-6);
    const SecondOpinion shares = OpinionOfChanges(body).Ask();
    EXPECT_TRUE(shares.valid);
    EXPECT_NEAR(shares.volume / ours, 1, 1e-6);
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// A half round bar whose round side is an offset of a side swept from a spline: Open CASCADE's
// plain measure of such a face, as it is handed it, is a percent off with two arcs in the spline,
// and an offset of a swept side of a real part seemed to change its volume by three parts in ten
// thousand. Its opinion of the whole body and its opinion of a changing one both give the volume.
TEST_F(ExportTest, AnOffsetOfASweptSideIsMeasuredAsItsShape) {
  constexpr double kProfile = 10, kLong = 20;
  const Vec3 top = kLong * kZAxis;
  for (const auto& [arcs, offset] : {std::pair{2, 0.5}, {2, -3.0}, {8, 0.5}}) {
    SCOPED_TRACE(testing::Message() << arcs << " arcs, offset " << offset);
    const double r = kProfile + offset;
    Brep brep;
    brep.vertices = {{.position = {r, 0, 0}},
                     {.position = {-r, 0, 0}},
                     {.position = {-r, 0, kLong}},
                     {.position = {r, 0, kLong}}};
    brep.edges = {{.arc = {Circle{{{}, kZAxis, kXAxis}, r}, {0, kPi}}, .start = 0, .end = 1},
                  {.arc = {Circle{{top, kZAxis, kXAxis}, r}, {0, kPi}}, .start = 3, .end = 2},
                  Straight(brep, 0, 1),
                  Straight(brep, 3, 2),
                  Straight(brep, 0, 3),
                  Straight(brep, 1, 2)};
    brep.faces = {
        {.surface =
             OffsetSurface{SweptSurface{SplineArcs({}, kProfile, kPi, arcs), kZAxis}, offset},
         .loops = {LoopOf({1, 6, -2, -5})}},
        PlaneFace({}, -kYAxis, LoopOf({-3, 5, 4, -6})),
        PlaneFace({}, -kZAxis, LoopOf({-1, 3})),
        PlaneFace(top, kZAxis, LoopOf({2, -4})),
    };
    Tag body = SLB_null_tag;
    MustSucceed(Edit([&](Editor& editor) {
      body = editor.MakeBody(SLB_BODY_type_solid_c);
      ApplyBrep(editor, body, brep);
    }));
    const double volume = kPi * r * r * kLong / 2;
    EXPECT_TRUE(IsValidSolid(body, volume));
    OpinionOfChanges changing(body);
    const SecondOpinion opinion = changing.Ask();
    EXPECT_TRUE(opinion.valid);
    EXPECT_NEAR(opinion.volume / volume, 1, 1e-7);
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// A block whose front face, at y = -kOffset, lies on an offset of a side swept along z from a
// cubic spline of two pieces: a straight one along x from 0 to kLength, on which the whole face
// lies, and one that leaves its end at a right angle, both standing still where they meet. Open
// CASCADE will not offset such a side, which is no fault of the face: it goes out all the same,
// with its volume.
TEST_F(ExportTest, AnOffsetOfASideThatTurnsAwayBeyondTheFaceGoesOut) {
  constexpr double kLength = 30, kOffset = 2, kDeep = 20, kHigh = 10, kFrom = 5, kTo = 25;
  const BCurve profile{.degree = 3,
                       .points = {{0, 0, 0},
                                  {kLength / 3, 0, 0},
                                  {kLength, 0, 0},
                                  {kLength, 0, 0},
                                  {kLength, 0, 0},
                                  {kLength, kLength / 3, 0},
                                  {kLength, kLength, 0}},
                       .knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}};
  // Normal along -y, where the block is not.
  const Surface front = OffsetSurface{SweptSurface{profile, kZAxis}, kOffset};
  const Tag block = MakeBlock(kTo - kFrom, kDeep, kHigh, {kFrom, -kOffset, 0});
  const Tag face = FaceAt(block, {(kFrom + kTo) / 2, -kOffset, kHigh / 2});
  MustSucceed(Edit([&](Editor& editor) { editor.SetSurface(face, front, true); }));
  EXPECT_TRUE(IsValidSolid(block, (kTo - kFrom) * kDeep * kHigh));
}

// A block whose top, at z = 1, lies on the offset by 1 of a side swept along y from a profile that
// runs along x at z = 0, turns up and back at z = 0.6, and up and on again at z = 1.2, as a
// surface carried on past its border may come round over itself. The top then lies 0.2 under the
// profile's last run, which is the base's nearest stretch to each of its points, on the far side
// from its offset: yet the top's edges lie on the offset where the top does, and go out there.
TEST_F(ExportTest, AFaceOnAnOffsetUnderAnotherStretchOfItsBaseGoesOut) {
  const auto piece = [](double x, double z) { return Vec3{x, 0, z}; };
  const BCurve profile{
      .degree = 3,
      .points = {piece(0, 0), piece(10, 0), piece(20, 0), piece(30, 0), piece(30.4, 0),
                 piece(30.4, 0.6), piece(30, 0.6), piece(20, 0.6), piece(10, 0.6), piece(0, 0.6),
                 piece(-0.4, 0.6), piece(-0.4, 1.2), piece(0, 1.2), piece(10, 1.2),
                 piece(20, 1.2), piece(30, 1.2)},
      .knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5}};
  const Surface top = OffsetSurface{SweptSurface{profile, kYAxis}, 1};
  EXPECT_TRUE(top.Contains({15, 10, 1}, 1e-12));
  const Tag block = MakeBlock(20, 20, 10, {5, 0, -9});
  const Tag face = FaceAt(block, {15, 10, 1});
  MustSucceed(Edit([&](Editor& editor) { editor.SetSurface(face, top, true); }));
  EXPECT_TRUE(IsValidSolid(block, 20 * 20 * 10));
}

// The cup among the real parts has offset faces beside a cone. Asked of the whole body, Open
// CASCADE's volume once came 1.6e-4 short of ours, though face by face it was ours to 1e-6: the
// body went out at about two millimetres to the unit, and measured whole, every face was measured
// as the offsets need, which made the cone 6e-5 of its share too small at that size. Both opinions
// must give the volume to what the checks of changing solids allow, and agree with each other.
TEST_F(ExportTest, BothOpinionsOfARealPartWithOffsetFacesBesideAConeGiveItsVolume) {
  const std::filesystem::path cup = RealPartsFolder() / "freecad-library/cup.step";
  if (!std::filesystem::exists(cup)) GTEST_SKIP() << cup << " is not there";
  const StepContents contents = ReadStep(cup);
  ASSERT_EQ(contents.bodies.size(), 1u) << contents.refusal;
  Tag body = contents.bodies[0];
  const double ours = BodyVolume(body);
  const SecondOpinion whole = AskOpenCascade(body), shares = OpinionOfChanges(body).Ask();
  EXPECT_TRUE(whole.valid);
  EXPECT_TRUE(shares.valid);
  constexpr double kChecksAllow = 1e-5;
  EXPECT_NEAR(whole.volume / ours, 1, kChecksAllow);
  EXPECT_NEAR(shares.volume / ours, 1, kChecksAllow);
  EXPECT_NEAR(whole.volume / shares.volume, 1, 1e-9);
  MustSucceed(SLB_ENTITY_delete({&body, 1}));
}

// A block whose top edges and corners stand `lift` above its top face, within their tolerance, as
// those of a part read from a file may stand some microns off its faces.
constexpr double kBlockX = 0.03, kBlockY = 0.02, kBlockZ = 0.01;

Tag BlockWithItsTopEdgesLifted(double lift) {
  Brep brep;
  const Vec3 corners[] = {{0, 0, 0}, {kBlockX, 0, 0}, {kBlockX, kBlockY, 0}, {0, kBlockY, 0}};
  for (const Vec3& corner : corners) brep.vertices.push_back({.position = corner});
  for (const Vec3& corner : corners) {
    brep.vertices.push_back({.position = corner + (kBlockZ + lift) * kZAxis, .tolerance = 2 * lift});
  }
  const auto edge = [&](int from, int to) {
    const Vec3 &a = brep.vertices[from].position, &b = brep.vertices[to].position;
    const bool loose = from >= 4 && to >= 4;
    brep.edges.push_back({.arc = {Line{a, Unit(b - a)}, {0, Distance(a, b)}},
                          .start = from,
                          .end = to,
                          .tolerance = loose ? 2 * lift : 0});
  };
  for (int i = 0; i < 4; ++i) edge(i, (i + 1) % 4);          // 0-3: round the bottom
  for (int i = 0; i < 4; ++i) edge(4 + i, 4 + (i + 1) % 4);  // 4-7: round the top
  for (int i = 0; i < 4; ++i) edge(i, 4 + i);                // 8-11: up the corners
  const auto loopOf = [](std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return loop;
  };
  brep.faces = {
      {.surface = Plane{Frame::About({}, -kZAxis)}, .loops = {loopOf({-4, -3, -2, -1})}},
      {.surface = Plane{Frame::About({0, 0, kBlockZ}, kZAxis)}, .loops = {loopOf({5, 6, 7, 8})}},
      {.surface = Plane{Frame::About({}, -kYAxis)}, .loops = {loopOf({1, 10, -5, -9})}},
      {.surface = Plane{Frame::About({kBlockX, 0, 0}, kXAxis)}, .loops = {loopOf({2, 11, -6, -10})}},
      {.surface = Plane{Frame::About({0, kBlockY, 0}, kYAxis)}, .loops = {loopOf({3, 12, -7, -11})}},
      {.surface = Plane{Frame::About({}, -kXAxis)}, .loops = {loopOf({4, 9, -8, -12})}},
  };
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// The block holds what lies under its top face. Our measure and Open CASCADE's of it, each from
// the middle of the block, counted the gap under the lifted edges into the volume, by 1e-4 of it
// and each as its own faces leave it open: a sound body that no measure from one apex can tell.
// Where the faces end short of their edges by no more than the edges' tolerance, both now close
// the gap, and agree with each other on the volume under the top.
TEST_F(ExportTest, BothMeasuresOfABodyWhoseEdgesStandOffItsFacesGiveTheVolumeThatItHolds) {
  constexpr double kLift = 5e-6, kVolume = kBlockX * kBlockY * kBlockZ;
  const Tag body = BlockWithItsTopEdgesLifted(kLift);
  ASSERT_TRUE(IsValidBody(body));
  EXPECT_NEAR(BodyVolume(body) / kVolume, 1, 1e-9);
  const SecondOpinion whole = AskOpenCascade(body), shares = OpinionOfChanges(body, 1e-7).Ask();
  EXPECT_TRUE(whole.valid);
  EXPECT_TRUE(shares.valid);
  EXPECT_NEAR(whole.volume / kVolume, 1, 1e-9);
  EXPECT_NEAR(shares.volume / kVolume, 1, 1e-9);
}

// A quarter of a round bar, kRadius by kLength, whose curved side is a rational B-surface: round
// the axis a quadratic with weights 1, `pace` / sqrt 2 and `pace` squared, which is the quarter
// circle for any pace, run evenly at 1 and ever more unevenly above it.
Tag QuarterBarOfPace(double pace) {
  Brep brep;
  for (double z : {0.0, kLength}) {
    for (const Vec3& corner : {Vec3{}, Vec3{kRadius, 0, 0}, Vec3{0, kRadius, 0}}) {
      brep.vertices.push_back({.position = corner + z * kZAxis});
    }
  }
  const auto arc = [&](int start, double z) {
    return Brep::Edge{.arc = {Circle{{z * kZAxis, kZAxis, kXAxis}, kRadius}, {0, kPi / 2}},
                      .start = start,
                      .end = start + 1};
  };
  brep.edges = {Straight(brep, 0, 1), arc(1, 0),
                Straight(brep, 2, 0), Straight(brep, 3, 4),
                arc(4, kLength),      Straight(brep, 5, 3),
                Straight(brep, 0, 3), Straight(brep, 1, 4),
                Straight(brep, 2, 5)};
  BSurface side{{2, {0, 0, 0, 1, 1, 1}}, {1, {0, 0, 1, 1}}};
  for (const auto& [x, y, weight] : {std::tuple{kRadius, 0.0, 1.0},
                                     {kRadius, kRadius, pace * std::sqrt(0.5)},
                                     {0.0, kRadius, pace * pace}}) {
    for (double z : {0.0, kLength}) {
      side.points.push_back({x, y, z});
      side.weights.push_back(weight);
    }
  }
  brep.faces = {
      PlaneFace({}, -kZAxis, LoopOf({-3, -2, -1})),
      PlaneFace({0, 0, kLength}, kZAxis, LoopOf({4, 5, 6})),
      PlaneFace({}, -kYAxis, LoopOf({1, 8, -4, -7})),
      PlaneFace({}, -kXAxis, LoopOf({3, 7, -6, -9})),
      {.surface = side, .loops = {LoopOf({2, 9, -5, -8})}},
  };
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// Open CASCADE's plain measure of such a side falls short as its pace grows uneven, and taken
// again with each span cut in two it moves: then the side is measured by Gauss-Kronrod. Run
// evenly, the two plain figures agree and stand. Either way the second opinion, at the accuracy
// that the real-part runs ask for and at the default, is the bar's volume to well within the
// tolerance that they compare it to, so that a body off by that much is still told.
TEST_F(ExportTest, TheSecondOpinionOfARationalSideRunUnevenlyIsItsVolume) {
  constexpr double kVolume = kPi * kRadius * kRadius * kLength / 4;
  for (double pace : {1.0, 8.0, 30.0}) {
    SCOPED_TRACE(testing::Message() << "pace " << pace);
    const Tag body = QuarterBarOfPace(pace);
    ASSERT_TRUE(IsValidBody(body));
    EXPECT_NEAR(BodyVolume(body) / kVolume, 1, 1e-9);
    const SecondOpinion whole = AskOpenCascade(body), shares = OpinionOfChanges(body, 1e-7).Ask();
    EXPECT_TRUE(whole.valid);
    EXPECT_TRUE(shares.valid);
    EXPECT_NEAR(whole.volume / kVolume, 1, 1e-8);
    EXPECT_NEAR(shares.volume / kVolume, 1, 1e-6);
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

// A quarter of a pointed cone, cut by two planes through its axis, with its apex at `apex`: the
// cone's face ends there along two rulings. The cone's axis passes `aside` off the apex's vertex,
// sideways, as rounding leaves a cone that a file puts elsewhere.
Tag QuarterOfACone(const Vec3& apex, double size, double aside) {
  const Vec3 centre = apex + size * kZAxis + aside * Unit(Vec3{1, 1, 0});
  Brep brep;
  for (const Vec3& position : {apex, centre + size * kXAxis, centre + size * kYAxis, centre}) {
    brep.vertices.push_back({.position = position});
  }
  // The rulings to the ends of the rim, the rim, the base's radii to them, and the axis.
  brep.edges = {Straight(brep, 0, 1), Straight(brep, 0, 2),
                {.arc = {Circle{{centre, kZAxis, kXAxis}, size}, {0, kPi / 2}}, .start = 1, .end = 2},
                Straight(brep, 3, 1), Straight(brep, 3, 2), Straight(brep, 0, 3)};
  brep.faces = {
      {.surface = Cone{{centre, kZAxis, kXAxis}, size, kPi / 4}, .loops = {LoopOf({2, -3, -1})}},
      PlaneFace(apex, -kYAxis, LoopOf({1, -4, -6})),
      PlaneFace(apex, -kXAxis, LoopOf({6, 5, -2})),
      PlaneFace(centre, kZAxis, LoopOf({4, 3, -5})),
  };
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// The parameter round the axis of a point just short of the apex was turned by thousandths of a
// radian where the axis passed a rounding beside the rulings' end: the curve of each ruling in the
// face's parameters then bent at the apex, and the face went out unorientable.
TEST_F(ExportTest, AConeFaceThatEndsAtItsApexAlongRulingsGoesOut) {
  constexpr double kSize = 1e-4;
  for (const double aside : {0.0, 2e-12, -3e-12}) {
    const Tag body = QuarterOfACone({2.45e-3, -1.6e-3, -1.6e-3}, kSize, aside);
    ASSERT_TRUE(IsValidBody(body));
    const double volume = kPi * kSize * kSize * kSize / 12;
    EXPECT_NEAR(BodyVolume(body) / volume, 1, 1e-7);
    const SecondOpinion opinion = AskOpenCascade(body);
    EXPECT_TRUE(opinion.valid) << "axis " << aside << " m aside";
    EXPECT_NEAR(opinion.volume / volume, 1, 1e-7);
  }
}

}  // namespace
}  // namespace corvane
