#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class GeometricFindOptions;
class SymmetryChain;

// Finds the geometric relationships between one seed entity and the rest of the model.
class GeometricFinder {
 public:
  void Clear();  // Empties the cache of found relationships.
  // Ready for a run with these options; `clear` empties the cache first. The objects that the
  // cache's relationships made in the last run are forgotten either way.
  void Initialise(bool clear, GeometricFindOptions* options);
  // The relationships found so far, in the order found.
  const std::vector<FoundRelationship*>& GetFoundRelationships() const;

  // The edges at a vertex and at the vertices found to coincide with it. Entries may be null.
  void GetVertexEdges(Tag vertex, std::vector<Tag>& edges);
  // Whether symmetry between these two vertices of a profile is to be left out.
  bool IgnoreSymmetryBetweenProfileVertices(Tag first, Tag second);

  // Lists, index by index, the pairs from the two sets that stand in the relationship, and returns
  // how many. `plane` is that of a symmetry and `value` the distance of an offset.
  int FindPairsThatSatisfyRelation(GeometricFindRelationshipType type,
                                   const std::vector<RefDefPair>& firstSet,
                                   const std::vector<RefDefPair>& secondSet,
                                   std::vector<RefDefPair>& first, std::vector<RefDefPair>& second,
                                   const RefDefPair& plane = {}, double value = 0.0);

  // The chain of symmetries through the seed, found or taken from the cache; null for none.
  SymmetryChain* FindSymmetryChain(const RefDefPair& seed);
  // One sense per plane, in plane order: +1 or -1 for its two sides, 0 on the plane.
  void ComputeSensesAboutSymmetryPlanes(const RefDefPair& entity,
                                        const std::vector<RefDefPair>& planes,
                                        std::vector<int>& senses);
};

}  // namespace ZELMOUNIT017
