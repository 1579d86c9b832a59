// Structure objects and solution changes as the application asks for them.

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

TEST_F(ApiTest, NothingIsTransformedBeforeASolve) {
  Double4x4 transform;
  transform.matrix[0][3] = 9;
  const Result<bool> moved = api.SolutionChangeIsTransformed(top, transform);
  EXPECT_FALSE(moved.value);
  EXPECT_EQ(moved.code, ResultTypeBadInput);
  EXPECT_EQ(transform.matrix[0][3], 9);
}

TEST_F(ApiTest, RigidGroupsAreKeptForReferencesAndMirrorsOnly) {
  const int reference = Ref(top);
  const int instance = Ok(api.CreateInstance(block, {}));
  Array<Array<int>> groups{{7}};
  EXPECT_EQ(api.StructureGetRigidObjectGroups(instance, groups).code, ResultTypeBadInput);
  EXPECT_EQ(api.StructureGetImpliedRigidObjectGroups(block, groups).code, ResultTypeBadInput);
  EXPECT_EQ(groups, (Array<Array<int>>{{7}}));
  Ok(api.StructureGetRigidObjectGroups(reference, groups));
  EXPECT_TRUE(groups.IsEmpty());

  // A reference in no structure has no top-level parent to hold the groups.
  Ok(api.StructureSetRigidObjectGroups({{reference}}));
  Ok(api.StructureGetRigidObjectGroups(reference, groups));
  EXPECT_TRUE(groups.IsEmpty());

  Array<int> members;
  EXPECT_EQ(api.StructureGetMemberObjects(reference, members).code, ResultTypeBadInput);
  int leader = 5;
  EXPECT_EQ(api.StructureGetBehaviour(reference, leader).code, ResultTypeBadInput);
  EXPECT_EQ(leader, 0);
}

// The groups name objects of the interaction, and the first object names the structure: anything
// else is refused, and the groups stay as they were.
TEST_F(ApiTest, RigidGroupsOfNothingAreRefused) {
  const int reference = Ref(top);
  const int gone = Ref(side);
  Ok(api.DestroyObject(gone));
  const Array<Array<int>> refused[] = {
      {}, {{}}, {{-1}}, {{987654}}, {{gone}}, {{reference, block}}, {{EdgeAt(block, {10, 6, 2})}},
  };
  for (const Array<Array<int>>& groups : refused) {
    EXPECT_EQ(api.StructureSetRigidObjectGroups(groups).code, ResultTypeBadInput)
        << groups.GetSize() << " groups";
  }
  Array<Array<int>> groups{{7}};
  Ok(api.StructureGetRigidObjectGroups(reference, groups));
  EXPECT_TRUE(groups.IsEmpty());
}

TEST_F(ApiTest, StructuresAreStandardisedOnlyBeforeAConfigure) {
  Array<int> first{1};
  Array<int> second{2};
  Ok(api.StandardiseStructures(first, second));
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_TRUE(second.IsEmpty());

  Ok(api.Destroy());
  EXPECT_EQ(api.StandardiseStructures(first, second).code, ResultTypeBadInput);
  Double4x4 transform;
  EXPECT_EQ(api.SolutionChangeIsTransformed(top, transform).code, ResultTypeFailure);
}

}  // namespace
}  // namespace ZELMO
