/*
 * Keeps the state of a relationship search and decides what it may look at: which kinds and
 * geometry types are wanted, which entities are candidates, and which pairs could be tangent.
 * Initialise comes before a run, because it sets the options, drops the data read from the model
 * and rebuilds the search masks. From then on GetIndex builds one index per part and placement
 * from the filtered body entities, and the target lists are read from it. New relationships go
 * through CreateFoundRelationships, which validates them and either records them in the cache or
 * takes them through the application first. The cache in turn borrows geometry from the index last
 * used, so the two must be dropped or replaced with care.
 */
#include "finding/geometric_finder.h"

#include <algorithm>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometric_finder_index.h"
#include "finding/relation_finder.h"
#include "finding/relation_query.h"
#include "finding/relationship_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// The two nested finders store only a reference to this object, so handing them *this during
// construction is fine. Copying is deleted in the class, which keeps those references and the
// pointer captured by ShareIndexGeometry valid.
GeometricFinder::GeometricFinder(Interaction* interaction, bool useCallback, bool clearEachSeed)
    : interaction_(interaction),
      cache_(std::make_unique<GeometricFinderCache>(interaction)),
      symmetryFinder_(*this),
      tangentAtEdgeFinder_(*this),
      useCallback_(useCallback),
      clearEachSeed_(clearEachSeed) {
  ShareIndexGeometry();
}

// Must be called again whenever cache_ is replaced, since the callback is installed in the cache
// object. A change of index needs no new call: the callback reads lastIndex_ each time it runs.
void GeometricFinder::ShareIndexGeometry() {
  cache_->SetGeometrySource([this](const RefDefPair& entity) -> const GeometryData* {
    if (!lastIndex_) return nullptr;
    const int entry = lastIndex_->Find(entity.entity);
    if (entry < 0) return nullptr;
    const GeometryData& geometry = lastIndex_->GetEntries()[entry].geometry;
    // The index is searched by entity tag alone, so the instance is compared here. Without that
    // test, a seed in one placement could get the geometry of the same entity in another. Null
    // means that the index cannot supply the geometry.
    return geometry.instance == entity.instance ? &geometry : nullptr;
  });
}

// The qualified name makes plain that this class's own Clear runs, as an override in a derived
// class is already out of reach during destruction.
GeometricFinder::~GeometricFinder() { GeometricFinder::Clear(); }

// The relationship finder's answer takes precedence when there is one; otherwise the interaction
// is asked about the entities in turn. With neither, the answer is false.
bool GeometricFinder::HasChamferEntity(const std::vector<Tag>& entities) {
  if (relationshipFinder_) return relationshipFinder_->HasChamferEntity(entities);
  return interaction_ && std::ranges::any_of(entities, [this](Tag entity) {
           return interaction_->EntityIsChamfer(entity);
         });
}

void GeometricFinder::Clear() {
  cache_->Clear();
  indexes_.clear();
  indexOfOwner_.clear();
  // Points into indexes_, which owns the index, so it must be reset together with it. Otherwise
  // the cache's geometry callback would follow a dangling pointer.
  lastIndex_ = nullptr;
  bodyEntities_.clear();
  boxes_.clear();
}

// The old cache and the indexes are emptied first, then the new cache is given the geometry
// callback that its predecessor had.
void GeometricFinder::TestSetFoundData(std::unique_ptr<GeometricFinderCache> cache) {
  if (!cache) return;
  Clear();
  cache_ = std::move(cache);
  ShareIndexGeometry();
}

void GeometricFinder::SetInteraction(Interaction* interaction) {
  interaction_ = interaction;
  cache_->SetInteraction(interaction);
  // The query was built for the previous interaction. GetRelationQuery makes another for the new
  // one when next asked.
  relationQuery_.reset();
}

// The relationship finder has to be set before this call, since the set of unsearched faces stays
// empty without one. The options are stored before the masks are rebuilt from them.
void GeometricFinder::Initialise(bool clear, GeometricFindOptions* options) {
  if (clear) Clear();
  cache_->ClearFoundObjects();
  options_ = options;
  result_ = ResultTypeOk;
  // The model may have changed since the last run.
  indexes_.clear();
  indexOfOwner_.clear();
  lastIndex_ = nullptr;
  // These lists were filtered with the previous options and unsearched faces, so keeping them
  // would carry old exclusions into the new run.
  bodyEntities_.clear();
  boxes_.clear();
  RebuildSearchMasks();
  CollectUnsearchedFaces();
}

// Faces that their patterns answer for. The finders that other parts of the engine make for a
// question of their own search what they are given.
void GeometricFinder::CollectUnsearchedFaces() {
  unsearchedFaces_.clear();
  if (!interaction_ || !relationshipFinder_) return;
  interaction_->FindPatternSpacingEditFaces(unsearchedFaces_);
  std::vector<Reference*> outside;
  interaction_->GetRectangularPatternFacesOutsideFindOccurrences(outside);
  for (const Reference* face : outside) unsearchedFaces_.insert(face->GetEntityTag());
}

void GeometricFinder::SetInitialSeedMode(bool initial) {
  if (initial == initialSeedMode_) return;
  initialSeedMode_ = initial;
  // Level One counts only in initial mode, so the masks differ between the two modes.
  RebuildSearchMasks();
}

// Both geometry types must pass at their own level. If a kind has level All for one type and level
// One for the other, the pair is searched in initial seed mode and skipped otherwise.
bool GeometricFinder::IsSearched(GeometricFindRelationshipType type,
                                 GeometricFindGeometryType first,
                                 GeometricFindGeometryType second) const {
  // The Max value is the count of geometry types, not a type, so it and anything above it have no
  // level to look up.
  if (!options_ || first >= GeometricFindGeometryTypeMax ||
      second >= GeometricFindGeometryTypeMax) {
    return false;
  }
  const auto searched = [&](GeometricFindGeometryType geometry) {
    const GeometricFindLevel level = options_->GetFindLevel(type, geometry);
    return level == GeometricFindLevelAll || (level == GeometricFindLevelOne && initialSeedMode_);
  };
  return searched(first) && searched(second);
}

// The masks are a coarse summary: a bit in each says that some combination is wanted, not that a
// given kind is wanted for a given geometry type. IsSearched gives the exact answer. Without
// options both masks stay zero.
void GeometricFinder::RebuildSearchMasks() {
  typeMask_ = 0;
  geometryMask_ = 0;
  if (!options_) return;
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    const auto type = static_cast<GeometricFindRelationshipType>(t);
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      // Passing the same geometry type twice reduces the pair test to the level of that one type.
      if (!IsSearched(type, geometry, geometry)) continue;
      typeMask_ |= RelationshipTypeBit(type);
      geometryMask_ |= std::uint32_t{1} << g;
    }
  }
}

RelationQuery* GeometricFinder::GetRelationQuery() {
  if (!relationQuery_ && interaction_)
    relationQuery_ = std::make_unique<RelationQuery>(interaction_);
  return relationQuery_.get();
}

const std::vector<FoundRelationship*>& GeometricFinder::GetFoundRelationships() const {
  return cache_->GetFoundRelationships();
}

// A seed that the cache holds no data for gives an empty list and an Ok result, just as a seed
// with no refusals does.
void GeometricFinder::GetRejectedFoundRelationships(const RefDefPair& seed,
                                                    std::vector<FoundRelationship*>& relationships,
                                                    ResultType& result) {
  result = ResultTypeOk;
  relationships.clear();
  if (FoundRelationshipData* data = cache_->TestGetFoundRelationshipData(seed)) {
    data->GetRejectedRelationships(relationships);
  }
}

// ---- Seeds

bool GeometricFinder::IsRefDefPairCompleted(const RefDefPair& seed) const {
  return cache_->IsRefDefPairCompleted(seed);
}

bool GeometricFinder::IsRefDefPairGlobal(const RefDefPair& pair) const {
  return pair.instance == nullptr && GetOwningBodyTag(pair.entity) == kNullTag;
}

bool GeometricFinder::AreRefDefPairsInSameSpace(const RefDefPair& a, const RefDefPair& b) const {
  return a.instance == b.instance;
}

bool GeometricFinder::IgnoreEntity(Tag entity) {
  if (interaction_ && interaction_->IsEntityBeingReplaced(entity)) return true;
  return relationshipFinder_ && relationshipFinder_->IsEntityIgnored(entity);
}

// The neighbour's side is tested in both modes, the seed's side only outside initial seed mode. An
// initial seed that is such a blend therefore still gets its tangency to ordinary neighbours.
bool GeometricFinder::SetsTangencyAtEdgeAside(const RefDefPair& seed, Tag neighbour) {
  if (!interaction_ || !UsesKnownBlends()) return false;
  const auto isRemadeBlend = [this](Tag face) {
    return RelationFinder::IsFaceOfOtherSurfaceClass(face) && interaction_->EntityIsBlend(face);
  };
  return isRemadeBlend(neighbour) || (!initialSeedMode_ && isRemadeBlend(seed.entity));
}

// The unsearched faces are tested first because they apply even when there are no options. The
// options hold several lists of tags, and being in one of them is enough.
bool GeometricFinder::FilterEntity(Tag entity) {
  if (unsearchedFaces_.contains(entity)) return true;
  if (!options_) return false;
  return std::ranges::any_of(options_->GetTagsOfEntitiesToExcludeFromFind(),
                             [entity](const std::vector<Tag>& tags) {
                               return std::ranges::find(tags, entity) != tags.end();
                             });
}

bool GeometricFinder::IgnoreSeed(const RefDefPair& seed) {
  if (!relationshipFinder_) return false;
  // Charges the time until the end of this function to the seed test; the timer stops when it goes
  // out of scope.
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kIgnoreSeed);
  return relationshipFinder_->IgnoreSeed(seed);
}

// The output list is replaced, not extended, so a caller that gathers several bodies needs a
// second list to join them, as GetIndex does.
void GeometricFinder::CollectBodyEntities(const ZELMOBody& body, std::vector<Tag>& entities,
                                          bool useCache) {
  if (useCache) {
    if (const auto known = bodyEntities_.find(body.GetTag()); known != bodyEntities_.end()) {
      entities = known->second;
      return;
    }
  }
  entities.clear();
  const Version version = interaction_ ? interaction_->GetVersion() : Version_17_03;
  body.GetFaces(version, &entities);
  // Wire bodies are profiles and sketches: their edges and vertices are what they have.
  if (SLBUtils().IsWireBody(body.GetTag())) {
    body.GetEdges(version, &entities);
    body.GetVertices(version, &entities);
  }
  // Filtering happens before the list is stored, so a cached list is already free of excluded
  // entities. A change in the exclusions shows only after bodyEntities_ has been emptied.
  std::erase_if(entities, [this](Tag entity) { return FilterEntity(entity); });
  if (useCache) bodyEntities_[body.GetTag()] = entities;
}

// Two maps lead to the same index. The quick one is keyed by the body that owns the seed, the
// other by the first body of the part. The returned reference stays valid until Clear or
// Initialise, since the index sits behind a unique_ptr and does not move when the map grows.
GeometricFinder::Index& GeometricFinder::GetIndex(const RefDefPair& seed) {
  // The part follows from the body that owns the entity: one question, where the part takes many.
  const std::pair<Tag, Tag> owner(seed.instance ? seed.instance->GetTag() : kNullTag,
                                  GetOwningBodyTag(seed.entity));
  if (owner.second != kNullTag) {
    if (const auto known = indexOfOwner_.find(owner); known != indexOfOwner_.end()) {
      lastIndex_ = known->second;
      return *lastIndex_;
    }
  }
  const ZELMOPart part =
      seed.instance ? seed.instance->GetZELMOPart() : ZELMOPart(interaction_, seed.entity);
  const std::vector<ZELMOBody>& bodies = part.GetParentBodies();
  // The first body stands for the whole part. If a part has bodies 40 and 41, a seed on 41 without
  // an instance is looked up by owner 41, then by key 40, and so shares the index that a seed on
  // 40 made.
  const Tag firstBody = bodies.empty() ? GetOwningBodyTag(seed.entity) : bodies.front().GetTag();
  const std::pair<Tag, Tag> key(seed.instance ? seed.instance->GetTag() : kNullTag, firstBody);
  std::unique_ptr<Index>& index = indexes_[key];
  if (!index) {
    std::vector<Tag> entities;
    std::vector<Tag> ofBody;
    // Free geometry lies in no body and has no candidates.
    if (bodies.empty() && firstBody != kNullTag) {
      CollectBodyEntities(ZELMOBody(firstBody), entities, true);
    }
    for (const ZELMOBody& body : bodies) {
      CollectBodyEntities(body, ofBody, true);
      entities.insert(entities.end(), ofBody.begin(), ofBody.end());
    }
    // The instance goes into the index as well as into its key, because one part placed twice
    // needs two sets of placed geometry.
    index = std::make_unique<Index>(entities, seed.instance);
  }
  // Entities without an owning body are left out, as a null owner would not tell one part from
  // another.
  if (owner.second != kNullTag) indexOfOwner_.emplace(owner, index.get());
  lastIndex_ = index.get();
  return *index;
}

void GeometricFinder::CollectTargetRefDefPairs(const RefDefPair& seed,
                                               std::vector<RefDefPair>& targets) {
  targets.clear();
  for (const Index::Entry& entry : GetIndex(seed).GetEntries()) {
    // Unlike the exclusions applied while the index is built, this test runs on each call, so an
    // entity that starts being replaced drops out without a new index.
    if (!IgnoreEntity(entry.geometry.tag)) targets.push_back(entry.geometry.GetRefDefPair());
  }
}

// Starts from all kinds and clears bits. With wanted bits 1111 and completed bits 0101, for
// example, 1010 is left for the next steps to narrow.
void GeometricFinder::DetermineFindRelationshipTypesFromSeed(const RefDefPair& seed,
                                                             FindRelationshipTypes& types) {
  types = kAllRelationshipTypes;
  if (FoundRelationshipData* data = cache_->TestGetFoundRelationshipData(seed)) {
    types &= ~data->TestGetCompletedRelationshipTypes();
  }
  if (relationshipFinder_) types &= ~relationshipFinder_->GetExcludedRelationshipTypes(seed);
  std::vector<FoundRelationship*> coplaxis;
  cache_->GetFoundRelationships(seed, GeometricFindRelationshipTypeCoplaxis, coplaxis);
  // One coplaxis that is not redundant is enough to stop looking for more. If those found are all
  // redundant, the search goes on.
  if (std::ranges::any_of(coplaxis, [](FoundRelationship* r) { return !r->IsRedundant(); })) {
    types &= ~RelationshipTypeBit(GeometricFindRelationshipTypeCoplaxis);
  }
}

// Works on a copy of the caller's record, because validation and the later steps take it by
// non-const access and the caller's own must stay as it was. False can mean invalid members or, on
// the application's route, a candidate that was refused.
bool GeometricFinder::CreateFoundRelationships(const std::vector<FoundRelationshipMember>& members,
                                               GeometricFindRelationshipType type,
                                               const FoundRelationshipAuxInfo* auxiliary,
                                               std::vector<FoundRelationship*>* created) {
  FoundRelationshipAuxInfo record = auxiliary ? *auxiliary : FoundRelationshipAuxInfo(type, -1);
  if (!FoundRelationship::ValidateMembers(type, members, &record)) return false;
  if (ShouldShowToApplication()) return CreateThroughApplication(members, type, record, created);
  return RecordFoundRelationship(members, type, record, created);
}

bool GeometricFinder::RecordFoundRelationship(const std::vector<FoundRelationshipMember>& members,
                                              GeometricFindRelationshipType type,
                                              FoundRelationshipAuxInfo& record,
                                              std::vector<FoundRelationship*>* created) {
  FoundRelationship* relationship = FoundRelationship::Create(type, members, &record);
  cache_->AddFoundRelationships({relationship});
  // Done after the relationship has entered the cache, so that it is already among the found ones
  // when its redundancy is worked out.
  if (type == GeometricFindRelationshipTypeCoplaxis) relationship->UpdateCoplaxisRedundancy();
  if (created) created->push_back(relationship);
  return true;
}

bool GeometricFinder::CanBeTangent(const GeometryData& first, const GeometryData& second,
                                   Vec* point, bool* touching) {
  return CanBeTangent(first, nullptr, second, point, touching);
}

bool GeometricFinder::CanBeTangentBeside(const GeometryData& first,
                                         const std::vector<Tag>& firstNeighbours,
                                         const GeometryData& second, Vec* point, bool* touching) {
  return CanBeTangent(first, &firstNeighbours, second, point, touching);
}

// A quick exclusion test that runs from cheap checks to costly ones. True means that tangency is
// not ruled out, not that it has been shown.
bool GeometricFinder::CanBeTangent(const GeometryData& first,
                                   const std::vector<Tag>* firstNeighbours,
                                   const GeometryData& second, Vec* point, bool* touching) {
  if (touching) *touching = false;
  if (first.GetRefDefPair() == second.GetRefDefPair()) return false;
  if (!IsSearched(GeometricFindRelationshipTypeTangent, first.GetEffectiveClass(),
                  second.GetEffectiveClass())) {
    return false;
  }
  // The boxes below are read without placement, so they can be compared only within one instance.
  // Across instances the pair is let through with touching false and point left unset.
  if (first.instance != second.instance) return true;
  const SLBUtils utils;
  const bool faces = utils.IsFace(first.tag) && utils.IsFace(second.tag);
  const bool edges = utils.IsEdge(first.tag) && utils.IsEdge(second.tag);
  if (!faces && !edges) return false;
  // Faces that share an edge meet there, which is a tangency at the edge, not across a gap.
  if (faces) {
    // The binary search relies on the caller's list being sorted by tag; an unsorted one could
    // miss a shared edge and let the pair through.
    const bool shareEdge = firstNeighbours
                               ? std::ranges::binary_search(*firstNeighbours, second.tag)
                               : utils.FacesGetCommonEdge(first.tag, second.tag) != kNullTag;
    if (shareEdge) return false;
  }
  AlignedBox a;
  AlignedBox b;
  if (!UnplacedBox(first.tag, a) || !UnplacedBox(second.tag, b)) return false;
  // A planar face or a straight edge along an axis has a box with no thickness. The minimum size
  // lets such boxes overlap when the entities only just meet.
  a.EnsureMinimumSize(10 * LinearTolerance);
  b.EnsureMinimumSize(10 * LinearTolerance);
  AlignedBox common;
  if (!a.GetIntersection(b, common)) return false;
  if (touching) *touching = true;
  // This is the middle of the overlap of the two boxes, an estimate that need not lie on either
  // entity.
  if (point) *point = common.GetCentre();
  return true;
}

// An empty optional records that the box could not be made, so a failure is remembered and not
// tried again. On false the caller's box is left unchanged.
bool GeometricFinder::UnplacedBox(Tag entity, AlignedBox& box) {
  auto [known, fresh] = boxes_.try_emplace(entity);
  // The box is built in place in the map entry and removed again if the kernel fails, which leaves
  // the entry itself behind as the record of that failure.
  if (fresh && !known->second.emplace().SetFromEntity(entity)) known->second.reset();
  if (known->second) box = *known->second;
  return known->second.has_value();
}

void GeometricFinder::AreSymmetricAboutPlane(const GeometryData& first, const GeometryData& second,
                                             const GeometryData& plane, bool& symmetric) {
  symmetric = false;
  RelationQuery* query = GetRelationQuery();
  if (!query) return;
  // Values that name no entity can only be judged by their geometry.
  const bool geometricOnly = first.tag == kNullTag || second.tag == kNullTag;
  query->DoSymmetricIsSatisfiedQuery(first, second, plane, *this, geometricOnly, symmetric);
}

// Both lookups return pointers to relationships held in the cache, so finding the same pointer in
// both lists means one shared relationship. A member without entities gives false.
bool GeometricFinder::HaveCommonFoundRelationshipOfType(const FoundRelationshipMember& first,
                                                        const FoundRelationshipMember& second,
                                                        GeometricFindRelationshipType type) const {
  std::vector<RefDefPair> a;
  std::vector<RefDefPair> b;
  first.GetRefDefPairs(a);
  second.GetRefDefPairs(b);
  if (a.empty() || b.empty()) return false;
  std::vector<FoundRelationship*> ofFirst;
  std::vector<FoundRelationship*> ofSecond;
  // Only the first pair of each member is looked up; it stands for the member's other pairs.
  cache_->GetFoundRelationships(a.front(), type, ofFirst);
  cache_->GetFoundRelationships(b.front(), type, ofSecond);
  return std::ranges::any_of(ofFirst, [&](FoundRelationship* relationship) {
    return std::ranges::find(ofSecond, relationship) != ofSecond.end();
  });
}

bool GeometricFinder::IgnoreSymmetryBetweenProfileVertices(Tag first, Tag second) {
  if (!relationshipFinder_ || !relationshipFinder_->GetIgnoreProfileVertexSymmetry()) return false;
  if (!interaction_) return false;
  const SLBUtils utils;
  return utils.IsVertex(first) && utils.IsVertex(second) &&
         interaction_->IsProfileOrSketchEntity(first) &&
         interaction_->IsProfileOrSketchEntity(second);
}

// The lists are joined without removing repeats, so an edge that runs between two coincident
// vertices can appear twice.
void GeometricFinder::GetVertexEdges(Tag vertex, std::vector<Tag>& edges) {
  edges.clear();
  SLBUtils().VertexGetDistinctOrientedEdges(vertex, edges);
  std::vector<FoundRelationship*> identical;
  // The vertex is looked up with no instance, so relationships recorded for a placed copy of it
  // are not consulted.
  cache_->GetFoundRelationships({vertex, nullptr}, GeometricFindRelationshipTypeIdentical,
                                identical);
  std::vector<RefDefPair> members;
  std::vector<Tag> more;
  for (FoundRelationship* relationship : identical) {
    relationship->GetMembers(members);
    for (const RefDefPair& member : members) {
      // The edges of the vertex itself are already in the list.
      if (member.entity == vertex) continue;
      SLBUtils().VertexGetDistinctOrientedEdges(member.entity, more);
      edges.insert(edges.end(), more.begin(), more.end());
    }
  }
}

// Compares geometry read without an instance and does not use the found relationships, so it also
// works for vertices that have not been searched. An empty list gives false.
bool GeometricFinder::IsVertexCoincidentWithVertices(Tag candidate,
                                                     const std::vector<Tag>& vertices) {
  const GeometryData point({candidate, nullptr});
  return std::ranges::any_of(vertices, [&](Tag vertex) {
    return GeometryData::AreGeometriesIdentical(point, GeometryData({vertex, nullptr}));
  });
}

OffsetChain* GeometricFinder::GetFoundOffsetChain(Tag first, Tag second) const {
  return cache_->FindOffsetChain(first, second);
}

}  // namespace ZELMOUNIT017
