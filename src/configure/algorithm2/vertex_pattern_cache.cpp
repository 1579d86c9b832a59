/*
 * Remembers which vertices form a pattern together, so that the costly finder need not run again
 * for a vertex already answered. Each vertex maps to pairs of pattern and index, and the index
 * selects a vertex list stored for that pattern. A negative index records that the search failed.
 * Stored lists must keep their positions, because all copies refer to them by index. A separate
 * map keeps the answers about sparse masters.
 */
#include "configure/algorithm2/vertex_pattern_cache.h"

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/vertex_pattern_finder.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// Looks up and, on a miss, optionally records. Even when it records, it returns false and leaves
// index at kNotInPattern, so true means that the entry existed before.
bool VertexPatternCache::FindFoundVertexPatternIndex(Pattern* pattern, Tag vertex, int& index,
                                                     const int* record) {
  index = kNotInPattern;
  std::vector<std::pair<Pattern*, int>>* entries = nullptr;
  if (const auto found = foundPatterns_.find(vertex); found != foundPatterns_.end()) {
    entries = &found->second;
    const auto entry = std::ranges::find(*entries, pattern, &std::pair<Pattern*, int>::first);
    if (entry != entries->end()) {
      index = entry->second;
      return true;
    }
  }
  if (record) {
    if (!entries) entries = &foundPatterns_[vertex];
    entries->emplace_back(pattern, *record);
  }
  return false;
}

bool VertexPatternCache::GetFoundVertexPatternIndex(Pattern* pattern, Tag vertex, int& index) {
  return FindFoundVertexPatternIndex(pattern, vertex, index, nullptr);
}

bool VertexPatternCache::FindSatisfiedVertexPattern(Pattern* pattern, Tag vertex,
                                                    std::vector<Tag>* vertices) {
  int index = kNotInPattern;
  if (FindFoundVertexPatternIndex(pattern, vertex, index, nullptr)) {
    if (index >= 0 && vertices) *vertices = satisfiedPatterns_[pattern][index];
    // A recorded failure ends here with false, without another search.
    return index >= 0;
  }

  VertexPatternFinder finder(owner_, vertex, nullptr);
  std::vector<Tag> found;
  if (!finder.FindVertexPatternForPattern(pattern, found)) {
    FindFoundVertexPatternIndex(pattern, vertex, index, &kNotInPattern);
    return false;
  }
  if (owner_->GetInteraction()->IsStructureSupportedForSparseSolving(pattern)) {
    // Stores the first vertex found as a sparse master, which later spares that query its own
    // finder.
    sparseMasters_[found.front()] = true;
  }

  // Another copy may have found the same vertex pattern before.
  index = kNotInPattern;
  for (const Tag copy : found) {
    int known = kNotInPattern;
    if (copy != vertex && GetFoundVertexPatternIndex(pattern, copy, known) && known >= 0) {
      index = known;
      break;
    }
  }
  if (index < 0) {
    std::vector<VertexPattern>& known = satisfiedPatterns_[pattern];
    index = static_cast<int>(known.size());
    known.push_back(found);
  }
  for (const Tag copy : found) {
    int existing = kNotInPattern;
    // Adds entries only for copies that have none; an existing entry keeps its index.
    FindFoundVertexPatternIndex(pattern, copy, existing, &index);
  }
  if (vertices) *vertices = std::move(found);
  return true;
}

bool VertexPatternCache::IsMasterInASparseVertexPattern(Tag vertex) {
  if (const auto known = sparseMasters_.find(vertex); known != sparseMasters_.end()) {
    return known->second;
  }
  VertexPatternFinder finder(owner_, vertex, nullptr);
  const bool master = finder.IsMasterInASparseVertexPattern();
  sparseMasters_.emplace(vertex, master);
  return master;
}

}  // namespace ZELMOUNIT017
