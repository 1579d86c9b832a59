// Edits driven by what the application states about its model: relations it made, faces it fixed,
// offsets it declared. Each runs through the API on a solid whose answer is known in closed form.

#include <cmath>
#include <numbers>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class RelationScenarioTest : public ScenarioTest {
 protected:
  int Relate(RelationType type, std::initializer_list<int> references) {
    return Ok(api.CreateRelation(type, Array<int>(references)));
  }
};

TEST_F(RelationScenarioTest, ANewDistanceMovesTheTopWhenTheBottomIsFixed) {
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  EXPECT_NEAR(Ok(api.RelationGetValue(distance)), 4, 1e-9);
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(distance));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 5)); }));
  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(FaceAt(block, {5, 3, 5}), top);
  EXPECT_EQ(FaceAt(block, {5, 3, 0}), bottom);
}

// An immediate drag of the distance changes the block at every step and passes on what each
// update reported: a step aborted while it runs is not reported as done.
TEST_F(RelationScenarioTest, AnImmediateDistanceDragReportsEachStepsOwnResult) {
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.DragRelationValueStart(distance));
  EXPECT_EQ(Ok(api.DragRelationValue(5)), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 300));

  StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionAfterSolve) StaticData::RequestAbort();
  };
  const Result<UpdateStatus> aborted = api.DragRelationValue(7);
  StaticData::Settings().codePositionObserver = nullptr;
  EXPECT_EQ(aborted.code, ResultTypeAborted);
  EXPECT_NE(aborted.value, UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 300));

  EXPECT_EQ(Ok(api.DragRelationValue(6)), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 360));
  Ok(api.DragRelationValueEnd());
  EXPECT_EQ(FaceAt(block, {5, 3, 6}), top);
}

// Nothing says which end stays, so the solver may move either; exactly one of them moves by 1.
TEST_F(RelationScenarioTest, ANewDistanceWithNeitherEndFixedMovesOneOfThem) {
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(distance));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 5)); }));
  EXPECT_TRUE(IsValidSolid(block, 300));
  const auto heldAt = [&](int face, double z) {
    try {
      return FaceAt(block, {5, 3, z}) == face;
    } catch (const std::exception&) {
      return false;
    }
  };
  const bool topRose = heldAt(top, 5) && heldAt(bottom, 0);
  const bool bottomFell = heldAt(top, 4) && heldAt(bottom, -1);
  EXPECT_NE(topRose, bottomFell);
  EXPECT_NEAR(Ok(api.RelationGetValue(distance)), 5, 1e-9);
}

TEST_F(RelationScenarioTest, ANewRadiusWidensAHole) {
  const int holed = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  const int hole = FaceAt(holed, {4, 3, 2});
  const int radius = Relate(RelationTypeRadius, {Ref(hole)});
  EXPECT_NEAR(Ok(api.RelationGetValue(radius)), 1, 1e-9);
  Ok(api.OperationSetDragRelationValue(radius));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(radius, 1.5)); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 9 * pi));
  EXPECT_EQ(FaceAt(holed, {4.5, 3, 2}), hole);
}

// The high top of a stepped block comes down to the low one when the two are made coplanar.
TEST_F(RelationScenarioTest, ANewCoplanarRelationBringsTheFreeTopToTheFixedOne) {
  const int stepped = CutPocket(block, {5, -1, 3}, {11, 7, 5});
  ASSERT_TRUE(IsValidSolid(stepped, 210));
  const int high = Ref(FaceAt(stepped, {2, 3, 4}));
  const int low = Ref(FaceAt(stepped, {8, 3, 3}));
  Relate(RelationTypeFixed, {high});
  const int coplanar = Relate(RelationTypeCoPlanar, {high, low});
  Ok(api.OperationSetNewRelation(coplanar));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(stepped, 240));
  EXPECT_NE(FaceAt(stepped, {8, 3, 4}), 0);
}

// A drag of a fixed top: without status checking the solve goes through, but nothing moves, so
// the step has nothing to apply and does not claim to have updated the block.
TEST_F(RelationScenarioTest, AFixedTopStaysWhereItIsWhenDragged) {
  const int reference = Ref(top);
  Relate(RelationTypeFixed, {reference});
  Ok(api.AddSelectedReference(reference));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  const Result<UpdateStatus> update = Run([&] { Ok(api.OperationStepDragLinear({5, 3, 5})); });
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusNothingToApply);
  EXPECT_TRUE(IsValidSolid(block, 240));
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
}

// With status checking on, the dimension that drives the fixed top cannot be met, so configure's
// trial solve refuses the drag.
TEST_F(RelationScenarioTest, AFixedTopCannotBeConfiguredForADragWhenStatusesAreChecked) {
  const int reference = Ref(top);
  Relate(RelationTypeFixed, {reference});
  Ok(api.SetBetweenStatusChecking(true));
  Ok(api.AddSelectedReference(reference));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_FALSE(api.OperationConfigure().value);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

// The arc of a blend meets the top and its front edge at (9, 0, 4), and a relation says so
// there: that the arc lies on the edge, or that it touches the top or the edge. The top rises by
// 1 and the blend follows it with its radius, so the meeting point rises by 1 too.
TEST_F(RelationScenarioTest, WhereARelationHoldsOnACurveFollowsTheDrag) {
  struct Case {
    RelationType type;
    bool toTheTop;
  };
  for (const Case& c : {Case{RelationTypeCoincident, false}, Case{RelationTypeTangent, true},
                        Case{RelationTypeTangent, false}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.toTheTop ? ", top" : ", edge"));
    const int mark = Ok(api.CreateMark());
    const int blended = MakeBlendedBlock(10, 6, 4, 1);
    const int blendedTop = FaceAt(blended, {4, 3, 4});
    const int arc = Ref(EdgeAt(blended, {9 + std::sqrt(0.5), 0, 3 + std::sqrt(0.5)}));
    const int other = Ref(c.toTheTop ? blendedTop : EdgeAt(blended, {4, 0, 4}));
    const int meeting = Relate(c.type, {arc, other});
    ReferenceHelpData help;
    help.SetReferenceHelpDataType(ReferenceHelpDataTypePosition);
    help.SetValue({9, 0, 4});
    Ok(api.RelationSetReferenceHelpData(meeting, arc, help));

    Ok(api.AddSelectedReference(Ref(blendedTop)));
    Ok(api.OperationSetDragLinear({4, 3, 4}, {0, 0, 1}, {4, 3, 4}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({4, 3, 5})); }));
    EXPECT_TRUE(IsValidSolid(blended, 300 - 6 * (1 - pi / 4)));
    const ReferenceHelpData after = Ok(api.RelationGetReferenceHelpData(meeting, arc));
    EXPECT_EQ(after.GetReferenceHelpDataType(), ReferenceHelpDataTypePosition);
    ASSERT_EQ(after.GetValue().GetSize(), 3);
    const double expected[] = {9, 0, 5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(after.GetValue()[i], expected[i], 1e-6) << "at " << i;
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }
}

// A block hollowed to walls of 1, open at the top; the floor's two faces are
// recorded as an offset pair.
class ShellScenarioTest : public RelationScenarioTest {
 protected:
  const int hollow = CutPocket(block, {1, 1, 1}, {9, 5, 5});
  const int innerFloor = FaceAt(hollow, {5, 3, 1});
  const int outerFloor = FaceAt(hollow, {5, 3, 0});

  void ThickenFloor(bool symmetric) {
    ASSERT_TRUE(IsValidSolid(hollow, 144));
    Ok(api.MakeOffset(hollow, {{innerFloor}}, {{outerFloor}}, {1.0},
                      Ok(api.CreateMakeOffsetOptions())));
    Ok(api.OperationSetDragShellThickness({innerFloor}, symmetric));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragShellThickness(1.5)); }));
  }
};

TEST_F(ShellScenarioTest, AThickerFloorRisesInside) {
  ThickenFloor(false);
  EXPECT_TRUE(IsValidSolid(hollow, 160));
  EXPECT_EQ(FaceAt(hollow, {5, 3, 1.5}), innerFloor);
  EXPECT_EQ(FaceAt(hollow, {5, 3, 0}), outerFloor);
}

TEST_F(ShellScenarioTest, ASymmetricThickeningMovesBothFloorFaces) {
  ThickenFloor(true);
  EXPECT_TRUE(IsValidSolid(hollow, 167));
  EXPECT_EQ(FaceAt(hollow, {5, 3, 1.25}), innerFloor);
  EXPECT_EQ(FaceAt(hollow, {5, 3, -0.25}), outerFloor);
}

// A wall the application declared as an offset between the floors, made thicker by its value
// under the second algorithm: the inner floor rises to 1.5, filling 0.5 of the 8 x 4 inside.
TEST_F(ShellScenarioTest, AThickerOffsetWallRaisesTheInnerFloor) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int wall = Relate(RelationTypeOffset, {Ref(outerFloor), Ref(innerFloor)});
  EXPECT_NEAR(Ok(api.RelationGetValue(wall)), 1, 1e-9);
  Relate(RelationTypeFixed, {Ref(outerFloor)});
  Ok(api.OperationSetDragRelationValue(wall));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(wall, 1.5)); }));
  EXPECT_TRUE(IsValidSolid(hollow, 144 + 0.5 * 8 * 4));
  EXPECT_EQ(FaceAt(hollow, {5, 3, 1.5}), innerFloor);
  EXPECT_EQ(FaceAt(hollow, {5, 3, 0}), outerFloor);
}

// The block's height as an offset between top and bottom, made 5 under the second algorithm:
// whichever way round the relation names them, the fixed face stays and the other moves by 1.
// The same edit with the relation's alignment given, not measured: the top and the bottom face
// away from each other, so opposed; the new value is taken as it stands.
TEST_F(RelationScenarioTest, AThickerOffsetWithItsAlignmentGivenMovesTheFaceThatIsNotFixed) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int offset = Relate(RelationTypeOffset, {Ref(bottom), Ref(top)});
  Ok(api.RelationSetAlignment(offset, AlignmentTypeOpposed));
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(offset));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(offset, 5)); }));
  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(FaceAt(block, {5, 3, 5}), top);
  EXPECT_EQ(FaceAt(block, {5, 3, 0}), bottom);
}

TEST_F(RelationScenarioTest, AThickerOffsetBlockMovesTheFaceThatIsNotFixed) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  struct Case {
    int first, second, fixed;
    SLB_vector_s topAt, bottomAt;
  };
  for (const Case& c : {Case{bottom, top, bottom, {5, 3, 5}, {5, 3, 0}},
                        Case{top, bottom, bottom, {5, 3, 5}, {5, 3, 0}},
                        Case{bottom, top, top, {5, 3, 4}, {5, 3, -1}},
                        Case{top, bottom, top, {5, 3, 4}, {5, 3, -1}}}) {
    SCOPED_TRACE(testing::Message() << c.first << " to " << c.second << ", fixed " << c.fixed);
    const int mark = Ok(api.CreateMark());
    const int offset = Relate(RelationTypeOffset, {Ref(c.first), Ref(c.second)});
    EXPECT_NEAR(Ok(api.RelationGetValue(offset)), 4, 1e-9);
    Relate(RelationTypeFixed, {Ref(c.fixed)});
    Ok(api.OperationSetDragRelationValue(offset));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(offset, 5)); }));
    EXPECT_TRUE(IsValidSolid(block, 300));
    EXPECT_EQ(FaceAt(block, c.topAt), top);
    EXPECT_EQ(FaceAt(block, c.bottomAt), bottom);
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  }
}

// A tube of radii 10 and 8, 20 long, whose wall is an offset of 2 made 3: with the outside fixed
// the bore narrows to 7, with the bore fixed the outside grows to 11, as built and turned about a
// skew axis. The wall's bonds hold a concentric companion before the distance, and the new value
// must reach the distance, or the step reports done and nothing moves.
TEST_F(RelationScenarioTest, AThickerOffsetTubeWallMovesTheWallThatIsNotFixed) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  for (const bool turned : {false, true}) {
    const int tube = SubtractBody(MakeCylinder(10, 20), MakeCylinder(8, 22, {0, 0, -1}));
    if (turned) TurnSkew(tube);
    const auto at = [&](const SLB_vector_s& point) {
      return FaceAt(tube, turned ? Skewed(point) : point);
    };
    const int outer = at({10, 0, 10});
    const int inner = at({8, 0, 10});
    for (const bool outsideFixed : {true, false}) {
      SCOPED_TRACE(testing::Message() << (turned ? "turned, " : "as built, ")
                                      << (outsideFixed ? "outside fixed" : "bore fixed"));
      const int mark = Ok(api.CreateMark());
      const int wall = Relate(RelationTypeOffset, {Ref(outer), Ref(inner)});
      EXPECT_NEAR(Ok(api.RelationGetValue(wall)), 2, 1e-9);
      Relate(RelationTypeFixed, {Ref(outsideFixed ? outer : inner)});
      Ok(api.OperationSetDragRelationValue(wall));
      ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(wall, 3)); }));
      const double outside = outsideFixed ? 10 : 11;
      const double bore = outsideFixed ? 7 : 8;
      EXPECT_TRUE(IsValidSolid(tube, pi * (outside * outside - bore * bore) * 20));
      EXPECT_EQ(at({bore, 0, 10}), inner);
      EXPECT_EQ(at({outside, 0, 10}), outer);
      Ok(api.OperationClear());
      Ok(api.RollToMark(mark));
    }
  }
}

// A stored model whose one relation has end data, as a file from elsewhere may hold it: no call
// makes end data, so the test writes it into a snapshot of the interaction and loads that. The
// relation's reference at `Ends::end` is the end; `supporter` is the index among the relation's
// references of the one that supports it, with the behaviour given, or else among all references
// in the order they were made. The value is stored as given too, and the first reference stands
// for its centre when asked.
class EndDataScenarioTest : public RelationScenarioTest {
 protected:
  struct Ends {
    int end = 0;
    bool supporterAmongAllReferences = false;
    bool centreFirst = false;
  };

  ~EndDataScenarioTest() override {
    if (copy) copy->Destroy();
  }

  static std::vector<std::string> Ids(const std::string& text, const char* pattern) {
    const std::regex element(pattern);
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element);
         it != std::sregex_iterator(); ++it) {
      ids.push_back((*it)[1]);
    }
    return ids;
  }

  // The interaction loaded from the snapshot; its bodies are copies, found again by `Entity`.
  Interface& LoadWithEndData(double value, int supporter, const char* behaviour) {
    return LoadWithEndData(value, supporter, behaviour, Ends());
  }

  Interface& LoadWithEndData(double value, int supporter, const char* behaviour, const Ends& ends) {
    SnapshotRepresentation snapshot;
    if (!Ok(api.GetSnapshot(snapshot))) throw std::runtime_error("No snapshot.");
    std::string text = snapshot.GetCharRep();
    const std::size_t start = text.find("<Relation ");
    const std::size_t end = text.find("</Relation>", start);
    if (start == std::string::npos || end == std::string::npos) {
      throw std::runtime_error("No relation in the snapshot.");
    }
    std::string relation = text.substr(start, end - start);
    const std::vector<std::string> ids = Ids(relation, R"re(<RelRef referenceRef="([^"]+)")re");
    const std::string supporterId = ends.supporterAmongAllReferences
                                        ? Ids(text, R"re(<Reference id="([^"]+)")re").at(supporter)
                                        : ids.at(supporter);
    relation = std::regex_replace(relation, std::regex(R"re(relationValue="[^"]*")re"),
                                  "relationValue=\"" + std::to_string(value) + "\"");
    if (ends.centreFirst) {
      relation =
          std::regex_replace(relation, std::regex("RelationSubtypeBoundary"),
                             "RelationSubtypeCentre", std::regex_constants::format_first_only);
    }
    relation += "<EndData referenceRef=\"" + ids.at(ends.end) +
                "\"><SupportingBehaviour referenceRef=\"" + supporterId + "\" behaviour=\"" +
                behaviour + "\"/></EndData>\n";
    text.replace(start, end - start, relation);
    snapshot.SetCharRep(text);
    copy = Ok(CreateInteractionFromSnapshot(snapshot));
    return *copy;
  }

  // The copy's entity of the loaded relation's reference at `index`.
  int Entity(int relation, int index) const {
    return Ok(copy->ReferenceGetEntity(Ok(copy->RelationGetReferences(relation)).GetAt(index)));
  }

  int LoadedRelation() const {
    Array<int> relations;
    Ok(copy->GetObjectsOfType(ObjectTypeRelation, &relations));
    return relations.GetSize() == 1 ? relations.GetAt(0) : 0;
  }

  static SLB_tag BodyOf(int face) {
    SLB_tag body = 0;
    return SLB_FACE_ask_body(face, &body) == SLB_ERROR_none_c ? body : 0;
  }

  // Made, configured and applied under the second algorithm.
  void AddRelation(Interface& loaded, int relation) {
    Ok(loaded.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(loaded.OperationSetNewRelation(relation));
    ASSERT_TRUE(Ok(loaded.OperationConfigure()));
    Ok(loaded.OperationStart());
    ExpectUpdated(loaded.OperationUpdate());
    Ok(loaded.OperationEnd());
  }

  Interface* copy = nullptr;
};

// A distance of 5 from the top to the bottom, 4 apart: the face that supports the top's end as
// fixed stays, and the other moves by 1, whichever it is.
TEST_F(EndDataScenarioTest, AFixedSupporterStaysWhenItsRelationIsMade) {
  Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  for (const int supporter : {0, 1}) {
    SCOPED_TRACE(supporter == 0 ? "the top supports itself" : "the bottom supports the top");
    if (copy) copy->Destroy();
    Interface& loaded = LoadWithEndData(5, supporter, "RelationEndBehaviourTypeFixed");
    const int relation = LoadedRelation();
    ASSERT_NE(relation, 0);
    const int loadedTop = Entity(relation, 0);
    const int loadedBottom = Entity(relation, 1);
    AddRelation(loaded, relation);
    const SLB_tag body = BodyOf(loadedTop);
    EXPECT_TRUE(IsValidSolid(body, 300));
    EXPECT_EQ(FaceAt(body, {5, 3, supporter == 0 ? 4.0 : 5.0}), loadedTop);
    EXPECT_EQ(FaceAt(body, {5, 3, supporter == 0 ? -1.0 : 0.0}), loadedBottom);
  }
}

// A directed distance along x from the centre of the hole of radius 1 at x = 3 to the end face
// x = 0, dragged from 3 to 4, with the hole's end moving by its own account. Nothing holds either
// end, so the solver moves one of them by 1: the hole to x = 4, or the end face out to x = -1.
TEST_F(EndDataScenarioTest, AMovingEndOfADirectedDistanceLetsOneEndMove) {
  const int holed = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  Relate(RelationTypeDirectedDistance,
         {Ref(FaceAt(holed, {4, 3, 2})), Ref(FaceAt(holed, {0, 3, 2})),
          Ref(EdgeAt(holed, {5, 0, 0}))});
  Interface& loaded =
      LoadWithEndData(3, 0, "RelationEndBehaviourTypeMoving", {.centreFirst = true});
  Ok(loaded.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(loaded.SetConfigureRuleBehaviour(ConfigureRuleBehaviourTypeDirectedDistance, true));
  const int relation = LoadedRelation();
  ASSERT_NE(relation, 0);
  const int hole = Entity(relation, 0);
  const int end = Entity(relation, 1);
  Ok(loaded.OperationSetDragRelationValue(relation));
  ASSERT_TRUE(Ok(loaded.OperationConfigure()));
  Ok(loaded.OperationStart());
  Ok(loaded.OperationStepDragRelationValue(relation, 4));
  ExpectUpdated(loaded.OperationUpdate());
  Ok(loaded.OperationEnd());

  const SLB_tag body = BodyOf(hole);
  const double volume = BodyVolume(body);
  const bool holeMoved = std::abs(volume - (240 - 4 * pi)) < 1e-6;
  const bool endMoved = std::abs(volume - (264 - 4 * pi)) < 1e-6;
  ASSERT_NE(holeMoved, endMoved) << volume;
  EXPECT_TRUE(IsValidSolid(body, volume));
  EXPECT_EQ(FaceAt(body, {holeMoved ? 5.0 : 4.0, 3, 2}), hole);
  EXPECT_EQ(FaceAt(body, {holeMoved ? 0.0 : -1.0, 3, 2}), end);
  EXPECT_NEAR(Ok(loaded.RelationGetValue(relation)), 4, 1e-9);
}

// The planar angle of the end x = 10 to the top about their common edge, 270 degrees as measured,
// made 280. The top turns; with the far end x = 0 supporting it as moving, it turns about its edge
// there instead of the common one, so that the end stays and the top's edge over it sinks to
// z = 4 - 10 tan 10 degrees: the profile loses the triangle of 10 by 10 tan 10 degrees.
TEST_F(EndDataScenarioTest, AnAngleTurnsItsEndAboutTheEdgeOfAMovingSupporter) {
  const int sideReference = Ref(side);
  const int topReference = Ref(top);
  Ref(FaceAt(block, {0, 3, 2}));
  const int angle = Relate(RelationTypePlanarAngle,
                           {sideReference, topReference, Ref(EdgeAt(block, {10, 3, 4}))});
  const double measured = Ok(api.RelationGetValue(angle));
  ASSERT_NEAR(measured, 1.5 * pi, 1e-9);
  Interface& loaded = LoadWithEndData(measured, 2, "RelationEndBehaviourTypeMoving",
                                      {.end = 1, .supporterAmongAllReferences = true});
  const int relation = LoadedRelation();
  ASSERT_NE(relation, 0);
  const int loadedSide = Entity(relation, 0);
  const int loadedTop = Entity(relation, 1);
  const double tilt = 10 * pi / 180;
  Ok(loaded.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(loaded.OperationSetDragRelationValue(relation));
  ASSERT_TRUE(Ok(loaded.OperationConfigure()));
  Ok(loaded.OperationStart());
  Ok(loaded.OperationStepDragRelationValue(relation, measured + tilt));
  ExpectUpdated(loaded.OperationUpdate());
  Ok(loaded.OperationEnd());

  const SLB_tag body = BodyOf(loadedTop);
  EXPECT_TRUE(IsValidSolid(body, 240 - 0.5 * 10 * 10 * std::tan(tilt) * 6));
  EXPECT_EQ(FaceAt(body, {2, 3, 4 - 2 * std::tan(tilt)}), loadedTop);
  EXPECT_EQ(FaceAt(body, {10, 3, 1}), loadedSide);
  EXPECT_NEAR(Ok(loaded.RelationGetValue(relation)), measured + tilt, 1e-9);
}

// The same edits on the block turned about a skew axis, so that nothing lines up with the axes.
TEST_F(RelationScenarioTest, ANewDistanceMovesTheTurnedTopWhenTheBottomIsFixed) {
  const int turned = TurnSkew(block);
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(distance));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 5)); }));
  EXPECT_TRUE(IsValidSolid(turned, 300));
  EXPECT_EQ(FaceAt(turned, Skewed({5, 3, 5})), top);
  EXPECT_EQ(FaceAt(turned, Skewed({5, 3, 0})), bottom);
}

TEST_F(ShellScenarioTest, AThickerFloorOfTheTurnedBlockRisesInside) {
  TurnSkew(hollow);
  ThickenFloor(false);
  EXPECT_TRUE(IsValidSolid(hollow, 160));
  EXPECT_EQ(FaceAt(hollow, Skewed({5, 3, 1.5})), innerFloor);
  EXPECT_EQ(FaceAt(hollow, Skewed({5, 3, 0})), outerFloor);
}

}  // namespace
}  // namespace ZELMO
