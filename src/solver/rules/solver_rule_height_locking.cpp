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
  // Also fixes what the bond's value means: a length for a distance bond, an angle for an angle
  // bond, so it has to match what the builder of the same kind measures.
  DimSysDType type;
  // Only the pointer is kept, so it has to point to text that outlives the struct, as the string
  // literals below do. The text of the locked entity is appended to it, hence the trailing space.
  const char* label;
};

// The default branch serves the plain curve height kind: BuildHeightLockingBond has already
// returned false for other kinds by the time it asks. A new hard kind needs a case in both
// switches, or it never gets this far.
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

// Hands a node its label for the debugger and passes it on; a missing node stays missing.
template <typename NodeType>
NodeType* Labelled(NodeType* node, const std::string& label) {
  // Letting null through is what allows a make or add call to be wrapped directly and its result
  // tested once, after labelling.
  if (node) node->SetInfoString(label);
  return node;
}

}  // namespace

// Picks the builder by kind, then turns its two nodes and value into the one bond that carries the
// rule. It returns true only when that bond exists.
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
  // A distance or an angle is measured between exactly two nodes. The builders fill the list as
  // their last step, so a list of another size means there is nothing to measure.
  if (!built || nodes.size() != 2) return false;
  const HardBondKind kind = HardBondKindOf(rule_.GetInternalRuleType());
  TypedBond* bond = AddBond(kind.type, nodes, value);
  if (!bond) return false;
  // Index 0 exists here because each builder fails on a rule without pairs.
  bond->SetInfoString(kind.label + KernelEntityToString(rule_.GetRefDefPairs()[0].first.entity));
  // Set only once the bond has been made, so a failed build does not change which bond the rule
  // refers to.
  hardRuleBond_ = bond;
  return true;
}

// The last bond will hold the distance between a point in the middle of the arc and the line
// through its ends. Everything else made here keeps that point and that line attached to the arc
// and its ends while they move.
bool SolverRule::BuildChordHeightGeometries(const RuleData& rule, std::vector<GeometryBase*>& nodes,
                                            double& value) {
  if (rule.GetRefDefPairs().empty()) return false;
  const Tag arc = rule.GetRefDefPairs()[0].first.entity;
  const std::string text = KernelEntityToString(arc);
  std::vector<GeometryBase*> ends;
  // An end without a node is skipped instead of failing at once; the count after the loop then
  // rejects the rule. A list of more than two usable ends is rejected there as well.
  for (Tag end : rule.GetChordEndEntities()) {
    if (Geometry* node = solver_->GetOrMakeGeometry({end, nullptr}, true, false)) {
      ends.push_back(node);
    }
  }
  if (ends.size() != 2) return false;

  Vec p0, p1;
  if (!ends[0]->GetLocation(p0, true) || !ends[1]->GetLocation(p1, true)) return false;
  const Dir chord(p1 - p0);
  GeometryBase* line = Labelled(MakeConstruction(EntityClass::kLine, p0, chord),
                                "Height-locking geom: chord line for " + text);
  if (!line) return false;

  // Centre, axis and radius come from the solver's node, like the end positions above, so that
  // chord and arc are described from the same source.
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
  // This point only decides the side. The mid point itself is computed from centre and radius,
  // which puts it exactly one radius from the centre and square to the chord.
  Vec onArc;
  if (!solver_->GetInteraction()->GetSLBUtils().EdgeGetMidPoint(arc, &onArc)) return false;
  const Vec mid = Dir(onArc - centre).IsSameSense(across) ? centre + radius * Vec(across)
                                                          : centre - radius * Vec(across);
  // With centre (0,0), radius 5 and ends (3,4) and (-3,4), the chord is the line y = 4. A short
  // arc has its mid point at (0,5) and a height of 1; the long arc between the same ends has it at
  // (0,-5) and a height of 9.
  value = DistancePointToLine(mid, p0, chord);

  GeometryBase* point = Labelled(MakeConstruction(EntityClass::kPoint, mid, Dir::XAxis()),
                                 "Height-locking geom: mid-point on " + text);
  // The point lies on the arc and not on the chord, so this bond keeps it level between the two
  // ends while leaving its distance from the chord to the last bond.
  if (!point || !Labelled(AddBond(DimSysDTypeMidpoint, {ends[0], ends[1], point}),
                          "Height-locking bond: mid-point bond for " + text)) {
    return false;
  }
  // Tying each end to both the line and the arc makes the chord line follow the ends. Without the
  // first bond the height would be measured from a line left behind where the chord used to be.
  for (GeometryBase* end : ends) {
    if (!Labelled(AddBond(DimSysDTypeCoincident, {end, line}),
                  "Height-locking bond: coi bond between chord-line and end of " + text) ||
        !Labelled(AddBond(DimSysDTypeCoincident, {end, node}),
                  "Height-locking bond: coi bond between arc and end of " + text)) {
      return false;
    }
  }
  // Keeps the measured point on the curve, so that holding its height constrains the arc and not
  // just a loose point.
  if (!Labelled(AddBond(DimSysDTypeCoincident, {node, point}),
                "Height-locking bond: coi bond between mid-point and " + text)) {
    return false;
  }

  Profile* profile = nullptr;
  // An arc that belongs to no profile fails the rule, even though its chord geometry could be
  // built.
  if (!solver_->GetInteraction()->IsProfileEntity(arc, &profile) || !profile) return false;
  GeometryBase* plane = solver_->GetOrMakeProfilePlane(profile);
  // A profile plane that is missing or has no Galtor node is accepted and the bond left out; only
  // a bond that was tried and not made fails the rule.
  if (plane && plane->GetGaltorNode() &&
      !Labelled(AddBond(DimSysDTypeCoincident, {plane, point}),
                "Height-locking bond: coi bond between mid-point and Profile plane for" + text)) {
    return false;
  }
  // The point comes first and the line second, matching the point-to-line distance stored in
  // value.
  nodes = {point, line};
  return true;
}

// Shared by both stretchy forms: the cylinder, a plane across its axis through vertex A, a point
// A' on it at A and the projection B' of vertex B onto it. Gives the cylinder's axis and A's place.
bool SolverRule::BuildStretchyBase(const RuleData& rule, const std::string& cylinderLabel,
                                   StretchyBase& base) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  const std::vector<Tag>& chordEnds = rule.GetChordEndEntities();
  // Exactly two chord ends are needed, and their order matters: the first is vertex A, which
  // places the plane, and the second is vertex B, which is projected onto it.
  if (entries.empty() || chordEnds.size() != 2) return false;
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  const Tag face = entries[0].first.entity;

  base.cylinder = Labelled(solver_->GetOrMakeGeometry({face, nullptr}, true, false), cylinderLabel);
  if (!base.cylinder) return false;
  kernel.GetGeometryData(face, {.position = &base.axisPoint, .direction = &base.axis});
  kernel.GetGeometryData(chordEnds[0], {.position = &base.a});

  // The plane's normal is the cylinder axis, so the parallel bond that follows already holds when
  // it is made and afterwards keeps the plane square to the cylinder.
  base.plane = Labelled(MakeConstruction(EntityClass::kPlane, base.a, base.axis),
                        "stretchy: Construction plane");
  if (!base.plane ||
      !Labelled(AddBond(DimSysDTypeParallel, {base.plane, base.cylinder}),
                "stretchy: parallel bond between construction plane and stretched cylinder")) {
    return false;
  }

  // A point has no direction; the X axis only fills the parameter.
  base.aCopy = Labelled(MakeConstruction(EntityClass::kPoint, base.a, Dir::XAxis()),
                        "stretchy: vertex A construction point");
  Geometry* vertexA = solver_->GetOrMakeGeometry({chordEnds[0], nullptr}, true, false);
  if (!base.aCopy || !vertexA ||
      !Labelled(AddBond(DimSysDTypeCoincident, {base.plane, base.aCopy}),
                "stretchy: coi bond between construction plane and point A construction") ||
      !Labelled(AddBond(DimSysDTypeCoincident, {vertexA, base.aCopy}),
                "stretchy: coi bond between point A and point A construction")) {
    return false;
  }

  Vec b;
  kernel.GetGeometryData(chordEnds[1], {.position = &b});
  // Chord and angle belong to a cross-section, so any offset of B along the axis has to be taken
  // out first. With the axis along Z, A at (5,0,0) and B at (0,5,8), B' is (0,5,0). A line that
  // fails to meet the plane fails the rule.
  if (!IntersectLineWithPlane(b, base.axis, base.a, base.axis, &base.b)) return false;
  base.bCopy = Labelled(MakeConstruction(EntityClass::kPoint, base.b, Dir::XAxis()),
                        "stretchy: point B projection on construction plane");
  Geometry* vertexB = solver_->GetOrMakeGeometry({chordEnds[1], nullptr}, true, false);
  // The line through B along the axis links B to B' without fixing the distance between them, so B
  // can still move along the cylinder relative to A's plane.
  GeometryBase* projection = MakeConstruction(EntityClass::kLine, b, base.axis);
  if (base.bCopy && vertexB && projection) {
    if (!Labelled(AddBond(DimSysDTypeCoincident, {base.plane, base.bCopy}),
                  "stretchy: coi bond between construction plane and projected point B") ||
        !Labelled(AddBond(DimSysDTypeCoincident, {vertexB, projection}),
                  "stretchy: coi bond between pointB projection line and point B")) {
      return false;
    }
    Labelled(AddBond(DimSysDTypeCoincident, {base.bCopy, projection}),
             "stretchy: coi bond between pointB projection line and point B projection");
    Labelled(AddBond(DimSysDTypeParallel, {base.plane, projection}),
             "stretchy: parallel bond between projection line and construction plane");
  }
  return base.bCopy != nullptr;
}

bool SolverRule::BuildStretchyHeightLockedCylinder(const RuleData& rule,
                                                   std::vector<GeometryBase*>& nodes,
                                                   double& value) {
  StretchyBase base;
  if (!BuildStretchyBase(rule, "stretchy: cylinder to stretch via height locking", base)) {
    return false;
  }
  // Runs from A to B', not to B, so the chord lies in the construction plane.
  const Dir chord(base.b - base.a);
  GeometryBase* line =
      Labelled(MakeConstruction(EntityClass::kLine, base.b, chord), "stretchy: chord line");
  if (!line ||
      !Labelled(AddBond(DimSysDTypeCoincident, {line, base.aCopy}),
                "stretchy: coi bond between chord and vertex A construction") ||
      !Labelled(AddBond(DimSysDTypeCoincident, {line, base.bCopy}),
                "stretchy: coi bond between chord and vertex B construction")) {
    return false;
  }
  Vec mid;
  const Tag face = rule.GetRefDefPairs()[0].first.entity;
  // Two points on a cylinder bound two arcs, a short and a long one. The face is asked for the mid
  // point because the points alone do not tell which arc it covers.
  if (!solver_->GetInteraction()->GetSLBUtils().FaceMidPointOnCylinder(face, base.a, base.b, mid)) {
    return false;
  }
  value = DistancePointToLine(mid, base.b, chord);
  GeometryBase* point =
      Labelled(MakeConstruction(EntityClass::kPoint, mid, Dir::XAxis()), "stretchy: mid point");
  if (!point ||
      !Labelled(AddBond(DimSysDTypeCoincident, {point, base.cylinder}),
                "stretchy: coi bond between mid point and stretched cylinder") ||
      !Labelled(AddBond(DimSysDTypeMidpoint, {base.aCopy, base.bCopy, point}),
                "stretchy: mid point")) {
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
  if (!BuildStretchyBase(rule, "stretchy: cylinder to stretch via scaling", base)) return false;
  Vec centre;
  // The foot of A on the axis lies in the construction plane, since that plane passes through A
  // square to the axis. It is therefore the centre for B' as well.
  ProjectPointOnLine(centre, base.a, base.axisPoint, base.axis);
  GeometryBase* point = Labelled(MakeConstruction(EntityClass::kPoint, centre, Dir::XAxis()),
                                 "stretchy: angle centre");
  // Plane and cylinder together pin the point to where the axis crosses the plane, so it follows
  // when either moves.
  if (!point ||
      !Labelled(AddBond(DimSysDTypeCoincident, {point, base.plane}),
                "stretchy: coi bond between angle centre and construction plane") ||
      !Labelled(AddBond(DimSysDTypeConcentric, {point, base.cylinder}),
                "stretchy: concentric bond between angle centre and cylinder")) {
    return false;
  }
  GeometryBase* lineA = Labelled(MakeConstruction(EntityClass::kLine, base.a, Dir(base.a - centre)),
                                 "stretchy: angle line to point A construction");
  GeometryBase* lineB = Labelled(MakeConstruction(EntityClass::kLine, base.b, Dir(base.b - centre)),
                                 "stretchy: angle line to point B projection");
  // Each line is held by two points, the centre and its own vertex copy, so its direction follows
  // the vertex. Nothing here holds the radius, which stays free to change while the angle is kept.
  if (!lineA || !lineB ||
      !Labelled(AddBond(DimSysDTypeCoincident, {lineA, base.aCopy}),
                "stretchy: coi bond between angle line A and point A construction") ||
      !Labelled(AddBond(DimSysDTypeCoincident, {lineA, point}),
                "stretchy: coi bond between angle line A and angle centre") ||
      !Labelled(AddBond(DimSysDTypeCoincident, {lineB, base.bCopy}),
                "stretchy: coi bond between angle line B and point B projection") ||
      !Labelled(AddBond(DimSysDTypeCoincident, {lineB, point}),
                "stretchy: coi bond between angle line B and angle centre")) {
    return false;
  }
  const Tag face = rule.GetRefDefPairs()[0].first.entity;
  // The angle comes from the face and not from the two lines, whose directions alone cannot tell a
  // quarter turn from the three quarters on the other side.
  if (!solver_->GetInteraction()->GetSLBUtils().FaceAngleOnCylinder(face, base.a, base.b, value)) {
    return false;
  }
  nodes = {lineA, lineB};
  return true;
}

}  // namespace ZELMOUNIT017
