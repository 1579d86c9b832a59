// Editing a procedural feature through the API: the application takes the feature off when the
// edit starts and builds it again when the model is updated.

#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "corvane/memory.h"
#include "corvane/sheet.h"
#include "corvane/topology.h"
#include "gyx/features.h"
#include "gyx/modelling.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;
using testing::ElementsAre;

constexpr int kBossId = 7;

// What the application does in its callbacks. Those are plain functions, so this is global.
struct Application {
  std::function<FeatureProcedureCallbackStatus()> remove;
  std::function<FeatureProcedureCallbackStatus()> recreate;
  std::vector<const char*> calls;
  int mapping = 0;  // the mapping data of the running recreate
  Interface* api = nullptr;
} application;

// The block with a boss of radius 1 and height 2 on its top, which is a complex feature.
class FeatureScenarioTest : public ScenarioTest {
 protected:
  static constexpr double kWithBoss = 240 + 2 * pi;

  FeatureScenarioTest() {
    application.remove = [this] { return RemoveBoss(); };
    application.recreate = [this] { return BuildBoss(); };
    BuildBoss();
  }
  ~FeatureScenarioTest() override { application = {}; }

  void SetCallbacks() {
    Ok(api.SetComplexProceduralFeatureCallbacks(
        [](int, int, int, int, int, int) {
          application.calls.push_back("remove");
          return application.remove();
        },
        [](int, int, int, int, int mapping) {
          application.calls.push_back("recreate");
          application.mapping = mapping;
          return application.recreate();
        },
        nullptr, nullptr));
  }

  FeatureProcedureCallbackStatus BuildBoss() {
    AddBoss(block, {5, 3, 4}, 1, 2);
    wall = FaceAt(block, {6, 3, 5});
    const int roof = FaceAt(block, {5, 3, 6});
    GYX_TOPOL_make_feat_o_s options;
    options.unders = {top};
    options.under_labels = {1};
    options.type = GYX_feat_complex_c;
    const int members[] = {wall, roof};
    const int labels[] = {1, 2};
    const GYX_error error = GYX_TOPOL_make_feat(members, labels, 2, kBossId, options, &boss);
    return error ? FeatureProcedureCallbackStatusFailed : FeatureProcedureCallbackStatusOk;
  }

  FeatureProcedureCallbackStatus RemoveBoss() {
    const GYX_error deleted = GYX_FEAT_delete(boss);
    const int faces[] = {wall, FaceAt(block, {5, 3, 6})};
    const GYX_error removed = GYX_FACE_delete(faces, GYX_FACE_delete_o_s{}, nullptr);
    return deleted || removed ? FeatureProcedureCallbackStatusFailed
                              : FeatureProcedureCallbackStatusOk;
  }

  void SetEditBoss() { Ok(api.OperationSetEditFeatures({boss})); }

  // The features that own the topology, and those that stand on the face.
  static int FeaturesOf(int topology) { return CountOf(GYX_TOPOL_ask_feats, topology); }
  static int DependentFeaturesOf(int face) { return CountOf(GYX_ENTITY_ask_dependent_feats, face); }
  static int CountOf(GYX_error (*ask)(SLB_tag, int*, SLB_tag**), int tag) {
    int count = 0;
    SLB_tag* features = nullptr;
    EXPECT_EQ(ask(tag, &count, &features), GYX_ERROR_none_c);
    SLB_MEMORY_free(features);
    return count;
  }

  int wall = 0;
  int boss = 0;
};

TEST_F(FeatureScenarioTest, TheFeatureGoesAtTheStartAndComesBackAtTheUpdate) {
  SetCallbacks();
  SetEditBoss();
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  EXPECT_THAT(application.calls, ElementsAre("remove"));
  EXPECT_TRUE(IsValidSolid(block, 240));
  ExpectUpdated(api.OperationUpdate());
  EXPECT_THAT(application.calls, ElementsAre("remove", "recreate"));
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  Ok(api.OperationEnd());
}

// The application's callbacks run inside the call that started the edit, and may call the API
// again: an enquiry and a change of an object's own data are answered, while a mark or the end of
// the interaction, which would cut into the running call's own marks, is refused.
TEST_F(FeatureScenarioTest, ACallbackCallsBackIntoTheApi) {
  const int reference = Ref(top);
  SetCallbacks();
  std::vector<ResultType> codes;
  const auto remove = application.remove;
  application.remove = [&] {
    codes.push_back(api.ReferenceGetEntity(reference).code);
    codes.push_back(api.ObjectSetApplicationString(reference, "asked").code);
    codes.push_back(api.CreateMark().code);
    codes.push_back(api.Destroy().code);
    return remove();
  };
  SetEditBoss();
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  EXPECT_THAT(codes, ElementsAre(ResultTypeOk, ResultTypeOk, ResultTypeOperationInProgress,
                                 ResultTypeOperationInProgress));
  ExpectUpdated(api.OperationUpdate());
  Ok(api.OperationEnd());
  EXPECT_EQ(Ok(api.ObjectGetApplicationString(reference)), "asked");
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

// The recreate callback is handed a mapping to fill, which lasts as long as the callback runs.
TEST_F(FeatureScenarioTest, TheRecreateCallbackFillsItsMappingThroughTheApi) {
  SetCallbacks();
  std::vector<std::pair<int, int>> entries;
  std::vector<ResultType> refusals;
  const auto recreate = application.recreate;
  application.recreate = [&] {
    const int mapping = application.mapping;
    for (const auto& [key, value] : {std::pair(5, 50), {2, 20}, {5, 51}}) {
      Ok(api.MappingDataAddEntry(mapping, key, value));
    }
    Ok(api.MappingDataRemoveEntry(mapping, 1));
    for (int i = 0; i < Ok(api.MappingDataGetCount(mapping)); ++i) {
      std::pair<int, int>& entry = entries.emplace_back();
      Ok(api.MappingDataGetEntry(mapping, i, entry.first, entry.second));
    }
    int key = 0, value = 0;
    refusals.push_back(api.MappingDataGetEntry(mapping, 2, key, value).code);
    refusals.push_back(api.MappingDataRemoveEntry(mapping, -1).code);
    refusals.push_back(api.MappingDataGetCount(boss).code);
    return recreate();
  };
  SetEditBoss();
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  ExpectUpdated(api.OperationUpdate());
  Ok(api.OperationEnd());
  // Entries go by their keys, and equal keys in the order they came.
  EXPECT_THAT(entries, ElementsAre(std::pair(2, 20), std::pair(5, 51)));
  EXPECT_THAT(refusals,
              ElementsAre(ResultTypeValueOutOfRange, ResultTypeValueOutOfRange, ResultTypeFailure));
  EXPECT_EQ(api.MappingDataGetCount(application.mapping).code, ResultTypeFailure);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

// Rebuilding goes through the same callbacks, at once and without an operation. A failure puts
// the model back as it was.
TEST_F(FeatureScenarioTest, AFeatureIsRebuiltThroughItsCallbacksOrLeftAsItWas) {
  EXPECT_EQ(api.RebuildFeature(boss).code, ResultTypeFeatureCallbackNotSet);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  SetCallbacks();
  EXPECT_EQ(api.RebuildFeature(top).code, ResultTypeBadInput);
  Ok(api.RebuildFeature(boss));
  EXPECT_THAT(application.calls, ElementsAre("remove", "recreate"));
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));

  application.recreate = [] { return FeatureProcedureCallbackStatusFailed; };
  EXPECT_EQ(api.RebuildFeature(boss).code, ResultTypeFeatureCallbackFailed);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  EXPECT_NE(FaceAt(block, {5, 3, 6}), 0);

  SetEditBoss();
  EXPECT_EQ(api.RebuildFeature(boss).code, ResultTypeOperationInProgress);
}

// The boss made a complex feature through the API: its topologies and unders are changed through
// the API, and it is rebuilt like any other, since the feature is the toolkit's whoever made it.
TEST_F(FeatureScenarioTest, AFeatureMadeThroughTheApiIsEditedAndRebuiltThroughIt) {
  ASSERT_EQ(GYX_FEAT_delete(boss), GYX_ERROR_none_c);
  const int options = Ok(api.CreateMakeFeatureOptions());
  Ok(api.MakeFeatureOptionsSetType(options, FeatureTypeComplex));
  Ok(api.MakeFeatureOptionsSetUnders(options, {top}, {1}, 1));
  EXPECT_EQ(api.MakeFeatureOptionsSetUnders(options, {top}, {}, 1).code, ResultTypeBadInput);
  const int roof = FaceAt(block, {5, 3, 6});
  EXPECT_EQ(api.MakeFeature({wall, roof}, {1}, 2, kBossId, options).code, ResultTypeBadInput);
  boss = Ok(api.MakeFeature({wall, roof}, {1, 2}, 2, kBossId, options));
  EXPECT_NE(boss, 0);
  EXPECT_EQ(FeaturesOf(roof), 1);
  EXPECT_EQ(DependentFeaturesOf(top), 1);

  // The roof leaves the feature and comes back; the feature moves from the top to the side and
  // back.
  const int removal = Ok(api.CreateFeatureRemoveTopolsOptions());
  Ok(api.FeatureRemoveTopols(boss, {roof}, removal));
  EXPECT_EQ(FeaturesOf(roof), 0);
  const int restoral = Ok(api.CreateFeatureRestoreTopolsOptions());
  EXPECT_EQ(api.FeatureRestoreTopols(boss, {roof}, {}, restoral).code, ResultTypeBadInput);
  Ok(api.FeatureRestoreTopols(boss, {roof}, {2}, restoral));
  EXPECT_EQ(FeaturesOf(roof), 1);
  const int unders = Ok(api.CreateFeatureSetUndersOptions());
  Ok(api.FeatureSetUndersOptionsSetDeleteUnders(unders, {top}));
  Ok(api.FeatureSetUndersOptionsSetNewUnders(unders, {side}, {1}));
  Ok(api.FeatureSetUnders(boss, 1, unders));
  EXPECT_EQ(DependentFeaturesOf(top), 0);
  EXPECT_EQ(DependentFeaturesOf(side), 1);
  Ok(api.FeatureSetUndersOptionsSetDeleteUnders(unders, {side}));
  Ok(api.FeatureSetUndersOptionsSetNewUnders(unders, {top}, {1}));
  Ok(api.FeatureSetUnders(boss, 1, unders));
  EXPECT_EQ(DependentFeaturesOf(top), 1);
  EXPECT_EQ(api.FeatureSetUnders(top, 1, unders).code, ResultTypeBadInput);
  SetCallbacks();
  Ok(api.RebuildFeature(boss));
  EXPECT_THAT(application.calls, ElementsAre("remove", "recreate"));
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

TEST_F(FeatureScenarioTest, WithoutCallbacksTheFeatureCannotBeEdited) {
  SetEditBoss();
  const Result<bool> configured = api.OperationConfigure();
  const ResultType started = configured.code ? configured.code : api.OperationStart().code;
  EXPECT_EQ(started, ResultTypeFeatureCallbackNotSet);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

TEST_F(FeatureScenarioTest, AFailingCallbackLeavesTheFeatureInPlace) {
  SetCallbacks();
  application.remove = [] { return FeatureProcedureCallbackStatusFailed; };
  SetEditBoss();
  const Result<bool> configured = api.OperationConfigure();
  const ResultType started = configured.code ? configured.code : api.OperationStart().code;
  EXPECT_EQ(started, ResultTypeFeatureCallbackFailed);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
}

// The same block and boss, the boss now a rigid feature: it moves as one piece with the top.
// Configure asks the application for the feature's tool body, through one of two callbacks.
struct RigidBossDrag {
  const char* name;
  SLB_vector_s at;  // a point of the dragged face, in the block's own frame
  ConfigureAlgorithm algorithm;
  bool turned;
};

class RigidBossScenarioTest : public ScenarioTest,
                              public testing::WithParamInterface<RigidBossDrag> {
 protected:
  static constexpr double kWithBoss = 240 + 2 * pi;

  RigidBossScenarioTest() {
    AddBoss(block, {5, 3, 4}, 1, 2);
    const int members[] = {FaceAt(block, {6, 3, 5}), FaceAt(block, {5, 3, 6})};
    const int labels[] = {1, 2};
    GYX_TOPOL_make_feat_o_s options;
    options.unders = {top};
    options.under_labels = {1};
    options.type = GYX_feat_rigid_c;
    if (GYX_TOPOL_make_feat(members, labels, 2, kBossId, options, &boss)) {
      throw std::runtime_error("The boss is no feature");
    }
    if (GetParam().turned) TurnSkew(block);
  }

  SLB_vector_s Placed(const SLB_vector_s& point) const {
    return GetParam().turned ? Skewed(point) : point;
  }
  Position At(const SLB_vector_s& point) const {
    const SLB_vector_s placed = Placed(point);
    return {placed.x, placed.y, placed.z};
  }

  int boss = 0;
};

// With neither callback set there is no tool body to be had: the drag is refused and says why,
// and the solid stays as it was.
TEST_P(RigidBossScenarioTest, WithoutCallbacksADragBesideTheBossIsRefused) {
  const RigidBossDrag& drag = GetParam();
  Ok(api.SetConfigureAlgorithm(drag.algorithm));
  Ok(api.AddSelectedReference(Ref(FaceAt(block, Placed(drag.at)))));
  const SLB_vector_s up = Placed({0, 0, 1});  // the turn's axis passes through the origin
  Ok(api.OperationSetDragLinear(At(drag.at), {up.x, up.y, up.z}, At(drag.at)));
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeFeatureCallbackNotSet);
  EXPECT_EQ(api.OperationStart().code, ResultTypeOperationNotConfigured);
  Ok(api.OperationClear());
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  EXPECT_NE(FaceAt(block, Placed({5, 3, 6})), 0);
}

// A callback that accepts the feature as it stands is enough: the boss rides up with the top.
class RigidBossWithCallbackTest : public RigidBossScenarioTest {};

TEST_P(RigidBossWithCallbackTest, TheTopDragTakesTheBossAlong) {
  const RigidBossDrag& drag = GetParam();
  Ok(api.SetConfigureAlgorithm(drag.algorithm));
  Ok(api.SetReplaceToolBodyCallback(
      [](int, int, int, int, int, int) { return FeatureProcedureCallbackStatusOk; }));
  const int roof = FaceAt(block, Placed({5, 3, 6}));
  Ok(api.AddSelectedReference(Ref(FaceAt(block, Placed(drag.at)))));
  const SLB_vector_s up = Placed({0, 0, 1});
  Ok(api.OperationSetDragLinear(At(drag.at), {up.x, up.y, up.z}, At(drag.at)));
  const SLB_vector_s to = {drag.at.x, drag.at.y, drag.at.z + 1};
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(At(to))); }));
  EXPECT_TRUE(IsValidSolid(block, kWithBoss + 60));
  EXPECT_EQ(FaceAt(block, Placed({5, 3, 7})), roof);
}

// The callback may ask, through its information record, that the boss be taken off and made again
// round the face change. That needs the rigid features' remove and recreate callbacks, so without
// them the update is refused and the solid stays as it was.
TEST_P(RigidBossWithCallbackTest, AToolBodyCallbackMayAskForTheBossToBeRemovedAndRecreated) {
  const RigidBossDrag& drag = GetParam();
  Ok(api.SetConfigureAlgorithm(drag.algorithm));
  application.api = &api;
  static int asked = 0;
  static bool forced = false;
  static std::vector<ResultType> refusals;
  refusals.clear();
  Ok(api.SetReplaceToolBodyCallback([](int, int feature, int body, int, int, int information) {
    Interface& z = *application.api;
    asked = z.RPFInformationGetTargetFeature(information).value == feature ? feature : -1;
    // The block is no tool, a label that the boss lacks takes no shell, and none has one yet.
    refusals = {z.RPFInformationSetToolBody(information, body).code,
                z.RPFInformationSetTargetLabelToolShell(information, 99, body).code,
                z.RPFInformationGetTargetLabelToolShell(information, 1).code};
    z.RPFInformationSetForceRemoveRecreate(information, true);
    forced = z.RPFInformationGetForceRemoveRecreate(information).value;
    return FeatureProcedureCallbackStatusOk;
  }));
  const int roof = FaceAt(block, Placed({5, 3, 6}));
  Ok(api.AddSelectedReference(Ref(FaceAt(block, Placed(drag.at)))));
  const SLB_vector_s up = Placed({0, 0, 1});
  Ok(api.OperationSetDragLinear(At(drag.at), {up.x, up.y, up.z}, At(drag.at)));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(forced);
  EXPECT_THAT(refusals,
              ElementsAre(ResultTypeWrongEntityKind, ResultTypeBadLabel, ResultTypeBadInput));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear(At({drag.at.x, drag.at.y, drag.at.z + 1})));
  const Result<UpdateStatus> update = api.OperationUpdate();
  EXPECT_NE(update.value, UpdateStatusUpdated);
  EXPECT_EQ(update.code, ResultTypeRigidFeatureCallbacksNotSet);
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  EXPECT_EQ(FaceAt(block, Placed({5, 3, 6})), roof);
}

// The callback may give the boss a tool body of its own: a sheet of copies of the boss's faces in
// the engine's partition, with a feature of the boss's identifier and labels. Once the record has
// it, the labels of the two features can be paired, and the drag goes on as before.
TEST_P(RigidBossWithCallbackTest, AToolBodyCallbackMaySetASheetThatMatchesTheBoss) {
  const RigidBossDrag& drag = GetParam();
  Ok(api.SetConfigureAlgorithm(drag.algorithm));
  application.api = &api;
  static SLB_vector_s side, roof;
  static int sheet = 0;
  static std::vector<ResultType> codes;
  static int toolBody = 0;
  static int pairedLabel = 0;
  side = Placed({6, 3, 5});
  roof = Placed({5, 3, 6});
  sheet = toolBody = pairedLabel = 0;
  codes.clear();
  Ok(api.SetReplaceToolBodyCallback([](int, int, int body, int, int partition, int information) {
    Interface& z = *application.api;
    const int faces[] = {FaceAt(body, side), FaceAt(body, roof)};
    if (SLB_FACE_make_sheet_body(faces, &sheet) || SLB_BODY_change_partition(sheet, partition)) {
      return FeatureProcedureCallbackStatusFailed;
    }
    const int members[] = {FaceAt(sheet, side), FaceAt(sheet, roof)};
    const int labels[] = {1, 2};
    GYX_TOPOL_make_feat_o_s options;
    options.type = GYX_feat_rigid_c;
    int tool = 0;
    if (GYX_TOPOL_make_feat(members, labels, 2, kBossId, options, &tool)) {
      return FeatureProcedureCallbackStatusFailed;
    }
    codes = {z.RPFInformationSetToolBody(information, sheet).code,
             z.RPFInformationSetTargetToToolLabelRelationship(information, 1, 2,
                                                              RPFLabelRelationshipTypeReplace)
                 .code};
    toolBody = z.RPFInformationGetToolBody(information).value;
    pairedLabel = z.RPFInformationGetTargetToToolLabelRelationship(information, 1, nullptr).value;
    return FeatureProcedureCallbackStatusOk;
  }));
  const int roofFace = FaceAt(block, roof);
  Ok(api.AddSelectedReference(Ref(FaceAt(block, Placed(drag.at)))));
  const SLB_vector_s up = Placed({0, 0, 1});
  Ok(api.OperationSetDragLinear(At(drag.at), {up.x, up.y, up.z}, At(drag.at)));
  const SLB_vector_s to = {drag.at.x, drag.at.y, drag.at.z + 1};
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(At(to))); }));
  EXPECT_THAT(codes, ElementsAre(ResultTypeOk, ResultTypeOk));
  EXPECT_NE(sheet, 0);
  EXPECT_EQ(toolBody, sheet);
  EXPECT_EQ(pairedLabel, 2);
  EXPECT_TRUE(IsValidSolid(block, kWithBoss + 60));
  EXPECT_EQ(FaceAt(block, Placed({5, 3, 7})), roofFace);
}

// The roof carries the boss over the top as one piece, but cannot lift it off the top: a rigid
// feature stays on the face it stands on, and that face does not follow a drag of the feature's
// own faces. So the lift is refused, and the solid stays as it was.
class RigidBossRoofTest : public RigidBossScenarioTest {
 protected:
  void SetRoofDrag(const SLB_vector_s& direction) {
    const SLB_vector_s placed = Placed(direction);
    Ok(api.OperationSetDragLinear(At(kRoof), {placed.x, placed.y, placed.z}, At(kRoof)));
  }

  static constexpr SLB_vector_s kRoof = {5, 3, 6};
};

TEST_P(RigidBossRoofTest, TheRoofSlidesTheBossOverTheTopButCannotLiftItOff) {
  Ok(api.SetConfigureAlgorithm(GetParam().algorithm));
  Ok(api.SetReplaceToolBodyCallback(
      [](int, int, int, int, int, int) { return FeatureProcedureCallbackStatusOk; }));
  const int roof = FaceAt(block, Placed(kRoof));
  const int wall = FaceAt(block, Placed({6, 3, 5}));
  Ok(api.AddSelectedReference(Ref(roof)));

  SetRoofDrag({0, 0, 1});
  const Result<bool> lifted = api.OperationConfigure();
  EXPECT_FALSE(lifted.value);
  EXPECT_EQ(lifted.code, ResultTypeOk);
  Ok(api.OperationClear());
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  EXPECT_EQ(FaceAt(block, Placed(kRoof)), roof);

  SetRoofDrag({1, 0, 0});
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(At({6, 3, 6}))); }));
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  EXPECT_EQ(FaceAt(block, Placed({6, 3, 6})), roof);
  EXPECT_EQ(FaceAt(block, Placed({7, 3, 5})), wall);
}

// Under the automatic update method the boss is cut out, the rest is changed, and the boss is
// pasted back where the roof took it: one lump, cut and pasted, on the same solid, and the
// references to the boss's faces follow them to their pasted copies.
TEST_P(RigidBossRoofTest, TheCutUpdateMethodCutsTheBossOutAndPastesItBackWhereTheRoofTookIt) {
  Ok(api.SetConfigureAlgorithm(GetParam().algorithm));
  Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
  Ok(api.SetReplaceToolBodyCallback(
      [](int, int, int, int, int, int) { return FeatureProcedureCallbackStatusOk; }));
  const int roof = Ref(FaceAt(block, Placed(kRoof)));
  const int wall = Ref(FaceAt(block, Placed({6, 3, 5})));
  Ok(api.AddSelectedReference(roof));
  SetRoofDrag({1, 0, 0});
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear(At({7, 3, 6})));
  ExpectUpdated(api.OperationUpdate());
  const UpdateInformation information = Ok(api.OperationGetUpdateInformation());
  Ok(api.OperationEnd());

  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  EXPECT_EQ(FaceAt(block, Placed({7, 3, 6})), Ok(api.ReferenceGetEntity(roof)));
  EXPECT_EQ(FaceAt(block, Placed({8, 3, 5})), Ok(api.ReferenceGetEntity(wall)));
  EXPECT_EQ(FaceAt(block, Placed({5, 3, 4})), top);  // the top is whole where the boss stood
  const Array<LumpUpdateInformation>& lumps = information.GetLumpUpdateInformationArray();
  ASSERT_EQ(lumps.GetSize(), 1);
  EXPECT_EQ(lumps[0].GetOriginalFaces().GetSize(), 2);
  EXPECT_EQ(lumps[0].GetNewFaces().GetSize(), 2);
  EXPECT_THAT(lumps[0].GetAppliedUpdateMethodArray().AsVector(),
              ElementsAre(AppliedUpdateMethodCut, AppliedUpdateMethodPaste));
  EXPECT_THAT(lumps[0].GetAppliedUpdateMethodResultArray().AsVector(),
              ElementsAre(AppliedUpdateMethodResultSucceeded, AppliedUpdateMethodResultSucceeded));
}

std::vector<RigidBossDrag> Drags(bool withRoof) {
  std::vector<RigidBossDrag> drags = {
      {"Top", {8, 3, 4}, ConfigureAlgorithm1, false},
      {"TopSecond", {8, 3, 4}, ConfigureAlgorithm2, false},
      {"TurnedTop", {8, 3, 4}, ConfigureAlgorithm1, true},
      {"TurnedTopSecond", {8, 3, 4}, ConfigureAlgorithm2, true},
  };
  if (withRoof) {
    drags.push_back({"Roof", {5, 3, 6}, ConfigureAlgorithm1, false});
    drags.push_back({"TurnedRoof", {5, 3, 6}, ConfigureAlgorithm1, true});
  }
  return drags;
}

std::string DragName(const testing::TestParamInfo<RigidBossDrag>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drags, RigidBossScenarioTest, testing::ValuesIn(Drags(true)), DragName);
INSTANTIATE_TEST_SUITE_P(TopDrags, RigidBossWithCallbackTest, testing::ValuesIn(Drags(false)),
                         DragName);
INSTANTIATE_TEST_SUITE_P(
    RoofDrags, RigidBossRoofTest,
    testing::Values(RigidBossDrag{"Roof", {}, ConfigureAlgorithm1, false},
                    RigidBossDrag{"RoofSecond", {}, ConfigureAlgorithm2, false},
                    RigidBossDrag{"TurnedRoof", {}, ConfigureAlgorithm1, true},
                    RigidBossDrag{"TurnedRoofSecond", {}, ConfigureAlgorithm2, true}),
    DragName);

// When the tool-body callback asks for it, the boss is taken off before the top is dragged and
// made again after, by the application's rigid-feature callbacks: the removal takes the boss's two
// faces and nothing else, and the boss is made again on the raised top.
// What the application's rigid-feature callbacks work on, and the calls they had.
struct RigidApplication {
  int block = 0;
  int boss = 0;
  int top = 0;
  std::vector<const char*> calls;
  // What the recreate callback read of the boss's motion, and of the block's, which has none.
  std::optional<Double4x4> bossMotion;
  bool blockMoved = true;
  Double4x4 blockMotion;
} rigid;

class RigidBossRecreatedTest : public RigidBossScenarioTest {
 protected:
  RigidBossRecreatedTest() { rigid = {.block = block, .boss = boss, .top = top}; }
  ~RigidBossRecreatedTest() override { rigid = {}; }

  // Removes or makes again the one feature it is given, as `information` says.
  static FeatureProcedureCallbackStatus Answer(int,
                                               const Array<Array<FeatureDefinitionData>>& groups,
                                               int information) {
    rigid.calls.push_back(information ? "recreate" : "remove");
    if (groups.GetSize() != 1 || groups[0].GetSize() != 1) {
      return FeatureProcedureCallbackStatusFailed;
    }
    if (information) ReadMotions(information, groups[0][0].GetFeatureTag());
    return information ? Recreate() : Remove();
  }

  static void ReadMotions(int information, int feature) {
    Interface& z = *application.api;
    Double4x4 motion;
    if (z.FeatureProcedureRecreateCallbackInformationGetFeatureXform(information, feature, motion)
            .value) {
      rigid.bossMotion = motion;
    }
    rigid.blockMoved = z.FeatureProcedureRecreateCallbackInformationGetFeatureXform(
                            information, rigid.block, rigid.blockMotion)
                           .value;
  }

  static FeatureProcedureCallbackStatus Remove() {
    const int faces[] = {FaceAt(rigid.block, {6, 3, 5}), FaceAt(rigid.block, {5, 3, 6})};
    return GYX_FEAT_delete(rigid.boss) || GYX_FACE_delete(faces, GYX_FACE_delete_o_s{}, nullptr)
               ? FeatureProcedureCallbackStatusFailed
               : FeatureProcedureCallbackStatusOk;
  }
  static FeatureProcedureCallbackStatus Recreate() {
    AddBoss(rigid.block, {5, 3, 5}, 1, 2);
    const int members[] = {FaceAt(rigid.block, {6, 3, 6}), FaceAt(rigid.block, {5, 3, 7})};
    const int labels[] = {1, 2};
    GYX_TOPOL_make_feat_o_s options;
    options.unders = {rigid.top};
    options.under_labels = {1};
    options.type = GYX_feat_rigid_c;
    return GYX_TOPOL_make_feat(members, labels, 2, kBossId, options, &rigid.boss)
               ? FeatureProcedureCallbackStatusFailed
               : FeatureProcedureCallbackStatusOk;
  }
};

// The removal is known to have taken the boss only through the references to its faces, which see
// them go: without those it is refused and the step rolls back, with the boss where it was.
TEST_P(RigidBossRecreatedTest, TheBossIsTakenOffAndMadeAgainOnTheRaisedTop) {
  const RigidBossDrag& drag = GetParam();
  Ok(api.SetConfigureAlgorithm(drag.algorithm));
  application.api = &api;
  Ok(api.SetReplaceToolBodyCallback([](int, int, int, int, int, int information) {
    application.api->RPFInformationSetForceRemoveRecreate(information, true);
    return FeatureProcedureCallbackStatusOk;
  }));
  Ok(api.SetRigidProceduralFeatureRemoveRecreateCallbacks(&Answer, &Answer));
  for (const bool referenced : {false, true}) {
    SCOPED_TRACE(referenced ? "boss referenced" : "boss not referenced");
    rigid.calls.clear();
    if (referenced) {
      Ref(FaceAt(block, {6, 3, 5}));
      Ref(FaceAt(block, {5, 3, 6}));
    }
    Ok(api.AddSelectedReference(Ref(FaceAt(block, drag.at))));
    Ok(api.OperationSetDragLinear(At(drag.at), {0, 0, 1}, At(drag.at)));
    ASSERT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear(At({8, 3, 5})));
    const Result<UpdateStatus> update = api.OperationUpdate();
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    if (!referenced) {
      EXPECT_EQ(update.code, ResultTypeRigidFeatureRemovalFailed);
      EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
      EXPECT_THAT(rigid.calls, ElementsAre("remove"));
      EXPECT_TRUE(IsValidSolid(block, kWithBoss));
      EXPECT_NE(FaceAt(block, {5, 3, 6}), 0);
      continue;
    }
    ExpectUpdated(update);
    EXPECT_THAT(rigid.calls, ElementsAre("remove", "recreate"));
    // The top went up by one, and the boss with it: a plain lift, which the recreate callback
    // reads; nothing else moved, and a miss leaves the caller's matrix as it was.
    Double4x4 lift;
    lift.matrix[2][3] = 1;
    ASSERT_TRUE(rigid.bossMotion.has_value());
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_NEAR(rigid.bossMotion->matrix[row][column], lift.matrix[row][column], 1e-9)
            << row << " " << column;
      }
    }
    EXPECT_FALSE(rigid.blockMoved);
    EXPECT_EQ(rigid.blockMotion, Double4x4());
    EXPECT_TRUE(IsValidSolid(block, kWithBoss + 60));
    EXPECT_NE(FaceAt(block, {5, 3, 7}), 0);
    EXPECT_EQ(FaceAt(block, {8, 3, 5}), top);
  }
}

// A step that made the boss again and was then aborted leaves the boss as it was, the one that
// the roll brought back. The next operation, which drags the top without taking the boss off,
// tells the application of that boss, and not of the one that the aborted step made.
TEST_P(RigidBossRecreatedTest, AfterAnAbortedRemakeTheNextOperationTellsOfTheBossInTheModel) {
  Ok(api.SetConfigureAlgorithm(GetParam().algorithm));
  application.api = &api;
  static bool force = true;
  static std::vector<int> told;
  force = true;
  told.clear();
  Ok(api.SetReplaceToolBodyCallback([](int, int, int, int, int, int information) {
    application.api->RPFInformationSetForceRemoveRecreate(information, force);
    return FeatureProcedureCallbackStatusOk;
  }));
  Ok(api.SetRigidProceduralFeatureRemoveRecreateCallbacks(&Answer, &Answer));
  Ok(api.SetFeaturePostApplyCallback(
      [](int, int feature, int, const Double4x4&, bool, ResultType&) { told.push_back(feature); }));
  Ref(FaceAt(block, {6, 3, 5}));
  Ref(FaceAt(block, {5, 3, 6}));
  const int standing = boss;
  const auto dragTop = [&] {
    Ok(api.AddSelectedReference(Ref(FaceAt(block, {8, 3, 4}))));
    Ok(api.OperationSetDragLinear(At({8, 3, 4}), {0, 0, 1}, At({8, 3, 4})));
    EXPECT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear(At({8, 3, 5})));
    ExpectUpdated(api.OperationUpdate());
  };

  dragTop();
  ASSERT_THAT(rigid.calls, ElementsAre("remove", "recreate"));
  ASSERT_NE(rigid.boss, standing);
  Ok(api.OperationAbort());
  Ok(api.OperationClear());
  Ok(api.ClearSelections());
  EXPECT_TRUE(IsValidSolid(block, kWithBoss));
  rigid.boss = standing;

  force = false;
  told.clear();
  dragTop();
  Ok(api.OperationEnd());
  Ok(api.OperationClear());
  EXPECT_THAT(told, ElementsAre(standing));
  EXPECT_NE(FaceAt(block, {5, 3, 7}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    TopDrags, RigidBossRecreatedTest,
    testing::Values(RigidBossDrag{"Top", {8, 3, 4}, ConfigureAlgorithm1, false},
                    RigidBossDrag{"TopSecond", {8, 3, 4}, ConfigureAlgorithm2, false}),
    DragName);

}  // namespace
}  // namespace ZELMO
