// What the update keeps of patterns after a step: the transform by which each occurrence moved.

#include <optional>

#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "model/structures_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using UpdatePatternsTest = StructuresTest;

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
  Reference* const xDir = Line({}, Dir::XAxis());
  Reference* const yDir = Line({}, Dir::YAxis());
  std::vector<Pattern*> rows;
  for (int row = 0; row < 3; ++row) {
    auto* child = RectangularPattern::Create(session, {Hole(kColumns * row)}, kColumns, 1,
                                             kPlateCell, kPlateCell, xDir, yDir);
    for (int x = 1; x < kColumns; ++x) {
      ASSERT_TRUE(child->SetOccurrence({Hole(kColumns * row + x)}, x, 0));
    }
    rows.push_back(child);
  }
  auto* parent =
      RectangularPattern::Create(session, {rows[0]}, 1, 3, kPlateCell, kPlateCell, xDir, yDir);
  for (int y = 1; y < 3; ++y) ASSERT_TRUE(parent->SetOccurrence({rows[y]}, 0, y));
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

}  // namespace
}  // namespace ZELMOUNIT017
