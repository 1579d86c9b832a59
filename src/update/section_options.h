#pragma once

#include <vector>

#include "foundation/undoable.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

struct SectionOptionsFields {
  std::vector<Tag> faces;
  std::vector<ZELMOBody> partBodies;
};

// Which faces, or which bodies of its part, a section cuts in an instance. The one class serves for
// generating section geometry and for adding it; only the object type tells the two uses apart.
class SectionGenerateGeometryOptions final
    : public Undoable<SectionGenerateGeometryOptions, SectionOptionsFields> {
 public:
  // Make one with `new`, and end it with Destroy.
  explicit SectionGenerateGeometryOptions(Interaction* interaction, bool forAdding = false);
  static SectionGenerateGeometryOptions* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  const std::vector<Tag>& GetFaces() const { return fields_.faces; }
  void SetFaces(const std::vector<Tag>& faces) { Modify().faces = faces; }

  const std::vector<ZELMOBody>& GetPartBodies() const { return fields_.partBodies; }
  void SetPartBodies(const std::vector<ZELMOBody>& bodies);  // Stored in tag order, each once.

  // The target's interaction is not told.
  void CopyTo(SectionGenerateGeometryOptions& target) const { target.fields_ = fields_; }

  void SwapToAlternate() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;  // Of the bodies, only their number.
  bool DoIO(SnapshotXMLIO& io) override;
};

}  // namespace ZELMOUNIT017
