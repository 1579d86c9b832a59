#include "configure/framework/configure_manager_base.h"

#include <gtest/gtest.h>

#include <memory>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManagerBaseTest : public SessionTest {
 protected:
  std::unique_ptr<ConfigureManagerBase> Make(ConfigureAlgorithm algorithm,
                                             UpdateManager* update = nullptr,
                                             ConfigureConnectionArray* connections = nullptr) {
    return std::unique_ptr<ConfigureManagerBase>(ConfigureManagerFactory::CreateConfigureManager(
        session, update, session->GetOperationsManager(), algorithm, connections));
  }

  UpdateManager* Update() {
    session->CreateUpdateManager();
    return session->GetUpdateManager();
  }
};

TEST_F(ConfigureManagerBaseTest, MakesTheAlgorithmAskedForAndNothingForOtherValues) {
  const auto manager = Make(ConfigureAlgorithm1);
  EXPECT_NE(dynamic_cast<ConfigureManager*>(manager.get()), nullptr);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);
  EXPECT_EQ(manager->GetSolver(), nullptr);  // Without an update manager.
  for (const int other : {0, 3}) EXPECT_EQ(Make(static_cast<ConfigureAlgorithm>(other)), nullptr);
}

TEST_F(ConfigureManagerBaseTest, EmptiesAndKeepsTheConnectionArrayItIsGiven) {
  ConfigureConnectionArray connections;
  connections.AddCoincidentControlData(CoincidentControlData({top, side}));
  const auto manager = Make(ConfigureAlgorithm1, nullptr, &connections);
  EXPECT_EQ(connections.Size(), 0u);
  EXPECT_EQ(manager->TestGetConfigureConnectionArray(), &connections);
}

TEST_F(ConfigureManagerBaseTest, RegistersWithTheUpdateManagerWhileItLives) {
  UpdateManager* update = Update();
  ASSERT_NE(update, nullptr);
  auto manager = Make(ConfigureAlgorithm1, update);
  EXPECT_EQ(update->GetConfigureManager(), manager.get());
  EXPECT_EQ(manager->GetSolver(), update->GetSolver());
  manager.reset();
  EXPECT_EQ(update->GetConfigureManager(), nullptr);
}

TEST_F(ConfigureManagerBaseTest, AnswersForAModelWithoutInstancesOrPlates) {
  const auto manager = Make(ConfigureAlgorithm1);
  EXPECT_TRUE(manager->IsModellingZELMOPart(ZELMOPart(session, top)));
  std::vector<RefDefPair> pairs;
  manager->ExpandRefDefPairToPartInstances({top, nullptr}, pairs);
  EXPECT_EQ(pairs, (std::vector<RefDefPair>{{top, nullptr}}));
  EXPECT_TRUE(manager->IsRefDefPairInModelledPart({top, nullptr}));
  EXPECT_FALSE(manager->GetBodyCoordinateSystemOfEntity(top));
  std::vector<CoordinateSystem*> systems = {nullptr};
  EXPECT_FALSE(manager->GetAuxiliaryBodyCoordinateSystems(top, &systems));
  EXPECT_TRUE(systems.empty());
  EXPECT_FALSE(manager->QueryPlateOfFace(session->GetInterfaceVersion(), top, top));
  EXPECT_TRUE(manager->GetSelectionSet().empty());  // Nothing is selected.
}

TEST_F(ConfigureManagerBaseTest, GathersSeedsThatOnlyGrowUntilATestEmptiesThem) {
  const auto manager = Make(ConfigureAlgorithm1);
  manager->SetInitialSeedEntities({{top, nullptr}});
  manager->SetInitialSeedEntities({{side, nullptr}});
  EXPECT_TRUE(manager->IsInitialSeedEntity(top) && manager->IsInitialSeedEntity(side));
  EXPECT_TRUE(manager->IsInitialSeedOrOffsetOfInitialSeed(top, true, true));
  EXPECT_FALSE(manager->IsInitialSeedOrOffsetOfInitialSeed(bottom, true, true));
  manager->TestSetInitialSeedEntities({});
  EXPECT_FALSE(manager->IsInitialSeedEntity(top));

  manager->AddSelectedRefDefPairs({{top, nullptr}});
  manager->AddAdditionallySelectedRefDefPair({side, nullptr});
  EXPECT_TRUE(manager->IsSelectedRefDefPair({top, nullptr}));
  EXPECT_FALSE(manager->IsSelectedRefDefPair({side, nullptr}));
  EXPECT_TRUE(manager->IsSelectedOrAdditionallySelectedRefDefPair({side, nullptr}));
  EXPECT_FALSE(manager->IsAdditionallySelectedRefDefPair({top, nullptr}));
  manager->AddSeedRefDefPairs({{bottom, nullptr}});
  EXPECT_TRUE(manager->IsSeedOrEffectivelyScaledRefDefPair({bottom, nullptr}));
  EXPECT_FALSE(manager->IsEffectivelyScaledRefDefPair({bottom, nullptr}));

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
  EXPECT_EQ(manager->GetGlobalPrincipalDirections()[0].z, 1.0);
  EXPECT_EQ(manager->GetGlobalPrincipalDirections()[1].x, 1.0);
  const std::vector<Dir> local = {Dir{0, 1, 0}};
  const std::map<ZELMOBody, std::vector<Dir>> byBody = {{block, {Dir{1, 0, 0}, Dir{0, 0, 1}}}};
  const std::tuple<OrthoLockingMode, std::size_t> cases[] = {
      {OrthoLockingModeOff, 0}, {OrthoLockingModeLocalXYZ, 1},
      {OrthoLockingModeLocalXYZRelationshipBased, 1}, {OrthoLockingModePrinciplePlanes, 2}};
  for (const auto& [mode, expected] : cases) {
    std::vector<Dir> directions;
    manager->SelectOrthoLockDirections(mode, byBody, {top, nullptr}, directions, local);
    EXPECT_EQ(directions.size(), expected) << mode;
  }
  // A plain face is exempt as it is; a thickness face would add nothing.
  manager->AddOrthoLockExemptPair({top, nullptr}, session->GetInterfaceVersion());
  EXPECT_EQ(manager->GetOrthoLockExemptPairs(), (RefDefPairSet{{top, nullptr}}));
}

}  // namespace
}  // namespace ZELMOUNIT017
