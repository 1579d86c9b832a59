#pragma once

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
};

}  // namespace ZELMOUNIT017
