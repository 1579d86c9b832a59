// Snapshots of the node statuses that a depth search left, and their comparison.

#include "configure/behaviour_graph/behaviour_graph_status.h"

#include "configure/behaviour_graph/behaviour_graph.h"

namespace ZELMOUNIT017 {

// Reads node statuses from the graph through an interface, sorts the pairs into sets by status,
// and compares two such snapshots. The graph must outlive the interface object, which only points
// to it; the summary keeps its own copies.
std::vector<RefDefPair> BehaviorGraphRefDefGetNodeStatusInterface::GetRefDefPairsOfInterest() {
  return graph_->GetAllRefDefPairs();
}

BehaviourGraphObject::BFSNodeStatus BehaviorGraphRefDefGetNodeStatusInterface::GetStatusForRDP(
    const RefDefPair& pair) {
  return graph_->GetStatusForRefDefPair(pair);
}

BehaviourGraphStatusSummary::BehaviourGraphStatusSummary(RefDefGetNodeStatusInterface& statuses)
    : pairs_(statuses.GetRefDefPairsOfInterest()) {
  // A pair lands in at most one set, since it has one status when read.
  for (const RefDefPair& pair : pairs_) {
    switch (statuses.GetStatusForRDP(pair)) {
      case BehaviourGraphObject::BFSNodeStatusUnvisited:
        unvisited_.insert(pair);
        break;
      case BehaviourGraphObject::BFSNodeStatusExpandedOwningObjects:
        expanded_.insert(pair);
        break;
      case BehaviourGraphObject::BFSNodeStatusNotConfiguredOrNotAbleToMove:
        stopped_.insert(pair);
        break;
      default:
        break;  // Still queued, or bad: recorded nowhere.
    }
  }
}

bool BehaviourGraphStatusSummary::AreThereDifferenceBetween(const BehaviourGraphStatusSummary& a,
                                                            const BehaviourGraphStatusSummary& b) {
  // A pair that goes from unvisited to queued enters no other set, yet still counts as a
  // difference because it leaves the unvisited one.
  return a.pairs_.size() != b.pairs_.size() || a.unvisited_ != b.unvisited_ ||
         a.stopped_ != b.stopped_ || a.expanded_ != b.expanded_;
}

}  // namespace ZELMOUNIT017
