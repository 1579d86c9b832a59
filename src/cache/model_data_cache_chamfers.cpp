// Chamfer questions. The facts say only yes or no, for "is a chamfer" and for "has chamfers on it";
// the records of a yes are fetched again when they are wanted.

#include <algorithm>
#include <ranges>

#include "cache/chamfer_data_unit.h"
#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "features/chamfer_finder.h"
#include "features/feature_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/blends.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;
using Chains = ChamferDataUnit::Chains;
using Options = EntityIdentifyChamfersOptions;

struct FoundChamfers {
  Tags chamfers;
  Chains chains;  // Those of known chamfers only if they were wanted.
  ResultType result = ResultTypeOk;

  void Add(const Chains& more) {
    Tags entities;
    ChamferDataUnit::CollectChamferEntities(more, entities);
    AppendMissing(chamfers, entities);
    Append(chains, more);
  }
};

// What a geometric search learns besides its answer.
struct SideFindings {
  Chains otherChamfers;
  std::set<Tag> nonChamfers;
};

bool WantsGeometricChamfers(const Options& options) {
  return options.findGeometricChamfers || options.identifyUnlabelledChamfers;
}

GYX_identify_mode ModeOf(ChamferIdentifyType type) {
  switch (type) {
    case ChamferIdentifyTypeDependent:
      return GYX_identify_dependent_c;
    case ChamferIdentifyTypeInclusiveChain:
      return GYX_identify_inclusive_chain_c;
    case ChamferIdentifyTypeExclusiveChain:
      return GYX_identify_exclusive_chain_c;
    default:
      return GYX_identify_within_c;
  }
}

Chains UnchainChamfers(const Chains& chains) {
  Chains singles;
  for (const ChamferDataUnit& chamfer : chains | std::views::join) singles.push_back({chamfer});
  return singles;
}

Chains CopyOf(const FeatureFinder::ChamferChains& pointers) {
  Chains chains;
  ChamferDataUnit::ChamferDataUnitPtrArrayArrayToChamferDataUnitArrayArray(pointers, chains);
  return chains;
}

// Whether a chamfer of an offset pair counts depends on which of the two was asked about.
bool IsSettled(const ChamferDataUnit& chamfer) {
  return chamfer.GetOffsetChamferConfiguration() ==
         ChamferDataUnit::OffsetChamferConfigurationType::kNone;
}

// Those that stand on the seeds, then the vertex chamfers that stand on the seeds or on those.
Chains SelectDependentChamfers(const std::set<Tag>& seeds, const Chains& candidates) {
  Chains selected;
  const auto select = [&](bool atVertices, const std::set<Tag>& unders) {
    for (const ChamferDataUnit& chamfer : candidates | std::views::join) {
      if ((chamfer.GetChamferType() == ChamferTypeVertex) == atVertices &&
          std::ranges::any_of(chamfer.GetUnders() | std::views::join,
                              [&](Tag under) { return unders.contains(under); })) {
        selected.push_back({chamfer});
      }
    }
  };
  select(false, seeds);
  std::set<Tag> reached = seeds;
  for (const ChamferDataUnit::Chain& chain : selected) reached.insert(chain[0].GetChamferEntity());
  select(true, reached);
  return selected;
}

// One question, with its options.
class ChamferSearch {
 public:
  ChamferSearch(ModelDataCache& cache, const Options& options, bool wantChains)
      : cache_(cache),
        options_(options),
        wantChains_(wantChains),
        useFacts_(cache.CanUseChamferDataCache(options)),
        timer_(cache.GetInfoCollector(), InfoCollectorType::kModelDataCacheIdentifyChamfers) {}

  FoundChamfers Identify(const Tags& entities, ChamferIdentifyType type) {
    return type == ChamferIdentifyTypeDependent ? IdentifyDependents(entities)
                                                : IdentifyChamfersUsingCache(entities, type);
  }

 private:
  // ---- The chamfers that stand on the entities ----

  FoundChamfers IdentifyDependents(const Tags& entities) {
    FoundChamfers found;
    if (options_.identifyLabelledChamfers) {
      found = IdentifyChamfersUsingCache(entities, ChamferIdentifyTypeDependent);
    }
    if (!found.result && WantsGeometricChamfers(options_)) {
      const FoundChamfers geometric = IdentifyGeometricDependentChamfers(entities);
      AppendMissing(found.chamfers, geometric.chamfers);
      const Chains labelled = std::exchange(found.chains, {});
      ChamferDataUnit::MergeChamferChainArrays(labelled, geometric.chains, &found.chains);
      found.result = geometric.result;
    }
    if (found.result) return found;
    for (Tag entity : entities) {
      if (std::erase(found.chamfers, entity) == 0) continue;
      ChamferDataUnit::RemoveChamferFromWithinChainArray(entity, found.chains);
    }
    return found;
  }

  FoundChamfers IdentifyGeometricDependentChamfers(const Tags& entities) {
    std::set<Tag> seeds;
    Tags neighbours;
    if (!ChamferFinder::GetWithinSeedsForDependentSeeds(entities, seeds, neighbours)) {
      return {.result = ResultTypeFailure};
    }
    Chains candidates;
    FoundChamfers found;
    cache_.EntityIdentifyChamfers(neighbours, ChamferIdentifyTypeWithin, options_, nullptr,
                                  &candidates, &found.result);
    if (found.result) return found;
    found.Add(SelectDependentChamfers(seeds, candidates));
    if (useFacts_) StoreDependents(entities, found);
    return found;
  }

  // ---- From the facts, then the toolkit, then the finder ----

  // Dependents are not looked for geometrically here: they need other seeds.
  FoundChamfers IdentifyChamfersUsingCache(const Tags& entities, ChamferIdentifyType type) {
    FoundChamfers answer;
    const Tags unknown = LookUpCachedChamferData(entities, type, answer);
    cache_.GetCounters().CountRequest(unknown.size() < entities.size(), !unknown.empty());
    if (unknown.empty()) return answer;

    FoundChamfers found;
    SideFindings besides;
    if (options_.identifyLabelledChamfers) FindLabelledChamfers(unknown, type, found);
    if (!found.result && type != ChamferIdentifyTypeDependent && WantsGeometricChamfers(options_)) {
      FindGeometricChamfers(unknown, found, besides);
    }
    if (!found.result && useFacts_) {
      if (type == ChamferIdentifyTypeWithin) StoreChamfers(entities, found, besides);
      if (type == ChamferIdentifyTypeDependent) StoreDependents(entities, found);
    }
    Append(answer.chamfers, found.chamfers);
    Append(answer.chains, found.chains);
    answer.result = found.result;
    return answer;
  }

  // Returns the entities that must be identified.
  Tags LookUpCachedChamferData(const Tags& entities, ChamferIdentifyType type,
                               FoundChamfers& answer) {
    const ScopedTimer timer(cache_.GetInfoCollector(),
                            InfoCollectorType::kIdentifyChamfersCachedData);
    Tags unknown;
    for (Tag entity : entities) {
      if (!useFacts_ || !AnswerFromFacts(entity, type, answer)) unknown.push_back(entity);
    }
    return unknown;
  }

  bool AnswerFromFacts(Tag entity, ChamferIdentifyType type, FoundChamfers& answer) {
    ChamferDataObject* facts = cache_.GetChamferDataObject(entity);
    if (!facts) return false;
    if (type == ChamferIdentifyTypeDependent) {
      return facts->HasDependentChamfersDataPopulated() && !facts->HasDependentChamfers(options_);
    }
    if (type != ChamferIdentifyTypeWithin || !facts->HasChamferDataPopulated()) return false;
    if (!facts->IsChamfer(options_)) return true;
    if (wantChains_ && !RebuildKnownChamferRecord(entity, answer.chains)) return false;
    answer.chamfers.push_back(entity);
    return true;
  }

  // Measuring one face again is cheaper than the search that found it.
  bool RebuildKnownChamferRecord(Tag entity, Chains& chains) {
    if (!WantsGeometricChamfers(options_)) return false;
    ++cache_.GetCounters().knownChamferRebuilds;
    FeatureFinder::ChamferChains found;
    ResultType result = ResultTypeOk;
    cache_.GetOrMakeFeatureFinder().IdentifyChamfers(cache_.GetInteraction(), {entity},
                                                     ChamferIdentifyTypeWithin, {}, found, result);
    if (result || found.size() != 1 || found[0].size() != 1) return false;
    chains.push_back({*found[0][0]});
    return true;
  }

  void FindLabelledChamfers(const Tags& entities, ChamferIdentifyType type, FoundChamfers& found) {
    const ScopedTimer timer(cache_.GetInfoCollector(),
                            InfoCollectorType::kIdentifyChamfersNoCachedData);
    Chains chains;
    if (!cache_.CallIdentifyChamfers(entities, type, options_, chains)) {
      found.result = ResultTypeFailure;
    }
    found.Add(chains);
  }

  // Among the entities that have not been found yet.
  void FindGeometricChamfers(const Tags& entities, FoundChamfers& found, SideFindings& besides) {
    const ScopedTimer timer(cache_.GetInfoCollector(),
                            InfoCollectorType::kIdentifyChamfersNoCachedData);
    Tags unlabelled = found.chamfers;
    AppendMissing(unlabelled, entities);
    unlabelled.erase(unlabelled.begin(), unlabelled.begin() + std::ssize(found.chamfers));

    ++cache_.GetCounters().geometricChamferSearches;
    FeatureFinder::ChamferChains within, outside;
    cache_.GetOrMakeFeatureFinder().FindGeometricChamfersWithin(cache_.GetInteraction(), options_,
                                                                unlabelled, within, outside,
                                                                besides.nonChamfers, found.result);
    besides.otherChamfers = CopyOf(outside);
    found.Add(options_.keepChains ? CopyOf(within) : UnchainChamfers(CopyOf(within)));
  }

  // ---- Writing back ----

  bool SetIsChamfer(Tag entity, bool value) {
    ChamferDataObject* facts = cache_.GetChamferDataObject(entity);
    return facts && facts->SetIsChamfer(value);
  }

  bool SetHasDependents(Tag entity, bool value) {
    ChamferDataObject* facts = cache_.GetChamferDataObject(entity);
    return facts && facts->SetHasDependentChamfers(value);
  }

  void Count(bool stored) { cache_.GetCounters().postPopulated += stored; }

  void StoreChamfers(const Tags& asked, const FoundChamfers& found, const SideFindings& besides) {
    if (found.chamfers.empty()) {
      for (Tag entity : asked) Count(SetIsChamfer(entity, false));
    }
    for (const Chains* chains : {&found.chains, &besides.otherChamfers}) {
      for (const ChamferDataUnit& chamfer : *chains | std::views::join) {
        if (IsSettled(chamfer)) StoreChamferRecord(chamfer);
      }
    }
    for (Tag entity : besides.nonChamfers) Count(SetIsChamfer(entity, false));
  }

  // In a profile there are no vertex chamfers, so no chamfer stands on another.
  void StoreChamferRecord(const ChamferDataUnit& chamfer) {
    const bool isEdge = chamfer.GetChamferEntityType() == ChamferDataUnit::ChamferEntityType::kEdge;
    SetIsChamfer(chamfer.GetChamferEntity(), true);
    if (isEdge) SetHasDependents(chamfer.GetChamferEntity(), false);
    for (Tag under : chamfer.GetUnders() | std::views::join) {
      if (isEdge) SetIsChamfer(under, false);
      SetHasDependents(under, true);
    }
  }

  void StoreDependents(const Tags& asked, const FoundChamfers& found) {
    if (asked.size() == 1) return Count(SetHasDependents(asked[0], !found.chamfers.empty()));
    for (const ChamferDataUnit& chamfer : found.chains | std::views::join) {
      if (!IsSettled(chamfer)) continue;
      for (Tag under : chamfer.GetUnders() | std::views::join) Count(SetHasDependents(under, true));
    }
  }

  ModelDataCache& cache_;
  const Options& options_;
  const bool wantChains_;
  const bool useFacts_;
  const ScopedTimer timer_;
};

}  // namespace

bool ModelDataCache::ChamferOptionsAreCompatibleWithCacheData(const Options& first,
                                                              const Options& second) {
  return first.keepChains == second.keepChains &&
         first.findGeometricChamfers == second.findGeometricChamfers &&
         first.identifyUnlabelledChamfers == second.identifyUnlabelledChamfers &&
         first.identifyLabelledChamfers == second.identifyLabelledChamfers &&
         first.chamferType == second.chamferType &&
         IsLinearEqual(first.tolerance, second.tolerance) &&
         IsLinearEqual(first.minOffset, second.minOffset) &&
         IsLinearEqual(first.maxOffset, second.maxOffset) &&
         IsAngularEqual(first.minUnderAngle, second.minUnderAngle) &&
         IsAngularEqual(first.maxUnderAngle, second.maxUnderAngle);
}

bool ModelDataCache::CanUseChamferDataCache(const Options& options) const {
  return chamferOptions_ && ChamferOptionsAreCompatibleWithCacheData(*chamferOptions_, options);
}

bool ModelDataCache::CallIdentifyChamfers(const Tags& entities, ChamferIdentifyType type,
                                          const Options& options, Chains& chains) {
  const ScopedTimer timer(GetInfoCollector(), InfoCollectorType::kIdentifyChamfersGYXCall);
  Tags faces = entities;
  std::erase_if(faces, [this](Tag entity) { return !GetSLBUtils().IsFace(entity); });
  if (faces.empty()) return true;

  const GYX_FACE_identify_blends_o_s chamfersOnly = {.want_data = true,
                                                     .labelled_chamfers = true,
                                                     .labelled_blends = false,
                                                     .unlabelled_blends = false,
                                                     .tolerance = options.tolerance};
  GYX_FACE_identify_blends_r_s found;
  const Timer elapsed;
  const GYX_error error = ToolkitFaceIdentifyBlendsCall(interaction_->GetVersion(), faces,
                                                        ModeOf(type), chamfersOnly, found);
  counters_.toolkitSeconds += elapsed.GetElapsedSeconds();
  ++counters_.toolkitCalls;
  if (error) return false;

  Chains converted;
  for (const GYX_blend_chain_s& reported : found.chains) {
    ChamferDataUnit::Chain chain;
    for (std::size_t i = 0; i < reported.data.size(); ++i) {
      chain.emplace_back(reported.faces[i], reported.data[i],
                         ChamferDataUnit::ChamferEntityType::kLabelled);
    }
    if (!chain.empty()) converted.push_back(std::move(chain));
  }
  Append(chains, options.keepChains ? converted : UnchainChamfers(converted));
  return true;
}

int ModelDataCache::EntityIdentifyChamfers(const Tags& entities, ChamferIdentifyType type,
                                           const Options& options, Tags* chamfers, Chains* chains,
                                           ResultType* result) {
  FoundChamfers found = ChamferSearch(*this, options, chains != nullptr).Identify(entities, type);
  if (chamfers) *chamfers = found.chamfers;
  if (chains) *chains = std::move(found.chains);
  if (result) *result = found.result;
  return static_cast<int>(found.chamfers.size());
}

bool ModelDataCache::EntityIsChamfer(Tag entity, const Options& options, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  const int count = EntityIdentifyChamfers({entity}, ChamferIdentifyTypeWithin, options, nullptr,
                                           nullptr, &outcome);
  if (result) *result = outcome;
  return !outcome && count == 1;
}

bool ModelDataCache::EntityIsChamferUnder(Tag entity, const Options& options, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  const int count = EntityIdentifyChamfers({entity}, ChamferIdentifyTypeDependent, options, nullptr,
                                           nullptr, &outcome);
  if (result) *result = outcome;
  return !outcome && count > 0;
}

int ModelDataCache::EntityGetChamferUnders(Tag entity, const Options& options, Tags* unders,
                                           ResultType* result) {
  TagLists sides;
  EntityGetChamferUnders(entity, options, &sides, result);
  const Tags flat = Flatten(sides);
  if (unders) *unders = flat;
  return static_cast<int>(flat.size());
}

int ModelDataCache::EntityGetChamferUnders(Tag entity, const Options& options, TagLists* unders,
                                           ResultType* result) {
  Chains chains;
  const int count = EntityIdentifyChamfers({entity}, ChamferIdentifyTypeWithin, options, nullptr,
                                           &chains, result);
  const bool isChamfer = count == 1 && !chains.empty() && !chains.front().empty();
  const TagLists sides = isChamfer ? chains.front().front().GetUnders() : TagLists();
  if (unders) *unders = sides;
  return static_cast<int>(sides.size());
}

}  // namespace ZELMOUNIT017
