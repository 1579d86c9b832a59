#pragma once

// What the application and the engine share for the whole process: switches, callbacks, and the
// means to stop a running call. Only RequestAbort may be called from another thread.

#include <functional>
#include <string>
#include <vector>

#include "zelmo/array.h"
#include "zelmo/callbacks.h"
#include "zelmo/enums.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMO {

// An application changes these in place, through StaticData::Settings().
struct StaticSettings {
  bool checkArgumentsDefault = true;         // Whether a new interaction's calls are validated.
  bool allowMultipleInteractions = true;     // Recorded in the header of a snapshot.
  bool tryOpeningFileMultipleTimes = false;  // A missing file then costs 100 seconds.

  // Whether kernel errors are the application's business. The engine turns both off around the
  // solver, whose probing fails as a matter of course.
  bool countSLBArgumentErrors = false;
  bool countSLBOtherErrors = false;

  int cornerCPFAttDefForFiltering = 0;  // Features with this attribute are hidden from enquiries.

  // Journals are named by a prefix and a running index. They go to the temporary folder unless
  // `journalling` says that the application has chosen a place in the prefix.
  bool journalling = false;
  bool corvaneJournalling = false;             // Debug reports round kernel and toolkit calls.
  bool corvaneJournalForceSLBJournal = false;  // The kernel's report, even for toolkit calls.
  bool corvaneJournalIncludeSession = false;   // With the whole session in it.
  bool verbodyGYXJournalling = false;          // Round the toolkit's enquiries too.
  std::string corvaneJournalPrefix;
  int corvaneJournalIndex = 0;
  bool galtorJournalling = false;  // The constraint solver's journal.
  std::string galtorJournalPrefix;
  int galtorJournalIndex = 0;

  GetAlternateBodyCallback getAlternateBody = nullptr;
  GetAlternateEntitiesCallback getAlternateEntities = nullptr;
  GetTargetEntitiesCallback getTargetEntities = nullptr;
  GetOriginalFeatureCallback getOriginalFeature = nullptr;
  JournalEntitiesCallback journalEntities = nullptr;
  JournalFeatureRemoveCallback2 journalFeatureRemove = nullptr;
  PreConfigureFindingEndCallback preConfigureFindingEnd = nullptr;
  LoadLibraryCallback loadLibrary = nullptr;

  // Sees every code position. An abort that it requests takes effect at that very position.
  std::function<void(CodePosition)> codePositionObserver;

  // For test harnesses. Test attributes are collected only while a test has a name.
  TestDataCallbackHandler* testDataCallbackHandler = nullptr;
  std::string currentTestName;
  std::string currentTestLocation;
  bool currentTestIsPassing = true;
  std::string testAttributeExportFilename;  // Empty for the default file.
  bool collectTestAttributeData2DMode = false;
};

class StaticData {
 public:
  StaticData() = delete;

  static StaticSettings& Settings();

  // Restores the default settings, forgets an abort request and the comparison error, and starts
  // body ids from 1 again.
  static void Reset();

  // ---- Aborting ----

  // Asks the running call to stop at its next abortable position, where it answers
  // ResultTypeAborted. The request stands until the outermost API call returns.
  static void RequestAbort();
  static void ClearAbortRequest();

  static void SetCodePositionReached(CodePosition position);
  static void SetAbortableCodePositionReached(CodePosition position, bool& abort);

  // Held while the toolkit changes a model. It is only ever tried, so while anyone else holds it
  // every such change fails.
  static bool TryLockHeavyweightMutex();
  static void UnlockHeavyweightMutex();

  // Held while an abort is being requested.
  static void LockAbortMutex();
  static void UnlockAbortMutex();

  // ---- Alternate bodies ----

  static auto GetGetAlternateBodyCallback() { return Settings().getAlternateBody; }
  static auto GetGetAlternateEntitiesCallback() { return Settings().getAlternateEntities; }
  static auto GetGetTargetEntitiesCallback() { return Settings().getTargetEntities; }

  // Replaces `alternates`; empty without a callback. `entityClass` is the kernel's class token.
  static void GetAlternateEntities(int entity, int entityClass, Array<int>& alternates);

  // Without a callback `feature` is left as it is.
  static void GetRigidFeatureTagOnOriginalBody(int featureId, int body, int& feature);

  // ---- Snapshots and comparisons ----

  // A new id for a body in a snapshot; never 0.
  static int UseNextBodyId();

  // What the last comparison of interactions found to differ.
  static const std::string& GetComparisonError();
  static void AddToComparisonError(const std::string& text);
  static void ResetComparisonError();

  // ---- Test hooks: each does nothing without a handler ----

  static auto GetTestDataCallbackHandler() { return Settings().testDataCallbackHandler; }
  static void ReportInfoTrueInTest(TestDataCallbackHandler::TestInfoType type,
                                   const std::vector<std::string>& values = {});
  static void ReportOperationCalledInTest(const char* entryPoint);
  static void ReportOperationConfiguredInTest(OperationType type);
  static void ReportConfigureFoundDataInTest(int foundDataType, bool flag);

  // ---- The settings, as the engine reads and writes them ----

  static bool GetCheckArgumentsDefault() { return Settings().checkArgumentsDefault; }
  static bool GetAllowMultipleInteractions() { return Settings().allowMultipleInteractions; }
  static bool GetTryOpeningFileMultipleTimes() { return Settings().tryOpeningFileMultipleTimes; }
  static bool GetCountSLBArgumentErrors() { return Settings().countSLBArgumentErrors; }
  static void SetCountSLBArgumentErrors(bool count) { Settings().countSLBArgumentErrors = count; }
  static bool GetCountSLBOtherErrors() { return Settings().countSLBOtherErrors; }
  static void SetCountSLBOtherErrors(bool count) { Settings().countSLBOtherErrors = count; }
  static int GetCornerCPFAttDefForFiltering() { return Settings().cornerCPFAttDefForFiltering; }
  static void SetCornerCPFAttDefForFiltering(int definition) {
    Settings().cornerCPFAttDefForFiltering = definition;
  }

  static bool IsJournalling() { return Settings().journalling; }
  static bool GetCorvaneJournalling() { return Settings().corvaneJournalling; }
  static bool GetCorvaneJournalForceSLBJournal() {
    return Settings().corvaneJournalForceSLBJournal;
  }
  static bool GetCorvaneJournalIncludeSession() { return Settings().corvaneJournalIncludeSession; }
  static bool IsVerbodyGYXJournalling() { return Settings().verbodyGYXJournalling; }
  static const std::string& GetCorvaneJournalPrefix() { return Settings().corvaneJournalPrefix; }
  static int GetCorvaneJournalIndex() { return Settings().corvaneJournalIndex; }
  static void SetCorvaneJournalIndex(int index) { Settings().corvaneJournalIndex = index; }
  static bool GetGaltorJournalling() { return Settings().galtorJournalling; }
  static const std::string& GetGaltorJournalPrefix() { return Settings().galtorJournalPrefix; }
  static int GetGaltorJournalIndex() { return Settings().galtorJournalIndex; }
  static void SetGaltorJournalIndex(int index) { Settings().galtorJournalIndex = index; }

  static auto GetJournalEntitiesCallback() { return Settings().journalEntities; }
  static auto GetJournalFeatureRemoveCallback2() { return Settings().journalFeatureRemove; }
  static auto GetPreConfigureFindingEndCallback() { return Settings().preConfigureFindingEnd; }
  static auto GetLoadLibraryCallback() { return Settings().loadLibrary; }

  static bool GetCurrentTestNameIsAvailable() { return !GetCurrentTestName().empty(); }
  static const std::string& GetCurrentTestName() { return Settings().currentTestName; }
  static const std::string& GetCurrentTestLocation() { return Settings().currentTestLocation; }
  static bool GetCurrentTestIsPassing() { return Settings().currentTestIsPassing; }
  static const std::string& GetTestAttributeExportFilename() {
    return Settings().testAttributeExportFilename;
  }
  static bool GetCollectTestAttributeData2DMode() {
    return Settings().collectTestAttributeData2DMode;
  }
};

}  // namespace ZELMO
