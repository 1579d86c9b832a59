#pragma once

#include <string>
#include <vector>

#include "foundation/tag.h"

namespace ZELMO {
class ReplayPartitionPairArray;
}

namespace ZELMOUNIT017 {

class SnapshotXMLIO;
class ZELMOBody;

// Deletes the groups in which references, instances and relations leave their records on a body and
// its construction bodies. A snapshot holds those objects itself.
void DeleteReferenceDataCarriers(int version, const ZELMOBody& body);

// A "Part" element of a snapshot: one body under an id, held in the document or in a file.
struct XMLPartRecord {
  explicit XMLPartRecord(bool isVirtualGeomPart = false) : isVirtualGeomPart(isVirtualGeomPart) {}

  // Empties all but the id.
  void Clear();

  // A body that is held in the document is also entered in the cursor's tag table.
  bool DoIO(int version, SnapshotXMLIO& io, ZELMO::ReplayPartitionPairArray* partitions = nullptr);

  int id = 0;
  std::string name;           // The part's own file; empty when the document holds the body.
  bool newPartition = false;  // Whether the body is received into a partition of its own.
  std::vector<Tag> bodies;    // Exactly one when written.
  bool isVirtualGeomPart;     // Whether the "body" is a free geometry.

 private:
  bool ReadHeldBody(int version, SnapshotXMLIO& io, ZELMO::ReplayPartitionPairArray* partitions);
};

}  // namespace ZELMOUNIT017
