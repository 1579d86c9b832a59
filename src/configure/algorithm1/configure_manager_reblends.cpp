// Reblend chains in the collection. A blend that is followed keeps its radius and is made again
// on its unders where they end up; a blend whose radius the operation changes has its faces to
// follow and to fix from that operation.

#include <algorithm>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/reblend_data.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

// Takes the chain face by face. A face whose radius the operation changes gets its follow and fix
// faces from the operations manager; another is recorded as a reblend with its unders if it is
// impure or an initial seed. The remaining faces are left out.
void ConfigureManager::AddReblendChainData(int level, Tag seedFace, const std::vector<Tag>& chain,
                                           double radius, RefDefPairs& expansion,
                                           RefDefPairs& related, bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const std::set<Tag>& changing = GetOperationBlendFaces();
  for (Tag face : chain) {
    // Also keeps a face from being handled twice, since each face taken up below is inserted into
    // this set.
    if (impureEntities_.count(face)) continue;
    const bool seed = IsInitialSeedEntity(face);
    const bool changed = changing.count(face) > 0;
    const bool pure =
        IsPureZELMOEntity(face, includeFoundObjects, nullptr, true, kNullTag, true, false);
    // An unchanged seed is followed even when pure, whereas a changed face has to be impure. A
    // pure changed face is therefore skipped, seed or not.
    const bool followed = !changed && (seed || !pure);
    const bool radiusChanged = changed && !pure;
    if (!followed && !radiusChanged) continue;
    // Marked before the early exits below, so a face that is being replaced, or has no unders
    // left, is not looked at again either.
    impureEntities_.insert(face);
    BlendRadiusChangeBehaviourType behaviour{};
    IsPartOfBlendRadiusChangeControl(face, &behaviour);
    const bool controlled = behaviour != BlendRadiusChangeBehaviourType{};

    if (radiusChanged) {
      std::vector<Tag> follow;
      std::vector<Tag> fix;
      GetOperationsManager()->AddBlendRadiusSolverData(GetSolver(), face, follow, fix);
      // AddPlateData asks this same cache, so faces fixed here are passed over there unless the
      // operation changes sheet-metal thickness.
      for (Tag fixedFace : fix) fixedReferenceCache_.AddFixedByConfigure({fixedFace, nullptr});
      AddToRelatedList(face, nullptr, related);
      // The seed face is where this chain was entered, so it is not expanded again.
      if (face != seedFace) ExpandEntityToRefDefPairs({face, nullptr}, expansion, true);
      for (Tag other : follow) {
        ExpandEntityToRefDefPairs({other, nullptr}, expansion, true);
        if (controlled) AddToRelatedList(other, nullptr, related);
      }
      if (!interaction->GetPatterns().empty()) {
        std::vector<Tag> copies;
        CollectPatternedCopiesOfFace(face, copies);
        for (Tag copy : copies) {
          // Copies that are reblends are marked as met, so the test at the top of the loop skips
          // them, even further along this chain.
          if (IsReblend(copy)) impureEntities_.insert(copy);
        }
      }
      continue;
    }

    if (IsEntityBeingReplaced(face)) continue;
    std::vector<Tag> unders;
    interaction->EntityGetBlendUnders(face, unders);
    std::set<Tag> heldBack;
    FilterReblendUnders(face, seed, unders, heldBack);
    // The filter may have removed the last under; with nothing to rebuild the blend on, no found
    // data is made.
    if (unders.empty()) continue;
    AddToRelatedList(face, nullptr, related);
    if (face != seedFace) ExpandEntityToRefDefPairs({face, nullptr}, expansion, true);
    for (Tag under : unders) {
      // A held-back under is not expanded, but it stays in the list given to ReblendData below, so
      // the blend still rests on it.
      if (!heldBack.count(under)) ExpandEntityToRefDefPairs({under, nullptr}, expansion, true);
      if (controlled) AddToRelatedList(under, nullptr, related);
    }
    const bool radiusFree = !TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(face);
    GetFoundData().AddData(ConfigureFoundData(ConfigureFoundDataTypeReblend,
                                              ReblendData(face, unders, radius, radiusFree), false,
                                              level));
  }
}

// Sorts the unders two ways: those erased from the list play no further part in the blend, while
// those in heldBack stay in the list and are just not expanded by the caller.
void ConfigureManager::FilterReblendUnders(Tag blend, bool isInitialSeed, std::vector<Tag>& unders,
                                           std::set<Tag>& heldBack) {
  Interaction* interaction = GetInteraction();
  std::vector<std::pair<Tag, Tag>> featureFaces;
  std::vector<Tag> features;
  RemoveRPFFaces(blend, unders, featureFaces, features);
  if (unders.empty()) return;
  for (const auto& [face, feature] : featureFaces) {
    // Both conditions are needed to drop the face: the feature is already recorded as rigid, and
    // the face can be defined under that rigidity. Otherwise the face is held back.
    if (recordedRigidFeatures_.count(feature) &&
        CanDefineRPFUnderRigidity(face, feature, true, false)) {
      // It moves with the feature.
      std::erase(unders, face);
    } else {
      heldBack.insert(face);
    }
  }
  std::vector<Tag> featureUnders;
  for (Tag feature : features) {
    std::vector<Tag> own;
    ToolkitFeatAskUnders(feature, interaction->GetFeatureMultipleBodyParameters(feature), own);
    featureUnders.insert(featureUnders.end(), own.begin(), own.end());
  }
  OperationsManager* operations = GetOperationsManager();
  if (featureUnders.empty() && !operations->IsInOperationRigidGroup(blend)) return;
  std::vector<Tag> kept;
  for (Tag under : unders) {
    // For an initial seed, an under in the same operation rigid set is dropped; for other blends
    // it is kept.
    if (isInitialSeed && operations->AreInSameOperationRigidSet(blend, under)) continue;
    kept.push_back(under);
    if (heldBack.count(under) || !interaction->FaceIsLayerFace(under)) continue;
    const Tag plate = interaction->FaceGetPlate(under);
    for (Tag featureUnder : featureUnders) {
      // A layer under is held back when a feature under is a layer face of the same plate. With
      // the under on plate P and feature unders on Q and P, the second one matches.
      if (interaction->FaceIsLayerFace(featureUnder) &&
          interaction->FaceGetPlate(featureUnder) == plate) {
        heldBack.insert(under);
        break;
      }
    }
  }
  unders = std::move(kept);
}

// Appends to copies without clearing it, and may add a tag more than once when several references
// or patterns lead to it. The caller puts the tags into a set, so repeats have no effect there.
void ConfigureManager::CollectPatternedCopiesOfFace(Tag face, std::vector<Tag>& copies) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(GetInteraction(), face, references);
  for (Reference* reference : references) {
    std::vector<Pattern*> patterns;
    reference->GetFilteredFacePatterns(patterns);
    for (Pattern* pattern : patterns) {
      int index = -1;
      std::vector<Reference*> patterned;
      pattern->GetPatternedFaces(face, index, patterned, false);
      for (Reference* copy : patterned) {
        if (copy && copy->GetEntityTag() != face) copies.push_back(copy->GetEntityTag());
      }
    }
  }
}

}  // namespace ZELMOUNIT017
