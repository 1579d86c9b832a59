// The checks that a test may run on the model once a solve has been applied.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "gyx/face_change.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using UpdateManagerChecksTest = SessionTest;

// The solver holds the top's edge along x at its length of 10.
TEST_F(UpdateManagerChecksTest, ALengthTheSolverHoldsMustStillBeMeasured) {
  const Tag alongX = EdgeAt(block.GetTag(), {5, 0, 4});
  Relation* length =
      Relation::Create(session, RelationTypeLength, std::vector<ReferenceBase*>{Ref(alongX)});
  ASSERT_NE(length, nullptr);
  length->SetValue(10.0);
  UpdateManager update(session);
  update.CreateSolver();
  ASSERT_TRUE(update.GetSolver()->AddRelation(length, false, nullptr, nullptr));
  EXPECT_TRUE(update.DoPostSolverOperationSanityChecks({block.GetTag()}, false));

  // The end face moves out by 1 behind the solver's back: the edge is 11 long.
  const GYX_FACE_change_s out = {
      GYX_FACE_change_transf_s{.data = {utils.TransfCreateTranslation({1, 0, 0})}}};
  GYX_ENTITY_track_r_s tracking;
  const std::vector<Tag> moved = {side};
  MustSucceed(GYX_FACE_change(moved, std::vector(moved.size(), 0), {&out, 1}, 1e-6, {}, &tracking));
  EXPECT_FALSE(update.DoPostSolverOperationSanityChecks({block.GetTag()}, false));
  EXPECT_TRUE(update.DoPostSolverOperationSanityChecks({block.GetTag()}, true));
}

// The two tops of a slotted block stand on one rigid feature of the slot's floor, so either
// algorithm's configure finds them to be one coincident-under group and hands it to the update.
// Once features are removed, a group with no live member is lost.
class CoincidentUnderGroupTest : public SessionTest,
                                 public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  CoincidentUnderGroupTest() {
    FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(floor);
    const Tag feature = ToolkitTopolMakeFeat(
        parameters, {floor}, {1}, 1, 1,
        {.unders = {left, right, bottom}, .under_labels = {1, 1, 1}, .type = GYX_feat_rigid_c});
    EXPECT_NE(feature, kNullTag);
    // The feature stays rigid where it is; the application has nothing to rebuild.
    session->SetReplaceToolBodyCallback(
        [](int, int, int, int, int, int) { return FeatureProcedureCallbackStatusOk; });
  }

  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag left = FaceAt(slotted, {2, 3, 4});
  const Tag right = FaceAt(slotted, {8, 3, 4});
  const Tag floor = FaceAt(slotted, {5, 3, 2});
};

TEST_P(CoincidentUnderGroupTest, ConfigureHandsTheGroupOverForTheCheckAfterFeatureRemoval) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(GetParam());
  Select(left);
  ASSERT_EQ(session->OperationSetDragLinear({2, 3, 4}, {0, 0, 1}, {2, 3, 4}), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  UpdateManager& update = *session->GetUpdateManager();
  std::vector<Tag> tops = {left, right};
  std::ranges::sort(tops);
  EXPECT_THAT(update.GetEntityGroups(), testing::ElementsAre(tops));

  ResultType check = ResultTypeOk;
  update.CheckEntitiesAfterFeatureRemoval({}, check);
  EXPECT_EQ(check, ResultTypeOk) << "both tops live";
  const Tag mark = session->CreateMark();
  utils.EntityDelete(slotted);
  update.CheckEntitiesAfterFeatureRemoval({}, check);
  EXPECT_EQ(check, ResultTypeEntityGroupLost);
  session->RollToMark(mark);
  session->DeleteMark(mark);

  // The groups are configure's, and a cleared update manager holds none.
  ASSERT_FALSE(update.GetEntityGroups().empty());
  update.Clear();
  EXPECT_THAT(update.GetEntityGroups(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, CoincidentUnderGroupTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

}  // namespace
}  // namespace ZELMOUNIT017
