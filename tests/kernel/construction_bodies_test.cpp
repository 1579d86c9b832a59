// Bodies that carry construction bodies and relations of the toolkit.

#include "corvane/attribute.h"
#include "corvane/debug.h"
#include "corvane/topology.h"
#include "foundation/api_enums.h"
#include "gyx/relations.h"
#include "kernel/body_comparison.h"
#include "kernel/kernel_calls.h"
#include "kernel/part_files.h"
#include "kernel_access_test.h"
#include "support/scratch.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {
namespace {

// Checks how bodies answer once a second body is hung on them as a construction body, and how
// coincidence and offset relations are set on faces. A fixture builds a block and a cylinder anew
// for a test; they start as separate parts, and a test joins them with AddConstruction when it
// needs the pair. Queries on the parent then cover the construction body's items too, unless a
// flag limits them to the parent's own. Tests give result codes and output lists a stale value
// before a call, so that an answer has to come from the call itself.
class ConstructionBodyTest : public KernelAccessTest {
 protected:
  const ZELMOBody parent{MakeBlock(3, 2, 1)};
  const ZELMOBody construction{MakeCylinder(1, 1)};
};

TEST_F(ConstructionBodyTest, CountsWithItsParentAndPinsItDown) {
  std::vector<Tag> ownRegions, regions;
  // Both counts are read before the bodies are joined. Afterwards the parent's count would include
  // the cylinder's regions, and the sum below would count them twice.
  const int own = parent.GetRegions(kVersion, &ownRegions);
  const int its = construction.GetRegions(kVersion, nullptr);
  parent.AddConstruction(kVersion, construction.GetTag());
  EXPECT_EQ(parent.GetRegions(kVersion, &regions), own + its);
  // The parent's own regions lead the joined list in their old order, so an index into them stays
  // valid after the join.
  EXPECT_TRUE(std::equal(ownRegions.begin(), ownRegions.end(), regions.begin()));
  // The last argument limits the answer to the body's own items: 8 vertices of the block, and
  // further down 6 faces where the joined count is 6 + 3 = 9.
  EXPECT_EQ(parent.GetVertices(kVersion, nullptr, true), 8);
  std::vector<Tag> faces;
  EXPECT_EQ(parent.GetFaces(kVersion, &faces), 9);
  EXPECT_EQ(parent.GetFaces(kVersion, nullptr, true), 6);
  EXPECT_EQ(construction.GetFaces(kVersion, nullptr), 3);
  // The last face in the list comes from the cylinder, as construction faces follow the parent's.
  // Its owner is still the cylinder, while the parent query climbs one step further to the block.
  EXPECT_EQ(GetOwningBody(faces.back()), construction);
  EXPECT_EQ(GetOwningParentBody(kVersion, faces.back()), parent);
  // Joined bodies count as one part. After the detach below the count is 2 again.
  EXPECT_EQ(PartCount(), 1);
  // While joined, neither body can be copied or moved to another partition, not even the parent.
  // The copy refuses with a null body, the move with false.
  for (ZELMOBody body : {parent, construction}) {
    EXPECT_TRUE(body.Copy(kVersion).IsNull());
    EXPECT_FALSE(body.ChangePartition(kVersion, utils.PartitionCreateEmpty()));
  }

  construction.DetachConstruction(kVersion, false);
  EXPECT_EQ(PartCount(), 2);
  // Detaching lifts the block: the same Copy that gave a null body above now gives a real one.
  EXPECT_TRUE(parent.Copy(kVersion).IsBody());
}

// Runs on the base fixture, so no block or cylinder is built. A default-made ZELMOBody holds no
// tag, and its queries must answer with fixed values instead of failing.
TEST_F(KernelAccessTest, TheNullBodyAnswersWithThePresets) {
  ZELMOBody none;
  EXPECT_EQ(none.GetType(), SLB_BODY_type_minimum_c);
  EXPECT_FALSE(none.IsWireType());
  EXPECT_FALSE(none.IsWire());
  EXPECT_FALSE(none.IsConstruction(kVersion));
  // A null body has nothing to move, which counts as success. This differs from a joined body, for
  // which the same call gives false.
  EXPECT_TRUE(none.ChangePartition(kVersion, utils.PartitionCreateEmpty()));
  EXPECT_TRUE(none.GetParentBody(kVersion).IsNull());
  EXPECT_EQ(none.GetPartition(), kNullTag);
  EXPECT_EQ(none.GetRegions(kVersion, nullptr), 0);

  // The toolkit's items of no body: nothing, and the result says that the body was wrong.
  std::vector<Tag> items = {kNullTag};
  // The code is put back to Ok before each of the three queries, so a BadInput left by one cannot
  // pass for the answer of the next.
  ResultType result = ResultTypeOk;
  EXPECT_EQ(none.FindJointsById(kVersion, 0, &items, &result), 0);
  EXPECT_EQ(result, ResultTypeBadInput);
  result = ResultTypeOk;
  EXPECT_EQ(none.FindPlatesById(kVersion, 0, &items, &result), 0);
  EXPECT_EQ(result, ResultTypeBadInput);
  result = ResultTypeOk;
  EXPECT_EQ(none.IdentifyBlends(kVersion, nullptr, &result), 0);
  EXPECT_EQ(result, ResultTypeBadInput);
  // The refused searches leave the caller's list alone: the null tag put in beforehand is still
  // there. A caller must look at the result, not at the list.
  EXPECT_THAT(items, testing::ElementsAre(kNullTag));
  result = ResultTypeOk;
  // Deleting nothing is no error, unlike the searches above, which report BadInput for the same
  // body.
  none.Delete(kVersion, &result);
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(result, ResultTypeOk);
}

TEST_F(ConstructionBodyTest, ListsTheAttributesOfEveryConstructionBody) {
  const ZELMOBody second{MakeSphere(1, {10, 0, 0})};
  ResultType result = ResultTypeFailure;
  parent.AddConstruction(kVersion, construction.GetTag(), &result);
  parent.AddConstruction(kVersion, second.GetTag(), &result);
  // With a null list the call just counts. The test stops here if the join failed, since the
  // attribute checks below need both bodies attached.
  ASSERT_EQ(parent.GetConstructionBodies(kVersion, nullptr), 2);

  // The parent has none of this kind, and both of its construction bodies have one.
  const Tag definition = utils.AttDefCreate({.name = "TEST/TOOLS",
                                             .owner_classes = {SLB_CLASS_face},
                                             .fields = {{SLB_field_integer_c, "ints"}}});
  // Sized in advance because the two calls below write their new tags straight into its elements.
  std::vector<Tag> made(2);
  ASSERT_TRUE(utils.AttribCreateEmpty(BodyFaces(construction.GetTag())[0], definition, made[0]));
  ASSERT_TRUE(utils.AttribCreateEmpty(BodyFaces(second.GetTag())[0], definition, made[1]));

  std::vector<Tag> attribs;
  parent.GetAttribsOfAllDefs(kVersion, false, attribs);
  // Counting, not just finding, also catches an attribute listed twice, once through its own body
  // and once through the parent.
  EXPECT_EQ(std::ranges::count(attribs, made[0]), 1);
  EXPECT_EQ(std::ranges::count(attribs, made[1]), 1);
  // With true the search stays within the parent. The list still holds the tags of the call
  // before, so the check also needs the call to replace the old contents.
  parent.GetAttribsOfAllDefs(kVersion, true, attribs);
  EXPECT_THAT(attribs, testing::Not(testing::Contains(made[0])));
  // The search by one definition takes in the construction bodies as well: the parent has none of
  // this kind, so the 2 come from the cylinder and the sphere.
  EXPECT_EQ(parent.GetAllAttribs(kVersion, definition, attribs), 2);
}

// Loose geometry: the body's own, then each construction body's; a tag that is no body has none.
TEST_F(ConstructionBodyTest, ListsTheLooseGeometryOfItsConstructionBodiesAfterItsOwn) {
  const Tag own = utils.PointCreate({0, 0, 5});
  const Tag theirs = utils.PointCreate({0, 0, 6});
  // Each point is given to its body while the two are still separate, so the order seen later
  // comes from the listing and not from the order of the join.
  ASSERT_TRUE(parent.AddGeoms({own}));
  ASSERT_TRUE(construction.AddGeoms({theirs}));
  parent.AddConstruction(kVersion, construction.GetTag());
  std::vector<Tag> geoms = {kNullTag};
  EXPECT_TRUE(parent.GetGeoms(kVersion, geoms));
  EXPECT_THAT(geoms, testing::ElementsAre(own, theirs));
  // The listing goes down from parent to construction body and not back up: the cylinder gives its
  // own point and not the block's.
  EXPECT_TRUE(construction.GetGeoms(kVersion, geoms));
  EXPECT_THAT(geoms, testing::ElementsAre(theirs));
  // A face tag wrapped as a body is refused, and the list, which still held the cylinder's point,
  // is emptied. On this failure the output does not keep its old contents.
  EXPECT_FALSE(ZELMOBody(BodyFaces(parent.GetTag())[0]).GetGeoms(kVersion, geoms));
  EXPECT_THAT(geoms, testing::IsEmpty());
}

TEST_F(ConstructionBodyTest, TravelsInItsParentsFileAndStaysInTheModel) {
  parent.AddConstruction(kVersion, construction.GetTag());
  const ScratchFile file("parent.cv_t");
  std::vector<Tag> parts;
  // Just the parent's tag is handed over; the cylinder goes along because it is attached.
  ASSERT_TRUE(TransmitPartToFile(kVersion, {parent.GetTag()}, file.Path()));
  // Writing the file must not detach the cylinder from the block in the session.
  EXPECT_TRUE(construction.IsConstruction(kVersion));
  ReceivePartFileWithRetries(file.Path(), parts, nullptr, 1);
  ASSERT_EQ(parts.size(), 1u);
  // The received copy has the block's 6 faces and the cylinder's 3, so the attachment survived the
  // round trip.
  EXPECT_EQ(ZELMOBody(parts[0]).GetFaces(kVersion, nullptr), 9);
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, parent, ZELMOBody(parts[0])));
  // The counter-check: a plain block of the same size does not match the parent, as it lacks the
  // cylinder. Without this line a comparison that says yes to anything would pass.
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, parent, ZELMOBody(MakeBlock(3, 2, 1))));
}

// A difference that the kernel finds leaves the code 0; construction bodies that do not pair off
// give 5, whatever the kernel says of the bodies themselves.
TEST_F(ConstructionBodyTest, ComparisonTellsTheKernelsDifferenceFromUnpairedConstructionBodies) {
  // Returns the verdict and checks the code on the way, as the two are separate answers. The code
  // starts at BadInput, which no case here expects, so the call has to set it.
  const auto compare = [](ZELMOBody first, ZELMOBody second, ResultType expected) {
    kernel_calls::Released<SLB_DEBUG_BODY_compare_r_s, SLB_DEBUG_BODY_compare_r_f> comparison;
    ResultType result = ResultTypeBadInput;
    const bool same = CompareBodies(kVersion, first, second, {}, comparison, result);
    EXPECT_EQ(result, expected);
    return same;
  };
  const ZELMOBody bare(MakeBlock(3, 2, 1));
  // An independent copy of the joined pair, with its own block and cylinder. It shows that
  // construction bodies pair off by shape and not by tag.
  const ZELMOBody twin(MakeBlock(3, 2, 1));
  twin.AddConstruction(kVersion, MakeCylinder(1, 1));
  // The blocks differ in height, 1 against 2. The verdict is false but the code is Ok, since the
  // comparison itself went through.
  EXPECT_FALSE(compare(bare, ZELMOBody(MakeBlock(3, 2, 2)), ResultTypeOk));
  EXPECT_TRUE(compare(bare, ZELMOBody(MakeBlock(3, 2, 1)), ResultTypeOk));
  parent.AddConstruction(kVersion, construction.GetTag());
  EXPECT_TRUE(compare(parent, twin, ResultTypeOk));
  // The outer blocks are equal here; just the cylinder has no partner on the other side. That
  // gives the failure code, where a difference in shape gave Ok.
  EXPECT_FALSE(compare(parent, bare, ResultTypeFailure));
}

// Each face is asked once: the faces that the first of a group answers are not asked again, and a
// face that is coincident with nothing makes no group. A construction body's faces take part.
TEST_F(ConstructionBodyTest, CoincidentFacesMakeOneGroupEach) {
  const ZELMOBody other{MakeBlock(1, 1, 1, {10, 0, 0})};
  parent.AddConstruction(kVersion, other.GetTag());
  // The pairs lie in the planes z = 0 and z = 1, and the blocks are far apart. The faces need not
  // touch or overlap to be set coincident.
  const std::vector<Tag> bottoms = {FaceAt(parent.GetTag(), {1, 1, 0}),
                                    FaceAt(other.GetTag(), {10.5, 0.5, 0})};
  const std::vector<Tag> tops = {FaceAt(parent.GetTag(), {1, 1, 1}),
                                 FaceAt(other.GetTag(), {10.5, 0.5, 1})};
  ResultType result = ResultTypeFailure;
  ToolkitFaceSetCoincident(kVersion, bottoms, &result);
  ASSERT_EQ(result, ResultTypeOk);
  ToolkitFaceSetCoincident(kVersion, tops, &result);
  ASSERT_EQ(result, ResultTypeOk);

  // Starts with a stale group, so a count of 2 alone is not enough: the loop below would meet the
  // null tag if the old entry were kept.
  std::vector<std::vector<Tag>> groups = {{kNullTag}};
  // Two groups from twelve faces. The sides that both blocks have at y = 0 also share a plane but
  // carry no relation, so groups follow the relations set and not the geometry.
  ASSERT_EQ(parent.GetCoincidentFaceGroups(kVersion, groups), 2);
  std::vector<Tag> grouped;
  for (const std::vector<Tag>& group : groups) {
    EXPECT_EQ(group.size(), 2u);
    grouped.insert(grouped.end(), group.begin(), group.end());
  }
  // Two groups of two that together hold these four tags leave no room for a face listed twice.
  // The order of groups and faces is left open.
  EXPECT_THAT(grouped, testing::UnorderedElementsAre(bottoms[0], bottoms[1], tops[0], tops[1]));
  // A block with no relations gives 0 and clears the groups of the previous call.
  EXPECT_EQ(ZELMOBody(MakeBlock(1, 1, 1, {20, 0, 0})).GetCoincidentFaceGroups(kVersion, groups), 0);
  EXPECT_TRUE(groups.empty());
}

TEST_F(ConstructionBodyTest, RelationsAreMadeExtractedAndRestored) {
  const Tag top = FaceAt(parent.GetTag(), {1, 1, 1});
  const Tag bottom = FaceAt(parent.GetTag(), {1, 1, 0});
  // Tries one opposed offset between top and bottom, and checks that the return value and the
  // result code agree.
  const auto makeOffset = [&](double distance) {
    ResultType result = ResultTypeFailure;
    const OffsetItem item = {{top}, {bottom}, distance, GYX_dominance_none_c, GYX_offset_opposed_c};
    const bool made = parent.MakeOffsetFaces(kVersion, {item}, 1e-6, 1e-5, &result);
    EXPECT_EQ(made, result == ResultTypeOk);
    return made;
  };
  // The block is 1 high, so 0.5 does not fit the faces and nothing is made. The distance states
  // what the model already has; it does not move a face.
  EXPECT_FALSE(makeOffset(0.5));
  EXPECT_EQ(parent.RestoreRelations(kVersion), RelationsOutcome::kNothingStored);
  ASSERT_TRUE(makeOffset(1));
  // The order of these calls is the test. Restoring came to nothing above because nothing had been
  // extracted; now the first extraction stores the relation, a second finds it already taken out,
  // and restoring brings it back.
  EXPECT_EQ(parent.ExtractRelations(kVersion, nullptr), RelationsOutcome::kOk);
  EXPECT_EQ(parent.ExtractRelations(kVersion, nullptr), RelationsOutcome::kAlreadyExtracted);
  EXPECT_EQ(parent.RestoreRelations(kVersion), RelationsOutcome::kOk);
}

// A block with a pocket 30 deep: the top and the pocket's floor face the same way, 10 apart.
TEST_F(ConstructionBodyTest, TheOpposedOffsetsGoFirstAndAFailureOffersNothingMore) {
  const ZELMOBody body{MakeBlockWith(40, 30, 40, {RectangularInset(10, 10, 20, 20, 30)})};
  const Tag top = FaceAt(body.GetTag(), {5, 5, 40});
  const Tag bottom = FaceAt(body.GetTag(), {5, 5, 0});
  const Tag floor = FaceAt(body.GetTag(), {15, 15, 30});
  const OffsetItem wall = {{top}, {bottom}, 40, GYX_dominance_symmetric_c, GYX_offset_opposed_c};
  // The floor at height 30 lies 10 below the top at height 40, so the aligned distance is 30 - 40
  // = -10. The opposed wall takes the plain thickness, 40.
  const OffsetItem step = {{top}, {floor}, -10, GYX_dominance_second_c, GYX_offset_aligned_c};
  const OffsetItem nothing = {{}, {}, 5, GYX_dominance_none_c, GYX_offset_opposed_c};
  // Asks whether the face has a relation of this kind; the two null pointers say that no details
  // are wanted.
  const auto related = [&](Tag face, GYX_offset_type type) {
    return ToolkitFaceFindOffsetRelations(kVersion, face, type, nullptr, nullptr);
  };

  // A wall that is no wall fails the opposed call, and the aligned step is never offered.
  OffsetItem wrongWall = wall;
  // The block is 40 thick, so a wall of 35 cannot hold.
  wrongWall.distance = 35;
  ResultType result = ResultTypeOk;
  // The step is valid and stands first in the list, yet the next checks find no relation on the
  // floor. So the kinds are offered opposed first, not in list order, and the failure stops the
  // rest.
  EXPECT_FALSE(body.MakeOffsetFaces(kVersion, {step, wrongWall}, 1e-6, 1e-5, &result));
  EXPECT_NE(result, ResultTypeOk);
  EXPECT_FALSE(related(floor, GYX_offset_aligned_c));
  EXPECT_FALSE(related(bottom, GYX_offset_opposed_c));

  // An item without faces is passed over; the others are made, whatever their order.
  EXPECT_TRUE(body.MakeOffsetFaces(kVersion, {step, nothing, wall}, 1e-6, 1e-5, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(related(floor, GYX_offset_aligned_c));
  EXPECT_TRUE(related(bottom, GYX_offset_opposed_c));

  // With nothing to offer no call is made, which is no failure; one kind of nothing is.
  result = ResultTypeFailure;
  // The result goes in as Failure, so Ok must be written even though there is nothing to do.
  EXPECT_TRUE(body.MakeOffsetFaces(kVersion, {}, 1e-6, 1e-5, &result));
  EXPECT_EQ(result, ResultTypeOk);
  // MakeOffset takes a single kind, and an empty list is bad input there. A caller that may have
  // no items should go through MakeOffsetFaces.
  EXPECT_FALSE(body.MakeOffset(kVersion, {}, 1e-6, 1e-5, GYX_offset_opposed_c, &result));
  EXPECT_EQ(result, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMOUNIT017
