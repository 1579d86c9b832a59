#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/timer.h"
#include "io/info_collector_type.h"

namespace ZELMOUNIT017 {

class Interaction;
class SnapshotXMLIO;

// An interaction's profile of the main API call that is running, or that ran last: seconds and
// counts for each scope, and the diagnostics document made from them.
//
// To time a scope, put a ScopedTimer in it.
class InfoCollector {
 public:
  InfoCollector();
  ~InfoCollector();

  void Reset();

  // ---- The main function ----

  // Resets the collector. False, and no change, while another function is being collected.
  bool StartInfoCollectionForFunction(InfocollectorMainFunctions function);
  // False unless that function is the one being collected.
  bool StopInfoCollectionForFunction(InfocollectorMainFunctions function, double seconds);
  bool IsCollecting() const { return collecting_; }
  double GetTotalTime() const { return totalTime_; }

  void SetStartTime(double seconds) { startTime_ = seconds; }
  double GetElapsedTimeSinceStart(double now) const { return now - startTime_; }

  // ---- Any scope, whether or not a function is being collected ----

  // A pair, on entering and on leaving. Of nested entries only the outermost adds its seconds.
  void IncrementNestedCallCount(InfoCollectorType type) { ++At(type).depth; }
  void AddOrUpdateGenericTimer(InfoCollectorType type, double seconds, int count = 1);

  void GetGenericTimer(InfoCollectorType type, double& seconds, int& count) const;
  void SetGenericTimer(InfoCollectorType type, double seconds) { At(type).time = seconds; }

  // ---- Scopes by name (named_timers.def) ----
  // Each X has GetXTime, and most have SetXTime or IncrementXTime. Those two answer false, and
  // change nothing, unless a function is being collected. The expansion scopes have a twin that
  // holds the share spent while the solver asked for supports.

#define ZELMO_READ_TIME(name, scope) \
  double Get##name##Time() const { return At(InfoCollectorType::scope).time; }
#define ZELMO_SET_TIME(name, scope) \
  ZELMO_READ_TIME(name, scope)      \
  bool Set##name##Time(double seconds) { return SetTime(InfoCollectorType::scope, seconds); }
#define ZELMO_SUM_TIME(name, scope) \
  ZELMO_READ_TIME(name, scope)      \
  bool Increment##name##Time(double seconds) { return AddTime(InfoCollectorType::scope, seconds); }
#define ZELMO_EXPAND_TIME(name, scope, twin)                                     \
  void GetExpand##name##Time(double& seconds, double& secondsInSupports) const { \
    seconds = At(InfoCollectorType::scope).time;                                 \
    secondsInSupports = At(InfoCollectorType::twin).time;                        \
  }                                                                              \
  bool IncrementExpand##name##Time(double seconds, bool inSupports) {            \
    if (inSupports) AddTime(InfoCollectorType::twin, seconds);                   \
    return AddTime(InfoCollectorType::scope, seconds);                           \
  }
#include "io/named_timers.def"
#undef ZELMO_EXPAND_TIME
#undef ZELMO_SUM_TIME
#undef ZELMO_SET_TIME
#undef ZELMO_READ_TIME

  // These three also count their calls.
  bool IncrementFoundRelationshipsCallbacksTime(double seconds);
  bool IncrementBuildOrthoFaceExcluderTime(double seconds);
  bool IncrementExpandDataTime(double seconds, bool inSupports);
  void GetBuildOrthoFaceExcluderTime(double& seconds, double& secondsOfFirstBuild) const;
  void GetExpandDataTime(double& seconds, double& secondsInSupports) const;

  // ---- Counts ----

  void IncrementNextRules() { ++At(InfoCollectorType::kNextRules).count; }
  void IncrementNextRuleBFSearches() { ++At(InfoCollectorType::kNextRuleBFSearch).count; }
  int GetNextRules() const { return At(InfoCollectorType::kNextRules).count; }
  int GetNextRuleBFSearches() const { return At(InfoCollectorType::kNextRuleBFSearch).count; }
  int GetNumOrthoFaceExcluderBuilds() const;
  int GetNumRibbonsGenerated() const { return At(InfoCollectorType::kGenerateRibbons).count; }
  int GetFoundRelationshipsCallbacks() const;
  void GetExpandDataCalls(int& calls, int& callsInSupports) const;

  // ---- Diagnostics ----

  // Fills the scopes of a configure that are differences of others.
  void ComputeDerivedConfigureTimes();

  // Makes the document of the last function, once, and answers whether there is one. With an
  // interaction it also holds the numbers of configured entities.
  bool GenerateZELMODiagnosticsXML(Interaction* interaction);
  // Empty without a document.
  void GetZELMODiagnosticsXML(std::string& text) const;
  // If ZELMO_DIAGNOSTICS is "1", appends the document to the file ZELMO_DIAGNOSTICS_FILE.
  void ExportZELMODiagnostics();

 private:
  struct Slot {
    double time = 0.0;
    int count = 0;
    std::int64_t depth = 0;
  };

  Slot& At(InfoCollectorType type) { return slots_[static_cast<int>(type)]; }
  const Slot& At(InfoCollectorType type) const { return slots_[static_cast<int>(type)]; }
  bool SetTime(InfoCollectorType type, double seconds);
  bool AddTime(InfoCollectorType type, double seconds, int count = 0);
  void WriteScopes(SnapshotXMLIO& io) const;

  InfocollectorMainFunctions function_ = InfocollectorMainFunctions::kOperationConfigure;
  bool collecting_ = false;
  double startTime_ = 0.0;
  double totalTime_ = 0.0;
  std::unique_ptr<SnapshotXMLIO> document_;
  std::array<Slot, static_cast<int>(InfoCollectorType::kCount)> slots_;
};

// Times and counts the rest of the enclosing block as one call of a scope.
class ScopedTimer {
 public:
  ScopedTimer(InfoCollector& collector, InfoCollectorType type)
      : collector_(collector), type_(type) {
    collector_.IncrementNestedCallCount(type_);
  }
  ~ScopedTimer() { collector_.AddOrUpdateGenericTimer(type_, timer_.GetElapsedSeconds()); }
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;

 private:
  InfoCollector& collector_;
  InfoCollectorType type_;
  Timer timer_;
};

}  // namespace ZELMOUNIT017
