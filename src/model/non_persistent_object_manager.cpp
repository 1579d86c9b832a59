/*
 * Tracks what a find created and found, and keeps rollback copies of older objects so that the
 * find can be undone. Saving spreads from one object to those linked with it. Restoring first
 * sheds the links that the find added to classes, then rolls each saved object back from its copy.
 * When an object is destroyed, ForgetObject takes it out of the lists and unhooks it from the
 * copies, so that a later restore does not bring back a link to it.
 */
#include "model/non_persistent_object_manager.h"

#include "model/datums/coplaxis_plane.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The containers only compare their keys.
TaggedEntity* AsKey(const TaggedEntity* object) { return const_cast<TaggedEntity*>(object); }

// A null object is of no type and gives false.
bool Is(const TaggedEntity* object, ObjectType type) {
  return object && object->GetObjectType() == type;
}

}  // namespace

// The notice goes out before the caller gets the reference, while the records still hold their old
// state. Reads should use records_ directly, as a call here reports a change even if nothing is
// altered.
NonPersistentObjectManager::Records& NonPersistentObjectManager::Modify() {
  interaction_->NotifyModified();
  return records_;
}

// ---- What the find made and found ----

void NonPersistentObjectManager::AddCreatedObject(TaggedEntity* object) {
  Modify().created.insert(object);
}

void NonPersistentObjectManager::AddFoundObject(TaggedEntity* object, int level) {
  AddCreatedObject(object);
  AddObject(object, level);
}

// An object has one level at a time: adding it at level 1 and again at level 3 leaves a single
// entry with 3.
void NonPersistentObjectManager::AddObject(TaggedEntity* object, int level) {
  Modify().found.insert_or_assign(object, level);
}

bool NonPersistentObjectManager::IsFoundObject(const TaggedEntity* object) const {
  return records_.found.contains(AsKey(object));
}

bool NonPersistentObjectManager::IsCreatedObject(const TaggedEntity* object) const {
  return records_.created.contains(AsKey(object));
}

void NonPersistentObjectManager::GetCreatedMirrors(std::vector<Object*>& mirrors) const {
  mirrors.clear();
  for (TaggedEntity* object : records_.created) {
    if (Is(object, ObjectTypeMirror)) mirrors.push_back(static_cast<Object*>(object));
  }
}

void NonPersistentObjectManager::ClearFoundObjects() { Modify().found.clear(); }

void NonPersistentObjectManager::Clear(bool destroy) {
  if (destroy) {
    // The list is copied and emptied first, because ForgetObject erases from the same set as each
    // object is destroyed.
    std::vector<TaggedEntity*> created(records_.created.begin(), records_.created.end());
    Modify().created.clear();
    interaction_->DestroyObjects(created);
    // Restoring has to wait until the created objects are gone. ForgetObject needs the copies to
    // take each of them out, and restoring ends by dropping the copies.
    RestorePreFindObjects();
  }
  Modify() = {};
}

// ---- Saving ----

TaggedEntity* NonPersistentObjectManager::FindMappedObject(const TaggedEntity* object) const {
  // The result is borrowed from the map's shared pointer, so it may die once StoreCopy or an erase
  // drops the entry.
  const auto* copy = records_.preFind.Find(AsKey(object));
  return copy ? copy->get() : nullptr;
}

void NonPersistentObjectManager::StoreCopy(TaggedEntity* object, RollableEntity* copy) {
  // The deleter releases the reference taken over here instead of deleting the object. An earlier
  // copy of the same object is replaced.
  Modify().preFind.insert_or_assign(
      object, {static_cast<TaggedEntity*>(copy), [](TaggedEntity* held) { held->Release(); }});
}

// Copies the stored copy and puts the new one in its place, so whoever shares the old one keeps it
// unchanged. Each call replaces the copy again, so don't hold on to a pointer from an earlier
// call.
template <typename T>
T* NonPersistentObjectManager::EditCopy(T* object) {
  TaggedEntity* shared = FindMappedObject(object);
  if (!shared) return nullptr;
  RollableEntity* own = shared->CreateRollbackCopy();
  StoreCopy(object, own);
  return static_cast<T*>(own);
}

void NonPersistentObjectManager::SavePreFindObjectsOfInteraction() {
  for (EquivalenceClass* each : interaction_->GetEquivalenceClasses()) SavePreFindObject(each);
  for (CoplaxisPlane* plane : interaction_->GetCoplaxisPlanes()) SavePreFindObject(plane);
}

void NonPersistentObjectManager::SavePreFindObject(TaggedEntity* object) {
  // An object made by the find has no earlier state to save, and one that is already saved must
  // keep its first copy.
  if (FindMappedObject(object) || IsCreatedObject(object)) return;
  // Stored before the walk goes on. Links can lead back here, as from a class to a reference and
  // on to its users, and the test above ends the recursion only once the copy is in the map.
  StoreCopy(object, object->CreateRollbackCopy());

  switch (object->GetObjectType()) {
    case ObjectTypeEquivalenceClass:
      SaveClassSurroundings(*static_cast<EquivalenceClass*>(object));
      break;
    case ObjectTypeCoplaxisPlane:
      if (Reference* plane = static_cast<CoplaxisPlane*>(object)->GetPlaneReference()) {
        SaveWithUsers(*plane);
      }
      break;
    case ObjectTypeReference:
      // A reference saved by itself does not save its users. It only notes them, for ForgetObject
      // to look up.
      NoteUsersOf(*static_cast<Reference*>(object));
      break;
    case ObjectTypeRelation:
      for (const auto& [end, data] : static_cast<Relation*>(object)->GetEndDataMap()) {
        for (RelationBindableObject* bound : data.bindingObjects) {
          // Only bound relations are followed. If relation A lists B and B lists C, saving A saves
          // all three.
          if (Is(bound, ObjectTypeRelation)) SavePreFindObject(bound);
        }
      }
      break;
    default:
      break;
  }
}

void NonPersistentObjectManager::SaveClassSurroundings(EquivalenceClass& equivalenceClass) {
  if (const Reference* head = equivalenceClass.GetHeadReference()) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction_, head->GetEntityTag(), references);
    for (Reference* reference : references) SaveWithUsers(*reference);
  }
  for (int index = 0; index < equivalenceClass.GetMemberCount(); ++index) {
    Object* member = equivalenceClass.GetMember(index);
    // Member classes are not saved from here; SavePreFindObjectsOfInteraction goes through the
    // classes itself.
    if (!Is(member, ObjectTypeEquivalenceClass)) SavePreFindObject(member);
  }
}

void NonPersistentObjectManager::SaveWithUsers(Reference& reference) {
  SavePreFindObject(&reference);
  for (Object* user : reference.GetUsers<Object>()) SavePreFindObject(user);
}

// Builds the index from a user to the saved references that it uses. A user of R1 and R2 ends up
// with one entry that lists both.
void NonPersistentObjectManager::NoteUsersOf(Reference& reference) {
  for (Object* user : reference.GetUsers<Object>()) {
    std::vector<Reference*> references;
    if (const auto* known = records_.savedReferencesByUser.Find(user)) references = *known;
    references.push_back(&reference);
    Modify().savedReferencesByUser.insert_or_assign(user, std::move(references));
  }
}

// ---- Restoring ----

void NonPersistentObjectManager::RestorePreFindObjects() {
  // Links go first, while every object is still as the find left it.
  for (const auto& [object, copy] : PreFindMap(records_.preFind)) {
    // Both loops walk their own copy of the map, so a change to the records on the way does not
    // disturb them.
    if (Is(object, ObjectTypeEquivalenceClass)) {
      ShedFoundLinks(*static_cast<EquivalenceClass*>(object),
                     static_cast<const EquivalenceClass&>(*copy));
    }
  }
  for (const auto& [object, copy] : PreFindMap(records_.preFind)) {
    object->NotifyModified();
    object->RestoreFromRollbackCopy(copy.get());
  }
  ClearPreFindObjects();
}

// What the find joined to the class has no copy of its own to forget the class by.
void NonPersistentObjectManager::ShedFoundLinks(EquivalenceClass& equivalenceClass,
                                                const EquivalenceClass& copy) {
  Reference* head = equivalenceClass.GetHeadReference();
  // A head that the class gained during the find would go on listing it as a user after the class
  // is rolled back. A head that the class had before stays linked.
  if (head && !copy.GetHeadReference()) head->RemoveUsingObject(&equivalenceClass);

  std::vector<Object*> joined;
  for (int index = 0; index < equivalenceClass.GetMemberCount(); ++index) {
    Object* member = equivalenceClass.GetMember(index);
    // A member with a copy is put right by its own restore, so only those without one are
    // collected.
    if (!Is(member, ObjectTypeEquivalenceClass) && !FindMappedObject(member)) {
      joined.push_back(member);
    }
  }
  // Removal waits for a second pass, as it would change the member list while the loop above is
  // indexing it.
  for (Object* member : joined) equivalenceClass.RemoveMember(member);
}

void NonPersistentObjectManager::ClearPreFindObjects() {
  // With nothing saved, no change is reported.
  if (records_.preFind.empty()) return;
  Modify().preFind.clear();
  records_.savedReferencesByUser.clear();
}

// ---- Forgetting ----

void NonPersistentObjectManager::ForgetObject(TaggedEntity* object) {
  // Each list is searched first, so that an object in neither does not report a change.
  if (IsFoundObject(object)) Modify().found.erase(object);
  if (IsCreatedObject(object)) Modify().created.erase(object);
  auto* forgotten = dynamic_cast<Object*>(object);
  if (!forgotten || records_.preFind.empty()) return;

  if (const auto* copy = dynamic_cast<const Reference*>(FindMappedObject(object))) {
    for (Object* user : copy->GetUsers<Object>()) DetachPreFindUser(user, forgotten);
  }
  // No restored reference may list a user that has gone.
  std::vector<ReferenceBase*> used;
  if (const auto* known = records_.savedReferencesByUser.Find(object)) {
    // Copied out before the erase, which removes the entry that known points to.
    used.assign(known->begin(), known->end());
    Modify().savedReferencesByUser.erase(object);
  } else if (Is(object, ObjectTypeRelation)) {
    used = static_cast<Relation*>(object)->GetReferences();
  }
  for (ReferenceBase* reference : used) {
    // A noted reference may itself have been destroyed since it was saved.
    if (!interaction_->CheckIsValidObject(reference)) continue;
    if (ReferenceBase* copy = EditCopy(reference)) copy->RemoveUsingObject(forgotten);
  }
  // The object's own copy goes last: DetachPreFindUser does nothing once either copy is missing.
  if (FindMappedObject(object)) Modify().preFind.erase(object);
}

// Unhooks the copies of two objects from each other, as destroying `object` does the live ones.
void NonPersistentObjectManager::DetachPreFindUser(Object* user, Object* object) {
  if (!interaction_->CheckIsValidObject(user)) return;
  // The code below uses most EditCopy results without a null test, and relies on both copies being
  // present.
  if (!FindMappedObject(user) || !FindMappedObject(object)) return;

  if (Is(user, ObjectTypeEquivalenceClass)) {
    DetachFromPreFindClass(static_cast<EquivalenceClass*>(user), object);
  } else if (Is(user, ObjectTypeEquivalenceClassReference)) {
    const auto* copy = static_cast<const EquivalenceClassReference*>(FindMappedObject(user));
    // Read before the next call, which can replace the copy of the user that this pointer leads
    // to.
    auto* named = static_cast<EquivalenceClass*>(copy->GetReferencedObject());
    DetachPreFindUser(copy->GetParentEquivalenceClass(), user);
    if (EquivalenceClass* namedCopy = EditCopy(named)) namedCopy->RemoveParent(user);
  } else if (Is(object, ObjectTypeReference)) {
    auto* reference = static_cast<Reference*>(object);
    EditCopy(user)->RemoveReference(reference);
    EditCopy(reference)->RemoveUsingObject(user);
  }
}

void NonPersistentObjectManager::DetachFromPreFindClass(EquivalenceClass* holder, Object* member) {
  // A class that loses its last member leaves whatever holds it.
  const auto* saved = static_cast<const EquivalenceClass*>(FindMappedObject(holder));
  // Emptying can climb. If class H holds only M, and a class reference U uses H, forgetting M also
  // unhooks H from U; if U is in turn the only member of its parent class, that class is unhooked
  // from its users too.
  if (saved->GetMemberCount() == 1 && saved->GetMember(0) == member) {
    for (Object* user : std::vector(saved->GetUsingObjects())) DetachPreFindUser(user, holder);
  }

  if (Is(member, ObjectTypeReference)) {
    EditCopy(holder)->RemoveReference(static_cast<Reference*>(member));
  } else {
    EditCopy(holder)->RemoveMember(member);
  }
  if (Is(member, ObjectTypeEquivalenceClass)) {
    EditCopy(static_cast<EquivalenceClass*>(member))->RemoveParent(holder);
  } else {
    // Whatever is not a class is taken to be a ReferenceBase. The cast does not check this, so
    // pass no other type.
    EditCopy(static_cast<ReferenceBase*>(member))->RemoveUsingObject(holder);
  }
}

}  // namespace ZELMOUNIT017
