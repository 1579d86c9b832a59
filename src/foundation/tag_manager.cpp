/*
 * Keeps the tagged entities of an interaction findable by tag, address and id, and keeps a
 * process-wide registry of live interactions. The tag map and the address set change together and
 * are what undo saves and restores. The id index is a cache, built by the first search by id, kept
 * in step afterwards and dropped on restore. Changes to the containers are reported to the
 * interaction first, so that its history can copy the old state.
 */
#include "foundation/tag_manager.h"

#include <limits>
#include <map>

#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

std::map<Tag, Interaction*>& LiveInteractions() {
  // Never freed: a host may still end its sessions while the process's statics are being destroyed.
  static auto& interactions = *new std::map<Tag, Interaction*>;
  return interactions;
}

}  // namespace

TagManager::TagManager(Interaction* interaction) : interaction_(interaction) {
  AddRef();
  if (interaction_) interaction_->ObjectCreated(this);
}

TagManager::~TagManager() {
  if (interaction_) interaction_->ObjectDeleted(this);
}

void TagManager::NotifyModified() {
  if (interaction_) interaction_->ObjectModified(this);
}

void TagManager::AddTaggedEntity(TaggedEntity* entity) {
  // Comes before the duplicate test, so a tag that is already present still counts as a
  // modification, although nothing is inserted.
  NotifyModified();
  if (!entities_.insert(entity->GetTag(), entity)) return;
  addresses_.insert(entity);
  if (idIndex_) idIndex_->emplace(entity->GetId(), entity->GetTag());
}

bool TagManager::RemoveTaggedEntity(Tag tag) {
  const TaggedEntity* entity = FindTaggedEntityFromTag(tag);
  if (!entity) return false;
  NotifyModified();
  entities_.erase(tag);
  addresses_.erase(entity);
  // Reads the id from the entity, so the entity must still be alive here and carry the id under
  // which it was indexed.
  if (idIndex_) idIndex_->erase({entity->GetId(), tag});
  return true;
}

TaggedEntity* TagManager::FindTaggedEntityFromTag(Tag tag) const {
  TaggedEntity* const* entity = entities_.Find(tag);
  return entity ? *entity : nullptr;
}

TaggedEntity* TagManager::FindTaggedEntityFromTag(Tag tag, ObjectType type) const {
  TaggedEntity* entity = FindTaggedEntityFromTag(tag);
  return entity && entity->GetObjectType() == type ? entity : nullptr;
}

TaggedEntity* TagManager::FindTaggedEntityById(int id) const {
  if (id == 0) return nullptr;
  if (!idIndex_) {
    idIndex_.emplace();
    for (const auto& [tag, entity] : entities_) idIndex_->emplace(entity->GetId(), tag);
  }
  // Pairs sort by id, then tag, so the smallest possible tag leads to the first entity with this
  // id. With (5, 40) and (5, 52), id 5 finds tag 40; id 4 also lands on (5, 40) and is turned down
  // below.
  const auto first = idIndex_->lower_bound({id, std::numeric_limits<Tag>::min()});
  if (first == idIndex_->end() || first->first != id) return nullptr;
  return FindTaggedEntityFromTag(first->second);
}

std::vector<TaggedEntity*> TagManager::GetTaggedEntities() const {
  std::vector<TaggedEntity*> entities;
  entities.reserve(entities_.size());
  for (const auto& [tag, entity] : entities_) entities.push_back(entity);
  return entities;
}

int TagManager::RenumberDuplicateIds() {
  std::set<int> ids;
  std::vector<TaggedEntity*> duplicates;
  for (const auto& [tag, entity] : entities_) {
    if (!ids.insert(entity->GetId()).second) duplicates.push_back(entity);
  }
  int highest = ids.empty() ? 0 : *ids.rbegin();
  // New ids start above the highest one found in the whole walk, so they cannot collide. Ids 3, 7,
  // 3, 7 in tag order become 3, 7, 8, 9, and the result is 9.
  for (TaggedEntity* entity : duplicates) entity->SetId(++highest);
  return highest;
}

void TagManager::NoteIdChange(const TaggedEntity& entity, int oldId) {
  // An entity that was not indexed under its old id is not added.
  if (idIndex_ && idIndex_->erase({oldId, entity.GetTag()})) {
    idIndex_->emplace(entity.GetId(), entity.GetTag());
  }
}

RollableEntity* TagManager::CreateRollbackCopy() {
  // Without an interaction, the copy reports neither its creation nor its destruction to the
  // history.
  auto* copy = new TagManager(nullptr);
  CopyToRollbackCopy(copy);
  return copy;
}

void TagManager::RestoreFromRollbackCopy(RollableEntity* copy) { CopyFromRollbackCopy(copy); }

void TagManager::CopyToRollbackCopy(RollableEntity* copy) {
  if (auto* other = dynamic_cast<TagManager*>(copy)) other->CopyFromRollbackCopy(this);
}

void TagManager::CopyFromRollbackCopy(RollableEntity* copy) {
  const auto* other = dynamic_cast<const TagManager*>(copy);
  if (!other) return;
  entities_ = other->entities_;
  addresses_ = other->addresses_;
  idIndex_.reset();
}

void TagManager::AddInteraction(Interaction* interaction) {
  // An entry under the same tag can only be left over from an earlier kernel session.
  LiveInteractions().insert_or_assign(interaction->GetTag(), interaction);
}

bool TagManager::RemoveInteraction(Interaction* interaction) {
  return interaction && LiveInteractions().erase(interaction->GetTag()) > 0;
}

Interaction* TagManager::FindInteractionFromTag(Tag tag) {
  const auto entry = LiveInteractions().find(tag);
  if (entry == LiveInteractions().end()) return nullptr;
  const SLBUtils utils;
  // A registry entry counts only while the kernel item exists and still points to the same
  // interaction.
  return utils.AppItemIs(tag) && utils.AppItemAsk(tag) == entry->second ? entry->second : nullptr;
}

int TagManager::GetThisUnitInteractionCount() {
  return static_cast<int>(LiveInteractions().size());
}

void TagManager::GetThisUnitInteractions(std::vector<Interaction*>& interactions) {
  for (const auto& [tag, interaction] : LiveInteractions()) interactions.push_back(interaction);
}

void TagManager::ClearThisUnitInteractions() { LiveInteractions().clear(); }

void TagManager::DeleteThisUnitInteractions() {
  std::vector<Interaction*> interactions;  // Each leaves the registry as it is destroyed.
  GetThisUnitInteractions(interactions);
  for (Interaction* interaction : interactions) interaction->Destroy();
  ClearThisUnitInteractions();
}

}  // namespace ZELMOUNIT017
