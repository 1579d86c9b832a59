// The constraints of rules and of drags.

#include <algorithm>

#include "solving/builder.h"

namespace PEXOL160000 {
namespace {

// Below this angle the axis of a screw is too far away to be of use.
constexpr double kLeastScrewAngle = 1e-3;

// Halfway through a turn about an axis, the screw has turned about that same axis. A hinge can
// follow that, which it could not if the centre went in a straight line.
Screw ScrewOf(const Frame& motion, const Vec3& centre, double size) {
  // The shift is taken at the centre, so a pure turn about a distant axis still shows up as a
  // large shift here.
  const Vec3 turn = RotationVector(motion), shift = motion.Point(centre) - centre;
  Screw screw{.point = centre, .angle = Norm(turn), .shift = shift};
  // The longest of three: the centre's path, the arc at the model's size, and a floor that keeps
  // the length above zero. With size 100, angle 0.5 and shift 20 it is 50.
  screw.length = std::max({Norm(shift), screw.angle * size, kLinearTolerance});
  if (screw.angle > 0) screw.axis = Unit(turn);
  // The division by the tangent below would blow up as the angle nears zero. Such a screw keeps
  // the centre as its point and the whole shift as a straight slide.
  if (screw.angle < kLeastScrewAngle) return screw;

  const Vec3 chord = Across(shift, screw.axis);
  // The axis passes beside the middle of the chord. A quarter turn about z that takes (1, 0, 0) to
  // (0, 1, 0) has chord (-1, 1, 0), cross product (-1, -1, 0) and tangent 1, which puts the point
  // at the origin.
  screw.point = centre + (chord + Cross(screw.axis, chord) / std::tan(screw.angle / 2)) / 2;
  // The turn itself now accounts for the chord, so only the slide along the axis is left.
  screw.shift = shift - chord;
  return screw;
}

}  // namespace

// Compares one element with itself: as it is now, and as it was at the start. The node must
// already have an element, for callers index the system's elements with it.
Constraint Builder::Stays(GNode& node, unsigned freedoms) {
  const int element = ElementOf(node);
  return {.condition = {.relation = Relation::kStays, .freedoms = freedoms},
          .operands = {{element}, {.element = element, .atStart = true}}};
}

// A set has no direction of its own. It keeps its angle to a vector by turning about that only.
Constraint Builder::KeepsAngle(const Rule::Component& component) {
  GNode& node = *component.nodes[0];
  // Without a direction the angle is between the nodes themselves.
  if (Norm(component.direction) == 0) {
    Constraint constraint{.condition = {Relation::kAngle}};
    for (GNode* end : component.nodes) {
      constraint.operands.push_back({ElementOf(*end), Part::kMajorAxis});
    }
    // Keeps two operands whatever the number of nodes; a lone node is paired with itself.
    constraint.operands = {constraint.operands[0],
                           constraint.operands[constraint.operands.size() > 1]};
    return constraint;
  }
  const int vector = AddDirection(component.direction);
  int element = ElementOf(node);
  // The set's body gets an element that starts out equal to the vector and then moves with the
  // set. The shape is copied before the call, since it is read from the very table that grows.
  if (node.role == Role::kSet || node.role == Role::kTransform) {
    element =
        system_.AddElement(system_.elements[element].body, Shape(system_.elements[vector].start));
  }
  return {.condition = {Relation::kAngle}, .operands = {{element}, {vector}}};
}

void Builder::AddComponent(const Rule::Component& component, std::vector<Constraint>& wishes) {
  const auto hold = [&](unsigned freedoms, auto applies) {
    for (GNode* node : component.nodes) {
      if (applies(*node)) wishes.push_back(Stays(*node, freedoms));
    }
  };
  // Makes one constraint across the first nodes, or none if there are too few, whereas hold makes
  // one for each node that applies.
  const auto keep = [&](Relation relation, size_t count) {
    if (component.nodes.size() < count) return;
    Constraint& constraint = wishes.emplace_back(Constraint{.condition = {relation}});
    for (size_t i = 0; i < count; ++i)
      constraint.operands.push_back({ElementOf(*component.nodes[i])});
  };
  const auto isValue = [](const GNode& node) {
    return node.role == Role::kPattern || node.role == Role::kEqualDistance;
  };
  const auto isRigid = [&](const GNode& node) { return !isValue(node) && !node.spline; };

  switch (component.type) {
    case RuleType::kDoNotMove:
      return hold(kEverything, [](const GNode&) { return true; });
    case RuleType::kDoNotRotate:
      return hold(kTurns, isRigid);
    case RuleType::kMinimiseTranslation:
      return hold(kSlides, isRigid);
    case RuleType::kKeepRadius:
      return hold(kFirstSize, isRigid);
    case RuleType::kKeepMinorRadius:
      // The second size is a minor radius or a cone's half angle depending on the type, so the
      // type decides which rule may hold it.
      return hold(kSecondSize, [](const GNode& node) { return HasMinorRadius(node.type); });
    case RuleType::kKeepHalfAngle:
      return hold(kSecondSize, [](const GNode& node) { return node.type == GType::kCone; });
    case RuleType::kKeepPatternValue:
      return hold(kFirstSize, isValue);
    case RuleType::kRelativeAngle:
      return wishes.push_back(KeepsAngle(component));
    case RuleType::kTranslate:
      // Only the first node counts. Without a direction it must stay put; with one, the same wish
      // is turned into a slide and takes the direction as its third operand.
      if (!isRigid(*component.nodes[0])) return;
      wishes.push_back(Stays(*component.nodes[0], kRigidMotion));
      if (Norm(component.direction) == 0) return;
      wishes.back().condition.relation = Relation::kSlidesAlong;
      return wishes.back().operands.push_back({AddDirection(component.direction)});
    case RuleType::kKeepPlanarAngle:
      return component.nodes.size() < 3 ? keep(Relation::kAngle, 2)
                                        : keep(Relation::kPlanarAngle, 3);
    case RuleType::kKeepParallel:
      return keep(Relation::kParallel, 2);
    case RuleType::kKeepCoincident:
      return keep(Relation::kCoincident, 2);
    default:
      return keep(Relation::kDistance, 2);
  }
}

// A component that does not apply to its geometry asks for nothing.
ShortList<int, 2> Builder::AddRule(Rule& rule) {
  // Must come first, because the components look up the elements of their nodes.
  Add(rule.supports);
  std::vector<Constraint> wishes;
  for (const Rule::Component& component : rule.components) AddComponent(component, wishes);

  ShortList<int, 2> added;
  for (Constraint& wish : wishes) {
    std::vector<GType> types;
    for (const Operand& operand : wish.operands) {
      const Element& element = system_.elements[operand.element];
      // Bodies that are not geometry have no type of their own to test, and pass as sets.
      const bool isNumber = system_.bodies[element.body].kind != Body::Kind::kGeometry;
      types.push_back(isNumber ? GType::kSet : TypeOfPart(element.start.type, operand.part));
    }
    if (!IsSupported(wish.condition.relation, types)) continue;
    // Has to precede the next line, which reads the start value. A wish that cannot be bound never
    // enters the system.
    if (!Bind(system_, wish, {.demand = {.keepsStart = true}})) continue;
    // Goal and target equal the start, so a rule asks for no change. It goes in inactive.
    wish.goalValue = wish.targetValue = wish.startValue;
    wish.fades = wish.active = false;
    wish.strength = Strength::kRule;
    wish.node = &rule;
    added.push_back(system_.AddConstraint(std::move(wish)));
  }
  return added;
}

// A drag has one goal and no other, so it counts as unsatisfied and not as a driver.
ShortList<int, 2> Builder::AddDrag(const Drag& drag) {
  // Only the operands of this survive, as both branches below replace the condition. The node must
  // have been added beforehand.
  Constraint constraint = Stays(*drag.node, kRigidMotion);
  const Shape& start = system_.elements[ElementOf(*drag.node)].start;
  if (drag.sizeIndex) {
    constraint.condition = {.relation = Relation::kSize, .sizeIndices = {*drag.sizeIndex}};
    constraint.startValue = start.sizes[*drag.sizeIndex];
    // A radius of 5 with a change of 2 gets the target 7.
    constraint.targetValue = constraint.startValue + drag.sizeChange;
  } else {
    const auto screw = std::make_shared<Screw>(ScrewOf(drag.motion, start.origin, system_.size));
    constraint.condition = {.relation = Relation::kDragged, .screw = screw};
    // The length is above zero even for no motion, so that case needs its own zero target.
    constraint.targetValue = drag.motion == Frame() ? 0 : screw->length;
  }
  constraint.goalValue = constraint.targetValue;
  // A drag that changes nothing counts as satisfied. Continuation reads this flag to tell whether
  // its constraints agree from the outset.
  constraint.unsatisfied = constraint.startValue != constraint.targetValue;
  return {system_.AddConstraint(std::move(constraint))};
}

}  // namespace PEXOL160000
