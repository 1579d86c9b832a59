// Rules that hold entities rigidly or in place through copies held in rigid sets and through
// construction geometry: an entity kept rigid with the frame of a rigid feature on it, lines or
// axes kept collinear or in a plane, the set under a rigid feature held still, a composite of
// axis locks, a profile vertex kept rigid with its edge, and a connector held still.

#include "gyx/features.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/rules/solver_rule.h"
#include "toolkit/features.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {

namespace {

// Gives null for a null node and for a node that is no geometry.
GeometryBase* AsGeometry(GNode* node) { return dynamic_cast<GeometryBase*>(node); }

// The feature test has to come first: the type is asked only of a tag already known to be a
// feature.
bool IsRigidFeature(int version, Tag tag) {
  return ToolkitIsFeature(version, tag) && ToolkitFeatAskType(version, tag) == GYX_feat_rigid_c;
}

}  // namespace

// ---- Kept rigid with a rigid feature's frame

bool SolverRule::BuildRigidFeatureRule(const RuleData& rule, Components& components) {
  // The order of the pairs is fixed: the entity to be held comes first, the rigid feature second.
  // Any other kind of second entity fails the rule.
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  if (entries.size() < 2) return false;
  const Tag feature = entries[1].first.entity;
  if (!IsRigidFeature(solver_->GetInterfaceVersion(), feature)) return false;
  const RuleData::Entry& under = entries[0];
  // Only a whole layer face takes the plate route. A subtype of such a face, like other entities,
  // goes through its own node below.
  if (under.second == GeometrySubtype::kWhole &&
      solver_->GetInteraction()->FaceIsLayerFace(under.first.entity)) {
    return BuildRigidFeatureLayerFaceRule(rule, components);
  }
  Geometry* node = solver_->GetOrMakeGeometry(under.first, /*addOffsetConstruction=*/true,
                                              rule.GetType() == RuleTypeDoNotMove);
  if (!node) return false;
  // Both axes stay null when the solver has no frame for the feature, and are passed on that way.
  // A frame that exists but lacks one of the axes fails the rule instead.
  GeometryBase* xAxis = nullptr;
  GeometryBase* zAxis = nullptr;
  if (SolverRigidFeature* frame = solver_->FindSolverRigidFeature(feature)) {
    xAxis = frame->GetUnderFrameAxis(feature, CSysRuleTypeXAxis);
    zAxis = frame->GetUnderFrameAxis(feature, CSysRuleTypeZAxis);
    if (!xAxis || !zAxis) return false;
  }
  // The node may belong to no set yet; the helper then makes one at body level.
  return AddRigidFeatureAxesToSet(rule, xAxis, zAxis, node->GetSet(), components);
}

bool SolverRule::BuildRigidFeatureLayerFaceRule(const RuleData& rule, Components& components) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  const Tag face = entries[0].first.entity;
  const Tag feature = entries[1].first.entity;
  Tag plateTag = kNullTag;
  // The tag is looked at apart from the answer: a plate that is found supplies the set even when
  // it does not govern the face. The answer only decides how many axes are tied.
  const bool governed = solver_->IsLayerFaceGovernedByPlate(face, plateTag);
  Plate* plate = plateTag ? solver_->FindPlate(plateTag) : nullptr;
  Set* set = plate ? plate->GetSet() : nullptr;
  // There is no fallback to a body level set here. A layer face without a plate set fails, so the
  // helpers below are always handed a set.
  if (!set) return false;
  SolverRigidFeature* frame = solver_->FindSolverRigidFeature(feature);
  GeometryBase* zAxis = frame ? frame->GetUnderFrameAxis(feature, CSysRuleTypeZAxis) : nullptr;
  // For a governed face only the Z axis is tied to the plate's set, so a missing X axis does not
  // matter and is not even asked for.
  if (governed) {
    if (frame && !zAxis) return false;
    return AddRigidFeatureZAxisToSet(rule, zAxis, set, components);
  }
  GeometryBase* xAxis = frame ? frame->GetUnderFrameAxis(feature, CSysRuleTypeXAxis) : nullptr;
  if (frame && (!xAxis || !zAxis)) return false;
  return AddRigidFeatureAxesToSet(rule, xAxis, zAxis, set, components);
}

// Each axis is copied into the set and kept coincident with its copy. As the copies move with the
// set, the frame has to move with it too.
bool SolverRule::AddRigidFeatureAxesToSet(const RuleData& rule, GeometryBase* xAxis,
                                          GeometryBase* zAxis, Set* set, Components& components) {
  // Reached with a null set only from the general route, when the entity's node is in no set.
  if (!set) set = MakeBodyLevelSetForEntity(rule.GetRefDefPairs()[0].first, true);
  if (!set) return false;
  const Vec& direction = rule.GetTranslateDirOrAxis();
  for (GeometryBase* axis : {xAxis, zAxis}) {
    GeometryBase* copy = CopyIntoSet(axis, set);
    if (!copy) return false;
    // Each axis becomes a component of its own, pairing a copy with its original; one component of
    // four nodes would no longer say which belongs to which.
    components.Append({copy, axis}, DimSysRuleTypeKeepCoincident, direction);
  }
  return true;
}

// Unlike the version for two axes, this one does not make a missing set; the caller has to pass
// one.
bool SolverRule::AddRigidFeatureZAxisToSet(const RuleData& rule, GeometryBase* zAxis, Set* set,
                                           Components& components) {
  GeometryBase* copy = CopyIntoSet(zAxis, set);
  if (!copy) return false;
  components.Append({copy, zAxis}, DimSysRuleTypeKeepCoincident, rule.GetTranslateDirOrAxis());
  return true;
}

// ---- Lines and axes

// Two lines are kept collinear as two coincident unit cylinders on them; a line or an axis is
// kept in a plane as a construction plane through it kept coincident with the plane.
bool SolverRule::BuildConstructionAxisRule(const RuleData& rule, Components& components) {
  if (!solver_ || !solver_->GetInteraction()) return false;
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  DimSysRuleType type = DimSysRuleTypeDoNotMove;
  Vec direction = rule.GetTranslateDirOrAxis();
  GNodeList nodes;
  const bool result = GatherConstructionRuleNodes(rule, type, direction, nodes);
  if (entries.size() < 2 || nodes.size() < 2) return false;

  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  const EntityClass first = kernel.GetGeometricClass(entries[0].first.entity);
  const EntityClass second = kernel.GetGeometricClass(entries[1].first.entity);
  // A cylinder counts as an axis only when the rule refers to its axis subtype. A rule on the
  // cylindrical face itself keeps the nodes as they were gathered.
  const auto isAxis = [&](int index, EntityClass entityClass) {
    return entityClass == EntityClass::kLine || (entityClass == EntityClass::kCylinder &&
                                                 entries[index].second == GeometrySubtype::kAxis);
  };

  if (first == EntityClass::kLine && second == EntityClass::kLine) {
    GeometryBase* cylinders[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
      const RefDefPair& line = entries[i].first;
      solver_->AddEntityToBodyStar(line.entity);
      Vec position;
      Dir axis;
      kernel.GetGeometryData(line.entity, {.position = &position, .direction = &axis});
      // Both cylinders need the same radius: those of radius 1 and 2 could never coincide. With
      // equal radii, coincidence means a shared axis and leaves sliding along it free.
      cylinders[i] = MakeConstruction(EntityClass::kCylinder, position, axis, 1.0);
      if (cylinders[i]) {
        AddBond(DimSysDTypeConcentric, {solver_->FindGeometry(line, false), cylinders[i]});
      }
    }
    // The nodes are swapped only as a pair, since a cylinder against a line would no longer
    // express the rule. If either is missing, the gathered nodes stay.
    if (cylinders[0] && cylinders[1]) {
      nodes[0] = cylinders[0];
      nodes[1] = cylinders[1];
    }
  } else if ((first == EntityClass::kPlane && isAxis(1, second)) ||
             (second == EntityClass::kPlane && isAxis(0, first))) {
    // The plane may come first or second. For a cylinder axis followed by a plane, plane is 1 and
    // axis is 0, so nodes[0] is the one replaced below.
    const int plane = first == EntityClass::kPlane ? 0 : 1;
    const int axis = 1 - plane;
    Vec position;
    Dir normal;
    kernel.GetGeometryData(entries[plane].first.entity,
                           {.position = &position, .direction = &normal});
    // Takes its position and normal from the rule's plane, so it starts out coincident with it,
    // and its instance as well. The 0.0 is the radius, which a plane does not have.
    GeometryBase* construction =
        MakeConstruction(EntityClass::kPlane, position, normal, 0.0, entries[plane].first.instance);
    if (!construction) return false;
    // This bond carries the axis along with the construction plane. Without it the rule would only
    // align two planes and leave the axis free.
    AddBond(DimSysDTypeCoincident, {construction, AsGeometry(nodes[axis])});
    nodes[axis] = construction;
  }
  // Only a successful gather gives a component. The nodes are moved into it and must not be used
  // afterwards.
  if (result) components.Append(std::move(nodes), type, direction);
  return result;
}

// ---- Held still

bool SolverRule::BuildDoNotMoveRigidFeatureUnderRule(const RuleData& rule, Components& components) {
  if (rule.GetRefDefPairs().empty()) return false;
  const RuleData::Entry& entry = rule.GetRefDefPairs()[0];
  Geometry* node = solver_->FindGeometry(entry.first, /*acceptShared=*/false);
  Set* target = node ? node->GetSet() : nullptr;
  // A subtype such as an axis gets its construction geometry before the group is made, but only if
  // the entity has no set and the solver has no such geometry yet. The returned list is not needed
  // here.
  if (entry.second != GeometrySubtype::kWhole && !target &&
      !solver_->GetConstructionGeometry(entry.first, entry.second)) {
    std::vector<GeometryBase*> made;
    solver_->GetOrMakeConstructionGeometry(entry.second, entry.first, made);
  }
  // Without a set of its own, the entity is put alone into a new rigid group, whose body level set
  // is used.
  if (!target) {
    RigidGroup* group = solver_->MakeRigidGroup(std::vector<Tag>{entry.first.entity});
    target = group ? group->GetBodyLevelSet(nullptr) : nullptr;
  }
  if (!target) return false;
  // The component names the set and not the entity's node, so everything held in that set stays
  // still.
  components.Append({target}, DimSysRuleTypeDoNotMove, rule.GetTranslateDirOrAxis());
  return true;
}

// Gives one component per entity, so each is locked by itself. Entities without a node are passed
// over, and the rule succeeds even if none is left.
bool SolverRule::BuildAxisLockingRule(const RuleData& rule, Components& components) {
  for (const RuleData::Entry& entry : rule.GetRefDefPairs()) {
    if (Geometry* node = solver_->FindGeometry(entry.first, /*acceptShared=*/true)) {
      components.Append({node}, DimSysRuleTypeDoNotMove, rule.GetTranslateDirOrAxis());
    }
  }
  return true;
}

bool SolverRule::BuildDoNotMoveConnectorRule(const RuleData& rule, Components& components) {
  Vec direction = rule.GetTranslateDirOrAxis();
  GNodeList nodes;
  if (!GetGNodesForRule(rule, direction, nodes)) return false;
  // All gathered nodes go into a single component, unlike the axis locks above.
  components.Append(std::move(nodes), DimSysRuleTypeDoNotMove, rule.GetTranslateDirOrAxis());
  return true;
}

// ---- A profile vertex rigid with its edge

bool SolverRule::BuildProfileVertexRigidToEdgeRule(const RuleData& rule, Components& components) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  // Pairs that are not a vertex followed by an edge add nothing and still count as success.
  if (entries.size() < 2 || !kernel.IsVertex(entries[0].first.entity) ||
      !kernel.IsEdge(entries[1].first.entity)) {
    return true;
  }
  const RuleData::Entry& vertex = entries[0];
  const RuleData::Entry& edge = entries[1];
  Vec direction = rule.GetTranslateDirOrAxis();

  GNode* vertexNode = GetGNodeForRuleEntity(rule, vertex, direction);
  if (!vertexNode) return false;
  // The vertex has to be in Galtor before it is copied and tied; if it gets no node there, the
  // rule fails.
  vertexNode->AddToGaltor();
  if (!vertexNode->GetGaltorNode()) return false;
  if (vertex.first.instance) solver_->AddEntityToBodyStar(vertex.first.entity);

  Set* target = nullptr;
  GNode* edgeNode = GetGNodeForRuleEntity(rule, edge, direction);
  if (edgeNode) edgeNode->AddToGaltor();
  // There are three outcomes. An edge with a Galtor node uses its own set or a new body level one,
  // an edge with no node at all uses the set of its rigid group, and an edge whose node did not
  // reach Galtor leaves target null and fails.
  if (edgeNode && edgeNode->GetGaltorNode()) {
    if (edge.first.instance) solver_->AddEntityToBodyStar(edge.first.entity);
    GeometryBase* edgeGeometry = AsGeometry(edgeNode);
    target = edgeGeometry ? edgeGeometry->GetSet() : nullptr;
    if (!target) target = MakeBodyLevelSetForEntity(edge.first, /*mustFindBehaviour=*/false);
  } else if (!edgeNode) {
    target = FindRigidGroupSetOfPair({edge.first.entity, nullptr});
  }
  if (!target) return false;

  // The copy sits in the edge's set and moves with it. Keeping the vertex coincident with the copy
  // therefore holds it rigid to the edge without putting the vertex itself into the set.
  GeometryBase* copy = CopyIntoSet(AsGeometry(vertexNode), target);
  if (!copy) return false;
  components.Append({vertexNode, copy}, DimSysRuleTypeKeepCoincident, direction);
  return true;
}

}  // namespace ZELMOUNIT017
