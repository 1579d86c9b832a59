#pragma once

// What the API answers: result codes, statuses, and the places where it reports progress.
// Include "zelmo/enums.h" rather than this file.

namespace ZELMO {
inline namespace Enums {

// The outcome of a call. Zero is success, so `if (result)` tests for failure.
enum ResultType : int {
  ResultTypeOk = 0,
  ResultTypeBadInput = 1,      // An argument is wrong, or the call failed for no more exact reason.
  ResultTypeNotSupported = 4,  // The request is well formed, but the engine does not do it.
  ResultTypeFailure = 5,       // A tag names nothing, or a step inside the engine failed.
  ResultTypeOperationInProgress = 6,
  ResultTypeNoKernelSession = 9,
  ResultTypeKernelRollbackOff = 10,
  ResultTypeNoOperationSet = 29,
  ResultTypeOperationAlreadyStarted = 30,
  ResultTypeOperationNotStarted = 31,
  ResultTypeOperationNotConfigured = 32,
  ResultTypeOperationAlreadySet = 33,
  ResultTypeAborted = 91,
  ResultTypeVersionNotSupported = 171,
};

}  // namespace Enums
}  // namespace ZELMO
