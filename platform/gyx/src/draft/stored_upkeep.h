#pragma once

// Keeping what the toolkit stores true to the model when faces change.

#include "kernel_names.h"

namespace gyx {

// For the end of a modelling call, with the live faces that got new surfaces. Measures the stored
// distances and radii on them anew, and drops the relations that no longer hold.
void ReviseStoredItems(Editor& editor, SLB_tags faces);

}  // namespace gyx
