#pragma once

#include <memory>
#include <vector>

#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class CoplaxisPlane;
class EquivalenceClass;
class Object;
class SnapshotXMLIO;

// Keeps the results of the last find tentative. It lists the objects that the find made and those
// that it found, and holds a *pre-find copy* of every older object that the find could change.
// Throwing the results away destroys the first and restores the last; accepting them forgets both.
//
// It owns none of the live objects. The interaction tells it of each one that is destroyed.
class NonPersistentObjectManager {
 public:
  template <typename Value>
  using ObjectMap = SharedMap<TaggedEntity*, Value, TaggedEntityPtrLessThan>;
  using ObjectSet = SharedSet<TaggedEntity*, TaggedEntityPtrLessThan>;
  // The undo history shares the copies, so one is replaced rather than changed.
  using PreFindMap = ObjectMap<std::shared_ptr<TaggedEntity>>;

  // All of the state, which rolls back with the interaction.
  struct Records {
    ObjectMap<int> found;  // With the level at which each was found.
    ObjectSet created;
    PreFindMap preFind;
    ObjectMap<std::vector<Reference*>> savedReferencesByUser;
  };

  explicit NonPersistentObjectManager(Interaction* interaction) : interaction_(interaction) {}

  // ---- What the find made and found ----

  void AddCreatedObject(TaggedEntity* object);
  void AddFoundObject(TaggedEntity* object, int level);  // Made by the find, and found.
  void AddObject(TaggedEntity* object, int level);       // Found, but older than the find.

  // For relations, equivalence classes, coplaxis planes, virtual vertices and mirrors alike.
  bool IsFoundObject(const TaggedEntity* object) const;
  bool IsCreatedObject(const TaggedEntity* object) const;
  const ObjectMap<int>& GetFoundObjects() const { return records_.found; }
  const ObjectSet& GetCreatedObjects() const { return records_.created; }
  void GetCreatedMirrors(std::vector<Object*>& mirrors) const;  // Replaces the list.

  void ClearFoundObjects();  // What was created stays listed.
  // Throws the results away or, without `destroy`, accepts them.
  void Clear(bool destroy);
  // Takes an object that is being destroyed out of the lists and out of every pre-find copy.
  void ForgetObject(TaggedEntity* object);

  // ---- Pre-find copies ----

  // Saves every equivalence class and coplaxis plane.
  void SavePreFindObjectsOfInteraction();
  // Saves the object, and with it those that change when it does.
  void SavePreFindObject(TaggedEntity* object);
  // Puts the saved objects back as they were, and drops the copies.
  void RestorePreFindObjects();
  void ClearPreFindObjects();
  // The pre-find copy, for reading only; null when there is none.
  TaggedEntity* FindMappedObject(const TaggedEntity* object) const;
  const PreFindMap& TestGetPreFindObjectMap() const { return records_.preFind; }

  // ---- Undo, comparison and snapshots ----

  const Records& GetRecords() const { return records_; }
  void RestoreRecords(const Records& records) { records_ = records; }

  // The levels are not compared.
  bool Compare(const NonPersistentObjectManager* other, TaggedEntity::CompareMode mode) const;
  bool DoIO(SnapshotXMLIO& io);

 private:
  Records& Modify();
  // Takes over the one reference to `copy`.
  void StoreCopy(TaggedEntity* object, RollableEntity* copy);
  // A copy that may be changed; null when the object has none.
  template <typename T>
  T* EditCopy(T* object);

  void SaveClassSurroundings(EquivalenceClass& equivalenceClass);
  void SaveWithUsers(Reference& reference);
  void NoteUsersOf(Reference& reference);
  void ShedFoundLinks(EquivalenceClass& equivalenceClass, const EquivalenceClass& copy);
  void DetachPreFindUser(Object* user, Object* object);
  void DetachFromPreFindClass(EquivalenceClass* holder, Object* member);

  bool WriteRecords(SnapshotXMLIO& io);
  bool ReadFoundObjects(SnapshotXMLIO& io);
  void ReadPreFindObjects(SnapshotXMLIO& io);

  Interaction* interaction_;
  Records records_;
};

}  // namespace ZELMOUNIT017
