// Drags under the first algorithm's relation finder of a face that runs smoothly into a round,
// where the application asks for coaxial faces at every level: the round, found tangent at the
// first level, is searched at the next as any face that a found relation reached, and the bore on
// its axis goes with it.

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

constexpr double kDepth = 10;                       // Of the extrusion along z.
constexpr SLB_vector_s kAxis{16, 14, 0};            // Of the round and of the bore.
constexpr double kRadius = 6;                       // Of the round.
constexpr double kBoreRadius = 2;                   // Of the bore through the block.
const double kCreaseY = kAxis.y + std::sqrt(20.0);  // Where the round meets the side x = 20.

// A block 20 by 20 whose top runs smoothly into a round about the axis; the round turns down to
// the side x = 20 and meets it at a crease, so that the top is the only face it is tangent to. A
// bore on the round's axis goes through the block.
SLB_tag MakeRoundedBlock() {
  const double turn = std::numbers::pi / 2 - std::atan2(kCreaseY - kAxis.y, 20 - kAxis.x);
  const SLB_tag body = MakePrism(
      {{0, 0, 0}, {20, 0, 0}, {20, kCreaseY, turn}, {kAxis.x, kAxis.y + kRadius, 0}, {0, 20, 0}},
      kDepth);
  return DrillHole(body, {kAxis.x, kAxis.y, kDepth}, kBoreRadius, kDepth);
}

SLB_CYL_sf_s CylinderOf(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_CYL_sf_s form;
  SLB_FACE_ask_surf(face, &surface);
  if (SLB_CYL_ask(surface, &form) != SLB_ERROR_none_c) throw std::runtime_error("No cylinder");
  return form;
}

class TangentLevelTest : public ScenarioTest {
 protected:
  const int body = MakeRoundedBlock();
  const SLB_vector_s onTop{8, 20, kDepth / 2};
  const int top = FaceAt(body, onTop);
  const int round = FaceAt(
      body, {kAxis.x + kRadius * std::cos(1.2), kAxis.y + kRadius* std::sin(1.2), kDepth / 2});
  const int bore = FaceAt(body, {kAxis.x + kBoreRadius, kAxis.y, kDepth / 2});
};

// Raised, the top takes the round with it, and the round its bore: the two stay on one axis.
TEST_F(TangentLevelTest, TheBoreOnTheAxisOfARoundFoundTangentFollowsTheRound) {
  ASSERT_NE(top, SLB_null_tag);
  ASSERT_NE(round, SLB_null_tag);
  ASSERT_NE(bore, SLB_null_tag);
  ASSERT_TRUE(IsValidBody(body));
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm1));
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, FindGeometryTypePlane,
                                       FindGeometryTypeCylinderPartial, 1));
  for (FindGeometryType from : {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial}) {
    for (FindGeometryType to : {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial}) {
      Ok(api.SetFindRelationGeometryOption(FindRelationTypeConcentric, from, to, kEveryLevel));
    }
  }
  const double by = 0.1;
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({onTop.x, onTop.y, onTop.z}, {0, 1, 0},
                                {onTop.x, onTop.y, onTop.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({onTop.x, onTop.y + by, onTop.z})); }));
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(FaceAt(body, {onTop.x, onTop.y + by, onTop.z}), top);
  const SLB_CYL_sf_s rounded = CylinderOf(round);
  EXPECT_NEAR(rounded.basis.location.y + rounded.radius, 20 + by, 1e-8);
  const SLB_CYL_sf_s bored = CylinderOf(bore);
  EXPECT_NEAR(bored.radius, kBoreRadius, 1e-9);
  EXPECT_NEAR(bored.basis.location.x, rounded.basis.location.x, 1e-8);
  EXPECT_NEAR(bored.basis.location.y, rounded.basis.location.y, 1e-8);
}

}  // namespace
}  // namespace ZELMO
