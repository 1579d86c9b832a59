// One solve for the application's values, with as little motion as there can be.
//
// Least squares alone would smear small tilts and changes of size over everything that is free.
// So first *holds* are tried, just as rules are but against this one drive: each size, then each
// orientation, then each whole body, the farthest from the drivers first. Only what is left after
// them is minimised.
//
// The analysis judges at the start which bodies the drive reaches. Further along, the way may need
// one that it left out: a point on a round that the round has to carry once it can no longer roll
// round the point. When the bodies it reached cannot go all the way, the bodies at their border,
// which their constraints would otherwise hold where they are, are let in too, each held where it
// can stay. The rules on those bodies then give way, for they were imposed only because nothing
// seemed to reach them; while the evaluation lives they are reported as not imposed.

#pragma once

#include <optional>
#include <set>
#include <span>

#include "solving/analysis.h"

namespace PEXOL160000 {

// What has become of a body, as the application is told.
struct Change {
  int bits = kChangeNone;
  Frame motion;
  double first = 0, second = 0;
};

// The bodies of the analysis stay at the solution for as long as this object lives.
class Evaluation {
 public:
  Evaluation(Analysis& analysis, Interrupt& interrupt);
  ~Evaluation();  // Puts back the rules' statuses as the analysis left them.
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  bool solved() const { return solved_; }

  // Of the solve itself. That of the analysis comes first.
  const Diagnosis& diagnosis() const { return diagnosis_; }

  Change ChangeOf(int body) const;

 private:
  bool Solve();
  bool SolveWithBorder(Analysis& analysis);
  void ListHolds();
  bool SolveWith(size_t holdCount);
  std::vector<const Constraint*> ChooseHolds(size_t holdCount,
                                             const std::set<const Constraint*>& released);
  // A solve of the region under these holds, from the start and back to it.
  struct Attempt {
    bool solved;  // And the solution holds.
    bool lost;    // Without a conflict: the way to the goal was lost.
  };
  Attempt TrySolve(std::span<const Constraint* const> holds) const;
  Continuation Under(std::span<const Constraint* const> holds) const;
  void MakeExact(const std::vector<const Constraint*>& holds, Continuation& continuation);
  void RecordChanges();

  System& system_;
  Interrupt& interrupt_;
  const Region* region_ = nullptr;
  std::vector<Constraint> holds_;  // In the order of trying.
  std::vector<size_t> stageEnds_;  // Where the holds of each kind end.
  long secondChanceBudget_;

  std::optional<Region> widened_;  // With the border, once the moving region has failed.
  std::vector<std::pair<Rule*, RuleStatus>> givenWay_;  // With their statuses before.

  bool solved_ = false;
  std::vector<int> touched_;
  std::unordered_map<int, Change> changes_;
  Diagnosis diagnosis_;
};

}  // namespace PEXOL160000
