#include "solving/continuation.h"

#include <algorithm>

#include "numerics/least_squares.h"

namespace PEXOL160000 {
namespace {

constexpr double kMaxTurnPerStep = 0.2;
constexpr double kMaxTurnPerCorrection = 0.5;
constexpr int kMaxSteps = 5000;
constexpr int kMaxFailedSteps = 40;
constexpr double kLeastStep = 1e-6;

// A correction longer than this fraction of the prediction may land on another branch. Steps
// shorter than the given fraction of the way are trusted all the same, for near a dead centre no
// step passes that test.
constexpr double kLeash = 0.5;
constexpr double kTrustedStep = 1.0 / 64;

constexpr int kMaxCorrections = 40;
constexpr int kMaxDampings = 6;
constexpr int kMaxBasisChanges = 3;
constexpr int kMaxHardConflicts = 2;

// Relaxing gives up after some steps in a row that leave nearly all of the misfit.
constexpr int kMaxRelaxations = 200;
constexpr int kMaxSlowSteps = 8;
constexpr double kSlowProgress = 0.95;
constexpr double kCautionFactor = 4;
constexpr double kLeastDamping = 1e-14;

// Rows of the basis are known to be independent, so they may pivot on much less.
constexpr double kBasisTolerance = 1e-11;

// A kick off a singular start, as a fraction of the model's size, and the step that follows it.
constexpr double kKick = 0.02;
constexpr double kStepAfterKick = 1.0 / 8;

// For each constraint. Room for this many is made at once.
constexpr size_t kUsualRowCount = 3;
constexpr size_t kUsualTermCount = 12;

// Rows hold to within tolerance, so a turn small enough passes for none. Far out from the model,
// a turn that small still moves a face a long way: constraints that only tolerance lets agree, as
// if they were over-defined, can then all be met by going far. Such a solution is none. A body may
// go this many times the model's size, and the drive's own length, out of the box where the
// geometry of the region began.
constexpr double kFarthestGoing = 16;

constexpr double kFollowerWeight = 1e-3;
constexpr int kMaxPolishingSteps = 25;
constexpr int kMaxApproachHalvings = 3;
constexpr double kArrival = 1e-12;

double Largest(const std::vector<double>& numbers) {
  double largest = 0;
  for (double number : numbers) largest = std::max(largest, std::abs(number));
  return largest;
}

// A fixed scatter in [-1, 1].
double Scatter(int index) { return std::sin(1.0 + 2.4 * index * index); }

}  // namespace

Continuation::Continuation(System& system, const Region& region,
                           std::vector<const Constraint*> constraints, const Tolerance& tolerance,
                           Interrupt& interrupt)
    : system_(system),
      region_(region),
      constraints_(std::move(constraints)),
      tolerance_(tolerance),
      interrupt_(interrupt),
      consistentThroughout_(std::ranges::none_of(constraints_, &Constraint::unsatisfied)) {
  rows_.rows.reserve(kUsualRowCount * constraints_.size());
  rows_.terms.reserve(kUsualTermCount * constraints_.size());
  for (int column = 0; column < region.columns.size(); ++column) {
    const bool follows = system.bodies[region.columns.BodyOf(column)].kind == Body::Kind::kFollower;
    weights_.push_back(follows ? kFollowerWeight : 1);
  }
  bool first = true;
  for (int index : region.bodies) {
    const Body& body = system.bodies[index];
    if (body.kind != Body::Kind::kGeometry) continue;
    const Vec3& at = body.start.origin;
    lowest_ = first ? at
                    : Vec3(std::min(lowest_.x, at.x), std::min(lowest_.y, at.y),
                           std::min(lowest_.z, at.z));
    highest_ = first ? at
                     : Vec3(std::max(highest_.x, at.x), std::max(highest_.y, at.y),
                            std::max(highest_.z, at.z));
    first = false;
  }
}

Outcome Continuation::Solve() {
  Rewind();
  if (Follow(false) == Result::kSolved) return {true};
  Outcome outcome{false, violated_};
  Rewind();
  if (!stuck_) return outcome;

  // After the kick the hard constraints may hold, and show which of the others are in the way.
  const Result result = Follow(true);
  if (result == Result::kSolved) return {true};
  if (result == Result::kConflict && violated_[0]->strength != Strength::kHard) {
    outcome.violated = violated_;
  }
  Rewind();
  return outcome;
}

Continuation::Result Continuation::Follow(bool kick) {
  violated_.clear();
  double fraction = 0, step = 1;
  if (kick) {
    if (const Result result = Kick(); result != Result::kSolved) return result;
    fraction = step = kStepAfterKick;
  }

  int failures = 0, hardConflicts = 0;
  for (int count = 0; fraction < 1; ++count) {
    if (count == kMaxSteps || interrupt_.Poll()) return Result::kLost;
    EvaluateRows(fraction, true);
    bool stuck = false;
    const std::vector<double> tangent = LeastStep(ChooseBasis(&stuck));
    if (fraction == 0) stuck_ = stuck;
    const std::vector<char> basis = basis_;
    const std::vector<Shape> saved = Save();

    step = std::min({step, 1 - fraction, kMaxTurnPerStep / LargestTurn(tangent)});
    for (;; step /= 2) {
      const double next = 1 - fraction - step < kLeastStep * step ? 1 : fraction + step;
      const Result result = TakeStep(fraction, next, tangent, step > kTrustedStep);
      if (result == Result::kSolved) {
        fraction = next;
        break;
      }
      // Only a conflict among hard constraints that set out in agreement may be the step's fault.
      if (result == Result::kConflict &&
          (violated_[0]->strength != Strength::kHard || stuck_ || !consistentThroughout_ ||
           ++hardConflicts > kMaxHardConflicts)) {
        return result;
      }
      violated_.clear();
      if (++failures > kMaxFailedSteps || !(step > kLeastStep)) return Result::kLost;
      Restore(saved);
      basis_ = basis;
    }
    step *= 2;
  }
  return Result::kSolved;
}

// A constraint that is stationary at the start (an angle leaving zero, a link at dead centre)
// shows no way to go. A small push in any direction that the others allow gives it a slope.
Continuation::Result Continuation::Kick() {
  EvaluateRows(0, true);
  ChooseBasis();
  for (size_t i = 0; i < basis_.size(); ++i) {
    if (rows_.rows[i].constraint->strength != Strength::kHard) basis_[i] = false;
  }
  std::vector<double> push(region_.columns.size());
  for (int body : region_.bodies) {
    const int first = region_.columns.FirstOf(body);
    const int count = std::popcount(system_.bodies[body].freedoms & kRigidMotion);
    for (int column = first; column < first + count; ++column) {
      push[column] = kKick * system_.size * Scatter(column);
    }
  }
  Advance(push, 1);
  hadChoice_ = true;
  if (!Correct(0)) return Result::kLost;
  EvaluateRows(0, true);
  ChooseBasis();
  return Settle(kStepAfterKick, Body::kUnbounded);
}

Continuation::Result Continuation::TakeStep(double from, double to,
                                            const std::vector<double>& tangent, bool watchful) {
  Advance(tangent, to - from);
  const double leash = kLeash * Largest(tangent) * (to - from) + kLinearTolerance;
  return Settle(to, watchful && consistentThroughout_ ? leash : Body::kUnbounded);
}

Continuation::Result Continuation::Settle(double fraction, double leash) {
  if (!Correct(fraction, leash)) return Result::kLost;
  if (fraction < 1 && !consistentThroughout_) return Result::kSolved;
  violated_ = Violated();
  if (violated_.empty()) return Result::kSolved;

  const std::vector<Shape> saved = Save();
  if (ChangeBasis(fraction, leash) == Result::kSolved) return Result::kSolved;
  if (violated_[0]->strength != Strength::kHard || stuck_) return Result::kConflict;
  Restore(saved);
  return Relax(fraction) ? Result::kSolved : Result::kConflict;
}

// A row that was dependent where the step began may not be so here. Near a singular start such a
// row may be violated only at second order and yet ask for a long correction: one to another
// branch, which the leash refuses as it does for the step's own correction.
Continuation::Result Continuation::ChangeBasis(double fraction, double leash) {
  for (int changes = 0; changes < kMaxBasisChanges; ++changes) {
    EvaluateRows(fraction, true);
    ChooseBasis();
    if (IsBasisWithinTolerance() || !Correct(fraction, leash)) break;
    violated_ = Violated();
    if (violated_.empty()) return Result::kSolved;
  }
  return Result::kConflict;
}

// Where the solutions themselves are singular no basis is right. Levenberg-Marquardt steps on all
// rows need none. They are slower, and cannot tell which row is to blame.
bool Continuation::Relax(double fraction) {
  std::ranges::fill(basis_, true);
  hadChoice_ = true;
  double caution = 1;
  EvaluateRows(fraction, true);
  for (int count = 0, slowSteps = 0; count < kMaxRelaxations && slowSteps < kMaxSlowSteps;
       ++count) {
    if (HasBasisConverged()) break;
    const double misfit = BasisMisfit();
    std::vector<std::span<const Term>> terms;
    std::vector<double> right;
    for (const Rows::Row& row : rows_.rows) {
      terms.push_back(rows_.TermsOf(row));
      right.push_back(-row.value);
    }
    const double damping = std::max(caution * misfit / system_.size, kLeastDamping);
    const std::vector<double> step = SolveDamped(terms, right, region_.columns.size(), damping);
    if (step.empty()) break;

    const std::vector<Shape> saved = Save();
    Advance(step, 1);
    EvaluateRows(fraction, true);
    slowSteps = BasisMisfit() < kSlowProgress * misfit ? 0 : slowSteps + 1;
    const bool better = BasisMisfit() < misfit;
    caution *= better ? 1 / kCautionFactor : kCautionFactor;
    if (better) continue;
    Restore(saved);
    EvaluateRows(fraction, true);
  }
  return IsBasisWithinTolerance();
}

// Damped Newton steps on the basis. It leaves the values of all rows up to date.
bool Continuation::Correct(double fraction, double leash) {
  EvaluateRows(fraction, false);
  for (int count = 0; count < kMaxCorrections && !HasBasisConverged(); ++count) {
    const double misfit = BasisMisfit();
    if (!std::isfinite(misfit)) return false;
    const bool acceptable = IsBasisWithinTolerance();

    EvaluateRows(fraction, true);
    Elimination elimination;
    elimination.AddUnknowns(region_.columns.size());
    for (size_t i = 0; i < basis_.size(); ++i) {
      const Rows::Row& row = rows_.rows[i];
      if (basis_[i]) elimination.Add(rows_.TermsOf(row), row.value, kBasisTolerance);
    }
    const std::vector<double> step = LeastStep(elimination);
    if (count == 0 && Largest(step) > leash) return false;

    const std::vector<Shape> saved = Save();
    double scale = std::min(1.0, kMaxTurnPerCorrection / LargestTurn(step));
    for (int dampings = 0;; ++dampings, scale /= 2) {
      Advance(step, scale);
      EvaluateRows(fraction, false);
      if (BasisMisfit() < misfit) break;
      Restore(saved);
      if (!acceptable && dampings < kMaxDampings) continue;
      EvaluateRows(fraction, false);
      return acceptable;
    }
    // Rounding has set in.
    if (acceptable && BasisMisfit() > misfit / 2) break;
  }
  return IsBasisWithinTolerance();
}

void Continuation::EvaluateRows(double fraction, bool derivatives) {
  rows_.Clear();
  for (size_t i = 0; i < constraints_.size(); ++i) {
    system_.LookAhead(constraints_, i);
    system_.Evaluate(*constraints_[i], fraction, derivatives ? &region_.columns : nullptr, rows_);
  }
}

// With `stuck`, the elimination is that of the tangent, and the flag is set if a hard constraint
// cannot follow it.
Elimination Continuation::ChooseBasis(bool* stuck) {
  const double fastest = rows_.Largest(&Rows::Row::rate);

  Elimination elimination;
  elimination.AddUnknowns(region_.columns.size());
  basis_.clear();
  for (const Rows::Row& row : rows_.rows) {
    const auto verdict = elimination.Add(rows_.TermsOf(row), stuck ? row.rate : 0);
    basis_.push_back(verdict == Elimination::Verdict::kIndependent);
    if (stuck && !basis_.back() && row.constraint->strength == Strength::kHard &&
        std::abs(elimination.remainder()) > kRankTolerance * fastest) {
      *stuck = true;
    }
  }
  return elimination;
}

std::vector<double> Continuation::LeastStep(const Elimination& elimination) {
  return NearestSolution(elimination, std::vector<double>(weights_.size()), weights_, hadChoice_);
}

double Continuation::BasisMisfit() const {
  double sum = 0;
  for (size_t i = 0; i < basis_.size(); ++i) {
    if (basis_[i]) sum += rows_.rows[i].value * rows_.rows[i].value;
  }
  return std::sqrt(sum);
}

bool Continuation::HasBasisConverged() const {
  const Tolerance limit{kConvergence * system_.reach, kConvergence};
  for (size_t i = 0; i < basis_.size(); ++i) {
    if (basis_[i] && !system_.IsWithin(rows_.rows[i], limit)) return false;
  }
  return true;
}

bool Continuation::IsBasisWithinTolerance() const {
  for (size_t i = 0; i < basis_.size(); ++i) {
    if (basis_[i] && !system_.IsWithin(rows_.rows[i], tolerance_)) return false;
  }
  return true;
}

std::vector<const Constraint*> Continuation::Violated() const {
  std::vector<const Constraint*> violated;
  for (const Rows::Row& row : rows_.rows) {
    if (system_.IsWithin(row, tolerance_)) continue;
    if (violated.empty() || violated.back() != row.constraint) violated.push_back(row.constraint);
  }
  return violated;
}

bool Continuation::Holds() {
  EvaluateRows(1, false);
  return Violated().empty() &&
         std::ranges::all_of(region_.bodies, [&](int body) { return system_.IsInBounds(body); }) &&
         !HasRunOff();
}

bool Continuation::HasRunOff() {
  Rows sources;
  for (const Constraint* constraint : constraints_) {
    if (constraint->IsSource()) system_.Evaluate(*constraint, 1, &region_.columns, sources);
  }
  const double margin = kFarthestGoing * (system_.size + sources.Largest(&Rows::Row::rate));
  const auto outside = [&](double at, double low, double high) {
    return at < low - margin || at > high + margin;
  };
  return std::ranges::any_of(region_.bodies, [&](int index) {
    const Body& body = system_.bodies[index];
    if (body.kind != Body::Kind::kGeometry) return false;
    const Vec3 at = body.start.origin + ShiftOf(body);
    if (outside(at.x, lowest_.x, highest_.x) || outside(at.y, lowest_.y, highest_.y) ||
        outside(at.z, lowest_.z, highest_.z)) {
      return true;
    }
    return std::ranges::any_of(std::array{0, 1}, [&](int i) {
      return std::abs(body.now.sizes[i] - body.start.sizes[i]) * body.sizeScales[i] > margin;
    });
  });
}

// ---- Moving along the solutions ----

void Continuation::Approach(const std::vector<Goal>& goals, int maxSteps) {
  std::vector<double> target(weights_.size()), weights = weights_;
  const auto measure = [&] {
    double sum = 0;
    for (const auto& [body, shape, weight] : goals) {
      const int first = region_.columns.FirstOf(body);
      system_.StepsTowards(body, shape, &target[first]);
      for (int column = first; column < first + system_.bodies[body].ColumnCount(); ++column) {
        weights[column] = weight * weights_[column];
        sum += std::pow(weights[column] * target[column], 2);
      }
    }
    return sum;
  };

  double distance = measure();
  for (int count = 0; count < maxSteps && !interrupt_.Poll(); ++count) {
    EvaluateRows(1, true);
    const std::vector<double> step = NearestSolution(ChooseBasis(), target, weights, hadChoice_);
    if (Largest(step) < kArrival * system_.size) return;

    const std::vector<Shape> saved = Save();
    double scale = std::min(1.0, kMaxTurnPerStep / LargestTurn(step));
    for (int halvings = 0;; ++halvings, scale /= 2) {
      Advance(step, scale);
      if (Correct(1) && Holds() && measure() <= distance * (1 + kConvergence)) break;
      Restore(saved);
      if (halvings == kMaxApproachHalvings) return;
    }
    distance = measure();
  }
}

void Continuation::TakeBackNeedlessMotion() {
  if (!hadChoice_) return;
  std::vector<Goal> goals;
  for (int body : region_.bodies) goals.push_back({body, system_.bodies[body].start, 1});
  Approach(goals, kMaxPolishingSteps);
}

// ---- The bodies ----

double Continuation::LargestTurn(const std::vector<double>& step) const {
  double largest = 0;
  for (int body : region_.bodies) {
    const unsigned freedoms = system_.bodies[body].freedoms;
    const double* turns = &step[region_.columns.FirstOf(body)] + std::popcount(freedoms & kSlides);
    double square = 0;
    for (int i = 0; i < std::popcount(freedoms & kTurns); ++i) square += turns[i] * turns[i];
    largest = std::max(largest, square);
  }
  return std::sqrt(largest) / system_.size;
}

void Continuation::Advance(const std::vector<double>& step, double scale) {
  for (int body : region_.bodies) {
    system_.Advance(body, &step[region_.columns.FirstOf(body)], scale);
  }
}

std::vector<Shape> Continuation::Save() const {
  std::vector<Shape> shapes;
  shapes.reserve(region_.bodies.size());
  for (int body : region_.bodies) shapes.push_back(system_.bodies[body].now);
  return shapes;
}

void Continuation::Restore(const std::vector<Shape>& shapes) {
  for (size_t i = 0; i < shapes.size(); ++i) system_.bodies[region_.bodies[i]].now = shapes[i];
}

void Continuation::Rewind() { system_.Rewind(region_.bodies); }

}  // namespace PEXOL160000
