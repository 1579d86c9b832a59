// Drags of a drafted wall that runs smoothly into a concave round at its foot, where the round's
// axis is out of square with the wall by a hair, as written files often have it: the round is
// found tangent, follows the wall and still meets it smoothly.

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/topology.h"
#include "gyx/face_change.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

constexpr double kWallAngle = 35 * pi / 180;  // From the vertical of the profile.
constexpr double kRadius = 9;                 // Of the round at the wall's foot.
constexpr double kDepth = 10;                 // Of the extrusion along z.
constexpr double kTilt = 1.4e-10;             // Of the wall away from the round's axis.

// The profile, walked counter-clockwise: a block 40 by 30 with a step cut out of its top left. The
// step's wall leans at the wall angle and runs smoothly into a concave round about (15, 19), which
// turns through half the way to level and meets the step's floor at a crease. With only the wall
// to be tangent to, the round is no blend. Where the round has moved to, keeping its radius, it
// meets the same floor further along.
//
// With a small round at the head, the wall is also one side of a blend with the top.
struct Step {
  explicit Step(const SLB_vector_s& centre = {15, 19, 0}, double headRadius = 0)
      : centre(centre), end(std::asin((kFloor - centre.y) / kRadius)), headRadius(headRadius) {}

  static constexpr double kStart = -kWallAngle;  // Of the round, about its centre.
  static constexpr double kFloor = 10.5;

  double s = std::sin(kWallAngle), c = std::cos(kWallAngle);
  SLB_vector_s centre;
  double end;  // Of the round, about its centre.
  double headRadius;
  // Where the wall meets the round, and where it meets the top.
  SLB_vector_s foot{centre.x + kRadius * std::cos(kStart), centre.y + kRadius * std::sin(kStart),
                    0};
  SLB_vector_s head{foot.x + (30 - foot.y) / c * s, 30, 0};
  // The wall's outward normal, and a point half way up it.
  SLB_vector_s normal{-c, s, 0};
  SLB_vector_s middle{(foot.x + head.x) / 2, (foot.y + head.y) / 2, kDepth / 2};
  // The turn from the top down the wall, and how far the head's round runs back along each.
  double headTurn = pi / 2 - kWallAngle;
  double headSetback = headRadius * std::tan(headTurn / 2);

  Corners Outline() const {
    Corners corners{{0, 0, 0}, {40, 0, 0}, {40, 30, 0}};
    if (headRadius > 0) {
      corners.push_back({head.x + headSetback, head.y, headTurn});
      corners.push_back({head.x - headSetback * s, head.y - headSetback * c, 0});
    } else {
      corners.push_back({head.x, head.y, 0});
    }
    corners.insert(corners.end(), {{foot.x, foot.y, end - kStart},
                                   {centre.x + kRadius * std::cos(end), kFloor, 0},
                                   {0, kFloor, 0}});
    return corners;
  }

  // The area of the outline: that of its straight chords, less the segment that the concave
  // round cuts off its chord, and with the segment that the head's round adds to its own.
  double Area() const {
    const Corners corners = Outline();
    double twice = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
      const auto& p = corners[i];
      const auto& q = corners[(i + 1) % corners.size()];
      twice += p.x * q.y - q.x * p.y;
    }
    const double turn = kStart - end;
    return twice / 2 - kRadius * kRadius / 2 * (turn - std::sin(turn)) +
           headRadius * headRadius / 2 * (headTurn - std::sin(headTurn));
  }
};

SLB_tag MakeStep(const Step& step) {
  const SLB_tag body = MakePrism(step.Outline(), kDepth);
  // Lean the wall away from the round's axis by the tilt, about its foot on the base.
  const SLB_tag wall = FaceAt(body, step.middle);
  const SLB_tag base = FaceAt(body, {20, 5, 0});
  const GYX_FACE_change_s taper{
      GYX_FACE_change_taper_s{{.direction = {0, 0, 1}, .angle = kTilt, .references = {base}}, {}}};
  const std::vector<SLB_tag> faces{wall};
  const std::vector<int> indices{0};
  if (GYX_FACE_change(faces, indices, {&taper, 1}, 1e-8, {}, nullptr) != GYX_ERROR_none_c) {
    throw std::runtime_error("The wall could not be leant");
  }
  return body;
}

// The edge where the wall meets the round is smooth.
testing::AssertionResult WallMeetsRoundSmoothly(SLB_tag wall, SLB_tag round) {
  corvane::Owned<SLB_tag> edges;
  SLB_FACE_ask_edges(wall, &edges.count, &edges.data);
  for (SLB_tag edge : edges) {
    corvane::Owned<SLB_tag> faces;
    SLB_EDGE_ask_faces(edge, &faces.count, &faces.data);
    if (std::ranges::find(faces, round) == faces.end()) continue;
    bool smooth = false;
    SLB_EDGE_is_smooth(edge, 1e-8, &smooth);
    if (smooth) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the wall meets the round with a crease";
  }
  return testing::AssertionFailure() << "the wall and the round share no edge";
}

// The cylinder of the round.
SLB_CYL_sf_s RoundForm(SLB_tag round) {
  SLB_tag cylinder = SLB_null_tag;
  SLB_CYL_sf_s form;
  SLB_FACE_ask_surf(round, &cylinder);
  if (SLB_CYL_ask(cylinder, &form) != SLB_ERROR_none_c) throw std::runtime_error("No cylinder");
  return form;
}

SLB_PLANE_sf_s WallForm(SLB_tag wall) {
  SLB_tag plane = SLB_null_tag;
  SLB_PLANE_sf_s form;
  SLB_FACE_ask_surf(wall, &plane);
  if (SLB_PLANE_ask(plane, &form) != SLB_ERROR_none_c) throw std::runtime_error("No plane");
  return form;
}

// How far the wall's normal is from square to the round's axis.
double OutOfSquare(SLB_tag wall, SLB_tag round) {
  const SLB_PLANE_sf_s p = WallForm(wall);
  const SLB_CYL_sf_s c = RoundForm(round);
  const SLB_vector_s& n = p.basis.axis;
  const SLB_vector_s& a = c.basis.axis;
  return std::abs(n.x * a.x + n.y * a.y + n.z * a.z);
}

// By algorithm, and whether the first finds by classes.
class TangentWallTest : public ScenarioTest,
                        public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {
 protected:
  const Step step;
  const int body = MakeStep(step);
  const int wall = FaceAt(body, step.middle);
  const int round = FaceAt(body, {15 + kRadius * std::cos((Step::kStart + step.end) / 2),
                                  19 + kRadius * std::sin((Step::kStart + step.end) / 2),
                                  kDepth / 2});
};

TEST_P(TangentWallTest, TheRoundFollowsTheWallIn) {
  const auto [algorithm, byClasses] = GetParam();
  ASSERT_TRUE(IsValidSolid(body, kDepth * step.Area()));
  ASSERT_TRUE(WallMeetsRoundSmoothly(wall, round));
  ASSERT_NEAR(OutOfSquare(wall, round), kTilt, 1e-11);
  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  const double by = -0.1;  // Into the material.
  const SLB_vector_s& m = step.middle;
  const SLB_vector_s& n = step.normal;
  Ok(api.AddSelectedReference(Ref(wall)));
  Ok(api.OperationSetDragLinear({m.x, m.y, m.z}, {n.x, n.y, n.z}, {m.x, m.y, m.z}));
  const SLB_vector_s to{m.x + by * n.x, m.y + by * n.y, m.z};
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));
  EXPECT_EQ(FaceAt(body, to), wall);
  EXPECT_TRUE(WallMeetsRoundSmoothly(wall, round));
  // The round keeps its radius and its axis and stays as far from the moved wall; the solid is the
  // step's profile, with the round where it went, extruded.
  const SLB_CYL_sf_s moved = RoundForm(round);
  EXPECT_NEAR(moved.radius, kRadius, 1e-9);
  EXPECT_NEAR(std::abs(moved.basis.axis.z), 1, 1e-9);
  const SLB_vector_s& p = moved.basis.location;
  const Step after({p.x, p.y, 0});
  EXPECT_NEAR((p.x - to.x) * n.x + (p.y - to.y) * n.y, kRadius, 1e-8);
  EXPECT_TRUE(IsValidSolid(body, kDepth * after.Area()));
  EXPECT_EQ(BodyFaces(body).size(), 9u);
}

// By algorithm, and whether the first finds by classes.
class TangentWallBesideBlendTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {
 protected:
  const Step step{{15, 19, 0}, 0.5};
  const int body = MakeStep(step);
  const int wall = FaceAt(body, step.middle);
  const int round = FaceAt(body, {15 + kRadius * std::cos((Step::kStart + step.end) / 2),
                                  19 + kRadius * std::sin((Step::kStart + step.end) / 2),
                                  kDepth / 2});
};

// The top rises and the blend at the wall's head follows it. The wall and the round, which were
// tangent within what their edge allows, stay as they were: nothing squares them up.
TEST_P(TangentWallBesideBlendTest, TheWallStaysWhereTheTopRises) {
  const auto [algorithm, byClasses] = GetParam();
  ASSERT_TRUE(IsValidSolid(body, kDepth * step.Area()));
  ASSERT_NEAR(OutOfSquare(wall, round), kTilt, 1e-11);
  const SLB_PLANE_sf_s before = WallForm(wall);
  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  const SLB_vector_s at{38, 30, kDepth / 2};
  const int top = FaceAt(body, at);
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, 1, 0}, {at.x, at.y, at.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({at.x, at.y + 0.1, at.z})); }));
  EXPECT_EQ(FaceAt(body, {at.x, at.y + 0.1, at.z}), top);
  const SLB_PLANE_sf_s after = WallForm(wall);
  for (const auto& [was, is] : {std::pair(before.basis.axis, after.basis.axis),
                                std::pair(before.basis.location, after.basis.location)}) {
    EXPECT_EQ(was.x, is.x);
    EXPECT_EQ(was.y, is.y);
    EXPECT_EQ(was.z, is.z);
  }
  EXPECT_NEAR(OutOfSquare(wall, round), kTilt, 1e-11);
  EXPECT_TRUE(WallMeetsRoundSmoothly(wall, round));
  EXPECT_EQ(BodyFaces(body).size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, TangentWallBesideBlendTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, TangentWallTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

}  // namespace
}  // namespace ZELMO
