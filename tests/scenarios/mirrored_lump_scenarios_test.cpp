// A rigid lump of faces cut out and pasted back round a change, when the update may cut: the lump
// carries with it the faces that a symmetric relation mirrors in a fixed plane, each pasted back by
// the mirror image of the lump's motion.

#include <numbers>
#include <set>
#include <span>
#include <stdexcept>

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

// The block of 10 x 6 x 4 with two bosses of radius 1 and height 1 at (3, 3) and (7, 3), mirror
// images in the plane x = 5, which the body lists and a fixed relation holds.
class MirroredBossesTest : public ScenarioTest,
                           public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  const int body = AddBoss(AddBoss(MakeBlock(10, 6, 4), {3, 3, 4}, 1, 1), {7, 3, 4}, 1, 1);
  const int leftSide = FaceAt(body, {2, 3, 4.5});
  const int leftRoof = FaceAt(body, {3, 3, 5});
  const int rightSide = FaceAt(body, {8, 3, 4.5});
  const int rightRoof = FaceAt(body, {7, 3, 5});

  int MiddlePlane() {
    SLB_PLANE_sf_s form;
    form.basis.location = {5, 3, 2};
    form.basis.axis = {1, 0, 0};
    form.basis.ref_direction = {0, 1, 0};
    SLB_tag plane = SLB_null_tag;
    if (SLB_PLANE_create(form, &plane) != SLB_ERROR_none_c ||
        SLB_PART_add_geoms(body, std::span(&plane, 1)) != SLB_ERROR_none_c) {
      throw std::runtime_error("no plane");
    }
    return Ref(plane);
  }
};

// The left boss, held rigid, is dragged 0.5 outward: it is cut out and pasted back 0.5 to the left,
// and the right boss, mirrored in the fixed plane, is cut and pasted back 0.5 to the right.
TEST_P(MirroredBossesTest, TheMirrorImageOfADraggedRigidBossIsPastedBackMirrored) {
  Ok(api.SetConfigureAlgorithm(GetParam()));
  Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
  const int plane = MiddlePlane();
  Ok(api.CreateRelation(RelationTypeFixed, {plane}));
  const int left[] = {Ref(leftSide), Ref(leftRoof)};
  const int right[] = {Ref(rightSide), Ref(rightRoof)};
  Ok(api.CreateRelation(RelationTypeRigid, {left[0], left[1]}));
  Ok(api.CreateRelation(RelationTypeSymmetric, {left[0], right[0], plane}));
  Ok(api.CreateRelation(RelationTypeSymmetric, {left[1], right[1], plane}));
  Ok(api.AddSelectedReference(left[1]));
  Ok(api.OperationSetDragLinear({3, 3, 5}, {1, 0, 0}, {3, 3, 5}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({2.5, 3, 5}));
  ExpectUpdated(api.OperationUpdate());

  const UpdateInformation information = Ok(api.OperationGetUpdateInformation());
  std::set<std::set<int>> cut;
  for (const LumpUpdateInformation& lump : information.GetLumpUpdateInformationArray()) {
    const std::vector<int> faces = lump.GetOriginalFaces().AsVector();
    cut.insert({faces.begin(), faces.end()});
  }
  EXPECT_EQ(cut, (std::set<std::set<int>>{{leftSide, leftRoof}, {rightSide, rightRoof}}));
  Ok(api.OperationEnd());

  EXPECT_TRUE(IsValidSolid(body, 240 + 2 * pi));
  EXPECT_EQ(Ok(api.ReferenceGetEntity(left[0])), FaceAt(body, {1.5, 3, 4.5}));
  EXPECT_EQ(Ok(api.ReferenceGetEntity(left[1])), FaceAt(body, {2.5, 3, 5}));
  EXPECT_EQ(Ok(api.ReferenceGetEntity(right[0])), FaceAt(body, {8.5, 3, 4.5}));
  EXPECT_EQ(Ok(api.ReferenceGetEntity(right[1])), FaceAt(body, {7.5, 3, 5}));
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, MirroredBossesTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

}  // namespace
}  // namespace ZELMO
