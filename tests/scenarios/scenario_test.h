// The frame of a whole edit through the API, shared by the scenario tests.

#pragma once

#include "support/engine/api_test.h"

namespace ZELMO {

class ScenarioTest : public ApiTest {
 protected:
  // Configures, starts, lets `step` set the value, updates and ends; the update's outcome.
  template <typename Step>
  Result<UpdateStatus> Run(Step step) {
    const Result<bool> configured = api.OperationConfigure();
    if (configured.code || !configured.value) {
      ADD_FAILURE() << "Configure failed: " << configured.code;
      return {UpdateStatusSolveFailed, configured.code};
    }
    Ok(api.OperationStart());
    step();
    const Result<UpdateStatus> update = api.OperationUpdate();
    Ok(api.OperationEnd());
    return update;
  }

  static void ExpectUpdated(const Result<UpdateStatus>& update) {
    EXPECT_EQ(update.code, ResultTypeOk);
    EXPECT_EQ(update.value, UpdateStatusUpdated);
  }
};

}  // namespace ZELMO
