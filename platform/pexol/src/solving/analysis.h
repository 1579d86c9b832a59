// Decides, at the start model, which rules can be imposed and what the drivers can move.
//
// The first verdict comes from derivatives. Each driver has a drive column of its own, and all
// that is unsatisfied shares one; a rule is rejected if its rows would tie one of those. What
// hangs together with them through the pivots' expressions is *reached*, so a face that is tied
// only to an orientation that cannot change never is.
//
// Derivatives mislead at tangent and dead-centre positions, so the verdict is then put to a
// *probe*: a real solve with every driver moved a little.

#pragma once

#include "solving/builder.h"
#include "solving/diagnosis.h"

namespace PEXOL160000 {

class Analysis {
 public:
  Analysis(Graph& graph, const Reader& reader, Interrupt& interrupt);

  // ---- Deciding ----

  // Takes in the nodes that are new in the graph. The constructor has done so once.
  void Absorb();
  void AddDrag(const Drag& drag);

  // Whether the graph has changed in a way that only a new analysis can take in.
  bool IsOutdated() const;

  // Gives the rule its status. Later changes may revise it.
  void Try(Rule& rule, bool rejectOutright);

  // Probes the hard constraints alone. Without `always` it does so only if a row seems blocked.
  void CheckHardConstraints(bool always);

  // Probes with the rules, and rejects those that turn out to be in the way.
  void CheckRules();

  // The nodes that have been reached since the last call.
  std::vector<Node*> TakeReached() { return std::exchange(newlyReached_, {}); }

  // The motions nearest to those of the drags that the hard constraints allow.
  std::vector<Drag> Attainable(std::vector<Drag> drags);

  // ---- The outcome ----

  const std::vector<Constraint*>& sources() const { return sources_; }
  const Diagnosis& diagnosis() const { return diagnosis_; }

  // Empty for a node that is not in the analysis.
  BodyList BodiesOf(const Node& node) const;
  bool IsReached(int body) const { return body < std::ssize(reached_) && reached_[body]; }
  bool CanMove(int body);
  bool IsDetermined(int body) const;

  // The bodies that can move, with the constraints in force on them.
  const Region& MovingRegion();

  // The moving region and the bodies at its border, which its constraints would hold where they
  // are, with the constraints in force on them all.
  Region MovingRegionAndBorder();

  System& system() { return system_; }
  Builder& builder() { return builder_; }

 private:
  struct Trial {
    Rule* rule;
    ShortList<int, 2> constraints;
    bool rejected;        // For good, whatever its rows say.
    bool proven = false;  // A probe has held it although its rows seem blocked.
  };

  using RowList = std::vector<std::vector<Term>>;

  void NumberNewBodies();
  int AddDriveColumn();
  void AppendRows(Constraint& constraint, RowList& list);
  bool TakeHardRows();
  void Decide(int index);
  bool HoldsDespiteItsRows(Trial& trial);
  void SpreadReach();
  void Reach(int body);
  void Replay();

  template <class Admit>
  Region Gather(const std::vector<int>& seeds, Admit admit) const;
  Region Component() const;
  Outcome Probe(const Region& region, int ruleCount);
  double ProbeReach(const Region& region) const;
  void NoteProbedMotion(const Region& region);
  void Blame(const Region& region, const Outcome& outcome);
  int FirstRuleInTheWay(const Region& region);
  bool IsDriven(int body);

  Graph& graph_;
  Interrupt& interrupt_;
  System system_;
  Builder builder_;
  Diagnosis diagnosis_;
  const long reworkCount_;
  int absorbedNodes_ = 0;
  size_t blamedFaulty_ = 0;
  std::vector<Trial> trials_;
  long secondChanceBudget_;

  // The elimination so far. A replay starts all this afresh.
  struct Ranks {
    Elimination elimination;
    Columns columns;
    std::vector<int> driveColumns;
    std::vector<char> marks;  // Columns that have been joined to a drive column at some time.
    std::optional<std::vector<char>> liveMarks;  // Those that are joined now, if that is known.
    int numberedBodies = 0;
    int takenConstraints = 0;
    int mendingColumn = kNone;  // Shared by all that is unsatisfied.
    double mendingScale = 0;
    bool blocked = false;
  } ranks_;
  std::vector<Constraint*> sources_;
  std::vector<int> sourceIndices_;  // The same, as places in the system.
  Rows rows_;

  std::vector<char> reached_;  // By body, as is the next.
  std::vector<char> probed_;   // Moved by the last probe without being live.
  std::vector<Node*> newlyReached_;
  bool unshielded_ = false;  // A constraint has lost its shield, so its rows have changed.
  std::optional<Region> movingRegion_;
  mutable std::vector<char> gathered_;  // By constraint: a scratch of Gather, left all clear.
};

}  // namespace PEXOL160000
