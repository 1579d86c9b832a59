/*
 * Gives a driver stepwise access to a behaviour graph: nodes come first, then objects laid over
 * those nodes, then single search or rule-ordering steps on the same graph. State that passes
 * between steps sits in arguments, namely the graph, the BFSQueue, the seed sets, the cluster
 * arrays and the ambiguous map. The driver therefore has to keep these alive and hand the result
 * of one call to the next. Search steps share one queue, and the rule-ordering steps share the
 * ordered array and the map built from it. Answers come back either as return values or through
 * non-const reference parameters.
 */
#pragma once

// Static operations through which an outside driver builds small behaviour graphs by hand, runs
// single steps of the depth search and of the rule ordering, and reads the graph's private flags.
// Most forward to the graph operation of the same name without "Test". It holds nothing.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "foundation/ref_def_pair.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

// Declarations are enough for these two because the header uses them only as pointers; a driver
// that calls their members needs their full definitions as well.
class BehaviourGraphRule;
class BehaviourGraphTestObject;

// Every operation is static, so no instance is needed and two graphs can be driven side by side
// without sharing anything through this class. The public aliases let a driver name the graph's
// nested types in the same form as the signatures below.
class BehaviourGraphTester {
 public:
  using ObjectType = BehaviourGraph::ObjectType;
  using Nodes = std::vector<BehaviourNode*>;
  using AmbiguousMap = std::map<RefDefPair, BehaviourGraph::RefDefPairs, RefDefPairLessThan>;

  // A graph without an owner; the caller owns it.
  static BehaviourGraph* TestBehaviourGraph();
  // A node of (0, no instance) with the graph's next id, which the graph neither lists nor owns.
  static BehaviourNode* TestCreateBehaviourNode(BehaviourGraph* graph);
  // Works on the node alone, without a graph. The two flags are separate arguments, so a driver
  // can set up each of the four combinations, for instance a node that is configured but not free
  // to move.
  static void TestMarkAsTestNode(BehaviourNode* node, bool configured, bool freeToMove);

  // ---- Store ----
  static BehaviourNode* TestFindBehaviourNode(BehaviourGraph* graph, const RefDefPair& pair);
  // May add to the graph, so a check for mere presence should go through TestFindBehaviourNode
  // instead. The graph's lookup can answer null for a pair without a node, which the tipping
  // wrapper, for example, turns into a depth of -1.
  static BehaviourNode* TestFindOrCreateBehaviourNode(BehaviourGraph* graph,
                                                      const RefDefPair& pair);
  static void TestGetAllNodes(BehaviourGraph* graph, Nodes& nodes);
  static void TestGetAllObjects(BehaviourGraph* graph, std::vector<BehaviourGraphObject*>& objects);
  static void TestGetAllObjectsOfType(BehaviourGraph* graph,
                                      std::vector<BehaviourGraphObject*>& objects, ObjectType type);
  static BehaviourGraphInstance* TestCreateBehaviourGraphInstance(BehaviourGraph* graph,
                                                                  BehaviourNode* definition,
                                                                  BehaviourNode* instance);
  // The rule comes back through a reference to a pointer and the bool reports success, so test the
  // bool before reading the pointer.
  static bool TestFindRuleInArrayFromCreationOrderID(BehaviourGraph* graph, int position,
                                                     ConfigureRule*& rule);

  // ---- Objects made by hand ----
  // The graph takes an object made outside its builders, as they take theirs; not registered.
  template <typename T>
  static T* TestAdoptObject(BehaviourGraph* graph, std::unique_ptr<T> object) {
    // The unique_ptr arrives by value, so the caller has to move its own into the call and is left
    // with an empty one. T is deduced from that pointer, which gives the caller back the concrete
    // type without a cast. The result is a plain pointer that must not be deleted, since ownership
    // has gone to the graph.
    return graph->Adopt(std::move(object));
  }
  static BehaviourGraphTestObject* TestCreateTestGraphObject(BehaviourGraph* graph,
                                                             const Nodes& nodes);
  static BehaviourGraphRule* TestCreateBehaviourGraphRule(BehaviourGraph* graph, BehaviourNode* a,
                                                          BehaviourNode* b,
                                                          const ConfigureRule& rule);
  // Each node a group of its own; never registered.
  static BehaviourGraphRelation* TestCreateBehaviourGraphRelation(BehaviourGraph* graph,
                                                                  const Nodes& nodes);
  // Two-node form of the overload above, chosen by argument count, so a pair of nodes needs no
  // vector.
  static BehaviourGraphRelation* TestCreateBehaviourGraphRelation(BehaviourGraph* graph,
                                                                  BehaviourNode* a,
                                                                  BehaviourNode* b);
  static BehaviourGraphTopological* TestCreateBehaviourGraphTopological(BehaviourGraph* graph,
                                                                        BehaviourNode* centre,
                                                                        const Nodes& related);
  static BehaviourGraphConnector* TestCreateBehaviourGraphConnector(
      BehaviourGraph* graph, Tag joint, const Nodes& plateFaces, const Nodes& csysGeoms,
      const Nodes& bendGeoms, const Nodes& healPlaneGeoms, bool linked, CoordinateSystem* csys);
  static BehaviourGraphPlate* TestCreateBehaviourGraphPlate(BehaviourGraph* graph, Tag plate,
                                                            const Nodes& layers,
                                                            const Nodes& thicknessFaces,
                                                            const Nodes& healPlanes);
  static BehaviourGraphContourFlange* TestCreateBehaviourGraphContourFlange(
      BehaviourGraph* graph, ContourFlange* flange,
      const BehaviourGraphContourFlange::Positions& positions, ContourFlangeEditType editType);
  // The row is a corner with an index, the same pair that TestAddGeneralCornerRow takes. Here the
  // faces are handed in as nodes, while that call receives the tags of two plates.
  static BehaviourGraphGeneralCorner* TestCreateBehaviourGraphGeneralCorner(
      BehaviourGraph* graph, const std::pair<Corner*, int>& row, const Nodes& plateLayerFaces,
      const Nodes& otherFaces);
  // Returns the base object type, unlike the other makers in this group, so only the general
  // object interface is available without a cast.
  static BehaviourGraphObject* TestCreateBehaviourGraphSectionCluster(BehaviourGraph* graph,
                                                                      BehaviourNode* cluster,
                                                                      const Nodes& sources,
                                                                      BehaviourNode* plane);

  // ---- Building from the model ----
  static void TestAddPlate(BehaviourGraph* graph, Tag plate);
  // The caller states the rigidity here, which allows each value of the enum to be tried on the
  // same plate and face.
  static void TestAddThicknessFace(
      BehaviourGraph* graph, Tag plate, Tag face,
      BehaviourGraphPlate::BehaviourGraphThicknessFaceRigidity rigidity);
  static void TestAddConnector(BehaviourGraph* graph, Tag joint, bool linked,
                               CoordinateSystem* csys);
  static void TestAddContourFlangeColumn(BehaviourGraph* graph, ContourFlange* flange, int column);
  static void TestAddContourFlangeRow(BehaviourGraph* graph, ContourFlange* flange, int row);
  static void TestAddGeneralCornerRow(BehaviourGraph* graph, const std::pair<Corner*, int>& row,
                                      Tag plate0, Tag plate1);
  static void TestAddFixedOccurencePattern(BehaviourGraph* graph, Pattern* pattern,
                                           const std::vector<Reference*>& references);
  static void TestAddRigidOccurencePattern(BehaviourGraph* graph, Pattern* pattern);

  // ---- The search ----
  static bool TestBFSEnqueue(BehaviourGraph* graph, BFSQueue& queue, BehaviourNode* node,
                             int depth);
  // Inserts at the node's present depth; the graph is not used.
  static void TestBFSEnqueue(BehaviourGraph* graph, BFSQueue& queue, BehaviourNode* node);
  // The queue is the caller's and is passed by reference to each step, so one queue can be
  // followed through enqueue, front and dequeue calls.
  static BehaviourNode* TestBFSDequeue(BehaviourGraph* graph, BFSQueue& queue);
  static BehaviourNode* TestBFSQueueFront(BehaviourGraph* graph, BFSQueue& queue);
  // Seeds come as a BehaviourNodeSet, the same type that TestBreadthFirstSearchFrom takes, so one
  // set serves both the single step and the whole search.
  static void TestBFSEnqueueAndMarkSeeds(BehaviourGraph* graph, BFSQueue& queue,
                                         const BehaviourNodeSet& seeds);
  static bool TestIsConfiguredAndFreeToMove(BehaviourGraph* graph, BehaviourNode* node);
  static void TestBFSResetAllObjects(BehaviourGraph* graph);
  // With `markAll` every node counts as configured and free to move.
  static int TestBreadthFirstSearchFrom(BehaviourGraph* graph, const BehaviourNodeSet& seeds,
                                        bool markAll);
  static void TestCompleteGraphDepthsWithBFS(BehaviourGraph* graph);
  static bool TestDoesGraphSummaryIdentifyChange(BehaviourGraph* graph);
  static BehaviourGraphStatusSummary* TestGetSummaryOfPreviousGraphStatuses(BehaviourGraph* graph);
  // The only search step that takes a rule instead of a graph. The status is an argument, so the
  // driver can ask what the rule connects under a status of its choice.
  static int TestRuleGetConnectedNodes(BehaviourGraphRule* rule, DimSysRuleStatus status,
                                       BehaviourNode* node, ReleasedNodes& released);

  // ---- Rule clusters ----
  // Always sorts afresh.
  static void TestOrderRuleClusters(BehaviourGraph* graph,
                                    std::vector<ConfigureRuleCluster*>& ordered);
  static void TestGetSTLSortedClusterArray(BehaviourGraph* graph,
                                           std::vector<ConfigureRuleCluster*>& ordered);
  // Fills the map that TestReplaceAxisLockingRuleWithComposite reads as const, so this call has to
  // come first. Keys are ordered by RefDefPairLessThan, and a lookup has to use that same
  // ordering.
  static void TestPopulateAmbiguousAxisLockingRulesMap(
      BehaviourGraph* graph, const std::vector<ConfigureRuleCluster*>& ordered, AmbiguousMap& map);
  static void TestRePopulateClustersToNotBeAttempted(
      BehaviourGraph* graph, const std::vector<ConfigureRuleCluster*>& defined,
      std::vector<ConfigureRuleCluster*>& notToAttempt);
  // Takes one cluster along with the ordered array, where TestRePopulateClustersToNotBeAttempted
  // takes a whole array of defined clusters. Both write to a list that the caller supplies.
  static void TestUpdateRuleClustersToNotBeAttemptedMap(
      BehaviourGraph* graph, ConfigureRuleCluster* cluster,
      const std::vector<ConfigureRuleCluster*>& ordered,
      std::vector<ConfigureRuleCluster*>& notToAttempt);
  static bool TestIsClusterArraySortingRequired(BehaviourGraph* graph);
  static bool TestGetCompletingGraphHasResultedInChanges(BehaviourGraph* graph);
  // Writes the flag that TestGetCompletingGraphHasResultedInChanges reads, so a driver can set
  // either state before running a step that depends on it.
  static void TestSetCompletingGraphHasResultedInChanges(BehaviourGraph* graph, bool changes);
  static bool TestGetClusterArrayWasModifiedSinceLastSort(BehaviourGraph* graph);
  static RuleNode* TestNextRule(BehaviourGraph* graph);
  // The cluster is passed as a mutable pointer while the rule and the map are const, so any
  // replacement shows in the cluster and not in the rule passed in.
  static bool TestReplaceAxisLockingRuleWithComposite(BehaviourGraph* graph,
                                                      const ConfigureRule& rule,
                                                      ConfigureRuleCluster* cluster,
                                                      const AmbiguousMap& map);

  // ---- Lookups ----
  // The last match in creation order, where FindObject gives the first registered.
  static BehaviourGraphConnector* TestFindConnector(BehaviourGraph* graph, Tag joint);
  static BehaviourGraphMirror* TestFindMirror(BehaviourGraph* graph, Mirror* mirror);
  static BehaviourGraphPlate* TestFindPlate(BehaviourGraph* graph, Tag plate);
  // Answers with tags and not with pairs, so the instance half of a RefDefPair cannot be read from
  // the result.
  static void TestFindIdenticalRDPs(BehaviourGraph* graph, const RefDefPair& pair,
                                    std::set<Tag>& tags);
  // False without an owner.
  static bool TestIsRefDefPairHeadReferenceOfIdenticalClasses(BehaviourGraph* graph,
                                                              const RefDefPair& pair);

  // ---- Debugging ----
  static void TestDebugGraphOutput(BehaviourGraph* graph, const std::string& prefix);
};

}  // namespace ZELMOUNIT017
