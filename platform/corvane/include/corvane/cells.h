#pragma once

// Makes a valid solid of a closed boundary that runs through itself.
//
// The faces cut space into cells. Going inwards from outside, the count rises by one behind each
// face and falls by one in front of it; the solid is the cells that count above zero. Lumps that
// overlap are thereby united, a pocket that is too deep breaks through, and what has turned inside
// out disappears.

#include <optional>
#include <span>

#include "corvane/brep.h"
#include "corvane/geom/body_shape.h"

namespace corvane {

struct CellOptions {
  bool mergeFaces = true;  // Whether faces that come together on one surface become one.
  // The shapes that faces had, by id, at a time when they passed the body check together. A face
  // that still has its shape is taken to be sound, and to meet no other such face but where they
  // share trims, as the body check itself takes them; of a large body whose change is local, that
  // spares the search of nearly every pair. None: each face and pair is searched.
  const PassedShapes* passed = nullptr;
};

// The faces must close up, with each trim on its face's surface, and faces, edges and vertices must
// have ids other than 0 (negative ones will do). Faces may cross or overlap each other. So may the
// loops of one face, which may also be wrongly nested or turned: each region between them counts as
// often as they wind round it.
//
// The result stands on the surfaces given, and its edges and vertices are exact. It is empty when
// no cell counts above zero. None when the cells cannot be found, or the solid would touch itself
// along an edge. Each try counts its faces as cut into cells, against any `WorkLimit` held.
std::optional<Brep> KeepPositiveCells(std::span<const TrimmedFace> faces,
                                      const CellOptions& options = {});

// The same for a body, in place, with the history of `ApplyBrep`. Fails with
// SLB_ERROR_operation_failed_c unless it ends as a valid solid.
void KeepPositiveCells(Editor& editor, Tag body, const CellOptions& options = {});

}  // namespace corvane
