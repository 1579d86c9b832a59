#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "finding/found_relationship_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"
#include "kernel/zelmo_body.h"
#include "model/non_persistent_object_manager.h"
#include "zelmo/array.h"

namespace ZELMOUNIT017 {

class ConfigureRule;
class ConfigureRuleCluster;
class CoplaxisPlane;
class EquivalenceClass;
class FoundRelationship;
class GeometricFindOptions;
class GeometricFinder;
class GeometricFinderCache;
class GeometricRelationshipDataUnit;
struct GeometryData;
class Instance;
class Interaction;
class MissedRelationshipDataUnit;
class MissedRelationshipsOptions;
class Object;
class Reference;
class ConfigureManagerBase;
class FoundRelationshipMember;
class RedundantCondition;
class RedundantDataManager;
class Relation;
class SnapshotXMLIO;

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
    const std::set<RefDefPair, RefDefPairLessThan>& GetRefDefPairSet() const { return pairs_; }
    const std::set<ZELMOBody>& GetZELMOBodySet() const { return bodies_; }
    const TaggedSet<Instance>& GetInstanceSet() const { return instances_; }
    bool IsEmpty() const { return pairs_.empty() && bodies_.empty() && instances_.empty(); }

   private:
    std::set<RefDefPair, RefDefPairLessThan> pairs_;
    std::set<ZELMOBody> bodies_;
    TaggedSet<Instance> instances_;
  };
  // The API's find between two sets, with framework objects when asked.
  bool FindGeometricRelationships(const InputFromFindGeometricRelations& seeds,
                                  const InputFromFindGeometricRelations& targets,
                                  bool createFrameworkObjects, bool clearAfterFinding,
                                  ResultType& result);
  // The same over a list of seeds; no targets means every entity.
  bool FindGeometricRelationships(const std::vector<RefDefPair>& seeds,
                                  const std::vector<RefDefPair>* targets,
                                  bool createFrameworkObjects, bool clearAfterFinding,
                                  ResultType& result);
  // Completes one seed and replaces the list by its relationships, nested ones after their
  // parents. The result code is not returned.
  bool FindGeometricRelationships(const RefDefPair& seed, bool initialSeed,
                                  std::vector<FoundRelationship*>& relationships);
  void PrepareSeedsAndTargets(const InputFromFindGeometricRelations& seedInput,
                              const InputFromFindGeometricRelations& targetInput,
                              std::vector<RefDefPair>& seeds, std::vector<RefDefPair>& targets,
                              ResultType& result);
  void CollectRefDefPairs(const InputFromFindGeometricRelations& input,
                          std::vector<RefDefPair>& pairs);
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
  // What configure missed, found again from its seeds. The list is not emptied first.
  bool FindMissedRelationships(const MissedRelationshipsOptions* options,
                               std::vector<MissedRelationshipDataUnit>& relationships,
                               ResultType& result);
  // The relationships found from the seeds that configure visited, as plain records.
  bool GetOriginalFoundRelationships(std::vector<GeometricRelationshipDataUnit>& relationships,
                                     ResultType& result);
  void CollectSeedsForMissedRelationshipsFinding(std::vector<RefDefPair>& seeds) const;

  // ---- Mirrors and detached tangency ----

  // Groups of entities that are mirror images and each move as one, as rigid and symmetric
  // relations when objects are wanted.
  bool FindRelationshipBasedGeometricMirrors(const RefDefPair& seed, bool createObjects,
                                             std::vector<Object*>& objects, ResultType& result);
  bool FindMirroredRigidGroups(
      const RefDefPair& seed, std::vector<std::vector<RefDefPair>>& groups,
      std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan>& groupPairs,
      std::vector<FoundRelationship*>& symmetries);
  bool CreateMirrorObjects(
      const std::vector<std::vector<RefDefPair>>& groups,
      const std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan>& groupPairs,
      std::vector<Object*>& objects, std::vector<Object*>& created, ResultType& result);
  // Per group, two construction lines that are mirror images of the other groups' lines. Where
  // planes that meet a group twice map its lines apart, a solve settles all the lines; fails with
  // ResultTypeFailure when that solve does not succeed.
  bool ComputeMirrorGroupLines(
      const std::vector<std::vector<RefDefPair>>& groups,
      const std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan>& groupPairs,
      std::vector<std::vector<GeometryData>>& lines, ResultType& result);
  // Makes the lines in the body of the group's first entity.
  Relation* CreateMirrorRigidRelation(const std::vector<RefDefPair>& group,
                                      const std::vector<GeometryData>& lines, bool& created);
  // The tangency of two entities along an edge, between single-member classes of each.
  bool FindTangentAtEdgeRelationForDetachMode(const RefDefPair& first, const RefDefPair& second,
                                              Relation*& relation, ResultType& result);

  // ---- Framework objects ----

  // Equivalence classes, relations and coplaxis planes for the relationships that have none.
  // The level is not used.
  bool CreateOrGetFrameworkObjectsForRelationships(
      int level, const std::vector<FoundRelationship*>& relationships, ResultType& result);
  bool CreateOrGetFrameworkObjects(FoundRelationship* relationship, std::vector<Object*>& created,
                                   std::vector<Object*>& objects,
                                   std::vector<ConfigureRuleCluster>& clusters, ResultType& result);
  bool CreateOrGetEquivalenceClassObjects(FoundRelationship* relationship, ResultType& result);
  bool CreateOrGetRelationObjects(FoundRelationship* relationship, ResultType& result);
  bool CreateOrGetCoplaxisObjects(FoundRelationship* relationship,
                                  std::vector<ConfigureRuleCluster>& clusters, ResultType& result);
  // Fills only the rule clusters.
  bool CreateSelfSymmetryRelationObjects(FoundRelationship* relationship,
                                         std::vector<Object*>& objects,
                                         std::vector<Object*>& created,
                                         std::vector<ConfigureRuleCluster>& clusters,
                                         ResultType& result);
  Object* GetOrCreateMemberObject(const FoundRelationshipMember& member, bool& created,
                                  ResultType& result);
  bool FindExistingMemberObjects(const FoundRelationshipMember& member,
                                 std::vector<Object*>& objects, ResultType& result);
  Reference* GetMemberReference(const FoundRelationshipMember& member,
                                std::vector<Object*>& created, ResultType& result);

  // ---- What the geometric finder asks ----

  ConfigureManagerBase* GetConfigureManager() const;  // Null when none runs.
  void GetSeeds(std::vector<RefDefPair>& seeds) const;
  bool IsInitialSeed(const RefDefPair& seed) const;
  bool IgnoreSeed(const RefDefPair& seed);
  FindRelationshipTypes GetExcludedRelationshipTypes(const RefDefPair& seed);
  bool IsEntityIgnored(Tag entity) const;
  bool HasChamferEntity(const std::vector<Tag>& entities) const;
  // The face being replaced that the entity is a dependent offset of; 0 for none.
  Tag GetReplacedEntityOfDependentOffset(Tag entity) const;
  bool IsSeedCompletedAndPreFiltered(const RefDefPair& seed) const;
  // Keeps only the visited seeds that are in either set.
  void RetainVisitedSeeds(const std::set<RefDefPair, RefDefPairLessThan>& first,
                          const std::set<RefDefPair, RefDefPairLessThan>& second);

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
  void RestoreRecords(const Records& records) {
    records_ = records;
    RenewRecordsStamp();
    pureBlendsMarked_.clear();
  }

  // What it knows can be found again, so any two finders agree.
  bool Compare(const RelationshipFinder* other) const { return other != nullptr; }
  // The element in which older snapshots keep the objects of the last find. It may be missing.
  bool DoIO(SnapshotXMLIO& io, bool& isPresent);

  // The options of the current run; null until the first Initialise.
  GeometricFindOptions* TestGetGeometricFindOptions() const { return findOptions_; }
  // The seeds searched while a configure ran, in the order of their first search.
  const std::vector<RefDefPair>& TestGetVisitedRDPs() const { return visitedSeeds_; }
  bool GetIgnoreProfileVertexSymmetry() const { return ignoreProfileVertexSymmetry_; }
  void TestSetIgnoreProfileVertexSymmetry(bool set) { ignoreProfileVertexSymmetry_ = set; }
  GeometricFinder* TestGetGeometricFinder() const { return geometricFinder_.get(); }
  RedundantDataManager* TestGetRedundantDataManager() const { return redundantDataManager_.get(); }
  // The geometric finder's cache and the interaction's record of what finding made and found, to
  // be read in place; null without a geometric finder or an interaction.
  GeometricFinderCache* TestGetGeometricFinderCache() const;
  NonPersistentObjectManager* TestGetNonPersistentObjectManager() const;
  const NonPersistentObjectManager::ObjectSet* TestGetCreatedObjects() const;
  const NonPersistentObjectManager::ObjectMap<int>* TestGetFoundObjects() const;
  // A cache owns its found relationships and cannot be copied, so this one is taken over.
  void TestSetGeometricFinderCache(std::unique_ptr<GeometricFinderCache> cache);
  void TestClearGeometricFinder();
  // Configure managers find through the interaction's own finder; there is nothing to set up.
  void TestConfigureManager() {}
  bool TestFindRelationships(const RefDefPair& seed, std::vector<EquivalenceClass*>& classes,
                             std::vector<Relation*>& relations, std::vector<CoplaxisPlane*>& planes,
                             std::vector<ConfigureRuleCluster>& clusters, ResultType& result);

 private:
  // The steps of building the equivalence class of a found relationship.
  struct ClassGathering;
  void GatherEquivalenceClassMembers(GeometricFindRelationshipType type, bool redundant,
                                     ClassGathering& gathering, ResultType& result);
  bool DoesClassMemberCount(const FoundRelationshipMember& member, EquivalenceClassType classType,
                            bool redundant, ResultType& result);
  void GrowClassThroughEquivalents(EquivalenceClass* equivalenceClass,
                                   GeometricFindRelationshipType type, ClassGathering& gathering);
  EquivalenceClass* MergeExistingEquivalenceClasses(const ClassGathering& gathering,
                                                    ResultType& result);
  void SetClassOwnership(EquivalenceClass* made, GeometricFindRelationshipType type,
                         const FoundRelationship& relationship);
  static Object* FindMemberOfRedundantGroupInClass(const EquivalenceClass* equivalenceClass,
                                                   const std::vector<RefDefPair>& pairs);
  // The class that a member class or class reference stands for; null for any other member.
  static const EquivalenceClass* ClassOfMember(const Object* member);
  // The pair that a symmetric relation keeps coincident across its plane, if any.
  std::optional<std::pair<RefDefPair, RefDefPair>> GetSymmetricRulePair(
      const FoundRelationship& relationship, const Relation& relation) const;
  // Makes the objects of a member relationship that has none yet; false when making them failed.
  bool MakeMemberRelationshipObjects(FoundRelationship* relationship, ResultType& result);

  // The rules of a self symmetry: the first member's own, those between the members that the
  // plane maps onto each other, and those that join every member to the first.
  bool AddSelfSymmetryMemberRules(const FoundRelationshipMember& member, Reference* reference,
                                  const RefDefPair& plane, std::vector<ConfigureRule>& rules,
                                  ResultType& result);
  void AddSelfSymmetryPairRules(const FoundRelationship& relationship,
                                const std::vector<Reference*>& references, RuleType type,
                                std::vector<ConfigureRule>& rules) const;
  void AddSelfSymmetryChainRules(const std::vector<Reference*>& references, RuleType type,
                                 std::vector<ConfigureRule>& rules) const;
  // The steps of building the coplaxis plane of a found relationship.
  struct CoplaxisGathering;
  void GatherCoplaxisMembers(const FoundRelationship& relationship,
                             const std::vector<Reference*>& directions,
                             CoplaxisGathering& gathering, ResultType& result);
  bool IsHeldBySavedCoplaxisPlane(const FoundRelationshipMember& member,
                                  const std::vector<Reference*>& directions,
                                  const GeometryData& plane);
  // ---- Mirrors (relationship_finder_mirrors.cpp)
  enum class MirrorReuse { kNone, kReused, kKnown };
  // The seed's rigid set, or that of a mirror image of the seed; null for none.
  RedundantCondition* FindRigidSetCondition(const RefDefPair& seed);
  // One condition for each group, and one that holds them all.
  void RecordMirroredGroups(const std::vector<std::vector<RefDefPair>>& groups);
  MirrorReuse ReuseMirrorObjects(const std::vector<std::vector<RefDefPair>>& groups,
                                 std::vector<Object*>& objects);
  bool MakeMirrorObjects(
      const std::vector<std::vector<RefDefPair>>& groups,
      const std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan>& groupPairs,
      std::vector<Object*>& objects, std::vector<Object*>& created, ResultType& result);

  // With `handled`, the relationships that it holds are left out of `found`, and each other is
  // listed once: the seeds of one find share most of their relationships.
  bool CompleteAndCollectSeed(const RefDefPair& seed, bool initialSeed, bool purityMode,
                              const std::vector<RefDefPair>* targets,
                              std::vector<FoundRelationship*>& found, ResultType& result,
                              const std::set<const FoundRelationship*>* handled = nullptr);
  bool IsRefDefPairFixed(const RefDefPair& seed, int subtype) const;
  bool IsNonHeadEquivalenceClassMember(const RefDefPair& seed) const;
  bool IsPureBlend(Tag entity, double radius);
  bool AreAllMembersPureBlends(const FoundRelationship& relationship);
  void MarkPureBlendRelationships(const std::vector<FoundRelationship*>& found);
  void CollectRelationshipEntities(FoundRelationship& relationship);
  // Called whenever the records are replaced rather than added to, so that no relationship counts
  // its entities as recorded in them any longer.
  void RenewRecordsStamp();

  Interaction* interaction_;
  Records records_;
  std::uint64_t recordsStamp_ = 0;  // Unique among all finders for each state of the records.
  std::unique_ptr<GeometricFinder> geometricFinder_;
  std::unique_ptr<RedundantDataManager> redundantDataManager_;
  std::map<RefDefPair, EquivalenceClass*> owningClasses_;
  GeometricFindOptions* findOptions_ = nullptr;  // Not owned.
  std::set<RefDefPair> visitedSeedSet_;
  std::vector<RefDefPair> visitedSeeds_;
  bool ignoreProfileVertexSymmetry_ = false;
  // The relationships whose pure blends were marked and entities recorded since the records and
  // the cache last changed wholesale: the seeds of one find share most of their relationships.
  // Membership only; nothing is ordered by it.
  std::set<const FoundRelationship*> pureBlendsMarked_;
};

}  // namespace ZELMOUNIT017
