#pragma once

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

// One pending edit. The operations manager makes, owns and questions it.
class SolverOperation {
 public:
  virtual ~SolverOperation() = default;

  virtual OperationType GetType() const = 0;

  // Drops what the last configure gave the operation.
  virtual void ResetConfigure() {}
  // The same at the end of an operation, where it also checks that its entities still qualify.
  virtual bool Reset() {
    ResetConfigure();
    return true;
  }
  virtual void CleanUp() {}  // Runs just before the operation is deleted.
};

}  // namespace ZELMOUNIT017
