#pragma once

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class Rule;
class VirtualVertex;

// Turns tags and ids back into objects. Each interaction has one, which lists its live objects
// without owning them and rolls back with them. The static members keep the process's interactions.
class TagManager final : public RollableEntity {
 public:
  // With null, makes a detached copy. The creator holds the one reference.
  explicit TagManager(Interaction* interaction);
  ~TagManager() override;

  // ---- The objects of one interaction ----

  // An entry that is already there under the entity's tag stays.
  void AddTaggedEntity(TaggedEntity* entity);
  // False when the tag is not listed.
  bool RemoveTaggedEntity(Tag tag);

  // Null for an unknown tag and, in the typed forms, for an object of another type.
  TaggedEntity* FindTaggedEntityFromTag(Tag tag) const;
  TaggedEntity* FindTaggedEntityFromTag(Tag tag, ObjectType type) const;
  Instance* FindInstanceFromTag(Tag tag) const;
  Reference* FindReferenceFromTag(Tag tag) const;
  Relation* FindRelationFromTag(Tag tag) const;
  MappingData* FindMappingDataFromTag(Tag tag) const;
  VirtualVertex* FindVirtualVertexFromTag(Tag tag) const;
  Rule* FindRuleFromTag(Tag tag) const;

  // The object with the lowest tag among those with this id; null for id 0.
  TaggedEntity* FindTaggedEntityById(int id) const;
  // The pointer is compared, never followed, so it may dangle.
  bool HasTaggedEntity(const void* entity) const { return addresses_.contains(entity); }
  int GetNumTaggedEnts() const { return static_cast<int>(entities_.size()); }
  // In tag order.
  std::vector<TaggedEntity*> GetTaggedEntities() const;

  // Gives a fresh id to every object whose id is held by one with a lower tag, reporting no change.
  // Returns the highest id in use.
  int RenumberDuplicateIds();
  // For TaggedEntity::SetId.
  void NoteIdChange(const TaggedEntity& entity, int oldId);

  RollableEntity* CreateRollbackCopy() override;
  void RestoreFromRollbackCopy(RollableEntity* copy) override;
  void CopyToRollbackCopy(RollableEntity* copy) override;
  void CopyFromRollbackCopy(RollableEntity* copy) override;

  // ---- The live interactions of the process ----

  static void AddInteraction(Interaction* interaction);
  // False when no interaction with its tag is listed.
  static bool RemoveInteraction(Interaction* interaction);
  // Null unless the tag is a live application item that names a listed interaction.
  static Interaction* FindInteractionFromTag(Tag tag);

  static int GetThisUnitInteractionCount();
  // Appends, in tag order.
  static void GetThisUnitInteractions(std::vector<Interaction*>& interactions);
  // Forgets the interactions, which stay allocated.
  static void ClearThisUnitInteractions();
  static void DeleteThisUnitInteractions();

 private:
  void NotifyModified();

  Interaction* interaction_;
  SharedMap<Tag, TaggedEntity*> entities_;
  SharedSet<const void*> addresses_;
  // (id, tag) of every entry. Made by the first search for an id, and dropped by a roll.
  mutable std::optional<std::set<std::pair<int, Tag>>> idIndex_;
};

}  // namespace ZELMOUNIT017
