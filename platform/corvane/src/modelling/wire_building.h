#pragma once

// Wire bodies from stretches of curves.

#include <span>

#include "corvane/editor.h"
#include "corvane/wire.h"

namespace corvane {

struct Wire {
  Tag body = SLB_null_tag;
  Tags edges;  // One for each arc, running with its curve.
};

// A settled body in the current partition. Ends that meet less than exactly make a tolerant vertex.
// With `curves`, which are parallel to the arcs, those are attached in place of new ones.
Wire BuildWire(Editor& editor, std::span<const Arc> arcs,
               const SLB_CURVE_make_wire_body_o_s& options, SLB_tags curves = {});

// Widens the vertex's tolerance, if need be, so that it stands for `point` too.
void StretchVertexTo(Editor& editor, Tag vertex, const Vec3& point);

// The edges of a wire in their order, each chain of them run through in one direction, so that
// faces made from it will all look to the same side.
std::vector<EdgeUse> AlignChains(const Tags& edges);

}  // namespace corvane
