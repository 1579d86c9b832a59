// Hard rules that keep the shape of a curved entity while the model around it moves or stretches:
// the chord height (sagitta) of a profile arc, and a cylindrical face held between two vertices
// either by the chord height of the arc they cut on it or by the angle they subtend about its axis.
//
// Each builder adds construction geometry and bonds and gives two nodes and a value; the hard rule
// then adds one last bond between the two with that value and keeps it.

#include <string>

#include "foundation/kernel_entity_text.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

namespace {

// What the last bond of each hard kind measures.
struct HardBondKind {
  DimSysDType type;
  const char* label;
};

HardBondKind HardBondKindOf(RuleData::InternalRuleType kind) {
  switch (kind) {
    case RuleData::InternalRuleTypeKeepCylinderHeight:
      return {DimSysDTypeDistance, "stretchy: chord height bond for "};
    case RuleData::InternalRuleTypeScaleCylinder:
      return {DimSysDTypeAngle, "stretchy: fixed angle for "};
    default:
      return {DimSysDTypeDistance, "Chord height bond for "};
  }
}

}  // namespace

bool SolverRule::BuildHeightLockingBond() {
  std::vector<GeometryBase*> nodes;
  double value = 0.0;
  bool built = false;
  switch (rule_.GetInternalRuleType()) {
    case RuleData::InternalRuleTypeKeepCurveHeight:
      built = BuildChordHeightGeometries(rule_, nodes, value);
      break;
    case RuleData::InternalRuleTypeKeepCylinderHeight:
      built = BuildStretchyHeightLockedCylinder(rule_, nodes, value);
      break;
    case RuleData::InternalRuleTypeScaleCylinder:
      built = BuildStretchyScaledCylinder(rule_, nodes, value);
      break;
    default:
      return false;
  }
  if (!built || nodes.size() != 2) return false;
  const HardBondKind kind = HardBondKindOf(rule_.GetInternalRuleType());
  TypedBond* bond = AddBond(kind.type, nodes, value);
  if (!bond) return false;
  bond->SetInfoString(kind.label + KernelEntityToString(rule_.GetRefDefPairs()[0].first.entity));
  hardRuleBond_ = bond;
  return true;
}

bool SolverRule::BuildChordHeightGeometries(const RuleData& rule, std::vector<GeometryBase*>& nodes,
                                            double& value) {
  if (rule.GetRefDefPairs().empty()) return false;
  const Tag arc = rule.GetRefDefPairs()[0].first.entity;
  const std::string text = KernelEntityToString(arc);
  std::vector<GeometryBase*> ends;
  for (Tag end : rule.GetChordEndEntities()) {
    if (Geometry* node = solver_->GetOrMakeGeometry({end, nullptr}, true, false)) {
      ends.push_back(node);
    }
  }
  if (ends.size() != 2) return false;

  Vec p0, p1;
  if (!ends[0]->GetLocation(p0, true) || !ends[1]->GetLocation(p1, true)) return false;
  const Dir chord(p1 - p0);
  GeometryBase* line = MakeConstruction(EntityClass::kLine, p0, chord);
  if (!line) return false;
  line->SetInfoString("Height-locking geom: chord line for " + text);

  Geometry* node = solver_->GetOrMakeGeometry({arc, nullptr}, true, false);
  Vec centre;
  Dir axis;
  double radius = 0.0;
  if (!node || !node->GetLocation(centre, true) || !node->GetAxis(axis, true) ||
      !node->GetRadius(radius)) {
    return false;
  }
  // The mid point of the arc lies on the side of the centre where the arc is.
  const Dir across = Dir::Cross(axis, chord);
  Vec onArc;
  if (!solver_->GetInteraction()->GetSLBUtils().EdgeGetMidPoint(arc, &onArc)) return false;
  const Vec mid = Dir(onArc - centre).IsSameSense(across) ? centre + radius * Vec(across)
                                                          : centre - radius * Vec(across);
  value = DistancePointToLine(mid, p0, chord);

  GeometryBase* point = MakeConstruction(EntityClass::kPoint, mid, Dir::XAxis());
  if (!point) return false;
  point->SetInfoString("Height-locking geom: mid-point on " + text);
  if (!AddBond(DimSysDTypeMidpoint, {ends[0], ends[1], point})) return false;
  for (GeometryBase* end : ends) {
    if (!AddBond(DimSysDTypeCoincident, {end, line}) ||
        !AddBond(DimSysDTypeCoincident, {end, node})) {
      return false;
    }
  }
  if (!AddBond(DimSysDTypeCoincident, {node, point})) return false;

  Profile* profile = nullptr;
  if (!solver_->GetInteraction()->IsProfileEntity(arc, &profile) || !profile) return false;
  GeometryBase* plane = solver_->GetOrMakeProfilePlane(profile);
  if (plane && plane->GetGaltorNode()) {
    TypedBond* bond = AddBond(DimSysDTypeCoincident, {plane, point});
    if (!bond) return false;
    bond->SetInfoString("Height-locking bond: coi bond between mid-point and Profile plane for" +
                        text);
  }
  nodes = {point, line};
  return true;
}

// Shared by both stretchy forms: the cylinder, a plane across its axis through vertex A, a point
// A' on it at A and the projection B' of vertex B onto it. Gives the cylinder's axis and A's place.
bool SolverRule::BuildStretchyBase(const RuleData& rule, StretchyBase& base) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  const std::vector<Tag>& chordEnds = rule.GetChordEndEntities();
  if (entries.empty() || chordEnds.size() != 2) return false;
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  const Tag face = entries[0].first.entity;

  base.cylinder = solver_->GetOrMakeGeometry({face, nullptr}, true, false);
  if (!base.cylinder) return false;
  kernel.GetGeometryData(face, {.position = &base.axisPoint, .direction = &base.axis});
  kernel.GetGeometryData(chordEnds[0], {.position = &base.a});

  base.plane = MakeConstruction(EntityClass::kPlane, base.a, base.axis);
  if (!base.plane || !AddBond(DimSysDTypeParallel, {base.plane, base.cylinder})) return false;

  base.aCopy = MakeConstruction(EntityClass::kPoint, base.a, Dir::XAxis());
  Geometry* vertexA = solver_->GetOrMakeGeometry({chordEnds[0], nullptr}, true, false);
  if (!base.aCopy || !vertexA || !AddBond(DimSysDTypeCoincident, {base.plane, base.aCopy}) ||
      !AddBond(DimSysDTypeCoincident, {vertexA, base.aCopy})) {
    return false;
  }

  Vec b;
  kernel.GetGeometryData(chordEnds[1], {.position = &b});
  if (!IntersectLineWithPlane(b, base.axis, base.a, base.axis, &base.b)) return false;
  base.bCopy = MakeConstruction(EntityClass::kPoint, base.b, Dir::XAxis());
  Geometry* vertexB = solver_->GetOrMakeGeometry({chordEnds[1], nullptr}, true, false);
  GeometryBase* projection = MakeConstruction(EntityClass::kLine, b, base.axis);
  if (base.bCopy && vertexB && projection) {
    if (!AddBond(DimSysDTypeCoincident, {base.plane, base.bCopy}) ||
        !AddBond(DimSysDTypeCoincident, {vertexB, projection})) {
      return false;
    }
    AddBond(DimSysDTypeCoincident, {base.bCopy, projection});
    AddBond(DimSysDTypeParallel, {base.plane, projection});
  }
  return base.bCopy != nullptr;
}

bool SolverRule::BuildStretchyHeightLockedCylinder(const RuleData& rule,
                                                   std::vector<GeometryBase*>& nodes,
                                                   double& value) {
  StretchyBase base;
  if (!BuildStretchyBase(rule, base)) return false;
  const Dir chord(base.b - base.a);
  GeometryBase* line = MakeConstruction(EntityClass::kLine, base.b, chord);
  if (!line || !AddBond(DimSysDTypeCoincident, {line, base.aCopy}) ||
      !AddBond(DimSysDTypeCoincident, {line, base.bCopy})) {
    return false;
  }
  Vec mid;
  const Tag face = rule.GetRefDefPairs()[0].first.entity;
  if (!solver_->GetInteraction()->GetSLBUtils().FaceMidPointOnCylinder(face, base.a, base.b, mid)) {
    return false;
  }
  value = DistancePointToLine(mid, base.b, chord);
  GeometryBase* point = MakeConstruction(EntityClass::kPoint, mid, Dir::XAxis());
  if (!point || !AddBond(DimSysDTypeCoincident, {point, base.cylinder}) ||
      !AddBond(DimSysDTypeMidpoint, {base.aCopy, base.bCopy, point})) {
    return false;
  }
  nodes = {point, line};
  return true;
}

// The angle that A and B subtend about the axis, held between two lines from the axis. An angle
// that cannot be measured fails the rule: holding it at 0 would fold the two lines together.
bool SolverRule::BuildStretchyScaledCylinder(const RuleData& rule,
                                             std::vector<GeometryBase*>& nodes, double& value) {
  StretchyBase base;
  if (!BuildStretchyBase(rule, base)) return false;
  Vec centre;
  ProjectPointOnLine(centre, base.a, base.axisPoint, base.axis);
  GeometryBase* point = MakeConstruction(EntityClass::kPoint, centre, Dir::XAxis());
  if (!point || !AddBond(DimSysDTypeCoincident, {point, base.plane}) ||
      !AddBond(DimSysDTypeConcentric, {point, base.cylinder})) {
    return false;
  }
  GeometryBase* lineA = MakeConstruction(EntityClass::kLine, base.a, Dir(base.a - centre));
  GeometryBase* lineB = MakeConstruction(EntityClass::kLine, base.b, Dir(base.b - centre));
  if (!lineA || !lineB || !AddBond(DimSysDTypeCoincident, {lineA, base.aCopy}) ||
      !AddBond(DimSysDTypeCoincident, {lineA, point}) ||
      !AddBond(DimSysDTypeCoincident, {lineB, base.bCopy}) ||
      !AddBond(DimSysDTypeCoincident, {lineB, point})) {
    return false;
  }
  const Tag face = rule.GetRefDefPairs()[0].first.entity;
  if (!solver_->GetInteraction()->GetSLBUtils().FaceAngleOnCylinder(face, base.a, base.b, value)) {
    return false;
  }
  nodes = {lineA, lineB};
  return true;
}

}  // namespace ZELMOUNIT017
