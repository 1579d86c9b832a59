/*
 * Checks what configure managers of either algorithm share, working through the base-class pointer
 * that the factory returns. The tests build their managers with a helper whose update manager and
 * connection array are optional, and so choose what the manager is wired to. With an update
 * manager it is entered there and in the solver until it is destroyed; without one it still
 * answers queries on the session's model. The later tests change relations or options around a
 * manager to show which answers are worked out afresh and which are kept, and the last one listens
 * through a global handler pointer.
 */
#include "configure/framework/configure_manager_base.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::Pair;

class ConfigureManagerBaseTest : public SessionTest {
 protected:
  // The caller owns the result, so resetting the pointer ends the manager's life. It is null when
  // the factory does not know the algorithm. The manager keeps the address of a connection array
  // it is given, so the array must outlive it.
  std::unique_ptr<ConfigureManagerBase> Make(ConfigureAlgorithm algorithm,
                                             UpdateManager* update = nullptr,
                                             ConfigureConnectionArray* connections = nullptr) {
    return std::unique_ptr<ConfigureManagerBase>(ConfigureManagerFactory::CreateConfigureManager(
        session, update, session->GetOperationsManager(), algorithm, connections));
  }

  // The session holds the update manager; callers get a plain pointer that they must not delete.
  UpdateManager* Update() {
    session->CreateUpdateManager();
    return session->GetUpdateManager();
  }
};

TEST_F(ConfigureManagerBaseTest, MakesTheAlgorithmAskedForAndNothingForOtherValues) {
  const auto manager = Make(ConfigureAlgorithm1);
  // A null manager would fail here too, since dynamic_cast of a null pointer gives null.
  EXPECT_NE(dynamic_cast<ConfigureManager*>(manager.get()), nullptr);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);
  EXPECT_EQ(manager->GetSolver(), nullptr);  // Without an update manager.
  // The temporary manager lives to the end of the full expression, so the cast pointer is still
  // valid when it is compared.
  EXPECT_NE(dynamic_cast<ConfigureManager2*>(Make(ConfigureAlgorithm2).get()), nullptr);
  for (const int other : {0, 3}) EXPECT_EQ(Make(static_cast<ConfigureAlgorithm>(other)), nullptr);
}

TEST_F(ConfigureManagerBaseTest, EmptiesAndKeepsTheConnectionArrayItIsGiven) {
  ConfigureConnectionArray connections;
  // One entry goes in first, so that a size of 0 afterwards shows that the manager cleared the
  // array.
  connections.AddCoincidentControlData(CoincidentControlData({top, side}));
  const auto manager = Make(ConfigureAlgorithm1, nullptr, &connections);
  EXPECT_EQ(connections.Size(), 0u);
  EXPECT_EQ(manager->TestGetConfigureConnectionArray(), &connections);
}

TEST_F(ConfigureManagerBaseTest, RegistersWithTheUpdateManagerWhileItLives) {
  UpdateManager* update = Update();
  ASSERT_NE(update, nullptr);
  // The solver is made ahead of the managers, so that each of them finds one to register with.
  update->TestCreateSolver();
  for (const ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
    ConfigureConnectionArray connections;
    connections.AddCoincidentControlData(CoincidentControlData({top, side}));
    auto manager = Make(algorithm, update, &connections);
    EXPECT_EQ(update->GetConfigureManager(), manager.get()) << algorithm;
    ASSERT_NE(manager->GetSolver(), nullptr);
    EXPECT_EQ(manager->GetSolver(), update->GetSolver());
    EXPECT_EQ(manager->GetSolver()->GetConfigureManager(), manager.get());
    // Each algorithm empties the array it is given and keeps it as its own.
    EXPECT_EQ(connections.Size(), 0u) << algorithm;
    EXPECT_EQ(manager->TestGetConfigureConnectionArray(), &connections) << algorithm;
    // The solver is fetched while the manager can still be asked. It outlives the manager, so both
    // it and the update manager must drop their pointers on destruction or they would dangle.
    Solver* solver = manager->GetSolver();
    manager.reset();
    EXPECT_EQ(update->GetConfigureManager(), nullptr);
    EXPECT_EQ(solver->GetConfigureManager(), nullptr);
  }
}

TEST_F(ConfigureManagerBaseTest, AnswersForAModelWithoutInstancesOrPlates) {
  const auto manager = Make(ConfigureAlgorithm1);
  EXPECT_TRUE(manager->IsModellingZELMOPart(ZELMOPart(session, top)));
  std::vector<RefDefPair> pairs;
  // With no instance to expand into, the pair comes back as the single result.
  manager->ExpandRefDefPairToPartInstances({top, nullptr}, pairs);
  EXPECT_EQ(pairs, (std::vector<RefDefPair>{{top, nullptr}}));
  EXPECT_TRUE(manager->IsRefDefPairInModelledPart({top, nullptr}));
  EXPECT_FALSE(manager->GetBodyCoordinateSystemOfEntity(top));
  // The list starts with one null entry, so finding it empty shows that the call clears its output
  // even when it answers false.
  std::vector<CoordinateSystem*> systems = {nullptr};
  EXPECT_FALSE(manager->GetAuxiliaryBodyCoordinateSystems(top, &systems));
  EXPECT_TRUE(systems.empty());
  EXPECT_FALSE(manager->QueryPlateOfFace(session->GetInterfaceVersion(), top, top));
  EXPECT_TRUE(manager->GetSelectionSet().empty());  // Nothing is selected.
}

TEST_F(ConfigureManagerBaseTest, GathersSeedsThatOnlyGrowUntilATestEmptiesThem) {
  const auto manager = Make(ConfigureAlgorithm1);
  manager->SetInitialSeedEntities({{top, nullptr}});
  // Despite its name the setter adds: after {top} and then {side}, both faces are initial seeds.
  // The test-only setter further down replaces the set instead, so an empty list removes them.
  manager->SetInitialSeedEntities({{side, nullptr}});
  EXPECT_TRUE(manager->IsInitialSeedEntity(top) && manager->IsInitialSeedEntity(side));
  EXPECT_TRUE(manager->IsInitialSeedOrOffsetOfInitialSeed(top, true, true));
  EXPECT_FALSE(manager->IsInitialSeedOrOffsetOfInitialSeed(bottom, true, true));
  manager->TestSetInitialSeedEntities({});
  EXPECT_FALSE(manager->IsInitialSeedEntity(top));

  manager->AddSelectedRefDefPairs({{top, nullptr}});
  // Selected and additionally selected pairs are kept apart. Side is found by the combined query
  // but not by the plain one, and top does not count as additionally selected.
  manager->AddAdditionallySelectedRefDefPair({side, nullptr});
  EXPECT_TRUE(manager->IsSelectedRefDefPair({top, nullptr}));
  EXPECT_FALSE(manager->IsSelectedRefDefPair({side, nullptr}));
  EXPECT_TRUE(manager->IsSelectedOrAdditionallySelectedRefDefPair({side, nullptr}));
  EXPECT_FALSE(manager->IsAdditionallySelectedRefDefPair({top, nullptr}));
  // The combined query is true here through its seed half alone, as the check after it shows that
  // bottom is not scaled.
  manager->AddSeedRefDefPairs({{bottom, nullptr}});
  EXPECT_TRUE(manager->IsSeedOrEffectivelyScaledRefDefPair({bottom, nullptr}));
  EXPECT_FALSE(manager->IsEffectivelyScaledRefDefPair({bottom, nullptr}));

  // Output is cleared here as well: side goes in and an empty list comes out.
  std::vector<RefDefPair> seeds = {{side, nullptr}};
  manager->GetInitialSeeds(seeds);
  EXPECT_TRUE(seeds.empty());  // No operation is pending.
  std::set<int> relations = {7};
  EXPECT_TRUE(manager->ShouldAddRelations(relations));
  EXPECT_EQ(relations, std::set<int>{7});
}

TEST_F(ConfigureManagerBaseTest, ChoosesOrthoLockDirectionsByMode) {
  const auto manager = Make(ConfigureAlgorithm1);
  manager->ComputePrincipalDirections();
  ASSERT_EQ(manager->GetGlobalPrincipalDirections().size(), 3u);
  // The z axis comes first and the x axis second, so an index into this list does not follow x, y,
  // z order.
  EXPECT_EQ(manager->GetGlobalPrincipalDirections()[0].z, 1.0);
  EXPECT_EQ(manager->GetGlobalPrincipalDirections()[1].x, 1.0);
  const std::vector<Dir> local = {Dir{0, 1, 0}};
  // The two sources differ in length, so the count tells which one was used: 0 for neither, 1 for
  // the local list, 2 for the directions stored for the body.
  const std::map<ZELMOBody, std::vector<Dir>> byBody = {{block, {Dir{1, 0, 0}, Dir{0, 0, 1}}}};
  const std::tuple<OrthoLockingMode, std::size_t> cases[] = {
      {OrthoLockingModeOff, 0},
      {OrthoLockingModeLocalXYZ, 1},
      {OrthoLockingModeLocalXYZRelationshipBased, 1},
      {OrthoLockingModePrinciplePlanes, 2}};
  for (const auto& [mode, expected] : cases) {
    // A fresh list for each mode keeps directions from an earlier pass out of the count.
    std::vector<Dir> directions;
    manager->SelectOrthoLockDirections(mode, byBody, {top, nullptr}, directions, local);
    EXPECT_EQ(directions.size(), expected) << mode;
  }
  // A plain face is exempt as it is; a thickness face would add nothing.
  manager->AddOrthoLockExemptPair({top, nullptr}, session->GetInterfaceVersion());
  EXPECT_EQ(manager->GetOrthoLockExemptPairs(), (RefDefPairSet{{top, nullptr}}));
}

// ---- Rigidity and supporting references ----

TEST_F(ConfigureManagerBaseTest, TwoFacesAreRigidOnlyWhileARigidRelationHoldsBoth) {
  // The manager exists before the relation does, and its answer changes from false to true once
  // the relation is made, so rigidity is not remembered from the first query.
  const auto manager = Make(ConfigureAlgorithm1);
  const std::vector<RefDefPair> held = {{top, nullptr}, {side, nullptr}};
  EXPECT_FALSE(manager->AreReferencesRigid(held, true));  // No feature, pattern or selection.
  ASSERT_NE(Relation::Create(session, RelationTypeRigid, Refs({top, side})), nullptr);
  EXPECT_TRUE(manager->AreReferencesRigid(held, true));
  // Holding one of the faces is not enough: top is in the rigid relation but bottom is not.
  EXPECT_FALSE(manager->AreReferencesRigid({{top, nullptr}, {bottom, nullptr}}, true));
}

// The side supports ends of two relations between the top and the bottom: the freest end wins,
// and the first answer stands for the manager's life.
TEST_F(ConfigureManagerBaseTest, ASupportingFaceTakesTheFreestEndItHoldsAndKeepsTheAnswer) {
  Reference* held = Ref(side);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  ASSERT_TRUE(parallel && distance);
  // Side now supports one potentially fixed end and one fixed end. Potentially fixed is the freer
  // of the two, so it is the expected answer whichever relation is looked at first.
  parallel->SetEndData(Ref(top), {{}, {{held, RelationEndBehaviourTypePotentiallyFixed}}});
  distance->SetEndData(Ref(top), {{}, {{held, RelationEndBehaviourTypeFixed}}});

  auto manager = Make(ConfigureAlgorithm1);
  // Starting from false shows that the call itself sets the flag.
  bool self = false;
  EXPECT_EQ(manager->DetermineSupportingReferenceBehaviour(held, &self),
            RelationEndBehaviourTypePotentiallyFixed);
  EXPECT_TRUE(self);
  // A face that supports no end moves.
  EXPECT_EQ(manager->DetermineSupportingReferenceBehaviour(Ref(bottom), &self),
            RelationEndBehaviourTypeMoving);
  EXPECT_FALSE(self);

  // A Moving end would win if the ends were looked at again, so the unchanged answer below shows
  // that the first one was kept.
  distance->SetEndData(Ref(bottom), {{}, {{held, RelationEndBehaviourTypeMoving}}});
  EXPECT_EQ(manager->DetermineSupportingReferenceBehaviour(held, &self),
            RelationEndBehaviourTypePotentiallyFixed);
  // The query on bottom left the flag false, so a kept answer must restore the flag along with the
  // behaviour.
  EXPECT_TRUE(self);
  manager.reset();
  // A new manager asks again: one Moving end anywhere makes the face move.
  EXPECT_EQ(Make(ConfigureAlgorithm1)->DetermineSupportingReferenceBehaviour(held, &self),
            RelationEndBehaviourTypeMoving);
}

// ---- What a listening harness is told ----

class Listener : public ZELMO::TestDataCallbackHandler {
 public:
  void InfoTrue(TestInfoType type, const std::vector<std::string>& values) override {
    infos.emplace_back(type, values);
  }
  void OperationConfigured(OperationType type) override { operations.push_back(type); }
  void ConfigureFoundData(int type, bool flag) override { foundData.emplace_back(type, flag); }

  // Calls are stored by kind in order of arrival. The order within one list can be checked, but
  // not the order between lists.
  std::vector<std::pair<TestInfoType, std::vector<std::string>>> infos;
  std::vector<OperationType> operations;
  std::vector<std::pair<int, bool>> foundData;
};

TEST_F(ConfigureManagerBaseTest, TellsAListeningHarnessTheFixedSequenceOfWhatItConfigured) {
  using Info = ZELMO::TestDataCallbackHandler;
  const auto manager = Make(ConfigureAlgorithm1);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  manager->GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeRelation, parallel, false, 0, kNullTag));
  manager->ReportConfigureTestData();  // Nobody listens.

  Listener listener;
  // The handler is a global pointer to a local object. It is cleared straight after the report,
  // before any ASSERT can leave the test, because otherwise it would outlive the listener.
  ZELMO::StaticData::Settings().testDataCallbackHandler = &listener;
  manager->ReportConfigureTestData();
  ZELMO::StaticData::Settings().testDataCallbackHandler = nullptr;

  std::vector<Info::TestInfoType> types;
  for (const auto& info : listener.infos) types.push_back(info.first);
  EXPECT_THAT(types, ElementsAre(Info::Configured, Info::ModelDataCacheStatistics,
                                 Info::ConfigureTimes, Info::RuleStatusSummary));
  // This must stop the test on failure, because the checks below index the entries up to 3.
  ASSERT_EQ(listener.infos.size(), 4u);
  // The cache has asked the toolkit nothing yet.
  EXPECT_EQ(listener.infos[1].second, std::vector<std::string>(13, "0"));
  EXPECT_EQ(listener.infos[2].second.size(), 4u);
  EXPECT_TRUE(listener.infos[3].second.empty());  // Algorithm 1 keeps no rule summary.
  EXPECT_TRUE(listener.operations.empty());       // No operation is set.
  // Without the class-based or relation-based find, no relation counts as found by it.
  EXPECT_THAT(listener.foundData, ElementsAre(Pair(ConfigureFoundDataTypeRelation, false)));
}

}  // namespace
}  // namespace ZELMOUNIT017
