// What an update tells of a rigid feature once the model has changed: the frame that the feature
// keeps in its attribute follows it, and the application hears how it moved.

#include "configure/framework/configure_options.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/vec_matchers.h"
#include "toolkit/feature_edits.h"
#include "toolkit/items.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// A boss of radius 1 on the block's top, a rigid feature whose frame attribute stands at the
// boss's foot, its z axis up. The application accepts the feature as it stands.
class RigidFeatureFrameTest : public SessionTest,
                              public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  static constexpr int kBossId = 7;

  RigidFeatureFrameTest() {
    AddBoss(block.GetTag(), {5, 3, 4}, 1, 2);
    const std::vector<Tag> members = {FaceAt(block.GetTag(), {6, 3, 5}),
                                      FaceAt(block.GetTag(), {5, 3, 6})};
    boss = ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(members.front()), members,
                                {1, 2}, 2, kBossId,
                                {.unders = {top}, .under_labels = {1}, .type = GYX_feat_rigid_c});
    EXPECT_NE(boss, kNullTag);
    Tag attribute = kNullTag;
    ToolkitAttribCreateEmpty(session->GetInterfaceVersion(), boss,
                             session->GetCoordinateSystemAttDefTag(), attribute);
    CSysAttribData frame(attribute, session);
    frame.version = CoordinateSystem::GetCurrentAttribVersion();
    frame.origin = {5, 3, 4};
    frame.axes[2] = {.present = 1, .direction = {0, 0, 1}};
    EXPECT_TRUE(frame.WriteAttributeData(frame.version));
    session->SetReplaceToolBodyCallback(
        [](int, int, int, int, int, int) { return FeatureProcedureCallbackStatusOk; });
    session->GetConfigureOptions()->SetConfigureAlgorithm(GetParam());
  }

  // Drags the face at `at` along z by `by`; the status of the update.
  UpdateStatus Drag(Tag face, const Vec& at, double by) {
    Select(face);
    EXPECT_EQ(session->OperationSetDragLinear(at, {0, 0, 1}, at), ResultTypeOk);
    EXPECT_TRUE(session->OperationConfigure(result)) << result;
    EXPECT_EQ(session->OperationStart(), ResultTypeOk);
    EXPECT_EQ(session->OperationStepDragLinear(at + Vec(0, 0, by)), ResultTypeOk);
    const UpdateStatus status = session->OperationUpdate(result);
    EXPECT_EQ(session->OperationEnd(), ResultTypeOk);
    return status;
  }

  // The origin and z axis that the boss's attribute holds now.
  CSysAttribData Stored() {
    CSysAttribData frame(CoordinateSystem::FindAttribute(session, boss), session);
    EXPECT_TRUE(frame.ReadAttributeData());
    return frame;
  }

  Tag boss = kNullTag;
};

// The attribute follows the feature where the solve moved it, and is not rewritten where the
// feature stayed.
TEST_P(RigidFeatureFrameTest, TheFrameAttributeMovesWithTheFeatureAndOnlyThen) {
  const struct {
    const char* name;
    Tag face;
    Vec at;
    double by;
    double originZ;
  } drags[] = {
      {"the top, and the boss on it", top, {8, 3, 4}, 1, 5},
      {"the bottom only", bottom, {5, 3, 0}, -1, 5},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    ASSERT_EQ(Drag(drag.face, drag.at, drag.by), UpdateStatusUpdated) << result;
    const CSysAttribData frame = Stored();
    EXPECT_THAT(frame.origin, IsNear(Vec(5, 3, drag.originZ)));
    EXPECT_EQ(frame.axes[2].present, 1);
    EXPECT_THAT(frame.axes[2].direction, IsNear(Vec(0, 0, 1)));
    session->OperationClear();
    session->ClearSelections();
  }
}

// Through the application's alternates the attribute is found on the feature's one alternate;
// with two there is none to follow, and the attribute is neither rewritten nor deleted.
TEST_P(RigidFeatureFrameTest, TheAttributeFollowsOnlyThroughASingleAlternate) {
  static int alternatesOfBoss = 0;
  static Tag feature = kNullTag;
  feature = boss;
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int, ZELMO::Array<int>& out) {
    for (int k = 0; k < (entity == feature ? alternatesOfBoss : 1); ++k) out.Add(entity);
  };
  // The top rises by 1 from its height each time, and the boss's roof with it.
  const struct {
    int alternates;
    double topZ;
    double originZ;
  } cases[] = {{1, 4, 5}, {2, 5, 5}};
  for (const auto& [alternates, topZ, originZ] : cases) {
    SCOPED_TRACE(alternates);
    alternatesOfBoss = alternates;
    ASSERT_EQ(Drag(top, {8, 3, topZ}, 1), UpdateStatusUpdated) << result;
    EXPECT_NE(FaceAt(block.GetTag(), {5, 3, topZ + 3}), kNullTag) << "the boss rose";
    EXPECT_THAT(Stored().origin, IsNear(Vec(5, 3, originZ)));
    session->OperationClear();
    session->ClearSelections();
  }
}

// What the application's two feature callbacks heard: the feature and the z of the translation.
struct Heard {
  int feature;
  double z;
  bool moved;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> transformed;
std::vector<Heard> applied;

void OnTransform(int, int feature, const ZELMO::Double4x4& transform, ResultType&) {
  transformed.push_back({feature, transform.matrix[2][3], true});
}
void OnPostApply(int, int feature, int, const ZELMO::Double4x4& transform, bool moved,
                 ResultType&) {
  applied.push_back({feature, transform.matrix[2][3], moved});
}

// The application hears of the feature's move through both callbacks, and nothing of a feature
// that the edit did not reach.
TEST_P(RigidFeatureFrameTest, TheApplicationHearsHowTheFeatureMoved) {
  session->SetFeatureTransformCallback(&OnTransform);
  session->SetFeaturePostApplyCallback(&OnPostApply);
  const struct {
    const char* name;
    Tag face;
    Vec at;
    double by;
    std::vector<Heard> transformed;
    std::vector<Heard> applied;
  } drags[] = {
      {"the top, and the boss on it", top, {8, 3, 4}, 1, {{0, 1, true}}, {{0, 1, true}}},
      {"the bottom only", bottom, {5, 3, 0}, -1, {}, {}},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    transformed.clear();
    applied.clear();
    ASSERT_EQ(Drag(drag.face, drag.at, drag.by), UpdateStatusUpdated) << result;
    std::vector<Heard> expected = drag.transformed;
    for (Heard& heard : expected) heard.feature = boss;
    EXPECT_EQ(transformed, expected);
    expected = drag.applied;
    for (Heard& heard : expected) heard.feature = boss;
    EXPECT_EQ(applied, expected);
    session->OperationClear();
    session->ClearSelections();
  }
}

INSTANTIATE_TEST_SUITE_P(, RigidFeatureFrameTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

}  // namespace
}  // namespace ZELMOUNIT017
