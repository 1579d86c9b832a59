#pragma once

// One length that several pairs of geometries share, such as the thickness of a shell.

#include "solver/graph/bond.h"

namespace ZELMOUNIT017 {

// The shared length. Where the solver has no node for it, two parallel lines that far apart stand
// in: the first fixed, the second free.
class EqualDistanceNode final : public GNode {
 public:
  static EqualDistanceNode* Create(DimSys* dimSys, double value);

  bool AddToGaltor() override;
  bool IsConfigured() const override;
  bool GetGType(DimSysGType&) const override { return false; }
  std::string ToString() const override { return "EqualDistanceNode"; }

  double GetInitialValue() const { return value_; }
  // The initial value, for a node that is not in the solver.
  double EnquireValueFromGaltor() const;

  // The two lines. The first form is false, and writes nothing, until the second has made them.
  bool GetConstructionGeometries(GeometryBase** first, GeometryBase** second) const;
  void GetOrMakeConstructionGeometries(GeometryBase** first, GeometryBase** second);

 private:
  EqualDistanceNode(DimSys* dimSys, double value) : GNode(dimSys), value_(value) {}

  double value_;
  GeometryBase* firstLine_ = nullptr;
  GeometryBase* secondLine_ = nullptr;
};

// Two geometries are the shared length apart. It does not add the length's node: add that first.
class EqualDistanceConstraint final : public Bond {
 public:
  // Null unless there are two geometries. `plane` is the one in which two curves are measured.
  static EqualDistanceConstraint* Create(DimSys* dimSys, EqualDistanceNode* distance,
                                         const Geometries& geometries,
                                         GeometryBase* plane = nullptr);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeDNode; }
  bool AddToGaltor() override;
  std::string ToString() const override;

  EqualDistanceNode* GetEqualDistanceNode() const { return distance_; }
  bool SetHalfSpaceForGeom(int index, DimSysHalfSpace halfSpace);
  // Also answers for the two lines that stand in for the length.
  bool GetHalfSpaceForGeom(const GeometryBase* geometry, DimSysHalfSpace& halfSpace) const;

 private:
  EqualDistanceConstraint(DimSys* dimSys, EqualDistanceNode* distance, const Geometries& geometries,
                          GeometryBase* plane)
      : Bond(dimSys, geometries), distance_(distance), plane_(plane) {}

  void* AddDimension();

  EqualDistanceNode* distance_;
  std::vector<DimSysHalfSpace> halfSpaces_;
  GeometryBase* plane_;
};

// The dimension of the shared length. It starts out at the initial value, and NOT rigid.
class EqualDistanceValue final : public ValueBond {
 public:
  static EqualDistanceValue* Create(DimSys* dimSys, EqualDistanceNode* distance);

  // Depends on whether the solver takes the length's node, so asking adds that.
  DimSysNodeType GetDimSysNodeType() const override;
  bool AddToGaltor() override;
  bool IsConfigured() const override;
  std::string ToString() const override;

  EqualDistanceNode* GetEqualDistanceNode() const { return distance_; }

 private:
  EqualDistanceValue(DimSys* dimSys, EqualDistanceNode* distance);

  EqualDistanceNode* distance_;
};

}  // namespace ZELMOUNIT017
