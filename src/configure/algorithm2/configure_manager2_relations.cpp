// Relations and equivalence classes reached by the expansion. In expansion mode a relation that
// uses a pair becomes found data and a behaviour-graph object, once; in rigid mode it only names
// the pairs that it holds rigid with the pair. Classes go the same way, with their members, their
// fixed state and, where the model asks for it, their parents.

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/expansion_timer.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/rigid_collections.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "update/relaxation_record.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortedAt(CodePosition position) {
  // The flag starts out false, so a position that does not ask for an abort lets the work go on.
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// The pair's one reference; null for none or several.
Reference* OnlyReference(Interaction* interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  return references.size() == 1 ? references.front() : nullptr;
}

}  // namespace

// ---- Relations of a pair ----

bool ConfigureManager2::AddConnectedRelationData(const RefDefPair& pair, bool rigid,
                                                 std::vector<RefDefPair>* pairs) {
  {
    // The braces end the timer's life before the relations are walked, so only the procedural
    // feature step is measured. If that step fails, no relation of the pair is looked at.
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddConnectedRelationDataCPFTime);
    if (!AddConnectedComplexProceduralFeatureData(pair.entity)) return false;
  }
  Interaction* interaction = GetInteraction();
  if (!rigid) AddRelationDataOfProfileVertexEdges(pair.entity);

  Reference* reference = OnlyReference(interaction, pair);
  // Having no reference, or several, is not an error: the pair simply has no relations to follow,
  // and the answer is true.
  if (!reference) return true;
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  // Relations on the loop that the reference belongs to are gathered into the same list, so they
  // are handled exactly like those on the reference itself.
  if (Loop* loop = reference->GetLoop()) {
    if (LoopReference* loopReference = interaction->FindInRefDefPairMap(loop, nullptr)) {
      loopReference->GetRelations(relations);
    }
  }

  // A failure stops the walk at the next turn, but the relation that failed still passes through
  // the soft-rule step. In rigid mode, pairs found before a failure have already been given to the
  // caller.
  bool ok = true;
  for (Relation* relation : relations) {
    if (!ok) break;
    if (!rigid) {
      WrapCut* wrapCut = nullptr;
      // The wrap cut goes first, and the relation is processed only if that worked. A relation
      // that belongs to no wrap cut goes straight to processing.
      if (relation->IsWrapCutRelation(&wrapCut)) ok = ProcessWrapCut(wrapCut) != 0;
      if (ok) ok = ProcessRelationData(relation, &pair);
    } else if (ShouldAddRelationAsRigidGroups(relation)) {
      std::vector<RefDefPair> found;
      ok = AddRelationRefDefPairs(relation, reference, found);
      if (pairs) pairs->insert(pairs->end(), found.begin(), found.end());
    }
    AddSoftRelationRuleOfRelaxation(relation);
  }
  if (ok && rigid && interaction->IsProfileOrSketchEntity(pair.entity)) {
    ok = AddRigidProfileEntityPairs(pair, reference, pairs);
  }
  return ok;
}

void ConfigureManager2::TestAddConnectedRelationData(const RefDefPair& pair) {
  // The entity is entered as a processed procedural feature before the call, because the
  // procedural feature step is the first thing that the call runs.
  features_.processedComplexProceduralFeatures.insert(pair.entity);
  AddConnectedRelationData(pair, false, nullptr);
}

// A profile vertex takes its relations through its edges: the edge that ends at an open end, with
// that edge's identical-class head, or else the edges at it that carry a length. What these find
// does not decide the vertex's own result.
void ConfigureManager2::AddRelationDataOfProfileVertexEdges(Tag vertex) {
  // The calls below return to AddConnectedRelationData with edges. For an edge this method stops
  // at the vertex test, so the two methods do not keep calling each other.
  Interaction* interaction = GetInteraction();
  if (!interaction->GetSLBUtils().IsVertex(vertex)) return;
  Tag openEdge = kNullTag;
  if (interaction->GetProfileModelUtils().ProfileVertexIsOpenEnd(vertex, &openEdge)) {
    const RefDefPair edge{openEdge, nullptr};
    AddConnectedRelationData(edge, false, nullptr);
    EquivalenceClass* identical = RefDefPairGetUsingIdenticalClass(edge);
    if (identical && identical->GetHeadReference()) {
      AddConnectedRelationData(identical->GetHeadReference()->GetRefDefPair(), false, nullptr);
    }
    // An open end is finished here: its edge stands for all relations, and the search for edges
    // with a length is not made as well.
    return;
  }
  std::vector<Tag> edges;
  VertexGetEdgesWithLengthRelations(vertex, edges);
  for (const Tag edge : edges) AddConnectedRelationData({edge, nullptr}, false, nullptr);
}

// When automatic relaxation softens the relation and it has already reached the solver, it gets
// its soft rule; the relation is marked handled either way.
void ConfigureManager2::AddSoftRelationRuleOfRelaxation(Relation* relation) {
  UpdateManager* update = GetInteraction()->GetUpdateManager();
  if (!update) return;
  RelaxationRecord& record = update->GetRelaxationRecord();
  // A relation that has not been processed yet is left pending and is not marked as handled, so a
  // later visit can still give it its rule. That is why AddConnectedRelationData calls this after
  // processing the relation.
  if (!record.HasRelaxations() || !record.IsRelationPending(relation) ||
      !IsObjectProcessed(relation)) {
    return;
  }
  const ConfigureRule rule = ConfigureRule::CreateSoftRelationRule(relation);
  bool redundant = false;
  if (AddRule(rule, nullptr, &redundant)) {
    AddRuleToSolver(rule);
    // A redundant rule is still sent to the solver but gets no cluster of its own.
    if (!redundant) {
      DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassSoftRelationsAndECs, rule));
    }
  }
  record.MarkHandled(relation);
}

// The head of a profile entity's class stands for it in rigid relations; the entities that an
// identical class makes coincident with a profile vertex move with it.
bool ConfigureManager2::AddRigidProfileEntityPairs(const RefDefPair& pair, Reference* reference,
                                                   std::vector<RefDefPair>* pairs) {
  // Only the first class of the reference is considered. Without one, no other entity stands for
  // this one or moves with it, and the answer is true.
  EquivalenceClass* first = reference->GetEquivalenceClass(0);
  if (!first) return true;
  bool ok = true;
  Reference* head = first->GetHeadReference();
  // The caller has already walked the reference's own relations, so the head is used only when it
  // is a different reference. The reference, not the head, is passed on as the starting point of
  // each relation.
  if (head && head != reference) {
    std::vector<Relation*> relations;
    head->GetRelations(relations);
    for (Relation* relation : relations) {
      if (!ShouldAddRelationAsRigidGroups(relation)) continue;
      std::vector<RefDefPair> found;
      ok = AddRelationRefDefPairs(relation, reference, found);
      if (pairs) pairs->insert(pairs->end(), found.begin(), found.end());
      if (!ok) break;
    }
  }
  Interaction* interaction = GetInteraction();
  if (!ok || first->GetType() != EquivalenceClassTypeIdentical ||
      !interaction->GetSLBUtils().IsVertex(pair.entity)) {
    return ok;
  }
  std::vector<Tag> coincident;
  interaction->GetProfileModelUtils().ProfileEntityGetCoincidentEntities(pair.entity, coincident);
  // Fewer than two coincident entities means that there is none besides the vertex. For vertex 7
  // with the list {7, 9}, only 9 is added, with the instance of the original pair.
  if (coincident.size() < 2 || !pairs) return ok;
  for (const Tag entity : coincident) {
    if (entity != pair.entity) pairs->push_back({entity, pair.instance});
  }
  return ok;
}

// ---- Relation end data ----

void ConfigureManager2::AddConnectedRelationEndData(const RefDefPair& pair) {
  Reference* reference = OnlyReference(GetInteraction(), pair);
  if (!reference) return;
  // A reference that has relations, but only within one coordinate-system body, gets no end data.
  // One with no relations at all goes on to the behaviour test.
  if (reference->GetRelationCount() > 0 &&
      IsEntityOnlyRelatedWithinCoordinateSystemBody(reference)) {
    return;
  }
  bool movingEnd = false;
  // Each behaviour leads to a different strength of hold. A fixed end becomes found data, a
  // potentially fixed one becomes a do-not-move rule, and a moving one gets rules only if the flag
  // reports a moving end.
  switch (DetermineSupportingReferenceBehaviour(reference, &movingEnd)) {
    case RelationEndBehaviourTypeFixed:
      AddFoundDataThenAddToSolver(
          ConfigureFoundData(ConfigureFoundDataTypeFixedEntity, reference, false, 0));
      return;
    case RelationEndBehaviourTypePotentiallyFixed:
      AddPotentiallyFixedEndRule(pair);
      return;
    case RelationEndBehaviourTypeMoving:
      if (movingEnd) AddMovingEndData(reference);
      return;
  }
}

void ConfigureManager2::AddPotentiallyFixedEndRule(const RefDefPair& pair) {
  OperationsManager* operations = GetOperationsManager();
  // A face that the adaptive lift may still tip is not given a do-not-move rule, which would hold
  // it in place.
  if (operations && operations->GetAdaptiveLiftPotentialTippingFaces().count(pair)) return;
  const ConfigureRule rule(pair, RuleTypeDoNotMove, Vec{}, -1);
  if (AddRule(rule)) AddRuleToSolver(rule);
  // The cluster is defined even if the rule was not newly added, so the rule is always grouped
  // under relation end data.
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassRelationEndData, rule));
}

void ConfigureManager2::AddMovingEndData(ReferenceBase* reference) {
  Interaction* interaction = GetInteraction();
  const ConfigureOptions* options = interaction->GetConfigureOptions();
  // Moving ends are treated only when options exist and switch on the directed-distance behaviour.
  if (!options || !options->GetRuleBehaviour(ConfigureRuleBehaviourTypeDirectedDistance)) return;
  const Tag entity = reference->GetEntityTag();
  if (!interaction->GetSLBUtils().IsFace(entity)) return;
  // A layer face brings its sheet metal data and moves with its plate, while a thickness face gets
  // nothing. Any other face gets the weaker preference rules.
  if (interaction->FaceIsLayerFace(entity)) {
    ProcessRelationEndDataMoving(reference);
  } else if (!interaction->FaceIsThicknessFace(entity)) {
    ProcessRelationEndDataMovingPreference(reference);
  }
}

// ---- Rules that name a pair ----

// Rules are indexed by their pairs as they are added, so that a pair looks only at its own.
void ConfigureManager2::AddConnectedRuleData(const RefDefPair& pair) {
  // The positions are copied because the work in the loop can add rules, and the index that the
  // returned reference points into can then change.
  const std::vector<int> toVisit = GetRulePositionsOfPair(pair);
  for (const int position : toVisit) {
    ConfigureRule& rule = GetRules().GetRuleVector()[position];
    // The order of the tests matters: IsRuleFoundForPair can mark the source rule as processed. A
    // rule that must not be expanded for this pair is turned away first, so it stays available for
    // another pair.
    if (!IsRuleToExpandForPair(rule, pair) || !IsRuleFoundForPair(rule, pair)) continue;
    rule.SetFound(true);
    rule.SetFoundLevel(0);
    AddRuleToSolver(rule);
  }
}

// A rule over several entities of one coordinate-system body stays inside that body, unless it
// names a class head under the class-based find.
bool ConfigureManager2::IsRuleToExpandForPair(const ConfigureRule& rule, const RefDefPair& pair) {
  // A rule with one entry or none has nothing that could lie on another body, so it is always open
  // to expansion.
  const auto& entries = rule.GetRefDefPairs();
  if (entries.size() < 2) return true;
  Interaction* interaction = GetInteraction();
  const bool classBased =
      GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased;
  std::vector<Tag> entities;
  for (const auto& [entry, subtype] : entries) {
    if (classBased) {
      Reference* reference = OnlyReference(interaction, entry);
      if (reference && reference->IsEquivalenceClassHeadReference()) return true;
    }
    entities.push_back(entry.entity);
  }
  // The pair's own entity joins the rule's entities in the body test. The rule is expanded as soon
  // as they do not all share one body.
  entities.push_back(pair.entity);
  return !AreEntitiesOnSameCoordinateSystemBody(entities);
}

bool ConfigureManager2::IsRuleFoundForPair(const ConfigureRule& rule, const RefDefPair& pair) {
  const auto& entries = rule.GetRefDefPairs();
  // A rule that no user defined counts as found when it names the pair and the solver reports
  // status 0 for it. Without a solver it is never found.
  if (!rule.IsUserDefined()) {
    const bool names = std::any_of(entries.begin(), entries.end(),
                                   [&pair](const auto& entry) { return entry.first == pair; });
    return names && GetSolver() && GetSolver()->GetConfigureRuleStatus(rule) == 0;
  }
  bool found = false;
  for (const auto& [entry, subtype] : entries) {
    if (entry != pair) continue;
    // Marking answers true only the first time, and `|=` keeps that answer. If a rule names the
    // pair twice, the first entry gives true and the second false, and the result is still true. A
    // later call for the same source gives false.
    if (Rule* source = FindExistingRule(rule)) found |= MarkObjectProcessed(source);
  }
  return found;
}

// The rules added since the last look are indexed by each pair they name, once per rule.
const std::vector<int>& ConfigureManager2::GetRulePositionsOfPair(const RefDefPair& pair) {
  const std::vector<ConfigureRule>& rules = GetRules().GetRuleVector();
  // `next` is a reference to the stored counter, so each call goes on where the last one stopped.
  // Positions are stored as plain indices, which holds only as long as rules are appended and
  // neither removed nor reordered.
  for (std::size_t& next = expansion_.rulesIndexedForPairs; next < rules.size(); ++next) {
    for (const auto& [entry, subtype] : rules[next].GetRefDefPairs()) {
      std::vector<int>& positions = expansion_.rulePositionsOfPair[entry];
      // Rules are indexed in ascending order, so comparing with the last position is enough to
      // spot a repeat. If rule 4 names a pair twice, the first entry stores 4 and the second finds
      // 4 at the back and adds nothing.
      if (positions.empty() || positions.back() != static_cast<int>(next)) {
        positions.push_back(static_cast<int>(next));
      }
    }
  }
  // The empty list is static because the method returns a reference, which must outlive the call
  // also for a pair that no rule names.
  static const std::vector<int> kNone;
  const auto found = expansion_.rulePositionsOfPair.find(pair);
  return found == expansion_.rulePositionsOfPair.end() ? kNone : found->second;
}

// ---- Processed objects ----

bool ConfigureManager2::MarkObjectProcessed(const TaggedEntity* object) {
  // Objects are remembered by id, and the answer is true only for the first marking. Relations and
  // user rules share this set, so each of them is expanded once in the whole run.
  return expansion_.processedConnectedObjects.insert(object->GetId()).second;
}

bool ConfigureManager2::IsObjectProcessed(const TaggedEntity* object) const {
  return expansion_.processedConnectedObjects.count(object->GetId()) > 0;
}

// ---- Equations and symmetric plates ----

void ConfigureManager2::AddConnectedEquationData(Relation* relation) {
  const auto found = rules_.relationEquations.find(relation);
  if (found == rules_.relationEquations.end()) return;
  OperationsManager* operations = GetOperationsManager();
  const auto& equations = tipping_.relationEquationData;
  for (const int index : found->second) {
    // The range is tested before the insert, so an index outside the table is not marked as
    // processed. The insert comes before the members are visited, which ends the recursion that
    // they can start.
    if (index < 0 || index >= static_cast<int>(equations.size()) ||
        !expansion_.processedEquations.insert(index).second) {
      continue;
    }
    const EquationDataForRelation& equation = *equations[index];
    for (const auto& [member, coefficient] : equation.GetTerms()) {
      if (!member) continue;
      // Every other relation of the equation is brought in as well. Take equation 2 over A and B:
      // A leads here, A itself is already marked, B is processed and comes back here, finds
      // equation 2 marked and returns.
      ProcessRelationData(member, nullptr);
      if (operations) operations->AddVariableRelation(member);
    }
    // The equation's record follows its members, so each of them has been processed by the time
    // the solver meets the equation.
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeEquation, equation, false, 0, kNullTag));
  }
}

void ConfigureManager2::AddConnectedSymmetricRelationData(Relation* relation) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> plates;
  // One unsuitable reference rules out the whole relation: anything in an instance, a face that is
  // no layer face, or another entity that is not unused geometry. Unused geometry is allowed but
  // adds no plate.
  for (const ReferenceBase* reference : relation->GetReferences()) {
    if (reference->GetInstance()) return;
    const Tag entity = reference->GetEntityTag();
    if (utils.IsFace(entity)) {
      if (!interaction->FaceIsLayerFace(entity)) return;
      plates.push_back(interaction->FaceGetPlate(entity));
    } else if (!utils.IsUnusedGeom(entity, true)) {
      return;
    }
  }
  // Exactly two different plates are needed. Two faces of one plate give the same plate twice and
  // end here, as does a relation with only one layer face.
  if (plates.size() != 2 || plates[0] == plates[1]) return;
  if (!expansion_.processedSymmetricPlatePairs.insert({plates[0], plates[1]}).second) return;
  // Both plates are processed before the record that names them goes to the solver.
  ProcessPlateData(plates[0]);
  ProcessPlateData(plates[1]);
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeSymmetricPlates, relation, plates, false, 0));
}

// ---- Relation processing ----

bool ConfigureManager2::ProcessRelationData(Relation* relation, const RefDefPair* seed) {
  // The relation is marked before it is judged, so a refused one is not judged again and a
  // relation reached through its own equation ends at once. A repeated call answers true even if
  // the first one answered false.
  if (!MarkObjectProcessed(relation)) return true;
  bool result = true;
  // Only the admission can turn `result` false. A relation that is merely left out returns true,
  // and the walk over the pair's other relations continues.
  if (!CheckRelationAdmission(relation, seed, result)) return result;

  bool toGraph = true;
  ConfigureFoundData* existing = relation->GetType() == RelationTypeOffset
                                     ? GetFoundData().FindObjectData(relation->GetTag())
                                     : nullptr;
  if (existing) {
    // An offset that already has a record is not given a second one. If it is impure, the existing
    // record goes to the solver; if it is pure, it is kept out of both the solver and the graph.
    // The steps for equations below run in either case.
    if (GetPurityManager().IsOffsetRelationImpure(relation, seed)) {
      if (GetSolver()) GetSolver()->AddFoundData(*existing, nullptr);
    } else {
      toGraph = false;
    }
  } else {
    ConfigureFoundData record(relation, false, 0, ShouldAddRelationAsRigidGroups(relation),
                              relation->GetBehaviour());
    // The extra pairs have to be in the record before it is added, since the solver receives it in
    // that form. Only a symmetry between classes needs them.
    if (relation->GetType() == RelationTypeSymmetric && relation->IsBetweenEquivalenceClasses()) {
      if (relation->ContainsProfileEntities()) {
        ProcessProfileSymmetricRelationPairs(relation, record);
      } else {
        ProcessSymmetricRelationFacePairs(relation, record);
      }
    }
    // A record that is not taken ends the work without an error: no graph object, symmetric plates
    // or equation follow.
    if (!AddFoundDataThenAddToSolver(record)) return result;
  }
  if (toGraph) GetBehaviourGraph()->AddRelation(relation);
  if (relation->GetType() == RelationTypeSymmetric) AddConnectedSymmetricRelationData(relation);
  if (relation->GetBehaviour() != kNullTag && Relation::IsValueType(relation->GetType())) {
    AddConnectedEquationData(relation);
  }
  return result;
}

void ConfigureManager2::ProcessSymmetricRelationFacePairs(Relation* relation,
                                                          ConfigureFoundData& record) {
  // The third reference is the symmetry plane, the first two being the mirrored sides. A plane
  // that is missing or lies in an instance adds nothing.
  const ReferenceBase* plane = relation->GetReference(2);
  if (!plane || plane->GetInstance()) return;
  int count = 0;
  std::vector<RefDefPair> first;
  std::vector<RefDefPair> second;
  if (!relation->GetPairsThatSatisfyRelation(count, first, second) || count == 0) return;
  Interaction* interaction = GetInteraction();
  const Tag planeTag = plane->GetEntityTag();
  // The first pair stands for all in the part test, and the zero count above makes reading
  // first[0] valid. Faces in a part other than the plane's give no edges.
  if (!(ZELMOPart(interaction, first[0].entity) == ZELMOPart(interaction, planeTag))) return;
  for (int i = 0; i < count; ++i) {
    AddEdgesOnPlanarFaceIntersection(first[i].entity, second[i].entity, planeTag, record);
  }
}

void ConfigureManager2::ProcessProfileSymmetricRelationPairs(Relation* relation,
                                                             ConfigureFoundData& record) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const ReferenceBase* first = relation->GetReference(0);
  // A symmetry whose first reference is a point has no further vertices to carry and adds no
  // pairs.
  if (!first || utils.GetGeometryData(first->GetEntityTag()) == EntityClass::kPoint) return;
  std::vector<std::pair<Tag, Tag>> pairs;
  ProfileRelationGetSymmetricPairs(relation, pairs, true);
  const ReferenceBase* plane = relation->GetReference(2);
  const RefDefPair planePair = plane ? plane->GetRefDefPair() : RefDefPair{};
  for (const auto& [x, y] : pairs) {
    // Only vertices that expand as pure are added. A pair for which symmetric relations with this
    // plane are already found is left out, so those relations are not doubled by an extra pair.
    if (!utils.IsVertex(x) || !GetPurityManager().ExpandPureAndGetResult(x)) continue;
    if (ProfileSymmetricRelationsGet(x, y, &planePair) > 0) continue;
    record.AddAdditionalSymmetricEntityPair({x, nullptr}, {y, nullptr});
  }
}

void ConfigureManager2::ProcessRelationEndDataMoving(ReferenceBase* reference) {
  {
    // The sheet metal data of the face is brought in before its rules are made, and only this part
    // is timed. The preference variant skips the step.
    ExpansionTimer timer(*this, &InfoCollector::IncrementExpandAddSheetMetalTime);
    AddConnectedSheetMetalData(reference->GetRefDefPair(), false, nullptr);
  }
  AddRelationEndDataRules(reference, false);
}

void ConfigureManager2::ProcessRelationEndDataMovingPreference(ReferenceBase* reference) {
  AddRelationEndDataRules(reference, true);
}

// The rules of each directed distance that the reference supports as the moving end of exactly
// one end: a fixed near point stays, and the far end translates along the common direction.
void ConfigureManager2::AddRelationEndDataRules(ReferenceBase* reference, bool preference) {
  const ClusterBehaviourClass behaviourClass =
      preference ? ClusterBehaviourClassRelationEndDataMovingPreference
                 : ClusterBehaviourClassRelationEndDataMoving;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Relation*> relations;
  Dir direction;
  if (!FindEvaluatedDirectedDistanceDirection(reference, relations, direction)) return;
  for (Relation* relation : relations) {
    if (!relation) continue;
    std::vector<ReferenceBase*> ends;
    relation->GetEndsSupportedAsMoving(reference, ends);
    // If none or several ends can move, it is not settled which one should follow, so the relation
    // gets no rules.
    if (ends.size() != 1) continue;
    ReferenceBase* end = ends.front();
    // The near end is whichever of the first two references is not the moving one.
    ReferenceBase* near =
        relation->GetReference(0) == end ? relation->GetReference(1) : relation->GetReference(0);
    std::vector<ConfigureRule> rules;
    if (near && utils.GetGeometryData(near->GetEntityTag()) == EntityClass::kPoint) {
      if (const Relation::EndData* data = relation->GetEndData(near)) {
        // One fixed support is enough to hold the near point, and the break keeps it to a single
        // do-not-move rule however many fixed supports there are.
        for (const auto& [support, behaviour] : data->supportingBehaviours) {
          if (behaviour != RelationEndBehaviourTypeFixed) continue;
          rules.emplace_back(near->GetRefDefPair(), RuleTypeDoNotMove, Vec{}, -1);
          break;
        }
      }
    }
    const bool endIsPoint = utils.GetGeometryData(end->GetEntityTag()) == EntityClass::kPoint;
    if (!preference && endIsPoint) {
      // The plate of the face and the end point share one rule, so both translate in the same
      // direction.
      const RefDefPair plate{interaction->FaceGetPlate(reference->GetEntityTag()), nullptr};
      ConfigureRule translate({plate, end->GetRefDefPair()}, RuleTypeTranslateInDir, direction, -1);
      translate.SetExternallyVisible(false);
      rules.push_back(translate);
    } else if (preference &&
               (endIsPoint || (end == reference &&
                               relation->GetRelationSubtype(reference) == RelationSubtypeCentre))) {
      // In the preference case the end translates without a plate. An end that is no point is
      // accepted only if it is the reference itself with the centre subtype, and the rule is then
      // set to act on its centre.
      ConfigureRule translate(end->GetRefDefPair(), RuleTypeTranslateInDir, direction, -1);
      translate.SetExternallyVisible(false);
      if (!endIsPoint)
        translate.SetRefDefGeometrySubType(end->GetRefDefPair(), GeometrySubtype::kCentre);
      rules.push_back(translate);
    }
    // A relation may give no rule, one or two. With a fixed near point and a moving end point
    // there are two, one that holds and one that translates, and both go into one cluster.
    if (rules.empty()) continue;
    for (const ConfigureRule& rule : rules) {
      if (AddRule(rule)) AddRuleToSolver(rule);
    }
    DefineRuleCluster(new ConfigureRuleCluster(behaviourClass, rules));
  }
}

// ---- Relation admission ----

bool ConfigureManager2::CheckRelationAdmission(Relation* relation, const RefDefPair* seed,
                                               bool& result) {
  // There are two separate answers. The return value says whether the relation is taken, and
  // `result` turns false only for a real failure, which also sets the configure result.
  OperationsManager* operations = GetOperationsManager();
  const ReferenceBase* first = relation->GetReference(0);
  // Finding stands every face for itself by a class of its own, so a tangency or a symmetry that
  // it finds always joins the heads of identical classes. The tangency is what keeps a neighbour
  // touching, and what the tipping conditions rest on; the symmetry is what carries a mirror
  // image along, and its pairs and bonds are made for relations between classes. These two are
  // the relations of such heads that are taken.
  const RelationType type = relation->GetType();
  const bool onIdenticalHead = relation->IsConnectedToIdenticalClass() &&
                               type != RelationTypeTangent && type != RelationTypeSymmetric;
  const bool unusable = onIdenticalHead ||
                        (first && FoundDataMember::IsMembershipRelaxed(first, relation)) ||
                        IsRelationRelaxed(relation) || !relation->IsReferenceCombinationValid() ||
                        relation->GetIsDangling();
  // An evaluate operation that matches the relation or has it as its target overrides every reason
  // collected above, a relaxed or dangling relation included.
  if (unusable && !(operations && (operations->IsMatchedByEvaluateOperation(relation) ||
                                   operations->IsTargetOfEvaluateOperation(relation)))) {
    return false;
  }
  if (relation->GetType() == RelationTypeOffset) {
    // An offset that keeps its current alignment cannot be held while one of its references is
    // being replaced, so this ends the configure as not supported. The solver is tested first
    // because IsAnyReferenceBeingReplaced uses it without a test of its own.
    if (relation->GetAlignment() == AlignmentTypeCurrent && GetSolver() &&
        IsAnyReferenceBeingReplaced(relation)) {
      SetConfigureResult(ResultTypeNotSupported);
      result = false;
      return false;
    }
    // An impure offset on non-analytic geometry is an error only if the running operation added
    // it. One that was there before goes on to the last test.
    if (relation->ContainsNonAnalyticReferences() &&
        GetPurityManager().IsOffsetRelationImpure(relation, seed) && operations &&
        operations->GetRelationsAdded().count(relation)) {
      SetConfigureResult(ResultTypeImpureOffsetRelation);
      result = false;
      return false;
    }
  }
  const Tag seedEntity = seed ? seed->entity : kNullTag;
  bool refused = false;
  // The auxiliary body has the final say, and it gets the seed's entity only when there is a seed.
  return CheckRelationAgainstAuxiliaryBody(relation, seed ? &seedEntity : nullptr, refused);
}

// Every reference is looked at before answering.
bool ConfigureManager2::IsAnyReferenceBeingReplaced(Relation* relation) {
  bool replaced = false;
  for (const ReferenceBase* reference : relation->GetReferences()) {
    if (reference->IsFEVGReference() &&
        GetSolver()->IsEntityBeingReplaced(reference->GetEntityTag())) {
      replaced = true;
    }
  }
  return replaced;
}

// ---- Equivalence classes ----

bool ConfigureManager2::AddEquivalenceClass(EquivalenceClass* equivalenceClass) {
  // The abort is asked for on every entry. As members and parents come through here too, a long
  // walk over classes can be stopped at each class.
  if (IsAbortedAt(CodePositionAddFoundRelations)) {
    SetConfigureResult(ResultTypeAborted);
    return false;
  }
  std::vector<WrapCut*> wrapCuts;
  equivalenceClass->GetWrapCuts(wrapCuts);
  for (WrapCut* wrapCut : wrapCuts) {
    if (!ProcessWrapCut(wrapCut)) return false;
  }
  // Under the class-based find, a class that the find did not reach is refused before it is
  // marked, so it can still be taken once it has been reached.
  if (GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased &&
      !IsFoundByGeometricFind(equivalenceClass)) {
    return false;
  }

  auto& processed = expansion_.processedEquivalenceClasses;
  const bool hasHead = equivalenceClass->GetHeadReference() != nullptr;
  bool headOnly = false;
  bool already = false;
  bool result = false;
  // The map remembers whether the class had a head when it was last processed. A new class is
  // handled in full, one that has gained a head since is handled for the head only, and any other
  // is done already. The entry is made before the members are visited, so a walk that returns to
  // this class finds it.
  const auto found = processed.find(equivalenceClass);
  if (found == processed.end()) {
    processed.emplace(equivalenceClass, hasHead);
  } else if (!found->second && hasHead) {
    found->second = true;
    headOnly = true;
    const ConfigureFoundData* record = FindClassFoundData(equivalenceClass);
    // While the earlier record has not reached the solver, no separate head record is made. The
    // entry already says that the head is known, so this happens only once.
    if (record && !record->WasAddedToSolver()) return true;
  } else {
    already = true;
    result = true;
  }

  OperationsManager* operations = GetOperationsManager();
  // An object of an evaluate operation is not held fixed by its members, so its parents are always
  // reached unless it is relaxed.
  const bool isEvaluateObject =
      operations && operations->GetEvaluateOperationObjects().count(equivalenceClass) > 0;
  bool fixed = false;
  if (already) {
    fixed = fixedClasses_.count(equivalenceClass) > 0;
  } else {
    // The class's own record comes before those of its members, and the members' answer then
    // decides whether the class counts as fixed.
    result = AddEquivalenceClassFoundData(equivalenceClass, headOnly);
    fixed = AddEquivalenceClassMembers(equivalenceClass, isEvaluateObject);
  }
  FoundDataManager& foundData = GetInteraction()->GetFoundDataManager();
  if (!foundData.IsEquivalenceClassMemberRelaxed(equivalenceClass)) {
    // The classes above a class, and the relations on its head, go with it unless it is held
    // fixed, as the first algorithm walks them: a bore's own class brings in the class of the
    // shared axis that holds its counterbore.
    const bool heldFixed = fixed && !isEvaluateObject;
    // The entry in `fixedClasses_` is how fixedness travels upwards: AddEquivalenceClassMembers
    // visits a member first and then looks for it in this set.
    if (heldFixed) fixedClasses_.insert(equivalenceClass);
    if (!heldFixed || DoesFixedClassBringParents(equivalenceClass)) {
      AddParentClasses(equivalenceClass);
    }
  }
  // Soft rules need a class that the solver has taken or that was processed before. A pure
  // identical class answers false and gets none here.
  if (result) AddSoftRulesOfFoundClass(equivalenceClass);
  return result;
}

// The class's record and its graph object; true when the record reached the solver. A pure
// identical class is only marked pure, and enters the graph only where the graph reports reach.
bool ConfigureManager2::AddEquivalenceClassFoundData(EquivalenceClass* equivalenceClass,
                                                     bool headOnly) {
  ConfigureFoundData* existing = FindClassFoundData(equivalenceClass);
  bool impure = false;
  if (equivalenceClass->GetType() == EquivalenceClassTypeIdentical && existing &&
      GetPurityManager().IsIdenticalEquivalenceClassConnectionImpure(equivalenceClass, impure)) {
    ConfigureFoundData* record = existing;
    if (headOnly) {
      const ConfigureFoundData made(ConfigureFoundDataTypeEquivalenceClass, equivalenceClass, true,
                                    false, 0);
      // When the head record is added it becomes the last one, and from here on `record` means
      // that one. If it is not added, the earlier record is used.
      if (AddFoundData(made)) record = &GetFoundData().GetDataVector().back();
    }
    // Answering false tells the caller that nothing was sent to the solver, although the class has
    // been dealt with.
    if (!impure) {
      record->SetIsPure(true);
      if (IsReachReported()) GetBehaviourGraph()->AddEquivalenceClass(equivalenceClass, headOnly);
      return false;
    }
    // Without a solver the answer is false, but the graph receives the class all the same.
    const bool taken = GetSolver() && GetSolver()->AddFoundData(*record, nullptr);
    GetBehaviourGraph()->AddEquivalenceClass(equivalenceClass, headOnly);
    return taken;
  }
  const bool taken = AddFoundDataThenAddToSolver(ConfigureFoundData(
      ConfigureFoundDataTypeEquivalenceClass, equivalenceClass, headOnly, false, 0));
  GetBehaviourGraph()->AddEquivalenceClass(equivalenceClass, headOnly);
  return taken;
}

// The whole list is searched and the last match wins. After a head-only record has been added for
// a class, that newer record is the one returned, and null means that there is none.
ConfigureFoundData* ConfigureManager2::FindClassFoundData(EquivalenceClass* equivalenceClass) {
  ConfigureFoundData* found = nullptr;
  for (ConfigureFoundData& record : GetFoundData().GetDataVector()) {
    if (record.GetType() == ConfigureFoundDataTypeEquivalenceClass &&
        record.GetZELMOObject() == equivalenceClass) {
      found = &record;
    }
  }
  return found;
}

// Visits the member classes; answers whether one of them makes this class fixed.
bool ConfigureManager2::AddEquivalenceClassMembers(EquivalenceClass* equivalenceClass,
                                                   bool isEvaluateObject) {
  FoundDataManager& foundData = GetInteraction()->GetFoundDataManager();
  bool fixed = false;
  for (Object* member : equivalenceClass->GetMembers()) {
    if (foundData.IsEquivalenceClassMemberRelaxed(member)) continue;
    EquivalenceClass* inner = nullptr;
    bool modelled = true;
    if (member->GetObjectType() == ObjectTypeEquivalenceClass) {
      inner = static_cast<EquivalenceClass*>(member);
    } else if (member->GetObjectType() == ObjectTypeEquivalenceClassReference) {
      // A member can also be a class seen through an instance. Such a class is visited like the
      // others, but it can fix this one only if the instance's part is being modelled. Members
      // that are plain references have no inner class and are skipped.
      auto* classReference = static_cast<EquivalenceClassReference*>(member);
      inner = classReference->GetEquivalenceClass();
      Instance* instance = classReference->GetInstance();
      modelled = instance && IsModellingZELMOPart(instance->GetZELMOPart());
    }
    if (!inner) continue;
    // The visit is made even when the class is already known to be fixed, so that every member
    // class is expanded. It must come before the lookup below, since the visit is what can enter
    // the member as fixed.
    AddEquivalenceClass(inner);
    if (!fixed && !isEvaluateObject && modelled) fixed = fixedClasses_.count(inner) > 0;
  }
  return fixed;
}

// A fixed class of a part that is not modelled, below a class that spans parts, still brings its
// parents in.
bool ConfigureManager2::DoesFixedClassBringParents(EquivalenceClass* equivalenceClass) {
  const ZELMOPart part = equivalenceClass->GetPart();
  // A class without a part, or one in a part that is being modelled, never brings its parents in
  // by this route.
  if (part.IsNull() || IsModellingZELMOPart(part)) return false;
  std::vector<EquivalenceClass*> ancestors;
  equivalenceClass->GetAncestorClasses(ancestors);
  return std::any_of(ancestors.begin(), ancestors.end(),
                     [](EquivalenceClass* ancestor) { return ancestor->HasNoPart(); });
}

void ConfigureManager2::AddParentClasses(EquivalenceClass* equivalenceClass) {
  for (EquivalenceClass* parent : equivalenceClass->GetParents()) {
    const auto found = expansion_.processedEquivalenceClasses.find(parent);
    // A parent that was processed is skipped unless it had no head then and has one now. Visiting
    // it again in that case leads to the head-only branch of AddEquivalenceClass.
    if (found != expansion_.processedEquivalenceClasses.end() &&
        (found->second || !parent->GetHeadReference())) {
      continue;
    }
    AddEquivalenceClass(parent);
  }
  if (Reference* head = equivalenceClass->GetHeadReference()) {
    // The relations on the head are expanded in full, not as rigid groups, because relations
    // between classes are attached to the heads.
    AddConnectedRelationData(head->GetRefDefPair(), false, nullptr);
  }
}

void ConfigureManager2::AddSoftRulesOfFoundClass(EquivalenceClass* equivalenceClass) {
  const NonPersistentObjectManager& objects = GetInteraction()->GetNonPersistentObjectManager();
  // Only classes that the find itself created need soft rules; a class of the model returns here.
  if (objects.GetFoundObjects().empty() || !objects.IsFoundObject(equivalenceClass)) return;
  if (expansion_.classesWithSoftRules.count(equivalenceClass)) return;
  // The class is remembered only if rules were added, so a visit that added none can be repeated
  // later.
  if (AddSoftEquivalenceClassRules(equivalenceClass)) {
    expansion_.classesWithSoftRules.insert(equivalenceClass);
  }
}

// The answer is always true; a relation that is not admitted just adds no pairs. Offset and
// coincident relations count only between profile entities and give the partners of `from`, while
// the other types give all their unrelaxed references, `from` included.
bool ConfigureManager2::AddRelationRefDefPairs(Relation* relation, ReferenceBase* from,
                                               std::vector<RefDefPair>& pairs) {
  if (!IsRelationAdmittedForPairs(relation, from)) return true;
  const Tag fromEntity = from->GetEntityTag();
  const bool profile = relation->ContainsProfileEntities();
  switch (relation->GetType()) {
    case RelationTypeOffset:
      if (!profile) return true;
      for (ReferenceBase* reference : relation->GetReferences()) {
        if (!FoundDataMember::IsMembershipRelaxed(reference, relation)) {
          pairs.push_back(reference->GetRefDefPair());
        }
      }
      // Besides the references themselves, the partner of `from` is added. With satisfying pairs
      // (a1, b1) and (a2, b2) and a2 as the start, b2 is added; starting from b2 adds a2.
      for (const auto& [first, second] : RelationGetPairsThatSatisfyRelation(relation)) {
        if (first.entity == fromEntity) {
          pairs.push_back(second);
        } else if (second.entity == fromEntity) {
          pairs.push_back(first);
        }
      }
      return true;
    case RelationTypeCoincident: {
      if (!profile) return true;
      std::vector<RefDefPair> points;
      std::vector<RefDefPair> edges;
      if (!relation->IsLiesOnEdgeRelation(points, edges)) return true;
      // Points and edges belong together by position, so the walk ends with the shorter of the two
      // lists.
      for (std::size_t i = 0; i < points.size() && i < edges.size(); ++i) {
        if (points[i].entity == fromEntity) {
          pairs.push_back(edges[i]);
        } else if (edges[i].entity == fromEntity) {
          pairs.push_back(points[i]);
        }
      }
      return true;
    }
    default:
      break;
  }
  for (ReferenceBase* reference : relation->GetReferences()) {
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    // A loop is replaced by the pairs of its edges, since the loop itself is not what moves.
    if (reference->IsLoopReference()) {
      static_cast<LoopReference*>(reference)->GetEdgeRefDefPairs(pairs);
    } else {
      pairs.push_back(reference->GetRefDefPair());
    }
    EquivalenceClass* headed = nullptr;
    // If the reference heads a class, that class is expanded too. Rigid mode is therefore not free
    // of effects on the expansion, even though it mainly collects pairs.
    if (reference->IsEquivalenceClassHeadReference(&headed)) AddEquivalenceClass(headed);
  }
  return true;
}

bool ConfigureManager2::IsRelationAdmittedForPairs(Relation* relation, ReferenceBase* from) {
  // A rigid relation gives its pairs once, whichever of its members asks first. The mark is set
  // before the other tests, so one that fails them is not asked about again.
  if (relation->GetType() == RelationTypeRigid &&
      !expansion_.processedRigidRelations.insert(relation).second) {
    return false;
  }
  if (relation->GetIsDangling() || !relation->IsReferenceCombinationValid() ||
      IsRelationRelaxed(relation)) {
    return false;
  }
  OperationsManager* operations = GetOperationsManager();
  // This is stricter than CheckRelationAdmission: tangencies and symmetries on identical classes
  // are not excepted, and only a match by an evaluate operation admits such a relation.
  if (relation->IsConnectedToIdenticalClass() &&
      !(operations && operations->IsMatchedByEvaluateOperation(relation))) {
    return false;
  }
  return !FoundDataMember::IsMembershipRelaxed(from, relation);
}

void ConfigureManager2::AddRigidGroupsImpliedByMirrors(const RefDefPair& pair) {
  if (!expansion_.rigidCollectionRefDefPairs.insert(pair).second) return;
  MirrorManager::RigidGroups groups;
  GetMirrorManager()->GetImpliedRigidGroups(pair, groups);
  for (const std::vector<Reference*>& group : groups) {
    std::vector<RefDefPair> pairs;
    for (const Reference* reference : group) {
      if (!reference) continue;
      pairs.push_back(reference->GetRefDefPair());
      // Every member of the group is marked along with the pair, so the same group is not
      // collected again from its other side. If P brings the group {P, Q}, a later call for Q
      // returns at once.
      expansion_.rigidCollectionRefDefPairs.insert(pairs.back());
    }
    expansion_.rigidCollections.AddCollection(pairs);
  }
}

bool ConfigureManager2::RemoveFoundVirtualVertex(VirtualVertex* vertex) {
  // A virtual vertex is removed only if the find created it, no rotation point relies on it and it
  // is pure. In any other case nothing is changed and the answer is false.
  if (!IsRelationCreatedByGeometricFind(vertex) ||
      tipping_.rotationPointVirtualVertices.count(vertex) ||
      !GetPurityManager().IsVirtualVertexPure(vertex)) {
    return false;
  }
  // All references to the vertex are dropped before it is destroyed: the records stay in the list
  // but lose their object, and the set of processed objects forgets the pointer. After a true
  // answer the caller must not use the vertex again.
  for (ConfigureFoundData& record : GetFoundData().GetDataVector()) {
    if (record.GetType() == ConfigureFoundDataTypeVirtualVertex &&
        record.GetZELMOObject() == static_cast<Object*>(vertex)) {
      record.ClearZELMOObject();
    }
  }
  driver_.processedObjects.erase(vertex);
  vertex->Destroy();
  return true;
}

bool ConfigureManager2::IsUpdateFoundObject(Object* object) {
  return GetInteraction()->GetNonPersistentObjectManager().IsFoundObject(object);
}

bool ConfigureManager2::IsUpdateCreatedRelation(Relation* relation) {
  return GetInteraction()->GetNonPersistentObjectManager().IsCreatedObject(relation);
}

}  // namespace ZELMOUNIT017
