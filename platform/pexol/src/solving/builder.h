// Turns nodes of the graph into the bodies and constraints of a system, reading the
// application's model as it goes.

#pragma once

#include <variant>

#include "model/meaning.h"
#include "numerics/paged_table.h"
#include "solving/binding.h"
#include "solving/junctions.h"

namespace PEXOL160000 {

// Asks that a node be moved, or that one of its sizes be changed.
struct Drag {
  GNode* node = nullptr;
  Frame motion;
  std::optional<int> sizeIndex;
  double sizeChange = 0;
};

class Builder {
 public:
  enum class Purpose {
    kSolving,    // Dimensions remember the branches chosen.
    kMeasuring,  // They use what they remember, and learn nothing.
    kChecking,   // Every branch is tried.
  };

  Builder(const Reader& reader, System& system, Purpose purpose, const Tolerance& tolerance = {});

  // Adds each node and what it stands on, unless it is there already. Rules are left out. The
  // first call settles the size of the model.
  void Add(const std::vector<Node*>& nodes);

  // These two answer the constraints that they added.
  ShortList<int, 2> AddRule(Rule& rule);
  ShortList<int, 2> AddDrag(const Drag& drag);

  // kNone if the node is not in the system, or has no place in it.
  int ElementOf(const Node& node) const;
  int HelpBodyOf(const Dimension& dimension, const GNode& end) const;
  std::span<const int> ConstraintsOf(const Node& node) const;

  // Dimensions and equations that should act but cannot be evaluated.
  const std::vector<Node*>& faulty() const { return faulty_; }

  // Whether the model has grown so much that its size no longer scales the equations well.
  bool HasOutgrownSize() const;

  // Reads all values again and takes the drivers' new targets. False if anything else has
  // changed, so that the system must be built anew.
  bool RereadValues();

  // Whether the application's model still is as it was read: all of it, or what some constraints
  // stand on.
  bool IsCurrent() const;
  bool IsCurrent(const std::vector<const Constraint*>& constraints) const;

 private:
  struct Record {
    bool added = false;
    int element = kNone;
    ShortList<int, 2> constraints;
    std::variant<std::monostate, GeometryData, DimensionData> read;  // What the application said.
  };

  // A value of the application that is watched for changes.
  struct Watched {
    Node* node;
    int constraint;
    bool rigid;
    double value;
  };

  void MakeRoomFor(const std::vector<Node*>& nodes);
  const GeometryData& GeometryOf(const GNode& node);
  void Survey(const Node& node);
  double Extent() const;

  void AddNode(Node& node);
  int AddGeometry(GNode& node);
  int AddSet(GNode& set);
  int AddSolitary(GNode& node);
  void AddControlPoints(GNode& node, int element);
  int AddNumber(double value, double scale, Body::Kind kind, bool fixed = false);
  void Attach(Node& node, int element);

  void AddDimension(Dimension& dimension);
  bool AddCondition(Dimension& dimension, const Meaning& meaning, int half, int& unknown);
  Binding BindingFor(const Dimension& dimension, const Meaning& meaning, int half, double given);
  void AddEqualParameters(Dimension& dimension);
  void AddEquation(Equation& equation);
  void Keep(Constraint constraint, Node& node, bool mayDrive);

  void AddComponent(const Rule::Component& component, std::vector<Constraint>& wishes);
  Constraint Stays(GNode& node, unsigned freedoms);
  Constraint KeepsAngle(const Rule::Component& component);
  int AddDirection(const Vec3& direction);

  bool IsCurrent(const Node& node) const;

  const Reader& reader_;
  System& system_;
  const Purpose purpose_;
  const Tolerance tolerance_;
  Junctions junctions_;
  PagedTable<Record> records_;  // By id, so that neighbours in age lie together.
  std::vector<Node*> added_;
  std::vector<Watched> watched_;
  std::vector<Node*> faulty_;
  std::vector<int> unsetVariables_;  // Bodies of free variables that no equation has named yet.

  // What the geometry read so far spans.
  bool sized_ = false;
  std::optional<std::pair<Vec3, Vec3>> box_;
  double largestRadius_ = 0;
};

}  // namespace PEXOL160000
