// What an application can ask of an interaction, and the callbacks it hands it.

#include "corvane/entity.h"
#include "corvane/topology.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

using ::testing::ElementsAre;

// Builds a little state through the fixture's api object (references, marks, instances, geometry),
// reads it back and checks both the value and the result code. Calls meant to succeed go through
// Ok(), which yields their value, while refusals are compared by .code. The two empty functions
// are needed only for their addresses, which are registered as callbacks and compared after
// enquiries and after a rollback. Several tests change state and then roll back to a mark made
// earlier, so the order of their steps matters.
FeatureProcedureCallbackStatus RemoveNothing(int, const Array<Array<FeatureDefinitionData>>&, int) {
  return FeatureProcedureCallbackStatus(0);
}

void MoveNothing(int, int, const Double4x4&, ResultType&) {}

TEST_F(ApiTest, CallbacksAreGivenBackAndRollBackWithMarks) {
  int data = 0;
  // Only the address of data matters: the enquiry must give back the same pointer beside the text,
  // even though the callback itself is null.
  Ok(api.SetClashCallback(nullptr, &data, "clash"));
  void* storedData = nullptr;
  const char* storedText = nullptr;
  Ok(api.GetClashCallback(&storedData, &storedText));
  EXPECT_EQ(storedData, &data);
  EXPECT_STREQ(storedText, "clash");

  // This answer is the state that the mark captures and that the rollback at the end has to
  // restore.
  EXPECT_FALSE(Ok(api.IsRPFRemoveRecreateCallbacksSet()));
  const int mark = Ok(api.CreateMark());
  Ok(api.SetFeatureTransformCallback(&MoveNothing));
  Ok(api.SetRigidProceduralFeatureRemoveRecreateCallbacks(&RemoveNothing, nullptr));
  EXPECT_EQ(Ok(api.GetFeatureTransformCallback()), &MoveNothing);
  EXPECT_TRUE(Ok(api.IsRPFRemoveRecreateCallbacksSet()));
  RigidFeatureCallback remove = nullptr;
  // Both variables start opposite to the expected answer, so an enquiry that wrote nothing would
  // fail both checks.
  RigidFeatureCallback recreate = &RemoveNothing;
  Ok(api.GetRigidProceduralFeatureRemoveRecreateCallbacks(&remove, &recreate));
  EXPECT_EQ(remove, &RemoveNothing);
  EXPECT_EQ(recreate, nullptr);

  Ok(api.SetRigidProceduralFeatureRemoveRecreateCallbacks(nullptr, nullptr));
  EXPECT_FALSE(Ok(api.IsRPFRemoveRecreateCallbacksSet()));
  // One callback is set again after the clearing; otherwise the final false would hold even if the
  // rollback did nothing.
  Ok(api.SetRigidProceduralFeatureRemoveRecreateCallbacks(&RemoveNothing, nullptr));
  Ok(api.RollToMark(mark));
  EXPECT_EQ(Ok(api.GetFeatureTransformCallback()), nullptr);
  EXPECT_FALSE(Ok(api.IsRPFRemoveRecreateCallbacksSet()));
}

TEST_F(ApiTest, TheDefaultConnectorAxisCannotBeSetOverAnother) {
  const ConnectorAxisType initial = Ok(api.GetConnectorAxisType());
  // Setting the value already held is accepted. Once 3 is held, 0 is refused and the 3 stays.
  EXPECT_EQ(api.SetConnectorAxisType(initial).code, ResultTypeOk);
  Ok(api.SetConnectorAxisType(ConnectorAxisType(3)));
  EXPECT_EQ(api.SetConnectorAxisType(ConnectorAxisType(0)).code, ResultTypeBadInput);
  EXPECT_EQ(Ok(api.GetConnectorAxisType()), ConnectorAxisType(3));
}

TEST_F(ApiTest, ObjectsAreListedByTagAndType) {
  // A null array is allowed and gives the count alone.
  EXPECT_EQ(Ok(api.GetAllObjects(nullptr)), 0);
  const int first = Ref(top);
  const int second = Ref(side);
  // The stale 7 shows that a listing replaces the array's contents: the result is exactly {first,
  // second}, not {7, first, second}.
  Array<int> tags{7};
  EXPECT_EQ(Ok(api.GetAllObjects(&tags)), 2);
  EXPECT_THAT(tags, ElementsAre(first, second));
  EXPECT_EQ(Ok(api.GetObjectsOfType(ObjectTypeReference, &tags)), 2);
  EXPECT_EQ(Ok(api.GetObjectsOfType(ObjectTypeInteraction, &tags)), 0);
  EXPECT_EQ(Ok(api.GetObjectType(api.GetTag())), ObjectTypeInteraction);
  EXPECT_EQ(Ok(api.GetObjectType(first)), ObjectTypeReference);
  // A kernel body is no object of the interaction, yet asking its type succeeds and answers
  // Unknown.
  EXPECT_EQ(Ok(api.GetObjectType(block)), ObjectTypeUnknown);

  const int id = Ok(api.ObjectGetId(first));
  EXPECT_EQ(Ok(api.GetTagFromId(id)), first);
  // The same id is refused here and found below, once second has been given it.
  EXPECT_EQ(api.GetTagFromId(1000).code, ResultTypeBadInput);
  // A new id above the counter raises it, so that later ones stay clear of it.
  EXPECT_TRUE(Ok(api.SetTaggedEntityId(second, 1000)));
  EXPECT_EQ(Ok(api.GetTagFromId(1000)), second);
  EXPECT_EQ(Ok(api.GetNextEntityId()), 1001);
}

TEST_F(ApiTest, ABadIndexAnswersNothing) {
  const int reference = Ref(top);
  Ok(api.AddSelectedReference(reference));
  EXPECT_EQ(Ok(api.GetSelectedReferenceCount()), 1);
  EXPECT_EQ(Ok(api.GetSelectedReference(0)), reference);
  struct Row {
    const char* name;
    Result<int> answer;
    ResultType code;
  };
  // All the calls run while this table is built. One reference is selected, so index 0 is its only
  // valid index and 1 and -1 lie just outside. The other lists are empty, so 0 is already past
  // their end, and they answer Failure rather than BadInput.
  const Row rows[] = {
      {"selected", api.GetSelectedReference(1), ResultTypeBadInput},
      {"selected below 0", api.GetSelectedReference(-1), ResultTypeBadInput},
      {"instance", api.GetInstance(0), ResultTypeFailure},
      {"relation", api.GetRelation(0), ResultTypeFailure},
      {"section", api.GetSection(0), ResultTypeFailure},
      {"class", api.GetEquivalenceClass(0), ResultTypeFailure},
      {"circular", api.GetCircularPattern(0), ResultTypeFailure},
      {"mark", api.GetMark(0), ResultTypeFailure},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.answer.value, 0) << row.name;
    EXPECT_EQ(row.answer.code, row.code) << row.name;
  }
}

TEST_F(ApiTest, MarksAndIdsAreReportedAndRollBack) {
  EXPECT_EQ(api.GetCurrentMark(nullptr).code, ResultTypeBadInput);
  const int mark = Ok(api.CreateMark());
  bool atMark = false;
  EXPECT_EQ(Ok(api.GetCurrentMark(&atMark)), mark);
  EXPECT_TRUE(atMark);
  EXPECT_EQ(Ok(api.GetMarkCount()), 1);
  EXPECT_EQ(Ok(api.GetMark(0)), mark);

  // Asking for the next id uses it up: the answers are n, then n + 1, and after the rollback n
  // again.
  const int id = Ok(api.GetNextEntityId());
  EXPECT_EQ(Ok(api.GetNextEntityId()), id + 1);
  Ok(api.RollToMark(mark));
  EXPECT_EQ(Ok(api.GetNextEntityId()), id);
}

TEST_F(ApiTest, PartitionsAreAppendedAndTheOwnOneIsKept) {
  const int own = Ok(api.GetZELMOPartition());
  EXPECT_NE(own, 0);
  EXPECT_EQ(Ok(api.GetZELMOPartition()), own);
  Array<int> partitions;
  const int count = Ok(api.GetInteractionPartitions(partitions));
  // The second call appends to the same array. With a count of 2 the size becomes 4, and the own
  // partition, last in each run, sits at indices 1 and 3.
  Ok(api.GetInteractionPartitions(partitions));
  ASSERT_EQ(partitions.GetSize(), 2 * count);
  EXPECT_EQ(partitions[count - 1], own);
  EXPECT_EQ(partitions[2 * count - 1], own);
}

TEST_F(ApiTest, ReferencesAreFoundByTheirEntityAndInstance) {
  // Finding no reference is a success with the answer 0, not a failure.
  EXPECT_EQ(Ok(api.GetReference(top, 0)), 0);
  const int reference = Ref(top);
  EXPECT_EQ(Ok(api.GetReference(top, 0)), reference);
  // A tag of something that is not an instance stands for none.
  EXPECT_EQ(Ok(api.GetReference(top, reference)), reference);
  Array<int> all;
  EXPECT_EQ(Ok(api.GetReferences(&all)), 1);
  EXPECT_THAT(all, ElementsAre(reference));
}

TEST_F(ApiTest, AnInstanceKeepsOnlyTheRigidPartOfItsTransform) {
  const int instance = Ok(api.CreateInstance(block, {}));
  EXPECT_EQ(Ok(api.InstanceGetBody(instance)), block);
  EXPECT_EQ(Ok(api.InstanceGetPart(instance)), 0);
  // The placement is a quarter turn about z, taking x to y, with the translation (5, 0, -2) in the
  // last column.
  Double4x4 placement;
  placement.matrix[0][0] = 0;
  placement.matrix[0][1] = -1;
  placement.matrix[1][0] = 1;
  placement.matrix[1][1] = 0;
  placement.matrix[0][3] = 5;
  placement.matrix[2][3] = -2;
  Double4x4 given = placement;
  // Only the bottom row differs from placement. The instance must drop the 7 and the 3 and answer
  // with placement's own values.
  given.matrix[3][0] = 7;
  given.matrix[3][3] = 3;
  Ok(api.InstanceSetTransform(instance, given));
  EXPECT_EQ(Ok(api.InstanceGetTransform(instance)), placement);
  EXPECT_EQ(api.InstanceGetTransform(block).code, ResultTypeFailure);

  const int part = Ok(api.CreatePart({MakeBlock(1, 1, 1)}, {}, {}));
  const int placed = Ok(api.CreateInstance(part, {}));
  // An instance answers for either a body or a part: the enquiry that does not apply gives 0 and
  // still succeeds.
  EXPECT_EQ(Ok(api.InstanceGetBody(placed)), 0);
  EXPECT_EQ(Ok(api.InstanceGetPart(placed)), part);
}

TEST_F(ApiTest, GeometryThatAnEdgeUsesIsNotDeleted) {
  SLB_tag curve = 0;
  ASSERT_EQ(SLB_EDGE_ask_curve(EdgeAt(block, {5, 0, 4}), &curve), SLB_ERROR_none_c);
  EXPECT_EQ(api.GeometryDelete(curve).code, ResultTypeUnsuitableGeometry);
  bool live = false;
  // Kernel state is asked directly, since a refusal code alone would not show that the curve
  // survived.
  SLB_ENTITY_is(curve, &live);
  EXPECT_TRUE(live);
  EXPECT_EQ(Ok(api.GetBodyOfEntity(top)), block);
  EXPECT_EQ(api.GetBodyOfEntity(0).code, ResultTypeBadInput);
}

TEST_F(ApiTest, GeometryTheInteractionMadeIsDeleted) {
  const auto isLive = [](int entity) {
    bool live = false;
    SLB_ENTITY_is(entity, &live);
    return live;
  };
  const int line = Ok(api.CreateLine({}));
  Ok(api.GeometryDelete(line));
  EXPECT_FALSE(isLive(line));
  // A tag already deleted gets the same code as a face of the block, which the interaction did not
  // make.
  EXPECT_EQ(api.GeometryDelete(line).code, ResultTypeUnsuitableGeometry);
  EXPECT_EQ(api.GeometryDelete(top).code, ResultTypeUnsuitableGeometry);
  EXPECT_TRUE(isLive(top));
}

}  // namespace
}  // namespace ZELMO
