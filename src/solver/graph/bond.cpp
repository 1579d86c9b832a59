/*
 * Answers questions about a bond from two sources: the geometry list it was made with, and the
 * DimSys that holds its node. GetDStatus is the gate to the solver, and both UpdateInputStatus and
 * IsConfigured go through it. The optional accessors of Bond answer false, and ValueBond replaces
 * those for the value and the rigid flag with stored members.
 */
#include "solver/graph/bond.h"

#include <algorithm>

#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"

namespace ZELMOUNIT017 {

std::string BetweenText(std::span<GeometryBase* const> geometries) {
  std::string text = " (between ";
  for (std::size_t i = 0; i < geometries.size(); ++i) {
    if (i > 0) text += " and ";
    text += geometries[i] ? geometries[i]->ToString() : "Null";
  }
  return text + ")";
}

std::string Bond::ToStringWithGeoms() const { return ToString() + BetweenText(geometries_); }

// ---- Geometries

GeometryBase* Bond::GetGeom(int index) const {
  return HasIndex(index) ? geometries_[index] : nullptr;
}

int Bond::IndexOf(const GeometryBase* geometry) const {
  const auto found = std::ranges::find(geometries_, geometry);
  // The list may hold null entries, which find would match, so a null geometry is turned away
  // first. A geometry listed twice gives its first index.
  return !geometry || found == geometries_.end() ? kNoIndex
                                                 : static_cast<int>(found - geometries_.begin());
}

void Bond::AddGeometriesToGaltor() {
  for (GeometryBase* geometry : geometries_) {
    if (geometry) geometry->AddToGaltor();
  }
}

bool Bond::GeomsHaveBeenProcessedForAddSupports(Geometries& processed) const {
  // The caller's list may already hold entries, so the answer compares sizes: 2 before and 3 after
  // is true, 2 and 2 is false.
  const std::size_t before = processed.size();
  for (GeometryBase* geometry : geometries_) {
    if (geometry && geometry->HasSupportsProcessed()) processed.push_back(geometry);
  }
  return processed.size() > before;
}

// ---- Statuses

DimSysDNodeStatus Bond::GetDStatus() const {
  // A bond that the solver refused or has not been given yet has no handle to ask with, so it
  // reports unknown.
  return DoesGaltorNodeExist() ? GetDimSys()->GetStatus(this) : DimSysDNodeStatusUnknown;
}

bool Bond::UpdateInputStatus(SolveStatus& status) const {
  return DimSysUtils::UpdateSolveStatusFromDStatus(GetDStatus(), status);
}

bool Bond::IsConfigured() const {
  const DimSysDNodeStatus status = GetDStatus();
  if (status == DimSysDNodeStatusUnknown || status == DimSysDNodeStatusWithinSet ||
      status == DimSysDNodeStatusBetweenFixed) {
    return false;
  }
  // The solver's ends, since those include a pattern, a transform or an equal distance.
  std::vector<Node*> ends;
  if (GetDimSysNodeType() == DimSysNodeTypeRNode) {
    // The new slot starts null and the call fills it. An end that stays null makes the test below
    // fail.
    GetDimSys()->GetGeometryOfRNode(this, &ends.emplace_back());
  } else {
    GetDimSys()->GetGeometriesOfDimension(this, &ends);
  }
  // An empty list passes this test.
  return std::ranges::all_of(ends, [](const Node* end) { return end && end->IsConfigured(); });
}

// ---- What a bond does not have unless its class says so

bool Bond::GetDType(DimSysDType&) const { return false; }
bool Bond::GetValue(double&) const { return false; }
bool Bond::SetValue(double) { return false; }
bool Bond::GetRigid(bool&) const { return false; }
bool Bond::SetRigid(bool) { return false; }
bool Bond::SetGeomBondCannotDrive(GeometryBase*) { return false; }

bool Bond::GetGeomBondCannotDrive(GeometryBase*& geometry) const {
  geometry = nullptr;
  return false;
}

bool Bond::HasGeomBondCannotDrive() const {
  GeometryBase* geometry = nullptr;
  return GetGeomBondCannotDrive(geometry);
}

bool Bond::IsOfDType(DimSysDType type) const {
  // Just a starting value. GetDType must answer true before it counts, or a bond without a type
  // would pass for a distance.
  DimSysDType own = DimSysDTypeDistance;
  return GetDType(own) && own == type;
}

// ---- ValueBond

bool ValueBond::GetValue(double& value) const {
  value = value_;
  return true;
}

bool ValueBond::SetValue(double value) {
  value_ = value;
  return true;
}

bool ValueBond::GetRigid(bool& rigid) const {
  rigid = rigid_;
  return true;
}

bool ValueBond::SetRigid(bool rigid) {
  rigid_ = rigid;
  return true;
}

}  // namespace ZELMOUNIT017
