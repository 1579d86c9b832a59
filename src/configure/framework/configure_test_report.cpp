// What a configure tells a test harness that listens.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cache/model_data_cache.h"
#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "io/info_collector.h"
#include "model/non_persistent_object_manager.h"
#include "foundation/enum_names.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/solver_operation.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

using Info = ZELMO::TestDataCallbackHandler;
using ZELMO::StaticData;

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Number(int value) { return std::to_string(value); }

constexpr std::size_t kCacheStatistics = 13;

std::vector<std::string> CacheStatistics(Interaction& interaction) {
  ModelDataCache* cache = interaction.GetModelDataCache();
  if (!cache || cache->GetGYXCalls() < 1) return std::vector<std::string>(kCacheStatistics, "0");
  return {Number(cache->GetGYXCalls()),
          Number(cache->GetTotalGYXTime()),
          Number(cache->GetIdentifyWithinCount()),
          Number(cache->GetIdentifyDependentCount()),
          Number(cache->GetIdentifyChainsCount()),
          Number(cache->GetCacheSize()),
          Number(cache->GetCacheIsBlendDataCount()),
          Number(cache->GetCachePrePopulateCount()),
          Number(cache->GetCachePopulateCount()),
          Number(cache->GetCachePostPopulateCount()),
          Number(cache->GetCacheFullyUsedCount()),
          Number(cache->GetCacheSemiUsedCount()),
          Number(cache->GetCacheNotUsedCount())};
}

std::vector<std::string> ConfigureTimes(InfoCollector& collector) {
  collector.ComputeDerivedConfigureTimes();
  std::vector<std::string> times;
  for (const InfoCollectorType timer :
       {InfoCollectorType::kConfigure, InfoCollectorType::kQZH,
        InfoCollectorType::kRuleOrdering, InfoCollectorType::kConfigureGeometricFind}) {
    double seconds = 0.0;
    int count = 0;
    collector.GetGenericTimer(timer, seconds, count);
    times.push_back(Number(seconds));
  }
  return times;
}

// A relation record says whether the last geometric find made the relation.
bool FoundDataFlag(ConfigureManagerBase& manager, const ConfigureFoundData& record) {
  if (record.GetType() != ConfigureFoundDataTypeRelation) return false;
  const auto* relation = static_cast<const Relation*>(record.GetZELMOObject());
  switch (manager.GetGeometricFindAlgorithm()) {
    case GeometricFindAlgorithmRelationBased:
      return manager.IsRelationFoundByGeometricFind(const_cast<Relation*>(relation));
    case GeometricFindAlgorithmEquivalenceClassBased:
      return manager.IsRelationCreatedByGeometricFind(const_cast<Relation*>(relation));
    default:
      return false;
  }
}

void ReportIf(bool condition, Info::TestInfoType type) {
  if (condition) StaticData::ReportInfoTrueInTest(type);
}

}  // namespace

void ConfigureManagerBase::ReportConfigureTestData() {
  const ConfigureAlgorithm algorithm = interaction_->GetConfigureOptions()->GetConfigureAlgorithm();
  if (Interaction::IsTestAttributeCollectorActive() &&
      !StaticData::GetCollectTestAttributeData2DMode()) {
    const char* name = EnumToString(algorithm);
    Interaction::InsertTestAttribute("ConfigureAlgorithm", std::string(name ? name : ""));
  }
  if (!StaticData::GetTestDataCallbackHandler()) return;

  StaticData::ReportInfoTrueInTest(Info::Configured);
  if (SolverOperation* operation = interaction_->GetOperation()) {
    StaticData::ReportOperationConfiguredInTest(operation->GetType());
  }
  for (const ConfigureFoundData& record : foundData_.GetDataVector()) {
    StaticData::ReportConfigureFoundDataInTest(record.GetType(), FoundDataFlag(*this, record));
  }
  StaticData::ReportInfoTrueInTest(Info::ModelDataCacheStatistics, CacheStatistics(*interaction_));
  StaticData::ReportInfoTrueInTest(Info::ConfigureTimes,
                                   ConfigureTimes(interaction_->GetInfoCollector()));

  const int userDefined = TestGetUserDefinedRuleCount();
  const int found = TestGetFoundRuleCount();
  for (int i = 0; i < userDefined; ++i) StaticData::ReportInfoTrueInTest(Info::UserDefinedRule);
  for (int i = 0; i < found; ++i) StaticData::ReportInfoTrueInTest(Info::FoundRule);

  ReportIf(GetReblendChainData().GetTotalFaceCount() > 0, Info::ReblendChains);
  ReportIf(GetOffsetData().GetTotalFaceCount() > 0, Info::OffsetData);
  ConfigureConnectionArray* connections = TestGetConfigureConnectionArray();
  ReportIf(connections && connections->HasDependentChamfers(), Info::DependentChamfers);
  ReportIf(GetLaminarEdgeControlData().GetSize() > 0, Info::LaminarEdgeControls);
  const std::vector<Reference*> references = interaction_->GetReferencesInMapOrder();
  ReportIf(std::ranges::any_of(references,
                               [](const Reference* reference) {
                                 return reference->GetBehaviour() == ReferenceBehaviourPositioning;
                               }),
           Info::PositioningReference);
  ReportIf(!interaction_->GetProfiles().empty(), Info::Profiles);
  ReportIf(!interaction_->GetSketches().empty(), Info::Sketches);
  ReportIf(testFlags_.first, Info::FirstConfigureFlag);
  ReportIf(testFlags_.second, Info::SecondConfigureFlag);
  ReportIf(testFlags_.third, Info::ThirdConfigureFlag);
  ReportIf(GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased,
           Info::EquivalenceClassBasedFind);
  ReportIf(blendRadiusChangeControlUsed_, Info::BlendRadiusChangeControl);
  ReportIf(interaction_->GetAdaptiveLiftMode(), Info::AdaptiveLift);
  ReportIf(!blendRadiusChangeBehaviours_.empty() || !blendRadiusChangeRuleData_.empty(),
           Info::BlendRadiusChangeData);
  StaticData::ReportInfoTrueInTest(
      Info::RuleStatusSummary,
      algorithm == ConfigureAlgorithm2 ? TestGetRuleStatusSummary() : std::vector<std::string>());
}

Rule* ConfigureManagerBase::TestFindExistingRule(const ConfigureRule& rule) {
  return FindExistingRule(rule);
}

const ReblendChainArray& ConfigureManagerBase::TestGetReblendChainData() {
  return GetReblendChainData();
}

ConfigureConnection* ConfigureManagerBase::TestGetDependentChamferConnectionOfChamferEntity(
    Tag entity) {
  ConfigureConnectionArray* connections = TestGetConfigureConnectionArray();
  return connections ? connections->GetDependentChamferConnectionOfChamferEntity(entity) : nullptr;
}

}  // namespace ZELMOUNIT017
