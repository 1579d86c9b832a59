#pragma once

// The route to the kernel for the solver's own code: its interaction's, or for a solver made
// without one a route on the caller's stack, which costs nothing to make.

#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

inline const SLBUtils& KernelOf(const Interaction* interaction, const SLBUtils& own) {
  return interaction ? interaction->GetSLBUtils() : own;
}

}  // namespace ZELMOUNIT017
