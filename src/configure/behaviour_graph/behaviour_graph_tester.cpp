// The test surface of the behaviour graph: small graphs by hand, single steps of the search and of
// the rule ordering, and the graph's private flags.

#include "configure/behaviour_graph/behaviour_graph_tester.h"

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph_output.h"
#include "configure/behaviour_graph/behaviour_graph_status.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/behaviour_graph/structure_objects.h"

namespace ZELMOUNIT017 {
namespace {

// Gives tests a way to call single steps of a behaviour graph and to read or set its private
// state. Most methods only forward to the graph they are given; the others build nodes and objects
// by hand, run part of the search, or look objects up by type and key. A typical test makes a
// graph, adds nodes and objects, marks the nodes as test nodes so that no solver is needed, and
// then runs the search or the cluster ordering. The tester's methods keep no state between calls:
// what they change stays in the graph, the nodes or the queue.
template <typename T>
T* FindLastOfType(BehaviourGraph* graph, BehaviourGraphObject::BehaviourGraphObjectType type,
                  auto matches) {
  std::vector<BehaviourGraphObject*> objects;
  graph->GetAllObjectsOfType(objects, type);
  // Walks backwards, so when several objects match, the one latest in the graph's list is
  // returned.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    // The cast is unchecked: T must be the class that goes with the requested type.
    auto* object = static_cast<T*>(*it);
    if (matches(*object)) return object;
  }
  return nullptr;
}

}  // namespace

// The graph comes from plain new, so the caller owns it and must delete it.
BehaviourGraph* BehaviourGraphTester::TestBehaviourGraph() { return new BehaviourGraph(); }

// Makes a node for an empty pair directly with new, without going through
// FindOrCreateBehaviourNode. A test that needs a node found by its pair should use that path
// instead.
BehaviourNode* BehaviourGraphTester::TestCreateBehaviourNode(BehaviourGraph* graph) {
  return new BehaviourNode(graph, RefDefPair{});
}

// After this, IsConfiguredAndFreeToMove answers from the two flags and does not ask the solver.
// Both must be true for a search without explicit seeds to go past the node; with either false it
// stops there.
void BehaviourGraphTester::TestMarkAsTestNode(BehaviourNode* node, bool configured,
                                              bool freeToMove) {
  node->MarkAsTestNode(configured, freeToMove);
}

// ---- Store ----

BehaviourNode* BehaviourGraphTester::TestFindBehaviourNode(BehaviourGraph* graph,
                                                           const RefDefPair& pair) {
  // Null when the graph has no node for the pair; nothing is created.
  return graph->FindBehaviourNode(pair);
}

BehaviourNode* BehaviourGraphTester::TestFindOrCreateBehaviourNode(BehaviourGraph* graph,
                                                                   const RefDefPair& pair) {
  // Unlike the plain lookup, this may add a node to the graph, which later searches and counts
  // then include.
  return graph->FindOrCreateBehaviourNode(pair);
}

void BehaviourGraphTester::TestGetAllNodes(BehaviourGraph* graph, Nodes& nodes) {
  graph->GetAllNodes(nodes);
}

void BehaviourGraphTester::TestGetAllObjects(BehaviourGraph* graph,
                                             std::vector<BehaviourGraphObject*>& objects) {
  graph->GetAllObjects(objects);
}

void BehaviourGraphTester::TestGetAllObjectsOfType(BehaviourGraph* graph,
                                                   std::vector<BehaviourGraphObject*>& objects,
                                                   ObjectType type) {
  graph->GetAllObjectsOfType(objects, type);
}

BehaviourGraphInstance* BehaviourGraphTester::TestCreateBehaviourGraphInstance(
    BehaviourGraph* graph, BehaviourNode* definition, BehaviourNode* instance) {
  return graph->CreateBehaviourGraphInstance(definition, instance);
}

// On success the pointer leads into the configure manager's own rule vector, so it should not be
// kept while rules are added. On false, rule is unchanged.
bool BehaviourGraphTester::TestFindRuleInArrayFromCreationOrderID(BehaviourGraph* graph,
                                                                  int position,
                                                                  ConfigureRule*& rule) {
  return graph->FindRuleInArrayFromCreationOrderID(position, rule);
}

// ---- Objects made by hand ----

BehaviourGraphTestObject* BehaviourGraphTester::TestCreateTestGraphObject(BehaviourGraph* graph,
                                                                          const Nodes& nodes) {
  // Adopt takes over the object through the unique pointer, so the caller may use the returned
  // pointer but must not delete it.
  return graph->Adopt(std::make_unique<BehaviourGraphTestObject>(graph, nodes));
}

// Builds the rule object directly from its two nodes and hands it to the graph, which owns it from
// then on.
BehaviourGraphRule* BehaviourGraphTester::TestCreateBehaviourGraphRule(BehaviourGraph* graph,
                                                                       BehaviourNode* a,
                                                                       BehaviourNode* b,
                                                                       const ConfigureRule& rule) {
  return graph->Adopt(std::make_unique<BehaviourGraphRule>(graph, Nodes{a, b}, rule));
}

BehaviourGraphRelation* BehaviourGraphTester::TestCreateBehaviourGraphRelation(
    BehaviourGraph* graph, const Nodes& nodes) {
  std::vector<Nodes> groups;
  // Each node forms a group of its own: nodes a, b and c become the groups {a}, {b} and {c}. An
  // empty list gives no groups.
  for (BehaviourNode* node : nodes) groups.push_back({node});
  return graph->CreateBehaviourGraphRelation(groups, nullptr);
}

BehaviourGraphRelation* BehaviourGraphTester::TestCreateBehaviourGraphRelation(
    BehaviourGraph* graph, BehaviourNode* a, BehaviourNode* b) {
  // The null stands for the model relation, so the object has only its nodes to go by; the
  // overload for a node list does the same.
  return graph->CreateBehaviourGraphRelation(a, b, nullptr);
}

BehaviourGraphTopological* BehaviourGraphTester::TestCreateBehaviourGraphTopological(
    BehaviourGraph* graph, BehaviourNode* centre, const Nodes& related) {
  // The third argument is passed empty, so tests cannot set it through this method.
  return graph->CreateBehaviourGraphTopological(centre, related, {});
}

BehaviourGraphConnector* BehaviourGraphTester::TestCreateBehaviourGraphConnector(
    BehaviourGraph* graph, Tag joint, const Nodes& plateFaces, const Nodes& csysGeoms,
    const Nodes& bendGeoms, const Nodes& healPlaneGeoms, bool linked, CoordinateSystem* csys) {
  // The final flag is fixed to false here and in TestAddConnector, so neither covers the case
  // where it is true.
  return graph->CreateBehaviourGraphConnector(joint, plateFaces, csysGeoms, bendGeoms,
                                              healPlaneGeoms, linked, csys, false);
}

BehaviourGraphPlate* BehaviourGraphTester::TestCreateBehaviourGraphPlate(
    BehaviourGraph* graph, Tag plate, const Nodes& layers, const Nodes& thicknessFaces,
    const Nodes& healPlanes) {
  return graph->CreateBehaviourGraphPlate(plate, layers, thicknessFaces, healPlanes);
}

BehaviourGraphContourFlange* BehaviourGraphTester::TestCreateBehaviourGraphContourFlange(
    BehaviourGraph* graph, ContourFlange* flange,
    const BehaviourGraphContourFlange::Positions& positions, ContourFlangeEditType editType) {
  return graph->CreateBehaviourGraphContourFlange(flange, positions, editType);
}

BehaviourGraphGeneralCorner* BehaviourGraphTester::TestCreateBehaviourGraphGeneralCorner(
    BehaviourGraph* graph, const std::pair<Corner*, int>& row, const Nodes& plateLayerFaces,
    const Nodes& otherFaces) {
  return graph->CreateBehaviourGraphGeneralCorner(row, plateLayerFaces, otherFaces);
}

BehaviourGraphObject* BehaviourGraphTester::TestCreateBehaviourGraphSectionCluster(
    BehaviourGraph* graph, BehaviourNode* cluster, const Nodes& sources, BehaviourNode* plane) {
  // The result is typed as the base class, so a test that needs more must cast it.
  return graph->CreateBehaviourGraphSectionCluster(cluster, sources, plane);
}

// ---- Building from the model ----

void BehaviourGraphTester::TestAddPlate(BehaviourGraph* graph, Tag plate) {
  // Unlike the creation methods above, which are given nodes, the methods of this group pass tags
  // or model objects and leave it to the graph to find the nodes.
  graph->AddPlate(plate);
}

void BehaviourGraphTester::TestAddThicknessFace(
    BehaviourGraph* graph, Tag plate, Tag face,
    BehaviourGraphPlate::BehaviourGraphThicknessFaceRigidity rigidity) {
  graph->AddThicknessFace(plate, face, rigidity);
}

void BehaviourGraphTester::TestAddConnector(BehaviourGraph* graph, Tag joint, bool linked,
                                            CoordinateSystem* csys) {
  graph->AddConnector(joint, linked, csys, false);
}

void BehaviourGraphTester::TestAddContourFlangeColumn(BehaviourGraph* graph, ContourFlange* flange,
                                                      int column) {
  graph->AddContourFlangeColumn(flange, column);
}

void BehaviourGraphTester::TestAddContourFlangeRow(BehaviourGraph* graph, ContourFlange* flange,
                                                   int row) {
  graph->AddContourFlangeRow(flange, row);
}

void BehaviourGraphTester::TestAddGeneralCornerRow(BehaviourGraph* graph,
                                                   const std::pair<Corner*, int>& row, Tag plate0,
                                                   Tag plate1) {
  graph->AddGeneralCornerRow(row, plate0, plate1);
}

void BehaviourGraphTester::TestAddFixedOccurencePattern(BehaviourGraph* graph, Pattern* pattern,
                                                        const std::vector<Reference*>& references) {
  graph->AddFixedOccurencePattern(pattern, references);
}

void BehaviourGraphTester::TestAddRigidOccurencePattern(BehaviourGraph* graph, Pattern* pattern) {
  // The last argument is fixed to false, so the other setting cannot be reached from here.
  graph->AddRigidOccurencePattern(pattern, false);
}

// ---- The search ----

bool BehaviourGraphTester::TestBFSEnqueue(BehaviourGraph* graph, BFSQueue& queue,
                                          BehaviourNode* node, int depth) {
  // Sets the depth and keeps the queue in order, but does not touch the node's status; in the real
  // search the caller does that.
  return graph->BFSEnqueue(queue, node, depth);
}

// Puts the node straight into the queue without setting its depth. The queue orders by depth, so
// the depth must be right before the call and must not change while the node is queued.
void BehaviourGraphTester::TestBFSEnqueue(BehaviourGraph* graph, BFSQueue& queue,
                                          BehaviourNode* node) {
  static_cast<void>(graph);
  queue.Insert(node);
}

// Takes the front node out without notifying its objects, numbering or expanding it, so a test can
// check the queue order alone. The graph argument is not used.
BehaviourNode* BehaviourGraphTester::TestBFSDequeue(BehaviourGraph* graph, BFSQueue& queue) {
  static_cast<void>(graph);
  BehaviourNode* front = queue.Front();
  queue.Erase(front);
  return front;
}

// Leaves the node in the queue, so repeated calls give the same node until the queue changes.
BehaviourNode* BehaviourGraphTester::TestBFSQueueFront(BehaviourGraph* graph, BFSQueue& queue) {
  static_cast<void>(graph);
  return queue.Front();
}

void BehaviourGraphTester::TestBFSEnqueueAndMarkSeeds(BehaviourGraph* graph, BFSQueue& queue,
                                                      const BehaviourNodeSet& seeds) {
  // Afterwards the seeds have depth 0 and the status of queued nodes, but nothing has been
  // expanded.
  graph->BFSEnqueueAndMarkSeeds(queue, seeds);
}

bool BehaviourGraphTester::TestIsConfiguredAndFreeToMove(BehaviourGraph* graph,
                                                         BehaviourNode* node) {
  return graph->IsConfiguredAndFreeToMove(node);
}

void BehaviourGraphTester::TestBFSResetAllObjects(BehaviourGraph* graph) {
  // Does only the first step of BreadthFirstSearchFrom, for tests that go on to drive the queue by
  // hand.
  for (const auto& object : graph->objects_) object->BFSReset();
}

int BehaviourGraphTester::TestBreadthFirstSearchFrom(BehaviourGraph* graph,
                                                     const BehaviourNodeSet& seeds, bool markAll) {
  // Marks every node the graph holds now as configured and free, so the search spreads without a
  // solver. The marks stay on the nodes after the call and replace flags set earlier, so pass
  // false to keep a node that should stop the search.
  if (markAll) {
    Nodes nodes;
    graph->GetAllNodes(nodes);
    for (BehaviourNode* node : nodes) node->MarkAsTestNode(true, true);
  }
  bool aborted = false;
  const int largest = graph->BreadthFirstSearchFrom(seeds, aborted);
  // BreadthFirstSearchFrom does not set this flag; only CompleteGraphDepthsWithBFS does, from the
  // comparison of snapshots. It is set here so that the graph counts as changed, even when the
  // search gave the same depths as before.
  graph->completingGraphHasResultedInChanges_ = true;
  // The largest depth reached, or -1 when the search was aborted.
  return largest;
}

void BehaviourGraphTester::TestCompleteGraphDepthsWithBFS(BehaviourGraph* graph) {
  bool aborted = false;
  // No seeds are passed, so explicit seeds stored by an earlier call are used again, and otherwise
  // those of the operations manager. Whether the search was aborted is not passed on to the test.
  graph->CompleteGraphDepthsWithBFS(aborted);
}

bool BehaviourGraphTester::TestDoesGraphSummaryIdentifyChange(BehaviourGraph* graph) {
  // Works on the graph's stored snapshot and replaces it, so the call itself affects the next
  // comparison: a first call gives true, and a second with unchanged statuses gives false.
  return graph->DoesGraphSummaryIdentifyChange(graph->summaryOfPreviousGraphStatuses_);
}

BehaviourGraphStatusSummary* BehaviourGraphTester::TestGetSummaryOfPreviousGraphStatuses(
    BehaviourGraph* graph) {
  // The graph keeps ownership. The pointer is null before the first comparison, and the next
  // comparison destroys the snapshot it leads to, so it must be fetched again after each search.
  return graph->summaryOfPreviousGraphStatuses_.get();
}

int BehaviourGraphTester::TestRuleGetConnectedNodes(BehaviourGraphRule* rule,
                                                    DimSysRuleStatus status, BehaviourNode* node,
                                                    ReleasedNodes& released) {
  // Asks the rule object directly with a status chosen by the test, so no solver has to impose the
  // rule first.
  return rule->GetConnectedNodes(status, node, released);
}

// ---- Rule clusters ----

void BehaviourGraphTester::TestOrderRuleClusters(BehaviourGraph* graph,
                                                 std::vector<ConfigureRuleCluster*>& ordered) {
  // Set before ordering so that the clusters are ordered as after a search that changed something.
  // This overwrites a value given through TestSetCompletingGraphHasResultedInChanges.
  graph->completingGraphHasResultedInChanges_ = true;
  graph->OrderRuleClusters(ordered);
}

void BehaviourGraphTester::TestGetSTLSortedClusterArray(
    BehaviourGraph* graph, std::vector<ConfigureRuleCluster*>& ordered) {
  // Leaves the change flag alone, unlike TestOrderRuleClusters, so the state set by the test stays
  // in force.
  graph->GetSTLSortedClusterArray(ordered);
}

void BehaviourGraphTester::TestPopulateAmbiguousAxisLockingRulesMap(
    BehaviourGraph* graph, const std::vector<ConfigureRuleCluster*>& ordered, AmbiguousMap& map) {
  graph->PopulateAmbiguousAxisLockingRulesMap(ordered, map);
}

void BehaviourGraphTester::TestRePopulateClustersToNotBeAttempted(
    BehaviourGraph* graph, const std::vector<ConfigureRuleCluster*>& defined,
    std::vector<ConfigureRuleCluster*>& notToAttempt) {
  graph->RePopulateClustersToNotBeAttempted(defined, notToAttempt);
}

void BehaviourGraphTester::TestUpdateRuleClustersToNotBeAttemptedMap(
    BehaviourGraph* graph, ConfigureRuleCluster* cluster,
    const std::vector<ConfigureRuleCluster*>& ordered,
    std::vector<ConfigureRuleCluster*>& notToAttempt) {
  graph->UpdateRuleClustersToNotBeAttemptedMap(cluster, ordered, notToAttempt);
}

bool BehaviourGraphTester::TestIsClusterArraySortingRequired(BehaviourGraph* graph) {
  // Reports the graph's own decision without forcing the change flag, so a test can set the flag
  // first and see its effect.
  return graph->IsClusterArraySortingRequired();
}

bool BehaviourGraphTester::TestGetCompletingGraphHasResultedInChanges(BehaviourGraph* graph) {
  return graph->completingGraphHasResultedInChanges_;
}

void BehaviourGraphTester::TestSetCompletingGraphHasResultedInChanges(BehaviourGraph* graph,
                                                                      bool changes) {
  // Lasts only until the next call that sets it: CompleteGraphDepthsWithBFS,
  // TestBreadthFirstSearchFrom and TestOrderRuleClusters all overwrite it.
  graph->completingGraphHasResultedInChanges_ = changes;
}

bool BehaviourGraphTester::TestGetClusterArrayWasModifiedSinceLastSort(BehaviourGraph* graph) {
  return graph->clusterArrayWasModifiedSinceLastSort_;
}

RuleNode* BehaviourGraphTester::TestNextRule(BehaviourGraph* graph) { return graph->NextRule(); }

bool BehaviourGraphTester::TestReplaceAxisLockingRuleWithComposite(BehaviourGraph* graph,
                                                                   const ConfigureRule& rule,
                                                                   ConfigureRuleCluster* cluster,
                                                                   const AmbiguousMap& map) {
  return graph->ReplaceAxisLockingRuleWithComposite(rule, cluster, map);
}

// ---- Lookups ----

BehaviourGraphConnector* BehaviourGraphTester::TestFindConnector(BehaviourGraph* graph, Tag joint) {
  // Null when no connector has this joint tag; with several, the latest in the graph's list is
  // returned. The plate and mirror lookups follow the same rule.
  return FindLastOfType<BehaviourGraphConnector>(
      graph, BehaviourGraphObject::BehaviourGraphObjectTypeConnector,
      [joint](const BehaviourGraphConnector& connector) {
        return connector.GetConnectorTag() == joint;
      });
}

BehaviourGraphMirror* BehaviourGraphTester::TestFindMirror(BehaviourGraph* graph, Mirror* mirror) {
  return FindLastOfType<BehaviourGraphMirror>(
      graph, BehaviourGraphObject::BehaviourGraphObjectTypeMirror,
      [mirror](const BehaviourGraphMirror& object) { return object.GetMirror() == mirror; });
}

BehaviourGraphPlate* BehaviourGraphTester::TestFindPlate(BehaviourGraph* graph, Tag plate) {
  return FindLastOfType<BehaviourGraphPlate>(
      graph, BehaviourGraphObject::BehaviourGraphObjectTypePlate,
      [plate](const BehaviourGraphPlate& object) { return object.GetPlateTag() == plate; });
}

void BehaviourGraphTester::TestFindIdenticalRDPs(BehaviourGraph* graph, const RefDefPair& pair,
                                                 std::set<Tag>& tags) {
  graph->FindIdenticalRDPs(pair, tags);
}

bool BehaviourGraphTester::TestIsRefDefPairHeadReferenceOfIdenticalClasses(BehaviourGraph* graph,
                                                                           const RefDefPair& pair) {
  ConfigureManager2* owner = graph->GetOwner();
  // A graph made by hand may have no owner, and the answer is then false.
  return owner && owner->IsRefDefPairHeadReferenceOfIdenticalClasses(pair, nullptr);
}

// ---- Debugging ----

void BehaviourGraphTester::TestDebugGraphOutput(BehaviourGraph* graph, const std::string& prefix) {
  // The output object lives only for this call, so the name of the file goes with it; a test that
  // needs the name must use BehaviourGraphOutput itself.
  BehaviourGraphOutput output(graph);
  output.OutputGraph(prefix);
}

}  // namespace ZELMOUNIT017
