#pragma once

// Patterns and relative transforms: each is an unknown, shared by constraints that make one
// geometry the image of another. A constraint does not add its unknown: add that first.

#include "solver/graph/bond.h"

namespace ZELMOUNIT017 {

// A spacing along the direction of a geometry, or about it.
class PatternNode final : public GNode {
 public:
  // `sense` is -1 when a step of `value` along the geometry's direction runs against the
  // occurrences, which the constraints on the node then count the other way.
  static PatternNode* Create(DimSys* dimSys, DimSysPatternType type, GeometryBase* geometry,
                             double value, int sense = 1);

  bool AddToGaltor() override;
  bool GetGType(DimSysGType&) const override { return false; }
  std::string ToString() const override { return "PatternNode"; }

  DimSysPatternType GetPatternType() const { return type_; }
  GeometryBase* GetGeometry() const { return geometry_; }
  double GetInitialValue() const { return value_; }
  int GetSense() const { return sense_; }
  double GetValue() const;  // The solver's; 0 for a node that is not in it.

 private:
  PatternNode(DimSys* dimSys, DimSysPatternType type, GeometryBase* geometry, double value,
              int sense)
      : GNode(dimSys), type_(type), geometry_(geometry), value_(value), sense_(sense) {}

  DimSysPatternType type_;
  GeometryBase* geometry_;
  double value_;
  int sense_;
};

// The second geometry is the first moved by `step` spacings: along the direction or, in a circular
// pattern, LEFT-handed about the axis.
class PatternConstraint final : public Bond {
 public:
  // Null unless there are two geometries.
  static PatternConstraint* Create(DimSys* dimSys, PatternNode* pattern, int step,
                                   const Geometries& geometries);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeDNode; }
  bool AddToGaltor() override;
  bool GetDType(DimSysDType& type) const override;
  std::string ToString() const override { return "PatternConstraint"; }

  PatternNode* GetPatternNode() const { return pattern_; }
  DimSysPatternType GetPatternType() const { return pattern_->GetPatternType(); }
  int GetStep() const { return step_; }

 private:
  PatternConstraint(DimSys* dimSys, PatternNode* pattern, int step, const Geometries& geometries)
      : Bond(dimSys, geometries), pattern_(pattern), step_(step) {}

  PatternNode* pattern_;
  int step_;
};

// The dimension of a pattern's spacing. It starts out rigid.
class PatternSpacing final : public ValueBond {
 public:
  static PatternSpacing* Create(DimSys* dimSys, PatternNode* pattern, double value);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeRNode; }
  bool AddToGaltor() override;
  bool GetDType(DimSysDType& type) const override;
  std::string ToString() const override { return "PatternSpacing"; }

  PatternNode* GetPatternNode() const { return pattern_; }

 private:
  PatternSpacing(DimSys* dimSys, PatternNode* pattern, double value)
      : ValueBond(dimSys, {}, value), pattern_(pattern) {}

  PatternNode* pattern_;
};

// A rigid transform. What the solver reports for it is its whole value, not a change.
class RTNode final : public GNode {
 public:
  static RTNode* Create(DimSys* dimSys, const Xform& initial);

  bool AddToGaltor() override;
  bool AddSupports() override;
  bool GetGType(DimSysGType&) const override { return false; }
  std::string ToString() const override { return "RTNode"; }

  const Xform& GetInitialXform() const { return initial_; }

 private:
  RTNode(DimSys* dimSys, const Xform& initial) : GNode(dimSys), initial_(initial) {}

  Xform initial_;
};

// The second geometry is the first, transformed.
class RTConstraint final : public Bond {
 public:
  // Null unless there are two geometries. The flag tells the solver that the second moves rigidly
  // with the transform.
  static RTConstraint* Create(DimSys* dimSys, RTNode* transform, const Geometries& geometries,
                              bool flag);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeDNode; }
  bool AddToGaltor() override;
  bool GetDType(DimSysDType& type) const override;
  std::string ToString() const override { return "RTConstraint"; }

  RTNode* GetRTNode() const { return transform_; }
  bool GetConstraintFlag() const { return flag_; }

 private:
  RTConstraint(DimSys* dimSys, RTNode* transform, const Geometries& geometries, bool flag)
      : Bond(dimSys, geometries), transform_(transform), flag_(flag) {}

  RTNode* transform_;
  bool flag_;
};

}  // namespace ZELMOUNIT017
