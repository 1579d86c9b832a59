// What the update does with patterns after a step: it keeps the transform by which each occurrence
// moved, and copies the change of one leaf to the others.

#include <cmath>
#include <numbers>
#include <optional>

#include "configure/framework/configure_options.h"
#include "foundation/line_plane_geometry.h"
#include "model/relations/relation.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "model/structures_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;

class UpdatePatternsTest : public StructuresTest {
 protected:
  static constexpr int kRows = 3;

  // Each row of the plate's holes a child pattern, and the rows a parent along y. The rows share
  // the parent's directions, or have each their own: a line through the row's hole centres and
  // one across it through the first hole.
  Pattern* MakeRowsOfHoles(bool ownDirections = false) {
    Reference* const xDir = Line({}, Dir::XAxis());
    Reference* const yDir = Line({}, Dir::YAxis());
    for (int row = 0; row < kRows; ++row) {
      const Vec first(0.5 * kPlateCell, (row + 0.5) * kPlateCell, 0);
      Reference* const alongRow = ownDirections ? Line(first, Dir::XAxis()) : xDir;
      Reference* const acrossRow = ownDirections ? Line(first, Dir::YAxis()) : yDir;
      rowDirections.push_back(alongRow);
      auto* child = RectangularPattern::Create(session, {Hole(kColumns * row)}, kColumns, 1,
                                               kPlateCell, kPlateCell, alongRow, acrossRow);
      for (int x = 1; x < kColumns; ++x) {
        EXPECT_TRUE(child->SetOccurrence({Hole(kColumns * row + x)}, x, 0));
      }
      rows.push_back(child);
    }
    auto* parent = RectangularPattern::Create(session, {rows[0]}, 1, kRows, kPlateCell, kPlateCell,
                                              xDir, yDir);
    for (int y = 1; y < kRows; ++y) EXPECT_TRUE(parent->SetOccurrence({rows[y]}, 0, y));
    return parent;
  }

  std::vector<Pattern*> rows;
  std::vector<Reference*> rowDirections;  // Along each row.
};

GeometryChangeForUpdate Lift(double by) {
  GeometryChangeForUpdate change;
  change.SetChange(kChangeTransform);
  change.SetTransform(Xform(Rot(), {0, 0, by}));
  return change;
}

TEST_F(UpdatePatternsTest, EachRigidOccurrenceTakesItsOwnFacesChangeAndAMissingOneNone) {
  auto* pattern = UserDefinedPattern::Create(session, {Hole(0)});
  ASSERT_TRUE(pattern->AddOccurrence({Hole(1)}, {Rot(), {kPlateCell, 0, 0}}));
  ASSERT_TRUE(pattern->AddOccurrence({Hole(2)}, {Rot(), {2 * kPlateCell, 0, 0}}));
  pattern->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, 0);
  ASSERT_TRUE(pattern->GetRigidOccurrences());
  // A spacing that may change: the occurrences do not share one transform.
  ASSERT_NE(pattern->GetSpacingBehaviour(), FacePatternSpacingBehaviourTypeFixed);

  // Only the second occurrence's face moved; the others stay where they are.
  EntityChangesForUpdate changes;
  changes.AddOrUpdateEntityChange(ZELMOBody(plate), HoleFace(1), Lift(2));
  UpdateManager update(session);
  update.RecordPatternOccurrenceTransforms(changes);
  for (int occurrence = 0; occurrence < 3; ++occurrence) {
    Xform moved;
    ASSERT_TRUE(update.GetOccurrenceTransform(pattern, occurrence, moved)) << occurrence;
    EXPECT_THAT(moved.translation, IsNear(Vec(0, 0, occurrence == 1 ? 2 : 0))) << occurrence;
  }

  // Occurrences that may change shape have no transform of their own.
  pattern->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  UpdateManager reshaped(session);
  reshaped.RecordPatternOccurrenceTransforms(changes);
  Xform still;
  ASSERT_TRUE(reshaped.GetOccurrenceTransform(pattern, 1, still));
  EXPECT_TRUE(still.IsIdentity());
  pattern->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, 0);

  // An occurrence without objects gets no entry.
  ASSERT_TRUE(pattern->ClearOccurrence(2));
  UpdateManager again(session);
  again.RecordPatternOccurrenceTransforms(changes);
  Xform moved;
  EXPECT_TRUE(again.GetOccurrenceTransform(pattern, 0, moved));
  EXPECT_FALSE(again.GetOccurrenceTransform(pattern, 2, moved));
}

// Each row of the plate's holes a child pattern and the three rows a parent. The second hole of
// the first row rose by 1 and the first hole of the second row by 2. How the parent behaves says
// whether a child's occurrences share the first transform found among them, take each their own,
// or stand still, and likewise for the parent's occurrences, the rows.
TEST_F(UpdatePatternsTest, APatternOfPatternsRecordsItsRowsAndItselfAsItBehaves) {
  Pattern* const parent = MakeRowsOfHoles();
  EntityChangesForUpdate changes;
  changes.AddOrUpdateEntityChange(ZELMOBody(plate), HoleFace(1), Lift(1));
  changes.AddOrUpdateEntityChange(ZELMOBody(plate), HoleFace(kColumns), Lift(2));

  // The rise recorded for each occurrence of the first row and of the parent; none for no entry.
  using Rises = std::vector<std::optional<double>>;
  const Rises none(kColumns);
  const struct {
    const char* name;
    StructureObjectBehaviourType behaviour;
    int level;
    Rises firstRow;
    Rises parent;
  } cases[] = {
      {"all rigid", StructureObjectBehaviourTypeAllRigid, 0, {1, 1, 1, 1}, {1, 1, 1}},
      {"leaf shape", StructureObjectBehaviourTypeChangeLeafShape, 0, {0, 0, 0, 0}, {0, 0, 0}},
      {"row spacing", StructureObjectBehaviourTypeChangeSpacing, 1, {0, 1, 0, 0}, {0, 0, 0}},
      {"rows' spacing", StructureObjectBehaviourTypeChangeSpacing, 2, {1, 1, 1, 1}, {1, 2, 0}},
      {"another level", StructureObjectBehaviourTypeChangeSpacing, 3, none, Rises(3)},
  };
  const auto recorded = [](const UpdateManager& update, Pattern* pattern, int count) {
    Rises rises(count);
    for (int occurrence = 0; occurrence < count; ++occurrence) {
      Xform moved;
      if (update.GetOccurrenceTransform(pattern, occurrence, moved)) {
        rises[occurrence] = moved.translation.z;
      }
    }
    return rises;
  };
  for (const auto& [name, behaviour, level, firstRow, parentRises] : cases) {
    SCOPED_TRACE(name);
    parent->SetStructureObjectBehaviourType(behaviour, level);
    UpdateManager update(session);
    update.RecordPatternOccurrenceTransforms(changes);
    EXPECT_EQ(recorded(update, rows[0], kColumns), firstRow);
    EXPECT_EQ(recorded(update, parent, 3), parentRises);
  }
}

// Under the second configure algorithm, a hole of the middle row widened by its radius widens every
// hole of every row when the rows' parent lets its leaves change shape: each copy of the change is
// taken about its own hole's axis, so that no hole moves.
TEST_F(UpdatePatternsTest, AWidenedHoleWidensEveryHoleOfRowsWhoseLeavesChangeShape) {
  Pattern* const parent = MakeRowsOfHoles();
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  std::vector<Tag> holes;
  for (int cell = 0; cell < kColumns * kRows; ++cell) holes.push_back(HoleFace(cell));
  const double volume = BodyVolume(plate);
  Relation* radius = Relation::CreateUnary(session, RelationTypeRadius, Ref(holes[kColumns + 1]));
  ASSERT_NE(radius, nullptr);
  ASSERT_EQ(session->OperationSetDragRelationValue(radius), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  constexpr double kWider = kPlateHoleRadius + 1;
  ASSERT_EQ(session->OperationStepDragRelationValue(radius, kWider), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);

  const double widening = pi * (kWider * kWider - kPlateHoleRadius * kPlateHoleRadius);
  EXPECT_TRUE(IsValidSolid(plate, volume - holes.size() * widening * kPlateThickness));
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    SCOPED_TRACE(cell);
    Vec position;
    Dir axis;
    double solved = 0;
    utils.GetGeometryData(holes[cell],
                          {.position = &position, .direction = &axis, .radius = &solved});
    EXPECT_NEAR(solved, kWider, 1e-9);
    const Vec centre((cell % kColumns + 0.5) * kPlateCell, (cell / kColumns + 0.5) * kPlateCell, 0);
    EXPECT_TRUE(AreLinesCoincident(position, axis, centre, Dir::ZAxis()));
  }
}

// A hole of rows whose parent changes their spacing moves with its row as one piece, so that its
// radius cannot change alone: the step has nothing to apply, and the plate stays as it was.
TEST_F(UpdatePatternsTest, AHoleOfRowsWhoseSpacingMayChangeIsNotWidenedAlone) {
  Pattern* const parent = MakeRowsOfHoles();
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  std::vector<Tag> holes;
  for (int cell = 0; cell < kColumns * kRows; ++cell) holes.push_back(HoleFace(cell));
  const double volume = BodyVolume(plate);
  Relation* radius = Relation::CreateUnary(session, RelationTypeRadius, Ref(holes[kColumns + 1]));
  ASSERT_NE(radius, nullptr);
  ASSERT_EQ(session->OperationSetDragRelationValue(radius), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragRelationValue(radius, kPlateHoleRadius + 1), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusNothingToApply) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);

  EXPECT_TRUE(IsValidSolid(plate, volume));
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    double solved = 0;
    utils.GetGeometryData(holes[cell], {.radius = &solved});
    EXPECT_NEAR(solved, kPlateHoleRadius, 1e-9) << cell;
  }
}

// Under the second configure algorithm, a hole dragged along rows of holes whose parent changes
// the spacing at the first level spaces every row anew, and alike: the dragged hole moves by the
// drag, a hole stays, the others keep even steps between them, and no row moves across. A row
// that lacks its first hole cannot be solved position by position: the rows then reach configure
// as whole patterns, and the hole left out of its row stays where it is.
struct RespacedRows {
  int dragged;
  int missing;  // The cell left out of its row, or -1.
};

class RespacedRowsTest : public UpdatePatternsTest,
                         public testing::WithParamInterface<RespacedRows> {};

TEST_P(RespacedRowsTest, AHoleDraggedAlongItsRowRespacesEveryRowAlike) {
  constexpr double kDrag = 0.2;
  const auto [dragged, missing] = GetParam();
  Pattern* const parent = MakeRowsOfHoles();
  if (missing >= 0) {
    auto* row = static_cast<RectangularPattern*>(rows[missing / kColumns]);
    ASSERT_TRUE(row->SetOccurrence({nullptr}, missing % kColumns, 0));
  }
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  ASSERT_EQ(session->IsStructureSupportedForSparseSolving(parent), missing < 0);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  std::vector<Tag> holes;
  for (int cell = 0; cell < kColumns * kRows; ++cell) holes.push_back(HoleFace(cell));
  const double volume = BodyVolume(plate);

  const auto centreX = [](int cell) { return (cell % kColumns + 0.5) * kPlateCell; };
  const auto centreY = [](int cell) { return (cell / kColumns + 0.5) * kPlateCell; };
  Select(holes[dragged]);
  const Vec at(centreX(dragged) + kPlateHoleRadius, centreY(dragged), 1);
  ASSERT_EQ(session->OperationSetDragLinear(at, Dir::XAxis(), at), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear(at + Vec(kDrag, 0, 0)), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(plate, volume));

  std::vector<double> x(holes.size());
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    SCOPED_TRACE(cell);
    Vec position;
    Dir axis;
    double radius = 0;
    utils.GetGeometryData(holes[cell],
                          {.position = &position, .direction = &axis, .radius = &radius});
    EXPECT_NEAR(radius, kPlateHoleRadius, 1e-9);
    EXPECT_TRUE(AreLinesCoincident(position, axis, {position.x, centreY(cell), 0}, Dir::ZAxis()));
    x[cell] = position.x;
    if (cell == missing) {
      EXPECT_NEAR(x[cell], centreX(cell), 1e-9);
    } else {
      EXPECT_NEAR(x[cell], x[cell % kColumns], 1e-9);  // As in the first row.
    }
  }
  EXPECT_NEAR(x[dragged], centreX(dragged) + kDrag, 1e-9);
  // Which hole stays is the solver's choice; the spacing follows from it.
  int fixedColumn = 0;
  while (fixedColumn < kColumns && std::abs(x[fixedColumn] - centreX(fixedColumn)) > 1e-9) {
    ++fixedColumn;
  }
  ASSERT_LT(fixedColumn, kColumns);
  const double spacing = kPlateCell + kDrag / (dragged % kColumns - fixedColumn);
  for (int column = 0; column < kColumns; ++column) {
    EXPECT_NEAR(x[column], centreX(fixedColumn) + (column - fixedColumn) * spacing, 1e-9) << column;
  }
}

// A hole of the first row, whose row leads; one of the middle row; the first of the last row;
// a hole of the first row with the last row lacking its first hole.
INSTANTIATE_TEST_SUITE_P(ByDraggedHole, RespacedRowsTest,
                         testing::Values(RespacedRows{1, -1}, RespacedRows{6, -1},
                                         RespacedRows{8, -1}, RespacedRows{1, 8}));
// With the first hole held, a hole of the first row dragged across the rows turns that row about
// its first hole, and every row turns alike about its own, its direction with it; the rows stay
// where the parent puts them.
TEST_F(UpdatePatternsTest, AHoleDraggedAcrossRowsWithAHeldFirstHoleTurnsEveryRowAndItsDirection) {
  constexpr double kDrag = 0.2;
  Pattern* const parent = MakeRowsOfHoles(/*ownDirections=*/true);
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  std::vector<Tag> holes;
  for (int cell = 0; cell < kColumns * kRows; ++cell) holes.push_back(HoleFace(cell));
  const double volume = BodyVolume(plate);
  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(holes[0])), nullptr);

  Select(holes[1]);
  const Vec at(1.5 * kPlateCell + kPlateHoleRadius, 0.5 * kPlateCell, 1);
  ASSERT_EQ(session->OperationSetDragLinear(at, Dir::YAxis(), at), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear(at + Vec(0, kDrag, 0)), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(plate, volume));

  // Each step along a row is the first row's, from its held hole to the dragged one.
  const Vec step(kPlateCell, kDrag, 0);
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    SCOPED_TRACE(cell);
    Vec position;
    Dir axis;
    utils.GetGeometryData(holes[cell], {.position = &position, .direction = &axis});
    const Vec first(0.5 * kPlateCell, (cell / kColumns + 0.5) * kPlateCell, 0);
    EXPECT_TRUE(AreLinesCoincident(position, axis, first + step * (cell % kColumns), Dir::ZAxis()));
  }
  for (int row = 0; row < kRows; ++row) {
    SCOPED_TRACE(row);
    Vec position;
    Dir along;
    utils.GetGeometryData(rowDirections[row]->GetEntityTag(),
                          {.position = &position, .direction = &along});
    EXPECT_THAT(Vec(along), IsNear(Vec(Dir(step))));
  }
}

// A whole row dragged across rows of holes whose parent changes its own spacing moves as one
// piece, and the parent spaces its rows anew: the dragged row moves by the drag, a row stays, and
// the rows keep even steps between them; no hole moves along its row.
class RespacedParentTest : public UpdatePatternsTest, public testing::WithParamInterface<int> {};

TEST_P(RespacedParentTest, AWholeRowDraggedAcrossRespacesTheRows) {
  constexpr double kDrag = 0.2;
  const int dragged = GetParam();
  Pattern* const parent = MakeRowsOfHoles();
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 2);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  std::vector<Tag> holes;
  for (int cell = 0; cell < kColumns * kRows; ++cell) holes.push_back(HoleFace(cell));
  const double volume = BodyVolume(plate);

  const auto centreY = [](int row) { return (row + 0.5) * kPlateCell; };
  for (int column = 0; column < kColumns; ++column) Select(holes[dragged * kColumns + column]);
  const Vec at(0.5 * kPlateCell + kPlateHoleRadius, centreY(dragged), 1);
  ASSERT_EQ(session->OperationSetDragLinear(at, Dir::YAxis(), at), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear(at + Vec(0, kDrag, 0)), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(plate, volume));

  std::vector<double> y(holes.size());
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    SCOPED_TRACE(cell);
    Vec position;
    Dir axis;
    utils.GetGeometryData(holes[cell], {.position = &position, .direction = &axis});
    const double x = (cell % kColumns + 0.5) * kPlateCell;
    EXPECT_TRUE(AreLinesCoincident(position, axis, {x, position.y, 0}, Dir::ZAxis()));
    y[cell] = position.y;
    EXPECT_NEAR(y[cell], y[cell - cell % kColumns], 1e-9);  // As the row's first hole.
  }
  const auto rowY = [&](int row) { return y[row * kColumns]; };
  EXPECT_NEAR(rowY(dragged), centreY(dragged) + kDrag, 1e-9);
  int fixedRow = 0;
  while (fixedRow < kRows && std::abs(rowY(fixedRow) - centreY(fixedRow)) > 1e-9) ++fixedRow;
  ASSERT_LT(fixedRow, kRows);
  const double spacing = kPlateCell + kDrag / (dragged - fixedRow);
  for (int row = 0; row < kRows; ++row) {
    EXPECT_NEAR(rowY(row), centreY(fixedRow) + (row - fixedRow) * spacing, 1e-9) << row;
  }
}

// The leading row, and the middle one.
INSTANTIATE_TEST_SUITE_P(ByDraggedRow, RespacedParentTest, testing::Values(0, 1));

// One hole offset among rows of holes whose parent lets the leaves change shape: every hole of the
// rows takes the same new radius about its own axis, so no leaf moves, and the plate gains what the
// hand figure of the rings gives. With the first hole left out of its row, the rows are solved
// whole rather than through their first leaves, and that hole keeps its radius.
class LeavesChangingShapeTest : public UpdatePatternsTest,
                                public testing::WithParamInterface<bool> {};

TEST_P(LeavesChangingShapeTest, AHoleOffsetResizesEveryHoleOfTheRowsInPlace) {
  constexpr double kOffset = 0.3;
  constexpr int kOffsetHole = kColumns + 1;
  const bool firstLeftOut = GetParam();
  Pattern* const parent = MakeRowsOfHoles();
  if (firstLeftOut) {
    ASSERT_TRUE(rows[0]->ClearOccurrence(0));
  }
  parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  std::vector<Tag> holes;
  for (int cell = 0; cell < kColumns * kRows; ++cell) holes.push_back(HoleFace(cell));
  const double volume = BodyVolume(plate);

  Select(holes[kOffsetHole]);
  ASSERT_EQ(session->OperationSetDragOffsetValues({holes[kOffsetHole]}, nullptr), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragOffsetValues({kOffset}), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);

  // A hole's face looks into the hole, so a positive offset narrows it.
  const double radius = kPlateHoleRadius - kOffset;
  const double ring =
      pi * (kPlateHoleRadius * kPlateHoleRadius - radius * radius) * kPlateThickness;
  const int narrowed = kColumns * kRows - (firstLeftOut ? 1 : 0);
  EXPECT_TRUE(IsValidSolid(plate, volume + narrowed * ring));
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    SCOPED_TRACE(cell);
    Vec position;
    Dir axis;
    double now = 0;
    utils.GetGeometryData(holes[cell], {.position = &position, .direction = &axis, .radius = &now});
    const Vec centre((cell % kColumns + 0.5) * kPlateCell, (cell / kColumns + 0.5) * kPlateCell, 0);
    EXPECT_TRUE(AreLinesCoincident(position, axis, centre, Dir::ZAxis()));
    EXPECT_NEAR(now, firstLeftOut && cell == 0 ? kPlateHoleRadius : radius, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryHoleOrFirstLeftOut, LeavesChangingShapeTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstLeftOut" : "Every"; });

// Two bolt circles of three holes, a sixth of a turn apart, in a plate 60 by 30; each circle a
// child pattern about its own axis, and the two a parent along x whose children's spacing may
// change.
class BoltCirclesTest : public SessionTest {
 protected:
  static constexpr double kBoltRadius = 8;
  static constexpr double kHoleRadius = 1.5;
  static constexpr double kStep = pi / 3;
  static constexpr int kHoles = 3;

  void SetUp() override {
    std::vector<Inset> insets;
    for (int cell = 0; cell < 2 * kHoles; ++cell) {
      const Vec at = OnCircle(cell, kBoltRadius);
      insets.push_back(RoundInset(at.x, at.y, kHoleRadius));
    }
    plate = MakeBlockWith(60, 30, 5, insets);
    for (int cell = 0; cell < 2 * kHoles; ++cell) {
      const Vec on = OnCircle(cell, kBoltRadius + kHoleRadius);
      holes.push_back(FaceAt(plate, {on.x, on.y, 1}));
    }
    std::vector<Pattern*> circles;
    for (int circle = 0; circle < 2; ++circle) {
      Reference* axis = Ref(session->CreateLine(centres[circle], Dir::ZAxis(), result));
      auto* pattern =
          CircularPattern::CreateOpen(session, {Ref(holes[kHoles * circle])}, kHoles, kStep, axis);
      for (int k = 1; k < kHoles; ++k) {
        ASSERT_TRUE(pattern->SetOccurrence({Ref(holes[kHoles * circle + k])}, k));
      }
      circles.push_back(pattern);
    }
    Reference* xDir = Ref(session->CreateLine({}, Dir::XAxis(), result));
    Reference* yDir = Ref(session->CreateLine({}, Dir::YAxis(), result));
    auto* parent = RectangularPattern::Create(session, {circles[0]}, 2, 1, 30, 30, xDir, yDir);
    ASSERT_TRUE(parent->SetOccurrence({circles[1]}, 1, 0));
    parent->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  }

  Vec OnCircle(int cell, double radius) const {
    const double angle = (cell % kHoles) * kStep;
    return centres[cell / kHoles] + Vec(std::cos(angle), std::sin(angle), 0) * radius;
  }

  const Vec centres[2] = {{15, 15, 0}, {45, 15, 0}};
  Tag plate = kNullTag;
  std::vector<Tag> holes;
};

// A hole of the second circle turned about its circle's axis turns the holes of both circles
// alike: each keeps its place on its circle, the steps between them stay even, and the dragged
// hole has turned by the drag.
TEST_F(BoltCirclesTest, AHoleTurnedAboutItsCircleTurnsEveryCircleAlike) {
  constexpr double kTurn = 0.05;
  constexpr int kDragged = kHoles + 1;
  const double volume = BodyVolume(plate);
  Select(holes[kDragged]);
  ASSERT_EQ(session->OperationSetDragRotate(centres[1], Vec(0, 0, 1)), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragRotate(kTurn), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(session->OperationEnd(), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(plate, volume));

  std::vector<double> angles;
  for (int cell = 0; cell < 2 * kHoles; ++cell) {
    SCOPED_TRACE(cell);
    Vec position;
    Dir axis;
    utils.GetGeometryData(holes[cell], {.position = &position, .direction = &axis});
    EXPECT_THAT(Vec(axis), IsNear(Vec(0, 0, 1)));
    const Vec out = position - centres[cell / kHoles];
    EXPECT_NEAR(std::hypot(out.x, out.y), kBoltRadius, 1e-9);
    angles.push_back(std::atan2(out.y, out.x));
  }
  EXPECT_NEAR(angles[kDragged], (kDragged % kHoles) * kStep + kTurn, 1e-9);
  const double step = angles[1] - angles[0];
  for (int cell = 0; cell < 2 * kHoles; ++cell) {
    EXPECT_NEAR(angles[cell], angles[0] + (cell % kHoles) * step, 1e-9) << cell;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
