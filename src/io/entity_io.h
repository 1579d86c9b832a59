#pragma once

// Kernel entities in snapshots. An entity is named by where it lies: the part record that holds its
// body, its identifier within that body, and its class. So its body must have been written or read
// before it. All these functions work both ways, like the cursor.

#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;
class SnapshotXMLIO;
class StructureObject;

// The names that snapshots give the kernel's classes and the toolkit's item classes, read up to
// the end row, which has no name.
struct KernelClassName {
  int token;
  const char* name;
};
const KernelClassName* KernelClassNameTable();

// A kernel class token by its name, such as "SLB_CLASS_face". An unknown name reads as the null
// class.
bool DoIOKernelClassToken(SnapshotXMLIO& io, const char* name, int& token,
                          bool* wasEmpty = nullptr);

// In a child element, or on the current one when `elementName` is null. Without `keepNull` a null
// tag writes nothing and a dead or unrecorded one fails; with it they are written as zeros.
// An entity that cannot be found again reads as the null tag, which is no failure.
bool DoIOEntityTag(SnapshotXMLIO& io, Tag& tag, const char* elementName, const char* idName,
                   const char* className, const char* bodyIdName, bool keepNull = false);

// One child for each tag. Without `keepNull` dead tags are left out.
bool DoIOEntityTagArray(SnapshotXMLIO& io, const char* childName, std::vector<Tag>& tags,
                        bool keepNull = false);
bool DoIOEntityTagArrays(SnapshotXMLIO& io, const char* arrayName, const char* childName,
                         std::vector<std::vector<Tag>>& tags, bool keepNull = false);

// Here a missing element, instance or entity is a failure.
bool DoIORefDefPair(Interaction* interaction, SnapshotXMLIO& io, const char* elementName,
                    RefDefPair& pair);
bool DoIORefDefPairArray(Interaction* interaction, SnapshotXMLIO& io, const char* elementName,
                         const char* childName, std::vector<RefDefPair>& pairs);
bool DoIORefDefPairArrays(Interaction* interaction, SnapshotXMLIO& io, const char* elementName,
                          const char* arrayName, const char* childName,
                          std::vector<std::vector<RefDefPair>>& pairs);

// A pattern or mirror by its id. Reading "null" leaves the pointer as it was.
bool DoIOStructureObjectReference(Interaction* interaction, SnapshotXMLIO& io, const char* name,
                                  StructureObject*& object);

}  // namespace ZELMOUNIT017
