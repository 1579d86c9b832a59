#pragma once

// Merging neighbours that lie on one surface.

#include <functional>

#include "draft/draft.h"

namespace gyx {

// The same surface, facing the same way; and that on both sides of an edge.
bool AreFlush(const OrientedSurface& a, const OrientedSurface& b);
bool IsFlush(const Draft& draft, const DraftEdge& edge);
// Whether it is in the model, between the same faces, and was so there.
bool WasFlush(const Draft& draft, Id edge);

// Merges the faces at each flush edge that has changed, or that bounds a changed face, if `wanted`
// says so for the edge. A face that has moved outlives one that has not. The draft must be settled,
// and is so afterwards.
void MergeFlushFaces(Draft& draft, const std::function<bool(Id edge)>& wanted);

// Planes that lie within the linear tolerance of each other over their faces cannot be told apart:
// moved alone, one would leave the other as a step, or as a sliver with no thickness. So into each
// plane of `changed` whose change parts it from a neighbour in its plane, this merges that
// neighbour, and in turn the neighbours of what it took that also lie in the plane. A neighbour is
// taken where it faces the same way, `mayMerge` lets it go, and each of its edges lies within the
// tolerance of the plane; `end` gives the surface that a changed face has at the end. The draft
// must be as read from the model.
void MergeNeighboursInOnePlane(Draft& draft, SLB_tags changed,
                               const std::function<OrientedSurface(Tag face)>& end,
                               const std::function<bool(Id face)>& mayMerge);

}  // namespace gyx
