/*
 * Turns nodes of the application's model into bodies, elements and constraints of a System. Add
 * surveys the geometry for the model's size, on which scales depend, and then adds each node once,
 * after its supports. Under each node's id, records_ keeps what was read, its element and its
 * constraints; through these, variables and parameters find what their dimension left. Dimensions
 * and equations go through Bind and then Keep, and those that fail where it matters gather in
 * faulty_. RereadValues and IsCurrent later compare fresh readings with the recorded ones.
 */
#include "solving/builder.h"

#include <algorithm>

namespace PEXOL160000 {
namespace {

// The least size of a model, in the application's units.
constexpr double kLeastSize = 0.01;

// A model may grow this many times before it is scaled anew.
constexpr double kMostGrowth = 16;

bool IsAngular(Relation relation) {
  return relation == Relation::kAngle || relation == Relation::kPlanarAngle;
}

// A plain angle is the same as its fold into [0, pi].
double TargetFor(const Constraint& constraint, double value) {
  // An equation has no operands and is exempt. For a plain angle, 3π/2 wraps to -π/2 and becomes
  // the target π/2.
  const bool folds =
      !constraint.operands.empty() && constraint.condition.relation == Relation::kAngle;
  return folds ? std::abs(Wrapped(value).value) : value;
}

// One fixed parameter on this end is enough: Bind then takes all freedoms from the help body
// there.
bool HasFixedParameter(const Dimension& dimension, const GNode* end) {
  return std::ranges::any_of(dimension.dependants, [&](const Node* node) {
    if (node->kind != NodeKind::kPNode) return false;
    const auto& parameter = static_cast<const Parameter&>(*node);
    return parameter.geometry == end && parameter.fixed;
  });
}

}  // namespace

Builder::Builder(const Reader& reader, System& system, Purpose purpose, const Tolerance& tolerance)
    : reader_(reader),
      system_(system),
      purpose_(purpose),
      tolerance_(tolerance),
      junctions_(system) {}

// Later calls keep the size, because bodies already made are scaled by it, but work out the reach
// anew from the grown box. Points at the origin and (3, 4, 0), with no larger radius or least
// size, give a size of 5 and a reach of 10.
void Builder::Add(const std::vector<Node*>& nodes) {
  if (!sized_) MakeRoomFor(nodes);
  for (const Node* node : nodes) Survey(*node);
  // This has to follow the survey, which fills the box, and precede AddNode, which scales numbers
  // and cone angles by the size.
  if (!std::exchange(sized_, true)) {
    system_.size = std::max(Extent(), kLeastSize * reader_.UnitLength());
  }
  system_.reach = system_.size;
  if (box_) system_.reach += std::max(Norm(box_->first), Norm(box_->second));
  for (Node* node : nodes) AddNode(*node);
}

// Growing by doubling would touch twice the memory. Some rules bring a direction of their own.
void Builder::MakeRoomFor(const std::vector<Node*>& nodes) {
  const size_t count = std::ranges::count(nodes, NodeKind::kGNode, &Node::kind);
  system_.bodies.reserve(2 * count);
  system_.elements.reserve(2 * count);
}

// ---- The size of the model ----

void Builder::Survey(const Node& node) {
  if (node.kind == NodeKind::kGNode) GeometryOf(static_cast<const GNode&>(node));
  for (const Node* support : node.supports) Survey(*support);
}

// Reads a node once and keeps the reading, against which IsCurrent later compares. Unsound shapes
// and other roles, such as sets, stay out of the box.
const GeometryData& Builder::GeometryOf(const GNode& node) {
  auto& read = records_[node.id].read;
  if (const auto* known = std::get_if<GeometryData>(&read)) return *known;
  const GeometryData* geometry = &read.emplace<GeometryData>(reader_.Read(node));
  if (!geometry->sound || node.role != Role::kGeometry) return *geometry;

  // The box holds origins and spline points alone, so radii count separately: a lone shape of
  // radius 5 leaves a box without extent, yet Extent gives 5.
  largestRadius_ = std::max(largestRadius_, geometry->shape.radius());
  for (const Vec3& p : node.spline ? node.spline->points() : std::vector{geometry->shape.origin}) {
    if (!box_) box_.emplace(p, p);
    auto& [low, high] = *box_;
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  return *geometry;
}

double Builder::Extent() const {
  return box_ ? std::max(Norm(box_->second - box_->first), largestRadius_) : 0;
}

bool Builder::HasOutgrownSize() const { return Extent() > kMostGrowth * system_.size; }

// ---- Geometry ----

void Builder::AddNode(Node& node) {
  // The mark is set before the supports are followed, so a node reached by several ways is added
  // once and a ring of nodes cannot recurse without end.
  if (node.kind == NodeKind::kRuleNode || std::exchange(records_[node.id].added, true)) return;
  added_.push_back(&node);
  for (Node* support : node.supports) AddNode(*support);
  switch (node.kind) {
    case NodeKind::kGNode:
      return Attach(node, AddGeometry(static_cast<GNode&>(node)));
    case NodeKind::kENode:
      return AddEquation(static_cast<Equation&>(node));
    case NodeKind::kVNode: {
      // A dimension's variable has no body of its own. It shares the element that AddDimension
      // recorded for the unknown value.
      if (const Dimension* dimension = static_cast<Variable&>(node).dimension) {
        return Attach(node, records_[dimension->id].element);
      }
      // A free variable is most likely a ratio, which scales as an angle does.
      unsetVariables_.push_back(AddNumber(0, system_.size, Body::Kind::kFollower));
      return Attach(node, system_.bodies[unsetVariables_.back()].element);
    }
    case NodeKind::kPNode: {
      // A help body exists only if Bind made one for this end. Without it the parameter gets
      // kNone, which AddEqualParameters reports as faulty.
      const auto& parameter = static_cast<Parameter&>(node);
      const int body = HelpBodyOf(*parameter.dimension, *parameter.geometry);
      return Attach(node, body == kNone ? kNone : system_.bodies[body].element);
    }
    default:
      return AddDimension(static_cast<Dimension&>(node));
  }
}

void Builder::Attach(Node& node, int element) {
  records_[node.id].element = element;
  if (element == kNone) return;
  for (int body : system_.BodiesOf(element)) system_.bodies[body].nodes.push_back(&node);
}

int Builder::AddGeometry(GNode& node) {
  if (node.role == Role::kSet) return AddSet(node);
  const GeometryData& geometry = GeometryOf(node);
  int element = kNone;
  // A member is one more element on the set's body, so the members move together. The set must
  // come first to have a body; AddSet reads its members without adding them, so the two do not
  // call each other in a circle.
  if (node.set) {
    AddNode(*node.set);
    element = system_.AddElement(system_.elements[ElementOf(*node.set)].body, geometry.shape);
  } else {
    element = AddSolitary(node);
  }
  system_.elements[element].node = &node;
  system_.elements[element].sound = geometry.sound;
  system_.elements[element].patch = geometry.patch;
  if (node.spline) AddControlPoints(node, element);
  return element;
}

// A set turns about the middle of its members, where turning moves them least.
int Builder::AddSet(GNode& set) {
  Vec3 sum;
  int count = 0;
  for (const auto& [id, member] : set.members) {
    // A check of one dimension must not pay for the whole set.
    if (purpose_ != Purpose::kSolving || !GeometryOf(*member).sound) continue;
    sum = sum + GeometryOf(*member).shape.origin;
    ++count;
  }
  // Members at x = 0 and x = 10 put the frame at x = 5. The divisor of at least 1 covers the case
  // where no member was counted, as when the purpose is not solving.
  const Shape frame = MakeShape(GType::kSet, {sum / std::max(count, 1)});
  return system_.bodies[system_.AddBody(frame, set.IsPinned() ? 0u : kRigidMotion)].element;
}

int Builder::AddSolitary(GNode& node) {
  const GeometryData& geometry = GeometryOf(node);
  const bool still = node.fixed || !geometry.sound;
  if (node.role == Role::kPattern || node.role == Role::kEqualDistance) {
    // An angle is scaled by the model's size so that it weighs like a length: at size 200, a
    // change of 0.01 counts as 2.
    const bool angle = node.patternType == PEXOL_ZQW_pattern_type::kCircular;
    const int number = AddNumber(geometry.shape.sizes[0], angle ? system_.size : 1,
                                 Body::Kind::kSharedValue, still);
    return system_.bodies[number].element;
  }

  // A bending spline moves through its control points, so its own body gets no freedoms.
  const bool bends = node.spline && node.spline->flexible();
  Body& body =
      system_.bodies[system_.AddBody(geometry.shape, still || bends ? 0 : FreedomsOf(node.type))];
  // Keeps both sizes above zero. A cone lifts the first bound below, while its half angle stays
  // between the second and a right angle.
  body.lowest = {kLinearResolution, kLinearResolution};
  if (node.type == GType::kCone) {
    body.sizeScales[1] = system_.size;
    body.lowest[0] = -Body::kUnbounded;  // Its origin may lie beyond the apex.
    body.highest[1] = kPi / 2;
  }
  return body.element;
}

// The control points of a spline that keeps its shape ride on its body, and any nodes given for
// them are tied to those. Otherwise the nodes are the control points.
void Builder::AddControlPoints(GNode& node, int element) {
  const bool bends = node.spline->flexible() && !node.set && !node.fixed;
  std::vector<int> points;
  for (size_t i = 0; i < node.controlNodes.size(); ++i) {
    const Shape shape = MakeShape(GType::kPoint, {node.spline->points()[i]});
    GNode* given = IsLive(node.controlNodes[i]) ? node.controlNodes[i] : nullptr;
    if (given) AddNode(*given);
    if (bends) {
      // The spline uses the given node's own element, so moving that node reshapes the spline with
      // no constraint between them.
      points.push_back(given ? ElementOf(*given)
                             : system_.bodies[system_.AddBody(shape, kSlides)].element);
      continue;
    }
    points.push_back(system_.AddElement(system_.elements[element].body, shape));
    if (!given) continue;
    // A tie belongs to no node, and one that does not bind is dropped without a fault. Clearing
    // `fades` leaves a gap between the two points standing, as Keep does for idle dimensions.
    Constraint tie{.operands = {{points.back()}, {ElementOf(*given)}}};
    if (!Bind(system_, tie, {})) continue;
    tie.fades = false;
    system_.AddConstraint(std::move(tie));
  }
  system_.elements[element].spline = node.spline;
  system_.elements[element].controlPoints = std::move(points);
}

// Stores a number as the first size of a sphere, so that it can be solved for like a radius. The
// scale is the length that one unit of the number is worth.
int Builder::AddNumber(double value, double scale, Body::Kind kind, bool fixed) {
  const int body =
      system_.AddBody(MakeShape(GType::kSphere, {}, value), fixed ? 0u : kFirstSize, kind);
  system_.bodies[body].sizeScales[0] = scale;
  return body;
}

int Builder::AddDirection(const Vec3& direction) {
  const Frame frame = FrameAbout({}, Unit(direction));
  const int element = system_.AddFixedElement(MakeShape(GType::kLine, frame));
  // A direction that yields no rigid frame leaves the element unsound, and Bind then refuses the
  // condition.
  system_.elements[element].sound = IsRigid(frame);
  return element;
}

// ---- Dimensions ----

void Builder::AddDimension(Dimension& dimension) {
  if (dimension.IsBetweenParameters()) return AddEqualParameters(dimension);
  const DimensionData& data =
      records_[dimension.id].read.emplace<DimensionData>(reader_.Read(dimension));
  // Four ends with nothing shared make two distances equal. Each half becomes a condition, and
  // `unknown` carries the common value from the first to the second.
  const int halves = dimension.ends.size() == 4 && !dimension.Shared() ? 2 : 1;
  int unknown = kNone;
  for (int half = 0; half < halves; ++half) {
    const std::optional<Meaning> meaning = MeaningOf(dimension.type, dimension.ends, data, half);
    if (meaning && AddCondition(dimension, *meaning, half, unknown)) continue;
    // A failure counts if the dimension is in force, if a variable needs its value or if this is a
    // check. Otherwise the dimension is passed over.
    if (StandingOf(dimension) == Standing::kActive || dimension.HasVariable() ||
        purpose_ == Purpose::kChecking) {
      faulty_.push_back(&dimension);
    }
    return;
  }
  if (unknown != kNone) records_[dimension.id].element = system_.bodies[unknown].element;
}

Binding Builder::BindingFor(const Dimension& dimension, const Meaning& meaning, int half,
                            double given) {
  const DimensionData& data = std::get<DimensionData>(records_[dimension.id].read);
  const bool variable = dimension.HasVariable();
  Binding binding{.tolerance = tolerance_};
  binding.demand = {.varies = variable || !data.rigid || dimension.ends.size() > 2,
                    .alongCurve = data.alongCurve,
                    .sides = half == 0 ? data.sides : std::array<int, 2>{},
                    .formHint = data.formHint};
  // The callback refers to the dimension and the meaning, so the binding must not outlive them.
  binding.help = [this, &dimension, &meaning](int operand) {
    return reader_.HelpOf(dimension, *meaning.operands[operand]);
  };
  for (size_t i = 0; i < 2 && i < meaning.operands.size(); ++i) {
    binding.helpFixed[i] = HasFixedParameter(dimension, meaning.operands[i]);
  }

  const Dimension::Memory* memory = dimension.memory.get();
  // Taking the earlier branch again keeps a dimension from changing sides between solves. A rigid
  // dimension with two ends and no variable must also have its first value still: bound at 30 and
  // now 50, it chooses afresh. One that may vary keeps its branch at any value.
  if (purpose_ != Purpose::kChecking && memory && memory->data == data &&
      memory->variable == variable && half < std::ssize(memory->branches) &&
      (binding.demand.varies || memory->firstValue == given)) {
    binding.branch = memory->branches[half];
    given = memory->firstValue;
  }
  // With a remembered branch, `given` is now the first value, not the one just read. A variable
  // gets no near value, and Bind then starts a planar angle from π.
  if (!variable) binding.nearValue = dimension.made ? dimension.definition->value : given;
  return binding;
}

// `unknown` is the body of the dimension's value, if that is an unknown. It is made here.
bool Builder::AddCondition(Dimension& dimension, const Meaning& meaning, int half, int& unknown) {
  const DimensionData& data = std::get<DimensionData>(records_[dimension.id].read);
  Constraint constraint{
      .condition = {.relation = meaning.relation, .sizeIndices = meaning.sizeIndices}};
  for (size_t i = 0; i < meaning.operands.size(); ++i) {
    GNode* node = meaning.operands[i];
    if (node) AddNode(*node);
    constraint.operands.push_back({node ? ElementOf(*node) : AddDirection(*data.direction),
                                   i < 2 ? meaning.parts[i] : Part::kWhole});
  }

  // Equated distances and shared values leave the dimension no value of its own to read. The first
  // half makes and measures the unknown; the second finds it made and is compared with it.
  const bool twoDistances = dimension.ends.size() == 4 && !meaning.shared;
  const bool ownValue = HasValue(meaning.relation) && !meaning.shared && !twoDistances;
  const double given = ownValue ? reader_.ValueOf(dimension) : 0;
  const bool isUnknown = twoDistances || (ownValue && dimension.HasVariable());
  const bool measures = isUnknown && unknown == kNone;
  if (measures) {
    const bool angular = IsAngular(meaning.relation) || dimension.type == DType::kHalfAngle;
    unknown = AddNumber(TargetFor(constraint, std::isfinite(given) ? given : 0),
                        angular ? system_.size : 1, Body::Kind::kFollower);
  }
  // A constraint's value is its target plus its summands, so an unknown or shared value enters as
  // a summand and the target is left alone.
  if (isUnknown) {
    constraint.summands = {{unknown, 1}};
  } else if (meaning.shared) {
    constraint.summands = {{system_.elements[ElementOf(*meaning.shared)].body, meaning.factor}};
  } else {
    constraint.targetValue = TargetFor(constraint, given);
  }

  const Binding binding = BindingFor(dimension, meaning, half, given);
  if (!Bind(system_, constraint, binding)) return false;
  // The second half appends to the first one's memory, so that BindingFor can look branches up by
  // half.
  if (purpose_ == Purpose::kSolving && !binding.branch) {
    if (half == 0) {
      dimension.memory.reset(new Dimension::Memory{data, dimension.HasVariable(), given});
    }
    dimension.memory->branches.push_back(constraint.condition.branch);
  }

  if (measures) {
    // The reference is taken after Bind, which may add help bodies and so move the vector.
    Body& body = system_.bodies[unknown];
    // The start value is what the guess lacked, and it passes into the unknown. A guess of 10 and
    // a measured 12 give a start value of 2, then an unknown of 12 and a start value of 0, which
    // equals the target.
    double& value = body.now.sizes[0] += std::exchange(constraint.startValue, 0);
    // A measured planar angle of a full turn becomes 0, unless it is exactly the value given.
    const bool fullTurn = std::abs(value - 2 * kPi) < kAngularTolerance && value != given;
    if (meaning.relation == Relation::kPlanarAngle && fullTurn) value = 0;
    body.start = system_.elements[body.element].start = body.now;
  }
  if (IsLive(data.cannotDrive) && std::ranges::count(dimension.ends, data.cannotDrive) > 0) {
    constraint.shielded = system_.elements[ElementOf(*data.cannotDrive)].body;
  }
  if (ownValue && !isUnknown) {
    // This is the index that Keep will give the constraint, so no other may be added in between.
    watched_.push_back(
        {&dimension, static_cast<int>(system_.constraints.size()), data.rigid, given});
  }
  Keep(std::move(constraint), dimension, ownValue && !isUnknown && !data.rigid);
  return true;
}

void Builder::AddEqualParameters(Dimension& dimension) {
  Constraint constraint{.condition = {Relation::kEqualSize}};
  for (Node* parameter : {dimension.supports.front(), dimension.supports.back()}) {
    if (ElementOf(*parameter) == kNone) return faulty_.push_back(&dimension);
    constraint.operands.push_back({ElementOf(*parameter)});
  }
  if (!Bind(system_, constraint, {.tolerance = tolerance_})) return faulty_.push_back(&dimension);
  Keep(std::move(constraint), dimension, false);
}

void Builder::AddEquation(Equation& equation) {
  const double constant = reader_.ConstantOf(equation);
  Constraint constraint{.targetValue = constant};
  for (const Equation::Summand& summand : equation.summands) {
    AddNode(*summand.variable);
    const int element = ElementOf(*summand.variable);
    if (element == kNone) return faulty_.push_back(&equation);
    constraint.summands.push_back({system_.elements[element].body, reader_.CoefficientOf(summand)});
  }

  // A free variable has no value of its own, so the first equation that names it gives it one.
  double miss = system_.ValueOf(constraint, constant);
  for (const auto& [index, coefficient] : constraint.summands) {
    if (std::erase(unsetVariables_, index) == 0 || !std::isfinite(miss / coefficient)) continue;
    Body& body = system_.bodies[index];
    // With a constant of 5, another summand worth 3 and a coefficient of 2, the miss is 8 and the
    // variable becomes -4, as 5 - 8 + 3 = 0. The miss is then 0, so further free variables here
    // stay at 0.
    body.now.sizes[0] -= std::exchange(miss, 0) / coefficient;
    body.start = system_.elements[body.element].start = body.now;
  }

  if (!Bind(system_, constraint, {.tolerance = tolerance_})) return faulty_.push_back(&equation);
  const bool rigid = equation.constant.has_value();
  watched_.push_back({&equation, static_cast<int>(system_.constraints.size()), rigid, constant});
  Keep(std::move(constraint), equation, !rigid);
}

// A dimension whose ends cannot move against each other is left as it is. It stays in force only
// to give its variable and its help parameters their values.
void Builder::Keep(Constraint constraint, Node& node, bool mayDrive) {
  constraint.node = &node;
  // Equations must be ruled out before the cast, which is valid for dimensions alone.
  const bool idle = purpose_ != Purpose::kChecking && node.kind != NodeKind::kENode &&
                    StandingOf(static_cast<Dimension&>(node)) != Standing::kActive;
  if (idle) {
    constraint.fades = false;
    // With the measured value as its target, the dimension asks for the state that it is already
    // in.
    constraint.goalValue = constraint.targetValue = constraint.startValue;
    constraint.active = !node.dependants.empty();
  } else {
    constraint.driver = mayDrive;
    // Exact comparison works because Bind returns the target itself as the start value when the
    // target holds. A driver at 10 with a target of 12 is a change to carry out; a rigid dimension
    // in that state is unsatisfied.
    constraint.unsatisfied =
        constraint.fades || (!mayDrive && constraint.startValue != constraint.targetValue);
  }
  const int index = system_.AddConstraint(std::move(constraint));
  records_[node.id].constraints.push_back(index);
  if (purpose_ == Purpose::kSolving) junctions_.Notice(index);
}

// ---- Enquiries ----

int Builder::ElementOf(const Node& node) const {
  const Record* record = records_.Find(node.id);
  return record ? record->element : kNone;
}

std::span<const int> Builder::ConstraintsOf(const Node& node) const {
  const Record* record = records_.Find(node.id);
  return record ? std::span<const int>(record->constraints) : std::span<const int>();
}

int Builder::HelpBodyOf(const Dimension& dimension, const GNode& end) const {
  for (int index : ConstraintsOf(dimension)) {
    for (const Operand& operand : system_.constraints[index].operands) {
      if (operand.help != kNone && operand.element == ElementOf(end)) return operand.help;
    }
  }
  return kNone;
}

// ---- Reading again ----

bool Builder::RereadValues() {
  // Updates the targets of driving constraints in place. False means that new targets are not
  // enough: a coefficient, a rigid value or the rigidity itself has changed, or some nodes are
  // faulty. Targets visited before that are already replaced.
  for (const Watched& watched : watched_) {
    Constraint& constraint = system_.constraints[watched.constraint];
    double value = 0;
    if (watched.node->kind == NodeKind::kENode) {
      const auto& equation = static_cast<const Equation&>(*watched.node);
      for (size_t i = 0; i < equation.summands.size(); ++i) {
        const double coefficient = reader_.CoefficientOf(equation.summands[i]);
        if (coefficient != constraint.summands[i].coefficient) return false;
      }
      value = reader_.ConstantOf(equation);
    } else {
      const auto& dimension = static_cast<const Dimension&>(*watched.node);
      if (reader_.IsRigid(dimension) != watched.rigid) return false;
      value = reader_.ValueOf(dimension);
    }
    if (constraint.driver) constraint.targetValue = TargetFor(constraint, value);
    if (watched.rigid && value != watched.value) return false;
  }
  return faulty_.empty();
}

// The node must have a record. A shape that is unsound both times counts as unchanged. Nodes
// without a recorded reading, such as equations, pass here, and RereadValues compares their
// numbers.
bool Builder::IsCurrent(const Node& node) const {
  const Record& record = *records_.Find(node.id);
  if (const auto* then = std::get_if<GeometryData>(&record.read)) {
    const GeometryData now = reader_.Read(static_cast<const GNode&>(node));
    return now.sound == then->sound && (!now.sound || now.shape == then->shape);
  }
  const auto* then = std::get_if<DimensionData>(&record.read);
  return !then || reader_.Read(static_cast<const Dimension&>(node)) == *then;
}

bool Builder::IsCurrent() const {
  return std::ranges::all_of(added_, [&](const Node* node) { return IsCurrent(*node); });
}

// Reads again just what these constraints touch: operands, control points, the bodies of summands
// and, for hard constraints, their own node.
bool Builder::IsCurrent(const std::vector<const Constraint*>& constraints) const {
  std::vector<int> elements;
  for (size_t i = 0; i < constraints.size(); ++i) {
    system_.LookAhead(constraints, i);
    const Constraint& constraint = *constraints[i];
    if (constraint.strength == Strength::kHard && constraint.node && !IsCurrent(*constraint.node)) {
      return false;
    }
    for (const Operand& operand : constraint.operands) {
      elements.push_back(operand.element);
      for (int point : system_.elements[operand.element].controlPoints) elements.push_back(point);
    }
    for (const Constraint::Summand& summand : constraint.summands) {
      elements.push_back(system_.bodies[summand.body].element);
    }
  }
  std::ranges::sort(elements);
  // An element shared by several constraints is then read once. std::unique drops equal neighbours
  // alone, so the sort must come first: 7, 3, 7 becomes 3, 7.
  elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
  return std::ranges::all_of(elements, [&](int element) {
    const Node* node = system_.elements[element].node;
    return !node || IsCurrent(*node);
  });
}

}  // namespace PEXOL160000
