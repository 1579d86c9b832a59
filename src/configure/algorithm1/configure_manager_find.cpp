// The geometric find passes of each level: relationships found around the entities that the
// level before reached, through the class-based finder or the relation finder, turned into found
// data; then the collection runs on what the found relations tie in, so that the next level
// starts from there.

#include <algorithm>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/tipping_data.h"
#include "finding/relation_finder.h"
#include "kernel/slb_utils.h"
#include "finding/relation_finder_info.h"
#include "finding/relationship_finder.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// The flag is passed by reference and starts false, so the answer is true only if the call raises
// it.
bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

void Append(RefDefPairs& to, const RefDefPairs& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Runs in two phases. The loop queries the finder seed by seed and only gathers relations, rules
// and tangent entities; what follows turns them into found data. After an abort or a failed find,
// the rules and tipping points gathered so far are still added, but relations, found data and the
// caller's expansion and related lists are left alone.
ResultType ConfigureManager::FindRelationshipsByEquivalenceClasses(
    int level, const RefDefPairs& seeds, RefDefPairs& expansion, RefDefPairs& related,
    std::vector<TippingData>& tipping, std::vector<Tag>* deferredFeatures) {
  Interaction* interaction = GetInteraction();
  RelationshipFinder& finder = interaction->GetRelationshipFinder();
  ResultType result = ResultTypeOk;
  std::vector<Tag> tangentEntities;
  std::vector<Relation*> foundRelations;
  std::vector<ConfigureRule> rules;
  for (const RefDefPair& seed : seeds) {
    if (IsAbortedAt(CodePositionFindEquivalenceClasses)) {
      result = ResultTypeAborted;
      break;
    }
    std::vector<Relation*> relations;
    std::vector<ConfigureRuleCluster> clusters;
    finder.ECBasedGeometricFind(level, seed, nullptr, true, nullptr, &relations, nullptr,
                                &clusters, result);
    // The finder reports through the result argument. The first failure ends the loop, and the
    // relations and rules of that seed are not taken over.
    if (result != ResultTypeOk) break;
    // Tangent propagation reports into a local code that is dropped, so its outcome neither stops
    // the loop nor reaches the caller.
    ResultType ignored = ResultTypeOk;
    PropagateTangentsFromEntity(level, seed, IsInitialSeedEntity(seed.entity), tangentEntities,
                                relations, ignored);
    foundRelations.insert(foundRelations.end(), relations.begin(), relations.end());
    for (ConfigureRuleCluster& cluster : clusters) {
      // The rule index runs until the cluster returns null. Rules are copied because the clusters
      // last only for this turn of the loop, while the rules are applied after it.
      for (int i = 0; const ConfigureRule* rule = cluster.GetRule(i); ++i) rules.push_back(*rule);
    }
  }

  std::vector<Tag> collected;
  for (Tag entity : tangentEntities) {
    // The set belongs to the manager, so an entity collected at one level is not collected for
    // tipping data again at a later one.
    if (!equivalenceClassFindEntities_.insert(entity).second) continue;
    tangentFindEntities_.insert(entity);
    collected.push_back(entity);
  }
  CollectTippingData(collected, tipping);

  RefDefPairs newSeeds;
  RefDefPairs newRelated;
  for (ConfigureRule& rule : rules) {
    for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
      // The pairs a rule refers to are spread through their equivalence classes, so that entities
      // bound to them become seeds of the next level too.
      AddEquivalenceClassesOfRefDefPair(level, pair, newSeeds, newRelated, true);
    }
    AddConfigureRule(rule);
  }
  if (result == ResultTypeOk) {
    AddFoundRelations(level, seeds, foundRelations, newSeeds, newRelated);
  }
  AddTippingPointsFromTippingData(level, tipping);
  if (result == ResultTypeOk) {
    // A failing step has stored its own code as the configure result.
    BuildFoundDataFromRefDefPairs(level, newSeeds, newRelated, true, deferredFeatures);
    // The local lists are handed over only here, on success. Until then the caller's lists hold
    // what they held on entry.
    Append(expansion, newSeeds);
    Append(related, newRelated);
  }
  return result;
}

// Filters and sorts the caller's seeds in place, then searches from what remains. False comes back
// if the finder fails, with expansion and related untouched, or if building the found data fails,
// in which case both lists have still been extended.
bool ConfigureManager::FindRelationshipsByRelations(int level, RefDefPairs& seeds,
                                                    RelationFinderInfo& info,
                                                    RefDefPairs& expansion, RefDefPairs& related,
                                                    std::vector<TippingData>& tipping,
                                                    std::vector<Tag>* deferredFeatures) {
  Interaction* interaction = GetInteraction();
  // True only at level 1 with a blend radius edit, not at each first level. In that case the seeds
  // go to the finder unfiltered and in the order given.
  const bool firstLevel = level == 1 && GetOperationsManager()->HasBlendRadiusEdit();
  if (!firstLevel) {
    // A seed held only by a tangent relation of the application's is left to that relation.
    RefDefPairSet held;
    for (const RefDefPair& seed : seeds) {
      // Initial seeds and their offsets are never held back, whatever relations they carry.
      if (IsInitialSeedOrOffsetOfInitialSeed(seed.entity, true, false)) continue;
      std::vector<Reference*> references;
      Reference::FindInteractionReferences(interaction, seed.entity, references);
      for (Reference* reference : references) {
        std::vector<Relation*> relations;
        reference->GetRelations(relations);
        // A reference holds the seed only if its single relation is a tangent that did not come
        // from a geometric find. With a second relation on the same reference the size is 2 and
        // that reference holds nothing; another reference of the seed still may.
        if (relations.size() == 1 && relations.front()->GetType() == RelationTypeTangent &&
            !IsRelationFromGeometricFind(relations.front())) {
          held.insert(seed);
        }
      }
    }
    // Held seeds are collected first and erased afterwards, because erasing inside the loop would
    // invalidate its iterators. Sorting then makes the order the finder sees independent of the
    // order in which the seeds were reached.
    std::erase_if(seeds, [&held](const RefDefPair& seed) { return held.count(seed) > 0; });
    std::sort(seeds.begin(), seeds.end(), RefDefPairLessThan());
  }

  std::vector<Relation*> found;
  std::vector<Tag> foundEntities;
  if (!interaction->GetRelationFinder().FindForConfigureLevel(level, firstLevel, seeds, info,
                                                              found, foundEntities)) {
    return false;
  }
  CollectTippingData(foundEntities, tipping);
  RefDefPairs newSeeds;
  RefDefPairs newRelated;
  AddFoundRelations(level, seeds, found, newSeeds, newRelated);
  AddTippingPointsFromTippingData(level, tipping);
  const bool collected =
      BuildFoundDataFromRefDefPairs(level, newSeeds, newRelated, true, deferredFeatures);
  Append(expansion, newSeeds);
  Append(related, newRelated);
  return collected;
}

// Shares its second half with FindRelationshipsByRelations, but takes the seeds as they are and
// gathers no tipping data. A failed search returns before the caller's lists are touched.
bool ConfigureManager::FindRelationshipsFromRelationFinder(int level, const RefDefPairs& seeds,
                                                           RelationFinderInfo& info,
                                                           RefDefPairs& expansion,
                                                           RefDefPairs& related,
                                                           std::vector<Tag>* deferredFeatures) {
  std::vector<Relation*> found;
  if (!GetInteraction()->GetRelationFinder().FindEquivalentRelations(level, seeds, info, found)) {
    return false;
  }
  RefDefPairs newSeeds;
  RefDefPairs newRelated;
  AddFoundRelations(level, seeds, found, newSeeds, newRelated);
  const bool collected =
      BuildFoundDataFromRefDefPairs(level, newSeeds, newRelated, true, deferredFeatures);
  Append(expansion, newSeeds);
  Append(related, newRelated);
  return collected;
}

// Works in stages that feed each other. Seeds and relations yield new seeds and a set of collected
// entities; the entities then have their offset and coincident records marked as not pure; last,
// the new seeds are checked for vertices and plates. An abort stores its code as the configure
// result and returns, keeping the new seeds gathered so far.
void ConfigureManager::AddFoundRelations(int level, const RefDefPairs& seeds,
                                         const std::vector<Relation*>& foundRelations,
                                         RefDefPairs& newSeeds, RefDefPairs& related) {
  Interaction* interaction = GetInteraction();
  RefDefPairSet seen;
  std::set<Tag> collected;
  for (const RefDefPair& seed : seeds) {
    if (IsAbortedAt(CodePositionAddFoundRelations)) {
      SetConfigureResult(ResultTypeAborted);
      return;
    }
    // A seed listed twice is spread once. The same set later keeps seeds of this level from being
    // offered as new ones.
    if (!seen.insert(seed).second) continue;
    RefDefPairs tied;
    AddEquivalenceClassesOfRefDefPair(level, seed, newSeeds, tied, true);
    for (const RefDefPair& pair : tied) collected.insert(pair.entity);
  }
  for (Relation* relation : foundRelations) {
    if (IsAbortedAt(CodePositionAddFoundRelations)) {
      SetConfigureResult(ResultTypeAborted);
      return;
    }
    RefDefPairs discarded;
    RefDefPairs tied;
    // A relation that yields no data is skipped whole, so the entities of its references are not
    // collected either.
    if (!AddRelationData(level, relation, kNullTag, discarded, tied, true)) continue;
    for (const RefDefPair& pair : tied) {
      if (seen.count(pair)) continue;
      newSeeds.push_back(pair);
      RefDefPairs unused;
      AddEquivalenceClassesOfRefDefPair(level, pair, newSeeds, unused, true);
    }
    // The relation's own entities are collected even where they are seeds, since their records
    // must be marked below as well.
    for (ReferenceBase* reference : relation->GetReferences()) {
      collected.insert(reference->GetEntityTag());
    }
  }

  ConfigureFoundDataArray& found = GetFoundData();
  for (Tag tag : collected) {
    // Offsets and coincident faces that a found relation reaches must be solved, not left to
    // the toolkit.
    std::vector<const OffsetData*> offsets;
    std::vector<ConfigureFoundData*> offsetRecords;
    // Both lookups must succeed: the connections must know the offset, and a record must already
    // exist. No record is created here.
    if (connections_->GetOffsetDataConst(tag, offsets) && found.FindOffsetData(tag, &offsetRecords)) {
      for (ConfigureFoundData* record : offsetRecords) record->SetIsPure(false);
    }
    CoincidentControlData coincident;
    if (connections_->ContainsCoincidentControlFace(tag, coincident)) {
      if (ConfigureFoundData* record = found.FindCoincidentControlData(tag)) {
        record->SetIsPure(false);
      }
    }
    if (reblendFaces_.count(tag)) {
      // Reblend data is added for its effect on the found data alone, and the pairs it reaches go
      // into lists that are thrown away.
      RefDefPairs discardedExpansion;
      RefDefPairs discardedRelated;
      AddReblendData(level, tag, discardedExpansion, discardedRelated, true, true);
    }
    relatedEntities_.insert(tag);
  }

  // The loop below appends to newSeeds through AddVirtualVertexData, which could invalidate
  // iterators over it. Both loops therefore run over a copy, and seeds added meanwhile are not
  // visited in this call.
  const RefDefPairs reached = newSeeds;
  for (const RefDefPair& pair : reached) {
    // Vertex handling is limited to pairs the collection has processed before; a pair reached for
    // the first time is passed over.
    if (!processedPairs_.count(pair)) continue;
    AddFixedVertexTippingPoints(level, pair, true);
    RefDefPairs unused;
    AddVirtualVertexData(level, pair, newSeeds, unused, true);
  }
  for (const RefDefPair& pair : reached) {
    const Tag face = pair.entity;
    if (!interaction->GetSLBUtils().IsFace(face) || interaction->FaceIsThicknessFace(face)) {
      continue;
    }
    const Tag plate = interaction->FaceGetPlate(face);
    // FindPlate fills the index that ProcessPlateThroughLayerFace needs, so the call goes ahead
    // only when the plate is found in the list. Reaching one layer face is what brings its plate
    // into the collection.
    int index = -1;
    if (plate == kNullTag || !interaction->FaceIsLayerFace(face) ||
        !potentialFixedPlateList_.FindPlate(plate, &index)) {
      continue;
    }
    ProcessPlateThroughLayerFace(index, true, level, newSeeds, related, pair, "AddFoundRelations",
                                 kNullTag, kNullTag);
  }
}

}  // namespace ZELMOUNIT017
