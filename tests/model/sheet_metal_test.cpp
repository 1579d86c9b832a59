#include "support/engine/sheet_metal.h"

#include <gmock/gmock.h>

#include <numbers>

#include "io/snapshot_xml_io.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"
#include "toolkit/items.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Matcher;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

class SheetMetalObjectsTest : public SessionTest {
 protected:
  WrapCut* MakeWrapCut(const std::vector<Tag>& faces) {
    WrapCut* wrapCut = WrapCut::Create(session, Refs(faces), result);
    EXPECT_EQ(result, ResultTypeOk);
    return wrapCut;
  }

  static std::string Written(SerializableObject* object) {
    SnapshotXMLIO io("Root", false, false);
    EXPECT_TRUE(object->DoIO(io));
    std::string text;
    io.GetXMLString(text);
    return text;
  }

  SheetMetalBracket bracket;
  SnapshotXMLIO reader{"Root", /*journal=*/true, false};
};

TEST_F(SheetMetalObjectsTest, AWrapCutSpansThePlatesAndTheJointOfItsFaces) {
  WrapCut* wrapCut = MakeWrapCut({bracket.wallTop, bracket.footEnd});
  std::vector<Tag> faces, plates, connectors;
  EXPECT_EQ(wrapCut->GetCutFaces(faces), 2);
  EXPECT_EQ(wrapCut->GetCutFaces(faces), 4);  // The lists are appended to.
  EXPECT_THAT(faces,
              ElementsAre(bracket.wallTop, bracket.footEnd, bracket.wallTop, bracket.footEnd));
  wrapCut->GetPlates(plates);
  EXPECT_THAT(plates, ElementsAre(std::min(bracket.foot, bracket.wall),
                                  std::max(bracket.foot, bracket.wall)));
  wrapCut->GetConnectors(connectors);
  EXPECT_THAT(connectors, ElementsAre(bracket.joint));

  // The foot has the smaller toolkit identifier, so the tree grows from it.
  EXPECT_EQ(wrapCut->TestGetBasePlateTag(), bracket.foot);
  std::vector<std::vector<Tag>> tree;
  wrapCut->GetPlatePlateConnectorTree(tree);
  EXPECT_THAT(tree, ElementsAre(ElementsAre(bracket.foot, bracket.wall, bracket.joint)));

  WrapCut* found = nullptr;
  EXPECT_TRUE(WrapCut::FindCommonWrapCut(Refs({bracket.footEnd, bracket.wallTop}), &found));
  EXPECT_EQ(found, wrapCut);
  MakeWrapCut({bracket.footEnd, bracket.wallTop});
  EXPECT_FALSE(WrapCut::FindCommonWrapCut(Refs({bracket.footEnd}), nullptr));
}

TEST_F(SheetMetalObjectsTest, CutFacesMustBeThicknessFacesOfTwoJoinedPlates) {
  struct Case {
    std::vector<Tag> faces;
    int expected;
    std::vector<InvalidityType> faults;
  };
  const Case cases[] = {
      {{bracket.footEnd, bracket.wallTop}, ResultTypeOk, {}},
      {{}, ResultTypeBadInput, {InvalidityTypeWrapCutNotOnTwoPlates}},
      {{bracket.footEnd}, ResultTypeBadInput, {InvalidityTypeWrapCutNotOnTwoPlates}},
      {{bracket.footEnd, bracket.footTop}, ResultTypeBadInput, {InvalidityTypeWrapCutBadFace}},
  };
  for (const Case& each : cases) {
    int count = 0;
    std::vector<Tag> entities;
    std::vector<InvalidityType> faults;
    WrapCut::ValidityIssueTracker tracker{99, &count, &entities, &faults};
    EXPECT_EQ(WrapCut::CheckCutFacesAndPlates(session, Refs(each.faces), &tracker), each.expected);
    EXPECT_EQ(faults, each.faults);
    EXPECT_EQ(count, static_cast<int>(each.faults.size()));
    EXPECT_EQ(entities, std::vector<Tag>(each.faults.size(), 99));
  }
}

TEST_F(SheetMetalObjectsTest, LosingAFaceEmptiesTheWrapCutUntilUndone) {
  WrapCut* wrapCut = MakeWrapCut({bracket.footEnd, bracket.wallTop});
  Reference* end = Ref(bracket.footEnd);
  Reference* top = Ref(bracket.wallTop);
  const Tag mark = session->CreateMark();

  // One face on one plate spans no bend, so the cut lets go of both.
  end->Destroy();
  EXPECT_THAT(wrapCut->GetCutFaceRefs(), IsEmpty());
  EXPECT_THAT(top->GetUsers<WrapCut>(), IsEmpty());

  session->RollToMark(mark);
  EXPECT_THAT(wrapCut->GetCutFaceRefs(), ElementsAre(end, top));
  EXPECT_THAT(top->GetUsers<WrapCut>(), ElementsAre(wrapCut));
}

TEST_F(SheetMetalObjectsTest, AWrapCutComesBackFromASnapshotInItsOrder) {
  WrapCut* original = MakeWrapCut({bracket.wallTop, bracket.footEnd});
  const std::string text = Written(original);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "WrapCut"));
  original->Destroy();

  WrapCut* read = WrapCut::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_THAT(read->GetCutFaceRefs(), ElementsAre(Ref(bracket.wallTop), Ref(bracket.footEnd)));
  EXPECT_THAT(Ref(bracket.footEnd)->GetUsers<WrapCut>(), ElementsAre(read));
}

TEST_F(SheetMetalObjectsTest, TheNeutralFactorLivesOnTheConnectorAndRollsWithTheKernel) {
  const std::vector<Reference*> cut = Refs({bracket.footEnd, bracket.wallTop});
  double factor = 0;
  EXPECT_FALSE(ConnectorProperties(session, bracket.joint).GetConnectorNeutralFactor(factor));
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors(cut), ResultTypeNoNeutralFactor);
  const Tag mark = session->CreateMark();

  ConnectorProperties first(session, bracket.joint);
  ASSERT_TRUE(first.SetConnectorNeutralFactor(0.4));
  ASSERT_TRUE(first.SetConnectorNeutralFactor(0.5));  // The same attribute again.
  const ConnectorProperties read(session, bracket.joint);
  EXPECT_EQ(read.TestGetAttrib(), first.TestGetAttrib());
  ASSERT_TRUE(read.GetConnectorNeutralFactor(factor));
  EXPECT_EQ(factor, 0.5);
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors(cut), ResultTypeOk);

  session->RollToMark(mark);
  EXPECT_FALSE(ConnectorProperties(session, bracket.joint).GetConnectorNeutralFactor(factor));
}

// A stored version below 1 is not believed; two attributes on one connector cannot be told apart,
// so reading the connector deletes both and finds no factor.
TEST_F(SheetMetalObjectsTest, AStrayVersionIsIgnoredAndTwinAttributesAreDropped) {
  const SLBUtils& kernel = session->GetSLBUtils();
  ConnectorProperties first(session, bracket.joint);
  ASSERT_TRUE(first.SetConnectorNeutralFactor(0.3));
  ASSERT_TRUE(kernel.AttribSetInts(first.TestGetAttrib(), 0, {0}));
  const ConnectorProperties read(session, bracket.joint);
  EXPECT_EQ(read.GetVersion(), ConnectorProperties::kCurrentVersion);
  double factor = 0;
  ASSERT_TRUE(read.GetConnectorNeutralFactor(factor));
  EXPECT_EQ(factor, 0.3);

  Tag twin = kNullTag;
  ToolkitAttribCreateEmpty(session->GetInterfaceVersion(), bracket.joint,
                           session->GetConnectorPropertiesAttDefTag(), twin);
  ASSERT_NE(twin, kNullTag);
  const ConnectorProperties twice(session, bracket.joint);
  EXPECT_FALSE(twice.GetConnectorNeutralFactor(factor));
  EXPECT_EQ(twice.TestGetAttrib(), kNullTag);
  EXPECT_FALSE(kernel.IsEntity(twin) || kernel.IsEntity(first.TestGetAttrib()));
}

TEST_F(SheetMetalObjectsTest, AnUnsetFactorComparesEqualOnlyFromTheUnsetSide) {
  ConnectorProperties unset(session, bracket.joint);
  ConnectorProperties almost(session, bracket.joint);
  ASSERT_TRUE(almost.SetConnectorNeutralFactor(-1 + 1e-9));
  double factor = 0;
  EXPECT_FALSE(almost.GetConnectorNeutralFactor(factor));
  EXPECT_TRUE(unset.CompareReadWriteData(almost, false));
  EXPECT_FALSE(almost.CompareReadWriteData(unset, false));
}

// Unrolled, the wall runs on from the foot's end of the bend by the length of the bend's neutral
// arc: with the inside radius 3, thickness 2 and factor 0.5, (3 + 1) x a quarter turn.
TEST_F(SheetMetalObjectsTest, UnrollingTheBendTurnsTheWallOntoTheFootPastTheNeutralArc) {
  Xform transform;
  ResultType code = ResultTypeOk;
  ASSERT_TRUE(WrapCut::FacesGetTransformBetweenPlateSpace(session, bracket.footTop, bracket.footEnd,
                                                          transform, code));
  EXPECT_TRUE(transform.IsEqual(Xform::Identity()));
  EXPECT_FALSE(WrapCut::FacesGetTransformBetweenPlateSpace(session, bracket.wallTop,
                                                           bracket.footEnd, transform, code));
  EXPECT_EQ(code, ResultTypeNoNeutralFactor);

  ASSERT_TRUE(ConnectorProperties(session, bracket.joint).SetConnectorNeutralFactor(0.5));
  double radius = 0, neutral = 0;
  ASSERT_TRUE(WrapCut::TestFacesGetAxisOffsetAndNeutralOffset(
      session, bracket.wallTop, bracket.footEnd, radius, neutral, code));
  EXPECT_DOUBLE_EQ(radius, 3);
  EXPECT_DOUBLE_EQ(neutral, 1);
  ASSERT_TRUE(WrapCut::FacesGetTransformBetweenPlateSpace(session, bracket.wallTop, bracket.footEnd,
                                                          transform, code))
      << code;
  // The wall's inside x = 2 lies on the foot's inside z = 2; its top, 25 above the bend, lies that
  // far beyond the neutral arc from the foot's end of the bend at x = 5.
  const double arc = 4 * std::numbers::pi / 2;
  EXPECT_THAT(transform.TransformedPoint(Vec(2, 10, 5)), IsNear(Vec(5 - arc, 10, 2)));
  EXPECT_THAT(transform.TransformedPoint(Vec(1, 10, 30)), IsNear(Vec(-20 - arc, 10, 1)));

  // Faces of plates that no joint joins have no flattened space, and no query failed.
  const SheetMetalChannel channel;
  code = ResultTypeOk;
  EXPECT_FALSE(WrapCut::FacesGetTransformBetweenPlateSpace(session, channel.leftTop,
                                                           channel.rightTop, transform, code));
  EXPECT_EQ(code, ResultTypeOk);
}

class ContourFlangeTest : public SheetMetalObjectsTest {
 protected:
  ContourFlange* MakeFlange(const std::vector<std::vector<Tag>>& columns,
                            const std::vector<std::vector<Tag>>& thickness,
                            const std::vector<Tag>& bases) {
    std::vector<std::vector<Reference*>> grid, tops;
    for (const auto& column : columns) grid.push_back(Refs(column));
    for (const auto& column : thickness) tops.push_back(Refs(column));
    return ContourFlange::Create(session, grid, tops, Refs(bases), /*isOpen=*/true, result);
  }
  ContourFlange* MakeChannelFlange() {
    return MakeFlange({{channel.leftInside}, {channel.rightInside}},
                      {{channel.leftTop}, {channel.rightTop}}, {channel.baseTop});
  }

  SheetMetalChannel channel;
};

// After the bends are removed, each face that closes a bend is filed under the plate beside it,
// with the bend's column and row; here each wall's top stands in for one. A removed feature that
// is no bend of the flange files nothing. A flange edited by column or as a whole then moves the
// faces filed under each plate with its column's first plate, unless an earlier step has taken
// the face already.
TEST_F(ContourFlangeTest, TheFacesThatCloseARemovedBendAreFiledUnderThePlateBesideThem) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange) << result;
  ContourFlangeDataCache cache;
  flange->BuildCachedData(cache);
  ASSERT_EQ(cache.bendPositions.size(), 2u);
  UpdateManager update(session);
  update.TestSetContourFlangeDataCache(cache);
  update.DetermineContourFlangeAndCornerHealFaces({{channel.leftTop, {channel.leftTop}}});
  EXPECT_THAT(update.TestGetContourFlangePlateHealPlanePositions(), IsEmpty());

  std::map<Tag, std::vector<Tag>> removed;
  for (const auto& [bend, positions] : cache.bendPositions) {
    removed[bend] = {positions.front().second.first == 0 ? channel.leftTop : channel.rightTop};
  }
  update.DetermineContourFlangeAndCornerHealFaces(removed);
  using testing::Pair;
  EXPECT_THAT(
      update.TestGetContourFlangePlateHealPlanePositions(),
      testing::UnorderedElementsAre(
          Pair(channel.left, ElementsAre(Pair(channel.leftTop, Pair(flange, Pair(0, 0))))),
          Pair(channel.right, ElementsAre(Pair(channel.rightTop, Pair(flange, Pair(1, 0)))))));

  update.TestSetContourFlangeEditType(flange, ContourFlangeEditTypeWhole);
  const ZELMOBody body(channel.body);
  EntityChangesForUpdate changes;
  GeometryChangeForUpdate lift;
  lift.SetChange(kChangeTransform);
  lift.SetTransform(Xform(Rot(), {0, 0, 1}));
  for (const Tag wall : {channel.left, channel.right}) {
    std::vector<Tag> layers;
    ToolkitPlateAskLayerFaces(session->GetVersion(), wall, layers);
    ASSERT_FALSE(layers.empty());
    changes.AddOrUpdateEntityChange(body, layers.front(), lift);
  }
  std::set<Tag> taken = {channel.rightTop};
  update.DeterminePostSolveContourFlangeHealFacesFollowingPlates(flange, taken, changes, body);
  GeometryChangeForUpdate followed;
  ASSERT_TRUE(changes.EntityHasAChange(body, channel.leftTop, &followed));
  EXPECT_DOUBLE_EQ(followed.GetXform().translation.z, 1);
  EXPECT_FALSE(changes.EntityHasAChange(body, channel.rightTop));
  EXPECT_THAT(taken, testing::UnorderedElementsAre(channel.leftTop, channel.rightTop));
}

// A heal face of another column follows the master column's as the column follows the master: on
// the tray, whose y wall is its x wall turned a quarter about z, the x wall's face drawn out by 1
// along +x takes the y wall's face out by 1 along +y. A face that an earlier step has taken keeps
// its change.
TEST_F(ContourFlangeTest, AnotherColumnsHealFaceFollowsTheMastersInItsOwnColumn) {
  const SheetMetalTray tray;
  ContourFlange* flange = MakeFlange({{tray.xWallInside}, {tray.yWallInside}},
                                     {{tray.xWallTop}, {tray.yWallTop}}, {tray.baseTop});
  ASSERT_TRUE(flange) << result;
  ContourFlangeDataCache cache;
  flange->BuildCachedData(cache);
  std::map<Tag, std::vector<Tag>> removed;
  for (const auto& [bend, positions] : cache.bendPositions) {
    removed[bend] = {positions.front().second.first == 0 ? tray.xWallTop : tray.yWallTop};
  }
  const ZELMOBody body(tray.body);
  const auto moved = [](const Vec& by) {
    GeometryChangeForUpdate change;
    change.SetChange(kChangeTransform);
    change.SetTransform(Xform(Rot(), by));
    return change;
  };
  const auto follow = [&](std::set<Tag>& taken, EntityChangesForUpdate& changes) {
    UpdateManager update(session);
    update.TestSetContourFlangeDataCache(cache);
    update.DetermineContourFlangeAndCornerHealFaces(removed);
    changes.AddOrUpdateEntityChange(body, tray.xWallTop, moved({1, 0, 0}));
    update.TestDeterminePostSolveContourFlangeHealFacesToTransform(flange, taken, changes, body);
  };

  std::set<Tag> taken;
  EntityChangesForUpdate changes;
  follow(taken, changes);
  GeometryChangeForUpdate followed;
  ASSERT_TRUE(changes.EntityHasAChange(body, tray.yWallTop, &followed));
  const Xform carried = followed.GetXform();
  EXPECT_NEAR((carried.translation - Vec(0, 1, 0)).Length(), 0, 1e-9);
  EXPECT_NEAR((carried.rotation * Vec(1, 0, 0) - Vec(1, 0, 0)).Length(), 0, 1e-9);
  EXPECT_THAT(taken, ElementsAre(tray.yWallTop));

  std::set<Tag> takenBefore = {tray.yWallTop};
  EntityChangesForUpdate earlier;
  earlier.AddOrUpdateEntityChange(body, tray.yWallTop, moved({0, 0, 2}));
  follow(takenBefore, earlier);
  ASSERT_TRUE(earlier.EntityHasAChange(body, tray.yWallTop, &followed));
  EXPECT_NEAR((followed.GetXform().translation - Vec(0, 0, 2)).Length(), 0, 1e-12);
}

// With three or more faces closing a bend, only those on a heal plane of the plate beside them
// stand for it, unless the flange is edited by column or whole; one or two faces all stand for it.
// Here the left wall's top (z = 30) and its two layers stand in for the faces, with the wall's heal
// plane at its joint lifted from z = 5 onto the top. The channel's end at y = 0, beside the base
// plate, is filed under the base plate with the bend's column and row.
TEST_F(ContourFlangeTest, OfThreeOrMoreFacesClosingABendOnlyThoseOnAHealPlaneAreFiled) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange) << result;
  ContourFlangeDataCache cache;
  flange->BuildCachedData(cache);
  Tag leftBend = kNullTag;
  for (const auto& [bend, positions] : cache.bendPositions) {
    if (positions.front().second.first == 0) leftBend = bend;
  }
  ASSERT_NE(leftBend, kNullTag);
  Reference* healPlane =
      PlateConstruction::Create(session, channel.left)->GetOrCreateHealPlane(channel.leftJoint);
  ASSERT_TRUE(healPlane);
  ASSERT_TRUE(
      utils.GeomTransform(healPlane->GetEntityTag(), utils.TransfCreateTranslation({0, 0, 25})));
  const auto filed = [&](const std::vector<Tag>& healFaces, ContourFlangeEditType editType) {
    UpdateManager update(session);
    update.TestSetContourFlangeDataCache(cache);
    update.TestSetContourFlangeEditType(flange, editType);
    update.DetermineContourFlangeAndCornerHealFaces({{leftBend, healFaces}});
    return update.TestGetContourFlangePlateHealPlanePositions();
  };
  using testing::Pair;
  using testing::UnorderedElementsAre;
  const auto onLeftBend = [flange](Tag face) { return Pair(face, Pair(flange, Pair(0, 0))); };
  const std::vector<Tag> three = {channel.leftInside, channel.leftTop, channel.leftOutside};
  EXPECT_THAT(filed(three, ContourFlangeEditTypeNone),
              ElementsAre(Pair(channel.left, ElementsAre(onLeftBend(channel.leftTop)))));
  EXPECT_THAT(
      filed(three, ContourFlangeEditTypeWhole),
      ElementsAre(Pair(channel.left, UnorderedElementsAre(onLeftBend(channel.leftInside),
                                                          onLeftBend(channel.leftTop),
                                                          onLeftBend(channel.leftOutside)))));
  EXPECT_THAT(
      filed({channel.leftInside, channel.leftOutside}, ContourFlangeEditTypeNone),
      ElementsAre(Pair(channel.left, UnorderedElementsAre(onLeftBend(channel.leftInside),
                                                          onLeftBend(channel.leftOutside)))));
  const Tag end = FaceAt(channel.body, {20, 0, 1});
  EXPECT_THAT(filed({end}, ContourFlangeEditTypeNone),
              ElementsAre(Pair(channel.base, ElementsAre(onLeftBend(end)))));
}

// The application's alternate bodies: one body and the one that stands in for it.
struct AlternateBodies {
  static inline int original = 0;
  static inline int alternate = 0;
  static void Answer(int body, int& answer) { answer = body == original ? alternate : 0; }
};

// With the application's alternate bodies, a face beside a plate of the alternate of the flange's
// body stands for the plate of the original with the same identifier, and is filed under it; a
// face of the original itself is then beside no plate of the alternate and is not filed.
TEST_F(ContourFlangeTest, AFaceOnTheAlternateBodyIsFiledUnderTheOriginalsPlateOfItsIdentifier) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange) << result;
  ContourFlangeDataCache cache;
  flange->BuildCachedData(cache);
  Tag leftBend = kNullTag;
  for (const auto& [bend, positions] : cache.bendPositions) {
    if (positions.front().second.first == 0) leftBend = bend;
  }
  const SheetMetalChannel alternate;
  AlternateBodies::original = channel.body;
  AlternateBodies::alternate = alternate.body;
  ZELMO::StaticData::Settings().getAlternateBody = &AlternateBodies::Answer;

  UpdateManager update(session);
  const ZELMOBody body(channel.body);
  EXPECT_EQ(update.TestFindOriginalBodyNeighbourPlateForHealFace(alternate.leftTop, body),
            channel.left);
  EXPECT_EQ(update.TestFindOriginalBodyNeighbourPlateForHealFace(channel.leftTop, body), kNullTag);
  update.TestSetContourFlangeDataCache(cache);
  update.DetermineContourFlangeAndCornerHealFaces(
      {{leftBend, {alternate.leftTop, channel.leftTop}}});
  using testing::Pair;
  EXPECT_THAT(update.TestGetContourFlangePlateHealPlanePositions(),
              ElementsAre(Pair(channel.left,
                               ElementsAre(Pair(alternate.leftTop, Pair(flange, Pair(0, 0)))))));
}

TEST_F(ContourFlangeTest, AChannelIsAFlangeOfTwoColumnsOnOneBasePlate) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange) << result;
  EXPECT_EQ(flange->GetColumnCount(), 2);
  EXPECT_EQ(flange->GetNumRows(), 1);
  EXPECT_TRUE(flange->IsSingleBasePlateContourFlange());
  // One base face serves every column.
  EXPECT_EQ(flange->GetBaseFaceForColumn(1), channel.baseTop);
  EXPECT_EQ(flange->GetBaseFaceReferenceForColumn(2), nullptr);
  EXPECT_EQ(flange->GetColumnBasePlate(0), channel.base);
  EXPECT_EQ(flange->GetPlate(1, 0), channel.right);
  EXPECT_EQ(flange->GetReference(0, 1), nullptr);
  EXPECT_EQ(flange->GetColumnForPlate(channel.right), 1);
  EXPECT_EQ(flange->GetColumnForPlate(channel.base), -1);

  // Connector 0 of a column joins its base plate to its first row.
  EXPECT_EQ(flange->GetColumnForRowConnector(channel.leftJoint), 0);
  EXPECT_EQ(flange->GetColumnForRowConnector(channel.rightJoint), 1);
  std::vector<Tag> row;
  flange->GetAllConnectorsInSameRowAs(channel.rightJoint, row);
  EXPECT_THAT(row, ElementsAre(channel.leftJoint, channel.rightJoint));

  // Past the top row come the thickness faces, without instances.
  std::vector<std::pair<Tag, Instance*>> rdps;
  flange->InsertRowRDPs(1, rdps);
  EXPECT_THAT(rdps, ElementsAre(std::pair<Tag, Instance*>(channel.leftTop, nullptr),
                                std::pair<Tag, Instance*>(channel.rightTop, nullptr)));

  int rowIndex = -2;
  std::vector<Tag> rowPlates;
  flange->GetRowForPlate(channel.right, rowIndex, rowPlates);
  EXPECT_EQ(rowIndex, 0);
  EXPECT_THAT(rowPlates, ElementsAre(channel.left, channel.right));
  flange->GetRowForPlate(channel.base, rowIndex, rowPlates);
  EXPECT_EQ(rowIndex, -1);

  // A column gives its wall's layers, then as asked its top's own pair and its base's layers.
  using Pair = std::pair<Tag, Instance*>;
  const auto faces = [](std::initializer_list<Tag> tags) {
    std::vector<Matcher<Pair>> pairs;
    for (Tag tag : tags) pairs.push_back(Pair(tag, nullptr));
    return pairs;
  };
  rdps.clear();
  flange->InsertColumnRDPs(0, rdps, /*withThickness=*/false, /*withBase=*/false);
  EXPECT_THAT(rdps, UnorderedElementsAreArray(faces({channel.leftInside, channel.leftOutside})));
  rdps.clear();
  flange->InsertColumnRDPs(1, rdps, /*withThickness=*/true, /*withBase=*/true);
  ASSERT_THAT(rdps, SizeIs(5));
  EXPECT_THAT(std::vector(rdps.begin(), rdps.begin() + 2),
              UnorderedElementsAreArray(faces({channel.rightInside, channel.rightOutside})));
  EXPECT_EQ(rdps[2], Pair(channel.rightTop, nullptr));
  EXPECT_THAT(std::vector(rdps.begin() + 3, rdps.end()),
              UnorderedElementsAreArray(faces({channel.baseTop, channel.baseBottom})));
  rdps.clear();
  flange->InsertColumnRDPs(2, rdps, true, true);
  flange->InsertRowRDPs(2, rdps);
  EXPECT_THAT(rdps, IsEmpty());
}

TEST_F(ContourFlangeTest, UnfitListsAreRefusedAndLeaveNoFlange) {
  struct Case {
    const char* what;
    std::vector<std::vector<Tag>> columns, thickness;
    std::vector<Tag> bases;
  };
  const Case cases[] = {
      {"one column", {{channel.leftInside}}, {{channel.leftTop}}, {channel.baseTop}},
      {"a thickness face in the grid",
       {{channel.leftTop}, {channel.rightInside}},
       {{}, {}},
       {channel.baseTop}},
      {"two walls on one plate",
       {{channel.leftInside}, {channel.leftOutside}},
       {{}, {}},
       {channel.baseTop}},
      {"two bases for three columns",
       {{channel.leftInside}, {channel.rightInside}, {channel.baseBottom}},
       {{}, {}, {}},
       {channel.baseTop, channel.baseBottom}},
      {"a thickness face of another plate",
       {{channel.leftInside}, {channel.rightInside}},
       {{channel.rightTop}, {}},
       {channel.baseTop}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(MakeFlange(each.columns, each.thickness, each.bases), nullptr) << each.what;
    EXPECT_EQ(result, ResultTypeBadInput) << each.what;
  }
  EXPECT_THAT(session->GetContourFlanges(), IsEmpty());
}

// Column 1 stands on the shelf, whose bend into the upstand has no outside cylinder: measured from
// column 0's base, the foot, the upstand has nothing between them and would pass.
// A bend that another sheet-metal object holds cannot join a flange, unless it lies within the
// first column alone.
TEST_F(ContourFlangeTest, ABendThatABendConstructionHoldsIsRefusedPastTheFirstColumn) {
  BendConstruction* bend = BendConstruction::Create(session, channel.rightJoint);
  ASSERT_TRUE(bend);
  EXPECT_EQ(MakeChannelFlange(), nullptr);
  EXPECT_EQ(result, ResultTypeBadInput);
  bend->Destroy();
  ASSERT_TRUE(BendConstruction::Create(session, channel.leftJoint));
  EXPECT_TRUE(MakeChannelFlange()) << result;
}

// On two base plates every base line must lie in the plane through the first that stands at right
// angles to its base: here the second column's runs along y at x = 50, off the plane y = 50.
TEST_F(ContourFlangeTest, BaseLinesOffThePlaneOfTheFirstAreRefused) {
  const SheetMetalLippedTray tray;
  EXPECT_EQ(MakeFlange({{tray.yWallInside}, {tray.xLipBottom}}, {{}, {}},
                       {tray.baseTop, tray.xWallInside}),
            nullptr);
  EXPECT_EQ(result, ResultTypeContourFlangeNotPlanar);
  EXPECT_THAT(session->GetContourFlanges(), IsEmpty());
}

TEST_F(ContourFlangeTest, EachColumnsFirstBendIsCheckedAgainstItsOwnBase) {
  const SheetMetalShelf shelf;
  EXPECT_EQ(MakeFlange({{shelf.wallInside}, {shelf.upstandInside}}, {{}, {}},
                       {shelf.footTop, shelf.shelfTop}),
            nullptr);
  EXPECT_EQ(result, ResultTypeContourFlangeBendMissing);
  EXPECT_THAT(session->GetContourFlanges(), IsEmpty());
}

// The channel's walls stand parallel, so their base lines run along the mitre between them and no
// free end can be found on either: neither end plane is reported, and no base edge. Without base
// edges there is no transform from column to column either, rather than one of NaNs; column 0's
// own is still the identity.
TEST_F(ContourFlangeTest, AFreeEndThatCannotBeFoundIsNotReported) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange);
  Vec position, start, end;
  Dir normal, direction;
  EXPECT_FALSE(flange->CalculateStartPlane(0, position, normal));
  EXPECT_FALSE(flange->CalculateEndPlane(1, position, normal));
  EXPECT_FALSE(flange->CalculateBaseEdge(0, start, end, direction));

  Xform transform;
  EXPECT_TRUE(flange->CalculateColumnXform(0, transform));
  EXPECT_TRUE(transform.IsEqual(Xform::Identity()));
  EXPECT_FALSE(flange->CalculateColumnXform(1, transform));
  EXPECT_TRUE(transform.IsEqual(Xform::Identity()));
  EXPECT_FALSE(flange->CalculateColumnXform(0, 1, transform));
  EXPECT_FALSE(flange->CalculateColumnXform(1, 0, transform));
}

// Columns are a chain: the same walls in another order make another flange.
TEST_F(ContourFlangeTest, FlangesCompareTheirColumnsInOrder) {
  ContourFlange* flange = MakeChannelFlange();
  ContourFlange* same = MakeChannelFlange();
  ContourFlange* swapped = MakeFlange({{channel.rightInside}, {channel.leftInside}},
                                      {{channel.rightTop}, {channel.leftTop}}, {channel.baseTop});
  ASSERT_TRUE(flange && same && swapped) << result;
  constexpr auto kContent = TaggedEntity::CompareMode::kTypeOnly;
  EXPECT_EQ(flange->Compare(same, kContent), 0);
  EXPECT_NE(flange->Compare(swapped, kContent), 0);
  EXPECT_NE(flange->Compare(same, TaggedEntity::CompareMode::kTypeAndId), 0);
}

TEST_F(ContourFlangeTest, AFlangeSurvivesUndoAndASnapshot) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange);
  const std::string text = Written(flange);
  const Tag mark = session->CreateMark();

  // Losing a thickness face drops just it; losing a wall dissolves the flange.
  Ref(channel.rightTop)->Destroy();
  std::vector<std::vector<Reference*>> tops;
  flange->GetTopRowThicknessFaces(tops);
  EXPECT_THAT(tops, ElementsAre(ElementsAre(Ref(channel.leftTop)), IsEmpty()));
  Ref(channel.leftInside)->Destroy();
  EXPECT_EQ(flange->GetColumnCount(), 0);
  EXPECT_THAT(Ref(channel.baseTop)->GetUsers<ContourFlange>(), IsEmpty());

  session->RollToMark(mark);
  EXPECT_EQ(flange->GetColumnCount(), 2);
  EXPECT_THAT(flange->GetColumns()[0], ElementsAre(Ref(channel.leftInside)));
  EXPECT_THAT(Ref(channel.baseTop)->GetUsers<ContourFlange>(), ElementsAre(flange));

  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "ContourFlange"));
  flange->Destroy();
  ContourFlange* read = ContourFlange::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->GetIsOpen());
  EXPECT_THAT(read->GetBaseFaceReferences(), ElementsAre(Ref(channel.baseTop)));
  EXPECT_THAT(read->GetColumns(), ElementsAre(ElementsAre(Ref(channel.leftInside)),
                                              ElementsAre(Ref(channel.rightInside))));
  EXPECT_EQ(text, Written(read));
}

// A snapshot is not held to the base lines, so a column may come back whose first wall lies
// parallel to its base: that column has no base line, and so no base edge.
TEST_F(ContourFlangeTest, AColumnWhoseWallLiesAlongItsBaseHasNoBaseEdge) {
  const SheetMetalLippedTray tray;
  ContourFlange* flange =
      MakeFlange({{tray.xWallInside, tray.xLipBottom}, {tray.yWallInside, tray.yLipBottom}},
                 {{}, {}}, {tray.baseTop});
  ASSERT_TRUE(flange) << result;
  Vec start, end;
  Dir direction;
  ASSERT_TRUE(flange->CalculateBaseEdge(1, start, end, direction));

  // Column 0 read back with its lip first.
  std::string text = Written(flange);
  const auto id = [this](Tag face) { return "id" + std::to_string(Ref(face)->GetId()); };
  const std::string wall = "\"" + id(tray.xWallInside) + "\"",
                    lip = "\"" + id(tray.xLipBottom) + "\"";
  const size_t atWall = text.find(wall), atLip = text.find(lip);
  ASSERT_LT(atWall, atLip) << text;
  text.replace(atLip, lip.size(), wall);
  text.replace(atWall, wall.size(), lip);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "ContourFlange"));
  ContourFlange* read = ContourFlange::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetReference(0, 0), Ref(tray.xLipBottom));
  EXPECT_FALSE(read->CalculateBaseEdge(0, start, end, direction));
  Vec position;
  Dir normal;
  EXPECT_FALSE(read->CalculateOpenStartPlane(position, normal));
}

TEST_F(ContourFlangeTest, ASnapshotWithMoreColumnsThanThicknessListsIsRefused) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange);
  std::string text = Written(flange);
  const std::string thickness = "<ColumnTopRowThicknessFaces";
  text.erase(text.find(thickness), text.find("</ColumnTopRowThicknessFaces>") +
                                       std::string("</ColumnTopRowThicknessFaces>").size() -
                                       text.find(thickness));
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "ContourFlange"));
  EXPECT_EQ(ContourFlange::CreateFromXML(session, reader), nullptr);
  EXPECT_THAT(session->GetContourFlanges(), ElementsAre(flange));
}

// A flange that lost a wall keeps no lists and no base face, and comes back so. A document that
// holds only some of a flange's lists, or lists that cannot be read, is refused as ever.
TEST_F(ContourFlangeTest, OnlyADissolvedFlangeIsReadWithoutItsLists) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange) << result;
  const std::string whole = Written(flange);
  const Tag mark = session->CreateMark();
  Ref(channel.rightInside)->Destroy();
  const std::string dissolved = Written(flange);
  session->RollToMark(mark);
  flange->Destroy();

  ASSERT_TRUE(reader.LoadNodeFromString(dissolved.c_str(), "ContourFlange"));
  ContourFlange* read = ContourFlange::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetColumnCount(), 0);
  EXPECT_THAT(read->GetBaseFaceReferences(), IsEmpty());
  EXPECT_TRUE(read->GetIsOpen());
  EXPECT_EQ(Written(read), dissolved);
  read->Destroy();

  // The text with the first element from `start` to `end` taken out.
  const auto without = [](std::string text, const std::string& start, const std::string& end) {
    const size_t from = text.find(start);
    return text.erase(from, text.find(end, from) + end.size() - from);
  };
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // Ids that name nothing in place of the faces' references.
  const auto replacedIds = [&](std::string text, const std::vector<Tag>& faces) {
    for (const Tag face : faces) {
      text = replaced(text, "\"id" + std::to_string(Ref(face)->GetId()) + "\"", "\"id987654\"");
    }
    return text;
  };
  const std::string base =
      R"(<BaseFaceRef referenceRef="id)" + std::to_string(Ref(channel.baseTop)->GetId()) + R"("/>)";
  const std::string withBase = "<BaseFaceRefs>" + base + "</BaseFaceRefs>";
  const std::string withNull = R"(<BaseFaceRefs><BaseFaceRef referenceRef="null"/></BaseFaceRefs>)";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"one column on its base face",
       without(without(whole, "<Column>", "</Column>"), "<ColumnTopRowThicknessFaces>",
               "</ColumnTopRowThicknessFaces>")},
      {"the grid without its base face", without(whole, "<BaseFaceRef ", "/>")},
      {"a base face without the grid", replaced(dissolved, "<BaseFaceRefs/>", withBase)},
      {"a null base face without the grid", replaced(dissolved, "<BaseFaceRefs/>", withNull)},
      {"lists that cannot be read, without a base face",
       replacedIds(without(whole, "<BaseFaceRef ", "/>"),
                   {channel.leftInside, channel.rightInside, channel.leftTop, channel.rightTop})},
  };
  for (const auto& each : cases) {
    SnapshotXMLIO io{"Root", /*journal=*/true, false};
    ASSERT_TRUE(io.LoadNodeFromString(each.text.c_str(), "ContourFlange")) << each.what;
    EXPECT_EQ(ContourFlange::CreateFromXML(session, io), nullptr) << each.what << "\n" << each.text;
  }
  EXPECT_THAT(session->GetContourFlanges(), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// A slot cut across the bracket's bend: each side of it runs from the foot over the bend onto the
// wall, and must still do so when the bend is unrolled.
class SlottedBracketTest : public SessionTest {
 protected:
  static constexpr double kNeutralFactor = 0.44;
  static constexpr double kTilt = 0.02;

  explicit SlottedBracketTest(double tilt = 0) : bracket(tilt) {}

  std::vector<Reference*> Sides() {
    return Refs({bracket.footSide1, bracket.wallSide1, bracket.footSide2, bracket.wallSide2});
  }
  void SetNeutralFactor() {
    session->ConnectorSetNeutralFactor(bracket.joint, kNeutralFactor, result);
    ASSERT_EQ(result, ResultTypeOk);
  }

  SheetMetalSlottedBracket bracket;
};

TEST_F(SlottedBracketTest, EachSideOfTheSlotIsPairedWithItsOtherPlateAcrossTheBend) {
  ASSERT_TRUE(IsValidBody(bracket.body));
  BendPartnerMapping mapping;
  ResultType status = ResultTypeOk;
  WrapCut::GetBendPartnerFaceMappings(Sides(), mapping, status);
  EXPECT_EQ(status, ResultTypeOk);
  EXPECT_THAT(mapping, testing::UnorderedElementsAre(
                           testing::Pair(bracket.footSide1, ElementsAre(bracket.wallSide1)),
                           testing::Pair(bracket.wallSide1, ElementsAre(bracket.footSide1)),
                           testing::Pair(bracket.footSide2, ElementsAre(bracket.wallSide2)),
                           testing::Pair(bracket.wallSide2, ElementsAre(bracket.footSide2))));
  // The slot's ends meet nothing across the bend, and a face on neither end of a chain is left out.
  mapping.clear();
  WrapCut::GetBendPartnerFaceMappings(
      Refs({bracket.footSlotEnd, bracket.wallSlotEnd, bracket.footSide1}), mapping, status);
  EXPECT_THAT(mapping, IsEmpty());
}

TEST_F(SlottedBracketTest, ASlotCarriedStraightOverTheBendIsAWrapCut) {
  SetNeutralFactor();
  WrapCut* wrapCut = WrapCut::Create(session, Sides(), result);
  ASSERT_TRUE(wrapCut);
  int count = 0;
  std::vector<Tag> entities;
  std::vector<InvalidityType> types;
  EXPECT_TRUE(wrapCut->IsSatisfied(session, &count, &entities, &types));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors(Sides()), ResultTypeOk);
}

TEST_F(SlottedBracketTest, ACutWithoutPartnersAcrossTheBendIsNotContinuous) {
  // The slot's ends lie on both plates of the joint, but no chain carries one onto the other.
  WrapCut* ends =
      WrapCut::Create(session, Refs({bracket.footSlotEnd, bracket.wallSlotEnd}), result);
  ASSERT_TRUE(ends);
  int count = 0;
  std::vector<Tag> entities;
  std::vector<InvalidityType> types;
  EXPECT_FALSE(ends->IsSatisfied(session, &count, &entities, &types));
  EXPECT_EQ(count, 1);
  EXPECT_THAT(entities, ElementsAre(ends->GetTag()));
  EXPECT_THAT(types, ElementsAre(InvalidityTypeWrapCutNoMapping));

  const struct {
    BendPartnerMapping mapping;
    InvalidityType fault;
  } cases[] = {
      {{{bracket.footSide1, {bracket.wallSide1}}, {bracket.wallSide1, {}}},
       InvalidityTypeWrapCutFaceWithoutPartner},
      {{{bracket.footSide1, {bracket.joint}}}, InvalidityTypeWrapCutPartnerNotFace},
  };
  for (const auto& each : cases) {
    types.clear();
    WrapCut::ValidityIssueTracker tracker{7, &count, &entities, &types};
    EXPECT_EQ(WrapCut::CheckIsContinuousAcrossBend(session, each.mapping, &tracker),
              ResultTypeWrapCutNotContinuous);
    EXPECT_THAT(types, ElementsAre(each.fault));
  }
}

TEST_F(SlottedBracketTest, AFaceGivenTwiceLeavesTheWrapCutWhole) {
  Reference* twice = Ref(bracket.footSide1);
  WrapCut* wrapCut = WrapCut::Create(
      session, {twice, twice, Ref(bracket.footSide2), Ref(bracket.wallSide1)}, result);
  ASSERT_TRUE(wrapCut);
  EXPECT_THAT(twice->GetUsers<WrapCut>(), ElementsAre(wrapCut, wrapCut));

  // The rest still spans the bend, so the cut keeps it and lets go of the face wherever it stood.
  wrapCut->RemoveReference(twice);
  EXPECT_THAT(wrapCut->GetCutFaceRefs(),
              ElementsAre(Ref(bracket.footSide2), Ref(bracket.wallSide1)));
  EXPECT_THAT(twice->GetUsers<WrapCut>(), IsEmpty());
  EXPECT_FALSE(WrapCut::FindCommonWrapCut({twice}, nullptr));
}

TEST_F(SlottedBracketTest, ABendWithoutNeutralFactorCannotBeUnrolled) {
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors(Sides()), ResultTypeNoNeutralFactor);
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors({}), ResultTypeOk);
}

// The wall's faces are judged where they lie once the wall is unbent onto the foot: the slot's two
// ends, square to each other as they stand, are parallel there.
TEST_F(SlottedBracketTest, WrapCutRelationsAreJudgedWithTheWallUnbentOntoTheFoot) {
  ResultType code = ResultTypeOk;
  const auto holds = [&](Tag first, Tag second, RelationType type) {
    return WrapCut::WrapCutRelationBetweenFacesIsSatisfied(
        session, first, second, type, &code, RelationSubtypeBoundary, RelationSubtypeBoundary, 0);
  };
  EXPECT_FALSE(holds(bracket.wallSide1, bracket.footSide1, RelationTypeCoincident));
  EXPECT_EQ(code, ResultTypeNoNeutralFactor);

  SetNeutralFactor();
  const struct {
    Tag first, second;
    RelationType type;
    bool holds;
  } kCases[] = {
      {bracket.wallSide1, bracket.footSide1, RelationTypeCoincident, true},
      {bracket.wallSide1, bracket.footSide2, RelationTypeCoincident, false},
      {bracket.wallSide1, bracket.footSide2, RelationTypeParallel, true},
      {bracket.wallSide1, bracket.footSide2, RelationTypePerpendicular, false},
      {bracket.wallSlotEnd, bracket.footSlotEnd, RelationTypeParallel, true},
      {bracket.wallSlotEnd, bracket.footSlotEnd, RelationTypePerpendicular, false},
      {bracket.footSide1, bracket.footSlotEnd, RelationTypePerpendicular, true},
      {bracket.wallSide1, bracket.footSide1, RelationTypeConcentric, false},
      {bracket.wallSide1, bracket.footSide1, RelationTypeDistance, false},
  };
  for (const auto& each : kCases) {
    code = ResultTypeFailure;
    EXPECT_EQ(holds(each.first, each.second, each.type), each.holds) << each.type;
    EXPECT_EQ(code, ResultTypeOk);
  }
}

// Only the relations of types parallel to concentric, and the classes, that lie on one wrap cut's
// faces are its own; each is judged unbent.
TEST_F(SlottedBracketTest, AWrapCutCollectsAndChecksTheRelationsAndClassesOfItsFaces) {
  SetNeutralFactor();
  WrapCut* wrapCut = WrapCut::Create(session, Sides(), result);
  ASSERT_TRUE(wrapCut);
  std::vector<Relation*> relations;
  std::vector<EquivalenceClass*> classes;
  EXPECT_FALSE(WrapCut::GetWrapCutRelations(wrapCut, relations, classes));
  EXPECT_TRUE(CheckWrapCutRelationsSatisfied(wrapCut));

  Relation* coincident = Relation::CreateBinary(session, RelationTypeCoincident,
                                                Ref(bracket.footSide1), Ref(bracket.wallSide1));
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(bracket.footSide2),
                                              Ref(bracket.wallSide1));
  ASSERT_TRUE(coincident && parallel);
  ASSERT_TRUE(Relation::CreateBinary(session, RelationTypeDistance, Ref(bracket.footSide1),
                                     Ref(bracket.footSide2)));
  EquivalenceClass* identical =
      EquivalenceClass::Create(session, Refs({bracket.footSide2, bracket.wallSide2}), result);
  ASSERT_TRUE(identical) << result;
  EXPECT_TRUE(WrapCut::GetWrapCutRelations(wrapCut, relations, classes));
  EXPECT_THAT(relations, ElementsAre(coincident, parallel));
  EXPECT_THAT(classes, ElementsAre(identical));
  EXPECT_TRUE(WrapCut::WrapCutRelationIsSatisfied(session, coincident));
  EXPECT_TRUE(WrapCut::IdenticalECWrapCutFacesIsSatisfied(session, identical));
  EXPECT_TRUE(CheckWrapCutRelationsSatisfied(wrapCut));

  // Faces 4 apart are parallel but not coincident.
  ASSERT_TRUE(Relation::CreateBinary(session, RelationTypeCoincident, Ref(bracket.footSide2),
                                     Ref(bracket.wallSide1)));
  EXPECT_FALSE(CheckWrapCutRelationsSatisfied(wrapCut));
}

class TiltedSlotTest : public SlottedBracketTest {
 protected:
  TiltedSlotTest() : SlottedBracketTest(kTilt) {}
};

TEST_F(TiltedSlotTest, AWallSideLeaningOffItsPartnerBreaksTheCut) {
  ASSERT_TRUE(IsValidBody(bracket.body));
  SetNeutralFactor();
  WrapCut* wrapCut = WrapCut::Create(session, Sides(), result);
  ASSERT_TRUE(wrapCut);
  int count = 0;
  std::vector<Tag> entities;
  std::vector<InvalidityType> types;
  const Tag own = wrapCut->GetTag();
  EXPECT_EQ(
      WrapCut::CheckReferencesForInvalidities(session, Sides(), &own, &count, &entities, &types),
      ResultTypeWrapCutNotContinuous);
  EXPECT_THAT(types, ElementsAre(InvalidityTypeWrapCutNotContinuous));
  EXPECT_THAT(entities, ElementsAre(own));
  EXPECT_FALSE(wrapCut->IsSatisfied(session, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace ZELMOUNIT017
