#pragma once

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class BlendDataUnit;
class Interaction;

// Recognises blends that have consumed one of their unders.
class NotchBlendFinder {
 public:
  explicit NotchBlendFinder(Interaction* interaction);
  ~NotchBlendFinder();

  bool FaceIsNotchBlend(Tag face, BlendDataUnit* data);
  // Forgets what is known of the face and of its chain, so that it is decided afresh.
  void RemoveNotch(Tag face);
  // Each chain once, whichever of its members is listed. Both replace the chains and return
  // their number.
  int IdentifyNotchBlendsAndTheirChains(const std::vector<Tag>& faces,
                                        std::vector<std::vector<BlendDataUnit>>& chains);
  int IdentifyDependentNotchBlendsAndTheirChains(const std::vector<Tag>& faces,
                                                 std::vector<std::vector<BlendDataUnit>>& chains);
};

}  // namespace ZELMOUNIT017
