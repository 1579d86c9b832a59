#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/contour_flange_operation_data.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "foundation/feature_properties.h"
#include "io/unit_access_data.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/equations.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_evaluate.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// A second configure manager on a session, made on first use so that the model caches see the
// sheet-metal objects that the test made before.
class ConfigureManager2SheetMetalTest : public SessionTest {
 protected:
  ConfigureManager2& Manager() {
    if (!manager_) {
      manager_.reset(
          static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
              session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2,
              &connections_)));
    }
    return *manager_;
  }

  int CountFoundData(ConfigureFoundDataType type, Tag entity) {
    const auto& records = Manager().GetFoundData().GetDataVector();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& record) {
      return record.GetType() == type && record.GetEntityTag() == entity;
    }));
  }

  ConfigureConnectionArray connections_;
  std::unique_ptr<ConfigureManager2> manager_;
};

class BracketTest : public ConfigureManager2SheetMetalTest {
 protected:
  SheetMetalBracket bracket;
};

TEST_F(BracketTest, HandsAPlateOverOnceWithOneAsymmetricDoNotMove) {
  ConfigureManager2& manager = Manager();
  manager.ProcessPlateData(bracket.foot);
  manager.ProcessPlateData(bracket.foot);
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePlate, bracket.foot), 1);
  const std::vector<ConfigureRule>& rules = manager.TestGetConfigureRuleVector();
  const auto asymmetric = std::count_if(rules.begin(), rules.end(), [&](const ConfigureRule& rule) {
    return rule.GetType() == RuleTypeDoNotMove && rule.GetSLBEntity() == bracket.foot &&
           rule.GetIsForAsymmetricBond() && !rule.IsExternallyVisible();
  });
  EXPECT_EQ(asymmetric, 1);
}

// A bend's feature can move with either cylinder of its bend construction, whatever its unders do.
TEST_F(BracketTest, ABendMovesWithEitherCylinderOfItsConstruction) {
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  ASSERT_NE(bend, nullptr);
  const Reference* inner = bend->GetOrCreateInnerGeometry();
  const Reference* outer = bend->GetOrCreateOuterGeometry();
  ASSERT_TRUE(inner && outer);
  ConfigureManager2& manager = Manager();
  manager.TestGetCPFToBendConstructionMap()[bracket.bendFeature] = bend;
  for (const Reference* cylinder : {inner, outer}) {
    manager.TestGetAbleToMoveRdps().clear();
    EXPECT_FALSE(manager.TestIsCPFAbleToMove(bracket.bendFeature));
    manager.TestGetAbleToMoveRdps().insert(cylinder->GetRefDefPair());
    EXPECT_TRUE(manager.TestIsCPFAbleToMove(bracket.bendFeature));
  }
}

// With the plate-connector behaviour on, a plate is held to its connector's axis by one hidden
// rule however often it is asked, once the solver holds the connector; with it off, by none.
TEST_F(BracketTest, APlateIsHeldToItsConnectorsAxisOnceWhenTheOptionsAskForIt) {
  session->CreateUpdateManager();
  session->GetUpdateManager()->CreateSolver();
  manager_.reset(static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
      session, session->GetUpdateManager(), session->GetOperationsManager(), ConfigureAlgorithm2,
      &connections_)));
  ConfigureManager2& manager = Manager();
  const auto axisRules = [&] {
    const std::vector<RefDefPair> pairs{{bracket.foot, nullptr}, {bracket.joint, nullptr}};
    const std::vector<ConfigureRule>& rules = manager.TestGetConfigureRuleVector();
    return std::count_if(rules.begin(), rules.end(), [&](const ConfigureRule& rule) {
      std::vector<RefDefPair> named;
      for (const auto& [pair, subtype] : rule.GetRefDefPairs()) named.push_back(pair);
      return rule.GetType() == RuleTypeKeepCoincident && named == pairs &&
             !rule.IsExternallyVisible();
    });
  };
  manager.ProcessConnectorData(bracket.joint);
  manager.AddPlateConnectorAxisRule(bracket.foot, bracket.joint);
  EXPECT_EQ(axisRules(), 0);

  session->GetConfigureOptions()->SetRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector, true);
  manager.AddPlateConnectorAxisRule(bracket.foot, bracket.joint);
  manager.AddPlateConnectorAxisRule(bracket.foot, bracket.joint);
  EXPECT_EQ(axisRules(), 1);
  int clusters = 0;
  for (ConfigureRuleCluster* cluster : manager.GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
    clusters += cluster->GetBehaviourClass() == ClusterBehaviourClassSMConnectorAxisRigid;
  }
  EXPECT_EQ(clusters, 1);
}

TEST_F(BracketTest, ALayerFaceInRigidModeReportsBothLayersOfItsPlate) {
  std::vector<RefDefPair> next;
  EXPECT_TRUE(Manager().TestAddConnectedSheetMetalData({bracket.footTop, nullptr}, true, &next));
  std::vector<Tag> faces;
  for (const RefDefPair& pair : next) {
    EXPECT_EQ(pair.instance, nullptr);
    faces.push_back(pair.entity);
  }
  EXPECT_THAT(faces, UnorderedElementsAre(bracket.footBottom, bracket.footTop));
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePlate, bracket.foot), 1);
}

// A thickness face stays rigid with its plate only while nothing else holds it; a face that cannot
// be rigid is no failure.
TEST_F(BracketTest, AThicknessFaceIsRigidWithItsPlateOnlyWhileNothingHoldsIt) {
  const struct {
    const char* name;
    bool fixed, positioning;
  } cases[] = {{"free", false, false}, {"fixed", true, false}, {"positioning", false, true}};
  for (const auto& [name, fixed, positioning] : cases) {
    SCOPED_TRACE(name);
    const SheetMetalBracket shape;
    Reference* top = Ref(shape.wallTop);
    if (fixed) {
      ASSERT_TRUE(Relation::CreateUnary(session, RelationTypeFixed, top));
    }
    if (positioning) top->SetBehaviour(ReferenceBehaviourPositioning);
    manager_.reset();
    bool rigid = true;
    EXPECT_TRUE(Manager().TestGetPurityManager().CanThicknessFaceBeRigid(shape.wallTop, shape.wall,
                                                                         false, rigid));
    EXPECT_EQ(rigid, !fixed && !positioning);
  }
}

// Each plate of a thickness change is given a dominant side, on which side 1 of its offset then
// lies: the wall's second layer is held, so the wall's offset is swapped. A second decision that
// comes out the same swaps nothing back.
TEST_F(BracketTest, AThicknessChangePutsSide1OnEachPlatesDominantSideOnce) {
  const int version = session->GetVersion();
  std::vector<Tag> wall1, wall2;
  ToolkitPlateAskLayerFacesBySide(version, bracket.wall, &wall1, &wall2);
  ASSERT_FALSE(wall2.empty());
  ASSERT_TRUE(Relation::CreateUnary(session, RelationTypeFixed, Ref(wall2.front())));
  ASSERT_EQ(session->OperationSetChangeSheetMetalThicknessValues({bracket.body}, {3.0}),
            ResultTypeOk);
  auto* offset = dynamic_cast<OffsetFacesOp*>(session->GetOperationsManager()->GetFirstOperation());
  ASSERT_NE(offset, nullptr);
  const auto side1Faces = [&] {
    std::vector<Tag> faces;
    offset->GetSide1Faces(faces);
    return faces;
  };
  offset->CalculateDominantPlateSides(&Manager());
  const std::map<Tag, int> sides = offset->TestGetDominantPlateSideMap();
  const std::vector<Tag> first = side1Faces();
  EXPECT_EQ(sides, (std::map<Tag, int>{{bracket.foot, 1}, {bracket.wall, 2}}));
  for (const auto& [plate, side] : sides) {
    std::vector<Tag> layer1, layer2;
    ToolkitPlateAskLayerFacesBySide(version, plate, &layer1, &layer2);
    ASSERT_FALSE(layer1.empty() || layer2.empty());
    const Tag dominant = side == 2 ? layer2.front() : layer1.front();
    EXPECT_NE(std::ranges::find(first, dominant), first.end()) << side;
  }
  offset->CalculateDominantPlateSides(&Manager());
  EXPECT_EQ(offset->TestGetDominantPlateSideMap(), sides);
  EXPECT_EQ(side1Faces(), first);
}

TEST_F(BracketTest, AThicknessFaceInRigidModeAddsNothing) {
  std::vector<RefDefPair> next;
  EXPECT_TRUE(Manager().TestAddConnectedSheetMetalData({bracket.footEnd, nullptr}, true, &next));
  EXPECT_TRUE(next.empty());
  EXPECT_TRUE(Manager().GetFoundData().GetDataVector().empty());
}

TEST_F(BracketTest, AWrapCutIsCheckedOnceAndKeepsItsRefusal) {
  WrapCut* wrapCut = WrapCut::Create(session, Refs({bracket.wallTop, bracket.footEnd}), result);
  ASSERT_NE(wrapCut, nullptr) << result;
  ConfigureManager2& manager = Manager();
  // The joint has no neutral factor, so the first check refuses the wrap cut.
  EXPECT_EQ(manager.ProcessWrapCut(wrapCut), 0);
  EXPECT_EQ(manager.GetConfigureResult(), ResultTypeNoNeutralFactor);
  EXPECT_TRUE(manager.GetFoundData().GetDataVector().empty());
  manager.SetConfigureResult(ResultTypeOk);
  EXPECT_EQ(manager.ProcessWrapCut(wrapCut), 1);
  EXPECT_EQ(manager.GetConfigureResult(), ResultTypeOk);
}

// A face's wrap cuts are all checked, and any refusal fails the face, however the later ones
// answer.
TEST_F(BracketTest, AFaceWithARefusedWrapCutFailsEvenWhenItsLastOneWasAccepted) {
  WrapCut* first = WrapCut::Create(session, Refs({bracket.wallTop, bracket.footEnd}), result);
  ASSERT_NE(first, nullptr) << result;
  WrapCut* last = WrapCut::Create(session, Refs({bracket.wallTop, bracket.footEnd}), result);
  ASSERT_NE(last, nullptr) << result;
  ConfigureManager2& manager = Manager();
  // Once checked, the last one answers as accepted.
  EXPECT_EQ(manager.ProcessWrapCut(last), 0);
  manager.SetConfigureResult(ResultTypeOk);
  EXPECT_EQ(manager.ProcessWrapCut(last), 1);

  EXPECT_FALSE(manager.AddConnectedWrapCutData(bracket.footEnd));
  EXPECT_EQ(manager.GetConfigureResult(), ResultTypeNoNeutralFactor);
}

// A wrap cut within one flat plate crosses no bend: it has no connector to hold its faces to, and
// gets no rule for one.
TEST_F(ConfigureManager2SheetMetalTest, AWrapCutWithoutConnectorsGetsNoConnectorRules) {
  const SheetMetalPlate sheet;
  const Tag end = FaceAt(sheet.body, {SheetMetalPlate::kLength, 3, 0.5});
  WrapCut* wrapCut = WrapCut::Create(session, Refs({end}), result);
  ASSERT_NE(wrapCut, nullptr) << result;
  std::vector<Tag> connectors;
  ASSERT_EQ(wrapCut->GetConnectors(connectors), 0);
  ConfigureManager2& manager = Manager();
  manager.CreateThicknessFaceRigidToConnectorRules({end});
  EXPECT_TRUE(manager.TestGetConfigureRuleVector().empty());
}

// Once the solver fails, it refuses every record with its failure, which an earlier refusal has
// already made the configure result: a wrap cut refused so still fails, though the result stays.
TEST_F(ConfigureManager2SheetMetalTest, AWrapCutTheSolverRefusesFailsWhateverTheResultWasBefore) {
  const SheetMetalSlottedBracket slotted;
  session->ConnectorSetNeutralFactor(slotted.joint, 0.44, result);
  ASSERT_EQ(result, ResultTypeOk);
  const std::vector<Reference*> sides =
      Refs({slotted.footSide1, slotted.wallSide1, slotted.footSide2, slotted.wallSide2});
  WrapCut* accepted = WrapCut::Create(session, sides, result);
  WrapCut* refused = WrapCut::Create(session, sides, result);
  ASSERT_NE(accepted, nullptr);
  ASSERT_NE(refused, nullptr);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  session->SetAllowCallbackBendConstructions(true);
  session->CreateUpdateManager();
  session->GetUpdateManager()->CreateSolver();
  manager_.reset(static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
      session, session->GetUpdateManager(), session->GetOperationsManager(), ConfigureAlgorithm2,
      &connections_)));
  ConfigureManager2& manager = Manager();
  EXPECT_EQ(manager.ProcessWrapCut(accepted), 1);

  // An equation on a relation that the solver does not hold fails the solver.
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(slotted.footTop),
                                              Ref(slotted.wallTop));
  ASSERT_NE(parallel, nullptr);
  Solver* solver = manager.GetSolver();
  solver->AddEquation(EquationDataForRelation({{parallel, 1.0}}, 5.0));
  ASSERT_EQ(solver->GetSolverResult(), ResultTypeFailure);
  manager.SetConfigureResult(ResultTypeFailure);
  EXPECT_EQ(manager.ProcessWrapCut(refused), 0);
  EXPECT_EQ(manager.GetConfigureResult(), ResultTypeFailure);
}

// A planar angle between the foot and the wall, each end moving with the other layer of its own
// plate: the joint between the two plates, whose radius is that of its inner bend face, holds
// still.
TEST_F(BracketTest, APlanarAngleAcrossTheBendHoldsTheJointOfTheBend) {
  EXPECT_TRUE(
      ConfigureManager2::JointRadiusEqualsFaceRadius(session, bracket.joint, bracket.inner));
  EXPECT_FALSE(
      ConfigureManager2::JointRadiusEqualsFaceRadius(session, bracket.joint, bracket.outer));
  EXPECT_FALSE(
      ConfigureManager2::JointRadiusEqualsFaceRadius(session, bracket.joint, bracket.footTop));

  Relation* angle = Relation::Create(
      session, RelationTypePlanarAngle,
      Refs({bracket.footTop, bracket.wallInside, EdgeAt(bracket.body, {40, 10, 2})}));
  ASSERT_NE(angle, nullptr);
  angle->SetEndData(Ref(bracket.wallInside),
                    {{}, {{Ref(bracket.wallOutside), RelationEndBehaviourTypeMoving}}});
  ConfigureManager2& manager = Manager();
  Tag first = kNullTag, second = kNullTag;
  double firstDistance = 0, secondDistance = 0;
  // An end whose two moving faces make it ambiguous, with no fixed face either, finds no joint.
  angle->SetEndData(Ref(bracket.footTop),
                    {{},
                     {{Ref(bracket.footBottom), RelationEndBehaviourTypeMoving},
                      {Ref(bracket.footEnd), RelationEndBehaviourTypeMoving}}});
  manager.DetermineConnectorsToFixForPlanarAngleRelation(angle, first, second, firstDistance,
                                                         secondDistance);
  EXPECT_EQ(first, kNullTag);
  EXPECT_EQ(second, kNullTag);
  EXPECT_EQ(firstDistance, -1.0);

  angle->SetEndData(Ref(bracket.footTop),
                    {{}, {{Ref(bracket.footBottom), RelationEndBehaviourTypeMoving}}});
  manager.DetermineConnectorsToFixForPlanarAngleRelation(angle, first, second, firstDistance,
                                                         secondDistance);
  EXPECT_EQ(first, bracket.joint);
  EXPECT_EQ(second, bracket.joint);
  EXPECT_EQ(firstDistance, 0.0);
  EXPECT_EQ(secondDistance, 0.0);

  EXPECT_TRUE(manager.DefinePlanarAngleConnectorRules(angle));
  const std::vector<ConfigureRule>& rules = manager.TestGetConfigureRuleVector();
  const auto onJoint = std::count_if(rules.begin(), rules.end(), [&](const ConfigureRule& rule) {
    return rule.GetType() == RuleTypeDoNotMove && rule.GetSLBEntity() == bracket.joint &&
           !rule.IsExternallyVisible();
  });
  EXPECT_EQ(onJoint, 1);
  int clusters = 0;
  for (ConfigureRuleCluster* cluster : manager.GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
    clusters += cluster->GetBehaviourClass() == ClusterBehaviourClassRelationEndDataMoving ? 1 : 0;
  }
  EXPECT_EQ(clusters, 1);
}

// The channel as a contour flange: two columns (the walls) of one row on one base plate, open.
class ChannelTest : public ConfigureManager2SheetMetalTest {
 protected:
  void SetUp() override {
    flange =
        ContourFlange::Create(session, {Refs({channel.leftInside}), Refs({channel.rightInside})},
                              {Refs({channel.leftTop}), Refs({channel.rightTop})},
                              Refs({channel.baseTop}), /*isOpen=*/true, result);
    ASSERT_NE(flange, nullptr) << result;
  }

  void SetEditType(ContourFlangeEditType type) {
    Manager().GetContourFlangeEditTypes()[flange] = type;
  }

  // Sets a new operation with `set` while the face alone is selected, hands the operation's data
  // to a new solver as a configure does, and leaves the next manager to be made afresh.
  template <typename SetOperation>
  void StartOperation(Tag face, SetOperation set) {
    session->OperationClear();
    session->ClearSelections();
    Select(face);
    ASSERT_EQ(set(), ResultTypeOk);
    session->CreateUpdateManager();
    session->GetUpdateManager()->CreateSolver();
    session->GetOperationsManager()->AddSolverData(session->GetUpdateManager()->GetSolver());
    manager_.reset();
  }

  SheetMetalChannel channel;
  ContourFlange* flange = nullptr;
};

TEST_F(ChannelTest, HoldsTheBaseColumnAlwaysAndTheOpenEndOnlyOnceTheFlangeIsEdited) {
  ConfigureManager2& manager = Manager();
  EXPECT_TRUE(manager.ShouldAddDNMToContourFlangePlatePosition({flange, {0, 0}}));
  EXPECT_FALSE(manager.ShouldAddDNMToContourFlangePlatePosition({flange, {1, 0}}));
  EXPECT_TRUE(manager.ShouldAddDNMToContourFlangeBendPosition(flange, 0, kNullTag));
  SetEditType(ContourFlangeEditTypeColumn);
  EXPECT_TRUE(manager.ShouldAddDNMToContourFlangePlatePosition({flange, {1, 0}}));
  EXPECT_TRUE(manager.ShouldAddDNMToContourFlangeBendPosition(flange, 1, kNullTag));
}

// A flange meets another where the plate of its first or last column is a plate of the other; the
// answer is the other flange with its column at that plate. A flange that meets none answers no
// flange and leaves the column as it was.
TEST_F(ChannelTest, FlangesMeetWhereTheyShareTheirEndPlates) {
  std::pair<ContourFlange*, int> atStart{flange, 7}, atEnd{flange, 7};
  Manager().GetIntersectingContourFlanges(flange, atStart, atEnd);
  EXPECT_EQ(atStart, (std::pair<ContourFlange*, int>{nullptr, 7}));
  EXPECT_EQ(atEnd, (std::pair<ContourFlange*, int>{nullptr, 7}));

  // The same walls the other way round: each end plate of one is the other end plate of the other.
  ContourFlange* reversed =
      ContourFlange::Create(session, {Refs({channel.rightInside}), Refs({channel.leftInside})},
                            {Refs({channel.rightTop}), Refs({channel.leftTop})},
                            Refs({channel.baseTop}), /*isOpen=*/true, result);
  ASSERT_NE(reversed, nullptr) << result;
  manager_.reset();
  ConfigureManager2& manager = Manager();
  manager.GetIntersectingContourFlanges(flange, atStart, atEnd);
  EXPECT_EQ(atStart, (std::pair<ContourFlange*, int>{reversed, 1}));
  EXPECT_EQ(atEnd, (std::pair<ContourFlange*, int>{reversed, 0}));
  manager.GetIntersectingContourFlanges(reversed, atStart, atEnd);
  EXPECT_EQ(atStart, (std::pair<ContourFlange*, int>{flange, 1}));
  EXPECT_EQ(atEnd, (std::pair<ContourFlange*, int>{flange, 0}));
}

// Closed, the channel's last column is a middle one: held only for an exceptional under or, as a
// bend, for a wrap cut, neither of which the channel has.
TEST_F(ChannelTest, AClosedFlangeHoldsItsLastColumnLikeAMiddleOne) {
  ContourFlange* closed =
      ContourFlange::Create(session, {Refs({channel.leftInside}), Refs({channel.rightInside})},
                            {Refs({channel.leftTop}), Refs({channel.rightTop})},
                            Refs({channel.baseTop}), /*isOpen=*/false, result);
  ASSERT_NE(closed, nullptr) << result;
  ConfigureManager2& manager = Manager();
  manager.GetContourFlangeEditTypes()[closed] = ContourFlangeEditTypeColumn;
  EXPECT_TRUE(manager.ShouldAddDNMToContourFlangePlatePosition({closed, {0, 0}}));
  EXPECT_FALSE(manager.ShouldAddDNMToContourFlangePlatePosition({closed, {1, 0}}));
  EXPECT_TRUE(manager.ShouldAddDNMToContourFlangeBendPosition(closed, 0, kNullTag));
  EXPECT_FALSE(manager.ShouldAddDNMToContourFlangeBendPosition(closed, 1, kNullTag));
}

// The tray's walls as the two columns of one flange. Each wall's end is a thickness face of its
// plate, though not one the flange names.
class TrayFlangeTest : public ConfigureManager2SheetMetalTest {
 protected:
  ContourFlange* MakeFlange(bool open) {
    ContourFlange* made = ContourFlange::Create(
        session, {Refs({tray.xWallInside}), Refs({tray.yWallInside})},
        {Refs({tray.xWallTop}), Refs({tray.yWallTop})}, Refs({tray.baseTop}), open, result);
    EXPECT_NE(made, nullptr) << result;
    return made;
  }

  SheetMetalTray tray;
};

// An end column's thickness face keeps an orientation of its own only while its flange is open and
// no edit touches it; asking enters the flange's edit type as none. The faces that the flange
// names follow it, as do its layer faces.
TEST_F(TrayFlangeTest, OnlyAnUneditedOpenFlangesEndThicknessFacesGetCantedRules) {
  ContourFlange* flange = MakeFlange(true);
  ConfigureManager2& manager = Manager();
  ASSERT_FALSE(manager.GetContourFlangeEditTypes().contains(flange));
  EXPECT_TRUE(manager.ShouldGenerateCantedRule({tray.xWallEnd}));
  EXPECT_TRUE(manager.ShouldGenerateCantedRule({tray.yWallEnd}));
  ASSERT_TRUE(manager.GetContourFlangeEditTypes().contains(flange));
  EXPECT_EQ(manager.GetContourFlangeEditTypes().at(flange), ContourFlangeEditTypeRow);
  EXPECT_FALSE(manager.ShouldGenerateCantedRule({tray.xWallTop}));
  EXPECT_FALSE(manager.ShouldGenerateCantedRule({tray.xWallInside}));
  manager.GetContourFlangeEditTypes()[flange] = ContourFlangeEditTypeColumn;
  EXPECT_FALSE(manager.ShouldGenerateCantedRule({tray.xWallEnd}));
}

TEST_F(TrayFlangeTest, AClosedFlangesThicknessFacesGetNoCantedRules) {
  MakeFlange(false);
  EXPECT_FALSE(Manager().ShouldGenerateCantedRule({tray.xWallEnd}));
  EXPECT_FALSE(Manager().ShouldGenerateCantedRule({tray.yWallEnd}));
}

// The plane of a flange on one base is the base's, z = 2 for the channel. A linear drag changes
// the flange when it runs within that plane; a planar or turning drag when its normal or axis is
// the plane's.
TEST_F(ChannelTest, ADragChangesTheFlangeWhenItRunsInItsPlane) {
  struct Case {
    OperationType type;
    Vec direction;
    bool changes;
  };
  const Case cases[] = {
      {OperationTypeDragLinear, {1, 0, 0}, true},  {OperationTypeDragLinear, {0, 1, 0}, true},
      {OperationTypeDragLinear, {0, 0, 1}, false}, {OperationTypeDragPlanar, {0, 0, 1}, true},
      {OperationTypeDragPlanar, {1, 0, 0}, false}, {OperationTypeDragRotate, {0, 0, 1}, true},
      {OperationTypeDragRotate, {0, 1, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.type << " " << c.direction.x << c.direction.y << c.direction.z);
    const Vec at{39, 10, 20};
    StartOperation(channel.rightInside, [&] {
      switch (c.type) {
        case OperationTypeDragLinear:
          return session->OperationSetDragLinear(at, c.direction, at);
        case OperationTypeDragPlanar:
          return session->OperationSetDragPlanar(at, c.direction, at);
        default:
          return session->OperationSetDragRotate(at, c.direction);
      }
    });
    ConfigureManager2& manager = Manager();
    ContourFlangeOperationData data(&manager, manager.GetContourFlangePlatePositions(),
                                    manager.GetBasePlateForColumnsMap());
    ASSERT_EQ(data.GetOperationType(), c.type);
    EXPECT_EQ(data.ShouldChangeContourFlange(flange, c.direction), c.changes);
    EXPECT_FALSE(data.ShouldChangeContourFlange(flange, Vec()));
  }
}

// An evaluate of a distance decides the channel's edit from the plates its faces lie on. Walls
// alone change the flange, with those columns moving; the base as well, or a face at the top of a
// wall that the flange names, holds it; so does having nothing to evaluate, since no flange beside
// it changes.
TEST_F(ChannelTest, AnEvaluatedDistanceChangesTheFlangeOnlyThroughItsWalls) {
  struct Case {
    std::vector<Tag> faces;
    ContourFlangeEditType editType;
    std::set<int> moving;
  };
  const Case cases[] = {
      {{}, ContourFlangeEditTypeRow, {}},
      {{channel.rightOutside, channel.leftOutside}, ContourFlangeEditTypeColumn, {0, 1}},
      {{channel.rightOutside, channel.baseBottom}, ContourFlangeEditTypeRow, {}},
      {{channel.rightTop, channel.leftOutside}, ContourFlangeEditTypeRow, {}},
  };
  OperationsManager* operations = session->GetOperationsManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faces.size() == 2 ? c.faces[1] : 0);
    operations->Clear();
    if (!c.faces.empty()) {
      Relation* distance =
          Relation::CreateBinary(session, RelationTypeDistance, Ref(c.faces[0]), Ref(c.faces[1]));
      ASSERT_NE(distance, nullptr);
      operations->Add(std::make_unique<SolverEvaluate>(session, distance), distance->GetTag());
    }
    manager_.reset();
    ConfigureManager2& manager = Manager();
    manager.DetermineContourFlangeEvaluationStates();
    EXPECT_EQ(manager.GetContourFlangeEditType(flange), c.editType);
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(manager.IsChangingContourFlangeColumn(flange, column), c.moving.contains(column))
          << column;
    }
  }
}

// A directed distance between the walls along a fixed direction changes the flange when the
// direction lies in the flange's plane, z = 2, and holds it when it runs along the plane's normal.
TEST_F(ChannelTest, AnEvaluatedDirectedDistanceChangesTheFlangeAlongItsPlaneOnly) {
  struct Case {
    SLB_vector_s onEdge;
    ContourFlangeEditType editType;
  };
  OperationsManager* operations = session->GetOperationsManager();
  for (const Case& c : {Case{{20, 0, 0}, ContourFlangeEditTypeColumn},
                        Case{{0, 0, 15}, ContourFlangeEditTypeRow}}) {
    SCOPED_TRACE(c.onEdge.z);
    operations->Clear();
    Reference* direction = Ref(EdgeAt(channel.body, c.onEdge));
    ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, direction), nullptr);
    Relation* distance =
        Relation::Create(session, RelationTypeDirectedDistance,
                         std::vector<ReferenceBase*>{Ref(channel.rightOutside),
                                                     Ref(channel.leftOutside), direction});
    ASSERT_NE(distance, nullptr);
    operations->Add(std::make_unique<SolverEvaluate>(session, distance), distance->GetTag());
    manager_.reset();
    ConfigureManager2& manager = Manager();
    manager.DetermineContourFlangeEvaluationStates();
    EXPECT_EQ(manager.GetContourFlangeEditType(flange), c.editType);
  }
}

// The top of a wall is the top-row thickness face of the wall's column: a wall whose positions
// are known has no thickness face beyond its flange, while without them its top counts as one.
TEST_F(ChannelTest, AWallsTopIsItsFlangesThicknessFaceOnlyThroughItsPositions) {
  ConfigureManager2& manager = Manager();
  const std::vector<ContourFlangeCell>* positions =
      manager.GetContourFlangePlatePositions(channel.right);
  ASSERT_NE(positions, nullptr);
  EXPECT_FALSE(manager.DoesContourFlangePlateHaveNonCFThicknessFaces(channel.right, *positions));
  EXPECT_TRUE(manager.DoesContourFlangePlateHaveNonCFThicknessFaces(channel.right, {}));
}

// A wall in the flange's base column is held by an asymmetric do-not-move; the other wall, whose
// only thickness face is its flange's, is not.
TEST_F(ChannelTest, OnlyTheBaseColumnsWallIsHeldAsymmetrically) {
  ConfigureManager2& manager = Manager();
  manager.ProcessPlateData(channel.left);
  manager.ProcessPlateData(channel.right);
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePlate, channel.left), 1);
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePlate, channel.right), 1);
  std::vector<Tag> held;
  for (const ConfigureRule& rule : manager.TestGetConfigureRuleVector()) {
    if (rule.GetIsForAsymmetricBond()) held.push_back(rule.GetSLBEntity());
  }
  EXPECT_THAT(held, ElementsAre(channel.left));
}

// The top row of the base column stands above the last plate row: it adds its records, each for
// the top row, but processes no plate. A position is processed once.
TEST_F(ChannelTest, ABaseColumnTopRowPositionProcessesNoPlateAndIsProcessedOnce) {
  ConfigureManager2& manager = Manager();
  const int rows = flange->GetNumRows();
  const auto positions = [&] {
    std::vector<std::pair<int, int>> found;
    for (const ConfigureFoundData& record : manager.GetFoundData().GetDataVector()) {
      if (record.GetType() == ConfigureFoundDataTypeContourFlangePosition) {
        found.emplace_back(record.GetContourFlangeIndex(), record.GetAuxiliaryIndex());
      }
    }
    return found;
  };
  manager.ProcessContourFlangePosition({flange, {0, rows}});
  const std::vector<std::pair<int, int>> first = positions();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), std::pair(0, rows));
  for (const auto& [column, row] : first) EXPECT_EQ(row, rows);
  for (const Tag plate : {channel.left, channel.base, channel.right}) {
    EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePlate, plate), 0);
  }
  EXPECT_TRUE(manager.ProcessContourFlangePosition({flange, {0, rows}}));
  EXPECT_EQ(positions(), first);
}

TEST_F(ChannelTest, ListsThePlatesHeldRigidWithAnEditedColumnOrTheWholeFlange) {
  struct Case {
    ContourFlangeEditType editType;
    bool fromBasePlate;
    std::vector<Tag> plates;
    int column;
  };
  const Case cases[] = {
      {ContourFlangeEditTypeRow, false, {}, -1},
      {ContourFlangeEditTypeColumn, false, {channel.right}, 1},
      // One base plate serves both columns, so it cannot move with one of them.
      {ContourFlangeEditTypeColumn, true, {}, -1},
      {ContourFlangeEditTypeWhole, false, {channel.left, channel.base, channel.right}, -1},
      {ContourFlangeEditTypeWhole, true, {channel.left, channel.right, channel.base}, -1},
  };
  for (const Case& c : cases) {
    SetEditType(c.editType);
    std::vector<Tag> plates;
    int column = -1;
    if (c.fromBasePlate) {
      Manager().GetRigidContourFlangePlatesFromColumnBasePlate(channel.base, {flange, 1}, plates,
                                                               column);
    } else {
      Manager().GetRigidContourFlangePlatesFromColumnPlate(channel.right, {flange, {1, 0}}, plates,
                                                           column);
    }
    EXPECT_EQ(plates, c.plates) << c.editType << " " << c.fromBasePlate;
    EXPECT_EQ(column, c.column) << c.editType << " " << c.fromBasePlate;
  }
}

TEST_F(ChannelTest, ATopRowFaceReachesItsFlangeWhoseRecordedDecisionItTakes) {
  ConfigureManager2& manager = Manager();
  std::set<ContourFlange*, TaggedEntityPtrLessThan> flanges;
  ThicknessFacesRigidity decision = ThicknessFacesRigidityNotDecided;
  manager.DetermineContourFlangesForTopRowThicknessRigidityDecision({channel.leftTop}, flanges,
                                                                    decision);
  EXPECT_THAT(flanges, ElementsAre(flange));
  EXPECT_EQ(decision, ThicknessFacesRigidityNotDecided);

  manager.TestGetCFTopRowThicnessFacesRigidToPlatesMap()[flange] = ThicknessFacesRigidityNotRigid;
  flanges.clear();
  manager.DetermineContourFlangesForTopRowThicknessRigidityDecision({channel.rightTop}, flanges,
                                                                    decision);
  EXPECT_EQ(decision, ThicknessFacesRigidityNotRigid);
  // A face of no flange reaches none.
  flanges.clear();
  manager.DetermineContourFlangesForTopRowThicknessRigidityDecision({channel.baseBottom}, flanges,
                                                                    decision);
  EXPECT_TRUE(flanges.empty());
}

TEST_F(ChannelTest, TopRowThicknessFacesFollowTheEditOfTheirFlange) {
  // A flange that moves holds its top row rigid, as found data; one whose thickness changes
  // lets it go, unless keep-rigid rules are asked for.
  struct Case {
    ContourFlangeEditType editType;
    bool rigid;
  };
  for (const Case c :
       {Case{ContourFlangeEditTypeWhole, true}, Case{ContourFlangeEditTypeNone, false}}) {
    manager_.reset();
    SetEditType(c.editType);
    UnitAccessData& access = session->GetUnitAccessData();
    access.rigidThicknessFaces.clear();
    access.nonRigidThicknessFaces.clear();
    EXPECT_TRUE(Manager().ProcessThicknessFaces({channel.leftTop}, channel.left));
    EXPECT_EQ(access.rigidThicknessFaces.count(channel.leftTop), c.rigid ? 1u : 0u);
    EXPECT_EQ(access.nonRigidThicknessFaces.count(channel.leftTop), c.rigid ? 0u : 1u);
    EXPECT_EQ(CountFoundData(ConfigureFoundDataTypeRigidThicknessFace, channel.leftTop),
              c.rigid ? 1 : 0);
    EXPECT_EQ(Manager().TestGetCFTopRowThicnessFacesRigidToPlatesMap()[flange],
              c.rigid ? ThicknessFacesRigidityRigid : ThicknessFacesRigidityNotRigid);
  }
}

// The channel's walls stand on one base plate, so the walk from the base row reaches both walls,
// and both take the side on which their named inside face lies the same way.
TEST_F(ChannelTest, AThicknessChangeGivesEveryPlateOfTheFlangeOneConsistentSide) {
  ASSERT_EQ(session->OperationSetChangeSheetMetalThicknessValues({channel.body}, {3.0}),
            ResultTypeOk);
  auto* offset = dynamic_cast<OffsetFacesOp*>(session->GetOperationsManager()->GetFirstOperation());
  ASSERT_NE(offset, nullptr);
  std::map<Tag, bool> sides;
  offset->CalculateContourFlangePlateDominantSide(&Manager(), sides);
  ASSERT_EQ(sides.size(), 3u);
  const int version = session->GetVersion();
  const auto insideOnSide1 = [&](Tag plate, Tag inside) {
    return sides.at(plate) == ToolkitPlateFirstLayerHasFace(version, inside, plate);
  };
  EXPECT_EQ(insideOnSide1(channel.left, channel.leftInside),
            insideOnSide1(channel.right, channel.rightInside));
  std::map<Tag, bool> again;
  offset->CalculateContourFlangePlateDominantSide(&Manager(), again);
  EXPECT_EQ(again, sides);
}

// A rigid feature that keeps its faces is replaced by a thickness change of its body; one that
// may be cut is not.
TEST_F(ChannelTest, AThicknessChangeReplacesOnlyTheRigidFeaturesThatKeepTheirFaces) {
  const int version = session->GetVersion();
  FeatureMultipleBodyParameters& parameters =
      session->GetFeatureMultipleBodyParameters(ZELMOBody(channel.body));
  const Tag kept = ToolkitTopolMakeFeat(
      parameters, {channel.leftTop}, {1}, 1, 7,
      {.unders = {channel.leftInside}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  const Tag cut = ToolkitTopolMakeFeat(
      parameters, {channel.rightTop}, {1}, 1, 8,
      {.unders = {channel.rightInside}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(kept, kNullTag);
  ASSERT_NE(cut, kNullTag);
  ASSERT_TRUE(FeaturePropertiesAttribData(session->GetFeaturePropertiesAttDefTag(), version, kept)
                  .SetFirstFlag(true));
  ASSERT_EQ(session->OperationSetChangeSheetMetalThicknessValues({channel.body}, {3.0}),
            ResultTypeOk);
  SolverOperation* operation = session->GetOperationsManager()->GetFirstOperation();
  ASSERT_NE(operation, nullptr);
  std::vector<Tag> features, faces;
  SolverOperation::Replacements replacements;
  EXPECT_TRUE(operation->GetReplacementData(features, faces, replacements));
  EXPECT_THAT(features, ElementsAre(kept));
}

TEST_F(ChannelTest, AThicknessChangeOfItsBodyLeavesTheFlangeToThatChange) {
  ASSERT_EQ(session->OperationSetChangeSheetMetalThicknessValues({channel.body}, {3.0}),
            ResultTypeOk);
  ConfigureManager2& manager = Manager();
  ContourFlangeOperationData data(&manager, manager.GetContourFlangePlatePositions(),
                                  manager.GetBasePlateForColumnsMap());
  EXPECT_EQ(data.GetOperationType(), OperationTypeChangeSheetMetalThickness);
  data.SetEditTypesForBodyOperation(manager.GetContourFlangeEditTypes());
  EXPECT_EQ(manager.GetContourFlangeEditType(flange), ContourFlangeEditTypeNone);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// A wall plate fills every row of its column, so dragging its layer face moves the column; the
// base plate serves both columns, so dragging it marks the whole flange as dragged instead.
// The solver is told the columns beside the moved ones of a flange that the operation changes,
// none beyond the ends of an open flange and none that moves itself; a flange that moves whole
// tells it nothing.
TEST_F(ChannelTest, TheSolverLearnsTheColumnsBesideTheMovedOnesOfAChangedFlange) {
  ASSERT_EQ(flange->GetColumnCount(), 2);
  session->CreateUpdateManager();
  session->GetUpdateManager()->CreateSolver();
  manager_.reset(static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
      session, session->GetUpdateManager(), session->GetOperationsManager(), ConfigureAlgorithm2,
      &connections_)));
  ConfigureManager2& manager = Manager();
  Solver* solver = manager.GetSolver();
  ASSERT_NE(solver, nullptr);
  const auto told = [&]() -> std::optional<std::set<int>> {
    const auto found = solver->TestGetContourFlangeColumnsToFix().find(flange);
    if (found == solver->TestGetContourFlangeColumnsToFix().end()) return std::nullopt;
    return found->second;
  };

  SetEditType(ContourFlangeEditTypeWhole);
  manager.SetColumnNeighboursInSolver({{flange, {1}}});
  EXPECT_EQ(told(), std::nullopt);

  SetEditType(ContourFlangeEditTypeColumn);
  struct Case {
    std::set<int> moved;
    std::set<int> beside;
  };
  for (const Case& c : {Case{{1}, {0}}, Case{{0}, {1}}, Case{{0, 1}, {}}}) {
    manager.SetColumnNeighboursInSolver({{flange, c.moved}});
    EXPECT_EQ(told(), c.beside) << *c.moved.begin() << " of " << c.moved.size();
  }
}

TEST_F(ChannelTest, ADragMovesTheColumnWhosePlatesItTakesInEveryRow) {
  struct Case {
    Tag face;
    std::set<int> movedColumns;
    bool baseDragged;
  };
  for (const Case& c : {Case{channel.rightInside, {1}, false}, Case{channel.baseTop, {}, true}}) {
    // The dragged pairs are those of the rigid group that the operation makes for the solver.
    StartOperation(c.face, [&] { return session->OperationSetDragLinear({}, {1, 0, 0}, {}); });
    ConfigureManager2& manager = Manager();
    const ContourFlangeOperationData data(&manager, manager.GetContourFlangePlatePositions(),
                                          manager.GetBasePlateForColumnsMap());
    ASSERT_EQ(data.GetOperationType(), OperationTypeDragLinear);
    const auto moved = data.GetMovedColumns().find(flange);
    EXPECT_EQ(moved == data.GetMovedColumns().end() ? std::set<int>() : moved->second,
              c.movedColumns);
    EXPECT_EQ(data.GetDraggedSingleBasePlateContourFlanges().count(flange) > 0, c.baseDragged);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// Two flanges on the tray with a near wall: one round the far walls, from the x wall to the y
// wall, and one from the near wall to the x wall, so that the second ends on the plate where the
// first starts. A drag across the tray that moves only the y wall, carried round to the x wall,
// changes the second flange, which itself moves nothing: deciding the edit types leaves it an
// empty entry of moved columns, and that must not count as moving.
TEST_F(ConfigureManager2SheetMetalTest, AFlangeMeetingAnEndColumnChangesWithTheDragThatReachesIt) {
  const SheetMetalTray tray(/*withNearWall=*/true);
  ContourFlange* far = ContourFlange::Create(
      session, {Refs({tray.xWallInside}), Refs({tray.yWallInside})},
      {Refs({tray.xWallTop}), Refs({tray.yWallTop})}, Refs({tray.baseTop}), true, result);
  ASSERT_NE(far, nullptr) << result;
  ContourFlange* near = ContourFlange::Create(
      session, {Refs({tray.nearWallInside}), Refs({tray.xWallInside})},
      {Refs({tray.nearWallTop}), Refs({tray.xWallTop})}, Refs({tray.baseTop}), true, result);
  ASSERT_NE(near, nullptr) << result;
  Select(tray.yWallInside);
  ASSERT_EQ(session->OperationSetDragLinear({}, {1, 0, 0}, {}), ResultTypeOk);
  session->CreateUpdateManager();
  session->GetUpdateManager()->CreateSolver();
  session->GetOperationsManager()->AddSolverData(session->GetUpdateManager()->GetSolver());
  ConfigureManager2& manager = Manager();
  ContourFlangeOperationData data(&manager, manager.GetContourFlangePlatePositions(),
                                  manager.GetBasePlateForColumnsMap());
  ASSERT_EQ(data.GetOperationType(), OperationTypeDragLinear);
  for (const bool nearMoves : {false, true}) {
    SCOPED_TRACE(nearMoves);
    data.GetMovedColumns() = {{far, {1}}, {near, {}}};
    if (nearMoves) data.GetMovedColumns()[near] = {0};
    std::map<ContourFlange*, ContourFlangeEditType> editTypes{{far, ContourFlangeEditTypeRow},
                                                              {near, ContourFlangeEditTypeRow}};
    data.SetIntersectingFlangeEditTypes(editTypes);
    EXPECT_EQ(editTypes.at(near),
              nearMoves ? ContourFlangeEditTypeRow : ContourFlangeEditTypeColumn);
    EXPECT_EQ(editTypes.at(far), ContourFlangeEditTypeRow);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// The tray whose corner bends hold their end caps, which meet at the edge x = y = 47 on the base,
// configured as an update configures it for a drag of the x wall's top up, so that the expansion
// reaches the walls' ends beside the caps. The test keeps the manager to read what it found.
class PlateWidthTest : public KeptConfigureTest {
 protected:
  explicit PlateWidthTest(double xWallEnd = SheetMetalTray::kWallEnd)
      : tray(SheetMetalTrayShape{.capsInBends = true, .xWallEnd = xWallEnd}) {}

  void ConfigureDragOf(Tag face, const Vec& direction) {
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    session->SetAllowCallbackBendConstructions(true);
    Select(face);
    ASSERT_EQ(session->OperationSetDragLinear({}, direction, {}), ResultTypeOk);
    Configure();
  }

  // Whether a do-not-move rule holds the face.
  bool HeldStill(Tag face) const {
    const std::vector<ConfigureRule>& rules = manager_->TestGetConfigureRuleVector();
    return std::any_of(rules.begin(), rules.end(), [&](const ConfigureRule& rule) {
      return rule.GetType() == RuleTypeDoNotMove && rule.GetSLBEntity() == face;
    });
  }

  // The one configuration found, between the two caps, on the base and along the caps' edge.
  PlateWidthConfiguration OnlyConfiguration() const {
    const auto& configurations = manager_->TestGetPlateWidthConfigurations();
    EXPECT_EQ(configurations.size(), 1u);
    if (configurations.empty()) return {};
    const auto& [key, configuration] = *configurations.begin();
    EXPECT_EQ(key, std::pair(std::min(tray.xCap, tray.yCap), std::max(tray.xCap, tray.yCap)));
    EXPECT_EQ(configuration.basePlate, tray.base);
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(configuration.intersectionEdge, vertices);
    std::vector<double> heights;
    for (Tag vertex : vertices) {
      const Vec point = utils.VertexGetPoint(vertex);
      EXPECT_NEAR(point.x, SheetMetalTray::kBendEnd, 1e-9);
      EXPECT_NEAR(point.y, SheetMetalTray::kBendEnd, 1e-9);
      heights.push_back(point.z);
    }
    std::sort(heights.begin(), heights.end());
    EXPECT_THAT(heights, ElementsAre(0, kSheetThickness));
    return configuration;
  }

  // The thickness face that each cap holds, in the order of the caps' tags.
  std::pair<Tag, Tag> InCapOrder(Tag xFace, Tag yFace) const {
    return tray.xCap < tray.yCap ? std::pair(xFace, yFace) : std::pair(yFace, xFace);
  }

  const SLBUtils utils;
  SheetMetalTray tray;
};

// Dragged out, a wall takes its thickness faces with it, but the ends beside the corner's caps
// hold the walls' full width: each is held still, which its plane allows while the wall slides
// along it.
TEST_F(PlateWidthTest, TheEndsBesideTheCornersCapsHoldTheWallsWidth) {
  ASSERT_NO_FATAL_FAILURE(ConfigureDragOf(tray.xWallInside, {1, 0, 0}));
  const PlateWidthConfiguration configuration = OnlyConfiguration();
  EXPECT_EQ(configuration.thicknessFaceCandidates, InCapOrder(tray.xWallEnd, tray.yWallEnd));
  EXPECT_TRUE(manager_->IsPlateWidthThicknessFace(tray.xWallEnd));
  EXPECT_TRUE(manager_->IsPlateWidthThicknessFace(tray.yWallEnd));
  EXPECT_FALSE(manager_->IsPlateWidthThicknessFace(tray.xWallTop));
  EXPECT_TRUE(HeldStill(tray.xWallEnd));
  EXPECT_TRUE(HeldStill(tray.yWallEnd));
}

// The end being dragged is no longer pure to its wall, so it is not held; the configuration that
// names it is found all the same.
TEST_F(PlateWidthTest, ADraggedEndIsNotHeld) {
  ASSERT_NO_FATAL_FAILURE(ConfigureDragOf(tray.xWallEnd, {0, 1, 0}));
  EXPECT_EQ(OnlyConfiguration().thicknessFaceCandidates, InCapOrder(tray.xWallEnd, tray.yWallEnd));
  EXPECT_FALSE(manager_->TestGetPlateWidthThicknessFaces().at(tray.xWallEnd));
  EXPECT_FALSE(HeldStill(tray.xWallEnd));
}

// With both bends' heal planes on the base, each held end also keeps its distance from the caps'
// edge, and the two heal planes go to the solver with that edge.
TEST_F(PlateWidthTest, WithHealPlanesOnTheBaseEachEndKeepsItsDistanceFromTheCapsEdge) {
  PlateConstruction* construction = PlateConstruction::Create(session, tray.base);
  ASSERT_NE(construction, nullptr);
  std::vector<Object*> healPlanes;
  for (Tag joint : {tray.xJoint, tray.yJoint}) {
    healPlanes.push_back(construction->GetOrCreateHealPlane(joint));
    ASSERT_NE(healPlanes.back(), nullptr);
  }
  ASSERT_NO_FATAL_FAILURE(ConfigureDragOf(tray.xWallInside, {1, 0, 0}));
  const Tag edge = OnlyConfiguration().intersectionEdge;

  std::vector<const ConfigureFoundData*> records;
  for (const ConfigureFoundData& record : manager_->GetFoundData().GetDataVector()) {
    if (record.GetType() == ConfigureFoundDataTypeHealPlanes) records.push_back(&record);
  }
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->GetEntityTag(), edge);
  EXPECT_THAT(records[0]->GetHealPlanes(), UnorderedElementsAre(healPlanes[0], healPlanes[1]));

  std::vector<std::pair<Tag, Tag>> kept;
  for (const ConfigureRule& rule : manager_->TestGetConfigureRuleVector()) {
    if (rule.GetType() != RuleTypeKeepDistance) continue;
    EXPECT_FALSE(rule.IsExternallyVisible());
    kept.emplace_back(rule.GetSLBEntity(0), rule.GetSLBEntity(1));
  }
  EXPECT_THAT(kept,
              UnorderedElementsAre(std::pair(tray.xWallEnd, edge), std::pair(tray.yWallEnd, edge)));
}

// An x wall that ends in the y wall's inner plane lies on a layer of the plate across the other
// bend: its end is dropped, and only the y wall's end holds a width.
class PlateWidthOnALayerTest : public PlateWidthTest {
 protected:
  PlateWidthOnALayerTest() : PlateWidthTest(SheetMetalTray::kWallInner) {}
};

TEST_F(PlateWidthOnALayerTest, AnEndInTheOtherWallsLayerIsDropped) {
  ASSERT_NO_FATAL_FAILURE(ConfigureDragOf(tray.yWallInside, {0, 1, 0}));
  EXPECT_EQ(OnlyConfiguration().thicknessFaceCandidates, InCapOrder(kNullTag, tray.yWallEnd));
  EXPECT_FALSE(manager_->IsPlateWidthThicknessFace(tray.xWallEnd));
  EXPECT_TRUE(HeldStill(tray.yWallEnd));
  EXPECT_FALSE(HeldStill(tray.xWallEnd));
}

}  // namespace
}  // namespace ZELMOUNIT017
