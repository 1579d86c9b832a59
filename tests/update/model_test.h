#pragma once

// What the tests of the guarded operations share: short ways to change faces and to read the
// tracking data.

#include "model/references/reference.h"
#include "support/engine/session_test.h"
#include "update/model.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {

using Tags = std::vector<Tag>;

// A tracking record with its tags sorted.
struct Change {
  TrackingDataType type;
  std::set<Tag> before;
  std::set<Tag> after;

  bool operator==(const Change&) const = default;
  friend void PrintTo(const Change& change, std::ostream* out) {
    *out << change.type << testing::PrintToString(change.before)
         << testing::PrintToString(change.after);
  }
};

inline std::vector<Change> ChangesIn(const std::vector<TrackingData*>& records) {
  std::vector<Change> changes;
  for (TrackingData* data : records) {
    const Tags& before = data->GetOldTags();
    const Tags& after = data->GetNewTags();
    changes.push_back(
        {data->GetType(), {before.begin(), before.end()}, {after.begin(), after.end()}});
  }
  return changes;
}

class ModelTest : public SessionTest {
 protected:
  std::vector<Change> Changes() const { return ChangesIn(session->TrackingGetCorvaneMapData()); }

  // The entities that the partition marks showed as deleted, created or modified.
  std::set<Tag> Marked(TrackingDataType type) const {
    std::set<Tag> entities;
    for (TrackingData* data : session->TrackingGetCorvaneMapData()) {
      Tags tags;
      data->GetAllTags(tags);
      if (data->GetIsPartitionChange() && data->GetType() == type) entities.insert(tags.front());
    }
    return entities;
  }

  GYX_error ChangeFaces(Tags faces, const GYX_FACE_change_s& change,
                        const FaceChangeExtras& extras = {}) {
    std::vector<int> indices(faces.size(), 0);
    std::vector<GYX_FACE_change_s> changes = {change};
    std::set<ZELMOBody> bodies;
    for (const Tag face : faces) bodies.insert(GetOwningBody(face));
    return Model::FaceChange(session, faces, indices, bodies, changes, {}, tracking, extras);
  }
  GYX_error Offset(const Tags& faces, double distance, const FaceChangeExtras& extras = {}) {
    return ChangeFaces(faces, {GYX_FACE_change_offset_s{.data = {distance}}}, extras);
  }
  GYX_error Move(const Tags& faces, const Vec& by, const FaceChangeExtras& extras = {}) {
    const Tag transform = utils.TransfCreateTranslation(by);
    return ChangeFaces(faces, {GYX_FACE_change_transf_s{.data = {transform}}}, extras);
  }

  // The entity of the reference with that tag; the null tag once the reference is destroyed. Also
  // checks that its kernel record is in order.
  Tag EntityOf(Tag referenceTag) {
    Reference* reference = session->FindReferenceFromTag(referenceTag);
    if (!reference) return kNullTag;
    EXPECT_THAT(FaultsOf(reference), testing::IsEmpty());
    return reference->GetEntityTag();
  }
  Tag Refer(Tag entity, Instance* instance = nullptr) { return Ref(entity, instance)->GetTag(); }

  int CountAttributes(Tag body, Tag definition) const {
    Tags attributes;
    return ZELMOBody(body).GetAllAttribs(session->GetVersion(), definition, attributes);
  }

  GYX_ENTITY_track_r_s tracking;
};

}  // namespace ZELMOUNIT017
