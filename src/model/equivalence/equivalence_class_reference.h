#pragma once

#include <vector>

#include "model/references/reference_base.h"

namespace ZELMOUNIT017 {

struct EquivalenceClassReferenceFields {
  EquivalenceClass* equivalenceClass = nullptr;
};

// The class of one part as an instance places it: what a class that spans instances holds as its
// members. An interaction has at most one for each class and instance, and it goes with either.
class EquivalenceClassReference final
    : public Undoable<EquivalenceClassReference, EquivalenceClassReferenceFields, ReferenceBase> {
 public:
  // Made if there is none yet; `existed` is only ever set to true. Null unless the instance is one
  // of the interaction's, and of the class's part.
  static EquivalenceClassReference* Create(Interaction* interaction,
                                           EquivalenceClass* equivalenceClass, Instance* instance,
                                           bool* existed = nullptr);

  // The class that it stands for. This hides the base's function, which gives a using class.
  EquivalenceClass* GetEquivalenceClass() const { return fields_.equivalenceClass; }
  // The class that holds it; null unless there is exactly one.
  EquivalenceClass* GetParentEquivalenceClass() const;
  void GetUsingEquivalenceClasses(std::vector<EquivalenceClass*>& classes) const;
  // Appends the entities below the class, each in this instance.
  void GetRefDefPairs(bool includeHeadReferences, std::vector<RefDefPair>& pairs) const;

  bool IsFEVGReference() const override { return false; }
  bool IsLoopReference() const override { return false; }
  bool IsEquivalenceClassReference() const override { return true; }

  Tag GetEntityTag() const override { return kNullTag; }
  Object* GetReferencedObject() const override;
  ReferenceBehaviour GetBehaviour() const override { return ReferenceBehaviourModelling; }
  RefDefPair GetRefDefPair() const override { return {}; }
  RefDefBehaviourPair GetRefDefBehaviourPair() const override { return {}; }
  bool GetIsDangling() const override { return false; }

  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static EquivalenceClassReference* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // The form of a detached copy, which includes the users and touches nothing when read.
  bool DoIOWithInteraction(Interaction* interaction, SnapshotXMLIO& io);
  static EquivalenceClassReference* CreateNonPersistentFromXML(Interaction* interaction,
                                                               SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit EquivalenceClassReference(Interaction* interaction, Instance* instance = nullptr)
      : Undoable(interaction, ObjectTypeEquivalenceClassReference, instance) {}

  bool DoIOLinks(Interaction* interaction, SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
