// Sheet-metal objects made and edited through the API on real bent sheets: what is refused leaves
// nothing behind, what is made names the faces it was given, and an edit keeps a corner's gap.

#include <algorithm>
#include <array>
#include <map>
#include <numbers>
#include <vector>

#include "corvane/boolean.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/topology.h"
#include "gyx/features.h"
#include "gyx/modelling.h"
#include "gyx/sheet_metal.h"
#include "scenarios/scenario_test.h"
#include "support/engine/sheet_metal.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SheetMetalScenarioTest : public ScenarioTest {
 protected:
  std::vector<int> Objects(ObjectType type) {
    Array<int> objects;
    Ok(api.GetObjectsOfType(type, &objects));
    return objects.AsVector();
  }

  Array<int> Refs(const std::vector<int>& faces) {
    Array<int> references;
    for (int face : faces) references.Add(Ref(face));
    return references;
  }

  // The second configure, with the engine placing the bends of contour flanges from the bend
  // constructions that it asks the application for.
  void PlaceBendsOfFlanges() {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(api.SetAllowCallbackBendConstructions(true));
    Ok(api.SetUsePositionContourFlangeBends(true));
  }

  // Has every configure find the identical, coplanar and offset planes of the model first.
  void FindPlanes() {
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (GeometricFindRelationshipType type :
         {GeometricFindRelationshipTypeIdentical, GeometricFindRelationshipTypeSamePlane,
          GeometricFindRelationshipTypeOffset}) {
      levels.SetFindLevel(type, GeometricFindGeometryTypePlane, GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
  }
};

// The tray's two walls as a contour flange of two columns on one base, and the corner between
// their ends.
class TrayScenarioTest : public SheetMetalScenarioTest {
 protected:
  ZELMOUNIT017::SheetMetalTray tray;
};

TEST_F(TrayScenarioTest, ATrayIsAFlangeOfTwoColumnsAndOneIsNone) {
  const Result<int> single = api.CreateContourFlange(
      {Refs({tray.xWallInside})}, {Refs({tray.xWallTop})}, Refs({tray.baseTop}), true);
  EXPECT_EQ(single.code, ResultTypeBadInput);
  EXPECT_THAT(Objects(ObjectTypeContourFlange), IsEmpty());

  const int flange = Ok(api.CreateContourFlange(
      {Refs({tray.xWallInside}), Refs({tray.yWallInside})},
      {Refs({tray.xWallTop}), Refs({tray.yWallTop})}, Refs({tray.baseTop}), true));
  EXPECT_THAT(Objects(ObjectTypeContourFlange), ElementsAre(flange));
  EXPECT_TRUE(Ok(api.ContourFlangeIsOpen(flange)));
  EXPECT_EQ(Ok(api.ContourFlangeGetColumns(flange)).GetSize(), 2);
}

TEST_F(TrayScenarioTest, ACornerNamesTheEndsOfBothWalls) {
  const int base = Ref(tray.baseTop);
  const int corner = Ok(api.CreateCorner({Array<int>{tray.xWallEnd}}, {Array<int>{tray.yWallEnd}},
                                         base, base, CornerTypeFixedGapSize));
  EXPECT_EQ(Ok(api.CornerGetType(corner)), CornerTypeFixedGapSize);
  Array<Array<int>> side1, side2;
  Ok(api.CornerGetThicknessFaces(corner, side1, side2));
  ASSERT_EQ(side1.GetSize(), 1);
  ASSERT_EQ(side2.GetSize(), 1);
  EXPECT_THAT(side1[0].AsVector(), ElementsAre(tray.xWallEnd));
  EXPECT_THAT(side2[0].AsVector(), ElementsAre(tray.yWallEnd));
}

// What an application does with its bends while the engine changes the faces round them. Before,
// it takes each bend away and leaves the sharp edges where its plates' layers meet; after, it rolls
// the bend's two cylinders along those edges again and makes the bend's feature anew, under the
// same identifier, on the same unders and holding the same caps, which stay while it is away.
class ApplicationBends {
 public:
  // The layer faces that each cylinder of the bend of that identifier joins, and its radius.
  struct Definition {
    std::array<SLB_tag, 2> innerLayers, outerLayers;
    double innerRadius = 0, outerRadius = 0;
  };

  static void Define(int identifier, const Definition& definition) {
    bends()[identifier] = {definition, {}, {}};
    refusal() = Refusal::kNone;
    recreated() = 0;
  }

  // An application that cannot do its part: it takes a bend away and then reports failure, or it
  // cannot make a bend again.
  enum class Refusal { kNone, kRemove, kRecreate };
  static void Refuse(Refusal refusal) {
    ApplicationBends::refusal() = refusal;
    recreated() = 0;
  }

  static FeatureProcedureCallbackStatus Remove(int, int feature, int, int identifier, int, int) {
    const auto found = bends().find(identifier);
    if (found == bends().end()) return FeatureProcedureCallbackStatusFailed;
    Bend& bend = found->second;
    bend.members = Labelled::Of(&GYX_FEAT_ask_topols, feature);
    bend.unders = Labelled::Of(&GYX_FEAT_ask_unders, feature);
    // The cylinders go; caps that the feature holds beside them stay, to be held again.
    std::vector<SLB_tag> cylinders;
    bend.caps = {};
    for (std::size_t i = 0; i < bend.members.tags.size(); ++i) {
      const SLB_tag member = bend.members.tags[i];
      if (IsCylinder(member)) {
        cylinders.push_back(member);
      } else {
        bend.caps.tags.push_back(member);
        bend.caps.labels.push_back(bend.members.labels[i]);
      }
    }
    GYX_FACE_delete_o_s options;
    options.blend_faces = cylinders;
    const bool removed = GYX_FEAT_delete(feature) == SLB_ERROR_none_c &&
                         GYX_FACE_delete(cylinders, options, nullptr) == SLB_ERROR_none_c;
    return Status(removed && refusal() != Refusal::kRemove);
  }

  static FeatureProcedureCallbackStatus Recreate(int, int, int, int identifier, int) {
    const auto found = bends().find(identifier);
    if (found == bends().end() || refusal() == Refusal::kRecreate) {
      return FeatureProcedureCallbackStatusFailed;
    }
    const Bend& bend = found->second;
    const Definition& shape = bend.definition;
    const SLB_tag innerEdge = CommonEdge(shape.innerLayers[0], shape.innerLayers[1]);
    const SLB_tag outerEdge = CommonEdge(shape.outerLayers[0], shape.outerLayers[1]);
    if (!innerEdge || !outerEdge ||
        SLB_EDGE_make_blends(std::array{innerEdge}, shape.innerRadius) != SLB_ERROR_none_c ||
        SLB_EDGE_make_blends(std::array{outerEdge}, shape.outerRadius) != SLB_ERROR_none_c) {
      return FeatureProcedureCallbackStatusFailed;
    }
    std::vector<SLB_tag> members = {FaceBetween(shape.outerLayers), FaceBetween(shape.innerLayers)};
    std::vector<int> labels(members.size(), 1);
    members.insert(members.end(), bend.caps.tags.begin(), bend.caps.tags.end());
    labels.insert(labels.end(), bend.caps.labels.begin(), bend.caps.labels.end());
    GYX_TOPOL_make_feat_o_s options;
    options.unders = bend.unders.tags;
    options.under_labels = bend.unders.labels;
    options.type = GYX_feat_complex_c;
    SLB_tag feature = SLB_null_tag;
    // One canonical member for the cylinders, and one for each cap.
    const int canonical = 1 + static_cast<int>(bend.caps.tags.size());
    if (GYX_TOPOL_make_feat(members, labels, canonical, identifier, options, &feature) !=
        SLB_ERROR_none_c) {
      return FeatureProcedureCallbackStatusFailed;
    }
    ++recreated();
    return FeatureProcedureCallbackStatusOk;
  }

  // How many bends have been made again since the last was defined, or the last refusal set.
  static int Recreated() { return recreated(); }

 private:
  struct Labelled {
    std::vector<SLB_tag> tags;
    std::vector<int> labels;

    static Labelled Of(GYX_error (*ask)(SLB_tag, int*, SLB_tag**, int**), SLB_tag feature) {
      int count = 0;
      SLB_tag* tags = nullptr;
      int* labels = nullptr;
      Labelled members;
      if (ask(feature, &count, &tags, &labels) == SLB_ERROR_none_c) {
        members.tags.assign(tags, tags + count);
        members.labels.assign(labels, labels + count);
      }
      SLB_MEMORY_free(tags);
      SLB_MEMORY_free(labels);
      return members;
    }
  };
  struct Bend {
    Definition definition;
    Labelled members, unders, caps;
  };

  static std::map<int, Bend>& bends() {
    static std::map<int, Bend> all;
    return all;
  }

  static Refusal& refusal() {
    static Refusal now = Refusal::kNone;
    return now;
  }

  static int& recreated() {
    static int count = 0;
    return count;
  }

  static std::vector<SLB_tag> Ask(SLB_error (*ask)(SLB_tag, int*, SLB_tag**), SLB_tag entity) {
    int count = 0;
    SLB_tag* tags = nullptr;
    std::vector<SLB_tag> all;
    if (ask(entity, &count, &tags) == SLB_ERROR_none_c) all.assign(tags, tags + count);
    SLB_MEMORY_free(tags);
    return all;
  }

  static SLB_tag CommonEdge(SLB_tag face, SLB_tag other) {
    for (const SLB_tag edge : Ask(&SLB_FACE_ask_edges, face)) {
      const std::vector<SLB_tag> faces = Ask(&SLB_EDGE_ask_faces, edge);
      if (std::ranges::find(faces, other) != faces.end()) return edge;
    }
    return SLB_null_tag;
  }

  // The cylinder that meets both: a side face across the sheet may meet both layers too.
  static SLB_tag FaceBetween(const std::array<SLB_tag, 2>& faces) {
    for (const SLB_tag edge : Ask(&SLB_FACE_ask_edges, faces[0])) {
      for (const SLB_tag face : Ask(&SLB_EDGE_ask_faces, edge)) {
        if (face != faces[0] && IsCylinder(face) && CommonEdge(face, faces[1])) return face;
      }
    }
    return SLB_null_tag;
  }

  static bool IsCylinder(SLB_tag face) {
    SLB_tag surface = SLB_null_tag;
    SLB_class type{};
    return SLB_FACE_ask_surf(face, &surface) == SLB_ERROR_none_c &&
           SLB_ENTITY_ask_class(surface, &type) == SLB_ERROR_none_c && type == SLB_CLASS_cyl;
  }

  static FeatureProcedureCallbackStatus Status(bool done) {
    return done ? FeatureProcedureCallbackStatusOk : FeatureProcedureCallbackStatusFailed;
  }
};

// The tray edited as an application edits it: its x wall is dragged out, and the corner keeps its
// gap to the wall that stays.
class TrayEditScenarioTest : public TrayScenarioTest {
 protected:
  static constexpr double kGap = 0.5;
  static constexpr int kXBend = 40, kYBend = 50;  // The identifiers of the bends' features.
  static constexpr double kDrag = 3;
  static constexpr double kInner = ZELMOUNIT017::SheetMetalTray::kWallInner;
  static constexpr double kMiddle = 23.5, kUp = 12.5;  // Inside both walls, half way up.

  void SetUp() override {
    TrayScenarioTest::SetUp();
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    const int base = Ref(tray.baseTop);
    corner = Ok(api.CreateCorner({Array<int>{tray.xWallEnd}}, {Array<int>{tray.yWallEnd}}, base,
                                 base, CornerTypeFixedGapSize));
    Ok(api.CornerSetGapSize(corner, kGap));
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    const double outer = kSheetBendRadius + kSheetThickness;
    ApplicationBends::Define(kXBend, {.innerLayers = {tray.baseTop, tray.xWallInside},
                                      .outerLayers = {tray.baseBottom, tray.xWallOutside},
                                      .innerRadius = kSheetBendRadius,
                                      .outerRadius = outer});
    ApplicationBends::Define(kYBend, {.innerLayers = {tray.baseTop, tray.yWallInside},
                                      .outerLayers = {tray.baseBottom, tray.yWallOutside},
                                      .innerRadius = kSheetBendRadius,
                                      .outerRadius = outer});
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
  }

  // The bend's feature is there again, its inner cylinder about the line x = `axis`, z = 5.
  void ExpectBendAt(int identifier, double axis) const {
    int count = 0;
    SLB_tag* features = nullptr;
    EXPECT_EQ(GYX_PART_find_feats(tray.body, identifier, &count, &features), SLB_ERROR_none_c);
    SLB_MEMORY_free(features);
    EXPECT_EQ(count, 1);
    const double inset = ZELMOUNIT017::kSheetBendRadius * std::numbers::sqrt2 / 2;
    EXPECT_NO_THROW(FaceAt(tray.body, {axis + inset, kMiddle, 5 - inset}));
  }

  // Drags the x wall's inner face out along x.
  Result<UpdateStatus> DragXWall() {
    Ok(api.AddSelectedReference(Ref(tray.xWallInside)));
    const Position at{kInner, kMiddle, kUp};
    Ok(api.OperationSetDragLinear(at, {1, 0, 0}, at));
    return Run([&] { Ok(api.OperationStepDragLinear({kInner + kDrag, kMiddle, kUp})); });
  }

  int corner = 0;
  const double volume = BodyVolume(tray.body);
};

// The base grows by the drag up to the moved bend, and the y wall's end follows the x wall out to
// the gap: the tray gains those two slabs and nothing else.
TEST_F(TrayEditScenarioTest, DraggingAWallTakesTheOtherWallsEndToTheGap) {
  const int mark = Ok(api.CreateMark());
  ExpectUpdated(DragXWall());
  constexpr double kMoved = kInner + kDrag;
  const int body = tray.body;
  using ZELMOUNIT017::kSheetThickness;
  EXPECT_EQ(FaceAt(body, {kMoved, kMiddle, kUp}), tray.xWallInside);
  EXPECT_EQ(FaceAt(body, {kMoved - kGap, kInner + 1, kUp}), tray.yWallEnd);
  EXPECT_EQ(FaceAt(body, {kMoved + 1, kInner - kGap, kUp}), tray.xWallEnd);
  EXPECT_EQ(FaceAt(body, {kMiddle, kInner, kUp}), tray.yWallInside);

  using Tray = ZELMOUNIT017::SheetMetalTray;
  const double baseGrowth = kDrag * Tray::kBendEnd * kSheetThickness;
  const double wallHeight = Tray::kWallTop - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double endGrowth = kDrag * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth + endGrowth));
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetGapSize(corner)), kGap);
  ExpectBendAt(kXBend, kMoved - ZELMOUNIT017::kSheetBendRadius);

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
  EXPECT_EQ(FaceAt(body, {kInner - kGap, kInner + 1, kUp}), tray.yWallEnd);
}

// How an update can fail once the application has taken its bends away: the application cannot
// make a bend again; it makes it, but the application stops the step straight after; or it takes
// the bend away and then reports failure. Each must leave the tray as it was, bends and all.
enum class LateFailure { kRecreateFails, kStoppedAfterRecreate, kRemoveFails };

struct RefusedTrayEdit {
  ConfigureAlgorithm algorithm;
  LateFailure failure;
};

// Each failure given, under one configure algorithm and then the other.
std::vector<RefusedTrayEdit> UnderBothAlgorithms(std::initializer_list<LateFailure> failures) {
  std::vector<RefusedTrayEdit> edits;
  for (const ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
    for (const LateFailure failure : failures) edits.push_back({algorithm, failure});
  }
  return edits;
}

std::string NameOf(const testing::TestParamInfo<RefusedTrayEdit>& info) {
  constexpr std::array kFailures = {"RecreateFails", "StoppedAfterRecreate", "RemoveFails"};
  return std::string(kFailures[static_cast<int>(info.param.failure)]) + "UnderAlgorithm" +
         std::to_string(static_cast<int>(info.param.algorithm));
}

// What a tray is made of, each face by tag with its area and centre, and its bends by identifier.
struct TrayRecord {
  struct Face {
    SLB_tag tag;
    double area;
    SLB_vector_s centre;
  };

  explicit TrayRecord(SLB_tag body) {
    for (const SLB_tag face : BodyFaces(body)) {
      SLB_mass_props_s props;
      MustSucceed(SLB_TOPOL_eval_mass_props(SLB_tags(&face, 1), &props));
      faces.push_back({face, props.amount, props.centre_of_gravity});
    }
    edges = BodyEdges(body).size();
    vertices = BodyVertices(body).size();
    for (const int identifier : {kXBend, kYBend}) {
      int count = 0;
      SLB_tag* found = nullptr;
      MustSucceed(GYX_PART_find_feats(body, identifier, &count, &found));
      bends.emplace_back(found, found + count);
      SLB_MEMORY_free(found);
    }
  }

  static constexpr int kXBend = 40, kYBend = 50;

  std::vector<Face> faces;
  std::size_t edges = 0, vertices = 0;
  std::vector<std::vector<SLB_tag>> bends;  // The features of each bend: one, by its tag.
};

void ExpectSameTray(const TrayRecord& after, const TrayRecord& before) {
  EXPECT_EQ(after.edges, before.edges);
  EXPECT_EQ(after.vertices, before.vertices);
  EXPECT_EQ(after.bends, before.bends);
  ASSERT_EQ(after.faces.size(), before.faces.size());
  for (std::size_t i = 0; i < before.faces.size(); ++i) {
    const TrayRecord::Face& was = before.faces[i];
    const TrayRecord::Face& is = after.faces[i];
    SCOPED_TRACE(was.tag);
    EXPECT_EQ(is.tag, was.tag);
    EXPECT_NEAR(is.area, was.area, 1e-9 * was.area);
    EXPECT_NEAR(is.centre.x, was.centre.x, 1e-9);
    EXPECT_NEAR(is.centre.y, was.centre.y, 1e-9);
    EXPECT_NEAR(is.centre.z, was.centre.z, 1e-9);
  }
}

class RefusedTrayEditTest : public TrayScenarioTest,
                            public testing::WithParamInterface<RefusedTrayEdit> {
 protected:
  static constexpr double kInner = ZELMOUNIT017::SheetMetalTray::kWallInner;
  static constexpr double kMiddle = 23.5, kUp = 12.5;

  void SetUp() override {
    TrayScenarioTest::SetUp();
    Ok(api.SetConfigureAlgorithm(GetParam().algorithm));
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    const double outer = kSheetBendRadius + kSheetThickness;
    ApplicationBends::Define(TrayRecord::kXBend,
                             {.innerLayers = {tray.baseTop, tray.xWallInside},
                              .outerLayers = {tray.baseBottom, tray.xWallOutside},
                              .innerRadius = kSheetBendRadius,
                              .outerRadius = outer});
    ApplicationBends::Define(TrayRecord::kYBend,
                             {.innerLayers = {tray.baseTop, tray.yWallInside},
                              .outerLayers = {tray.baseBottom, tray.yWallOutside},
                              .innerRadius = kSheetBendRadius,
                              .outerRadius = outer});
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
  }

  void TearDown() override {
    StaticData::Settings().codePositionObserver = nullptr;
    TrayScenarioTest::TearDown();
  }

  // Sets the application up to fail as the case asks.
  static void Fail(LateFailure failure) {
    using Refusal = ApplicationBends::Refusal;
    ApplicationBends::Refuse(failure == LateFailure::kRemoveFails     ? Refusal::kRemove
                             : failure == LateFailure::kRecreateFails ? Refusal::kRecreate
                                                                      : Refusal::kNone);
    if (failure != LateFailure::kStoppedAfterRecreate) return;
    StaticData::Settings().codePositionObserver = [](CodePosition position) {
      if (position == CodePositionAfterPostSolverOperation) StaticData::RequestAbort();
    };
  }

  // Drags the x wall's inner face out to `x`, in a started operation.
  Result<UpdateStatus> StepTo(double x) {
    Ok(api.OperationStepDragLinear({x, kMiddle, kUp}));
    const Result<UpdateStatus> update = api.OperationUpdate();
    StaticData::ClearAbortRequest();
    return update;
  }

  void ExpectRefused(const Result<UpdateStatus>& update) const {
    if (GetParam().failure == LateFailure::kRecreateFails) {
      EXPECT_EQ(update.code, ResultTypeFeatureCallbackFailed);
      EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
    } else {
      EXPECT_EQ(update.code, ResultTypeAborted);
      EXPECT_EQ(update.value, UpdateStatusSolveFailed);
      EXPECT_GT(ApplicationBends::Recreated(), 0);
    }
  }

  void ConfigureDrag() {
    Ok(api.AddSelectedReference(Ref(tray.xWallInside)));
    const Position at{kInner, kMiddle, kUp};
    Ok(api.OperationSetDragLinear(at, {1, 0, 0}, at));
    ASSERT_TRUE(Ok(api.OperationConfigure()));
  }

  const double volume = BodyVolume(tray.body);
  const TrayRecord before{tray.body};
};

// The update answers as the failure asks, and the tray, after the operation has ended, has every
// face where it was, under its tag, and both bends under their own features again.
TEST_P(RefusedTrayEditTest, LeavesTheTrayAsItWas) {
  Fail(GetParam().failure);
  ConfigureDrag();
  const Result<void> started = api.OperationStart();
  if (GetParam().failure == LateFailure::kRemoveFails) {
    EXPECT_EQ(started.code, ResultTypeFeatureCallbackFailed);
  } else {
    ASSERT_EQ(started.code, ResultTypeOk);
    ExpectRefused(StepTo(kInner + 3));
  }
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(tray.body, volume));
  ExpectSameTray(TrayRecord(tray.body), before);
}

// The bends are taken away only when the operation starts, so a later step can fail only in
// making them again.
class RefusedLaterTrayStepTest : public RefusedTrayEditTest {};

// A step refused after one that updated returns to the updated tray, with its bends made anew,
// and ending the operation keeps that tray.
TEST_P(RefusedLaterTrayStepTest, AfterAnUpdatedStepKeepsThatStep) {
  ConfigureDrag();
  Ok(api.OperationStart());
  ExpectUpdated(StepTo(kInner + 3));
  const double moved = BodyVolume(tray.body);
  const TrayRecord updated(tray.body);
  ASSERT_EQ(updated.bends[0].size(), 1u);

  Fail(GetParam().failure);
  ExpectRefused(StepTo(kInner + 5));
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(tray.body, moved));
  ExpectSameTray(TrayRecord(tray.body), updated);
}

// A preview that shows only failures leaves a refused step in place for the application to see;
// one that shows every step leaves the faces alone and falls back to the tray with its bends taken
// away. Either way the only step was refused, so ending the operation gives the tray back as it
// was, bends and all.
TEST_P(RefusedLaterTrayStepTest, APreviewOfARefusedStepEndsOnTheTrayAsItWas) {
  for (const PreviewMode mode : {PreviewModeFailureOnly, PreviewModeAlways}) {
    SCOPED_TRACE(mode);
    Ok(api.SetPreviewMode(mode));
    Fail(GetParam().failure);
    ConfigureDrag();
    Ok(api.OperationStart());
    ExpectRefused(StepTo(kInner + 3));
    EXPECT_GT(BodyVolume(tray.body), volume + 1);
    Ok(api.OperationEnd());
    EXPECT_TRUE(IsValidSolid(tray.body, volume));
    ExpectSameTray(TrayRecord(tray.body), before);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
  }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, RefusedTrayEditTest,
                         testing::ValuesIn(UnderBothAlgorithms({LateFailure::kRecreateFails,
                                                                LateFailure::kStoppedAfterRecreate,
                                                                LateFailure::kRemoveFails})),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(BothAlgorithms, RefusedLaterTrayStepTest,
                         testing::ValuesIn(UnderBothAlgorithms(
                             {LateFailure::kRecreateFails, LateFailure::kStoppedAfterRecreate})),
                         NameOf);

// As two columns of one contour flange, the tray's corner lies inside the flange, and editing it
// to a wider gap is the flange's corner helper's work. It holds the gap square to the mitre
// between the columns: each end's inner edge comes to lie the gap from the diagonal, and both ends
// draw back by as much.
TEST_F(TrayEditScenarioTest, EditingAContourFlangesCornerDrawsBothEndsBackFromTheMitre) {
  Ok(api.CreateContourFlange({Refs({tray.xWallInside}), Refs({tray.yWallInside})},
                             {Refs({tray.xWallTop}), Refs({tray.yWallTop})}, Refs({tray.baseTop}),
                             true));
  constexpr double kWider = 1;
  Ok(api.CornerSetGapSize(corner, kWider));
  Ok(api.OperationSetEditCorners({corner}));
  ExpectUpdated(Run([] {}));

  const double end = kInner - kWider * std::numbers::sqrt2;
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {end, kInner + 1, kUp}), tray.yWallEnd);
  EXPECT_EQ(FaceAt(body, {kInner + 1, end, kUp}), tray.xWallEnd);
  using ZELMOUNIT017::kSheetThickness;
  using Tray = ZELMOUNIT017::SheetMetalTray;
  const double wallHeight = Tray::kWallTop - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double drawnBack = 2 * (Tray::kWallEnd - end) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume - drawnBack));
}

class FlangeColumnDragTest : public TrayEditScenarioTest,
                             public testing::WithParamInterface<bool> {};

// As a contour flange the tray's x wall is one column of a flange on a single base: dragging it out
// changes that column alone. The wall goes where the drag asks, sliding on the base, the y wall
// stays, and the flange's corner helper holds both ends the gap square to the new mitre.
// With the tray's plane relationships found as well, the find first ties the column's faces
// together; the wall moves just the same.
TEST_P(FlangeColumnDragTest, DraggingAContourFlangesColumnMovesItsWall) {
  Ok(api.CreateContourFlange({Refs({tray.xWallInside}), Refs({tray.yWallInside})},
                             {Refs({tray.xWallTop}), Refs({tray.yWallTop})}, Refs({tray.baseTop}),
                             true));
  if (GetParam()) FindPlanes();
  const int mark = Ok(api.CreateMark());
  ExpectUpdated(DragXWall());
  constexpr double kMoved = kInner + kDrag;
  const double back = kGap * std::numbers::sqrt2;
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {kMoved, kMiddle, kUp}), tray.xWallInside);
  EXPECT_EQ(FaceAt(body, {kMiddle, kInner, kUp}), tray.yWallInside);
  EXPECT_EQ(FaceAt(body, {kMoved - back, kInner + 1, kUp}), tray.yWallEnd);
  EXPECT_EQ(FaceAt(body, {kMoved + 1, kInner - back, kUp}), tray.xWallEnd);

  using ZELMOUNIT017::kSheetThickness;
  using Tray = ZELMOUNIT017::SheetMetalTray;
  const double baseGrowth = kDrag * Tray::kBendEnd * kSheetThickness;
  const double wallHeight = Tray::kWallTop - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double endsGrowth =
      ((kMoved - back) + (kInner - back) - 2 * Tray::kWallEnd) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth + endsGrowth));
  ExpectBendAt(kXBend, kMoved - ZELMOUNIT017::kSheetBendRadius);

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithFinding, FlangeColumnDragTest, testing::Bool());

// The box's four walls as a closed contour flange round its base, a corner of fixed gap between
// each wall and the next, and its bends taken away and made again by the application.
class BoxEditScenarioTest : public SheetMetalScenarioTest, public testing::WithParamInterface<int> {
 protected:
  using Box = ZELMOUNIT017::SheetMetalBox;
  static constexpr double kGap = 0.5;
  static constexpr double kDrag = 3;
  static constexpr double kUp = 12.5;  // Half way up the walls.

  void SetUp() override {
    SheetMetalScenarioTest::SetUp();
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    const int base = Ref(box.baseTop);
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    Array<Array<int>> columns, tops;
    for (int wall = 0; wall < Box::kWalls; ++wall) {
      const int next = (wall + 1) % Box::kWalls;
      corners[wall] =
          Ok(api.CreateCorner({Array<int>{box.finishEnds[wall]}}, {Array<int>{box.startEnds[next]}},
                              base, base, CornerTypeFixedGapSize));
      Ok(api.CornerSetGapSize(corners[wall], kGap));
      ApplicationBends::Define(BendOf(wall), {.innerLayers = {box.baseTop, box.inside[wall]},
                                              .outerLayers = {box.baseBottom, box.outside[wall]},
                                              .innerRadius = kSheetBendRadius,
                                              .outerRadius = kSheetBendRadius + kSheetThickness});
      columns.Add(Refs({box.inside[wall]}));
      tops.Add(Refs({box.tops[wall]}));
    }
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
    flange = Ok(api.CreateContourFlange(columns, tops, Refs({box.baseTop}), false));
  }

  static int BendOf(int wall) { return 10 * (6 + wall); }

  ZELMOUNIT017::SheetMetalBox box;
  std::array<int, Box::kWalls> corners{};  // Corner i lies between wall i and the next.
  int flange = 0;
  const double volume = BodyVolume(box.body);
};

// Dragging any wall of the closed flange out moves that column alone, sliding on the base. At its
// two corners the flange's corner helper holds both ends the gap square to the new mitre, as at
// the corner of an open flange; the far corners keep their ends. The wall that closes the ring,
// the last column, is dragged like the others.
TEST_P(BoxEditScenarioTest, DraggingAWallOfAClosedFlangeMovesItsColumn) {
  ASSERT_FALSE(Ok(api.ContourFlangeIsOpen(flange)));
  const int wall = GetParam();
  const int next = (wall + 1) % Box::kWalls;
  const int previous = (wall + Box::kWalls - 1) % Box::kWalls;
  const int mark = Ok(api.CreateMark());
  Ok(api.AddSelectedReference(Ref(box.inside[wall])));
  const SLB_vector_s from = Box::Turned(wall, Box::kWallInner, 0, kUp);
  const SLB_vector_s to = Box::Turned(wall, Box::kWallInner + kDrag, 0, kUp);
  const SLB_vector_s out = Box::Turned(wall, 1, 0, 0);
  Ok(api.OperationSetDragLinear({from.x, from.y, from.z}, {out.x, out.y, out.z},
                                {from.x, from.y, from.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));

  const double moved = Box::kWallInner + kDrag;
  const double back = kGap * std::numbers::sqrt2;
  const double across = Box::kWallInner + 1;  // Inside the thickness of a wall.
  const int body = box.body;
  EXPECT_EQ(FaceAt(body, to), box.inside[wall]);
  EXPECT_EQ(FaceAt(body, Box::Turned(wall, moved + 1, Box::kWallInner - back, kUp)),
            box.finishEnds[wall]);
  EXPECT_EQ(FaceAt(body, Box::Turned(wall, moved + 1, back - Box::kWallInner, kUp)),
            box.startEnds[wall]);
  EXPECT_EQ(FaceAt(body, Box::Turned(next, across, -(moved - back), kUp)), box.startEnds[next]);
  EXPECT_EQ(FaceAt(body, Box::Turned(previous, across, moved - back, kUp)),
            box.finishEnds[previous]);
  EXPECT_EQ(FaceAt(body, Box::Turned(next, across, Box::kWallEnd, kUp)), box.finishEnds[next]);
  EXPECT_EQ(FaceAt(body, Box::Turned(previous, across, -Box::kWallEnd, kUp)),
            box.startEnds[previous]);

  using ZELMOUNIT017::kSheetThickness;
  const double baseGrowth = kDrag * 2 * Box::kBendEnd * kSheetThickness;
  const double wallHeight = Box::kWallTop - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double endsGrowth = 2 * (kDrag + 2 * kGap - 2 * back) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth + endsGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
  EXPECT_EQ(FaceAt(body, from), box.inside[wall]);
}

// A corner of the closed flange edited to a wider gap draws both its ends back from the mitre,
// the corner that closes the ring, after the last column, like the others; the other corners keep
// their ends.
TEST_P(BoxEditScenarioTest, EditingACornerOfAClosedFlangeDrawsBothItsEndsBack) {
  const int wall = GetParam();
  const int next = (wall + 1) % Box::kWalls;
  constexpr double kWider = 1;
  Ok(api.CornerSetGapSize(corners[wall], kWider));
  Ok(api.OperationSetEditCorners({corners[wall]}));
  ExpectUpdated(Run([] {}));

  const double end = Box::kWallInner - kWider * std::numbers::sqrt2;
  const double across = Box::kWallInner + 1;
  const int body = box.body;
  EXPECT_EQ(FaceAt(body, Box::Turned(wall, across, end, kUp)), box.finishEnds[wall]);
  EXPECT_EQ(FaceAt(body, Box::Turned(next, across, -end, kUp)), box.startEnds[next]);
  EXPECT_EQ(FaceAt(body, Box::Turned(wall, across, -Box::kWallEnd, kUp)), box.startEnds[wall]);
  EXPECT_EQ(FaceAt(body, Box::Turned(next, across, Box::kWallEnd, kUp)), box.finishEnds[next]);
  using ZELMOUNIT017::kSheetThickness;
  const double wallHeight = Box::kWallTop - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double drawnBack = 2 * (Box::kWallEnd - end) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume - drawnBack));
}

// With the base and every wall selected the closed flange moves whole, out past any wall: every
// wall and bend goes along the drag, the ends of the walls beside it and their bends' ends with
// them, and the volume stays. So it is with the box's planes found as well.
TEST_P(BoxEditScenarioTest, DraggingTheBaseAndEveryWallMovesTheClosedFlangeWhole) {
  const int wall = GetParam();
  const int next = (wall + 1) % Box::kWalls;
  const int opposite = (wall + 2) % Box::kWalls;
  const int previous = (wall + 3) % Box::kWalls;
  const SLB_vector_s from = Box::Turned(wall, Box::kWallInner, 0, kUp);
  const SLB_vector_s to = Box::Turned(wall, Box::kWallInner + kDrag, 0, kUp);
  const SLB_vector_s out = Box::Turned(wall, 1, 0, 0);
  for (const bool found : {false, true}) {
    SCOPED_TRACE(found);
    if (found) FindPlanes();
    const int mark = Ok(api.CreateMark());
    Ok(api.AddSelectedReference(Ref(box.baseTop)));
    for (const Tag inside : box.inside) Ok(api.AddSelectedReference(Ref(inside)));
    Ok(api.OperationSetDragLinear({from.x, from.y, from.z}, {out.x, out.y, out.z},
                                  {from.x, from.y, from.z}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));

    // Where each face lies, seen from the dragged wall.
    const auto at = [&](double x, double y, double z) {
      return FaceAt(box.body, Box::Turned(wall, x, y, z));
    };
    const double across = Box::kWallInner + 1;  // Inside the thickness of a wall.
    // Half way round a bend, in the plane of its end.
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    const double round = (kSheetBendRadius + kSheetThickness / 2) * std::numbers::sqrt2 / 2;
    const double capAcross = Box::kWallInner - kSheetBendRadius + round;
    const double capUp = kSheetBendRadius + kSheetThickness - round;
    EXPECT_EQ(at(Box::kWallInner + kDrag, 0, kUp), box.inside[wall]);
    EXPECT_EQ(at(kDrag - Box::kWallInner, 0, kUp), box.inside[opposite]);
    EXPECT_EQ(at(Box::kWallEnd + kDrag, across, kUp), box.startEnds[next]);
    EXPECT_EQ(at(kDrag - Box::kWallEnd, across, kUp), box.finishEnds[next]);
    EXPECT_EQ(at(Box::kWallEnd + kDrag, -across, kUp), box.finishEnds[previous]);
    EXPECT_EQ(at(kDrag - Box::kWallEnd, -across, kUp), box.startEnds[previous]);
    EXPECT_EQ(at(Box::kBendEnd + kDrag, capAcross, capUp), box.startCaps[next]);
    EXPECT_EQ(at(kDrag - Box::kBendEnd, capAcross, capUp), box.finishCaps[next]);
    EXPECT_EQ(at(Box::kBendEnd + kDrag, -capAcross, capUp), box.finishCaps[previous]);
    // A rigid move keeps the volume.
    EXPECT_TRUE(IsValidSolid(box.body, volume));

    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
    EXPECT_TRUE(IsValidSolid(box.body, volume));
    EXPECT_EQ(FaceAt(box.body, from), box.inside[wall]);
  }
}

INSTANTIATE_TEST_SUITE_P(EachWall, BoxEditScenarioTest, testing::Values(0, 1, 3));

// The lipped tray's two walls as a contour flange of two columns of two rows, wall and lip, and
// the corner between the walls' ends. A drag of one row's face edits the flange's profile, which
// every column shares. With the tray's planes found as well, the faces that the flange keeps
// together are not tied a second time, and each edit comes out just the same.
class LippedTrayEditScenarioTest : public SheetMetalScenarioTest,
                                   public testing::WithParamInterface<bool> {
 protected:
  using Tray = ZELMOUNIT017::SheetMetalLippedTray;
  static constexpr double kGap = 0.5;
  static constexpr double kMiddle = 20, kUp = 10;  // Along the bends, and half way up the walls.

  void SetUp() override {
    SheetMetalScenarioTest::SetUp();
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    const int base = Ref(tray.baseTop);
    const int corner = Ok(api.CreateCorner({Array<int>{tray.xWallEnd}}, {Array<int>{tray.yWallEnd}},
                                           base, base, CornerTypeFixedGapSize));
    Ok(api.CornerSetGapSize(corner, kGap));
    // The upper bends turn the other way, their inside cylinders on the walls' outsides.
    DefineBend(60, {tray.baseTop, tray.xWallInside}, {tray.baseBottom, tray.xWallOutside});
    DefineBend(70, {tray.baseTop, tray.yWallInside}, {tray.baseBottom, tray.yWallOutside});
    DefineBend(80, {tray.xWallOutside, tray.xLipBottom}, {tray.xWallInside, tray.xLipTop});
    DefineBend(90, {tray.yWallOutside, tray.yLipBottom}, {tray.yWallInside, tray.yLipTop});
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
    Ok(api.CreateContourFlange(
        {Refs({tray.xWallInside, tray.xLipTop}), Refs({tray.yWallInside, tray.yLipTop})},
        {Refs({tray.xLipEnd}), Refs({tray.yLipEnd})}, Refs({tray.baseTop}), true));
    if (GetParam()) FindPlanes();
  }

  static void DefineBend(int identifier, std::array<SLB_tag, 2> inner,
                         std::array<SLB_tag, 2> outer) {
    using ZELMOUNIT017::kSheetBendRadius;
    ApplicationBends::Define(identifier,
                             {.innerLayers = inner,
                              .outerLayers = outer,
                              .innerRadius = kSheetBendRadius,
                              .outerRadius = kSheetBendRadius + ZELMOUNIT017::kSheetThickness});
  }

  // Drags the face from the point by the distance along the direction.
  Result<UpdateStatus> Drag(Tag face, const Position& at, const Direction& along, double by) {
    Ok(api.AddSelectedReference(Ref(face)));
    Ok(api.OperationSetDragLinear(at, along, at));
    return Run([&] {
      Ok(api.OperationStepDragLinear(
          {at.x + by * along.x, at.y + by * along.y, at.z + by * along.z}));
    });
  }

  ZELMOUNIT017::SheetMetalLippedTray tray;
  const double volume = BodyVolume(tray.body);
};

// Out goes the first row in both columns: the walls stand the drag further out, the base runs on
// to their bends, the lips keep their far ends and so grow shorter, and at the corner the walls'
// ends lie the gap square to the new mitre.
TEST_P(LippedTrayEditScenarioTest, DraggingAWallOutMovesTheWallsOfEveryColumn) {
  constexpr double kDrag = 3;
  const int mark = Ok(api.CreateMark());
  ExpectUpdated(Drag(tray.xWallInside, {Tray::kWallInner, kMiddle, kUp}, {1, 0, 0}, kDrag));
  constexpr double kMoved = Tray::kWallInner + kDrag;
  const double back = kGap * std::numbers::sqrt2;
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {kMoved, kMiddle, kUp}), tray.xWallInside);
  EXPECT_EQ(FaceAt(body, {kMiddle, kMoved, kUp}), tray.yWallInside);
  EXPECT_EQ(FaceAt(body, {Tray::kBendEnd + kDrag - 1, kMiddle, ZELMOUNIT017::kSheetThickness}),
            tray.baseTop);
  EXPECT_EQ(FaceAt(body, {Tray::kLipEnd, kMiddle, Tray::kLipTop - 1}), tray.xLipEnd);
  EXPECT_EQ(FaceAt(body, {kMiddle, Tray::kLipEnd, Tray::kLipTop - 1}), tray.yLipEnd);
  EXPECT_EQ(FaceAt(body, {kMoved + 1, kMoved - back, kUp}), tray.xWallEnd);
  EXPECT_EQ(FaceAt(body, {kMoved - back, kMoved + 1, kUp}), tray.yWallEnd);

  // The base gains along both bends what the lips lose; the walls lengthen to the gap.
  using ZELMOUNIT017::kSheetThickness;
  const double wallHeight = Tray::kStep - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double baseGrowth = 2 * kDrag * Tray::kBendEnd * kSheetThickness;
  const double lipsShrinkage = 2 * kDrag * Tray::kBendEnd * kSheetThickness;
  const double endsGrowth = 2 * (kMoved - back - Tray::kWallEnd) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth - lipsShrinkage + endsGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

// Up goes the second row in both columns, and the walls grow taller under their bends; past the
// bends the walls' steps stay where they were.
TEST_P(LippedTrayEditScenarioTest, RaisingALipRaisesTheLipsOfEveryColumn) {
  constexpr double kRise = 2;
  const int mark = Ok(api.CreateMark());
  const double lipMiddle = (Tray::kLipEnd + Tray::kWallInner + 5) / 2;
  ExpectUpdated(Drag(tray.xLipTop, {lipMiddle, kMiddle, Tray::kLipTop}, {0, 0, 1}, kRise));
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {lipMiddle, kMiddle, Tray::kLipTop + kRise}), tray.xLipTop);
  EXPECT_EQ(FaceAt(body, {kMiddle, lipMiddle, Tray::kLipTop + kRise}), tray.yLipTop);
  EXPECT_EQ(FaceAt(body, {kMiddle, lipMiddle, Tray::kLipBottom + kRise}), tray.yLipBottom);
  EXPECT_EQ(FaceAt(body, {Tray::kWallInner, kMiddle, Tray::kStep + 1}), tray.xWallInside);
  const double onStep = (Tray::kBendEnd + Tray::kWallEnd) / 2;
  EXPECT_EQ(FaceAt(body, {Tray::kWallInner + 1, onStep, Tray::kStep}), tray.xWallStep);

  using ZELMOUNIT017::kSheetThickness;
  const double wallsGrowth = 2 * kRise * Tray::kBendEnd * kSheetThickness;
  EXPECT_TRUE(IsValidSolid(body, volume + wallsGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

// With the faces of both its rows selected the column moves alone, lip and all, sliding on the
// base; the other column stays, and the corner's ends lie the gap square to the new mitre.
TEST_P(LippedTrayEditScenarioTest, DraggingAWholeColumnMovesItAlone) {
  constexpr double kDrag = 3;
  const int mark = Ok(api.CreateMark());
  Ok(api.AddSelectedReference(Ref(tray.xLipTop)));
  ExpectUpdated(Drag(tray.xWallInside, {Tray::kWallInner, kMiddle, kUp}, {1, 0, 0}, kDrag));
  constexpr double kMoved = Tray::kWallInner + kDrag;
  const double back = kGap * std::numbers::sqrt2;
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {kMoved, kMiddle, kUp}), tray.xWallInside);
  EXPECT_EQ(FaceAt(body, {Tray::kLipEnd + kDrag, kMiddle, Tray::kLipTop - 1}), tray.xLipEnd);
  EXPECT_EQ(FaceAt(body, {kMiddle, Tray::kWallInner, kUp}), tray.yWallInside);
  EXPECT_EQ(FaceAt(body, {kMiddle, Tray::kLipEnd, Tray::kLipTop - 1}), tray.yLipEnd);
  EXPECT_EQ(FaceAt(body, {kMoved + 1, Tray::kWallInner - back, kUp}), tray.xWallEnd);
  EXPECT_EQ(FaceAt(body, {kMoved - back, Tray::kWallInner + 1, kUp}), tray.yWallEnd);

  using ZELMOUNIT017::kSheetThickness;
  const double wallHeight = Tray::kStep - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double baseGrowth = kDrag * Tray::kBendEnd * kSheetThickness;
  const double endsGrowth = ((kMoved - back) + (Tray::kWallInner - back) - 2 * Tray::kWallEnd) *
                            kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth + endsGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

// With the base and the faces of every row of every column selected the flange moves whole: each
// column goes along the drag, lips and all, and the corner's ends keep the gap they had to the
// other wall's inside. The faces that lie on no plate stay where they were: the side at x = 0,
// which the base shares with the y wall, holds the base back to it, so the base runs on to the
// moved bend, and the y wall lengthens at its end.
TEST_P(LippedTrayEditScenarioTest, DraggingEveryRowOfEveryColumnMovesTheFlangeWhole) {
  constexpr double kDrag = 3;
  const int mark = Ok(api.CreateMark());
  for (Tag face : {tray.baseTop, tray.xLipTop, tray.yWallInside, tray.yLipTop}) {
    Ok(api.AddSelectedReference(Ref(face)));
  }
  ExpectUpdated(Drag(tray.xWallInside, {Tray::kWallInner, kMiddle, kUp}, {1, 0, 0}, kDrag));
  constexpr double kMoved = Tray::kWallInner + kDrag;
  const double inWall = ZELMOUNIT017::kSheetThickness / 2;
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {kMoved, kMiddle, kUp}), tray.xWallInside);
  EXPECT_EQ(FaceAt(body, {Tray::kLipEnd + kDrag, kMiddle, Tray::kLipTop - 1}), tray.xLipEnd);
  EXPECT_EQ(FaceAt(body, {kMiddle, Tray::kWallInner, kUp}), tray.yWallInside);
  EXPECT_EQ(FaceAt(body, {Tray::kBendEnd + kDrag - 1, kMiddle, ZELMOUNIT017::kSheetThickness}),
            tray.baseTop);
  EXPECT_EQ(FaceAt(body, {kMoved + inWall, Tray::kWallEnd, kUp}), tray.xWallEnd);
  EXPECT_EQ(FaceAt(body, {Tray::kWallEnd + kDrag, Tray::kWallInner + inWall, kUp}), tray.yWallEnd);

  // The base gains a strip under the x bend, the y wall a slab of the drag at its end.
  using ZELMOUNIT017::kSheetThickness;
  const double wallHeight = Tray::kStep - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double baseGrowth = kDrag * Tray::kBendEnd * kSheetThickness;
  const double endGrowth = kDrag * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth + endGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithFinding, LippedTrayEditScenarioTest, testing::Bool());

// The first configure does not hold a flange's rows together: a raised lip goes up alone. Found
// coplanar lips take the other lip along, with the flange there as without it.
class LippedTrayFirstAlgorithmTest : public LippedTrayEditScenarioTest {
 protected:
  void SetUp() override {
    LippedTrayEditScenarioTest::SetUp();
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm1));
  }
};

TEST_P(LippedTrayFirstAlgorithmTest, OnlyFoundLipsRiseWithTheRaisedLip) {
  constexpr double kRise = 2;
  const bool found = GetParam();
  const double lipMiddle = (Tray::kLipEnd + Tray::kWallInner + 5) / 2;
  ExpectUpdated(Drag(tray.xLipTop, {lipMiddle, kMiddle, Tray::kLipTop}, {0, 0, 1}, kRise));
  const int body = tray.body;
  const double yLip = found ? Tray::kLipTop + kRise : Tray::kLipTop;
  EXPECT_EQ(FaceAt(body, {lipMiddle, kMiddle, Tray::kLipTop + kRise}), tray.xLipTop);
  EXPECT_EQ(FaceAt(body, {kMiddle, lipMiddle, yLip}), tray.yLipTop);
  EXPECT_EQ(FaceAt(body, {kMiddle, lipMiddle, yLip - ZELMOUNIT017::kSheetThickness}),
            tray.yLipBottom);

  // Each lip that rises lengthens its wall under its bend.
  const double wallGrowth = kRise * Tray::kBendEnd * ZELMOUNIT017::kSheetThickness;
  EXPECT_TRUE(IsValidSolid(body, volume + (found ? 2 : 1) * wallGrowth));
}

// The first configure gives the flange no edit type: the wall dragged out goes alone, and at the
// corner its end and the other wall's lie the gap square to the mitre between the moved wall and
// the one that stayed, as when a column of the flange is edited.
TEST_P(LippedTrayFirstAlgorithmTest, ADraggedWallsCornerTakesTheMitreOfTheWallsWhereTheyStand) {
  constexpr double kDrag = 3;
  ExpectUpdated(Drag(tray.xWallInside, {Tray::kWallInner, kMiddle, kUp}, {1, 0, 0}, kDrag));
  constexpr double kMoved = Tray::kWallInner + kDrag;
  const double back = kGap * std::numbers::sqrt2;
  const int body = tray.body;
  EXPECT_EQ(FaceAt(body, {kMoved, kMiddle, kUp}), tray.xWallInside);
  EXPECT_EQ(FaceAt(body, {kMiddle, Tray::kWallInner, kUp}), tray.yWallInside);
  EXPECT_EQ(FaceAt(body, {kMoved + 1, Tray::kWallInner - back, kUp}), tray.xWallEnd);
  EXPECT_EQ(FaceAt(body, {kMoved - back, Tray::kWallInner + 1, kUp}), tray.yWallEnd);

  // The base gains under the moved bend what the x lip loses; the ends meet the new mitre.
  using ZELMOUNIT017::kSheetThickness;
  const double wallHeight = Tray::kStep - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double endsGrowth = ((kMoved - back) + (Tray::kWallInner - back) - 2 * Tray::kWallEnd) *
                            kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + endsGrowth));
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithFinding, LippedTrayFirstAlgorithmTest, testing::Bool());

// The tray whose corner bends hold their end caps, which meet on the base at x = y = 47, edited as
// an application edits it: it makes each bend again, on the same caps. Beside the caps, each
// wall's end holds its wall's full width: a wall dragged out slides along its held end, which
// stays where it was, and the other wall's end stays too. Only the base grows, by a strip of the
// drag under the moved bend. So it is with and without the bends' heal planes on the base.
class CappedTrayEditScenarioTest : public SheetMetalScenarioTest,
                                   public testing::WithParamInterface<bool> {
 protected:
  using Tray = ZELMOUNIT017::SheetMetalTray;
  static constexpr double kDrag = 1;
  static constexpr double kMiddle = 23.5, kUp = 12.5;  // Inside both walls, half way up.

  void SetUp() override {
    SheetMetalScenarioTest::SetUp();
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(api.SetAllowCallbackBendConstructions(true));
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    const double outer = kSheetBendRadius + kSheetThickness;
    ApplicationBends::Define(40, {.innerLayers = {tray.baseTop, tray.xWallInside},
                                  .outerLayers = {tray.baseBottom, tray.xWallOutside},
                                  .innerRadius = kSheetBendRadius,
                                  .outerRadius = outer});
    ApplicationBends::Define(50, {.innerLayers = {tray.baseTop, tray.yWallInside},
                                  .outerLayers = {tray.baseBottom, tray.yWallOutside},
                                  .innerRadius = kSheetBendRadius,
                                  .outerRadius = outer});
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
    // With heal planes of both bends on the base, the ends also keep their distance from the
    // caps' edge.
    if (GetParam()) {
      const int construction = Ok(api.CreatePlateConstruction(tray.base));
      for (const Tag joint : {tray.xJoint, tray.yJoint}) {
        Ok(api.PlateConstructionGetHealPlane(construction, joint));
      }
    }
  }

  Tray tray{ZELMOUNIT017::SheetMetalTrayShape{.capsInBends = true}};
  const double volume = BodyVolume(tray.body);
};

TEST_P(CappedTrayEditScenarioTest, DraggingAWallOutKeepsBothWallsEndsWhereTheyWere) {
  for (const bool xWall : {true, false}) {
    SCOPED_TRACE(xWall);
    // Points given as for the x wall, swapped in x and y for the y wall.
    const auto at = [&](double x, double y, double z) {
      return xWall ? SLB_vector_s{x, y, z} : SLB_vector_s{y, x, z};
    };
    const auto position = [&](double x, double y, double z) {
      const SLB_vector_s point = at(x, y, z);
      return Position{point.x, point.y, point.z};
    };
    const int mark = Ok(api.CreateMark());
    const Position from = position(Tray::kWallInner, kMiddle, kUp);
    Ok(api.AddSelectedReference(Ref(xWall ? tray.xWallInside : tray.yWallInside)));
    Ok(api.OperationSetDragLinear(from, xWall ? Direction{1, 0, 0} : Direction{0, 1, 0}, from));
    ExpectUpdated(Run([&] {
      Ok(api.OperationStepDragLinear(position(Tray::kWallInner + kDrag, kMiddle, kUp)));
    }));

    const int body = tray.body;
    const double moved = Tray::kWallInner + kDrag;
    EXPECT_EQ(FaceAt(body, at(moved, kMiddle, kUp)), xWall ? tray.xWallInside : tray.yWallInside);
    EXPECT_EQ(FaceAt(body, at(moved + 1, Tray::kWallEnd, kUp)),
              xWall ? tray.xWallEnd : tray.yWallEnd);
    EXPECT_EQ(FaceAt(body, at(Tray::kWallEnd, Tray::kWallInner + 1, kUp)),
              xWall ? tray.yWallEnd : tray.xWallEnd);
    const double baseGrowth = kDrag * Tray::kBendEnd * ZELMOUNIT017::kSheetThickness;
    EXPECT_TRUE(IsValidSolid(body, volume + baseGrowth));

    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
    EXPECT_TRUE(IsValidSolid(body, volume));
  }
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithHealPlanes, CappedTrayEditScenarioTest, testing::Bool());

// The lipped box's four walls and lips as a closed contour flange of two rows round its base, a
// corner of fixed gap between each wall and the next. The application takes every bend away and
// makes it again; the corners' own features are the engine's, and are never offered to it.
class LippedBoxEditScenarioTest : public SheetMetalScenarioTest {
 protected:
  using Box = ZELMOUNIT017::SheetMetalLippedBox;
  static constexpr double kGap = 0.5;
  static constexpr double kUp = 10;  // Half way up the walls.

  void SetUp() override {
    SheetMetalScenarioTest::SetUp();
    PlaceBendsOfFlanges();
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    const int base = Ref(box.baseTop);
    Array<Array<int>> columns, ends;
    for (int wall = 0; wall < Box::kWalls; ++wall) {
      const int next = (wall + 1) % Box::kWalls;
      const int corner =
          Ok(api.CreateCorner({Array<int>{box.finishEnds[wall]}}, {Array<int>{box.startEnds[next]}},
                              base, base, CornerTypeFixedGapSize));
      Ok(api.CornerSetGapSize(corner, kGap));
      ApplicationBends::Define(10 * (10 + wall),
                               {.innerLayers = {box.baseTop, box.inside[wall]},
                                .outerLayers = {box.baseBottom, box.outside[wall]},
                                .innerRadius = kSheetBendRadius,
                                .outerRadius = kSheetBendRadius + kSheetThickness});
      // The upper bends turn the other way, their inside cylinders on the walls' outsides.
      ApplicationBends::Define(10 * (14 + wall),
                               {.innerLayers = {box.outside[wall], box.lipBottoms[wall]},
                                .outerLayers = {box.inside[wall], box.lipTops[wall]},
                                .innerRadius = kSheetBendRadius,
                                .outerRadius = kSheetBendRadius + kSheetThickness});
      columns.Add(Refs({box.inside[wall], box.lipTops[wall]}));
      ends.Add(Refs({box.lipEnds[wall]}));
    }
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
    flange = Ok(api.CreateContourFlange(columns, ends, Refs({box.baseTop}), false));
    for (const Tag joint : box.upperJoints) Ok(api.CreateBendConstruction(joint));
  }

  ZELMOUNIT017::SheetMetalLippedBox box;
  int flange = 0;
  const double volume = BodyVolume(box.body);
};

// Out goes the first row in every column: each upper bend is made anew, its cylinders on the
// moved wall's layers and the lip's, which keeps its far end and grows shorter.
TEST_F(LippedBoxEditScenarioTest, DraggingAWallOutPlacesEveryUpperBendOnTheMovedWalls) {
  ASSERT_FALSE(Ok(api.ContourFlangeIsOpen(flange)));
  constexpr double kDrag = 3;
  const int mark = Ok(api.CreateMark());
  Ok(api.AddSelectedReference(Ref(box.inside[0])));
  Ok(api.OperationSetDragLinear({Box::kWallInner, 0, kUp}, {1, 0, 0}, {Box::kWallInner, 0, kUp}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({Box::kWallInner + kDrag, 0, kUp})); }));

  using ZELMOUNIT017::kSheetBendRadius;
  using ZELMOUNIT017::kSheetThickness;
  constexpr double kMoved = Box::kWallInner + kDrag;
  // Half way round the upper bend, whose axis now lies the drag further out.
  const double axis = kMoved + kSheetThickness + kSheetBendRadius;
  const double inset = kSheetBendRadius * std::numbers::sqrt2 / 2;
  const double outerInset = (kSheetBendRadius + kSheetThickness) * std::numbers::sqrt2 / 2;
  const int body = box.body;
  for (int wall = 0; wall < Box::kWalls; ++wall) {
    SCOPED_TRACE(wall);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, kMoved, 0, kUp)), box.inside[wall]);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, Box::kLipEnd, 0, Box::kLipTop - 1)),
              box.lipEnds[wall]);
    const int inner = FaceAt(body, Box::Turned(wall, axis - inset, 0, Box::kStep + inset));
    const int outer =
        FaceAt(body, Box::Turned(wall, axis - outerInset, 0, Box::kStep + outerInset));
    EXPECT_NE(inner, 0);
    EXPECT_NE(outer, 0);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, axis + 1, 0, Box::kLipBottom)), box.lipBottoms[wall]);
  }

  // The base gains along every bend what the lips lose; each wall's ends run on to the gap.
  const double back = kGap * std::numbers::sqrt2;
  const double wallHeight = Box::kStep - (kSheetBendRadius + kSheetThickness);
  const double endsGrowth =
      2 * Box::kWalls * (kMoved - back - Box::kWallEnd) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(body, volume + endsGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

// With the base and every row of every column selected the closed flange of two rows moves whole:
// walls, bends and lips go along the drag, and the volume stays.
TEST_F(LippedBoxEditScenarioTest, DraggingTheBaseAndEveryRowMovesTheClosedFlangeWhole) {
  constexpr double kDrag = 3;
  const int mark = Ok(api.CreateMark());
  Ok(api.AddSelectedReference(Ref(box.baseTop)));
  for (int wall = 0; wall < Box::kWalls; ++wall) {
    Ok(api.AddSelectedReference(Ref(box.inside[wall])));
    Ok(api.AddSelectedReference(Ref(box.lipTops[wall])));
  }
  Ok(api.OperationSetDragLinear({Box::kWallInner, 0, kUp}, {1, 0, 0}, {Box::kWallInner, 0, kUp}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({Box::kWallInner + kDrag, 0, kUp})); }));

  const int body = box.body;
  EXPECT_EQ(FaceAt(body, {Box::kWallInner + kDrag, 0, kUp}), box.inside[0]);
  EXPECT_EQ(FaceAt(body, {kDrag - Box::kWallInner, 0, kUp}), box.inside[2]);
  EXPECT_EQ(FaceAt(body, {Box::kLipEnd + kDrag, 0, Box::kLipTop - 1}), box.lipEnds[0]);
  EXPECT_EQ(FaceAt(body, {kDrag - Box::kLipEnd, 0, Box::kLipTop - 1}), box.lipEnds[2]);
  EXPECT_EQ(FaceAt(body, {kDrag, Box::kLipEnd, Box::kLipTop - 1}), box.lipEnds[1]);
  EXPECT_TRUE(IsValidSolid(body, volume));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}
// The mitred lipped box as a closed contour flange of two rows, a corner of two levels at each of
// its corners. The application takes the lower bends away and makes them again; it knows nothing
// of the upper bends, which the engine must place itself where the moved plates now meet.
class MitredLippedBoxEditScenarioTest : public SheetMetalScenarioTest {
 protected:
  using Box = ZELMOUNIT017::SheetMetalMitredLippedBox;
  static constexpr double kUp = 10;  // Half way up the walls.

  void SetUp() override {
    SheetMetalScenarioTest::SetUp();
    PlaceBendsOfFlanges();
    using ZELMOUNIT017::kSheetBendRadius;
    using ZELMOUNIT017::kSheetThickness;
    const int base = Ref(box.baseTop);
    Array<Array<int>> columns, ends;
    for (int wall = 0; wall < Box::kWalls; ++wall) {
      const int next = (wall + 1) % Box::kWalls;
      corners[wall] = Ok(
          api.CreateCorner({Array<int>{box.finishEnds[wall]}, Array<int>{box.lipFinishEnds[wall]}},
                           {Array<int>{box.startEnds[next]}, Array<int>{box.lipStartEnds[next]}},
                           base, base, CornerTypeFixedGapSize));
      Ok(api.CornerSetGapSize(corners[wall], Box::kGap));
      ApplicationBends::Define(10 * (10 + wall),
                               {.innerLayers = {box.baseTop, box.inside[wall]},
                                .outerLayers = {box.baseBottom, box.outside[wall]},
                                .innerRadius = kSheetBendRadius,
                                .outerRadius = kSheetBendRadius + kSheetThickness});
      columns.Add(Refs({box.inside[wall], box.lipTops[wall]}));
      ends.Add(Refs({box.lipEnds[wall]}));
    }
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
    flange = Ok(api.CreateContourFlange(columns, ends, Refs({box.baseTop}), false));
    for (int wall = 0; wall < Box::kWalls; ++wall) {
      const Tag joint = box.upperJoints[wall];
      Ok(api.CreateBendConstruction(joint));
      if (!healPlanes) continue;
      for (const Tag plate : {box.walls[wall], box.lips[wall]}) {
        Ok(api.PlateConstructionGetHealPlane(Ok(api.CreatePlateConstruction(plate)), joint));
      }
    }
  }

  void RaiseTheLips();

  // Whether the walls and lips have heal planes at the upper bends, from which the engine learns
  // where the solve puts the bends.
  bool healPlanes = true;
  ZELMOUNIT017::SheetMetalMitredLippedBox box;
  std::array<int, Box::kWalls> corners{};  // Corner i lies between wall i and the next.
  int flange = 0;
  const double volume = BodyVolume(box.body);
};

// Up goes the second row in every column. Each upper bend is placed anew by the engine, its
// cylinders about the raised axis at their radii and its caps still on the mitres, and keeps its
// feature; the walls grow taller between their ends, and nothing else changes size.
void MitredLippedBoxEditScenarioTest::RaiseTheLips() {
  constexpr double kRise = 2;
  const int mark = Ok(api.CreateMark());
  const double lipMiddle = (Box::kUpperAxisX + Box::kLipEnd) / 2;
  Ok(api.AddSelectedReference(Ref(box.lipTops[0])));
  Ok(api.OperationSetDragLinear({lipMiddle, 0, Box::kLipTop}, {0, 0, 1},
                                {lipMiddle, 0, Box::kLipTop}));
  ExpectUpdated(Run([&] {
    Ok(api.OperationStepDragLinear({lipMiddle, 0, Box::kLipTop + kRise}));
  }));

  using ZELMOUNIT017::kSheetBendRadius;
  using ZELMOUNIT017::kSheetThickness;
  const double s = std::numbers::sqrt2 / 2;
  const double axisZ = Box::kUpperAxisZ + kRise;
  const auto onBend = [&](int wall, double radius, double y) {
    return Box::Turned(wall, Box::kUpperAxisX - radius * s, y, axisZ + radius * s);
  };
  // Half way round, a cap lies where its outer cylinder meets the mitre.
  const double capY = Box::kUpperAxisX - (kSheetBendRadius + kSheetThickness) * s - Box::kMitre;
  const double middleRadius = kSheetBendRadius + kSheetThickness / 2;
  const int body = box.body;
  for (int wall = 0; wall < Box::kWalls; ++wall) {
    SCOPED_TRACE(wall);
    int count = 0;
    SLB_tag* features = nullptr;
    EXPECT_EQ(GYX_PART_find_feats(body, (14 + wall) * 10, &count, &features), SLB_ERROR_none_c);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(features[0], box.upperBends[wall]);
    SLB_MEMORY_free(features);
    EXPECT_EQ(FaceAt(body, onBend(wall, kSheetBendRadius, 0)), box.upperInner[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, kSheetBendRadius + kSheetThickness, 0)),
              box.upperOuter[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, middleRadius, capY)), box.finishCaps[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, middleRadius, -capY)), box.startCaps[wall]);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, lipMiddle, 0, Box::kLipTop + kRise)),
              box.lipTops[wall]);
    const double lipEndY = lipMiddle - Box::kMitre;
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, lipMiddle, lipEndY, Box::kLipTop + kRise - 1)),
              box.lipFinishEnds[wall]);
    const double inWall = Box::kWallInner + 1;
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, inWall, Box::kWallEnd, Box::kStep + 1)),
              box.finishEnds[wall]);
  }
  const double wallsGrowth = Box::kWalls * 2 * Box::kWallEnd * kSheetThickness * kRise;
  EXPECT_TRUE(IsValidSolid(body, volume + wallsGrowth));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
  EXPECT_EQ(FaceAt(body, Box::Turned(0, Box::kUpperAxisX - kSheetBendRadius * s, 0,
                                     Box::kUpperAxisZ + kSheetBendRadius * s)),
            box.upperInner[0]);
}

TEST_F(MitredLippedBoxEditScenarioTest, RaisingTheLipsPlacesEveryUpperBendAnew) { RaiseTheLips(); }

// An application that names alternates answers for each entity asked for as what it is, and
// gives each entity itself. Whether a bend is still there is asked of it, for the bend's feature.
TEST_F(MitredLippedBoxEditScenarioTest, WithAlternatesTheBendsAreAskedForAsFeatures) {
  StaticData::Settings().getAlternateEntities = [](int entity, int entityClass,
                                                   Array<int>& alternates) {
    SLB_class actual = SLB_CLASS_null;
    if (SLB_ENTITY_ask_class(entity, &actual) == SLB_ERROR_none_c && actual == entityClass) {
      alternates.Add(entity);
    }
  };
  RaiseTheLips();
}

// Out goes the first row in every column. Each upper bend is placed anew on the moved wall, about
// an axis the drag further out, and is cut again on the mitres, so that it runs on by the drag at
// each end; each lip keeps its far end and its mitred ends and loses the drag at its inner end,
// while the base grows up to the moved lower bends and each wall lengthens by the drag at both
// ends.
TEST_F(MitredLippedBoxEditScenarioTest, DraggingTheWallsOutPlacesEveryUpperBendOnTheMovedWalls) {
  constexpr double kDrag = 3;
  const int mark = Ok(api.CreateMark());
  Ok(api.AddSelectedReference(Ref(box.inside[0])));
  Ok(api.OperationSetDragLinear({Box::kWallInner, 0, kUp}, {1, 0, 0}, {Box::kWallInner, 0, kUp}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({Box::kWallInner + kDrag, 0, kUp})); }));

  using ZELMOUNIT017::kSheetBendRadius;
  using ZELMOUNIT017::kSheetThickness;
  const double s = std::numbers::sqrt2 / 2;
  const double axisX = Box::kUpperAxisX + kDrag, moved = Box::kWallInner + kDrag;
  const double outerRadius = kSheetBendRadius + kSheetThickness;
  const auto onBend = [&](int wall, double radius, double y) {
    return Box::Turned(wall, axisX - radius * s, y, Box::kUpperAxisZ + radius * s);
  };
  const double capY = axisX - outerRadius * s - Box::kMitre;
  const double middleRadius = kSheetBendRadius + kSheetThickness / 2;
  const double lipMiddle = (axisX + Box::kLipEnd) / 2;
  const int body = box.body;
  for (int wall = 0; wall < Box::kWalls; ++wall) {
    SCOPED_TRACE(wall);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, moved, 0, kUp)), box.inside[wall]);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, moved + 1, moved - Box::kMitre, kUp)),
              box.finishEnds[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, kSheetBendRadius, 0)), box.upperInner[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, outerRadius, 0)), box.upperOuter[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, middleRadius, capY)), box.finishCaps[wall]);
    EXPECT_EQ(FaceAt(body, onBend(wall, middleRadius, -capY)), box.startCaps[wall]);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, lipMiddle, lipMiddle - Box::kMitre, Box::kLipTop - 1)),
              box.lipFinishEnds[wall]);
    EXPECT_EQ(FaceAt(body, Box::Turned(wall, Box::kLipEnd, 0, Box::kLipTop - 1)),
              box.lipEnds[wall]);
  }

  // Along each side the base gains a strip of the drag under the lower bend, the wall the drag at
  // both ends, and the upper bend twice the drag times its cross-section, a quarter ring; the lip
  // loses its inner strip, which narrows towards the centre along the mitres.
  const double wallHeight = Box::kStep - (kSheetBendRadius + kSheetThickness);
  const double base = kDrag * 2 * Box::kBendEnd * kSheetThickness;
  const double walls = 2 * kDrag * kSheetThickness * wallHeight;
  const double bend = 2 * kDrag * std::numbers::pi / 4 *
                      (outerRadius * outerRadius - kSheetBendRadius * kSheetBendRadius);
  const double lipStart = Box::kUpperAxisX;
  const double lip = kSheetThickness * ((lipStart + kDrag) * (lipStart + kDrag) -
                                        lipStart * lipStart - 2 * kDrag * Box::kMitre);
  EXPECT_TRUE(IsValidSolid(body, volume + Box::kWalls * (base + walls + bend - lip)));

  Ok(api.OperationClear());
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(IsValidSolid(body, volume));
}

// Unless both switches are on, the engine leaves every bend that moves to the application, which
// cannot make these again: the update refuses to start and the box stays as it was.
TEST_F(MitredLippedBoxEditScenarioTest, WithoutBothSwitchesTheUpperBendsGoToTheApplication) {
  for (const bool positioning : {false, true}) {
    SCOPED_TRACE(positioning);
    Ok(api.SetUsePositionContourFlangeBends(positioning));
    Ok(api.SetAllowCallbackBendConstructions(!positioning));
    const double lipMiddle = (Box::kUpperAxisX + Box::kLipEnd) / 2;
    Ok(api.AddSelectedReference(Ref(box.lipTops[0])));
    Ok(api.OperationSetDragLinear({lipMiddle, 0, Box::kLipTop}, {0, 0, 1},
                                  {lipMiddle, 0, Box::kLipTop}));
    ASSERT_TRUE(Ok(api.OperationConfigure()));
    EXPECT_EQ(api.OperationStart().code, ResultTypeFeatureCallbackFailed);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    EXPECT_TRUE(IsValidSolid(box.body, volume));
  }
}

// Without heal planes at the upper bends nothing tells where the solve puts them, so none can be
// placed: the update refuses, and the box stays as it was.
class MitredLippedBoxWithoutHealPlanesTest : public MitredLippedBoxEditScenarioTest {
 protected:
  MitredLippedBoxWithoutHealPlanesTest() { healPlanes = false; }
};

TEST_F(MitredLippedBoxWithoutHealPlanesTest, RaisingTheLipsIsRefused) {
  const double lipMiddle = (Box::kUpperAxisX + Box::kLipEnd) / 2;
  Ok(api.AddSelectedReference(Ref(box.lipTops[0])));
  Ok(api.OperationSetDragLinear({lipMiddle, 0, Box::kLipTop}, {0, 0, 1},
                                {lipMiddle, 0, Box::kLipTop}));
  const Result<UpdateStatus> update = Run([&] {
    Ok(api.OperationStepDragLinear({lipMiddle, 0, Box::kLipTop + 2}));
  });
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_TRUE(IsValidSolid(box.body, volume));
  EXPECT_EQ(FaceAt(box.body, {lipMiddle, 0, Box::kLipTop}), box.lipTops[0]);
}

// A flat plate that runs on into a rolled one without a bend, each plate with its heal plane at the
// joint, under the second algorithm. Dragged by its outside along the flat plate, the roll moves
// whole: the flat plate runs on by the drag, and both heal planes move with the joint to the plane
// where the plates now meet, each still facing its own way.
TEST_F(SheetMetalScenarioTest, TheHealPlanesOfAJointWithoutABendMoveWithIt) {
  using Rolled = ZELMOUNIT017::SheetMetalRolledPlate;
  const Rolled rolled;
  const double volume = BodyVolume(rolled.body);
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  std::vector<int> heals;
  for (const int plate : {rolled.flat, rolled.roll}) {
    heals.push_back(Ok(
        api.PlateConstructionGetHealPlane(Ok(api.CreatePlateConstruction(plate)), rolled.joint)));
  }
  const auto plane = [&](int heal) {
    SLB_PLANE_sf_s form;
    EXPECT_EQ(SLB_PLANE_ask(Ok(api.ReferenceGetEntity(heal)), &form), SLB_ERROR_none_c);
    return form.basis;
  };
  const SLB_vector_s flatNormal = plane(heals[0]).axis;
  ASSERT_NEAR(std::abs(flatNormal.x), 1, 1e-9);

  constexpr double kDrag = 2;
  const SLB_vector_s on = Rolled::OnRoll(Rolled::kRollRadius, std::numbers::pi / 4, 10);
  Ok(api.AddSelectedReference(Ref(rolled.rollOutside)));
  Ok(api.OperationSetDragLinear({on.x, on.y, on.z}, {1, 0, 0}, {on.x, on.y, on.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({on.x + kDrag, on.y, on.z})); }));

  EXPECT_TRUE(
      IsValidSolid(rolled.body, volume + kDrag * ZELMOUNIT017::kSheetThickness * Rolled::kDepth));
  for (const int heal : heals) {
    SCOPED_TRACE(heal);
    const SLB_basis_s moved = plane(heal);
    EXPECT_NEAR(moved.location.x, Rolled::kFlatEnd + kDrag, 1e-9);
    EXPECT_NEAR(moved.axis.x, heal == heals[0] ? flatNormal.x : -flatNormal.x, 1e-9);
  }
}

// The flat plate and its roll, edited through faces that belong to one plate only, under either
// configure algorithm.
class RolledPlateScenarioTest : public SheetMetalScenarioTest,
                                public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  using Rolled = ZELMOUNIT017::SheetMetalRolledPlate;
  static constexpr double kThickness = ZELMOUNIT017::kSheetThickness;
  static constexpr double kMiddle = Rolled::kRollRadius - kThickness / 2;  // From the roll's axis.

  RolledPlateScenarioTest() { Ok(api.SetConfigureAlgorithm(GetParam())); }

  // The roll's end seen from its middle, a quarter turn and `beyond` round from its lowest line.
  static Position OnRollEnd(double beyond) {
    const SLB_vector_s at =
        Rolled::OnRoll(kMiddle, std::numbers::pi / 2 + beyond, Rolled::kDepth / 2);
    return {at.x, at.y, at.z};
  }

  const Rolled rolled;
  const double volume = BodyVolume(rolled.body);
};

INSTANTIATE_TEST_SUITE_P(EachAlgorithm, RolledPlateScenarioTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// The roll's end is a thickness face through the roll's axis, and a plate keeps such a face on its
// axis without letting the face drive the axis. Dragged straight up it would leave the axis, so the
// configure refuses: the first algorithm takes only flat plates, the second finds the drag and the
// face's hold on the axis over-defined. Turned about the axis, the end stays on it, and the second
// algorithm lengthens the roll by the turn: a sector of the ring between the radii.
TEST_P(RolledPlateScenarioTest, TheRollsEndMovesOnlyAboutTheRollsAxis) {
  const Position end = OnRollEnd(0);
  Ok(api.AddSelectedReference(Ref(rolled.rollEnd)));
  Ok(api.OperationSetDragLinear(end, {0, 0, 1}, end));
  const Result<bool> raised = api.OperationConfigure();
  EXPECT_FALSE(raised.value);
  EXPECT_EQ(raised.code, GetParam() == ConfigureAlgorithm1 ? ResultTypeNotSupported : ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(rolled.body, volume));
  EXPECT_EQ(FaceAt(rolled.body, {end.x, end.y, end.z}), rolled.rollEnd);
  Ok(api.OperationClear());

  constexpr double kTurn = 0.1;
  const SLB_vector_s axis = Rolled::OnRoll(0, 0, 0);
  Ok(api.OperationSetDragRotate({axis.x, axis.y, axis.z}, {0, -1, 0}));
  if (GetParam() == ConfigureAlgorithm1) {
    const Result<bool> turned = api.OperationConfigure();
    EXPECT_FALSE(turned.value);
    EXPECT_EQ(turned.code, ResultTypeNotSupported);
    EXPECT_TRUE(IsValidSolid(rolled.body, volume));
    return;
  }
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRotate(kTurn)); }));
  constexpr double kInside = Rolled::kRollRadius - kThickness;
  const double sector = kTurn / 2 * (Rolled::kRollRadius * Rolled::kRollRadius - kInside * kInside);
  EXPECT_TRUE(IsValidSolid(rolled.body, volume + sector * Rolled::kDepth));
  const Position turned = OnRollEnd(kTurn);
  EXPECT_EQ(FaceAt(rolled.body, {turned.x, turned.y, turned.z}), rolled.rollEnd);
}

// The flat plate's side and the roll's side lie in one plane and meet in a straight seam. Unless
// alike planes are found, the flat plate's side is dragged out alone and the seam would have to
// become a step: with no step faces wanted the face change fails, and the solid stays as it was.
// With step faces on smooth edges, the flat plate's side moves out by the drag, and a step face on
// the plane where the plates meet joins it to the roll's side, which stays.
TEST_P(RolledPlateScenarioTest, TheFlatPlatesSideMovesAloneOnlyWithAStepAtTheSeam) {
  constexpr double kDrag = 1;
  const double half = kThickness / 2;
  const Position side = {Rolled::kFlatEnd / 2, 0, half};
  const auto dragOut = [&] {
    Ok(api.AddSelectedReference(Ref(rolled.flatFront)));
    Ok(api.OperationSetDragLinear(side, {0, -1, 0}, side));
    return Run([&] { Ok(api.OperationStepDragLinear({side.x, -kDrag, side.z})); });
  };
  const std::size_t faces = BodyFaces(rolled.body).size();

  const Result<UpdateStatus> refused = dragOut();
  EXPECT_EQ(refused.code, ResultTypeOk);
  EXPECT_EQ(refused.value, UpdateStatusUpdateFailed);
  EXPECT_TRUE(IsValidSolid(rolled.body, volume));
  EXPECT_EQ(EdgeAt(rolled.body, {Rolled::kFlatEnd, 0, half}), rolled.frontSeam);
  Ok(api.OperationClear());
  Ok(api.ClearSelections());

  Ok(api.SetExactDragging(true));
  Ok(api.SetStepFaceTypeDragging(StepFaceOnSmoothEdges));
  ExpectUpdated(dragOut());
  EXPECT_TRUE(IsValidSolid(rolled.body, volume + kDrag * Rolled::kFlatEnd * kThickness));
  EXPECT_EQ(BodyFaces(rolled.body).size(), faces + 1);
  EXPECT_EQ(FaceAt(rolled.body, {side.x, -kDrag, side.z}), rolled.flatFront);
  const SLB_vector_s onRoll = Rolled::OnRoll(kMiddle, std::numbers::pi / 4, 0);
  EXPECT_EQ(FaceAt(rolled.body, onRoll), rolled.rollFront);
  const SLB_tag step = FaceAt(rolled.body, {Rolled::kFlatEnd, -kDrag / 2, half});
  EXPECT_NE(step, SLB_null_tag);
  EXPECT_NE(step, rolled.flatFront);
  EXPECT_NE(step, rolled.rollFront);
}

// A flat sheet made thicker: its top layer moves off the bottom one to the new thickness, in place
// and turned about a skew axis alike.
class SheetThicknessScenarioTest : public SheetMetalScenarioTest,
                                   public testing::WithParamInterface<bool> {};

TEST_P(SheetThicknessScenarioTest, AThickerSheetHasItsLayersTheNewThicknessApart) {
  const ZELMOUNIT017::SheetMetalPlate sheet(GetParam());
  Ok(api.OperationSetChangeSheetMetalThicknessValues({sheet.body}, {2}));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(sheet.body, 120));
  const auto at = [&](const SLB_vector_s& point) {
    return FaceAt(sheet.body, GetParam() ? Skewed(point) : point);
  };
  EXPECT_EQ(at({5, 3, 0}), sheet.bottom);
  EXPECT_EQ(at({5, 3, 2}), sheet.top);
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndTurned, SheetThicknessScenarioTest, testing::Bool());

// A flat sheet made thicker under the second algorithm: a layer that a relation holds to something
// beyond it stays, here to the far side of the sheet, and the other layer moves off it. A relation
// between two edges of one layer ties that layer only to itself and holds nothing, so the sheet
// thickens as it does without one: its bottom stays.
struct HeldSheetLayer {
  const char* name;
  bool onTop;   // Which layer the relation names.
  bool toSide;  // From an edge of the layer to the far side of the sheet, else to the far edge.
  double bottomAfter, topAfter;
};

class HeldSheetThicknessScenarioTest : public SheetMetalScenarioTest,
                                       public testing::WithParamInterface<HeldSheetLayer> {};

TEST_P(HeldSheetThicknessScenarioTest, OnlyALayerHeldBeyondItselfStays) {
  using Sheet = ZELMOUNIT017::SheetMetalPlate;
  const Sheet sheet;
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const HeldSheetLayer& held = GetParam();
  const double z = held.onTop ? Sheet::kThickness : 0;
  constexpr double kMiddleX = Sheet::kLength / 2, kMiddleY = Sheet::kWidth / 2;
  const int far = held.toSide ? FaceAt(sheet.body, {kMiddleX, Sheet::kWidth, Sheet::kThickness / 2})
                              : EdgeAt(sheet.body, {kMiddleX, Sheet::kWidth, z});
  Ok(api.CreateRelation(RelationTypeDistance,
                        Array<int>{Ref(EdgeAt(sheet.body, {kMiddleX, 0, z})), Ref(far)}));

  Ok(api.OperationSetChangeSheetMetalThicknessValues({sheet.body}, {2}));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(sheet.body, 120));
  EXPECT_EQ(FaceAt(sheet.body, {kMiddleX, kMiddleY, held.bottomAfter}), sheet.bottom);
  EXPECT_EQ(FaceAt(sheet.body, {kMiddleX, kMiddleY, held.topAfter}), sheet.top);
}

INSTANTIATE_TEST_SUITE_P(EachLayer, HeldSheetThicknessScenarioTest,
                         testing::Values(HeldSheetLayer{"TopEdges", true, false, 0, 2},
                                         HeldSheetLayer{"TopToASide", true, true, -1, 1},
                                         HeldSheetLayer{"BottomToASide", false, true, 0, 2}),
                         [](const testing::TestParamInfo<HeldSheetLayer>& info) {
                           return info.param.name;
                         });

// A bend's neutral factor changed by an edit: the joint's properties hold the new factor and no
// face of the bracket moves. Anything but a joint is refused. A bend radius driven by a relation
// reaches the joint too.
class NeutralFactorScenarioTest : public SheetMetalScenarioTest,
                                  public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SheetMetalScenarioTest::SetUp();
    if (GetParam()) TurnSkew(bracket.body);
    using ZELMOUNIT017::kSheetBendRadius;
    ApplicationBends::Define(kBend,
                             {.innerLayers = {bracket.footTop, bracket.wallInside},
                              .outerLayers = {bracket.footBottom, bracket.wallOutside},
                              .innerRadius = kSheetBendRadius,
                              .outerRadius = kSheetBendRadius + ZELMOUNIT017::kSheetThickness});
    Ok(api.SetComplexProceduralFeatureCallbacks(&ApplicationBends::Remove,
                                                &ApplicationBends::Recreate, nullptr, nullptr));
  }
  static constexpr int kBend = 30;  // The identifier of the bend's feature.
  ZELMOUNIT017::SheetMetalBracket bracket;
};

TEST_P(NeutralFactorScenarioTest, TheJointTakesTheNewFactorAndNoFaceMoves) {
  const double volume = BodyVolume(bracket.body);
  Ok(api.OperationSetChangeConnectorNeutralFactor({bracket.joint}, {0.4}));
  ExpectUpdated(Run([] {}));
  EXPECT_DOUBLE_EQ(Ok(api.ConnectorGetNeutralFactor(bracket.joint)), 0.4);
  EXPECT_TRUE(IsValidSolid(bracket.body, volume));
  const auto at = [&](const SLB_vector_s& point) {
    return FaceAt(bracket.body, GetParam() ? Skewed(point) : point);
  };
  EXPECT_EQ(at({20, 10, 2}), bracket.footTop);
  EXPECT_EQ(at({2, 10, 15}), bracket.wallInside);
}

TEST_P(NeutralFactorScenarioTest, APlateIsNoJoint) {
  const double volume = BodyVolume(bracket.body);
  Ok(api.OperationSetChangeConnectorNeutralFactor({bracket.foot}, {0.4}));
  const Result<UpdateStatus> update = Run([] {});
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  EXPECT_EQ(update.code, ResultTypeBadInput);
  EXPECT_TRUE(IsValidSolid(bracket.body, volume));
  EXPECT_EQ(api.ConnectorGetNeutralFactor(bracket.joint).code, ResultTypeNoNeutralFactor);
}

// With its bend constructed, the second algorithm can drive the bend's inner radius by a relation:
// the joint takes the solved radius, the plates' layers stay where they were.
TEST_P(NeutralFactorScenarioTest, TheJointTakesTheSolvedBendRadius) {
  const double volume = BodyVolume(bracket.body);
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(api.SetAllowCallbackBendConstructions(true));
  const int bend = Ok(api.CreateBendConstruction(bracket.joint));
  const int radius = Ok(api.CreateRelation(
      RelationTypeRadius, Array<int>{Ok(api.BendConstructionGetGeometry(bend, true))}));
  ASSERT_NEAR(Ok(api.RelationGetValue(radius)), ZELMOUNIT017::kSheetBendRadius, 1e-9);
  constexpr double kWider = ZELMOUNIT017::kSheetBendRadius + 1;
  Ok(api.OperationSetDragRelationValue(radius));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(radius, kWider)); }));
  double jointRadius = 0;
  ASSERT_EQ(GYX_JOINT_ask_radius(bracket.joint, {}, &jointRadius), SLB_ERROR_none_c);
  EXPECT_NEAR(jointRadius, kWider, 1e-8);
  const auto at = [&](const SLB_vector_s& point) {
    return FaceAt(bracket.body, GetParam() ? Skewed(point) : point);
  };
  EXPECT_EQ(at({20, 10, 2}), bracket.footTop);
  EXPECT_EQ(at({2, 10, 15}), bracket.wallInside);
  // The application remakes the bend at the radius it knows of, so the solid is as it was.
  EXPECT_TRUE(IsValidSolid(bracket.body, volume));
}

// Two points on the bend, each held on one of the cylinders that its construction made, and a
// directed distance between them along x, as a flat pattern's dimension might be. Dragged out by
// 2, the wall takes the bend's axis to x = 3: each point stays on its cylinder about the moved
// axis, the distance keeps its value, and the foot runs on by the drag.
TEST_P(NeutralFactorScenarioTest, PointsOnABendsCylindersFollowTheBend) {
  const auto placed = [&](const SLB_vector_s& point) { return GetParam() ? Skewed(point) : point; };
  const auto dot = [](const SLB_vector_s& a, const SLB_vector_s& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  };
  const auto minus = [](const SLB_vector_s& a, const SLB_vector_s& b) {
    return SLB_vector_s{a.x - b.x, a.y - b.y, a.z - b.z};
  };
  const double volume = BodyVolume(bracket.body);
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(api.SetAllowCallbackBendConstructions(true));
  const int bend = Ok(api.CreateBendConstruction(bracket.joint));
  using ZELMOUNIT017::kSheetBendRadius;
  constexpr double kOuterRadius = kSheetBendRadius + ZELMOUNIT017::kSheetThickness;
  constexpr double kHalf = std::numbers::sqrt2 / 2, kMiddle = 10;
  std::array<int, 2> points{};
  for (const bool inner : {false, true}) {
    // Half way round the bend, about its axis x = z = 5.
    const double radius = inner ? kSheetBendRadius : kOuterRadius;
    const double at = kOuterRadius - radius * kHalf;
    const SLB_vector_s point = placed({at, kMiddle, at});
    points[inner] = Ok(api.CreatePoint({point.x, point.y, point.z}));
    Ok(api.CreateRelation(
        RelationTypeCoincident,
        Array<int>{Ref(points[inner]), Ok(api.BendConstructionGetGeometry(bend, inner))}));
  }
  const SLB_vector_s alongX = placed({1, 0, 0});
  LineData line;
  line.SetDirection({alongX.x, alongX.y, alongX.z});
  const int distance = Ok(api.CreateRelation(
      RelationTypeDirectedDistance,
      Array<int>{Ref(points[0]), Ref(points[1]), Ref(Ok(api.CreateLine(line)))}));
  const double gap = (kOuterRadius - kSheetBendRadius) * kHalf;
  ASSERT_NEAR(Ok(api.RelationGetValue(distance)), gap, 1e-9);

  constexpr double kDrag = 2;
  const SLB_vector_s from = placed({0, kMiddle, 15}), to = placed({-kDrag, kMiddle, 15});
  Ok(api.AddSelectedReference(Ref(bracket.wallOutside)));
  Ok(api.OperationSetDragLinear({from.x, from.y, from.z}, {-alongX.x, -alongX.y, -alongX.z},
                                {from.x, from.y, from.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));

  EXPECT_EQ(FaceAt(bracket.body, to), bracket.wallOutside);
  using ZELMOUNIT017::kSheetThickness;
  EXPECT_TRUE(IsValidSolid(bracket.body, volume + kDrag * kSheetThickness * 2 * kMiddle));
  const SLB_vector_s axis = placed({kOuterRadius - kDrag, 0, kOuterRadius});
  const SLB_vector_s alongAxis = placed({0, 1, 0});
  std::array<SLB_vector_s, 2> moved;
  for (const bool inner : {false, true}) {
    SLB_POINT_sf_s form;
    ASSERT_EQ(SLB_POINT_ask(points[inner], &form), SLB_ERROR_none_c);
    moved[inner] = form.position;
    const SLB_vector_s offset = minus(form.position, axis);
    const double along = dot(offset, alongAxis);
    EXPECT_NEAR(std::sqrt(dot(offset, offset) - along * along),
                inner ? kSheetBendRadius : kOuterRadius, 1e-7);
  }
  EXPECT_NEAR(dot(minus(moved[1], moved[0]), alongX), gap, 1e-7);
  EXPECT_NEAR(Ok(api.RelationGetValue(distance)), gap, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndTurned, NeutralFactorScenarioTest, testing::Bool());

// Two walls meeting in a corner, not one flange, in place and turned about a skew axis: editing
// the corner to a wider gap draws each wall's end back to that gap from the other wall's inside.
class CornerEditScenarioTest : public TrayScenarioTest, public testing::WithParamInterface<bool> {
 protected:
  static constexpr double kInner = ZELMOUNIT017::SheetMetalTray::kWallInner;
  static constexpr double kUp = 12.5;  // Half way up the walls.

  void SetUp() override {
    TrayScenarioTest::SetUp();
    if (GetParam()) TurnSkew(tray.body);
    const int base = Ref(tray.baseTop);
    corner = Ok(api.CreateCorner({Array<int>{tray.xWallEnd}}, {Array<int>{tray.yWallEnd}}, base,
                                 base, CornerTypeFixedGapSize));
  }

  int FaceOfTray(const SLB_vector_s& point) const {
    return FaceAt(tray.body, GetParam() ? Skewed(point) : point);
  }

  int corner = 0;
};

TEST_P(CornerEditScenarioTest, TheSecondAlgorithmPutsBothEndsAtTheStoredGap) {
  const double volume = BodyVolume(tray.body);
  constexpr double kWider = 1;
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(api.CornerSetGapSize(corner, kWider));
  Ok(api.OperationSetEditCorners({corner}));
  ExpectUpdated(Run([] {}));

  constexpr double kEnd = kInner - kWider;
  EXPECT_EQ(FaceOfTray({kEnd, kInner + 1, kUp}), tray.yWallEnd);
  EXPECT_EQ(FaceOfTray({kInner + 1, kEnd, kUp}), tray.xWallEnd);
  using Tray = ZELMOUNIT017::SheetMetalTray;
  using ZELMOUNIT017::kSheetThickness;
  const double wallHeight = Tray::kWallTop - (ZELMOUNIT017::kSheetBendRadius + kSheetThickness);
  const double drawnBack = 2 * (Tray::kWallEnd - kEnd) * kSheetThickness * wallHeight;
  EXPECT_TRUE(IsValidSolid(tray.body, volume - drawnBack));
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetGapSize(corner)), kWider);
}

// The first algorithm takes no part in bend or plate constructions.
TEST_P(CornerEditScenarioTest, TheFirstAlgorithmRefusesOnceABendIsConstructed) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm1));
  Ok(api.CreateBendConstruction(tray.xJoint));
  Ok(api.OperationSetEditCorners({corner}));
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeNotSupported);
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndTurned, CornerEditScenarioTest, testing::Bool());

// The bracket with a slot across its bend.
class SlotScenarioTest : public SheetMetalScenarioTest {
 protected:
  ZELMOUNIT017::SheetMetalSlottedBracket bracket;
};

TEST_F(SlotScenarioTest, AWrapCutSpansTheSlotAndNeedsItsBendsNeutralFactor) {
  EXPECT_EQ(api.ConnectorGetNeutralFactor(bracket.joint).code, ResultTypeNoNeutralFactor);
  Ok(api.ConnectorSetNeutralFactor(bracket.joint, 0.44));
  EXPECT_DOUBLE_EQ(Ok(api.ConnectorGetNeutralFactor(bracket.joint)), 0.44);

  const Array<int> sides =
      Refs({bracket.footSide1, bracket.wallSide1, bracket.footSide2, bracket.wallSide2});
  const int wrapCut = Ok(api.CreateWrapCut(sides));
  EXPECT_EQ(Ok(api.WrapCutGetFaces(wrapCut)).AsVector(), sides.AsVector());
  EXPECT_THAT(Ok(api.ConnectorGetWrapCuts(bracket.joint)).AsVector(), ElementsAre(wrapCut));

  // Faces of one plate span no bend: refused, and nothing is made.
  EXPECT_EQ(api.CreateWrapCut(Refs({bracket.footSide1, bracket.footSide2})).code,
            ResultTypeBadInput);
  EXPECT_THAT(Objects(ObjectTypeWrapCut), ElementsAre(wrapCut));
}

// Dragging the slot's side at y = 8 out to y = 7 would widen the slot and take 60 + 4 pi off the
// bracket. The foot's side moves, and a wrap cut takes the wall's side along as its partner, but
// nothing takes along the side's face on the bend: it belongs to the bend's feature, and neither
// the feature's unders nor its faces move, so the feature is neither moved nor made again. The
// toolkit cannot move a planar face out of the plane of the face it meets along a straight edge
// without a step, so the update is refused and the bracket is left as it was.
class SlotSideDragTest : public SlotScenarioTest {
 protected:
  void DragSide(ConfigureAlgorithm algorithm, bool wrapCut, bool allowBends) {
    Ok(api.SetConfigureAlgorithm(algorithm));
    Ok(api.SetAllowCallbackBendConstructions(allowBends));
    Ok(api.ConnectorSetNeutralFactor(bracket.joint, 0.44));
    if (wrapCut) {
      Ok(api.CreateWrapCut(
          Refs({bracket.footSide1, bracket.wallSide1, bracket.footSide2, bracket.wallSide2})));
    }
    Ok(api.AddSelectedReference(Ref(bracket.footSide1)));
    Ok(api.OperationSetDragLinear(kAt, {0, 1, 0}, kAt));
  }

  void ExpectAsItWas() const {
    EXPECT_TRUE(IsValidSolid(bracket.body, volume));
    EXPECT_EQ(FaceAt(bracket.body, {10, 8, 1}), bracket.footSide1);
    EXPECT_EQ(FaceAt(bracket.body, {1, 8, 10}), bracket.wallSide1);
  }

  static constexpr Position kAt{10, 8, 1};
  const double volume = BodyVolume(bracket.body);
};

class SlotSideDragRefusedTest
    : public SlotSideDragTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {};

TEST_P(SlotSideDragRefusedTest, UnderEitherAlgorithmWithOrWithoutAWrapCut) {
  const auto [algorithm, wrapCut] = GetParam();
  DragSide(algorithm, wrapCut, true);
  const Result<UpdateStatus> update =
      Run([&] { Ok(api.OperationStepDragLinear({kAt.x, kAt.y - 1, kAt.z})); });
  EXPECT_EQ(update.value, UpdateStatusUpdateFailed);
  ExpectAsItWas();
}

INSTANTIATE_TEST_SUITE_P(EachAlgorithmAndWrapCut, SlotSideDragRefusedTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1,
                                                          ConfigureAlgorithm2),
                                          testing::Bool()));

// A wrap cut keeps its cut's flat shape through the neutral layer of the bend, measured from the
// bend's cylinder in the solver; without leave to construct the bend, the connector has none.
TEST_F(SlotSideDragTest, AWrapCutNeedsTheBendConstructedUnderTheSecondAlgorithm) {
  DragSide(ConfigureAlgorithm2, true, false);
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeFailure);
  ExpectAsItWas();
}

}  // namespace
}  // namespace ZELMO
