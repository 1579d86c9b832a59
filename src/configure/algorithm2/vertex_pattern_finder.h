#pragma once

// Whether a profile or sketch vertex belongs to a vertex pattern: the copies of it, one for each
// occurrence of a face pattern that repeats its edges, that lie where the occurrence transforms
// move it, have the same kind of neighbourhood and are joined to exactly the copies of its edges.
// The first copy is the pattern's master.
//
// A finder serves one vertex. Its constructor reads what it needs from the interaction, so that a
// second question does not repeat the search for candidate patterns; it is meant to live on the
// stack for one or two questions.

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureManager2;
class Pattern;
class PurityManager;

class VertexPatternFinder {
 public:
  // What the seed's profile neighbourhood looks like.
  enum VertexKind {
    kNoVertexKind = 0,
    kSingleConnectedEntity = 1,
    kOneGeometricallyRelatedEntity = 2,
    kBranchPoint = 3,  // Three or more edges meet at the vertex and its identical class.
    kOnCurveOfEdge = 4,
  };

  // Without a purity manager a vertex with a single connected entity is taken as impure.
  VertexPatternFinder(ConfigureManager2* manager, Tag seed, PurityManager* purity);

  // ---- Questions. Out lists hold the copies, master first, and are empty on false.

  // Through the first candidate pattern, or parent of one, that gives a vertex pattern.
  bool FindVertexPattern(std::vector<Tag>& vertices);
  // Dispatches on whether the pattern holds references or child patterns.
  bool FindVertexPatternForPattern(Pattern* pattern, std::vector<Tag>& vertices);
  bool FindVertexPatternForParentPattern(Pattern* parent, std::vector<Tag>& vertices);
  bool FindVertexPatternForReferencePattern(Pattern* pattern, std::vector<Tag>& vertices);

  // Outputs that are given are set: master in some vertex pattern, master in one whose structure is
  // solved sparsely, in any vertex pattern. Searches stop once the asked outputs are settled.
  void FindVertexPatternUsage(bool* master, bool* sparseMaster, bool* inAny);
  void TestFindVertexPatternUsage(bool* master, bool* sparseMaster, bool* inAny) {
    FindVertexPatternUsage(master, sparseMaster, inAny);
  }
  bool IsNonMasterInAllVertexPatterns();
  bool IsMasterInASparseVertexPattern();

  // ---- Set-up, run by the constructor; pure propagation runs them one by one too

  void DetermineVertexKind();
  void FindSeedEdge();
  int FindCandidatePatterns();  // The number of candidates.

  // The core: the copies of the seed in `pattern`, spread over the parent's occurrences when one is
  // given.
  bool FindVertexPatternInPattern(Pattern* parent, Pattern* pattern, std::vector<Tag>& vertices);

  int GetVertexKind() const { return vertexKind_; }
  Tag GetSeedEdge() const { return seedEdge_; }
  int GetSeedEdgeEnd() const { return seedEdgeEnd_; }
  const std::vector<Pattern*>& GetCandidatePatterns() const { return candidatePatterns_; }

 private:
  int CandidateIndex(const Pattern* pattern) const;  // -1 when it is no candidate.
  bool CollectCopyVertices(Pattern* parent, Pattern* pattern, std::vector<Tag>& vertices) const;
  bool AreCopiesInPlace(Pattern* parent, Pattern* pattern, const std::vector<Tag>& vertices);
  bool HasSeedNeighbourhood(Tag vertex) const;
  bool IsJoinedToCopiesOfEdges(Pattern* parent, Pattern* pattern, int candidate, int copy,
                               Tag vertex) const;
  bool IsOnCurveOfAdjacentEdge(Tag vertex) const;

  ConfigureManager2* manager_;
  PurityManager* purity_;
  Tag seed_;
  int vertexKind_ = kNoVertexKind;
  std::vector<Tag> connectedEntities_;
  Tag seedEdge_ = kNullTag;
  int seedEdgeEnd_ = -1;
  std::vector<Pattern*> candidatePatterns_;
  std::vector<int> candidateOccurrences_;
  // For each candidate, the index of each connected entity inside its occurrence.
  std::vector<std::vector<int>> candidateFaceIndices_;
};

}  // namespace ZELMOUNIT017
