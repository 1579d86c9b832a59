// Fits a new constraint to the start model: chooses its branch, places its help parameters, and
// measures the value and the residuals that it starts with.

#pragma once

#include <functional>

#include "model/reader.h"
#include "solving/system.h"

namespace PEXOL160000 {

struct Binding {
  Demand demand;
  Tolerance tolerance;
  std::optional<Branch> branch;     // Chosen before.
  std::optional<double> nearValue;  // Picks among the values that mean the same angle.

  // Asked only for an operand that has help parameters.
  std::function<HelpData(int operand)> help;
  std::array<bool, 2> helpFixed{};
};

// The constraint comes with its relation, operands, summands and `targetValue`. Afterwards its
// `startValue` is the target if that holds already. False if it cannot be evaluated.
bool Bind(System& system, Constraint& constraint, const Binding& binding);

}  // namespace PEXOL160000
