/*
 * Builds rules from parallel lists of geometries, types and directions, and passes them to the
 * solver as one plain or composite rule. A rule can instead go in through its bonds, by AddBond
 * and then AddBondRuleToGaltor. Both ways fill the same solver node, from which the statuses are
 * read.
 */
#include "solver/graph/rule_node.h"

#include <algorithm>

#include "foundation/assertion.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"

namespace ZELMOUNIT017 {

RuleNode* RuleNode::Create(DimSys* dimSys, const GNodeArrays& geometries,
                           const std::vector<DimSysRuleType>& types,
                           const std::vector<Vec>& directions, double priority) {
  ZELMO_ASSERT(!types.empty() && geometries.size() == types.size());
  auto* rule = new RuleNode(dimSys);
  rule->geometries_ = geometries;
  rule->types_ = types;
  rule->directions_ = directions;
  // Pads a short list with default directions and cuts a long one, so that index i is valid in all
  // three lists. With three types and one direction, the last two get defaults.
  rule->directions_.resize(types.size());
  rule->priority_ = priority;
  return rule;
}

DimSysRuleData RuleNode::GetDimSysRuleData(const std::vector<GNode*>& geometries,
                                           DimSysRuleType type, const Vec& direction) {
  for (GNode* geometry : geometries) geometry->AddToGaltor();
  DimSysRuleData data{.type = type};
  // Copies no more than the description has room for, and no more than were given.
  std::copy_n(geometries.begin(), std::min(geometries.size(), data.geometries.size()),
              data.geometries.begin());
  if (type == DimSysRuleTypeRelativeAngle) data.relativeAngleDirection = direction;
  if (type == DimSysRuleTypeTranslate) data.translateDirection = direction;
  return data;
}

bool RuleNode::AddToGaltor() {
  // NeedsAdding comes first and marks the attempt even when the lists then fail the check.
  if (NeedsAdding() && !types_.empty() && geometries_.size() == types_.size()) {
    std::vector<DimSysRuleData> components;
    for (std::size_t i = 0; i < types_.size(); ++i) {
      components.push_back(GetDimSysRuleData(geometries_[i], types_[i], directions_[i]));
    }
    SetGaltorNode(IsCompositeRuleNode()
                      ? GetDimSys()->AddCompositeRule(this, components, priority_)
                      : GetDimSys()->AddRule(this, components.front(), priority_));
  }
  return DoesGaltorNodeExist();
}

void RuleNode::SetC1Priority(double priority) {
  // Before the rule is in the solver the new priority is only stored, and AddToGaltor passes it on
  // later.
  if (DoesGaltorNodeExist()) GetDimSys()->UpdateRuleOrder(this, priority);
  priority_ = priority;
}

void RuleNode::AddBond(Bond* bond) {
  if (!IsCompositeRuleNode()) bonds_.clear();
  bonds_.push_back(bond);
  bond->SetOwningRuleNode(this);
}

bool RuleNode::AddBondRuleToGaltor() {
  // This does not go through NeedsAdding, so a refusal can be followed by another try, and an
  // earlier failed AddToGaltor does not prevent it.
  if (!DoesGaltorNodeExist()) SetGaltorNode(GetDimSys()->AddBondRule(this, bonds_));
  return DoesGaltorNodeExist();
}

// ---- Statuses and texts

bool RuleNode::IsConfigured() const {
  // A component with no geometry counts as configured, but a rule with no components does not.
  return std::ranges::any_of(geometries_, [](const std::vector<GNode*>& component) {
    return std::ranges::all_of(component, &GNode::IsConfigured);
  });
}

bool RuleNode::HasOnlyExcitedGeometry() const { return GetDimSys()->HasOnlyExcitedGeometry(this); }

DimSysRuleStatus RuleNode::GetImposedStatus() const {
  return DoesGaltorNodeExist() ? GetDimSys()->GetRuleStatus(this) : DimSysRuleStatusUnknown;
}

DimSysDNodeStatus RuleNode::GetDStatus() const {
  return DoesGaltorNodeExist() ? GetDimSys()->GetRuleDStatus(this) : DimSysDNodeStatusUnknown;
}

bool RuleNode::UpdateInputStatus(SolveStatus& status) const {
  if (DimSysUtils::UpdateSolveStatusFromDStatus(GetDStatus(), status)) return true;
  status = SolveStatusSolved;
  return false;
}

std::string RuleNode::GetAbbreviatedStatusString() const {
  switch (GetImposedStatus()) {
    case DimSysRuleStatusUnknown:
      return "UNK  ";
    case DimSysRuleStatusImposed:
      return "IMP ";
    case DimSysRuleStatusNotImposedOverDefining:
      return "NI_OV";
    case DimSysRuleStatusNotImposedRedundant:
      return "NI_RD";
  }
  return "ERROR";
}

std::string RuleNode::ToString() const {
  // A composite rule shows the type of its first component only.
  return types_.empty() ? "?" : DimSysUtils::DimSysTypeToString(types_.front(), /*full=*/false);
}

}  // namespace ZELMOUNIT017
