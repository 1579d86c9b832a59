#pragma once

// Adds the seconds of the enclosing block to one of the interaction's expansion counters. While
// the solver's own configure runs (the expansion then answers its requests for supports), the
// seconds also go to the counter's twin, so that the two shares can be told apart.

#include "configure/framework/configure_manager_base.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

class ExpansionTimer {
 public:
  using Counter = bool (InfoCollector::*)(double seconds, bool inSupports);

  ExpansionTimer(const ConfigureManagerBase& manager, Counter counter)
      : collector_(manager.GetInteraction()->GetInfoCollector()),
        counter_(counter),
        inSupports_(IsInsideSolverConfigure(manager)) {}
  ~ExpansionTimer() { (collector_.*counter_)(timer_.GetElapsedSeconds(), inSupports_); }
  ExpansionTimer(const ExpansionTimer&) = delete;
  ExpansionTimer& operator=(const ExpansionTimer&) = delete;

  static bool IsInsideSolverConfigure(const ConfigureManagerBase& manager) {
    const Solver* solver = manager.GetSolver();
    return solver && solver->GetDimSys() && solver->GetDimSys()->IsConfigureActive();
  }

 private:
  InfoCollector& collector_;
  Counter counter_;
  bool inSupports_;
  Timer timer_;
};

}  // namespace ZELMOUNIT017
