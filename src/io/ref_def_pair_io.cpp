// Placed entities in snapshots, and links to patterns and mirrors.

#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/structures/structure_object.h"

namespace ZELMOUNIT017 {
namespace {

// Where a pair lies. With an instance the record may be left at 0: the entity is then in the first
// body of the instance's part.
struct PairAddress {
  int identifier = 0;
  int classToken = 0;
  int instanceId = 0;
  int record = 0;
  int index = 0;

  bool DoIO(SnapshotXMLIO& io) {
    // When writing, a zero is left out and counts as success. When reading, each name is asked
    // for, and the field starts at 0.
    const auto unlessZero = [&io](const char* name, int& value) {
      return (io.IsWriting() && value == 0) || io.DoIO(name, value);
    };
    return io.DoIO("entityID", identifier) && io.DoIO("class", classToken) &&
           unlessZero("instanceID", instanceId) && unlessZero("bodyID", record) &&
           unlessZero("bodyIndex", index);
  }
};

// Used for both writing and reading: an address without a record is right only if the part has the
// same first body both times.
Tag FirstBodyOf(const Instance& instance) {
  const ZELMOPart& part = instance.GetZELMOPart();
  return part.GetParentBodies().empty() ? kNullTag : part.GetParentBodies().front().GetTag();
}

bool FindAddress(SnapshotXMLIO& io, const RefDefPair& pair, PairAddress& address) {
  const SLBUtils utils;
  address.identifier = utils.EntityGetIdentifier(pair.entity);
  address.classToken = utils.GetClassToken(pair.entity);
  const Tag body = GetOwningBodyTag(pair.entity);
  if (pair.instance) {
    // An entity in the first body needs only the instance's id. One in the second body goes on to
    // get a record and an index too.
    address.instanceId = pair.instance->GetId();
    // Identifiers repeat from body to body, so any other body of the part has to be named.
    if (body == kNullTag || body == FirstBodyOf(*pair.instance)) return true;
  }
  // An entity outside any body stands as its own holder. If the holder is no entity at all, the
  // record stays 0 and that is no error, but a real holder without a record fails.
  const Tag holder = body != kNullTag ? body : pair.entity;
  return !utils.IsEntity(holder) || io.GetIdsFromTag(holder, address.record, address.index);
}

// The reverse of FindAddress. It sets only what the address gives: without an instance id, or with
// an identifier of 0, that member of the pair keeps its value.
bool FindPair(const Interaction* interaction, SnapshotXMLIO& io, const PairAddress& address,
              RefDefPair& pair) {
  if (address.instanceId != 0) {
    // An id that belongs to an object of another class gives null as well, and fails.
    pair.instance = dynamic_cast<Instance*>(FindObjectById(interaction, address.instanceId));
    if (!pair.instance) return false;
  }
  // With instance 7 and record 0 this is the first body of that instance's part. With instance 7
  // and record 3, or with no instance, the record and index decide.
  const ZELMOBody holder(address.instanceId == 0 || address.record != 0
                             ? io.GetTagFromIds(address.record, address.index)
                             : FirstBodyOf(*pair.instance));
  if (!holder.IsBody()) {
    // The case in which FindAddress made the entity its own holder, so there is nothing to search.
    if (holder.IsEntity()) pair.entity = holder.GetTag();
    return true;
  }
  if (address.identifier == 0) return true;
  // The identifier is looked up together with the class token. If the body has no such entity, the
  // pair fails.
  pair.entity = holder.FindEntityByIdentifierAndToken(address.classToken, address.identifier);
  return pair.entity != kNullTag;
}

bool DoIOPairAttributes(const Interaction* interaction, SnapshotXMLIO& io, RefDefPair& pair) {
  PairAddress address;
  // Writing needs the address before it can store it; reading has to load it before it can search.
  if (io.IsWriting()) return FindAddress(io, pair, address) && address.DoIO(io);
  return address.DoIO(io) && FindPair(interaction, io, address, pair);
}

bool DoIOPairs(const Interaction* interaction, SnapshotXMLIO& io, const char* childName,
               std::vector<RefDefPair>& pairs) {
  return DoIOChildren(io, childName, pairs,
                      [&](RefDefPair& pair) { return DoIOPairAttributes(interaction, io, pair); });
}

}  // namespace

bool DoIORefDefPair(Interaction* interaction, SnapshotXMLIO& io, const char* elementName,
                    RefDefPair& pair) {
  const XmlElement element(io, elementName);
  // A missing element is a failure here, and so it is for the two array functions below.
  return element && DoIOPairAttributes(interaction, io, pair);
}

bool DoIORefDefPairArray(Interaction* interaction, SnapshotXMLIO& io, const char* elementName,
                         const char* childName, std::vector<RefDefPair>& pairs) {
  const XmlElement element(io, elementName);
  return element && DoIOPairs(interaction, io, childName, pairs);
}

bool DoIORefDefPairArrays(Interaction* interaction, SnapshotXMLIO& io, const char* elementName,
                          const char* arrayName, const char* childName,
                          std::vector<std::vector<RefDefPair>>& pairs) {
  const XmlElement element(io, elementName);
  // Two lists make one outer element with two array elements, each holding its own pairs. An empty
  // list still gets its element, so the number and order of the lists survive a reload.
  return element && DoIOChildren(io, arrayName, pairs, [&](std::vector<RefDefPair>& list) {
           return DoIOPairs(interaction, io, childName, list);
         });
}

bool DoIOStructureObjectReference(Interaction* interaction, SnapshotXMLIO& io, const char* name,
                                  StructureObject*& object) {
  // The dynamic_cast inside needs the full definition of StructureObject. An id of any other kind
  // of object makes the pointer null and fails.
  return DoIOObjectPointer(interaction, io, name, object);
}

}  // namespace ZELMOUNIT017
