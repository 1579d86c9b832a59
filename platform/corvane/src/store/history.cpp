/*
 * Composes net changes along paths in the tree of states. Note gathers edits into the present
 * leaf, MakeMark, StandAt and DeleteMark move that leaf or reshape the tree around it, and Between
 * reduces the path from one node to another to a single delta. The deltas are only handed out, not
 * applied, so the caller must carry out ChangesTo before it calls StandAt.
 */
#include "store/history.h"

#include <algorithm>
#include <ranges>

namespace corvane {
namespace {

void Append(Delta& delta, Tag tag, const RecordPtr& before, const RecordPtr& after) {
  // An entry already there keeps its older `before`: A to B and then B to C becomes A to C, and a
  // further C to A erases the entry.
  const auto entry = delta.try_emplace(tag, Change{before, nullptr}).first;
  entry->second.after = after;
  if (entry->second.before == after) delta.erase(entry);
}

void Prepend(Delta& delta, Tag tag, const Change& change) {
  const auto entry = delta.try_emplace(tag, Change{nullptr, change.after}).first;
  entry->second.before = change.before;
  if (entry->second.after == change.before) delta.erase(entry);
}

// Takes time in proportion to the smaller of the two.
Delta Compose(Delta first, Delta second) {
  if (first.size() < second.size()) {
    for (const auto& [tag, change] : first) Prepend(second, tag, change);
    return second;
  }
  for (const auto& [tag, change] : second) Append(first, tag, change.before, change.after);
  return first;
}

}  // namespace

History::History() {
  root_ = AddNode(nullptr);
  present_ = AddNode(root_);
}

void History::Note(Tag tag, const RecordPtr& before, const RecordPtr& after) {
  Append(present_->delta, tag, before, after);
}

void History::MakeMark(Tag mark) {
  present_->mark = mark;
  marks_[mark] = present_;
  present_ = AddNode(present_);
}

void History::DeleteMark(Tag mark) {
  Node* node = marks_.at(mark);
  marks_.erase(mark);
  // Cleared before Prune, which leaves a named node alone.
  node->mark = SLB_null_tag;
  Prune(node);
}

Tags History::Marks() const {
  Tags marks;
  for (const auto& [mark, node] : marks_) marks.push_back(mark);
  return marks;
}

Tag History::CurrentMark() const { return CurrentMarkNode()->mark; }

Delta History::Pending() const { return Between(CurrentMarkNode(), present_); }

Delta History::ChangesTo(Tag mark) const {
  return Between(present_, mark == SLB_null_tag ? root_ : marks_.at(mark));
}

void History::StandAt(Tag mark) {
  Node* past = present_;
  // `present_` must move before the old leaf is pruned, since Prune spares the present.
  present_ = AddNode(marks_.at(mark));
  Prune(past);
}

bool History::Holds(Tag tag) const {
  return std::ranges::any_of(nodes_, [&](const auto& entry) {
    return &entry.second != present_ && entry.second.delta.contains(tag);
  });
}

History::Node* History::AddNode(Node* parent) {
  Node& node = nodes_[++lastSerial_];
  node.serial = lastSerial_;
  node.parent = parent;
  if (parent) parent->children.push_back(&node);
  return &node;
}

void History::RemoveLeaf(Node* leaf) {
  std::erase(leaf->parent->children, leaf);
  nodes_.erase(leaf->serial);
}

// Removes an unnamed node unless the tree forks there, and then any that only it kept.
void History::Prune(Node* node) {
  const auto isSpare = [&](const Node* candidate) {
    return candidate != root_ && candidate != present_ && candidate->mark == SLB_null_tag;
  };
  while (isSpare(node) && node->children.empty()) RemoveLeaf(std::exchange(node, node->parent));
  if (!isSpare(node) || node->children.size() > 1) return;

  Node* child = node->children.front();
  // The node's change comes first and the child's second, so the child's delta now starts from the
  // grandparent.
  child->delta = Compose(std::move(node->delta), std::move(child->delta));
  child->parent = node->parent;
  node->parent->children.push_back(child);
  RemoveLeaf(node);
}

const History::Node* History::CurrentMarkNode() const {
  const Node* node = present_;
  while (node != root_ && node->mark == SLB_null_tag) node = node->parent;
  return node;
}

// Undoes up to the common ancestor, and redoes down from there.
Delta History::Between(const Node* from, const Node* to) {
  Delta net;
  std::vector<const Node*> descent;
  while (from != to) {
    // A parent has the lower serial, so the node with the higher one cannot be an ancestor of the
    // other and may step up without missing the common ancestor. From present 5 under mark 2 to
    // mark 3, also under 2, this undoes 5, sets 3 aside for the descent, and meets at 2.
    if (from->serial > to->serial) {
      for (const auto& [tag, change] : from->delta) Append(net, tag, change.after, change.before);
      from = from->parent;
    } else {
      descent.push_back(to);
      to = to->parent;
    }
  }
  std::ranges::reverse(descent);
  for (const Node* node : descent) {
    for (const auto& [tag, change] : node->delta) Append(net, tag, change.before, change.after);
  }
  return net;
}

}  // namespace corvane
