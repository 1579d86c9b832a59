#pragma once

#include <vector>

#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Interaction;

// The modelling calls, each under partition marks: rolled back on failure and tracked on success.
class Model {
 public:
  // Moves geometry in place. Zero on success; a failure rolls nothing back.
  static int GeomTransform(Interaction* interaction, const std::vector<Tag>& geometries,
                           Tag transform);

  // Part of the unit's reset: forgets the scopes and the references that are being tracked.
  static void ClearStaticData();
  // Finds or makes the attribute definition whose callbacks follow referenced entities.
  static Tag CreateReferenceTrackingAttDef();

  // Moves all of `other` into `body`.
  static bool BodyCombineIntoRegion(Interaction* interaction, const ZELMOBody& body,
                                    const ZELMOBody& other);
};

}  // namespace ZELMOUNIT017
