// Features in configure: the rules that slotdogs and rigid procedural features carry, the complex
// procedural features whose construction objects the application describes, which of them must
// be recreated after the solve, and the ribbon breakers and mirrors prepared before it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cache/model_data_cache.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/expansion_timer.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "features/slotdog.h"
#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "toolkit/connectors.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"
#include "zelmo/callback_records.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The toolkit's kinds of feature and joint that these steps tell apart.
constexpr GYX_feat_type kRigidFeatureType = GYX_feat_rigid_c;
// The one kind of joint whose radius is compared with its bend face's.
constexpr GYX_joint_axis kComparedJointAxis = GYX_joint_axis_inside_offset_c;
// An absolute limit, compared strictly: radii that differ by 1e-9 count as equal, radii that
// differ by 1e-7 do not.
constexpr double kJointRadiusTolerance = 1e-8;

// What a toolkit feature's attribute asks of its coordinate system.
constexpr int kConstrainedPlacement = 1;

// The flag starts as false, so the work goes on unless the call raises it.
bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// Fills in a default vector, so that callers name just the pair, the type and, for coordinate
// systems, the index and the part of the system that is meant.
ConfigureRule MakeRule(const RefDefPair& pair, RuleType type, int index = -1,
                       RuleData::CSysRuleType csys = RuleData::CSysRuleTypeNone) {
  return ConfigureRule(pair, type, Vec(), index, csys);
}

// The same rule, but marked as not externally visible. It suits rules that configure needs for
// itself.
ConfigureRule MakeHiddenRule(const RefDefPair& pair, RuleType type, int index = -1,
                             RuleData::CSysRuleType csys = RuleData::CSysRuleTypeNone) {
  ConfigureRule rule = MakeRule(pair, type, index, csys);
  rule.SetExternallyVisible(false);
  return rule;
}

}  // namespace

// ---- Slotdogs

bool ConfigureManager2::GenerateSlotdogRules(const Slotdog& slotdog) {
  // The ends get one cluster of size rules and one of general rules, on top of the parallel rule
  // where the slotdog has parallel connectors. The value returned is that of the parallel rule;
  // the other rules do not affect it.
  bool result = true;
  if (slotdog.HasParallelConnectors()) result = GenerateSlotdogParallelRule(slotdog);

  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> faces = slotdog.GetAxialEnds();
  // Two ends are put in order of identifier, so the rules come out in the same order whichever way
  // round the slotdog lists them. Ends with identifiers 40 and 12 are handled as 12, then 40.
  if (faces.size() >= 2 &&
      utils.EntityGetIdentifier(faces[1]) < utils.EntityGetIdentifier(faces[0])) {
    faces = {faces[1], faces[0]};
  }

  std::vector<ConfigureRule> sizeRules;
  const auto addSizeRule = [&](Tag face, RuleType type) {
    const ConfigureRule rule = MakeRule({face, nullptr}, type);
    // A rule that AddRule turns down does not go to the solver, but it still becomes a member of
    // the cluster.
    if (AddRule(rule)) AddRuleToSolver(rule);
    sizeRules.push_back(rule);
  };
  // The geometry of the first end chooses the size rules for all of them. Without ends the class
  // is kNone and no size rule is made.
  switch (faces.empty() ? EntityClass::kNone : utils.GetGeometricClass(faces.front())) {
    case EntityClass::kCylinder:
      if (faces.size() >= 2) {
        // The smaller cylinder gets its rule first: with radii 3 and 5 the 3 leads. Equal radii
        // keep the order by identifier.
        const bool secondSmaller = utils.GetRadius(faces[1]) < utils.GetRadius(faces[0]);
        addSizeRule(faces[secondSmaller ? 1 : 0], RuleTypeKeepRadius);
        addSizeRule(faces[secondSmaller ? 0 : 1], RuleTypeKeepRadius);
      }
      break;
    case EntityClass::kCone:
      for (const Tag face : faces) addSizeRule(face, RuleTypeKeepHalfAngle);
      // A second loop, so that all half angle rules stand in the cluster before the rules against
      // sliding.
      for (const Tag face : faces) addSizeRule(face, RuleTypeDoNotSlide);
      break;
    default:
      break;
  }
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassSlotdogRadius, sizeRules));

  std::vector<ConfigureRule> generalRules;
  std::vector<RefDefPair> pairs;
  for (const Tag face : faces) {
    ConfigureRule rule = MakeHiddenRule({face, nullptr}, RuleTypeDoNotMove);
    // The rule holds the axis of the end face and not its surface. The distance rule below is put
    // on the axes in the same way.
    rule.SetRefDefGeometrySubType({face, nullptr}, GeometrySubtype::kAxis);
    if (AddRule(rule)) AddRuleToSolver(rule);
    generalRules.push_back(rule);
    pairs.push_back({face, nullptr});
  }
  // One rule spans all the ends together, while the rules against moving are made for each end
  // separately.
  ConfigureRule distance(pairs, RuleTypeKeepDistance, Vec(), -1);
  for (const RefDefPair& pair : pairs)
    distance.SetRefDefGeometrySubType(pair, GeometrySubtype::kAxis);
  if (AddRule(distance)) AddRuleToSolver(distance);
  generalRules.push_back(distance);
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassSlotdogGeneral, generalRules));
  return result;
}

bool ConfigureManager2::GenerateSlotdogParallelRule(const Slotdog& slotdog) {
  Solver* solver = GetSolver();
  // The rule is about the connectors as a set, so its one pair names no entity. The solver's
  // slotdog identifies it instead, or null when there is no solver.
  RuleData data(RuleTypeDoNotRotate, {{kNullTag, nullptr}}, Vec(), RuleData::CSysRuleTypeNone,
                RuleData::PatternRuleTypeNone,
                solver ? solver->GetSolverSlotdog(slotdog) : nullptr);
  data.SetInternalRuleType(RuleData::InternalRuleTypeSlotdogKeepConnectorsParallel);
  ConfigureRule rule(data);
  rule.SetExternallyVisible(false);
  if (AddRule(rule)) AddRuleToSolver(rule);
  DefineRuleCluster(new ConfigureRuleClusterSlotdogParallel(
      ClusterBehaviourClassKeepSlotdogParallel, rule, slotdog.GetId()));
  return true;
}

// ---- Rigid procedural features and their coordinate systems

void ConfigureManager2::GenerateRPFCsysRules(Tag system, Tag under, int index) {
  // The rules are only collected here and are handed over together at the end, where
  // AddRPFCsysRules receives them even if there are none.
  std::vector<ConfigureRule> rules;
  const auto add = [&](RuleType type, RuleData::CSysRuleType csys) {
    rules.push_back(MakeHiddenRule({system, nullptr}, type, index, csys));
  };
  if (const Tag attribute = CoordinateSystem::FindAttribute(interaction_, system);
      attribute != kNullTag) {
    CSysAttribData data(attribute, interaction_);
    const bool known = interaction_->FindCoordinateSystem(system) != nullptr;
    // A system that the interaction does not know has its data validated against the under first.
    // For a known one that step is skipped.
    if (data.ReadAttributeData() && (known || data.ValidateData(under)) &&
        data.constrainingType == kConstrainedPlacement) {
      // An axis at index 2 holds the system against moving and rotating; one at index 0 adds a
      // rule against rotating. With both present there are three rules. Index 1 is not consulted.
      if (data.axes[2].present) {
        add(RuleTypeDoNotMove, RuleData::CSysRuleTypeAxisZ);
        add(RuleTypeDoNotRotate, RuleData::CSysRuleTypeAxisZ);
      }
      if (data.axes[0].present) add(RuleTypeDoNotRotate, RuleData::CSysRuleTypeAxisX);
    }
  }
  Tag replacement = kNullTag;
  Solver* solver = GetSolver();
  // The lookup has to name an actual replacement. An under that is reported as being replaced, but
  // with a null tag, adds no rule.
  if (ReplacementLookup* lookup = solver ? solver->GetReplacementLookup() : nullptr;
      lookup && lookup->IsBeingReplaced(under, &replacement) && replacement != kNullTag) {
    add(RuleTypeTranslateInDir, RuleData::CSysRuleTypeOrigin);
  }
  AddRPFCsysRules(system, rules);
}

// Ties one under to one feature. The cluster also notes whether the under has a rigid feature, and
// it holds the behaviour graph.
void ConfigureManager2::GenerateKeepRigidFeatureUnderRule(Tag under, Tag feature) {
  const ConfigureRule rule = ConfigureRule::CreateKeepRigidFeatureUnderRule(under, feature);
  auto* cluster = new ConfigureRuleClusterRPFRigityRules(
      ClusterBehaviourClassRPFCsys, {rule}, feature, {under},
      interaction_->TopolHasRigidFeature(under), GetBehaviourGraph());
  if (AddRule(rule)) AddRuleToSolver(rule);
  DefineRuleCluster(cluster);
}

// True also covers the cases with nothing to do: no system, a stale one, or one handled before. In
// those cases the next list is not extended.
bool ConfigureManager2::AddConnectedBodyCoordinateSystem(const RefDefPair& pair,
                                                         std::vector<RefDefPair>* next) {
  CoordinateSystem* system = nullptr;
  if (!GetBodyCoordinateSystemOfEntity(pair.entity, &system) || !system) return true;
  // The identifier is entered before staleness is tested, so a stale system is not looked at again
  // either.
  if (!expansion_.processedConnectedObjects.insert(system->GetId()).second || system->IsStale()) {
    return true;
  }

  std::vector<Tag> entities;
  system->AppendMainBodyRigidTopolsAndGeoms(entities);
  system->AppendReferenceEntities(entities);
  // Only a refusal by the solver stops the caller; a relaxed record is just left out.
  const ConfigureFoundData record(ConfigureFoundDataTypeBodyCoordinateSystem, system, entities,
                                  false, 0);
  const bool taken = interaction_->GetFoundDataManager().IsConfigureFoundDataRelaxed(record) ||
                     AddFoundDataThenAddToSolver(record);

  // The behaviour graph and the next list get the entities whether or not the solver took the
  // record. The refusal is reported only through the return value.
  std::vector<RefDefPair> pairs;
  for (const Tag entity : entities) pairs.push_back({entity, nullptr});
  GetBehaviourGraph()->AddBodyCoordinate(pairs);
  if (next) next->insert(next->end(), pairs.begin(), pairs.end());
  return taken;
}

// Handles the features that depend on the entity. The one that follows handles the feature the
// entity belongs to. Repeated calls cost little, since a feature already processed returns at
// once.
void ConfigureManager2::AddConnectedRPFData(Tag entity) {
  std::vector<Tag> features;
  interaction_->EntityGetDependentRigidFeatures(entity, features);
  for (const Tag feature : features) ProcessRigidProceduralFeatureData(feature);
}

void ConfigureManager2::AddConnectedRPFDataFromTopology(Tag entity, std::vector<RefDefPair>* next) {
  const Tag feature = interaction_->TopolGetRigidFeature(entity);
  if (feature == kNullTag) return;
  InfoCollector& timers = interaction_->GetInfoCollector();
  const bool inSupports = ExpansionTimer::IsInsideSolverConfigure(*this);

  Timer purityTimer;
  // An impure entity has its feature processed. A pure one skips that, but the entities of the
  // feature are still collected for the caller below.
  const bool impure = GetPurityManager().ExpandPureAndGetResult(entity);
  timers.IncrementExpandRigidRPFDataFromTopologyShouldAddEntToSolverTime(
      purityTimer.GetElapsedSeconds(), inSupports);
  if (impure) {
    Timer processTimer;
    ProcessRigidProceduralFeatureData(feature);
    timers.IncrementExpandRigidRPFDataFromTopologyProcessRPFTime(processTimer.GetElapsedSeconds(),
                                                                 inSupports);
  }
  // Callers that only want the feature processed pass null here, as SetupRPFUnderFace does.
  if (next) {
    Timer collectTimer;
    CollectAllRPFEntities(feature, *next);
    timers.IncrementExpandRigidRPFDataFromTopologyCollectAllRPFsTime(
        collectTimer.GetElapsedSeconds(), inSupports);
  }
}

// Reaches rigid features through coordinate systems placed on them. Systems attached to the pair
// itself come first, then, for a face, those filed under its parent body.
void ConfigureManager2::AddConnectedRPFDataFromConnectedCSys(const RefDefPair& pair,
                                                             std::vector<RefDefPair>* next) {
  std::vector<CoordinateSystem*> systems;
  GetCoordinateSystemsOfRefDefPair(pair, systems);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (utils.IsFace(pair.entity)) {
    const auto& byBody = GetAuxiliaryBodyToCSysMap();
    if (const auto at = byBody.find(interaction_->EntityGetParentBody(pair.entity));
        at != byBody.end()) {
      systems.insert(systems.end(), at->second.begin(), at->second.end());
    }
  }
  std::vector<Tag> features;
  for (const CoordinateSystem* system : systems) {
    CoordinateSystemKind kind{};
    // A system counts only if its kind can be told and is that of a rigid feature. The entity
    // behind it must also be of the rigid feature type.
    if (!system->GetEntityKind(kind) || kind != CoordinateSystemKind::kRigidFeature) continue;
    const Tag feature = system->GetCoordinateSystemEntity();
    if (ToolkitFeatAskType(interaction_->GetVersion(), feature) != kRigidFeatureType) continue;
    features.push_back(feature);
    ProcessRigidProceduralFeatureData(feature);
  }
  if (!next) return;
  // A loop of its own, so that every feature found has been processed before any entities are
  // collected for the next step.
  for (const Tag feature : features) CollectAllRPFEntities(feature, *next);
}

// Adds a rule against moving for a planar under; others are ignored. If the search finds a further
// under for stacking, the cluster records that tag, otherwise a plain cluster holds the rule.
void ConfigureManager2::AddDNMToFeatureUnderSet(int version, Tag feature, Tag under) {
  if (interaction_->GetSLBUtils().GetGeometricClass(under) != EntityClass::kPlane) return;
  const ConfigureRule rule = ConfigureRule::CreateDNMRigidFeatureUnderRule(under, feature);
  Tag stacking = kNullTag;
  ConfigureRuleCluster* cluster = nullptr;
  if (ToolkitFeatFindUnderOfUnderFeat(
          version, feature, interaction_->GetFeatureMultipleBodyParameters(feature), stacking)) {
    cluster = new ConfigureRuleClusterRPFPlanarUnderStacked(ClusterBehaviourClassRPFDoNotMoveUnder,
                                                            {rule}, stacking, feature, under);
  } else {
    cluster = new ConfigureRuleCluster(ClusterBehaviourClassRPFDoNotMoveUnder, rule);
  }
  if (AddRule(rule)) AddRuleToSolver(rule);
  DefineRuleCluster(cluster);
}

// Returns the index of the rule just added, which is the old size of the list. Going from 7 rules
// to 8 gives 7. If the count did not grow by exactly one, as with an under that is not planar, the
// largest value signals it.
std::uint64_t ConfigureManager2::TestAddDNMToFeatureUnderSet(int version, Tag feature, Tag under) {
  const std::uint64_t before = GetRules().GetRuleVector().size();
  AddDNMToFeatureUnderSet(version, feature, under);
  const std::uint64_t after = GetRules().GetRuleVector().size();
  return after == before + 1 ? before : std::numeric_limits<std::uint64_t>::max();
}

void ConfigureManager2::ProcessRigidProceduralFeatureData(Tag feature) {
  // Entered before the work starts. SetupRPFUnderFace calls back here for features further along,
  // and without this entry features that depend on one another would recurse without end.
  if (!features_.processedRigidProceduralFeatures.insert(feature).second) return;
  ConfigureFoundData record(ConfigureFoundDataTypeProceduralFeature, feature, false, 0);
  const bool impliedNcs = impliedNcsRpfs_.contains(feature);
  record.SetIsImpliedNCSRPF(impliedNcs);
  // Switched off on the record. The rules for the under face are made separately at the end of
  // this method.
  record.SetDefineRPFUnderRigidity(false);
  GetBehaviourGraph()->AddRPF(feature);
  // If the solver does not take the record, none of the rules below are made. The feature still
  // counts as processed.
  if (!AddFoundDataThenAddToSolver(record)) return;

  Tag face = kNullTag;
  // The rules need an analytic face to stand on. Without one the feature keeps just its record.
  if (!interaction_->GetRigidFeatureFirstAnalyticFace(feature, face) || face == kNullTag) return;
  ConfigureRule rule = MakeHiddenRule({face, nullptr}, RuleTypeDoNotMove);
  rule.SetIsForAsymmetricBond(true);
  if (AddRule(rule)) AddRuleToSolver(rule);
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassAsymmetricActivationRPF, rule));
  SetupRPFUnderFace(face, feature, impliedNcs);
  GenerateRPFCsysRules(feature, face, 0);
}

// Prepares what the feature rests on, then follows dependent features onward. A face that is not
// rigid in the feature ends it here, with no rules and no further features.
void ConfigureManager2::SetupRPFUnderFace(Tag face, Tag feature, bool withoutKeepRigidRules) {
  if (!IsFaceRigidInRPF(face, feature, false, true)) return;
  // A layer face brings in its whole plate. Another face brings in the rigid feature it belongs
  // to, and the face itself is held if it is planar.
  if (interaction_->FaceIsLayerFace(face)) {
    const Tag plate = interaction_->FaceGetPlate(face);
    ProcessPlateData(plate);
    AddDNMToPlate(plate);
  } else {
    AddConnectedRPFDataFromTopology(face, nullptr);
    AddDNMToFeatureUnderSet(interaction_->GetVersion(), feature, face);
  }
  // Features whose coordinate system is implied are passed in with this switched off and get no
  // rule that keeps the under rigid.
  if (!withoutKeepRigidRules) GenerateKeepRigidFeatureUnderRule(face, feature);

  std::vector<Tag> firsts;
  ToolkitFeatAskFirstTopolsCallback(interaction_->GetVersion(), feature,
                                    interaction_->GetFeatureMultipleBodyParameters(feature),
                                    firsts);
  for (const Tag topology : firsts) {
    std::vector<Tag> dependents;
    interaction_->EntityGetDependentRigidFeatures(topology, dependents);
    // This leads back into the processing of rigid features, and so along a chain of them. It ends
    // because each feature is processed once.
    for (const Tag dependent : dependents) ProcessRigidProceduralFeatureData(dependent);
  }
}

bool ConfigureManager2::QueryPlateOfFace(int version, Tag face, Tag feature) {
  const ZELMOBody body = interaction_->EntityGetParentBody(feature);
  FeatureMultipleBodyParameters& parameters =
      interaction_->GetFeatureMultipleBodyParameters(feature);
  Tag under = kNullTag;
  // A body that has plates is asked for a layer face under the feature. Without plates, the face
  // has to be planar and the feature has to have a planar under. The under that is found is not
  // passed on; only the success counts.
  if (!body.IsNull() && body.FindPlatesById(version, 0, nullptr) > 0) {
    return ToolkitFeatFindLayerFaceUnder(version, feature, parameters, under);
  }
  return interaction_->GetSLBUtils().IsPlanarFace(face) &&
         ToolkitFeatFindPlanarUnder(version, feature, parameters, under);
}

// ---- Complex procedural features

bool ConfigureManager2::AddConnectedComplexProceduralFeatureData(Tag entity) {
  // An entity is examined once; asked again, it answers as it did the first time.
  if (!features_.processedComplexProceduralFeatures.insert(entity).second) {
    return !features_.failedComplexProceduralFeatureEntities.contains(entity);
  }
  if (ExamineComplexProceduralFeatures(entity)) return true;
  // Failures have a set of their own, because the other one says only that an entity has been
  // examined, not how it ended.
  features_.failedComplexProceduralFeatureEntities.insert(entity);
  return false;
}

// Goes through five sources of complex features in turn: the owner, the dependents, bend
// constructions, plate constructions and the references of the entity. The first failure ends it,
// and the time of the stage that failed is not recorded.
bool ConfigureManager2::ExamineComplexProceduralFeatures(Tag entity) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Edges, vertices and entities with a body coordinate system have nothing to examine. They
  // answer true so that the expansion can go on.
  if (utils.IsEdge(entity) || utils.IsVertex(entity)) return true;
  if (GetBodyCoordinateSystemOfEntity(entity)) return true;
  InfoCollector& timers = interaction_->GetInfoCollector();
  const bool inSupports = ExpansionTimer::IsInsideSolverConfigure(*this);

  Timer direct;
  const Tag owner = interaction_->TopolGetComplexFeature(entity);
  // The owner is processed only if the entity remains variational and is not a corner thickness
  // face. Otherwise this stage passes without touching it.
  if (owner != kNullTag && interaction_->TopolIsRemainVariational(entity) &&
      !interaction_->IsCornerThicknessFace(entity) && !ProcessComplexProceduralFeatureData(owner)) {
    return false;
  }
  timers.IncrementExpandAddConnectedDirectCPFDataTime(direct.GetElapsedSeconds(), inSupports);

  Timer dependent;
  if (!AddConnectedDependentCPFData(entity)) return false;
  timers.IncrementExpandAddConnectedDependentCPFDataTime(dependent.GetElapsedSeconds(), inSupports);

  Timer bends;
  std::vector<BendConstruction*> constructions;
  GetBendConstructionsOfRefDefPair({entity, nullptr}, constructions);
  for (const BendConstruction* construction : constructions) {
    const Tag feature = construction->DetermineCPF();
    if (feature != kNullTag && !ProcessComplexProceduralFeatureData(feature)) return false;
  }
  timers.IncrementExpandAddConnectedBendConstructionCPFDataTime(bends.GetElapsedSeconds(),
                                                                inSupports);

  Timer plates;
  if (!AddConnectedPlateConstructionCPFData(entity)) return false;
  timers.IncrementExpandAddConnectedPlateConstructionCPFDataTime(plates.GetElapsedSeconds(),
                                                                 inSupports);

  Timer shared;
  if (!AddAllCPFsThatShareSeedGeometry(entity)) return false;
  timers.IncrementExpandAddAllCPFsThatShareSeedGeometryTime(shared.GetElapsedSeconds(), inSupports);
  return true;
}

bool ConfigureManager2::AddConnectedDependentCPFData(Tag entity) {
  std::vector<Tag> features;
  interaction_->EntityGetDependentComplexFeatures(entity, features);
  // Ordered by identifier and then by tag, so the tags do not set the order. With tags 90 and 70
  // whose identifiers are 3 and 8, the feature with tag 90 goes first.
  std::set<std::pair<int, Tag>> ordered;
  for (const Tag feature : features) ordered.emplace(ToolkitFeatAskIdentifier(feature), feature);
  for (const auto& [identifier, feature] : ordered) {
    if (!ProcessComplexProceduralFeatureData(feature)) return false;
  }
  return true;
}

bool ConfigureManager2::AddConnectedPlateConstructionCPFData(Tag entity) {
  const RefDefPair pair{entity, nullptr};
  std::vector<PlateConstruction*> constructions;
  GetPlateConstructionsOfRefDefPair(pair, constructions);
  for (const PlateConstruction* construction : constructions) {
    std::map<Tag, std::vector<Reference*>> byFeature;
    construction->DetermineCPFs(byFeature);
    for (const auto& [feature, references] : byFeature) {
      // A construction may serve several features. Only those with a reference to this very
      // entity, and without an instance, are processed.
      const bool uses = std::ranges::any_of(references, [&](const Reference* reference) {
        return reference && reference->GetRefDefPair() == pair;
      });
      if (uses && !ProcessComplexProceduralFeatureData(feature)) return false;
    }
  }
  return true;
}

bool ConfigureManager2::AddAllCPFsThatShareSeedGeometry(Tag entity) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, entity, references);
  FeatureMultipleBodyParameters& parameters =
      interaction_->GetFeatureMultipleBodyParameters(entity);
  const ZELMOBody body = interaction_->EntityGetParentBody(entity);
  for (const Reference* reference : references) {
    if (!reference) return false;
    for (const int identifier : reference->GetUsingFeaturesGYXIdentifiers()) {
      std::vector<Tag> found;
      body.FindFeatures(identifier, parameters, found);
      // An identifier has to lead to exactly one feature in the body of the entity. None or
      // several count as a failure, since the feature meant cannot be told.
      if (found.size() != 1 || !ProcessComplexProceduralFeatureData(found.front())) return false;
    }
  }
  return true;
}

// Lets the callback describe the feature, takes over the objects it made, and then records the
// feature with the pairs that were used. False comes back only from the callback steps, not from
// adding the record.
bool ConfigureManager2::ProcessComplexProceduralFeatureData(Tag feature) {
  if (!features_.processedCPFs.insert(feature).second) return true;
  // Bound to the entry for this feature, which is created here. It stays empty when no callback is
  // allowed, and the record below then carries no entities.
  RefDefPairSet& moveData = features_.cpfMoveData[feature];

  if (IsCPFConstructionCallbackAllowed(feature)) {
    ZELMO::Array<int> created;
    ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>> equations;
    const ResultType callback = CPFConstructionCallback(feature, created, equations);
    if (callback != ResultTypeOk) {
      SetConfigureResult(callback);
      return false;
    }
    const std::vector<int> objects = created.AsVector();
    // New construction objects make the excluder's list out of date. Their tags are added only if
    // the analysis finds faces on the feature, but the rebuild is asked for in either case.
    if (!objects.empty()) {
      OrtholockFaceExcluder& excluder = *ortholockExcluder_;
      std::vector<Tag> faces;
      if (ToolkitFeatureFaceAnalysis(interaction_->GetVersion(), feature,
                                     interaction_->GetFeatureMultipleBodyParameters(feature),
                                     faces) > 0) {
        excluder.AddCPFConstructionTags(created);
      }
      excluder.RequestRebuildAndClearExcludedList();
    }

    std::vector<ReferenceBase*> references;
    std::vector<Rule*> rules;
    // This fills the lists of references and rules that the next steps work on, so it has to come
    // before them.
    if (!TakeOverCallbackObjects(feature, objects, references, rules)) return false;
    MapExistingRules(rules);
    if (!UpdateRelationEquationData(equations)) return false;
    HoldCPFThicknessFaces(references, moveData);
  }

  ConfigureFoundData record(ConfigureFoundDataTypeProceduralFeature, feature, false, 0);
  record.SetEntitiesUsedInFeatureCallback(moveData);
  AddFoundDataThenAddToSolver(record);
  return true;
}

bool ConfigureManager2::TakeOverCallbackObjects(Tag feature, const std::vector<int>& objects,
                                                std::vector<ReferenceBase*>& references,
                                                std::vector<Rule*>& rules) {
  // Parts that an object does not have, such as an axis of a coordinate system, arrive as null and
  // are left out. The list therefore holds no nulls for HoldCPFThicknessFaces to meet.
  const auto append = [&](ReferenceBase* reference) {
    if (reference) references.push_back(reference);
  };
  for (const int tag : objects) {
    TaggedEntity* object = interaction_->FindTaggedEntityFromTag(tag);
    const ObjectType type = object ? object->GetObjectType() : ObjectType{};
    switch (type) {
      case ObjectTypeRelation: {
        interaction_->AddCallbackCreatedObject(object);
        auto* relation = static_cast<Relation*>(object);
        // Marks the relation with the feature it belongs to. The other kinds of object are not
        // marked in this way.
        relation->SetBehaviour(feature);
        for (ReferenceBase* reference : relation->GetReferences()) append(reference);
        break;
      }
      case ObjectTypeRule: {
        interaction_->AddCallbackCreatedObject(object);
        auto* rule = static_cast<Rule*>(object);
        rules.push_back(rule);
        for (ReferenceBase* reference : rule->GetReferences()) append(reference);
        break;
      }
      case ObjectTypeCoordinateSystem: {
        interaction_->AddCallbackCreatedObject(object);
        const auto* system = static_cast<CoordinateSystem*>(object);
        append(system->GetOrigin());
        append(system->GetXAxis());
        append(system->GetYAxis());
        append(system->GetZAxis());
        break;
      }
      case ObjectTypeBendConstruction: {
        interaction_->AddCallbackCreatedObject(object);
        auto* bend = static_cast<BendConstruction*>(object);
        // One bend is kept per feature, so a later one takes the place of an earlier one. Plates
        // are collected in a list instead. IsCPFAbleToMove reads both maps.
        cpfBends_[feature] = bend;
        append(bend->GetInnerGeometry());
        append(bend->GetOuterGeometry());
        break;
      }
      case ObjectTypePlateConstruction: {
        interaction_->AddCallbackCreatedObject(object);
        auto* plate = static_cast<PlateConstruction*>(object);
        cpfPlates_[feature].push_back(plate);
        append(plate->GetHealPlane(interaction_->DetermineConnectorForCPF(feature)));
        break;
      }
      default:
        // Any other type of object ends the takeover and becomes the result of the configure.
        // Objects earlier in the list have been registered by then.
        SetConfigureResult(ResultTypeBadCallbackObject);
        return false;
    }
  }
  return true;
}

// Files every referenced pair for the feature's record, then puts a rule against moving on each
// thickness face that the references touch.
void ConfigureManager2::HoldCPFThicknessFaces(const std::vector<ReferenceBase*>& references,
                                              RefDefPairSet& moveData) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // A set, because edges and vertices that meet at one face would otherwise give that face several
  // rules.
  std::set<Tag> thicknessFaces;
  const auto collect = [&](const std::vector<Tag>& faces) {
    for (const Tag face : faces) {
      if (interaction_->FaceIsThicknessFace(face)) thicknessFaces.insert(face);
    }
  };
  for (const ReferenceBase* reference : references) {
    moveData.insert(reference->GetRefDefPair());
    const Tag entity = reference->GetEntityTag();
    // An entity of unknown class still counts as used by the feature, but no faces are looked up
    // for it.
    if (!utils.HasKnownClass(entity)) continue;
    std::vector<Tag> faces;
    switch (utils.GetEntityClass(entity)) {
      case EntityClass::kFace:
        collect({entity});
        break;
      case EntityClass::kEdge:
        utils.EdgeGetFaces(entity, faces);
        collect(faces);
        break;
      case EntityClass::kVertex:
        utils.VertexGetFaces(entity, faces);
        collect(faces);
        break;
      default:
        break;
    }
  }

  TippingRulePriority* priority = GetTippingRulePriority();
  for (const Tag face : thicknessFaces) {
    const ConfigureRule rule = MakeRule({face, nullptr}, RuleTypeDoNotMove);
    int position = -1;
    bool redundant = false;
    // A rule that is turned down is skipped altogether. A redundant one still goes to the solver,
    // but gets no cluster and no priority.
    if (!AddRule(rule, &position, &redundant)) continue;
    AddRuleToSolver(rule);
    if (redundant) continue;
    if (!DefineRuleCluster(new ConfigureRuleClusterTipping(priority, rule, position))) continue;
    // Both registrations below are filed under this position, so the priority has to be defined
    // before them. The tipping cluster is defined last.
    const int sorted = DefineTippingRulePriority(rule);
    priority->RegisterDepthDependencyForRule(sorted, {face, nullptr});
    priority->RegisterTippingClusterTypeForRule(
        sorted, TippingRulePriority::TippingConditionTypeCPFThicknessFace);
    DefineTippingRuleCluster(rule);
  }
}

// Passes each bend end cap of the feature on to the plate width rules, once per feature. A feature
// without a connector, or without end caps, adds nothing.
void ConfigureManager2::ProcessCPFForPlateWidth(Tag feature) {
  if (!sheetMetal_.processedCPFsForPlateWidth.insert(feature).second) return;
  if (interaction_->DetermineConnectorForCPF(feature) == kNullTag) return;
  std::set<Tag> endCaps;
  Dir direction;
  if (!GetBendEndCapsForCPF(feature, endCaps, direction)) return;
  for (const Tag endCap : endCaps) ProcessBendEndCapForPlateWidth(feature, endCap);
}

// Tries the unders, the related pairs, the feature's own topology, its bend geometry and its heal
// planes, in that order, and stops at the first that can move. The answer starts as false whatever
// the caller passed in.
void ConfigureManager2::IsCPFAbleToMove(Tag feature, bool& able) {
  able = false;
  const auto movable = [&](Tag entity) {
    // Asks about the entity without an instance. A pair that is listed with an instance does not
    // match.
    return driver_.ableToMoveRdps.contains({entity, nullptr});
  };
  FeatureMultipleBodyParameters& parameters =
      interaction_->GetFeatureMultipleBodyParameters(feature);

  std::vector<Tag> unders;
  ToolkitFeatAskUnders(feature, parameters, unders);
  Solver* solver = GetSolver();
  for (const Tag under : unders) {
    if (able) return;
    if (movable(under)) {
      able = true;
    } else if (interaction_->FaceIsThicknessFace(under) && solver) {
      bool inGroup = false;
      bool groupAble = false;
      // An under that is not listed itself may still move with its rigid group. The group's answer
      // is used only when the query succeeds and the face is in a group.
      if (solver->IsRigidGroupAbleToMove({under, nullptr}, inGroup, groupAble) && inGroup) {
        able = groupAble;
      }
    }
    // An initial seed that has not been configured yet counts as able to move. This can turn the
    // answer to true even when the checks above left it false.
    if (IsInitialSeedEntity(under) && !driver_.configuredRdps.contains({under, nullptr}))
      able = true;
  }
  if (able) return;

  for (const RefDefPair& pair : features_.cpfRelatedRdps[feature]) {
    if (driver_.ableToMoveRdps.contains(pair)) {
      able = true;
      return;
    }
  }

  std::vector<Tag> topologies;
  ToolkitFeatAskTopolsFilter50681(interaction_->GetVersion(), feature, parameters, topologies);
  if (std::ranges::any_of(topologies, movable)) {
    able = true;
    return;
  }

  const auto referenceMovable = [&](const Reference* reference) {
    return reference && driver_.ableToMoveRdps.contains(reference->GetRefDefPair());
  };
  // The entry may hold a null bend, so both the entry and the pointer are tested.
  if (const auto at = cpfBends_.find(feature); at != cpfBends_.end() && at->second) {
    if (referenceMovable(at->second->GetInnerGeometry()) ||
        referenceMovable(at->second->GetOuterGeometry())) {
      able = true;
      return;
    }
  }
  if (const auto at = cpfPlates_.find(feature); at != cpfPlates_.end()) {
    for (const PlateConstruction* construction : at->second) {
      for (const Reference* healPlane : construction->GetHealPlanes()) {
        const Tag connector = construction->GetConnectorForHealPlaneRDP(healPlane->GetRefDefPair());
        // Heal planes that belong to other features are skipped. The first one whose connector
        // leads back to this feature decides for the construction, and the rest are not looked at.
        if (interaction_->DetermineCPFForConnector(connector) != feature) continue;
        if (referenceMovable(healPlane)) able = true;
        break;
      }
      if (able) return;
    }
  }
}

// Spreads movement from the given features to others, first across corners that the solver knows
// and then in passes through corner labels and flange rows.
void ConfigureManager2::ExtendCPFsAbleToMove(std::set<Tag>& features) {
  ExtendCPFsAbleToMoveThroughCorners(features);
  if (interaction_->GetContourFlanges().empty() && interaction_->GetCorners().empty()) return;

  // A copy, since the set grows while the pass is walked. It already includes the features that
  // the corners added.
  std::vector<Tag> pass(features.begin(), features.end());
  std::set<Tag> visitedFaces;
  std::set<std::pair<ContourFlange*, int>> visitedRows;
  // Only the row step fills the next pass; features added through corner labels are not followed
  // further. The passes come to an end because each row is taken at most once.
  while (!pass.empty()) {
    std::vector<Tag> next;
    for (const Tag feature : pass) {
      if (!interaction_->GetCorners().empty()) {
        ExtendCPFsAbleToMoveThroughCornerLabels(feature, features, visitedFaces);
      }
      ExtendCPFsAbleToMoveThroughRows(feature, features, visitedRows, next);
    }
    pass = std::move(next);
  }
}

// Each corner pairs an entity with a feature on both of its sides. A side's feature joins the set
// when the solver reports that its entity can move, whichever way the other side answers.
void ConfigureManager2::ExtendCPFsAbleToMoveThroughCorners(std::set<Tag>& features) {
  Solver* solver = GetSolver();
  if (!solver || interaction_->GetCorners().empty()) return;
  const CornerCPFPairs& cornerPairs = GetCornerCPFPairs();
  for (Corner* corner : interaction_->GetCorners()) {
    const auto at = cornerPairs.find(corner);
    if (at == cornerPairs.end()) continue;
    for (const auto& [entity, feature] : {at->second.first, at->second.second}) {
      bool able = false;
      if (entity != kNullTag && solver->IsAbleToMove(RefDefPair{entity, nullptr}, able) && able) {
        features.insert(feature);
      }
    }
  }
}

void ConfigureManager2::ExtendCPFsAbleToMoveThroughCornerLabels(Tag feature,
                                                                std::set<Tag>& features,
                                                                std::set<Tag>& visitedFaces) {
  // A face reached this way is also marked as visited, so it is not used as a starting under later
  // on.
  const auto insertDependents = [&](Tag face) {
    std::vector<Tag> dependents;
    interaction_->EntityGetDependentComplexFeatures(face, dependents);
    features.insert(dependents.begin(), dependents.end());
    visitedFaces.insert(face);
  };
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(feature, interaction_->GetFeatureMultipleBodyParameters(feature), unders);
  const FaceCornerLabels& labels = GetFaceCornerLabels();
  const CornerLabelFaces& labelFaces = GetCornerLabelFaces();
  for (const Tag under : unders) {
    // Shared by all the features of the spread: an under that two features have in common is
    // followed once.
    if (!visitedFaces.insert(under).second) continue;
    const auto label = labels.find(under);
    if (label == labels.end()) continue;
    Corner* corner = label->second.first;
    const int value = label->second.second;
    const Tag plate = interaction_->FaceGetPlate(under);
    const std::vector<ContourFlangePosition>* positions = GetContourFlangePlatePositions(plate);
    if (!positions) {
      // Outside a contour flange, the faces with the same label and with the opposite sign on the
      // same corner are linked. A label of 2 looks up 2 and -2.
      for (const int side : {value, -value}) {
        if (const auto faces = labelFaces.find({corner, side}); faces != labelFaces.end()) {
          for (const Tag face : faces->second) insertDependents(face);
        }
      }
      continue;
    }
    for (const auto& [flange, cell] : *positions) {
      // Inside a contour flange only a column edit spreads, and it then takes in all thickness
      // faces of the corner, not just those with a matching label.
      if (GetContourFlangeEditType(flange) != ContourFlangeEditTypeColumn) continue;
      std::vector<std::vector<Tag>> first;
      std::vector<std::vector<Tag>> second;
      corner->GetThicknessFaces(first, second);
      for (const auto* side : {&first, &second}) {
        for (const std::vector<Tag>& faces : *side) {
          for (const Tag face : faces) insertDependents(face);
        }
      }
    }
  }
}

// Carries movement along a flange row: if a plate beside the bend can move, all bends of the row
// join the set, and the far end of the row is offered to the next pass.
void ConfigureManager2::ExtendCPFsAbleToMoveThroughRows(
    Tag feature, std::set<Tag>& features, std::set<std::pair<ContourFlange*, int>>& visitedRows,
    std::vector<Tag>& next) {
  // Bends are filed by their features; the bend of row k joins rows k-1 and k.
  const std::vector<ContourFlangePosition>* positions = nullptr;
  if (!GetContourFlangeBendPositions(feature, &positions) || !positions) return;
  const auto positionCount = [&](Tag bend) {
    const std::vector<ContourFlangePosition>* found = nullptr;
    return GetContourFlangeBendPositions(bend, &found) && found ? found->size() : std::size_t{0};
  };
  const Tag connector = interaction_->DetermineConnectorForCPF(feature);
  for (const auto& [flange, cell] : *positions) {
    const auto [column, row] = cell;
    const int columns = flange->GetColumnCount();
    // Movement enters a row at its ends. In an open flange with 4 columns, a bend with two
    // positions leads on from column 0 and from column 3, but not from column 2.
    const bool leadsOn =
        column == 0 || (positions->size() == 2 && column == columns - 1 && flange->GetIsOpen());
    if (!leadsOn || GetContourFlangeEditType(flange) != ContourFlangeEditTypeRow) continue;

    // The first row has no row before it, so the base plate of the column takes that place.
    const Tag before =
        row == 0 ? flange->GetColumnBasePlate(column) : flange->GetPlate(column, row - 1);
    const Tag after = flange->GetPlate(column, row);
    bool rowMoves = false;
    for (const Tag plate : {before, after}) {
      Solver* solver = GetSolver();
      // One movable plate is enough. Without a solver or a connector the heal planes cannot be
      // asked, and the row counts as still.
      if (rowMoves || !solver || connector == kNullTag) break;
      const PlateConstruction* construction = interaction_->FindPlateConstruction(plate);
      const Reference* healPlane = construction ? construction->GetHealPlane(connector) : nullptr;
      if (healPlane) solver->IsAbleToMove(healPlane->GetRefDefPair(), rowMoves);
    }
    // The row is marked only once it is known to move. One that seemed still from this bend can be
    // tried again from another.
    if (!rowMoves || !visitedRows.insert({flange, row}).second) continue;

    const auto bends = GetContourFlangeRowBends().find({flange, row});
    if (bends == GetContourFlangeRowBends().end() || bends->second.empty()) continue;
    for (const Tag bend : bends->second) {
      if (bend == kNullTag) continue;
      features.insert(bend);
      const Tag bendConnector = interaction_->DetermineConnectorForCPF(bend);
      if (bendConnector != kNullTag) {
        // Filed under the connector of the bend that the movement came from, not under the row.
        features_.connectorsLinkedThroughRows[connector].push_back(bendConnector);
      }
    }
    // Goes on from the opposite end: entering at column 0 leads to the last bend of the row, and
    // entering at the other end leads to the first.
    const Tag onward = column == 0 ? bends->second.back() : bends->second.front();
    // A bend with a single position belongs to no other row, so following it would lead nowhere
    // new.
    if (onward != kNullTag && positionCount(onward) > 1) next.push_back(onward);
  }
}

// ---- Virtual vertices, scaled entities and rigid groups

void ConfigureManager2::ProcessDependentVirtualVertices(Tag from,
                                                        const std::vector<Tag>& entities) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Tag entity : entities) {
    if (utils.IsVertex(entity)) continue;
    std::vector<VirtualVertex*> vertices;
    VirtualVertex::IsVirtualVertexPoint(interaction_, entity, &vertices);
    for (VirtualVertex* vertex : vertices) {
      if (driver_.processedObjects.contains(vertex)) continue;
      // A virtual vertex needs two defining references, and it is processed once the one that is
      // not the starting entity has been through the rigid expansion as well. Vertices processed
      // earlier are passed over.
      const std::vector<ReferenceBase*> defining = vertex->GetDefiningReferenceArray();
      if (defining.size() < 2) continue;
      // Picks the reference on the far side: with the starting entity at index 0 it is index 1,
      // otherwise index 0.
      const ReferenceBase* other = defining[0]->GetEntityTag() == from ? defining[1] : defining[0];
      if (expansion_.processedRefsForRigidExpansion.contains(other->GetRefDefPair())) {
        ProcessVirtualVertex(vertex, true);
      }
    }
  }
}

void ConfigureManager2::ProcessEffectivelyScaledEntities(
    const RefDefPair& seed, const std::vector<std::vector<Tag>>& groups,
    std::vector<RefDefPair>& pairs) {
  // Read before the loop, because the loop itself registers pairs and one answer has to hold for
  // all the members.
  const bool scaled = IsSeedOrEffectivelyScaledRefDefPair(seed);
  for (const std::vector<Tag>& group : groups) {
    for (const Tag entity : group) {
      const RefDefPair pair{entity, nullptr};
      pairs.push_back(pair);
      // The members follow the seed: they count as scaled if it is, and as additionally selected
      // if it is not.
      if (scaled) {
        AddEffectivelyScaledRefDefPair(pair);
      } else {
        AddAdditionallySelectedRefDefPair(pair);
      }
    }
  }
  if (IsSeedRefDefPair(seed)) {
    for (const std::vector<Tag>& group : groups) {
      // For a true seed each group becomes rigid on its own, without the seed, and a group of one
      // needs no record. With groups {A,B} and {C} only {A,B} is recorded.
      if (group.size() > 1) {
        AddFoundDataThenAddToSolver(
            ConfigureFoundData(ConfigureFoundDataTypeRigidGroup, group, false, 0));
      }
    }
    return;
  }
  // For any other entity, everything becomes one rigid group that includes it. With entity S and
  // groups {A,B} and {C} the record holds S, A, B and C.
  std::vector<Tag> all{seed.entity};
  for (const std::vector<Tag>& group : groups) all.insert(all.end(), group.begin(), group.end());
  AddFoundDataThenAddToSolver(ConfigureFoundData(ConfigureFoundDataTypeRigidGroup, all, false, 0));
}

// ---- What the update recreates, and plates whose radius changes

bool ConfigureManager2::SetPlatesChangingRadius() {
  // Starts from the plates that the operations change and adds the plates linked through their
  // layer faces until no new ones appear. The solver gets the full set in one go at the end.
  std::set<Tag> plates;
  OperationsManager::TagSet changed;
  operations_->GetPlatesChangingRadius(changed);
  plates.insert(changed.begin(), changed.end());
  std::set<Tag> processed;
  std::vector<Tag> work(plates.begin(), plates.end());
  while (!work.empty()) {
    std::set<Tag> found;
    for (const Tag plate : work) {
      // Links between plates can run both ways, so a plate that has been walked is not walked
      // again. Without this the loop might not end.
      if (!processed.insert(plate).second) continue;
      std::vector<Tag> layerFaces;
      ToolkitPlateAskLayerFaces(interaction_->GetVersion(), plate, layerFaces);
      for (const Tag face : layerFaces) {
        // Asked for each layer face, so a long walk can be stopped partway. The solver is then not
        // given a set at all.
        if (IsAbortedAt(CodePositionPlateLayerFace)) {
          SetConfigureResult(ResultTypeAborted);
          return false;
        }
        AddRadiusChangingPlatesFromModelData(face, found);
        std::vector<Tag> candidates;
        TaggedSet<EquivalenceClass> visited;
        AddFrameworkFoundCandidatesForBehaviourGroup(face, false, true, candidates, visited);
        AddGeometricallyFoundCandidatesForBehaviourGroup(face, false, true, false, candidates, {});
        // Without blends, the candidates are plates.
        found.insert(candidates.begin(), candidates.end());
      }
    }
    plates.insert(found.begin(), found.end());
    work.clear();
    // Only plates that have not been walked go into the next round, and the loop ends when there
    // are none.
    for (const Tag plate : found) {
      if (!processed.contains(plate)) work.push_back(plate);
    }
  }
  if (Solver* solver = GetSolver()) solver->SetPlatesChangingRadius(plates);
  return true;
}

void ConfigureManager2::SetRecreateFeatures(const std::set<Tag>& features) {
  std::vector<Tag>& recreate = GetRecreateFeatures();
  // Bends can be positioned instead of recreated only with contour flanges present and both
  // options switched on. Otherwise every feature is recreated.
  if (interaction_->GetContourFlanges().empty() || !interaction_->GetPositionContourFlangeBends() ||
      !interaction_->GetAllowCallbackBendConstructions()) {
    recreate.assign(features.begin(), features.end());
    return;
  }
  // Collected once, as the check below needs the edited corners for every bend.
  std::set<Corner*> edited;
  operations_->CollectEditCornersData(edited);
  std::set<Tag> positioned;
  // Filed by the bends' features.
  for (const auto& [bend, positions] : GetContourFlangeBendPositions()) {
    if (IsBendPositionedInstead(bend, positions, edited)) positioned.insert(bend);
  }
  for (const Tag feature : features) {
    if (!positioned.contains(feature)) recreate.push_back(feature);
  }
}

// Every condition has to hold: row edits only, no open end of a flange, two plain corners and a
// suitable shape. If one fails, the bend is recreated.
bool ConfigureManager2::IsBendPositionedInstead(Tag bend,
                                                const std::vector<ContourFlangePosition>& positions,
                                                const std::set<Corner*>& editedCorners) {
  for (const auto& [flange, cell] : positions) {
    const int column = cell.first;
    if (GetContourFlangeEditType(flange) != ContourFlangeEditTypeRow) return false;
    // In an open flange the first and last columns are excluded. With 5 columns, bends in columns
    // 1 to 3 can qualify; a closed flange has no such limit.
    if (flange->GetIsOpen() && (column <= 0 || column >= flange->GetColumnCount() - 1))
      return false;
  }

  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(bend, interaction_->GetFeatureMultipleBodyParameters(bend), unders);
  std::set<Corner*> corners;
  const FaceCornerLabels& labels = GetFaceCornerLabels();
  for (const Tag under : unders) {
    // Only planar thickness faces are asked about corners. Other unders neither qualify the bend
    // nor rule it out.
    if (utils.GetGeometricClass(under) != EntityClass::kPlane ||
        !interaction_->FaceIsThicknessFace(under)) {
      continue;
    }
    const auto label = labels.find(under);
    if (label == labels.end()) return false;
    Corner* corner = label->second.first;
    // A flared corner, or one that the operations edit, rules the bend out.
    if (corner->GetCornerType() == CornerTypeFlared || editedCorners.contains(corner)) return false;
    corners.insert(corner);
  }
  // The set counts different corners, so two unders at the same corner count as one and the bend
  // does not qualify.
  return corners.size() == 2 && HasPositionableBendShape(bend);
}

// Checks the faces, then the boundary edges, then the internal edges. Only two layouts pass: two
// cylinders with two B-surfaces, or two cylinders with four.
bool ConfigureManager2::HasPositionableBendShape(Tag bend) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> faces;
  std::vector<int> labels;
  ToolkitFeatAskTopols(bend, interaction_->GetFeatureMultipleBodyParameters(bend), faces, labels);
  if ((faces.size() != 4 && faces.size() != 6) || labels.size() != faces.size()) return false;
  int cylinders = 0;
  std::set<int> surfaceLabels;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const EntityClass surface = utils.GetGeometricClass(faces[i]);
    // Every face other than the two cylinders has to be a B-surface with a label that is not zero
    // and not used twice. So 4 faces give 2 labels, and 6 faces give 4.
    if (surface == EntityClass::kCylinder) {
      ++cylinders;
    } else if (surface != EntityClass::kBSurface || labels[i] == 0 ||
               !surfaceLabels.insert(labels[i]).second) {
      return false;
    }
  }
  if (cylinders != 2) return false;

  std::vector<Tag> boundary;
  std::vector<Tag> internal;
  utils.FacesGetBoundaryAndInternalEdges(faces, boundary, internal);
  // The outline has to be eight straight edges, four on each of exactly two plates. An edge
  // without a plate rules the bend out.
  if (boundary.size() != 8) return false;
  std::map<Tag, int> byPlate;
  for (const Tag edge : boundary) {
    if (utils.GetGeometricClass(edge) != EntityClass::kLine) return false;
    ++byPlate[ToolkitEdgeAskPlate(interaction_->GetVersion(), edge)];
  }
  if (byPlate.size() != 2 || byPlate.contains(kNullTag) ||
      std::ranges::any_of(byPlate, [](const auto& entry) { return entry.second != 4; })) {
    return false;
  }

  int ellipses = 0;
  int between = 0;
  for (const Tag edge : internal) {
    // An internal edge is either an ellipse or lies between two B-surfaces. Any other kind ends
    // the check.
    if (utils.GetGeometricClass(edge) == EntityClass::kEllipse) {
      ++ellipses;
      continue;
    }
    std::vector<Tag> edgeFaces;
    utils.EdgeGetFaces(edge, edgeFaces);
    const bool bothSurfaces =
        edgeFaces.size() == 2 && std::ranges::all_of(edgeFaces, [&](Tag face) {
          return utils.GetGeometricClass(face) == EntityClass::kBSurface;
        });
    if (!bothSurfaces) return false;
    ++between;
  }
  // With two B-surfaces there are 4 ellipses and no edge between surfaces. With four there are 8
  // ellipses and 2 such edges, one for each pair of adjoining surfaces.
  if (surfaceLabels.size() == 2) return ellipses == 4 && between == 0;
  return ellipses == 8 && between == 2;
}

// ---- Before the solver's configure

void ConfigureManager2::GenerateRibbonBreakers(const std::set<Tag>& selectionGroup) {
  std::set<Tag> radiusEntities;
  for (const Relation* relation : operations_->GetRelationsToChange()) {
    if (relation->GetType() == RelationTypeRadius && relation->GetReference(0)) {
      radiusEntities.insert(relation->GetReference(0)->GetEntityTag());
    }
  }

  std::set<Tag> candidates = initialSeedEntities_;
  if (interaction_->GetAdaptiveLiftMode()) {
    candidates.clear();
    // The mode is switched off just while the seeds are asked for, and on again straight after, so
    // later steps still find it set.
    interaction_->SetAdaptiveLiftMode(false);
    std::vector<RefDefPair> seeds;
    GetInitialSeeds(seeds);
    interaction_->SetAdaptiveLiftMode(true);
    for (const RefDefPair& seed : seeds) candidates.insert(seed.entity);
  }

  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> starts;
  std::set<Tag> visited;
  bool search = false;
  for (const Tag candidate : candidates) {
    // An operation blend is represented by its unders and is itself marked as visited, which keeps
    // the walk from passing through it. Each under that is taken on also calls for the search.
    if (IsOperationBlendFace(candidate)) {
      std::vector<Tag> unders;
      interaction_->EntityGetBlendUndersWithMutuallyDependent(candidate, unders);
      for (const Tag under : unders) {
        const bool isBlend = interaction_->EntityIsBlend(under);
        // An under is taken if it is selected, if it is no blend, or if it is a mutually dependent
        // blend that is neither an operation blend nor a blend by label only.
        if (selectionGroup.contains(under) || !isBlend ||
            (!IsOperationBlendFace(under) && !interaction_->EntityIsBlendLabelledOnly(under) &&
             interaction_->EntityIsMutuallyDependentBlendNoChecks(under))) {
          starts.insert(under);
          search = true;
        }
      }
      visited.insert(candidate);
    } else if (!utils.IsFace(candidate) && !utils.IsEdge(candidate)) {
      continue;
    } else if (!selectionGroup.contains(candidate) && interaction_->EntityIsBlend(candidate)) {
      visited.insert(candidate);
    } else {
      starts.insert(candidate);
      // Any candidate that asks for the search runs it.
      search = search || radiusEntities.contains(candidate);
    }
  }

  std::set<Tag> breakers;
  if (search) {
    SearchRibbonBreakers(starts, visited, breakers);
  } else {
    breakers = starts;
    std::vector<Tag> walk(breakers.begin(), breakers.end());
    // The list grows as coincident faces are found, so the walk goes by index and carries on to
    // faces coincident with those.
    for (std::size_t i = 0; i < walk.size(); ++i) {
      if (!utils.IsFace(walk[i])) continue;
      std::vector<Tag> coincident;
      ToolkitFaceCollectCoincident(interaction_->GetVersion(), walk[i], coincident, true, true);
      for (const Tag face : coincident) {
        if (breakers.insert(face).second) walk.push_back(face);
      }
    }
    // The cache is rebuilt before the breakers are stored in it. The search does this for itself,
    // and without breakers the present cache can stay.
    if (!breakers.empty()) {
      interaction_->DeleteModelDataCache();
      interaction_->MakeModelDataCache(true);
    }
  }
  // Fetched only now, because both ways above may have replaced the cache. A pointer taken earlier
  // could be to the deleted one.
  if (ModelDataCache* cache = interaction_->GetModelDataCache()) {
    cache->SetMutuallyDependentRibbonBreakers(breakers);
  }
  if (const auto callback = ZELMO::StaticData::GetPreConfigureFindingEndCallback()) callback();
}

// Walks outward from the starting entities with the finder in a reduced state, and puts the
// options and the cache back in working order at the end. There is no early return in between, so
// the restoring steps are reached.
void ConfigureManager2::SearchRibbonBreakers(const std::set<Tag>& starts, std::set<Tag>& visited,
                                             std::set<Tag>& breakers) {
  // Only identity finding stays on for the walk.
  GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  // Holds the level of each pair of relationship and geometry before it is switched off, so that
  // the values set by the application come back afterwards.
  std::map<std::pair<int, int>, GeometricFindLevel> saved;
  for (int type = GeometricFindRelationshipTypeIdentical + 1;
       type <= GeometricFindRelationshipTypeLiesOnEdge; ++type) {
    for (int geometry = GeometricFindGeometryTypePlane; geometry <= GeometricFindGeometryTypeConic;
         ++geometry) {
      const auto relationship = static_cast<GeometricFindRelationshipType>(type);
      const auto kind = static_cast<GeometricFindGeometryType>(geometry);
      saved[{type, geometry}] = options->GetFindLevel(relationship, kind);
      options->SetFindLevel(relationship, kind, GeometricFindLevelNone);
    }
  }
  RelationshipFinder& finder = interaction_->GetRelationshipFinder();
  // The finder is initialised again after the levels change, and once more after they are
  // restored.
  finder.Initialise(options);
  if (ModelDataCache* cache = interaction_->GetModelDataCache()) cache->Disable();
  GeometricFinder* geometricFinder = finder.GetGeometricFinder();
  if (geometricFinder) geometricFinder->SetIsPreConfigureFind(true);

  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> level(starts.begin(), starts.end());
  while (!level.empty()) {
    std::vector<Tag> next;
    for (const Tag entity : level) {
      // The set already holds the blends marked by the caller, so the walk stops at them. It also
      // keeps an entity reached twice from being expanded twice.
      if (!visited.insert(entity).second) continue;
      const EntityClass entityClass = utils.GetEntityClass(entity);
      if (entityClass != EntityClass::kFace && entityClass != EntityClass::kEdge) continue;
      breakers.insert(entity);
      if (entityClass == EntityClass::kFace) {
        std::vector<Tag> coincident;
        ToolkitFaceCollectCoincident(interaction_->GetVersion(), entity, coincident, true, true);
        // Coincident faces become breakers at once, but they are not put into the next level from
        // here.
        breakers.insert(coincident.begin(), coincident.end());
      }
      AddGeometricallyFoundCandidatesForBehaviourGroup(entity, true, true, true, next, {});
    }
    level = std::move(next);
  }

  if (geometricFinder) geometricFinder->SetIsPreConfigureFind(false);
  if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
  // What the finder cached during the walk was found with most levels off, so clearing is
  // requested before the configure uses it.
  interaction_->GetUpdateManager()->SetClearGeometricFinderCacheBeforeConfigure(true);
  for (const auto& [key, value] : saved) {
    options->SetFindLevel(static_cast<GeometricFindRelationshipType>(key.first),
                          static_cast<GeometricFindGeometryType>(key.second), value);
  }
  finder.Initialise(options);
  // The old cache was disabled for the walk. A new one takes its place.
  interaction_->DeleteModelDataCache();
  interaction_->MakeModelDataCache(true);
}

bool ConfigureManager2::FindGeometricMirrors() {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  // Mirrors are looked for only with the relationship-based mode and the class-based algorithm
  // together. Any other setting is a success with nothing to do.
  if (!options ||
      options->GetFindGeometricMirrorsMode() != FindGeometricMirrorsModeRelationshipBased ||
      GetGeometricFindAlgorithm() != GeometricFindAlgorithmEquivalenceClassBased) {
    return true;
  }
  std::vector<RefDefPair> pairs;
  operations_->GetOperationRigidGroupPairs(pairs);
  RelationshipFinder& finder = interaction_->GetRelationshipFinder();
  for (const RefDefPair& pair : pairs) {
    std::vector<Object*> found;
    ResultType result = ResultTypeOk;
    finder.FindRelationshipBasedGeometricMirrors(pair, true, found, result);
    // The first failure becomes the result of the configure, and the remaining pairs are not
    // searched.
    if (result != ResultTypeOk) {
      SetConfigureResult(result);
      return false;
    }
  }
  return true;
}

// ---- Small services

void ConfigureManager2::RecordPlateWidthThicknessFace(Tag face, bool isPlateWidth) {
  // An entry that is already there is not overwritten, so the first answer recorded for a face
  // stands.
  sheetMetal_.plateWidthThicknessFaces.emplace(face, isPlateWidth);
}

void ConfigureManager2::RedefineRuleInSolver(const ConfigureRule& rule) {
  Solver* solver = GetSolver();
  // Only a rule that the solver already has a node for is redefined. Others are left alone and not
  // added.
  if (!solver || !solver->FindRuleNode(rule)) return;
  int position = -1;
  ConfigureRule* previous = nullptr;
  if (GetRules().GetRulePosition(rule, position)) {
    ConfigureRule& stored = GetRules().GetRuleVector()[position];
    // The comparison covers just the rule data part. The stored rule is passed as the previous one
    // only if that part differs; otherwise the solver gets null.
    if (!(static_cast<const RuleData&>(stored) == static_cast<const RuleData&>(rule))) {
      // Points into the vector of rules, so nothing may be added to that vector before the solver
      // has used it.
      previous = &stored;
    }
  }
  // The solver works on a copy, so the caller's rule stays as it was given.
  ConfigureRule redefined = rule;
  solver->AddOrUpdateConfigureRuleC2(redefined, Solver::RuleUpdateBehaviourRebuild, previous);
}

bool ConfigureManager2::JointRadiusEqualsFaceRadius(Interaction* interaction, Tag joint, Tag face) {
  const int version = interaction->GetVersion();
  // Joints with any other kind of axis answer false without their radius being read.
  if (ToolkitJointAskAxisType(version, joint) != kComparedJointAxis) return false;
  const double jointRadius = ToolkitJointAskRadius(version, joint);
  double faceRadius = 0.0;
  GeometryQuery query;
  query.radius = &faceRadius;
  interaction->GetSLBUtils().GetGeometryData(face, query);
  return std::abs(jointRadius - faceRadius) < kJointRadiusTolerance;
}

// The relation type decides how the two directions must lie: perpendicular for directed distances
// and symmetry, parallel for planar angles. So x and y suit a directed distance, but not a planar
// angle. A null object, or one that is not a relation, gives false.
bool ConfigureManager2::RelationDirectionsAreCompatible(const Dir& a, Object* object,
                                                        const Dir& b) {
  if (!object || object->GetObjectType() != ObjectTypeRelation) return false;
  switch (static_cast<Relation*>(object)->GetType()) {
    case RelationTypeDirectedDistance:
    case RelationTypeSymmetric:
      return a.IsPerpendicular(b);
    case RelationTypePlanarAngle:
      return a.IsParallel(b);
    default:
      return false;
  }
}

}  // namespace ZELMOUNIT017
