/*
 * Runs the model operations on small solids and checks what becomes of the references, relations,
 * mappings and tracking records that name their faces. A test finds faces by a point on them,
 * attaches references, performs one or more changes, and compares the volume and the records with
 * values worked out by hand. Where the toolkit is free to choose which tag lives on after a split
 * or merge, the tests look the survivor up and do not assume it. The fixture supplies the session,
 * the tracking data and a block of 10 x 6 x 4 with its named faces.
 */
#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "kernel/kernel_calls.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "support/shaping.h"
#include "update/mapping_data.h"
#include "update/model_test.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

std::set<Tag> FacesAndEdgesOf(Tag body) {
  std::set<Tag> entities;
  for (const Tag face : BodyFaces(body)) entities.insert(face);
  for (const Tag edge : BodyEdges(body)) entities.insert(edge);
  return entities;
}

// Takes the first set by value, so the caller's own set is not changed.
std::set<Tag> Without(std::set<Tag> all, const std::set<Tag>& some) {
  std::erase_if(all, [&](Tag tag) { return some.contains(tag); });
  return all;
}

// 100 x 60 x 40, with the half beyond x = 50 lowered by 10.
struct Step {
  // The pocket reaches 1 beyond the block on its open sides, so that no side of the tool coincides
  // with a side of the block. It removes 50 x 60 x 10, which leaves 210000.
  explicit Step(double y = 0)
      : body(CutPocket(MakeBlock(100, 60, 40, {0, y, 0}), {50, y - 1, 30}, {101, y + 61, 41})),
        high(FaceAt(body, {25, y + 30, 40})),
        riser(FaceAt(body, {50, y + 30, 35})),
        low(FaceAt(body, {75, y + 30, 30})) {}

  // The order matters: the faces are looked up on the body, so it has to be initialised first.
  Tag body, high, riser, low;
};

// 100 x 60 x 40, with a hole of radius 10 through its middle.
struct Drilled {
  Tag body = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
  // The axis stands at (50, 30), so the point at x = 60 lies on the wall of the hole. The hole
  // takes away 4000 pi.
  Tag hole = FaceAt(body, {60, 30, 20});
  Tag end = FaceAt(body, {100, 30, 20});
};

// 100 x 60 x 40, with a boss of radius 10 and height 20 on top.
struct Bossed {
  Tag body = AddBoss(MakeBlock(100, 60, 40), {30, 30, 40}, 10, 20);
  // The boss stands on z = 40 about (30, 30), so its wall is met at x = 40 and its cap at z = 60.
  // It adds 2000 pi.
  Tag wall = FaceAt(body, {40, 30, 50});
  Tag cap = FaceAt(body, {30, 30, 60});
};

// ---- The frame

TEST_F(ModelTest, MarksEachPartitionOnceAndLeavesNoMarkBehind) {
  const Tag partition = block.GetPartition();
  const Tag before = utils.PartitionAskPMark(partition);
  const Tag dead = utils.PointCreate({});
  utils.EntityDelete(dead);
  Model scope(session);
  // The first entity is alive and the second is not. The call has to fail as a whole, and the mark
  // of the partition must be the one it had before.
  EXPECT_FALSE(scope.CreatePMarks({top, dead}));
  EXPECT_EQ(utils.PartitionAskPMark(partition), before);

  ASSERT_TRUE(scope.CreatePMarks({top, bottom}));
  // Made after the marks were set, so the rollback on an error has to take it away again.
  const Tag point = utils.PointCreate({});
  EXPECT_FALSE(scope.HandleSLBError(5));
  EXPECT_FALSE(utils.IsEntity(point));
  EXPECT_EQ(utils.PartitionAskPMark(partition), before);
}

TEST_F(ModelTest, AFailureLeavesBodyReferencesAndTrackingDataAsTheyWere) {
  const Tag reference = Refer(top);
  // The face is looked up while its body lives, and the body is deleted afterwards, which leaves a
  // tag that names nothing.
  const Tag dead = FaceAt(MakeBlock(1, 1, 1, {50, 0, 0}), {50.5, 0.5, 1});
  utils.EntityDelete(GetOwningBodyTag(dead));

  // The block is only 4 high, so lowering its top by 5 would turn it inside out.
  EXPECT_NE(Offset({top}, -5), GYX_ERROR_none_c);
  // The four sides are parallel and never meet above the block, so nothing can close the gap that
  // the top would leave.
  EXPECT_NE(Model::FaceDelete(session, {top}, {}, tracking), GYX_ERROR_none_c);
  EXPECT_EQ(Offset({dead}, 1), GYX_ERROR_caller_failed_c);
  EXPECT_EQ(Model::FaceDelete(session, {dead}, {}, tracking), GYX_ERROR_caller_failed_c);
  EXPECT_EQ(Model::GeomTransform(session, {dead}, utils.TransfCreateTranslation({1, 0, 0})),
            Model::kOperationFailed);
  Tag tool = kNullTag;
  EXPECT_EQ(Model::FaceCopy(session, {dead}, {}, tool, tracking), GYX_ERROR_caller_failed_c);
  // The output argument must stay null when the copy is refused.
  EXPECT_EQ(tool, kNullTag);
  // A line cuts nothing.
  std::vector<ZELMOBody> sections;
  kernel_calls::TrackResult cuts;
  EXPECT_EQ(Model::BodyMakeSection(session, {block}, {utils.LineCreate({0, 3, 0}, Dir(1, 0, 0))},
                                   sections, cuts),
            Model::kOperationFailed);
  EXPECT_THAT(sections, IsEmpty());

  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
  EXPECT_EQ(EntityOf(reference), top);
  EXPECT_THAT(Changes(), IsEmpty());
  // A change puts tracking attributes on the body while it runs. A refused one must take them off
  // as well.
  EXPECT_EQ(CountAttributes(block.GetTag(), session->GetReferenceTrackingAttdef()), 0);
}

// ---- References and tracking data through a face change

TEST_F(ModelTest, AReferenceStaysOnAFaceThatMoves) {
  const Tag reference = Refer(top);
  bool facesCreatedOrDeleted = false;
  ASSERT_EQ(Offset({top}, 1, {.facesCreatedOrDeleted = &facesCreatedOrDeleted}), GYX_ERROR_none_c);

  // The height grows from 4 to 5, which gives 10 x 6 x 5.
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 300));
  EXPECT_EQ(EntityOf(reference), top);
  EXPECT_FALSE(facesCreatedOrDeleted);
  EXPECT_THAT(Marked(TrackingDataTypeModified), Contains(top));
  EXPECT_FALSE(Marked(TrackingDataTypeModified).contains(bottom));
  // The counts agree, so beside the modified entities there is no record of a split, a merge, a
  // creation or a deletion.
  EXPECT_EQ(Changes().size(), Marked(TrackingDataTypeModified).size());
  EXPECT_EQ(CountAttributes(block.GetTag(), session->GetReferenceTrackingAttdef()), 0);
}

// Without profiles there are no sheets to hide, so an update changes faces as anything else does.
TEST_F(ModelTest, AFaceMovedDuringAnUpdateWithoutProfilesIsTrackedAsAlways) {
  session->CreateUpdateManager();
  ASSERT_NE(session->GetUpdateManager(), nullptr);
  const Tag reference = Refer(top);

  ASSERT_EQ(Move({top}, {0, 0, 2}), GYX_ERROR_none_c);

  EXPECT_TRUE(IsValidSolid(block.GetTag(), 360));
  EXPECT_NEAR(BodyVolume(block.GetTag()), 360, 1e-6);
  // The top is now at z = 6 and still has its old tag.
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 6}), top);
  EXPECT_EQ(EntityOf(reference), top);
  EXPECT_THAT(Marked(TrackingDataTypeModified), Contains(top));
  EXPECT_FALSE(Marked(TrackingDataTypeModified).contains(bottom));
}

TEST_F(ModelTest, AReferenceStaysOnOnePieceOfAFaceThatSplits) {
  const Drilled part;
  const Tag reference = Refer(part.end);
  // Without this the update data read further down is not asked for.
  session->TrackingSetReportUpdateData(true);
  bool facesCreatedOrDeleted = false;
  ASSERT_EQ(Move({part.hole}, {45, 0, 0}, {.facesCreatedOrDeleted = &facesCreatedOrDeleted}),
            GYX_ERROR_none_c);
  // The axis moves to x = 95, 5 short of the end face, so a segment of the circle falls outside.
  // What remains of the circle is 200 pi / 3 + 25 sqrt(3), times the height of 40.
  EXPECT_TRUE(IsValidSolid(part.body, 240000 - 40 * (200 * pi / 3 + 25 * std::sqrt(3))));

  // The opening runs from about y = 21.3 to 38.7, so these two points lie on either side of it.
  std::set<Tag> pieces = {FaceAt(part.body, {100, 5, 20}), FaceAt(part.body, {100, 55, 20})};
  // One piece must have kept the old tag. Erasing it leaves the new piece, which is what the split
  // record lists as its product.
  ASSERT_EQ(pieces.erase(part.end), 1u);
  const Change split{TrackingDataTypeSplit, {part.end}, pieces};
  EXPECT_EQ(EntityOf(reference), part.end);
  EXPECT_EQ(std::ranges::count(Changes(), split), 1);
  EXPECT_THAT(ChangesIn(session->TrackingGetZELMOUpdateData()), ElementsAre(split));
  EXPECT_TRUE(facesCreatedOrDeleted);
  EXPECT_EQ(CountAttributes(part.body, session->GetReferenceTrackingAttdef()), 0);
}

// Whichever of the two faces the toolkit keeps, and in every body of the change.
TEST_F(ModelTest, AReferenceFollowsAMergeAndComesBackWithARollback) {
  // The second part lies 100 further along y, so the two bodies do not touch and one call changes
  // both.
  const Step first, second(100);
  const Tag onHigh = Refer(first.high), onLow = Refer(second.low), onRiser = Refer(second.riser);
  const std::set<Tag> before = FacesAndEdgesOf(first.body);
  // Rollback has to be enabled and the body handed over before the mark is made, as the mark is
  // what the session returns to.
  session->EnableRollback();
  session->BodyProcessInput(ZELMOBody(first.body));
  const Tag mark = session->CreateMark();

  // Raising the low faces by 10 brings them level with the high ones, and each pair becomes one
  // face.
  ASSERT_EQ(Offset({first.low, second.low}, 10), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(first.body, 240000));
  // The point lies where the riser stood, so it can only be found on the merged face.
  EXPECT_EQ(EntityOf(onHigh), FaceAt(first.body, {50, 30, 40}));
  EXPECT_EQ(EntityOf(onLow), FaceAt(second.body, {50, 130, 40}));
  EXPECT_EQ(EntityOf(onRiser), kNullTag);

  session->RollToMark(mark);
  EXPECT_TRUE(IsValidSolid(first.body, 210000));
  EXPECT_EQ(FacesAndEdgesOf(first.body), before);
  EXPECT_EQ(EntityOf(onHigh), first.high);
  EXPECT_EQ(EntityOf(onLow), second.low);
  // The riser had vanished and its reference named nothing. The rollback must join the two again,
  // not merely restore the face.
  EXPECT_EQ(EntityOf(onRiser), second.riser);
}

TEST_F(ModelTest, TwoReferencesThatMergeBecomeOneThatKeepsTheRelationsOfBoth) {
  for (const bool mergeCallbackData : {false, true}) {
    const Step part;
    const std::set<Tag> before = FacesAndEdgesOf(part.body);
    // The tops face along z and the ends along x, so the relation holds before and after the
    // offset.
    const auto squareTo = [&](Tag face, double x) {
      const Tag end = FaceAt(part.body, {x, 30, 10});
      return Relation::CreateBinary(session, RelationTypePerpendicular, Ref(face), Ref(end));
    };
    Relation* ofHigh = squareTo(part.high, 0);
    Relation* ofLow = squareTo(part.low, 100);
    // Making the part and its references may have left records, and the comparisons below are
    // exact.
    session->GetTrackingManager()->ClearData();
    session->TrackingSetMergeCallbackData(mergeCallbackData);

    ASSERT_EQ(Offset({part.low}, 10), GYX_ERROR_none_c);
    const Tag survivor = utils.IsEntity(part.high) ? part.high : part.low;
    EXPECT_THAT(Ref(survivor)->GetUsers<Relation>(), testing::UnorderedElementsAre(ofHigh, ofLow));
    // Tags are plain integers, so the sum of the two less the survivor is the tag that was lost.
    // No reference may still be filed under it.
    EXPECT_EQ(session->FindInReferenceMap(part.high + part.low - survivor), nullptr);

    const std::set<Tag> after = FacesAndEdgesOf(part.body);
    const Change merge{TrackingDataTypeMerged, {part.high, part.low}, {survivor}};
    EXPECT_EQ(std::ranges::count(Changes(), merge), 1);
    // The riser, the edges that went and the face that was absorbed all count as deleted, the last
    // one in addition to its place in the merge record.
    EXPECT_EQ(Marked(TrackingDataTypeDeleted), Without(before, after));
    EXPECT_EQ(Marked(TrackingDataTypeCreated), Without(after, before));
  }
}

// The floor of a slot raised to the tops takes both in and keeps its tag, though it had no
// reference in their instance: one reference moves onto it, and the other's relations go to that
// one, so that no relation loses an end. A reference of the floor in another instance changes
// nothing of that.
TEST_F(ModelTest, TopsMergedIntoARaisedFloorKeepTheRelationsOfBoth) {
  for (const bool floorReferencedElsewhere : {false, true}) {
    SCOPED_TRACE(floorReferencedElsewhere);
    const Tag slotted = CutPocket(MakeBlock(100, 60, 40), {40, -1, 20}, {60, 61, 41});
    const Tag floor = FaceAt(slotted, {50, 30, 20});
    // This reference belongs to a second instance, so the floor still has none in the instance of
    // the two relations.
    if (floorReferencedElsewhere) Ref(floor, Instance::Create(session, ZELMOBody(slotted)));
    const auto squareTo = [&](const SLB_vector_s& onTop, double x) {
      const Tag end = FaceAt(slotted, {x, 30, 10});
      return Relation::CreateBinary(session, RelationTypePerpendicular, Ref(FaceAt(slotted, onTop)),
                                    Ref(end));
    };
    Relation* ofLeft = squareTo({20, 30, 40}, 0);
    Relation* ofRight = squareTo({80, 30, 40}, 100);

    ASSERT_EQ(Offset({floor}, 20), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidSolid(slotted, 240000));
    // The floor rises from 20 to 40 and is the face that survives, so the tags of both tops are
    // gone.
    ASSERT_EQ(FaceAt(slotted, {50, 30, 40}), floor);
    Reference* merged = session->FindInReferenceMap(floor);
    ASSERT_NE(merged, nullptr);
    EXPECT_THAT(merged->GetUsers<Relation>(), testing::UnorderedElementsAre(ofLeft, ofRight));
    // A relation that lost an end would still be among the users above, so the ends are counted
    // separately.
    EXPECT_EQ(ofLeft->GetNumReferences(), 2);
    EXPECT_EQ(ofRight->GetNumReferences(), 2);
  }
}

// Offset relations that read a top's normal reversed go on reading it so once both tops have merged
// into the raised floor: whichever reference took the floor, the one each relation now holds names
// the same face, seen the same way.
TEST_F(ModelTest, RelationsKeepHowTheyReadMergedTops) {
  const Tag slotted = CutPocket(MakeBlock(100, 60, 40), {40, -1, 20}, {60, 61, 41});
  const Tag floor = FaceAt(slotted, {50, 30, 20});
  Reference* bottom = Ref(FaceAt(slotted, {50, 30, 0}));
  std::vector<Relation*> offsets;
  for (const double x : {20, 80}) {
    Reference* top = Ref(FaceAt(slotted, {x, 30, 40}));
    Relation* offset = Relation::CreateBinary(session, RelationTypeOffset, top, bottom);
    ASSERT_NE(offset, nullptr);
    // The sense is turned without measuring the relation anew, so the value set here is what the
    // merge has to carry over.
    offset->SetReferenceSense(top, false, /*remeasure=*/false);
    offsets.push_back(offset);
  }

  ASSERT_EQ(Offset({floor}, 20), GYX_ERROR_none_c);
  Reference* merged = session->FindInReferenceMap(floor);
  ASSERT_NE(merged, nullptr);
  ASSERT_THAT(merged->GetUsers<Relation>(), testing::UnorderedElementsAreArray(offsets));
  for (const Relation* offset : offsets) {
    // One of the relations had to move to another reference. Its reversed sense must go with it,
    // and the sense at the bottom must stay as it was.
    EXPECT_FALSE(offset->GetReferenceSense(merged));
    EXPECT_TRUE(offset->GetReferenceSense(bottom));
  }
}

TEST_F(ModelTest, MappingsFollowAMergeAndLoseWhatIsDeleted) {
  const Step part;
  auto* mapping = new MappingData(session);
  mapping->AddEntry(1, part.high, false);
  mapping->AddEntry(2, part.low, false);
  mapping->AddEntry(3, part.riser, false);
  const std::vector<MappingData*> mappings = {mapping};

  ASSERT_EQ(Offset({part.low}, 10, {.mappings = &mappings}), GYX_ERROR_none_c);
  const Tag survivor = FaceAt(part.body, {50, 30, 40});
  // Both tops end up as the same face under their own keys, and entry 3 disappears with the riser.
  EXPECT_THAT(mapping->GetEntries(), ElementsAre(Pair(1, survivor), Pair(2, survivor)));
}

// ---- Clashes

TEST_F(ModelTest, TheApplicationIsAskedAboutAClashAndMayRefuseIt) {
  const Drilled part;
  Tags met;
  // The callback captures nothing and writes to the list through the data pointer, so the list has
  // to outlive every change that can clash.
  session->SetClashCallback(
      [](int, ClashType, const ZELMO::Array<int>&, const ZELMO::Array<int>& fixed,
         const ZELMO::Array<int>&, void* data, ClashCallbackBehaviour* behaviour) {
        *static_cast<Tags*>(data) = fixed.AsVector();
        *behaviour = ClashCallbackBehaviourFail;
      },
      &met, "");
  // The hole reaches x = 105 and breaks through the end face, which is the face the callback must
  // be told about.
  EXPECT_NE(Move({part.hole}, {45, 0, 0}), GYX_ERROR_none_c);
  EXPECT_THAT(met, Contains(part.end));
  EXPECT_TRUE(IsValidSolid(part.body, 240000 - 4000 * pi));
}

// Whatever throws inside the toolkit's change, here the application's answer to a clash, refuses
// the change with a code and leaves the body as it was.
TEST_F(ModelTest, AChangeThatThrowsInsideTheToolkitIsRefusedAndLeavesTheBodyAsItWas) {
  const Drilled part;
  const std::vector<Tag> faces = BodyFaces(part.body);
  session->SetClashCallback(
      [](int, ClashType, const ZELMO::Array<int>&, const ZELMO::Array<int>&,
         const ZELMO::Array<int>&, void*, ClashCallbackBehaviour*) {
        // The exception must not leave the operation: the caller gets an error code in its place.
        throw std::length_error("cannot create std::vector larger than max_size()");
      },
      nullptr, "");
  EXPECT_EQ(Move({part.hole}, {45, 0, 0}), SLB_ERROR_internal_c);
  EXPECT_EQ(BodyFaces(part.body), faces);
  EXPECT_TRUE(IsValidSolid(part.body, 240000 - 4000 * pi));
  // The hole now ends at x = 65, far from the end face, so no clash arises. It shows that the
  // session and the body can still be used after the failure.
  EXPECT_EQ(Move({part.hole}, {5, 0, 0}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(part.body, 240000 - 4000 * pi));
  EXPECT_EQ(FaceAt(part.body, {65, 30, 20}), part.hole);
}

TEST_F(ModelTest, TheInteractionDecidesOnDistantClashesAndMerging) {
  const Tag pocketed = MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)});
  const Tag floor = FaceAt(pocketed, {50, 30, 30});
  // The floor would go from z = 30 to z = -5, through the bottom of the block, although the two
  // faces are not neighbours.
  EXPECT_EQ(Offset({floor}, -35), GYX_ERROR_distant_clash_c);
  session->SetRepairDistantClashMode(RepairDistantClashModeOn);
  EXPECT_EQ(Offset({floor}, -35), GYX_ERROR_none_c);
  // With the repair on, the pocket becomes a through hole of 20 x 20 x 40, which takes away 16000.
  EXPECT_TRUE(IsValidSolid(pocketed, 224000));

  const Step part;
  session->SetMergeFaces(false);
  ASSERT_EQ(Offset({part.low}, 10), GYX_ERROR_none_c);
  // The faces are level, as in the merge tests, but both tags live on because merging is off.
  EXPECT_TRUE(utils.IsEntity(part.high) && utils.IsEntity(part.low));
}

// ---- The other operations

TEST_F(ModelTest, DeletingAFaceDestroysItsReferencesInEveryInstance) {
  const Drilled part;
  // One on the wall, one on the same wall in a second instance, and one on the rim, which goes
  // when the hole is closed.
  const Tags doomed = {Refer(part.hole),
                       Refer(part.hole, Instance::Create(session, ZELMOBody(part.body))),
                       Refer(EdgeAt(part.body, {60, 30, 40}))};
  const Tag kept = Refer(part.end);
  ASSERT_EQ(Model::FaceDelete(session, {part.hole}, {}, tracking), GYX_ERROR_none_c);

  EXPECT_TRUE(IsValidSolid(part.body, 240000));
  for (const Tag reference : doomed) EXPECT_EQ(EntityOf(reference), kNullTag);
  EXPECT_EQ(EntityOf(kept), part.end);
  EXPECT_THAT(Changes(), Contains(Change{TrackingDataTypeDeleted, {part.hole}, {}}));
}

TEST_F(ModelTest, CopiesAndPastedFacesInheritNoReferences) {
  for (const bool trackChanges : {true, false}) {
    const Bossed part;
    const Tag reference = Refer(part.cap);
    session->TrackingSetTrackChanges(trackChanges);
    Tag tool = kNullTag;
    ASSERT_EQ(Model::FaceCopy(session, {part.wall, part.cap}, {}, tool, tracking), 0);
    const Tag onTool = Refer(FaceAt(tool, {40, 30, 50}));

    // The shift of 40 puts the second boss about (70, 30), clear of the first. The tool keeps its
    // faces, and so its own reference.
    ASSERT_EQ(Model::BodyPaste(session, ZELMOBody(part.body), ZELMOBody(tool),
                               utils.TransfCreateTranslation({40, 0, 0}), {}, tracking),
              0);
    EXPECT_TRUE(IsValidSolid(part.body, 240000 + 4000 * pi));
    EXPECT_EQ(EntityOf(reference), part.cap);
    EXPECT_EQ(EntityOf(onTool), FaceAt(tool, {40, 30, 50}));
    // Only the original cap carries a reference attribute. A second one would mean that the pasted
    // faces had brought a copy along.
    EXPECT_EQ(CountAttributes(part.body, session->GetReferenceAttDefTag()), 1);
  }
}

TEST_F(ModelTest, ACutDestroysTheReferencesOfWhatItTakesAndMovesThoseOfWhatItMerges) {
  const Tag grooved = CutPocket(MakeBlock(100, 60, 40), {40, -1, 30}, {60, 61, 41});
  const Tags groove = {FaceAt(grooved, {40, 30, 35}), FaceAt(grooved, {50, 30, 30}),
                       FaceAt(grooved, {60, 30, 35})};
  const Tag onFloor = Refer(groove[1]), onCorner = Refer(VertexAt(grooved, {40, 0, 30}));
  Instance* instance = Instance::Create(session, ZELMOBody(grooved));
  const Tag onLeft = Refer(FaceAt(grooved, {20, 30, 40}), instance);
  const Tag onRight = Refer(FaceAt(grooved, {80, 30, 40}), instance);

  Tag tool = kNullTag;
  // Taking out all three faces of the groove closes the block, and the tops on either side become
  // one face.
  ASSERT_EQ(Model::FaceCut(session, groove, {}, tool, tracking), 0);
  EXPECT_TRUE(IsValidSolid(grooved, 240000));
  EXPECT_EQ(EntityOf(onFloor), kNullTag);
  EXPECT_EQ(EntityOf(onCorner), kNullTag);
  // Either reference may be the one that lives on, so the pair is compared without regard to
  // order.
  EXPECT_THAT((Tags{EntityOf(onLeft), EntityOf(onRight)}),
              testing::UnorderedElementsAre(kNullTag, FaceAt(grooved, {50, 30, 40})));
  EXPECT_EQ(CountAttributes(tool, session->GetReferenceAttDefTag()), 0);
}

// The application may keep its tracking data from one call to the next.
TEST_F(ModelTest, ADeletionThatWasRolledBackIsNotAppliedAgain) {
  const Drilled part;
  const Bossed other;
  const Tag reference = Refer(part.hole);
  session->EnableRollback();
  session->BodyProcessInput(ZELMOBody(part.body));
  const Tag mark = session->CreateMark();
  // The deletion of the hole is now written in the tracking data, and the rollback does not clear
  // that data.
  ASSERT_EQ(Model::FaceDelete(session, {part.hole}, {}, tracking), 0);
  session->RollToMark(mark);

  Tag tool = kNullTag;
  // Works on another body but passes the same tracking data. If the old deletion were applied
  // again, the reference to the restored hole would be destroyed.
  ASSERT_EQ(Model::FaceCut(session, {other.wall, other.cap}, {}, tool, tracking), 0);
  EXPECT_EQ(EntityOf(reference), part.hole);
}

TEST_F(ModelTest, ReferencesStayOnTheOutsideOfAHollowedAndMovedBody) {
  const Tag reference = Refer(side);
  // Walls of 1 grow inwards and the top is left open, so the cavity is 8 x 4 x 3.
  ASSERT_EQ(Model::BodyHollow(session, block, 0, 1, 1e-6, {.pierce_faces = {top}}, tracking), 0);
  ASSERT_TRUE(Model::BodyTransform(session, block, utils.TransfCreateTranslation({5, 0, 0}), 1e-6));

  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240 - 8 * 4 * 3));
  // The side stood at x = 10 and has moved by 5. The face that the hollowing made inside it must
  // not take over the reference.
  EXPECT_EQ(EntityOf(reference), FaceAt(block.GetTag(), {15, 3, 2}));
  EXPECT_EQ(CountAttributes(block.GetTag(), session->GetReferenceAttDefTag()), 1);
  EXPECT_EQ(CountAttributes(block.GetTag(), session->GetReferenceTrackingAttdef()), 0);
}

TEST_F(ModelTest, ReorderingBlendsKeepsTheirReferences) {
  // The blend at the foot of a wall was made first, and that of the side runs round it.
  constexpr double kDiagonal = std::numbers::sqrt2 / 2;
  // The ball of 3 rolls round the foot of radius 4, with its centre 7 from the foot's axis at (54,
  // 24). The middle of the corner is 7 - 3 x 0.707 = 4.88 from that axis, or 3.45 along both x and
  // z.
  const double reach = (7 - 3 * kDiagonal) * kDiagonal;
  for (const bool mergeCallbackData : {false, true}) {
    SCOPED_TRACE(mergeCallbackData);
    const Tag bar = MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {50, 20}, {50, 60}, {0, 60}}, 60);
    BlendEdgesAt(BlendEdgesAt(bar, {{50, 30, 20}}, 4), {{75, 0, 20}}, 3);
    const Tag foot = FaceAt(bar, {54 - 4 * kDiagonal, 30, 24 - 4 * kDiagonal});
    const Tag corner = FaceAt(bar, {54 - reach, 3 - 3 * kDiagonal, 24 - reach});
    const Tag side = FaceAt(bar, {75, 3 - 3 * kDiagonal, 17 + 3 * kDiagonal});
    const Tag onFoot = Refer(foot), onCorner = Refer(corner);
    // The two blends were recorded while the bar was made. Only the reordering is to be seen
    // below.
    session->GetTrackingManager()->ClearData();
    session->TrackingSetMergeCallbackData(mergeCallbackData);

    ASSERT_EQ(Model::FaceReorderBlends(session, {corner}, {foot}, {}, tracking), 0);
    EXPECT_TRUE(IsValidBody(bar));
    EXPECT_EQ(EntityOf(onFoot), foot);
    // The corner has no edge of its own once the side comes first: it goes into its chain's first
    // blend, and its reference with it.
    EXPECT_FALSE(utils.IsEntity(corner));
    EXPECT_EQ(utils.GetGeometricClass(side), EntityClass::kCylinder);
    EXPECT_EQ(EntityOf(onCorner), side);
    EXPECT_THAT(Changes(), Contains(Change{TrackingDataTypeMerged, {side, corner}, {side}}));
  }
}

TEST_F(ModelTest, PatchingRoundCornersSharpMergesTheFootRoundThemIntoTheFoot) {
  // A pad of 20 by 20 whose upright corners are blended at 5, and its foot at 3 round them.
  constexpr double k = std::numbers::sqrt2 / 2, z = 23 - 3 * k;
  const Tag body =
      BlendEdgesAt(BlendEdgesAt(AddPad(MakeBlock(100, 60, 20), {40, 20, 20}, {60, 40, 35}),
                                {{40, 20, 27}, {60, 20, 27}, {60, 40, 27}, {40, 40, 27}}, 5),
                   {{50, 20, 20}}, 3);
  const Tags pad = {FaceAt(body, {40, 30, 30}), FaceAt(body, {60, 30, 30}),
                    FaceAt(body, {50, 20, 30}), FaceAt(body, {50, 40, 30}),
                    FaceAt(body, {50, 30, 35})};
  const Tags foot = {FaceAt(body, {50, 17 + 3 * k, z}), FaceAt(body, {50, 43 - 3 * k, z}),
                     FaceAt(body, {37 + 3 * k, 30, z}), FaceAt(body, {63 - 3 * k, 30, z})};
  Tags corners, uprights;
  for (const double x : {-1, 1}) {
    for (const double y : {-1, 1}) {
      // A corner of the foot turns about the axis of the upright blend, with the centre of its arc
      // 5 + 3 = 8 away. Its middle is 8 - 3k from that axis, and the last factor splits this
      // evenly between x and y.
      const double out = (8 - 3 * k) * k;
      corners.push_back(FaceAt(body, {50 + (5 + out) * x, 30 + (5 + out) * y, z}));
      uprights.push_back(FaceAt(body, {50 + (5 + 5 * k) * x, 30 + (5 + 5 * k) * y, 27}));
    }
  }
  Tags onCorners, onUprights;
  for (const Tag face : corners) onCorners.push_back(Refer(face));
  for (const Tag face : uprights) onUprights.push_back(Refer(face));
  // The tool is the same pad with sharp corners, and 10 higher.
  const Tag box = MakeBlock(20, 20, 25, {40, 20, 20});
  Tag tool = kNullTag;
  // The bottom of the box is not copied, so the tool is an open shell like the five faces of the
  // pad that it replaces.
  ASSERT_EQ(Model::FaceCopy(
                session,
                {FaceAt(box, {40, 30, 30}), FaceAt(box, {60, 30, 30}), FaceAt(box, {50, 20, 30}),
                 FaceAt(box, {50, 40, 30}), FaceAt(box, {50, 30, 45})},
                {}, tool, tracking),
            0);
  session->GetTrackingManager()->ClearData();

  ASSERT_EQ(ChangeFaces(pad, {GYX_FACE_change_patch_s{.data = {.tool = tool}}}), 0);
  EXPECT_TRUE(IsValidBody(body));
  // Sharp corners leave no face that could stand for an upright blend, so these references end
  // with nothing.
  for (const Tag reference : onUprights) EXPECT_EQ(EntityOf(reference), kNullTag);
  // The corners went into the first blend of the foot. One reference names it, and the others,
  // which would name it too, are gone.
  std::set<Tag> named;
  for (const Tag reference : onCorners) {
    // References that lost their entity are skipped, so the set holds just the faces still named.
    if (const Tag entity = EntityOf(reference)) named.insert(entity);
  }
  ASSERT_EQ(named.size(), 1);
  const Tag heir = *named.begin();
  EXPECT_THAT(foot, Contains(heir));
  EXPECT_EQ(utils.GetGeometricClass(heir), EntityClass::kCylinder);
  for (const Tag corner : corners) {
    EXPECT_FALSE(utils.IsEntity(corner));
    // Each corner has a merge record of its own with the surviving face. They are not gathered in
    // a single record.
    EXPECT_THAT(Changes(), Contains(Change{TrackingDataTypeMerged, {heir, corner}, {heir}}));
  }
}

TEST_F(ModelTest, AnUnderThatIsMadeForABlendIsTrackedAsComingFromIt) {
  // A blend of 10 has eaten a step of 10 whole.
  const double inset = 5 * std::numbers::sqrt2;
  const Tag bar =
      MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {60, 20, -pi / 2}, {50, 30}, {0, 30}}, 60);
  const Tag notch = FaceAt(bar, {60 - inset, 30, 30 - inset});
  Tags made;
  // The null tag stands for the wall that has vanished and has to be made. The other under is the
  // floor at z = 20, which is still there.
  ASSERT_EQ(Model::FaceMakeBlendUnders(session, {notch},
                                       {{.unders = {{kNullTag}, {FaceAt(bar, {80, 30, 20})}}}}, {},
                                       made, tracking),
            0);
  ASSERT_EQ(made.size(), 1u);
  // The new face has no forerunner of its own, so the record names the blend as its source.
  EXPECT_THAT(Changes(), Contains(Change{TrackingDataTypeCreated, {notch}, {made[0]}}));
}

}  // namespace
}  // namespace ZELMOUNIT017
