// Planar angles: when an operation changes the angle between two faces, the rest of the model must
// know about which line the faces turn and what stays put. In sheet metal the joints of the bends
// between the two plates hold still; elsewhere the faces turn about the line where their planes
// meet, held either as one global axis or by pivot points at the relation's ends.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "finding/geometry_data.h"
#include "finding/normalised_face_boundary.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

constexpr RelationEndBehaviourType kMoving = RelationEndBehaviourTypeMoving;
constexpr RelationEndBehaviourType kFixed = RelationEndBehaviourTypeFixed;

// The geometry of a reference's entity where its instance places it.
GeometryData GeometryOf(const ReferenceBase* reference) {
  return GeometryData(reference->GetRefDefPair());
}

bool IsPlane(const SLBUtils& slb, const ReferenceBase* reference) {
  return slb.GetGeometricClass(reference->GetEntityTag()) == EntityClass::kPlane;
}

// The rule is hidden from outside because it only serves the solver's bookkeeping for the angle.
// The pair may carry a null second member, as the joint and adjacent entity rules below pass it.
ConfigureRule DoNotMove(const RefDefPair& pair) {
  ConfigureRule rule(pair, RuleTypeDoNotMove, Vec(), -1);
  rule.SetExternallyVisible(false);
  return rule;
}

}  // namespace

// ---- The axis ----

bool ConfigureManager2::GetIntersectionAxisForPlanarAngleRelation(Relation* relation, Vec& point,
                                                                  Dir& direction) {
  // The planes' own intersection comes first and the third reference is a fallback. Planes z = 0
  // and x = 0 meet in the y axis, so that line is returned; z = 0 and z = 5 never meet, so the
  // position and direction of reference 2 are taken. After false, point and direction must not be
  // used.
  ReferenceBase* first = relation->GetReference(0);
  ReferenceBase* second = relation->GetReference(1);
  if (!first || !second) return false;
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  if (!IsPlane(slb, first) || !IsPlane(slb, second)) return false;
  const GeometryData a = GeometryOf(first), b = GeometryOf(second);
  if (IntersectPlanes(a.position, a.direction, b.position, b.direction, &point, &direction)) {
    return true;
  }
  ReferenceBase* axis = relation->GetReference(2);
  // Without a third reference, parallel faces give no axis, and DefinePlanarAngleRotationRules
  // stops after its end plane rules.
  if (!axis) return false;
  const GeometryData line = GeometryOf(axis);
  point = line.position;
  direction = line.direction;
  return true;
}

// A line qualifies in one of two ways: it is a global axis itself, or round faces turn about it.
// One face of more than half a turn is enough, and so are two faces of whatever angle. A single 90
// degree cylinder face fails, one of 270 degrees passes, and two of 90 degrees pass.
bool ConfigureManager2::IsIntersectionSignificantForGlobalAxis(Relation* relation,
                                                               const Vec& axisPoint,
                                                               const Dir& axisDirection) {
  const Dir globals[] = {Dir::XAxis(), Dir::YAxis(), Dir::ZAxis()};
  // Both tests are needed: the line must run through the origin and be parallel to X, Y or Z. A
  // line along Z through (10, 0, 0) fails here and goes on to the face count.
  if (IsPointOnLine(Vec(), axisPoint, axisDirection) &&
      std::any_of(std::begin(globals), std::end(globals),
                  [&](const Dir& d) { return d.IsParallel(axisDirection); })) {
    return true;
  }
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  ReferenceBase* first = relation->GetReference(0);
  if (!first) return false;
  std::set<Tag> faces;
  // The search covers the bodies of the first reference's part; the second reference is not
  // consulted.
  const ZELMOPart part = ZELMOPart::EntityGetZELMOPart(interaction, first->GetEntityTag());
  for (const ZELMOBody& body : part.GetParentBodies()) {
    std::vector<Tag> bodyFaces;
    body.GetFaces(interaction->GetInterfaceVersion(), &bodyFaces);
    // The set matters: a face reported by two bodies would otherwise be counted twice and reach
    // the limit of two by itself.
    faces.insert(bodyFaces.begin(), bodyFaces.end());
  }
  int counted = 0;
  for (Tag face : faces) {
    const EntityClass geometryClass = slb.GetGeometricClass(face);
    switch (geometryClass) {
      case EntityClass::kCylinder:
      case EntityClass::kCone:
      case EntityClass::kSphere:
      case EntityClass::kTorus:
      case EntityClass::kSpunSurface:
        break;
      default:
        // This continue belongs to the loop and moves on to the next face, while the break above
        // leaves just the switch and lets the round face be measured.
        continue;
    }
    double angle = 0.0;
    if (!GetFaceAngleAboutAxis(face, geometryClass, axisPoint, axisDirection, angle)) continue;
    // The angle must exceed half a turn by more than the angular tolerance, so an exact half
    // cylinder does not pass alone. It still counts as one of the two faces below.
    if (angle > std::numbers::pi && !IsAngularEqual(angle, std::numbers::pi)) return true;
    if (++counted == 2) return true;
  }
  return false;
}

// Returns false when the face does not count as turning about the axis, and then leaves angle as
// the caller set it. On true, angle is in radians. Faces sharing the axis are measured by their
// parameter box, and a sphere that merely has its centre on the axis by its boundary.
bool ConfigureManager2::GetFaceAngleAboutAxis(Tag face, EntityClass geometryClass,
                                              const Vec& axisPoint, const Dir& axisDirection,
                                              double& angle) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  Vec point;
  Dir axis;
  // A spun surface has its axis read from the underlying geometry; the other classes carry theirs
  // in GeometryData.
  if (geometryClass == EntityClass::kSpunSurface) {
    slb.SpunGetAxis(slb.GetGeometryTag(face), point, axis);
  } else {
    const GeometryData geometry(RefDefPair{face, nullptr});
    point = geometry.position;
    axis = geometry.direction;
  }
  const bool blend = interaction->EntityIsBlend(face);
  // A blend is left out even when it shares the axis, so rounded edges do not make an axis
  // significant.
  if (AreLinesCoincident(point, axis, axisPoint, axisDirection) && !blend) {
    double uWidth = 0.0, vWidth = 0.0;
    slb.FaceGetUVBox(face, uWidth, vWidth);
    // The parameter that runs round the axis is v on a spun surface and u on the other classes. A
    // cylinder face that is pi / 2 wide in u gives 90 degrees, whatever its length in v.
    angle = geometryClass == EntityClass::kSpunSurface ? vWidth : uWidth;
    return true;
  }
  // A sphere is symmetrical about every line through its centre, so its own axis may point
  // elsewhere and it can still turn about this one. The other classes have no such freedom and
  // fail here.
  if (geometryClass != EntityClass::kSphere || blend ||
      !IsPointOnLine(point, axisPoint, axisDirection)) {
    return false;
  }
  // A sphere centred on the axis spans what its boundary covers about that axis.
  GeometryData sphere = GeometryData::CreateSphere(point, axisDirection, 1.0);
  const Dir across = axisDirection.GetOrthogonal();
  // The reference direction fixes where angles start, and it has to be perpendicular to the
  // sphere's axis to do so.
  if (across.IsPerpendicular(sphere.direction)) {
    sphere.referenceDirection = across;
    sphere.hasReferenceDirection = true;
  }
  const std::unique_ptr<NormalisedFaceBoundary> boundary =
      NormalisedFaceBoundary::Create(face, sphere);
  if (!boundary) return false;
  // Overlapping the boundary with itself yields its full extent, which is the angle wanted.
  angle = boundary->ComputeOverlap(*boundary, sphere);
  return true;
}

// True with an empty list means that nothing moves at this end, and the caller skips it. False
// means that the end cannot be turned about pivots, and the caller gives up on both ends.
bool ConfigureManager2::GetMovingSupportingReferences(const RelationEndData& endData,
                                                      std::vector<ReferenceBase*>& references) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  // All supporting references are checked here, fixed ones too, before the first is collected. One
  // that is not a plane, or that belongs to a plate, rules out the whole end.
  for (const auto& [reference, behaviour] : endData.supportingBehaviours) {
    if (!IsPlane(slb, reference) ||
        interaction->FaceGetPlate(reference->GetEntityTag()) != kNullTag) {
      return false;
    }
  }
  std::set<Tag> identical, own;
  for (const auto& [reference, behaviour] : endData.supportingBehaviours) {
    if (behaviour != kMoving) continue;
    std::vector<RefDefPair> pairs;
    RefDefPairGetIdenticalRefDefPairs(reference->GetRefDefPair(), pairs);
    // Faces identical to a moving one must be moving as well. With faces 11 and 12 moving, the
    // identical set {11, 12} passes, {11, 12, 13} fails on size, and {11, 13} fails the inclusion
    // test.
    for (const RefDefPair& pair : pairs) {
      if (slb.IsFace(pair.entity)) identical.insert(pair.entity);
    }
    references.push_back(reference);
    own.insert(reference->GetEntityTag());
  }
  if (own.empty()) return true;
  if (identical.size() > own.size()) return false;
  // std::includes needs both ranges sorted, which the sets guarantee; plain vectors would have to
  // be sorted first.
  return std::includes(own.begin(), own.end(), identical.begin(), identical.end());
}

// The move is all or nothing. Each pivot must be virtual and have exactly one suitable cylinder,
// or the result is false and out may be partly filled. The caller therefore passes a separate
// vector and keeps its old pivots on failure.
bool ConfigureManager2::MovePivotPointsToCylinderAxes(const std::vector<PivotVertexData>& in,
                                                      const Vec& /*axisPoint*/,
                                                      const Dir& axisDirection,
                                                      std::vector<PivotVertexData>& out) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  for (const PivotVertexData& pivot : in) {
    if (!pivot.isVirtual) return false;
    // Duplicates have to go: a face listed twice would push two copies of the pivot and break the
    // size comparison at the end.
    std::set<Tag> faces(pivot.adjacentEntities.begin(), pivot.adjacentEntities.end());
    bool moved = false;
    for (Tag face : faces) {
      Interaction::TagLists connectors;
      const bool slotdogEnd = interaction->IsSlotdogAxialEndFace(face, &connectors);
      if (!(IsReblend(face) || slotdogEnd) || !purity_->ExpandPureAndGetResult(face) ||
          slb.GetGeometricClass(face) != EntityClass::kCylinder) {
        continue;
      }
      const GeometryData cylinder(RefDefPair{face, nullptr});
      // The cylinder must run along the rotation axis, so that its own axis can serve as the line
      // to turn about.
      if (!cylinder.direction.IsParallel(axisDirection)) continue;
      PivotVertexData copy = pivot;
      // The pivot slides square onto the cylinder's axis: with a cylinder along Z through (3, 3,
      // 0), a pivot at (5, 5, 0) moves to (3, 3, 0). The copy keeps its old distance and adjacent
      // entities.
      ProjectPointOnLine(copy.position, pivot.position, cylinder.position, cylinder.direction);
      if (slotdogEnd) {
        copy.callerEntities.clear();
        // For a slotdog end, the connectors from all the lists replace the caller entities taken
        // over from the pivot.
        for (const auto& list : connectors) {
          copy.callerEntities.insert(copy.callerEntities.end(), list.begin(), list.end());
        }
      }
      out.push_back(copy);
      moved = true;
    }
    if (!moved) return false;
  }
  // A pivot next to two suitable cylinders is ambiguous and shows up here: two pivots giving three
  // copies make the sizes differ.
  return out.size() == in.size();
}

// ---- Pivots at the relation's ends ----

bool ConfigureManager2::FindRotationPointsForAngleRelationEnds(
    Relation* relation, std::map<ReferenceBase*, std::vector<PivotVertexData>>& points,
    const Vec& axisPoint, const Dir& axisDirection) {
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  // Results are gathered locally and handed over at the end, so a failure at the second end leaves
  // the caller's map untouched.
  std::map<ReferenceBase*, std::vector<PivotVertexData>> result;
  for (int i = 0; i < 2; ++i) {
    ReferenceBase* end = relation->GetReference(i);
    const RelationEndData* data = end ? relation->GetEndData(end) : nullptr;
    // An end without data or geometry is skipped and does not count as a failure, so the map may
    // hold two ends, one or none when the result is true.
    if (!data || slb.GetGeometricClass(end->GetEntityTag()) == EntityClass::kNone) continue;
    std::vector<ReferenceBase*> supporting;
    if (!GetMovingSupportingReferences(*data, supporting)) return false;
    if (supporting.empty()) continue;
    std::vector<Tag> entities;
    for (ReferenceBase* reference : supporting) entities.push_back(reference->GetEntityTag());
    std::vector<PivotVertexData> pivots;
    auto* endReference = dynamic_cast<Reference*>(end);
    // Filtering must come before the move below. Since the move needs every pivot to succeed, one
    // pivot that the filter would drop could hold back the others.
    if (!FindClosestRotationPoint(entities, axisPoint, axisDirection, endReference, pivots) ||
        !FilterPivotsOnRealFaces(pivots, axisDirection)) {
      return false;
    }
    std::vector<PivotVertexData> moved;
    if (MovePivotPointsToCylinderAxes(pivots, axisPoint, axisDirection, moved)) pivots = moved;
    result[end] = pivots;
  }
  points = std::move(result);
  return true;
}

// A candidate that is alone on the end's plane wins, even if others are nearer to the axis. With
// none or several on the plane, distance decides among all candidates. Take distances 2, 2 and 7:
// if just the third is on the plane, it is chosen; otherwise the first two are, provided they line
// up along the axis.
bool ConfigureManager2::FindClosestRotationPoint(const std::vector<Tag>& entities,
                                                 const Vec& axisPoint, const Dir& axisDirection,
                                                 Reference* end,
                                                 std::vector<PivotVertexData>& pivots) {
  std::vector<PivotVertexData> candidates;
  if (!VirtualVertexFoundation::s_findPivotPointsClosestToLine(
          GetInteraction(), purity_.get(), entities, axisPoint, axisDirection, candidates) ||
      candidates.empty() || !end) {
    return false;
  }
  const GeometryData plane = GeometryOf(end);
  std::vector<PivotVertexData> onPlane;
  for (const PivotVertexData& candidate : candidates) {
    if (IsPointOnPlane(candidate.position, plane.position, plane.direction)) {
      onPlane.push_back(candidate);
    }
  }
  std::vector<PivotVertexData> chosen;
  if (onPlane.size() == 1) {
    chosen = onPlane;
  } else if (candidates.size() == 1) {
    // The lone candidate is off the end's plane here, since one on the plane was taken by the
    // branch above.
    return false;
  } else {
    // The nearest run decides; several at one distance must lie on one line along the axis.
    std::vector<PivotVertexData> run;
    for (const PivotVertexData& candidate : candidates) {
      // This relies on the candidates arriving nearest first. Comparing with the front, not with
      // the previous one, keeps small differences from adding up along the run.
      if (!IsLinearEqual(candidate.distance, candidates.front().distance)) break;
      run.push_back(candidate);
    }
    const bool oneLine = std::all_of(run.begin(), run.end(), [&](const PivotVertexData& p) {
      // Points on one line parallel to the axis all describe the same line to turn about, so
      // keeping several of them is not ambiguous.
      return IsPointOnLine(p.position, run.front().position, axisDirection);
    });
    if (!oneLine) return false;
    chosen = run;
  }
  pivots = chosen;
  return !pivots.empty();
}

// Real vertices stay. A virtual pivot goes when all its adjacent faces are harmless, so one face
// that holds it is enough to keep it. False means that no pivot is left, which makes the search
// for the relation's ends fail.
bool ConfigureManager2::FilterPivotsOnRealFaces(std::vector<PivotVertexData>& pivots,
                                                const Dir& axisDirection) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  // Blends, slotdog ends and chamfers do not hold a pivot, unless they turn with the axis.
  const auto harmless = [&](Tag face) {
    const EntityClass geometryClass = slb.GetGeometricClass(face);
    const GeometryData geometry(RefDefPair{face, nullptr});
    if (IsReblend(face) || interaction->IsSlotdogAxialEndFace(face)) {
      // With the axis along Z, a reblend cylinder along Z holds its pivot and one along X does
      // not. MovePivotPointsToCylinderAxes later looks for the same parallel cylinders.
      return !(geometryClass == EntityClass::kCylinder &&
               geometry.direction.IsParallel(axisDirection));
    }
    if (IsChamfer(face)) {
      // A normal perpendicular to the axis means that the chamfer plane runs along the axis, and
      // such a chamfer does hold a pivot.
      return !(geometryClass == EntityClass::kPlane &&
               geometry.direction.IsPerpendicular(axisDirection));
    }
    return false;
  };
  std::erase_if(pivots, [&](const PivotVertexData& pivot) {
    if (!pivot.isVirtual) return false;
    // all_of is true for an empty list, so a virtual pivot without adjacent entities is removed
    // too.
    return std::all_of(pivot.adjacentEntities.begin(), pivot.adjacentEntities.end(), harmless);
  });
  return !pivots.empty();
}

// ---- Rules ----

void ConfigureManager2::DetermineConnectorsToFixForPlanarAngleRelation(Relation* relation,
                                                                       Tag& first, Tag& second,
                                                                       double& firstDistance,
                                                                       double& secondDistance) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const int version = interaction->GetInterfaceVersion();
  first = second = kNullTag;
  // A distance of -1 marks that no joint has been found yet; the search at the end tests for a
  // negative value. Every early return leaves null tags, unless a shared joint was chosen.
  firstDistance = secondDistance = -1.0;

  // The single layer plane of each end that moves, or that is fixed.
  const auto singleFace = [&](int end, RelationEndBehaviourType wanted) {
    ReferenceBase* reference = relation->GetReference(end);
    const RelationEndData* data = reference ? relation->GetEndData(reference) : nullptr;
    if (!data) return kNullTag;
    std::vector<Tag> faces;
    for (const auto& [supporting, behaviour] : data->supportingBehaviours) {
      if (behaviour == wanted) faces.push_back(supporting->GetEntityTag());
    }
    // Two or more faces with the wanted behaviour disqualify the end just as none does, because it
    // would be unclear which one leads.
    if (faces.size() != 1 || !interaction->FaceIsLayerFace(faces.front()) ||
        slb.GetGeometricClass(faces.front()) != EntityClass::kPlane) {
      return kNullTag;
    }
    return faces.front();
  };
  Tag faces[2] = {singleFace(0, kMoving), singleFace(1, kMoving)};
  // At least one end must have a single moving layer plane. The other may fall back on a single
  // fixed one in the loop below, but two fixed ends give nothing.
  if (!faces[0] && !faces[1]) return;
  for (int end = 0; end < 2; ++end) {
    if (faces[end] == kNullTag) faces[end] = singleFace(end, kFixed);
    if (faces[end] == kNullTag) return;
  }
  const Tag plates[2] = {interaction->FaceGetPlate(faces[0]), interaction->FaceGetPlate(faces[1])};
  // This also stops the search when neither face belongs to a plate, as both tags are then null.
  if (plates[0] == plates[1]) return;

  // The first bend face of each joint of a plate, and whether it has two.
  const auto bendOf = [&](Tag joint, bool& two) {
    Tag inner = kNullTag, outer = kNullTag;
    std::vector<Tag> shared;
    ToolkitJointBendFaces(version, joint, inner, outer, shared);
    two = inner != kNullTag && outer != kNullTag;
    // The outer face stands in when there is no inner one. The result is null for a joint without
    // bend faces, and both loops below pass over it.
    return inner != kNullTag ? inner : outer;
  };
  std::vector<Tag> joints[2];
  ToolkitPlateAskJoints(version, plates[0], &joints[0]);
  ToolkitPlateAskJoints(version, plates[1], &joints[1]);
  for (Tag joint : joints[0]) {
    bool two = false;
    const Tag bend = bendOf(joint, two);
    Tag a = kNullTag, b = kNullTag;
    ToolkitJointAskPlates(version, joint, &a, &b);
    // Searching the first plate's joints is enough, since a joint between the two plates belongs
    // to both.
    if (!two || (a != plates[1] && b != plates[1])) continue;
    if (JointRadiusEqualsFaceRadius(interaction, joint, bend)) {
      first = second = joint;
      firstDistance = secondDistance = 0.0;
    }
    // The first such joint settles the matter. If its radius matches the bend face it is held for
    // both ends; if not, no joint is, and the nearest bend is not looked for.
    return;
  }
  const GeometryData p0(RefDefPair{faces[0], nullptr}), p1(RefDefPair{faces[1], nullptr});
  Vec linePoint;
  Dir lineDirection;
  if (!IntersectPlanes(p0.position, p0.direction, p1.position, p1.direction, &linePoint,
                       &lineDirection)) {
    return;
  }
  Tag* connectors[2] = {&first, &second};
  double* distances[2] = {&firstDistance, &secondDistance};
  for (int k = 0; k < 2; ++k) {
    for (Tag joint : joints[k]) {
      bool two = false;
      const Tag bend = bendOf(joint, two);
      if (bend == kNullTag || (k == 1 && !two)) continue;
      const GeometryData axis(RefDefPair{bend, nullptr});
      // A bend qualifies if its axis is parallel to the line where the two faces meet, for then
      // the plate can turn about it.
      if (!axis.direction.IsParallel(lineDirection) ||
          !JointRadiusEqualsFaceRadius(interaction, joint, bend)) {
        continue;
      }
      const double d =
          DistanceBetweenLines(linePoint, lineDirection, axis.position, axis.direction);
      // The nearest bend wins and the first is kept on a tie. With distances 4, 2 and 2, the
      // stored value goes from -1 to 4 to 2, and the third joint changes nothing.
      if (*distances[k] < 0.0 || *distances[k] > d) {
        *distances[k] = d;
        *connectors[k] = joint;
      }
    }
  }
}

// True means that joints hold the angle. False does not mean that nothing was added: the thickness
// face case at the end adds a rule and a cluster and still returns false.
bool ConfigureManager2::DefinePlanarAngleConnectorRules(Relation* relation) {
  Interaction* interaction = GetInteraction();
  Tag connectors[2] = {kNullTag, kNullTag};
  double distances[2] = {-1.0, -1.0};
  DetermineConnectorsToFixForPlanarAngleRelation(relation, connectors[0], connectors[1],
                                                 distances[0], distances[1]);
  if (connectors[0] != kNullTag && connectors[1] != kNullTag) {
    std::vector<Tag> order{connectors[0]};
    if (connectors[1] != connectors[0]) {
      // The joint nearer to the intersection line goes first, and a tie keeps the relation's
      // order. Distances 3 and 1 put the second joint ahead of the first.
      if (distances[1] >= distances[0])
        order.push_back(connectors[1]);
      else
        order.insert(order.begin(), connectors[1]);
    }
    AddConnectedConnectorData(connectors[0]);
    if (connectors[1] != connectors[0]) AddConnectedConnectorData(connectors[1]);
    std::vector<ConfigureRule> rules;
    for (Tag connector : order) {
      rules.push_back(DoNotMove({connector, nullptr}));
      AddRuleThenAddToSolver(rules.back());
    }
    DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassRelationEndDataMoving, rules));
    return true;
  }
  ReferenceBase* a = relation->GetReference(0);
  ReferenceBase* b = relation->GetReference(1);
  ReferenceBase* axis = relation->GetReference(2);
  // Both faces are thickness faces of one plate, so the angle lies within the plate and there is
  // no bend between them to hold. The line given as third reference is held instead. Unlike the
  // other rules made here, this one keeps its default visibility.
  if (a && b && axis && interaction->FaceIsThicknessFace(a->GetEntityTag()) &&
      interaction->FaceIsThicknessFace(b->GetEntityTag()) &&
      interaction->FaceGetPlate(a->GetEntityTag()) ==
          interaction->FaceGetPlate(b->GetEntityTag()) &&
      interaction->GetSLBUtils().GetGeometricClass(axis->GetEntityTag()) == EntityClass::kLine) {
    ConfigureRule rule(axis->GetRefDefPair(), RuleTypeDoNotMove, Vec(), -1);
    AddRuleThenAddToSolver(rule);
    DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassPlanarAngleAxis, rule));
  }
  return false;
}

// The end plane rules are made whatever follows. After that the relation gets either one global
// axis or pivot points, not both, and neither if the axis or the pivots cannot be found.
void ConfigureManager2::DefinePlanarAngleRotationRules(Relation* relation) {
  DefinePlanarAngleEndPlaneRules(relation);
  Vec point;
  Dir direction;
  if (!GetIntersectionAxisForPlanarAngleRelation(relation, point, direction)) return;
  if (IsIntersectionSignificantForGlobalAxis(relation, point, direction)) {
    CreatePlanarAngleGlobalRotationAxisRule(relation, point, Vec(direction));
    return;
  }
  std::map<ReferenceBase*, std::vector<PivotVertexData>> pivots;
  if (!FindRotationPointsForAngleRelationEnds(relation, pivots, point, direction)) return;
  // The ends in the relation's order, so that the clusters do not follow addresses.
  for (int i = 0; i < 2; ++i) {
    ReferenceBase* end = relation->GetReference(i);
    // An end is absent from the map when it has no data, no geometry or nothing that moves.
    const auto found = end ? pivots.find(end) : pivots.end();
    if (found != pivots.end()) CreatePlanarAngleRotationPointRules(relation, end, found->second);
  }
}

// Supporting planes that lie in the same plane as the end's reference are tied to it, so that they
// turn with it. Those that are offset or tilted get no rule.
void ConfigureManager2::DefinePlanarAngleEndPlaneRules(Relation* relation) {
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  for (int i = 0; i < 2; ++i) {
    ReferenceBase* reference = relation->GetReference(i);
    const RelationEndData* data = reference ? relation->GetEndData(reference) : nullptr;
    if (!data || !IsPlane(slb, reference)) continue;
    const GeometryData own = GeometryOf(reference);
    for (const auto& [supporting, behaviour] : data->supportingBehaviours) {
      // The reference may be among its own supporting faces, and a rule tying it to itself would
      // say nothing.
      if (supporting == reference || !IsPlane(slb, supporting)) continue;
      const GeometryData other = GeometryOf(supporting);
      if (!ArePlanesCoincident(own.position, own.direction, other.position, other.direction)) {
        continue;
      }
      ConfigureRule rule({reference->GetRefDefPair(), supporting->GetRefDefPair()},
                         RuleTypeKeepCoincident, Vec(), -1);
      rule.SetExternallyVisible(false);
      // A cluster is defined only for a rule that was really added.
      if (!AddRuleThenAddToSolver(rule)) continue;
      DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassPlanarAngleEndKeepCoi, rule));
    }
  }
}

void ConfigureManager2::DefinePlanarAngleRulesForLines(Relation* relation) {
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  ReferenceBase* a = relation->GetReference(0);
  ReferenceBase* b = relation->GetReference(1);
  if (!a || !b || slb.GetGeometricClass(a->GetEntityTag()) != EntityClass::kLine ||
      slb.GetGeometricClass(b->GetEntityTag()) != EntityClass::kLine) {
    return;
  }
  const GeometryData la = GeometryOf(a), lb = GeometryOf(b);
  Vec onA, onB;
  // Lines that pass each other without touching have no common point to turn about. The X axis and
  // a line along Y through the origin share (0, 0, 0); raise the second by 5 and the closest
  // points are 5 apart, so no rule is made.
  if (!ClosestPointsBetweenLines(la.position, la.direction, lb.position, lb.direction, &onA,
                                 &onB) ||
      !onA.IsCoincident(onB)) {
    return;
  }
  // The null vector says that a point is known but no direction.
  CreatePlanarAngleGlobalRotationAxisRule(relation, onA, Vec());
}

// References 0 and 1 must not be null, as they are used unchecked; both callers have tested them
// by then.
bool ConfigureManager2::CreatePlanarAngleGlobalRotationAxisRule(Relation* relation,
                                                                const Vec& axisPoint,
                                                                const Vec& axisDirection) {
  RuleData data(
      RuleTypeDoNotMove,
      {relation->GetReference(0)->GetRefDefPair(), relation->GetReference(1)->GetRefDefPair()},
      Vec(), RuleData::CSysRuleTypeNone, RuleData::PatternRuleTypeNone, nullptr);
  data.SetInternalRuleType(RuleData::InternalRuleTypePlanarAngleGlobalRotation);
  // A null vector cannot be normalised into a direction, so a default Dir takes its place.
  const Dir direction = axisDirection.IsNull() ? Dir() : Dir(axisDirection);
  data.SetPlanarAngleGlobalRotationDetails(axisPoint, direction, relation->GetTag());
  // This flag separates the two forms that share one internal rule type: true for an axis, false
  // for a list of pivot points.
  data.SetPlanarAngleAxisDefined(true);
  ConfigureRule rule(data);
  rule.SetExternallyVisible(false);
  AddRuleThenAddToSolver(rule);
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassPlanarAngleAxis, rule));
  return true;
}

// One rule carries all the pivot positions, and each distinct adjacent entity gets a rule of its
// own. Two pivots with neighbours {A, B} and {B, C} give 1 + 3 = 4 rules in one cluster, and two
// records.
bool ConfigureManager2::CreatePlanarAngleRotationPointRules(
    Relation* relation, ReferenceBase* end, const std::vector<PivotVertexData>& pivots) {
  RuleData data(RuleTypeDoNotMove, {end->GetRefDefPair()}, Vec(), RuleData::CSysRuleTypeNone,
                RuleData::PatternRuleTypeNone, nullptr);
  data.SetInternalRuleType(RuleData::InternalRuleTypePlanarAngleGlobalRotation);
  std::vector<Vec> points;
  for (const PivotVertexData& pivot : pivots) points.push_back(pivot.position);
  data.SetPlanarAngleGlobalRotationPoints(points, relation->GetTag());
  data.SetPlanarAngleAxisDefined(false);
  ConfigureRule pivotRule(data);
  pivotRule.SetExternallyVisible(false);
  int position = -1;
  // The adding is done in two steps here because the records below need the rule's position, which
  // AddRule reports.
  if (AddRule(pivotRule, &position)) AddRuleToSolver(pivotRule);

  std::vector<ConfigureRule> rules{pivotRule};
  std::set<Tag> entities;
  for (const PivotVertexData& pivot : pivots) {
    entities.insert(pivot.adjacentEntities.begin(), pivot.adjacentEntities.end());
  }
  for (Tag entity : entities) {
    ConfigureRule rule = DoNotMove({entity, nullptr});
    // The subtype directs the rule at the entity's axis and not at its whole surface.
    rule.SetRefDefGeometrySubType({entity, nullptr}, GeometrySubtype::kAxis);
    AddRuleThenAddToSolver(rule);
    rules.push_back(rule);
  }
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassRelationEndDataMoving, rules));
  for (const PivotVertexData& pivot : pivots) {
    auto record = std::make_unique<PlanarAngleRotationPoint>();
    record->position = pivot.position;
    record->instance = end->GetInstance();
    // All the records of this end share the position of the one pivot rule, which links each point
    // back to it.
    record->rulePosition = position;
    locks_.planarAngleRotationPoints.push_back(std::move(record));
  }
  return true;
}

}  // namespace ZELMOUNIT017
