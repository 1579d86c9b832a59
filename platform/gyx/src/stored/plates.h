#pragma once

// Plates and joints (gyx/sheet_metal.h).

#include "stored/items.h"

namespace gyx {

bool IsLayerFace(Tag face);

// Takes out of the plate the layer faces that are no longer in its wall, and deletes it if the
// layers are no longer offsets. Tells whether it changed anything.
bool RemeasurePlate(Editor& editor, Item plate);

}  // namespace gyx
