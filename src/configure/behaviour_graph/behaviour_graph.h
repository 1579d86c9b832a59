#pragma once

// The behaviour model of one configure by the second algorithm: one node per ref-def pair, the
// connecting objects that join them, and the rule clusters that the solver's requests for a next
// rule walk in order. The configure manager fills it while it expands the seeds; before every
// request the graph gives each node its least depth from the seeds, orders the clusters by depth,
// behaviour class and tipping priority, and answers with the first rule still to attempt.
//
// The graph owns its nodes, its connecting objects, its rule clusters and its last status summary.
// Nodes and objects are only ever added; the search rewrites their search state.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "io/unit_access_data.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class BehaviourGraphInstance;
class BehaviourGraphMirror;
class BehaviourGraphPattern;
class BehaviourGraphRelation;
class BehaviourGraphStatusSummary;
class BehaviourGraphTester;
class BehaviourGraphTopological;
class ConfigureManager2;
class ConfigureRule;
class ConfigureRuleCluster;
class ContourFlange;
class CoordinateSystem;
class Corner;
class EquivalenceClass;
class Interaction;
class Loop;
class Mirror;
class Pattern;
class PatternPosition;
class Reference;
class Relation;
class RuleNode;
class SectionClusterData;
class Slotdog;
class VirtualVertex;
class ZELMOPart;

class BehaviourGraph {
 public:
  using ObjectType = BehaviourGraphObject::BehaviourGraphObjectType;
  using NodeStatus = BehaviourGraphObject::BFSNodeStatus;
  using RefDefPairs = std::vector<RefDefPair>;
  // A mirror with its two symmetric references, or its two symmetric lists of references.
  using MirrorPair = std::pair<Mirror*, std::pair<Reference*, Reference*>>;
  using MirrorGroupPair =
      std::pair<Mirror*, std::pair<std::vector<Reference*>, std::vector<Reference*>>>;

  explicit BehaviourGraph(ConfigureManager2* owner);
  // A graph of the test surface: it holds nodes and objects but can answer nothing that asks the
  // configure manager.
  BehaviourGraph();
  ~BehaviourGraph();
  BehaviourGraph(const BehaviourGraph&) = delete;
  BehaviourGraph& operator=(const BehaviourGraph&) = delete;

  // ---- Store and lookup (behaviour_graph.cpp) ----

  int GetNextNodeId() { return nextNodeId_++; }
  // Never null. A new instance pair also gets the node of its definition and an instance object
  // joining the two.
  BehaviourNode* FindOrCreateBehaviourNode(const RefDefPair& pair);
  BehaviourNode* FindBehaviourNode(const RefDefPair& pair) const;
  // Only the pairs that have an instance.
  void AddNodesForRefDefPairs(const RefDefPairs& pairs);
  void AddNodesForAllRefDefPairs(const RefDefPairs& pairs);
  // The object registered under the tag when it is of the type; else null. A tag keeps the first
  // object registered under it.
  BehaviourGraphObject* FindObject(Tag tag, ObjectType type) const;
  BehaviourGraphObject* FindSlotdogObject(int slotdog) const;
  // Appends, in ref-def pair order.
  void GetAllNodes(std::vector<BehaviourNode*>& nodes) const;
  // Appends, in creation order.
  void GetAllObjects(std::vector<BehaviourGraphObject*>& objects) const;
  void GetAllObjectsOfType(std::vector<BehaviourGraphObject*>& objects, ObjectType type) const;
  RefDefPairs GetAllRefDefPairs() const;
  // Empties the map; unreached pairs go under -1.
  void GetRefDefPairsByDepth(std::map<int, RefDefPairs>& pairs) const;
  // The pair must have a node.
  NodeStatus GetStatusForRefDefPair(const RefDefPair& pair) const;
  bool DebugGetEntitiesDepth(std::vector<BehaviourGraphEntityDepthStruct_s>& depths) const;
  const std::vector<ConfigureRuleCluster*>& TestGetDefinedRuleClusters() const {
    return definedClusters_;
  }
  ConfigureManager2* GetOwner() const { return owner_; }
  // The tags of the identical classes' other members (test surface only).
  void FindIdenticalRDPs(const RefDefPair& pair, std::set<Tag>& tags) const;
  // The identical classes that the reference's entity belongs to. An entity in no instance has
  // the first identical class that uses its reference; a placed one is identical to the members
  // of the identical classes that hold the class references of its own identical classes.
  static std::vector<EquivalenceClass*> GetIdenticalClassesOfReference(const Reference& reference,
                                                                       bool placed);

  // ---- Questions for objects and clusters, forwarded to the configure manager and its solver
  // (behaviour_graph_queries.cpp) ----

  // -1 when no equal rule is stored.
  int GetRuleCreationOrderID(const ConfigureRule& rule) const;
  bool FindRuleInArrayFromCreationOrderID(int position, ConfigureRule*& rule) const;
  DimSysRuleStatus GetRuleImposedStatus(const ConfigureRule& rule) const;
  DimSysRuleStatus GetRuleImposedStatusFromCreationOrderID(int position) const;
  // Answers true; the flag says whether the solver has attempted the rule.
  bool IsRuleAttemptedInSolver(const ConfigureRule& rule, bool& attempted) const;
  bool IsRuleAttemptedAndNotImposed(const ConfigureRule& rule) const;
  // The solver's count of rule nodes dropped so far; 0 without one.
  int GetDroppedRuleNodeCount() const;
  // "Rule <position>", the rule type and the solver's status; empty outside the rules.
  std::string GetRuleDebugString(int position) const;
  Interaction* GetInteraction() const;
  int GetInterfaceVersion() const;
  bool IsModellingPart(const ZELMOPart& part) const;
  // False without an owner.
  bool IsRelationInEquation(Relation* relation) const;
  // Whether the class or relation came from the update's own find and stays out of the graph;
  // false without an owner, or when the owner reports the graph's reach.
  bool IsLeftOutAsUpdateFound(EquivalenceClass* equivalenceClass) const;
  bool IsLeftOutAsUpdateFound(Relation* relation) const;
  // A vertex with tipping points counts as configured without asking the solver.
  bool IsConfigured(const RefDefPair& pair, bool& configured) const;
  // Through the node's own ability, then its rigid group's, then a vertex's tipping points.
  bool IsAbleToMove(BehaviourNode* node, bool& able) const;
  bool IsAbleToMove(const RefDefPair& pair, bool& able) const;
  bool IsAbleToMove(Tag entity, bool& able) const;
  bool IsRigidGroupAbleToMove(const RefDefPair& pair, bool& able) const;
  // The solver's layer-face test of the face, with the face's plate.
  int GetFacePlateStatus(Tag face, Tag& plate) const;

  // ---- Building from model objects: sheet metal, features and sections
  // (behaviour_graph_building_sheet_metal.cpp) ----

  void AddPlate(Tag plate);
  // The first plate object of the tag whose face already has a node; no node is made.
  void AddThicknessFace(Tag plate, Tag face,
                        BehaviourGraphPlate::BehaviourGraphThicknessFaceRigidity rigidity);
  void AddHealPlaneToPlate(Tag plate, Reference* healPlane);
  // `updateExisting` updates the first connector object of the joint in place, when there is one.
  void AddConnector(Tag joint, bool bendRadiusLinkedToAxisOffset, CoordinateSystem* csys,
                    bool updateExisting);
  BehaviourGraphConnector* CreateBehaviourGraphConnector(
      Tag joint, const std::vector<BehaviourNode*>& plateFaces,
      const std::vector<BehaviourNode*>& csysGeoms, const std::vector<BehaviourNode*>& bendGeoms,
      const std::vector<BehaviourNode*>& healPlaneGeoms, bool bendRadiusLinkedToAxisOffset,
      CoordinateSystem* csys, bool updateExisting);
  void AddContourFlange(ContourFlange* flange);
  void AddContourFlangeColumn(ContourFlange* flange, int column);
  // A row index equal to the number of rows stands for the top-row thickness faces.
  void AddContourFlangeRow(ContourFlange* flange, int row);
  // The first object of the flange is extended and keeps its edit type.
  BehaviourGraphContourFlange* FindOrCreateContourFlangeObject(
      ContourFlange* flange, const BehaviourGraphContourFlange::Positions& positions,
      ContourFlangeEditType editType);
  void AddGeneralCornerRow(const std::pair<Corner*, int>& row, Tag plate0, Tag plate1);
  void AddGeneralCornerFaces(const std::pair<Corner*, int>& row, const std::vector<Tag>& faces);
  BehaviourGraphGeneralCorner* FindOrCreateGeneralCornerObject(
      const std::pair<Corner*, int>& row, const std::vector<BehaviourNode*>& plateLayerFaces,
      const std::vector<BehaviourNode*>& otherFaces);
  void AddSlotdog(const Slotdog& slotdog);
  // Nothing when the toolkit cannot list the feature's topology.
  void AddRPF(Tag feature);
  // Each section cluster enters once.
  void AddSectionCluster(const SectionClusterData& data);
  BehaviourGraphPlate* CreateBehaviourGraphPlate(Tag plate,
                                                 const std::vector<BehaviourNode*>& layers,
                                                 const std::vector<BehaviourNode*>& thicknessFaces,
                                                 const std::vector<BehaviourNode*>& healPlanes);
  BehaviourGraphContourFlange* CreateBehaviourGraphContourFlange(
      ContourFlange* flange, const BehaviourGraphContourFlange::Positions& positions,
      ContourFlangeEditType editType);
  BehaviourGraphGeneralCorner* CreateBehaviourGraphGeneralCorner(
      const std::pair<Corner*, int>& row, const std::vector<BehaviourNode*>& plateLayerFaces,
      const std::vector<BehaviourNode*>& otherFaces);
  BehaviourGraphObject* CreateBehaviourGraphSectionCluster(
      BehaviourNode* cluster, const std::vector<BehaviourNode*>& sources, BehaviourNode* plane);

  // ---- Building: topology, blends, classes, relations, rules, loops and offsets
  // (behaviour_graph_building_topology.cpp) ----

  // Registered under the centre only when it joins at least two other nodes.
  void AddTopological(Tag centre, const std::vector<Tag>& related,
                      const std::set<Tag>* marked = nullptr);
  void AddVirtualVertex(VirtualVertex* vertex);
  BehaviourGraphTopological* CreateBehaviourGraphTopological(
      BehaviourNode* centre, const std::vector<BehaviourNode*>& related,
      const BehaviourNodeSet& zeroDepth);
  void AddBlend(Tag blend, const std::vector<Tag>& supports);
  void AddBodyCoordinate(const RefDefPairs& pairs);
  // Classes that the update's own find made stay out (IsLeftOutAsUpdateFound).
  void AddEquivalenceClass(EquivalenceClass* equivalenceClass, bool addHeadReference);
  // Relations that the update's own find made stay out (IsLeftOutAsUpdateFound).
  void AddRelation(Relation* relation);
  void AddRelationMostNormal(Relation* relation, const RefDefPair& p1, const RefDefPair& p2,
                             const RefDefPair& p3, const RefDefPair& p4);
  // Registered under the relation, when there is one.
  BehaviourGraphRelation* CreateBehaviourGraphRelation(
      const std::vector<std::vector<BehaviourNode*>>& groups, Relation* relation);
  // Never registered.
  BehaviourGraphRelation* CreateBehaviourGraphRelation(BehaviourNode* a, BehaviourNode* b,
                                                       Relation* relation);
  void AddRule(const ConfigureRule& rule);
  void AddLoop(Loop* loop);
  void AddOffsetCluster(const std::vector<Tag>& sideOne, const std::vector<Tag>& sideTwo,
                        int alignment);
  void AddOffsetCurve(const RefDefPair& a, const RefDefPair& b);
  BehaviourGraphInstance* CreateBehaviourGraphInstance(BehaviourNode* definition,
                                                       BehaviourNode* instance);

  // ---- Building: patterns and mirrors (behaviour_graph_building_structures.cpp) ----

  void AddPatternPosition(const PatternPosition& position);
  void AddFixedOccurencePattern(Pattern* pattern, const std::vector<Reference*>& references);
  void AddRigidOccurencePattern(Pattern* pattern, bool firstMemberOnly);
  void AddPatternVertices(Pattern* pattern, const std::vector<Tag>& vertices);
  void AddVertexNodesToPattern(const std::vector<BehaviourNode*>& vertices, Pattern* pattern);
  void AddVertexNodeToPattern(BehaviourNode* vertex, int index, Pattern* pattern);
  BehaviourGraphPattern* CreateBehaviourGraphPattern(
      const BehaviourNodeMap<std::int32_t>& occurrences,
      const BehaviourNodeMap<std::int32_t>& positions,
      const std::vector<BehaviourNode*>& directions, Pattern* pattern);
  void AddMirrorSymmetries(const std::vector<MirrorPair>& pairs);
  // Stops at the first mirror it cannot take whole.
  void AddMirrorGroupSymmetries(const std::vector<MirrorGroupPair>& pairs,
                                const std::vector<Mirror*>& rigidMirrors,
                                const std::vector<std::vector<Reference*>>& selfSymmetricGroups);
  BehaviourGraphMirror* FindOrCreateMirrorObject(Mirror* mirror,
                                                 const std::vector<BehaviourNode*>& sideOne,
                                                 const std::vector<BehaviourNode*>& sideTwo,
                                                 BehaviourNode* plane);

  // ---- Depths from the seeds (behaviour_graph_search.cpp) ----

  // The explicit seeds, once given, stay for every later search.
  void CompleteGraphDepthsWithBFS(bool& aborted, const RefDefPairs* explicitSeeds = nullptr);
  void CollectSeedNodes(BehaviourNodeSet& seeds) const;
  // The largest depth reached; -1 when aborted or when nothing was reached.
  int BreadthFirstSearchFrom(const BehaviourNodeSet& seeds, bool& aborted);
  void BFSEnqueueAndMarkSeeds(BFSQueue& queue, const BehaviourNodeSet& seeds);
  // True when the node was (re)queued at the depth.
  bool BFSEnqueue(BFSQueue& queue, BehaviourNode* node, int depth);
  void BFSExpandNode(BFSQueue& queue, BehaviourNode* node, bool& aborted);
  bool IsConfiguredAndFreeToMove(BehaviourNode* node) const;
  // Replaces the summary with one of the present statuses; true when it differs from the old one
  // or there was none.
  bool DoesGraphSummaryIdentifyChange(std::unique_ptr<BehaviourGraphStatusSummary>& summary);
  void NotifyOwningObjectsOfNodeDepth(BehaviourNode* node);
  bool AreDepthsComplete() const { return depthsComplete_; }

  // ---- Rule clusters and their order (behaviour_graph_clusters.cpp) ----

  // Takes the cluster in every case; false, and the cluster destroyed, when an equivalent one is
  // defined already.
  bool DefineRuleCluster(ConfigureRuleCluster* cluster);
  bool IsClusterArraySortingRequired() const;
  void GetSTLSortedClusterArray(std::vector<ConfigureRuleCluster*>& ordered);
  void OrderRuleClusters(std::vector<ConfigureRuleCluster*>& ordered);
  void RePopulateClustersToNotBeAttempted(const std::vector<ConfigureRuleCluster*>& defined,
                                          std::vector<ConfigureRuleCluster*>& notToAttempt);
  void PopulateAmbiguousAxisLockingRulesMap(
      const std::vector<ConfigureRuleCluster*>& ordered,
      std::map<RefDefPair, RefDefPairs, RefDefPairLessThan>& ambiguous);
  void UpdateRuleClustersToNotBeAttemptedMap(ConfigureRuleCluster* cluster,
                                             const std::vector<ConfigureRuleCluster*>& ordered,
                                             std::vector<ConfigureRuleCluster*>& notToAttempt);

  // ---- The next rule for the solver (behaviour_graph_next_rule.cpp) ----

  // Null when no cluster has a rule to attempt, or when the search was aborted.
  RuleNode* NextRule();
  bool GetNextRuleFromOrderedClusters(const std::vector<ConfigureRuleCluster*>& ordered,
                                      ConfigureRule& rule);
  bool ReplaceAxisLockingRuleWithComposite(
      const ConfigureRule& rule, ConfigureRuleCluster* cluster,
      const std::map<RefDefPair, RefDefPairs, RefDefPairLessThan>& ambiguous);
  bool AddCompositeAxisLockingRuleCluster(const RefDefPairs& pairs, ConfigureRule& rule);
  void RemoveTippingClustersOfRule(int creationOrderId);

  // ---- Tipping data from the graph (behaviour_graph_tipping.cpp) ----

  bool IsRDPAbleToMoveAndNotFixedByTippingPointData(const RefDefPair& pair) const;
  // Appends the pairs of every rigid group that holds the pair, then the end vertices of those
  // groups' edges whose first two edges are in the groups.
  void GetRigidlyConnectedRefDefPairs(const RefDefPair& pair, RefDefPairs& pairs) const;

 private:
  friend class BehaviourGraphTester;

  // Appends the object to the object list and, with a tag, registers it unless the tag is taken.
  template <typename T>
  T* Adopt(std::unique_ptr<T> object, Tag tag = kNullTag) {
    T* adopted = object.get();
    AdoptObject(std::move(object), tag);
    return adopted;
  }
  void AdoptObject(std::unique_ptr<BehaviourGraphObject> object, Tag tag);
  // Every object of the kind made for the tag, registered or not, in creation order.
  const std::vector<BehaviourGraphObject*>& ObjectsOfKind(ObjectType type, Tag tag) const;
  BehaviourNode* NodeOf(Tag entity) { return FindOrCreateBehaviourNode({entity, nullptr}); }
  std::vector<BehaviourNode*> NodesOf(const std::vector<Tag>& entities);
  void AddLayerFaceNodes(Tag plate, std::vector<BehaviourNode*>& nodes);
  std::vector<BehaviourNode*> PatternDirectionNodes(Pattern* pattern);
  BehaviourGraphPattern* FindOrCreatePatternObject(
      Pattern* pattern, const BehaviourNodeMap<std::int32_t>& occurrences,
      const BehaviourNodeMap<std::int32_t>& positions,
      const std::vector<BehaviourNode*>& directions);

  int nextNodeId_ = 0;
  ConfigureManager2* owner_ = nullptr;  // Not owned; null for a test graph.
  std::vector<std::unique_ptr<BehaviourGraphObject>> objects_;
  std::map<RefDefPair, BehaviourNode*, RefDefPairLessThan> nodes_;
  std::map<int, BehaviourGraphObject*> slotdogObjects_;
  std::map<Tag, BehaviourGraphObject*> objectsByTag_;
  // So that a builder extends the object of its model object without scanning the whole list.
  std::map<std::pair<ObjectType, Tag>, std::vector<BehaviourGraphObject*>> objectsByKindAndTag_;
  bool depthsComplete_ = false;
  bool completingGraphHasResultedInChanges_ = true;
  std::unique_ptr<BehaviourGraphStatusSummary> summaryOfPreviousGraphStatuses_;
  bool clusterArrayWasModifiedSinceLastSort_ = true;
  std::set<RefDefPair, RefDefPairLessThan> sectionClustersAdded_;
  std::map<RefDefPair, RefDefPairs, RefDefPairLessThan> ambiguousAxisLockingRules_;
  std::vector<ConfigureRuleCluster*> clustersNotToBeAttempted_;  // Not owned.
  std::vector<ConfigureRuleCluster*> definedClusters_;           // Owned.
  // The defined clusters by what any equivalent cluster shares with them, so that a definition
  // need not compare with every cluster (see behaviour_graph_clusters.cpp).
  std::map<std::tuple<int, int, int>, std::vector<ConfigureRuleCluster*>> clustersByKey_;
  int sortCount_ = 0;
  RuleNode* lastNextRule_ = nullptr;
  RefDefPairs explicitSeeds_;
  int nextRuleCount_ = -1;
};

}  // namespace ZELMOUNIT017
