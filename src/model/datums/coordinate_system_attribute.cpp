// Keeps the attribute of a rigid feature in step with its coordinate system. An attribute that
// cannot be read, written or validated is deleted rather than left stale.

#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "session/interaction.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {

Tag CoordinateSystem::FindAttribute(Interaction* interaction, Tag entity) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag definition = interaction->GetCoordinateSystemAttDefTag();
  // Null also stands for a body or a missing definition, so callers can't tell these from an
  // entity without an attribute.
  if (utils.IsBody(entity) || definition == kNullTag) return kNullTag;

  std::vector<Tag> attributes;
  utils.EntityGetAttribs(entity, definition, attributes);
  if (attributes.size() == 1) return attributes.front();
  for (const Tag attribute : attributes) utils.EntityDelete(attribute);
  return kNullTag;
}

void CoordinateSystem::SetAttrib(Tag attribute) {
  if (attribute != fields_.attribute) Modify().attribute = attribute;
}

void CoordinateSystem::InitialiseFromAttribute(Tag featureFace) {
  SetAttrib(FindAttribute(GetInteraction(), fields_.entity));
  // Both checks come before the frame is touched, so a rejected record sets no origin or axes.
  CSysAttribData stored(fields_.attribute, GetInteraction());
  if (!stored.ReadAttributeData() || !stored.ValidateData(featureFace)) {
    DeleteAttribute();
    return;
  }

  // The directions point into this array, so it must outlive the call that sets the axes. With
  // only x and z stored, they are {&units[0], nullptr, &units[2]}.
  std::array<Dir, 3> units;
  Directions directions{};
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = Dir(stored.axes[i].direction);
    if (stored.axes[i].present) directions[i] = &units[i];
  }
  // The origin goes first because the axes need one.
  SetOrigin(stored.origin);
  SetAxisDirections(directions);
  Modify().constrainingType =
      static_cast<CoordinateSystemConstrainingType>(stored.constrainingType);
  WriteAttribute();
}

void CoordinateSystem::WriteAttribute(const WriteOptions& options) {
  // Validating analyses the entity afresh, so the record is checked against the face the feature
  // stands on now.
  if (!GetOrigin() || !IsRigidFeatureCoordinateSystem(/*reanalyse=*/options.validate)) {
    DeleteAttribute();
    return;
  }
  // A tag whose entity is gone is only forgotten here, and no replacement is made.
  if (fields_.attribute != kNullTag && !SLBUtils().IsEntity(fields_.attribute)) {
    SetAttrib(kNullTag);
    return;
  }

  // Does nothing if there is an attribute already, which is then overwritten in place.
  CreateEmptyAttribute();
  CSysAttribData record(this);
  if (options.dropObjectTag) record.objectTag = kNullTag;
  const bool valid = !options.validate || record.ValidateData(analysis_->featureFace);
  if (!valid || !record.WriteAttributeData(options.version)) DeleteAttribute();
}

void CoordinateSystem::UpdateAttribute() {
  if (fields_.attribute != kNullTag) WriteAttribute({.validate = true});
}

void CoordinateSystem::CreateAttributeIfMissing() {
  if (SLBUtils().IsEntity(fields_.attribute)) return;
  // A dead tag left here would make WriteAttribute return before it creates anything.
  SetAttrib(kNullTag);
  WriteAttribute();
}

void CoordinateSystem::CreateEmptyAttribute() {
  if (fields_.attribute != kNullTag || !GetOrigin()) return;
  ToolkitAttribCreateEmpty(GetVersion(), fields_.entity,
                           GetInteraction()->GetCoordinateSystemAttDefTag(), Modify().attribute);
}

void CoordinateSystem::DeleteAttribute() {
  const SLBUtils utils;
  if (utils.IsEntity(fields_.attribute)) {
    // The field is cleared before the delete runs, so it doesn't hold the deleted tag.
    utils.EntityDelete(std::exchange(Modify().attribute, kNullTag));
  }
}

void CoordinateSystem::RemoveAttribute() {
  if (fields_.attribute == kNullTag && fields_.mainBody.IsNull()) return;
  NotifyModified();
  DeleteAttribute();
}

}  // namespace ZELMOUNIT017
