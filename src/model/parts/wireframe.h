#pragma once

#include <vector>

#include "foundation/undoable.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Part;

struct WireframeFields {
  std::vector<ZELMOBody> wireBodies;
  Part* part = nullptr;
};

// What profiles and 3D sketches have in common: wire bodies that may belong to a Part.
class Wireframe : public UndoableBase<WireframeFields> {
 public:
  const std::vector<ZELMOBody>& GetWireBodies() const { return fields_.wireBodies; }

  Part* GetPart() const { return fields_.part; }
  void SetPart(Part* part);  // For the Part alone.

 protected:
  Wireframe(Interaction* interaction, ObjectType objectType)
      : UndoableBase(interaction, objectType) {}

  // Destroys the references into the wire bodies, and the coordinate systems that they carry.
  void DestroyObjectsOnBodies();
  int CompareWireBodies(Wireframe& other, CompareMode mode);
  bool DoIOWireBodies(SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
