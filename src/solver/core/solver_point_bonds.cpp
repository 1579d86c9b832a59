// Points that stay on other entities: a tipping vertex on the face that supports it, and a
// virtual vertex on each entity that defines it.

#include <algorithm>
#include <optional>
#include <vector>

#include "configure/framework/tipping_point_data.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/text.h"
#include "foundation/tolerance.h"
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

// The point of the support nearest to `position`, in model space. A plane is asked of its node, so
// that whatever stands in for the kernel's plane counts; another shape is asked of the kernel, where
// the node shows the kernel's geometry as it lies.
std::optional<Vec> NearestOnSupport(const SLBUtils& utils, const GeometryBase& support,
                                    const Vec& position) {
  Vec nearest;
  DimSysGType type;
  if (support.GetGType(type) && type == DimSysGTypePlane) {
    Vec planePoint;
    Dir normal;
    if (!support.GetLocation(planePoint, /*inModelSpace=*/true) ||
        !support.GetNormal(normal, /*inModelSpace=*/true)) {
      return std::nullopt;
    }
    ProjectPointOnPlane(nearest, position, planePoint, normal);
    return nearest;
  }
  const auto* geometry = dynamic_cast<const Geometry*>(&support);
  double distance = 0.0;
  if (!geometry || geometry->GetXform() || geometry->GetSubstituteProperties() ||
      !utils.GeomRangeVector(geometry->GetFrustumGeomTag(), position, distance, &nearest)) {
    return std::nullopt;
  }
  return nearest;
}

// Where a tipping vertex's own point starts: at the foot of the vertex on its support, when the
// vertex lies off the support by no more than its own precision. A loosely held vertex may sit a
// few tenths of a micrometre off a face that it rests on. Made at the vertex, the point would start
// off its support, and the solve would close that gap by turning whatever holds the support, for a
// drag of any size. None when the vertex is on the support already, or too far off to rest on it,
// or the support's shape is not known here: the point then starts at the vertex.
std::optional<Vec> FootOnSupport(const SLBUtils& utils, Tag vertex, const GeometryBase* support) {
  Vec position;
  if (!support || !utils.VertexReadPoint(vertex, &position)) return std::nullopt;
  const std::optional<Vec> foot = NearestOnSupport(utils, *support, position);
  if (!foot) return std::nullopt;
  const double offset = position.DistanceTo(*foot);
  double precision = 0.0;
  utils.VertexGetPrecision(vertex, precision);
  if (offset == 0.0 || offset > std::max(precision, LinearTolerance)) return std::nullopt;
  return foot;
}

// The vertex's own node, held on its support, starts at the vertex's foot there for the reason
// above. Only a node that reads the vertex itself in model space is moved, and only once: a node
// with a shape of its own to stand in, or one that an earlier support has started elsewhere, keeps
// its start.
void StartOwnPointOnSupport(const SLBUtils& utils, Tag vertex, GeometryBase& point,
                            const GeometryBase& support) {
  auto* own = dynamic_cast<Geometry*>(&point);
  if (!own || own->GetEntityTag() != vertex || own->GetXform() || own->GetSubstituteProperties()) {
    return;
  }
  if (const std::optional<Vec> foot = FootOnSupport(utils, vertex, &support)) {
    own->SetStartLocation(*foot);
  }
}

}  // namespace

void Solver::AddTippingPoint(TippingPointData& data, Interaction* interaction) {
  SLBUtils standalone;
  const SLBUtils& utils = interaction ? interaction->GetSLBUtils() : standalone;
  const Tag vertex = data.GetFixedEntity();
  const Tag face = data.GetSupportingFace();
  const bool bonded = data.GetAddSupportingConstraints();
  GeometryBase* support = nullptr;
  bool supportSought = false;
  const auto findSupport = [&] {
    supportSought = true;
    support = FindOrPutInBodyStar(face);
    if (!support && Geometry::HasSupportedSurfaceClass(face)) {
      support = GetOrMakeGeometry({face, nullptr}, /*addOffsetConstruction=*/true,
                                  /*acceptAnyClass=*/true);
    }
  };
  GeometryBase* point = nullptr;
  if (data.GetUseConstructionPoint()) {
    // A new point node of the vertex, free of any node the vertex has already: the tipping rule
    // holds it, so the record must name it. The vertex's entry in the geometry map goes to it only
    // when the vertex had none, and that is the entry that withdrawing the point removes. The
    // support comes first, so that the point can start where its bond holds.
    if (bonded) findSupport();
    SubstituteGeomProperties atFoot;
    atFoot.location = FootOnSupport(utils, vertex, support);
    Geometry* made =
        Geometry::Create(GetDimSys(), {vertex, nullptr}, nullptr,
                         {.substitute = atFoot.location ? &atFoot : nullptr});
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
  if (!bonded) return;

  if (!supportSought) findSupport();
  if (!point || !support) return;
  if (!data.GetUseConstructionPoint()) StartOwnPointOnSupport(utils, vertex, *point, *support);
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
