#pragma once

// The past of one partition: a tree of states, each stored as its difference from its parent.
//
// The root is the empty partition, and the present is a leaf that gathers the changes as they are
// made. Making a mark names that leaf and hangs a new one under it. A deleted mark is folded into
// its only child; where the tree forks it stays, unnamed, until only one branch is left. So no
// difference is ever copied, however large.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "store/record.h"

namespace corvane {

struct Change {
  RecordPtr before;
  RecordPtr after;
};

// Nothing may depend on its order.
using Delta = std::unordered_map<Tag, Change>;

class History {
 public:
  History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  void Note(Tag tag, const RecordPtr& before, const RecordPtr& after);

  void MakeMark(Tag mark);
  void DeleteMark(Tag mark);
  Tags Marks() const;

  // The nearest mark above the present; null when there is none.
  Tag CurrentMark() const;

  // What has changed since the current mark, or since the partition was empty.
  Delta Pending() const;

  // What takes the present to the mark; for the null tag, to the empty partition.
  Delta ChangesTo(Tag mark) const;

  // Drops the present, which the caller has made equal to the mark.
  void StandAt(Tag mark);

  // Whether the entity has a part in any mark.
  bool Holds(Tag tag) const;

 private:
  struct Node {
    std::uint64_t serial = 0;  // Above that of the parent.
    Node* parent = nullptr;
    std::vector<Node*> children;
    Tag mark = SLB_null_tag;
    Delta delta;
  };

  Node* AddNode(Node* parent);
  void RemoveLeaf(Node* leaf);
  void Prune(Node* node);
  const Node* CurrentMarkNode() const;
  static Delta Between(const Node* from, const Node* to);

  std::map<std::uint64_t, Node> nodes_;
  std::map<Tag, Node*> marks_;
  std::uint64_t lastSerial_ = 0;
  Node* root_ = nullptr;
  Node* present_ = nullptr;
};

}  // namespace corvane
