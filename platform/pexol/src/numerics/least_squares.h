// Least-squares problems. This is the only place that uses Eigen.

#pragma once

#include <vector>

#include "numerics/elimination.h"

namespace PEXOL160000 {

// Of all solutions of the rows that `elimination` took, the one nearest to `target`, with each
// column's distance multiplied by its weight. The rows hold however inexact the minimum is.
// `hadChoice` is set if the solution is not simply the target in the free unknowns.
std::vector<double> NearestSolution(const Elimination& elimination,
                                    const std::vector<double>& target,
                                    const std::vector<double>& weights, bool& hadChoice);

// The x that minimises |A x - b|^2 + damping |x|^2, for a sparse A given row by row. It is empty if
// there is none to be had.
std::vector<double> SolveDamped(const std::vector<std::span<const Term>>& a,
                                const std::vector<double>& b, int columnCount, double damping);

// The shortest x that minimises |A x - b|, for a small dense A given row by row.
std::vector<double> SolveDense(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace PEXOL160000
