/*
 * Builds a condition in one of two forms, from tangent topologies or from one connected topology,
 * and compares conditions. The form not chosen leaves its field at the empty default, so equality
 * can compare type, topology and list together whichever form was made.
 */
#include "configure/framework/tipping_condition.h"

#include <algorithm>

namespace ZELMOUNIT017 {

TippingCondition TippingCondition::CreateTippingCondition(
    const RefDefPair& seed, const std::vector<RefDefPair>& tangentTopols) {
  TippingCondition condition;
  condition.seed_ = seed;
  // Seed and support start equal; SetSeedRefDefPair changes the seed alone, so the support keeps
  // the old value.
  condition.supportingRefDef_ = seed;
  condition.type_ = TippingConditionTypeTangentTopols;
  condition.tangentTopols_ = tangentTopols;
  return condition;
}

TippingCondition TippingCondition::CreateTippingCondition(const RefDefPair& seed,
                                                          Tag connectedTopol,
                                                          bool findVirtualVertexForUnstableVertex) {
  TippingCondition condition;
  condition.seed_ = seed;
  condition.supportingRefDef_ = seed;
  condition.type_ = TippingConditionTypeConnectedTopol;
  condition.connectedTopol_ = connectedTopol;
  condition.findVirtualVertex_ = findVirtualVertexForUnstableVertex;
  return condition;
}

bool TippingCondition::operator==(const TippingCondition& other) const {
  return type_ == other.type_ && connectedTopol_ == other.connectedTopol_ &&
         tangentTopols_ == other.tangentTopols_;
}

}  // namespace ZELMOUNIT017
