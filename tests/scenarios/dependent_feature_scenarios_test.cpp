// Features that must go with the ones an edit takes off: the application is asked to take away
// every feature that stands on, or turns up against, a feature it removes, and to make them all
// again in the order in which they depend on one another.

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "corvane/memory.h"
#include "corvane/model.h"
#include "gyx/features.h"
#include "gyx/modelling.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;
using testing::ElementsAre;

// A stack of round features on the block's top, each a complex feature that the application makes
// by its own procedure: a boss, a pin on the boss's roof and a cap on the pin's roof. The boss
// stands on the top; whether the pin and the cap stand on the roof below them, or are placed by a
// frame of the application's own, each test says. A lug, made by one test, is the fourth.
enum Part { kBoss = 1, kPin = 2, kCap = 3, kLug = 4 };

struct Round {
  double radius, height, foot;
};
constexpr Round kRounds[] = {{}, {1, 2, 4}, {0.5, 1, 6}, {0.25, 0.5, 7}};

// What the application hears and does. Its callbacks are plain functions, so this is global.
struct Application {
  std::function<FeatureProcedureCallbackStatus(Part)> remove;
  std::function<FeatureProcedureCallbackStatus(Part)> recreate;
  std::vector<std::string> calls;
} application;

std::string Call(const char* what, int part) { return what + std::string(" ") + "0bpcl"[part]; }

class DependentFeatureScenarioTest : public ScenarioTest {
 protected:
  DependentFeatureScenarioTest() {
    Ok(api.SetComplexProceduralFeatureCallbacks(
        [](int, int, int, int id, int, int) {
          application.calls.push_back(Call("remove", id));
          return application.remove(static_cast<Part>(id));
        },
        [](int, int, int, int id, int) {
          application.calls.push_back(Call("recreate", id));
          return application.recreate(static_cast<Part>(id));
        },
        nullptr, nullptr));
    application.remove = [this](Part part) { return Remove(part); };
    application.recreate = [this](Part part) { return Build(part); };
  }
  ~DependentFeatureScenarioTest() override { application = {}; }

  // The roof of a part, where it is now.
  int RoofOf(Part part) const {
    const Round& round = kRounds[part];
    return FaceAt(block, {5 + round.radius * 0.9, 3, round.foot + round.height});
  }

  // The face that a part stands on, or none.
  int UnderOf(Part part) const {
    if (part == kBoss) return top;
    if (part == kPin) return pinOnBoss ? RoofOf(kBoss) : 0;
    return capOnPin ? RoofOf(kPin) : 0;
  }

  FeatureProcedureCallbackStatus Build(Part part) {
    const Round& round = kRounds[part];
    AddBoss(block, {5, 3, round.foot}, round.radius, round.height);
    const int wall = FaceAt(block, {5 + round.radius, 3, round.foot + round.height / 2});
    const int roof = RoofOf(part);
    const int members[] = {wall, roof};
    const int labels[] = {1, 2};
    GYX_TOPOL_make_feat_o_s options;
    if (const int under = UnderOf(part)) {
      options.unders = {under};
      options.under_labels = {1};
    }
    options.type = GYX_feat_complex_c;
    int feature = 0;
    const GYX_error error = GYX_TOPOL_make_feat(members, labels, 2, part, options, &feature);
    features[part] = feature;
    return error ? FeatureProcedureCallbackStatusFailed : FeatureProcedureCallbackStatusOk;
  }

  // The feature's own faces go, and the faces round them close the gap.
  FeatureProcedureCallbackStatus Remove(Part part) {
    int count = 0;
    SLB_tag* members = nullptr;
    int* labels = nullptr;
    if (GYX_FEAT_ask_topols(features[part], &count, &members, &labels)) {
      return FeatureProcedureCallbackStatusFailed;
    }
    const std::vector<int> faces(members, members + count);
    SLB_MEMORY_free(members);
    SLB_MEMORY_free(labels);
    const GYX_error deleted = GYX_FEAT_delete(features[part]);
    const GYX_error removed = GYX_FACE_delete(faces, GYX_FACE_delete_o_s{}, nullptr);
    return deleted || removed ? FeatureProcedureCallbackStatusFailed
                              : FeatureProcedureCallbackStatusOk;
  }

  std::map<int, int> features;
  bool pinOnBoss = false;
  bool capOnPin = false;
};

// ---- Taken off when the edit starts

// The boss is edited; the pin and the cap go with it, found either together, or the cap only once
// the pin has gone and left it standing on the boss's roof.
struct StackCase {
  const char* name;
  bool capOnPin;
  std::vector<std::string> removals;
};

class FeatureStackTest : public DependentFeatureScenarioTest,
                         public testing::WithParamInterface<StackCase> {
 protected:
  FeatureStackTest() {
    capOnPin = GetParam().capOnPin;
    for (Part part : {kBoss, kPin, kCap}) Build(part);
    Ok(api.OperationSetEditFeatures({features[kBoss]}));
  }
  static constexpr double kWhole = 240 + pi * (2 + 0.25 + 0.03125);
};

TEST_P(FeatureStackTest, EveryFeatureInTheWayGoesAtTheStartAndComesBackInOrder) {
  ASSERT_TRUE(IsValidSolid(block, kWhole));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  EXPECT_EQ(application.calls, GetParam().removals);
  EXPECT_TRUE(IsValidSolid(block, 240));
  EXPECT_EQ(FaceAt(block, {1, 1, 4}), top);

  application.calls.clear();
  ExpectUpdated(api.OperationUpdate());
  EXPECT_THAT(application.calls, ElementsAre("recreate b", "recreate p", "recreate c"));
  EXPECT_TRUE(IsValidSolid(block, kWhole));
  Ok(api.OperationEnd());
}

// The cap cannot be taken off after the pin has gone: the start is refused, and the pin is back.
TEST_P(FeatureStackTest, AFeatureThatCannotGoLeavesTheStackAsItWas) {
  const int pinRoof = RoofOf(kPin);
  application.remove = [this](Part part) {
    return part == kCap ? FeatureProcedureCallbackStatusFailed : Remove(part);
  };
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  EXPECT_EQ(api.OperationStart().code, ResultTypeFeatureCallbackFailed);
  EXPECT_EQ(application.calls.back(), "remove c");
  EXPECT_TRUE(IsValidSolid(block, kWhole));
  EXPECT_EQ(RoofOf(kPin), pinRoof);
  EXPECT_EQ(FaceAt(block, {1, 1, 4}), top);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, FeatureStackTest,
    testing::Values(StackCase{"FoundTogether", true, {"remove c", "remove p", "remove b"}},
                    StackCase{
                        "FoundOneAfterTheOther", false, {"remove p", "remove c", "remove b"}}),
    [](const testing::TestParamInfo<StackCase>& info) { return info.param.name; });

// ---- Met by the face change

// The side is dragged in beneath the boss, which the edit did not know of: the change runs into
// it, the application takes it off with the pin on its roof, and the change is made again.
class FeatureInTheWayTest : public DependentFeatureScenarioTest {
 protected:
  FeatureInTheWayTest() {
    pinOnBoss = true;
    Build(kBoss);
    Build(kPin);
    bossWall = FaceAt(block, {6, 3, 5});
    Ok(api.AddSelectedReference(Ref(side)));
    Ok(api.OperationSetDragLinear({10, 3, 2}, {-1, 0, 0}, {10, 3, 2}));
  }

  Result<UpdateStatus> DragSideTo(double x) {
    const Result<bool> configured = api.OperationConfigure();
    if (configured.code || !configured.value) {
      ADD_FAILURE() << "Configure failed: " << configured.code;
      return {UpdateStatusSolveFailed, configured.code};
    }
    Ok(api.OperationStart());
    EXPECT_THAT(application.calls, testing::IsEmpty());
    Ok(api.OperationStepDragLinear({x, 3, 2}));
    return api.OperationUpdate();
  }

  // As before the drag: the side where it was, the boss and the pin whole.
  void ExpectUnchanged() {
    EXPECT_TRUE(IsValidSolid(block, kWithBoth));
    EXPECT_EQ(FaceAt(block, {10, 3, 2}), side);
    EXPECT_EQ(FaceAt(block, {6, 3, 5}), bossWall);
  }

  static constexpr double kWithBoth = 240 + pi * (2 + 0.25);
  int bossWall = 0;
};

TEST_F(FeatureInTheWayTest, IsTakenOffWithWhatStandsOnItAndMadeAgainAfterTheChange) {
  ExpectUpdated(DragSideTo(5.5));
  EXPECT_THAT(application.calls, ElementsAre("remove p", "remove b", "recreate b", "recreate p"));
  EXPECT_TRUE(IsValidSolid(block, 5.5 * 6 * 4 + pi * (2 + 0.25)));
  EXPECT_EQ(FaceAt(block, {5.5, 3, 2}), side);
  Ok(api.OperationEnd());
}

TEST_F(FeatureInTheWayTest, AnApplicationThatWantsNoFeatureTakenOffHasTheChangeRefused) {
  Ok(api.SetDiscoveredCPFUpdateBehaviour(DiscoveredCPFUpdateBehaviourTypeFail));
  const Result<UpdateStatus> update = DragSideTo(5.5);
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeFurtherFeaturesFound);
  EXPECT_THAT(application.calls, testing::IsEmpty());
  ExpectUnchanged();
}

TEST_F(FeatureInTheWayTest, AFeatureThatCannotGoHasTheChangeRefused) {
  application.remove = [this](Part part) {
    return part == kBoss ? FeatureProcedureCallbackStatusFailed : Remove(part);
  };
  const Result<UpdateStatus> update = DragSideTo(5.5);
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeFeatureCallbackFailed);
  EXPECT_THAT(application.calls, ElementsAre("remove p", "remove b"));
  ExpectUnchanged();
}

// The application cannot make the boss again after the change: the step is refused and says why.
// The next step, with an application that can, ends with the boss and the pin in place.
TEST_F(FeatureInTheWayTest, AFeatureThatCannotComeBackHasTheStepRefused) {
  application.recreate = [](Part) { return FeatureProcedureCallbackStatusFailed; };
  const Result<UpdateStatus> update = DragSideTo(5.5);
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeFeatureCallbackFailed);
  EXPECT_THAT(application.calls, ElementsAre("remove p", "remove b", "recreate b"));

  application.recreate = [this](Part part) { return Build(part); };
  Ok(api.OperationStepDragLinear({7, 3, 2}));
  ExpectUpdated(api.OperationUpdate());
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(block, 7 * 6 * 4 + pi * (2 + 0.25)));
  EXPECT_EQ(FaceAt(block, {7, 3, 2}), side);
}

// A refused step falls back to the model of the last step that was made, or to the model before
// the operation, with the features as they were there; the operation ends on that model, and
// marks taken round the operation still give back the models on either side of it.
struct RefusedStepCase {
  const char* name;
  std::vector<double> madeSteps;  // where the side is dragged to by the steps that are made
  double refusedStep;
  bool recreateFails;  // whether the application refuses to make the boss again
  ResultType code;
};

class RefusedStepTest : public FeatureInTheWayTest,
                        public testing::WithParamInterface<RefusedStepCase> {
 protected:
  // The block as the application sees it: every face with its surface, the counts, the volume,
  // and the faces that each of its features holds.
  struct Print {
    int faces = 0, edges = 0, vertices = 0;
    double volume = 0;
    std::map<int, std::pair<corvane::Surface, bool>> shapes;
    std::map<int, std::vector<int>> features;
    bool operator==(const Print& other) const {
      return faces == other.faces && edges == other.edges && vertices == other.vertices &&
             std::abs(volume - other.volume) <= 1e-9 * std::abs(other.volume) &&
             shapes == other.shapes && features == other.features;
    }
  };

  Print PrintOf(const std::map<int, int>& applicationFeatures) const {
    Print print{.faces = corvane::CountMembers(block, SLB_CLASS_face),
                .edges = corvane::CountMembers(block, SLB_CLASS_edge),
                .vertices = corvane::CountMembers(block, SLB_CLASS_vertex),
                .volume = BodyVolume(block)};
    for (int face : BodyFaces(block)) {
      print.shapes[face] = {corvane::SurfaceOf(face), corvane::GetFace(face).sense};
    }
    for (const auto& [part, feature] : applicationFeatures) {
      int count = 0;
      SLB_tag* members = nullptr;
      int* labels = nullptr;
      if (GYX_FEAT_ask_topols(feature, &count, &members, &labels)) continue;
      print.features[part].assign(members, members + count);
      SLB_MEMORY_free(members);
      SLB_MEMORY_free(labels);
    }
    return print;
  }
};

TEST_P(RefusedStepTest, FallsBackToTheLastModelMadeWithItsFeatures) {
  const RefusedStepCase& step = GetParam();
  // A mark is taken only while no operation is set.
  Ok(api.OperationClear());
  Ok(api.ClearSelections());
  const int before = Ok(api.CreateMark());
  const std::map<int, int> featuresBefore = features;
  const Print original = PrintOf(features);
  Ok(api.AddSelectedReference(Ref(side)));
  Ok(api.OperationSetDragLinear({10, 3, 2}, {-1, 0, 0}, {10, 3, 2}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());

  double sideX = 10;
  for (double x : step.madeSteps) {
    Ok(api.OperationStepDragLinear({x, 3, 2}));
    ExpectUpdated(api.OperationUpdate());
    sideX = x;
  }
  const double volume = sideX * 6 * 4 + kWithBoth - 240;
  ASSERT_TRUE(IsValidSolid(block, volume));
  const Print last = PrintOf(features);
  ASSERT_EQ(last.features.size(), 2u);

  if (step.recreateFails) {
    application.recreate = [](Part) { return FeatureProcedureCallbackStatusFailed; };
  }
  Ok(api.OperationStepDragLinear({step.refusedStep, 3, 2}));
  const Result<UpdateStatus> refused = api.OperationUpdate();
  EXPECT_EQ(refused.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(refused.code, step.code);
  EXPECT_TRUE(IsValidSolid(block, volume));
  EXPECT_TRUE(PrintOf(features) == last);
  Ok(api.OperationEnd());
  EXPECT_TRUE(PrintOf(features) == last);
  EXPECT_EQ(FaceAt(block, {sideX, 3, 2}), side);

  Ok(api.OperationClear());
  const int after = Ok(api.CreateMark());
  Ok(api.RollToMark(before));
  EXPECT_TRUE(PrintOf(featuresBefore) == original);
  Ok(api.RollToMark(after));
  EXPECT_TRUE(PrintOf(features) == last);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedStepTest,
    testing::Values(
        RefusedStepCase{
            "FirstCannotMakeTheBossAgain", {}, 5.5, true, ResultTypeFeatureCallbackFailed},
        RefusedStepCase{
            "NextCannotMakeTheBossAgain", {5.5}, 7, true, ResultTypeFeatureCallbackFailed},
        RefusedStepCase{"NextRefusedByTheFaceChange", {5.5}, -1, false, ResultTypeOk},
        RefusedStepCase{"NextMeetsTheBossAndCannotMakeItAgain",
                        {7},
                        5.5,
                        true,
                        ResultTypeFeatureCallbackFailed}),
    [](const testing::TestParamInfo<RefusedStepCase>& info) { return info.param.name; });

// A journal that takes the removal over and leaves the boss in place: the change meets the boss a
// second time, and is refused instead of going round for ever.
TEST_F(FeatureInTheWayTest, AFeatureMetAgainAfterItWasToGoHasTheChangeRefused) {
  static std::vector<bool> journal;
  journal.clear();
  StaticData::Settings().journalFeatureRemove = [](int, bool removed) {
    journal.push_back(removed);
    return true;
  };
  const Result<UpdateStatus> update = DragSideTo(5.5);
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeFurtherFeaturesFound);
  EXPECT_THAT(journal, ElementsAre(false, true));
  EXPECT_THAT(application.calls, testing::IsEmpty());
  ExpectUnchanged();
}

// A lug out of the dragged side, placed by the side and by the boss's roof. The edit takes it off
// at the start; the change then runs into the boss, which reaches the lug too. The lug must be
// taken off only once, and made again after the boss that it is placed by.
class LugTest : public FeatureInTheWayTest {
 protected:
  LugTest() {
    application.recreate = [this](Part part) { return part == kLug ? BuildLug() : Build(part); };
    BuildLug();
  }

  FeatureProcedureCallbackStatus BuildLug() {
    int bossRoof = 0;
    try {
      bossRoof = RoofOf(kBoss);
    } catch (const std::exception&) {
      return FeatureProcedureCallbackStatusFailed;  // nothing to place it by
    }
    AddBoss(block, {sideX, 3, 1}, 0.5, 1, {1, 0, 0});
    const int members[] = {FaceAt(block, {sideX + 0.5, 3.5, 1}),
                           FaceAt(block, {sideX + 1, 3.2, 1})};
    const int labels[] = {1, 2};
    GYX_TOPOL_make_feat_o_s options;
    options.unders = {FaceAt(block, {sideX, 1, 3}), bossRoof};
    options.under_labels = {1, 2};
    options.type = GYX_feat_complex_c;
    int feature = 0;
    const GYX_error error = GYX_TOPOL_make_feat(members, labels, 2, kLug, options, &feature);
    features[kLug] = feature;
    return error ? FeatureProcedureCallbackStatusFailed : FeatureProcedureCallbackStatusOk;
  }

  double sideX = 10;  // where the application finds the side
};

TEST_F(LugTest, AFeatureTakenOffAtTheStartIsTakenOffOnceAndComesBackAfterWhatPlacesIt) {
  ASSERT_TRUE(IsValidSolid(block, kWithBoth + pi * 0.25));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  EXPECT_THAT(application.calls, ElementsAre("remove l"));
  Ok(api.OperationStepDragLinear({5.5, 3, 2}));
  sideX = 5.5;
  ExpectUpdated(api.OperationUpdate());
  EXPECT_THAT(application.calls, ElementsAre("remove l", "remove p", "remove b", "recreate b",
                                             "recreate p", "recreate l"));
  EXPECT_TRUE(IsValidSolid(block, 5.5 * 6 * 4 + pi * (2 + 0.25 + 0.25)));
  Ok(api.OperationEnd());
}

}  // namespace
}  // namespace ZELMO
