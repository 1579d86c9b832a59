// The finds that the API asks for: between given sets of entities, of what configure found but
// the application's callback refused, and of what configure missed.

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometric_relationship_data_unit.h"
#include "finding/missed_relationships_options.h"
#include "finding/redundant_condition.h"
#include "finding/redundant_data_manager.h"
#include "finding/relationship_finder.h"
#include "foundation/tag_manager.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/part.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// FindMissedRelationships copies only conditions of these types into its fresh finder, and leaves
// any other type behind.
constexpr RedundantConditionType kConditionsKeptForMissedFinding[] = {
    RedundantConditionTypeRigidSet, RedundantConditionTypeImpliedRigidGroup,
    RedundantConditionTypeStructureObject};

}  // namespace

// Sorts each array by its length. With one tag, the tag itself is the input: an instance, a body,
// or a part that stands for its parent bodies. With more, the first tag only says where the rest
// belong: {5, 8, 9} gives the pairs 8 and 9 in instance 5, or with a null instance when 5 is not
// one, and 5 itself is not added. Null arguments leave all three sets empty, which
// PrepareSeedsAndTargets treats as no input given.
RelationshipFinder::InputFromFindGeometricRelations::InputFromFindGeometricRelations(
    Interaction* interaction, const ZELMO::Array<ZELMO::Array<int>>* arrays) {
  if (!interaction || !arrays) return;
  const SLBUtils utils;
  TagManager* tags = interaction->GetTagManager();
  for (const ZELMO::Array<int>& array : *arrays) {
    if (array.GetSize() == 0) continue;
    const Tag first = array[0];
    TaggedEntity* named = tags ? tags->FindTaggedEntityFromTag(first) : nullptr;
    auto* instance = dynamic_cast<Instance*>(named);
    if (array.GetSize() > 1) {
      for (int i = 1; i < array.GetSize(); ++i) pairs_.insert({array[i], instance});
    } else if (instance) {
      instances_.insert(instance);
    } else if (utils.IsBody(first)) {
      // The tag is tried as a body before it is tried as a part. A lone tag that is none of the
      // three kinds adds nothing.
      bodies_.insert(ZELMOBody(first));
    } else if (auto* part = dynamic_cast<Part*>(named)) {
      const ZELMOPart handle(part);
      for (const ZELMOBody& body : handle.GetParentBodies()) bodies_.insert(body);
    }
  }
}

bool RelationshipFinder::FindGeometricRelationships(const InputFromFindGeometricRelations& seeds,
                                                    const InputFromFindGeometricRelations& targets,
                                                    bool createFrameworkObjects,
                                                    bool clearAfterFinding, ResultType& result) {
  NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
  objects.RestorePreFindObjects();
  // Only the interaction's own finder saves here; a separate finder working on the same
  // interaction skips this step.
  if (&interaction_->GetRelationshipFinder() == this) objects.SavePreFindObjectsOfInteraction();
  std::vector<RefDefPair> seedList;
  std::vector<RefDefPair> targetList;
  PrepareSeedsAndTargets(seeds, targets, seedList, targetList, result);
  if (result != ResultTypeOk) return false;
  // An empty list is passed as null, which means every entity. This cannot widen a find that was
  // given targets, because the seeds are always among the targets then: the list is empty only if
  // there are no seeds either.
  return FindGeometricRelationships(seedList, targetList.empty() ? nullptr : &targetList,
                                    createFrameworkObjects, clearAfterFinding, result);
}

// Turns both inputs into lists. Empty seed input falls back to the filtered selection, while empty
// target input leaves the target list empty, for no restriction. Otherwise the targets are the
// seeds followed by the target entities, each once: seeds A, B with targets B, C give A, B, C.
void RelationshipFinder::PrepareSeedsAndTargets(const InputFromFindGeometricRelations& seedInput,
                                                const InputFromFindGeometricRelations& targetInput,
                                                std::vector<RefDefPair>& seeds,
                                                std::vector<RefDefPair>& targets,
                                                ResultType& result) {
  seeds.clear();
  targets.clear();
  result = ResultTypeOk;
  if (!interaction_) {
    result = ResultTypeFailure;
    return;
  }
  if (seedInput.IsEmpty()) {
    for (Reference* reference :
         interaction_->GetSelectionManager().GetFilteredSelectedReferences()) {
      const RefDefPair pair = reference->GetRefDefPair();
      if (!geometricFinder_->IgnoreEntity(pair.entity)) seeds.push_back(pair);
    }
  } else {
    CollectRefDefPairs(seedInput, seeds);
  }
  if (targetInput.IsEmpty()) return;
  std::vector<RefDefPair> more;
  CollectRefDefPairs(targetInput, more);
  std::set<RefDefPair, RefDefPairLessThan> seen;
  for (const auto* list : {&seeds, &more}) {
    for (const RefDefPair& pair : *list) {
      if (seen.insert(pair).second) targets.push_back(pair);
    }
  }
}

// Lists the given pairs first, then the entities of whole bodies with a null instance, then those
// of each instance's bodies paired with that instance. An entity named both directly and through
// its body is listed once.
void RelationshipFinder::CollectRefDefPairs(const InputFromFindGeometricRelations& input,
                                            std::vector<RefDefPair>& pairs) {
  pairs.clear();
  std::set<RefDefPair, RefDefPairLessThan> seen;
  const auto add = [&](const RefDefPair& pair) {
    if (seen.insert(pair).second) pairs.push_back(pair);
  };
  for (const RefDefPair& pair : input.GetRefDefPairSet()) {
    if (!geometricFinder_->IgnoreEntity(pair.entity)) add(pair);
  }
  std::vector<Tag> entities;
  for (const ZELMOBody& body : input.GetZELMOBodySet()) {
    geometricFinder_->CollectBodyEntities(body, entities, true);
    for (Tag entity : entities) add({entity, nullptr});
  }
  for (Instance* instance : input.GetInstanceSet()) {
    for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) {
      geometricFinder_->CollectBodyEntities(body, entities, true);
      for (Tag entity : entities) add({entity, instance});
    }
  }
}

// Works through a list of seeds that grows as it goes, since the members of identical
// relationships are appended as further seeds. A failure ends the loop rather than returning, so
// that the clearing and the restoring of the records at the end still take place.
bool RelationshipFinder::FindGeometricRelationships(const std::vector<RefDefPair>& seedList,
                                                    const std::vector<RefDefPair>* targets,
                                                    bool createFrameworkObjects,
                                                    bool clearAfterFinding, ResultType& result) {
  // The find leaves the entities of relationships as it found them.
  const Records kept = records_;
  pureBlendsMarked_.clear();
  if (&interaction_->GetRelationshipFinder() != this) {
    // A separate finder borrows the entities recorded by the interaction's own finder. This
    // replaces the set instead of adding to it, so the stamp has to be renewed; the other branch
    // only inserts and needs no new stamp.
    records_.relationshipEntities =
        interaction_->GetRelationshipFinder().records_.relationshipEntities;
    RenewRecordsStamp();
  } else {
    for (const RefDefPair& seed : seedList) records_.relationshipEntities.insert(seed.entity);
  }
  NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
  std::vector<RefDefPair> seeds = seedList;
  const std::size_t initialCount = seeds.size();
  bool ok = true;
  std::vector<FoundRelationship*> found;
  // What earlier seeds of this find listed: shared relationships are handled once. Membership
  // only; nothing is ordered by it.
  std::set<const FoundRelationship*> handled;
  std::vector<RefDefPair> members;
  // Indexed, with the size read anew each time, because the body appends to the vector and would
  // invalidate iterators. With two given seeds and three appended members, indices 0 and 1 count
  // as initial seeds and 2 to 4 do not.
  for (std::size_t i = 0; i < seeds.size() && ok; ++i) {
    const RefDefPair seed = seeds[i];
    ok = CompleteAndCollectSeed(seed, i < initialCount, false, targets, found, result, &handled);
    handled.insert(found.begin(), found.end());
    if (ok) redundantDataManager_->UpdateRedundantData();
    if (ok && createFrameworkObjects) {
      ok = CreateOrGetFrameworkObjectsForRelationships(0, found, result);
      for (const FoundRelationship* relationship : found) {
        if (!ok || relationship->IsRedundant()) continue;
        for (Object* object : relationship->GetFrameworkObjects()) objects.AddObject(object, 0);
      }
    }
    // The entities identical to a seed are completed too.
    for (FoundRelationship* relationship : found) {
      if (!ok) break;
      if (!relationship) {
        result = ResultTypeFailure;
        ok = false;
        break;
      }
      // The mark is what lets the loop end: a relationship adds its members at most once, even
      // though the appended members are not checked against seeds already in the list.
      if (relationship->IsVisitedByFinder()) continue;
      relationship->SetVisitedByFinder();
      if (relationship->IsRedundant() ||
          relationship->GetType() != GeometricFindRelationshipTypeIdentical) {
        continue;
      }
      relationship->GetEffectiveMembers(members);
      seeds.insert(seeds.end(), members.begin(), members.end());
    }
  }
  // Must wait until the loop is over, because found and handled point to relationships that the
  // finder's cache owns.
  if (clearAfterFinding) {
    geometricFinder_->Clear();
    redundantDataManager_->Clear();
  }
  // Only the entity set is put back; the other two fields of the records keep what the find did to
  // them.
  records_.relationshipEntities = kept.relationshipEntities;
  RenewRecordsStamp();
  pureBlendsMarked_.clear();
  return ok;
}

// Walks the visited seeds in order and copies each rejected relationship into a plain record.
// Several seeds can share a relationship, so the set of pointers makes sure it is reported once,
// at the first seed that lists it.
bool RelationshipFinder::GetOriginalFoundRelationships(
    std::vector<GeometricRelationshipDataUnit>& relationships, ResultType& result) {
  result = ResultTypeOk;
  relationships.clear();
  std::set<const FoundRelationship*> reported;
  std::vector<FoundRelationship*> rejected;
  std::vector<RefDefPair> members;
  for (const RefDefPair& seed : visitedSeeds_) {
    geometricFinder_->GetRejectedFoundRelationships(seed, rejected, result);
    for (const FoundRelationship* relationship : rejected) {
      if (!reported.insert(relationship).second) continue;
      GeometricRelationshipDataUnit& record = relationships.emplace_back();
      record.type = relationship->GetType();
      record.SetAuxiliarRefDefPairArray(relationship->GetAuxiliarRefDefPairArray());
      relationship->GetMembers(members);
      record.SetMembers(members);
    }
  }
  return true;
}

// Lists the references that configure processed and found not fixed, then adds the placed forms of
// those without an instance. If entity 7 has a null instance and its body belongs to the parts of
// instances P and Q, the seeds are 7 alone, 7 in P and 7 in Q.
void RelationshipFinder::CollectSeedsForMissedRelationshipsFinding(
    std::vector<RefDefPair>& seeds) const {
  seeds.clear();
  // The update manager is made on demand, so this const method can change the interaction. It is
  // fetched again afterwards because it may still be null.
  if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
  const UpdateManager* update = interaction_->GetUpdateManager();
  if (!update) return;
  std::set<RefDefPair, RefDefPairLessThan> seen;
  const auto& notFixed = update->GetNotFixedReferencesProcessedByConfigureManager();
  for (const RefDefPair& pair : notFixed) {
    if (seen.insert(pair).second) seeds.push_back(pair);
  }
  for (const RefDefPair& pair : notFixed) {
    // A pair with an instance already names one placement and is not spread to others.
    if (pair.instance) continue;
    const ZELMOBody body = interaction_->EntityGetParentBody(pair.entity);
    for (Instance* instance : interaction_->GetInstances()) {
      const auto& bodies = instance->GetZELMOPart().GetParentBodies();
      if (std::ranges::find(bodies, body) == bodies.end()) continue;
      const RefDefPair placed{pair.entity, instance};
      if (seen.insert(placed).second) seeds.push_back(placed);
    }
  }
}

// Repeats the search from the seeds this finder visited, in a temporary finder with wider options,
// then compares the found data of the two. This finder's own found data serves as the baseline, so
// the search must not run on this finder.
bool RelationshipFinder::FindMissedRelationships(
    const MissedRelationshipsOptions* missed,
    std::vector<MissedRelationshipDataUnit>& relationships, ResultType& result) {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kECBasedGeometricFind);
  result = ResultTypeOk;
  GeometricFindOptions* own = interaction_->GetGeometricFindOptions();
  if (!own) {
    result = ResultTypeFailure;
    return false;
  }
  // The search runs on a copy of the options that the missed-relationships options widen. The
  // copy belongs to the session, whose undo history holds a reference of its own: drop ours only.
  const auto release = [](GeometricFindOptions* copy) { copy->Release(); };
  const std::unique_ptr<GeometricFindOptions, decltype(release)> options(
      new GeometricFindOptions(interaction_), release);
  own->CopyTo(options.get());
  if (missed) {
    missed->ApplyTo(*options, result);
    if (result != ResultTypeOk) return false;
  }
  // Declared after the options on purpose: the finder holds a pointer to them without owning it,
  // and is destroyed before they are released.
  RelationshipFinder fresh(interaction_);
  fresh.Initialise(options.get());
  // What is known to move as one still holds: its members need not be related again.
  for (const std::unique_ptr<RedundantCondition>& condition :
       redundantDataManager_->GetAllRedundantConditions()) {
    if (std::ranges::find(kConditionsKeptForMissedFinding, condition->GetType()) !=
        std::end(kConditionsKeptForMissedFinding)) {
      // Each condition is copied, so the two managers own separate objects and the temporary one
      // can go without affecting this finder.
      fresh.redundantDataManager_->AddRedundantCondition(
          std::make_unique<RedundantCondition>(*condition));
    }
  }
  const std::vector<RefDefPair> seeds = visitedSeeds_;
  // The mode is read from the interaction's own options, not from the widened copy. No objects are
  // requested and the mirrors list is not read afterwards.
  if (own->GetFindGeometricMirrorsMode() == FindGeometricMirrorsModeRelationshipBased) {
    std::vector<Object*> mirrors;
    for (const RefDefPair& seed : seeds) {
      if (!fresh.FindRelationshipBasedGeometricMirrors(seed, false, mirrors, result)) break;
    }
  }
  // Null targets search against every entity. Nothing is cleared afterwards, because the found
  // data is read in the next statement. As fresh is not the interaction's own finder, this call
  // borrows the relationship entities from that one.
  fresh.FindGeometricRelationships(seeds, nullptr, false, false, result);
  fresh.GetGeometricFinder()->GetFoundData().CollectMissedRelationships(
      geometricFinder_->GetFoundData(), seeds, relationships);
  return true;
}

NonPersistentObjectManager& RelationshipFinder::GetObjectManager() {
  return interaction_->GetNonPersistentObjectManager();
}

}  // namespace ZELMOUNIT017
