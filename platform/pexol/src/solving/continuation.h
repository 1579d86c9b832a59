// Moves a part of a system from its start to its goal, in steps that keep it on one branch of
// solutions.
//
// Each step predicts along the tangent and corrects by Newton's method. Redundant rows look
// independent once the model is off its constraints, so the corrector works on the *basis*: the
// rows that were independent where the step began. Earlier rows win, so that if not all can hold,
// those left violated are the weakest in the conflict.

#pragma once

#include <functional>

#include "solving/system.h"

namespace PEXOL160000 {

// The bodies that may move, and the constraints on them, strongest first.
struct Region {
  std::vector<int> bodies;  // Nearest to the sources first.
  std::vector<int> depths;  // How many constraints lie between each of them and a source.
  Columns columns;
  std::vector<const Constraint*> constraints;
};

// Asks the application whether to stop, and remembers if it said so.
class Interrupt {
 public:
  Interrupt() = default;
  explicit Interrupt(std::function<bool()> ask) : ask_(std::move(ask)) {}

  bool Poll() { return raised_ = raised_ || (ask_ && ask_()); }
  bool raised() const { return raised_; }

 private:
  std::function<bool()> ask_;
  bool raised_ = false;
};

struct Outcome {
  bool solved = false;

  // If there are any, all other constraints could hold. If not, the way to the goal was lost.
  std::vector<const Constraint*> violated;
};

class Continuation {
 public:
  struct Goal {
    int body;
    Shape shape;
    double weight;
  };

  // `constraints` replace those of the region.
  Continuation(System& system, const Region& region, std::vector<const Constraint*> constraints,
               const Tolerance& tolerance, Interrupt& interrupt);

  // Starts from the start model. The bodies stay at the solution, or go back if there is none.
  Outcome Solve();

  // Moves along the solutions for as long as that brings the bodies nearer to these goals.
  void Approach(const std::vector<Goal>& goals, int maxSteps);

  // The same, towards the start model. It has an effect only if the solve had freedom to spare.
  void TakeBackNeedlessMotion();

  // Whether every constraint holds at its goal, and the bodies are within reach of the model.
  bool Holds();

  void Rewind();

 private:
  enum class Result { kSolved, kConflict, kLost };

  Result Follow(bool kick);
  Result Kick();
  Result TakeStep(double from, double to, const std::vector<double>& tangent, bool watchful);
  Result ChangeBasis(double fraction, double leash);
  bool Relax(double fraction);
  Result Settle(double fraction, double leash);
  bool Correct(double fraction, double leash = Body::kUnbounded);

  void EvaluateRows(double fraction, bool derivatives);
  Elimination ChooseBasis(bool* stuck = nullptr);
  std::vector<double> LeastStep(const Elimination& elimination);
  double BasisMisfit() const;
  bool HasBasisConverged() const;
  bool IsBasisWithinTolerance() const;
  std::vector<const Constraint*> Violated() const;
  bool HasRunOff();

  double LargestTurn(const std::vector<double>& step) const;
  void Advance(const std::vector<double>& step, double scale);
  std::vector<Shape> Save() const;
  void Restore(const std::vector<Shape>& shapes);

  System& system_;
  const Region& region_;
  const std::vector<const Constraint*> constraints_;
  const Tolerance tolerance_;
  Interrupt& interrupt_;
  std::vector<double> weights_;  // Of each column, in a least step.
  bool consistentThroughout_;    // Whether all rows can be expected to hold on the way, too.
  Vec3 lowest_, highest_;        // The box of where the geometry of the region starts.

  Rows rows_;
  std::vector<char> basis_;
  std::vector<const Constraint*> violated_;
  bool stuck_ = false;  // At the start, a hard constraint cannot follow its goal.
  bool hadChoice_ = false;
};

}  // namespace PEXOL160000
