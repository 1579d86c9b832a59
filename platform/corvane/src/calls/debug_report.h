#pragma once

#include "corvane/debug.h"

namespace corvane {

// Tells a running debug report how a comparison came out.
void NoteComparison(SLB_tag body1, SLB_tag body2, const SLB_DEBUG_BODY_compare_r_s& result);

}  // namespace corvane
