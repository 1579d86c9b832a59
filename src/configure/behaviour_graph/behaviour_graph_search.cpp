// Depths from the seeds: a shortest-path search over the nodes, in which each connecting object,
// when one of its nodes arrives, names the nodes it releases and how far each lies. Rules near
// the seeds are tried later than rules far from them, so that the far geometry is held first.

#include <algorithm>
#include <memory>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_status.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Status = BehaviourGraphObject::BFSNodeStatus;

// Gives nodes their least distance from the seeds and records where the search stopped.
// CompleteGraphDepthsWithBFS gathers the seeds, runs BreadthFirstSearchFrom and then compares the
// resulting statuses with the snapshot of the previous run. In the search, a node taken from the
// queue first tells its depth to its owning objects, then is either stopped or expanded, which
// queues the nodes those objects release. An abort seen while expanding travels back through the
// aborted flag and leaves depthsComplete_ false.
bool IsAbortRequested() {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionBehaviourGraphSearch, abort);
  return abort;
}

}  // namespace

void BehaviourGraph::CompleteGraphDepthsWithBFS(bool& aborted, const RefDefPairs* explicitSeeds) {
  const Timer timer;
  depthsComplete_ = false;
  // The seeds are stored, so a later call without any uses them again; passing an empty list goes
  // back to the seeds of the operations manager. The address test spares copying the list onto
  // itself.
  if (explicitSeeds && explicitSeeds != &explicitSeeds_) explicitSeeds_ = *explicitSeeds;
  BehaviourNodeSet seeds;
  CollectSeedNodes(seeds);
  BreadthFirstSearchFrom(seeds, aborted);
  completingGraphHasResultedInChanges_ =
      DoesGraphSummaryIdentifyChange(summaryOfPreviousGraphStatuses_);
  if (Interaction* interaction = GetInteraction()) {
    InfoCollector& info = interaction->GetInfoCollector();
    info.IncrementNextRuleBFSearchTime(timer.GetElapsedSeconds());
    info.IncrementNextRuleBFSearches();
  }
}

void BehaviourGraph::CollectSeedNodes(BehaviourNodeSet& seeds) const {
  OperationsManager* operations = owner_ ? owner_->GetOperationsManager() : nullptr;
  // Without an operations manager there are no seeds, even explicit ones, and the search then
  // visits nothing. A non-null result also proves owner_ for the call below.
  if (!operations) return;
  RefDefPairs pairs;
  if (explicitSeeds_.empty()) {
    operations->GetSeedData(pairs);
  } else {
    // A copy, so that whatever the next call does to the pairs leaves the stored seeds as they
    // were.
    pairs = explicitSeeds_;
  }
  owner_->GetEffectivelySelectedAndScaledRefDefPairs(pairs);
  for (const RefDefPair& pair : pairs) {
    // Pairs without a node in the graph are dropped, and the set merges pairs that lead to the
    // same node.
    if (BehaviourNode* node = FindBehaviourNode(pair)) seeds.insert(node);
  }
}

int BehaviourGraph::BreadthFirstSearchFrom(const BehaviourNodeSet& seeds, bool& aborted) {
  // Decided by the stored explicit seeds, not by the seeds argument: nodes passed in directly do
  // not lift the solver's limit on the search.
  const bool seeded = !explicitSeeds_.empty();
  // Must run before the seeds are marked, or it could undo their marks.
  for (const auto& object : objects_) object->BFSReset();

  BFSQueue queue;
  BFSEnqueueAndMarkSeeds(queue, seeds);
  int expansions = 0;
  while (!queue.Empty() && !aborted) {
    BehaviourNode* node = queue.Pop();
    node->DebugSetBFSExpansionOrder(expansions++);
    // Comes before the test below, so that objects also learn the depth of a node at which the
    // search stops.
    NotifyOwningObjectsOfNodeDepth(node);
    // Without explicit seeds the search stops at what the solver will not let move.
    if (!seeded && !IsConfiguredAndFreeToMove(node)) {
      node->SetBFSStatus(BehaviourGraphObject::BFSNodeStatusNotConfiguredOrNotAbleToMove);
      continue;
    }
    BFSExpandNode(queue, node, aborted);
  }
  // Returns before depthsComplete_ is set, since some depths may be missing or not yet the
  // shortest.
  if (aborted) return -1;

  int largest = -1;
  for (const auto& entry : nodes_) largest = std::max(largest, entry.second->GetMinDepthFromSeed());
  depthsComplete_ = true;
  return largest;
}

void BehaviourGraph::BFSEnqueueAndMarkSeeds(BFSQueue& queue, const BehaviourNodeSet& seeds) {
  for (BehaviourNode* seed : seeds) {
    seed->SetBFSStatus(BehaviourGraphObject::BFSNodeStatusEnqueuedForExpansion);
    // A seed already queued at depth 0 is in its place. One queued deeper must leave the queue
    // before its depth changes, because the queue finds nodes by depth.
    if (queue.Contains(seed) && seed->GetMinDepthFromSeed() < 1) continue;
    if (queue.Contains(seed)) queue.Erase(seed);
    seed->SetMinDepthFromSeed(0);
    queue.Insert(seed);
  }
}

bool BehaviourGraph::BFSEnqueue(BFSQueue& queue, BehaviourNode* node, int depth) {
  const bool queued = queue.Contains(node);
  // A node queued at depth 5 stays put when offered 5 or 6 and moves when offered 3. The result
  // tells whether the queue changed.
  if (queued && depth >= node->GetMinDepthFromSeed()) return false;
  // The queue orders by depth, so the node leaves it while its depth changes.
  if (queued) queue.Erase(node);
  node->SetMinDepthFromSeed(depth);
  queue.Insert(node);
  return true;
}

void BehaviourGraph::BFSExpandNode(BFSQueue& queue, BehaviourNode* node, bool& aborted) {
  node->SetBFSStatus(BehaviourGraphObject::BFSNodeStatusExpandedOwningObjects);
  const int depth = node->GetMinDepthFromSeed();
  ReleasedNodes released;
  for (BehaviourGraphConnectingObject* object : node->GetOwningObjects()) {
    if (aborted) return;
    // The cast is valid only for objects that call themselves completeable, so this test must stay
    // first. A completed object releases nothing.
    if (object->IsCompleteable() &&
        static_cast<BehaviourGraphObjectCompleteableObjectInterface*>(object)->IsCompleted()) {
      continue;
    }
    // The list is reused between objects; without clearing, nodes released by the last object
    // would be offered again.
    released.clear();
    object->ReleaseNodesInSearch(node, released);
    for (const auto& [next, weight] : released) {
      if (IsAbortRequested()) {
        aborted = true;
        return;
      }
      // From depth 2 a weight of 3 reaches 5: a node queued at 7 moves up to 5, while one queued
      // at 4 keeps its depth.
      const int reached = depth + weight;
      switch (next->GetBFSStatus()) {
        case BehaviourGraphObject::BFSNodeStatusUnvisited:
          BFSEnqueue(queue, next, reached);
          next->SetBFSStatus(BehaviourGraphObject::BFSNodeStatusEnqueuedForExpansion);
          break;
        case BehaviourGraphObject::BFSNodeStatusEnqueuedForExpansion:
          if (reached < next->GetMinDepthFromSeed()) BFSEnqueue(queue, next, reached);
          break;
        // Nodes already expanded or stopped keep their depth. Nodes leave the queue nearest first,
        // so this holds as long as no weight is negative.
        default:
          break;
      }
    }
  }
}

bool BehaviourGraph::IsConfiguredAndFreeToMove(BehaviourNode* node) const {
  // Test nodes answer from their own flags, which lets the search run without a solver.
  if (node->IsTestNode()) return node->GetTestConfigured() && node->GetTestFreeToMove();
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  if (!solver) return false;
  const RefDefPair& pair = node->GetOwningRefDefPair();
  const Interaction* interaction = GetInteraction();
  const bool isVertex = interaction && interaction->GetSLBUtils().IsVertex(pair.entity);

  bool configured = false;
  bool able = false;
  const std::vector<TippingPointData>* tippingPoints =
      isVertex ? &solver->GetTippingPointDataForVertex(pair.entity) : nullptr;
  if (tippingPoints) configured = !tippingPoints->empty();
  // A vertex held by tipping points counts as configured already; for anything else the solver is
  // asked.
  if ((!isVertex || !configured) && !solver->IsConfigured(pair, configured)) return false;
  if (!configured) return false;
  if (!solver->IsAbleToMove(pair, able)) return able && configured;
  if (able) return true;
  IsRigidGroupAbleToMove(pair, able);
  if (able) return true;
  // The order of the two tests matters: tippingPoints is null for anything but a vertex.
  if (!isVertex || tippingPoints->empty()) return false;
  for (const TippingPointData& data : *tippingPoints) {
    solver->IsTippingPointGeometryAbleToMove(data, able);
  }
  return able && configured;
}

bool BehaviourGraph::DoesGraphSummaryIdentifyChange(
    std::unique_ptr<BehaviourGraphStatusSummary>& summary) {
  BehaviorGraphRefDefGetNodeStatusInterface statuses(this);
  auto current = std::make_unique<BehaviourGraphStatusSummary>(statuses);
  const bool changed =
      !summary || BehaviourGraphStatusSummary::AreThereDifferenceBetween(*summary, *current);
  // The new snapshot replaces the old one after the comparison, so asking twice with no search
  // between gives false the second time. The very first call gives true, as there is nothing to
  // compare with.
  summary = std::move(current);
  return changed;
}

void BehaviourGraph::NotifyOwningObjectsOfNodeDepth(BehaviourNode* node) {
  const int depth = node->GetMinDepthFromSeed();
  for (BehaviourGraphConnectingObject* object : node->GetOwningObjects()) {
    object->SetNodeDepth(node, depth);
  }
}

}  // namespace ZELMOUNIT017
