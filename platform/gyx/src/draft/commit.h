#pragma once

// Writing a draft into the model.

#include <map>

#include "draft/draft.h"

namespace gyx {

// Writes what has changed, and nothing else, through the editor's splits, merges and deletions, so
// that groups, attributes and track records follow. Faces that shared a surface and changed alike
// still share one. Answers the tags of the topology that was made. The draft is of no use after.
std::map<Id, Tag> Commit(const Draft& draft, Editor& editor);

}  // namespace gyx
