/*
 * Solves sparse and dense least-squares problems with Eigen and returns plain vectors. For the
 * nearest solution, the free columns start at their targets, an iterative solver finds how far to
 * move them, and the pivots are then computed from them. The damped and dense solvers work on
 * matrices given by row and need no Elimination object. No state is kept between calls.
 */
#include "numerics/least_squares.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/QR>
#include <Eigen/SparseCholesky>

namespace PEXOL160000 {
namespace {

constexpr double kIterativeTolerance = 1e-14;
constexpr int kMaxIterations = 400;
constexpr double kDenseRankTolerance = 1e-10;

// The pivots, from the free unknowns.
void Substitute(const Elimination& elimination, std::vector<double>& solution) {
  // The order of columns does not matter, since no expression holds a pivot. Other columns keep
  // their values.
  for (int column = 0; column < elimination.columnCount(); ++column) {
    if (!elimination.IsPivot(column)) continue;
    solution[column] = elimination.Constant(column);
    for (const Term& term : elimination.Expression(column)) {
      solution[column] += term.coefficient * solution[term.column];
    }
  }
}

}  // namespace

// The unknowns are the departures of the free columns from their targets. Conjugate gradients
// leave those exactly zero that nothing pulls on.
std::vector<double> NearestSolution(const Elimination& elimination,
                                    const std::vector<double>& target,
                                    const std::vector<double>& weights, bool& hadChoice) {
  std::vector<double> solution = target;
  Substitute(elimination, solution);

  std::vector<int> unknownOf(solution.size(), -1);
  std::vector<int> freeColumns;
  std::vector<Eigen::Triplet<double>> entries;
  std::vector<double> misses;
  bool pulled = false;
  for (int column = 0; column < elimination.columnCount(); ++column) {
    // A pivot with an empty expression is constant. No choice of the free columns could bring it
    // nearer to its target.
    if (!elimination.IsPivot(column) || elimination.Expression(column).empty()) continue;
    for (const Term& term : elimination.Expression(column)) {
      if (unknownOf[term.column] < 0) {
        unknownOf[term.column] = static_cast<int>(freeColumns.size());
        freeColumns.push_back(term.column);
      }
      // With x = 2y + 1, targets 5 and 0 and weights of 1, x starts at 1 and misses by 4. The rows
      // 2d = 4 and d = 0 give d = 1.6, so y = 1.6 and x = 4.2.
      entries.emplace_back(misses.size(), unknownOf[term.column],
                           weights[column] * term.coefficient);
    }
    misses.push_back(weights[column] * (target[column] - solution[column]));
    pulled = pulled || misses.back() != 0;
  }
  // hadChoice is left as it was here, so the caller must give it a value first.
  if (!pulled) return solution;
  hadChoice = true;

  // These rows hold each free column to its own target, at which it already stands.
  for (int column : freeColumns) {
    entries.emplace_back(misses.size(), unknownOf[column], weights[column]);
    misses.push_back(0);
  }
  Eigen::SparseMatrix<double> matrix(std::ssize(misses), std::ssize(freeColumns));
  matrix.setFromTriplets(entries.begin(), entries.end());
  Eigen::LeastSquaresConjugateGradient<Eigen::SparseMatrix<double>> solver(matrix);
  solver.setTolerance(kIterativeTolerance);
  solver.setMaxIterations(kMaxIterations);
  const Eigen::VectorXd departures =
      solver.solve(Eigen::Map<const Eigen::VectorXd>(misses.data(), std::ssize(misses)));
  if (!departures.allFinite()) return solution;

  for (int column : freeColumns) solution[column] += departures[unknownOf[column]];
  // Makes the rows hold again, even if the solver stopped at its iteration limit.
  Substitute(elimination, solution);
  return solution;
}

std::vector<double> SolveDamped(const std::vector<std::span<const Term>>& a,
                                const std::vector<double>& b, int columnCount, double damping) {
  std::vector<Eigen::Triplet<double>> entries;
  for (int row = 0; row < std::ssize(a); ++row) {
    for (const Term& term : a[row]) entries.emplace_back(row, term.column, term.coefficient);
  }
  Eigen::SparseMatrix<double> matrix(std::ssize(a), columnCount);
  matrix.setFromTriplets(entries.begin(), entries.end());

  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver;
  // Must precede compute, which then factorises A^T A + damping I. For the single row x = 1 and a
  // damping of 1, that gives 2x = 1.
  solver.setShift(damping);
  solver.compute(matrix.transpose() * matrix);
  if (solver.info() != Eigen::Success) return {};
  const Eigen::VectorXd x =
      solver.solve(matrix.transpose() * Eigen::Map<const Eigen::VectorXd>(b.data(), std::ssize(b)));
  return {x.data(), x.data() + columnCount};
}

std::vector<double> SolveDense(const std::vector<double>& a, const std::vector<double>& b) {
  // Needs at least one row. Six coefficients and two right-hand values make a 2 by 3 matrix.
  const Eigen::Index rows = std::ssize(b), columns = std::ssize(a) / rows;
  Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> decomposition(rows, columns);
  // Pivots this small relative to the largest count as zero, so nearly dependent columns lower the
  // rank instead of producing huge values.
  decomposition.setThreshold(kDenseRankTolerance);
  // Eigen stores matrices by column, so the rows are read as columns and then transposed.
  const Eigen::MatrixXd matrix =
      Eigen::Map<const Eigen::MatrixXd>(a.data(), columns, rows).transpose();
  decomposition.compute(matrix);
  const Eigen::VectorXd right = Eigen::Map<const Eigen::VectorXd>(b.data(), rows);
  const Eigen::VectorXd x = decomposition.solve(right);
  return {x.data(), x.data() + columns};
}

}  // namespace PEXOL160000
