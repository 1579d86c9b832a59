#pragma once

// Offsets, coincidence and edge controls (gyx/relations.h).

#include <optional>
#include <vector>

#include "gyx/relations.h"
#include "stored/items.h"

namespace gyx {

// ---- Offsets ----

std::optional<GYX_offset_reln_s> OffsetOf(Tag face, GYX_offset_type type);

// Takes the caller's word that the faces lie so. They leave any relation of the type that they were
// in, and the faces of each side are put on one kernel surface.
void StoreOffset(Editor& editor, const GYX_offset_reln_s& relation, GYX_offset_type type);

// ---- Coincidence ----

// The face's group, itself included; or nothing.
Tags CoincidentWith(Tag face);

// Takes the caller's word, and joins the groups that the faces are in.
void StoreCoincidence(Editor& editor, SLB_tags faces);

// ---- Edge controls ----

std::optional<GYX_edge_offset_s> EdgeControlOf(Tag edge);

// ---- Measuring anew ----
// Each updates the item's numbers, takes out the members for which it no longer holds, and tells
// whether it changed anything. See stored/upkeep.h for all of them at once.

bool RemeasureOffset(Editor& editor, Item item);
bool RemeasureCoincidence(Editor& editor, Item item);
bool RemeasureEdgeControl(Editor& editor, Item item);

}  // namespace gyx
