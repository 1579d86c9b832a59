#pragma once

// The configure behind a propagation request: the expansion of configure algorithm 2 from the
// seeds, with no rules made, so that the application learns which entities a change would reach.

#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class ConfigureExhaustivePropagationManager final : public ConfigureManager2 {
 public:
  ConfigureExhaustivePropagationManager(Interaction* interaction, UpdateManager* updateManager,
                                        OperationsManager* operations,
                                        const std::vector<RefDefPair>& seeds,
                                        ConfigureConnectionArray* connections);
  ~ConfigureExhaustivePropagationManager() override;

  // The pre-configure step, the seeds' geometry, then the solver's emulated configure with this
  // manager answering it. The result is the configure result.
  bool Configure() override;
  // The propagation declines the redundant conditions whose propagation code is 0, 1, 3, 5, 6 or 7.
  bool IsHandledByExhaustivePropagation(RedundantConditionType type) override;
};

}  // namespace ZELMOUNIT017
