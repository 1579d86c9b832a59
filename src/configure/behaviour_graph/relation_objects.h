#pragma once

// The behaviour-graph objects of relations, configure rules, equivalence classes, body coordinate
// systems, offset clusters and instances: the facts that keep nodes together.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "foundation/api_enums.h"
#include "model/parts/zelmo_part.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class ConfigureRule;
class EquivalenceClass;
class Relation;

// A relation between groups of nodes; the first arrival of a search releases every node of the
// groups that do not hold it. Rigid and offset relations carry their nodes at the same depth.
class BehaviourGraphRelation : public BehaviourGraphObjectCompletedByAny {
 public:
  // Each node a group of its own.
  BehaviourGraphRelation(BehaviourGraph* graph, const std::vector<BehaviourNode*>& nodes,
                         Relation* relation);
  BehaviourGraphRelation(BehaviourGraph* graph,
                         const std::vector<std::vector<BehaviourNode*>>& groups,
                         Relation* relation);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeRelation;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  RelationType TestGetRelationType() const;
  Relation* GetRelation() const { return relation_; }
  const std::vector<std::vector<BehaviourNode*>>& GetGroups() const { return groups_; }

 private:
  std::int32_t ReleaseDepth() const;

  std::vector<std::vector<BehaviourNode*>> groups_;
  Relation* relation_;  // Not owned; may be null.
  bool inEquation_ = false;
};

// The four faces most normal to a relation, in the order the builder gives them.
class BehaviourGraphRelationMostNormal : public BehaviourGraphRelation {
 public:
  BehaviourGraphRelationMostNormal(BehaviourGraph* graph, const std::vector<BehaviourNode*>& nodes,
                                   Relation* relation)
      : BehaviourGraphRelation(graph, nodes, relation) {}

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeRelationMostNormal;
  }
  void DebugGetString(std::string& text) override;
};

// A configure rule over its nodes. It joins them only once the solver has imposed the rule, so the
// same graph gives other depths as the solver imposes more.
class BehaviourGraphRule : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphRule(BehaviourGraph* graph, const std::vector<BehaviourNode*>& nodes,
                     const ConfigureRule& rule);

  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeRule; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return nodes_.size(); }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  // An imposed rule sends all its nodes a step away once a search.
  int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) override;
  void BFSReset() override;
  // The rule's position among the configure manager's rules, -1 when it is not there.
  virtual int TestGetConfigureRuleId() const { return ruleId_; }

  // Replaces the list: for an imposed rule every other node at 1; else nothing.
  int GetConnectedNodes(DimSysRuleStatus status, BehaviourNode* arriving, ReleasedNodes& released);
  using BehaviourGraphObjectCompletedByAll::GetConnectedNodes;
  const std::vector<BehaviourNode*>& GetNodes() const { return nodes_; }

 private:
  std::vector<BehaviourNode*> nodes_;
  int ruleId_;
  bool releasedInSearch_ = false;
};

// An equivalence class over its nodes and head references. A member identical to the arriving
// node goes at the same depth, any other one step further.
class BehaviourGraphECObject : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphECObject(BehaviourGraph* graph, const std::vector<BehaviourNode*>& nodes,
                         EquivalenceClass* equivalenceClass);

  void BFSReset() override;
  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeEC; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return nodes_.size(); }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  // The members at 1 go out once a search, and each identical group at 0 once.
  int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) override;

  // A new node is appended and registered, and the object reset.
  void AddHeadReference(BehaviourNode* node);
  // Adds the nodes of the graph whose geometry is identical to the node's: the members of the
  // identical classes that use its reference.
  void FindIdenticalNodes(BehaviourNode* node, BehaviourNodeSet& identical);

  EquivalenceClass* GetECObjectPointer() const { return equivalenceClass_; }
  const std::vector<BehaviourNode*>& GetNodes() const { return nodes_; }

 private:
  // The identical classes whose members are identical to the node, as FindIdenticalNodes reads
  // them.
  void FindIdenticalClasses(BehaviourNode* node, std::vector<EquivalenceClass*>& classes) const;
  // The nodes of the graph for the class's pairs, made once a search.
  const std::vector<BehaviourNode*>& GetIdenticalClassNodes(EquivalenceClass* identicalClass);

  EquivalenceClass* equivalenceClass_;  // Not owned; null for a test object.
  std::vector<BehaviourNode*> nodes_;
  BehaviourNodeSet members_;
  std::map<Tag, std::vector<BehaviourNode*>> identicalClassNodes_;  // By class tag.
  bool releasedMembers_ = false;
  std::set<Tag> releasedIdenticalClasses_;  // By class tag.
};

// The nodes of a body coordinate system move together.
class BehaviourGraphBodyCoordinate : public BehaviourGraphObjectCompletedByAny {
 public:
  BehaviourGraphBodyCoordinate(BehaviourGraph* graph, const BehaviourNodeSet& nodes);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeBodyCoordinate;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return nodes_.size(); }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

 private:
  BehaviourNodeSet nodes_;
};

// The faces of both sides of an offset move together.
class BehaviourGraphOffsetCluster : public BehaviourGraphObjectCompletedByAny {
 public:
  BehaviourGraphOffsetCluster(BehaviourGraph* graph, const std::vector<BehaviourNode*>& nodes,
                              std::int32_t alignment);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeOffsetCluster;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return nodes_.size(); }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  std::int32_t GetAlignment() const { return alignment_; }

 private:
  std::vector<BehaviourNode*> nodes_;
  std::int32_t alignment_;
};

// An entity where its part has it and where an instance places it. Unless the instance's part is
// being modelled, its transform may change, and the two are a step apart.
class BehaviourGraphInstance : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphInstance(BehaviourGraph* graph, BehaviourNode* definition, BehaviourNode* instance);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeInstance;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return 2; }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // True for a test instance node, whatever the part.
  bool IsInstanceXFormFixed() const;
  BehaviourNode* GetDefinitionNode() const { return definition_; }
  BehaviourNode* GetInstanceNode() const { return instance_; }

 private:
  BehaviourNode* definition_;
  BehaviourNode* instance_;
  bool transformFixed_ = true;
  ZELMOPart part_;  // Null when the instance node's entity has no parent body.
};

}  // namespace ZELMOUNIT017
