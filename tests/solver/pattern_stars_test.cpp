// Pattern stars on a plate of holes: the elements, the pattern constraints and their step counts.

#include <gmock/gmock.h>

#include <numbers>

#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "model/references/instance.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern_position.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "support/vec_matchers.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr auto kKeep = EditFacePatternActionTypeKeep;
constexpr auto kRemove = EditFacePatternActionTypeRemove;
constexpr auto kAdd = EditFacePatternActionTypeAdd;

class PatternStarTest : public StructuresTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  RectangularPattern* Row(int count, bool withY = false) {
    auto* row = RectangularPattern::Create(session, {Hole(0)}, count, withY ? 2 : 1, 10, 10, xDir,
                                           withY ? yDir : nullptr);
    for (int i = 1; i < count; ++i) EXPECT_TRUE(row->SetOccurrence({Hole(i)}, i, 0));
    if (withY) {
      for (int i = 0; i < count; ++i) EXPECT_TRUE(row->SetOccurrence({Hole(kColumns + i)}, i, 1));
    }
    row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
    return row;
  }

  // For each constraint made on a pair of X lines: (from occurrence, to occurrence) to its steps.
  static std::vector<std::pair<std::pair<int, int>, int>> StepsOf(
      const EntityPatternStarBase& star) {
    std::map<const GeometryBase*, int> occurrenceOfLine;
    for (int occurrence = -1; occurrence < 64; ++occurrence) {
      if (const StarElement* element = star.GetStarElement(occurrence)) {
        occurrenceOfLine[element->GetOrientationLineX()] = occurrence;
      }
    }
    std::vector<std::pair<std::pair<int, int>, int>> steps;
    for (const Bond* bond : star.GetPatternConstraints()) {
      const auto* constraint = static_cast<const PatternConstraint*>(bond);
      const auto from = occurrenceOfLine.find(constraint->GetGeoms()[0]);
      const auto to = occurrenceOfLine.find(constraint->GetGeoms()[1]);
      if (from == occurrenceOfLine.end() || to == occurrenceOfLine.end()) continue;
      steps.push_back({{from->second, to->second}, constraint->GetStep()});
    }
    return steps;
  }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  Reference* const axis = Line({1, 0, 0}, Dir::ZAxis());
  Reference* const xDir = Line({}, Dir::XAxis());
  Reference* const yDir = Line({}, Dir::YAxis());
};

TEST(PatternStepsTest, AdditionsMoveAwayFromZeroAndRemovalsTowardIt) {
  const std::vector actions = {kKeep, kAdd, kRemove, kAdd};
  for (const auto& [start, expected] : {std::pair{3, 4}, std::pair{-3, -4}}) {
    int multiplier = start;
    EntityPatternStarBase::AdjustPatternMultiplierForAddRemoveActions(0, 3, multiplier, actions);
    EXPECT_EQ(multiplier, expected);
  }
  EXPECT_EQ(EntityPatternStarBase::ActionIndexOfOldOccurrence(1, actions), 2);
  EXPECT_EQ(EntityPatternStarBase::ActionIndexOfOldOccurrence(2, actions), -1);
  EXPECT_EQ(EntityPatternStarBase::FirstKeptIndex({kRemove, kKeep}), 1);
}

TEST_F(PatternStarTest, MultipliersCountAlongEachDirectionFromTheFirstOccurrence) {
  auto* grid = RectangularPattern::Create(session, {Hole(0)}, 3, 4, 10, 10, xDir, yDir);
  const EntityPatternStar star(&solver, grid, nullptr, nullptr);
  int x = 0, y = 0;
  bool removed = true;
  ASSERT_TRUE(star.CalculatePatternMultipliers(7, x, y, removed, nullptr));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_FALSE(removed);
  auto* ring = CircularPattern::CreateClosed(session, {Hole(0)}, 6, axis);
  const EntityPatternStar round(&solver, ring, nullptr, nullptr);
  ASSERT_TRUE(round.CalculatePatternMultipliers(4, x, y, removed, nullptr));
  EXPECT_EQ(x, -4);
  EXPECT_EQ(y, 0);
}

TEST_F(PatternStarTest, ALinearPatternTiesEachOccurrenceToTheFirstPresentOne) {
  RectangularPattern* row = Row(4);
  ASSERT_TRUE(row->ClearOccurrence(0));
  const EntityPatternStar star(&solver, row, nullptr, nullptr);
  EXPECT_EQ(star.GetCentreOccurrenceNum(), 1);
  EXPECT_EQ(star.CountStarElements(), 3);
  EXPECT_THAT(StepsOf(star), ElementsAre(Pair(Pair(1, 2), 1), Pair(Pair(1, 3), 2)));
  // Each occurrence moves as one piece, in a set of its own that the drive may move.
  EXPECT_FALSE(star.GetStarElement(2)->GetMainSet()->IsFixed());
  EXPECT_TRUE(star.GetXPatternNode());
  double spacing = 0.0;
  EXPECT_FALSE(star.GetYSpacing(spacing));
}

TEST_F(PatternStarTest, AnEditThatAddsAnOccurrenceCountsItInTheSteps) {
  const PatternEditActions actions = {std::vector{kKeep, kKeep, kAdd, kKeep}, {}};
  const EntityPatternStar star(&solver, Row(3), &actions, nullptr);
  EXPECT_THAT(StepsOf(star), ElementsAre(Pair(Pair(0, 1), 1), Pair(Pair(0, 2), 3)));
}

TEST_F(PatternStarTest, AClosedCircleIsTiedRoundBackToItsCentre) {
  auto* ring = CircularPattern::CreateClosed(session, {Hole(0)}, 4, axis);
  for (int i = 1; i < 4; ++i) ASSERT_TRUE(ring->SetOccurrence({Hole(i)}, i));
  ring->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
  const EntityPatternStar star(&solver, ring, nullptr, nullptr);
  EXPECT_THAT(StepsOf(star), ElementsAre(Pair(Pair(0, 1), -1), Pair(Pair(0, 2), -2),
                                         Pair(Pair(0, 3), -3), Pair(Pair(3, 0), -1)));
  EXPECT_TRUE(star.GetAxisPatternNode());
}

TEST_F(PatternStarTest, OccurrencesThatChangeShapeWithFixedSpacingAreHeldByFixedDirections) {
  RectangularPattern* row = Row(3);
  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  const EntityPatternStar star(&solver, row, nullptr, nullptr);
  EXPECT_EQ(star.CountStarElements(), 3);
  EXPECT_THAT(star.GetPatternConstraints(), IsEmpty());
  EXPECT_TRUE(solver.GetOrMakeGeometry(xDir)->IsFixed());
}

// The elements of a pattern of patterns whose leaves change shape are numbered by leaf: a stand-in
// for a missing centre leaf is carried there from the first leaf given through both patterns, the
// parent's step and the child's.
TEST_F(PatternStarTest, AMissingCentreLeafIsStoodForWhereThatLeafLies) {
  const auto column = [&](Reference* first, Reference* second) {
    auto* child = RectangularPattern::Create(session, {first}, 1, 2, 10, 5, xDir, yDir);
    EXPECT_TRUE(child->SetOccurrence({second}, 0, 1));
    return child;
  };
  auto* parent =
      RectangularPattern::Create(session, {column(Hole(0), Hole(1))}, 2, 1, 10, 5, xDir, yDir);
  ASSERT_TRUE(parent->SetOccurrence({column(Hole(2), Hole(3))}, 1, 0));
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  EntityPatternStar star(&solver, parent, nullptr, nullptr);
  ASSERT_EQ(star.GetCentreOccurrenceNum(), 0);
  ASSERT_EQ(star.CountStarElements(), 4);

  star.AddPatternedEntities(0, {nullptr, Hole(1), Hole(2), Hole(3)}, parent);
  ASSERT_EQ(star.GetProxyGeoms().size(), 1u);
  Vec proxyAt, firstAt;
  ASSERT_TRUE(star.GetProxyGeoms()[0]->GetLocation(proxyAt, /*inModelSpace=*/true));
  ASSERT_TRUE(solver.FindGeometry(RefDefPair{HoleFace(1)})->GetLocation(firstAt, true));
  EXPECT_THAT(proxyAt, IsNear(firstAt + Vec(0, -5, 0)));
}

TEST_F(PatternStarTest, ASpacingBondIsMadeOnceAndOnlyForANodeThatExists) {
  const EntityPatternStar star(&solver, Row(3), nullptr, nullptr);
  auto& mutableStar = const_cast<EntityPatternStar&>(star);
  PatternSpacing* x = mutableStar.GetOrMakeXSpacingDim();
  ASSERT_TRUE(x);
  EXPECT_EQ(mutableStar.GetOrMakeXSpacingDim(), x);
  EXPECT_FALSE(mutableStar.GetOrMakeYSpacingDim());
  EXPECT_FALSE(mutableStar.GetOrMakeAxisSpacingDim());
}

TEST_F(PatternStarTest, ASparseStarTiesEachPositionToTheStartOfItsRow) {
  SparseEntityPatternStar star(&solver, Row(3, /*withY=*/true), nullptr);
  PatternPosition position;
  position.pattern = star.GetPattern();
  position.occurrence = 4;
  star.AddPatternPosition(position);
  EXPECT_TRUE(star.GetStarElement(0));
  EXPECT_TRUE(star.GetStarElement(3));
  EXPECT_THAT(StepsOf(star), ElementsAre(Pair(Pair(3, 4), 1)));
  position.occurrence = 3;
  star.AddPatternPosition(position);
  EXPECT_THAT(StepsOf(star), ElementsAre(Pair(Pair(3, 4), 1), Pair(Pair(0, 3), 1)));
  EXPECT_THAT(star.GetOccToMasterMap(), testing::Contains(Pair(4, 3)));
}

// The solver keeps one star per pattern: positions gather in the sparse star the first one made,
// and an edit of a pattern that has a star already makes none.
TEST_F(PatternStarTest, APatternHasOneStarInTheSolver) {
  RectangularPattern* row = Row(4);
  PatternPosition position;
  position.pattern = row;
  position.occurrence = 2;
  solver.AddPatternPosition(position);
  SparseEntityPatternStar* sparse = solver.TestGetSparseEntityPatternStarDerived(row);
  ASSERT_TRUE(sparse);
  position.occurrence = 3;
  solver.AddPatternPosition(position);
  EXPECT_EQ(solver.TestGetSparseEntityPatternStarDerived(row), sparse);
  EXPECT_TRUE(sparse->GetStarElement(3));
  const PatternEditActions actions = {std::vector{kKeep, kKeep, kKeep, kKeep}, {}};
  EXPECT_EQ(solver.AddEditFacePatternConstruction(row, &actions), nullptr);
  EXPECT_EQ(solver.GetEntityPatternStar(row), sparse);

  RectangularPattern* other = Row(4);
  EntityPatternStarBase* edited = solver.AddEditFacePatternConstruction(other, &actions);
  ASSERT_TRUE(edited);
  EXPECT_EQ(solver.GetEntityPatternStar(other), edited);
  EXPECT_TRUE(solver.TestGetEntityPatternStarDerived(other));
}

// A row whose occurrences move as one piece and whose spacing nothing may change reaches the
// solver as one rigid group over its faces, also when an instance places the faces and they have
// no reference of their own. A row whose occurrences may change shape becomes a star, and a child
// comes in through its parents only.
TEST_F(PatternStarTest, ARigidRowIsOneRigidGroupAndAFreeOneAStar) {
  // The faces of the second row of holes, which no reference names yet.
  std::vector<Tag> faces;
  for (int column = 0; column < 3; ++column) {
    faces.push_back(FaceAt(plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius,
                                   1.5 * kPlateCell, 1}));
  }
  Instance* placed = Instance::Create(session, ZELMOBody(plate), Xform(Rot(), Vec(0, 0, 50)));
  std::vector<Reference*> holes;
  for (Tag face : faces) holes.push_back(Reference::Create(session, face, placed));
  auto* placedRow = RectangularPattern::Create(session, {holes[0]}, 3, 1, 10, 10, xDir, nullptr);
  for (int i = 1; i < 3; ++i) EXPECT_TRUE(placedRow->SetOccurrence({holes[i]}, i, 0));
  placedRow->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid,
                                             kNoSpacingLevel);

  const auto heldRigid = [](const Solver& holder, Tag face) {
    return holder.GetRigidGroups().contains({face, nullptr});
  };
  Solver first{session, nullptr, /*noJournal=*/true, kSolverVersion};
  first.ProcessAndAddPattern(placedRow, -1, nullptr, Row(2));
  EXPECT_FALSE(heldRigid(first, faces[0])) << "a child waits for its parents";
  first.ProcessAndAddPattern(placedRow, -1, nullptr, nullptr);
  EXPECT_EQ(first.GetEntityPatternStar(placedRow), nullptr);
  for (Tag face : faces) EXPECT_TRUE(heldRigid(first, face)) << face;

  RectangularPattern* plain = Row(3);
  solver.ProcessAndAddPattern(plain, -1, nullptr, nullptr);
  EXPECT_EQ(solver.GetEntityPatternStar(plain), nullptr);
  for (int cell = 0; cell < 3; ++cell) EXPECT_TRUE(heldRigid(solver, HoleFace(cell))) << cell;

  RectangularPattern* free = Row(3);
  free->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape,
                                        kNoSpacingLevel);
  Solver other{session, nullptr, /*noJournal=*/true, kSolverVersion};
  other.ProcessAndAddPattern(free, -1, nullptr, nullptr);
  EXPECT_NE(other.GetEntityPatternStar(free), nullptr);
  EXPECT_FALSE(heldRigid(other, HoleFace(0)));
}

// A sparse star ties each position only as it arrives: the last of a closed circle goes to the
// centre by its steps and back round to it by one.
TEST_F(PatternStarTest, ASparseClosedCircleTiesItsLastPositionToTheCentreBothWays) {
  auto* ring = CircularPattern::CreateClosed(session, {Hole(0)}, 8, axis);
  for (int i = 1; i < 8; ++i) ASSERT_TRUE(ring->SetOccurrence({Hole(i)}, i));
  ring->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
  SparseEntityPatternStar star(&solver, ring, nullptr);
  EXPECT_THAT(StepsOf(star), IsEmpty());
  PatternPosition position;
  position.pattern = ring;
  position.occurrence = 7;
  star.AddPatternPosition(position);
  EXPECT_THAT(StepsOf(star), ElementsAre(Pair(Pair(0, 7), -7), Pair(Pair(7, 0), -1)));
}

// Occurrences that change shape while their spacing stays: the directions are held, and a
// position brings its occurrence but no tie to another.
TEST_F(PatternStarTest, ASparseStarOfFixedSpacingHoldsItsDirectionsAndTiesNothing) {
  RectangularPattern* row = Row(3);
  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  SparseEntityPatternStar star(&solver, row, nullptr);
  EXPECT_TRUE(solver.GetOrMakeGeometry(xDir)->IsFixed());
  PatternPosition position;
  position.pattern = row;
  position.occurrence = 2;
  star.AddPatternPosition(position);
  EXPECT_TRUE(star.GetStarElement(2));
  EXPECT_THAT(star.GetPatternConstraints(), IsEmpty());
  EXPECT_THAT(star.GetOccToMasterMap(), IsEmpty());
}

TEST_F(PatternStarTest, ChangingTheSpacingMovesEachOccurrenceByItsSteps) {
  EntityPatternStar star(&solver, Row(3), nullptr, nullptr);
  PatternSpacing* spacing = star.GetOrMakeXSpacingDim();
  ASSERT_TRUE(spacing);
  star.GetStarCentre()->GetMainSet()->Fix(true);
  spacing->SetRigid(false);
  spacing->SetValue(12.0);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
  for (const auto& [occurrence, expected] : {std::pair{1, 2.0}, std::pair{2, 4.0}}) {
    GeometryChangeForUpdate change;
    solver.GetDimSysTransform(star.GetStarElement(occurrence)->GetMainSet(), &change);
    EXPECT_THAT(Xform(change.GetTransform()).translation, IsNear(Vec(expected, 0, 0)))
        << occurrence;
  }
  double value = 0.0;
  EXPECT_TRUE(star.GetXSpacing(value));
  EXPECT_NEAR(value, 12.0, 1e-9);
}

// The record of a row takes the spacing that the solve gave its star only while its occurrences
// move whole; a row whose leaves change shape keeps its own and the update is refused.
TEST_F(PatternStarTest, ARowTakesItsSolvedSpacingOnlyWhileItsOccurrencesAreRigid) {
  RectangularPattern* row = Row(3);
  EntityPatternStar star(&solver, row, nullptr, nullptr);
  PatternSpacing* spacing = star.GetOrMakeXSpacingDim();
  ASSERT_TRUE(spacing);
  star.GetStarCentre()->GetMainSet()->Fix(true);
  spacing->SetRigid(false);
  spacing->SetValue(12.0);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);

  UpdateManager update(session);
  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape,
                                       kNoSpacingLevel);
  ASSERT_FALSE(row->GetRigidOccurrences());
  EXPECT_FALSE(update.UpdatePatternSpacingFromStar(row, &star, nullptr));
  EXPECT_EQ(row->GetXSpacing(), 10.0);

  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
  EXPECT_TRUE(update.UpdatePatternSpacingFromStar(row, &star, nullptr));
  EXPECT_NEAR(row->GetXSpacing(), 12.0, 1e-9);
}

// A rule to keep the spacing holds it while the row moves whole, and gives way when the spacing
// itself is driven.
TEST_F(PatternStarTest, AKeepSpacingRuleHoldsTheSpacingUnlessTheDriveChangesIt) {
  RectangularPattern* row = Row(3);
  for (const bool spacingDriven : {false, true}) {
    SCOPED_TRACE(spacingDriven);
    Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
    auto* star = dynamic_cast<EntityPatternStar*>(own.GetOrMakeEntityPatternStar(row));
    ASSERT_TRUE(star);
    PatternSpacing* spacing = star->GetOrMakeXSpacingDim();
    ASSERT_TRUE(spacing);
    Set* centre = star->GetStarCentre()->GetMainSet();
    Bond* driver = spacing;
    double step = 2.0;
    if (spacingDriven) {
      centre->Fix(true);
      spacing->SetRigid(false);
    } else {
      DimSys::Bonds drivers;
      ASSERT_TRUE(own.GetDimSys()->AddDesiredTranslation(centre, {0, 1, 0}, drivers));
      ASSERT_FALSE(drivers.empty());
      driver = drivers.back();
      step = 3.0;
    }
    ConfigureRuleArray rules;
    int position = 0;
    rules.AddRule(
        ConfigureRule(RefDefPair{row->GetTag(), nullptr}, RuleTypeKeepPatternSpacing, Vec(), 0,
                      RuleData::CSysRuleTypeNone, RuleData::PatternRuleTypeKeepX),
        position);
    ASSERT_TRUE(own.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
    const DimSysRuleStatus status = own.GetRuleImposedStatus(rules.GetRuleVector()[0]);
    if (spacingDriven) {
      EXPECT_EQ(status, DimSysRuleStatusNotImposedOverDefining);
    } else {
      EXPECT_THAT(status,
                  testing::AnyOf(DimSysRuleStatusImposed, DimSysRuleStatusNotImposedRedundant));
    }

    double value = 0.0;
    driver->GetValue(value);
    driver->SetValue(value + step);
    ASSERT_EQ(own.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
    // The last occurrence is two steps out: it moves with the row, or by both added steps.
    GeometryChangeForUpdate change;
    own.GetDimSysTransform(star->GetStarElement(2)->GetMainSet(), &change);
    EXPECT_THAT(Xform(change.GetTransform()).translation,
                IsNear(spacingDriven ? Vec(4, 0, 0) : Vec(0, 3, 0)));
  }
}

// A spacing drag of a grid steps the one spacing it names, from the grid's own, and is shared by
// every request about the grid. Configured, it makes that spacing's dimension; under automatic
// pattern behaviour the grid is first let change its spacing, otherwise its behaviours stay.
TEST_F(PatternStarTest, ASpacingDragOfAGridStepsTheSpacingItNamesFromTheGridsOwn) {
  for (const PatternBehaviourType behaviour :
       {PatternBehaviourTypeExplicit, PatternBehaviourTypeAutomatic}) {
    SCOPED_TRACE(behaviour);
    session->GetConfigureOptions()->SetPatternBehaviourType(behaviour);
    RectangularPattern* grid = Row(3, /*withY=*/true);
    const auto before = grid->GetStructureObjectBehaviour();
    OperationsManager operations;
    const int index = operations.CreateSolverEditRectangularPatternYSpacing(session, grid, nullptr);
    EXPECT_EQ(operations.CreateSolverEditRectangularPatternXSpacing(session, grid, nullptr), index);
    EXPECT_EQ(operations.Count(), 1);
    EXPECT_EQ(operations.GetFirstOperationType(), OperationTypeDragRectangularFacePatternYSpacing);
    ResultType result = ResultTypeFailure;
    EXPECT_EQ(operations.GetOperationValue(grid, result), grid->GetYSpacing());
    EXPECT_EQ(result, ResultTypeOk);

    EXPECT_EQ(operations.StepDragRectangularFacePatternXSpacing(grid, 12),
              ResultTypeNoOperationSet);
    EXPECT_EQ(operations.StepDragRectangularFacePatternYSpacing(grid, 12), ResultTypeOk);
    EXPECT_EQ(operations.GetOperationValue(grid, result), 12);
    EXPECT_TRUE(operations.IsFacePatternSpacingBeingEdited(grid));
    std::vector<Object*> targets;
    operations.GetEvaluateOperationTargets(targets);
    EXPECT_EQ(targets, std::vector<Object*>{grid});

    Solver configured(session, nullptr, /*noJournal=*/true, kSolverVersion);
    operations.AddSolverData(&configured);
    auto* drag = static_cast<SolverEditPatternSpacing*>(operations.GetFirstOperation());
    EXPECT_EQ(drag->TestGetSpacingDim(0), nullptr);
    EXPECT_NE(drag->TestGetSpacingDim(1), nullptr);
    if (behaviour == PatternBehaviourTypeAutomatic) {
      EXPECT_EQ(grid->GetStructureObjectBehaviour().first,
                StructureObjectBehaviourTypeChangeSpacing);
      EXPECT_EQ(grid->GetLoneSpacingBehaviour(), FacePatternSpacingBehaviourTypeChange);
    } else {
      EXPECT_EQ(grid->GetStructureObjectBehaviour(), before);
    }
    // Dropping the configure forgets the dimension and goes back to the grid's spacing.
    operations.ResetOperations();
    EXPECT_EQ(drag->TestGetSpacingDim(1), nullptr);
    EXPECT_EQ(operations.GetOperationValue(grid, result), grid->GetYSpacing());
  }
}

// An edit of the whole grid that gives only the X spacing holds the Y spacing, and names the grid
// as what it changes.
TEST_F(PatternStarTest, AGridEditWithOnlyAnXSpacingHoldsTheY) {
  RectangularPattern* grid = Row(3, /*withY=*/true);
  const double spacing = 12;
  OperationsManager operations;
  operations.CreateSolverEditRectangularFacePattern(session, grid, {}, {}, &spacing, nullptr);
  EXPECT_EQ(operations.GetFirstOperationType(), OperationTypeEditFacePattern);
  std::vector<Object*> targets;
  operations.GetEvaluateOperationTargets(targets);
  EXPECT_EQ(targets, std::vector<Object*>{grid});
  operations.AddSolverData(&solver);
  auto* edit = static_cast<SolverEditPattern*>(operations.GetFirstOperation());
  ASSERT_TRUE(edit->TestGetSpacingDim(0) && edit->TestGetSpacingDim(1));
  const auto isRigid = [](const PatternSpacing* dimension) {
    bool rigid = false;
    EXPECT_TRUE(dimension->GetRigid(rigid));
    return rigid;
  };
  EXPECT_FALSE(isRigid(edit->TestGetSpacingDim(0)));
  EXPECT_TRUE(isRigid(edit->TestGetSpacingDim(1)));
  double value = 0.0;
  EXPECT_EQ(edit->GetNewValue(value), ResultTypeFailure);
}

}  // namespace
}  // namespace ZELMOUNIT017
