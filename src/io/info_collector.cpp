// Collecting times and counts.

#include "io/info_collector.h"

#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {

using enum InfoCollectorType;

InfoCollector::InfoCollector() = default;

InfoCollector::~InfoCollector() = default;

void InfoCollector::Reset() {
  function_ = InfocollectorMainFunctions::kOperationConfigure;
  collecting_ = false;
  startTime_ = 0.0;
  totalTime_ = 0.0;
  document_.reset();
  // Clears the time, count and depth of each slot.
  slots_.fill({});
}

bool InfoCollector::StartInfoCollectionForFunction(InfocollectorMainFunctions function) {
  // A collection already running is left untouched, whichever function asks.
  if (collecting_) return false;
  // Reset also clears the function and the collecting flag, so both must be set after it.
  Reset();
  function_ = function;
  collecting_ = true;
  return true;
}

bool InfoCollector::StopInfoCollectionForFunction(InfocollectorMainFunctions function,
                                                  double seconds) {
  // Only the function that started the collection can stop it. The slots stay filled until the
  // next start or Reset.
  if (!collecting_ || function != function_) return false;
  totalTime_ = seconds;
  collecting_ = false;
  return true;
}

void InfoCollector::AddOrUpdateGenericTimer(InfoCollectorType type, double seconds, int count) {
  Slot& slot = At(type);
  // Only the call that brings the depth back to zero adds its seconds, so nested timings of one
  // type are not added twice. From depth 2, the inner call adds no time and the outer one does;
  // both add to the count.
  if (--slot.depth == 0) slot.time += seconds;
  slot.count += count;
}

void InfoCollector::GetGenericTimer(InfoCollectorType type, double& seconds, int& count) const {
  seconds = At(type).time;
  count = At(type).count;
}

bool InfoCollector::SetTime(InfoCollectorType type, double seconds) {
  // Replaces the time where AddTime adds to it, and leaves the count alone.
  if (collecting_) At(type).time = seconds;
  return collecting_;
}

bool InfoCollector::AddTime(InfoCollectorType type, double seconds, int count) {
  if (!collecting_) return false;
  At(type).time += seconds;
  At(type).count += count;
  return true;
}

bool InfoCollector::IncrementFoundRelationshipsCallbacksTime(double seconds) {
  return AddTime(kFoundRelationshipsCallbacks, seconds, 1);
}

bool InfoCollector::IncrementBuildOrthoFaceExcluderTime(double seconds) {
  // The count must be tested before the call below raises it. Builds of 3 and 1 seconds give a
  // first build of 3, a total of 4 and a count of 2.
  if (GetNumOrthoFaceExcluderBuilds() == 0) AddTime(kFirstBuild, seconds);
  return AddTime(kOrthoFaceExclBuild, seconds, 1);
}

bool InfoCollector::IncrementExpandDataTime(double seconds, bool inSupports) {
  // Time spent in supports goes into both slots, so kExpandData holds the total and kASExpandData
  // a part of it.
  if (inSupports) AddTime(kASExpandData, seconds, 1);
  return AddTime(kExpandData, seconds, 1);
}

void InfoCollector::GetBuildOrthoFaceExcluderTime(double& seconds,
                                                  double& secondsOfFirstBuild) const {
  seconds = At(kOrthoFaceExclBuild).time;
  secondsOfFirstBuild = At(kFirstBuild).time;
}

void InfoCollector::GetExpandDataTime(double& seconds, double& secondsInSupports) const {
  seconds = At(kExpandData).time;
  secondsInSupports = At(kASExpandData).time;
}

int InfoCollector::GetNumOrthoFaceExcluderBuilds() const { return At(kOrthoFaceExclBuild).count; }

int InfoCollector::GetFoundRelationshipsCallbacks() const {
  return At(kFoundRelationshipsCallbacks).count;
}

void InfoCollector::GetExpandDataCalls(int& calls, int& callsInSupports) const {
  calls = At(kExpandData).count;
  callsInSupports = At(kASExpandData).count;
}

void InfoCollector::ComputeDerivedConfigureTimes() {
  // Only the count is copied; the time of kAddSupports is used below as recorded.
  At(kAddSupports).count = At(kASExpandData).count;
  // The solver's own share is what its callbacks into the engine leave over.
  At(kQZH).time = At(kConfigureModel).time - At(kAddSupports).time - At(kBehaviourGraph).time -
                  At(kAddDirectConditions).time;
  // Takes the supports' part out of the total: 5 seconds in all with 2 in supports leave 3. The
  // results are assigned and not added, so a second call gives the same values.
  At(kExpandInitialSeeds).time = At(kExpandData).time - At(kASExpandData).time;
}

}  // namespace ZELMOUNIT017
