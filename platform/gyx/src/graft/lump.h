#pragma once

// Some faces that are to be joined to a body, and what is known of how they met the body that they
// came from.

#include <map>

#include "call.h"

namespace gyx {

// How a face of a lump met the rest at one of its edges.
struct RimNote {
  bool convex = false;
  double radius = 0;         // Of the blend that lay between them; 0 for a sharp edge.
  Tag blend = SLB_null_tag;  // That blend, while it is there to be used again.
  bool labelled = false;     // Whether it had a label.

  auto operator<=>(const RimNote&) const = default;
};

struct Lump {
  Tags faces;
  // Those of the faces that only rounded off the rim, and can be made anew on a new one.
  Tags rimBlends;
  // By the edges at which the other faces end.
  std::map<Tag, RimNote> notes;
  bool convex = false;  // For a rim without notes: whether the lump takes material away.
};

// Of faces that are part of a body.
Lump DescribeLump(SLB_tags faces);

// The same lump in the copy. Blends that were not copied are forgotten.
Lump CopyOf(const Lump& lump, const CopyMap& copies);

// Turns a boss into a pocket of its shape, and back. The faces must touch no others.
void TurnInsideOut(Editor& editor, Lump& lump);

}  // namespace gyx
