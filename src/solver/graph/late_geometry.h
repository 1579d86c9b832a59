#pragma once

#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

// The node of an entity that does not exist yet, such as the cylinder of a bend whose face the
// application makes in a callback. It answers from a placeholder until it is bound to the entity,
// and is an ordinary Geometry from then on, with the same node in the solver.
class LateGeometry final : public Geometry {
 public:
  static LateGeometry* CreateLateCylinder(DimSys* dimSys, const Vec& position, const Dir& axis,
                                          double radius);

  bool IsLate() const { return placeholder_ != nullptr; }
  // Binds a late node; moves a bound one to another entity. Either needs the node to be in the
  // solver, and the entity to be of its type.
  bool SetEntityTag(Tag entity);
  bool SwapEntityTag(Tag entity);

  bool AddToGaltor() override { return GeometryBase::AddToGaltor(); }
  bool AddSupports() override;
  bool AddDirectConditions() override;
  void AddUser(DimSysGNodeUser* user) override;
  std::string ToString() const override;

  bool GetGType(DimSysGType& type) const override;
  bool GetLocation(Vec& location, bool inModelSpace) const override;
  bool GetDirection(Dir& direction, bool inModelSpace) const override;
  bool GetNormal(Dir& normal, bool inModelSpace) const override;
  bool GetAxis(Dir& axis, bool inModelSpace) const override;
  bool GetRadius(double& radius) const override;
  bool GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                   bool inModelSpace) const override;
  bool GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                      double& minorRadius, bool inModelSpace) const override;
  bool GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                    bool inModelSpace) const override;

 private:
  LateGeometry(DimSys* dimSys, GeometryBase* placeholder)
      : Geometry(dimSys), placeholder_(placeholder) {}

  bool CanStandFor(Tag entity) const;

  GeometryBase* placeholder_;  // Never in the solver. Null once the node is bound.
};

}  // namespace ZELMOUNIT017
