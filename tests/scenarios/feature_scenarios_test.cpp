// Editing a procedural feature through the API: the application takes the feature off when the
// edit starts and builds it again when the model is updated.

#include <functional>
#include <numbers>
#include <vector>

#include "gyx/features.h"
#include "gyx/modelling.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;
using testing::ElementsAre;

constexpr int kBossId = 7;

// What the application does in its callbacks. Those are plain functions, so this is global.
struct Application {
  std::function<FeatureProcedureCallbackStatus()> remove;
  std::function<FeatureProcedureCallbackStatus()> recreate;
  std::vector<const char*> calls;
} application;

// The block with a boss of radius 1 and height 2 on its top, which is a complex feature.
class FeatureScenarioTest : public ScenarioTest {
 protected:
  static constexpr double kWithBoss = 240 + 2 * pi;

  FeatureScenarioTest() {
    application.remove = [this] { return RemoveBoss(); };
    application.recreate = [this] { return BuildBoss(); };
    BuildBoss();
  }
  ~FeatureScenarioTest() override { application = {}; }

  void SetCallbacks() {
    Ok(api.SetComplexProceduralFeatureCallbacks(
        [](int, int, int, int, int, int) {
          application.calls.push_back("remove");
          return application.remove();
        },
        [](int, int, int, int, int) {
          application.calls.push_back("recreate");
          return application.recreate();
        },
        nullptr, nullptr));
  }

  FeatureProcedureCallbackStatus BuildBoss() {
    AddBoss(block, {5, 3, 4}, 1, 2);
    wall = FaceAt(block, {6, 3, 5});
    const int roof = FaceAt(block, {5, 3, 6});
    GYX_TOPOL_make_feat_o_s options;
    options.unders = {top};
    options.under_labels = {1};
    options.type = GYX_feat_complex_c;
    const int members[] = {wall, roof};
    const int labels[] = {1, 2};
    const GYX_error error = GYX_TOPOL_make_feat(members, labels, 2, kBossId, options, &boss);
    return error ? FeatureProcedureCallbackStatusFailed : FeatureProcedureCallbackStatusOk;
  }

  FeatureProcedureCallbackStatus RemoveBoss() {
    const GYX_error deleted = GYX_FEAT_delete(boss);
    const int faces[] = {wall, FaceAt(block, {5, 3, 6})};
    const GYX_error removed = GYX_FACE_delete(faces, GYX_FACE_delete_o_s{}, nullptr);
    return deleted || removed ? FeatureProcedureCallbackStatusFailed
                              : FeatureProcedureCallbackStatusOk;
  }

  void SetEditBoss() { Ok(api.OperationSetEditFeatures({boss})); }

  int wall = 0;
  int boss = 0;
};

TEST_F(FeatureScenarioTest, TheFeatureGoesAtTheStartAndComesBackAtTheUpdate) {
  SetCallbacks();
  SetEditBoss();
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  EXPECT_THAT(application.calls, ElementsAre("remove"));
  EXPECT_TRUE(IsValidSolid(block, 240));
  ExpectUpdated(api.OperationUpdate());
  EXPECT_THAT(application.calls, ElementsAre("remove", "recreate"));
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  Ok(api.OperationEnd());
}

TEST_F(FeatureScenarioTest, WithoutCallbacksTheFeatureCannotBeEdited) {
  SetEditBoss();
  const Result<bool> configured = api.OperationConfigure();
  const ResultType started = configured.code ? configured.code : api.OperationStart().code;
  EXPECT_EQ(started, ResultTypeFeatureCallbackNotSet);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

TEST_F(FeatureScenarioTest, AFailingCallbackLeavesTheFeatureInPlace) {
  SetCallbacks();
  application.remove = [] { return FeatureProcedureCallbackStatusFailed; };
  SetEditBoss();
  const Result<bool> configured = api.OperationConfigure();
  const ResultType started = configured.code ? configured.code : api.OperationStart().code;
  EXPECT_EQ(started, ResultTypeFeatureCallbackFailed);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

}  // namespace
}  // namespace ZELMO
