#pragma once

// Remembers, for one configure, the vertex patterns that the finder has found: for each vertex the
// face patterns in which it was asked about and where its vertex pattern stands, each distinct
// vertex pattern once per face pattern, and which vertices are masters of sparsely solved ones.
// A search runs at most once for each vertex and pattern, and once for a whole vertex pattern:
// the other copies answer from the cache. Nothing is ever removed, so a failed search stays failed.

#include <map>
#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class ConfigureManager2;
class Pattern;

class VertexPatternCache {
 public:
  using VertexPattern = std::vector<Tag>;  // Master first.
  using SatisfiedPatterns = TaggedMap<Pattern, std::vector<VertexPattern>>;

  explicit VertexPatternCache(ConfigureManager2* owner) : owner_(owner) {}

  // Whether the vertex is in a vertex pattern of the pattern; its copies go to `vertices` if given.
  bool FindSatisfiedVertexPattern(Pattern* pattern, Tag vertex, std::vector<Tag>* vertices);
  // Looks only: false, and -1, for a vertex not yet asked about for the pattern.
  bool GetFoundVertexPatternIndex(Pattern* pattern, Tag vertex, int& index);
  bool IsMasterInASparseVertexPattern(Tag vertex);
  const SatisfiedPatterns& GetSatisfiedPatterns() const { return satisfiedPatterns_; }

 private:
  static constexpr int kNotInPattern = -1;

  // The lookup that the others share. When the vertex has no entry for the pattern and `record` is
  // given, that index is recorded for it.
  bool FindFoundVertexPatternIndex(Pattern* pattern, Tag vertex, int& index, const int* record);

  ConfigureManager2* owner_;
  std::map<Tag, bool> sparseMasters_;
  // In the order recorded. An index names an element of the pattern's satisfied patterns.
  std::map<Tag, std::vector<std::pair<Pattern*, int>>> foundPatterns_;
  SatisfiedPatterns satisfiedPatterns_;
};

}  // namespace ZELMOUNIT017
