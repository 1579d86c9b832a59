// A solver rule's life: creation, the soft and hard builds, the dispatch on the rule's internal
// kind, the general path that serves the application's rules, the reclassification of coincident
// and rigid rules, and the solve status.

#include "solver/rules/solver_rule.h"

#include <memory>
#include <utility>

#include "foundation/tag_manager.h"
#include "gyx/features.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/geometry.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/features.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {

namespace {

bool IsRigidSet(const GNode* node) { return node && node->IsOfGType(DimSysGTypeSet); }

}  // namespace

// ---- Components

void SolverRule::Components::Append(GNodeList list, DimSysRuleType type, const Vec& direction) {
  nodes.push_back(std::move(list));
  types.push_back(type);
  directions.push_back(direction);
}

void SolverRule::Components::Append(const Components& other) {
  nodes.insert(nodes.end(), other.nodes.begin(), other.nodes.end());
  types.insert(types.end(), other.types.begin(), other.types.end());
  directions.insert(directions.end(), other.directions.begin(), other.directions.end());
}

// ---- Life

SolverRule::SolverRule(Solver* solver, const RuleData& rule) : solver_(solver), rule_(rule) {}

SolverRule::~SolverRule() = default;

SolverRule* SolverRule::Create(Solver* solver, const RuleData& rule, double c1Priority) {
  std::unique_ptr<SolverRule> made(new SolverRule(solver, rule));
  const bool built = rule.GetIsHardRule() ? made->BuildHardRule() : made->BuildRuleNode(c1Priority);
  if (built) return made.release();
  made->RemoveRuleNode();
  return nullptr;
}

bool SolverRule::BuildRuleNode(double c1Priority) {
  if (!solver_ || !solver_->GetInteraction()) return false;
  const bool reclassified = ReclassifyCoincidentRule(rule_);
  // The caller has taken any earlier node out of the solver.
  ruleNode_ = nullptr;

  Components components;
  const bool result = DispatchSoftBuild(reclassified, components);
  // A later merge of these sets rebuilds the rule, so they learn of it even when it failed.
  RegisterOnRigidSets(components);

  if (result && !ruleNode_ && !components.IsEmpty() && components.IsConsistent()) {
    RuleNode* node = RuleNode::Create(solver_->GetDimSys(), components.nodes, components.types,
                                      components.directions, c1Priority);
    if (node) {
      node->AddToGaltor();
      if (node->GetGaltorNode()) ruleNode_ = node;
    }
  }
  solverStatus_ = ruleNode_ ? kSolverStatusRuleNodeMade : kSolverStatusNoRuleNode;
  if (ruleNode_ &&
      rule_.GetInternalRuleType() == RuleData::InternalRuleTypeDualConditionTippingComposite) {
    RegisterWithEntityRules();
  }
  return result;
}

bool SolverRule::DispatchSoftBuild(bool reclassified, Components& components) {
  switch (rule_.GetInternalRuleType()) {
    case RuleData::InternalRuleTypeGeneral:
      return reclassified && BuildGeneralRule(components);
    case RuleData::InternalRuleTypeVertexTipping:
      return BuildVertexTippingRule(rule_, components);
    case RuleData::InternalRuleTypeKeepRigidFeatureUnder:
      return BuildRigidFeatureRule(rule_, components);
    case RuleData::InternalRuleTypeSolverLineAxis:
      return BuildConstructionAxisRule(rule_, components);
    case RuleData::InternalRuleTypeSolverPlate:
      return BuildConnectorPlaneRule(rule_, components);
    case RuleData::InternalRuleTypeDNMRigidFeatureUnder:
      return BuildDoNotMoveRigidFeatureUnderRule(rule_, components);
    case RuleData::InternalRuleTypeDNMAxisLockingComposite:
      return BuildAxisLockingRule(rule_, components);
    case RuleData::InternalRuleTypeKeepProfileVertexRigidToEdge:
      return BuildProfileVertexRigidToEdgeRule(rule_, components);
    case RuleData::InternalRuleTypeDualConditionTippingComposite:
      return BuildTippingCompositeRule(rule_, components);
    case RuleData::InternalRuleTypeKeepThicknessFaceRigidToPlate:
      return BuildThicknessFaceRigidToPlateRule(rule_, components);
    case RuleData::InternalRuleTypeDNRGeneralCornerRowConnectorPlane:
      return BuildGeneralCornerRowPlaneRule(rule_, components);
    case RuleData::InternalRuleTypePlanarAngleGlobalRotation:
      return BuildPlanarAngleRotationRule(rule_, components);
    case RuleData::InternalRuleTypeSlotdogKeepConnectorsParallel:
      return BuildSlotdogConnectorsParallelRule(rule_, components);
    case RuleData::InternalRuleTypeKeepThicknessFaceRigidToConnector:
      return BuildThicknessFaceRigidToConnectorRule(rule_, components);
    case RuleData::InternalRuleTypeKeepWrapCutRigidToConnector:
      return BuildWrapCutRigidToConnectorRule(rule_, components);
    case RuleData::InternalRuleTypeKeepEntityDistance:
      return BuildBendEndCapRule(rule_, components);
    case RuleData::InternalRuleTypeKeepEllipseShape:
      return BuildEllipseShapeRule(rule_, components);
    case RuleData::InternalRuleTypeDNMConnector:
      return BuildDoNotMoveConnectorRule(rule_, components);
    case RuleData::InternalRuleTypeConicControlPoint:
      return BuildConicControlPointRule(rule_, components);
    // These wrap bonds that exist; whether a node was made shows in the solver status.
    case RuleData::InternalRuleTypeSoftEquivalenceClass:
      ruleNode_ = BuildEquivalenceClassSoftRule(rule_);
      return reclassified;
    case RuleData::InternalRuleTypeSoftRelation:
      ruleNode_ = BuildRelationSoftRule(rule_);
      return reclassified;
    // The hard kinds have no soft form.
    case RuleData::InternalRuleTypeKeepCurveHeight:
    case RuleData::InternalRuleTypeKeepCylinderHeight:
    case RuleData::InternalRuleTypeScaleCylinder:
      return false;
  }
  return false;
}

void SolverRule::RegisterOnRigidSets(const Components& components) {
  for (const GNodeList& list : components.nodes) {
    for (GNode* node : list) {
      if (IsRigidSet(node)) solver_->RegisterRuleOnSet(rule_, static_cast<Set*>(node));
    }
  }
}

void SolverRule::RegisterWithEntityRules() {
  for (const RuleData::Entry& entry : rule_.GetRefDefPairs()) {
    const RuleData single(RuleTypeDoNotMove, {entry.first}, Vec(), RuleData::CSysRuleTypeNone,
                          RuleData::PatternRuleTypeNone, nullptr);
    if (SolverRule* own = solver_->FindSolverRule(single)) own->usingComposites_.push_back(this);
  }
}

bool SolverRule::BuildGeneralRule(Components& components) {
  Vec direction = rule_.GetTranslateDirOrAxis();
  GNodeList nodes;
  if (!GetGNodesForRule(rule_, direction, nodes)) return false;
  DimSysRuleType type = DimSysRuleTypeDoNotMove;
  if (!RuleTypeToDimSysRuleType(rule_.GetType(), type)) return false;
  if (!PrepareRuleGeometries(rule_, type, nodes)) return false;
  components.Append(std::move(nodes), type, direction);
  return true;
}

bool SolverRule::BuildHardRule() {
  if (!solver_ || !solver_->GetInteraction()) return false;
  switch (rule_.GetInternalRuleType()) {
    case RuleData::InternalRuleTypeGeneral:
      break;
    case RuleData::InternalRuleTypeKeepCurveHeight:
    case RuleData::InternalRuleTypeKeepCylinderHeight:
    case RuleData::InternalRuleTypeScaleCylinder:
      return BuildHeightLockingBond();
    default:
      return true;
  }

  Vec direction = rule_.GetTranslateDirOrAxis();
  GNodeList nodes;
  if (rule_.GetType() == RuleTypeDoNotMove) {
    const bool gathered = GetGNodesForRule(rule_, direction, nodes);
    for (GNode* node : nodes) node->Fix(true);
    return gathered;
  }
  DimSysRuleType type = DimSysRuleTypeDoNotMove;
  if (!GetGNodesForRule(rule_, direction, nodes) ||
      !RuleTypeToDimSysRuleType(rule_.GetType(), type) ||
      !PrepareRuleGeometries(rule_, type, nodes)) {
    return false;
  }
  hardRuleBond_ = solver_->GetHardOrthoLockingConstruction().CreateRuleBond(rule_, nodes);
  return hardRuleBond_ != nullptr;
}

// ---- Updates

void SolverRule::UpdateRule(Solver::RuleUpdateBehaviour behaviour, double c1Priority) {
  if (!ruleNode_) return;
  switch (behaviour) {
    case Solver::RuleUpdateBehaviourRebuild:
      RebuildRuleNode(c1Priority);
      break;
    case Solver::RuleUpdateBehaviourPriority:
      ruleNode_->SetC1Priority(c1Priority);
      break;
    case Solver::RuleUpdateBehaviourNone:
      break;
  }
}

void SolverRule::RebuildRuleNode(double c1Priority) {
  if (!ruleNode_) return;
  RemoveRuleNode();
  BuildRuleNode(c1Priority);
}

void SolverRule::RemoveRuleNode() {
  if (!ruleNode_) return;
  ruleNode_->RemoveFromGaltor();
  ruleNode_ = nullptr;
  if (solver_) solver_->CountDroppedRuleNode();
}

// ---- Solve status

bool SolverRule::ComputeSolveStatus(SolveStatus& status) const {
  status = SolveStatusSolved;
  bool result = false;
  if (ruleNode_ && (!solver_->IsConfigureAlgorithm2() || ruleNode_->IsConfigured())) {
    status = SolveStatusUndecided;
    if (ruleNode_->UpdateInputStatus(status)) return true;
  }
  for (const SolverRule* composite : usingComposites_) {
    SolveStatus own = SolveStatusSolved;
    result = composite->ComputeSolveStatus(own);
    if (!result) continue;
    if (status == SolveStatusSolved) {
      status = own;
    } else if (own == SolveStatusUndecided) {
      status = SolveStatusUndecided;
      return true;
    }
  }
  return result;
}

// ---- Shared with the builders

bool SolverRule::RuleTypeToDimSysRuleType(RuleType type, DimSysRuleType& dimSysType) {
  switch (type) {
    case RuleTypeDoNotMove:
      dimSysType = DimSysRuleTypeDoNotMove;
      return true;
    case RuleTypeDoNotRotate:
      dimSysType = DimSysRuleTypeDoNotRotate;
      return true;
    case RuleTypeRelativeAngle:
      dimSysType = DimSysRuleTypeRelativeAngle;
      return true;
    case RuleTypeTranslateInDir:
      dimSysType = DimSysRuleTypeTranslate;
      return true;
    case RuleTypeMinimiseTranslation:
      dimSysType = DimSysRuleTypeMinimiseTranslation;
      return true;
    case RuleTypeKeepRadius:
      dimSysType = DimSysRuleTypeKeepRadius;
      return true;
    case RuleTypeKeepMinorRadius:
      dimSysType = DimSysRuleTypeKeepMinorRadius;
      return true;
    case RuleTypeKeepHalfAngle:
      dimSysType = DimSysRuleTypeKeepHalfAngle;
      return true;
    case RuleTypeKeepCoincident:
    case RuleTypeKeepRigid:
    case RuleTypeDoNotSlide:
      dimSysType = DimSysRuleTypeKeepCoincident;
      return true;
    case RuleTypeKeepParallel:
    case RuleTypeKeepPerpendicular:
      dimSysType = DimSysRuleTypeKeepParallel;
      return true;
    case RuleTypeKeepPlanarAngle:
      dimSysType = DimSysRuleTypeKeepPlanarAngle;
      return true;
    case RuleTypeKeepDistance:
      dimSysType = DimSysRuleTypeKeepDistance;
      return true;
    case RuleTypeKeepPatternSpacing:
      dimSysType = DimSysRuleTypeKeepPatternValue;
      return true;
    default:
      dimSysType = DimSysRuleTypeDoNotMove;
      return false;
  }
}

bool SolverRule::GetGNodesForRule(const RuleData& rule, Vec& direction, GNodeList& nodes) {
  if (!solver_ || !solver_->GetInteraction()) return false;
  for (const RuleData::Entry& entry : rule.GetRefDefPairs()) {
    GNode* node = GetGNodeForRuleEntity(rule, entry, direction);
    if (!node) return false;
    node->AddToGaltor();
    if (!node->GetGaltorNode()) return false;
    if (entry.first.instance) solver_->AddEntityToBodyStar(entry.first.entity);
    nodes.push_back(node);
  }
  return true;
}

bool SolverRule::GatherConstructionRuleNodes(const RuleData& rule, DimSysRuleType& type,
                                             Vec& direction, GNodeList& nodes) {
  if (!RuleTypeToDimSysRuleType(rule.GetType(), type) ||
      !GetGNodesForRule(rule, direction, nodes)) {
    return false;
  }
  return rule.GetType() != RuleTypeKeepRigid ||
         PrepareKeepRigidGeometries(rule.GetRefDefPairs(), nodes);
}

GNode* SolverRule::GetGNodeForRuleEntity(const RuleData& rule, const RuleData::Entry& entry,
                                         Vec& direction) {
  const int version = solver_->GetInterfaceVersion();
  const Tag tag = entry.first.entity;

  if (ToolkitIsFeature(version, tag) && ToolkitFeatAskType(version, tag) == GYX_feat_rigid_c) {
    if (rule.GetCSysRuleType() == RuleData::CSysRuleTypeNone) return nullptr;
    SolverRigidFeature* feature = solver_->FindSolverRigidFeature(tag);
    return feature
               ? feature->GetFrameGeometry(tag, static_cast<CSysRuleType>(rule.GetCSysRuleType()),
                                           direction, rule.GetType())
               : nullptr;
  }
  if (ToolkitIsPlate(version, tag)) {
    Plate* plate = solver_->FindPlate(tag);
    if (!plate) return nullptr;
    return rule.GetIsForAsymmetricBond() ? static_cast<GNode*>(plate->GetPlateDirectionGeometry())
                                         : plate->GetSet();
  }
  if (ToolkitIsJoint(version, tag)) {
    Connector* connector = solver_->FindConnector(tag);
    return connector ? connector->GetDefinedGeometry() : nullptr;
  }
  if (rule.GetIsVertexTipping()) return nullptr;
  if (rule.GetType() == RuleTypeKeepPatternSpacing) return GetPatternSpacingNode(rule, tag);
  if (rule.GetPatternRuleType() == RuleData::PatternRuleTypeDoNotMoveOccurrence) {
    return GetPatternOccurrenceSet(rule, tag);
  }
  if (entry.second == GeometrySubtype::kWhole) {
    return solver_->GetOrMakeGeometry(entry.first, /*addOffsetConstruction=*/true,
                                      /*acceptAnyClass=*/rule.GetType() == RuleTypeDoNotMove);
  }
  return solver_->GetOrMakeSubtypeConstruction(entry.first, entry.second);
}

EntityPatternStarBase* SolverRule::FindPatternStar(Tag tag, ObjectType type) const {
  TagManager* tags = solver_->GetInteraction()->GetTagManager();
  auto* pattern = tags ? dynamic_cast<Pattern*>(tags->FindTaggedEntityFromTag(tag)) : nullptr;
  if (!pattern || (type != ObjectType{} && pattern->GetObjectType() != type)) return nullptr;
  return solver_->GetEntityPatternStar(pattern);
}

// The library holds a pattern's spacing through the pattern node that carries it.
GNode* SolverRule::GetPatternSpacingNode(const RuleData& rule, Tag tag) const {
  EntityPatternStarBase* star = FindPatternStar(tag, ObjectType{});
  if (!star) return nullptr;
  switch (rule.GetPatternRuleType()) {
    case RuleData::PatternRuleTypeKeepX:
      return star->GetXPatternNode();
    case RuleData::PatternRuleTypeKeepY:
      return star->GetYPatternNode();
    case RuleData::PatternRuleTypeKeepAxis:
      return star->GetAxisPatternNode();
    default:
      return nullptr;
  }
}

GNode* SolverRule::GetPatternOccurrenceSet(const RuleData& rule, Tag tag) const {
  EntityPatternStarBase* star = FindPatternStar(tag, ObjectTypeRectangularPattern);
  StarElement* element = star ? star->GetStarElement(rule.GetPatternOccurrenceIndex()) : nullptr;
  return element ? element->GetMainSet() : nullptr;
}

bool SolverRule::ReclassifyCoincidentRule(RuleData& rule) {
  if (rule.GetInternalRuleType() != RuleData::InternalRuleTypeGeneral ||
      (rule.GetType() != RuleTypeKeepCoincident && rule.GetType() != RuleTypeKeepRigid)) {
    return true;
  }
  DimSysRuleType type = DimSysRuleTypeDoNotMove;
  Vec direction = rule.GetTranslateDirOrAxis();
  GNodeList nodes;
  const bool result =
      RuleTypeToDimSysRuleType(rule.GetType(), type) && GetGNodesForRule(rule, direction, nodes);
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  if (nodes.empty() || entries.size() < 2) return result;

  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  const EntityClass first = kernel.GetGeometricClass(entries[0].first.entity);
  const EntityClass second = kernel.GetGeometricClass(entries[1].first.entity);
  const bool firstIsAxis =
      first == EntityClass::kCylinder && entries[0].second == GeometrySubtype::kAxis;
  const bool secondIsAxis =
      second == EntityClass::kCylinder && entries[1].second == GeometrySubtype::kAxis;

  if (IsRigidSet(nodes.front()) &&
      ToolkitIsPlate(solver_->GetInterfaceVersion(), entries[0].first.entity)) {
    rule.SetInternalRuleType(RuleData::InternalRuleTypeSolverPlate);
  } else if (first == EntityClass::kLine || second == EntityClass::kLine ||
             (firstIsAxis && second == EntityClass::kPlane) ||
             (secondIsAxis && first == EntityClass::kPlane)) {
    rule.SetInternalRuleType(RuleData::InternalRuleTypeSolverLineAxis);
  }
  return result;
}

// ---- Helpers of the builders

Set* SolverRule::MakeBodyLevelSetForEntity(const RefDefPair& pair, bool mustFindBehaviour) {
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  const bool found =
      Reference::FindBehaviourForEntity(solver_->GetInteraction(), pair.entity, behaviour);
  if (!found && mustFindBehaviour) return nullptr;
  RigidGroup* group = solver_->MakeRigidGroupFromList({RigidGroupEntry{pair, behaviour}}, nullptr);
  return group ? group->GetBodyLevelSet(pair.instance) : nullptr;
}

Set* SolverRule::FindRigidGroupSetOfPair(const RefDefPair& pair) const {
  const Solver::RigidGroupsByPair& groups = solver_->GetRigidGroups();
  const auto at = groups.find(pair);
  if (at == groups.end()) return nullptr;
  for (RigidGroup* group : at->second) {
    if (Set* set = group ? group->GetBodyLevelSet(nullptr) : nullptr) return set;
  }
  return nullptr;
}

GeometryBase* SolverRule::MakeConstruction(EntityClass entityClass, const Vec& position,
                                           const Dir& direction, double radius,
                                           Instance* instance) {
  return solver_->MakeConstructionGeometryFromDefinition(instance, entityClass, position, direction,
                                                         radius, 0.0, 0.0, /*addToSolver=*/true);
}

TypedBond* SolverRule::AddBond(DimSysDType type, const std::vector<GeometryBase*>& geometries,
                               double value) {
  for (const GeometryBase* geometry : geometries) {
    if (!geometry) return nullptr;
  }
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, geometries, value);
  if (bond) solver_->AddBondToGLR(bond);
  return bond;
}

GeometryBase* SolverRule::CopyIntoSet(GeometryBase* geometry, Set* set) {
  GeometryBase* copy = nullptr;
  if (!geometry || !set || !solver_->ConstructGeometryCopy(geometry, copy, nullptr) || !copy) {
    return nullptr;
  }
  set->AddGeometry(copy);
  return copy;
}

}  // namespace ZELMOUNIT017
