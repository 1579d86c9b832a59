#include "solver/graph/equal_distance.h"

#include "foundation/text.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"

namespace ZELMOUNIT017 {
namespace {

char SignOf(DimSysHalfSpace halfSpace) {
  switch (halfSpace) {
    case DimSysHalfSpaceNone:
      return '?';
    case DimSysHalfSpacePositive:
      return '+';
    case DimSysHalfSpaceNegative:
      return '-';
  }
  // Reached by a value that is none of the enumerators above, which a cast integer can produce.
  return '*';
}

}  // namespace

// ---- EqualDistanceNode

EqualDistanceNode* EqualDistanceNode::Create(DimSys* dimSys, double value) {
  return new EqualDistanceNode(dimSys, value);
}

bool EqualDistanceNode::AddToGaltor() {
  if (NeedsAdding()) SetGaltorNode(GetDimSys()->AddEqualDistanceNode(this));
  return DoesGaltorNodeExist();
}

bool EqualDistanceNode::IsConfigured() const {
  if (DoesGaltorNodeExist()) return GNode::IsConfigured();
  // The lines are made as a pair, so testing the first for null covers the second.
  return firstLine_ && firstLine_->IsConfigured() && secondLine_->IsConfigured();
}

double EqualDistanceNode::EnquireValueFromGaltor() const {
  return DoesGaltorNodeExist() ? GetDimSys()->EnquireEqualDistanceValue(this) : value_;
}

bool EqualDistanceNode::GetConstructionGeometries(GeometryBase** first,
                                                  GeometryBase** second) const {
  if (!firstLine_) return false;
  if (first) *first = firstLine_;
  if (second) *second = secondLine_;
  return true;
}

void EqualDistanceNode::GetOrMakeConstructionGeometries(GeometryBase** first,
                                                        GeometryBase** second) {
  if (!firstLine_) {
    firstLine_ = GLine::Create(GetDimSys(), Vec::Origin(), Dir::YAxis());
    // With a length of 2.5 the lines run along Y through x = 0 and x = 2.5, so they start out
    // exactly that far apart.
    secondLine_ = GLine::Create(GetDimSys(), {value_, 0, 0}, Dir::YAxis());
    firstLine_->AddToGaltor();
    // With the first line held, a change of the distance has to move the second.
    firstLine_->Fix(true);
    secondLine_->AddToGaltor();
  }
  GetConstructionGeometries(first, second);
}

// ---- EqualDistanceConstraint

EqualDistanceConstraint* EqualDistanceConstraint::Create(DimSys* dimSys,
                                                         EqualDistanceNode* distance,
                                                         const Geometries& geometries,
                                                         GeometryBase* plane) {
  return geometries.size() == 2 ? new EqualDistanceConstraint(dimSys, distance, geometries, plane)
                                : nullptr;
}

bool EqualDistanceConstraint::AddToGaltor() {
  if (NeedsAdding()) {
    // The dimension refers to the geometries, so they go in before it.
    AddGeometriesToGaltor();
    SetGaltorNode(AddDimension());
  }
  return DoesGaltorNodeExist();
}

void* EqualDistanceConstraint::AddDimension() {
  GeometryBase* a = GetGeom(0);
  GeometryBase* b = GetGeom(1);
  DimSysGType type;
  // Only a curve as the first geometry leads on to the lines or the plane. Anything else, even a
  // geometry that reports no type, is measured against the length's node. The type of the second
  // geometry is not examined.
  if (!a->GetGType(type) || !DimSysUtils::IsCurveType(type)) {
    return GetDimSys()->AddDimension(this, a, b, distance_);
  }
  GeometryBase* firstLine = nullptr;
  GeometryBase* secondLine = nullptr;
  // When the lines exist, they replace both the node and plane_ in the call.
  if (distance_->GetConstructionGeometries(&firstLine, &secondLine)) {
    return GetDimSys()->AddDimension(this, a, b, firstLine, secondLine);
  }
  return GetDimSys()->AddDimension(this, a, b, plane_, distance_);
}

bool EqualDistanceConstraint::SetHalfSpaceForGeom(int index, DimSysHalfSpace halfSpace) {
  return SetForGeom(halfSpaces_, index, halfSpace);
}

bool EqualDistanceConstraint::GetHalfSpaceForGeom(const GeometryBase* geometry,
                                                  DimSysHalfSpace& halfSpace) const {
  // The pair's own half spaces come first; the lines are tried only when this lookup fails.
  if (GetForGeom(halfSpaces_, IndexOf(geometry), halfSpace)) return true;
  GeometryBase* firstLine = nullptr;
  GeometryBase* secondLine = nullptr;
  if (!distance_->GetConstructionGeometries(&firstLine, &secondLine) ||
      (geometry != firstLine && geometry != secondLine)) {
    return false;
  }
  // The lines have fixed, opposite sides, whatever was set for the pair.
  halfSpace = geometry == firstLine ? DimSysHalfSpacePositive : DimSysHalfSpaceNegative;
  return true;
}

std::string EqualDistanceConstraint::ToString() const {
  std::string text = "EqualDistanceConstraint  HS:";
  if (halfSpaces_.empty()) text += " NULL";
  // Appends two characters for each entry, so a positive and an unset half space give "HS: + ?".
  for (DimSysHalfSpace halfSpace : halfSpaces_) text += {' ', SignOf(halfSpace)};
  return text;
}

// ---- EqualDistanceValue

EqualDistanceValue* EqualDistanceValue::Create(DimSys* dimSys, EqualDistanceNode* distance) {
  return new EqualDistanceValue(dimSys, distance);
}

// Passes no geometries to the base, because what the dimension measures, the node or the two
// lines, is settled only in AddToGaltor. `distance` is read here, so it must not be null.
EqualDistanceValue::EqualDistanceValue(DimSys* dimSys, EqualDistanceNode* distance)
    : ValueBond(dimSys, {}, distance->GetInitialValue()), distance_(distance) {
  rigid_ = false;
}

DimSysNodeType EqualDistanceValue::GetDimSysNodeType() const {
  // Asks the same question as AddToGaltor below, so the kind matches the dimension made there: one
  // on a single node, or one between two lines.
  return distance_->AddToGaltor() ? DimSysNodeTypeRNode : DimSysNodeTypeDNode;
}

bool EqualDistanceValue::AddToGaltor() {
  if (!NeedsAdding()) return DoesGaltorNodeExist();
  if (distance_->AddToGaltor()) {
    SetGaltorNode(GetDimSys()->AddDimension(this, distance_));
  } else {
    GeometryBase* firstLine = nullptr;
    GeometryBase* secondLine = nullptr;
    // Repeated calls return the same pair, so another dimension on this length would join the same
    // lines.
    distance_->GetOrMakeConstructionGeometries(&firstLine, &secondLine);
    SetGaltorNode(GetDimSys()->AddDimension(this, firstLine, secondLine));
  }
  return DoesGaltorNodeExist();
}

bool EqualDistanceValue::IsConfigured() const {
  return DoesGaltorNodeExist() && distance_->IsConfigured();
}

std::string EqualDistanceValue::ToString() const {
  return FormatString("EqualDistanceValue %g", value_);
}

}  // namespace ZELMOUNIT017
