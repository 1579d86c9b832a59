#pragma once

// The behaviour graph's answers to the tipping rule priority: depths from the seeds, whether a
// pair is fixed, and what is rigidly tied to it. One is made on the stack for each update and
// dropped afterwards; its cache of fixed answers lives no longer.

#include <map>
#include <vector>

#include "configure/behaviour_graph/tipping_rule_priority.h"

namespace ZELMOUNIT017 {

class BehaviourGraph;

class TippingUpdateBehaviourGraphWrapper : public TippingUpdateInterface {
 public:
  explicit TippingUpdateBehaviourGraphWrapper(BehaviourGraph* graph) : graph_(graph) {}

  // The node's least depth from the seeds; -1 without a node or for one not reached.
  int GetDepthForRefDefPair(const RefDefPair& pair) override;
  // Asked of the graph once per entity tag: a later pair of another instance gets the same answer.
  bool IsRefDefPairFixed(const RefDefPair& pair) override;
  // The graph's answer with every copy of the pair itself removed.
  std::vector<RefDefPair> GetRigidlyConnectedRefDefPairs(const RefDefPair& pair) override;
  bool GetInfoCollector(InfoCollector*& collector) override;

 private:
  BehaviourGraph* graph_;  // Not owned.
  std::map<Tag, bool> fixed_;
};

}  // namespace ZELMOUNIT017
