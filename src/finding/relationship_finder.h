#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"
#include "zelmo/array.h"

namespace ZELMOUNIT017 {

class ConfigureRuleCluster;
class CoplaxisPlane;
class EquivalenceClass;
class FoundRelationship;
class GeometricFindOptions;
class GeometricFinder;
class GeometricRelationshipDataUnit;
class Instance;
class Interaction;
class MissedRelationshipDataUnit;
class MissedRelationshipsOptions;
class NonPersistentObjectManager;
class RedundantDataManager;
class Relation;
class SnapshotXMLIO;
class ZELMOBody;

// Drives the finding of relationships from seeds, for configure and for the API.
class RelationshipFinder {
 public:
  // The part of the finder that rolls back with its interaction.
  struct Records {
    SharedSet<Tag> relationshipEntities;  // The members of relationships that are not redundant.
    SharedMap<Tag, bool> pureBlends;
    std::uint32_t excludedTypes = 0;  // One bit for each GeometricFindRelationshipType.
  };

  explicit RelationshipFinder(Interaction* interaction);
  ~RelationshipFinder();

  // ---- Finding ----

  // Made ready for a find run with these options: the seeds visited so far, the found objects of
  // the last run and the per-run records are forgotten. The found relationships of earlier seeds
  // stay cached unless the update manager asked for them to be cleared before this configure.
  void Initialise(GeometricFindOptions* options);

  // One side of a find between two sets that the API asks for. Each array names an instance, a
  // part or a body alone, or else entities of the instance (or of no instance) its first tag names.
  class InputFromFindGeometricRelations {
   public:
    InputFromFindGeometricRelations(Interaction* interaction,
                                    const ZELMO::Array<ZELMO::Array<int>>* arrays);
    const std::set<RefDefPair, RefDefPairLessThan>& GetRefDefPairSet() const;
    const std::set<ZELMOBody>& GetZELMOBodySet() const;
    const TaggedSet<Instance>& GetInstanceSet() const;
    bool IsEmpty() const;
  };
  // The API's find between two sets, with framework objects when asked.
  bool FindGeometricRelationships(const InputFromFindGeometricRelations& seeds,
                                  const InputFromFindGeometricRelations& targets,
                                  bool createFrameworkObjects, bool clearAfterFinding,
                                  ResultType& result);
  // Whether every identity found from the seed is redundant. The level is not used.
  bool CheckGeometricPurity(int level, const RefDefPair& seed, bool initialSeed,
                            ResultType& result);

  // Completes one seed, and makes or gets the model objects that stand for its relationships.
  bool ECBasedGeometricFind(int level, const RefDefPair& seed,
                            const std::vector<RefDefPair>* targets, bool recordFoundObjects,
                            std::vector<EquivalenceClass*>* classes,
                            std::vector<Relation*>* relations, std::vector<CoplaxisPlane*>* planes,
                            std::vector<ConfigureRuleCluster>* clusters, ResultType& result);
  // Completes the seed and makes no objects. Replaces the list by the seed's relationships.
  // The objects that the finder found or made in its last find.
  NonPersistentObjectManager& GetObjectManager();
  bool CompleteSeedWithoutFrameworkCreation(const RefDefPair& seed,
                                            std::vector<FoundRelationship*>& relationships);
  void GetMissedRelationships(const MissedRelationshipsOptions* options,
                              std::vector<MissedRelationshipDataUnit>& relationships,
                              ResultType& result);
  void GetOriginalFoundRelationships(std::vector<GeometricRelationshipDataUnit>& relationships,
                                     ResultType& result);

  // ---- What has been found ----

  GeometricFinder* GetGeometricFinder() const { return geometricFinder_.get(); }  // May be null.
  // Replaces the list by what is known of the seed so far.
  void GetFoundRelationships(const RefDefPair& seed, std::vector<FoundRelationship*>& relationships,
                             bool* complete = nullptr);
  // A blend whose relationships follow from its neighbours'; the answer is kept.
  bool IsEntityPureBlend(Tag entity);
  // The class that holds the pair as a redundant member, or null.
  EquivalenceClass* RedundantRefDefPairGetOwningEC(const RefDefPair& pair) const;
  void ClearFoundRelationships();

  const Records& GetRecords() const { return records_; }
  void RestoreRecords(const Records& records) { records_ = records; }

  // What it knows can be found again, so any two finders agree.
  bool Compare(const RelationshipFinder* other) const { return other != nullptr; }
  // The element in which older snapshots keep the objects of the last find. It may be missing.
  bool DoIO(SnapshotXMLIO& io, bool& isPresent);

  // The options of the current run; null until the first Initialise.
  GeometricFindOptions* TestGetGeometricFindOptions() const { return findOptions_; }
  // The seeds searched while a configure ran, in the order of their first search.
  const std::vector<RefDefPair>& TestGetVisitedRDPs() const { return visitedSeeds_; }
  bool GetIgnoreProfileVertexSymmetry() const { return ignoreProfileVertexSymmetry_; }

 private:
  Interaction* interaction_;
  Records records_;
  // Both are null until the first find needs them.
  std::unique_ptr<GeometricFinder> geometricFinder_;
  std::unique_ptr<RedundantDataManager> redundantDataManager_;
  std::map<RefDefPair, EquivalenceClass*> owningClasses_;
  GeometricFindOptions* findOptions_ = nullptr;  // Not owned.
  std::set<RefDefPair> visitedSeedSet_;
  std::vector<RefDefPair> visitedSeeds_;
  bool ignoreProfileVertexSymmetry_ = false;
};

}  // namespace ZELMOUNIT017
