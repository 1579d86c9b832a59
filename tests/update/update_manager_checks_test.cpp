// The checks that a test may run on the model once a solve has been applied.

#include "gyx/face_change.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"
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

}  // namespace
}  // namespace ZELMOUNIT017
