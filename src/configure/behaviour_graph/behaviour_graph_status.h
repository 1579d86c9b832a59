#pragma once

// A snapshot of where the last depth search left each node (unvisited, expanded, or stopped
// because the solver does not let it move), so that the graph can tell whether a search changed
// anything that matters. The snapshot reads the graph through a small interface, so that it does
// not depend on the graph.

#include <set>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class BehaviourGraph;

class RefDefGetNodeStatusInterface {
 public:
  virtual ~RefDefGetNodeStatusInterface() = default;
  virtual std::vector<RefDefPair> GetRefDefPairsOfInterest() = 0;
  // The pair must be one of those of interest.
  virtual BehaviourGraphObject::BFSNodeStatus GetStatusForRDP(const RefDefPair& pair) = 0;
};

// Every node of the graph, in ref-def pair order.
class BehaviorGraphRefDefGetNodeStatusInterface : public RefDefGetNodeStatusInterface {
 public:
  explicit BehaviorGraphRefDefGetNodeStatusInterface(BehaviourGraph* graph) : graph_(graph) {}
  std::vector<RefDefPair> GetRefDefPairsOfInterest() override;
  BehaviourGraphObject::BFSNodeStatus GetStatusForRDP(const RefDefPair& pair) override;

 private:
  BehaviourGraph* graph_;  // Not owned.
};

class BehaviourGraphStatusSummary {
 public:
  using PairSet = std::set<RefDefPair, RefDefPairLessThan>;

  // A pair still queued, or of a bad status, is counted among those of interest and recorded in
  // no set.
  explicit BehaviourGraphStatusSummary(RefDefGetNodeStatusInterface& statuses);

  // True when the numbers of pairs differ, or the unvisited, stopped or expanded sets do. The
  // pairs themselves are not compared, only their number.
  static bool AreThereDifferenceBetween(const BehaviourGraphStatusSummary& a,
                                        const BehaviourGraphStatusSummary& b);

  const std::vector<RefDefPair>& GetPairsOfInterest() const { return pairs_; }
  const PairSet& GetUnvisitedPairs() const { return unvisited_; }
  const PairSet& GetExpandedPairs() const { return expanded_; }
  const PairSet& GetStoppedPairs() const { return stopped_; }

 private:
  std::vector<RefDefPair> pairs_;
  PairSet unvisited_;
  PairSet expanded_;
  PairSet stopped_;
};

}  // namespace ZELMOUNIT017
