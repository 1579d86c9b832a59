#include "configure/algorithm1/configure_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManagerTest : public SessionTest {
 protected:
  ConfigureManagerTest() {
    Ref(top);  // The session sees the block.
    session->CreateUpdateManager();
    manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                 session->GetOperationsManager(), nullptr);
  }

  ~ConfigureManagerTest() override {
    ZELMO::StaticData::Settings().codePositionObserver = nullptr;
    ZELMO::StaticData::ClearAbortRequest();
  }

  std::size_t FoundDataCount() { return manager->GetFoundData().GetDataVector().size(); }

  std::unique_ptr<ConfigureManager> manager;
};

TEST_F(ConfigureManagerTest, AFreshManagerUsesItsOwnArrayAndHasProcessedNothing) {
  ASSERT_NE(manager->TestGetConfigureConnectionArray(), nullptr);
  EXPECT_EQ(manager->GetProcessedReferenceCount(), 0);
  EXPECT_EQ(manager->TestGetPropLevel(), ConfigureManager::kNoLevel);
  EXPECT_FALSE(manager->TestCreatedTaggedEntityDuringPropagation(*Ref(top)))
      << "nothing is made by a configure that has not run";
}

// The walk from a face reaches its neighbours through the topology; a pair met again, in this
// call or a later one, adds nothing.
TEST_F(ConfigureManagerTest, TheCollectionProcessesEachPairOnce) {
  RefDefPairs related;
  EXPECT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {}, related, true, nullptr));
  EXPECT_EQ(manager->GetProcessedReferenceCount(), 0);

  ASSERT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}}, related, true, nullptr));
  const int processed = manager->GetProcessedReferenceCount();
  EXPECT_GE(processed, 1);
  const std::size_t records = FoundDataCount();
  EXPECT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}}, related, true, nullptr));
  EXPECT_EQ(manager->GetProcessedReferenceCount(), processed);
  EXPECT_EQ(FoundDataCount(), records);
}

// An abort must not pass for a finished collection: the configure result says it was aborted,
// and the pair that met the abort is not taken as processed.
TEST_F(ConfigureManagerTest, AnAbortStopsTheCollectionWithTheAbortCode) {
  ZELMO::StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionCollectionPair) ZELMO::StaticData::RequestAbort();
  };
  RefDefPairs related;
  EXPECT_FALSE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}}, related, true, nullptr));
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
  EXPECT_EQ(manager->GetProcessedReferenceCount(), 0);
}

// The reduced configure takes every persistent relation as found data and its references as
// seeds; a fixed relation fixes its reference only for the whole entity.
TEST_F(ConfigureManagerTest, PersistentRelationsSeedTheReducedConfigure) {
  Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  Relation* axis = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  axis->SetRelationSubtype(Ref(side), RelationSubtypeAxis, false);
  RefDefPairs seeds;
  ASSERT_TRUE(manager->AddPersistentRelationData(0, seeds));
  EXPECT_EQ(seeds, (RefDefPairs{{top, nullptr}, {side, nullptr}}));
  ASSERT_EQ(FoundDataCount(), 2u);
  for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
    EXPECT_EQ(record.GetType(), ConfigureFoundDataTypeRelation);
  }
  EXPECT_TRUE(manager->GetFixedReferenceCache().IsFixedByConfigure({top, nullptr}));
  EXPECT_FALSE(manager->GetFixedReferenceCache().IsFixedByConfigure({side, nullptr}));
}

// Every rule passes one gate: it is stored once, and a rule that the application relaxed on a
// persistent rule is not stored at all.
TEST_F(ConfigureManagerTest, TheRuleGateStoresARuleOnceAndRefusesARelaxedOne) {
  ResultType made = ResultTypeOk;
  ASSERT_NE(Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateRelax, Vec(), false,
                         false, made),
            nullptr);
  manager->MapExistingFoundDataAndRules();

  ConfigureRule top1({top, nullptr}, RuleTypeDoNotMove, Vec(), 0);
  ConfigureRule top2 = top1;
  int position = -1;
  EXPECT_TRUE(manager->AddConfigureRule(top1, &position));
  EXPECT_EQ(position, 0);
  position = -1;
  EXPECT_FALSE(manager->AddConfigureRule(top2, &position));
  EXPECT_EQ(position, 0) << "the stored rule's position";

  ConfigureRule relaxed({side, nullptr}, RuleTypeDoNotMove, Vec(), 0);
  EXPECT_FALSE(manager->AddConfigureRule(relaxed, &position));
  EXPECT_EQ(position, -1);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
}

}  // namespace
}  // namespace ZELMOUNIT017
