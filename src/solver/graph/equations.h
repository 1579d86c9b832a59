#pragma once

// Variables, and linear equations between them. An equation reads:
//   the sum of coefficient * variable, plus the constant, is zero.

#include <utility>
#include <vector>

#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

class Bond;
class Relation;

class VNode final : public Node {
 public:
  static VNode* Create(DimSys* dimSys);
  // The bond's value, which this makes an unknown; null for a null bond. The bond must be in the
  // solver before the variable is added.
  static VNode* Create(DimSys* dimSys, Bond* bond);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeVNode; }
  bool AddToGaltor() override;

  Bond* GetBond() const { return bond_; }
  // Before a solve, that of a bond is measured on the model as it is.
  bool GetValue(double& value) const;

 private:
  VNode(DimSys* dimSys, Bond* bond) : Node(dimSys), bond_(bond) {}

  Bond* bond_;
};

class DimSysEquationCoefficient {
 public:
  virtual ~DimSysEquationCoefficient() = default;

  virtual double GetValue() const = 0;
  // If not, the solver reads the value at every evaluation.
  virtual bool IsConstant() const = 0;
};

// The base of the coefficients that a Solver makes and owns.
class EquationCoefficientBase : public DimSysEquationCoefficient {};

class LinearEquation final : public Node {
 public:
  using Terms = std::vector<std::pair<VNode*, DimSysEquationCoefficient*>>;

  // An equation that is not rigid drives the model, and its constant may change.
  static LinearEquation* Create(DimSys* dimSys, const Terms& terms, double constant, bool rigid);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeENode; }
  // With all of its terms, or not at all. Unlike other nodes it may be tried again.
  bool AddToGaltor() override;

  double GetConstantValue() const { return constant_; }
  void SetConstantValue(double constant);  // A rigid equation ignores this.

  std::vector<double> TestGetCoefficients() const;
  std::vector<VNode*> TestGetVNodes() const;

 private:
  LinearEquation(DimSys* dimSys, const Terms& terms, double constant, bool rigid)
      : Node(dimSys), terms_(terms), constant_(constant), rigid_(rigid) {}

  bool AddTerm(VNode* variable, DimSysEquationCoefficient* coefficient);

  Terms terms_;
  double constant_;
  bool rigid_;
};

// An equation before it has variables. The type tells which of the two forms below it is.
class EquationData {
 public:
  enum class EquationDataType { kRelations = 0, kBonds = 1 };

  virtual ~EquationData() = default;

  EquationDataType GetType() const { return type_; }
  double GetConstant() const { return constant_; }
  bool IsRigid() const { return rigid_; }

 protected:
  EquationData(EquationDataType type, double constant, bool rigid)
      : constant_(constant), type_(type), rigid_(rigid) {}

  double constant_;

 private:
  EquationDataType type_;
  bool rigid_;
};

class EquationDataForRelation final : public EquationData {
 public:
  using Terms = std::vector<std::pair<Relation*, double>>;

  EquationDataForRelation() : EquationDataForRelation({}, 0.0) {}
  EquationDataForRelation(Terms terms, double constant)
      : EquationData(EquationDataType::kRelations, constant, /*rigid=*/true),
        terms_(std::move(terms)) {}

  const Terms& GetTerms() const { return terms_; }
  // Without a relation the coefficient adds to the constant.
  void AddTerm(Relation* relation, double coefficient);

 private:
  Terms terms_;
};

class EquationDataForBond final : public EquationData {
 public:
  using Terms = std::vector<std::pair<Bond*, EquationCoefficientBase*>>;

  EquationDataForBond(Terms terms, double constant, bool rigid)
      : EquationData(EquationDataType::kBonds, constant, rigid), terms_(std::move(terms)) {}

  const Terms& GetTerms() const { return terms_; }

 private:
  Terms terms_;
};

}  // namespace ZELMOUNIT017
