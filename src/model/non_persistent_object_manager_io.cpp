// Comparing the records of the last find, and their form in snapshots.

#include <algorithm>

#include "foundation/enum_names.h"
#include "io/comparison.h"
#include "io/object_io.h"
#include "model/datums/coplaxis_plane.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;

// Negative, because the reader takes a level of zero or more as the mark of a found object.
constexpr int kNotFound = -1;  // The level of an object that was created but not found.

// Sorts by Compare instead of the map's own key order, so that the lists of two managers can be
// paired by position. Objects that compare as equal keep their map order.
std::vector<TaggedEntity*> SortedObjects(const NonPersistentObjectManager::ObjectMap<int>& found,
                                         CompareMode mode) {
  std::vector<TaggedEntity*> objects;
  for (const auto& [object, level] : found) objects.push_back(object);
  std::ranges::stable_sort(
      objects, [mode](TaggedEntity* a, TaggedEntity* b) { return a->Compare(b, mode) < 0; });
  return objects;
}

// ReadFoundObjects refuses a snapshot that gives a level to an object of another type.
bool CanBeFound(ObjectType type) {
  return type == ObjectTypeRelation || type == ObjectTypeEquivalenceClass ||
         type == ObjectTypeCoplaxisPlane || type == ObjectTypeVirtualVertex ||
         type == ObjectTypeMirror;
}

// Names a live object by id and type. Reading gives null unless both fit.
bool DoIOObjectName(const Interaction* interaction, SnapshotXMLIO& io, TaggedEntity*& object) {
  // Writing takes both values from the object, with id 0 and the unknown type for null. Reading
  // overwrites them with what the snapshot holds.
  int id = object ? object->GetId() : 0;
  ObjectType type = object ? object->GetObjectType() : ObjectTypeUnknown;
  if (!io.DoIO("objId", id) || !EnumAttributeIO(io, "objType", type)) return false;
  if (io.IsWriting()) return true;
  object = FindObjectById(interaction, id);
  // The id may belong to an object of another type here. That counts as not found, since ReadCopy
  // chooses its reader by the type of the live object.
  if (object && object->GetObjectType() != type) object = nullptr;
  return object != nullptr;
}

// The name comes first, and a failure ends the chain, so a name that does not fit leaves isCreated
// and level as the caller set them.
bool DoIOFoundObject(const Interaction* interaction, SnapshotXMLIO& io, TaggedEntity*& object,
                     bool& isCreated, int& level) {
  return DoIOObjectName(interaction, io, object) && io.DoIO("isCreated", isCreated) &&
         io.DoIO("foundLevel", level);
}

// Copies of other types have no form, and do not survive a snapshot.
bool WriteCopy(Interaction* interaction, SnapshotXMLIO& io, TaggedEntity* copy) {
  switch (copy->GetObjectType()) {
    case ObjectTypeEquivalenceClass:
      return static_cast<EquivalenceClass*>(copy)->DoIONonPersistent(interaction, io);
    case ObjectTypeEquivalenceClassReference:
      return static_cast<EquivalenceClassReference*>(copy)->DoIOWithInteraction(interaction, io);
    case ObjectTypeReference:
      return static_cast<Reference*>(copy)->DoIONonPersistent(interaction, io);
    case ObjectTypeRelation:
      return static_cast<Relation*>(copy)->DoIOPreFind(interaction, io);
    case ObjectTypeCoplaxisPlane:
      return static_cast<CoplaxisPlane*>(copy)->DoIOPreFindObject(interaction, io);
    case ObjectTypeRule:
      return static_cast<Rule*>(copy)->DoIONonPersistent(interaction, io);
    default:
      // Counts as success though nothing is written. The element then holds just the name, and on
      // reading ReadCopy gives null for such a type, so the entry is skipped.
      return true;
  }
}

// Keep the cases in step with those of WriteCopy, as each one reads the form written there. The
// caller hands the result to StoreCopy, which takes over its reference.
TaggedEntity* ReadCopy(Interaction* interaction, SnapshotXMLIO& io, ObjectType type) {
  switch (type) {
    case ObjectTypeEquivalenceClass:
      return EquivalenceClass::CreateNonPersistentFromXML(interaction, io);
    case ObjectTypeEquivalenceClassReference:
      return EquivalenceClassReference::CreateNonPersistentFromXML(interaction, io);
    case ObjectTypeReference:
      return Reference::CreateNonPersistentFromXML(interaction, io);
    case ObjectTypeRelation:
      return Relation::CreatePreFindFromXML(interaction, io);
    case ObjectTypeCoplaxisPlane:
      return CoplaxisPlane::CreatePreFindObject(interaction, io);
    case ObjectTypeRule:
      return Rule::CreateNonPersistentFromXML(interaction, io);
    default:
      return nullptr;
  }
}

}  // namespace

// Only the created and the found objects take part. The pre-find copies are left out.
bool NonPersistentObjectManager::Compare(const NonPersistentObjectManager* other,
                                         CompareMode mode) const {
  // The size test also protects the loop below, which uses one index for both lists.
  if (!other ||
      !CompareObjectListsWithReport(AsTaggedEntities(records_.created),
                                    AsTaggedEntities(other->records_.created), mode) ||
      records_.found.size() != other->records_.found.size()) {
    return false;
  }
  const std::vector<TaggedEntity*> ours = SortedObjects(records_.found, mode);
  const std::vector<TaggedEntity*> theirs = SortedObjects(other->records_.found, mode);
  bool equal = true;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // The loop goes on after a difference, so that each differing pair is reported.
    if (ours[i]->Compare(theirs[i], mode) == 0) continue;
    ReportObjectDifference(ours[i], theirs[i], "Found Object differs");
    equal = false;
  }
  return equal;
}

bool NonPersistentObjectManager::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "NonPersistentObjectManager");
  // A snapshot without this element reads as a success and leaves the records alone. When writing,
  // failing to open it is an error.
  if (!element) return io.IsReading();
  if (io.IsWriting()) return WriteRecords(io);
  if (!ReadFoundObjects(io)) return false;
  // A pre-find copy that cannot be read is skipped and does not fail the whole read, unlike a bad
  // found object.
  ReadPreFindObjects(io);
  return true;
}

bool NonPersistentObjectManager::WriteRecords(SnapshotXMLIO& io) {
  // An object is written once even if it is in both lists: one created and found at level 2 gets
  // isCreated true and level 2, while one that was only created gets level -1. The parameters are
  // copies, as the shared IO functions take them by non-const reference.
  const auto writeFound = [&](TaggedEntity* object, int level) {
    const XmlElement element(io, "FoundObject");
    bool isCreated = IsCreatedObject(object);
    return element && DoIOFoundObject(interaction_, io, object, isCreated, level);
  };
  for (const auto& [object, level] : records_.found) {
    if (!writeFound(object, level)) return false;
  }
  for (TaggedEntity* object : records_.created) {
    if (!IsFoundObject(object) && !writeFound(object, kNotFound)) return false;
  }
  // The pair is copied, not bound by const reference, because DoIOObjectName needs a pointer that
  // it may change.
  for (auto [object, copy] : records_.preFind) {
    const XmlElement element(io, "PreFindObject");
    if (!element || !DoIOObjectName(interaction_, io, object) ||
        !WriteCopy(interaction_, io, copy.get())) {
      return false;
    }
  }
  return true;
}

bool NonPersistentObjectManager::ReadFoundObjects(SnapshotXMLIO& io) {
  while (const XmlElement element{io, "FoundObject"}) {
    TaggedEntity* object = nullptr;
    bool isCreated = false;
    int level = kNotFound;
    // Only a find's results have a level; what it made on the way, such as the head reference of
    // a class, may be of any type, and is written with it.
    if (!DoIOFoundObject(interaction_, io, object, isCreated, level) ||
        (level >= 0 && !CanBeFound(object->GetObjectType()))) {
      return false;
    }
    // The two tests are independent. Level 2 with isCreated set puts the object in both lists;
    // level -1 with isCreated set puts it only among the created ones.
    if (level >= 0) AddObject(object, level);
    if (isCreated) AddCreatedObject(object);
  }
  return true;
}

void NonPersistentObjectManager::ReadPreFindObjects(SnapshotXMLIO& io) {
  while (const XmlElement element{io, "PreFindObject"}) {
    TaggedEntity* object = nullptr;
    // An entry whose object is not in this interaction is dropped, and reading goes on with the
    // next one.
    if (!DoIOObjectName(interaction_, io, object)) continue;
    TaggedEntity* copy = ReadCopy(interaction_, io, object->GetObjectType());
    if (!copy) continue;
    StoreCopy(object, copy);
    // The index of users is not written to the snapshot, so it is rebuilt from the users of the
    // live reference.
    if (auto* reference = dynamic_cast<Reference*>(object)) NoteUsersOf(*reference);
  }
}

}  // namespace ZELMOUNIT017
