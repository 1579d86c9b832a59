// Edits other than a linear drag, through the API, on solids whose answers are known in closed
// form.

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "corvane/wire.h"
#include "foundation/curve_data.h"
#include "kernel/slb_utils.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class EditScenarioTest : public ScenarioTest {
 protected:
  // A profile of one whole circle of radius 3 about the origin in the xy plane: its wire.
  SLB_tag MakeCircleProfile() {
    SLB_CIRCLE_sf_s form;
    form.radius = 3;
    SLB_tag circle = SLB_null_tag;
    EXPECT_EQ(SLB_CIRCLE_create(form, &circle), SLB_ERROR_none_c);
    SLB_tag wire = SLB_null_tag;
    EXPECT_EQ(SLB_CURVE_make_wire_body_2(std::vector<SLB_tag>{circle},
                                         std::vector<SLB_interval_s>{{0, 2 * pi}}, {}, &wire,
                                         nullptr, nullptr, nullptr),
              SLB_ERROR_none_c);
    Ok(api.CreateProfile({wire}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    return wire;
  }

  // The placement takes `from` to `to`.
  static void ExpectCarries(const Double4x4& placement, const SLB_vector_s& from,
                            const SLB_vector_s& to) {
    const double point[3] = {from.x, from.y, from.z};
    const double expected[3] = {to.x, to.y, to.z};
    for (int row = 0; row < 3; ++row) {
      double carried = placement.matrix[row][3];
      for (int column = 0; column < 3; ++column)
        carried += placement.matrix[row][column] * point[column];
      EXPECT_NEAR(carried, expected[row], 1e-9) << "at " << row;
    }
  }

  // A placement that only moves, by (x, y, z).
  static void ExpectTranslation(const Double4x4& placement, double x, double y, double z) {
    const double expected[4][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_NEAR(placement.matrix[row][column], expected[row][column], 1e-9)
            << "at " << row << ", " << column;
      }
    }
  }
};

// A hole through the block, radius 1 about (3, 3).
int MakeHoledBlock() { return MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}); }
int HoleOf(int body, double x, double y, double r) { return FaceAt(body, {x + r, y, 2}); }

TEST_F(EditScenarioTest, APlanarDragMovesAHoleAcrossTheBlock) {
  const int holed = MakeHoledBlock();
  const int hole = HoleOf(holed, 3, 3, 1);
  Ok(api.AddSelectedReference(Ref(hole)));
  Ok(api.OperationSetDragPlanar({3, 3, 4}, {0, 0, 1}, {3, 3, 4}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragPlanar({5, 4, 4})); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 4 * pi));
  EXPECT_EQ(HoleOf(holed, 5, 4, 1), hole);
}

TEST_F(EditScenarioTest, ARotationTiltsAnEndFaceAboutItsBottomEdge) {
  Ok(api.AddSelectedReference(Ref(side)));
  Ok(api.OperationSetDragRotate({10, 0, 0}, {0, 1, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRotate(std::atan(0.25))); }));
  EXPECT_TRUE(IsValidSolid(block, 252));
  EXPECT_EQ(FaceAt(block, {10.5, 3, 2}), side);
  // Its top edge leans out to x = 11, and its bottom edge stays.
  EXPECT_NE(EdgeAt(block, {11, 3, 4}), SLB_null_tag);
  EXPECT_NE(EdgeAt(block, {10, 3, 0}), SLB_null_tag);
}

// Found by classes at the first level, the planes square to the top keep square to it as it
// tips. Planes of one direction are not searched, so each direction square to the top is a class
// of the first face the finder meets in it, here the far end. Turned by atan(0.1) about its edge at
// x = 0, the top falls to z = 3 at x = 10; the far end turns about its bottom edge, along (0.1, 1),
// and meets the top at height t = 3 / 1.01. The near end stays upright. Either algorithm.
class TippedTopByClassesTest : public EditScenarioTest,
                               public testing::WithParamInterface<ConfigureAlgorithm> {};

TEST_P(TippedTopByClassesTest, TheEndSquareToATippedTopTurnsWithIt) {
  Ok(api.SetConfigureAlgorithm(GetParam()));
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  GeometricFindData levels;
  levels.SetFindLevel(GeometricFindRelationshipTypePerpendicular, GeometricFindGeometryTypePlane,
                      GeometricFindLevelOne);
  Ok(api.SetGeometricFindData(levels));
  const int nearEnd = FaceAt(block, {0, 3, 2});
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragRotate({0, 0, 4}, {0, 1, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRotate(std::atan(0.1))); }));
  const double t = 3 / 1.01;
  // Of the section (0, 0), (10, 0), (10 + 0.1 t, t), (0, 4).
  EXPECT_TRUE(IsValidSolid(block, 6 * (20 + 5.2 * t)));
  EXPECT_NE(EdgeAt(block, {10 + 0.1 * t, 3, t}), SLB_null_tag);
  EXPECT_NE(EdgeAt(block, {10, 3, 0}), SLB_null_tag);
  EXPECT_EQ(FaceAt(block, {0, 3, 2}), nearEnd);
  EXPECT_NE(EdgeAt(block, {0, 3, 4}), SLB_null_tag);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, TippedTopByClassesTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

TEST_F(EditScenarioTest, ADragByTransformMovesTheTop) {
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragByTransform());
  Double4x4 up;
  up.matrix[2][3] = 2;
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragByTransform(up)); }));
  EXPECT_TRUE(IsValidSolid(block, 360));
  EXPECT_EQ(FaceAt(block, {5, 3, 6}), top);
}

// A late rule may be added only between the configure and the start. It lasts until the operation
// is cleared, or configured again.
TEST_F(EditScenarioTest, ALateRuleJoinsAConfiguredDragAndGoesWithIt) {
  const int lid = Ref(top);
  const int wall = Ref(side);
  const int floor = Ref(bottom);
  EXPECT_EQ(api.CreateLateRule(RuleTypeDoNotMove, {wall}, {}).code, ResultTypeNoOperationSet);
  Ok(api.CreateRule(RuleTypeDoNotMove, {floor}, RuleStateApply, {}));
  Ok(api.AddSelectedReference(lid));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(api.CreateLateRule(RuleTypeDoNotMove, {wall}, {}).code,
            ResultTypeOperationNotConfigured);
  ASSERT_TRUE(Ok(api.OperationConfigure()));

  const int late = Ok(api.CreateLateRule(RuleTypeDoNotMove, {wall}, {}));
  EXPECT_EQ(Ok(api.CreateLateRule(RuleTypeDoNotMove, {wall}, {})), late);
  EXPECT_EQ(Ok(api.RuleGetType(late)), RuleTypeDoNotMove);
  EXPECT_EQ(Ok(api.RuleGetState(late)), RuleStateApply);
  EXPECT_EQ(api.CreateRule(RuleTypeDoNotMove, {wall}, RuleStateApply, {}).code,
            ResultTypeLateRuleAlreadyExists);
  EXPECT_EQ(api.CreateLateRule(RuleTypeDoNotMove, {floor}, {}).code, ResultTypeRuleAlreadyExists);
  EXPECT_TRUE(Ok(api.OperationProcessLateRules()));

  Ok(api.OperationStart());
  EXPECT_EQ(api.CreateLateRule(RuleTypeDoNotRotate, {wall}, {}).code,
            ResultTypeOperationAlreadyStarted);
  Ok(api.OperationStepDragLinear({5, 3, 5}));
  ExpectUpdated(api.OperationUpdate());
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(FaceAt(block, {10, 3, 2}), side);
  EXPECT_EQ(Ok(api.RuleGetType(late)), RuleTypeDoNotMove);
  Ok(api.OperationClear());
  EXPECT_EQ(api.RuleGetType(late).code, ResultTypeFailure);
}

TEST_F(EditScenarioTest, TheBlendOnTheTopFollowsItsDrag) {
  const int blended = MakeBlendedBlock(10, 6, 4, 1);
  const int blendedTop = FaceAt(blended, {4, 3, 4});
  Ok(api.AddSelectedReference(Ref(blendedTop)));
  Ok(api.OperationSetDragLinear({4, 3, 4}, {0, 0, 1}, {4, 3, 4}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({4, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(blended, 300 - 6 * (1 - pi / 4)));
  EXPECT_EQ(FaceAt(blended, {4, 3, 5}), blendedTop);
}

TEST_F(EditScenarioTest, ABlendTakesANewRadius) {
  const int blended = MakeBlendedBlock(10, 6, 4, 1);
  const int blend = FaceAt(blended, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  EXPECT_EQ(api.OperationSetDragBlendRadius({FaceAt(blended, {4, 3, 4})}).code, ResultTypeBadInput);
  Ok(api.OperationSetDragBlendRadius({blend}));
  ExpectUpdated(Run([&] {
    EXPECT_EQ(api.OperationStepDragBlendRadius(0).code, ResultTypeRadiusNotPositive);
    EXPECT_EQ(api.OperationStepDragBlendRadius(-1).code, ResultTypeRadiusNotPositive);
    Ok(api.OperationStepDragBlendRadius(2));
  }));
  EXPECT_TRUE(IsValidSolid(blended, 240 - 24 * (1 - pi / 4)));
}

TEST_F(EditScenarioTest, AScaleAboutTheAxisWidensAHole) {
  const int holed = MakeHoledBlock();
  const int hole = HoleOf(holed, 3, 3, 1);
  Ok(api.OperationSetDragScaleValue({hole}, {3, 3, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragScaleValue(1.5)); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 9 * pi));
  EXPECT_EQ(HoleOf(holed, 3, 3, 1.5), hole);
}

TEST_F(EditScenarioTest, ASecondInstanceMovesWhenItsFaceIsPositioned) {
  const int part = Ok(api.CreatePart({block}, {}, {}));
  Double4x4 apart;
  apart.matrix[0][3] = 20;
  const int first = Ok(api.CreateInstance(part, {}));
  const int second = Ok(api.CreateInstance(part, apart));
  const int placed = Ref(top, first);
  Ok(api.ReferenceSetBehaviour(placed, ReferenceBehaviourPositioning));
  Ok(api.AddSelectedReference(placed));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(block, 240));
  ExpectTranslation(Ok(api.InstanceGetTransform(first)), 0, 0, 1);
  ExpectTranslation(Ok(api.InstanceGetTransform(second)), 20, 0, 0);
}

TEST_F(EditScenarioTest, ASharedBodyChangesWhenAnInstancesFaceIsModelled) {
  const int part = Ok(api.CreatePart({block}, {}, {}));
  Double4x4 apart;
  apart.matrix[0][3] = 20;
  const int first = Ok(api.CreateInstance(part, {}));
  Ok(api.CreateInstance(part, apart));
  Ok(api.AddSelectedReference(Ref(top, first)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(block, 300));
  ExpectTranslation(Ok(api.InstanceGetTransform(first)), 0, 0, 0);
}

// The block with a slot across it, x 4..6 and z 2..4.
class SlottedScenarioTest : public EditScenarioTest {
 protected:
  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int leftTop = FaceAt(slotted, {2, 3, 4});
  const int rightTop = FaceAt(slotted, {8, 3, 4});

  void DragLeftTopUp(ConfigureAlgorithm algorithm) {
    Ok(api.SetConfigureAlgorithm(algorithm));
    Ok(api.AddSelectedReference(Ref(leftTop)));
    Ok(api.OperationSetDragLinear({2, 3, 4}, {0, 0, 1}, {2, 3, 4}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 5})); }));
  }
};

TEST_F(SlottedScenarioTest, ByDefaultATopOfTheSlotMovesAlone) {
  DragLeftTopUp(ConfigureAlgorithm1);
  EXPECT_TRUE(IsValidSolid(slotted, 240));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

TEST_F(SlottedScenarioTest, FindingCoplanarFacesTakesTheOtherTopAlong) {
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                       FindGeometryTypePlane, 1));
  DragLeftTopUp(ConfigureAlgorithm1);
  EXPECT_TRUE(IsValidSolid(slotted, 264));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 5}), rightTop);
}

// The second algorithm finds only by classes, from the find levels: the option of the relation
// finder takes nothing along, and the dragged top rises alone.
TEST_F(SlottedScenarioTest, TheRelationFinderOptionTakesNothingAlongUnderTheSecondAlgorithm) {
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                       FindGeometryTypePlane, 1));
  DragLeftTopUp(ConfigureAlgorithm2);
  EXPECT_TRUE(IsValidSolid(slotted, 240));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

// Relaxing what configure found lets the next configure leave the other top where it is.
TEST_F(SlottedScenarioTest, ARelaxedCoplanarRelationNoLongerTakesTheOtherTop) {
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                       FindGeometryTypePlane, 1));
  Ok(api.AddSelectedReference(Ref(leftTop)));
  Ok(api.OperationSetDragLinear({2, 3, 4}, {0, 0, 1}, {2, 3, 4}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Array<int> found;
  Ok(api.GetObjectsOfType(ObjectTypeFoundData, &found));
  int relaxed = 0;
  for (int data : found.AsVector()) {
    if (Ok(api.FoundDataGetType(data)) != FoundDataTypeRelation) continue;
    Ok(api.FoundDataSetState(data, FoundDataStateRelax));
    ++relaxed;
  }
  EXPECT_EQ(relaxed, 1);
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 240));
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

TEST_F(EditScenarioTest, WithoutExactDraggingTheTopStillReachesItsHeight) {
  Ok(api.SetExactDragging(false));
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 3, 7})); }));
  EXPECT_TRUE(IsValidSolid(block, 420));
}

// A profile of the rectangle 10 x 6 in the xy plane, whose long edge at y = 6 is dragged outward.
class RectangleProfileScenarioTest : public EditScenarioTest {
 protected:
  const int wire = MakeRectangleWire(10, 6);
  const int profile = Ok(api.CreateProfile({wire}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int longEdge = EdgeAt(wire, {5, 6, 0});

  void SetDragOutward() {
    Ok(api.AddSelectedReference(Ref(longEdge)));
    Ok(api.OperationSetDragLinear({5, 6, 0}, {0, 1, 0}, {5, 6, 0}));
  }
};

// Only the second algorithm configures profiles.
TEST_F(RectangleProfileScenarioTest, TheFirstAlgorithmRefusesAProfileDrag) {
  SetDragOutward();
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeNotSupported);
}

// The short sides lengthen to meet the moved edge, and the profile stays a wire.
TEST_F(RectangleProfileScenarioTest, TheSecondAlgorithmMovesTheLongEdgeOutward) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int left = EdgeAt(wire, {0, 3, 0});
  const int right = EdgeAt(wire, {10, 3, 0});
  SetDragOutward();
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 7, 0})); }));
  EXPECT_EQ(EdgeAt(wire, {5, 7, 0}), longEdge);
  EXPECT_EQ(EdgeAt(wire, {0, 6.5, 0}), left);
  EXPECT_EQ(EdgeAt(wire, {10, 6.5, 0}), right);
  EXPECT_NE(VertexAt(wire, {0, 7, 0}), 0);
  EXPECT_NE(VertexAt(wire, {10, 7, 0}), 0);
  SLB_BODY_type type = SLB_BODY_type_solid_c;
  ASSERT_EQ(SLB_BODY_ask_type(wire, &type), SLB_ERROR_none_c);
  EXPECT_EQ(type, SLB_BODY_type_wire_c);
}

// A profile of one circle of radius 3 about the origin in the xy plane, offset by 1 with its
// direction given by a point of the circle and the way outward there, or inward: the circle keeps
// its centre and its edge, and takes the radius 4, or 2.
TEST_F(EditScenarioTest, AnOffsetCircleOfAProfileTakesTheRadiusTheGivenWayOut) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const SLB_tag wire = MakeCircleProfile();
  const int edge = EdgeAt(wire, {3, 0, 0});
  for (const double outward : {1.0, -1.0}) {
    SCOPED_TRACE(outward > 0 ? "outward" : "inward");
    const int mark = Ok(api.CreateMark());
    const int options = Ok(api.CreateOffsetFacesOptions());
    OffsetDirectionData direction;
    direction.SetEntityTag(edge);
    direction.SetPosition({0, 3, 0});
    direction.SetDirection({0, outward, 0});
    Ok(api.OffsetFacesOptionsSetOffsetDirectionData(options, {direction}));
    Ok(api.OperationSetDragOffsetValues({edge}, options));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragOffsetValues({1})); }));
    const double radius = 3 + outward;
    EXPECT_EQ(EdgeAt(wire, {radius, 0, 0}), edge);
    EXPECT_EQ(EdgeAt(wire, {0, -radius, 0}), edge);
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  }
}

// A profile of the rectangle 10 x 6 and a stick from (5, 3) up to its long edge at y = 6. Dragged
// out to y = 7, the edge takes the stick's end along when a coincident relation holds the end on
// it, and leaves the stick as it was when none does; the stick's foot stays either way.
TEST_F(EditScenarioTest, AnEndHeldOnAProfileEdgeFollowsTheEdge) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int wire = MakeRectangleWire(10, 6);
  SLB_LINE_sf_s form;
  form.axis = {{5, 3, 0}, {0, 1, 0}};
  SLB_tag line = SLB_null_tag;
  ASSERT_EQ(SLB_LINE_create(form, &line), SLB_ERROR_none_c);
  SLB_tag stick = SLB_null_tag;
  ASSERT_EQ(
      SLB_CURVE_make_wire_body_2(std::vector<SLB_tag>{line}, std::vector<SLB_interval_s>{{0, 3}},
                                 {}, &stick, nullptr, nullptr, nullptr),
      SLB_ERROR_none_c);
  Ok(api.CreateProfile({wire, stick}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int longEdge = EdgeAt(wire, {2, 6, 0});
  const int end = VertexAt(stick, {5, 6, 0});
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    const int mark = Ok(api.CreateMark());
    if (held) Ok(api.CreateRelation(RelationTypeCoincident, Array<int>{Ref(end), Ref(longEdge)}));
    Ok(api.AddSelectedReference(Ref(longEdge)));
    Ok(api.OperationSetDragLinear({2, 6, 0}, {0, 1, 0}, {2, 6, 0}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 7, 0})); }));
    EXPECT_EQ(EdgeAt(wire, {2, 7, 0}), longEdge);
    EXPECT_EQ(VertexAt(stick, {5, held ? 7.0 : 6.0, 0}), end);
    EXPECT_NE(VertexAt(stick, {5, 3, 0}), 0);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }
}

// The same circle with its radius stated by a relation, and the relation's value dragged to 4: the
// circle keeps its centre and its edge, and takes the radius.
TEST_F(EditScenarioTest, AProfileCircleTakesTheRadiusItsRelationIsDraggedTo) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const SLB_tag wire = MakeCircleProfile();
  const int edge = EdgeAt(wire, {3, 0, 0});
  const int radius = Ok(api.CreateRelation(RelationTypeRadius, Array<int>{Ref(edge)}));
  EXPECT_NEAR(Ok(api.RelationGetValue(radius)), 3, 1e-9);
  Ok(api.OperationSetDragRelationValue(radius));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(radius, 4)); }));
  EXPECT_EQ(EdgeAt(wire, {4, 0, 0}), edge);
  EXPECT_EQ(EdgeAt(wire, {0, -4, 0}), edge);
}

// A profile closed by a conic from (0, 0) to (2, 0) over its shoulder (1, 1) and a line back.
int MakeConicProfileWire() {
  const ::SLBUtils utils;
  const SLB_tag conic = utils.ConicCreate(::ConicDataUnit({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0.5));
  const SLB_tag line = utils.LineCreate({2, 0, 0}, ::Dir(-1, 0, 0));
  const std::vector<SLB_tag> curves{conic, line};
  const std::vector<SLB_interval_s> ranges{{0, 1}, {0, 2}};
  SLB_tag body = SLB_null_tag;
  MustSucceed(SLB_CURVE_make_wire_body_2(curves, ranges, {}, &body, nullptr, nullptr, nullptr));
  return body;
}

// No solver here takes a conic's shape, so both profile solvers refuse its rho: the 3D one when the
// drag is set, the 2D one when the first algorithm configures it.
TEST_F(EditScenarioTest, AConicRhoDragIsRefusedByEitherProfileSolver) {
  const int wire = MakeConicProfileWire();
  const int conic = EdgeAt(wire, {1, 0.5, 0});
  EXPECT_EQ(api.OperationSetDragConicRho({conic}).code, ResultTypeNotSupported);

  Ok(api.SetProfileSolverType(ProfileSolverType2D));
  Ok(api.CreateProfile({wire}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  Ok(api.OperationSetDragConicRho({conic}));
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeNotSupported);
}

// The same edits on the block turned about a skew axis, so that nothing lines up with the axes.
class SkewScenarioTest : public EditScenarioTest {
 protected:
  static Position At(const SLB_vector_s& point) {
    const SLB_vector_s turned = Skewed(point);
    return {turned.x, turned.y, turned.z};
  }
  static Direction Along(const SLB_vector_s& direction) {
    const SLB_vector_s turned = Skewed(direction);
    return {turned.x, turned.y, turned.z};
  }

  const int turned = TurnSkew(block);
};

TEST_F(SkewScenarioTest, ALinearDragOfTheTurnedTopChangesTheHeight) {
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear(At({5, 3, 4}), Along({0, 0, 1}), At({5, 3, 4})));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(At({5, 3, 7}))); }));
  EXPECT_TRUE(IsValidSolid(turned, 420));
  EXPECT_EQ(FaceAt(turned, Skewed({5, 3, 7})), top);
  EXPECT_EQ(FaceAt(turned, Skewed({5, 3, 0})), bottom);
}

TEST_F(SkewScenarioTest, ARotationTiltsTheTurnedEndFace) {
  Ok(api.AddSelectedReference(Ref(side)));
  Ok(api.OperationSetDragRotate(At({10, 0, 0}), Along({0, 1, 0})));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRotate(std::atan(0.25))); }));
  EXPECT_TRUE(IsValidSolid(turned, 252));
  EXPECT_EQ(FaceAt(turned, Skewed({10.5, 3, 2})), side);
}

TEST_F(SkewScenarioTest, TheBlendOnTheTurnedTopFollowsItsDrag) {
  const int blended = TurnSkew(MakeBlendedBlock(10, 6, 4, 1));
  const int blendedTop = FaceAt(blended, Skewed({4, 3, 4}));
  Ok(api.AddSelectedReference(Ref(blendedTop)));
  Ok(api.OperationSetDragLinear(At({4, 3, 4}), Along({0, 0, 1}), At({4, 3, 4})));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(At({4, 3, 5}))); }));
  EXPECT_TRUE(IsValidSolid(blended, 300 - 6 * (1 - pi / 4)));
  EXPECT_EQ(FaceAt(blended, Skewed({4, 3, 5})), blendedTop);
}

TEST_F(SkewScenarioTest, APlanarDragMovesAHoleAcrossTheTurnedBlock) {
  const int holed = TurnSkew(MakeHoledBlock());
  const int hole = FaceAt(holed, Skewed({4, 3, 2}));
  Ok(api.AddSelectedReference(Ref(hole)));
  Ok(api.OperationSetDragPlanar(At({3, 3, 4}), Along({0, 0, 1}), At({3, 3, 4})));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragPlanar(At({5, 4, 4}))); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 4 * pi));
  EXPECT_EQ(FaceAt(holed, Skewed({6, 4, 2})), hole);
}

TEST_F(SkewScenarioTest, TheLongEdgeOfATurnedProfileMovesOutward) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int wire = TurnSkew(MakeRectangleWire(10, 6));
  const SLB_vector_s normal = Skewed({0, 0, 1});
  const SLB_vector_s across = Skewed({1, 0, 0});
  Ok(api.CreateProfile({wire}, At({0, 0, 0}), {normal.x, normal.y, normal.z},
                       {across.x, across.y, across.z}));
  const int longEdge = EdgeAt(wire, Skewed({5, 6, 0}));
  Ok(api.AddSelectedReference(Ref(longEdge)));
  Ok(api.OperationSetDragLinear(At({5, 6, 0}), Along({0, 1, 0}), At({5, 6, 0})));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(At({5, 7, 0}))); }));
  EXPECT_EQ(EdgeAt(wire, Skewed({5, 7, 0})), longEdge);
  EXPECT_NE(VertexAt(wire, Skewed({0, 7, 0})), 0);
  EXPECT_NE(VertexAt(wire, Skewed({10, 7, 0})), 0);
}

// Three holes of radius 0.5 through the block, 2 apart in a row along x or y, a rectangular
// pattern whose occurrences move rigidly.
struct HoleRow {
  const char* name;
  SLB_vector_s first;  // The first hole's axis, at z = 0.
  SLB_vector_s step;   // From one hole to the next.
  SLB_vector_s edge;   // A point of a block edge along the row; its line points with the row or
                       // against it.
  double newSpacing;
  bool turned = false;  // The block, and every point of the edit, turned about a skew axis.
};

class HolePatternScenarioTest : public EditScenarioTest,
                                public testing::WithParamInterface<HoleRow> {
 protected:
  static constexpr double kRadius = 0.5;
  static constexpr double kSpacing = 2;
  static constexpr int kHoles = 3;

  const HoleRow& row = GetParam();
  const int drilled = Placed(
      MakeBlockWith(10, 6, 4,
                    {RoundInset(At(0).x, At(0).y, kRadius), RoundInset(At(1).x, At(1).y, kRadius),
                     RoundInset(At(2).x, At(2).y, kRadius)}));
  const std::vector<int> holes = {Hole(At(0)), Hole(At(1)), Hole(At(2))};
  const int pattern = MakePattern();

  bool AlongX() const { return row.step.x != 0; }
  int Placed(int body) const { return row.turned ? TurnSkew(body) : body; }
  SLB_vector_s Place(const SLB_vector_s& point) const { return row.turned ? Skewed(point) : point; }
  // The face of the hole whose axis passes through `axis`.
  int Hole(const SLB_vector_s& axis) const {
    return FaceAt(drilled, Place({axis.x + kRadius, axis.y, 2}));
  }

  // The axis of hole i with the holes `spacing` apart and hole `anchor` where it was.
  SLB_vector_s At(int i, double spacing = kSpacing, int anchor = 0) const {
    const double shift = kSpacing * anchor + spacing * (i - anchor);
    return {row.first.x + row.step.x / kSpacing * shift,
            row.first.y + row.step.y / kSpacing * shift, 0};
  }

  // Lets the edits choose the pattern's behaviour: held whole, as made, it could not be spaced.
  int MakePattern() {
    Ok(api.SetPatternBehaviourType(PatternBehaviourTypeAutomatic));
    Array<Array<int>> occurrences;
    for (int hole : holes) occurrences.Add(Array<int>{Ref(hole)});
    SLB_tag line = 0;
    if (SLB_EDGE_ask_curve(EdgeAt(drilled, Place(row.edge)), &line) != SLB_ERROR_none_c) {
      throw std::runtime_error("no curve");
    }
    if (AlongX()) {
      return Ok(
          api.CreateRectangularFacePattern(occurrences, kHoles, 1, kSpacing, 0, Ref(line), 0));
    }
    return Ok(api.CreateRectangularFacePattern(occurrences, 1, kHoles, 0, kSpacing, 0, Ref(line)));
  }

  // Each hole keeps its face, `spacing` from the next, wherever the solver has left the row.
  void ExpectHolesApart(double spacing) {
    EXPECT_TRUE(IsValidSolid(drilled, 240 - kHoles * pi * kRadius * kRadius * 4));
    int anchor = -1;
    for (int candidate = 0; candidate < kHoles && anchor < 0; ++candidate) {
      try {
        if (Hole(At(0, spacing, candidate)) == holes[0]) anchor = candidate;
      } catch (const std::runtime_error&) {
        // No single face there: the row was not anchored at this hole.
      }
    }
    ASSERT_GE(anchor, 0) << "the first hole is where no anchored row would put it";
    for (int i = 1; i < kHoles; ++i) {
      EXPECT_EQ(Hole(At(i, spacing, anchor)), holes[i]) << i;
    }
    // The pattern's record steps as its holes do.
    ExpectCarries(Ok(api.UserDefinedPatternGetRelativeTransform(pattern, 0, 1)),
                  Place(At(0, spacing, anchor)), Place(At(1, spacing, anchor)));
  }
};

TEST_P(HolePatternScenarioTest, ASpacingDragSetsTheHolesApart) {
  const double newSpacing = row.newSpacing;
  if (AlongX()) {
    Ok(api.OperationSetDragRectangularFacePatternXSpacing(pattern));
    ExpectUpdated(
        Run([&] { Ok(api.OperationStepDragRectangularFacePatternXSpacing(pattern, newSpacing)); }));
  } else {
    Ok(api.OperationSetDragRectangularFacePatternYSpacing(pattern));
    ExpectUpdated(
        Run([&] { Ok(api.OperationStepDragRectangularFacePatternYSpacing(pattern, newSpacing)); }));
  }
  ExpectHolesApart(newSpacing);
}

// An edit of the pattern takes its new spacing in one update, without a step.
TEST_P(HolePatternScenarioTest, AnEditOfThePatternSetsTheHolesApart) {
  const double newSpacing = row.newSpacing;
  EditRectangularFacePatternData edit;
  if (AlongX()) {
    edit.SetNewXDirectionSpacing(newSpacing);
  } else {
    edit.SetNewYDirectionSpacing(newSpacing);
  }
  Ok(api.OperationSetEditRectangularFacePattern(pattern, edit));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  ExpectUpdated(api.OperationUpdate());
  Ok(api.OperationEnd());
  ExpectHolesApart(newSpacing);
}

// Occurrences whose leaves may change shape stand each on a frame of its own, held where it is,
// so their spacing cannot be dragged: the configure refuses under either algorithm, and without
// its trial solve the step finds no solution and the holes stay 2 apart. An edit of the pattern
// is refused alike.
TEST_P(HolePatternScenarioTest, OccurrencesThatChangeShapeRefuseANewSpacing) {
  Ok(api.SetPatternBehaviourType(PatternBehaviourTypeExplicit));
  Ok(api.StructureSetBehaviour(pattern, 0, StructureObjectBehaviourTypeChangeLeafShape));
  const auto setDrag = [&] {
    if (AlongX()) {
      Ok(api.OperationSetDragRectangularFacePatternXSpacing(pattern));
    } else {
      Ok(api.OperationSetDragRectangularFacePatternYSpacing(pattern));
    }
  };
  const auto setEdit = [&] {
    EditRectangularFacePatternData edit;
    if (AlongX()) {
      edit.SetNewXDirectionSpacing(row.newSpacing);
    } else {
      edit.SetNewYDirectionSpacing(row.newSpacing);
    }
    Ok(api.OperationSetEditRectangularFacePattern(pattern, edit));
  };
  for (ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
    for (const auto& set : {std::function<void()>(setDrag), std::function<void()>(setEdit)}) {
      SCOPED_TRACE(algorithm);
      Ok(api.SetConfigureAlgorithm(algorithm));
      set();
      const Result<bool> configured = api.OperationConfigure();
      EXPECT_FALSE(configured.value);
      EXPECT_EQ(configured.code, ResultTypeOk);
      Ok(api.OperationClear());
    }
  }
  ExpectHolesApart(kSpacing);

  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm1));
  Ok(api.SetConfigureSolveChecking(false));
  setDrag();
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  if (AlongX()) {
    Ok(api.OperationStepDragRectangularFacePatternXSpacing(pattern, row.newSpacing));
  } else {
    Ok(api.OperationStepDragRectangularFacePatternYSpacing(pattern, row.newSpacing));
  }
  const Result<UpdateStatus> update = api.OperationUpdate();
  EXPECT_EQ(update.value, UpdateStatusNothingToApply);
  EXPECT_EQ(update.code, ResultTypeOk);
  Ok(api.OperationEnd());
  ExpectHolesApart(kSpacing);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HolePatternScenarioTest,
    testing::Values(HoleRow{"AlongX", {3, 3, 0}, {2, 0, 0}, {5, 0, 0}, 3},
                    HoleRow{"AlongY", {5, 1, 0}, {0, 2, 0}, {10, 3, 0}, 1.5},
                    HoleRow{"AlongXAgainst", {3, 3, 0}, {2, 0, 0}, {5, 6, 0}, 3},
                    HoleRow{"AlongYAgainst", {5, 1, 0}, {0, 2, 0}, {0, 3, 0}, 1.5},
                    HoleRow{"AlongXTurned", {3, 3, 0}, {2, 0, 0}, {5, 0, 0}, 3, true},
                    HoleRow{"AlongYAgainstTurned", {5, 1, 0}, {0, 2, 0}, {0, 3, 0}, 1.5, true}),
    [](const testing::TestParamInfo<HoleRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZELMO

namespace ZELMO {
namespace {

// Three holes of radius 0.5 a quarter turn apart on a circle of radius 2 about (5, 3), an open
// circular pattern whose occurrences move rigidly, about a line that the block holds for its axis.
struct CircularAxis {
  const char* name;
  double z;  // The z component of the axis line's direction, +1 or -1.
  bool turned;
};

class CircularHolePatternScenarioTest : public EditScenarioTest,
                                        public testing::WithParamInterface<CircularAxis> {
 protected:
  static constexpr double kRadius = 0.5;
  static constexpr double kCircle = 2;
  static constexpr double kSpacing = pi / 2;
  static constexpr int kHoles = 3;

  // The axis of hole i with the holes `spacing` apart and hole `anchor` where it was.
  static SLB_vector_s At(int i, double spacing = kSpacing, int anchor = 0) {
    const double angle = kSpacing * anchor + spacing * (i - anchor);
    return {5 + kCircle * std::cos(angle), 3 + kCircle * std::sin(angle), 0};
  }

  const CircularAxis& axis = GetParam();
  const int drilled = Placed(
      MakeBlockWith(10, 6, 4,
                    {RoundInset(At(0).x, At(0).y, kRadius), RoundInset(At(1).x, At(1).y, kRadius),
                     RoundInset(At(2).x, At(2).y, kRadius)}));
  const std::vector<int> holes = {Hole(At(0)), Hole(At(1)), Hole(At(2))};
  const int pattern = MakePattern();

  int Placed(int body) const { return axis.turned ? TurnSkew(body) : body; }
  SLB_vector_s Place(const SLB_vector_s& point) const {
    return axis.turned ? Skewed(point) : point;
  }
  // The face of the hole whose axis passes through `centre`.
  int Hole(const SLB_vector_s& centre) const {
    return FaceAt(drilled, Place({centre.x + kRadius, centre.y, 2}));
  }

  // The turns run anticlockwise seen from +z, whichever way the axis line points.
  int MakePattern() {
    Ok(api.SetPatternBehaviourType(PatternBehaviourTypeAutomatic));
    SLB_LINE_sf_s form;
    form.axis = {Place({5, 3, 0}), Place({0, 0, axis.z})};
    SLB_tag line = SLB_null_tag;
    if (SLB_LINE_create(form, &line) != SLB_ERROR_none_c ||
        SLB_PART_add_geoms(drilled, std::span(&line, 1)) != SLB_ERROR_none_c) {
      throw std::runtime_error("no axis");
    }
    Array<Array<int>> occurrences;
    for (int hole : holes) occurrences.Add(Array<int>{Ref(hole)});
    return Ok(api.CreateCircularFacePattern(occurrences, kHoles, false, kSpacing, Ref(line)));
  }

  // Each hole keeps its face, `spacing` round from the next, wherever the solver left the row.
  void ExpectHolesApart(double spacing) {
    EXPECT_TRUE(IsValidSolid(drilled, 240 - kHoles * pi * kRadius * kRadius * 4));
    int anchor = -1;
    for (int candidate = 0; candidate < kHoles && anchor < 0; ++candidate) {
      try {
        if (Hole(At(0, spacing, candidate)) == holes[0]) anchor = candidate;
      } catch (const std::runtime_error&) {
        // No single face there: the turn was not about this hole.
      }
    }
    ASSERT_GE(anchor, 0) << "the first hole is where no anchored turn would put it";
    for (int i = 1; i < kHoles; ++i) {
      EXPECT_EQ(Hole(At(i, spacing, anchor)), holes[i]) << i;
    }
    // The pattern's record steps as its holes do.
    ExpectCarries(Ok(api.UserDefinedPatternGetRelativeTransform(pattern, 0, 1)),
                  Place(At(0, spacing, anchor)), Place(At(1, spacing, anchor)));
  }
};

TEST_P(CircularHolePatternScenarioTest, ASpacingDragTurnsTheHolesApart) {
  constexpr double kNewSpacing = pi / 3;
  Ok(api.OperationSetDragCircularFacePatternSpacing(pattern));
  ExpectUpdated(
      Run([&] { Ok(api.OperationStepDragCircularFacePatternSpacing(pattern, kNewSpacing)); }));
  ExpectHolesApart(kNewSpacing);
}

TEST_P(CircularHolePatternScenarioTest, AnEditOfThePatternTurnsTheHolesApart) {
  constexpr double kNewSpacing = pi / 3;
  EditCircularFacePatternData edit;
  edit.SetNewSpacing(kNewSpacing);
  Ok(api.OperationSetEditCircularFacePattern(pattern, edit));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  ExpectUpdated(api.OperationUpdate());
  Ok(api.OperationEnd());
  ExpectHolesApart(kNewSpacing);
}

INSTANTIATE_TEST_SUITE_P(Axes, CircularHolePatternScenarioTest,
                         testing::Values(CircularAxis{"Up", 1, false},
                                         CircularAxis{"Down", -1, false},
                                         CircularAxis{"DownTurned", -1, true}),
                         [](const testing::TestParamInfo<CircularAxis>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ZELMO
