#pragma once

#include "model/parts/wireframe.h"

namespace ZELMOUNIT017 {

// Wire bodies of straight edges, sketched in space. Its bodies are fixed when it is made.
class ThreeDSketch final : public Undoable<ThreeDSketch, NoFields, Wireframe> {
 public:
  // Null when there is no body, or one that is not a wire or has a curved edge.
  static ThreeDSketch* Create(Interaction* interaction, const std::vector<ZELMOBody>& wireBodies,
                              ResultType* result = nullptr);

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static ThreeDSketch* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit ThreeDSketch(Interaction* interaction) : Undoable(interaction, ObjectTypeThreeDSketch) {}
};

}  // namespace ZELMOUNIT017
