// When a model data cache exists, which one is current, and the feature parameters that may be
// reused for as long as one does.

#include <algorithm>

#include "cache/model_data_cache.h"
#include "foundation/assertion.h"
#include "session/feature_parameter_store.h"
#include "session/interaction_state.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Faces that an operation edits directly must not be taken for blends, whatever their shape.
void Prime(ModelDataCache& cache, const OperationsManager& operations) {
  // The cache remembers how many operations it was primed for. Primed at 3 it is left alone while
  // the count is 3, and at 4 the faces of all operations are gathered again.
  if (cache.GetPrimedOperationCount() >= operations.Count()) return;
  std::vector<Tag> nonBlends;
  operations.GetNonBlendFaces(nonBlends);
  cache.UpdateForNewOperations(nonBlends, operations.Count());
}

}  // namespace

ModelDataCache* Interaction::MakeModelDataCache(bool makeCurrent) {
  // Must be read before the new cache joins the list, which is never empty after that.
  const bool isFirst = state_->liveCaches.empty();
  ModelDataCache* cache =
      state_->liveCaches.emplace_back(std::make_unique<ModelDataCache>(this)).get();
  // Parameters kept from before this cache may describe an earlier state of the model, so they are
  // outdated before they can be reused.
  if (makeCurrent || isFirst) ClearAllFeatureMultipleBodyParameters();
  if (IsOperationSet()) Prime(*cache, *state_->operations);
  if (makeCurrent) state_->currentCache = cache;
  return cache;
}

void Interaction::DeleteModelDataCache(ModelDataCache* cache) {
  if (!cache) return;
  auto& live = state_->liveCaches;
  const auto owned = std::ranges::find(live, cache, &std::unique_ptr<ModelDataCache>::get);
  ZELMO_ASSERT(owned != live.end());
  if (owned == live.end()) return;
  // Erasing the entry destroys the cache, so the current pointer has to let go of it first.
  if (cache == state_->currentCache) state_->currentCache = nullptr;
  live.erase(owned);
  ++state_->deletedCacheCount;
}

// Without a current cache this passes null, which the overload above ignores.
void Interaction::DeleteModelDataCache() { DeleteModelDataCache(state_->currentCache); }

ModelDataCache* Interaction::GetModelDataCache() {
  // Operations may have been added since the cache was made, so it is primed again on the way out.
  if (state_->currentCache && IsOperationSet()) Prime(*state_->currentCache, *state_->operations);
  return state_->currentCache;
}

void Interaction::ModelDataCacheSetAllowAdditionalExpansion(bool allow) {
  if (state_->currentCache) state_->currentCache->SetAllowAdditionalExpansion(allow);
}

void Interaction::PrePopulateModelDataCacheWithFalse(const std::vector<RefDefPair>& nonBlends) {
  ModelDataCache* cache = GetModelDataCache();
  if (!cache) return;
  std::vector<Tag> entities;
  for (const RefDefPair& pair : nonBlends) entities.push_back(pair.entity);
  cache->PrePopulateCacheWithFalse(entities, true, true);
}

FeatureMultipleBodyParameters& Interaction::GetFeatureMultipleBodyParameters(
    const ZELMOBody& body) {
  // Any live cache makes the model count as steady, whether or not it is the current one.
  return state_->featureParameters->Get(body, /*modelIsSteady=*/!state_->liveCaches.empty());
}

FeatureMultipleBodyParameters& Interaction::GetFeatureMultipleBodyParameters(Tag entity) {
  return GetFeatureMultipleBodyParameters(EntityGetParentBody(entity));
}

void Interaction::ClearAllFeatureMultipleBodyParameters() { state_->featureParameters->Outdate(); }

}  // namespace ZELMOUNIT017
