/*
 * Tests how procedural features, meaning faces that the application rather than the modeller knows
 * how to make, are taken away before a change to a body and made again after it. The first group
 * of tests builds a boss and a pin on a block, puts lambdas in one global record and runs
 * removals, recreations or face changes that reach those lambdas through callbacks registered on
 * the session. Each test then compares exact volumes, the tracked changes and where the references
 * ended up. The later tests work without that global record and check the mapping, the tool body
 * matching and the pairing of old faces with new ones by label.
 */
#include <functional>
#include <numbers>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "corvane/sheet.h"
#include "foundation/tag_manager.h"
#include "gyx/modelling.h"
#include "options/face_change_options.h"
#include "support/shaping.h"
#include "toolkit/features.h"
#include "update/face_changer.h"
#include "update/feature_sort.h"
#include "update/feature_test.h"
#include "update/mapping_data.h"
#include "update/rpf_information.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr auto kOk = FeatureProcedureCallbackStatusOk;
constexpr auto kFailed = FeatureProcedureCallbackStatusFailed;

// What the application does in its callbacks. Those are plain functions, so this is global.
struct Application {
  // Both mapping tags are null unless the caller of the removal asked for mappings, so a lambda
  // may look them up only in a test that does.
  std::function<FeatureProcedureCallbackStatus(int id, Tag lateBinding, Tag changedTags)> remove;
  std::function<FeatureProcedureCallbackStatus(int id, Tag mapping)> recreate;
  std::function<FeatureProcedureCallbackStatus(const FeatureDefinitionGroups&, Tag)> rigid;
} application;

// A block with a boss, and a pin on the boss.
class ProceduralFeatureTest : public FeatureTest {
 protected:
  // The ids run against the build order: the boss is built first but has the higher id. A result
  // in id order therefore cannot be mistaken for one in recreate order.
  static constexpr int kBoss = 2;
  static constexpr int kPin = 1;
  // The volume that the two cylinders add to the block: the boss has radius 10 and height 20, the
  // pin radius 2 and height 5, so 2000 pi + 20 pi = 2020 pi.
  static constexpr double kBoth = pi * (100 * 20 + 4 * 5);

  ProceduralFeatureTest() {
    // The registered lambdas capture nothing and look up the global at each call, so a test can
    // swap the behaviour between two operations without registering again. An empty std::function
    // throws when it is called, so a test must assign the member before it starts an operation
    // that reaches it.
    session->SetComplexProceduralFeatureCallbacks(
        [](int, int, int, int id, int late, int changed) {
          return application.remove(id, late, changed);
        },
        [](int, int, int, int id, int mapping) { return application.recreate(id, mapping); },
        nullptr, nullptr);
    const auto rigid = [](int, const FeatureDefinitionGroups& groups, int information) {
      return application.rigid(groups, information);
    };
    // One function serves both removal and recreation and is not told which is running. A test
    // tells them apart by assigning a new lambda before each.
    session->SetRigidProceduralFeatureRemoveRecreateCallbacks(rigid, rigid);
  }
  // The lambdas capture locals of the test body by reference. Clearing the global here keeps them
  // from outliving those locals and being called by the next test.
  ~ProceduralFeatureTest() override { application = {}; }

  // Makes one cylinder and its feature from the wall and the cap, with the face it stands on as
  // the third set of faces. With level at 40 the pin has its foot at 60, so its wall is found at
  // (32, 30, 61), its cap at (30, 30, 65) and the boss's top at (33, 30, 60). The entries for this
  // id are overwritten, so a rebuilt feature replaces the old tags.
  void Build(int id, GYX_feat_type type) {
    const double radius = id == kBoss ? 10 : 2, height = id == kBoss ? 20 : 5;
    const double foot = id == kBoss ? level : level + 20;
    AddBoss(body, {30, 30, foot}, radius, height);
    faces[id] = {FaceAt(body, {30 + radius, 30, foot + 1}), FaceAt(body, {30, 30, foot + height})};
    references[id] = Refer(faces[id][0]);
    features[id] = MakeFeature(type, id, faces[id], {FaceAt(body, {31 + radius, 30, foot})});
  }
  std::vector<FeatureBodyId> BuildBoth(GYX_feat_type type) {
    // The boss must come first, because the pin stands on its top and looks for that face there.
    // The returned list is therefore in recreate order.
    Build(kBoss, type);
    Build(kPin, type);
    return {FeatureBodyId(features[kBoss]), FeatureBodyId(features[kPin])};
  }

  // The pin goes through the engine, in an operation of its own; the boss behind its back.
  FeatureProcedureCallbackStatus Remove(int id) {
    // The id is recorded before anything can fail, so the order also shows attempts that did not
    // succeed.
    order.push_back(id);
    // Only the feature goes here; its entry in the map stays, so a test can still name the feature
    // by its old tag afterwards.
    ToolkitFeatDelete(features[id]);
    const GYX_error error = id == kPin ? Model::FaceDelete(session, faces[id], {}, tracking)
                                       : GYX_FACE_delete(faces[id], {}, nullptr);
    return error ? kFailed : kOk;
  }

  const Tag body = MakeBlock(100, 60, 40);
  const Tag roof = FaceAt(body, {80, 30, 40});
  // Height of the block's roof, read by each later build. A test that moves the roof must set this
  // before it rebuilds, or the boss would be looked for at the wrong height.
  double level = 40;
  std::map<int, Tags> faces;
  std::map<int, Tag> features;
  std::map<int, Tag> references;  // Each to the wall of its feature.
  // The ids in the order in which their removal was asked for.
  std::vector<int> order;
};

TEST_F(ProceduralFeatureTest, ComplexFeaturesGoTopDownAndComeBackBottomUpOnTheChangedBody) {
  std::vector<FeatureBodyId> list = BuildBoth(GYX_feat_complex_c);
  // The list is put in the wrong order on purpose, pin before boss, so that the sort has something
  // to correct.
  std::swap(list[0], list[1]);
  FeatureSort::SortFeaturesInRecreateOrder(session, list);
  const Tag onRoof = Refer(roof);

  // The late binding is reported for the boss only, while both features report a changed tag: 1 to
  // 10 for the pin and 2 to 20 for the boss.
  application.remove = [&](int id, Tag lateBinding, Tag changedTags) {
    session->FindMappingDataFromTag(changedTags)->AddEntry(id, 10 * id, true);
    if (id == kBoss) session->FindMappingDataFromTag(lateBinding)->AddEntry(0, roof, true);
    return Remove(id);
  };
  // Both maps start with an entry of their own, which shows how the call treats old content: the
  // late bindings keep 7 and gain 0, while the changed tags lose 7 and hold just what the
  // callbacks added.
  std::multimap<int, int> lateBindings = {{7, 7}}, changedTags = {{7, 7}};
  std::map<Tag, Tags> bound;
  ASSERT_EQ(Model::RemoveComplexProceduralFeatures(session, {}, list,
                                                   {.withMapping = true,
                                                    .lateBindings = &lateBindings,
                                                    .changedTags = &changedTags,
                                                    .lateBoundValues = &bound}),
            ResultTypeOk);
  // The list is in recreate order and removal walks it backwards, so the pin goes before the boss
  // that carries it.
  EXPECT_THAT(order, ElementsAre(kPin, kBoss));
  EXPECT_TRUE(IsValidSolid(body, 240000));
  EXPECT_THAT(lateBindings, ElementsAre(Pair(0, roof), Pair(7, 7)));
  EXPECT_THAT(changedTags, ElementsAre(Pair(1, 10), Pair(2, 20)));
  // The bound values are filed under the tag of the feature whose callback reported them, so the
  // pin, which reported none, has no entry.
  EXPECT_THAT(bound, ElementsAre(Pair(features[kBoss], Tags{roof})));

  // The nested operation and the outer one each followed their own part.
  for (const int id : {kPin, kBoss}) {
    EXPECT_EQ(EntityOf(references[id]), kNullTag);
    EXPECT_THAT(Changes(), Contains(Change{TrackingDataTypeDeleted, {faces[id][0]}, {}}));
  }
  // The attributes that follow references during an operation must be gone from the body once it
  // ends.
  EXPECT_EQ(CountAttributes(body, session->GetReferenceTrackingAttdef()), 0);

  // The roof rises from 40 to 50 while the features are away, so the block grows to 100 * 60 * 50
  // = 300000. The level has to follow before the features are built again.
  ASSERT_EQ(Offset({roof}, 10), GYX_ERROR_none_c);
  level = 50;
  application.recreate = [&](int id, Tag mapping) {
    Build(id, GYX_feat_complex_c);
    session->FindMappingDataFromTag(mapping)->AddEntry(id, features[id], true);
    return kOk;
  };
  std::multimap<int, int> mapping;
  ASSERT_EQ(Model::RecreateComplexProceduralFeatures(session, list, &mapping), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body, 300000 + kBoth));
  // The multimap sorts by id, so the pin comes first here although the boss was rebuilt first.
  EXPECT_THAT(mapping, ElementsAre(Pair(kPin, features[kPin]), Pair(kBoss, features[kBoss])));
  EXPECT_EQ(EntityOf(onRoof), roof);
}

// Whichever face survives the inner merge, the outer operation must find the reference on it.
TEST_F(ProceduralFeatureTest, AnOuterOperationFindsTheReferencesThatAnInnerOneMovedOrMade) {
  const std::vector<FeatureBodyId> list = BuildBoth(GYX_feat_complex_c);
  // The bar is 10 high up to x = 30 and 8 high from there to x = 40. The first round puts the
  // reference on the high face, the second on the low one, since either may be the one that
  // disappears in the merge.
  for (const double x : {10.0, 35.0}) {
    const Tag bar = MakeProfiledBar({{0, 0}, {40, 0}, {40, 8}, {30, 8}, {30, 10}, {0, 10}}, 10);
    const Tag reference = Refer(FaceAt(bar, {x, 5, x < 30 ? 10.0 : 8.0}));
    Tag late = kNullTag;
    // The inner work changes the set of references in three ways while the outer operation is
    // open: one is made, one that existed before is destroyed, and one may move to another face in
    // the merge.
    application.recreate = [&](int, Tag) {
      late = Refer(FaceAt(bar, {0, 5, 5}));
      session->FindInReferenceMap(FaceAt(bar, {40, 5, 5}))->Destroy();
      // Raising the low face by 2 brings it from 8 to 10, level with its neighbour, and the two
      // become one face. The reference must be on that face as soon as the inner operation
      // returns.
      EXPECT_EQ(Offset({FaceAt(bar, {35, 5, 8})}, 2), GYX_ERROR_none_c);
      EXPECT_EQ(EntityOf(reference), FaceAt(bar, {20, 5, 10}));
      // Deleting the bar inside the callback leaves it to the outer operation to clear both
      // references, the moved one and the new one, which is checked after the call.
      utils.EntityDelete(bar);
      return kOk;
    };
    // This reference exists before the outer operation starts, so the callback destroys one that
    // the operation already knew.
    Refer(FaceAt(bar, {40, 5, 5}));
    ASSERT_EQ(Model::RecreateComplexProceduralFeatures(session, {list[0]}), ResultTypeOk);
    EXPECT_EQ(EntityOf(reference), kNullTag);
    EXPECT_EQ(EntityOf(late), kNullTag);
  }
}

TEST_F(ProceduralFeatureTest, FacesThatMergeAndThenSplitEachKeepAReferenceOfTheirOwn) {
  const std::vector<FeatureBodyId> list = BuildBoth(GYX_feat_complex_c);
  // The slot from x = 15 to 25 runs past both sides of the bar and parts its top into two faces, 0
  // to 15 and 25 to 40.
  const Tag bar = CutPocket(MakeBlock(40, 10, 10), {15, -1, 8}, {25, 11, 11});
  const Tag first = Refer(FaceAt(bar, {5, 5, 10})), second = Refer(FaceAt(bar, {35, 5, 10}));
  application.recreate = [&](int, Tag) {
    // The pad fills the slot and makes the top one face; the new slot from 10 to 20 parts it again
    // into 0 to 10 and 20 to 40. The points at x = 5 and x = 35 lie on different faces before and
    // after.
    CutPocket(AddPad(bar, {15, 0, 8}, {25, 10, 10}), {10, -1, 8}, {20, 11, 11});
    return kOk;
  };
  ASSERT_EQ(Model::RecreateComplexProceduralFeatures(session, {list[0]}), ResultTypeOk);
  // Which reference gets which face is left open, but the two must not end up on the same one.
  EXPECT_THAT((Tags{EntityOf(first), EntityOf(second)}),
              testing::UnorderedElementsAre(FaceAt(bar, {5, 5, 10}), FaceAt(bar, {35, 5, 10})));
}

TEST_F(ProceduralFeatureTest, AFaceThatMergesIntoOneThatHasSplitLeavesNoReferenceDangling) {
  const std::vector<FeatureBodyId> list = BuildBoth(GYX_feat_complex_c);
  // The large face at the left survives the merge.
  const Tag bar = CutPocket(MakeBlock(40, 10, 10), {30, -1, 8}, {35, 11, 11});
  const Tag large = Refer(FaceAt(bar, {5, 5, 10})), small = Refer(FaceAt(bar, {38, 5, 10}));
  application.recreate = [&](int, Tag) {
    // The slot from 2 to 4 first splits the large face into 0 to 2 and 4 to 30. The pad then joins
    // the second piece to the small face, giving one face from 4 to 40.
    AddPad(CutPocket(bar, {2, -1, 8}, {4, 11, 11}), {30, 0, 8}, {35, 10, 10});
    return kOk;
  };
  ASSERT_EQ(Model::RecreateComplexProceduralFeatures(session, {list[0]}), ResultTypeOk);
  EXPECT_TRUE(utils.IsEntity(EntityOf(large)));
  // The small face may have lost its identity in the merge, so its reference may be empty or on
  // the merged face, but not on a tag that is no longer there.
  EXPECT_THAT(EntityOf(small), testing::AnyOf(kNullTag, FaceAt(bar, {38, 5, 10})));
}

// The application's change runs in an operation of its own inside the recreation. The call's
// tracking data must name what that change did, once, and nothing when it failed.
TEST_F(ProceduralFeatureTest, ANestedChangeIsTrackedExactlyOnceOrNotAtAll) {
  const std::vector<FeatureBodyId> list = BuildBoth(GYX_feat_complex_c);
  const Tag floor = FaceAt(body, {50, 30, 0});
  const Tag reference = Refer(floor);
  double distance = -100;  // Through the whole body: the toolkit refuses it.
  // The distance is captured by reference, so the same callback fails in the first call and
  // succeeds in the second.
  application.recreate = [&](int, Tag) {
    return Offset({floor}, distance) == GYX_ERROR_none_c ? kOk : kFailed;
  };
  EXPECT_EQ(Model::RecreateComplexProceduralFeatures(session, {list[0]}),
            ResultTypeFeatureCallbackFailed);
  EXPECT_TRUE(IsValidSolid(body, 240000 + kBoth));
  EXPECT_THAT(Changes(), IsEmpty());
  EXPECT_EQ(EntityOf(reference), floor);

  distance = 5;
  ASSERT_EQ(Model::RecreateComplexProceduralFeatures(session, {list[0]}), ResultTypeOk);
  // The floor moves down by 5, so the block is 100 * 60 * 45 = 270000. The boss and the pin stand
  // on the roof and do not change.
  EXPECT_TRUE(IsValidSolid(body, 270000 + kBoth));
  std::vector<Change> expected;
  // Moving the floor also modifies its four edges, now at z = -5. The unordered match accepts
  // exactly these five records, so a change recorded by both the inner and the outer operation
  // would fail it.
  for (const Tag entity : {floor, EdgeAt(body, {50, 0, -5}), EdgeAt(body, {50, 60, -5}),
                           EdgeAt(body, {0, 30, -5}), EdgeAt(body, {100, 30, -5})}) {
    expected.push_back({TrackingDataTypeModified, {}, {entity}});
  }
  EXPECT_THAT(Changes(), testing::UnorderedElementsAreArray(expected));
  EXPECT_EQ(EntityOf(reference), floor);
  EXPECT_EQ(CountAttributes(body, session->GetReferenceTrackingAttdef()), 0);
}

TEST_F(ProceduralFeatureTest, AComplexRemovalStopsAtWhatIsInItsWayAndSaysWhy) {
  const std::vector<FeatureBodyId> list = BuildBoth(GYX_feat_complex_c);
  const auto [boss, pin] = std::pair(list[0], list[1]);
  application.remove = [&](int id, Tag lateBinding, Tag changedTags) {
    // No mapping was asked for in this test, so no mapping is lent to the callback.
    EXPECT_EQ(lateBinding + changedTags, kNullTag);
    order.push_back(id);
    return id == kBoss ? kFailed : kOk;
  };

  // The pin stands on the boss, so checking the boss finds the pin as a further feature, and the
  // call returns before it removes anything.
  const Tags check = {boss.feature};
  std::vector<FeatureBodyId> further;
  const ComplexFeatureRemoval checked{.featuresToCheck = &check, .furtherFeatures = &further};
  EXPECT_EQ(Model::RemoveComplexProceduralFeatures(session, {}, {boss}, checked),
            ResultTypeFurtherFeaturesFound);
  EXPECT_THAT(further, ElementsAre(pin));
  // Naming the pin in the second argument turns the answer into a callback failure although the
  // callback was not run, as the empty order below shows.
  EXPECT_EQ(Model::RemoveComplexProceduralFeatures(session, {pin.feature}, {boss}, checked),
            ResultTypeFeatureCallbackFailed);
  EXPECT_THAT(order, IsEmpty());

  std::set<Tag> removed;
  // The pin is listed twice but removed once. The boss then refuses, so the set names just the
  // pin: it holds what was really removed, also when the call as a whole fails.
  EXPECT_EQ(Model::RemoveComplexProceduralFeatures(session, {}, {boss, pin, pin},
                                                   {.removedFeatures = &removed}),
            ResultTypeFeatureCallbackFailed);
  EXPECT_THAT(order, ElementsAre(kPin, kBoss));
  EXPECT_THAT(removed, ElementsAre(pin.feature));

  application.recreate = [](int, Tag) { return kFailed; };
  EXPECT_EQ(Model::RecreateComplexProceduralFeatures(session, list),
            ResultTypeFeatureCallbackFailed);

  // Deleting the pin's faces directly in the toolkit leaves a feature that no longer has the faces
  // it was made with, and removal refuses it.
  ASSERT_EQ(GYX_FACE_delete(faces[kPin], {}, nullptr), GYX_ERROR_none_c);
  EXPECT_EQ(Model::RemoveComplexProceduralFeatures(session, {}, list),
            ResultTypeFeatureNotPristine);
  // One request stops both calls, and the abort is reported ahead of the damaged pin. It is not
  // cleared before the callbacks are taken away, yet their absence is what the last two calls
  // report.
  ZELMO::StaticData::RequestAbort();
  EXPECT_EQ(Model::RemoveComplexProceduralFeatures(session, {}, list), ResultTypeAborted);
  EXPECT_EQ(Model::RecreateComplexProceduralFeatures(session, list), ResultTypeAborted);
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Model::RemoveComplexProceduralFeatures(session, {}, list),
            ResultTypeFeatureCallbackNotSet);
  EXPECT_EQ(Model::RecreateComplexProceduralFeatures(session, list),
            ResultTypeFeatureCallbackNotSet);
}

TEST_F(ProceduralFeatureTest, RigidFeaturesGoAndComeBackInGroupsUnderNewTags) {
  BuildBoth(GYX_feat_rigid_c);
  // Copied before the rebuild, because building again overwrites the tags that the new ones are to
  // be compared with.
  const std::map<int, Tag> oldTags = features;
  FeatureSort::TagLists groups;
  // Only the boss is asked for; the pin is brought in because it depends on the boss.
  ASSERT_TRUE(FeatureSort::GetSortedArrayOfFeaturesAndDependenciesInRemoveOrder(
      session, {features[kBoss]}, groups));

  FeatureDefinitionGroups definitions;
  std::map<Tag, Tag> newTags;
  application.rigid = [](const FeatureDefinitionGroups&, Tag) { return kFailed; };
  EXPECT_EQ(Model::RemoveRigidFeatures(session, groups, {}, definitions),
            ResultTypeFeatureCallbackFailed);
  EXPECT_EQ(Model::RecreateRigidFeatures(session, nullptr, definitions, newTags),
            ResultTypeFeatureCallbackFailed);
  EXPECT_THAT(newTags, IsEmpty());

  application.rigid = [&](const FeatureDefinitionGroups& given, Tag) {
    for (const ZELMO::FeatureDefinitionData& feature : given[0]) Remove(feature.GetFeatureId());
    return kOk;
  };
  ASSERT_EQ(Model::RemoveRigidFeatures(session, groups, {}, definitions), ResultTypeOk);
  EXPECT_THAT(order, ElementsAre(kPin, kBoss));
  EXPECT_TRUE(IsValidSolid(body, 240000));
  EXPECT_EQ(EntityOf(references[kBoss]), kNullTag);

  // The tag handed to the callback is kept, to show that it names something during the call and
  // nothing once the call has returned.
  Tag lent = kNullTag;
  application.rigid = [&](const FeatureDefinitionGroups&, Tag information) {
    EXPECT_TRUE(session->FindTaggedEntityFromTag(lent = information));
    BuildBoth(GYX_feat_rigid_c);
    return kOk;
  };
  ASSERT_EQ(Model::RecreateRigidFeatures(session, nullptr, definitions, newTags), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body, 240000 + kBoth));
  EXPECT_THAT(newTags, ElementsAre(Pair(oldTags.at(kBoss), features[kBoss]),
                                   Pair(oldTags.at(kPin), features[kPin])));
  EXPECT_FALSE(session->FindTaggedEntityFromTag(lent));
}

TEST_F(ProceduralFeatureTest, AClashWithAComplexFeatureListsItAndMayFailTheChange) {
  Build(kBoss, GYX_feat_complex_c);
  const Tag end = FaceAt(body, {0, 30, 20});
  std::vector<FeatureBodyId> met;
  session->SetDiscoveredCPFUpdateBehaviour(DiscoveredCPFUpdateBehaviourTypeFail);
  // The end face would move from x = 0 to x = 25, into the foot of the boss, which covers x = 20
  // to 40. With the behaviour set to fail, the offset must return an error, list the boss and
  // leave the body as it was.
  EXPECT_NE(Offset({end}, -25, {.procFeatures = &met}), GYX_ERROR_none_c);
  EXPECT_THAT(met, ElementsAre(FeatureBodyId(features[kBoss], body, kBoss)));
  EXPECT_TRUE(IsValidSolid(body, 240000 + 2000 * pi));
}

// A face change that failed, or an application that stops the update, must leave the rigid
// features where they are and say which it was: a stop is never reported as a change done.
TEST_F(ProceduralFeatureTest, RemovingRigidFeaturesAroundAFailedChangeStopsAsTheCallerAsks) {
  BuildBoth(GYX_feat_rigid_c);
  bool removed = false;
  // Latches to true as soon as a group that is not empty is handed over, so it shows over all runs
  // that no removal was asked for.
  application.rigid = [&](const FeatureDefinitionGroups& groups, Tag) {
    removed = removed || !groups.IsEmpty();
    return kOk;
  };
  UpdateManager update(session);
  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray laminarEdges;
  FaceChanger changer(session, {ZELMOBody(body)}, connections, laminarEdges, {});
  FaceChangeOptions options;
  GYX_ENTITY_track_r_s changes;
  std::vector<MappingData*> mappings;
  std::map<Tag, Tag> replaced;
  const std::map<Tag, ZELMOBody> toolCopies = {{features[kBoss], ZELMOBody(body)}};
  // Runs the update once and requests an abort when the given code position is reached. The
  // observer and the request are global, so both are reset before returning, or one run would stop
  // the next.
  const auto apply = [&](int status, CodePosition stop) {
    result = ResultTypeOk;
    ZELMO::StaticData::Settings().codePositionObserver = [stop](CodePosition position) {
      if (position == stop) ZELMO::StaticData::RequestAbort();
    };
    const int answer = update.ApplyFaceChangesWithRPFsRemoved(status, toolCopies, changer, options,
                                                              changes, mappings, replaced, result);
    ZELMO::StaticData::Settings().codePositionObserver = nullptr;
    ZELMO::StaticData::ClearAbortRequest();
    return answer;
  };
  constexpr int kFailedChange = 5;
  const struct {
    const char* name;
    int status;
    CodePosition stop;
    // The answer hands back the status that went in, also after a stop. In the third case it is 0
    // with an aborted result, so a caller has to read both to know that nothing was done.
    int answer;
    ResultType result;
  } cases[] = {
      {"no reported face is of a rigid feature", kFailedChange, CodePositionNone, kFailedChange,
       ResultTypeOk},
      {"stopped after the change failed", kFailedChange, CodePositionRigidFeatureRemoval,
       kFailedChange, ResultTypeAborted},
      {"stopped before anything was removed", 0, CodePositionRigidFeatureRemoval, 0,
       ResultTypeAborted},
  };
  for (const auto& run : cases) {
    SCOPED_TRACE(run.name);
    EXPECT_EQ(apply(run.status, run.stop), run.answer);
    EXPECT_EQ(result, run.result);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(IsValidSolid(body, 240000 + kBoth));
  }
  session->SetRigidProceduralFeatureRemoveRecreateCallbacks(nullptr, nullptr);
  EXPECT_EQ(apply(kFailedChange, CodePositionRigidFeatureRemoval), kFailedChange);
  EXPECT_EQ(result, ResultTypeOk) << "without callbacks nothing is tried, so nothing stops";
}

// An application that has every rigid feature taken away and made again around a face change.
FeatureProcedureCallbackStatus ForceRemoveAndRecreate(int interaction, int, int, int, int,
                                                      int information) {
  Interaction* session = TagManager::FindInteractionFromTag(interaction);
  // A dynamic cast of null gives null, so the one check below covers an unknown session, an
  // unknown tag and a tag of another kind.
  auto* record = dynamic_cast<RPFInformation*>(
      session ? session->GetTagManager()->FindTaggedEntityFromTag(information) : nullptr);
  if (!record) return kFailed;
  record->SetForceRemoveRecreate(true);
  return kOk;
}

// A removal that the application forces cannot be done without its callbacks: the step is
// refused before it solves and the block keeps its boss.
TEST_F(ProceduralFeatureTest, AForcedRemovalWithoutItsCallbacksRefusesTheStep) {
  session->SetRigidProceduralFeatureRemoveRecreateCallbacks(nullptr, nullptr);
  session->SetReplaceToolBodyCallback(ForceRemoveAndRecreate);
  Build(kBoss, GYX_feat_rigid_c);
  Select(roof);
  ASSERT_EQ(session->OperationSetDragLinear({80, 30, 40}, {0, 0, 1}, {80, 30, 40}), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  // The step itself is accepted; the refusal appears in the update, as a failed solve whose result
  // names the missing callbacks.
  ASSERT_EQ(session->OperationStepDragLinear({80, 30, 41}), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusSolveFailed);
  EXPECT_EQ(result, ResultTypeRigidFeatureCallbacksNotSet);
  EXPECT_TRUE(IsValidSolid(body, 240000 + pi * 100 * 20));
  // The roof is still found at its old height, so the drag by 1 left no trace.
  EXPECT_EQ(FaceAt(body, {80, 30, 40}), roof);
}

// ---- The records that the callbacks fill

TEST_F(FeatureTest, AMappingKeepsItsEntriesInKeyOrderAndRollsBack) {
  session->EnableRollback();
  auto* mapping = new MappingData(session, MappingData::ValidateUniqueKey);
  EXPECT_EQ(mapping->AddEntry(3, 7, true), ResultTypeOk);
  const Tag mark = session->CreateMark();
  // With true as the last argument a key that is already there is refused; with false the next
  // line gets through with the same key.
  EXPECT_EQ(mapping->AddEntry(3, 8, true), ResultTypeFailure);
  EXPECT_EQ(mapping->AddEntry(3, 9, false), ResultTypeOk);
  EXPECT_EQ(mapping->AddEntry(1, 5, true), ResultTypeOk);
  EXPECT_TRUE(mapping->RemoveEntry(1));
  EXPECT_FALSE(mapping->RemoveEntry(2));

  int value = 0;
  // The 1 is a position and not a key: the value 9 was added under key 3.
  EXPECT_TRUE(mapping->GetEntry(1, nullptr, &value));
  EXPECT_EQ(value, 9);
  // The recent entries are in the order they were added and still hold the one since removed, but
  // not the refused 8.
  EXPECT_THAT(mapping->GetRecentEntries(), ElementsAre(Pair(3, 7), Pair(3, 9), Pair(1, 5)));
  // Rolling back undoes the additions and the removal made after the mark, leaving just the entry
  // from before it.
  session->RollToMark(mark);
  EXPECT_THAT(mapping->GetEntries(), ElementsAre(Pair(3, 7)));
}

TEST_F(FeatureTest, ALateBindingNeedsAFreePlaneOfTheSameBodyOnAPlanarFace) {
  const Dir up(0, 0, 1);
  const Tag plane = utils.PlaneCreate({0, 0, 4}, up, nullptr, block);
  const Tag cylinder = FaceAt(MakeCylinder(1, 1), {1, 0, 0.5});
  // The order matters: the second row is a duplicate only because the first was accepted. The
  // plane lies at the height of the top, so it fits there and is not coincident with the bottom. A
  // null plane is accepted, a null face is not.
  const std::tuple<Tag, Tag, ResultType> cases[] = {
      {plane, top, ResultTypeOk},
      {plane, top, ResultTypeDuplicate},
      {utils.GetGeometry(top), top, ResultTypeBadInput},
      {plane, kNullTag, ResultTypeBadInput},
      {utils.PointCreate({}, block), top, ResultTypeNotSupported},
      {plane, cylinder, ResultTypeNotSupported},
      {utils.PlaneCreate({0, 0, 4}, up), top, ResultTypeDifferentBodies},
      {plane, bottom, ResultTypePlaneNotCoincident},
      {kNullTag, bottom, ResultTypeOk}};
  auto* mapping = new MappingData(session, MappingData::ValidateLateBinding);
  for (const auto& [key, face, expected] : cases) {
    EXPECT_EQ(mapping->AddEntry(key, face, true), expected) << key << " " << face;
  }
}

TEST_F(FeatureTest, AToolBodyMustMatchItsTargetBeforeItsLabelsCanBeUsed) {
  RPFInformation* information = RPFInformation::Create(session, false);
  information->SetTargetFeature(MakeFeature(GYX_feat_rigid_c, 7, {top}));
  // Makes a sheet body from copies of the given faces, gives it a feature with the given id and
  // offers it as the tool. The target has id 7 and one face, so each refused offer below breaks
  // one condition: the partition, the id or the number of faces.
  const auto offer = [&](const Tags& faces, int identifier, bool inOwnPartition) {
    Tags sheets;
    FaceMakeSheetBodies(faces, {}, nullptr, sheets);
    const ZELMOBody sheet(sheets.front());
    if (inOwnPartition) sheet.ChangePartition(session->GetVersion(), session->GetZELMOPartition());
    MakeFeature(GYX_feat_rigid_c, identifier, BodyFaces(sheet.GetTag()));
    information->SetToolBody(sheet, result);
    return result;
  };
  EXPECT_EQ(offer({side}, 7, false), ResultTypeWrongEntityKind);
  EXPECT_EQ(offer({side}, 8, true), ResultTypeFeatureMismatch);
  EXPECT_EQ(offer({side, bottom}, 7, true), ResultTypeCanonicalCountMismatch);
  // The refused offers left no usable tool body, so even label 1, which the target has, is
  // rejected.
  information->SetTargetToToolLabelRelationship(1, 1, RPFLabelRelationshipTypeReplace, result);
  EXPECT_EQ(result, ResultTypeBadLabel);

  EXPECT_EQ(offer({side}, 7, true), ResultTypeOk);
  // Only replacement is known, even between labels that are.
  information->SetTargetToToolLabelRelationship(1, 1, static_cast<RPFLabelRelationshipType>(1),
                                                result);
  EXPECT_EQ(result, ResultTypeNotSupported);
  // The first pass sets the relationship and the shell; the second repeats both and is refused,
  // leaving the shell 42 in place.
  for (const ResultType expected : {ResultTypeOk, ResultTypeDuplicate}) {
    information->SetTargetToToolLabelRelationship(1, 1, RPFLabelRelationshipTypeReplace, result);
    EXPECT_EQ(result, expected);
    information->SetTargetLabelToolShell(1, 42, result);
    EXPECT_EQ(result, expected);
  }
  EXPECT_EQ(information->GetTargetLabelToolShell(1, result), 42);
  // After clearing, the label is unknown again, so the lookup gives a null tag and reports bad
  // input.
  information->Clear();
  EXPECT_EQ(information->GetTargetLabelToolShell(1, result), kNullTag);
  EXPECT_EQ(result, ResultTypeBadInput);
}

// The old faces of a rebuilt feature are paired with the new ones by their labels, through the
// application's remapping when it gives one; a body without the feature cannot take its place.
TEST_F(FeatureTest, ARebuiltFeatureTakesOverTheOldFacesByTheirLabels) {
  // The labels follow the order of the faces: the top has label 1 and the side label 2, in the old
  // feature as in the rebuilt one.
  const Tag feature = MakeFeature(GYX_feat_rigid_c, 7, {top, side});
  const ZELMOBody rebuilt(MakeBlock(10, 6, 5));
  const Tag newTop = FaceAt(rebuilt.GetTag(), {5, 3, 5});
  const Tag newSide = FaceAt(rebuilt.GetTag(), {10, 3, 2});
  MakeFeature(GYX_feat_rigid_c, 7, {newTop, newSide});
  const ZELMOBody stranger(MakeBlock(10, 6, 5));
  MakeFeature(GYX_feat_rigid_c, 8, {FaceAt(stranger.GetTag(), {5, 3, 5})});

  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray laminarEdges;
  // Each old face paired with the kernel identifier of its new face. The new faces stand in a
  // copy of the rebuilt body, which keeps the identifiers and lives as long as the face changer.
  std::map<Tag, int> paired;
  const auto reintegrate = [&](const ZELMOBody& body, const std::map<int, int>& remap,
                               bool allowUnmapped) {
    FaceChanger changer(session, {block}, connections, laminarEdges, {});
    std::map<Tag, Tag> replaced;
    const ResultType answer = session->SetupReintegrateOperations(
        feature, body, Xform(), {.labelRemap = remap}, changer, allowUnmapped, replaced);
    paired.clear();
    // The identifiers must be read while the face changer still exists, because the tags of the
    // new faces end with it.
    for (const auto& [old, now] : replaced) paired[old] = utils.EntityGetIdentifier(now);
    return answer;
  };
  const int topIdentifier = utils.EntityGetIdentifier(newTop);
  const int sideIdentifier = utils.EntityGetIdentifier(newSide);

  EXPECT_EQ(reintegrate(ZELMOBody(), {}, true), ResultTypeOk);
  EXPECT_EQ(reintegrate(stranger, {}, true), ResultTypeFailure);
  EXPECT_THAT(paired, IsEmpty());
  // Without a remapping, and with unmapped labels not allowed, the call succeeds but pairs
  // nothing.
  EXPECT_EQ(reintegrate(rebuilt, {}, false), ResultTypeOk);
  EXPECT_THAT(paired, IsEmpty());

  ASSERT_EQ(reintegrate(rebuilt, {}, true), ResultTypeOk);
  EXPECT_EQ(paired, (std::map<Tag, int>{{top, topIdentifier}, {side, sideIdentifier}}));
  // The remapping sends old label 1 to new label 2, so the old top is paired with the new side.
  // Old label 2 is not in the remapping and is left out, because unmapped labels are not allowed.
  ASSERT_EQ(reintegrate(rebuilt, {{1, 2}}, false), ResultTypeOk);
  EXPECT_EQ(paired, (std::map<Tag, int>{{top, sideIdentifier}}));
}

}  // namespace
}  // namespace ZELMOUNIT017
