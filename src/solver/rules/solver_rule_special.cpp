// Rules for particular geometry, and rules that wrap bonds which exist already: the rotation axis
// or rotation points of a planar angle held still, an ellipse kept in shape by the angle to its
// quarter chord, the middle control point of a conic held still, and rule nodes over the bonds of
// an equivalence class or a relation, so that configure can relax them by leaving the rule out.

#include <numbers>
#include <string>

#include "foundation/kernel_entity_text.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/text.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"
#include "solver/graph/help_data.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph/user_curve_data.h"
#include "solver/rules/solver_rule.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The conic's middle control point is the one a rule may hold.
constexpr int kConicMiddleControlPoint = 1;

// Maps a bond's type to the rule type that keeps the same relation. A bond that reports no type,
// or one of a type not listed, falls back to do-not-move.
DimSysRuleType RuleTypeForBond(const Bond& bond) {
  DimSysDType type = DimSysDTypeDistance;
  if (!bond.GetDType(type)) return DimSysRuleTypeDoNotMove;
  switch (type) {
    case DimSysDTypeDistance:
      return DimSysRuleTypeKeepDistance;
    case DimSysDTypeParallel:
      return DimSysRuleTypeKeepParallel;
    case DimSysDTypeCoincident:
      return DimSysRuleTypeKeepCoincident;
    default:
      return DimSysRuleTypeDoNotMove;
  }
}

}  // namespace

// ---- Planar angles

bool SolverRule::BuildPlanarAngleRotationRule(const RuleData& rule, Components& components) {
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  int relation = 0;
  RuleData::Entries entries;

  // A defined axis gives one centre shared by all the entries. Otherwise the rule works with
  // rotation points, each of which gets a centre of its own against a single plane.
  if (rule.GetPlanarAngleAxisDefined()) {
    Vec point;
    Dir axis;
    if (!rule.GetPlanarAngleGlobalRotationDetails(point, axis, relation, entries)) return false;
    // The first entry alone decides the kind of centre: a line along the axis for a plane, a point
    // for anything else, and also when there are no entries.
    const bool onPlane =
        !entries.empty() && kernel.GetGeometryData(entries[0].first.entity) == EntityClass::kPlane;
    GeometryBase* centre = onPlane ? MakeConstruction(EntityClass::kLine, point, axis)
                                   : MakeConstruction(EntityClass::kPoint, point, Dir::XAxis());
    if (!centre) return false;
    centre->SetInfoString(FormatString("Global rotation axis for planar angle rel %d", relation));
    for (const RuleData::Entry& entry : entries) {
      Geometry* node = solver_->GetOrMakeGeometry(entry.first, true, false);
      if (TypedBond* bond = AddBond(DimSysDTypeCoincident, {centre, node})) {
        bond->SetInfoString(FormatString(
            "Coincident bond for planar angle relation global rotation axis and plane %s",
            KernelEntityToString(entry.first.entity).c_str()));
      }
    }
    // Only the centre is held. The entries hang on it by coincidence, so they can still turn about
    // it.
    components.Append({centre}, DimSysRuleTypeDoNotMove, Vec());
    return true;
  }

  std::vector<Vec> points;
  if (!rule.GetPlanarAngleGlobalRotationPoints(points, relation, entries)) return false;
  // The distances below are measured to one plane, so any other number of entries is refused.
  if (entries.size() != 1) return false;
  const RefDefPair& plane = entries[0].first;
  Vec planePoint;
  Dir normal;
  kernel.GetGeometryData(plane.entity, {.position = &planePoint, .direction = &normal});
  const std::string planeText = KernelEntityToString(plane.entity);
  GNodeList held;
  for (const Vec& point : points) {
    GeometryBase* centre = MakeConstruction(EntityClass::kPoint, point, Dir::XAxis());
    Geometry* node = solver_->GetOrMakeGeometry(plane, true, false);
    if (!centre || !node) return false;
    centre->SetInfoString(
        FormatString("Rotation point for relation end %s of for planar angle rel %d",
                     planeText.c_str(), relation));
    node->SetInfoString(FormatString("Plane for relation end %s of for planar angle rel %d",
                                     planeText.c_str(), relation));
    // The bond takes the distance that the point has now, so adding it asks for no movement. With
    // the plane z = 0 and the point (3, 4, 7), the centre is bonded 7 away from the plane.
    if (TypedBond* bond = AddBond(DimSysDTypeDistance, {centre, node},
                                  DistancePointToPlane(point, planePoint, normal))) {
      bond->SetInfoString("Distance for planar angle relation local centre");
    }
    held.push_back(centre);
  }
  // All the centres go into one component. The plane is left out of it and is bound only through
  // its distances.
  components.Append(std::move(held), DimSysRuleTypeDoNotMove, Vec());
  return true;
}

// ---- Ellipses and conics

bool SolverRule::BuildEllipseShapeGeometries(const RuleData& rule,
                                             std::vector<GeometryBase*>& nodes) {
  if (rule.GetRefDefPairs().empty()) return false;
  const Tag edge = rule.GetRefDefPairs()[0].first.entity;
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  Tag curve = kNullTag;
  kernel.GetGeometryData(edge, {.geometry = &curve});
  constexpr double kQuarter = std::numbers::pi / 2.0;
  Vec p0, p1;
  // The tests run in order, so the curve is evaluated only if the edge has one. The points at
  // parameters 0 and pi/2 are the ends of two half axes.
  if (!curve || !kernel.CurveEvalWithCurvature(curve, 0.0, &p0) ||
      !kernel.CurveEvalWithCurvature(curve, kQuarter, &p1)) {
    return false;
  }
  GeometryBase* a = MakeConstruction(EntityClass::kPoint, p0, Dir::XAxis());
  GeometryBase* b = MakeConstruction(EntityClass::kPoint, p1, Dir::XAxis());
  Geometry* ellipse = solver_->GetOrMakeGeometry({edge, nullptr}, true, false);
  if (!a || !b || !ellipse) return false;

  // Each point is held at its own parameter of the ellipse.
  for (const auto& [point, parameter] : {std::pair{a, 0.0}, std::pair{b, kQuarter}}) {
    // Coincidence alone would let the point slide along the ellipse, so each bond also carries a
    // fixed parameter, 0 for the first point and pi/2 for the second.
    TypedBond* bond =
        TypedBond::Create(solver_->GetDimSys(), DimSysDTypeCoincident, {ellipse, point}, 0.0);
    if (!bond) return false;
    HelpData help(parameter, 0.0);
    help.SetType(ReferenceHelpDataTypeFixedParameter);
    // The help data is set before the bond is handed to the solver, so that it does not arrive
    // there as a plain coincidence.
    bond->SetHelpData({{ellipse, help}}, /*clear=*/true);
    solver_->AddBondToGLR(bond);
  }
  GeometryBase* chord = MakeConstruction(EntityClass::kLine, p0, Dir(p0 - p1));
  if (!chord) return false;
  const std::string text = KernelEntityToString(edge);
  // The chord is bonded to both points, not merely placed through them, so it follows when the
  // ellipse changes. One bond alone would let it turn about that point.
  TypedBond* atQuarter = AddBond(DimSysDTypeCoincident, {chord, b});
  if (!atQuarter) return false;
  atQuarter->SetInfoString("Keep Ellipse shape coi bond at parameter half PI" + text);
  TypedBond* atStart = AddBond(DimSysDTypeCoincident, {chord, a});
  if (!atStart) return false;
  atStart->SetInfoString("Keep Ellipse shape coi bond at parameter 0" + text);
  // Written only at the end, so the caller's list is unchanged after a failure.
  nodes = {ellipse, chord};
  return true;
}

bool SolverRule::BuildEllipseShapeRule(const RuleData& rule, Components& components) {
  std::vector<GeometryBase*> nodes;
  if (!BuildEllipseShapeGeometries(rule, nodes)) return false;
  // The angle between ellipse and chord fixes the ratio of the half axes, not their size. With
  // half axes 4 and 2 the chord runs from (4, 0) to (0, 2), about 26.6 degrees from the long axis.
  // Half axes 8 and 4 give the same angle, while 4 and 3 give about 36.9.
  components.Append(GNodeList(nodes.begin(), nodes.end()), DimSysRuleTypeKeepAngle, Vec());
  return true;
}

bool SolverRule::BuildConicControlPointRule(const RuleData& rule, Components& components) {
  if (rule.GetRefDefPairs().empty()) return false;
  Geometry* conic = solver_->GetOrMakeGeometry(rule.GetRefDefPairs()[0].first, false, false);
  if (!conic) return false;
  conic->AddToGaltor();
  const DimSysUserCurveData* curve = conic->GetUserCurveData();
  // Any index but the middle one is refused, as is a conic without user curve data, since the
  // point's geometry is reached through that data.
  if (rule.GetConicControlPointIndex() != kConicMiddleControlPoint || !curve) return false;
  GeometryBase* point = curve->GetPointGeomForIndex(kConicMiddleControlPoint);
  if (!point) return false;
  components.Append({point}, DimSysRuleTypeDoNotMove, Vec());
  return true;
}

// ---- Rule nodes over existing bonds

RuleNode* SolverRule::MakeBondRuleNode(const std::vector<Bond*>& bonds) {
  if (bonds.empty() || !bonds.front()) return nullptr;
  const Bond::Geometries& geometries = bonds.front()->GetGeoms();
  // The first bond alone supplies the geometries and the rule type. If a parallel bond comes
  // before a distance bond, the node is a keep-parallel rule over the geometries of the parallel
  // one.
  RuleNode* node =
      RuleNode::Create(solver_->GetDimSys(), {GNodeList(geometries.begin(), geometries.end())},
                       {RuleTypeForBond(*bonds.front())}, {Vec()}, 0.0);
  if (!node) return nullptr;
  // Every bond is attached before the node is added, so the node goes in with its complete set.
  for (Bond* bond : bonds) node->AddBond(bond);
  node->AddBondRuleToGaltor();
  return node;
}

RuleNode* SolverRule::BuildEquivalenceClassSoftRule(const RuleData& rule) {
  // An equivalence class can have several bonds; the soft rule index picks the one that this rule
  // wraps.
  Bond* bond = solver_->GetEquivalenceClassBond(rule.GetEquivalenceClass(),
                                                static_cast<int>(rule.GetSoftRuleIndex()));
  if (!bond) return nullptr;
  RuleNode* node = MakeBondRuleNode({bond});
  Interaction* interaction = solver_->GetInteraction();
  // Has to come before the manager is asked for, so that there is one to register this rule with.
  interaction->CreateUpdateManager();
  if (UpdateManager* update = interaction->GetUpdateManager()) {
    update->AddSoftEquivalenceClassRule(rule.GetEquivalenceClass(), rule.GetObject(), this);
  }
  return node;
}

RuleNode* SolverRule::BuildRelationSoftRule(const RuleData& rule) {
  std::vector<Bond*> bonds;
  if (!solver_->CopyRelationBonds(rule.GetRelation(), bonds) || bonds.empty()) return nullptr;
  // The whole relation goes under one node, so leaving that node out relaxes all its bonds
  // together, whereas the equivalence class rule above covers a single bond.
  RuleNode* node = MakeBondRuleNode(bonds);
  Interaction* interaction = solver_->GetInteraction();
  interaction->CreateUpdateManager();
  if (UpdateManager* update = interaction->GetUpdateManager()) {
    update->AddSoftRelationRule(rule.GetRelation(), this);
  }
  return node;
}

}  // namespace ZELMOUNIT017
