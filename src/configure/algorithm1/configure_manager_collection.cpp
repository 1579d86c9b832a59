// The per-entity collection: a breadth-first walk from the seeds. Each ref-def pair met runs a
// fixed sequence of steps once per configure; each step adds found data for one kind of model fact
// and appends the pairs that the fact ties in, which the next pass processes. At the end, the
// entities that the walk left potentially fixed become fixed.

#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/items.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

}  // namespace

// Returns false when the walk was aborted or a step failed, with the reason stored through
// SetConfigureResult. The same pair is not collected twice, even across calls, as long as
// processedPairs_ is kept.
bool ConfigureManager::BuildFoundDataFromRefDefPairs(int level, const RefDefPairs& seeds,
                                                     RefDefPairs& related, bool includeFoundObjects,
                                                     std::vector<Tag>* deferredFeatures) {
  RefDefPairs expansion;
  for (const RefDefPair& seed : seeds) ExpandEntityToRefDefPairs(seed, expansion, true);

  bool failed = false;
  // Pairs found in one pass go to next, so the list being looped over never grows. If A ties in B
  // and A again, the second pass collects B and skips A; if B adds nothing new, the walk ends
  // after two passes.
  while (!expansion.empty() && !failed) {
    RefDefPairs next;
    for (const RefDefPair& pair : expansion) {
      if (IsAbortedAt(CodePositionCollectionPair)) {
        // An abort must not pass for a finished collection.
        SetConfigureResult(ResultTypeAborted);
        failed = true;
        break;
      }
      // Checked here and not when pairs are appended, so steps may append duplicates freely,
      // including a pair repeated within one pass.
      if (processedPairs_.count(pair)) continue;
      // Comes before the steps, since AddReferenceToExpansionList holds back some references whose
      // entity is still potentially fixed.
      RemovePotentialFixedEntity(pair.entity);
      const ResultType result =
          CollectForPair(level, pair, next, related, includeFoundObjects, deferredFeatures);
      if (result != ResultTypeOk) {
        SetConfigureResult(result);
        failed = true;
        break;
      }
      if (!fixedReferenceCache_.IsFixed(pair)) MarkUserDefinedRulesFound(pair);
      // Inserted only after every step has succeeded, so a pair whose collection failed is not
      // marked as processed.
      processedPairs_.insert(pair);
    }
    expansion = std::move(next);
    ++passCounter_;
  }
  ProcessDependentReblendChains();
  // Must follow the walk: until the last pair is collected, an entity can still be reached and
  // leave the potential list.
  ResolvePotentialFixedEntities(level);
  return !failed;
}

// Runs the steps for one pair in a fixed order. Four of them report a result, and the first that
// is not Ok skips the rest; found data added by earlier steps stays.
ResultType ConfigureManager::CollectForPair(int level, const RefDefPair& pair,
                                            RefDefPairs& expansion, RefDefPairs& related,
                                            bool includeFoundObjects,
                                            std::vector<Tag>* deferredFeatures) {
  const bool found = includeFoundObjects;
  AddRelationsOfRefDefPair(level, pair, expansion, related, found);
  AddRulesOfRefDefPair(level, pair, expansion, related, found);
  AddVirtualVertexData(level, pair, expansion, related, found);
  AddTopologicalData(level, pair, expansion, related, found);
  AddSectionClusterData(level, pair, expansion, related, found);
  AddEquivalenceClassesOfRefDefPair(level, pair, expansion, related, found);
  AddPatternData(level, pair, expansion, related);
  ResultType result =
      AddProceduralFeatureData(level, pair, expansion, related, found, deferredFeatures);
  if (result != ResultTypeOk) return result;
  AddOffsetData(level, pair, expansion, related, found);
  result = AddCoincidentControlData(level, pair, expansion, related, found);
  if (result != ResultTypeOk) return result;
  AddReblendData(level, pair.entity, expansion, related, found, false);
  result = AddDependentBlendData(pair, expansion, found);
  if (result != ResultTypeOk) return result;
  AddDependentChamferData(pair, expansion, found);
  AddLaminarEdgeControlData(pair, expansion, found);
  result = AddPlateData(level, pair, expansion, related, found);
  if (result != ResultTypeOk) return result;
  AddCoordinateSystemData(level, pair, expansion, related, found);
  AddFixedVertexTippingPoints(level, pair, found);
  return ResultTypeOk;
}

// Rules that the application made for exactly this pair count as found at this level.
void ConfigureManager::MarkUserDefinedRulesFound(const RefDefPair& pair) {
  for (ConfigureRule& rule : rules_.GetRuleVector()) {
    if (!rule.IsUserDefined()) continue;
    for (const auto& [rulePair, subtype] : rule.GetRefDefPairs()) {
      if (rulePair.entity != pair.entity || rulePair.instance != pair.instance) continue;
      rule.SetFound(true);
      rule.SetFoundLevel(propagationLevel_);
      // Leaves only the pair loop: one matching pair is enough for a rule, and the search goes on
      // with the next rule, as several may name this pair.
      break;
    }
  }
}

// Settles each entity still on the list in one of three ways: a plate goes to FixPlate, an under
// of a handled feature gets a record for that feature, and anything else gets a record for itself.
// The list is empty afterwards.
void ConfigureManager::ResolvePotentialFixedEntities(int level) {
  Interaction* interaction = GetInteraction();
  for (Tag entity : potentialFixedEntities_) {
    if (ToolkitIsPlate(interaction->GetVersion(), entity)) {
      FixPlate(entity, level);
      continue;
    }
    // Entered in the cache for the whole entity, with a null instance, whichever of the two
    // records follows.
    fixedReferenceCache_.AddFixedByConfigure({entity, nullptr});
    std::vector<Tag> features;
    interaction->EntityGetDependentRigidFeatures(entity, features);
    // A feature that configure took up or left out is held fixed through the entity as its
    // under.
    Tag handled = kNullTag;
    // The first match is enough: one record is written per entity, even when several of its
    // dependent features were handled.
    for (Tag feature : features) {
      if (handledProceduralFeatures_.count(feature) || selectedRigidFeatures_.count(feature)) {
        handled = feature;
        break;
      }
    }
    if (handled != kNullTag) {
      ConfigureFoundData record(ConfigureFoundDataTypeRPFUnder, handled, false, level);
      // Marks the record as coming from a fixed entity, because the record itself names the
      // feature and not the entity.
      record.SetIsFixedEntity(true);
      GetFoundData().AddData(record);
    } else {
      GetFoundData().AddData(
          ConfigureFoundData(ConfigureFoundDataTypeFixedEntity, entity, false, level));
    }
  }
  potentialFixedEntities_.clear();
}

// Appends the pair and, if the entity heads an equivalence class, the references of that class
// too. Only the entity itself enters relatedEntities_, and related may receive duplicates.
void ConfigureManager::AddToRelatedList(Tag entity, Instance* instance, RefDefPairs& related) {
  related.push_back({entity, instance});
  std::vector<Reference*> references;
  GetInteraction()->FindInReferenceMap(entity, nullptr, references);
  EquivalenceClass* headed = nullptr;
  // The class is followed only when the entity has exactly one reference. With none or several,
  // just the pair itself is added.
  if (references.size() == 1 && references.front()->IsEquivalenceClassHeadReference(&headed) &&
      headed) {
    headed->GetAllReferences(related, false);
  }
  relatedEntities_.insert(entity);
}

// Queues the pair behind a reference for the next pass, except when it stands for a whole entity
// that is still potentially fixed and the reference has end data.
void ConfigureManager::AddReferenceToExpansionList(ReferenceBase* reference,
                                                   RefDefPairs& expansion) {
  const RefDefPair pair = reference->GetRefDefPair();
  const Reference* asReference = dynamic_cast<const Reference*>(reference);
  // All conditions must hold to hold the pair back. A pair with an instance, or a reference that
  // is not a Reference and so fails the cast, is always expanded.
  if (!pair.instance && IsPotentialFixedEntity(pair.entity) && asReference &&
      asReference->HasEndData()) {
    return;
  }
  ExpandEntityToRefDefPairs(pair, expansion, true);
}

void ConfigureManager::RemovePotentialFixedEntity(Tag entity) {
  if (suspendPotentialListRemoval_ || potentialFixedEntities_.empty()) return;
  Interaction* interaction = GetInteraction();
  // A layer face is listed under its plate, so reaching one layer face takes the whole plate off
  // the list. IsPotentialFixedEntity uses the same mapping, and the two must stay in step.
  const Tag key = interaction->FaceIsLayerFace(entity) ? interaction->FaceGetPlate(entity) : entity;
  // This return also ends the recursion below: a call goes on only after erasing an entry, so
  // classes that refer back to each other cannot loop forever.
  if (!potentialFixedEntities_.erase(key)) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (utils.IsFace(entity) || utils.IsEdge(entity) || utils.IsVertex(entity)) return;
  // A geometry that heads a class takes the class's members with it.
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(entity, nullptr, references);
  EquivalenceClass* headed = nullptr;
  if (references.size() != 1 || !references.front()->IsEquivalenceClassHeadReference(&headed) ||
      !headed) {
    return;
  }
  RefDefPairs members;
  headed->GetAllReferences(members, true);
  for (const RefDefPair& member : members) RemovePotentialFixedEntity(member.entity);
}

// True for an entity on the list and also for a layer face whose plate is on it, though the face
// itself has no entry.
bool ConfigureManager::IsPotentialFixedEntity(Tag entity) {
  if (potentialFixedEntities_.count(entity)) return true;
  Interaction* interaction = GetInteraction();
  return interaction->FaceIsLayerFace(entity) &&
         potentialFixedEntities_.count(interaction->FaceGetPlate(entity)) > 0;
}

}  // namespace ZELMOUNIT017
