// The frame of the cache: its entries, what is declared to it beforehand, and its counts.

#include "cache/model_data_cache.h"

#include <algorithm>
#include <ranges>

#include "features/feature_finder.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// A null interaction is accepted here, but the chamfer options then stay empty, and the methods
// that dereference the interaction, such as GetSLBUtils and GetOrMakeFeatureFinder, must not be
// called.
ModelDataCache::ModelDataCache(Interaction* interaction)
    : interaction_(interaction), bodies_(interaction) {
  if (!interaction_) return;
  chamferOptions_ = interaction_->GetDefaultEntityIdentifyChamfersOptions();
  // Facts are kept entity by entity, so they cannot answer for chains.
  chamferOptions_->keepChains = false;
}

// Defined here because the header only declares FeatureFinder, and the unique_ptr needs the
// complete type to delete it.
ModelDataCache::~ModelDataCache() = default;

// Destroys the entries, so pointers to them or to their data objects dangle afterwards. Faces
// declared as non-blends stay declared, but their blend facts are unknown again until primed anew.
void ModelDataCache::Reset() {
  entries_.clear();
  bodies_.Clear();
  ribbonBreakers_.clear();
  connectorForCPF_.clear();
  cpfForConnector_.clear();
  isInInclusiveChain_.clear();
  counters_ = {};
  notchLabels_ = nullptr;
  ForgetMutualAnswers();
}

// ---- Priming ----

void ModelDataCache::UpdateForNewOperations(const Tags& nonBlendFaces, int operationCount) {
  // The count is replaced, while the declared faces add up over the calls.
  operationsSeen_ = operationCount;
  operationNonBlends_.insert(nonBlendFaces.begin(), nonBlendFaces.end());
  ForgetMutualAnswers();
  // Dependents stay open: a face that is no blend may still have blends rolling on it.
  PrePopulateCacheWithFalse(nonBlendFaces, /*areNoBlends=*/true, /*haveNoDependents=*/false);
}

// The return value and the counter differ. For one face with nothing known and one vertex, with
// both switches on, it returns 2; the counter also grows by 2, but both come from the face, as the
// vertex has no blend data object.
int ModelDataCache::PrePopulateCacheWithFalse(const Tags& entities, bool areNoBlends,
                                              bool haveNoDependents) {
  ForgetMutualAnswers();
  for (Tag entity : entities) {
    BlendDataObject* facts = GetBlendDataObject(entity);
    if (!facts) continue;
    if (areNoBlends && facts->SetAsNonBlend()) ++counters_.prePopulated;
    if (haveNoDependents && facts->SetDependentBlends({})) ++counters_.prePopulated;
  }
  return static_cast<int>(entities.size());
}

int ModelDataCache::PrePopulateCacheWithKnownNonChamfers(const Tags& entities) {
  int count = 0;
  for (Tag entity : entities) {
    ChamferDataObject* facts = GetChamferDataObject(entity);
    if (!facts) continue;
    // The setter's answer is ignored, so a face that is known already or listed twice is counted
    // each time.
    facts->SetIsChamfer(false);
    ++count;
  }
  counters_.prePopulated += count;
  return count;
}

// ---- Entries ----

DataCacheObject* ModelDataCache::GetOrMakeDataCacheObject(Tag entity) {
  // Builds the entry in place, and only if the tag is new. Map nodes do not move, so the pointer
  // survives later insertions.
  return &entries_.try_emplace(entity, *this, entity).first->second;
}

// Makes no entry, so the const queries leave the cache size as it was.
const DataCacheObject* ModelDataCache::FindEntry(Tag entity) const {
  const auto entry = entries_.find(entity);
  return entry == entries_.end() ? nullptr : &entry->second;
}

BlendDataObject* ModelDataCache::GetBlendDataObject(Tag entity) {
  return GetOrMakeDataCacheObject(entity)->GetOrMakeBlendDataObject();
}

ChamferDataObject* ModelDataCache::GetChamferDataObject(Tag entity) {
  return GetOrMakeDataCacheObject(entity)->GetOrMakeChamferDataObject();
}

FeatureFinder& ModelDataCache::GetOrMakeFeatureFinder() {
  if (!featureFinder_) featureFinder_ = std::make_unique<FeatureFinder>(*interaction_);
  return *featureFinder_;
}

void ModelDataCache::SetEntityIsLabelledBlend(Tag entity) {
  ForgetMutualAnswers();
  // Unlike the blend setters that return bool, this overwrites a known fact.
  if (BlendDataObject* facts = GetBlendDataObject(entity)) facts->SetIsLabelledBlend(true);
}

const SLBUtils& ModelDataCache::GetSLBUtils() const { return interaction_->GetSLBUtils(); }

InfoCollector& ModelDataCache::GetInfoCollector() const { return interaction_->GetInfoCollector(); }

bool ModelDataCache::IsFaceOrEdge(Tag entity) const {
  const EntityClass entityClass = GetSLBUtils().GetEntityClass(entity);
  return entityClass == EntityClass::kFace || entityClass == EntityClass::kEdge;
}

// True means only that the entity itself must be asked. Without a current cache in the
// interaction, the body is not examined at all.
bool ModelDataCache::BodyMayHave(BodyTest test, Tag entity) {
  return !interaction_->GetModelDataCache() || (bodies_.*test)(entity);
}

bool ModelDataCache::ContainsBlend() const {
  return std::ranges::any_of(entries_ | std::views::values, [](const DataCacheObject& entry) {
    // Entries made for other kinds of fact have no blend data object, hence the null check.
    return entry.GetBlendDataObject() && entry.GetBlendDataObject()->IsKnownBlendOrUnder();
  });
}

bool ModelDataCache::ContainsChamfer() const {
  return std::ranges::any_of(entries_ | std::views::values, [](const DataCacheObject& entry) {
    return entry.GetChamferDataObject() && entry.GetChamferDataObject()->IsKnownChamferOrUnder();
  });
}

// With three of five entities answered, both flags are true and the request is semi-used. When
// none is answered, `anyLeft` plays no part.
void ModelDataCache::Counters::CountRequest(bool anyAnswered, bool anyLeft) {
  if (!anyAnswered) {
    ++notUsed;
  } else {
    ++(anyLeft ? semiUsed : fullyUsed);
  }
}

// ---- For tests ----

BooleanDataType ModelDataCache::TestFaceGetIsBlendValue(Tag entity) const {
  const DataCacheObject* entry = FindEntry(entity);
  const BlendDataObject* facts = entry ? entry->GetBlendDataObject() : nullptr;
  return facts ? facts->TestGetIsBlendValue() : BooleanDataType::kUnknown;
}

RPFFaceType ModelDataCache::TestFaceGetRPFFaceTypeValue(Tag entity) const {
  const DataCacheObject* entry = FindEntry(entity);
  const FeatureDataObject* data = entry ? entry->GetFeatureDataObject() : nullptr;
  // No feature data object gives kNone, whereas one whose face is not yet classified gives
  // kUnknown.
  return data ? data->GetStoredFacts().rpfFaceType : RPFFaceType::kNone;
}

bool ModelDataCache::TestCheckFeatureDataContents(Tag entity,
                                                  const FeatureDataObject::Facts& expected) const {
  const DataCacheObject* entry = FindEntry(entity);
  const FeatureDataObject* data = entry ? entry->GetFeatureDataObject() : nullptr;
  // All facts are compared, so those not asked for yet must be unknown in `expected` too.
  return data && data->GetStoredFacts() == expected;
}

bool ModelDataCache::TestCheckFeatureBodiesContent(const std::map<Tag, bool>& expected) {
  return std::ranges::all_of(expected, [this](const auto& body) {
    return bodies_.IsFeatureBody(ZELMOBody(body.first)) == body.second;
  });
}

bool ModelDataCache::TestCheckSheetMetalData(int sheetMetalBodies, int entries) {
  // Entries of every kind count here, whatever facts they hold.
  return bodies_.CountSheetMetalBodies() == sheetMetalBodies && GetCacheSize() == entries;
}

bool ModelDataCache::TestCheckSheetMetalDataForBody(Tag body, bool expected) {
  return bodies_.IsSheetMetalBody(ZELMOBody(body)) == expected;
}

bool ModelDataCache::TestCheckSheetMetalDataForEntity(Tag entity, bool isLayer, bool isThickness,
                                                      Tag plate) const {
  const DataCacheObject* entry = FindEntry(entity);
  const SheetMetalDataObject* data = entry ? entry->GetSheetMetalDataObject() : nullptr;
  // The plate is always set here, so a null tag matches a plate that was asked for and not found,
  // but not one never asked for.
  const SheetMetalDataObject::Facts expected = {ToFact(isLayer), ToFact(isThickness), plate};
  return data && data->GetStoredFacts() == expected;
}

}  // namespace ZELMOUNIT017
