/*
 * Where an element lies on two shapes that are tangent to each other, adds a constraint tying it
 * to where they touch. `Notice` records tangencies and coincidences in maps from element to
 * element, and calls `Complete` once the last of the three is in, so they may come in any order.
 * `Complete` adds the junction only if it follows from those three.
 */
#include "solving/junctions.h"

#include <algorithm>

#include "solving/binding.h"

namespace PEXOL160000 {
namespace {

// A point within tolerance of both shapes is within about this angle of where they touch.
constexpr double kJunctionAngle = 1e-3;

int DimensionOf(GType type) { return type == GType::kPoint ? 0 : IsCurve(type) ? 1 : 2; }

// Whether two tangent shapes can have no other point in common.
bool MeetOnlyWhereTheyTouch(const Constraint& tangency, GType a, GType b) {
  const Form form = tangency.condition.branch.form;
  const auto isConvex = [](GType type) { return type != GType::kTorus && type != GType::kCone; };
  return isConvex(a) && isConvex(b) && form != Form::kSkew && form != Form::kContact;
}

// The keys that two maps share.
std::vector<int> Common(const std::map<int, int>& a, const std::map<int, int>& b) {
  // Walks the smaller map: 3 keys against 1000 take 3 lookups. Equal sizes do not swap, so this
  // recurs once at most.
  if (a.size() > b.size()) return Common(b, a);
  std::vector<int> common;
  for (const auto& [key, value] : a) {
    if (b.contains(key)) common.push_back(key);
  }
  return common;
}

// What the element is linked to, without making room for it in `links`.
const std::map<int, int>& LinksOf(const PagedTable<std::map<int, int>>& links, int element) {
  static const std::map<int, int> kNoLinks;
  const std::map<int, int>* found = links.Find(element);
  return found ? *found : kNoLinks;
}

}  // namespace

void Junctions::Notice(int index) {
  const Constraint& constraint = system_.constraints[index];
  const auto typeOf = [&](int element) { return system_.elements[element].start.type; };
  const auto isPlain = [&](const Operand& operand) {
    return operand.part == Part::kWhole && CoreOf(typeOf(operand.element)) != Core::kOther;
  };
  if (constraint.operands.size() != 2 || constraint.shielded != kNone ||
      !std::ranges::all_of(constraint.operands, isPlain)) {
    return;
  }

  int a = constraint.operands[0].element, b = constraint.operands[1].element;
  if (constraint.condition.relation == Relation::kTangent) {
    // A repeated tangency of the same pair stops here, as its junctions were tried with the first.
    if (!tangents_[a].emplace(b, index).second) return;
    tangents_[b].emplace(a, index);
    for (int rider : Common(LinksOf(riders_, a), LinksOf(riders_, b))) Complete(rider, a, b);
  } else if (constraint.condition.relation == Relation::kCoincident) {
    // The lower dimension becomes the rider: a surface and a point give 2 > 0 and are swapped.
    // Equal dimensions have no rider.
    if (DimensionOf(typeOf(a)) > DimensionOf(typeOf(b))) std::swap(a, b);
    if (DimensionOf(typeOf(a)) == DimensionOf(typeOf(b))) return;
    if (!carriers_[a].emplace(b, index).second) return;
    riders_[b].emplace(a, index);
    for (int other : Common(carriers_[a], LinksOf(tangents_, b))) Complete(a, b, other);
  }
}

// The three constraints must already be in the maps, since `[]` on a missing key would insert
// index 0.
void Junctions::Complete(int rider, int a, int b) {
  const Constraint& tangency = system_.constraints[tangents_[a][b]];
  Constraint junction{.condition = {Relation::kTouchAt}, .operands = {{a}, {b}, {rider}}};
  if (a == b || !Bind(system_, junction, {})) return;

  // If one of the three starts unsatisfied, the offsets cannot show whether the junction is
  // implied, so the kinds of shape decide. Otherwise every offset must be small: below 0.2 for a
  // system of size 200.
  const bool mends = tangency.unsatisfied || system_.constraints[carriers_[rider][a]].unsatisfied ||
                     system_.constraints[carriers_[rider][b]].unsatisfied;
  const auto isSlight = [&](double row) { return std::abs(row) < kJunctionAngle * system_.size; };
  const bool implied = mends ? MeetOnlyWhereTheyTouch(tangency, system_.elements[a].start.type,
                                                      system_.elements[b].start.type)
                             : std::ranges::all_of(junction.offsets, isSlight);
  if (!implied) return;
  junction.unsatisfied = junction.fades = junction.fades && mends;
  junction.node = tangency.node;
  system_.AddConstraint(std::move(junction));
}

}  // namespace PEXOL160000
