#pragma once

#include <vector>

#include "finding/found_relationship_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class FoundRelationship;
class FoundRelationshipAuxInfo;
class FoundRelationshipData;
class FoundRelationshipMember;
class GeometricFindOptions;
struct GeometryData;
class Interaction;
class RelationQuery;
class RelationshipFinder;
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

  // The symmetry search between two entities.
  class SymmetryFinder {
   public:
    void SetupFromAndToGeometries(const RefDefPair& from, FoundRelationshipData& fromData,
                                  const RefDefPair& to, FoundRelationshipData& toData);
  };
  // The search for faces tangent at their common edges.
  class TangentAtEdgeFinder {
   public:
    // The seed's neighbours tangent at an edge, with the seed's instance; their number.
    int CollectTangentAtEdgeEntities(const RefDefPair& seed, std::vector<RefDefPair>& entities,
                                     void* unused = nullptr);
  };

  Interaction* GetInteraction() const;
  RelationshipFinder* GetRelationshipFinder() const;  // May be null.
  RelationQuery* GetRelationQuery();                  // Null when it has none.
  SymmetryFinder& GetSymmetryFinder();
  TangentAtEdgeFinder& GetTangentAtEdgeFinder();

  // ---- Seeds

  // The pairs that a find from the seed takes as targets.
  void CollectTargetRefDefPairs(const RefDefPair& seed, std::vector<RefDefPair>& targets);
  bool IgnoreSeed(const RefDefPair& seed);
  // The types still to be found from the seed.
  void DetermineFindRelationshipTypesFromSeed(const RefDefPair& seed, FindRelationshipTypes& types);
  // Groups the members into relationships of the type and records them in the cache; the ones
  // made are appended when asked.
  bool CreateFoundRelationships(const std::vector<FoundRelationshipMember>& members,
                                GeometricFindRelationshipType type,
                                const FoundRelationshipAuxInfo* auxiliary,
                                std::vector<FoundRelationship*>* created);
  void SetupCoplaxisFromAndToGeometries(const RefDefPair& from, FoundRelationshipData& fromData,
                                        const RefDefPair& to, FoundRelationshipData& toData);
  // Replaces the list by one record per relationship of a requested type between the two.
  void FindBestMatchingRelationshipsBetween(const GeometryData& seed, const GeometryData& target,
                                            FindRelationshipTypes types,
                                            std::vector<FoundRelationshipAuxInfo>& relationships);
  bool CanBeTangent(const GeometryData& first, const GeometryData& second);

  // The chain of symmetries through the seed, found or taken from the cache; null for none.
  SymmetryChain* FindSymmetryChain(const RefDefPair& seed);
  // One sense per plane, in plane order: +1 or -1 for its two sides, 0 on the plane.
  void ComputeSensesAboutSymmetryPlanes(const RefDefPair& entity,
                                        const std::vector<RefDefPair>& planes,
                                        std::vector<int>& senses);
};

}  // namespace ZELMOUNIT017
