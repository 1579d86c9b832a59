/*
 * Checks that chamfer labels, which hold a chamfer face and the faces under it, survive changes of
 * the model. Labels are stored from the chamfer data set on a face, carried along by tracking
 * records, and used to set that data again on a face that has lost it.
 */
#include "update/chamfer_label_manager.h"

#include "support/engine/session_test.h"
#include "toolkit/blends.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;

class ChamferLabelManagerTest : public SessionTest {
 protected:
  // Sets the chamfer data on the sloped face, which the tests' calls to StoreChamferLabels then
  // find there. The fields below have picked the faces by then, as members are initialised before
  // SetUp runs.
  void SetUp() override {
    ToolkitFaceSetChamfer(session->GetVersion(), chamfer,
                          {.unders = {{above}, {beside}},
                           .orientations = {GYX_orientation_behind_c, GYX_orientation_behind_c},
                           .parameter_type = GYX_parameter_face_offset_c,
                           .parameters = {1, 1}},
                          &result);
    ASSERT_EQ(result, ResultTypeOk);
  }

  const Tag body = MakeChamferedBlock(10, 6, 4, 1);
  // The chamfer of 1 runs from (9, 4) to (10, 3) in x and z, so its middle is at 9.5 and 3.5.
  const Tag chamfer = FaceAt(body, {9.5, 3, 3.5});
  const Tag above = FaceAt(body, {5, 3, 4});
  const Tag beside = FaceAt(body, {10, 3, 1});
  ChamferLabelManager labels{session};
};

TEST_F(ChamferLabelManagerTest, AChamferLabelFollowsItsFaceAndItsUnders) {
  // The top face is handed in too, but it is no chamfer and gets no label.
  labels.StoreChamferLabels({chamfer, above});
  ASSERT_THAT(labels.GetLabelledChamfers(), ElementsAre(Key(chamfer)));

  // The manager takes the records' word for it, so any tags do for the new faces.
  constexpr Tag kPiece = 90001, kMerged = 90002, kAbovePiece = 90003, kBesideMerged = 90004;
  constexpr Tag kOther = 90005;
  // Order matters: the split hands a label to kPiece, and only then can the merge pass it on to
  // kMerged. The last record turns two faces into two others, which does not tell which came from
  // which, and the labels stay with chamfer and kMerged.
  const std::pair<std::vector<Tag>, std::vector<Tag>> changes[] = {
      {{above}, {above, kAbovePiece}},
      {{kOther, beside}, {kBesideMerged}},
      {{chamfer}, {chamfer, kPiece}},
      {{kPiece, kOther}, {kMerged}},
      {{chamfer, kMerged}, {kPiece, kOther}}};
  TrackingManager& tracking = *session->GetTrackingManager();
  for (const auto& [from, to] : changes) {
    TrackingData* record = TrackingData::CreateCorvaneMapData(&tracking, TrackingDataTypeDerived);
    record->GetOldTags() = from;
    record->GetNewTags() = to;
  }
  labels.ProcessTrackingData(tracking);

  EXPECT_THAT(labels.GetLabelledChamfers(), ElementsAre(Key(chamfer), Key(kMerged)));
  for (const auto& [face, label] : labels.GetLabelledChamfers()) {
    EXPECT_EQ(label.GetChamferEntity(), face);
    EXPECT_THAT(label.GetUnders(),
                ElementsAre(ElementsAre(above, kAbovePiece), ElementsAre(kBesideMerged)));
  }
}

TEST_F(ChamferLabelManagerTest, OnlyAChamferThatLostItsLabelIsLabelledAgain) {
  labels.StoreChamferLabels({chamfer});
  std::vector<Tag> lost;
  labels.GetChamfersToRelabel(lost);
  EXPECT_THAT(lost, IsEmpty());

  // This takes the data off the face but leaves the manager's stored label, from which the face is
  // found as lost and labelled again with the same unders and offsets.
  ToolkitFaceUnsetChamfers(session->GetVersion(), {chamfer}, &result);
  ASSERT_FALSE(ToolkitFaceIdentifyChamfers(session->GetVersion(), chamfer));
  labels.GetChamfersToRelabel(lost);
  EXPECT_THAT(lost, ElementsAre(chamfer));

  labels.RelabelChamfers(*session->GetTrackingManager());
  std::vector<std::vector<Tag>> unders;
  std::vector<GYX_orientation> orientations;
  GYX_parameter_type type{};
  std::vector<double> parameters;
  ASSERT_TRUE(ToolkitFaceIdentifyChamferDetails(session->GetVersion(), chamfer, unders,
                                                orientations, type, parameters));
  EXPECT_THAT(unders, ElementsAre(ElementsAre(above), ElementsAre(beside)));
  EXPECT_EQ(type, GYX_parameter_face_offset_c);
  EXPECT_THAT(parameters, ElementsAre(1, 1));
}

}  // namespace
}  // namespace ZELMOUNIT017
