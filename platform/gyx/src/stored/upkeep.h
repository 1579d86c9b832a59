#pragma once

// Keeping what is stored true to the model. This is all that a modelling call has to do:
//
//   UnpackConstructions(editor, body);       before it reads any label or relation
//   NoteFaceMerge(editor, keeper, other);    before it merges two faces
//   Remeasure(editor, changedFaces);         at its end
//   DeleteLapsedItems(editor, body);         at its end, if it deleted faces

#include "stored/construction_bodies.h"
#include "stored/features.h"
#include "stored/items.h"

namespace gyx {

// Measures anew the labels, relations and plates in which the faces or their edges take part, and
// drops what no longer holds. Dead tags are passed over. It looks at nothing else, so it is cheap
// on a large body. Tells whether it changed anything.
bool Remeasure(Editor& editor, SLB_tags faces);

}  // namespace gyx
