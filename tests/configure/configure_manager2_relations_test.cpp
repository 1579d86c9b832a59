// How the second configure algorithm hands a relation to the solver, on a block and without a
// solver: once, and only when the relation may take part.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_found_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

class RelationProcessingTest : public SessionTest {
 protected:
  std::unique_ptr<ConfigureManager2> Make() {
    return std::unique_ptr<ConfigureManager2>(
        static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
            session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr)));
  }

  static int RecordsOf(ConfigureManager2& manager, const Relation* relation) {
    int count = 0;
    for (const ConfigureFoundData& record : manager.GetFoundData().GetDataVector()) {
      count +=
          record.GetType() == ConfigureFoundDataTypeRelation && record.GetZELMOObject() == relation
              ? 1
              : 0;
    }
    return count;
  }
};

// A relation becomes one found-data record however often it is reached, from a seed or not.
TEST_F(RelationProcessingTest, ARelationIsRecordedOnceHoweverOftenItIsReached) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  const auto manager = Make();
  const RefDefPair seed{top, nullptr};
  EXPECT_TRUE(manager->ProcessRelationData(parallel, &seed));
  EXPECT_TRUE(manager->ProcessRelationData(parallel, nullptr));
  EXPECT_TRUE(manager->ProcessRelationData(parallel, &seed));
  EXPECT_EQ(RecordsOf(*manager, parallel), 1);
}

// An offset recorded before, on another way to the solver, is not recorded again.
TEST_F(RelationProcessingTest, AnOffsetRecordedBeforeIsNotRecordedAgain) {
  Relation* offset = Relation::CreateBinary(session, RelationTypeOffset, Ref(top), Ref(bottom));
  ASSERT_NE(offset, nullptr);
  const auto manager = Make();
  manager->TestAddFoundDataThenAddToSolver(ConfigureFoundData(offset, false, 0, false, kNullTag));
  ASSERT_EQ(RecordsOf(*manager, offset), 1);
  EXPECT_TRUE(manager->ProcessRelationData(offset, nullptr));
  EXPECT_EQ(RecordsOf(*manager, offset), 1);
}

// A relation whose found data the application relaxed takes no part: it is not recorded.
TEST_F(RelationProcessingTest, ARelaxedRelationIsNotRecorded) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  FoundData* found = session->GetFoundDataManager().RecordFoundRelation(parallel);
  ASSERT_NE(found, nullptr);
  found->SetState(FoundDataStateRelax);
  const auto manager = Make();
  EXPECT_TRUE(manager->ProcessRelationData(parallel, nullptr));
  EXPECT_EQ(RecordsOf(*manager, parallel), 0);
}

// A class reaches the solver once, however often it is met; a member class held fixed makes the
// class above it fixed, and a class met again is only looked at for that.
TEST_F(RelationProcessingTest, AClassIsRecordedOnceAndAFixedMemberClassFixesTheClassAbove) {
  EquivalenceClass* upper = EquivalenceClass::Create(session, Refs({top}), result);
  EquivalenceClass* lower = EquivalenceClass::Create(session, Refs({bottom}), result);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EquivalenceClass* both = EquivalenceClass::Create(
      session, EquivalenceClassTypeSameDirection, std::vector<EquivalenceClass*>{upper, lower},
      result);
  ASSERT_NE(both, nullptr) << result;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  manager->TestGetFixedEquivalenceClasses().insert(lower);

  EXPECT_TRUE(manager->AddEquivalenceClass(both));
  EXPECT_TRUE(manager->AddEquivalenceClass(both));
  EXPECT_TRUE(manager->AddEquivalenceClass(upper));
  for (EquivalenceClass* equivalenceClass : {upper, lower, both}) {
    int records = 0;
    for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
      records += record.GetType() == ConfigureFoundDataTypeEquivalenceClass &&
                 record.GetZELMOObject() == equivalenceClass;
    }
    EXPECT_EQ(records, 1) << equivalenceClass->GetTag();
  }
  EXPECT_TRUE(manager->TestGetFixedEquivalenceClasses().contains(both));
  EXPECT_FALSE(manager->TestGetFixedEquivalenceClasses().contains(upper));
}

}  // namespace
}  // namespace ZELMOUNIT017
