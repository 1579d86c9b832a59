#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/entity.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Instance;
class Interaction;
class MappingData;
class Reference;
class Relation;
class TagManager;

// An entity that the application can name: by its tag, a kernel application item, while it lives,
// and by its id across snapshots.
//
// A class's Create function constructs the object, sets its fields, and calls NotifyCreated and
// then NotifyAdded. Every later change calls NotifyModified *before* it writes. Destroy ends it.
class TaggedEntity : public RollableEntity {
 public:
  enum class CompareMode {
    kTypeAndId = 0,
    kTypeOnly = 1,             // Ids are ignored; derived classes still compare their own data.
    kIgnoreLastConfigure = 2,  // The same, less what the last configure noted on a rule.
  };

  ~TaggedEntity() override;

  // ---- Identity ----

  // Null in a detached copy, and when the kernel could not make the item.
  Tag GetTag() const { return tag_; }
  // Does nothing to an entity that has a tag.
  void SetTag(Tag tag);
  // Gives the application item back and leaves the tag registry.
  void DeleteTag();

  ObjectType GetObjectType() const { return objectType_; }
  int GetId() const { return id_; }
  // Reports no change. The id must be unique and within the interaction's counter to be valid.
  void SetId(int id);

  // Null in a detached copy.
  virtual Interaction* GetInteraction() const;
  // The interaction's API version, or the library's current one when there is no interaction.
  Version GetVersion() const;

  // ---- Life ----

  void NotifyCreated();   // Tells the undo history.
  void NotifyAdded();     // Enters the interaction's collections.
  void NotifyModified();  // Lets the undo history copy the state that is about to change.

  // Takes the entity out of its interaction and drops the model's reference. The undo history may
  // keep it alive, tag and all; otherwise it is deleted at once. Overrides call this last.
  virtual void Destroy();

  // Drops what a model update has made stale. Does nothing here.
  virtual void UpdateAfterModelChange();
  // Replaces kernel entities by the alternates that the application names. Does nothing here.
  virtual void SwapToAlternate();

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;

  void CopyToRollbackCopy(RollableEntity* copy) override;
  void CopyFromRollbackCopy(RollableEntity* copy) override;

  // ---- Other entities of the same interaction ----

  // Null for an unknown tag, an object of another type, or when there is no interaction.
  TaggedEntity* FindTaggedEntityFromTag(Tag tag) const;
  Instance* FindInstanceFromTag(Tag tag) const;
  Reference* FindReferenceFromTag(Tag tag) const;
  Relation* FindRelationFromTag(Tag tag) const;
  MappingData* FindMappingDataFromTag(Tag tag) const;

  // ---- Comparison ----

  // Negative, zero or positive; anything sorts after null. Overrides go on with their own data
  // when this answers zero, and may then take `other` to be of their object type.
  virtual int Compare(TaggedEntity* other, CompareMode mode);

  // A cache for the overrides. A result stored on either entity serves both directions.
  bool GetCompareResult(const TaggedEntity* other, int& result) const;
  void SetCompareResult(const TaggedEntity* other, int result);
  static void ClearCompareResults(const std::vector<TaggedEntity*>& entities);

 protected:
  // With an interaction, draws a tag and an id and enters the tag registry; with null, makes a
  // detached entity. Either way the creator holds the one reference.
  explicit TaggedEntity(Interaction* interaction, ObjectType objectType = ObjectTypeUnknown);

  void SetObjectType(ObjectType objectType) { objectType_ = objectType; }

  // For CheckValidity: lists this entity with a reason.
  void ReportInvalid(InvalidityType reason, std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons);

 private:
  TagManager* FindTagManager() const;
  bool HasValidId() const;

  Tag tag_ = kNullTag;
  Interaction* interaction_;
  ObjectType objectType_;
  int id_ = 0;
  std::map<Tag, int> compareResults_;
};

// By tag, null first. Entities with equal tags, such as detached copies, are equivalent.
struct TaggedEntityPtrLessThan {
  using is_transparent = void;

  bool operator()(const TaggedEntity* a, const TaggedEntity* b) const {
    return b && (!a || a->GetTag() < b->GetTag());
  }
};

// Sets and maps of objects that iterate in the same order on every run.
template <typename T>
using TaggedSet = std::set<T*, TaggedEntityPtrLessThan>;
template <typename T, typename Value>
using TaggedMap = std::map<T*, Value, TaggedEntityPtrLessThan>;

}  // namespace ZELMOUNIT017
