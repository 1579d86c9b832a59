// Preparation of general rules. The solver knows keep-coincident and keep-parallel wishes but not
// keep-rigid, keep-perpendicular or do-not-slide, and a translation that names a rigid set or a
// tilted face needs another node; so the gathered nodes are replaced here by construction
// geometry, copies or rigid sets, with the bonds that tie them to the model.

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

namespace {

GeometryBase* AsGeometry(GNode* node) { return dynamic_cast<GeometryBase*>(node); }

}  // namespace

bool SolverRule::PrepareRuleGeometries(const RuleData& rule, DimSysRuleType, GNodeList& nodes) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  switch (rule.GetType()) {
    case RuleTypeKeepRigid:
      return PrepareKeepRigidGeometries(entries, nodes);
    case RuleTypeKeepPerpendicular:
      return PrepareKeepPerpendicularGeometries(entries, nodes);
    case RuleTypeDoNotSlide:
      return PrepareDoNotSlideGeometries(entries, nodes);
    case RuleTypeTranslateInDir:
      PrepareTranslateGeometries(rule, nodes);
      return true;
    default:
      return true;
  }
}

// The rule ends by keeping a copy, held rigidly in a set, coincident with the geometry it copies.
bool SolverRule::PrepareKeepRigidGeometries(const RuleData::Entries& entries, GNodeList& nodes) {
  if (nodes.size() < 2 || entries.empty()) return false;
  GeometryBase* a = AsGeometry(nodes[0]);
  GeometryBase* b = AsGeometry(nodes[1]);
  Set* set = nullptr;
  GeometryBase* copied = nullptr;
  // A first node that is a rigid set itself, such as a plate's, holds the copy.
  if (nodes[0]->IsOfGType(DimSysGTypeSet)) {
    set = static_cast<Set*>(nodes[0]);
    copied = b;
  } else if (a && a->GetSet()) {
    set = a->GetSet();
    copied = b;
  } else if (b && b->GetSet()) {
    set = b->GetSet();
    copied = a;
  } else {
    set = MakeBodyLevelSetForEntity(entries[0].first, /*mustFindBehaviour=*/true);
    copied = b;
  }
  if (!set || !copied) return false;
  GeometryBase* copy = CopyIntoSet(copied, set);
  if (!copy) return false;
  nodes = {copy, copied};
  return true;
}

bool SolverRule::PrepareKeepPerpendicularGeometries(const RuleData::Entries& entries,
                                                    GNodeList& nodes) {
  if (nodes.size() < 2 || entries.empty()) return false;
  Vec position;
  Dir direction;
  solver_->GetInteraction()->GetSLBUtils().GetGeometryData(
      entries[0].first.entity, {.position = &position, .direction = &direction});
  GeometryBase* line = MakeConstruction(EntityClass::kLine, position, direction);
  if (!line || !AddBond(DimSysDTypePerpendicular, {line, AsGeometry(nodes[1])})) return false;
  nodes[1] = line;
  return true;
}

// A circle of fixed radius on the face, whose plane is kept on a fixed plane: the face can turn
// and move across its axis, but not slide along it.
bool SolverRule::PrepareDoNotSlideGeometries(const RuleData::Entries& entries, GNodeList& nodes) {
  if (entries.empty()) return false;
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  const Tag face = entries[0].first.entity;
  Vec centre;
  Dir axis;
  kernel.GetGeometryData(face, {.position = &centre, .direction = &axis});

  double radius = 0.0;
  bool fromEdge = false;
  std::vector<Tag> edges;
  kernel.FaceGetEdges(face, edges);
  for (Tag edge : edges) {
    Vec edgeCentre;
    Dir edgeAxis;
    double edgeRadius = 0.0;
    if (kernel.GetGeometryData(
            edge, {.position = &edgeCentre, .direction = &edgeAxis, .radius = &edgeRadius}) ==
            EntityClass::kCircle &&
        edgeAxis.IsParallel(axis)) {
      centre = edgeCentre;
      axis = edgeAxis;
      radius = edgeRadius;
      fromEdge = true;
      break;
    }
  }
  if (!fromEdge && !kernel.ConeGetRadiusAtPoint(face, centre, radius)) return false;

  GeometryBase* circle = MakeConstruction(EntityClass::kCircle, centre, axis, radius);
  if (!circle) return false;
  AddBond(DimSysDTypeRadius, {circle}, radius);
  if (Geometry* node = solver_->GetOrMakeGeometry(entries[0].first, true, false)) {
    node->AddToGaltor();
    AddBond(DimSysDTypeCoincident, {circle, node});
  }
  GeometryBase* plane = MakeConstruction(EntityClass::kPlane, centre, axis);
  GeometryBase* fixedPlane = MakeConstruction(EntityClass::kPlane, centre, axis);
  if (!plane || !fixedPlane) return false;
  AddBond(DimSysDTypeCoincident, {circle, plane});
  fixedPlane->Fix(true);
  nodes = {plane, fixedPlane};
  return true;
}

// A translation acts on a rigid set through a copy held in it, and on a face whose normal lies
// across the direction through the rigid set that carries the face.
void SolverRule::PrepareTranslateGeometries(const RuleData& rule, GNodeList& nodes) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  if (entries.size() == 2 && nodes.size() == 2 && nodes[0]->IsOfGType(DimSysGTypeSet)) {
    GeometryBase* copy = nullptr;
    GeometryBase* second = AsGeometry(nodes[1]);
    if (second && solver_->ConstructGeometryCopy(second, copy, nullptr) && copy) {
      solver_->UnionGeometryWithSet(static_cast<Set*>(nodes[0]), copy);
      nodes = {copy};
    }
    return;
  }
  if (entries.size() != 1 || nodes.size() != 1) return;
  const Tag face = entries[0].first.entity;
  Interaction* interaction = solver_->GetInteraction();
  GeometryBase* plane = AsGeometry(nodes[0]);
  if (!plane || !interaction->GetSLBUtils().IsFace(face) || !plane->IsOfGType(DimSysGTypePlane)) {
    return;
  }
  Dir normal;
  const Vec& direction = rule.GetTranslateDirOrAxis();
  if (Set* set = plane->GetSet()) {
    if (plane->GetNormal(normal, true) && !Vec(normal).IsParallelTo(direction)) nodes = {set};
    return;
  }
  const Xform* transform = plane->GetXform();
  ConfigureManagerBase* manager = solver_->GetConfigureManager();
  if (!transform || !transform->rotation.IsIdentity(/*strict=*/true) || !manager ||
      !manager->IsRefDefPairInModelledPart(RefDefPair{face, nullptr})) {
    return;
  }
  if (!plane->GetNormal(normal, true) || Vec(normal).IsParallelTo(direction)) return;
  Geometry* own = solver_->FindGeometry(RefDefPair{face, nullptr}, /*acceptShared=*/false);
  if (own && own->GetSet()) nodes = {own->GetSet()};
}

}  // namespace ZELMOUNIT017
