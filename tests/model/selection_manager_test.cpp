/*
 * Checks which references a session's selection admits, how it is kept, written and read back, and
 * what its filter passes on. The tests add references through Select or AddSelectedReference, then
 * read either the raw list or the filtered one, which is kept between calls. Admission depends on
 * state outside the selection: the parts that join bodies, the instances, and the state of the
 * update manager. The last group switches on the filter of boundary blends and compares its result
 * with the raw selection and with what it records in the unit access data.
 */
#include "model/selection_manager.h"

#include <numbers>

#include "configure/framework/configure_options.h"
#include "io/snapshot_xml_io.h"
#include "io/unit_access_data.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

class SelectionTest : public SessionTest {
 protected:
  SelectionManager& selection = session->GetSelectionManager();
};

TEST_F(SelectionTest, AdmitsOnePartOrElseOnlyInstances) {
  const ZELMOBody ball(MakeSphere(1));
  Reference* onBall = Ref(BodyFaces(ball.GetTag()).front());
  Reference* placed = Ref(side, Instance::Create(session, block));
  Select(top);
  Select(top);
  // The ball shares no part with the block, and the second reference is on an instance while the
  // selected top is not. Either difference is enough for a refusal.
  for (Reference* refused : {onBall, placed}) {
    EXPECT_FALSE(selection.AddSelectedReference(refused, &result));
    EXPECT_EQ(result, ResultTypeBadSelection);
  }
  Part::Create(session, {block, ball});
  EXPECT_TRUE(selection.AddSelectedReference(onBall));
  EXPECT_THAT(selection.GetFilteredSelectedReferences(), ElementsAre(Ref(top), onBall));

  selection.RemoveSelectedReference(Ref(top));
  EXPECT_THAT(selection.GetFilteredSelectedReferences(), ElementsAre(onBall));
  session->ClearSelections();
  EXPECT_TRUE(selection.AddSelectedReference(placed));
}

// What was admitted is judged again with each new reference: bodies that have left their part no
// longer share one, whichever was selected first.
TEST_F(SelectionTest, AdmitsNothingMoreOnceTheSelectionNoLongerSharesAPart) {
  const ZELMOBody ball(MakeSphere(1));
  Part* part = Part::Create(session, {block, ball});
  Select(top);
  ASSERT_TRUE(selection.AddSelectedReference(Ref(BodyFaces(ball.GetTag()).front())));
  part->Destroy();
  // One face of the block and one of the ball, the latter already in the selection: even picking
  // it again is refused.
  for (const Tag face : {side, BodyFaces(ball.GetTag()).front()}) {
    result = ResultTypeOk;
    EXPECT_FALSE(selection.AddSelectedReference(Ref(face), &result)) << face;
    EXPECT_EQ(result, ResultTypeBadSelection) << face;
  }
  EXPECT_EQ(selection.GetSelectedReferences().size(), 2u);
}

TEST_F(SelectionTest, IsReadBackInOrder) {
  Select(side);
  Select(top);
  SnapshotXMLIO writer("Root", false, false);
  ASSERT_TRUE(selection.DoIO(writer));
  std::string text;
  writer.GetXMLString(text);
  // A third face is added after writing, so reading has to replace the selection; if it appended,
  // bottom would still be there.
  Select(bottom);

  SnapshotXMLIO reader("Root", false, false);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "SelectedReferences"));
  ASSERT_TRUE(selection.DoIO(reader));
  EXPECT_EQ(selection.GetSelectedReferences(), Refs({side, top}));
}

TEST_F(SelectionTest, APreviewHoldsTheSelectionUntilItIsConfigured) {
  Select(top);
  // Fills the filtered list before the preview starts, so that the loop can show that clearing it
  // has no effect.
  selection.GetFilteredSelectedReferences();
  ASSERT_TRUE(session->CreateUpdateManager());
  UpdateManager& update = *session->GetUpdateManager();
  for (const UpdateManagerState state :
       {UpdateManagerStatePreviewAborted, UpdateManagerStatePreviewFailed}) {
    update.SetState(state);
    result = ResultTypeOk;
    EXPECT_FALSE(selection.AddSelectedReference(Ref(side), &result)) << state;
    EXPECT_EQ(result, ResultTypePreviewInProgress) << state;
    result = ResultTypeOk;
    selection.ClearSelections(result);
    EXPECT_EQ(result, ResultTypePreviewInProgress) << state;
    selection.ClearFilteredSelectedReferences();
    EXPECT_FALSE(selection.TestIsFilterSelectedReferencesEmpty()) << state;
    EXPECT_EQ(selection.GetSelectedReferences(), Refs({top})) << state;
  }

  // Once configured, the preview's seed stays the only one, but the selection may be cleared.
  update.SetState(UpdateManagerStatePreviewConfigured);
  result = ResultTypeOk;
  EXPECT_FALSE(selection.AddSelectedReference(Ref(side), &result));
  EXPECT_EQ(result, ResultTypePreviewInProgress);
  result = ResultTypeOk;
  selection.ClearSelections(result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(selection.IsSelectionEmpty());
  update.SetState(UpdateManagerStateCleared);
}

// How far the middle of a blend of radius 1 lies from each of two square unders.
const double kEdgeInset = 1 - std::numbers::sqrt2 / 2;

// Selections on a block whose edges are all rounded into one chain, with the filter of boundary
// blends switched on.
class BoundaryBlendTest : public SelectionTest {
 protected:
  // The filter works only with both settings together; the first test below turns off each in turn
  // and gets the whole selection back.
  BoundaryBlendTest() {
    ConfigureOptions& options = *session->GetConfigureOptions();
    options.SetConfigureAlgorithm(ConfigureAlgorithm2);
    options.SetAutoIgnoreSelectedBoundaryBlendsType(AutoIgnoreSelectedBoundaryBlendsTypeAll);
  }
  std::vector<Reference*> Filtered() {
    // The filtered list is kept between calls. Dropping it first makes the filter run again with
    // the options of the moment.
    selection.ClearFilteredSelectedReferences();
    return selection.GetFilteredSelectedReferences();
  }

  const Tag rounded = BlendAllEdges(MakeBlock(10, 6, 4), 1);
  const Tag lid = FaceAt(rounded, {5, 3, 4});
  const Tag end = FaceAt(rounded, {10, 3, 2});
  // The round between lid and end has its axis at x = 9, z = 3. The point (9.707, 3, 3.707) is
  // 0.707 away from it in x and in z, which makes up the radius of 1.
  const Tag lidEnd = FaceAt(rounded, {10 - kEdgeInset, 3, 4 - kEdgeInset});
  const Tag lidEdge = EdgeAt(rounded, {9, 3, 4});
};

TEST_F(BoundaryBlendTest, ABlendIsLeftOutWhenOnlyOneSideOfItIsSelected) {
  // lidEnd joins lid and end. With lid alone it is dropped, with both it stays, and in the third
  // row the edge does not stand in for the missing end face, though the edge itself is kept.
  const struct {
    std::vector<Tag> selected;
    std::vector<Tag> kept;
  } cases[] = {
      {{lid, lidEnd}, {lid}},
      {{lid, end, lidEnd}, {lid, end, lidEnd}},
      {{lidEdge, lid, lidEnd}, {lidEdge, lid}},
  };
  for (int row = 0; const auto& [selected, kept] : cases) {
    session->ClearSelections();
    session->GetUnitAccessData().boundaryBlendEntities.clear();
    for (const Tag entity : selected) Select(entity);
    EXPECT_EQ(Filtered(), Refs(kept)) << "row " << row;
    // What was left out is recorded, with no instance.
    UnitAccessData::EntityRecords dropped;
    if (kept.size() < selected.size()) dropped.emplace_back(lidEnd, 0);
    EXPECT_EQ(session->GetUnitAccessData().boundaryBlendEntities, dropped) << "row " << row++;
  }

  // Without the filter, or under the other configure algorithm, the selection goes through whole.
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm1);
  EXPECT_EQ(Filtered(), Refs({lidEdge, lid, lidEnd}));
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  session->GetConfigureOptions()->SetAutoIgnoreSelectedBoundaryBlendsType(
      AutoIgnoreSelectedBoundaryBlendsTypeOff);
  EXPECT_EQ(Filtered(), Refs({lidEdge, lid, lidEnd}));
}

TEST_F(BoundaryBlendTest, ABlendKeptInOneInstanceIsKeptInAll) {
  Instance* first = Instance::Create(session, ZELMOBody(rounded));
  Instance* second = Instance::Create(session, ZELMOBody(rounded));
  // The first instance has both sides of the blend selected and the second only the lid. Judged
  // alone, the second would lose its blend.
  for (const Tag entity : {lid, end, lidEnd}) Select(entity, first);
  Select(lid, second);
  Select(lidEnd, second);
  EXPECT_EQ(Filtered(), selection.GetSelectedReferences());
}

TEST_F(BoundaryBlendTest, ALoneRoundWithNothingCurvedOnItIsKept) {
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  // Only one neighbour of this round is selected, which would drop a round in the chain of the
  // fixture's block; here it stays.
  const Tag round = FaceAt(blended, {10 - kEdgeInset, 3, 4 - kEdgeInset});
  Select(FaceAt(blended, {5, 3, 4}));
  Select(round);
  EXPECT_EQ(Filtered(), selection.GetSelectedReferences());
}

}  // namespace
}  // namespace ZELMOUNIT017
