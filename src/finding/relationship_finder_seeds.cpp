// Finding from seeds: the search of one seed and the collection of what it found, the policies
// that decide which seeds are searched and for what, and the blends whose relationships only
// repeat their neighbours'.

#include <algorithm>
#include <atomic>

#include "configure/framework/configure_manager_base.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/redundant_data_manager.h"
#include "finding/relationship_finder.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Type = GeometricFindRelationshipType;
// Excluded for a seed whose axis is held, whatever its place in an equivalence class.
// GetExcludedRelationshipTypes adds the second mask below only when the seed is not a non-head
// class member.
constexpr FindRelationshipTypes kAxisFixedTypes =
    RelationshipTypeBit(GeometricFindRelationshipTypeLiesOnPlane) |
    RelationshipTypeBit(GeometricFindRelationshipTypeLiesOnAxis) |
    RelationshipTypeBit(GeometricFindRelationshipTypeCoplaxis);
constexpr FindRelationshipTypes kAxisFixedOrdinaryTypes =
    RelationshipTypeBit(GeometricFindRelationshipTypeSameAxis) |
    RelationshipTypeBit(GeometricFindRelationshipTypeSameDirection);
// Left out while blends are tested for purity.
constexpr FindRelationshipTypes kPureBlendTestTypes =
    RelationshipTypeBit(GeometricFindRelationshipTypeSameShape) |
    RelationshipTypeBit(GeometricFindRelationshipTypeTangentAtEdge);

// MarkPureBlendRelationships does not mark these types redundant for having only pure blends as
// members; it looks at their inner relationships instead. Offset is in this list but not in
// kPureBlendTestTypes, so the purity test still searches for offsets.
bool IsPureBlendNeutralType(Type type) {
  return type == GeometricFindRelationshipTypeTangentAtEdge ||
         type == GeometricFindRelationshipTypeSameShape ||
         type == GeometricFindRelationshipTypeOffset;
}

}  // namespace

RelationshipFinder::RelationshipFinder(Interaction* interaction)
    : interaction_(interaction),
      geometricFinder_(std::make_unique<GeometricFinder>(nullptr, true, false)),
      redundantDataManager_(std::make_unique<RedundantDataManager>()) {
  // The geometric finder gets a pointer back to this object because the seed policies further down
  // are answered here. The stamp is drawn last, so a new finder starts with one that no earlier
  // finder has used.
  geometricFinder_->SetRelationshipFinder(this);
  geometricFinder_->SetInteraction(interaction);
  redundantDataManager_->SetInteraction(interaction);
  RenewRecordsStamp();
}

// Runs in the destructor body, while the geometric finder and the redundant data manager still
// exist; members are destroyed only afterwards.
RelationshipFinder::~RelationshipFinder() { ClearFoundRelationships(); }

// ---- The search of one seed

bool RelationshipFinder::CompleteAndCollectSeed(const RefDefPair& seed, bool initialSeed,
                                                bool purityMode,
                                                const std::vector<RefDefPair>* targets,
                                                std::vector<FoundRelationship*>& found,
                                                ResultType& result,
                                                const std::set<const FoundRelationship*>* handled) {
  // The return value says whether the search ran to its end, not whether it found anything. False
  // comes only from a CompleteSeed that stopped, with the reason in result. A skipped seed returns
  // true with found empty and result Ok.
  result = ResultTypeOk;
  found.clear();
  // Recorded before any of the skips below, so an ignored seed still counts as visited. The set
  // rejects repeats and the vector keeps the order of first visits; both must hold the same seeds.
  if (GetConfigureManager() && visitedSeedSet_.insert(seed).second) visitedSeeds_.push_back(seed);
  if (!geometricFinder_) return true;
  geometricFinder_->SetInitialSeedMode(initialSeed);
  if (purityMode) {
    const GeometricFindGeometryType kind = GeometryData(seed).GetEffectiveClass();
    // The range test has to come before the shift, which is undefined for a count as wide as the
    // type. A kind of 3 tests the bit with value 8. A kind that is not searched leaves found
    // empty, which CheckGeometricPurity reads as pure.
    if (kind >= GeometricFindGeometryTypeMax ||
        !(geometricFinder_->GetSearchedGeometryTypes() & (std::uint32_t{1} << kind))) {
      return true;
    }
  }
  // An ignored seed that stands for a class made before the find is searched against itself.
  std::vector<RefDefPair> itself;
  if (IgnoreSeed(seed)) {
    // An ignored seed is searched only if it is a non-head class member and the caller named no
    // targets. The list is declared outside this block because targets points to it until
    // CompleteSeed returns.
    if (!IsNonHeadEquivalenceClassMember(seed) || targets) return true;
    itself.push_back(seed);
    targets = &itself;
  }
  InfoCollector& timers = interaction_->GetInfoCollector();
  {
    const ScopedTimer timer(timers, InfoCollectorType::kPreFilterSeed);
    // Comes before the search; IsSeedCompletedAndPreFiltered reports a seed as done only when both
    // steps have happened.
    redundantDataManager_->PreFilterSeed(seed);
  }
  bool completed = false;
  {
    const ScopedTimer timer(timers, InfoCollectorType::kCompleteSeed);
    completed = geometricFinder_->CompleteSeed(seed, initialSeed, targets);
    if (!completed) result = geometricFinder_->GetResult();
  }
  // A stopped search leaves before the redundancy update and the blend marking, so no partial
  // results reach the caller and found stays empty.
  if (!completed) return false;

  const ScopedTimer timer(timers, InfoCollectorType::kCollectFoundRelationships);
  // Has to run between the search and the reading of results, since the steps below decide by
  // IsRedundant. IsPureBlend keeps the same order.
  redundantDataManager_->UpdateRedundantData();
  const GeometricFinderCache& cache = geometricFinder_->GetFoundData();
  cache.GetFoundRelationships(seed, found);
  // A seed in an instance also takes what was filed under the same entity without an instance.
  // Those relationships are appended after the seed's own.
  if (seed.instance) {
    std::vector<FoundRelationship*> unplaced;
    cache.GetFoundRelationships({seed.entity, nullptr}, unplaced);
    found.insert(found.end(), unplaced.begin(), unplaced.end());
  }
  // Done before the purity return because CheckGeometricPurity disregards redundant relationships,
  // so the marks can change its answer. Purity mode then stops with the direct relationships only,
  // without the nested ones.
  MarkPureBlendRelationships(found);
  if (purityMode) return true;

  // A seed that its identical class holds only as a redundant copy of another entity reports
  // nothing. Every relationship beneath the seed is filed under it, so the direct ones tell.
  if (!IsNonHeadEquivalenceClassMember(seed) &&
      std::ranges::any_of(found, [&](const FoundRelationship* relationship) {
        return !relationship->IsRedundant() &&
               relationship->GetType() == GeometricFindRelationshipTypeIdentical &&
               relationship->HasIneffectiveMemberOfEntity(seed.entity);
      })) {
    found.clear();
    return true;
  }
  // Nested relationships follow their parents. Those the caller has handled are left out, with
  // what lies beneath them, and then each is listed once.
  if (handled) {
    std::erase_if(found, [&](const FoundRelationship* r) { return handled->contains(r); });
  }
  // The set is used only when the caller passes handled. If A and B both contain C, the list
  // becomes A, B, C with handled given, and A, B, C, C without it.
  std::set<const FoundRelationship*> listed;
  if (handled) listed.insert(found.begin(), found.end());
  // Walks by index and reads the size again each time because found grows inside the loop;
  // push_back could invalidate an iterator. Appended relationships are visited in turn, so nesting
  // of any depth is unfolded. A redundant relationship stays in the list but is not opened.
  for (std::size_t i = 0; i < found.size(); ++i) {
    const FoundRelationship* relationship = found[i];
    if (relationship->IsRedundant()) continue;
    for (const FoundRelationshipMember& member : relationship->GetMembers()) {
      FoundRelationship* inner = member.GetMemberRelationship();
      if (!inner) continue;
      if (handled && (handled->contains(inner) || !listed.insert(inner).second)) continue;
      found.push_back(inner);
    }
  }
  return true;
}

bool RelationshipFinder::FindGeometricRelationships(
    const RefDefPair& seed, bool initialSeed, std::vector<FoundRelationship*>& relationships) {
  // Checked here because CompleteAndCollectSeed returns true without a finder. The reason for a
  // stopped search is not passed on; the caller learns only that it did not complete.
  if (!geometricFinder_) return false;
  ResultType result = ResultTypeOk;
  return CompleteAndCollectSeed(seed, initialSeed, false, nullptr, relationships, result);
}

bool RelationshipFinder::CompleteSeedWithoutFrameworkCreation(
    const RefDefPair& seed, std::vector<FoundRelationship*>& relationships) {
  // Works on the finder that the interaction owns, which need not be this object. It goes straight
  // to CompleteSeed: no ignore test, no pre-filter, no blend marking and no nested relationships.
  // The list is filled even when the search stopped, so the return value must be checked before
  // treating it as whole.
  RelationshipFinder& own = interaction_->GetRelationshipFinder();
  GeometricFinder* finder = own.GetGeometricFinder();
  relationships.clear();
  if (!finder) return false;
  const bool completed = finder->CompleteSeed(seed, IsInitialSeed(seed), nullptr);
  finder->GetFoundData().GetFoundRelationships(seed, relationships);
  return completed;
}

void RelationshipFinder::GetFoundRelationships(const RefDefPair& seed,
                                               std::vector<FoundRelationship*>& relationships,
                                               bool* complete) {
  relationships.clear();
  if (!geometricFinder_) return;
  geometricFinder_->GetFoundData().GetFoundRelationships(seed, relationships);
  // Left untouched when there is no geometric finder, so the caller should set it beforehand. An
  // ignored seed counts as complete even if it was never searched.
  if (complete) *complete = geometricFinder_->IsRefDefPairCompleted(seed) || IgnoreSeed(seed);
}

bool RelationshipFinder::CheckGeometricPurity(int /*level*/, const RefDefPair& seed,
                                              bool initialSeed, ResultType& result) {
  if (!geometricFinder_) {
    result = ResultTypeFailure;
    return false;
  }
  std::vector<FoundRelationship*> found;
  CompleteAndCollectSeed(seed, initialSeed, true, nullptr, found, result);
  // Pure means that no direct relationship is both identical and non-redundant. An empty list is
  // pure as well, and a stopped search also gives one, so the answer means something only together
  // with result.
  return std::ranges::all_of(found, [](const FoundRelationship* relationship) {
    return relationship->GetType() != GeometricFindRelationshipTypeIdentical ||
           relationship->IsRedundant();
  });
}

bool RelationshipFinder::TestFindRelationships(const RefDefPair& seed,
                                               std::vector<EquivalenceClass*>& classes,
                                               std::vector<Relation*>& relations,
                                               std::vector<CoplaxisPlane*>& planes,
                                               std::vector<ConfigureRuleCluster>& clusters,
                                               ResultType& result) {
  return ECBasedGeometricFind(0, seed, nullptr, true, &classes, &relations, &planes, &clusters,
                              result);
}

void RelationshipFinder::RetainVisitedSeeds(
    const std::set<RefDefPair, RefDefPairLessThan>& first,
    const std::set<RefDefPair, RefDefPairLessThan>& second) {
  // Keeps a seed that is in either set, in the order of its visit: with visited a, b, c, first {a}
  // and second {c}, a and c remain. The lookup set is then rebuilt from the vector so that the two
  // agree again.
  std::erase_if(visitedSeeds_, [&](const RefDefPair& seed) {
    return !first.contains(seed) && !second.contains(seed);
  });
  visitedSeedSet_ = std::set<RefDefPair>(visitedSeeds_.begin(), visitedSeeds_.end());
}

// ---- What the geometric finder asks

ConfigureManagerBase* RelationshipFinder::GetConfigureManager() const {
  // Null when there is no interaction, update manager or configure manager. Much of this code
  // takes a null here as the sign to use its own records in place of the configure manager's.
  UpdateManager* update = interaction_ ? interaction_->GetUpdateManager() : nullptr;
  return update ? update->GetConfigureManager() : nullptr;
}

void RelationshipFinder::GetSeeds(std::vector<RefDefPair>& seeds) const {
  seeds.clear();
  // With a configure manager the operations manager supplies the seeds, and the list stays empty
  // if there is none. Otherwise the seeds are those CompleteAndCollectSeed recorded in the
  // interaction's own finder, which it does only while a configure manager exists.
  if (GetConfigureManager()) {
    if (OperationsManager* operations = interaction_->GetOperationsManager()) {
      operations->GetSeedData(seeds);
    }
    return;
  }
  seeds = interaction_->GetRelationshipFinder().visitedSeeds_;
}

bool RelationshipFinder::IsInitialSeed(const RefDefPair& seed) const {
  if (!interaction_) return false;
  // The configure manager judges by entity alone, so every instance of it gets the same answer.
  // The visited seeds are matched as a pair of entity and instance.
  if (ConfigureManagerBase* configure = GetConfigureManager()) {
    return configure->IsInitialSeedEntity(seed.entity);
  }
  return interaction_->GetRelationshipFinder().visitedSeedSet_.contains(seed);
}

bool RelationshipFinder::IsNonHeadEquivalenceClassMember(const RefDefPair& seed) const {
  if (!interaction_) return false;
  Reference* reference = interaction_->FindInReferenceMap(seed);
  if (!reference) return false;
  const NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
  // Both the seed's reference and its class must be mapped in the non-persistent object manager. A
  // reference in no class, or in more than one, gives false, as does the head of the class.
  if (!objects.FindMappedObject(reference)) return false;
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  if (classes.size() != 1) return false;
  return classes.front()->GetHeadReference() != reference &&
         objects.FindMappedObject(classes.front()) != nullptr;
}

bool RelationshipFinder::IsRefDefPairFixed(const RefDefPair& seed, int subtype) const {
  // Any subtype other than axis is looked up among the pairs that are fixed outright.
  const bool axis = subtype == RelationSubtypeAxis;
  if (ConfigureManagerBase* configure = GetConfigureManager()) {
    return axis ? configure->IsKnownFixedAxisRefDefPair(seed)
                : configure->IsKnownFixedRefDefPair(seed);
  }
  // Although the method is const, it may create the update manager here, because the held pairs
  // are kept there.
  if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
  if (UpdateManager* update = interaction_->GetUpdateManager()) {
    const std::set<RefDefPair>& held =
        axis ? update->GetFixedRefDefPairsB() : update->GetFixedRefDefPairsA();
    if (held.contains(seed)) return true;
  }
  // A fixed relation on the seed's reference that still holds it, in that way.
  return redundantDataManager_->CollectFixedRelationRefDefPairs(
      seed, static_cast<RelationSubtype>(subtype), nullptr);
}

bool RelationshipFinder::IgnoreSeed(const RefDefPair& seed) {
  if (!geometricFinder_) return false;
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kIgnoreSeed);
  if (geometricFinder_->IgnoreEntity(seed.entity) || geometricFinder_->FilterEntity(seed.entity)) {
    return true;
  }
  if (IsRefDefPairFixed(seed, RelationSubtypeBoundary)) return true;
  // Only a verdict already recorded counts; no purity test is started from here, so an untested
  // blend is still searched. An entity recorded in a kept relationship is not ignored, even if it
  // was judged pure earlier.
  const bool* pure = records_.pureBlends.Find(seed.entity);
  return pure && *pure && !records_.relationshipEntities.contains(seed.entity);
}

FindRelationshipTypes RelationshipFinder::GetExcludedRelationshipTypes(const RefDefPair& seed) {
  FindRelationshipTypes mask = 0;
  const bool ordinary = !IsNonHeadEquivalenceClassMember(seed);
  // A non-head class member is not shut out here, so that an ignored one can still be searched
  // against itself. With its axis held it loses three types, while any other seed loses five, or
  // all if it is ignored.
  if (ordinary && IgnoreSeed(seed)) mask = kAllRelationshipTypes;
  if (mask < kAllRelationshipTypes && IsRefDefPairFixed(seed, RelationSubtypeAxis)) {
    mask |= kAxisFixedTypes;
    if (ordinary) mask |= kAxisFixedOrdinaryTypes;
  }
  // The recorded mask is set by IsPureBlend for the length of its test search and applies to every
  // seed the geometric finder asks about in that time.
  return mask | records_.excludedTypes;
}

// Judges the entity without an instance, so fixed pairs play no part, and neither do the geometric
// finder's own filters. An entity being replaced is ignored whatever its blend verdict.
bool RelationshipFinder::IsEntityIgnored(Tag entity) const {
  if (UpdateManager* update = interaction_ ? interaction_->GetUpdateManager() : nullptr) {
    if (update->IsEntityBeingReplaced(entity)) return true;
  }
  const bool* pure = records_.pureBlends.Find(entity);
  return pure && *pure && !records_.relationshipEntities.contains(entity);
}

bool RelationshipFinder::HasChamferEntity(const std::vector<Tag>& entities) const {
  return std::ranges::any_of(entities,
                             [this](Tag entity) { return interaction_->EntityIsChamfer(entity); });
}

Tag RelationshipFinder::GetReplacedEntityOfDependentOffset(Tag entity) const {
  UpdateManager* update = interaction_ ? interaction_->GetUpdateManager() : nullptr;
  return update ? update->GetDependentOffsetBeingReplaced(entity) : kNullTag;
}

bool RelationshipFinder::IsSeedCompletedAndPreFiltered(const RefDefPair& seed) const {
  return geometricFinder_ && geometricFinder_->IsRefDefPairCompleted(seed) &&
         redundantDataManager_->IsRefDefPairPreFiltered(seed);
}

// ---- Pure blends

bool RelationshipFinder::IsEntityPureBlend(Tag entity) {
  const SLBUtils utils;
  // Only cylindrical faces and circular profile edges can qualify. The test against recorded
  // entities comes before the cached verdict is used, because that verdict is not revised when the
  // entity later enters a kept relationship.
  const EntityClass kind = utils.GetGeometricClass(entity);
  const bool candidate = (utils.IsFace(entity) && kind == EntityClass::kCylinder) ||
                         (utils.IsEdge(entity) && kind == EntityClass::kCircle &&
                          interaction_->IsProfileEntity(entity));
  if (!candidate || records_.relationshipEntities.contains(entity)) return false;
  double radius = 0.0;
  if (!interaction_->EntityGetBlendRadius(entity, radius)) return false;
  return IsPureBlend(entity, radius);
}

bool RelationshipFinder::IsPureBlend(Tag entity, double radius) {
  // The verdict is stored per entity, not per instance: one instance that fails makes the entity
  // impure everywhere.
  if (const bool* known = records_.pureBlends.Find(entity)) return *known;
  // The entity where its part has it, then in each instance of the part.
  std::vector<Instance*> instances{nullptr};
  const ZELMOPart part(interaction_, entity);
  if (ConfigureManagerBase* configure = GetConfigureManager()) {
    std::vector<Instance*> listed;
    configure->GetZELMOPartInstances(part, listed);
    instances.insert(instances.end(), listed.begin(), listed.end());
  } else {
    for (Instance* instance : interaction_->GetInstances()) {
      // The second condition keeps two null parts from counting as a match.
      if (instance->GetZELMOPart().GetPart() == part.GetPart() && part.GetPart()) {
        instances.push_back(instance);
      }
    }
  }
  std::set<Tag> firstBlendSet;
  if (GetConfigureManager()) {
    std::set<Tag> others;
    interaction_->GetOperationsManager()->GetBlendData(firstBlendSet, others);
  }
  bool pure = true;
  std::vector<FoundRelationship*> found;
  std::vector<RefDefPair> members;
  for (Instance* instance : instances) {
    if (!pure) break;
    const RefDefPair seed{entity, instance};
    // The geometric finder sees this mask through GetExcludedRelationshipTypes. It must be cleared
    // before any other search, or that search would also miss same-shape and tangent-at-edge
    // relationships. It is reset to zero, not to an earlier value, so no other mask can be in
    // force around this call.
    records_.excludedTypes = kPureBlendTestTypes;
    geometricFinder_->CompleteSeed(seed, IsInitialSeed(seed), nullptr);
    redundantDataManager_->UpdateRedundantData();
    records_.excludedTypes = 0;
    geometricFinder_->GetFoundData().GetFoundRelationships(seed, found);
    for (const FoundRelationship* relationship : found) {
      const Type type = relationship->GetType();
      if (type == GeometricFindRelationshipTypeTangentAtEdge || relationship->IsRedundant()) {
        continue;
      }
      // With one effective member or none, the relationship ties the blend to nothing else.
      if (relationship->GetEffectiveMembers(members) <= 1) continue;
      const bool sameShape = type == GeometricFindRelationshipTypeSameShape;
      const FoundRelationship* head = relationship->GetMembers().empty()
                                          ? nullptr
                                          : relationship->GetMembers()[0].GetMemberRelationship();
      // For these types the neighbour only has to be a blend; its radius may differ. With a radius
      // of 5, a coplaxis neighbour that is a blend of radius 8 leaves the entity pure, but a
      // same-axis neighbour of radius 8 does not. A self symmetry qualifies only if its first
      // member is a coplaxis relationship.
      const bool radiusFree =
          type == GeometricFindRelationshipTypeIdentical ||
          type == GeometricFindRelationshipTypeCoplaxis ||
          type == GeometricFindRelationshipTypeOffset ||
          (type == GeometricFindRelationshipTypeSymmetric && relationship->IsSelfSymmetry() &&
           head && head->GetType() == GeometricFindRelationshipTypeCoplaxis);
      for (const RefDefPair& member : members) {
        // The same entity in another instance is no evidence against purity.
        if (member.entity == entity) continue;
        if (!sameShape) {
          double other = 0.0;
          const bool blend = interaction_->EntityIsBlend(member.entity) &&
                             interaction_->EntityGetBlendRadius(member.entity, other) &&
                             !records_.relationshipEntities.contains(member.entity);
          if (!blend || (!radiusFree && !IsLinearEqual(other, radius))) pure = false;
        }
        // Applies to same-shape members too: under a configure manager, the entity and its
        // neighbour must both be in the first blend set or both be outside it.
        if (GetConfigureManager() &&
            firstBlendSet.contains(entity) != firstBlendSet.contains(member.entity)) {
          pure = false;
        }
      }
    }
  }
  records_.pureBlends.insert_or_assign(entity, pure);
  return pure;
}

bool RelationshipFinder::AreAllMembersPureBlends(const FoundRelationship& relationship) {
  // Goes down through nested relationships until it reaches entities. A member that yields neither
  // data nor a relationship is passed over, and a relationship without members gives true.
  for (const FoundRelationshipMember& member : relationship.GetMembers()) {
    RefDefPair entity;
    if (member.GetMemberData(entity)) {
      if (!IsEntityPureBlend(entity.entity)) return false;
    } else if (const FoundRelationship* inner = member.GetMemberRelationship()) {
      if (!AreAllMembersPureBlends(*inner)) return false;
    }
  }
  return true;
}

void RelationshipFinder::MarkPureBlendRelationships(const std::vector<FoundRelationship*>& all) {
  std::vector<FoundRelationship*> found;
  for (FoundRelationship* relationship : all) {
    // Each relationship goes through the passes below once, even if later seeds report it again.
    if (pureBlendsMarked_.insert(relationship).second) found.push_back(relationship);
  }
  // The three passes must stay apart and in this order. Recording an entity makes
  // IsEntityPureBlend return false for it, so recording during the first pass would make the marks
  // depend on the order of the list.
  for (FoundRelationship* relationship : found) {
    if (relationship->IsRedundant() || IsPureBlendNeutralType(relationship->GetType())) continue;
    if (AreAllMembersPureBlends(*relationship)) relationship->SetAsRedundant();
  }
  for (FoundRelationship* relationship : found) {
    if (relationship->IsRedundant() || IsPureBlendNeutralType(relationship->GetType())) continue;
    CollectRelationshipEntities(*relationship);
  }
  // Neutral types come last, so an inner relationship is tested against the entities recorded from
  // the other kept relationships. The neutral relationship itself stays, and only effective inner
  // ones can become redundant.
  for (FoundRelationship* relationship : found) {
    if (relationship->IsRedundant() || !IsPureBlendNeutralType(relationship->GetType())) continue;
    for (const FoundRelationshipMember& member : relationship->GetMembers()) {
      FoundRelationship* inner = member.GetMemberRelationship();
      if (inner && member.IsEffective() && AreAllMembersPureBlends(*inner)) inner->SetAsRedundant();
    }
    CollectRelationshipEntities(*relationship);
  }
}

// A relationship reaches this for each of its members' seeds, so what it has recorded already is
// not walked again.
void RelationshipFinder::CollectRelationshipEntities(FoundRelationship& relationship) {
  // A redundant relationship leaves without being stamped, so it adds no entities. An equal stamp
  // means that its entities are already in the current records.
  if (relationship.IsRedundant() || relationship.GetEntitiesRecordedIn() == recordsStamp_) return;
  relationship.SetEntitiesRecordedIn(recordsStamp_);
  std::vector<RefDefPair> members;
  relationship.GetMembers(members);
  const SLBUtils utils;
  interaction_->ObjectModified(interaction_);
  for (const RefDefPair& member : members) {
    const Tag entity = member.entity;
    // Only faces, edges and vertices are recorded; other members have no effect on the blend
    // tests.
    if (utils.IsFaceEdgeOrVertex(entity)) records_.relationshipEntities.insert(entity);
  }
}

void RelationshipFinder::RenewRecordsStamp() {
  // One counter serves all finders, so no two of them hold the same stamp: the first gets 1, the
  // next 2. Drawing a new stamp makes every relationship recorded under the old one eligible to be
  // recorded again, without visiting any of them.
  static std::atomic<std::uint64_t> lastStamp{0};
  recordsStamp_ = ++lastStamp;
}

}  // namespace ZELMOUNIT017
