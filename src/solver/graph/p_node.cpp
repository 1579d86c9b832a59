/*
 * Turns the place where a bond meets one of its geometries into a node of its own, and fixes,
 * frees and reports on it. The bond is added first and the solver's node is built on it, so a
 * refused bond leaves no parameter node. The status enquiries rest on GetGStatus, which answers
 * even before the solver has the node.
 */
#include "solver/graph/p_node.h"

#include <algorithm>

#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {
namespace {

constexpr DimSysGType kTypesWithParameters[] = {
    DimSysGTypeSweepSurface,    DimSysGTypeParametricSurface,
    DimSysGTypeParametricCurve, DimSysGTypeSplineCurve,
    DimSysGTypeEllipse,         DimSysGTypeSplineSurface,
    DimSysGTypeConic,           DimSysGTypeLoop};

// By DimSysGNodeStatus.
constexpr const char* kStatusTexts[] = {"UNK  ", "FIXED", "OVER ", "N_CON", "N_CON", "N_CON",
                                        "N_CON", "N_CHA", "WELL ", "UNDER", "W_B  "};

}  // namespace

PNode* PNode::Create(DimSys* dimSys, GeometryBase* geometry, Bond* bond) {
  DimSysGType type;
  // The order matters: GetGType fills in `type` before the table is searched for it.
  if (!geometry || !geometry->GetGType(type) ||
      std::ranges::count(kTypesWithParameters, type) == 0 ||
      std::ranges::count(bond->GetGeoms(), geometry) == 0) {
    return nullptr;
  }
  return new PNode(dimSys, geometry, bond);
}

bool PNode::AddToGaltor() {
  if (NeedsAdding() && bond_->AddToGaltor())
    SetGaltorNode(GetDimSys()->AddParameterNode(this, geometry_, bond_));
  return DoesGaltorNodeExist();
}

void PNode::Fix(bool fix) {
  // The call to the system carries no direction, so it is made only when the wanted state differs
  // from the present one.
  if (DoesGaltorNodeExist() && IsFixed() != fix) GetDimSys()->Fix(this);
}

bool PNode::IsFixed() const {
  DimSysGNodeStatus status;
  return GetGStatus(status) && status == DimSysGNodeStatusFixed;
}

bool PNode::GetGStatus(DimSysGNodeStatus& status) const {
  status = DoesGaltorNodeExist() ? GetDimSys()->GetStatus(this) : DimSysGNodeStatusUnknown;
  return DoesGaltorNodeExist();
}

std::string PNode::GetAbbreviatedStatusString() const {
  DimSysGNodeStatus status;
  GetGStatus(status);
  // A status outside the table, negative ones included, falls back to the text for unknown.
  return kStatusTexts[0 <= status && status < std::ssize(kStatusTexts) ? status
                                                                       : DimSysGNodeStatusUnknown];
}

}  // namespace ZELMOUNIT017
