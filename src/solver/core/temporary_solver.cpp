// A solver for one throw-away check: no journal, no diagnostics, and gone when the check is done.

#include "solver/core/temporary_solver.h"

#include "foundation/environment.h"
#include "session/interaction.h"
#include "solver/graph/dim_sys.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {

namespace {

int SolverVersionOf(const Interaction* interaction) {
  if (interaction) {
    return GetSolverVersion(interaction->GetVersion(), interaction->GetInterfaceVersion());
  }
  const Version current = ZELMO::InterfaceManager::GetCurrentVersion();
  return GetSolverVersion(current, current);
}

}  // namespace

TemporarySolver::TemporarySolver(Interaction* interaction, int solverVersion)
    : Solver(interaction, /*journal=*/nullptr, /*noJournal=*/true, solverVersion) {
  GetDimSys()->DebugSetSuppressDebugOutput(true);
}

TemporarySolver::TemporarySolver(Interaction* interaction)
    : TemporarySolver(interaction, SolverVersionOf(interaction)) {}

TemporarySolver::~TemporarySolver() = default;

}  // namespace ZELMOUNIT017
