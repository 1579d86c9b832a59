#pragma once

// A reference to one kernel entity, in an instance or in none. An interaction holds at most one for
// each such pair, so when the entity's tag changes it changes in one place and all users follow.
//
// A reference to an entity of a body is also recorded in the kernel: a group holds the entity, and
// an attribute on the group points back to the reference and to its interaction's interface object.
// The record leads from an entity to its references, and because the kernel keeps groups up to
// date, it tells after a modelling operation what became of the entity. The record rolls back with
// its partition, not with the reference.

#include <set>
#include <vector>

#include "model/references/reference_base.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

class ReferenceTrackRecord;
class ZELMOBody;

struct ReferenceFields {
  Tag entity = kNullTag;
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  Tag attribute = kNullTag;  // Null for geometry that lies in no body.
};

class Reference final : public Undoable<Reference, ReferenceFields, ReferenceBase> {
 public:
  // ---- Making and finding

  // The reference of the pair, made if there is none yet. Null, with the reason in `result`, when
  // the entity may not be referenced or the instance does not place it.
  static Reference* Create(Interaction* interaction, Tag entity, Instance* instance = nullptr,
                           ResultType* result = nullptr, bool* existed = nullptr);
  static bool CanReferenceEntity(Interaction* interaction, Tag entity, ResultType& result);
  // Gives Modelling, and false, when the interaction has no reference to the entity.
  static bool FindBehaviourForEntity(Interaction* interaction, Tag entity,
                                     ReferenceBehaviour& behaviour);
  static bool IsEntityInPattern(Interaction* interaction, Tag entity);
  // For the owners of construction geometry.
  static void DestroyEntityAndReferences(Interaction* interaction, Tag entity);

  // Both replace the list.
  static void GetRefDefPairs(const std::vector<ReferenceBase*>& references,
                             std::vector<RefDefPair>& pairs);
  static void GetRefDefBehaviourPairs(const std::vector<ReferenceBase*>& references,
                                      std::vector<RefDefBehaviourPair>& pairs);

  // ---- What is referred to

  bool IsFEVGReference() const override { return true; }
  bool IsLoopReference() const override { return false; }
  bool IsEquivalenceClassReference() const override { return false; }

  Tag GetEntityTag() const override { return fields_.entity; }
  Object* GetReferencedObject() const override { return nullptr; }
  ReferenceBehaviour GetBehaviour() const override { return fields_.behaviour; }
  RefDefPair GetRefDefPair() const override { return {fields_.entity, GetInstance()}; }
  RefDefBehaviourPair GetRefDefBehaviourPair() const override {
    return {GetRefDefPair(), fields_.behaviour};
  }
  bool GetIsDangling() const override;

  // Sets it on all the interaction's references to this entity: they never differ.
  void SetBehaviour(ReferenceBehaviour behaviour);
  // Points the reference and its kernel record at another entity. Users are not told, and nothing
  // checks that the new pair has no reference yet.
  void ReplaceEntityTag(Tag entity);
  void SwapToAlternate() override;

  // ---- Enquiries

  Loop* GetLoop() const;  // The first that uses this edge, or null.
  bool HasEndData() const;
  // Replaces the list by the using relations that have end data.
  void GetEndDataRelations(std::vector<Relation*>& relations) const;
  // The first section that made this entity or its instance, or null.
  Section* DoesReferToSections() const;
  bool IsSectionPlaneReference() const;
  // Appends those that the interaction holds for this pair, then if asked for the entity alone.
  void FindReferencesOfRefDefPair(bool alsoWithoutInstance,
                                  std::vector<Reference*>& references) const;

  // ---- The kernel record

  static const char* GetAttDefName();
  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);

  Tag GetAttTag() const { return fields_.attribute; }
  void WriteCorvaneData();  // Does not look for an existing record.
  void RemoveCorvaneData();
  void UpdateCorvaneData();  // Makes the entity the group's only member again.
  // True also when there is no record to stamp.
  bool SetZELMOPointers(void* interfaceObject);
  // Appends the stored pointers; true when there are the two that there should be.
  bool ReadZELMOPointers(std::vector<void*>& pointers) const;

  // These two return the pointer as it is stored. It may be another interaction's, or stale.
  static Reference* GetReferenceFromAttribute(Interaction* interaction, Tag attribute);
  static Reference* GetReferenceFromGroup(Interaction* interaction, Tag group);
  static bool HasReferenceAttribute(Interaction* interaction, Tag entity);

  // These three replace the list by references of this interaction only. They find a record only
  // once the interaction's interface object is registered.
  static void FindInteractionReferences(Interaction* interaction, Tag entity,
                                        std::vector<Reference*>& references,
                                        bool firstOnly = false);
  static void FindInteractionReferencesForBody(Interaction* interaction, const ZELMOBody& body,
                                               std::vector<Reference*>& references);
  static void FindInteractionReferencesForConstructionBodiesOnly(
      Interaction* interaction, const ZELMOBody& body, std::vector<Reference*>& references);

  // These two append the groups that the interaction may delete: its own, and stale ones.
  static void FindInteractionReferencesGroupsForBody(Interaction* interaction,
                                                     const ZELMOBody& body,
                                                     std::vector<Tag>& groups);
  static void FindInteractionReferencesGroupsForParentBodyOnly(Interaction* interaction,
                                                               const ZELMOBody& body,
                                                               std::vector<Tag>& groups);
  // Appends the attributes that point to the reference.
  static void FindReferenceAttributesOnBody(const Reference* reference, const ZELMOBody& body,
                                            std::vector<Tag>& attributes);
  // Appends `group`, then one group for each other referenced entity whose group now holds
  // `entity` too. `referenced` gains those entities and this reference's own.
  void CollectGroupsOfEntity(Tag group, Tag entity, std::set<Tag>& referenced,
                             std::vector<Tag>& groups) const;

  // Reads from the group what a kernel change did to the entity.
  void FillTrackingRecord(ReferenceTrackRecord& record) const;

  // ---- Life, checks and snapshots

  void Destroy() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Reference* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // The form of a detached copy, which includes the users and touches nothing when read.
  bool DoIONonPersistent(Interaction* interaction, SnapshotXMLIO& io);
  static Reference* CreateNonPersistentFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  enum class Damage {
    kObjectType = 1,
    kDeadEntity = 2,  // This and the next put the second tag in the entity's place.
    kOtherEntity = 3,
    kNone = 4,
    kNullUser = 5,
    kUserNotAnObject = 6,
    kNullPointers = 7,
    kEmptyGroup = 8,
    kSecondGroupMember = 9,
    kIdAboveCounter = 10,
  };

  // Without the checks of Create.
  static Reference* TestCreate(Interaction* interaction, Tag entity, Instance* instance);
  // The reference is not registered.
  static Reference* TestCreateInvalid(Damage damage, Interaction* interaction, Tag entity,
                                      Tag secondTag, Instance* instance);
  // Tells neither the users nor the instance.
  void TestDestroyInvalid(Damage damage);

 private:
  friend Undoable;

  explicit Reference(Interaction* interaction, Tag entity = kNullTag, Instance* instance = nullptr);

  static Reference* CreateInBody(Interaction* interaction, Tag entity, Instance* instance,
                                 ReferenceBehaviour behaviour);
  void MoveRecord(Tag oldEntity);
  bool NeedsNoRecord() const;
  bool CheckAttribute() const;
  bool CheckGroup() const;
  int CompareEntities(Reference& other, CompareMode mode, bool sameInteraction);
  bool DoIOInstanceAndEntity(Interaction* interaction, SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
