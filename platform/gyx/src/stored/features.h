#pragma once

// What modelling has to tell features (gyx/features.h). Splits and deletions need no word.

#include "call.h"

namespace gyx {

// Call it just before two faces are merged: a feature that has only one of them as a member is no
// longer pristine.
void NoteFaceMerge(Editor& editor, Tag face, Tag otherFace);

// When members go to another body, the kernel clones their feature. Once they are back, this makes
// one feature again of those in the body that agree in type, canonical count and an identifier
// other than 0. The earliest keeps its tag.
void ReuniteFeatures(Editor& editor, Tag body);

}  // namespace gyx
