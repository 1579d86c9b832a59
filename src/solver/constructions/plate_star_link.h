#pragma once

// One bend of a wrap cut, between a parent plate (nearer the base plate) and a child plate.
//
// It measures the bend (inner radius r, neutral factor k, thickness t, bend angle θ), builds four
// frames at the bend (parent and child, each in real and in flattened space), ties them to each
// other, to the connector and to the parent's star, and adds one linear equation: the distance of
// the two flattened frames along the parent's span direction equals the neutral arc, (r + k·t)·θ,
// for the solved angle θ between the two plates' normals about the bend axis. The child's
// single-plate star is placed from what the link measured and made.

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "solver/graph/dim_sys_enums.h"
#include "solver/graph/equations.h"

namespace ZELMOUNIT017 {

class Bond;
class Connector;
class GeometryBase;
class LinearEquation;
class Plate;
class Relation;
class Set;
class Solver;
class SolverWrapCut;
class TypedBond;

class PlateStarLink {
 public:
  // One plate at the bend, in real or in flattened space.
  struct Frame {
    Tag plateTag = kNullTag;
    Plate* plate = nullptr;
    Dir normal;  // Of the plate, away from the bend axis.
    GeometryBase* plateDirectionGeometry = nullptr;
    Vec position;
    GeometryBase* point = nullptr;
    GeometryBase* axisLine = nullptr;
    GeometryBase* normalLine = nullptr;
    bool spanLineWanted = false;
    GeometryBase* spanLine = nullptr;
    Set* set = nullptr;
    Dir spanDirection;  // In the plate, across the bend.
    Dir axisReferenceDirection;
  };

  PlateStarLink(SolverWrapCut* owner, Tag childPlate, Tag parentPlate);
  PlateStarLink(const PlateStarLink&) = delete;
  PlateStarLink& operator=(const PlateStarLink&) = delete;

  // Toolkit failures leave `result` nonzero; a link is built only after it measured.
  void MeasureBend(SolverWrapCut* owner, ResultType& result);
  void Build(ResultType& result);

  Tag GetChildPlate() const { return childPlate_; }
  Tag GetParentPlate() const { return parentPlate_; }
  Connector* GetConnector() const { return connector_; }
  double GetNeutralFactor() const { return neutralFactor_; }
  double GetThickness() const { return thickness_; }
  double GetBendRadius() const { return bendRadius_; }
  double GetBendAngle() const { return bendAngle_; }
  bool IsInside() const { return inside_; }
  const Dir& GetAxisDirection() const { return axisDirection_; }
  const Frame& GetParentFrame() const { return parent_; }
  const Frame& GetFlattenedParentFrame() const { return flattenedParent_; }
  const Frame& GetChildFrame() const { return child_; }
  const Frame& GetFlattenedChildFrame() const { return flattenedChild_; }
  // The neutral arc of the bend as measured: (r + k·t)·θ.
  double GetNeutralArcLength() const;

  const std::vector<Bond*>& TestGetBondArray() const { return bonds_; }
  // Stands in for MeasureBend.
  void TestSetMeasurement(double neutralFactor, double thickness, double bendRadius,
                          double bendAngle) {
    neutralFactor_ = neutralFactor;
    thickness_ = thickness;
    bendRadius_ = bendRadius;
    bendAngle_ = bendAngle;
  }
  LinearEquation* TestGetLinearEquation() const { return equation_; }

 private:
  bool ComputeInsideFlag() const;
  void MakeNeutralPoint(Frame& frame);
  void MakeFrameLines(Frame& frame);
  void BondRealFrame(const Frame& frame);
  void MakeFlattenedParentFrame(bool parentIsBase);
  void TieFlattenedParentFrame(bool parentIsBase);
  void MakeFlattenedChildFrame();
  void MakeAxisIntersectionPoint();
  void MakeUnrollingEquation();
  GeometryBase* MakePoint(const Vec& position);
  GeometryBase* MakeLine(const Vec& position, const Dir& direction);
  // A bond of the type over the two, added to the solver; null when either is missing.
  TypedBond* AddBond(DimSysDType type, GeometryBase* a, GeometryBase* b, double value = 0.0);
  Vec ConnectorOrigin() const;

  SolverWrapCut* owner_;
  Tag childPlate_;
  Tag parentPlate_;
  Connector* connector_ = nullptr;
  double neutralFactor_ = 0.0;
  double thickness_ = 0.0;
  double bendRadius_ = 0.0;
  double bendAngle_ = 0.0;
  bool inside_ = true;
  bool covered_ = false;
  Dir axisDirection_;
  std::vector<Bond*> bonds_;
  LinearEquation* equation_ = nullptr;
  Frame parent_;
  Frame flattenedParent_;
  Frame child_;
  Frame flattenedChild_;
};

// The coefficient of a bend's angle in its unrolling equation while the operation changes the
// bend's radius: the negative neutral radius, −(k·t + r + f·t), worked out afresh from the radius
// relation's current value each time the solver asks. f is 0 when the relation gives the inner
// radius and −1 when it gives the outer one.
class EquationCoefficientStepDragWrapCutBendRadiusRelationValue final
    : public EquationCoefficientBase {
 public:
  EquationCoefficientStepDragWrapCutBendRadiusRelationValue(Solver* solver, PlateStarLink* link,
                                                            double thicknessFactor,
                                                            Relation* relation)
      : solver_(solver), link_(link), thicknessFactor_(thicknessFactor), relation_(relation) {}

  double GetValue() const override;
  bool IsConstant() const override { return false; }

 private:
  Solver* solver_;
  PlateStarLink* link_;
  double thicknessFactor_;
  Relation* relation_;
};

}  // namespace ZELMOUNIT017
