#include "update/tracking_manager.h"

#include "corvane/tracking.h"
#include "gyx/types.h"
#include "model/references/reference.h"
#include "options/copy_cut_paste.h"
#include "options/create_offset.h"
#include "options/reference_track_record.h"
#include "options/taper_options.h"
#include "support/engine/session_test.h"
#include "update/mapping_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class TrackingTest : public SessionTest {
 protected:
  using Change = std::tuple<TrackingDataType, std::vector<Tag>, std::vector<Tag>>;

  std::vector<Change> ObjectChanges() const {
    std::vector<Change> changes;
    for (TrackingData* record : tracking.GetZELMOData()) {
      changes.emplace_back(record->GetType(), record->GetOldTags(), record->GetNewTags());
    }
    return changes;
  }

  TrackingManager& tracking = *session->GetTrackingManager();
};

TEST_F(TrackingTest, TheOutermostScopeCollectsEachObjectsNetChange) {
  Reference* changed = Ref(top);
  const Tag deleted = Ref(bottom)->GetTag();

  tracking.BeginOperationScope(true, true);
  changed->SetApplicationData(1);
  Ref(bottom)->Destroy();
  tracking.BeginOperationScope(true, true);
  Ref(FaceAt(block.GetTag(), {0, 3, 2}))->Destroy();
  const Tag made = Ref(side)->GetTag();
  tracking.EndOperationScope();
  EXPECT_THAT(ObjectChanges(), IsEmpty());
  tracking.EndOperationScope();

  const Tag same = changed->GetTag();
  EXPECT_THAT(ObjectChanges(), ElementsAre(Change{TrackingDataTypeModified, {same}, {same}},
                                           Change{TrackingDataTypeDeleted, {deleted}, {}},
                                           Change{TrackingDataTypeCreated, {}, {made}}));
  EXPECT_EQ(session->GetMarkCount(), 0);
}

TEST_F(TrackingTest, RecordsLastUntilAScopeThatClears) {
  TrackingData* record = TrackingData::CreateZELMOData(&tracking, TrackingDataTypeMerged);
  const Tag tag = record->GetTag();
  EXPECT_EQ(tracking.FindTrackingDataFromTag(tag), record);
  EXPECT_EQ(tracking.FindTrackingDataFromTag(Ref(top)->GetTag()), nullptr);

  tracking.SetTrackChanges(false);
  tracking.BeginOperationScope(false, true);
  Ref(side);
  tracking.EndOperationScope();
  EXPECT_THAT(ObjectChanges(), SizeIs(1));

  tracking.BeginOperationScope(true, false);
  tracking.EndOperationScope();
  EXPECT_FALSE(utils.AppItemIs(tag));
}

TEST_F(TrackingTest, ARenewedMarkCollectsOnlyWhatFollowsTheRoll) {
  Ref(bottom);
  const Tag start = session->CreateMark();
  tracking.BeginOperationScope(true, true);
  Ref(top);
  session->RollToMark(start);
  tracking.RenewMark();
  const Tag made = Ref(side)->GetTag();
  tracking.EndOperationScope();
  EXPECT_THAT(ObjectChanges(), ElementsAre(Change{TrackingDataTypeCreated, {}, {made}}));
  EXPECT_EQ(session->GetMarkCount(), 1);
}

// Options that live for one call and the records lent to callbacks are no news to the application.
TEST_F(TrackingTest, OnlyObjectsThatAnApplicationKeepsAreReportedAsMade) {
  tracking.BeginOperationScope(true, true);
  const Tag taper = (new TaperOptions(session))->GetTag();
  const Tag offset = (new MakeOffsetOptions(session))->GetTag();
  new CutOptions(session);
  new MappingData(session);
  tracking.EndOperationScope();
  EXPECT_THAT(ObjectChanges(),
              testing::UnorderedElementsAre(Change{TrackingDataTypeCreated, {}, {taper}},
                                            Change{TrackingDataTypeCreated, {}, {offset}}));
}

TEST_F(TrackingTest, TrackRecordsKeepTheirTagsAndTakeTheTypeOfTheirCode) {
  struct Case {
    bool ofKernel;
    int code;
    TrackingDataType type;
  };
  const Case cases[] = {
      {true, SLB_track_delete_c, TrackingDataTypeDeleted},
      {true, SLB_track_create_c, TrackingDataTypeCreated},
      {true, SLB_track_replace_c, TrackingDataTypeDerived},
      {true, SLB_track_project_c, TrackingDataTypeUnknown},
      {false, GYX_track_deleted_c, TrackingDataTypeDeleted},
      {false, GYX_track_split_c, TrackingDataTypeSplit},
      {false, GYX_track_modified_c, TrackingDataTypeModified},
      {false, GYX_track_transferred_c, TrackingDataTypeReplaced},
      {false, GYX_track_label_c, TrackingDataTypeUnknown},  // A kind, and no type.
  };
  Tag sources[] = {7, 3, 0};
  Tag products[] = {3, 9};
  for (const Case& c : cases) {
    TrackingData* record = TrackingData::CreateCorvaneMapData(&tracking, TrackingDataTypeUnknown);
    if (c.ofKernel) {
      record->AddSLBTrackRecord(
          {static_cast<SLB_track_type>(c.code), 3, sources, nullptr, 2, products});
    } else {
      record->AddGYXTrackRecord(
          {.type = static_cast<GYX_track_type>(c.code), .sources = {7, 3, 0}, .products = {3, 9}});
    }
    EXPECT_EQ(record->GetType(), c.type) << c.code;
    EXPECT_THAT(record->GetOldTags(), ElementsAre(7, 3, 0));
    EXPECT_THAT(record->GetNewTags(), ElementsAre(3, 9));
    std::vector<Tag> all = {1};
    record->GetAllTags(all);
    EXPECT_THAT(all, ElementsAre(3, 7, 9));
  }
  std::set<Tag> deleted = {1};
  EXPECT_EQ(tracking.GetDeletedEntityTags(deleted), 3);
  EXPECT_THAT(deleted, ElementsAre(0, 3, 7));
}

TEST_F(TrackingTest, AKernelRecordIsRecognisedInAnyOrderOfItsTags) {
  Tag sources[] = {7, 3};
  Tag product = 3;
  TrackingData::CreateCorvaneMapData(&tracking, TrackingDataTypeUnknown)
      ->AddSLBTrackRecord({SLB_track_merge_c, 2, sources, nullptr, 1, &product});
  std::vector<std::set<Tag>> merged;
  tracking.GetMergedEntityGroups(merged);
  EXPECT_THAT(merged, ElementsAre(ElementsAre(3, 7)));

  ReferenceTrackRecord record;
  record.AddOldTag(3);
  record.AddOldTag(7);
  record.AddNewTag(3);
  record.SetKind(ReferenceTrackRecord::Kind::kMerged);
  EXPECT_TRUE(tracking.HasEqualTrackingData(record));
  record.SetKind(ReferenceTrackRecord::Kind::kSplit);
  EXPECT_FALSE(tracking.HasEqualTrackingData(record));
}

}  // namespace
}  // namespace ZELMOUNIT017
