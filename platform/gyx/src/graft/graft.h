#pragma once

// Joining a lump to the body in which it has been placed.
//
// A rim that lies on a face already is joined as it is, blends and all. Any other loses its blends,
// is extended or cut back to the body, and is blended again. Where that leads nowhere, as for a
// boss that hangs over an edge, the rim stays on the surface of one face and the clash is repaired.

#include <functional>

#include "graft/lump.h"
#include "graft/parked_faces.h"

namespace gyx {

struct GraftOptions {
  bool reblend = true;
  // The faces to join to, where they are a sheet of which only the part within the rims is to stay.
  // None for all the faces that are not the lump's.
  Tags sheet;
  // Hears of a clash before it is repaired, with the faces concerned, and may fail.
  std::function<void(GYX_clash_type, const Tags&)> onClash;
};

// The body is valid afterwards. Blends of the lump that could not be used again are left parked.
void Graft(const Lump& lump, const GraftOptions& options, ParkedFaces& parked);

}  // namespace gyx
