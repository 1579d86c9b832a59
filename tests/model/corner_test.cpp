#include "model/sheet_metal/corner.h"

#include <gmock/gmock.h>

#include "io/snapshot_xml_io.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "support/vec_matchers.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

// The channel's two wall tops stand for the end faces of two flanges on one base plate.
class CornerTest : public SessionTest {
 protected:
  Corner* MakeCorner(const std::vector<std::vector<Tag>>& side1,
                     const std::vector<std::vector<Tag>>& side2,
                     CornerType type = CornerTypeFixedGapSize) {
    return Corner::Create(session, side1, side2, Ref(channel.baseTop), Ref(channel.baseTop), type,
                          result);
  }
  Corner* MakeChannelCorner() { return MakeCorner({{channel.leftTop}}, {{channel.rightTop}}); }

  // The feature is written by its place in the body, which the snapshot must know.
  std::string Written(SerializableObject* object) const {
    SnapshotXMLIO io("Root", false, false);
    io.AddTagEntry(channel.body, 1, 0, false);
    EXPECT_TRUE(object->DoIO(io));
    std::string text;
    io.GetXMLString(text);
    return text;
  }

  SheetMetalChannel channel;
  SnapshotXMLIO reader{"Root", /*journal=*/true, false};
};

TEST_F(CornerTest, ACornerKeepsItsFacesInAFeatureThatLeadsBackToIt) {
  Corner* corner = MakeChannelCorner();
  ASSERT_TRUE(corner) << result;
  const Tag cpf = corner->TestGetCPF();
  ASSERT_NE(cpf, kNullTag);
  EXPECT_EQ(Corner::GetCornerFromCPF(session, cpf), corner);
  EXPECT_EQ(Corner::GetInteractionTagFromAttribute(session->GetCornerAttDefTag(),
                                                   corner->TestGetAttributeFromCPF()),
            session->GetTag());
  EXPECT_EQ(corner->GetBody().GetTag(), channel.body);

  std::vector<std::vector<Tag>> side1, side2;
  ASSERT_TRUE(corner->GetThicknessFaces(side1, side2));
  EXPECT_THAT(side1, ElementsAre(ElementsAre(channel.leftTop)));
  EXPECT_THAT(side2, ElementsAre(ElementsAre(channel.rightTop)));
  std::set<Tag> plates;
  corner->InsertPlates(plates);
  EXPECT_THAT(plates, testing::UnorderedElementsAre(channel.left, channel.right));

  EXPECT_EQ(corner->GetBasePlate(1), channel.base);
  EXPECT_EQ(corner->GetBasePlate(0), kNullTag);
  EXPECT_EQ(corner->GetBasePlate(3), kNullTag);
  EXPECT_TRUE(corner->HasSingleBasePlate());
  EXPECT_DOUBLE_EQ(corner->GetGapSize(), 10 * session->GetModellingTolerance());
  // One reference serves both sides, and is used once.
  EXPECT_THAT(Ref(channel.baseTop)->GetUsers<Corner>(), ElementsAre(corner));
}

// A corner answers side 2's levels first, from the top down, each beside side 1's faces of the
// same level, and then the levels that only side 1 has.
TEST_F(CornerTest, ThicknessFacesComeFromTheTopLevelOfSideTwoDown) {
  SheetMetalMitredLippedBox box;
  const auto make = [&](int wall, const std::vector<std::vector<Tag>>& side2) {
    return Corner::Create(session, {{box.finishEnds[wall]}, {box.lipFinishEnds[wall]}}, side2,
                          Ref(box.baseTop), Ref(box.baseTop), CornerTypeFixedGapSize, result);
  };
  std::vector<std::vector<Tag>> side1, side2;
  const Corner* both = make(0, {{box.startEnds[1]}, {box.lipStartEnds[1]}});
  ASSERT_TRUE(both) << result;
  ASSERT_TRUE(both->GetThicknessFaces(side1, side2));
  EXPECT_THAT(side1,
              ElementsAre(ElementsAre(box.lipFinishEnds[0]), ElementsAre(box.finishEnds[0])));
  EXPECT_THAT(side2, ElementsAre(ElementsAre(box.lipStartEnds[1]), ElementsAre(box.startEnds[1])));

  side1.clear();
  side2.clear();
  const Corner* upperOnly = make(1, {{}, {box.lipStartEnds[2]}});
  ASSERT_TRUE(upperOnly) << result;
  ASSERT_TRUE(upperOnly->GetThicknessFaces(side1, side2));
  EXPECT_THAT(side1,
              ElementsAre(ElementsAre(box.lipFinishEnds[1]), ElementsAre(box.finishEnds[1])));
  EXPECT_THAT(side2, ElementsAre(ElementsAre(box.lipStartEnds[2]), IsEmpty()));
}

// On one base plate with one level every face stays variational in the corner's feature, also
// where one side has no faces.
TEST_F(CornerTest, AOneLevelCornerOnOneBasePlateKeepsEachFaceVariational) {
  Corner* both = MakeChannelCorner();
  ASSERT_TRUE(both) << result;
  EXPECT_TRUE(session->TopolIsRemainVariational(channel.leftTop));
  EXPECT_TRUE(session->TopolIsRemainVariational(channel.rightTop));
  both->Destroy();

  ASSERT_TRUE(MakeCorner({{channel.leftTop}}, {{}})) << result;
  EXPECT_TRUE(session->TopolIsRemainVariational(channel.leftTop));
}

TEST_F(CornerTest, IllFormedFaceListsAreRefusedAndMakeNoFeature) {
  struct Case {
    const char* what;
    std::vector<std::vector<Tag>> side1, side2;
  };
  const Case cases[] = {
      {"sides of different lengths", {{channel.leftTop}, {}}, {{channel.rightTop}}},
      {"a face on both sides", {{channel.leftTop}}, {{channel.leftTop}}},
      {"a layer face", {{channel.leftInside}}, {{channel.rightTop}}},
      {"no faces at all", {{}}, {{}}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(MakeCorner(each.side1, each.side2), nullptr) << each.what;
    EXPECT_EQ(result, ResultTypeBadInput) << each.what;
  }
  EXPECT_THAT(session->GetCorners(), IsEmpty());
  // A face that is in a corner already cannot join a second one.
  ASSERT_TRUE(MakeChannelCorner());
  EXPECT_EQ(MakeChannelCorner(), nullptr);
  // Also while the caller hides corner features from the toolkit's enquiries.
  const FilterCornerCPFs hidden(session, /*filter=*/true);
  EXPECT_EQ(MakeChannelCorner(), nullptr);
  EXPECT_EQ(session->GetCorners().size(), 1u);
}

TEST_F(CornerTest, AFlaredCornerNeedsItsFacesOnTheHealPlanesOfItsBend) {
  // The foot's end and the wall's top lie far from where the plates leave their bend.
  SheetMetalBracket bracket;
  const auto make = [&](CornerType type) {
    return Corner::Create(session, {{bracket.footEnd}}, {{bracket.wallTop}}, Ref(bracket.footTop),
                          Ref(bracket.wallInside), type, result);
  };
  EXPECT_EQ(make(CornerTypeFlared), nullptr);
  EXPECT_EQ(result, ResultTypeCornerOffHealPlane);
  EXPECT_THAT(session->GetCorners(), IsEmpty());
  EXPECT_TRUE(make(CornerTypeDynamicGapSize)) << result;
}

// The gap at which a corner is placed: a fixed gap as it is stored; a dynamic gap measured between
// the plates' near layers where they leave their bend, 3 each way from its axis, and halved. The
// tray's walls stand on one base plate, which has no bend with itself to measure from, so they
// can have no dynamic corner. Configure has
// handed neither corner to the general helper, so the round places nothing and succeeds.
TEST_F(CornerTest, AFixedGapIsKeptAsStoredAndADynamicOneIsHalfTheMeasuredGap) {
  SheetMetalBracket bracket;
  SheetMetalTray tray;
  EXPECT_EQ(Corner::Create(session, {{tray.xWallEnd}}, {{tray.yWallEnd}}, Ref(tray.baseTop),
                           Ref(tray.baseTop), CornerTypeDynamicGapSize, result),
            nullptr);
  Corner* fixed = MakeChannelCorner();
  ASSERT_TRUE(fixed) << result;
  Corner* dynamic =
      Corner::Create(session, {{bracket.footEnd}}, {{bracket.wallTop}}, Ref(bracket.footTop),
                     Ref(bracket.wallInside), CornerTypeDynamicGapSize, result);
  ASSERT_TRUE(dynamic) << result;
  fixed->SetGapSize(0.5);
  dynamic->SetGapSize(0.5);
  ASSERT_TRUE(session->CreateUpdateManager());
  UpdateManager* update = session->GetUpdateManager();
  EXPECT_DOUBLE_EQ(update->TestDetermineGapSizeForCorner(fixed, EntityChangesForUpdate(),
                                                         ZELMOBody(channel.body)),
                   0.5);
  EXPECT_NEAR(update->TestDetermineGapSizeForCorner(dynamic, EntityChangesForUpdate(),
                                                    ZELMOBody(bracket.body)),
              3 * std::sqrt(2.0) / 2, 1e-9);

  SolverChanges changes;
  ResultType placed = ResultTypeFailure;
  EXPECT_TRUE(update->TestCornerGetTransforms(changes, placed));
  EXPECT_EQ(placed, ResultTypeOk);
  EXPECT_TRUE(changes.transformedEntities.empty());
  // Nor does being edited hand a corner to the helper.
  ASSERT_EQ(session->OperationSetEditCorners({fixed, dynamic}), ResultTypeOk);
  placed = ResultTypeFailure;
  EXPECT_TRUE(update->TestCornerGetTransforms(changes, placed));
  EXPECT_EQ(placed, ResultTypeOk);
  EXPECT_TRUE(changes.transformedEntities.empty());
}

// The faces that close a removed bend, reported under the bend's feature, tell a dynamic corner
// where its plates end: one heal face on each base plate, found through the faces beside it. Here
// the foot's end (x = 40) and the wall's top (z = 30) stand in for them: the plates' layers meet
// them in lines along y, the nearest two of which, (40, 2) and (2, 30), are √2228 apart; moved by
// its recorded change, a heal face moves its lines. With heal faces on only one plate, or of a
// removed feature that is no corner's bend, the corner keeps its stored gap; either way the gap is
// halved.
TEST_F(CornerTest, ADynamicCornerMeasuresItsGapBetweenTheHealFacesOfItsBend) {
  SheetMetalBracket bracket;
  Corner* corner =
      Corner::Create(session, {{bracket.footEnd}}, {{bracket.wallTop}}, Ref(bracket.footTop),
                     Ref(bracket.wallInside), CornerTypeDynamicGapSize, result);
  ASSERT_TRUE(corner) << result;
  corner->SetGapSize(0.5);
  const ZELMOBody body(bracket.body);
  UpdateManager one(session);
  EXPECT_EQ(one.TestFindOriginalBodyNeighbourPlateForHealFace(bracket.footEnd, body), bracket.foot);
  CornerDataCache cache;
  cache.dynamicOrFlaredCornersByBend[bracket.bendFeature] = {corner};
  one.TestSetCornerDataCache(cache);
  one.DetermineContourFlangeAndCornerHealFaces({{bracket.joint, {bracket.footEnd}}});
  EXPECT_TRUE(one.GetDynamicOrFlaredCornerBasePlateHealFaces().empty());
  one.DetermineContourFlangeAndCornerHealFaces({{bracket.bendFeature, {bracket.footEnd}}});
  EXPECT_DOUBLE_EQ(one.TestDetermineGapSizeForCorner(corner, EntityChangesForUpdate(), body), 0.25);

  UpdateManager both(session);
  both.TestSetCornerDataCache(cache);
  both.DetermineContourFlangeAndCornerHealFaces(
      {{bracket.bendFeature, {bracket.footEnd, bracket.wallTop}}});
  EXPECT_THAT(both.GetDynamicOrFlaredCornerBasePlateHealFaces().at(corner),
              UnorderedElementsAre(Pair(bracket.foot, bracket.footEnd),
                                   Pair(bracket.wall, bracket.wallTop)));
  EXPECT_NEAR(both.TestDetermineGapSizeForCorner(corner, EntityChangesForUpdate(), body),
              std::sqrt(2228.0) / 2, 1e-9);
  EntityChangesForUpdate changes;
  GeometryChangeForUpdate along;
  along.SetChange(kChangeTransform);
  along.SetTransform(Xform(Rot(), {2, 0, 0}));
  changes.AddOrUpdateEntityChange(body, bracket.footEnd, along);
  EXPECT_NEAR(both.TestDetermineGapSizeForCorner(corner, changes, body), std::sqrt(2384.0) / 2,
              1e-9);
  EXPECT_TRUE(both.TestGetContourFlangePlateHealPlanePositions().empty());
}

TEST_F(CornerTest, TheCacheKnowsAGeneralCornersLabelsRowsAndDirections) {
  Corner* corner = MakeChannelCorner();
  ASSERT_TRUE(corner) << result;
  CornerDataCache cache;
  corner->BuildCachedData({}, cache, result);
  ASSERT_EQ(result, ResultTypeOk);
  EXPECT_THAT(cache.faceCornerLabels,
              UnorderedElementsAre(Pair(channel.leftTop, Pair(corner, 1)),
                                   Pair(channel.rightTop, Pair(corner, -1))));
  EXPECT_THAT(cache.dynamicOrFlaredCornersByBend, IsEmpty());
  // The walls' inner layers meet the bends of the one level; the base plate has no row of its own.
  EXPECT_THAT(cache.generalCornerRowRepresentatives,
              ElementsAre(Pair(Pair(corner, 0), Pair(channel.leftInside, channel.rightInside))));
  EXPECT_THAT(cache.generalCornerLevelPlates,
              ElementsAre(Pair(Pair(corner, 0), Pair(channel.left, channel.right))));
  EXPECT_THAT(cache.generalCornerPlatePositions,
              UnorderedElementsAre(Pair(channel.left, ElementsAre(Pair(corner, Pair(0, 0)))),
                                   Pair(channel.right, ElementsAre(Pair(corner, Pair(1, 0))))));
  EXPECT_THAT(cache.generalCornersByBasePlate,
              ElementsAre(Pair(channel.base, ElementsAre(corner))));
  EXPECT_EQ(cache.generalCornerLevelCounts.at(corner), 1);
  // Up from the base; the two bends' axes run opposite ways along the base's edges.
  const auto& [base, sides] = cache.generalCornerInitialAlignmentDirections.at(corner);
  EXPECT_THAT(Vec(base), IsNear(Vec(0, 0, 1)));
  EXPECT_TRUE(sides.first.IsParallel(Dir::YAxis()));
  EXPECT_THAT(Vec(sides.second), IsNear(-Vec(sides.first)));

  // Without its feature the corner has no labels to analyse.
  Ref(channel.baseTop)->Destroy();
  CornerDataCache emptied;
  corner->BuildCachedData({}, emptied, result);
  EXPECT_EQ(result, ResultTypeBadCornerData);
  EXPECT_THAT(emptied.faceCornerLabels, IsEmpty());
  EXPECT_THAT(emptied.generalCornerRowRepresentatives, IsEmpty());
}

// The contour flanges of a level's sides: a flange that holds both takes them in at the first
// level and must hold them above it, and a level whose faces are referenced fails inside one
// flange (the channel's flange refers to the walls' tops); a flange on one side only is that
// side's, and must stay so; sides that no flange holds pass.
TEST_F(CornerTest, ALevelsSidesLieInOneContourFlangeOrOnlyOnOneSideOrInNone) {
  Corner* corner = MakeChannelCorner();
  ASSERT_TRUE(corner) << result;
  ContourFlange* flange = ContourFlange::Create(
      session, {{Ref(channel.leftInside)}, {Ref(channel.rightInside)}},
      {{Ref(channel.leftTop)}, {Ref(channel.rightTop)}}, {Ref(channel.baseTop)}, true, result);
  ASSERT_TRUE(flange) << result;
  ContourFlangeDataCache flanges;
  flange->BuildCachedData(flanges);
  const ContourFlangePositions& both = flanges.platePositions;
  ASSERT_TRUE(both.contains(channel.left) && both.contains(channel.right));
  const ContourFlangePositions leftOnly = {{channel.left, both.at(channel.left)}};

  const std::vector<Tag> left = {channel.leftTop}, right = {channel.rightTop};
  ContourFlange* side1 = nullptr;
  ContourFlange* side2 = nullptr;
  const auto find = [&](int level, const ContourFlangePositions& positions) {
    return corner->FindLevelContourFlanges(level, left, right, positions, side1, side2);
  };
  EXPECT_EQ(find(2, both), ResultTypeBadCornerData);
  EXPECT_EQ(find(1, both), ResultTypeBadCornerData);
  EXPECT_EQ(std::pair(side1, side2), std::pair(flange, flange));

  side1 = side2 = nullptr;
  EXPECT_EQ(find(1, leftOnly), 0);
  EXPECT_EQ(std::pair(side1, side2), std::pair(flange, static_cast<ContourFlange*>(nullptr)));
  EXPECT_EQ(find(2, leftOnly), 0);
  side2 = flange;
  EXPECT_EQ(find(2, leftOnly), ResultTypeBadCornerData);
  EXPECT_EQ(find(2, {}), 0);

  CornerDataCache cache;
  corner->BuildCachedData(both, cache, result);
  EXPECT_EQ(result, ResultTypeBadCornerData);
  CornerDataCache withoutFlanges;
  corner->BuildCachedData({}, withoutFlanges, result);
  EXPECT_EQ(result, ResultTypeOk);
}

TEST_F(CornerTest, LosingItsBaseEmptiesTheCornerUntilUndone) {
  Corner* corner = MakeChannelCorner();
  ASSERT_TRUE(corner);
  const Tag cpf = corner->TestGetCPF();
  const Tag mark = session->CreateMark();

  corner->SetGapSize(0.5);
  Ref(channel.baseTop)->Destroy();
  EXPECT_EQ(corner->TestGetCPF(), kNullTag);
  std::vector<std::vector<Tag>> side1, side2;
  EXPECT_FALSE(corner->GetThicknessFaces(side1, side2));
  EXPECT_THAT(FaultsOf(corner), testing::Contains(InvalidityTypeDeadEntity));

  session->RollToMark(mark);
  EXPECT_EQ(corner->TestGetCPF(), cpf);
  EXPECT_DOUBLE_EQ(corner->GetGapSize(), 10 * session->GetModellingTolerance());
  Reference* side1Ref = nullptr;
  Reference* side2Ref = nullptr;
  corner->GetBasePlateLayerReferences(side1Ref, side2Ref);
  EXPECT_EQ(side1Ref, Ref(channel.baseTop));
  EXPECT_EQ(side2Ref, side1Ref);
  EXPECT_THAT(FaultsOf(corner), IsEmpty());
}

TEST_F(CornerTest, ASnapshotGivesTheFeatureToTheCornerReadBack) {
  Corner* corner = MakeChannelCorner();
  ASSERT_TRUE(corner);
  corner->SetGapSize(0.25);
  corner->SetOverlapRatio(0.5);
  const std::string text = Written(corner);
  EXPECT_THAT(text, testing::HasSubstr(R"(cornerType="CornerTypeFixedGapSize")"));

  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "Corner"));
  reader.AddTagEntry(channel.body, 1, 0, false);
  Corner* read = Corner::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Compare(corner, TaggedEntity::CompareMode::kTypeOnly), 0);
  EXPECT_EQ(read->GetGapSize(), 0.25);
  EXPECT_EQ(read->GetOverlapRatio(), 0.5);
  EXPECT_EQ(Corner::GetCornerFromCPF(session, read->TestGetCPF()), read);
  corner->SetGapSize(0.25 + 2e-8);
  EXPECT_EQ(read->Compare(corner, TaggedEntity::CompareMode::kTypeOnly), 1);
}

// A corner that lost its base keeps neither feature nor base faces, and comes back so, its gap
// kept. Without a feature nothing else is read: a feature that cannot be found again, or a base
// face kept without one, fails the read.
TEST_F(CornerTest, OnlyAnEmptiedCornerIsReadWithoutItsFeature) {
  Corner* corner = MakeChannelCorner();
  ASSERT_TRUE(corner);
  corner->SetGapSize(0.25);
  const std::string whole = Written(corner);
  const Tag mark = session->CreateMark();
  Ref(channel.baseTop)->Destroy();
  const std::string emptied = Written(corner);

  ASSERT_TRUE(reader.LoadNodeFromString(emptied.c_str(), "Corner"));
  Corner* read = Corner::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Compare(corner, TaggedEntity::CompareMode::kTypeOnly), 0);
  EXPECT_EQ(read->GetGapSize(), 0.25);
  EXPECT_EQ(read->TestGetCPF(), kNullTag);
  read->Destroy();
  session->RollToMark(mark);

  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string base = "\"id" + std::to_string(Ref(channel.baseTop)->GetId()) + "\"";
  const std::string side1 = "Side1BasePlateLayerFaceReference=";
  const std::string side2 = "Side2BasePlateLayerFaceReference=";
  const std::string lost = replaced(whole, R"(<CPF id=")", R"(<CPF id="987654)");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a base face kept without a feature", replaced(emptied, side2 + "\"null\"", side2 + base)},
      {"a feature that cannot be found again, without base faces",
       replaced(replaced(lost, side1 + base, side1 + "\"null\""), side2 + base,
                side2 + "\"null\"")},
  };
  for (const auto& each : cases) {
    SnapshotXMLIO io{"Root", /*journal=*/true, false};
    ASSERT_TRUE(io.LoadNodeFromString(each.text.c_str(), "Corner")) << each.what;
    io.AddTagEntry(channel.body, 1, 0, false);
    EXPECT_EQ(Corner::CreateFromXML(session, io), nullptr) << each.what << "\n" << each.text;
  }
  EXPECT_THAT(session->GetCorners(), ElementsAre(corner));
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The tray's two walls meet in a corner of fixed gap, each wall's end 0.5 short of the other's
// inner plane.
class TrayCornerTest : public SessionTest {
 protected:
  Corner* MakeCorner(CornerType type = CornerTypeFixedGapSize) {
    return Corner::Create(session, {{tray.xWallEnd}}, {{tray.yWallEnd}}, Ref(tray.baseTop),
                          Ref(tray.baseTop), type, result);
  }
  ContourFlange* MakeFlange(const std::vector<Tag>& walls, const std::vector<Tag>& tops) {
    std::vector<std::vector<Reference*>> columns, thickness;
    for (const Tag wall : walls) columns.push_back(Refs({wall}));
    for (const Tag top : tops) thickness.push_back(Refs({top}));
    return ContourFlange::Create(session, columns, thickness, Refs({tray.baseTop}),
                                 /*isOpen=*/true, result);
  }

  SheetMetalTray tray;
};

TEST_F(TrayCornerTest, ACornerIsSatisfiedAtTheGapItsEndsKeep) {
  ASSERT_TRUE(IsValidBody(tray.body));
  Corner* corner = MakeCorner();
  ASSERT_TRUE(corner) << result;
  corner->SetGapSize(0.5);
  ResultType status = ResultTypeFailure;
  int count = 0;
  std::vector<Tag> entities;
  std::vector<InvalidityType> faults;
  EXPECT_TRUE(corner->IsSatisfied(status, &count, &entities, &faults));
  EXPECT_EQ(status, ResultTypeOk);
  EXPECT_EQ(count, 0);

  corner->SetGapSize(0.6);
  EXPECT_FALSE(corner->IsSatisfied(status, &count, &entities, &faults));
  EXPECT_EQ(status, ResultTypeOk);
  EXPECT_EQ(count, 1);
  EXPECT_THAT(faults, ElementsAre(InvalidityTypeCornerWrongGap));
  EXPECT_THAT(entities, ElementsAre(corner->GetTag()));
}

// Each wall's end is placed the corner's gap short of the other wall's inner plane: the tray's
// ends already keep a gap of 0.5 and stay, and a gap of 1 takes both back by a half.
// With an overlap, the x wall's end must lie the plate thickness (2) times the ratio from the line
// where the walls' inner planes meet, and the y wall's end the gap from it: here both lie 0.5 off.
TEST_F(TrayCornerTest, AnOverlappingCornerKeepsItsOverlapAndItsGap) {
  Corner* corner = MakeCorner(CornerTypeFixedGapSizeWithOverlap);
  ASSERT_TRUE(corner) << result;
  struct Case {
    double ratio, gap;
    bool satisfied;
  };
  for (const Case& each : {Case{0.25, 0.5, true}, Case{0.3, 0.5, false}, Case{0.25, 0.6, false}}) {
    corner->SetOverlapRatio(each.ratio);
    corner->SetGapSize(each.gap);
    ResultType status = ResultTypeFailure;
    int count = 0;
    std::vector<Tag> entities;
    std::vector<InvalidityType> faults;
    EXPECT_EQ(corner->IsSatisfied(status, &count, &entities, &faults), each.satisfied)
        << each.ratio << " " << each.gap;
    EXPECT_EQ(status, ResultTypeOk);
    if (!each.satisfied) {
      EXPECT_THAT(faults, ElementsAre(InvalidityTypeCornerWrongOverlap));
    }
  }
}

TEST_F(TrayCornerTest, TheGeneralHelperPutsBothEndsAtTheGapFromTheOtherWall) {
  Corner* corner = MakeCorner();
  ASSERT_TRUE(corner) << result;
  CornerDataCache cache;
  corner->BuildCachedData({}, cache, result);
  ASSERT_EQ(result, ResultTypeOk);
  ASSERT_TRUE(session->CreateUpdateManager());
  session->GetUpdateManager()->TestSetCornerDataCache(cache);
  const ZELMOBody body(tray.body);
  constexpr double kKeptGap = SheetMetalTray::kWallInner - SheetMetalTray::kWallEnd;
  constexpr double kWiderGap = 1;
  for (const double gap : {kKeptGap, kWiderGap}) {
    SCOPED_TRACE(gap);
    EntityChangesForUpdate changes;
    std::set<Tag> placed;
    GeneralCornerUpdateHelper helper(corner, session->GetUpdateManager(), /*forceUpdate=*/true,
                                     /*levels=*/1, changes);
    ResultType status = ResultTypeFailure;
    EXPECT_TRUE(helper.UpdateThicknessFacePositions(changes, placed, gap, status));
    EXPECT_EQ(status, ResultTypeOk);
    EXPECT_THAT(placed, UnorderedElementsAre(tray.xWallEnd, tray.yWallEnd));
    GeometryChangeForUpdate xChange, yChange;
    const bool xMoved = changes.EntityHasAChange(body, tray.xWallEnd, &xChange);
    const bool yMoved = changes.EntityHasAChange(body, tray.yWallEnd, &yChange);
    if (gap == kKeptGap) {
      EXPECT_FALSE(xMoved);
      EXPECT_FALSE(yMoved);
      continue;
    }
    ASSERT_TRUE(xMoved && yMoved);
    constexpr double kEnd = SheetMetalTray::kWallInner - kWiderGap;
    EXPECT_NEAR(xChange.GetNewPos().y, kEnd, 1e-9);
    EXPECT_TRUE(xChange.GetNewDir().IsParallel(Dir::YAxis()));
    EXPECT_NEAR(yChange.GetNewPos().x, kEnd, 1e-9);
    EXPECT_TRUE(yChange.GetNewDir().IsParallel(Dir::XAxis()));
  }
}

// The tray's flange is open: column 0 starts at the x wall's free end and column 1 ends at the
// y wall's, on the base's top layer, and the columns meet on the diagonal between them.
TEST_F(TrayCornerTest, AnOpenFlangeStartsAndEndsAtTheFreeEndsOfItsWalls) {
  ContourFlange* flange =
      MakeFlange({tray.xWallInside, tray.yWallInside}, {tray.xWallTop, tray.yWallTop});
  ASSERT_TRUE(flange) << result;
  constexpr double kInner = SheetMetalTray::kWallInner;
  constexpr double kLayer = kSheetThickness;  // The base's top layer.
  Vec position;
  Dir normal;
  ASSERT_TRUE(flange->CalculateStartPlane(0, position, normal));
  EXPECT_THAT(position, IsNear(Vec(kInner, 0, kLayer)));
  EXPECT_THAT(Vec(normal), IsNear(Vec(0, 1, 0)));
  ASSERT_TRUE(flange->CalculateEndPlane(1, position, normal));
  EXPECT_THAT(position, IsNear(Vec(0, kInner, kLayer)));
  EXPECT_THAT(Vec(normal), IsNear(Vec(-1, 0, 0)));
  // The mitre between the columns.
  ASSERT_TRUE(flange->CalculateStartPlane(1, position, normal));
  EXPECT_NEAR(position.x, position.y, 1e-9);
  EXPECT_TRUE(normal.IsParallel(Dir(Vec(-1, 1, 0))));
  Vec start, end;
  Dir direction;
  ASSERT_TRUE(flange->CalculateBaseEdge(0, start, end, direction));
  EXPECT_THAT(start, IsNear(Vec(kInner, 0, kLayer)));
  EXPECT_THAT(end, IsNear(Vec(kInner, kInner, kLayer)));
}

TEST_F(TrayCornerTest, TheTrayAsAContourFlangeTurnsAQuarterFromColumnToColumn) {
  ContourFlange* flange =
      MakeFlange({tray.xWallInside, tray.yWallInside}, {tray.xWallTop, tray.yWallTop});
  ASSERT_TRUE(flange) << result;
  Xform turn;
  ASSERT_TRUE(flange->CalculateColumnXform(1, turn));
  Dir axis;
  double sine = 0, cosine = 0;
  turn.rotation.GetAxisSinCos(axis, sine, cosine);
  EXPECT_TRUE(axis.IsParallel(Dir::ZAxis()));
  EXPECT_NEAR(std::abs(sine), 1, 1e-9);
  EXPECT_NEAR(cosine, 0, 1e-9);
  // Column 0's base edge, carried over, lies on column 1's.
  Vec start0, end0, start1, end1;
  Dir direction0, direction1;
  ASSERT_TRUE(flange->CalculateBaseEdge(0, start0, end0, direction0));
  ASSERT_TRUE(flange->CalculateBaseEdge(1, start1, end1, direction1));
  EXPECT_TRUE(turn.TransformDirection(direction0).IsParallel(direction1));

  // Its corner lies inside the flange, which the satisfaction test does not judge.
  Corner* corner = MakeCorner();
  ASSERT_TRUE(corner) << result;
  corner->SetGapSize(0.5);
  ResultType status = ResultTypeOk;
  EXPECT_FALSE(corner->IsSatisfied(status, nullptr, nullptr, nullptr));
  EXPECT_EQ(status, ResultTypeNotSupported);
}

TEST_F(TrayCornerTest, OneColumnIsNoContourFlange) {
  EXPECT_EQ(MakeFlange({tray.xWallInside}, {tray.xWallTop}), nullptr);
  EXPECT_EQ(result, ResultTypeBadInput);
  EXPECT_TRUE(session->GetContourFlanges().empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
