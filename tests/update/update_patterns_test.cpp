// What the update keeps of patterns after a step: the transform by which each occurrence moved.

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

  // An occurrence without objects gets no entry.
  ASSERT_TRUE(pattern->ClearOccurrence(2));
  UpdateManager again(session);
  again.RecordPatternOccurrenceTransforms(changes);
  Xform moved;
  EXPECT_TRUE(again.GetOccurrenceTransform(pattern, 0, moved));
  EXPECT_FALSE(again.GetOccurrenceTransform(pattern, 2, moved));
}

}  // namespace
}  // namespace ZELMOUNIT017
