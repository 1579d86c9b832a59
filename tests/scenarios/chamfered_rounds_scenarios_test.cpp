// Drags of a chamfer along an edge whose wall runs straight, then round a concave fillet into a
// convex bump, each round's chamfer a cone, the two cones touching along a ruling. The chamfer's
// straight stretch moves out or in, and its cone beside it keeps touching both it and the bump's
// cone, which stays: the fillet's cone rolls across to where it touches both.

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/shaping.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

constexpr double kHeight = 10;  // Of the extrusion along z; its top is chamfered.
constexpr double kChamfer = 0.3;
constexpr double kFillet = 1;
constexpr double kBump = 3;
constexpr double kStraight = 8;  // Of the wall on either side of the bump.
// Where the chamfer's cones meet the walls, a chamfer's width below the top.
constexpr double kFoot = kHeight - kChamfer;

// The outline, walked anticlockwise from the origin: the wall along y = 0 turns down round a
// fillet about (8, -1) into a half round of the bump about (12, -1), back up round a fillet about
// (16, -1), and on along y = 0; the other three sides are square. The chamfer runs all along the
// rounded side.
SLB_tag MakeChamferedBump() {
  const double quarter = pi / 2, bumpStart = kStraight + kFillet, bumpEnd = bumpStart + 2 * kBump;
  const double end = bumpEnd + kFillet + kStraight;
  const Corners outline{{0, 0, 0},
                        {kStraight, 0, -quarter},
                        {bumpStart, -kFillet, pi},
                        {bumpEnd, -kFillet, -quarter},
                        {bumpEnd + kFillet, 0, 0},
                        {end, 0, 0},
                        {end, kHeight, 0},
                        {0, kHeight, 0}};
  return ChamferEdgesAt(MakePrism(outline, kHeight), {{kStraight / 2, 0, kHeight}}, kChamfer);
}

SLB_CONE_sf_s ConeOf(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_CONE_sf_s form;
  SLB_FACE_ask_surf(face, &surface);
  if (SLB_CONE_ask(surface, &form) != SLB_ERROR_none_c) throw std::runtime_error("No cone");
  return form;
}

// Where a cone's axis crosses the level of the chamfer's foot, and its radius there.
SLB_vector_s AxisAtFoot(const SLB_CONE_sf_s& cone) {
  const SLB_vector_s& at = cone.basis.location;
  const SLB_vector_s& axis = cone.basis.axis;
  const double along = (kFoot - at.z) / axis.z;
  return {at.x + along * axis.x, at.y + along * axis.y, kFoot};
}
double RadiusAtFoot(const SLB_CONE_sf_s& cone) {
  return cone.radius +
         (kFoot - cone.basis.location.z) / cone.basis.axis.z * std::tan(cone.half_angle);
}

// By algorithm, whether the first finds by classes, and how far the chamfer moves out.
class ChamferedRoundsTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool, double>> {
 protected:
  const int body = MakeChamferedBump();
  const SLB_vector_s onChamfer{kStraight / 2, kChamfer / 2, kHeight - kChamfer / 2};
  const int chamfer = FaceAt(body, onChamfer);
  // Half way round each round, half way up its chamfer.
  const int filletCone =
      FaceAt(body, {kStraight + (kFillet + kChamfer / 2) * std::sqrt(0.5),
                    -kFillet + (kFillet + kChamfer / 2) * std::sqrt(0.5), kFoot + kChamfer / 2});
  const int bumpCone = FaceAt(
      body, {kStraight + kFillet + kBump, -kFillet - kBump + kChamfer / 2, kFoot + kChamfer / 2});
};

// The straight chamfer moves along its normal; so does the one beyond the bump, in its plane. The
// fillet's cone keeps its radius and its axis's direction and rolls to touch the moved chamfer,
// which takes its axis out by the move times root 2, and the bump's cone, which stays: its axis
// stays the sum of the two radii from the bump's.
TEST_P(ChamferedRoundsTest, TheFilletsChamferRollsToTouchTheMovedChamferAndTheBumpsChamfer) {
  const auto [algorithm, byClasses, by] = GetParam();
  ASSERT_NE(chamfer, SLB_null_tag);
  ASSERT_NE(filletCone, SLB_null_tag);
  ASSERT_NE(bumpCone, SLB_null_tag);
  const std::size_t faces = BodyFaces(body).size();
  const SLB_CONE_sf_s bumpBefore = ConeOf(bumpCone);
  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  const double d = std::sqrt(0.5);
  const SLB_vector_s& at = onChamfer;
  Ok(api.AddSelectedReference(Ref(chamfer)));
  Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, -d, d}, {at.x, at.y, at.z}));
  ExpectUpdated(Run([&] {
    Ok(api.OperationStepDragLinear({at.x, at.y - by * d, at.z + by * d}));
  }));

  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), faces);
  EXPECT_EQ(FaceAt(body, {at.x, at.y - by * d, at.z + by * d}), chamfer);
  const SLB_CONE_sf_s bump = ConeOf(bumpCone), fillet = ConeOf(filletCone);
  const SLB_vector_s bumpAxis = AxisAtFoot(bump), bumpAxisBefore = AxisAtFoot(bumpBefore);
  EXPECT_NEAR(bumpAxis.x, bumpAxisBefore.x, 1e-9);
  EXPECT_NEAR(bumpAxis.y, bumpAxisBefore.y, 1e-9);
  EXPECT_NEAR(RadiusAtFoot(bump), kBump, 1e-9);
  const SLB_vector_s filletAxis = AxisAtFoot(fillet);
  EXPECT_NEAR(std::abs(fillet.basis.axis.z), 1, 1e-12);
  EXPECT_NEAR(RadiusAtFoot(fillet), kFillet, 1e-9);
  EXPECT_NEAR(filletAxis.y, -kFillet - by * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(std::hypot(filletAxis.x - bumpAxis.x, filletAxis.y - bumpAxis.y), kFillet + kBump,
              1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFindersBothWays, ChamferedRoundsTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool(), testing::Values(0.1, -0.1)));

}  // namespace
}  // namespace ZELMO
