// Points that stay on other entities: a tipping vertex on the face that supports it, and a
// virtual vertex on each entity that defines it.

#include <vector>

#include "configure/framework/tipping_point_data.h"
#include "foundation/text.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

bool IsCurveNode(const GeometryBase* node) {
  DimSysGType type;
  return node->GetGType(type) && (type == DimSysGTypeSplineCurve || type == DimSysGTypeConic);
}

// A point at the end of a free-form curve keeps its place there: its help parameter is fixed.
void FixHelpAtCurveEnd(const SLBUtils& utils, TypedBond* bond, GeometryBase* point,
                       GeometryBase* curve, Tag curveEntity) {
  Vec location;
  if (IsCurveNode(curve) && point->GetLocation(location, /*inModelSpace=*/true) &&
      utils.EdgePointIsAtCurveEnd(location, curveEntity)) {
    bond->FixHelpParam(1);
  }
}

}  // namespace

void Solver::AddTippingPoint(TippingPointData& data, Interaction* interaction) {
  SLBUtils standalone;
  const SLBUtils& utils = interaction ? interaction->GetSLBUtils() : standalone;
  const Tag vertex = data.GetFixedEntity();
  GeometryBase* point = nullptr;
  if (data.GetUseConstructionPoint()) {
    // A new point node of the vertex, free of any node the vertex has already: the tipping rule
    // holds it, so the record must name it. The vertex's entry in the geometry map goes to it only
    // when the vertex had none, and that is the entry that withdrawing the point removes.
    Geometry* made = Geometry::Create(GetDimSys(), {vertex, nullptr});
    if (made) {
      made->SetInfoString(FormatString("tipping_point representing vertex %u[%u]",
                                       static_cast<unsigned>(vertex),
                                       static_cast<unsigned>(utils.EntityGetIdentifier(vertex))));
      made->AddToGaltor();
      geometries_.try_emplace({vertex, nullptr}, made);
    }
    point = made;
    data.SetCreatedGeometry(made);
  } else if (data.GetMakeGeometry()) {
    Geometry* own = GetOrMakeGeometry({vertex, nullptr}, /*addOffsetConstruction=*/true,
                                      /*acceptAnyClass=*/false);
    point = own;
    data.SetCreatedGeometry(own);
  } else {
    point = FindOrPutInBodyStar(vertex);
  }
  StoreTippingPoint(data);
  if (!data.GetAddSupportingConstraints()) return;

  const Tag face = data.GetSupportingFace();
  GeometryBase* support = FindOrPutInBodyStar(face);
  if (!support && Geometry::HasSupportedSurfaceClass(face)) {
    support = GetOrMakeGeometry({face, nullptr}, /*addOffsetConstruction=*/true,
                                /*acceptAnyClass=*/true);
  }
  if (!point || !support) return;
  TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {point, support}, 0.0);
  if (!bond) return;
  bond->SetInfoString("tipping bond");
  bond->AddToGaltor();
  FixHelpAtCurveEnd(utils, bond, point, support, face);
  if (data.GetMakeGeometry()) data.SetCreatedBond(bond);
}

void Solver::AddVirtualVertex(VirtualVertex* vertex) {
  if (!vertex || virtualVertexBonds_.contains(vertex)) return;
  Reference* pointReference = vertex->GetPointReference();
  if (!pointReference) return;
  AddToBodyStarMap(pointReference, GeometrySubtype{});
  GeometryBase* point = FindGeometry(pointReference);
  if (!point) return;
  if (GeometryBase* construction =
          GetConstructionGeometry(pointReference->GetRefDefPair(), GeometrySubtype{})) {
    point = construction;
  }
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  for (int i = 0; i < vertex->GetDefiningRefsCount(); ++i) {
    Reference* reference = vertex->GetDefiningReference(i);
    GeometryBase* target = reference ? VirtualVertexTarget(*reference, *pointReference) : nullptr;
    if (!target) continue;
    TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {point, target}, 0.0);
    if (!bond) continue;
    bond->AddToGaltor();
    if (TypedBond::DoesGeometryRequireHelpDataForBond(target, DimSysDTypeCoincident, point)) {
      FixHelpAtCurveEnd(utils, bond, point, target, reference->GetEntityTag());
    }
    virtualVertexBonds_[vertex].push_back(bond);
  }
}

// On a height-locked curve the point goes to the curve's control point at the vertex; elsewhere to
// the entity's own node, or the construction geometry that stands for it.
GeometryBase* Solver::VirtualVertexTarget(Reference& reference, const Reference& point) {
  const Tag entity = reference.GetEntityTag();
  if (heightLockedBcurveEdges_.contains(entity)) {
    SolverHeightLockedBcurve* curve = GetOrMakeSolverHeightLockedBcurve(entity);
    return curve ? curve->GetOrMakeVertexControlPointGeom(point.GetEntityTag()) : nullptr;
  }
  AddToBodyStarMap(&reference, GeometrySubtype{});
  GeometryBase* target = FindGeometry(&reference);
  if (!target && Geometry::HasSupportedSurfaceClass(entity)) {
    target = GetOrMakeGeometry(reference.GetRefDefPair(), /*addOffsetConstruction=*/true,
                               /*acceptAnyClass=*/true);
  }
  if (GeometryBase* construction =
          GetConstructionGeometry(reference.GetRefDefPair(), GeometrySubtype{})) {
    target = construction;
  }
  return target;
}

}  // namespace ZELMOUNIT017
