// The expansion: the seeds grow, pair by pair, into everything that configure must consider. Each
// new pair is first widened into the pairs held rigid with it and the same entities in the other
// instances; then its equivalence classes and relations are found, pure connections are followed,
// the data connected to each pair goes to the solver and the behaviour graph, and the candidate
// rules are made. A pair is expanded once for the life of the manager, whether it came from the
// operation's seeds or from the solver asking for supports.

#include <map>
#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/expansion_timer.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/pattern_behaviour_analyser.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "finding/relationship_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/member_analyser.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// Both callers turn a true answer into ResultTypeAborted themselves; this helper changes no
// configure result. The flag starts false, so a call that leaves it untouched counts as no abort.
bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

void Append(std::vector<RefDefPair>& to, const std::vector<RefDefPair>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// ---- The driver ----

bool ConfigureManager2::ExpandData(const std::vector<RefDefPair>& seeds) {
  ExpansionState& state = expansion_;
  // In detach mode the seeds are marked as expanded without any work being done for them, so a
  // later call on this manager passes over them even if the mode has changed by then.
  if (GetInteraction()->GetOperationDetachMode() == OperationDetachModeOn) {
    state.processedForExpandData.insert(seeds.begin(), seeds.end());
    return true;
  }
  InfoCollector& info = GetInteraction()->GetInfoCollector();
  const bool inSupports = ExpansionTimer::IsInsideSolverConfigure(*this);
  const Timer total;

  // Only pairs from earlier calls are dropped here, not repeats within the list. With B already
  // processed, the seeds A, A, B become A, A; the second A then adds nothing, because the rigid
  // propagation takes a pair once.
  std::vector<RefDefPair> newSeeds;
  for (const RefDefPair& seed : seeds) {
    if (!state.processedForExpandData.count(seed)) newSeeds.push_back(seed);
  }
  if (newSeeds.empty()) {
    info.IncrementExpandDataTime(total.GetElapsedSeconds(), inSupports);
    return true;
  }
  // The extra seeds must be in the list before the pattern behaviour is determined and before the
  // propagation starts, since both work from newSeeds as it stands at that point.
  AddExtraSymmetryPlaneSeeds(newSeeds);
  DeterminePatternBehaviour(newSeeds);

  std::vector<RefDefPair> expansion;
  // The order of the stages matters: the propagation fixes which pairs exist, the find gives them
  // classes and relations, the pure expansion follows, and AddConnectedData then works pair by
  // pair on the result. From here on, a false ok skips the remaining stages except the rules and
  // the bookkeeping.
  bool ok = ExpandRigidAndInstances(newSeeds, expansion);
  if (ok) {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandFindECsTime);
    ok = FindEquivalenceClassesAndRelations(expansion, true);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandPureTime);
    if (ok) ok = GetPurityManager().ExpandPureForRefDefPairs(expansion);
  }
  // The first pair that fails ends the loop, so the pairs after it get no connected data in this
  // call.
  for (const RefDefPair& pair : expansion) {
    if (!ok) break;
    ok = AddConnectedData(pair);
  }
  if (GenerateRulesDuringExpansion()) GenerateExpansionRules(expansion);

  // The marks are set whether or not the expansion succeeded, so a second call with the same pairs
  // returns early with true and does not resume a failed one.
  state.processedForExpandData.insert(expansion.begin(), expansion.end());
  // A new seed can be missing from the expansion list, for example when propagation stopped before
  // reaching it or when an earlier propagation had already taken it. Marking the seeds separately
  // keeps them from coming back as new.
  state.processedForExpandData.insert(newSeeds.begin(), newSeeds.end());
  info.IncrementExpandDataTime(total.GetElapsedSeconds(), inSupports);
  // The rules are made whatever came before, so an abort met while they were made fails the
  // expansion here.
  return ok && GetConfigureResult() != ResultTypeAborted;
}

void ConfigureManager2::AddExtraSymmetryPlaneSeeds(std::vector<RefDefPair>& seeds) {
  std::vector<std::pair<RefDefPair, RefDefPair>> facePairs;
  // The count is fixed before the loop, so the pairs appended here are not themselves asked for
  // symmetry planes. Two seeds of which the first yields one face pair become four, and indices 0
  // and 1 alone are examined. Indexing is needed because push_back may reallocate the vector and
  // would invalidate iterators.
  for (std::size_t i = 0, count = seeds.size(); i < count; ++i) {
    facePairs.clear();
    AddSymmetryPlaneFacePairs(seeds[i], facePairs);
    for (const auto& [first, second] : facePairs) {
      seeds.push_back(first);
      seeds.push_back(second);
    }
  }
}

// Takes the seeds one by one while every propagation succeeds; the pairs that propagation took
// first for this manager make the expansion list.
bool ConfigureManager2::ExpandRigidAndInstances(const std::vector<RefDefPair>& seeds,
                                                std::vector<RefDefPair>& expansion) {
  ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidTime);
  bool ok = true;
  std::vector<RefDefPair> rigid;
  // The list of rigid pairs runs on across the seeds, so a pair reached from two seeds appears in
  // it once, under the seed that came first. After a failure the pairs gathered so far are still
  // handed on, and ExpandData makes rules for them and marks them.
  for (const RefDefPair& seed : seeds) {
    if (!ok) break;
    ok = ExhaustiveRigidAndInstancePropagation(seed, rigid);
  }
  for (const RefDefPair& pair : rigid) {
    // Having been taken first by propagation does not prove a pair is unexpanded: seeds seen in
    // detach mode are marked as expanded without passing through propagation. This check keeps
    // such a pair from being expanded when another seed leads to it.
    if (!expansion_.processedForExpandData.count(pair)) expansion.push_back(pair);
  }
  return ok;
}

// The data hanging on one pair. The ungated steps still run after a gated one failed; the pair's
// failure, or a configure result set on the way, ends the expansion after it.
bool ConfigureManager2::AddConnectedData(const RefDefPair& pair) {
  bool ok = true;
  // The abort is polled once for each pair. It clears ok before the four groups run, so their
  // gated steps are skipped while the ungated ones still run for this pair.
  if (IsAbortedAt(CodePositionExpansion)) {
    SetConfigureResult(ResultTypeAborted);
    ok = false;
  }
  ok = AddConnectedRelationalData(pair, ok);
  ok = AddConnectedFaceData(pair, ok);
  ok = AddConnectedStructureData(pair, ok);
  ok = AddConnectedBodyData(pair, ok);
  // Several steps return nothing and report trouble through the configure result alone, as
  // AddScaledSeedData does for a curve that cannot be scaled. Testing ok by itself would miss
  // those failures.
  return ok && GetConfigureResult() == ResultTypeOk;
}

// Complex features, relations and their ends, mirrors and rules.
bool ConfigureManager2::AddConnectedRelationalData(const RefDefPair& pair, bool ok) {
  if (ok) {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddCPFTime);
    ok = AddConnectedComplexProceduralFeatureData(pair.entity);
  }
  if (ok) {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddRelationTime);
    // The same call serves two passes. Here it gets false and no list; in
    // AddRigidConnectionsOfPair it gets true and the list that collects the pairs held rigid. The
    // pattern, section and coincident-under calls are split in the same way.
    ok = AddConnectedRelationData(pair, false, nullptr);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRelationEndDataTime);
    AddConnectedRelationEndData(pair);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddMirrorDataTime);
    // A pair takes one of the two mirror routes, not both, depending on whether its rigid group is
    // implied by structures.
    if (GetMirrorManager()->RDPIsInRigidGroupImpliedByStructures(pair)) {
      AddConnectedStructureMirrorData(pair);
    } else {
      AddConnectedNonStructureMirrorData(pair);
    }
  }
  ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddRuleTime);
  AddConnectedRuleData(pair);
  return ok;
}

// Offsets, blends, chamfers, the topology, virtual vertices, curve points and loops.
bool ConfigureManager2::AddConnectedFaceData(const RefDefPair& pair, bool ok) {
  const Tag entity = pair.entity;
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddOffsetTime);
    AddConnectedOffsetData(entity);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddBlendTime);
    AddConnectedBlendData(entity);
  }
  // Chamfers are the one step of this group that can fail, and so the one that is skipped after an
  // earlier failure.
  if (ok) {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddChamferTime);
    ok = AddConnectedChamferData(entity);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddTopologicalTime);
    AddConnectedTopologicalData(entity);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddVirtualVertexTime);
    AddConnectedVirtualVertexData(pair);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddParametricCurveTime);
    AddConnectedParametricCurveData(pair);
  }
  ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddLoopTime);
  AddConnectedLoopData(pair);
  return ok;
}

// Rigid features, the unders that coincide, equivalence classes, patterns, and the constructions
// that keep heights and shapes.
bool ConfigureManager2::AddConnectedStructureData(const RefDefPair& pair, bool ok) {
  const Tag entity = pair.entity;
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddRPFTime);
    {
      // This counter and the next one are also fed by AddRigidConnectionsOfPair, so their totals
      // cover both the rigid closure and this pass. The time is counted in the enclosing timer as
      // well.
      ExpansionTimer inner(*this, &InfoCollector::IncrementExpandRigidRPFDataFromTopologyTime);
      AddConnectedRPFDataFromTopology(entity, nullptr);
    }
    {
      ExpansionTimer inner(*this, &InfoCollector::IncrementExpandRigidRPFDataFromConnectedCSysTime);
      AddConnectedRPFDataFromConnectedCSys(pair, nullptr);
    }
    AddConnectedRPFData(entity);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddCoiUndersTime);
    AddConnectedCoiUnderData(entity, false, nullptr);
  }
  if (ok) {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddECTime);
    ok = AddConnectedEquivalenceClassData(pair);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddPatternTime);
    AddConnectedPatternData(entity, false, nullptr);
  }
  {
    ExpansionTimer timer(*this,
                         &InfoCollector::IncrementExpandAddProfileEdgeHeightConstructionTime);
    AddConnectedProfileEdgeHeightConstruction(entity);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddCylinderHeightConstructionTime);
    AddConnectedCylinderHeightConstruction(entity);
  }
  AddConnectedEllipseKeepShapeConstruction(entity);
  AddOffsetCurveData(entity);
  return ok;
}

// Sections, sheet metal, scaled seeds and slotdogs.
bool ConfigureManager2::AddConnectedBodyData(const RefDefPair& pair, bool ok) {
  if (ok) {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddSectionTime);
    ok = AddConnectedSectionData(pair, false, nullptr);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddSheetMetalTime);
    if (ok) ok = AddConnectedSheetMetalData(pair, false, nullptr);
  }
  AddScaledSeedData(pair);
  ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddSlotdogTime);
  AddConnectedSlotdogData(pair, nullptr);
  return ok;
}

// The owners of the control and interpolation points on the pair: the owner's geometry is made by
// the solver once, when the last point asked is impure.
void ConfigureManager2::AddConnectedParametricCurveData(const RefDefPair& pair) {
  // A pair with no reference in the map has no users to look through, so there is nothing to do
  // for it.
  Reference* reference = GetInteraction()->FindInReferenceMap(pair.entity, pair.instance);
  if (!reference) return;
  Reference* owner = nullptr;
  bool impure = false;
  std::vector<Object*> users;
  reference->GetObjects(users);
  for (Object* user : users) {
    const ObjectType type = user->GetObjectType();
    if (type != ObjectTypeControlPoint && type != ObjectTypeInterpolationPoint) continue;
    auto* point = static_cast<CurvePoint*>(user);
    owner = point->GetOwnerEntityReference();
    // Owner and impurity are overwritten together by each point, so they describe the same point
    // afterwards. If the first point is impure and the last one pure, nothing goes to the solver,
    // yet purity has been expanded for both.
    impure = GetPurityManager().ExpandPureAndGetResult(point->GetVirtualPointTag());
  }
  if (!owner || !impure) return;
  // The owner is recorded after the purity test, so a pure answer does not use up its one turn:
  // another pair can still bring the same owner in later. The failed insert is what stops a second
  // request for an owner already handed over.
  if (!expansion_.parametricCurveOwners.insert(owner->GetEntityTag()).second) return;
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeReferenceGeometry, owner, false, 0));
}

// A pair without instance: a point that is no seed gets its scaled data; a seed that an impure
// scaled-edge connection stands for is made scaled by the solver, when it is a curve it can scale.
void ConfigureManager2::AddScaledSeedData(const RefDefPair& pair) {
  if (pair.instance) return;
  const Tag entity = pair.entity;
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const EntityClass entityClass = utils.GetEntityClass(entity);
  // The seed test comes first because the two cases share nothing: points that are not seeds get
  // point data, and other entities that are not seeds leave here untouched.
  if (!IsSeedRefDefPair({entity, nullptr})) {
    if (entityClass == EntityClass::kPoint) AddConnectedPointData(entity);
    return;
  }
  if (!GetPurityManager().IsScaledEdgeImpure(entity)) return;
  const EntityClass geometry = utils.GetGeometryData(entity);
  // Lines and circles qualify by their class alone, while a B-curve must also be one for which a
  // profile height construction would be added.
  const bool scalable =
      geometry == EntityClass::kLine || geometry == EntityClass::kCircle ||
      (geometry == EntityClass::kBCurve && ShouldAddProfileBcurveHeightConstruction(entity));
  if (!scalable) {
    // The method has no return value, so the refusal travels through the configure result.
    // AddConnectedData reads it after the last step of this pair and ends the expansion there.
    SetConfigureResult(ResultTypeNotSupported);
    return;
  }
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeScaledEdgeOrVertex, entity, false, 0));
}

// Runs each generator over the pairs of this expansion alone, which is enough because earlier
// pairs had their turn in the call that expanded them. It relies on the propagation having been
// done, since that fills the rigid collections read by the canted rules.
void ConfigureManager2::GenerateExpansionRules(const std::vector<RefDefPair>& pairs) {
  ExpansionTimer timer(*this, &InfoCollector::IncrementExpandGenerateRulesTime);
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandInternalFreedomRulesTime);
    GenerateInternalFreedomRules(pairs);
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandCantedRulesTime);
    // The collections have been gathered over the life of the manager, so they can hold groups
    // from earlier expansions besides the ones just found.
    GenerateCantedRules(pairs, &expansion_.rigidCollections);
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandTippingRulesTime);
    GenerateTippingRules(pairs);
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandBlendRadiusChangeRulesTime);
    for (const RefDefPair& pair : pairs) {
      // Blend radius rules are keyed by entity alone, so instanced pairs are left out. The same
      // entity seen in three instances would otherwise be processed again for each.
      if (!pair.instance) ProcessBlendRadiusChangeRuleData(pair.entity);
    }
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandSlidePreventionRulesTime);
    GenerateSlidePreventionRules(pairs);
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandCoplaxisMemberRulesTime);
    GenerateCoplaxisMemberRules(pairs);
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandAxisLockingRulesTime);
    GenerateAxisLockingRules(pairs);
  }
  {
    ExpansionTimer step(*this, &InfoCollector::IncrementExpandFacePatternSpacingRulesTime);
    GenerateFacePatternSpacingRules(pairs);
  }
  ExpansionTimer step(*this, &InfoCollector::IncrementExpandLatentRulesTime);
  // The rules are revised rather than made here: each one already exists in the latent list with
  // the pair it waits for.
  ReviseLatentRules(pairs);
}

// A latent rule waits until the solver holds the geometry of its pair.
void ConfigureManager2::ReviseLatentRules(const std::vector<RefDefPair>& pairs) {
  const auto& latent = expansion_.latentRules;
  // Without a solver no geometry can be looked up, so the latent rules stay as they are.
  if (latent.empty() || !GetSolver()) return;
  for (const RefDefPair& pair : pairs) {
    for (const auto& [latentPair, rule] : latent) {
      if (latentPair != pair) continue;
      // An entry whose geometry is not there yet is passed over and stays in the list. Entries
      // that are redefined also stay, as nothing is removed here.
      if (!GetSolver()->FindGeometry(latentPair)) continue;
      RedefineRuleInSolver(rule);
    }
  }
}

// ---- Rigid and instance propagation ----

// Alternates the rigid closure of each pair with the entity in every instance, until neither adds
// a pair this manager has not taken. A closure that failed makes the whole propagation fail, so
// that the expansion does not go on from a partial group.
bool ConfigureManager2::ExhaustiveRigidAndInstancePropagation(const RefDefPair& seed,
                                                              std::vector<RefDefPair>& output) {
  ExpansionState& state = expansion_;
  std::vector<RefDefPair> level{seed};
  // Two sets with different lifetimes are at work. This one is shared by the closures of one
  // propagation, so a group is walked once; processedRefsForRigidExpansion lasts as long as the
  // manager and decides which pairs are output.
  RefDefPairSet visited;
  bool operationGroupsAdded = false;
  bool ok = true;
  while (!level.empty()) {
    std::vector<RefDefPair> next;
    for (const RefDefPair& pair : level) {
      // Suppose A is rigid with B. The first level takes A and its closure gives A and B, both of
      // which go to the next level. There A is refused by this insert, while B is taken and
      // output; its own closure is empty because B was already visited, but its instances are
      // still expanded.
      if (!state.processedRefsForRigidExpansion.insert(pair).second) continue;
      output.push_back(pair);
      std::vector<RefDefPair> group;
      // A failure is remembered without leaving the loop, so the output still receives the
      // remaining pairs that can be reached.
      if (!ExpandRigidFromRefDefPair(pair, group, visited, operationGroupsAdded)) ok = false;
      Append(next, group);
      // A group of one is the pair by itself and ties nothing together. An empty group means an
      // earlier closure already visited the pair, and that closure had its chance to record the
      // group.
      if (group.size() > 1) AddRigidCollectionsOfGroup(pair, group);
      ExpandEntityToRefDefPairs(pair, next, false);
    }
    level.swap(next);
  }
  return ok;
}

// The group itself, and for an instanced pair (or one on no body) the members of each instance
// that holds two or more of them, entered without their instance.
void ConfigureManager2::AddRigidCollectionsOfGroup(const RefDefPair& pair,
                                                   const std::vector<RefDefPair>& group) {
  RigidCollections& collections = expansion_.rigidCollections;
  collections.AddCollection(group);
  // For an uninstanced pair that lies on a body, the group as a whole is the single collection
  // made.
  if (!pair.instance && !GetOwningBody(pair.entity).IsNull()) return;
  std::map<Instance*, std::vector<RefDefPair>, TaggedEntityPtrLessThan> byInstance;
  // Take the group (a, I1), (b, I1), (c, I2), (d, none). The whole group has been added already;
  // I1 then adds (a, none) with (b, none), while c is alone in I2 and adds nothing, and d is left
  // out because it has no instance.
  for (const RefDefPair& member : group) {
    if (member.instance) byInstance[member.instance].push_back({member.entity, nullptr});
  }
  for (const auto& [instance, members] : byInstance) {
    if (members.size() > 1) collections.AddCollection(members);
  }
}

// Gives access to the propagation with its collections. The collections returned are all that the
// manager holds, not just those of this seed, and a seed it has already taken yields no new
// output. The success flag is not passed on.
void ConfigureManager2::TestExhaustiveRigidAndInstancePropagation(
    const RefDefPair& seed, std::vector<RefDefPair>& output,
    std::vector<std::vector<RefDefPair>>& collections) {
  ExhaustiveRigidAndInstancePropagation(seed, output);
  collections = expansion_.rigidCollections.GetData();
}

// Breadth first through everything that holds a pair rigid with another. A failed step drops the
// pairs still waiting and answers false with the group gathered so far.
bool ConfigureManager2::ExpandRigidFromRefDefPair(const RefDefPair& start,
                                                  std::vector<RefDefPair>& group,
                                                  RefDefPairSet& visited,
                                                  bool& operationGroupsAdded) {
  bool ok = true;
  std::vector<RefDefPair> level{start};
  while (ok && !level.empty()) {
    std::vector<RefDefPair> next;
    for (const RefDefPair& pair : level) {
      if (!ok) break;
      // The set comes from the caller and outlives this closure. If the start pair is already in
      // it, the group comes back empty and the answer is true.
      if (!visited.insert(pair).second) continue;
      // The pair joins the group before its connections are asked for, so the pair whose step
      // fails is still part of the group returned.
      group.push_back(pair);
      ok = AddRigidConnectionsOfPair(pair, next);
      // Each pair asks until one of them belongs to an operation group. After that the flag, which
      // the caller holds for the whole propagation, stops further asking.
      if (!operationGroupsAdded) operationGroupsAdded = AddOperationRigidGroups(pair, next);
    }
    level.swap(next);
  }
  return ok;
}

// Appends to the list whatever is held rigid with this pair. Repeats are allowed, since the
// visited set of ExpandRigidFromRefDefPair drops them. Relations and mirrors are followed for
// every pair; the later steps apply to pairs without an instance whose entity lies on a body.
bool ConfigureManager2::AddRigidConnectionsOfPair(const RefDefPair& pair,
                                                  std::vector<RefDefPair>& next) {
  Interaction* interaction = GetInteraction();
  const Tag entity = pair.entity;
  bool ok = true;
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidRelationTime);
    if (interaction->IsProfileOrSketchEntity(entity)) {
      ExpansionTimer find(*this, &InfoCollector::IncrementExpandRigidRelationGeometricFindTime);
      // ExpandData runs its own find after the propagation, which is too late for this closure.
      // For profile and sketch entities the relations are therefore looked for here, just before
      // the step that follows them. The find skips pairs it has done, so the later call costs
      // little.
      ok = FindEquivalenceClassesAndRelations({pair}, true);
    }
    // This runs even when the find above has failed, and it can clear ok but not set it again.
    if (!AddConnectedRelationData(pair, true, &next)) ok = false;
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidMirrorTime);
    GetMirrorManager()->AddMirrorRigidity(pair, next);
  }
  // Returning here for instanced pairs and for entities on no body keeps the body-based steps
  // below to the entities they can work on.
  if (!ok || pair.instance || GetOwningBody(entity).IsNull()) return ok;

  const SLBUtils& utils = interaction->GetSLBUtils();
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidSheetMetalTime);
    // Layer-face rigidity is followed for faces that have no body coordinate system. Faces that do
    // have one are left to the last step of this method.
    if (!GetBodyCoordinateSystemOfEntity(entity) && utils.IsFace(entity) &&
        interaction->FaceIsLayerFace(entity)) {
      ok = AddConnectedLayerFaceData(entity, &next);
    }
  }
  if (!ok) return false;
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidRPFTime);
    {
      ExpansionTimer inner(*this, &InfoCollector::IncrementExpandRigidRPFDataFromTopologyTime);
      AddConnectedRPFDataFromTopology(entity, &next);
    }
    ExpansionTimer inner(*this, &InfoCollector::IncrementExpandRigidRPFDataFromConnectedCSysTime);
    AddConnectedRPFDataFromConnectedCSys(pair, &next);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidCoiUnderTime);
    AddConnectedCoiUnderData(entity, true, &next);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidPatternTime);
    AddConnectedPatternData(entity, true, &next);
  }
  {
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidSectionClusterTime);
    ok = AddConnectedSectionData(pair, true, &next);
  }
  if (!ok) return false;
  ExpansionTimer timer(*this, &InfoCollector::IncrementExpandRigidBodyCSysTime);
  return AddConnectedBodyCoordinateSystem(pair, &next);
}

// The operations' rigid groups come in whole, once per propagation, with the pairs treated as
// selected; answers whether they came. The groups are read from the operations once and indexed,
// since every pair of every closure asks.
bool ConfigureManager2::AddOperationRigidGroups(const RefDefPair& pair,
                                                std::vector<RefDefPair>& next) {
  ExpansionState& state = expansion_;
  if (!state.operationRigidGroupsRead) {
    // The flag is set before the operations are asked, so having no operations manager is
    // remembered too: the groups then stay empty and are not asked for again.
    state.operationRigidGroupsRead = true;
    if (OperationsManager* operations = GetOperationsManager()) {
      operations->GetOperationRigidGroupPairs(state.operationRigidGroupPairs);
      operations->GetSolverEvaluateMultipleRigidGroupRDPArray(state.evaluateRigidGroups);
    }
    state.operationRigidGroupPairSet.insert(state.operationRigidGroupPairs.begin(),
                                            state.operationRigidGroupPairs.end());
    for (int i = 0; i < static_cast<int>(state.evaluateRigidGroups.size()); ++i) {
      for (const RefDefPair& member : state.evaluateRigidGroups[i]) {
        std::vector<int>& indices = state.evaluateRigidGroupsOfPair[member];
        // Group indices arrive in rising order, so comparing with the last one is enough to avoid
        // repeats. With group 0 as a, b, a and group 1 as a, the entry for a becomes 0, 1 and the
        // entry for b becomes 0.
        if (indices.empty() || indices.back() != i) indices.push_back(i);
      }
    }
  }
  bool added = false;
  if (state.operationRigidGroupPairSet.count(pair)) {
    Append(next, state.operationRigidGroupPairs);
    // The additionally selected pairs come in with this kind of group alone; a match in the
    // evaluated groups below does not bring them.
    next.insert(next.end(), additionallySelectedPairs_.begin(), additionallySelectedPairs_.end());
    added = true;
  }
  const auto found = state.evaluateRigidGroupsOfPair.find(pair);
  if (found == state.evaluateRigidGroupsOfPair.end()) return added;
  // A pair can belong to several evaluated groups, and all of them are brought in. The pair itself
  // is among those appended, which does no harm because it has been visited.
  for (const int index : found->second) Append(next, state.evaluateRigidGroups[index]);
  return true;
}

// ---- Equivalence classes and relations, pair by pair ----

// The class-based find runs once for each pair, from that pair alone. Its rule clusters become
// configure rules and clusters of the behaviour graph as they come.
void ConfigureManager2::FindBeforeGatheringRadiusTies(Tag entity) {
  // The answer is dropped here. A failure that carries its own result, or an abort, can still be
  // seen in the configure result.
  FindEquivalenceClassesAndRelations({RefDefPair{entity}}, true);
}

// Widens the given pairs, then runs the find on those this manager has not yet searched from.
// Under any other find algorithm there is nothing to do, and the answer is true. A false answer
// stops at the first pair that fails and leaves the rest unmarked, so a later call can still
// search from them.
bool ConfigureManager2::FindEquivalenceClassesAndRelations(const std::vector<RefDefPair>& pairs,
                                                           bool addClassMembers) {
  if (GetGeometricFindAlgorithm() != GeometricFindAlgorithmEquivalenceClassBased) return true;
  Interaction* interaction = GetInteraction();
  // Cleared first so that the test at the end sees actions received during this call and not ones
  // left from before.
  interaction->ResetObjectActionReceived();
  InfoCollector& info = interaction->GetInfoCollector();
  const ScopedTimer scope(info, InfoCollectorType::kFindECsAndRelations);
  const Timer timer;

  std::vector<RefDefPair> members;
  // Callers that already hold the members of a class pass false, as EdgeWithFreeEndInRelation
  // does, and their list is used as it is.
  if (addClassMembers) {
    CollectEquivalenceClassMembersOfHeadSeeds(pairs, members);
  } else {
    members = pairs;
  }
  std::vector<RefDefPair> withEdges;
  CollectLoneEdgesAtOpenProfileVertices(members, withEdges);
  std::vector<RefDefPair> work;
  CollectInstancedSeeds(withEdges, work);

  bool ok = true;
  for (const RefDefPair& pair : work) {
    // The pair is marked before the abort check and before the search, so a pair that was
    // interrupted or failed is not searched again.
    if (!expansion_.processedForEquivalenceClasses.insert(pair).second) continue;
    if (IsAbortedAt(CodePositionFindEquivalenceClasses)) {
      SetConfigureResult(ResultTypeAborted);
      ok = false;
      break;
    }
    std::vector<ConfigureRuleCluster> clusters;
    ResultType result = ResultTypeOk;
    const bool found = interaction->GetRelationshipFinder().ECBasedGeometricFind(
        0, pair, nullptr, true, nullptr, nullptr, nullptr, &clusters, result);
    // Clusters are defined before the outcome is tested, so whatever was found ahead of a failure
    // is still recorded.
    for (ConfigureRuleCluster& cluster : clusters) DefineFoundRuleCluster(cluster);
    if (!found || result != ResultTypeOk) {
      // A find can fail while its result is still ResultTypeOk. The configure result is then left
      // alone, and the false return is the one sign of the failure.
      if (result != ResultTypeOk) SetConfigureResult(result);
      ok = false;
      break;
    }
  }
  info.IncrementC2GeometricFindTime(timer.GetElapsedSeconds());
  // The rebuild is asked for after a complete find that received an object action; a failed find
  // leaves the excluder as it was.
  if (ok && interaction->GetObjectActionReceived()) {
    TestGetOrtholockFaceExcluder().RequestRebuildAndClearExcludedList();
  }
  return ok;
}

// A self-symmetric cluster keeps the rules that were made for the self-symmetry as its own.
void ConfigureManager2::DefineFoundRuleCluster(ConfigureRuleCluster& found) {
  std::vector<ConfigureRule> rules;
  std::vector<int> symmetryRules;
  // The loop ends at the first index for which the cluster returns no rule.
  for (int i = 0; const ConfigureRule* rule = found.GetRule(i); ++i) {
    if (AddRule(*rule)) AddRuleToCache(*rule);
    // What is kept is the position in the rule list, which matches because every rule is appended
    // to that list, including one that AddRule refused. If the first and third of three rules are
    // self-symmetric, the list becomes 0, 2.
    if (rule->GetIsSelfSymmetry()) symmetryRules.push_back(i);
    rules.push_back(*rule);
  }
  if (found.GetBehaviourClass() == ClusterBehaviourClassSelfSymmetry) {
    DefineRuleCluster(new ConfigureRuleClusterSelfSymmetry(ClusterBehaviourClassSelfSymmetry, rules,
                                                           symmetryRules));
  } else {
    // The found cluster belongs to a vector local to the caller and ends with it, so a heap copy
    // is what gets defined.
    DefineRuleCluster(new ConfigureRuleCluster(found));
  }
}

namespace {

// The first parent class of the reference, when it is an identical class with a class reference.
EquivalenceClass* IdenticalParentWithReference(ReferenceBase* reference) {
  std::vector<EquivalenceClass*> parents;
  // Parents after the first are not considered, so a reference whose first parent is of another
  // type gives null even if a later one is identical.
  if (!reference || !EquivalenceClassMemberAnalyser::GetParentClasses(reference, &parents) ||
      parents.empty()) {
    return nullptr;
  }
  EquivalenceClass* parent = parents.front();
  if (parent->GetType() != EquivalenceClassTypeIdentical || !parent->GetHeadReference()) {
    return nullptr;
  }
  return parent;
}

// The faces that a reference stands for, itself or the members of the class it heads, leaving out
// `face`.
void AppendFacesOfReference(ReferenceBase* reference, Tag face, std::vector<Tag>& faces) {
  const SLBUtils& utils = reference->GetInteraction()->GetSLBUtils();
  const auto append = [&](Tag entity) {
    if (entity != face && utils.IsFace(entity)) faces.push_back(entity);
  };
  EquivalenceClass* headed = nullptr;
  // A class head stands for its members, so its own entity is not added unless it appears among
  // them. The call fills in the headed class when it answers true.
  if (!reference->IsEquivalenceClassHeadReference(&headed)) {
    append(reference->GetEntityTag());
    return;
  }
  for (const Reference* member : headed->GetMemberReferences()) append(member->GetEntityTag());
}

}  // namespace

// Asks whether a tangency between two entities is already expressed between their classes. If f
// lies in class C and g in class D, the answer is true when a tangent relation joins the heads of
// C and D, in either order. An end without an identical parent class gives false, as there is no
// class-level relation to compare with.
bool ConfigureManager2::EquivalentECRelationExists(Relation* relation) {
  if (!relation) return false;
  EquivalenceClass* first = IdenticalParentWithReference(relation->GetReference(0));
  EquivalenceClass* second = IdenticalParentWithReference(relation->GetReference(1));
  if (!first || !second) return false;
  Reference* a = first->GetHeadReference();
  Reference* b = second->GetHeadReference();
  std::vector<Relation*> relations;
  a->GetRelations(relations);
  for (Relation* candidate : relations) {
    if (candidate->GetType() != RelationTypeTangent) continue;
    const ReferenceBase* x = candidate->GetReference(0);
    const ReferenceBase* y = candidate->GetReference(1);
    if ((x == a && y == b) || (x == b && y == a)) return true;
  }
  return false;
}

// Replaces the list with the tangent relations that still count, keeping their order. Relaxed ones
// are dropped, and so are those already covered by a relation between the classes.
void ConfigureManager2::FilterTangentRelations(std::vector<Relation*>& relations,
                                               bool keepAnalytic) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  // A loop reference is let through only where analytic ones are.
  const auto isAnalytic = [&utils](const ReferenceBase* reference) {
    if (reference->IsLoopReference()) return true;
    if (!reference->IsFEVGReference()) return false;
    return SLBUtils::IsAnalyticClass(utils.GetGeometryData(reference->GetEntityTag()));
  };
  std::vector<Relation*> kept;
  for (Relation* relation : relations) {
    if (relation->GetType() != RelationTypeTangent || IsRelationRelaxed(relation) ||
        EquivalentECRelationExists(relation)) {
      continue;
    }
    bool analytic = false;
    // One analytic reference is enough to mark the relation, so a tangency between an analytic
    // face and a freeform one is also dropped when keepAnalytic is false.
    for (const ReferenceBase* reference : relation->GetReferences())
      analytic |= isAnalytic(reference);
    if (analytic && !keepAnalytic) continue;
    kept.push_back(relation);
  }
  relations.swap(kept);
}

void ConfigureManager2::FindAdjacentTangentFaces(Tag face, std::vector<Tag>& faces,
                                                 std::vector<Relation*>* relations,
                                                 std::map<Tag, std::vector<Tag>>* facesByEdge,
                                                 int* count) {
  Interaction* interaction = GetInteraction();
  const RefDefPair pair{face, nullptr};
  // The tangencies are read from the references below, so the find has to run first to create
  // those not yet known.
  FindEquivalenceClassesAndRelations({pair}, true);
  Reference* reference = interaction->FindInReferenceMap(face, nullptr);
  EquivalenceClass* owner =
      interaction->GetRelationshipFinder().RedundantRefDefPairGetOwningEC(pair);
  if (!owner && reference) {
    EquivalenceClass* own = reference->GetEquivalenceClass();
    if (own && own->GetType() == EquivalenceClassTypeIdentical) owner = own;
  }
  // The class may speak for the face only if the member it holds for this pair is the very
  // reference in the map. With no such reference the source ends up null and no faces are found.
  if (owner && owner->GetTrueMember(pair) != reference) owner = nullptr;
  // Tangencies of a face in an identical class are read from the class head, otherwise from the
  // face's own reference.
  ReferenceBase* source = owner ? owner->GetHeadReference() : reference;

  int found = 0;
  std::vector<Tag> tangentFaces;
  if (source) {
    std::vector<Relation*> tangents;
    source->GetRelationsOfType(RelationTypeTangent, tangents);
    for (Relation* relation : tangents) {
      const std::size_t before = tangentFaces.size();
      for (ReferenceBase* other : relation->GetReferences()) {
        if (other != source) AppendFacesOfReference(other, face, tangentFaces);
      }
      // The relation is added once for each face it contributed, so the relations run parallel to
      // the faces. One relation leading to a class of three faces is listed three times but raises
      // the count by one.
      for (std::size_t i = before; relations && i < tangentFaces.size(); ++i) {
        relations->push_back(relation);
      }
      if (tangentFaces.size() > before) ++found;
    }
  }
  // Faces and relations are appended to what the caller passed in, whereas the count is
  // overwritten and the edge map is cleared.
  faces.insert(faces.end(), tangentFaces.begin(), tangentFaces.end());
  if (count) *count = found;
  if (!facesByEdge) return;
  facesByEdge->clear();
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const Tag tangent : tangentFaces) {
    std::vector<Tag> edges;
    // A tangent face that shares no edge with this one gets no entry in the map, though it is
    // still in the face list.
    utils.FaceFindEdgesCommon(face, tangent, edges);
    for (const Tag edge : edges) (*facesByEdge)[edge].push_back(tangent);
  }
}

bool ConfigureManager2::EdgeWithFreeEndInRelation(Relation* relation) {
  // The first pass runs the find for the members of each class, which may change the classes.
  // Membership is therefore read again in a second pass rather than kept from this one.
  for (ReferenceBase* reference : relation->GetReferences()) {
    EquivalenceClass* headed = nullptr;
    if (!reference->IsEquivalenceClassHeadReference(&headed)) continue;
    std::vector<RefDefPair> members;
    headed->GetAllReferences(members, false);
    FindEquivalenceClassesAndRelations(members, false);
  }
  // A set is used so that an entity named by both ends of the relation is tested once.
  std::set<Tag> entities;
  for (ReferenceBase* reference : relation->GetReferences()) {
    EquivalenceClass* headed = nullptr;
    if (!reference->IsEquivalenceClassHeadReference(&headed)) {
      entities.insert(reference->GetEntityTag());
      continue;
    }
    for (const Reference* member : headed->GetMemberReferences()) {
      entities.insert(member->GetEntityTag());
    }
  }
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  for (const Tag entity : entities) {
    if (utils.IsEdge(entity) && utils.EdgeHasFreeEnd(entity)) return true;
  }
  return false;
}

// Breadth first from the selection and the seeds, before the solver's configure: each pair gets its
// classes and relations, then its adaptive-lift groups and profile data, which name the next pairs.
bool ConfigureManager2::FindDirectConditions() {
  std::vector<RefDefPair> level(selectedPairs_.begin(), selectedPairs_.end());
  level.insert(level.end(), seedPairs_.begin(), seedPairs_.end());
  std::vector<RefDefPair> all = level;
  // The flag is down while the loop collects profile data and goes up again at the end, also when
  // the loop stopped on a failure.
  profiles_.detachModeDataCollected = false;
  RefDefPairSet visited;
  bool ok = true;
  while (ok && !level.empty()) {
    std::vector<RefDefPair> next;
    for (const RefDefPair& pair : level) {
      if (!visited.insert(pair).second) continue;
      // The three steps stop at the first that fails. The find must come first, because the two
      // that follow name the pairs of the next level.
      ok = FindEquivalenceClassesAndRelations({pair}, true) &&
           AddAdaptiveLiftRigidGroups(pair, next) && AddProfileEntityData(pair, next);
      if (!ok) break;
    }
    all.insert(all.end(), next.begin(), next.end());
    level.swap(next);
  }
  // Nodes are made for the starting pairs and for every pair named along the way, even those that
  // were not visited because of a failure. The list may contain repeats.
  GetBehaviourGraph()->AddNodesForAllRefDefPairs(all);
  profiles_.detachModeDataCollected = true;
  return ok;
}

void ConfigureManager2::FindCylindersToStretch(std::vector<Tag>& faces, std::set<Tag>* faceSet) {
  if (!expansion_.cylindersToStretchFound) {
    // Set before the computation, so an early return with no cylinders is remembered as the
    // answer. The selection and options are thus read at the first call alone.
    expansion_.cylindersToStretchFound = true;
    ComputeCylindersToStretch();
  }
  faces = expansion_.cylindersToStretch;
  if (faceSet) *faceSet = expansion_.cylindersToStretchSet;
}

void ConfigureManager2::ComputeCylindersToStretch() {
  Interaction* interaction = GetInteraction();
  const OperationType type = interaction->GetOperationType();
  // The test relies on the order of the OperationType values: everything from the linear drag to
  // the rotating drag passes, both ends included.
  if (type < OperationTypeDragLinear || type > OperationTypeDragRotate) return;
  const ConfigureOptions* options = interaction->GetConfigureOptions();
  if (!options || options->GetGeometryStretchMode(GeometryTypeCylinder) == GeometryStretchModeOff ||
      !interaction->GetProfiles().empty() || !interaction->GetSketches().empty()) {
    return;
  }
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const RefDefPair& selected : GetSelectionSet()) {
    const Tag entity = selected.entity;
    std::vector<Tag> faces;
    // A straight edge offers the faces that meet at it. A face offers its tangent neighbours and
    // not itself, so selecting a cylinder does not by itself make it one to stretch.
    if (utils.IsEdge(entity) && utils.GetGeometryData(entity) == EntityClass::kLine) {
      utils.EdgeGetFaces(entity, faces);
    } else if (utils.IsFace(entity)) {
      FindAdjacentTangentFaces(entity, faces);
    }
    for (const Tag face : faces) {
      if (utils.GetGeometryData(face) != EntityClass::kCylinder) continue;
      // The list can hold a face twice while the set cannot: two selected edges of one cylinder
      // enter it two times here and once below.
      expansion_.cylindersToStretch.push_back(face);
      expansion_.cylindersToStretchSet.insert(face);
    }
  }
}

// Finds a class with content that can stand in for an empty one. It goes through the object mapped
// to the empty class, takes that object's first member and looks among the member's parents for a
// class of the same type. A class that is not empty gives null, since it needs no substitute.
EquivalenceClass* ConfigureManager2::EquivalentPersistentClass(EquivalenceClass* equivalenceClass) {
  if (!equivalenceClass || !equivalenceClass->IsEmpty()) return nullptr;
  NonPersistentObjectManager& objects = GetInteraction()->GetNonPersistentObjectManager();
  auto* mapped = dynamic_cast<EquivalenceClass*>(objects.FindMappedObject(equivalenceClass));
  if (!mapped || mapped->IsEmpty()) return nullptr;
  Object* member = mapped->GetMember(0);
  if (member->GetObjectType() == ObjectTypeEquivalenceClass) {
    // When the member is itself an empty class, it is resolved in the same way first. When it has
    // content, the recursive call answers null and the member is used as it is.
    EquivalenceClass* resolved = EquivalentPersistentClass(static_cast<EquivalenceClass*>(member));
    if (resolved) member = resolved;
  }
  std::vector<EquivalenceClass*> parents;
  EquivalenceClassMemberAnalyser::GetParentClasses(member, &parents);
  for (EquivalenceClass* parent : parents) {
    if (parent->GetType() == equivalenceClass->GetType()) return parent;
  }
  return nullptr;
}

void ConfigureManager2::FindCoincidentUnders(Tag entity, std::set<Tag>* entities) {
  std::set<Tag> found;
  CollectCoincidentFeatureUnders(entity, found);
  // The group is registered from a copy taken before the swap below empties the local set into the
  // caller's. The caller's earlier contents are replaced, not added to.
  AddCoincidentUnderGroup(std::vector<Tag>(found.begin(), found.end()));
  if (entities) entities->swap(found);
}

}  // namespace ZELMOUNIT017
