// The graph's objects for topology, virtual vertices, blends, body coordinate systems,
// equivalence classes, relations, configure rules, loops and offsets.

#include <set>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/most_normal.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/curve_point.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

using Nodes = std::vector<BehaviourNode*>;

// A class is top-level here when none of its parents is itself an equivalence class. Parents of
// other kinds do not count, and a null entry passes too, since dynamic_cast of null gives null.
bool HasNoParentClass(const EquivalenceClass& equivalenceClass) {
  std::vector<Object*> parents;
  EquivalenceClassMemberAnalyser::GetAllParents(&equivalenceClass, parents);
  for (Object* parent : parents) {
    if (dynamic_cast<EquivalenceClass*>(parent)) return false;
  }
  return true;
}

// Nodes in first-seen order, each once.
class UniqueNodes {
 public:
  // True the first time a node is given, false after that. The set does not keep arrival order, so
  // callers append to their own vector on true: for A, B, A the answers are true, true, false and
  // the vector becomes {A, B}.
  bool Add(BehaviourNode* node) { return seen_.insert(node).second; }

 private:
  BehaviourNodeSet seen_;
};

}  // namespace

// ---- Topology and virtual vertices ----

void BehaviourGraph::AddTopological(Tag centre, const std::vector<Tag>& related,
                                    const std::set<Tag>* marked) {
  BehaviourNode* centreNode = NodeOf(centre);
  Nodes nodes;
  BehaviourNodeSet zeroDepth;
  for (Tag tag : related) {
    // The centre may be listed among its own related tags; without this test it would be joined to
    // itself.
    if (tag == centre) continue;
    BehaviourNode* node = NodeOf(tag);
    nodes.push_back(node);
    // With a null marked set no node gets zero depth. A marked tag has an effect only if it is
    // also in the related list.
    if (marked && marked->count(tag)) zeroDepth.insert(node);
  }
  CreateBehaviourGraphTopological(centreNode, nodes, zeroDepth);
}

void BehaviourGraph::AddVirtualVertex(VirtualVertex* vertex) {
  const Tag point = vertex->GetVirtualPointEntityTag();
  BehaviourNode* centre = NodeOf(point);
  Nodes nodes;
  for (const Reference* reference : vertex->GetDefiningReferences()) {
    // A defining reference on the virtual point itself is passed over for the same reason as in
    // AddTopological: its node is already the centre.
    if (reference && reference->GetEntityTag() != point)
      nodes.push_back(FindOrCreateBehaviourNode(reference->GetRefDefPair()));
  }
  CreateBehaviourGraphTopological(centre, nodes, {});
}

BehaviourGraphTopological* BehaviourGraph::CreateBehaviourGraphTopological(
    BehaviourNode* centre, const Nodes& related, const BehaviourNodeSet& zeroDepth) {
  // Only a centre that joins two or more others stands for its entity.
  const Tag tag = related.size() >= 2 ? centre->GetOwningRefDefPair().entity : kNullTag;
  // The object is adopted whatever the count. With one related node it goes in under kNullTag,
  // with three under the centre's owning entity.
  return Adopt(std::make_unique<BehaviourGraphTopological>(this, centre, related, zeroDepth), tag);
}

// ---- Blends and body coordinate systems ----

void BehaviourGraph::AddBlend(Tag blend, const std::vector<Tag>& supports) {
  BehaviourNode* blendNode = NodeOf(blend);
  Nodes others;
  for (Tag support : supports) {
    if (support != blend) others.push_back(NodeOf(support));
  }
  Adopt(std::make_unique<BehaviourGraphBlend>(this, blendNode, others), blend);
}

void BehaviourGraph::AddBodyCoordinate(const RefDefPairs& pairs) {
  BehaviourNodeSet nodes;
  // Pairs that resolve to the same node collapse into one entry, because the nodes are held in a
  // set.
  for (const RefDefPair& pair : pairs) nodes.insert(FindOrCreateBehaviourNode(pair));
  Adopt(std::make_unique<BehaviourGraphBodyCoordinate>(this, nodes));
}

// ---- Equivalence classes ----

void BehaviourGraph::AddEquivalenceClass(EquivalenceClass* equivalenceClass,
                                         bool addHeadReference) {
  if (!equivalenceClass || IsLeftOutAsUpdateFound(equivalenceClass)) return;
  // A class below another class gets no object of its own, but the head reference step further
  // down still runs for it.
  if (HasNoParentClass(*equivalenceClass)) {
    RefDefPairs pairs;
    equivalenceClass->GetAllReferences(pairs, true);
    UniqueNodes unique;
    Nodes nodes;
    for (const RefDefPair& pair : pairs) {
      BehaviourNode* node = FindOrCreateBehaviourNode(pair);
      // Several pairs can resolve to one node, so the size test below counts distinct nodes: pairs
      // on A, A, B give two and make an object, pairs on A, A give one and make none.
      if (unique.Add(node)) nodes.push_back(node);
    }
    if (nodes.size() >= 2) {
      Adopt(std::make_unique<BehaviourGraphECObject>(this, nodes, equivalenceClass),
            equivalenceClass->GetTag());
    }
  }
  if (!addHeadReference) return;
  const Reference* head = equivalenceClass->GetHeadReference();
  if (!head) return;
  BehaviourNode* headNode = FindOrCreateBehaviourNode(head->GetRefDefPair());
  std::vector<EquivalenceClass*> ancestors;
  equivalenceClass->GetAncestorClasses(ancestors);
  for (EquivalenceClass* parent : ancestors) {
    if (parent == equivalenceClass) continue;
    auto* object = static_cast<BehaviourGraphECObject*>(
        FindObject(parent->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC));
    // The head is recorded on objects found under the ancestors' tags. An ancestor without one is
    // skipped silently, so ancestors have to be added to the graph before a class that passes its
    // head up to them.
    if (object) object->AddHeadReference(headNode);
  }
}

// ---- Relations ----

void BehaviourGraph::AddRelation(Relation* relation) {
  if (!relation || IsLeftOutAsUpdateFound(relation)) return;
  // A node goes into one group at most.
  UniqueNodes used;
  // The used set is shared by all calls, so the order of calls decides where a node lands. Pairs
  // on A, B followed by pairs on B, C give {A, B} and {C}. A group whose nodes were all taken
  // earlier comes back empty.
  const auto groupOf = [this, &used](const RefDefPairs& pairs) {
    Nodes group;
    for (const RefDefPair& pair : pairs) {
      BehaviourNode* node = FindOrCreateBehaviourNode(pair);
      if (used.Add(node)) group.push_back(node);
    }
    return group;
  };
  const auto classPairs = [](const EquivalenceClass& equivalenceClass) {
    RefDefPairs pairs;
    // The same call with the same flag as in AddEquivalenceClass, so a class is gathered here from
    // the same pairs as for its own object.
    equivalenceClass.GetAllReferences(pairs, true);
    return pairs;
  };

  std::vector<EquivalenceClass*> listed;
  const bool betweenClasses = relation->IsBetweenEquivalenceClasses(&listed);
  std::vector<EquivalenceClass*> classes;
  for (EquivalenceClass* equivalenceClass : listed) {
    if (equivalenceClass) classes.push_back(equivalenceClass);
  }

  std::vector<Nodes> groups;
  // Null entries were dropped before this count. A list of one class and one null therefore counts
  // as one class and takes the general branch.
  if (betweenClasses && classes.size() == 2) {
    groups.push_back(groupOf(classPairs(*classes[0])));
    groups.push_back(groupOf(classPairs(*classes[1])));
    // The third reference (a symmetry plane) stands alone, even when a class holds it too.
    if (relation->GetNumReferences() == 3) {
      if (const ReferenceBase* third = relation->GetReference(2))
        groups.push_back({FindOrCreateBehaviourNode(third->GetRefDefPair())});
    }
  } else {
    for (ReferenceBase* reference : relation->GetReferences()) {
      if (!reference || FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
      if (reference->IsFEVGReference()) {
        BehaviourNode* node = FindOrCreateBehaviourNode(reference->GetRefDefPair());
        // A node already used adds no group at all here, whereas a loop or a class below adds its
        // group even when it is empty.
        if (used.Add(node)) groups.push_back({node});
      } else if (reference->IsLoopReference()) {
        RefDefPairs edges;
        // The kind was tested by IsLoopReference, not by type, so the cast can still give null;
        // the edge list then stays empty.
        if (const auto* loop = dynamic_cast<const LoopReference*>(reference))
          loop->GetEdgeRefDefPairs(edges);
        groups.push_back(groupOf(edges));
      }
    }
    // Classes come after the direct references. A node that a direct reference has taken stays in
    // that group and is absent from its class's group.
    for (const EquivalenceClass* equivalenceClass : classes)
      groups.push_back(groupOf(classPairs(*equivalenceClass)));
  }
  CreateBehaviourGraphRelation(groups, relation);

  RefDefPair ends[4];
  // This has to follow the grouping above, which creates the relation's nodes:
  // AddRelationMostNormal looks its four nodes up and does not create them.
  if (MostNormal::GetMostNormalFaces(relation, ends[0], ends[1], ends[2], ends[3]))
    AddRelationMostNormal(relation, ends[0], ends[1], ends[2], ends[3]);
}

void BehaviourGraph::AddRelationMostNormal(Relation* relation, const RefDefPair& p1,
                                           const RefDefPair& p2, const RefDefPair& p3,
                                           const RefDefPair& p4) {
  BehaviourNode* n1 = FindBehaviourNode(p1);
  BehaviourNode* n2 = FindBehaviourNode(p2);
  BehaviourNode* n3 = FindBehaviourNode(p3);
  BehaviourNode* n4 = FindBehaviourNode(p4);
  // One missing node is enough to drop the whole object, as it needs all four.
  if (!relation || !n1 || !n2 || !n3 || !n4) return;
  // The two most normal faces first, then the two ends.
  Adopt(std::make_unique<BehaviourGraphRelationMostNormal>(this, Nodes{n2, n4, n1, n3}, relation));
}

BehaviourGraphRelation* BehaviourGraph::CreateBehaviourGraphRelation(
    const std::vector<Nodes>& groups, Relation* relation) {
  return Adopt(std::make_unique<BehaviourGraphRelation>(this, groups, relation),
               relation ? relation->GetTag() : kNullTag);
}

BehaviourGraphRelation* BehaviourGraph::CreateBehaviourGraphRelation(BehaviourNode* a,
                                                                     BehaviourNode* b,
                                                                     Relation* relation) {
  // Each node forms its own group, {{a}, {b}}. Unlike the form that takes groups, this one passes
  // no tag to Adopt, even when a relation is given.
  return Adopt(
      std::make_unique<BehaviourGraphRelation>(this, std::vector<Nodes>{{a}, {b}}, relation));
}

// ---- Rules ----

void BehaviourGraph::AddRule(const ConfigureRule& rule) {
  // The interaction may be null. The coordinate-system and conic steps are then skipped and such
  // pairs take the plain node at the end of the loop; the plate step does not depend on it.
  Interaction* interaction = GetInteraction();
  const int version = GetInterfaceVersion();
  Nodes nodes;
  for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
    // A rule on a plate holds its layer faces.
    if (ToolkitIsPlate(version, pair.entity)) {
      // The layer faces replace the plate: its own pair adds no node.
      AddLayerFaceNodes(pair.entity, nodes);
      continue;
    }
    // A coordinate-system rule of a rigid feature holds one geometry of its system.
    if (interaction && rule.GetCSysRuleType() != 0 && ToolkitIsFeature(version, pair.entity)) {
      const CoordinateSystem* csys = interaction->FindCoordinateSystem(pair.entity);
      const auto* csysObject =
          csys ? static_cast<BehaviourGraphRPFCsys*>(FindObject(
                     csys->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeRPFCsys))
               : nullptr;
      // Without a system, or without an object for it in the graph, the pair falls through to the
      // later steps and is held by its own node.
      if (csysObject) {
        BehaviourNode* node = nullptr;
        switch (rule.GetCSysRuleType()) {
          case 1:
            node = csysObject->GetXAxisNode();
            break;
          case 2:
            node = csysObject->GetYAxisNode();
            break;
          case 3:
            node = csysObject->GetZAxisNode();
            break;
          case 4:
            node = csysObject->GetOriginNode();
            break;
          default:
            break;
        }
        if (node) nodes.push_back(node);
        // Runs even when no node was chosen. A rule type outside 1 to 4, or a null geometry node,
        // therefore adds nothing for this pair instead of falling back to the feature's node.
        continue;
      }
    }
    // A conic control-point rule holds the control point's own point as well.
    if (interaction && rule.GetInternalRuleType() == RuleData::InternalRuleTypeConicControlPoint &&
        interaction->GetSLBUtils().IsEdge(pair.entity)) {
      if (const Reference* reference = interaction->FindInReferenceMap(pair, false)) {
        std::vector<ControlPoint*> points;
        reference->GetControlPoints(points);
        Tag point = kNullTag;
        for (const ControlPoint* controlPoint : points) {
          // The match needs the rule's index in U and zero in V. The loop does not stop at a
          // match, so the last one is kept.
          if (controlPoint->GetUIndex() == rule.GetConicControlPointIndex() &&
              controlPoint->GetVIndex() == 0) {
            point = controlPoint->GetVirtualPointTag();
          }
        }
        if (point > 0) nodes.push_back(NodeOf(point));
      }
    }
    // A conic pair also arrives here, giving the control point's node first and then the edge's.
    // Nodes are not made unique: two pairs on one node list it twice.
    nodes.push_back(FindOrCreateBehaviourNode(pair));
  }
  Adopt(std::make_unique<BehaviourGraphRule>(this, nodes, rule));
}

// ---- Loops and offsets ----

void BehaviourGraph::AddLoop(Loop* loop) {
  Interaction* interaction = GetInteraction();
  if (!loop || !interaction) return;
  LoopTopology topology;
  ResultType result = ResultTypeOk;
  // When the topology cannot be computed, the graph gets no object for this loop.
  if (!interaction->GetProfileModelUtils().ComputeLoopTopology(loop->GetEdgeReferences(), topology,
                                                               result)) {
    return;
  }
  Nodes edges;
  Nodes starts;
  Nodes ends;
  for (const LoopTopology::Entry& entry : topology.entries) edges.push_back(NodeOf(entry.edge));
  for (const LoopTopology::Entry& entry : topology.entries) {
    // Null vertices are left out, so starts and ends can be shorter than edges and do not match it
    // by index. With three entries of which the second has no start, starts[1] belongs to the
    // third edge.
    if (entry.startVertex != kNullTag) starts.push_back(NodeOf(entry.startVertex));
  }
  for (const LoopTopology::Entry& entry : topology.entries) {
    if (entry.endVertex != kNullTag) ends.push_back(NodeOf(entry.endVertex));
  }
  Adopt(std::make_unique<BehaviourGraphLoop>(this, loop, edges, starts, ends, topology.closed),
        loop->GetTag());
}

void BehaviourGraph::AddOffsetCluster(const std::vector<Tag>& sideOne,
                                      const std::vector<Tag>& sideTwo, int alignment) {
  Nodes nodes = NodesOf(sideOne);
  const Nodes second = NodesOf(sideTwo);
  // Both sides go into one list, side one first, and the boundary is not passed on: sides of two
  // and one tags reach the object as a single run of nodes.
  nodes.insert(nodes.end(), second.begin(), second.end());
  Adopt(std::make_unique<BehaviourGraphOffsetCluster>(this, nodes, alignment));
}

void BehaviourGraph::AddOffsetCurve(const RefDefPair& a, const RefDefPair& b) {
  // The second pair is the base and the first the curve. The object takes them as base, curve and
  // is adopted under the curve's entity.
  BehaviourNode* base = FindOrCreateBehaviourNode(b);
  BehaviourNode* curve = FindOrCreateBehaviourNode(a);
  Adopt(std::make_unique<BehaviourGraphOffsetCurve>(this, base, curve), a.entity);
}

}  // namespace ZELMOUNIT017
