#include "solver/graph/late_geometry.h"

#include "kernel/slb_utils.h"
#include "solver/graph/analytic_nodes.h"

namespace ZELMOUNIT017 {

LateGeometry* LateGeometry::CreateLateCylinder(DimSys* dimSys, const Vec& position, const Dir& axis,
                                               double radius) {
  return new LateGeometry(dimSys, GCylinder::Create(dimSys, position, axis, radius));
}

bool LateGeometry::CanStandFor(Tag entity) const {
  DimSysGType type;
  return DoesGaltorNodeExist() && EntityClassToGType(SLBUtils().GetGeometryData(entity), type) &&
         IsOfGType(type);
}

bool LateGeometry::SetEntityTag(Tag entity) {
  if (!IsLate() || GetEntityTag() != kNullTag || !CanStandFor(entity)) return false;
  placeholder_ = nullptr;
  BindEntity(entity);
  return true;
}

bool LateGeometry::SwapEntityTag(Tag entity) {
  if (IsLate() || entity == GetEntityTag() || !CanStandFor(entity)) return false;
  BindEntity(entity);
  return true;
}

// While it is late there is no ref-def pair to find supports from: its users speak for it.

bool LateGeometry::AddSupports() {
  return IsLate() ? GeometryBase::AddSupports() : Geometry::AddSupports();
}

bool LateGeometry::AddDirectConditions() {
  return IsLate() ? GeometryBase::AddDirectConditions() : Geometry::AddDirectConditions();
}

void LateGeometry::AddUser(DimSysGNodeUser* user) {
  if (IsLate()) AddUserPointer(user);
}

std::string LateGeometry::ToString() const {
  return "Late: " + (IsLate() ? placeholder_->ToString() : Geometry::ToString());
}

bool LateGeometry::GetGType(DimSysGType& type) const {
  return IsLate() ? placeholder_->GetGType(type) : Geometry::GetGType(type);
}

bool LateGeometry::GetLocation(Vec& location, bool inModelSpace) const {
  return IsLate() ? placeholder_->GetLocation(location, inModelSpace)
                  : Geometry::GetLocation(location, inModelSpace);
}

bool LateGeometry::GetDirection(Dir& direction, bool inModelSpace) const {
  return IsLate() ? placeholder_->GetDirection(direction, inModelSpace)
                  : Geometry::GetDirection(direction, inModelSpace);
}

bool LateGeometry::GetNormal(Dir& normal, bool inModelSpace) const {
  return IsLate() ? placeholder_->GetNormal(normal, inModelSpace)
                  : Geometry::GetNormal(normal, inModelSpace);
}

bool LateGeometry::GetAxis(Dir& axis, bool inModelSpace) const {
  return IsLate() ? placeholder_->GetAxis(axis, inModelSpace)
                  : Geometry::GetAxis(axis, inModelSpace);
}

bool LateGeometry::GetRadius(double& radius) const {
  return IsLate() ? placeholder_->GetRadius(radius) : Geometry::GetRadius(radius);
}

bool LateGeometry::GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                               bool inModelSpace) const {
  return IsLate() ? placeholder_->GetConeData(position, axis, radius, halfAngle, inModelSpace)
                  : Geometry::GetConeData(position, axis, radius, halfAngle, inModelSpace);
}

bool LateGeometry::GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                                  double& minorRadius, bool inModelSpace) const {
  return IsLate() ? placeholder_->GetEllipseData(centre, axis, majorDirection, majorRadius,
                                                 minorRadius, inModelSpace)
                  : Geometry::GetEllipseData(centre, axis, majorDirection, majorRadius, minorRadius,
                                             inModelSpace);
}

bool LateGeometry::GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                                bool inModelSpace) const {
  return IsLate() ? placeholder_->GetTorusData(centre, axis, majorRadius, minorRadius, inModelSpace)
                  : Geometry::GetTorusData(centre, axis, majorRadius, minorRadius, inModelSpace);
}

}  // namespace ZELMOUNIT017
