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

}  // namespace gyx
