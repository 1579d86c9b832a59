// Whole edits through the API, on solids whose answers are known in closed form.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/entity.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/measures.h"
#include "corvane/model.h"
#include "gyx/bodies.h"
#include "gyx/face_change.h"
#include "support/engine/api_test.h"
#include "support/scoped_environment.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

class DragScenarioTest : public ApiTest {
 protected:
  // Selects the top of the block, sets a drag along +z and configures it.
  void ConfigureTopDrag() {
    const Result<bool> configured = SelectAndConfigureTopDrag();
    ASSERT_EQ(configured.code, ResultTypeOk);
    ASSERT_TRUE(configured.value);
  }

  Result<bool> SelectAndConfigureTopDrag() {
    Ok(api.AddSelectedReference(Ref(top)));
    Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
    return api.OperationConfigure();
  }

  // One step to `height` and its update.
  Result<UpdateStatus> StepTo(double height) {
    Ok(api.OperationStepDragLinear({5, 3, height}));
    return api.OperationUpdate();
  }

  // The top lies at `height`, the bottom stays, and the block is a sound solid of `volume`.
  void ExpectBlock(double height, double volume) {
    EXPECT_TRUE(IsValidSolid(block, volume));
    EXPECT_EQ(FaceAt(block, {5, 3, height}), top);
    EXPECT_EQ(FaceAt(block, {5, 3, 0}), bottom);
    EXPECT_EQ(FaceAt(block, {10, 3, height / 2}), side);
  }
};

// The top of a 10 x 6 x 4 block, dragged up or down, takes the sides with it and nothing else,
// whether or not the drag is solved exactly.
TEST_F(DragScenarioTest, ALinearDragOfTheTopChangesTheHeightOfTheBlock) {
  struct Case {
    bool exact;
    double height;
    double volume;
  };
  for (const Case& drag : {Case{true, 5, 300}, Case{true, 7, 420}, Case{true, 3, 180},
                           Case{false, 5, 300}, Case{false, 3, 180}}) {
    SCOPED_TRACE(testing::Message() << "exact " << drag.exact << ", height " << drag.height);
    Ok(api.SetExactDragging(drag.exact));
    const int mark = Ok(api.CreateMark());
    ConfigureTopDrag();
    Ok(api.OperationStart());
    const Result<UpdateStatus> update = StepTo(drag.height);
    EXPECT_EQ(update.code, ResultTypeOk);
    EXPECT_EQ(update.value, UpdateStatusUpdated);
    ExpectBlock(drag.height, drag.volume);
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
    EXPECT_TRUE(IsValidSolid(block, 240));
  }
}

TEST_F(DragScenarioTest, AConfigureWithoutASelectionFails) {
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeEmptySelection);
}

// Abort returns to the body at Start, after one step or after several.
TEST_F(DragScenarioTest, AbortReturnsToTheStart) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  ExpectBlock(5, 300);
  EXPECT_EQ(Ok(StepTo(7)), UpdateStatusUpdated);
  ExpectBlock(7, 420);
  Ok(api.OperationAbort());
  ExpectBlock(4, 240);
}

// An application that stops a step part way through keeps the body of the step before.
TEST_F(DragScenarioTest, AStepAbortedWhileItRunsLeavesTheLastBody) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  for (CodePosition stop : {CodePositionBeforeEvaluate, CodePositionAfterEvaluate,
                            CodePositionAfterSolve, CodePositionBeforeToolkitCall,
                            CodePositionAfterPostSolverOperation, CodePositionAfterModelRepair}) {
    SCOPED_TRACE(stop);
    StaticData::Settings().codePositionObserver = [stop](CodePosition position) {
      if (position == stop) StaticData::RequestAbort();
    };
    const Result<UpdateStatus> aborted = StepTo(7);
    StaticData::Settings().codePositionObserver = nullptr;
    EXPECT_EQ(aborted.code, ResultTypeAborted);
    EXPECT_EQ(aborted.value, UpdateStatusSolveFailed);
    ExpectBlock(5, 300);
  }
  EXPECT_EQ(Ok(StepTo(6)), UpdateStatusUpdated);
  ExpectBlock(6, 360);
}

// Something that throws part way through a step, in the engine or below it, here once the toolkit
// has changed the body, refuses the step and leaves the last body; the drag goes on from there. A
// configure that throws is refused in the same way, and the same drag configures afterwards.
TEST_F(DragScenarioTest, AnEditThatThrowsPartWayIsRefusedAndLeavesTheLastBody) {
  CodePosition throwAt = CodePositionCollectionPair;
  bool thrown = false;
  StaticData::Settings().codePositionObserver = [&](CodePosition position) {
    if (position == throwAt && !std::exchange(thrown, true)) {
      throw std::length_error("cannot create std::vector larger than max_size()");
    }
  };
  const Result<bool> configured = SelectAndConfigureTopDrag();
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeFailure);
  Ok(api.OperationClear());
  Ok(api.ClearSelections());

  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  const std::vector<int> faces = BodyFaces(block);
  for (CodePosition stop : {CodePositionBeforeEvaluate, CodePositionAfterSolve,
                            CodePositionAfterToolkitCall, CodePositionAfterModelRepair}) {
    SCOPED_TRACE(stop);
    throwAt = stop;
    thrown = false;
    const Result<UpdateStatus> refused = StepTo(7);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(refused.code, ResultTypeFailure);
    EXPECT_NE(refused.value, UpdateStatusUpdated);
    ExpectBlock(5, 300);
    EXPECT_EQ(BodyFaces(block), faces);
  }
  StaticData::Settings().codePositionObserver = nullptr;
  EXPECT_EQ(Ok(StepTo(6)), UpdateStatusUpdated);
  ExpectBlock(6, 360);
  Ok(api.OperationEnd());
  ExpectBlock(6, 360);
}

// A step that would turn the block inside out fails and leaves the last good body; the drag goes
// on from there.
TEST_F(DragScenarioTest, AFailedStepKeepsTheLastGoodBody) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  const int reference = Ref(top);
  const Result<UpdateStatus> inverted = StepTo(-1);
  EXPECT_EQ(inverted.code, ResultTypeOk);
  EXPECT_EQ(inverted.value, UpdateStatusUpdateFailed);
  ExpectBlock(5, 300);
  EXPECT_EQ(Ok(api.ReferenceGetEntity(reference)), top);
  EXPECT_EQ(Ok(StepTo(6)), UpdateStatusUpdated);
  ExpectBlock(6, 360);
  Ok(api.OperationEnd());
  ExpectBlock(6, 360);
}

// An abort while configure walks out from the selection refuses the configure as aborted, not as
// done; the same drag configures and steps once the application lets it run.
TEST_F(DragScenarioTest, AnAbortWhileCollectingRefusesTheConfigure) {
  StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionCollectionPair) StaticData::RequestAbort();
  };
  const Result<bool> aborted = SelectAndConfigureTopDrag();
  StaticData::Settings().codePositionObserver = nullptr;
  EXPECT_FALSE(aborted.value);
  EXPECT_EQ(aborted.code, ResultTypeAborted);
  Ok(api.OperationClear());
  Ok(api.ClearSelections());

  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  ExpectBlock(5, 300);
}

// Asked for by exactly "1", the compatibility check refuses a configure that has succeeded when a
// body the interaction has seen carries a construction body. It never replaces the code of a
// configure that failed for another reason.
TEST_F(DragScenarioTest, TheCompatibilityCheckRefusesABodyWithAConstruction) {
  constexpr const char* kCheck = "ZELMO_CHECK_C2_COMPATIBILITY";
  struct Case {
    const char* value;  // Null: unset.
    bool construction;
    bool configured;
    ResultType code;
  };
  const Case cases[] = {
      {"1", false, true, ResultTypeOk}, {nullptr, true, true, ResultTypeOk},
      {"0", true, true, ResultTypeOk},  {"11", true, true, ResultTypeOk},
      {"1 ", true, true, ResultTypeOk}, {"1", true, false, ResultTypeConstructionBodyFound}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.value ? row.value : "unset");
    const int mark = Ok(api.CreateMark());
    if (row.construction) {
      ASSERT_EQ(GYX_BODY_add_construction(block, MakeBlock(1, 1, 1, {20, 0, 0}), {}), 0);
    }
    const ScopedEnvironment check(kCheck, row.value);
    const Result<bool> configured = SelectAndConfigureTopDrag();
    EXPECT_EQ(configured.value, row.configured);
    EXPECT_EQ(configured.code, row.code);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }

  ASSERT_EQ(GYX_BODY_add_construction(block, MakeBlock(1, 1, 1, {20, 0, 0}), {}), 0);
  const ScopedEnvironment check(kCheck, "1");
  Ok(api.SetFindOrthoLockingMode(OrthoLockingModeLocalXYZRelationshipBased));
  const Result<bool> refused = SelectAndConfigureTopDrag();
  EXPECT_FALSE(refused.value);
  EXPECT_EQ(refused.code, ResultTypeNotSupported);
}

// A step can snap to conditions stated after it: the block takes the distance, and the relation
// and the reference made only to state it go, while what the application held before stays.
TEST_F(DragScenarioTest, ASnapTakesTheStatedDistanceAndDropsWhatWasMadeToStateIt) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  const int held = Ref(top);
  const int below = Ref(bottom);
  const int distance = Ok(api.CreateRelation(RelationTypeDistance, Array<int>{held, below}));
  EXPECT_NEAR(Ok(api.RelationGetValue(distance)), 5, 1e-9);
  Ok(api.RelationSetValue(distance, 6));
  // Once the first holds, the second cannot: it is refused and does not snap.
  const int further = Ok(api.CreateRelation(RelationTypeDistance, Array<int>{held, below}));
  Ok(api.RelationSetValue(further, 7));
  Array<SnappingConditionStatus> statuses;
  const Result<UpdateStatus> snapped = api.OperationSnapUpdate({{distance}, {further}}, &statuses);
  EXPECT_EQ(snapped.code, ResultTypeOk);
  EXPECT_EQ(snapped.value, UpdateStatusUpdated);
  EXPECT_THAT(statuses.AsVector(), testing::ElementsAre(SnappingConditionStatusSnapped,
                                                        SnappingConditionStatusNotSnapped));
  EXPECT_TRUE(IsValidSolid(block, 360));
  EXPECT_NE(api.RelationGetValue(distance).code, ResultTypeOk);
  EXPECT_NE(api.RelationGetValue(further).code, ResultTypeOk);
  EXPECT_NE(api.ReferenceGetEntity(below).code, ResultTypeOk);
  EXPECT_EQ(Ok(api.ReferenceGetEntity(held)), top);
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(block, 360));
}

// An application that keeps a twin of the block, and names the twin's faces as the alternates of
// the block's, has the drag made on the twin: the twin grows, the block stays as it was, and the
// references go over to the twin's faces when the drag ends.
class AlternateBodyScenarioTest : public DragScenarioTest {
 protected:
  AlternateBodyScenarioTest() {
    for (const SLB_vector_s& at : kFacePoints) alternates[FaceAt(block, at)] = FaceAt(twin, at);
    alternates[block] = twin;
    StaticData::Settings().getAlternateBody = [](int body, int& alternate) {
      const auto found = alternates.find(body);
      alternate = found == alternates.end() ? 0 : found->second;
    };
    StaticData::Settings().getAlternateEntities = [](int entity, int, Array<int>& out) {
      if (const auto found = alternates.find(entity); found != alternates.end()) {
        out.Add(found->second);
      }
    };
  }
  ~AlternateBodyScenarioTest() override { alternates.clear(); }

  static constexpr SLB_vector_s kFacePoints[] = {{5, 3, 4},  {5, 3, 0}, {0, 3, 2},
                                                 {10, 3, 2}, {5, 0, 2}, {5, 6, 2}};
  static inline std::map<int, int> alternates;
  const int twin = MakeBlock(10, 6, 4);
};

TEST_F(AlternateBodyScenarioTest, ADragOfTheTopIsMadeOnTheTwin) {
  const int reference = Ref(top);
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(twin, 300));
  EXPECT_TRUE(IsValidSolid(block, 240));
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
  EXPECT_EQ(Ok(api.ReferenceGetEntity(reference)), FaceAt(twin, {5, 3, 5}));
}

// A plate of three by three cells, each with a hole, whose middle hole is dragged 1 along x: the
// plate's top and bottom, with ten loops each, change only near that hole. The hole moves alone and
// the plate keeps its volume.
TEST_F(DragScenarioTest, AHoleOfAPlateOfManyHolesMovesAlone) {
  const int plate = MakePlateWithHoles(3, 3);
  const double volume = 30 * 30 * kPlateThickness - 9 * std::numbers::pi * kPlateHoleRadius *
                                                        kPlateHoleRadius * kPlateThickness;
  const int middle = FaceAt(plate, {17, 15, 2.5});
  const int beside = FaceAt(plate, {7, 15, 2.5});
  Ok(api.AddSelectedReference(Ref(middle)));
  Ok(api.OperationSetDragLinear({17, 15, 2.5}, {1, 0, 0}, {17, 15, 2.5}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({18, 15, 2.5}));
  const Result<UpdateStatus> update = api.OperationUpdate();
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusUpdated);
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(plate, volume));
  EXPECT_EQ(FaceAt(plate, {18, 15, 2.5}), middle);
  EXPECT_EQ(FaceAt(plate, {14, 15, 2.5}), middle);
  EXPECT_EQ(FaceAt(plate, {7, 15, 2.5}), beside);
}

// A hole dragged across the edge of the plate leaves a notch that splits the side, and one dragged
// past it is gone: the solid is the plate with the hole where the drag put it, and the update's
// tracking says that the hole and the reference to it are gone.
TEST_F(DragScenarioTest, AHoleDraggedAcrossOrPastTheEdgeOfAPlateNotchesItOrIsGone) {
  constexpr double r = kPlateHoleRadius;
  constexpr double kHole = std::numbers::pi * r * r;
  const double notch = r * r * std::acos(1 / r) - std::sqrt(r * r - 1);  // Inside, 1 from its axis.
  const struct {
    double drag;
    std::size_t faces;
    double holeArea;
  } cases[] = {{6, 16, notch}, {8, 14, 0}};
  const int plate = MakePlateWithHoles(3, 3);
  const double before = 30 * 30 * kPlateThickness - 9 * kHole * kPlateThickness;
  const int hole = FaceAt(plate, {27, 15, 2.5});
  const int beside = FaceAt(plate, {17, 15, 2.5});
  const int held = Ref(hole);
  Ok(api.AddSelectedReference(held));
  const int mark = Ok(api.CreateMark());
  // The old tags of the last update's records, of its kernel entities or of its references, that
  // say what was deleted.
  const auto deleted = [&](bool references) {
    Array<int> records;
    const int count = Ok(references ? api.TrackingGetZELMOData(&records)
                                    : api.TrackingGetCorvaneMapData(&records));
    std::set<int> tags;
    for (int i = 0; i < count; ++i) {
      if (Ok(api.TrackingDataGetType(records[i])) != TrackingDataTypeDeleted) continue;
      Array<int> old;
      Ok(api.TrackingDataGetOldTags(records[i], &old));
      tags.insert(old.begin(), old.end());
    }
    return tags;
  };
  for (const auto& [drag, faces, holeArea] : cases) {
    SCOPED_TRACE(drag);
    Ok(api.OperationSetDragLinear({27, 15, 2.5}, {1, 0, 0}, {27, 15, 2.5}));
    ASSERT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear({27 + drag, 15, 2.5}));
    const Result<UpdateStatus> update = api.OperationUpdate();
    EXPECT_EQ(update.code, ResultTypeOk);
    EXPECT_EQ(update.value, UpdateStatusUpdated);
    EXPECT_EQ(deleted(false).contains(hole), holeArea == 0);
    EXPECT_EQ(deleted(true).contains(held), holeArea == 0);
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    EXPECT_TRUE(IsValidSolid(plate, before + (kHole - holeArea) * kPlateThickness));
    EXPECT_EQ(BodyFaces(plate).size(), faces);
    EXPECT_EQ(FaceAt(plate, {17, 15, 2.5}), beside);
    Ok(api.RollToMark(mark));
    EXPECT_TRUE(IsValidSolid(plate, before));
    EXPECT_EQ(FaceAt(plate, {27, 15, 2.5}), hole);
    EXPECT_EQ(FaceAt(plate, {17, 15, 2.5}), beside);
  }
}

// A block whose rounds meet in a free-form corner patch, under either algorithm. Each face that the
// rounds join is dragged 0.1 along its normal, out or in: the rounds on it follow, and so does the
// patch, which rolls on them. The solid is the one built with that face where the drag put it.
class BlendedCornerDragTest : public DragScenarioTest,
                              public testing::WithParamInterface<ConfigureAlgorithm> {};

TEST_P(BlendedCornerDragTest, APatchBetweenRoundsFollowsThemWhenTheFacesTheyJoinAreDragged) {
  Ok(api.SetConfigureAlgorithm(GetParam()));
  struct Case {
    Position at;
    Position to;
    SLB_vector_s low;
    SLB_vector_s high;
  };
  const SLB_vector_s low{0, 0, 0}, high{50, 50, 40};
  const int corner = MakeBlendedCorner(low, high);
  const SLB_vector_s inPatch = BlendedCornerPatchPoint(low, high);
  const int patch = FaceAt(corner, inPatch);
  for (const Case& drag : {Case{{50, 35, 15}, {50.1, 35, 15}, low, {50.1, 50, 40}},
                           Case{{50, 35, 15}, {49.9, 35, 15}, low, {49.9, 50, 40}},
                           Case{{25, 0, 10}, {25, -0.1, 10}, {0, -0.1, 0}, high},
                           Case{{25, 35, 40}, {25, 35, 39.9}, low, {50, 50, 39.9}}}) {
    SCOPED_TRACE(testing::Message() << "to " << drag.to.x << " " << drag.to.y << " " << drag.to.z);
    SLB_tag expected = MakeBlendedCorner(drag.low, drag.high);
    const double volume = BodyVolume(expected);
    MustSucceed(SLB_ENTITY_delete({&expected, 1}));
    const int mark = Ok(api.CreateMark());
    Ok(api.AddSelectedReference(Ref(FaceAt(corner, {drag.at.x, drag.at.y, drag.at.z}))));
    const Direction along{(drag.to.x - drag.at.x) / 0.1, (drag.to.y - drag.at.y) / 0.1,
                          (drag.to.z - drag.at.z) / 0.1};
    Ok(api.OperationSetDragLinear(drag.at, along, drag.at));
    ASSERT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear(drag.to));
    const Result<UpdateStatus> update = api.OperationUpdate();
    EXPECT_EQ(update.code, ResultTypeOk);
    EXPECT_EQ(update.value, UpdateStatusUpdated);
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    EXPECT_TRUE(IsValidSolid(corner, volume));
    EXPECT_EQ(BodyFaces(corner).size(), 10U);
    EXPECT_EQ(FaceAt(corner, BlendedCornerPatchPoint(drag.low, drag.high)), patch);
    Ok(api.RollToMark(mark));
    EXPECT_EQ(FaceAt(corner, inPatch), patch);
  }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, BlendedCornerDragTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// A block whose front edge has a free-form round of 1, its top stepped down by 0.01 over all but
// the first 2 of the round's length, so that the round touches the top only there. A drag of the
// front, out or in, remakes the round on it, under either algorithm: the solid is the one built
// with the front where the drag put it.
class SteppedFreeFormRoundDragTest : public DragScenarioTest,
                                     public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  static SLB_tag MakeSteppedRound(double front) {
    const SLB_tag block =
        BlendEdgesAt(MakeBlock(100, 60 - front, 40, {0, front, 0}), {{50, front, 40}}, 1);
    CutPocket(block, {2, front - 1, 39.99}, {101, 61, 41});
    FitFace(FaceAt(block, RoundPoint(front)), 1e-8);
    return block;
  }
  static SLB_vector_s RoundPoint(double front) {
    return {50, front + 1 - std::sqrt(0.5), 39 + std::sqrt(0.5)};
  }
};

TEST_P(SteppedFreeFormRoundDragTest, TheRoundFollowsADragOfTheFront) {
  Ok(api.SetConfigureAlgorithm(GetParam()));
  const int block = MakeSteppedRound(0);
  const int round = FaceAt(block, RoundPoint(0));
  for (double front : {-0.1, 0.1}) {
    SCOPED_TRACE(testing::Message() << "front to " << front);
    SLB_tag expected = MakeSteppedRound(front);
    const double volume = BodyVolume(expected);
    MustSucceed(SLB_ENTITY_delete({&expected, 1}));
    const int mark = Ok(api.CreateMark());
    const Position at{50, 0, 20};
    Ok(api.AddSelectedReference(Ref(FaceAt(block, {at.x, at.y, at.z}))));
    Ok(api.OperationSetDragLinear(at, {0, front < 0 ? -1.0 : 1.0, 0}, at));
    ASSERT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear({at.x, front, at.z}));
    const Result<UpdateStatus> update = api.OperationUpdate();
    EXPECT_EQ(update.code, ResultTypeOk);
    EXPECT_EQ(update.value, UpdateStatusUpdated);
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    EXPECT_TRUE(IsValidSolid(block, volume));
    EXPECT_EQ(FaceAt(block, RoundPoint(front)), round);
    Ok(api.RollToMark(mark));
  }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, SteppedFreeFormRoundDragTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// A block whose top front edge is rounded to 5, the round written as a bicubic of that ball turned
// a little about its normal at the middle, so that towards its ends it stands up to 4e-6 off its
// contact with the top and the front, with edges tolerant of twice that, as a file may give a
// fitted round. It is the round within the file's tolerance: raised, the top takes the round with
// it, remade on the front and the top where it then is, under either algorithm.
class LooseFreeFormRoundDragTest : public DragScenarioTest,
                                   public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  static constexpr double kRound = 5, kTop = 40, kHalfLength = 50, kGap = 4e-6;

  static SLB_vector_s RoundPoint(double top) {
    const double in = kRound * (1 - std::sqrt(0.5));
    return {kHalfLength, in, top - in};
  }

  static SLB_tag MakeLooseRound() {
    const SLB_tag block =
        BlendEdgesAt(MakeBlock(2 * kHalfLength, 60, kTop), {{kHalfLength, 0, kTop}}, kRound);
    const SLB_vector_s middle = RoundPoint(kTop);
    const SLB_tag round = FaceAt(block, middle);
    const corvane::Transform turn = corvane::Transform::Rotation(
        {middle.x, middle.y, middle.z}, corvane::Unit(corvane::Vec3{0, -1, 1}), kGap / kHalfLength);
    corvane::Editor editor;
    editor.SetSurface(round,
                      corvane::Approximate(corvane::SurfaceOf(round).Transformed(turn),
                                           corvane::ShapeOfFace(round).ParameterBox(), 1e-10),
                      corvane::GetFace(round).sense);
    editor.Commit();
    for (SLB_tag edge : corvane::EdgesOf(round))
      MustSucceed(SLB_EDGE_set_precision(edge, 2 * kGap));
    return block;
  }
};

TEST_P(LooseFreeFormRoundDragTest, RaisingTheTopRemakesTheRoundOnIt) {
  Ok(api.SetConfigureAlgorithm(GetParam()));
  const int block = MakeLooseRound();
  ASSERT_TRUE(IsValidBody(block));
  const int round = FaceAt(block, RoundPoint(kTop));
  const size_t faces = BodyFaces(block).size();
  constexpr double kRise = 1;
  SLB_tag expected = BlendEdgesAt(MakeBlock(2 * kHalfLength, 60, kTop + kRise),
                                  {{kHalfLength, 0, kTop + kRise}}, kRound);
  const double volume = BodyVolume(expected);
  MustSucceed(SLB_ENTITY_delete({&expected, 1}));

  const Position at{kHalfLength, 30, kTop};
  Ok(api.AddSelectedReference(Ref(FaceAt(block, {at.x, at.y, at.z}))));
  Ok(api.OperationSetDragLinear(at, {0, 0, 1}, at));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({at.x, at.y, at.z + kRise}));
  const Result<UpdateStatus> update = api.OperationUpdate();
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusUpdated);
  Ok(api.OperationEnd());
  Ok(api.OperationClear());
  EXPECT_TRUE(IsValidSolid(block, volume));
  EXPECT_EQ(BodyFaces(block).size(), faces);
  EXPECT_EQ(FaceAt(block, RoundPoint(kTop + kRise)), round);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, LooseFreeFormRoundDragTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// Gears, whose faces are dragged 0.1 mm along their normals at a point inside, as an application
// does.
class GearDragTest : public DragScenarioTest {
 protected:
  struct Pick {
    int face = 0;
    corvane::Vec3 at;
    corvane::Vec3 out;  // The face's normal there, away from the material.
  };

  static Pick PickFace(int gear, corvane::SurfaceKind kind, double leastTilt = 0) {
    using namespace corvane;
    for (int face : BodyFaces(gear)) {
      const Surface& surface = SurfaceOf(face);
      if (surface.Kind() != kind) continue;
      SLB_vector_s inside{};
      MustSucceed(SLB_FACE_find_interior_vec(face, &inside));
      const Vec3 at = ReadVector(inside);
      const Vec3 out = (GetFace(face).sense ? 1 : -1) * surface.Normal(surface.Project(at).uv);
      if (std::abs(out.z) < 1 - leastTilt) return {face, at, out};
    }
    throw std::runtime_error("No such face");
  }

  Result<UpdateStatus> Drag(const Pick& pick, double distance) {
    const corvane::Vec3 d = distance < 0 ? -pick.out : pick.out, to = pick.at + distance * pick.out;
    const Position at{pick.at.x, pick.at.y, pick.at.z};
    Ok(api.AddSelectedReference(Ref(pick.face)));
    Ok(api.OperationSetDragLinear(at, {d.x, d.y, d.z}, at));
    EXPECT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear({to.x, to.y, to.z}));
    const Result<UpdateStatus> update = api.OperationUpdate();
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    return update;
  }
};

// A flank of a gear whose surface is a bicubic of some hundreds of patches, dragged into its tooth:
// it would draw clear of the round root that leaves it smoothly, which no way of drafting it gets
// past. The update is refused, and the gear is as it was.
TEST_F(GearDragTest, AFlankDrawnClearOfItsRootIsRefused) {
  const int gear = MakeSpurGear({});
  const Pick flank = PickFace(gear, corvane::SurfaceKind::kSwept);
  FitFace(flank.face, 1e-9);
  const std::vector<int> faces = BodyFaces(gear);
  const double volume = BodyVolume(gear);
  const Result<UpdateStatus> update = Drag(flank, -1e-4);
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(BodyFaces(gear), faces);
  EXPECT_TRUE(IsValidSolid(gear, volume));
}

// A block 100 x 60 x 40 whose top is a bicubic of 100 spans across it, from x = -1 to 101, that
// waves half a unit up and down some thirty times along y. Its side dragged out by 200 goes past
// where any extension of the top ends, and every way of drafting it spends its bound of work
// closing in on that. The update is refused with the code that the toolkit's errors map to when
// the API has no name for them, and the block is as it was.
TEST_F(DragScenarioTest, ADragGivenUpAtTheToolkitsBoundOfWorkSaysSo) {
  constexpr int kSpans = 100;
  corvane::BSurface wave{.u = {1, {0, 0, 1, 1}}, .v = {3, {0, 0, 0}}};
  for (int i = 0; i <= kSpans; ++i) wave.v.knots.push_back(double(i) / kSpans);
  wave.v.knots.insert(wave.v.knots.end(), {1, 1, 1});
  for (double x : {-1, 101}) {
    for (int i = 0; i < kSpans + 3; ++i) {
      const double y = -1 + 62.0 * i / (kSpans + 2);
      wave.points.push_back({x, y, 45 + 0.5 * std::sin(3 * y)});
    }
  }
  const int wavy = MakeBlock(100, 60, 40, {0, 0, -100});
  const int surface = [&] {
    corvane::Editor editor;
    const int made = editor.MakeGeometry(corvane::Surface(wave).Transformed(
        corvane::Transform::Translation({0, 0, -100})));
    editor.Commit();
    return made;
  }();
  const int roof = FaceAt(wavy, {50, 30, -60});
  const GYX_FACE_change_s replace{GYX_FACE_change_replace_s{{surface, true}}};
  const int index = 0;
  ASSERT_EQ(GYX_FACE_change({&roof, 1}, {&index, 1}, {&replace, 1}, 1e-6, {}, nullptr),
            GYX_ERROR_none_c);
  const std::vector<int> faces = BodyFaces(wavy);
  const double volume = BodyVolume(wavy);

  const int end = FaceAt(wavy, {100, 30, -80});
  Ok(api.AddSelectedReference(Ref(end)));
  Ok(api.OperationSetDragLinear({100, 30, -80}, {1, 0, 0}, {100, 30, -80}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({300, 30, -80}));
  const Result<UpdateStatus> update = api.OperationUpdate();
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeFailure);
  Ok(api.OperationEnd());
  Ok(api.OperationClear());
  EXPECT_EQ(BodyFaces(wavy), faces);
  EXPECT_TRUE(IsValidSolid(wavy, volume));
}

// The edge between the top of the 10 x 6 x 4 block and its side at x = 10, made good only to 0.2:
// more than a hundredth of the block's size, as a file may hold one in a valid solid. A drag of the
// bottom, away from it, is made; a drag of the top, at it, is refused with the code that names a
// tolerance, and the block is as it was.
TEST_F(DragScenarioTest, AnEditAtAnEdgeTooLooseForItsSolidIsRefusedAndOneAwayFromItIsMade) {
  const std::vector<int> ofTop = corvane::EdgesOf(top), ofSide = corvane::EdgesOf(side);
  const auto loose = std::ranges::find_first_of(ofTop, ofSide);
  ASSERT_NE(loose, ofTop.end());
  {
    corvane::Editor editor;
    editor.SetTolerance(*loose, 0.2);
    editor.Commit();
  }
  ASSERT_GT(corvane::ToleranceOf(*loose), corvane::LoosenessBound(block));
  const std::vector<int> faces = BodyFaces(block);

  ConfigureTopDrag();
  Ok(api.OperationStart());
  const Result<UpdateStatus> atTheEdge = StepTo(5);
  EXPECT_EQ(atTheEdge.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(atTheEdge.code, ResultTypeBadTolerance);
  Ok(api.OperationEnd());
  Ok(api.OperationClear());
  EXPECT_EQ(BodyFaces(block), faces);
  EXPECT_TRUE(IsValidSolid(block, 240));

  Ok(api.ClearSelections());
  Ok(api.AddSelectedReference(Ref(bottom)));
  Ok(api.OperationSetDragLinear({5, 3, 0}, {0, 0, -1}, {5, 3, 0}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({5, 3, -1}));
  const Result<UpdateStatus> away = api.OperationUpdate();
  EXPECT_EQ(away.code, ResultTypeOk);
  EXPECT_EQ(away.value, UpdateStatusUpdated);
  Ok(api.OperationEnd());
  Ok(api.OperationClear());
  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(FaceAt(block, {5, 3, -1}), bottom);
}

// A pocket's floor dragged down through the block's bottom runs into a face that is not its
// neighbour. The repair of such clashes is off by default, so the update is refused, and it says
// that the repair would have mended this one: the application knows what to switch on. Switched
// on, the floor breaks through.
TEST_F(DragScenarioTest, ADragThatTheDistantClashRepairWouldMendSaysThatTheRepairIsOff) {
  const int pocketed = MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)});
  const int floor = FaceAt(pocketed, {50, 30, 30});
  const auto dragDown = [&] {
    Ok(api.AddSelectedReference(Ref(floor)));
    Ok(api.OperationSetDragLinear({50, 30, 30}, {0, 0, -1}, {50, 30, 30}));
    EXPECT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear({50, 30, -5}));
    const Result<UpdateStatus> update = api.OperationUpdate();
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    return update;
  };
  const std::vector<int> faces = BodyFaces(pocketed);

  const Result<UpdateStatus> off = dragDown();
  EXPECT_EQ(off.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(off.code, ResultTypeDistantClashRepairOff);
  EXPECT_EQ(BodyFaces(pocketed), faces);
  EXPECT_TRUE(IsValidSolid(pocketed, 236000));

  Ok(api.SetRepairDistantClashMode(RepairDistantClashModeOn));
  const Result<UpdateStatus> on = dragDown();
  EXPECT_EQ(on.value, UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(pocketed, 224000));
}

// Below the base circle the flanks of a gear of eleven teeth run straight in, leaving the involute
// smoothly, to fillets on the root circle. Dragged into its tooth, such a foot cuts into the
// involute and its fillet is remade. Dragged out, it would draw clear of the involute, which no
// extension of that surface reaches: the involute goes on along its tangent there, beside the foot.
// The update is refused, with the gear as it was.
TEST_F(GearDragTest, TheStraightFootOfAFlankDragsOnlyIntoItsTooth) {
  const int gear = MakeSpurGear({.teeth = 11, .rootFillet = 3e-4, .splineFlanks = true});
  const Pick foot = PickFace(gear, corvane::SurfaceKind::kPlane, 0.5);
  const std::vector<int> faces = BodyFaces(gear);
  const double volume = BodyVolume(gear);

  const Result<UpdateStatus> out = Drag(foot, 1e-4);
  EXPECT_EQ(out.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(out.code, ResultTypeOk);
  EXPECT_EQ(BodyFaces(gear), faces);
  EXPECT_TRUE(IsValidSolid(gear, volume));

  const Result<UpdateStatus> in = Drag(foot, -1e-4);
  EXPECT_EQ(in.value, UpdateStatusUpdated);
  EXPECT_EQ(in.code, ResultTypeOk);
  EXPECT_EQ(BodyFaces(gear), faces);
  EXPECT_TRUE(IsValidBody(gear));
  EXPECT_LT(BodyVolume(gear), volume);
  EXPECT_TRUE(corvane::SurfaceOf(foot.face).Contains(foot.at - 1e-4 * foot.out, 1e-9));
}
}  // namespace
}  // namespace ZELMO
