/*
 * Records what a geometric find produces and answers queries about it by seed, by type and by pair
 * of members. New relationships enter one list, whose position gives their identifier, and are
 * then filed in a per-seed record for the entities beneath them; a second list holds them until
 * the redundancy analysis takes them. Seed records, symmetry chains and groups refer to objects by
 * plain pointer, so these pointers stay good only until the cache is cleared. Queries look records
 * up without creating them, while the recording methods create a record on first use.
 */
#include "finding/geometric_finder_cache.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <set>
#include <utility>

#include "finding/offset_chain.h"
#include "finding/offset_entity_group.h"
#include "finding/symmetry_chain.h"

namespace ZELMOUNIT017 {

// The relationship, group and symmetry chain lists hold raw pointers, which vectors don't delete,
// so destruction has to go through Clear. Defining the destructor here also gives the unique
// pointers to OffsetChain a complete type; the header only declares that class.
GeometricFinderCache::~GeometricFinderCache() { Clear(); }

GeometricFinderCache::GeometricFinderCache(Interaction* interaction) : interaction_(interaction) {}

void GeometricFinderCache::Clear() {
  // A rejected relationship may name found ones as members, so the rejected are deleted while the
  // found still exist.
  for (FoundRelationship* relationship : rejected_) delete relationship;
  rejected_.clear();
  // Later relationships hold earlier ones as members, so they go first.
  for (FoundRelationship* relationship : std::views::reverse(found_)) delete relationship;
  found_.clear();
  // These pointers were borrowed from found_ and dangle once it has been emptied, so they are
  // dropped without a delete.
  unprocessed_.clear();
  seeds_.clear();
  memberSymmetry_.clear();
  for (OffsetEntityGroup* group : offsetGroups_) delete group;
  offsetGroups_.clear();
  for (SymmetryChain* chain : chains_) delete chain;
  chains_.clear();
  // The lookup holds plain pointers into offsetChains_, so it is emptied before the chains
  // themselves go.
  chainOfPair_.clear();
  offsetChains_.clear();
}

namespace {

// Gives a pair of tags one key whichever way round it is named: (7, 3) and (3, 7) both become (3,
// 7). Storing and looking up must both use it.
std::pair<Tag, Tag> InTagOrder(Tag a, Tag b) { return a < b ? std::pair(a, b) : std::pair(b, a); }

}  // namespace

void GeometricFinderCache::AddOffsetChain(std::unique_ptr<OffsetChain> chain) {
  for (const OffsetEntityPair& pair : chain->GetOffsetEntityPairs()) {
    // emplace leaves an existing key alone, so a pair already held by an earlier chain keeps that
    // chain.
    chainOfPair_.emplace(InTagOrder(pair.GetFirstEntity(), pair.GetSecondEntity()), chain.get());
  }
  // The move comes last because the loop above still reads the chain. Moving a unique pointer
  // doesn't move the object, so the addresses just stored remain right.
  offsetChains_.push_back(std::move(chain));
}

OffsetChain* GeometricFinderCache::FindOffsetChain(Tag first, Tag second) const {
  const auto found = chainOfPair_.find(InTagOrder(first, second));
  return found != chainOfPair_.end() ? found->second : nullptr;
}

void GeometricFinderCache::ClearFoundObjects() {
  for (FoundRelationship* relationship : found_) {
    // Identifiers, seed records and completion marks are untouched here, so queries give the same
    // relationships as before.
    relationship->ClearFrameworkObjects();
    relationship->SetFrameworkGuard(false);
  }
  // A chain whose objects are forgotten has its mirrors made again by the next find.
  for (SymmetryChain* chain : chains_) {
    chain->SetMirrorsMade(false);
    chain->ClearFrameworkObjects();
  }
}

bool GeometricFinderCache::TestIsCleared() const {
  // Filing a rejected relationship, an offset entity group or a symmetry chain creates seed
  // records for its entities, so an empty seeds_ tells about those as well.
  return seeds_.empty() && memberSymmetry_.empty() && found_.empty();
}

// Looks the seed up first, so that the geometry source is asked only when a record has to be made.
// The returned reference survives later insertions, since an unordered_map never moves its
// elements, but not Clear.
FoundRelationshipData& GeometricFinderCache::GetOrCreateFoundRelationshipData(
    const RefDefPair& seed) {
  auto entry = seeds_.find(seed);
  if (entry == seeds_.end()) {
    // With no source set, or a source that answers null, the record is built from the interaction
    // and the seed instead.
    const GeometryData* known = geometrySource_ ? geometrySource_(seed) : nullptr;
    entry = seeds_
                .emplace(seed, known ? FoundRelationshipData(*known)
                                     : FoundRelationshipData(interaction_, seed))
                .first;
  }
  return entry->second;
}

// Unlike GetOrCreateFoundRelationshipData, a lookup of an unknown seed leaves the cache as it was
// and gives null.
FoundRelationshipData* GeometricFinderCache::TestGetFoundRelationshipData(const RefDefPair& seed) {
  const auto entry = seeds_.find(seed);
  return entry == seeds_.end() ? nullptr : &entry->second;
}

const FoundRelationshipData* GeometricFinderCache::FindData(const RefDefPair& seed) const {
  const auto entry = seeds_.find(seed);
  return entry == seeds_.end() ? nullptr : &entry->second;
}

// Ownership passes to the cache, so a relationship must not be handed in twice: it would be
// deleted twice. The result is true in every case, also for an empty list.
bool GeometricFinderCache::AddFoundRelationships(
    const std::vector<FoundRelationship*>& relationships) {
  std::vector<RefDefPair> entities;
  for (FoundRelationship* relationship : relationships) {
    // The size is read before the push, so identifier and index agree: with four relationships
    // present the new one gets 4 and lands in found_[4]. The callback code resolves members by
    // this index, so entries must not be removed or reordered.
    relationship->SetIdentifier(static_cast<int>(found_.size()));
    found_.push_back(relationship);
    unprocessed_.push_back(relationship);
    relationship->GetMembers(entities);
    for (const RefDefPair& entity : entities) {
      FoundRelationshipData& data = GetOrCreateFoundRelationshipData(entity);
      // An entity under two members of one relationship files it once.
      if (!data.HasFoundRelationship(relationship)) data.AddFoundRelationship(relationship);
    }
    const auto& members = relationship->GetMembers();
    // A self-symmetry has no second member to pair with, so only a symmetry between two distinct
    // members is entered. The first auxiliary pair serves as its plane.
    if (relationship->GetType() == GeometricFindRelationshipTypeSymmetric &&
        !relationship->IsSelfSymmetry() && members.size() >= 2) {
      AddFoundRelationshipMemberSymmetryInfo(members[0], members[1],
                                             {{relationship->GetAuxiliarRefDefPair(0), nullptr}});
    }
  }
  return true;
}

bool GeometricFinderCache::TestAddFoundRelationship(FoundRelationship* relationship) {
  return AddFoundRelationships({relationship});
}

// A rejected relationship gets no identifier and stays out of found_ and unprocessed_, so the
// numbering has no gaps. Its entities still get it in their seed records.
void GeometricFinderCache::AddRejectedRelationship(FoundRelationship* relationship) {
  rejected_.push_back(relationship);
  std::vector<RefDefPair> entities;
  relationship->GetMembers(entities);
  for (const RefDefPair& entity : entities) {
    GetOrCreateFoundRelationshipData(entity).AddRejectedRelationship(relationship);
  }
}

void GeometricFinderCache::AddOffsetEntityGroup(OffsetEntityGroup* group) {
  // Without any offset pair there is nothing more to look for among the members, so each is marked
  // complete for offset, with a null subtype.
  const bool withoutPairs = group->GetOffsetPairCount() == 0;
  for (const RefDefPair& member : group->GetAllMemberEntities()) {
    GetOrCreateFoundRelationshipData(member).SetOffsetEntityGroup(group);
    if (withoutPairs) {
      SetRefDefPairCompletedForRelationshipType(member, GeometricFindRelationshipTypeOffset,
                                                nullptr);
    }
  }
  offsetGroups_.push_back(group);
}

void GeometricFinderCache::AddSymmetryChain(SymmetryChain* chain) {
  chains_.push_back(chain);
  std::vector<RefDefPair> entities;
  // The chain is filed under the entities beneath its symmetric relationships, creating records
  // for those not seen before.
  for (FoundRelationship* symmetry : chain->GetMemberSymmetricRelationships()) {
    symmetry->GetMembers(entities);
    for (const RefDefPair& entity : entities) {
      GetOrCreateFoundRelationshipData(entity).SetSymmetryChain(chain);
    }
  }
}

void GeometricFinderCache::SetRefDefPairCompletedForRelationshipType(
    const RefDefPair& pair, GeometricFindRelationshipType type, const GeometrySubtype* subtype) {
  GetOrCreateFoundRelationshipData(pair).SetRelationshipTypeCompleted(type, subtype);
  // Coplaxis, symmetry and offset depend on where the instance puts the entity.
  const bool placementFree = type != GeometricFindRelationshipTypeCoplaxis &&
                             type != GeometricFindRelationshipTypeSymmetric &&
                             type != GeometricFindRelationshipTypeOffset;
  if (pair.instance && placementFree) {
    // The repeated call has a null instance, so the recursion ends after one step. For a
    // placement-free type, completing {E, I} thus completes {E, null}; the reverse isn't done.
    SetRefDefPairCompletedForRelationshipType({pair.entity, nullptr}, type, subtype);
  }
}

void GeometricFinderCache::SetRefDefPairsCompletedForRelationshipType(
    const std::vector<RefDefPair>& pairs, GeometricFindRelationshipType type,
    const GeometrySubtype* subtype) {
  for (const RefDefPair& pair : pairs) {
    SetRefDefPairCompletedForRelationshipType(pair, type, subtype);
  }
}

void GeometricFinderCache::AddSymmetryPartners(const std::vector<RefDefPair>& seeds,
                                               const RefDefPair& partner) {
  for (const RefDefPair& seed : seeds)
    GetOrCreateFoundRelationshipData(seed).AddSymmetryPartner(partner);
}

void GeometricFinderCache::AddCoplaxisPlane(const std::vector<RefDefPair>& seeds,
                                            const GeometryData& plane,
                                            const std::vector<RefDefPair>& candidates) {
  for (const RefDefPair& seed : seeds) {
    GetOrCreateFoundRelationshipData(seed).AddCoplaxisPlane(plane, candidates);
  }
}

// The two members can come in either order: the lesser becomes the outer key and the other the
// inner one, so a pair is stored once. GetFoundRelationshipMemberSymmetryInfo orders them with the
// same comparison and would miss entries if the two differed.
void GeometricFinderCache::AddFoundRelationshipMemberSymmetryInfo(
    const FoundRelationshipMember& a, const FoundRelationshipMember& b,
    const std::vector<SymmetryPlaneDefPair>& planes) {
  const bool aFirst = FoundRelationshipMemberLessThan()(a, b);
  const FoundRelationshipMember& key = aFirst ? a : b;
  const FoundRelationshipMember& partner = aFirst ? b : a;
  // Indexing creates the outer record when needed, while emplace on the inner map ignores a
  // partner that is already there.
  memberSymmetry_[key].partnerPlanes.emplace(partner, planes);
}

void GeometricFinderCache::SetMemberSenseAboutSymmetryPlane(const FoundRelationshipMember& member,
                                                            const SymmetryPlaneDefPair& plane,
                                                            int sense) {
  // A sense set again for the same plane replaces the earlier one, unlike the planes of a pair.
  memberSymmetry_[member].planeSenses[plane] = sense;
}

int GeometricFinderCache::GetFoundRelationships(
    std::vector<FoundRelationship*>& relationships) const {
  // Replaces the caller's list with a copy, which later additions to the cache don't change.
  relationships = found_;
  return static_cast<int>(relationships.size());
}

int GeometricFinderCache::GetFoundRelationships(
    const RefDefPair& seed, std::vector<FoundRelationship*>& relationships) const {
  // Clearing first means that a seed without a record gives an empty list and 0, not leftovers
  // from the caller's last query.
  relationships.clear();
  if (const FoundRelationshipData* data = FindData(seed)) {
    data->GetAllFoundRelationships(relationships);
  }
  return static_cast<int>(relationships.size());
}

int GeometricFinderCache::GetFoundRelationships(
    const RefDefPair& seed, GeometricFindRelationshipType type,
    std::vector<FoundRelationship*>& relationships) const {
  relationships.clear();
  if (const FoundRelationshipData* data = FindData(seed)) {
    data->GetFoundRelationships(type, relationships);
  }
  return static_cast<int>(relationships.size());
}

FoundRelationship* GeometricFinderCache::GetFirstFoundRelationship(
    const RefDefPair& seed, GeometricFindRelationshipType type) const {
  const FoundRelationshipData* data = FindData(seed);
  return data ? data->GetFirstFoundRelationship(type) : nullptr;
}

int GeometricFinderCache::GetFoundRelationshipsNotRedundant(
    std::vector<FoundRelationship*>& relationships) const {
  relationships.clear();
  for (FoundRelationship* relationship : found_) {
    if (!relationship->IsRedundant()) relationships.push_back(relationship);
  }
  return static_cast<int>(relationships.size());
}

bool GeometricFinderCache::IsRefDefPairCompleted(const RefDefPair& seed) const {
  const FoundRelationshipData* data = FindData(seed);
  // The mask drops bits outside the known types, and the comparison then needs every remaining
  // bit; one missing type makes the answer false, as does a seed without a record.
  return data && (data->TestGetCompletedRelationshipTypes() & kAllRelationshipTypes) ==
                     kAllRelationshipTypes;
}

bool GeometricFinderCache::IsRefDefPairCompletedForRelationshipType(
    const RefDefPair& seed, GeometricFindRelationshipType type) const {
  const FoundRelationshipData* data = FindData(seed);
  return data && data->IsRelationshipTypeCompleted(type);
}

bool GeometricFinderCache::IsRefDefPairGeometrySubtypeCompletedForRelationshipType(
    const RefDefPair& seed, GeometrySubtype subtype, GeometricFindRelationshipType type) const {
  const FoundRelationshipData* data = FindData(seed);
  return data && data->IsGeometrySubtypeCompletedForRelationshipType(type, subtype);
}

bool GeometricFinderCache::GetFoundRelationshipMemberSymmetryInfo(
    const FoundRelationshipMember& a, const FoundRelationshipMember& b,
    std::vector<SymmetryPlaneDefPair>& planes) const {
  const bool aFirst = FoundRelationshipMemberLessThan()(a, b);
  const auto key = memberSymmetry_.find(aFirst ? a : b);
  // On either failed lookup the caller's planes are left as they were, so they mean something only
  // when the result is true.
  if (key == memberSymmetry_.end()) return false;
  const auto partner = key->second.partnerPlanes.find(aFirst ? b : a);
  if (partner == key->second.partnerPlanes.end()) return false;
  planes = partner->second;
  return true;
}

void GeometricFinderCache::TakeUnprocessedFoundRelationships(
    std::vector<FoundRelationship*>& relationships) {
  // The caller's list must be empty before the swap, or its old entries would become unprocessed
  // here. Only pointers change hands; found_ still owns the relationships.
  relationships.clear();
  relationships.swap(unprocessed_);
}

// Subtracts from each fresh relationship what the known ones of the same type explain, and reports
// what is left. Results are appended to missed, which isn't cleared.
void GeometricFinderCache::CollectMissedRelationships(
    const GeometricFinderCache& known, const std::vector<RefDefPair>& seeds,
    std::vector<MissedRelationshipDataUnit>& missed) const {
  using Entities = std::set<RefDefPair, RefDefPairLessThan>;
  std::vector<FoundRelationship*> knownList;
  known.GetFoundRelationshipsNotRedundant(knownList);
  std::vector<FoundRelationship*> freshList;
  std::set<int> taken;
  std::vector<FoundRelationship*> ofSeed;
  for (const RefDefPair& seed : seeds) {
    GetFoundRelationships(seed, ofSeed);
    for (FoundRelationship* relationship : ofSeed) {
      // A relationship is filed under several seeds, so its identifier, unique within this cache,
      // lets it through once. Redundant ones are left out on both sides.
      if (taken.insert(relationship->GetIdentifier()).second && !relationship->IsRedundant()) {
        freshList.push_back(relationship);
      }
    }
  }
  std::vector<std::pair<FoundRelationship*, Entities>> knownSets;
  std::vector<std::pair<FoundRelationship*, Entities>> freshSets;
  FoundRelationship::ConstructFoundRelationshipRefDefPairSetVec(knownSets, knownList);
  FoundRelationship::ConstructFoundRelationshipRefDefPairSetVec(freshSets, freshList);
  // Both sets must be sorted by the comparison passed to the algorithm, which their type ensures.
  // The result is a new set because the input can't be altered while it is being read.
  const auto minus = [](const Entities& a, const Entities& b) {
    Entities out;
    std::ranges::set_difference(a, b, std::inserter(out, out.end()), RefDefPairLessThan());
    return out;
  };
  for (auto& [fresh, entities] : freshSets) {
    if (!fresh) continue;
    const GeometricFindRelationshipType type = fresh->GetType();
    if (type == GeometricFindRelationshipTypeSymmetric && fresh->IsSelfSymmetry()) continue;
    std::vector<RefDefPair> auxiliary = fresh->GetAuxiliarRefDefPairArray();
    for (const auto& [other, members] : knownSets) {
      if (other->GetType() != type) continue;
      if (type == GeometricFindRelationshipTypeSymmetric) {
        // A known symmetry explains members only when its auxiliary pairs equal the fresh ones;
        // the same members about another plane count as missed.
        if (other->GetAuxiliarRefDefPairArray() == auxiliary) entities = minus(entities, members);
      } else if (type == GeometricFindRelationshipTypeCoplaxis) {
        Entities common;
        std::ranges::set_intersection(members, entities, std::inserter(common, common.end()),
                                      RefDefPairLessThan());
        // A known coplaxis that shares no entity with the fresh one says nothing about it and must
        // not strike out its references.
        if (common.empty()) continue;
        if (other->GetAuxiliarRefDefPairArray() == auxiliary) {
          entities = minus(entities, common);
        } else {
          // Shared members with other references explain those references instead. Take fresh {A,
          // B} on {P, Q}: known {A, B} on {P} leaves {Q}, and a further known {A, B} on {Q} then
          // matches and removes both members.
          for (const RefDefPair& pair : other->GetAuxiliarRefDefPairArray()) {
            std::erase(auxiliary, pair);
          }
        }
      } else {
        // For the other types, known relationships add up: fresh {A, B, C} against known {A, B}
        // leaves {C}, and another known one holding C leaves nothing.
        entities = minus(entities, members);
      }
    }
    // A coplaxis is explained as soon as either its members or its references run out.
    if (entities.empty() || (type == GeometricFindRelationshipTypeCoplaxis && auxiliary.empty())) {
      continue;
    }
    MissedRelationshipDataUnit& record = missed.emplace_back();
    record.type = type;
    record.members = entities;
    if (type == GeometricFindRelationshipTypeSymmetric ||
        type == GeometricFindRelationshipTypeCoplaxis) {
      record.auxiliary = auxiliary;
    }
  }
}

FoundRelationship* GeometricFinderCache::TestGetFoundEquivalenceClass(
    const RefDefPair& seed, GeometricFindRelationshipType type) const {
  if (!FoundRelationship::IsEquivalenceRelationshipType(type)) return nullptr;
  std::vector<FoundRelationship*> found;
  // A single class is expected per seed; none, or more than one, gives null.
  return GetFoundRelationships(seed, type, found) == 1 ? found.front() : nullptr;
}

int GeometricFinderCache::TestGetFoundRefDefPairs(std::vector<RefDefPair>& seeds) const {
  seeds.clear();
  for (const auto& [seed, data] : seeds_) seeds.push_back(seed);
  // The hash map has no dependable order, so sorting makes the list the same for equal contents.
  std::ranges::sort(seeds, RefDefPairLessThan());
  return static_cast<int>(seeds.size());
}

int GeometricFinderCache::TestGetFoundRelations(
    const RefDefPair& seed, GeometricFindRelationshipType type,
    std::vector<FoundRelationship*>& relationships) const {
  relationships.clear();
  if (FoundRelationship::IsEquivalenceRelationshipType(type)) return 0;
  return GetFoundRelationships(seed, type, relationships);
}

int GeometricFinderCache::TestGetFoundRelations(std::vector<FoundRelationship*>& relationships,
                                                bool notRedundant) const {
  return notRedundant ? GetFoundRelationshipsNotRedundant(relationships)
                      : GetFoundRelationships(relationships);
}

bool GeometricFinderCache::TestIsRefDefPairCompletedForCoplaxisDir(
    const RefDefPair& seed, const RefDefPair& candidate) const {
  const FoundRelationshipData* data = FindData(seed);
  return data && data->IsCoplaxisCompletedWith(candidate);
}

void GeometricFinderCache::TestMarkAndClearUnprocessedFoundRelationshipsForRedundantData() {
  // exchange empties the member before the loop begins, and the loop walks the old list, which
  // lives until it ends.
  for (FoundRelationship* relationship : std::exchange(unprocessed_, {})) {
    relationship->SetProcessedForRedundantData();
  }
}

}  // namespace ZELMOUNIT017
