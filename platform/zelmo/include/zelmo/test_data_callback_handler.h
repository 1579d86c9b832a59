#pragma once

#include <string>
#include <vector>

#include "zelmo/enums.h"

namespace ZELMO {

// Lets a test harness learn which of the engine's capabilities a test really used.
// Install one in StaticSettings::testDataCallbackHandler and override what is of interest.
class TestDataCallbackHandler {
 public:
  enum TestInfoType : int {
    Configured = 0,
    UserDefinedRule = 2,  // Once for each rule.
    FoundRule = 3,        // Once for each rule.
    OffsetData = 4,
    ReblendChains = 5,
    DependentChamfers = 6,
    PositioningReference = 7,
    LaminarEdgeControls = 8,
    FirstConfigureFlag = 9,
    SecondConfigureFlag = 10,
    ThirdConfigureFlag = 11,
    EquivalenceClassBasedFind = 12,
    BlendRadiusChangeControl = 13,
    AdaptiveLift = 14,
    BlendRadiusChangeData = 15,
    ModelDataCacheStatistics = 16,  // With values.
    FaceChangeStatistics = 17,      // With values.
    RelationOnReplacedEntity = 18,
    ReplacementInSolver = 19,
    ConfigureTimes = 20,     // With values.
    SmallChangeCounts = 21,  // With values.
    RuleStatusSummary = 22,  // With values.
    Profiles = 23,
    Sketches = 24,
  };

  virtual ~TestDataCallbackHandler() = default;

  virtual void InfoTrue(TestInfoType, const std::vector<std::string>& /*values*/) {}
  virtual void OperationCalled(const char* /*entryPoint*/) {}
  virtual void OperationConfigured(OperationType) {}
  virtual void ConfigureFoundData(int /*foundDataType*/, bool /*flag*/) {}
};

}  // namespace ZELMO
