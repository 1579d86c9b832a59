// What the second configure algorithm answers while the solver's own configure runs: the next
// rule to try, the direct conditions and supports of the geometry the solver reaches, whether a
// seed was expanded, and the points of a spline. Every answer that adds data hands it to the solver
// at once, so that the solver can use it in the same step.

#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate2.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/node.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/user_curve_data.h"
#include "toolkit/plates.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// An offered rule counts as taken even before the solver has decided it; any other status counts
// as not taken.
bool IsTakenBySolver(ConfigureRule::RuleSolverStatus status) {
  return status == ConfigureManager2::kRuleStatusDecided ||
         status == ConfigureManager2::kRuleStatusOffered;
}

// Adds the seconds of a callback to the behaviour graph's time.
class BehaviourGraphTime {
 public:
  explicit BehaviourGraphTime(Solver* solver) : solver_(solver) {}
  // The clock is read here, so the span covers the whole enclosing scope, including the evaluation
  // of a return expression. With no solver, or a solver without an interaction, the time is
  // dropped.
  ~BehaviourGraphTime() {
    if (solver_ && solver_->GetInteraction()) {
      solver_->GetInteraction()->GetInfoCollector().IncrementBehaviourGraphTime(
          timer_.GetElapsedSeconds());
    }
  }
  // A copy would add the same span a second time when it is destroyed, so copying is ruled out.
  BehaviourGraphTime(const BehaviourGraphTime&) = delete;
  BehaviourGraphTime& operator=(const BehaviourGraphTime&) = delete;

 private:
  Solver* solver_;
  Timer timer_;
};

bool AbortRequestedAt(CodePosition position) {
  // The flag starts as false, so the run goes on unless the call sets it.
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// Whether a class with a fixed relation of this subtype is fixed as a whole.
bool IsClassFixedAsWhole(EquivalenceClassType type, RelationSubtype subtype) {
  // The subtype must fix everything the members share. For example, an axis subtype fixes a
  // same-axis class, but gives false for an identical class, where only the boundary subtype
  // counts.
  switch (type) {
    case EquivalenceClassTypeIdentical:
    case EquivalenceClassTypeSamePlane:
      return subtype == RelationSubtypeBoundary;
    case EquivalenceClassTypeSameAxis:
      return subtype == RelationSubtypeBoundary || subtype == RelationSubtypeAxis;
    case EquivalenceClassTypeSameCentre:
      return subtype == RelationSubtypeBoundary || subtype == RelationSubtypeCentre;
    default:
      return false;
  }
}

// Each wrap cut in turn; the first that fails stops the walk.
template <typename Processor>
bool ProcessWrapCuts(const std::vector<WrapCut*>& wrapCuts, Processor&& process) {
  for (WrapCut* wrapCut : wrapCuts) {
    // Zero means failure. Wrap cuts handled before the failing one are not undone, and an empty
    // list succeeds.
    if (process(wrapCut) == 0) return false;
  }
  return true;
}

}  // namespace

// ---- Rules for the solver ----

RuleNode* ConfigureManager2::NextRule() {
  const BehaviourGraphTime time(GetSolver());
  // The timer is a named local, so it is still running while the graph picks the rule.
  return GetBehaviourGraph()->NextRule();
}

void ConfigureManager2::RuleAssessmentBegin() { const BehaviourGraphTime time(GetSolver()); }

void ConfigureManager2::RuleAssessmentEnd() { const BehaviourGraphTime time(GetSolver()); }

void ConfigureManager2::AddRPFCsysRules(int entity, std::vector<ConfigureRule> rules) {
  for (const ConfigureRule& rule : rules) {
    // Only a rule for which AddRule answers true goes on to the solver.
    if (AddRule(rule)) AddRuleToSolver(rule);
  }
  // An empty list makes no cluster. Otherwise the cluster gets the full list, including rules for
  // which AddRule answered false above.
  if (rules.empty()) return;
  DefineRuleCluster(
      new ConfigureRuleClusterRPFCsysRules(ClusterBehaviourClassRPFCsys, rules, entity));
}

// Before the solver's configure status is known, a rule counts as configured once the solver has
// taken it; afterwards its rule node, or for a hard rule never offered its bond, must say so.
bool ConfigureManager2::IsRuleConfigured(const ConfigureRule& rule) {
  Solver* solver = GetSolver();
  // The entry held in the rule array is used from here on, not the caller's copy; the status, the
  // node and the bond are all looked up through it.
  const ConfigureRule& held = GetRules().GetAddedRule(rule);
  const ConfigureRule::RuleSolverStatus status = held.GetConfigureRuleStatus(solver);
  if (!solver->IsQZHConfigureStatusAvailable()) return IsTakenBySolver(status);
  if (IsTakenBySolver(status)) {
    const RuleNode* node = solver->FindRuleNode(held);
    return node && node->IsConfigured();
  }
  // Reached only when the configure status is available and the rule was neither offered nor
  // decided. A rule that is not hard is then not configured.
  return held.GetIsHardRule() && solver->IsHardRuleBondConfigured(held);
}

bool ConfigureManager2::RuleHasOnlyExcitedGeometry(const ConfigureRule& rule) {
  int position = -1;
  ConfigureRuleArray& rules = GetRules();
  // The position may be used as an index only after this lookup succeeds. A rule that is not held,
  // one not taken by the solver and one without a node all give false.
  if (!rules.GetRulePosition(rule, position)) return false;
  Solver* solver = GetSolver();
  const ConfigureRule& held = rules.GetRuleVector()[position];
  if (!IsTakenBySolver(held.GetConfigureRuleStatus(solver))) return false;
  const RuleNode* node = solver->FindRuleNode(held);
  return node && solver->GetDimSys()->HasOnlyExcitedGeometry(node);
}

void ConfigureManager2::PreventTippingBehaviour(const ConfigureRule& rule) {
  int position = -1;
  // The lookup may have written to the position, so it is set back to -1. A rule that is not held
  // is therefore passed on as -1 in both calls below.
  if (!GetRules().GetRulePosition(rule, position)) position = -1;
  GetTippingRulePriority()->RegisterRuleToPrevent(position);
  GetBehaviourGraph()->RemoveTippingClustersOfRule(position);
}

void ConfigureManager2::ProcessDependentReblendChains() {
  ConfigureConnectionArray& connections = purity_->GetConfigureConnectionArray();
  // Each group of dependent faces is merged by its own call, so separate chains are not joined by
  // this loop.
  for (const std::vector<Tag>& faces : GetDependentReblendChains()) {
    connections.MergeDependentReblendChains(faces);
  }
}

// ---- Direct conditions ----

bool ConfigureManager2::AddDirectConditionsFromRefDefPair(const RefDefPair& pair) {
  // The features of the pair come first. Their failure does not stop the direct conditions below;
  // it is only carried to the return value.
  bool result = AddConnectedComplexProceduralFeatureData(pair.entity);
  std::vector<RefDefPair> pairs;
  ExpandEntityToRefDefPairs(pair, pairs, false);
  Interaction* interaction = GetInteraction();
  for (const RefDefPair& visited : pairs) {
    std::vector<Reference*> references;
    interaction->FindInReferenceMap(visited.entity, visited.instance, references);
    // A pair without one reference of its own ends the visit; the failure of the features is
    // kept rather than reported as success.
    if (references.size() != 1) break;
    // The check is made once for each visited pair, before anything is added for it, so conditions
    // from earlier pairs stay in place after an abort. The aborted result tells this false apart
    // from a failed feature.
    if (AbortRequestedAt(CodePositionBeforeDirectConditions)) {
      SetConfigureResult(ResultTypeAborted);
      return false;
    }
    AddDirectConditionsOfReference(references.front(), visited.entity);
  }
  return result;
}

// The fixed relations on the reference, a fixed supporting behaviour, a fixed class it heads, and
// the blend-radius rules that the entity asks for.
void ConfigureManager2::AddDirectConditionsOfReference(Reference* reference, Tag entity) {
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  for (Relation* relation : relations) {
    // Other relation types are not direct conditions, and a fixed relation whose membership is
    // relaxed for this reference is passed over as well.
    if (relation->GetType() != RelationTypeFixed) continue;
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    ProcessRelationData(relation, nullptr);
  }
  // This test does not depend on the relations above: a reference can be fixed through its
  // supporting behaviour alone.
  if (DetermineSupportingReferenceBehaviour(reference) == RelationEndBehaviourTypeFixed) {
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeFixedEntity, reference, false, 0));
  }
  EquivalenceClass* headed = nullptr;
  RelationSubtype subtype = RelationSubtypeBoundary;
  std::vector<Relation*> fixedRelations;
  // The order of these tests matters. The first call supplies the class, the second fills in the
  // subtype and the fixed relations, and only then can the last one judge the subtype.
  if (reference->IsEquivalenceClassHeadReference(&headed) && headed &&
      IsLockedEquivalenceClass(headed, subtype, &fixedRelations) &&
      IsClassFixedAsWhole(headed->GetType(), subtype)) {
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeFixedEntity, reference, false, 0));
    // Only identical classes are recorded here, along with the relations that fix them. A
    // same-plane class fixed by its boundary gets the found data above and nothing more.
    if (headed->GetType() == EquivalenceClassTypeIdentical && subtype == RelationSubtypeBoundary) {
      fixedClasses_.insert(headed);
      driver_.fixedIdenticalClassRelations.insert(driver_.fixedIdenticalClassRelations.end(),
                                                  fixedRelations.begin(), fixedRelations.end());
    }
  }
  const auto data = blendRadiusChangeRuleData_.find(entity);
  // The rule data is processed only if the entity has an entry whose flag is clear and whose
  // mutual is set.
  if (data != blendRadiusChangeRuleData_.end() && !data->second.flag && data->second.mutual) {
    ProcessBlendRadiusChangeRuleData(entity);
  }
}

// ---- Supports ----

bool ConfigureManager2::AddSupportsFromRefDefPair(const RefDefPair& pair) {
  return ExpandData({pair});
}

bool ConfigureManager2::AddSupportsFromInstance(Instance* instance) {
  // The instance is marked before its bodies are expanded, so a repeat call, even one made during
  // the expansion, returns true without doing the work again.
  if (!driver_.processedObjects.insert(instance).second) return true;
  std::vector<RefDefPair> pairs;
  AddPartBodyRefDefPairs(kNullTag, instance, pairs);
  return ExpandData(pairs);
}

bool ConfigureManager2::AddSupportsFromConnector(Connector* connector) {
  const Tag tag = connector->GetConnectorTag();
  // A connector with a bendless plane skips the completion. For the others it must succeed before
  // connected data and wrap cuts are handled, since a failure returns at once.
  if (!connector->GetBendlessConnectorPlane() && !CompleteConnectorConstruction(*connector)) {
    return false;
  }
  if (!AddConnectedConnectorData(tag)) return false;
  std::vector<WrapCut*> wrapCuts;
  GetInteraction()->ConnectorGetWrapCuts(tag, wrapCuts);
  return ProcessWrapCuts(wrapCuts, [this](WrapCut* wrapCut) { return ProcessWrapCut(wrapCut); });
}

namespace {

// Missing geometry is not pending. Only a cylinder that exists but has no frustum tag yet gives a
// reason to run the feature.
bool IsFrustumPending(const GeometryBase* geometry) {
  return geometry && geometry->GetFrustumGeomTag() == kNullTag;
}

// Gives null alike for a missing plate, a plate without a construction and a construction without
// a heal plane for this connector, so callers need just one test.
Reference* HealPlaneOf(Interaction* interaction, Tag plate, Tag connector) {
  if (plate == kNullTag) return nullptr;
  PlateConstruction* construction = interaction->FindPlateConstruction(plate);
  return construction ? construction->GetHealPlane(connector) : nullptr;
}

}  // namespace

// The parts of a bent connector that its feature, its heal planes and its coordinate system must
// supply. False when the feature could not be processed or the supports it made failed.
bool ConfigureManager2::CompleteConnectorConstruction(Connector& connector) {
  Interaction* interaction = GetInteraction();
  const Tag tag = connector.GetConnectorTag();
  // Both flags are taken before the feature runs. Compared with the tags afterwards, they show
  // which cylinders gained a frustum in this call.
  const bool innerPending = IsFrustumPending(connector.GetInnerCylinderGeometry());
  const bool outerPending = IsFrustumPending(connector.GetOuterCylinderGeometry());
  // The tags start as null, so a side for which no plate is returned simply yields no heal plane.
  Tag plates[2] = {kNullTag, kNullTag};
  ToolkitJointAskPlates(interaction->GetInterfaceVersion(), tag, &plates[0], &plates[1]);
  Reference* healPlanes[2] = {HealPlaneOf(interaction, plates[0], tag),
                              HealPlaneOf(interaction, plates[1], tag)};
  const bool noCsys = interaction->FindCoordinateSystem(tag) == nullptr;

  bool result = true;
  bool changed = false;
  // One missing part is enough to call for the feature; a connector that already has them all goes
  // straight to the constraints.
  if (innerPending || outerPending || noCsys || !healPlanes[0] || !healPlanes[1]) {
    const Tag feature = interaction->DetermineCPFForConnector(tag);
    // A feature already processed is not run again. The result then stays true and the collection
    // below still takes place.
    if (feature != kNullTag && !features_.processedCPFs.contains(feature)) {
      result = ProcessComplexProceduralFeatureData(feature);
    }
    if (result) {
      std::vector<RefDefPair> made;
      // Only geometry that was pending and now has a frustum is collected. If the inner cylinder
      // was pending and the outer already had its tag, a successful feature leaves one pair, for
      // the inner frustum.
      const auto collect = [&made](bool pending, const GeometryBase* geometry) {
        if (pending && geometry && geometry->GetFrustumGeomTag() != kNullTag) {
          made.push_back({geometry->GetFrustumGeomTag(), nullptr});
        }
      };
      collect(innerPending, connector.GetInnerCylinderGeometry());
      collect(outerPending, connector.GetOuterCylinderGeometry());
      for (std::size_t i = 0; result && i < made.size(); ++i) {
        result = AddSupportsFromRefDefPair(made[i]);
      }
      // New frustums count as a change even if expanding one of them failed, so the connector is
      // still put in the behaviour graph below.
      changed = changed || !made.empty();
    }
  }
  // The heal planes and the coordinate system are handled even when the result is already false;
  // the failure is reported only at the end.
  for (int i = 0; i < 2; ++i) {
    // A plate construction may have been made by the feature just processed.
    Reference* healPlane = healPlanes[i] ? healPlanes[i] : HealPlaneOf(interaction, plates[i], tag);
    // An existing constraint for the plate is kept, so repeated calls do not make a second one.
    if (!healPlane || connector.GetHealPlaneAxisCoincidentConstraintForPlate(plates[i])) continue;
    connector.MakeHealPlaneAxisCoincidentConstraint(plates[i], healPlane);
    changed = true;
  }
  // Looked up afresh because the feature may have created it since the first lookup.
  CoordinateSystem* system = interaction->FindCoordinateSystem(tag);
  // The construction needs an X axis and is made once, which the done flag guards.
  if (system && system->GetXAxis() && !connector.GetIsCSysConstructionDone()) {
    connector.MakeCoordinateSystemConstruction(system, plates[0], plates[1]);
    changed = true;
  }
  if (changed) {
    // The system can still be null here, for example when only a heal plane was added.
    GetBehaviourGraph()->AddConnector(tag, connector.GetUpdateAxisOffsetRequired(), system, true);
  }
  return result;
}

bool ConfigureManager2::AddSupportsFromPlateDirectionGeometry(Plate2* plate) {
  Interaction* interaction = GetInteraction();
  const Tag tag = plate->GetPlateTag();
  PlateConstruction* construction = interaction->FindPlateConstruction(tag);
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(interaction->GetInterfaceVersion(), tag, &joints);
  bool result = true;
  for (std::size_t i = 0; result && i < joints.size(); ++i) {
    const Tag feature = interaction->DetermineCPFForConnector(joints[i]);
    if (feature == kNullTag || features_.processedCPFs.contains(feature)) continue;
    // The feature is run to obtain heal planes, so a joint that already has one in this plate does
    // not need it.
    if (construction && construction->GetHealPlane(joints[i])) continue;
    result = ProcessComplexProceduralFeatureData(feature);
  }
  if (!result) return false;
  // A construction missing at the start may have been made by the features above, so it is looked
  // up again.
  if (!construction) construction = interaction->FindPlateConstruction(tag);
  if (construction) {
    // The solver's plate and the behaviour graph get the same heal planes, including those that
    // existed before this call.
    for (Reference* healPlane : construction->GetHealPlanes()) {
      plate->AddHealPlane(healPlane);
      GetBehaviourGraph()->AddHealPlaneToPlate(tag, healPlane);
    }
  }
  std::vector<WrapCut*> wrapCuts;
  interaction->PlateGetWrapCuts(tag, wrapCuts);
  return ProcessWrapCuts(wrapCuts, [this](WrapCut* wrapCut) { return ProcessWrapCut(wrapCut); });
}

bool ConfigureManager2::AddSupportsFromCFConstructionGeometry(Plate2* plate,
                                                              ContourFlange* flange) {
  // Without a plate the whole flange is one position: a flange with 4 rows is processed with the
  // row values 0 and 4.
  if (!plate) return ProcessContourFlangePosition({flange, {0, flange->GetNumRows()}});
  const std::vector<ContourFlangePosition>* positions =
      GetContourFlangePlatePositions(plate->GetPlateTag());
  // A plate with no recorded positions has nothing to add, which counts as success.
  if (!positions) return true;
  bool result = false;
  for (std::size_t i = 0; !result && i < positions->size(); ++i) {
    // Positions of other flanges are skipped, and the walk ends at the first success. If positions
    // exist but none belongs to this flange, or each of its positions fails, the answer is false.
    if ((*positions)[i].first == flange) result = ProcessContourFlangePosition((*positions)[i]);
  }
  return result;
}

bool ConfigureManager2::AddSupportsFromPlateConnector(Plate2*, Tag connector) {
  std::vector<WrapCut*> wrapCuts;
  // The connector's wrap cuts are the only supports added here; its construction is not completed
  // as it is in AddSupportsFromConnector.
  GetInteraction()->ConnectorGetWrapCuts(connector, wrapCuts);
  return ProcessWrapCuts(wrapCuts, [this](WrapCut* wrapCut) { return ProcessWrapCut(wrapCut); });
}

bool ConfigureManager2::AddSupportsFromFacePatternOccurrence(Pattern* pattern, int occurrence) {
  if (GetInteraction()->IsStructureSupportedForSparseSolving(pattern)) {
    ProcessFacePatternPosition(PatternPosition(pattern, occurrence, -1));
  }
  // An unsupported pattern adds nothing and is not a failure; the outcome of the processing is not
  // reported either.
  return true;
}

bool ConfigureManager2::AddSupportsFromLoop(Loop* loop) {
  ReferenceBase* reference = GetInteraction()->FindInRefDefPairMap(loop, nullptr);
  // A loop without a reference has no users and so no supports to add.
  if (!reference) return true;
  std::vector<Object*> users;
  reference->GetObjects(users);
  for (Object* user : users) {
    // The cast below is valid only for relations, so any other user ends the walk with false.
    // Relations met before it have already been processed.
    if (user->GetObjectType() != ObjectTypeRelation) return false;
    if (!ProcessRelationData(static_cast<Relation*>(user), nullptr)) return false;
  }
  return true;
}

// ---- Seeds and curve data ----

bool ConfigureManager2::CheckSeedProcessedByAddSupports(const RefDefPair& pair) {
  // This only looks up the set and never starts an expansion.
  return expansion_.processedForExpandData.contains(pair);
}

// The points of a spline that do not follow it purely become solver geometry; the middle control
// point of a conic always does. A point whose own reference has gone, and its kernel point with
// it, has nothing to give the solver.
bool ConfigureManager2::CollectAdditionalCurveData(const RefDefPair& curve,
                                                   DimSysUserCurveData& data) {
  Interaction* interaction = GetInteraction();
  Reference* reference = interaction->FindInReferenceMap(curve.entity, curve.instance);
  if (!reference) return true;
  const bool conic =
      interaction->GetSLBUtils().GetGeometricClass(curve.entity) == EntityClass::kConic;
  std::vector<Object*> users;
  reference->GetObjects(users);
  for (Object* user : users) {
    if (user->GetObjectType() == ObjectTypeInterpolationPoint) {
      auto* point = static_cast<InterpolationPoint*>(user);
      if (!point->GetPointReference()) continue;
      const Tag vertex = point->GetVirtualPointTag();
      // False here means the point follows the curve purely, so the solver needs no geometry of
      // its own for it.
      if (!purity_->ExpandPureAndGetResult(vertex)) continue;
      data.AddInterpolationPoint(point->GetPointReference()->GetRefDefPair(), point->GetIndex());
      AddG1G2IndicesFromInterpolationPoint(point, data);
      // The graph entry is made only for points handed to the solver, and ties the vertex to its
      // curve.
      GetBehaviourGraph()->AddTopological(vertex, {vertex, curve.entity});
    } else if (user->GetObjectType() == ObjectTypeControlPoint) {
      auto* point = static_cast<ControlPoint*>(user);
      if (!point->GetPointReference()) continue;
      const Tag vertex = point->GetVirtualPointTag();
      // On a conic, the point with U index 1 and V index 0 is the middle one. Points 0 and 2 of
      // the same conic still have to pass the purity test.
      const bool conicMiddle = conic && point->GetUIndex() == 1 && point->GetVIndex() == 0;
      // For the middle point of a conic the test stops early, so its purity is not expanded at
      // all.
      if (!conicMiddle && !purity_->ExpandPureAndGetResult(vertex)) continue;
      // Only the U index is passed on; the V index serves just to recognise the middle point.
      data.AddControlPoint(point->GetPointReference()->GetRefDefPair(), point->GetUIndex());
      AddG1G2IndicesFromControlPoint(point, data);
      GetBehaviourGraph()->AddTopological(vertex, {vertex, curve.entity});
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
