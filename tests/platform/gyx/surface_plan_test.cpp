// The surfaces that a change gives its faces on the way, without the follow.

#include "change/surface_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/work.h"
#include "corvane/model.h"
#include "edit_fixture.h"

namespace {

using namespace corvane;

class SurfacePlanTest : public KernelTest {};

// A block's top front edge is rounded to 5 mm, and the file writes the round as a bicubic of that
// ball moved 3 um towards the edge, with edges tolerant of twice the gap: within its tolerance,
// that is the round. As the top rises, the round is remade on the way as the ball that rolls on
// the front and the top where it then is, not the end's round moved through one point.
TEST_F(SurfacePlanTest, TakesAFreeFormRoundWrittenWithinItsEdgesToleranceAsTheBall) {
  constexpr double mm = 1e-3, kRound = 5 * mm, kOff = 3e-6, kTop = 40 * mm, kRise = 2 * mm;
  const SLB_tag body =
      BlendEdgesAt(MakeBlock(100 * mm, 60 * mm, kTop), {{50 * mm, 0, kTop}}, kRound);
  const double in = kRound * (1 - std::sqrt(0.5));
  const SLB_tag round = FaceAt(body, {50 * mm, in, kTop - in});
  Cylinder moved = *SurfaceOf(round).As<Cylinder>();
  moved.frame.origin = moved.frame.origin + kOff * Unit(Vec3{0, -1, 1});
  Editor editor;
  editor.SetSurface(round, Approximate(Surface(moved), ShapeOfFace(round).ParameterBox(), 1e-10),
                    GetFace(round).sense);
  editor.Commit();
  for (SLB_tag edge : EdgesOf(round)) MustSucceed(SLB_EDGE_set_precision(edge, 2 * kOff));
  ASSERT_TRUE(IsValidBody(body));

  const SLB_tag top = FaceAt(body, {50 * mm, 30 * mm, kTop});
  const SLB_tag front = FaceAt(body, {50 * mm, 0, kTop / 2});
  const GYX_FACE_change_s remade{
      GYX_FACE_change_blend_s{{.radius = kRound, .unders = {top, front}}}};
  const GYX_FACE_change_s rise = Transformed(Transform::Translation({0, 0, kRise}));
  gyx::SurfacePlan plan;
  plan.Add(round, remade);
  plan.Add(top, rise);
  const std::vector<SLB_tag> faces{round, top};
  plan.At(faces, 1);
  const gyx::Placements halfway = plan.At(faces, 0.5);
  const Cylinder* ball = halfway.at(round).shape.surface.As<Cylinder>();
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->radius, kRound, kLinearTolerance);
  const Vec3 axisAt = ball->frame.origin - Dot(ball->frame.origin, kXAxis) * kXAxis;
  EXPECT_LE(Distance(axisAt, Vec3{0, kRound, kTop + kRise / 2 - kRound}), kLinearTolerance);
}

// The side of a block under a bicubic dome, moved in by 1, takes its round with it, remade on the
// way as a pipe about a spine marched on the dome's offset. A follow asks for the same time more
// than once, as it looks before it probes: the surfaces are made once for that time, and the same
// again.
TEST_F(SurfacePlanTest, MakesAPipeOnTheWayOnceForATimeAskedForAgain) {
  const auto [body, dome, side, round] = RoundUnderADome::Make();
  ASSERT_NE(dome, SLB_null_tag);
  ASSERT_NE(side, SLB_null_tag);
  ASSERT_NE(round, SLB_null_tag);

  const GYX_FACE_change_s moveIn = Offset(-1);
  const GYX_FACE_change_s remade = Reblend();
  gyx::SurfacePlan plan;
  plan.Add(side, moveIn);
  plan.Add(round, remade);
  const std::vector<SLB_tag> faces{side, round};
  plan.At(faces, 1);
  for (const double time : {0.5, 0.25}) {
    SCOPED_TRACE(time);
    const std::uint64_t spline = SplineSurfacePointsEvaluated();
    const std::uint64_t marched = IntersectionCurvePointsEvaluated();
    const gyx::Placements first = plan.At(faces, time);
    const std::uint64_t made = SplineSurfacePointsEvaluated() - spline;
    ASSERT_TRUE(first.at(round).shape.surface.As<PipeSurface>());
    ASSERT_GT(made, 1'000u);
    ASSERT_GT(IntersectionCurvePointsEvaluated() - marched, 100u);

    const std::uint64_t splineAgain = SplineSurfacePointsEvaluated();
    const std::uint64_t marchedAgain = IntersectionCurvePointsEvaluated();
    const gyx::Placements again = plan.At(faces, time);
    EXPECT_EQ(SplineSurfacePointsEvaluated() - splineAgain, 0u);
    EXPECT_EQ(IntersectionCurvePointsEvaluated() - marchedAgain, 0u);
    const Surface& pipe = again.at(round).shape.surface;
    for (const double fraction : {0.1, 0.5, 0.9}) {
      const Vec3 point = first.at(round).shape.surface.Position(
          {pipe.Range().u.At(fraction), pipe.Range().v.At(fraction)});
      EXPECT_LE(std::abs(pipe.Project(point).distance), kLinearTolerance);
    }
  }
}

// A sector of a ball of 20 mm, a third of a radian wide and cut level at 4 and 12 mm, its top's
// outer edge rounded to 5. The sphere is written as a bicubic fitted over its face, as files write
// a corner patch: its surface ends where the round's ball touches it, and the row of points along
// that border goes a few nm up and down in turn. Marched along that border, the line of centres
// comes in pieces, the nearest ending 2.3 mm short of a corner, further than the side is carried on
// for a ball with no place. Remade on that piece, the round missed its own edges by 0.13 mm as the
// top set off. It is remade on the whole line, which the side carried on holds: where the top has
// gone down by 1 nm, the round still passes through its edges.
TEST_F(SurfacePlanTest, RemakesARoundOnTheWholeLineOfCentresAlongTheBorderOfAFreeFormUnder) {
  constexpr double mm = 1e-3, kBall = 20 * mm, kRound = 5 * mm, kTop = 12 * mm, kFoot = 4 * mm;
  constexpr double kTurn = 0.3, kWave = 5e-9, kFall = 1 * mm, kStart = 1e-6;
  const Vec3 across{std::cos(kTurn / 2), std::sin(kTurn / 2), 0}, up{0, 0, 1};
  const double rim = std::sqrt(kBall * kBall - kTop * kTop);
  const Vec3 centre =
      std::sqrt(Square(kBall - kRound) - Square(kTop - kRound)) * across + (kTop - kRound) * up;
  const double sideHeight = (Dot(centre + kRound * Unit(centre), up) + kFoot) / 2;
  const Vec3 onSide = std::sqrt(kBall * kBall - Square(sideHeight)) * across + sideHeight * up;

  const SLB_tag body = IntersectBodies(
      MakeSphere(kBall), MakeBlock(2 * kBall, 2 * kBall, kTop - kFoot, ToRecord(kFoot * up)));
  const SLB_tag beyond = MakeBlock(2 * kBall, 2 * kBall, 2 * kBall, ToRecord(-kBall * up));
  TurnBody(beyond, {0, 0, 0}, {0, 0, 1}, kTurn - kPi / 2);
  IntersectBodies(body, beyond);
  BlendEdgesAt(body, {ToRecord(rim * across + kTop * up)}, kRound);
  const SLB_tag side = FitFace(FaceAt(body, ToRecord(onSide)), 1e-9);
  BSurface wavy = *SurfaceOf(side).As<BSurface>();
  double border = -kInfinity;
  for (const Vec3& point : wavy.points) border = std::max(border, point.z);
  int along = 0;
  for (Vec3& point : wavy.points) {
    if (border - point.z < kLinearTolerance / 10) point.z += (along++ % 2 ? 1 : -1) * kWave;
  }
  Editor editor;
  editor.SetSurface(side, Surface(wavy), GetFace(side).sense);
  editor.Commit();
  for (SLB_tag edge : EdgesOf(side)) MustSucceed(SLB_EDGE_set_precision(edge, 2e-8));
  ASSERT_TRUE(IsValidBody(body));

  const SLB_tag round = FaceAt(body, ToRecord(centre + kRound * Unit(Unit(centre) + up)));
  const SLB_tag top = FaceAt(body, ToRecord((rim / 2) * across + kTop * up));
  const GYX_FACE_change_s remade{
      GYX_FACE_change_blend_s{{.radius = kRound, .unders = {top, side}}}};
  const GYX_FACE_change_s fall = Transformed(Transform::Translation({0, 0, -kFall}));
  gyx::SurfacePlan plan;
  plan.Add(round, remade);
  plan.Add(top, fall);
  const std::vector<SLB_tag> faces{round, top};
  plan.At(faces, 1);
  const gyx::OrientedSurface setOff = plan.At(faces, kStart).at(round).shape;
  for (SLB_tag edge : EdgesOf(round)) {
    for (const double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      EXPECT_LE(std::abs(setOff.Project(ArcOfEdge(edge).At(fraction)).distance),
                kStart * kFall + kLinearTolerance);
    }
  }
}

}  // namespace
