/*
 * Gives an entity its identity and its way in and out of the model. The constructor draws a tag
 * and an id from the interaction and lists the object with the interaction's tag manager; later
 * events are passed on to the interaction. The tag manager holds plain pointers and its own index
 * of ids, so it must hear when an id changes or a tag is given back. Without an interaction the
 * same methods still run, but they notify no one and their lookups give null.
 */
#include "foundation/tagged_entity.h"

#include "foundation/assertion.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The types whose ids the validity check looks at.
bool HasCheckedId(ObjectType type) {
  return type == ObjectTypeInstance || type == ObjectTypeReference || type == ObjectTypeRelation ||
         type == ObjectTypeFeature || type == ObjectTypeSection;
}

}  // namespace

TaggedEntity::TaggedEntity(Interaction* interaction, ObjectType objectType)
    : interaction_(interaction), objectType_(objectType) {
  // This is the reference that Destroy drops.
  AddRef();
  if (!interaction) return;
  tag_ = interaction->CreateApplicationItem(this);
  id_ = interaction->GetNextEntityId();
  TagManager* tags = interaction->GetTagManager();
  // An object without an application item stays unlisted, because the null tag would be one key
  // shared by all such objects.
  if (tag_ != kNullTag && tags) tags->AddTaggedEntity(this);
}

// The derived part is gone by now, so the virtual GetInteraction that DeleteTag calls is the one
// of this class, whatever a subclass overrides. An interaction that is set must therefore still
// exist here.
TaggedEntity::~TaggedEntity() { DeleteTag(); }

void TaggedEntity::SetTag(Tag tag) {
  ZELMO_ASSERT(tag_ == kNullTag);
  if (tag_ == kNullTag) tag_ = tag;
}

// The tag is cleared last, since both the kernel and the registry are addressed by it. Once it is
// null, a second call returns at once, so this may run ahead of the destructor.
void TaggedEntity::DeleteTag() {
  if (tag_ == kNullTag) return;
  if (Interaction* interaction = GetInteraction()) {
    interaction->DeleteApplicationItem(tag_);
  } else {
    SLBUtils().AppItemDelete(tag_);
  }
  if (TagManager* tags = FindTagManager()) tags->RemoveTaggedEntity(tag_);
  tag_ = kNullTag;
}

void TaggedEntity::SetId(int id) {
  if (id == id_) return;
  // The old id goes along because the tag manager's index holds (id, tag) pairs, and the outdated
  // pair cannot be found by the new id.
  const int oldId = std::exchange(id_, id);
  if (TagManager* tags = FindTagManager()) tags->NoteIdChange(*this, oldId);
}

Interaction* TaggedEntity::GetInteraction() const { return interaction_; }

Version TaggedEntity::GetVersion() const {
  const Interaction* interaction = GetInteraction();
  return interaction ? interaction->GetVersion() : ZELMO::InterfaceManager::GetCurrentVersion();
}

void TaggedEntity::NotifyCreated() {
  if (Interaction* interaction = GetInteraction()) interaction->ObjectCreated(this);
}

void TaggedEntity::NotifyAdded() {
  if (interaction_) interaction_->AddObject(this);
}

void TaggedEntity::NotifyModified() {
  if (Interaction* interaction = GetInteraction()) interaction->ObjectModified(this);
}

// The interaction hears of the deletion first, while the object is still listed and referenced.
// The tag stays set, and the destructor gives it back if the object outlives this call. Release
// may delete the object, so nothing may touch it afterwards.
void TaggedEntity::Destroy() {
  if (Interaction* interaction = GetInteraction()) {
    interaction->ObjectDeleted(this);
    if (interaction != this) interaction->RemoveObject(this);
    if (TagManager* tags = interaction->GetTagManager()) tags->RemoveTaggedEntity(tag_);
  }
  Release();
}

void TaggedEntity::UpdateAfterModelChange() {}

void TaggedEntity::SwapToAlternate() {}

// One entity can be listed up to three times, with its reasons at the matching positions. The
// result looks at the whole list, so entries from earlier checks also make it false.
bool TaggedEntity::CheckValidity(std::vector<TaggedEntity*>& objects,
                                 std::vector<InvalidityType>& reasons) {
  if (tag_ == kNullTag || !SLBUtils().AppItemIs(tag_)) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  if (HasCheckedId(objectType_) && !HasValidId()) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  const Interaction* interaction = GetInteraction();
  if (!interaction || !interaction->CheckIsValidObject(interaction)) {
    ReportInvalid(InvalidityTypeBadLink, objects, reasons);
  }
  return objects.empty();
}

bool TaggedEntity::HasValidId() const {
  const Interaction* interaction = GetInteraction();
  // With a last id of 40, the id 40 passes and 41 fails. Without an interaction there is no upper
  // bound.
  return id_ != 0 && (!interaction || id_ <= interaction->GetLastEntityId());
}

void TaggedEntity::ReportInvalid(InvalidityType reason, std::vector<TaggedEntity*>& objects,
                                 std::vector<InvalidityType>& reasons) {
  objects.push_back(this);
  reasons.push_back(reason);
}

void TaggedEntity::CopyToRollbackCopy(RollableEntity* copy) {
  auto* other = dynamic_cast<TaggedEntity*>(copy);
  if (!other) return;
  // Without a tag or an interaction, destroying the copy cannot give back the application item
  // that the live object still uses.
  other->tag_ = kNullTag;
  other->interaction_ = nullptr;
  other->objectType_ = objectType_;
  other->id_ = id_;
}

void TaggedEntity::CopyFromRollbackCopy(RollableEntity* copy) {
  const auto* other = dynamic_cast<const TaggedEntity*>(copy);
  if (!other) return;
  objectType_ = other->objectType_;
  // Goes through SetId so that the id index follows the roll. The tag and the interaction stay
  // those of the live object.
  SetId(other->id_);
}

TagManager* TaggedEntity::FindTagManager() const {
  const Interaction* interaction = GetInteraction();
  return interaction ? interaction->GetTagManager() : nullptr;
}

TaggedEntity* TaggedEntity::FindTaggedEntityFromTag(Tag tag) const {
  const TagManager* tags = FindTagManager();
  return tags ? tags->FindTaggedEntityFromTag(tag) : nullptr;
}

Instance* TaggedEntity::FindInstanceFromTag(Tag tag) const {
  const TagManager* tags = FindTagManager();
  return tags ? tags->FindInstanceFromTag(tag) : nullptr;
}

Reference* TaggedEntity::FindReferenceFromTag(Tag tag) const {
  const TagManager* tags = FindTagManager();
  return tags ? tags->FindReferenceFromTag(tag) : nullptr;
}

Relation* TaggedEntity::FindRelationFromTag(Tag tag) const {
  const TagManager* tags = FindTagManager();
  return tags ? tags->FindRelationFromTag(tag) : nullptr;
}

MappingData* TaggedEntity::FindMappingDataFromTag(Tag tag) const {
  const TagManager* tags = FindTagManager();
  return tags ? tags->FindMappingDataFromTag(tag) : nullptr;
}

int TaggedEntity::Compare(TaggedEntity* other, CompareMode mode) {
  if (!other) return 1;
  // For two objects of one type with ids 3 and 7, kTypeAndId gives -4 and the other modes give 0.
  if (objectType_ != other->objectType_ || mode != CompareMode::kTypeAndId) {
    return objectType_ - other->objectType_;
  }
  return id_ - other->id_;
}

bool TaggedEntity::GetCompareResult(const TaggedEntity* other, int& result) const {
  if (!other) return false;
  if (const auto own = compareResults_.find(other->tag_); own != compareResults_.end()) {
    result = own->second;
    return true;
  }
  // A result stored on the other entity was taken the other way round, so its sign turns: -1 there
  // is 1 here.
  const auto reverse = other->compareResults_.find(tag_);
  if (reverse == other->compareResults_.end()) return false;
  result = -reverse->second;
  return true;
}

void TaggedEntity::SetCompareResult(const TaggedEntity* other, int result) {
  ZELMO_ASSERT(other && other->objectType_ == objectType_);
  if (other) compareResults_[other->tag_] = result;
}

// NotifyModified leaves stored results alone, so clear them before comparing again after a change.
void TaggedEntity::ClearCompareResults(const std::vector<TaggedEntity*>& entities) {
  for (TaggedEntity* entity : entities) entity->compareResults_.clear();
}

}  // namespace ZELMOUNIT017
