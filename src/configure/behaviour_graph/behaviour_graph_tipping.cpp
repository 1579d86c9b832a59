// What the tipping rule priority learns from the graph: depths from the seeds, which pairs are
// fixed, and which are rigidly tied to each other through the solver's rigid groups.

#include <algorithm>
#include <set>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/tipping_update_behaviour_graph_wrapper.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

namespace {

RefDefPair Definition(Tag entity) { return RefDefPair{entity, nullptr}; }

}  // namespace

// ---- The wrapper ----

int TippingUpdateBehaviourGraphWrapper::GetDepthForRefDefPair(const RefDefPair& pair) {
  BehaviourNode* node = graph_->FindBehaviourNode(pair);
  return node ? node->GetMinDepthFromSeed() : -1;
}

bool TippingUpdateBehaviourGraphWrapper::IsRefDefPairFixed(const RefDefPair& pair) {
  const auto cached = fixed_.find(pair.entity);
  if (cached != fixed_.end()) return cached->second;
  const bool fixed = !graph_->IsRDPAbleToMoveAndNotFixedByTippingPointData(pair);
  fixed_.emplace(pair.entity, fixed);
  return fixed;
}

std::vector<RefDefPair> TippingUpdateBehaviourGraphWrapper::GetRigidlyConnectedRefDefPairs(
    const RefDefPair& pair) {
  std::vector<RefDefPair> pairs;
  graph_->GetRigidlyConnectedRefDefPairs(pair, pairs);
  std::erase(pairs, pair);
  return pairs;
}

bool TippingUpdateBehaviourGraphWrapper::GetInfoCollector(InfoCollector*& collector) {
  Interaction* interaction = graph_->GetInteraction();
  if (!interaction) return false;
  collector = &interaction->GetInfoCollector();
  return true;
}

// ---- The graph's answers ----

bool BehaviourGraph::IsRDPAbleToMoveAndNotFixedByTippingPointData(const RefDefPair& pair) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  bool able = false;
  if (solver) solver->IsAbleToMove(pair, able);
  if (!able) return false;
  Interaction* interaction = GetInteraction();
  if (interaction->GetSLBUtils().GetGeometricClass(pair.entity) != EntityClass::kPoint) return true;
  // A point that moves with an identical class stays where any member is held by tipping points.
  std::vector<RefDefPair> members;
  if (!EquivalenceClass::RefDefPairGetUsingIdenticalClass(interaction, Definition(pair.entity),
                                                          nullptr, &members)) {
    return true;
  }
  return std::none_of(members.begin(), members.end(), [&](const RefDefPair& member) {
    return solver->IsVertexUnableToMoveDueToTippingPointData(member.entity);
  });
}

void BehaviourGraph::GetRigidlyConnectedRefDefPairs(const RefDefPair& pair,
                                                    RefDefPairs& pairs) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  Interaction* interaction = GetInteraction();
  if (!solver || !interaction) return;
  const SLBUtils& slb = interaction->GetSLBUtils();
  const Solver::RigidGroupsByPair& byPair = solver->GetRigidGroups();

  // The groups of the pair, or those that hold both edges of a vertex where exactly two meet.
  std::vector<RigidGroup*> groups;
  if (const auto own = byPair.find(pair); own != byPair.end()) {
    groups = own->second;
  } else if (std::vector<Tag> edges;
             slb.IsVertex(pair.entity) && slb.VertexGetOrientedEdges(pair.entity, edges) == 2) {
    const auto first = byPair.find(Definition(edges[0]));
    const auto second = byPair.find(Definition(edges[1]));
    if (first == byPair.end() || second == byPair.end()) return;
    for (RigidGroup* group : first->second) {
      const auto& others = second->second;
      if (std::find(others.begin(), others.end(), group) != others.end()) groups.push_back(group);
    }
  }

  std::set<RefDefPair, RefDefPairLessThan> seen;
  std::vector<Tag> vertices;
  for (RigidGroup* group : groups) {
    std::vector<RefDefPair> members;
    group->AppendRefDefPairs(members);
    for (const RefDefPair& member : members) {
      pairs.push_back(member);
      seen.insert(member);
      if (!slb.IsEdge(member.entity)) continue;
      std::vector<Tag> ends;
      slb.GetEdgeVertices(member.entity, ends);
      for (Tag end : ends) {
        if (end != kNullTag) vertices.push_back(end);
      }
    }
  }
  // The end vertices whose first two edges both lie in the groups move with them.
  for (Tag vertex : vertices) {
    if (seen.count(Definition(vertex))) continue;
    std::vector<Tag> edges;
    if (slb.VertexGetOrientedEdges(vertex, edges) < 2) continue;
    if (seen.count(Definition(edges[0])) && seen.count(Definition(edges[1]))) {
      pairs.push_back(Definition(vertex));
      seen.insert(Definition(vertex));
    }
  }
}

}  // namespace ZELMOUNIT017
