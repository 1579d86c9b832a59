#pragma once

// The typed bonds that need more than their geometries. Some come with construction bonds, which
// make the condition hold at the right place: add those to the solver before the bond itself.

#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

class Geometry;

// A distance between two geometries, measured along the direction of a third.
class DirectedDistanceBond final : public TypedBond {
 public:
  static DirectedDistanceBond* Create(DimSys* dimSys, DimSysDType type,
                                      const Geometries& geometries, double value);

  std::string ToString() const override { return "DirectedDistanceBond"; }
  std::string ToStringWithGeoms() const override;

  GeometryBase* GetDirectionGeometry() const;  // Null unless there are three geometries.

 private:
  using TypedBond::TypedBond;
};

// The angle from one direction to another, right-handed about the direction of a third geometry.
class PlanarAngleBond final : public TypedBond {
 public:
  // The perpendiculars are construction bonds that keep the two directions in the plane.
  static PlanarAngleBond* Create(DimSys* dimSys, DimSysDType type, const Geometries& geometries,
                                 double value, bool makePerpendiculars, void* galtorNode = nullptr);

  // In [0, 2 pi). The second form gives 0 unless there are three geometries, each with a direction.
  static double CalculateAngle(const Dir& from, const Dir& to, const Dir& normal);
  static double CalculateAngle(const Geometries& geometries);

  std::string ToString() const override { return "PlanarAngleBond"; }

  GeometryBase* GetPlaneGeometry() const;  // Null unless there are three geometries.
  const std::vector<Bond*>& GetConstructionBonds() const { return constructionBonds_; }

 private:
  using TypedBond::TypedBond;

  std::vector<Bond*> constructionBonds_;
};

class EqualCurvatureBond final : public TypedBond {
 public:
  // With a help point, the condition holds where that point lies on the first B-curve.
  static EqualCurvatureBond* Create(DimSys* dimSys, const Geometries& geometries,
                                    GeometryBase* helpPoint);

  std::string ToString() const override { return "EqualCurvatureBond"; }

  const std::vector<Bond*>& GetConstructionBonds() const { return constructionBonds_; }

 private:
  using TypedBond::TypedBond;

  std::vector<Bond*> constructionBonds_;
};

class EqualDirectionBond final : public TypedBond {
 public:
  // With a point on the B-curve, the condition holds there. With a vertex on the circle, the bond
  // joins the B-curve to a new line that touches the circle at that vertex, and is null when there
  // is no B-curve. If the line cannot be made, it and its two construction bonds are NULL ENTRIES,
  // and the bond cannot be added.
  static EqualDirectionBond* Create(DimSys* dimSys, const Geometries& geometries,
                                    GeometryBase* pointOnBcurve, Geometry* vertexOnCircle);

  std::string ToString() const override { return "EqualDirectionBond"; }
  // With a vertex on the circle nothing is cleared, and the circle's entry goes to the tangency.
  void SetHelpData(const HelpDataMap& helpData, bool clear) override;

  const std::vector<Bond*>& GetConstructionBonds() const { return constructionBonds_; }

 private:
  using TypedBond::TypedBond;

  std::vector<Bond*> constructionBonds_;
  Geometry* vertexOnCircle_ = nullptr;
};

// Two bonds meet a geometry at the same place.
class EqualParameterConstraint final : public TypedBond {
 public:
  // Null unless the geometry has parameters and belongs to both bonds.
  static EqualParameterConstraint* Create(DimSys* dimSys, GeometryBase* geometry, Bond* first,
                                          Bond* second);

  bool AddToGaltor() override;
  std::string ToString() const override { return "EqualParameterConstraint"; }

 private:
  using TypedBond::TypedBond;

  PNode* first_ = nullptr;
  PNode* second_ = nullptr;
};

}  // namespace ZELMOUNIT017
