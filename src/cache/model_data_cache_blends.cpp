// Blend questions. One identification serves them all: it answers what it can from the facts, sends
// the rest to the toolkit, and writes back all that it has learnt, asked for or not.

#include <algorithm>
#include <ranges>

#include "cache/blend_data_unit.h"
#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;
using DependentMap = std::map<Tag, Tags>;

// The blends of an answer with their radii, each once, in the order in which they were added.
class BlendList {
 public:
  void Add(Tag blend, double radius) {
    if (radii_.emplace(blend, radius).second) blends_.push_back(blend);
  }
  void Add(const BlendChainDataUnit& chains) {
    for (const BlendDataUnit& blend : chains.GetAllBlendChains() | std::views::join) {
      Add(blend.GetBlendFace(), blend.GetBlendRadius());
    }
  }
  void Remove(const std::set<Tag>& faces) {
    std::erase_if(blends_, [&](Tag blend) { return faces.contains(blend); });
    for (Tag face : faces) radii_.erase(face);
  }

  bool Contains(Tag face) const { return radii_.contains(face); }
  const Tags& GetBlends() const { return blends_; }
  double GetRadius(Tag blend) const { return radii_.at(blend); }
  std::vector<double> GetRadii() const {
    std::vector<double> radii;
    for (Tag blend : blends_) radii.push_back(GetRadius(blend));
    return radii;
  }

 private:
  Tags blends_;
  std::map<Tag, double> radii_;
};

// ---- Answering from the facts ----

void AddWithKnownRadii(ModelDataCache& cache, const GYXIdentifyBlendsOptions& options,
                       const Tags& blends, BlendList& answer) {
  for (Tag blend : blends) {
    double radius = 0.0;
    if (BlendDataObject* facts = cache.GetBlendDataObject(blend)) facts->IsBlend(options, radius);
    answer.Add(blend, radius);
  }
}

// False when the face must be identified.
bool AnswerFromFacts(ModelDataCache& cache, const BlendRequest& request, Tag face, bool wantChains,
                     BlendList& answer) {
  BlendDataObject& facts = *cache.GetBlendDataObject(face);
  Tags blends;
  switch (request.type) {
    case BlendIdentifyTypeDependent:
      if (wantChains || !facts.HasDependentBlendsDataPopulated()) return false;
      facts.GetDependentBlends(request.options, blends);
      AddWithKnownRadii(cache, request.options, blends, answer);
      return true;
    case BlendIdentifyTypeWithin:
      blends = {face};
      break;
    case BlendIdentifyTypeExclusiveChain:
      if (!facts.HasExcChainDataPopulated()) return false;
      facts.GetExcChain(blends);
      break;
    case BlendIdentifyTypeInclusiveChain:
      if (!facts.HasIncChainDataPopulated()) return false;
      facts.GetIncChain(blends);
      break;
    default:
      return facts.IsKnownNonBlend();
  }
  if (!facts.HasBlendDataPopulated()) return false;
  if (!facts.IsKnownNonBlend()) AddWithKnownRadii(cache, request.options, blends, answer);
  return true;
}

// Leaves in the request the faces that must be identified.
BlendList IdentifyBlendsCachedData(ModelDataCache& cache, BlendRequest& request, bool wantChains) {
  const ScopedTimer timer(cache.GetInfoCollector(), InfoCollectorType::kIdentifyBlendsCachedData);
  BlendList answer;
  bool anyAnswered = false;
  if (ModelDataCache::CanUseBlendDataCache(request.options)) {
    Tags left;
    for (Tag face : request.entities) {
      if (!AnswerFromFacts(cache, request, face, wantChains, answer)) left.push_back(face);
    }
    anyAnswered = left.size() < request.entities.size();
    request.entities = std::move(left);
  }
  if (wantChains) {
    Append(request.entities, answer.GetBlends());
    answer = {};
  }
  cache.GetCounters().CountRequest(anyAnswered, !request.entities.empty());
  return answer;
}

// ---- Writing back ----

// The blends that roll on the face, then those that roll on them, and so on.
Tags AllThatRollOn(Tag face, const DependentMap& direct) {
  Tags reached = {face};
  std::set<Tag> seen = {face};
  for (std::size_t next = 0; next < reached.size(); ++next) {
    const auto entry = direct.find(reached[next]);
    if (entry == direct.end()) continue;
    for (Tag blend : entry->second) {
      if (seen.insert(blend).second) reached.push_back(blend);
    }
  }
  return {reached.begin() + 1, reached.end()};
}

// Turns the outcome of one identification into facts. Those that are known stay as they are.
class BlendFactWriter {
 public:
  BlendFactWriter(ModelDataCache& cache, const BlendRequest& request,
                  const BlendChainDataUnit& found)
      : cache_(cache), request_(request), found_(found) {}

  void StoreIdentifiedBlendData(const DependentMap& labelledDependents) {
    const Tags& faces = request_.entities;
    if (request_.type != BlendIdentifyTypeDependent) {
      Count(StoreBlendRecords());
      StoreChains();
      StoreNonBlends();
    } else if (faces.size() > 1 && request_.widened) {
      StoreBlendRecords();
      StoreDependentBlendsOfFaces();
      for (const auto& [face, blends] : labelledDependents)
        FactsOf(face).AddDependentBlends(blends);
    } else {
      if (faces.size() == 1) Count(FactsOf(faces[0]).SetDependentBlends(found_.ListBlendFaces()));
      Count(StoreBlendRecords());
    }
  }

 private:
  // Only faces and edges are identified, or reported.
  BlendDataObject& FactsOf(Tag face) { return *cache_.GetBlendDataObject(face); }
  void Count(int facts) { cache_.GetCounters().postPopulated += facts; }

  int StoreBlendRecords() {
    int stored = 0;
    for (const BlendDataUnit& blend : found_.GetAllBlendChains() | std::views::join) {
      stored += FactsOf(blend.GetBlendFace())
                    .SetBlendAndRadius(true, blend.GetBlendRadius(), blend.GetBlendUnders(), false);
    }
    return stored;
  }

  void StoreNonBlends() {
    for (Tag face : request_.entities) {
      if (!found_.GetAllBlendFaces().contains(face)) Count(FactsOf(face).SetAsNonBlend());
    }
  }

  void StoreChains() {
    const bool isExclusive = request_.type == BlendIdentifyTypeExclusiveChain;
    if (!isExclusive && request_.type != BlendIdentifyTypeInclusiveChain) return;
    for (const BlendChainDataUnit::Chain& chain : found_.GetAllBlendChains()) {
      Tags members;
      for (const BlendDataUnit& blend : chain) members.push_back(blend.GetBlendFace());
      for (Tag member : members) {
        Count(isExclusive ? StoreExclusiveChain(member, members)
                          : StoreInclusiveChain(member, members));
      }
    }
  }

  bool StoreExclusiveChain(Tag blend, const Tags& chain) {
    if (FactsOf(blend).HasExcChainDataPopulated()) return false;
    FactsOf(blend).SetExcChain(chain);
    return true;
  }

  // Several chains can meet in a corner sphere, so one that merely passes it says too little.
  bool StoreInclusiveChain(Tag blend, const Tags& chain) {
    if (FactsOf(blend).HasIncChainDataPopulated()) return false;
    if (cache_.GetSLBUtils().GetGeometricClass(blend) == EntityClass::kSphere &&
        !Holds(request_.entities, blend)) {
      return false;
    }
    FactsOf(blend).SetIncChain(chain);
    return true;
  }

  // The toolkit answered for all the faces together; the unders tell whose each blend is.
  void StoreDependentBlendsOfFaces() {
    DependentMap direct;
    for (const BlendDataUnit& blend : found_.GetAllBlendChains() | std::views::join) {
      for (Tag under : Flatten(blend.GetBlendUnders()))
        direct[under].push_back(blend.GetBlendFace());
    }
    for (Tag face : request_.entities)
      FactsOf(face).SetDependentBlends(AllThatRollOn(face, direct));
  }

  ModelDataCache& cache_;
  const BlendRequest& request_;
  const BlendChainDataUnit& found_;
};

// ---- Shaping the answer ----

void RemoveUnrequestedBlends(const Tags& asked, BlendList& answer, BlendChainDataUnit& chains) {
  std::set<Tag> unrequested = ToSet(answer.GetBlends());
  for (Tag face : asked) unrequested.erase(face);
  answer.Remove(unrequested);
  chains.RemoveBlendFaces(unrequested);
}

// After a widened identification: only what was asked for, in the order asked.
BlendList CollectAnswersForRequestedFaces(ModelDataCache& cache, const BlendRequest& request,
                                          const Tags& asked, const BlendList& found) {
  BlendList answer;
  for (Tag face : asked) {
    if (request.type == BlendIdentifyTypeDependent) {
      Tags blends;
      cache.GetBlendDataObject(face)->GetDependentBlends(request.options, blends);
      AddWithKnownRadii(cache, request.options, blends, answer);
    } else if (found.Contains(face)) {
      answer.Add(face, found.GetRadius(face));
    }
  }
  return answer;
}

// Adds to the answer what the facts could not tell.
bool IdentifyRemaining(ModelDataCache& cache, const BlendRequest& request, const Tags& asked,
                       BlendChainDataUnit& chains, BlendList& answer) {
  DependentMap labelledDependents;
  {
    const ScopedTimer timer(cache.GetInfoCollector(),
                            InfoCollectorType::kIdentifyBlendsNoCachedData);
    if (!cache.IdentifyBlendsNoCachedData(request, chains, &labelledDependents)) return false;
  }
  answer.Add(chains);
  if (ModelDataCache::CanUseBlendDataCache(request.options)) {
    BlendFactWriter(cache, request, chains).StoreIdentifiedBlendData(labelledDependents);
  }
  if (request.type == BlendIdentifyTypeWithin) RemoveUnrequestedBlends(asked, answer, chains);
  if (request.widened) answer = CollectAnswersForRequestedFaces(cache, request, asked, answer);
  return true;
}

// ---- The shapes of the questions ----

bool Find(ModelDataCache& cache, const GYXIdentifyBlendsOptions& options, const Tags& entities,
          BlendIdentifyType type, Tags* blends = nullptr) {
  return cache.FaceIdentifyBlends(options, entities, type, nullptr, blends, nullptr, nullptr) > 0;
}

bool FindPlain(ModelDataCache& cache, const Tags& entities, BlendIdentifyType type,
               Tags* blends = nullptr) {
  return Find(cache, cache.GetDefaultIdentifyBlendsOptions(), entities, type, blends);
}

bool FindMutual(ModelDataCache& cache, const Tags& entities, BlendIdentifyType type,
                Tags* blends = nullptr) {
  return Find(cache, WithMutuallyDependent(cache.GetDefaultIdentifyBlendsOptions()), entities, type,
              blends);
}

bool FindRadius(ModelDataCache& cache, const GYXIdentifyBlendsOptions& options, Tag entity,
                double& radius) {
  std::vector<double> radii;
  cache.FaceIdentifyBlends(options, {entity}, BlendIdentifyTypeWithin, nullptr, nullptr, &radii,
                           nullptr);
  if (radii.size() == 1) radius = radii.front();
  return !radii.empty();
}

bool FindUndersInRecord(ModelDataCache& cache, const GYXIdentifyBlendsOptions& options, Tag entity,
                        TagLists& unders) {
  BlendChainDataUnit chains;
  const int count = cache.FaceIdentifyBlends(options, {entity}, BlendIdentifyTypeWithin, &chains,
                                             nullptr, nullptr, nullptr);
  if (count != 1 || !chains.GetFirstBlend()) return false;
  unders = chains.GetFirstBlend()->GetBlendUnders();
  return true;
}

bool IsUnderOfADependent(ModelDataCache& cache, const GYXIdentifyBlendsOptions& options,
                         Tag entity) {
  Tags dependents;
  Find(cache, options, {entity}, BlendIdentifyTypeDependent, &dependents);
  return std::ranges::any_of(dependents, [&](Tag blend) {
    return cache.GetBlendDataObject(blend)->IsUnder(cache.GetDefaultIdentifyBlendsOptions(),
                                                    entity);
  });
}

}  // namespace

// ---- Identifying ----

const GYXIdentifyBlendsOptions& ModelDataCache::GetDefaultIdentifyBlendsOptions() {
  if (blendOptions_) return *blendOptions_;
  blendOptions_ = interaction_->GetDefaultFaceIdentifyBlendsOptions();
  if (interaction_->IsOperationSet() && interaction_->GetOperationsManager()->HasOperationOfType(
                                            OperationTypeChangeSheetMetalThickness)) {
    blendOptions_->offsetOperationPending = true;
  }
  return *blendOptions_;
}

bool ModelDataCache::CanUseBlendDataCache(const GYXIdentifyBlendsOptions& options) {
  return !options.extendedCandidateClasses && options.identifyLabelledBlends &&
         options.identifyUnlabelledBlends && !options.includeMutuallyDependentBlends &&
         options.honourKnownNonBlendFaces && options.convexity == GYX_convexity_any_c;
}

bool ModelDataCache::AllEntitiesAreBlendCandidates(const Tags& entities) const {
  return !disabled_ && interaction_->GetGeometricFindOptions()->GetFindGeometricBlends() &&
         std::ranges::all_of(entities, [this](Tag entity) { return IsFaceOrEdge(entity); });
}

// One large toolkit call costs less than the many small ones that would follow.
bool ModelDataCache::ExpandFacesByPatterns(BlendRequest& request) {
  const bool isWorthIt =
      request.type == BlendIdentifyTypeWithin ||
      (request.type == BlendIdentifyTypeDependent && request.entities.size() < 2);
  if (!allowExpansion_ || !isWorthIt || interaction_->GetModelDataCache() != this ||
      !CanUseBlendDataCache(request.options)) {
    return false;
  }
  std::set<Tag> faces;
  bool added = false;
  for (Tag face : request.entities) {
    if (!faces.insert(face).second || !GetSLBUtils().IsFace(face)) continue;
    Tags copies;
    interaction_->FaceFindPatternAndRigidRelationFaces(face, copies);
    for (Tag copy : copies) added |= IsFaceOrEdge(copy) && faces.insert(copy).second;
  }
  if (added) request.entities.assign(faces.begin(), faces.end());
  return added;
}

int ModelDataCache::FaceIdentifyBlends(const GYXIdentifyBlendsOptions& options, const Tags& faces,
                                       BlendIdentifyType type, BlendChainDataUnit* chains,
                                       Tags* blends, std::vector<double>* radii,
                                       ResultType* result) {
  const ScopedTimer timer(GetInfoCollector(), InfoCollectorType::kModelDataCacheIdentifyBlends);
  if (disabled_ && result) *result = ResultTypeOk;
  if (faces.empty() || !AllEntitiesAreBlendCandidates(faces)) return 0;

  BlendRequest request = {.entities = faces, .options = options, .type = type};
  BlendList answer = IdentifyBlendsCachedData(*this, request, /*wantChains=*/chains != nullptr);
  BlendChainDataUnit found;
  bool succeeded = true;
  if (!request.entities.empty()) {
    request.widened = !chains && ExpandFacesByPatterns(request);
    succeeded = IdentifyRemaining(*this, request, faces, found, answer);
  }
  if (succeeded && type == BlendIdentifyTypeDependent) {
    const std::set<Tag> asked = ToSet(faces);
    answer.Remove(asked);
    found.RemoveBlendFaces(asked);
  }

  if (chains) *chains = std::move(found);
  if (blends) *blends = answer.GetBlends();
  if (radii) *radii = answer.GetRadii();
  if (result) *result = succeeded ? ResultTypeOk : ResultTypeFailure;
  return static_cast<int>(answer.GetBlends().size());
}

// ---- Questions ----

bool ModelDataCache::EntityIsBlend(Tag entity) {
  return FindPlain(*this, {entity}, BlendIdentifyTypeWithin);
}

bool ModelDataCache::EntityIsBlend(const Tags& entities, Tags& blends) {
  return FindPlain(*this, entities, BlendIdentifyTypeWithin, &blends);
}

bool ModelDataCache::EntityGetBlendRadius(Tag entity, double& radius) {
  return FindRadius(*this, GetDefaultIdentifyBlendsOptions(), entity, radius);
}

bool ModelDataCache::EntityGetBlendUnders(Tag entity, Tags& unders) {
  TagLists sides;
  if (!EntityGetBlendUnders(entity, sides)) return false;
  Append(unders, Flatten(sides));
  return true;
}

bool ModelDataCache::EntityGetBlendUnders(Tag entity, TagLists& unders) {
  const GYXIdentifyBlendsOptions& options = GetDefaultIdentifyBlendsOptions();
  // The interaction's own settings can rule the facts out, and then none are there to be read.
  if (!CanUseBlendDataCache(options)) return FindUndersInRecord(*this, options, entity, unders);
  if (!EntityIsBlend(entity)) return false;
  GetBlendDataObject(entity)->GetUnders(unders);
  return true;
}

bool ModelDataCache::EntityGetBlendExcChain(Tag entity, Tags& chain) {
  return FindPlain(*this, {entity}, BlendIdentifyTypeExclusiveChain, &chain);
}

bool ModelDataCache::EntityGetBlendIncChain(Tag entity, Tags& chain) {
  return FindPlain(*this, {entity}, BlendIdentifyTypeInclusiveChain, &chain);
}

bool ModelDataCache::EntityGetDependentBlends(Tag entity, Tags& blends) {
  return EntityGetDependentBlends(Tags{entity}, blends);
}

bool ModelDataCache::EntityGetDependentBlends(const Tags& entities, Tags& blends) {
  return FindPlain(*this, entities, BlendIdentifyTypeDependent, &blends);
}

bool ModelDataCache::EntityIsBlendUnder(Tag entity) {
  return IsUnderOfADependent(*this, GetDefaultIdentifyBlendsOptions(), entity);
}

// ---- Labelled blends only ----

bool ModelDataCache::MayHaveBlendLabel(Tag entity) {
  return AllEntitiesAreBlendCandidates({entity}) && GetSLBUtils().IsFace(entity) &&
         BodyMayHave(&BodyInformationMap::EntityIsLabelledBlendBody, entity);
}

bool ModelDataCache::EntityIsBlendLabelledOnly(Tag entity) {
  return MayHaveBlendLabel(entity) && GetBlendDataObject(entity)->IsLabelledBlend();
}

bool ModelDataCache::EntityIsBlendUnderLabelledOnly(Tag entity) {
  if (!MayHaveBlendLabel(entity)) return false;
  GYXIdentifyBlendsOptions options = GetDefaultIdentifyBlendsOptions();
  options.identifyUnlabelledBlends = false;
  return IsUnderOfADependent(*this, options, entity);
}

// ---- With mutually dependent blends ----

bool ModelDataCache::EntityIsBlendWithMutuallyDependent(Tag entity) {
  return FindMutual(*this, {entity}, BlendIdentifyTypeWithin);
}

bool ModelDataCache::EntityIsBlendWithMutuallyDependent(const Tags& entities, Tags& blends) {
  return FindMutual(*this, entities, BlendIdentifyTypeWithin, &blends);
}

bool ModelDataCache::EntityGetBlendRadiusWithMutuallyDependent(Tag entity, double& radius) {
  return FindRadius(*this, WithMutuallyDependent(GetDefaultIdentifyBlendsOptions()), entity,
                    radius);
}

bool ModelDataCache::EntityGetBlendUndersWithMutuallyDependent(Tag entity, Tags& unders) {
  TagLists sides;
  if (!EntityGetBlendUndersWithMutuallyDependent(entity, sides)) return false;
  unders = Flatten(sides);
  return true;
}

bool ModelDataCache::EntityGetBlendUndersWithMutuallyDependent(Tag entity, TagLists& unders) {
  return FindUndersInRecord(*this, WithMutuallyDependent(GetDefaultIdentifyBlendsOptions()), entity,
                            unders);
}

bool ModelDataCache::EntityGetBlendExcChainWithMutuallyDependent(Tag entity, Tags& chain) {
  return EntityGetBlendExcChainWithMutuallyDependent(Tags{entity}, chain);
}

bool ModelDataCache::EntityGetBlendExcChainWithMutuallyDependent(const Tags& entities,
                                                                 Tags& chain) {
  return FindMutual(*this, entities, BlendIdentifyTypeExclusiveChain, &chain);
}

bool ModelDataCache::EntityGetBlendIncChainWithMutuallyDependent(Tag entity, Tags& chain) {
  return FindMutual(*this, {entity}, BlendIdentifyTypeInclusiveChain, &chain);
}

bool ModelDataCache::EntityGetDependentBlendsWithMutuallyDependent(Tag entity, Tags& blends) {
  return EntityGetDependentBlendsWithMutuallyDependent(Tags{entity}, blends);
}

bool ModelDataCache::EntityGetDependentBlendsWithMutuallyDependent(const Tags& entities,
                                                                   Tags& blends) {
  return FindMutual(*this, entities, BlendIdentifyTypeDependent, &blends);
}

}  // namespace ZELMOUNIT017
