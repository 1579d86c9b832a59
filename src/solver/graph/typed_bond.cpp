/*
 * Builds dimensions and constraints, hands them to the solver and takes them out again. A bond may
 * come from a type and its geometries or from a rule, and where the rule preserves a distance or
 * an angle, a throwaway bond first measures the present value. Adding brings in the geometries,
 * then the help data, then the dimension itself, and last the pinned parameters, since each step
 * relies on the one before. The settings at the end are kept per geometry index and outlive
 * removal from the solver.
 */
#include "solver/graph/typed_bond.h"

#include <algorithm>

#include "foundation/text.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/equations.h"
#include "solver/graph/p_node.h"

namespace ZELMOUNIT017 {
namespace {

TypedBond* CreateMeasured(DimSys* dimSys, DimSysDType type, const Bond::Geometries& geometries) {
  double value = 0.0;
  if (!TypedBond::MeasureBondValue(dimSys, type, geometries, value)) return nullptr;
  return TypedBond::Create(dimSys, type, geometries, value);
}

// Holds a point to a path by making a line through its present position and fixing that line. The
// point can then slide along the direction but not leave it. Gives null for anything that is not a
// point or has no location, before a line is made.
TypedBond* KeepPointOnLine(DimSys* dimSys, GeometryBase* point, const Dir& direction) {
  Vec position;
  if (!point->IsOfGType(DimSysGTypePoint) || !point->GetLocation(position, true)) return nullptr;
  GLine* line = GLine::Create(dimSys, position, direction);
  line->AddToGaltor();
  line->Fix(true);
  return TypedBond::Create(dimSys, DimSysDTypeCoincident, {line, point});
}

}  // namespace

// ---- Making

TypedBond* TypedBond::Create(DimSys* dimSys, DimSysDType type, const Geometries& geometries,
                             double value, const Vec* helpPoint, void* galtorNode) {
  auto* bond = new TypedBond(dimSys, type, geometries, value, galtorNode);
  if (helpPoint) bond->SetHelpPoint(*helpPoint);
  return bond;
}

TypedBond* TypedBond::Create(DimSys* dimSys, const DimSysRuleData& rule) {
  auto* first = dynamic_cast<GeometryBase*>(rule.geometries[0]);
  auto* second = dynamic_cast<GeometryBase*>(rule.geometries[1]);
  // Every rule needs its first geometry. The second is checked only in the cases that use it.
  if (!first) return nullptr;

  double radius = 0.0;
  switch (rule.type) {
    case DimSysRuleTypeDoNotMove:
      return Create(dimSys, DimSysDTypeLockWhole, {first});
    case DimSysRuleTypeDoNotRotate:
      return Create(dimSys, DimSysDTypeLockDirection, {first});
    case DimSysRuleTypeRelativeAngle:
      // The line serves only as a fixed direction to measure from, so its place at the origin does
      // not affect the angle. The bond then holds the angle found now.
      return CreateMeasured(
          dimSys, DimSysDTypeAngle,
          {first, GLine::Create(dimSys, Vec::Origin(), Dir(rule.relativeAngleDirection))});
    case DimSysRuleTypeTranslate:
      return KeepPointOnLine(dimSys, first, Dir(rule.translateDirection));
    case DimSysRuleTypeKeepRadius:
      first->GetRadius(radius);
      // An ellipse has two radii, so its larger one needs a type of its own; the smaller has a
      // separate rule below.
      return Create(
          dimSys, first->IsOfGType(DimSysGTypeEllipse) ? DimSysDTypeMajorRadius : DimSysDTypeRadius,
          {first}, radius);
    case DimSysRuleTypeKeepMinorRadius:
      first->GetMinorRadius(radius);
      return Create(dimSys, DimSysDTypeMinorRadius, {first}, radius);
    case DimSysRuleTypeKeepParallel:
      return second ? Create(dimSys, DimSysDTypeParallel, {first, second}) : nullptr;
    case DimSysRuleTypeKeepCoincident:
      return second ? Create(dimSys, DimSysDTypeCoincident, {first, second}) : nullptr;
    case DimSysRuleTypeKeepDistance:
      return CreateMeasured(dimSys, DimSysDTypeDistance, {first, second});
    case DimSysRuleTypeKeepAngle:
      return CreateMeasured(dimSys, DimSysDTypeAngle, {first, second});
    default:
      return nullptr;
  }
}

// Adds a temporary bond, reads it through a variable, and removes both. The incoming value is what
// the temporary bond starts with.
bool TypedBond::MeasureBondValue(DimSys* dimSys, DimSysDType type, const Geometries& geometries,
                                 double& value) {
  TypedBond* bond = Create(dimSys, type, geometries, value);
  if (!bond->AddToGaltor()) return false;
  VNode* variable = VNode::Create(dimSys, bond);
  const bool measured = variable->AddToGaltor() && variable->GetValue(value);
  // The variable is built on the bond, so it goes first. Both removals run even when the reading
  // failed.
  variable->RemoveFromGaltor();
  bond->RemoveFromGaltor();
  return measured;
}

// ---- In the solver

DimSysNodeType TypedBond::GetDimSysNodeType() const {
  // These types describe a single geometry and the others relate several. AddDimension refuses a
  // bond whose geometry count disagrees with this answer.
  switch (type_) {
    case DimSysDTypeRadius:
    case DimSysDTypeMajorRadius:
    case DimSysDTypeMinorRadius:
    case DimSysDTypeCurveLength:
    case DimSysDTypeHalfAngle:
    case DimSysDTypeLockWhole:
    case DimSysDTypeLockCentre:
    case DimSysDTypeLockDirection:
      return DimSysNodeTypeRNode;
    default:
      return DimSysNodeTypeDNode;
  }
}

bool TypedBond::AddToGaltor() {
  // A bond that needs no adding reports whether it has a handle, so a repeated call makes no
  // second dimension.
  if (!NeedsAdding()) return DoesGaltorNodeExist();
  AddGeometriesToGaltor();
  // An offset of a loop has its own entry into the solver and returns here, so neither help data
  // nor pinned parameters are prepared for it.
  if (type_ == DimSysDTypeOffset && GetGeom(0) && GetGeom(0)->IsOfGType(DimSysGTypeLoop)) {
    SetGaltorNode(GetDimSys()->AddLoopBond(this));
    return DoesGaltorNodeExist();
  }

  // The help data must be complete before the dimension is made, because AddDimension passes this
  // bond along with it.
  PrepareHelpData();
  SetGaltorNode(AddDimension());
  if (!DoesGaltorNodeExist()) return false;
  // Pinning waits until the bond has a handle, as a pinned parameter belongs to a bond that is in
  // the solver.
  for (const auto& [geometry, help] : helpData_) {
    if (help.GetType() == ReferenceHelpDataTypeFixedParameter) FixHelpParam(IndexOf(geometry));
  }
  return true;
}

void* TypedBond::AddDimension() {
  const Geometries& ends = GetGeoms();
  const auto inSolver = [&](int count) {
    return std::all_of(ends.begin(), ends.begin() + count,
                       [](const GeometryBase* end) { return end && end->DoesGaltorNodeExist(); });
  };
  // The kind decides what the handle is taken for later on, so it must agree with the count.
  if ((ends.size() == 1) != (GetDimSysNodeType() == DimSysNodeTypeRNode)) return nullptr;

  DimSys* dimSys = GetDimSys();
  if (ends.size() == 1) return inSolver(1) ? dimSys->AddDimension(this, ends[0]) : nullptr;

  // The solver asks for the direction of a distance, and for the plane of an angle, by itself.
  const bool thirdIsReference = type_ == DimSysDTypeDistance || type_ == DimSysDTypeAngle;
  if (ends.size() == 2 || (ends.size() == 3 && thirdIsReference)) {
    // Only the first two must be in the solver here; a third is a reference and is not passed on.
    return inSolver(2) ? dimSys->AddDimension(this, ends[0], ends[1]) : nullptr;
  }
  const bool joinsThree = type_ == DimSysDTypeMidpoint || type_ == DimSysDTypeSymmetric ||
                          type_ == DimSysDTypeArcLength;
  if (ends.size() == 3 && joinsThree && inSolver(3)) {
    return dimSys->AddDimension(this, ends[0], ends[1], ends[2]);
  }
  // Reached with no geometries, with more than three, or with three that the type cannot join or
  // that are not all in the solver.
  return nullptr;
}

void TypedBond::RemoveFromGaltor() {
  // They go with the bond, and must be made anew if it comes back.
  for (PNode* parameter : fixedParameters_) {
    if (parameter) parameter->RemoveFromGaltor();
  }
  // FixHelpParam skips an index that already has a parameter, so a stale entry would stop the pin
  // from being made again. The help data stays, and its fixed entries are pinned afresh by the
  // next AddToGaltor.
  fixedParameters_.clear();
  Node::RemoveFromGaltor();
}

std::string TypedBond::ToString() const {
  std::string text = DimSysUtils::DimSysTypeToString(type_, /*full=*/true);
  if (HasGeomBondCannotDrive()) text += " (ASYM)";
  // The value has six significant digits at most: 12.5 prints as 12.5, but 1234567 as 1.23457e+06.
  if (DimSysUtils::DimSysDTypeIsValueType(type_)) text += FormatString(" %g", value_);
  if (GetOwningRuleNode()) text += "(Rule)";
  return DimSysUtils::PaddedToColumn(text);
}

// ---- Settings

bool TypedBond::GetDType(DimSysDType& type) const {
  type = type_;
  return true;
}

bool TypedBond::SetGeomBondCannotDrive(GeometryBase* geometry) {
  const int index = IndexOf(geometry);
  // A geometry foreign to the bond leaves the earlier choice alone. Null passes the test whatever
  // its index, which is how the setting is cleared.
  if (!geometry || index != kNoIndex) cannotDriveIndex_ = index;
  return index != kNoIndex;
}

bool TypedBond::GetGeomBondCannotDrive(GeometryBase*& geometry) const {
  if (cannotDriveIndex_ == kNoIndex) return false;
  geometry = GetGeom(cannotDriveIndex_);
  return true;
}

bool TypedBond::SetHalfSpaceForGeom(int index, DimSysHalfSpace halfSpace) {
  return SetForGeom(halfSpaces_, index, halfSpace);
}

bool TypedBond::GetHalfSpaceForGeom(int index, DimSysHalfSpace& halfSpace) const {
  return GetForGeom(halfSpaces_, index, halfSpace);
}

bool TypedBond::GetHalfSpaceForGeom(const GeometryBase* geometry,
                                    DimSysHalfSpace& halfSpace) const {
  return GetHalfSpaceForGeom(IndexOf(geometry), halfSpace);
}

bool TypedBond::SetDimToComponentForGeom(int index, DimSysDimensionTo component) {
  return SetForGeom(components_, index, component);
}

bool TypedBond::GetDimToComponentForGeom(const GeometryBase* geometry,
                                         DimSysDimensionTo& component) const {
  return GetForGeom(components_, IndexOf(geometry), component);
}

bool TypedBond::SetEqualRadiusMinorRadiusForGeom(int index) {
  // The type is tested first, so a bond of another type stores nothing.
  return type_ == DimSysDTypeEqualRadius && SetForGeom(usesMinorRadius_, index, true);
}

bool TypedBond::GetEqualRadiusMinorRadiusForGeom(int index) const {
  bool minor = false;
  // No entry and an entry of false give the same answer.
  return GetForGeom(usesMinorRadius_, index, minor) && minor;
}

bool TypedBond::GetEqualRadiusMinorRadiusForGeom(const GeometryBase* geometry) const {
  return GetEqualRadiusMinorRadiusForGeom(IndexOf(geometry));
}

}  // namespace ZELMOUNIT017
