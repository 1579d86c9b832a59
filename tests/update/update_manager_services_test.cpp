// How the update manager works out the sides of a chamfer for the face changer.

#include <gmock/gmock.h>

#include "kernel/slb_utils.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using UpdateManagerServicesTest = SessionTest;

// A chamfer that cuts a convex edge away lies behind its unders, one that fills a concave edge in
// front of them, as the chamfer finder records them.
TEST_F(UpdateManagerServicesTest, AChamferLiesBehindAConvexEdgeAndInFrontOfAConcaveOne) {
  const Tag cut = MakeChamferedBlock(10, 6, 4, 1);
  // An L whose inner corner at (5, 2) is filled 1 by 1.
  const Tag filled = MakeProfiledBar({{0, 0}, {10, 0}, {10, 2}, {6, 2}, {5, 3}, {5, 6}, {0, 6}}, 6);
  struct Case {
    const char* name;
    Tag chamfer;
    Tag first;
    Tag second;
    ChamferOrientationType side;
    GYX_orientation orientation;
  };
  const Case cases[] = {
      {"convex", FaceAt(cut, {9.5, 3, 3.5}), FaceAt(cut, {4, 3, 4}), FaceAt(cut, {10, 3, 1}),
       ChamferOrientationTypeBehind, GYX_orientation_behind_c},
      {"concave", FaceAt(filled, {5.5, 3, 2.5}), FaceAt(filled, {8, 3, 2}),
       FaceAt(filled, {5, 3, 4.5}), ChamferOrientationTypeInFront, GYX_orientation_in_front_c},
  };
  UpdateManager update(session);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<ChamferOrientationType> sides;
    std::vector<GYX_orientation> orientations;
    ResultType answer = ResultTypeOk;
    ASSERT_TRUE(update.GetChamferEditSides(test.chamfer, {{test.first}, {test.second}}, sides,
                                           orientations, answer));
    EXPECT_EQ(answer, ResultTypeOk);
    EXPECT_THAT(sides, ElementsAre(test.side, test.side));
    EXPECT_THAT(orientations, ElementsAre(test.orientation, test.orientation));
    // The order of the unders does not matter.
    ASSERT_TRUE(update.GetChamferEditSides(test.chamfer, {{test.second}, {test.first}}, sides,
                                           orientations, answer));
    EXPECT_THAT(sides, ElementsAre(test.side, test.side));
  }

  // A record that does not name one under on each side is refused, and nothing is given.
  const Tag chamfer = cases[0].chamfer;
  const Tag top = cases[0].first;
  const Tag end = cases[0].second;
  const std::vector<std::vector<Tag>> bad[] = {
      {{top}}, {{top, end}, {end}}, {{top}, {}}, {{top}, {end}, {top}}};
  for (const auto& unders : bad) {
    std::vector<ChamferOrientationType> sides;
    std::vector<GYX_orientation> orientations;
    ResultType answer = ResultTypeOk;
    EXPECT_FALSE(update.GetChamferEditSides(chamfer, unders, sides, orientations, answer));
    EXPECT_EQ(answer, ResultTypeNotSupported);
    EXPECT_TRUE(sides.empty());
    EXPECT_TRUE(orientations.empty());
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
