/*
 * Models bodies that move, the shapes that ride on them and the constraints between them, and
 * turns constraints into residuals with derivatives. Evaluate drives this: FindResiduals has Place
 * build a figure for each operand out of perturbed bodies, and the gradients on the tape then
 * become the terms of the rows. Advance applies steps in the same scaled units that Perturbed
 * differentiates by, and StepsTowards goes the other way, from a goal to steps. The tape, the
 * variables, the figures and the residuals are scratch space shared between calls, so one
 * evaluation must end before the next begins on the same System.
 */
#include "solving/system.h"

#include <algorithm>

namespace PEXOL160000 {
namespace {

BasicShape<Real> ConstantShape(const Shape& shape) {
  return {Constant(shape), shape.type, {shape.sizes[0], shape.sizes[1]}};
}

// Calls `visit` with the number of each freedom, and its place among those that are present.
template <class Visit>
void ForEachFreedom(unsigned freedoms, Visit visit) {
  // Each round clears the lowest set bit. Freedoms 0b100101 visit (0, 0), (2, 1) and (5, 2), so a
  // body's columns lie close together whatever freedoms it lacks.
  for (int place = 0; freedoms != 0; freedoms &= freedoms - 1) {
    visit(std::countr_zero(freedoms), place++);
  }
}

// Freedoms 0 to 2 slide along the body's own axes, 3 to 5 turn about them, and those from 6 on
// change its sizes.
constexpr int kFirstTurnIndex = 3;
constexpr int kFirstSizeIndex = 6;

// A constraint names its elements and those name their bodies, so each is fetched this many turns
// before the next.
constexpr size_t kFetchLead = 3;
constexpr size_t kCacheLine = 64;

// Always inlined: the compiler drops a call that only prefetches, as one that does nothing.
template <class T>
[[gnu::always_inline]] inline void Fetch(const T& object) {
  for (size_t offset = 0; offset < sizeof(T); offset += kCacheLine) {
    __builtin_prefetch(reinterpret_cast<const char*>(&object) + offset);
  }
}

}  // namespace

// With a first body of 4, adding body 5 with three columns to an empty object stores first column
// 0 at index 1, and columns 0 to 2 name body 5. A count of zero leaves the body without a first
// column, so FirstOf answers kNone.
void Columns::Add(int body, int count) {
  if (body != kNone && count > 0) {
    const size_t index = body - firstBody_;
    if (index >= firstColumns_.size()) firstColumns_.resize(index + 1, kNone);
    // The size is still the number of the next free column here, so this must come before the
    // insertion.
    firstColumns_[index] = size();
  }
  bodies_.insert(bodies_.end(), count, body);
}

int System::AddBody(const Shape& shape, unsigned freedoms, Body::Kind kind) {
  const int index = static_cast<int>(bodies.size());
  bodies.push_back({.kind = kind, .freedoms = freedoms, .now = shape, .start = shape});
  // The body must be in the list by now, because AddElement reads its start shape.
  bodies[index].element = AddElement(index, shape);
  return index;
}

int System::AddElement(int body, const Shape& shape) {
  // The local frame is taken against the body's start and not its present place, so an element
  // added after a move still belongs to the start state.
  elements.push_back({.body = body, .start = shape, .local = bodies[body].start.Localise(shape)});
  return static_cast<int>(elements.size()) - 1;
}

// Collects the bodies that can change the residuals. An operand held at its start adds no body of
// its own, but its help parameters still count.
int System::AddConstraint(Constraint constraint) {
  auto& list = constraint.bodies;
  for (const Operand& operand : constraint.operands) {
    if (operand.help != kNone) list.push_back(operand.help);
    if (operand.atStart) continue;
    for (int body : BodiesOf(operand.element)) list.push_back(body);
  }
  for (const Constraint::Summand& summand : constraint.summands) list.push_back(summand.body);
  // Sorting brings duplicates together, as std::unique drops only neighbours. Bodies 7, 4, 7
  // become 4, 7, so neither lists this constraint twice; if 4 has no freedoms, 7 alone is left.
  std::ranges::sort(list);
  list.Truncate(std::unique(list.begin(), list.end()));
  list.EraseIf([&](int body) { return bodies[body].freedoms == 0; });

  const int index = static_cast<int>(constraints.size());
  // The list is a reference into the constraint, so it must be read before the constraint is moved
  // away.
  for (int body : list) bodies[body].constraints.push_back(index);
  constraints.push_back(std::move(constraint));
  return index;
}

BodyList System::BodiesOf(int element) const {
  if (!elements[element].spline) return {elements[element].body};
  BodyList list;
  for (int point : elements[element].controlPoints) {
    // Only runs are merged: points on bodies 2, 2, 5, 2 give 2, 5, 2. A caller that needs each
    // body once must remove the rest, as AddConstraint does.
    if (list.empty() || list.back() != elements[point].body) list.push_back(elements[point].body);
  }
  return list;
}

Shape System::Now(int index) const {
  const Element& element = elements[index];
  const Body& body = bodies[element.body];
  if (body.element == index) return body.now;
  // Gives back the start shape exactly, where a trip through the local frame could add rounding
  // noise.
  if (body.now == body.start) return element.start;
  // A riding element takes only its frame from the body and keeps its own start sizes.
  return {body.now.Place(element.local), element.start.type, element.start.sizes};
}

// The steps are zero, so first order is all that the derivatives need.
BasicShape<Real> System::Perturbed(int index, const Columns* columns, int shielded) {
  // Makes one tape variable for each freedom and notes its slot with its column, so that Evaluate
  // can sort the gradient into terms. A body that is shielded or has no columns stays constant.
  const Body& body = bodies[index];
  BasicShape<Real> shape = ConstantShape(body.now);
  const int first = columns && index != shielded ? columns->FirstOf(index) : kNone;
  if (first == kNone) return shape;

  const Vec3* axes[] = {&body.now.x, &body.now.y, &body.now.z};
  RealVec* turned[] = {&shape.x, &shape.y, &shape.z};
  ForEachFreedom(body.freedoms, [&](int freedom, int place) {
    const Real step = tape_.Variable(0);
    variables_.emplace_back(step.slot, first + place);
    const auto nudge = [&](Real& number, double rate) {
      // The value stays as it is; only a dependence on the step is added to those the number
      // already has. Zero rates are left out to keep the tape short.
      if (rate != 0) number = Derived(number.value, number, 1, step, rate);
    };
    const auto push = [&](RealVec& v, const Vec3& rate) {
      nudge(v.x, rate.x);
      nudge(v.y, rate.y);
      nudge(v.z, rate.z);
    };
    if (freedom < kFirstTurnIndex) {
      push(shape.origin, *axes[freedom]);
    } else if (freedom < kFirstSizeIndex) {
      // For freedom 3, a turn about x, next is y and last is z: y moves by z / size and z by -y /
      // size. The division makes a unit step an arc of length one at a radius of the model's size.
      const int next = (freedom + 1) % 3, last = (freedom + 2) % 3;
      push(*turned[next], *axes[last] / size);
      push(*turned[last], *axes[next] / -size);
    } else {
      // With a scale of 10, a step of 1 changes the size by 0.1.
      nudge(shape.sizes[freedom - kFirstSizeIndex], 1 / body.sizeScales[freedom - kFirstSizeIndex]);
    }
  });
  return shape;
}

BasicShape<Real> System::Placed(int index, bool atStart, const Columns* columns, int shielded) {
  const Element& element = elements[index];
  if (atStart) return ConstantShape(element.start);
  if (!columns || columns->FirstOf(element.body) == kNone) return ConstantShape(Now(index));
  const BasicShape<Real> body = Perturbed(element.body, columns, shielded);
  if (bodies[element.body].element == index) return body;
  BasicShape<Real> shape = ConstantShape(element.start);
  // Assigns only the frame part, so the type and sizes set above survive.
  static_cast<RealFrame&>(shape) = body.Place(Constant(element.local));
  return shape;
}

void System::Place(const Operand& operand, const Columns* columns, int shielded, Figure& figure) {
  const Element& element = elements[operand.element];
  BasicShape<Real>& shape = figure;
  shape = Placed(operand.element, operand.atStart, columns, shielded);
  ReduceToPart(shape, operand.part);
  // The figure may still hold an earlier operand, so its help and control points are emptied
  // before they are filled.
  figure.help = {};
  // Help parameters pass kNone as the shielded body, so they stay free to move when the operand's
  // body is not.
  if (operand.help != kNone) figure.help = Perturbed(operand.help, columns, kNone).sizes;
  figure.patch = element.patch.get();
  figure.anchor = element.start.origin;
  figure.spline = element.spline.get();
  figure.controlPoints.clear();
  for (int point : element.controlPoints) {
    figure.controlPoints.push_back(Placed(point, operand.atStart, columns, shielded).origin);
  }
}

Figure System::FigureOf(const Operand& operand) {
  Figure figure;
  Place(operand, nullptr, kNone, figure);
  return figure;
}

double System::ValueOf(const Constraint& constraint, double value) const {
  for (const auto& [body, coefficient] : constraint.summands) {
    value += coefficient * bodies[body].now.sizes[0];
  }
  return value;
}

void System::FindResiduals(const Constraint& constraint, Real value, const Columns* columns) {
  residuals_.clear();
  double largest = 0;
  for (const auto& [body, coefficient] : constraint.summands) {
    value = value + coefficient * Perturbed(body, columns, kNone).sizes[0];
    // The steepest slope by any step. Dividing a pure equation by it turns the residual into a
    // length: coefficients 1 and -2 at unit scales give 2, so a sum of 0.5 counts as 0.25. Without
    // a slope the value is left undivided.
    largest = std::max(largest, std::abs(coefficient) / bodies[body].sizeScales[0]);
  }
  if (constraint.operands.empty()) return residuals_.Length(largest > 0 ? value / largest : value);

  const size_t count = constraint.operands.size();
  // There are three figures to fill, so a constraint may have at most three operands.
  for (size_t i = 0; i < count; ++i) {
    Place(constraint.operands[i], columns, constraint.shielded, figures_[i]);
  }
  AddResiduals(constraint.condition, std::span(figures_).first(count), value, residuals_);
}

void System::Evaluate(const Constraint& constraint, double fraction, const Columns* columns,
                      Rows& out) {
  // Slots are valid only for the current tape, so the variables must be cleared along with it.
  tape_.Clear();
  variables_.clear();
  const double change = constraint.goalValue - constraint.startValue;
  // At the end of the way the goal is taken as it is, free of the rounding in start + change.
  const double plain =
      fraction == 1 ? constraint.goalValue : constraint.startValue + fraction * change;
  const Real value = columns ? tape_.Variable(plain) : plain;
  FindResiduals(constraint, value, columns);

  for (size_t i = 0; i < residuals_.size(); ++i) {
    const double scale = residuals_[i].angular ? size : 1;
    const double offset = i < constraint.offsets.size() ? constraint.offsets[i] : 0;
    // A fading offset is handed back as the fraction grows. If the residual is 0.2 at the start
    // and the model stays put, the row reads 0 at fraction 0, 0.1 at 0.5 and 0.2 at 1, which the
    // solve must then remove.
    const double fading = constraint.fades ? offset : 0;
    Rows::Row row{.constraint = &constraint,
                  .value = residuals_[i].value.value * scale - offset + fraction * fading,
                  .angular = residuals_[i].angular,
                  .begin = static_cast<int>(out.terms.size())};
    if (columns) {
      const std::vector<double>& gradient = tape_.Gradient(residuals_[i].value);
      for (const auto& [slot, column] : variables_) {
        if (gradient[slot] != 0) out.terms.push_back({column, gradient[slot] * scale});
      }
      row.byValue = gradient[value.slot] * scale;
      // The chain rule along the way: a value going from 4 to 10 with a derivative of -1 gives a
      // rate of -6, plus the fading offset.
      row.rate = row.byValue * change + fading;
    }
    row.end = static_cast<int>(out.terms.size());
    out.rows.push_back(row);
  }
}

// Works as a pipeline. At index 10 it fetches constraint 19, the elements of 16 and the bodies of
// 13, so each stage finds its pointers already loaded. Near the end of the list it does nothing.
void System::LookAhead(std::span<const Constraint* const> list, size_t index) const {
  if (index + 3 * kFetchLead >= list.size()) return;
  Fetch(*list[index + 3 * kFetchLead]);
  for (const Operand& operand : list[index + 2 * kFetchLead]->operands) {
    Fetch(elements[operand.element]);
  }
  for (const Operand& operand : list[index + kFetchLead]->operands) {
    Fetch(bodies[elements[operand.element].body]);
  }
}

void System::Advance(int index, const double* steps, double scale) {
  Body& body = bodies[index];
  double all[kFreedomCount] = {};
  ForEachFreedom(body.freedoms,
                 [&](int freedom, int place) { all[freedom] = steps[place] * scale; });
  // The steps are measured along the axes as they were before the turn, so the origin must move
  // first.
  body.now.origin = body.now.Point(Vec3(all));
  const Vec3 turn = body.now.Direction(Vec3(all + kFirstTurnIndex)) / size;
  // A zero turn has no axis, and dividing by its angle would spoil the frame.
  if (const double angle = Norm(turn); angle > 0) body.now.Turn(turn / angle, angle);
  for (int i : {0, 1}) body.now.sizes[i] += all[kFirstSizeIndex + i] / body.sizeScales[i];
}

void System::StepsTowards(int index, const Shape& goal, double* steps) const {
  const Body& body = bodies[index];
  double all[kFreedomCount];
  // A body that cannot turn about its own z axis only has to bring that axis to the goal's; any
  // spin about it is ignored.
  const Vec3 turn = body.freedoms & kTurnZ ? RotationVector(MotionBetween(body.now, goal))
                                           : RotationVector(body.now.z, goal.z);
  CopyTo(body.now.LocalPoint(goal.origin), all);
  CopyTo(body.now.LocalDirection(turn) * size, all + kFirstTurnIndex);
  for (int i : {0, 1}) {
    all[kFirstSizeIndex + i] = (goal.sizes[i] - body.now.sizes[i]) * body.sizeScales[i];
  }
  ForEachFreedom(body.freedoms, [&](int freedom, int place) { steps[place] = all[freedom]; });
}

Vec3 ShiftOf(const Body& body) {
  const Shape &start = body.start, &now = body.now;
  const Vec3 shift = now.origin - start.origin;
  if (now.type == GType::kCone) {
    // If the radius goes from 3 to 4 and the half angle has a tangent of 0.5, the origin has slid
    // 2 along the axis, and that is taken out.
    return shift - now.z * ((now.radius() - start.radius()) / std::tan(now.halfAngle()));
  }
  // Sliding within the plane changes nothing, so only the part along the normal counts.
  if (now.type == GType::kPlane) return now.z * Dot(shift, now.z);
  return CoreOf(now.type) == Core::kAxis ? Across(shift, now.z) : shift;
}

bool System::IsInBounds(int index) const {
  const Body& body = bodies[index];
  return std::ranges::all_of(std::array{0, 1}, [&](int i) {
    const double now = body.now.sizes[i];
    // A size that has not moved passes even on or beyond a bound: with start and lowest both 0,
    // staying at 0 is allowed, though a move must end strictly inside.
    return std::abs(now - body.start.sizes[i]) <= kLinearResolution ||
           (now > body.lowest[i] && now < body.highest[i]);
  });
}

}  // namespace PEXOL160000
