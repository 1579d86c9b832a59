// A bond on a curve or a free-form surface could hold at many places. Its help data says which one
// is meant; where the builder gives none, it is the place where the two geometries are closest.

#include <array>
#include <optional>

#include "kernel/slb_utils.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/p_node.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

// A point for each of two geometries, in that geometry's own frame.
using HelpPoints = std::array<Vec, 2>;

// Tells parameter entries, free or fixed, from those that hold a position.
bool HoldsParameters(const HelpData& help) {
  return help.GetType() == ReferenceHelpDataTypeParameter ||
         help.GetType() == ReferenceHelpDataTypeFixedParameter;
}

// True only for a direct offset: an offset of an offset does not count as one of the first curve.
bool IsOffsetOf(const GeometryBase* curve, const GeometryBase* base) {
  GeometryBase* ownBase = nullptr;
  return curve->IsOfGType(DimSysGTypeOffsetCurve) && curve->GetOffsetCurveData(&ownBase) &&
         ownBase == base;
}

// That of an entity's node, or those of a loop's edges.
std::vector<Tag> EntitiesOf(const GeometryBase* node) {
  std::vector<Tag> entities;
  const auto add = [&](const GeometryBase* candidate) {
    // The cast also drops null candidates, such as an edge without geometry, so the list may come
    // back empty.
    if (const auto* geometry = dynamic_cast<const Geometry*>(candidate))
      entities.push_back(geometry->GetEntityTag());
  };
  add(node);
  if (const auto* loop = dynamic_cast<const LoopGeometry*>(node)) {
    for (const LoopEdgeNode* edge : loop->GetLoop()->GetEdgeNodes()) add(edge->GetEdgeGeometry());
  }
  return entities;
}

// Without a transform the point is returned as it is. With one that shifts by (10, 0, 0), the
// model point (12, 0, 0) becomes (2, 0, 0).
Vec InOwnFrame(const GeometryBase* geometry, const Vec& point) {
  return geometry->GetXform() ? geometry->GetXform()->Inverse().TransformedPoint(point) : point;
}

// Tries three ways in turn: the location of a point, the closest entities when a loop takes part,
// and otherwise the range between two underlying geometries. Empty when the way that applies finds
// nothing.
std::optional<HelpPoints> FindHelpPoints(const GeometryBase* a, const GeometryBase* b) {
  // If either end is a point, the place is already known and no range search is needed. The same
  // model-space location is expressed in both frames, since each end is parameterised in its own.
  for (const GeometryBase* end : {a, b}) {
    Vec point;
    if (end->IsOfGType(DimSysGTypePoint) && end->GetLocation(point, /*inModelSpace=*/true)) {
      return HelpPoints{InOwnFrame(a, point), InOwnFrame(b, point)};
    }
  }

  const SLBUtils utils;
  if (a->IsOfGType(DimSysGTypeLoop) || b->IsOfGType(DimSysGTypeLoop)) {
    const std::vector<Tag> first = EntitiesOf(a), second = EntitiesOf(b);
    double distance = 0.0;
    TagPair closest;
    std::pair<Vec, Vec> points;
    // With no entities on one side there is nothing to measure, so the search is not started.
    if (first.empty() || second.empty() ||
        !utils.TopolRangeArray(first, second, distance, closest, &points)) {
      return std::nullopt;
    }
    return HelpPoints{points.first, points.second};
  }

  std::vector<double> distances;
  std::vector<Vec> onA, onB;
  // Both ends must be entities, as only these supply the geometry to search. The empty checks
  // protect the front() calls below, and the first pair is used when several are found.
  if (!dynamic_cast<const Geometry*>(a) || !dynamic_cast<const Geometry*>(b) ||
      !utils.GeomRangeLocal(a->GetFrustumGeomTag(), b->GetFrustumGeomTag(), &distances, &onA,
                            &onB) ||
      onA.empty() || onB.empty()) {
    return std::nullopt;
  }
  return HelpPoints{onA.front(), onB.front()};
}

// A node that is neither an entity nor a loop gets nothing, which is no failure.
bool EnterParameters(GeometryBase* node, const Vec& point, TypedBond::HelpDataMap& helpData) {
  double u = 0.0, v = 0.0;
  if (const auto* geometry = dynamic_cast<const Geometry*>(node)) {
    if (!SLBUtils().ParameteriseVector(geometry->GetEntityTag(), point, &u, &v)) return false;
  } else if (node->IsOfGType(DimSysGTypeLoop)) {
    node->GetParameterForPosition(point, u, v);
  } else {
    return true;
  }
  // Assignment replaces an entry already in this map, so callers that must keep earlier entries
  // pass a separate map and merge it.
  helpData[node] = HelpData(u, v);
  return true;
}

}  // namespace

// ---- Who needs help

bool TypedBond::DoesGeometryRequireHelpDataForAnyBondTypes(DimSysGType type) {
  switch (type) {
    case DimSysGTypeSweepSurface:
    case DimSysGTypeParametricSurface:
    case DimSysGTypeSplineCurve:
    case DimSysGTypeEllipse:
    case DimSysGTypeSplineSurface:
    case DimSysGTypeConic:
    case DimSysGTypeLoop:
    case DimSysGTypeOffsetCurve:
      return true;
    default:
      return false;
  }
}

// The answer is for the first type only, so callers ask again with the two swapped. A spline curve
// coincident with a point needs help, but not with a plane or another spline curve. An ellipse
// needs it for a tangency, but not for a parallel bond.
bool TypedBond::DoesGeometryRequireHelpDataForBond(DimSysGType type, DimSysDType bondType,
                                                   DimSysGType otherType) {
  if (!DoesGeometryRequireHelpDataForAnyBondTypes(type)) return false;
  if (bondType == DimSysDTypeCoincident) {
    // These two hold everywhere, not at one place.
    const bool curveInPlane = DimSysUtils::IsCurveType(type) && otherType == DimSysGTypePlane;
    return otherType != type && !curveInPlane;
  }
  return bondType == DimSysDTypeDistance || bondType == DimSysDTypeTangent;
}

bool TypedBond::DoesGeometryRequireHelpDataForBond(const GeometryBase* geometry,
                                                   DimSysDType bondType,
                                                   const GeometryBase* other) {
  DimSysGType type, otherType;
  // The order matters: the null tests guard the calls, and both types are filled in before they
  // are read.
  return geometry && other && geometry->GetGType(type) && other->GetGType(otherType) &&
         DoesGeometryRequireHelpDataForBond(type, bondType, otherType);
}

// ---- Finding it

bool TypedBond::ComputeHelpDataForBondGeometries(DimSysDType type, GeometryBase* a, GeometryBase* b,
                                                 HelpDataMap& helpData) {
  const bool aNeeds = DoesGeometryRequireHelpDataForBond(a, type, b);
  const bool bNeeds = DoesGeometryRequireHelpDataForBond(b, type, a);
  if (!aNeeds && !bNeeds) return false;
  const std::optional<HelpPoints> points = FindHelpPoints(a, b);
  // Nothing has been entered yet at this point. A later failure can leave the entry of the first
  // geometry in the map, although the result is false.
  if (!points) return false;

  std::map<GeometryBase*, Vec, NodePtrLessThan> needed;
  if (aNeeds) needed[a] = points->front();
  if (bNeeds) needed[b] = points->back();
  for (const auto& [geometry, point] : needed) {
    if (!EnterParameters(geometry, point, helpData)) return false;
  }
  return true;
}

// Runs on each adding, but does work only if a geometry that needs help has none. The result of
// the search is not passed on, so the bond goes to the solver with whatever was found.
void TypedBond::PrepareHelpData() {
  GeometryBase* a = GetGeom(0);
  GeometryBase* b = GetGeom(1);
  const auto lacksHelp = [this](const GeometryBase* geometry, const GeometryBase* other) {
    return !HasHelpData(geometry) && DoesGeometryRequireHelpDataForBond(geometry, type_, other);
  };
  // Beyond this line both geometries exist, because a null one on either side never counts as
  // needing help. The calls through a and b below depend on that.
  if (!lacksHelp(a, b) && !lacksHelp(b, a)) return;

  // A curve and its offset are the same distance apart everywhere.
  if (type_ == DimSysDTypeDistance &&
      (a->IsOfGType(DimSysGTypeOffsetCurve) ? IsOffsetOf(a, b) : IsOffsetOf(b, a))) {
    return;
  }
  HelpDataMap computed;
  ComputeHelpDataForBondGeometries(type_, a, b, computed);
  // Merging moves in only the missing entries. If the builder gave a the parameter 0.3 and b
  // nothing, both are computed, but a keeps 0.3.
  helpData_.merge(computed);
}

void TypedBond::SetHelpPoint(const Vec& point) {
  for (int i = 0; HasIndex(i); ++i) {
    const auto* geometry = dynamic_cast<const Geometry*>(GetGeom(i));
    // Each geometry is judged against the first, and the first against the second. Loops fail the
    // cast above and are passed over, as null needs no help.
    if (!DoesGeometryRequireHelpDataForBond(geometry, type_, GetGeom(i == 0 ? 1 : 0))) continue;
    double u = 0.0, v = 0.0;
    SLBUtils().ParameteriseVector(geometry->GetEntityTag(), point, &u, &v);
    // Not fixed, so the value is a starting place that UpdateFromGaltor may later replace.
    SetHelpParams(i, u, v, /*fixed=*/false);
  }
}

// Refreshes free parameters and positions. Fixed parameters are left alone, since they are pinned
// at the value they hold.
void TypedBond::UpdateFromGaltor() {
  if (!DoesGaltorNodeExist()) return;
  for (auto& [geometry, help] : helpData_) {
    if (help.GetType() == ReferenceHelpDataTypeParameter) {
      // The solver reports only one, and a surface must not lose its second.
      std::vector<double> values = help.GetValues();
      DimSysGType type;
      const bool isSurface = geometry->GetGType(type) && DimSysUtils::IsSurfaceType(type);
      // A surface at {0.2, 0.7} for which the solver reports 0.25 becomes {0.25, 0.7}, while a
      // curve keeps a single value. The resize also ensures that front() has something to refer
      // to.
      values.resize(isSurface ? 2 : 1);
      values.front() = GetDimSys()->HelpParameter(this, geometry);
      help.SetValues(std::move(values));
    } else if (help.GetType() == ReferenceHelpDataTypePosition) {
      Vec point;
      help.GetHelpPoint(point);
      GetDimSys()->HelpPoint(this, geometry, point);
      help.SetValues({point.x, point.y, point.z});
    }
  }
}

// ---- The entries

void TypedBond::SetHelpData(const HelpDataMap& helpData, bool clear) {
  if (clear) helpData_.clear();
  // Inserting skips geometries that already have an entry.
  helpData_.insert(helpData.begin(), helpData.end());
}

bool TypedBond::GetHelpData(const GeometryBase* geometry, HelpData& data) const {
  const auto found = helpData_.find(geometry);
  if (found == helpData_.end()) return false;
  data = found->second;
  return true;
}

bool TypedBond::GetHelpPoint(const GeometryBase* geometry, Vec& point) const {
  const auto found = helpData_.find(geometry);
  return found != helpData_.end() && found->second.GetType() == ReferenceHelpDataTypePosition &&
         found->second.GetHelpPoint(point);
}

// On failure the outputs are untouched. Either pointer may be null when that parameter is not
// wanted.
bool TypedBond::GetHelpParams(const GeometryBase* geometry, double* u, double* v) const {
  const auto found = helpData_.find(geometry);
  double first = 0.0, second = 0.0;
  if (found == helpData_.end() || !HoldsParameters(found->second) ||
      !found->second.GetHelpParams(first, second)) {
    return false;
  }
  if (u) *u = first;
  if (v) *v = second;
  return true;
}

bool TypedBond::SetHelpParams(GeometryBase* geometry, double u, double v, bool fixed) {
  // Creates the entry only if there is none. An existing position entry is refused and stays as it
  // was, while a parameter entry takes the new values and may change between free and fixed.
  HelpData& help = helpData_.try_emplace(geometry, u, v).first->second;
  if (!HoldsParameters(help)) return false;
  help.SetHelpParams(u, v);
  // This only marks the entry. The pin itself is made by AddToGaltor when the bond is added, or by
  // a direct call to FixHelpParam.
  help.SetType(fixed ? ReferenceHelpDataTypeFixedParameter : ReferenceHelpDataTypeParameter);
  return true;
}

bool TypedBond::SetHelpParams(int index, double u, double v, bool fixed) {
  return HasIndex(index) && SetHelpParams(GetGeom(index), u, v, fixed);
}

void TypedBond::FixHelpParam(int index) {
  PNode* parameter = nullptr;
  // Does nothing for an index that is not the bond's or one that already has a parameter, which
  // also ends the recursion described below.
  if (!GetForGeom(fixedParameters_, index, parameter) || parameter) return;
  parameter = PNode::Create(GetDimSys(), GetGeom(index), this);
  // Recorded first: adding the parameter adds the bond, which may come back here.
  SetForGeom(fixedParameters_, index, parameter);
  if (parameter && parameter->AddToGaltor()) parameter->Fix(true);
}

// Null when that geometry has no pin, as is the case again once the bond has left the solver.
PNode* TypedBond::TestGetFixedPNodeForGeometry(const GeometryBase* geometry) const {
  PNode* parameter = nullptr;
  GetForGeom(fixedParameters_, IndexOf(geometry), parameter);
  return parameter;
}

}  // namespace ZELMOUNIT017
