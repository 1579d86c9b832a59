#include "configure/framework/configure_connection.h"

#include <gmock/gmock.h>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/single_fact_connections.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"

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

// Found data of a wall asks the wall's own connection, found by its first face and its alignment;
// only a connection that is not impure answers, and then with its connected flag.
TEST(ConfigureConnection, AnswersForFoundDataThroughTheWallThatStandsForIt) {
  struct Case {
    const char* what;
    OffsetData wall;
    int purity;  // Of the wall 1|2: -1 unknown, 0 impure, 1 pure.
    bool connected;
    bool first, second;
  };
  const Case cases[] = {
      {"unknown purity", Wall({1}, {2}), -1, false, false, false},
      {"pure and connected", Wall({1}, {2}), 1, true, false, true},
      {"impure", Wall({1}, {2}), 0, true, true, true},
      {"no wall of that face", Wall({9}, {2}), 1, true, true, true},
      {"no wall of that alignment",
       OffsetData({1}, {2}, 1.0, GYX_offset_aligned_c), 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigureConnectionArray array;
    array.AddOffsetData(Wall({1}, {2}));
    const ConfigureConnection* wall = array.GetAllConnections().front();
    if (c.purity >= 0) wall->SetPurity(c.purity == 1);
    wall->SetConnectedToAConfiguredEntity(c.connected);
    const ConfigureFoundData found(ConfigureFoundDataTypeOffset, c.wall, true, 0, true);
    bool first = true, second = true;
    array.GetFoundDataConnectionStatus(found, first, second);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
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

// The base plate of the channel is a wall between its top and its bottom. Asked for one of them,
// the array adds that wall with the face asked for on the first side; asked for both, it adds
// nothing, since the two move as they are told; asked again, it adds nothing more.
class ChannelWalls : public SessionTest {
 protected:
  SheetMetalChannel channel;
  OffsetDataArray offsets;
};

TEST_F(ChannelWalls, FindsTheWallOfAFaceUnlessBothItsSidesAreGiven) {
  EXPECT_EQ(offsets.FindAndAddOffsetData(session, {channel.baseTop, channel.baseBottom}), 0);
  EXPECT_EQ(offsets.Size(), 0u);
  EXPECT_EQ(offsets.FindAndAddOffsetData(session, {channel.baseTop}), 1);
  ASSERT_EQ(offsets.Size(), 1u);
  EXPECT_EQ(offsets[0]->GetSide1Faces(), Tags{channel.baseTop});
  EXPECT_EQ(offsets[0]->GetSide2Faces(), Tags{channel.baseBottom});
  EXPECT_NEAR(offsets[0]->GetThickness(), 2.0, 1e-9);
  EXPECT_EQ(offsets[0]->GetAlignment(), GYX_offset_opposed_c);
  EXPECT_EQ(offsets.FindAndAddOffsetData(session, {channel.baseTop, channel.baseBottom}), 0);
  EXPECT_EQ(offsets.Size(), 1u);
}

// ---- Carrying a change across a wall ----

class WallPropagation : public SessionTest {
 protected:
  struct Offset {
    Tag face;
    Tag reference;
    double distance;  // As the toolkit takes it: negated between opposed faces.
  };

  std::vector<Offset> Propagate(const OffsetData& wall, Tag changed) {
    std::vector<Tag> faces;
    std::vector<GYXFaceChangeOperationData*> operations;
    FaceGroups equivalent, dependent;
    wall.ConfigureConnectionGYXPropagationWithoutChainOperations(
        changer, changed, changer.CreateRecord(), faces, operations, connections, equivalent,
        dependent);
    std::vector<Offset> offsets;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const auto* offset = operations[i]->GetChange().As<GYX_FACE_change_offset_s>();
      offsets.push_back({faces[i], offset->options.reference_face, offset->data.distance});
    }
    return offsets;
  }

  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray noControls;
  FaceChanger changer{session, {}, connections, noControls, FaceChanger::Settings{}};
};

// The top and the bottom of the block, 4 apart. Forward, the other side follows the first face of
// the changed face's side; backward, that side follows the other. A face on neither side counts as
// on the second.
TEST_F(WallPropagation, CarriesTheThicknessBothWaysWithTheSignOfItsAlignment) {
  struct Case {
    GYX_offset_type alignment;
    Tag changed;
    double forward;   // The value given to the other side.
    double backward;  // The value given to the changed face's side.
  };
  const Case cases[] = {{GYX_offset_opposed_c, top, 4, 4},
                        {GYX_offset_opposed_c, bottom, 4, 4},
                        {GYX_offset_aligned_c, top, 4, -4},
                        {GYX_offset_aligned_c, bottom, -4, 4},
                        {GYX_offset_aligned_c, side, -4, 4}};
  for (const Case& c : cases) {
    const OffsetData wall({top}, {bottom}, 4.0, c.alignment);
    const bool onFirst = c.changed == top;
    const Tag own = onFirst ? top : bottom;
    const Tag other = onFirst ? bottom : top;
    const double sign = c.alignment == GYX_offset_opposed_c ? -1 : 1;
    const std::vector<Offset> offsets = Propagate(wall, c.changed);
    ASSERT_EQ(offsets.size(), 2u) << c.alignment << " " << c.changed;
    EXPECT_EQ(offsets[0].face, other);
    EXPECT_EQ(offsets[0].reference, own);
    EXPECT_DOUBLE_EQ(offsets[0].distance, sign * c.forward) << c.alignment << " " << c.changed;
    EXPECT_EQ(offsets[1].face, own);
    EXPECT_EQ(offsets[1].reference, other);
    EXPECT_DOUBLE_EQ(offsets[1].distance, sign * c.backward) << c.alignment << " " << c.changed;
  }
}

// A connection that handed the change on is not asked again until the flags are reset; a record
// that nothing has filled in hands nothing on.
TEST_F(WallPropagation, TheArrayAsksEachConnectionOnceAndSkipsEmptyRecords) {
  connections.AddOffsetData(OffsetData({top}, {bottom}, 4.0, GYX_offset_opposed_c));
  const auto propagate = [&](GYXFaceChangeOperationData* operation) {
    std::vector<Tag> faces;
    std::vector<GYXFaceChangeOperationData*> operations;
    FaceGroups equivalent, dependent;
    connections.PropagateGYXFaceChanges(changer, {top}, {operation}, faces, operations, equivalent,
                                        dependent, 0);
    return faces;
  };
  GYXFaceChangeOperationData* blank = changer.CreateRecord();
  EXPECT_TRUE(propagate(blank).empty());
  GYXFaceChangeOperationData* moved = changer.CreateRecord();
  moved->SetFaceChangeType(GYXFaceChangeTypeTransform);
  // The bottom follows the top, and the top then follows the bottom: the wall is used up.
  EXPECT_THAT(propagate(moved), testing::ElementsAre(bottom, top));
  EXPECT_TRUE(propagate(moved).empty());
  connections.ResetGYXPropagationFlags();
  EXPECT_THAT(propagate(moved), testing::ElementsAre(bottom, top));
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
