// Drags of a plate that runs smoothly into a round at either side, each round meeting a side wall
// at a crease that a small round softens. A round that only touches the plate is held where it
// meets its wall: that corner does not move, so the round turns about it as it keeps touching the
// moved plate. Nothing holds its radius, so where turning cannot reach the plate the round grows.

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/shaping.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

constexpr double kDepth = 10;  // Of the extrusion along z.
constexpr double kPlate = 20;  // The height of the plate.
constexpr double kTurn = 70;   // Of each round, in degrees, from its wall up to the plate.
constexpr double kCreaseRound = 0.5;

// A round of the profile: it meets the plate at its top and its wall at the far end of its turn.
struct Round {
  double x;  // Of its centre, which lies its radius below the plate.
  double radius;
  double side;  // +1 when its wall is to the right.

  // Where it meets its wall.
  SLB_vector_s Corner() const {
    const double at = pi / 2 - side * kTurn * pi / 180;
    return {x + radius * std::cos(at), kPlate - radius + radius * std::sin(at), 0};
  }
  // A point half way round it, at mid depth.
  SLB_vector_s Middle() const {
    const double at = pi / 2 - side * kTurn * pi / 360;
    return {x + radius * std::cos(at), kPlate - radius + radius * std::sin(at), kDepth / 2};
  }
};

// The 9 round is on the right and the 4 round on the left, as on a mount that clamps two tubes.
const Round kWide{31, 9, 1};
const Round kNarrow{8, 4, -1};

// The profile walked anticlockwise and extruded. The creases where the rounds meet their walls are
// rounded off too, so that the corner about which each round turns lies under a small round: no
// vertex of the solid is there.
SLB_tag MakeMount() {
  const SLB_vector_s right = kWide.Corner(), left = kNarrow.Corner();
  const double turn = kTurn * pi / 180;
  const SLB_tag body = MakePrism({{left.x, 0, 0},
                                  {right.x, 0, 0},
                                  {right.x, right.y, turn},
                                  {kWide.x, kPlate, 0},
                                  {kNarrow.x, kPlate, turn},
                                  {left.x, left.y, 0}},
                                 kDepth);
  const std::vector<SLB_vector_s> edges{{right.x, right.y, kDepth / 2},
                                        {left.x, left.y, kDepth / 2}};
  return BlendEdgesAt(body, edges, kCreaseRound);
}

SLB_CYL_sf_s CylinderOf(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_CYL_sf_s form;
  SLB_FACE_ask_surf(face, &surface);
  if (SLB_CYL_ask(surface, &form) != SLB_ERROR_none_c) throw std::runtime_error("No cylinder");
  return form;
}

// By algorithm, and whether the first finds by classes.
class TangentPivotTest : public ScenarioTest,
                         public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {
 protected:
  const int body = MakeMount();
  const int plate = FaceAt(body, {(kNarrow.x + kWide.x) / 2, kPlate, kDepth / 2});
  const int wide = FaceAt(body, kWide.Middle());
  const int narrow = FaceAt(body, kNarrow.Middle());
};

// Pressed in, the plate takes both rounds down with it; each still touches it, keeps its radius and
// axis, and still passes through the corner where it met its wall, which stays where it was.
TEST_P(TangentPivotTest, EachRoundTurnsAboutTheCornerAtItsWall) {
  const auto [algorithm, byClasses] = GetParam();
  ASSERT_NE(plate, SLB_null_tag);
  ASSERT_NE(wide, SLB_null_tag);
  ASSERT_NE(narrow, SLB_null_tag);
  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  const double by = 0.1;
  const SLB_vector_s at{(kNarrow.x + kWide.x) / 2, kPlate, kDepth / 2};
  Ok(api.AddSelectedReference(Ref(plate)));
  Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, 1, 0}, {at.x, at.y, at.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({at.x, at.y - by, at.z})); }));
  EXPECT_EQ(FaceAt(body, {at.x, at.y - by, at.z}), plate);
  for (const auto& [face, round] : {std::pair(wide, kWide), std::pair(narrow, kNarrow)}) {
    SCOPED_TRACE(round.radius);
    const SLB_CYL_sf_s moved = CylinderOf(face);
    EXPECT_NEAR(moved.radius, round.radius, 1e-9);
    EXPECT_NEAR(std::abs(moved.basis.axis.z), 1, 1e-9);
    const SLB_vector_s& centre = moved.basis.location;
    EXPECT_NEAR(centre.y, kPlate - by - round.radius, 1e-8);
    const SLB_vector_s corner = round.Corner();
    EXPECT_NEAR(std::hypot(centre.x - corner.x, centre.y - corner.y), round.radius, 1e-8);
  }
}

// Pulled out by more than twice its radius less the depth of its corner below the plate, the
// narrow round cannot turn far enough to touch the plate and keep its radius. Its corner still
// holds, so it grows: a circle through a point that touches a line is at least half as wide as the
// point is far from the line.
TEST_P(TangentPivotTest, ARoundPulledFartherThanItCanTurnGrowsToKeepItsCorner) {
  const auto [algorithm, byClasses] = GetParam();
  ASSERT_NE(plate, SLB_null_tag);
  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  const double by = 6;
  const double reach = 2 * kNarrow.radius - (kPlate - kNarrow.Corner().y);
  ASSERT_GT(by, reach);
  const SLB_vector_s at{(kNarrow.x + kWide.x) / 2, kPlate, kDepth / 2};
  Ok(api.AddSelectedReference(Ref(plate)));
  Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, 1, 0}, {at.x, at.y, at.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({at.x, at.y + by, at.z})); }));
  EXPECT_EQ(FaceAt(body, {at.x, at.y + by, at.z}), plate);
  EXPECT_TRUE(IsValidBody(body));
  for (const auto& [face, round] : {std::pair(wide, kWide), std::pair(narrow, kNarrow)}) {
    SCOPED_TRACE(round.radius);
    const SLB_CYL_sf_s moved = CylinderOf(face);
    EXPECT_NEAR(std::abs(moved.basis.axis.z), 1, 1e-9);
    const SLB_vector_s& centre = moved.basis.location;
    EXPECT_NEAR(centre.y + moved.radius, kPlate + by, 1e-8);
    const SLB_vector_s corner = round.Corner();
    EXPECT_NEAR(std::hypot(centre.x - corner.x, centre.y - corner.y), moved.radius, 1e-8);
  }
  const double least = (kPlate + by - kNarrow.Corner().y) / 2;
  EXPECT_GT(CylinderOf(narrow).radius, least - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, TangentPivotTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

}  // namespace
}  // namespace ZELMO
