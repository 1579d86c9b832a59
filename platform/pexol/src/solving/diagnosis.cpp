#include "solving/diagnosis.h"

#include <algorithm>
#include <map>
#include <set>

namespace PEXOL160000 {
namespace {

// Tracing may cost as much as the model is large, for each conflict.
constexpr size_t kMaxTracedConflicts = 64;

// A dependent row of a violated constraint.
struct Suspect {
  int row;
  bool blocks;  // It disagrees with the earlier rows already in its rate.
};

// Finds the combination of independent rows that cancels each suspect, by eliminating the
// transposed system. Its unknowns are the weights of the rows, and the suspects drive it.
class Tracer {
 public:
  Tracer(System& system, const Region& region, const std::vector<const Constraint*>& culprits) {
    for (const Constraint* constraint : region.constraints) {
      if (constraint->strength != Strength::kHard) continue;
      system.Evaluate(*constraint, 0, &region.columns, rows_);
    }
    FindDependentRows(region.columns.size(), {culprits.begin(), culprits.end()});
    EliminateTransposed(region.columns.size());
  }

  // In the order of the region.
  std::vector<const Constraint*> Trace(const Constraint& culprit) const {
    std::vector<const Constraint*> involved;
    for (size_t row = 0; row < rows_.rows.size(); ++row) {
      const Constraint* constraint = rows_.rows[row].constraint;
      if (!involved.empty() && involved.back() == constraint) continue;
      if (constraint == &culprit || Cancels(columnOfRow_[row], culprit))
        involved.push_back(constraint);
    }
    return involved;
  }

 private:
  void FindDependentRows(int columnCount, const std::set<const Constraint*>& culprits) {
    const double fastest = rows_.Largest(&Rows::Row::rate);
    Elimination elimination;
    elimination.AddUnknowns(columnCount);
    std::vector<Suspect> suspects;
    std::set<const Constraint*> blocking;
    for (const Rows::Row& row : rows_.rows) {
      const int index = static_cast<int>(columnOfRow_.size());
      const auto verdict = elimination.Add(rows_.TermsOf(row), row.rate);
      const bool independent = verdict == Elimination::Verdict::kIndependent;
      columnOfRow_.push_back(independent ? AddColumn(index, false) : kNone);
      if (independent || !culprits.contains(row.constraint)) continue;
      suspects.push_back({index, std::abs(elimination.remainder()) > kRankTolerance * fastest});
      if (suspects.back().blocks) blocking.insert(row.constraint);
    }

    // A conflict of higher order shows in no rate, so any dependent row may be the cause.
    for (const auto& [row, blocks] : suspects) {
      if (blocks || !blocking.contains(rows_.rows[row].constraint)) {
        columnOfRow_[row] = AddColumn(row, true);
      }
    }
  }

  int AddColumn(int row, bool drives) {
    rowOfColumn_.push_back(row);
    return drives ? transposed_.AddDrive() : transposed_.AddUnknowns(1);
  }

  // The short equations go first, so that the long ones of much used bodies find little to do.
  void EliminateTransposed(int columnCount) {
    std::vector<std::vector<Term>> equations(columnCount);
    for (int column = 0; column < std::ssize(rowOfColumn_); ++column) {
      for (const Term& term : rows_.TermsOf(rows_.rows[rowOfColumn_[column]])) {
        equations[term.column].push_back({column, term.coefficient});
      }
    }
    std::ranges::stable_sort(equations, {}, &std::vector<Term>::size);
    for (const std::vector<Term>& equation : equations) transposed_.Add(equation);
  }

  bool Cancels(int column, const Constraint& culprit) const {
    if (column == kNone || !transposed_.IsPivot(column)) return false;
    return std::ranges::any_of(transposed_.Expression(column), [&](const Term& term) {
      return std::abs(term.coefficient) > kRankTolerance && transposed_.IsDrive(term.column) &&
             rows_.rows[rowOfColumn_[term.column]].constraint == &culprit;
    });
  }

  Rows rows_;
  std::vector<int> columnOfRow_, rowOfColumn_;
  Elimination transposed_;
};

// The sets and the fixed nodes that make an end of a dimension what it is.
void CollectAnchors(GNode& end, std::map<int, Node*>& anchors) {
  if (end.fixed) anchors.emplace(end.id, &end);
  if (!end.set || !anchors.emplace(end.set->id, end.set).second) return;
  if (end.set->fixedMemberCount == 0) return;
  for (const auto& [id, member] : end.set->members) {
    if (member->fixed) anchors.emplace(id, member);
  }
}

}  // namespace

// A node's first fault stands, and what it ends on shares it.
void Diagnosis::Blame(Node* node, Fault fault) {
  if (!node || !faults_.emplace(node, fault).second) return;
  for (const Node* support : node->supports) faults_.emplace(support, fault);
}

void Diagnosis::BlameUnsupported(Node& node) {
  findings_.push_back({Fault::kUnsupported, &node});
  Blame(&node, Fault::kUnsupported);
}

void Diagnosis::BlameAll(const System& system, const Region& region) {
  for (const Constraint* constraint : region.constraints) {
    if (constraint->strength != Strength::kHard) continue;
    if (constraint->IsSource()) findings_.push_back({Fault::kNoSolution, constraint->node});
    Blame(constraint->node, Fault::kNoSolution);
  }
  for (int body : region.bodies) {
    for (Node* node : system.bodies[body].nodes) Blame(node, Fault::kNoSolution);
  }
}

void Diagnosis::BlameConflicts(System& system, const Region& region,
                               const std::vector<const Constraint*>& violated) {
  const size_t tracedCount = std::min(violated.size(), kMaxTracedConflicts);
  const Tracer tracer(system, region, {violated.begin(), violated.begin() + tracedCount});
  for (size_t i = 0; i < tracedCount; ++i) AddRegion(tracer.Trace(*violated[i]), *violated[i]);
  for (const Constraint* constraint : violated) Blame(constraint->node, findings_.back().fault);
}

void Diagnosis::AddRegion(const std::vector<const Constraint*>& constraints,
                          const Constraint& culprit) {
  const bool driven = std::ranges::any_of(constraints, &Constraint::driver);
  const Fault fault = driven ? Fault::kOverDefined : Fault::kInconsistent;
  findings_.push_back({fault, culprit.node});

  std::map<int, Node*> dimensions, anchors;
  for (const Constraint* constraint : constraints) {
    if (!constraint->node) continue;
    Blame(constraint->node, fault);
    dimensions.emplace(constraint->node->id, constraint->node);
    for (Node* support : constraint->node->supports) {
      if (support->kind == NodeKind::kGNode) CollectAnchors(static_cast<GNode&>(*support), anchors);
    }
  }
  std::vector<Node*>& region = regions_.emplace_back();
  for (const auto* nodes : {&dimensions, &anchors}) {
    for (const auto& [id, node] : *nodes) region.push_back(node);
  }
}

std::optional<Fault> Diagnosis::FaultOf(const Node& node) const {
  const auto found = faults_.find(&node);
  if (found == faults_.end()) return std::nullopt;
  return found->second;
}

}  // namespace PEXOL160000
