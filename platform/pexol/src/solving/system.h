// The numerical model: bodies that can move, the shapes that ride on them, and constraints.
//
// The unknowns of a body are small steps from where it is *now*, one for each of its freedoms and
// each scaled to a length. So no parameterisation ever becomes singular, however far it turns.

#pragma once

#include <bit>
#include <limits>
#include <vector>

#include "equations/condition.h"
#include "numerics/chunked_list.h"
#include "numerics/elimination.h"

namespace PEXOL160000 {

struct Node;

inline constexpr int kNone = -1;

// A geometry, a set, a relative transform; or one or two plain numbers, kept as its sizes.
struct Body {
  enum class Kind {
    kGeometry,
    kSharedValue,  // Of a pattern or an equal distance.
    kFollower,     // A variable or help parameters: changing it costs next to nothing.
  };

  int ColumnCount() const { return std::popcount(freedoms); }

  Kind kind = Kind::kGeometry;
  unsigned freedoms = 0;
  int element = kNone;  // The body itself, as an operand.
  Shape now, start;
  std::array<double, 2> sizeScales{1, 1};  // The length that a unit of each size counts as.
  std::array<double, 2> lowest{-kUnbounded, -kUnbounded}, highest{kUnbounded, kUnbounded};
  ShortList<Node*, 1> nodes;  // Those that move with it.
  ShortList<int, 4> constraints;

  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();
};

// How far the origin of a body has gone, with its slide along its own shape taken out. A cone
// keeps its radius at the origin by going along its axis.
Vec3 ShiftOf(const Body& body);

struct Element {
  int body = kNone;
  bool sound = true;
  Node* node = nullptr;
  std::shared_ptr<const SplineCurve> spline;
  std::vector<int> controlPoints;  // Elements.
  std::shared_ptr<const Patch> patch;
  Shape start;
  Frame local;  // In the body's frame.
};

struct Operand {
  int element = kNone;
  Part part = Part::kWhole;
  int help = kNone;  // The body of its help parameters.
  bool atStart = false;
};

using Operands = ShortList<Operand, 2>;

// In the order in which they give way.
enum class Strength { kHard, kRule, kHold };

// A solve takes each constraint from the state in which the start model satisfies it to the one
// that is asked for: its value goes from `startValue` to `goalValue`, and an `offset` that `fades`
// goes to zero. The *fraction* says how far along that way it is.
struct Constraint {
  struct Summand {
    int body;
    double coefficient;
  };

  // Whether it moves the model.
  bool IsSource() const { return active && (driver || unsatisfied); }

  Condition condition;
  Operands operands;              // Without any, it is the equation: summands + value = 0.
  std::vector<Summand> summands;  // With operands, these add to the value.

  double startValue = 0;
  double targetValue = 0;  // What the application asks for.
  double goalValue = 0;    // The target, or a trial value.

  // The residuals at the start. Those within tolerance are kept, so that noise moves nothing.
  ShortList<double, 4> offsets;
  bool fades = false;

  bool driver = false;
  bool unsatisfied = false;  // At the start, and not just because a driver has a new value.
  bool active = true;
  Strength strength = Strength::kHard;
  int rule = kNone;  // In the order of trying.

  Node* node = nullptr;
  ShortList<int, 2> bodies;  // Those that have freedoms.
  int shielded = kNone;      // The body that it follows but may not move.
};

// Numbers the unknowns of some bodies.
class Columns {
 public:
  // Only bodies from `firstBody` on can be added.
  explicit Columns(int firstBody = 0) : firstBody_(firstBody) {}

  // Gives the body the next `count` columns. kNone as the body reserves them.
  void Add(int body, int count);

  int FirstOf(int body) const {
    const size_t index = body - firstBody_;
    return index < firstColumns_.size() ? firstColumns_[index] : kNone;
  }
  int BodyOf(int column) const { return bodies_[column]; }
  int size() const { return static_cast<int>(bodies_.size()); }

 private:
  int firstBody_;
  std::vector<int> firstColumns_;
  std::vector<int> bodies_;
};

// Residuals with their derivatives, all scaled to lengths.
struct Rows {
  struct Row {
    const Constraint* constraint;
    double value;
    double byValue;  // The derivative by the constraint's value,
    double rate;     // and by the fraction.
    bool angular;
    int begin, end;
  };

  void Clear() {
    rows.clear();
    terms.clear();
  }
  std::span<const Term> TermsOf(const Row& row) const {
    return std::span(terms).subspan(row.begin, row.end - row.begin);
  }

  double Largest(double Row::*member) const {
    double largest = 0;
    for (const Row& row : rows) largest = std::max(largest, std::abs(row.*member));
    return largest;
  }

  std::vector<Row> rows;
  std::vector<Term> terms;
};

struct Tolerance {
  double linear = kLinearTolerance;
  double angular = kAngularTolerance;
};

using BodyList = ShortList<int, 2>;

class System {
 public:
  // The body comes with its own element.
  int AddBody(const Shape& shape, unsigned freedoms, Body::Kind kind = Body::Kind::kGeometry);

  // A shape that rides on a body. Both answer the element.
  int AddElement(int body, const Shape& shape);
  int AddFixedElement(const Shape& shape) { return bodies[AddBody(shape, 0)].element; }

  // Fills in the constraint's `bodies`, and keeps it.
  int AddConstraint(Constraint constraint);

  // The bodies that decide where an element is. Only a spline has more than one.
  BodyList BodiesOf(int element) const;

  Shape Now(int element) const;
  Figure FigureOf(const Operand& operand);
  double ValueOf(const Constraint& constraint, double value) const;

  // Appends the constraint's rows. Without `columns` they are values only.
  void Evaluate(const Constraint& constraint, double fraction, const Columns* columns, Rows& out);

  // Starts to fetch from memory what the constraints soon after `index` will need, for a loop that
  // evaluates them in turn. A large model does not fit the processor's caches.
  void LookAhead(std::span<const Constraint* const> list, size_t index) const;

  bool IsWithin(const Rows::Row& row, const Tolerance& tolerance) const {
    return std::abs(row.value) <= (row.angular ? tolerance.angular * size : tolerance.linear);
  }

  // Moves a body by one step for each of its columns.
  void Advance(int body, const double* steps, double scale);

  // The steps that would take a body to `goal`, to first order.
  void StepsTowards(int body, const Shape& goal, double* steps) const;

  void Rewind(const std::vector<int>& moved) {
    for (int body : moved) bodies[body].now = bodies[body].start;
  }

  // Whether no size or parameter has left its bounds.
  bool IsInBounds(int body) const;

  std::vector<Body> bodies;
  std::vector<Element> elements;
  ChunkedList<Constraint> constraints;
  double size = 1;   // Of the model. An angle times this is a length.
  double reach = 1;  // The largest coordinate, which sets the rounding error.

 private:
  BasicShape<Real> Perturbed(int body, const Columns* columns, int shielded);
  BasicShape<Real> Placed(int element, bool atStart, const Columns* columns, int shielded);
  void Place(const Operand& operand, const Columns* columns, int shielded, Figure& figure);
  void FindResiduals(const Constraint& constraint, Real value, const Columns* columns);

  // Scratch space of Evaluate.
  Tape tape_;
  std::vector<std::pair<int, int>> variables_;  // Slot and column.
  std::array<Figure, 3> figures_;
  Residuals residuals_;
};

}  // namespace PEXOL160000
