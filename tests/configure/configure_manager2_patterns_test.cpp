#include <functional>
#include <memory>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/pattern_behaviour_analyser.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/dependency_connections.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern_position.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_evaluate.h"
#include "solver/operations/solver_operation.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Positions = std::set<PatternPosition, PatternPositionLessThan>;

// The twelve holes of the plate as one grid of four columns and three rows, in a configure of the
// second algorithm with a solver but no pending operation.
class ConfigureManager2PatternsTest : public StructuresTest {
 protected:
  void SetUp() override {
    Members holes;
    for (int cell = 0; cell < 12; ++cell) holes.push_back(Hole(cell));
    grid = RectangularPattern::Create(session, {holes[0]}, 4, 3, 10, 10, xDir, yDir);
    for (int cell = 1; cell < 12; ++cell) {
      ASSERT_TRUE(grid->SetOccurrence({holes[cell]}, cell % 4, cell / 4));
    }
    session->CreateUpdateManager();
    session->GetUpdateManager()->CreateSolver();
    manager.reset(static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
        session, session->GetUpdateManager(), session->GetOperationsManager(), ConfigureAlgorithm2,
        nullptr)));
    ASSERT_NE(manager, nullptr);
  }

  Positions PositionsOf(Tag face) {
    Positions positions;
    std::vector<Pattern*> whole;
    manager->GetPatternPositionsOfFace(face, positions, whole, /*includeIgnored=*/false);
    EXPECT_THAT(whole, IsEmpty());
    return positions;
  }

  std::vector<int> DependentOccurrences(int occurrence, int faceIndex) {
    Positions dependents;
    manager->GetDependentPatternPositions(PatternPosition(grid, occurrence, faceIndex), dependents);
    std::vector<int> occurrences;
    for (const PatternPosition& each : dependents) occurrences.push_back(each.occurrence);
    return occurrences;
  }

  int CountFoundData(ConfigureFoundDataType type) {
    const auto& records = manager->GetFoundData().GetDataVector();
    return static_cast<int>(std::ranges::count_if(
        records, [type](const ConfigureFoundData& record) { return record.GetType() == type; }));
  }

  std::vector<ConfigureRule> Rules() { return manager->TestGetRules().GetRuleVector(); }

  Reference* const xDir = Line({}, Dir::XAxis());
  Reference* const yDir = Line({}, Dir::YAxis());
  RectangularPattern* grid = nullptr;
  std::unique_ptr<ConfigureManager2> manager;
};

TEST_F(ConfigureManager2PatternsTest, AFaceSitsAtItsOccurrenceAndADirectionAtItsAxis) {
  EXPECT_THAT(PositionsOf(HoleFace(5)), ElementsAre(PatternPosition(grid, 5, 0)));
  EXPECT_THAT(PositionsOf(xDir->GetEntityTag()),
              ElementsAre(PatternPosition(grid, PatternPosition::kXAxis, -1)));
  EXPECT_THAT(PositionsOf(top), IsEmpty());

  PatternPosition found;
  EXPECT_TRUE(manager->GetPatternPositionInPattern(grid, HoleFace(7), found));
  EXPECT_EQ(found, PatternPosition(grid, 7, 0));
  EXPECT_FALSE(manager->GetPatternPositionInPattern(grid, top, found));
}

TEST_F(ConfigureManager2PatternsTest, AFaceOfAChildSitsInItsParentAsTheParentBehaves) {
  // Each row of holes becomes a child, and the three children a parent.
  grid->Destroy();
  std::vector<Pattern*> rows;
  for (int row = 0; row < 3; ++row) {
    auto* child = RectangularPattern::Create(session, {Hole(4 * row)}, 4, 1, 10, 10, xDir, yDir);
    for (int x = 1; x < 4; ++x) ASSERT_TRUE(child->SetOccurrence({Hole(4 * row + x)}, x, 0));
    rows.push_back(child);
  }
  auto* parent = RectangularPattern::Create(session, {rows[0]}, 1, 3, 10, 10, xDir, yDir);
  for (int y = 1; y < 3; ++y) ASSERT_TRUE(parent->SetOccurrence({rows[y]}, 0, y));

  // Changing the leaves' shape numbers the children's occurrences in one run.
  EXPECT_THAT(PositionsOf(HoleFace(6)), ElementsAre(PatternPosition(parent, 6, 0)));
  // Changing the children's spacing names the child's occurrence beside the parent's; a face of
  // the leading child also sits in that child, whose star carries the spacing. Changing the
  // parent's spacing takes each child whole.
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  EXPECT_THAT(PositionsOf(HoleFace(6)), ElementsAre(PatternPosition(parent, 1, 2)));
  EXPECT_THAT(PositionsOf(HoleFace(2)),
              testing::UnorderedElementsAre(PatternPosition(rows[0], 2, -1),
                                            PatternPosition(parent, 0, 2)));
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 2);
  EXPECT_THAT(PositionsOf(HoleFace(6)), ElementsAre(PatternPosition(parent, 1, -1)));
  EXPECT_THAT(PositionsOf(HoleFace(2)),
              testing::UnorderedElementsAre(PatternPosition(rows[0], 2, -1),
                                            PatternPosition(parent, 0, -1)));

  // The first occurrence of a parent whose leaves change shape leads every leaf of every child.
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, -1);
  Positions dependents;
  manager->GetDependentPatternPositions(PatternPosition(parent, 0, 0), dependents);
  std::vector<int> occurrences;
  for (const PatternPosition& each : dependents) occurrences.push_back(each.occurrence);
  EXPECT_EQ(occurrences, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(ConfigureManager2PatternsTest, TheFirstOccurrenceLeadsAllAndARowStartLeadsItsRow) {
  const struct {
    int occurrence;
    std::vector<int> dependents;
  } cases[] = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {4, {5, 6, 7}},
      {5, {}},
      {PatternPosition::kXAxis, {}},  // The occurrences are not rigid.
  };
  for (const auto& [occurrence, dependents] : cases) {
    EXPECT_EQ(DependentOccurrences(occurrence, 0), dependents) << occurrence;
  }
}

// A place in a grid of faces is rigid when the grid's occurrences are; a place in a grid of grids
// whose rows' spacing changes is rigid unless it names a member of a row, and one whose leaves
// change shape is never rigid. An axis is never rigid.
TEST_F(ConfigureManager2PatternsTest, APositionIsRigidAsItsPatternBehaves) {
  EXPECT_FALSE(manager->PatternPositionIsRigid(PatternPosition(grid, 5, 0)));
  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
  ASSERT_TRUE(grid->GetRigidOccurrences());
  EXPECT_TRUE(manager->PatternPositionIsRigid(PatternPosition(grid, 5, 0)));
  EXPECT_TRUE(manager->PatternPositionIsRigid(PatternPosition(grid, 5, -1)));
  for (const int axis : {PatternPosition::kXAxis, PatternPosition::kYAxis}) {
    EXPECT_FALSE(manager->PatternPositionIsRigid(PatternPosition(grid, axis, -1))) << axis;
  }

  grid->Destroy();
  std::vector<Pattern*> rows;
  for (int row = 0; row < 3; ++row) {
    auto* child = RectangularPattern::Create(session, {Hole(4 * row)}, 4, 1, 10, 10, xDir, yDir);
    for (int x = 1; x < 4; ++x) ASSERT_TRUE(child->SetOccurrence({Hole(4 * row + x)}, x, 0));
    rows.push_back(child);
  }
  auto* parent = RectangularPattern::Create(session, {rows[0]}, 1, 3, 10, 10, xDir, yDir);
  for (int y = 1; y < 3; ++y) ASSERT_TRUE(parent->SetOccurrence({rows[y]}, 0, y));
  const struct {
    const char* name;
    StructureObjectBehaviourType behaviour;
    int level;
    int faceIndex;
    bool rigid;
  } cases[] = {
      {"rows' spacing, a whole row", StructureObjectBehaviourTypeChangeSpacing, 1, -1, true},
      {"rows' spacing, a member", StructureObjectBehaviourTypeChangeSpacing, 1, 2, true},
      {"rows' spacing, below a row", StructureObjectBehaviourTypeChangeSpacing, 1, -2, false},
      {"spacing of the rows", StructureObjectBehaviourTypeChangeSpacing, 2, -2, true},
      {"leaf shape", StructureObjectBehaviourTypeChangeLeafShape, kNoSpacingLevel, 0, false},
      {"all rigid", StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel, 0, false},
  };
  for (const auto& [name, behaviour, level, faceIndex, rigid] : cases) {
    parent->SetStructureObjectBehaviourType(behaviour, level);
    EXPECT_EQ(manager->PatternPositionIsRigid(PatternPosition(parent, 1, faceIndex)), rigid)
        << name;
  }
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  EXPECT_FALSE(
      manager->PatternPositionIsRigid(PatternPosition(parent, PatternPosition::kYAxis, -1)));
}

TEST_F(ConfigureManager2PatternsTest, AnEntityGivesItsNonRigidPatternOnce) {
  int faceIndex = -1;
  manager->ProcessNonRigidPattern(grid, HoleFace(5), faceIndex, false, nullptr);
  EXPECT_EQ(faceIndex, 0);
  ASSERT_EQ(CountFoundData(ConfigureFoundDataTypePattern), 1);
  EXPECT_EQ(manager->GetFoundData().GetDataVector().back().GetPatternReferences().size(), 12);

  // The same face, or another face of the same copies, adds nothing more.
  for (const int cell : {5, 6}) {
    faceIndex = -1;
    manager->ProcessNonRigidPattern(grid, HoleFace(cell), faceIndex, false, nullptr);
  }
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePattern), 1);
}

// Something that is no face gives the pattern as a whole, with no face of it, and only once.
TEST_F(ConfigureManager2PatternsTest, AnEntityThatIsNoFaceGivesThePatternWholeOnce) {
  for (int time = 0; time < 2; ++time) {
    int faceIndex = -1;
    manager->ProcessNonRigidPattern(grid, xDir->GetEntityTag(), faceIndex, false, nullptr);
  }
  ASSERT_EQ(CountFoundData(ConfigureFoundDataTypePattern), 1);
  const ConfigureFoundData& whole = manager->GetFoundData().GetDataVector().back();
  EXPECT_EQ(whole.GetZELMOObject(), grid);
  EXPECT_EQ(whole.GetPatternIndex(), -1);
  EXPECT_THAT(whole.GetPatternReferences(), IsEmpty());
}

TEST_F(ConfigureManager2PatternsTest, APositionIsHandedOverOnce) {
  const PatternPosition position(grid, 6, 0);
  EXPECT_TRUE(manager->ProcessFacePatternPosition(position));
  EXPECT_FALSE(manager->ProcessFacePatternPosition(position));
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePatternPosition), 1);
  EXPECT_TRUE(manager->TestGetFacePatternPositionsProcessed().at(grid).contains(position));
}

TEST_F(ConfigureManager2PatternsTest, APositionConnectionLeadsBetweenItsTwoCopies) {
  const Tag master = HoleFace(1), dependent = HoleFace(6), other = HoleFace(2);
  std::unique_ptr<PatternPositionConfigureConnection> connection(
      PatternPositionConfigureConnection::Create(0, PatternPosition(grid, 1, 0),
                                                 PatternPosition(grid, 6, 0)));
  ASSERT_NE(connection, nullptr);
  std::vector<Tag> entities, masters;
  connection->GetConnectionEntities(entities);
  connection->GetAllMasterFaces(masters);
  EXPECT_THAT(entities, ElementsAre(master, dependent));
  EXPECT_EQ(masters, entities);
  std::set<Tag> dependents;
  connection->GetAllDependentFaces(dependents);
  EXPECT_THAT(dependents, ElementsAre(dependent));
  EXPECT_TRUE(connection->IsRedundancySearchConnection());
  const std::pair<Tag, std::vector<Tag>> steps[] = {
      {master, {dependent}}, {dependent, {master}}, {other, {}}};
  for (const auto& [from, expected] : steps) {
    std::vector<Tag> next;
    EXPECT_TRUE(connection->ConfigureConnectionGetNextSteps(from, next, manager.get()));
    EXPECT_EQ(next, expected) << from;
  }
  // A position without entities makes no connection.
  EXPECT_EQ(
      PatternPositionConfigureConnection::Create(0, PatternPosition(grid, 1, 0), PatternPosition()),
      nullptr);
}

// Ortho-locking relative to relationships frees what a seed's pattern ties to it: the copies of
// the seed's face when the leaves may change shape, and when the occurrences are rigid every face
// of them and the directions that place them. A face of another body keeps its lock.
TEST_F(ConfigureManager2PatternsTest, AnOrtholockSeedFreesWhatItsPatternTiesToIt) {
  const auto excluded = [&](const Reference* reference, OrtholockFaceExcluder& excluder) {
    return excluder.IsExcluded({reference->GetEntityTag(), nullptr}, session);
  };
  for (const bool rigid : {false, true}) {
    SCOPED_TRACE(rigid);
    if (rigid) grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, -1);
    ASSERT_EQ(grid->GetRigidOccurrences(), rigid);
    OrtholockFaceExcluder excluder(session);
    excluder.SetInitialSeeds({{HoleFace(5), nullptr}});
    for (int cell = 0; cell < 12; ++cell) {
      EXPECT_TRUE(excluder.IsExcluded({HoleFace(cell), nullptr}, session)) << cell;
    }
    EXPECT_EQ(excluded(xDir, excluder), rigid);
    EXPECT_EQ(excluded(yDir, excluder), rigid);
    EXPECT_FALSE(excluder.IsExcluded({top, nullptr}, session));
    // A rebuild reaches the same through what the first walk kept.
    const std::size_t count = excluder.GetExcludedCount();
    excluder.RequestRebuildAndClearExcludedList();
    EXPECT_TRUE(excluder.IsExcluded({HoleFace(11), nullptr}, session));
    EXPECT_EQ(excluder.GetExcludedCount(), count);
  }
}

// A seed in one row of rows of holes frees every row: the parent carries the seed's place into
// each child. The directions go free only where the rows' occurrences are rigid.
TEST_F(ConfigureManager2PatternsTest, AnOrtholockSeedInARowOfRowsFreesEveryRow) {
  grid->Destroy();
  std::vector<Pattern*> rows;
  for (int row = 0; row < 3; ++row) {
    auto* child = RectangularPattern::Create(session, {Hole(4 * row)}, 4, 1, 10, 10, xDir, yDir);
    for (int x = 1; x < 4; ++x) ASSERT_TRUE(child->SetOccurrence({Hole(4 * row + x)}, x, 0));
    rows.push_back(child);
  }
  auto* parent = RectangularPattern::Create(session, {rows[0]}, 1, 3, 10, 10, xDir, yDir);
  for (int y = 1; y < 3; ++y) ASSERT_TRUE(parent->SetOccurrence({rows[y]}, 0, y));
  struct Case {
    StructureObjectBehaviourType behaviour;
    int level;
    bool rigid;
  };
  for (const Case& c : {Case{StructureObjectBehaviourTypeChangeLeafShape, -1, false},
                        Case{StructureObjectBehaviourTypeChangeSpacing, 1, true},
                        Case{StructureObjectBehaviourTypeAllRigid, -1, true}}) {
    SCOPED_TRACE(c.behaviour);
    parent->SetStructureObjectBehaviourType(c.behaviour, c.level);
    ASSERT_EQ(rows[1]->GetRigidOccurrences(), c.rigid);
    OrtholockFaceExcluder excluder(session);
    excluder.SetInitialSeeds({{HoleFace(5), nullptr}});
    for (int cell = 0; cell < 12; ++cell) {
      EXPECT_TRUE(excluder.IsExcluded({HoleFace(cell), nullptr}, session)) << cell;
    }
    EXPECT_EQ(excluder.IsExcluded({xDir->GetEntityTag(), nullptr}, session), c.rigid);
    EXPECT_FALSE(excluder.IsExcluded({top, nullptr}, session));
  }
}

TEST_F(ConfigureManager2PatternsTest, ARigidGridOfFixedSpacingKeepsItsDirections) {
  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, -1);
  manager->CreatePatternRuleClusters(grid, nullptr);
  const std::vector<ConfigureRule> rules = Rules();
  ASSERT_EQ(rules.size(), 2);
  EXPECT_EQ(rules[0].GetType(), RuleTypeDoNotRotate);
  EXPECT_EQ(rules[0].GetSLBEntity(), xDir->GetEntityTag());
  EXPECT_EQ(rules[1].GetSLBEntity(), yDir->GetEntityTag());
}

// The corner that holds the dragged face is passed over, also when the face is dragged in an
// instance of the plate: the grid's faces are the plate's own.
TEST_F(ConfigureManager2PatternsTest, ARigidGridWhoseSpacingMayChangeHoldsItsFreeCorners) {
  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  grid->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
  Select(HoleFace(3), Instance::Create(session, ZELMOBody(plate)));
  ASSERT_EQ(session->OperationSetDragLinear({}, {0, 0, 1}, {}), ResultTypeOk);
  OperationsManager* operations = session->GetOperationsManager();
  operations->GetOperation(0)->AddSolverData(manager->GetSolver(), false);
  // As the driver does for a drag: the rigid group is the selection.
  std::vector<RefDefPair> dragged;
  operations->GetOperationRigidGroupPairs(dragged);
  ASSERT_EQ(dragged.size(), 1);
  ASSERT_NE(dragged.front().instance, nullptr);
  manager->AddSelectedRefDefPairs(dragged);
  std::vector<RefDefPair> collected;
  manager->ProcessPattern(grid, HoleFace(5), -1, false, &collected);
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypePattern), 1);
  // The spacing may change, so only the occurrence that holds the face moves with it.
  EXPECT_THAT(collected, ElementsAre(RefDefPair{HoleFace(5), nullptr}));

  std::vector<int> corners;
  for (const ConfigureRule& rule : Rules()) {
    if (rule.GetPatternRuleType() == RuleData::PatternRuleTypeDoNotMoveOccurrence) {
      EXPECT_EQ(rule.GetSLBEntity(), grid->GetTag());
      EXPECT_FALSE(rule.IsExternallyVisible());
      corners.push_back(rule.GetPatternOccurrenceIndex());
    }
  }
  EXPECT_THAT(corners, ElementsAre(0, 11, 8));
}

// A linear drag of the face of one occurrence, judged by the automatic pattern behaviour.
class PatternBehaviourTest : public ConfigureManager2PatternsTest {
 protected:
  void Drag(int cell) { Drag(std::vector<int>{cell}); }

  // Drags the holes of the cells as one selection, the first of them the seed; `beside` adds what
  // else is pending.
  void Drag(const std::vector<int>& cells, const std::function<void()>& beside = {}) {
    std::vector<RefDefPair> seeds;
    for (const int cell : cells) {
      ASSERT_TRUE(session->TestAddSelectedReference(Hole(cell)));
      seeds.push_back({HoleFace(cell), nullptr});
    }
    ASSERT_EQ(session->OperationSetDragLinear({}, {0, 0, 1}, {}), ResultTypeOk);
    if (beside) beside();
    // The selection that configure sees is the rigid group that the drag makes.
    session->GetOperationsManager()->GetOperation(0)->AddSolverData(manager->GetSolver(), false);
    manager->SetInitialSeedEntities(seeds);
    analyser = std::make_unique<PatternBehaviourAnalyser>(*manager);
    analyser->Initialise();
    analyser->DeterminePatternBehaviourForSeed(seeds.front());
  }

  // Each row of holes becomes a child, and the three children a parent.
  RectangularPattern* MakeRowsOfRows() {
    grid->Destroy();
    std::vector<Pattern*> rows;
    for (int row = 0; row < 3; ++row) {
      auto* child = RectangularPattern::Create(session, {Hole(4 * row)}, 4, 1, 10, 10, xDir, yDir);
      for (int x = 1; x < 4; ++x) EXPECT_TRUE(child->SetOccurrence({Hole(4 * row + x)}, x, 0));
      rows.push_back(child);
    }
    auto* parent = RectangularPattern::Create(session, {rows[0]}, 1, 3, 10, 10, xDir, yDir);
    for (int y = 1; y < 3; ++y) EXPECT_TRUE(parent->SetOccurrence({rows[y]}, 0, y));
    return parent;
  }

  std::unique_ptr<PatternBehaviourAnalyser> analyser;
};

TEST_F(PatternBehaviourTest, AWholeOccurrenceDraggedMakesAFixedGridRigid) {
  Drag(5);
  EXPECT_TRUE(analyser->IsAllRigidIndicated());
  EXPECT_FALSE(analyser->IsLeafShapeChangeIndicated());  // An occurrence of one face.
  EXPECT_THAT(analyser->GetIndicatedFaceTags(), ElementsAre(HoleFace(5)));
  EXPECT_EQ(grid->GetStructureObjectBehaviour(),
            std::pair(StructureObjectBehaviourTypeAllRigid, -1));

  // The grid is settled for this configure: a second seed in it changes nothing.
  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, -1);
  analyser->DeterminePatternBehaviourForSeed({HoleFace(6), nullptr});
  EXPECT_EQ(grid->GetStructureObjectBehaviour().first, StructureObjectBehaviourTypeChangeLeafShape);
}

TEST_F(PatternBehaviourTest, AWholeOccurrenceDraggedChangesTheSpacingOfAGridThatMayChange) {
  grid->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
  Drag(5);
  EXPECT_TRUE(analyser->IsSpacingChangeIndicated());
  EXPECT_EQ(grid->GetStructureObjectBehaviour(),
            std::pair(StructureObjectBehaviourTypeChangeSpacing, 1));
  EXPECT_EQ(grid->GetSpacingBehaviour(), FacePatternSpacingBehaviourTypeChange);
}

TEST_F(PatternBehaviourTest, OneFaceOfAnOccurrenceDraggedChangesTheShapeOfTheLeaves) {
  // Occurrences of two holes side by side, two to a row.
  Members pairs;
  for (int cell = 0; cell < 12; cell += 2) {
    pairs.push_back(Hole(cell));
    pairs.push_back(Hole(cell + 1));
  }
  auto* twins = RectangularPattern::Create(session, {pairs[0], pairs[1]}, 2, 3, 20, 10, xDir, yDir);
  for (int k = 1; k < 6; ++k) {
    ASSERT_TRUE(twins->SetOccurrence({pairs[2 * k], pairs[2 * k + 1]}, k % 2, k / 2));
  }
  grid->Destroy();
  twins->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, -1);
  Drag(0);
  EXPECT_TRUE(analyser->IsLeafShapeChangeIndicated());
  EXPECT_FALSE(analyser->IsAllRigidIndicated());
  EXPECT_EQ(twins->GetStructureObjectBehaviour(),
            std::pair(StructureObjectBehaviourTypeChangeLeafShape, -1));
}

// An evaluated radius of the dragged hole changes the shape of the leaves that the drag moves
// whole: the pending edits disagree, and the grid keeps the behaviour it had.
TEST_F(PatternBehaviourTest, ARadiusEvaluatedBesideTheDragLeavesTheGridAsItWas) {
  grid->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  Relation* radius = Relation::CreateUnary(session, RelationTypeRadius, Ref(HoleFace(5)));
  ASSERT_NE(radius, nullptr);
  Drag({5}, [&] {
    session->GetOperationsManager()->Add(std::make_unique<SolverEvaluate>(session, radius, 2.5),
                                         radius->GetTag());
  });
  EXPECT_TRUE(analyser->IsAllRigidIndicated());
  int behaviour = StructureObjectBehaviourTypeChangeSpacing;
  EXPECT_FALSE(analyser->DecideBehaviour(behaviour));
  EXPECT_EQ(grid->GetStructureObjectBehaviour(),
            std::pair(StructureObjectBehaviourTypeChangeSpacing, 1));
}

// A child pattern decides for its parent, which takes the behaviour. One occurrence of a child
// selected wholly changes the parent's spacing at the first level; every occurrence of the child
// selected moves the child as one piece, which changes the spacing at the second level.
class ChildPatternBehaviourTest : public PatternBehaviourTest,
                                  public testing::WithParamInterface<int> {};

TEST_P(ChildPatternBehaviourTest,
       ASelectedChildChangesItsParentsSpacingAtTheLevelItsSelectionSays) {
  const bool wholeChild = GetParam() == 2;
  RectangularPattern* parent = MakeRowsOfRows();
  Drag(wholeChild ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{1});
  EXPECT_TRUE(analyser->IsSpacingChangeIndicated());
  EXPECT_EQ(analyser->IsAllRigidIndicated(), wholeChild);
  EXPECT_EQ(parent->GetStructureObjectBehaviour(),
            std::pair(StructureObjectBehaviourTypeChangeSpacing, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ByLevel, ChildPatternBehaviourTest, testing::Values(1, 2));

// The first two rows of holes mirror each other across a plane between them.
class ConnectedMirrorDataTest : public ConfigureManager2PatternsTest {
 protected:
  RefDefPair PairOf(int cell) { return {HoleFace(cell), nullptr}; }

  Reference* const across = Plane({0, 10, 0}, Dir::YAxis());
  Mirror* const mirror =
      Mirror::Create(session, across, {Hole(0), Hole(1), Hole(2)}, {Hole(4), Hole(5), Hole(6)});
};

TEST_F(ConnectedMirrorDataTest, ASymmetryReachesTheSolverOnceWhicheverEndComesFirst) {
  EXPECT_TRUE(manager->AddConnectedMirrorData(PairOf(0), false, nullptr));
  ASSERT_EQ(CountFoundData(ConfigureFoundDataTypeMirror), 1);
  const ConfigureFoundData& record = manager->GetFoundData().GetDataVector().back();
  ASSERT_EQ(record.GetMirrorSymmetryPairs().size(), 1);
  EXPECT_EQ(record.GetMirrorSymmetryPairs()[0].first, mirror);

  EXPECT_TRUE(manager->AddConnectedMirrorData(PairOf(4), false, nullptr));
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypeMirror), 1);
}

TEST_F(ConnectedMirrorDataTest, ImpliedGroupsGoOverOnceAndCarryTheirMembersInRigidMode) {
  session->SetRigidObjectGroups(*mirror, {{Hole(5), Hole(6)}});
  std::vector<RefDefPair> next;
  EXPECT_TRUE(manager->AddConnectedMirrorData(PairOf(5), true, &next));
  EXPECT_THAT(next, ElementsAre(PairOf(6)));
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypeMirror), 0);

  // Without a list to fill, the rigid flag takes the expansion's road.
  EXPECT_TRUE(manager->AddConnectedMirrorData(PairOf(5), true, nullptr));
  ASSERT_EQ(CountFoundData(ConfigureFoundDataTypeMirror), 1);
  EXPECT_EQ(manager->GetFoundData().GetDataVector().back().GetMirrorRigidSymmetryPairs().size(), 1);
  manager->AddConnectedMirrorData(PairOf(2), false, nullptr);
  EXPECT_EQ(CountFoundData(ConfigureFoundDataTypeMirror), 1);
}

}  // namespace
}  // namespace ZELMOUNIT017
