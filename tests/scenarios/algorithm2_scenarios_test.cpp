// Whole edits through the API under the second configure algorithm, which finds what follows by
// classes of alike faces and decides, rule by rule, what each drag may move. The block of the
// fixture stands for one of 100 x 60 x 40 mm at a tenth of its size.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

#include "corvane/boolean.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "corvane/wire.h"
#include "gyx/features.h"
#include "gyx/modelling.h"
#include "io/unit_access.h"
#include "io/unit_access_data.h"
#include "scenarios/scenario_test.h"
#include "support/engine/sheet_metal.h"
#include "support/shaping.h"
#include "support/watchdog.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class Algorithm2ScenarioTest : public ScenarioTest {
 protected:
  // The second algorithm, finding by classes, with identical faces of the given kinds found.
  void UseAlgorithm2(std::initializer_list<GeometricFindGeometryType> identical) {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (GeometricFindGeometryType geometry : identical) {
      levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, geometry, GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
  }

  // The same, with planes and cylinders found identical and tangent, and no blends looked for.
  void UseTangentsWithoutBlends() {
    UseAlgorithm2({GeometricFindGeometryTypePlane, GeometricFindGeometryTypeCylinder});
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (GeometricFindGeometryType geometry :
         {GeometricFindGeometryTypePlane, GeometricFindGeometryTypeCylinder}) {
      levels.SetFindLevel(GeometricFindRelationshipTypeTangent, geometry, GeometricFindLevelAll);
      levels.SetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, geometry,
                          GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.SetConfigureFindGeometricBlends(false));
  }

  void SelectAndDragAlong(int face, const Position& at, const Direction& along) {
    Ok(api.AddSelectedReference(Ref(face)));
    Ok(api.OperationSetDragLinear(at, along, at));
  }

  // The found data of the given type.
  std::vector<int> FoundData(FoundDataType type) {
    Array<int> found;
    Ok(api.GetObjectsOfType(ObjectTypeFoundData, &found));
    std::vector<int> ofType;
    for (int data : found.AsVector()) {
      if (Ok(api.FoundDataGetType(data)) == type) ofType.push_back(data);
    }
    return ofType;
  }
};

// The block with a slot across its top, x 4..6 and z 2..4.
class SlottedAlgorithm2Test : public Algorithm2ScenarioTest {
 protected:
  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int leftTop = FaceAt(slotted, {2, 3, 4});
  const int rightTop = FaceAt(slotted, {8, 3, 4});
  const int slotFloor = FaceAt(slotted, {5, 3, 2});

  void DragLeftTopUp() {
    SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  }
};

TEST_F(SlottedAlgorithm2Test, BothHalvesOfASplitTopRiseTogether) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  DragLeftTopUp();
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 8 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4.5}), rightTop);
  EXPECT_EQ(FaceAt(slotted, {5, 3, 2}), slotFloor);
}

TEST_F(SlottedAlgorithm2Test, ARelaxedClassLetsTheDraggedHalfRiseAlone) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  const std::vector<int> classes = FoundData(FoundDataTypeEquivalenceClass);
  ASSERT_FALSE(classes.empty());
  for (int data : classes) Ok(api.FoundDataSetState(data, FoundDataStateRelax));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 4 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

// Relaxing the far half in the class found on the way leaves the class applied, since the dragged
// half still holds; it is relaxed only once both are. The drag then leaves the far half in place.
TEST_F(SlottedAlgorithm2Test, AHalfRelaxedInItsClassStaysWhereItIs) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  const std::vector<int> classes = FoundData(FoundDataTypeEquivalenceClass);
  ASSERT_EQ(classes.size(), 1u);
  const int tops = classes.front();
  Ok(api.FoundDataSetMemberState(tops, Ref(rightTop), 0, FoundDataStateRelax));
  EXPECT_EQ(Ok(api.FoundDataGetMemberState(tops, Ref(rightTop), 0)), FoundDataStateRelax);
  EXPECT_EQ(Ok(api.FoundDataGetState(tops)), FoundDataStateApply);
  Ok(api.FoundDataSetMemberState(tops, Ref(leftTop), 0, FoundDataStateRelax));
  EXPECT_EQ(Ok(api.FoundDataGetState(tops)), FoundDataStateRelax);
  Ok(api.FoundDataSetMemberState(tops, Ref(leftTop), 0, FoundDataStateApply));
  EXPECT_EQ(Ok(api.FoundDataGetState(tops)), FoundDataStateApply);

  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 4 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

// A fixed half holds the whole class of coplanar halves: the drag of the other is refused, and
// once the class found on the way is relaxed the dragged half rises alone.
TEST_F(SlottedAlgorithm2Test, AFixedFarHalfRefusesTheDragUntilTheClassIsRelaxed) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  Ok(api.CreateRelation(RelationTypeFixed, Array<int>{Ref(rightTop)}));
  SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_TRUE(IsValidSolid(slotted, 216));
  const std::vector<int> classes = FoundData(FoundDataTypeEquivalenceClass);
  ASSERT_FALSE(classes.empty());
  for (int data : classes) Ok(api.FoundDataSetState(data, FoundDataStateRelax));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 4 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

// Relaxing only the fixed half's membership of the class frees the dragged half in the same way:
// the class still holds, but no longer holds the fixed half with it.
TEST_F(SlottedAlgorithm2Test, AFixedFarHalfRelaxedInItsClassLetsTheOtherRiseAlone) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  Ok(api.CreateRelation(RelationTypeFixed, Array<int>{Ref(rightTop)}));
  SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
  EXPECT_FALSE(api.OperationConfigure().value);
  const std::vector<int> classes = FoundData(FoundDataTypeEquivalenceClass);
  ASSERT_EQ(classes.size(), 1u);
  Ok(api.FoundDataSetMemberState(classes.front(), Ref(rightTop), 0, FoundDataStateRelax));
  EXPECT_EQ(Ok(api.FoundDataGetState(classes.front())), FoundDataStateApply);
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 4 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

// A user relation that ties the far half to another face must not stop the configure from
// ending: the half is reached both as a member of the dragged class and through the relation.
TEST_F(SlottedAlgorithm2Test, AFarHalfParallelToTheBottomStillRisesWithTheDraggedHalf) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  const int slottedBottom = FaceAt(slotted, {5, 3, 0});
  Ok(api.CreateRelation(RelationTypeParallel, Array<int>{Ref(rightTop), Ref(slottedBottom)}));
  {
    const Watchdog watchdog("The drag of one half with the far half held parallel");
    DragLeftTopUp();
  }
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 8 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4.5}), rightTop);
  EXPECT_EQ(FaceAt(slotted, {5, 3, 2}), slotFloor);
  EXPECT_EQ(FaceAt(slotted, {5, 3, 0}), slottedBottom);
}

// The same with other user relations on the far half. Each holds as the halves rise: the far end
// stays perpendicular, the bottom rises with the distance it keeps, the halves stay coplanar.
TEST_F(SlottedAlgorithm2Test, UserRelationsOnTheFarHalfLetBothHalvesRise) {
  const int slottedBottom = FaceAt(slotted, {5, 3, 0});
  const int farEnd = FaceAt(slotted, {10, 3, 1});
  struct Case {
    RelationType type;
    int other;
    double bottomAfter;
    double volume;
  };
  // Both halves raised by 0.5 over their 8 x 6; or, with the bottom lifted as well, the block 4
  // high less the slot, 2 wide and 6 deep, from its floor at 2 up to 4.5.
  constexpr double kRaisedVolume = 216 + 0.5 * 8 * 6;
  constexpr double kLiftedVolume = 10 * 6 * 4 - 2 * 6 * 2.5;
  for (const Case& c : {Case{RelationTypePerpendicular, farEnd, 0, kRaisedVolume},
                        Case{RelationTypeDistance, slottedBottom, 0.5, kLiftedVolume},
                        Case{RelationTypeCoPlanar, leftTop, 0, kRaisedVolume}}) {
    SCOPED_TRACE(c.type);
    UseAlgorithm2({GeometricFindGeometryTypePlane});
    const int mark = Ok(api.CreateMark());
    Ok(api.CreateRelation(c.type, Array<int>{Ref(rightTop), Ref(c.other)}));
    {
      const Watchdog watchdog("The drag of one half with a user relation on the far half");
      DragLeftTopUp();
    }
    EXPECT_TRUE(IsValidSolid(slotted, c.volume));
    EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
    EXPECT_EQ(FaceAt(slotted, {8, 3, 4.5}), rightTop);
    EXPECT_EQ(FaceAt(slotted, {5, 3, 2}), slotFloor);
    EXPECT_EQ(FaceAt(slotted, {5, 3, c.bottomAfter}), slottedBottom);
    EXPECT_EQ(FaceAt(slotted, {10, 3, 1}), farEnd);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }
}

// A block whose top meets the end x = 10 in a blend of radius 0.5.
class BlendedAlgorithm2Test : public Algorithm2ScenarioTest {
 protected:
  const int blended = MakeBlendedBlock(10, 6, 4, 0.5);
  const int blendedTop = FaceAt(blended, {4, 3, 4});
  // Half way round the blend's arc, whose axis lies 0.5 below the top and inside the end.
  static constexpr double kArc = 0.5 * std::numbers::sqrt2 / 2;
  const int blend = FaceAt(blended, {9.5 + kArc, 3, 3.5 + kArc});

  // The top raised by 1 with the blend still of radius 0.5 along its edge.
  void ExpectRaisedTopWithItsBlend() {
    EXPECT_TRUE(IsValidSolid(blended, 300 - 6 * 0.25 * (1 - pi / 4)));
    EXPECT_EQ(FaceAt(blended, {4, 3, 5}), blendedTop);
    EXPECT_EQ(FaceAt(blended, {9.5 + kArc, 3, 4.5 + kArc}), blend);
  }
};

// The blend follows its dragged top at its radius whether it is pure or, tipping about its axis,
// impure. Either way configure hands it to the solver as a reblend, which holds it tangent to its
// unders: a pure reblend tie of a dragged face is a reason to solve the blend, not to leave it to
// the update, so nothing is held outside the solver.
TEST_F(BlendedAlgorithm2Test, ABlendFollowsItsDraggedTopAtItsRadius) {
  for (BlendTippingPositionType tipping :
       {BlendTippingPositionTypeAutomatic, BlendTippingPositionTypeAxis}) {
    SCOPED_TRACE(tipping);
    const int mark = Ok(api.CreateMark());
    UseAlgorithm2({GeometricFindGeometryTypePlane});
    Ok(api.SetConfigureBlendTippingPositionType(tipping));
    SelectAndDragAlong(blendedTop, {4, 3, 4}, {0, 0, 1});
    ASSERT_TRUE(Ok(api.OperationConfigure()));
    ZELMOUNIT017::UnitAccess::TagPairs outside, configured, idle;
    ZELMOUNIT017::UnitAccess::GetConfiguredEntities(api.GetTag(), outside, configured, idle);
    EXPECT_TRUE(outside.empty());
    EXPECT_EQ(std::ranges::count(configured, std::pair{blend, 0}), 1);
    const std::string diagnostics = Ok(api.OperationGetDiagnostics());
    EXPECT_NE(diagnostics.find(R"(numZELMOOnly="0")"), std::string::npos) << diagnostics;
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({4, 3, 5})); }));
    ExpectRaisedTopWithItsBlend();
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  }
}

// The block's two ends 10 apart, the left held by the application's rule not to move.
class RuledAlgorithm2Test : public Algorithm2ScenarioTest {
 protected:
  const int left = FaceAt(block, {0, 3, 2});
  const int right = FaceAt(block, {10, 3, 2});
  const int leftReference = Ref(left);
  const int rightReference = Ref(right);
  const int distance =
      Ok(api.CreateRelation(RelationTypeDistance, Array<int>{leftReference, rightReference}));
  const int rule = Ok(api.CreateRule(RuleTypeDoNotMove, Array<int>{leftReference}, RuleStateApply,
                                     Vector{0, 0, 0}));

  void LengthenTo12() {
    UseAlgorithm2({});
    Ok(api.OperationSetDragRelationValue(distance));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 12)); }));
    EXPECT_TRUE(IsValidSolid(block, 288));
  }

  // What the snapshot says of the application's one rule after the last configure: whether it
  // was found, and whether it was applied.
  std::string RuleOutcome() {
    SnapshotRepresentation snapshot;
    if (!Ok(api.GetSnapshot(snapshot))) return "no snapshot";
    const std::string& text = snapshot.GetCharRep();
    const std::size_t at = text.find("<Rule ");
    if (at == std::string::npos || text.find("<Rule ", at + 1) != std::string::npos) {
      return "not one rule";
    }
    const auto attribute = [&](const std::string& name) {
      const std::size_t from = text.find(name + "=\"", at) + name.size() + 2;
      return text.substr(from, text.find('"', from) - from);
    };
    return "found " + attribute("wasFound") + ", applied " + attribute("wasApplied");
  }
};

TEST_F(RuledAlgorithm2Test, ADistanceGrowsAwayFromTheEndThatMayNotMove) {
  LengthenTo12();
  EXPECT_EQ(FaceAt(block, {0, 3, 2}), left);
  EXPECT_EQ(FaceAt(block, {12, 3, 2}), right);
  EXPECT_EQ(RuleOutcome(), "found true, applied true");
}

// A fixed end outranks the application's rule: the other end moves instead, and the rule, still
// found, reads as not applied.
TEST_F(RuledAlgorithm2Test, AFixedEndOutranksTheRuleThatKeepsTheOther) {
  Ok(api.CreateRelation(RelationTypeFixed, Array<int>{rightReference}));
  LengthenTo12();
  EXPECT_EQ(FaceAt(block, {-2, 3, 2}), left);
  EXPECT_EQ(FaceAt(block, {10, 3, 2}), right);
  EXPECT_EQ(RuleOutcome(), "found true, applied false");
}

// The bar below, `length` long with a quarter round of `radius`, once the round has risen by
// `raise` and the top, still tangent to it, has tipped about its far edge: the angle of the tangent
// from the far edge to the raised arc, and the profile's area then. That is the polygon from where
// the arc meets the bottom, along the bottom, up the far end, to the tangent point, closed by the
// circular segment that the arc bulges out beyond the chord back to the bottom.
double TopTipAngle(double radius, double length, double raise) {
  const double rise = radius - raise;
  return std::asin(radius / std::hypot(length, rise)) - std::atan2(rise, length);
}

double TippedTopArea(double radius, double length, double raise) {
  const double tip = TopTipAngle(radius, length, raise);
  const double tangentX = radius * std::sin(tip);
  const double tangentY = raise + radius * std::cos(tip);
  const double bottomX = -std::sqrt(radius * radius - raise * raise);
  const double x[] = {bottomX, length, length, tangentX};
  const double y[] = {0, 0, radius, tangentY};
  double twice = 0;
  for (int i = 0; i < 4; ++i) twice += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
  const double start = pi / 2 - tip;
  const double end = pi + std::asin(raise / radius);
  const double swept = end - start;
  return twice / 2 + radius * radius / 2 * (swept - std::sin(swept));
}

// Extruded 3 along z: a quarter circle of radius 2 about the z axis from (-2, 0) to (0, 2), whose
// tangent top runs on to (10, 2), then down the far end and back along the bottom.
class TippingScenarioTest : public Algorithm2ScenarioTest {
 protected:
  static constexpr double kRoot2 = std::numbers::sqrt2;
  const int bar = MakePrism({{-2, 0, 0}, {10, 0, 0}, {10, 2, 0}, {0, 2, pi / 2}}, 3);
  const int cylinder = FaceAt(bar, {-kRoot2, kRoot2, 1.5});
};

// The cylinder raised by half a unit, its top still tangent and still through the far edge at
// (10, 2): the top tips by the angle whose tangent line from (10, 2) just touches the raised arc.
class TippedTopTest : public TippingScenarioTest {
 protected:
  static constexpr double kRaise = 0.5;
  static constexpr double kRadius = 2;
  static constexpr double kLength = 10;
  static constexpr double kDepth = 3;

  void RaiseTheCylinder() {
    SelectAndDragAlong(cylinder, {-kRoot2, kRoot2, 1.5}, {0, 1, 0});
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({-kRoot2, kRoot2 + kRaise, 1.5})); }));
  }

  static double TipAngle() { return TopTipAngle(kRadius, kLength, kRaise); }
  static double TippedArea() { return TippedTopArea(kRadius, kLength, kRaise); }

  // A point of the tipped top, part way from the far edge towards the tangent point.
  static Position OnTippedTop(double along) {
    const double tip = TipAngle();
    return {kLength - along * std::cos(tip), kRadius + along * std::sin(tip), 1.5};
  }
};

// The top meets the cylinder smoothly along their common edge: the find from the cylinder makes
// one tangent relation of the two, whichever of their classes it met first.
TEST_F(TippedTopTest, TheCylinderAndItsTopAreFoundTangent) {
  UseTangentsWithoutBlends();
  SelectAndDragAlong(cylinder, {-kRoot2, kRoot2, 1.5}, {0, 1, 0});
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Array<int> relations;
  Ok(api.GetObjectsOfType(ObjectTypeRelation, &relations));
  int tangents = 0;
  for (int relation : relations.AsVector()) {
    if (Ok(api.RelationGetType(relation)) == RelationTypeTangent) ++tangents;
  }
  EXPECT_EQ(tangents, 1);
}

// The top stays tangent to the raised cylinder and turns about its far edge, which stays put.
TEST_F(TippedTopTest, ARaisedCylinderTipsItsTangentTopAboutTheFarEdge) {
  const int top = FaceAt(bar, {5, 2, 1.5});
  const int end = FaceAt(bar, {10, 1, 1.5});
  UseTangentsWithoutBlends();
  RaiseTheCylinder();
  EXPECT_NEAR(TipAngle() * 180 / pi, 2.877, 5e-4);
  EXPECT_TRUE(IsValidSolid(bar, TippedArea() * kDepth));
  EXPECT_EQ(FaceAt(bar, {-kRoot2, kRoot2 + kRaise, 1.5}), cylinder);
  const Position onTop = OnTippedTop(5);
  EXPECT_EQ(FaceAt(bar, {onTop.x, onTop.y, onTop.z}), top);
  EXPECT_EQ(FaceAt(bar, {10, 1, 1.5}), end);
}

// The first algorithm, finding by the same classes, tips the top the same way: nothing beyond the
// top is tangent to it, so its tangent propagation seeds a pivot where the two faces meet.
TEST_F(TippedTopTest, TheFirstAlgorithmTipsTheTopTheSameWay) {
  const int top = FaceAt(bar, {5, 2, 1.5});
  const int end = FaceAt(bar, {10, 1, 1.5});
  UseTangentsWithoutBlends();
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm1));
  RaiseTheCylinder();
  EXPECT_TRUE(IsValidSolid(bar, TippedArea() * kDepth));
  const Position onTop = OnTippedTop(5);
  EXPECT_EQ(FaceAt(bar, {onTop.x, onTop.y, onTop.z}), top);
  EXPECT_EQ(FaceAt(bar, {10, 1, 1.5}), end);
}

// The same bar turned about a skew axis: the top still tips by the same angle about its far edge.
TEST_F(TippedTopTest, ATurnedCylinderTipsItsTopTheSameWay) {
  const auto at = [](const SLB_vector_s& point) {
    const SLB_vector_s turned = Skewed(point);
    return Position{turned.x, turned.y, turned.z};
  };
  const int turned = TurnSkew(MakePrism({{-2, 0, 0}, {10, 0, 0}, {10, 2, 0}, {0, 2, pi / 2}}, 3));
  const int turnedCylinder = FaceAt(turned, Skewed({-kRoot2, kRoot2, 1.5}));
  const int turnedTop = FaceAt(turned, Skewed({5, 2, 1.5}));
  UseTangentsWithoutBlends();
  const Position from = at({-kRoot2, kRoot2, 1.5});
  const SLB_vector_s up = Skewed({0, 1, 0});
  SelectAndDragAlong(turnedCylinder, from, {up.x, up.y, up.z});
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear(at({-kRoot2, kRoot2 + kRaise, 1.5}))); }));
  EXPECT_TRUE(IsValidSolid(turned, TippedArea() * kDepth));
  const Position onTop = OnTippedTop(5);
  EXPECT_EQ(FaceAt(turned, Skewed({onTop.x, onTop.y, onTop.z})), turnedTop);
}

// The bar at a thousandth of its size, as a part drawn in millimetres is, with the vertices of its
// far top edge lying kOff above the top, loose enough to be on it: the top tips about where they
// stand on it, not through them, so that as the raise goes to nothing the bar comes back as it was.
// Held through the vertices, the top would turn by kOff over its length for any raise. The first
// algorithm holds the vertex's own point on the top where the second holds a point made for it, and
// either must tip the top the same way.
TEST_F(Algorithm2ScenarioTest, ATopTipsAboutTheFootOfALooseVertexOnIt) {
  constexpr double kScale = 1e-3;
  constexpr double kRadius = 2 * kScale;
  constexpr double kLength = 10 * kScale;
  constexpr double kDepth = 3 * kScale;
  constexpr double kOff = 1.5e-7;
  const double arc = kRadius * std::numbers::sqrt2 / 2;
  const int bar = ShiftVerticesLoosely(
      MakePrism({{-kRadius, 0, 0}, {kLength, 0, 0}, {kLength, kRadius, 0}, {0, kRadius, pi / 2}},
                kDepth),
      {{kLength, kRadius, 0}, {kLength, kRadius, kDepth}}, {0, kOff, 0}, 2 * kOff);
  const int top = FaceAt(bar, {kLength / 2, kRadius, kDepth / 2});
  const int cylinder = FaceAt(bar, {-arc, arc, kDepth / 2});
  UseTangentsWithoutBlends();
  for (ConfigureAlgorithm algorithm : {ConfigureAlgorithm2, ConfigureAlgorithm1}) {
    SCOPED_TRACE(algorithm);
    Ok(api.SetConfigureAlgorithm(algorithm));
    const int mark = Ok(api.CreateMark());
    for (double raise : {1e-4, -1e-4, 1e-5, -1e-5, 1e-6}) {
      SCOPED_TRACE(raise);
      SelectAndDragAlong(cylinder, {-arc, arc, kDepth / 2}, {0, 1, 0});
      ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({-arc, arc + raise, kDepth / 2})); }));
      EXPECT_TRUE(IsValidSolid(bar, TippedTopArea(kRadius, kLength, raise) * kDepth));
      const double tip = TopTipAngle(kRadius, kLength, raise);
      const double along = kLength / 2;
      EXPECT_EQ(FaceAt(bar, {kLength - along * std::cos(tip), kRadius + along * std::sin(tip),
                             kDepth / 2}),
                top);
      Ok(api.OperationClear());
      Ok(api.ClearSelections());
      Ok(api.RollToMark(mark));
    }
  }
}

// The profile's area once the raised cylinder has lifted the top level to y = 2.5: the block up to
// the top, and the part of the raised disc left of x = 0 and above the bottom, which is half the
// disc less half of the segment that the bottom cuts off.
double LevelArea() {
  constexpr double kRadius = 2;
  constexpr double kRaise = 0.5;
  const double below = kRadius * kRadius * std::acos(kRaise / kRadius) -
                       kRaise * std::sqrt(kRadius * kRadius - kRaise * kRaise);
  return 10 * (kRadius + kRaise) + (pi * kRadius * kRadius - below) / 2;
}

// Locked to the model's axes the top keeps its direction: it rises level with the cylinder, unless
// a fixed vertex of its far edge holds it. Then the soft lock gives way and the top tips, while the
// hard lock cannot give way and the configure fails.
TEST_F(TippedTopTest, OrthoLockingKeepsTheTopLevelUnlessAFixedVertexHoldsIt) {
  const int top = FaceAt(bar, {5, 2, 1.5});
  for (OrthoLockingMode mode :
       {OrthoLockingModeLocalXYZ, OrthoLockingModeLocalXYZRelationshipBased}) {
    SCOPED_TRACE(mode);
    // The settings come before the mark, so that rolling back to it keeps them.
    UseTangentsWithoutBlends();
    Ok(api.SetFindOrthoLockingMode(mode));
    const int mark = Ok(api.CreateMark());
    RaiseTheCylinder();
    EXPECT_TRUE(IsValidSolid(bar, LevelArea() * kDepth));
    EXPECT_EQ(FaceAt(bar, {5, 2.5, 1.5}), top);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));

    Ok(api.CreateRelation(RelationTypeFixed, Array<int>{Ref(VertexAt(bar, {10, 2, 0}))}));
    if (mode == OrthoLockingModeLocalXYZ) {
      RaiseTheCylinder();
      EXPECT_TRUE(IsValidSolid(bar, TippedArea() * kDepth));
    } else {
      SelectAndDragAlong(cylinder, {-kRoot2, kRoot2, 1.5}, {0, 1, 0});
      EXPECT_FALSE(api.OperationConfigure().value);
    }
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }
}

// A coordinate system on the bar makes it one rigid piece: raising the cylinder lifts the whole bar
// by the raise, under either lock. A fixed vertex then holds the bar, so that configure refuses and
// leaves it as it was; the region found over-defined names the fixed vertex's relation, which the
// application may relax.
TEST_F(TippedTopTest, ABarWithACoordinateSystemRisesWholeUnlessAFixedVertexHoldsIt) {
  const int top = FaceAt(bar, {5, 2, 1.5});
  const int bottom = FaceAt(bar, {5, 0, 1.5});
  const int end = FaceAt(bar, {10, 1, 1.5});
  const double volume = (kLength * kRadius + pi * kRadius * kRadius / 4) * kDepth;
  Ok(api.CreateCoordinateSystem(bar));
  for (OrthoLockingMode mode :
       {OrthoLockingModeLocalXYZ, OrthoLockingModeLocalXYZRelationshipBased}) {
    SCOPED_TRACE(mode);
    UseTangentsWithoutBlends();
    Ok(api.SetFindOrthoLockingMode(mode));
    const int mark = Ok(api.CreateMark());
    RaiseTheCylinder();
    EXPECT_TRUE(IsValidSolid(bar, volume));
    EXPECT_EQ(FaceAt(bar, {-kRoot2, kRoot2 + kRaise, 1.5}), cylinder);
    EXPECT_EQ(FaceAt(bar, {5, kRadius + kRaise, 1.5}), top);
    EXPECT_EQ(FaceAt(bar, {5, kRaise, 1.5}), bottom);
    EXPECT_EQ(FaceAt(bar, {kLength, 1 + kRaise, 1.5}), end);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));

    const int fixed =
        Ok(api.CreateRelation(RelationTypeFixed, Array<int>{Ref(VertexAt(bar, {10, 2, 0}))}));
    SelectAndDragAlong(cylinder, {-kRoot2, kRoot2, 1.5}, {0, 1, 0});
    const Result<bool> configured = api.OperationConfigure();
    EXPECT_FALSE(configured.value);
    EXPECT_EQ(configured.code, ResultTypeOk);
    const Array<Array<Array<int>>> regions = Ok(api.OperationGetOverdefinedRegions());
    std::vector<int> held;
    for (const Array<Array<int>>& region : regions.AsVector()) {
      for (const Array<int>& group : region.AsVector()) {
        for (int data : group.AsVector()) held.push_back(Ok(api.FoundDataGetObject(data)));
      }
    }
    EXPECT_THAT(held, testing::Contains(fixed));
    EXPECT_TRUE(IsValidSolid(bar, volume));
    EXPECT_EQ(FaceAt(bar, {5, kRadius, 1.5}), top);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }
}

// Locking to the model's own axes by its relationships is the second algorithm's alone.
TEST_F(TippingScenarioTest, TheFirstAlgorithmRefusesTheHardOrthoLock) {
  Ok(api.SetFindOrthoLockingMode(OrthoLockingModeLocalXYZRelationshipBased));
  SelectAndDragAlong(cylinder, {-kRoot2, kRoot2, 1.5}, {0, 1, 0});
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeNotSupported);
}

// The drags of the edit scenarios give the same solids under both configure algorithms, each
// finding coplanar faces in its own way.
TEST_F(Algorithm2ScenarioTest, TheEditScenarioDragsGiveTheSameSolidsUnderBothAlgorithms) {
  struct Drag {
    const char* name;
    std::function<int()> makeBody;
    // Selects on the body, sets the operation and configures, starts, steps and ends it.
    std::function<Result<UpdateStatus>(int body)> run;
    double volume;
  };
  const auto linear = [this](Position at, Direction along, Position to) {
    return [=, this](int body) {
      SelectAndDragAlong(FaceAt(body, {at.x, at.y, at.z}), at, along);
      return Run([&] { Ok(api.OperationStepDragLinear(to)); });
    };
  };
  const Drag drags[] = {
      {"top of the block", [] { return MakeBlock(10, 6, 4); },
       linear({5, 3, 4}, {0, 0, 1}, {5, 3, 5}), 300},
      {"top of the block lowered", [] { return MakeBlock(10, 6, 4); },
       linear({5, 3, 4}, {0, 0, 1}, {5, 3, 3}), 180},
      {"top of the block raised without exact dragging", [] { return MakeBlock(10, 6, 4); },
       [=, this](int body) {
         Ok(api.SetExactDragging(false));
         return linear({5, 3, 4}, {0, 0, 1}, {5, 3, 7})(body);
       },
       420},
      {"one top of a slotted block",
       [] {
         return CutPocket(MakeBlock(10, 6, 4), {4, -1, 2}, {6, 7, 5});
       },
       linear({2, 3, 4}, {0, 0, 1}, {2, 3, 5}), 264},
      {"top beside a blend", [] { return MakeBlendedBlock(10, 6, 4, 1); },
       linear({4, 3, 4}, {0, 0, 1}, {4, 3, 5}), 300 - 6 * (1 - pi / 4)},
      {"hole across the block", [] { return MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}); },
       [this](int body) {
         Ok(api.AddSelectedReference(Ref(FaceAt(body, {4, 3, 2}))));
         Ok(api.OperationSetDragPlanar({3, 3, 4}, {0, 0, 1}, {3, 3, 4}));
         return Run([&] { Ok(api.OperationStepDragPlanar({5, 4, 4})); });
       },
       240 - 4 * pi},
      {"end turned about its bottom edge", [] { return MakeBlock(10, 6, 4); },
       [this](int body) {
         Ok(api.AddSelectedReference(Ref(FaceAt(body, {10, 3, 2}))));
         Ok(api.OperationSetDragRotate({10, 0, 0}, {0, 1, 0}));
         return Run([&] { Ok(api.OperationStepDragRotate(std::atan(0.25))); });
       },
       252},
      {"top moved by a transform", [] { return MakeBlock(10, 6, 4); },
       [this](int body) {
         Ok(api.AddSelectedReference(Ref(FaceAt(body, {5, 3, 4}))));
         Ok(api.OperationSetDragByTransform());
         Double4x4 up;
         up.matrix[2][3] = 2;
         return Run([&] { Ok(api.OperationStepDragByTransform(up)); });
       },
       360},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.name);
    const int body = drag.makeBody();
    for (ConfigureAlgorithm algorithm : {ConfigureAlgorithm1, ConfigureAlgorithm2}) {
      SCOPED_TRACE(algorithm);
      const int mark = Ok(api.CreateMark());
      if (algorithm == ConfigureAlgorithm2) {
        UseAlgorithm2({GeometricFindGeometryTypePlane});
      } else {
        Ok(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                             FindGeometryTypePlane, 1));
      }
      ExpectUpdated(drag.run(body));
      EXPECT_TRUE(IsValidSolid(body, drag.volume));
      Ok(api.OperationClear());
      Ok(api.SetExactDragging(true));
      Ok(api.RollToMark(mark));
    }
  }
}

// Propagating asks what a change would reach, with how far each entity lies from the seed: the
// other half of the split top follows one half as closely as the half itself, and the slot floor,
// which nothing ties, reaches only itself. It solves nothing, makes no rule and moves nothing.
TEST_F(SlottedAlgorithm2Test, PropagatingReportsWhatTheSeedReachesAndMovesNothing) {
  struct Case {
    int seed;
    std::map<int, int> depths;
  };
  for (const Case& c :
       {Case{leftTop, {{leftTop, 0}, {rightTop, 0}}}, Case{slotFloor, {{slotFloor, 0}}}}) {
    SCOPED_TRACE(c.seed);
    UseAlgorithm2({GeometricFindGeometryTypePlane});
    Ok(api.OperationPropagate({Ref(c.seed)}));
    std::vector<ZELMOUNIT017::BehaviourGraphEntityDepthStruct_s> records;
    ZELMOUNIT017::UnitAccess::GetBehaviourGraphEntityDepths(api.GetTag(), records);
    std::map<int, int> depths;
    for (const auto& record : records) {
      EXPECT_EQ(record.instanceTag, 0);
      depths[record.entityTag] = record.minDepthFromSeed;
    }
    EXPECT_EQ(depths, c.depths);
    Array<int> rules;
    Ok(api.GetObjectsOfType(ObjectTypeRule, &rules));
    EXPECT_TRUE(rules.AsVector().empty());
    EXPECT_TRUE(IsValidSolid(slotted, 216));
    EXPECT_EQ(FaceAt(slotted, {2, 3, 4}), leftTop);
    EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
    EXPECT_EQ(FaceAt(slotted, {5, 3, 2}), slotFloor);
    Ok(api.OperationResetConfigure());
  }
}

// A block whose ends at x = -5 and x = 5 mirror each other in the free plane x = 0.
class MirroredAlgorithm2Test : public Algorithm2ScenarioTest {
 protected:
  const int centred = [] {
    const int made = MakeBlock(10, 6, 4);
    MoveBody(made, {-5, 0, 0});
    return made;
  }();
  const int leftEnd = FaceAt(centred, {-5, 3, 2});
  const int rightEnd = FaceAt(centred, {5, 3, 2});
  const int planeReference = Ref(MakeFreePlane({0, 0, 0}, {1, 0, 0}));
  const int leftReference = Ref(leftEnd);
  const int mirror = Ok(api.CreateMirror(planeReference, {leftReference}, {Ref(rightEnd)}));

  static int MakeFreePlane(const SLB_vector_s& at, const SLB_vector_s& normal) {
    SLB_tag plane = 0;
    SLB_PLANE_sf_s form;
    form.basis = {at, normal, {0, 1, 0}};
    if (SLB_PLANE_create(form, &plane) != SLB_ERROR_none_c) throw std::runtime_error("no plane");
    return plane;
  }

  void SelectTheRightEnd() { SelectAndDragAlong(rightEnd, {5, 3, 2}, {1, 0, 0}); }
};

TEST_F(MirroredAlgorithm2Test, TheMirroredEndFollowsADraggedEnd) {
  UseAlgorithm2({});
  SelectTheRightEnd();
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({6, 3, 2})); }));
  EXPECT_TRUE(IsValidSolid(centred, 12 * 6 * 4));
  EXPECT_EQ(FaceAt(centred, {6, 3, 2}), rightEnd);
  EXPECT_EQ(FaceAt(centred, {-6, 3, 2}), leftEnd);
}

// Holding both the plane and the left end leaves the mirror no way to follow the drag.
TEST_F(MirroredAlgorithm2Test, AFixedPlaneAndFixedMirroredEndRefuseTheDrag) {
  UseAlgorithm2({});
  Ok(api.CreateRelation(RelationTypeFixed, Array<int>{planeReference}));
  Ok(api.CreateRelation(RelationTypeFixed, Array<int>{leftReference}));
  SelectTheRightEnd();
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_TRUE(IsValidSolid(centred, 10 * 6 * 4));
}

// A plate 12 x 4 x 1 with three pockets 1 x 1 x 0.4 at a pitch of 3, made a pattern of fixed
// spacing whose behaviour the second algorithm decides for itself.
class PocketPatternTest : public Algorithm2ScenarioTest {
 protected:
  static constexpr double kPitch = 3;
  static constexpr double kSide = 1;
  static constexpr double kFloor = 0.6;
  static constexpr int kPockets = 3;
  static constexpr double kPlateVolume = 12 * 4 * 1;

  const int plate = MakeBlockWith(12, 4, 1, Pockets());
  const int pattern = MakePattern();

  static std::vector<Inset> Pockets() {
    std::vector<Inset> pockets;
    for (int i = 1; i <= kPockets; ++i) {
      pockets.push_back(RectangularInset(i * kPitch - kSide / 2, 2 - kSide / 2,
                                         i * kPitch + kSide / 2, 2 + kSide / 2, kFloor));
    }
    return pockets;
  }

  // The faces of pocket i (from 1), in the same order in each: the walls at -x, +x, -y, +y and
  // the floor.
  std::vector<int> PocketFaces(int i, double shift = 0) {
    const double x = i * kPitch + shift;
    const double z = (kFloor + 1) / 2;
    return {FaceAt(plate, {x - kSide / 2, 2, z}), FaceAt(plate, {x + kSide / 2, 2, z}),
            FaceAt(plate, {x, 2 - kSide / 2, z}), FaceAt(plate, {x, 2 + kSide / 2, z}),
            FaceAt(plate, {x, 2, kFloor})};
  }

  int MakePattern() {
    Array<Array<int>> occurrences;
    for (int i = 1; i <= kPockets; ++i) {
      Array<int> references;
      for (int face : PocketFaces(i)) references.Add(Ref(face));
      occurrences.Add(references);
    }
    // The occurrences step along the plate's front bottom edge.
    SLB_tag line = 0;
    if (SLB_EDGE_ask_curve(EdgeAt(plate, {6, 0, 0}), &line) != SLB_ERROR_none_c) {
      throw std::runtime_error("no curve");
    }
    return Ok(api.CreateRectangularFacePattern(occurrences, kPockets, 1, kPitch, 0, Ref(line), 0));
  }

  void UseAutomaticPatterns() {
    UseAlgorithm2({});
    Ok(api.SetPatternBehaviourType(PatternBehaviourTypeAutomatic));
  }

  StructureObjectBehaviourType Behaviour() {
    int leader = 0;
    return Ok(api.StructureGetBehaviour(pattern, leader));
  }
};

TEST_F(PocketPatternTest, WideningOnePocketWidensThemAll) {
  UseAutomaticPatterns();
  const std::vector<int> before[] = {PocketFaces(1), PocketFaces(2), PocketFaces(3)};
  constexpr double kWider = 0.2;
  const double wall = kPitch + kSide / 2;
  SelectAndDragAlong(before[0][1], {wall, 2, 0.8}, {1, 0, 0});
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({wall + kWider, 2, 0.8})); }));
  EXPECT_TRUE(IsValidSolid(plate, kPlateVolume - kPockets * (kSide + kWider) * kSide * 0.4));
  for (int i = 1; i <= kPockets; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FaceAt(plate, {i * kPitch + kSide / 2 + kWider, 2, 0.8}), before[i - 1][1]);
    EXPECT_EQ(FaceAt(plate, {i * kPitch - kSide / 2, 2, 0.8}), before[i - 1][0]);
  }
  EXPECT_EQ(Behaviour(), StructureObjectBehaviourTypeChangeLeafShape);
}

TEST_F(PocketPatternTest, MovingOnePocketMovesThemAll) {
  UseAutomaticPatterns();
  const std::vector<int> before[] = {PocketFaces(1), PocketFaces(2), PocketFaces(3)};
  constexpr double kShift = 0.5;
  for (int face : before[1]) Ok(api.AddSelectedReference(Ref(face)));
  Ok(api.OperationSetDragLinear({2 * kPitch, 2, kFloor}, {1, 0, 0}, {2 * kPitch, 2, kFloor}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2 * kPitch + kShift, 2, kFloor})); }));
  EXPECT_TRUE(IsValidSolid(plate, kPlateVolume - kPockets * kSide * kSide * 0.4));
  for (int i = 1; i <= kPockets; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PocketFaces(i, kShift), before[i - 1]);
  }
  EXPECT_EQ(Behaviour(), StructureObjectBehaviourTypeAllRigid);
}

// With coplanar faces found, the pocket floors lie in one plane, but the pattern already holds
// them so: the find leaves them no class of their own, under either algorithm, and deepening one
// floor deepens them all through the pattern.
class PatternedFloorsTest : public PocketPatternTest,
                            public testing::WithParamInterface<ConfigureAlgorithm> {};

TEST_P(PatternedFloorsTest, FloorsThatThePatternHoldsInOnePlaneGetNoClass) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  Ok(api.SetConfigureAlgorithm(GetParam()));
  Ok(api.SetPatternBehaviourType(PatternBehaviourTypeAutomatic));
  const std::vector<int> before[] = {PocketFaces(1), PocketFaces(2), PocketFaces(3)};
  constexpr double kDeeper = 0.2;
  SelectAndDragAlong(before[0][4], {kPitch, 2, kFloor}, {0, 0, 1});
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  EXPECT_THAT(FoundData(FoundDataTypeEquivalenceClass), testing::IsEmpty());
  Array<int> classes;
  Ok(api.GetObjectsOfType(ObjectTypeEquivalenceClass, &classes));
  EXPECT_EQ(classes.GetSize(), 0);
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({kPitch, 2, kFloor - kDeeper})); }));
  EXPECT_TRUE(
      IsValidSolid(plate, kPlateVolume - kPockets * kSide * kSide * (1 - kFloor + kDeeper)));
  for (int i = 1; i <= kPockets; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FaceAt(plate, {i * kPitch, 2, kFloor - kDeeper}), before[i - 1][4]);
  }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, PatternedFloorsTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// A profile of the rectangle 8 x 5 in the xy plane, whose top right corner is dragged by (1, 0.5).
class RectangleProfileTest : public Algorithm2ScenarioTest {
 protected:
  static constexpr double kWidth = 8;
  static constexpr double kHeight = 5;

  const int wire = MakeRectangleWire(kWidth, kHeight);
  const int profile = Ok(api.CreateProfile({wire}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int corner = VertexAt(wire, {kWidth, kHeight, 0});
  const int top = EdgeAt(wire, {kWidth / 2, kHeight, 0});
  const int right = EdgeAt(wire, {kWidth, kHeight / 2, 0});

  void DragTheCorner() {
    Ok(api.AddSelectedReference(Ref(corner)));
    Ok(api.OperationSetDragPlanar({kWidth, kHeight, 0}, {0, 0, 1}, {kWidth, kHeight, 0}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragPlanar({kWidth + 1, kHeight + 0.5, 0})); }));
  }
};

// Without ortho locking the two lines at the corner turn about their far ends.
TEST_F(RectangleProfileTest, ADraggedCornerTipsItsLinesAboutTheirFarVertices) {
  UseAlgorithm2({});
  Ok(api.SetFindOrthoLockingMode(OrthoLockingModeOff));
  const int topLeft = VertexAt(wire, {0, kHeight, 0});
  const int bottomRight = VertexAt(wire, {kWidth, 0, 0});
  DragTheCorner();
  EXPECT_EQ(VertexAt(wire, {kWidth + 1, kHeight + 0.5, 0}), corner);
  EXPECT_EQ(VertexAt(wire, {0, kHeight, 0}), topLeft);
  EXPECT_EQ(VertexAt(wire, {kWidth, 0, 0}), bottomRight);
  EXPECT_EQ(EdgeAt(wire, {(kWidth + 1) / 2, kHeight + 0.25, 0}), top);
  EXPECT_EQ(EdgeAt(wire, {kWidth + 0.5, kHeight / 2 + 0.25, 0}), right);
}

// Beside the profile, a planar angle of 90 degrees between two bare lines on z = 0, measured about
// a bare plane on z = 0, made 120: the lines end 120 degrees apart, still in the plane.
TEST_F(RectangleProfileTest, APlanarAngleBetweenBareLinesTurnsThemInItsPlane) {
  UseAlgorithm2({});
  SLB_tag along = 0, across = 0, flat = 0;
  MustSucceed(SLB_LINE_create({.axis = {{20, 0, 0}, {1, 0, 0}}}, &along));
  MustSucceed(SLB_LINE_create({.axis = {{20, 0, 0}, {0, 1, 0}}}, &across));
  SLB_PLANE_sf_s plane;
  plane.basis = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  MustSucceed(SLB_PLANE_create(plane, &flat));
  const int angle = Ok(
      api.CreateRelation(RelationTypePlanarAngle, Array<int>{Ref(along), Ref(across), Ref(flat)}));
  const double measured = Ok(api.RelationGetValue(angle));
  const double turned = measured + (measured < std::numbers::pi ? 1 : -1) * std::numbers::pi / 6;
  Ok(api.OperationSetDragRelationValue(angle));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(angle, turned)); }));
  EXPECT_NEAR(Ok(api.RelationGetValue(angle)), turned, 1e-9);
  SLB_LINE_sf_s first, second;
  MustSucceed(SLB_LINE_ask(along, &first));
  MustSucceed(SLB_LINE_ask(across, &second));
  EXPECT_NEAR(first.axis.direction.z, 0, 1e-9);
  EXPECT_NEAR(second.axis.direction.z, 0, 1e-9);
  const double cosine = first.axis.direction.x * second.axis.direction.x +
                        first.axis.direction.y * second.axis.direction.y;
  EXPECT_NEAR(std::abs(cosine), 0.5, 1e-9);
}

// Locked to the profile's own axes, the corner's lines keep their directions: the rectangle grows.
TEST_F(RectangleProfileTest, UnderOrthoLockingTheRectangleGrows) {
  UseAlgorithm2({});
  Ok(api.SetFindOrthoLockingMode(OrthoLockingModeLocalXYZ));
  DragTheCorner();
  EXPECT_EQ(VertexAt(wire, {kWidth + 1, kHeight + 0.5, 0}), corner);
  EXPECT_EQ(EdgeAt(wire, {kWidth / 2, kHeight + 0.5, 0}), top);
  EXPECT_EQ(EdgeAt(wire, {kWidth + 1, kHeight / 2, 0}), right);
  EXPECT_NE(VertexAt(wire, {0, kHeight + 0.5, 0}), 0);
  EXPECT_NE(VertexAt(wire, {kWidth + 1, 0, 0}), 0);
}

// In detach mode the corner comes away from the edges that are not named for it.
TEST_F(RectangleProfileTest, ADetachedCornerTurnsOnlyItsSelectionEdge) {
  UseAlgorithm2({});
  Ok(api.SetOperationDetachMode(OperationDetachModeOn));
  OperationDetachData detach;
  detach.SetSelectionEdgeData({{corner, top}});
  Ok(api.SetOperationDetachData(detach));
  const int topLeft = VertexAt(wire, {0, kHeight, 0});
  DragTheCorner();
  EXPECT_EQ(VertexAt(wire, {kWidth + 1, kHeight + 0.5, 0}), corner);
  EXPECT_EQ(VertexAt(wire, {0, kHeight, 0}), topLeft);
  EXPECT_EQ(EdgeAt(wire, {(kWidth + 1) / 2, kHeight + 0.25, 0}), top);
  EXPECT_EQ(EdgeAt(wire, {kWidth, kHeight / 2, 0}), right);
  EXPECT_NE(VertexAt(wire, {kWidth, kHeight, 0}), corner);
}

// The selection edges must fit the edges at the detached vertex, and only a vertex or point can
// come away; the find algorithm and ortho mode that detach mode sets aside come back with the
// cleared update.
TEST_F(RectangleProfileTest, DetachModeRefusesSelectionsThatCannotComeAway) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> edges;
    bool face;
    ResultType refusal;
  };
  const Case cases[] = {
      {"both edges", {{corner, top}, {corner, right}}, false, ResultTypeBadSelectionEdges},
      {"no edge", {}, false, ResultTypeNoDetachEdge},
      {"a face", {}, true, ResultTypeNotSupported},
  };
  const int solid = MakeBlock(10, 6, 4, {20, 0, 0});
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    UseAlgorithm2({});
    Ok(api.SetFindOrthoLockingMode(OrthoLockingModeLocalXYZ));
    Ok(api.SetOperationDetachMode(OperationDetachModeOn));
    OperationDetachData detach;
    Array<Array<int>> lists;
    for (const std::vector<int>& list : each.edges) lists.Add(Array<int>(list));
    detach.SetSelectionEdgeData(lists);
    Ok(api.SetOperationDetachData(detach));
    if (each.face) {
      SelectAndDragAlong(FaceAt(solid, {25, 3, 4}), {25, 3, 4}, {0, 0, 1});
    } else {
      Ok(api.AddSelectedReference(Ref(corner)));
      Ok(api.OperationSetDragPlanar({kWidth, kHeight, 0}, {0, 0, 1}, {kWidth, kHeight, 0}));
    }
    const Result<bool> configured = api.OperationConfigure();
    EXPECT_FALSE(configured.value);
    EXPECT_EQ(configured.code, each.refusal);
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    EXPECT_EQ(Ok(api.GetGeometricFindAlgorithm()), GeometricFindAlgorithmEquivalenceClassBased);
    EXPECT_EQ(Ok(api.GetFindOrthoLockingMode()), OrthoLockingModeLocalXYZ);
    Ok(api.SetOperationDetachMode(OperationDetachModeOff));
  }
}

// Propagation asks what a change would reach; only the second algorithm answers it.
TEST_F(SlottedAlgorithm2Test, OnlyTheSecondAlgorithmPropagates) {
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  EXPECT_EQ(api.OperationPropagate({Ref(leftTop)}).code, ResultTypeNotSupported);
}

// An L bracket 2 thick and 50 deep: a base out to x = 100 and a flange up to z = 30, bent about
// x = z = 5 at inside radius 3. The bend is a complex feature, which the application takes off when
// an edit starts and bends again, where the plates then meet, when the model is updated.
class BentSheetAlgorithm2Test : public Algorithm2ScenarioTest {
 protected:
  static constexpr double kFootEnd = 100, kWallTop = 30, kDepth = 50;
  static constexpr double kDrag = 10;
  static constexpr int kBendId = 30;

  BentSheetAlgorithm2Test() {
    bent = this;
    Ok(api.SetComplexProceduralFeatureCallbacks(
        [](int, int, int, int, int, int) { return bent->Unbend(); },
        [](int, int, int, int, int) { return bent->Bend(); }, nullptr, nullptr));
  }
  ~BentSheetAlgorithm2Test() override { bent = nullptr; }

  // The L's cross-section: two straight legs and the quarter ring of the bend.
  static double Volume(double footEnd) {
    const double ring = pi / 4 * (25 - 9);
    return kDepth * (2 * (footEnd - 5) + 2 * (kWallTop - 5) + ring);
  }

  // Deleting the bend's cylinders lets the layers run on to a sharp corner.
  FeatureProcedureCallbackStatus Unbend() {
    ++unbent;
    const int faces[] = {bracket.outer, bracket.inner};
    const bool done = !GYX_FEAT_delete(bracket.bendFeature) &&
                      !GYX_FACE_delete(faces, GYX_FACE_delete_o_s{}, nullptr);
    return done ? FeatureProcedureCallbackStatusOk : FeatureProcedureCallbackStatusFailed;
  }

  // Rounds the corner where the wall's layers now meet the foot's, and makes the bend again.
  FeatureProcedureCallbackStatus Bend() {
    ++rebent;
    SLB_vector_s outside, inside;
    if (!PlanePoint(bracket.wallOutside, outside) || !PlanePoint(bracket.wallInside, inside)) {
      return FeatureProcedureCallbackStatusFailed;
    }
    const int outerEdge = EdgeAt(body, {outside.x, kDepth / 2, 0});
    const int innerEdge = EdgeAt(body, {inside.x, kDepth / 2, 2});
    if (!outerEdge || !innerEdge || SLB_EDGE_make_blends(std::vector{outerEdge}, 5) ||
        SLB_EDGE_make_blends(std::vector{innerEdge}, 3)) {
      return FeatureProcedureCallbackStatusFailed;
    }
    const double axis = outside.x + 5;
    const double outerInset = 5 * std::numbers::sqrt2 / 2, innerInset = 3 * std::numbers::sqrt2 / 2;
    bracket.outer = FaceAt(body, {axis - outerInset, kDepth / 2, 5 - outerInset});
    bracket.inner = FaceAt(body, {axis - innerInset, kDepth / 2, 5 - innerInset});
    GYX_TOPOL_make_feat_o_s options;
    options.unders = {bracket.footBottom, bracket.wallOutside};
    options.under_labels = {1, 2};
    options.type = GYX_feat_complex_c;
    const int members[] = {bracket.outer, bracket.inner};
    const int labels[] = {1, 1};
    return GYX_TOPOL_make_feat(members, labels, 1, kBendId, options, &bracket.bendFeature)
               ? FeatureProcedureCallbackStatusFailed
               : FeatureProcedureCallbackStatusOk;
  }

  static bool PlanePoint(int face, SLB_vector_s& point) {
    SLB_tag surface = 0;
    SLB_PLANE_sf_s plane;
    if (SLB_FACE_ask_surf(face, &surface) || SLB_PLANE_ask(surface, &plane)) return false;
    point = plane.basis.location;
    return true;
  }

  // The origin of the joint's frame, checking that its x axis runs through it along the depth. The
  // frame's point and line are the only ones that references name.
  SLB_vector_s FrameOrigin() {
    Array<int> references;
    Ok(api.GetObjectsOfType(ObjectTypeReference, &references));
    std::vector<SLB_vector_s> origins;
    std::vector<SLB_axis_s> axes;
    for (int reference : references.AsVector()) {
      const int entity = Ok(api.ReferenceGetEntity(reference));
      SLB_class kind{};
      SLB_POINT_sf_s point;
      SLB_LINE_sf_s line;
      if (SLB_ENTITY_ask_class(entity, &kind)) continue;
      if (kind == SLB_CLASS_point && !SLB_POINT_ask(entity, &point)) {
        origins.push_back(point.position);
      } else if (kind == SLB_CLASS_line && !SLB_LINE_ask(entity, &line)) {
        axes.push_back(line.axis);
      }
    }
    if (origins.size() != 1 || axes.size() != 1) {
      ADD_FAILURE() << origins.size() << " points and " << axes.size() << " lines";
      return {};
    }
    const SLB_vector_s& through = axes[0].location;
    EXPECT_NEAR(through.x, origins[0].x, 1e-9);
    EXPECT_NEAR(through.z, origins[0].z, 1e-9);
    EXPECT_NEAR(std::abs(axes[0].direction.y), 1, 1e-12);
    return origins[0];
  }

  void ExpectFrameAt(double x, double z) {
    const SLB_vector_s origin = FrameOrigin();
    EXPECT_NEAR(origin.x, x, 1e-9);
    EXPECT_NEAR(origin.y, kDepth / 2, 1e-9);
    EXPECT_NEAR(origin.z, z, 1e-9);
  }

  static inline BentSheetAlgorithm2Test* bent = nullptr;
  ZELMOUNIT017::SheetMetalBracket bracket{{kFootEnd, kWallTop, kDepth}};
  const int body = bracket.body;
  int unbent = 0, rebent = 0;
};

// Dragging the flange's outer layer outwards takes the whole flange with it; the base keeps its
// place and grows to meet the bend, which is made anew where the flange now stands.
TEST_F(BentSheetAlgorithm2Test, ADraggedFlangeTakesItsPlateAlongAndTheBaseLengthens) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  SelectAndDragAlong(bracket.wallOutside, {0, kDepth / 2, 20}, {-1, 0, 0});
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({-kDrag, kDepth / 2, 20})); }));
  EXPECT_TRUE(IsValidSolid(body, Volume(kFootEnd) + kDrag * 2 * kDepth));
  // Both layers and the flange's top moved out by the drag.
  EXPECT_EQ(FaceAt(body, {-kDrag, kDepth / 2, 20}), bracket.wallOutside);
  EXPECT_EQ(FaceAt(body, {2 - kDrag, kDepth / 2, 20}), bracket.wallInside);
  EXPECT_EQ(FaceAt(body, {1 - kDrag, kDepth / 2, kWallTop}), bracket.wallTop);
  // The base stayed: its layers, now reaching back to the moved bend, and its end.
  EXPECT_EQ(FaceAt(body, {0, kDepth / 2, 0}), bracket.footBottom);
  EXPECT_EQ(FaceAt(body, {0, kDepth / 2, 2}), bracket.footTop);
  EXPECT_EQ(FaceAt(body, {kFootEnd, kDepth / 2, 1}), bracket.footEnd);
  // The bend was taken off once and made again, about x = -5.
  EXPECT_EQ(unbent, 1);
  EXPECT_EQ(rebent, 1);
  EXPECT_NE(bracket.outer, 0);
  EXPECT_NE(bracket.inner, 0);
}

// Holding each plate to its connector's axis adds rules that the drag already keeps: the flange
// and its bend move out together, so the edit comes out as without them.
TEST_F(BentSheetAlgorithm2Test, PlatesHeldToTheirConnectorsAxesGiveTheSameDrag) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  Ok(api.SetConfigureRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector, true));
  SelectAndDragAlong(bracket.wallOutside, {0, kDepth / 2, 20}, {-1, 0, 0});
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({-kDrag, kDepth / 2, 20})); }));
  EXPECT_TRUE(IsValidSolid(body, Volume(kFootEnd) + kDrag * 2 * kDepth));
  EXPECT_EQ(FaceAt(body, {-kDrag, kDepth / 2, 20}), bracket.wallOutside);
  EXPECT_EQ(FaceAt(body, {2 - kDrag, kDepth / 2, 20}), bracket.wallInside);
  EXPECT_EQ(FaceAt(body, {0, kDepth / 2, 0}), bracket.footBottom);
  EXPECT_EQ(FaceAt(body, {kFootEnd, kDepth / 2, 1}), bracket.footEnd);
  EXPECT_EQ(rebent, 1);
}

// The joint's coordinate system lies on the bend's axis, its origin midway across the depth and its
// x axis along it. Under either algorithm the frame is bonded to the connector's axis, so that when
// the flange is dragged out it follows the bend to its new axis, x = -5.
class JointFrameTest : public BentSheetAlgorithm2Test,
                       public testing::WithParamInterface<ConfigureAlgorithm> {};

TEST_P(JointFrameTest, TheJointsFrameFollowsTheBendToItsNewAxis) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  Ok(api.SetConfigureAlgorithm(GetParam()));
  Ok(api.CreateCoordinateSystem(bracket.joint));
  ExpectFrameAt(5, 5);
  SelectAndDragAlong(bracket.wallOutside, {0, kDepth / 2, 20}, {-1, 0, 0});
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({-kDrag, kDepth / 2, 20})); }));
  EXPECT_TRUE(IsValidSolid(body, Volume(kFootEnd) + kDrag * 2 * kDepth));
  EXPECT_EQ(FaceAt(body, {-kDrag, kDepth / 2, 20}), bracket.wallOutside);
  EXPECT_EQ(FaceAt(body, {kFootEnd, kDepth / 2, 1}), bracket.footEnd);
  ExpectFrameAt(5 - kDrag, 5);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, JointFrameTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// A quarter of a cylinder of radius 10 about the z axis, 4 high, dragged 1 by its straight edge on
// the x axis along -y, a tangent of the arc there. The edge moves with the drag and the
// straight edge on the y axis stays, so the arc between them cannot keep both its axis and its
// radius. Without stretching it keeps its radius; a stretching cylinder instead keeps the height of
// its chord between the two edges or, scaled, the angle that they subtend about its axis.
class StretchedSliceTest : public Algorithm2ScenarioTest {
 protected:
  // The moved edge's end of the chord, and the hinge's, which stays while the arc stretches.
  static constexpr Position kMoved{10, -1, 2};
  static constexpr Position kHinge{0, 10, 2};

  // The slice with an arc of the given radius from the moved edge to the hinge: the triangle of
  // the two edges and the corner (0, -1), and the segment of the circle beyond their chord.
  static double SliceVolume(double radius) {
    const double angle = 2 * std::asin(kChord / (2 * radius));
    return 4 * (55 + radius * radius / 2 * (angle - std::sin(angle)));
  }
  static inline const double kChord = std::sqrt(221.0);

  double DragAndMeasureRadius(ConfigureAlgorithm algorithm, GeometryStretchMode mode) {
    Ok(api.SetConfigureAlgorithm(algorithm));
    Ok(api.SetConfigureGeometryStretchMode(GeometryTypeCylinder, mode));
    Ok(api.AddSelectedReference(Ref(driving)));
    Ok(api.OperationSetDragLinear({10, 0, 2}, {0, -1, 0}, {10, 0, 2}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({10, -1, 2})); }));
    EXPECT_EQ(EdgeAt(slice, {kMoved.x, kMoved.y, kMoved.z}), driving);
    SLB_tag surface = 0;
    SLB_CYL_sf_s cylinder;
    EXPECT_EQ(SLB_FACE_ask_surf(arc, &surface), SLB_ERROR_none_c);
    EXPECT_EQ(SLB_CYL_ask(surface, &cylinder), SLB_ERROR_none_c);
    return cylinder.radius;
  }

  void Undo(int mark) {
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }

  const int slice = MakePrism({{0, 0}, {10, 0, pi / 2}, {0, 10}}, 4);
  const int arc = FaceAt(slice, {10 * std::sqrt(0.5), 10 * std::sqrt(0.5), 2});
  const int driving = EdgeAt(slice, {10, 0, 2});
  const int hinge = EdgeAt(slice, {0, 10, 2});
};

// Only the second algorithm stretches; the first gives the unstretched slice whatever the mode.
TEST_F(StretchedSliceTest, OnlyTheSecondAlgorithmStretchesTheArcByItsMode) {
  const int mark = Ok(api.CreateMark());
  EXPECT_DOUBLE_EQ(DragAndMeasureRadius(ConfigureAlgorithm1, GeometryStretchModeOff), 10);
  const double unstretched = BodyVolume(slice);
  EXPECT_TRUE(IsValidSolid(slice, unstretched));
  EXPECT_GT(unstretched, SliceVolume(10) - 0.5);  // Its hinge gives a little, so not quite.
  Undo(mark);

  // The chord's height before the drag, and the radius that keeps it over the longer chord.
  const double height = 10 * (1 - std::sqrt(0.5));
  const double heightLocked = (kChord * kChord / 4 + height * height) / (2 * height);
  // A quarter turn about the axis over the longer chord.
  const double scaled = kChord / std::sqrt(2.0);
  struct Case {
    ConfigureAlgorithm algorithm;
    GeometryStretchMode mode;
    double radius;
    double volume;
  };
  const Case cases[] = {
      {ConfigureAlgorithm1, GeometryStretchModeHeightLocked, 10, unstretched},
      {ConfigureAlgorithm1, GeometryStretchModeScaled, 10, unstretched},
      {ConfigureAlgorithm2, GeometryStretchModeOff, 10, unstretched},
      {ConfigureAlgorithm2, GeometryStretchModeHeightLocked, heightLocked,
       SliceVolume(heightLocked)},
      {ConfigureAlgorithm2, GeometryStretchModeScaled, scaled, SliceVolume(scaled)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "algorithm " << c.algorithm << ", mode " << c.mode);
    EXPECT_NEAR(DragAndMeasureRadius(c.algorithm, c.mode), c.radius, 1e-6);
    EXPECT_TRUE(IsValidSolid(slice, c.volume));
    if (c.volume != unstretched) {
      EXPECT_EQ(EdgeAt(slice, {kHinge.x, kHinge.y, kHinge.z}), hinge);
    }
    Undo(mark);
  }
}

}  // namespace
}  // namespace ZELMO
