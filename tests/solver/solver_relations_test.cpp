#include <gmock/gmock.h>

#include <vector>

#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/set.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

// An operation's solver over the test block, with nothing in it yet.
class SolverRelationTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

TEST_F(SolverRelationTest, ARigidRelationBecomesOneRigidGroupAndIsAddedOnlyOnce) {
  Relation* rigid = Relation::Create(session, RelationTypeRigid,
                                     std::vector<ReferenceBase*>{Ref(top), Ref(side)});
  ASSERT_NE(rigid, nullptr);

  ResultType result = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(rigid, /*asRigidGroups=*/false, nullptr, &result));
  EXPECT_EQ(result, ResultTypeOk);
  SolverRelation* record = solver.GetSolverRelation(rigid);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetRelation(), rigid);
  ASSERT_EQ(record->GetRigidGroups().size(), 1u);
  EXPECT_TRUE(record->GetBonds().empty());
  const std::size_t groups = solver.GetRigidGroups().size();

  // The second call finds the record and makes nothing.
  result = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(rigid, false, nullptr, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(solver.GetSolverRelation(rigid), record);
  EXPECT_EQ(record->GetRigidGroups().size(), 1u);
  EXPECT_EQ(solver.GetRigidGroups().size(), groups);
}

TEST_F(SolverRelationTest, AnyRelationAddedAsRigidGroupsHoldsItsFacesTogetherWithoutBonds) {
  Relation* gap = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(gap, nullptr);
  const SolverRelation::SymmetricPairs pairs{{{top, nullptr}, {bottom, nullptr}}};

  ASSERT_TRUE(solver.AddRelation(gap, /*asRigidGroups=*/true, &pairs, nullptr));
  SolverRelation* record = solver.GetSolverRelation(gap);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsAddedAsRigidGroups());
  EXPECT_TRUE(record->GetBonds().empty());
  EXPECT_EQ(record->GetAdditionalSymmetricEntityPairs(), pairs);
  ASSERT_EQ(record->GetRigidGroups().size(), 1u);
  RigidGroup* group = record->GetRigidGroups().front();
  // Both faces are held by the one group.
  EXPECT_THAT(solver.GetRigidGroups().at({top, nullptr}), testing::ElementsAre(group));
  EXPECT_THAT(solver.GetRigidGroups().at({bottom, nullptr}), testing::ElementsAre(group));

  // Nothing is configured before the solver has run configure.
  bool configured = true;
  EXPECT_TRUE(record->IsConfigured(configured));
  EXPECT_FALSE(configured);
}

}  // namespace
}  // namespace ZELMOUNIT017
