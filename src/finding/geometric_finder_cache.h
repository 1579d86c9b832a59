#pragma once

// Everything the geometric finder has found: the found and rejected relationships, which it owns,
// one record per seed that it has touched, the symmetry information of pairs of members, and the
// offset entity groups and symmetry chains it made. The relationships that the redundancy
// analysis has not yet taken over are kept apart until it does.

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/found_relationship_data.h"
#include "finding/missed_relationship_data_unit.h"
#include "foundation/ref_def_pair.h"
#include "foundation/ref_def_pair_hash.h"

namespace ZELMOUNIT017 {

class Interaction;
class OffsetChain;
class OffsetEntityGroup;
class SymmetryChain;

// The planes about which a member and another are mirror images, and its sense about each plane.
struct FoundRelationshipMemberSymmetryInfo {
  std::map<FoundRelationshipMember, std::vector<SymmetryPlaneDefPair>,
           FoundRelationshipMemberLessThan>
      partnerPlanes;
  std::map<SymmetryPlaneDefPair, int, SymmetryPlaneDefPairLessThan> planeSenses;
};

class GeometricFinderCache {
 public:
  explicit GeometricFinderCache(Interaction* interaction);
  GeometricFinderCache(const GeometricFinderCache&) = delete;
  GeometricFinderCache& operator=(const GeometricFinderCache&) = delete;
  ~GeometricFinderCache();

  void SetInteraction(Interaction* interaction) { interaction_ = interaction; }
  // Answers with the geometry of an entity that its owner has read already, or null; a seed met
  // for the first time takes its geometry from there rather than from the kernel.
  using GeometrySource = std::function<const GeometryData*(const RefDefPair&)>;
  void SetGeometrySource(GeometrySource source) { geometrySource_ = std::move(source); }
  // Destroys what it owns; the interaction stays bound.
  void Clear();
  // Forgets the framework objects made for its relationships and chains; destroys nothing.
  void ClearFoundObjects();
  bool TestIsCleared() const;

  // ---- Recording

  FoundRelationshipData& GetOrCreateFoundRelationshipData(const RefDefPair& seed);
  FoundRelationshipData* TestGetFoundRelationshipData(const RefDefPair& seed);
  // Takes them over, numbers them in order and files each under every entity beneath it.
  bool AddFoundRelationships(const std::vector<FoundRelationship*>& relationships);
  bool TestAddFoundRelationship(FoundRelationship* relationship);
  void AddRejectedRelationship(FoundRelationship* relationship);
  void AddOffsetEntityGroup(OffsetEntityGroup* group);
  void AddSymmetryChain(SymmetryChain* chain);
  // Takes it over; each of its pairs finds it from then on, unless an earlier chain holds it.
  void AddOffsetChain(std::unique_ptr<OffsetChain> chain);
  // An entity in an instance completes the same entity without instance too, except for coplaxis,
  // symmetric and offset, which depend on the placement.
  void SetRefDefPairCompletedForRelationshipType(const RefDefPair& pair,
                                                 GeometricFindRelationshipType type,
                                                 const GeometrySubtype* subtype);
  void SetRefDefPairsCompletedForRelationshipType(const std::vector<RefDefPair>& pairs,
                                                  GeometricFindRelationshipType type,
                                                  const GeometrySubtype* subtype);
  void AddSymmetryPartners(const std::vector<RefDefPair>& seeds, const RefDefPair& partner);
  void AddCoplaxisPlane(const std::vector<RefDefPair>& seeds, const GeometryData& plane,
                        const std::vector<RefDefPair>& candidates);
  // The planes recorded first for a pair stay.
  void AddFoundRelationshipMemberSymmetryInfo(const FoundRelationshipMember& a,
                                              const FoundRelationshipMember& b,
                                              const std::vector<SymmetryPlaneDefPair>& planes);
  void SetMemberSenseAboutSymmetryPlane(const FoundRelationshipMember& member,
                                        const SymmetryPlaneDefPair& plane, int sense);

  // ---- Reading

  const std::vector<FoundRelationship*>& GetFoundRelationships() const { return found_; }
  int GetFoundRelationships(std::vector<FoundRelationship*>& relationships) const;
  int GetFoundRelationships(const RefDefPair& seed,
                            std::vector<FoundRelationship*>& relationships) const;
  int GetFoundRelationships(const RefDefPair& seed, GeometricFindRelationshipType type,
                            std::vector<FoundRelationship*>& relationships) const;
  // The first of the type found for the seed, or null.
  FoundRelationship* GetFirstFoundRelationship(const RefDefPair& seed,
                                               GeometricFindRelationshipType type) const;
  int GetFoundRelationshipsNotRedundant(std::vector<FoundRelationship*>& relationships) const;
  const std::vector<FoundRelationship*>& GetRejectedRelationships() const { return rejected_; }
  const std::vector<OffsetEntityGroup*>& GetOffsetEntityGroups() const { return offsetGroups_; }
  const std::vector<SymmetryChain*>& GetSymmetryChains() const { return chains_; }
  // The chain that holds the pair of entities, in either order; null for none.
  OffsetChain* FindOffsetChain(Tag first, Tag second) const;
  // Completed for all fifteen types.
  bool IsRefDefPairCompleted(const RefDefPair& seed) const;
  bool IsRefDefPairCompletedForRelationshipType(const RefDefPair& seed,
                                                GeometricFindRelationshipType type) const;
  bool IsRefDefPairGeometrySubtypeCompletedForRelationshipType(
      const RefDefPair& seed, GeometrySubtype subtype, GeometricFindRelationshipType type) const;
  bool GetFoundRelationshipMemberSymmetryInfo(const FoundRelationshipMember& a,
                                              const FoundRelationshipMember& b,
                                              std::vector<SymmetryPlaneDefPair>& planes) const;
  // Hands the relationships added since the last call to the redundancy analysis.
  void TakeUnprocessedFoundRelationships(std::vector<FoundRelationship*>& relationships);
  // Run on the cache of a fresh find: what it found from the seeds that `known` does not explain.
  void CollectMissedRelationships(const GeometricFinderCache& known,
                                  const std::vector<RefDefPair>& seeds,
                                  std::vector<MissedRelationshipDataUnit>& missed) const;

  // ---- Test access

  FoundRelationship* TestGetFoundEquivalenceClass(const RefDefPair& seed,
                                                  GeometricFindRelationshipType type) const;
  int TestGetFoundRefDefPairs(std::vector<RefDefPair>& seeds) const;
  // The seed's relationships of one relation type; none for an equivalence type.
  int TestGetFoundRelations(const RefDefPair& seed, GeometricFindRelationshipType type,
                            std::vector<FoundRelationship*>& relationships) const;
  // Every relationship found, or only those that are not redundant.
  int TestGetFoundRelations(std::vector<FoundRelationship*>& relationships,
                            bool notRedundant) const;
  // False for a seed that has no record.
  bool TestIsRefDefPairCompletedForCoplaxisDir(const RefDefPair& seed,
                                               const RefDefPair& candidate) const;
  // Marks the relationships that the redundancy analysis has not yet taken as taken, and forgets
  // them, as if it had.
  void TestMarkAndClearUnprocessedFoundRelationshipsForRedundantData();

 private:
  const FoundRelationshipData* FindData(const RefDefPair& seed) const;

  Interaction* interaction_;
  GeometrySource geometrySource_;
  std::vector<FoundRelationship*> rejected_;  // Owned.
  std::vector<FoundRelationship*> found_;     // Owned; a relationship's identifier is its index.
  std::vector<FoundRelationship*> unprocessed_;
  // Only looked into; walked only to be sorted.
  std::unordered_map<RefDefPair, FoundRelationshipData, RefDefPairHash> seeds_;
  std::map<FoundRelationshipMember, FoundRelationshipMemberSymmetryInfo,
           FoundRelationshipMemberLessThan>
      memberSymmetry_;
  std::vector<OffsetEntityGroup*> offsetGroups_;  // Owned.
  std::vector<SymmetryChain*> chains_;            // Owned.
  std::vector<std::unique_ptr<OffsetChain>> offsetChains_;
  std::map<std::pair<Tag, Tag>, OffsetChain*> chainOfPair_;  // The lower tag first.
};

}  // namespace ZELMOUNIT017
