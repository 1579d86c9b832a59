#pragma once

#include <vector>

#include "foundation/tagged_entity.h"
#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {

// Model objects in snapshots. One object names another by its id, so the other must have been read
// first. Like the cursor, these functions work both ways; those for pointers serve every class.

class ZELMOBody;

// Null without an interaction, and for an unknown id.
TaggedEntity* FindObjectById(const Interaction* interaction, int id);

// Reading "null" leaves the pointer as it was. An id that names no T makes it null, and fails.
template <typename T>
bool DoIOObjectPointer(const Interaction* interaction, SnapshotXMLIO& io, const char* attribute,
                       T*& object) {
  int id = object ? object->GetId() : 0;
  if (!io.DoIOIDReference(attribute, id)) return false;
  if (io.IsWriting() || id == 0) return true;
  object = dynamic_cast<T*>(FindObjectById(interaction, id));
  return object != nullptr;
}

// One child element for each object. Reading replaces the list and keeps "null" as a null entry; it
// stops, with kBadId, at an id that names no T.
template <typename T>
bool DoIOObjectPointers(const Interaction* interaction, SnapshotXMLIO& io, const char* element,
                        const char* attribute, std::vector<T*>& objects) {
  std::vector<int> ids;
  for (const T* object : objects) ids.push_back(object ? object->GetId() : 0);
  if (!io.DoIOObjectReferences(element, attribute, ids)) return false;
  if (io.IsWriting()) return true;

  objects.clear();
  for (const int id : ids) {
    T* object = dynamic_cast<T*>(FindObjectById(interaction, id));
    if (!object && id != 0) {
      io.SetError(id, SnapshotXMLErrorCode::kBadId);
      return false;
    }
    objects.push_back(object);
  }
  return true;
}

// One child element for each item, whose content `doItem(item)` handles. Reading replaces the list
// by the items that were read up to the first failure.
template <typename Item, typename DoItem>
bool DoIOChildren(SnapshotXMLIO& io, const char* name, std::vector<Item>& items, DoItem doItem) {
  if (io.IsWriting()) {
    for (Item& item : items) {
      const XmlElement child(io, name);
      if (!child || !doItem(item)) return false;
    }
    return true;
  }
  items.clear();
  while (const XmlElement child{io, name}) {
    Item item{};
    if (!doItem(item)) return false;
    items.push_back(std::move(item));
  }
  return true;
}

// An element that holds one child for each value. A missing element reads as no values.
bool DoIODoubleArray(SnapshotXMLIO& io, const char* element, const char* childName,
                     const char* attribute, std::vector<double>& values);
bool DoIOIntList(SnapshotXMLIO& io, const char* element, const char* childName,
                 const char* attribute, std::vector<int>& values);

// One child element for each of an object's parent bodies, naming the part record that holds it.
// A body that has no record fails; those that are read become inputs of the owner's interaction.
bool DoIOParentBodies(const TaggedEntity& owner, SnapshotXMLIO& io, const char* childName,
                      std::vector<ZELMOBody>& bodies);

// The work of a CreateFromXML: fills an object that has just been constructed with its interaction,
// and registers it. Null, with the object destroyed, when it cannot be read.
template <typename T>
T* ReadAndRegister(T* object, SnapshotXMLIO& io) {
  // Reading reports changes, which the undo history must see as part of the creation.
  object->NotifyCreated();
  if (!object->DoIO(io)) {
    object->Destroy();
    return nullptr;
  }
  object->NotifyAdded();
  return object;
}

// The same for a detached copy, which `read` fills.
template <typename T>
T* ReadDetached(T* copy, bool (T::*read)(Interaction*, SnapshotXMLIO&), Interaction* interaction,
                SnapshotXMLIO& io) {
  if ((copy->*read)(interaction, io)) return copy;
  copy->Release();
  return nullptr;
}

}  // namespace ZELMOUNIT017
