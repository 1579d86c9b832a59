// Blends that roll on each other.

#include <algorithm>
#include <ranges>

#include "cache/blend_data_unit.h"
#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

using tag_lists::Append;

// Decides both whether an entity can be asked about at all and which of its unders are followed
// up.
bool ModelDataCache::IsRadiusGeometryClass(EntityClass geometryClass) {
  return geometryClass == EntityClass::kCylinder || geometryClass == EntityClass::kTorus ||
         geometryClass == EntityClass::kCircle || geometryClass == EntityClass::kBCurve;
}

void ModelDataCache::AddCoiControlFaces(Tags& faces) {
  // Loops over a copy because the list grows inside the loop. Partners of the faces added here are
  // not looked up in turn.
  for (Tag face : Tags(faces)) {
    Tags partners;
    FaceGetCoiControlFaces(face, partners);
    std::erase(partners, face);
    Append(faces, partners);
  }
}

auto ModelDataCache::CollectBlendUnderCandidates(const Tags& faces, Tag entity,
                                                 const Tags* knownUnders) -> Tags {
  Tags candidates;
  for (Tag face : faces) {
    Tags unders;
    // The known unders describe the entity alone, so its coincident faces are still identified one
    // by one.
    if (face == entity && knownUnders) {
      unders = *knownUnders;
    } else {
      BlendChainDataUnit found;
      IdentifyBlendsWithMutuallyDependent({face}, BlendIdentifyTypeWithin, found);
      // Only the first blend found is used, and a face without one adds no candidates.
      if (const BlendDataUnit* blend = found.GetFirstBlend()) blend->GetFlattenedUnders(unders);
    }
    std::erase_if(unders, [this](Tag under) {
      return !IsRadiusGeometryClass(GetSLBUtils().GetGeometricClass(under));
    });
    // Runs after the class filter, so coincident faces added here are not tested for their class.
    AddCoiControlFaces(unders);
    Append(candidates, unders);
  }
  return candidates;
}

bool ModelDataCache::EntityIsMutuallyDependentBlend(Tag entity, const MutualDependencyTest& test,
                                                    Tags* blends) {
  const ScopedTimer timer(GetInfoCollector(), InfoCollectorType::kFaceIsMutuallyDependent);
  // Answers false before the cache is consulted and leaves the output list untouched.
  if (disabled_ || !IsRadiusGeometryClass(GetSLBUtils().GetGeometricClass(entity))) return false;

  // The key holds every input that can change the answer. A new field in the test that affects the
  // result has to go in here too, or different questions would share one answer.
  MutualQuestion question{entity, test.checkLabels, test.skipIdentityCheck, std::nullopt};
  if (test.knownUnders) std::get<std::optional<Tags>>(question) = *test.knownUnders;
  auto answer = mutualAnswers_.find(question);
  if (answer == mutualAnswers_.end()) {
    // The search calls back into this object, which may drop the remembered answers on the way. If
    // the count has moved, the result is handed out but not stored.
    const int forgotten = mutualAnswersForgotten_;
    Tags partners = FindMutuallyDependentBlends(entity, test);
    if (forgotten != mutualAnswersForgotten_) {
      if (blends) Append(*blends, partners);
      return !partners.empty();
    }
    answer = mutualAnswers_.emplace(std::move(question), std::move(partners)).first;
  }
  // Empty answers are stored as well, so a negative result is not worked out twice.
  if (blends) Append(*blends, answer->second);
  return !answer->second.empty();
}

auto ModelDataCache::FindMutuallyDependentBlends(Tag entity, const MutualDependencyTest& test)
    -> Tags {
  if (!test.skipIdentityCheck && !EntityIsBlendWithMutuallyDependent(entity)) return {};

  const SLBUtils& utils = GetSLBUtils();
  Tags group = {entity};
  AddCoiControlFaces(group);
  const auto isLabelled = [this](Tag face) { return EntityIsBlendLabelledOnly(face); };
  // A label on any face of the group makes labels count for the partners too. If none is labelled,
  // unlabelled partners are accepted.
  const bool needsLabel = test.checkLabels && std::ranges::any_of(group, isLabelled);
  const Tags candidates = CollectBlendUnderCandidates(group, entity, test.knownUnders);

  const ScopedTimer underTimer(GetInfoCollector(), InfoCollectorType::kUnderBlendChecks);
  BlendChainDataUnit found;
  FaceIdentifyBlends(WithMutuallyDependent(GetDefaultIdentifyBlendsOptions()), candidates,
                     BlendIdentifyTypeWithin, &found, nullptr, nullptr, nullptr);
  std::set<Tag> partners;
  // Closes the circle: if A rolls on cylinder B and plane P, P was filtered out earlier, and B
  // becomes a partner only if it in turn rolls on A or a face coincident with A.
  for (const BlendDataUnit& under : found.GetAllBlendChains() | std::views::join) {
    const Tag face = under.GetBlendFace();
    if (utils.GetGeometricClass(face) == EntityClass::kBCurve || !under.RollsOnAny(group)) continue;
    if (needsLabel && !isLabelled(face)) continue;
    partners.insert(face);
  }
  return {partners.begin(), partners.end()};
}

bool ModelDataCache::EntityGetMutuallyDependentBlends(Tag entity, Tags& blends) {
  return AllEntitiesAreBlendCandidates({entity}) &&
         EntityIsMutuallyDependentBlend(entity, {}, &blends);
}

bool ModelDataCache::EntityGetMutuallyDependentBlendsNoChecks(Tag entity, Tags& blends) {
  // Only the label condition is lifted; the candidate test still comes first, and if it fails the
  // list is left alone.
  return AllEntitiesAreBlendCandidates({entity}) &&
         EntityIsMutuallyDependentBlend(entity, {.checkLabels = false}, &blends);
}

bool ModelDataCache::EntityIsMutuallyDependentBlendNoChecks(Tag entity) {
  return AllEntitiesAreBlendCandidates({entity}) &&
         EntityIsMutuallyDependentBlend(entity, {.checkLabels = false});
}

// ---- Ribbons ----

void ModelDataCache::SetMutuallyDependentRibbonBreakers(const std::set<Tag>& breakers) {
  ribbonBreakers_ = breakers;
  // Breakers are recorded as not being blends, while the question of their dependents stays open.
  PrePopulateCacheWithFalse({breakers.begin(), breakers.end()}, /*areNoBlends=*/true,
                            /*haveNoDependents=*/false);
}

bool ModelDataCache::EntityIsRibbonBlend(Tag entity, const GYXIdentifyBlendsOptions* options) {
  // Without breakers no entity counts as a ribbon, whatever its facts say, so they are not
  // fetched.
  if (ribbonBreakers_.empty()) return false;
  BlendDataObject* facts = GetBlendDataObject(entity);
  return facts && facts->IsRibbonBlend(options ? *options : GetDefaultIdentifyBlendsOptions());
}

}  // namespace ZELMOUNIT017
