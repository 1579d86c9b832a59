// The nodes that the application has added, and how they hang together. The graph knows types
// and connections; positions and values stay with the application.

#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "equations/condition.h"
#include "pexol/records.h"

namespace PEXOL160000 {

using NodeKind = PEXOL_QZH_all_node_types;
using DType = PEXOL_GLR3_d_type;
using RuleType = PEXOL_QZH_rule_type;
using RuleStatus = PEXOL_QZH_rule_status;

using GNode = PEXOL_g_node;
using Variable = PEXOL_v_node;
using Equation = PEXOL_e_node;
using Parameter = PEXOL_p_node;
using Rule = PEXOL_rule_node;

struct Node {
  virtual ~Node() = default;

  // Whether the library made the node and the application has not taken it over.
  bool IsHidden() const { return made && !pointer; }

  NodeKind kind = NodeKind::kGNode;
  int id = 0;  // The place in the order of creation.
  void* pointer = nullptr;
  bool erased = false;
  bool made = false;
  std::vector<Node*> supports;    // The nodes that this one cannot exist without,
  std::vector<Node*> dependants;  // and those that cannot exist without it.
};

inline bool IsLive(const Node* node) { return node && !node->erased; }

enum class Role { kGeometry, kSet, kPattern, kTransform, kEqualDistance };

struct PEXOL_g_node : Node {
  // Whether the node or the set that it moves with is fixed, or holds a fixed member.
  bool IsPinned() const { return set ? set->IsPinned() : fixed || fixedMemberCount > 0; }

  Role role = Role::kGeometry;
  GType type = GType::kSet;
  bool fixed = false;
  bool consulted = false;  // Configure has reached it and asked the application about it.

  GNode* set = nullptr;
  std::map<int, GNode*> members;  // By id.
  int fixedMemberCount = 0;

  PEXOL_ZQW_pattern_type patternType = PEXOL_ZQW_pattern_type::kLinear;  // Its axis supports it.
  std::unique_ptr<Shape> madeShape;
  std::shared_ptr<const SplineCurve> spline;
  std::vector<GNode*> controlNodes;  // One for each control point; most are null.
  std::shared_ptr<const Patch> surface;
};

// What the application says about a dimension, apart from its value.
struct DimensionData {
  bool operator==(const DimensionData&) const = default;

  bool rigid = true;
  std::array<int, 2> sides{};  // As in Demand.
  std::array<Part, 2> parts{};
  std::array<bool, 2> minor{};    // For equal radii.
  GNode* reference = nullptr;     // Gives a planar angle or a directed distance its direction,
  std::optional<Vec3> direction;  // unless this does.
  GNode* cannotDrive = nullptr;
  int step = 0;  // Of a pattern.
  bool alongCurve = false;
  std::optional<Form> formHint;
};

// A d node or an r node.
struct Dimension : Node {
  // What was chosen when the dimension was first solved. Choosing again from a later value could
  // flip the geometry.
  struct Memory {
    DimensionData data;
    bool variable = false;
    double firstValue = 0;
    std::vector<Branch> branches;
  };

  struct Made {
    DimensionData data;
    double value = 0;
  };

  bool IsBetweenParameters() const { return ends.empty(); }

  // The pattern, relative transform or equal distance that it ends on, or null.
  GNode* Shared() const {
    return !ends.empty() && ends.back()->role > Role::kSet ? ends.back() : nullptr;
  }

  bool HasVariable() const;

  DType type = DType::kCoincident;   // Means nothing with a shared end.
  std::vector<GNode*> ends;          // The third of four may be null.
  std::unique_ptr<Made> definition;  // If the library made it.
  std::unique_ptr<Memory> memory;
};

struct PEXOL_d_node : Dimension {};
struct PEXOL_r_node : Dimension {};

struct PEXOL_v_node : Node {
  Dimension* dimension = nullptr;
};

struct PEXOL_e_node : Node {
  struct Summand {
    Variable* variable;
    double coefficient;
    void* coefficientObject;  // Replaces the number if not null.
  };

  std::optional<double> constant;  // Without one the equation is a driver.
  std::vector<Summand> summands;
};

struct PEXOL_p_node : Node {
  GNode* geometry = nullptr;
  Dimension* dimension = nullptr;
  bool fixed = false;
};

struct PEXOL_rule_node : Node {
  struct Component {
    RuleType type;
    std::vector<GNode*> nodes;
    Vec3 direction;
  };

  std::vector<Component> components;
  double priority = 0;
  RuleStatus status = RuleStatus::kUnknown;
  bool rejected = false;  // By the last decision that had the application's own drivers.
};

// Whether a dimension can do anything.
enum class Standing { kActive, kWithinSet, kBetweenFixed };
Standing StandingOf(const Dimension& dimension);

// Nodes are never freed before the graph is, which is what keeps old handles safe.
class Graph {
 public:
  template <class T>
  T* Add(NodeKind kind, void* pointer, const std::vector<Node*>& supports = {}) {
    auto node = std::make_unique<T>();
    T* added = node.get();
    Register(std::move(node), kind, pointer, supports);
    return added;
  }

  GNode* AddGNode(void* pointer, Role role, GType type, const std::vector<Node*>& supports = {});

  template <class T>
  T* AddDimension(void* pointer, DType type, const std::vector<GNode*>& ends) {
    const NodeKind kind = ends.size() == 1 ? NodeKind::kRNode : NodeKind::kDNode;
    T* dimension = Add<T>(kind, pointer, {ends.begin(), ends.end()});
    dimension->type = type;
    dimension->ends = ends;
    return dimension;
  }

  void AddSupport(Node& node, Node& support);
  void Erase(Node& node);
  void ToggleFixed(GNode& node);
  void MoveToSet(GNode& geometry, GNode* set);

  // For any other change to a node that exists.
  void NoteChange(const Node& node);

  int size() const { return static_cast<int>(nodes_.size()); }
  Node& operator[](int id) const { return *nodes_[id]; }

  // The nodes of one kind that are not erased, oldest first.
  template <class T>
  std::vector<T*> List(NodeKind kind) const {
    std::vector<T*> list;
    for (const auto& node : nodes_) {
      if (node->kind == kind && !node->erased) list.push_back(static_cast<T*>(node.get()));
    }
    return list;
  }

  // Rises with every change.
  long revision() const { return revision_; }

  // An analysis can take in new nodes as they come, but not changes to those that it has. It
  // says here how many it has, and this count rises with each such change.
  void NoteAbsorbed(int count) { absorbed_ = count; }
  long reworkCount() const { return reworkCount_; }

 private:
  void Register(std::unique_ptr<Node> node, NodeKind kind, void* pointer,
                const std::vector<Node*>& supports);

  std::vector<std::unique_ptr<Node>> nodes_;
  int absorbed_ = 0;
  long revision_ = 0;
  long reworkCount_ = 0;
};

}  // namespace PEXOL160000
