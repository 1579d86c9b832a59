#pragma once

// Finds, from one seed entity, the geometric relationships of fifteen kinds between it and the
// other entities of the model, and keeps them in its cache.
//
// The kinds build on one another. Identical holds entities that have one geometry; same plane,
// same axis, same centre and same shape hold identical relationships whose geometries share that
// component; same direction holds same-axis and same-plane ones. Perpendicular, the lies-on kinds
// and coplaxis relate those classes; symmetric, tangent, tangent at edge, offset and lies on edge
// relate two identical relationships and carry the pairs of entities that satisfy them.
//
// Each kind is looked for only where the find options' level for it and the member's geometry
// type allows: level All for every seed, level One for initial seeds only. The default options
// find nothing. Candidates are found through an index per part, sorted by direction, position
// and size, so a seed costs a few lookups rather than a scan of every face. A seed once completed
// is answered from the cache.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "finding/found_relationship_data.h"
#include "foundation/aligned_box.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class FoundRelationshipAuxInfo;
class FoundRelationshipInformation;
class FoundRelationshipMember;
class GeometricFindOptions;
class GeometricFinderCache;
struct GeometryData;
class Interaction;
class OffsetChain;
class RelationQuery;
class RelationshipFinder;
class RelationshipMemberDataUnit;
class SymmetryChain;
class ZELMOBody;

class GeometricFinder {
 public:
  using RefDefPairSet = std::set<RefDefPair, RefDefPairLessThan>;
  // Groups of entities that are mirror images, and for each symmetry plane the pairs of groups
  // (by index) that it maps onto each other.
  using SymmetricGroups = std::vector<std::vector<RefDefPair>>;
  using GroupPairsByPlane =
      std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan>;

  // `useCallback`: candidate relationships are shown to the application's found-relationship
  // callback, when the options name one, which may regroup or refuse them. `clearEachSeed`: the
  // cache (not the index) is emptied before each seed, for finders that ask about one seed at a
  // time.
  GeometricFinder(Interaction* interaction, bool useCallback, bool clearEachSeed);
  GeometricFinder(const GeometricFinder&) = delete;
  GeometricFinder& operator=(const GeometricFinder&) = delete;
  virtual ~GeometricFinder();

  // Whether any of the entities is a chamfer; offset chains step over chamfers.
  virtual bool HasChamferEntity(const std::vector<Tag>& entities);
  // Whether faces that the interaction knows as blends get the blends' treatment: offset chains
  // step over them.
  virtual bool UsesKnownBlends() const { return true; }
  // Empties the cache of found relationships and drops the index.
  virtual void Clear();

  void SetInteraction(Interaction* interaction);
  void SetRelationshipFinder(RelationshipFinder* finder) { relationshipFinder_ = finder; }
  // Ready for a run with these options; `clear` empties the cache first. The objects that the
  // cache's relationships made in the last run are forgotten either way. A relationship finder's
  // own finder also takes from the interaction the faces it is not to search: those that a
  // pending edit of a pattern's spacing moves, and those of the rectangular patterns' occurrences
  // that the interaction's find settings leave out.
  void Initialise(bool clear, GeometricFindOptions* options);
  // Level All is searched for every seed, level One only for an initial seed.
  void SetInitialSeedMode(bool initial);

  Interaction* GetInteraction() const { return interaction_; }
  RelationshipFinder* GetRelationshipFinder() const { return relationshipFinder_; }  // May be null.
  GeometricFindOptions* GetOptions() const { return options_; }
  RelationQuery* GetRelationQuery();  // Made on first need; null without an interaction.
  GeometricFinderCache& GetFoundData() { return *cache_; }
  const GeometricFinderCache& GetFoundData() const { return *cache_; }
  // Takes over the cache in place of its own, which is destroyed with the index; a null one
  // changes nothing.
  void TestSetFoundData(std::unique_ptr<GeometricFinderCache> cache);
  // The relationships found so far, in the order found.
  const std::vector<FoundRelationship*>& GetFoundRelationships() const;
  // The seed's relationships that the callback refused.
  void GetRejectedFoundRelationships(const RefDefPair& seed,
                                     std::vector<FoundRelationship*>& relationships,
                                     ResultType& result);
  ResultType GetResult() const { return result_; }
  // A find made before configure: what the callback sees says so.
  bool GetIsPreConfigureFind() const { return preConfigureFind_; }
  void SetIsPreConfigureFind(bool set) { preConfigureFind_ = set; }
  // The kinds the current seed mode searches for at some geometry type.
  FindRelationshipTypes GetRelationshipTypeMask() const { return typeMask_; }
  // The geometry types that some kind is searched for, one bit per GeometricFindGeometryType.
  std::uint32_t GetSearchedGeometryTypes() const { return geometryMask_; }
  // Whether the kind is searched for between members of these two geometry types.
  bool IsSearched(GeometricFindRelationshipType type, GeometricFindGeometryType first,
                  GeometricFindGeometryType second) const;

  // ---- Seeds

  // Searches every kind still wanted from the seed, leaving what it finds in the cache. With
  // targets, only those are searched. False on failure, with GetResult set.
  bool CompleteSeed(const RefDefPair& seed, bool initialSeed,
                    const std::vector<RefDefPair>* targets);
  // The seed's relationships of one kind; they enter the cache and reach the redundancy analysis
  // with the next take-over.
  // With targets, only those are searched.
  bool CompleteSeedForRelationshipType(const RefDefPair& seed, GeometricFindRelationshipType type,
                                       std::vector<FoundRelationship*>& relationships,
                                       const std::vector<RefDefPair>* targets = nullptr);
  bool IsRefDefPairCompleted(const RefDefPair& seed) const;
  // An entity of the interaction's own space: placed by no instance and on no body, such as free
  // construction geometry. The faces of a body that no instance places are not global: they are
  // the body itself.
  bool IsRefDefPairGlobal(const RefDefPair& pair) const;
  bool AreRefDefPairsInSameSpace(const RefDefPair& a, const RefDefPair& b) const;
  // Geometry that finding made itself (class heads, coplaxis planes, mirror lines), entities being
  // replaced, and entities that the relationship finder ignores.
  bool IgnoreEntity(Tag entity);
  // Entities that the options exclude from finding, and the faces that the interaction leaves to
  // its patterns (see Initialise).
  bool FilterEntity(Tag entity);
  bool IgnoreSeed(const RefDefPair& seed);
  // Whether the tangency at an edge between the seed and a neighbouring face is left unsought. A
  // blend whose surface is no plane, cylinder or cone, as a torus round a corner or a ball where
  // rounds meet, is made again from the faces that it joins when they move, so it does not move
  // with them as a face of its own: its tangency to them is not looked for, from either side,
  // unless it is the initial seed itself.
  bool SetsTangencyAtEdgeAside(const RefDefPair& seed, Tag neighbour);
  // The candidate entities of a body: its faces, and the edges and vertices of its profiles and
  // sketches. `useCache` keeps the answer for the body.
  void CollectBodyEntities(const ZELMOBody& body, std::vector<Tag>& entities, bool useCache);
  // The pairs that a find from the seed takes as targets.
  void CollectTargetRefDefPairs(const RefDefPair& seed, std::vector<RefDefPair>& targets);
  // The types still to be found from the seed.
  void DetermineFindRelationshipTypesFromSeed(const RefDefPair& seed, FindRelationshipTypes& types);
  // Groups the members into relationships of the type and records them in the cache; the ones
  // made are appended when asked. Without a record, one of the type is used.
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
  // False for one entity twice or for geometry types the levels exclude; true across instances;
  // else decided by the entities' classes and topology. `point`, when asked, is where they touch.
  bool CanBeTangent(const GeometryData& first, const GeometryData& second, Vec* point = nullptr,
                    bool* touching = nullptr);
  // The same for a first entity whose neighbours across its edges the caller holds, sorted: they
  // tell whether two faces share an edge without asking the kernel for each pair.
  bool CanBeTangentBeside(const GeometryData& first, const std::vector<Tag>& firstNeighbours,
                          const GeometryData& second, Vec* point, bool* touching);
  void AreSymmetricAboutPlane(const GeometryData& first, const GeometryData& second,
                              const GeometryData& plane, bool& symmetric);
  // Whether the two members' entities share a found relationship of the type.
  bool HaveCommonFoundRelationshipOfType(const FoundRelationshipMember& first,
                                         const FoundRelationshipMember& second,
                                         GeometricFindRelationshipType type) const;

  // ---- Pairs, symmetry and offsets

  // Lists, index by index, the pairs from the two sets that stand in the relationship, and returns
  // how many. `plane` is that of a symmetry and `value` the distance of an offset. It reads fresh
  // geometry and ignores the levels and the cache.
  int FindPairsThatSatisfyRelation(GeometricFindRelationshipType type,
                                   const std::vector<RefDefPair>& firstSet,
                                   const std::vector<RefDefPair>& secondSet,
                                   std::vector<RefDefPair>& first, std::vector<RefDefPair>& second,
                                   const RefDefPair& plane = {}, double value = 0.0);
  // The chain of symmetries through the seed, found or taken from the cache; null for none.
  SymmetryChain* FindSymmetryChain(const RefDefPair& seed);
  // The groups of entities, connected to these, that are mirror images about symmetry planes.
  bool FindConnectedSymmetricGroups(const std::vector<RefDefPair>& pairs, SymmetricGroups& groups,
                                    GroupPairsByPlane& groupPairs,
                                    std::vector<FoundRelationship*>& symmetries);
  // One sense per plane, in plane order: +1 or -1 for its two sides, 0 on the plane.
  void ComputeSensesAboutSymmetryPlanes(const RefDefPair& entity,
                                        const std::vector<RefDefPair>& planes,
                                        std::vector<int>& senses);
  // The offset chain found that holds this pair of entities, or null.
  OffsetChain* GetFoundOffsetChain(Tag first, Tag second) const;

  // ---- Vertices

  // The edges at a vertex and at the vertices found to coincide with it. Entries may be null.
  void GetVertexEdges(Tag vertex, std::vector<Tag>& edges);
  // Whether symmetry between these two vertices of a profile is to be left out.
  bool IgnoreSymmetryBetweenProfileVertices(Tag first, Tag second);
  bool IsVertexCoincidentWithVertices(Tag candidate, const std::vector<Tag>& vertices);
  // Completes, without a search, the pairs of a tied group that cannot relate to anything outside
  // it; whether every pair could be.
  bool PreFilterRefDefPairs(const RefDefPairSet& pairs, const RefDefPairSet& rigidVertices);

  // The symmetry search between two entities, about the options' symmetry planes.
  class SymmetryFinder {
   public:
    explicit SymmetryFinder(GeometricFinder& finder) : finder_(finder) {}
    // Makes the plane images of the two ready for the tests of the pair.
    void SetupFromAndToGeometries(const RefDefPair& from, FoundRelationshipData& fromData,
                                  const RefDefPair& to, FoundRelationshipData& toData);
    // The planes about which the two set up are mirror images.
    const std::vector<RefDefPair>& GetPlanes() const { return planes_; }

   private:
    GeometricFinder& finder_;
    std::vector<RefDefPair> planes_;
  };
  // The search for faces tangent at their common edges.
  class TangentAtEdgeFinder {
   public:
    explicit TangentAtEdgeFinder(GeometricFinder& finder) : finder_(finder) {}
    // The seed's neighbours tangent at an edge, with the seed's instance; their number.
    int CollectTangentAtEdgeEntities(const RefDefPair& seed, std::vector<RefDefPair>& entities,
                                     void* unused = nullptr);

   private:
    GeometricFinder& finder_;
  };
  SymmetryFinder& GetSymmetryFinder() { return symmetryFinder_; }
  TangentAtEdgeFinder& GetTangentAtEdgeFinder() { return tangentAtEdgeFinder_; }

 private:
  class Index;
  struct SeedSearch;

  void RebuildSearchMasks();
  void CollectUnsearchedFaces();
  // Puts the relationship in the cache.
  bool RecordFoundRelationship(const std::vector<FoundRelationshipMember>& members,
                               GeometricFindRelationshipType type, FoundRelationshipAuxInfo& record,
                               std::vector<FoundRelationship*>* created);
  // ---- The application's found-relationships callback
  bool ShouldShowToApplication() const;
  FoundRelationshipInformation& FillInformation(const std::vector<FoundRelationshipMember>& members,
                                                GeometricFindRelationshipType type,
                                                const FoundRelationshipAuxInfo& record);
  // Makes what the application's groupings leave of the candidate; false when it refused it all.
  bool CreateThroughApplication(const std::vector<FoundRelationshipMember>& members,
                                GeometricFindRelationshipType type,
                                FoundRelationshipAuxInfo& record,
                                std::vector<FoundRelationship*>* created);
  // False for a record that names no instance or found relationship.
  bool MemberFromRecord(const RelationshipMemberDataUnit& unit,
                        FoundRelationshipMember& member) const;
  bool MembersFromRecords(const std::vector<RelationshipMemberDataUnit>& grouping,
                          std::vector<FoundRelationshipMember>& members) const;
  // Searches the wanted types that are also in `only`.
  bool Complete(const RefDefPair& seed, bool initialSeed, const std::vector<RefDefPair>* targets,
                FindRelationshipTypes only);
  // The index of the seed's part in the seed's placement, made on first need.
  Index& GetIndex(const RefDefPair& seed);
  // Lets the cache take a seed's geometry from the index last asked for.
  void ShareIndexGeometry();
  // The entity's box where its part has it, read once: a face that thousands of holes open in
  // costs as much to box as all of them. False for an entity the kernel cannot box.
  bool UnplacedBox(Tag entity, AlignedBox& box);
  // What the two tangent tests share; null neighbours are asked of the kernel.
  bool CanBeTangent(const GeometryData& first, const std::vector<Tag>* firstNeighbours,
                    const GeometryData& second, Vec* point, bool* touching);

  Interaction* interaction_;
  RelationshipFinder* relationshipFinder_ = nullptr;
  GeometricFindOptions* options_ = nullptr;  // Not owned.
  std::unique_ptr<GeometricFinderCache> cache_;
  std::unique_ptr<RelationQuery> relationQuery_;
  // By the tags of the instance (0: none) and of the part's first body.
  std::map<std::pair<Tag, Tag>, std::unique_ptr<Index>> indexes_;
  // The same indexes by the instance's tag and the body that owns an entity. Dropped with them.
  std::map<std::pair<Tag, Tag>, Index*> indexOfOwner_;
  Index* lastIndex_ = nullptr;  // The last one asked for, whose geometry the cache may take.
  std::map<Tag, std::vector<Tag>> bodyEntities_;
  std::set<Tag> unsearchedFaces_;  // Taken anew by each Initialise.
  // Dropped with the indexes. Only looked into.
  std::unordered_map<Tag, std::optional<AlignedBox>> boxes_;
  std::vector<GeometryData> coplaxisPlanes_;  // Of the pair last set up.
  SymmetryFinder symmetryFinder_;
  TangentAtEdgeFinder tangentAtEdgeFinder_;
  FindRelationshipTypes typeMask_ = 0;
  std::uint32_t geometryMask_ = 0;
  ResultType result_ = ResultTypeOk;
  bool useCallback_;
  bool clearEachSeed_;
  bool initialSeedMode_ = false;
  bool preConfigureFind_ = false;
};

}  // namespace ZELMOUNIT017
