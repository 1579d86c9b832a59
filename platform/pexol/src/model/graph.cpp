/*
 * Keeps the links between nodes in step on both sides: supports with dependants, and sets with
 * their members. Erasing a node takes its dependants along but only marks them, so pointers and
 * ids stay valid. Changes raise the revision, and those to nodes that an analysis already has also
 * raise the rework count.
 */
#include "model/graph.h"

#include <algorithm>

namespace PEXOL160000 {

bool Dimension::HasVariable() const {
  return std::ranges::any_of(dependants, [](Node* n) { return n->kind == NodeKind::kVNode; });
}

Standing StandingOf(const Dimension& dimension) {
  if (dimension.IsBetweenParameters()) {
    const auto isFixed = [](Node* node) { return static_cast<Parameter*>(node)->fixed; };
    return std::ranges::all_of(dimension.supports, isFixed) ? Standing::kBetweenFixed
                                                            : Standing::kActive;
  }
  const GNode* set = dimension.ends[0]->set;
  // Two nodes without a set do not count as together, hence the test for null. Being pinned
  // outranks sharing a set: two members of one fixed set give kBetweenFixed.
  bool pinned = true, together = set != nullptr;
  for (const GNode* end : dimension.ends) {
    if (!end) continue;
    pinned = pinned && end->IsPinned();
    together = together && end->set == set;
  }
  return pinned ? Standing::kBetweenFixed : together ? Standing::kWithinSet : Standing::kActive;
}

void Graph::Register(std::unique_ptr<Node> node, NodeKind kind, void* pointer,
                     const std::vector<Node*>& supports) {
  node->kind = kind;
  // Taken before the node is stored, so the id is also its index in nodes_.
  node->id = size();
  node->pointer = pointer;
  for (Node* support : supports) {
    // Its dependants end with this node exactly if the support has been named before.
    if (!support || (!support->dependants.empty() && support->dependants.back() == node.get())) {
      continue;
    }
    node->supports.push_back(support);
    support->dependants.push_back(node.get());
  }
  nodes_.push_back(std::move(node));
  ++revision_;
}

GNode* Graph::AddGNode(void* pointer, Role role, GType type, const std::vector<Node*>& supports) {
  GNode* node = Add<GNode>(NodeKind::kGNode, pointer, supports);
  node->role = role;
  node->type = type;
  return node;
}

void Graph::AddSupport(Node& node, Node& support) {
  if (std::ranges::count(node.supports, &support) == 0) {
    node.supports.push_back(&support);
    support.dependants.push_back(&node);
  }
  NoteChange(node);
}

// Each inner call removes the dependant from this list, which is what ends the loop.
void Graph::Erase(Node& node) {
  while (!node.dependants.empty()) Erase(*node.dependants.back());
  for (Node* support : node.supports) {
    std::vector<Node*>& siblings = support->dependants;
    // A search from the back; base() points one past the element found, hence the step back.
    siblings.erase(std::find(siblings.rbegin(), siblings.rend(), &node).base() - 1);
  }
  if (node.kind == NodeKind::kGNode) {
    auto& geometry = static_cast<GNode&>(node);
    // Leaves its set and lets go of its own members, so that no live node points to an erased set
    // and the fixed counts stay right.
    MoveToSet(geometry, nullptr);
    while (!geometry.members.empty()) MoveToSet(*geometry.members.begin()->second, nullptr);
  }
  node.erased = true;

  // A rule that was never tried has left no trace in any analysis.
  if (node.kind == NodeKind::kRuleNode && static_cast<Rule&>(node).status == RuleStatus::kUnknown) {
    ++revision_;
    return;
  }
  NoteChange(node);
}

void Graph::ToggleFixed(GNode& node) {
  node.fixed = !node.fixed;
  NoteChange(node);
  if (!node.set) return;
  // The count decides whether the set is pinned, so the set has changed too.
  node.set->fixedMemberCount += node.fixed ? 1 : -1;
  NoteChange(*node.set);
}

void Graph::MoveToSet(GNode& geometry, GNode* set) {
  if (geometry.set == set) return;
  if (GNode* old = geometry.set) {
    old->members.erase(geometry.id);
    // The flag counts as 0 or 1. A member that is not fixed leaves the old set's standing alone,
    // so that set is not noted as changed.
    old->fixedMemberCount -= geometry.fixed;
    if (geometry.fixed) NoteChange(*old);
  }
  if (set) {
    set->members.emplace(geometry.id, &geometry);
    set->fixedMemberCount += geometry.fixed;
    if (geometry.fixed) NoteChange(*set);
  }
  geometry.set = set;
  NoteChange(geometry);
}

void Graph::NoteChange(const Node& node) {
  ++revision_;
  // With 10 nodes absorbed, a change to id 9 counts as rework; id 10 can still be taken in as new.
  if (node.id < absorbed_) ++reworkCount_;
}

}  // namespace PEXOL160000
