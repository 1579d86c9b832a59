#pragma once

#include "foundation/api_enums.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

class Interaction;
class Object;

// A solver for measuring and checking outside an operation. It writes no journal.
class TemporarySolver final : public Solver {
 public:
  // `solverVersion` comes from GetSolverVersion.
  TemporarySolver(Interaction* interaction, int solverVersion);
  // With the solver version that goes with the interaction's API version.
  explicit TemporarySolver(Interaction* interaction);
  ~TemporarySolver() override;

  // Returns whether the object could be built and solved; only then is `satisfied` written.
  bool CheckSatisfied(Object* object, bool& satisfied, ResultType* result = nullptr);
};

}  // namespace ZELMOUNIT017
