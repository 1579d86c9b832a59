/*
 * Puts unknowns and the linear equations between them into the solver. Adding an equation adds the
 * variables of its terms on the way, so callers need not add them first. Terms are attached one at
 * a time, and a single failure withdraws the whole equation.
 */
#include "solver/graph/equations.h"

#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

// ---- VNode

VNode* VNode::Create(DimSys* dimSys) { return new VNode(dimSys, nullptr); }

VNode* VNode::Create(DimSys* dimSys, Bond* bond) {
  return bond ? new VNode(dimSys, bond) : nullptr;
}

bool VNode::AddToGaltor() {
  if (NeedsAdding())
    SetGaltorNode(bond_ ? GetDimSys()->AddVariable(this, bond_) : GetDimSys()->AddVariable(this));
  return DoesGaltorNodeExist();
}

// Leaves `value` untouched when it answers false.
bool VNode::GetValue(double& value) const {
  if (!DoesGaltorNodeExist()) return false;
  value = GetDimSys()->GetValue(this);
  return true;
}

// ---- LinearEquation

LinearEquation* LinearEquation::Create(DimSys* dimSys, const Terms& terms, double constant,
                                       bool rigid) {
  return new LinearEquation(dimSys, terms, constant, rigid);
}

bool LinearEquation::AddToGaltor() {
  // Asks for the node itself, not NeedsAdding, so an equation that failed before gets another
  // attempt.
  if (DoesGaltorNodeExist()) return true;
  if (terms_.empty()) return false;
  SetGaltorNode(rigid_ ? GetDimSys()->AddEquation(this, constant_)
                       : GetDimSys()->AddEquation(this));
  if (!DoesGaltorNodeExist()) return false;
  for (const auto& [variable, coefficient] : terms_) {
    if (AddTerm(variable, coefficient)) continue;
    // Without one of its terms it would be another equation.
    RemoveFromGaltor();
    // Variables that earlier terms brought in are not taken out again.
    return false;
  }
  return true;
}

bool LinearEquation::AddTerm(VNode* variable, DimSysEquationCoefficient* coefficient) {
  if (!variable || !variable->AddToGaltor()) return false;
  // A constant goes over as a plain number. Any other coefficient goes over as an object that the
  // solver keeps reading, so it must outlive the equation there.
  return coefficient->IsConstant()
             ? GetDimSys()->AddVariableToEquation(coefficient->GetValue(), this, variable)
             : GetDimSys()->AddVariableToEquation(coefficient, this, variable);
}

void LinearEquation::SetConstantValue(double constant) {
  if (!rigid_) constant_ = constant;
}

std::vector<double> LinearEquation::TestGetCoefficients() const {
  std::vector<double> values;
  for (const auto& [variable, coefficient] : terms_) values.push_back(coefficient->GetValue());
  return values;
}

std::vector<VNode*> LinearEquation::TestGetVNodes() const {
  std::vector<VNode*> variables;
  for (const auto& [variable, coefficient] : terms_) variables.push_back(variable);
  return variables;
}

// Terms for the same relation are kept apart, not summed. From constant 1, adding (r, 2) and then
// (null, 3) gives one term and constant 4.
void EquationDataForRelation::AddTerm(Relation* relation, double coefficient) {
  if (relation) {
    terms_.emplace_back(relation, coefficient);
  } else {
    constant_ += coefficient;
  }
}

}  // namespace ZELMOUNIT017
