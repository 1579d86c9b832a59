// Entities into the body stars of their parts, and the bonds that tie topologically related
// entities: an entity coincident with its neighbours, a tangency with a neighbour, coincident
// faces.

#include <vector>

#include "configure/framework/configure_options.h"
#include "foundation/vec.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/body_star.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

bool ChecksUnsupportedGeometry(const Interaction* interaction) {
  const ConfigureOptions* options = interaction ? interaction->GetConfigureOptions() : nullptr;
  return options && options->GetUnsupportedGeometryChecking();
}

// A circle on a torus that cuts across the tube, rather than running round it, lies round the
// spine: its axis is perpendicular to the torus axis.
DimSysDType TopologicalBondType(const SLBUtils& utils, GeometryBase* first, Tag other) {
  auto* circle = dynamic_cast<Geometry*>(first);
  if (!circle || utils.GetGeometricClass(other) != EntityClass::kTorus ||
      utils.GetGeometricClass(circle->GetEntityTag()) != EntityClass::kCircle) {
    return DimSysDTypeCoincident;
  }
  Dir circleAxis;
  Dir torusAxis;
  if (!circle->GetAxis(circleAxis, /*inModelSpace=*/true) ||
      utils.GetGeometryData(other, {.direction = &torusAxis}) == EntityClass::kNone) {
    return DimSysDTypeCoincident;
  }
  return circleAxis.IsPerpendicular(torusAxis) ? DimSysDTypeCoincidentAroundSpine
                                               : DimSysDTypeCoincident;
}

}  // namespace

bool Solver::AddEntityToBodyStar(Tag entity) {
  if (GetOwningBody(entity).IsNull()) return false;
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  Reference::FindBehaviourForEntity(interaction_, entity, behaviour);
  return AddToBodyStarMap({entity, nullptr}, behaviour, GeometrySubtype{});
}

GeometryBase* Solver::FindOrPutInBodyStar(Tag entity) {
  if (Geometry* found = FindGeometry(RefDefPair{entity, nullptr})) return found;
  AddEntityToBodyStar(entity);
  return FindGeometry(RefDefPair{entity, nullptr});
}

bool Solver::AddTopological(const std::vector<Tag>& entities, ResultType* result,
                            const std::string& label) {
  if (entities.empty()) return true;
  GeometryBase* first = FindOrPutInBodyStar(entities.front());
  if (entities.size() < 2) return true;
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  for (size_t i = 1; i < entities.size(); ++i) {
    if (!first) {
      if (!ChecksUnsupportedGeometry(interaction_)) continue;
      if (result) *result = ResultTypeUnsupportedGeometry;
      return false;
    }
    const DimSysDType type = TopologicalBondType(utils, first, entities[i]);
    if (!AddTopologicalBond(first, entities[i], type, result, label)) return false;
  }
  return true;
}

bool Solver::AddTopologicalBond(GeometryBase* first, Tag other, DimSysDType type,
                                ResultType* result, const std::string& label) {
  auto* firstGeometry = dynamic_cast<Geometry*>(first);
  const Tag firstEntity = firstGeometry ? firstGeometry->GetEntityTag() : kNullTag;
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;

  GeometryBase* otherNode = nullptr;
  if (heightLockedBcurveEdges_.contains(other)) {
    SolverHeightLockedBcurve* curve = GetOrMakeSolverHeightLockedBcurve(other);
    otherNode = curve ? curve->GetOrMakeVertexControlPointGeom(firstEntity) : nullptr;
    if (!otherNode) return true;
  } else {
    otherNode = FindGeometry(RefDefPair{other, nullptr});
    if (!otherNode && Geometry::HasSupportedSurfaceClass(other) && utils.IsVertex(firstEntity) &&
        type == DimSysDTypeCoincident) {
      otherNode = GetOrMakeGeometry({other, nullptr}, /*addOffsetConstruction=*/true,
                                    /*acceptAnyClass=*/true);
      if (!otherNode) return true;
    } else if (!otherNode) {
      otherNode = FindOrPutInBodyStar(other);
      if (!otherNode) {
        if (!ChecksUnsupportedGeometry(interaction_)) return true;
        if (result) *result = ResultTypeUnsupportedGeometry;
        return false;
      }
    }
  }

  TypedBond* bond = TypedBond::Create(GetDimSys(), type, {first, otherNode}, 0.0);
  if (!bond) return true;
  bond->SetInfoString(label);
  bond->AddToGaltor();
  DimSysGType otherType;
  // A vertex on a free-form curve keeps its place along the curve.
  if (TypedBond::DoesGeometryRequireHelpDataForBond(otherNode, type, first) &&
      otherNode->GetGType(otherType) &&
      (otherType == DimSysGTypeSplineCurve || otherType == DimSysGTypeConic) &&
      utils.IsVertex(firstEntity) && utils.VertexIsOnCurve(firstEntity, other)) {
    bond->FixHelpParam(1);
  }
  return true;
}

bool Solver::AddTopologicalTangency(GeometryBase* first, Tag other, bool fix, ResultType* result) {
  GeometryBase* otherNode = FindOrPutInBodyStar(other);
  if (!otherNode) {
    const bool checks = ChecksUnsupportedGeometry(interaction_);
    if (result) *result = checks ? ResultTypeUnsupportedGeometry : ResultTypeOk;
    return !checks;
  }
  if (fix) otherNode->Fix(true);

  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  const EntityClass otherClass = utils.GetGeometricClass(other);
  Vec helpPoint;
  std::vector<bool> ends(2, false);
  const Vec* help = nullptr;
  if (otherClass == EntityClass::kEllipse || otherClass == EntityClass::kBCurve ||
      otherClass == EntityClass::kConic) {
    auto* firstGeometry = dynamic_cast<Geometry*>(first);
    const Tag vertex = firstGeometry
                           ? utils.EdgesGetCommonVertex(firstGeometry->GetEntityTag(), other)
                           : kNullTag;
    if (vertex == kNullTag) return false;
    helpPoint = utils.VertexGetPoint(vertex);
    ends[1] = utils.VertexIsOnCurve(vertex, other);
    help = &helpPoint;
  }
  std::vector<Bond*> bonds;
  if (!AddTangentBondOrRelationship(this, {first, otherNode}, bonds, nullptr, help, ends,
                                    nullptr)) {
    return false;
  }
  if (result) *result = ResultTypeOk;
  return true;
}

void Solver::AddCoincidentFaces(const std::vector<Tag>& faces, const std::string& label) {
  if (faces.empty()) return;
  if (FindConstrainableGeomClassFromEntity(interaction_, faces.front(), nullptr, nullptr)) {
    AddTopological(faces, nullptr, label);
  } else {
    MakeRigidGroup(faces);
  }
}

}  // namespace ZELMOUNIT017
