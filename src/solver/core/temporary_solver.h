#pragma once

#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

class Interaction;

// A solver for measuring and checking outside an operation. It writes no journal.
class TemporarySolver final : public Solver {
 public:
  // `solverVersion` comes from GetSolverVersion.
  TemporarySolver(Interaction* interaction, int solverVersion);
  ~TemporarySolver() override;
};

}  // namespace ZELMOUNIT017
