// The purity manager of the second configure algorithm: its bookkeeping of connections, the pure
// connection search over connections set up by hand, and pure expansion on real solids.

#include "configure/algorithm2/purity_manager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "cache/chamfer_data_unit.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/pure_connection_searcher.h"
#include "configure/framework/reblend_chain.h"
#include "configure/framework/rigid_collections.h"
#include "configure/framework/single_fact_connections.h"
#include "io/info_collector.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"
#include "options/chamfer_label_data.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "support/shaping.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A configure manager of the second algorithm, with no update, on its own connection array.
std::unique_ptr<ConfigureManager2> MakeManager(Interaction* session) {
  return std::unique_ptr<ConfigureManager2>(
      static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
          session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr)));
}

OffsetData Wall(Tag side1, Tag side2) {
  return OffsetData({side1}, {side2}, 1.0, GYX_offset_opposed_c);
}

TEST(PurityManagerTest, PairsEqualValuesByTheSecondListThenTheFirst) {
  struct Case {
    std::vector<int> list1, list2;
    std::vector<std::pair<int, int>> pairs;
  };
  const Case cases[] = {
      {{5, 7, 5}, {5}, {{0, 0}, {2, 0}}},
      {{1, 2}, {2, 1, 3}, {{1, 0}, {0, 1}}},
      {{}, {1}, {}},
      {{4}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> pairs = {{9, 9}};
    EXPECT_EQ(PurityManager::FindEqualValuePairs(c.list1, c.list2, &pairs),
              static_cast<int>(c.pairs.size()));
    EXPECT_EQ(pairs, c.pairs);  // Replaced, not appended to.
  }
  EXPECT_EQ(PurityManager::FindEqualValuePairs({3, 3}, {3, 3}), 4);
}

// A configure manager of the second algorithm on the block, whose purity manager works on a
// connection array that the test owns.
class PurityManagerSessionTest : public SessionTest {
 protected:
  PurityManagerSessionTest() {
    connections.AddOffsetData(Wall(top, bottom));  // Left in: the manager must empty the array.
    Remake();
  }

  // A new manager, for what the model holds by now.
  void Remake() {
    manager.reset();
    manager.reset(static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
        session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2, &connections)));
  }

  PurityManager& Purity() { return manager->GetPurityManager(); }
  ConfigureConnection* Connection(int index) { return connections.GetAllConnections()[index]; }

  ConfigureConnectionArray connections;
  std::unique_ptr<ConfigureManager2> manager;
  const Tag back = FaceAt(block.GetTag(), {5, 6, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
};

TEST_F(PurityManagerSessionTest, EmptiesTheGivenArrayAndLeavesItAliveAfterwards) {
  EXPECT_EQ(connections.Size(), 0u);
  EXPECT_EQ(Purity().TestGetConfigureConnectionArray(), &connections);
  manager.reset();
  connections.AddOffsetData(Wall(top, bottom));
  EXPECT_EQ(connections.Size(), 1u);
}

TEST_F(PurityManagerSessionTest, AnswersFromTheStateOfTheConnections) {
  connections.AddOffsetData(Wall(top, bottom));
  connections.AddOffsetData(Wall(top, side));
  connections.AddOffsetData(Wall(side, back));
  Connection(0)->SetPurity(true);
  Connection(2)->SetPurity(true);

  // Only the undecided wall of the top is not pure.
  PurityManager::Connections found = {nullptr};
  EXPECT_EQ(Purity().GetImpureOffsetConnections(top, found), 1);
  EXPECT_THAT(found, ElementsAre(Connection(1)));

  // From the top, pure walls lead to the bottom only; the side is behind an undecided wall, and
  // the start is never reported.
  std::set<Tag> reached;
  Purity().CollectEntitiesConnectedByPureConnections({{top}}, reached);
  EXPECT_EQ(reached, std::set<Tag>{bottom});
  Connection(1)->SetPurity(true);
  reached.clear();
  Purity().CollectEntitiesConnectedByPureConnections({{top}}, reached);
  EXPECT_EQ(reached, (std::set<Tag>{bottom, side, back}));
  Connection(1)->SetRedundancy(true);
  reached.clear();
  Purity().CollectEntitiesConnectedByPureConnections({{top}, {side}}, reached);
  EXPECT_EQ(reached, (std::set<Tag>{bottom, back}));

  std::vector<Tag> faces = {99};
  Purity().GetConnectionFaces(top, faces);
  EXPECT_THAT(faces, ElementsAre(top, bottom, top, side));

  bool impure = true;
  EXPECT_FALSE(Purity().IsIdenticalEquivalenceClassConnectionImpure(nullptr, impure));
  EXPECT_TRUE(impure);  // Untouched without a connection.
}

TEST_F(PurityManagerSessionTest, AnImpureConnectionMakesTheWholePathImpure) {
  connections.AddOffsetData(Wall(top, bottom));
  Connection(0)->SetPurity(false);
  PureConnectionSearcher& searcher = *Purity().TestGetPureConnectionSearcher();
  bool impure = false;
  EXPECT_TRUE(searcher.Search(top, impure));
  EXPECT_TRUE(impure);  // One connection is no path that could be accepted.
  EXPECT_THAT(searcher.GetConnectionPath(), IsEmpty());
  EXPECT_THAT(searcher.GetEntityPath(), IsEmpty());

  bool none = true;
  EXPECT_TRUE(searcher.Search(side, none));  // Nothing hangs on the side.
  EXPECT_FALSE(none);
}

TEST_F(PurityManagerSessionTest, ExploresNothingBeyondTheDepthBound) {
  connections.AddOffsetData(Wall(top, bottom));
  PureConnectionSearcher& searcher = *Purity().TestGetPureConnectionSearcher();
  searcher.TestSetMaxSearchDepth(0);
  bool impure = true;
  EXPECT_TRUE(searcher.Search(top, impure));
  EXPECT_FALSE(impure);
  EXPECT_EQ(Connection(0)->GetPurity(), ConfigureConnectionPurityStatusUnknown);
}

// With room for one connection, the walk from the top enters a chain of blends to the side and
// stops on arriving there: both entries into the walk are counted, the one cut short by the bound
// too.
TEST_F(PurityManagerSessionTest, TheRedundancyWalkCountsEveryEntryIntoItTheStoppedOneToo) {
  connections.AddReblendChain(ReblendChain({top, side}, 1.0));
  PureConnectionSearcher& searcher = *Purity().TestGetPureConnectionSearcher();
  searcher.TestSetMaxSearchDepth(1);
  const auto count = [this](InfoCollectorType scope) {
    double seconds = 0;
    int calls = 0;
    session->GetInfoCollector().GetGenericTimer(scope, seconds, calls);
    return calls;
  };
  const int steps = count(InfoCollectorType::kRedundanciesStep);
  const int nextSteps = count(InfoCollectorType::kGetNextSteps);
  std::set<const ConfigureConnection*> seen;
  EXPECT_TRUE(searcher.RedundanciesStep(top, seen));
  EXPECT_EQ(count(InfoCollectorType::kRedundanciesStep) - steps, 2);
  EXPECT_EQ(count(InfoCollectorType::kGetNextSteps) - nextSteps, 1);
}

// A corner of a solid is no face, profile entity, class head, curve point or pattern member:
// nothing can tie it, so it is answered pure without any propagation.
TEST_F(PurityManagerSessionTest, APlainVertexIsAnsweredPureWithoutPropagation) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  ASSERT_TRUE(Purity().ExpandPureForRefDefPairs({{corner}, {corner}}));
  EXPECT_FALSE(Purity().ExpandPureAndGetResult(corner));
  EXPECT_THAT(Purity().TestGetProcessedForPureExpansion(), IsEmpty());
  EXPECT_EQ(connections.Size(), 0u);
  EXPECT_TRUE(Purity().ExpandPureForRefDefPairs({}));
}

// The faces that a drag carries are the edit's impure seeds, known once the seeds are set; the
// null entity is pure whatever the seeds.
TEST_F(PurityManagerSessionTest, TheDraggedFaceIsAnImpureSeed) {
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({}, {0, 0, 1}, {}), ResultTypeOk);
  session->CreateUpdateManager();
  session->GetUpdateManager()->CreateSolver();
  session->GetOperationsManager()->AddSolverData(session->GetUpdateManager()->GetSolver());
  Remake();
  const auto pure = [this](Tag entity) {
    return Purity().TestIsPureZELMOEntity(entity, true, nullptr, false, kNullTag, false, false,
                                          true);
  };
  EXPECT_TRUE(pure(top));
  Purity().InitialiseSeedPurity();
  EXPECT_FALSE(pure(top));
  EXPECT_TRUE(pure(side));
  EXPECT_TRUE(pure(kNullTag));
}

// Walls that lead back to the start are all pure and fully defining, so meeting the start again
// impure on the way back makes nothing impure.
TEST_F(PurityManagerSessionTest, AClosedLoopOfWallsBackToAnImpureStartStaysPure) {
  ASSERT_NE(
      Rule::Create(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateApply, {}, false, true, result),
      nullptr);
  Remake();
  connections.AddOffsetData(Wall(top, bottom));
  connections.AddOffsetData(Wall(bottom, top));
  bool impure = true;
  EXPECT_TRUE(Purity().TestGetPureConnectionSearcher()->Search(top, impure));
  EXPECT_FALSE(impure);
  EXPECT_TRUE(Connection(0)->IsPure());
  EXPECT_TRUE(Connection(1)->IsPure());
}

// From the start every branch is followed, and each impure one is marked; below the start the
// first impure branch ends the search of that entity.
TEST_F(PurityManagerSessionTest, OnlyTheStartMarksEveryImpureBranch) {
  for (const Tag held : {bottom, side}) {
    ASSERT_NE(Rule::Create(session, {Ref(held)}, RuleTypeDoNotMove, RuleStateApply, {}, false, true,
                           result),
              nullptr);
  }
  for (const bool fromStart : {true, false}) {
    SCOPED_TRACE(fromStart);
    Remake();
    connections.AddOffsetData(Wall(top, bottom));
    connections.AddOffsetData(Wall(top, side));
    connections.AddOffsetData(Wall(front, top));
    bool impure = false;
    EXPECT_TRUE(Purity().TestGetPureConnectionSearcher()->Search(fromStart ? top : front, impure));
    EXPECT_TRUE(impure);
    EXPECT_EQ(Connection(0)->GetPurity(), ConfigureConnectionPurityStatusImpure);
    EXPECT_EQ(Connection(1)->GetPurity(), fromStart ? ConfigureConnectionPurityStatusImpure
                                                    : ConfigureConnectionPurityStatusUnknown);
    // From the top the wall to the front leads nowhere impure.
    EXPECT_EQ(Connection(2)->GetPurity(), fromStart ? ConfigureConnectionPurityStatusPure
                                                    : ConfigureConnectionPurityStatusImpure);
  }
}

// The answer for the usual switches and no plate is kept for the configure, even when the model
// changes; any other question is asked afresh.
TEST_F(PurityManagerSessionTest, TheUsualImpurityAnswerIsKeptForTheConfigure) {
  const auto usual = [this](Tag entity) {
    bool impure = true;
    EXPECT_TRUE(Purity().EntityIsImpure(entity, impure, kNullTag, false, true, true, true));
    return impure;
  };
  EXPECT_FALSE(usual(side));
  ASSERT_NE(Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, {}, false, true,
                         result),
            nullptr);
  EXPECT_FALSE(usual(side));
  EXPECT_TRUE(Purity().TestEntityIsImpure(side, kNullTag, true, true));
  Remake();
  EXPECT_TRUE(usual(side));
}

// A mirror pair is left out of the solver only while its connection is decided pure and not set
// aside as implied by others.
TEST_F(PurityManagerSessionTest, AMirrorPairStaysOutOfTheSolverOnlyWhilePure) {
  const MirrorSymmetry symmetry{nullptr, Ref(top), Ref(bottom)};
  EXPECT_TRUE(Purity().ShouldAddMirrorSymmetryToSolver(symmetry)) << "no connection";
  connections.AddConfigureConnectionMirrorSymmetryPair(
      new ConfigureConnectionMirrorSymmetryPair({nullptr, {symmetry.first, symmetry.second}}));
  ConfigureConnection* pair = Connection(0);
  EXPECT_TRUE(Purity().ShouldAddMirrorSymmetryToSolver(symmetry)) << "undecided";
  pair->SetPurity(true);
  EXPECT_FALSE(Purity().ShouldAddMirrorSymmetryToSolver(symmetry));
  pair->SetRedundancy(true);
  EXPECT_TRUE(Purity().ShouldAddMirrorSymmetryToSolver(symmetry)) << "redundant";
  pair->SetRedundancy(false);
  pair->SetPurity(false);
  EXPECT_TRUE(Purity().ShouldAddMirrorSymmetryToSolver(symmetry));
}

// Found data stays out of the solver while the connection that carries it is pure or undecided;
// found data that no connection carries always goes.
TEST_F(PurityManagerSessionTest, FoundDataCarriedByAConnectionStaysOutOfTheSolver) {
  const ConfigureFoundData offset(ConfigureFoundDataTypeOffset, Wall(top, bottom), false, 0, true);
  const ConfigureFoundData group(ConfigureFoundDataTypeRigidGroup, std::vector<Tag>{top, bottom},
                                 false, 0);
  bool connected = true;
  EXPECT_TRUE(Purity().ShouldAddFoundDataToSolver(&offset, connected)) << "no connection yet";
  connections.AddOffsetData(Wall(top, bottom));
  connected = true;
  EXPECT_FALSE(Purity().ShouldAddFoundDataToSolver(&offset, connected)) << "undecided";
  EXPECT_FALSE(connected);
  Connection(0)->SetPurity(false);
  EXPECT_TRUE(Purity().ShouldAddFoundDataToSolver(&offset, connected));
  connected = true;
  EXPECT_TRUE(Purity().ShouldAddFoundDataToSolver(&group, connected));
  EXPECT_TRUE(connected) << "left as it was";
}

TEST_F(PurityManagerSessionTest, AMirrorPairImpliedByTwoWallsBecomesRedundant) {
  // Pairs (top, bottom) and (side, back) of one mirror; top and side are tied by a wall.
  const auto pair = [this](Tag a, Tag b) {
    return new ConfigureConnectionMirrorSymmetryPair({nullptr, {Ref(a), Ref(b)}});
  };
  connections.AddConfigureConnectionMirrorSymmetryPair(pair(top, bottom));
  connections.AddConfigureConnectionMirrorSymmetryPair(pair(side, back));
  connections.AddOffsetData(Wall(top, side));
  PureConnectionSearcher& searcher = *Purity().TestGetPureConnectionSearcher();

  // The images are tied by a scaled edge only, a connection of another kind: nothing is implied.
  connections.AddConfigureConnectionScaledEdge(new ConfigureConnectionScaledEdge(bottom));
  searcher.SetRedundancies(Connection(0));
  EXPECT_FALSE(Connection(1)->IsRedundant());

  connections.AddOffsetData(Wall(bottom, back));
  searcher.SetRedundancies(Connection(0));
  EXPECT_FALSE(Connection(0)->IsRedundant());  // The pair being handled stays.
  EXPECT_TRUE(Connection(1)->IsRedundant());
}

TEST_F(PurityManagerSessionTest, ModelObjectsThatHoldAFaceMakeItImpure) {
  Rule* keep = Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, {}, false,
                            true, result);
  Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  // An offset relation may become a pure connection, so it does not hold its faces.
  Relation::CreateBinary(session, RelationTypeOffset, Ref(front), Ref(back));
  ASSERT_NE(keep, nullptr);
  Remake();
  const auto pure = [this](Tag face) {
    return Purity().TestIsPureZELMOEntityObjectCheck(face, true);
  };
  EXPECT_TRUE(pure(left));
  EXPECT_FALSE(pure(side));
  EXPECT_FALSE(pure(top));
  EXPECT_FALSE(pure(bottom));
  EXPECT_TRUE(pure(front));
  EXPECT_TRUE(pure(back));

  keep->SetState(RuleStateRelax);
  Remake();
  EXPECT_TRUE(Purity().TestIsPureZELMOEntityObjectCheck(side, true));
}

// The block's top and bottom as the two sides of a wall 4 thick.
TEST_F(PurityManagerSessionTest, AWallOfTheModelBecomesOnePureOffsetUnlessItsFarSideIsHeld) {
  MustSucceed(
      ToolkitBodyMakeOffset(session->GetVersion(), block.GetTag(), {{{top}, {bottom}, 4}}, {}));
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    if (held) {
      ASSERT_NE(Rule::Create(session, {Ref(bottom)}, RuleTypeDoNotMove, RuleStateApply, {}, false,
                             true, result),
                nullptr);
    }
    Remake();
    ASSERT_TRUE(Purity().ExpandPure({top}));
    ASSERT_TRUE(Purity().ExpandPure({bottom}));  // Met from the top: no second record.
    ASSERT_EQ(Purity().GetOffsetData().Size(), 1u);
    std::vector<ConfigureFoundData*> records;
    EXPECT_TRUE(manager->GetFoundData().FindOffsetData(bottom, &records));
    EXPECT_EQ(records.size(), 1u);
    PurityManager::Connections impure;
    EXPECT_EQ(Purity().GetImpureOffsetConnections(top, impure), held ? 1 : 0);
    EXPECT_EQ(Purity().ExpandPureAndGetResult(top), held);
  }
}

// The end of the bracket's foot may be held rigid to the foot, unless the drag starts from it or
// its reference only positions it.
TEST_F(PurityManagerSessionTest, AThicknessFaceIsRigidToItsPlateWhileNothingElseHoldsIt) {
  const SheetMetalBracket bracket;
  struct Case {
    const char* name;
    bool seed, positioning;
    ThicknessFacesRigidity expected;
  };
  const Case cases[] = {
      {"free", false, false, ThicknessFacesRigidityRigid},
      {"seed", true, false, ThicknessFacesRigidityNotRigid},
      {"positioning", false, true, ThicknessFacesRigidityNotRigid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref(bracket.footEnd)
        ->SetBehaviour(c.positioning ? ReferenceBehaviourPositioning : ReferenceBehaviourModelling);
    Remake();
    if (c.seed) manager->SetInitialSeedEntities({{bracket.footEnd}});
    ThicknessFacesRigidity rigidity = ThicknessFacesRigidityNotDecided;
    ASSERT_TRUE(
        Purity().DetermineThicknessFacesRigidity({bracket.footEnd}, bracket.foot, rigidity));
    EXPECT_EQ(rigidity, c.expected);
  }
  ThicknessFacesRigidity none = ThicknessFacesRigidityNotDecided;
  ASSERT_TRUE(Purity().DetermineThicknessFacesRigidity({}, bracket.foot, none));
  EXPECT_EQ(none, ThicknessFacesRigidityRigid);

  // A face is held by its own plate, unless that is the plate being worked on.
  EXPECT_TRUE(Purity().IsEntityPureForPlate(bracket.footTop, bracket.foot));
  EXPECT_FALSE(Purity().IsEntityPureForPlate(bracket.wallTop, bracket.foot));
}

// A relation counts as pure for a layer of a plate only when it holds more than one face of that
// layer and none of the other, all on one plate: a face and one of its own edges do, through the
// face twice; a layer face with a thickness face, or faces of two plates, never do.
TEST_F(PurityManagerSessionTest, ARelationIsPureForALayerOnlyWhenItHoldsThatLayerAlone) {
  const SheetMetalBracket bracket;
  Remake();
  const bool bottomFirst =
      ToolkitPlateFirstLayerHasFace(session->GetVersion(), bracket.footBottom, bracket.foot);
  const Tag first = bottomFirst ? bracket.footBottom : bracket.footTop;
  const Tag second = bottomFirst ? bracket.footTop : bracket.footBottom;
  const auto edgeAtEnd = [&](Tag layer) {
    return EdgeAt(bracket.body, {40, 10, layer == bracket.footBottom ? 0.0 : 2.0});
  };
  struct Case {
    const char* name;
    Tag a, b;
    bool firstLayer, secondLayer;
  };
  const Case cases[] = {
      {"the first layer and its edge", first, edgeAtEnd(first), true, false},
      {"the second layer and its edge", second, edgeAtEnd(second), false, true},
      {"a layer and a thickness face", first, bracket.footEnd, false, false},
      {"both layers", first, second, false, false},
      {"two plates", bracket.footBottom, bracket.wallOutside, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relation* relation = Relation::CreateBinary(session, RelationTypeDistance, Ref(c.a), Ref(c.b));
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(Purity().IsRelationPureForPlateLayers(relation, 1), c.firstLayer);
    EXPECT_EQ(Purity().IsRelationPureForPlateLayers(relation, 2), c.secondLayer);
    EXPECT_FALSE(Purity().IsRelationPureForPlateLayers(relation, 0));
    relation->Destroy();
  }

  // The list question: false once the second list is pure on the second layer, else the first
  // list on the first layer. The relation holds the first layer alone.
  ASSERT_NE(
      Relation::CreateBinary(session, RelationTypeDistance, Ref(first), Ref(edgeAtEnd(first))),
      nullptr);
  EXPECT_FALSE(Purity().CheckListPurity(kNullTag, {first}, {})) << "an empty second list is pure";
  EXPECT_FALSE(Purity().CheckListPurity(kNullTag, {first}, {bracket.wallInside}));
  EXPECT_TRUE(Purity().CheckListPurity(kNullTag, {first}, {first}));
  EXPECT_TRUE(Purity().CheckListPurity(kNullTag, {bracket.wallInside}, {first}));
}

// The block with a slot across it, x 4..6 and z 2..4, whose two tops lie in one plane.
class PurityOfSlottedBlockTest : public SessionTest {
 protected:
  std::unique_ptr<ConfigureManager2> Make() { return MakeManager(session); }

  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag leftTop = FaceAt(slotted, {2, 3, 4});
  const Tag rightTop = FaceAt(slotted, {8, 3, 4});
};

// The other top follows through their identical class while nothing else holds it; a rule on it
// makes the class's connection, and so the dragged top, impure.
TEST_F(PurityOfSlottedBlockTest, AnIdenticalClassCarriesTheOtherTopWhileItIsFree) {
  EquivalenceClass* tops = EquivalenceClass::Create(session, Refs({leftTop, rightTop}), result);
  ASSERT_NE(tops, nullptr);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    Rule* keep = nullptr;
    if (held) {
      keep = Rule::Create(session, {Ref(rightTop)}, RuleTypeDoNotMove, RuleStateApply, {}, false,
                          true, result);
      ASSERT_NE(keep, nullptr);
    }
    const auto manager = Make();
    PurityManager& purity = manager->GetPurityManager();
    EXPECT_EQ(purity.ExpandPureAndGetResult(leftTop), held);
    bool impure = !held;
    ASSERT_TRUE(purity.IsIdenticalEquivalenceClassConnectionImpure(tops, impure));
    EXPECT_EQ(impure, held);
    std::set<Tag> reached;
    purity.CollectEntitiesConnectedByPureConnections({{leftTop}}, reached);
    EXPECT_EQ(reached.contains(rightTop), !held);
    EXPECT_NE(manager->GetFoundData().FindObjectData(tops->GetTag()), nullptr);
  }
}

TEST_F(PurityManagerSessionTest, AnOffsetRelationBecomesAPureConnectionAndFoundData) {
  Relation* wall = Relation::CreateBinary(session, RelationTypeOffset, Ref(front), Ref(back));
  ASSERT_NE(wall, nullptr);
  Remake();
  ASSERT_TRUE(Purity().ExpandPure({front}));
  const ConfigureConnection* connection =
      connections.GetConfigureConnectionRepresentingOffsetRelation(wall);
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->IsPure());
  EXPECT_NE(manager->GetFoundData().FindObjectData(wall->GetTag()), nullptr);
  EXPECT_FALSE(Purity().IsOffsetRelationImpure(wall, nullptr));
  // The far side was reached and handled in both passes; it makes no second connection.
  EXPECT_TRUE(Purity().TestGetProcessedForPureExpansion().contains(back));
  ASSERT_TRUE(Purity().ExpandPure({back}));
  EXPECT_EQ(connections.Size(), 1u);
}

// The channel's two walls as the two columns of one contour flange on its base.
class PurityOfContourFlangeTest : public SessionTest {
 protected:
  void SetUp() override {
    flange =
        ContourFlange::Create(session, {Refs({channel.leftInside}), Refs({channel.rightInside})},
                              {Refs({channel.leftTop}), Refs({channel.rightTop})},
                              Refs({channel.baseTop}), /*isOpen=*/true, result);
    ASSERT_NE(flange, nullptr) << result;
  }

  SheetMetalChannel channel;
  ContourFlange* flange = nullptr;
};

// Pure expansion from the first wall ties the other column of its row to it, unless the flange is
// being edited.
TEST_F(PurityOfContourFlangeTest, TheOtherColumnIsTiedToTheFirstWhileTheFlangeIsNotEdited) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited);
    const std::unique_ptr<ConfigureManager2> manager = MakeManager(session);
    if (edited) manager->GetContourFlangeEditTypes()[flange] = ContourFlangeEditTypeColumn;
    const std::vector<ContourFlangePosition>* positions =
        manager->GetContourFlangePlatePositions(channel.left);
    ASSERT_NE(positions, nullptr);
    ASSERT_EQ(positions->size(), 1u);
    const auto [owner, cell] = positions->front();
    EXPECT_EQ(owner, flange);
    EXPECT_EQ(cell.first, 0);

    PurityManager& purity = manager->GetPurityManager();
    ASSERT_TRUE(purity.ExpandPure({channel.leftInside}));
    const ConfigureConnection* tie =
        purity.TestGetConfigureConnectionArray()->GetContourFlangeMasterDependency(
            {flange, {1, cell.second}});
    EXPECT_EQ(tie != nullptr, !edited);
    EXPECT_EQ(purity.TestGetProcessedForPureExpansion().contains(channel.rightInside), !edited);
  }
}

// Two holes of the plate and their images across the plane between its first two rows.
class PurityOfMirrorTest : public StructuresTest {
 protected:
  std::unique_ptr<ConfigureManager2> Make() { return MakeManager(session); }

  Reference* const across = Plane({0, 10, 0}, Dir::YAxis());
  Mirror* const mirror = Mirror::Create(session, across, {Hole(0), Hole(1)}, {Hole(4), Hole(5)});
};

// A hole's image is tied to it by a pure pair, which asks for the redundancy walk afterwards; a
// mirror whose plane is itself a seed of the edit ties nothing.
TEST_F(PurityOfMirrorTest, AHoleIsTiedToItsImageUnlessThePlaneIsASeed) {
  ASSERT_NE(mirror, nullptr);
  for (const bool planeIsSeed : {false, true}) {
    SCOPED_TRACE(planeIsSeed);
    const auto manager = Make();
    if (planeIsSeed) manager->SetInitialSeedEntities({{across->GetEntityTag()}});
    PurityManager& purity = manager->GetPurityManager();
    std::vector<Tag> reached;
    bool redundancies = false;
    purity.UpdateMirrorData(HoleFace(0), reached, redundancies);
    EXPECT_EQ(redundancies, !planeIsSeed);
    EXPECT_EQ(reached, planeIsSeed ? std::vector<Tag>{} : std::vector<Tag>{HoleFace(4)});
    const MirrorSymmetry symmetry{mirror, Hole(0), Hole(4)};
    EXPECT_EQ(purity.IsMirrorSymmetryPairPure(symmetry), !planeIsSeed);
    // Asked again, the symmetry is known: nothing more is made.
    reached.clear();
    purity.UpdateMirrorData(HoleFace(0), reached, redundancies);
    EXPECT_THAT(reached, IsEmpty());
    EXPECT_EQ(purity.TestGetConfigureConnectionArray()->Size(), planeIsSeed ? 0u : 1u);
  }
}

// With the two holes tied and their images tied alike, the second pair adds nothing: the walk
// from the first hole sets it aside. Without the images' tie nothing is worth walking.
TEST_F(PurityOfMirrorTest, APairImpliedByTheFirstAndTwoLikeTiesIsSetAside) {
  ASSERT_NE(mirror, nullptr);
  for (const bool imagesTied : {false, true}) {
    SCOPED_TRACE(imagesTied);
    const auto manager = Make();
    PurityManager& purity = manager->GetPurityManager();
    ConfigureConnectionArray& array = *purity.TestGetConfigureConnectionArray();
    array.AddOffsetData(Wall(HoleFace(0), HoleFace(1)));
    if (imagesTied) array.AddOffsetData(Wall(HoleFace(4), HoleFace(5)));
    std::vector<Tag> reached;
    bool redundancies = false;
    purity.UpdateMirrorData(HoleFace(0), reached, redundancies);
    purity.UpdateMirrorData(HoleFace(1), reached, redundancies);
    const auto pairOf = [&array](Tag hole) {
      PurityManager::Connections pairs;
      array.GetDependentObjectsOfType(hole, ConfigureConnectionTypeMirrorSymmetryPair, &pairs);
      return pairs.size() == 1 ? pairs.front() : nullptr;
    };
    const ConfigureConnection* first = pairOf(HoleFace(0));
    const ConfigureConnection* second = pairOf(HoleFace(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    PureConnectionSearcher& searcher = *purity.TestGetPureConnectionSearcher();
    EXPECT_EQ(searcher.SettingRedundanciesIsNecessary(), imagesTied);
    searcher.SetConnectionRedundancies(HoleFace(0));
    EXPECT_FALSE(first->IsRedundant());
    EXPECT_EQ(second->IsRedundant(), imagesTied);
    EXPECT_THAT(searcher.GetConnectionPath(), IsEmpty());
    EXPECT_THAT(searcher.GetEntityPath(), IsEmpty());
  }
}

// The first row of the plate's holes as a pattern of four occurrences.
class PurityOfPatternTest : public StructuresTest {
 protected:
  void SetUp() override {
    row = RectangularPattern::Create(session, {Hole(0)}, 4, 1, 10, 10, xDir, yDir);
    for (int x = 1; x < 4; ++x) ASSERT_TRUE(row->SetOccurrence({Hole(x)}, x, 0));
  }

  Reference* const xDir = Line({}, Dir::XAxis());
  Reference* const yDir = Line({}, Dir::YAxis());
  RectangularPattern* row = nullptr;
};

// Reached at its third occurrence, the row handles its first and ties every other occurrence to
// it, once; a pattern of one occurrence ties nothing and reaches only its own face.
TEST_F(PurityOfPatternTest, AReachedOccurrenceTiesTheOthersToTheFirstOnce) {
  const auto manager = MakeManager(session);
  PurityManager& purity = manager->GetPurityManager();
  const ConfigureConnectionArray& array = *purity.TestGetConfigureConnectionArray();
  std::vector<Tag> reached;
  purity.UpdatePatternPositionData(PatternPosition(row, 2, 0), reached);
  std::vector<Tag> holes = {HoleFace(0), HoleFace(1), HoleFace(2), HoleFace(3)};
  std::ranges::sort(holes);
  EXPECT_EQ(reached, holes);
  EXPECT_EQ(array.GetPatternPositionDependency(PatternPosition(row, 0, 0)), nullptr);
  for (int occurrence = 1; occurrence < 4; ++occurrence) {
    EXPECT_NE(array.GetPatternPositionDependency(PatternPosition(row, occurrence, 0)), nullptr)
        << occurrence;
  }
  const std::size_t made = array.Size();
  reached.clear();
  purity.UpdatePatternPositionData(PatternPosition(row, 3, 0), reached);
  EXPECT_THAT(reached, IsEmpty());
  EXPECT_EQ(array.Size(), made);

  RectangularPattern* single =
      RectangularPattern::Create(session, {Hole(8)}, 1, 1, 10, 10, xDir, yDir);
  ASSERT_NE(single, nullptr);
  purity.UpdatePatternPositionData(PatternPosition(single, 0, 0), reached);
  EXPECT_THAT(reached, ElementsAre(HoleFace(8)));
  EXPECT_EQ(array.Size(), made);
}

// The solver takes the first occurrence, and the row's axes while the row is rigid in nothing
// else; another position only while what it stands for is held apart from its pattern. A position
// that no expansion ties to its pattern stands for nothing the solver needs.
TEST_F(PurityOfPatternTest, OnlyTheMasterAxesAndHeldPositionsGoToTheSolver) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    if (held) {
      ASSERT_NE(Rule::Create(session, {Hole(2)}, RuleTypeDoNotMove, RuleStateApply, {}, false, true,
                             result),
                nullptr);
    }
    const auto manager = MakeManager(session);
    PurityManager& purity = manager->GetPurityManager();
    EXPECT_TRUE(purity.ShouldAddPatternPositionToSolver(PatternPosition(row, 0, 0)));
    EXPECT_TRUE(
        purity.ShouldAddPatternPositionToSolver(PatternPosition(row, PatternPosition::kXAxis, 0)));
    EXPECT_FALSE(purity.ShouldAddPatternPositionToSolver(PatternPosition(row, 1, 0)));
    EXPECT_EQ(purity.ShouldAddPatternPositionToSolver(PatternPosition(row, 2, 0)), held);
    EXPECT_FALSE(purity.ShouldAddPatternPositionToSolver(PatternPosition(row, 3, 5)));
    EXPECT_EQ(purity.TestGetConfigureConnectionArray()->GetPatternPositionDependency(
                  PatternPosition(row, 3, 5)),
              nullptr);
    EXPECT_EQ(manager->TestIsPureDependentFacePatternPosition(PatternPosition(row, 2, 0)), !held);
  }
}

// A face may follow its pattern only when it is in that one pattern; an axis of the row needs no
// dependency while the row's occurrences may move apart, and does once they are rigid.
TEST_F(PurityOfPatternTest, AFaceFollowsOnlyItsOnePatternAndOnlyFreeAxesAreExempt) {
  const auto manager = MakeManager(session);
  PurityManager& purity = manager->GetPurityManager();
  const auto pureFor = [&](Tag face, bool before) {
    bool pure = before;
    purity.CheckFacePatternPurity(row, face, pure);
    return pure;
  };
  EXPECT_TRUE(pureFor(HoleFace(8), true)) << "in no pattern";
  EXPECT_FALSE(pureFor(HoleFace(8), false)) << "an answer already false stays false";
  RectangularPattern* column =
      RectangularPattern::Create(session, {Hole(1)}, 1, 2, 10, 10, xDir, yDir);
  ASSERT_NE(column, nullptr);
  ASSERT_TRUE(column->SetOccurrence({Hole(5)}, 0, 1));
  EXPECT_EQ(PurityManager::CountFacePatterns(session, HoleFace(1)), 2);
  EXPECT_FALSE(pureFor(HoleFace(1), true)) << "in two patterns";

  const PatternPosition axis(row, PatternPosition::kXAxis, PatternPosition::kWholeOccurrence);
  EXPECT_TRUE(purity.IsPatternAxisPositionExempt(axis));
  EXPECT_FALSE(purity.IsPatternAxisPositionExempt(PatternPosition(row, 0, 0)));
  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, 0);
  ASSERT_TRUE(row->GetRigidOccurrences());
  EXPECT_FALSE(purity.IsPatternAxisPositionExempt(axis));
}

// A block with a chamfer 1 wide between its top and its right-hand end.
class PurityOfChamferTest : public SessionTest {
 protected:
  // The toolkit knows the chamfer by its labels, as it knows one that it made.
  PurityOfChamferTest() {
    ChamferDataUnit unit;
    unit.SetChamferEntity(chamfer);
    unit.SetUnderPair(chamferTop, FaceAt(chamfered, {10, 3, 1}));
    unit.SetOrientation(ChamferOrientationTypeBehind);
    unit.SetChamferType(ChamferTypeEdgeOffset);
    unit.SetParamPair(1, 1);
    unit.CreateTemporaryChamferLabelData(session);
    unit.GetTemporaryChamferLabelData()->ApplyLabels(result);
  }

  std::unique_ptr<ConfigureManager2> Make() { return MakeManager(session); }

  const Tag chamfered = MakeChamferedBlock(10, 6, 4, 1);
  const Tag chamferTop = FaceAt(chamfered, {5, 3, 4});
  const Tag chamfer = FaceAt(chamfered, {9.5, 3, 3.5});
};

// The second pass ties the chamfer to the face it stands on, once, and the chamfer follows it
// purely while nothing holds the chamfer.
TEST_F(PurityOfChamferTest, AChamferIsTiedOnceToTheFaceItStandsOn) {
  ASSERT_EQ(result, ResultTypeOk);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    if (held) {
      ASSERT_NE(Rule::Create(session, {Ref(chamfer)}, RuleTypeDoNotMove, RuleStateApply, {}, false,
                             true, result),
                nullptr);
    }
    const auto manager = Make();
    PurityManager& purity = manager->GetPurityManager();
    ASSERT_TRUE(purity.ExpandPure({chamferTop}));
    const ConfigureConnectionArray& array = *purity.TestGetConfigureConnectionArray();
    const ConfigureConnection* tie = array.GetDependentChamferConnectionOfChamferEntity(chamfer);
    EXPECT_EQ(tie != nullptr, !held);
    if (tie) {
      EXPECT_TRUE(tie->IsPure());
    }
    EXPECT_EQ(purity.TestGetProcessedForPureExpansion().contains(chamfer), !held);
    std::vector<Tag> reached;
    purity.TestUpdateDependentChamferData(chamferTop, reached);
    EXPECT_THAT(reached, IsEmpty()) << "the top was handled already";
    // A held chamfer is simply not tied: it leaves its face pure.
    EXPECT_FALSE(purity.ExpandPureAndGetResult(chamferTop));
    // The driver's question: the chamfer may follow outside the solver only while nothing holds
    // it, and a face that is no chamfer never does.
    EXPECT_EQ(purity.IsPureChamfer(chamfer), !held);
    EXPECT_FALSE(purity.IsPureChamfer(chamferTop));
  }
}

// A block with a blend of radius 1 between its top and its right-hand end.
class PurityOfBlendTest : public SessionTest {
 protected:
  std::unique_ptr<ConfigureManager2> Make() { return MakeManager(session); }

  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag roundTop = FaceAt(blended, {5, 3, 4});
  const Tag blend = FaceAt(blended, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
};

TEST_F(PurityOfBlendTest, ABlendFollowsItsUnderUnlessItMustTipAboutItsAxis) {
  for (const BlendTippingPositionType position :
       {BlendTippingPositionTypeAutomatic, BlendTippingPositionTypeAxis}) {
    SCOPED_TRACE(position);
    session->GetConfigureOptions()->SetBlendTippingPositionType(position);
    const auto manager = Make();
    PurityManager& purity = manager->GetPurityManager();
    const bool axis = position == BlendTippingPositionTypeAxis;

    ASSERT_TRUE(purity.ExpandPure({roundTop}));
    PurityManager::Connections dependent;
    EXPECT_EQ(purity.GetImpureDependentBlendConnections(roundTop, dependent), axis ? 1 : 0);
    EXPECT_EQ(purity.ExpandPureAndGetResult(roundTop), axis);
    EXPECT_EQ(purity.IsPureReblend(blend), !axis);
    // Both passes met the top and the blend, and a second expansion changes nothing.
    EXPECT_EQ(purity.TestGetProcessedForPureExpansion(), (std::set<Tag>{roundTop, blend}));
    const std::size_t made = purity.TestGetConfigureConnectionArray()->Size();
    ASSERT_TRUE(purity.ExpandPure({roundTop}));
    EXPECT_EQ(purity.TestGetConfigureConnectionArray()->Size(), made);
  }
}

TEST_F(PurityOfBlendTest, ABlendWhoseUndersAreHeldTogetherIsRigid) {
  const Tag end = FaceAt(blended, {10, 3, 1});
  const Tag floor = FaceAt(blended, {5, 3, 0});
  const auto manager = Make();
  PurityManager& purity = manager->GetPurityManager();
  ASSERT_TRUE(purity.ExpandPure({roundTop}));
  const std::vector<ReblendChain*>& chains =
      purity.GetReblendChainData().GetDependentReblendChainVector();
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains.front()->GetFaceRecords().size(), 1u);
  // The blend's own record is what the face change asks; the chain that groups it is filed nowhere.
  const ReblendFace* record = chains.front()->GetFaceRecords().front();

  RigidCollections collections;
  collections.AddCollection({{roundTop}, {floor}});
  purity.MarkRigidReblendConnections(&collections);
  EXPECT_FALSE(record->HasRigidUnders());       // Only one under is in the collection.
  collections.AddCollection({{end}, {floor}});  // Merges the two.
  purity.MarkRigidReblendConnections(&collections);
  EXPECT_TRUE(record->HasRigidUnders());
  EXPECT_FALSE(record->IsRigid());  // The blend itself may still change.
  collections.AddCollection({{blend}, {floor}});
  purity.MarkRigidReblendConnections(&collections);
  EXPECT_TRUE(record->IsRigid());
}

}  // namespace
}  // namespace ZELMOUNIT017
