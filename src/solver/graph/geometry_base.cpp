/*
 * Gives nodes with a shape their common behaviour: entering the solver, being placed in the model
 * and comparing directions. A derived class overrides the enquiries that suit its shape, and the
 * comparisons here work through those overrides. Adding ends in CompleteAdd, which stores the
 * solver's handle and then informs the user extension.
 */
#include "solver/graph/geometry_base.h"

#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

GeometryBase::GeometryBase(DimSys* dimSys, const Xform* transform, void* galtorNode)
    : GNode(dimSys, galtorNode) {
  SetXform(transform);
}

bool GeometryBase::AddToGaltor() {
  if (NeedsAdding()) CompleteAdd(GetDimSys()->AddGeometry(this));
  return DoesGaltorNodeExist();
}

void GeometryBase::CompleteAdd(void* galtorNode) {
  // The handle is stored first so that the extension sees the node in its final state. It is told
  // of a failed add too, where the handle is null, so it has to check.
  SetGaltorNode(galtorNode);
  if (auto* extension = GetDimSys()->GetUserExtension()) extension->NotifyGeometryAdded(this);
}

bool GeometryBase::AddSupports() {
  DimSysUserExtension* extension = GetDimSys()->GetUserExtension();
  return !extension || extension->AddSupportsForGeometryBase(this);
}

bool GeometryBase::AddDirectConditions() {
  DimSysUserExtension* extension = GetDimSys()->GetUserExtension();
  return !extension || extension->AddDirectConditionsForGeometryBase(this);
}

// ---- Placement

void GeometryBase::SetXform(const Xform* transform) {
  // Copied, so the caller's transform need not outlive the call. Null removes an earlier
  // placement.
  transform_ = transform ? std::optional(*transform) : std::nullopt;
}

Vec GeometryBase::Placed(const Vec& position, bool inModelSpace) const {
  return inModelSpace && transform_ ? transform_->TransformedPoint(position) : position;
}

Dir GeometryBase::Placed(const Dir& direction, bool inModelSpace) const {
  // Directions have their own transform call because a translation must not affect them.
  return inModelSpace && transform_ ? transform_->TransformDirection(direction) : direction;
}

// ---- Directions

std::optional<Dir> GeometryBase::GetAnyDirection() const {
  Dir direction;
  // The first enquiry that succeeds ends the search; a round shape, for example, fails the first
  // two and gives its axis. Model space is needed because the two nodes compared may have
  // different transforms.
  if (GetDirection(direction, true) || GetNormal(direction, true) || GetAxis(direction, true)) {
    return direction;
  }
  return std::nullopt;
}

bool GeometryBase::IsParallel(const GeometryBase* other) const {
  const std::optional<Dir> a = GetAnyDirection(), b = other->GetAnyDirection();
  // A plane is represented by its normal. A line along z and a plane whose normal is z therefore
  // count as parallel, although the line stands upright on the plane.
  return a && b && a->IsParallel(*b);
}

bool GeometryBase::IsPerpendicular(const GeometryBase* other) const {
  const std::optional<Dir> a = GetAnyDirection(), b = other->GetAnyDirection();
  return a && b && a->IsPerpendicular(*b);
}

// ---- What a shape does not have unless its class says so

bool GeometryBase::GetLocation(Vec&, bool) const { return false; }
// These defaults leave their outputs as they were, so callers must look at the result before using
// them.
bool GeometryBase::GetDirection(Dir&, bool) const { return false; }
bool GeometryBase::GetNormal(Dir&, bool) const { return false; }
bool GeometryBase::GetAxis(Dir&, bool) const { return false; }
bool GeometryBase::GetRadius(double&) const { return false; }
bool GeometryBase::GetMinorRadius(double&) const { return false; }
bool GeometryBase::GetConeData(Vec&, Dir&, double&, double&, bool) const { return false; }
bool GeometryBase::GetEllipseData(Vec&, Dir&, Dir&, double&, double&, bool) const { return false; }
bool GeometryBase::GetTorusData(Vec&, Dir&, double&, double&, bool) const { return false; }
bool GeometryBase::GetBcurveData(DimSysBcurveData&, bool) const { return false; }
bool GeometryBase::GetConicData(DimSysConicData&, bool) const { return false; }
bool GeometryBase::GetParameterForPosition(const Vec&, double&, double&) const { return false; }
bool GeometryBase::GetOffsetCurveData(GeometryBase**, double*, OffsetCurveSide*,
                                      EntityClass*) const {
  return false;
}

}  // namespace ZELMOUNIT017
