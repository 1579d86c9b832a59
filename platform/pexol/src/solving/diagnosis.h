// Tells which nodes are to blame when a model cannot be solved.

#pragma once

#include <unordered_map>

#include "model/graph.h"
#include "solving/continuation.h"

namespace PEXOL160000 {

// From the most telling to the least.
enum class Fault { kUnsupported, kOverDefined, kInconsistent, kNoSolution };

class Diagnosis {
 public:
  struct Finding {
    Fault fault;
    Node* node;  // The dimension or equation that showed it; null for a drag.
  };

  void BlameUnsupported(Node& node);

  // For a region whose goal was not reached, although nothing in it is in conflict.
  void BlameAll(const System& system, const Region& region);

  // Traces each violated constraint back to those that determine it.
  void BlameConflicts(System& system, const Region& region,
                      const std::vector<const Constraint*>& violated);

  bool IsSound() const { return findings_.empty(); }
  const std::vector<Finding>& findings() const { return findings_; }
  std::optional<Fault> FaultOf(const Node& node) const;

  // Each holds dimensions and equations, then the sets and the fixed nodes that they end on.
  const std::vector<std::vector<Node*>>& regions() const { return regions_; }

 private:
  void Blame(Node* node, Fault fault);
  void AddRegion(const std::vector<const Constraint*>& constraints, const Constraint& culprit);

  std::vector<Finding> findings_;
  std::unordered_map<const Node*, Fault> faults_;
  std::vector<std::vector<Node*>> regions_;
};

}  // namespace PEXOL160000
