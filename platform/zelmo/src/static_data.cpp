/*
 * Holds the state that all sessions in the process share: settings with the application's
 * callbacks, the abort request, the heavyweight lock, the body counter and the comparison error
 * text. Running operations report code positions here, which calls the observer and, at abortable
 * positions, reads the abort flag. The callbacks are optional and are tested before each call.
 */
#include "zelmo/static_data.h"

#include <atomic>
#include <mutex>

namespace ZELMO {
namespace {

std::atomic<bool> abortRequested = false;

// A flag rather than a std::mutex, because a callback may try it on the thread that holds it.
std::atomic<bool> heavyweightHeld = false;

// Recursive, because the observer may request an abort at the position that reports it held.
std::recursive_mutex abortMutex;

int lastBodyId = 0;
std::string comparisonError;

}  // namespace

StaticSettings& StaticData::Settings() {
  static StaticSettings settings;
  return settings;
}

void StaticData::Reset() {
  Settings() = {};
  ClearAbortRequest();
  ResetComparisonError();
  lastBodyId = 0;
}

void StaticData::RequestAbort() {
  // Waits while another thread holds the abort mutex through LockAbortMutex, so no request lands
  // in that stretch.
  const std::lock_guard lock(abortMutex);
  abortRequested = true;
}

void StaticData::ClearAbortRequest() { abortRequested = false; }

void StaticData::SetCodePositionReached(CodePosition position) {
  if (const auto& observer = Settings().codePositionObserver) observer(position);
}

void StaticData::SetAbortableCodePositionReached(CodePosition position, bool& abort) {
  // The observer runs first, so an abort it requests is seen at this same position. Reading the
  // flag does not clear it.
  SetCodePositionReached(position);
  abort = abortRequested;
}

// The exchange returns the old state: false means the lock was free and is now taken. It never
// waits, and the flag does not record its holder, so only a caller that got true may unlock.
bool StaticData::TryLockHeavyweightMutex() { return !heavyweightHeld.exchange(true); }

void StaticData::UnlockHeavyweightMutex() { heavyweightHeld = false; }

void StaticData::LockAbortMutex() { abortMutex.lock(); }

void StaticData::UnlockAbortMutex() { abortMutex.unlock(); }

void StaticData::GetAlternateEntities(int entity, int entityClass, Array<int>& alternates) {
  // Emptied first, so without a callback the caller gets no alternates rather than old ones.
  alternates.RemoveAll();
  if (auto callback = Settings().getAlternateEntities) callback(entity, entityClass, alternates);
}

void StaticData::GetRigidFeatureTagOnOriginalBody(int featureId, int body, int& feature) {
  // Without a callback, feature keeps the value the caller gave it.
  if (auto callback = Settings().getOriginalFeature) callback(featureId, body, feature);
}

// The first id after the start or a Reset is 1.
int StaticData::UseNextBodyId() { return ++lastBodyId; }

const std::string& StaticData::GetComparisonError() { return comparisonError; }

void StaticData::AddToComparisonError(const std::string& text) { comparisonError += text; }

void StaticData::ResetComparisonError() { comparisonError.clear(); }

void StaticData::ReportInfoTrueInTest(TestDataCallbackHandler::TestInfoType type,
                                      const std::vector<std::string>& values) {
  if (auto* handler = GetTestDataCallbackHandler()) handler->InfoTrue(type, values);
}

void StaticData::ReportOperationCalledInTest(const char* entryPoint) {
  if (auto* handler = GetTestDataCallbackHandler()) handler->OperationCalled(entryPoint);
}

void StaticData::ReportOperationConfiguredInTest(OperationType type) {
  if (auto* handler = GetTestDataCallbackHandler()) handler->OperationConfigured(type);
}

void StaticData::ReportConfigureFoundDataInTest(int foundDataType, bool flag) {
  if (auto* handler = GetTestDataCallbackHandler()) {
    handler->ConfigureFoundData(foundDataType, flag);
  }
}

}  // namespace ZELMO
