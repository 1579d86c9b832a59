// The order of two tipping rules: depth, kind of tipping and geometric preferences, then, in the
// full form, position and identity as last resorts so that the order is total.
//
// Each step answers -1 when the first rule is preferred, 1 for the second and 0 when it cannot
// tell them apart. A rule that registered no depth counts as -1, one with no condition type as
// having the largest key.

#include <climits>
#include <map>

#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

namespace {

template <typename Map, typename Value>
Value ValueOr(const Map& map, int rule, Value fallback) {
  const auto it = map.find(rule);
  return it == map.end() ? fallback : it->second;
}

// The larger value preferred.
template <typename T>
int PreferLarger(T a, T b) {
  return a > b ? -1 : b > a ? 1 : 0;
}

template <typename T>
int PreferSmaller(T a, T b) {
  return PreferLarger(b, a);
}

// Equal within the linear tolerance counts as undecided.
int PreferLargerLength(double a, double b) { return IsLinearEqual(a, b) ? 0 : PreferLarger(a, b); }

// A registered value preferred to none; two values by `both`.
template <typename Map, typename Both>
int PreferRegistered(const Map& map, int a, int b, Both both) {
  const auto ia = map.find(a);
  const auto ib = map.find(b);
  const bool hasA = ia != map.end();
  const bool hasB = ib != map.end();
  if (hasA != hasB) return hasA ? -1 : 1;
  return hasA ? both(ia->second, ib->second) : 0;
}

}  // namespace

int TippingRulePriority::GetSmallestConditionKey(int rule) const {
  const auto it = conditionTypeKeys_.find(rule);
  return it == conditionTypeKeys_.end() || it->second.empty() ? INT_MAX : *it->second.begin();
}

int TippingRulePriority::CompareShortKeys(int a, int b) const {
  if (int step = PreferLarger(GetDepth(a), GetDepth(b))) return step;
  const auto none = TippingContourFlangePositionTypeNone;
  if (int step = PreferSmaller(ValueOr(contourFlangePositionType_, a, none),
                               ValueOr(contourFlangePositionType_, b, none))) {
    return step;
  }
  if (int step = PreferSmaller(GetSmallestConditionKey(a), GetSmallestConditionKey(b))) {
    return step;
  }
  return PreferLarger(ValueOr(isProfileOrSketchEntity_, a, false),
                      ValueOr(isProfileOrSketchEntity_, b, false));
}

int TippingRulePriority::CompareWeights(int a, int b) const {
  return PreferRegistered(dualConditionWeight_, a, b, PreferLargerLength);
}

int TippingRulePriority::CompareFullKeys(int a, int b) const {
  if (int step = PreferLargerLength(ValueOr(offsetRadius_, a, 0.0), ValueOr(offsetRadius_, b, 0.0)))
    return step;
  if (int step = PreferLarger(ValueOr(inOffsetChainWithSeed_, a, false),
                              ValueOr(inOffsetChainWithSeed_, b, false))) {
    return step;
  }
  if (int step = PreferLarger(ValueOr(numberOfEdgesAtVertex_, a, 0),
                              ValueOr(numberOfEdgesAtVertex_, b, 0))) {
    return step;
  }
  if (int step = CompareWeights(a, b)) return step;
  if (int step = ComparePositions(a, b)) return step;
  if (int step = PreferSmaller(ValueOr(entityIdentifier_, a, 0), ValueOr(entityIdentifier_, b, 0)))
    return step;
  return PreferSmaller(ValueOr(entityTag_, a, kNullTag), ValueOr(entityTag_, b, kNullTag));
}

// The smaller position preferred, coordinate by coordinate within the linear tolerance, and
// exactly when they agree within it on all three without being coincident.
int TippingRulePriority::ComparePositions(int a, int b) const {
  return PreferRegistered(entityAPosition_, a, b, [](const Vec& p, const Vec& q) {
    if (p.IsCoincident(q)) return 0;
    for (int i = 0; i < 3; ++i) {
      if (!IsLinearEqual(p[i], q[i])) return PreferSmaller(p[i], q[i]);
    }
    for (int i = 0; i < 3; ++i) {
      if (int step = PreferSmaller(p[i], q[i])) return step;
    }
    return 0;
  });
}

bool TippingRulePriority::IsLessThan(int a, int b, bool full) const {
  if (int step = CompareShortKeys(a, b)) return step < 0;
  return (full ? CompareFullKeys(a, b) : CompareWeights(a, b)) < 0;
}

bool TippingRulePriority::IsEquivilentForCoDependence(int a, int b) const {
  return !IsLessThan(a, b, false) && !IsLessThan(b, a, false);
}

}  // namespace ZELMOUNIT017
