#include "configure/framework/configure_connection.h"

#include <gmock/gmock.h>

#include "configure/framework/single_fact_connections.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

OffsetData Wall(Tags side1, Tags side2) {
  return OffsetData(std::move(side1), std::move(side2), 1.0, GYX_offset_opposed_c);
}

TEST(ConfigureConnection, StartsUnknownAndCountsByPurity) {
  const OffsetData a = Wall({1}, {2}), b = Wall({3}, {4}), c = Wall({5}, {6}), d = Wall({7}, {8});
  EXPECT_EQ(a.GetPurity(), ConfigureConnectionPurityStatusUnknown);
  EXPECT_FALSE(a.IsPure());
  EXPECT_FALSE(a.IsRedundant() || a.IsRigid() || a.IsUsedInGYXPropagation() ||
               a.IsUsedInConfigurePropagation() || a.IsConnectedToAConfiguredEntity());
  a.SetPurity(true);
  b.SetPurity(false);
  d.SetPurity(false);
  EXPECT_TRUE(a.IsPure());
  EXPECT_EQ(b.GetPurity(), ConfigureConnectionPurityStatusImpure);
  int impure = -1, pure = -1, unknown = -1;
  ConfigureConnection::CountConfigureConnectionStatuses({}, impure, pure, unknown);
  EXPECT_EQ(impure + pure + unknown, 0);
  ConfigureConnection::CountConfigureConnectionStatuses({&a, &b, &c, &d}, impure, pure, unknown);
  EXPECT_EQ(impure, 2);
  EXPECT_EQ(pure, 1);
  EXPECT_EQ(unknown, 1);
}

TEST(ConfigureConnection, CopiesOfTheOlderKindsStartAfresh) {
  const OffsetData wall = Wall({1}, {2});
  wall.SetPurity(true);
  wall.SetConnectedToAConfiguredEntity(true);
  const OffsetData copy(wall);
  EXPECT_EQ(copy.GetPurity(), ConfigureConnectionPurityStatusUnknown);
  EXPECT_FALSE(copy.IsConnectedToAConfiguredEntity());
  EXPECT_EQ(copy.GetSide2Faces(), Tags{2});
  const CoincidentControlData faces({3, 4});
  faces.SetRedundancy(true);
  EXPECT_FALSE(CoincidentControlData(faces).IsRedundant());
  EXPECT_EQ(CoincidentControlData(faces).GetCoincidentFaces(), (Tags{3, 4}));
}

TEST(ConfigureConnection, NamesItsKind) {
  EXPECT_EQ(Wall({1}, {2}).GetDebugString(), "ConfigureConnectionTypeOffset");
  EXPECT_EQ(ReblendChain({1}, 2.0).GetDebugString(), "ConfigureConnectionTypeBlendChain");
  EXPECT_EQ(ReblendFace(1).GetDebugString(), "ConfigureConnectionTypeDependentBlend");
}

class ConnectionArray : public ::testing::Test {
 protected:
  // Walls 1|2 and 2|3, and faces 3 and 4 on one surface.
  void SetUp() override {
    connections.AddOffsetData(Wall({1}, {2}));
    connections.AddOffsetData(Wall({2}, {3}));
    connections.AddCoincidentControlData(CoincidentControlData({3, 4}));
  }

  ConfigureConnection* Connection(int index) const {
    return connections.GetAllConnections()[index];
  }

  ConfigureConnectionArray connections;
};

TEST_F(ConnectionArray, FilesEachConnectionUnderItsFaces) {
  ConfigureConnectionArray::Connections found = {nullptr};
  EXPECT_EQ(connections.GetDependentObjects(2, &found), 2u);
  EXPECT_EQ(found, (ConfigureConnectionArray::Connections{Connection(0), Connection(1)}));
  found = {nullptr};
  EXPECT_EQ(connections.GetDependentObjects(99, &found), 0u);
  EXPECT_EQ(found.size(), 1u);  // Left as it was.
  EXPECT_EQ(
      connections.GetDependentObjectsOfType(3, ConfigureConnectionTypeCoincidentControl, &found),
      1u);
  EXPECT_EQ(found.size(), 2u);  // Appended.
  Tags faces = {7};
  EXPECT_EQ(connections.GetAllFaces(faces), 5u);
  EXPECT_EQ(faces, (Tags{7, 1, 2, 3, 4}));
  CoincidentControlData coincident;
  EXPECT_TRUE(connections.ContainsCoincidentControlFace(4, coincident));
  EXPECT_EQ(coincident.GetCoincidentFaces(), (Tags{3, 4}));
  EXPECT_EQ(connections.GetOffsetConnectionOfAlignment(1, GYX_offset_opposed_c), Connection(0));
  EXPECT_EQ(connections.GetOffsetConnectionOfAlignment(1, GYX_offset_aligned_c), nullptr);
}

TEST_F(ConnectionArray, LeavesOutOnlyTheEntitiesOfImpureConnections) {
  Connection(0)->SetPurity(true);
  Connection(1)->SetPurity(false);
  // Face 2 is in a pure wall too; face 4 is in a connection of unknown purity.
  EXPECT_EQ(connections.GetAllPureEntities(), (std::set<Tag>{1, 4}));
}

TEST_F(ConnectionArray, WalksFromTheSeedsThroughEveryConnection) {
  std::set<const ConfigureConnection*> visited;
  EXPECT_EQ(connections.GetAllConnectedEntities({1}, nullptr, &visited),
            (std::set<Tag>{1, 2, 3, 4}));
  EXPECT_EQ(visited.size(), 3u);
  EXPECT_TRUE(connections.GetAllConnectedEntities({}, nullptr).empty());
  EXPECT_EQ(connections.GetAllConnectedEntities({4}, nullptr), (std::set<Tag>{1, 2, 3, 4}));
  connections.SetConnectedStatusFromEntities(nullptr, nullptr, nullptr, {9});
  EXPECT_TRUE(connections.GetAllConfiguredEntities().empty());
}

TEST_F(ConnectionArray, CopiesFileTheCopiesAndClearKeepsTheLivenessCheck) {
  const ConfigureConnectionArray copy(connections);
  ASSERT_EQ(copy.Size(), 3u);
  ConfigureConnectionArray::Connections found;
  EXPECT_EQ(copy.GetDependentObjects(3, &found), 2u);
  EXPECT_NE(found.front(), Connection(1));  // The copy's own connection.
  const ConfigureConnectionArray::EntityChanges changes = {{1, GeometryChangeForUpdate()}};
  connections.SetEntityChanges(&changes);
  connections.SetCheckEntitiesAreLive(true);
  EXPECT_NE(connections.GetEntityChange(1), nullptr);
  connections.Clear();
  EXPECT_EQ(connections.Size(), 0u);
  EXPECT_EQ(connections.GetEntityChange(1), nullptr);
  EXPECT_FALSE(connections.IsPropagationTarget(123456));  // Not a live entity.
}

// Mirrors A and C share the side as their plane, B stands on the bottom. The pairs are filed C,
// B, A, and A's pair twice; the groups follow the keys, so they name each pair once and A first.
using MirrorPairs = SessionTest;

TEST_F(MirrorPairs, GroupByMirrorPlaneInTheOrderOfTheirKeys) {
  Mirror* a = Mirror::Create(session, Ref(side), {Ref(top)}, {Ref(bottom)});
  Mirror* b = Mirror::Create(session, Ref(bottom), {Ref(top)}, {Ref(side)});
  Mirror* c = Mirror::Create(session, Ref(side), {Ref(bottom)}, {Ref(top)});
  ASSERT_TRUE(a && b && c);
  const auto pair = [&](Mirror* mirror, Tag first, Tag second) {
    return new ConfigureConnectionMirrorSymmetryPair({mirror, {Ref(first), Ref(second)}});
  };
  ConfigureConnectionArray connections;
  auto* ofC = pair(c, bottom, top);
  auto* ofB = pair(b, top, side);
  auto* firstOfA = pair(a, top, bottom);
  auto* ofA = pair(a, top, bottom);
  for (auto* connection : {ofC, ofB, firstOfA, ofA}) {
    connections.AddConfigureConnectionMirrorSymmetryPair(connection);
  }
  std::vector<ConfigureConnectionArray::Connections> groups;
  connections.GroupSymmetryPairConnections(groups);
  EXPECT_THAT(groups,
              testing::ElementsAre(testing::ElementsAre(ofA, ofC), testing::ElementsAre(ofB)));
  EXPECT_EQ(
      connections.GetConfigureConnectionRepresentingSymmetryPair({a, {Ref(top), Ref(bottom)}}),
      ofA);
}

}  // namespace
}  // namespace ZELMOUNIT017
