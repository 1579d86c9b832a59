#pragma once

// Merging neighbours that lie on one surface.

#include <functional>

#include "draft/draft.h"

namespace gyx {

// Whether the edge has the same surface on both sides, facing the same way.
bool IsFlush(const Draft& draft, const DraftEdge& edge);
// Whether it is in the model, between the same faces, and was so there.
bool WasFlush(const Draft& draft, Id edge);

// Merges the faces at each flush edge that has changed, or that bounds a changed face, if `wanted`
// says so for the edge. A face that has moved outlives one that has not. The draft must be settled,
// and is so afterwards.
void MergeFlushFaces(Draft& draft, const std::function<bool(Id edge)>& wanted);

}  // namespace gyx
