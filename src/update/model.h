#pragma once

#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Interaction;

// The modelling calls, each under partition marks: rolled back on failure and tracked on success.
class Model {
 public:
  // Moves all of `other` into `body`.
  static bool BodyCombineIntoRegion(Interaction* interaction, const ZELMOBody& body,
                                    const ZELMOBody& other);
};

}  // namespace ZELMOUNIT017
