// Values that an operation ties together rather than fixes: linear equations over relation and
// bond values, the one scale value shared by every scaled entity, the relations that change
// together, and the bend radii that follow one relation.

#include "foundation/assertion.h"
#include "model/relations/relation.h"
#include "solver/constructions/solver_scaled_entity.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/equations.h"

namespace ZELMOUNIT017 {

namespace {

// A coefficient that never changes, so that the solver reads it once.
class EquationCoefficientConstDoubleValue final : public EquationCoefficientBase {
 public:
  explicit EquationCoefficientConstDoubleValue(double value) : value_(value) {}

  double GetValue() const override { return value_; }
  bool IsConstant() const override { return true; }

 private:
  double value_;
};

}  // namespace

void Solver::AddEquationCoefficient(EquationCoefficientBase* coefficient) {
  equationCoefficients_.emplace_back(coefficient);
}

EquationCoefficientBase* Solver::MakeSimpleEquationCoefficient(double value) {
  auto* coefficient = new EquationCoefficientConstDoubleValue(value);
  AddEquationCoefficient(coefficient);
  return coefficient;
}

void Solver::MakeEquationTerms(const EquationData& data, EquationTerms& terms) {
  terms.clear();
  switch (data.GetType()) {
    case EquationData::EquationDataType::kRelations:
      for (const auto& [relation, coefficient] :
           static_cast<const EquationDataForRelation&>(data).GetTerms()) {
        if (VNode* node = GetVNodeForRelation(relation, /*make=*/true)) {
          terms.emplace_back(node, MakeSimpleEquationCoefficient(coefficient));
        }
      }
      return;
    case EquationData::EquationDataType::kBonds:
      for (const auto& [bond, coefficient] :
           static_cast<const EquationDataForBond&>(data).GetTerms()) {
        ZELMO_ASSERT(bond);
        if (!bond) continue;
        if (VNode* node = FindOrMakeVnodeForBond(bond)) terms.emplace_back(node, coefficient);
      }
      return;
  }
  ZELMO_ASSERT(false);
}

namespace {

int CountTerms(const EquationData& data) {
  switch (data.GetType()) {
    case EquationData::EquationDataType::kRelations:
      return static_cast<int>(static_cast<const EquationDataForRelation&>(data).GetTerms().size());
    case EquationData::EquationDataType::kBonds:
      return static_cast<int>(static_cast<const EquationDataForBond&>(data).GetTerms().size());
  }
  return 0;
}

}  // namespace

// An equation over only some of its terms would tie the others' values to something else than was
// asked, so an equation with a term that has no value node is not made at all.
LinearEquation* Solver::AddEquation(const EquationData& data) {
  EquationTerms terms;
  MakeEquationTerms(data, terms);
  if (std::ssize(terms) != CountTerms(data)) {
    SetStatus(ResultTypeFailure);
    return nullptr;
  }
  const LinearEquation::Terms variables(terms.begin(), terms.end());
  LinearEquation* equation =
      LinearEquation::Create(GetDimSys(), variables, data.GetConstant(), data.IsRigid());
  AddEquation(equation);
  return equation;
}

void Solver::AddEquation(LinearEquation* equation) {
  ZELMO_ASSERT(equation);
  if (!equation) return;
  equation->AddToGaltor();
  linearEquations_.push_back(equation);
}

// ---- The scale value

VNode* Solver::GetOrMakeSolverScaleValueVariable() {
  if (scaleValueVariable_) return scaleValueVariable_;
  scaleValueVariable_ = VNode::Create(GetDimSys());
  if (!scaleValueVariable_) return nullptr;
  scaleValueVariable_->AddToGaltor();
  // value - 1 = 0 until an operation sets the scale.
  const LinearEquation::Terms terms = {{scaleValueVariable_, MakeSimpleEquationCoefficient(1.0)}};
  scalingValueEquation_ = LinearEquation::Create(GetDimSys(), terms, -1.0, /*rigid=*/false);
  if (scalingValueEquation_) AddEquation(scalingValueEquation_);
  return scaleValueVariable_;
}

void Solver::SetScalingValue(double value) {
  if (scalingValueEquation_) scalingValueEquation_->SetConstantValue(-value);
}

void Solver::AddScaledEntityBondsForBetweenStatusCheck() {
  for (const auto& [entity, construction] : scaledEntities_) {
    if (!construction) continue;
    std::vector<Bond*> bonds;
    construction->GetScaledBonds(bonds);
    for (Bond* bond : bonds) {
      if (bond && bond->DoesGaltorNodeExist()) betweenStatusBonds_.insert(bond);
    }
  }
}

// ---- What the operations hand over

void Solver::AddChangingRelation(Relation* relation, const double* value) {
  variableRelations_.insert(relation);
  if (value) newRelationValues_.emplace_back(relation, *value);
}

void Solver::MakeEqualDistanceNodeAndValue(EqualDistanceNode*& node, EqualDistanceValue*& value) {
  if (node || value) return;
  node = EqualDistanceNode::Create(GetDimSys(), 0.0);
  if (!node) return;
  node->AddToGaltor();
  value = EqualDistanceValue::Create(GetDimSys(), node);
  if (value) value->AddToGaltor();
}

void Solver::AddBendRadiusOperationData(const BendRadiusOperationData& data) {
  bendRadiusRelations_.insert(data.begin(), data.end());
}

bool Solver::BendRadiusIsPartOfOperation(Tag tag, Relation*& relation, bool& first,
                                         bool& second) {
  const auto at = bendRadiusRelations_.find(tag);
  if (at == bendRadiusRelations_.end()) return false;
  std::tie(relation, first, second) = at->second;
  return true;
}

}  // namespace ZELMOUNIT017
